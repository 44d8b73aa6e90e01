// zelmar scene arrays FILE [--dump N] [--texcoords N]: the vertex arrays the renderer
// would upload for each active shape: attributes with their offsets, counts, the kind
// of indexes and primitive, and with --dump the first N vertices (and indexes).
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/typed_lists.h"
#include "engine/render/geometry_arrays.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

const char *PrimitiveName(TGeometryPrimitive Primitive)
{
  switch (Primitive) {
  case gpTriangles:
    return "triangles";
  case gpTriangleFan:
    return "triangle-fan";
  case gpTriangleStrip:
    return "triangle-strip";
  case gpLineStrip:
    return "line-strip";
  case gpLineLoop:
    return "line-loop";
  case gpLines:
    return "lines";
  case gpPoints:
    return "points";
  }
  return "?";
}

// The enumerator's numeric value is the index, so the names must follow the enum's order and cover
// all of it; a value inserted there needs its string at the same position here.
const char *GenerationName(TTextureCoordinateGeneration Generation)
{
  static const char *const Names[] = {"explicit",
                                      "bounds-2d",
                                      "bounds-3d",
                                      "sphere-map",
                                      "coord",
                                      "coord-eye",
                                      "camera-space-normal",
                                      "world-space-normal",
                                      "camera-space-reflection",
                                      "world-space-reflection",
                                      "projection",
                                      "mirror-plane"};
  return Names[std::size_t(Generation)];
}

/* Texture units the shape's appearance samples (a MultiTexture counts its children). */
Cardinal TexCoordsOfShape(TShape &Shape)
{
  TAppearanceNode *Appearance = Shape.State().Appearance;
  if (Appearance == nullptr || Appearance->FdTexture->Value() == nullptr)
    return 0;
  TX3DNode *Texture = Appearance->FdTexture->Value();
  // A MultiTexture with no children still counts as one unit, as max(1, 0) is 1; with three
  // children the result is 3.
  if (auto *Multi = dynamic_cast<TMultiTextureNode *>(Texture))
    return Cardinal(std::max<Integer>(1, Integer(Multi->FdTexture->Count())));
  return 1;
}

void PrintAttributes(const TGeometryArrays &Arrays)
{
  // The offsets 0 and 12 are fixed text here, while the tangent's is asked from the arrays, so a
  // change of the record's layout has to be repeated in this string.
  std::printf("  coordinate record %u bytes: position 0, normal 12", Arrays.CoordinateSize());
  if (Arrays.HasTangent())
    std::printf(", tangent %u", Arrays.TangentOffset());
  std::printf("\n  attribute record %u bytes:", Arrays.AttributeSize());
  bool Any = false;
  // Any tells whether something was already written: it puts a comma before later items, and if it
  // is still false at the end the line reads "none".
  auto Item = [&](const std::string &Text) {
    std::printf("%s %s", Any ? "," : "", Text.c_str());
    Any = true;
  };
  // A unit may have a null entry. It is skipped without renumbering the others, so texcoord2 can
  // follow texcoord0.
  for (std::size_t Unit = 0; Unit < Arrays.TexCoords().size(); ++Unit)
    if (const TGeometryTexCoord *T = Arrays.TexCoords()[Unit].get()) {
      // Only explicit coordinates are printed with dimensions and an offset, for example
      // "texcoord0 2d 0"; for the rest the way of generation is named instead.
      if (T->Generation == tgExplicit)
        Item("texcoord" + std::to_string(Unit) + " " + std::to_string(T->Dimensions) + "d " +
             std::to_string(T->Offset));
      else
        Item("texcoord" + std::to_string(Unit) + " generated " + GenerationName(T->Generation));
    }
  if (Arrays.HasColor() != ctNone)
    Item(std::string(Arrays.HasColor() == ctRgbAlpha ? "color rgba " : "color rgb ") +
         std::to_string(Arrays.ColorOffset()));
  if (Arrays.HasFogCoord())
    Item("fog " + std::to_string(Arrays.FogCoordOffset()));
  for (Integer i = 0; i < Arrays.Attribs().Count(); ++i) {
    const TGeometryAttrib &A = Arrays.Attribs()[i];
    Item(std::string(GeometryAttribTypeGLSLName(A.AType)) + " " + A.Name + " " + std::to_string(A.Offset));
  }
  if (Arrays.HasSkinWeights())
    Item("skin-weights " + std::to_string(Arrays.SkinWeightsOffset()));
  if (Arrays.HasSkinJoints())
    Item("skin-joints " + std::to_string(Arrays.SkinJointsOffset()));
  std::printf("%s\n", Any ? "" : " none");
}

void DumpVertices(const TGeometryArrays &Arrays, Integer N)
{
  const Integer Count = std::min(N, Arrays.Count());
  for (Integer i = 0; i < Count; ++i) {
    const TVector3 P = *Arrays.Position(i), Nm = *Arrays.Normal(i);
    std::printf("  v%d pos %g %g %g normal %g %g %g", int(i), P.X, P.Y, P.Z, Nm.X, Nm.Y, Nm.Z);
    if (Arrays.HasTangent()) {
      const TVector4 T = *Arrays.Tangent(i);
      std::printf(" tangent %g %g %g %g", T.X, T.Y, T.Z, T.W);
    }
    for (std::size_t Unit = 0; Unit < Arrays.TexCoords().size(); ++Unit) {
      const TGeometryTexCoord *T = Arrays.TexCoords()[Unit].get();
      // TexCoord is asked only for units with explicit coordinates, and T->Dimensions then bounds
      // how many values are read through the pointer.
      if (T == nullptr || T->Generation != tgExplicit)
        continue;
      const Single *C = static_cast<const Single *>(Arrays.TexCoord(Cardinal(Unit), i));
      std::printf(" tex%zu", Unit);
      for (int d = 0; d < T->Dimensions; ++d)
        std::printf(" %g", C[d]);
    }
    if (Arrays.HasColor() == ctRgbAlpha) {
      const TVector4 C = *Arrays.Color(i);
      std::printf(" color %g %g %g %g", C.X, C.Y, C.Z, C.W);
    } else if (Arrays.HasColor() == ctRgb) {
      const TVector3 C = *Arrays.ColorRgb(i);
      std::printf(" color %g %g %g", C.X, C.Y, C.Z);
    }
    if (Arrays.HasFogCoord())
      std::printf(" fog %g", *Arrays.FogCoord(i));
    std::printf("\n");
  }
  // N limits the indexes separately from the vertices, so an index printed here may refer to a
  // vertex beyond the dumped ones. With N 4 and 36 indexes, four are printed and then " ...".
  if (const TUInt32List *Indexes = Arrays.Indexes()) {
    const Integer IndexCount = std::min(N, Integer(Indexes->Count()));
    std::printf("  indexes:");
    for (Integer i = 0; i < IndexCount; ++i)
      std::printf(" %u", unsigned((*Indexes)[i]));
    std::printf("%s\n", IndexCount < Integer(Indexes->Count()) ? " ..." : "");
  }
}

} // namespace

int RunSceneArrays(const TArgs &Args)
{
  const char *Usage = "usage: zelmar scene arrays FILE [--dump N] [--texcoords N]";
  std::string Url;
  // -1 means that --texcoords was not given and each shape's texture decides; 0 is a real request
  // for no units.
  Integer Dump = 0, TexCoords = -1;
  for (std::size_t i = 0; i < Args.size(); ++i) {
    // An option in last place has no value to take, so it falls through to the usage message, as
    // do unknown options and a second file name.
    if ((Args[i] == "--dump" || Args[i] == "--texcoords") && i + 1 < Args.size()) {
      // atoi gives 0 for text that is no number and max raises negatives to 0, so --texcoords -3
      // means no units, not the automatic choice.
      const Integer Value = std::max(0, std::atoi(Args[i + 1].c_str()));
      (Args[i] == "--dump" ? Dump : TexCoords) = Value;
      ++i;
    } else if (Url.empty() && !Args[i].starts_with("--"))
      Url = Args[i];
    else
      return Fail(Usage);
  }
  if (Url.empty())
    return Fail(Usage);
  TZelmarSceneCore Scene(nullptr);
  // Loading is outside the try below, so an exception from it leaves this function, unlike a
  // failure in one shape's arrays.
  Scene.LoadUrl(Url);
  const TShapeList &Shapes = Scene.Shapes().TraverseList(true, false, false);
  std::printf("shapes: %d\n", int(Shapes.Count()));
  // The number printed is the position in this list. RunShader walks a list from the same
  // TraverseList call, so the number can be given to its --shape option.
  for (Integer I = 0; I < Integer(Shapes.Count()); ++I) {
    TShape &Shape = *Shapes[I];
    std::printf("shape %d %s\n", int(I), Shape.NiceName().c_str());
    const Cardinal Units = TexCoords >= 0 ? Cardinal(TexCoords) : TexCoordsOfShape(Shape);
    std::unique_ptr<TGeometryArrays> Arrays;
    // An error is reported under its shape and the loop goes on with the next; the command still
    // returns 0.
    try {
      Arrays = GenerateShapeArrays(Shape, Units);
    } catch (const Exception &E) {
      std::printf("  error: %s\n", E.what());
      continue;
    }
    if (!Arrays) {
      std::printf("  no arrays\n");
      continue;
    }
    std::printf("  primitive %s, vertices %d", PrimitiveName(Arrays->Primitive()), int(Arrays->Count()));
    // Indexes and counts are optional: a null pointer means the arrays have none.
    if (Arrays->Indexes())
      std::printf(", indexes %d (uint32)", int(Arrays->Indexes()->Count()));
    else
      std::printf(", not indexed");
    if (const TCardinalList *Counts = Arrays->Counts())
      std::printf(", %d counts", int(Counts->Count()));
    std::printf("\n  cull back faces %s, front face %s%s\n", Arrays->CullBackFaces() ? "yes" : "no",
                Arrays->FrontFaceCcw() ? "ccw" : "cw", Arrays->ForceUnlit() ? ", unlit" : "");
    PrintAttributes(*Arrays);
    if (Dump > 0)
      DumpVertices(*Arrays, Dump);
  }
  return 0;
}

} // namespace zelmar::tool
