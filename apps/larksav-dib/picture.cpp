/*
 * Turns the bytes of a picture file into plain RGB pixels, and such pixels into the bytes of a DIB
 * file. The functions share no state: a Picture passes from decoding, through scaling if wanted,
 * to encoding. Each step relies on `rgb` holding exactly width * height * 3 bytes with no padding
 * between rows; only the encoder adds row padding and turns the rows over.
 */
#include "apps/larksav-dib/picture.h"

#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace larksav::dib_tool {
namespace {

// Bytes of pixels a picture may decode to: the platform's limit for one bitmap.
constexpr int64_t kMaxPixelBytes = int64_t(512) << 20;

// Low byte first, as DIB files store numbers; bits above the sixteenth are dropped.
void put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

uint32_t rgb_at(const Picture& p, size_t i) {
  return uint32_t(p.rgb[i]) << 16 | uint32_t(p.rgb[i + 1]) << 8 | p.rgb[i + 2];
}

// The picture's colours, sorted, when there are at most 256 of them.
std::optional<std::vector<uint32_t>> few_colours(const Picture& p) {
  std::unordered_map<uint32_t, bool> seen;
  for (size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
    seen.emplace(rgb_at(p, i), true);
    // Gives up at the 257th colour instead of collecting the colours of a whole photograph.
    if (seen.size() > 256) return std::nullopt;
  }
  std::vector<uint32_t> colours;
  for (const auto& [c, _] : seen) colours.push_back(c);
  // The map's order is unspecified; sorting makes equal pixels give the same palette.
  std::sort(colours.begin(), colours.end());
  return colours;
}

}  // namespace

bool can_decode(std::string_view bytes) {
  int w = 0, h = 0, n = 0;
  // The length is checked first because stb_image takes an int. Only the header is parsed, so true
  // does not promise that the pixels decode.
  return bytes.size() <= size_t(INT32_MAX) &&
         stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                               &w, &h, &n) != 0;
}

platform::Result<Picture> decode_picture(std::string_view bytes) {
  if (bytes.size() > size_t(INT32_MAX)) return platform::Error{"the file is too large"};
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, n = 0;
  // The size first, so that nothing is allocated for a picture no bitmap can hold.
  if (!stbi_info_from_memory(data, length, &w, &h, &n))
    return platform::Error{std::string("no picture this tool reads (") + stbi_failure_reason() + ")"};
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || int64_t(w) * h * 4 > kMaxPixelBytes)
    return platform::Error{"the picture is too large (" + std::to_string(w) + " x " + std::to_string(h) +
                           "; at most " + std::to_string(kMaxSide) + " a side and 512 MiB)"};
  // The 4 asks for RGBA whatever channels the file has, so the loop below can step by four. The
  // deleter frees the pixels on every return.
  std::unique_ptr<stbi_uc, void (*)(void*)> rgba(stbi_load_from_memory(data, length, &w, &h, &n, 4),
                                                 stbi_image_free);
  if (!rgba)
    return platform::Error{std::string("the picture cannot be decoded (") + stbi_failure_reason() + ")"};
  Picture p;
  p.width = w;
  p.height = h;
  p.rgb.resize(size_t(w) * size_t(h) * 3);
  const stbi_uc* in = rgba.get();
  for (size_t i = 0, o = 0; o < p.rgb.size(); i += 4, o += 3) {
    // Laid on black: each colour weighted by its opacity, rounded.
    const unsigned a = in[i + 3];
    // Adding 127 rounds to the nearest: 64 at opacity 128 gives (8192 + 127) / 255 = 32. Opacity
    // 255 leaves a value unchanged and 0 gives black.
    for (size_t k = 0; k < 3; ++k) p.rgb[o + k] = static_cast<uint8_t>((in[i + k] * a + 127) / 255);
  }
  return p;
}

Picture scale_picture(const Picture& picture, int width, int height) {
  Picture out;
  out.width = width;
  out.height = height;
  out.rgb.resize(size_t(width) * size_t(height) * 3);
  // The zeros after the sizes are strides and mean rows without padding, as Picture has them.
  stbir_resize_uint8_srgb(picture.rgb.data(), picture.width, picture.height, 0, out.rgb.data(), width, height,
                          0, 3, STBIR_ALPHA_CHANNEL_NONE, 0);
  return out;
}

std::string encode_dib(const Picture& p) {
  const std::optional<std::vector<uint32_t>> palette = few_colours(p);
  const uint32_t bits = palette ? 8 : 24;
  // Rows are padded to a multiple of 4 bytes: 127 pixels at 8 bits take 128 bytes, 3 pixels at 24
  // bits take 12.
  const size_t stride = ((size_t(p.width) * bits + 31) / 32) * 4;
  const uint32_t colours = palette ? static_cast<uint32_t>(palette->size()) : 0;
  // Where the pixels start: 54 without a palette, 86 with 8 colours.
  const uint32_t offset = 14 + 40 + 4 * colours;
  const uint32_t image = static_cast<uint32_t>(stride * size_t(p.height));

  std::string s;
  s.reserve(offset + image);
  // BITMAPFILEHEADER
  s += "BM";
  put32(s, offset + image);
  put32(s, 0);
  put32(s, offset);
  // BITMAPINFOHEADER: positive height, so the rows are bottom-up.
  put32(s, 40);
  put32(s, static_cast<uint32_t>(p.width));
  put32(s, static_cast<uint32_t>(p.height));
  put16(s, 1);
  put16(s, bits);
  put32(s, 0);  // BI_RGB
  put32(s, image);
  put32(s, 2835);  // 72 dots an inch
  put32(s, 2835);
  put32(s, colours);
  put32(s, colours);
  std::unordered_map<uint32_t, uint8_t> index;
  if (palette) {
    for (size_t i = 0; i < palette->size(); ++i) {
      const uint32_t c = (*palette)[i];
      s += static_cast<char>(c & 0xFF);  // RGBQUAD: blue, green, red, reserved
      s += static_cast<char>((c >> 8) & 0xFF);
      s += static_cast<char>(c >> 16);
      s += '\0';
      // A position fits a byte because few_colours returns at most 256 colours.
      index[c] = static_cast<uint8_t>(i);
    }
  }
  // Reused for each row; the padding bytes are never written and so stay zero.
  std::string row(stride, '\0');
  for (int y = p.height - 1; y >= 0; --y) {
    const size_t from = size_t(y) * size_t(p.width) * 3;
    for (int x = 0; x < p.width; ++x) {
      const size_t i = from + size_t(x) * 3;
      if (palette) {
        // The lookup always finds its colour, since the palette was gathered from these same
        // pixels.
        row[size_t(x)] = static_cast<char>(index[rgb_at(p, i)]);
      } else {
        row[size_t(x) * 3] = static_cast<char>(p.rgb[i + 2]);  // blue, green, red
        row[size_t(x) * 3 + 1] = static_cast<char>(p.rgb[i + 1]);
        row[size_t(x) * 3 + 2] = static_cast<char>(p.rgb[i]);
      }
    }
    s += row;
  }
  return s;
}

}  // namespace larksav::dib_tool
