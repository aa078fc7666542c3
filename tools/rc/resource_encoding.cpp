#include "tools/rc/resource_encoding.h"

#include "tools/common/little_endian.h"

namespace larksav::rc {
namespace {

using tools::put16;
using tools::put32;
using tools::put8;

void put_string(std::vector<uint8_t>& v, const std::string& s) {
  v.insert(v.end(), s.begin(), s.end());
  v.push_back(0);
}
// A name or (0xFF, id), as menu names and control texts are stored.
void put_key(std::vector<uint8_t>& v, const ResourceKey& k) {
  if (k.is_id()) {
    put8(v, 0xFF);
    put16(v, k.id);
  } else {
    put_string(v, k.name);
  }
}

uint16_t get16(const std::vector<uint8_t>& v, size_t at) {
  return uint16_t(v[at] | (v[at + 1] << 8));
}
uint32_t get32(const std::vector<uint8_t>& v, size_t at) {
  return uint32_t(v[at]) | (uint32_t(v[at + 1]) << 8) | (uint32_t(v[at + 2]) << 16) |
         (uint32_t(v[at + 3]) << 24);
}
bool has(const std::vector<uint8_t>& v, uint64_t at, uint64_t size) {
  return at <= v.size() && size <= v.size() - at;
}

platform::Error fail(const char* why) {
  return platform::Error{why};
}

// Where a dialog or an item sits, in dialog units, as the template stores it.
template <class Placed>
void put_placement(std::vector<uint8_t>& v, const Placed& p) {
  put16(v, uint16_t(p.x));
  put16(v, uint16_t(p.y));
  put16(v, uint16_t(p.cx));
  put16(v, uint16_t(p.cy));
}

}  // namespace

std::vector<uint8_t> encode_dialog(const Dialog& d) {
  std::vector<uint8_t> v;
  put32(v, d.style);
  put8(v, uint8_t(d.controls.size()));
  put_placement(v, d);
  put_key(v, d.menu);
  put_string(v, d.class_name);
  put_string(v, d.caption);
  if (d.style & 0x40) {  // DS_SETFONT
    put16(v, d.font_size);
    put_string(v, d.font_face);
  }
  for (const DialogControl& c : d.controls) {
    put_placement(v, c);
    put16(v, c.id);
    put32(v, c.style);
    if (c.class_atom)
      put8(v, c.class_atom);
    else
      put_string(v, c.class_name);
    put_key(v, c.text);
    put8(v, 0);  // no extra bytes
  }
  return v;
}

std::map<uint16_t, std::vector<uint8_t>> encode_string_blocks(const std::vector<StringEntry>& strings) {
  std::map<uint16_t, std::vector<const StringEntry*>> by_block;
  for (const StringEntry& s : strings) {
    auto& slots = by_block[uint16_t((s.id >> 4) + 1)];
    slots.resize(16, nullptr);
    slots[s.id & 15] = &s;
  }
  std::map<uint16_t, std::vector<uint8_t>> blocks;
  for (const auto& [block, slots] : by_block) {
    std::vector<uint8_t>& v = blocks[block];
    for (const StringEntry* s : slots) {
      if (!s) {
        put8(v, 0);
        continue;
      }
      put8(v, uint8_t(s->text.size()));  // the parser keeps strings to 255 characters
      v.insert(v.end(), s->text.begin(), s->text.end());
    }
  }
  return blocks;
}

platform::Result<std::vector<uint8_t>> bitmap_resource(const std::vector<uint8_t>& file) {
  // BITMAPFILEHEADER: "BM", file size, two reserved words, offset of the bits; then the DIB.
  if (file.size() < 14 || file[0] != 'B' || file[1] != 'M') return fail("not a bitmap file (no BM header)");
  if (file.size() < 14 + 12) return fail("bitmap file too short for an info header");
  uint32_t header = get32(file, 14);
  if (header != 12 && header != 40 && header != 64 && header != 108 && header != 124)
    return fail("bitmap file with an unknown info header size");
  if (!has(file, 14, header)) return fail("bitmap file too short for its info header");
  return std::vector<uint8_t>(file.begin() + 14, file.end());
}

platform::Result<IconResources> icon_resources(const std::vector<uint8_t>& file, uint16_t first_id) {
  // ICONDIR: reserved 0, type 1, count; then 16-byte entries: width, height, colour count, reserved,
  // planes, bit count, bytes in image, offset of image.
  if (file.size() < 6 || get16(file, 0) != 0 || get16(file, 2) != 1) return fail("not an icon file");
  uint16_t count = get16(file, 4);
  if (count == 0) return fail("icon file without images");
  if (!has(file, 6, uint64_t(count) * 16)) return fail("icon file too short for its directory");
  if (uint32_t(first_id) + count - 1 > 0xFFFF) return fail("too many icon images");
  IconResources icon;
  IconResources* out = &icon;
  put16(out->group, 0);
  put16(out->group, 1);
  put16(out->group, count);
  for (uint16_t i = 0; i < count; ++i) {
    size_t e = 6 + size_t(i) * 16;
    uint32_t size = get32(file, e + 8), offset = get32(file, e + 12);
    if (!has(file, offset, size)) return fail("icon image outside the file");
    if (size < 40 || get32(file, offset) != 40) return fail("icon image is not a DIB with an info header");
    out->images.emplace_back(file.begin() + offset, file.begin() + offset + size);
    // GRPICONDIRENTRY: the same first 12 bytes, then the image's resource id as a WORD.
    out->group.insert(out->group.end(), file.begin() + e, file.begin() + e + 12);
    put16(out->group, uint16_t(first_id + i));
  }
  return icon;
}

}  // namespace larksav::rc
