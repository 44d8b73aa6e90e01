#pragma once
// Dynamic batching, the shape checks: which merge target (pipeline) a shape would go to,
// or why it cannot be merged at all, and whether two shapes are drawn with the same look
// (so merging them cannot change the picture). Every check is done before a pass starts
// merging, so a shape that would fail during the merge (texture coordinates that do not
// match its coordinates) is refused up front.
//
// Main thread only.

#include <string>

#include "engine/base/base_types.h"

namespace zelmar {

class TShape;
class TX3DNode;

enum TMergePipeline { mpFacesNoTexCoord, mpFacesTexCoord, mpTrianglesNoTexCoord, mpTrianglesTexCoord };

/* "FacesNoTexCoord", "FacesTexCoord", "TrianglesNoTexCoord", "TrianglesTexCoord". */
const char *MergePipelineName(TMergePipeline Pipeline);

/* The pipeline of Shape, or false (with the reason in Reason) when it cannot be merged:
   only an IndexedFaceSet (without colorIndex, normalIndex, texCoordIndex) or an
   IndexedTriangleSet with a Coordinate node, without attrib, fogCoord, color or normal;
   a texture needs a TextureCoordinate node with one point per coordinate. */
bool ShapeMergePipeline(TShape &Shape, TMergePipeline &Pipeline, std::string *Reason = nullptr);

/* Two nodes that give the same picture: the same node (or both null), or of one class with
   every field equal, the node fields compared the same way (at most a few levels deep;
   deeper is unequal). Floats compare within the fields' own tolerance. */
bool NodesLookEqual(const TX3DNode *A, const TX3DNode *B);

/* Shapes A and B are drawn alike: appearances equal by NodesLookEqual (so material,
   textures, texture transforms, shaders, blend mode, alpha mode and cut-off all count),
   geometries of one class with equal ccw, solid, normalPerVertex (faces also convex and
   creaseAngle), the same LocalFog, equal shading of their Shape nodes, equal light lists,
   and neither with clip planes or effects. */
bool ShapesLookEqual(TShape &A, TShape &B);

} // namespace zelmar
