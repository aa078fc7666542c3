/*
 * Reads and writes the module file format: a fixed header, an export table, a resource directory,
 * a string area and the resources' data, with numbers stored in little-endian order. The reader
 * checks each range against the input before decoding it, and returns an Error at the first fault
 * instead of a partly filled module. Resources come back as offsets and sizes into the input, so a
 * caller needs the same bytes to get at their data. The writer lays the parts out in the order
 * given, collecting strings first and filling in their offsets once all are known to be
 * acceptable.
 */
#include "platform/kernel/module_file.h"

#include <cstring>
#include <limits>

namespace platform::kernel {
namespace {

// Little-endian reads at checked positions of a byte span.
class BoundedReader {
 public:
  explicit BoundedReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

  // Subtracting instead of adding offset and size keeps the test from overflowing. With 100 bytes,
  // offset 90 and size 20 fail because 20 is more than the 10 left. An empty range right at the
  // end passes.
  bool has(uint64_t offset, uint64_t size) const {
    return offset <= m_bytes.size() && size <= m_bytes.size() - offset;
  }
  // Does no checking of its own: the caller must already have covered these bytes with has().
  uint16_t u16(size_t at) const { return uint16_t(m_bytes[at] | (m_bytes[at + 1] << 8)); }
  // The bytes are widened before the shift, since a byte of 0x80 or more shifted by 24 would not
  // fit a signed int.
  uint32_t u32(size_t at) const {
    return uint32_t(m_bytes[at]) | (uint32_t(m_bytes[at + 1]) << 8) | (uint32_t(m_bytes[at + 2]) << 16) |
           (uint32_t(m_bytes[at + 3]) << 24);
  }
  // A zero-terminated string that starts at `at` and ends inside [begin, end).
  bool string_in(uint32_t at, uint32_t begin, uint32_t end, std::string* out) const {
    if (at < begin || at >= end) return false;
    // The limit lets i reach at + kModuleFileMaxString, so a string of exactly the maximum length
    // still finds its terminator. The writer accepts the same length.
    for (uint32_t i = at; i < end && i - at <= kModuleFileMaxString; ++i) {
      if (m_bytes[i] == 0) {
        out->assign(reinterpret_cast<const char*>(m_bytes.data()) + at, i - at);
        return true;
      }
    }
    return false;
  }

 private:
  // A view, not a copy: the bytes must outlive the reader.
  std::span<const uint8_t> m_bytes;
};

Error fail(const char* why) {
  return Error{why};
}

void put16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
  v[at] = uint8_t(x);
  v[at + 1] = uint8_t(x >> 8);
}
// Stores the lowest byte first, so 0x01020304 becomes 04 03 02 01. The vector must already reach
// past at + 3; nothing is grown here.
void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

// Names are kept as upper-case ASCII without blanks or controls; anything else is a damaged file.
bool valid_name(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (c <= 0x20 || c >= 0x7F || (c >= 'a' && c <= 'z')) return false;
  return true;
}

// A resource's type or name as a string: a name, never "#..." (FindResource reads "#123" as the
// number 123, so a stored name beginning with '#' could never be found).
bool valid_resource_name(const std::string& s) {
  // valid_name goes first because it rejects an empty string, which makes reading s[0] valid.
  return valid_name(s) && s[0] != '#';
}

}  // namespace

std::string_view standard_resource_type_name(uint16_t type) {
  // The position is the type number: 2 gives "BITMAP" and 14 "GROUP_ICON". The blank entries hold
  // places, and removing one would shift every name after it.
  static constexpr std::string_view kNames[] = {
      "",     "CURSOR",      "BITMAP", "ICON", "MENU",         "DIALOG", "STRING",     "FONTDIR",
      "FONT", "ACCELERATOR", "RCDATA", "",     "GROUP_CURSOR", "",       "GROUP_ICON",
  };
  return type < std::size(kNames) ? kNames[type] : std::string_view();
}

Result<ModuleFile> read_module_file(std::span<const uint8_t> bytes) {
  ModuleFile file;
  ModuleFile* out = &file;
  BoundedReader r(bytes);
  // Every fixed header field below is read on the strength of this one check, so it has to come
  // first.
  if (!r.has(0, kModuleFileHeaderSize)) return fail("file too short for a module header");
  if (std::memcmp(bytes.data(), kModuleFileMagic, 4) != 0) return fail("not a module file");
  if (r.u16(4) != kModuleFileVersion) return fail("unsupported module file version");
  uint16_t kind = r.u16(6);
  if (kind != uint16_t(ModuleKind::Application) && kind != uint16_t(ModuleKind::Library))
    return fail("unknown module kind");
  // Equality refuses appended bytes as well as missing ones. It also means that the file's size
  // fits in 32 bits, which the offset arithmetic below relies on.
  if (r.u32(8) != bytes.size()) return fail("file size does not match the header (truncated?)");

  uint32_t name_at = r.u32(12), description_at = r.u32(16);
  uint32_t export_count = r.u32(20), exports_at = r.u32(24);
  uint32_t resource_count = r.u32(28), resources_at = r.u32(32);
  uint32_t strings_at = r.u32(36), strings_size = r.u32(40);
  if (!r.has(strings_at, strings_size) || strings_at < kModuleFileHeaderSize)
    return fail("string area outside the file");
  // Cannot wrap: the check above puts the sum within the file, whose size fits in 32 bits.
  uint32_t strings_end = strings_at + strings_size;
  auto string_at = [&](uint32_t at, std::string* s) { return r.string_in(at, strings_at, strings_end, s); };

  out->kind = ModuleKind(kind);
  out->heap_size = r.u16(44);
  out->stack_size = r.u16(46);
  if (!string_at(name_at, &out->name) || !valid_name(out->name)) return fail("bad module name");
  if (!string_at(description_at, &out->description)) return fail("bad module description");

  // Counts are checked against the bytes before anything is reserved for them.
  if (!r.has(exports_at, uint64_t(export_count) * kModuleFileExportSize))
    return fail("export table outside the file");
  out->exports.clear();
  out->exports.reserve(export_count);
  for (uint32_t i = 0; i < export_count; ++i) {
    size_t at = exports_at + size_t(i) * kModuleFileExportSize;
    ModuleExport e;
    e.ordinal = r.u16(at);
    if (e.ordinal == 0) return fail("export with ordinal 0");
    if (!string_at(r.u32(at + 4), &e.name) || !valid_name(e.name)) return fail("bad export name");
    out->exports.push_back(std::move(e));
  }

  // The count is widened before the multiplication. In 32 bits a huge count could wrap to a small
  // product and pass, and the loop would then read past the end.
  if (!r.has(resources_at, uint64_t(resource_count) * kModuleFileResourceSize))
    return fail("resource directory outside the file");
  out->resources.clear();
  out->resources.reserve(resource_count);
  for (uint32_t i = 0; i < resource_count; ++i) {
    size_t at = resources_at + size_t(i) * kModuleFileResourceSize;
    ModuleResource res;
    // A key has one form: a nonzero id, whose name field must then be 0, or id 0 with the file
    // offset of a valid name. The second parameter is the position of the field holding that
    // offset, not the offset itself.
    auto key = [&](size_t id_at, size_t name_at_field, ResourceKey* k) {
      k->id = r.u16(id_at);
      if (k->id != 0) return r.u32(name_at_field) == 0;
      return string_at(r.u32(name_at_field), &k->name) && valid_resource_name(k->name);
    };
    if (!key(at, at + 4, &res.type)) return fail("bad resource type");
    if (!key(at + 2, at + 8, &res.name)) return fail("bad resource name");
    res.flags = r.u16(at + 12);
    // Only the location is kept, and it is checked here so that a later user can take the range
    // from the same bytes as it stands.
    res.offset = r.u32(at + 16);
    res.size = r.u32(at + 20);
    if (!r.has(res.offset, res.size)) return fail("resource data outside the file");
    out->resources.push_back(std::move(res));
  }
  return file;
}

// Takes the name, description, kind, sizes and exports from `identity`; the resources come from
// the second argument, and any listed in `identity` are not read.
Result<std::vector<uint8_t>> write_module_file(const ModuleFile& identity,
                                               const std::vector<ModuleResourceData>& resources) {
  // Layout: header, export table, resource directory, strings, then each resource's data.
  std::vector<uint8_t> strings;
  // Returns the position within the string area, or -1 for a string that is too long or holds a
  // zero byte, which would end it early when read back. The -1 is not acted on here but in the
  // loop over the fixups.
  auto add_string = [&](const std::string& s) -> int64_t {
    if (s.size() > kModuleFileMaxString || s.find('\0') != std::string::npos) return -1;
    int64_t at = int64_t(strings.size());
    strings.insert(strings.end(), s.begin(), s.end());
    strings.push_back(0);
    return at;
  };
  // The counts fix the size of both tables, so the start of each part is known before anything is
  // written.
  const uint64_t exports_at = kModuleFileHeaderSize;
  const uint64_t resources_at = exports_at + identity.exports.size() * kModuleFileExportSize;
  const uint64_t strings_at = resources_at + resources.size() * kModuleFileResourceSize;

  struct Pending {
    size_t field;
    int64_t string;
  };
  std::vector<Pending> fixups;
  // Starting from zeros matters: the name field of a key that uses an id is not written later, and
  // the reader demands 0 there.
  std::vector<uint8_t> head(strings_at, 0);
  std::memcpy(head.data(), kModuleFileMagic, 4);
  put16(head, 4, kModuleFileVersion);
  put16(head, 6, uint16_t(identity.kind));
  fixups.push_back({12, add_string(identity.name)});
  fixups.push_back({16, add_string(identity.description)});
  put32(head, 20, uint32_t(identity.exports.size()));
  put32(head, 24, uint32_t(exports_at));
  put32(head, 28, uint32_t(resources.size()));
  put32(head, 32, uint32_t(resources_at));
  put16(head, 44, identity.heap_size);
  put16(head, 46, identity.stack_size);
  for (size_t i = 0; i < identity.exports.size(); ++i) {
    size_t at = exports_at + i * kModuleFileExportSize;
    put16(head, at, identity.exports[i].ordinal);
    fixups.push_back({at + 4, add_string(identity.exports[i].name)});
  }
  for (size_t i = 0; i < resources.size(); ++i) {
    size_t at = resources_at + i * kModuleFileResourceSize;
    const ModuleResourceData& res = resources[i];
    // Refuses names that the reader would reject, so that they fail when the file is written. Ids
    // need no such check.
    for (const ResourceKey* key : {&res.type, &res.name})
      if (!key->is_id() && !valid_resource_name(key->name))
        return Error{"resource name \"" + key->name +
                     "\" cannot be looked up (upper case, no blanks, not \"#...\")"};
    put16(head, at, res.type.id);
    put16(head, at + 2, res.name.id);
    if (!res.type.is_id()) fixups.push_back({at + 4, add_string(res.type.name)});
    if (!res.name.is_id()) fixups.push_back({at + 8, add_string(res.name.name)});
    put16(head, at + 12, res.flags);
  }
  // Turns positions in the string area into file offsets: with strings_at 100, a string at
  // position 7 is stored as 107.
  for (const Pending& p : fixups) {
    if (p.string < 0) return fail("a name or the description is too long for a module file");
    put32(head, p.field, uint32_t(strings_at + uint64_t(p.string)));
  }
  put32(head, 36, uint32_t(strings_at));
  put32(head, 40, uint32_t(strings.size()));

  // Adds up the whole size before any data is copied. Once it is known to fit in 32 bits, the
  // casts of offsets and sizes below lose nothing.
  uint64_t total = strings_at + strings.size();
  for (const ModuleResourceData& res : resources) total += res.data.size();
  if (total > std::numeric_limits<uint32_t>::max()) return fail("module file would exceed 4 GiB");

  std::vector<uint8_t> file;
  std::vector<uint8_t>* out = &file;
  out->reserve(total);
  out->insert(out->end(), head.begin(), head.end());
  out->insert(out->end(), strings.begin(), strings.end());
  for (size_t i = 0; i < resources.size(); ++i) {
    size_t at = resources_at + i * kModuleFileResourceSize;
    // The current size is where the next data will start, so it must be stored before the insert.
    // If header, tables and strings take 200 bytes, resources of 30 and 10 bytes get offsets 200
    // and 230.
    put32(*out, at + 16, uint32_t(out->size()));
    put32(*out, at + 20, uint32_t(resources[i].data.size()));
    out->insert(out->end(), resources[i].data.begin(), resources[i].data.end());
  }
  // Comes last because the reader compares this field with the full length, 240 in that example.
  put32(*out, 8, uint32_t(out->size()));
  return file;
}

}  // namespace platform::kernel
