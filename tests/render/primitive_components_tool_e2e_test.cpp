// "zelmar design FILE" on a design of primitive components: the box and the text load
// with their properties (the box's world box follows its Size and translation; their
// internal scenes are not listed), and
// "zelmar design roundtrip" writes them back without their internal scenes.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/test_env.h"

using namespace zelmar::test;

namespace primitive_components_tool_e2e_test {

const char *const Design = R"({
  "$$ClassName" : "TZelmarTransform",
  "Name" : "Root",
  "$Children" : [
    {
      "$$ClassName" : "TZelmarBox",
      "Name" : "RedBox",
      "Material" : "pmUnlit",
      "TranslationPersistent" : { "$$ClassName" : "TZelmarVector3Persistent", "X" : 3 },
      "SizePersistent" : { "$$ClassName" : "TZelmarVector3Persistent", "X" : 1, "Y" : 4 },
      "ColorPersistent" : { "$$ClassName" : "TZelmarColorPersistent", "Green" : 0, "Blue" : 0 }
    },
    {
      "$$ClassName" : "TZelmarText",
      "Name" : "Label",
      "Text" : [ "Hello", "world" ]
    }
  ]
})";

TEST(PrimitiveComponentsTool, DesignShowsAndWritesPrimitives)
{
  TTempDir Dir;
  const std::string File = Dir.File("primitives.zelmar-transform");
  std::FILE *F = std::fopen(File.c_str(), "wb");
  ASSERT_NE(F, nullptr);
  std::fputs(Design, F);
  std::fclose(F);

  TProcessResult R = RunProcess(ZelmarToolPath(), {"design", File}, "", {"ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("RedBox (TZelmarBox)"), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find("world box: (Min: 2.5 -2 -1) - (Max: 3.5 2 1)"), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find("Label (TZelmarText)"), std::string::npos) << R.Output;
  EXPECT_EQ(R.Output.find("TZelmarScene"), std::string::npos) << "internal scenes are not listed\n"
                                                              << R.Output;

  R = RunProcess(ZelmarToolPath(), {"design", "roundtrip", File}, "", {"ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("\"Material\" : \"pmUnlit\""), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find("\"Hello\""), std::string::npos) << R.Output;
  EXPECT_EQ(R.Output.find("TZelmarScene"), std::string::npos) << R.Output;
}

} // namespace primitive_components_tool_e2e_test
