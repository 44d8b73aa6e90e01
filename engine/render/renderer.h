#pragma once
// The shape renderer: TGLShape (a scene shape that holds its GL resources through the
// renderer cache) and TRenderer, which draws one shape at a time between RenderBegin and
// RenderEnd: it takes the shape's arrays and buffers from the cache, generates the
// shape's program (lighting, material inputs, colour per vertex), sets the GL state and
// issues one draw call per primitive list of the arrays.
//
// Main thread only; the GL context must be current.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/delegate.h"
#include "engine/images/encoded_image.h"
#include "engine/math/vectors.h"
#include "engine/render/geometry_arrays.h"
#include "engine/render/render_caches.h"
#include "engine/render/renderer_custom_shaders.h"
#include "engine/render/renderer_textures.h"
#include "engine/render/shader.h"
#include "engine/render/shadow_edges.h"
#include "engine/render/shape_sort.h"
#include "engine/scene/shape.h"

namespace zelmar {

class TZelmarSceneCore;
class TX3DNode;
class TAbstractGeometryNode;
class TAbstractTextureNode;
class TAbstractMaterialNode;
class TAbstractOneSidedMaterialNode;
class TAppearanceNode;
class TFogNode;
class TAbstractLightNode;
class TX3DGraphTraverseState;
struct TTraversingInfo;
struct TLightInstance;
class TLightInstancesList;
class TShadowMapRenderer;

/* Process-wide: the colour space in which shapes without a physical material are lit.
   csSRGB (initially) and csLinearWhenPhysicalMaterial: colours and textures are lit as
   given; csLinear: textures are read as sRGB into linear values and the lit colour is
   encoded back for the screen. Shapes with a physical material are always lit that
   linear way (glTF 2.0). A change applies to the programs made after it. */
extern TColorSpace ColorSpace;
/* Process-wide: the tone-mapping operator applied to every lit colour; tmNone initially. */
extern TToneMapping ToneMapping;

/* The material inputs of a shape, read from its appearance. */
struct TShapeMaterial {
  TLightingModel LightingModel = lmUnlit;
  TVector3 DiffuseColor{1, 1, 1};
  TVector3 EmissiveColor{0, 0, 0};
  TVector3 SpecularColor{0, 0, 0};
  Single AmbientIntensity = 0.2f;
  Single Shininess = 0.2f;
  Single Transparency = 0;
  Single Metallic = 1, Roughness = 1;
};

/* The material of Shape's appearance: Material, PhysicalMaterial or UnlitMaterial fields;
   for VRML 1.0 geometry the state's current Material; white unlit without a material. */
TShapeMaterial ShapeMaterial(TShape &Shape);
/* What Appearance->Material() answers (null for a null Appearance), with the common
   material classes told by their type identity instead of a cast through the node
   hierarchy: the renderer asks several times per shape and frame. */
TAbstractMaterialNode *AppearanceMaterial(TAppearanceNode *Appearance);
/* Material as a one-sided material (Material, PhysicalMaterial, UnlitMaterial or a
   subclass), else null; the common classes without a cast. */
TAbstractOneSidedMaterialNode *OneSidedMaterial(TAbstractMaterialNode *Material);

/* The geometry arrays of Shape (positions, normals, colours per vertex when present,
   texture coordinates for TexCoordsNeeded units); null when the geometry gives nothing to
   draw. With TangentsCoordinateSet >= 0 (a normal-mapped shape) the arrays get tangents
   oriented by that texture-coordinate set, where the geometry's generator makes them. */
std::unique_ptr<TGeometryArrays> GenerateShapeArrays(TShape &Shape, Cardinal TexCoordsNeeded = 0,
                                                     Integer TangentsCoordinateSet = -1);

/* The texture node drawn on unit 0: the appearance's texture (the first single texture of
   a MultiTexture), else the material's diffuse, base or emissive (unlit) texture; null
   when none. */
TAbstractTextureNode *ShapeTexture(TShape &Shape);
/* The material's main texture: the diffuse (Material), base (PhysicalMaterial) or
   emissive (UnlitMaterial) texture, with its mapping in Mapping when given; null when
   none. */
TAbstractTextureNode *MaterialMainTexture(TAbstractMaterialNode *Material, std::string *Mapping = nullptr);
/* VRML 1.0: the state's current Texture2 when it has an image or a file name, else null. */
TAbstractTextureNode *VRML1StateTexture(TShape &Shape);

/* How Shape's alpha is used: acNone (opaque), acTest (alpha test) or acBlending. The
   appearance's alphaMode decides; with AUTO a transparent material blends, else the
   texture's alpha channel decides. */
TAlphaChannel ShapeAlphaChannel(TShape &Shape);

/* Program slots per shape, one per rendering pass. */
inline constexpr int RenderingPassCount = 12;
/* The slot of a pass from its three components (in shadow, wireframe, the caller's
   own flag): each has its own weight (1, 2, 4), so no two combinations share a slot. */
constexpr Byte RenderingPass(bool Component0, bool Component1, bool Component2)
{
  return Byte(Byte(Component0) * 1 + Byte(Component1) * 2 + Byte(Component2) * 4);
}

class TGLShape : public TShape {
  ZELMAR_CLASS_NAME(TGLShape)
public:
  using TShape::TShape;
  ~TGLShape() override;

  /* Releases the cache references (arrays, buffers, program). */
  void GLContextClose();
  TShapeCache *Cache() const { return FCache; }
  /* The program of a pass slot; null until the shape is drawn in that pass. */
  TShaderProgramCache *ProgramCache(Byte Pass = 0) const { return FProgramCache[Pass]; }
  /* The arrays go into the cache's unshared list. */
  bool DisableSharedCache = false;
  /* The shape is drawn blended (ShapeAlphaChannel is acBlending). */
  bool UseBlending();
  /* The shape's occlusion query (0: none yet; deleted by GLContextClose), whether one was
     issued, and the frame number it was last issued in. */
  Cardinal OcclusionQueryId = 0;
  bool OcclusionQueryAsked = false;
  Int64 OcclusionQueryFrame = 0;
  /* The shape's shadow-volume data (caster triangles and edges), made on first use. */
  TShapeShadowVolumes &ShadowVolumes();
  /* The shape's mirror data (the plane and camera of its RenderedTexture seen through a
     ViewpointMirror), made on first use; null before. */
  TMirrorPlaneUniforms *MirrorPlane() const { return FMirrorPlane.get(); }
  TMirrorPlaneUniforms &MirrorPlaneCreate();
  /* The arrays (shared with the shapes of the same geometry node, which changed for
     them too) are made again at the next draw. */
  void GeometryArraysChanged() override;
  /* Ask the processor for the memory a draw of this shape reads first (no effect on
     results): PrefetchObject for the shape itself, then, once that has arrived, a few
     shapes later, PrefetchReferenced for its state and caches. For walks over many shapes,
     whose misses on scattered shapes would otherwise stall each draw. */
  void PrefetchObject() const;
  void PrefetchReferenced() const;

private:
  friend class TRenderer;
  std::unique_ptr<TShapeShadowVolumes> FShadowVolumes;
  std::unique_ptr<TMirrorPlaneUniforms> FMirrorPlane;
  /* The appearance's chosen ComposedShader (renderer_custom_shaders.h), chosen on first draw. */
  std::unique_ptr<TShapeCustomShader> FCustomShader;
  /* The textures of its effects' and custom shader's node fields (their warnings, once per shape). */
  std::unique_ptr<TShaderFieldTextures> FShaderFieldTextures;
  TShapeCache *FCache = nullptr;
  std::array<TShaderProgramCache *, RenderingPassCount> FProgramCache{};
  TRendererCache *FRendererCache = nullptr;
};

/* The rendering camera: view and projection. */
struct TRenderCamera {
  TMatrix4 Matrix = TMatrix4::Identity();
  TMatrix4 ProjectionMatrix = TMatrix4::Identity();
  TVector3 Position{0, 0, 0};
  TVector3 Direction{0, 0, -1};
  TVector3 Up{0, 1, 0};
  /* The near and far planes of ProjectionMatrix. */
  Single ZNear = 0.01f, ZFar = 1000;
  /* The headlight follows another camera than the one drawn through (a viewport in
     design mode draws through its design camera while the headlight stays at the
     design's camera): its world position and direction. HeadlightOff: no headlight. */
  bool HeadlightOwnView = false, HeadlightOff = false;
  TVector3 HeadlightPosition{0, 0, 0}, HeadlightDirection{0, 0, -1};
};

/* One light in world space. */
struct TRenderLight {
  TLightShaderInput Input;
};

/* The shader description of a light instance met by traversal (in scene space). */
TLightShaderInput LightShaderInput(const TLightInstance &Instance);

/* At most this many lights shine on one shape (the headlight included); later ones are
   ignored. */
inline constexpr Integer MaxLightsPerShape = 16;
/* At most this many clip planes cut one shape (the clip distances every GL 3 gives);
   later ones are ignored. */
inline constexpr Integer MaxClipPlanes = 8;

struct TRenderStatistics;

/* What RenderShape does: draw (rmRender); make the arrays, buffers, textures and program
   without drawing (rmPrepareRenderSelf); make only the textures (rmPrepareRenderClones). */
enum TRenderMode : Byte { rmRender, rmPrepareRenderSelf, rmPrepareRenderClones };

class TRenderer {
public:
  explicit TRenderer(TRendererCache &Cache) : FCache(Cache), FShader(std::make_unique<TShader>()) {}

  /* Lights shine on every shape (the headlight, in world coordinates); each shape adds
     the lights of its state (global and scoped ones) that are on. */
  void RenderBegin(const TRenderCamera &Camera, const std::vector<TRenderLight> &Lights,
                   bool PassComponent0 = false, bool PassComponent1 = false, bool PassComponent2 = false);
  /* Switches the wireframe component of the pass (around wireframe drawings). */
  void SetPassComponent1(bool Value);
  Byte Pass() const { return FPass; }
  /* Draws Shape placed by SceneTransform (times its own state's transformation). */
  void RenderShape(TGLShape &Shape, const TMatrix4 &SceneTransform, TDepthRange DepthRange = drFull);
  /* Whether the shapes drawn next belong to a scene placed by a changing transformation
     (the dynamic-transform flag of their collection): then every positional light with a
     radius lights them, else only those whose radius reaches the shape's box. */
  bool DynamicTransform() const { return FDynamicTransform; }
  void SetDynamicTransform(bool Value) { FDynamicTransform = Value; }
  void RenderEnd();
  /* Texture filters and bump mapping from render options (the defaults without). */
  void SetRenderOptions(const TZelmarRenderOptions *Options);
  /* The options last given to SetRenderOptions (not owned; null: the defaults). */
  const TZelmarRenderOptions *RenderOptions() const { return FRenderOptions; }
  /* Shapes are drawn in one unlit colour, without lights, textures, colours per vertex or
     alpha test: while an override colour is set (the wireframe drawings of render options'
     WireframeColor), else when the render options' Mode is rmSolidColor (their
     SolidColor). */
  void SetSolidColorOverride(const TVector3 &Color)
  {
    FSolidColorOverride = true;
    FSolidColorOverrideValue = Color;
  }
  void ClearSolidColorOverride() { FSolidColorOverride = false; }
  bool SolidColorOverride() const { return FSolidColorOverride; }
  /* Whether the next shape is drawn in a solid colour, and which. */
  bool SolidColorMode(TVector3 &Color) const;
  /* The scene's bound Fog (null: none), for shapes without a LocalFog in scope. */
  void SetFog(TFogNode *Fog) { FFog = Fog; }
  /* The fog of shapes whose scene binds none (the viewport's fog; null: none). */
  TFogNode *GlobalFog() const { return FGlobalFog; }
  void SetGlobalFog(TFogNode *Fog) { FGlobalFog = Fog; }
  /* The order of the shapes of each pass in a scene's Render (shape_sort.h). */
  TShapeSortSettings ShapeSort;
  /* RenderSceneWithShadowVolumes also draws the shadow volumes, see-through yellow
     (debugging). */
  bool ShadowVolumesRender = false;
  /* A light left out of every shape (null: none), for drawing what lies in its shadow;
     while set, RenderBegin takes the in-shadow pass slot. */
  void SetLightOff(const TX3DNode *Light) { FLightOff = Light; }
  /* The world's global lights (null: none; not owned), in world coordinates
     (global_lights.h): after the lights given to RenderBegin, each shape gets those that
     are on, except the lights of its own scene (its state holds them already) and the one
     left out by SetLightOff; none when the render options turn ReceiveGlobalLights off.
     Kept across RenderBegin calls. */
  void SetGlobalLights(const TLightInstancesList *Value) { FGlobalLights = Value; }
  /* Given: the global lights carry the world's headlight (AddWorldGlobalLights), so
     scenes add no headlight of their own; Node (null: the world has none this frame) is
     the headlight's node, which lights every shape, its own scene's too. */
  void SetWorldHeadlight(bool Given, const TAbstractLightNode *Node)
  {
    FWorldHeadlightGiven = Given;
    FWorldHeadlightNode = Node;
  }
  bool WorldHeadlightGiven() const { return FWorldHeadlightGiven; }
  /* The world's headlight node given to SetWorldHeadlight (null: none). */
  const TAbstractLightNode *WorldHeadlightNode() const { return FWorldHeadlightNode; }
  /* Asked, for each light that is on (Global: one of the global lights, else one of the
     shape's state), whether it lights Shape; it may only switch it off. Unassigned, the
     global lights of the shape's own scene are left out, except the world's headlight
     node. Kept across RenderBegin calls. */
  using TLightRenderEvent =
      TDelegate<void(const TGLShape &Shape, const TLightInstance &Light, bool Global, bool &LightOn)>;
  /* The rule used when no event is assigned: a global light lights Shape unless its node
     belongs to the shape's own scene (whose state holds it already) and is not Headlight. */
  static bool GlobalLightReaches(const TGLShape &Shape, const TLightInstance &Light,
                                 const TAbstractLightNode *Headlight);
  void SetLightRenderEvent(const TLightRenderEvent &Value) { FLightRenderEvent = Value; }
  const TLightRenderEvent &LightRenderEvent() const { return FLightRenderEvent; }
  const TLightInstancesList *GlobalLights() const { return FGlobalLights; }
  /* The shadow maps shapes read (null: none), shadow_map_renderer.h. */
  void SetShadowMaps(const TShadowMapRenderer *Value) { FShadowMaps = Value; }
  const TShadowMapRenderer *ShadowMaps() const { return FShadowMaps; }
  /* The shadow-map lookup of shapes (from the render options; ssPCF16 without them). */
  TShadowSampling ShadowSampling() const { return FShadowSampling; }
  /* While set (the shadow-map pass), shapes are drawn with Program alone: it gets the
     model-view and projection matrices, and no lights, material or textures. A shape
     whose alpha is tested against its 2D texture (explicit coordinates) is drawn with
     AlphaTestProgram instead when given: it also gets the texture (its unit in
     "zelmar_texture_0") and the cutoff ("zelmar_alpha_cutoff"). */
  void SetDepthProgram(TX3DShaderProgram *Program, TX3DShaderProgram *AlphaTestProgram = nullptr,
                       bool VarianceShadowMap = false)
  {
    FDepthProgram = Program;
    FDepthProgramAlphaTest = AlphaTestProgram;
    FDepthVariance = Program != nullptr && VarianceShadowMap;
  }
  /* A depth program is set: shapes are drawn into a shadow map. */
  bool DepthPass() const { return FDepthProgram != nullptr; }
  /* The depth pass fills a variance shadow map: a shape skinned in the vertex shader keeps
     its generated program there (which writes colour, not the depth moments), with a
     warning once per renderer. */
  bool DepthVariance() const { return FDepthVariance; }

  /* Restores what RenderBegin changed (program, buffers, culling, the full depth range)
     for drawings that follow. */
  /* rmRender initially. */
  TRenderMode RenderMode() const { return FRenderMode; }
  void SetRenderMode(TRenderMode Value) { FRenderMode = Value; }
  /* The record the drawing is counted in (null: none; not owned), kept across RenderBegin
     calls: every draw call adds to DrawCalls; the callers add their shapes and scenes
     unless InShadow. */
  void SetStatistics(TRenderStatistics *Value) { FStatistics = Value; }
  TRenderStatistics *Statistics() const { return FStatistics; }
  /* A light is left out (SetLightOff): the shapes are drawn as they look in its shadow,
     a second drawing of the frame that statistics do not count. */
  bool InShadow() const { return FLightOff != nullptr; }
  /* Draw calls issued since RenderBegin. */
  Integer DrawCalls() const { return FDrawCalls; }
  Integer ShapesRendered() const { return FShapesRendered; }

private:
  void DrawMesh(TGLShape &Shape, TX3DShaderProgram &Program);
  /* Draws Shape with FDepthProgram (its arrays made). */
  void RenderShapeDepth(TGLShape &Shape, const TMatrix4 &SceneTransform, const TShapeTexturePlan &Textures);

  TRendererCache &FCache;
  bool FDynamicTransform = false;
  std::unique_ptr<TShader> FShader;
  bool FShaderBusy = false;
  TRenderCamera FCamera;
  /* The inverse of FCamera.Matrix (identity when it has none). */
  TMatrix4 FCameraInverse = TMatrix4::Identity();
  std::vector<TRenderLight> FLights;
  TFogNode *FFog = nullptr;
  TFogNode *FGlobalFog = nullptr;
  const TX3DNode *FLightOff = nullptr;
  const TLightInstancesList *FGlobalLights = nullptr;
  bool FWorldHeadlightGiven = false;
  const TAbstractLightNode *FWorldHeadlightNode = nullptr;
  TLightRenderEvent FLightRenderEvent;
  const TShadowMapRenderer *FShadowMaps = nullptr;
  TShadowSampling FShadowSampling = ssPCF16;
  TX3DShaderProgram *FDepthProgram = nullptr, *FDepthProgramAlphaTest = nullptr;
  bool FDepthVariance = false, FVarianceSkinWarned = false;
  TShapeTextureOptions FTextureOptions;
  const TZelmarRenderOptions *FRenderOptions = nullptr;
  bool FSolidColorOverride = false;
  TVector3 FSolidColorOverrideValue{0, 0, 0};
  std::array<bool, 3> FPassComponents{};
  Byte FPass = 0;
  Integer FDrawCalls = 0;
  Integer FShapesRendered = 0;
  TRenderMode FRenderMode = rmRender;
  TRenderStatistics *FStatistics = nullptr;
  /* DrawMesh's list of attribute arrays, kept to reuse its storage. */
  std::vector<TVertexAttributeBinding> FAttributes;
};

/* Between its construction and destruction Renderer prepares instead of drawing: begun
   for Camera and Lights in rmPrepareRenderSelf, with no statistics, so that each
   RenderShape makes the shape's arrays, textures and program and draws nothing. The end
   restores the mode, statistics, fog and dynamic-transform flag (exceptions too). */
class TRendererPrepareScope {
public:
  TRendererPrepareScope(TRenderer &Renderer, const TRenderCamera &Camera,
                        const std::vector<TRenderLight> &Lights);
  ~TRendererPrepareScope();
  TRendererPrepareScope(const TRendererPrepareScope &) = delete;
  TRendererPrepareScope &operator=(const TRendererPrepareScope &) = delete;

private:
  TRenderer &FRenderer;
  TRenderMode FSavedMode;
  TRenderStatistics *FSavedStatistics;
  bool FSavedDynamicTransform;
};

} // namespace zelmar
