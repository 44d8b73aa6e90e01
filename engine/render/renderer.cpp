/*
 * Draws scene shapes with OpenGL: node data is reduced to plain values, these become a generated
 * shader program with its uniforms, and the mesh is then drawn from cached buffers.
 * TRenderer::RenderBegin sets the camera, lights and pass, RenderShape runs for a shape at a time,
 * and RenderEnd unbinds the GL state. RenderShape takes arrays, textures and programs from the
 * renderer's shared cache and ends in DrawMesh, or hands over to RenderShapeDepth when a depth
 * program is set and the shape is not skinned on the GPU. A TGLShape keeps references into that
 * cache, so the cache has to outlive it. The program slot a shape uses depends on the current
 * pass.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/typed_lists.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_version.h"
#include "engine/gl/glsl_program.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/gl/render_options.h"
#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"
#include "engine/render/arrays_generator.h"
#include "engine/render/generated_textures.h"
#include "engine/render/renderer_cubemaps.h"
#include "engine/render/renderer_custom_shaders.h"
#include "engine/render/renderer_material_as.h"
#include "engine/render/renderer_skin.h"
#include "engine/render/renderer_textures.h"
#include "engine/render/texture_resources.h"
#include "engine/transform/render_params.h"
#include "engine/render/shadow_edges.h"
#include "engine/render/shadow_map_renderer.h"
#include "engine/x3d/core/x3d_material_info.h"
#include "engine/x3d/nodes/x3d_nodes_environmental_effects.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_shaders.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

// ---- Material ------------------------------------------------------------------------------

TAbstractMaterialNode *AppearanceMaterial(TAppearanceNode *Appearance)
{
  if (Appearance == nullptr)
    return nullptr;
  TX3DNode *Node = Appearance->FdMaterial->Value();
  if (Node == nullptr)
    return nullptr;
  // The exact dynamic type is tested first, so the classes IsStandardMaterialClass accepts need no
  // more than a static_cast. Other nodes take the dynamic_cast below, which gives null for a node
  // that is no material. The null test above has to come first, because typeid on a dereferenced
  // null pointer throws.
  if (IsStandardMaterialClass(typeid(*Node)))
    return static_cast<TAbstractMaterialNode *>(Node);
  return dynamic_cast<TAbstractMaterialNode *>(Node);
}

// Uses the same type shortcut as AppearanceMaterial. The static_cast checks nothing, so a class
// may be accepted by IsStandardMaterialClass only if it derives from TAbstractOneSidedMaterialNode
// as well.
TAbstractOneSidedMaterialNode *OneSidedMaterial(TAbstractMaterialNode *Material)
{
  if (Material == nullptr)
    return nullptr;
  if (IsStandardMaterialClass(typeid(*Material)))
    return static_cast<TAbstractOneSidedMaterialNode *>(Material);
  return dynamic_cast<TAbstractOneSidedMaterialNode *>(Material);
}

// RenderShape reads both globals again for every shape it describes to the shader generator, so a
// new value applies from the next such shape on.
TColorSpace ColorSpace = csSRGB;
TToneMapping ToneMapping = tmNone;

// Flattens whichever material applies into one struct; fields that a branch does not set keep
// their TShapeMaterial defaults. The VRML 1.0 state is consulted only when there is no Appearance
// at all, so an Appearance with an empty or unrecognised material ends up in the last branch.
TShapeMaterial ShapeMaterial(TShape &Shape)
{
  TShapeMaterial M;
  TAppearanceNode *Appearance = Shape.State().Appearance;
  TAbstractMaterialNode *Material = AppearanceMaterial(Appearance);
  if (auto *Phong = MaterialAs<TMaterialNode>(Material)) {
    M.LightingModel = lmPhong;
    M.DiffuseColor = Phong->DiffuseColor();
    M.EmissiveColor = Phong->EmissiveColor();
    M.SpecularColor = Phong->SpecularColor();
    M.AmbientIntensity = Phong->AmbientIntensity();
    M.Shininess = Phong->Shininess();
    M.Transparency = Phong->Transparency();
  } else if (auto *Physical = MaterialAs<TPhysicalMaterialNode>(Material)) {
    M.LightingModel = lmPhysical;
    // The base colour travels in DiffuseColor. RenderShape tells the two meanings apart by
    // LightingModel and sends this one as ruMaterialBaseAlpha.
    M.DiffuseColor = Physical->BaseColor();
    M.EmissiveColor = Physical->EmissiveColor();
    M.Metallic = Physical->Metallic();
    M.Roughness = Physical->Roughness();
    M.Transparency = Physical->Transparency();
  } else if (auto *Unlit = MaterialAs<TUnlitMaterialNode>(Material)) {
    M.LightingModel = lmUnlit;
    M.EmissiveColor = Unlit->EmissiveColor();
    M.Transparency = Unlit->Transparency();
  } else if (auto *Material1 = Appearance == nullptr
                                   ? dynamic_cast<TMaterialNode_1 *>(Shape.State().VRML1State().Material())
                                   : nullptr) {
    // VRML 1.0: the state's current Material, its first item (per-face and per-vertex
    // materials come with the arrays as colours). Only an emissive colour: unlit.
    TPhongMaterialInfo *Info = Material1->MaterialInfo(0);
    const TVector3 Ambient = Info->AmbientColor();
    M.DiffuseColor = Info->DiffuseColor();
    M.EmissiveColor = Info->EmissiveColor();
    M.SpecularColor = Info->SpecularColor();
    // Averages the ambient colour into one number: (0.1, 0.2, 0.3) gives 0.2. RenderShape
    // multiplies it by DiffuseColor, so the hue of the ambient term comes from the diffuse colour.
    M.AmbientIntensity = (Ambient.X + Ambient.Y + Ambient.Z) / 3;
    M.Shininess = Info->Shininess();
    M.Transparency = Info->Transparency();
    M.LightingModel = Material1->EmissiveOnly() ? lmUnlit : lmPhong;
  } else {
    // No material: unlit white.
    M.LightingModel = lmUnlit;
    M.EmissiveColor = {1, 1, 1};
  }
  return M;
}

// ---- Lights --------------------------------------------------------------------------------

TLightShaderInput LightShaderInput(const TLightInstance &Instance)
{
  TLightShaderInput L;
  TAbstractLightNode *Node = Instance.Node;
  L.Node = Node;
  L.WorldCoordinates = Instance.WorldCoordinates;
  L.Location = Instance.Location;
  L.Direction = Instance.Direction;
  // Without a node only the placement copied above is filled in; colour, kind and the rest keep
  // the defaults of TLightShaderInput.
  if (Node == nullptr)
    return L;
  L.Color = Node->Color();
  L.Intensity = Node->Intensity();
  L.AmbientIntensity = Node->AmbientIntensity();
  const auto &Effects = Node->FdEffects->ItemsList().Vector();
  L.Effects.assign(Effects.begin(), Effects.end());
  L.HasEffects = !L.Effects.empty();
  if (auto *Positional = dynamic_cast<TAbstractPositionalLightNode *>(Node)) {
    // Every positional light starts as a point light, and the two spot classes below override the
    // kind. A node of neither spot class therefore still gets attenuation and radius.
    L.Kind = lkPoint;
    L.Attenuation = Positional->Attenuation();
    // A radius of -1 marks a light with no limit. A real radius is taken from the instance, not
    // from the node.
    L.Radius = Positional->HasRadius() ? Instance.Radius : -1;
    if (auto *Spot = dynamic_cast<TSpotLightNode *>(Node)) {
      L.Kind = lkSpot;
      L.CutOffAngle = Spot->CutOffAngle();
      L.BeamWidth = Spot->BeamWidth();
    } else if (auto *Spot1 = dynamic_cast<TSpotLightNode_1 *>(Node)) {
      L.Kind = lkSpotVrml1;
      L.CutOffAngle = Spot1->CutOffAngle();
      L.DropOffRate = Spot1->DropOffRate();
    }
  } else if (dynamic_cast<TAbstractDirectionalLightNode *>(Node) == nullptr) {
    // What is neither positional nor directional is handled as an environment light, the one kind
    // that needs the instance's whole transform. A directional light enters no branch here and
    // keeps the default Kind.
    L.Kind = lkEnvironment;
    L.Transform = Instance.Transform;
  }
  return L;
}

namespace {

/* The GL cube map of an environment light's texture (0: none, or not a cube map). */
Cardinal EnvironmentCubeMap(TX3DNode *Node, const TShapeTextureOptions &Options)
{
  auto *Texture = dynamic_cast<TAbstractTextureNode *>(Node);
  if (Texture == nullptr)
    return 0;
  // Starts as tt2D, so a texture name is passed on only if one of the two calls below has changed
  // the type to a cube map. The generated textures are tried only when the first call yields no
  // name.
  TTextureType Type = tt2D;
  Cardinal Name = PrepareCubeMapOr3DTexture(*Texture, Type, Options.Minification, Options.Magnification);
  if (Name == 0)
    Name = PrepareGeneratedTexture(*Texture, Type, Options.Minification, Options.Magnification);
  return Type == ttCubeMap ? Name : 0;
}

} // namespace

// ---- TGLShape ------------------------------------------------------------------------------

TGLShape::~TGLShape()
{
  // Gives the cache references back, so the renderer cache this shape was drawn with must still
  // exist here. If an occlusion query was made, its GL context must also be current.
  GLContextClose();
}

namespace {

/* Prefetches the cache lines of Size bytes at Memory, at most eight. */
void PrefetchBytes(const void *Memory, std::size_t Size)
{
  const char *Bytes = static_cast<const char *>(Memory);
  // Steps by 64 bytes: a Size of 200 touches offsets 0, 64, 128 and 192, while anything above 512
  // bytes stops after offset 448. A prefetch is a hint and changes no data.
  for (std::size_t Offset = 0; Offset < Size && Offset < 8 * 64; Offset += 64)
    __builtin_prefetch(Bytes + Offset);
}

} // namespace

// Compares pointers only. A light from the shape's own scene is refused unless it is the
// headlight, since it would otherwise be enabled twice, once here and once from the shape's state.
// With a null Headlight the last test cannot succeed, because Light.Node is known to be non-null
// by then.
bool TRenderer::GlobalLightReaches(const TGLShape &Shape, const TLightInstance &Light,
                                   const TAbstractLightNode *Headlight)
{
  return Light.Node == nullptr ||
         Light.Node->Scene() != static_cast<const TX3DEventsEngine *>(Shape.ParentScene()) ||
         Light.Node == Headlight;
}

void TGLShape::PrefetchObject() const
{
  PrefetchBytes(this, sizeof(TGLShape));
}

// Reads the shape's own members to find the state and custom shader, so it helps most once the
// lines requested by PrefetchObject have arrived. Called too early, it waits for the very object
// it is meant to speed up.
void TGLShape::PrefetchReferenced() const
{
  if (const TX3DGraphTraverseState *State = ResolvedState())
    PrefetchBytes(State, sizeof(TX3DGraphTraverseState));
  if (FCustomShader)
    PrefetchBytes(FCustomShader.get(), sizeof(TShapeCustomShader));
}

// Releases what the shape holds in the cache and the GL context. A shape that was never drawn has
// no FRendererCache and skips the first part. The program slots are indexed by rendering pass, so
// several may be filled.
void TGLShape::GLContextClose()
{
  if (FRendererCache) {
    if (FCache)
      FRendererCache->Shape_DecReference(FCache);
    for (TShaderProgramCache *&Program : FProgramCache)
      if (Program)
        FRendererCache->Program_DecReference(Program);
  }
  if (OcclusionQueryId != 0) {
    glDeleteQueries(1, &OcclusionQueryId);
    // Zeroing the name keeps a second call, such as the one from the destructor, from deleting a
    // query name that GL may have handed out again.
    OcclusionQueryId = 0;
    OcclusionQueryAsked = false;
  }
  FCustomShader.reset();
}

// Only drops the arrays; the next RenderShape generates them again and marks all three buffers for
// upload. The cache entry can be shared, so other shapes using it pick up the new arrays too.
// Shadow volumes keep triangles of their own and have to be told separately.
void TGLShape::GeometryArraysChanged()
{
  if (FCache != nullptr)
    FCache->Arrays.reset();
  if (FShadowVolumes != nullptr)
    FShadowVolumes->InvalidateCasterTriangles();
}

bool TGLShape::UseBlending()
{
  // Alpha-tested shapes count as not blended. The question can make a texture load its image, so
  // the first call for a shape may be slow.
  return ShapeAlphaChannel(*this) == acBlending;
}

// ---- Textures and alpha --------------------------------------------------------------------

TAbstractTextureNode *MaterialMainTexture(TAbstractMaterialNode *Material, std::string *Mapping)
{
  // The mapping (a string copy) only when asked for and a texture is there.
  TAbstractTextureNode *Texture = nullptr;
  if (auto *Phong = MaterialAs<TMaterialNode>(Material)) {
    Texture = Phong->DiffuseTexture();
    if (Mapping != nullptr && Texture != nullptr)
      *Mapping = Phong->DiffuseTextureMapping();
  } else if (auto *Physical = MaterialAs<TPhysicalMaterialNode>(Material)) {
    Texture = Physical->BaseTexture();
    if (Mapping != nullptr && Texture != nullptr)
      *Mapping = Physical->BaseTextureMapping();
  } else if (auto *Unlit = MaterialAs<TUnlitMaterialNode>(Material)) {
    Texture = Unlit->EmissiveTexture();
    if (Mapping != nullptr && Texture != nullptr)
      *Mapping = Unlit->EmissiveTextureMapping();
  }
  // Clears a string left over from an earlier call, so the caller cannot take an old mapping for
  // that of a missing texture.
  if (Mapping != nullptr && Texture == nullptr)
    Mapping->clear();
  return Texture;
}

// A Texture2 node with neither a file name nor inline pixels counts as no texture, so the shape is
// not treated as textured.
TAbstractTextureNode *VRML1StateTexture(TShape &Shape)
{
  if (auto *Texture2 = dynamic_cast<TTexture2Node_1 *>(Shape.State().VRML1State().Texture2()))
    if (!Texture2->Filename().empty() || !Texture2->FdImage->Value().IsEmpty())
      return Texture2;
  return nullptr;
}

TAbstractTextureNode *ShapeTexture(TShape &Shape)
{
  TAppearanceNode *Appearance = Shape.State().Appearance;
  TAbstractTextureNode *Texture = Appearance ? Appearance->Texture() : nullptr;
  // Without the appearance's texture: the material's main one, as glTF models give it.
  if (Texture == nullptr && Appearance != nullptr)
    Texture = MaterialMainTexture(AppearanceMaterial(Appearance));
  // The VRML 1.0 state is a fallback for shapes with no Appearance. An Appearance that has no
  // texture, in itself or in its material, leaves the result null.
  if (Texture == nullptr && Appearance == nullptr)
    Texture = VRML1StateTexture(Shape);
  // The first usable single texture stands for the whole multi-texture: a list of (null, A, B)
  // yields A. Texture is reset beforehand so that an empty list gives null instead of the
  // multi-texture node itself.
  if (auto *Multi = dynamic_cast<TMultiTextureNode *>(Texture)) {
    Texture = nullptr;
    for (Integer i = 0; i < Multi->FdTexture->Count(); ++i)
      if ((Texture = dynamic_cast<TAbstractSingleTextureNode *>(Multi->FdTexture->Items(i))) != nullptr)
        break;
  }
  return Texture;
}

namespace {

/* ShapeAlphaChannel with the shape's material known (nullptr: found here when needed). */
TAlphaChannel ShapeAlphaChannelOf(TShape &Shape, const TShapeMaterial *Material)
{
  // Checks go from cheap and decisive to costly. An explicit alpha mode settles the matter, so
  // amOpaque wins even over a transparency of 0.5. Transparency comes next, and the textures are
  // looked at last because asking them may load an image.
  TAppearanceNode *Appearance = Shape.State().Appearance;
  if (Appearance != nullptr)
    switch (Appearance->AlphaMode()) {
    case amOpaque:
      return acNone;
    case amMask:
      return acTest;
    case amBlend:
      return acBlending;
    default:
      break;
    }
  if ((Material != nullptr ? Material->Transparency : ShapeMaterial(Shape).Transparency) > 0)
    return acBlending;
  // A Text node's glyph atlas: blended, or alpha-tested, by its FontStyle.
  TAlphaChannel FontAlpha = acNone;
  if (TAbstractGeometryNode *Geometry = Shape.OriginalGeometry())
    if (TAbstractTexture2DNode *Font = Geometry->FontTextureNode())
      FontAlpha = Font->AlphaChannelFinal();
  TAbstractTextureNode *Texture = ShapeTexture(Shape);
  if (Texture == nullptr)
    return FontAlpha;
  // The image loads on first use; its alpha channel is known after that.
  if (auto *Texture2D = dynamic_cast<TAbstractTexture2DNode *>(Texture))
    if (!Texture2D->IsTextureImage() && !Texture2D->IsTextureVideo())
      return FontAlpha;
  // The later enumerator wins, so the result depends on the order in which TAlphaChannel declares
  // its values. Reordering them would change whether the font or the texture prevails.
  return std::max(FontAlpha, Texture->AlphaChannelFinal());
}

} // namespace

TAlphaChannel ShapeAlphaChannel(TShape &Shape)
{
  return ShapeAlphaChannelOf(Shape, nullptr);
}

// ---- TRenderer -----------------------------------------------------------------------------

void TRenderer::SetRenderOptions(const TZelmarRenderOptions *Options)
{
  // Back to the defaults first, so that null Options does not leave the filters of the scene drawn
  // before.
  FTextureOptions = TShapeTextureOptions{};
  // The pointer itself is kept, so Options must live as long as shapes are drawn with it. Mode,
  // SolidColor and ReceiveGlobalLights are read through it at draw time, while the filters, bump
  // mapping and shadow sampling are copied here and need another call to change.
  FRenderOptions = Options;
  FShadowSampling = Options != nullptr ? Options->ShadowSampling() : ssPCF16;
  if (Options != nullptr) {
    FTextureOptions.Minification = Options->MinificationFilter();
    FTextureOptions.Magnification = Options->MagnificationFilter();
    FTextureOptions.BumpMapping = Options->BumpMapping();
    FTextureOptions.BumpMappingParallaxHeight = Options->BumpMappingParallaxHeight();
  }
}

// The override takes precedence over the render options. Color is left as it was when the result
// is false.
bool TRenderer::SolidColorMode(TVector3 &Color) const
{
  if (FSolidColorOverride) {
    Color = FSolidColorOverrideValue;
    return true;
  }
  if (FRenderOptions != nullptr && FRenderOptions->Mode() == rmSolidColor) {
    Color = FRenderOptions->SolidColor();
    return true;
  }
  return false;
}

// Switches one pass component between shapes and recomputes FPass, which picks the program slot in
// RenderShape. It has to follow RenderBegin, which overwrites all three components.
void TRenderer::SetPassComponent1(bool Value)
{
  FPassComponents[1] = Value;
  FPass = RenderingPass(FPassComponents[0], FPassComponents[1], FPassComponents[2]);
}

void TRenderer::RenderBegin(const TRenderCamera &Camera, const std::vector<TRenderLight> &Lights,
                            bool PassComponent0, bool PassComponent1, bool PassComponent2)
{
  // Leaving a light out changes a shape's program hash. Raising this component gives RenderingPass
  // a different input, so that such programs can have a slot of their own instead of replacing the
  // usual one back and forth. FLightOff must therefore be set before this call.
  PassComponent0 = PassComponent0 || FLightOff != nullptr;
  FPassComponents = {PassComponent0, PassComponent1, PassComponent2};
  FPass = RenderingPass(PassComponent0, PassComponent1, PassComponent2);
  FCamera = Camera;
  // Reset first, so the inverse of an earlier camera is not carried into this attempt.
  FCameraInverse = TMatrix4::Identity();
  TryMatrixInverse(FCamera.Matrix, FCameraInverse);
  FLights = Lights;
  // These two counters start again with each RenderBegin, unlike the draw calls added to
  // FStatistics, which this method does not touch.
  FDrawCalls = 0;
  FShapesRendered = 0;
  RenderContext()->SetDepthTest(true);
  RenderContext()->SetProjectionMatrix(Camera.ProjectionMatrix);
}

void TRenderer::RenderEnd()
{
  TGLSLProgram::Disable();
  RenderContext()->SetCurrentProgram(nullptr);
  // The vertex array object goes before the element buffer: in GL the GL_ELEMENT_ARRAY_BUFFER
  // binding belongs to the bound vertex array object, so unbinding the buffer first would detach
  // it from the last shape's object.
  RenderContext()->SetCurrentVao(nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  RenderContext()->SetCullFace(false);
  RenderContext()->SetDepthRange(drFull);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Fog lasts for one begin/end pair, so the caller sets it again for the next one.
  FFog = nullptr;
}

TRendererPrepareScope::TRendererPrepareScope(TRenderer &Renderer, const TRenderCamera &Camera,
                                             const std::vector<TRenderLight> &Lights)
    : FRenderer(Renderer), FSavedMode(Renderer.RenderMode()), FSavedStatistics(Renderer.Statistics()),
      FSavedDynamicTransform(Renderer.DynamicTransform())
{
  // The initialiser list has already saved the old values, so they can be overwritten here.
  // RenderBegin also replaces the camera, lights and pass, which the destructor does not bring
  // back, so this scope belongs outside any other RenderBegin/RenderEnd pair.
  Renderer.SetRenderMode(rmPrepareRenderSelf);
  Renderer.SetStatistics(nullptr);
  Renderer.RenderBegin(Camera, Lights);
}

TRendererPrepareScope::~TRendererPrepareScope()
{
  FRenderer.RenderEnd();
  // Restored after RenderEnd, so the whole prepared section, its end included, runs in the prepare
  // mode.
  FRenderer.SetRenderMode(FSavedMode);
  FRenderer.SetStatistics(FSavedStatistics);
  FRenderer.SetDynamicTransform(FSavedDynamicTransform);
  FRenderer.SetFog(nullptr);
}

// Works in a fixed order: cache entry, textures, arrays, buffers, shader description, program,
// uniforms, bindings, draw. The textures precede the arrays because their plan tells how many
// coordinate sets and which tangents the arrays must contain. Needs the camera and lights from
// RenderBegin.
void TRenderer::RenderShape(TGLShape &Shape, const TMatrix4 &SceneTransform, TDepthRange DepthRange)
{
  RenderContext()->SetDepthRange(DepthRange);
  // Arrays and buffers, shared by the shapes of one geometry node.
  if (Shape.FCache == nullptr) {
    // Remembered so that the shape can later return its references without being given the
    // renderer.
    Shape.FRendererCache = &FCache;
    Shape.FCache =
        FCache.Shape_IncReference(Shape.OriginalGeometry(), &Shape.State(), Shape.DisableSharedCache);
  }
  TShapeCache &Cache = *Shape.FCache;
  TVector3 SolidColor(0, 0, 0);
  const bool Solid = SolidColorMode(SolidColor);
  // The textures, made through the cache on first use, and their units (none in one colour).
  const TShapeTexturePlan Textures =
      Solid ? TShapeTexturePlan{} : PlanShapeTextures(FCache, Shape, FTextureOptions);
  // Preparing clones ends here: the cache entry is referenced and the textures exist, but no
  // arrays, buffers or programs are made.
  if (FRenderMode == rmPrepareRenderClones)
    return;
  const Cardinal TexCoordsNeeded = Textures.TexCoordsNeeded;
  // Arrays with more coordinate sets than needed are kept: after a shape needing 3 sets, one
  // needing 1 reuses them. With 1 set present and 2 needed they are dropped and generated again
  // below.
  if (Cache.Arrays && Cache.Arrays->TexCoords().size() < TexCoordsNeeded)
    Cache.Arrays.reset(); // made before a shape with more textures shared the geometry
  const Integer TangentsSet = Textures.NormalMapUnit >= 0 ? Textures.NormalMapCoordinateSet : -1;
  // The last condition stops a geometry that cannot have tangents from having its arrays thrown
  // away and rebuilt at every draw.
  if (Cache.Arrays && TangentsSet >= 0 && !Cache.Arrays->HasTangent() &&
      ArraysGeneratorBumpMappingAllowed(Shape.Geometry()))
    Cache.Arrays.reset(); // made before a normal map needed tangents
  if (!Cache.Arrays) {
    Cache.Arrays = GenerateShapeArrays(Shape, TexCoordsNeeded, TangentsSet);
    Cache.BuffersToReload = {vtCoordinate, vtAttribute, vtIndex};
  }
  if (!Cache.Arrays || Cache.Arrays->Count() == 0)
    return;
  if (!Cache.BuffersToReload.Empty())
    Cache.UploadToBuffers(Shape.GeometryDynamic());
  // A shape deformed in the vertex shader keeps its generated program for the depth too.
  if (FDepthProgram != nullptr && GpuSkinJointMatrices(Shape.State(), *Cache.Arrays) == nullptr) {
    RenderShapeDepth(Shape, SceneTransform, Textures);
    return;
  }
  if (FDepthProgram != nullptr && FDepthVariance)
    WriteWarningOnce(FVarianceSkinWarned,
                     "TODO: rtVarianceShadowMap is not correct togetehr with skinned animation on shaders");

  // The program: generated for the material, lights and per-vertex colour.
  const TShapeMaterial Material = ShapeMaterial(Shape);
  const TGeometryArrays &Arrays = *Cache.Arrays;
  // One-colour mode, an unlit material or arrays that carry a forced colour each turn lighting
  // off. The lights and shadow maps below are then skipped, and the unlit uniforms are used.
  const bool Lit = !Solid && Material.LightingModel != lmUnlit && !Arrays.ForceUnlit();
  // Read from right to left: shape to scene, scene to world, world to camera.
  const TMatrix4 ModelView = FCamera.Matrix * SceneTransform * Shape.State().Transform();
  // One generator serves every shape (its storage is reused); a shape drawn while another
  // one's program is being assembled gets its own.
  std::unique_ptr<TShader> NestedShader;
  if (FShaderBusy)
    NestedShader = std::make_unique<TShader>();
  TShader &Shader = NestedShader ? *NestedShader : *FShader;
  // Restores the flag on every way out, the early returns included. It puts back the saved value
  // instead of false, so a nested RenderShape leaves the flag set for the outer call that still
  // uses the shared generator.
  struct TShaderBusy {
    bool &Busy;
    bool Saved;
    ~TShaderBusy() { Busy = Saved; }
  } ShaderBusy{FShaderBusy, FShaderBusy};
  FShaderBusy = true;
  Shader.Clear();
  Shader.ToneMapping = ToneMapping;
  Shader.ClipPlanesFixedFunction = false;
  // Read once from a fresh TShader. A skinned shape may overwrite the limit further down, so the
  // default is put back before the shared generator describes another shape.
  static const Integer DefaultMaxSkinJoints = TShader().MaxSkinJoints;
  Shader.MaxSkinJoints = DefaultMaxSkinJoints;
  Shader.RenderingCamera = TShaderCamera{};
  Shader.Initialize(true);
  // The driver workarounds the GL version record reports.
  if (const TGLVersion *Version = GLVersion()) {
    Shader.BuggyFrontFacing = Version->BuggyGLSLFrontFacing;
    Shader.BuggyGLSLReadVarying = Version->BuggyGLSLReadVarying;
    Shader.BuggyShaderBumpMappingNumSteps = Version->BuggyShaderBumpMappingNumSteps;
  }
  Shader.LightingModel = Lit ? Material.LightingModel : lmUnlit;
  // Before the textures are enabled: their colours are read into linear values. Physical
  // materials are always lit in linear space with the result encoded as sRGB, as glTF 2.0
  // and the X3D standard's PhysicalMaterial mean; the colour space chooses for the others.
  Shader.GammaCorrection = ColorSpace == csLinear || Material.LightingModel == lmPhysical;
  Shader.MaterialHasSpecular = Material.LightingModel == lmPhong && !Material.SpecularColor.IsPerfectlyZero();
  Shader.SceneModelView = FCamera.Matrix * SceneTransform;
  Shader.RenderingCamera.Matrix = FCamera.Matrix;
  Shader.RenderingCamera.InverseMatrix = FCameraInverse;
  Shader.MirrorPlaneUniforms = Shape.MirrorPlane();
  // Environment lights' cube maps: (light number, diffuse, specular GL texture), bound
  // after every other texture of the shape.
  struct TEnvironmentTextures {
    // Light is the number given to EnableLight and later indexes Shader.LightShaders(). A texture
    // name of 0 means that map is absent.
    Integer Light;
    Cardinal Diffuse, Specular;
  };
  std::vector<TEnvironmentTextures> EnvironmentTextures;
  if (Lit) {
    Shader.EnableLighting();
    // Counts the lights of all three sources against MaxLightsPerShape. The order of the loops
    // therefore decides which are dropped when there are too many: FLights come first, then the
    // global lights, then those of the shape's state.
    Integer Number = 0;
    // A positional light whose radius does not reach the shape's box (in the world) is left
    // out, unless the scene moves every frame (its box this frame tells nothing).
    std::optional<TBox3D> BoxInWorld;
    const auto InReach = [&](const TLightInstance &Instance) {
      auto *Positional = dynamic_cast<TAbstractPositionalLightNode *>(Instance.Node);
      if (FDynamicTransform || Positional == nullptr || !Positional->HasRadius())
        return true;
      // Computed at most once per shape, and only when a light with a radius asks for it.
      if (!BoxInWorld)
        BoxInWorld = Shape.BoundingBox().Transform(SceneTransform);
      if (BoxInWorld->IsEmpty())
        return false;
      TVector3 Location = Instance.Location;
      Single Radius = Instance.Radius;
      // Brings a light given in scene coordinates into the world, where the box is. With a scene
      // scale of 2 a radius of 10 becomes 20, so a light 25 units from the box is left out (625 >
      // 400).
      if (!Instance.WorldCoordinates) {
        Location = SceneTransform.MultPoint(Location);
        Radius *= Approximate3DScale(SceneTransform);
      }
      const Single DistanceSqr = BoxInWorld->PointDistanceSqr(Location);
      // A NaN distance keeps the light. The comparison alone would be false for NaN and would drop
      // it.
      return std::isnan(DistanceSqr) || DistanceSqr <= Radius * Radius;
    };
    const auto EnableInstanceLight = [&](const TLightInstance &Instance) {
      if (!InReach(Instance))
        return;
      TLightShaderInput Input = LightShaderInput(Instance);
      if (auto *Environment = dynamic_cast<TEnvironmentLightNode *>(Instance.Node)) {
        const Cardinal Diffuse = EnvironmentCubeMap(Environment->FdDiffuseTexture->Value(), FTextureOptions);
        const Cardinal Specular =
            EnvironmentCubeMap(Environment->FdSpecularTexture->Value(), FTextureOptions);
        // The flags go in with the light, but the texture units are not known yet. They are
        // written into the enabled light further down, once the shape textures, shadow maps and
        // joint texture have theirs.
        Input.HasDiffuseTexture = Diffuse != 0;
        Input.HasSpecularTexture = Specular != 0;
        if (Diffuse != 0 || Specular != 0)
          EnvironmentTextures.push_back({Number, Diffuse, Specular});
      }
      Shader.EnableLight(Number++, Input);
    };
    for (const TRenderLight &Light : FLights)
      if (Number < MaxLightsPerShape)
        Shader.EnableLight(Number++, Light.Input);
    // The world's global lights, but not those of the shape's own scene: its state has them.
    if (FGlobalLights != nullptr && (FRenderOptions == nullptr || FRenderOptions->ReceiveGlobalLights()))
      for (const TLightInstance &Instance : FGlobalLights->Items) {
        if (Number >= MaxLightsPerShape || Instance.Node == nullptr || !Instance.Node->On())
          continue;
        if (static_cast<const TX3DNode *>(Instance.Node) == FLightOff)
          continue;
        // A handler replaces GlobalLightReaches instead of adding to it, so it can also let in
        // lights of the shape's own scene. The third argument is true here and false in the loop
        // over the state's lights, which tells the handler where a light comes from.
        bool On = true;
        if (FLightRenderEvent)
          FLightRenderEvent(Shape, Instance, true, On);
        else
          On = GlobalLightReaches(Shape, Instance, FWorldHeadlightNode);
        if (!On)
          continue;
        EnableInstanceLight(Instance);
      }
    if (const TLightInstancesList *ShapeLights = Shape.State().Lights())
      for (const TLightInstance &Instance : ShapeLights->Items) {
        if (Number >= MaxLightsPerShape || Instance.Node == nullptr || !Instance.Node->On())
          continue;
        if (FLightOff != nullptr && static_cast<const TX3DNode *>(Instance.Node) == FLightOff)
          continue;
        if (FLightRenderEvent) {
          bool On = true;
          FLightRenderEvent(Shape, Instance, false, On);
          if (!On)
            continue;
        }
        EnableInstanceLight(Instance);
      }
  }
  if (Arrays.HasColor() != ctNone && !Solid)
    Shader.EnableColorPerVertex(Arrays.ColorMode(), Arrays.HasColor());
  ApplyShapeTexturePlan(Textures, Arrays, Shader);
  // Texture units are handed out step by step, with the later users starting after the highest
  // unit taken so far. With two shape textures on units 0 and 1 and a shadow map on 2, the joint
  // texture gets 3, an environment light's diffuse and specular maps 4 and 5, and textures of
  // effect fields start at 6.
  std::vector<TShadowMapBinding> ShadowMapBindings;
  Shader.ShadowSampling = FShadowSampling;
  if (FShadowMaps != nullptr && Lit)
    FShadowMaps->EnableShapeShadowMaps(Shape, Integer(Textures.UnitTextures.size()), SceneTransform, Shader,
                                       ShadowMapBindings);
  // Skinning in the vertex shader, with the joint matrices as uniforms or in a joint
  // texture on the unit after the shape's textures and shadow maps.
  std::vector<TShadowMapBinding> JointTextureBinding;
  if (const std::vector<TMatrix4> *JointMatrices = GpuSkinJointMatrices(Shape.State(), Arrays)) {
    // Without a feature record the default limit set earlier stays in force.
    if (GLFeatures() != nullptr)
      Shader.MaxSkinJoints = GLFeatures()->MaxSkinJointsInUniforms();
    if (Shape.State().Skin->InternalMeshCalculation() == mcGpuTexture) {
      Integer Unit = Integer(Textures.UnitTextures.size());
      for (const TShadowMapBinding &Binding : ShadowMapBindings)
        Unit = std::max(Unit, Binding.first + 1);
      Shader.JointTextureUnit = Unit;
      JointTextureBinding.emplace_back(Unit, JointTextureName(*Shape.State().Skin));
    }
    Shader.EnableSkin(JointMatrices);
  }
  std::vector<std::pair<Integer, Cardinal>> EnvironmentBindings;
  if (!EnvironmentTextures.empty()) {
    Integer Unit = Integer(Textures.UnitTextures.size());
    for (const TShadowMapBinding &Binding : ShadowMapBindings)
      Unit = std::max(Unit, Binding.first + 1);
    for (const TShadowMapBinding &Binding : JointTextureBinding)
      Unit = std::max(Unit, Binding.first + 1);
    for (const TEnvironmentTextures &E : EnvironmentTextures) {
      TLightShaderInput &Light = Shader.LightShaders()[std::size_t(E.Light)]->Light;
      if (E.Diffuse != 0) {
        Light.DiffuseTextureUnit = Unit;
        EnvironmentBindings.emplace_back(Unit++, E.Diffuse);
      }
      if (E.Specular != 0) {
        Light.SpecularTextureUnit = Unit;
        EnvironmentBindings.emplace_back(Unit++, E.Specular);
      }
    }
  }
  // Fog: the LocalFog in scope, else the bound Fog; a visibility range of 0 means none.
  // A FogCoordinate node's depths stand for the vertices' distances to the viewer.
  const auto EnableFog = [&](TShaderFogType Type, const TVector3 &Color, Single Range) {
    Shader.EnableFog(Type, fcDepth, Color, Range);
    if (Arrays.HasFogCoord() && Arrays.FogDirectValues())
      Shader.ModifyFog(Type, fcPassedCoordinate, Range);
  };
  // An enabled LocalFog hides the bound Fog even when its own range is 0: the else branch is not
  // tried, and the shape has no fog.
  if (TLocalFogNode *Local = Shape.State().LocalFog; Local != nullptr && Local->Enabled()) {
    // The range is scaled from the fog node's own coordinates: a range of 10 under a scale of 2
    // reaches 20.
    const Single Range = Local->VisibilityRange() * Local->TransformScale();
    if (Range > 0)
      EnableFog(Local->FogType() == ftExponential ? sfExponential : sfLinear, Local->Color(), Range);
  } else if (FFog != nullptr && FFog->VisibilityRange() > 0)
    EnableFog(FFog->FogType() == ftExponential ? sfExponential : sfLinear, FFog->Color(),
              FFog->VisibilityRange());
  // The enabled clip planes in scope (as many as GL guarantees), each in scene space.
  Integer ClipPlanes = 0;
  if (const TClipPlaneList *Planes = Shape.State().ClipPlanes())
    for (const TClipPlane &Clip : Planes->Items) {
      TMatrix4 Inverse;
      // Skipped planes use up no number, so the enabled ones stay contiguous from 0. The glEnable
      // and glDisable loops around the draw rely on that.
      if (Clip.Node == nullptr || !Clip.Node->Enabled() || ClipPlanes >= MaxClipPlanes ||
          !TryMatrixInverse(Clip.Transform, Inverse))
        continue;
      // A plane moves by the inverse transpose of the matrix that moves points. The plane x = 1,
      // written (1, 0, 0, -1), shifted by 2 along x becomes (1, 0, 0, -3), which is x = 3.
      Shader.EnableClipPlane(ClipPlanes++, Inverse.TransposeMultiply(Clip.Node->Plane()), false);
    }
  const TAlphaChannel AlphaChannel = ShapeAlphaChannelOf(Shape, &Material);
  if (AlphaChannel == acTest && !Solid) {
    TAppearanceNode *Appearance = Shape.State().Appearance;
    // Shapes without an Appearance use a cutoff of 0.5. RenderShapeDepth uses the same values, so
    // a shape and its shadow have the same holes.
    Shader.EnableAlphaTest(Appearance ? Appearance->AlphaCutoff() : 0.5f);
  }
  // Effect nodes of the appearance and of the shape's group plug their code.
  if (TAppearanceNode *Appearance = Shape.State().Appearance)
    Shader.EnableAppearanceEffects(*Appearance->FdEffects);
  Shader.EnableGroupEffects(Shape.State().Effects());
  // An author's ComposedShader that links replaces the templates.
  if (!Shape.FCustomShader)
    Shape.FCustomShader = std::make_unique<TShapeCustomShader>();
  if (TComposedShaderNode *Custom = Shape.FCustomShader->Choose(Shape.State().Appearance))
    Shader.EnableCustomShader(*Custom);
  // The hash stands for everything described so far, so whatever affects the generated code has to
  // be set before this line.
  const TShaderCodeHash &Hash = Shader.ProgramHash();
  // A reference into the shape's slot for the current pass, so assigning to Slot updates the
  // shape. While the hash stays the same from draw to draw the program is reused and nothing is
  // generated.
  TShaderProgramCache *&Slot = Shape.FProgramCache[FPass];
  if (Slot == nullptr || !(Slot->Hash == Hash)) {
    if (Slot)
      FCache.Program_DecReference(Slot);
    Slot = FCache.Program_IncReference(Shader, Shape.NiceName());
  }
  // May be null, in which case the shape is not drawn. The slot stays with its hash, so the same
  // description is not tried again at each frame.
  TX3DShaderProgram *Program = Slot->Program.get();
  // Preparing: the program is linked, the arrays are in their buffers; nothing is drawn.
  if (Program == nullptr || FRenderMode == rmPrepareRenderSelf)
    return;
  // The program has to be current before the uniforms are set, since glUniform calls act on the
  // program in use.
  RenderContext()->SetCurrentProgram(Program);
  Shader.UpdateDynamicUniforms(*Program);
  SetEffectFieldUniforms(*Program, Shader.EffectNodes());
  // Textures in the node fields of effects and custom shaders: on the units after all of the above.
  if (!Shader.EffectNodes().empty()) {
    Integer FreeUnit = Integer(Textures.UnitTextures.size());
    for (const TShadowMapBinding &Binding : ShadowMapBindings)
      FreeUnit = std::max(FreeUnit, Binding.first + 1);
    for (const TShadowMapBinding &Binding : JointTextureBinding)
      FreeUnit = std::max(FreeUnit, Binding.first + 1);
    for (const auto &Binding : EnvironmentBindings)
      FreeUnit = std::max(FreeUnit, Binding.first + 1);
    if (!Shape.FShaderFieldTextures)
      Shape.FShaderFieldTextures = std::make_unique<TShaderFieldTextures>();
    Shape.FShaderFieldTextures->Bind(*Program, Shader.EffectNodes(), FCache, FTextureOptions, FreeUnit);
  }

  const Single Alpha = 1 - Material.Transparency;
  Program->SetRendererUniform(ruModelViewMatrix, ModelView);
  Program->SetRendererUniform(ruProjectionMatrix, FCamera.ProjectionMatrix);
  Program->SetRendererUniform(ruNormalMatrix, NormalMatrix(ModelView));
  Program->SetRendererUniform(ruGlobalAmbient, TVector3(0, 0, 0));
  if (Solid) {
    const TVector4 Unlit(SolidColor.X, SolidColor.Y, SolidColor.Z, 1);
    Program->SetRendererUniform(ruUnlitColor, Unlit);
    Program->SetRendererUniform(ruMaterialEmissiveAlpha, Unlit);
  } else if (!Lit) {
    // A colour forced by the arrays brings its own alpha, and the material's transparency has no
    // say in it. Otherwise the emissive colour is used with the material's alpha; a transparency
    // of 0.25 gives 0.75.
    const TVector4 Unlit = Arrays.ForceUnlit() ? Arrays.ForcedUnlitColor()
                                               : TVector4(Material.EmissiveColor.X, Material.EmissiveColor.Y,
                                                          Material.EmissiveColor.Z, Alpha);
    Program->SetRendererUniform(ruUnlitColor, Unlit);
    Program->SetRendererUniform(ruMaterialEmissiveAlpha, Unlit);
  } else if (Material.LightingModel == lmPhysical) {
    Program->SetRendererUniform(
        ruMaterialBaseAlpha,
        TVector4(Material.DiffuseColor.X, Material.DiffuseColor.Y, Material.DiffuseColor.Z, Alpha));
    Program->SetRendererUniform(ruMaterialEmissive, Material.EmissiveColor);
    Program->SetRendererUniform(ruMaterialMetallic, Material.Metallic);
    Program->SetRendererUniform(ruMaterialRoughness, Material.Roughness);
    Program->SetRendererUniform(ruMaterialOcclusionStrength, Textures.OcclusionStrength);
  } else {
    Program->SetRendererUniform(
        ruMaterialDiffuseAlpha,
        TVector4(Material.DiffuseColor.X, Material.DiffuseColor.Y, Material.DiffuseColor.Z, Alpha));
    // For example, a diffuse channel of 0.8 with an ambient intensity of 0.2 gives 0.16.
    Program->SetRendererUniform(ruMaterialAmbient, Material.DiffuseColor * Material.AmbientIntensity);
    Program->SetRendererUniform(ruMaterialEmissive, Material.EmissiveColor);
    Program->SetRendererUniform(ruMaterialSpecular, Material.SpecularColor);
    // X3D shininess runs from 0 to 1, and the lighting uses an exponent up to 128: 0.2 becomes
    // 25.6.
    Program->SetRendererUniform(ruMaterialShininess, Material.Shininess * 128);
  }

  // Serves the Phong and unlit cases, where the branches above do not send the strength; for a
  // physical material it repeats the same value.
  if (Textures.HasOcclusionStrength)
    Program->SetRendererUniform(ruMaterialOcclusionStrength, Textures.OcclusionStrength);
  BindShapeTextures(Textures);
  BindShadowMapTextures(ShadowMapBindings);
  BindShadowMapTextures(JointTextureBinding);
  if (!EnvironmentBindings.empty()) {
    for (const auto &[Unit, GLName] : EnvironmentBindings) {
      glActiveTexture(GLenum(GL_TEXTURE0 + Unit));
      glBindTexture(GL_TEXTURE_CUBE_MAP, GLName);
    }
    // Leaves unit 0 active, because glBindTexture acts on whichever unit is active, and
    // RenderEnd's unbinding names no unit.
    glActiveTexture(GL_TEXTURE0);
  }
  RenderContext()->SetCullFace(Arrays.CullBackFaces());
  RenderContext()->SetFrontFaceCcw(Arrays.FrontFaceCcw());
  // Switched on for this draw only. A clip distance left enabled would give undefined clipping
  // with a later program that does not write it.
  for (Integer i = 0; i < ClipPlanes; ++i)
    glEnable(GLenum(GL_CLIP_DISTANCE0 + i));
  DrawMesh(Shape, *Program);
  for (Integer i = 0; i < ClipPlanes; ++i)
    glDisable(GLenum(GL_CLIP_DISTANCE0 + i));
  ++FShapesRendered;
}

// Draws with the shared depth programs in place of a generated one, so materials, lights and fog
// play no part. Called from RenderShape once the arrays exist and are uploaded, which it takes for
// granted. A shape that fails one of the alpha conditions below, a blended one included, is drawn
// with the plain depth program and so counts as solid.
void TRenderer::RenderShapeDepth(TGLShape &Shape, const TMatrix4 &SceneTransform,
                                 const TShapeTexturePlan &Textures)
{
  const TGeometryArrays &Arrays = *Shape.FCache->Arrays;
  TX3DShaderProgram *Program = FDepthProgram;
  // Alpha-tested texels cast no shadow: the main 2D texture with explicit coordinates.
  Integer AlphaUnit = -1;
  if (FDepthProgramAlphaTest != nullptr && ShapeAlphaChannel(Shape) == acTest && !Textures.Main.empty() &&
      Textures.Main[0].Type == tt2D) {
    const Integer Unit = Textures.Main[0].Unit;
    const TGeometryTexCoord *TexCoord = Arrays.TexCoordUnit(Cardinal(Unit));
    // Only unit 0 will do, as the program samples zelmar_texture_0. Generated coordinates are
    // ruled out too, since this path supplies none but those stored in the arrays.
    if (std::size_t(Unit) < Textures.UnitTextures.size() && Textures.UnitTextures[std::size_t(Unit)] != 0 &&
        Unit == 0 && TexCoord != nullptr && TexCoord->Generation == tgExplicit && TexCoord->Dimensions == 2)
      AlphaUnit = Unit;
  }
  if (AlphaUnit >= 0)
    Program = FDepthProgramAlphaTest;
  RenderContext()->SetCurrentProgram(Program);
  Program->SetRendererUniform(ruModelViewMatrix, FCamera.Matrix * SceneTransform * Shape.State().Transform());
  Program->SetRendererUniform(ruProjectionMatrix, FCamera.ProjectionMatrix);
  if (AlphaUnit >= 0) {
    TAppearanceNode *Appearance = Shape.State().Appearance;
    Program->SetUniform("zelmar_texture_0", AlphaUnit, umIgnore);
    Program->SetUniform("zelmar_alpha_cutoff", Appearance != nullptr ? Appearance->AlphaCutoff() : 0.5f,
                        umIgnore);
    glActiveTexture(GLenum(GL_TEXTURE0 + AlphaUnit));
    glBindTexture(GL_TEXTURE_2D, Textures.UnitTextures[std::size_t(AlphaUnit)]);
    glActiveTexture(GL_TEXTURE0);
  }
  RenderContext()->SetCullFace(Arrays.CullBackFaces());
  RenderContext()->SetFrontFaceCcw(Arrays.FrontFaceCcw());
  DrawMesh(Shape, *Program);
  ++FShapesRendered;
}

// The common last step of RenderShape and RenderShapeDepth, which make the program current and set
// its uniforms beforehand. It lists the attributes this program reads, specifies them only if the
// vertex array object does not already hold the same list, and issues the draw calls.
void TRenderer::DrawMesh(TGLShape &Shape, TX3DShaderProgram &Program)
{
  TShapeCache &Cache = *Shape.FCache;
  const TGeometryArrays &Arrays = *Cache.Arrays;
  TVertexArrayObject *Vao = Cache.Vao.get();
  // The attribute arrays the program reads, from the shape's buffers (offsets into them).
  std::vector<TVertexAttributeBinding> &Attributes = FAttributes;
  // The list is a member, and clearing keeps its storage, so a draw seldom needs to allocate.
  Attributes.clear();
  const auto Add = [&](Integer Location, Integer Size, TVboType Buffer, Integer Stride, std::size_t Offset) {
    // A negative location means the program has no such attribute. Leaving it out lets one set of
    // arrays serve programs that read different parts of it.
    if (Location >= 0)
      Attributes.push_back({Location, Size, Cache.Buffers[Buffer], Stride, Offset});
  };
  const Integer CoordinateStride = Integer(Arrays.CoordinateSize());
  const Integer AttributeStride = Integer(Arrays.AttributeSize());
  Add(Program.AttributeLocation(raVertex), 3, vtCoordinate, CoordinateStride, std::size_t(Arrays.Position()));
  Add(Program.AttributeLocation(raNormal), 3, vtCoordinate, CoordinateStride, std::size_t(Arrays.Normal()));
  if (Arrays.HasTangent())
    Add(Program.AttributeLocation(raTangent), 4, vtCoordinate, CoordinateStride,
        std::size_t(Arrays.Tangent()));
  if (Arrays.HasColor() == ctRgbAlpha)
    Add(Program.AttributeLocation(raColorPerVertex), 4, vtAttribute, AttributeStride,
        std::size_t(Arrays.Color()));
  else if (Arrays.HasColor() != ctNone)
    Add(Program.AttributeLocation(raColorPerVertex), 3, vtAttribute, AttributeStride,
        std::size_t(Arrays.ColorRgb()));
  if (Arrays.HasFogCoord())
    Add(Program.AttributeLocation(raFogCoord), 1, vtAttribute, AttributeStride,
        std::size_t(Arrays.FogCoordOffset()));
  if (Arrays.HasSkinWeights() && Arrays.HasSkinJoints()) {
    Add(Program.AttributeLocation(raSkinWeights0), 4, vtAttribute, AttributeStride,
        std::size_t(Arrays.SkinWeightsOffset()));
    Add(Program.AttributeLocation(raSkinJoints0), 4, vtAttribute, AttributeStride,
        std::size_t(Arrays.SkinJointsOffset()));
  }
  for (Cardinal Unit = 0; Unit < Cardinal(Arrays.TexCoords().size()); ++Unit) {
    const TGeometryTexCoord *TexCoord = Arrays.TexCoordUnit(Unit);
    if (TexCoord == nullptr || TexCoord->Generation != tgExplicit)
      continue;
    // Any dimension other than 2 or 3 is passed as four components.
    const Integer Size = TexCoord->Dimensions == 2 ? 2 : TexCoord->Dimensions == 3 ? 3 : 4;
    Add(Program.TexCoordAttributeLocation(Unit), Size, vtAttribute, AttributeStride,
        std::size_t(Arrays.TexCoord(Unit, 0)));
  }
  // The geometry's own attributes (FloatVertexAttribute and the matrix ones), by name; a
  // matrix takes one location per column.
  for (Integer I = 0; I < Arrays.Attribs().Count(); ++I) {
    const TGeometryAttrib &A = Arrays.Attribs()[I];
    const Integer Location = Program.AttributeOptional(A.Name).Location;
    if (Location < 0)
      continue;
    const std::size_t Offset = std::size_t(Arrays.GLSLAttribute(A, 0));
    if (A.AType == atMatrix3 || A.AType == atMatrix4) {
      const Integer Columns = A.AType == atMatrix3 ? 3 : 4;
      // Columns lie one after another in the buffer. For a 3x3 matrix at location 5, column 2 goes
      // to location 7 at 2 * 3 * 4 = 24 bytes past the start.
      for (Integer Column = 0; Column < Columns; ++Column)
        Add(Location + Column, Columns, vtAttribute, AttributeStride,
            Offset + std::size_t(Column * Columns) * sizeof(Single));
    } else
      Add(Location,
          A.AType == atFloat     ? 1
          : A.AType == atVector2 ? 2
          : A.AType == atVector3 ? 3
                                 : 4,
          vtAttribute, AttributeStride, Offset);
  }
  const auto Specify = [](const TVertexAttributeBinding &A) {
    // Must come before glVertexAttribPointer, which records the buffer bound to GL_ARRAY_BUFFER at
    // that moment. With a buffer bound, the pointer argument is read as a byte offset.
    glBindBuffer(GL_ARRAY_BUFFER, A.Buffer);
    glEnableVertexAttribArray(GLuint(A.Location));
    glVertexAttribPointer(GLuint(A.Location), A.Size, GL_FLOAT, 0, A.Stride,
                          reinterpret_cast<const void *>(A.Offset));
  };
  TRenderContext *Context = RenderContext();
  // Bound before any attribute is specified, because the enabled arrays and their pointers are
  // recorded in the bound vertex array object.
  Context->SetCurrentVao(Vao);
  const Cardinal VaoName = Vao != nullptr ? Vao->InternalCreate(Context) : 0;
  // With no vertex array object nothing is remembered between draws, so the attributes are
  // specified every time and switched off again at the end.
  if (VaoName == 0)
    for (const TVertexAttributeBinding &A : Attributes)
      Specify(A);
  else if (Cache.VaoAttributesContext != Context || Cache.VaoAttributesName != VaoName) {
    // A different name or context means the recorded list does not describe this object, as GL
    // does not share vertex array objects between contexts. The old list is therefore not used to
    // disable anything.
    for (const TVertexAttributeBinding &A : Attributes)
      Specify(A);
    // Records what the object now holds; the next draw compares against it. The entries include
    // the buffer name, stride and offset, so a change in any of these is noticed.
    Cache.VaoAttributes = Attributes;
    Cache.VaoAttributesContext = Context;
    Cache.VaoAttributesName = VaoName;
  } else if (Attributes != Cache.VaoAttributes) {
    // The vertex array object keeps its arrays enabled between draws: only a different
    // program (other locations) or new arrays (other offsets) specify them again.
    for (const TVertexAttributeBinding &A : Cache.VaoAttributes)
      glDisableVertexAttribArray(GLuint(A.Location));
    for (const TVertexAttributeBinding &A : Attributes)
      Specify(A);
    Cache.VaoAttributes = Attributes;
  }
  // Indexed by the value of Arrays.Primitive(), so the entries must follow the order of that
  // enumeration.
  static const GLenum Modes[] = {GL_TRIANGLES, GL_TRIANGLE_FAN, GL_TRIANGLE_STRIP, GL_LINE_STRIP,
                                 GL_LINE_LOOP, GL_LINES,        GL_POINTS};
  const GLenum Mode = Modes[Arrays.Primitive()];
  // Comes after the vertex array object is bound, since the index buffer binding is stored in it.
  if (Arrays.HasIndexes())
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, Cache.Buffers[vtIndex]);
  // First counts indices when the arrays are indexed and vertices otherwise.
  const auto Draw = [&](Integer First, Integer Count) {
    if (Arrays.HasIndexes())
      glDrawElements(Mode, Count, GL_UNSIGNED_INT, Arrays.IndexesPtr(First));
    else
      glDrawArrays(Mode, First, Count);
    ++FDrawCalls;
    if (FStatistics != nullptr)
      ++FStatistics->DrawCalls;
  };
  if (Arrays.Counts() != nullptr) {
    // Strips, fans and the like lie back to back. Counts of 4 and 3 draw (0, 4) and then (4, 3),
    // which adds two draw calls.
    Integer First = 0;
    for (Int64 i = 0; i < Arrays.Counts()->Count(); ++i) {
      const Integer Count = Integer((*Arrays.Counts())[i]);
      Draw(First, Count);
      First += Count;
    }
  } else
    Draw(0, Arrays.HasIndexes() ? Arrays.IndexesCount() : Arrays.Count());
  // Without a vertex array object the enabled arrays are shared state and would stay on for the
  // next shape, whose program may use other locations.
  if (VaoName == 0)
    for (const TVertexAttributeBinding &A : Attributes)
      glDisableVertexAttribArray(GLuint(A.Location));
}

} // namespace zelmar
