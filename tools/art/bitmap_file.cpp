/*
 * Turns indexed images into the bytes of a bitmap file or a single-image icon file and writes such
 * bytes to disk. Both encoders share put_dib, which appends the header, colour table and pixel
 * rows; the bitmap encoder puts a file header in front, the icon encoder a directory and, behind
 * the colour bits, a transparency mask. Sizes and offsets in the headers are computed from
 * row_bytes, so they have to stay in step with what put_dib really appends.
 */
#include "tools/art/bitmap_file.h"

#include <cstdio>

#include "tools/common/little_endian.h"
#include "tools/common/write_bytes.h"

namespace art {
namespace {

using tools::put16;
using tools::put32;

// Bytes per row, rounded up to a multiple of four: 32 pixels take 16 bytes at 4 bits and 4 bytes
// at 1 bit.
size_t row_bytes(int width, int bits) {
  return ((size_t(width) * bits + 31) / 32) * 4;
}

// BITMAPINFOHEADER, colour table and bottom-up pixel rows; `header_height` is what biHeight says
// (twice the height for an icon image).
void put_dib(std::vector<uint8_t>& out, const IndexedImage& image, int header_height, uint32_t extra_bytes) {
  const size_t stride = row_bytes(image.width, image.bits);
  put32(out, 40);
  put32(out, uint32_t(image.width));
  put32(out, uint32_t(header_height));
  put16(out, 1);
  put16(out, uint16_t(image.bits));
  put32(out, 0);  // BI_RGB
  put32(out, uint32_t(stride * image.height + extra_bytes));
  put32(out, 2835);  // 72 dpi
  put32(out, 2835);
  put32(out, uint32_t(image.palette.size()));
  put32(out, 0);
  for (const Rgb& c : image.palette) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  for (int y = image.height - 1; y >= 0; --y) {
    // Starting from zeros supplies the padding and lets the 4-bit branch OR two pixels into one
    // byte.
    std::vector<uint8_t> row(stride, 0);
    for (int x = 0; x < image.width; ++x) {
      const uint8_t v = image.at(x, y);
      if (image.bits == 8) {
        row[x] = v;
      } else {
        // Every depth other than 8 is packed as 4 bits, the even pixel in the high half: values 13
        // and 9 become 0xD9.
        row[x / 2] |= (x % 2 == 0) ? uint8_t(v << 4) : uint8_t(v & 0x0F);
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

}  // namespace

std::vector<uint8_t> encode_dib_file(const IndexedImage& image) {
  const uint32_t table = uint32_t(image.palette.size()) * 4;
  const uint32_t offset = 14 + 40 + table;
  const uint32_t size = offset + uint32_t(row_bytes(image.width, image.bits) * image.height);
  std::vector<uint8_t> out;
  out.reserve(size);
  out.push_back('B');
  out.push_back('M');
  put32(out, size);
  put32(out, 0);
  put32(out, offset);
  put_dib(out, image, image.height, 0);
  return out;
}

std::vector<uint8_t> encode_icon_file(const IndexedImage& image, const std::vector<bool>& transparent) {
  // Works on a copy because transparent pixels must have colour 0: the colour bits are XORed onto
  // the screen, and 0 leaves it unchanged. The transparent vector needs one entry per pixel, rows
  // top first.
  IndexedImage colour = image;
  for (size_t i = 0; i < colour.pixels.size(); ++i)
    if (transparent[i]) colour.pixels[i] = 0;

  const size_t mask_stride = row_bytes(image.width, 1);
  std::vector<uint8_t> mask(mask_stride * image.height, 0);
  for (int y = 0; y < image.height; ++y) {
    uint8_t* row = &mask[size_t(image.height - 1 - y) * mask_stride];  // bottom-up like the colour bits
    for (int x = 0; x < image.width; ++x)
      if (transparent[size_t(y) * image.width + x]) row[x / 8] |= uint8_t(0x80 >> (x % 8));
  }

  std::vector<uint8_t> dib;
  // The doubled height counts colour rows and mask rows together. The mask's size goes in as extra
  // bytes because the mask is appended only afterwards.
  put_dib(dib, colour, image.height * 2, uint32_t(mask.size()));
  dib.insert(dib.end(), mask.begin(), mask.end());

  std::vector<uint8_t> out;
  put16(out, 0);  // reserved
  put16(out, 1);  // type: icon
  put16(out, 1);  // one image
  // Width, height and colour count are single bytes here, so 256 would be stored as 0.
  out.push_back(uint8_t(image.width));
  out.push_back(uint8_t(image.height));
  out.push_back(uint8_t(image.palette.size()));
  out.push_back(0);
  put16(out, 1);  // planes
  put16(out, uint16_t(image.bits));
  put32(out, uint32_t(dib.size()));
  // The image data begins right after the 6-byte directory and its one 16-byte entry.
  put32(out, 6 + 16);
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

// A failure is reported on stderr with the error's text and returned as false; nothing is thrown
// here, so the caller has to look at the result.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  platform::Result<void> written = tools::write_bytes(path, bytes);
  if (!written) std::fprintf(stderr, "larksav-art: %s\n", written.error().c_str());
  return written.ok();
}

}  // namespace art
