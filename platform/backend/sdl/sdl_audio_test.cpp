// SDL's audio device through SDL's "disk" driver, which writes what it plays to a file: a real clip
// comes out as the clip's samples, a sound in another format comes out converted, a stopped sound
// is not played on, and without a device nothing breaks.

#include "platform/backend/sdl/sdl_audio.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/mmsystem/wave_format.h"

namespace {

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Points SDL's disk driver at a fresh file for the test's lifetime.
class DiskAudio {
 public:
  DiskAudio() {
    m_path = (std::filesystem::temp_directory_path() / ("larksav-disk-audio-" + std::to_string(::getpid())))
                 .string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", m_path.c_str(), 1);
  }
  ~DiskAudio() {
    std::filesystem::remove(m_path);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
  // What the device wrote, once it is closed.
  std::vector<uint8_t> written() const { return read_file(m_path); }

 private:
  std::string m_path;
};

void wait_ms(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::vector<uint8_t> clip_bytes(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "/clips/clip%02d.wav", n);
  return read_file(std::string(LARKSAV_BINARY_DIR) + name);
}

TEST(SdlAudio, PlaysTheClipsOwnSamples) {
  DiskAudio disk;
  const std::vector<uint8_t> image = clip_bytes(5);
  const platform::mm::WaveParse wave = platform::mm::parse_wave(image);
  ASSERT_TRUE(wave) << "the synthesised clips are built";
  {
    auto audio = platform::backend::make_sdl_audio();
    ASSERT_TRUE(audio->play(wave.image.format, wave.image.samples));
    wait_ms(int(wave.image.duration_ms()) + 300);
  }
  // Opened at the clip's own format, the device wrote the clip byte for byte (after some silence).
  const std::vector<uint8_t> out = disk.written();
  const auto& s = wave.image.samples;
  ASSERT_GE(out.size(), s.size());
  EXPECT_NE(std::search(out.begin(), out.end(), s.begin(), s.end()), out.end());
}

TEST(SdlAudio, ConvertsAnotherFormatAndStopsAtOnce) {
  DiskAudio disk;
  const std::vector<uint8_t> first = clip_bytes(4);
  const platform::mm::WaveParse wave = platform::mm::parse_wave(first);
  ASSERT_TRUE(wave);
  // Half a second of a 500 Hz tone, 8-bit stereo at 11025 frames a second.
  std::vector<uint8_t> tone;
  for (int i = 0; i < 11025 / 2; ++i) {
    const uint8_t v = uint8_t(128 + 100 * std::sin(2 * M_PI * 500 * i / 11025.0));
    tone.push_back(v);
    tone.push_back(v);
  }
  std::vector<uint8_t> long_tone(tone);
  for (int i = 0; i < 10; ++i) long_tone.insert(long_tone.end(), tone.begin(), tone.end());
  {
    auto audio = platform::backend::make_sdl_audio();
    ASSERT_TRUE(audio->play(wave.image.format, wave.image.samples));  // opens at 16-bit mono 22050
    wait_ms(int(wave.image.duration_ms()) + 200);
    ASSERT_TRUE(audio->play({11025, 2, 8}, tone));
    wait_ms(900);
    ASSERT_TRUE(audio->play({11025, 2, 8}, long_tone));  // 5.5 s, stopped well before its end
    wait_ms(300);
    audio->stop();
    long_tone.assign(long_tone.size(), 0);  // the device must be done with it
    wait_ms(1500);
  }
  const std::vector<uint8_t> out = disk.written();
  std::vector<int16_t> samples(out.size() / 2);
  std::memcpy(samples.data(), out.data(), samples.size() * 2);
  // Find the converted tone after the first clip: about 500 crossings a second upwards at 22050.
  const auto& s = wave.image.samples;
  const auto clip_at = std::search(out.begin(), out.end(), s.begin(), s.end());
  ASSERT_NE(clip_at, out.end());
  size_t at = size_t(clip_at - out.begin() + s.size()) / 2;
  while (at < samples.size() && std::abs(samples[at]) < 1000) ++at;
  ASSERT_LT(at + 11025, samples.size());
  int rising = 0, peak = 0;
  for (size_t i = at; i < at + 11025; ++i) {  // half a second of output
    rising += samples[i - 1] < 0 && samples[i] >= 0;
    peak = std::max(peak, std::abs(int(samples[i])));
  }
  EXPECT_NEAR(rising, 250, 10);
  EXPECT_NEAR(peak, 100 * 256, 2000);
  // The short tone, then 0.3 s of the long one before the stop: about 0.8 s of sound reached the
  // file, not the 2.3 s that would have played had the stop not taken.
  size_t loud = 0;
  for (size_t i = at; i < samples.size(); ++i) loud += std::abs(samples[i]) > 1000;
  EXPECT_LT(loud, size_t(22050 * 1.3));
  EXPECT_GT(loud, size_t(22050 * 0.6));
}

TEST(SdlAudio, WithoutADeviceIsSilentNotBroken) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    auto audio = platform::backend::make_sdl_audio();
    const std::vector<uint8_t> samples(2000, 0x80);
    EXPECT_FALSE(audio->play({22050, 1, 8}, samples));
    EXPECT_FALSE(audio->play({22050, 1, 8}, samples));  // not asked again, still no harm
    audio->stop();
  }
  unsetenv("SDL_AUDIODRIVER");
}

// ALSA asked for a card that is not there (as on a machine without one): silence, and not a word
// on stderr from the sound library either.
TEST(SdlAudio, WithoutASoundCardSaysNothing) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("ALSA_CARD", "larksav-no-such-card", 1);
  testing::internal::CaptureStderr();
  {
    auto audio = platform::backend::make_sdl_audio();
    const std::vector<uint8_t> samples(2000, 0x80);
    audio->play({22050, 1, 8}, samples);
    audio->stop();
  }
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "");
  unsetenv("ALSA_CARD");
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
