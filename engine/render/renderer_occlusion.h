#pragma once
// Occlusion culling with hardware occlusion queries. Every opaque shape of a screen pass
// is drawn inside a GL_SAMPLES_PASSED query; a shape whose query of the previous frame
// (or this one) passed no sample is not drawn, only its bounding box, invisibly (colour
// and depth writes off), inside a new query, so the shape comes back on the frame after
// its box shows a sample. A result is read only when GL says it is available: a result
// not yet available, or one two or more frames old, counts as visible (the GPU is never
// waited for).
//
// Main thread only; the GL context must be current, and GLContextClose must run before it
// goes away.

#include <memory>

#include "engine/base/base_types.h"
#include "engine/gl/rendering_types.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TGLShape;
class TZelmarRenderUnlitMesh;

/* The context has occlusion queries with a sample counter, and buffer objects. */
bool OcclusionCullingUsable();

/* What the occlusion queries did in one pass (since BeginPass). */
struct TOcclusionStatistics {
  Integer Queries = 0;
  Integer BoxesDrawn = 0;
  /* Results asked for while not yet available (the shape was drawn). */
  Integer ResultsNotReady = 0;
  /* Shapes not drawn because their last query passed no sample. */
  Integer ShapesHidden = 0;
};

class TOcclusionCullingRenderer {
public:
  TOcclusionCullingRenderer();
  ~TOcclusionCullingRenderer();
  TOcclusionCullingRenderer(const TOcclusionCullingRenderer &) = delete;
  TOcclusionCullingRenderer &operator=(const TOcclusionCullingRenderer &) = delete;

  /* Starts a pass of frame Frame (a number that grows by one per frame) with the
     projection and camera matrices the boxes are drawn with; resets the statistics. */
  void BeginPass(Int64 Frame, const TMatrix4 &Projection, const TMatrix4 &Camera);
  /* Draws Shape (placed by SceneTransform) through Draw unless its last query proved it
     hidden. Without Query (inside a stencil test, a scene placed more than once) no
     query is issued and the last result decides. Draw may change any GL state; boxes
     drawn before are finished first (their state restored). */
  template <class TDraw>
  void Render(TGLShape &Shape, const TMatrix4 &SceneTransform, bool Query, TDraw &&Draw)
  {
    const bool Visible = BeginShape(Shape, Query);
    if (Visible) {
      BoxesEnd(false);
      Draw();
    } else
      DrawBox(Shape, SceneTransform);
    EndShape(Shape, Query);
  }
  /* Ends the pass: the GL state the boxes touched goes back to the defaults (depth and
     colour writes on, no face culling). */
  void EndPass();
  const TOcclusionStatistics &Statistics() const { return FStatistics; }
  /* Frees the box mesh (its buffers). */
  void GLContextClose();

private:
  /* Whether to draw the shape; begins its query when Query. */
  bool BeginShape(TGLShape &Shape, bool Query);
  void EndShape(TGLShape &Shape, bool Query);
  void DrawBox(TGLShape &Shape, const TMatrix4 &SceneTransform);
  void BoxesBegin();
  void BoxesEnd(bool RestoreDefaults);

  Int64 FFrame = 0;
  TMatrix4 FProjection = TMatrix4::Identity(), FCamera = TMatrix4::Identity();
  TOcclusionStatistics FStatistics;
  /* The box drawn in queries: eight corners, twelve triangles, no colour output. */
  std::unique_ptr<TZelmarRenderUnlitMesh> FBox;
  bool FBoxesBegun = false;
  bool FSavedDepthWrite = true, FSavedCullFace = false;
  TColorChannels FSavedColorChannels = AllColorChannels;
};

} // namespace zelmar
