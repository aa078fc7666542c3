// The WAVE reader: what plays, and every way an image can be refused.

#include "platform/mmsystem/wave_format.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/mmsystem/wave_test_images.h"

namespace platform::mm {
namespace {

using testing::make_wave;
using testing::WaveFields;

// Each row changes the default WaveFields, which give a 52-byte image: 22050 Hz, 16-bit mono, 8
// sample bytes of 0x10. The row's other columns are what parse_wave must report for it.
TEST(WaveFormat, PlayableImages) {
  struct Row {
    const char* name;
    std::function<void(WaveFields&)> change;
    uint32_t rate;
    uint16_t channels, bits;
    // Counts whole frames only. 9 bytes of 16-bit mono (2-byte frames) leave 8, and 10 bytes of
    // 16-bit stereo (4-byte frames) also leave 8, while 9 bytes of 8-bit mono are 9 full frames.
    size_t sample_bytes;
  } rows[] = {
      {"16-bit mono", [](WaveFields&) {}, 22050, 1, 16, 8},
      {"8-bit mono", [](WaveFields& s) { s.bits = 8; }, 22050, 1, 8, 8},
      {"16-bit stereo", [](WaveFields& s) { s.channels = 2; }, 22050, 2, 16, 8},
      {"8-bit stereo at 11025", [](WaveFields& s) { s.channels = 2, s.bits = 8, s.rate = 11025; }, 11025, 2,
       8, 8},
      {"lowest rate", [](WaveFields& s) { s.rate = 8000; }, 8000, 1, 16, 8},
      {"highest rate", [](WaveFields& s) { s.rate = 48000; }, 48000, 1, 16, 8},
      {"odd data size drops the partial frame", [](WaveFields& s) { s.data.resize(9); }, 22050, 1, 16, 8},
      {"odd 8-bit data is whole frames", [](WaveFields& s) { s.bits = 8, s.data.resize(9); }, 22050, 1, 8, 9},
      {"stereo 16-bit keeps whole frames", [](WaveFields& s) { s.channels = 2, s.data.resize(10); }, 22050, 2,
       16, 8},
      {"an unknown chunk with odd size is skipped", [](WaveFields& s) { s.extra_chunk = "LIST"; }, 22050, 1,
       16, 8},
      {"data before fmt", [](WaveFields& s) { s.data_first = true; }, 22050, 1, 16, 8},
      {"extended fmt chunk", [](WaveFields& s) { s.fmt_size = 18; }, 22050, 1, 16, 8},
      {"no samples at all", [](WaveFields& s) { s.data.clear(); }, 22050, 1, 16, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WaveFields fields;
    r.change(fields);
    // The image needs a name of its own: the samples in the result are a span into it, so a
    // temporary passed to parse_wave would be gone before the checks below.
    const std::vector<uint8_t> image = make_wave(fields);
    const WaveParse w = parse_wave(image);
    ASSERT_TRUE(w) << w.error;
    EXPECT_EQ(w.image.format.rate, r.rate);
    EXPECT_EQ(w.image.format.channels, r.channels);
    EXPECT_EQ(w.image.format.bits, r.bits);
    EXPECT_EQ(w.image.samples.size(), r.sample_bytes);
    // With no samples there is no first byte to read, and nothing is asked of the pointer of an
    // empty span.
    if (!w.image.samples.empty()) {
      EXPECT_GE(w.image.samples.data(), image.data());
      EXPECT_LE(w.image.samples.data() + w.image.samples.size(), image.data() + image.size());
      // 0x10 is the default fill, and resizing the data to 9 or 10 bytes only appends zeros, so
      // the first byte holds in every row. A span that began in a chunk header or in the skipped
      // chunk would show another value.
      EXPECT_EQ(w.image.samples[0], 0x10);
    }
  }
}

// An image is spoiled in one of two ways. A change to the fields is made before building, so the
// chunk sizes still agree with the contents; a change to the bytes is made afterwards, so that a
// size or an id contradicts them.
TEST(WaveFormat, RefusedImages) {
  // Overwrites four bytes in little-endian order, as RIFF stores its sizes.
  auto set32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
  };
  // Offsets in the plain image: RIFF 0, WAVE 8, "fmt " 12, its body 20, "data" 36, samples 44.
  struct Row {
    const char* name;
    std::function<void(WaveFields&)> fields;
    // The patches rest on the 52-byte default image, whose correct RIFF size is 44. b.size() - 7
    // claims 45, one byte too many. A size of 30 ends the form at offset 38, inside the "data"
    // header; 40 ends it at 48, while the samples run to 52.
    std::function<void(std::vector<uint8_t>&)> bytes;
  } rows[] = {
      {"float samples", [](WaveFields& s) { s.tag = 3; }, {}},
      {"extensible format", [](WaveFields& s) { s.tag = 0xFFFE; }, {}},
      {"24-bit", [](WaveFields& s) { s.bits = 24; }, {}},
      {"4-bit", [](WaveFields& s) { s.bits = 4; }, {}},
      {"zero channels", [](WaveFields& s) { s.channels = 0; }, {}},
      {"three channels", [](WaveFields& s) { s.channels = 3; }, {}},
      {"rate too low", [](WaveFields& s) { s.rate = 7999; }, {}},
      {"rate too high", [](WaveFields& s) { s.rate = 48001; }, {}},
      {"block alignment wrong", [](WaveFields& s) { s.block_align = 4; }, {}},
      {"short fmt chunk", [](WaveFields& s) { s.fmt_size = 14; }, {}},
      {"no fmt chunk", [](WaveFields& s) { s.with_fmt = false; }, {}},
      {"no data chunk", [](WaveFields& s) { s.with_data = false; }, {}},
      {"not RIFF", {}, [](std::vector<uint8_t>& b) { b[3] = 'X'; }},
      {"not WAVE", {}, [](std::vector<uint8_t>& b) { b[11] = 'X'; }},
      {"RIFF size past the image", {}, [&](std::vector<uint8_t>& b) { set32(b, 4, uint32_t(b.size() - 7)); }},
      {"RIFF size of all ones", {}, [&](std::vector<uint8_t>& b) { set32(b, 4, 0xFFFFFFFF); }},
      {"RIFF size too small for WAVE", {}, [&](std::vector<uint8_t>& b) { set32(b, 4, 2); }},
      {"data chunk past the end", {}, [&](std::vector<uint8_t>& b) { set32(b, 40, 9); }},
      {"data chunk of all ones", {}, [&](std::vector<uint8_t>& b) { set32(b, 40, 0xFFFFFFFF); }},
      {"fmt chunk past the end", {}, [&](std::vector<uint8_t>& b) { set32(b, 16, 0xFFFFFFF0); }},
      {"RIFF form ends before data", {}, [&](std::vector<uint8_t>& b) { set32(b, 4, 30); }},
      {"data runs past the form, not the image", {}, [&](std::vector<uint8_t>& b) { set32(b, 4, 40); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WaveFields fields;
    // A row leaves the step it does not use as {}, an empty std::function. That tests false, and
    // calling it would throw.
    if (r.fields) r.fields(fields);
    std::vector<uint8_t> image = make_wave(fields);
    if (r.bytes) r.bytes(image);
    EXPECT_FALSE(parse_wave(image));
  }
}

TEST(WaveFormat, TruncatedAnywhereIsRefused) {
  const std::vector<uint8_t> image = make_wave({});
  // Stops one short of the full size, since the uncut image is playable.
  for (size_t cut = 0; cut < image.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    // As it is (its RIFF size now claims more than there is), and with a RIFF size that agrees.
    std::vector<uint8_t> b(image.begin(), image.begin() + cut);
    EXPECT_FALSE(parse_wave(b));
    // Below 8 bytes there is no complete size field to rewrite, and cut - 8 would wrap around.
    if (cut >= 8) {
      // With the outer size made consistent, the refusal has to come from what is inside. Cut at
      // 50, the form size is 42 and fits, but the "data" chunk still claims 8 bytes where 6
      // remain; cut at 36, there is no "data" chunk.
      const uint32_t form = uint32_t(cut - 8);
      for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(form >> (8 * i));
      EXPECT_FALSE(parse_wave(b));
    }
  }
}

TEST(WaveFormat, DurationRoundsUp) {
  WaveFields fields;
  fields.rate = 8000, fields.bits = 8;
  // One 8-bit mono frame is one byte, so 8001 frames at 8000 a second last 1000.125 ms, which
  // rounds up to 1001. The odd length also makes make_wave add a padding byte, which must not
  // count as a frame.
  fields.data.assign(8001, 0x80);
  const std::vector<uint8_t> image = make_wave(fields);
  const WaveParse w = parse_wave(image);
  ASSERT_TRUE(w);
  EXPECT_EQ(w.image.frames(), 8001u);
  EXPECT_EQ(w.image.duration_ms(), 1001u);
}

}  // namespace
}  // namespace platform::mm
