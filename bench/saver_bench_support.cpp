/*
 * Supplies saver benchmarks with a platform on a null display and with large synthetic bitmaps to
 * read from its drive C. That drive is a temporary directory named after the process, so the files
 * written here through host paths are the ones the platform finds under C:\. A picture is built
 * whole in memory, headers first and then pixel rows, and written out at most once. Benchmarks
 * need a live BenchPlatform while they run, and the directory must outlast their reads.
 */
#include "bench/saver_bench_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "frame/entry.h"
#include "platform/kernel/module_image.h"
#include "platform/kernel/modules.h"

// Declared outside the namespace on purpose: inside saver_bench it would name a different object.
extern const platform::ModuleImage larksav_module_image;

namespace saver_bench {
namespace {

// Low byte first whatever the host's byte order, as bitmap headers require; Put32 builds on it, so
// 0x01020304 comes out as 04 03 02 01.
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, static_cast<uint16_t>(v));
  Put16(s, static_cast<uint16_t>(v >> 16));
}

// The pixel offset counts both headers and the palette: 14 + 40 + 4 * 256 = 1078 for 256 colours,
// 54 for none. A positive height means bottom-up rows, so the first row appended is the lowest.
std::string Headers(int32_t w, int32_t h, uint16_t bits, uint32_t compression, uint32_t sizeImage,
                    uint32_t colours) {
  std::string s = "BM";
  Put32(s, 0);
  Put32(s, 0);
  Put32(s, 14 + 40 + 4 * colours);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(w));
  Put32(s, static_cast<uint32_t>(h));
  Put16(s, 1);
  Put16(s, bits);
  Put32(s, compression);
  Put32(s, sizeImage);
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, colours);
  Put32(s, 0);
  for (uint32_t i = 0; i < colours; ++i) {
    // Blue, green, red, then a reserved zero: entry 100 is 100, 155, 188 (700 & 0xFF).
    s += static_cast<char>(i);
    s += static_cast<char>(255 - i);
    s += static_cast<char>((i * 7) & 0xFF);
    s += '\0';
  }
  return s;
}

// Writes the file once and waits until it is on disk, so that the first benchmark to read it does
// not pay for the write-back of 64 MB of dirty pages.
std::string Write(const std::string& name, const std::string& bytes) {
  std::string path = BenchDirectory() + "/" + name;
  // The name alone decides, and the bytes are not compared, so a different picture needs a
  // different name.
  if (std::filesystem::exists(path)) return path;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return path;
  // A single write may take fewer bytes than asked, so each pass goes on from what is done.
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::fsync(fd);
  ::close(fd);
  return path;
}

}  // namespace

BenchPlatform::BenchPlatform(int w, int h) {
  platform::Config config;
  config.drive_c = BenchDirectory();
  platform::backend::Backend backend;
  backend.display = platform::backend::make_null_display({w, h});
  m_platform = std::make_unique<platform::Platform>(config, std::move(backend));
  m_scope = std::make_unique<platform::ScopedPlatform>(*m_platform);
  // Loaded last, when the platform and its scope are already in place.
  ModuleInstance = platform::kernel::load_main_module(larksav_module_image);
}

BenchPlatform::~BenchPlatform() {
  // The scope was built on the platform, so it has to go first.
  m_scope.reset();
  m_platform.reset();
}

std::map<std::string, double>& Measured() {
  static std::map<std::string, double> m;
  return m;
}

// Created on the first call only; once the directory is removed, later calls return the same path
// without making it again.
std::string BenchDirectory() {
  static const std::string dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("larksav-saver-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d / "WINDOWS");
    return d.string();
  }();
  return dir;
}

// Keeps only the file name, so it suits files directly in BenchDirectory, not in a subdirectory.
std::string DosName(const std::string& hostPath) {
  return "C:\\" + std::filesystem::path(hostPath).filename().string();
}

static std::string MakePal8File() {
  const int n = 8192;
  // Rows need no padding: 8192 bytes is already a multiple of 4.
  std::string bytes = Headers(n, n, 8, 0, 0, 256);
  bytes.reserve(bytes.size() + size_t(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) bytes += static_cast<char>((x ^ y) & 0xFF);
  return Write("PAL8.BMP", bytes);
}

static std::string MakeRgb24File() {
  const int n = 4096;
  std::string bytes = Headers(n, n, 24, 0, 0, 0);
  bytes.reserve(bytes.size() + size_t(n) * n * 3);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      bytes += static_cast<char>(x & 0xFF);
      bytes += static_cast<char>(y & 0xFF);
      bytes += static_cast<char>((x + y) & 0xFF);
    }
  return Write("RGB24.BMP", bytes);
}

static std::string MakeRle8File() {
  // Each row: runs of 64 pixels of one index, then an end of line; an end of bitmap at the end.
  const int n = 8192;
  std::string data;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; x += 64) {
      data += static_cast<char>(64);
      // The index changes with run and row: at x = 128, y = 3 it is 2 ^ 3 = 1.
      data += static_cast<char>(((x / 64) ^ y) & 0xFF);
    }
    data += '\0';
    data += '\0';
  }
  data[data.size() - 1] = 1;  // the last end of line becomes the end of the bitmap
  std::string bytes = Headers(n, n, 8, 1, static_cast<uint32_t>(data.size()), 256) + data;
  return Write("RLE8.BMP", bytes);
}

std::string BigDibFile(int side, int bits) {
  const std::string name = (bits == 8 ? "P8_" : "R24_") + std::to_string(side) + ".BMP";
  const std::string existing = BenchDirectory() + "/" + name;
  if (std::filesystem::exists(existing)) return existing;
  std::string bytes = Headers(side, side, static_cast<uint16_t>(bits), 0, 0, bits == 8 ? 256 : 0);
  // Rows are padded to 4 bytes: side 5 at 24 bits gives 15, rounded up to 16.
  const size_t row = (static_cast<size_t>(side) * static_cast<size_t>(bits) / 8 + 3) / 4 * 4;
  bytes.reserve(bytes.size() + row * static_cast<size_t>(side));
  for (int y = 0; y < side; ++y) {
    const size_t start = bytes.size();
    for (int x = 0; x < side; ++x) {
      if (bits == 8) {
        bytes += static_cast<char>((x ^ y) & 0xFF);
      } else {
        bytes += static_cast<char>(x & 0xFF);
        bytes += static_cast<char>(y & 0xFF);
        bytes += static_cast<char>((x + y) & 0xFF);
      }
    }
    bytes.resize(start + row, '\0');
  }
  return Write(name, bytes);
}

// Each picture is made once per run: the later benchmarks read the same file.
std::string Pal8File() {
  static const std::string path = MakePal8File();
  return path;
}

std::string Rgb24File() {
  static const std::string path = MakeRgb24File();
  return path;
}

std::string Rle8File() {
  static const std::string path = MakeRle8File();
  return path;
}

}  // namespace saver_bench
