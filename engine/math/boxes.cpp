/*
 * Computes with axis-aligned boxes held as two corners, Data[0] the minimum and Data[1] the
 * maximum: building, measuring, growing, transforming and testing them against points, rays,
 * planes, triangles, spheres and other boxes. An empty box is a state of its own, so methods ask
 * IsEmpty before they trust the corners, then either raise EBox3DEmpty, return a fallback or
 * answer false. Boxes of vertex data are gathered by one rule, starting from the first vertex and
 * widening by strict comparisons; the SSE2 paths reproduce the results of the scalar loops.
 * Triangle and tolerant plane tests are handed to the inline code of box_triangle_overlap.h.
 */
#include "engine/math/boxes.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/numeric_utils.h"
#include "engine/math/box_triangle_overlap.h"
#include "engine/math/geometry_kernels.h"
#include "engine/math/planes_lines.h"

namespace zelmar {

namespace {

[[noreturn]] void RaiseEmpty()
{
  throw EBox3DEmpty("Empty box 3d: no middle point, no sizes etc.");
}

// Replaces a size of exactly zero by Default unless AllowZero is set, so that callers can divide
// by the result. With AllowZero false and Default 5, a box shrunk to a point reports 5 and a box
// of average size 0.1 still reports 0.1.
Single AverageOrDefault(Single Value, bool AllowZero, Single Default)
{
  return !AllowZero && Value == 0 ? Default : Value;
}

} // namespace

// One negative size is enough to make the whole box empty, while a zero size gives a flat but
// non-empty box. Center (1, 1, 1) with size (2, 4, 6) gives the corners (0, -1, -2) and (2, 3, 4).
TBox3D TBox3D::FromCenterSize(const TVector3 &Center, const TVector3 &Size)
{
  if (Size.X < 0 || Size.Y < 0 || Size.Z < 0)
    return Empty();
  return {{Center - Size * 0.5f, Center + Size * 0.5f}};
}

void TBox3D::CheckNonEmpty() const
{
  if (IsEmpty())
    RaiseEmpty();
}

TVector3 TBox3D::Min() const
{
  if (IsEmpty())
    throw EBox3DEmpty("Empty box 3D (Box.IsEmpty), cannot get minimum point");
  return Data[0];
}

TVector3 TBox3D::Max() const
{
  if (IsEmpty())
    throw EBox3DEmpty("Empty box 3D (Box.IsEmpty), cannot get maximum point");
  return Data[1];
}

// Moves one corner and leaves the other, so Value must not exceed the maximum in any coordinate;
// this is not checked. An empty box is refused because its other corner means nothing.
void TBox3D::SetMin(const TVector3 &Value)
{
  if (IsEmpty())
    throw EBox3DEmpty(
        "Empty box 3D (Box.IsEmpty), cannot set minimum point. Set the whole box to non-empty using "
        "the global Box3D() function");
  Data[0] = Value;
}

void TBox3D::SetMax(const TVector3 &Value)
{
  if (IsEmpty())
    throw EBox3DEmpty(
        "Empty box 3D (Box.IsEmpty), cannot set maximum point. Set the whole box to non-empty using "
        "the global Box3D() function");
  Data[1] = Value;
}

// Never raises: an empty box is reported as center zero and size -1 on each axis. FromCenterSize
// turns that negative size back into an empty box, so the pair survives a round trip.
void TBox3D::ToCenterSize(TVector3 &ACenter, TVector3 &ASize) const
{
  if (IsEmpty()) {
    ACenter = TVector3::Zero();
    ASize = TVector3(-1, -1, -1);
  } else {
    ACenter = Center();
    ASize = Size();
  }
}

TVector3 TBox3D::Center() const
{
  CheckNonEmpty();
  return (Data[0] + Data[1]) * 0.5f;
}

// Raises on an empty box, and so do SizeX, SizeY, SizeZ and the overloads of AverageSize, MaxSize
// and MinSize without parameters, which all go through here.
TVector3 TBox3D::Size() const
{
  CheckNonEmpty();
  return Data[1] - Data[0];
}

Single TBox3D::SizeX() const
{
  return Size().X;
}
Single TBox3D::SizeY() const
{
  return Size().Y;
}
Single TBox3D::SizeZ() const
{
  return Size().Z;
}

Single TBox3D::AverageSize() const
{
  const TVector3 S = Size();
  return (S.X + S.Y + S.Z) / 3;
}

// EmptyBoxSize serves two cases: an empty box and, when AllowZero is false, a box whose average
// size is zero.
Single TBox3D::AverageSize(bool AllowZero, Single EmptyBoxSize) const
{
  if (IsEmpty())
    return EmptyBoxSize;
  return AverageOrDefault(AverageSize(), AllowZero, EmptyBoxSize);
}

// Averages the two sizes left after dropping axis IgnoreIndex. The empty box is answered first, so
// a wrong IgnoreIndex raises only for a non-empty box.
Single TBox3D::AverageSize2D(bool AllowZero, Integer IgnoreIndex, Single EmptyBoxSize) const
{
  if (IsEmpty())
    return EmptyBoxSize;
  if (IgnoreIndex < 0 || IgnoreIndex > 2)
    throw EInternalError::CreateFromCode(20221209);
  T3DAxis A, B;
  OtherTwoAxes(IgnoreIndex, A, B);
  const TVector3 S = Size();
  return AverageOrDefault((S.Data[A] + S.Data[B]) * 0.5f, AllowZero, EmptyBoxSize);
}

Single TBox3D::MaxSize() const
{
  return Size().Max();
}

Single TBox3D::MaxSize(bool AllowZero, Single EmptyBoxSize) const
{
  if (IsEmpty())
    return EmptyBoxSize;
  return AverageOrDefault(MaxSize(), AllowZero, EmptyBoxSize);
}

Single TBox3D::MinSize() const
{
  return Size().Min();
}

// Sums the six faces: sizes 2, 3 and 4 give 2 * (6 + 12 + 8) = 52. A box flat on one axis still
// has area, so the zero fallback applies when at least two sizes are zero.
Single TBox3D::SurfaceArea(bool AllowZero, Single EmptyBoxArea) const
{
  if (IsEmpty())
    return EmptyBoxArea;
  const TVector3 S = Size();
  return AverageOrDefault(2 * (S.X * S.Y + S.Y * S.Z + S.X * S.Z), AllowZero, EmptyBoxArea);
}

// Gives 0 for an empty box, where Size alone would raise.
Single TBox3D::Diagonal() const
{
  return IsEmpty() ? 0 : Size().Length();
}

// Measures from the origin of the coordinate system, not from the middle of the box: the distance
// to the farthest corner. A box from (0, 0, 0) to (3, 4, 0) has radius 5. Squared lengths are
// compared so that a single root is taken at the end.
Single TBox3D::Radius() const
{
  if (IsEmpty())
    return 0;
  Single Best = 0;
  for (int I = 0; I < 8; ++I) {
    const TVector3 C(Data[(I >> 2) & 1].X, Data[(I >> 1) & 1].Y, Data[I & 1].Z);
    Best = std::fmax(Best, C.LengthSqr());
  }
  return std::sqrt(Best);
}

// The same measure in the plane of the two axes other than IgnoreIndex, over the four corners of
// that rectangle.
Single TBox3D::Radius2D(Integer IgnoreIndex) const
{
  if (IsEmpty())
    return 0;
  if (IgnoreIndex < 0 || IgnoreIndex > 2)
    throw EInternalError("Invalid IgnoreIndex for TBox3D.Radius2D");
  T3DAxis A, B;
  OtherTwoAxes(IgnoreIndex, A, B);
  Single Best = 0;
  for (int I = 0; I < 2; ++I)
    for (int J = 0; J < 2; ++J) {
      const Single X = Data[I].Data[A], Y = Data[J].Data[B];
      Best = std::fmax(Best, X * X + Y * Y);
    }
  return std::sqrt(Best);
}

void TBox3D::Enlarge(Single Delta)
{
  Enlarge(TVector3(Delta, Delta, Delta));
}

// Delta is added on both sides, so each size grows by twice Delta: a size of 4 with Delta 1
// becomes 6. There is no test for an empty box here; Enlarged makes that test before calling.
void TBox3D::Enlarge(const TVector3 &Delta)
{
  Data[0] -= Delta;
  Data[1] += Delta;
}

TBox3D TBox3D::Enlarged(Single Delta) const
{
  return Enlarged(TVector3(Delta, Delta, Delta));
}

TBox3D TBox3D::Enlarged(const TVector3 &Delta) const
{
  if (IsEmpty())
    return Empty();
  TBox3D R = *this;
  R.Enlarge(Delta);
  return R;
}

TBox3D TBox3D::Translate(const TVector3 &V) const
{
  if (IsEmpty())
    return Empty();
  return {{Data[0] + V, Data[1] + V}};
}

TBox3D TBox3D::TranslateBack(const TVector3 &V) const
{
  if (IsEmpty())
    return Empty();
  return {{Data[0] - V, Data[1] - V}};
}

// An empty box adds nothing, and an empty receiver simply becomes Box2. Without these two cases
// the meaningless corners of an empty box would enter the comparisons.
void TBox3D::Include(const TBox3D &Box2)
{
  if (Box2.IsEmpty())
    return;
  if (IsEmpty()) {
    *this = Box2;
    return;
  }
  for (int I = 0; I < 3; ++I) {
    if (Box2.Data[0].Data[I] < Data[0].Data[I])
      Data[0].Data[I] = Box2.Data[0].Data[I];
    if (Box2.Data[1].Data[I] > Data[1].Data[I])
      Data[1].Data[I] = Box2.Data[1].Data[I];
  }
}

void TBox3D::Include(const TVector3 &Point)
{
  if (IsEmpty()) {
    // The first point makes a box of zero size, which counts as non-empty and can then grow.
    Data[0] = Data[1] = Point;
    return;
  }
  for (int I = 0; I < 3; ++I) {
    if (Point.Data[I] < Data[0].Data[I])
      Data[0].Data[I] = Point.Data[I];
    if (Point.Data[I] > Data[1].Data[I])
      Data[1].Data[I] = Point.Data[I];
  }
}

void TBox3D::Include(const TVector3 *Points, std::size_t Count)
{
  if (Count == 0)
    return;
  // Boxes the points first and merges once, so the array goes through the fast packed path; stride
  // 0 means tightly packed.
  Include(CalculateBoundingBox(Points, Count, 0));
}

void TBox3D::Include(const TVector3List &Points)
{
  Include(Points.ItemsPointer(), Points.size());
}

// Points on the border are inside. The negated form of the test also makes a NaN coordinate fail
// it.
bool TBox3D::Contains(const TVector3 &Point) const
{
  if (IsEmpty())
    return false;
  for (int I = 0; I < 3; ++I)
    if (!(Data[0].Data[I] <= Point.Data[I] && Point.Data[I] <= Data[1].Data[I]))
      return false;
  return true;
}

bool TBox3D::Contains2D(const TVector2 &Point) const
{
  if (IsEmpty())
    return false;
  return Data[0].X <= Point.X && Point.X <= Data[1].X && Data[0].Y <= Point.Y && Point.Y <= Data[1].Y;
}

// Tests the two axes other than IgnoreIndex and leaves that coordinate of Point unread, which
// amounts to a box infinitely long on that axis.
bool TBox3D::Contains2D(const TVector3 &Point, Integer IgnoreIndex) const
{
  if (IsEmpty())
    return false;
  if (IgnoreIndex < 0 || IgnoreIndex > 2)
    throw EInternalError("Invalid IgnoreIndex for TBox3D.Contains2D");
  T3DAxis A, B;
  OtherTwoAxes(IgnoreIndex, A, B);
  return Data[0].Data[A] <= Point.Data[A] && Point.Data[A] <= Data[1].Data[A] &&
         Data[0].Data[B] <= Point.Data[B] && Point.Data[B] <= Data[1].Data[B];
}

// Moves Point to the closest point of the box, axis by axis; a point already inside is unchanged.
// The box must be non-empty, since the corners are used without a test.
void TBox3D::ClampPoint(TVector3 &Point) const
{
  for (int I = 0; I < 3; ++I) {
    if (Point.Data[I] < Data[0].Data[I])
      Point.Data[I] = Data[0].Data[I];
    else if (Point.Data[I] > Data[1].Data[I])
      Point.Data[I] = Data[1].Data[I];
  }
}

void TBox3D::Corners(TBoxCorners &AllPoints) const
{
  // Corner order follows the bits of I, with X slowest and Z fastest: corner 5 (binary 101) is
  // maximum X, minimum Y, maximum Z.
  for (int I = 0; I < 8; ++I)
    AllPoints[I] = TVector3(Data[(I >> 2) & 1].X, Data[(I >> 1) & 1].Y, Data[I & 1].Z);
}

// Two empty boxes are equal whatever their corners hold, and an empty box never equals a non-empty
// one.
bool TBox3D::Equals(const TBox3D &Box2) const
{
  if (IsEmpty() || Box2.IsEmpty())
    return IsEmpty() && Box2.IsEmpty();
  return TVector3::Equals(Data[0], Box2.Data[0]) && TVector3::Equals(Data[1], Box2.Data[1]);
}

bool TBox3D::Equals(const TBox3D &Box2, Single Epsilon) const
{
  if (IsEmpty() || Box2.IsEmpty())
    return IsEmpty() && Box2.IsEmpty();
  return TVector3::Equals(Data[0], Box2.Data[0], Epsilon) && TVector3::Equals(Data[1], Box2.Data[1], Epsilon);
}

TFloatRectangle TBox3D::RectangleXY() const
{
  if (IsEmpty())
    return TFloatRectangle::Empty();
  // The rectangle takes left, bottom, width and height, so the maximum corner is turned into
  // sizes.
  return {Data[0].X, Data[0].Y, Data[1].X - Data[0].X, Data[1].Y - Data[0].Y};
}

TFloatRectangle TBox3D::RectangleXZ() const
{
  if (IsEmpty())
    return TFloatRectangle::Empty();
  return {Data[0].X, Data[0].Z, Data[1].X - Data[0].X, Data[1].Z - Data[0].Z};
}

std::string TBox3D::ToString() const
{
  if (IsEmpty())
    return "EMPTY";
  return "(Min: " + Data[0].ToString() + ") - (Max: " + Data[1].ToString() + ")";
}

std::string TBox3D::ToRawString() const
{
  if (IsEmpty())
    return "EMPTY";
  return "(Min: " + Data[0].ToRawString("%g") + ") - (Max: " + Data[1].ToRawString("%g") + ")";
}

// Size is the full edge length, so half of it goes to each side: Size 4 around X = 1 spans -1 to
// 3. A negative Size gives an empty box and zero gives the point itself.
TBox3D Box3DAroundPoint(const TVector3 &Point, Single Size)
{
  if (Size < 0)
    return TBox3D::Empty();
  const TVector3 H(Size * 0.5f, Size * 0.5f, Size * 0.5f);
  return {{Point - H, Point + H}};
}

// Radius is half the edge, unlike Size in Box3DAroundPoint: radius 2 gives an edge of 4.
TBox3D Box3DAroundSphere(const TVector3 &Center, Single Radius)
{
  const TVector3 R(Radius, Radius, Radius);
  return {{Center - R, Center + R}};
}

TBox3D operator+(const TBox3D &Box, const TVector3 &V)
{
  return Box.Translate(V);
}
TBox3D operator+(const TVector3 &V, const TBox3D &Box)
{
  return Box.Translate(V);
}

TBox3D operator+(const TBox3D &Box1, const TBox3D &Box2)
{
  TBox3D R = Box1;
  R.Include(Box2);
  return R;
}

// Orders boxes by their lowest Z and puts empty boxes after all others. Two empty boxes, or two
// boxes with the same minimum Z, compare as 0.
Integer CompareByMinZ(const TBox3D &A, const TBox3D &B)
{
  if (!A.IsEmpty() && (B.IsEmpty() || A.Data[0].Z < B.Data[0].Z))
    return -1;
  if (!B.IsEmpty() && (A.IsEmpty() || B.Data[0].Z < A.Data[0].Z))
    return 1;
  return 0;
}

// Collisions and transforms --------------------------------------------------------

TBox3D TBox3D::Transform(const TMatrix4 &Matrix) const
{
#if defined(__SSE2__)
  const auto &M = Matrix.Data;
  // Matrix data is indexed column first, so M[3] holds the translation and the four compared
  // values are the bottom row. Only when that row is 0, 0, 0, 1 is each result coordinate a plain
  // sum of products, which the shortcut below needs. Empty boxes and other matrices go on to
  // BoxTransformPlain.
  if (!IsEmpty() && M[0][3] == 0 && M[1][3] == 0 && M[2][3] == 0 && M[3][3] == 1) {
    // All result coordinates at once, one column per source coordinate: lane I of column J is
    // M[J][I]. min(A, B) is "B > A ? A : B" and max(B, A) is "B > A ? B : A", NaN included.
    __m128 NewMin = _mm_loadu_ps(M[3]), NewMax = NewMin;
    for (int J = 0; J < 3; ++J) {
      const __m128 Column = _mm_loadu_ps(M[J]);
      const __m128 A = _mm_mul_ps(Column, _mm_set1_ps(Data[0].Data[J]));
      const __m128 B = _mm_mul_ps(Column, _mm_set1_ps(Data[1].Data[J]));
      // Terms are added in the same order as in BoxTransformPlain, translation first and then J =
      // 0, 1, 2, so that rounding is the same on both paths.
      NewMin = _mm_add_ps(NewMin, _mm_min_ps(A, B));
      NewMax = _mm_add_ps(NewMax, _mm_max_ps(B, A));
    }
    alignas(16) Single Lo[4], Hi[4];
    _mm_store_ps(Lo, NewMin);
    _mm_store_ps(Hi, NewMax);
    // The fourth lane carries the bottom row and is dropped.
    return {{TVector3(Lo[0], Lo[1], Lo[2]), TVector3(Hi[0], Hi[1], Hi[2])}};
  }
#endif
  return math_internal::BoxTransformPlain(*this, Matrix);
}

// Scalar form of Transform, which also handles empty boxes and matrices with a different bottom
// row. The result is the axis-aligned box around the transformed box, so a rotation usually makes
// it larger than the original.
TBox3D math_internal::BoxTransformPlain(const TBox3D &Box, const TMatrix4 &Matrix)
{
  if (Box.IsEmpty())
    return TBox3D::Empty();
  const auto &M = Matrix.Data;
  if (M[0][3] == 0 && M[1][3] == 0 && M[2][3] == 0 && M[3][3] == 1) {
    TVector3 NewMin(M[3][0], M[3][1], M[3][2]), NewMax = NewMin;
    for (int I = 0; I < 3; ++I)
      for (int J = 0; J < 3; ++J) {
        // Each matrix element adds its smaller product to the minimum and its larger one to the
        // maximum, which finds the extreme corners without visiting all eight. With element -2,
        // translation 10 and a source range of 1 to 3, the products are -2 and -6, giving the
        // range 4 to 8.
        const Single A = M[J][I] * Box.Data[0].Data[J], B = M[J][I] * Box.Data[1].Data[J];
        if (B > A) {
          NewMin.Data[I] += A;
          NewMax.Data[I] += B;
        } else {
          NewMin.Data[I] += B;
          NewMax.Data[I] += A;
        }
      }
    return {{NewMin, NewMax}};
  }
  // The per-element shortcut does not hold for a general matrix, so all eight corners are
  // transformed and boxed.
  TBoxCorners C;
  Box.Corners(C);
  const TVector3 First = Matrix.MultPoint(C[0]);
  TBox3D R{{First, First}};
  for (int I = 1; I < 8; ++I) {
    const TVector3 P = Matrix.MultPoint(C[I]);
    for (int K = 0; K < 3; ++K) {
      if (P.Data[K] < R.Data[0].Data[K])
        R.Data[0].Data[K] = P.Data[K];
      if (P.Data[K] > R.Data[1].Data[K])
        R.Data[1].Data[K] = P.Data[K];
    }
  }
  return R;
}

namespace {

bool OnFace(const TBox3D &Box, Integer I, const TVector3 &P)
{
  T3DAxis A, B;
  OtherTwoAxes(I, A, B);
  return Box.Data[0].Data[A] <= P.Data[A] && P.Data[A] <= Box.Data[1].Data[A] &&
         Box.Data[0].Data[B] <= P.Data[B] && P.Data[B] <= Box.Data[1].Data[B];
}

/* The candidate faces on coordinate I (0: Min face, 1: Max face) for a start point Origin. */
int CandidateFaces(const TBox3D &Box, Integer I, const TVector3 &Origin, int (&Faces)[2])
{
  // Seen from outside the range on this axis, only the nearer face can be where the box is
  // entered; the far one would be an exit. From within the range, either face may be reached,
  // depending on the direction.
  if (Box.Data[0].Data[I] > Origin.Data[I]) {
    Faces[0] = 0;
    return 1;
  }
  if (Box.Data[1].Data[I] < Origin.Data[I]) {
    Faces[0] = 1;
    return 1;
  }
  Faces[0] = 0;
  Faces[1] = 1;
  return 2;
}

} // namespace

// Intersects the ray with the plane of each candidate face, keeps hits that lie on the face and
// returns the one with the smallest T. For an origin inside the box this is the face where the ray
// leaves. The outputs are written only when a hit is found.
bool TBox3D::TryRayEntry(TVector3 &Intersection, Single &Distance, const TVector3 &RayOrigin,
                         const TVector3 &RayDirection) const
{
  bool Found = false;
  for (Integer I = 0; I < 3; ++I) {
    int Faces[2];
    const int N = CandidateFaces(*this, I, RayOrigin, Faces);
    for (int F = 0; F < N; ++F) {
      TVector3 P;
      Single T;
      if (!TrySimplePlaneRayIntersection(P, T, I, Data[Faces[F]].Data[I], RayOrigin, RayDirection))
        continue;
      if (!OnFace(*this, I, P))
        continue;
      // Found is tested first because Distance may be uninitialised until the first hit, as in the
      // overload that returns only the point.
      if (!Found || T < Distance) {
        Found = true;
        Intersection = P;
        Distance = T;
      }
    }
  }
  return Found;
}

bool TBox3D::TryRayEntry(TVector3 &Intersection, const TVector3 &RayOrigin,
                         const TVector3 &RayDirection) const
{
  Single Distance;
  return TryRayEntry(Intersection, Distance, RayOrigin, RayDirection);
}

bool TBox3D::TryRayEntry(Single &Distance, const TVector3 &RayOrigin, const TVector3 &RayDirection) const
{
  TVector3 Intersection;
  return TryRayEntry(Intersection, Distance, RayOrigin, RayDirection);
}

// Treats the box as solid: an origin inside or on the border is itself the hit, at distance 0.
// TryRayEntry would report a face instead.
bool TBox3D::TryRayHit(TVector3 &Intersection, Single &Distance, const TVector3 &RayOrigin,
                       const TVector3 &RayDirection) const
{
  if (Contains(RayOrigin)) {
    Intersection = RayOrigin;
    Distance = 0;
    return true;
  }
  return TryRayEntry(Intersection, Distance, RayOrigin, RayDirection);
}

bool TBox3D::TryRayHit(TVector3 &Intersection, const TVector3 &RayOrigin, const TVector3 &RayDirection) const
{
  Single Distance;
  return TryRayHit(Intersection, Distance, RayOrigin, RayDirection);
}

// Tests the surface only, so a segment lying wholly inside the box gives false. Candidate faces
// are chosen from Pos1, and the first hit ends the search.
bool TBox3D::SegmentHitsFaces(const TVector3 &Pos1, const TVector3 &Pos2) const
{
  for (Integer I = 0; I < 3; ++I) {
    int Faces[2];
    const int N = CandidateFaces(*this, I, Pos1, Faces);
    for (int F = 0; F < N; ++F) {
      TVector3 P;
      if (TrySimplePlaneSegmentIntersection(P, I, Data[Faces[F]].Data[I], Pos1, Pos2) && OnFace(*this, I, P))
        return true;
    }
  }
  return false;
}

// Evaluates the plane at two opposite corners, the lowest and the highest along its normal; the
// other six lie between them. For the plane (1, 0, 0, -5), a box with X from 6 to 8 is outside, 1
// to 3 is inside and 4 to 6 intersects. A box that just touches the plane counts as intersecting.
TPlaneCollision TBox3D::ClassifyByPlane(const TVector4 &Plane) const
{
  if (IsEmpty())
    return pcNone;
  TVector3 VMin, VMax;
  for (int I = 0; I < 3; ++I) {
    const bool Positive = Plane.Data[I] >= 0;
    VMin.Data[I] = Data[Positive ? 0 : 1].Data[I];
    VMax.Data[I] = Data[Positive ? 1 : 0].Data[I];
  }
  if (TVector3::DotProduct(Plane.XYZ, VMin) + Plane.W > 0)
    return pcOutside;
  if (TVector3::DotProduct(Plane.XYZ, VMax) + Plane.W < 0)
    return pcInside;
  return pcIntersecting;
}

// Gives the pcInside answer of ClassifyByPlane with one corner: if the highest corner along the
// normal is below the plane, so is the rest.
bool TBox3D::EntirelyInsidePlane(const TVector4 &Plane) const
{
  if (IsEmpty())
    return false;
  TVector3 VMax;
  for (int I = 0; I < 3; ++I)
    VMax.Data[I] = Data[Plane.Data[I] >= 0 ? 1 : 0].Data[I];
  return TVector3::DotProduct(Plane.XYZ, VMax) + Plane.W < 0;
}

// The counterpart for pcOutside, using the lowest corner along the normal. Touching the plane is
// not enough.
bool TBox3D::EntirelyOutsidePlane(const TVector4 &Plane) const
{
  if (IsEmpty())
    return false;
  TVector3 VMin;
  for (int I = 0; I < 3; ++I)
    VMin.Data[I] = Data[Plane.Data[I] >= 0 ? 0 : 1].Data[I];
  return TVector3::DotProduct(Plane.XYZ, VMin) + Plane.W > 0;
}

// Works in double precision with the tolerance OverlapEpsilon, so a box that just touches the
// plane overlaps it. Plane must be given relative to the middle of the box.
bool CenteredBoxOverlapsPlane(const TVector3 &HalfSize, const TVector4 &Plane)
{
  return box_triangle::PlaneBoxOverlap(Vector3Double(Plane.XYZ), Plane.W, Vector3Double(HalfSize));
}

bool TBox3D::OverlapsTriangle(const TTriangle3 &Triangle) const
{
  if (IsEmpty())
    return false;
  // Middle and half sizes are computed in single precision and then widened. The triangle is moved
  // into the box's frame in double precision, because the separating axis tests need the box
  // centred at the origin.
  const TVector3 C = (Data[0] + Data[1]) * 0.5f, HS = (Data[1] - Data[0]) * 0.5f;
  const TVector3Double CD = Vector3Double(C);
  return CenteredBoxOverlapsTriangle(Vector3Double(HS), Vector3Double(Triangle[0]) - CD,
                                     Vector3Double(Triangle[1]) - CD, Vector3Double(Triangle[2]) - CD);
}

// Boxes that share only a face, edge or corner overlap. One axis with a gap is enough to separate
// them.
bool TBox3D::Overlaps(const TBox3D &Box2) const
{
  if (IsEmpty() || Box2.IsEmpty())
    return false;
  for (int I = 0; I < 3; ++I)
    if (Data[1].Data[I] < Box2.Data[0].Data[I] || Box2.Data[1].Data[I] < Data[0].Data[I])
      return false;
  return true;
}

// The sphere passes through all eight corners, so its radius is half the diagonal, returned
// squared. For an empty box RadiusSqr is 0 and SphereCenter keeps its old value.
void TBox3D::EnclosingSphere(TVector3 &SphereCenter, Single &RadiusSqr) const
{
  if (IsEmpty()) {
    RadiusSqr = 0;
    return;
  }
  SphereCenter = Center();
  RadiusSqr = PointsDistanceSqr(SphereCenter, Data[0]);
}

// Widens the box by the radius on each axis and tests the center, which is looser than
// OverlapsSphere near edges and corners. For a box from 0 to 1 on each axis and a sphere of radius
// 1 at (2, 2, 2) this is true, while the squared distance of 3 makes OverlapsSphere false.
bool TBox3D::SphereInExpandedBox(const TVector3 &SphereCenter, Single SphereRadius) const
{
  if (IsEmpty())
    return false;
  for (int I = 0; I < 3; ++I)
    if (!(Data[0].Data[I] - SphereRadius <= SphereCenter.Data[I] &&
          SphereCenter.Data[I] <= Data[1].Data[I] + SphereRadius))
      return false;
  return true;
}

namespace {
// Squared distance from C to the range Lo to Hi, zero within it: C = 5 against 1 to 3 gives 4.
// Summed over the axes, this is the squared distance to the closest point of the box.
Single AxisDistanceSqr(Single C, Single Lo, Single Hi)
{
  if (C < Lo)
    return (C - Lo) * (C - Lo);
  if (C > Hi)
    return (C - Hi) * (C - Hi);
  return 0;
}
} // namespace

bool TBox3D::OverlapsSphere(const TVector3 &SphereCenter, Single SphereRadius) const
{
  if (IsEmpty())
    return false;
  Single D = 0;
  for (int I = 0; I < 3; ++I)
    D += AxisDistanceSqr(SphereCenter.Data[I], Data[0].Data[I], Data[1].Data[I]);
  // Comparing squares avoids a root; a sphere that just touches the box overlaps it.
  return D <= SphereRadius * SphereRadius;
}

bool TBox3D::OverlapsSphere2D(const TVector2 &SphereCenter, Single SphereRadius) const
{
  if (IsEmpty())
    return false;
  const Single D = AxisDistanceSqr(SphereCenter.X, Data[0].X, Data[1].X) +
                   AxisDistanceSqr(SphereCenter.Y, Data[0].Y, Data[1].Y);
  return D <= SphereRadius * SphereRadius;
}

// A zero component of Direction picks the maximum here and the minimum in NearestCorner, so the
// two methods return opposite corners even for a direction along an axis.
TVector3 TBox3D::FarthestCorner(const TVector3 &Direction) const
{
  CheckNonEmpty();
  TVector3 R;
  for (int I = 0; I < 3; ++I)
    R.Data[I] = Data[Direction.Data[I] >= 0 ? 1 : 0].Data[I];
  return R;
}

TVector3 TBox3D::NearestCorner(const TVector3 &Direction) const
{
  CheckNonEmpty();
  TVector3 R;
  for (int I = 0; I < 3; ++I)
    R.Data[I] = Data[Direction.Data[I] < 0 ? 1 : 0].Data[I];
  return R;
}

// Builds the plane with normal Direction through that corner. For direction (0, 0, 1) and a
// maximum Z of 7 the plane is (0, 0, 1, -7).
TVector4 TBox3D::FarthestCornerPlane(const TVector3 &Direction) const
{
  return Vector4(Direction, -TVector3::DotProduct(Direction, FarthestCorner(Direction)));
}

TVector4 TBox3D::NearestCornerPlane(const TVector3 &Direction) const
{
  return Vector4(Direction, -TVector3::DotProduct(Direction, NearestCorner(Direction)));
}

// Zero for a point inside the box; raises on an empty one.
Single TBox3D::PointDistanceSqr(const TVector3 &Point) const
{
  CheckNonEmpty();
  Single D = 0;
  for (int I = 0; I < 3; ++I)
    D += AxisDistanceSqr(Point.Data[I], Data[0].Data[I], Data[1].Data[I]);
  return D;
}

Single TBox3D::PointDistance(const TVector3 &Point) const
{
  return std::sqrt(PointDistanceSqr(Point));
}

// Distances to the nearest and farthest corners, not to the nearest point of a face. For a box
// from 0 to 2 on each axis and the point (1, 1, 5), the squared minimum is 1 + 1 + 9 = 11, where
// PointDistanceSqr gives 9.
void TBox3D::CornerDistances(const TVector3 &Point, Single &MinDistance, Single &MaxDistance) const
{
  CheckNonEmpty();
  Single Near = 0, Far = 0;
  for (int I = 0; I < 3; ++I) {
    const Single A = (Point.Data[I] - Data[0].Data[I]) * (Point.Data[I] - Data[0].Data[I]);
    const Single B = (Point.Data[I] - Data[1].Data[I]) * (Point.Data[I] - Data[1].Data[I]);
    if (A < B) {
      Near += A;
      Far += B;
    } else {
      Near += B;
      Far += A;
    }
  }
  // From inside the box the minimum is defined as 0, although the nearest corner is farther away.
  if (Contains(Point))
    Near = 0;
  MinDistance = std::sqrt(Near);
  MaxDistance = std::sqrt(Far);
}

// Projects the two extreme corners onto the line through Point along Direction and returns signed
// distances, negative behind Point. From the origin along (0, 0, -1), a box with Z from -10 to -4
// gives 4 and 10. An empty box raises through NearestCorner.
void TBox3D::DirectionDistances(const TVector3 &Point, const TVector3 &Direction, Single &MinDistance,
                                Single &MaxDistance) const
{
  const TVector3 A = NearestCorner(Direction), B = FarthestCorner(Direction);
  const TVector3 PA = PointOnLineClosestToPoint(Point, Direction, A);
  const TVector3 PB = PointOnLineClosestToPoint(Point, Direction, B);
  MinDistance = PointsDistance(Point, PA);
  MaxDistance = PointsDistance(Point, PB);
  // The sign is read on the coordinate where Direction is largest in absolute value, the one where
  // a move along the line shows most clearly.
  const Integer K = MaxAbsVectorCoord(Direction);
  if (Direction.Data[K] > 0) {
    if (PA.Data[K] < Point.Data[K])
      MinDistance = -MinDistance;
    if (PB.Data[K] < Point.Data[K])
      MaxDistance = -MaxDistance;
  } else {
    if (PA.Data[K] > Point.Data[K])
      MinDistance = -MinDistance;
    if (PB.Data[K] > Point.Data[K])
      MaxDistance = -MaxDistance;
  }
}

// Projects the corners in parallel onto the Side and Up axes, measured from Position. Both vectors
// need unit length for the rectangle to be in the units of the box.
TFloatRectangle TBox3D::ProjectionRectangle(const TVector3 &Position, const TVector3 & /*Direction*/,
                                            const TVector3 &Side, const TVector3 &Up) const
{
  TBoxCorners C;
  Corners(C);
  auto Project = [&](const TVector3 &Q) {
    return TVector2(TVector3::DotProduct(Q - Position, Side), TVector3::DotProduct(Q - Position, Up));
  };
  // Starts from a rectangle of zero size at the first corner, so that the origin is not included
  // by accident.
  TFloatRectangle R = FloatRectangle(Project(C[0]), 0, 0);
  for (int I = 1; I < 8; ++I)
    R = R.IncludePoint(Project(C[I]));
  return R;
}

// Boxes of vertex data ---------------------------------------------------------

TBox3D CalculateBoundingBox(const TGetVertexFromIndexFunc &GetVertex, Cardinal VertsCount)
{
  if (VertsCount == 0)
    return TBox3D::Empty();
  const TVector3 First = GetVertex(0);
  TBox3D R{{First, First}};
  for (Cardinal I = 1; I < VertsCount; ++I) {
    const TVector3 V = GetVertex(static_cast<Integer>(I));
    for (int K = 0; K < 3; ++K) {
      if (R.Data[0].Data[K] > V.Data[K])
        R.Data[0].Data[K] = V.Data[K];
      if (R.Data[1].Data[K] < V.Data[K])
        R.Data[1].Data[K] = V.Data[K];
    }
  }
  return R;
}

namespace {

/* The box of Count vertices read through a byte stride; Get maps a vertex before it is included.
   The coordinates are read as floats, not copied as records, so the loop stays in registers. */
template <class TGet>
TBox3D StridedBox(const TVector3 *Verts, std::size_t Count, std::size_t Stride, TGet Get)
{
  if (Count == 0)
    return TBox3D::Empty();
  // The stride is in bytes, and 0 stands for packed vertices.
  if (Stride == 0)
    Stride = sizeof(TVector3);
  const auto *Bytes = reinterpret_cast<const unsigned char *>(Verts);
  auto Read = [&](std::size_t I) {
    const auto *F = reinterpret_cast<const Single *>(Bytes + I * Stride);
    return Get(F[0], F[1], F[2]);
  };
  // Vertex 0 goes through Get like the others, so the starting extremes are already in the mapped
  // space.
  const TVector3 First = Read(0);
  Single MinX = First.X, MinY = First.Y, MinZ = First.Z, MaxX = MinX, MaxY = MinY, MaxZ = MinZ;
  for (std::size_t I = 1; I < Count; ++I) {
    const TVector3 V = Read(I);
    // The exact comparisons of the per-vertex rule; a NaN coordinate is never taken.
    MinX = MinX > V.X ? V.X : MinX;
    MinY = MinY > V.Y ? V.Y : MinY;
    MinZ = MinZ > V.Z ? V.Z : MinZ;
    MaxX = MaxX < V.X ? V.X : MaxX;
    MaxY = MaxY < V.Y ? V.Y : MaxY;
    MaxZ = MaxZ < V.Z ? V.Z : MaxZ;
  }
  return {{TVector3(MinX, MinY, MinZ), TVector3(MaxX, MaxY, MaxZ)}};
}

#if defined(__SSE2__)
/* The box of Count >= 1 packed vertices, four vertices (three vectors of coordinates) per step.
   Every lane starts at vertex 0's coordinate, so a NaN there stays as in the per-vertex rule;
   min(V, Acc) is "Acc > V ? V : Acc" and max(V, Acc) is "Acc < V ? V : Acc". */
TBox3D PackedBox(const Single *F, std::size_t Count)
{
  // Twelve floats hold four vertices, so the three vectors have the layouts XYZX, YZXY and ZXYZ.
  // The accumulators are filled from vertex 0 in the same layouts, which keeps each lane on one
  // coordinate.
  __m128 Min0 = _mm_setr_ps(F[0], F[1], F[2], F[0]), Min1 = _mm_setr_ps(F[1], F[2], F[0], F[1]),
         Min2 = _mm_setr_ps(F[2], F[0], F[1], F[2]);
  __m128 Max0 = Min0, Max1 = Min1, Max2 = Min2;
  std::size_t I = 0;
  for (; I + 4 <= Count; I += 4) {
    const Single *Group = F + 3 * I;
    const __m128 V0 = _mm_loadu_ps(Group), V1 = _mm_loadu_ps(Group + 4), V2 = _mm_loadu_ps(Group + 8);
    Min0 = _mm_min_ps(V0, Min0);
    Min1 = _mm_min_ps(V1, Min1);
    Min2 = _mm_min_ps(V2, Min2);
    Max0 = _mm_max_ps(V0, Max0);
    Max1 = _mm_max_ps(V1, Max1);
    Max2 = _mm_max_ps(V2, Max2);
  }
  // Linear position K of the stored lanes holds coordinate K mod 3.
  alignas(16) Single Lo[12], Hi[12];
  _mm_store_ps(Lo, Min0);
  _mm_store_ps(Lo + 4, Min1);
  _mm_store_ps(Lo + 8, Min2);
  _mm_store_ps(Hi, Max0);
  _mm_store_ps(Hi + 4, Max1);
  _mm_store_ps(Hi + 8, Max2);
  TBox3D R;
  for (int C = 0; C < 3; ++C) {
    Single MinC = Lo[C], MaxC = Hi[C];
    // Folds the four lanes of coordinate C into one value; for C = 1 these are positions 1, 4, 7
    // and 10.
    for (int K = C + 3; K < 12; K += 3) {
      MinC = MinC > Lo[K] ? Lo[K] : MinC;
      MaxC = MaxC < Hi[K] ? Hi[K] : MaxC;
    }
    for (std::size_t Tail = I; Tail < Count; ++Tail) {
      const Single V = F[3 * Tail + C];
      MinC = MinC > V ? V : MinC;
      MaxC = MaxC < V ? V : MaxC;
    }
    // The per-vertex rule keeps the first vertex that reaches the extreme; the values agree, and
    // only a zero can differ (in sign): take it from the first vertex whose coordinate is zero.
    if (MinC == 0 || MaxC == 0) {
      std::size_t First = 0;
      // The search ends within the array, because an extreme equal to zero was taken from some
      // vertex.
      while (F[3 * First + C] != 0)
        ++First;
      if (MinC == 0)
        MinC = F[3 * First + C];
      if (MaxC == 0)
        MaxC = F[3 * First + C];
    }
    R.Data[0].Data[C] = MinC;
    R.Data[1].Data[C] = MaxC;
  }
  return R;
}
#endif

} // namespace

TBox3D CalculateBoundingBox(const TVector3 *Verts, std::size_t VertsCount, std::size_t VertsStride)
{
#if defined(__SSE2__)
  // The packed path reads vertex 0 at once, so it needs at least one vertex. Zero vertices and
  // other strides go to StridedBox.
  if (VertsCount != 0 && (VertsStride == 0 || VertsStride == sizeof(TVector3)))
    return PackedBox(reinterpret_cast<const Single *>(Verts), VertsCount);
#endif
  return StridedBox(Verts, VertsCount, VertsStride,
                    [](Single X, Single Y, Single Z) { return TVector3(X, Y, Z); });
}

TBox3D math_internal::BoundingBoxPlain(const TVector3 *Verts, std::size_t Count)
{
  return StridedBox(Verts, Count, sizeof(TVector3),
                    [](Single X, Single Y, Single Z) { return TVector3(X, Y, Z); });
}

// Transforms each vertex before boxing it, which can give a tighter box than applying Transform to
// the finished box.
TBox3D CalculateBoundingBox(const TVector3 *Verts, std::size_t VertsCount, std::size_t VertsStride,
                            const TMatrix4 &Transform)
{
  return StridedBox(Verts, VertsCount, VertsStride,
                    [&](Single X, Single Y, Single Z) { return Transform.MultPoint(TVector3(X, Y, Z)); });
}

TBox3D CalculateBoundingBoxFromIndices(const TGetIndexFromIndexNumFunc &GetVertIndex,
                                       Integer VertsIndicesCount, const TGetVertexFromIndexFunc &GetVertex)
{
  Integer Start = 0;
  // Negative indices name no vertex and are skipped. The box must start from a real vertex, so the
  // first valid index is looked up here: for -1, 4, 2, -1 it starts with vertex 4 and then adds
  // vertex 2. If no index is valid, the box is empty.
  while (Start < VertsIndicesCount && GetVertIndex(Start) < 0)
    ++Start;
  if (Start >= VertsIndicesCount)
    return TBox3D::Empty();
  const TVector3 First = GetVertex(GetVertIndex(Start));
  TBox3D R{{First, First}};
  for (Integer I = Start + 1; I < VertsIndicesCount; ++I) {
    const Integer Index = GetVertIndex(I);
    if (Index < 0)
      continue;
    const TVector3 V = GetVertex(Index);
    for (int K = 0; K < 3; ++K) {
      if (R.Data[0].Data[K] > V.Data[K])
        R.Data[0].Data[K] = V.Data[K];
      if (R.Data[1].Data[K] < V.Data[K])
        R.Data[1].Data[K] = V.Data[K];
    }
  }
  return R;
}

namespace {
/* Adapts a vertex callback to the same vertices transformed by a matrix. */
struct TVertTransformCalculator {
  // Points to the caller's matrix without owning it, so the adapter must not outlive that matrix.
  const TMatrix4 *Transform;
  TGetVertexFromIndexFunc GetVertex;
  TVector3 Get(Integer Index) { return Transform->MultPoint(GetVertex(Index)); }
};
} // namespace

TBox3D CalculateBoundingBoxFromIndices(const TGetIndexFromIndexNumFunc &GetVertIndex,
                                       Integer VertsIndicesCount, const TGetVertexFromIndexFunc &GetVertex,
                                       const TMatrix4 &Transform)
{
  // The callback below holds the address of this local, which is valid because the box is finished
  // before the function returns.
  TVertTransformCalculator Calculator{&Transform, GetVertex};
  return CalculateBoundingBoxFromIndices(
      GetVertIndex, VertsIndicesCount,
      TGetVertexFromIndexFunc::Method<&TVertTransformCalculator::Get>(&Calculator));
}

TBox3D CalculateBoundingBox(const TVector3List &Verts)
{
  return CalculateBoundingBox(Verts.ItemsPointer(), Verts.size(), 0);
}

TBox3D CalculateBoundingBox(const TVector3List &Verts, const TMatrix4 &Transform)
{
  return CalculateBoundingBox(Verts.ItemsPointer(), Verts.size(), 0, Transform);
}

TBox3D Box3DFromPoints(const TVector3List &Points)
{
  return CalculateBoundingBox(Points);
}

// Both corners start at vertex 0, so the minimum never exceeds the maximum and a coordinate can
// move at most one of them; hence the else.
TBox3D TriangleBoundingBox(const TTriangle3 &Triangle)
{
  TBox3D R{{Triangle[0], Triangle[0]}};
  for (int V = 1; V < 3; ++V)
    for (int K = 0; K < 3; ++K) {
      if (Triangle[V].Data[K] < R.Data[0].Data[K])
        R.Data[0].Data[K] = Triangle[V].Data[K];
      else if (Triangle[V].Data[K] > R.Data[1].Data[K])
        R.Data[1].Data[K] = Triangle[V].Data[K];
    }
  return R;
}

} // namespace zelmar
