// Generated program text: a table of feature combinations, each checked for the
// pieces that tell the feature is there (or absent), and the identity hash.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/shader.h"

using namespace zelmar;

namespace shader_generator_test {

// Puts a newline after each part of one stage, so a searched piece that ends in a newline is found
// even at the end of a part. A stage without parts gives an empty string.
std::string Joined(const TShader &S, TShaderType T)
{
  std::string R;
  for (Integer i = 0; i < S.Source()[T].Count(); ++i)
    R += S.Source()[T][i] + "\n";
  return R;
}

// The default arguments leave out ambient light and distance falloff. GouraudLightsGoToVertex
// passes 0.1 and {1, 0.5, 0} instead, because it looks for the defines that those two features
// add.
TLightShaderInput PointLight(Single AmbientIntensity = 0, TVector3 Attenuation = {1, 0, 0})
{
  TLightShaderInput L;
  L.Kind = lkPoint;
  L.AmbientIntensity = AmbientIntensity;
  L.Attenuation = Attenuation;
  return L;
}

// One row of the table. Setup runs on a generator that has already been through Clear and
// Initialize(Phong). The pieces are plain substrings, so a trailing newline matters: "#define
// PCF4\n" does not match "#define PCF4_BILINEAR", while "#define PCF4" without it matches both.
// Name becomes part of a gtest name, so it has to be unique and made of letters, digits or
// underscores.
struct TCase {
  const char *Name;
  bool Phong;
  std::function<void(TShader &)> Setup;
  std::vector<std::string> VertexHas, FragmentHas, FragmentLacks;
};

// Only the addresses of these two are used, as identities of a light and a shadow map. Being
// separate objects they have different addresses although both hold 0, and they outlive every
// stored setup.
const int ShadowMapNode = 0, LightNode = 0;

/* Shadow maps of the shape's own light 0 on Units, looked up with Sampling. */
std::function<void(TShader &)> OwnShadowMaps(TShadowSampling Sampling, std::vector<Integer> Units)
{
  // Captures by value, because Sampling and Units are gone by the time a table row or a test calls
  // the returned function.
  return [=](TShader &S) {
    S.ShadowSampling = Sampling;
    TLightShaderInput L;
    // The light and the maps below carry the same node address. That match is what ties a map to
    // light 0; with different addresses the map would not darken this light.
    L.Node = &LightNode;
    S.EnableLighting();
    S.EnableLight(0, L);
    // An empty Units list leaves just the sampling mode and the lit light, which the
    // ShadowMapSize512 variant uses to add its own map.
    for (Integer Unit : Units) {
      TShadowMapInput M;
      M.Node = &ShadowMapNode;
      M.LightNode = &LightNode;
      M.Size = 256;
      S.EnableShadowMap(Unit, M);
    }
  };
}

const std::vector<TCase> &Cases()
{
  // Built on the first call, so the suite instantiation below can ask for the size during static
  // initialization without depending on the order of globals. The list does not change afterwards,
  // which keeps indices and references into it valid.
  static const std::vector<TCase> List = {
      {"UnlitGouraudPhongModel",
       false,
       [](TShader &) {},
       {"result = zelmar_UnlitColor;", "calculate_lighting("},
       {"gl_FragColor = fragment_color;"},
       {"#define ZELMAR_GAMMA_CORRECTION", "#define ZELMAR_TONE_MAPPING"}},
      {"PhongShadingLitDirectional",
       true,
       [](TShader &S) {
         // A default light input has to come out as punctual and not positional. With Phong
         // shading the light code is looked for in the fragment text.
         S.EnableLighting();
         S.EnableLight(0, TLightShaderInput{});
       },
       {"#define ZELMAR_HAS_NORMALS"},
       {"#define LIT", "#define LIGHT0_TYPE_PUNCTUAL", "struct MaterialInfo", "plugged_0_add_light(result",
        "void plugged_0_add_light("},
       {"LIGHT0_TYPE_POSITIONAL\n"}},
      {"GouraudLightsGoToVertex",
       false,
       [](TShader &S) {
         S.EnableLighting();
         // Without Phong shading the light is computed per vertex, so its defines and the plugged
         // call must be in the vertex text, and the fragment text must not contain even the tail
         // "add_light(".
         S.EnableLight(0, PointLight(0.1f, {1, 0.5f, 0}));
       },
       {"#define LIGHT0_TYPE_POSITIONAL", "#define LIGHT0_HAS_ATTENUATION", "#define LIGHT0_HAS_AMBIENT",
        "plugged_0_add_light("},
       {},
       {"add_light("}},
      {"PhysicalModel",
       true,
       [](TShader &S) {
         S.LightingModel = lmPhysical;
         S.EnableLighting();
         // The light exists here so that the physical model has something to shade; the pieces
         // looked for belong to the reflectance code and to the call that passes material_info and
         // view.
         S.EnableLight(0, PointLight());
       },
       {},
       {"zelmar_MaterialBaseAlpha", "struct AngularInfo", "material_info, view);", "reflectance90"},
       {}},
      {"UnlitModelNoNormals",
       true,
       [](TShader &S) { S.LightingModel = lmUnlit; },
       {},
       {"zelmar_MaterialEmissiveAlpha", "main_texture_apply(result, normal_eye);"},
       {}},
      {"OneTextureModulates",
       true,
       [](TShader &S) { S.EnableTexture(0, tt2D, TTextureEnv{}); },
       {"zelmar_TexCoord0 = zelmar_MultiTexCoord0;", "attribute vec4 zelmar_MultiTexCoord0;"},
       {"uniform sampler2D zelmar_texture_0;", "#ifdef HAS_TEXTURE_COORD_SHIFT",
        "fragment_color *= texture_color;", "vec4 texture_color;"},
       {}},
      {"TextureMatrixBeforeTexture",
       false,
       [](TShader &S) {
         // The matrix is enabled before the texture of the same unit. Unit 1 must still get its
         // coordinate, and an identity matrix still produces the uniform and the multiplication.
         S.EnableTextureMatrix(1, TMatrix4::Identity());
         S.EnableTexture(1, tt2D, TTextureEnv{});
       },
       {"uniform mat4 zelmar_TextureMatrix1;",
        "zelmar_TexCoord1 = zelmar_TextureMatrix1 * zelmar_TexCoord1;"},
       {"texture2DProj(zelmar_texture_1, zelmar_TexCoord1)"},
       {}},
      {"ShaderTextureMainCoordinates",
       true,
       [](TShader &S) {
         // The texture sits on unit 0 while the main coordinates are set 2, so the expected plug
         // names zelmar_TexCoord2. A number taken from the unit by mistake would show as
         // zelmar_TexCoord0.
         S.MainTextureCoordinateIndex = 2;
         // This texture kind is filled in by a plug: the text starts from a constant colour and
         // leaves the texture_color marker, and no sampler2D uniform may be declared.
         S.EnableTexture(0, ttShader, TTextureEnv{});
       },
       {"attribute vec4 zelmar_MultiTexCoord2;"},
       {"texture_color = vec4(1.0, 0.0, 1.0, 1.0);",
        "/* PLUG: texture_color (texture_color, zelmar_TexCoord2) */"},
       {"uniform sampler2D"}},
      {"SphereTexGen",
       false,
       [](TShader &S) {
         // Even the unlit model has to define ZELMAR_HAS_NORMALS here, because the sphere
         // coordinates are computed from zelmar_normal_eye.
         S.LightingModel = lmUnlit;
         S.EnableTexGen(0, tgSphere, false);
         S.EnableTexture(0, tt2D, TTextureEnv{});
       },
       {"zelmar_TexCoord0.st = zelmar_generate_tex_coords_sphere(zelmar_vertex_eye, zelmar_normal_eye);",
        "#define ZELMAR_HAS_NORMALS"},
       {},
       {}},
      {"LinearFog",
       true,
       [](TShader &S) {
         // With fcDepth the fog coordinate is the negated eye-space z. The range 10 does not
         // appear as a number in the expected text, which divides by zelmar_FogVisibilityRange
         // instead.
         S.EnableFog(sfLinear, fcDepth, {0.5f, 0.5f, 0.5f}, 10);
       },
       {"zelmar_FogFragCoord = -vertex_eye.z;", "attribute float zelmar_FogCoord;"},
       {"1.0 - zelmar_FogFragCoord / zelmar_FogVisibilityRange", "plugged_"},
       {}},
      {"ClipDistances",
       true,
       [](TShader &S) {
         // The last argument chooses how the plane cuts. With false the vertex stage writes
         // gl_ClipDistance, one index per plane, and the fragment text must be free of discard.
         S.EnableClipPlane(0, {1, 0, 0, 0}, false);
         S.EnableClipPlane(1, {0, 1, 0, 0}, false);
       },
       {"gl_ClipDistance[0] = dot(zelmar_ClipPlane0, vertex_eye);", "gl_ClipDistance[1]",
        "uniform vec4 zelmar_ClipPlane1;"},
       {},
       {"discard"}},
      {"ClipDiscard",
       true,
       [](TShader &S) {
         // With true the distance travels in a varying and the fragment stage discards where it is
         // negative.
         S.EnableClipPlane(0, {1, 0, 0, 0}, true);
       },
       {"varying float zelmar_ClipDistance0;"},
       {"if (zelmar_ClipDistance0 < 0.0) discard;"},
       {}},
      {"AlphaTest",
       false,
       [](TShader &S) { S.EnableAlphaTest(0.5f); },
       {},
       {"if (gl_FragColor.a < 0.5000)\n  discard;"},
       {}},
      {"GammaAndToneMapping",
       true,
       [](TShader &S) {
         S.GammaCorrection = true;
         S.ToneMapping = tmACES;
       },
       {},
       {"#define ZELMAR_GAMMA_CORRECTION", "#define ZELMAR_TONE_MAPPING_ACES", "zelmar_linear_to_screen("},
       {}},
      {"ColorPerVertexModulateRgb",
       true,
       [](TShader &S) { S.EnableColorPerVertex(cmModulate, ctRgb); },
       {"#define COLOR_PER_VERTEX_MODULATE", "#define COLOR_PER_VERTEX_RGB"},
       {"#define COLOR_PER_VERTEX"},
       {}},
      {"ShadowMapOfOwnLight",
       true,
       [](TShader &S) {
         TLightShaderInput L;
         L.Node = &LightNode;
         S.EnableLighting();
         S.EnableLight(0, L);
         TShadowMapInput M;
         M.Node = &ShadowMapNode;
         // The same address as L.Node, so the map scales light 0. Unit 3 shows up in the names of
         // the map, matrix and coordinate, and the size 512 is written into the lookup call as
         // 512.0.
         M.LightNode = &LightNode;
         M.Size = 512;
         S.EnableShadowMap(3, M);
       },
       {"zelmar_projected_tex_coord_3 = zelmar_projector_matrix_3 * vertex_eye;"},
       {"uniform sampler2DShadow zelmar_shadow_map_3;",
        "scale *= shadow(zelmar_shadow_map_3, "
        "zelmar_projected_tex_coord_3, 512.0);",
        "float shadow(sampler2DShadow shadowMap"},
       {}},
      {"VarianceShadowMapOfOtherLight",
       true,
       [](TShader &S) {
         S.ShadowSampling = ssVarianceShadowMaps;
         S.EnableLighting();
         // This light keeps its default Node, while the map below names LightNode. No enabled
         // light matches, so zelmar_shadow_map_3 must not appear, yet the variance version of
         // shadow(), which takes a plain sampler2D, is still expected.
         S.EnableLight(0, TLightShaderInput{});
         TShadowMapInput M;
         M.LightNode = &LightNode;
         S.EnableShadowMap(3, M);
       },
       {},
       {"float shadow(sampler2D       shadowMap"},
       {"zelmar_shadow_map_3"}},
      {"ShadowLookupPCF4",
       true,
       OwnShadowMaps(ssPCF4, {3}),
       {},
       {"#define PCF4\n", "uniform sampler2DShadow zelmar_shadow_map_3;"},
       {"#define PCF16", "#define PCF4_BILINEAR"}},
      {"ShadowLookupPCF4Bilinear",
       true,
       OwnShadowMaps(ssPCF4Bilinear, {3}),
       {},
       {"#define PCF4_BILINEAR\n"},
       {"#define PCF16", "#define PCF4\n"}},
      {"ShadowLookupPCF16", true, OwnShadowMaps(ssPCF16, {3}), {}, {"#define PCF16\n"}, {"#define PCF4"}},
      {"ShadowLookupSimple",
       true,
       OwnShadowMaps(ssSimple, {3}),
       {},
       {"return ZELMAR_SHADOW_PROJ(shadowMap, shadowMapCoord);"},
       {"#define PCF"}},
      {"TwoShadowMapsOfOneLight",
       true,
       OwnShadowMaps(ssPCF16, {3, 4}),
       {"zelmar_projected_tex_coord_3 = zelmar_projector_matrix_3 * vertex_eye;",
        "zelmar_projected_tex_coord_4 = zelmar_projector_matrix_4 * vertex_eye;"},
       {"scale *= shadow(zelmar_shadow_map_3, zelmar_projected_tex_coord_3, 256.0);",
        "scale *= shadow(zelmar_shadow_map_4, zelmar_projected_tex_coord_4, 256.0);"},
       {}},
      {"BasicBumpMapping",
       true,
       [](TShader &S) {
         S.EnableLighting();
         S.EnableBumpMapping(bmBasic, 1, 0, 1, false, 0);
       },
       {"attribute vec4 zelmar_Tangent;", "zelmar_tangent_to_eye_space = zelmar_NormalMatrix"},
       {"texture2D(zelmar_normal_map, zelmar_TexCoord0.st)"},
       {}},
      {"ClassicParallax",
       true,
       [](TShader &S) {
         S.EnableLighting();
         // A light is present on purpose: the missing light direction in tangent space then comes
         // from the parallax mode, not from a lack of lights.
         S.EnableLight(0, TLightShaderInput{});
         // The true argument separates this case from ParallaxWithoutHeightMapIsBasic, where the
         // same mode with false falls back to the plain normal map lookup and no coordinate shift.
         S.EnableBumpMapping(bmParallax, 1, 0, 1, true, 0.05f);
       },
       {"zelmar_vertex_to_eye_in_tangent_space = normalize(eye_to_tangent_space * (-vec3(vertex_eye)));",
        "_bump_mapping_tangent_space_calculations(vertex_eye, zelmar_tangent_to_object_space);"},
       {"#define HAS_TEXTURE_COORD_SHIFT", "_texture_coord_shift(tex_coord);",
        "tex_coord += height * v_to_eye.xy;"},
       {"#define ZELMAR_BUMP_MAPPING_PARALLAX_STEEP", "zelmar_light_direction_tangent_space"}},
      {"SteepParallaxShadowingPointLight",
       false,
       [](TShader &S) {
         S.EnableLighting();
         // Self-shadowing needs a first light to trace towards. The next case has the same bump
         // settings without a light and expects neither the light direction nor the shadow call.
         S.EnableLight(0, PointLight());
         S.EnableBumpMapping(bmSteepParallaxShadowing, 1, 0, 1, true, 0.05f);
       },
       {"#define ZELMAR_LIGHT0_POSITIONAL", "zelmar_light_direction_tangent_space = eye_to_tangent_space"},
       {"#define ZELMAR_BUMP_MAPPING_PARALLAX_STEEP", "_steep_parallax_shadow_apply(fragment_color);",
        "fragment_color.rgb /= 2.0;"},
       {}},
      {"SteepParallaxShadowingWithoutLightsHasNoShadow",
       true,
       [](TShader &S) { S.EnableBumpMapping(bmSteepParallaxShadowing, 1, 0, 1, true, 0.05f); },
       {},
       {"#define ZELMAR_BUMP_MAPPING_PARALLAX_STEEP"},
       {"zelmar_light_direction_tangent_space", "_steep_parallax_shadow_apply("}},
      {"ParallaxWithoutHeightMapIsBasic",
       true,
       [](TShader &S) { S.EnableBumpMapping(bmParallax, 1, 0, 1, false, 0.05f); },
       {"attribute vec4 zelmar_Tangent;"},
       {"texture2D(zelmar_normal_map, zelmar_TexCoord0.st)"},
       {"HAS_TEXTURE_COORD_SHIFT", "zelmar_parallax_bm_scale"}},
      {"GouraudBuggyReadVaryingUsesLocals",
       false,
       [](TShader &S) {
         // The colour is then worked out in a local variable that a define puts in place of the
         // varying, and copied out as the last act of main. The expected piece includes the
         // closing brace to pin that position.
         S.BuggyGLSLReadVarying = true;
         S.EnableLighting();
         S.EnableLight(0, TLightShaderInput{});
       },
       {"#define ZELMAR_BUGGY_GLSL_READ_VARYING", "#define zelmar_Color zelmar_local_Color",
        "  zelmar_Color = zelmar_local_Color;\n#endif\n}"},
       {},
       {}},
      {"SkinWithUniformJoints",
       true,
       [](TShader &S) { S.EnableSkin(nullptr); },
       {"#define ZELMAR_MAX_SKIN_JOINTS 64", "uniform mat4 zelmar_JointMatrix[ZELMAR_MAX_SKIN_JOINTS];",
        "plugged_0_vertex_object_space_change(vertex_object, normal_object);"},
       {},
       {}},
      {"EnvironmentLightSamplesItsCubeMapsInLightSpace",
       true,
       [](TShader &S) {
         S.MaterialHasSpecular = true;
         S.EnableLighting();
         TLightShaderInput L;
         L.Kind = lkEnvironment;
         L.HasDiffuseTexture = true;
         S.EnableLight(0, L);
         // The same input is reused for the second light, so the diffuse flag has to be cleared.
         // Otherwise LIGHT1_HAS_DIFFUSE_TEXTURE would appear, which this case rejects. One light
         // with only a diffuse map and one with only a specular map show that each define follows
         // its own light index.
         L.HasDiffuseTexture = false;
         L.HasSpecularTexture = true;
         S.EnableLight(1, L);
       },
       {},
       {"#define LIGHT0_TYPE_ENVIRONMENT\n#define LIGHT0_HAS_DIFFUSE_TEXTURE\n",
        "uniform samplerCube zelmar_LightSource0DiffuseTexture;",
        "#define LIGHT1_TYPE_ENVIRONMENT\n#define LIGHT1_HAS_SPECULAR_TEXTURE\n",
        "uniform samplerCube zelmar_LightSource1SpecularTexture;",
        "zelmar_LightSource0EnvironmentRotation * dir", "diffuse_light *= zelmar_light0_environment_diffuse"},
       {"#define LIGHT0_TYPE_PUNCTUAL", "#define LIGHT0_HAS_SPECULAR_TEXTURE",
        "#define LIGHT1_HAS_DIFFUSE_TEXTURE"}},
      {"SurfaceOcclusion",
       true,
       [](TShader &S) {
         S.LightingModel = lmPhysical;
         // The name passed last is the sampler name in the expected text, and the coordinate set 0
         // gives zelmar_TexCoord0.
         S.EnableSurfaceTexture(stOcclusion, tt2D, 2, 0, "zelmar_occlusion_texture");
       },
       {"attribute vec4 zelmar_MultiTexCoord0;"},
       {"uniform float zelmar_MaterialOcclusionStrength;",
        "texture2DProj(zelmar_occlusion_texture, zelmar_TexCoord0)", "_material_occlusion(result);"},
       {}},
  };
  return List;
}

// The parameter is an index into Cases(). The instantiated suite is called
// Combinations/ShaderGeneratorText, so the plain TEST further down that uses the same suite name
// belongs to a separate suite and does not clash with this fixture.
class ShaderGeneratorText : public testing::TestWithParam<std::size_t> {};

TEST_P(ShaderGeneratorText, HasTheFeaturePieces)
{
  const TCase &C = Cases()[GetParam()];
  TShader S;
  S.Clear();
  S.Initialize(C.Phong);
  C.Setup(S);
  // The result is dropped here. The call keeps the order used wherever this program makes text:
  // settings first, then the hash, then the source.
  S.ProgramHash();
  S.GenerateSource();
  const std::string Vertex = Joined(S, stVertex), Fragment = Joined(S, stFragment);
  // Non-fatal checks, so a single run reports every missing or unwanted piece of the case.
  for (const std::string &P : C.VertexHas)
    EXPECT_NE(Vertex.find(P), std::string::npos) << "vertex lacks: " << P << "\n" << Vertex;
  for (const std::string &P : C.FragmentHas)
    EXPECT_NE(Fragment.find(P), std::string::npos) << "fragment lacks: " << P << "\n" << Fragment;
  for (const std::string &P : C.FragmentLacks)
    EXPECT_EQ(Fragment.find(P), std::string::npos) << "fragment has: " << P;
  EXPECT_EQ(S.Source()[stGeometry].Count(), 0) << "no geometry main() was plugged";
}

// Range excludes its end, so indices run from 0 to size - 1 and a row added to Cases() becomes a
// test without further changes.
INSTANTIATE_TEST_SUITE_P(Combinations, ShaderGeneratorText, testing::Range<std::size_t>(0, Cases().size()),
                         [](const testing::TestParamInfo<std::size_t> &Info) {
                           // Gives names such as
                           // Combinations/ShaderGeneratorText.HasTheFeaturePieces/AlphaTest
                           // instead of bare numbers.
                           return std::string(Cases()[Info.param].Name);
                         });

/* The renderer reuses one generator for every shape (setting the few public settings
   that Clear keeps, as here): each case generated after all the others on one generator
   gives the hash and text of a fresh one. */
TEST(ShaderGeneratorText, AReusedGeneratorGivesWhatAFreshOneGives)
{
  // Lives across both rounds and collects whatever state earlier cases leave behind, while Fresh
  // is made anew for each case.
  TShader Reused;
  for (int Round = 0; Round < 2; ++Round)
    for (std::size_t I = 0; I < Cases().size(); ++I) {
      // A stride of 7 mixes the order. It reaches every case once per round only while the number
      // of cases is not a multiple of 7: with 31 cases round 0 goes 0, 7, 14, 21, 28, 4 and so on,
      // but with 35 it would repeat five cases. The second round starts at 3, so case 0, which
      // first ran on an unused generator, then runs after others.
      const TCase &C = Cases()[(I * 7 + std::size_t(Round) * 3) % Cases().size()];
      TShader Fresh;
      const TShader Defaults;
      for (TShader *S : {&Fresh, &Reused}) {
        S->Clear();
        // Cases change some of these settings: GammaAndToneMapping sets ToneMapping and
        // GouraudBuggyReadVaryingUsesLocals sets BuggyGLSLReadVarying. Without the reset their
        // values would reach the next case on Reused but not on Fresh. Another public setting that
        // Clear keeps needs its own line here.
        S->ToneMapping = Defaults.ToneMapping;
        S->ClipPlanesFixedFunction = Defaults.ClipPlanesFixedFunction;
        S->MaxSkinJoints = Defaults.MaxSkinJoints;
        S->RenderingCamera = Defaults.RenderingCamera;
        S->BuggyFrontFacing = Defaults.BuggyFrontFacing;
        S->BuggyGLSLReadVarying = Defaults.BuggyGLSLReadVarying;
        S->BuggyShaderBumpMappingNumSteps = Defaults.BuggyShaderBumpMappingNumSteps;
        S->Initialize(C.Phong);
        C.Setup(*S);
        S->ProgramHash();
        S->GenerateSource();
      }
      // Asks for the hash a second time, now after the text was generated, so generating must
      // leave the identity unchanged in the same way on both generators.
      EXPECT_TRUE(Fresh.ProgramHash() == Reused.ProgramHash()) << C.Name;
      EXPECT_EQ(Joined(Fresh, stVertex), Joined(Reused, stVertex)) << C.Name;
      EXPECT_EQ(Joined(Fresh, stFragment), Joined(Reused, stFragment)) << C.Name;
    }
}

// Starts from a new generator each time and always uses Phong shading, so two results can differ
// only through Setup. No source is generated.
TShaderCodeHash HashOf(const std::function<void(TShader &)> &Setup)
{
  TShader S;
  S.Clear();
  S.Initialize(true);
  Setup(S);
  return S.ProgramHash();
}

TEST(ShaderGeneratorHash, EqualFeaturesEqualHashesAndDifferencesShow)
{
  // The outer lambda makes a setup from values. The inner one copies them, since the outer
  // parameters end when it returns.
  const auto Lit = [](Single Ambient, TVector3 Color) {
    return [=](TShader &S) {
      S.EnableLighting();
      TLightShaderInput L;
      L.AmbientIntensity = Ambient;
      L.Color = Color;
      S.EnableLight(0, L);
    };
  };
  EXPECT_EQ(HashOf(Lit(0, {1, 1, 1})), HashOf(Lit(0, {1, 0, 0}))) << "light colour is a uniform";
  EXPECT_NE(HashOf(Lit(0, {1, 1, 1})), HashOf(Lit(0.1f, {1, 1, 1}))) << "ambient adds a define";
  // A shadow map enters by the light it darkens, not by the address of its node (an
  // address comes back after a free).
  int LightA = 0, LightB = 0, MapA = 0, MapB = 0;
  // Light is the node of the enabled light and Darkened the node the map says it belongs to.
  // Passing the same address for both makes the map apply.
  const auto Shadow = [](const void *Map, const void *Light, const void *Darkened) {
    return [=](TShader &S) {
      S.EnableLighting();
      TLightShaderInput L;
      L.Node = Light;
      S.EnableLight(0, L);
      TShadowMapInput M;
      M.Node = Map;
      M.LightNode = Darkened;
      S.EnableShadowMap(1, M);
    };
  };
  // Every address differs between the two sides, but in both the map darkens light 0, so the
  // hashes must agree. In the next check the map and light stay the same and only the darkened
  // node changes, which has to show.
  EXPECT_EQ(HashOf(Shadow(&MapA, &LightA, &LightA)), HashOf(Shadow(&MapB, &LightB, &LightB)));
  EXPECT_NE(HashOf(Shadow(&MapA, &LightA, &LightA)), HashOf(Shadow(&MapA, &LightA, &LightB)));
  // The cutoff is written into the fragment text as a number, so it has to be part of the
  // identity.
  EXPECT_NE(HashOf([](TShader &S) { S.EnableAlphaTest(0.5f); }),
            HashOf([](TShader &S) { S.EnableAlphaTest(0.6f); }));
}

TEST(ShaderGeneratorHash, TermsThatSumEquallyStayApart)
{
  // 29 + 1803 and 347 + 67 + 1418 both add up to 1832.
  TShaderCodeHash A, B;
  A.AddInteger(29);
  A.AddInteger(1803);
  B.AddInteger(347);
  B.AddInteger(67);
  B.AddInteger(1418);
  // The record must be compared term by term; a running total would make these two equal.
  EXPECT_NE(A, B);
  // Features of different kinds never meet.
  EXPECT_NE(HashOf([](TShader &S) { S.EnableColorPerVertex(cmReplace, ctRgb); }), HashOf([](TShader &S) {
              S.GammaCorrection = true;
              S.EnableFog(sfLinear, fcDepth, {0, 0, 0}, 10);
            }));
  // Two texture mixings whose fields add up alike.
  TTextureEnv E1, E2;
  // Index 0 holds the RGB half of the mixing and index 1 the alpha half, which keeps its defaults
  // here.
  E1.Combine[0] = coReplace;
  E1.Source[0] = csMaterial;
  E2.Combine[0] = coModulate;
  E2.Source[0] = csCurrentTexture;
  // Capturing by reference is enough, because HashOf runs the setup before it returns.
  EXPECT_NE(HashOf([&](TShader &S) { S.EnableTexture(0, tt2D, E1); }),
            HashOf([&](TShader &S) { S.EnableTexture(0, tt2D, E2); }));
}

/* Pairs of shapes whose programs differ in their text only by a detail (or by a uniform
   set once after linking): each side must have its own identity. */
const std::vector<std::pair<const char *, std::function<void(TShader &)>>> &NearVariants()
{
  static const std::vector<std::pair<const char *, std::function<void(TShader &)>>> List = {
      {"ClipDistance",
       [](TShader &S) {
         S.EnableClipPlane(0, {1, 0, 0, 0}, false);
       }},
      {"ClipDiscard",
       [](TShader &S) {
         S.EnableClipPlane(0, {1, 0, 0, 0}, true);
       }},
      {"ClipFixedFunction",
       [](TShader &S) {
         // Same plane and same false argument as ClipDistance, so this flag alone has to separate
         // the two.
         S.ClipPlanesFixedFunction = true;
         S.EnableClipPlane(0, {1, 0, 0, 0}, false);
       }},
      // Both are 501 in thousandths; the text writes four decimals.
      {"AlphaCutoff0.5006", [](TShader &S) { S.EnableAlphaTest(0.5006f); }},
      {"AlphaCutoff0.5014", [](TShader &S) { S.EnableAlphaTest(0.5014f); }},
      {"ShadowMapSize256", OwnShadowMaps(ssPCF4, {3})},
      {"ShadowMapSize512",
       [](TShader &S) {
         // Calls the returned function at once with no units, which gives the sampling mode and
         // light of ShadowMapSize256. The map that follows then differs from that variant only in
         // its size.
         OwnShadowMaps(ssPCF4, {})(S);
         TShadowMapInput M;
         M.Node = &ShadowMapNode;
         M.LightNode = &LightNode;
         M.Size = 512;
         S.EnableShadowMap(3, M);
       }},
      {"SkinJoints64", [](TShader &S) { S.EnableSkin(nullptr); }},
      {"SkinJoints32",
       [](TShader &S) {
         // The joint limit is written into the vertex text as ZELMAR_MAX_SKIN_JOINTS, so 32 and 64
         // are different programs.
         S.MaxSkinJoints = 32;
         S.EnableSkin(nullptr);
       }},
      {"SkinJointTexture",
       [](TShader &S) {
         S.JointTextureUnit = 4;
         S.EnableSkin(nullptr);
       }},
      {"SurfaceTextureNamedA",
       [](TShader &S) { S.EnableSurfaceTexture(stEmissive, tt2D, 2, 0, "a_texture"); }},
      {"SurfaceTextureNamedB",
       [](TShader &S) { S.EnableSurfaceTexture(stEmissive, tt2D, 2, 0, "b_texture"); }},
      {"BuggyFrontFacing", [](TShader &S) { S.BuggyFrontFacing = true; }},
      {"TextureScale2",
       [](TShader &S) {
         TTextureEnv Env;
         Env.Scale[0] = Env.Scale[1] = 2;
         S.EnableTexture(0, tt2D, Env);
       }},
      {"TextureScale2.0001",
       [](TShader &S) {
         TTextureEnv Env;
         // In thousandths, the step AddFloat rounds to, 2 and 2.0001 are both 2000. The pair shows
         // whether the identity keeps enough precision for the scales that reach the text.
         Env.Scale[0] = Env.Scale[1] = 2.0001f;
         S.EnableTexture(0, tt2D, Env);
       }},
      {"BumpScale1", [](TShader &S) { S.EnableBumpMapping(bmBasic, 1, 0, 1, false, 0); }},
      {"BumpScale0.5", [](TShader &S) { S.EnableBumpMapping(bmBasic, 1, 0, 0.5f, false, 0); }},
  };
  return List;
}

/* Equal identities must mean equal programs: over the text matrix and the near variants,
   two setups with one identity generate the same text, in both shading variants. */
TEST(ShaderGeneratorHash, EqualIdentityMeansEqualText)
{
  struct TProgram {
    std::string Name;
    TShaderCodeHash Hash;
    std::string Text;
  };
  std::vector<TProgram> Programs;
  // Uses a generator of its own for each program and takes the hash before generating, so no
  // program can influence another.
  const auto Add = [&](const std::string &Name, bool Phong, const std::function<void(TShader &)> &Setup) {
    TShader S;
    S.Clear();
    S.Initialize(Phong);
    Setup(S);
    TProgram P{Name, S.ProgramHash(), ""};
    S.GenerateSource();
    // The separator marks where one stage ends, so code that moved from one stage to the next
    // cannot give the same joined string.
    P.Text = Joined(S, stVertex) + "----\n" + Joined(S, stGeometry) + "----\n" + Joined(S, stFragment);
    Programs.push_back(std::move(P));
  };
  for (const TCase &C : Cases())
    Add(C.Name, C.Phong, C.Setup);
  for (const auto &[Name, Setup] : NearVariants())
    for (bool Phong : {false, true})
      Add(std::string(Name) + (Phong ? "/phong" : "/gouraud"), Phong, Setup);
  // Looks at each pair once and checks one direction only. Different hashes with the same text are
  // allowed, since a value set as a uniform may separate two programs without showing in their
  // source.
  for (std::size_t I = 0; I < Programs.size(); ++I)
    for (std::size_t J = I + 1; J < Programs.size(); ++J)
      if (Programs[I].Hash == Programs[J].Hash) {
        EXPECT_EQ(Programs[I].Text, Programs[J].Text)
            << Programs[I].Name << " and " << Programs[J].Name << " share an identity";
      }
}

TEST(ShaderGeneratorHash, UniformsSetOnceAfterLinkingSeparatePrograms)
{
  // These values need not appear in the source, so the text comparison above would not notice if
  // the hash forgot them. That is why the hashes are compared directly: first the bump scale, then
  // 2 against 3 in the surface texture with everything else equal.
  EXPECT_NE(HashOf([](TShader &S) { S.EnableBumpMapping(bmBasic, 1, 0, 1, false, 0); }),
            HashOf([](TShader &S) { S.EnableBumpMapping(bmBasic, 1, 0, 0.5f, false, 0); }));
  EXPECT_NE(HashOf([](TShader &S) { S.EnableSurfaceTexture(stEmissive, tt2D, 2, 0, "t"); }),
            HashOf([](TShader &S) { S.EnableSurfaceTexture(stEmissive, tt2D, 3, 0, "t"); }));
  // A text of the record is compared whole.
  TShaderCodeHash A, B;
  // The two texts have the same length and differ in one letter, so neither a length nor a shared
  // beginning can stand in for the content.
  A.AddText("void PLUG_fragment_modify(inout vec4 c) { c.r = 1.0; }");
  B.AddText("void PLUG_fragment_modify(inout vec4 c) { c.g = 1.0; }");
  EXPECT_NE(A, B);
}

TEST(ShaderGeneratorHash, EachShadowLookupHasItsProgram)
{
  // Kept in the order of the list below, so a failure message such as "1 2" points at ssPCF4 and
  // ssPCF4Bilinear.
  std::vector<TShaderCodeHash> Hashes;
  for (TShadowSampling Sampling : {ssSimple, ssPCF4, ssPCF4Bilinear, ssPCF16, ssVarianceShadowMaps})
    Hashes.push_back(HashOf(OwnShadowMaps(Sampling, {3})));
  for (std::size_t I = 0; I < Hashes.size(); ++I)
    for (std::size_t J = I + 1; J < Hashes.size(); ++J)
      EXPECT_NE(Hashes[I], Hashes[J]) << I << " " << J;
}

TEST(ShaderGeneratorHash, FinalTermsAddedOnce)
{
  TShader S;
  S.Clear();
  S.Initialize(false);
  S.ShadowSampling = ssPCF16;
  // Held by value, so a later call cannot alter it. Asking again must not append the closing terms
  // a second time, and the term count is checked as well as equality.
  const TShaderCodeHash First = S.ProgramHash();
  EXPECT_EQ(First, S.ProgramHash());
  EXPECT_EQ(First.Terms.size(), S.ProgramHash().Terms.size());
}

TEST(ShaderGeneratorHash, AddFloatRoundsHalvesToEven)
{
  TShaderCodeHash H;
  // The value is stored in thousandths, and the second argument comes out as a term of its own in
  // front of it.
  H.AddFloat(0.0025f, 1); // 2.5 -> 2
  EXPECT_EQ(H.Terms, (std::vector<Int64>{1, 2}));
  TShaderCodeHash NaN;
  // Converting NaN to an integer is undefined in C++, so the record has to hold a fixed value, 0,
  // to stay repeatable.
  NaN.AddFloat(std::numeric_limits<Single>::quiet_NaN(), 1);
  EXPECT_EQ(NaN.Terms, (std::vector<Int64>{1, 0}));
}

TEST(ShaderGeneratorMixing, SplitsRgbAndAlpha)
{
  TTextureEnv Env;
  // When RGB and alpha mix alike, one statement on the whole vector is enough. Changing only index
  // 1 below splits it into an .rgb and an .a statement.
  Env.Source[0] = Env.Source[1] = csPreviousTexture;
  EXPECT_EQ(TextureMixingCode(Env, {1, 1, 1, 1}), "fragment_color *= texture_color;\n");
  Env.Combine[1] = coReplace;
  EXPECT_EQ(TextureMixingCode(Env, {1, 1, 1, 1}),
            "fragment_color.rgb *= texture_color.rgb;\nfragment_color.a = texture_color.a;\n");
  // Disabling wins over the combine modes that are still set and yields no code at all.
  Env.Disabled = true;
  EXPECT_EQ(TextureMixingCode(Env, {1, 1, 1, 1}), "");
}

} // namespace shader_generator_test
