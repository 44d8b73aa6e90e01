#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/log.h"
#include "engine/base/typed_lists.h"
#include "engine/math/boxes.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

namespace {

// A value below the minimum gives the default, not the minimum, so an unset or negative slice
// count ends up at DefaultPrimitiveSlices. The upper limit is applied afterwards, by the
// EffectiveSlices methods.
Integer SlicesOrDefault(Integer Slices)
{
  return Slices >= MinimumPrimitiveSlices ? Slices : DefaultPrimitiveSlices;
}

// Works like SlicesOrDefault: too small a value selects the default rather than being raised to
// the minimum.
Integer StacksOrDefault(Integer Stacks)
{
  return Stacks >= MinimumPrimitiveStacks ? Stacks : DefaultPrimitiveStacks;
}

/* True when Field is empty or holds a node it does not allow. */
bool NoAllowedTexCoord(const TSFNode *Field)
{
  // The null test comes first, so CurrentChildAllowed is asked only when there is a child.
  // Primitives use this one test both for AutoGenerate3DTexCoords and for choosing coordinates in
  // their proxies, which keeps the two in agreement.
  return Field->Value() == nullptr || !Field->CurrentChildAllowed();
}

/* The box of a primitive: the shape's explicit box when given (as the base does), else Own. */
TBox3D PrimitiveLocalBox(const TX3DGraphTraverseState &State, const TBox3D &Own)
{
  // ShapeNode may be null, for geometry measured outside a shape. An empty explicit box counts as
  // not given and falls through to Own.
  if (State.ShapeNode != nullptr) {
    const TBox3D Explicit = State.ShapeNode->BBox();
    if (!Explicit.IsEmpty())
      return Explicit;
  }
  return Own;
}

// Grows an empty box by both points, so the corners may come in either order and may share a
// coordinate, which gives a flat box.
TBox3D BoxFromCorners(const TVector3 &A, const TVector3 &B)
{
  TBox3D Result = TBox3D::Empty();
  Result.Include(A);
  Result.Include(B);
  return Result;
}

/* Parallel lists of coordinates, normals and texture coordinates with the faces over them,
   turned into an IndexedFaceSet (its coordIndex also indexes the normals and the texture
   coordinates). */
struct TPrimitiveBuilder {
  // The three vertex lists run in parallel and must keep equal lengths, since one index addresses
  // all of them. Adding vertices through Vertex keeps this true.
  TVector3List Points, Normals;
  TVector2List TexPoints;
  TInt32List Index;

  // Adds one entry to each list and returns its index. Points at the same position are not merged,
  // which lets a seam or a hard edge carry different normals and texture coordinates.
  std::int32_t Vertex(const TVector3 &P, const TVector3 &N, const TVector2 &T)
  {
    Points.Add(P);
    Normals.Add(N);
    TexPoints.Add(T);
    return static_cast<std::int32_t>(Points.Count() - 1);
  }
  // Appends the indexes followed by -1, the end-of-face mark of coordIndex. The triple 4, 5, 6 is
  // stored as 4, 5, 6, -1.
  void Face(std::initializer_list<std::int32_t> Vertices)
  {
    for (std::int32_t V : Vertices)
      Index.Add(V);
    Index.Add(-1);
  }
  /* Fills Result; TexCoordField is the primitive's own texCoord (used when allowed). */
  void Finish(TIndexedFaceSetNode *Result, const TSFNode *TexCoordField, const std::string &BaseUrl) const
  {
    // Each new child node is attached to Result before its list is filled, so cleanup after an
    // exception has to deal with Result alone.
    TCoordinateNode *Coord = TCoordinateNode::Create("", BaseUrl);
    Result->FdCoord->SetValue(Coord);
    Coord->FdPoint->Items().Assign(Points);
    TNormalNode *Normal = TNormalNode::Create("", BaseUrl);
    Result->FdNormal->SetValue(Normal);
    Normal->FdVector->Items().Assign(Normals);
    // A texCoord given by the user is shared with Result, not copied, and is addressed by the same
    // indexes as the points. The order in which a primitive adds its vertices therefore decides
    // where those coordinates land, and reordering them would move user textures.
    if (!NoAllowedTexCoord(TexCoordField))
      Result->FdTexCoord->SetValue(TexCoordField->Value());
    else {
      TTextureCoordinateNode *Tex = TTextureCoordinateNode::Create("", BaseUrl);
      Result->FdTexCoord->SetValue(Tex);
      Tex->FdPoint->Items().Assign(TexPoints);
    }
    Result->FdCoordIndex->Items().Assign(Index);
  }
};

/* Builds a new IndexedFaceSet named like Node through Build; freed when Build raises. */
template <class TBuild> TIndexedFaceSetNode *BuildFaceSet(TX3DNode *Node, const TBuild &Build)
{
  // Build fills Result in place and returns nothing. The caller receives a node that is not yet
  // attached to a parent.
  TIndexedFaceSetNode *Result = TIndexedFaceSetNode::Create(Node->X3DName(), Node->BaseUrl());
  try {
    Build(Result);
  } catch (...) {
    // FreeIfUnusedAndNil takes a reference to a TX3DNode pointer, so the derived pointer is first
    // copied into a variable of that type. The exception then goes on to the caller.
    TX3DNode *R = Result;
    FreeIfUnusedAndNil(R);
    throw;
  }
  return Result;
}

/* The direction around the Y axis of slice fraction U: U = 0 at -Z, running
   counter-clockwise seen from above (U = 0.25 at -X), as the X3D texture wrap goes. */
TVector3 AroundY(Double U)
{
  // The angle is computed in Double and narrowed only at the end. For U = 0.5, A is pi and the
  // result is +Z, up to rounding. The vector has unit length, so callers can scale it by a radius
  // or use it as a normal.
  const Double A = 2 * std::numbers::pi * U;
  return TVector3(static_cast<Single>(-std::sin(A)), 0, static_cast<Single>(-std::cos(A)));
}

/* A flat disk cap of N slices at height Y with normal (0, NY, 0): centre plus N rim points,
   N triangles facing along the normal. */
void DiskCap(TPrimitiveBuilder &B, Integer N, Single R, Single Y, Single NY)
{
  // NY is expected to be 1 or -1: it serves as the normal's Y, picks the winding and mirrors the T
  // coordinate.
  const TVector3 Normal(0, NY, 0);
  const std::int32_t Centre = B.Vertex(TVector3(0, Y, 0), Normal, TVector2(0.5f, 0.5f));
  // The cap may follow side vertices already in the builder, so its rim indexes count from the
  // current size and not from 0.
  const std::int32_t First = static_cast<std::int32_t>(B.Points.Count());
  for (Integer J = 0; J < N; ++J) {
    const TVector3 D = AroundY(static_cast<Double>(J) / N);
    // The disk is mapped flat onto the texture, so the rim needs no doubled seam point. At J = 0,
    // D is (0, 0, -1): a cap facing up gets (0.5, 1) and a cap facing down gets (0.5, 0), which
    // keeps the image unmirrored from the side each is seen from.
    B.Vertex(TVector3(D.X * R, Y, D.Z * R), Normal, TVector2(0.5f + D.X / 2, 0.5f - NY * D.Z / 2));
  }
  for (Integer J = 0; J < N; ++J) {
    const std::int32_t A = First + static_cast<std::int32_t>(J);
    // The modulo closes the fan: with N = 8 the last slice joins rim point 7 to rim point 0.
    const std::int32_t Next = First + static_cast<std::int32_t>((J + 1) % N);
    // Counter-clockwise seen from the side the normal points to.
    if (NY > 0)
      B.Face({Centre, A, Next});
    else
      B.Face({Centre, Next, A});
  }
}

} // namespace

// Box -------------------------------------------------------------------------------------------

TBox3D TBoxNode::LocalBoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                  TX3DGraphTraverseState *)
{
  // The box is centred at the origin, so half the size in each direction gives both corners.
  const TVector3 Half = Size() * 0.5f;
  return PrimitiveLocalBox(State, BoxFromCorners(-Half, Half));
}

// Transforms the eight-corner local box, so under rotation the result can be larger than the shape
// needs. The explicit shape box is already taken into account by LocalBoundingBox.
TBox3D TBoxNode::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *, TX3DGraphTraverseState *)
{
  return LocalBoundingBox(State, nullptr, nullptr).Transform(State.Transform());
}

// Six faces of four vertices, as Proxy builds them. Corners are not shared between faces because
// each face has its own normal and texture coordinates.
Cardinal TBoxNode::VerticesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *, TX3DGraphTraverseState *)
{
  return 24;
}

// Two triangles for each of the six quads made by Proxy.
Cardinal TBoxNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *, TX3DGraphTraverseState *)
{
  return 12;
}

TSFNode *TBoxNode::TexCoordField() const
{
  return FdTexCoord;
}

TSFBool *TBoxNode::SolidField() const
{
  return FdSolid;
}

// True when the box has no usable texCoord of its own, the same case in which Finish writes the
// builder's coordinates.
bool TBoxNode::AutoGenerate3DTexCoords() const
{
  return NoAllowedTexCoord(FdTexCoord);
}

TAbstractGeometryNode *TBoxNode::Proxy(TX3DGraphTraverseState *&)
{
  return BuildFaceSet(this, [this](TIndexedFaceSetNode *Result) {
    const TVector3 H = Size() * 0.5f;
    TPrimitiveBuilder B;
    // Per face: the outward axis and sign, and the two axes along which S and T run, so
    // that every face is counter-clockwise seen from outside and its texture upright.
    struct TFace {
      TVector3 Normal, SDir, TDir;
    };
    static const TFace Faces[6] = {
        {TVector3(0, 0, 1), TVector3(1, 0, 0), TVector3(0, 1, 0)},   // front
        {TVector3(0, 0, -1), TVector3(-1, 0, 0), TVector3(0, 1, 0)}, // back
        {TVector3(1, 0, 0), TVector3(0, 0, -1), TVector3(0, 1, 0)},  // right
        {TVector3(-1, 0, 0), TVector3(0, 0, 1), TVector3(0, 1, 0)},  // left
        {TVector3(0, 1, 0), TVector3(1, 0, 0), TVector3(0, 0, -1)},  // top
        {TVector3(0, -1, 0), TVector3(1, 0, 0), TVector3(0, 0, 1)},  // bottom
    };
    static const TVector2 Corners[4] = {TVector2(0, 0), TVector2(1, 0), TVector2(1, 1), TVector2(0, 1)};
    for (const TFace &F : Faces) {
      std::int32_t V[4];
      for (Integer C = 0; C < 4; ++C) {
        // Corner values 0 and 1 become -1 and 1, so Local is a corner of the cube from -1 to 1,
        // and multiplying by H stretches it to the box. On the front face corner (1, 0) gives (1,
        // -1, 1); with Size 2, 4, 6 the vertex is (1, -2, 3).
        const TVector3 Local = F.Normal + F.SDir * (Corners[C].X * 2 - 1) + F.TDir * (Corners[C].Y * 2 - 1);
        V[C] = B.Vertex(Local * H, F.Normal, Corners[C]);
      }
      B.Face({V[0], V[1], V[2], V[3]});
    }
    // A box drawn inside out: the faces run clockwise (the mesh says so) and the normals
    // point inward.
    if (!FdCcw->Value())
      for (Integer I = 0; I < B.Normals.Count(); ++I)
        B.Normals[I] = -B.Normals[I];
    // Finish copies the lists into the nodes, so the normals have to be turned before this call.
    B.Finish(Result, FdTexCoord, BaseUrl());
    Result->FdSolid->SetValue(FdSolid->Value());
    Result->FdCcw->SetValue(FdCcw->Value());
  });
}

// Cone ------------------------------------------------------------------------------------------

namespace {

/* The box of a cone's apex (with its side) and the four corners around its base, each
   multiplied by Matrix: tighter under rotation than the transformed box. */
TBox3D ConeBox(bool Side, bool Bottom, Single R, Single H, const TMatrix4 &Matrix)
{
  // With neither part the box stays empty. With the bottom alone it is flat at -H / 2. The square
  // around the base circle encloses the circle under any affine Matrix, so the box may be somewhat
  // larger than the cone but never cuts it.
  TBox3D Result = TBox3D::Empty();
  if (!Side && !Bottom)
    return Result;
  if (Side)
    Result.Include(Matrix.MultPoint(TVector3(0, H / 2, 0)));
  for (const Single X : {-R, R})
    for (const Single Z : {-R, R})
      Result.Include(Matrix.MultPoint(TVector3(X, -H / 2, Z)));
  return Result;
}

} // namespace

TBox3D TConeNode::LocalBoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                   TX3DGraphTraverseState *)
{
  // The identity matrix leaves the cone in its own coordinates, so one routine serves both this
  // and BoundingBox.
  return PrimitiveLocalBox(State, ConeBox(Side(), Bottom(), BottomRadius(), Height(), TMatrix4::Identity()));
}

TBox3D TConeNode::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                              TX3DGraphTraverseState *)
{
  // The explicit shape box has to be tested here as well, because this path measures the cone
  // directly in the outer coordinates and does not go through LocalBoundingBox.
  if (State.ShapeNode != nullptr && !State.ShapeNode->BBox().IsEmpty())
    return State.ShapeNode->BBox().Transform(State.Transform());
  return ConeBox(Side(), Bottom(), BottomRadius(), Height(), State.Transform());
}

// Taken from the proxy, as the number depends on the tessellation and on which parts are present.
Cardinal TConeNode::VerticesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                  TX3DGraphTraverseState *ProxyState)
{
  return VerticesCountOfProxy(State, ProxyGeometry, ProxyState);
}

TAbstractGeometryNode *TConeNode::Proxy(TX3DGraphTraverseState *&)
{
  return BuildFaceSet(this, [this](TIndexedFaceSetNode *Result) {
    const Integer N = EffectiveSlices(), M = EffectiveStacks();
    const Single R = BottomRadius(), H = Height();
    TPrimitiveBuilder B;
    if (Side()) {
      // Rings from the apex (I = 0) down to the base (I = M), N + 1 points each (the seam twice).
      for (Integer I = 0; I <= M; ++I) {
        // F runs from 0 at the apex to 1 at the base and scales the ring radius, the drop in
        // height and the T coordinate together. With M = 2 the middle ring has half the radius and
        // lies at Y = 0.
        const Single F = static_cast<Single>(I) / M;
        for (Integer J = 0; J <= N; ++J) {
          const Double U = static_cast<Double>(J) / N;
          const TVector3 D = AroundY(U);
          // The normal is perpendicular to the slope: going down the side moves by (R along D,
          // -H), and its dot product with (H along D, R) is R * H - H * R = 0. It does not depend
          // on F, so each of the coinciding apex points keeps the normal of its own direction.
          const TVector3 Normal = TVector3(D.X * H, R, D.Z * H).Normalize();
          B.Vertex(TVector3(D.X * R * F, H / 2 - H * F, D.Z * R * F), Normal,
                   TVector2(static_cast<Single>(U), 1 - F));
        }
      }
      // Turns a ring and a position into a vertex index. A ring takes N + 1 entries, so with N =
      // 8, At(2, 3) is 21. This holds only while the side is the first thing added to the builder,
      // so the cap must come after it.
      const auto At = [N](Integer I, Integer J) { return static_cast<std::int32_t>(I * (N + 1) + J); };
      // The first row touches the apex, where a quad would collapse, so it is made of triangles.
      // The rows below are quads.
      for (Integer J = 0; J < N; ++J)
        B.Face({At(0, J), At(1, J), At(1, J + 1)});
      for (Integer I = 1; I < M; ++I)
        for (Integer J = 0; J < N; ++J)
          B.Face({At(I, J), At(I + 1, J), At(I + 1, J + 1), At(I, J + 1)});
    }
    if (Bottom())
      DiskCap(B, N, R, -H / 2, -1);
    B.Finish(Result, FdTexCoord, BaseUrl());
    Result->FdSolid->SetValue(FdSolid->Value());
  });
}

// Lets the base class visit its children first and stops at the first non-null result from Func.
// The texCoord child is visited last, and null means that the walk ran to its end.
void *TConeNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  if (void *Result = TAbstractGeometryNode::EnumerateActiveChildren(Func))
    return Result;
  return FdTexCoord->Value() != nullptr ? Func(this, FdTexCoord->Value()) : nullptr;
}

Cardinal TConeNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                   TX3DGraphTraverseState *)
{
  // The apex row gives one triangle per slice and each further row two. For 8 slices and 3 stacks
  // the side has 8 * (2 * 3 - 1) = 40 triangles, and the bottom adds 8.
  const Cardinal Slices = static_cast<Cardinal>(EffectiveSlices());
  const Cardinal Stacks = static_cast<Cardinal>(EffectiveStacks());
  return (Side() ? Slices * (2 * Stacks - 1) : 0) + (Bottom() ? Slices : 0);
}

TSFNode *TConeNode::TexCoordField() const
{
  return FdTexCoord;
}

TSFBool *TConeNode::SolidField() const
{
  return FdSolid;
}

bool TConeNode::AutoGenerate3DTexCoords() const
{
  return NoAllowedTexCoord(FdTexCoord);
}

// The default is chosen before the maximum is applied, so the limit covers both values. Proxy and
// TrianglesCount both read the number from here and so stay in step.
Integer TConeNode::EffectiveSlices() const
{
  return ClampedTessellation(SlicesOrDefault(Slices()), MaximumPrimitiveSlices, "slices");
}

Integer TConeNode::EffectiveStacks() const
{
  return ClampedTessellation(StacksOrDefault(Stacks()), MaximumPrimitiveStacks, "stacks");
}

// Cylinder --------------------------------------------------------------------------------------

TBox3D TCylinderNode::LocalBoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                       TX3DGraphTraverseState *)
{
  // H is half the height here. A cap alone gives a flat box: with only the top, Radius 1 and
  // Height 4, it lies at Y = 2. Both caps without the side still span the full height, and with no
  // part at all the box is empty.
  const Single R = Radius(), H = Height() / 2;
  TBox3D Own = TBox3D::Empty();
  if (Side() || (Top() && Bottom()))
    Own = BoxFromCorners(TVector3(-R, -H, -R), TVector3(R, H, R));
  else if (Top())
    Own = BoxFromCorners(TVector3(-R, H, -R), TVector3(R, H, R));
  else if (Bottom())
    Own = BoxFromCorners(TVector3(-R, -H, -R), TVector3(R, -H, R));
  return PrimitiveLocalBox(State, Own);
}

TBox3D TCylinderNode::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                  TX3DGraphTraverseState *)
{
  return LocalBoundingBox(State, nullptr, nullptr).Transform(State.Transform());
}

Cardinal TCylinderNode::VerticesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                      TX3DGraphTraverseState *ProxyState)
{
  return VerticesCountOfProxy(State, ProxyGeometry, ProxyState);
}

TAbstractGeometryNode *TCylinderNode::Proxy(TX3DGraphTraverseState *&)
{
  return BuildFaceSet(this, [this](TIndexedFaceSetNode *Result) {
    const Integer N = EffectiveSlices();
    const Single R = Radius(), H = Height();
    TPrimitiveBuilder B;
    if (Side()) {
      // Two rings are enough, since the side is straight: I = 0 is the top and I = 1 the bottom.
      // The seam point appears twice, at U = 0 and U = 1, so the texture can wrap once around
      // without running backwards in the last slice.
      for (Integer I = 0; I <= 1; ++I)
        for (Integer J = 0; J <= N; ++J) {
          const Double U = static_cast<Double>(J) / N;
          const TVector3 D = AroundY(U);
          B.Vertex(TVector3(D.X * R, I == 0 ? H / 2 : -H / 2, D.Z * R), D,
                   TVector2(static_cast<Single>(U), I == 0 ? 1.0f : 0.0f));
        }
      // Assumes that the side vertices start at index 0, so the caps are added after the side.
      const auto At = [N](Integer I, Integer J) { return static_cast<std::int32_t>(I * (N + 1) + J); };
      // Radius 0: the top ring is one point, so the side is made of apex triangles.
      for (Integer J = 0; J < N; ++J)
        if (R == 0)
          B.Face({At(1, J), At(1, J + 1), At(0, J + 1)});
        else
          B.Face({At(0, J), At(1, J), At(1, J + 1), At(0, J + 1)});
    }
    if (Top() && R != 0)
      DiskCap(B, N, R, H / 2, 1);
    if (Bottom())
      DiskCap(B, N, R, -H / 2, -1);
    B.Finish(Result, FdTexCoord, BaseUrl());
    Result->FdSolid->SetValue(FdSolid->Value());
  });
}

void *TCylinderNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  if (void *Result = TAbstractGeometryNode::EnumerateActiveChildren(Func))
    return Result;
  return FdTexCoord->Value() != nullptr ? Func(this, FdTexCoord->Value()) : nullptr;
}

Cardinal TCylinderNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                       TX3DGraphTraverseState *)
{
  const Cardinal Slices = static_cast<Cardinal>(EffectiveSlices());
  const Cardinal Stacks = static_cast<Cardinal>(EffectiveStacks());
  // The side gives two triangles per slice and stack, and a cap one per slice. With 8 slices and a
  // single stack, a full cylinder counts 16 + 8 + 8 = 32.
  return (Side() ? 2 * Slices * Stacks : 0) + (Top() ? Slices : 0) + (Bottom() ? Slices : 0);
}

TSFNode *TCylinderNode::TexCoordField() const
{
  return FdTexCoord;
}

TSFBool *TCylinderNode::SolidField() const
{
  return FdSolid;
}

bool TCylinderNode::AutoGenerate3DTexCoords() const
{
  return NoAllowedTexCoord(FdTexCoord);
}

Integer TCylinderNode::EffectiveSlices() const
{
  return ClampedTessellation(SlicesOrDefault(Slices()), MaximumPrimitiveSlices, "slices");
}

Integer TCylinderNode::EffectiveStacks() const
{
  // Fixed at 1 to match the two rings built by Proxy. Returning more here would raise
  // TrianglesCount without adding any geometry.
  return 1;
}

// Sphere ----------------------------------------------------------------------------------------

TBox3D TSphereNode::LocalBoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                     TX3DGraphTraverseState *)
{
  const Single R = Radius();
  return PrimitiveLocalBox(State, BoxFromCorners(TVector3(-R, -R, -R), TVector3(R, R, R)));
}

TBox3D TSphereNode::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                TX3DGraphTraverseState *)
{
  return LocalBoundingBox(State, nullptr, nullptr).Transform(State.Transform());
}

Cardinal TSphereNode::VerticesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *ProxyGeometry,
                                    TX3DGraphTraverseState *ProxyState)
{
  return VerticesCountOfProxy(State, ProxyGeometry, ProxyState);
}

TAbstractGeometryNode *TSphereNode::Proxy(TX3DGraphTraverseState *&)
{
  return BuildFaceSet(this, [this](TIndexedFaceSetNode *Result) {
    const Integer N = EffectiveSlices(), M = EffectiveStacks();
    const Single R = Radius();
    TPrimitiveBuilder B;
    // Rings from the north pole (I = 0) to the south pole (I = M), N + 1 points each.
    for (Integer I = 0; I <= M; ++I) {
      // Polar is the angle from the north pole. Y and Across are its cosine and sine, so the
      // normal has unit length and the point is simply the normal times R. With M = 4 the ring I =
      // 2 is the equator.
      const Double Polar = std::numbers::pi * I / M;
      const Single Y = static_cast<Single>(std::cos(Polar)), Across = static_cast<Single>(std::sin(Polar));
      for (Integer J = 0; J <= N; ++J) {
        const Double U = static_cast<Double>(J) / N;
        const TVector3 D = AroundY(U);
        const TVector3 Normal(D.X * Across, Y, D.Z * Across);
        B.Vertex(Normal * R, Normal, TVector2(static_cast<Single>(U), 1 - static_cast<Single>(I) / M));
      }
    }
    const auto At = [N](Integer I, Integer J) { return static_cast<std::int32_t>(I * (N + 1) + J); };
    if (M == 1) {
      // One stack: a ring on the south pole, a ring at the angle pi (on the north pole)
      // and a ring on the north pole, joined by degenerate triangles.
      B = TPrimitiveBuilder();
      for (Integer J = 0; J <= N; ++J)
        B.Vertex(TVector3(0, -R, 0), TVector3(0, -1, 0), TVector2(static_cast<Single>(J) / N, 0));
      const Single Theta = std::numbers::pi_v<Single>;
      for (Integer J = 0; J <= N; ++J) {
        const TVector3 D = AroundY(static_cast<Double>(J % N) / N);
        const TVector3 P(D.X * std::sin(Theta) * R, -std::cos(Theta) * R, D.Z * std::sin(Theta) * R);
        // Normalizing needs a non-zero vector. A radius of 0 puts P at the origin, and the normal
        // then falls back to straight up.
        B.Vertex(P, P.IsZero() ? TVector3(0, 1, 0) : P.Normalize(), TVector2(static_cast<Single>(J) / N, 1));
      }
      for (Integer J = 0; J <= N; ++J)
        B.Vertex(TVector3(0, R, 0), TVector3(0, 1, 0), TVector2(static_cast<Single>(J) / N, 1));
      for (Integer J = 0; J < N; ++J)
        B.Face({At(1, J + 1), At(1, J), At(0, J)});
      for (Integer J = 0; J < N; ++J)
        B.Face({At(1, J), At(1, J + 1), At(2, J)});
    }
    if (M >= 2)
      for (Integer J = 0; J < N; ++J) {
        // The rows at the poles are triangles, because one edge of a quad there would shrink to a
        // point. With M = 2 these two rows make up the whole sphere and the quad loop below does
        // not run.
        B.Face({At(0, J), At(1, J), At(1, J + 1)});
        B.Face({At(M - 1, J), At(M, J), At(M - 1, J + 1)});
      }
    for (Integer I = 1; I + 1 < M; ++I)
      for (Integer J = 0; J < N; ++J)
        B.Face({At(I, J), At(I + 1, J), At(I + 1, J + 1), At(I, J + 1)});
    B.Finish(Result, FdTexCoord, BaseUrl());
    Result->FdSolid->SetValue(FdSolid->Value());
    // An angle of 4 is larger than pi, so no edge between faces counts as a crease.
    Result->FdCreaseAngle->SetValue(4);
  });
}

Cardinal TSphereNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                     TX3DGraphTraverseState *)
{
  // Two pole rows of one triangle per slice and M - 2 rows of two give 2 * N + 2 * N * (M - 2) =
  // (2 * M - 2) * N. With 8 slices and 4 stacks that is 48. One stack gives 0, so its degenerate
  // triangles are not counted.
  return static_cast<Cardinal>((2 * EffectiveStacks() - 2) * EffectiveSlices());
}

TSFNode *TSphereNode::TexCoordField() const
{
  return FdTexCoord;
}

TSFBool *TSphereNode::SolidField() const
{
  return FdSolid;
}

bool TSphereNode::AutoGenerate3DTexCoords() const
{
  return NoAllowedTexCoord(FdTexCoord);
}

Integer TSphereNode::EffectiveSlices() const
{
  return ClampedTessellation(SlicesOrDefault(Slices()), MaximumPrimitiveSlices, "slices");
}

Integer TSphereNode::EffectiveStacks() const
{
  return ClampedTessellation(StacksOrDefault(Stacks()), MaximumPrimitiveStacks, "stacks");
}

// ElevationGrid ---------------------------------------------------------------------------------

bool TElevationGridNode::IsValidGrid(Integer XDimension, Integer ZDimension, const TSingleList &Heights,
                                     Single XSpacing, Single ZSpacing)
{
  // The product is taken in 64 bits, as two large dimensions could overflow Integer and let a
  // short height list pass. Surplus heights are accepted and left unread.
  return XDimension >= 2 && ZDimension >= 2 && XSpacing > 0 && ZSpacing > 0 &&
         static_cast<std::int64_t>(Heights.Count()) >=
             static_cast<std::int64_t>(XDimension) * static_cast<std::int64_t>(ZDimension);
}

bool TElevationGridNode::IsValidGrid() const
{
  // Adds the vertex budget to the basic test. The box, the counts and Proxy all ask this overload,
  // so a grid over the budget is treated as empty everywhere alike. The budget is consulted only
  // after the dimensions have passed.
  return IsValidGrid(XDimension(), ZDimension(), FdHeight->Items(), XSpacing(), ZSpacing()) &&
         WithinVertexBudget(Int64(XDimension()) * Int64(ZDimension()),
                            "ElevationGrid xDimension * zDimension");
}

TBox3D TElevationGridNode::LocalBoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                            TX3DGraphTraverseState *)
{
  TBox3D Own = TBox3D::Empty();
  if (IsValidGrid()) {
    const TSingleList &Heights = FdHeight->Items();
    // Only the first XDimension * ZDimension heights belong to the grid, so later entries must not
    // widen the box. A valid grid has at least four heights, which makes reading Heights[0]
    // possible.
    const Integer Count = XDimension() * ZDimension();
    Single MinY = Heights[0], MaxY = Heights[0];
    for (Integer I = 1; I < Count; ++I) {
      MinY = std::min(MinY, Heights[I]);
      MaxY = std::max(MaxY, Heights[I]);
    }
    Own = BoxFromCorners(TVector3(0, MinY, 0),
                         TVector3(static_cast<Single>(XDimension() - 1) * XSpacing(), MaxY,
                                  static_cast<Single>(ZDimension() - 1) * ZSpacing()));
  }
  return PrimitiveLocalBox(State, Own);
}

TBox3D TElevationGridNode::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                       TX3DGraphTraverseState *)
{
  return LocalBoundingBox(State, nullptr, nullptr).Transform(State.Transform());
}

Cardinal TElevationGridNode::VerticesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                           TX3DGraphTraverseState *)
{
  return IsValidGrid() ? static_cast<Cardinal>(XDimension() * ZDimension()) : 0;
}

Cardinal TElevationGridNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                            TX3DGraphTraverseState *)
{
  // Two triangles for each cell, with one cell fewer than points in each direction: a 3 by 2 grid
  // has 2 * 2 * 1 = 4.
  return IsValidGrid() ? static_cast<Cardinal>(2 * (XDimension() - 1) * (ZDimension() - 1)) : 0;
}

TSFBool *TElevationGridNode::SolidField() const
{
  return FdSolid;
}

TSFNode *TElevationGridNode::ColorField() const
{
  return FdColor;
}

TMFNode *TElevationGridNode::AttribField() const
{
  return FdAttrib;
}

TMFFloat *TElevationGridNode::FogCoord() const
{
  return FogCoordinateDepthsOf(FdFogCoord);
}

TAbstractGeometryNode *TElevationGridNode::Proxy(TX3DGraphTraverseState *&)
{
  TIndexedFaceSetNode *Result = TIndexedFaceSetNode::Create(X3DName(), BaseUrl());
  try {
    if (IsValidGrid()) {
      const Integer XDim = XDimension(), ZDim = ZDimension();
      TCoordinateNode *Coord = TCoordinateNode::Create("", BaseUrl());
      Result->FdCoord->SetValue(Coord);
      // Points are stored row by row along X, giving index X + Z * XDim. The corner indexes below
      // and the colours, normals and texture coordinates taken over from the grid follow this
      // order.
      TVector3List &Points = Coord->FdPoint->Items();
      const TSingleList &Heights = FdHeight->Items();
      for (Integer Z = 0; Z < ZDim; ++Z)
        for (Integer X = 0; X < XDim; ++X)
          Points.Add(TVector3(static_cast<Single>(X) * XSpacing(), Heights[X + Z * XDim],
                              static_cast<Single>(Z) * ZSpacing()));
      // Two triangles per cell, counter-clockwise seen from +Y (the grid's upper side), the
      // cell cut along its shorter diagonal in 3D (q-s when shorter, else p-r), so that
      // rendering and collisions follow the same surface.
      TInt32List &Index = Result->FdCoordIndex->Items();
      const auto Triangle = [&Index](std::int32_t A, std::int32_t B, std::int32_t C) {
        Index.Add(A);
        Index.Add(B);
        Index.Add(C);
        Index.Add(-1);
      };
      for (Integer Z = 1; Z < ZDim; ++Z)
        for (Integer X = 1; X < XDim; ++X) {
          // Corners of the cell that ends at (X, Z): P and Q on the row before, R and S on this
          // one, with Q and R at the smaller X. With XDim = 3 the first cell has P = 1, Q = 0, R =
          // 3, S = 4.
          const auto P = static_cast<std::int32_t>(X + (Z - 1) * XDim);
          const auto Q = static_cast<std::int32_t>((X - 1) + (Z - 1) * XDim);
          const auto R = static_cast<std::int32_t>((X - 1) + Z * XDim);
          const auto S = static_cast<std::int32_t>(X + Z * XDim);
          // Squared distances order the same way as distances, so no root is needed. Equal
          // diagonals, as in a flat cell, go to the else branch and are cut from P to R.
          if (PointsDistanceSqr(Points[Q], Points[S]) < PointsDistanceSqr(Points[P], Points[R])) {
            Triangle(P, Q, S);
            Triangle(Q, R, S);
          } else {
            Triangle(P, Q, R);
            Triangle(R, S, P);
          }
        }
      // These child nodes are shared with the grid, not duplicated, so a null child stays null in
      // the face set.
      Result->FdColor->SetValue(FdColor->Value());
      Result->FdNormal->SetValue(FdNormal->Value());
      Result->FdTexCoord->SetValue(FdTexCoord->Value());
      Result->FdFogCoord->SetValue(FdFogCoord->Value());
    }
    // Set for an invalid grid too: such a grid still yields a face set, only without coordinates
    // and faces.
    Result->FdSolid->SetValue(FdSolid->Value());
    Result->FdCcw->SetValue(FdCcw->Value());
    Result->FdCreaseAngle->SetValue(FdCreaseAngle->Value());
    Result->FdColorPerVertex->SetValue(FdColorPerVertex->Value());
    Result->FdNormalPerVertex->SetValue(FdNormalPerVertex->Value());
  } catch (...) {
    TX3DNode *Node = Result;
    FreeIfUnusedAndNil(Node);
    throw;
  }
  return Result;
}

// IndexedFaceSet --------------------------------------------------------------------------------

TSFBool *TIndexedFaceSetNode::ConvexField() const
{
  return FdConvex;
}

TMFInt32 *TIndexedFaceSetNode::CoordIndexField() const
{
  return FdCoordIndex;
}

void TIndexedFaceSetNode::CoordPolygons(TX3DGraphTraverseState &State, const TPolygonHandler &PolygonHandler)
{
  FaceRangesPolygons(*this, State, PolygonHandler);
}

Cardinal TIndexedFaceSetNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                             TX3DGraphTraverseState *)
{
  if (CoordinatePointsOf(FdCoord) == nullptr)
    return 0;
  // Every face of n >= 3 indexes gives n - 2 triangles.
  const TInt32List &Index = FdCoordIndex->Items();
  Cardinal Result = 0, Run = 0;
  // Runs one step past the end, so a last face without its closing -1 is counted as well. The end
  // test stands first and keeps Index[I] from being read there. For 0 1 2 3 -1 4 5 6 the result is
  // 2 + 1 = 3.
  for (Integer I = 0; I <= Index.Count(); ++I) {
    if (I == Index.Count() || Index[I] < 0) {
      // Run is unsigned, so the test also prevents Run - 2 from wrapping round for empty or
      // two-point faces.
      if (Run > 2)
        Result += Run - 2;
      Run = 0;
    } else
      ++Run;
  }
  return Result;
}

// Quad sets -------------------------------------------------------------------------------------

TMFInt32 *TIndexedQuadSetNode::CoordIndexField() const
{
  return FdIndex;
}

Cardinal TIndexedQuadSetNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                             TX3DGraphTraverseState *)
{
  // Four indexes make a quad, and the integer division drops an incomplete last one: 10 indexes
  // give 2 quads and 4 triangles.
  return CoordinatePointsOf(FdCoord) != nullptr ? static_cast<Cardinal>(FdIndex->Items().Count() / 4) * 2 : 0;
}

Cardinal TQuadSetNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                      TX3DGraphTraverseState *)
{
  // Takes the points four at a time in stored order, as there is no index. Without a usable
  // coordinate node the count is 0.
  TMFVec3f *Points = CoordinatePointsOf(FdCoord);
  return Points != nullptr ? static_cast<Cardinal>(Points->Items().Count() / 4) * 2 : 0;
}

} // namespace zelmar

namespace zelmar {

// Extrusion utility -----------------------------------------------------------------------------

void TExtrusionUtility::Initialize(TExtrusionNode *Node)
{
  // Clearing first allows the same object to be initialized again.
  FTransforms.clear();
  const TVector3List &Spine = Node->FdSpine->Items();
  const TVector2List &Scale = Node->FdScale->Items();
  const TVector4List &Orientation = Node->FdOrientation->Items();
  FSpineClosed = Node->SpineClosed();
  FCrossSectionClosed = Node->CrossSectionClosed();
  // FHigh is the index of the last ring, and -1 means that there are no frames. An empty spine,
  // missing scales or orientations and an exceeded budget all end in this state, which callers
  // test through High().
  FHigh = Spine.Count() - 1;
  if (FHigh >= 0 && (Scale.Count() == 0 || Orientation.Count() == 0)) {
    Node->FramesWarning(0, "Extrusion has no scale or orientation specified");
    FHigh = -1;
  }
  if (FHigh >= 0 && !Node->WithinExtrusionVertexBudget())
    FHigh = -1;
  if (FHigh < 0) {
    FBeginEndCapsMatching = false;
    return;
  }
  const Integer SpineCount = Spine.Count();
  if (Scale.Count() > 1 && Scale.Count() < SpineCount)
    Node->FramesWarning(
        1, "Extrusion has more scales than 1, but not as much as spines. We'll use only the first scale.");
  if (Orientation.Count() > 1 && Orientation.Count() < SpineCount)
    Node->FramesWarning(2,
                        "Extrusion has more orientations than 1, but not as much as spines. We'll use only "
                        "the first orientation.");
  // Values are taken one per spine point only when there are enough of them. With 5 spine points
  // and 3 scales, Scale[0] is used for all 5.
  const auto ScaleAt = [&](Integer I) { return Scale.Count() >= SpineCount ? Scale[I] : Scale[0]; };
  const auto OrientationAt = [&](Integer I) {
    return Orientation.Count() >= SpineCount ? Orientation[I] : Orientation[0];
  };
  // The caps coincide only when the end rings are scaled and turned alike, so a closed spine is
  // not sufficient. Proxy then uses the first ring's points for the last ring.
  FBeginEndCapsMatching = FSpineClosed && TVector2::PerfectlyEquals(ScaleAt(0), ScaleAt(FHigh)) &&
                          TVector4::PerfectlyEquals(OrientationAt(0), OrientationAt(FHigh));

  // The Y axis of every frame: along the spine (both neighbours inside, one at the ends).
  const bool Closed = FSpineClosed && SpineCount > 2;
  std::vector<TVector3> Y(static_cast<std::size_t>(SpineCount)), Z(static_cast<std::size_t>(SpineCount));
  for (Integer I = 0; I < SpineCount; ++I) {
    TVector3 Dir;
    if (SpineCount == 1)
      Dir = TVector3(0, 1, 0);
    else if (I == 0 || I == FHigh)
      Dir = Closed ? Spine[1] - Spine[FHigh - 1]
                   : (I == 0 ? Spine[1] - Spine[0] : Spine[FHigh] - Spine[FHigh - 1]);
    else
      Dir = Spine[I + 1] - Spine[I - 1];
    Y[static_cast<std::size_t>(I)] = Dir;
  }
  // The Z axis: the normal of the spine's bend; ends of an open spine take their neighbour's.
  bool AnyZ = false;
  for (Integer I = 0; I < SpineCount; ++I) {
    // The cross product is zero where the spine runs straight or a point repeats. Going from (0,
    // 0, 0) over (1, 0, 0) to (1, 1, 0), the middle point gives (0, 1, 0) x (-1, 0, 0) = (0, 0,
    // 1).
    TVector3 Bend(0, 0, 0);
    if (I > 0 && I < FHigh)
      Bend = TVector3::CrossProduct(Spine[I + 1] - Spine[I], Spine[I - 1] - Spine[I]);
    else if (Closed)
      Bend = TVector3::CrossProduct(Spine[1] - Spine[0], Spine[FHigh - 1] - Spine[0]);
    Z[static_cast<std::size_t>(I)] = Bend;
    if (!Bend.IsZero())
      AnyZ = true;
  }
  if (!Closed && SpineCount > 2) {
    Z[0] = Z[1];
    Z[static_cast<std::size_t>(FHigh)] = Z[static_cast<std::size_t>(FHigh - 1)];
  }

  // A straight spine (no bend anywhere): rotate the standard frame onto the first direction.
  TVector3 StraightX(1, 0, 0), StraightY(0, 1, 0), StraightZ(0, 0, 1);
  if (!AnyZ) {
    // Looks for the first segment with a length, as repeated points give no direction. If there is
    // none, or the spine is a single point, the standard axes stay in use.
    for (Integer I = 1; I < SpineCount; ++I)
      if (!(Spine[I] - Spine[I - 1]).IsZero()) {
        const TVector3 Dir = (Spine[I] - Spine[I - 1]).Normalize();
        const TVector3 Axis = TVector3::CrossProduct(TVector3(0, 1, 0), Dir);
        const Single Cos = TVector3::DotProduct(TVector3(0, 1, 0), Dir);
        if (!Axis.IsZero()) {
          // Rounding can push the dot product slightly past 1, where acos would return NaN, hence
          // the clamp. For a spine along +X the axis is -Z and the angle 90 degrees, so X turns to
          // (0, -1, 0) and Z stays.
          const Single Angle = std::acos(std::clamp(Cos, -1.0f, 1.0f));
          StraightX = RotatePointAroundAxisRad(Angle, StraightX, Axis);
          StraightZ = RotatePointAroundAxisRad(Angle, StraightZ, Axis);
        } else if (Cos < 0)
          StraightX = -StraightX; // Y turned over, Z kept: X = Y x Z mirrors the cross-section

        StraightY = Dir;
        break;
      }
  }

  FTransforms.reserve(static_cast<std::size_t>(SpineCount));
  TVector3 PreviousZ(0, 0, 0);
  for (Integer I = 0; I < SpineCount; ++I) {
    TVector3 AxisX, AxisY, AxisZ;
    if (!AnyZ) {
      AxisX = StraightX;
      AxisY = StraightY;
      AxisZ = StraightZ;
    } else {
      AxisY = Y[static_cast<std::size_t>(I)];
      // Zero arises where the two neighbours coincide, for example when the spine doubles back on
      // itself. The Y axis then stands in, as a zero vector has no direction to normalize.
      AxisY = AxisY.IsZero() ? TVector3(0, 1, 0) : AxisY.Normalize();
      AxisZ = Z[static_cast<std::size_t>(I)];
      // A collinear point keeps the previous bend's normal.
      if (AxisZ.IsZero())
        AxisZ = PreviousZ;
      // Reached when collinear points come before the first bend, so there is no previous normal
      // to keep. The first non-zero normal is used, and one exists because AnyZ is true here.
      if (AxisZ.IsZero()) {
        for (const TVector3 &Other : Z)
          if (!Other.IsZero()) {
            AxisZ = Other;
            break;
          }
      }
      AxisZ = AxisZ.Normalize();
      // Where the spine starts to bend the other way, as in an S, the normal flips over. Turning
      // it back keeps the cross-section from twisting by half a turn between two rings.
      if (!PreviousZ.IsZero() && TVector3::DotProduct(AxisZ, PreviousZ) < 0)
        AxisZ = -AxisZ;
      PreviousZ = AxisZ;
      AxisX = TVector3::CrossProduct(AxisY, AxisZ).Normalize();
      // Make Z exactly orthogonal to the spine direction.
      AxisZ = TVector3::CrossProduct(AxisX, AxisY).Normalize();
    }
    const TVector2 S = ScaleAt(I);
    // The matrices apply from right to left: a cross-section point is scaled, then turned by the
    // orientation, then placed in the spine frame. The order matters, as scaling after the
    // rotation would skew the shape.
    TMatrix4 M = TransformToCoordsMatrix(Spine[I], AxisX, AxisY, AxisZ);
    M = M * RotationMatrixRad(OrientationAt(I));
    // The cross-section lies in the XZ plane, so the scale's second component goes to Z, and Y,
    // where the points are 0, keeps 1.
    M = M * ScalingMatrix(TVector3(S.X, 1, S.Y));
    FTransforms.push_back(M);
  }
}

// Extrusion -------------------------------------------------------------------------------------

namespace {

/* The points of all rings, ring after ring (empty without cross-section or frames). */
TVector3List ExtrusionRingPoints(TExtrusionNode *Node, const TExtrusionUtility &E)
{
  TVector3List Result;
  const Integer K = Node->FdCrossSection->Items().Count();
  for (Integer I = 0; I <= E.High(); ++I)
    for (Integer J = 0; J < K; ++J)
      Result.Add(E.SpineTransform(I).MultPoint(Node->CrossSection3D(J)));
  return Result;
}

} // namespace

void TExtrusionNode::ReceiveSetCrossSection(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  AssignAndReport(FdCrossSection, Value);
}

void TExtrusionNode::ReceiveSetOrientation(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  AssignAndReport(FdOrientation, Value);
}

void TExtrusionNode::ReceiveSetScale(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  AssignAndReport(FdScale, Value);
}

void TExtrusionNode::ReceiveSetSpine(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  AssignAndReport(FdSpine, Value);
}

// Lays the 2D point flat into the XZ plane, its second component becoming Z. Index is not checked
// here and must lie within the cross-section.
TVector3 TExtrusionNode::CrossSection3D(Integer Index) const
{
  const TVector2 P = FdCrossSection->Items()[Index];
  return TVector3(P.X, 0, P.Y);
}

// Exact comparison is used, so ends that merely lie close together leave the spine open. A single
// point counts as closed.
bool TExtrusionNode::SpineClosed() const
{
  const TVector3List &Spine = FdSpine->Items();
  return Spine.Count() != 0 && TVector3::PerfectlyEquals(Spine[0], Spine[Spine.Count() - 1]);
}

bool TExtrusionNode::CrossSectionClosed() const
{
  const TVector2List &Cross = FdCrossSection->Items();
  return Cross.Count() != 0 && TVector2::PerfectlyEquals(Cross[0], Cross[Cross.Count() - 1]);
}

// Gives each kind of warning once per node, remembered as a bit: Kind 2 is bit value 4. This is
// needed because the box, the count and Proxy each set up their own TExtrusionUtility. The mask
// has eight bits, so Kind must stay between 0 and 7.
void TExtrusionNode::FramesWarning(Integer Kind, const std::string &Message)
{
  const auto Bit = static_cast<std::uint8_t>(1u << Kind);
  if (FFramesWarningsGiven & Bit)
    return;
  FFramesWarningsGiven = static_cast<std::uint8_t>(FFramesWarningsGiven | Bit);
  WriteWarning("VRML/X3D", Message);
}

bool TExtrusionNode::WithinExtrusionVertexBudget() const
{
  // Multiplies in 64 bits, so the estimate itself cannot overflow for long lists.
  return WithinVertexBudget(Int64(FdSpine->Items().Count()) * Int64(FdCrossSection->Items().Count()),
                            "Extrusion spine points * crossSection points");
}

TBox3D TExtrusionNode::LocalBoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                        TX3DGraphTraverseState *)
{
  const TExtrusionUtility E(this);
  TBox3D Own = TBox3D::Empty();
  for (const TVector3 &P : ExtrusionRingPoints(this, E))
    Own.Include(P);
  return PrimitiveLocalBox(State, Own);
}

TBox3D TExtrusionNode::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                   TX3DGraphTraverseState *)
{
  // As with the cone, an explicit box on the shape is used before any frames are built.
  if (State.ShapeNode != nullptr && !State.ShapeNode->BBox().IsEmpty())
    return State.ShapeNode->BBox().Transform(State.Transform());
  const TExtrusionUtility E(this);
  const TMatrix4 M = State.Transform();
  TBox3D Result = TBox3D::Empty();
  // Transforms the points one by one, which gives a tighter box under rotation than transforming
  // the finished local box.
  for (const TVector3 &P : ExtrusionRingPoints(this, E))
    Result.Include(M.MultPoint(P));
  return Result;
}

Cardinal TExtrusionNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                        TX3DGraphTraverseState *)
{
  const TExtrusionUtility E(this);
  const Integer K = FdCrossSection->Items().Count();
  if (K == 0 || E.High() < 0)
    return 0;
  // Each pair of neighbouring rings is joined by K - 1 quads. With K = 5, two spine points and
  // CrossSectionOmit() of 1, the side has 1 * 4 * 2 = 8 triangles and each cap 5 - 1 - 2 = 2, so
  // 12 in all.
  Integer Result = E.High() * std::max<Integer>(K - 1, 0) * 2;
  const Integer CapTriangles = std::max<Integer>(K - E.CrossSectionOmit() - 2, 0);
  if (BeginCap())
    Result += CapTriangles;
  if (EndCap())
    Result += CapTriangles;
  return static_cast<Cardinal>(Result);
}

TSFNode *TExtrusionNode::TexCoordField() const
{
  return FdTexCoord;
}

TSFBool *TExtrusionNode::SolidField() const
{
  return FdSolid;
}

TSFBool *TExtrusionNode::ConvexField() const
{
  return FdConvex;
}

bool TExtrusionNode::AutoGenerate3DTexCoords() const
{
  return NoAllowedTexCoord(FdTexCoord);
}

void *TExtrusionNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  if (void *Result = TAbstractGeometryNode::EnumerateActiveChildren(Func))
    return Result;
  return FdTexCoord->Value() != nullptr ? Func(this, FdTexCoord->Value()) : nullptr;
}

TAbstractGeometryNode *TExtrusionNode::Proxy(TX3DGraphTraverseState *&)
{
  return BuildFaceSet(this, [this](TIndexedFaceSetNode *Result) {
    const TVector2List &Cross = FdCrossSection->Items();
    const Integer K = Cross.Count();
    const TExtrusionUtility E(this);
    if (K == 0)
      return;
    const Integer High = E.High();
    const Integer Rings = High + 1;
    // The number of side vertices, and also the index at which the cap texture coordinates begin.
    const Integer N = Rings * K;

    TCoordinateNode *Coord = TCoordinateNode::Create("", BaseUrl());
    Result->FdCoord->SetValue(Coord);
    Coord->FdPoint->Items().Assign(ExtrusionRingPoints(this, E));

    const bool Generate = NoAllowedTexCoord(FdTexCoord);
    if (!Generate)
      Result->FdTexCoord->SetValue(FdTexCoord->Value());
    else {
      TTextureCoordinateNode *Tex = TTextureCoordinateNode::Create("", BaseUrl());
      Result->FdTexCoord->SetValue(Tex);
      TVector2List &T = Tex->FdPoint->Items();
      // S runs along the cross-section and T along the spine, each from 0 to 1. The conditions
      // avoid dividing by zero for a single cross-section point or a single ring.
      for (Integer I = 0; I < Rings; ++I)
        for (Integer J = 0; J < K; ++J)
          T.Add(TVector2(K >= 2 ? static_cast<Single>(J) / (K - 1) : 0,
                         High >= 1 ? static_cast<Single>(I) / High : 0));
      // The caps get their own K coordinates after the N side ones, because the same points carry
      // a different texture position there. Both caps use this one set.
      if (Rings > 0 && (BeginCap() || EndCap())) {
        TVector2 Min = Cross[0], Max = Cross[0];
        for (Integer J = 1; J < K; ++J) {
          Min = TVector2(std::min(Min.X, Cross[J].X), std::min(Min.Y, Cross[J].Y));
          Max = TVector2(std::max(Max.X, Cross[J].X), std::max(Max.Y, Cross[J].Y));
        }
        Single Offset, Scale;
        const bool AlongY = Max.Y - Min.Y > Max.X - Min.X;
        const Single Extent = AlongY ? Max.Y - Min.Y : Max.X - Min.X;
        // Extent is the longer of the two sides, so here the whole cross-section is almost a
        // point. Its coordinates are kept as they are, since 1 / Extent would become huge or
        // infinite.
        if (std::fabs(Extent) <= 0.0001f) {
          Offset = 0;
          Scale = 1;
        } else {
          Offset = AlongY ? -Min.Y : -Min.X;
          Scale = 1 / Extent;
        }
        for (Integer J = 0; J < K; ++J)
          T.Add(TVector2((Cross[J].X + Offset) * Scale, (Cross[J].Y + Offset) * Scale));
      }
    }

    TInt32List &CoordIndex = Result->FdCoordIndex->Items();
    TInt32List &TexIndex = Result->FdTexCoordIndex->Items();
    const auto Add = [&](Integer I, Integer J, Integer TexOverride) {
      const Integer TexIndexValue = TexOverride >= 0 ? TexOverride : J + I * K;
      if (I == High && E.BeginEndCapsMatching())
        I = 0;
      if (J == K - 1 && E.CrossSectionClosed())
        J = 0;
      CoordIndex.Add(static_cast<std::int32_t>(J + I * K));
      // With a texCoord from the user the texture index list stays empty, and an IndexedFaceSet
      // then uses coordIndex for the texture coordinates.
      if (Generate)
        TexIndex.Add(static_cast<std::int32_t>(TexIndexValue));
    };
    const auto EndFace = [&]() {
      CoordIndex.Add(-1);
      if (Generate)
        TexIndex.Add(-1);
    };
    if (Rings > 0) {
      for (Integer I = 1; I <= High; ++I)
        for (Integer J = 1; J < K; ++J) {
          Add(I - 1, J - 1, -1);
          Add(I - 1, J, -1);
          Add(I, J, -1);
          Add(I, J - 1, -1);
          EndFace();
        }
      // CrossSectionOmit() gives the number of leading cross-section points left out of the caps.
      // TrianglesCount subtracts the same number.
      const Integer Omit = E.CrossSectionOmit();
      if (BeginCap()) {
        // The begin cap runs through the points backwards and the end cap forwards, so the two
        // face opposite ways. Each is a single polygon, whatever the shape of the cross-section,
        // so the convex value copied below matters for them.
        for (Integer J = K - 1; J >= Omit; --J)
          Add(0, J, N + J);
        EndFace();
      }
      if (EndCap()) {
        for (Integer J = Omit; J < K; ++J)
          Add(High, J, N + J);
        EndFace();
      }
    }

    Result->FdSolid->AssignValue(*FdSolid);
    Result->FdCcw->AssignValue(*FdCcw);
    Result->FdCreaseAngle->AssignValue(*FdCreaseAngle);
    Result->FdConvex->AssignValue(*FdConvex);
  });
}

// ElevationGrid and IndexedFaceSet input events -------------------------------------------------

void TElevationGridNode::ReceiveSetHeight(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  FdHeight->Send(Value);
}

TX3DField *TElevationGridNode::FieldSetByEvent(const TX3DEvent *Event) const
{
  // Ties the set_height event to the height field, the one that ReceiveSetHeight sends to. Other
  // events are left to the base class.
  if (Event == EventSet_height)
    return FdHeight;
  return TAbstractGeometryNode::FieldSetByEvent(Event);
}

void TIndexedFaceSetNode::ReceiveSetColorIndex(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  AssignAndReport(FdColorIndex, Value);
}

void TIndexedFaceSetNode::ReceiveSetCoordIndex(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  AssignAndReport(FdCoordIndex, Value);
}

void TIndexedFaceSetNode::ReceiveSetNormalIndex(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  AssignAndReport(FdNormalIndex, Value);
}

void TIndexedFaceSetNode::ReceiveSetTexCoordIndex(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  AssignAndReport(FdTexCoordIndex, Value);
}

} // namespace zelmar
