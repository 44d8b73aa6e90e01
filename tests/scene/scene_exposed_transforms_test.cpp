// Exposed transforms of a scene: Transform nodes of the graph followed by child
// transforms of the scene, through animation and direct field changes; the naming rule;
// the list upkeep when the names, the prefix or the graph change; a child freed from
// outside.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/component.h"
#include "engine/scene/exposed_transforms.h"
#include "engine/scene/scene_core.h"
#include "engine/transform/transform.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

const char *const BonesText = R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Body Transform {
  translation 0 0 5
  children [
    DEF Hand Transform {
      translation 1 0 0
      children DEF Finger Shape {
        geometry IndexedFaceSet {
          coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }
          coordIndex [ 0 1 2 -1 ]
        }
      }
    }
    DEF Twice Transform { children USE Finger }
  ]
}
Transform { translation 0 3 0 children USE Twice }
DEF Clock TimeSensor { cycleInterval 1 loop TRUE }
DEF Mover PositionInterpolator { key [ 0 1 ] keyValue [ 1 0 0, 11 0 0 ] }
ROUTE Clock.fraction_changed TO Mover.set_fraction
ROUTE Mover.value_changed TO Hand.set_translation
)";

class ExposedTransforms : public testing::Test {
protected:
  void SetUp() override
  {
    Owner = std::make_unique<TComponent>(nullptr);
    Scene = new TZelmarSceneCore(Owner.get());
    Scene->Load(LoadX3DClassicFromString(BonesText, ""), true);
  }

  TTransformNode *Bone(const std::string &Name) const
  {
    return dynamic_cast<TTransformNode *>(
        Scene->RootNode()->FindNodeByName(TTransformNode::StaticClass(), Name, false));
  }

  TZelmarTransform *ChildNamed(const std::string &Name) const
  {
    for (Integer I = 0; I < Scene->Count(); ++I)
      if (Scene->Items(I)->Name() == Name)
        return Scene->Items(I);
    return nullptr;
  }

  std::unique_ptr<TComponent> Owner; // owns the scene and the children it makes
  TZelmarSceneCore *Scene = nullptr;
};

void ExpectNear3(const TVector3 &Actual, Single X, Single Y, Single Z)
{
  EXPECT_NEAR(Actual.X, X, 1e-4f);
  EXPECT_NEAR(Actual.Y, Y, 1e-4f);
  EXPECT_NEAR(Actual.Z, Z, 1e-4f);
}

} // namespace

TEST(ExposedTransformNameRule, NamesAreValidComponentNames)
{
  struct TCase {
    const char *Prefix, *NodeName, *Expected;
  } Cases[] = {
      {"", "hand", "hand"},
      {"", "1st bone", "_1st_bone"},
      {"Bone_", "1st bone", "Bone_1st_bone"},
      {"", "", "_"},
      {"", "_x", "_x"},
      {"", "a-b.c\xC3\xA9", "a_b_c__"},
      {"9", "x", "_9x"},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(ExposedTransformName(C.Prefix, C.NodeName), C.Expected) << C.Prefix << "|" << C.NodeName;
}

TEST_F(ExposedTransforms, ChildFollowsAnimatedNode)
{
  Scene->SetExposeTransforms({"Hand"});
  ASSERT_EQ(Scene->ExposedTransforms().Count(), 1);
  TZelmarTransform *Child = ChildNamed("Hand");
  ASSERT_NE(Child, nullptr);
  EXPECT_EQ(Child->Owner(), Owner.get()) << "owned by the scene's owner";
  EXPECT_EQ(Scene->ExposedTransforms().Items(0)->Child(), Child);
  ExpectNear3(Child->Translation(), 1, 0, 5); // synchronised at creation

  Scene->RestartTime(0);
  ASSERT_TRUE(Scene->PlayAnimation("Clock", true));
  Scene->AdvanceTime(0.1); // starts the animation
  Scene->AdvanceTime(0.25);
  const TVector3 Animated = Bone("Hand")->Translation();
  EXPECT_GT(Animated.X, 1.5f) << "the animation moved the node";
  ExpectNear3(Child->Translation(), Animated.X, 0, 5);
  ExpectNear3(Child->Scale(), 1, 1, 1);

  // A move made on the child is overwritten by the next update of the node.
  Child->SetTranslation(TVector3(-7, -7, -7));
  Scene->AdvanceTime(0.25);
  ExpectNear3(Child->Translation(), Bone("Hand")->Translation().X, 0, 5);
}

TEST_F(ExposedTransforms, ParentRotationAndScaleReachTheChild)
{
  Scene->SetExposeTransforms({"Hand"});
  TZelmarTransform *Child = ChildNamed("Hand");
  ASSERT_NE(Child, nullptr);
  Bone("Body")->SetScale(TVector3(2, 2, 2));
  Bone("Body")->SetRotation(TVector4(0, 1, 0, 1.5707964f));
  Scene->UpdateScheduledTransforms();
  // Body: translate (0 0 5), rotate +90 degrees around Y, scale 2; Hand at (1 0 0) below.
  ExpectNear3(Child->Translation(), 0, 0, 3);
  ExpectNear3(Child->Scale(), 2, 2, 2);
  EXPECT_NEAR(Child->Rotation().Y, 1, 1e-4f);
  EXPECT_NEAR(Child->Rotation().W, 1.5707964f, 1e-4f);
}

TEST_F(ExposedTransforms, ListUpkeep)
{
  TLogCapture Log;
  Scene->SetExposeTransforms({"Hand", "", "Hand", "Missing"});
  EXPECT_EQ(Scene->ExposedTransforms().Count(), 1) << "a name listed twice makes one entry";
  EXPECT_NE(Log.WarningText().find("No TTransformNode (bone) named \"Missing\" found in model"),
            std::string::npos);

  // A prefix renames the children.
  Scene->SetExposeTransformsPrefix("Bone_");
  TZelmarTransform *Child = ChildNamed("Bone_Hand");
  ASSERT_NE(Child, nullptr);
  EXPECT_EQ(ChildNamed("Hand"), nullptr);

  // A rebuild makes the entries again, reusing the child of the same name.
  const Integer ChildrenBefore = Scene->Count();
  Scene->ChangedAll();
  ASSERT_EQ(Scene->ExposedTransforms().Count(), 1);
  EXPECT_EQ(Scene->ExposedTransforms().Items(0)->Child(), Child);
  EXPECT_EQ(Scene->Count(), ChildrenBefore);

  // Dropping the name drops the entry; the child stays in the scene, no longer followed.
  Scene->SetExposeTransforms({});
  EXPECT_EQ(Scene->ExposedTransforms().Count(), 0);
  EXPECT_EQ(ChildNamed("Bone_Hand"), Child);
  Bone("Hand")->SetTranslation(TVector3(4, 0, 0));
  Scene->UpdateScheduledTransforms();
  ExpectNear3(Child->Translation(), 1, 0, 5);
}

TEST_F(ExposedTransforms, RenamedOrRemovedNodeDropsTheEntry)
{
  Scene->SetExposeTransforms({"Hand"});
  ASSERT_EQ(Scene->ExposedTransforms().Count(), 1);
  {
    TLogCapture Log;
    Bone("Hand")->SetX3DName("Palm");
    Scene->ChangedAll();
    EXPECT_EQ(Scene->ExposedTransforms().Count(), 0);
    EXPECT_NE(Log.WarningText().find("\"Hand\""), std::string::npos);
  }
  Bone("Palm")->SetX3DName("Hand");
  Scene->ChangedAll();
  ASSERT_EQ(Scene->ExposedTransforms().Count(), 1);

  // The whole graph replaced by one without the node.
  {
    TLogCapture Log;
    Scene->Load(LoadX3DClassicFromString("#X3D V3.2 utf8\nPROFILE Interchange\nTransform { }\n", ""), true);
    EXPECT_EQ(Scene->ExposedTransforms().Count(), 0);
  }
  // Without a graph the list is empty.
  Scene->SetRootNode(nullptr);
  Scene->UpdateExposedTransforms();
  EXPECT_EQ(Scene->ExposedTransforms().Count(), 0);
}

TEST_F(ExposedTransforms, NodeUsedTwiceWarnsOnceAndLeavesTheChild)
{
  TLogCapture Log;
  Scene->SetExposeTransforms({"Twice"});
  ASSERT_EQ(Scene->ExposedTransforms().Count(), 1);
  TZelmarTransform *Child = ChildNamed("Twice");
  ASSERT_NE(Child, nullptr);
  ExpectNear3(Child->Translation(), 0, 0, 0);
  Bone("Twice")->SetTranslation(TVector3(2, 0, 0));
  Scene->UpdateScheduledTransforms();
  ExpectNear3(Child->Translation(), 0, 0, 0);
  Integer Warnings = 0;
  for (const std::string &M : Log.WarningMessages())
    if (M.find("\"Twice\" is present mutliple times") != std::string::npos)
      ++Warnings;
  EXPECT_EQ(Warnings, 1);
}

TEST_F(ExposedTransforms, ChildFreedFromOutside)
{
  Scene->SetExposeTransforms({"Hand", "Twice"});
  ASSERT_EQ(Scene->ExposedTransforms().Count(), 2);
  delete ChildNamed("Hand");
  ASSERT_EQ(Scene->ExposedTransforms().Count(), 1);
  EXPECT_EQ(Scene->ExposedTransforms().Items(0)->Node(), Bone("Twice"));
  // Later updates do not reach the freed child.
  Bone("Hand")->SetTranslation(TVector3(3, 0, 0));
  Scene->UpdateScheduledTransforms();
  Scene->ChangedAll();
  EXPECT_NE(ChildNamed("Hand"), nullptr) << "the upkeep makes a new child for a listed name";
  // Freeing the scene with its entries and children in place.
  delete Scene;
  Scene = nullptr;
}
