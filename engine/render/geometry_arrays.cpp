/*
 * Builds the byte layout of per-vertex records, allocates the memory for them and turns a vertex
 * index into an address. The Add... methods give each new field the current stride as its offset
 * and then enlarge that stride, so the order of calls decides the layout. SetCount multiplies the
 * finished strides by the vertex count and allocates two blocks, one for coordinates and one for
 * attributes. The accessors then compute base plus offset plus index times stride. FreeData nulls
 * the bases but keeps offsets and strides, so the same accessors then give positions inside a
 * buffer.
 */
#include "engine/render/geometry_arrays.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/typed_lists.h"

namespace zelmar {

namespace {

/* realloc from OldBytes to Bytes that raises std::bad_alloc and zero-fills the bytes it
   adds (a vertex no generator step writes is then zero, never leftover memory); 0 bytes
   frees and gives nullptr. */
void *ReallocateBlock(void *Block, std::size_t OldBytes, std::size_t Bytes)
{
  // Handled apart because realloc with size 0 may itself return null, which the check below would
  // take for an exhausted heap. An attribute stride of 0 ends here too, so that block stays null
  // whatever the vertex count.
  if (Bytes == 0) {
    std::free(Block);
    return nullptr;
  }
  // A null Block makes realloc act as malloc, which covers the first allocation. On failure the
  // old block stays allocated, and the throw skips the caller's assignment, so the member still
  // owns it.
  void *Result = std::realloc(Block, Bytes);
  if (!Result)
    throw std::bad_alloc();
  // The test also keeps the unsigned subtraction from wrapping when the block shrinks. Growing
  // from 2 to 5 records of 24 bytes clears 72 bytes starting at byte 48.
  if (Bytes > OldBytes)
    std::memset(static_cast<char *>(Result) + OldBytes, 0, Bytes - OldBytes);
  return Result;
}

} // namespace

// Sizes are those of tightly packed 4-byte floats, so a 3x3 matrix takes 9 * 4 = 36 bytes with no
// column padding. AddGLSLAttribute advances the attribute stride by this amount. A value outside
// the enum matches no case and reaches the throw.
Cardinal GeometryAttribTypeSize(TGeometryAttribType AType)
{
  switch (AType) {
  case atFloat:
    return 4;
  case atVector2:
    return 8;
  case atVector3:
    return 12;
  case atVector4:
    return 16;
  case atMatrix3:
    return 36;
  case atMatrix4:
    return 64;
  }
  throw EInternalError("GeometryAttribTypeSize: AType?");
}

const char *GeometryAttribTypeGLSLName(TGeometryAttribType AType)
{
  switch (AType) {
  case atFloat:
    return "float";
  case atVector2:
    return "vec2";
  case atVector3:
    return "vec3";
  case atVector4:
    return "vec4";
  case atMatrix3:
    return "mat3";
  case atMatrix4:
    return "mat4";
  }
  throw EInternalError("GeometryAttribTypeGLSLName: AType?");
}

// Linear search. The pointer stays valid while the list grows, because the vector holds owning
// pointers and the attributes themselves do not move.
TGeometryAttrib *TGeometryAttribList::Find(const std::string &Name) const
{
  for (const auto &Item : FItems)
    if (Item->Name == Name)
      return Item.get();
  return nullptr;
}

TGeometryArrays::TGeometryArrays() = default;

// Only the two blocks come from malloc-style allocation and need freeing by hand; after FreeData
// both are null, which free accepts. Defined here because the header only forward-declares the
// index and count lists, and their unique_ptr members need complete types to be destroyed.
TGeometryArrays::~TGeometryArrays()
{
  std::free(FCoordinateArray);
  std::free(FAttributeArray);
}

// The previous list is destroyed, so pointers obtained from Indexes() become stale. Fill the list
// before SetCount, which takes its length at that moment.
void TGeometryArrays::SetIndexes(std::unique_ptr<TUInt32List> Value)
{
  FIndexes = std::move(Value);
}

void TGeometryArrays::SetCounts(std::unique_ptr<TCardinalList> Value)
{
  FCounts = std::move(Value);
}

void TGeometryArrays::SetFaces(std::unique_ptr<TFaceIndexList> Value)
{
  FFaces = std::move(Value);
}

// The base record is 24 bytes, position at 0 and normal at 12, so the tangent lands at offset 24
// and the stride becomes 40. Nothing else enlarges the coordinate record.
void TGeometryArrays::AddTangent()
{
  if (FHasTangent)
    return;
  FHasTangent = true;
  FTangentOffset = FCoordinateSize;
  FCoordinateSize += sizeof(TVector4);
}

// WithAlpha picks the slot width, 16 bytes or 12, and HasColor records it. Callers need that to
// choose between Color and ColorRgb: writing four components into an RGB slot would spill into the
// next field.
void TGeometryArrays::AddColor(TColorMode Mode, bool WithAlpha)
{
  FColorMode = Mode;
  FColorOffset = FAttributeSize;
  if (WithAlpha) {
    FHasColor = ctRgbAlpha;
    FAttributeSize += sizeof(TVector4);
  } else {
    FHasColor = ctRgb;
    FAttributeSize += sizeof(TVector3);
  }
}

// A repeated call must not enlarge the stride again. With an RGB color added first, fog goes to
// offset 12 and the stride becomes 16.
void TGeometryArrays::AddFogCoord()
{
  if (FHasFogCoord)
    return;
  FHasFogCoord = true;
  FFogCoordOffset = FAttributeSize;
  FAttributeSize += sizeof(Single);
}

void TGeometryArrays::AddSkinWeights()
{
  if (FHasSkinWeights)
    return;
  FHasSkinWeights = true;
  FSkinWeightsOffset = FAttributeSize;
  FAttributeSize += sizeof(TVector4);
}

void TGeometryArrays::AddSkinJoints()
{
  if (FHasSkinJoints)
    return;
  FHasSkinJoints = true;
  FSkinJointsOffset = FAttributeSize;
  FAttributeSize += sizeof(TVector4);
}

// Shared by the public texture coordinate methods. An identical repeated request changes nothing,
// while a conflicting one raises before the layout is touched.
void TGeometryArrays::AddTexCoord(TTextureCoordinateGeneration Generation, TTexCoordDimensions Dimensions,
                                  Cardinal TextureUnit)
{
  // Skipped units become null entries: adding unit 2 first leaves 0 and 1 null. The addition is
  // done in std::size_t so that the largest Cardinal would not wrap to 0.
  if (TextureUnit >= FTexCoords.size())
    FTexCoords.resize(std::size_t(TextureUnit) + 1);
  auto &Entry = FTexCoords[TextureUnit];
  if (Entry) {
    // Dimensions are compared first, so asking for explicit 3D coordinates on a generated unit,
    // which has 2 dimensions, reports the dimensions and not the generation method.
    if (Entry->Dimensions != Dimensions)
      throw Exception(
          Format("Texture unit %d is already allocated but for %d-dimensional tex coords (while %d "
                 "requested)",
                 {TextureUnit, Integer(Entry->Dimensions), Integer(Dimensions)}));
    if (Entry->Generation != Generation)
      throw Exception(
          Format("Texture unit %d is already allocated but for different tex coords generation method",
                 {TextureUnit}));
    return;
  }
  Entry = std::make_unique<TGeometryTexCoord>();
  Entry->Generation = Generation;
  Entry->Dimensions = Dimensions;
  // Only stored coordinates take room in the record, for example 4 * 3 = 12 bytes for 3D.
  // Generated units leave the stride alone and keep Offset at 0.
  if (Generation == tgExplicit) {
    Entry->Offset = FAttributeSize;
    FAttributeSize += 4 * Cardinal(Dimensions);
  }
}

void TGeometryArrays::AddTexCoord2D(Cardinal TextureUnit)
{
  AddTexCoord(tgExplicit, 2, TextureUnit);
}

void TGeometryArrays::AddTexCoord3D(Cardinal TextureUnit)
{
  AddTexCoord(tgExplicit, 3, TextureUnit);
}

void TGeometryArrays::AddTexCoord4D(Cardinal TextureUnit)
{
  AddTexCoord(tgExplicit, 4, TextureUnit);
}

void TGeometryArrays::AddTexCoordGenerated(TTextureCoordinateGeneration Generation, Cardinal TextureUnit)
{
  AddTexCoord(Generation, 2, TextureUnit);
}

// Copies how a unit is set up, not its vertex data: an explicit copy has its own slot, which still
// has to be filled. A generated copy takes the bounds planes and projector as they are now, so
// later changes to the source unit do not reach it.
void TGeometryArrays::AddTexCoordCopy(Cardinal NewTextureUnit, Cardinal ExistingTextureUnit)
{
  const TGeometryTexCoord *Existing = TexCoordUnit(ExistingTextureUnit);
  if (!Existing)
    throw EInternalError(Format("AddTexCoordCopy: texture unit %d is not allocated", {ExistingTextureUnit}));
  if (Existing->Generation != tgExplicit) {
    // Copied before allocating: the list may grow and move its entries' owners.
    const TTextureGenerationVectors Bounds = Existing->GenerationBoundsVector;
    const TProjectorMatrixFunction Projector = Existing->GenerationProjectorMatrix;
    AddTexCoordGenerated(Existing->Generation, NewTextureUnit);
    TGeometryTexCoord &Copy = *FTexCoords[NewTextureUnit];
    Copy.GenerationBoundsVector = Bounds;
    Copy.GenerationProjectorMatrix = Projector;
    return;
  }
  switch (Existing->Dimensions) {
  case 2:
    AddTexCoord2D(NewTextureUnit);
    break;
  case 3:
    AddTexCoord3D(NewTextureUnit);
    break;
  case 4:
    AddTexCoord4D(NewTextureUnit);
    break;
  // Dimensions is a public field, so a value other than 2, 3 or 4 is rejected here instead of
  // being turned into a slot size.
  default:
    throw EInternalError("TexCoords[ExistingTextureUnit].Dimensions?");
  }
}

// Requests with the same name, type and Internal share one slot. A new mat3 at stride 16 gets
// offset 16 and moves the stride to 52. The returned pointer stays owned by FAttribs, which never
// drops entries, so it lasts as long as this object.
TGeometryAttrib *TGeometryArrays::AddGLSLAttribute(TGeometryAttribType AType, const std::string &Name,
                                                   bool Internal)
{
  if (TGeometryAttrib *Found = FAttribs.Find(Name)) {
    if (Found->AType != AType)
      throw Exception(
          Format("GLSL attribute \"%s\" is already allocated but for different type (%s) than currently "
                 "requested (%s)",
                 {Name, GeometryAttribTypeGLSLName(Found->AType), GeometryAttribTypeGLSLName(AType)}));
    if (Found->Internal != Internal)
      throw Exception(
          Format("GLSL attribute \"%s\" is already allocated but for different internal (%s) than "
                 "currently requested (%s)",
                 {Name, Found->Internal ? "True" : "False", Internal ? "True" : "False"}));
    return Found;
  }
  auto Attrib = std::make_unique<TGeometryAttrib>();
  Attrib->Name = Name;
  Attrib->AType = AType;
  Attrib->Internal = Internal;
  Attrib->Offset = FAttributeSize;
  FAttributeSize += GeometryAttribTypeSize(AType);
  // Taken before the move, which leaves Attrib null.
  TGeometryAttrib *Result = Attrib.get();
  FAttribs.Add(std::move(Attrib));
  return Result;
}

TGeometryAttrib *TGeometryArrays::AddGLSLAttributeFloat(const std::string &Name, bool Internal)
{
  return AddGLSLAttribute(atFloat, Name, Internal);
}
TGeometryAttrib *TGeometryArrays::AddGLSLAttributeVector2(const std::string &Name, bool Internal)
{
  return AddGLSLAttribute(atVector2, Name, Internal);
}
TGeometryAttrib *TGeometryArrays::AddGLSLAttributeVector3(const std::string &Name, bool Internal)
{
  return AddGLSLAttribute(atVector3, Name, Internal);
}
TGeometryAttrib *TGeometryArrays::AddGLSLAttributeVector4(const std::string &Name, bool Internal)
{
  return AddGLSLAttribute(atVector4, Name, Internal);
}
TGeometryAttrib *TGeometryArrays::AddGLSLAttributeMatrix3(const std::string &Name, bool Internal)
{
  return AddGLSLAttribute(atMatrix3, Name, Internal);
}
TGeometryAttrib *TGeometryArrays::AddGLSLAttributeMatrix4(const std::string &Name, bool Internal)
{
  return AddGLSLAttribute(atMatrix4, Name, Internal);
}

void TGeometryArrays::SetCount(Integer Value)
{
  if (Value < 0)
    throw EArgumentOutOfRangeException(Format("TGeometryArrays.SetCount: negative count %d", {Value}));
  if (Value == FCount)
    return;
  // Sized in 64 bits: a stride of 64 bytes times 2^31 vertices still fits.
  const std::size_t OldCount = FCoordinateArray || FAttributeArray ? std::size_t(FCount) : 0;
  // FreeData leaves FCount set but nulls both blocks, hence the old count of 0 in that case: no
  // old bytes exist, and the whole new block must be zeroed.
  FCoordinateArray = ReallocateBlock(FCoordinateArray, std::size_t(FCoordinateSize) * OldCount,
                                     std::size_t(FCoordinateSize) * std::size_t(Value));
  FAttributeArray = ReallocateBlock(FAttributeArray, std::size_t(FAttributeSize) * OldCount,
                                    std::size_t(FAttributeSize) * std::size_t(Value));
  FCount = Value;
  // Recorded as plain values so that HasIndexes and IndexesCount still answer after FreeData has
  // destroyed the list.
  FHasIndexes = FIndexes != nullptr;
  FIndexesCount = FIndexes ? Integer(FIndexes->Count()) : 0;
}

// Once FreeData has run, null can also mean byte offset 0 (fog first in the record, Index 0), so
// use HasFogCoord to tell whether the field exists. SkinWeights and SkinJoints behave alike.
Single *TGeometryArrays::FogCoord(Integer Index) const
{
  return FHasFogCoord ? At<Single>(FAttributeArray, FFogCoordOffset, FAttributeSize, Index) : nullptr;
}

TVector4 *TGeometryArrays::SkinWeights(Integer Index) const
{
  return FHasSkinWeights ? At<TVector4>(FAttributeArray, FSkinWeightsOffset, FAttributeSize, Index) : nullptr;
}

TVector4 *TGeometryArrays::SkinJoints(Integer Index) const
{
  return FHasSkinJoints ? At<TVector4>(FAttributeArray, FSkinJointsOffset, FAttributeSize, Index) : nullptr;
}

// One null answer covers both a unit beyond the end of the list and a gap inside it.
TGeometryTexCoord *TGeometryArrays::TexCoordUnit(Cardinal TextureUnit) const
{
  return TextureUnit < FTexCoords.size() ? FTexCoords[TextureUnit].get() : nullptr;
}

// Meaningful for explicit units only. A generated unit has no slot, yet gives a non-null unit with
// offset 0, so check its Generation first.
void *TGeometryArrays::TexCoord(Cardinal TextureUnit, Integer Index) const
{
  const TGeometryTexCoord *Unit = TexCoordUnit(TextureUnit);
  return Unit ? At<Byte>(FAttributeArray, Unit->Offset, FAttributeSize, Index) : nullptr;
}

TGeometryAttrib *TGeometryArrays::FindAttribForAccess(const std::string &Name) const
{
  TGeometryAttrib *Result = FAttribs.Find(Name);
  if (!Result)
    throw Exception(Format("GLSL attribute \"%s\" is not allocated", {Name}));
  return Result;
}

// The type is left unnamed because it plays no part in the lookup. The typed wrappers below only
// cast the result, so the caller must pick the one matching the type the attribute was added with.
void *TGeometryArrays::GLSLAttribute(TGeometryAttribType, const std::string &Name, Integer Index) const
{
  return GLSLAttribute(*FindAttribForAccess(Name), Index);
}

// Needs no name search, so it suits per-vertex loops: keep the pointer AddGLSLAttribute returned
// and pass the attribute here.
void *TGeometryArrays::GLSLAttribute(const TGeometryAttrib &Attrib, Integer Index) const
{
  return At<Byte>(FAttributeArray, Attrib.Offset, FAttributeSize, Index);
}

Single *TGeometryArrays::GLSLAttributeFloat(const std::string &Name, Integer Index) const
{
  return static_cast<Single *>(GLSLAttribute(atFloat, Name, Index));
}
TVector2 *TGeometryArrays::GLSLAttributeVector2(const std::string &Name, Integer Index) const
{
  return static_cast<TVector2 *>(GLSLAttribute(atVector2, Name, Index));
}
TVector3 *TGeometryArrays::GLSLAttributeVector3(const std::string &Name, Integer Index) const
{
  return static_cast<TVector3 *>(GLSLAttribute(atVector3, Name, Index));
}
TVector4 *TGeometryArrays::GLSLAttributeVector4(const std::string &Name, Integer Index) const
{
  return static_cast<TVector4 *>(GLSLAttribute(atVector4, Name, Index));
}
TMatrix3 *TGeometryArrays::GLSLAttributeMatrix3(const std::string &Name, Integer Index) const
{
  return static_cast<TMatrix3 *>(GLSLAttribute(atMatrix3, Name, Index));
}
TMatrix4 *TGeometryArrays::GLSLAttributeMatrix4(const std::string &Name, Integer Index) const
{
  return static_cast<TMatrix4 *>(GLSLAttribute(atMatrix4, Name, Index));
}
Single *TGeometryArrays::GLSLAttributeFloat(const TGeometryAttrib &Attrib, Integer Index) const
{
  return static_cast<Single *>(GLSLAttribute(Attrib, Index));
}
TVector2 *TGeometryArrays::GLSLAttributeVector2(const TGeometryAttrib &Attrib, Integer Index) const
{
  return static_cast<TVector2 *>(GLSLAttribute(Attrib, Index));
}
TVector3 *TGeometryArrays::GLSLAttributeVector3(const TGeometryAttrib &Attrib, Integer Index) const
{
  return static_cast<TVector3 *>(GLSLAttribute(Attrib, Index));
}
TVector4 *TGeometryArrays::GLSLAttributeVector4(const TGeometryAttrib &Attrib, Integer Index) const
{
  return static_cast<TVector4 *>(GLSLAttribute(Attrib, Index));
}
TMatrix3 *TGeometryArrays::GLSLAttributeMatrix3(const TGeometryAttrib &Attrib, Integer Index) const
{
  return static_cast<TMatrix3 *>(GLSLAttribute(Attrib, Index));
}
TMatrix4 *TGeometryArrays::GLSLAttributeMatrix4(const TGeometryAttrib &Attrib, Integer Index) const
{
  return static_cast<TMatrix4 *>(GLSLAttribute(Attrib, Index));
}

const void *TGeometryArrays::IndexesPtr(Integer Index) const
{
  // The index list is gone by now, so the position is computed: Index 6 gives 24. Before FreeData
  // the list is dereferenced, so one must have been set.
  if (FDataFreed)
    return reinterpret_cast<const void *>(std::uintptr_t(std::intptr_t(Index)) * sizeof(std::uint32_t));
  return FIndexes->ItemsPointer() + Index;
}

// Nulling the block pointers matters twice: accessors add to them to produce offsets, and the
// destructor frees them again. Pointers obtained earlier from Indexes(), Faces() or the vertex
// accessors are invalid afterwards.
void TGeometryArrays::FreeData()
{
  FDataFreed = true;
  FIndexes.reset();
  std::free(FCoordinateArray);
  FCoordinateArray = nullptr;
  std::free(FAttributeArray);
  FAttributeArray = nullptr;
  FFaces.reset();
}

} // namespace zelmar
