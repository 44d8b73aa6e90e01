/*
 * Decides for each shape between drawing it and testing its box, and keeps the GL state for the
 * boxes. BeginShape reads the previous result and opens the new query, the shape or its box is
 * drawn inside it, and EndShape closes it and stamps the frame. Box state is entered on the first
 * hidden shape and kept over a run of them, until a visible shape or EndPass ends it.
 */
#include "engine/render/renderer_occlusion.h"

#include <array>

#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/glsl_program.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/render/renderer.h"
#include "engine/render/unlit_mesh.h"

namespace zelmar {

namespace {

/* Twelve triangles over the corners numbered with bit 0 = maximum X, bit 1 = maximum Y,
   bit 2 = maximum Z. */
const std::array<Word, 36> BoxIndexes = {0, 1, 3, 0, 3, 2, 1, 5, 7, 1, 7, 3, 5, 4, 6, 5, 6, 7,
                                         4, 0, 2, 4, 2, 6, 2, 3, 7, 2, 7, 6, 0, 4, 5, 0, 5, 1};

} // namespace

bool OcclusionCullingUsable()
{
  const TGLFeatures *F = GLFeatures();
  return F != nullptr && F->OcclusionQuery && F->VertexBufferObject && F->QueryCounterBits > 0;
}

TOcclusionCullingRenderer::TOcclusionCullingRenderer() = default;

// Defined here, where the mesh type is complete, as the unique_ptr member needs. It frees GL
// buffers unless GLContextClose already ran.
TOcclusionCullingRenderer::~TOcclusionCullingRenderer()
{
  GLContextClose();
}

void TOcclusionCullingRenderer::GLContextClose()
{
  FBox.reset();
}

void TOcclusionCullingRenderer::BeginPass(Int64 Frame, const TMatrix4 &Projection, const TMatrix4 &Camera)
{
  FFrame = Frame;
  FProjection = Projection;
  FCamera = Camera;
  FStatistics = {};
}

void TOcclusionCullingRenderer::EndPass()
{
  BoxesEnd(true);
}

bool TOcclusionCullingRenderer::BeginShape(TGLShape &Shape, bool Query)
{
  bool Visible = true;
  // A query of frame 10 is still used in frame 11 (difference 1) but not in frame 12 (difference
  // 2), where the shape counts as visible again.
  if (Shape.OcclusionQueryAsked && Shape.OcclusionQueryId != 0 && FFrame - Shape.OcclusionQueryFrame < 2) {
    // Never wait for the GPU: a result not in yet counts as visible.
    GLuint Available = GL_FALSE;
    glGetQueryObjectuiv(Shape.OcclusionQueryId, GL_QUERY_RESULT_AVAILABLE, &Available);
    if (Available != GL_FALSE) {
      GLuint Samples = 0;
      glGetQueryObjectuiv(Shape.OcclusionQueryId, GL_QUERY_RESULT, &Samples);
      Visible = Samples > 0;
    } else
      ++FStatistics.ResultsNotReady;
  }
  Shape.OcclusionQueryAsked = Shape.OcclusionQueryAsked || Query;
  if (!Visible)
    ++FStatistics.ShapesHidden;
  if (Query) {
    // The query object is made once and then reused, so the old result must be read above before
    // glBeginQuery discards it.
    if (Shape.OcclusionQueryId == 0)
      glGenQueries(1, &Shape.OcclusionQueryId);
    glBeginQuery(GL_SAMPLES_PASSED, Shape.OcclusionQueryId);
    ++FStatistics.Queries;
  }
  return Visible;
}

void TOcclusionCullingRenderer::EndShape(TGLShape &Shape, bool Query)
{
  if (!Query)
    return;
  glEndQuery(GL_SAMPLES_PASSED);
  Shape.OcclusionQueryFrame = FFrame;
}

void TOcclusionCullingRenderer::BoxesBegin()
{
  // A second call must not get past this point: it would save the box state as the state to
  // restore.
  if (FBoxesBegun)
    return;
  if (!FBox) {
    FBox = std::make_unique<TZelmarRenderUnlitMesh>(false);
    FBox->SetIndexes(BoxIndexes);
  }
  TRenderContext &Context = *RenderContext();
  FSavedDepthWrite = Context.DepthBufferUpdate();
  FSavedColorChannels = Context.ColorChannels();
  FSavedCullFace = Context.CullFace();
  Context.SetDepthBufferUpdate(false);
  Context.SetColorChannels({});
  Context.SetCullFace(false);
  FBoxesBegun = true;
}

void TOcclusionCullingRenderer::BoxesEnd(bool RestoreDefaults)
{
  if (!FBoxesBegun)
    return;
  TRenderContext &Context = *RenderContext();
  Context.SetDepthBufferUpdate(RestoreDefaults ? true : FSavedDepthWrite);
  Context.SetColorChannels(RestoreDefaults ? AllColorChannels : FSavedColorChannels);
  Context.SetCullFace(RestoreDefaults ? false : FSavedCullFace);
  FBoxesBegun = false;
}

void TOcclusionCullingRenderer::DrawBox(TGLShape &Shape, const TMatrix4 &SceneTransform)
{
  const TBox3D Box = Shape.BoundingBox();
  if (Box.IsEmpty())
    return;
  BoxesBegin();
  // Corner 5 is binary 101: maximum X, minimum Y, maximum Z. BoxIndexes relies on this numbering.
  std::array<TVector4, 8> Corners;
  for (int i = 0; i < 8; ++i)
    Corners[std::size_t(i)] =
        TVector4((i & 1) ? Box.Data[1].X : Box.Data[0].X, (i & 2) ? Box.Data[1].Y : Box.Data[0].Y,
                 (i & 4) ? Box.Data[1].Z : Box.Data[0].Z, 1);
  FBox->SetVertexes(Corners, true);
  // The corners are in the shape's scene space, so the matrix applies SceneTransform first, then
  // camera, then projection.
  FBox->ModelViewProjection = FProjection * FCamera * SceneTransform;
  FBox->Render(pmTriangles);
  ++FStatistics.BoxesDrawn;
}

} // namespace zelmar
