// VisibilitySensors driven by rendering on Mesa: a sensor before the camera turns active
// on the first drawn view and inactive when the camera looks away (even when nothing of
// the scene is left in view), one behind the camera the other way round; a moved
// Transform, a changed center, a disabled sensor and events that are off are followed;
// light and generated-texture views do not count.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "gl/gl_test_support.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace visibility_sensors_gl_test {

constexpr Integer Width = 40, Height = 30;

/* The camera at z = 5 looks along -Z (viewpoint 0) or along +Z (viewpoint 1). Front is at
   the origin, Behind at z = 10 inside a Transform; a red box marks the origin. */
const std::string Model =
    "#X3D V3.2 utf8\nPROFILE Interchange\n"
    "Viewpoint { position 0 0 5 }\n"
    "Viewpoint { position 0 0 5 orientation 0 1 0 3.14159 }\n"
    "DEF Front VisibilitySensor { size 1 1 1 }\n"
    "DEF Mover Transform { translation 0 0 10 children DEF Behind VisibilitySensor "
    "{ size 1 1 1 } }\n"
    "DEF Off VisibilitySensor { size 1 1 1 enabled FALSE }\n"
    "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } } "
    "geometry Box { size 0.5 0.5 0.5 } }\n";

/* Records "node.event value" of the sensors' events. */
class TSent {
public:
  std::vector<std::string> Entries;
  void Listen(TVisibilitySensorNode *Node)
  {
    for (TX3DEvent *Event :
         {static_cast<TX3DEvent *>(Node->EventIsActive), static_cast<TX3DEvent *>(Node->EventEnterTime),
          static_cast<TX3DEvent *>(Node->EventExitTime)})
      Event->AddNotification(TX3DEventReceive::Method<&TSent::Receive>(this));
  }
  std::vector<std::string> Take() { return std::exchange(Entries, {}); }

private:
  void Receive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time)
  {
    const auto *Owner = dynamic_cast<const TX3DNode *>(Event.ParentNode());
    std::string Text;
    if (const auto *B = dynamic_cast<const TSFBool *>(&Value))
      Text = B->Value() ? "TRUE" : "FALSE";
    else if (const auto *T = dynamic_cast<const TSFTime *>(&Value))
      Text = T->Value() == Time.Seconds ? "now" : "other time";
    Entries.push_back((Owner ? Owner->X3DName() : std::string("?")) + "." + Event.Name() + " " + Text);
  }
};

using TList = std::vector<std::string>;

struct TRig {
  TTempDir Dir;
  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window{Requirements, Width, Height};
  TRendererCache Cache;
  std::unique_ptr<TZelmarScene> Scene;
  TSent Sent;

  explicit TRig(const std::string &Text = Model)
  {
    WriteFile(Dir.File("s.x3dv"), Text);
    Scene = std::make_unique<TZelmarScene>(nullptr);
    Scene->LoadUrl(Dir.File("s.x3dv"));
    Scene->SetProcessEvents(true);
    for (const char *Name : {"Front", "Behind", "Off"})
      if (auto *Node = Sensor(Name))
        Sent.Listen(Node);
  }
  ~TRig() { Scene.reset(); }
  TVisibilitySensorNode *Sensor(const std::string &Name)
  {
    return dynamic_cast<TVisibilitySensorNode *>(
        Scene->RootNode()->TryFindNodeByName(TVisibilitySensorNode::StaticClass(), Name, false));
  }
  std::unique_ptr<TRGBImage> Render(Integer Viewpoint)
  {
    return RenderSceneToImage(*Scene, Cache, Width, Height, TVector3(0, 0, 0), Viewpoint);
  }
};

TEST(VisibilitySensors, RenderedViewsTurnThemOnAndOff)
{
  ZELMAR_REQUIRE_DISPLAY();
  TRig Rig;
  ASSERT_EQ(Rig.Scene->VisibilitySensors().size(), 3u);
  auto Image = Rig.Render(0);
  EXPECT_EQ(Image->Pixels()[std::size_t(Height / 2 * Width + Width / 2)], TVector3Byte(255, 0, 0));
  EXPECT_EQ(Rig.Sent.Take(), (TList{"Front.isActive TRUE", "Front.enterTime now"}));
  // The same view again sends nothing.
  Rig.Render(0);
  EXPECT_EQ(Rig.Sent.Take(), TList{});

  // Looking away: nothing of the scene's geometry is in view, Front goes, Behind comes.
  Image = Rig.Render(1);
  EXPECT_EQ(Image->Pixels()[std::size_t(Height / 2 * Width + Width / 2)], TVector3Byte(0, 0, 0));
  EXPECT_EQ(Rig.Sent.Take(), (TList{"Front.isActive FALSE", "Front.exitTime now", "Behind.isActive TRUE",
                                    "Behind.enterTime now"}));

  // The Transform above Behind moves it into the first view (not past the far plane, which
  // the picture places just behind the scene's geometry).
  auto *Mover = dynamic_cast<TTransformNode *>(
      Rig.Scene->RootNode()->TryFindNodeByName(TTransformNode::StaticClass(), "Mover", false));
  ASSERT_NE(Mover, nullptr);
  Mover->FdTranslation->Send(TVector3(0.5f, 0, 0));
  Rig.Scene->AdvanceTime(0.1); // the time step applies the new transformation
  Rig.Render(0);
  EXPECT_EQ(Rig.Sent.Take(), (TList{"Front.isActive TRUE", "Front.enterTime now"}));
  // Behind, moved away again, leaves the view.
  Mover->FdTranslation->Send(TVector3(0, 0, 10));
  Rig.Scene->AdvanceTime(0.1);
  Rig.Render(0);
  EXPECT_EQ(Rig.Sent.Take(), (TList{"Behind.isActive FALSE", "Behind.exitTime now"}));
  // A new center puts Front behind the camera.
  Rig.Sensor("Front")->FdCenter->Send(TVector3(0, 0, 8));
  Rig.Render(0);
  EXPECT_EQ(Rig.Sent.Take(), (TList{"Front.isActive FALSE", "Front.exitTime now"}));
}

TEST(VisibilitySensors, NothingWithoutEventsAndForLightOrTextureViews)
{
  ZELMAR_REQUIRE_DISPLAY();
  {
    TRig Rig;
    Rig.Scene->SetProcessEvents(false);
    Rig.Render(0);
    EXPECT_EQ(Rig.Sent.Take(), TList{});
  }
  // A shadow-map light and a generated cube map see what the view does not (below the
  // box) before the view is drawn: only the view counts, so Behind stays inactive.
  TRig Rig("#X3D V3.2 utf8\nPROFILE Interchange\n"
           "Viewpoint { position 0 0 5 }\n"
           "DEF Behind VisibilitySensor { center 0 -3 0 size 0.5 0.5 0.5 }\n"
           "SpotLight { location 0 -3 -1 direction 0 0 1 shadows TRUE }\n"
           "Shape { appearance Appearance { material Material { } texture GeneratedCubeMapTexture "
           "{ update \"ALWAYS\" size 16 } } geometry Box { size 0.5 0.5 0.5 } }\n");
  Rig.Render(0);
  EXPECT_EQ(Rig.Sent.Take(), TList{});
}

} // namespace visibility_sensors_gl_test
