#pragma once
// The arrays generator's classes, shared by its implementation files only. The
// per-vertex layers (texture coordinates, colours, normals, fog, shader attributes,
// tangents, skinning) live in TCoordinateArraysGenerator and run in that order at
// every step; the leaves (one per family of geometry nodes) walk the geometry.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/typed_lists.h"
#include "engine/math/boxes.h"
#include "engine/math/normal_generation.h"
#include "engine/math/vector_lists.h"
#include "engine/render/arrays_generator.h"
#include "engine/render/geometry_arrays.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"

namespace zelmar {

class TMFLong;
class TMFFloat;
class TMFVec4f;
class TMFVec3f;
class TMFColor;
class TMFColorRGBA;
class TAbstractColorNode;

/* A list too short for the arrays, or an index past a list. */
ZELMAR_DECLARE_EXCEPTION(EAssignInterleavedRangeError, Exception)

enum TTexImplementation { tiNone, tiGenerated, tiTexIndexed, tiCoordIndexed, tiNonIndexed };

/* How VRML 1.0 materials colour the vertices (from the state's MaterialBinding). */
enum TMaterial1Implementation {
  miNone,
  miPerFace,
  miPerFaceMatIndexed,
  miPerVertexCoordIndexed,
  miPerVertexMatIndexed
};

enum TNormalsImplementation {
  niNone,
  niOverall,
  niZero,
  niPerVertexNonIndexed,
  niPerVertexCoordIndexed,
  niPerVertexNormalIndexed,
  niPerFace,
  niPerFaceNormalIndexed
};

/* Base of all generators: the coordinates, index lists, the walk and every per-vertex
   layer. Leaves override PrepareIndexesPrimitives, GenerateCoordinate and (for niNone)
   LeafFaceNormal. */
class TCoordinateArraysGenerator : public TArraysGenerator {
public:
  explicit TCoordinateArraysGenerator(const TArraysGeneratorSource &Source);
  ~TCoordinateArraysGenerator() override;

protected:
  std::unique_ptr<TGeometryArrays> DoGenerateArrays() override;

  // --- Steps --------------------------------------------------------------------
  virtual void PrepareIndexesPrimitives() = 0;
  virtual void GenerateCoordinate() = 0;
  virtual void PrepareAttributes(bool &AllowIndexed);
  virtual void GenerateCoordinateBegin();
  virtual void GenerateCoordinateEnd() {}
  virtual void GenerateCoordsRange(Integer RangeNumber, Cardinal BeginIndex, Cardinal EndIndex);
  virtual void GenerateVertex(Integer IndexNum);
  /* False when GenerateVertex writes nothing (every per-vertex value was filled by the begin
     step), so a leaf may skip calling it. */
  bool VertexStepNeeded() const;

  // --- Support for leaves ---------------------------------------------------------
  TVector3 GetVertex(Integer IndexNum) const;
  Integer CoordCount() const;
  /* Item Index of CoordIndex (0 outside). */
  Integer CoordIndexAt(Integer Index) const;
  bool Wireframe() const;
  /* Primitive gpLines, unlit in the material's emissive colour (white without one). */
  void PrepareWireframe();
  /* (emissive colour, opacity) of the state's material information; opaque white without. */
  TVector4 UnlitColor() const;
  /* The local box of the shape (computed on first use). */
  TBox3D LocalBox();
  std::string DisplayName() const;
  /* Adds a face-range handler bound to this generator, for InternalMakeCoordRanges. */
  void CoordRangeCallback(Integer RangeNumber, Cardinal BeginIndex, Cardinal EndIndex);

  /* Interleaved copies, see the implementation. */
  void AssignCoordinate(const char *ArrayName, void *Dest, const void *Source, Cardinal ItemSize,
                        Integer SourceCount, bool ForceIndexes);
  void AssignAttribute(const char *ArrayName, void *Dest, const void *Source, Cardinal ItemSize,
                       Integer SourceCount, bool ForceIndexes);

  // --- Normals layer ----------------------------------------------------------------
  /* The normal of vertex IndexNum in range RangeNumber. */
  TVector3 GetNormal(Integer IndexNum, Integer RangeNumber);
  bool NormalsFlat() const;
  /* Normals computed from the crease angle (face sets): smooth, per-position or flat. */
  void SetNormalsFromCreaseAngle(Single CreaseAngle, bool Convex);
  /* Smooth normals, one per coordinate, computed from the geometry's polygons. */
  const TVector3List *SmoothNormals();
  /* The polygons of smooth normals are the runs of CoordIndex between negative indexes
     (face sets), else the geometry's CoordPolygons. */
  virtual bool PolygonsFromCoordIndex() const { return false; }
  /* The polygons of smooth normals otherwise, as index positions: the geometry's
     CoordPolygons, unless the leaf knows them itself. */
  virtual void SmoothNormalsPolygons(const TPolygonHandler &Handler);
  /* The leaf's normal for niNone. */
  virtual TVector3 LeafFaceNormal() const { return FaceNormal; }
  /* The triangles of the non-convex polygons of CoordIndex, when smooth normals cut them
     already (face sets declared non-convex); else null. */
  std::unique_ptr<TConcavePolygonTriangles> ConcaveTriangles;

  // --- Texture layer ------------------------------------------------------------------
  /* The texture coordinate of IndexNum for TextureUnit, (0,0,0,1) based; false when none. */
  bool GetTextureCoord(Integer IndexNum, Cardinal TextureUnit, TVector4 &Result);
  /* Tangent of the face made of index positions I0, I1, I2 (when tangents are computed). */
  void CalculateFaceTangent(Integer I0, Integer I1, Integer I2);

  // --- Fans and strips ---------------------------------------------------------------
  /* The vertices of the fan or strip of index positions [Begin, End) with the face normal
     of each triangle (for niNone); a range of fewer than three positions warns. */
  void GenerateFanOrStripRange(Integer Begin, Integer End, bool Fan);

  TArraysGeneratorSource Source;
  TAbstractGeometryNode *Geometry = nullptr;
  TX3DGraphTraverseState *State = nullptr;
  Integer CurrentRangeNumber = 0;
  TMFVec3f *Coord = nullptr;
  TMFLong *CoordIndex = nullptr;
  std::unique_ptr<TUInt32List> IndexesFromCoordIndex;
  std::unique_ptr<TUInt32List> IndexPositions;
  Integer CurrentIndex = -1;
  std::unique_ptr<TGeometryArrays> Arrays;

  // Texture coordinates.
  TTexImplementation TexImplementation = tiNone;
  struct TTexUnitSource {
    const TVector2List *List2d = nullptr;
    const TVector3List *List3d = nullptr;
    const TVector4List *List4d = nullptr;
  };
  std::vector<TTexUnitSource> TexUnits;
  TX3DNode *TexCoordNode = nullptr;
  TMFLong *TexCoordIndex = nullptr;

  // Colours.
  TVector4 FaceColorRgba{};
  TVector3 FaceColorRgb{};
  TMFColor *Color = nullptr;
  TMFColorRGBA *ColorRGBA = nullptr;
  bool ColorPerVertex = true;
  TMFLong *ColorIndex = nullptr;
  TAbstractColorNode *ColorNode = nullptr;

  // Normals.
  TVector3 FaceNormal{};
  TMFLong *NormalIndex = nullptr;
  const TVector3List *Normals = nullptr;
  std::unique_ptr<TVector3List> OwnedNormals;
  bool NormalsCcw = true;
  TNormalsImplementation NorImplementation = niNone;

  // VRML 1.0 materials (the leaves of VRML 1.0 nodes call SetVRML1Sources).
  TMaterial1Implementation MatImplementation = miNone;
  TVector4 FaceMaterial1Color{};
  TMFLong *MaterialIndex = nullptr;
  /* The colour of material Index of the state's VRML 1.0 Material node. */
  TVector4 Material1Color(Integer Index) const;
  /* Material, normal and texture-coordinate sources of a VRML 1.0 indexed node from its
     index fields and the state's MaterialBinding, Normal and NormalBinding. */
  void SetVRML1Sources(TMFLong *AMaterialIndex, TMFLong *ANormalIndex, TMFLong *ATexCoordIndex);

  // Fog.
  const TSingleList *FogCoordValues = nullptr;

  // Shader attributes: one per item of the geometry's "attrib" field (Node null when the
  // item is no vertex-attribute node, Attrib null when it got no array).
  struct TAttribInfo {
    TX3DNode *Node = nullptr;
    TGeometryAttrib *Attrib = nullptr;
  };
  std::vector<TAttribInfo> AttribInfos;
  /* An array per vertex-attribute node (warning about the others), and their values copied
     along the coordinates. */
  void PrepareShaderAttributes();
  void ShaderAttributesBegin();

  // Tangents.
  TVector4 FaceTangent{1, 0, 0, 1};
  bool CalculateTangents = false;
  const TVector4List *Tangents = nullptr;

  // Skin weights and joint indexes, one per coordinate (only for a shape of a Skin).
  TMFVec4f *SkinWeights = nullptr;
  TMFInt32 *SkinJoints = nullptr;

  // The layers after normals, and the texture layer's steps (arrays_generator_layers.cpp).
  void PrepareTexCoords(bool &AllowIndexed);
  void GenerateTexCoordsBegin();
  void GenerateTexCoordsVertex(Integer IndexNum);
  void PrepareLaterLayers(bool &AllowIndexed);
  void LaterLayersBegin();
  void LaterLayersVertex(Integer IndexNum);

private:
  void GenerateTexCoordsForAllUnits(TTextureCoordinateGeneration Generation);
  void AllocateTexUnit(TX3DNode *Node, Cardinal Unit);
  bool UnitUses3DTexture(Cardinal Unit) const;
  TTextureGenerationVectors BoundsPlanes(TTextureCoordinateGeneration Generation);
  void SmoothNormalsPolygon(std::span<const Cardinal> Polygon);

  bool FHasLocalBox = false;
  TBox3D FLocalBox = TBox3D::Empty();
  std::unique_ptr<TVector3List> FSmoothNormals;
  void *FSmoothCalculator = nullptr;
  bool FPreserveGeometryOrder = true;
};

/* Creates the leaf for Source.Geometry, or nullptr. */
std::unique_ptr<TCoordinateArraysGenerator> CreateLeafGenerator(const TArraysGeneratorSource &Source);

} // namespace zelmar
