#include "tools/sound/synth.h"

#include <algorithm>
#include <cmath>

namespace sound {
namespace {

constexpr double kTau = 6.283185307179586;

double ramp(double x) {  // 0..1 -> 0..1 with zero slope at both ends
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

// One sample of `wave` at `phase`; partials that would pass 10.5 kHz are left out rather than folded
// back below the Nyquist frequency as harsh aliases.
double waveform(Wave wave, double phase, double mod, double hz) {
  const double p = phase + mod;
  auto partial = [&](double multiple, double level) {
    return multiple * hz < 10500 ? level * std::sin(multiple * p) : 0.0;
  };
  switch (wave) {
    case Wave::Sine:
      return std::sin(p);
    case Wave::Triangle: {
      double s = 0;
      for (int k = 1; k <= 7; k += 2) s += partial(k, ((k / 2) % 2 ? -1.0 : 1.0) / (k * k));
      return s * 8 / (kTau * kTau / 4);
    }
    case Wave::SoftSquare:
      return (std::sin(p) + partial(3, 1.0 / 3) + partial(5, 1.0 / 6)) * 0.8;
    case Wave::Reed: {
      double s = 0;
      for (int k = 1; k <= 6; ++k) s += partial(k, 1 / (1 + 0.6 * k));
      return s * 0.7;
    }
    case Wave::Bell:
      return 0.6 * std::sin(p) + partial(2.76, 0.3) + partial(5.4, 0.15) + partial(8.93, 0.08);
  }
  return 0;
}

}  // namespace

void Clip::add(const Tone& t) {
  const size_t first = size_t(std::max(0.0, t.at) * kRate);
  const size_t count = size_t(t.length * kRate);
  double phase = 0, mod_phase = 0;
  for (size_t i = 0; i < count && first + i < m_samples.size(); ++i) {
    const double sec = double(i) / kRate;
    const double x = std::pow(double(i) / count, 1 / t.glide_shape);
    double hz = t.from_hz * std::pow(t.to_hz / t.from_hz, x);
    if (t.vibrato_hz > 0) hz *= std::pow(2.0, t.vibrato_semitones / 12 * std::sin(kTau * t.vibrato_hz * sec));
    phase += kTau * hz / kRate;
    mod_phase += kTau * hz * t.fm_ratio / kRate;
    const double mod = t.fm_index * std::sin(mod_phase);
    const double envelope =
        ramp(sec / t.attack) * ramp((t.length - sec) / t.release) * std::exp(-t.decay * sec);
    m_samples[first + i] += t.gain * envelope * waveform(t.wave, phase, mod, hz);
  }
}

std::vector<int16_t> Clip::finish(double peak) const {
  // Level by the peak, but keep the loudness (RMS) of bright sustained sounds down so that no clip
  // stands out from the others.
  double top = 0, energy = 0;
  for (double s : m_samples) top = std::max(top, std::fabs(s)), energy += s * s;
  const double rms = m_samples.empty() ? 0 : std::sqrt(energy / m_samples.size());
  constexpr double kLoudness = 0.22;
  const double scale = top > 0 ? std::min(peak / top, kLoudness / rms) : 0;
  const size_t n = m_samples.size();
  const size_t fade_in = kRate * 4 / 1000, fade_out = kRate * 15 / 1000;
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    double s = m_samples[i] * scale;
    if (i < fade_in) s *= ramp(double(i) / fade_in);
    if (n - 1 - i < fade_out) s *= ramp(double(n - 1 - i) / fade_out);
    out[i] = int16_t(std::lround(std::clamp(s, -1.0, 1.0) * 32767));
  }
  return out;
}

}  // namespace sound
