// Inline nodes loading their models: files in a temporary directory (relative URLs,
// a missing first URL, load FALSE, url changes, UNIT scaling, IMPORT of EXPORTed
// names), models that include themselves, InlineLoadControl sending what it loaded,
// and a model served over HTTP on 127.0.0.1.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/files/http_reader.h"
#include "engine/files/uri.h"
#include "engine/gl/videos.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"
#include "files/http_test_server.h"
#include "support/log_capture.h"

using namespace zelmar;

// Named, not anonymous: the files of a test batch share one translation unit.
namespace x3d_inline {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

// Gives each test a directory of its own, removed with everything in it, so files with the same
// name in different tests cannot meet.
class X3DInline : public ::testing::Test {
protected:
  void SetUp() override { Dir = CreatePrivateTemporaryDirectory(); }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::string Write(const std::string &Name, const std::string &Body)
  {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before its address is returned.
    std::ofstream(Dir + "/" + Name) << Body;
    return FilenameToUriSafe(Dir + "/" + Name);
  }
  // Does not need the file to exist. The tests use it for the base address of text given as a
  // string and leave that main file unwritten.
  std::string Url(const std::string &Name) const { return FilenameToUriSafe(Dir + "/" + Name); }
  std::string Dir;
};

const std::string Header = "#X3D V4.0 utf8\nPROFILE Interchange\n";

/* A scene that counts the structural changes it is told about. */
class TCountingScene : public TX3DEventsEngine {
public:
  // Gives a later time on each call, starting at 1. Tick keeps the last time given out, so a test
  // can compare it with the time of an event.
  TX3DTime NextEventTime() override { return TX3DTime{++Tick, 0}; }
  void InternalChangedField(TX3DField &, TX3DChange) override {}
  void BeforeNodesFree() override { ++NodesFree; }
  void ChangedAll() override { ++All; }
  // Starts before the first time handed out; the counters below it start at 0 and are never reset,
  // so the expected numbers add up over a test.
  Double Tick = 0;
  int NodesFree = 0, All = 0;
};

// Null when the root is empty or its first child is of another type. An InlineLoadControl passes
// the cast too, which lets the tests narrow the result further.
TInlineNode *FirstInline(TX3DRootNode &Root)
{
  return Root.FdChildren->Count() > 0 ? dynamic_cast<TInlineNode *>(Root.FdChildren->Items(0)) : nullptr;
}

TEST_F(X3DInline, LoadsRelativeFileAndBringsItsNodes)
{
  Write("part.x3dv", Header + "DEF Info WorldInfo { title \"part\" }\n");
  test::TLogCapture Log;
  // The addresses are tried in order and relative to main.x3dv. The first one fails with a warning
  // and the second one supplies the nodes.
  TRoot Root(LoadX3DClassicFromString(Header + "Inline { url [ \"missing.x3dv\" \"part.x3dv\" ] }\n",
                                      Url("main.x3dv")));
  TInlineNode *I = FirstInline(*Root);
  ASSERT_NE(I, nullptr);
  EXPECT_TRUE(I->Loaded());
  ASSERT_NE(I->Inlined(), nullptr);
  // The loaded root is content of the Inline here, so it is not marked to be saved as a root of
  // its own.
  EXPECT_FALSE(I->Inlined()->SaveAsRootNode);
  EXPECT_EQ(I->VRML1ChildrenCount(), 1);
  auto *Info = dynamic_cast<TWorldInfoNode *>(I->Inlined()->FdChildren->Items(0));
  ASSERT_NE(Info, nullptr);
  EXPECT_EQ(Info->FdTitle->Value(), "part");
  EXPECT_EQ(Log.CountWarnings("when loading inline file from URL"), 1);
  EXPECT_EQ(Log.CountWarnings("missing.x3dv"), 1);
}

TEST_F(X3DInline, LoadFalseThenTrueAndUrlChange)
{
  Write("a.x3dv", Header + "WorldInfo { title \"a\" }\n");
  Write("b.x3dv", Header + "WorldInfo { title \"b\" }\n");
  TRoot Root(LoadX3DClassicFromString(Header + "Inline { load FALSE url \"a.x3dv\" }\n", Url("main.x3dv")));
  TInlineNode *I = FirstInline(*Root);
  ASSERT_NE(I, nullptr);
  EXPECT_FALSE(I->Loaded());
  EXPECT_EQ(I->Inlined(), nullptr);
  TCountingScene Scene;
  I->SetScene(&Scene);
  // Inside a scene, setting the field loads at once. The scene is told before nodes are freed and
  // after the change, once each.
  I->SetLoad(true);
  EXPECT_EQ(Scene.NodesFree, 1);
  EXPECT_EQ(Scene.All, 1);
  ASSERT_NE(I->Inlined(), nullptr);
  // Looks the inlined root up on every call, because a change of url replaces it and a pointer
  // kept from before would refer to the old content.
  auto Title = [&] {
    return dynamic_cast<TWorldInfoNode *>(I->Inlined()->FdChildren->Items(0))->FdTitle->Value();
  };
  EXPECT_EQ(Title(), "a");
  I->SetUrl({"b.x3dv"});
  ASSERT_NE(I->Inlined(), nullptr);
  EXPECT_EQ(Title(), "b");
  // The new model takes the place of the old one and is not added beside it, so there is still one
  // child.
  EXPECT_EQ(I->VRML1ChildrenCount(), 1);
  I->SetLoad(false);
  EXPECT_FALSE(I->Loaded());
  EXPECT_EQ(I->VRML1ChildrenCount(), 0);
  // Three changes so far: the first load, the change of url and the unloading.
  EXPECT_EQ(Scene.All, 3);
  // Scene was declared after Root and is therefore destroyed first; without this the node would
  // still hold a pointer to it when the graph is freed.
  I->SetScene(nullptr);
}

TEST_F(X3DInline, EveryUrlFailingCountsAsLoaded)
{
  test::TLogCapture Log;
  TRoot Root(LoadX3DClassicFromString(Header + "Inline { url \"none.x3dv\" }\n", Url("main.x3dv")));
  TInlineNode *I = FirstInline(*Root);
  ASSERT_NE(I, nullptr);
  // Loaded says that loading was attempted, not that it gave a model. This is what keeps a failing
  // address from being tried again on the next call.
  EXPECT_TRUE(I->Loaded());
  EXPECT_EQ(I->Inlined(), nullptr);
  I->LoadInlined(false);
  EXPECT_EQ(Log.CountWarnings("none.x3dv"), 1) << "not retried";
}

TEST_F(X3DInline, ModelIncludingItselfIsRefused)
{
  struct TCase {
    const char *Name;
    std::string Main;
  };
  // The cycle has to be found along the whole chain of loads: ping includes pong, and the refusal
  // comes when pong asks for ping, which is still being loaded.
  Write("self.x3dv", Header + "Inline { url \"self.x3dv\" }\n");
  Write("ping.x3dv", Header + "Inline { url \"pong.x3dv\" }\n");
  Write("pong.x3dv", Header + "Inline { url \"ping.x3dv\" }\n");
  const TCase Cases[] = {{"directly", "self.x3dv"}, {"through another file", "ping.x3dv"}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    test::TLogCapture Log;
    TRoot Root(LoadNode(Url(C.Main)));
    // Refusing the inner reference does not fail the load: the outer model is still returned, with
    // one warning.
    ASSERT_NE(Root.get(), nullptr);
    EXPECT_EQ(Log.CountWarnings("Model references itself"), 1);
  }
}

TEST_F(X3DInline, UnitLengthScalesTheInlinedRoot)
{
  Write("plain.x3dv", Header + "WorldInfo { }\n");
  TRoot Root(LoadX3DClassicFromString(Header + "UNIT length centimeter 0.01\nInline { url \"plain.x3dv\" }\n",
                                      Url("main.x3dv")));
  TInlineNode *I = FirstInline(*Root);
  ASSERT_NE(I, nullptr);
  ASSERT_NE(I->Inlined(), nullptr);
  // The outer scene counts in centimetres, while the inlined file states no unit and so counts in
  // metres. One metre is 1 / 0.01 = 100 outer units. The tolerance is there because 0.01 has no
  // exact float.
  EXPECT_NEAR(I->Inlined()->Scale, 100.0f, 1e-3f);
}

TEST_F(X3DInline, ImportFindsExportedNode)
{
  // The node has one name inside the library and another outside: it is defined as N and can be
  // imported as M only.
  Write("lib.x3dv", Header + "DEF N WorldInfo { title \"exported\" }\nEXPORT N AS M\n");
  TRoot Root(LoadX3DClassicFromString(Header + "DEF I Inline { url \"lib.x3dv\" }\nIMPORT I.M\n"
                                               "DEF G Group { children USE M }\n",
                                      Url("main.x3dv")));
  // The group is the last statement, so it is found from the end, whatever stands before it in the
  // list.
  auto *G = dynamic_cast<TAbstractGroupingNode *>(Root->FdChildren->Items(Root->FdChildren->Count() - 1));
  ASSERT_NE(G, nullptr);
  ASSERT_EQ(G->FdChildren->Count(), 1);
  auto *Info = dynamic_cast<TWorldInfoNode *>(G->FdChildren->Items(0));
  ASSERT_NE(Info, nullptr);
  EXPECT_EQ(Info->FdTitle->Value(), "exported");
}

/* What InlineLoadControl sent on children: per delivery, the nodes and the time. */
struct TChildrenSent {
  // Plain pointers without ownership. A reload replaces the loaded root, so an entry may be
  // followed only until the next change of load or url.
  std::vector<std::vector<TX3DNode *>> Values;
  std::vector<Double> Times;
  void Receive(TX3DEvent &, const TX3DField &Value, const TX3DTime &Time)
  {
    // Casting to a reference throws if the event carries another field type, so a wrong type
    // cannot pass unnoticed.
    const auto &Nodes = dynamic_cast<const TMFNode &>(Value);
    // The list is copied out because the field is lent for the length of the call.
    Values.emplace_back(Nodes.ItemsList().Vector().begin(), Nodes.ItemsList().Vector().end());
    Times.push_back(Time.Seconds);
  }
};

TEST_F(X3DInline, LoadControlSendsLoadedRootOnChildren)
{
  Write("a.x3dv", Header + "WorldInfo { title \"a\" }\n");
  Write("b.x3dv", Header + "WorldInfo { title \"b\" }\n");
  TRoot Root(LoadX3DClassicFromString(Header + "InlineLoadControl { load FALSE url \"a.x3dv\" }\n",
                                      Url("main.x3dv")));
  auto *I = dynamic_cast<TInlineLoadControlNode *>(FirstInline(*Root));
  ASSERT_NE(I, nullptr);
  EXPECT_FALSE(I->Loaded()) << "load FALSE keeps the content unloaded";
  EXPECT_EQ(I->Inlined(), nullptr);
  EXPECT_EQ(I->VRML1ChildrenCount(), 0);

  TCountingScene Scene;
  I->SetScene(&Scene);
  TChildrenSent Sent;
  // Registered before the load below, as the event goes out during SetLoad and a later receiver
  // would miss it.
  I->EventChildren->AddNotification(TX3DEventReceive::Method<&TChildrenSent::Receive>(&Sent));
  // Gives a marker text for a node that is not a root, so a wrong node shows as a failed
  // comparison and not as a null access.
  auto Title = [](TX3DNode *Node) {
    auto *Loaded = dynamic_cast<TX3DRootNode *>(Node);
    return Loaded ? dynamic_cast<TWorldInfoNode *>(Loaded->FdChildren->Items(0))->FdTitle->Value()
                  : std::string("(not a root)");
  };

  I->SetLoad(true);
  ASSERT_NE(I->Inlined(), nullptr);
  ASSERT_EQ(Sent.Values.size(), 1u);
  ASSERT_EQ(Sent.Values[0].size(), 1u);
  EXPECT_EQ(Sent.Values[0][0], I->Inlined()) << "the loaded root goes out";
  EXPECT_EQ(Title(Sent.Values[0][0]), "a");
  // The time sent is the last one taken from the scene; a further call of NextEventTime after
  // sending would make the two differ.
  EXPECT_EQ(Sent.Times[0], Scene.Tick) << "at the scene's next event time";

  I->SetUrl({"b.x3dv"});
  ASSERT_EQ(Sent.Values.size(), 2u) << "a url change reloads and sends again";
  EXPECT_EQ(Title(Sent.Values[1][0]), "b");
  EXPECT_EQ(Title(I->Inlined()), "b");

  I->SetLoad(false);
  // The count stays at 2, so a receiver does not hear of unloading through this event.
  EXPECT_EQ(Sent.Values.size(), 2u) << "unloading sends nothing";
  EXPECT_EQ(I->Inlined(), nullptr);
  EXPECT_EQ(Scene.All, 3);
  // The receiver is found by equality, so the removal has to name the same method and the same
  // object as the registration.
  I->EventChildren->RemoveNotification(TX3DEventReceive::Method<&TChildrenSent::Receive>(&Sent));

  // Loading must not depend on somebody listening. The content appears again, while the record of
  // deliveries stays at 2.
  I->SetLoad(true);
  EXPECT_NE(I->Inlined(), nullptr) << "loads without a receiver too, sending nothing";
  EXPECT_EQ(Sent.Values.size(), 2u);
  I->SetScene(nullptr);
}

TEST_F(X3DInline, LoadControlWithoutSceneSendsNothingAndRefusesItself)
{
  Write("part.x3dv", Header + "WorldInfo { }\n");
  Write("self.x3dv", Header + "InlineLoadControl { url \"self.x3dv\" }\n");
  TRoot Root(LoadX3DClassicFromString(Header + "InlineLoadControl { load FALSE url \"part.x3dv\" }\n",
                                      Url("main.x3dv")));
  auto *I = dynamic_cast<TInlineLoadControlNode *>(FirstInline(*Root));
  ASSERT_NE(I, nullptr);
  TChildrenSent Sent;
  I->EventChildren->AddNotification(TX3DEventReceive::Method<&TChildrenSent::Receive>(&Sent));
  I->SetLoad(true); // outside a scene the field only takes the value
  // The explicit load is needed because the field change above did not load anything without a
  // scene.
  I->LoadInlined(false);
  EXPECT_NE(I->Inlined(), nullptr);
  EXPECT_TRUE(Sent.Values.empty()) << "outside a scene nothing is sent";
  I->EventChildren->RemoveNotification(TX3DEventReceive::Method<&TChildrenSent::Receive>(&Sent));

  // Started after the first half, so it counts the warnings of the self-including model alone.
  test::TLogCapture Log;
  TRoot Self(LoadNode(Url("self.x3dv")));
  ASSERT_NE(Self.get(), nullptr);
  EXPECT_EQ(Log.CountWarnings("Model references itself"), 1);
}

// A chain of different files never repeats an address, so the check for self-reference cannot stop
// it and the depth limit has to.
TEST_F(X3DInline, LoadControlChainStopsAtTheDepthBudget)
{
  // link0 includes link1 ... link9; a budget of 4 nested loads refuses one of them.
  for (int I = 0; I < 10; ++I)
    Write("link" + std::to_string(I) + ".x3dv",
          Header + (I < 9 ? "InlineLoadControl { url \"link" + std::to_string(I + 1) + ".x3dv\" }\n"
                          : std::string("WorldInfo { }\n")));
  const Integer Saved = Limits().X3DMaxLoadDepth;
  Limits().X3DMaxLoadDepth = 4;
  test::TLogCapture Log;
  TRoot Root(LoadNode(Url("link0.x3dv")));
  // The limit is global. It is restored right after the load and before the assertions, since a
  // failing ASSERT leaves the test at once and would pass the small limit on to later tests.
  Limits().X3DMaxLoadDepth = Saved;
  ASSERT_NE(Root.get(), nullptr);
  EXPECT_EQ(Log.CountWarnings("nested deeper than 4 levels"), 1) << Log.WarningText();
  int Depth = 0;
  // Walks down through the loaded roots. The unlimited chain from link0 to link9 would count 9;
  // the walk ends at the Inline whose load was refused.
  for (TInlineNode *I = FirstInline(*Root); I != nullptr && I->Inlined() != nullptr;
       I = FirstInline(*I->Inlined()))
    ++Depth;
  EXPECT_GE(Depth, 1);
  EXPECT_LT(Depth, 9) << "the chain is cut";
}

// The nesting is shallow and no file includes itself, so neither the depth limit nor the cycle
// check would stop the growth; the shared count of nodes does.
TEST_F(X3DInline, FanOutOfNestedInlinesStopsAtTheNodeBudget)
{
  // Each level includes the next one three times: 3^8 copies of the last file without a
  // budget. The nested loads below one outermost Inline share Limits().X3DMaxNodes.
  for (int I = 0; I < 9; ++I) {
    const std::string Next = "fan" + std::to_string(I + 1) + ".x3dv";
    Write("fan" + std::to_string(I) + ".x3dv",
          Header + (I < 8 ? "Inline { url \"" + Next + "\" }\nInline { url \"" + Next +
                                "\" }\nInline { url \"" + Next + "\" }\n"
                          : std::string("WorldInfo { }\n")));
  }
  Write("fanmain.x3dv", Header + "Inline { url \"fan0.x3dv\" }\n");
  const Integer Saved = Limits().X3DMaxNodes;
  Limits().X3DMaxNodes = 300;
  test::TLogCapture Log;
  TRoot Root(LoadNode(Url("fanmain.x3dv")));
  // Restored before the assertions here too, for the same reason as the depth limit.
  Limits().X3DMaxNodes = Saved;
  ASSERT_NE(Root.get(), nullptr);
  // At least one and not exactly one: several sibling Inlines can each run into the used-up
  // budget.
  EXPECT_GE(Log.CountWarnings("make more than 300 nodes"), 1);
  struct TCount {
    Int64 Count = 0;
    void Add(TX3DNode *) { ++Count; }
  } Count;
  Root->EnumerateNodes(TX3DNodeProc::Method<&TCount::Add>(&Count), false);
  // The bound is loose, 900 instead of 300, yet far below the 3^8 = 6561 copies that the last
  // level alone would bring. The lower bound rules out a load that is refused from the start.
  EXPECT_LT(Count.Count, 3 * 300) << "the loads stop near the budget";
  EXPECT_GT(Count.Count, 30) << "the first levels are loaded";
}

TEST(X3DInlineOverHttp, LoadsServedModel)
{
  // Must be on before the text is read, as the model is fetched over HTTP during that reading. It
  // is switched off again at the end for the tests that follow.
  EnableBlockingDownloads = true;
  {
    test::THttpTestServer Server;
    // Registered before the load, because the request is sent while the main text is being read.
    Server.Handle("/models/part.x3dv", [](const test::THttpRequest &, test::THttpTestServer::TConnection &C) {
      C.Respond(200, "OK", {"Content-Type: model/x3d+vrml"}, Header + "WorldInfo { title \"served\" }\n");
    });
    // The relative address is resolved against the server's /main.x3dv and becomes
    // /models/part.x3dv, the path handled above. The main text is given as a string, so the server
    // needs no handler for it.
    TRoot Root(
        LoadX3DClassicFromString(Header + "Inline { url \"models/part.x3dv\" }\n", Server.Url("/main.x3dv")));
    TInlineNode *I = FirstInline(*Root);
    ASSERT_NE(I, nullptr);
    ASSERT_NE(I->Inlined(), nullptr);
    auto *Info = dynamic_cast<TWorldInfoNode *>(I->Inlined()->FdChildren->Items(0));
    ASSERT_NE(Info, nullptr);
    EXPECT_EQ(Info->FdTitle->Value(), "served");
  }
  EnableBlockingDownloads = false;
  // Called after the inner block, when the graph and the server have been destroyed, so the reader
  // is shut down with no load of this test still using it.
  FinalizeHttpReader();
}

} // namespace x3d_inline
