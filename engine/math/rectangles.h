#pragma once
// Integer and float rectangles (Y up, given by the left-bottom corner and size)
// and the alignment of one rectangle against another.

#include <string>
#include <type_traits>

#include "engine/base/base_types.h"
#include "engine/base/struct_list.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TVector2List;
class TVector3List;

enum THorizontalPosition { hpLeft, hpMiddle, hpRight };
enum TVerticalPosition { vpBottom, vpMiddle, vpTop };

/* Whole pixels: columns Left .. Left + Width - 1, rows Bottom .. Bottom + Height - 1.
   Empty when Width or Height is 0; the canonical empty rectangle is all zeros. */
struct TRectangle {
  Integer Left, Bottom;
  Cardinal Width, Height;

  static constexpr TRectangle Empty() { return {0, 0, 0, 0}; }
  constexpr bool IsEmpty() const { return Width == 0 || Height == 0; }
  constexpr Integer Right() const { return static_cast<Integer>(static_cast<Cardinal>(Left) + Width); }
  constexpr Integer Top() const { return static_cast<Integer>(static_cast<Cardinal>(Bottom) + Height); }
  constexpr TVector2Integer LeftBottom() const { return {Left, Bottom}; }
  void SetLeftBottom(const TVector2Integer &Value)
  {
    Left = Value.X;
    Bottom = Value.Y;
  }

  /* Right and top edges excluded; an empty rectangle contains nothing. */
  bool Contains(Integer X, Integer Y) const;
  bool Contains(const TVector2Integer &P) const { return Contains(P.X, P.Y); }
  bool Contains(const TVector2 &P) const;
  TVector2Integer Center() const;
  TRectangle CenterInside(Integer W, Integer H) const;
  Integer ClampX(Integer X) const;
  Integer ClampY(Integer Y) const;
  TRectangle Grow(Integer Delta) const { return Grow(Delta, Delta); }
  TRectangle Grow(Integer DeltaX, Integer DeltaY) const;
  TRectangle RemoveLeft(Cardinal Size) const;
  TRectangle RemoveBottom(Cardinal Size) const;
  TRectangle RemoveRight(Cardinal Size) const;
  TRectangle RemoveTop(Cardinal Size) const;
  TRectangle GrowLeft(Integer Size) const;
  TRectangle GrowBottom(Integer Size) const;
  TRectangle GrowRight(Integer Size) const;
  TRectangle GrowTop(Integer Size) const;
  TRectangle LeftPart(Cardinal Size) const;
  TRectangle BottomPart(Cardinal Size) const;
  TRectangle RightPart(Cardinal Size) const;
  TRectangle TopPart(Cardinal Size) const;
  TRectangle ScaleToWidth(Cardinal NewWidth) const;
  TRectangle ScaleToHeight(Cardinal NewHeight) const;
  TRectangle ScaleAroundCenter(Single Factor) const;
  TRectangle ScaleAroundOrigin(Single Factor) const;
  Cardinal ScaleWidthAroundOrigin(Single Factor) const;
  Cardinal ScaleHeightAroundOrigin(Single Factor) const;
  /* This rectangle's proportions scaled to fit Other, aligned in it. A rectangle whose
     proportions are undefined (0 x 0) gives the empty rectangle. */
  TRectangle FitInside(const TRectangle &Other, THorizontalPosition AlignHorizontal,
                       TVerticalPosition AlignVertical) const;
  TRectangle Align(THorizontalPosition ThisSide, const TRectangle &Other, THorizontalPosition OtherSide,
                   Integer X = 0) const;
  TRectangle Align(TVerticalPosition ThisSide, const TRectangle &Other, TVerticalPosition OtherSide,
                   Integer Y = 0) const;
  TRectangle Translate(const TVector2Integer &V) const;
  /* Shares at least one pixel (touching edges do not collide). */
  bool Collides(const TRectangle &Other) const;
  /* All empty rectangles are equal. */
  bool Equals(const TRectangle &Other) const;
  std::string ToString() const;
};

/* Smallest rectangle containing both. */
TRectangle operator+(const TRectangle &A, const TRectangle &B);
/* Intersection; touching rectangles give the empty rectangle. */
TRectangle operator*(const TRectangle &A, const TRectangle &B);

constexpr TRectangle Rectangle(Integer Left, Integer Bottom, Cardinal Width, Cardinal Height)
{
  return {Left, Bottom, Width, Height};
}
constexpr TRectangle Rectangle(const TVector2Integer &LeftBottom, Cardinal Width, Cardinal Height)
{
  return {LeftBottom.X, LeftBottom.Y, Width, Height};
}

/* Float rectangle, edges inclusive. Empty when Width < 0 or Height < 0; the canonical
   empty rectangle is (0, 0, -1, -1). */
struct TFloatRectangle {
  Single Left, Bottom, Width, Height;

  static constexpr TFloatRectangle Empty() { return {0, 0, -1, -1}; }
  constexpr bool IsEmpty() const { return Width < 0 || Height < 0; }
  constexpr Single Right() const { return Left + Width; }
  constexpr Single Top() const { return Bottom + Height; }
  constexpr TVector2 LeftBottom() const { return {Left, Bottom}; }
  void SetLeftBottom(const TVector2 &Value)
  {
    Left = Value.X;
    Bottom = Value.Y;
  }
  constexpr TVector2 Size() const { return {Width, Height}; }
  void SetSize(const TVector2 &Value)
  {
    Width = Value.X;
    Height = Value.Y;
  }
  constexpr TVector2 Center() const { return {Left + Width * 0.5f, Bottom + Height * 0.5f}; }
  TFloatRectangle CenterInside(Single W, Single H) const;

  bool Contains(Single X, Single Y) const;
  bool Contains(const TVector2 &P) const { return Contains(P.X, P.Y); }
  bool Contains(const TFloatRectangle &R) const;
  TFloatRectangle Grow(Single Delta) const { return Grow(Delta, Delta); }
  TFloatRectangle Grow(Single DeltaX, Single DeltaY) const;
  TFloatRectangle RemoveLeft(Single Size) const;
  TFloatRectangle RemoveBottom(Single Size) const;
  TFloatRectangle RemoveRight(Single Size) const;
  TFloatRectangle RemoveTop(Single Size) const;
  TFloatRectangle GrowLeft(Single Size) const;
  TFloatRectangle GrowBottom(Single Size) const;
  TFloatRectangle GrowRight(Single Size) const;
  TFloatRectangle GrowTop(Single Size) const;
  TFloatRectangle LeftPart(Single Size) const;
  TFloatRectangle BottomPart(Single Size) const;
  TFloatRectangle RightPart(Single Size) const;
  TFloatRectangle TopPart(Single Size) const;
  TFloatRectangle Align(THorizontalPosition ThisSide, const TFloatRectangle &Other,
                        THorizontalPosition OtherSide, Single X = 0) const;
  TFloatRectangle Align(TVerticalPosition ThisSide, const TFloatRectangle &Other, TVerticalPosition OtherSide,
                        Single Y = 0) const;
  TFloatRectangle FitInside(const TFloatRectangle &Other, THorizontalPosition AlignHorizontal,
                            TVerticalPosition AlignVertical) const;
  TFloatRectangle Translate(const TVector2 &V) const;
  /* Overlap; touching counts. */
  bool Collides(const TFloatRectangle &Other) const;
  bool CollidesDisc(const TVector2 &DiscCenter, Single Radius) const;
  TFloatRectangle ScaleToWidth(Single NewWidth) const;
  TFloatRectangle ScaleToHeight(Single NewHeight) const;
  TFloatRectangle ScaleAroundCenter(Single Factor) const;
  TFloatRectangle ScaleAroundOrigin(Single Factor) const;
  TFloatRectangle IncludePoint(const TVector2 &P) const;
  constexpr TVector4 ToLeftBottomRightTop() const { return {Left, Bottom, Right(), Top()}; }
  static constexpr TFloatRectangle FromLeftBottomRightTop(const TVector4 &V)
  {
    return {V.X, V.Y, V.Z - V.X, V.W - V.Y};
  }
  /* Nearest integers (halves to even); an empty rectangle gives the all-zero TRectangle. */
  TRectangle Round() const;
  /* Default tolerance per field (SameValue); Epsilon 0 selects it too. */
  bool Equals(const TFloatRectangle &Other) const;
  bool Equals(const TFloatRectangle &Other, Single Epsilon) const;
  /* Appends the four corners counter-clockwise from (Left, Bottom). */
  void AddToPoints(TVector2List &Points) const;
  void AddToPoints(TVector3List &Points, Single Z) const;
  std::string ToString() const;
};

/* Exact equality, all empty rectangles equal. */
bool operator==(const TFloatRectangle &A, const TFloatRectangle &B);
TFloatRectangle operator+(const TFloatRectangle &A, const TFloatRectangle &B);
TFloatRectangle operator*(const TFloatRectangle &A, const TFloatRectangle &B);

using PFloatRectangle = TFloatRectangle *;
using TFloatRectangleArray = TFloatRectangle[];
using PFloatRectangleArray = TFloatRectangle *;

constexpr TFloatRectangle FloatRectangle(Single Left, Single Bottom, Single Width, Single Height)
{
  return {Left, Bottom, Width, Height};
}
constexpr TFloatRectangle FloatRectangle(const TVector2 &LeftBottom, Single Width, Single Height)
{
  return {LeftBottom.X, LeftBottom.Y, Width, Height};
}
constexpr TFloatRectangle FloatRectangle(const TRectangle &R)
{
  if (R.IsEmpty())
    return TFloatRectangle::Empty();
  return {Single(R.Left), Single(R.Bottom), Single(R.Width), Single(R.Height)};
}

static_assert(std::is_trivially_copyable_v<TRectangle> && sizeof(TRectangle) == 16);

class TRectangleList : public TStructList<TRectangle> {
  ZELMAR_CLASS_NAME(TRectangleList)
public:
  using TStructList::TStructList;
  /* Index of the first rectangle containing the point, -1 when none. */
  Int64 FindRectangle(Integer X, Integer Y) const;
  Int64 FindRectangle(const TVector2 &P) const;
};

using TFloatRectangleList = TStructList<TFloatRectangle>;
static_assert(std::is_trivially_copyable_v<TFloatRectangle> && sizeof(TFloatRectangle) == 16);

} // namespace zelmar
