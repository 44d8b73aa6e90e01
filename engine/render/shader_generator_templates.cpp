// The constant GLSL texts of generated programs: main templates, common code, tone
// mapping, lighting models, per-light code, shadow-map lookups, bump mapping,
// skinning and the camera-space library. GLSL 1.x words; the program layer upgrades
// them on newer contexts.

#include <string>

#include "engine/base/string_utils.h"
#include "engine/render/shader_generator.h"
#include "engine/render/shader_source.h"

namespace zelmar::shader_templates {

namespace {

// Builds the GLSL function that merges the mesh's colour with a material colour. Varying names the
// attribute or varying to read; the including text has to declare it earlier, as vec3 under
// COLOR_PER_VERTEX_RGB and vec4 under COLOR_PER_VERTEX_RGB_ALPHA. With the RGB form the material's
// alpha survives: modulating (0.8, 0.8, 0.8, 0.5) by (0.5, 1, 0) gives (0.4, 0.8, 0, 0.5). Without
// a mode define the material colour passes through unchanged.
std::string ApplyColorPerVertex(const char *Varying)
{
  std::string S = "vec4 zelmar_apply_color_per_vertex(const in vec4 color)\n"
                  "{\n"
                  "#if defined(COLOR_PER_VERTEX_REPLACE) && defined(COLOR_PER_VERTEX_RGB)\n"
                  "  return vec4(@, color.a);\n"
                  "#elif defined(COLOR_PER_VERTEX_REPLACE) && defined(COLOR_PER_VERTEX_RGB_ALPHA)\n"
                  "  return @;\n"
                  "#elif defined(COLOR_PER_VERTEX_MODULATE) && defined(COLOR_PER_VERTEX_RGB)\n"
                  "  return vec4(color.rgb * @, color.a);\n"
                  "#elif defined(COLOR_PER_VERTEX_MODULATE) && defined(COLOR_PER_VERTEX_RGB_ALPHA)\n"
                  "  return color * @;\n"
                  "#else\n"
                  "  return color;\n"
                  "#endif\n"
                  "}\n";
  ReplaceAllInPlace(S, "@", Varying, false);
  return S;
}

} // namespace

namespace {

// Without Phong shading this stage does the lighting and hands on zelmar_Color; with it, position,
// normal and mesh colour go on to the fragment stage, whose varyings must keep the same names and
// types. The PLUG and ZELMAR- comments are insertion marks, so their spelling matters:
// LightTemplate's PLUG_add_light, for one, belongs to the mark add_light.
std::string BuildMainVertex(bool PhongShading)
{
  std::string S = "/* PLUG-DECLARATIONS-EARLY */\n"
                  "uniform mat4 zelmar_ModelViewMatrix;\n"
                  "uniform mat4 zelmar_ProjectionMatrix;\n"
                  "attribute vec4 zelmar_Vertex;\n"
                  "#ifdef ZELMAR_HAS_NORMALS\n"
                  "uniform mat3 zelmar_NormalMatrix;\n"
                  "attribute vec3 zelmar_Normal;\n"
                  "#endif\n"
                  "/* PLUG-DECLARATIONS */\n"
                  "/* VARYING-PASSTHROUGH-GEOMETRY-SHADERS */\n"
                  "varying vec4 zelmar_vertex_eye;\n"
                  "/* VARYING-PASSTHROUGH-GEOMETRY-SHADERS */\n"
                  "varying vec3 zelmar_normal_eye;\n"
                  "#if defined(COLOR_PER_VERTEX_RGB)\n"
                  "attribute vec3 zelmar_ColorPerVertex;\n"
                  "#elif defined(COLOR_PER_VERTEX_RGB_ALPHA)\n"
                  "attribute vec4 zelmar_ColorPerVertex;\n"
                  "#endif\n";
  // A fragment shader cannot read attributes, so Phong shading passes the mesh colour through a
  // varying. The other branch uses the attribute on the spot, which is why
  // zelmar_apply_color_per_vertex is pasted into this stage only there.
  if (PhongShading)
    S += "#if defined(COLOR_PER_VERTEX_RGB)\n"
         "varying vec3 zelmar_ColorPerVertexFragment;\n"
         "#elif defined(COLOR_PER_VERTEX_RGB_ALPHA)\n"
         "varying vec4 zelmar_ColorPerVertexFragment;\n"
         "#endif\n";
  else
    S += "/* VARYING-PASSTHROUGH-GEOMETRY-SHADERS */\n"
         "varying vec4 zelmar_Color;\n" +
         ApplyColorPerVertex("zelmar_ColorPerVertex");
  S += "/* ZELMAR-COMMON-CODE */\n";
  if (!PhongShading)
    S += "/* ZELMAR-LIGHTING-MODEL */\n";
  S += "void main()\n"
       "{\n";
  if (!PhongShading)
    // Drivers that mis-read varyings written in the same vertex shader: the three are
    // computed in locals, copied out at the end.
    S += "#ifdef ZELMAR_BUGGY_GLSL_READ_VARYING\n"
         "  vec4 zelmar_local_vertex_eye;\n"
         "  vec3 zelmar_local_normal_eye;\n"
         "  vec4 zelmar_local_Color;\n"
         "#define zelmar_vertex_eye zelmar_local_vertex_eye\n"
         "#define zelmar_normal_eye zelmar_local_normal_eye\n"
         "#define zelmar_Color zelmar_local_Color\n"
         "#endif\n";
  // The test here is COLOR_PER_VERTEX, while the attribute and the varying are declared under the
  // _RGB and _RGB_ALPHA names, so whoever sets the first must set one of the others with it.
  if (PhongShading)
    S += "#ifdef COLOR_PER_VERTEX\n"
         "  zelmar_ColorPerVertexFragment = zelmar_ColorPerVertex;\n"
         "#endif\n";
  // Object-space plugs run ahead of the matrices, so a vertex they move is then transformed like
  // any other. The eye-space plugs come before lighting and projection, so a change to
  // zelmar_vertex_eye reaches both the lit position and gl_Position. Meshes without normals get
  // the constant (0, 0, 1) in both spaces, so the plugs have a normal to work on.
  S += "  vec4 vertex_object = zelmar_Vertex;\n"
       "#ifdef ZELMAR_HAS_NORMALS\n"
       "  vec3 normal_object = zelmar_Normal;\n"
       "#else\n"
       "  vec3 normal_object = vec3(0.0, 0.0, 1.0);\n"
       "#endif\n"
       "  /* PLUG: vertex_object_space_change (vertex_object, normal_object) */\n"
       "  /* PLUG: vertex_object_space (vertex_object, normal_object) */\n"
       "  zelmar_vertex_eye = zelmar_ModelViewMatrix * vertex_object;\n"
       "#ifdef ZELMAR_HAS_NORMALS\n"
       "  zelmar_normal_eye = normalize(zelmar_NormalMatrix * normal_object);\n"
       "#else\n"
       "  zelmar_normal_eye = vec3(0.0, 0.0, 1.0);\n"
       "#endif\n"
       "  /* PLUG: vertex_eye_space (zelmar_vertex_eye, zelmar_normal_eye) */\n"
       "  /* PLUG: vertex_eye_space_extended (zelmar_vertex_eye, zelmar_normal_eye, normal_object) */\n";
  if (!PhongShading)
    S += "  calculate_lighting(zelmar_Color, zelmar_vertex_eye, zelmar_normal_eye);\n"
         "  /* PLUG: lighting_apply (zelmar_Color, zelmar_vertex_eye, zelmar_normal_eye) */\n";
  S += "  gl_Position = zelmar_ProjectionMatrix * zelmar_vertex_eye;\n";
  // The #undef lines must precede the copies: with the macros still active, each copy would assign
  // a local to itself and the varyings would stay unwritten. gl_Position is computed before this,
  // from the local position.
  if (!PhongShading)
    S += "#ifdef ZELMAR_BUGGY_GLSL_READ_VARYING\n"
         "#undef zelmar_vertex_eye\n"
         "#undef zelmar_normal_eye\n"
         "#undef zelmar_Color\n"
         "  zelmar_vertex_eye = zelmar_local_vertex_eye;\n"
         "  zelmar_normal_eye = zelmar_local_normal_eye;\n"
         "  zelmar_Color = zelmar_local_Color;\n"
         "#endif\n";
  S += "}\n";
  return S;
}

// Gives the fragment stage in two shapes that share one ending. Without Phong shading the colour
// arrives lit and interpolated, and textures are applied in main; with it, main calls
// calculate_lighting, which calls main_texture_apply itself, so in the lit models textures act on
// the material colour before light is added.
std::string BuildMainFragment(bool PhongShading)
{
  // Holds the tail of main, closing brace included, so each variant must leave main open. The
  // order counts: fragment_modify sees the colour before conversion for the screen, while fog
  // comes after it and so is mixed in without tone mapping or gamma. A curve define such as
  // ZELMAR_TONE_MAPPING_ACES takes effect here only if ZELMAR_TONE_MAPPING or
  // ZELMAR_GAMMA_CORRECTION is set too, as these guard the call.
  const char *Ending = "  /* PLUG: steep_parallax_shadow_apply (fragment_color) */\n"
                       "  /* PLUG: fragment_modify (fragment_color) */\n"
                       "#if defined(ZELMAR_GAMMA_CORRECTION) || defined(ZELMAR_TONE_MAPPING)\n"
                       "  fragment_color.rgb = zelmar_linear_to_screen(fragment_color.rgb);\n"
                       "#endif\n"
                       "  /* PLUG: fog_apply (fragment_color, normal_eye_fragment) */\n"
                       "  gl_FragColor = fragment_color;\n"
                       "  /* PLUG: fragment_end (gl_FragColor) */\n"
                       "}\n";
  if (!PhongShading)
    return std::string("/* PLUG-DECLARATIONS */\n"
                       "varying vec4 zelmar_vertex_eye;\n"
                       "varying vec3 zelmar_normal_eye;\n"
                       "varying vec4 zelmar_Color;\n"
                       "/* ZELMAR-COMMON-CODE */\n"
                       "void main()\n"
                       "{\n"
                       "  vec4 fragment_color = zelmar_Color;\n"
                       "  const vec3 normal_eye_fragment = vec3(0.0);\n"
                       "  /* PLUG: main_texture_apply (fragment_color, normal_eye_fragment) */\n"
                       "  /* PLUG: texture_apply (fragment_color, normal_eye_fragment) */\n") +
           Ending;
  // main_texture_apply is defined before the lighting model, which calls it. The normal is
  // normalised again because interpolation between vertices can shorten it; then it is turned
  // round on back faces, so that both sides of a surface are lit. With ZELMAR_BUGGY_FRONT_FACING
  // the turn is left out, and back faces are lit with the front's normal.
  return std::string("/* PLUG-DECLARATIONS */\n"
                     "varying vec4 zelmar_vertex_eye;\n"
                     "varying vec3 zelmar_normal_eye;\n"
                     "#if defined(COLOR_PER_VERTEX_RGB)\n"
                     "varying vec3 zelmar_ColorPerVertexFragment;\n"
                     "#elif defined(COLOR_PER_VERTEX_RGB_ALPHA)\n"
                     "varying vec4 zelmar_ColorPerVertexFragment;\n"
                     "#endif\n") +
         ApplyColorPerVertex("zelmar_ColorPerVertexFragment") +
         "/* ZELMAR-COMMON-CODE */\n"
         "void main_texture_apply(inout vec4 fragment_color, const in vec3 normal_eye)\n"
         "{\n"
         "  /* PLUG: main_texture_apply (fragment_color, normal_eye) */\n"
         "  /* PLUG: texture_apply (fragment_color, normal_eye) */\n"
         "}\n"
         "/* ZELMAR-LIGHTING-MODEL */\n"
         "void main()\n"
         "{\n"
         "  vec3 normal_eye_fragment = normalize(zelmar_normal_eye);\n"
         "#ifndef ZELMAR_BUGGY_FRONT_FACING\n"
         "  if (gl_FrontFacing) {\n"
         "  } else {\n"
         "    normal_eye_fragment = -normal_eye_fragment;\n"
         "  }\n"
         "#endif\n"
         "  /* PLUG: fragment_eye_space (zelmar_vertex_eye, normal_eye_fragment) */\n"
         "  vec4 fragment_color;\n"
         "  calculate_lighting(fragment_color, zelmar_vertex_eye, normal_eye_fragment);\n"
         "  /* PLUG: lighting_apply (fragment_color, zelmar_vertex_eye, normal_eye_fragment) */\n" +
         Ending;
}

} // namespace

// Every shape's generator starts from these texts, also when its program is already
// cached: they are built once per process.
std::string MainVertex(bool PhongShading)
{
  // Index 0 is the text without Phong shading. Initialising a function-local static is thread-safe
  // in C++, and the return by value gives each caller a copy it can edit without touching the
  // stored text.
  static const std::string Texts[2] = {BuildMainVertex(false), BuildMainVertex(true)};
  return Texts[PhongShading ? 1 : 0];
}

std::string MainFragment(bool PhongShading)
{
  static const std::string Texts[2] = {BuildMainFragment(false), BuildMainFragment(true)};
  return Texts[PhongShading ? 1 : 0];
}

// zelmar_NormalizedPlane needs a unit normal: d is then minus the signed distance to the plane,
// and v + normal * d the nearest point on it. For the plane (0, 1, 0, -2) and v = (3, 5, 1), d is
// -3 and the point (3, 2, 1). Its offset from the camera, along side and up, is mapped to the
// frustum rectangle, with origin in x and y and size in z and w: side 1 with origin -2 and size 4
// gives 0.75. In the sphere function, r = (0, 0, 1) gives m = 4 and the centre, (0.5, 0.5).
const char *const VertexCommon =
    "#ifdef ZELMAR_NEEDS_MIRROR_PLANE_TEX_COORDS\n"
    "uniform vec4 zelmar_NormalizedPlane;\n"
    "uniform vec3 zelmar_CameraPositionOnPlane;\n"
    "uniform vec3 zelmar_CameraSide;\n"
    "uniform vec3 zelmar_CameraUp;\n"
    "uniform vec4 zelmar_FrustumDimensions;\n"
    "vec3 zelmar_generate_tex_coords_mirror_plane(const in vec4 vertex_world)\n"
    "{\n"
    "  vec3 v = vertex_world.xyz;\n"
    "  float d = -dot(zelmar_NormalizedPlane.xyz, v) - zelmar_NormalizedPlane.w;\n"
    "  vec3 p = v + zelmar_NormalizedPlane.xyz * d - zelmar_CameraPositionOnPlane;\n"
    "  vec2 xy = vec2(dot(p, zelmar_CameraSide), dot(p, zelmar_CameraUp));\n"
    "  return vec3((xy.x - zelmar_FrustumDimensions.x) / zelmar_FrustumDimensions.z,\n"
    "              (xy.y - zelmar_FrustumDimensions.y) / zelmar_FrustumDimensions.w, 0.0);\n"
    "}\n"
    "#endif\n"
    "vec2 zelmar_generate_tex_coords_sphere(const in vec4 vertex_eye, const in vec3 normal_eye)\n"
    "{\n"
    "  vec3 r = reflect(normalize(vertex_eye.xyz), normal_eye);\n"
    "  float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));\n"
    "  return vec2(r.x / m + 0.5, r.y / m + 0.5);\n"
    "}\n";

// The colour functions are prototypes here; their bodies are in ToneMapping, so that text has to
// be part of the same program and the signatures kept equal. tex_coord is an in parameter, so the
// plug shifts a local copy and the caller must use the returned value.
const char *const FragmentCommon = "vec2 texture_coord_shifted(in vec2 tex_coord)\n"
                                   "{\n"
                                   "  /* PLUG: texture_coord_shift (tex_coord) */\n"
                                   "  return tex_coord;\n"
                                   "}\n"
                                   "vec4 zelmar_texture_color_to_linear(const in vec4 srgbIn);\n"
                                   "vec3 zelmar_texture_color_to_linear(const in vec3 srgbIn);\n"
                                   "vec3 zelmar_linear_to_screen(const in vec3 color);\n";

// With gamma correction a texture value of 0.5 becomes about 0.218 on reading and is encoded back
// to 0.5 if no curve is chosen. The UNCHARTED branch divides by the curve's value at 11.2, so an
// input of 5.6, doubled, lands on 1. The HEJLRICHARD curve has the gamma encoding built in: it is
// returned as it is with gamma correction, and raised to GAMMA to undo the encoding without it.
// The ACES result is clamped before encoding. Texture alpha is not converted.
const char *const ToneMapping =
    "/* PLUG-DECLARATIONS */\n"
    "const float GAMMA = 2.2;\n"
    "const float INV_GAMMA = 1.0 / GAMMA;\n"
    "vec4 zelmar_texture_color_to_linear(const in vec4 srgbIn)\n"
    "{\n"
    "#ifdef ZELMAR_GAMMA_CORRECTION\n"
    "  return vec4(pow(srgbIn.rgb, vec3(GAMMA)), srgbIn.a);\n"
    "#else\n"
    "  return srgbIn;\n"
    "#endif\n"
    "}\n"
    "vec3 zelmar_texture_color_to_linear(const in vec3 srgbIn)\n"
    "{\n"
    "#ifdef ZELMAR_GAMMA_CORRECTION\n"
    "  return pow(srgbIn, vec3(GAMMA));\n"
    "#else\n"
    "  return srgbIn;\n"
    "#endif\n"
    "}\n"
    "vec3 zelmar_gamma_encode(const in vec3 color)\n"
    "{\n"
    "#ifdef ZELMAR_GAMMA_CORRECTION\n"
    "  return pow(color, vec3(INV_GAMMA));\n"
    "#else\n"
    "  return color;\n"
    "#endif\n"
    "}\n"
    "vec3 zelmar_uncharted2(const in vec3 x)\n"
    "{\n"
    "  const float A = 0.15, B = 0.50, C = 0.10, D = 0.20, E = 0.02, F = 0.30;\n"
    "  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;\n"
    "}\n"
    "vec3 zelmar_linear_to_screen(const in vec3 color)\n"
    "{\n"
    "#if defined(ZELMAR_TONE_MAPPING_UNCHARTED)\n"
    "  return zelmar_gamma_encode(zelmar_uncharted2(color * 2.0) / zelmar_uncharted2(vec3(11.2)));\n"
    "#elif defined(ZELMAR_TONE_MAPPING_HEJLRICHARD)\n"
    "  vec3 y = max(vec3(0.0), color - vec3(0.004));\n"
    "  y = (y * (6.2 * y + 0.5)) / (y * (6.2 * y + 1.7) + 0.06);\n"
    "#ifdef ZELMAR_GAMMA_CORRECTION\n"
    "  return y;\n"
    "#else\n"
    "  return pow(y, vec3(GAMMA));\n"
    "#endif\n"
    "#elif defined(ZELMAR_TONE_MAPPING_ACES)\n"
    "  vec3 x = color;\n"
    "  return zelmar_gamma_encode(clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, "
    "1.0));\n"
    "#else\n"
    "  return zelmar_gamma_encode(color);\n"
    "#endif\n"
    "}\n";

// MaterialInfo is the parameter through which calculate_lighting hands the surface's values to
// each light's PLUG_add_light. Neither LightingModel nor LightTemplate declares it, so this text
// must come before them in a shader unit that uses it, and be made for the same model, as the
// Phong and physical fields differ.
std::string LightingModelDeclarations(TLightingModel Model)
{
  switch (Model) {
  case lmPhong:
    return "struct MaterialInfo\n"
           "{\n"
           "  vec4 diffuse_alpha;\n"
           "  vec3 ambient;\n"
           "  vec3 specular;\n"
           "  float shininess;\n"
           "};\n";
  case lmPhysical:
    return "struct AngularInfo\n"
           "{\n"
           "  float NdotL;\n"
           "  float NdotV;\n"
           "  float NdotH;\n"
           "  float LdotH;\n"
           "  float VdotH;\n"
           "  vec3 padding;\n"
           "};\n"
           "struct MaterialInfo\n"
           "{\n"
           "  float perceptualRoughness;\n"
           "  vec3 reflectance0;\n"
           "  float alphaRoughness;\n"
           "  vec3 diffuseColor;\n"
           "  vec3 reflectance90;\n"
           "  vec3 specularColor;\n"
           "};\n";
  case lmUnlit:
    break;
  }
  return "";
}

// Returns the uniforms and the body of calculate_lighting. main_texture_apply is defined just in
// the Phong fragment shader, so the calls to it are added just for PhongShading.
// zelmar_apply_color_per_vertex has to stand earlier in the stage in either case. result is an out
// parameter, so each path has to give it all four components.
std::string LightingModel(TLightingModel Model, bool PhongShading)
{
  switch (Model) {
  case lmPhong: {
    // Each material value is copied from its uniform and then offered to a plug, which can change
    // it before any light reads the struct. The LIT define chooses between this path and the flat
    // zelmar_UnlitColor when the shader is compiled.
    std::string S =
        "uniform vec4 zelmar_MaterialDiffuseAlpha;\n"
        "uniform vec3 zelmar_MaterialAmbient;\n"
        "uniform vec3 zelmar_MaterialSpecular;\n"
        "uniform float zelmar_MaterialShininess;\n"
        "uniform vec3 zelmar_MaterialEmissive;\n"
        "uniform vec3 zelmar_GlobalAmbient;\n"
        "uniform vec4 zelmar_UnlitColor;\n"
        "void calculate_lighting(out vec4 result, const in vec4 vertex_eye, const in vec3 "
        "normal_eye)\n"
        "{\n"
        "#ifdef LIT\n"
        "  MaterialInfo material_info;\n"
        "  material_info.ambient = zelmar_MaterialAmbient;\n"
        "  /* PLUG: material_ambient (material_info.ambient) */\n"
        "  material_info.specular = zelmar_MaterialSpecular;\n"
        "  /* PLUG: material_specular (material_info.specular) */\n"
        "  material_info.shininess = zelmar_MaterialShininess;\n"
        "  /* PLUG: material_shininess (material_info.shininess) */\n"
        "  material_info.diffuse_alpha = zelmar_apply_color_per_vertex(zelmar_MaterialDiffuseAlpha);\n";
    // Alpha is taken from diffuse_alpha after textures, and the light templates add to rgb alone.
    // Occlusion comes after the lights but before emission, so it can darken reflected light and
    // leave the glow untouched. The per-vertex variant below uses the plain ambient and emissive
    // uniforms.
    if (PhongShading)
      S += "  main_texture_apply(material_info.diffuse_alpha, normal_eye);\n"
           "  vec3 ambient = zelmar_GlobalAmbient;\n"
           "  /* PLUG: material_light_ambient (ambient) */\n"
           "  result = vec4(material_info.ambient * ambient, material_info.diffuse_alpha.a);\n"
           "  /* PLUG: add_light (result, vertex_eye, normal_eye, material_info) */\n"
           "  /* PLUG: material_occlusion (result) */\n"
           "  vec3 emissive = zelmar_MaterialEmissive;\n"
           "  /* PLUG: material_emissive (emissive) */\n"
           "  result.rgb += emissive;\n";
    else
      S += "  result = vec4(material_info.ambient * zelmar_GlobalAmbient, material_info.diffuse_alpha.a);\n"
           "  /* PLUG: add_light (result, vertex_eye, normal_eye, material_info) */\n"
           "  result.rgb += zelmar_MaterialEmissive;\n";
    // This clamp is the Phong model's own: light sums above 1 are cut before any tone mapping,
    // whereas the physical model passes them on.
    S += "  result.rgb = min(result.rgb, vec3(1.0));\n"
         "#else\n"
         "  result = zelmar_UnlitColor;\n";
    // Textures are applied to a copy, from which alpha alone is taken back. If they turn the copy
    // into (0, 0, 0, 0.25), a result of (1, 1, 0, 1) becomes (1, 1, 0, 0.25): the colour stays and
    // the transparency follows the texture.
    if (PhongShading)
      S += "  /* PLUG: material_emissive (result.rgb) */\n"
           "  vec4 textured = result;\n"
           "  main_texture_apply(textured, normal_eye);\n"
           "  result.a = textured.a;\n";
    S += "#endif\n"
         "}\n";
    return S;
  }
  case lmPhysical:
    // The sentence returned in place of code makes the GLSL compiler reject the program, so a
    // caller asking for this pair gets a compile error instead of a wrong picture.
    if (!PhongShading)
      return "Physical materials are always rendered with Phong shading; this line is no GLSL.\n";
    // view points from the surface to the eye, the origin of eye space. At metallic 0, diffuse is
    // 0.96 of base and specular 0.04; at 1, diffuse is black and specular takes base. Both factors
    // are clamped after the plug, which could push them out of range; roughness is then squared,
    // 0.5 giving 0.25. reflectance90 is 1 unless the brightest specular channel is below 0.02: a
    // metal of 0.01 gets 0.5.
    return "uniform vec4 zelmar_MaterialBaseAlpha;\n"
           "uniform vec3 zelmar_MaterialEmissive;\n"
           "uniform float zelmar_MaterialMetallic;\n"
           "uniform float zelmar_MaterialRoughness;\n"
           "void calculate_lighting(out vec4 result, const in vec4 vertex_eye, const in vec3 normal_eye)\n"
           "{\n"
           "  vec4 base = zelmar_apply_color_per_vertex(zelmar_MaterialBaseAlpha);\n"
           "  main_texture_apply(base, normal_eye);\n"
           "  result = vec4(0.0, 0.0, 0.0, base.a);\n"
           "  vec3 view = normalize(-vertex_eye.xyz);\n"
           "  float perceptualRoughness = zelmar_MaterialRoughness;\n"
           "  float metallic = zelmar_MaterialMetallic;\n"
           "  /* PLUG: material_metallic_roughness (metallic, perceptualRoughness) */\n"
           "  perceptualRoughness = clamp(perceptualRoughness, 0.0, 1.0);\n"
           "  metallic = clamp(metallic, 0.0, 1.0);\n"
           "  vec3 f0 = vec3(0.04);\n"
           "  MaterialInfo material_info;\n"
           "  material_info.diffuseColor = base.rgb * (vec3(1.0) - f0) * (1.0 - metallic);\n"
           "  material_info.specularColor = mix(f0, base.rgb, metallic);\n"
           "  material_info.perceptualRoughness = perceptualRoughness;\n"
           "  material_info.alphaRoughness = perceptualRoughness * perceptualRoughness;\n"
           "  float reflectance = max(max(material_info.specularColor.r, material_info.specularColor.g),\n"
           "                          material_info.specularColor.b);\n"
           "  material_info.reflectance90 = vec3(clamp(reflectance * 50.0, 0.0, 1.0));\n"
           "  material_info.reflectance0 = material_info.specularColor;\n"
           "  /* PLUG: add_light (result, vertex_eye, normal_eye, material_info, view) */\n"
           "  /* PLUG: material_occlusion (result) */\n"
           "  vec3 emissive = zelmar_MaterialEmissive;\n"
           "  /* PLUG: material_emissive (emissive) */\n"
           "  result.rgb += emissive;\n"
           "}\n";
  case lmUnlit:
    // There is no add_light mark here, so lights have nowhere to plug in. Without Phong shading,
    // textures are left to the fragment main, which applies them after interpolation.
    return std::string("uniform vec4 zelmar_MaterialEmissiveAlpha;\n"
                       "void calculate_lighting(out vec4 result, const in vec4 vertex_eye, const in vec3 "
                       "normal_eye)\n"
                       "{\n"
                       "  result = zelmar_apply_color_per_vertex(zelmar_MaterialEmissiveAlpha);\n") +
           (PhongShading ? "  main_texture_apply(result, normal_eye);\n" : "") + "}\n";
  }
  return "";
}

namespace {

/* Uniforms, direction, spot test and scale of one light; shared by the lit models. */
const char *const LightHead = "#if defined(LIGHT<Light>_TYPE_PUNCTUAL) || defined(ZELMAR_PHYSICAL_LIGHT)\n"
                              "uniform vec3 zelmar_LightSource<Light>Position;\n"
                              "#endif\n"
                              "#ifdef LIGHT<Light>_TYPE_SPOT\n"
                              "uniform vec3 zelmar_LightSource<Light>SpotDirection;\n"
                              "uniform float zelmar_LightSource<Light>SpotCosCutoff;\n"
                              "#endif\n"
                              "#ifdef LIGHT<Light>_HAS_BEAM_WIDTH\n"
                              "uniform float zelmar_LightSource<Light>SpotCutoff;\n"
                              "uniform float zelmar_LightSource<Light>BeamWidth;\n"
                              "#endif\n"
                              "#ifdef LIGHT<Light>_HAS_SPOT_EXPONENT\n"
                              "uniform float zelmar_LightSource<Light>SpotExponent;\n"
                              "#endif\n"
                              "uniform vec3 zelmar_LightSource<Light>Color;\n"
                              "#ifdef LIGHT<Light>_HAS_ATTENUATION\n"
                              "uniform vec3 zelmar_LightSource<Light>Attenuation;\n"
                              "#endif\n"
                              "#ifdef LIGHT<Light>_HAS_RADIUS\n"
                              "uniform float zelmar_LightSource<Light>Radius;\n"
                              "#endif\n"
                              "#ifdef LIGHT<Light>_TYPE_ENVIRONMENT\n"
                              "uniform mat3 zelmar_LightSource<Light>EnvironmentRotation;\n"
                              "#endif\n"
                              "#ifdef LIGHT<Light>_HAS_DIFFUSE_TEXTURE\n"
                              "uniform samplerCube zelmar_LightSource<Light>DiffuseTexture;\n"
                              "#endif\n"
                              "#ifdef LIGHT<Light>_HAS_SPECULAR_TEXTURE\n"
                              "uniform samplerCube zelmar_LightSource<Light>SpecularTexture;\n"
                              "#endif\n";

/* The light arriving from an environment light's cube maps along the eye-space direction
   dir: a cube map's texel, or 1 (the light's colour from every direction) without one. */
const char *const EnvironmentSamples = "#ifdef LIGHT<Light>_TYPE_ENVIRONMENT\n"
                                       "vec3 zelmar_light<Light>_environment_diffuse(const in vec3 dir)\n"
                                       "{\n"
                                       "#ifdef LIGHT<Light>_HAS_DIFFUSE_TEXTURE\n"
                                       "  return textureCube(zelmar_LightSource<Light>DiffuseTexture,\n"
                                       "    zelmar_LightSource<Light>EnvironmentRotation * dir).rgb;\n"
                                       "#else\n"
                                       "  return vec3(1.0);\n"
                                       "#endif\n"
                                       "}\n"
                                       "vec3 zelmar_light<Light>_environment_specular(const in vec3 dir)\n"
                                       "{\n"
                                       "#ifdef LIGHT<Light>_HAS_SPECULAR_TEXTURE\n"
                                       "  return textureCube(zelmar_LightSource<Light>SpecularTexture,\n"
                                       "    zelmar_LightSource<Light>EnvironmentRotation * dir).rgb;\n"
                                       "#else\n"
                                       "  return vec3(1.0);\n"
                                       "#endif\n"
                                       "}\n"
                                       "#endif\n";

// Pasted into the body of PLUG_add_light, so the return outside the cone skips the whole light,
// ambient included. distance_to_light exists just for positional lights; Prepare adds the
// attenuation and radius defines for those alone. The beam factor is 1 inside BeamWidth and fades
// to 0 at SpotCutoff: with 0.5 and 1.0, an angle of 0.75 gives 0.5. Attenuation (0, 0, 1) divides
// by 4 at distance 2 but by 1 at 0.5, so it cannot brighten a light close by. An environment light
// takes the normal as its direction.
const char *const LightDirectionAndScale =
    "  vec3 light_dir;\n"
    "#if defined(LIGHT<Light>_TYPE_POSITIONAL)\n"
    "  light_dir = zelmar_LightSource<Light>Position - vec3(vertex_eye);\n"
    "  float distance_to_light = length(light_dir);\n"
    "  light_dir /= distance_to_light;\n"
    "#elif defined(LIGHT<Light>_TYPE_PUNCTUAL)\n"
    "  light_dir = normalize(zelmar_LightSource<Light>Position);\n"
    "#else\n"
    "  light_dir = normal_eye;\n"
    "#endif\n"
    "#ifdef LIGHT<Light>_TYPE_SPOT\n"
    "  float spot_cos = dot(normalize(zelmar_LightSource<Light>SpotDirection), -light_dir);\n"
    "  if (spot_cos < zelmar_LightSource<Light>SpotCosCutoff)\n"
    "    return;\n"
    "#endif\n"
    "  float scale = 1.0;\n"
    "  /* PLUG: light_scale (scale, normal_eye, light_dir) */\n"
    "#ifdef LIGHT<Light>_HAS_BEAM_WIDTH\n"
    "  if (zelmar_LightSource<Light>BeamWidth < zelmar_LightSource<Light>SpotCutoff)\n"
    "    scale *= clamp((acos(spot_cos) - zelmar_LightSource<Light>SpotCutoff) /\n"
    "                   (zelmar_LightSource<Light>BeamWidth - zelmar_LightSource<Light>SpotCutoff), 0.0, "
    "1.0);\n"
    "#endif\n"
    "#ifdef LIGHT<Light>_HAS_SPOT_EXPONENT\n"
    "  scale *= pow(spot_cos, zelmar_LightSource<Light>SpotExponent);\n"
    "#endif\n"
    "#ifdef LIGHT<Light>_HAS_ATTENUATION\n"
    "  vec3 a = zelmar_LightSource<Light>Attenuation;\n"
    "  scale /= max(1.0, a.x + a.y * distance_to_light + a.z * distance_to_light * distance_to_light);\n"
    "#endif\n"
    "#ifdef LIGHT<Light>_HAS_RADIUS\n"
    "  if (distance_to_light >= zelmar_LightSource<Light>Radius)\n"
    "    scale = 0.0;\n"
    "#endif\n";

} // namespace

// Gives one light's code with <Light> still in it; TLightShader::Code fills in the number and puts
// the light's defines in front, where the #ifdef lines need them. The parameter list has to fit
// the add_light mark in LightingModel: four arguments for Phong, and a fifth, view, for physical.
std::string LightTemplate(TLightingModel Model)
{
  switch (Model) {
  case lmPhong:
    // Ambient is part of light_color, so scale fades it along with the rest. Minus the normalised
    // vertex_eye is the direction to the eye, hence the subtraction in half_vector. Highlights are
    // skipped where diffuse_factor is 0, otherwise a light behind the surface could still shine on
    // it. For an environment light, light_dir equals the normal, so diffuse_factor is 1 for a unit
    // normal and the cube map shapes the diffuse light.
    return std::string(LightHead) +
           "#ifdef LIGHT<Light>_HAS_AMBIENT\n"
           "uniform vec3 zelmar_LightSource<Light>AmbientColor;\n"
           "#endif\n"
           "/* PLUG-DECLARATIONS */\n" +
           EnvironmentSamples +
           "void PLUG_add_light(inout vec4 color, const in vec4 vertex_eye, const in vec3 normal_eye,\n"
           "  const in MaterialInfo material_info)\n"
           "{\n" +
           LightDirectionAndScale +
           "#ifdef LIGHT<Light>_HAS_AMBIENT\n"
           "  vec3 light_color = zelmar_LightSource<Light>AmbientColor * material_info.ambient;\n"
           "#else\n"
           "  vec3 light_color = vec3(0.0);\n"
           "#endif\n"
           "  float diffuse_factor = max(dot(normal_eye, light_dir), 0.0);\n"
           "  vec3 diffuse_light = vec3(diffuse_factor);\n"
           "#ifdef LIGHT<Light>_TYPE_ENVIRONMENT\n"
           "  diffuse_light *= zelmar_light<Light>_environment_diffuse(normal_eye);\n"
           "#endif\n"
           "  light_color += zelmar_LightSource<Light>Color * material_info.diffuse_alpha.rgb * "
           "diffuse_light;\n"
           "#ifdef LIGHT<Light>_HAS_SPECULAR\n"
           "  if (diffuse_factor != 0.0) {\n"
           "    vec3 half_vector = normalize(light_dir - normalize(vec3(vertex_eye)));\n"
           "    vec3 specular_light = vec3(pow(max(dot(half_vector, normal_eye), 0.0), "
           "material_info.shininess));\n"
           "#ifdef LIGHT<Light>_TYPE_ENVIRONMENT\n"
           "    specular_light *= zelmar_light<Light>_environment_specular(\n"
           "      reflect(normalize(vec3(vertex_eye)), normal_eye));\n"
           "#endif\n"
           "    light_color += zelmar_LightSource<Light>Color * material_info.specular * specular_light;\n"
           "  }\n"
           "#endif\n"
           "  color.rgb += light_color * scale;\n"
           "}\n";
  case lmPhysical:
    // ZELMAR_PHYSICAL_LIGHT goes ahead of LightHead, which tests it to declare Position for
    // environment lights as well. F rises from reflectance0 to reflectance90 towards grazing
    // angles, Vis accounts for facets hiding each other, and D for how many of them face h. With
    // NdotH = 1, f equals a2 and D is 1 / (pi * a2): roughness 0.5 gives a2 = 0.0625 and D about
    // 5.09. The test on GGX avoids a division by zero. The closing factor NdotL keeps surfaces
    // turned away from the light dark, though the if admits them when NdotV is positive.
    return std::string("#define ZELMAR_PHYSICAL_LIGHT\n") + LightHead + "/* PLUG-DECLARATIONS */\n" +
           EnvironmentSamples +
           "void PLUG_add_light(inout vec4 color, const in vec4 vertex_eye, const in vec3 normal_eye,\n"
           "  const in MaterialInfo material_info, const in vec3 view)\n"
           "{\n" +
           LightDirectionAndScale +
           "  const float M_PI = 3.141592653589793;\n"
           "  vec3 h = normalize(light_dir + view);\n"
           "  float NdotL = clamp(dot(normal_eye, light_dir), 0.0, 1.0);\n"
           "  float NdotV = clamp(dot(normal_eye, view), 0.0, 1.0);\n"
           "  float NdotH = clamp(dot(normal_eye, h), 0.0, 1.0);\n"
           "  float VdotH = clamp(dot(view, h), 0.0, 1.0);\n"
           "  if (NdotL > 0.0 || NdotV > 0.0) {\n"
           "    vec3 F = material_info.reflectance0 + (material_info.reflectance90 - "
           "material_info.reflectance0) *\n"
           "      pow(clamp(1.0 - VdotH, 0.0, 1.0), 5.0);\n"
           "    float a2 = material_info.alphaRoughness * material_info.alphaRoughness;\n"
           "    float GGXV = NdotL * sqrt(NdotV * NdotV * (1.0 - a2) + a2);\n"
           "    float GGXL = NdotV * sqrt(NdotL * NdotL * (1.0 - a2) + a2);\n"
           "    float GGX = GGXV + GGXL;\n"
           "    float Vis = GGX > 0.0 ? 0.5 / GGX : 0.0;\n"
           "    float f = (NdotH * a2 - NdotH) * NdotH + 1.0;\n"
           "    float D = a2 / (M_PI * f * f);\n"
           "    vec3 diffuse_contrib = (1.0 - F) * material_info.diffuseColor / M_PI;\n"
           "    vec3 specular_contrib = F * Vis * D;\n"
           "#ifdef LIGHT<Light>_TYPE_ENVIRONMENT\n"
           "    diffuse_contrib *= zelmar_light<Light>_environment_diffuse(normal_eye);\n"
           "    specular_contrib *= zelmar_light<Light>_environment_specular(reflect(-view, normal_eye));\n"
           "#endif\n"
           "    color.rgb += zelmar_LightSource<Light>Color * NdotL * (diffuse_contrib + specular_contrib) * "
           "scale;\n"
           "  }\n"
           "}\n";
  case lmUnlit:
    return "/* Unlit materials ignore lights. */\n";
  }
  return "";
}

// ShadowSampling picks the filter: 1, 2 and 3 average several depth comparisons, 4 reads stored
// moments, and any other value makes one comparison. A result of 1 means lit. Choice 4 takes a
// plain sampler2D and the rest a sampler2DShadow, so the sampler the caller declares must follow
// the same choice. shadowsPrecision has to be defined before this text.
std::string ShadowMapFunctions(Integer ShadowSampling)
{
  // moments.x serves as the mean depth and moments.y as the mean squared depth; their variance
  // bounds how much of the area can be lit (Chebyshev's inequality). With moments (0.4, 0.17) the
  // variance is 0.01, so a depth of 0.5 gives 0.01 / (0.01 + 0.01) = 0.5, half lit. Depths up to
  // the mean return 1 first, because the bound applies beyond it.
  if (ShadowSampling == 4) // variance
    return "float shadow(sampler2D       shadowMap, const shadowsPrecision vec4 shadowMapCoord, const in "
           "float "
           "size)\n"
           "{\n"
           "  if (shadowMapCoord.z < 0.0)\n"
           "    return 0.0;\n"
           "  vec2 st = shadowMapCoord.st / shadowMapCoord.q;\n"
           "  if (st.s < 0.0 || st.s > 1.0 || st.t < 0.0 || st.t > 1.0)\n"
           "    return 0.0;\n"
           "  vec4 moments = texture2D(shadowMap, st);\n"
           "  float d = shadowMapCoord.z / shadowMapCoord.q;\n"
           "  if (d <= moments.x)\n"
           "    return 1.0;\n"
           "  float variance = moments.y - moments.x * moments.x;\n"
           "  float m_d = moments.x - d;\n"
           "  return variance / (variance + m_d * m_d);\n"
           "}\n";
  std::string Define;
  if (ShadowSampling == 1)
    Define = "#define PCF4\n";
  else if (ShadowSampling == 2)
    Define = "#define PCF4_BILINEAR\n";
  else if (ShadowSampling == 3)
    Define = "#define PCF16\n";
  // The macros even out the GLSL versions: the older shadow lookups return a vec4, the newer ones
  // a float. o is multiplied by w because the projective lookup divides by it again, leaving a
  // shift of one texel, 1 / size. PCF4_BILINEAR weights four neighbouring comparisons by position:
  // for size 4 and st.s = 0.5, texel is 1.5, base 0.375 and f 0.5, so the columns at 0.375 and
  // 0.625 count equally. The PCF16 loops step through -1.5, -0.5, 0.5 and 1.5, which makes the 16
  // samples.
  return Define +
         "#ifdef ZELMAR_GLSL_VERSION_UPGRADE\n"
         "#define ZELMAR_SHADOW_PROJ(m, c) textureProj(m, c)\n"
         "#define ZELMAR_SHADOW(m, c) texture(m, c)\n"
         "#else\n"
         "#define ZELMAR_SHADOW_PROJ(m, c) shadow2DProj(m, c).r\n"
         "#define ZELMAR_SHADOW(m, c) shadow2D(m, c).r\n"
         "#endif\n"
         "float shadow(sampler2DShadow shadowMap, const shadowsPrecision vec4 shadowMapCoord, const in float "
         "size)\n"
         "{\n"
         "  if (shadowMapCoord.z < 0.0)\n"
         "    return 0.0;\n"
         "  vec2 st = shadowMapCoord.st / shadowMapCoord.q;\n"
         "  if (st.s < 0.0 || st.s > 1.0 || st.t < 0.0 || st.t > 1.0)\n"
         "    return 1.0;\n"
         "#if defined(PCF4)\n"
         "  float o = shadowMapCoord.w / size;\n"
         "  return (ZELMAR_SHADOW_PROJ(shadowMap, shadowMapCoord + vec4(-o, -o, 0.0, 0.0)) +\n"
         "          ZELMAR_SHADOW_PROJ(shadowMap, shadowMapCoord + vec4(-o, o, 0.0, 0.0)) +\n"
         "          ZELMAR_SHADOW_PROJ(shadowMap, shadowMapCoord + vec4(o, o, 0.0, 0.0)) +\n"
         "          ZELMAR_SHADOW_PROJ(shadowMap, shadowMapCoord + vec4(o, -o, 0.0, 0.0))) / 4.0;\n"
         "#elif defined(PCF16)\n"
         "  float o = shadowMapCoord.w / size;\n"
         "  float sum = 0.0;\n"
         "  for (float x = -1.5; x <= 1.5; x += 1.0)\n"
         "    for (float y = -1.5; y <= 1.5; y += 1.0)\n"
         "      sum += ZELMAR_SHADOW_PROJ(shadowMap, shadowMapCoord + vec4(x * o, y * o, 0.0, 0.0));\n"
         "  return sum / 16.0;\n"
         "#elif defined(PCF4_BILINEAR)\n"
         "  vec2 texel = st * size - vec2(0.5);\n"
         "  vec2 f = fract(texel);\n"
         "  vec2 base = (floor(texel) + vec2(0.5)) / size;\n"
         "  float depth = shadowMapCoord.z / shadowMapCoord.w;\n"
         "  float s00 = ZELMAR_SHADOW(shadowMap, vec3(base, depth));\n"
         "  float s10 = ZELMAR_SHADOW(shadowMap, vec3(base + vec2(1.0 / size, 0.0), depth));\n"
         "  float s01 = ZELMAR_SHADOW(shadowMap, vec3(base + vec2(0.0, 1.0 / size), depth));\n"
         "  float s11 = ZELMAR_SHADOW(shadowMap, vec3(base + vec2(1.0 / size), depth));\n"
         "  return mix(mix(s00, s10, f.x), mix(s01, s11, f.x), f.y);\n"
         "#else\n"
         "  return ZELMAR_SHADOW_PROJ(shadowMap, shadowMapCoord);\n"
         "#endif\n"
         "}\n";
}

// Needs just the position attribute and two matrices, with no plugs or defines, so it does not
// depend on the generated texts. Its attribute and uniform names equal those of BuildMainVertex,
// so it can be fed the same way.
const char *const FallbackVertex =
    "uniform mat4 zelmar_ModelViewMatrix;\n"
    "uniform mat4 zelmar_ProjectionMatrix;\n"
    "attribute vec4 zelmar_Vertex;\n"
    "void main()\n"
    "{\n"
    "  gl_Position = zelmar_ProjectionMatrix * (zelmar_ModelViewMatrix * zelmar_Vertex);\n"
    "}\n";
// Opaque magenta, with no uniforms or varyings to supply, so nothing has to be set for it and the
// shape stands out in the picture.
const char *const FallbackFragment = "void main()\n"
                                     "{\n"
                                     "  gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0);\n"
                                     "}\n";

} // namespace zelmar::shader_templates
