/*
 * Implements integer and floating point rectangles stored as a left-bottom corner plus a size:
 * containment, resizing, alignment, scaling, union, intersection and collision. Most methods
 * return a changed copy and leave the original alone. Integer code computes edges in 64 bits and
 * narrows the results through shared helpers, since a corner plus a size may not fit in 32 bits.
 * The two types treat borders differently: integer rectangles exclude their right and top edges,
 * while floating point ones include them. Empty rectangles are handled up front where a size is
 * divided by or edges are compared.
 */
#include "engine/math/rectangles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/format.h"
#include "engine/math/vector_lists.h"

namespace zelmar {

namespace {

/* Stores a 64-bit result in a 32-bit field, wrapping like the record's own arithmetic. */
Integer Wrap32(Int64 V)
{
  // Going through unsigned types keeps the low 32 bits: 2147483648 becomes -2147483648.
  return static_cast<Integer>(static_cast<Cardinal>(static_cast<QWord>(V)));
}

/* Float to integer without undefined behaviour: NaN gives 0, the rest saturates. */
Int64 FloatToInt64(Double V)
{
  if (std::isnan(V))
    return 0;
  // Slightly below 2^63, about 9.223e18, so the limit itself still converts to Int64 without
  // overflow.
  constexpr Double Limit = 9.2e18;
  if (V >= Limit)
    return static_cast<Int64>(Limit);
  if (V <= -Limit)
    return -static_cast<Int64>(Limit);
  return static_cast<Int64>(V);
}

Cardinal ToCardinal(Int64 V)
{
  // Sizes saturate instead of wrapping: -5 becomes 0, and 5000000000 becomes 4294967295.
  if (V < 0)
    return 0;
  if (V > std::numeric_limits<Cardinal>::max())
    return std::numeric_limits<Cardinal>::max();
  return static_cast<Cardinal>(V);
}

Int64 AlignOffset(int Side, Int64 Size)
{
  // The distance from the low edge to the anchor: 0 is the low edge, 1 the middle and anything
  // else the high edge. Both position enumerations arrive here as int, so their order matters. An
  // odd size rounds down: the middle of 5 is 2.
  switch (Side) {
  case 0:
    return 0;
  case 1:
    return Size / 2;
  default:
    return Size;
  }
}

Single AlignOffsetF(int Side, Single Size)
{
  switch (Side) {
  case 0:
    return 0;
  case 1:
    return Size * 0.5f;
  default:
    return Size;
  }
}

} // namespace

// TRectangle ------------------------------------------------------------------

bool TRectangle::Contains(Integer X, Integer Y) const
{
  // The low edges are inside and the high edges outside: Left 2 with Width 3 holds 2, 3 and 4 but
  // not 5. A zero size therefore holds nothing.
  return Left <= X && Int64(X) < Int64(Left) + Width && Bottom <= Y && Int64(Y) < Int64(Bottom) + Height;
}

bool TRectangle::Contains(const TVector2 &P) const
{
  // The edges are summed in 64 bits before the conversion to Single, which rounds large
  // coordinates above 16777216.
  return Single(Left) <= P.X && P.X < Single(Int64(Left) + Width) && Single(Bottom) <= P.Y &&
         P.Y < Single(Int64(Bottom) + Height);
}

TVector2Integer TRectangle::Center() const
{
  return {Wrap32(Int64(Left) + Width / 2), Wrap32(Int64(Bottom) + Height / 2)};
}

TRectangle TRectangle::CenterInside(Integer W, Integer H) const
{
  // A larger W gives a negative offset, so the result sticks out on both sides: Width 4 and W 10
  // start 3 to the left. W and H must not be negative, because they are cast to an unsigned type.
  return {Wrap32(Left + (Int64(Width) - W) / 2), Wrap32(Bottom + (Int64(Height) - H) / 2), Cardinal(W),
          Cardinal(H)};
}

Integer TRectangle::ClampX(Integer X) const
{
  if (X < Left)
    return Left;
  // The right edge is outside, so the largest value allowed is one less: Left 2 with Width 3
  // clamps 9 to 4. This needs a non-zero width, as there is no last column otherwise.
  if (Int64(X) >= Int64(Left) + Width)
    return Wrap32(Int64(Left) + Width - 1);
  return X;
}

Integer TRectangle::ClampY(Integer Y) const
{
  if (Y < Bottom)
    return Bottom;
  if (Int64(Y) >= Int64(Bottom) + Height)
    return Wrap32(Int64(Bottom) + Height - 1);
  return Y;
}

TRectangle TRectangle::Grow(Integer DeltaX, Integer DeltaY) const
{
  TRectangle R = *this;
  // Negative deltas shrink. Shrinking past zero collapses the axis to its middle: Width 10 with
  // DeltaX -6 gives width 0 at Left + 5, whereas DeltaX 3 gives width 16 at Left - 3. Each axis is
  // decided on its own.
  if (Int64(Width) + 2 * Int64(DeltaX) < 0) {
    R.Left = Wrap32(Int64(Left) + Width / 2);
    R.Width = 0;
  } else {
    R.Left = Wrap32(Int64(Left) - DeltaX);
    R.Width = Cardinal(Int64(Width) + 2 * Int64(DeltaX));
  }
  if (Int64(Height) + 2 * Int64(DeltaY) < 0) {
    R.Bottom = Wrap32(Int64(Bottom) + Height / 2);
    R.Height = 0;
  } else {
    R.Bottom = Wrap32(Int64(Bottom) - DeltaY);
    R.Height = Cardinal(Int64(Height) + 2 * Int64(DeltaY));
  }
  return R;
}

TRectangle TRectangle::RemoveLeft(Cardinal Size) const
{
  // The limit keeps the unsigned subtraction below from wrapping. Removing more than there is
  // leaves zero width at the old right edge.
  Size = std::min(Size, Width);
  return {Wrap32(Int64(Left) + Size), Bottom, Width - Size, Height};
}
TRectangle TRectangle::RemoveRight(Cardinal Size) const
{
  Size = std::min(Size, Width);
  return {Left, Bottom, Width - Size, Height};
}
TRectangle TRectangle::RemoveBottom(Cardinal Size) const
{
  Size = std::min(Size, Height);
  return {Left, Wrap32(Int64(Bottom) + Size), Width, Height - Size};
}
TRectangle TRectangle::RemoveTop(Cardinal Size) const
{
  Size = std::min(Size, Height);
  return {Left, Bottom, Width, Height - Size};
}

TRectangle TRectangle::GrowLeft(Integer Size) const
{
  // Left and Width change together, so the right edge stays put: Left 10, Width 5 and Size 3 give
  // 7 and 8. A negative Size shrinks, and must not exceed the width, since the sum is cast to an
  // unsigned type.
  return {Wrap32(Int64(Left) - Size), Bottom, Cardinal(Int64(Width) + Size), Height};
}
TRectangle TRectangle::GrowRight(Integer Size) const
{
  return {Left, Bottom, Cardinal(Int64(Width) + Size), Height};
}
TRectangle TRectangle::GrowBottom(Integer Size) const
{
  return {Left, Wrap32(Int64(Bottom) - Size), Width, Cardinal(Int64(Height) + Size)};
}
TRectangle TRectangle::GrowTop(Integer Size) const
{
  return {Left, Bottom, Width, Cardinal(Int64(Height) + Size)};
}

TRectangle TRectangle::LeftPart(Cardinal Size) const
{
  return {Left, Bottom, std::min(Size, Width), Height};
}
TRectangle TRectangle::BottomPart(Cardinal Size) const
{
  return {Left, Bottom, Width, std::min(Size, Height)};
}
TRectangle TRectangle::RightPart(Cardinal Size) const
{
  // Limiting S first keeps the part inside the rectangle. With Left 0 and Width 10, Size 3 starts
  // at 7, and Size 20 returns the full width.
  const Cardinal S = std::min(Size, Width);
  return {Wrap32(Int64(Left) + Width - S), Bottom, S, Height};
}
TRectangle TRectangle::TopPart(Cardinal Size) const
{
  const Cardinal S = std::min(Size, Height);
  return {Left, Wrap32(Int64(Bottom) + Height - S), Width, S};
}

TRectangle TRectangle::ScaleToWidth(Cardinal NewWidth) const
{
  // Tested first because Width is the divisor below. The division drops the fraction: a 3x2
  // rectangle scaled to width 10 gets height 20 / 3 = 6.
  if (IsEmpty())
    return Empty();
  return {Left, Bottom, NewWidth, Cardinal(NewWidth * Height) / Width};
}

TRectangle TRectangle::ScaleToHeight(Cardinal NewHeight) const
{
  if (IsEmpty())
    return Empty();
  return {Left, Bottom, Cardinal(NewHeight * Width) / Height, NewHeight};
}

namespace {
void ScaleAxisAroundCenter(Integer &Start, Cardinal &Size, Single Factor)
{
  if (Size == 0)
    return;
  // Rounds to the nearest integer, with halves going to the even one under the default rounding
  // mode.
  const Cardinal N = ToCardinal(FloatToInt64(std::nearbyint(Single(Size) * Factor)));
  // The sizes are unsigned, so the smaller is taken from the larger and the direction is chosen by
  // the branch. Start 10 and Size 10 become 5 and 20 at factor 2, and 12 and 5 at factor 0.5.
  if (Size > N)
    Start = Wrap32(Int64(Start) + (Size - N) / 2);
  else
    Start = Wrap32(Int64(Start) - (N - Size) / 2);
  Size = N;
}

void ScaleAxisAroundOrigin(Integer &Start, Cardinal &Size, Single Factor)
{
  if (Size == 0)
    return;
  // The start rounds down and the end rounds up, so the result covers the whole scaled range.
  // Start 1 and Size 3 at factor 0.5 span 0.5 to 2, which becomes 0 to 2.
  const Int64 NewStart = FloatToInt64(std::floor(Single(Start) * Factor));
  const Int64 NewEnd = FloatToInt64(std::ceil(Single(Int64(Start) + Size) * Factor));
  Start = Wrap32(NewStart);
  // A negative factor swaps the ends; the negative difference then becomes size 0.
  Size = ToCardinal(NewEnd - NewStart);
}
} // namespace

TRectangle TRectangle::ScaleAroundCenter(Single Factor) const
{
  TRectangle R = *this;
  ScaleAxisAroundCenter(R.Left, R.Width, Factor);
  ScaleAxisAroundCenter(R.Bottom, R.Height, Factor);
  return R;
}

TRectangle TRectangle::ScaleAroundOrigin(Single Factor) const
{
  TRectangle R = *this;
  ScaleAxisAroundOrigin(R.Left, R.Width, Factor);
  ScaleAxisAroundOrigin(R.Bottom, R.Height, Factor);
  return R;
}

Cardinal TRectangle::ScaleWidthAroundOrigin(Single Factor) const
{
  // The result depends on Left as well as Width, because each end is rounded outwards. At factor
  // 0.5, Width 2 gives 1 from Left 0 but 2 from Left 1.
  return ScaleAroundOrigin(Factor).Width;
}
Cardinal TRectangle::ScaleHeightAroundOrigin(Single Factor) const
{
  return ScaleAroundOrigin(Factor).Height;
}

TRectangle TRectangle::FitInside(const TRectangle &Other, THorizontalPosition AlignHorizontal,
                                 TVerticalPosition AlignVertical) const
{
  const Double Aspect = Double(Width) / Double(Height);
  const Double OtherAspect = Double(Other.Width) / Double(Other.Height);
  TRectangle R;
  // The wider shape takes the full width, the taller one the full height, so the result never
  // exceeds Other. A 4x2 rectangle in a 10x10 one becomes 10x5. A 0/0 aspect is NaN, which
  // compares false, so isunordered sends it here, where the zero width is caught.
  if (Aspect >= OtherAspect || std::isunordered(Aspect, OtherAspect)) {
    if (Width == 0)
      return Empty();
    R.Width = Other.Width;
    R.Height = Cardinal(Other.Width * Height) / Width;
  } else {
    if (Height == 0)
      return Empty();
    R.Height = Other.Height;
    R.Width = Cardinal(Other.Height * Width) / Height;
  }
  // Placeholders only: the first Align replaces Left and the second replaces Bottom, each copying
  // the rest.
  R.Left = 0;
  R.Bottom = 0;
  return R.Align(AlignHorizontal, Other, AlignHorizontal).Align(AlignVertical, Other, AlignVertical);
}

TRectangle TRectangle::Align(THorizontalPosition ThisSide, const TRectangle &Other,
                             THorizontalPosition OtherSide, Integer X) const
{
  TRectangle R = *this;
  // Puts this rectangle's anchor on the other's, then shifts it by X. Right to right, with Width 4
  // and Other at 10 with width 20, gives 10 - 4 + 20 = 26, so both end at 30.
  R.Left = Wrap32(Int64(Other.Left) + X - AlignOffset(ThisSide, Width) + AlignOffset(OtherSide, Other.Width));
  return R;
}

TRectangle TRectangle::Align(TVerticalPosition ThisSide, const TRectangle &Other, TVerticalPosition OtherSide,
                             Integer Y) const
{
  TRectangle R = *this;
  R.Bottom =
      Wrap32(Int64(Other.Bottom) + Y - AlignOffset(ThisSide, Height) + AlignOffset(OtherSide, Other.Height));
  return R;
}

TRectangle TRectangle::Translate(const TVector2Integer &V) const
{
  return {Wrap32(Int64(Left) + V.X), Wrap32(Int64(Bottom) + V.Y), Width, Height};
}

bool TRectangle::Collides(const TRectangle &Other) const
{
  // Needed first: a zero size would make the last pixel used below Left - 1.
  if (IsEmpty() || Other.IsEmpty())
    return false;
  // Compares first and last pixels, so rectangles that merely touch do not collide: one covering 0
  // to 4 and one starting at 5 fail because 5 <= 4 is false.
  return Int64(Left) <= Int64(Other.Left) + Other.Width - 1 && Int64(Other.Left) <= Int64(Left) + Width - 1 &&
         Int64(Bottom) <= Int64(Other.Bottom) + Other.Height - 1 &&
         Int64(Other.Bottom) <= Int64(Bottom) + Height - 1;
}

bool TRectangle::Equals(const TRectangle &Other) const
{
  // Two empty rectangles are equal wherever their corners lie.
  if (IsEmpty())
    return Other.IsEmpty();
  return !Other.IsEmpty() && Left == Other.Left && Bottom == Other.Bottom && Width == Other.Width &&
         Height == Other.Height;
}

std::string TRectangle::ToString() const
{
  if (IsEmpty())
    return "TRectangle: Empty";
  return Format("TRectangle: %dx%d %dx%d", {Left, Bottom, Int64(Width), Int64(Height)});
}

TRectangle operator+(const TRectangle &A, const TRectangle &B)
{
  // An empty operand adds nothing. Without this its corner would still stretch the result.
  if (A.IsEmpty())
    return B;
  if (B.IsEmpty())
    return A;
  TRectangle R;
  R.Left = std::min(A.Left, B.Left);
  R.Bottom = std::min(A.Bottom, B.Bottom);
  // The result is the bounding box, including any gap: columns 0 to 1 and 5 to 6 join to width 7.
  R.Width = Cardinal(std::max(A.Right(), B.Right()) - Int64(R.Left));
  R.Height = Cardinal(std::max(A.Top(), B.Top()) - Int64(R.Bottom));
  return R;
}

TRectangle operator*(const TRectangle &A, const TRectangle &B)
{
  if (A.IsEmpty() || B.IsEmpty())
    return TRectangle::Empty();
  const Integer Left = std::max(A.Left, B.Left), Bottom = std::max(A.Bottom, B.Bottom);
  const Integer Right = std::min(A.Right(), B.Right()), Top = std::min(A.Top(), B.Top());
  // Strict comparisons, so touching edges give Empty. Ranges 0 to 5 and 3 to 8 overlap from 3 with
  // width 2.
  if (Right > Left && Top > Bottom)
    return {Left, Bottom, Cardinal(Int64(Right) - Left), Cardinal(Int64(Top) - Bottom)};
  return TRectangle::Empty();
}

// TFloatRectangle -------------------------------------------------------------

TFloatRectangle TFloatRectangle::CenterInside(Single W, Single H) const
{
  return {Left + (Width - W) * 0.5f, Bottom + (Height - H) * 0.5f, W, H};
}

bool TFloatRectangle::Contains(Single X, Single Y) const
{
  // Both edges count on each axis, so a point on the right or top edge is inside, unlike in
  // TRectangle.
  return Left <= X && X <= Left + Width && Bottom <= Y && Y <= Bottom + Height;
}

bool TFloatRectangle::Contains(const TFloatRectangle &R) const
{
  // The order matters: an empty R lies inside any rectangle, even an empty one, while an empty
  // rectangle contains nothing else.
  if (R.IsEmpty())
    return true;
  if (IsEmpty())
    return false;
  return R.Left >= Left && R.Bottom >= Bottom && Right() >= R.Right() && Top() >= R.Top();
}

TFloatRectangle TFloatRectangle::Grow(Single DeltaX, Single DeltaY) const
{
  TFloatRectangle R = *this;
  // Only a size below zero collapses to the middle. Exactly zero takes the other branch and ends
  // at the same place: Width 10 with DeltaX -5 gives Left + 5 and width 0.
  if (Width + 2 * DeltaX < 0) {
    R.Left = Left + Width * 0.5f;
    R.Width = 0;
  } else {
    R.Left = Left - DeltaX;
    R.Width = Width + 2 * DeltaX;
  }
  if (Height + 2 * DeltaY < 0) {
    R.Bottom = Bottom + Height * 0.5f;
    R.Height = 0;
  } else {
    R.Bottom = Bottom - DeltaY;
    R.Height = Height + 2 * DeltaY;
  }
  return R;
}

TFloatRectangle TFloatRectangle::RemoveLeft(Single Size) const
{
  // Limits Size so that the width cannot turn negative; anything larger leaves zero width at the
  // right edge.
  if (Width < Size)
    Size = Width;
  return {Left + Size, Bottom, Width - Size, Height};
}
TFloatRectangle TFloatRectangle::RemoveRight(Single Size) const
{
  if (Width < Size)
    Size = Width;
  return {Left, Bottom, Width - Size, Height};
}
TFloatRectangle TFloatRectangle::RemoveBottom(Single Size) const
{
  if (Height < Size)
    Size = Height;
  return {Left, Bottom + Size, Width, Height - Size};
}
TFloatRectangle TFloatRectangle::RemoveTop(Single Size) const
{
  if (Height < Size)
    Size = Height;
  return {Left, Bottom, Width, Height - Size};
}
TFloatRectangle TFloatRectangle::GrowLeft(Single Size) const
{
  return {Left - Size, Bottom, Width + Size, Height};
}
TFloatRectangle TFloatRectangle::GrowRight(Single Size) const
{
  return {Left, Bottom, Width + Size, Height};
}
TFloatRectangle TFloatRectangle::GrowBottom(Single Size) const
{
  return {Left, Bottom - Size, Width, Height + Size};
}
TFloatRectangle TFloatRectangle::GrowTop(Single Size) const
{
  return {Left, Bottom, Width, Height + Size};
}
TFloatRectangle TFloatRectangle::LeftPart(Single Size) const
{
  return {Left, Bottom, Size < Width ? Size : Width, Height};
}
TFloatRectangle TFloatRectangle::BottomPart(Single Size) const
{
  return {Left, Bottom, Width, Size < Height ? Size : Height};
}
TFloatRectangle TFloatRectangle::RightPart(Single Size) const
{
  // Left is worked out from the limited size, so the right edge stays where it was.
  const Single S = Size < Width ? Size : Width;
  return {Left + Width - S, Bottom, S, Height};
}
TFloatRectangle TFloatRectangle::TopPart(Single Size) const
{
  const Single S = Size < Height ? Size : Height;
  return {Left, Bottom + Height - S, Width, S};
}

TFloatRectangle TFloatRectangle::Align(THorizontalPosition ThisSide, const TFloatRectangle &Other,
                                       THorizontalPosition OtherSide, Single X) const
{
  TFloatRectangle R = *this;
  // Same rule as for integers, but the middle is an exact half: size 5 is anchored at 2.5.
  R.Left = Other.Left + X - AlignOffsetF(ThisSide, Width) + AlignOffsetF(OtherSide, Other.Width);
  return R;
}

TFloatRectangle TFloatRectangle::Align(TVerticalPosition ThisSide, const TFloatRectangle &Other,
                                       TVerticalPosition OtherSide, Single Y) const
{
  TFloatRectangle R = *this;
  R.Bottom = Other.Bottom + Y - AlignOffsetF(ThisSide, Height) + AlignOffsetF(OtherSide, Other.Height);
  return R;
}

TFloatRectangle TFloatRectangle::FitInside(const TFloatRectangle &Other, THorizontalPosition AlignHorizontal,
                                           TVerticalPosition AlignVertical) const
{
  const Single Aspect = Width / Height, OtherAspect = Other.Width / Other.Height;
  TFloatRectangle R{0, 0, 0, 0};
  // Compares shapes as the integer version does. The height is multiplied before it is divided,
  // without rounding to whole units: 4x2 in 10x10 gives 2 * 10 / 4 = 5. NaN aspects also come
  // here.
  if (Aspect >= OtherAspect || std::isunordered(Aspect, OtherAspect)) {
    R.Width = Other.Width;
    R.Height = Height * Other.Width / Width;
  } else {
    R.Height = Other.Height;
    R.Width = Width * Other.Height / Height;
  }
  return R.Align(AlignHorizontal, Other, AlignHorizontal).Align(AlignVertical, Other, AlignVertical);
}

TFloatRectangle TFloatRectangle::Translate(const TVector2 &V) const
{
  return {Left + V.X, Bottom + V.Y, Width, Height};
}

bool TFloatRectangle::Collides(const TFloatRectangle &Other) const
{
  if (IsEmpty() || Other.IsEmpty())
    return false;
  // Only a gap between the edges separates two rectangles, so a shared edge or corner counts as a
  // collision, in contrast to TRectangle.
  return !(Right() < Other.Left) && !(Other.Right() < Left) && !(Top() < Other.Bottom) &&
         !(Other.Top() < Bottom);
}

bool TFloatRectangle::CollidesDisc(const TVector2 &P, Single Radius) const
{
  if (IsEmpty())
    return false;
  Single NearestX = 0, NearestY = 0;
  bool InsideX = false, InsideY = false;
  // Each axis either rejects the disc, when the gap exceeds Radius, or records the nearest edge,
  // or notes that the centre lies within the rectangle's range.
  if (Left > P.X) {
    if (Radius < Left - P.X)
      return false;
    NearestX = Left;
  } else if (Right() < P.X) {
    if (Radius < P.X - Right())
      return false;
    NearestX = Right();
  } else
    InsideX = true;
  if (Bottom > P.Y) {
    if (Radius < Bottom - P.Y)
      return false;
    NearestY = Bottom;
  } else if (Top() < P.Y) {
    if (Radius < P.Y - Top())
      return false;
    NearestY = Top();
  } else
    InsideY = true;
  // Must come before the corner test, because the nearest coordinate is not set on an axis where
  // the centre is inside.
  if (InsideX || InsideY)
    return true;
  const Single DX = P.X - NearestX, DY = P.Y - NearestY;
  // The centre is diagonally off a corner, so passing both axis tests is not enough. For a corner
  // at (0, 0), a centre at (-3, -4) and radius 4.9, both gaps are smaller than the radius, but
  // 24.01 is less than 25 and the disc misses; radius 5 touches.
  return Radius * Radius >= DX * DX + DY * DY;
}

TFloatRectangle TFloatRectangle::ScaleToWidth(Single NewWidth) const
{
  if (IsEmpty())
    return Empty();
  return {Left, Bottom, NewWidth, Height * NewWidth / Width};
}

TFloatRectangle TFloatRectangle::ScaleToHeight(Single NewHeight) const
{
  if (IsEmpty())
    return Empty();
  return {Left, Bottom, Width * NewHeight / Height, NewHeight};
}

TFloatRectangle TFloatRectangle::ScaleAroundCenter(Single Factor) const
{
  TFloatRectangle R = *this;
  // An axis with a negative size is left as it is. Left 0 and Width 10 at factor 0.5 become 2.5
  // and 5.
  if (Width >= 0) {
    const Single N = Width * Factor;
    R.Left = Left + (Width - N) * 0.5f;
    R.Width = N;
  }
  if (Height >= 0) {
    const Single N = Height * Factor;
    R.Bottom = Bottom + (Height - N) * 0.5f;
    R.Height = N;
  }
  return R;
}

TFloatRectangle TFloatRectangle::ScaleAroundOrigin(Single Factor) const
{
  TFloatRectangle R = *this;
  if (Width >= 0) {
    // R.Left must be set before the width, which subtracts it. Right() still reads the unscaled
    // original.
    R.Left = Left * Factor;
    R.Width = Right() * Factor - R.Left;
  }
  if (Height >= 0) {
    R.Bottom = Bottom * Factor;
    R.Height = Top() * Factor - R.Bottom;
  }
  return R;
}

TFloatRectangle TFloatRectangle::IncludePoint(const TVector2 &P) const
{
  // An empty rectangle has no extent to keep, so the result is the point alone, with zero size.
  if (IsEmpty())
    return {P.X, P.Y, 0, 0};
  TFloatRectangle R = *this;
  // The opposite edge stays fixed: Left 2 and Width 3 with P.X = 0 give Left 0 and Width 5. A
  // point already within the range changes nothing on that axis.
  if (Left > P.X) {
    R.Left = P.X;
    R.Width = (Left - P.X) + Width;
  } else if (Right() < P.X)
    R.Width = Width + P.X - Right();
  if (Bottom > P.Y) {
    R.Bottom = P.Y;
    R.Height = (Bottom - P.Y) + Height;
  } else if (Top() < P.Y)
    R.Height = Height + P.Y - Top();
  return R;
}

TRectangle TFloatRectangle::Round() const
{
  if (IsEmpty())
    return TRectangle::Empty();
  // Position and size are rounded separately, so the right edge can differ from the rounded
  // Right(). Left 0.4 and Width 1.4 give 0 and 1, although the edge at 1.8 would round to 2.
  return {Wrap32(FloatToInt64(std::nearbyint(Left))), Wrap32(FloatToInt64(std::nearbyint(Bottom))),
          ToCardinal(FloatToInt64(std::nearbyint(Width))), ToCardinal(FloatToInt64(std::nearbyint(Height)))};
}

bool TFloatRectangle::Equals(const TFloatRectangle &Other) const
{
  // Zero does not ask for an exact match; it selects the default tolerance below. Use operator==
  // for exact comparison.
  return Equals(Other, 0);
}

bool TFloatRectangle::Equals(const TFloatRectangle &Other, Single Epsilon) const
{
  if (IsEmpty())
    return Other.IsEmpty();
  if (Other.IsEmpty())
    return false;
  auto Same = [Epsilon](Single A, Single B) {
    // The default tolerance is 0.0001 of the smaller magnitude, but at least 0.0001. For 50000 and
    // 50003 it is 5, so they count as equal; near zero the lower limit applies.
    const Single E =
        Epsilon == 0 ? std::max(std::min(std::fabs(A), std::fabs(B)) * 0.0001f, 0.0001f) : Epsilon;
    return std::fabs(A - B) <= E;
  };
  return Same(Left, Other.Left) && Same(Bottom, Other.Bottom) && Same(Width, Other.Width) &&
         Same(Height, Other.Height);
}

std::string TFloatRectangle::ToString() const
{
  if (IsEmpty())
    return "TFloatRectangle: Empty";
  return Format("TFloatRectangle: %fx%f %fx%f", {Left, Bottom, Width, Height});
}

bool operator==(const TFloatRectangle &A, const TFloatRectangle &B)
{
  if (A.IsEmpty())
    return B.IsEmpty();
  if (B.IsEmpty())
    return false;
  return A.Left == B.Left && A.Bottom == B.Bottom && A.Width == B.Width && A.Height == B.Height;
}

TFloatRectangle operator+(const TFloatRectangle &A, const TFloatRectangle &B)
{
  if (A.IsEmpty())
    return B;
  if (B.IsEmpty())
    return A;
  TFloatRectangle R;
  R.Left = std::min(A.Left, B.Left);
  R.Bottom = std::min(A.Bottom, B.Bottom);
  R.Width = std::max(A.Right(), B.Right()) - R.Left;
  R.Height = std::max(A.Top(), B.Top()) - R.Bottom;
  return R;
}

TFloatRectangle operator*(const TFloatRectangle &A, const TFloatRectangle &B)
{
  if (A.IsEmpty() || B.IsEmpty())
    return TFloatRectangle::Empty();
  const Single Left = std::max(A.Left, B.Left), Bottom = std::max(A.Bottom, B.Bottom);
  const Single Right = std::min(A.Right(), B.Right()), Top = std::min(A.Top(), B.Top());
  // Touching edges give a rectangle of zero width or height here, matching Collides, where the
  // integer operator returns Empty.
  if (Right >= Left && Top >= Bottom)
    return {Left, Bottom, std::max(Right - Left, 0.0f), std::max(Top - Bottom, 0.0f)};
  return TFloatRectangle::Empty();
}

void TFloatRectangle::AddToPoints(TVector2List &Points) const
{
  // The corners run counter-clockwise with Y pointing up, starting at left-bottom, and the first
  // is not repeated at the end.
  Points.AddRange(
      {TVector2(Left, Bottom), TVector2(Right(), Bottom), TVector2(Right(), Top()), TVector2(Left, Top())});
}

void TFloatRectangle::AddToPoints(TVector3List &Points, Single Z) const
{
  Points.AddRange({TVector3(Left, Bottom, Z), TVector3(Right(), Bottom, Z), TVector3(Right(), Top(), Z),
                   TVector3(Left, Top(), Z)});
}

Int64 TRectangleList::FindRectangle(Integer X, Integer Y) const
{
  // Where rectangles overlap, the one with the lowest index wins; -1 means that none contains the
  // point.
  for (Int64 I = 0; I < Count(); ++I)
    if (ItemsPointer()[I].Contains(X, Y))
      return I;
  return -1;
}

Int64 TRectangleList::FindRectangle(const TVector2 &P) const
{
  for (Int64 I = 0; I < Count(); ++I)
    if (ItemsPointer()[I].Contains(P))
      return I;
  return -1;
}

} // namespace zelmar
