/*
 * Checks a RIFF WAVE image held in memory and describes its samples without copying them.
 * parse_wave first bounds the form by the bytes it was given, then walks the chunks, and reads the
 * format only after both needed chunks are found. The resulting samples point into the caller's
 * image, which must outlive them.
 */
#include "platform/mmsystem/wave_format.h"

#include <cstring>

namespace platform::mm {
namespace {

uint32_t u16(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
// Built from bytes, low byte first, so the address needs no alignment.
uint32_t u32(const uint8_t* p) {
  return u16(p) | u16(p + 2) << 16;
}
bool is_id(const uint8_t* p, const char* id) {
  return std::memcmp(p, id, 4) == 0;
}

constexpr uint16_t kWaveFormatPcm = 1;

WaveParse fail(const char* why) {
  WaveParse r;
  r.error = why;
  return r;
}

}  // namespace

uint32_t WaveImage::frames() const {
  const uint32_t frame = uint32_t(format.channels) * (format.bits / 8);
  return frame ? uint32_t(samples.size() / frame) : 0;
}

// Rounds up so a partial millisecond counts: 801 frames at 8000 a second give 101. The product is
// 64-bit because frames times 1000 can exceed 32 bits.
uint32_t WaveImage::duration_ms() const {
  if (format.rate == 0) return 0;
  return uint32_t((uint64_t(frames()) * 1000 + format.rate - 1) / format.rate);
}

// There is no length to check, so the caller must guarantee eight readable bytes. Zero means no
// RIFF header.
uint64_t claimed_wave_size(const uint8_t* p) {
  if (!is_id(p, "RIFF")) return 0;
  return 8 + uint64_t(u32(p + 4));
}

WaveParse parse_wave(std::span<const uint8_t> bytes) {
  if (bytes.size() < 12) return fail("shorter than a RIFF header");
  const uint8_t* base = bytes.data();
  if (!is_id(base, "RIFF")) return fail("not a RIFF file");
  // Summed in 64 bits so that a size near the 32-bit maximum cannot wrap to a small one.
  const uint64_t form_end = 8 + uint64_t(u32(base + 4));
  if (form_end > bytes.size()) return fail("the RIFF size runs past the image");
  if (form_end < 12 || !is_id(base + 8, "WAVE")) return fail("not a WAVE form");

  const uint8_t* fmt = nullptr;
  uint32_t fmt_size = 0;
  const uint8_t* data = nullptr;
  uint32_t data_size = 0;
  uint64_t at = 12;
  while (at + 8 <= form_end) {
    const uint8_t* chunk = base + at;
    const uint64_t size = u32(chunk + 4);
    if (at + 8 + size > form_end) return fail("a chunk runs past the end of the form");
    if (is_id(chunk, "fmt ") && !fmt) {
      fmt = chunk + 8;
      fmt_size = uint32_t(size);
    } else if (is_id(chunk, "data") && !data) {
      data = chunk + 8;
      data_size = uint32_t(size);
    }
    // A chunk of 5 bytes advances by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);  // chunks are padded to an even length
  }
  if (!fmt) return fail("no format chunk");
  if (fmt_size < 16) return fail("the format chunk is too short");
  if (!data) return fail("no data chunk");

  const uint32_t tag = u16(fmt), channels = u16(fmt + 2), rate = u32(fmt + 4), align = u16(fmt + 12),
                 bits = u16(fmt + 14);
  if (tag != kWaveFormatPcm) return fail("not PCM");
  if (channels != 1 && channels != 2) return fail("not mono or stereo");
  if (bits != 8 && bits != 16) return fail("not 8 or 16 bits a sample");
  if (rate < 8000 || rate > 48000) return fail("sample rate outside 8000..48000");
  // Also guarantees a nonzero align for the remainder taken below.
  if (align != channels * bits / 8) return fail("block alignment does not match the format");

  WaveParse r;
  r.image.format = {rate, uint16_t(channels), uint16_t(bits)};
  r.image.samples = {data, data_size - data_size % align};  // a partial last frame is not played
  return r;
}

}  // namespace platform::mm
