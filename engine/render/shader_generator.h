#pragma once
// The inputs and helper records of the shader generator (TShader, shader.h): the
// identity hash of a generated program, the enumerations of its features, the light
// and shadow-map descriptions the renderer fills, and the per-draw uniforms.

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/gl/glsl_program.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TShader;
class TShaderSource;
class TX3DNode;

/* The kinds of feature entries in a program's identity record. */
enum THashFeature : Int64 {
  hfPhong = 1,
  hfLighting,
  hfLight,
  hfTexture,
  hfTexGen,
  hfTexGenComponent,
  hfTextureMatrix,
  hfClipPlane,
  hfAlphaTest,
  hfFog,
  hfModifyFog,
  hfBumpMapping,
  hfSurfaceTexture,
  hfColorPerVertex,
  hfShadowMap,
  hfShadowMapLight,
  hfSkin,
  hfShaderLibrary,
  hfEffect,
  hfEffectPart,
  hfEffectsOwner,
  hfFinal,
  hfText,
  hfCustomShader,
  hfCustomShaderPart
};

/* Identity of a generated program: the full, ordered record of the features the generator
   was given, with a 64-bit digest of it compared first. Every value that reaches the
   program's text (or a uniform set only once, after linking) is in the record, and each
   entry is its kind, its number of fields and the fields, so the record reads back one
   way only: equal records mean equal programs. Texts (an Effect's code, a sampler's
   name) are kept whole and compared whole. Node addresses never enter it (an address is
   reused after a free). */
struct TShaderCodeHash {
  std::vector<Int64> Terms;
  std::vector<std::string> Texts;
  std::uint64_t Digest = 0;

  void AddInteger(Int64 I)
  {
    Terms.push_back(I);
    // The whole word at once (the digest only sorts out unequal records quickly; equal
    // digests still compare the terms).
    std::uint64_t H = (Digest ? Digest : 14695981039346656037ull) ^ std::uint64_t(I);
    H *= 1099511628211ull;
    Digest = H ^ (H >> 29);
  }
  /* Kind, the number of fields, the fields. */
  void AddFeature(THashFeature Kind, std::initializer_list<Int64> Fields)
  {
    AddInteger(Int64(Kind));
    AddInteger(Int64(Fields.size()));
    for (Int64 F : Fields)
      AddInteger(F);
  }
  /* The whole text (an entry of kind hfText with its length in the terms). */
  void AddText(const std::string &Text);
  /* The bit pattern of a float: values that differ in any bit stay apart. */
  static Int64 Bits(Single Value);
  /* The multiplier, then the value times 1000 rounded halves to even (NaN and infinity as 0). */
  void AddFloat(Single Value, Cardinal UniqueMultiplier);
  void Clear()
  {
    Terms.clear();
    Texts.clear();
    Digest = 0;
  }
  /* The digest in hexadecimal, "/", the number of terms. */
  std::string ToString() const;
  bool operator==(const TShaderCodeHash &Other) const
  {
    return Digest == Other.Digest && Terms == Other.Terms && Texts == Other.Texts;
  }
};

enum TLightingModel { lmPhong, lmPhysical, lmUnlit };
enum TTextureType { tt2D, ttCubeMap, tt3D, ttShader };
enum TFogCoordinateSource { fcDepth, fcPassedCoordinate };
enum TClipPlaneAlgorithm { cpFixedFunction, cpClipDistance, cpDiscard };
enum TSurfaceTexture { stEmissive, stAmbient, stSpecular, stShininess, stMetallicRoughness, stOcclusion };
inline constexpr int SurfaceTextureCount = 6;
enum TShaderLibrary { slEyeWorldSpace };
enum TTexGenerationComplete { tgSphere, tgNormal, tgReflection, tgcMirrorPlane };
enum TTexGenerationComponent { tgEye, tgObject };
/* Fog kind, in the order of the X3D Fog node's fogType words. */
enum TShaderFogType { sfLinear, sfExponential };

/* Multi-texture mixing of one texture. */
enum TColorSource { csMaterial, csCurrentTexture, csConstant, csPreviousTexture };
enum TCombine { coModulate, coReplace, coAddSigned, coAdd, coSubtract, coBlend, coDot3Rgb, coDot3Rgba };
enum TTextureFunction { tfNone, tfComplement, tfAlphaReplicate };
enum TChannel { chRgb, chAlpha };

/* How one texture mixes into the running colour; index 0 RGB, 1 alpha. */
struct TTextureEnv {
  TCombine Combine[2] = {coModulate, coModulate};
  TColorSource Source[2] = {csMaterial, csMaterial};
  /* Which argument (0 texture, 1 source) coReplace takes. */
  Integer SourceArgument[2] = {0, 0};
  Single Scale[2] = {1, 1};
  bool Disabled = false;
  TTextureFunction TextureFunction = tfNone;
  TColorSource BlendAlphaSource = csCurrentTexture;
  Cardinal Hash() const;
};

/* A light shining on the shape, as the renderer describes it. Node is only the
   light's identity (compared, never dereferenced). */
enum TShaderLightKind { lkDirectional, lkPoint, lkSpot, lkSpotVrml1, lkEnvironment };
struct TLightShaderInput {
  const void *Node = nullptr;
  TShaderLightKind Kind = lkDirectional;
  /* Position and direction are in world coordinates (else in the shape's scene space). */
  bool WorldCoordinates = false;
  TVector3 Location{0, 0, 0};
  TVector3 Direction{0, 0, -1};
  /* Negative: no radius. */
  Single Radius = -1;
  TVector3 Attenuation{1, 0, 0};
  TVector3 Color{1, 1, 1};
  Single Intensity = 1;
  Single AmbientIntensity = 0;
  Single CutOffAngle = 0.785398f;
  Single BeamWidth = 1.570796f;
  Single DropOffRate = 0;
  /* The shape's light effects are enabled (the program then needs shaders). */
  bool HasEffects = false;
  /* The light node's "effects" (Effect nodes; others are ignored): plugged into the
     light's own code, so they may use its plug points (light_scale). */
  std::vector<TX3DNode *> Effects;
  /* An environment light: its transformation (light space to scene space, or to world
     space with WorldCoordinates), which turns its cube maps; whether it has a diffuse and
     a specular cube map (without one, the light's colour comes from every direction)
     and the texture units they are bound to (written by the renderer once it knows them,
     before the draw). */
  TMatrix4 Transform = TMatrix4::Identity();
  bool HasDiffuseTexture = false, HasSpecularTexture = false;
  Integer DiffuseTextureUnit = 0, SpecularTextureUnit = 0;

  bool Positional() const { return Kind == lkPoint || Kind == lkSpot || Kind == lkSpotVrml1; }
  bool Punctual() const { return Kind != lkEnvironment; }
  bool HasAttenuation() const;
};

/* A shadow map read by one light. Node and LightNode are identities only. */
struct TShadowMapInput {
  const void *Node = nullptr;
  const void *LightNode = nullptr;
  Integer Size = 1024;
  TMatrix4 LightProjection = TMatrix4::Identity();
  TMatrix4 LightModelView = TMatrix4::Identity();
};

/* The camera the shape is rendered with. */
struct TShaderCamera {
  TMatrix4 Matrix = TMatrix4::Identity();
  TMatrix4 InverseMatrix = TMatrix4::Identity();
  TMatrix4 RotationMatrix = TMatrix4::Identity();
  TMatrix4 RotationInverseMatrix = TMatrix4::Identity();
};

/* A uniform written before every draw. Declaration (may be empty) goes into the vertex
   declarations. */
class TDynamicUniform {
public:
  virtual ~TDynamicUniform() = default;
  std::string Name;
  std::string Declaration;
  virtual void SetUniform(TGLSLProgram &Program) = 0;
};

template <class T> class TDynamicUniformValue : public TDynamicUniform {
public:
  T Value{};
  void SetUniform(TGLSLProgram &Program) override { Program.SetUniform(Name, Value); }
};
using TDynamicUniformSingle = TDynamicUniformValue<Single>;
using TDynamicUniformVec3 = TDynamicUniformValue<TVector3>;
using TDynamicUniformVec4 = TDynamicUniformValue<TVector4>;
using TDynamicUniformMat4 = TDynamicUniformValue<TMatrix4>;
using TDynamicUniformInteger = TDynamicUniformValue<Integer>;

/* The last values written to one light's uniforms in one program. */
class TLightUniforms {
public:
  Integer Number = 0;
  TVector3 Position{0, 0, 0}, SpotDirection{0, 0, 0}, Attenuation{0, 0, 0}, AmbientColor{0, 0, 0},
      Color{0, 0, 0};
  Single SpotCosCutoff = 0, BeamWidth = 0, SpotExponent = 0, SpotCutoff = 0, Radius = 0;
  TMatrix3 EnvironmentRotation{};
  Integer DiffuseTextureUnit = 0, SpecularTextureUnit = 0;
};

/* The uniforms the renderer sets on every shape it draws. */
enum TRendererUniform {
  ruModelViewMatrix,
  ruProjectionMatrix,
  ruNormalMatrix,
  ruGlobalAmbient,
  ruUnlitColor,
  ruMaterialEmissiveAlpha,
  ruMaterialDiffuseAlpha,
  ruMaterialAmbient,
  ruMaterialEmissive,
  ruMaterialSpecular,
  ruMaterialShininess,
  ruMaterialBaseAlpha,
  ruMaterialMetallic,
  ruMaterialRoughness,
  ruMaterialOcclusionStrength,
  ruCount
};

/* The vertex attributes the renderer feeds; the texture coordinates of unit i are
   raMultiTexCoord0 + i. */
enum TRendererAttribute {
  raVertex,
  raNormal,
  raTangent,
  raColorPerVertex,
  raFogCoord,
  raSkinWeights0,
  raSkinJoints0,
  raMultiTexCoord0,
  raCount = raMultiTexCoord0 + 8
};

/* A program made by TShader: keeps the light uniforms' last values, and the locations and
   last values of the renderer's own uniforms. */
class TX3DShaderProgram : public TGLSLProgram {
  ZELMAR_CLASS_NAME(TX3DShaderProgram)
public:
  std::vector<std::unique_ptr<TLightUniforms>> Lights;

  /* Linking forgets the kept locations and values. */
  void Link() override;
  /* Sets the renderer's uniform U (silently nothing when the program lacks it); no GL
     call when the program holds that value already (set through here since the link). */
  template <class T> void SetRendererUniform(TRendererUniform U, const T &Value)
  {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(TKeptUniform::Bytes));
    TKeptUniform &K = FKept[std::size_t(U)];
    if (K.Location == LocationUnknown)
      K.Location = RendererUniformLocation(U);
    if (K.Location < 0)
      return;
    if (K.Valid && std::memcmp(K.Bytes, &Value, sizeof(T)) == 0)
      return;
    std::memcpy(K.Bytes, &Value, sizeof(T));
    K.Valid = true;
    TGLSLUniform Uniform;
    Uniform.Owner = this;
    Uniform.Location = K.Location;
    Uniform.SetValue(Value);
  }

  /* The location of the renderer's attribute A (-1: the program has none). */
  Integer AttributeLocation(TRendererAttribute A)
  {
    Integer &L = FAttributeLocations[std::size_t(A)];
    if (L == LocationUnknown)
      L = RendererAttributeLocation(A);
    return L;
  }
  /* The location of "zelmar_MultiTexCoord<Unit>" (-1: none). */
  Integer TexCoordAttributeLocation(Cardinal Unit);

private:
  static constexpr Integer LocationUnknown = -2;
  Integer RendererAttributeLocation(TRendererAttribute A);
  std::array<Integer, raCount> FAttributeLocations = MakeUnknownLocations();
  static constexpr std::array<Integer, raCount> MakeUnknownLocations()
  {
    std::array<Integer, raCount> R{};
    R.fill(LocationUnknown);
    return R;
  }
  struct TKeptUniform {
    Integer Location = LocationUnknown;
    bool Valid = false;
    alignas(16) unsigned char Bytes[64];
  };
  Integer RendererUniformLocation(TRendererUniform U);
  std::array<TKeptUniform, ruCount> FKept{};
};

enum TLightDefine {
  ldTypePositional,
  ldTypeSpot,
  ldTypeEnvironment,
  ldTypePunctual,
  ldHasAttenuation,
  ldHasRadius,
  ldHasAmbient,
  ldHasSpecular,
  ldHasBeamWidth,
  ldHasSpotExponent,
  ldHasDiffuseTexture,
  ldHasSpecularTexture
};

/* One light's generated code and uniforms. */
class TLightShader {
public:
  Integer Number = 0;
  TLightShaderInput Light;
  TShader *Shader = nullptr;
  TLightingModel LightingModel = lmPhong;
  std::vector<TLightDefine> Defines;

  void Prepare(TShaderCodeHash &Hash, Integer LightNumber);
  /* Built on first request. */
  TShaderSource &Code();
  void SetUniforms(TX3DShaderProgram &Program);
  /* Ready for another light: no code, no defines (their storage kept). */
  void Reset();
  ~TLightShader();

private:
  std::unique_ptr<TShaderSource> FCode;
};

/* Coordinates of one texture unit; TTextureShader adds the sampling. */
class TTextureCoordinateShader {
public:
  virtual ~TTextureCoordinateShader() = default;
  Integer TextureUnit = 0;
  bool HasMatrixTransform = false;
  static std::string CoordName(Integer N);
  static std::string MatrixName(Integer N);
  virtual void PrepareHash(TShaderCodeHash &Hash);
  struct TTexts {
    std::string TextureApply, TextureColorDeclare, CoordInitialize, CoordMatrix, AttributeDeclare,
        VertexVaryings, FragmentVaryings, UniformsDeclare;
  };
  virtual void GenerateCode(Integer MainTextureCoordinateIndex, TTexts &Texts);
};

class TTextureShader : public TTextureCoordinateShader {
public:
  TTextureType TextureType = tt2D;
  TTextureEnv Env;
  TShader *Shader = nullptr;
  /* The texture node's "effects": plugged into the texture's sampling code (the
     texture_color plug point), their functions declared in the final program. */
  std::vector<TX3DNode *> Effects;
  std::string UniformName;
  Integer UniformValue = 0;
  void PrepareHash(TShaderCodeHash &Hash) override;
  void GenerateCode(Integer MainTextureCoordinateIndex, TTexts &Texts) override;
};

/* The statements mixing "texture_color" into "fragment_color" by Env. */
std::string TextureMixingCode(const TTextureEnv &Env, const TVector4 &MultiTextureColor);

/* The constant texts (shader_generator_templates.cpp). */
namespace shader_templates {
std::string MainVertex(bool PhongShading);
std::string MainFragment(bool PhongShading);
extern const char *const VertexCommon;
extern const char *const FragmentCommon;
extern const char *const ToneMapping;
std::string LightingModelDeclarations(TLightingModel Model);
std::string LightingModel(TLightingModel Model, bool PhongShading);
std::string LightTemplate(TLightingModel Model);
std::string ShadowMapFunctions(Integer ShadowSampling);
extern const char *const FallbackVertex;
extern const char *const FallbackFragment;
extern const char *const BumpMappingVertex;
extern const char *const BumpMappingFragment;
extern const char *const Skin;
extern const char *const EyeWorldSpace;
} // namespace shader_templates

} // namespace zelmar
