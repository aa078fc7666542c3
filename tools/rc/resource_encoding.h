#pragma once
// The Windows 3.x 16-bit resource formats the compiler writes (little-endian, unaligned): dialog
// templates (RT_DIALOG), string blocks (RT_STRING), bitmaps (RT_BITMAP: the DIB without its file
// header) and icons (RT_ICON images and their RT_GROUP_ICON directory, from a .ico file).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/result.h"
#include "tools/rc/script.h"

namespace larksav::rc {

// RT_DIALOG: style, item count, x, y, cx, cy, menu, class, caption, [point size, face], then each item:
// x, y, cx, cy, id, style, class (atom byte or name), text (string or 0xFF + id), extra-byte count.
std::vector<uint8_t> encode_dialog(const Dialog& dialog);

// RT_STRING: block (id >> 4) + 1 holds strings 16*(block-1) .. 16*(block-1)+15, each a length byte and
// its characters without a terminator. Returns block id -> bytes.
std::map<uint16_t, std::vector<uint8_t>> encode_string_blocks(const std::vector<StringEntry>& strings);

// RT_BITMAP from the bytes of a .bmp file: the file header checked and dropped. Fails with a reason
// on a file that is not a bitmap.
platform::Result<std::vector<uint8_t>> bitmap_resource(const std::vector<uint8_t>& file);

struct IconResources {
  std::vector<std::vector<uint8_t>> images;  // RT_ICON data, one per image of the file
  std::vector<uint8_t> group;                // RT_GROUP_ICON, naming the images first_id, first_id+1, ...
};

// Splits a .ico file into its images (DIBs of doubled height: XOR then AND mask) and the group
// directory that names them by the ids first_id upward. Fails with a reason on a malformed file.
platform::Result<IconResources> icon_resources(const std::vector<uint8_t>& file, uint16_t first_id);

}  // namespace larksav::rc
