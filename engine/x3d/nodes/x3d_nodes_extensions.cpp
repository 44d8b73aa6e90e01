/*
 * Supplies the word tables of several enumerated fields and the hand-written behaviour of
 * MatrixTransform, Plane, Teapot, BrennInline and OrientationInterpolator2D. Plane and Teapot hold
 * no mesh of their own: Proxy builds a plainer geometry node on request. MatrixTransform acts
 * through a functionality object attached in AfterCreate. BrennInline works once, after its
 * content has loaded: AfterLoadInlined fixes the number of usable pairs first, and the name lookup
 * and the recursive walk below the root then depend on that number. The interpolator keeps angles
 * as key values and joins them with one fixed axis on output.
 */
#include "engine/x3d/nodes/x3d_nodes_extensions.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/numeric_utils.h"
#include "engine/math/transformation.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/math/vectors.h"
#include "engine/base/typed_lists.h"
#include "engine/math/vector_lists.h"
#include <cstddef>
#include <cstdint>
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_cadgeometry_generated.h"
#include "engine/x3d/nodes/x3d_nodes_geometry2d.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_teapot_tables.h"

namespace zelmar {

// The position of a word is its enumeration value, so words may not be reordered. This table and
// the destination one agree up to index 9 only: SRC_ALPHA_SATURATE takes index 10 here, so
// CONSTANT_COLOR is 11 as a source factor but 10 as a destination factor.
const char *const BlendingSourceFactorNames[15] = {"SRC_ALPHA",
                                                   "ONE_MINUS_SRC_ALPHA",
                                                   "ZERO",
                                                   "ONE",
                                                   "DST_COLOR",
                                                   "SRC_COLOR",
                                                   "DST_ALPHA",
                                                   "ONE_MINUS_DST_COLOR",
                                                   "ONE_MINUS_SRC_COLOR",
                                                   "ONE_MINUS_DST_ALPHA",
                                                   "SRC_ALPHA_SATURATE",
                                                   "CONSTANT_COLOR",
                                                   "ONE_MINUS_CONSTANT_COLOR",
                                                   "CONSTANT_ALPHA",
                                                   "ONE_MINUS_CONSTANT_ALPHA"};
const char *const BlendingDestinationFactorNames[14] = {"SRC_ALPHA",
                                                        "ONE_MINUS_SRC_ALPHA",
                                                        "ZERO",
                                                        "ONE",
                                                        "DST_COLOR",
                                                        "SRC_COLOR",
                                                        "DST_ALPHA",
                                                        "ONE_MINUS_DST_COLOR",
                                                        "ONE_MINUS_SRC_COLOR",
                                                        "ONE_MINUS_DST_ALPHA",
                                                        "CONSTANT_COLOR",
                                                        "ONE_MINUS_CONSTANT_COLOR",
                                                        "CONSTANT_ALPHA",
                                                        "ONE_MINUS_CONSTANT_ALPHA"};
const char *const EffectLanguageNames[4] = {"", "CG", "GLSL", "HLSL"};
// NONE comes last here, at index 2 to match smNone, while in ToneMappingNames it comes first, so a
// zero value means different things in the two tables.
const char *const ShadowMapCompareModeNames[3] = {"COMPARE_R_LEQUAL", "COMPARE_R_GEQUAL", "NONE"};
const char *const ToneMappingNames[4] = {"NONE", "UNCHARTED", "HEJL-RICHARD", "ACES"};

// MatrixTransform ------------------------------------------------------------------------

namespace {
/* MatrixTransform places its children by its matrix. */
class TMatrixTransformNodeTransformFunctionality : public TTransformFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(TMatrixTransformNodeTransformFunctionality, TTransformFunctionality)
public:
  // Multiplies the matrix into the transformation passed in rather than replacing it, so what is
  // already accumulated there is kept. The cast relies on this class being attached to
  // TMatrixTransformNode only, as its AfterCreate does.
  void ApplyTransform(TTransformation &Transformation) override
  {
    Transformation.Multiply(static_cast<TMatrixTransformNode *>(Parent())->Matrix());
  }
};
} // namespace

void TMatrixTransformNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  AddFunctionality(std::make_unique<TMatrixTransformNodeTransformFunctionality>(this));
}

// Plane ----------------------------------------------------------------------------------

TAbstractGeometryNode *TPlaneNode::Proxy(TX3DGraphTraverseState *&)
{
  // Shares the quad builder with Rectangle2D, so both give the same corners, texture coordinates
  // and winding for the same size. The traverse state is left as it was.
  return Rectangle2DProxy(this, FdSolid->Value(), Size());
}

TSFBool *TPlaneNode::SolidField() const
{
  return FdSolid;
}

// Teapot ---------------------------------------------------------------------------------

namespace {
// The array sizes are template parameters, so the two teapot tables can differ in length and still
// go through the same code. Points and indices are appended, which means both target lists must be
// empty at the start for the indices to refer to the right points.
template <std::size_t NPoints, std::size_t NIndex>
void FillTeapot(TIndexedFaceSetNode *Result, TCoordinateNode *Coord, const float (&Points)[NPoints][3],
                const std::int32_t (&Index)[NIndex], const TVector3 &Scale)
{
  TVector3List &P = Coord->FdPoint->Items();
  for (const auto &Point : Points)
    P.Add(TVector3(Point[0] * Scale.X, Point[1] * Scale.Y, Point[2] * Scale.Z));
  TInt32List &I = Result->FdCoordIndex->Items();
  for (std::int32_t V : Index)
    I.Add(V);
}
} // namespace

TAbstractGeometryNode *TTeapotNode::Proxy(TX3DGraphTraverseState *&)
{
  TIndexedFaceSetNode *Result = TIndexedFaceSetNode::Create(X3DName(), BaseUrl());
  try {
    TCoordinateNode *Coord = TCoordinateNode::Create("", BaseUrl());
    // Coord is hung into Result before it is filled, so when filling raises, the handler below
    // reaches both nodes through Result.
    Result->FdCoord->SetValue(Coord);
    // The tables are scaled for a size of 3 on each axis: Size (3, 3, 3) gives a factor of 1 and
    // keeps the table points, while (6, 3, 3) stretches X by 2 and leaves Y and Z alone.
    const TVector3 Scale = Size() * (1.0f / 3.0f);
    if (Manifold())
      FillTeapot(Result, Coord, teapot_tables::ManifoldPoints, teapot_tables::ManifoldIndex, Scale);
    else
      FillTeapot(Result, Coord, teapot_tables::PlainPoints, teapot_tables::PlainIndex, Scale);
    Result->FdSolid->SetValue(FdSolid->Value());
    // The texture coordinate node is handed over only when it exists and is of an allowed type.
    // Otherwise the field of the proxy stays unset.
    if (!AutoGenerate3DTexCoords())
      Result->FdTexCoord->SetValue(FdTexCoord->Value());
    // The angle is in radians and 4 is above Pi, the largest angle two face normals can form, so
    // every edge is shaded smooth.
    Result->FdCreaseAngle->SetValue(4);
  } catch (...) {
    // The call clears the pointer it is given, so it gets a separate variable of the base type.
    // The exception then goes on to the caller.
    TX3DNode *R = Result;
    FreeIfUnusedAndNil(R);
    throw;
  }
  return Result;
}

TSFBool *TTeapotNode::SolidField() const
{
  return FdSolid;
}

TSFNode *TTeapotNode::TexCoordField() const
{
  return FdTexCoord;
}

bool TTeapotNode::AutoGenerate3DTexCoords() const
{
  return FdTexCoord->Value() == nullptr || !FdTexCoord->CurrentChildAllowed();
}

void *TTeapotNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  // A non-null result from Func ends the enumeration, so the texture coordinate is visited only
  // when the inherited children did not end it.
  if (void *Result = TAbstractGeometryNode::EnumerateActiveChildren(Func))
    return Result;
  return FdTexCoord->Value() != nullptr ? Func(this, FdTexCoord->Value()) : nullptr;
}

// BrennInline ----------------------------------------------------------------------------

Integer TBrennInlineNode::ReplacementIndex(const std::string &Name) const
{
  // Unnamed nodes are common, so an empty name is refused outright. Otherwise an empty entry in
  // replaceNames would match each of them.
  if (Name.empty())
    return -1;
  const TZelmarStringList &Names = FdReplaceNames->Items();
  // Searching only the first FReplaceCount names keeps the returned index valid in replaceNodes
  // too. When a name is listed twice, the first entry wins.
  for (Integer I = 0; I < FReplaceCount; ++I)
    if (Names[I] == Name)
      return I;
  return -1;
}

// Tests the children of Node, not Node itself, and edits the lists and fields that hold them. The
// caller has to deal with the name of the starting node.
void TBrennInlineNode::ReplaceBelow(TX3DNode *Node, std::vector<TX3DNode *> &Visited)
{
  // A node can be reached by several paths, or even from below itself. The visited list makes each
  // node be handled once and ends the recursion on a cycle.
  if (std::find(Visited.begin(), Visited.end(), Node) != Visited.end())
    return;
  Visited.push_back(Node);
  // Children that stay are collected and entered after the editing is done. Replacements are not
  // put here, so their own content is not searched from this parent, and a replacement holding a
  // node of the replaced name does not start the work again.
  std::vector<TX3DNode *> Descend;
  for (Integer I = 0; I < Node->VRML1ChildrenCount();) {
    TX3DNode *Child = Node->VRML1Children(I);
    const Integer R = Child ? ReplacementIndex(Child->X3DName()) : -1;
    if (R < 0) {
      if (Child)
        Descend.push_back(Child);
      // The index moves on only when an entry stays. After a removal the next child slides into
      // the same place: with A, B, C and A removed, B is at index 0 and must be tested there.
      ++I;
    } else if (TX3DNode *New = FdReplaceNodes->Items(R)) {
      Node->SetVRML1Children(I, New);
      ++I;
    } else
      Node->VRML1ChildRemove(I);
  }
  for (Integer F = 0; F < Node->FieldsCount(); ++F) {
    // The field may be null when it has not been made. Both casts then give null and the field is
    // passed over.
    TX3DField *Field = Node->FieldIfMade(F);
    if (auto *SF = dynamic_cast<TSFNode *>(Field)) {
      TX3DNode *Child = SF->Value();
      const Integer R = Child ? ReplacementIndex(Child->X3DName()) : -1;
      // A null replacement empties a single-node field, whereas in the child list and in
      // multiple-node fields it removes the entry.
      if (R >= 0)
        SF->SetValue(FdReplaceNodes->Items(R));
      else if (Child)
        Descend.push_back(Child);
    } else if (auto *MF = dynamic_cast<TMFNode *>(Field)) {
      for (Integer I = 0; I < MF->Count();) {
        TX3DNode *Child = MF->Items(I);
        const Integer R = Child ? ReplacementIndex(Child->X3DName()) : -1;
        if (R < 0) {
          if (Child)
            Descend.push_back(Child);
          ++I;
        } else if (TX3DNode *New = FdReplaceNodes->Items(R)) {
          MF->Replace(I, New);
          ++I;
        } else
          MF->Delete(I);
      }
    }
  }
  for (TX3DNode *Child : Descend)
    ReplaceBelow(Child, Visited);
}

void TBrennInlineNode::AfterLoadInlined()
{
  TInlineNode::AfterLoadInlined();
  const Integer NamesCount = FdReplaceNames->Items().Count();
  const Integer NodesCount = FdReplaceNodes->Count();
  // With 3 names and 2 nodes the count is 2: the third name is ignored after the warning and the
  // first two pairs still work.
  FReplaceCount = std::min(NamesCount, NodesCount);
  if (NamesCount != NodesCount)
    WriteWarning("VRML/X3D",
                 "replaceNames and replaceNodes for BrennInline node should have the same number of items");
  TX3DRootNode *Root = Inlined();
  if (!Root || FReplaceCount == 0)
    return;
  // The root is checked here because ReplaceBelow looks only at children.
  const Integer R = ReplacementIndex(Root->X3DName());
  if (R >= 0) {
    /* The content stays a root node: the replacement goes into a new one, which takes
       the place of the loaded root (freed here unless used elsewhere). */
    auto *NewRoot = TX3DNode::CreateNode<TX3DRootNode>("", BaseUrl());
    NewRoot->SaveAsRootNode = false;
    // The scale is read before the swap below, since Root may no longer exist after it.
    NewRoot->Scale = Root->Scale;
    // A null replacement leaves the new root without children, so the inlined content becomes
    // empty.
    if (TX3DNode *New = FdReplaceNodes->Items(R))
      NewRoot->FdChildren->Add(New);
    SetVRML1Children(0, NewRoot);
    InternalLoadedFromChildren();
    return;
  }
  std::vector<TX3DNode *> Visited;
  ReplaceBelow(Root, Visited);
}

// OrientationInterpolator2D --------------------------------------------------------------

Integer TOrientationInterpolator2DNode::KeyValueCount()
{
  return Integer(FdKeyValue->Items().Count());
}

void TOrientationInterpolator2DNode::AssignKeyValue(TX3DField &Output, Integer Index)
{
  // The axis is shared by all keys and only the angle comes from the key list. Output must be a
  // TSFRotation, as the cast does not check it.
  const TVector3 A = Axis();
  static_cast<TSFRotation &>(Output).SetValue(Vector4(A, FdKeyValue->Items()[Index]));
}

void TOrientationInterpolator2DNode::InterpolateKeyValue(TX3DField &Output, Integer Index1, Integer Index2,
                                                         Single T)
{
  const TVector3 A = Axis();
  // Because both keys turn about the same axis, blending the two angles is enough and no general
  // rotation interpolation is needed.
  const Single Angle = AngleLerp(T, FdKeyValue->Items()[Index1], FdKeyValue->Items()[Index2]);
  static_cast<TSFRotation &>(Output).SetValue(Vector4(A, Angle));
}

} // namespace zelmar
