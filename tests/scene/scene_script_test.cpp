// Script nodes inside a scene: the scene starts them when event processing starts (or
// a graph is loaded with it on) and stops them when it ends, a TimeSensor -> Script ->
// Transform route chain animates, restarting time lets scripts send at earlier times,
// and scripts of remote scenes run only when the scene allows them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_scripting.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

const char *const Header = "#X3D V3.2 utf8\nPROFILE Interchange\n";

/* The clock drives the script, whose output moves the transform ten units per cycle. */
const char *const ChainScene = R"(
DEF Clock TimeSensor { cycleInterval 2 }
DEF Mover Script {
  inputOnly SFFloat set_fraction
  outputOnly SFVec3f position
  inputOutput SFFloat state 0
  url "zelmarscript:
function initialize(time)
  state := 1
function set_fraction(value, time)
  position := vector(value * 10, 0, 0)
function shutdown(time)
  state := 2
"
}
DEF Target Transform { }
ROUTE Clock.fraction_changed TO Mover.set_fraction
ROUTE Mover.position TO Target.set_translation
)";

class SceneScript : public testing::Test {
protected:
  void SetUp() override { Scene = std::make_unique<TZelmarSceneCore>(nullptr); }

  static TX3DRootNode *Parse(const std::string &Body, const std::string &BaseUrl = "file:///scenes/a.x3dv")
  {
    return LoadX3DClassicFromString(Header + Body, BaseUrl);
  }
  static TScriptNode &ScriptIn(TX3DRootNode *Root, const std::string &Name = "Mover")
  {
    return *static_cast<TScriptNode *>(Root->FindNodeByName(TScriptNode::StaticClass(), Name, false));
  }
  static Single State(TX3DRootNode *Root)
  {
    return static_cast<TSFFloat *>(ScriptIn(Root).FieldByName("state", false))->Value();
  }
  Single TargetX() const
  {
    TX3DNode *Target = Scene->RootNode()->FindNodeByName(TX3DNode::StaticClass(), "Target", false);
    return static_cast<TSFVec3f *>(Target->FieldByName("translation", false))->Value()[0];
  }
  /* Sends Fraction to the script's set_fraction at the scene's next event time. */
  void SendFraction(Single Fraction)
  {
    TScriptNode &Script = ScriptIn(Scene->RootNode());
    TSFFloat Carrier(&Script, false, "set_fraction", Fraction);
    Script.EventByName("set_fraction")->Send(Carrier, Scene->NextEventTime());
  }

  std::unique_ptr<TZelmarSceneCore> Scene;
};

TEST_F(SceneScript, TimeSensorDrivesScriptThatMovesTransform)
{
  TLogCapture Log;
  Scene->Load(Parse(ChainScene), true);
  TScriptNode &Script = ScriptIn(Scene->RootNode());
  EXPECT_FALSE(Script.Initialized()) << "not before event processing starts";
  Scene->RestartTime(100);
  ASSERT_TRUE(Scene->PlayAnimation("Clock", true));
  EXPECT_TRUE(Script.Initialized());
  EXPECT_FLOAT_EQ(State(Scene->RootNode()), 1) << "initialize ran";
  Scene->AdvanceTime(0.5); // starts the clock
  // Each half second moves the transform by a quarter of the 2-second cycle times ten.
  Single Previous = TargetX();
  for (int Step = 0; Step < 2; ++Step) {
    Scene->AdvanceTime(0.5);
    EXPECT_NEAR(TargetX() - Previous, 2.5f, 1e-3f) << "step " << Step;
    Previous = TargetX();
  }
  const Single Moved = TargetX();
  EXPECT_GT(Moved, 0);
  Scene->SetProcessEvents(false);
  EXPECT_FALSE(Script.Initialized());
  EXPECT_FLOAT_EQ(State(Scene->RootNode()), 2) << "shutdown ran";
  Scene->AdvanceTime(0.5);
  EXPECT_EQ(TargetX(), Moved) << "nothing moves without event processing";
  EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();
}

TEST_F(SceneScript, LoadingWithEventsOnStartsNewScriptsAndStopsOldOnes)
{
  TX3DNodeOwner<TX3DRootNode> First(Parse(ChainScene));
  Scene->SetProcessEvents(true);
  Scene->Load(First.get(), false);
  EXPECT_TRUE(ScriptIn(First.get()).Initialized()) << "a graph loaded with events on starts its scripts";

  TX3DRootNode *Second = Parse(ChainScene, "file:///scenes/b.x3dv");
  Scene->Load(Second, true);
  EXPECT_FALSE(ScriptIn(First.get()).Initialized());
  EXPECT_FLOAT_EQ(State(First.get()), 2) << "the replaced graph's scripts were shut down";
  EXPECT_TRUE(ScriptIn(Second).Initialized());
  EXPECT_EQ(Scene->ScriptNodes().size(), 1u);
}

TEST_F(SceneScript, RestartingTimeLetsScriptsSendAtEarlierTimes)
{
  Scene->Load(Parse(ChainScene), true);
  Scene->RestartTime(100);
  Scene->SetProcessEvents(true);
  SendFraction(0.5f);
  EXPECT_NEAR(TargetX(), 5.0f, 1e-4f);
  // Back to time 0: without forgetting the last send time (100) the output would be
  // taken for a loop and dropped.
  Scene->RestartTime(0);
  SendFraction(0.2f);
  EXPECT_NEAR(TargetX(), 2.0f, 1e-4f);
}

TEST_F(SceneScript, RemoteSceneScriptsRunOnlyWhenAllowed)
{
  const std::string RemoteUrl = "http://127.0.0.1:9/scenes/a.x3dv";
  {
    TLogCapture Log;
    Scene->Load(Parse(ChainScene, RemoteUrl), true);
    EXPECT_FALSE(Scene->RemoteScriptsAllowed()) << "refused by default";
    Scene->SetProcessEvents(true);
    EXPECT_FALSE(ScriptIn(Scene->RootNode()).Initialized());
    EXPECT_NE(Log.WarningText().find("Scripts of remote scenes do not run"), std::string::npos);
  }
  Scene->SetProcessEvents(false);
  Scene->SetRemoteScriptsAllowed(true);
  Scene->SetProcessEvents(true);
  EXPECT_TRUE(ScriptIn(Scene->RootNode()).Initialized());
  EXPECT_FLOAT_EQ(State(Scene->RootNode()), 1);
}

} // namespace
