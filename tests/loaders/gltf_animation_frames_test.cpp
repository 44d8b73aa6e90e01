// The zelmar-anim-frames format and key-frame baking (glTF and X3D frames).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/files/uri.h"
#include "engine/loaders/animation_frames.h"
#include "engine/loaders/animation_frames_baking.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_event_utilities.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

/* An inline X3D key frame: a Transform "T" at X with a Box shape. */
std::string AnimX3DFrame(const std::string &Time, float X, const std::string &Extra = "")
{
  // Time is pasted in as raw text, not as a number, so the error cases can pass "inf" or "nan".
  // Extra lands inside the frame's start tag and has to bring its own leading space.
  return "<frame time=\"" + Time + "\"" + Extra +
         "><X3D version=\"3.2\"><Scene><Transform DEF=\"T\" translation=\"" + std::to_string(X) +
         " 0 0\"><Shape><Box/></Shape></Transform></Scene></X3D></frame>";
}

// The MIME type is given outright, so the text is loaded as animation frames whatever Url a caller
// passes. The result owns the whole node tree: keep it in a variable for as long as pointers into
// the tree are used.
TRoot LoadAnimText(const std::string &Text, const std::string &Url = "file:///models/anim.zelmar-anim-frames")
{
  TStringStream Stream(Text);
  return TRoot(LoadNodeFromStream(Stream, Url, "application/x-zelmar-anim-frames"));
}

// Finds the switch that holds one child per baked frame, by a name built from the animation's
// name. The default "animation" is the name an <animation> without a name attribute gets. The
// pointer belongs to the tree under Root, so it must not be deleted or outlive it.
TSwitchNode *AnimFrameSwitch(TX3DRootNode &Root, const std::string &Name = "animation")
{
  return dynamic_cast<TSwitchNode *>(
      Root.FindNodeByName(TSwitchNode::StaticClass(), Name + "_Switch_ChooseAnimationFrame", false));
}

void WriteAnimFile(const std::string &Path, const std::string &Text)
{
  // The temporary stream closes at the end of this statement, so the text is on disk before a
  // loader opens the file. Binary mode writes the bytes unchanged.
  std::ofstream(Path, std::ios::binary) << Text;
}

} // namespace

TEST(AnimationFrames, SingleFrameIsOneStillFrame)
{
  TRoot Root = LoadAnimText("<animation>" + AnimX3DFrame("0", 1) + "</animation>");
  auto *Sensor = dynamic_cast<TTimeSensorNode *>(
      Root->FindNodeByName(TTimeSensorNode::StaticClass(), "animation", false));
  ASSERT_NE(Sensor, nullptr);
  // One frame spans no time, so the duration is 0 and the sequencer needs a single key, which
  // picks frame 0.
  EXPECT_EQ(Sensor->FdCycleInterval->Value(), 0);
  auto *Sequencer = dynamic_cast<TIntegerSequencerNode *>(
      Root->FindNodeByName(TIntegerSequencerNode::StaticClass(), "animation_IntegerSequencer", false));
  ASSERT_NE(Sequencer, nullptr);
  EXPECT_EQ(Sequencer->FdKey->Count(), 1);
  EXPECT_EQ(Sequencer->FdKeyValue->Items().Items(0), 0);
  ASSERT_NE(AnimFrameSwitch(*Root), nullptr);
  EXPECT_EQ(AnimFrameSwitch(*Root)->FdChildren->Count(), 1);
  EXPECT_EQ(Root->FdChildren->Count(), 3) << "TimeSensor, ValueTrigger, ChooseAnimation";
}

TEST(AnimationFrames, TranslationIsInterpolatedAndTheRestShared)
{
  TLogCapture Log;
  TRoot Root = LoadAnimText("<animation name=\"walk\" scenes_per_time=\"10\" loop=\"TRUE\" backwards=\"1\">" +
                            AnimX3DFrame("0", 0) + AnimX3DFrame("1", 10) + "</animation>");
  TSwitchNode *Frames = AnimFrameSwitch(*Root, "walk");
  ASSERT_NE(Frames, nullptr);
  // One second at 10 scenes per time gives 10 steps, and both ends are kept, so 11 frames. Frame N
  // lies at N / 10 s, which puts frame 5 at X = 5 between the key frames at 0 and 10.
  ASSERT_EQ(Frames->FdChildren->Count(), 11);
  // Loading makes the names unique: frame N holds T_(N + 1), the first T itself.
  const auto TransformOf = [&](Integer Frame) {
    return dynamic_cast<TTransformNode *>(Frames->FdChildren->Items(Frame)->FindNodeByName(
        TTransformNode::StaticClass(), Frame == 0 ? std::string("T") : "T_" + std::to_string(Frame + 1),
        false));
  };
  ASSERT_NE(TransformOf(5), nullptr);
  EXPECT_NEAR(TransformOf(5)->FdTranslation->Value()[0], 5, 1e-4);
  EXPECT_NEAR(TransformOf(10)->FdTranslation->Value()[0], 10, 1e-4);
  // The Shape under the Transform is one instance in every frame.
  EXPECT_EQ(TransformOf(3)->FdChildren->Items(0), TransformOf(7)->FdChildren->Items(0));
  auto *Sensor =
      dynamic_cast<TTimeSensorNode *>(Root->FindNodeByName(TTimeSensorNode::StaticClass(), "walk", false));
  ASSERT_NE(Sensor, nullptr);
  EXPECT_EQ(Sensor->FdCycleInterval->Value(), 2) << "backwards doubles the duration";
  EXPECT_TRUE(Sensor->FdLoop->Value());
  auto *Sequencer = dynamic_cast<TIntegerSequencerNode *>(
      Root->FindNodeByName(TIntegerSequencerNode::StaticClass(), "walk_IntegerSequencer", false));
  ASSERT_NE(Sequencer, nullptr);
  // The 11 frames are played forward and then backward. Items 0 to 10 run up to frame 10, item 11
  // starts the way back with frame 10 again, and item 21 ends on frame 0.
  EXPECT_EQ(Sequencer->FdKeyValue->Count(), 22);
  EXPECT_EQ(Sequencer->FdKeyValue->Items().Items(11), 10);
  EXPECT_EQ(Sequencer->FdKeyValue->Items().Items(21), 0);
}

TEST(AnimationFrames, StructurallyDifferentFramesAreHeld)
{
  TLogCapture Log;
  const std::string Other = "<frame time=\"0.5\"><X3D><Scene><Group/></Scene></X3D></frame>";
  TRoot Root =
      LoadAnimText("<animation scenes_per_time=\"4\">" + AnimX3DFrame("0", 0) + Other + "</animation>");
  TSwitchNode *Frames = AnimFrameSwitch(*Root);
  ASSERT_NE(Frames, nullptr);
  // 0.5 s at 4 scenes per time gives 2 steps and so 3 frames, at 0, 0.25 and 0.5 s. A Transform
  // and a Group can't be blended, so the middle frame is the very same node as the first, not a
  // copy of it.
  ASSERT_EQ(Frames->FdChildren->Count(), 3);
  EXPECT_EQ(Frames->FdChildren->Items(0), Frames->FdChildren->Items(1)) << "the earlier frame is held";
  EXPECT_GE(Log.CountLines("structurally different"), 1);
}

TEST(AnimationFrames, InvalidFilesEndInClearErrors)
{
  struct TCase {
    const char *Name;
    std::string Text;
    // Part of the expected message, so the wording around it may change without breaking the case.
    const char *Message;
  };
  // Two rules are easy to miss here. Times must strictly increase, so 1 followed by 1 is refused,
  // and MIME types are compared with case, so "Model/X3D+XML" is refused although it differs from
  // a usable type in letter case alone.
  const TCase Cases[] = {
      {"equal times", "<animation>" + AnimX3DFrame("1", 0) + AnimX3DFrame("1", 1) + "</animation>",
       "increasing time order"},
      {"no animations", "<animations/>", "No animations"},
      {"wrong root", "<anims/>", "Expected an <animations> XML node"},
      {"unknown attribute", "<animation fps=\"3\">" + AnimX3DFrame("0", 0) + "</animation>",
       "Unknown attribute of <animation> element: \"fps\""},
      {"empty name", "<animation name=\"\">" + AnimX3DFrame("0", 0) + "</animation>", "must not be empty"},
      {"no frames", "<animation/>", "At least one <frame>"},
      {"not a frame", "<animation><key time=\"0\"/></animation>", "must be a <frame> element"},
      {"no time", "<animation><frame/></animation>", "must have a \"time\" attribute"},
      {"infinite time", "<animation>" + AnimX3DFrame("inf", 0) + "</animation>", "finite"},
      {"NaN time", "<animation>" + AnimX3DFrame("0", 0) + AnimX3DFrame("nan", 0) + "</animation>", "finite"},
      {"image mime type", "<animation><frame time=\"0\" mime_type=\"image/png\"/></animation>",
       "Cannot use mime_type \"image/png\""},
      {"mime type case", "<animation><frame time=\"0\" mime_type=\"Model/X3D+XML\"/></animation>",
       "Cannot use mime_type \"Model/X3D+XML\""},
      {"missing X3D", "<animation><frame time=\"0\"/></animation>", "X3D"},
  };
  for (const TCase &C : Cases) {
    std::string Message;
    try {
      TRoot Root = LoadAnimText(C.Text);
      // Marks a load that raised nothing. It contains none of the expected texts, so the check
      // below fails and prints why.
      Message = "(loaded)";
    } catch (const Exception &E) {
      Message = E.Message();
    }
    EXPECT_NE(Message.find(C.Message), std::string::npos) << C.Name << ": " << Message;
  }
}

TEST(AnimationFrames, FramesBudgetAndRateClamp)
{
  // A rate far beyond the limit is clamped: 0.01 s at the clamped rate.
  const Integer MaxRate = Limits().AnimationMaxScenesPerTime;
  TRoot Root = LoadAnimText("<animation scenes_per_time=\"2000000000\">" + AnimX3DFrame("0", 0) +
                            AnimX3DFrame("0.01", 1) + "</animation>");
  ASSERT_NE(AnimFrameSwitch(*Root), nullptr);
  // The count is the rounded number of steps plus one for the starting frame. If the limit were
  // 1000, 0.01 s would give 10 steps and 11 frames.
  EXPECT_EQ(AnimFrameSwitch(*Root)->FdChildren->Count(), Integer(std::nearbyint(MaxRate * 0.01)) + 1);
  // A long time span at the full rate exceeds the frames budget: refused before copying.
  std::string Message;
  // 1e30 s at 1000 scenes per time asks for about 1e33 frames, far more than a 64-bit integer can
  // hold. If nothing is thrown, Message stays empty and the check after the block fails.
  try {
    LoadAnimText("<animation scenes_per_time=\"1000\">" + AnimX3DFrame("0", 0) + AnimX3DFrame("1e30", 1) +
                 "</animation>");
  } catch (const Exception &E) {
    Message = E.Message();
  }
  EXPECT_NE(Message.find("too many frames"), std::string::npos) << Message;
}

TEST(AnimationFrames, FilesReferringToThemselvesAreRefused)
{
  // Declared first so that it is destroyed last, after the roots loaded from its files.
  TTempDir Dir;
  WriteAnimFile(Dir.File("self.zelmar-anim-frames"),
                "<animation><frame time=\"0\" url=\"self.zelmar-anim-frames\"/></animation>");
  WriteAnimFile(Dir.File("a.banim"),
                "<animation><frame time=\"0\" url=\"b.zelmar-anim-frames\"/></animation>");
  WriteAnimFile(Dir.File("b.zelmar-anim-frames"),
                "<animation><frame time=\"0\" file_name=\"a.banim\"/></animation>");
  // Two kinds of loop are tried: a file naming itself, and a.banim naming b, which names a.banim
  // again. The second can't be caught by comparing a file with its direct parent alone. Between
  // them the files also cover both ways to point at a frame, url and file_name.
  for (const char *Name : {"self.zelmar-anim-frames", "a.banim"}) {
    std::string Message;
    try {
      TRoot Root(LoadNode(FilenameToUriSafe(Dir.File(Name))));
      Message = "(loaded)";
    } catch (const Exception &E) {
      Message = E.Message();
    }
    EXPECT_NE(Message.find("refers to itself"), std::string::npos) << Name << ": " << Message;
  }
}

TEST(AnimationFrames, FramesFromFilesAndInlineGltf)
{
  TTempDir Dir;
  WriteAnimFile(Dir.File("f0.x3d"), "<X3D><Scene><Transform DEF=\"T\"/></Scene></X3D>");
  WriteAnimFile(Dir.File("f1.x3d"), "<X3D><Scene><Transform DEF=\"T\" translation=\"2 0 0\"/></Scene></X3D>");
  // The JSON holds no "<" or "&", so it can stand as plain text inside the XML frame without
  // escaping.
  const std::string Gltf =
      R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"name":"G"}]})";
  // The first frame has both a url and inline content, and they differ on purpose: the file has a
  // Transform, the inline scene just a Group. Whichever one the loader takes shows in the baked
  // frames.
  WriteAnimFile(
      Dir.File("anim.banim"),
      "<animations><animation name=\"files\" scenes_per_time=\"2\">"
      "<frame time=\"0\" url=\"f0.x3d\"><X3D><Scene><Group/></Scene></X3D></frame>"
      "<frame time=\"1\" file_name=\"f1.x3d\" bounding_box_center=\"0 0 0\" bounding_box_size=\"2 2 2\"/>"
      "</animation><animation name=\"gltf\"><frame time=\"0\" mime_type=\"model/gltf+json\">" +
          Gltf + "</frame></animation></animations>");
  TRoot Root(LoadNode(FilenameToUriSafe(Dir.File("anim.banim"))));
  TSwitchNode *Files = AnimFrameSwitch(*Root, "files");
  ASSERT_NE(Files, nullptr);
  // One second at 2 scenes per time gives 3 frames. The middle one is half way between f0.x3d,
  // with the default translation 0, and f1.x3d, with 2, so X is 1 there.
  ASSERT_EQ(Files->FdChildren->Count(), 3);
  auto *Middle = dynamic_cast<TTransformNode *>(
      Files->FdChildren->Items(1)->TryFindNode(TTransformNode::StaticClass(), false));
  ASSERT_NE(Middle, nullptr) << "the url frame, not the inline one";
  EXPECT_NEAR(Middle->FdTranslation->Value()[0], 1, 1e-5);
  ASSERT_NE(AnimFrameSwitch(*Root, "gltf"), nullptr);
  // The glTF node "G" arrives as a Transform of the same name, which shows that the frame's MIME
  // type, not the outer format, chose the reader.
  EXPECT_NE(AnimFrameSwitch(*Root, "gltf")->FindNodeByName(TTransformNode::StaticClass(), "G", false),
            nullptr);
  auto *Choose =
      dynamic_cast<TSwitchNode *>(Root->FindNodeByName(TSwitchNode::StaticClass(), "ChooseAnimation", false));
  ASSERT_NE(Choose, nullptr);
  EXPECT_EQ(Choose->FdChildren->Count(), 2);
  // Child 0 is the first animation in the file, "files", the one whose second frame carries the
  // bounding box.
  auto *Collision = dynamic_cast<TCollisionNode *>(Choose->FdChildren->Items(0));
  ASSERT_NE(Collision, nullptr);
  EXPECT_NE(Collision->FdProxy->Value(), nullptr) << "a box proxy from the frame's bounding box";
}
