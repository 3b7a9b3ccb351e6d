// Turned tiles in the wide build (KernelBuild.h): one 32-byte load holds 2N
// neighbouring source pixels (N = 16 / pixel size), and the AVX2
// interleaves work within each 16-byte half, so one round of N x N
// transposes (as gather::Transpose) turns two blocks at once, at half the
// shuffles per pixel of the 16-byte transposes: afterwards vector k holds
// destination row r + k in its low half and row r + N + k in its high half.
#pragma once

#if defined(HALVANE_BLIT_WIDE)

#include <immintrin.h>

#include <cstddef>

namespace blit_wide {

#define BLIT_WIDE_INLINE __attribute__((target("arch=x86-64-v3"), always_inline)) inline

template <size_t Size>
BLIT_WIDE_INLINE __m256i InterleaveLow(__m256i a, __m256i b) {
  if constexpr (Size == 1)
    return _mm256_unpacklo_epi8(a, b);
  else if constexpr (Size == 2)
    return _mm256_unpacklo_epi16(a, b);
  else
    return _mm256_unpacklo_epi32(a, b);
}

template <size_t Size>
BLIT_WIDE_INLINE __m256i InterleaveHigh(__m256i a, __m256i b) {
  if constexpr (Size == 1)
    return _mm256_unpackhi_epi8(a, b);
  else if constexpr (Size == 2)
    return _mm256_unpackhi_epi16(a, b);
  else
    return _mm256_unpackhi_epi32(a, b);
}

// The pixels of each 16-byte half in reverse order.
template <size_t Size>
BLIT_WIDE_INLINE __m256i ReverseHalves(__m256i a) {
  if constexpr (Size == 4)
    return _mm256_shuffle_epi32(a, 0x1B);
  else if constexpr (Size == 2)
    return _mm256_shuffle_epi8(a, _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14, 15, 12, 13,
                                                   10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1));
  else
    return _mm256_shuffle_epi8(a, _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12,
                                                   11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
}

// Columns i..i+N-1 of 2N rows: load k reads the 2N pixels from
// block + col(i + k). Reversed (rows one pixel before the last), each load
// holds its rows backwards, so each half is reversed and the halves trade
// rows: `low` and `high` receive the rows of the low and high halves.
template <class T, bool Reversed, class Col>
BLIT_WIDE_INLINE void GatherWideBlock(const T* block, const Col& col, ptrdiff_t i, T* low, T* high, ptrdiff_t stride) {
  constexpr int N = int(16 / sizeof(T));
  __m256i r[N];
#pragma GCC unroll 16
  for (int k = 0; k < N; ++k) {
    r[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + col(i + k)));
    if constexpr (Reversed) r[k] = ReverseHalves<sizeof(T)>(r[k]);
  }
#pragma GCC unroll 4
  for (int round = 1; round < N; round *= 2) {
    __m256i out[N];
#pragma GCC unroll 16
    for (int k = 0; k < N / 2; ++k) {
      out[2 * k] = InterleaveLow<sizeof(T)>(r[k], r[k + N / 2]);
      out[2 * k + 1] = InterleaveHigh<sizeof(T)>(r[k], r[k + N / 2]);
    }
#pragma GCC unroll 16
    for (int k = 0; k < N; ++k) r[k] = out[k];
  }
#pragma GCC unroll 16
  for (int k = 0; k < N; ++k) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(low + k * stride + i), _mm256_castsi256_si128(r[k]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(high + k * stride + i), _mm256_extracti128_si256(r[k], 1));
  }
}

// Rows r0..r0+2N-1 of a turned tile (GatherTile), whole blocks of N columns
// at a time and the columns left over one by one.
template <class T, bool Reversed, class Col>
BLIT_WIDE_INLINE void GatherWideBand(const T* src, ptrdiff_t base, const Col& col, ptrdiff_t width, int r0, T* out,
                                     ptrdiff_t stride) {
  constexpr int N = int(16 / sizeof(T));
  constexpr ptrdiff_t delta = Reversed ? -1 : 1;
  const T* block = src + base + r0 * delta - (Reversed ? 2 * N - 1 : 0);
  T* low = out + (r0 + (Reversed ? N : 0)) * stride;
  T* high = out + (r0 + (Reversed ? 0 : N)) * stride;
  ptrdiff_t i = 0;
  for (; i + N <= width; i += N) GatherWideBlock<T, Reversed>(block, col, i, low, high, stride);
  for (; i < width; ++i)
    for (int r = r0; r < r0 + 2 * N; ++r) out[r * stride + i] = src[base + r * delta + col(i)];
}

// The whole bands of 2N rows of a turned tile; returns the rows gathered.
template <class T, class Col>
BLIT_WIDE_INLINE int GatherWideBands(const T* src, ptrdiff_t base, ptrdiff_t delta, const Col& col, ptrdiff_t width,
                                     int rows, T* out, ptrdiff_t stride) {
  constexpr int N = int(16 / sizeof(T));
  int r0 = 0;
  for (; r0 + 2 * N <= rows; r0 += 2 * N) {
    if (delta < 0)
      GatherWideBand<T, true>(src, base, col, width, r0, out, stride);
    else
      GatherWideBand<T, false>(src, base, col, width, r0, out, stride);
  }
  return r0;
}

#undef BLIT_WIDE_INLINE

}  // namespace blit_wide

#endif
