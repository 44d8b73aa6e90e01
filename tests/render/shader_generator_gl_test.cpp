// Generated programs compile and link on Mesa for a set of feature combinations,
// and a lit quad drawn with one shows the expected colour.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/glsl_program.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/render/shader.h"
#include "gl/gl_test_support.h"

using namespace zelmar;

namespace shader_generator_gl_test {

// A table of TShader setups feeds two parameterised tests: one links each setup on a real context,
// once per profile, and the other hands the generated source to an external validator. They share
// a fixed sequence: Clear, Initialize, the setup, ProgramHash, then generation. DrawLitQuad
// follows the same sequence for one simple light, draws with the program and returns a pixel,
// which the picture test compares with a colour worked out by hand.
constexpr Integer Size = 32;
// Only the addresses are used, as identities for the Node pointers; the values do not matter.
const int LightNode = 0, MapNode = 0;

struct TCombination {
  // Also becomes part of the test's name, so it must be unique in the table and hold just letters,
  // digits and underscores.
  const char *Name;
  bool Phong;
  // Called on a freshly initialised shader, and more than once in a run (per profile and for the
  // validator), so it must not depend on an earlier call.
  std::function<void(TShader &)> Setup;
};

TLightShaderInput Spot()
{
  TLightShaderInput L;
  L.Kind = lkSpot;
  L.Attenuation = {1, 0.5f, 0};
  L.Radius = 10;
  L.AmbientIntensity = 0.2f;
  L.Node = &LightNode;
  return L;
}

// The tests are instantiated over the indices of this table, so a new row is picked up by both of
// them.
const std::vector<TCombination> Combinations = {
    {"GouraudUnlit", false, [](TShader &) {}},
    {"GouraudLitPointAndSpot", false,
     [](TShader &S) {
       S.MaterialHasSpecular = true;
       S.EnableLighting();
       S.EnableLight(0, TLightShaderInput{});
       S.EnableLight(1, Spot());
     }},
    {"PhongLitTexturesFogAlpha", true,
     [](TShader &S) {
       S.EnableLighting();
       S.EnableLight(0, Spot());
       S.EnableTextureMatrix(0, TMatrix4::Identity());
       S.EnableTexture(0, tt2D, TTextureEnv{});
       TTextureEnv Env;
       Env.Combine[1] = coReplace;
       Env.Scale[0] = 2;
       S.EnableTexture(1, ttCubeMap, Env);
       S.EnableTexGen(1, tgReflection, true);
       // The plane (1, 0, 0, 0) makes the first texture coordinate the x of the eye-space
       // position.
       S.EnableTexGen(2, tgEye, 0, {1, 0, 0, 0});
       S.EnableTexture(2, tt3D, TTextureEnv{});
       S.EnableFog(sfExponential, fcPassedCoordinate, {1, 1, 1}, 20);
       S.EnableAlphaTest(0.5f);
       S.EnableColorPerVertex(cmModulate, ctRgbAlpha);
       S.GammaCorrection = true;
       S.ToneMapping = tmUncharted;
     }},
    {"PhongClipPlanes", true,
     [](TShader &S) {
       // The two planes differ in their last argument, so both of its values pass through the
       // generator.
       S.EnableClipPlane(0, {1, 0, 0, 0}, false);
       S.EnableClipPlane(1, {0, 1, 0, 0}, true);
     }},
    {"PhysicalWithSurfaceTexturesAndShadows", true,
     [](TShader &S) {
       S.LightingModel = lmPhysical;
       S.ShadowSampling = ssPCF16;
       S.EnableLighting();
       S.EnableLight(0, Spot());
       TShadowMapInput M;
       M.Node = &MapNode;
       // Refers to the same address as the Node set by Spot(), which ties the shadow map to light
       // 0.
       M.LightNode = &LightNode;
       S.EnableShadowMap(4, M);
       S.EnableSurfaceTexture(stOcclusion, tt2D, 5, 0, "occlusion_texture");
       S.EnableSurfaceTexture(stMetallicRoughness, tt2D, 6, 0, "mr_texture");
       S.EnableSurfaceTexture(stEmissive, tt2D, 7, 1, "emissive_texture");
     }},
    {"VarianceShadowsBumpAndSkin", true,
     [](TShader &S) {
       S.ShadowSampling = ssVarianceShadowMaps;
       S.EnableLighting();
       TLightShaderInput L;
       L.Node = &LightNode;
       S.EnableLight(0, L);
       TShadowMapInput M;
       M.LightNode = &LightNode;
       S.EnableShadowMap(2, M);
       S.EnableBumpMapping(bmBasic, 1, 0, 0.5f, false, 0);
       // The null argument also has to be accepted later by UpdateDynamicUniforms, which runs
       // after linking.
       S.EnableSkin(nullptr);
       S.EnableShaderLibrary(slEyeWorldSpace);
     }},
    {"BumpFromDerivativesWithTexture", true,
     [](TShader &S) {
       S.EnableLighting();
       S.EnableLight(0, TLightShaderInput{});
       S.EnableTexture(0, tt2D, TTextureEnv{});
       S.BumpMappingTangentsFromDerivatives = true;
       S.EnableBumpMapping(bmBasic, 1, 0, 1, false, 0);
     }},
    {"UnlitModelPhong", true,
     [](TShader &S) {
       S.LightingModel = lmUnlit;
       S.EnableTexture(0, tt2D, TTextureEnv{});
     }},
    {"GouraudTexturesFogClipColours", false,
     [](TShader &S) {
       S.EnableLighting();
       S.EnableLight(0, Spot());
       S.EnableTexture(0, tt2D, TTextureEnv{});
       S.EnableTexGen(1, tgSphere, false);
       S.EnableTexture(1, tt2D, TTextureEnv{});
       S.EnableFog(sfLinear, fcDepth, {0.5f, 0.5f, 0.5f}, 10);
       S.ModifyFog(sfExponential, fcPassedCoordinate, 10);
       S.EnableClipPlane(0, {0, 0, 1, 0}, true);
       S.EnableColorPerVertex(cmReplace, ctRgb);
       S.EnableAlphaTest(0.25f);
       S.BuggyGLSLReadVarying = true;
     }},
    {"GouraudShadowsSkinTexture", false,
     [](TShader &S) {
       S.ShadowSampling = ssPCF4Bilinear;
       S.EnableLighting();
       TLightShaderInput L;
       L.Node = &LightNode;
       S.EnableLight(0, L);
       TShadowMapInput M;
       M.LightNode = &LightNode;
       S.EnableShadowMap(1, M);
       S.JointTextureUnit = 2;
       S.EnableSkin(nullptr);
     }},
    {"PhongTexGenMirrorNormalObjectPlanes", true,
     [](TShader &S) {
       S.EnableLighting();
       S.EnableLight(0, TLightShaderInput{});
       S.EnableTexGen(0, tgcMirrorPlane, false);
       S.EnableTexture(0, tt2D, TTextureEnv{});
       S.EnableTexGen(1, tgNormal, false);
       S.EnableTexture(1, ttCubeMap, TTextureEnv{});
       // Each coordinate is given its own plane, so the loop sets all four; with (1, 0, 0, 0) each
       // becomes the object-space x.
       for (Integer Component = 0; Component < 4; ++Component)
         S.EnableTexGen(2, tgObject, Component, {1, 0, 0, 0});
       S.EnableTexture(2, tt2D, TTextureEnv{});
       S.EnableTexture(3, ttShader, TTextureEnv{});
       S.BuggyFrontFacing = true;
       S.ToneMapping = tmHejlRichard;
     }},
    {"PhongParallaxSelfShadowing", true,
     [](TShader &S) {
       S.EnableLighting();
       TLightShaderInput L;
       L.Kind = lkPoint;
       S.EnableLight(0, L);
       S.EnableTexture(0, tt2D, TTextureEnv{});
       S.BuggyShaderBumpMappingNumSteps = true;
       S.EnableBumpMapping(bmSteepParallaxShadowing, 1, 0, 1, true, 0.05f);
     }},
    {"PhongParallaxClassic", true,
     [](TShader &S) {
       S.EnableLighting();
       S.EnableLight(0, TLightShaderInput{});
       S.EnableBumpMapping(bmParallax, 1, 0, 1, true, 0.05f);
     }},
    {"PhongEnvironmentLightsWithAndWithoutCubeMaps", true,
     [](TShader &S) {
       S.MaterialHasSpecular = true;
       S.EnableLighting();
       TLightShaderInput L;
       L.Kind = lkEnvironment;
       L.AmbientIntensity = 0.1f;
       L.HasDiffuseTexture = L.HasSpecularTexture = true;
       L.DiffuseTextureUnit = 1;
       L.SpecularTextureUnit = 2;
       S.EnableLight(0, L);
       S.EnableLight(1, Spot());
       // Neither texture flag is set, so this light takes the path without cube maps, in the same
       // program as light 0 that has both.
       TLightShaderInput Plain;
       Plain.Kind = lkEnvironment;
       S.EnableLight(2, Plain);
       S.EnableTexture(0, tt2D, TTextureEnv{});
     }},
    {"GouraudEnvironmentLightDiffuseOnly", false,
     [](TShader &S) {
       S.EnableLighting();
       TLightShaderInput L;
       L.Kind = lkEnvironment;
       L.HasDiffuseTexture = true;
       S.EnableLight(0, L);
     }},
    {"PhysicalEnvironmentLights", true,
     [](TShader &S) {
       S.LightingModel = lmPhysical;
       S.EnableLighting();
       TLightShaderInput L;
       L.Kind = lkEnvironment;
       L.HasSpecularTexture = true;
       S.EnableLight(0, L);
       // L keeps its specular flag, so light 1 has both textures while light 0 was enabled with
       // the specular one alone.
       L.HasDiffuseTexture = true;
       S.EnableLight(1, L);
     }},
    {"PhysicalAllSurfaceTexturesToneMapped", true, [](TShader &S) {
       S.LightingModel = lmPhysical;
       S.EnableLighting();
       S.EnableLight(0, Spot());
       S.EnableSurfaceTexture(stEmissive, tt2D, 1, 0, "emissive_texture");
       S.EnableSurfaceTexture(stMetallicRoughness, tt2D, 2, 0, "mr_texture");
       S.EnableSurfaceTexture(stOcclusion, tt2D, 3, 1, "occlusion_texture");
       S.GammaCorrection = true;
       S.ToneMapping = tmACES;
     }}};

/* A context of the core profile (forced modern) while it lives, else the default one. */
class TProfileContext {
public:
  explicit TProfileContext(bool Core) : FCore(Core)
  {
    // Has to come before the window is made, because the context is created according to this
    // setting.
    if (FCore)
      TGLFeatures::SetRequestCapabilities(rcForceModern);
    try {
      FWindow = std::make_unique<THiddenGLWindow>(FRequirements, Size, Size);
    } catch (...) {
      // A destructor does not run for an object whose constructor threw, so the setting is put
      // back here.
      Restore();
      throw;
    }
  }
  ~TProfileContext()
  {
    // The context is gone before the request setting changes back.
    FWindow.reset();
    Restore();
  }
  TProfileContext(const TProfileContext &) = delete;
  TProfileContext &operator=(const TProfileContext &) = delete;

private:
  void Restore()
  {
    if (FCore)
      TGLFeatures::SetRequestCapabilities(rcAutomatic);
  }
  bool FCore;
  // Declared before the window, which is built from a reference to it, so it is created first and
  // destroyed last.
  TGLContextRequirements FRequirements{nullptr};
  std::unique_ptr<THiddenGLWindow> FWindow;
};

// The parameter is an index into Combinations.
class ShaderGeneratorOnMesa : public testing::TestWithParam<std::size_t> {};

/* Every combination links in the compatibility and in the core profile. */
TEST_P(ShaderGeneratorOnMesa, CompilesAndLinksInBothProfiles)
{
  ZELMAR_REQUIRE_DISPLAY();
  const TCombination &C = Combinations[GetParam()];
  for (bool Core : {false, true}) {
    SCOPED_TRACE(Core ? "core profile" : "compatibility profile");
    TProfileContext Context(Core);
    if (Core) {
      // Compatibility contexts offer this extension; without the check, a request that was ignored
      // would test the same profile twice.
      ASSERT_FALSE(GLFeatures()->HasExtension("GL_ARB_compatibility"));
    }
    TShader S;
    S.Clear();
    S.Initialize(C.Phong);
    C.Setup(S);
    // Called once all features are set and before generation; the returned value is not needed
    // here.
    S.ProgramHash();
    // Declared after Context and so destroyed first, while its GL context still exists.
    TX3DShaderProgram Program;
    ASSERT_NO_THROW(S.GenerateAndLink(Program, C.Name));
    // None of the setups supplies a geometry shader, so none may slip in.
    EXPECT_FALSE(Program.GeometryShaderAttached());
    ASSERT_NO_THROW(S.UpdateDynamicUniforms(Program));
  }
}

/* The same sources pass the reference compiler and linker, without a GPU. */
TEST_P(ShaderGeneratorOnMesa, PassesGlslangValidator)
{
  if (!ShaderValidatorAvailable())
    GTEST_SKIP() << "glslangValidator is not installed";
  const TCombination &C = Combinations[GetParam()];
  TShader S;
  S.Clear();
  S.Initialize(C.Phong);
  C.Setup(S);
  S.ProgramHash();
  // GenerateSource stops short of linking, so this test needs neither a window nor a display.
  ASSERT_NO_THROW(S.GenerateSource());
  std::string Log;
  if (!ValidateShaderSourceExternally(S.Source(), Log)) {
    std::string Text;
    // Puts every part of every stage, with its prelude, into the failure message, so the line
    // numbers in the validator's log can be looked up.
    for (TShaderType T : {stVertex, stGeometry, stFragment})
      for (Integer i = 0; i < S.Source()[T].Count(); ++i)
        Text += "--- " + std::string(ShaderTypeName(T)) + " " + std::to_string(i) + " ---\n" +
                ShaderSourceWithPrelude(T, S.Source()[T][i], true);
    ADD_FAILURE() << Log << "\n" << Text;
  }
}

// Range leaves out its end, so the indices run from 0 to size() - 1.
INSTANTIATE_TEST_SUITE_P(Combinations, ShaderGeneratorOnMesa,
                         testing::Range<std::size_t>(0, Combinations.size()),
                         [](const testing::TestParamInfo<std::size_t> &Info) {
                           return std::string(Combinations[Info.param].Name);
                         });

// Needs a current GL context and a viewport of Size by Size, both set up by the caller.
TVector4Byte DrawLitQuad(bool Phong)
{
  TShader S;
  S.Clear();
  S.Initialize(Phong);
  S.EnableLighting();
  TLightShaderInput Light; // directional, shining along -Z onto the quad
  S.EnableLight(0, Light);
  S.ProgramHash();
  TX3DShaderProgram Program;
  S.GenerateAndLink(Program, "lit quad");

  Program.Enable();
  // With identity matrices the positions are clip coordinates already, so the quad from -1 to 1
  // covers the viewport.
  Program.SetUniform("zelmar_ModelViewMatrix", TMatrix4::Identity());
  Program.SetUniform("zelmar_ProjectionMatrix", TMatrix4::Identity());
  TMatrix3 Normal = TMatrix3::Identity();
  Program.SetUniform("zelmar_NormalMatrix", Normal);
  Program.SetUniform("zelmar_MaterialDiffuseAlpha", TVector4(0.5f, 0.25f, 0, 1));
  // The ambient terms are zero, which leaves diffuse times light plus emission as the whole
  // colour.
  Program.SetUniform("zelmar_MaterialAmbient", TVector3(0, 0, 0));
  Program.SetUniform("zelmar_MaterialEmissive", TVector3(0, 0, 0.75f));
  Program.SetUniform("zelmar_GlobalAmbient", TVector3(0, 0, 0));
  S.UpdateDynamicUniforms(Program);

  // In strip order: bottom left, bottom right, top left, top right.
  const float Quad[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
  TVertexArrayObject Vao(nullptr);
  // The core profile draws only with a vertex array object bound, and the attribute set up below
  // is recorded in the current one.
  RenderContext()->SetCurrentVao(&Vao);
  GLuint Buffer = 0;
  glGenBuffers(1, &Buffer);
  // An attribute array takes its data from the buffer bound at the time it is set up, so this must
  // come before EnableArrayVector3.
  glBindBuffer(GL_ARRAY_BUFFER, Buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(Quad), Quad, GL_STATIC_DRAW);
  TGLSLAttribute Vertex = Program.Attribute("zelmar_Vertex");
  Vertex.EnableArrayVector3(&Vao, 0, 0);
  // One constant normal for all vertices, facing straight against the light along -Z, so the
  // diffuse factor is exactly 1.
  Program.Attribute("zelmar_Normal").SetValue(TVector3(0, 0, 1));
  RenderContext()->Clear({cbColor}, TVector4(0, 0, 0, 1));
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  TVector4Byte P(0, 0, 0, 0);
  // The buffers are not swapped, so the picture is still in the back buffer.
  glReadBuffer(GL_BACK);
  // Writes four bytes from P.X on, which fills the whole vector with the centre pixel.
  glReadPixels(Size / 2, Size / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &P.X);
  Vertex.DisableArray();
  glDeleteBuffers(1, &Buffer);
  TGLSLProgram::Disable();
  // Vao is a local object, so the render context must let go of it before this function returns.
  RenderContext()->SetCurrentVao(nullptr);
  return P;
}

TEST(ShaderGeneratorPicture, LitQuadShowsDiffuseTimesLightPlusEmission)
{
  ZELMAR_REQUIRE_DISPLAY();
  // The light is even over a flat quad, so lighting per vertex and per pixel must give the same
  // colour.
  for (bool Phong : {false, true}) {
    TGLContextRequirements Requirements{nullptr};
    THiddenGLWindow Window(Requirements, Size, Size);
    RenderContext()->SetViewport(Rectangle(0, 0, Size, Size));
    const TVector4Byte P = DrawLitQuad(Phong);
    // Diffuse 0.5 and 0.25 times 255 are 127.5 and 63.75, and emission 0.75 gives 191.25; the
    // tolerance of 2 covers rounding.
    EXPECT_NEAR(P.X, 128, 2) << "Phong " << Phong;
    EXPECT_NEAR(P.Y, 64, 2) << "Phong " << Phong;
    EXPECT_NEAR(P.Z, 191, 2) << "Phong " << Phong;
  }
}

} // namespace shader_generator_gl_test
