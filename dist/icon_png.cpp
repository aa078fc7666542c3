// larksav-icon-png: the saver module's own icon (icon group 100, the saver window's class icon) as
// PNG files for the desktop, drawn by the platform exactly as the module's windows show it.
//
//   larksav-icon-png OUTDIR
//
// writes OUTDIR/hicolor/NxN/apps/larksav.png at 32 (the icon's own size), 64 and 128 pixels, each
// pixel enlarged to a block so that the picture stays crisp. Where the icon's mask lets the screen
// show through, the PNG is transparent: the icon is drawn once on black and once on white, and a
// pixel that differs between the two belongs to the screen.

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/core/platform.h"
#include "platform/core/scale.h"
#include "platform/gdi/surface_dc.h"
#include "platform/kernel/modules.h"

extern const platform::ModuleImage larksav_module_image;

namespace {

constexpr int kIconGroup = 100;
constexpr int kFactors[] = {1, 2, 4};

int fail(const std::string& message) {
  std::fprintf(stderr, "larksav-icon-png: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: larksav-icon-png OUTDIR");
  const std::filesystem::path out_dir = argv[1];

  platform::Platform p(platform::Config{}, platform::backend::Backend{});
  platform::ScopedPlatform scope(p);
  HINSTANCE instance = platform::kernel::load_main_module(larksav_module_image);
  HICON icon = instance ? LoadIcon(instance, MAKEINTRESOURCE(kIconGroup)) : HICON();
  if (!icon) return fail("the module has no icon group 100");
  const int size = GetSystemMetrics(SM_CXICON);

  HDC screen = GetDC(HWND());
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  SelectObject(dc, bitmap);
  platform::Surface* pixels = platform::gdi::bitmap_surface(bitmap);
  if (!pixels) return fail("no bitmap to draw into");
  if (!PatBlt(dc, 0, 0, size, size, BLACKNESS) || !DrawIcon(dc, 0, 0, icon)) return fail("cannot draw");
  platform::Surface on_black = *pixels;
  if (!PatBlt(dc, 0, 0, size, size, WHITENESS) || !DrawIcon(dc, 0, 0, icon)) return fail("cannot draw");
  platform::Surface on_white = *pixels;

  // 0xAARRGGBB: PNG_FORMAT_BGRA in memory on a little-endian machine.
  platform::Surface argb(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      uint32_t b = on_black.at(x, y);
      argb.row(y)[x] = b == on_white.at(x, y) ? (0xFF000000u | b) : 0;
    }
  }
  for (int factor : kFactors) {
    const int side = size * factor;
    platform::Surface big(side, side);
    platform::enlarge_nearest(argb, argb.bounds(), factor, big);
    std::string name = std::to_string(side) + "x" + std::to_string(side);
    std::filesystem::path dir = out_dir / "hicolor" / name / "apps";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(side);
    image.height = static_cast<png_uint_32>(side);
    image.format = PNG_FORMAT_BGRA;
    std::string path = (dir / "larksav.png").string();
    if (!png_image_write_to_file(&image, path.c_str(), 0, big.pixels().data(), 0, nullptr)) {
      return fail(path + ": " + image.message);
    }
  }
  DeleteDC(dc);
  DeleteObject(bitmap);
  ReleaseDC(HWND(), screen);
  return 0;
}
