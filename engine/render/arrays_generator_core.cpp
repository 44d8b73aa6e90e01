// The arrays generator's framework: the walk shared by every leaf, the interleaved
// copies, and the normal and colour layers.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/typed_lists.h"
#include "engine/math/normal_generation.h"
#include "engine/math/triangles.h"
#include "engine/math/vector_lists.h"
#include "engine/render/arrays_generator.h"
#include "engine/render/arrays_generator_internal.h"
#include "engine/render/geometry_arrays.h"
#include "engine/scene/shape.h"
#include "engine/x3d/core/x3d_material_info.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vrml1.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

namespace zelmar {

namespace {

// Copies Count tightly packed items into an interleaved array, where consecutive items lie
// DestStride bytes apart. With ItemSize 12 and DestStride 24, item 2 is read at byte 24 and
// written at byte 48. The length is tested before the first write, so a short source throws with
// Dest untouched; a longer source is accepted and its tail ignored.
void AssignInterleaved(const char *ArrayName, void *Dest, Cardinal DestStride, Integer Count,
                       const void *Source, Cardinal ItemSize, Integer SourceCount)
{
  if (SourceCount < Count)
    throw EAssignInterleavedRangeError("Not enough items in " + std::string(ArrayName) + ": " +
                                       std::to_string(SourceCount) + ", but at least " +
                                       std::to_string(Count) + " required");
  auto *D = static_cast<unsigned char *>(Dest);
  const auto *S = static_cast<const unsigned char *>(Source);
  // The usual item sizes copied with a size known to the compiler (no call per item).
  const auto Copy = [&](auto Size) {
    for (Integer I = 0; I < Count; ++I, D += DestStride, S += Size)
      std::memcpy(D, S, Size);
  };
  switch (ItemSize) {
  case 4:
    Copy(std::integral_constant<std::size_t, 4>{});
    break;
  case 8:
    Copy(std::integral_constant<std::size_t, 8>{});
    break;
  case 12:
    Copy(std::integral_constant<std::size_t, 12>{});
    break;
  case 16:
    Copy(std::integral_constant<std::size_t, 16>{});
    break;
  default:
    Copy(std::size_t(ItemSize));
  }
}

void AssignInterleavedIndexed(const char *ArrayName, void *Dest, Cardinal DestStride, Integer Count,
                              const void *Source, Cardinal ItemSize, Integer SourceCount,
                              const TUInt32List &Indexes)
{
  if (Indexes.Count() < Count)
    throw EAssignInterleavedRangeError("Not enough items in " + std::string(ArrayName) + ": " +
                                       std::to_string(Indexes.Count()) + ", but at least " +
                                       std::to_string(Count) + " required");
  auto *D = static_cast<unsigned char *>(Dest);
  const auto *S = static_cast<const unsigned char *>(Source);
  for (Integer I = 0; I < Count; ++I, D += DestStride) {
    const std::uint32_t K = Indexes[I];
    // The comparison is done in 64 bits to keep an unsigned index positive: 4294967295 fails here,
    // where a cast to a signed 32-bit value would turn it into -1 and let it pass.
    if (Int64(K) >= Int64(SourceCount))
      throw EAssignInterleavedRangeError("Invalid index: " + std::to_string(K) + ", but we have " +
                                         std::to_string(SourceCount) + " items in " + ArrayName);
    // K is widened before the multiplication so that a large index times the item size cannot wrap
    // at 32 bits.
    std::memcpy(D, S + std::size_t(K) * ItemSize, ItemSize);
  }
}

void FillInterleaved(void *Dest, Cardinal DestStride, Integer Count, const void *Value, Cardinal ItemSize)
{
  auto *D = static_cast<unsigned char *>(Dest);
  for (Integer I = 0; I < Count; ++I, D += DestStride)
    std::memcpy(D, Value, ItemSize);
}

// A missing list or an index outside it yields the zero vector and no exception, so a shape with
// too few normals still gets its arrays.
TVector3 SafeNormal(const TVector3List *Normals, Int64 Index)
{
  if (Normals && Index >= 0 && Index < Normals->Count())
    return (*Normals)[Index];
  return TVector3{};
}

} // namespace

// --- TArraysGenerator -----------------------------------------------------------------

TArraysGenerator::~TArraysGenerator() = default;

std::unique_ptr<TGeometryArrays> TArraysGenerator::GenerateArrays()
{
  return DoGenerateArrays();
}

std::unique_ptr<TArraysGenerator> CreateArraysGenerator(const TArraysGeneratorSource &Source)
{
  // Both parts are required because the generator constructor dereferences them at once.
  if (!Source.Geometry || !Source.State)
    return nullptr;
  // Source is const, so the default for OriginalGeometry goes into a copy and leaves the caller's
  // struct alone.
  TArraysGeneratorSource S = Source;
  if (!S.OriginalGeometry)
    S.OriginalGeometry = S.Geometry;
  return CreateLeafGenerator(S);
}

// The source holds raw pointers to the shape and its state, so the shape must outlive the returned
// generator.
std::unique_ptr<TArraysGenerator> CreateArraysGenerator(TShape &Shape)
{
  TArraysGeneratorSource S;
  S.Geometry = Shape.Geometry();
  S.State = &Shape.State();
  S.OriginalGeometry = Shape.OriginalGeometry();
  S.Shape = &Shape;
  return CreateArraysGenerator(S);
}

// --- TCoordinateArraysGenerator: construction and walk ------------------------------------

TCoordinateArraysGenerator::TCoordinateArraysGenerator(const TArraysGeneratorSource &ASource)
    : Source(ASource), Geometry(ASource.Geometry), State(ASource.State)
{
  // A false result means the node has no coordinates by design and is a caller's error. A true
  // result may still leave Coord null, for a node whose coordinates are not set; DoGenerateArrays
  // turns that into empty arrays.
  if (!Geometry->InternalCoord(*State, Coord))
    throw ECheckFailed("TAbstractCoordinateRenderer is only for coordinate-based nodes");
  CoordIndex = Geometry->CoordIndexField();
  // Fog and tangent sources are read by their layers (arrays_generator_layers.cpp).
  if (TMFFloat *Fog = Geometry->FogCoord())
    FogCoordValues = &Fog->Items();
  if (TMFVec4f *T = Geometry->TangentList())
    Tangents = &T->Items();
}

TCoordinateArraysGenerator::~TCoordinateArraysGenerator() = default;

// The order is fixed: the leaf decides its indexes and primitives, these are checked against the
// coordinates, the layers declare their attributes, and only then is the vertex count set and data
// copied. Positions come first, then whole-array copies, then the leaf's walk over its vertices.
std::unique_ptr<TGeometryArrays> TCoordinateArraysGenerator::DoGenerateArrays()
{
  Arrays = std::make_unique<TGeometryArrays>();
  // Arrays is a member, so returning it needs an explicit move; this also leaves the generator
  // without a reference to the result.
  if (!Coord)
    return std::move(Arrays);
  // In the expanded layout GenerateVertex increments before use, so -1 makes the first vertex
  // number 0.
  CurrentIndex = -1;
  PrepareIndexesPrimitives();

  if (IndexesFromCoordIndex && IndexesFromCoordIndex->Count() > 0) {
    std::uint32_t Max = 0;
    const std::uint32_t *Items = IndexesFromCoordIndex->ItemsPointer();
    for (Int64 I = 0, Count = IndexesFromCoordIndex->Count(); I < Count; ++I)
      Max = std::max(Max, Items[I]);
    // Testing the largest index once covers the whole list. With 4 coordinates the valid indexes
    // are 0 to 3, so a maximum of 4 drops the geometry before any count is set or vertex copied.
    if (Int64(Max) >= Int64(Coord->Count())) {
      if (CoordIndex)
        CoordIndex->WarningWrongVertexIndex(Geometry->X3DType(), Integer(Max), Coord->Count());
      IndexesFromCoordIndex.reset();
      IndexPositions.reset();
      return std::move(Arrays);
    }
  }

  // Starts true and is cleared by a layer that needs different values at two uses of one
  // coordinate.
  bool AllowIndexed = true;
  PrepareAttributes(AllowIndexed);
  // True means that vertex N of the arrays is coordinate N, either drawn through indexes or
  // without any. False means one vertex per index. A quad with 4 coordinates cut into 2 triangles
  // has 6 indexes: the first way gives 4 vertices, the second 6.
  FPreserveGeometryOrder = AllowIndexed || !IndexesFromCoordIndex;
  Arrays->SetPreserveGeometryOrder(FPreserveGeometryOrder);

  try {
    if (FPreserveGeometryOrder) {
      // The move leaves IndexesFromCoordIndex null, so from here on the copying helpers must test
      // FPreserveGeometryOrder before they touch that list.
      if (IndexesFromCoordIndex)
        Arrays->SetIndexes(std::move(IndexesFromCoordIndex));
      Arrays->SetCount(Coord->Count());
    } else
      Arrays->SetCount(Integer(IndexesFromCoordIndex->Count()));

    AssignCoordinate("coordinates", Arrays->PositionArray(), Coord->Items().L(), sizeof(TVector3),
                     Coord->Count(), false);
    GenerateCoordinateBegin();
    // Once the begin step has succeeded, the end step runs even when the walk throws, and the
    // exception then goes on. If the begin step itself throws, the end step is skipped.
    try {
      GenerateCoordinate();
    } catch (...) {
      GenerateCoordinateEnd();
      throw;
    }
    GenerateCoordinateEnd();
  } catch (const EAssignInterleavedRangeError &E) {
    WriteWarning("X3D", "Invalid number of items in an attribute array for shape \"" + DisplayName() +
                            "\": " + E.Message());
  }
  IndexesFromCoordIndex.reset();
  IndexPositions.reset();
  return std::move(Arrays);
}

std::string TCoordinateArraysGenerator::DisplayName() const
{
  if (Source.Shape)
    return Source.Shape->NiceName();
  return Geometry->X3DType();
}

// Chooses how source items map to vertices. ForceIndexes is for a source listed per coordIndex
// item and needs IndexPositions, which gives each vertex's place in that list. Otherwise the
// source is listed per coordinate: copied straight when the coordinate order is preserved, or
// through IndexesFromCoordIndex when it is expanded.
void TCoordinateArraysGenerator::AssignCoordinate(const char *ArrayName, void *Dest, const void *ASource,
                                                  Cardinal ItemSize, Integer SourceCount, bool ForceIndexes)
{
  const Cardinal Stride = Arrays->CoordinateSize();
  if (ForceIndexes)
    AssignInterleavedIndexed(ArrayName, Dest, Stride, Arrays->Count(), ASource, ItemSize, SourceCount,
                             *IndexPositions);
  else if (FPreserveGeometryOrder)
    AssignInterleaved(ArrayName, Dest, Stride, Arrays->Count(), ASource, ItemSize, SourceCount);
  else
    AssignInterleavedIndexed(ArrayName, Dest, Stride, Arrays->Count(), ASource, ItemSize, SourceCount,
                             *IndexesFromCoordIndex);
}

// Same mapping as AssignCoordinate, but with the stride of the attribute block. Dest must point
// into that block: the coordinate stride would scatter the items.
void TCoordinateArraysGenerator::AssignAttribute(const char *ArrayName, void *Dest, const void *ASource,
                                                 Cardinal ItemSize, Integer SourceCount, bool ForceIndexes)
{
  const Cardinal Stride = Arrays->AttributeSize();
  if (ForceIndexes)
    AssignInterleavedIndexed(ArrayName, Dest, Stride, Arrays->Count(), ASource, ItemSize, SourceCount,
                             *IndexPositions);
  else if (FPreserveGeometryOrder)
    AssignInterleaved(ArrayName, Dest, Stride, Arrays->Count(), ASource, ItemSize, SourceCount);
  else
    AssignInterleavedIndexed(ArrayName, Dest, Stride, Arrays->Count(), ASource, ItemSize, SourceCount,
                             *IndexesFromCoordIndex);
}

// Without a coordIndex, or for a position outside it, the answer is 0 and not an error. The value
// found may be negative, as the -1 that ends a polygon is returned as it stands.
Integer TCoordinateArraysGenerator::CoordIndexAt(Integer Index) const
{
  if (CoordIndex) {
    const TInt32List &Items = CoordIndex->Items();
    if (Index >= 0 && Index < Items.Count())
      return Items.ItemsPointer()[Index];
  }
  return 0;
}

// IndexNum is a position in coordIndex when there is one, otherwise a coordinate number, which the
// caller must keep below the coordinate count. An index outside the coordinates goes to
// ItemsChecked in place of direct access.
TVector3 TCoordinateArraysGenerator::GetVertex(Integer IndexNum) const
{
  if (CoordIndex) {
    const Integer C = CoordIndexAt(IndexNum);
    if (C >= 0 && C < Coord->Count())
      return Coord->Items()[C];
    return Coord->ItemsChecked(C);
  }
  return Coord->Items()[IndexNum];
}

// Counts positions that can be passed as IndexNum. With a coordIndex this includes the -1
// separators: 0 1 2 -1 counts as 4.
Integer TCoordinateArraysGenerator::CoordCount() const
{
  return CoordIndex ? CoordIndex->Count() : Coord->Count();
}

bool TCoordinateArraysGenerator::Wireframe() const
{
  return State->ShapeNode && State->ShapeNode->Shading() == shWireframe;
}

// Lines are drawn unlit here, which is why GenerateVertex can leave out leaf normals for them.
void TCoordinateArraysGenerator::PrepareWireframe()
{
  Arrays->SetPrimitive(gpLines);
  Arrays->SetForceUnlit(true);
  Arrays->SetForcedUnlitColor(UnlitColor());
}

// Emissive colour with the material's opacity; opaque white when the state has no material.
TVector4 TCoordinateArraysGenerator::UnlitColor() const
{
  if (TMaterialInfo *Info = State->MaterialInfo()) {
    const TVector3 E = Info->EmissiveColor();
    return TVector4{E.X, E.Y, E.Z, Info->Opacity()};
  }
  return TVector4{1, 1, 1, 1};
}

TBox3D TCoordinateArraysGenerator::LocalBox()
{
  // Computed on first request and then kept. A separate flag records this, so no box value has to
  // stand for "not yet known".
  if (!FHasLocalBox) {
    FLocalBox = Source.Shape ? Source.Shape->LocalBoundingBox()
                             : Geometry->LocalBoundingBox(*State, nullptr, nullptr);
    FHasLocalBox = true;
  }
  return FLocalBox;
}

void TCoordinateArraysGenerator::CoordRangeCallback(Integer RangeNumber, Cardinal BeginIndex,
                                                    Cardinal EndIndex)
{
  GenerateCoordsRange(RangeNumber, BeginIndex, EndIndex);
}

// --- Steps of all layers, in layer order ------------------------------------------------------

void TCoordinateArraysGenerator::PrepareAttributes(bool &AllowIndexed)
{
  // Culling and winding are read from composed geometry only; for other nodes the arrays keep
  // their own settings. The whole method runs before the vertex count is set, so layers are
  // declared here and filled later.
  if (auto *Composed = dynamic_cast<TAbstractComposedGeometryNode *>(Geometry)) {
    Arrays->SetCullBackFaces(Composed->Solid());
    Arrays->SetFrontFaceCcw(Composed->Ccw());
  }
  PrepareTexCoords(AllowIndexed);

  // VRML 1.0 materials.
  if (MatImplementation != miNone) {
    // The colour has an alpha component because Material1Color returns opacity too.
    Arrays->AddColor(cmReplace, true);
    // A material chosen by coordinate number is the same at each use of that coordinate, so
    // vertices can be shared. Per face or through materialIndex it may differ, and the vertices
    // must be expanded.
    if (MatImplementation != miPerVertexCoordIndexed)
      AllowIndexed = false;
  }

  // Colours.
  if (ColorNode) {
    Arrays->AddColor(ColorNode->Mode(), ColorRGBA != nullptr);
    // If coordinate 2 belongs to a red face and a blue face, one shared vertex cannot hold both
    // colours. Sharing stays possible when colours follow the coordinates, either with no
    // colorIndex or with the very same field as coordIndex.
    if ((ColorIndex && ColorIndex != CoordIndex) || !ColorPerVertex)
      AllowIndexed = false;
  }

  // Normals.
  if (!(NorImplementation == niOverall || NorImplementation == niZero ||
        NorImplementation == niPerVertexCoordIndexed ||
        (NorImplementation == niPerVertexNonIndexed && !CoordIndex)))
    AllowIndexed = false;

  PrepareLaterLayers(AllowIndexed);
}

// Fills in one pass the layers whose values follow the coordinates or are constant. Those that
// depend on the face or on an index of their own are left to GenerateCoordsRange and
// GenerateVertex.
void TCoordinateArraysGenerator::GenerateCoordinateBegin()
{
  GenerateTexCoordsBegin();

  // Colours.
  if (ColorNode && ColorPerVertex && !(ColorIndex && ColorIndex->Count() > 0)) {
    // Only colours without a filled colorIndex are copied here, one per coordinate; GenerateVertex
    // takes the others.
    if (Color)
      AssignAttribute("colors", Arrays->ColorRgb(), Color->Items().L(), sizeof(TVector3), Color->Count(),
                      false);
    else if (ColorRGBA)
      AssignAttribute("RGB colors", Arrays->Color(), ColorRGBA->Items().L(), sizeof(TVector4),
                      ColorRGBA->Count(), false);
  }

  // Normals.
  switch (NorImplementation) {
  case niOverall: {
    const TVector3 N = SafeNormal(Normals, 0);
    FillInterleaved(Arrays->NormalArray(), Arrays->CoordinateSize(), Arrays->Count(), &N, sizeof(TVector3));
    break;
  }
  case niZero: {
    const TVector3 N{};
    FillInterleaved(Arrays->NormalArray(), Arrays->CoordinateSize(), Arrays->Count(), &N, sizeof(TVector3));
    break;
  }
  // These normals are listed per coordIndex item, or per coordinate when there is no coordIndex.
  // In the first case the copy has to go through IndexPositions, since coordinate numbers would
  // pick the wrong normals. Normals must not be null here.
  case niPerVertexNonIndexed:
    AssignCoordinate("normals", Arrays->NormalArray(), Normals->L(), sizeof(TVector3),
                     Integer(Normals->Count()), CoordIndex != nullptr && IndexPositions != nullptr);
    break;
  // One normal per coordinate, so the mapping is the same as for the positions.
  case niPerVertexCoordIndexed:
    AssignCoordinate("normals", Arrays->NormalArray(), Normals->L(), sizeof(TVector3),
                     Integer(Normals->Count()), false);
    break;
  default:
    break;
  }

  LaterLayersBegin();
}

// Must be called at the start of each face, before its vertices: it looks up the values shared by
// the face once, and GenerateVertex then writes them at each vertex.
void TCoordinateArraysGenerator::GenerateCoordsRange(Integer RangeNumber, Cardinal, Cardinal)
{
  CurrentRangeNumber = RangeNumber;

  // VRML 1.0 materials per face.
  if (MatImplementation == miPerFace)
    FaceMaterial1Color = Material1Color(RangeNumber);
  else if (MatImplementation == miPerFaceMatIndexed)
    FaceMaterial1Color = Material1Color(MaterialIndex->ItemsChecked(RangeNumber));

  // Colours per face.
  if (ColorNode && !ColorPerVertex) {
    // With colorIndex 2 0, face 1 takes colour 0; with no colorIndex it takes colour 1.
    const Integer I =
        (ColorIndex && ColorIndex->Count() > 0) ? ColorIndex->ItemsChecked(RangeNumber) : RangeNumber;
    if (Color)
      FaceColorRgb = Color->ItemsChecked(I);
    else if (ColorRGBA)
      FaceColorRgba = ColorRGBA->ItemsChecked(I);
  }

  // Normals per face.
  if (NorImplementation == niPerFace)
    FaceNormal = SafeNormal(Normals, RangeNumber);
  else if (NorImplementation == niPerFaceNormalIndexed)
    FaceNormal = SafeNormal(Normals, NormalIndex ? NormalIndex->ItemsChecked(RangeNumber) : 0);
}

// False means that GenerateVertex has nothing to write for the current settings. A new per-vertex
// write there needs a matching condition here. The test is coarse: a ColorNode counts even if its
// colours were already copied whole.
bool TCoordinateArraysGenerator::VertexStepNeeded() const
{
  // Mirrors GenerateVertex and the layer steps it calls.
  if (TexImplementation == tiTexIndexed || ColorNode || CalculateTangents || MatImplementation != miNone)
    return true;
  switch (NorImplementation) {
  case niOverall:
  case niZero:
  case niPerVertexCoordIndexed:
    return false;
  case niPerVertexNonIndexed:
    return CoordIndex != nullptr;
  default:
    return true;
  }
}

// Writes the remaining attributes of one vertex. With shared vertices the target is the coordinate
// number; expanded, it is simply the next vertex, so calls must follow the order of
// IndexesFromCoordIndex. For triangles 0 1 2 -1 2 1 3, position 4 holds coordinate 2: shared, it
// writes vertex 2; expanded, it is the fourth call and writes vertex 3.
void TCoordinateArraysGenerator::GenerateVertex(Integer IndexNum)
{
  if (CoordIndex && Arrays->Indexes())
    CurrentIndex = CoordIndexAt(IndexNum);
  else if (CoordIndex)
    ++CurrentIndex;
  else
    CurrentIndex = IndexNum;

  GenerateTexCoordsVertex(IndexNum);

  // VRML 1.0 materials.
  switch (MatImplementation) {
  // The coordinate number itself serves as the material number; materialIndex plays no part.
  case miPerVertexCoordIndexed:
    *Arrays->Color(CurrentIndex) = Material1Color(CoordIndex ? CoordIndex->ItemsChecked(IndexNum) : IndexNum);
    break;
  case miPerVertexMatIndexed:
    *Arrays->Color(CurrentIndex) = Material1Color(MaterialIndex->ItemsChecked(IndexNum));
    break;
  case miPerFace:
  case miPerFaceMatIndexed:
    *Arrays->Color(CurrentIndex) = FaceMaterial1Color;
    break;
  default:
    break;
  }

  // Colours.
  if (ColorNode) {
    if (ColorPerVertex) {
      // An absent or empty colorIndex needs nothing here, as GenerateCoordinateBegin has copied
      // those colours.
      if (ColorIndex && ColorIndex->Count() > 0) {
        const Integer I = ColorIndex->ItemsChecked(IndexNum);
        if (Color)
          *Arrays->ColorRgb(CurrentIndex) = Color->ItemsChecked(I);
        else if (ColorRGBA)
          *Arrays->Color(CurrentIndex) = ColorRGBA->ItemsChecked(I);
      }
    } else if (Color)
      *Arrays->ColorRgb(CurrentIndex) = FaceColorRgb;
    else if (ColorRGBA)
      *Arrays->Color(CurrentIndex) = FaceColorRgba;
  }

  // Normals.
  switch (NorImplementation) {
  // No normals were supplied, so the leaf's face normal is used, except for the lines of a
  // wireframe shape.
  case niNone:
    if (!Wireframe() || Arrays->Primitive() != gpLines)
      *Arrays->Normal(CurrentIndex) = LeafFaceNormal();
    break;
  // Without a coordIndex the normals were already copied in full by GenerateCoordinateBegin.
  case niPerVertexNonIndexed:
    if (CoordIndex)
      *Arrays->Normal(CurrentIndex) = SafeNormal(Normals, IndexNum);
    break;
  case niPerVertexNormalIndexed:
    *Arrays->Normal(CurrentIndex) =
        SafeNormal(Normals, NormalIndex ? NormalIndex->ItemsChecked(IndexNum) : 0);
    break;
  case niPerFace:
  case niPerFaceNormalIndexed:
    *Arrays->Normal(CurrentIndex) = FaceNormal;
    break;
  default:
    break;
  }

  LaterLayersVertex(IndexNum);
}

// --- VRML 1.0 sources ----------------------------------------------------------------------

namespace {

/* The index list has items and is not the single "unused" item -1. */
bool IndexUsable(const TMFLong *Index)
{
  return Index != nullptr && Index->Count() > 0 && !(Index->Count() == 1 && Index->Items()[0] == -1);
}

} // namespace

// A VRML 1.0 material node holds lists, and Index picks the entry. Negative numbers are raised to
// 0, and without such a node the colour is opaque white.
TVector4 TCoordinateArraysGenerator::Material1Color(Integer Index) const
{
  auto *Material = dynamic_cast<TMaterialNode_1 *>(State->VRML1State().Material());
  if (Material == nullptr)
    return TVector4{1, 1, 1, 1};
  TPhongMaterialInfo *Info = Material->MaterialInfo(std::max<Integer>(Index, 0));
  const TVector3 Zero{};
  // When ambient, diffuse and specular are all exactly black, the material shows only its
  // emission, so the emissive colour is used; the diffuse one would make the shape black.
  const bool EmissiveOnly = TVector3::PerfectlyEquals(Info->AmbientColor(), Zero) &&
                            TVector3::PerfectlyEquals(Info->DiffuseColor(), Zero) &&
                            TVector3::PerfectlyEquals(Info->SpecularColor(), Zero);
  const TVector3 C = EmissiveOnly ? Info->EmissiveColor() : Info->DiffuseColor();
  return TVector4{C.X, C.Y, C.Z, Info->Opacity()};
}

// Turns the VRML 1.0 bindings into the implementation modes that the layer steps switch on, so it
// has to run before PrepareAttributes. The lists stay owned by their nodes.
void TCoordinateArraysGenerator::SetVRML1Sources(TMFLong *AMaterialIndex, TMFLong *ANormalIndex,
                                                 TMFLong *ATexCoordIndex)
{
  TexCoordIndex = ATexCoordIndex;
  const TVRML1State &V = State->VRML1State();

  // Materials, by the MaterialBinding values DEFAULT 0, OVERALL 1, PER_PART 2,
  // PER_PART_INDEXED 3, PER_FACE 4, PER_FACE_INDEXED 5, PER_VERTEX 6, PER_VERTEX_INDEXED 7.
  MaterialIndex = AMaterialIndex;
  const auto *MaterialBinding = dynamic_cast<TMaterialBindingNode_1 *>(V.MaterialBinding());
  const Integer MatBinding = MaterialBinding ? MaterialBinding->FdValue->Value() : 0;
  const bool MatIndexUsable = IndexUsable(MaterialIndex);
  switch (MatBinding) {
  // Parts are treated as faces: both bindings take one material per range number.
  case 2:
  case 4:
    MatImplementation = miPerFace;
    break;
  case 3:
  case 5:
    // An unusable index turns the per-material colours off, because the lookup would otherwise
    // start from an empty list or from -1.
    MatImplementation = MatIndexUsable ? miPerFaceMatIndexed : miNone;
    break;
  case 6:
    MatImplementation = miPerVertexCoordIndexed;
    break;
  case 7:
    MatImplementation = MatIndexUsable ? miPerVertexMatIndexed : miNone;
    break;
  default:
    MatImplementation = miNone;
  }

  // Normals, by the NormalBinding (the same values).
  const auto *NormalNode = dynamic_cast<TNormalNode *>(V.Normal());
  Normals = NormalNode ? &NormalNode->FdVector->Items() : nullptr;
  NormalIndex = ANormalIndex;
  NorImplementation = niNone;
  // A geometry that passes no normalIndex gets no normals from the node, even if the node has
  // some. The mode stays niNone and the leaf's face normal is used.
  if (Normals == nullptr || Normals->Count() == 0 || NormalIndex == nullptr) {
    Normals = nullptr;
    return;
  }
  const auto *NormalBinding = dynamic_cast<TNormalBindingNode_1 *>(V.NormalBinding());
  const Integer NorBinding = NormalBinding ? NormalBinding->FdValue->Value() : 0;
  // Only the first item decides, so a longer list starting with -1 is rejected too, unlike in
  // IndexUsable.
  const bool NorIndexUsable = NormalIndex->Count() > 0 && NormalIndex->Items()[0] >= 0;
  switch (NorBinding) {
  // The default binding for normals acts as per vertex indexed, whereas the default for materials
  // sets no per-item colours.
  case 0:
  case 7:
    NorImplementation = NorIndexUsable ? niPerVertexNormalIndexed : niNone;
    break;
  case 1:
    NorImplementation = niOverall;
    break;
  case 2:
  case 4:
    NorImplementation = niPerFace;
    break;
  case 3:
  case 5:
    NorImplementation = NorIndexUsable ? niPerFaceNormalIndexed : niNone;
    break;
  case 6:
    // The coordinate number picks the normal here, which needs a coordIndex; normalIndex contents
    // are not used.
    NorImplementation = CoordIndex ? niPerVertexCoordIndexed : niNone;
    break;
  default:
    NorImplementation = niNone;
  }
  // Keeps the pair consistent: niNone goes with a null list.
  if (NorImplementation == niNone)
    Normals = nullptr;
}

// --- Normals ----------------------------------------------------------------------------

bool TCoordinateArraysGenerator::NormalsFlat() const
{
  // True for the modes with one normal across a whole face. niNone is not among them.
  return NorImplementation == niOverall || NorImplementation == niZero || NorImplementation == niPerFace ||
         NorImplementation == niPerFaceNormalIndexed;
}

// Gives the normal of a vertex from the sources, without reading the arrays. Per-vertex modes use
// IndexNum and per-face modes RangeNumber. The choices must stay in step with those of
// GenerateCoordinateBegin, GenerateCoordsRange and GenerateVertex, or the two would disagree.
TVector3 TCoordinateArraysGenerator::GetNormal(Integer IndexNum, Integer RangeNumber)
{
  switch (NorImplementation) {
  case niNone:
    return LeafFaceNormal();
  case niOverall:
    return SafeNormal(Normals, 0);
  case niZero:
    return TVector3{};
  case niPerVertexNonIndexed:
    return SafeNormal(Normals, IndexNum);
  case niPerVertexCoordIndexed:
    return SafeNormal(Normals, CoordIndex ? CoordIndexAt(IndexNum) : IndexNum);
  case niPerVertexNormalIndexed:
    return SafeNormal(Normals, NormalIndex ? NormalIndex->ItemsChecked(IndexNum) : 0);
  case niPerFace:
    return SafeNormal(Normals, RangeNumber);
  case niPerFaceNormalIndexed:
    return SafeNormal(Normals, NormalIndex ? NormalIndex->ItemsChecked(RangeNumber) : 0);
  }
  return TVector3{};
}

// Works only while SmoothNormals is running, as FSmoothCalculator is null at other times.
void TCoordinateArraysGenerator::SmoothNormalsPolygon(std::span<const Cardinal> Polygon)
{
  auto *Calc = static_cast<TCoordinateNormalsCalculator *>(FSmoothCalculator);
  std::vector<Integer> Positions(Polygon.begin(), Polygon.end());
  Calc->Polygon(Positions.data(), Integer(Positions.size()));
}

void TCoordinateArraysGenerator::SmoothNormalsPolygons(const TPolygonHandler &Handler)
{
  Geometry->CoordPolygons(*State, Handler);
}

// One normal per coordinate: the normals of the polygons around it are summed and the sum is
// scaled to unit length. At a cube corner with equal weights, (1,0,0), (0,1,0) and (0,0,1) add up
// to (1,1,1), giving about 0.577 on each axis. Built once and owned by the generator; null without
// coordinates.
const TVector3List *TCoordinateArraysGenerator::SmoothNormals()
{
  if (!FSmoothNormals && Coord) {
    FSmoothNormals = std::make_unique<TVector3List>();
    FSmoothNormals->SetCount(Coord->Count()); // zero vectors
    TCoordinateNormalsCalculator Calc;
    Calc.Normals = FSmoothNormals.get();
    Calc.Coord = &Coord->Items();
    Calc.CoordIndex = CoordIndex ? &CoordIndex->Items() : nullptr;
    Calc.Convex = Geometry->Convex();
    // When the polygons can be read straight from coordIndex, the sums are made in one pass over
    // it, without a callback per polygon.
    if (PolygonsFromCoordIndex() && CoordIndex && Calc.Convex)
      AddConvexPolygonNormals(CoordIndex->Items(), Coord->Items(), *FSmoothNormals);
    else if (PolygonsFromCoordIndex() && CoordIndex) {
      // Non-convex polygons: each cut once, for its normal and for the leaf's triangles.
      ConcaveTriangles = std::make_unique<TConcavePolygonTriangles>();
      TriangulateConcavePolygons(CoordIndex->Items(), Coord->Items(), *ConcaveTriangles,
                                 FSmoothNormals.get());
    } else {
      // The pointer refers to a local object, so it is set just for this call and cleared right
      // after.
      FSmoothCalculator = &Calc;
      SmoothNormalsPolygons(TPolygonHandler::Method<&TCoordinateArraysGenerator::SmoothNormalsPolygon>(this));
      FSmoothCalculator = nullptr;
    }
    // The winding is applied only at this point; the sums above were made without regard to
    // NormalsCcw.
    NormalizeNormalSums(*FSmoothNormals, !NormalsCcw);
  }
  return FSmoothNormals.get();
}

// Picks one of three normal layouts by the angle: per coordinate for a fully smooth surface, per
// coordIndex item for a partly creased one, per face for a flat one. Only the first lets vertices
// be shared. Without coordinates the current normals and mode stay unchanged.
void TCoordinateArraysGenerator::SetNormalsFromCreaseAngle(Single CreaseAngle, bool Convex)
{
  if (!Coord)
    return;
  const TInt32List Empty;
  const TInt32List &Indexes = CoordIndex ? CoordIndex->Items() : Empty;
  // Pi stored as a Single is about 3.14159274, slightly above this limit, so a crease angle set to
  // pi counts as fully smooth.
  if (static_cast<Extended>(CreaseAngle) >= 3.1415926535897932385L) {
    Normals = SmoothNormals();
    NorImplementation = niPerVertexCoordIndexed;
    return;
  }
  // Non-convex polygons (of the face sets, the callers here) are cut once, for the face
  // normals and for the triangles.
  TConcavePolygonTriangles *Triangulation = nullptr;
  if (!Convex && CoordIndex) {
    ConcaveTriangles = std::make_unique<TConcavePolygonTriangles>();
    Triangulation = ConcaveTriangles.get();
  }
  // A NaN angle fails the comparison with pi and is handled here as a creased surface, not as a
  // flat one.
  if (CreaseAngle != 0 || std::isnan(CreaseAngle)) {
    OwnedNormals = CreateNormals(Indexes, Coord->Items(), CreaseAngle, NormalsCcw, Convex, Triangulation);
    Normals = OwnedNormals.get();
    NorImplementation = niPerVertexNonIndexed;
  } else {
    OwnedNormals = CreateFlatNormals(Indexes, Coord->Items(), NormalsCcw, Convex, Triangulation);
    Normals = OwnedNormals.get();
    NorImplementation = niPerFace;
  }
}

} // namespace zelmar
