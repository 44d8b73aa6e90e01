// zelmar physics: a design with a ground and a falling box, stepped headless.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/test_env.h"

namespace zelmar::test {
namespace {

TEST(PhysicsTool, BoxFallsOntoTheGround)
{
  TTempDir Dir;
  // The crate is a unit box, so from Y 4 its bottom falls 3.5 units, which takes about 0.85 s; the
  // 3 seconds simulated leave time to settle. The ground plane has no automatic size and passes
  // through the origin.
  WriteFile(Dir.File("drop.zelmar-transform"), R"({
  "$$ClassName" : "TZelmarTransform",
  "Name" : "Scene",
  "$Children" : [
    {
      "$$ClassName" : "TZelmarTransform",
      "Name" : "Ground",
      "$Behaviors" : [
        { "$$ClassName" : "TZelmarRigidBody", "Name" : "GroundBody", "Dynamic" : false },
        { "$$ClassName" : "TZelmarPlaneCollider", "Name" : "GroundPlane", "AutoSize" : false }
      ]
    },
    {
      "$$ClassName" : "TZelmarTransform",
      "Name" : "Crate",
      "TranslationPersistent" : { "$$ClassName" : "TZelmarVector3Persistent", "X" : 1.0, "Y" : 4.0 },
      "$Behaviors" : [
        { "$$ClassName" : "TZelmarRigidBody", "Name" : "CrateBody" },
        {
          "$$ClassName" : "TZelmarBoxCollider",
          "Name" : "CrateBox",
          "AutoSize" : false,
          "SizePersistent" : { "$$ClassName" : "TZelmarVector3Persistent", "X" : 1.0, "Y" : 1.0, "Z" : 1.0 }
        }
      ]
    }
  ]
})");
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"physics", Dir.File("drop.zelmar-transform"), "--seconds", "3"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("after 3.000 s:"), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find("Ground: position 0.000 0.000 0.000"), std::string::npos) << R.Output;
  // The crate rests with its bottom face on the plane: centre at Y 0.5.
  const size_t Crate = R.Output.find("Crate: position ");
  // ASSERT, since the next line computes an offset from this position.
  ASSERT_NE(Crate, std::string::npos) << R.Output;
  // The label is 16 characters long, so the search starts inside the X number and finds the space
  // before Y; strtod skips that space and stops after Y.
  const double Y = std::strtod(R.Output.c_str() + R.Output.find(' ', Crate + 17), nullptr);
  EXPECT_NEAR(Y, 0.5, 0.02) << R.Output;

  // A bad argument ends with status 2, a file that cannot be read with 1.
  EXPECT_EQ(RunProcess(ZelmarToolPath(), {"physics", Dir.File("drop.zelmar-transform"), "--seconds", "-1"})
                .ExitStatus,
            2);
  EXPECT_EQ(RunProcess(ZelmarToolPath(), {"physics", Dir.File("missing.zelmar-transform")}).ExitStatus, 1);
}

} // namespace
} // namespace zelmar::test
