// The synthesised clips: 22 playable PCM images, each short, below full scale, silent at both ends,
// and each different from the others.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/mmsystem/wave_format.h"

namespace {

// Clip 3 is clips/clip03.wav under the build directory, so the clips must be generated before the
// test runs. A file that cannot be opened gives an empty vector.
std::vector<uint8_t> read_clip(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "/clips/clip%02d.wav", n);
  std::ifstream in(std::string(LARKSAV_BINARY_DIR) + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Brings 8-bit and 16-bit data to one 16-bit scale, so the same limits serve for both: an 8-bit
// 128 becomes 0 and 255 becomes 32512.
std::vector<int> samples_of(const platform::mm::WaveImage& w) {
  std::vector<int> out;
  // A 16-bit sample needs both its bytes, so an odd last byte is dropped; the 1 added for 8-bit
  // data keeps its last byte in.
  for (size_t i = 0; i + 1 < w.samples.size() + (w.format.bits == 8); i += w.format.bits / 8) {
    out.push_back(w.format.bits == 8 ? (w.samples[i] - 128) * 256
                                     : int16_t(w.samples[i] | w.samples[i + 1] << 8));
  }
  return out;
}

TEST(Clips, AllTwentyTwoArePlayableShortAndClean) {
  std::set<std::vector<uint8_t>> distinct;
  for (int n = 1; n <= 22; ++n) {
    SCOPED_TRACE("clip " + std::to_string(n));
    const std::vector<uint8_t> bytes = read_clip(n);
    const platform::mm::WaveParse parse = platform::mm::parse_wave(bytes);
    ASSERT_TRUE(parse) << (parse.error ? parse.error : "");
    const auto& w = parse.image;
    EXPECT_EQ(w.format.rate, 22050u);
    EXPECT_EQ(w.format.channels, 1);
    EXPECT_LT(w.duration_ms(), 1500u) << "well under two seconds";
    EXPECT_GT(w.duration_ms(), 100u);
    const std::vector<int> s = samples_of(w);
    // Stops here on a very short clip, since the loop over both ends indexes eight samples from
    // each.
    ASSERT_GT(s.size(), 100u);
    int peak = 0;
    for (int v : s) peak = std::max(peak, std::abs(v));
    // In whole numbers the peak must lie above 8191 and below 31128.
    EXPECT_LT(peak, 32767 * 95 / 100) << "below full scale";
    EXPECT_GT(peak, 32767 / 4) << "not near silent";
    for (size_t i = 0; i < 8; ++i) {
      EXPECT_LT(std::abs(s[i]), 300) << "fades in from silence, sample " << i;
      EXPECT_LT(std::abs(s[s.size() - 1 - i]), 300) << "fades out to silence";
    }
    distinct.insert(bytes);
  }
  EXPECT_EQ(distinct.size(), 22u);
}

}  // namespace
