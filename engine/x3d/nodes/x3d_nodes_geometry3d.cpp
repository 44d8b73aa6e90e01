#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"

#include <algorithm>

#include "engine/base/typed_lists.h"
#include "engine/math/boxes.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"

namespace zelmar {

namespace {

Integer SlicesOrDefault(Integer Slices)
{
  return Slices >= MinimumPrimitiveSlices ? Slices : DefaultPrimitiveSlices;
}

Integer StacksOrDefault(Integer Stacks)
{
  return Stacks >= MinimumPrimitiveStacks ? Stacks : DefaultPrimitiveStacks;
}

/* True when Field is empty or holds a node it does not allow. */
bool NoAllowedTexCoord(const TSFNode *Field)
{
  return Field->Value() == nullptr || !Field->CurrentChildAllowed();
}

/* The box of a primitive: the shape's explicit box when given (as the base does), else Own. */
TBox3D PrimitiveLocalBox(const TX3DGraphTraverseState &State, const TBox3D &Own)
{
  if (State.ShapeNode != nullptr) {
    const TBox3D Explicit = State.ShapeNode->BBox();
    if (!Explicit.IsEmpty())
      return Explicit;
  }
  return Own;
}

TBox3D BoxFromCorners(const TVector3 &A, const TVector3 &B)
{
  TBox3D Result = TBox3D::Empty();
  Result.Include(A);
  Result.Include(B);
  return Result;
}

} // namespace

// Box -------------------------------------------------------------------------------------------

TBox3D TBoxNode::LocalBoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                  TX3DGraphTraverseState *)
{
  const TVector3 Half = Size() * 0.5f;
  return PrimitiveLocalBox(State, BoxFromCorners(-Half, Half));
}

TBox3D TBoxNode::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *, TX3DGraphTraverseState *)
{
  return LocalBoundingBox(State, nullptr, nullptr).Transform(State.Transform());
}

Cardinal TBoxNode::VerticesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *, TX3DGraphTraverseState *)
{
  return 24;
}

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

bool TBoxNode::AutoGenerate3DTexCoords() const
{
  return NoAllowedTexCoord(FdTexCoord);
}

TAbstractGeometryNode *TBoxNode::Proxy(TX3DGraphTraverseState *&)
{
  TIndexedFaceSetNode *Result = TIndexedFaceSetNode::Create(X3DName(), BaseUrl());
  try {
    const TVector3 H = Size() * 0.5f;
    TCoordinateNode *Coord = TCoordinateNode::Create("", BaseUrl());
    Result->FdCoord->SetValue(Coord);
    TVector3List &Points = Coord->FdPoint->Items();
    for (Integer I = 0; I < 8; ++I)
      Points.Add(TVector3((I & 1) ? H.X : -H.X, (I & 2) ? H.Y : -H.Y, (I & 4) ? H.Z : -H.Z));
    // Six faces, counter-clockwise seen from outside.
    static constexpr std::int32_t Faces[] = {0, 2, 3, 1, -1, 4, 5, 7, 6, -1, 0, 1, 5, 4, -1,
                                             2, 6, 7, 3, -1, 0, 4, 6, 2, -1, 1, 3, 7, 5, -1};
    for (std::int32_t Index : Faces)
      Result->FdCoordIndex->Items().Add(Index);
    if (!NoAllowedTexCoord(FdTexCoord))
      Result->FdTexCoord->SetValue(FdTexCoord->Value());
    Result->FdSolid->SetValue(FdSolid->Value());
    Result->FdCcw->SetValue(FdCcw->Value());
  } catch (...) {
    TX3DNode *Node = Result;
    FreeIfUnusedAndNil(Node);
    throw;
  }
  return Result;
}

// Cone ------------------------------------------------------------------------------------------

TBox3D TConeNode::LocalBoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                   TX3DGraphTraverseState *)
{
  const Single R = BottomRadius(), H = Height() / 2;
  TBox3D Own = TBox3D::Empty();
  if (Side())
    Own = BoxFromCorners(TVector3(-R, -H, -R), TVector3(R, H, R));
  else if (Bottom())
    Own = BoxFromCorners(TVector3(-R, -H, -R), TVector3(R, -H, R));
  return PrimitiveLocalBox(State, Own);
}

TBox3D TConeNode::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                              TX3DGraphTraverseState *)
{
  return LocalBoundingBox(State, nullptr, nullptr).Transform(State.Transform());
}

Cardinal TConeNode::VerticesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *, TX3DGraphTraverseState *)
{
  const Cardinal Slices = static_cast<Cardinal>(EffectiveSlices());
  const Cardinal Stacks = static_cast<Cardinal>(EffectiveStacks());
  return (Side() ? (Slices + 1) * (Stacks + 1) : 0) + (Bottom() ? Slices + 1 : 0);
}

Cardinal TConeNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                   TX3DGraphTraverseState *)
{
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

Integer TConeNode::EffectiveSlices() const
{
  return SlicesOrDefault(Slices());
}

Integer TConeNode::EffectiveStacks() const
{
  return StacksOrDefault(Stacks());
}

// Cylinder --------------------------------------------------------------------------------------

TBox3D TCylinderNode::LocalBoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                       TX3DGraphTraverseState *)
{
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

Cardinal TCylinderNode::VerticesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                      TX3DGraphTraverseState *)
{
  const Cardinal Slices = static_cast<Cardinal>(EffectiveSlices());
  return (Side() ? 2 * (Slices + 1) : 0) + (Top() ? Slices + 1 : 0) + (Bottom() ? Slices + 1 : 0);
}

Cardinal TCylinderNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                       TX3DGraphTraverseState *)
{
  const Cardinal Slices = static_cast<Cardinal>(EffectiveSlices());
  const Cardinal Stacks = static_cast<Cardinal>(EffectiveStacks());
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
  return SlicesOrDefault(Slices());
}

Integer TCylinderNode::EffectiveStacks() const
{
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

Cardinal TSphereNode::VerticesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                    TX3DGraphTraverseState *)
{
  return static_cast<Cardinal>((EffectiveSlices() + 1) * (EffectiveStacks() + 1));
}

Cardinal TSphereNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                     TX3DGraphTraverseState *)
{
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
  return SlicesOrDefault(Slices());
}

Integer TSphereNode::EffectiveStacks() const
{
  return StacksOrDefault(Stacks());
}

// ElevationGrid ---------------------------------------------------------------------------------

bool TElevationGridNode::IsValidGrid(Integer XDimension, Integer ZDimension, const TSingleList &Heights,
                                     Single XSpacing, Single ZSpacing)
{
  return XDimension >= 2 && ZDimension >= 2 && XSpacing > 0 && ZSpacing > 0 &&
         static_cast<std::int64_t>(Heights.Count()) >=
             static_cast<std::int64_t>(XDimension) * static_cast<std::int64_t>(ZDimension);
}

bool TElevationGridNode::IsValidGrid() const
{
  return IsValidGrid(XDimension(), ZDimension(), FdHeight->Items(), XSpacing(), ZSpacing());
}

TBox3D TElevationGridNode::LocalBoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                            TX3DGraphTraverseState *)
{
  TBox3D Own = TBox3D::Empty();
  if (IsValidGrid()) {
    const TSingleList &Heights = FdHeight->Items();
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
      TVector3List &Points = Coord->FdPoint->Items();
      const TSingleList &Heights = FdHeight->Items();
      for (Integer Z = 0; Z < ZDim; ++Z)
        for (Integer X = 0; X < XDim; ++X)
          Points.Add(TVector3(static_cast<Single>(X) * XSpacing(), Heights[X + Z * XDim],
                              static_cast<Single>(Z) * ZSpacing()));
      // Quads counter-clockwise seen from +Y (the grid's upper side).
      TInt32List &Index = Result->FdCoordIndex->Items();
      for (Integer Z = 1; Z < ZDim; ++Z)
        for (Integer X = 1; X < XDim; ++X) {
          Index.Add((X - 1) + (Z - 1) * XDim);
          Index.Add((X - 1) + Z * XDim);
          Index.Add(X + Z * XDim);
          Index.Add(X + (Z - 1) * XDim);
          Index.Add(-1);
        }
      Result->FdColor->SetValue(FdColor->Value());
      Result->FdNormal->SetValue(FdNormal->Value());
      Result->FdTexCoord->SetValue(FdTexCoord->Value());
      Result->FdFogCoord->SetValue(FdFogCoord->Value());
    }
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

Cardinal TIndexedFaceSetNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                             TX3DGraphTraverseState *)
{
  if (CoordinatePointsOf(FdCoord) == nullptr)
    return 0;
  // Every face of n >= 3 indexes gives n - 2 triangles.
  const TInt32List &Index = FdCoordIndex->Items();
  Cardinal Result = 0, Run = 0;
  for (Integer I = 0; I <= Index.Count(); ++I) {
    if (I == Index.Count() || Index[I] < 0) {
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
  return CoordinatePointsOf(FdCoord) != nullptr ? static_cast<Cardinal>(FdIndex->Items().Count() / 4) * 2 : 0;
}

Cardinal TQuadSetNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                      TX3DGraphTraverseState *)
{
  TMFVec3f *Points = CoordinatePointsOf(FdCoord);
  return Points != nullptr ? static_cast<Cardinal>(Points->Items().Count() / 4) * 2 : 0;
}

} // namespace zelmar
