#pragma once
// A small additive synthesiser for the saver's clips: tones with a pitch glide, vibrato, a choice of
// waveforms and a smooth envelope are mixed into a clip, which is then levelled below full scale and
// faded at both ends so that it starts and stops in silence.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

constexpr int kRate = 22050;

enum class Wave {
  Sine,
  Triangle,
  SoftSquare,  // the first few odd harmonics: a mellow square
  Reed,        // the first six harmonics falling off gently: a kazoo-like buzz
  Bell,        // inharmonic partials of a struck bar
};

struct Tone {
  double at = 0;           // start, seconds
  double length = 0.1;     // seconds
  double from_hz = 440;    // pitch at the start
  double to_hz = 440;      // pitch at the end (an exponential glide)
  double glide_shape = 1;  // above 1 the glide moves fast at first, below 1 late
  double vibrato_hz = 0;
  double vibrato_semitones = 0;
  double fm_ratio = 0;  // frequency modulation: modulator at this multiple of the pitch
  double fm_index = 0;
  Wave wave = Wave::Sine;
  double attack = 0.005;  // seconds of smooth rise
  double release = 0.02;  // seconds of smooth fall at the end
  double decay = 0;       // exponential fall per second in between
  double gain = 0.5;
};

class Clip {
 public:
  explicit Clip(double seconds) : m_samples(std::size_t(seconds * kRate), 0.0) {}
  void add(const Tone& tone);
  // Levels the clip to `peak` (of full scale), fades its ends and returns 16-bit samples.
  std::vector<int16_t> finish(double peak = 0.8) const;

 private:
  std::vector<double> m_samples;
};

// A deterministic generator of the synthesiser's own, for the few sounds that scatter notes.
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : m_state(seed) {}
  double next() {  // 0..1
    m_state = m_state * 1664525u + 1013904223u;
    return (m_state >> 8) / double(1u << 24);
  }

 private:
  uint32_t m_state;
};

}  // namespace sound
