// VisibilitySensors driven by the viewport's frames on Mesa: a sensor in view turns
// active on the first frame and inactive when the camera turns away.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/render/renderable_scene.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "gl/gl_test_support.h"
#include "support/test_env.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace viewport_visibility_sensors_gl_test {

using TList = std::vector<std::string>;

/* Records "node.event value" of a sensor's events. */
class TSent {
public:
  std::vector<std::string> Entries;
  // Subscribes Receive to the three events that the test expects on entering and leaving the view;
  // entries keep the order in which the events arrive.
  void Listen(TVisibilitySensorNode *Node)
  {
    // The casts give the braced list a single element type, which the range-for needs to deduce
    // it.
    for (TX3DEvent *Event :
         {static_cast<TX3DEvent *>(Node->EventIsActive), static_cast<TX3DEvent *>(Node->EventEnterTime),
          static_cast<TX3DEvent *>(Node->EventExitTime)})
      Event->AddNotification(TX3DEventReceive::Method<&TSent::Receive>(this));
  }
  // Empties the record as it returns it, so each check sees only what was sent since the previous
  // one.
  std::vector<std::string> Take() { return std::exchange(Entries, {}); }

private:
  void Receive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time)
  {
    const auto *Owner = dynamic_cast<const TX3DNode *>(Event.ParentNode());
    std::string Text;
    // A time is compared with the timestamp of the event carrying it, so the expected text is
    // "now" whatever the clock reads. A value of another type leaves the text empty.
    if (const auto *B = dynamic_cast<const TSFBool *>(&Value))
      Text = B->Value() ? "TRUE" : "FALSE";
    else if (const auto *T = dynamic_cast<const TSFTime *>(&Value))
      Text = T->Value() == Time.Seconds ? "now" : "other time";
    Entries.push_back((Owner ? Owner->X3DName() : std::string("?")) + "." + Event.Name() + " " + Text);
  }
};

constexpr Integer Width = 40, Height = 30;

TEST(ViewportVisibilitySensors, TheViewportsFramesDriveThem)
{
  ZELMAR_REQUIRE_DISPLAY();
  TTempDir Dir;
  WriteFile(Dir.File("s.x3dv"), "#X3D V3.2 utf8\nPROFILE Interchange\n"
                                "DEF Front VisibilitySensor { size 1 1 1 }\n"
                                "Shape { geometry Box { size 0.5 0.5 0.5 } }\n");
  TViewportFrame Frame(Width, Height);
  // Keeps the camera where TViewportFrame put it, at (0, 0, 10) looking along -Z, with the
  // sensor's box ahead of it.
  Frame.V.SetAutoCamera(false);
  auto *Scene = new TZelmarScene(&Frame.V);
  Scene->LoadUrl(Dir.File("s.x3dv"));
  Scene->SetProcessEvents(true);
  TSent Sent;
  auto *Front = dynamic_cast<TVisibilitySensorNode *>(
      Scene->RootNode()->TryFindNodeByName(TVisibilitySensorNode::StaticClass(), "Front", false));
  ASSERT_NE(Front, nullptr);
  // Must come before the first Render, or the activation would go unrecorded.
  Sent.Listen(Front);
  Frame.V.Items()->Add(Scene);
  Frame.Render();
  // The whole list is compared, so a repeated, extra or reordered event fails too.
  EXPECT_EQ(Sent.Take(), (TList{"Front.isActive TRUE", "Front.enterTime now"}));
  // Same position, opposite direction: the box around the origin is now 10 units behind the
  // camera.
  Frame.V.Camera()->SetWorldView(TVector3(0, 0, 10), TVector3(0, 0, 1), TVector3(0, 1, 0), TVector3(0, 1, 0));
  Frame.Render();
  EXPECT_EQ(Sent.Take(), (TList{"Front.isActive FALSE", "Front.exitTime now"}));
}

} // namespace viewport_visibility_sensors_gl_test
