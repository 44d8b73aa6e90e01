// The scene's named animations over a small graph of two animations (Walk moves a
// Transform, Blush colours a Material): the fields that animations change and their reset
// when another animation starts, the cross-fade between two animations, poses shown
// without playing, and time steps skipped (AnimateSkipTicks, AnimateOnlyWhenVisible).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;

namespace {

const char *const TwoAnimations = R"(
DEF Mover Transform {
  children Shape {
    appearance Appearance { material DEF Mat Material { diffuseColor 1 1 1 } }
    geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] }
  }
}
DEF Walk TimeSensor { cycleInterval 1 }
DEF Path PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 2 0 0 ] }
DEF Blush TimeSensor { cycleInterval 1 }
DEF Tint ColorInterpolator { key [ 0 1 ] keyValue [ 1 0 0, 1 0 0 ] }
ROUTE Walk.fraction_changed TO Path.set_fraction
ROUTE Path.value_changed TO Mover.set_translation
ROUTE Blush.fraction_changed TO Tint.set_fraction
ROUTE Tint.value_changed TO Mat.set_diffuseColor
)";

class SceneAnimations : public testing::Test {
protected:
  void Load(const std::string &Body)
  {
    Scene = std::make_unique<TZelmarSceneCore>(nullptr);
    Scene->Load(LoadX3DClassicFromString("#X3D V3.2 utf8\nPROFILE Interchange\n" + Body, ""), true);
    // A clock far from 0: TimeSensors with startTime 0 that do not loop stay still.
    Scene->RestartTime(1000);
  }
  TX3DField *FieldOf(const std::string &Node, const std::string &Field) { return Scene->Field(Node, Field); }
  TVector3 Translation() { return static_cast<TSFVec3f *>(FieldOf("Mover", "translation"))->Value(); }
  TVector3 Color() { return static_cast<TSFColor *>(FieldOf("Mat", "diffuseColor"))->Value(); }
  /* Field names "Node.field" of AnimationAffectedFields, in order. */
  std::vector<std::string> AffectedNames() const
  {
    std::vector<std::string> Result;
    for (TX3DField *F : Scene->AnimationAffectedFields())
      Result.push_back(static_cast<TX3DNode *>(F->ParentNode())->X3DName() + "." + F->Name());
    return Result;
  }
  std::unique_ptr<TZelmarSceneCore> Scene;
};

void ExpectNear(const TVector3 &Expected, const TVector3 &Actual, const char *What)
{
  for (int I = 0; I < 3; ++I)
    EXPECT_NEAR(Expected[I], Actual[I], 1e-5) << What << " [" << I << "]";
}

} // namespace

TEST_F(SceneAnimations, DetectionFollowsTheRoutesOfDetectingTimeSensors)
{
  struct TCase {
    const char *Name;
    std::string Body;
    std::vector<std::string> Affected;
  };
  const std::string Target = "DEF T Transform { } DEF S Switch { } DEF M Material { } ";
  const TCase Cases[] = {
      {"the two animations", TwoAnimations, {"Mover.translation", "Mat.diffuseColor"}},
      {"detectAffectedFields FALSE",
       Target + "DEF A TimeSensor { detectAffectedFields FALSE } DEF P PositionInterpolator { } "
                "ROUTE A.fraction_changed TO P.set_fraction ROUTE P.value_changed TO T.set_translation",
       {}},
      {"a field fed by two interpolators counts once",
       Target + "DEF A TimeSensor { } DEF P PositionInterpolator { } DEF Q PositionInterpolator { } "
                "ROUTE A.fraction_changed TO P.set_fraction ROUTE A.fraction_changed TO Q.set_fraction "
                "ROUTE P.value_changed TO T.set_translation ROUTE Q.value_changed TO T.set_translation",
       {"T.translation"}},
      {"the time output does not feed set_fraction",
       Target + "DEF A TimeSensor { } DEF P ScalarInterpolator { } "
                "ROUTE A.time TO P.set_fraction ROUTE P.value_changed TO M.set_transparency",
       {}},
      {"an interpolator that no TimeSensor feeds",
       Target + "DEF P PositionInterpolator { } ROUTE P.value_changed TO T.set_translation",
       {}},
      {"an IntegerTrigger's triggerValue, not its other outputs",
       Target + "DEF A TimeSensor { } DEF I IntegerTrigger { integerKey 2 } "
                "ROUTE A.isActive TO I.set_boolean ROUTE I.triggerValue TO S.set_whichChoice "
                "ROUTE I.integerKey_changed TO S.set_whichChoice",
       {"S.whichChoice"}},
      {"a trigger fed by another output of the TimeSensor",
       Target + "DEF A TimeSensor { } DEF I IntegerTrigger { } "
                "ROUTE A.enabled_changed TO I.set_boolean ROUTE I.triggerValue TO S.set_whichChoice",
       {}},
  };
  for (const TCase &C : Cases) {
    Load(C.Body);
    EXPECT_EQ(AffectedNames(), C.Affected) << C.Name;
    EXPECT_EQ(Scene->AnimationFieldsDetection(),
              C.Body.find("TimeSensor { }") != std::string::npos || C.Body == TwoAnimations)
        << C.Name;
  }
  // The values to reset to are those loaded.
  Load(TwoAnimations);
  TX3DField *Translation = FieldOf("Mover", "translation");
  ASSERT_NE(Translation->ResetValue(), nullptr);
  EXPECT_TRUE(Translation->ResetValue()->FastEqualsValue(*Translation));
  EXPECT_EQ(FieldOf("Mover", "scale")->ResetValue(), nullptr) << "a field no animation sets keeps nothing";
}

TEST_F(SceneAnimations, AnotherAnimationStartsFromTheLoadedValues)
{
  Load(TwoAnimations);
  ASSERT_TRUE(Scene->PlayAnimation("Walk", false));
  // The step that takes the request starts Walk and runs it by its increase.
  Scene->AdvanceTime(0.5);
  ExpectNear({1, 0, 0}, Translation(), "half way");
  Scene->AdvanceTime(1);
  ExpectNear({2, 0, 0}, Translation(), "Walk's end");
  // Blush sets only the colour: the translation goes back to the loaded value at once.
  ASSERT_TRUE(Scene->PlayAnimation("Blush", false));
  Scene->AdvanceTime(0.25);
  ExpectNear({0, 0, 0}, Translation(), "reset when Blush starts");
  ExpectNear({1, 0, 0}, Color(), "Blush's colour");
  // Walk again: the colour is reset.
  ASSERT_TRUE(Scene->PlayAnimation("Walk", false));
  Scene->AdvanceTime(0.25);
  ExpectNear({1, 1, 1}, Color(), "reset when Walk starts");
  ExpectNear({0.5, 0, 0}, Translation(), "Walk from its start");
}

TEST_F(SceneAnimations, TransitionCrossFadesThePreviousPose)
{
  Load(TwoAnimations);
  Scene->PlayAnimation("Walk", false);
  Scene->AdvanceTime(0.5);
  Scene->AdvanceTime(1.5); // Walk ended at translation 2 0 0
  TPlayAnimationParameters Blush;
  Blush.Name = "Blush";
  Blush.TransitionDuration = 1;
  ASSERT_TRUE(Scene->PlayAnimation(Blush));
  Scene->AdvanceTime(0.25); // the switch: Blush starts, weight 0
  EXPECT_EQ(Scene->PreviousAnimation(), Scene->AnimationNode("Walk"));
  ExpectNear({2, 0, 0}, Translation(), "the old pose at full weight");
  ExpectNear({1, 1, 1}, Color(), "the new pose at weight 0");
  Scene->AdvanceTime(0.25);
  // Weights 1 - t/D and t/D over the values to reset to.
  ExpectNear({2 * 0.75f, 0, 0}, Translation(), "the old pose fades out");
  ExpectNear({1, 0.75f, 0.75f}, Color(), "the new pose fades in");
  EXPECT_EQ(Scene->BlendedFields().size(), 2u);
  Scene->AdvanceTime(0.5);
  ExpectNear({2 * 0.25f, 0, 0}, Translation(), "three quarters");
  Scene->AdvanceTime(0.5);
  // Past the transition: only Blush's values; the old pose has gone completely.
  EXPECT_TRUE(Scene->BlendedFields().empty());
  ExpectNear({0, 0, 0}, Translation(), "the old pose is gone");
  ExpectNear({1, 0, 0}, Color(), "Blush alone");
}

TEST_F(SceneAnimations, PosesShowWithoutPlaying)
{
  Load(TwoAnimations);
  EXPECT_FALSE(Scene->SetAnimationPose("walk", 0.5, false)) << "names are case-sensitive";
  ExpectNear({0, 0, 0}, Translation(), "a missing name changes nothing");
  ASSERT_TRUE(Scene->SetAnimationPose("Walk", 0.5, false));
  ExpectNear({1, 0, 0}, Translation(), "the pose half way");
  EXPECT_EQ(Scene->PlayingAnimation(), nullptr);
  Scene->AdvanceTime(0.25);
  ExpectNear({1, 0, 0}, Translation(), "nothing plays");
  // A pose of another animation resets the fields first.
  ASSERT_TRUE(Scene->SetAnimationPose("Blush", 0, false));
  ExpectNear({0, 0, 0}, Translation(), "reset by the next pose");
  ExpectNear({1, 0, 0}, Color(), "Blush's pose");

  // The pending request's first pose, at its initial time; the request stays pending.
  TPlayAnimationParameters Walk;
  Walk.Name = "Walk";
  Walk.InitialTime = 0.25;
  ASSERT_TRUE(Scene->PlayAnimation(Walk));
  Scene->ShowPendingAnimationPose();
  ExpectNear({0.5, 0, 0}, Translation(), "the pending pose");
  ExpectNear({1, 1, 1}, Color(), "reset for the pending pose");
  EXPECT_EQ(Scene->PlayingAnimation(), nullptr);
  Scene->AdvanceTime(0.25);
  EXPECT_EQ(Scene->PlayingAnimation(), Scene->AnimationNode("Walk"));
  ExpectNear({1, 0, 0}, Translation(), "started at its initial time, run by the increase");
}

TEST_F(SceneAnimations, SkippedTicksGiveTheirTimeToTheNextRun)
{
  Load(TwoAnimations);
  Scene->PlayAnimation("Walk", true);
  Scene->AdvanceTime(0.1);
  Scene->SetAnimateSkipTicks(2);
  // Every third step runs (where the random countdown starts does not matter), and the
  // pose is that of the whole time passed.
  int Runs = 0;
  TVector3 Last = Translation();
  for (int I = 1; I <= 9; ++I) {
    Scene->AdvanceTime(0.05);
    if (!TVector3::PerfectlyEquals(Translation(), Last)) {
      ++Runs;
      Last = Translation();
      EXPECT_NEAR(Last.X, 2 * (0.1 + 0.05 * I), 1e-4) << "step " << I;
    }
  }
  EXPECT_EQ(Runs, 3);
}

TEST_F(SceneAnimations, OnlyWhenVisibleWaitsForARendering)
{
  Load(TwoAnimations);
  Scene->SetAnimateOnlyWhenVisible(true);
  Scene->PlayAnimation("Walk", false);
  Scene->AdvanceTime(0.1); // a new animation starts whatever the setting
  ExpectNear({0.2f, 0, 0}, Translation(), "started");
  const Double Start = Scene->GetTime();
  for (int I = 0; I < 4; ++I)
    Scene->AdvanceTime(0.1);
  EXPECT_NEAR(Scene->GetTime() - Start, 0.4, 1e-9) << "time advances";
  ExpectNear({0.2f, 0, 0}, Translation(), "not rendered: the sensor does not run");
  Scene->SetRenderedSinceLastStep(true);
  Scene->AdvanceTime(0.1);
  ExpectNear({1.2f, 0, 0}, Translation(), "the first step after a rendering takes all the time");
  EXPECT_FALSE(Scene->RenderedSinceLastStep()) << "every step clears it";
  Scene->AdvanceTime(0.1);
  ExpectNear({1.2f, 0, 0}, Translation(), "waiting again");
  // A restart runs the nodes whatever the settings.
  Scene->RestartTime(Scene->GetTime() + 10);
  EXPECT_NE(Translation().X, 1.2f);
}

TEST_F(SceneAnimations, AutoAnimationShowsItsFirstPoseAtOnce)
{
  Load(TwoAnimations);
  ASSERT_TRUE(Scene->SetAnimationPose("Walk", 0.5, false));
  Scene->SetAutoAnimation("Blush");
  ExpectNear({0, 0, 0}, Translation(), "reset for Blush's pose");
  ExpectNear({1, 0, 0}, Color(), "Blush's first pose before any time step");
  Scene->AdvanceTime(0.25);
  EXPECT_EQ(Scene->PlayingAnimation(), Scene->AnimationNode("Blush"));
  // No automatic animation any more: stopped, and the fields go back.
  Scene->SetAutoAnimation("");
  ExpectNear({1, 1, 1}, Color(), "reset");
  Scene->AdvanceTime(0.25);
  EXPECT_EQ(Scene->PlayingAnimation(), nullptr);
}

namespace {

struct TChainer {
  TZelmarSceneCore *Scene = nullptr;
  int Calls = 0;
  void Stopped(TZelmarSceneCore *, TTimeSensorNode *)
  {
    ++Calls;
    Scene->PlayAnimation("Walk", true);
  }
};

} // namespace

TEST_F(SceneAnimations, StopAfterAStopNotificationThatPlaysAnotherAnimation)
{
  Load(TwoAnimations);
  TChainer Chainer;
  Chainer.Scene = Scene.get();
  TPlayAnimationParameters Blush;
  Blush.Name = "Blush";
  Blush.StopNotification = TStopAnimationEvent::Method<&TChainer::Stopped>(&Chainer);
  Scene->PlayAnimation(Blush);
  Scene->AdvanceTime(0.1);
  Scene->PlayAnimation("Walk", false); // pending: carried out by the stop below
  zelmar::test::TLogCapture Log;
  Scene->StopAnimation();
  EXPECT_EQ(Chainer.Calls, 1);
  EXPECT_EQ(Log.CountWarnings("StopNotification callback of an old animation initialized another animation"),
            1);
  // The stop was not carried out: the notification's request plays.
  Scene->AdvanceTime(0.1);
  EXPECT_EQ(Scene->PlayingAnimation(), Scene->AnimationNode("Walk"));
  EXPECT_TRUE(Scene->AnimationNode("Walk")->Loop());
}
