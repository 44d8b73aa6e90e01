/*
 * Turns the flat 2D geometry nodes into general 3D nodes at z = 0. Proxy of each drawable class
 * creates a line, point, triangle or quad set through BuildProxy, which frees the half-built node
 * when an exception is raised. Boxes and counts are not calculated from the 2D fields but taken
 * from that proxy. Arc2D and ArcClose2D have no proxy here and report an empty box and zero
 * counts. Circles and disks first settle their slice count, since point counts and indices are
 * derived from it.
 */
#include "engine/x3d/nodes/x3d_nodes_geometry2d.h"

#include <cmath>
#include <numbers>

#include "engine/base/typed_lists.h"
#include "engine/math/boxes.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

namespace {

// A value below the minimum, including zero and negatives, selects the default and is not raised
// to the minimum.
Integer SlicesOrDefault(Integer Slices)
{
  return Slices >= MinimumPrimitiveSlices ? Slices : DefaultPrimitiveSlices;
}

/* Builds a new node of class T named like Node through Build; freed when Build raises. */
template <class T, class TBuild> T *BuildProxy(TX3DNode *Node, const TBuild &Build)
{
  // The proxy takes the name and base URL of the source node, so it can be identified like the
  // node it stands for.
  T *Result = T::Create(Node->X3DName(), Node->BaseUrl());
  try {
    Build(Result);
  } catch (...) {
    TX3DNode *R = Result;
    FreeIfUnusedAndNil(R);
    throw;
  }
  return Result;
}

/* A new Coordinate node (empty name, BaseUrl) put into Field, with Points. */
void PutCoordinates(TSFNode *Field, const std::string &BaseUrl, const TVector3List &Points)
{
  TCoordinateNode *Coord = TCoordinateNode::Create("", BaseUrl);
  Coord->FdPoint->Items().Assign(Points);
  Field->Send(Coord);
}

/* The points of a 2D list at z = 0. */
TVector3List Flat(const TVector2List &Points)
{
  TVector3List Result;
  for (Integer I = 0; I < Points.Count(); ++I)
    Result.Add(TVector3(Points[I].X, Points[I].Y, 0));
  return Result;
}

/* 2 x Pi x I / N, the fraction in double precision. */
long double StepAngle(Integer I, Integer N)
{
  return static_cast<long double>(static_cast<Double>(I) / N * 2) * std::numbers::pi_v<long double>;
}

} // namespace

// Defines the four measuring methods of a class by forwarding to the inherited versions that
// measure the proxy. The measures therefore follow whatever Proxy builds, slice count included,
// and a change in Proxy needs no matching change here.
#define ZELMAR_GEOMETRY2D_MEASURES_OF_PROXY(TClass)                                                          \
  TBox3D TClass::LocalBoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,       \
                                  TX3DGraphTraverseState *ProxyState)                                        \
  {                                                                                                          \
    return LocalBoundingBoxOfProxy(State, ProxyGeometry, ProxyState);                                        \
  }                                                                                                          \
  TBox3D TClass::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,            \
                             TX3DGraphTraverseState *ProxyState)                                             \
  {                                                                                                          \
    return BoundingBoxOfProxy(State, ProxyGeometry, ProxyState);                                             \
  }                                                                                                          \
  Cardinal TClass::VerticesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,        \
                                 TX3DGraphTraverseState *ProxyState)                                         \
  {                                                                                                          \
    return VerticesCountOfProxy(State, ProxyGeometry, ProxyState);                                           \
  }                                                                                                          \
  Cardinal TClass::TrianglesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,       \
                                  TX3DGraphTraverseState *ProxyState)                                        \
  {                                                                                                          \
    return TrianglesCountOfProxy(State, ProxyGeometry, ProxyState);                                          \
  }

// Defines the same four methods for nodes that are kept but not drawn. The empty box differs from
// a box of zero size at the origin: it adds nothing when boxes are joined.
#define ZELMAR_GEOMETRY2D_NO_GEOMETRY(TClass)                                                                \
  TBox3D TClass::LocalBoundingBox(TX3DGraphTraverseState &, TAbstractGeometryNode *,                         \
                                  TX3DGraphTraverseState *)                                                  \
  {                                                                                                          \
    return TBox3D::Empty();                                                                                  \
  }                                                                                                          \
  TBox3D TClass::BoundingBox(TX3DGraphTraverseState &, TAbstractGeometryNode *, TX3DGraphTraverseState *)    \
  {                                                                                                          \
    return TBox3D::Empty();                                                                                  \
  }                                                                                                          \
  Cardinal TClass::VerticesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,                          \
                                 TX3DGraphTraverseState *)                                                   \
  {                                                                                                          \
    return 0;                                                                                                \
  }                                                                                                          \
  Cardinal TClass::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,                         \
                                  TX3DGraphTraverseState *)                                                  \
  {                                                                                                          \
    return 0;                                                                                                \
  }

// Arc2D and ArcClose2D: kept, no geometry -------------------------------------------------------

ZELMAR_GEOMETRY2D_NO_GEOMETRY(TArc2DNode)
ZELMAR_GEOMETRY2D_NO_GEOMETRY(TArcClose2DNode)

TSFBool *TArcClose2DNode::SolidField() const
{
  return FdSolid;
}

// Circle2D --------------------------------------------------------------------------------------

ZELMAR_GEOMETRY2D_MEASURES_OF_PROXY(TCircle2DNode)

Integer TCircle2DNode::EffectiveSlices() const
{
  // The default is chosen before the upper limit is applied, so an unset slice count and a given
  // one pass through the same limit. Proxy must use this value and not the raw field, as its loops
  // and divisions need a positive count.
  return ClampedTessellation(SlicesOrDefault(Slices()), MaximumPrimitiveSlices, "slices");
}

TAbstractGeometryNode *TCircle2DNode::Proxy(TX3DGraphTraverseState *&)
{
  return BuildProxy<TLineSetNode>(this, [this](TLineSetNode *Result) {
    const Integer N = EffectiveSlices();
    // A zero RadiusY means that the shape is a true circle with Radius on both axes; another value
    // makes it an ellipse.
    const Single R = Radius(), RY = RadiusY() != 0 ? RadiusY() : Radius();
    TVector3List Points;
    for (Integer I = 0; I < N; ++I) {
      // Sine goes to X and cosine to Y, so the line starts at the top and runs clockwise seen from
      // +Z. With N = 4 the points are, up to rounding, (0, RY), (R, 0), (0, -RY) and (-R, 0).
      const Single A = static_cast<Single>(StepAngle(I, N));
      Points.Add(TVector3(R * std::sin(A), RY * std::cos(A), 0));
    }
    // The first point is repeated to close the line. Copying it makes the ends meet exactly, which
    // a sine and cosine of 2 x Pi might miss by rounding.
    Points.Add(Points[0]);
    PutCoordinates(Result->FdCoord, BaseUrl(), Points);
    // One line strip uses all the points: N slices plus the closing point, so 5 for N = 4.
    const std::int32_t Count[] = {static_cast<std::int32_t>(N + 1)};
    Result->SetVertexCount(std::span<const std::int32_t>(Count));
  });
}

// Disk2D ----------------------------------------------------------------------------------------

ZELMAR_GEOMETRY2D_MEASURES_OF_PROXY(TDisk2DNode)

Integer TDisk2DNode::EffectiveSlices() const
{
  return ClampedTessellation(SlicesOrDefault(Slices()), MaximumPrimitiveSlices, "slices");
}

TSFBool *TDisk2DNode::SolidField() const
{
  return FdSolid;
}

TAbstractGeometryNode *TDisk2DNode::Proxy(TX3DGraphTraverseState *&)
{
  const Integer N = EffectiveSlices();
  const Single R = OuterRadius(), RI = InnerRadius();
  // Cosine goes to X here, so the rim starts on the +X axis and runs counter-clockwise seen from
  // +Z, the opposite way to Circle2D. That order makes the faces built below front-facing towards
  // +Z. The product stays in long double until the final cast.
  const auto Rim = [N](Integer I, Single Radius) {
    const long double A = StepAngle(I, N);
    return TVector3(static_cast<Single>(Radius * std::cos(A)), static_cast<Single>(Radius * std::sin(A)), 0);
  };
  // A positive inner radius gives a ring of quads, while zero or a negative one gives a full disk.
  // NaN fails the comparison, so it is tested by itself and takes the ring branch.
  if (RI > 0 || std::isnan(RI))
    return BuildProxy<TIndexedQuadSetNode>(this, [&](TIndexedQuadSetNode *Result) {
      TVector3List Points;
      // The outer rim takes indices 0 to N - 1 and the inner rim N to 2N - 1. Neither repeats its
      // first point, because the indices below wrap round.
      for (Integer I = 0; I < N; ++I)
        Points.Add(Rim(I, R));
      for (Integer I = 0; I < N; ++I)
        Points.Add(Rim(I, RI));
      PutCoordinates(Result->FdCoord, BaseUrl(), Points);
      TInt32List &Index = Result->FdIndex->Items();
      for (Integer I = 0; I < N; ++I) {
        // The last quad joins back to the first points. With N = 4, I = 0 gives 0, 1, 5, 4 and I =
        // 3 gives 3, 0, 4, 7. Without the remainder, the last quad would take its outer corner
        // from the inner rim and its inner corner from past the end of the list.
        const Integer Next = (I + 1) % N;
        for (Integer V : {I, Next, Next + N, N + I})
          Index.Add(static_cast<std::int32_t>(V));
      }
      Result->SetSolid(FdSolid->Value());
    });
  // The fan needs no index list, as each triangle is formed by the centre and two neighbouring rim
  // points.
  return BuildProxy<TTriangleFanSetNode>(this, [&](TTriangleFanSetNode *Result) {
    TVector3List Points;
    Points.Add(TVector3(0, 0, 0));
    // The bound is inclusive: the rim point at the full turn is added again at the end, since a
    // fan does not close by itself.
    for (Integer I = 0; I <= N; ++I)
      Points.Add(Rim(I, R));
    PutCoordinates(Result->FdCoord, BaseUrl(), Points);
    // The count covers the centre and N + 1 rim points. With N = 4 these are 6 vertices, which
    // make 4 triangles.
    const std::int32_t Count[] = {static_cast<std::int32_t>(N + 2)};
    Result->SetFanCount(std::span<const std::int32_t>(Count));
    Result->SetSolid(FdSolid->Value());
  });
}

// Polyline2D ------------------------------------------------------------------------------------

void TPolyline2DNode::AfterCreate()
{
  // The inherited step runs first, and the alternative name is then added to the field of the
  // already created node.
  TAbstractGeometryNode::AfterCreate();
  // Named "point" in VRML 97 files.
  FdLineSegments->AddAlternativeName(ZELMAR_X3D_NAME("point"), 2);
}

ZELMAR_GEOMETRY2D_MEASURES_OF_PROXY(TPolyline2DNode)

TAbstractGeometryNode *TPolyline2DNode::Proxy(TX3DGraphTraverseState *&)
{
  return BuildProxy<TLineSetNode>(this, [this](TLineSetNode *Result) {
    PutCoordinates(Result->FdCoord, BaseUrl(), Flat(FdLineSegments->Items()));
    // The whole list forms one strip, so there is a single count equal to the number of points.
    // The line is not closed: a closed outline needs its first point repeated in the field. An
    // empty list gives a count of 0.
    const std::int32_t Count[] = {static_cast<std::int32_t>(FdLineSegments->Items().Count())};
    Result->SetVertexCount(std::span<const std::int32_t>(Count));
  });
}

// Polypoint2D -----------------------------------------------------------------------------------

ZELMAR_GEOMETRY2D_MEASURES_OF_PROXY(TPolypoint2DNode)

TAbstractGeometryNode *TPolypoint2DNode::Proxy(TX3DGraphTraverseState *&)
{
  return BuildProxy<TPointSetNode>(this, [this](TPointSetNode *Result) {
    // Points are drawn singly, so unlike the line sets this proxy needs no vertex counts.
    PutCoordinates(Result->FdCoord, BaseUrl(), Flat(FdPoint->Items()));
  });
}

// Rectangle2D -----------------------------------------------------------------------------------

TQuadSetNode *Rectangle2DProxy(TX3DNode *Node, bool Solid, const TVector2 &Size)
{
  return BuildProxy<TQuadSetNode>(Node, [&](TQuadSetNode *Result) {
    // Half sizes centre the rectangle on the origin. A size of (2, 4) gives corners from (-1, -2)
    // to (1, 2), listed counter-clockwise seen from +Z for positive sizes.
    const Single W = Size.X / 2, H = Size.Y / 2;
    TVector3List Points;
    Points.Add(TVector3(-W, -H, 0));
    Points.Add(TVector3(W, -H, 0));
    Points.Add(TVector3(W, H, 0));
    Points.Add(TVector3(-W, H, 0));
    PutCoordinates(Result->FdCoord, Node->BaseUrl(), Points);
    TTextureCoordinateNode *Tex = TTextureCoordinateNode::Create("", Node->BaseUrl());
    // These four entries pair with the corners by position, so both lists must keep the same
    // order. The whole image is laid once over the rectangle, with (0, 0) at the lower left and
    // (1, 1) at the upper right.
    TVector2List &T = Tex->FdPoint->Items();
    T.Add(TVector2(0, 0));
    T.Add(TVector2(1, 0));
    T.Add(TVector2(1, 1));
    T.Add(TVector2(0, 1));
    Result->FdTexCoord->Send(Tex);
    // Solid arrives as an argument because the builder knows the source only as a TX3DNode, which
    // lets Plane use it as well.
    Result->SetSolid(Solid);
  });
}

ZELMAR_GEOMETRY2D_MEASURES_OF_PROXY(TRectangle2DNode)

TSFBool *TRectangle2DNode::SolidField() const
{
  return FdSolid;
}

TAbstractGeometryNode *TRectangle2DNode::Proxy(TX3DGraphTraverseState *&)
{
  // Only the size and the solid flag reach the builder; the name and base URL are taken from this
  // node.
  return Rectangle2DProxy(this, FdSolid->Value(), Size());
}

// TriangleSet2D ---------------------------------------------------------------------------------

ZELMAR_GEOMETRY2D_MEASURES_OF_PROXY(TTriangleSet2DNode)

TSFBool *TTriangleSet2DNode::SolidField() const
{
  return FdSolid;
}

TAbstractGeometryNode *TTriangleSet2DNode::Proxy(TX3DGraphTraverseState *&)
{
  return BuildProxy<TTriangleSetNode>(this, [this](TTriangleSetNode *Result) {
    // The vertices keep their order, and each three in a row form one triangle: 6 vertices make 2.
    // Their winding also decides which side is the front, which matters when solid is set and back
    // faces are hidden.
    PutCoordinates(Result->FdCoord, BaseUrl(), Flat(FdVertices->Items()));
    Result->SetSolid(FdSolid->Value());
  });
}

} // namespace zelmar
