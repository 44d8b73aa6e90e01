// Painting primitives (anti-aliased ellipses, rectangles, thick lines) and flood fill.
// The geometry is shared; how a weighted paint colour is composited over a pixel
// depends on the class: byte arithmetic for the 8-bit classes, GetColor/SetColor
// for the others.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/images/image_internal.h"
#include "engine/images/images.h"

namespace zelmar {

using namespace image_internal;

namespace {

/* Paint colour component to a byte: the integer part of 255 x component, clamped to
   0..255 (so 1.01 stays white instead of wrapping to nearly black). */
Byte TruncClampByte(Single V)
{
  // The product is formed in double and its fraction is cut off, so 0.5 gives 127.5 and then 127.
  const double Scaled = double(V) * 255;
  // The negated test sends NaN to 0 along with zero and negative values. Both range tests must
  // come before the cast, because converting an out-of-range value to Byte is undefined.
  if (!(Scaled > 0))
    return 0;
  if (Scaled >= 255)
    return 255;
  return Byte(Scaled);
}

/* Composites Color with paint alpha w over pixel (j, i) of layer 0. */
class TCompositor {
public:
  // The blending branch is picked once per shape by exact class, so a class derived from one of
  // these four gets kBase and goes through GetColor and SetColor.
  TCompositor(TZelmarImage &AImage, const TVector4 &AColor) : Image(AImage), Color(AColor)
  {
    const TImageClass C = Image.ClassType();
    if (C == TRGBAlphaImage::StaticClass())
      Kind = kRGBA;
    else if (C == TRGBImage::StaticClass())
      Kind = kRGB;
    else if (C == TGrayscaleAlphaImage::StaticClass())
      Kind = kGrayAlpha;
    else if (C == TGrayscaleImage::StaticClass())
      Kind = kGray;
    else
      Kind = kBase;
    for (int I = 0; I < 3; I++)
      PaintBytes[I] = TruncClampByte(Color.Data[I]);
    const TVector3Byte Rounded = Vector3Byte(Color.XYZ);
    // The weights 54, 183 and 19 add up to 256, so white gives 255 x 256 / 256 = 255 and the
    // result fits a byte; pure red gives 54 x 255 / 256 = 53.
    PaintGray = Byte((54 * Rounded.X + 183 * Rounded.Y + 19 * Rounded.Z) / 256);
  }

  void Paint(Integer J, Integer I, Single W)
  {
    Byte *P = Image.PixelPtr(Cardinal(J), Cardinal(I));
    switch (Kind) {
    case kRGBA: {
      const Single OA = Single(P[3]) / 255;
      const Single NewA = (1 - OA) * W + OA;
      Over(P, 3, PaintBytes, W, OA, NewA);
      P[3] = RoundClampByte(255 * NewA);
      break;
    }
    case kGrayAlpha: {
      const Single OA = Single(P[1]) / 255;
      const Single NewA = (1 - OA) * W + OA;
      Over(P, 1, &PaintGray, W, OA, NewA);
      P[1] = RoundClampByte(255 * NewA);
      break;
    }
    case kRGB:
      // Without stored alpha the pixel counts as opaque and this is a plain mix: paint 200 with W
      // = 0.25 over 100 gives 50 + 75 = 125.
      for (int C = 0; C < 3; C++)
        P[C] = RoundClampByte(Single(PaintBytes[C]) * W + Single(P[C]) * (1 - W));
      break;
    case kGray:
      P[0] = RoundClampByte(Single(PaintGray) * W + Single(P[0]) * (1 - W));
      break;
    case kBase: {
      const TVector4 Old = Image.GetColor(Cardinal(J), Cardinal(I), 0);
      const Single OA = Old.W;
      const Single NewA = (1 - OA) * W + OA;
      TVector4 New = Old;
      // NewA is 0 when paint and old pixel are both fully transparent; the old colour then stays
      // and the division by zero is avoided.
      if (NewA > 0)
        for (int C = 0; C < 3; C++)
          New.Data[C] = (Color.Data[C] * W + Old.Data[C] * (1 - W) * OA) / NewA;
      New.W = NewA;
      Image.SetColor(Cardinal(J), Cardinal(I), 0, New);
      break;
    }
    }
  }

private:
  // Blends colours that are not premultiplied, hence the division by the new alpha. Paint 200 with
  // W = 0.5 over 100 with OA = 0.5 has NewA = 0.75 and gives (100 + 25) / 0.75, rounded to 167.
  // P's alpha byte is left to the caller.
  static void Over(Byte *P, int Count, const Byte *Paint, Single W, Single OA, Single NewA)
  {
    if (!(NewA > 0))
      return;
    for (int C = 0; C < Count; C++)
      P[C] = RoundClampByte((Single(Paint[C]) * W + Single(P[C]) * (1 - W) * OA) / NewA);
  }

  enum { kBase, kRGBA, kRGB, kGrayAlpha, kGray } Kind;
  TZelmarImage &Image;
  TVector4 Color;
  Byte PaintBytes[3];
  Byte PaintGray;
};

// The painters call this before RoundInto, because a NaN would pass through its clamp and make the
// cast to Integer undefined.
bool AllFinite(std::initializer_list<Single> Values)
{
  return std::all_of(Values.begin(), Values.end(), [](Single V) { return std::isfinite(V); });
}

/* Round(V) limited to Lo..Hi (V finite). */
Integer RoundInto(double V, Integer Lo, Integer Hi)
{
  // Clamping before the cast keeps huge coordinates in range. Callers limit a loop's start to
  // 0..size and its end to -1..size - 1, so a shape wholly off the image gives an empty loop: on
  // 10 columns, 10 to 9 on the right and 0 to -1 on the left.
  return Integer(std::clamp(std::nearbyint(V), double(Lo), double(Hi)));
}

/* The weight of a pixel Distance (> 0) outside a rectangle edge: 1 at the edge, 0 one pixel out. */
Single EdgeWeight(Single Distance)
{
  return std::max(Single(0), 1 - Distance);
}

struct TBox {
  Single Left, Right, Bottom, Top;
};

// Right and Top are limited to the size itself, not to the last pixel. The clamp can leave Left
// above Right: 20..30 on a 10 pixel wide image becomes 20 and 10, and FillRectangle's column loop
// then runs from 10 to 9, painting nothing.
TBox SortedClampedBox(const TZelmarImage &Image, Single X1, Single Y1, Single X2, Single Y2)
{
  TBox B;
  B.Left = std::min(X1, X2);
  B.Right = std::max(X1, X2);
  B.Bottom = std::min(Y1, Y2);
  B.Top = std::max(Y1, Y2);
  B.Left = std::max(B.Left, Single(0));
  B.Bottom = std::max(B.Bottom, Single(0));
  B.Right = std::min(B.Right, Single(Image.Width()));
  B.Top = std::min(B.Top, Single(Image.Height()));
  return B;
}

} // namespace

void TZelmarImage::FillEllipse(Single X, Single Y, Single RadiusX, Single RadiusY, const TVector4 &Color)
{
  if (!AllFinite({X, Y, RadiusX, RadiusY}) || IsEmpty())
    return;
  TCompositor Comp(*this, Color);
  // D below is 0 on the outline and grows inwards; R is the value it reaches about one pixel
  // inside. For a circle of radius 10, R is 0.2 and D one pixel in is 1 - 0.81 = 0.19, so the soft
  // edge is about a pixel wide.
  const Single R = 1 / RadiusX + 1 / RadiusY;
  const Integer W = Integer(Width()) - 1, H = Integer(Height()) - 1;
  for (Integer I = RoundInto(Y - RadiusY, 0, H + 1), IEnd = RoundInto(Y + RadiusY, -1, H); I <= IEnd; I++)
    for (Integer J = RoundInto(X - RadiusX, 0, W + 1), JEnd = RoundInto(X + RadiusX, -1, W); J <= JEnd; J++) {
      const Single DY = (Single(I) - Y) / RadiusY, DX = (Single(J) - X) / RadiusX;
      const Single D = 1 - DY * DY - DX * DX;
      // Written as a negation so that the NaN a zero radius can produce is skipped too.
      if (!(D >= 0))
        continue;
      Comp.Paint(J, I, D < R ? Color.W * D / R : Color.W);
    }
}

void TZelmarImage::Ellipse(Single X, Single Y, Single RadiusX, Single RadiusY, Single LineWidth,
                           const TVector4 &Color)
{
  if (!AllFinite({X, Y, RadiusX, RadiusY, LineWidth}) || IsEmpty())
    return;
  TCompositor Comp(*this, Color);
  const Single R = 1 / RadiusX + 1 / RadiusY;
  const Single InnerX = RadiusX - LineWidth, InnerY = RadiusY - LineWidth;
  // Q does for the inner outline what R does for the outer one. With radii 10 and LineWidth 2 the
  // inner radii are 8 and Q is 0.25; a pixel 7 from the centre has A = 15 / 64, so 1 - A / Q
  // leaves 0.0625 of the weight.
  const Single Q = 1 / InnerY + 1 / InnerX;
  const Integer W = Integer(Width()) - 1, H = Integer(Height()) - 1;
  for (Integer I = RoundInto(Y - RadiusY, 0, H + 1), IEnd = RoundInto(Y + RadiusY, -1, H); I <= IEnd; I++) {
    const Single IY = (Single(I) - Y) / InnerY;
    const Single Ri = 1 - IY * IY;
    for (Integer J = RoundInto(X - RadiusX, 0, W + 1), JEnd = RoundInto(X + RadiusX, -1, W); J <= JEnd; J++) {
      const Single DY = (Single(I) - Y) / RadiusY, DX = (Single(J) - X) / RadiusX;
      const Single D = 1 - DY * DY - DX * DX;
      if (!(D >= 0))
        continue;
      const Single IX = (Single(J) - X) / InnerX;
      const Single A = Ri - IX * IX;
      // Where A exceeds Q the pixel lies in the hole, past the inner fade, and 1 - A / Q would be
      // negative.
      if (!(Q >= A))
        continue;
      Single Weight = D < R ? Color.W * D / R : Color.W;
      if (A > 0)
        Weight = (1 - A / Q) * Weight;
      Comp.Paint(J, I, Weight);
    }
  }
}

void TZelmarImage::FillRectangle(Single X1, Single Y1, Single X2, Single Y2, const TVector4 &Color)
{
  if (!AllFinite({X1, Y1, X2, Y2}) || IsEmpty())
    return;
  TCompositor Comp(*this, Color);
  const TBox B = SortedClampedBox(*this, X1, Y1, X2, Y2);
  const Integer W = Integer(Width()) - 1, H = Integer(Height()) - 1;
  for (Integer I = RoundInto(B.Bottom - 1, 0, H + 1), IEnd = RoundInto(B.Top + 1, -1, H); I <= IEnd; I++) {
    const Single FI = Single(I);
    const Single WY = FI < B.Bottom ? EdgeWeight(B.Bottom - FI) : FI > B.Top ? EdgeWeight(FI - B.Top) : 1;
    for (Integer J = RoundInto(B.Left - 1, 0, W + 1), JEnd = RoundInto(B.Right + 1, -1, W); J <= JEnd; J++) {
      const Single FJ = Single(J);
      const Single WX = FJ < B.Left ? EdgeWeight(B.Left - FJ) : FJ > B.Right ? EdgeWeight(FJ - B.Right) : 1;
      // Taking the smaller axis weight, then squaring it, makes the edge fall off faster than
      // linearly: half a pixel outside one side gives 0.25 of the colour's alpha.
      const Single Weight = std::min(WX, WY);
      Comp.Paint(J, I, Weight * Weight * Color.W);
    }
  }
}

void TZelmarImage::Rectangle(Single X1, Single Y1, Single X2, Single Y2, Single LineWidth,
                             const TVector4 &Color)
{
  if (!AllFinite({X1, Y1, X2, Y2, LineWidth}) || IsEmpty())
    return;
  TCompositor Comp(*this, Color);
  const TBox B = SortedClampedBox(*this, X1, Y1, X2, Y2);
  const Single L = LineWidth;
  const Integer W = Integer(Width()) - 1, H = Integer(Height()) - 1;
  // The first matching branch decides the weight. The solid border has to be tested before the
  // inner fades: past it, FJ is at least B.Left + L, so B.Left + L + 1 - FJ cannot exceed 1. With
  // Left 2.5 and L 1, column 4 gets 0.5, which is squared when painted.
  for (Integer I = RoundInto(B.Bottom - 1, 0, H + 1), IEnd = RoundInto(B.Top + 1, -1, H); I <= IEnd; I++)
    for (Integer J = RoundInto(B.Left - 1, 0, W + 1), JEnd = RoundInto(B.Right + 1, -1, W); J <= JEnd; J++) {
      const Single FI = Single(I), FJ = Single(J);
      Single Weight;
      if (FJ < B.Left)
        Weight = EdgeWeight(B.Left - FJ);
      else if (FI < B.Bottom)
        Weight = EdgeWeight(B.Bottom - FI);
      else if (FJ > B.Right)
        Weight = EdgeWeight(FJ - B.Right);
      else if (FI > B.Top)
        Weight = EdgeWeight(FI - B.Top);
      else if (FJ < B.Left + L || FI < B.Bottom + L || FJ > B.Right - L || FI > B.Top - L)
        Weight = 1;
      else if (FJ < B.Left + L + 1)
        Weight = B.Left + L + 1 - FJ;
      else if (FI < B.Bottom + L + 1)
        Weight = B.Bottom + L + 1 - FI;
      else if (FJ > B.Right - L - 1)
        Weight = FJ - (B.Right - L - 1);
      else if (FI > B.Top - L - 1)
        Weight = FI - (B.Top - L - 1);
      else
        Weight = 0;
      if (Weight > 0)
        Comp.Paint(J, I, Weight * Weight * Color.W);
    }
}

void TZelmarImage::Line(Single X1, Single Y1, Single X2, Single Y2, Single LineWidth, const TVector4 &Color)
{
  if (!AllFinite({X1, Y1, X2, Y2, LineWidth}) || IsEmpty())
    return;
  TCompositor Comp(*this, Color);
  // The clamped box only bounds the loops; the distances use the ends as given, so a line running
  // off the image keeps its slope.
  const TBox B = SortedClampedBox(*this, X1, Y1, X2, Y2);
  const Single HalfW = LineWidth * 0.5f;
  const Single DX = X2 - X1, DY = Y2 - Y1;
  const Single Len = std::sqrt(DX * DX + DY * DY);
  const Single UX = DX / Len, UY = DY / Len; // NaN for a zero-length line: only the round ends paint
  const Single SegmentLength = DY * (DY / Len) + DX * (DX / Len);
  // Coverage is worked out on squared distances, which needs no square root per pixel. LineWidth 2
  // gives H2 = 1, Band = 2.5 and Outer = 3.5, so a squared distance of 2 is covered (3.5 - 2) /
  // 2.5 = 0.6.
  const Single H2 = HalfW * HalfW, Band = LineWidth + 0.5f, Outer = H2 + Band;
  auto Coverage = [&](Single Dist2) -> Single {
    if (H2 > Dist2)
      return 1;
    if (Outer > Dist2)
      return (Outer - Dist2) / Band;
    return -1; // outside: try the other end
  };
  const Integer W = Integer(Width()) - 1, H = Integer(Height()) - 1;
  for (Integer I = RoundInto(B.Bottom - HalfW - 1, 0, H + 1), IEnd = RoundInto(B.Top + HalfW + 1, -1, H);
       I <= IEnd; I++)
    for (Integer J = RoundInto(B.Left - HalfW - 1, 0, W + 1), JEnd = RoundInto(B.Right + HalfW + 1, -1, W);
         J <= JEnd; J++) {
      const Single PX = Single(J) - X1, PY = Single(I) - Y1;
      const Single Proj = PX * UX + PY * UY;
      const Single S1 = PX * PX + PY * PY;
      Single C;
      if (0 <= Proj && Proj <= SegmentLength) {
        // Pythagoras: the squared distance to the first end less the squared run along the line is
        // the squared distance to the line.
        const Single Perp = S1 - Proj * Proj;
        C = H2 > Perp ? 1 : Outer > Perp ? (Outer - Perp) / Band : 0;
      } else {
        C = Coverage(S1);
        if (C < 0) {
          const Single QX = Single(J) - X2, QY = Single(I) - Y2;
          C = std::max(Coverage(QX * QX + QY * QY), Single(0));
        }
      }
      if (C > 0)
        Comp.Paint(J, I, C * Color.W);
    }
}

void TZelmarImage::FloodFill(Integer X, Integer Y, const TVector4 &NewColor, Single Tolerance)
{
  const Integer W = Integer(Width()), H = Integer(Height());
  if (X < 0 || Y < 0 || X >= W || Y >= H)
    return;
  // Marks are collected first and colours written at the end, so comparisons always read the
  // original picture. Passes repeat over a growing box until one adds no mark.
  std::vector<Byte> Marked(std::size_t(W) * std::size_t(H), 0);
  auto Mark = [&](Integer PX, Integer PY) -> Byte & {
    return Marked[std::size_t(PY) * std::size_t(W) + std::size_t(PX)];
  };
  const TVector4 Start = GetColor(Cardinal(X), Cardinal(Y), 0);
  Mark(X, Y) = 1;
  Integer Lo = X - 1, Hi = X + 1, Bottom = Y - 1, Top = Y + 1;
  auto HasMarkedNeighbour = [&](Integer PX, Integer PY) {
    for (Integer NY = std::max(PY - 1, 0); NY <= std::min(PY + 1, H - 1); NY++)
      for (Integer NX = std::max(PX - 1, 0); NX <= std::min(PX + 1, W - 1); NX++)
        if ((NX != PX || NY != PY) && Mark(NX, NY))
          return true;
    return false;
  };
  bool Changed = true;
  while (Changed) {
    Changed = false;
    Lo = std::max(Lo, 0);
    Hi = std::min(Hi, W - 1);
    Bottom = std::max(Bottom, 0);
    Top = std::min(Top, H - 1);
    Integer NewHi = Hi;
    const Integer PassLo = Lo, PassHi = Hi;
    for (Integer PX = PassLo; PX <= PassHi; PX++) {
      const Integer ColumnBottom = Bottom, ColumnTop = Top;
      for (Integer PY = ColumnBottom; PY <= ColumnTop; PY++) {
        if (Mark(PX, PY))
          continue;
        const TVector4 C = GetColor(Cardinal(PX), Cardinal(PY), 0);
        const TVector4 D = C - Start;
        const Single Distance = std::sqrt(D.X * D.X + D.Y * D.Y + D.Z * D.Z + D.W * D.W);
        // The comparison is strict, so a Tolerance of 0 fills just the start pixel, which was
        // marked beforehand. Alpha counts in the distance, and diagonal neighbours connect.
        if (Tolerance > Distance && HasMarkedNeighbour(PX, PY)) {
          Mark(PX, PY) = 1;
          Changed = true;
          // A mark on the border of the box widens it by one. New columns wait for the next pass,
          // while new rows are already seen by the next column, which rereads Bottom and Top.
          if (PX == NewHi && NewHi < W - 1)
            NewHi++;
          if (PY == Bottom && Bottom > 0)
            Bottom--;
          if (PX == Lo && Lo > 0)
            Lo--;
          if (PY == Top && Top < H - 1)
            Top++;
        }
      }
    }
    Hi = NewHi;
  }
  for (Integer PY = 0; PY < H; PY++)
    for (Integer PX = 0; PX < W; PX++)
      if (Mark(PX, PY))
        SetColor(Cardinal(PX), Cardinal(PY), 0, NewColor);
}

} // namespace zelmar
