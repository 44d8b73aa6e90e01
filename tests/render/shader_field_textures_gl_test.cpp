// Textures given to author-written GLSL through node fields: a ComposedShader's or an
// Effect's SFNode field holding a texture is a sampler on a unit after the shape's own
// textures, an MFNode field an array of samplers; a node that is no texture, or more
// textures than units, is warned about once and the shape still draws.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/render/renderable_scene.h"
#include "render_test_pictures.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace shader_field_textures_gl_test {

// Small string builders assemble an X3D scene whose shader samples a texture from a node field;
// TRig writes it to a file, loads it and renders it. The square covers the whole view, so the
// centre pixel is the shader's output and its colour tells which texture was really sampled.
// Warnings are captured from before loading until after drawing. Each case has its own rig, so no
// GL state passes from one to the next.
constexpr Integer Width = 40, Height = 30;

// The image is a single pixel with three components, so sampling it anywhere gives the same
// colour.
std::string Pixel(const char *Hex)
{
  return std::string("PixelTexture { image 1 1 3 ") + Hex + " }";
}

const std::string Red = Pixel("0xFF0000"), Green = Pixel("0x00FF00"), Blue = Pixel("0x0000FF");

// Passes on no texture coordinates, which is why the fragment code samples at constant ones.
const std::string VertexCode =
    "attribute vec4 zelmar_Vertex;\n"
    "uniform mat4 zelmar_ModelViewMatrix;\n"
    "uniform mat4 zelmar_ProjectionMatrix;\n"
    "void main() { gl_Position = zelmar_ProjectionMatrix * zelmar_ModelViewMatrix * "
    "zelmar_Vertex; }\n";

/* A ComposedShader with the field declaration Field whose fragment colour is Colour
   (after the declarations in Uniforms). */
std::string Composed(const std::string &Field, const std::string &Uniforms, const std::string &Colour)
{
  // Uniforms and Colour end up inside a quoted X3D string, so neither may contain a double quote.
  return "ComposedShader { language \"GLSL\" " + Field + " parts [ ShaderPart { type \"VERTEX\" url \"" +
         VertexCode + "\" } ShaderPart { type \"FRAGMENT\" url \"" + Uniforms +
         "\nvoid main() { gl_FragColor = " + Colour + "; }\n\" } ] }";
}

std::string Effect(const std::string &Field, const std::string &Uniforms, const std::string &Colour)
{
  // There is no main here: the plug receives the colour computed so far as an inout parameter and
  // overwrites it, so neither the material nor the shape's own texture shows through.
  return "Effect { " + Field + " parts EffectPart { type \"FRAGMENT\" url \"" + Uniforms +
         "\nvoid PLUG_fragment_modify(inout vec4 fragment_color) { fragment_color = " + Colour +
         "; }\n\" } }";
}

/* A square filling the view with the shape's own texture (may be empty) and the
   appearance's shaders and effects. */
std::string SceneText(const std::string &Texture, const std::string &Shaders, const std::string &Effects)
{
  // At distance 2 the default field of view of 45 degrees shows about 0.83 units to each side
  // vertically and 1.1 horizontally, well within the square's 2. The blue emission is the colour
  // of a shape whose shader was not applied, and no case expects blue.
  return "#X3D V4.0 utf8\nPROFILE Interchange\nViewpoint { position 0 0 2 }\n"
         "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0 0 1 } "
         "texture " +
         (Texture.empty() ? std::string("NULL") : Texture) + " shaders [ " + Shaders + " ] effects [ " +
         Effects + " ] } geometry Rectangle2D { size 4 4 } }\n";
}

// Members are built in the order written and destroyed in reverse: the window needs the
// requirements, and the cache and the scene need the window's context.
struct TRig {
  TTempDir Dir;
  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window{Requirements, Width, Height};
  TRendererCache Cache;
  std::unique_ptr<TZelmarScene> Scene;

  explicit TRig(const std::string &Text)
  {
    WriteText(Dir.File("s.x3dv"), Text);
    Scene = std::make_unique<TZelmarScene>(nullptr);
    Scene->LoadUrl(Dir.File("s.x3dv"));
  }
  // The scene goes before all other members, while the cache and the GL context are still there.
  ~TRig() { Scene.reset(); }
  // Each call renders a new frame with the same scene and cache, so calling it twice shows what is
  // repeated per frame.
  TVector3Byte Centre()
  {
    const auto Image = RenderSceneToImage(*Scene, Cache, Width, Height, TVector3(0, 0, 0));
    // Each call writes to the same path, so with several cases the last picture is the one to find
    // there.
    if (const char *Keep = std::getenv("ZELMAR_KEEP_PICTURE"); Keep != nullptr && *Keep != '\0')
      SaveImage(*Image, Keep);
    return At(*Image, Width / 2, Height / 2);
  }
};

TEST(ShaderFieldTextures, TextureFieldsAreSampledOnTheirOwnUnits)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  const std::string Sampler = "uniform sampler2D tex;";
  const std::string Sample = "texture2D(tex, vec2(0.5))";
  const std::string Samplers = "uniform sampler2D texs[2];";
  // The list is blue then red, so binding just the first item, or swapping them, would not give
  // red.
  const std::string SampleSecond = "texture2D(texs[1], vec2(0.5))";
  const std::string CubeSampler = "uniform samplerCube cube;";
  // All six faces are red, so it does not matter which one this direction selects.
  const std::string SampleCube = "textureCube(cube, vec3(0.2, 0.3, 1.0))";
  const std::string RedCube = "ComposedCubeMapTexture { front " + Red + " back " + Red + " left " + Red +
                              " right " + Red + " top " + Red + " bottom " + Red + " }";
  struct TCase {
    const char *Name;
    // Where the shape has its own texture it is green, so a field's sampler that landed on the
    // shape's unit would show green instead of red.
    std::string Scene;
    TVector3Byte Colour;
  };
  const TCase Cases[] = {
      {"ComposedShader, SFNode",
       SceneText("", Composed("initializeOnly SFNode tex " + Red, Sampler, Sample), ""),
       TVector3Byte(255, 0, 0)},
      {"ComposedShader, SFNode, after the shape's own texture",
       SceneText(Green, Composed("initializeOnly SFNode tex " + Red, Sampler, Sample), ""),
       TVector3Byte(255, 0, 0)},
      {"ComposedShader, MFNode: the second item",
       SceneText(Green,
                 Composed("initializeOnly MFNode texs [ " + Blue + " " + Red + " ]", Samplers, SampleSecond),
                 ""),
       TVector3Byte(255, 0, 0)},
      {"ComposedShader, SFNode cube map",
       SceneText("", Composed("initializeOnly SFNode cube " + RedCube, CubeSampler, SampleCube), ""),
       TVector3Byte(255, 0, 0)},
      {"Effect, SFNode, after the shape's own texture",
       SceneText(Green, "", Effect("initializeOnly SFNode tex " + Red, Sampler, Sample)),
       TVector3Byte(255, 0, 0)},
      {"Effect, MFNode: the second item",
       SceneText(Green, "",
                 Effect("inputOutput MFNode texs [ " + Blue + " " + Red + " ]", Samplers, SampleSecond)),
       TVector3Byte(255, 0, 0)},
      {"an empty SFNode leaves the sampler alone",
       SceneText("", "", Effect("initializeOnly SFNode tex NULL", Sampler, "vec4(0.0, 1.0, 0.0, 1.0)")),
       TVector3Byte(0, 255, 0)},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Declared before the rig, so it also hears warnings from loading and outlives the rig.
    TLogCapture Log;
    TRig Rig(Case.Scene);
    // Drawing comes before the counts below, which would otherwise miss what is logged while
    // programs are linked and textures bound.
    const TVector3Byte C = Rig.Centre();
    EXPECT_TRUE(Near(C, Case.Colour, 3)) << Show(C);
    EXPECT_EQ(Log.CountWarnings("Renderer"), 0) << Log.WarningText();
    EXPECT_EQ(Log.CountWarnings("Shader"), 0) << Log.WarningText();
  }
}

TEST(ShaderFieldTextures, NonTextureNodeAndTooManyTexturesWarnOnce)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  {
    TLogCapture Log;
    // The colour is a constant that does not use tex, so the picture is defined although nothing
    // can be bound to the sampler.
    TRig Rig(SceneText("", "",
                       Effect("initializeOnly SFNode tex Material { }", "uniform sampler2D tex;",
                              "vec4(1.0, 0.0, 0.0, 1.0)")));
    EXPECT_TRUE(Near(Rig.Centre(), TVector3Byte(255, 0, 0), 3));
    // A second frame: the count must stay at 1 rather than grow with each draw.
    Rig.Centre();
    EXPECT_EQ(Log.CountWarnings("Renderer"), 1) << Log.WarningText();
    EXPECT_NE(Log.WarningText().find("not a texture node"), std::string::npos) << Log.WarningText();
  }
  {
    // More distinct textures than the GL has units: those that fit are bound.
    std::string Items = Red;
    for (Integer I = 1; I < 100; ++I) {
      char Hex[16];
      std::snprintf(Hex, sizeof(Hex), "0x%02X%02X00", unsigned(I), unsigned(200 - I));
      Items += " " + Pixel(Hex);
    }
    TLogCapture Log;
    // The shader reads just item 0, the red one, which is among the textures that fit.
    TRig Rig(SceneText("",
                       Composed("initializeOnly MFNode texs [ " + Items + " ]", "uniform sampler2D texs[2];",
                                "texture2D(texs[0], vec2(0.5))"),
                       ""));
    EXPECT_TRUE(Near(Rig.Centre(), TVector3Byte(255, 0, 0), 3));
    Rig.Centre();
    EXPECT_EQ(Log.CountWarnings("Renderer"), 1) << Log.WarningText();
    EXPECT_NE(
        Log.WarningText().find("Not enough free texture units to bind all textures for this GLSL shader"),
        std::string::npos)
        << Log.WarningText();
  }
}

TEST(ShaderFieldTextures, GeneratedTexturesInFieldsAreListedByTheScene)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TRig Rig(SceneText("", "",
                     Effect("initializeOnly SFNode tex RenderedTexture { dimensions [ 4 4 3 ] }",
                            "uniform sampler2D tex;", "texture2D(tex, vec2(0.5))")));
  // Checked before any draw, so loading alone must find the texture, which is reachable only
  // through the effect's field.
  EXPECT_EQ(Rig.Scene->GeneratedTextures().size(), 1u);
  Rig.Centre();
}

} // namespace shader_field_textures_gl_test
