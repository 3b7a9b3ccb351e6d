// The plain 8-bit lookup copy (every source byte replaced by its table
// entry) has a third build for processors with AVX-512 VBMI, chosen once at
// load: two byte permutes over the table held in four registers look up 64
// pixels at a time, where the portable loop looks up about one pixel a cycle.
//
// A table needs only the entries that source pixels reach, so the VBMI rows
// load the table only up to the row's largest source value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/QuickDraw.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#include <immintrin.h>
#define BLIT_HAVE_VBMI 1
#endif

enum class Lookup8Build { Automatic, Portable, Vbmi };

// Tests force one build; Automatic takes VBMI where the processor has it.
inline Lookup8Build forcedLookup8Build = Lookup8Build::Automatic;

// Whether this processor has the instructions of the VBMI build.
inline bool Lookup8VbmiAvailable() {
#ifdef BLIT_HAVE_VBMI
  static const bool available =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
  return available;
#else
  return false;
#endif
}

inline bool Lookup8UsesVbmi() {
  switch (forcedLookup8Build) {
    case Lookup8Build::Portable: return false;
    case Lookup8Build::Vbmi: return Lookup8VbmiAvailable();
    default: return Lookup8VbmiAvailable();
  }
}

#ifdef BLIT_HAVE_VBMI
// Rows of `width` pixels, `rows` of them, source and destination rows
// `srcRowPixels` and `dstRowPixels` apart.
__attribute__((target("avx512f,avx512bw,avx512vbmi"), noinline)) inline void LookupRowsVbmi(
    const UInt8* src, ptrdiff_t srcRowPixels, UInt8* dst, ptrdiff_t dstRowPixels, ptrdiff_t width, ptrdiff_t rows,
    const UInt8* table) {
  __m512i t[4] = {_mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512(), _mm512_setzero_si512()};
  int loaded = 0;  // table entries held in t
  for (ptrdiff_t y = 0; y < rows; ++y) {
    const UInt8* s = src + y * srcRowPixels;
    UInt8* d = dst + y * dstRowPixels;
    // The row's largest value bounds the entries to load.
    __m512i most = _mm512_setzero_si512();
    ptrdiff_t i = 0;
    for (; i + 64 <= width; i += 64) most = _mm512_max_epu8(most, _mm512_loadu_si512(s + i));
    if (i < width) most = _mm512_max_epu8(most, _mm512_maskz_loadu_epi8(~0ULL >> (64 - (width - i)), s + i));
    alignas(64) UInt8 lanes[64];
    _mm512_store_si512(lanes, most);
    int top = 0;
    for (UInt8 v : lanes) top = v > top ? v : top;
    if (top + 1 > loaded) {
      for (int k = 0; k < 4; ++k) {
        const int from = k * 64, count = top + 1 - from;
        if (count <= 0) break;
        t[k] = _mm512_maskz_loadu_epi8(count >= 64 ? ~0ULL : ~0ULL >> (64 - count), table + from);
      }
      loaded = top + 1;
    }
    for (i = 0; i + 64 <= width; i += 64) {
      const __m512i index = _mm512_loadu_si512(s + i);
      const __m512i low = _mm512_permutex2var_epi8(t[0], index, t[1]);
      const __m512i high = _mm512_permutex2var_epi8(t[2], index, t[3]);
      _mm512_storeu_si512(d + i, _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high));
    }
    if (i < width) {
      const __mmask64 m = ~0ULL >> (64 - (width - i));
      const __m512i index = _mm512_maskz_loadu_epi8(m, s + i);
      const __m512i low = _mm512_permutex2var_epi8(t[0], index, t[1]);
      const __m512i high = _mm512_permutex2var_epi8(t[2], index, t[3]);
      _mm512_mask_storeu_epi8(d + i, m, _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high));
    }
  }
}

// Rows of the 8-bit lookup member (slots 8 and 9) in any key mode, from
// unit-step rows: the source as it lies, or mirrored, turned or scaled rows
// already gathered in destination order. Key 0-3 and Invert are the mode's
// test; Masked reads one mask byte per pixel. A pixel passes as in the
// portable rule (mask, then the source and destination keys, then in key 3
// the entry itself), and only the entries of pixels that pass the tests
// before the lookup are loaded, so the table need hold no more than the
// portable rule reads.
#define BLIT_VBMI_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// 0, 1, ... 63: the lane numbers of a 64-byte vector.
alignas(64) inline constexpr UInt8 kLaneNumbers[64] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                       16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                                       32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
                                                       48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};

// The live lanes of the 64 pixels from i in a row of `width`.
BLIT_VBMI_TARGET __attribute__((always_inline)) inline __mmask64 LiveLanes(ptrdiff_t i, ptrdiff_t width) {
  return width - i >= 64 ? ~0ULL : ~0ULL >> (64 - (width - i));
}

// The lanes of 64 pixels from i that pass the tests before the lookup.
template <int Key, bool Masked, bool Invert>
BLIT_VBMI_TARGET __attribute__((always_inline)) inline __mmask64 LookupPasses(const UInt8* d, const UInt8* m,
                                                                              ptrdiff_t i, __mmask64 live,
                                                                              __m512i index) {
  __mmask64 ok = live;
  if constexpr (Masked) {
    const __m512i mv = _mm512_maskz_loadu_epi8(live, m + i);
    ok &= Invert ? _mm512_test_epi8_mask(mv, mv) : _mm512_testn_epi8_mask(mv, mv);
  }
  if constexpr (Key == 1 || Key == 2) ok &= _mm512_test_epi8_mask(index, index);
  if constexpr (Key == 2) {
    const __m512i dv = _mm512_maskz_loadu_epi8(live, d + i);
    ok &= _mm512_test_epi8_mask(dv, dv);
  }
  return ok;
}

// The 64 source pixels from i of a row: s[i], s[i + 1], ... or, Reversed, a
// row read backwards from s: s[-i], s[-i - 1], ...; lanes past the row's end
// are 0 and read nothing.
template <bool Reversed>
BLIT_VBMI_TARGET __attribute__((always_inline)) inline __m512i LoadSourceLanes(const UInt8* s, ptrdiff_t i,
                                                                               ptrdiff_t width, __mmask64 live) {
  if constexpr (!Reversed) {
    return _mm512_maskz_loadu_epi8(live, s + i);
  } else {
    // The 64 bytes that end at s[-i], of which the top n lanes lie in the row.
    const ptrdiff_t n = width - i;
    const __mmask64 top = n >= 64 ? ~0ULL : ~0ULL << (64 - n);
    const void* from = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(s) - uintptr_t(i + 63));
    const __m512i bytes = _mm512_maskz_loadu_epi8(top, from);
    const __m512i reverse = _mm512_sub_epi8(_mm512_set1_epi8(63), _mm512_loadu_si512(kLaneNumbers));
    return _mm512_maskz_permutexvar_epi8(~0ULL, reverse, bytes);
  }
}

// `rows` rows of `width` pixels, the source, destination and mask rows
// `srcStride`, `dstStride` and `maskStride` pixels apart. The table is loaded
// once for them all, so a tile of short turned rows or a group of rows costs
// one load, not one a row.
template <int Key, bool Masked, bool Invert, bool Reversed = false>
BLIT_VBMI_TARGET __attribute__((noinline)) void LookupRowGroupVbmi(const UInt8* s, ptrdiff_t srcStride, UInt8* d,
                                                                   ptrdiff_t dstStride, const UInt8* m,
                                                                   ptrdiff_t maskStride, ptrdiff_t width, int rows,
                                                                   const UInt8* table) {
  const __m512i zero = _mm512_setzero_si512();
  // The largest value among the passing pixels bounds the entries to load.
  __m512i most = zero;
  for (int y = 0; y < rows; ++y) {
    const UInt8 *sy = s + y * srcStride, *my = Masked ? m + y * maskStride : m;
    UInt8* dy = d + y * dstStride;
    for (ptrdiff_t i = 0; i < width; i += 64) {
      const __mmask64 live = LiveLanes(i, width);
      const __m512i index = LoadSourceLanes<Reversed>(sy, i, width, live);
      most = _mm512_max_epu8(most,
                             _mm512_maskz_mov_epi8(LookupPasses<Key, Masked, Invert>(dy, my, i, live, index), index));
    }
  }
  most = _mm512_max_epu8(most, _mm512_maskz_shuffle_i64x2(0xFF, most, most, 0x4E));
  most = _mm512_max_epu8(most, _mm512_maskz_shuffle_i64x2(0xFF, most, most, 0xB1));
  most = _mm512_max_epu8(most, _mm512_bsrli_epi128(most, 8));
  most = _mm512_max_epu8(most, _mm512_bsrli_epi128(most, 4));
  most = _mm512_max_epu8(most, _mm512_bsrli_epi128(most, 2));
  most = _mm512_max_epu8(most, _mm512_bsrli_epi128(most, 1));
  const int count = (_mm512_cvtsi512_si32(most) & 0xFF) + 1;
  __m512i t[4];
  for (int k = 0; k < 4; ++k) {
    const int n = count - k * 64;
    t[k] = n <= 0 ? zero : _mm512_maskz_loadu_epi8(n >= 64 ? ~0ULL : ~0ULL >> (64 - n), table + k * 64);
  }
  for (int y = 0; y < rows; ++y) {
    const UInt8 *sy = s + y * srcStride, *my = Masked ? m + y * maskStride : m;
    UInt8* dy = d + y * dstStride;
    for (ptrdiff_t i = 0; i < width; i += 64) {
      const __mmask64 live = LiveLanes(i, width);
      const __m512i index = LoadSourceLanes<Reversed>(sy, i, width, live);
      __mmask64 ok = LookupPasses<Key, Masked, Invert>(dy, my, i, live, index);
      const __m512i low = _mm512_permutex2var_epi8(t[0], index, t[1]);
      const __m512i high = _mm512_permutex2var_epi8(t[2], index, t[3]);
      const __m512i entry = _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
      if constexpr (Key == 3) ok &= _mm512_test_epi8_mask(entry, entry);
      _mm512_mask_storeu_epi8(dy + i, ok, entry);
    }
  }
}
#endif
