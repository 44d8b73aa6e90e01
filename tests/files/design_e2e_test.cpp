// The zelmar tool's design command: a round trip keeps our own output byte for
// byte, and PO entries come from the design's translatable properties.
#include <gtest/gtest.h>

#include "support/test_env.h"

namespace zelmar::test {
namespace {

TEST(DesignTool, RoundTripAndPo)
{
  TTempDir Dir;
  // Engine classes only: the tool registers the engine's component classes.
  const std::string Written = R"({
  "$$ClassName" : "TZelmarComponent",
  "Name" : "Root",
  "Tag" : 7,
  "$NonVisualComponents" : [
    {
      "$$ClassName" : "TZelmarComponentFactory",
      "Name" : "Factory1"
    },
    {
      "$$ClassName" : "TZelmarComponent",
      "Name" : "Group1",
      "$NonVisualComponents" : [
        {
          "$$ClassName" : "TZelmarComponent",
          "Name" : "Inner\u0001"
        }
      ]
    }
  ]
})";
  // "Inner\u0001" is not a valid name: the load must fail.
  WriteFile(Dir.File("bad.zelmar-component"), Written);
  TProcessResult R = RunProcess(ZelmarToolPath(), {"design", "roundtrip", Dir.File("bad.zelmar-component")});
  EXPECT_EQ(R.ExitStatus, 1);
  EXPECT_NE(R.Error.find("is not a valid component name"), std::string::npos) << R.Error;

  std::string Good = Written;
  Good.replace(Good.find("Inner\\u0001"), 11, "Inner");
  WriteFile(Dir.File("main.zelmar-component"), Good);
  R = RunProcess(ZelmarToolPath(), {"design", "roundtrip", Dir.File("main.zelmar-component")});
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(R.Output, Good);

  // A lenient document comes back in the written form.
  WriteFile(Dir.File("loose.zelmar-component"),
            R"({"_ClassName":"TZelmarComponent","name":"Root","TAG":7.0,"$NonVisualComponents":[]})");
  R = RunProcess(ZelmarToolPath(), {"design", "roundtrip", Dir.File("loose.zelmar-component")});
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(R.Output,
            "{\n  \"$$ClassName\" : \"TZelmarComponent\",\n  \"Name\" : \"Root\",\n  \"Tag\" : 7\n}");

  // The engine's base components have no translatable properties.
  R = RunProcess(ZelmarToolPath(), {"design", "po", Dir.File("main.zelmar-component")});
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(R.Output, "");
  R = RunProcess(ZelmarToolPath(), {"design", "po", Dir.Path() + "/m*.zelmar-component"});
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Error.find("Generated GetText PO for 1 files matching"), std::string::npos) << R.Error;

  R = RunProcess(ZelmarToolPath(), {"design", "roundtrip"});
  EXPECT_EQ(R.ExitStatus, 1);
  EXPECT_NE(R.Error.find("usage: zelmar design"), std::string::npos);
}

} // namespace
} // namespace zelmar::test
