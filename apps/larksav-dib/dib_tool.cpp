/*
 * Checks whether the saver would take a picture, or converts a picture to a DIB that it takes, by
 * calling the saver's own loading code. The function run parses the arguments, makes a platform
 * current for the duration of the call and fills Resources.windowDc, and only then may files be
 * opened or images loaded. A check goes through LoadImageFile and, on refusal, looks at the raw
 * bytes to explain it. A conversion decodes, scales, writes and then loads its own output back as
 * proof. Messages of the loading code reach the caller's error stream through a sink that is
 * removed before run returns.
 */
#include "apps/larksav-dib/dib_tool.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "anim/frame_drawing.h"
#include "apps/larksav-dib/picture.h"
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

const char kUsage[] =
    "usage: larksav-dib [--drive-c DIR] FILE [--header] [--png OUT]\n"
    "       larksav-dib [--drive-c DIR] FILE --dib OUT [--size WxH]\n"
    "       larksav-dib --help | --version\n";

const char kHelp[] =
    "Checks a picture the way the Wavelark Screen Saver loads it, or makes a DIB of it that the saver\n"
    "takes.\n"
    "  FILE            the picture: a host path or a DOS path (C:\\WINDOWS\\LARK.BMP)\n"
    "  --header        also print the header block and the palette as the saver builds them\n"
    "  --png OUT       write what the saver would draw to the PNG file OUT\n"
    "  --dib OUT       write FILE (PNG, JPEG, GIF, BMP of any kind) as a DIB the saver takes: 8 bits\n"
    "                  with a palette when it has at most 256 colours, else 24 bits; transparent\n"
    "                  parts become black\n"
    "  --size WxH      with --dib: scale the picture to W x H pixels (a trip-out picture: the screen's\n"
    "                  size)\n"
    "  --drive-c DIR   the directory that is drive C:\\ (default $XDG_DATA_HOME/larksav/c)\n"
    "Exit codes: 0 the saver takes the picture (or the DIB was written), 1 it would refuse it (or it\n"
    "cannot be decoded), 2 a bad command line or an output that cannot be written.\n";

// What the command line asked for. An empty string means the option was not given; a nonempty dib
// selects conversion, and parse keeps it apart from header and png.
struct Options {
  std::string drive_c;
  std::string file;
  bool header = false;
  std::string png;
  std::string dib;
  std::optional<platform::Size> size;
  bool help = false;
  bool version = false;
};

// Takes a lower-case x between two numbers: "640x480" gives 640 and 480. Each number must use up
// its whole part, so "640x480x2" and "640x48px" are refused, as are 0 and values above kMaxSide.
std::optional<platform::Size> parse_size(std::string_view s) {
  auto number = [](std::string_view t) -> std::optional<int> {
    int v = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || ptr != t.data() + t.size() || v < 1 || v > kMaxSide)
      return std::nullopt;
    return v;
  };
  const size_t x = s.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto w = number(s.substr(0, x));
  auto h = number(s.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return platform::Size{*w, *h};
}

// The options, or what to print before exiting with 2 (the usage, after the fault when there is one).
platform::Result<Options> parse(const std::vector<std::string>& args) {
  auto refuse = [](const std::string& fault) { return platform::Error{fault + kUsage}; };
  Options o;
  bool have_file = false;
  // Arguments are judged from left to right and help or version returns at once, so a fault before
  // them is reported and one after them is not seen.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--header") {
      o.header = true;
    } else if (a == "--png" || a == "--drive-c" || a == "--dib" || a == "--size") {
      if (i + 1 >= args.size()) return refuse("larksav-dib: " + a + " needs an argument\n");
      // The next argument is the value whatever it looks like, even when it begins with two
      // dashes.
      const std::string& v = args[++i];
      if (a == "--size") {
        o.size = parse_size(v);
        if (!o.size) return refuse("larksav-dib: --size wants WxH, 1 to 32767 each, not " + v + "\n");
      } else {
        (a == "--png" ? o.png : a == "--dib" ? o.dib : o.drive_c) = v;
      }
    } else if (a == "--help" || a == "-h") {
      o.help = true;
      return o;
    } else if (a == "--version") {
      o.version = true;
      return o;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      // Two dashes are needed to count as an option; a name such as "-x.bmp" goes on to be taken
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
  // Combinations are tested after the loop because the options may come in any order.
  if (o.size && o.dib.empty()) return refuse("larksav-dib: --size goes with --dib\n");
  if (!o.dib.empty() && (o.header || !o.png.empty()))
    return refuse("larksav-dib: --dib goes without --header and --png\n");
  return o;
}

// The sink function gets only the text, so the stream has to be reachable from here. It must be
// set before print_error_text is installed as the sink.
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

std::string hex_entry(int r, int g, int b) {
  char s[16];
  std::snprintf(s, sizeof s, "#%02x%02x%02x", r, g, b);
  return s;
}

// The header block as ReadDibHeader built it, and the palette PaletteFromDibBlock made from it.
void print_header(const std::string& path, std::ostream& out) {
  HFILE file = _lopen(path.c_str(), READ);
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
  // The colour table follows the header directly, four bytes an entry: with a 40-byte header,
  // entry 2 starts at byte 48 of the block.
  const BYTE* table = p + h.biSize;
  for (WORD i = 0; i < n; ++i) {
    const BYTE* e = table + 4 * i;
    out << "  " << i << ": " << int(e[0]) << " " << int(e[1]) << " " << int(e[2]) << " " << int(e[3]) << "\n";
  }
  // Unlocked before the block is handed on; neither p nor table may be used from here.
  GlobalUnlock(block);

  HPALETTE palette = PaletteFromDibBlock(block);
  GlobalFree(block);
  if (!palette) {
    out << "palette: none\n";
    return;
  }
  // More room than the 256 colours of an 8-bit picture need; count says how many entries were
  // really filled.
  std::vector<PALETTEENTRY> entries(256 * 64);
  UINT count = GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
  out << "palette: " << count << " entries (red, green, blue)\n";
  for (UINT i = 0; i < count; ++i) {
    const PALETTEENTRY& e = entries[i];
    out << "  " << i << ": " << hex_entry(e.peRed, e.peGreen, e.peBlue) << "\n";
  }
  DeleteObject(palette);
}

// For a file that LoadImageFile has just accepted: the result of the open is not tested here. The
// record starts as zeros, and the block is freed once its header has been copied.
BITMAPINFOHEADER header_record(const std::string& path) {
  BITMAPINFOHEADER record{};
  HFILE file = _lopen(path.c_str(), READ);
  HGLOBAL block = ReadDibHeader(file);
  _lclose(file);
  CopyDibHeader(block, &record);
  if (block) GlobalFree(block);
  return record;
}

// The whole file at `path` (DOS or host), through the platform's files as the saver opens them.
std::optional<std::string> read_whole(const std::string& path) {
  constexpr LONG kMaxBytes = LONG(1) << 30;
  HFILE file = _lopen(path.c_str(), READ);
  if (file == HFILE_ERROR) return std::nullopt;
  // Seeking to the end gives the size; the file must then be wound back to 0 before it is read.
  const LONG size = _llseek(file, 0, 2);
  std::optional<std::string> bytes;
  if (size >= 0 && size <= kMaxBytes && _llseek(file, 0, 0) == 0) {
    bytes.emplace(static_cast<size_t>(size), '\0');
    // A short read gives no result, so a caller never sees half a file. An empty file is a success
    // and gives an empty string.
    if (ReadFileChunked(file, bytes->data(), static_cast<DWORD>(size)) != static_cast<DWORD>(size) &&
        size > 0)
      bytes.reset();
  }
  _lclose(file);
  return bytes;
}

// Reads a little-endian number of up to four bytes: 0x42 0x4D gives 0x4D42. Bytes past the end
// count as 0, so a cut-off header can be read without a bounds test for each field.
uint32_t le(std::string_view b, size_t at, size_t width) {
  uint32_t v = 0;
  for (size_t i = 0; i < width && at + i < b.size(); ++i) v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
  return v;
}

// Indexed by the value of biCompression, so the order matters.
const char* kCompressionNames[] = {"BI_RGB", "BI_RLE8", "BI_RLE4", "BI_BITFIELDS", "BI_JPEG", "BI_PNG"};

// Why the saver refuses the file `b`, as a field and its value or the kind of file it is; empty
// when nothing in its first bytes says.
std::string refusal_reason(std::string_view b) {
  struct Signature {
    std::string_view magic;
    const char* kind;
  };
  static constexpr Signature kSignatures[] = {
      {"\x89PNG\r\n\x1a\n", "a PNG file"},
      {"\xFF\xD8\xFF", "a JPEG file"},
      {"GIF8", "a GIF file"},
  };
  for (const Signature& s : kSignatures)
    if (b.starts_with(s.magic)) return std::string("it is ") + s.kind;
  // The letters BM mark a file header of 14 bytes with the DIB header behind it. Otherwise the DIB
  // header is looked for at byte 0.
  const size_t at = le(b, 0, 2) == 0x4D42 ? 14 : 0;
  // Sixteen bytes reach to the end of biBitCount in the longer header. The compression field lies
  // beyond them and reads as 0 when the file stops there.
  if (b.size() < at + 16) return "";
  const uint32_t size = le(b, at, 4);
  // Only the low 16 bits of the size are compared, so 0x00010028 passes as 40.
  if ((size & 0xFFFF) != 12 && (size & 0xFFFF) != 40) {
    if (at == 0) return "";  // no file header and no header size of a DIB: some other file
    return "biSize is " + std::to_string(size) +
           " (it reads a 40-byte BITMAPINFOHEADER or a 12-byte BITMAPCOREHEADER)";
  }
  const bool core = (size & 0xFFFF) == 12;
  // The 12-byte header has 16-bit sides and the 40-byte one 32-bit sides, which moves each later
  // field. The casts restore the sign: a 16-bit 0xFFFF becomes -1 and is reported as such below.
  const int32_t width = core ? int16_t(le(b, at + 4, 2)) : int32_t(le(b, at + 4, 4));
  const int32_t height = core ? int16_t(le(b, at + 6, 2)) : int32_t(le(b, at + 8, 4));
  const uint32_t planes = le(b, at + (core ? 8 : 12), 2);
  const uint32_t bits = le(b, at + (core ? 10 : 14), 2);
  // The 12-byte header has no compression field; reading one would pick up colour table bytes.
  const uint32_t compression = core ? 0 : le(b, at + 16, 4);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
    return "biBitCount is " + std::to_string(bits) + " (it takes 1, 4, 8 or 24)";
  // Values 3 to 5 have a name in the table and larger ones are called unknown, so 3 is reported as
  // BI_BITFIELDS.
  if (compression > 2) {
    std::string name =
        compression < std::size(kCompressionNames) ? kCompressionNames[compression] : "unknown";
    return "biCompression is " + std::to_string(compression) + " (" + name +
           "; it takes BI_RGB, BI_RLE8, BI_RLE4)";
  }
  if ((compression == BI_RLE8 && bits != 8) || (compression == BI_RLE4 && bits != 4))
    return "biCompression is " + std::to_string(compression) + " with biBitCount " + std::to_string(bits);
  if (planes != 1) return "biPlanes is " + std::to_string(planes) + " (it takes 1)";
  if (width <= 0) return "biWidth is " + std::to_string(width);
  if (height == 0) return "biHeight is 0";
  // A negative height means rows stored from the top, which passes for uncompressed pictures.
  if (height < 0 && compression != BI_RGB)
    return "biHeight is " + std::to_string(height) + " (rows from the top, which RLE pictures never have)";
  return "";
}

// `text` as one word for a POSIX shell.
std::string shell_word(const std::string& text) {
  // A backslash is not among the plain characters, so a DOS path is always quoted. An empty text
  // is quoted too, since it would otherwise vanish from the command.
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_-+./,:=@%", c);
  });
  if (plain) return text;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
  // added and the quoting opened again: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Where the converted picture goes by default: beside FILE, as NAME.bmp (NAME-dib.bmp for a .bmp).
std::string converted_name(const std::string& file) {
  const size_t slash = file.find_last_of("/\\");
  const size_t dot = file.rfind('.');
  // A dot counts only after the last slash or backslash: "a.b/pic" has no extension and gives
  // "a.b/pic.bmp", while "pic.png" gives "pic.bmp".
  std::string stem =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? file.substr(0, dot) : file;
  std::string ext = file.substr(stem.size());
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Extensions are compared in lower case, so LARK.BMP becomes LARK-dib.bmp and the suggested
  // command does not overwrite its own source.
  return stem + (ext == ".bmp" || ext == ".dib" ? "-dib.bmp" : ".bmp");
}

// Says why the saver refused `file`, and how to make a picture of it that it takes.
void explain_refusal(const std::string& file, std::ostream& err) {
  std::optional<std::string> bytes = read_whole(file);
  if (!bytes) return;  // the saver's own message said it cannot be opened
  const std::string reason = refusal_reason(*bytes);
  if (!reason.empty()) err << "larksav-dib: the saver does not take " << file << ": " << reason << "\n";
  // Independent of the reason: a PNG file gets both the reason and the command, a picture that can
  // be decoded but shows no known fault gets the command alone, and a file with neither gets the
  // last message.
  if (can_decode(*bytes)) {
    err << "larksav-dib: make a DIB of it that the saver takes with:\n  larksav-dib " << shell_word(file)
        << " --dib " << shell_word(converted_name(file)) << "\n";
  } else if (reason.empty()) {
    err << "larksav-dib: " << file << " is no picture larksav-dib can read\n";
  }
}

// The picture of a DIB the saver takes but stb_image does not read (RLE): what the saver draws.
std::optional<Picture> picture_the_saver_draws(const std::string& file) {
  HBITMAP bitmap{};
  HPALETTE palette{};
  std::optional<Picture> picture;
  // Silenced for this attempt, because convert reports the decoder's error when it fails. The
  // normal sink must be back before the function returns, so no early return may be added in
  // between.
  SetErrorTextSink([](LPCSTR) {});
  if (LoadImageFile(file.c_str(), &bitmap, &palette) && bitmap) {
    if (const platform::Surface* s = platform::gdi::bitmap_surface(bitmap)) {
      Picture p;
      p.width = s->width;
      p.height = s->height;
      p.rgb.reserve(size_t(p.width) * size_t(p.height) * 3);
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          // A surface pixel is 0xRRGGBB: 0x102030 is stored as the bytes 16, 32, 48.
          const uint32_t c = s->at(x, y);
          p.rgb.insert(p.rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
      picture = std::move(p);
    }
  }
  SetErrorTextSink(print_error_text);
  // Freed after the copy, since the surface read above belongs to this bitmap.
  if (bitmap) DeleteObject(bitmap);
  if (palette) DeleteObject(palette);
  return picture;
}

// Writes `bytes` to `path` whole or not at all: a temporary beside it, renamed over it.
platform::Result<void> write_file(const std::string& path, const std::string& bytes) {
  // In the same directory as the target, so the rename stays within one file system and replaces
  // an old file in a single step.
  std::string temp = path + ".XXXXXX";
  // mkstemp writes the chosen name over the X letters in place, so temp holds the real name for
  // the rename and the unlink.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return platform::Error{std::strerror(errno)};
  // mkstemp creates the file readable by its owner alone; this gives the output ordinary
  // permissions.
  bool ok = ::fchmod(fd, 0644) == 0;
  for (size_t done = 0; ok && done < bytes.size();) {
    // write may take fewer bytes than offered, so the loop continues from what is done. An
    // interrupted call is repeated, and a result of 0 ends the loop as a failure rather than
    // spinning.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += size_t(n);
  }
  // Kept now because close may overwrite errno.
  const int saved = errno;
  // close stands first so that it runs after a failed write as well; in the other order the
  // descriptor would stay open.
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return {};
  // When ok still holds, the rename was the step that failed and errno is its own. It is read
  // before unlink can change it.
  const int cause = ok ? errno : saved;
  ::unlink(temp.c_str());
  return platform::Error{std::strerror(cause)};
}

// The summary line of a picture the saver loaded.
void print_summary(const std::string& file, std::ostream& out) {
  BITMAPINFOHEADER h = header_record(file);
  out << file << ": " << h.biWidth << " x " << h.biHeight << ", " << h.biBitCount << " bits per pixel, "
      << compression_name(h.biCompression) << ", " << DibColorCount(&h) << " colours\n";
}

// Loads `file` as the saver does; the bitmap and palette, or 0 for each.
struct Loaded {
  // True does not promise a bitmap: the file can be accepted while bitmap is 0, and callers test
  // for both. They also own the two handles and delete them.
  bool ok = false;
  HBITMAP bitmap{};
  HPALETTE palette{};
};
Loaded load_as_the_saver_does(const std::string& file) {
  Loaded l;
  l.ok = LoadImageFile(file.c_str(), &l.bitmap, &l.palette);
  return l;
}

// --dib: FILE decoded (or read as the saver reads it), scaled if asked, written as a DIB, and that
// DIB loaded back as the saver loads it.
int convert(const Options& o, std::ostream& out, std::ostream& err) {
  std::optional<std::string> bytes = read_whole(o.file);
  if (!bytes) {
    err << "larksav-dib: cannot read " << o.file << "\n";
    return 1;
  }
  platform::Result<Picture> decoded = decode_picture(*bytes);
  std::optional<Picture> picture;
  if (decoded) {
    // Decoding comes first; the saver's loader is the second chance, and if it fails too the
    // message is the decoder's.
    picture = std::move(*decoded);
  } else {
    picture = picture_the_saver_draws(o.file);
    if (!picture) {
      err << "larksav-dib: " << o.file << ": " << decoded.error() << "\n";
      return 1;
    }
  }
  if (o.size) *picture = scale_picture(*picture, o.size->width, o.size->height);
  // The old output survives a failed write, which is a fault of the destination and gives exit
  // code 2, not 1.
  platform::Result<void> written = write_file(o.dib, encode_dib(*picture));
  if (!written) {
    err << "larksav-dib: cannot write " << o.dib << ": " << written.error() << "\n";
    return 2;
  }
  // Proof that the saver takes the result. The handles are not needed, so both are deleted before
  // the outcome is looked at; on refusal the written file stays where it is.
  Loaded back = load_as_the_saver_does(o.dib);
  if (back.bitmap) DeleteObject(back.bitmap);
  if (back.palette) DeleteObject(back.palette);
  if (!back.ok || !back.bitmap) {
    err << "larksav-dib: the saver does not take the DIB written to " << o.dib << "\n";
    return 1;
  }
  print_summary(o.dib, out);
  return 0;
}

}  // namespace

int run(const std::vector<std::string>& args, const std::string& default_drive_c, std::ostream& out,
        std::ostream& err) {
  platform::Result<Options> parsed = parse(args);
  if (!parsed) {
    err << parsed.error();
    return 2;
  }
  const Options& o = *parsed;
  // Help and version are answered before any platform is set up, so they need no drive directory.
  if (o.help) {
    out << kUsage << kHelp;
    return 0;
  }
  if (o.version) {
    out << "larksav-dib " LARKSAV_VERSION "\n";
    return 0;
  }
  platform::Config config;
  config.drive_c = o.drive_c.empty() ? default_drive_c : o.drive_c;
  platform::Platform p(config, platform::backend::Backend{});
  // Makes p the current platform until run returns. Every file, GDI and memory call below depends
  // on it, so none may move above this line.
  platform::ScopedPlatform scope(p);

  g_err = &err;
  SetErrorTextSink(print_error_text);
  // The device bitmap is made for a display context of the screen, as the saver's window has.
  Resources = SaverResources{};
  Resources.windowDc = GetDC(HWND());
  int code = 0;
  if (!o.dib.empty()) {
    code = convert(o, out, err);
  } else {
    // Printed before the load, so the header can be shown even for a file whose loading then
    // fails.
    if (o.header) print_header(o.file, out);
    Loaded l = load_as_the_saver_does(o.file);
    if (!l.ok) {
      explain_refusal(o.file, err);
      code = 1;
    } else {
      print_summary(o.file, out);
      // The header was accepted but no bitmap came of it, which counts as a refusal even though
      // the summary has been printed.
      if (!l.bitmap) {
        err << o.file << ": the pixel data does not fit in memory; the saver would show no picture\n";
        code = 1;
      } else if (!o.png.empty()) {
        platform::Surface* s = platform::gdi::bitmap_surface(l.bitmap);
        platform::Result<void> written =
            s ? platform::gdi::write_png(*s, o.png) : platform::Error{"no picture"};
        if (!written) {
          err << "larksav-dib: cannot write " << o.png << ": " << written.error() << "\n";
          code = 2;
        }
      }
    }
    // Reached from each outcome of the check, including a refusal, where the handles may be 0.
    if (l.bitmap) DeleteObject(l.bitmap);
    if (l.palette) DeleteObject(l.palette);
  }
  if (Resources.windowDc) {
    SelectPalette(Resources.windowDc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    ReleaseDC(HWND(), Resources.windowDc);
  }
  Resources = SaverResources{};
  // g_err points at the caller's stream, which may not outlive this call, so the sink must not
  // stay installed.
  SetErrorTextSink(nullptr);
  return code;
}

}  // namespace larksav::dib_tool
