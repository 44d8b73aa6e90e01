// Logger, Converter and Toggler: what they log, forward and toggle; ValueTrigger:
// what it re-sends.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_event_utilities.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace zelmar {
namespace {

/* Records "name=value" (or the X3D type) of what an event sends, with its time. */
class TSent {
public:
  // Both lists grow together in Receive, but the tests clear Entries alone, so after that the
  // indexes no longer match those of Times.
  std::vector<std::string> Entries;
  std::vector<Double> Times;
  // The event keeps a receiver bound to this object and nothing here removes it, so the node has
  // to be freed, or stop sending, before this object is destroyed.
  void Listen(TX3DEvent *Event) { Event->AddNotification(TX3DEventReceive::Method<&TSent::Receive>(this)); }
  // The name comes from the event, not from the value, so a field called "b" that is forwarded
  // through another event is recorded under that event's name.
  void Receive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time)
  {
    std::string Text = Event.Name() + "=";
    if (auto *B = dynamic_cast<const TSFBool *>(&Value))
      Text += B->Value() ? "TRUE" : "FALSE";
    else
      Text += Value.X3DType();
    Entries.push_back(Text);
    Times.push_back(Time.Seconds);
  }
};

using TTexts = std::vector<std::string>;

TEST(LoggerTest, LevelTwoWritesNameFieldTypeTimeAndValue)
{
  auto *Logger = TLoggerNode::Create("MyLogger");
  Logger->SetLevel(2);
  TSFFloat Value(nullptr, false, "fraction_changed", 0.5f);
  test::TLogCapture Log;
  // The time is given as seconds and a tick number; the expected text checks the seconds, 1.5.
  Logger->EventWrite->Send(Value, {1.5, 1});
  const std::string Text = Log.LogText();
  EXPECT_NE(Text.find("Logger \"MyLogger\": received field \"fraction_changed\" (SFFloat). Time: 1.5"),
            std::string::npos)
      << Text;
  EXPECT_NE(Text.find(" Value: fraction_changed 0.5\n"), std::string::npos) << Text;
  EXPECT_TRUE(Log.Warnings().empty());

  // Level 1, level 0 and disabled: nothing is written.
  for (const auto &[Level, Enabled] : {std::pair{1, true}, std::pair{0, true}, std::pair{2, false}}) {
    // The capture is emptied first so that the count covers this one send and not the line written
    // at level 2.
    Log.Clear();
    Logger->SetLevel(Level);
    Logger->SetEnabled(Enabled);
    Logger->EventWrite->Send(Value, {2, 1});
    EXPECT_EQ(Log.CountLines("Logger \""), 0) << Level << Enabled;
  }
  Logger->FreeIfUnused();
}

TEST(LoggerTest, EscapesControlCharactersAndNeverOpensItsLogFile)
{
  test::TTempDir Dir;
  const std::string LogFile = Dir.Path() + "/logger.txt";
  auto *Logger = TLoggerNode::Create("Evil\nName");
  Logger->SetLevel(2);
  Logger->SetLogFile(LogFile);
  // The value holds a line feed, a control character and a tab, and the node name a second line
  // feed. Written raw, either line feed would split the entry in two.
  TSFString Value(nullptr, false, "text", "line one\nfake entry\x01\t");
  test::TLogCapture Log;
  Logger->EventWrite->Send(Value, {1, 1});
  const std::vector<std::string> Lines = Log.Lines();
  // Checked with ASSERT because the next line takes the first element.
  ASSERT_EQ(Lines.size(), 1u);
  const std::string &Line = Lines[0];
  EXPECT_NE(Line.find("Logger \"Evil\\nName\""), std::string::npos) << Line;
  EXPECT_NE(Line.find("line one\\nfake entry\\x01\\t"), std::string::npos) << Line;
  // One line: its only line break is the last character.
  EXPECT_EQ(Line.find('\n'), Line.size() - 1) << Line;
  // Setting the log file name has no effect on the disk: the entry went to the ordinary log and no
  // file was created.
  EXPECT_FALSE(std::filesystem::exists(LogFile));
  Logger->FreeIfUnused();
}

TEST(LoggerTest, LevelThreeNamesTheSendingNode)
{
  auto *Logger = TLoggerNode::Create("L");
  auto *Sender = TTogglerNode::Create("Switcher");
  Logger->SetLevel(3);
  test::TLogCapture Log;
  // The field sent belongs to the Toggler node, which is how the logger can name a sender. The
  // fields in the tests above were made with a null parent. The value is FALSE because a new
  // Toggler starts switched off.
  Logger->EventWrite->Send(*Sender->FdStatus, {0.25, 1});
  EXPECT_NE(Log.LogText().find(" Sending node: \"Switcher\" (Toggler). Value: status FALSE\n"),
            std::string::npos)
      << Log.LogText();
  Logger->FreeIfUnused();
  Sender->FreeIfUnused();
}

TEST(ConverterTest, ForwardsEveryTypeUnchangedWhileEnabled)
{
  auto *Converter = TConverterNode::Create("C");
  TSent Sent;
  Sent.Listen(Converter->EventOut);
  Converter->EventIn->Send(TSFBool(nullptr, false, "b", true), {3, 1});
  Converter->EventIn->Send(TSFVec3f(nullptr, false, "v", TVector3(1, 2, 3)), {4, 1});
  // The output carries the type of whatever came in, so one event passes on a bool and a vector in
  // turn. The times below are those of the inputs.
  EXPECT_EQ(Sent.Entries, (TTexts{"out=TRUE", "out=SFVec3f"}));
  EXPECT_EQ(Sent.Times, (std::vector<Double>{3, 4}));
  Converter->SetEnabled(false);
  Converter->EventIn->Send(TSFBool(nullptr, false, "b", true), {5, 1});
  EXPECT_EQ(Sent.Entries.size(), 2u);
  Converter->FreeIfUnused();
}

class TogglerTest : public ::testing::Test {
protected:
  TTogglerNode *Toggler = TTogglerNode::Create("T");
  TSent Sent;
  // The set, reset and toggle inputs are all sent this one value; which input is used decides the
  // result.
  TSFBool Any{nullptr, false, "any", true};

  void SetUp() override
  {
    // Every output goes to one recorder, so Entries shows the order in which the events reach it
    // across all five.
    for (TX3DEvent *E :
         std::initializer_list<TX3DEvent *>{Toggler->FdStatus->EventOut(), Toggler->FdNotStatus->EventOut(),
                                            Toggler->EventChanged, Toggler->EventOn, Toggler->EventOff})
      Sent.Listen(E);
  }
  // TearDown runs before the fixture's members are destroyed, so the node is gone before the
  // recorder its events point to.
  void TearDown() override { Toggler->FreeIfUnused(); }
};

TEST_F(TogglerTest, SetThenSetAgainThenReset)
{
  // The node's own receiver on status_changed was added first, so what it sends is
  // recorded before status_changed itself.
  Toggler->EventSet->Send(Any, {1, 1});
  EXPECT_EQ(Sent.Entries,
            (TTexts{"notStatus_changed=FALSE", "changed=TRUE", "on=TRUE", "status_changed=TRUE"}));
  EXPECT_TRUE(Toggler->Status());
  EXPECT_FALSE(Toggler->NotStatus());
  for (Double T : Sent.Times)
    EXPECT_EQ(T, 1);

  Sent.Entries.clear();
  Toggler->EventSet->Send(Any, {2, 1});
  // The state was already TRUE, so status_changed is repeated but the events that report a real
  // change stay silent.
  EXPECT_EQ(Sent.Entries, (TTexts{"status_changed=TRUE"}));

  Sent.Entries.clear();
  Toggler->EventReset->Send(Any, {3, 1});
  // The off event sends TRUE, as on does: its value marks that it happened and is not the new
  // state.
  EXPECT_EQ(Sent.Entries,
            (TTexts{"notStatus_changed=TRUE", "changed=TRUE", "off=TRUE", "status_changed=FALSE"}));
}

TEST_F(TogglerTest, NotStatusInputKeepsThePairConsistent)
{
  Toggler->FdNotStatus->EventIn()->Send(TSFBool(nullptr, false, "", false), {1, 1});
  // FALSE on this input means status TRUE. The order mirrors the test above: here
  // notStatus_changed comes last, because the node reacts to it before the recorder does.
  EXPECT_EQ(Sent.Entries,
            (TTexts{"status_changed=TRUE", "changed=TRUE", "on=TRUE", "notStatus_changed=FALSE"}));
  EXPECT_TRUE(Toggler->Status());
}

TEST_F(TogglerTest, DisabledIgnoresToggleAndStatusInput)
{
  Toggler->SetEnabled(false);
  Toggler->EventToggle->Send(Any, {1, 1});
  Toggler->FdStatus->EventIn()->Send(TSFBool(nullptr, false, "", true), {1, 2});
  EXPECT_TRUE(Sent.Entries.empty());
  EXPECT_FALSE(Toggler->Status());
  Toggler->SetEnabled(true);
  Toggler->EventToggle->Send(Any, {2, 1});
  // The two toggles go FALSE, TRUE, FALSE, so the final state matches the start and also shows
  // that the input ignored while disabled was not kept for later.
  Toggler->EventToggle->Send(Any, {3, 1});
  EXPECT_FALSE(Toggler->Status());
  EXPECT_TRUE(Toggler->NotStatus());
}

TEST(ValueTriggerTest, TriggerSendsTheDeclaredInputOutputFields)
{
  auto *Trigger = TValueTriggerNode::Create("V");
  // The second constructor argument makes a field inputOutput when true. Such a field has an
  // output event to listen to, which is why Start gets no listener below.
  auto *Speed = new TSFFloat(Trigger, true, "speed", 2.5f);
  auto *Start = new TSFBool(Trigger, false, "start", true); // initializeOnly: never sent
  auto *Running = new TSFBool(Trigger, true, "running", true);
  Trigger->AddCustomField(Speed);
  Trigger->AddCustomField(Start);
  Trigger->AddCustomField(Running);
  TSent Sent;
  Sent.Listen(Speed->EventOut());
  Sent.Listen(Running->EventOut());
  Sent.Listen(Trigger->FdEnabled->EventOut()); // a field of the node type itself: never sent

  Trigger->EventTrigger->Send(true, {7, 1});
  // The fields are sent in the order they were added, each through its own output event and with
  // the time of the trigger.
  EXPECT_EQ(Sent.Entries, (TTexts{"speed_changed=SFFloat", "running_changed=TRUE"}));
  EXPECT_EQ(Sent.Times, (std::vector<Double>{7, 7}));
  // A FALSE trigger sends nothing, so the count stays at two.
  Trigger->EventTrigger->Send(false, {8, 1});
  EXPECT_EQ(Sent.Entries.size(), 2u);
  Trigger->SetEnabled(false);
  // Cleared after SetEnabled and not before: the recorder also listens to the enabled field, and
  // anything that change sends must not count against the trigger.
  Sent.Entries.clear();
  Trigger->EventTrigger->Send(true, {9, 1});
  EXPECT_TRUE(Sent.Entries.empty());
  Trigger->FreeIfUnused();
}

} // namespace
} // namespace zelmar
