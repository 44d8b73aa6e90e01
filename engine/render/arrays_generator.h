#pragma once
// The arrays generator: turns the geometry node of one shape, with its traverse
// state, into TGeometryArrays ready for upload. Every coordinate-based X3D geometry
// with a generator (face, triangle, fan, strip, quad, line and point sets) is handled
// directly; other geometry (Box, Sphere, Extrusion, ElevationGrid, 2D nodes ...)
// reaches it through the shape's proxy geometry.
//
// Use: CreateArraysGenerator (nullptr when the node has none), set the inputs,
// GenerateArrays once, drop the generator. Main thread only.

#include <memory>

#include "engine/base/base_types.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TAbstractGeometryNode;
class TGeometryArrays;
class TShape;
class TX3DGraphTraverseState;
class TX3DNode;

/* What a generator is made from: the geometry to draw (a proxy when the shape has one) and
   its state. OriginalGeometry is the shape's own node before any proxy (defaults to
   Geometry); Shape, when given, supplies the local box and the display name. */
struct TArraysGeneratorSource {
  TAbstractGeometryNode *Geometry = nullptr;
  TX3DGraphTraverseState *State = nullptr;
  TAbstractGeometryNode *OriginalGeometry = nullptr;
  TShape *Shape = nullptr;
};

class TArraysGenerator {
public:
  virtual ~TArraysGenerator();
  TArraysGenerator(const TArraysGenerator &) = delete;
  TArraysGenerator &operator=(const TArraysGenerator &) = delete;

  // --- Inputs, set between creation and GenerateArrays -----------------------

  /* Texture units the renderer samples; 0: no texture coordinates. */
  Cardinal TexCoordsNeeded = 0;
  /* A fog coordinate per vertex from the volumetric fog settings. */
  bool FogVolumetric = false;
  TVector3 FogVolumetricDirection{};
  Single FogVolumetricVisibilityStart = 0;
  /* Produce tangents, oriented by the 2D coordinates of the given texture unit. */
  bool ShapeBumpMappingUsed = false;
  Integer ShapeBumpMappingTextureCoordinatesId = 0;
  /* Fill the arrays' Faces. */
  bool FacesNeeded = false;

  /* A new arrays object owned by the caller. Call once. A geometry without coordinates, or
     with an index past them (warned), gives empty arrays; a list too short for the arrays
     is warned and the arrays come back as filled so far. */
  std::unique_ptr<TGeometryArrays> GenerateArrays();

protected:
  TArraysGenerator() = default;
  /* The generation itself (arrays_generator_core.cpp). */
  virtual std::unique_ptr<TGeometryArrays> DoGenerateArrays() = 0;
};

/* A generator for the shape's geometry (its proxy when it has one) and state; nullptr when
   that geometry has no generator. */
std::unique_ptr<TArraysGenerator> CreateArraysGenerator(TShape &Shape);
/* The same from explicit parts (Geometry and State required). */
std::unique_ptr<TArraysGenerator> CreateArraysGenerator(const TArraysGeneratorSource &Source);

/* The node (a geometry node) has a generator. */
bool ArraysGeneratorExists(TX3DNode *Node);
/* The node's generator can produce tangents (triangle, fan, strip, quad and face sets). */
bool ArraysGeneratorBumpMappingAllowed(TX3DNode *Node);

} // namespace zelmar
