/*
 * Renders the shadow casters from each light into a texture and later hands those textures to the
 * shaders of the shapes they fall on. Update gathers the distinct maps and the casters in one walk
 * over the shapes, fetches a resource per map, draws the casters with a depth program and marks
 * the resource as rendered. EnableShapeShadowMaps and Texture consider only resources with that
 * mark, so Update has to run before them. The light matrices of a rendering are stored beside its
 * texture, so a lookup fits the picture even if the light has moved since.
 */
#include "engine/render/shadow_map_renderer.h"

#include <algorithm>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/render_context.h"
#include "engine/gl/render_to_texture.h"
#include "engine/gl/texture_upload.h"
#include "engine/render/render_caches.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/shadow_map_setup.h"
#include "engine/render/shader_generator.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

namespace zelmar {

// One entry per combination of node, size and kind of lookup. FResources owns the entries through
// unique_ptr, so a TResource pointer stays valid while the vector grows.
struct TShadowMapRenderer::TResource {
  /* Identity only: the node is held by its light's defaultShadowMap field. */
  const TGeneratedShadowMapNode *Node = nullptr;
  // One reference held in the renderer cache; 0 means there is nothing to release, as after a
  // failed preparation.
  Cardinal GLName = 0;
  Integer Size = 0;
  std::unique_ptr<TGLRenderToTexture> RenderToTexture;
  /* The texture holds a depth rendering, made with these light matrices (scene space). */
  bool Rendered = false;
  // Compared by address only. It is stored after a cast to TAbstractLightNode and must be read
  // back as that type, because a cast through void* makes no base-class adjustment.
  const void *LightNode = nullptr;
  TMatrix4 LightProjection = TMatrix4::Identity();
  TMatrix4 LightView = TMatrix4::Identity();
  /* Preparing failed: never tried again. */
  bool Failed = false;
  bool WarnedPointLight = false;
  /* The texture holds the depth and its square (float colour) instead of the depth. */
  bool Variance = false;
  /* Variance maps: mipmaps made after each rendering. */
  bool Mipmaps = false;
};

namespace {

/* The shadow-map pass: depth from the vertex; with VARIANCE_SHADOW_MAPS the colour is
   the depth and its square (the moments a variance lookup reads); with ALPHA_TEST the
   texels of the shape's texture whose alpha is below the cutoff are left out. */
const char *const DepthVertex =
    "uniform mat4 zelmar_ModelViewMatrix;\n"
    "uniform mat4 zelmar_ProjectionMatrix;\n"
    "attribute vec4 zelmar_Vertex;\n"
    "#ifdef ALPHA_TEST\n"
    "attribute vec4 zelmar_MultiTexCoord0;\n"
    "varying vec2 zelmar_alpha_tex_coord;\n"
    "#endif\n"
    "void main()\n"
    "{\n"
    "#ifdef ALPHA_TEST\n"
    "  zelmar_alpha_tex_coord = zelmar_MultiTexCoord0.xy;\n"
    "#endif\n"
    "  gl_Position = zelmar_ProjectionMatrix * (zelmar_ModelViewMatrix * zelmar_Vertex);\n"
    "}\n";
// With variance a fragment at depth 0.5 writes (0.5, 0.25, 0, 1). Without it only a depth texture
// is attached, so the constant colour goes nowhere.
const char *const DepthFragment =
    "#ifdef ALPHA_TEST\n"
    "uniform sampler2D zelmar_texture_0;\n"
    "uniform float zelmar_alpha_cutoff;\n"
    "varying vec2 zelmar_alpha_tex_coord;\n"
    "#endif\n"
    "void main()\n"
    "{\n"
    "#ifdef ALPHA_TEST\n"
    "  if (texture2D(zelmar_texture_0, zelmar_alpha_tex_coord).a < zelmar_alpha_cutoff)\n"
    "    discard;\n"
    "#endif\n"
    "#ifdef VARIANCE_SHADOW_MAPS\n"
    "  float depth = gl_FragCoord.z;\n"
    "  gl_FragColor = vec4(depth, depth * depth, 0.0, 1.0);\n"
    "#else\n"
    "  gl_FragColor = vec4(1.0);\n"
    "#endif\n"
    "}\n";

/* The shape casts shadows: no appearance, or one whose shadowCaster is TRUE. */
bool ShapeCastsShadows(TShape &Shape)
{
  TShapeNode *Node = Shape.Node();
  TAppearanceNode *Appearance = Node != nullptr ? Node->Appearance() : nullptr;
  return Appearance == nullptr || Appearance->ShadowCaster();
}

/* Light shines on Shape (one of its state's lights, on). */
bool LightShinesOnShape(TShape &Shape, const TAbstractLightNode *Light)
{
  if (const TLightInstancesList *Lights = Shape.State().Lights())
    for (const TLightInstance &Instance : Lights->Items)
      if (Instance.Node == Light && Instance.Node->On())
        return true;
  return false;
}

} // namespace

// The cache is kept by reference and has to outlive this object, whose destructor gives texture
// references back to it.
TShadowMapRenderer::TShadowMapRenderer(TRendererCache &Cache) : FCache(Cache) {}

TShadowMapRenderer::~TShadowMapRenderer()
{
  GLContextClose();
}

// Leaves the object ready for use again: the entries are gone and the failure flags of the
// programs are cleared, so the next Update builds everything anew and tries failed programs once
// more. A second call finds nothing to release.
void TShadowMapRenderer::GLContextClose()
{
  for (auto &R : FResources) {
    // The framebuffer goes before the texture attached to it.
    R->RenderToTexture.reset();
    if (R->GLName != 0) {
      if (R->Variance)
        FCache.TextureFloat_DecReference(R->GLName);
      else
        FCache.TextureDepth_DecReference(R->GLName);
    }
  }
  FResources.clear();
  for (int I = 0; I < 4; ++I) {
    FDepthPrograms[I].reset();
    FDepthProgramFailed[I] = false;
  }
}

TX3DShaderProgram *TShadowMapRenderer::DepthProgram(bool Variance, bool AlphaTest)
{
  // Variance with alpha test gives 1 + 2 = 3, plain depth gives 0; each combination has its own
  // slot and its own failure flag.
  const int I = (Variance ? 1 : 0) + (AlphaTest ? 2 : 0);
  if (!FDepthPrograms[I] && !FDepthProgramFailed[I]) {
    auto Program = std::make_unique<TX3DShaderProgram>();
    Program->Name = std::string("TShadowMapRenderer:") + (Variance ? "Variance" : "Depth") +
                    (AlphaTest ? ":AlphaTest" : "");
    const std::string Define = std::string(Variance ? "#define VARIANCE_SHADOW_MAPS\n" : "") +
                               (AlphaTest ? "#define ALPHA_TEST\n" : "");
    try {
      Program->AttachVertexShader(Define + DepthVertex);
      Program->AttachFragmentShader(Define + DepthFragment);
      Program->Link();
      FDepthPrograms[I] = std::move(Program);
    } catch (const Exception &E) {
      WriteWarning("Shadows", std::string("Cannot make the shadow-map program: ") + E.what());
      // Without this flag a program that does not link would be compiled again, with a new
      // warning, at every Update.
      FDepthProgramFailed[I] = true;
    }
  }
  return FDepthPrograms[I].get();
}

TShadowMapRenderer::TResource *TShadowMapRenderer::Resource(TGeneratedShadowMapNode *Node, bool Variance)
{
  // The size is read at each call. After a change from, say, 512 to 1024 no entry matches and a
  // second one is made; the first stays in the list until GLContextClose.
  const Integer Size = ShadowMapTextureSize(*Node);
  for (auto &R : FResources)
    if (R->Node == Node && R->Size == Size && R->Variance == Variance)
      return R->Failed ? nullptr : R.get();
  auto R = std::make_unique<TResource>();
  R->Node = Node;
  R->Size = Size;
  R->Variance = Variance;
  // Variance maps are filtered like colour: mipmaps smooth them far away.
  R->Mipmaps = Variance && HasGenerateMipmap();
  TResource *Result = R.get();
  // Listed before anything can fail, so that a failure is remembered in the entry and its warning
  // is not repeated. The raw pointer taken above survives the move, which changes the owner but
  // not the object.
  FResources.push_back(std::move(R));
  const TGLFeatures *Features = GLFeatures();
  // Variance needs no test here, since Update asks for it only after checking the float texture
  // features.
  if (!Variance && (Features == nullptr || !Features->Shaders || !Features->TextureDepthCompare)) {
    WriteWarning("VRML/X3D", "Shadow maps not supported. OpenGL(ES) doesn't support shadow samplers with "
                             "comparison (TextureDepthCompare), cannot use GeneratedShadowMap nodes.");
    Result->Failed = true;
    return nullptr;
  }
  if (Node->CompareMode() != smCompareRLEqual)
    WriteWarning("VRML/X3D", "Only GeneratedShadowMap.compareMode = \"COMPARE_R_LEQUAL\" is supported");
  // The mipmap filter is chosen only when mipmaps can be generated: in OpenGL a texture filtered
  // that way without its lower levels is incomplete.
  Result->GLName =
      Variance ? FCache.TextureFloat_IncReference(
                     "", TextureFilter(Result->Mipmaps ? minLinearMipmapLinear : minLinear, magLinear),
                     ClampToEdge2D(), Cardinal(Size), Cardinal(Size), true)
               : FCache.TextureDepth_IncReference("", ClampToEdge2D(), Cardinal(Size), Cardinal(Size));
  try {
    // Held locally until GLContextOpen succeeds. If that throws, this object is destroyed before
    // the handler gives back the texture.
    auto RT = std::make_unique<TGLRenderToTexture>(Size, Size);
    RT->SetTexture(Result->GLName, GL_TEXTURE_2D);
    RT->Attachments = Variance ? tbColor : tbDepth;
    RT->WantStencil = false;
    RT->GLContextOpen();
    Result->RenderToTexture = std::move(RT);
  } catch (const EFramebufferError &E) {
    WriteWarning("Renderer", "Cannot render the shadow map " + Node->DescriptiveName() + ": " + E.what());
    if (Variance)
      FCache.TextureFloat_DecReference(Result->GLName);
    else
      FCache.TextureDepth_DecReference(Result->GLName);
    // Zero keeps GLContextClose from giving back the same reference twice.
    Result->GLName = 0;
    Result->Failed = true;
    return nullptr;
  }
  return Result;
}

void TShadowMapRenderer::Update(TZelmarScene &Scene, TRenderer &Renderer, const TMatrix4 &SceneTransform)
{
  // Reset before the early returns, so MapsRendered tells 0 for a scene without shadow maps
  // instead of the count of an earlier call.
  FMapsRendered = 0;
  if (!Scene.ShadowMapsUsed())
    return;
  const TGLFeatures *Features = GLFeatures();
  // Linear filtering of float textures is required too, because the moments are read through a
  // linear filter. When something is missing the maps hold plain depth, and EnableShapeShadowMaps
  // turns the shader to ssPCF16.
  const bool Variance = Renderer.ShadowSampling() == ssVarianceShadowMaps && Features != nullptr &&
                        Features->Shaders && Features->TextureFloat && Features->TextureFloatLinear;
  if (Renderer.ShadowSampling() == ssVarianceShadowMaps && !FVarianceLogged) {
    FVarianceLogged = true;
    WriteLogFormat(
        "Shadows",
        "Variance Shadow Maps used: %s (Reasons: RenderOptions.Shadow sampling = %s, GLSL support = "
        "%s, texture_float support = %s)",
        {Variance ? "True" : "False", "ssVarianceShadowMaps",
         Features != nullptr && Features->Shaders ? "True" : "False",
         Features != nullptr && Features->TextureFloat && Features->TextureFloatLinear ? "True" : "False"});
  }
  TX3DShaderProgram *Program = DepthProgram(Variance, false);
  if (Program == nullptr)
    return;
  TX3DShaderProgram *AlphaTestProgram = DepthProgram(Variance, true);
  // The maps that fall on a shape, in the order met.
  std::vector<TGeneratedShadowMapNode *> Maps;
  std::vector<TGLShape *> Casters;
  for (TShape *Shape : Scene.Shapes().TraverseList(true, true, false)) {
    for (TGeneratedShadowMapNode *Map : Shape->ShadowMaps)
      if (std::find(Maps.begin(), Maps.end(), Map) == Maps.end())
        Maps.push_back(Map);
    if (auto *GLShape = dynamic_cast<TGLShape *>(Shape); GLShape != nullptr && ShapeCastsShadows(*Shape))
      Casters.push_back(GLShape);
  }
  // The light matrices are in scene space while the casters are drawn with SceneTransform. The
  // inverse takes world coordinates back to the scene before LightView is applied.
  TMatrix4 SceneInverse = TMatrix4::Identity();
  TryMatrixInverse(SceneTransform, SceneInverse);

  const TShadowMapRenderer *Previous = Renderer.ShadowMaps();
  Renderer.SetShadowMaps(nullptr); // a map is never read while rendering one
  const TRectangle SavedViewport = RenderContext()->Viewport();
  const TMatrix4 SavedProjection = RenderContext()->ProjectionMatrix();
  const TPolygonOffset SavedOffset = RenderContext()->PolygonOffset();
  for (TGeneratedShadowMapNode *Map : Maps) {
    TAbstractPunctualLightNode *Light = Map->Light();
    // A map with update NONE keeps its texture and its Rendered mark, so a rendering made earlier
    // goes on being used.
    if (Light == nullptr || Map->Update() == upNone)
      continue;
    TResource *R = Resource(Map, Variance);
    if (R == nullptr)
      continue;
    if (dynamic_cast<TAbstractPointLightNode *>(Light) != nullptr) {
      WriteWarningOnce(R->WarnedPointLight, "VRML/X3D",
                       Light->DescriptiveName() + " is a point light: its shadow map is not rendered");
      continue;
    }
    R->LightNode = static_cast<const TAbstractLightNode *>(Light);
    R->LightProjection = Light->ProjectionMatrix();
    R->LightView = LightViewMatrix(*Light);

    TRenderCamera Camera;
    Camera.Matrix = R->LightView * SceneInverse;
    Camera.ProjectionMatrix = R->LightProjection;
    TVector3 Position, Direction, Side, Up;
    LightProjectionView(*Light, Position, Direction, Side, Up);
    Camera.Position = SceneTransform.MultPoint(Position);
    Camera.Direction = SceneTransform.MultDirection(Direction);
    Camera.Up = SceneTransform.MultDirection(Up);

    R->RenderToTexture->RenderBegin();
    RenderContext()->SetViewport(Rectangle(0, 0, R->Size, R->Size));
    // Where nothing casts, the moments of the farthest depth: lit.
    if (Variance)
      RenderContext()->Clear({cbColor, cbDepth}, TVector4(1, 1, 0, 1));
    else
      RenderContext()->Clear({cbDepth}, TVector4(0, 0, 0, 1));
    // With positive scale and bias the stored depth moves away from the light, which keeps a lit
    // surface from counting as its own shadow caster.
    RenderContext()->EnablePolygonOffset(Map->Scale(), Map->Bias());
    // Set before RenderBegin and taken away after RenderEnd, so that ordinary drawing does not go
    // on with the depth program.
    Renderer.SetDepthProgram(Program, AlphaTestProgram, Variance);
    Renderer.RenderBegin(Camera, {}, false, false, true);
    for (TGLShape *Shape : Casters)
      Renderer.RenderShape(*Shape, SceneTransform);
    Renderer.RenderEnd();
    Renderer.SetDepthProgram(nullptr);
    RenderContext()->SetPolygonOffset(SavedOffset);
    R->RenderToTexture->RenderEnd();
    // Only level 0 was drawn. Until the lower levels are made from it again, distant lookups would
    // read the picture of an earlier rendering.
    if (R->Mipmaps) {
      glBindTexture(GL_TEXTURE_2D, R->GLName);
      GenerateMipmap(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    R->Rendered = true;
    // A texture of the node made with the other kind of lookup is now out of date.
    for (auto &Other : FResources)
      if (Other->Node == Map && Other.get() != R)
        Other->Rendered = false;
    ++FMapsRendered;
  }
  RenderContext()->SetProjectionMatrix(SavedProjection);
  RenderContext()->SetViewport(SavedViewport);
  Renderer.SetShadowMaps(Previous);
}

void TShadowMapRenderer::EnableShapeShadowMaps(TShape &Shape, Integer FirstUnit,
                                               const TMatrix4 &SceneTransform, TShader &Shader,
                                               std::vector<TShadowMapBinding> &Bindings) const
{
  if (Shape.ShadowMaps.empty())
    return;
  const TGLFeatures *Features = GLFeatures();
  const Integer MaxUnits = Features != nullptr ? Features->MaxTextureUnitsShaders : 0;
  TMatrix4 SceneInverse = TMatrix4::Identity();
  TryMatrixInverse(SceneTransform, SceneInverse);
  // Units are given without gaps, as a skipped map uses none. With FirstUnit 2, a limit of 4 and
  // three usable maps, units 2 and 3 are taken and the third map is dropped.
  Integer Unit = FirstUnit;
  for (const TGeneratedShadowMapNode *Map : Shape.ShadowMaps) {
    const auto It = std::find_if(FResources.begin(), FResources.end(),
                                 [&](const auto &R) { return R->Node == Map && R->Rendered; });
    if (It == FResources.end())
      continue;
    const TResource &R = **It;
    if (!LightShinesOnShape(Shape, static_cast<const TAbstractLightNode *>(R.LightNode)))
      continue;
    if (Unit >= MaxUnits)
      break;
    TShadowMapInput Input;
    Input.Node = Map;
    Input.LightNode = R.LightNode;
    Input.Size = R.Size;
    Input.LightProjection = R.LightProjection;
    // The same product as the camera matrix in Update, so with the same SceneTransform a point
    // gets the same light coordinates in the rendering and in the lookup.
    Input.LightModelView = R.LightView * SceneInverse;
    // The test asks only whether map and shader agree on variance. A depth map under a mode other
    // than ssVarianceShadowMaps keeps that mode.
    if (R.Variance != (Shader.ShadowSampling == ssVarianceShadowMaps))
      Shader.ShadowSampling = R.Variance ? ssVarianceShadowMaps : ssPCF16;
    Shader.EnableShadowMap(Unit, Input);
    // The binding must name the unit just enabled, since BindShadowMapTextures puts the texture
    // there later.
    Bindings.emplace_back(Unit, R.GLName);
    ++Unit;
  }
}

Cardinal TShadowMapRenderer::Texture(const TGeneratedShadowMapNode *Node) const
{
  for (const auto &R : FResources)
    if (R->Node == Node && R->Rendered)
      return R->GLName;
  return 0;
}

void BindShadowMapTextures(const std::vector<TShadowMapBinding> &Bindings)
{
  if (Bindings.empty())
    return;
  for (const auto &[Unit, GLName] : Bindings) {
    glActiveTexture(GLenum(GL_TEXTURE0 + Unit));
    glBindTexture(GL_TEXTURE_2D, GLName);
  }
  glActiveTexture(GL_TEXTURE0);
}

} // namespace zelmar
