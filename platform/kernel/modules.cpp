// Modules and libraries: the program's own module, LoadLibrary/FreeLibrary with Windows' search
// order and error codes, GetProcAddress, GetModuleFileName, and the simulated pen extension.

#include "platform/kernel/modules.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

#include "platform/api/kernel.h"
#include "platform/api/user.h"
#include "platform/core/platform.h"
#include "platform/kernel/ansi.h"
#include "platform/kernel/drives.h"
#include "platform/kernel/kernel_state.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/module_internal.h"

namespace platform::kernel {
namespace {

namespace fs = std::filesystem;

// LoadLibrary's failure codes, as Windows 3.1 gives them.
constexpr uint16_t kErrorFileNotFound = 2;
constexpr uint16_t kErrorOutOfMemory = 8;
constexpr uint16_t kErrorInvalidModule = 11;

// The pen extension's registration entry: records the call in the trace.
void CALLBACK pen_register_app(UINT flags, BOOL reg) {
  current().trace.event("pen-register").num("flags", flags).num("register", reg);
}

const ModuleExportProc kPenProcs[] = {
    {1, "REGISTERPENAPP", reinterpret_cast<FARPROC>(&pen_register_app)},
};

// `name` in `dir`, matched without regard to case as DOS names are; the exact spelling wins.
std::string find_in_directory(const std::string& dir, const std::string& name) {
  if (dir.empty()) return {};
  std::error_code ec;
  fs::path exact = fs::path(dir) / name;
  if (fs::is_regular_file(exact, ec)) return exact.string();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (ansi_equal_nocase(it->path().filename().string(), name) && fs::is_regular_file(it->path(), ec))
      return it->path().string();
  }
  return {};
}

// The host file LoadLibrary opens for `name`: a name with a directory part as it stands, a bare name
// in the program's directory and then in the Windows directory. Never the current directory.
std::string locate_library(const std::string& name) {
  if (name.find_first_of("\\/:") != std::string::npos) {
    auto host = host_path(name);
    std::error_code ec;
    return host && fs::is_regular_file(*host, ec) ? *host : std::string();
  }
  std::string found = find_in_directory(current().config.program_dir, name);
  if (found.empty()) found = find_in_directory(windows_directory(), name);
  return found;
}

std::string base_name(const std::string& path) {
  size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string upper_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

}  // namespace

LoadedModule* find_module(HINSTANCE instance) {
  Platform* p = current_or_null();
  return p ? p->kernel->modules.modules.get(instance.value) : nullptr;
}

HINSTANCE load_main_module(const ModuleImage& image) {
  ModuleState& state = current().kernel->modules;
  if (state.main || !image.bytes) return HINSTANCE();
  auto m = std::make_unique<LoadedModule>();
  Result<ModuleFile> file = read_module_file({image.bytes, image.size});
  if (!file) return HINSTANCE();
  m->file = std::move(*file);
  m->bytes = {image.bytes, image.size};
  m->procs = image.exports;
  m->proc_count = image.export_count;
  m->file_name = m->file.name;
  const std::string& dir = current().config.program_dir;
  m->path = dir.empty() ? m->file.name : (fs::path(dir) / "larksav").string();
  m->built_in = true;
  state.main = state.modules.add(std::move(m));
  return HINSTANCE(state.main);
}

HINSTANCE main_module() {
  Platform* p = current_or_null();
  return p ? HINSTANCE(p->kernel->modules.main) : HINSTANCE();
}

HINSTANCE pen_extension_module() {
  Platform& p = current();
  if (!p.config.pen) return HINSTANCE();
  ModuleState& state = p.kernel->modules;
  if (!state.pen) {
    auto m = std::make_unique<LoadedModule>();
    m->file.name = "PENWIN";
    m->file.description = "Pen extension (simulated)";
    m->file.kind = ModuleKind::Library;
    m->file.exports.push_back({1, "REGISTERPENAPP"});
    m->procs = kPenProcs;
    m->proc_count = std::size(kPenProcs);
    m->file_name = "PENWIN.DLL";
    m->path = "PENWIN.DLL";
    m->built_in = true;
    state.pen = state.modules.add(std::move(m));
  }
  return HINSTANCE(state.pen);
}

}  // namespace platform::kernel

using namespace platform;
using namespace platform::kernel;

// Loads a library module (a resource-only file of our module format; nothing in it runs), or adds
// one to the usage count of one already loaded. Windows 3.1: 2 when the file is nowhere on the
// search path, 11 when it is not a valid module, 8 when memory does not hold it.
HINSTANCE WINAPI LoadLibrary(LPCSTR name) {
  if (!name || !*name) return HINSTANCE(kErrorFileNotFound);
  std::string wanted = name;
  // As Windows does, a name without an extension means a .DLL.
  if (base_name(wanted).find('.') == std::string::npos) wanted += ".DLL";
  std::string path = locate_library(wanted);
  if (path.empty()) return HINSTANCE(kErrorFileNotFound);

  ModuleState& state = current().kernel->modules;
  uint16_t already = 0;
  state.modules.for_each([&](uint16_t h, const LoadedModule& m) {
    if (!m.built_in && m.path == path) already = h;
  });
  if (already) {
    ++state.modules.get(already)->usage;
    return HINSTANCE(already);
  }

  std::error_code ec;
  uintmax_t size = fs::file_size(path, ec);
  if (ec) return HINSTANCE(kErrorFileNotFound);
  if (size < kModuleFileHeaderSize) return HINSTANCE(kErrorInvalidModule);
  // The whole file is read once to check it; then the library keeps it open and reads each resource
  // from it when it is loaded, as Windows does.
  if (size > memory_budget() || memory_in_use() > memory_budget() - size) return HINSTANCE(kErrorOutOfMemory);

  auto m = std::make_unique<LoadedModule>();
  m->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (m->fd < 0) return HINSTANCE(kErrorFileNotFound);
  m->file_size = size;
  {
    std::vector<uint8_t> whole;
    try {
      whole.resize(size_t(size));
    } catch (const std::bad_alloc&) {
      return HINSTANCE(kErrorOutOfMemory);
    }
    if (!read_module_bytes(*m, 0, static_cast<uint32_t>(size), whole.data()))
      return HINSTANCE(kErrorInvalidModule);
    Result<ModuleFile> file = read_module_file(whole);
    if (!file) return HINSTANCE(kErrorInvalidModule);
    m->file = std::move(*file);
  }
  m->path = path;
  m->file_name = upper_ascii(base_name(path));
  uint16_t h = state.modules.add(std::move(m));
  return h ? HINSTANCE(h) : HINSTANCE(kErrorOutOfMemory);
}

// Takes one from the library's usage count and unloads it at zero, as Windows does. The program's
// own module and the pen extension stay; the resource handles of an unloaded library go stale.
void WINAPI FreeLibrary(HINSTANCE library) {
  ModuleState& state = current().kernel->modules;
  LoadedModule* m = state.modules.get(library.value);
  if (!m || m->built_in) return;
  if (--m->usage > 0) return;
  std::vector<uint16_t> stale;
  state.resources.for_each([&](uint16_t h, const ResourceRef& r) {
    if (r.module == library.value) stale.push_back(h);
  });
  for (uint16_t h : stale) state.resources.remove(h);
  state.modules.remove(library.value);
}

// The procedure of an export, by name (without regard to case) or by ordinal (MAKEINTRESOURCE).
// A library of ours holds no code, so only the program's module and the pen extension give any.
FARPROC WINAPI GetProcAddress(HINSTANCE module, LPCSTR name) {
  LoadedModule* m = find_module(module);
  if (!m || !name) return nullptr;
  const ModuleExport* found = nullptr;
  for (const ModuleExport& e : m->file.exports) {
    bool match = IS_INTRESOURCE(name) ? e.ordinal == LOWORD(reinterpret_cast<uintptr_t>(name))
                                      : ansi_equal_nocase(e.name, name);
    if (match) {
      found = &e;
      break;
    }
  }
  if (!found) return nullptr;
  for (size_t i = 0; i < m->proc_count; ++i)
    if (m->procs[i].ordinal == found->ordinal) return m->procs[i].proc;
  return nullptr;
}

// The path of the module's file, truncated to the buffer (size - 1 characters and a zero); returns
// the number of characters copied, 0 for an unknown module.
int WINAPI GetModuleFileName(HINSTANCE module, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  LoadedModule* m = find_module(module);
  if (!m) return 0;
  size_t n = std::min(m->path.size(), size_t(size - 1));
  std::memcpy(buffer, m->path.data(), n);
  buffer[n] = 0;
  return int(n);
}

namespace platform::kernel {

LoadedModule::~LoadedModule() {
  if (fd >= 0) ::close(fd);
}

bool read_module_bytes(const LoadedModule& m, uint32_t offset, uint32_t size, void* out) {
  if (uint64_t(offset) + size > (m.fd >= 0 ? m.file_size : m.bytes.size())) return false;
  if (m.fd < 0) {
    if (size) std::memcpy(out, m.bytes.data() + offset, size);
    return true;
  }
  auto* to = static_cast<uint8_t*>(out);
  for (uint32_t done = 0; done < size;) {
    ssize_t n = ::pread(m.fd, to + done, size - done, off_t(offset) + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<uint32_t>(n);
  }
  return true;
}

}  // namespace platform::kernel
