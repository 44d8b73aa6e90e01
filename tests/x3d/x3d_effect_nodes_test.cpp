// Effect and EffectPart nodes: the part's source text from its url (inline text, a data
// URI, a file), kept until url changes by an event, replaced by SetContents; an Effect's
// declared fields; Effects collected by the traversal for the shapes of their group.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/uri.h"
#include "engine/gl/videos.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "support/log_capture.h"

using namespace zelmar;

// Named, not anonymous: the files of a test batch share one translation unit.
namespace x3d_effect_nodes {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

const std::string Header = "#X3D V4.0 utf8\nPROFILE Interchange\n";

/* A scene that only gives event times, so that fields send by event. */
class TTimesScene : public TX3DEventsEngine {
public:
  TX3DTime NextEventTime() override { return TX3DTime{++Tick, 0}; }
  void InternalChangedField(TX3DField &, TX3DChange) override {}
  void BeforeNodesFree() override {}
  void ChangedAll() override {}
  Double Tick = 0;
};

TEST(X3DEffectNodes, PartSourceIsLoadedOnceUntilUrlChanges)
{
  const std::string Dir = CreatePrivateTemporaryDirectory();
  std::ofstream(Dir + "/part.glsl") << "void PLUG_fragment_modify(inout vec4 c) { }\n";
  test::TLogCapture Log;
  TRoot Root(LoadX3DClassicFromString(
      Header +
          "DEF E Effect { initializeOnly SFFloat strength 0.5 parts [\n"
          "  DEF Inline EffectPart { type \"FRAGMENT\" url \"uniform float strength;\nvoid f() { }\n\" }\n"
          "  DEF Data EffectPart { url \"data:text/plain,void g() { }\" }\n"
          "  DEF File EffectPart { type \"FRAGMENT\" url [ \"missing.glsl\" \"part.glsl\" ] } ] }\n",
      FilenameToUriSafe(Dir + "/main.x3dv")));
  auto Part = [&](const char *Name) {
    return dynamic_cast<TEffectPartNode *>(Root->FindNodeByName(TEffectPartNode::StaticClass(), Name, false));
  };
  struct TCase {
    const char *Name;
    TShaderType Type;
    std::string Contents;
  };
  const TCase Cases[] = {{"Inline", stFragment, "uniform float strength;\nvoid f() { }\n"},
                         {"Data", stVertex, "void g() { }"},
                         {"File", stFragment, "void PLUG_fragment_modify(inout vec4 c) { }\n"}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_NE(Part(C.Name), nullptr);
    EXPECT_EQ(Part(C.Name)->Type(), C.Type);
    EXPECT_EQ(Part(C.Name)->Contents(), C.Contents);
  }
  EXPECT_EQ(Log.CountWarnings("missing.glsl"), 1);

  // Kept: a changed file is not read again until url changes by an event.
  TEffectPartNode *File = Part("File");
  std::ofstream(Dir + "/part.glsl") << "void changed() { }\n";
  EXPECT_EQ(File->Contents(), "void PLUG_fragment_modify(inout vec4 c) { }\n");
  EXPECT_EQ(Log.CountWarnings("missing.glsl"), 1) << "not loaded again";
  TTimesScene Scene;
  File->SetScene(&Scene);
  File->SetUrl({"part.glsl"});
  EXPECT_EQ(File->Contents(), "void changed() { }\n");

  File->SetContents("void given() { }");
  ASSERT_EQ(File->FdUrl->Items().Count(), 1);
  EXPECT_EQ(File->FdUrl->Items()[0], "data:text/plain,void given() { }");
  EXPECT_EQ(File->Contents(), "void given() { }");
  File->SetScene(nullptr);

  auto *E = dynamic_cast<TEffectNode *>(Root->FindNodeByName(TEffectNode::StaticClass(), "E", false));
  ASSERT_NE(E, nullptr);
  EXPECT_NE(E->FieldByName("strength"), nullptr) << "an Effect declares its own fields";
  std::filesystem::remove_all(Dir);
}

/* The names of the Effects the traversal gives each Shape, by the Shape's name. */
struct TSeenEffects {
  std::vector<std::pair<std::string, std::string>> Seen;
  void *Handle(TX3DNode *Node, TX3DGraphTraverseStateStack &StateStack, TTraversingInfo *, bool &)
  {
    std::string Names;
    if (const TX3DNodeList *Effects = StateStack.Top().Effects())
      for (Integer I = 0; I < Effects->Count(); ++I)
        Names += (Names.empty() ? "" : " ") + Effects->Items(I)->X3DName();
    Seen.emplace_back(Node->X3DName(), Names);
    return nullptr;
  }
};

TEST(X3DEffectNodes, EffectReachesTheShapesOfItsGroup)
{
  TRoot Root(LoadX3DClassicFromString(Header + R"(
    Group { children [
      DEF Outer Effect { }
      DEF A Shape { }
      Group { children [ DEF Inner Effect { } DEF B Shape { } ] }
    ] }
    DEF C Shape { }
  )",
                                      ""));
  TSeenEffects Seen;
  Root->Traverse(TShapeNode::StaticClass(), TTraversingFunc::Method<&TSeenEffects::Handle>(&Seen));
  const std::vector<std::pair<std::string, std::string>> Expected = {
      {"A", "Outer"}, {"B", "Outer Inner"}, {"C", ""}};
  EXPECT_EQ(Seen.Seen, Expected);
}

} // namespace x3d_effect_nodes
