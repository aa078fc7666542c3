// Icons: LoadIcon of a module's icon group or of a system icon, DrawIcon and DestroyIcon.

#include <cstring>

#include "platform/api.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/resource_dib.h"

namespace platform::gdi {
namespace {

constexpr uint16_t kFirstSystemIcon = 32512;
constexpr int kSystemIconCount = 5;

// A resource's bytes for as long as the object lives.
class LockedResource {
 public:
  LockedResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    HRSRC res = FindResource(instance, name, type);
    if (!res) return;
    m_size = SizeofResource(instance, res);
    m_mem = LoadResource(instance, res);
    if (m_mem) m_data = static_cast<const uint8_t*>(LockResource(m_mem));
  }
  ~LockedResource() {
    if (m_data) GlobalUnlock(m_mem);
    if (m_mem) FreeResource(m_mem);
  }
  LockedResource(const LockedResource&) = delete;
  LockedResource& operator=(const LockedResource&) = delete;
  const uint8_t* data() const { return m_data; }
  size_t size() const { return m_data ? m_size : 0; }

 private:
  HGLOBAL m_mem;
  const uint8_t* m_data = nullptr;
  size_t m_size = 0;
};

uint16_t read16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t read32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The id of the group's best image for a 32x32 display: 32x32 first, then the most colours we read.
// The group is a header (reserved, type 1, count) and 14-byte entries (width, height, colours,
// reserved, planes, bit count, bytes, id).
uint16_t pick_group_entry(const uint8_t* p, size_t size) {
  if (size < 6 || read16(p + 2) != 1) return 0;
  size_t count = read16(p + 4);
  uint16_t best = 0;
  int best_score = -1;
  for (size_t i = 0; i < count && 6 + (i + 1) * 14 <= size; ++i) {
    const uint8_t* e = p + 6 + i * 14;
    int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256, bits = read16(e + 6);
    if (bits > 24) bits = 0;  // 32-bit images are not read; any other entry is better
    int score = ((w == 32 && h == 32) ? 1000 : 0) - std::abs(w - 32) + bits;
    if (score > best_score) {
      best_score = score;
      best = read16(e + 12);
    }
  }
  return best;
}

// An icon image resource: a DIB whose height counts the XOR image and the AND mask after it.
bool icon_from_dib(const uint8_t* p, size_t size, Icon& icon) {
  uint16_t xor_bitmap = bitmap_from_packed_dib(p, size, 2);
  BitmapObject* bm = bitmap_object(xor_bitmap);
  if (!bm) return false;
  icon.image = std::move(bm->surface);
  state().objects.remove(xor_bitmap);
  const int32_t w = icon.image.width, h = icon.image.height;
  icon.mask.resize(w, h, 0);
  // The mask follows the XOR rows: find where they end.
  if (size < 40 || read32(p) != 40) return true;  // no mask readable: the image is opaque
  const uint16_t bits = read16(p + 14);
  uint32_t used = read32(p + 32);
  size_t colors = bits <= 8 ? (used ? used : (size_t(1) << bits)) : used;
  size_t xor_stride = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
  size_t offset = 40 + colors * 4 + xor_stride * static_cast<size_t>(h);
  size_t mask_stride = ((static_cast<size_t>(w) + 31) / 32) * 4;
  for (int32_t line = 0; line < h; ++line) {
    size_t at = offset + mask_stride * static_cast<size_t>(line);
    if (at + mask_stride > size) break;
    uint32_t* row = icon.mask.row(h - 1 - line);
    for (int32_t x = 0; x < w; ++x) row[x] = ((p[at + (x >> 3)] >> (7 - (x & 7))) & 1) ? 0xFFFFFF : 0;
  }
  return true;
}

}  // namespace
}  // namespace platform::gdi

using namespace platform::gdi;
using platform::Rect;

// Loads an icon: with no instance, a system icon (IDI_APPLICATION, IDI_HAND, IDI_QUESTION,
// IDI_EXCLAMATION, IDI_ASTERISK); otherwise the best image of the module's RT_GROUP_ICON resource of
// that name, matched without regard to case.
HICON WINAPI LoadIcon(HINSTANCE instance, LPCSTR name) {
  if (!name) return HICON();
  State& s = state();
  if (!instance) {
    if (!IS_INTRESOURCE(name)) return HICON();
    int index = static_cast<int>(reinterpret_cast<uintptr_t>(name)) - kFirstSystemIcon;
    if (index < 0 || index >= kSystemIconCount) return HICON();
    if (!s.system_icons[index])
      s.system_icons[index] = s.icons.add(std::make_unique<Icon>(make_system_icon(index)));
    return HICON(s.system_icons[index]);
  }
  uint16_t id;
  {
    LockedResource group(instance, name, RT_GROUP_ICON);
    id = pick_group_entry(group.data(), group.size());
  }
  if (!id) return HICON();
  LockedResource image(instance, MAKEINTRESOURCE(id), RT_ICON);
  auto icon = std::make_unique<Icon>();
  if (!image.data() || !icon_from_dib(image.data(), image.size(), *icon)) return HICON();
  return HICON(s.icons.add(std::move(icon)));
}

// Draws an icon with its top-left corner at (x, y): the AND mask first, then the image XORed.
BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon) {
  DcObject* d = dc_object(dc);
  Icon* ic = state().icons.get(icon.value);
  DrawTarget t;
  if (!d || !ic || !draw_target(*d, t)) return FALSE;
  const int32_t ox = x + t.origin.x, oy = y + t.origin.y;
  Rect r = Rect{ox, oy, ox + ic->image.width, oy + ic->image.height}.intersect(t.clip);
  for (int32_t yy = r.top; yy < r.bottom; ++yy) {
    uint32_t* row = t.surface->row(yy);
    const uint32_t* img = ic->image.row(yy - oy);
    const uint32_t* mask = ic->mask.row(yy - oy);
    for (int32_t xx = r.left; xx < r.right; ++xx) {
      uint32_t v = img[xx - ox];
      row[xx] = (row[xx] & mask[xx - ox]) ^ (t.mono ? mono_of(v) : v);
    }
  }
  t.surface->damage(r);
  return TRUE;
}

// Destroys an icon made by LoadIcon from a module; the shared system icons stay (TRUE).
BOOL WINAPI DestroyIcon(HICON icon) {
  State& s = state();
  Icon* ic = s.icons.get(icon.value);
  if (!ic) return FALSE;
  if (!ic->system) s.icons.remove(icon.value);
  return TRUE;
}
