#pragma once
// Dynamic batching, the shape checks: which merge target (pipeline) a shape would go to,
// or why it cannot be merged at all, and whether two shapes are drawn with the same look
// (so merging them cannot change the picture). Every check is done before a pass starts
// merging, so a shape that would fail during the merge (texture coordinates that do not
// match its coordinates) is refused up front.
//
// Main thread only.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TShape;
class TGLShape;
class TX3DNode;
class TGroupNode;
class TShapeNode;
class TCoordinateNode;
class TTextureCoordinateNode;
class TAbstractComposedGeometryNode;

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

/* One shape to draw after TBatchShapes::Commit: a scene shape with its scene transform, or a
   merge target (Merged) whose coordinates are already in scene space (Transform identity). */
struct TBatchedShape {
  TGLShape *Shape = nullptr;
  TMatrix4 Transform = TMatrix4::Identity();
  bool Merged = false;
};

/* Merges, within one render pass, the shapes drawn alike (ShapesLookEqual, the same
   pipeline) into a few shapes of its own, so that many small meshes cost one draw each
   instead of one per mesh. A pass: Collect every shape (draw yourself those it declines),
   Commit, draw Collected, FreeCollected. The merge targets are a fixed pool of shapes, one
   per pipeline and slot, made once; a pass makes no nodes. */
class TBatchShapes {
public:
  static constexpr Integer MergeSlots = 8;
  static constexpr Integer PoolShapesCount = 4 * MergeSlots;

  TBatchShapes();
  ~TBatchShapes();
  TBatchShapes(const TBatchShapes &) = delete;
  TBatchShapes &operator=(const TBatchShapes &) = delete;

  /* True when the batching took Shape (it reaches Collected, alone or merged); false when
     the caller must draw it. With PreserveShapeOrder only neighbours merge and every shape
     is taken, so Collected keeps the order of the Collect calls. */
  bool Collect(TGLShape &Shape, const TMatrix4 &SceneTransform);
  /* Finishes the pass's merges; Collected then lists what to draw, in order. */
  void Commit();
  const std::vector<TBatchedShape> &Collected() const { return FCollected; }
  /* Back to an empty pass (clears PreserveShapeOrder). */
  void FreeCollected();
  /* Set for the blending pass: shapes must stay in their sorted order. */
  bool PreserveShapeOrder = false;

  /* The merge targets, Index in 0..PoolShapesCount - 1. */
  TGLShape &PoolShapes(Integer Index);
  /* Releases the GL resources of the merge targets. */
  void GLContextClose();
  /* Diagnostics: logs every shape of Collected and saves their Shape nodes, as one X3D
     file, to Url (nothing when Collected has none). */
  void DumpCollected(const std::string &Url);

private:
  struct TPoolEntry {
    TShapeNode *Node = nullptr;
    TAbstractComposedGeometryNode *Geometry = nullptr;
    TCoordinateNode *Coord = nullptr;
    TTextureCoordinateNode *TexCoord = nullptr;
    std::unique_ptr<TGLShape> Shape;
  };
  /* A slot in use: the shape later ones are compared with, and the merge target once a
     second shape came. */
  struct TSlot {
    TGLShape *First = nullptr;
    TMatrix4 FirstTransform = TMatrix4::Identity();
    TPoolEntry *Merging = nullptr;
  };
  static constexpr int PipelineCount = 4;

  bool Batchable(TGLShape &Shape, const TMatrix4 &SceneTransform, TMergePipeline &Pipeline);
  bool AllocateSlot(TMergePipeline Pipeline, Integer &Slot);
  void StartMerge(TSlot &Slot, TGLShape &Shape, const TMatrix4 &SceneTransform, TPoolEntry &Target);
  void Merge(TPoolEntry &Target, TGLShape &Source, const TMatrix4 &SceneTransform, bool IsFirst);
  void WarnSlots();

  std::vector<TBatchedShape> FCollected;
  TGroupNode *FPoolGroup = nullptr;
  std::array<std::array<TPoolEntry, MergeSlots>, PipelineCount> FPool;
  std::array<Integer, PipelineCount> FPoolUsed{};
  std::array<std::array<TSlot, MergeSlots>, PipelineCount> FSlots;
  /* Preserve-order mode: the last shape (First set), merged already when Merging is set. */
  TSlot FPrevious;
  TMergePipeline FPreviousPipeline = mpFacesNoTexCoord;
  bool FWarnedMergeSlots = false;
};

} // namespace zelmar
