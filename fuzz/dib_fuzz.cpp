// libFuzzer target: arbitrary bytes as a picture file, read as the saver reads it (the header block,
// its palette, the full block) and turned into a device bitmap, then through LoadImageFile as a
// whole. Every block must be freed again; a leak stops the run like a crash.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "anim/frame_drawing.h"
#include "dib/dib_reader.h"
#include "dib/image_loading.h"
#include "dib/palette.h"
#include "fuzz/fuzz_scratch.h"
#include "platform/api.h"
#include "platform/core/platform.h"
#include "platform/kernel/memory.h"

namespace {

const char kPath[] = "C:\\WINDOWS\\FUZZ.BMP";

void ignore_text(LPCSTR) {}

// One platform serves every run: made once and current for the process.
platform::Platform& fuzz_platform() {
  static platform::Platform* p = [] {
    platform::Config config;
    config.drive_c = fuzz_support::scratch_directory("larksav-dib-fuzz");
    auto* made = new platform::Platform(config, platform::backend::Backend{});
    static platform::ScopedPlatform scope(*made);
    // Claims of gigabytes fail as they would on a full machine, quickly.
    platform::kernel::set_memory_budget(256u << 20);
    SetErrorTextSink(ignore_text);
    return made;
  }();
  return *p;
}

void deselect_palette(HDC dc) {
  SelectPalette(dc, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Platform& p = fuzz_platform();
  std::ofstream(std::filesystem::path(p.config.drive_c) / "WINDOWS" / "FUZZ.BMP",
                std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const size_t blocks = platform::kernel::live_global_blocks() + platform::kernel::live_local_blocks();
  HDC dc = CreateCompatibleDC(HDC());

  // The pieces one by one.
  HFILE file = _lopen(kPath, READ);
  HGLOBAL header = ReadDibHeader(file);
  _lclose(file);
  BITMAPINFOHEADER record{};
  CopyDibHeader(header, &record);
  HPALETTE palette = PaletteFromDibBlock(header);
  HGLOBAL full = ReadDibFile(kPath);
  // A picture of many millions of pixels (a short file is zero-filled, so a few bytes can claim one)
  // takes seconds to convert under the fuzzer's instrumentation and reaches no other code: such
  // pictures are read, not converted.
  const uint64_t pixels =
      uint64_t(std::abs(int64_t(record.biWidth))) * uint64_t(std::abs(int64_t(record.biHeight)));
  const bool convert = pixels <= (uint64_t(1) << 22);
  HBITMAP bitmap = convert ? MakeDeviceBitmap(dc, full, palette) : HBITMAP();
  if (bitmap) DeleteObject(bitmap);
  deselect_palette(dc);
  if (palette) DeleteObject(palette);
  if (header) GlobalFree(header);
  if (full) GlobalFree(full);

  // The whole load, as the saver window makes it.
  Resources.windowDc = dc;
  HBITMAP loaded{};
  HPALETTE loadedPalette{};
  if (convert && LoadImageFile(kPath, &loaded, &loadedPalette)) {
    if (loaded) DeleteObject(loaded);
    deselect_palette(dc);
    DeleteObject(loadedPalette);
  }
  Resources.windowDc = HDC();
  DeleteDC(dc);

  if (platform::kernel::live_global_blocks() + platform::kernel::live_local_blocks() != blocks)
    __builtin_trap();
  return 0;
}
