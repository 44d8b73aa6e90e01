// dmBlend row kernels for an RGBA source: SSE2 blocks of 4 pixels, a scalar loop for the rest.

#include "engine/images/image_draw_kernels.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelmar::image_internal {

namespace {

/* X / 255 truncated, exact for 0 <= X <= 65535. */
inline unsigned Div255(unsigned X)
{
  return (X + 1 + (X >> 8)) >> 8;
}

template <std::size_t DestSize> void BlendRowScalar(Byte *D, const Byte *S, std::size_t Count)
{
  for (std::size_t I = 0; I < Count; I++, D += DestSize, S += 4) {
    const unsigned A = S[3], InvA = 255 - A;
    // Each term is at most 255 - A and A, so the sum needs no clamp.
    D[0] = Byte(Div255(D[0] * InvA) + Div255(S[0] * A));
    D[1] = Byte(Div255(D[1] * InvA) + Div255(S[1] * A));
    D[2] = Byte(Div255(D[2] * InvA) + Div255(S[2] * A));
  }
}

#if defined(__SSE2__)

/* BLEND of 4 RGBA pixels in 16-bit lanes; the alpha bytes of the result are meaningless.
   X / 255 truncated is (X * 0x8081) >> 23, exact for X <= 65025. */
inline __m128i Blend4(__m128i D, __m128i S)
{
  const __m128i Zero = _mm_setzero_si128();
  const __m128i C255 = _mm_set1_epi16(255);
  const __m128i Magic = _mm_set1_epi16(short(0x8081));
  auto Half = [&](__m128i D16, __m128i S16) {
    const __m128i A = _mm_shufflehi_epi16(_mm_shufflelo_epi16(S16, 0xFF), 0xFF);
    const __m128i DTerm = _mm_mullo_epi16(D16, _mm_sub_epi16(C255, A));
    const __m128i STerm = _mm_mullo_epi16(S16, A);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mulhi_epu16(DTerm, Magic), 7),
                         _mm_srli_epi16(_mm_mulhi_epu16(STerm, Magic), 7));
  };
  const __m128i Lo = Half(_mm_unpacklo_epi8(D, Zero), _mm_unpacklo_epi8(S, Zero));
  const __m128i Hi = Half(_mm_unpackhi_epi8(D, Zero), _mm_unpackhi_epi8(S, Zero));
  return _mm_packus_epi16(Lo, Hi);
}

/* 0: all 4 source alphas are 0; 1: all are 255; 2: otherwise. */
inline int AlphaClass(__m128i S, __m128i AlphaMask)
{
  const __m128i SA = _mm_and_si128(S, AlphaMask);
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(SA, _mm_setzero_si128())) == 0xFFFF)
    return 0;
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(SA, AlphaMask)) == 0xFFFF)
    return 1;
  return 2;
}

#endif

} // namespace

void BlendRowRGBAOntoRGBAScalar(Byte *Dest, const Byte *Source, std::size_t Count)
{
  BlendRowScalar<4>(Dest, Source, Count);
}

void BlendRowRGBAOntoRGBScalar(Byte *Dest, const Byte *Source, std::size_t Count)
{
  BlendRowScalar<3>(Dest, Source, Count);
}

void BlendRowRGBAOntoRGBA(Byte *Dest, const Byte *Source, std::size_t Count)
{
  std::size_t I = 0;
#if defined(__SSE2__)
  const __m128i AlphaMask = _mm_set1_epi32(int(0xFF000000u));
  for (; I + 4 <= Count; I += 4) {
    const __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Source + 4 * I));
    const int Class = AlphaClass(S, AlphaMask);
    if (Class == 0) // transparent: BLEND(d, s, 0) = d
      continue;
    __m128i *DP = reinterpret_cast<__m128i *>(Dest + 4 * I);
    const __m128i D = _mm_loadu_si128(DP);
    // Opaque: BLEND(d, s, 255) = s.
    const __m128i Colour = Class == 1 ? S : Blend4(D, S);
    _mm_storeu_si128(DP, _mm_or_si128(_mm_andnot_si128(AlphaMask, Colour), _mm_and_si128(AlphaMask, D)));
  }
#endif
  BlendRowScalar<4>(Dest + 4 * I, Source + 4 * I, Count - I);
}

void BlendRowRGBAOntoRGB(Byte *Dest, const Byte *Source, std::size_t Count)
{
  std::size_t I = 0;
#if defined(__SSE2__)
  const __m128i AlphaMask = _mm_set1_epi32(int(0xFF000000u));
  for (; I + 4 <= Count; I += 4) {
    const __m128i S = _mm_loadu_si128(reinterpret_cast<const __m128i *>(Source + 4 * I));
    const int Class = AlphaClass(S, AlphaMask);
    if (Class == 0)
      continue;
    Byte *DP = Dest + 3 * I;
    __m128i Colour = S;
    if (Class != 1) {
      // 12 bytes r0g0b0r1g1b1r2g2b2r3g3b3 spread to one pixel per 32-bit lane (4th byte junk).
      std::int32_t Last;
      std::memcpy(&Last, DP + 8, 4);
      const __m128i Packed =
          _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(DP)), _mm_cvtsi32_si128(Last));
      const __m128i D =
          _mm_unpacklo_epi64(_mm_unpacklo_epi32(Packed, _mm_srli_si128(Packed, 3)),
                             _mm_unpacklo_epi32(_mm_srli_si128(Packed, 6), _mm_srli_si128(Packed, 9)));
      Colour = Blend4(D, S);
    }
    // Back to 12 packed bytes.
    const __m128i Pixel0 = _mm_set_epi32(0, 0, 0, 0x00FFFFFF);
    const __m128i Packed =
        _mm_or_si128(_mm_or_si128(_mm_and_si128(Colour, Pixel0),
                                  _mm_srli_si128(_mm_and_si128(Colour, _mm_slli_si128(Pixel0, 4)), 1)),
                     _mm_or_si128(_mm_srli_si128(_mm_and_si128(Colour, _mm_slli_si128(Pixel0, 8)), 2),
                                  _mm_srli_si128(_mm_and_si128(Colour, _mm_slli_si128(Pixel0, 12)), 3)));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(DP), Packed);
    const std::int32_t Tail = _mm_cvtsi128_si32(_mm_srli_si128(Packed, 8));
    std::memcpy(DP + 8, &Tail, 4);
  }
#endif
  BlendRowScalar<3>(Dest + 3 * I, Source + 4 * I, Count - I);
}

} // namespace zelmar::image_internal
