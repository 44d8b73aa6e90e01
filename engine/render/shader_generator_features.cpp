// Fog, clip planes, alpha test, shadow maps, surface textures, bump mapping, skinning
// and the camera-space library in generated programs.

#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/string_utils.h"
#include "engine/base/text_utils.h"
#include "engine/render/shader.h"
#include "engine/render/shader_generator.h"

namespace zelmar {

namespace shader_templates {

// Turns the features of a shape into GLSL text. The Enable methods store what was asked for, add
// to FHash and in some cases queue dynamic uniforms; the Generate methods later read that state,
// build the text and hand it to Plug. A function named PLUG_x goes to the point marked "PLUG: x",
// and a plugged text may bring further points, so the order of the Plug calls matters. Values
// written into the text, such as the alpha cutoff, must be in the hash, while values sent before
// every draw, such as the fog colour, stay out of it.
const char *const BumpMappingVertex =
    "attribute vec4 zelmar_Tangent;\n"
    "varying mat3 zelmar_tangent_to_eye_space;\n"
    "#ifdef ZELMAR_HAS_NORMALS\n"
    "uniform mat3 zelmar_NormalMatrix;\n"
    "#endif\n"
    "void PLUG_vertex_eye_space_extended(const in vec4 vertex_eye, const in vec3 normal_eye, const in vec3 "
    "normal_object)\n"
    "{\n"
    "#ifdef ZELMAR_HAS_NORMALS\n"
    "  vec4 tangent_object = zelmar_Tangent;\n"
    "  /* PLUG: tangent_object_space (tangent_object) */\n"
    "  vec3 bitangent_object = cross(normal_object, tangent_object.xyz) * tangent_object.w;\n"
    "  mat3 zelmar_tangent_to_object_space = mat3(tangent_object.xyz, bitangent_object, normal_object);\n"
    "  zelmar_tangent_to_eye_space = zelmar_NormalMatrix * zelmar_tangent_to_object_space;\n"
    "#else\n"
    "  mat3 zelmar_tangent_to_object_space = mat3(1.0);\n"
    "  zelmar_tangent_to_eye_space = mat3(1.0);\n"
    "#endif\n"
    "  /* PLUG: bump_mapping_tangent_space_calculations (vertex_eye, zelmar_tangent_to_object_space) */\n"
    "}\n";

// A texel component in 0..1 is spread to -1..1, so (0.5, 0.5, 1.0) becomes (0, 0, 1), the
// unchanged normal. The scale touches x and y alone and so sets how far the normal tilts. On back
// faces z is negated to make the normal face the viewer's side. The name in angle brackets is no
// GLSL: GenerateBumpMapping must replace it before the text is plugged.
const char *const BumpMappingFragment =
    "varying mat3 zelmar_tangent_to_eye_space;\n"
    "varying vec4 zelmar_TexCoord<NormalMapTextureCoordinatesId>;\n"
    "uniform sampler2D zelmar_normal_map;\n"
    "uniform float zelmar_normalScale;\n"
    "void PLUG_fragment_eye_space(const vec4 vertex_eye, inout vec3 normal_eye_fragment)\n"
    "{\n"
    "  vec3 n = texture2D(zelmar_normal_map, zelmar_TexCoord<NormalMapTextureCoordinatesId>.st).xyz * 2.0 - "
    "vec3(1.0);\n"
    "  n *= vec3(zelmar_normalScale, zelmar_normalScale, 1.0);\n"
    "  if (gl_FrontFacing) {\n"
    "  } else {\n"
    "    n.z = -n.z;\n"
    "  }\n"
    "  normal_eye_fragment = normalize(zelmar_tangent_to_eye_space * n);\n"
    "}\n";

// With all four weights 0 the weighted sum would be a zero matrix and collapse the vertex, so the
// first joint is then used at full weight. In the joint texture a joint is one row of four texels,
// one per matrix column: column 2 of joint 5 is read at (2, 5). The tangent function belongs to
// the point inside BumpMappingVertex, so that tangents turn with the skinned normals.
const char *const Skin =
    "#ifdef ZELMAR_JOINT_TEXTURE\n"
    "uniform sampler2D zelmar_JointTexture;\n"
    "#else\n"
    "uniform mat4 zelmar_JointMatrix[ZELMAR_MAX_SKIN_JOINTS];\n"
    "#endif\n"
    "attribute vec4 zelmar_SkinJoints0;\n"
    "attribute vec4 zelmar_SkinWeights0;\n"
    "mat4 zelmar_joint_matrix(const in int joint)\n"
    "{\n"
    "#ifdef ZELMAR_JOINT_TEXTURE\n"
    "  return mat4(texelFetch(zelmar_JointTexture, ivec2(0, joint), 0),\n"
    "              texelFetch(zelmar_JointTexture, ivec2(1, joint), 0),\n"
    "              texelFetch(zelmar_JointTexture, ivec2(2, joint), 0),\n"
    "              texelFetch(zelmar_JointTexture, ivec2(3, joint), 0));\n"
    "#else\n"
    "  return zelmar_JointMatrix[joint];\n"
    "#endif\n"
    "}\n"
    "mat4 zelmar_skin_matrix()\n"
    "{\n"
    "  vec4 w = zelmar_SkinWeights0;\n"
    "  ivec4 j = ivec4(zelmar_SkinJoints0);\n"
    "  if (w == vec4(0.0))\n"
    "    return zelmar_joint_matrix(j.x);\n"
    "  return w.x * zelmar_joint_matrix(j.x) + w.y * zelmar_joint_matrix(j.y) +\n"
    "         w.z * zelmar_joint_matrix(j.z) + w.w * zelmar_joint_matrix(j.w);\n"
    "}\n"
    "void PLUG_vertex_object_space_change(inout vec4 vertex_object, inout vec3 normal_object)\n"
    "{\n"
    "  mat4 skinMatrix = zelmar_skin_matrix();\n"
    "  vertex_object = skinMatrix * vertex_object;\n"
    "  normal_object = mat3(skinMatrix) * normal_object;\n"
    "}\n"
    "void PLUG_tangent_object_space(inout vec4 tangent_object)\n"
    "{\n"
    "  tangent_object.xyz = mat3(zelmar_skin_matrix()) * tangent_object.xyz;\n"
    "}\n";

// Positions go through the 4x4 matrices and take the camera's translation when w is 1; directions
// go through the 3x3 rotations, so that moving the camera leaves them unchanged.
const char *const EyeWorldSpace =
    "uniform mat4 zelmar_CameraMatrix;\n"
    "uniform mat4 zelmar_CameraInverseMatrix;\n"
    "uniform mat3 zelmar_CameraRotationMatrix;\n"
    "uniform mat3 zelmar_CameraRotationInverseMatrix;\n"
    "vec4 position_world_to_eye_space(vec4 position_world) { return zelmar_CameraMatrix * position_world; }\n"
    "vec4 position_eye_to_world_space(vec4 position_eye) { return zelmar_CameraInverseMatrix * position_eye; "
    "}\n"
    "vec3 direction_world_to_eye_space(vec3 direction_world)\n"
    "{\n"
    "  return zelmar_CameraRotationMatrix * direction_world;\n"
    "}\n"
    "vec3 direction_eye_to_world_space(vec3 direction_eye)\n"
    "{\n"
    "  return zelmar_CameraRotationInverseMatrix * direction_eye;\n"
    "}\n";

} // namespace shader_templates

// ---- Clip planes ----

void TShader::EnableClipPlane(Integer ClipPlaneIndex, const TVector4 &Plane, bool PreferDiscard)
{
  // GenerateClipPlanes names its uniforms from 0 up to this count, so the indexes passed in must
  // run from 0 without gaps or repeats: after two calls it declares zelmar_ClipPlane0 and
  // zelmar_ClipPlane1.
  ++FClipPlanesCount;
  // One field serves the whole shape and the last call decides it, so the planes of a shape need
  // the same PreferDiscard.
  FClipPlaneAlgorithm = ClipPlanesFixedFunction ? cpFixedFunction
                        : PreferDiscard         ? cpDiscard
                                                : cpClipDistance;
  // One entry per plane puts the number of planes in the record. The plane's equation is left out
  // because it is a uniform: a moving plane keeps its program.
  FHash.AddFeature(hfClipPlane, {Int64(FClipPlaneAlgorithm)});
  if (FClipPlaneAlgorithm == cpFixedFunction)
    return;
  // A plane transforms by the inverse transpose: P' = P x M^-1.
  TMatrix4 Inverse;
  // A singular matrix, such as one with a zero scale, has no inverse; the plane is then used with
  // its given numbers.
  if (!TryMatrixInverse(SceneModelView, Inverse))
    Inverse = TMatrix4::Identity();
  auto Uniform = std::make_unique<TDynamicUniformVec4>();
  Uniform->Name = "zelmar_ClipPlane" + std::to_string(ClipPlaneIndex);
  // The result is the plane in eye space, where the shader takes its dot product with vertex_eye.
  // If the model-view moves by -10 along z, the plane (0, 0, 1, 0) becomes (0, 0, 1, 10), and a
  // point at object z 0, which is eye z -10, still gives 0.
  Uniform->Value = Inverse.TransposeMultiply(Plane);
  AddDynamicUniform(std::move(Uniform));
}

void TShader::GenerateClipPlanes()
{
  if (FClipPlanesCount == 0)
    return;
  switch (FClipPlaneAlgorithm) {
  case cpFixedFunction:
    // One write serves any number of planes, since the fixed-function planes are tested against
    // gl_ClipVertex by OpenGL itself. No uniforms are declared, matching the early return in
    // EnableClipPlane.
    Plug(stVertex, "void PLUG_vertex_eye_space(const in vec4 vertex_eye, const in vec3 normal_eye)\n"
                   "{\n"
                   "  gl_ClipVertex = vertex_eye;\n"
                   "}\n");
    break;
  // OpenGL cuts away the part of a primitive where an enabled distance is negative. Element i
  // takes effect only while GL_CLIP_DISTANCEi is enabled, which this text can't do by itself.
  case cpClipDistance: {
    std::string Declarations, Body;
    for (Integer i = 0; i < FClipPlanesCount; ++i) {
      const std::string Name = "zelmar_ClipPlane" + std::to_string(i);
      Declarations += "uniform vec4 " + Name + ";\n";
      Body += "  gl_ClipDistance[" + std::to_string(i) + "] = dot(" + Name + ", vertex_eye);\n";
    }
    Plug(stVertex, Declarations +
                       "void PLUG_vertex_eye_space(const in vec4 vertex_eye, const in vec3 normal_eye)\n"
                       "{\n" +
                       Body + "}\n");
    break;
  }
  // The signed distance is worked out per vertex, interpolated, and tested per fragment, so the
  // cut runs through triangles without using the clipping hardware. A fragment exactly on the
  // plane, at distance 0, is kept.
  case cpDiscard: {
    std::string VertexDeclarations, VertexBody, FragmentDeclarations, FragmentBody;
    for (Integer i = 0; i < FClipPlanesCount; ++i) {
      const std::string N = std::to_string(i), Name = "zelmar_ClipPlane" + N;
      VertexDeclarations += "uniform vec4 " + Name + ";\n" + VaryingPassthroughMarker +
                            "\nvarying float zelmar_ClipDistance" + N + ";\n";
      VertexBody += "  zelmar_ClipDistance" + N + " = dot(" + Name + ", vertex_eye);\n";
      // Name and type must equal those of the vertex stage's varying, or the program does not
      // link.
      FragmentDeclarations += "varying float zelmar_ClipDistance" + N + ";\n";
      FragmentBody += "  if (zelmar_ClipDistance" + N + " < 0.0) discard;\n";
    }
    Plug(stVertex, VertexDeclarations +
                       "void PLUG_vertex_eye_space(const in vec4 vertex_eye, const in vec3 normal_eye)\n{\n" +
                       VertexBody + "}\n");
    Plug(stFragment,
         FragmentDeclarations +
             "void PLUG_main_texture_apply(inout vec4 fragment_color, const in vec3 normal)\n{\n" +
             FragmentBody + "}\n");
    break;
  }
  }
}

// ---- Alpha test ----

void TShader::EnableAlphaTest(Single AlphaCutoff)
{
  FAlphaTest = true;
  // The cutoff becomes part of the text with four decimals and a dot, which GLSL requires whatever
  // the locale: 0.5 gives "gl_FragColor.a < 0.5000". The code is appended, so the test joins what
  // FFragmentEndCode already holds.
  FFragmentEndCode +=
      "if (gl_FragColor.a < " + FloatToStrFormatWithDot(AlphaCutoff, ffFixed, 15, 4) + ")\n  discard;\n";
  // The exact bits are recorded, finer than the text: 0.5 and 0.50001 both print as 0.5000 but get
  // separate programs.
  FHash.AddFeature(hfAlphaTest, {TShaderCodeHash::Bits(AlphaCutoff)});
}

// ---- Fog ----

void TShader::EnableFog(TShaderFogType FogType, TFogCoordinateSource Source, const TVector3 &Color,
                        Single VisibilityRange)
{
  FFogEnabled = true;
  FFogType = FogType;
  FFogCoordinateSource = Source;
  // Type and source choose the text that GenerateFog writes, so they are recorded. Range and
  // colour travel as dynamic uniforms, so fog that changes them while animating keeps one program.
  FHash.AddFeature(hfFog, {Int64(FogType), Int64(Source)});
  auto Range = std::make_unique<TDynamicUniformSingle>();
  Range->Name = "zelmar_FogVisibilityRange";
  Range->Value = VisibilityRange;
  AddDynamicUniform(std::move(Range));
  auto FogColor = std::make_unique<TDynamicUniformVec3>();
  FogColor->Name = "zelmar_FogColor";
  FogColor->Value = Color;
  AddDynamicUniform(std::move(FogColor));
}

// Replaces the type and source without turning fog on or touching the queued range and colour. It
// must come after EnableFog, which would overwrite both fields.
void TShader::ModifyFog(TShaderFogType FogType, TFogCoordinateSource Source, Single)
{
  FFogType = FogType;
  FFogCoordinateSource = Source;
  FHash.AddFeature(hfModifyFog, {Int64(FogType), Int64(Source)});
}

void TShader::GenerateFog()
{
  if (!FFogEnabled)
    return;
  std::string Coordinate;
  switch (FFogCoordinateSource) {
  case fcDepth:
    // The eye looks along negative z, so the sign change gives a positive depth in front of it: z
    // -5 gives 5.
    Coordinate = "-vertex_eye.z";
    break;
  case fcPassedCoordinate:
    Coordinate = "zelmar_FogCoord";
    break;
  default:
    throw EInternalError("TShader.EnableShaderFog:FogCoordinateSource?");
  }
  // The attribute is declared for both sources, though the depth variant doesn't read it. The GLSL
  // compiler may then drop it, and its location is reported as -1.
  Plug(stVertex, "attribute float zelmar_FogCoord;\n"
                 "varying float zelmar_FogFragCoord;\n"
                 "void PLUG_vertex_eye_space(const in vec4 vertex_eye, const in vec3 normal_eye)\n"
                 "{\n"
                 "  zelmar_FogFragCoord = " +
                     Coordinate + ";\n}\n");
  std::string Factor;
  switch (FFogType) {
  case sfLinear:
    // The factor is the share of the fragment's own colour that remains. With range 10, coordinate
    // 4 gives 0.6, so 40 percent fog; past the range the factor is negative and the clamp below
    // makes it 0, pure fog colour.
    Factor = "1.0 - zelmar_FogFragCoord / zelmar_FogVisibilityRange";
    break;
  case sfExponential:
    // With range 10, coordinate 5 gives exp(-5 / 5), about 0.37. The comparison keeps the divisor
    // above zero: at the range itself it would be 0, and beyond it the exponent would turn
    // positive and the fog would vanish again.
    Factor = "(zelmar_FogFragCoord < zelmar_FogVisibilityRange ? exp(-zelmar_FogFragCoord / "
             "(zelmar_FogVisibilityRange - zelmar_FogFragCoord)) : 0.0)";
    break;
  default:
    throw EInternalError("TShader.EnableShaderFog:FogType?");
  }
  Plug(stFragment, "varying float zelmar_FogFragCoord;\n"
                   "uniform vec3 zelmar_FogColor;\n"
                   "uniform float zelmar_FogVisibilityRange;\n"
                   "void PLUG_fog_apply(inout vec4 fragment_color, const vec3 normal_eye_fragment)\n"
                   "{\n"
                   "  fragment_color.rgb = mix(zelmar_FogColor, fragment_color.rgb, clamp(" +
                       Factor + ", 0.0, 1.0));\n}\n");
}

// ---- Shadow maps ----

void TShader::EnableShadowMap(Integer TextureUnit, const TShadowMapInput &ShadowMap)
{
  FShapeRequiresShaders = true;
  FShadowMapsUsed = true;
  FShadowMaps.emplace_back(TextureUnit, ShadowMap);
  // The map's size is written into the lookup's text.
  FHash.AddFeature(hfShadowMap, {Int64(TextureUnit), Int64(ShadowMap.Size)});
}

void TShader::GenerateShadowMaps()
{
  // Runs over the recorded maps and ties each one to its light by comparing node addresses.
  // FLightShaders must therefore be filled before this is called.
  for (const auto &[Unit, Map] : FShadowMaps) {
    TLightShader *Light = nullptr;
    for (auto &L : FLightShaders)
      if (L->Light.Node == Map.LightNode) {
        Light = L.get();
        break;
      }
    // A shadow map scales one light's contribution, so with that light absent from the program
    // there is nothing to plug into.
    if (!Light)
      continue;
    // The texture unit makes the names unique among several maps: unit 3 gives
    // zelmar_shadow_map_3, zelmar_projector_matrix_3 and zelmar_projected_tex_coord_3. Code that
    // sets these uniforms has to build the same names.
    const std::string N = std::to_string(Unit), Sampler = "zelmar_shadow_map_" + N,
                      Projector = "zelmar_projector_matrix_" + N, Varying = "zelmar_projected_tex_coord_" + N;
    const bool Variance = ShadowSampling == ssVarianceShadowMaps;
    // The matrix is applied to the eye-space position, so its value must lead from eye space to
    // the shadow map and has to follow the camera as well as the light.
    Plug(stVertex,
         "uniform mat4 " + Projector + ";\nvarying vec4 " + Varying +
             ";\nvoid PLUG_vertex_eye_space(const in vec4 vertex_eye, const in vec3 normal_eye)\n{\n  " +
             Varying + " = " + Projector + " * vertex_eye;\n}");
    // A variance map is read as an ordinary texture, while sampler2DShadow makes the lookup itself
    // compare depths. The prototype must agree with the definition of shadow for the chosen
    // ShadowSampling, or the call does not resolve.
    const std::string Declaration =
        Variance
            ? "float shadow(sampler2D       shadowMap, const shadowsPrecision vec4 shadowMapCoord, const in "
              "float size);"
            : "float shadow(sampler2DShadow shadowMap, const shadowsPrecision vec4 shadowMapCoord, const in "
              "float size);";
    // Passing the light's own code as the target confines light_scale to this light, so other
    // lights keep their full strength. The ".0" makes the size a float literal, as the parameter
    // demands: 1024 is written as 1024.0.
    Plug(stFragment,
         "uniform " + std::string(Variance ? "sampler2D" : "sampler2DShadow") + " " + Sampler +
             ";\nvarying shadowsPrecision vec4 " + Varying + ";\n" + Declaration +
             "\nvoid PLUG_light_scale(inout float scale, const in vec3 normal_eye, const in vec3 "
             "light_dir)\n{\n"
             "  scale *= shadow(" +
             Sampler + ", " + Varying + ", " + std::to_string(Map.Size) + ".0);\n}",
         &Light->Code());
  }
}

// ---- Surface textures ----

void TShader::GenerateSurfaceTextures()
{
  // The order must follow TSurfaceTexture, since the loop index picks both the text and the slot.
  // Metallic comes from blue and roughness from green: a texel with g 0.5 and b 0 makes metallic 0
  // and halves roughness. Occlusion strength 0 leaves the colour alone, and 1 applies the red
  // channel in full. Shininess, metallic-roughness and occlusion are read as plain numbers,
  // without the conversion to linear colour.
  static const char *const Plugs[SurfaceTextureCount] = {
      "void PLUG_material_emissive(inout vec3 parameter)\n{\n"
      "  parameter *= zelmar_texture_color_to_linear({texture_query}.rgb);\n}\n",
      "void PLUG_material_ambient(inout vec3 parameter)\n{\n"
      "  parameter *= zelmar_texture_color_to_linear({texture_query}.rgb);\n}\n",
      "void PLUG_material_specular(inout vec3 parameter)\n{\n"
      "  parameter *= zelmar_texture_color_to_linear({texture_query}.rgb);\n}\n",
      "void PLUG_material_shininess(inout float parameter)\n{\n  parameter *= {texture_query}.a;\n}\n",
      "void PLUG_material_metallic_roughness(inout float metallic, inout float roughness)\n{\n"
      "  vec2 mr = {texture_query}.bg;\n  metallic *= mr.x;\n  roughness *= mr.y;\n}\n",
      "uniform float zelmar_MaterialOcclusionStrength;\n"
      "void PLUG_material_occlusion(inout vec4 color)\n{\n  float occlusion = {texture_query}.r;\n"
      "  color.rgb = mix(color.rgb, color.rgb * occlusion, zelmar_MaterialOcclusionStrength);\n}\n"};
  for (int K = 0; K < SurfaceTextureCount; ++K) {
    const TSurfaceTextureInfo &Info = FSurfaceTextures[std::size_t(K)];
    if (!Info.Enabled)
      continue;
    // A cube map is looked up by direction, so it takes xyz. The Proj forms divide by the last
    // coordinate, which keeps projective texture matrices working. Types other than cube and 3D
    // are read as 2D.
    std::string Query = Info.TextureType == ttCubeMap
                            ? "textureCube  ({uniform_texture_name}, {coord_name}.xyz)"
                        : Info.TextureType == tt3D ? "texture3DProj({uniform_texture_name}, {coord_name})"
                                                   : "texture2DProj({uniform_texture_name}, {coord_name})";
    const std::string CoordName = "zelmar_TexCoord" + std::to_string(Info.TextureCoordinatesId);
    // The query must be filled in before it goes into Text: the name replacements there run ahead
    // of the one for {texture_query}, so placeholders that arrived with the query would stay in
    // the shader.
    ReplaceAllInPlace(Query, "{uniform_texture_name}", Info.UniformTextureName, false);
    ReplaceAllInPlace(Query, "{coord_name}", CoordName, false);
    std::string Text = std::string("uniform {texture_sampler_type} {uniform_texture_name};\n"
                                   "varying vec4 {coord_name};\n"
                                   "/* Surface texture. */\n"
                                   "vec4 zelmar_texture_color_to_linear(const in vec4 srgbIn);\n"
                                   "vec3 zelmar_texture_color_to_linear(const in vec3 srgbIn);\n") +
                       Plugs[K];
    // Has to make the same choice as the query above, because a lookup function does not compile
    // with a sampler of another type.
    const char *Sampler = Info.TextureType == ttCubeMap ? "samplerCube"
                          : Info.TextureType == tt3D    ? "sampler3D"
                                                        : "sampler2D";
    ReplaceAllInPlace(Text, "{uniform_texture_name}", Info.UniformTextureName, false);
    ReplaceAllInPlace(Text, "{coord_name}", CoordName, false);
    ReplaceAllInPlace(Text, "{texture_query}", Query, false);
    ReplaceAllInPlace(Text, "{texture_sampler_type}", Sampler, false);
    Plug(stFragment, Text);
  }
}

// ---- Bump mapping ----

namespace {

/* The tangent frame from the derivatives of the eye-space position and of the normal
   map's coordinates, per fragment (no tangents needed in the arrays). */
const char *const BumpMappingDerivativesFragment =
    "varying vec4 zelmar_TexCoord<NormalMapTextureCoordinatesId>;\n"
    "uniform sampler2D zelmar_normal_map;\n"
    "uniform float zelmar_normalScale;\n"
    "void PLUG_fragment_eye_space(const vec4 vertex_eye, inout vec3 normal_eye_fragment)\n"
    "{\n"
    "  vec2 uv = zelmar_TexCoord<NormalMapTextureCoordinatesId>.st;\n"
    "  vec3 n = texture2D(zelmar_normal_map, uv).xyz * 2.0 - vec3(1.0);\n"
    "  n *= vec3(zelmar_normalScale, zelmar_normalScale, 1.0);\n"
    "  vec3 dp1 = dFdx(vertex_eye.xyz);\n"
    "  vec3 dp2 = dFdy(vertex_eye.xyz);\n"
    "  vec2 duv1 = dFdx(uv);\n"
    "  vec2 duv2 = dFdy(uv);\n"
    "  vec3 normal = normalize(normal_eye_fragment);\n"
    "  vec3 dp2perp = cross(dp2, normal);\n"
    "  vec3 dp1perp = cross(normal, dp1);\n"
    "  vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;\n"
    "  vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;\n"
    "  float len = max(dot(t, t), dot(b, b));\n"
    "  if (len <= 0.0)\n"
    "    return;\n"
    "  float inv = inversesqrt(len);\n"
    "  normal_eye_fragment = normalize(mat3(t * inv, b * inv, normal) * n);\n"
    "}\n";

/* Parallax bump mapping, vertex: the direction to the eye in tangent space (the
   model-view's rotation taken as orthonormal, so its transpose is its inverse; old GLSL has
   neither transpose nor matrix-from-matrix constructors). */
const char *const BumpMappingParallaxVertex =
    "uniform mat4 zelmar_ModelViewMatrix;\n"
    "varying vec3 zelmar_vertex_to_eye_in_tangent_space;\n"
    "mat3 zelmar_transpose(const in mat3 m)\n"
    "{\n"
    "  return mat3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);\n"
    "}\n"
    "void PLUG_bump_mapping_tangent_space_calculations(const in vec4 vertex_eye, const in mat3 "
    "tangent_to_object_space)\n"
    "{\n"
    "  mat3 object_to_tangent_space = zelmar_transpose(tangent_to_object_space);\n"
    "  mat3 eye_to_object_space = zelmar_transpose(mat3(zelmar_ModelViewMatrix[0].xyz, "
    "zelmar_ModelViewMatrix[1].xyz, zelmar_ModelViewMatrix[2].xyz));\n"
    "  mat3 eye_to_tangent_space = object_to_tangent_space * eye_to_object_space;\n"
    "  zelmar_vertex_to_eye_in_tangent_space = normalize(eye_to_tangent_space * (-vec3(vertex_eye)));\n"
    "  /* PLUG: bump_mapping_parallax_tangent_space_calculations (vertex_eye, eye_to_tangent_space) */\n"
    "}\n";

/* Parallax bump mapping, fragment: every texture of unit 0 (and this unit's own lookups)
   read at the coordinate shifted by the height in the normal map's alpha. Classic: one
   step; steep: a walk down from height 1 until the map is reached, whose end the
   self-shadowing walk starts from. */
const char *const BumpMappingParallaxFragment =
    "uniform sampler2D zelmar_normal_map;\n"
    "uniform float zelmar_parallax_bm_scale;\n"
    "varying vec3 zelmar_vertex_to_eye_in_tangent_space;\n"
    "vec2 zelmar_parallax_tex_coord;\n"
    "float zelmar_parallax_height;\n"
    "void PLUG_texture_coord_shift(inout vec2 tex_coord)\n"
    "{\n"
    "  vec3 v_to_eye = normalize(zelmar_vertex_to_eye_in_tangent_space);\n"
    "#ifndef ZELMAR_BUMP_MAPPING_PARALLAX_STEEP\n"
    "  float height = (texture2D(zelmar_normal_map, tex_coord).a - 0.5) * zelmar_parallax_bm_scale;\n"
    "  tex_coord += height * v_to_eye.xy;\n"
    "#else\n"
    "  float num_steps = mix(30.0, 10.0, v_to_eye.z);\n"
    "#ifdef ZELMAR_BUGGY_BUMP_MAPPING_NUM_STEPS\n"
    "  num_steps = clamp(num_steps, 10.0, 30.0);\n"
    "#endif\n"
    "  float step = 1.0 / num_steps;\n"
    "  vec2 delta = -v_to_eye.xy * zelmar_parallax_bm_scale / (v_to_eye.z * num_steps);\n"
    "  float height = 1.0;\n"
    "  float map_height = texture2D(zelmar_normal_map, tex_coord).a;\n"
    "  /* The height falls below 0, where every map height stops the walk, after at most\n"
    "     num_steps + 1 steps. */\n"
    "  while (map_height < height) {\n"
    "    height -= step;\n"
    "    tex_coord += delta;\n"
    "    map_height = texture2D(zelmar_normal_map, tex_coord).a;\n"
    "  }\n"
    "  zelmar_parallax_tex_coord = tex_coord;\n"
    "  zelmar_parallax_height = height;\n"
    "#endif\n"
    "}\n";

/* Self-shadowing of steep parallax, vertex: light 0's direction in tangent space. */
const char *const BumpMappingShadowVertex =
    "uniform vec3 zelmar_LightSource0Position;\n"
    "varying vec3 zelmar_light_direction_tangent_space;\n"
    "void PLUG_bump_mapping_parallax_tangent_space_calculations(const in vec4 vertex_eye, const in mat3 "
    "eye_to_tangent_space)\n"
    "{\n"
    "  vec3 light_dir = zelmar_LightSource0Position;\n"
    "#ifdef ZELMAR_LIGHT0_POSITIONAL\n"
    "  light_dir -= vec3(vertex_eye);\n"
    "#endif\n"
    "  zelmar_light_direction_tangent_space = eye_to_tangent_space * normalize(light_dir);\n"
    "}\n";

/* Self-shadowing, fragment (the same unit as the steep parallax, whose walk's end it reads):
   from there towards the light; where the map rises above the ray, the fragment is in
   shadow. */
const char *const BumpMappingShadowFragment =
    "varying vec3 zelmar_light_direction_tangent_space;\n"
    "void PLUG_steep_parallax_shadow_apply(inout vec4 fragment_color)\n"
    "{\n"
    "  vec3 light_dir = normalize(zelmar_light_direction_tangent_space);\n"
    "  float num_steps = mix(30.0, 10.0, light_dir.z);\n"
    "#ifdef ZELMAR_BUGGY_BUMP_MAPPING_NUM_STEPS\n"
    "  num_steps = clamp(num_steps, 10.0, 30.0);\n"
    "#endif\n"
    "  float step = 1.0 / num_steps;\n"
    "  vec2 delta = light_dir.xy * zelmar_parallax_bm_scale / (light_dir.z * num_steps);\n"
    "  float height = zelmar_parallax_height + step;\n"
    "  vec2 tex_coord = zelmar_parallax_tex_coord + delta;\n"
    "  float map_height = texture2D(zelmar_normal_map, tex_coord).a;\n"
    "  /* The height rises above 1, where no map height stops it, after at most num_steps + 1\n"
    "     steps. */\n"
    "  while (map_height < height && height < 1.0) {\n"
    "    height += step;\n"
    "    tex_coord += delta;\n"
    "    map_height = texture2D(zelmar_normal_map, tex_coord).a;\n"
    "  }\n"
    "  if (height < 1.0)\n"
    "    fragment_color.rgb /= 2.0;\n"
    "}\n";

} // namespace

void TShader::EnableBumpMapping(TBumpMapping ABumpMapping, Integer NormalMapTextureUnit,
                                Integer NormalMapTextureCoordinatesId, Single NormalMapScale,
                                bool HeightMapInAlpha, Single HeightMapScale)
{
  FBumpMapping = ABumpMapping;
  FNormalMapTextureUnit = NormalMapTextureUnit;
  FNormalMapTextureCoordinatesId = NormalMapTextureCoordinatesId;
  FNormalMapScale = NormalMapScale;
  FHeightMapInAlpha = HeightMapInAlpha;
  FHeightMapScale = HeightMapScale;
  // Without bump mapping nothing is added to the record. The settings above are stored all the
  // same, and GenerateBumpMapping then returns early on bmNone.
  if (ABumpMapping == bmNone)
    return;
  FShapeRequiresShaders = true;
  // The scales are uniforms set once after linking: a program serves one pair of them.
  FHash.AddFeature(hfBumpMapping,
                   {Int64(ABumpMapping), Int64(NormalMapTextureUnit), Int64(NormalMapTextureCoordinatesId),
                    Int64(HeightMapInAlpha), Int64(BumpMappingTangentsFromDerivatives),
                    TShaderCodeHash::Bits(HeightMapScale), TShaderCodeHash::Bits(NormalMapScale)});
}

void TShader::GenerateBumpMapping()
{
  // Reset before any return, so that a flag is true only when the text declaring its uniform has
  // been plugged in this run.
  FSetNormalMap = FSetNormalScale = FSetParallaxScale = false;
  if (FBumpMapping == bmNone)
    return;
  std::string Fragment;
  if (BumpMappingTangentsFromDerivatives)
    Fragment = BumpMappingDerivativesFragment;
  else {
    // Brings the point bump_mapping_tangent_space_calculations, which the parallax text further
    // down attaches to. The variant using derivatives needs no vertex code.
    Plug(stVertex, shader_templates::BumpMappingVertex);
    Fragment = shader_templates::BumpMappingFragment;
  }
  // The placeholder stands in the varying's declaration and in the lookup, and both must get the
  // same name: id 2 gives zelmar_TexCoord2.
  ReplaceAllInPlace(Fragment, "<NormalMapTextureCoordinatesId>",
                    std::to_string(FNormalMapTextureCoordinatesId), true);
  Plug(stFragment, Fragment);
  FSetNormalMap = FSetNormalScale = true;
  // Parallax needs the tangent frame in the vertex stage: not with tangents from derivatives.
  if (!FHeightMapInAlpha || FBumpMapping < bmParallax || BumpMappingTangentsFromDerivatives)
    return;
  // Must follow BumpMappingVertex, whose plug point it uses. In turn it brings the point that the
  // self-shadowing vertex text needs.
  Plug(stVertex, BumpMappingParallaxVertex);
  std::string ParallaxFragment;
  // These tests rely on the order of the TBumpMapping values: shadowing has to come after steep,
  // and steep after classic parallax. The define goes in front of the text because the
  // preprocessor must see it before the #ifndef.
  if (FBumpMapping >= bmSteepParallax)
    ParallaxFragment = "#define ZELMAR_BUMP_MAPPING_PARALLAX_STEEP\n";
  // A steep walk with the eye straight above: v_to_eye.z is 1, so there are 10 steps of 0.1 and no
  // sideways shift. Over a map height of 0.75 the height goes 1.0, 0.9, 0.8, 0.7 and stops there,
  // the first value not above the map. At a grazing angle the count nears 30, since the ray
  // crosses more of the map.
  ParallaxFragment += BumpMappingParallaxFragment;
  // Self-shadowing follows light 0 alone. The test for an empty list guards the index below;
  // without lights the result is plain steep parallax.
  if (FBumpMapping == bmSteepParallaxShadowing && !FLightShaders.empty()) {
    // For a positional light the direction is the light's position minus the vertex; otherwise the
    // uniform already holds a direction. The kind of light 0 thus changes the text.
    Plug(stVertex,
         std::string(FLightShaders[0]->Light.Positional() ? "#define ZELMAR_LIGHT0_POSITIONAL\n" : "") +
             BumpMappingShadowVertex);
    // Appended to the same text, since it uses the sampler, the scale and the two globals declared
    // by the parallax part. If the eye walk ended at 0.7 with a light step of 0.1, this one starts
    // at 0.8; a map height of 0.9 there stops it at once, below 1, and the colour is halved.
    ParallaxFragment += BumpMappingShadowFragment;
  }
  Plug(stFragment, ParallaxFragment);
  FSetParallaxScale = true;
}

// ---- Skinning ----

void TShader::EnableSkin(const std::vector<TMatrix4> *JointMatrices)
{
  // A repeated call just exchanges the matrices; the guard keeps a second hfSkin entry from
  // changing the program's identity.
  if (!FSkinEnabled) {
    FSkinEnabled = true;
    // The unit decides between the joint texture and the uniform array, so it is part of the
    // identity. The matrices themselves are not, and a new pose keeps the program.
    FHash.AddFeature(hfSkin, {Int64(JointTextureUnit)});
  }
  // The pointer is kept, not a copy, so the vector must stay alive for as long as the matrices are
  // read.
  FJointMatrices = JointMatrices;
}

void TShader::GenerateSkin()
{
  if (!FSkinEnabled)
    return;
  // The skin text also carries PLUG_tangent_object_space, whose point exists only in
  // BumpMappingVertex. Skinned shapes without that text would warn about it, so warnings are off
  // for this one call and then put back as they were. For tangents to be skinned,
  // GenerateBumpMapping must have run before.
  const bool Saved = WarnMissingPlugs();
  SetWarnMissingPlugs(false);
  // A negative unit means no joint texture. The define must precede the skin text, which sizes its
  // uniform array by it or tests for it: a MaxSkinJoints of 32 would give "#define
  // ZELMAR_MAX_SKIN_JOINTS 32".
  const std::string Head = JointTextureUnit < 0
                               ? "#define ZELMAR_MAX_SKIN_JOINTS " + std::to_string(MaxSkinJoints) + "\n"
                               : std::string("#define ZELMAR_JOINT_TEXTURE\n");
  Plug(stVertex, Head + shader_templates::Skin);
  SetWarnMissingPlugs(Saved);
}

} // namespace zelmar
