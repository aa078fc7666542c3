// PNG files through libpng (see png_writer.h).

#include "platform/gdi/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace platform::gdi {

namespace {

// Converts between surfaces and 8-bit RGB PNG files with libpng. Both directions open the file,
// create the libpng structs with a message string as error pointer, and run the coding calls under
// a setjmp. On an error the handler stores its text in that string and jumps back; the structs are
// then destroyed and the text becomes part of the returned error. Reading also limits the
// picture's size and brings other colour types to RGB before it packs the pixels.
constexpr uint32_t kMaxPngSide = 16384;
// The side limit alone would admit 16384 x 16384 = 2^28 pixels, four times this; 8192 x 8192 just
// fits.
constexpr uint64_t kMaxPngPixels = uint64_t(1) << 26;  // 64 Mpixels: a 8K screen twice over

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng reports errors through longjmp; this keeps its message for the caller.
void on_png_error(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text) *text = message ? message : "libpng error";
  // libpng requires that an error handler does not return, so control goes back to the setjmp set
  // on this struct.
  png_longjmp(png, 1);
}
void on_png_warning(png_structp, png_const_charp) {}

}  // namespace

Result<void> write_png(const Surface& surface, const std::string& path) {
  if (surface.width <= 0 || surface.height <= 0) return Error{"empty picture"};
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return Error{"cannot create " + path};
  std::string message;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, on_png_error, on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    // The destroy call accepts a null struct, so this branch serves whichever of the two
    // allocations failed.
    png_destroy_write_struct(&png, nullptr);
    return Error{"out of memory"};
  }
  std::vector<png_byte> row(static_cast<size_t>(surface.width) * 3);
  // Changed after setjmp and read after a possible longjmp, so without volatile its value would be
  // indeterminate. The row buffer is built before setjmp so that a jump skips no destructor.
  volatile bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width), static_cast<png_uint_32>(surface.height),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < surface.height; ++y) {
      const uint32_t* src = surface.row(y);
      for (int32_t x = 0; x < surface.width; ++x) {
        row[3 * x] = static_cast<png_byte>(src[x] >> 16);
        row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
        row[3 * x + 2] = static_cast<png_byte>(src[x]);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only here; a full disk would otherwise pass for success.
  if (ok && std::fflush(file.get()) != 0) {
    ok = false;
    message = "write failed";
  }
  // Closed before the removal below, since some systems refuse to delete an open file.
  file.reset();
  if (!ok) {
    std::remove(path.c_str());
    return Error{"cannot write " + path + ": " + message};
  }
  return platform::ok();
}

namespace {

// The decoding itself, where libpng's longjmp lands on an error: everything that owns memory belongs
// to the caller, so the jump skips no destructor and clobbers no local of this function's caller.
bool decode_png(png_structp png, png_infop info, FILE* file, Surface& result, std::vector<png_byte>& image,
                std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
  png_read_info(png, info);
  // These requests must come before png_read_update_info, which makes the info describe the
  // converted rows. Expanding can turn transparency data into an alpha channel, which the strip
  // then removes, leaving three bytes a pixel.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (uint64_t(w) * h > kMaxPngPixels) png_error(png, "picture too large");
  if (png_get_channels(png, info) != 3 || png_get_bit_depth(png, info) != 8)
    png_error(png, "unexpected format");
  result.resize(static_cast<int32_t>(w), static_cast<int32_t>(h));
  image.resize(static_cast<size_t>(w) * 3 * h);
  rows.resize(h);
  // Taken after the resize, which may move the buffer. For a width of 100, row 2 starts at byte
  // 600.
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = image.data() + static_cast<size_t>(y) * w * 3;
  png_read_image(png, rows.data());
  for (png_uint_32 y = 0; y < h; ++y)
    for (png_uint_32 x = 0; x < w; ++x) {
      const png_byte* p = rows[y] + 3 * x;
      result.row(static_cast<int32_t>(y))[x] = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
  return true;
}

}  // namespace

Result<Surface> read_png(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return Error{"cannot open " + path};
  std::string message;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, on_png_error, on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return Error{"out of memory"};
  }
  Surface result;
  std::vector<png_byte> image;
  std::vector<png_bytep> rows;
  const bool ok = decode_png(png, info, file.get(), result, image, rows);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return Error{"cannot read " + path + ": " + message};
  return result;
}

}  // namespace platform::gdi
