#include "engine/render/renderer_batching.h"

#include <typeinfo>

#include "engine/scene/shape.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

namespace {

/* Appearance, material, texture, texture properties, and one more level. */
constexpr int MaxLookDepth = 6;

bool NodesLookEqualAt(const TX3DNode *A, const TX3DNode *B, int Depth)
{
  if (A == B)
    return true;
  if (A == nullptr || B == nullptr || Depth > MaxLookDepth || typeid(*A) != typeid(*B) ||
      A->FieldsCount() != B->FieldsCount())
    return false;
  for (Integer i = 0; i < A->FieldsCount(); ++i) {
    const TX3DField *FA = A->Fields(i), *FB = B->Fields(i);
    if (const auto *SA = dynamic_cast<const TSFNode *>(FA)) {
      const auto *SB = dynamic_cast<const TSFNode *>(FB);
      if (SB == nullptr || !NodesLookEqualAt(SA->Value(), SB->Value(), Depth + 1))
        return false;
    } else if (const auto *MA = dynamic_cast<const TMFNode *>(FA)) {
      const auto *MB = dynamic_cast<const TMFNode *>(FB);
      if (MB == nullptr || MA->Count() != MB->Count())
        return false;
      for (Integer j = 0; j < MA->Count(); ++j)
        if (!NodesLookEqualAt(MA->Items(j), MB->Items(j), Depth + 1))
          return false;
    } else if (!FA->Equals(*FB))
      return false;
  }
  return true;
}

bool Refuse(std::string *Reason, const char *Text)
{
  if (Reason != nullptr)
    *Reason = Text;
  return false;
}

} // namespace

const char *MergePipelineName(TMergePipeline Pipeline)
{
  static const char *const Names[] = {"FacesNoTexCoord", "FacesTexCoord", "TrianglesNoTexCoord",
                                      "TrianglesTexCoord"};
  return Names[Pipeline];
}

bool ShapeMergePipeline(TShape &Shape, TMergePipeline &Pipeline, std::string *Reason)
{
  TX3DGraphTraverseState &State = Shape.State();
  if (State.ShapeNode == nullptr)
    return Refuse(Reason, "no Shape node");
  auto *Geometry = dynamic_cast<TAbstractComposedGeometryNode *>(Shape.Geometry());
  if (Geometry == nullptr)
    return Refuse(Reason, "not a composed geometry");
  if (Geometry->FdAttrib->Count() != 0 || Geometry->FdFogCoord->Value() != nullptr ||
      Geometry->FdColor->Value() != nullptr || Geometry->FdNormal->Value() != nullptr)
    return Refuse(Reason, "attrib, fogCoord, color or normal");
  bool Faces;
  if (auto *Ifs = dynamic_cast<TIndexedFaceSetNode *>(Geometry)) {
    if (Ifs->FdColorIndex->Count() != 0 || Ifs->FdNormalIndex->Count() != 0 ||
        Ifs->FdTexCoordIndex->Count() != 0)
      return Refuse(Reason, "colorIndex, normalIndex or texCoordIndex");
    Faces = true;
  } else if (dynamic_cast<TIndexedTriangleSetNode *>(Geometry) != nullptr)
    Faces = false;
  else
    return Refuse(Reason, "neither IndexedFaceSet nor IndexedTriangleSet");
  auto *Coord = dynamic_cast<TCoordinateNode *>(Geometry->FdCoord->Value());
  if (Coord == nullptr)
    return Refuse(Reason, "no Coordinate node");
  TX3DNode *TexCoord = Geometry->FdTexCoord->Value();
  const bool Textured = State.Appearance != nullptr && State.Appearance->Texture() != nullptr;
  if (TexCoord == nullptr) {
    if (Textured)
      return Refuse(Reason, "a texture without texture coordinates");
    Pipeline = Faces ? mpFacesNoTexCoord : mpTrianglesNoTexCoord;
    return true;
  }
  auto *Plain = dynamic_cast<TTextureCoordinateNode *>(TexCoord);
  if (Plain == nullptr)
    return Refuse(Reason, "texture coordinates that are not a TextureCoordinate");
  // A merge appends both lists as they are: they must pair up one to one.
  if (Plain->FdPoint->Count() != Coord->FdPoint->Count())
    return Refuse(Reason, "texture coordinate count differs from coordinate count");
  Pipeline = Faces ? mpFacesTexCoord : mpTrianglesTexCoord;
  return true;
}

bool NodesLookEqual(const TX3DNode *A, const TX3DNode *B)
{
  return NodesLookEqualAt(A, B, 0);
}

bool ShapesLookEqual(TShape &A, TShape &B)
{
  TX3DGraphTraverseState &SA = A.State(), &SB = B.State();
  if (!NodesLookEqual(SA.Appearance, SB.Appearance))
    return false;
  TAbstractGeometryNode *GA = A.Geometry(), *GB = B.Geometry();
  if (GA != GB) {
    if (GA == nullptr || GB == nullptr || typeid(*GA) != typeid(*GB))
      return false;
    auto *CA = dynamic_cast<TAbstractComposedGeometryNode *>(GA);
    auto *CB = dynamic_cast<TAbstractComposedGeometryNode *>(GB);
    if (CA == nullptr || CB == nullptr || CA->FdCcw->Value() != CB->FdCcw->Value() ||
        CA->FdSolid->Value() != CB->FdSolid->Value() ||
        CA->FdNormalPerVertex->Value() != CB->FdNormalPerVertex->Value())
      return false;
    if (auto *FA = dynamic_cast<TIndexedFaceSetNode *>(GA)) {
      auto *FB = dynamic_cast<TIndexedFaceSetNode *>(GB);
      if (FA->FdConvex->Value() != FB->FdConvex->Value() || !FA->FdCreaseAngle->Equals(*FB->FdCreaseAngle))
        return false;
    }
  }
  if (SA.LocalFog != SB.LocalFog)
    return false;
  if ((SA.ShapeNode == nullptr) != (SB.ShapeNode == nullptr) ||
      (SA.ShapeNode != nullptr && SA.ShapeNode->Shading() != SB.ShapeNode->Shading()))
    return false;
  if (SA.Lights() != SB.Lights() &&
      (SA.Lights() == nullptr || SB.Lights() == nullptr || !SA.Lights()->Equals(SB.Lights())))
    return false;
  const auto None = [](auto *List) { return List == nullptr || List->Count() == 0; };
  return None(SA.ClipPlanes()) && None(SB.ClipPlanes()) && None(SA.Effects()) && None(SB.Effects());
}

} // namespace zelmar
