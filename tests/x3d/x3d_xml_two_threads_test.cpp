// The XML reader's top-level nodes read on two threads: with the threshold at 0 every
// scene whose top level starts with two nodes or more takes that way, and each answer must
// be the one of a read on one thread: the graph written back, the warnings in their order,
// the error.

#include <gtest/gtest.h>

#include <sched.h>

#include <exception>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_xml_reader.h"
#include "engine/x3d/fields/x3d_names.h"
#include "support/limits_guard.h"
#include "support/log_capture.h"

using namespace zelmar;
using zelmar::test::TLimitsGuard;
using zelmar::test::TLogCapture;

namespace {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

/* The process may run on two processors: the two-thread way is taken. */
bool TwoProcessors()
{
  cpu_set_t Set;
  CPU_ZERO(&Set);
  return sched_getaffinity(0, sizeof(Set), &Set) == 0 && CPU_COUNT(&Set) >= 2;
}

/* A scene file with Body in its Scene. */
std::string SceneText(const std::string &Body)
{
  return "<?xml version=\"1.0\"?>\n<X3D profile=\"Full\" version=\"4.0\"><Scene>" + Body + "</Scene></X3D>";
}

/* What a read answers: the graph written as XML, the warnings, the error's message. */
struct TReadAnswer {
  std::string Written, Warnings, Error;
  bool TwoThreads = false;
  bool TwoParts = false; // the text was parsed in two parts
};

/* Text read with the two-thread threshold at Threshold (-1: one thread). */
TReadAnswer ReadWith(const std::string &Text, Int64 Threshold)
{
  const Int64 OldThreshold = X3DXmlParallelThreshold();
  SetX3DXmlParallelThreshold(Threshold);
  const Int64 ReadsBefore = X3DXmlTwoThreadReads(), PartsBefore = X3DXmlTwoPartParses();
  TReadAnswer Answer;
  {
    TLogCapture Log;
    try {
      TRoot Root(LoadX3DXmlFromString(Text, "file:///models/halves.x3d"));
      TStringStream Out;
      SaveNode(*Root, Out, "model/x3d+xml");
      Answer.Written = Out.DataString();
    } catch (const std::exception &E) {
      Answer.Error = E.what();
    }
    Answer.Warnings = Log.WarningText();
  }
  Answer.TwoThreads = X3DXmlTwoThreadReads() != ReadsBefore;
  Answer.TwoParts = X3DXmlTwoPartParses() != PartsBefore;
  SetX3DXmlParallelThreshold(OldThreshold);
  return Answer;
}

/* N groups nested in each other around Inner. */
std::string Nested(int N, const std::string &Inner)
{
  std::string Result;
  for (int I = 0; I < N; ++I)
    Result += "<Group>";
  Result += Inner;
  for (int I = 0; I < N; ++I)
    Result += "</Group>";
  return Result;
}

struct TTwoThreadCase {
  const char *Name;
  std::string Body;
  // What the one-thread answer must hold (a text of the written graph, a warning or the
  // error), so that the case tests what it says.
  std::string Expected;
  bool TwoThreads = true; // the scene's top level is split
  Integer MaxNodes = 0, MaxDepth = 0;
};

std::vector<TTwoThreadCase> TwoThreadCases()
{
  const std::string Filler = "<Transform translation='1 2 3'><Shape><Box size='1 2 3'/></Shape></Transform>";
  return {
      {"UseAcrossTheHalves",
       "<Group DEF='A'><Shape/></Group>" + Filler + "<Transform><Group USE='A'/></Transform>", "USE=\"A\""},
      {"TopLevelUseAcrossTheHalves", "<Group DEF='A'/>" + Filler + Filler + "<Group USE='A'/>", "USE=\"A\""},
      {"DefRedefinedInTheSecondHalf",
       "<Group DEF='A'/><Group DEF='B'/><Group DEF='A'><Shape/></Group><Transform><Group "
       "USE='A'/></Transform>",
       "used multiple times"},
      {"DefRedefinedTwiceInTheSecondHalf",
       "<Group DEF='A'/>" + Filler + "<Group DEF='A'/><Transform DEF='A'/><Group USE='A'/>",
       "used multiple times"},
      {"HoleWhoseDefIsUsedLater",
       "<Group DEF='X'/>" + Filler + "<Transform DEF='Y'><Group USE='X'/></Transform>" + Filler +
           "<Group><Transform USE='Y'/></Group><Transform USE='Y'/>",
       "USE=\"Y\""},
      {"DefAfterAHoleWins",
       "<Group DEF='X'/><Group DEF='Y'/>" + Filler + "<Transform DEF='Y'><Group USE='X'/></Transform>" +
           "<Group DEF='Y'><Shape/></Group><Group><Group USE='Y'/></Group>",
       "USE=\"Y\""},
      {"HoleRedefinesANameRedefinedAfter",
       "<Group DEF='X'/>" + Filler + "<Transform DEF='N'/><Shape DEF='N'><Group USE='X'/></Shape>" +
           "<Group DEF='N'/><Group USE='N'/>",
       "used multiple times"},
      {"PositionOfANodeUsedLater",
       "<Group DEF='X'/>" + Filler + "<Group DEF='P'/><Transform><Group USE='X'/></Transform>" +
           "<Group><Shape/><Group USE='P'/></Group>",
       "USE=\"P\""},
      {"WarningsInBothHalves",
       "<Group bogusOne='1'/><Group bogusTwo='2'/><Shape><Material containerField='geometry'/></Shape>"
       "<Group bogusThree='3'/><Frobnicator/><Group bogusFour='4'/>",
       "bogusFour"},
      {"WarningsOfAHoleInItsPlace",
       "<Group DEF='Q' bogusOne='1'/>" + Filler +
           "<Group bogusTwo='2'><Group USE='Q'/><Group bogusThree='3'/></Group>" + "<Group bogusFour='4'/>",
       "bogusThree"},
      {"UnresolvedTopLevelUseInTheSecondHalf", Filler + Filler + Filler + "<Group USE='Nowhere'/>",
       "Nowhere"},
      {"UnresolvedTopLevelUseInTheFirstHalf", "<Group USE='Nowhere'/>" + Filler + Filler + Filler, "Nowhere"},
      {"UnresolvedInnerUseInTheSecondHalf", Filler + Filler + "<Group><Group USE='Nowhere'/></Group>",
       "Nowhere"},
      {"TooDeepInTheSecondHalf", Filler + Filler + "<Group/>" + Nested(9, "<Shape/>"), "nested deeper", true,
       0, 6},
      {"NodeLimitCrossedInTheSecondHalf", Filler + Filler + Filler + Filler + Filler, "More than 14 nodes",
       true, 14},
      {"NodeLimitReachedExactly", Filler + Filler + Filler + Filler + Filler, "<Box", true, 15},
      {"StatementInTheMiddle",
       "<Group DEF='G'/>" + Filler + "<ProtoDeclare name='P'><ProtoBody><Group/></ProtoBody></ProtoDeclare>" +
           "<ProtoInstance name='P' DEF='I'/>" + Filler + "<Group USE='G'/>",
       "ProtoDeclare"},
      {"ProtoInstanceInsideTheFirstNodes", Filler + Filler + "<Group><ProtoInstance name='P'/></Group>",
       "unknown prototype name"},
      {"NodeFreedInTheSecondHalf",
       Filler + Filler + "<Shape><Box DEF='B'/><Sphere/></Shape><Shape><Box USE='B'/></Shape>",
       "node name \"B\" undefined"},
      {"CycleInTheSecondHalf", Filler + Filler + "<Group DEF='C'><Group USE='C'/></Group>", "Cycles"},
      {"EncodedNamesAcrossTheHalves",
       "<Group DEF='" + std::string(X3DNameEncodingPrefix) + "a'/>" + Filler + "<Group><Group USE='" +
           std::string(X3DNameEncodingPrefix) + "a'/></Group>",
       "<Group"},
      {"RoutesAfterTheNodes",
       "<PositionInterpolator DEF='P' key='0 1' keyValue='0 0 0, 1 1 1'/>" + Filler + Filler +
           "<Transform DEF='X'/>" + Filler +
           "<ROUTE fromNode='P' fromField='value_changed' toNode='X' "
           "toField='set_translation'/><ROUTE fromNode='P' fromField='value_changed' toNode='Nowhere' "
           "toField='set_translation'/>",
       "toNode=\"X\""},
      {"StatementNearTheStart",
       Filler + "<ROUTE fromNode='Nowhere' fromField='a' toNode='Else' toField='b'/>" + Filler + Filler +
           Filler + "<Group bogusOne='1'/>",
       "bogusOne"},
      {"CommentsBetweenTheNodes",
       "<!-- one --><Group DEF='C'/><!-- two -->" + Filler + "<!-- three -->" + Filler +
           "<!-- four --><Group USE='C'/><!-- five -->",
       "USE=\"C\""},
      {"NodeNotAllowedAtTheTopLevelInTheSecondHalf", Filler + Filler + Filler + "<Material/><Group/>",
       "not allowed at the top level"},
      {"OneTopLevelNode", "<Group DEF='One'><Shape><Box/></Shape><Group USE='One'/></Group>", "Cycles",
       false},
  };
}

class X3DXmlTwoThreads : public testing::TestWithParam<TTwoThreadCase> {};

TEST_P(X3DXmlTwoThreads, SameAnswersAsOneThread)
{
  const TTwoThreadCase &Case = GetParam();
  const TLimitsGuard Guard;
  if (Case.MaxNodes)
    Limits().X3DMaxNodes = Case.MaxNodes;
  if (Case.MaxDepth)
    Limits().X3DMaxNestingDepth = Case.MaxDepth;
  const std::string Text = SceneText(Case.Body);
  const TReadAnswer One = ReadWith(Text, -1);
  EXPECT_FALSE(One.TwoThreads);
  EXPECT_NE((One.Written + One.Warnings + One.Error).find(Case.Expected), std::string::npos)
      << One.Written << One.Warnings << One.Error;
  // Twice each: the helper thread's second job starts from what its first left. A comment
  // after the root keeps the text from being parsed in two parts: the second thread then
  // takes its part of one document's top level.
  for (const std::string &Read : {Text, Text + "<!-- whole -->"})
    for (int Round = 0; Round < 2; ++Round) {
      const TReadAnswer Two = ReadWith(Read, 0);
      EXPECT_EQ(Two.TwoThreads, Case.TwoThreads && TwoProcessors());
      EXPECT_EQ(Two.Written, One.Written);
      EXPECT_EQ(Two.Warnings, One.Warnings);
      EXPECT_EQ(Two.Error, One.Error);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, X3DXmlTwoThreads, testing::ValuesIn(TwoThreadCases()),
                         [](const testing::TestParamInfo<TTwoThreadCase> &Info) { return Info.param.Name; });

TEST(X3DXmlTwoThreadsLarge, GeneratedSceneWithUsesEverywhere)
{
  // Groups that USE names of the groups before them (a tenth one far back, across the
  // halves), redefine names and warn, with nodes of every kind of field.
  std::string Body;
  for (int G = 0; G < 400; ++G) {
    const std::string N = std::to_string(G);
    Body += "<Transform DEF='T" + N + "' translation='" + N + " 0 0.5'><Shape>";
    if (G % 10 == 3)
      Body += "<Appearance USE='A" + std::to_string(G / 2) + "'/>";
    else
      Body += "<Appearance DEF='A" + N + "'><Material diffuseColor='0.5 0." + std::to_string(G % 10) +
              " 1'/></Appearance>";
    Body += "<IndexedFaceSet coordIndex='0 1 2 -1'><Coordinate point='0 0 0, 1 0 0, 1 1 0'/></IndexedFaceSet>"
            "</Shape>";
    if (G % 37 == 5)
      Body += "<Group DEF='T" + std::to_string(G - 1) + "' oddField='" + N + "'/>";
    if (G % 53 == 7)
      Body += "<Transform USE='T" + std::to_string(G / 3) + "'/>";
    Body += "</Transform>";
  }
  const std::string Text = SceneText(Body);
  const TReadAnswer One = ReadWith(Text, -1);
  ASSERT_TRUE(One.Error.empty()) << One.Error;
  ASSERT_NE(One.Warnings.find("used multiple times"), std::string::npos);
  ASSERT_NE(One.Warnings.find("oddField"), std::string::npos);
  for (const std::string &Read : {Text, Text + "<!-- whole -->"}) {
    const TReadAnswer Two = ReadWith(Read, 0);
    EXPECT_EQ(Two.TwoThreads, TwoProcessors());
    EXPECT_EQ(Two.TwoParts, TwoProcessors() && Read == Text);
    EXPECT_EQ(Two.Written, One.Written);
    EXPECT_EQ(Two.Warnings, One.Warnings);
  }
}

TEST(X3DXmlTwoThreadsLarge, EveryNodeClassInBothHalves)
{
  // The first node of each class made on both threads at once, once for the main
  // thread's state and once for the helper's.
  std::string Types;
  const TNodesManager &Manager = *NodesManager();
  for (Integer I = 0; I < Manager.RegisteredCount(); ++I) {
    const TX3DNodeClass Class = Manager.Registered(I);
    if (X3DNodeClassIsForVersion(Class, TX3DVersion{4, 0}))
      Types += "<" + X3DNodeClassType(Class) + " DEF='N" + std::to_string(I) + "'/>";
  }
  const std::string Text = SceneText(Types + Types);
  const TReadAnswer One = ReadWith(Text, -1);
  ASSERT_NE(One.Written.find("<Box DEF="), std::string::npos) << One.Error;
  const TReadAnswer Two = ReadWith(Text, 0);
  EXPECT_EQ(Two.TwoThreads, TwoProcessors());
  EXPECT_EQ(Two.Written, One.Written);
  EXPECT_EQ(Two.Warnings, One.Warnings);
  EXPECT_EQ(Two.Error, One.Error);
}

/* Groups From to To: each USEs a node of the group three before it (across the runs the
   threads read, a hole where it crosses one), every 50th DEFs a name again (a warning in
   its place), and every group is followed by Comment. */
std::string Groups(int From, int To, const std::string &Comment)
{
  std::string Body;
  for (int G = From; G < To; ++G) {
    const std::string N = std::to_string(G);
    Body += "<Transform DEF='T" + (G % 50 == 7 ? std::to_string(G - 5) : N) + "' translation='" + N +
            " 0 1'><Shape DEF='S" + N + "'><Box size='1 " + N + " 1'/></Shape>";
    if (G >= 3)
      Body += "<Shape USE='S" + std::to_string(G - 3) + "'/>";
    Body += "</Transform>" + Comment;
  }
  return Body;
}

TEST(X3DXmlTwoThreadsLarge, OneThreadTakesOverTheEndOfTheOthersNodes)
{
  // Long comments make a run of few nodes in many bytes: its thread ends first and takes
  // over the end of the other's nodes. Comments in the second half: the helper ends first
  // (and takes over the end of the nodes of the first part of a text parsed in two); in
  // the first half: the calling thread does. A statement among the nodes ends the runs
  // there, wherever it falls.
  const std::string Comment = "<!--" + std::string(1500, '-').replace(0, 1, " ") + " -->";
  const std::string Route = "<ROUTE fromNode='T3' fromField='translation_changed' toNode='T4' "
                            "toField='set_translation'/>";
  const struct {
    const char *Name;
    std::string Body;
  } Cases[] = {
      {"comments in the second half", Groups(0, 300, "") + Groups(300, 340, Comment)},
      {"comments in the first half", Groups(0, 40, Comment) + Groups(40, 340, "")},
      {"comments in the second half, a statement",
       Groups(0, 250, "") + Route + Groups(250, 300, "") + Groups(300, 340, Comment)},
      {"comments in the first half, statements after",
       Groups(0, 40, Comment) + Groups(40, 340, "") + Route + Route},
      {"comments in the first half, a statement",
       Groups(0, 40, Comment) + Groups(40, 300, "") + Route + Groups(300, 340, "")},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Text = SceneText(Case.Body);
    const TReadAnswer One = ReadWith(Text, -1);
    ASSERT_TRUE(One.Error.empty()) << One.Error;
    ASSERT_NE(One.Warnings.find("used multiple times"), std::string::npos);
    const Int64 TakenBefore = X3DXmlTakenOverRuns();
    // Whether a thread ends first depends on how the threads run: on a busy machine a
    // read may go without a take-over, so the reads go on (a bounded number) until one.
    for (int Round = 0; Round < 6 || (Round < 100 && TwoProcessors() && X3DXmlTakenOverRuns() == TakenBefore);
         ++Round)
      for (const std::string &Read : {Text, Text + "<!-- whole -->"}) {
        const TReadAnswer Two = ReadWith(Read, 0);
        EXPECT_EQ(Two.TwoThreads, TwoProcessors());
        EXPECT_EQ(Two.Written, One.Written);
        EXPECT_EQ(Two.Warnings, One.Warnings);
        EXPECT_EQ(Two.Error, One.Error);
      }
    if (TwoProcessors()) {
      EXPECT_GT(X3DXmlTakenOverRuns(), TakenBefore);
    }
  }
}

TEST(X3DXmlTwoThreadsLarge, BelowTheThresholdOneThread)
{
  const std::string Text = SceneText("<Group/><Group/><Group/>");
  const TReadAnswer Read = ReadWith(Text, 1 << 20);
  EXPECT_FALSE(Read.TwoThreads);
  EXPECT_TRUE(Read.Error.empty()) << Read.Error;
}

} // namespace
