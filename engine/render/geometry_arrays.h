#pragma once
// TGeometryArrays: the vertex data of one shape in the form the renderer uploads
// to GL buffers: two interleaved memory blocks (coordinates with normals and
// tangents; every other per-vertex attribute), an optional list of 32-bit
// indexes, the primitive kind, per-strip counts, optional per-index faces and a
// few render flags.
//
// Every per-vertex allocation (AddColor, AddTexCoord2D, AddGLSLAttribute ...)
// must happen before the count is set: SetCount sizes both blocks from the
// strides then in force. After FreeData the accessors answer byte offsets into
// the uploaded buffers (the block bases are null), which is what attribute setup
// needs. Accessors do no range checks. Main thread only.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/delegate.h"
#include "engine/base/struct_list.h"
#include "engine/gl/render_options.h"
#include "engine/math/triangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TCardinalList;
class TUInt32List;

/* Drawn with GL_TRIANGLES, GL_TRIANGLE_FAN, GL_TRIANGLE_STRIP, GL_LINE_STRIP, GL_LINE_LOOP,
   GL_LINES, GL_POINTS. */
enum TGeometryPrimitive {
  gpTriangles,
  gpTriangleFan,
  gpTriangleStrip,
  gpLineStrip,
  gpLineLoop,
  gpLines,
  gpPoints
};

enum TColorPerVertexType { ctNone, ctRgb, ctRgbAlpha };

/* How one texture unit gets its coordinates: stored per vertex (tgExplicit) or computed on
   the GPU from the named source. */
enum TTextureCoordinateGeneration {
  tgExplicit,
  tgBounds2d,
  tgBounds3d,
  tgSphereMap,
  tgCoord,
  tgCoordEye,
  tgCameraSpaceNormal,
  tgWorldSpaceNormal,
  tgCameraSpaceReflectionVector,
  tgWorldSpaceReflectionVector,
  tgProjection,
  tgMirrorPlane
};

/* Element type of a custom shader attribute. */
enum TGeometryAttribType { atFloat, atVector2, atVector3, atVector4, atMatrix3, atMatrix4 };

/* 4, 8, 12, 16, 36, 64. */
Cardinal GeometryAttribTypeSize(TGeometryAttribType AType);
/* "float", "vec2", "vec3", "vec4", "mat3", "mat4". */
const char *GeometryAttribTypeGLSLName(TGeometryAttribType AType);

/* 2, 3 or 4. */
using TTexCoordDimensions = Byte;
/* The S, T and R planes of bounds-based generation: a coordinate is the dot product of
   the plane with the homogeneous position. */
using TTextureGenerationVectors = std::array<TVector4, 3>;
/* Yields the projector matrix of tgProjection. */
using TProjectorMatrixFunction = TDelegate<TMatrix4()>;

/* One allocated texture unit. */
class TGeometryTexCoord {
public:
  TTextureCoordinateGeneration Generation = tgExplicit;
  /* Filled by the generator for tgBounds2d and tgBounds3d, zero otherwise. */
  TTextureGenerationVectors GenerationBoundsVector{};
  /* Set for tgProjection when a projector was found. */
  TProjectorMatrixFunction GenerationProjectorMatrix;
  TTexCoordDimensions Dimensions = 2;
  /* Byte offset inside one attribute record; meaningful only for tgExplicit. */
  Cardinal Offset = 0;
};

/* One custom shader attribute (the arrays generator makes one per vertex-attribute node
   of the geometry's "attrib" field); the renderer binds it to the program's attribute of
   the same name, a matrix over one location per column. */
class TGeometryAttrib {
public:
  /* The GLSL attribute name. */
  std::string Name;
  bool Internal = false;
  TGeometryAttribType AType = atFloat;
  /* Byte offset inside one attribute record. */
  Cardinal Offset = 0;
};

/* Owning list of custom attributes. */
class TGeometryAttribList {
public:
  Integer Count() const { return Integer(FItems.size()); }
  TGeometryAttrib &operator[](Integer Index) const { return *FItems[std::size_t(Index)]; }
  /* The first attribute named exactly Name (case-sensitive), else nullptr. */
  TGeometryAttrib *Find(const std::string &Name) const;
  void Add(std::unique_ptr<TGeometryAttrib> Item) { FItems.push_back(std::move(Item)); }

private:
  std::vector<std::unique_ptr<TGeometryAttrib>> FItems;
};

class TFaceIndexList : public TStructList<TFaceIndex> {
  ZELMAR_CLASS_NAME(TFaceIndexList)
public:
  using TStructList<TFaceIndex>::TStructList;
};

class TGeometryArrays {
public:
  TGeometryArrays();
  ~TGeometryArrays();
  TGeometryArrays(const TGeometryArrays &) = delete;
  TGeometryArrays &operator=(const TGeometryArrays &) = delete;

  // --- Layout (before SetCount) ---------------------------------------------

  /* Vertex indexes for indexed drawing; nullptr: the vertices are drawn in order. Owned. */
  TUInt32List *Indexes() const { return FIndexes.get(); }
  void SetIndexes(std::unique_ptr<TUInt32List> Value);
  /* Indexes' count and presence, as recorded by SetCount. */
  Integer IndexesCount() const { return FIndexesCount; }
  bool HasIndexes() const { return FHasIndexes; }

  TGeometryPrimitive Primitive() const { return FPrimitive; }
  void SetPrimitive(TGeometryPrimitive Value) { FPrimitive = Value; }
  /* For fans, strips and line strips: the vertex count of each, in drawing order; nullptr:
     one primitive list over all vertices. Owned. */
  TCardinalList *Counts() const { return FCounts.get(); }
  void SetCounts(std::unique_ptr<TCardinalList> Value);

  /* Once only: a TVector4 tangent at the end of each coordinate record. */
  void AddTangent();
  /* Not guarded: a second call allocates a second slot and moves ColorOffset. */
  void AddColor(TColorMode Mode, bool WithAlpha);
  void AddFogCoord();
  void AddSkinWeights();
  void AddSkinJoints();
  void AddTexCoord2D(Cardinal TextureUnit);
  void AddTexCoord3D(Cardinal TextureUnit);
  void AddTexCoord4D(Cardinal TextureUnit);
  /* A unit computed on the GPU: 2 dimensions, no attribute space. */
  void AddTexCoordGenerated(TTextureCoordinateGeneration Generation, Cardinal TextureUnit);
  /* Allocates NewTextureUnit like ExistingTextureUnit (its own slot when explicit). */
  void AddTexCoordCopy(Cardinal NewTextureUnit, Cardinal ExistingTextureUnit);
  /* The existing attribute of that name (raising when its type or Internal differ) or a
     new one. */
  TGeometryAttrib *AddGLSLAttribute(TGeometryAttribType AType, const std::string &Name, bool Internal);
  TGeometryAttrib *AddGLSLAttributeFloat(const std::string &Name, bool Internal);
  TGeometryAttrib *AddGLSLAttributeVector2(const std::string &Name, bool Internal);
  TGeometryAttrib *AddGLSLAttributeVector3(const std::string &Name, bool Internal);
  TGeometryAttrib *AddGLSLAttributeVector4(const std::string &Name, bool Internal);
  TGeometryAttrib *AddGLSLAttributeMatrix3(const std::string &Name, bool Internal);
  TGeometryAttrib *AddGLSLAttributeMatrix4(const std::string &Name, bool Internal);

  // --- Sizing and access ------------------------------------------------------

  Integer Count() const { return FCount; }
  /* Resizes both blocks to Value records (kept bytes stay, added bytes are zero) and
     records HasIndexes and IndexesCount. Nothing happens for the current count. Raises
     EArgumentOutOfRangeException for a negative count. */
  void SetCount(Integer Value);

  void *CoordinateArray() const { return FCoordinateArray; }
  Cardinal CoordinateSize() const { return FCoordinateSize; }
  void *AttributeArray() const { return FAttributeArray; }
  Cardinal AttributeSize() const { return FAttributeSize; }

  TVector3 *Position(Integer Index = 0) const
  {
    return At<TVector3>(FCoordinateArray, 0, FCoordinateSize, Index);
  }
  TVector3 *PositionArray() const { return Position(0); }
  TVector3 *Normal(Integer Index = 0) const
  {
    return At<TVector3>(FCoordinateArray, 12, FCoordinateSize, Index);
  }
  TVector3 *NormalArray() const { return Normal(0); }
  /* Meaningful only when HasTangent. */
  TVector4 *Tangent(Integer Index = 0) const
  {
    return At<TVector4>(FCoordinateArray, FTangentOffset, FCoordinateSize, Index);
  }
  TVector4 *Color(Integer Index = 0) const
  {
    return At<TVector4>(FAttributeArray, FColorOffset, FAttributeSize, Index);
  }
  TVector3 *ColorRgb(Integer Index = 0) const
  {
    return At<TVector3>(FAttributeArray, FColorOffset, FAttributeSize, Index);
  }
  /* nullptr when not allocated. */
  Single *FogCoord(Integer Index = 0) const;
  TVector4 *SkinWeights(Integer Index = 0) const;
  TVector4 *SkinJoints(Integer Index = 0) const;
  /* nullptr when TextureUnit was not allocated. */
  void *TexCoord(Cardinal TextureUnit, Integer Index) const;
  TVector2 *TexCoord2D(Cardinal TextureUnit, Integer Index) const
  {
    return static_cast<TVector2 *>(TexCoord(TextureUnit, Index));
  }
  TVector3 *TexCoord3D(Cardinal TextureUnit, Integer Index) const
  {
    return static_cast<TVector3 *>(TexCoord(TextureUnit, Index));
  }
  TVector4 *TexCoord4D(Cardinal TextureUnit, Integer Index) const
  {
    return static_cast<TVector4 *>(TexCoord(TextureUnit, Index));
  }
  /* The attribute found by name (AType is not compared); raises Exception "GLSL attribute
     "%s" is not allocated" when there is none. */
  void *GLSLAttribute(TGeometryAttribType AType, const std::string &Name, Integer Index) const;
  void *GLSLAttribute(const TGeometryAttrib &Attrib, Integer Index) const;
  Single *GLSLAttributeFloat(const std::string &Name, Integer Index = 0) const;
  TVector2 *GLSLAttributeVector2(const std::string &Name, Integer Index = 0) const;
  TVector3 *GLSLAttributeVector3(const std::string &Name, Integer Index = 0) const;
  TVector4 *GLSLAttributeVector4(const std::string &Name, Integer Index = 0) const;
  TMatrix3 *GLSLAttributeMatrix3(const std::string &Name, Integer Index = 0) const;
  TMatrix4 *GLSLAttributeMatrix4(const std::string &Name, Integer Index = 0) const;
  Single *GLSLAttributeFloat(const TGeometryAttrib &Attrib, Integer Index = 0) const;
  TVector2 *GLSLAttributeVector2(const TGeometryAttrib &Attrib, Integer Index = 0) const;
  TVector3 *GLSLAttributeVector3(const TGeometryAttrib &Attrib, Integer Index = 0) const;
  TVector4 *GLSLAttributeVector4(const TGeometryAttrib &Attrib, Integer Index = 0) const;
  TMatrix3 *GLSLAttributeMatrix3(const TGeometryAttrib &Attrib, Integer Index = 0) const;
  TMatrix4 *GLSLAttributeMatrix4(const TGeometryAttrib &Attrib, Integer Index = 0) const;
  /* Before FreeData: the address of Indexes item Index; after: Index * 4 as a pointer (a byte
     offset into the index buffer). */
  const void *IndexesPtr(Integer Index) const;

  /* Frees the indexes, both blocks and the faces; keeps the counts, the layout, TexCoords
     and Attribs. */
  void FreeData();
  bool DataFreed() const { return FDataFreed; }

  // --- Layout read back and flags ---------------------------------------------

  bool HasTangent() const { return FHasTangent; }
  Cardinal TangentOffset() const { return FTangentOffset; }
  TColorPerVertexType HasColor() const { return FHasColor; }
  TColorMode ColorMode() const { return FColorMode; }
  Cardinal ColorOffset() const { return FColorOffset; }
  bool HasFogCoord() const { return FHasFogCoord; }
  Cardinal FogCoordOffset() const { return FFogCoordOffset; }
  bool HasSkinWeights() const { return FHasSkinWeights; }
  Cardinal SkinWeightsOffset() const { return FSkinWeightsOffset; }
  bool HasSkinJoints() const { return FHasSkinJoints; }
  Cardinal SkinJointsOffset() const { return FSkinJointsOffset; }
  /* Indexed by texture unit; null entries for units not allocated. */
  const std::vector<std::unique_ptr<TGeometryTexCoord>> &TexCoords() const { return FTexCoords; }
  TGeometryTexCoord *TexCoordUnit(Cardinal TextureUnit) const;
  const TGeometryAttribList &Attribs() const { return FAttribs; }

  /* Vertex i is coordinate i of the geometry node. */
  bool PreserveGeometryOrder() const { return FPreserveGeometryOrder; }
  void SetPreserveGeometryOrder(bool Value) { FPreserveGeometryOrder = Value; }
  /* Draw without lighting in ForcedUnlitColor. */
  bool ForceUnlit() const { return FForceUnlit; }
  void SetForceUnlit(bool Value) { FForceUnlit = Value; }
  TVector4 ForcedUnlitColor() const { return FForcedUnlitColor; }
  void SetForcedUnlitColor(const TVector4 &Value) { FForcedUnlitColor = Value; }
  /* Fog coordinates come straight from a FogCoordinate node (else volumetric distances). */
  bool FogDirectValues() const { return FFogDirectValues; }
  void SetFogDirectValues(bool Value) { FFogDirectValues = Value; }
  /* The geometry is solid: back faces may be culled. */
  bool CullBackFaces() const { return FCullBackFaces; }
  void SetCullBackFaces(bool Value) { FCullBackFaces = Value; }
  bool FrontFaceCcw() const { return FFrontFaceCcw; }
  void SetFrontFaceCcw(bool Value) { FFrontFaceCcw = Value; }
  /* One entry per generated index: the polygon it belongs to; nullptr unless asked for. */
  TFaceIndexList *Faces() const { return FFaces.get(); }
  void SetFaces(std::unique_ptr<TFaceIndexList> Value);

private:
  template <class T> static T *At(void *Base, Cardinal Offset, Cardinal Stride, Integer Index)
  {
    // Plain integer arithmetic: after FreeData the base is null and the result is an offset.
    return reinterpret_cast<T *>(reinterpret_cast<std::uintptr_t>(Base) + Offset +
                                 std::uintptr_t(std::intptr_t(Index)) * Stride);
  }
  void AddTexCoord(TTextureCoordinateGeneration Generation, TTexCoordDimensions Dimensions,
                   Cardinal TextureUnit);
  TGeometryAttrib *FindAttribForAccess(const std::string &Name) const;

  std::unique_ptr<TUInt32List> FIndexes;
  Integer FIndexesCount = 0;
  bool FHasIndexes = false;
  TGeometryPrimitive FPrimitive = gpTriangles;
  Integer FCount = 0;
  std::unique_ptr<TCardinalList> FCounts;
  bool FDataFreed = false;
  void *FAttributeArray = nullptr;
  Cardinal FAttributeSize = 0;
  void *FCoordinateArray = nullptr;
  Cardinal FCoordinateSize = 24;
  bool FPreserveGeometryOrder = false;
  bool FHasTangent = false;
  Cardinal FTangentOffset = 0;
  TColorPerVertexType FHasColor = ctNone;
  TColorMode FColorMode = cmReplace;
  Cardinal FColorOffset = 0;
  bool FForceUnlit = false;
  TVector4 FForcedUnlitColor{};
  bool FHasFogCoord = false;
  Cardinal FFogCoordOffset = 0;
  bool FFogDirectValues = false;
  bool FHasSkinWeights = false;
  Cardinal FSkinWeightsOffset = 0;
  bool FHasSkinJoints = false;
  Cardinal FSkinJointsOffset = 0;
  std::vector<std::unique_ptr<TGeometryTexCoord>> FTexCoords;
  TGeometryAttribList FAttribs;
  bool FCullBackFaces = false;
  bool FFrontFaceCcw = false;
  std::unique_ptr<TFaceIndexList> FFaces;
};

} // namespace zelmar
