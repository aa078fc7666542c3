// Resources of loaded modules: FindResource, LoadResource, LockResource, FreeResource,
// SizeofResource and LoadString, and the names of loaded resources for trace lines.

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/api/kernel.h"
#include "platform/core/platform.h"
#include "platform/kernel/ansi.h"
#include "platform/kernel/kernel_state.h"
#include "platform/kernel/module_internal.h"
#include "platform/kernel/modules.h"

namespace platform::kernel {
namespace {

constexpr uint16_t kRtString = 6;

// Whether a directory key is what the caller asked for: a MAKEINTRESOURCE number, "#123", or a name
// matched without regard to case.
bool key_matches(const ResourceKey& key, LPCSTR wanted) {
  if (IS_INTRESOURCE(wanted)) return key.is_id() && key.id == LOWORD(reinterpret_cast<uintptr_t>(wanted));
  if (wanted[0] == '#' && wanted[1]) {
    unsigned long id = 0;
    for (const char* p = wanted + 1; *p; ++p) {
      if (*p < '0' || *p > '9' || id > 0xFFFF) return false;
      id = id * 10 + unsigned(*p - '0');
    }
    return key.is_id() && key.id == id;
  }
  return !key.is_id() && ansi_equal_nocase(key.name, wanted);
}

const ModuleResource* find_in(const LoadedModule& m, LPCSTR name, LPCSTR type, size_t* index) {
  for (size_t i = 0; i < m.file.resources.size(); ++i) {
    const ModuleResource& r = m.file.resources[i];
    if (key_matches(r.type, type) && key_matches(r.name, name)) {
      if (index) *index = i;
      return &r;
    }
  }
  return nullptr;
}

struct Found {
  LoadedModule* module = nullptr;
  const ModuleResource* resource = nullptr;
};

// The resource behind `handle`, when it belongs to `instance` (or instance is 0).
Found lookup(HINSTANCE instance, HRSRC handle) {
  ModuleState& state = current().kernel->modules;
  const ResourceRef* ref = state.resources.get(handle.value);
  if (!ref || (instance.value && instance.value != ref->module)) return {};
  LoadedModule* m = state.modules.get(ref->module);
  if (!m || ref->index >= m->file.resources.size()) return {};
  return {m, &m->file.resources[ref->index]};
}

std::string key_text(const ResourceKey& key) {
  return key.is_id() ? "#" + std::to_string(key.id) : key.name;
}

}  // namespace

namespace {

// The loaded resource whose data `at` points into, and where that data starts and how long it is.
const ResourceBlock* loaded_resource_at(const void* at, const uint8_t** start, size_t* size) {
  Platform* p = current_or_null();
  if (!p || !at) return nullptr;
  const auto* where = static_cast<const uint8_t*>(at);
  for (const ResourceBlock& b : p->kernel->modules.blocks) {
    const MemoryBlock* block = p->kernel->core.memory.globals.get(b.handle.value);
    // A block freed behind FreeResource's back, its handle since reused, is not the resource.
    if (!block || !block->storage.bytes || block->storage.size != std::max<size_t>(b.size, 1)) continue;
    const uint8_t* first = block->storage.bytes.get();
    if (where >= first && where < first + block->storage.size) {
      *start = first;
      *size = b.size;
      return &b;
    }
  }
  return nullptr;
}

}  // namespace

std::string resource_name_of(const void* locked_pointer) {
  const uint8_t* start = nullptr;
  size_t size = 0;
  const ResourceBlock* b = loaded_resource_at(locked_pointer, &start, &size);
  return b ? b->name : std::string();
}

size_t resource_bytes_from(const void* locked_pointer) {
  const uint8_t* start = nullptr;
  size_t size = 0;
  if (!loaded_resource_at(locked_pointer, &start, &size)) return 0;
  const size_t offset = static_cast<size_t>(static_cast<const uint8_t*>(locked_pointer) - start);
  return offset < size ? size - offset : 0;
}

}  // namespace platform::kernel

using namespace platform;
using namespace platform::kernel;

// Finds a resource by name or id (MAKEINTRESOURCE, "#id", or a name without regard to case) and by
// type id or type name ("WAVE"). Asking twice gives the same handle, as Windows does.
HRSRC WINAPI FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  LoadedModule* m = find_module(instance);
  if (!m || !name || !type) return HRSRC();
  size_t index = 0;
  if (!find_in(*m, name, type, &index)) return HRSRC();
  ModuleState& state = current().kernel->modules;
  uint16_t existing = 0;
  state.resources.for_each([&](uint16_t h, const ResourceRef& r) {
    if (r.module == instance.value && r.index == index) existing = h;
  });
  if (existing) return HRSRC(existing);
  return HRSRC(state.resources.add(std::make_unique<ResourceRef>(ResourceRef{instance.value, index})));
}

// Copies the resource's bytes into a new moveable global memory block (0 when memory is short), so
// that GlobalLock and GlobalUnlock work on it as on any block.
HGLOBAL WINAPI LoadResource(HINSTANCE instance, HRSRC resource) {
  Found f = lookup(instance, resource);
  if (!f.resource) return HGLOBAL();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::max<DWORD>(f.resource->size, 1));
  if (!block) return HGLOBAL();
  void* data = GlobalLock(block);
  if (!data) {
    GlobalFree(block);
    return HGLOBAL();
  }
  if (!read_module_bytes(*f.module, f.resource->offset, f.resource->size, data)) {
    GlobalUnlock(block);
    GlobalFree(block);
    return HGLOBAL();
  }
  GlobalUnlock(block);
  current().kernel->modules.blocks.push_back(
      ResourceBlock{block, f.module->file_name + ":" + key_text(f.resource->name), f.resource->size});
  return block;
}

// Locks a loaded resource: GlobalLock of its block.
void FAR* WINAPI LockResource(HGLOBAL resource) {
  return GlobalLock(resource);
}

// Frees a loaded resource's block, also one still locked: the resource's life ends here, and code
// that locks and frees without unlocking (common in Windows programs) must not leak it. As in
// Windows 3.1, 0 means freed; a handle that is no loaded resource is refused (nonzero).
BOOL WINAPI FreeResource(HGLOBAL resource) {
  auto& blocks = current().kernel->modules.blocks;
  auto it = std::find_if(blocks.begin(), blocks.end(),
                         [&](const ResourceBlock& b) { return b.handle == resource; });
  if (it == blocks.end()) return TRUE;
  blocks.erase(it);
  for (int i = 0; i < 256 && GlobalUnlock(resource); ++i) {
  }
  return GlobalFree(resource) ? TRUE : FALSE;
}

// The size in bytes of a found resource; 0 for a stale handle.
DWORD WINAPI SizeofResource(HINSTANCE instance, HRSRC resource) {
  Found f = lookup(instance, resource);
  return f.resource ? f.resource->size : 0;
}

// Copies string `id` of the module's string table, cut to size - 1 characters and a zero; returns
// the number of characters copied, 0 (and an empty buffer) for a string that is not there.
int WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  LoadedModule* m = find_module(instance);
  if (!m) return 0;
  const ModuleResource* block =
      find_in(*m, MAKEINTRESOURCE((id >> 4) + 1), MAKEINTRESOURCE(kRtString), nullptr);
  if (!block) return 0;
  // Sixteen strings, each a length byte and its characters.
  std::vector<uint8_t> table(block->size);
  if (!read_module_bytes(*m, block->offset, block->size, table.data())) return 0;
  const uint8_t* p = table.data();
  size_t left = block->size;
  for (unsigned i = 0; i < (id & 15u); ++i) {
    if (left == 0 || size_t(p[0]) + 1 > left) return 0;
    left -= size_t(p[0]) + 1;
    p += size_t(p[0]) + 1;
  }
  if (left == 0 || size_t(p[0]) + 1 > left) return 0;
  size_t n = std::min(size_t(p[0]), size_t(size - 1));
  std::memcpy(buffer, p + 1, n);
  buffer[n] = 0;
  return int(n);
}
