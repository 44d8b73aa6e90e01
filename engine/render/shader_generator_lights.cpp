// Lights in generated programs: the defines chosen per light, its code unit and its
// uniforms (sent only when they changed).

#include <cmath>
#include <string>

#include "engine/base/string_utils.h"
#include "engine/render/shader.h"
#include "engine/render/shader_generator.h"

namespace zelmar {

namespace {

// TLightDefine values index this table, so an entry's place has to match its enumerator. The light
// templates test the finished names: for light 2 the first entry becomes LIGHT2_TYPE_POSITIONAL.
const char *const LightDefines[] = {
    "LIGHT%d_TYPE_POSITIONAL",   "LIGHT%d_TYPE_SPOT",           "LIGHT%d_TYPE_ENVIRONMENT",
    "LIGHT%d_TYPE_PUNCTUAL",     "LIGHT%d_HAS_ATTENUATION",     "LIGHT%d_HAS_RADIUS",
    "LIGHT%d_HAS_AMBIENT",       "LIGHT%d_HAS_SPECULAR",        "LIGHT%d_HAS_BEAM_WIDTH",
    "LIGHT%d_HAS_SPOT_EXPONENT", "LIGHT%d_HAS_DIFFUSE_TEXTURE", "LIGHT%d_HAS_SPECULAR_TEXTURE"};

std::string DefineName(TLightDefine D, Integer Number)
{
  std::string S = LightDefines[D];
  ReplaceAllInPlace(S, "%d", std::to_string(Number), false);
  return S;
}

// NaN on either side reports a change, so a NaN cache forces the next send and a NaN value is sent
// again at every call. The comparison is exact, with no tolerance.
bool Changed(Single Cache, Single Value)
{
  return std::isnan(Value) || Cache != Value;
}
bool Changed(const TVector3 &Cache, const TVector3 &Value)
{
  return Changed(Cache.X, Value.X) || Changed(Cache.Y, Value.Y) || Changed(Cache.Z, Value.Z);
}

bool Changed(Integer Cache, Integer Value)
{
  return Cache != Value;
}
bool Changed(const TMatrix3 &Cache, const TMatrix3 &Value)
{
  for (int C = 0; C < 3; ++C)
    for (int R = 0; R < 3; ++R)
      if (Changed(Cache.Data[C][R], Value.Data[C][R]))
        return true;
  return false;
}

/* Sets "zelmar_LightSource<Number><Suffix>" when Value differs from Cache (the name is
   made only then). */
template <class T>
void SetCached(TGLSLProgram &Program, T &Cache, const T &Value, Integer Number, const char *Suffix)
{
  if (Changed(Cache, Value)) {
    Program.SetUniform("zelmar_LightSource" + std::to_string(Number) + Suffix, Value);
    // Cache is written along with the send, so it mirrors what this program last received; setting
    // the same uniform by another way would leave it stale, and a needed send could be skipped.
    Cache = Value;
  }
}

} // namespace

bool TLightShaderInput::HasAttenuation() const
{
  const TVector3 &A = Attenuation;
  // Both (1, 0, 0) and (0, 0, 0) come out of the shader's max(1.0, ...) divisor as 1, so such
  // lights go without the define, the uniform and the division.
  const bool One = A.X == 1 && A.Y == 0 && A.Z == 0, Zero = A.X == 0 && A.Y == 0 && A.Z == 0;
  return !One && !Zero;
}

TLightShader::~TLightShader() = default;

// Number, Light and Shader stay as they are: EnableLight, which recycles the object, overwrites
// them straight afterwards. LightingModel falls back to Phong, so another model has to be set
// after EnableLight and before the first Code().
void TLightShader::Reset()
{
  FCode.reset();
  Defines.clear();
  LightingModel = lmPhong;
}

void TLightShader::Prepare(TShaderCodeHash &Hash, Integer LightNumber)
{
  Defines.clear();
  // The set of defines decides their order too: one bit each.
  Int64 DefineBits = 0;
  auto Add = [&](TLightDefine D) {
    Defines.push_back(D);
    DefineBits |= Int64(1) << Integer(D);
  };
  if (Light.Positional()) {
    Add(ldTypePositional);
    if (Light.Kind == lkSpotVrml1) {
      Add(ldTypeSpot);
      Add(ldHasSpotExponent);
    } else if (Light.Kind == lkSpot) {
      Add(ldTypeSpot);
      Add(ldHasBeamWidth);
    }
    if (Light.HasAttenuation())
      Add(ldHasAttenuation);
    if (Light.Radius >= 0)
      Add(ldHasRadius);
  }
  // Written as a negated equality, so NaN counts as ambient too. SetUniforms repeats the test; the
  // two must agree, or the uniform is declared without being sent.
  if (!(Light.AmbientIntensity == 0))
    Add(ldHasAmbient);
  // Read at this moment, so the material's specular flag has to be settled before EnableLight
  // runs.
  if (Shader && Shader->MaterialHasSpecular)
    Add(ldHasSpecular);
  if (Light.Punctual())
    Add(ldTypePunctual);
  else {
    Add(ldTypeEnvironment);
    if (Light.HasDiffuseTexture)
      Add(ldHasDiffuseTexture);
    if (Light.HasSpecularTexture)
      Add(ldHasSpecularTexture);
  }
  // Colours, positions and texture units stay out of this hash entry: they are sent as uniforms,
  // so they do not alter the program's text.
  Hash.AddFeature(hfLight, {Int64(LightNumber), DefineBits});
}

TShaderSource &TLightShader::Code()
{
  // Built on the first request and kept until Reset; later changes to Defines or LightingModel no
  // longer reach the text.
  if (!FCode) {
    FCode = std::make_unique<TShaderSource>();
    std::string Template = shader_templates::LightTemplate(LightingModel);
    ReplaceAllInPlace(Template, "<Light>", std::to_string(Number), false);
    std::string Unit;
    for (TLightDefine D : Defines)
      Unit += "#define " + DefineName(D, Number) + "\n";
    // Lighting runs per fragment with Phong shading, per vertex otherwise, and the light's
    // function must sit in the stage that calls it.
    const TShaderType Stage = Shader && Shader->PhongShading() ? stFragment : stVertex;
    (*FCode)[Stage].Add(Unit + Template);
    // The light's effects plug into its own code first (light_scale), else into the
    // program's; their functions are declared in the light's unit.
    if (Shader != nullptr && !Light.Effects.empty())
      Shader->EnableEffects(Light.Effects, FCode.get(), false);
  }
  return *FCode;
}

void TLightShader::SetUniforms(TX3DShaderProgram &Program)
{
  // Fills any gap up to Number, so the index below is valid and each added entry's Number equals
  // its place. The caches belong to the program, whose uniform values they mirror.
  while (Integer(Program.Lights.size()) <= Number) {
    Program.Lights.push_back(std::make_unique<TLightUniforms>());
    Program.Lights.back()->Number = Integer(Program.Lights.size()) - 1;
  }
  TLightUniforms &U = *Program.Lights[std::size_t(Number)];
  const TVector3 Color = Light.Color * Light.Intensity;
  const TVector3 AmbientColor = Light.Color * Light.AmbientIntensity;
  if (Light.Punctual()) {
    const TMatrix4 &M = Light.WorldCoordinates && Shader ? Shader->RenderingCamera.Matrix
                        : Shader                         ? Shader->SceneModelView
                                                         : TMatrix4::Identity();
    // w = 0 keeps translation from affecting a direction; it is negated because the shader wants
    // the way towards the light. A location takes w = 1 and is translated.
    const TVector4 Homogeneous = Light.Kind == lkDirectional
                                     ? TVector4(-Light.Direction.X, -Light.Direction.Y, -Light.Direction.Z, 0)
                                     : TVector4(Light.Location.X, Light.Location.Y, Light.Location.Z, 1);
    const TVector4 P = M * Homogeneous;
    SetCached(Program, U.Position, TVector3(P.X, P.Y, P.Z), Number, "Position");
    if (Light.Positional()) {
      if (Light.Radius >= 0) {
        const TVector3 X = M.MultDirection(TVector3(1, 0, 0)), Y = M.MultDirection(TVector3(0, 1, 0)),
                       Z = M.MultDirection(TVector3(0, 0, 1));
        // Averages the lengths of the transformed axes, as a sphere has one radius: scaling by 1,
        // 2 and 3 turns radius 5 into 10.
        const Single Scale = (X.Length() + Y.Length() + Z.Length()) / 3;
        SetCached(Program, U.Radius, Scale * Light.Radius, Number, "Radius");
      }
      if (Light.Kind == lkSpot || Light.Kind == lkSpotVrml1) {
        SetCached(Program, U.SpotCosCutoff, Single(std::cos(Light.CutOffAngle)), Number, "SpotCosCutoff");
        SetCached(Program, U.SpotDirection, M.MultDirection(Light.Direction), Number, "SpotDirection");
        // A drop-off rate of 0.5 gives exponent 64; results are held to 0..128.
        if (Light.Kind == lkSpotVrml1)
          SetCached(Program, U.SpotExponent, std::fmin(128.f, std::fmax(0.f, Light.DropOffRate * 128)),
                    Number, "SpotExponent");
        else {
          SetCached(Program, U.BeamWidth, Light.BeamWidth, Number, "BeamWidth");
          SetCached(Program, U.SpotCutoff, Light.CutOffAngle, Number, "SpotCutoff");
        }
      }
      if (Light.HasAttenuation())
        SetCached(Program, U.Attenuation, Light.Attenuation, Number, "Attenuation");
    }
  }
  if (!Light.Punctual()) {
    // Cube maps are looked up in the light's own space: eye-space directions go back
    // through the inverse of light space to eye space (the transposed normal matrix).
    const TMatrix4 &M = Light.WorldCoordinates && Shader ? Shader->RenderingCamera.Matrix
                        : Shader                         ? Shader->SceneModelView
                                                         : TMatrix4::Identity();
    SetCached(Program, U.EnvironmentRotation, NormalMatrix(M * Light.Transform).Transpose(), Number,
              "EnvironmentRotation");
    if (Light.HasDiffuseTexture)
      SetCached(Program, U.DiffuseTextureUnit, Light.DiffuseTextureUnit, Number, "DiffuseTexture");
    if (Light.HasSpecularTexture)
      SetCached(Program, U.SpecularTextureUnit, Light.SpecularTextureUnit, Number, "SpecularTexture");
  }
  if (!(Light.AmbientIntensity == 0))
    SetCached(Program, U.AmbientColor, AmbientColor, Number, "AmbientColor");
  SetCached(Program, U.Color, Color, Number, "Color");
}

void TShader::EnableLight(Integer Number, const TLightShaderInput &Light)
{
  std::unique_ptr<TLightShader> L;
  if (FSpareLightShaders.empty())
    L = std::make_unique<TLightShader>();
  else {
    L = std::move(FSpareLightShaders.back());
    FSpareLightShaders.pop_back();
    L->Reset();
  }
  L->Number = Number;
  L->Light = Light;
  L->Shader = this;
  FLightShaders.push_back(std::move(L));
  const Integer Index = Integer(FLightShaders.size()) - 1;
  // Runs after Light and Shader are filled in, since Prepare reads both to pick the defines.
  FLightShaders.back()->Prepare(FHash, Index);
  AddOwnedEffectsToHash(FLightShaders.back()->Light.Effects, Index + 1);
}

} // namespace zelmar
