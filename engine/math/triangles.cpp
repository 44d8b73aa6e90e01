/*
 * Geometry of triangles and polygons: areas, normals, planes, interpolation weights, tangents, and
 * tests against points, lines and spheres. A line test intersects the plane first and then checks
 * two weights of the hit point, in a portable form and in an SSE2 form that must give the same
 * bits. Polygons given by indexes are walked as a fan around their first usable vertex. TTriangle
 * joins these parts: it tests lines against its local geometry and remembers the last answer under
 * the caller's tag, while its interpolation works on the world geometry.
 */
#include "engine/math/triangles.h"

#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/numeric_utils.h"
#include "engine/math/geometry_kernels.h"
#include "engine/math/planes_lines.h"

namespace zelmar {

Integer TriangleTestsCounter = 0;

namespace {

// The weights may stray 0.0001 beyond the exact range 0 to 1, so that a point on an edge is not
// lost to rounding.
constexpr Extended InsideLowerBound = -0.0001L;
constexpr Single InsideUpperBound = 1.0001f;
/* The smallest float not below InsideLowerBound: for a float X, X >= InsideLowerBoundSingle exactly
   when X >= InsideLowerBound in extended precision, without the conversion to extended. */
constexpr Single InsideLowerBoundSingle = -0x1.a36e2ep-14f;
// The second literal is the next float below InsideLowerBoundSingle, so the two checks together
// prove that no smaller float would do. Changing InsideLowerBound means finding a new constant.
static_assert(Extended(InsideLowerBoundSingle) >= InsideLowerBound &&
              Extended(-0x1.a36e30p-14f) < InsideLowerBound);

/* The inside test of PointInTriangle, with every comparison evaluated (no early exits), so that
   calls on unrelated triangles do not stall on mispredicted branches. */
[[gnu::always_inline]] inline bool PointInTriangleFast(const TVector3 &Point, const TTriangle3 &Triangle,
                                                       const TVector3 &TriangleDir)
{
  // The point is written as vertex 0 + R * U + S * W. WN is perpendicular to W, so a product with
  // it cancels the S part; UN does the same for the R part.
  const TVector3 U = Triangle[1] - Triangle[0], W = Triangle[2] - Triangle[0], Q = Point - Triangle[0];
  const TVector3 WN = TVector3::CrossProduct(W, TriangleDir), UN = TVector3::CrossProduct(U, TriangleDir);
  // Both weights share one denominator: W . (U x N) = -U . (W x N) (a triple product changes sign
  // when two of its vectors swap). Its reciprocal does not wait for the point, and -1 / D is
  // exactly -(1 / D).
  const Single D = TVector3::DotProduct(U, WN);
  // A triangle without area gives D = 0, the weights become infinite or NaN, and the result is a
  // miss. The length of TriangleDir cancels out, so it need not be a unit vector.
  const Single InvD = 1 / D, NegInvD = -1 / D;
  // For vertices (0, 0, 0), (1, 0, 0), (0, 1, 0) and TriangleDir (0, 0, 1), D is 1, and the point
  // (0.25, 0.5, 0) gets R = 0.25 and S = 0.5; their sum 0.75 is within bounds.
  const Single R = TVector3::DotProduct(Q, WN) * InvD;
  const Single S = TVector3::DotProduct(Q, UN) * NegInvD;
  // A NaN fails every comparison.
  return (R >= InsideLowerBoundSingle) & (R <= InsideUpperBound) & (S >= InsideLowerBoundSingle) &
         (R + S <= InsideUpperBound);
}

#if defined(__SSE2__)

/* (X, Y, Z, 0) of a 3-component vector, reading only its 12 bytes. */
[[gnu::always_inline]] inline __m128 Load3(const TVector3 &V)
{
  const __m128 XY = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64 *>(&V.X));
  return _mm_movelh_ps(XY, _mm_load_ss(&V.Z));
}

// Indexes are given in lane order, the reverse of what _MM_SHUFFLE expects: Shuffle<1, 2, 0, 3>
// turns (X, Y, Z, W) into (Y, Z, X, W).
template <int I0, int I1, int I2, int I3> [[gnu::always_inline]] inline __m128 Shuffle(__m128 V)
{
  return _mm_shuffle_ps(V, V, _MM_SHUFFLE(I3, I2, I1, I0));
}

/* CrossProduct in the lanes X, Y, Z: the same products and differences, so the
   same bits. */
[[gnu::always_inline]] inline __m128 Cross(__m128 A, __m128 B)
{
  // Lane 3 holds nothing of use afterwards; callers sum the first three lanes and ignore it.
  return _mm_sub_ps(_mm_mul_ps(Shuffle<1, 2, 0, 3>(A), Shuffle<2, 0, 1, 3>(B)),
                    _mm_mul_ps(Shuffle<2, 0, 1, 3>(A), Shuffle<1, 2, 0, 3>(B)));
}

#endif

/* The plane intersection of the line Origin + T * Direction (T >= 0, and T <= 1 for a segment)
   followed by the inside test; Intersection and T are written only on a hit. The portable form. */
template <bool IsSegment>
inline bool TriangleLineCollisionPlain(TVector3 &Intersection, Single &T, const TTriangle3 &Triangle,
                                       const TVector4 &Plane, const TVector3 &Origin,
                                       const TVector3 &Direction)
{
  // K is zero when the line runs parallel to the plane. The division below still takes place, and
  // the test of K then rejects whatever came out.
  const Single K = Plane.X * Direction.X + Plane.Y * Direction.Y + Plane.Z * Direction.Z;
  // With plane Z = 0, Origin (0, 0, 5) and Direction (0, 0, -10), K is -10 and Param is -5 / -10 =
  // 0.5. Param counts lengths of Direction, so it is a distance only when Direction is a unit
  // vector.
  const Single Param = -(Plane.X * Origin.X + Plane.Y * Origin.Y + Plane.Z * Origin.Z + Plane.W) / K;
  const TVector3 P = Origin + Direction * Param;
  // ScalarIsZero (K) through fabs, which needs no branch on the sign of K.
  // Bitwise & on 0/1 integers: every condition is evaluated, no branch between them.
  bool Hit = int(!(std::fabs(K) <= TScalarTraits<Single>::ZeroEpsilon)) & int(Param >= 0) &
             int(PointInTriangleFast(P, Triangle, Plane.XYZ));
  if constexpr (IsSegment)
    Hit &= Param <= 1;
  if (Hit) {
    Intersection = P;
    T = Param;
  }
  return Hit;
}

#if defined(__SSE2__)

/* TriangleLineCollisionPlain with the inside test on vectors: every lane does the portable
   form's operations in its order (no fused or reordered arithmetic), so the answers are the
   same to the bit. */
template <bool IsSegment>
inline bool TriangleLineCollision(TVector3 &Intersection, Single &T, const TTriangle3 &Triangle,
                                  const TVector4 &Plane, const TVector3 &Origin, const TVector3 &Direction)
{
  // Loads W into lane 3 as well. Load3 leaves zero there in the other factor, and the sums below
  // do not use that lane.
  const __m128 N = _mm_loadu_ps(&Plane.X);
  const __m128 O = Load3(Origin), Dir = Load3(Direction);
  // K = N . Direction and N . Origin side by side, each summed as X + Y, then + Z; then + W.
  const __m128 NDir = _mm_mul_ps(N, Dir), NO = _mm_mul_ps(N, O);
  const __m128 Lo = _mm_unpacklo_ps(NDir, NO); // (NDir.X, NO.X, NDir.Y, NO.Y)
  // Lane 0 ends as K and lane 1 as N . Origin. Adding in another order could round differently
  // from the portable form.
  const __m128 Dot2 = _mm_add_ps(_mm_add_ps(Lo, _mm_movehl_ps(Lo, Lo)), _mm_unpackhi_ps(NDir, NO));
  const Single K = _mm_cvtss_f32(Dot2);
  const Single Param = -(_mm_cvtss_f32(Shuffle<1, 1, 1, 1>(Dot2)) + Plane.W) / K;
  // The vertices: 36 contiguous bytes, read as three overlapping 16-byte blocks.
  const float *V = &Triangle.Data[0].X;
  // The blocks start at floats 0, 3 and 5. A block starting at float 6 would read 4 bytes past the
  // triangle, so the third one starts a float early, at the Z of vertex 1, and the shuffle moves
  // vertex 2 down to the first lanes.
  const __m128 T0 = _mm_loadu_ps(V);
  const __m128 T1 = _mm_loadu_ps(V + 3);
  const __m128 T2 = Shuffle<1, 2, 3, 3>(_mm_loadu_ps(V + 5));
  const __m128 P = _mm_add_ps(O, _mm_mul_ps(Dir, _mm_set1_ps(Param)));
  const __m128 U = _mm_sub_ps(T1, T0), W = _mm_sub_ps(T2, T0), Q = _mm_sub_ps(P, T0);
  const __m128 WN = Cross(W, N), UN = Cross(U, N);
  // The shared denominator D = U . WN, summed as X + Y, then + Z, and (1 / D, -1 / D): computed
  // while the plane division and the point are under way.
  const __m128 UWN = _mm_mul_ps(U, WN);
  // The scalar additions work on lane 0 alone, which the next line spreads over all four lanes.
  const __m128 D = _mm_add_ss(_mm_add_ss(UWN, Shuffle<1, 1, 1, 1>(UWN)), Shuffle<2, 2, 2, 2>(UWN));
  // The alternating signs put 1 / D under Q . WN and -1 / D under Q . UN, so one multiplication
  // yields both R and S.
  const __m128 InvD = _mm_div_ps(_mm_setr_ps(1, -1, 1, -1), Shuffle<0, 0, 0, 0>(D));
  // (Q . WN, Q . UN), each summed as X + Y, then + Z.
  const __m128 D0 = _mm_mul_ps(Q, WN), D1 = _mm_mul_ps(Q, UN);
  const __m128 XY = _mm_unpacklo_ps(D0, D1), ZW = _mm_unpackhi_ps(D0, D1);
  const __m128 Dots = _mm_add_ps(_mm_add_ps(XY, _mm_movehl_ps(XY, XY)), ZW);
  const __m128 RS = _mm_mul_ps(Dots, InvD); // (R, S, ., .)
  // (R, S, -R, -(R + S)) >= (lower, lower, -upper, -upper): four ordered comparisons (NaN fails),
  // the last two R <= upper and R + S <= upper (negation is exact).
  const __m128 RSum = _mm_unpacklo_ps(RS, _mm_add_ss(RS, Shuffle<1, 1, 1, 1>(RS))); // (R, R + S, ., .)
  // Joins (R, S) with (R, R + S) and flips the sign bits of the last two lanes, which turns their
  // upper limits into lower ones. R = 0.25 and S = 0.5 give (0.25, 0.5, -0.25, -0.75).
  const __m128 Weights = _mm_xor_ps(_mm_movelh_ps(RS, RSum), _mm_setr_ps(0.0f, 0.0f, -0.0f, -0.0f));
  const __m128 Bounds =
      _mm_setr_ps(InsideLowerBoundSingle, InsideLowerBoundSingle, -InsideUpperBound, -InsideUpperBound);
  // The mask has one bit for each lane, so 15 means that all four comparisons held.
  const bool Inside = _mm_movemask_ps(_mm_cmpge_ps(Weights, Bounds)) == 15;
  // ScalarIsZero (K) through fabs, which needs no branch on the sign of K.
  // Bitwise & on 0/1 integers: every condition is evaluated, no branch between them.
  bool Hit = int(!(std::fabs(K) <= TScalarTraits<Single>::ZeroEpsilon)) & int(Param >= 0) & int(Inside);
  if constexpr (IsSegment)
    Hit &= Param <= 1;
  if (Hit) {
    alignas(16) float Point[4];
    // _mm_store_ps requires a 16-byte aligned address, hence the alignas on Point.
    _mm_store_ps(Point, P);
    Intersection = TVector3(Point[0], Point[1], Point[2]);
    T = Param;
  }
  return Hit;
}

#else

// Without SSE2 the same name leads to the portable form, so the callers below need no conditions
// of their own.
template <bool IsSegment>
inline bool TriangleLineCollision(TVector3 &Intersection, Single &T, const TTriangle3 &Triangle,
                                  const TVector4 &Plane, const TVector3 &Origin, const TVector3 &Direction)
{
  return TriangleLineCollisionPlain<IsSegment>(Intersection, T, Triangle, Plane, Origin, Direction);
}

#endif

/* The line tests also in AVX encoding where the processor has it (chosen once, at load): the
   same operations, so the same bits, with fewer register copies. Not under ThreadSanitizer:
   the loader runs the choice (an ifunc resolver) before the sanitizer's runtime is up, and
   the instrumented resolver crashes the program at start. */
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZELMAR_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define ZELMAR_THREAD_SANITIZER 1
#endif
#if defined(__SSE2__) && defined(__x86_64__) && !defined(__AVX__) && !defined(ZELMAR_THREAD_SANITIZER)
// Left empty when the whole build already targets AVX, as the functions are then in that encoding
// anyway.
#define ZELMAR_LINE_TRIANGLE_CLONES [[gnu::target_clones("avx", "default")]]
#else
#define ZELMAR_LINE_TRIANGLE_CLONES
#endif

// Stride is in bytes, which lets the positions sit inside larger vertex records. The product is
// formed in ptrdiff_t so that a large index does not overflow Integer. Index must already be
// checked against the vertex count.
const TVector3 &VertexAt(const TVector3 *Verts, Integer Index, Integer Stride)
{
  const auto *Bytes = reinterpret_cast<const unsigned char *>(Verts);
  return *reinterpret_cast<const TVector3 *>(Bytes + static_cast<std::ptrdiff_t>(Index) * Stride);
}

/* Calls Visit(F0, F1, F2) for every fan triangle over the usable indexes; false with fewer than three. */
template <class TVisit>
bool ForEachFanTriangle(const Integer *Indices, Integer IndicesCount, const TVector3 *Verts,
                        Integer VertsCount, Integer VertsStride, TVisit Visit)
{
  // A stride of zero stands for tightly packed vectors.
  if (VertsStride == 0)
    VertsStride = sizeof(TVector3);
  TVector3 Fan[3];
  Integer Found = 0;
  for (Integer I = 0; I < IndicesCount; ++I) {
    const Integer Index = Indices[I];
    // Unusable indexes are skipped as if they were not in the list: 0, 1, -1, 2, 3 gives the
    // triangles (0, 1, 2) and (0, 2, 3).
    if (Index < 0 || Index >= VertsCount)
      continue;
    const TVector3 &V = VertexAt(Verts, Index, VertsStride);
    if (Found < 3) {
      Fan[Found++] = V;
      if (Found == 3)
        Visit(Triangle3(Fan[0], Fan[1], Fan[2]));
    } else {
      // Fan[0] stays as the common corner; the last vertex moves back to make room for the new
      // one, which keeps the winding.
      Fan[1] = Fan[2];
      Fan[2] = V;
      Visit(Triangle3(Fan[0], Fan[1], Fan[2]));
    }
  }
  return Found == 3;
}

template <class TTri> std::string VerticesText(const TTri &T)
{
  std::string S;
  for (const auto &V : T.Data)
    S += V.ToString() + "\n";
  return S;
}

} // namespace

std::string TTriangle2::ToString() const
{
  return VerticesText(*this);
}
std::string TTriangle3::ToString() const
{
  return VerticesText(*this);
}
std::string TTriangle4::ToString() const
{
  return VerticesText(*this);
}

// The normal part is the unnormalized Direction, and W is chosen so that vertex 0 satisfies the
// plane equation. Tests in which the length of the normal cancels can do without the square root
// of Plane.
TVector4 TTriangle3::DirectionPlane() const
{
  const TVector3 D = Direction();
  return Vector4(D, -TVector3::DotProduct(D, Data[0]));
}

// With a unit normal, putting a point into the equation gives its signed distance from the plane.
TVector4 TTriangle3::Plane() const
{
  const TVector3 N = Normal();
  return Vector4(N, -TVector3::DotProduct(N, Data[0]));
}

Single TTriangle3::Area() const
{
  // The cross product has the area of the parallelogram, twice the triangle: legs of 3 and 4 at a
  // right angle give 12, so 6.
  return TVector3::CrossProduct(Data[1] - Data[0], Data[2] - Data[0]).Length() * 0.5f;
}

// Avoids the square root, and the half becomes a quarter once squared: 144 * 0.25 = 36 for the
// same legs of 3 and 4. Enough for comparing sizes.
Single TTriangle3::AreaSqr() const
{
  return TVector3::CrossProduct(Data[1] - Data[0], Data[2] - Data[0]).LengthSqr() * 0.25f;
}

TTriangle3 TTriangle3::Transform(const TMatrix4 &M) const
{
  return {{M.MultPoint(Data[0]), M.MultPoint(Data[1]), M.MultPoint(Data[2])}};
}

TVector3 TTriangle3::RandomPoint() const
{
  const Single R1 = static_cast<Single>(Random());
  const Single R2 = static_cast<Single>(Random());
  // The square root spreads the points evenly over the area; using R1 directly would crowd them
  // near vertex 0. The three weights add up to 1, so the point stays in the triangle for random
  // values from 0 to 1.
  const Single S = std::sqrt(R1);
  return Data[0] * (1 - S) + Data[1] * (S * (1 - R2)) + Data[2] * (S * R2);
}

// Works in two coordinates, leaving out the axis along which the bounding box is thinnest. A point
// off the plane is therefore treated as if moved along that axis. The results weigh vertices 0, 1
// and 2 and may be negative for a point outside.
TVector3 TTriangle3::Barycentric(const TVector3 &Point) const
{
  TVector3 BoxMin = Data[0], BoxMax = Data[0];
  for (int K = 1; K < 3; ++K)
    for (int C = 0; C < 3; ++C) {
      BoxMin.Data[C] = std::fmin(BoxMin.Data[C], Data[K].Data[C]);
      BoxMax.Data[C] = std::fmax(BoxMax.Data[C], Data[K].Data[C]);
    }
  T3DAxis I, J;
  OtherTwoAxes(MinVectorCoord(BoxMax - BoxMin), I, J);
  const TVector3 &V0 = Data[0], &V1 = Data[1], &V2 = Data[2];
  // Twice the signed area of the projected triangle. L0 and L1 divide by it, so the sign cancels
  // and either winding gives the same weights.
  const Single D = (V2[I] - V1[I]) * (V0[J] - V2[J]) + (V0[I] - V2[I]) * (V1[J] - V2[J]);
  const Single L0 = ((V2[I] - V1[I]) * (Point[J] - V2[J]) + (Point[I] - V2[I]) * (V1[J] - V2[J])) / D;
  const Single L1 = ((V2[J] - V0[J]) * (Point[I] - V2[I]) + (V0[I] - V2[I]) * (Point[J] - V2[J])) / D;
  // The last weight is the remainder, which ties the sum to 1 without a third division.
  return {L0, L1, 1 - L0 - L1};
}

TVector3 TriangleDirection(const TVector3 &P0, const TVector3 &P1, const TVector3 &P2)
{
  return Triangle3(P0, P1, P2).Direction();
}
TVector3 TriangleNormal(const TVector3 &P0, const TVector3 &P1, const TVector3 &P2)
{
  return Triangle3(P0, P1, P2).Normal();
}
TVector4 TriangleDirectionPlane(const TVector3 &P0, const TVector3 &P1, const TVector3 &P2)
{
  return Triangle3(P0, P1, P2).DirectionPlane();
}

TVector3 IndexedTriangleNormal(const TVector3Cardinal &Indexes, const TVector3 *Verts, Cardinal VertsCount,
                               Cardinal VertsStride)
{
  // The indexes are unsigned, so one upper check for each is enough. A single bad index gives the
  // zero vector, which callers can tell from a real normal.
  if (Indexes.X >= VertsCount || Indexes.Y >= VertsCount || Indexes.Z >= VertsCount)
    return TVector3::Zero();
  const std::size_t Stride = VertsStride == 0 ? sizeof(TVector3) : VertsStride;
  const auto *Bytes = reinterpret_cast<const unsigned char *>(Verts);
  auto At = [&](Cardinal I) { return *reinterpret_cast<const TVector3 *>(Bytes + std::size_t(I) * Stride); };
  return Triangle3(At(Indexes.X), At(Indexes.Y), At(Indexes.Z)).Normal();
}

TVector3 IndexedPolygonNormal(const Integer *Indices, Integer IndicesCount, const TVector3 *Verts,
                              Integer VertsCount, Integer VertsStride, const TVector3 &ResultForIncorrectPoly)
{
  // The fan over the usable indexes, as ForEachFanTriangle walks it, summing the unit
  // normals of the valid triangles (TTriangle3::Normal computed on the vertices in place).
  if (VertsStride == 0)
    VertsStride = sizeof(TVector3);
  TVector3 Sum = TVector3::Zero();
  // Pointers into the caller's vertices, so no vertex is copied. First is the common corner and
  // Previous the latest usable vertex.
  const TVector3 *First = nullptr, *Previous = nullptr;
  Integer Found = 0;
  for (Integer I = 0; I < IndicesCount; ++I) {
    const Integer Index = Indices[I];
    if (Index < 0 || Index >= VertsCount)
      continue;
    const TVector3 &V = VertexAt(Verts, Index, VertsStride);
    if (Found < 2) {
      (Found == 0 ? First : Previous) = &V;
      ++Found;
      continue;
    }
    Found = 3;
    // For First (0, 0, 0), Previous (1, 0, 0) and V (0, 1, 0) this is (-1, 1, 0) x (-1, 0, 0) =
    // (0, 0, 1): counter-clockwise order points at the viewer.
    const TVector3 Direction = TVector3::CrossProduct(V - *Previous, *First - *Previous);
    const Single LengthSqr = Direction.LengthSqr();
    // A triangle without area adds nothing, but Previous still moves on below. Because unit
    // vectors are summed, a small triangle counts as much as a large one.
    if (LengthSqr > 0)
      Sum += Direction * (1 / std::sqrt(LengthSqr));
    Previous = &V;
  }
  // Covers too few usable vertices as well as normals that were all skipped or cancel out, where
  // Normalize would have no direction to keep.
  if (Found < 3 || Sum.IsZero())
    return ResultForIncorrectPoly;
  return Sum.Normalize();
}

TVector3 IndexedPolygonNormal(const Integer *Indices, Integer IndicesCount, const TVector3 *Verts,
                              Integer VertsCount, const TVector3 &ResultForIncorrectPoly)
{
  return IndexedPolygonNormal(Indices, IndicesCount, Verts, VertsCount, 0, ResultForIncorrectPoly);
}

// Adds up the fan triangles, each counted as positive, which is the exact area for a flat convex
// polygon. Fewer than three usable indexes give 0.
Single IndexedPolygonArea(const Integer *Indices, Integer IndicesCount, const TVector3 *Verts,
                          Integer VertsCount, Integer VertsStride)
{
  Single Sum = 0;
  ForEachFanTriangle(Indices, IndicesCount, Verts, VertsCount, VertsStride,
                     [&](const TTriangle3 &T) { Sum += T.Area(); });
  return Sum;
}

Single IndexedPolygonArea(const Integer *Indices, Integer IndicesCount, const TVector3 *Verts,
                          Integer VertsCount)
{
  return IndexedPolygonArea(Indices, IndicesCount, Verts, VertsCount, 0);
}

// Sums the cross products of successive points, positive for counter-clockwise order with Y up.
// The unit square (0, 0), (1, 0), (1, 1), (0, 1) gives 0 + 1 + 1 + 0 = 2, halved to 1.
Single SignedPolygonArea2D(const TVector2 *Points, Integer Count)
{
  if (Count <= 0)
    return 0;
  Single Sum = 0;
  for (Integer I = 0; I < Count - 1; ++I)
    Sum += Points[I].X * Points[I + 1].Y - Points[I].Y * Points[I + 1].X;
  // The edge from the last point back to the first, which the loop leaves out. The early exit
  // above keeps Count - 1 from being negative.
  Sum += Points[Count - 1].X * Points[0].Y - Points[Count - 1].Y * Points[0].X;
  return Sum * 0.5f;
}

Single PolygonArea2D(const TVector2 *Points, Integer Count)
{
  return std::fabs(SignedPolygonArea2D(Points, Count));
}

// Finds the direction in space along which one texture coordinate grows while the other stays
// constant: X grows when IsTangent, otherwise Y. It draws the line of constant coordinate K
// through one texture vertex, finds where it meets the opposite edge, and carries that point over
// to the 3D triangle. On false, Tangent is left as it was.
bool CalculateTangent(bool IsTangent, TVector3 &Tangent, const TTriangle3 &Triangle3D,
                      const TTriangle2 &TriangleTexCoord)
{
  TTriangle3 Pos = Triangle3D;
  TTriangle2 Tex = TriangleTexCoord;
  const int K = IsTangent ? 1 : 0, KOther = 1 - K;
  static constexpr int Edges[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}}; // edge ends, then the opposite vertex
  int Best = 0;
  Single BestDiff = std::fabs(Tex[0].Data[K] - Tex[1].Data[K]);
  // Looks for the edge that spans the most in coordinate K, since the line of constant K crosses
  // that edge most clearly.
  for (int E = 1; E < 3; ++E) {
    const Single Diff = std::fabs(Tex[Edges[E][0]].Data[K] - Tex[Edges[E][1]].Data[K]);
    if (Diff > BestDiff) {
      BestDiff = Diff;
      Best = E;
    }
  }
  // All three vertices share nearly the same K, so no direction can be told. Passing this test
  // also means that the ends of the chosen edge differ, as LineOfTwoDifferentPoints2D needs.
  if (ScalarIsZero(BestDiff))
    return false;
  const int O = Edges[Best][2];
  // Brings the opposite vertex to index 0, which leaves the chosen edge at 1 and 2. Both triangles
  // must be swapped alike, or positions and texture coordinates would no longer match.
  if (O != 0) {
    std::swap(Pos.Data[O], Pos.Data[0]);
    std::swap(Tex.Data[O], Tex.Data[0]);
  }
  const TVector3 Line1 = IsTangent ? TVector3(0, 1, -Tex[0].Y) : TVector3(1, 0, -Tex[0].X);
  const TVector3 Line2 = LineOfTwoDifferentPoints2D(Tex[1], Tex[2]);
  TVector2 P;
  try {
    P = Lines2DIntersection(Line1, Line2);
  } catch (const ELinesParallel &) {
    return false;
  }
  // Measures along the axis on which the edge runs further, which keeps the denominator away from
  // zero. F is 0 at vertex 1 and 1 at vertex 2.
  const Single F = std::fabs(Line2.Y) > std::fabs(Line2.X) ? (P.X - Tex[1].X) / (Tex[2].X - Tex[1].X)
                                                           : (P.Y - Tex[1].Y) / (Tex[2].Y - Tex[1].Y);
  const TVector3 Q = Pos[2] * F + Pos[1] * (1 - F);
  // Points the result towards growing values of the other coordinate. With texture vertices (0,
  // 0), (1, 0), (0, 1) and IsTangent, P is (1, 0) and F is 0, so Q is vertex 1 and the tangent
  // runs from vertex 0 to vertex 1.
  const TVector3 T = Tex[0].Data[KOther] < P.Data[KOther] ? Q - Pos[0] : Pos[0] - Q;
  Tangent = T.Normalize();
  return true;
}

bool CalculateTangent(bool IsTangent, TVector4 &Tangent, const TTriangle3 &Triangle3D,
                      const TTriangle2 &TriangleTexCoord)
{
  TVector3 T3;
  const bool Result = CalculateTangent(IsTangent, T3, Triangle3D, TriangleTexCoord);
  if (Result)
    Tangent.XYZ = T3;
  // Set on failure too, when XYZ keeps its former contents.
  Tangent.W = 1;
  return Result;
}

bool PointInTriangle(const TVector3 &Point, const TTriangle3 &Triangle, const TVector3 &TriangleDir)
{
  return PointInTriangleFast(Point, Triangle, TriangleDir);
}

bool PointInTriangle2D(const TVector2 &P, const TTriangle2 &Triangle)
{
  const Single X0 = Triangle[0].X, Y0 = Triangle[0].Y, X1 = Triangle[1].X, Y1 = Triangle[1].Y,
               X2 = Triangle[2].X, Y2 = Triangle[2].Y;
  // The area is signed, and S and T divide by it, so both windings work. For (0, 0), (4, 0), (0,
  // 4) and P = (1, 1), A is 8, S and T are both 4 / 16 = 0.25, and the point is inside.
  const Single A = 0.5f * (X0 * (Y1 - Y2) + X1 * (Y2 - Y0) + X2 * (Y0 - Y1));
  const Single M = 1 / (2 * A);
  const Single S = ((X0 - X2) * P.Y + (Y2 - Y0) * P.X + (Y0 * X2 - X0 * Y2)) * M;
  // Written as a negated range check so that a NaN, which fails every comparison, returns false
  // here and is not let through.
  if (!(S >= InsideLowerBoundSingle && S <= InsideUpperBound))
    return false;
  const Single T = ((X1 - X0) * P.Y + (Y0 - Y1) * P.X + (X0 * Y1 - Y0 * X1)) * M;
  if (!(T >= InsideLowerBoundSingle))
    return false;
  return S + T <= InsideUpperBound;
}

// Drops Z, which amounts to looking at the triangle along the Z axis.
bool PointInTriangle2D(const TVector2 &Point, const TTriangle3 &Triangle)
{
  return PointInTriangle2D(Point, Triangle2(Triangle[0].XY, Triangle[1].XY, Triangle[2].XY));
}

bool IsTriangleSegmentCollision(const TTriangle3 &Triangle, const TVector4 &TrianglePlane,
                                const TVector3 &Pos1, const TVector3 &Pos2)
{
  TVector3 P;
  // The order matters: P has a value for the later checks only after the plane intersection
  // succeeded.
  return TryPlaneLineIntersection(P, TrianglePlane, Pos1, Pos2 - Pos1) &&
         IsPointOnSegmentLineWithinSegment(P, Pos1, Pos2) && PointInTriangle(P, Triangle, TrianglePlane.XYZ);
}

bool IsTriangleSegmentCollision(const TTriangle3 &Triangle, const TVector3 &Pos1, const TVector3 &Pos2)
{
  return IsTriangleSegmentCollision(Triangle, Triangle.DirectionPlane(), Pos1, Pos2);
}

// T is the fraction of SegmentVector at the hit, from 0 to 1. On a miss neither T nor Intersection
// is written.
ZELMAR_LINE_TRIANGLE_CLONES bool TryTriangleSegmentDirCollision(TVector3 &Intersection, Single &T,
                                                                const TTriangle3 &Triangle,
                                                                const TVector4 &TrianglePlane,
                                                                const TVector3 &Segment0,
                                                                const TVector3 &SegmentVector)
{
  return TriangleLineCollision<true>(Intersection, T, Triangle, TrianglePlane, Segment0, SegmentVector);
}

bool TryTriangleSegmentDirCollision(TVector3 &Intersection, const TTriangle3 &Triangle,
                                    const TVector4 &TrianglePlane, const TVector3 &Segment0,
                                    const TVector3 &SegmentVector)
{
  Single T;
  return TryTriangleSegmentDirCollision(Intersection, T, Triangle, TrianglePlane, Segment0, SegmentVector);
}

bool TryTriangleSegmentCollision(TVector3 &Intersection, const TTriangle3 &Triangle,
                                 const TVector4 &TrianglePlane, const TVector3 &Pos1, const TVector3 &Pos2)
{
  return TryTriangleSegmentDirCollision(Intersection, Triangle, TrianglePlane, Pos1, Pos2 - Pos1);
}

// As the segment test but with no upper limit on T, which counts lengths of RayDirection. Hits
// behind the origin, with T below 0, are rejected.
ZELMAR_LINE_TRIANGLE_CLONES bool TryTriangleRayCollision(TVector3 &Intersection, Single &T,
                                                         const TTriangle3 &Triangle,
                                                         const TVector4 &TrianglePlane,
                                                         const TVector3 &RayOrigin,
                                                         const TVector3 &RayDirection)
{
  return TriangleLineCollision<false>(Intersection, T, Triangle, TrianglePlane, RayOrigin, RayDirection);
}

bool TryTriangleRayCollision(TVector3 &Intersection, const TTriangle3 &Triangle,
                             const TVector4 &TrianglePlane, const TVector3 &RayOrigin,
                             const TVector3 &RayDirection)
{
  Single T;
  return TryTriangleRayCollision(Intersection, T, Triangle, TrianglePlane, RayOrigin, RayDirection);
}

namespace math_internal {

// Reaches the portable form on every build; with SSE2 its answers have to equal those of
// TryTriangleRayCollision.
bool TriangleRayCollisionPlain(TVector3 &Intersection, Single &T, const TTriangle3 &Triangle,
                               const TVector4 &TrianglePlane, const TVector3 &RayOrigin,
                               const TVector3 &RayDirection)
{
  return TriangleLineCollisionPlain<false>(Intersection, T, Triangle, TrianglePlane, RayOrigin, RayDirection);
}

bool TriangleSegmentDirCollisionPlain(TVector3 &Intersection, Single &T, const TTriangle3 &Triangle,
                                      const TVector4 &TrianglePlane, const TVector3 &Segment0,
                                      const TVector3 &SegmentVector)
{
  return TriangleLineCollisionPlain<true>(Intersection, T, Triangle, TrianglePlane, Segment0, SegmentVector);
}

} // namespace math_internal

// Checks the vertices, then the face, then the edges, and stops at the first contact; touching
// counts. Vertices (0, 0, 0), (4, 0, 0), (0, 4, 0) with center (2, -1, 0) and radius 1 need the
// last step: the nearest vertices are at squared distance 5, the center projects outside the
// triangle, but (2, 0, 0) on the first edge is at squared distance 1.
bool IsTriangleSphereCollision(const TTriangle3 &Triangle, const TVector4 &TrianglePlane,
                               const TVector3 &SphereCenter, Single SphereRadius)
{
  const Single R2 = SphereRadius * SphereRadius;
  for (const TVector3 &V : Triangle.Data)
    if (PointsDistanceSqr(SphereCenter, V) <= R2)
      return true;
  const TVector3 P = PointOnPlaneClosestToPoint(TrianglePlane, SphereCenter);
  // Being close to the plane is not enough, as the plane extends beyond the triangle; the nearest
  // point has to lie inside it.
  if (PointsDistanceSqr(SphereCenter, P) <= R2 && PointInTriangle(P, Triangle, TrianglePlane.XYZ))
    return true;
  for (int I = 0; I < 3; ++I) {
    const TVector3 &A = Triangle[I], &B = Triangle[(I + 1) % 3];
    const TVector3 Q = PointOnLineClosestToPoint(A, B - A, SphereCenter);
    // Q is the nearest point on the endless line. If it falls outside the edge, a vertex is
    // nearer, and the vertices were checked first.
    if (IsPointOnSegmentLineWithinSegment(Q, A, B) && PointsDistanceSqr(SphereCenter, Q) <= R2)
      return true;
  }
  return false;
}

bool IsTriangleSphereCollision(const TTriangle3 &Triangle, const TVector3 &SphereCenter, Single SphereRadius)
{
  return IsTriangleSphereCollision(Triangle, Triangle.DirectionPlane(), SphereCenter, SphereRadius);
}

bool IsTriangleSphereCollision2D(const TTriangle2 &Triangle, const TVector2 &SphereCenter,
                                 Single SphereRadius)
{
  const Single R2 = SphereRadius * SphereRadius;
  for (const TVector2 &V : Triangle.Data)
    if (PointsDistanceSqr(SphereCenter, V) <= R2)
      return true;
  // Needed for a circle that lies wholly inside the triangle and so reaches no vertex and no edge.
  if (PointInTriangle2D(SphereCenter, Triangle))
    return true;
  for (int I = 0; I < 3; ++I) {
    const TVector2 &A = Triangle[I], &B = Triangle[(I + 1) % 3];
    const TVector2 Q = PointOnLineClosestToPoint(A, B - A, SphereCenter);
    if (IsPointOnSegmentLineWithinSegment(Q, A, B) && PointsDistanceSqr(SphereCenter, Q) <= R2)
      return true;
  }
  return false;
}

bool IsTriangleSphereCollision2D(const TTriangle3 &Triangle, const TVector2 &SphereCenter,
                                 Single SphereRadius)
{
  return IsTriangleSphereCollision2D(Triangle2(Triangle[0].XY, Triangle[1].XY, Triangle[2].XY), SphereCenter,
                                     SphereRadius);
}

void TTriangle::Init(TObject *AShape, const TTriangle3 &Position, const TTriangle3 &ANormal,
                     const TTriangle4 &ATexCoord, const TFaceIndex &AFace)
{
  LocalGeometry.Position = Position;
  LocalGeometry.Plane = Position.Plane();
  LocalGeometry.Area = Position.Area();
  // The world geometry starts as a copy of the local one, so the interpolating methods work in
  // local coordinates until it is replaced.
  WorldGeometry = LocalGeometry;
  Shape = AShape;
  Normal = ANormal;
  TexCoord = ATexCoord;
  Face = AFace;
  // -1 marks an empty cache. A query with that tag would match at once and report a miss untested,
  // so callers need other tags.
  CacheTag = -1;
  CacheHit = false;
  CacheIntersection = TVector3::Zero();
  CacheDistance = 0;
}

namespace {

/* The answer cached under Tag when there is one; otherwise runs Test (one counted
   triangle test) and caches its answer under Tag. */
template <class TTest>
bool CachedHit(TTriangle &T, TVector3 &Intersection, Single &Distance, Int64 Tag, TTest Test)
{
  // A matching tag is taken as the same query, with no look at the line itself. Segment and ray
  // queries share this one slot, so a tag must not be reused for another line or for the other
  // kind of query.
  if (Tag == T.CacheTag) {
    if (T.CacheHit) {
      Intersection = T.CacheIntersection;
      Distance = T.CacheDistance;
    }
    return T.CacheHit;
  }
  const bool Hit = Test();
  // Counted here, past the cache, so repeated questions under one tag count as a single test.
  CountTriangleTest();
  T.CacheTag = Tag;
  T.CacheHit = Hit;
  // On a miss the cached point and distance keep older values, which is harmless because they are
  // read back only when CacheHit is true.
  if (Hit) {
    T.CacheIntersection = Intersection;
    T.CacheDistance = Distance;
  }
  return Hit;
}

} // namespace

// The segment must be in the triangle's local coordinates. Distance receives the fraction along
// SegmentVector, not a length. The cache is written through the triangle, so two threads must not
// query the same one at once.
bool TTriangle::SegmentDirHit(TVector3 &Intersection, Single &Distance, const TVector3 &Segment0,
                              const TVector3 &SegmentVector, Int64 Tag)
{
  return CachedHit(*this, Intersection, Distance, Tag, [&] {
    return TryTriangleSegmentDirCollision(Intersection, Distance, LocalGeometry.Position, LocalGeometry.Plane,
                                          Segment0, SegmentVector);
  });
}

// The ray is in local coordinates too, and Distance counts lengths of RayDirection.
bool TTriangle::RayHit(TVector3 &Intersection, Single &Distance, const TVector3 &RayOrigin,
                       const TVector3 &RayDirection, Int64 Tag)
{
  return CachedHit(*this, Intersection, Distance, Tag, [&] {
    return TryTriangleRayCollision(Intersection, Distance, LocalGeometry.Position, LocalGeometry.Plane,
                                   RayOrigin, RayDirection);
  });
}

// Point must be in world coordinates, unlike the line queries. The blend is generally shorter than
// a unit vector: halfway between (1, 0, 0) and (0, 1, 0) it is (0.5, 0.5, 0), of length about
// 0.71.
TVector3 TTriangle::InterpolatedNormalRaw(const TVector3 &Point) const
{
  const TVector3 B = WorldGeometry.Position.Barycentric(Point);
  return Normal[0] * B.X + Normal[1] * B.Y + Normal[2] * B.Z;
}

TVector3 TTriangle::InterpolatedNormal(const TVector3 &Point) const
{
  return InterpolatedNormalRaw(Point).Normalize();
}

// Blends all four coordinates with the weights of Point and does not divide by the last one.
TVector4 TTriangle::InterpolatedTexCoord(const TVector3 &Point) const
{
  const TVector3 B = WorldGeometry.Position.Barycentric(Point);
  return TexCoord[0] * B.X + TexCoord[1] * B.Y + TexCoord[2] * B.Z;
}

TVector2 TTriangle::InterpolatedTexCoord2D(const TVector3 &Point) const
{
  return InterpolatedTexCoord(Point).XY;
}

} // namespace zelmar
