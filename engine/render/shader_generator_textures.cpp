// Textures in generated programs: coordinates (attributes, generation, matrices),
// sampling by texture type and multi-texture mixing.

#include <span>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/base/text_utils.h"
#include "engine/render/shader.h"
#include "engine/render/shader_generator.h"
#include "engine/render/shader_source.h"

namespace zelmar {

namespace {

// Builds the GLSL text that gives a generated program its textures: coordinates, sampling and
// mixing. The TShader::Enable* methods record each request as a texture object, a uniform or a
// line of coordinate code, and feed FHash as they go. GenerateCode later turns the texture objects
// into text, appending to the shared sections of TTexts. Sampling always lands in the GLSL
// variable texture_color, and mixing folds that into fragment_color, so the textures' order
// matters. EnableTextureMatrix must run before EnableTexture for the same unit, because
// EnableTexture looks the unit up only once.
const char *SamplerType(TTextureType T)
{
  switch (T) {
  case tt2D:
    return "sampler2D";
  case ttCubeMap:
    return "samplerCube";
  case tt3D:
    return "sampler3D";
  case ttShader:
    break;
  }
  return "";
}

// Formats a component as a GLSL float literal with a dot and two decimals: 1 becomes "1.00" and
// 0.333 becomes "0.33".
std::string Fixed2(Single V)
{
  return FloatToStrFormatWithDot(V, ffFixed, 15, 2);
}

// Returns a GLSL expression for a whole vec4. Callers append the swizzle themselves, so each
// result must stay valid with ".rgb" or ".a" after it.
std::string SourceStr(TColorSource Source, const TVector4 &MultiTextureColor)
{
  switch (Source) {
  case csMaterial:
    return "vec4(0.8, 0.8, 0.8, 1.0)";
  case csCurrentTexture:
    return "texture_color";
  case csConstant:
    return "vec4(" + Fixed2(MultiTextureColor.X) + ", " + Fixed2(MultiTextureColor.Y) + ", " +
           Fixed2(MultiTextureColor.Z) + ", " + Fixed2(MultiTextureColor.W) + ")";
  case csPreviousTexture:
    return "fragment_color";
  }
  throw EInternalError("SourceStr:TColorSource " + std::to_string(Integer(Source)) + "?");
}

// Builds one assignment to fragment_color for a channel group. Channel 0 supplies the rgb settings
// and 1 the alpha settings, while Swizzle limits both sides to the matching components. An empty
// Type is valid for alpha: the constructor call then shrinks to a parenthesised scalar, such as
// "(0.5)".
std::string Statement(const TTextureEnv &Env, int Channel, const std::string &Swizzle,
                      const std::string &Type, const TVector4 &MultiTextureColor)
{
  const std::string A = "fragment_color" + Swizzle, B = "texture_color" + Swizzle;
  const std::string Source0 = SourceStr(Env.Source[Channel], MultiTextureColor);
  const std::string S = Source0 + Swizzle;
  // True when the source is fragment_color itself, which allows the compound forms. Modulate then
  // gives "fragment_color *= texture_color;" instead of repeating the target on the right.
  const bool SourceIsCurrent = Env.Source[Channel] == csPreviousTexture;
  switch (Env.Combine[Channel]) {
  case coModulate:
    return SourceIsCurrent ? A + " *= " + B + ";" : A + " = " + B + " * " + S + ";";
  case coReplace:
    // Replace reads only one input: argument 1 picks the configured source, anything else picks
    // the texture colour.
    return Env.SourceArgument[Channel] == 1 ? A + " = " + S + ";" : A + " = " + B + ";";
  case coAddSigned:
    return A + " = " + B + " + " + S + " - " + Type + "(0.5);";
  case coAdd:
    return SourceIsCurrent ? A + " += " + B + ";" : A + " = " + B + " + " + S + ";";
  case coSubtract:
    return A + " = " + B + " - " + S + ";";
  case coBlend:
    // The blend factor is the alpha of BlendAlphaSource, a setting shared by both channels. A
    // factor of 0 keeps fragment_color and 1 takes texture_color.
    return A + " = mix(" + A + ", " + B + ", " + SourceStr(Env.BlendAlphaSource, MultiTextureColor) + ".a);";
  case coDot3Rgb:
  case coDot3Rgba:
    // Both operands are expanded from 0..1 to -1..1 before the dot product, so 0.5 counts as zero.
    // The operands are always rgb, even when the result goes to alpha, which is why Source0
    // without the swizzle is used.
    return A + " = " + Type + "(dot(2 * (texture_color.rgb - vec3(0.5)), 2 * (" + Source0 +
           ".rgb - vec3(0.5))));";
  }
  // The flag is static, so one warning covers all later unsupported combine values. Mixing then
  // falls back to modulate.
  static bool Warned = false;
  if (!Warned) {
    Warned = true;
    WriteWarning("MultiTexture mixing", "Not supported in GLSL pipeline: combine value " +
                                            std::to_string(Integer(Env.Combine[Channel])));
  }
  return A + " *= " + B + ";";
}

} // namespace

Cardinal TTextureEnv::Hash() const
{
  Cardinal H = 0;
  // Each field has its own weight per channel, so swapping the rgb and alpha settings normally
  // changes the sum. The scale counts in tenths, cut to a whole number: 2.0 adds 20 times its
  // weight, and 2.04 adds the same.
  for (int C = 0; C < 2; ++C)
    H += (Cardinal(Combine[C]) + 1) * (C ? 37u : 41u) + (Cardinal(Source[C]) + 1) * (C ? 43u : 47u) +
         Cardinal(SourceArgument[C]) * (C ? 53u : 59u) + Cardinal(Scale[C] * 10) * (C ? 61u : 67u);
  H += Cardinal(Disabled) * 71 + Cardinal(TextureFunction) * 73 + Cardinal(BlendAlphaSource) * 79;
  return H;
}

std::string TextureMixingCode(const TTextureEnv &Env, const TVector4 &MultiTextureColor)
{
  if (Env.Disabled)
    return "";
  std::string Result;
  // Equal channel settings need a single vec4 statement; otherwise rgb and alpha get one each.
  // Scale is left out of this test because it is applied separately below.
  if (Env.Combine[0] == Env.Combine[1] && Env.Source[0] == Env.Source[1] &&
      Env.SourceArgument[0] == Env.SourceArgument[1])
    Result = Statement(Env, 0, "", "vec4", MultiTextureColor) + "\n";
  else
    Result = Statement(Env, 0, ".rgb", "vec3", MultiTextureColor) + "\n" +
             Statement(Env, 1, ".a", "", MultiTextureColor) + "\n";
  // A scale of 1 emits nothing. Scales 2 and 1 give only an rgb line, while 2 and 2 give one line
  // for the whole vector.
  if (Env.Scale[0] != Env.Scale[1]) {
    if (Env.Scale[0] != 1)
      Result += "fragment_color.rgb *= " + FloatToStrWithDot(Env.Scale[0]) + ";\n";
    if (Env.Scale[1] != 1)
      Result += "fragment_color.a *= " + FloatToStrWithDot(Env.Scale[1]) + ";\n";
  } else if (Env.Scale[0] != 1)
    Result += "fragment_color *= " + FloatToStrWithDot(Env.Scale[0]) + ";\n";
  // The texture function comes last, so it works on the mixed and scaled colour. Both functions
  // change rgb and leave alpha alone.
  if (Env.TextureFunction == tfComplement)
    Result += "fragment_color.rgb = vec3(1.0) - fragment_color.rgb;\n";
  else if (Env.TextureFunction == tfAlphaReplicate)
    Result += "fragment_color.rgb = vec3(fragment_color.a);\n";
  return Result;
}

std::string TTextureCoordinateShader::CoordName(Integer N)
{
  return "zelmar_TexCoord" + std::to_string(N);
}

std::string TTextureCoordinateShader::MatrixName(Integer N)
{
  return "zelmar_TextureMatrix" + std::to_string(N);
}

void TTextureCoordinateShader::PrepareHash(TShaderCodeHash &Hash)
{
  Hash.AddFeature(hfTexture, {Int64(TextureUnit), Int64(HasMatrixTransform)});
}

// Passes the unit's vertex attribute through a varying, declared in both stages under the same
// name. The matrix step goes to its own section, apart from the initial copy, and overwrites the
// coordinate in place.
void TTextureCoordinateShader::GenerateCode(Integer, TTexts &Texts)
{
  const std::string N = CoordName(TextureUnit), Unit = std::to_string(TextureUnit);
  Texts.CoordInitialize += N + " = zelmar_MultiTexCoord" + Unit + ";\n";
  Texts.AttributeDeclare += "attribute vec4 zelmar_MultiTexCoord" + Unit + ";\n";
  Texts.VertexVaryings += std::string(VaryingPassthroughMarker) + "\nvarying vec4 " + N + ";\n";
  Texts.FragmentVaryings += "varying vec4 " + N + ";\n";
  if (HasMatrixTransform)
    Texts.CoordMatrix += N + " = " + MatrixName(TextureUnit) + " * " + N + ";\n";
}

void TTextureShader::PrepareHash(TShaderCodeHash &Hash)
{
  // The mixing record field by field (a sum of its fields would make unequal records meet).
  Hash.AddFeature(hfTexture,
                  {Int64(TextureUnit), Int64(HasMatrixTransform), Int64(TextureType), Int64(Env.Combine[0]),
                   Int64(Env.Source[0]), Int64(Env.SourceArgument[0]), TShaderCodeHash::Bits(Env.Scale[0]),
                   Int64(Env.Combine[1]), Int64(Env.Source[1]), Int64(Env.SourceArgument[1]),
                   TShaderCodeHash::Bits(Env.Scale[1]), Int64(Env.Disabled), Int64(Env.TextureFunction),
                   Int64(Env.BlendAlphaSource)});
}

// Emits the coordinate code first, then sampling, effects and mixing. The sampler's uniform value
// is the texture unit number; ttShader has no sampler, so it gets no uniform name or declaration.
void TTextureShader::GenerateCode(Integer MainTextureCoordinateIndex, TTexts &Texts)
{
  TTextureCoordinateShader::GenerateCode(MainTextureCoordinateIndex, Texts);
  const Integer N = TextureUnit;
  if (TextureType != ttShader) {
    UniformName = "zelmar_texture_" + std::to_string(N);
    UniformValue = N;
  } else
    UniformName.clear();
  // An index other than -1 makes this texture sample with that unit's coordinates instead of its
  // own.
  const std::string Q = CoordName(MainTextureCoordinateIndex != -1 ? MainTextureCoordinateIndex : N);
  // Textures share one texture_color variable, so only the first to arrive declares it.
  if (Texts.TextureColorDeclare.empty())
    Texts.TextureColorDeclare = "vec4 texture_color;\n";
  std::string Query;
  switch (TextureType) {
  case tt2D:
    // Only unit 0 supports shifted coordinates. The newlines around the directives are required,
    // since a preprocessor line must stand alone even when this query is wrapped in a function
    // call below.
    if (N == 0)
      Query = "\n#ifdef HAS_TEXTURE_COORD_SHIFT\n  texture2D(" + UniformName + ", texture_coord_shifted(" +
              Q + ".st))\n#else\n  texture2DProj(" + UniformName + ", " + Q + ")\n#endif\n";
    else
      Query = "texture2DProj(" + UniformName + ", " + Q + ")";
    break;
  case ttCubeMap:
    Query = "textureCube(" + UniformName + ", " + Q + ".xyz)";
    break;
  case tt3D:
    Query = "texture3DProj(" + UniformName + ", " + Q + ")";
    break;
  case ttShader:
    Query = "vec4(1.0, 0.0, 1.0, 1.0)";
    break;
  default:
    throw EInternalError("TShader.EnableTexture:TextureType?");
  }
  if (Shader && Shader->GammaCorrection && TextureType != ttShader)
    Query = "zelmar_texture_color_to_linear(" + Query + ")";
  std::string Sampling = "texture_color = " + Query + ";\n";
  // The plug point follows the assignment, so plugged code sees the sampled colour and can change
  // it before mixing. Without a sampler, the parameter list drops the uniform.
  Sampling += TextureType == ttShader
                  ? "/* PLUG: texture_color (texture_color, " + Q + ") */\n"
                  : "/* PLUG: texture_color (texture_color, " + UniformName + ", " + Q + ") */\n";
  if (Shader != nullptr && !Effects.empty()) {
    // The texture's effects plug into its sampling text (declared in the final program);
    // their own units join the program's fragment stage.
    TShaderSource Own;
    Own[stFragment].Add(Sampling);
    Shader->EnableEffects(Effects, &Own, true);
    // Part 0 is the sampling text with the effects worked in. The remaining parts must not be
    // inlined here, so they move to the shader's fragment stage.
    Sampling = Own[stFragment][0];
    for (Integer I = 1; I < Own[stFragment].Count(); ++I)
      Shader->Source()[stFragment].Add(Own[stFragment][I]);
  }
  Texts.TextureApply += Sampling;
  Texts.TextureApply +=
      TextureMixingCode(Env, Shader ? Shader->MultiTextureColor : TVector4(1, 1, 1, 1)) + "\n";
  if (TextureType != ttShader)
    Texts.UniformsDeclare += std::string("uniform ") + SamplerType(TextureType) + " " + UniformName + ";\n";
}

// Registers a texture for code generation. The Env copy in the object may be adjusted, and hashing
// has to follow those adjustments so that the hash matches the code that will be generated.
void TShader::EnableTexture(Integer TextureUnit, TTextureType TextureType, const TTextureEnv &Env,
                            std::span<TX3DNode *const> Effects)
{
  auto T = std::make_unique<TTextureShader>();
  T->TextureUnit = TextureUnit;
  T->TextureType = TextureType;
  T->Env = Env;
  T->Shader = this;
  T->Effects.assign(Effects.begin(), Effects.end());
  for (Integer U : FTextureMatrixUnits)
    if (U == TextureUnit)
      T->HasMatrixTransform = true;
  // The first texture has no earlier texture to mix with, so a material source reads the incoming
  // fragment_color instead of the fixed grey from SourceStr.
  if (FTextureCoordinateShaders.empty())
    for (int C = 0; C < 2; ++C)
      if (T->Env.Source[C] == csMaterial)
        T->Env.Source[C] = csPreviousTexture;
  if (TextureType == ttShader || Env.TextureFunction != tfNone)
    FShapeRequiresShaders = true;
  T->PrepareHash(FHash);
  AddOwnedEffectsToHash(Effects, TextureUnit + 1);
  FTextureCoordinateShaders.push_back(std::move(T));
}

// Appends code that computes the unit's whole coordinate from eye-space position or normal. Every
// mode except the mirror plane asks for normals.
void TShader::EnableTexGen(Integer TextureUnit, TTexGenerationComplete Generation, bool TransformToWorldSpace)
{
  const std::string N = TTextureCoordinateShader::CoordName(TextureUnit);
  switch (Generation) {
  case tgSphere:
    FTexCoordGenCode += N + ".st = zelmar_generate_tex_coords_sphere(zelmar_vertex_eye, zelmar_normal_eye);";
    break;
  case tgNormal:
    FTexCoordGenCode += N + ".xyz = zelmar_normal_eye;\n";
    break;
  case tgReflection:
    FTexCoordGenCode += N + ".xyz = -reflect(-vec3(zelmar_vertex_eye), zelmar_normal_eye);\n";
    break;
  case tgcMirrorPlane:
    FTexCoordGenCode +=
        N +
        ".xyz = zelmar_generate_tex_coords_mirror_plane(zelmar_CameraInverseMatrix * zelmar_vertex_eye);\n";
    FNeedsMirrorPlaneTexCoords = true;
    FNeedsCameraInverseMatrix = true;
    break;
  default:
    throw EInternalError("TShader.EnableTexGen:Generation?");
  }
  if (Generation != tgcMirrorPlane)
    FTexGenNeedsNormals = true;
  FHash.AddFeature(hfTexGen, {Int64(Generation), Int64(TextureUnit), Int64(TransformToWorldSpace)});
  if (TransformToWorldSpace) {
    // Setting w to 0 makes the coordinate a direction, so the inverse camera matrix rotates it
    // without adding the camera's translation. This must follow the generation code, whose result
    // it transforms.
    FTexCoordGenCode += N + ".w = 0.0; " + N + " = zelmar_CameraInverseMatrix * " + N + ";\n";
    FNeedsCameraInverseMatrix = true;
  }
}

// Generates one coordinate component as the dot product of a position and a plane. Bad arguments
// throw before any state changes.
void TShader::EnableTexGen(Integer TextureUnit, TTexGenerationComponent Generation, Integer Component,
                           const TVector4 &Plane)
{
  if (Component < 0 || Component > 3)
    throw EInternalError("TShader.EnableTexGen:Component?");
  std::string PlaneName, Position;
  switch (Generation) {
  case tgEye:
    PlaneName = "EyePlane";
    Position = "zelmar_vertex_eye";
    break;
  case tgObject:
    PlaneName = "ObjectPlane";
    Position = "vertex_object";
    break;
  default:
    throw EInternalError("TShader.EnableTexGen:Generation?");
  }
  // The uniform name uses STRQ but the swizzle below uses stpq, because GLSL reserves r for
  // colours. Unit 1, component 2 in eye space gives "zelmar_TexCoord1.p = dot(zelmar_vertex_eye,
  // zelmar_EyePlaneR1);".
  const std::string U = "zelmar_" + PlaneName + "STRQ"[Component] + std::to_string(TextureUnit);
  auto Uniform = std::make_unique<TDynamicUniformVec4>();
  Uniform->Name = U;
  Uniform->Declaration = "uniform vec4 " + U + ";\n";
  Uniform->Value = Plane;
  AddDynamicUniform(std::move(Uniform));
  FTexCoordGenCode += TTextureCoordinateShader::CoordName(TextureUnit) + "." + "stpq"[Component] + " = dot(" +
                      Position + ", " + U + ");\n";
  // The plane's value stays out of the hash: it reaches the program through the uniform and does
  // not alter the generated text.
  FHash.AddFeature(hfTexGenComponent, {Int64(Generation), Int64(Component), Int64(TextureUnit)});
}

// Adds the matrix uniform under the name that the coordinate code multiplies by, and records the
// unit for EnableTexture. Only the unit is hashed, since the matrix value does not affect the
// text.
void TShader::EnableTextureMatrix(Integer TextureUnit, const TMatrix4 &Matrix)
{
  auto Uniform = std::make_unique<TDynamicUniformMat4>();
  Uniform->Name = TTextureCoordinateShader::MatrixName(TextureUnit);
  Uniform->Declaration = "uniform mat4 " + Uniform->Name + ";\n";
  Uniform->Value = Matrix;
  AddDynamicUniform(std::move(Uniform));
  FTextureMatrixUnits.push_back(TextureUnit);
  FHash.AddFeature(hfTextureMatrix, {Int64(TextureUnit)});
}

} // namespace zelmar
