// The viewport's world in a design file: Items with its children, the Camera, the
// Background and Fog components (by name) and the switches go through a design and
// come back; a viewport read from a design makes no camera of its own; a camera of an
// older design outside Items is added to it; the deprecated switches are warned about.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/files/component_json.h"
#include "engine/files/component_json_factory.h"
#include "engine/render/background_fog_components.h"
#include "engine/viewport/viewport.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace viewport_design_world_test {

// Three separate tests cover how a viewport's world is saved, loaded and replaced. The first
// builds a viewport in code, writes it to JSON text and loads that text under a second owner, so
// names and values are compared between two object trees living at the same time. The second loads
// hand-written JSON and checks both the repaired result and the log. The third swaps the world
// directly, then tries the loaders that demand a given type.
TEST(ViewportDesignWorld, WorldCameraBackgroundFogAndSwitchesGoThroughADesign)
{
  std::unique_ptr<TComponent> Owner(new TComponent(nullptr));
  auto *V = new TZelmarViewport(Owner.get());
  V->SetName("MyViewport");
  // The design's camera replaces the one the viewport made.
  ASSERT_NE(V->Camera(), nullptr);
  delete V->Camera();
  EXPECT_EQ(V->Camera(), nullptr);
  auto *Camera = new TZelmarCamera(Owner.get());
  Camera->SetName("MyCamera");
  Camera->SetTranslation(TVector3(1, 2, 3));
  // The camera is a child of Items and also the selected camera. The child carries the camera's
  // data into the text, while the selection is written as the bare name checked below.
  V->Items()->Add(Camera);
  V->SetCamera(Camera);
  auto *Child = new TZelmarTransform(Owner.get());
  Child->SetName("Box");
  V->Items()->Add(Child);
  auto *Background = new TZelmarBackground(Owner.get());
  Background->SetName("MyBackground");
  // Listing the component makes it part of the design; SetBackground only refers to it. The same
  // pair of calls is needed for the fog.
  V->AddNonVisualComponent(Background);
  V->SetBackground(Background);
  auto *Fog = new TZelmarFog(Owner.get());
  Fog->SetName("MyFog");
  V->AddNonVisualComponent(Fog);
  V->SetFog(Fog);
  V->SetShadowVolumesRender(true);
  V->SetBackgroundWireframe(true);
  V->SetDynamicBatching(true);
  V->SetOcclusionCulling(true);
  // The two sort properties get different values, so a mix-up between them on writing or reading
  // would show.
  V->SetOcclusionSort(sort3DOrigin);
  V->SetBlendingSort(sort2D);
  // 0.5 has an exact binary form, so the value can be compared with plain equality after passing
  // through text.
  V->Items()->SetTimeScale(0.5f);
  const std::string Text = ComponentToJsonText(V);
  EXPECT_NE(Text.find("\"Camera\" : \"MyCamera\""), std::string::npos) << Text;
  EXPECT_NE(Text.find("\"OcclusionSort\" : \"sort3DOrigin\""), std::string::npos) << Text;

  std::unique_ptr<TComponent> Owner2(new TComponent(nullptr));
  // The capture must exist before the load, since that is when warnings would be logged.
  zelmar::test::TLogCapture Log;
  auto *Again = dynamic_cast<TZelmarViewport *>(ComponentLoadFromString(Text, Owner2.get()));
  ASSERT_NE(Again, nullptr);
  EXPECT_EQ(Log.Warnings().size(), 0u) << Log.WarningText();
  ASSERT_NE(Again->Camera(), nullptr);
  EXPECT_EQ(Again->Camera()->Name(), "MyCamera");
  EXPECT_EQ(Again->Camera()->World(), Again->Items());
  EXPECT_EQ(Again->Items()->MainCamera(), Again->Camera());
  EXPECT_TRUE(TVector3::PerfectlyEquals(Again->Camera()->Translation(), TVector3(1, 2, 3)));
  // No camera besides the design's: the world holds the camera and the box.
  EXPECT_EQ(Again->Items()->Count(), 2);
  EXPECT_EQ(Again->Items()->TimeScale(), 0.5f);
  ASSERT_NE(Again->Background(), nullptr);
  EXPECT_EQ(Again->Background()->Name(), "MyBackground");
  ASSERT_NE(Again->Fog(), nullptr);
  EXPECT_EQ(Again->Fog()->Name(), "MyFog");
  EXPECT_TRUE(Again->ShadowVolumesRender());
  EXPECT_TRUE(Again->BackgroundWireframe());
  EXPECT_TRUE(Again->DynamicBatching());
  EXPECT_TRUE(Again->OcclusionCulling());
  EXPECT_EQ(Again->OcclusionSort(), sort3DOrigin);
  EXPECT_EQ(Again->BlendingSort(), sort2D);
  // Equality with a one-element set also fails when a property is listed in a further section.
  // Navigation is checked here although this test sets none.
  for (const char *Name : {"Items", "Camera", "Background", "Fog", "DynamicBatching", "OcclusionSort",
                           "OcclusionCulling", "BlendingSort", "Navigation"})
    EXPECT_EQ(Again->PropertySections(Name), TPropertySections{psBasic}) << Name;

  // Freeing the components clears the references.
  delete Again->Fog();
  // The viewport outlives the component it refers to, so a pointer that was not cleared would
  // dangle.
  EXPECT_EQ(Again->Fog(), nullptr);
  delete Again->Background();
  EXPECT_EQ(Again->Background(), nullptr);
  delete Again->Camera();
  EXPECT_EQ(Again->Camera(), nullptr);
}

TEST(ViewportDesignWorld, OlderDesignCameraOutsideItemsIsAdded)
{
  // The camera is listed only among the non-visual components and there is no Items entry, so the
  // loader has to resolve "Cam" by name and then place it in the world.
  const std::string Text = R"({
    "$$ClassName" : "TZelmarViewport", "Name" : "Old", "Camera" : "Cam",
    "UseGlobalLights" : false, "AutoCamera" : true,
    "$NonVisualComponents" : [ { "$$ClassName" : "TZelmarCamera", "Name" : "Cam" } ]
  })";
  std::unique_ptr<TComponent> Owner(new TComponent(nullptr));
  zelmar::test::TLogCapture Log;
  auto *V = dynamic_cast<TZelmarViewport *>(ComponentLoadFromString(Text, Owner.get()));
  ASSERT_NE(V, nullptr);
  ASSERT_NE(V->Camera(), nullptr);
  EXPECT_EQ(V->Camera()->World(), V->Items());
  EXPECT_EQ(Log.CountLines(
                "Camera in viewport \"Old\" was not part of Viewport.Items, adding it to Viewport.Items"),
            1)
      << Log.LogText();
  EXPECT_EQ(Log.CountWarnings("UseGlobalLights is deprecated (on TZelmarViewport named \"Old\")"), 1);
  EXPECT_EQ(Log.CountWarnings("AutoCamera is deprecated (on TZelmarViewport named \"Old\")"), 1);
  // The deprecation warning does not discard the value: the property reads false, as in the text.
  EXPECT_FALSE(V->UseGlobalLights());
}

TEST(ViewportDesignWorld, ItemsSetterAndTypedLoaders)
{
  TZelmarViewport V(nullptr);
  TZelmarRootTransform *Own = V.Items();
  // Another world shown; freeing it gives a new, empty one of the viewport's.
  auto *Shared = new TZelmarRootTransform(nullptr);
  // Shared has no owner, so the test itself deletes it while the viewport is still showing it.
  V.SetItems(Shared);
  EXPECT_EQ(V.Items(), Shared);
  delete Shared;
  ASSERT_NE(V.Items(), nullptr);
  EXPECT_NE(V.Items(), Shared);
  // Being owned by the viewport, the replacement is freed along with it.
  EXPECT_EQ(V.Items()->Owner(), &V);
  EXPECT_EQ(V.Items()->Count(), 0);
  // Null does not leave the viewport without a world, and the first world is not brought back
  // either.
  V.SetItems(nullptr);
  EXPECT_NE(V.Items(), nullptr);
  EXPECT_NE(V.Items(), Own);

  TZelmarComponentFactory Factory(nullptr);
  std::unique_ptr<TComponent> Owner(new TComponent(nullptr));
  Factory.LoadFromString(R"({ "$$ClassName" : "TZelmarTransform", "Name" : "T" })");
  EXPECT_NE(ComponentLoadAsTransform(Factory, Owner.get()), nullptr);
  // The factory keeps its parsed text between calls, so the same design is tried with a second
  // loader. A wrong type throws instead of returning null.
  EXPECT_THROW(ComponentLoadAsUserInterface(Factory, Owner.get()), EInvalidCast);
  Factory.LoadFromString(R"({ "$$ClassName" : "TZelmarViewport", "Name" : "V" })");
  EXPECT_NE(ComponentLoadAsUserInterface(Factory, Owner.get()), nullptr);
  EXPECT_THROW(ComponentLoadAsTransform(Factory, Owner.get()), EInvalidCast);
}

} // namespace viewport_design_world_test
