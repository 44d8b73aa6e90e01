#pragma once
// TShader: the generator of one shape's GLSL program. This part holds its source
// text and the plug mechanism: splicing fragments into the templates' plug
// points, inserting text at markers, defines, and the last rewrite of the
// geometry stage (varying passthrough). All of it is text; nothing touches GL.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/gl/rendering_types.h"
#include "engine/gl/render_options.h"
#include "engine/math/vectors.h"
#include "engine/render/geometry_arrays.h"
#include "engine/render/shader_generator.h"
#include "engine/render/shader_source.h"

namespace zelmar {

class TComposedShaderNode;
class TMFNode;
class TX3DNode;
class TX3DNodeList;

/* What a mirror's texture coordinates are made from (a RenderedTexture rendered through a
   ViewpointMirror, generated_textures.h): the mirror's plane in world space (unit
   normal), the mirror camera's point on it and its side and up vectors, and the
   rectangle of the mirror on the plane (left, bottom, width, height) in those vectors.
   A world point on the plane at (side, up) = (left, bottom) reads texture coordinate
   (0, 0), at (left + width, bottom + height) it reads (1, 1). */
struct TMirrorPlaneUniforms {
  TVector4 NormalizedPlane{0, 0, 1, 0};
  TVector3 CameraPositionOnPlane{0, 0, 0};
  TVector3 CameraSide{1, 0, 0};
  TVector3 CameraUp{0, 1, 0};
  TVector4 FrustumDimensions{0, 0, 1, 1};
  /* Writes "zelmar_NormalizedPlane", "zelmar_CameraPositionOnPlane", "zelmar_CameraSide",
     "zelmar_CameraUp" and "zelmar_FrustumDimensions". */
  void SetUniforms(TX3DShaderProgram &Program) const;
};

class TShader {
public:
  TShader();
  ~TShader();
  TShader(const TShader &) = delete;
  TShader &operator=(const TShader &) = delete;

  /* Empties the three source lists and every feature; plug counter 0,
     WarnMissingPlugs true, GeometryShaderMainDefined false, hash 0. */
  void Clear();

  // ---- Program generation (shader_generator*.cpp), in the order of use ----

  /* Seeds each stage with the main template of the variant (geometry: the default code). */
  void Initialize(bool APhongShading);
  bool PhongShading() const { return FPhongShading; }
  void EnableLighting();
  void EnableLight(Integer Number, const TLightShaderInput &Light);
  /* Effects: the texture node's "effects" (see TTextureShader). */
  void EnableTexture(Integer TextureUnit, TTextureType TextureType, const TTextureEnv &Env,
                     std::span<TX3DNode *const> Effects = {});
  void EnableTexGen(Integer TextureUnit, TTexGenerationComplete Generation, bool TransformToWorldSpace);
  void EnableTexGen(Integer TextureUnit, TTexGenerationComponent Generation, Integer Component,
                    const TVector4 &Plane);
  void EnableTextureMatrix(Integer TextureUnit, const TMatrix4 &Matrix);
  void EnableClipPlane(Integer ClipPlaneIndex, const TVector4 &Plane, bool PreferDiscard);
  void EnableAlphaTest(Single AlphaCutoff);
  void EnableFog(TShaderFogType FogType, TFogCoordinateSource Source, const TVector3 &Color,
                 Single VisibilityRange);
  void ModifyFog(TShaderFogType FogType, TFogCoordinateSource Source, Single VisibilityRange);
  void EnableBumpMapping(TBumpMapping ABumpMapping, Integer NormalMapTextureUnit,
                         Integer NormalMapTextureCoordinatesId, Single NormalMapScale, bool HeightMapInAlpha,
                         Single HeightMapScale);
  void EnableSkin(const std::vector<TMatrix4> *JointMatrices);
  void EnableShadowMap(Integer TextureUnit, const TShadowMapInput &ShadowMap);
  void EnableColorPerVertex(TColorMode Mode, TColorPerVertexType ColorType);
  void EnableSurfaceTexture(TSurfaceTexture SurfaceTexture, TTextureType TextureType, Integer TextureUnit,
                            Integer TextureCoordinatesId, const std::string &UniformTextureName);
  void EnableShaderLibrary(TShaderLibrary Library);
  /* The Effect nodes of the shape's appearance ("effects" field) and of its group (the
     traversal state's effects; may be null): each enabled Effect in GLSL (or with no
     language) plugs the code of its EffectParts into the program (after fog, before the
     camera-space library), its shader libraries are enabled, and the program needs
     shaders. Other nodes are ignored. The parts' code enters the program hash, so
     different effect code never shares a program. */
  void EnableAppearanceEffects(const TMFNode &Effects);
  void EnableGroupEffects(const TX3DNodeList *Effects);
  /* Plugs the enabled Effect nodes of Effects into CompleteCode (the own Source when
     nullptr); each one plugged is appended to EffectNodes. */
  void EnableEffects(std::span<TX3DNode *const> Effects, TShaderSource *CompleteCode = nullptr,
                     bool ForwardDeclareInFinalShader = false);
  /* An author's program replaces the templates: the three stages' sources become the
     node's ShaderParts (those with code; a geometry part keeps the geometry stage), the
     node joins EffectNodes (its declared fields are uniforms), missing plug points are
     not warned about and the program needs shaders. Generating then leaves out the
     lighting model, lights, common code, tone mapping and shadow functions, but still
     plugs effects and features into the plug points the author's code has and adds the
     defines (ZELMAR_HAS_NORMALS, gamma, tone mapping, driver workarounds) to every unit.
     The parts' code, not the node, enters the hash. Linking sends the node's isValid. */
  void EnableCustomShader(TComposedShaderNode &Node);
  /* The first ComposedShader of Shaders in GLSL (or with no language) is enabled with
     EnableCustomShader and gets isSelected TRUE; the shader nodes before it get
     isSelected FALSE. Returns it; null (nothing sent to the others) when none qualifies. */
  TComposedShaderNode *EnableCustomShaderCode(const TMFNode &Shaders);
  TComposedShaderNode *CustomShader() const { return FCustomShader; }
  /* The Effect nodes whose code goes into the program (their declared fields are the
     program's uniforms); known once they are enabled, before generating. */
  const std::vector<TX3DNode *> &EffectNodes() const { return FEffectNodes; }

  /* Adds the final terms once and returns the hash. */
  const TShaderCodeHash &ProgramHash();
  /* Builds every source text (steps before attaching); raises EGLSLError. */
  void GenerateSource();
  /* GenerateSource, then attaches, links and sets the after-link uniforms. */
  void GenerateAndLink(TX3DShaderProgram &Program, const std::string &ShapeNiceName);
  static void LinkFallback(TGLSLProgram &Program);
  void UpdateDynamicUniforms(TX3DShaderProgram &Program);
  bool NeedsNormals() const;
  bool SkinEnabled() const { return FSkinEnabled; }
  bool ShapeRequiresShaders() const { return FShapeRequiresShaders; }

  // Written by the renderer after Clear, before ProgramHash.
  TLightingModel LightingModel = lmPhong;
  TShadowSampling ShadowSampling = ssSimple;
  bool GammaCorrection = false;
  TToneMapping ToneMapping = tmNone;
  Integer MainTextureCoordinateIndex = -1;
  TVector4 MultiTextureColor{1, 1, 1, 1};
  Integer JointTextureUnit = -1;
  /* The material is a Phong one whose specular colour is not black (lights then add
     their specular term). */
  bool MaterialHasSpecular = false;
  TMatrix4 SceneModelView = TMatrix4::Identity();
  TShaderCamera RenderingCamera;
  /* The mirror data of the shape for mirror-plane texture coordinates (null: a mirror
     not yet rendered, read as the defaults of TMirrorPlaneUniforms). */
  const TMirrorPlaneUniforms *MirrorPlaneUniforms = nullptr;
  /* Clip planes: fixed-function when true (GL below 3.1). */
  bool ClipPlanesFixedFunction = false;
  /* Joint matrices that fit in the vertex uniforms. */
  Integer MaxSkinJoints = 64;
  /* Bump mapping builds its tangent frame per fragment from the screen-space derivatives
     of the position and the normal map's coordinates (the arrays have no tangents). Set
     before EnableBumpMapping. */
  bool BumpMappingTangentsFromDerivatives = false;
  /* Driver workarounds. */
  bool BuggyFrontFacing = false, BuggyShaderBumpMappingNumSteps = false, BuggyGLSLReadVarying = false;

  const std::vector<std::unique_ptr<TLightShader>> &LightShaders() const { return FLightShaders; }
  const std::vector<std::unique_ptr<TDynamicUniform>> &DynamicUniforms() const { return FDynamicUniforms; }

  TShaderSource &Source() { return SeededSource(); }
  const TShaderSource &Source() const { return SeededSource(); }

  /* Warn about plugs and markers not found (off while a user program replaces the
     templates, and while skinning code is plugged). */
  bool WarnMissingPlugs() const { return FWarnMissingPlugs; }
  void SetWarnMissingPlugs(bool Value) { FWarnMissingPlugs = Value; }
  /* A geometry fragment with main() was plugged: the program keeps its geometry stage. */
  bool GeometryShaderMainDefined() const { return FGeometryShaderMainDefined; }
  /* Plugged functions so far; names them uniquely within the program. */
  Integer PlugCounter() const { return FPlugCounter; }

  /* Splices the fragment PlugValue into stage EffectPartType: every PLUG_<name> function
     is renamed plugged_<counter>_<name>, called before each "/ * PLUG: <name> ... * /" point
     of CompleteCode (the own Source when nullptr; then the own Source when CompleteCode has
     none) with a forward declaration in that unit (in the own main unit when
     ForwardDeclareInFinalShader and the point is in unit 0), and the fragment is appended
     as a unit of its own. Nothing happens when the own Source has no unit of that stage. */
  void Plug(TShaderType EffectPartType, std::string PlugValue, TShaderSource *CompleteCode = nullptr,
            bool ForwardDeclareInFinalShader = false);
  /* Inserts Value and a line feed before the first Marker in Code[CodeIndex], else (when
     InsertAtBeginIfNotFound) at the unit's start. False, with a warning while
     WarnMissingPlugs, when nothing was inserted. */
  bool PlugAtMarker(TZelmarStringList &Code, Integer CodeIndex, const std::string &Marker,
                    const std::string &Value, bool InsertAtBeginIfNotFound);
  /* "#define Name" into every unit of the stage, at the early or the normal declarations
     marker (at the unit's start without one). */
  void AddDefine(const std::string &Name, TShaderType ShaderType, bool Early = false);
  /* The last text step before linking: drops the geometry stage when no geometry main()
     was plugged; else passes the marked varyings through it, sizes its input arrays and
     joins its units into one, the marked default unit last. Raises EGLSLError for a
     malformed passthrough declaration. */
  void FinishGeometryShader();

private:
  bool InsertPlugCalls(TZelmarStringList &Code, TShaderType EffectPartType, const std::string &PlugName,
                       const std::string &ProcedureName, const std::string &ForwardDeclaration,
                       bool ForwardDeclareInFinalShader);
  void PassVaryingsThroughGeometry();

  void ClearGenerator();
  void GenerateClipPlanes();
  void GenerateFog();
  void GenerateBumpMapping();
  void GenerateSkin();
  void GenerateShadowMaps();
  void GenerateSurfaceTextures();
  void AddEffectsToHash(std::span<TX3DNode *const> Effects);
  /* The hash terms of the effects of a light or a texture; Owner (light number + 1 or
     texture unit + 1) keeps equal code on two owners apart. */
  void AddOwnedEffectsToHash(std::span<TX3DNode *const> Effects, Integer Owner);
  void AddDynamicUniform(std::unique_ptr<TDynamicUniform> Uniform);
  /* isValid of the custom shader (when there is one), stamped with its scene's time. */
  void SendCustomShaderIsValid(bool Valid);
  void EnsureCoordinateShader(Integer Unit);
  friend class TTextureShader;
  friend class TLightShader;

  /* The stages' code; Initialize only notes the templates, copied in on first use (a
     shape whose program is cached never needs the text). */
  mutable TShaderSource FSource;
  mutable bool FSourcePending = false;
  TShaderSource &SeededSource() const;
  TShaderCodeHash FHash;
  bool FHashFinalized = false;
  bool FPhongShading = false;
  bool FLighting = false;
  bool FShapeRequiresShaders = false;
  std::vector<std::unique_ptr<TLightShader>> FLightShaders;
  /* Light shaders of earlier shapes, reused by EnableLight (no allocation per shape). */
  std::vector<std::unique_ptr<TLightShader>> FSpareLightShaders;
  std::vector<std::unique_ptr<TTextureCoordinateShader>> FTextureCoordinateShaders;
  std::vector<std::unique_ptr<TDynamicUniform>> FDynamicUniforms;
  std::vector<Integer> FTextureMatrixUnits;
  std::string FTexCoordGenCode;
  std::string FFragmentEndCode;
  bool FNeedsCameraInverseMatrix = false;
  bool FNeedsMirrorPlaneTexCoords = false;
  bool FTexGenNeedsNormals = false;
  bool FEyeWorldSpaceLibrary = false;
  // Clip planes.
  Integer FClipPlanesCount = 0;
  TClipPlaneAlgorithm FClipPlaneAlgorithm = cpClipDistance;
  // Alpha test.
  bool FAlphaTest = false;
  // Fog.
  bool FFogEnabled = false;
  TShaderFogType FFogType = sfLinear;
  TFogCoordinateSource FFogCoordinateSource = fcDepth;
  // Bump mapping.
  TBumpMapping FBumpMapping = bmNone;
  Integer FNormalMapTextureUnit = 0, FNormalMapTextureCoordinatesId = 0;
  Single FNormalMapScale = 1, FHeightMapScale = 0;
  bool FHeightMapInAlpha = false;
  bool FSetNormalMap = false, FSetNormalScale = false, FSetParallaxScale = false;
  // Skin.
  bool FSkinEnabled = false;
  const std::vector<TMatrix4> *FJointMatrices = nullptr;
  // Shadow maps.
  std::vector<std::pair<Integer, TShadowMapInput>> FShadowMaps;
  bool FShadowMapsUsed = false;
  // Colour per vertex.
  TColorPerVertexType FColorPerVertexType = ctNone;
  TColorMode FColorPerVertexMode = cmReplace;
  // Surface textures.
  struct TSurfaceTextureInfo {
    bool Enabled = false;
    Integer TextureUnit = 0, TextureCoordinatesId = 0;
    std::string UniformTextureName;
    TTextureType TextureType = tt2D;
  };
  std::array<TSurfaceTextureInfo, SurfaceTextureCount> FSurfaceTextures;
  bool FTextureUniformsDeclared = true;
  bool FGenerated = false;
  // Effects.
  std::vector<TX3DNode *> FAppearanceEffects, FGroupEffects, FEffectNodes;
  TComposedShaderNode *FCustomShader = nullptr;
  Integer FPlugCounter = 0;
  bool FWarnMissingPlugs = true;
  bool FGeometryShaderMainDefined = false;
};

/* Checks a generated program's text without a GPU: each unit of Source, with the prelude
   the GL layer adds (Upgrade as there), is written to a temporary directory and given to
   the external glslangValidator, which compiles and links all units of the program.
   True when it accepts them; Log gets its output. Raises Exception when the program is
   not installed. */
bool ValidateShaderSourceExternally(const TShaderSource &Source, std::string &Log, bool Upgrade = true);
/* glslangValidator is found on PATH. */
bool ShaderValidatorAvailable();

} // namespace zelmar
