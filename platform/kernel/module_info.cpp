/*
 * Turns the bytes of a module file into sorted text, one fact to a line. The bytes go through
 * read_module_file first, and text is built only from a file it accepted. Exports and resources
 * are sorted as copies, so the output does not depend on the order in which the file lists them.
 */
#include "platform/kernel/module_info.h"

#include <algorithm>

#include "platform/core/trace.h"
#include "platform/kernel/module_file.h"

namespace platform::kernel {
namespace {

// Type 2 gives "BITMAP"; a number without a standard name gets a '#', as in "#300", and a named
// type shows its name.
std::string type_text(const ResourceKey& k) {
  if (!k.is_id()) return k.name;
  std::string_view standard = standard_resource_type_name(k.id);
  return standard.empty() ? "#" + std::to_string(k.id) : std::string(standard);
}

std::string name_text(const ResourceKey& k) {
  return k.is_id() ? std::to_string(k.id) : k.name;
}

// Numbers before names, numbers ascending, names alphabetical.
bool key_less(const ResourceKey& a, const ResourceKey& b) {
  // In a mixed pair the number comes first, so type 14 precedes "WAVE".
  if (a.is_id() != b.is_id()) return a.is_id();
  return a.is_id() ? a.id < b.id : a.name < b.name;
}

}  // namespace

// On success *error is left untouched. The text then starts with "module ", so an empty result can
// only mean failure.
std::string describe_module(std::span<const uint8_t> bytes, std::string* error) {
  Result<ModuleFile> file = read_module_file(bytes);
  if (!file) {
    if (error) *error = file.error();
    return {};
  }
  const ModuleFile& m = *file;
  std::string s;
  s += "module " + m.name + "\n";
  // Quoted with C escapes, as the trace quotes texts, so that any description stays on its line.
  s += "description " + Trace::quote(m.description) + "\n";
  s += std::string("kind ") + (m.kind == ModuleKind::Library ? "library" : "application") + "\n";
  // A library's text has no heap or stack line, whatever its file holds there.
  if (m.kind == ModuleKind::Application) {
    s += "heap " + std::to_string(m.heap_size) + "\n";
    s += "stack " + std::to_string(m.stack_size) + "\n";
  }
  std::vector<ModuleExport> exports = m.exports;
  std::sort(exports.begin(), exports.end(), [](auto& a, auto& b) { return a.ordinal < b.ordinal; });
  s += "exports " + std::to_string(exports.size()) + "\n";
  for (const ModuleExport& e : exports) s += "  @" + std::to_string(e.ordinal) + " " + e.name + "\n";
  std::vector<ModuleResource> resources = m.resources;
  // Type decides first and name only within one type. Being stable, the sort keeps entries with
  // equal type and name in file order.
  std::stable_sort(resources.begin(), resources.end(), [](auto& a, auto& b) {
    if (!(a.type == b.type)) return key_less(a.type, b.type);
    return key_less(a.name, b.name);
  });
  s += "resources " + std::to_string(resources.size()) + "\n";
  for (const ModuleResource& r : resources)
    s += "  " + type_text(r.type) + " " + name_text(r.name) + " " + std::to_string(r.size) + " bytes\n";
  return s;
}

}  // namespace platform::kernel
