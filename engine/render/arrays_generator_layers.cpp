// The arrays generator's layers after the normals: texture coordinates, fog
// coordinates, custom shader attributes, tangents and skinning.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/boxes.h"
#include "engine/math/triangles.h"
#include "engine/math/vector_lists.h"
#include "engine/render/arrays_generator_internal.h"
#include "engine/render/geometry_arrays.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_shaders.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_texturing3d.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

namespace zelmar {

namespace {

/* The generation of a TextureCoordinateGenerator mode; Bounds: the mode is "BOUNDS". */
TTextureCoordinateGeneration GenerationFromMode(const std::string &Mode, bool &Bounds)
{
  Bounds = false;
  if (Mode == "SPHERE")
    return tgSphereMap;
  if (Mode == "COORD")
    return tgCoord;
  if (Mode == "COORD-EYE" || Mode == "CAMERASPACEPOSITION")
    return tgCoordEye;
  if (Mode == "CAMERASPACENORMAL")
    return tgCameraSpaceNormal;
  if (Mode == "WORLDSPACENORMAL")
    return tgWorldSpaceNormal;
  if (Mode == "CAMERASPACEREFLECTIONVECTOR")
    return tgCameraSpaceReflectionVector;
  if (Mode == "WORLDSPACEREFLECTIONVECTOR")
    return tgWorldSpaceReflectionVector;
  if (Mode == "PROJECTION")
    return tgProjection;
  // "BOUNDS" does not settle 2D or 3D by itself. The 2D value is returned with Bounds set, and
  // AllocateTexUnit turns it into tgBounds3d if UnitUses3DTexture says so for that unit.
  if (Mode == "BOUNDS") {
    Bounds = true;
    return tgBounds2d;
  }
  if (Mode == "BOUNDS2D")
    return tgBounds2d;
  if (Mode == "BOUNDS3D")
    return tgBounds3d;
  if (Mode == "MIRROR-PLANE")
    return tgMirrorPlane;
  // The comparisons above are case-sensitive, so "sphere" or an empty mode ends here as well and
  // is treated as "COORD".
  WriteWarning("X3D",
               "Unsupported TextureCoordinateGenerator.mode: \"" + Mode + "\", will use \"COORD\" instead");
  return tgCoord;
}

/* The plane mapping axis A of the box from value From to value To. */
TVector4 AxisPlane(const TBox3D &Box, Integer A, Single From, Single To)
{
  // Solves the linear map that gives From at the box's minimum and To at its maximum. For an axis
  // running from 2 to 6 mapped to 0..1, the factor is 1/4 and W is -2/4, so 2 gives 0.5 - 0.5 = 0
  // and 6 gives 1.5 - 0.5 = 1.
  TVector4 P{};
  const Single Size = Box.Size()[A];
  P[A] = (To - From) / Size;
  P.W = From - (To - From) * Box.Min()[A] / Size;
  return P;
}

// Evaluates a plane at a point, with W as the constant term. GetTextureCoord uses it to work out
// on the CPU the coordinates described by the planes of BoundsPlanes.
Single PlaneAt(const TVector4 &P, const TVector3 &V)
{
  return P.X * V.X + P.Y * V.Y + P.Z * V.Z + P.W;
}

} // namespace

// Returns three planes, for S, T and the third coordinate, that turn a local position into a
// texture coordinate. An empty box has no usable size, so its planes pass X, Y and Z through
// unchanged.
TTextureGenerationVectors TCoordinateArraysGenerator::BoundsPlanes(TTextureCoordinateGeneration Generation)
{
  const TBox3D Box = LocalBox();
  if (Box.IsEmpty())
    return {TVector4{1, 0, 0, 0}, TVector4{0, 1, 0, 0}, TVector4{0, 0, 1, 0}};
  if (Generation == tgBounds3d)
    return {AxisPlane(Box, 0, 0, 1), AxisPlane(Box, 1, 0, 1), AxisPlane(Box, 2, 0, 1)};
  Integer SAxis = 0, TAxis = 1;
  // The original geometry may choose other axes than the X and Y preset here, judging by the box's
  // size.
  Source.OriginalGeometry->TextureGenerationAxes(Box.Size(), SAxis, TAxis);
  const TVector3 Size = Box.Size();
  // T ends at the ratio of the two sizes, not at 1, so the texture keeps its proportions. With S 4
  // long and T 2 long, S runs 0..1 and T runs 0..0.5: both advance by 1/4 per unit of length. The
  // third plane is a filler, which GetTextureCoord ignores for tgBounds2d.
  return {AxisPlane(Box, SAxis, 0, 1), AxisPlane(Box, TAxis, 0, Size[TAxis] / Size[SAxis]),
          TVector4{0, 0, 1, 0}};
}

bool TCoordinateArraysGenerator::UnitUses3DTexture(Cardinal) const
{
  // 3D textures are told by the texture nodes once the renderer shares them here.
  return false;
}

// Discards the units chosen so far and generates all TexCoordsNeeded of them. Each still gets a
// TexUnits entry, left with three null lists: that is how GetTextureCoord recognises a generated
// unit. Under tiGenerated the begin and vertex steps write no texture coordinates.
void TCoordinateArraysGenerator::GenerateTexCoordsForAllUnits(TTextureCoordinateGeneration Generation)
{
  TexImplementation = tiGenerated;
  TexUnits.clear();
  for (Cardinal Unit = 0; Unit < TexCoordsNeeded; ++Unit) {
    Arrays->AddTexCoordGenerated(Generation, Unit);
    Arrays->TexCoordUnit(Unit)->GenerationBoundsVector = BoundsPlanes(Generation);
    TexUnits.push_back(TTexUnitSource{});
  }
}

// Adds the array for one unit and pushes exactly one TexUnits entry in every branch. The callers
// must therefore go through the units in rising order from 0, or TexUnits[Unit] would describe
// another unit. The lists are borrowed from the node's fields, so the node must stay alive and
// unchanged until the arrays are generated.
void TCoordinateArraysGenerator::AllocateTexUnit(TX3DNode *Node, Cardinal Unit)
{
  TTexUnitSource Unit3;
  if (auto *T2 = dynamic_cast<TTextureCoordinateNode *>(Node)) {
    Arrays->AddTexCoord2D(Unit);
    Unit3.List2d = &T2->FdPoint->Items();
  } else if (auto *T2v1 = dynamic_cast<TTextureCoordinate2Node_1 *>(Node)) {
    Arrays->AddTexCoord2D(Unit);
    Unit3.List2d = &T2v1->FdPoint->Items();
  } else if (auto *T3 = dynamic_cast<TTextureCoordinate3DNode *>(Node)) {
    Arrays->AddTexCoord3D(Unit);
    Unit3.List3d = &T3->FdPoint->Items();
  } else if (auto *T4 = dynamic_cast<TTextureCoordinate4DNode *>(Node)) {
    Arrays->AddTexCoord4D(Unit);
    Unit3.List4d = &T4->FdPoint->Items();
  } else {
    // Any node without a point list ends up generated. A null or unsupported node only causes a
    // warning and falls back to tgBounds2d, so that the numbering of the units after it does not
    // shift.
    TTextureCoordinateGeneration Generation = tgBounds2d;
    if (auto *G = dynamic_cast<TTextureCoordinateGeneratorNode *>(Node)) {
      bool Bounds = false;
      Generation = GenerationFromMode(G->FdMode->Value(), Bounds);
      if (Bounds && UnitUses3DTexture(Unit))
        Generation = tgBounds3d;
    } else if (dynamic_cast<TProjectedTextureCoordinateNode *>(Node))
      Generation = tgProjection;
    else if (Node)
      WriteWarning("X3D", "Unsupported texture coordinate node: " + Node->X3DType() +
                              ", inside multiple texture coordinate");
    else
      WriteWarning("X3D", "NULL texture coordinate node");
    Arrays->AddTexCoordGenerated(Generation, Unit);
    if (Generation == tgBounds2d || Generation == tgBounds3d)
      Arrays->TexCoordUnit(Unit)->GenerationBoundsVector = BoundsPlanes(Generation);
  }
  TexUnits.push_back(Unit3);
}

// Picks the source of every unit and then how its items are found. AllowIndexed is only ever
// cleared here, never set, so a refusal by another layer stands.
void TCoordinateArraysGenerator::PrepareTexCoords(bool &AllowIndexed)
{
  TexImplementation = tiNone;
  TexUnits.clear();
  if (TexCoordsNeeded == 0)
    return;
  // A node that was set beforehand is kept; the geometry is asked only when there is none.
  if (!TexCoordNode)
    Geometry->InternalTexCoord(*State, TexCoordNode);
  if (Source.OriginalGeometry->AutoGenerate3DTexCoords() && UnitUses3DTexture(0)) {
    GenerateTexCoordsForAllUnits(tgBounds3d);
    return;
  }
  // Without a Shape node, a texture index list shorter than CoordIndex cannot cover every corner,
  // for example 4 items against 10, so the explicit coordinates are dropped for all units.
  if (!State->ShapeNode && TexCoordIndex && CoordIndex && TexCoordIndex->Count() < CoordIndex->Count()) {
    GenerateTexCoordsForAllUnits(tgBounds2d);
    return;
  }
  if (auto *Multi = dynamic_cast<TMultiTextureCoordinateNode *>(TexCoordNode)) {
    // Items past TexCoordsNeeded are ignored; when there are too few, the loop further down fills
    // the rest.
    for (Integer I = 0; I < Multi->FdTexCoord->Count() && Cardinal(I) < TexCoordsNeeded; ++I)
      AllocateTexUnit(Multi->FdTexCoord->Items(I), Cardinal(I));
  } else if (TexCoordNode)
    AllocateTexUnit(TexCoordNode, 0);
  // Reached without a node, or with a multi-texture node that has no items.
  if (TexUnits.empty()) {
    GenerateTexCoordsForAllUnits(tgBounds2d);
    return;
  }
  const Cardinal Last = Cardinal(TexUnits.size()) - 1;
  // The remaining units repeat the last one given: with 4 needed and 2 given, units 2 and 3 copy
  // unit 1. The source entry is repeated too, so the later steps and GetTextureCoord handle the
  // copies like the unit they come from.
  for (Cardinal Unit = Last + 1; Unit < TexCoordsNeeded; ++Unit) {
    Arrays->AddTexCoordCopy(Unit, Last);
    TexUnits.push_back(TexUnits[Last]);
  }
  // No index list means the items follow the order of the vertices. A separate list counts only if
  // it is at least as long as CoordIndex: 10 items against 10 give tiTexIndexed, while 6 against
  // 10 fall back to the coordinate indexes.
  if (!TexCoordIndex)
    TexImplementation = tiNonIndexed;
  else if (TexCoordIndex == CoordIndex)
    TexImplementation = tiCoordIndexed;
  else if (CoordIndex && TexCoordIndex->Count() >= CoordIndex->Count())
    TexImplementation = tiTexIndexed;
  else
    TexImplementation = tiCoordIndexed;
  // In these two cases one coordinate may need different texture coordinates in different faces,
  // so its vertex cannot be shared through an index.
  if (TexImplementation == tiTexIndexed || TexImplementation == tiNonIndexed)
    AllowIndexed = false;
}

// Fills whole arrays at once when the texture items go along with the coordinates or the vertices.
// tiTexIndexed is left to GenerateTexCoordsVertex. Units without a list, which a multi-texture
// node can mix in with the others, are passed over because their coordinates are generated.
void TCoordinateArraysGenerator::GenerateTexCoordsBegin()
{
  if (TexImplementation != tiCoordIndexed && TexImplementation != tiNonIndexed)
    return;
  for (Cardinal Unit = 0; Unit < TexUnits.size(); ++Unit) {
    const TTexUnitSource &U = TexUnits[Unit];
    if (U.List2d)
      AssignAttribute("2D texture coordinates", Arrays->TexCoord(Unit, 0), U.List2d->L(), sizeof(TVector2),
                      Integer(U.List2d->Count()), false);
    else if (U.List3d)
      AssignAttribute("3D texture coordinates", Arrays->TexCoord(Unit, 0), U.List3d->L(), sizeof(TVector3),
                      Integer(U.List3d->Count()), false);
    else if (U.List4d)
      AssignAttribute("4D texture coordinates", Arrays->TexCoord(Unit, 0), U.List4d->L(), sizeof(TVector4),
                      Integer(U.List4d->Count()), false);
  }
}

// Handles the one case that needs a lookup per vertex. IndexNum is a position in TexCoordIndex,
// while the value is written at CurrentIndex, the vertex being generated. An index that is
// negative or past the list writes zeros instead of reading outside it.
void TCoordinateArraysGenerator::GenerateTexCoordsVertex(Integer IndexNum)
{
  if (TexImplementation != tiTexIndexed)
    return;
  const Integer I = TexCoordIndex->ItemsChecked(IndexNum);
  for (Cardinal Unit = 0; Unit < TexUnits.size(); ++Unit) {
    const TTexUnitSource &U = TexUnits[Unit];
    if (U.List2d)
      *Arrays->TexCoord2D(Unit, CurrentIndex) =
          (I >= 0 && I < U.List2d->Count()) ? (*U.List2d)[I] : TVector2{};
    else if (U.List3d)
      *Arrays->TexCoord3D(Unit, CurrentIndex) =
          (I >= 0 && I < U.List3d->Count()) ? (*U.List3d)[I] : TVector3{};
    else if (U.List4d)
      *Arrays->TexCoord4D(Unit, CurrentIndex) =
          (I >= 0 && I < U.List4d->Count()) ? (*U.List4d)[I] : TVector4{};
  }
}

// Finds the same coordinate the arrays get, but before or without reading them back, so that
// CalculateFaceTangent can use it. IndexNum is an index position, not an index of a coordinate.
bool TCoordinateArraysGenerator::GetTextureCoord(Integer IndexNum, Cardinal TextureUnit, TVector4 &Result)
{
  Result = TVector4{0, 0, 0, 1};
  if (TexImplementation == tiNone || TextureUnit >= TexUnits.size())
    return false;
  const TTexUnitSource &U = TexUnits[TextureUnit];
  // No list means a generated unit, so the coordinate is computed from the vertex position. Modes
  // other than bounds and "COORD" warn, keep (0,0,0,1) and still return true.
  if (!U.List2d && !U.List3d && !U.List4d) {
    const TGeometryTexCoord *Tex = Arrays->TexCoordUnit(TextureUnit);
    const TVector3 P = GetVertex(IndexNum);
    const TTextureGenerationVectors &V = Tex->GenerationBoundsVector;
    switch (Tex->Generation) {
    case tgBounds2d:
      Result = TVector4{PlaneAt(V[0], P), PlaneAt(V[1], P), 0, 1};
      break;
    case tgBounds3d:
      Result = TVector4{PlaneAt(V[0], P), PlaneAt(V[1], P), PlaneAt(V[2], P), 1};
      break;
    case tgCoord:
      Result = TVector4{P.X, P.Y, P.Z, 1};
      break;
    default:
      WriteWarning("X3D", "Generating on CPU texture coordinates with " +
                              std::to_string(Integer(Tex->Generation)) + " not implemented yet");
    }
    return true;
  }
  // Turns the index position into an item of the list. If TexCoordIndex holds 7 at position 3,
  // IndexNum 3 reads item 7; with tiNonIndexed it reads item 3.
  Integer I = IndexNum;
  switch (TexImplementation) {
  case tiTexIndexed:
    I = TexCoordIndex->ItemsChecked(IndexNum);
    break;
  case tiCoordIndexed:
    I = CoordIndex ? CoordIndexAt(IndexNum) : IndexNum;
    break;
  case tiNonIndexed:
    break;
  default:
    // Not reached from the cases above: tiNone has returned already, and under tiGenerated no unit
    // has a list.
    throw EInternalError("TAbstractTextureCoordinateGenerator.GetTextureCoord?");
  }
  // An index outside the list leaves (0,0,0,1) in Result, and the function still returns true.
  if (U.List2d && I >= 0 && I < U.List2d->Count()) {
    Result.X = (*U.List2d)[I].X;
    Result.Y = (*U.List2d)[I].Y;
  } else if (U.List3d && I >= 0 && I < U.List3d->Count()) {
    const TVector3 &T = (*U.List3d)[I];
    Result = TVector4{T.X, T.Y, T.Z, 1};
  } else if (U.List4d && I >= 0 && I < U.List4d->Count())
    Result = (*U.List4d)[I];
  return true;
}

// --- Tangents (only for a bump-mapped shape) ------------------------------------------

void TCoordinateArraysGenerator::PrepareLaterLayers(bool &)
{
  // This step only adds the arrays and chooses their sources; LaterLayersBegin and
  // LaterLayersVertex write the values.
  if (ShapeBumpMappingUsed)
    Arrays->AddTangent();
  // A FogCoordinate node's depths, one per coordinate: the fog amount of each vertex.
  if (Coord != nullptr && FogCoordValues != nullptr && FogCoordValues->Count() != 0) {
    Arrays->AddFogCoord();
    Arrays->SetFogDirectValues(true);
  }
  PrepareShaderAttributes();
  // Skinning in the vertex shader reads one weight and four joint indexes per vertex.
  SkinWeights = nullptr;
  SkinJoints = nullptr;
  TMFVec4f *Weights = nullptr;
  TMFInt32 *Joints = nullptr;
  // Both lists must fit the coordinates, or the shape gets no skinning arrays: 100 coordinates
  // need 100 weights and 400 joint indexes. Up to three surplus joint indexes pass, since the
  // division rounds down. SkinWeights staying null is what tells LaterLayersBegin to skip this
  // layer.
  if (Coord != nullptr && State->IsSkinnedShape() && Geometry->SkinWeightsJoints(Weights, Joints) &&
      Weights != nullptr && Joints != nullptr && Weights->Count() == Coord->Count() &&
      Joints->Count() / 4 == Coord->Count()) {
    SkinWeights = Weights;
    SkinJoints = Joints;
    Arrays->AddSkinWeights();
    Arrays->AddSkinJoints();
  }
}

void TCoordinateArraysGenerator::LaterLayersBegin()
{
  if (Arrays->HasFogCoord())
    AssignAttribute("fogCoord", Arrays->FogCoord(0), FogCoordValues->L(), sizeof(Single),
                    Integer(FogCoordValues->Count()), false);
  ShaderAttributesBegin();
  if (SkinWeights != nullptr) {
    AssignAttribute("skinWeights0", Arrays->SkinWeights(0), SkinWeights->Items().L(), sizeof(TVector4),
                    SkinWeights->Count(), false);
    // The joint indexes, four per vertex, as float vectors (a remainder is dropped).
    const TInt32List &Items = SkinJoints->Items();
    // Groups the flat list by vertex, so that one item can be moved along the coordinates like a
    // weight: integers 4 to 7 become the vector of coordinate 1. The list is temporary and lives
    // only until the end of this block.
    std::vector<TVector4> AsFloats(std::size_t(Items.Count() / 4));
    for (std::size_t I = 0; I < AsFloats.size(); ++I)
      AsFloats[I] = TVector4{Single(Items[Integer(4 * I)]), Single(Items[Integer(4 * I + 1)]),
                             Single(Items[Integer(4 * I + 2)]), Single(Items[Integer(4 * I + 3)])};
    AssignAttribute("skinJoints0", Arrays->SkinJoints(0), AsFloats.data(), sizeof(TVector4),
                    Integer(AsFloats.size()), false);
  }
  // Decided here because it depends on NorImplementation, which the normals layer must have
  // settled. Given tangents are used only when the normals follow the coordinates or vertices;
  // with any other kind of normals they are computed per face.
  CalculateTangents = false;
  if (!ShapeBumpMappingUsed)
    return;
  // A Tangent node's vectors go along the coordinates like per-vertex normals.
  if (Tangents != nullptr &&
      (NorImplementation == niPerVertexNonIndexed || NorImplementation == niPerVertexCoordIndexed))
    AssignCoordinate("tangents", Arrays->Tangent(0), Tangents->L(), sizeof(TVector4), Tangents->Count(),
                     false);
  else
    CalculateTangents = true;
}

void TCoordinateArraysGenerator::LaterLayersVertex(Integer IndexNum)
{
  if (!CalculateTangents)
    return;
  TVector4 &Result = *Arrays->Tangent(CurrentIndex);
  // With flat normals one tangent serves every vertex of the face. Otherwise the face's tangent is
  // bent for each vertex to be orthogonal to that vertex's own normal.
  if (NormalsFlat()) {
    Result = FaceTangent;
    return;
  }
  TVector3 Direction{FaceTangent.X, FaceTangent.Y, FaceTangent.Z};
  MakeVectorOrthogonal(Direction, GetNormal(IndexNum, CurrentRangeNumber));
  Result = TVector4{Direction.X, Direction.Y, Direction.Z, 1};
}

// Sets FaceTangent, which LaterLayersVertex reads, so it has to run before the vertices of its
// face and after LaterLayersBegin has set CalculateTangents.
void TCoordinateArraysGenerator::CalculateFaceTangent(Integer I0, Integer I1, Integer I2)
{
  if (!CalculateTangents)
    return;
  // Reset first, so that a face whose tangent cannot be computed gets this default and not the
  // tangent of the face before it.
  FaceTangent = TVector4{1, 0, 0, 1};
  // A negative id, meaning no unit was chosen, uses unit 0.
  const Cardinal Unit = Cardinal(std::max(0, ShapeBumpMappingTextureCoordinatesId));
  TVector4 T0, T1, T2;
  if (!GetTextureCoord(I0, Unit, T0) || !GetTextureCoord(I1, Unit, T1) || !GetTextureCoord(I2, Unit, T2))
    return;
  const TTriangle3 Triangle{{GetVertex(I0), GetVertex(I1), GetVertex(I2)}};
  const TTriangle2 TexCoords{{TVector2{T0.X, T0.Y}, TVector2{T1.X, T1.Y}, TVector2{T2.X, T2.Y}}};
  TVector4 Tangent;
  if (CalculateTangent(true, Tangent, Triangle, TexCoords))
    FaceTangent = Tangent;
}

// --- Custom shader attributes (the geometry's "attrib" field) ----------------------------

void TCoordinateArraysGenerator::PrepareShaderAttributes()
{
  // Adds one entry per item of the field, in the same order, even for an item that got no array.
  // Without coordinates, or without the field, the list stays empty and ShaderAttributesBegin does
  // nothing.
  AttribInfos.clear();
  TMFNode *Field = Geometry->AttribField();
  if (Coord == nullptr || Field == nullptr)
    return;
  for (Integer I = 0; I < Field->Count(); ++I) {
    TAttribInfo Info;
    Info.Node = dynamic_cast<TAbstractVertexAttributeNode *>(Field->Items(I));
    if (auto *Floats = dynamic_cast<TFloatVertexAttributeNode *>(Info.Node)) {
      const std::string &Name = Floats->FdName->Value();
      // The component count picks the type of the array. A value outside 1..4 leaves Attrib null,
      // and ShaderAttributesBegin skips such entries, which also keeps it from dividing by zero.
      switch (Floats->FdNumComponents->Value()) {
      case 1:
        Info.Attrib = Arrays->AddGLSLAttributeFloat(Name, false);
        break;
      case 2:
        Info.Attrib = Arrays->AddGLSLAttributeVector2(Name, false);
        break;
      case 3:
        Info.Attrib = Arrays->AddGLSLAttributeVector3(Name, false);
        break;
      case 4:
        Info.Attrib = Arrays->AddGLSLAttributeVector4(Name, false);
        break;
      default:
        WriteWarning("X3D", Format("Invalid FloatVertexAttribute.numComponents: %d (should be between 1..4)",
                                   {Floats->FdNumComponents->Value()}));
      }
    } else if (auto *M3 = dynamic_cast<TMatrix3VertexAttributeNode *>(Info.Node))
      Info.Attrib = Arrays->AddGLSLAttributeMatrix3(M3->FdName->Value(), false);
    else if (auto *M4 = dynamic_cast<TMatrix4VertexAttributeNode *>(Info.Node))
      Info.Attrib = Arrays->AddGLSLAttributeMatrix4(M4->FdName->Value(), false);
    else
      WriteWarning("X3D", "Not handled vertex attribute class " +
                              (Field->Items(I) != nullptr ? Field->Items(I)->X3DType() : std::string()));
    AttribInfos.push_back(Info);
  }
}

void TCoordinateArraysGenerator::ShaderAttributesBegin()
{
  for (const TAttribInfo &Info : AttribInfos) {
    if (Info.Attrib == nullptr)
      continue;
    void *Dest = Arrays->GLSLAttribute(*Info.Attrib, 0);
    const char *Name = Info.Attrib->Name.c_str();
    if (auto *Floats = dynamic_cast<TFloatVertexAttributeNode *>(Info.Node)) {
      const Integer Components = Floats->FdNumComponents->Value();
      const TSingleList &Values = Floats->FdValue->Items();
      // One item is Components floats: with 3 components, 12 values make 4 items of 12 bytes each.
      // Values left over after the last full item are dropped.
      AssignAttribute(Name, Dest, Values.L(), Cardinal(sizeof(Single) * std::size_t(Components)),
                      Values.Count() / Components, false);
    } else if (auto *M3 = dynamic_cast<TMatrix3VertexAttributeNode *>(Info.Node))
      AssignAttribute(Name, Dest, M3->FdValue->Items().L(), sizeof(TMatrix3), M3->FdValue->Count(), false);
    else if (auto *M4 = dynamic_cast<TMatrix4VertexAttributeNode *>(Info.Node))
      AssignAttribute(Name, Dest, M4->FdValue->Items().L(), sizeof(TMatrix4), M4->FdValue->Count(), false);
  }
}

} // namespace zelmar
