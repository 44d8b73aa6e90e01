#pragma once
// The byte-scanning kernels of the character streams. Not part of the library's interface.
//
// Each has an SSE2 form (used where the compiler targets SSE2) and a portable form that is
// both the fallback and the tests' reference: the two give the same result for every input.

#include <cstdint>

#include "engine/base/base_types.h"

namespace zelmar::character_streams_internal {

/* The number of line feeds (byte 10) in Bytes[0, Count). */
Int64 CountLineFeeds(const Byte *Bytes, Int64 Count);
Int64 CountLineFeedsPlain(const Byte *Bytes, Int64 Count);

/* A set of characters prepared for FindRunEnd: a set (or its complement) of at most 8 members is
   searched 16 bytes at a time, a larger one byte by byte. */
struct TRunScanner {
  std::uint64_t SetBits[4] = {0, 0, 0, 0}; // the set this was prepared for
  static constexpr Integer Unused = -2, ByteByByte = -1;
  Integer MemberCount = Unused; // members held in Broadcast
  bool MembersAreComplement = false;
  alignas(16) Byte Broadcast[8][16];
};
void PrepareRunScanner(TRunScanner &S, const TSetOfChars &Chars);

/* The first byte in [P, End) that is in Chars (StopInSet) or not in Chars, or End. S must be
   prepared for Chars. */
const Byte *FindRunEnd(const TRunScanner &S, const Byte *P, const Byte *End, const TSetOfChars &Chars,
                       bool StopInSet);
const Byte *FindRunEndPlain(const Byte *P, const Byte *End, const TSetOfChars &Chars, bool StopInSet);

} // namespace zelmar::character_streams_internal
