#pragma once
// A user's own picture made into a DIB the saver takes: decoded by stb_image (PNG, JPEG, GIF, BMP of
// any header, bit count, bit fields or row order, and the other formats it reads), alpha laid on
// black, scaled if asked (stb_image_resize, in sRGB), and written as a file header, a 40-byte
// BITMAPINFOHEADER and bottom-up rows: 8 bits with a palette of exactly the picture's colours when it
// has at most 256, else 24 bits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace larksav::dib_tool {

// Pixels in rows from the top, three bytes each: red, green, blue.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// The largest side a DIB of ours gets: the platform's own limit for a bitmap.
constexpr int kMaxSide = 32767;

// The picture in `bytes` (a whole file), or why it cannot be read.
platform::Result<Picture> decode_picture(std::string_view bytes);
// True when decode_picture knows the format of `bytes` (from its first bytes and header).
bool can_decode(std::string_view bytes);
// `picture` at `width` x `height`.
Picture scale_picture(const Picture& picture, int width, int height);
// The DIB file of `picture`.
std::string encode_dib(const Picture& picture);

}  // namespace larksav::dib_tool
