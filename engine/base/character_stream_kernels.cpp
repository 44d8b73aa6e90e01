/*
 * Counts line feeds and finds the end of a run of bytes, 16 bytes at a time with SSE2 and byte by
 * byte otherwise. PrepareRunScanner turns a set into at most 8 broadcast members, FindRunEnd picks
 * the ScanBlocks instance for that number, and the plain loops finish the tail shorter than a
 * block. FindRunEnd must receive the same set the scanner was prepared for, since the tail is
 * tested against the set itself.
 */
#include "engine/base/character_stream_kernels.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelmar::character_streams_internal {

Int64 CountLineFeedsPlain(const Byte *Bytes, Int64 Count)
{
  Int64 LineFeeds = 0;
  for (Int64 I = 0; I < Count; ++I)
    LineFeeds += Bytes[I] == 10;
  return LineFeeds;
}

Int64 CountLineFeeds(const Byte *Bytes, Int64 Count)
{
  Int64 LineFeeds = 0;
  Int64 I = 0;
#if defined(__SSE2__)
  const __m128i LineFeed = _mm_set1_epi8(10);
  // Each match subtracts 0xFF, which adds 1 to its lane, and 255 rounds are the most an 8-bit lane
  // can take without wrapping. For 5000 bytes the passes take 255 and 57 blocks, leaving 8 bytes
  // to the plain loop.
  while (Count - I >= 16) {
    // Per-lane counts (at most 255 blocks), then summed with psadbw.
    const Int64 Blocks = std::min<Int64>((Count - I) / 16, 255);
    __m128i Lanes = _mm_setzero_si128();
    for (Int64 B = 0; B < Blocks; ++B, I += 16)
      Lanes = _mm_sub_epi8(
          Lanes, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(Bytes + I)), LineFeed));
    const __m128i Sums = _mm_sad_epu8(Lanes, _mm_setzero_si128());
    LineFeeds += _mm_cvtsi128_si32(Sums) + _mm_cvtsi128_si32(_mm_srli_si128(Sums, 8));
  }
#endif
  return LineFeeds + CountLineFeedsPlain(Bytes + I, Count - I);
}

void PrepareRunScanner(TRunScanner &S, const TSetOfChars &Chars)
{
  static_assert(sizeof(TSetOfChars) == sizeof(S.SetBits));
  std::uint64_t Bits[4];
  std::memcpy(Bits, &Chars, sizeof(Bits));
  std::memcpy(S.SetBits, Bits, sizeof(Bits));
  Integer Count = 0;
  for (std::uint64_t W : Bits)
    Count += std::popcount(W);
  // A set of all bytes but one counts 255, so its complement of 1 member is stored; a set of 100
  // has a complement of 156, still too many, and is scanned byte by byte.
  S.MembersAreComplement = Count > 8;
  if (S.MembersAreComplement)
    Count = 256 - Count;
  if (Count > 8) {
    S.MemberCount = TRunScanner::ByteByByte;
    return;
  }
  S.MemberCount = 0;
  for (int I = 0; I < 4; ++I)
    for (std::uint64_t W = S.MembersAreComplement ? ~Bits[I] : Bits[I]; W != 0; W &= W - 1)
      std::memset(S.Broadcast[S.MemberCount++], I * 64 + std::countr_zero(W), 16);
}

const Byte *FindRunEndPlain(const Byte *P, const Byte *End, const TSetOfChars &Chars, bool StopInSet)
{
  while (P < End && Chars.Contains(static_cast<char>(*P)) != StopInSet)
    ++P;
  return P;
}

namespace {

#if defined(__SSE2__)
/* Scans whole 16-byte blocks of [P, End) for the first byte equal to one of the N members
   (Flip 0) or to none of them (Flip 0xFFFF). True with P at that byte, or false with P at the
   last partial block. */
template <int N> bool ScanBlocks(const Byte (*Broadcast)[16], const Byte *&P, const Byte *End, unsigned Flip)
{
  __m128i Members[N > 0 ? N : 1];
#pragma GCC unroll 8
  for (int I = 0; I < N; ++I)
    Members[I] = _mm_load_si128(reinterpret_cast<const __m128i *>(Broadcast[I]));
  while (End - P >= 16) {
    const __m128i V = _mm_loadu_si128(reinterpret_cast<const __m128i *>(P));
    __m128i Equal = _mm_setzero_si128();
#pragma GCC unroll 8
    for (int I = 0; I < N; ++I)
      Equal = _mm_or_si128(Equal, _mm_cmpeq_epi8(V, Members[I]));
    // Flip turns matches into mismatches: if only byte 2 differs from all members, 0xFFFB becomes
    // 0x0004 and P advances by 2.
    const unsigned Mask = static_cast<unsigned>(_mm_movemask_epi8(Equal)) ^ Flip;
    if (Mask != 0) {
      P += std::countr_zero(Mask);
      return true;
    }
    P += 16;
  }
  return false;
}
#endif

} // namespace

const Byte *FindRunEnd(const TRunScanner &S, const Byte *P, const Byte *End, const TSetOfChars &Chars,
                       bool StopInSet)
{
#if defined(__SSE2__)
  // Negative counts mark a scanner that is unused or whose set is too large for Broadcast.
  if (End - P >= 16 && S.MemberCount >= 0) {
    // Stop at a byte equal to a member when the members are the stopping bytes, else at a byte equal to none.
    const unsigned Flip = StopInSet != S.MembersAreComplement ? 0 : 0xFFFF;
    bool Found;
    switch (S.MemberCount) {
    case 0:
      Found = ScanBlocks<0>(S.Broadcast, P, End, Flip);
      break;
    case 1:
      Found = ScanBlocks<1>(S.Broadcast, P, End, Flip);
      break;
    case 2:
      Found = ScanBlocks<2>(S.Broadcast, P, End, Flip);
      break;
    case 3:
      Found = ScanBlocks<3>(S.Broadcast, P, End, Flip);
      break;
    case 4:
      Found = ScanBlocks<4>(S.Broadcast, P, End, Flip);
      break;
    case 5:
      Found = ScanBlocks<5>(S.Broadcast, P, End, Flip);
      break;
    case 6:
      Found = ScanBlocks<6>(S.Broadcast, P, End, Flip);
      break;
    case 7:
      Found = ScanBlocks<7>(S.Broadcast, P, End, Flip);
      break;
    default:
      Found = ScanBlocks<8>(S.Broadcast, P, End, Flip);
      break;
    }
    // Otherwise P has moved past the whole blocks, and the plain scan covers fewer than 16 bytes.
    if (Found)
      return P;
  }
#else
  (void)S;
#endif
  return FindRunEndPlain(P, End, Chars, StopInSet);
}

} // namespace zelmar::character_streams_internal
