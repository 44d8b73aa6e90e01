// The "attrib" field of a geometry reaches an author's ComposedShader on Mesa: a
// FloatVertexAttribute's values become the colour of the pixels, a Matrix3VertexAttribute
// and a Matrix4VertexAttribute arrive column by column, a wrong numComponents warns and
// gives no attribute, and the generated program draws a shape with attributes as before.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "gl/gl_test_support.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace vertex_attributes_gl_test {

constexpr Integer Width = 40, Height = 30;

const std::string VertexCode =
    "attribute vec4 zelmar_Vertex;\n"
    "uniform mat4 zelmar_ModelViewMatrix;\n"
    "uniform mat4 zelmar_ProjectionMatrix;\n"
    "ATTRIBUTES\n"
    "varying vec3 shade;\n"
    "void main() { gl_Position = zelmar_ProjectionMatrix * zelmar_ModelViewMatrix * "
    "zelmar_Vertex; shade = SHADE; }\n";
const std::string FragmentCode = "varying vec3 shade;\n"
                                 "void main() { gl_FragColor = vec4(shade, 1.0); }\n";

std::string Replace(std::string Text, const std::string &What, const std::string &With)
{
  Text.replace(Text.find(What), What.size(), With);
  return Text;
}

/* A square filling the view with the attrib items Attribs; with a ComposedShader whose
   vertex shader declares Declarations and passes Shade as the colour (no shader when
   Declarations is empty: the generated program, in the material's red). */
std::string SceneText(const std::string &Attribs, const std::string &Declarations, const std::string &Shade)
{
  std::string Shaders;
  if (!Declarations.empty())
    Shaders = "shaders ComposedShader { language \"GLSL\" parts [ ShaderPart { type \"VERTEX\" url "
              "\"data:text/plain," +
              Replace(Replace(VertexCode, "ATTRIBUTES", Declarations), "SHADE", Shade) +
              "\" } ShaderPart { type \"FRAGMENT\" url \"data:text/plain," + FragmentCode + "\" } ] }";
  return "#X3D V3.2 utf8\nPROFILE Interchange\nViewpoint { position 0 0 2 }\n"
         "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } " +
         Shaders +
         " } geometry IndexedFaceSet { coord Coordinate { point [ -2 -2 0, 2 -2 0, 2 2 0, -2 2 0 ] } "
         "coordIndex [ 0 1 2 3 -1 ] attrib [ " +
         Attribs + " ] } }\n";
}

struct TCase {
  const char *Name;
  std::string Attribs, Declarations, Shade;
  TVector3Byte Expected;
  int Warnings;
};

class VertexAttributes : public ::testing::TestWithParam<TCase> {};

TEST_P(VertexAttributes, ReachTheShader)
{
  ZELMAR_REQUIRE_DISPLAY();
  const TCase &Case = GetParam();
  TLogCapture Log;
  TTempDir Dir;
  WriteFile(Dir.File("s.x3dv"), SceneText(Case.Attribs, Case.Declarations, Case.Shade));
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TRendererCache Cache;
  std::unique_ptr<TRGBImage> Image;
  {
    TZelmarScene Scene(nullptr);
    Scene.LoadUrl(Dir.File("s.x3dv"));
    Image = RenderSceneToImage(Scene, Cache, Width, Height, TVector3(0, 0, 0));
  }
  if (const char *Shots = std::getenv("ZELMAR_TEST_SCREENSHOT_DIR"); Shots != nullptr && *Shots != '\0')
    SaveImage(*Image, std::string(Shots) + "/vertex_attributes_" + Case.Name + ".png");
  const TVector3Byte Centre = Image->Pixels()[std::size_t(Height / 2 * Width + Width / 2)];
  EXPECT_NEAR(Centre.X, Case.Expected.X, 3);
  EXPECT_NEAR(Centre.Y, Case.Expected.Y, 3);
  EXPECT_NEAR(Centre.Z, Case.Expected.Z, 3);
  EXPECT_EQ(Log.CountWarnings("X3D"), Case.Warnings) << Log.WarningText();
}

// Every vertex carries the same value, so the whole square has its colour.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VertexAttributes,
    ::testing::Values(
        TCase{"Float3",
              "FloatVertexAttribute { name \"tint\" numComponents 3 value [ 0 1 0.5, 0 1 0.5, 0 1 0.5, 0 1 "
              "0.5 ] }",
              "attribute vec3 tint;", "tint", TVector3Byte(0, 255, 128), 0},
        // Two attributes in one record: each has its own offset.
        TCase{"TwoFloats",
              "FloatVertexAttribute { name \"red\" numComponents 1 value [ 1 1 1 1 ] } "
              "FloatVertexAttribute { name \"blueGreen\" numComponents 2 value [ 0.5 1, 0.5 1, 0.5 1, 0.5 1 "
              "] }",
              "attribute float red; attribute vec2 blueGreen;", "vec3(red, blueGreen.y, blueGreen.x)",
              TVector3Byte(255, 255, 128), 0},
        // The second column of the matrix (values are written column by column).
        TCase{"Matrix3",
              "Matrix3VertexAttribute { name \"m\" value [ 1 0 0 0 0.5 1 0 0 1, 1 0 0 0 0.5 1 0 0 1, "
              "1 0 0 0 0.5 1 0 0 1, 1 0 0 0 0.5 1 0 0 1 ] }",
              "attribute mat3 m;", "m[1]", TVector3Byte(0, 128, 255), 0},
        TCase{"Matrix4",
              "Matrix4VertexAttribute { name \"m\" value [ 1 0 0 0 0 1 0 0 0 0 1 0 1 0.5 0 1, "
              "1 0 0 0 0 1 0 0 0 0 1 0 1 0.5 0 1, 1 0 0 0 0 1 0 0 0 0 1 0 1 0.5 0 1, "
              "1 0 0 0 0 1 0 0 0 0 1 0 1 0.5 0 1 ] }",
              "attribute mat4 m;", "m[3].xyz", TVector3Byte(255, 128, 0), 0},
        // Without the author's shader the attribute is carried and not read.
        TCase{"GeneratedProgram",
              "FloatVertexAttribute { name \"tint\" numComponents 3 value [ 0 1 0.5, 0 1 0.5, 0 1 0.5, 0 1 "
              "0.5 ] }",
              "", "", TVector3Byte(255, 0, 0), 0},
        // numComponents 5: a warning, no array; the shader's attribute then reads its default (0 0 0).
        TCase{"BadComponents",
              "FloatVertexAttribute { name \"tint\" numComponents 5 value [ 0 1 0.5 1 1, 0 1 0.5 1 1, "
              "0 1 0.5 1 1, 0 1 0.5 1 1 ] }",
              "attribute vec3 tint;", "tint + vec3(0.0, 0.0, 0.25)", TVector3Byte(0, 0, 64), 1}),
    [](const ::testing::TestParamInfo<TCase> &Info) { return std::string(Info.param.Name); });

} // namespace vertex_attributes_gl_test
