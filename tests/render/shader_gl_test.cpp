// Plugged shader sources compile, link and draw on Mesa: vertex, geometry (with
// varying passthrough) and fragment fragments spliced into small templates.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/glsl_program.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/images/images.h"
#include "engine/images/image_formats.h"
#include "engine/render/shader.h"
#include "gl/gl_test_support.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace {

// The expected colours further down are worked out for this size: the centre of pixel 16 lies at
// 16.5 / 64. Changing it changes them.
constexpr Integer WindowSize = 64;

// One triangle covering the window, coloured by position (red along x, green along y); the
// vertex plug may change normal_object, whose y becomes blue.
const char *const VertexTemplate =
    "/* PLUG-DECLARATIONS-EARLY */\n"
    "/* PLUG-DECLARATIONS */\n"
    "/* VARYING-PASSTHROUGH-GEOMETRY-SHADERS */\n"
    "varying vec4 color;\n"
    "void main()\n"
    "{\n"
    "  vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));\n"
    "  vec4 vertex_object = vec4(corner, 0.0, 1.0);\n"
    "  vec3 normal_object = vec3(0.0, 0.0, 1.0);\n"
    "  /* PLUG: vertex_object_space (vertex_object, normal_object) */\n"
    "  color = vec4(vertex_object.xy * 0.5 + 0.5, normal_object.y, 1.0);\n"
    "  gl_Position = vertex_object;\n"
    "}\n";

// The plug runs before the TEST_DIM block, so a colour set by a plug is halved too when that
// define is present.
const char *const FragmentTemplate = "/* PLUG-DECLARATIONS-EARLY */\n"
                                     "/* PLUG-DECLARATIONS */\n"
                                     "varying vec4 color;\n"
                                     "void main()\n"
                                     "{\n"
                                     "  vec4 fragment_color = color;\n"
                                     "  /* PLUG: fragment_modify (fragment_color) */\n"
                                     "#ifdef TEST_DIM\n"
                                     "  fragment_color.rgb *= 0.5;\n"
                                     "#endif\n"
                                     "  gl_FragColor = fragment_color;\n"
                                     "}\n";

// Only declares geometryVertexSet; its body has to come from the rest of the geometry stage.
// Outputs are undefined after EmitVertex, so position and varyings are set again for each vertex,
// otherwise the colour would not reach the fragment stage.
const char *const GeometryMain = "layout(triangles) in;\n"
                                 "layout(triangle_strip, max_vertices = 3) out;\n"
                                 "void geometryVertexSet(int index);\n"
                                 "void main()\n"
                                 "{\n"
                                 "  for (int i = 0; i < 3; i++) {\n"
                                 "    gl_Position = gl_in[i].gl_Position;\n"
                                 "    geometryVertexSet(i);\n"
                                 "    EmitVertex();\n"
                                 "  }\n"
                                 "  EndPrimitive();\n"
                                 "}\n";

// Owns the hidden window and with it the GL context. The static Pixel and Keep also read from that
// context, so they may be called only while a TDrawing is alive.
class TDrawing {
public:
  TDrawing()
  {
    // The window comes first, because the render context calls below need a current GL context.
    // The black clear makes a pixel that the triangle missed easy to tell.
    Window = std::make_unique<THiddenGLWindow>(Requirements, WindowSize, WindowSize);
    RenderContext()->SetViewport(Rectangle(0, 0, WindowSize, WindowSize));
    RenderContext()->Clear({cbColor}, TVector4(0, 0, 0, 1));
  }

  /* Compiles and links every unit of every stage, draws the triangle. */
  void Draw(const TShader &Shader)
  {
    TGLSLProgram Program;
    Program.Name = "plugged test program";
    for (TShaderType T : {stVertex, stGeometry, stFragment})
      Program.AttachShader(T, Shader.Source()[T]);
    Program.Link();
    // A stage without parts must leave the program without a geometry shader.
    EXPECT_EQ(Program.GeometryShaderAttached(), Shader.Source()[stGeometry].Count() != 0);
    // The triangle uses no vertex attributes, but a core profile still demands a bound vertex
    // array object for drawing.
    TVertexArrayObject Vao(nullptr);
    RenderContext()->SetCurrentVao(&Vao);
    Program.Enable();
    // The positions come from gl_VertexID: 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3), a
    // triangle that contains the whole -1 to 1 square.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    TGLSLProgram::Disable();
    // The render context was given a pointer to a local, so it is cleared before Vao is destroyed.
    RenderContext()->SetCurrentVao(nullptr);
  }

  // Reads the back buffer, since nothing here swaps buffers. Y counts from the bottom, in line
  // with the green ramp.
  static TVector4Byte Pixel(Integer X, Integer Y)
  {
    TVector4Byte P(0, 0, 0, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(X, Y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &P.X);
    return P;
  }

  /* Saves what the window shows under $ZELMAR_TEST_PICTURES (when set) for a person to look at. */
  static void Keep(const std::string &Name)
  {
    const char *Dir = std::getenv("ZELMAR_TEST_PICTURES");
    if (!Dir)
      return;
    TRGBAlphaImage Image(WindowSize, WindowSize);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, WindowSize, WindowSize, GL_RGBA, GL_UNSIGNED_BYTE, Image.RawPixels());
    SaveImage(Image, (std::filesystem::path(Dir) / (Name + ".png")).string());
  }

  // Declared before Window, so it is built first and destroyed last.
  TGLContextRequirements Requirements{nullptr};
  std::unique_ptr<THiddenGLWindow> Window;
};

// Has to run before Plug, which needs the templates' markers. The default geometry code is always
// added; FinishGeometryShader then settles whether the stage stays.
void Seed(TShader &S)
{
  S.Clear();
  S.Source()[stVertex].Add(VertexTemplate);
  S.Source()[stGeometry].Add(DefaultGeometryShaderCode);
  S.Source()[stFragment].Add(FragmentTemplate);
}

// Allows 2 steps of 255 for interpolation and rounding. Alpha is not compared.
void ExpectPixel(const TVector4Byte &P, int R, int G, int B)
{
  EXPECT_NEAR(P.X, R, 2);
  EXPECT_NEAR(P.Y, G, 2);
  EXPECT_NEAR(P.Z, B, 2);
}

} // namespace

TEST(ShaderPlugsOnMesa, PluggedProgramWithGeometryPassthroughDraws)
{
  ZELMAR_REQUIRE_DISPLAY();
  TDrawing D;
  // Starts after the window exists, so messages from creating the context do not count against the
  // test.
  test::TLogCapture Log;
  TShader S;
  Seed(S);
  S.Plug(stVertex,
         "void PLUG_vertex_object_space(inout vec4 v, inout vec3 n)\n{\n  n = vec3(0.0, 1.0, 0.0);\n}\n");
  // Swaps red and green: proves the fragment plug ran after the interpolated colour.
  S.Plug(stFragment, "void PLUG_fragment_modify(inout vec4 c)\n{\n  c.rg = c.gr;\n}\n");
  S.Plug(stGeometry, GeometryMain);
  S.FinishGeometryShader();
  // Fatal, because the next line reads part 0 for its message.
  ASSERT_EQ(S.Source()[stGeometry].Count(), 1);
  ASSERT_NO_THROW(D.Draw(S)) << S.Source()[stGeometry][0];
  D.Keep("plugged_with_geometry");
  // At pixel (16, 48): red 16.5 / 64, green 48.5 / 64 before the swap.
  ExpectPixel(TDrawing::Pixel(16, 48), 193, 66, 255);
  // Before the swap red is 48.5 / 64, or 193, and green 8.5 / 64, or 34. Blue is 255 because the
  // vertex plug sets the normal's y to 1.
  ExpectPixel(TDrawing::Pixel(48, 8), 34, 193, 255);
  EXPECT_TRUE(Log.Warnings().empty());
}

TEST(ShaderPlugsOnMesa, ProgramWithoutGeometryMainAndWithDefines)
{
  ZELMAR_REQUIRE_DISPLAY();
  TDrawing D;
  TShader S;
  Seed(S);
  S.Plug(stFragment, "void PLUG_fragment_modify(inout vec4 c)\n{\n  c.b = 1.0;\n}\n");
  // A second body for the same plug must run in addition to the first: one sets blue, the other
  // clears green, and the pixel shows both.
  S.Plug(stFragment, "void PLUG_fragment_modify(inout vec4 c)\n{\n  c.g = 0.0;\n}\n");
  // The halving comes after both plugs, so blue 255 becomes 128 and red 65.7 becomes 33.
  S.AddDefine("TEST_DIM", stFragment);
  // No geometry main was plugged, so the stage must end up empty. Attaching the default code alone
  // would fail to link for want of a main.
  S.FinishGeometryShader();
  EXPECT_EQ(S.Source()[stGeometry].Count(), 0);
  ASSERT_EQ(S.Source()[stFragment].Count(), 3);
  ASSERT_NO_THROW(D.Draw(S));
  D.Keep("plugged_without_geometry");
  // Red 16.5 / 64, green cleared, blue set, all halved.
  ExpectPixel(TDrawing::Pixel(16, 48), 33, 0, 128);
}
