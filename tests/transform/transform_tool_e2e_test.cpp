// The zelmar tool shows a transform design: its tree with world matrices and boxes.
#include <gtest/gtest.h>

#include "support/test_env.h"

namespace zelmar::test {
namespace {

// Writes a design to a temporary folder, runs the real tool on it as a separate process and
// searches the text it prints.
TEST(TransformTool, DesignShowsTreeAndWorldMatrices)
{
  TTempDir Dir;
  WriteFile(Dir.File("scene.zelmar-transform"), R"({
  "$$ClassName" : "TZelmarTransform",
  "Name" : "Main",
  "TranslationPersistent" : {
    "$$ClassName" : "TZelmarVector3Persistent",
    "X" : 10.0
  },
  "$Children" : [
    {
      "$$ClassName" : "TZelmarTransform",
      "Name" : "Child",
      "TranslationPersistent" : {
        "$$ClassName" : "TZelmarVector3Persistent",
        "Y" : 2.0
      }
    },
    {
      "$$ClassName" : "TZelmarCamera",
      "Name" : "Cam"
    }
  ]
})");
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"design", Dir.File("scene.zelmar-transform")});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  // Children are indented by two spaces below their parent.
  EXPECT_NE(R.Output.find("Main (TZelmarTransform)"), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find("  Child (TZelmarTransform)"), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find("  Cam (TZelmarCamera)"), std::string::npos) << R.Output;
  // Child's world matrix carries both translations: 10 in X, 2 in Y.
  const size_t Child = R.Output.find("Child (TZelmarTransform)");
  // Cut to Child's own part, since Main also sits at X = 10 and would print the same first row.
  const std::string ChildPart = R.Output.substr(Child, R.Output.find("Cam (") - Child);
  EXPECT_NE(ChildPart.find("1 0 0 10\n"), std::string::npos) << ChildPart;
  EXPECT_NE(ChildPart.find("0 1 0 2\n"), std::string::npos) << ChildPart;
  // None of these nodes has geometry, so the box has to be reported as empty.
  EXPECT_NE(ChildPart.find("world box: empty"), std::string::npos) << ChildPart;

  // A design that cannot be found must end the tool with status 1.
  const TProcessResult Bad = RunProcess(ZelmarToolPath(), {"design", Dir.File("missing.zelmar-transform")});
  EXPECT_EQ(Bad.ExitStatus, 1);
}

} // namespace
} // namespace zelmar::test
