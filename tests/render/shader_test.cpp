// Shader source lists and plugging fragments into templates.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/exceptions.h"
#include "engine/gl/glsl_program.h"
#include "engine/render/shader.h"
#include "engine/render/shader_source.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace {

// The text in parentheses after a point's name becomes the argument list of the call inserted
// there. Tests compare generated units with this text character by character, blanks included, so
// a change here also has to be made in their expected strings.
const char *const FragmentTemplate = "/* PLUG-DECLARATIONS */\n"
                                     "void main()\n"
                                     "{\n"
                                     "  vec4 fragment_color = vec4(1.0);\n"
                                     "  /* PLUG: fragment_modify (fragment_color) */\n"
                                     "  /* PLUG: fog_apply (fragment_color, normal_eye_fragment) */\n"
                                     "}\n";

// The early marker stands above the uniform and the ordinary one below it. MarkersAndDefines
// relies on that gap to tell which of the two places a define went to.
const char *const VertexTemplate = "/* PLUG-DECLARATIONS-EARLY */\n"
                                   "uniform mat4 m;\n"
                                   "/* PLUG-DECLARATIONS */\n"
                                   "void main()\n"
                                   "{\n"
                                   "  /* PLUG: vertex_object_space (vertex_object, normal_object) */\n"
                                   "}\n";

/* A shader seeded like a program's: one main unit per stage. */
void Seed(TShader &S)
{
  // Clearing first lets a test seed the same shader twice. It also sets the plug counter back to
  // 0, so the numbers in plugged_ names start again.
  S.Clear();
  S.Source()[stVertex].Add(VertexTemplate);
  S.Source()[stGeometry].Add(DefaultGeometryShaderCode);
  S.Source()[stFragment].Add(FragmentTemplate);
}

std::string Unit(TShader &S, TShaderType T, Integer I)
{
  return S.Source()[T][I];
}

} // namespace

TEST(ShaderPlugs, FindPlugName)
{
  struct TCase {
    const char *Code, *Name, *Parameters;
  };
  // Each row holds the code, the expected name and the expected parameter list with its
  // parentheses. In "(vec3 v[f(2)], float b)" the depth goes 1, 2, 1, 0, so the list ends at the
  // last parenthesis and not at the one after 2. A PLUG_ preceded by a letter, with an empty name
  // or without a parameter list is passed over, and the search goes on: "PLUG_a = 1; void
  // PLUG_b()" yields b.
  const TCase Cases[] = {
      {"void PLUG_fog_apply(inout vec4 c, const in vec3 n) {}", "fog_apply",
       "(inout vec4 c, const in vec3 n)"},
      {"PLUG_x (int a)", "x", "(int a)"},
      {"void\tPLUG_t\n\r (\r)", "t", "(\r)"},
      {"void PLUG_a(vec3 v[f(2)], float b) {}", "a", "(vec3 v[f(2)], float b)"},
      {"void xPLUG_a(int a)", "", ""},
      {"void xPLUG_a(int a)\nvoid PLUG_b(float b)", "b", "(float b)"},
      {"void PLUG_(int a)", "", ""},
      {"void PLUG_name;", "", ""},
      {"void PLUG_name", "", ""},
      {"PLUG_a = 1; void PLUG_b()", "b", "()"},
      {"", "", ""},
  };
  for (const TCase &C : Cases) {
    // Starting from "old" shows that a search without a result empties both outputs instead of
    // leaving the caller's values in place.
    std::string Name = "old", Parameters = "old";
    FindPlugName(C.Code, Name, Parameters);
    EXPECT_EQ(Name, C.Name) << C.Code;
    EXPECT_EQ(Parameters, C.Parameters) << C.Code;
  }

  test::TLogCapture Log;
  std::string Name, Parameters;
  // An unbalanced list is logged and skipped; the search goes on after it.
  FindPlugName("void PLUG_a(int x\nvoid PLUG_b(int y) {}", Name, Parameters);
  EXPECT_EQ(Name, "b");
  EXPECT_EQ(Parameters, "(int y)");
  // The unbalanced list is reported once, as a plain log line: the check below finds no warning.
  EXPECT_EQ(Log.CountLines("Shader: PLUG declaration unexpected end (no closing parenthesis \")\")"), 1);
  EXPECT_TRUE(Log.Warnings().empty());
}

TEST(ShaderPlugs, FragmentWithTwoPlugFunctions)
{
  TShader S;
  Seed(S);
  test::TLogCapture Log;
  // The second function calls the first by its PLUG_ name, so renaming has to reach calls inside
  // bodies as well as the function headers.
  S.Plug(stFragment, "void PLUG_fragment_modify(inout vec4 c)\n{ c.r = 0.5; }\n"
                     "void PLUG_fog_apply(inout vec4 c, const in vec3 n)\n{ PLUG_fragment_modify(c); }\n");
  // The counter advances once per plugged function, not once per Plug call: one call with two
  // functions gives 2.
  EXPECT_EQ(S.PlugCounter(), 2);
  // Both functions stay together in one added unit, which makes two units with the main one.
  ASSERT_EQ(S.Source()[stFragment].Count(), 2);
  // Each forward declaration goes in directly above the declarations marker, so declarations keep
  // the order of plugging. A call goes in where the point's comment began, after its two blanks of
  // indentation, and the comment moves to a line of its own below, ready for the next plug.
  EXPECT_EQ(Unit(S, stFragment, 0), "void plugged_0_fragment_modify(inout vec4 c);\n"
                                    "\n"
                                    "void plugged_1_fog_apply(inout vec4 c, const in vec3 n);\n"
                                    "\n"
                                    "/* PLUG-DECLARATIONS */\n"
                                    "void main()\n"
                                    "{\n"
                                    "  vec4 fragment_color = vec4(1.0);\n"
                                    "  plugged_0_fragment_modify(fragment_color);\n"
                                    "/* PLUG: fragment_modify (fragment_color) */\n"
                                    "  plugged_1_fog_apply(fragment_color, normal_eye_fragment);\n"
                                    "/* PLUG: fog_apply (fragment_color, normal_eye_fragment) */\n"
                                    "}\n");
  // The fragment is its own unit, every name (calls included) renamed.
  EXPECT_EQ(Unit(S, stFragment, 1), "void plugged_0_fragment_modify(inout vec4 c)\n{ c.r = 0.5; }\n"
                                    "void plugged_1_fog_apply(inout vec4 c, const in vec3 n)\n"
                                    "{ plugged_0_fragment_modify(c); }\n");
  EXPECT_TRUE(Log.Warnings().empty());
}

TEST(ShaderPlugs, FragmentsPluggedIntoOnePointRunInOrder)
{
  TShader S;
  Seed(S);
  S.Plug(stFragment, "void PLUG_fragment_modify(inout vec4 c) { c.g = 0.0; }");
  S.Plug(stFragment, "void PLUG_fragment_modify(inout vec4 c) { c.b = 0.0; }");
  // The point's comment stays behind the call inserted before it, so the second call lands between
  // the first call and the comment. That is why 0 runs before 1. The second call has no
  // indentation because the comment already starts its line by then.
  const std::string Main = Unit(S, stFragment, 0);
  EXPECT_NE(Main.find("  plugged_0_fragment_modify(fragment_color);\n"
                      "plugged_1_fragment_modify(fragment_color);\n"
                      "/* PLUG: fragment_modify (fragment_color) */"),
            std::string::npos)
      << Main;
  // One main unit plus one unit for each of the two Plug calls.
  EXPECT_EQ(S.Source()[stFragment].Count(), 3);
  // Clear starts over.
  S.Clear();
  EXPECT_EQ(S.PlugCounter(), 0);
  EXPECT_EQ(S.Source()[stFragment].Count(), 0);
  EXPECT_TRUE(S.WarnMissingPlugs());
}

TEST(ShaderPlugs, MissingPointsAndEmptyStages)
{
  TShader S;
  Seed(S);
  test::TLogCapture Log;
  // "fog" is a prefix of the point "fog_apply": no match, because of the blank after the name.
  S.Plug(stFragment, "void PLUG_fog(inout vec4 c) {}");
  // Comparing the whole list proves that this is the one warning, and that it names the plug
  // without its PLUG_ prefix.
  EXPECT_EQ(Log.Warnings(), std::vector<std::string>{"Shader: Plug name \"fog\" not declared (in shader type "
                                                     "\"Fragment\")"});
  // With no matching point the main unit stays untouched and does not even get a forward
  // declaration. The code itself is still renamed and added as unit 1, so a missing point does not
  // drop the fragment.
  EXPECT_EQ(Unit(S, stFragment, 0), FragmentTemplate);
  EXPECT_EQ(Unit(S, stFragment, 1), "void plugged_0_fog(inout vec4 c) {}");

  // Drops the "fog" warning, so that the empty list expected below speaks for the next plugs
  // alone.
  Log.Clear();
  S.SetWarnMissingPlugs(false);
  S.Plug(stFragment, "void PLUG_nowhere(inout vec4 c) {}");
  EXPECT_TRUE(Log.Warnings().empty());
  // Silencing the warning does not change the plugging: main unit, "fog" and "nowhere" make three.
  EXPECT_EQ(S.Source()[stFragment].Count(), 3);
  // Warnings go on again before the empty stage is tried. Otherwise the silence expected there
  // could come from the switch and not from the stage having no units.
  S.SetWarnMissingPlugs(true);

  // A stage without units takes nothing and warns about nothing.
  S.Source()[stGeometry].Clear();
  // The code has both a plug function and a main(), yet neither leaves a trace: no unit is added,
  // the main() is not recorded and no number is used up. The counter stays at 2 from "fog" and
  // "nowhere".
  S.Plug(stGeometry, "void PLUG_nowhere(int i) {} void main() {}");
  EXPECT_EQ(S.Source()[stGeometry].Count(), 0);
  EXPECT_FALSE(S.GeometryShaderMainDefined());
  EXPECT_EQ(S.PlugCounter(), 2);
  EXPECT_TRUE(Log.Warnings().empty());

  // An unclosed plug comment counts as no plug point.
  S.Source()[stVertex].Add("/* PLUG-DECLARATIONS */\n/* PLUG: vertex_eye_space (a, b)");
  S.Plug(stVertex, "void PLUG_vertex_eye_space(inout vec4 a, inout vec3 b) {}");
  // The order matters: the unclosed comment is reported first, then the plug falls through to the
  // ordinary warning for an undeclared name.
  EXPECT_EQ(Log.Warnings(),
            (std::vector<std::string>{
                "Shader: Plug comment \"/* PLUG: vertex_eye_space \" not properly closed, treating like not "
                "declared",
                "Shader: Plug name \"vertex_eye_space\" not declared (in shader type \"Vertex\")"}));
}

TEST(ShaderPlugs, SpecialPlugNames)
{
  TShader S;
  Seed(S);
  test::TLogCapture Log;
  // The point lives in a second unit that has its own declarations marker, while the main unit has
  // no such point. This separates what goes to the main unit from what follows the point.
  S.Source()[stFragment].Add("/* PLUG-DECLARATIONS */\nvec4 texture_coord_shifted(vec2 tex_coord)\n{\n"
                             "  /* PLUG: texture_coord_shift (tex_coord) */\n}\n");
  S.Plug(stFragment, "void PLUG_texture_coord_shift(inout vec2 tex_coord) {}");
  // A search with rfind from position 0 that returns 0 means "starts with". Plugging this name
  // also puts a define at the top of the main unit, although the point is in unit 1.
  EXPECT_EQ(Unit(S, stFragment, 0).rfind("#define HAS_TEXTURE_COORD_SHIFT\n/* PLUG-DECLARATIONS */", 0), 0u);
  // The call and its declaration went to the unit holding the point.
  EXPECT_EQ(Unit(S, stFragment, 1).rfind("void plugged_0_texture_coord_shift(inout vec2 tex_coord);\n", 0),
            0u);
  EXPECT_NE(Unit(S, stFragment, 1)
                .find("  plugged_0_texture_coord_shift(tex_coord);\n/* PLUG: texture_coord_shift"),
            std::string::npos);

  // Gives the main unit a texture_apply point by rewriting its text. The point lands after the
  // closing brace of main(), which is enough here because the test compares text and compiles
  // nothing.
  S.Source()[stFragment].SetStrings(0, std::string(Unit(S, stFragment, 0)) +
                                           "/* PLUG: texture_apply (fragment_color, normal) */\n");
  S.Plug(stFragment, "void PLUG_texture_apply(inout vec4 c, const in vec3 n) {}");
  // The old name draws one warning but still works: the call is inserted as number 1, since
  // texture_coord_shift took 0.
  ASSERT_EQ(Log.WarningMessages().size(), 1u);
  EXPECT_EQ(Log.WarningMessages()[0],
            "Using PLUG_texture_apply is deprecated. Upgrade to 1. PLUG_main_texture_apply (to do "
            "something after main texture application; but remember that it happens *before* lighting "
            "application in case of Phong shading), 2. or PLUG_fragment_modify (to do final fragment color "
            "adjustment)");
  EXPECT_NE(Unit(S, stFragment, 0).find("plugged_1_texture_apply(fragment_color, normal);"),
            std::string::npos);
}

TEST(ShaderPlugs, PlugIntoOtherSources)
{
  // A light's own code with an add_light point of its own plugged into a separate source.
  TShader S;
  Seed(S);
  TShaderSource Light;
  Light[stFragment].Add("/* PLUG-DECLARATIONS */\nvoid add_light(inout vec4 result)\n{\n"
                        "  /* PLUG: light_scale (scale) */\n}\n");
  // The third argument is the source searched for the point. With the last argument true the
  // forward declaration goes to the main unit of S instead of the unit that holds the point.
  S.Plug(stFragment, "void PLUG_light_scale(inout float scale) {}", &Light, true);
  // The forward declaration goes to the final main unit, the call to the light's unit.
  EXPECT_EQ(Unit(S, stFragment, 0).rfind("void plugged_0_light_scale(inout float scale);\n\n/* PLUG-DECL", 0),
            0u);
  // The light's unit still begins with its marker, which shows that no declaration was put above
  // it.
  EXPECT_EQ(Light[stFragment][0].rfind("/* PLUG-DECLARATIONS */", 0), 0u);
  EXPECT_NE(Light[stFragment][0].find("plugged_0_light_scale(scale);"), std::string::npos);
  // The plugged function itself becomes a new unit of Light, and S keeps its single fragment unit.
  ASSERT_EQ(Light[stFragment].Count(), 2);
  EXPECT_EQ(S.Source()[stFragment].Count(), 1);

  // A point the other source lacks is looked for in the own source.
  S.Plug(stFragment, "void PLUG_fragment_modify(inout vec4 c) {}", &Light);
  EXPECT_NE(Unit(S, stFragment, 0).find("plugged_1_fragment_modify(fragment_color);"), std::string::npos);
  // The call went to S, but the function's text was still added to Light, the source passed in:
  // its own unit plus two plugged ones.
  EXPECT_EQ(Light[stFragment].Count(), 3);

  // Append: other units of every non-empty stage; the main unit of MainType skipped.
  TShaderSource Own;
  Own[stFragment].Add("main");
  Own[stVertex].Add("vmain");
  TShaderSource Other;
  Other[stFragment].AddArray({"light main", "light extra"});
  Other[stVertex].AddArray({"v1", "v2"});
  Other[stGeometry].Add("g1");
  Own.Append(Other, stFragment);
  EXPECT_EQ(Own[stFragment].ToArray(), (std::vector<std::string>{"main", "light extra"}));
  EXPECT_EQ(Own[stVertex].ToArray(), (std::vector<std::string>{"vmain", "v1", "v2"}));
  // The stage has to be non-empty in the receiving source. Own has no geometry unit, so "g1" is
  // dropped, while both vertex units of Other arrive because vertex is not the MainType passed to
  // Append.
  EXPECT_EQ(Own[stGeometry].Count(), 0);
}

TEST(ShaderPlugs, MarkersAndDefines)
{
  TShader S;
  Seed(S);
  test::TLogCapture Log;
  // A reference into the shader's own source, so the defines added below show up in it and
  // PlugAtMarker changes S through it.
  TZelmarStringList &Vertex = S.Source()[stVertex];
  Vertex.Add("void f() {}");
  S.AddDefine("LIT", stVertex);
  S.AddDefine("EARLY", stVertex, true);
  EXPECT_EQ(Unit(S, stVertex, 0)
                .rfind("#define EARLY\n/* PLUG-DECLARATIONS-EARLY */\nuniform mat4 m;\n"
                       "#define LIT\n/* PLUG-DECLARATIONS */",
                       0),
            0u);
  // A unit without markers takes defines at its very start. LIT went in first and EARLY was then
  // put before it, so the later define ends up on top. The lacking markers cause no warning.
  EXPECT_EQ(Unit(S, stVertex, 1), "#define EARLY\n#define LIT\nvoid f() {}");
  EXPECT_TRUE(Log.Warnings().empty());

  EXPECT_FALSE(S.PlugAtMarker(Vertex, 1, "/* NOWHERE */", "x", false));
  // Index 5 lies past the two units of the stage. The call returns false with the same warning as
  // a marker that is not found, and does not throw.
  EXPECT_FALSE(S.PlugAtMarker(Vertex, 5, "/* NOWHERE */", "x", true));
  EXPECT_EQ(Log.Warnings(), (std::vector<std::string>{"Shader: Plug point \"/* NOWHERE */\" not found",
                                                      "Shader: Plug point \"/* NOWHERE */\" not found"}));
  S.SetWarnMissingPlugs(false);
  // The switch silences the message but not the result: the call still returns false, and the log
  // stays at the two earlier warnings.
  EXPECT_FALSE(S.PlugAtMarker(Vertex, 1, "/* NOWHERE */", "x", false));
  EXPECT_EQ(Log.Warnings().size(), 2u);
  // Any text can serve as a marker. The new text and a line break go in just before it and the
  // marker is kept, so "void f()" becomes "void y", a new line and "f()".
  EXPECT_TRUE(S.PlugAtMarker(Vertex, 1, "f()", "y", false));
  EXPECT_EQ(Unit(S, stVertex, 1), "#define EARLY\n#define LIT\nvoid y\nf() {}");
}

TEST(ShaderPlugs, GeometryStageNeedsAMain)
{
  TShader S;
  Seed(S);
  // A helper without main() does not make a geometry stage. Finishing then empties the stage,
  // including the default code that Seed put there.
  S.Plug(stGeometry, "void helper() {}");
  S.FinishGeometryShader();
  EXPECT_EQ(S.Source()[stGeometry].Count(), 0);

  Seed(S);
  // One declaration follows its marker on the same line, the other after a line break, with a tab,
  // a double blank and a blank before the semicolon. Both have to be read as type and name.
  S.Source()[stVertex].SetStrings(0, "/* VARYING-PASSTHROUGH-GEOMETRY-SHADERS */ varying vec3 color;\n"
                                     "/* VARYING-PASSTHROUGH-GEOMETRY-SHADERS */\n  varying\tfloat  fog ;\n"
                                     "void main() {}\n");
  // A second fragment unit, needed to show that the renaming defines are not limited to the main
  // one.
  S.Source()[stFragment].Add("void other() {}");
  S.Plug(stGeometry, "layout(triangles) in;\nvoid main() {}");
  EXPECT_TRUE(S.GeometryShaderMainDefined());
  S.FinishGeometryShader();
  // Finishing joins the plugged unit and the default code into a single unit.
  ASSERT_EQ(S.Source()[stGeometry].Count(), 1);
  const std::string Geometry = Unit(S, stGeometry, 0);
  // The author's unit first, then the default code with the passthrough inserted.
  EXPECT_EQ(Geometry.rfind("layout(triangles) in;\nvoid main() {}\n/* Default geometry shader code.", 0), 0u)
      << Geometry;
  // Each varying becomes an input array under the vertex shader's name and an output with the
  // suffix _geoshader, since one geometry shader cannot declare both under the same name.
  EXPECT_NE(Geometry.find("in vec3 color[];\nout vec3 color_geoshader;\n"
                          "in float fog[];\nout float fog_geoshader;\n\n/* PLUG-DECLARATIONS */"),
            std::string::npos)
      << Geometry;
  EXPECT_NE(Geometry.find("color_geoshader  = color[index];\nfog_geoshader  = fog[index];\n\n"
                          "/* PLUG: geometry_vertex_set (index) */"),
            std::string::npos);
  // Zero is written as a constructor call of the varying's type, a form that serves scalars and
  // vectors alike: float(0.0) and vec3(0.0).
  EXPECT_NE(Geometry.find("color_geoshader = vec3(0.0);\nfog_geoshader = float(0.0);\n\n"
                          "/* PLUG: geometry_vertex_zero () */"),
            std::string::npos);
  // Adds the value of one input vertex times scale, so after a zeroing step several calls build up
  // a weighted sum.
  EXPECT_NE(Geometry.find("color_geoshader += color[index] * scale;\nfog_geoshader += fog[index] * scale;\n\n"
                          "/* PLUG: geometry_vertex_add (index, scale) */"),
            std::string::npos);
  EXPECT_EQ(Geometry.find("ZELMAR_GEOMETRY_INPUT_SIZE"), std::string::npos);
  // Every fragment unit reads the geometry outputs under the vertex names.
  for (Integer i = 0; i < 2; ++i)
    EXPECT_EQ(Unit(S, stFragment, i).rfind("#define color color_geoshader\n#define fog fog_geoshader\n\n", 0),
              0u);
}

TEST(ShaderPlugs, VaryingPassthroughErrors)
{
  struct TCase {
    const char *Vertex, *Message;
  };
  // The rows are a missing semicolon, a wrong keyword, one word too many and a type that is not
  // accepted. Where the message quotes the declaration, it does so without the semicolon.
  const TCase Cases[] = {
      {"/* VARYING-PASSTHROUGH-GEOMETRY-SHADERS */ varying vec3 color",
       "Missing \";\" after \"/* VARYING-PASSTHROUGH-GEOMETRY-SHADERS */\""},
      {"/* VARYING-PASSTHROUGH-GEOMETRY-SHADERS */ out vec3 color;",
       "Expected \"varying <type> <name>;\" after \"/* VARYING-PASSTHROUGH-GEOMETRY-SHADERS */\", but got "
       "\"out "
       "vec3 color\""},
      {"/* VARYING-PASSTHROUGH-GEOMETRY-SHADERS */ varying flat vec3 color;",
       "Expected \"varying <type> <name>;\" after \"/* VARYING-PASSTHROUGH-GEOMETRY-SHADERS */\", but got "
       "\"varying "
       "flat vec3 color\""},
      {"/* VARYING-PASSTHROUGH-GEOMETRY-SHADERS */ varying ivec3 color;",
       "Invalid type \"ivec3\" for varying variable marked with \"/* VARYING-PASSTHROUGH-GEOMETRY-SHADERS "
       "*/\""},
  };
  for (const TCase &C : Cases) {
    TShader S;
    Seed(S);
    // The faulty line goes into a second vertex unit, so these cases also show that units after
    // the main one are searched for markers.
    S.Source()[stVertex].Add(C.Vertex);
    // Without a main() the stage would be emptied, as GeometryStageNeedsAMain shows, and there
    // would be nothing to pass varyings through.
    S.Plug(stGeometry, "void main() {}");
    try {
      S.FinishGeometryShader();
      // Records a failure without leaving the loop, so the remaining cases still run. An exception
      // of an unrelated type is not caught here and ends the test.
      ADD_FAILURE() << "no error for " << C.Vertex;
    } catch (const EGLSLError &E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
}
