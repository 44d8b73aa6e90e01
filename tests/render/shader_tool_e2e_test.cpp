// "zelmar scene arrays" and "zelmar shader" on a small model with a lit indexed face set
// (texture coordinates, per-vertex colour, alpha test) and an unlit line set: the arrays'
// layout and first vertices, the generated sources, and their check by glslangValidator;
// a shape whose Effect plugs fragment code.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/file_utils.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// The order of the shapes gives the indexes used below: 0 is the coloured quad, 1 the line set
// without an appearance, 2 the sphere with a physical material. Inserting a shape shifts those
// numbers and the expected count of 3.
const char *const Model =
    "#X3D V4.0 utf8\nPROFILE Interchange\n"
    "Shape {\n"
    "  appearance Appearance { material Material { diffuseColor 1 0 0 } alphaMode \"MASK\" }\n"
    "  geometry IndexedFaceSet {\n"
    "    coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } coordIndex [ 0 1 2 3 ]\n"
    "    texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0 1 ] }\n"
    "    color Color { color [ 1 0 0, 0 1 0, 0 0 1, 1 1 1 ] } creaseAngle 4\n"
    "  }\n"
    "}\n"
    "Shape { geometry LineSet { coord Coordinate { point [ 0 0 0, 1 1 1 ] } vertexCount [ 2 ] } }\n"
    "Shape { appearance Appearance { material PhysicalMaterial { } } geometry Sphere { } }\n";

class ShaderTool : public testing::Test {
protected:
  void SetUp() override { WriteFile(File, Model); }
  // Dir has to stay declared before File: members are initialised in declaration order, and File's
  // initialiser asks Dir for the path.
  TTempDir Dir;
  const std::string File = Dir.File("model.x3dv");
};

} // namespace

TEST_F(ShaderTool, SceneArraysPrintsLayoutAndVertices)
{
  // With --dump 2 the output has to reach at least v1, the vertex checked below.
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"scene", "arrays", File, "--dump", "2", "--texcoords", "1"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("shapes: 3\n"), std::string::npos) << R.Output;
  // The quad's four corners become two triangles, and without an index each triangle brings its
  // own three vertices: 2 x 3 = 6.
  EXPECT_NE(R.Output.find("primitive triangles, vertices 6, not indexed"), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find("texcoord0 2d 0, color rgb 8"), std::string::npos) << R.Output;
  // v1 takes the second entry of each list: point 1 0 0, texture coordinate 1 0 and colour 0 1 0.
  // A slip between the lists would show here. The normal is +Z because the corners run
  // counter-clockwise in the XY plane.
  EXPECT_NE(R.Output.find("  v1 pos 1 0 0 normal 0 0 1 tex0 1 0 color 0 1 0\n"), std::string::npos)
      << R.Output;
  EXPECT_NE(R.Output.find("primitive line-strip, vertices 2, not indexed, 1 counts"), std::string::npos)
      << R.Output;
  // The search covers the whole output, so it proves that generated coordinates are printed but
  // not for which shape.
  EXPECT_NE(R.Output.find("texcoord0 generated bounds-2d"), std::string::npos) << R.Output;

  // A missing file name and an unknown option both have to end with a non-zero status. The text of
  // the message is left open.
  EXPECT_NE(RunProcess(ZelmarToolPath(), {"scene", "arrays"}).ExitStatus, 0);
  EXPECT_NE(RunProcess(ZelmarToolPath(), {"scene", "arrays", File, "--bogus"}).ExitStatus, 0);
}

TEST_F(ShaderTool, ShaderPrintsStagesOfOneShape)
{
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"shader", File, "--shape", "0"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("(phong shading, hash "), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find("--- vertex 0 ---"), std::string::npos);
  EXPECT_NE(R.Output.find("--- fragment 0 ---"), std::string::npos);
  EXPECT_NE(R.Output.find("zelmar_ColorPerVertex"), std::string::npos);
  EXPECT_EQ(R.Output.find("--- geometry"), std::string::npos)
      << "no geometry stage without a geometry main()";
  // The model's last index is 2, so 5 names no shape and has to be an error rather than empty
  // output.
  EXPECT_NE(RunProcess(ZelmarToolPath(), {"shader", File, "--shape", "5"}).ExitStatus, 0);
}

TEST_F(ShaderTool, CheckPassesGlslangValidator)
{
  // The check depends on an external program, so the test is skipped where that is not installed.
  // GTEST_SKIP returns at once and the tool is not run.
  if (FindProgram("glslangValidator").empty())
    GTEST_SKIP() << "glslangValidator is not installed";
  // Without --shape the check covers the whole model, so a line is expected for each of the three
  // indexes.
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"shader", File, "--check"});
  EXPECT_EQ(R.ExitStatus, 0) << R.Output << R.Error;
  for (const char *Line : {"shape 0 ", "shape 1 ", "shape 2 "}) {
    EXPECT_NE(R.Output.find(Line), std::string::npos) << R.Output;
  }
  // The exit status already tells of a failure. This search also catches a variant reported as
  // failed while the tool still returns 0.
  EXPECT_EQ(R.Output.find("FAILED"), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find(" phong: ok"), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find(" gouraud: ok"), std::string::npos) << R.Output;
  // A physical material is lit per fragment only: its Gouraud variant is not checked.
  EXPECT_NE(R.Output.find("shape 2 "), std::string::npos);
  EXPECT_NE(R.Output.find(" gouraud: not used (physical material)"), std::string::npos) << R.Output;
}

TEST(ShaderToolEffects, EffectCodeIsPluggedAndPassesTheCheck)
{
  TTempDir Dir;
  const std::string File = Dir.File("effect.x3dv");
  // The Effect's field tint has the same name as the uniform in its code. The url holds the shader
  // text itself instead of an address, which keeps the scene in one file.
  WriteFile(File, "#X3D V4.0 utf8\nPROFILE Interchange\n"
                  "Shape { appearance Appearance { material Material { }\n"
                  "  effects Effect { inputOutput SFColor tint 1 0.5 0\n"
                  "    parts EffectPart { type \"FRAGMENT\" url \"uniform vec3 tint;\n"
                  "void PLUG_fragment_modify(inout vec4 fragment_color) { fragment_color.rgb *= tint; }\n"
                  "\" } } }\n"
                  "  geometry Box { } }\n");
  const TProcessResult Printed = RunProcess(ZelmarToolPath(), {"shader", File});
  ASSERT_EQ(Printed.ExitStatus, 0) << Printed.Error;
  // The search starts at the underscore, leaving out the plug number, so the test still holds if
  // the generator plugs other code first.
  EXPECT_NE(Printed.Output.find("_fragment_modify(fragment_color);"), std::string::npos) << Printed.Output;
  EXPECT_NE(Printed.Output.find("uniform vec3 tint;"), std::string::npos) << Printed.Output;
  EXPECT_EQ(Printed.Output.find("PLUG_fragment_modify"), std::string::npos) << "renamed when plugged";

  // The printed source has been tested by now, so a machine without the validator misses the
  // compile check alone.
  if (FindProgram("glslangValidator").empty())
    GTEST_SKIP() << "glslangValidator is not installed";
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"shader", File, "--check"});
  EXPECT_EQ(R.ExitStatus, 0) << R.Output << R.Error;
  EXPECT_NE(R.Output.find(" phong: ok"), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find(" gouraud: ok"), std::string::npos) << R.Output;
}

/* An author's program with a #version line and a plug point takes the Effect's code and
   the generator's defines after its #version, and no template code; an environment light
   with a diffuse cube map adds its sampler. Both variants pass the check. */
TEST(ShaderToolEffects, CustomShaderAndEnvironmentLightPassTheCheck)
{
  TTempDir Dir;
  const std::string File = Dir.File("custom.x3dv");
  // The author's shaders and the Effect's code each bring a #version line, although a GLSL source
  // may have just one, at its start. The three numbers in weights match the array size of the
  // uniform. The second shape has no shaders of its own and so shows the generated code.
  WriteFile(File, "#X3D V4.0 utf8\nPROFILE Interchange\n"
                  "Shape { appearance Appearance { material Material { }\n"
                  "  shaders ComposedShader { language \"GLSL\" inputOutput MFFloat weights [ 0.25 0.5 1 ]\n"
                  "    parts [ ShaderPart { type \"VERTEX\" url \"#version 120\n"
                  "attribute vec4 zelmar_Vertex;\n"
                  "uniform mat4 zelmar_ModelViewMatrix;\nuniform mat4 zelmar_ProjectionMatrix;\n"
                  "void main() { gl_Position = zelmar_ProjectionMatrix * zelmar_ModelViewMatrix * "
                  "zelmar_Vertex; }\n\" }\n"
                  "    ShaderPart { type \"FRAGMENT\" url \"#version 120\nuniform float weights[3];\n"
                  "void main() { vec4 color = vec4(weights[0], weights[1], weights[2], 1.0);\n"
                  "  /* PLUG: custom_modify (color) */\n  gl_FragColor = color; }\n\" } ] }\n"
                  "  effects Effect { parts EffectPart { type \"FRAGMENT\" url \"#version 120\n"
                  "void PLUG_custom_modify(inout vec4 c) { c.r = 1.0 - c.r; }\n\" } } }\n"
                  "  geometry Box { } }\n"
                  "EnvironmentLight { diffuseTexture ComposedCubeMapTexture { } }\n"
                  "Shape { appearance Appearance { material Material { } } geometry Sphere { } }\n");
  const TProcessResult Printed = RunProcess(ZelmarToolPath(), {"shader", File, "--shape", "0"});
  ASSERT_EQ(Printed.ExitStatus, 0) << Printed.Error;
  // The define has to come directly after the #version line: GLSL allows nothing but blanks and
  // comments before that directive.
  EXPECT_NE(Printed.Output.find("#version 120\n#define ZELMAR_HAS_NORMALS\n"), std::string::npos)
      << Printed.Output;
  EXPECT_NE(Printed.Output.find("_custom_modify(color);"), std::string::npos) << Printed.Output;
  EXPECT_EQ(Printed.Output.find("calculate_lighting"), std::string::npos) << "no template code";
  // The sampler is looked for in shape 1, which uses generated code. Shape 0 runs the author's
  // program, which has no lighting code to take it.
  const TProcessResult Lit = RunProcess(ZelmarToolPath(), {"shader", File, "--shape", "1"});
  ASSERT_EQ(Lit.ExitStatus, 0) << Lit.Error;
  EXPECT_NE(Lit.Output.find("uniform samplerCube zelmar_LightSource1DiffuseTexture;"), std::string::npos)
      << Lit.Output;

  if (FindProgram("glslangValidator").empty())
    GTEST_SKIP() << "glslangValidator is not installed";
  // Both shapes are checked in one run, which covers the author's program with the plugged Effect
  // and the shape under the environment light.
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"shader", File, "--check"});
  EXPECT_EQ(R.ExitStatus, 0) << R.Output << R.Error;
  for (const char *Line : {"shape 0 ", "shape 1 "})
    EXPECT_NE(R.Output.find(Line), std::string::npos) << R.Output;
  EXPECT_EQ(R.Output.find("failed"), std::string::npos) << R.Output;
}
