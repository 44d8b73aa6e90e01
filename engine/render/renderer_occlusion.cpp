#include "engine/render/renderer_occlusion.h"

#include <array>

#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/glsl_program.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/render/renderer.h"

namespace zelmar {

namespace {

const char *const BoxVertex = "uniform mat4 zelmar_ModelViewProjectionMatrix;\n"
                              "attribute vec3 zelmar_Vertex;\n"
                              "void main() { gl_Position = zelmar_ModelViewProjectionMatrix * "
                              "vec4(zelmar_Vertex, 1.0); }\n";
// Colour writes are off while boxes are drawn; the output only satisfies the linker.
const char *const BoxFragment = "void main() { gl_FragColor = vec4(1.0); }\n";

/* Twelve triangles over the corners numbered with bit 0 = maximum X, bit 1 = maximum Y,
   bit 2 = maximum Z. */
const std::array<std::uint16_t, 36> BoxIndexes = {0, 1, 3, 0, 3, 2, 1, 5, 7, 1, 7, 3, 5, 4, 6, 5, 6, 7,
                                                  4, 0, 2, 4, 2, 6, 2, 3, 7, 2, 7, 6, 0, 4, 5, 0, 5, 1};

} // namespace

bool OcclusionCullingUsable()
{
  const TGLFeatures *F = GLFeatures();
  return F != nullptr && F->OcclusionQuery && F->VertexBufferObject && F->QueryCounterBits > 0;
}

TOcclusionCullingRenderer::TOcclusionCullingRenderer() = default;

TOcclusionCullingRenderer::~TOcclusionCullingRenderer()
{
  GLContextClose();
}

void TOcclusionCullingRenderer::GLContextClose()
{
  FProgram.reset();
  FVao.reset();
  if (FVertexBuffer != 0)
    glDeleteBuffers(1, &FVertexBuffer);
  if (FIndexBuffer != 0)
    glDeleteBuffers(1, &FIndexBuffer);
  FVertexBuffer = FIndexBuffer = 0;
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
  if (FBoxesBegun)
    return;
  if (!FProgram) {
    FProgram = std::make_unique<TGLSLProgram>();
    FProgram->Name = "TOcclusionCullingRenderer:Box";
    FProgram->AttachVertexShader(BoxVertex);
    FProgram->AttachFragmentShader(BoxFragment);
    FProgram->Link();
    if (GLFeatures() != nullptr && GLFeatures()->VertexArrayObject)
      FVao = std::make_unique<TVertexArrayObject>(nullptr);
    glGenBuffers(1, &FVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, FVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(8 * sizeof(TVector3)), nullptr, GL_STREAM_DRAW);
    glGenBuffers(1, &FIndexBuffer);
    RenderContext()->SetCurrentVao(FVao.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, FIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(BoxIndexes)), BoxIndexes.data(), GL_STATIC_DRAW);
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
  std::array<TVector3, 8> Corners;
  for (int i = 0; i < 8; ++i)
    Corners[std::size_t(i)] =
        TVector3((i & 1) ? Box.Data[1].X : Box.Data[0].X, (i & 2) ? Box.Data[1].Y : Box.Data[0].Y,
                 (i & 4) ? Box.Data[1].Z : Box.Data[0].Z);
  RenderContext()->SetCurrentProgram(FProgram.get());
  FProgram->SetUniform("zelmar_ModelViewProjectionMatrix", FProjection * FCamera * SceneTransform);
  RenderContext()->SetCurrentVao(FVao.get());
  glBindBuffer(GL_ARRAY_BUFFER, FVertexBuffer);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sizeof(Corners)), Corners.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, FIndexBuffer);
  TGLSLAttribute Vertex = FProgram->AttributeOptional("zelmar_Vertex");
  Vertex.EnableArrayVector3(FVao.get(), Integer(sizeof(TVector3)), 0);
  glDrawElements(GL_TRIANGLES, GLsizei(BoxIndexes.size()), GL_UNSIGNED_SHORT, nullptr);
  Vertex.DisableArray();
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  ++FStatistics.BoxesDrawn;
}

} // namespace zelmar
