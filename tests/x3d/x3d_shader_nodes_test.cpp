// The programmable shader nodes: shader source loading and caching of ShaderPart,
// uniforms declared as fields of ComposedShader and reached by routes.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/file_utils.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/nodes/x3d_nodes_shaders.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace zelmar {
namespace {

using test::TLogCapture;

// Runs three tests on nodes that are built directly or read from classic text. The first walks a
// table of url lists: for each row it makes a ShaderPart, reads its contents twice and counts the
// logged warnings, so both the chosen source and the caching are checked. The second replaces the
// source by a setter and then by an event, and the last sends a value into one ComposedShader and
// reads it from another across a route.
struct TSourceCase {
  const char *Name;
  std::vector<std::string> Urls;
  std::string Expected;
  int LoadErrors;
  int MimeWarnings;
};

TEST(ShaderPart, SourceComesFromTheFirstUsableUrlItem)
{
  test::TTempDir Temp;
  const std::string &Dir = Temp.Path();
  WriteStringToUrl("file://" + Dir + "/part.txt", "void main() {}\n");
  // scene.x3dv itself is never written; it only supplies the folder that relative items such as
  // part.txt resolve against.
  const std::string Base = "file://" + Dir + "/scene.x3dv";
  const TSourceCase Cases[] = {
      {"multi-line text is the source itself", {"void main()\n{ }"}, "void main()\n{ }", 0, 0},
      {"a single line without scheme is a relative URL", {"void main() {}"}, "", 1, 0},
      {"unreadable item, then a file", {"missing.glsl", "part.txt"}, "void main() {}\n", 1, 0},
      {"plain data URI", {"data:text/plain,abc"}, "abc", 0, 0},
      {"data URI of another type", {"data:text/x-other,abc"}, "abc", 0, 1},
      {"nothing", {}, "", 0, 0},
  };
  for (const TSourceCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TLogCapture Log;
    TShaderPartNode *Part = TShaderPartNode::Create("", Base);
    // The node must hold exactly the row's items, in the row's order, since an unreadable item
    // makes it try the next one.
    Part->FdUrl->Items().Clear();
    for (const std::string &U : C.Urls)
      Part->FdUrl->Items().Add(U);
    EXPECT_EQ(Part->Contents(), C.Expected);
    EXPECT_EQ(Log.CountWarnings("when loading shader source from URL"), C.LoadErrors) << Log.WarningText();
    EXPECT_EQ(Log.CountWarnings("not recognized as shader source"), C.MimeWarnings) << Log.WarningText();
    // Cached: no second load, no second warning.
    EXPECT_EQ(Part->Contents(), C.Expected);
    // Counts every warning, not just the two expected texts. In the row with missing.glsl a second
    // load would log again and give 2 instead of 1.
    EXPECT_EQ(static_cast<int>(Log.Warnings().size()), C.LoadErrors + C.MimeWarnings);
    Part->FreeIfUnused();
  }
}

// SetContents writes the source into the url field as one data URI, so url and contents stay in
// step and a later url event can replace both.
TEST(ShaderPart, SetContentsAndUrlEventsReplaceTheCache)
{
  TShaderPartNode *Part = TShaderPartNode::Create("", "file:///nowhere/scene.x3dv");
  Part->SetContents("void main() { gl_FragColor = vec4(1.0); }");
  // Must stop here when the list is empty, as the next check reads item 0.
  ASSERT_EQ(Part->FdUrl->Items().Count(), 1);
  EXPECT_TRUE(Part->FdUrl->Items()[0].starts_with("data:text/plain,"));
  EXPECT_EQ(Part->Contents(), "void main() { gl_FragColor = vec4(1.0); }");
  // A new url through the input event drops the cache.
  TMFString NewUrl(Part, false, "url", {"data:text/plain,second"});
  Part->FdUrl->EventIn()->Send(NewUrl, TX3DTime{1, 1});
  EXPECT_EQ(Part->Contents(), "second");
  Part->FreeIfUnused();
}

TEST(ComposedShader, DeclaredUniformsAreFieldsThatRoutesReach)
{
  TX3DNodeOwner<TX3DRootNode> Root(LoadX3DClassicFromString(R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Source ComposedShader { language "GLSL" inputOutput SFFloat level 0.5 }
DEF Target ComposedShader {
  language "GLSL"
  inputOutput SFFloat level 0
  initializeOnly SFVec3f tint 1 0 0
  parts DEF P ShaderPart { type "FRAGMENT" url "data:text/plain,void main() {}" }
}
ROUTE Source.level_changed TO Target.set_level
)",
                                                            "file:///scenes/shaders.x3dv"));
  auto *Source = static_cast<TComposedShaderNode *>(
      Root->FindNodeByName(TComposedShaderNode::StaticClass(), "Source", false));
  auto *Target = static_cast<TComposedShaderNode *>(
      Root->FindNodeByName(TComposedShaderNode::StaticClass(), "Target", false));
  EXPECT_EQ(Target->Language(), slGLSL);
  EXPECT_EQ(Source->Language(), slGLSL);
  ASSERT_NE(Target->FieldByName("tint", false), nullptr);
  auto *Level = static_cast<TSFFloat *>(Source->FieldByName("level"));
  TSFFloat NewLevel(Source, false, "level", 0.75f);
  // The event makes Source emit level_changed, which the route hands to Target.set_level. Target
  // starts at 0 and Source at 0.5, so 0.75 on Target can only have come this way.
  Level->EventIn()->Send(NewLevel, TX3DTime{1, 1});
  EXPECT_FLOAT_EQ(static_cast<TSFFloat *>(Target->FieldByName("level"))->Value(), 0.75f);
  auto *Part =
      static_cast<TShaderPartNode *>(Root->FindNodeByName(TShaderPartNode::StaticClass(), "P", false));
  EXPECT_EQ(Part->Contents(), "void main() {}");
}

} // namespace
} // namespace zelmar
