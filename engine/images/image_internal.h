#pragma once
// Pixel arithmetic shared by the image sources. Not part of the library's interface.

#include <cmath>

#include "engine/base/base_types.h"
#include "engine/math/vectors.h"

namespace zelmar::image_internal {

/* Nearest integer (halves to even), clamped to 0..255; NaN gives 0. */
inline Byte RoundClampByte(double V)
{
  if (!(V > 0))
    return 0;
  if (V >= 255)
    return 255;
  return Byte(std::nearbyint(V));
}

/* Float component (0..1) to a byte: x 255, rounded, clamped. */
inline Byte FloatToByte(Single V)
{
  return RoundClampByte(double(V) * 255.0);
}

/* (R x 54 + G x 183 + B x 19) shr 8. */
inline Byte GrayByte(Byte R, Byte G, Byte B)
{
  return Byte((R * 54 + G * 183 + B * 19) >> 8);
}
inline Byte GrayByte(const TVector3Byte &C)
{
  return GrayByte(C.X, C.Y, C.Z);
}

/* r x 0.212671 + g x 0.71516 + b x 0.072169 in extended precision, stored as single. */
inline Single GrayFloat(Single R, Single G, Single B)
{
  return Single(Extended(R) * 0.212671L + Extended(G) * 0.71516L + Extended(B) * 0.072169L);
}

/* The byte divided by 255 in double precision, stored as single. */
inline Single ByteToFloat(Byte V)
{
  return Single(double(V) / 255.0);
}

/* Alpha byte compared with the tolerance: true when it needs blending. */
inline bool AlphaNeedsBlending(Byte A, Byte Tolerance)
{
  return Tolerance < A && A < 255 - Tolerance;
}

} // namespace zelmar::image_internal
