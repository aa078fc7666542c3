#include "tools/sound/clips.h"

#include "tools/sound/synth.h"

namespace sound {
namespace {

// A lark's chirp: a quick rising or falling sweep with a flutter of frequency modulation.
Tone chirp(double at, double length, double from, double to, double gain = 0.5) {
  Tone t;
  t.at = at, t.length = length, t.from_hz = from, t.to_hz = to, t.glide_shape = 1.6;
  t.fm_ratio = 0.5, t.fm_index = 0.4, t.attack = 0.006, t.release = length * 0.4, t.gain = gain;
  return t;
}

Tone note(double at, double length, double hz, Wave wave, double decay, double gain = 0.5) {
  Tone t;
  t.at = at, t.length = length, t.from_hz = hz, t.to_hz = hz, t.wave = wave, t.decay = decay, t.gain = gain;
  t.attack = 0.004, t.release = std::min(0.04, length / 3);
  return t;
}

Tone boing(double at, double length, double from, double to, double wobble) {
  Tone t;
  t.at = at, t.length = length, t.from_hz = from, t.to_hz = to, t.glide_shape = 0.7;
  t.vibrato_hz = 14, t.vibrato_semitones = wobble, t.wave = Wave::Triangle;
  t.attack = 0.004, t.release = 0.08, t.decay = 2.5, t.gain = 0.6;
  return t;
}

std::vector<int16_t> rising_chirp() {  // two bright upward chirps
  Clip c(0.45);
  c.add(chirp(0.0, 0.13, 2300, 4300));
  c.add(chirp(0.19, 0.16, 2500, 4700));
  return c.finish();
}

std::vector<int16_t> lark_trill() {  // a fast lark trill that climbs
  Clip c(0.9);
  for (int i = 0; i < 14; ++i) c.add(chirp(i * 0.058, 0.05, 2900 + i * 70, 3900 + i * 90, 0.45));
  return c.finish();
}

std::vector<int16_t> spring_boing() {  // a spring let go
  Clip c(0.85);
  c.add(boing(0, 0.8, 520, 140, 1.2));
  return c.finish();
}

std::vector<int16_t> blip() {  // a short friendly blip
  Clip c(0.2);
  Tone t = note(0, 0.14, 880, Wave::SoftSquare, 12);
  t.to_hz = 1320;
  c.add(t);
  return c.finish(0.7);
}

std::vector<int16_t> bubble_rise() {  // bubbles rising
  Clip c(0.75);
  for (int i = 0; i < 6; ++i) {
    Tone t = note(i * 0.11, 0.09, 400 + i * 120, Wave::Sine, 8);
    t.to_hz = t.from_hz * 2.2, t.glide_shape = 0.6;
    c.add(t);
  }
  return c.finish();
}

std::vector<int16_t> whistle_down() {  // a falling whistle that lands with a wobble
  Clip c(0.9);
  Tone t;
  t.length = 0.85, t.from_hz = 2600, t.to_hz = 700, t.glide_shape = 0.8;
  t.vibrato_hz = 6, t.vibrato_semitones = 0.3, t.attack = 0.03, t.release = 0.2, t.gain = 0.5;
  c.add(t);
  return c.finish();
}

std::vector<int16_t> bell_ping() {  // a small struck bell
  Clip c(1.2);
  c.add(note(0, 1.15, 1046, Wave::Bell, 4.5));
  c.add(note(0, 0.6, 2093, Wave::Sine, 9, 0.15));
  return c.finish();
}

std::vector<int16_t> arpeggio_up() {  // a major arpeggio of blips
  Clip c(0.7);
  const double notes[] = {523.3, 659.3, 784.0, 1046.5};
  for (int i = 0; i < 4; ++i) c.add(note(i * 0.11, 0.22, notes[i], Wave::Triangle, 9));
  return c.finish();
}

std::vector<int16_t> zap_down() {  // a soft laser zap
  Clip c(0.45);
  Tone t;
  t.length = 0.4, t.from_hz = 3200, t.to_hz = 220, t.glide_shape = 2.5, t.wave = Wave::SoftSquare;
  t.attack = 0.003, t.release = 0.08, t.decay = 5, t.gain = 0.45;
  c.add(t);
  return c.finish(0.7);
}

std::vector<int16_t> twitter() {  // a flock's twitter: short chirps at scattered pitches
  Clip c(1.0);
  Lcg rng(22);
  for (int i = 0; i < 9; ++i) {
    const double at = i * 0.1 + rng.next() * 0.03;
    const double base = 2300 + rng.next() * 1300;
    c.add(chirp(at, 0.045 + rng.next() * 0.03, base, base * (rng.next() < 0.5 ? 1.35 : 0.75), 0.4));
  }
  return c.finish();
}

std::vector<int16_t> coo() {  // a low, soft two-note coo
  Clip c(0.9);
  Tone a = note(0, 0.35, 392, Wave::Sine, 2, 0.5);
  a.attack = 0.05, a.vibrato_hz = 5, a.vibrato_semitones = 0.25;
  Tone b = a;
  b.at = 0.4, b.length = 0.45, b.from_hz = 349, b.to_hz = 330;
  c.add(a);
  c.add(b);
  return c.finish(0.75);
}

std::vector<int16_t> sparkle() {  // high glittering pings
  Clip c(1.0);
  Lcg rng(7);
  const double scale[] = {1568, 1760, 2093, 2349, 2637, 3136};
  for (int i = 0; i < 10; ++i) {
    c.add(note(i * 0.07 + rng.next() * 0.02, 0.3, scale[int(rng.next() * 6) % 6], Wave::Bell, 11, 0.35));
  }
  return c.finish();
}

std::vector<int16_t> boing_up() {  // a boing the other way: a spring wound up
  Clip c(0.7);
  Tone t = boing(0, 0.65, 160, 640, 0.9);
  t.glide_shape = 1.4;
  c.add(t);
  return c.finish();
}

std::vector<int16_t> marimba() {  // two wooden notes, a fifth apart
  Clip c(0.8);
  Tone a = note(0, 0.45, 587.3, Wave::Sine, 9);
  Tone a2 = note(0, 0.2, 587.3 * 4, Wave::Sine, 30, 0.12);
  Tone b = note(0.2, 0.55, 880, Wave::Sine, 8);
  Tone b2 = note(0.2, 0.2, 880 * 4, Wave::Sine, 30, 0.12);
  for (const Tone& t : {a, a2, b, b2}) c.add(t);
  return c.finish();
}

std::vector<int16_t> kazoo() {  // a cheeky kazoo "doo-wee"
  Clip c(0.75);
  Tone a;
  a.length = 0.3, a.from_hz = 294, a.to_hz = 294, a.wave = Wave::Reed, a.vibrato_hz = 9,
  a.vibrato_semitones = 0.4;
  a.attack = 0.02, a.release = 0.05, a.gain = 0.5;
  Tone b = a;
  b.at = 0.32, b.length = 0.4, b.from_hz = 330, b.to_hz = 494, b.glide_shape = 0.5, b.release = 0.12;
  c.add(a);
  c.add(b);
  return c.finish(0.7);
}

std::vector<int16_t> bouncing_ball() {  // a ball bouncing to rest: ever shorter gaps
  Clip c(1.2);
  double at = 0, gap = 0.28, gain = 0.6;
  for (int i = 0; i < 8; ++i) {
    Tone t = note(at, 0.07, 900 - i * 30, Wave::Sine, 25, gain);
    t.to_hz = t.from_hz * 0.6;
    c.add(t);
    at += gap;
    gap *= 0.72;
    gain *= 0.82;
  }
  return c.finish();
}

std::vector<int16_t> lark_phrase() {  // a lark's phrase: a call, a trill, a rising end
  Clip c(1.35);
  c.add(chirp(0.0, 0.14, 3600, 2600));
  c.add(chirp(0.17, 0.14, 3600, 2600));
  for (int i = 0; i < 8; ++i) c.add(chirp(0.38 + i * 0.05, 0.042, 4200, 3300, 0.4));
  c.add(chirp(0.85, 0.3, 2800, 4800, 0.55));
  return c.finish();
}

std::vector<int16_t> whee_oo() {  // up and down again, like a slide whistle
  Clip c(0.95);
  Tone up;
  up.length = 0.4, up.from_hz = 600, up.to_hz = 1800, up.glide_shape = 0.8, up.attack = 0.02,
  up.release = 0.03;
  up.gain = 0.5;
  Tone down = up;
  down.at = 0.38, down.length = 0.52, down.from_hz = 1800, down.to_hz = 500, down.attack = 0.03,
  down.release = 0.2;
  c.add(up);
  c.add(down);
  return c.finish();
}

std::vector<int16_t> pop_pop() {  // three quick pops, like corks
  Clip c(0.55);
  for (int i = 0; i < 3; ++i) {
    Tone t = note(i * 0.15, 0.07, 1400 - i * 200, Wave::Sine, 40, 0.6);
    t.to_hz = 260, t.glide_shape = 3;
    c.add(t);
  }
  return c.finish();
}

std::vector<int16_t> warble() {  // a fast warble between two notes
  Clip c(0.8);
  Tone t;
  t.length = 0.75, t.from_hz = 1500, t.to_hz = 1700, t.vibrato_hz = 18, t.vibrato_semitones = 2.5;
  t.fm_ratio = 1, t.fm_index = 0.3, t.attack = 0.02, t.release = 0.15, t.gain = 0.5;
  c.add(t);
  return c.finish(0.7);
}

std::vector<int16_t> chime_down() {  // a falling chime of three bell notes
  Clip c(1.3);
  const double notes[] = {1568, 1319, 1047};
  for (int i = 0; i < 3; ++i) c.add(note(i * 0.16, 0.9, notes[i], Wave::Bell, 5, 0.45));
  return c.finish();
}

std::vector<int16_t> tweet_tweet() {  // a sparrow-like "tweet tweet": down sweeps with a tail
  Clip c(0.6);
  for (int i = 0; i < 2; ++i) {
    c.add(chirp(i * 0.22, 0.09, 4300, 2400));
    c.add(chirp(i * 0.22 + 0.09, 0.06, 2600, 3200, 0.3));
  }
  return c.finish();
}

using Maker = std::vector<int16_t> (*)();
constexpr Maker kClips[kClipCount] = {
    rising_chirp,  lark_trill,  spring_boing, blip,    bubble_rise, whistle_down, bell_ping, arpeggio_up,
    tweet_tweet,   zap_down,    twitter,      coo,     sparkle,     boing_up,     marimba,   kazoo,
    bouncing_ball, lark_phrase, whee_oo,      pop_pop, warble,      chime_down};

}  // namespace

std::vector<int16_t> make_clip(int number) {
  if (number < 1 || number > kClipCount) return {};
  return kClips[number - 1]();
}

}  // namespace sound
