// TShader's program generation: feature state, the identity hash, assembly of the
// sources and linking. Lights, textures and the other features are in
// shader_generator_*.cpp.

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/base/exceptions.h"
#include "engine/base/string_utils.h"
#include "engine/math/vector_lists.h"
#include "engine/render/shader.h"
#include "engine/render/shader_generator.h"

namespace zelmar {

namespace {

/* FNV-1a of Size bytes, continuing from Digest (0: the start). */
std::uint64_t DigestBytes(std::uint64_t Digest, const void *Data, std::size_t Size)
{
  // A zero Digest stands for "nothing hashed yet" and is replaced by the FNV offset basis, so a
  // default digest can be passed straight in. Hashing zero bytes from 0 therefore returns the
  // basis, not 0.
  std::uint64_t H = Digest ? Digest : 14695981039346656037ull;
  const auto *Bytes = static_cast<const unsigned char *>(Data);
  for (std::size_t k = 0; k < Size; ++k) {
    H ^= Bytes[k];
    H *= 1099511628211ull;
  }
  return H;
}

} // namespace

void TShaderCodeHash::AddText(const std::string &Text)
{
  // The length goes in ahead of the bytes so that the split between consecutive texts counts: "ab"
  // then "c" records lengths 2 and 1, while "a" then "bc" records 1 and 2, though the concatenated
  // bytes are the same.
  AddFeature(hfText, {Int64(Text.size())});
  Texts.push_back(Text);
  Digest = DigestBytes(Digest, Text.data(), Text.size());
}

// Takes the exact bit pattern, so values that differ in the last bit stay apart, as do 0.0 and
// -0.0. Going through an unsigned 32-bit integer keeps the result non-negative: 1.0 gives
// 1065353216 and -1.0 gives 3212836864.
Int64 TShaderCodeHash::Bits(Single Value)
{
  std::uint32_t B = 0;
  std::memcpy(&B, &Value, sizeof(B));
  return Int64(B);
}

void TShaderCodeHash::AddFloat(Single Value, Cardinal UniqueMultiplier)
{
  // Rounds to thousandths, unlike Bits: 0.1231 and 0.1234 both become 123 and add equal terms. Use
  // it only where such a small difference may share a program.
  double Scaled = std::nearbyint(double(Value) * 1000.0);
  // Guarded: converting NaN or a value out of range to an integer is undefined.
  if (!std::isfinite(Scaled))
    Scaled = 0;
  // Clamped to the 32-bit range before the cast: 10000000.0 scales to 1e10 and is stored as
  // 2147483647, so all larger values give the same term.
  Scaled = std::fmax(-2147483648.0, std::fmin(2147483647.0, Scaled));
  // The multiplier is not multiplied in; it is a term of its own before the value, which keeps
  // equal values with different multipliers apart.
  AddInteger(Int64(UniqueMultiplier));
  AddInteger(Int64(Scaled));
}

std::string TShaderCodeHash::ToString() const
{
  // Sixteen hex digits and the terminator need 17 bytes. The number of terms is appended after the
  // slash, outside this buffer.
  char Buffer[32];
  std::snprintf(Buffer, sizeof(Buffer), "%016llx", static_cast<unsigned long long>(Digest));
  return std::string(Buffer) + "/" + std::to_string(Terms.size());
}

TShader::TShader() = default;
TShader::~TShader() = default;

// Resets the per-shape feature state and part of the renderer-written fields. ToneMapping, the
// camera, SceneModelView, MirrorPlaneUniforms, MaxSkinJoints and the driver workaround flags are
// not touched here.
void TShader::ClearGenerator()
{
  FHash.Clear();
  FHashFinalized = false;
  FPhongShading = false;
  FLighting = false;
  FShapeRequiresShaders = false;
  for (std::unique_ptr<TLightShader> &L : FLightShaders)
    FSpareLightShaders.push_back(std::move(L));
  // The loop above left only null pointers behind, and later loops over the lights dereference
  // each entry without a check, so the list has to be emptied as well.
  FLightShaders.clear();
  FTextureCoordinateShaders.clear();
  FDynamicUniforms.clear();
  FTextureMatrixUnits.clear();
  FTexCoordGenCode.clear();
  FFragmentEndCode.clear();
  FNeedsCameraInverseMatrix = FNeedsMirrorPlaneTexCoords = FTexGenNeedsNormals = false;
  FEyeWorldSpaceLibrary = false;
  FClipPlanesCount = 0;
  FClipPlaneAlgorithm = cpClipDistance;
  FAlphaTest = false;
  FFogEnabled = false;
  FBumpMapping = bmNone;
  FNormalMapTextureUnit = FNormalMapTextureCoordinatesId = 0;
  FNormalMapScale = 1;
  FHeightMapScale = 0;
  FHeightMapInAlpha = false;
  FSetNormalMap = FSetNormalScale = FSetParallaxScale = false;
  FSkinEnabled = false;
  FJointMatrices = nullptr;
  FShadowMaps.clear();
  FShadowMapsUsed = false;
  FColorPerVertexType = ctNone;
  FColorPerVertexMode = cmReplace;
  FSurfaceTextures = {};
  FTextureUniformsDeclared = true;
  FGenerated = false;
  FAppearanceEffects.clear();
  FGroupEffects.clear();
  FEffectNodes.clear();
  FCustomShader = nullptr;
  LightingModel = lmPhong;
  ShadowSampling = ssSimple;
  GammaCorrection = false;
  MainTextureCoordinateIndex = -1;
  MultiTextureColor = TVector4(1, 1, 1, 1);
  JointTextureUnit = -1;
  MaterialHasSpecular = false;
  BumpMappingTangentsFromDerivatives = false;
}

void TShader::Initialize(bool APhongShading)
{
  FPhongShading = APhongShading;
  // No template text is copied yet; SeededSource does that on first access, using the
  // FPhongShading stored above. A shape that only needs its hash never pays for the copy.
  FSourcePending = true;
  FHash.AddFeature(hfPhong, {Int64(APhongShading)});
  if (APhongShading)
    FShapeRequiresShaders = true;
}

// All access to the stages' code goes through here. Even a read through a const TShader may fill
// FSource, which is why the members are mutable.
TShaderSource &TShader::SeededSource() const
{
  if (FSourcePending) {
    // The stages are emptied and refilled only while the flag is set. Once the templates are in,
    // changing FPhongShading no longer affects the text, and later calls return the edited source
    // as it is.
    FSourcePending = false;
    FSource[stVertex].Clear();
    FSource[stGeometry].Clear();
    FSource[stFragment].Clear();
    FSource[stVertex].Add(shader_templates::MainVertex(FPhongShading));
    FSource[stFragment].Add(shader_templates::MainFragment(FPhongShading));
    FSource[stGeometry].Add(DefaultGeometryShaderCode);
  }
  return FSource;
}

void TShader::EnableLighting()
{
  FLighting = true;
  FHash.AddFeature(hfLighting, {});
}

void TShader::EnableShaderLibrary(TShaderLibrary Library)
{
  // The flag makes repeated requests harmless: several effects asking for the library add one hash
  // term, so the hash does not depend on how many asked. Other library values change nothing.
  if (Library == slEyeWorldSpace && !FEyeWorldSpaceLibrary) {
    FEyeWorldSpaceLibrary = true;
    FHash.AddFeature(hfShaderLibrary, {Int64(Library)});
  }
}

void TShader::EnableColorPerVertex(TColorMode Mode, TColorPerVertexType ColorType)
{
  FColorPerVertexMode = Mode;
  FColorPerVertexType = ColorType;
  FHash.AddFeature(hfColorPerVertex, {Int64(Mode), Int64(ColorType)});
}

void TShader::EnableSurfaceTexture(TSurfaceTexture SurfaceTexture, TTextureType TextureType,
                                   Integer TextureUnit, Integer TextureCoordinatesId,
                                   const std::string &UniformTextureName)
{
  // There is one slot per kind of surface texture, so a second call for the same kind overwrites
  // the first one's data.
  TSurfaceTextureInfo &Info = FSurfaceTextures[std::size_t(SurfaceTexture)];
  Info.Enabled = true;
  Info.TextureUnit = TextureUnit;
  Info.TextureCoordinatesId = TextureCoordinatesId;
  Info.UniformTextureName = UniformTextureName;
  Info.TextureType = TextureType;
  FShapeRequiresShaders = true;
  // The texture unit is hashed although it is not text: GenerateAndLink sends it to the sampler
  // just once, after linking, so shapes that share a program must agree on it.
  FHash.AddFeature(hfSurfaceTexture, {Int64(SurfaceTexture), Int64(TextureUnit), Int64(TextureCoordinatesId),
                                      Int64(TextureType)});
  FHash.AddText(UniformTextureName);
}

// Call it after the features are enabled and the renderer's fields are written. The final terms
// are taken on the first call only; a later change to a field such as GammaCorrection does not
// reach the hash until Clear.
const TShaderCodeHash &TShader::ProgramHash()
{
  if (!FHashFinalized) {
    // Everything else the text depends on: the variants the renderer chose, the driver
    // workarounds, and the joint array's size (only with joints in uniforms).
    FHash.AddFeature(hfFinal,
                     {Int64(ShadowSampling), Int64(LightingModel), Int64(GammaCorrection), Int64(ToneMapping),
                      Int64(MainTextureCoordinateIndex), TShaderCodeHash::Bits(MultiTextureColor.X),
                      TShaderCodeHash::Bits(MultiTextureColor.Y), TShaderCodeHash::Bits(MultiTextureColor.Z),
                      TShaderCodeHash::Bits(MultiTextureColor.W), Int64(BuggyFrontFacing),
                      Int64(BuggyShaderBumpMappingNumSteps), Int64(BuggyGLSLReadVarying),
                      FSkinEnabled && JointTextureUnit < 0 ? Int64(MaxSkinJoints) : Int64(-1)});
    // Each shadow map by the number of the light it darkens (the generated code's link).
    for (const auto &[Unit, Map] : FShadowMaps) {
      // The light's position in the list is hashed, not its node, so shapes with different light
      // nodes in the same arrangement can match. With lights A and B, a map made for B adds 1; a
      // map whose light is not enabled adds -1.
      Int64 LightIndex = -1;
      for (std::size_t i = 0; i < FLightShaders.size(); ++i)
        if (FLightShaders[i]->Light.Node == Map.LightNode) {
          LightIndex = Int64(i);
          break;
        }
      FHash.AddFeature(hfShadowMapLight, {LightIndex});
    }
    FHashFinalized = true;
  }
  return FHash;
}

bool TShader::NeedsNormals() const
{
  // An unlit shape still needs normals when its texture coordinates are generated from them.
  return LightingModel != lmUnlit || FTexGenNeedsNormals;
}

void TShader::AddDynamicUniform(std::unique_ptr<TDynamicUniform> Uniform)
{
  // Takes ownership. Step 5 of GenerateSource copies the uniform's declaration into the vertex
  // stage, so one added after that step is not declared by it; UpdateDynamicUniforms sends the
  // value.
  FDynamicUniforms.push_back(std::move(Uniform));
}

// Keeps at most one coordinate shader added here per unit. An existing entry, which may be a full
// texture shader, already covers the unit and is left alone.
void TShader::EnsureCoordinateShader(Integer Unit)
{
  for (const auto &C : FTextureCoordinateShaders)
    if (C->TextureUnit == Unit)
      return;
  // A plain coordinate shader without a texture. It must pick up a texture matrix enabled for its
  // unit earlier, since that call may have found no shader to mark.
  auto C = std::make_unique<TTextureCoordinateShader>();
  C->TextureUnit = Unit;
  for (Integer U : FTextureMatrixUnits)
    if (U == Unit)
      C->HasMatrixTransform = true;
  FTextureCoordinateShaders.push_back(std::move(C));
}

namespace {

// Works on unit 0 only and consumes the marker. An absent marker or an empty stage is passed over
// without a warning, unlike in PlugAtMarker.
void ReplaceFirst(TZelmarStringList &Code, const std::string &Marker, const std::string &Value)
{
  if (Code.Count() == 0)
    return;
  std::string Unit = Code[0];
  const std::size_t Found = Unit.find(Marker);
  if (Found == std::string::npos)
    return;
  Unit.replace(Found, Marker.size(), Value);
  Code.SetStrings(0, std::move(Unit));
}

// Keeps the upper-left 3x3 block, which drops the translation held in column 3.
TMatrix3 Matrix3Of(const TMatrix4 &M)
{
  TMatrix3 R;
  for (int C = 0; C < 3; ++C)
    for (int I = 0; I < 3; ++I)
      R.Data[C][I] = M.Data[C][I];
  return R;
}

} // namespace

void TShader::GenerateSource()
{
  // Generation uses up markers and plugs functions into the text, so a second run would insert
  // everything again.
  if (FGenerated)
    throw EInternalError("TShader.GenerateSource called twice without Clear");
  // Set before any work, so a run that ends in an exception also needs Clear before the next
  // attempt.
  FGenerated = true;
  // The stage that computes lighting: per fragment with Phong shading, otherwise per vertex. The
  // lighting model and the lights' code must go into the same stage.
  const TShaderType LitStage = FPhongShading ? stFragment : stVertex;
  // An author's program has none of the templates' code.
  const bool HaveMain = SeededSource()[stVertex].Count() != 0 && SeededSource()[stFragment].Count() != 0 &&
                        FCustomShader == nullptr;

  // 1. Lighting model.
  if (HaveMain) {
    ReplaceFirst(SeededSource()[LitStage], LightingModelMarker,
                 shader_templates::LightingModel(LightingModel, FPhongShading));
    const std::string Declarations = shader_templates::LightingModelDeclarations(LightingModel);
    if (!Declarations.empty())
      PlugAtMarker(SeededSource()[LitStage], 0, PlugDeclarationsMarker, Declarations, false);
    // Each light has to know the model before step 6 asks for its Code().
    for (auto &L : FLightShaders)
      L->LightingModel = LightingModel;
  }

  // 2. Shadow maps.
  GenerateShadowMaps();

  // 3. Texture coordinates.
  if (FBumpMapping != bmNone)
    EnsureCoordinateShader(FNormalMapTextureCoordinatesId);
  if (MainTextureCoordinateIndex != -1)
    EnsureCoordinateShader(MainTextureCoordinateIndex);
  for (const TSurfaceTextureInfo &Info : FSurfaceTextures)
    if (Info.Enabled)
      EnsureCoordinateShader(Info.TextureCoordinatesId);
  // Collects the pieces from every coordinate shader, so that each kind of text is inserted once,
  // in step 5.
  TTextureCoordinateShader::TTexts Texts;
  for (auto &C : FTextureCoordinateShaders)
    C->GenerateCode(MainTextureCoordinateIndex, Texts);
  FTextureUniformsDeclared = true;

  // 4. Clip planes.
  GenerateClipPlanes();

  // 5. Texture application and declarations.
  PlugAtMarker(SeededSource()[stVertex], 0, "/* PLUG: vertex_eye_space",
               Texts.CoordInitialize + FTexCoordGenCode + Texts.CoordMatrix, false);
  PlugAtMarker(SeededSource()[stFragment], 0, "/* PLUG: main_texture_apply",
               Texts.TextureColorDeclare + Texts.TextureApply, false);
  PlugAtMarker(SeededSource()[stFragment], 0, "/* PLUG: fragment_end", FFragmentEndCode, false);
  const std::string ShadowDeclaration = !FShadowMapsUsed ? std::string()
                                        : ShadowSampling == ssVarianceShadowMaps
                                            ? "float shadow(sampler2D       shadowMap, const "
                                              "shadowsPrecision vec4 shadowMapCoord, const in float "
                                              "size);"
                                            : "float shadow(sampler2DShadow shadowMap, const "
                                              "shadowsPrecision vec4 shadowMapCoord, const in float "
                                              "size);";
  // PlugAtMarker inserts before the marker and leaves it in place, so these declarations follow
  // those added in step 1. The result is false when the stage has no such marker, as an author's
  // program may not.
  bool Declared =
      PlugAtMarker(SeededSource()[stFragment], 0, PlugDeclarationsMarker,
                   Texts.FragmentVaryings + "\n" + Texts.UniformsDeclare + "\n" + ShadowDeclaration, false);
  // The vertex stage is tried only after the fragment stage succeeded.
  if (Declared) {
    std::string VertexDeclarations;
    for (const auto &U : FDynamicUniforms)
      VertexDeclarations += U->Declaration;
    if (FNeedsCameraInverseMatrix)
      VertexDeclarations += "uniform mat4 zelmar_CameraInverseMatrix;\n";
    VertexDeclarations += Texts.AttributeDeclare + "\n" + Texts.VertexVaryings;
    Declared = PlugAtMarker(SeededSource()[stVertex], 0, PlugDeclarationsMarker, VertexDeclarations, false);
  }
  // True only if both stages took the declarations; otherwise GenerateAndLink does not send the
  // texture units.
  FTextureUniformsDeclared = Declared;
  if (HaveMain) {
    // The functions form a unit of their own; the main unit calls them through the prototype
    // inserted in step 5, whose sampler type follows ShadowSampling in the same way.
    if (FShadowMapsUsed)
      SeededSource()[stFragment].Add(shader_templates::ShadowMapFunctions(Integer(ShadowSampling)));
    SeededSource()[stFragment].Add(shader_templates::ToneMapping);
  }

  // 6. Lights.
  if (HaveMain && FLighting) {
    // Goes to the very start of unit 0 in both stages, so the whole template sees it; the other
    // units do not get it.
    for (TShaderType T : {stFragment, stVertex})
      SeededSource()[T].SetStrings(0, "#define LIT\n" + SeededSource()[T][0]);
    const std::string Declarations = shader_templates::LightingModelDeclarations(LightingModel);
    for (auto &L : FLightShaders) {
      TShaderSource &Code = L->Code();
      // The light's code becomes a separate unit and cannot see the main unit's declarations, so
      // it needs its own copy.
      Code[LitStage].SetStrings(0, Declarations + Code[LitStage][0]);
      // Plug renames each function with the plug counter, so two lights that bring the same
      // function name do not collide at link time.
      Plug(LitStage, Code[LitStage][0]);
      SeededSource().Append(Code, LitStage);
    }
  }

  // 7. Colour per vertex.
  if (FColorPerVertexType != ctNone)
    for (TShaderType T : {stVertex, stFragment}) {
      // AddDefine reaches the units present at this moment, which include the lights' units but
      // not those plugged in later steps. Replace mode with RGB colours, for example, yields
      // COLOR_PER_VERTEX, COLOR_PER_VERTEX_REPLACE and COLOR_PER_VERTEX_RGB.
      AddDefine("COLOR_PER_VERTEX", T);
      AddDefine(FColorPerVertexMode == cmReplace ? "COLOR_PER_VERTEX_REPLACE" : "COLOR_PER_VERTEX_MODULATE",
                T);
      AddDefine(FColorPerVertexType == ctRgb ? "COLOR_PER_VERTEX_RGB" : "COLOR_PER_VERTEX_RGB_ALPHA", T);
    }

  // 8. Common code.
  if (SeededSource()[stVertex].Count() != 0 && FCustomShader == nullptr)
    ReplaceFirst(SeededSource()[stVertex], CommonCodeMarker, shader_templates::VertexCommon);
  if (SeededSource()[stFragment].Count() != 0 && FCustomShader == nullptr)
    ReplaceFirst(SeededSource()[stFragment], CommonCodeMarker, shader_templates::FragmentCommon);

  // 9-12.
  GenerateBumpMapping();
  GenerateSurfaceTextures();
  GenerateSkin();
  GenerateFog();

  // 13. Effects.
  EnableEffects(FAppearanceEffects);
  // Calls plugged at the same point run in the order of plugging, so the group's effects work on
  // the result of the appearance's effects, and both come after fog.
  EnableEffects(FGroupEffects);

  // 14. Camera-space library.
  if (FEyeWorldSpaceLibrary) {
    Plug(stFragment, shader_templates::EyeWorldSpace);
    Plug(stVertex, shader_templates::EyeWorldSpace);
  }
  // 15-20. Defines.
  if (FNeedsMirrorPlaneTexCoords)
    AddDefine("ZELMAR_NEEDS_MIRROR_PLANE_TEX_COORDS", stVertex);
  // Has to follow every Plug, because an effect may bring the geometry main() that decides whether
  // the stage is kept. The defines below concern only the other two stages and, coming last, also
  // reach the units of effects and libraries.
  FinishGeometryShader();
  if (BuggyFrontFacing)
    AddDefine("ZELMAR_BUGGY_FRONT_FACING", stFragment);
  if (BuggyGLSLReadVarying)
    AddDefine("ZELMAR_BUGGY_GLSL_READ_VARYING", stVertex);
  if (BuggyShaderBumpMappingNumSteps)
    AddDefine("ZELMAR_BUGGY_BUMP_MAPPING_NUM_STEPS", stFragment);
  if (GammaCorrection)
    AddDefine("ZELMAR_GAMMA_CORRECTION", stFragment);
  if (NeedsNormals())
    AddDefine("ZELMAR_HAS_NORMALS", stVertex, true);
  // Stays null for tmNone, and then neither the general define nor the one naming the curve is
  // added.
  const char *ToneMappingDefine = ToneMapping == tmUncharted     ? "ZELMAR_TONE_MAPPING_UNCHARTED"
                                  : ToneMapping == tmHejlRichard ? "ZELMAR_TONE_MAPPING_HEJLRICHARD"
                                  : ToneMapping == tmACES        ? "ZELMAR_TONE_MAPPING_ACES"
                                                                 : nullptr;
  if (ToneMappingDefine) {
    AddDefine("ZELMAR_TONE_MAPPING", stFragment);
    AddDefine(ToneMappingDefine, stFragment);
  }
  // One empty stage is accepted here; only a program lacking both is refused.
  if (SeededSource()[stVertex].Count() == 0 && SeededSource()[stFragment].Count() == 0)
    throw EGLSLError("No vertex and no fragment shader for GLSL program");
}

void TShader::GenerateAndLink(TX3DShaderProgram &Program, const std::string &ShapeNiceName)
{
  GenerateSource();
  // Each unit is attached as a shader of its own, so units meet only at link time and need
  // prototypes for each other's functions.
  for (TShaderType T : {stVertex, stGeometry, stFragment})
    for (Integer i = 0; i < SeededSource()[T].Count(); ++i)
      Program.AttachShader(T, SeededSource()[T][i]);
  Program.Name = "TShader:Shape:" + ShapeNiceName;
  try {
    Program.Link();
  } catch (const EGLSLError &) {
    // The author's node learns of the failure before the exception goes on to the caller.
    SendCustomShaderIsValid(false);
    throw;
  }
  SendCustomShaderIsValid(true);
  // The GLSL compiler drops unused uniforms, and an author's program may never declare them, so
  // setting a missing one must not raise.
  Program.UniformMissingMode = umIgnore;

  // Uniform values stay with the linked program, so those fixed for its lifetime are sent once
  // here. Values that vary between uses go through UpdateDynamicUniforms.
  Program.Enable();
  if (FTextureUniformsDeclared)
    for (const auto &C : FTextureCoordinateShaders)
      if (auto *T = dynamic_cast<TTextureShader *>(C.get()); T && !T->UniformName.empty())
        Program.SetUniform(T->UniformName, T->UniformValue);
  if (FSetNormalMap)
    Program.SetUniform("zelmar_normal_map", FNormalMapTextureUnit);
  if (FSetNormalScale)
    Program.SetUniform("zelmar_normalScale", FNormalMapScale);
  if (FSetParallaxScale)
    Program.SetUniform("zelmar_parallax_bm_scale", FHeightMapScale);
  for (const TSurfaceTextureInfo &Info : FSurfaceTextures)
    if (Info.Enabled)
      Program.SetUniform(Info.UniformTextureName, Info.TextureUnit);
  // The uniform's name carries the texture unit: a map on unit 3 sets "zelmar_shadow_map_3" to 3.
  for (const auto &[Unit, Map] : FShadowMaps)
    Program.SetUniform("zelmar_shadow_map_" + std::to_string(Unit), Unit);
  if (FSkinEnabled && JointTextureUnit >= 0)
    Program.SetUniform("zelmar_JointTexture", JointTextureUnit);
  TGLSLProgram::Disable();
}

void TShader::LinkFallback(TGLSLProgram &Program)
{
  Program.Name = "TShader:Fallback";
  Program.AttachShader(stVertex, shader_templates::FallbackVertex);
  Program.AttachShader(stFragment, shader_templates::FallbackFragment);
  Program.Link();
  Program.UniformMissingMode = umIgnore;
}

void TX3DShaderProgram::Link()
{
  // Linking may assign new locations, so everything remembered from an earlier link is dropped
  // first; it is gone even if the link below raises.
  FKept = {};
  FAttributeLocations = MakeUnknownLocations();
  Lights.clear();
  TGLSLProgram::Link();
}

Integer TX3DShaderProgram::RendererUniformLocation(TRendererUniform U)
{
  // Indexed by the enumerator's value, so the order must match TRendererUniform. A name too many
  // does not compile, but a missing one would leave a null pointer at the end.
  static const char *const Names[ruCount] = {
      "zelmar_ModelViewMatrix",      "zelmar_ProjectionMatrix",  "zelmar_NormalMatrix",
      "zelmar_GlobalAmbient",        "zelmar_UnlitColor",        "zelmar_MaterialEmissiveAlpha",
      "zelmar_MaterialDiffuseAlpha", "zelmar_MaterialAmbient",   "zelmar_MaterialEmissive",
      "zelmar_MaterialSpecular",     "zelmar_MaterialShininess", "zelmar_MaterialBaseAlpha",
      "zelmar_MaterialMetallic",     "zelmar_MaterialRoughness", "zelmar_MaterialOcclusionStrength"};
  return Uniform(Names[std::size_t(U)], umIgnore).Location;
}

Integer TX3DShaderProgram::RendererAttributeLocation(TRendererAttribute A)
{
  static const char *const Names[raMultiTexCoord0] = {
      "zelmar_Vertex",   "zelmar_Normal",       "zelmar_Tangent",    "zelmar_ColorPerVertex",
      "zelmar_FogCoord", "zelmar_SkinWeights0", "zelmar_SkinJoints0"};
  // Texture coordinate names are built from the distance to the first such enumerator:
  // raMultiTexCoord0 + 2 gives "zelmar_MultiTexCoord2". Names therefore lists only the attributes
  // before it.
  if (A >= raMultiTexCoord0)
    return AttributeOptional("zelmar_MultiTexCoord" + std::to_string(Integer(A) - raMultiTexCoord0)).Location;
  return AttributeOptional(Names[std::size_t(A)]).Location;
}

Integer TX3DShaderProgram::TexCoordAttributeLocation(Cardinal Unit)
{
  // Units that have an enumerator go through AttributeLocation; higher ones have none and are
  // looked up by name on each call.
  if (Unit < Cardinal(raCount - raMultiTexCoord0))
    return AttributeLocation(TRendererAttribute(raMultiTexCoord0 + Integer(Unit)));
  return AttributeOptional("zelmar_MultiTexCoord" + std::to_string(Unit)).Location;
}

void TMirrorPlaneUniforms::SetUniforms(TX3DShaderProgram &Program) const
{
  Program.SetUniform("zelmar_NormalizedPlane", NormalizedPlane);
  Program.SetUniform("zelmar_CameraPositionOnPlane", CameraPositionOnPlane);
  Program.SetUniform("zelmar_CameraSide", CameraSide);
  Program.SetUniform("zelmar_CameraUp", CameraUp);
  Program.SetUniform("zelmar_FrustumDimensions", FrustumDimensions);
}

// Sends the values that may change while the program stays the same. It neither enables nor
// disables the program, and GenerateAndLink leaves it disabled, so enabling is up to the caller.
void TShader::UpdateDynamicUniforms(TX3DShaderProgram &Program)
{
  for (auto &L : FLightShaders)
    L->SetUniforms(Program);
  for (auto &U : FDynamicUniforms)
    U->SetUniform(Program);
  // Both features use this matrix, so either flag is enough to send it.
  if (FNeedsCameraInverseMatrix || FEyeWorldSpaceLibrary)
    Program.SetUniform("zelmar_CameraInverseMatrix", RenderingCamera.InverseMatrix);
  if (FNeedsMirrorPlaneTexCoords) {
    static const TMirrorPlaneUniforms Defaults;
    (MirrorPlaneUniforms != nullptr ? *MirrorPlaneUniforms : Defaults).SetUniforms(Program);
  }
  if (FEyeWorldSpaceLibrary) {
    Program.SetUniform("zelmar_CameraMatrix", RenderingCamera.Matrix);
    Program.SetUniform("zelmar_CameraRotationMatrix", Matrix3Of(RenderingCamera.RotationMatrix));
    Program.SetUniform("zelmar_CameraRotationInverseMatrix",
                       Matrix3Of(RenderingCamera.RotationInverseMatrix));
  }
  // Shadow-map projectors: bias x light projection x light model-view x camera inverse.
  static const TMatrix4 Bias = [] {
    // Maps clip coordinates from -1..1 to the 0..1 of a texture: x = -1 gives -0.5 + 0.5 = 0 and x
    // = 1 gives 1. Data is indexed by column first, so Data[3] holds the offset.
    TMatrix4 B = TMatrix4::Identity();
    B.Data[0][0] = B.Data[1][1] = B.Data[2][2] = 0.5f;
    B.Data[3][0] = B.Data[3][1] = B.Data[3][2] = 0.5f;
    return B;
  }();
  // Read from right to left, the product takes a camera-space position to world space, into the
  // light's view, through its projection and into 0..1. It contains the camera's inverse, so it
  // must be sent again whenever the camera moves.
  for (const auto &[Unit, Map] : FShadowMaps)
    Program.SetUniform("zelmar_projector_matrix_" + std::to_string(Unit),
                       Bias * (Map.LightProjection * Map.LightModelView) * RenderingCamera.InverseMatrix);
  // Only for joints kept in uniforms; with a joint texture its unit was set after linking. The
  // joint vector is borrowed from EnableSkin's caller and must still exist at this call.
  if (FSkinEnabled && JointTextureUnit < 0 && FJointMatrices) {
    TMatrix4List List;
    for (const TMatrix4 &M : *FJointMatrices)
      List.Add(M);
    Program.SetUniform("zelmar_JointMatrix", List);
  }
}

} // namespace zelmar
