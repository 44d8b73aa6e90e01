// The viewport's published switches in a design file: only those changed from their
// defaults are written, and reading them back restores them (UseGlobalFog false is
// warned about as deprecated).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/published_properties.h"
#include "engine/files/component_json.h"
#include "engine/viewport/viewport.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace viewport_properties_test {

// Two component texts are compared with expectations: one taken from an untouched viewport, one
// after the setters ran. The second text is then read into a separate viewport, so the final
// checks see only what travelled through the text.
TEST(ViewportProperties, ChangedSwitchesGoThroughADesignFile)
{
  TZelmarViewport V(nullptr);
  const std::string Defaults = ComponentToJsonText(&V);
  // Each name is searched with its quotes, so only a complete key counts and not part of a longer
  // one.
  for (const char *Name :
       {"BackgroundColorPersistent", "Transparent", "ClearDepth", "UseGlobalFog", "UpdateSoundListener"})
    EXPECT_EQ(Defaults.find(std::string("\"") + Name + "\""), std::string::npos)
        << Name << " is at its default";
  EXPECT_EQ(V.PropertySections("Transparent"), TPropertySections{psBasic});
  EXPECT_EQ(V.PropertySections("BackgroundColorPersistent"), TPropertySections{psBasic});

  V.SetTransparent(true);
  V.SetClearDepth(false);
  V.SetUseGlobalFog(false);
  V.SetAutoCamera(false);
  V.SetUpdateSoundListener(false);
  // The viewport's own published list has BackgroundColorPersistent but no BackgroundColor, so the
  // colour travels under that name. 0.25, 0.5 and 0.75 are exact in binary, which suits the exact
  // comparison at the end.
  V.SetBackgroundColor(TVector4(0.25f, 0.5f, 0.75f, 1));
  const std::string Text = ComponentToJsonText(&V);
  // The search text includes the writer's spaces around the colon, so a change of its layout fails
  // here even if the value is right.
  EXPECT_NE(Text.find("\"Transparent\" : true"), std::string::npos) << Text;
  EXPECT_NE(Text.find("\"ClearDepth\" : false"), std::string::npos) << Text;

  // Locals are destroyed in reverse order, so Again is gone before its owner is.
  std::unique_ptr<TComponent> Owner(new TComponent(nullptr));
  TZelmarViewport Again(Owner.get());
  TZelmarJsonReader Reader;
  // The capture starts after SetUseGlobalFog was called on V, so the single warning counted below
  // comes from reading the text.
  zelmar::test::TLogCapture Log;
  Reader.SetOwner(Owner.get());
  Reader.ReadObject(*ParseDesignJson(Text), &Again);
  EXPECT_EQ(Log.CountWarnings("UseGlobalFog is deprecated"), 1) << Log.WarningText();
  EXPECT_TRUE(Again.Transparent());
  EXPECT_FALSE(Again.ClearDepth());
  EXPECT_FALSE(Again.UseGlobalFog());
  EXPECT_FALSE(Again.AutoCamera());
  EXPECT_FALSE(Again.UpdateSoundListener());
  EXPECT_TRUE(TVector4::PerfectlyEquals(Again.BackgroundColor(), TVector4(0.25f, 0.5f, 0.75f, 1))) << Text;
}

TEST(ViewportProperties, PublishedInOrderWithTheEvents)
{
  // The viewport's own, in declaration order.
  const TPublishedTable *Table = TZelmarViewport::StaticClassInfo().Published();
  ASSERT_NE(Table, nullptr);
  std::vector<std::string> Names;
  for (const auto &P : Table->OwnProperties)
    Names.push_back(P->Name);
  // The vectors are compared whole: a property added, removed, renamed or moved must be changed
  // here at the same position.
  const std::vector<std::string> Expected{"Items",
                                          "Camera",
                                          "ShadowVolumes",
                                          "ShadowVolumesRender",
                                          "Background",
                                          "Fog",
                                          "BackgroundWireframe",
                                          "Transparent",
                                          "ClearDepth",
                                          "UseGlobalLights",
                                          "UseGlobalFog",
                                          "ApproximateActivation",
                                          "OnProjection",
                                          "EnableParentDragging",
                                          "AutoCamera",
                                          "OnBoundViewpointChanged",
                                          "OnBoundNavigationInfoChanged",
                                          "PreventInfiniteFallingDown",
                                          "DynamicBatching",
                                          "OcclusionCulling",
                                          "OcclusionSort",
                                          "BlendingSort",
                                          "OnCustomShapeSort",
                                          "UpdateSoundListener",
                                          "BackgroundColorPersistent"};
  EXPECT_EQ(Names, Expected);
  // An assigned event is not a value of the design: the file stays as it was.
  TZelmarViewport V(nullptr);
  const std::string Before = ComponentToJsonText(&V);
  // The unary plus turns the lambda, which captures nothing, into a plain function pointer. Its
  // body is empty because only the fact that the event is assigned matters.
  V.OnBoundViewpointChanged = TNotifyEvent::Function(+[](TObject *) {});
  const TPropInfo *Event = V.ClassInfo().FindProperty("OnBoundViewpointChanged");
  ASSERT_NE(Event, nullptr);
  EXPECT_EQ(Event->Kind, tkMethod);
  EXPECT_EQ(ComponentToJsonText(&V), Before);
}

} // namespace viewport_properties_test
