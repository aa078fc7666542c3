/*
 * Loads one picture with the saver's own functions on a platform made for the call, and reports
 * what came out. The command line is parsed first; then the platform is put in place, the error
 * text sink is pointed at the caller's stream, and the optional header listing is printed.
 * LoadImageFile then decides success, and the header is read once more for the summary line before
 * a PNG is written on request. The functions share state through g_err and the global Resources,
 * which run sets up before loading and resets before it returns.
 */
#include "apps/larksav-dib/dib_tool.h"

#include <cstdio>
#include <cstring>

#include "anim/frame_drawing.h"
#include "dib/dib_reader.h"
#include "dib/image_loading.h"
#include "dib/palette.h"
#include "platform/api.h"
#include "platform/core/platform.h"
#include "platform/core/result.h"
#include "platform/gdi/png_writer.h"
#include "platform/gdi/surface_dc.h"

namespace larksav::dib_tool {
namespace {

const char kUsage[] = "usage: larksav-dib [--drive-c DIR] FILE [--header] [--png OUT]\n";

// An empty drive_c stands for the caller's default drive, and an empty png for no PNG output.
struct Options {
  std::string drive_c;
  std::string file;
  bool header = false;
  std::string png;
};

// The options, or what to print before exiting with 2 (the usage, after the fault when there is one).
platform::Result<Options> parse(const std::vector<std::string>& args) {
  // The usage is joined straight on, so a fault text must end with its own newline; an empty fault
  // gives the usage alone.
  auto refuse = [](const std::string& fault) { return platform::Error{fault + kUsage}; };
  Options o;
  bool have_file = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--header") {
      o.header = true;
    } else if (a == "--png" || a == "--drive-c") {
      // The word after the option is taken as its argument whatever it looks like, even when it
      // starts with two dashes.
      if (i + 1 >= args.size()) return refuse("larksav-dib: " + a + " needs an argument\n");
      (a == "--png" ? o.png : o.drive_c) = args[++i];
    } else if (a == "--help") {
      // Help takes the same way out as a fault, so run prints it to the error stream and returns
      // 2.
      return refuse("");
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      // Only words with two leading dashes are refused here, a bare "--" among them; "-x" is taken
      // as FILE.
      return refuse("larksav-dib: unknown option " + a + "\n");
    } else if (!have_file) {
      o.file = a;
      have_file = true;
    } else {
      return refuse("larksav-dib: more than one FILE\n");
    }
  }
  if (!have_file) return refuse("");
  return o;
}

// The sink function receives nothing but the text, so the stream reaches it through this pointer.
// It must be set before the sink is installed.
std::ostream* g_err = nullptr;
void print_error_text(LPCSTR text) {
  *g_err << text << "\n";
}

const char* compression_name(DWORD c) {
  switch (c) {
    case BI_RGB:
      return "BI_RGB";
    case BI_RLE8:
      return "BI_RLE8";
    case BI_RLE4:
      return "BI_RLE4";
    default:
      return "compressed";
  }
}

// Two digits for each colour, so 9, 6, 3 gives "#090603"; with the terminator that takes 8 of the
// 16 characters.
std::string hex_entry(int r, int g, int b) {
  char s[16];
  std::snprintf(s, sizeof s, "#%02x%02x%02x", r, g, b);
  return s;
}

// The header block as ReadDibHeader built it, and the palette PaletteFromDibBlock made from it.
void print_header(const std::string& path, std::ostream& out) {
  HFILE file = _lopen(path.c_str(), READ);
  // A failure here ends the listing without a word from this function. run goes on to
  // LoadImageFile, which settles the exit code.
  if (file == HFILE_ERROR) return;
  HGLOBAL block = ReadDibHeader(file);
  _lclose(file);
  if (!block) return;
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(block));
  BITMAPINFOHEADER h;
  std::memcpy(&h, p, sizeof h);
  out << "header block: " << GlobalSize(block) << " bytes\n"
      << "  biSize " << h.biSize << "\n  biWidth " << h.biWidth << "\n  biHeight " << h.biHeight
      << "\n  biPlanes " << h.biPlanes << "\n  biBitCount " << h.biBitCount << "\n  biCompression "
      << h.biCompression << " (" << compression_name(h.biCompression) << ")\n  biSizeImage " << h.biSizeImage
      << "\n  biXPelsPerMeter " << h.biXPelsPerMeter << "\n  biYPelsPerMeter " << h.biYPelsPerMeter
      << "\n  biClrUsed " << h.biClrUsed << "\n  biClrImportant " << h.biClrImportant << "\n";
  WORD n = DibColorCount(&h);
  out << "colour table: " << n << " entries (blue, green, red, reserved)\n";
  // The colour table follows the header, biSize bytes into the block. With a 40-byte header and 8
  // colours of 4 bytes the block is 72 bytes long.
  const BYTE* table = p + h.biSize;
  for (WORD i = 0; i < n; ++i) {
    const BYTE* e = table + 4 * i;
    out << "  " << i << ": " << int(e[0]) << " " << int(e[1]) << " " << int(e[2]) << " " << int(e[3]) << "\n";
  }
  // Neither p nor table is used from here on; PaletteFromDibBlock gets the handle, not the
  // pointer. The block is freed only after the palette has been made from it.
  GlobalUnlock(block);

  HPALETTE palette = PaletteFromDibBlock(block);
  GlobalFree(block);
  if (!palette) {
    out << "palette: none\n";
    return;
  }
  // Room for 16384 entries; the count that GetPaletteEntries returns, not this size, limits the
  // loop below.
  std::vector<PALETTEENTRY> entries(256 * 64);
  UINT count = GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
  out << "palette: " << count << " entries (red, green, blue)\n";
  for (UINT i = 0; i < count; ++i) {
    const PALETTEENTRY& e = entries[i];
    out << "  " << i << ": " << hex_entry(e.peRed, e.peGreen, e.peBlue) << "\n";
  }
  DeleteObject(palette);
}

// Reads the header a second time, because LoadImageFile hands back only the bitmap and the
// palette. run calls it only after LoadImageFile has accepted the same path. The record starts
// zeroed, and the block is freed here.
BITMAPINFOHEADER header_record(const std::string& path) {
  BITMAPINFOHEADER record{};
  HFILE file = _lopen(path.c_str(), READ);
  HGLOBAL block = ReadDibHeader(file);
  _lclose(file);
  CopyDibHeader(block, &record);
  if (block) GlobalFree(block);
  return record;
}

}  // namespace

int run(const std::vector<std::string>& args, const std::string& default_drive_c, std::ostream& out,
        std::ostream& err) {
  // A bad command line ends here, before any platform exists or global state is touched.
  platform::Result<Options> parsed = parse(args);
  if (!parsed) {
    err << parsed.error();
    return 2;
  }
  const Options& o = *parsed;
  platform::Config config;
  config.drive_c = o.drive_c.empty() ? default_drive_c : o.drive_c;
  platform::Platform p(config, platform::backend::Backend{});
  // The platform calls below need this scope. It is declared after p, so it ends before p is
  // destroyed.
  platform::ScopedPlatform scope(p);

  g_err = &err;
  SetErrorTextSink(print_error_text);
  if (o.header) print_header(o.file, out);

  // The device bitmap is made for a display context of the screen, as the saver's window has.
  Resources = SaverResources{};
  Resources.windowDc = GetDC(HWND());
  HBITMAP bitmap{};
  HPALETTE palette{};
  int code = 0;
  if (!LoadImageFile(o.file.c_str(), &bitmap, &palette)) {
    // No message is written here: the loader's own text has already gone through the sink to err.
    code = 1;
  } else {
    BITMAPINFOHEADER h = header_record(o.file);
    out << o.file << ": " << h.biWidth << " x " << h.biHeight << ", " << h.biBitCount << " bits per pixel, "
        << compression_name(h.biCompression) << ", " << DibColorCount(&h) << " colours\n";
    // Loading can succeed without a bitmap. The summary is still printed, since the header was
    // good, but the exit code is 1 and a --png request is passed over.
    if (!bitmap) {
      err << o.file << ": the pixel data does not fit in memory; the saver would show no picture\n";
      code = 1;
    } else if (!o.png.empty()) {
      platform::Surface* s = platform::gdi::bitmap_surface(bitmap);
      platform::Result<void> written =
          s ? platform::gdi::write_png(*s, o.png) : platform::Error{"no picture"};
      if (!written) {
        err << "larksav-dib: cannot write " << o.png << ": " << written.error() << "\n";
        code = 2;
      }
    }
  }
  if (Resources.windowDc) {
    // Puts the stock palette back into the display context before the picture's palette is deleted
    // below, since a palette must not be deleted while it is selected.
    SelectPalette(Resources.windowDc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    ReleaseDC(HWND(), Resources.windowDc);
  }
  if (bitmap) DeleteObject(bitmap);
  if (palette) DeleteObject(palette);
  // The handles belong to the platform that ends with this call, so none may stay behind in the
  // global.
  Resources = SaverResources{};
  // The sink writes to the caller's stream, which need not outlive this call.
  SetErrorTextSink(nullptr);
  return code;
}

}  // namespace larksav::dib_tool
