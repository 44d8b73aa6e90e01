// Who is told of a field's change: the scene of the field's parent node as it is at
// the change (a node moved to another scene, out of it, a field given another parent),
// and the receive of an exposed field as its state changes between values (a listener
// on its output, a veto, blending).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_shaders.h"
#include "x3d/x3d_test_nodes.h"

namespace zelmar {
namespace {

/* A scene that logs the changes it is told of, with its own name. */
class TChangeLogScene : public TX3DEventsEngine {
public:
  TChangeLogScene(std::string AName, std::vector<std::string> &ALog) : Name(std::move(AName)), Log(ALog) {}
  std::string Name;
  std::vector<std::string> &Log;
  Cardinal Ticks = 0;
  TX3DTime NextEventTime() override { return {1, ++Ticks}; }
  void InternalChangedField(TX3DField &Field, TX3DChange) override
  {
    Log.push_back(Name + ":" + Field.Name());
  }
};

/* An item of another kind that answers a scene, its link at another place than a node's. */
class TOtherSceneItem : public TX3DFileItem {
  ZELMAR_CLASS_NAME(TOtherSceneItem)
public:
  explicit TOtherSceneItem(TX3DEventsEngine *AScene) : FScene(AScene) {}
  TX3DEventsEngine *Scene() const override { return FScene; }
  void SetScene(TX3DEventsEngine *Value) { FScene = Value; }
  void SaveToStream(TX3DWriter &) override {}

private:
  std::string FLabel = "other";
  TX3DEventsEngine *FScene;
};

class TSceneSetter {
public:
  TX3DEventsEngine *Scene;
  void Attach(TX3DNode *Node) { Node->SetScene(Scene); }
};

/* Two shader nodes, Source.level routed to Target.level. */
class ChangeReportTest : public ::testing::Test {
protected:
  std::vector<std::string> Log;
  TChangeLogScene A{"A", Log}, B{"B", Log};
  TX3DNodeOwner<TX3DRootNode> Root;
  TX3DNode *Source = nullptr, *Target = nullptr;
  TSFFloat *Level = nullptr; // Target.level
  // The source passes a value on before it reports its own change: the target's scene
  // is told first.
  TX3DEvent *In = nullptr;
  Cardinal Ticks = 0;

  void SetUp() override
  {
    Root.reset(LoadX3DClassicFromString(R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Source ComposedShader { inputOutput SFFloat level 0 }
DEF Target ComposedShader { inputOutput SFFloat level 0 }
ROUTE Source.level_changed TO Target.set_level
)",
                                        "file:///tests/route.x3dv"));
    TSceneSetter Attach{&A};
    Root->EnumerateNodes(TX3DNodeProc::Method<&TSceneSetter::Attach>(&Attach), false);
    Source = Root->FindNodeByName(TComposedShaderNode::StaticClass(), "Source", false);
    Target = Root->FindNodeByName(TComposedShaderNode::StaticClass(), "Target", false);
    Level = static_cast<TSFFloat *>(Target->FieldByName("level"));
    In = Source->FieldByName("level")->EventIn();
  }
  /* Sends V into Source.level at the next tick; the route takes it to Target.level. */
  void Send(Single V)
  {
    TSFFloat Carrier(Source, false, "set_level", V);
    In->Send(Carrier, TX3DTime{1, ++Ticks});
  }
};

TEST_F(ChangeReportTest, TheNodesSceneAtEachChange)
{
  struct TStep {
    const char *What;
    TX3DEventsEngine *TargetScene;
    Single Value;
    std::vector<std::string> Told;
  };
  const TStep Steps[] = {
      {"in A", &A, 1, {"A:level", "A:level"}},
      {"the same value: the source changes, the target not", &A, 1, {}},
      {"the target moved to B", &B, 2, {"B:level", "A:level"}},
      {"the target in no scene", nullptr, 3, {"A:level"}},
      {"the target back in A", &A, 4, {"A:level", "A:level"}},
  };
  for (const TStep &S : Steps) {
    SCOPED_TRACE(S.What);
    Log.clear();
    Target->SetScene(S.TargetScene);
    Send(S.Value);
    EXPECT_EQ(Level->Value(), S.Value);
    EXPECT_EQ(Log, S.Told);
  }

  // The whole graph moved to B, then out of every scene.
  TSceneSetter ToB{&B};
  Root->EnumerateNodes(TX3DNodeProc::Method<&TSceneSetter::Attach>(&ToB), false);
  Log.clear();
  Send(5);
  EXPECT_EQ(Log, (std::vector<std::string>{"B:level", "B:level"}));
  TSceneSetter ToNone{nullptr};
  Root->EnumerateNodes(TX3DNodeProc::Method<&TSceneSetter::Attach>(&ToNone), false);
  Log.clear();
  Level->SetValue(6);
  Level->Changed();
  EXPECT_TRUE(Log.empty());
}

TEST_F(ChangeReportTest, FieldGivenAnotherParent)
{
  Send(1);
  // Given to an item of another kind that answers a scene, then back to its node.
  TChangeLogScene C("C", Log);
  TOtherSceneItem Other(&C);
  Level->SetParentNode(&Other);
  Log.clear();
  Send(2);
  EXPECT_EQ(Log, (std::vector<std::string>{"C:level", "A:level"}));
  Other.SetScene(nullptr);
  Log.clear();
  Send(3);
  EXPECT_EQ(Log, (std::vector<std::string>{"A:level"}));
  Level->SetParentNode(Target);
  Target->SetScene(&B);
  Log.clear();
  Send(4);
  EXPECT_EQ(Log, (std::vector<std::string>{"B:level", "A:level"}));
  // Without a parent nobody is told.
  Level->SetParentNode(nullptr);
  Log.clear();
  Level->SetValue(5);
  Level->Changed();
  EXPECT_TRUE(Log.empty());
  Level->SetParentNode(Target);
}

TEST_F(ChangeReportTest, LoopGuardKeepsOneEventPerTimestamp)
{
  TSFFloat Carrier(Source, false, "set_level", 1);
  In->Send(Carrier, TX3DTime{1, 10});
  EXPECT_EQ(Level->Value(), 1);
  // The same timestamp again, and an older one: the route passes neither.
  for (const TX3DTime &T : {TX3DTime{1, 10}, TX3DTime{1, 9}, TX3DTime{0.5, 20}}) {
    Carrier.SetValue(Carrier.Value() + 1);
    In->Send(Carrier, T);
    EXPECT_EQ(Level->Value(), 1);
  }
  // A later second with fewer ticks is later.
  Carrier.SetValue(7);
  In->Send(Carrier, TX3DTime{2, 0});
  EXPECT_EQ(Level->Value(), 7);
}

TEST(X3DExposedReceive, StateChangesBetweenValues)
{
  test::TTestScene Scene;
  test::TTestNode Node(&Scene);
  TSFFloat F(&Node, true, "f", 0);
  TX3DEvent *In = F.EventIn();
  Cardinal Ticks = 0;
  const auto Send = [&](Single V, TPartialSend *Partial = nullptr) {
    TSFFloat Carrier(&Node, false, "set_f", V);
    Carrier.SetPartialSend(Partial);
    In->Send(Carrier, TX3DTime{1, ++Ticks});
  };

  Send(1);
  EXPECT_EQ(F.Value(), 1);
  EXPECT_EQ(Scene.Changes.size(), 1u);

  // A listener on the output, added after plain values: it hears the next one.
  std::vector<Single> Heard;
  test::TTestReceiver Listener;
  Listener.Action = [&](TX3DEvent &, const TX3DField &Value, const TX3DTime &) {
    Heard.push_back(static_cast<const TSFFloat &>(Value).Value());
  };
  F.AddNotification(Listener.Receiver());
  Send(2);
  EXPECT_EQ(Heard, std::vector<Single>{2});
  EXPECT_EQ(Scene.Changes.size(), 2u);
  F.RemoveNotification(Listener.Receiver());

  // A veto set later, then taken away.
  F.SetOnIgnoreInput(
      TX3DFieldIgnoreInput::Function(+[](TX3DField &, TX3DEvent &, const TX3DField &Value, const TX3DTime &) {
        return static_cast<const TSFFloat &>(Value).Value() > 10;
      }));
  Send(20);
  EXPECT_EQ(F.Value(), 2);
  Send(3);
  EXPECT_EQ(F.Value(), 3);
  F.SetOnIgnoreInput(TX3DFieldIgnoreInput());
  Send(20);
  EXPECT_EQ(F.Value(), 20);
  EXPECT_EQ(Scene.Changes.size(), 4u);

  // A partial value starts blending (the blend, not the receive, reports it); a plain
  // value then ends the blending and is taken and reported.
  F.SaveResetValue();
  TPartialSend Partial;
  Partial.SetPartial(0.5f);
  Send(30, &Partial);
  EXPECT_NE(F.PartialReceived(), nullptr);
  EXPECT_EQ(Scene.Changes.size(), 4u);
  Send(5);
  EXPECT_EQ(F.PartialReceived(), nullptr);
  EXPECT_EQ(F.Value(), 5);
  EXPECT_EQ(Scene.Changes.size(), 5u);
  Send(6);
  EXPECT_EQ(F.Value(), 6);
  EXPECT_EQ(Scene.Changes.size(), 6u);

  // The events freed and made again: plain values as at first.
  F.SetExposed(false);
  F.SetExposed(true);
  In = F.EventIn();
  Send(7);
  EXPECT_EQ(F.Value(), 7);
  EXPECT_EQ(Scene.Changes.size(), 7u);
}

} // namespace
} // namespace zelmar
