// The raster-operation row kernels: one loop per ROP3 code, generated from the code's truth table so
// the compiler folds the boolean function and vectorises the loop (this file is built at -O3; at
// -O2 GCC leaves per-pixel loops scalar). SRCCOPY is a plain row copy.

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

namespace {

constexpr uint32_t kPixelMask = 0x00FFFFFF;

constexpr bool uses_source(uint8_t c) {
  return (((c >> 2) ^ c) & 0x33) != 0;
}
constexpr bool uses_dest(uint8_t c) {
  return (((c >> 1) ^ c) & 0x55) != 0;
}

// Bit ((p << 2) | (s << 1) | d) of the code is the result for those input bits.
template <uint8_t C>
inline uint32_t rop3(uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  if constexpr (C & 0x01) r |= ~p & ~s & ~d;
  if constexpr (C & 0x02) r |= ~p & ~s & d;
  if constexpr (C & 0x04) r |= ~p & s & ~d;
  if constexpr (C & 0x08) r |= ~p & s & d;
  if constexpr (C & 0x10) r |= p & ~s & ~d;
  if constexpr (C & 0x20) r |= p & ~s & d;
  if constexpr (C & 0x40) r |= p & s & ~d;
  if constexpr (C & 0x80) r |= p & s & d;
  return r & kPixelMask;
}

template <uint8_t C>
void rop_kernel(uint32_t* __restrict d, const uint32_t* __restrict s, uint32_t p, int n) {
  if constexpr (C == 0xCC) {
    std::memcpy(d, s, static_cast<size_t>(n) * 4);
  } else if constexpr (!uses_source(C) && !uses_dest(C)) {
    fill_row(d, rop3<C>(p, 0, 0), n);
  } else {
    for (int i = 0; i < n; ++i) {
      uint32_t sv = 0, dv = 0;
      if constexpr (uses_source(C)) sv = s[i];
      if constexpr (uses_dest(C)) dv = d[i];
      d[i] = rop3<C>(p, sv, dv);
    }
  }
}

using Kernel = void (*)(uint32_t*, const uint32_t*, uint32_t, int);

template <size_t... I>
constexpr auto make_kernels(std::index_sequence<I...>) {
  return std::array<Kernel, sizeof...(I)>{&rop_kernel<static_cast<uint8_t>(I)>...};
}

constexpr auto kKernels = make_kernels(std::make_index_sequence<256>{});

}  // namespace

void fill_row(uint32_t* d, uint32_t v, int n) {
  // A trail strip's rows are a few pixels wide: a vector loop's set-up would cost more than they do.
  if (n < 16) {
    for (int i = 0; i < n; ++i) d[i] = v;
  } else if (v == 0) {
    std::memset(d, 0, static_cast<size_t>(n) * 4);
  } else {
    std::fill_n(d, n, v);
  }
}

void rop_rows(uint8_t code, uint32_t* d, ptrdiff_t d_stride, const uint32_t* s, ptrdiff_t s_stride,
              uint32_t p, int n, int rows) {
  if (n <= 0) return;
  const Kernel k = kKernels[code];
  for (int y = 0; y < rows; ++y, d += d_stride, s = s ? s + s_stride : s) k(d, s, p, n);
}

void rop_row(uint8_t code, uint32_t* d, const uint32_t* s, uint32_t p, int n) {
  if (n > 0) kKernels[code](d, s, p, n);
}

}  // namespace platform::gdi
