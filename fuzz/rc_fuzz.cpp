// Fuzz targets of the resource compiler and the module file reader.
//
// rc_script_fuzz: the input is a resource script, optionally followed by a line "%%" and a module
// definition. Whatever compiles must read back as a valid module file.
//
// module_file_fuzz (LARKSAV_FUZZ_MODULE_FILE): the input is a module file. The reader and the
// description must not crash; a file the reader accepts is made a platform's main module and every
// resource is found, loaded and every string of its string blocks loaded.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/module_file.h"

#ifdef LARKSAV_FUZZ_MODULE_FILE

#include "platform/api/kernel.h"
#include "platform/core/platform.h"
#include "platform/kernel/module_info.h"
#include "platform/kernel/modules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* raw, size_t size) {
  // The header's file size is set to the input's own most of the time, so that mutations get past
  // that first check and reach the directory and the strings.
  std::vector<uint8_t> copy(raw, raw + size);
  if (size >= 12 && !(size & 1))
    for (int i = 0; i < 4; ++i) copy[8 + i] = uint8_t(size >> (8 * i));
  const uint8_t* data = copy.data();
  std::span<const uint8_t> bytes(data, size);
  std::string error;
  platform::kernel::describe_module(bytes, &error);
  platform::Result<platform::kernel::ModuleFile> m = platform::kernel::read_module_file(bytes);
  if (!m) return 0;
  for (const auto& r : m->resources)
    if (uint64_t(r.offset) + r.size > size) std::abort();

  platform::Platform p(platform::Config{}, platform::backend::Backend{});
  platform::ScopedPlatform scope(p);
  HINSTANCE module = platform::kernel::load_main_module({data, size, nullptr, 0});
  if (!module) std::abort();  // the reader accepted it
  auto as_name = [](const platform::kernel::ResourceKey& k, std::string* keep) -> LPCSTR {
    if (k.is_id()) return MAKEINTRESOURCE(k.id);
    *keep = k.name;
    return keep->c_str();
  };
  for (const auto& r : m->resources) {
    std::string type, name;
    HRSRC found = FindResource(module, as_name(r.name, &name), as_name(r.type, &type));
    if (!found) std::abort();
    HGLOBAL block = LoadResource(module, found);
    if (block) {
      volatile const uint8_t* locked = static_cast<const uint8_t*>(LockResource(block));
      // What FindResource found: the first of resources with the same type and name, maybe not `r`.
      const DWORD found_size = SizeofResource(module, found);
      if (locked && found_size) (void)locked[found_size - 1];
      GlobalUnlock(block);
      FreeResource(block);
    }
    if (r.type.is_id() && r.type.id == 6 && r.name.is_id()) {
      char text[300];
      for (unsigned i = 0; i < 16; ++i)
        LoadString(module, UINT(((r.name.id - 1u) << 4) + i), text, sizeof text);
    }
  }
  return 0;
}

#else

#include "tools/rc/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string script = input, def = "NAME FUZZ\nDESCRIPTION 'fuzz'\nEXPORTS\n  PROC @1\n";
  size_t split = input.find("\n%%\n");
  if (split != std::string::npos) {
    script = input.substr(0, split);
    def = input.substr(split + 4);
  }
  larksav::rc::MemoryFiles files;
  files.add("f.rc", script);
  files.add("f.def", def);
  files.add("inc.h", std::string("#define ID 5\n"));
  files.add("a.wav", std::string("RIFF\4\0\0\0WAVE"));
  std::vector<uint8_t> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40};
  bmp.resize(14 + 40 + 8, 0);
  files.add("a.bmp", bmp);
  std::vector<uint8_t> ico = {0, 0, 1, 0, 1, 0, 32, 32, 16, 0, 1, 0, 4, 0, 40, 0, 0, 0, 22, 0, 0, 0, 40};
  ico.resize(22 + 40, 0);
  files.add("a.ico", ico);
  platform::Result<larksav::rc::CompiledModule> r = larksav::rc::compile_module("f.rc", "f.def", files);
  if (r && !platform::kernel::read_module_file(r->bytes)) std::abort();
  return 0;
}

#endif
