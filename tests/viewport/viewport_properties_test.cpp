// The viewport's published switches in a design file: only those changed from their
// defaults are written, and reading them back restores them (UseGlobalFog false is
// warned about as deprecated).

#include <gtest/gtest.h>

#include <string>

#include "engine/files/component_json.h"
#include "engine/viewport/viewport.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace viewport_properties_test {

TEST(ViewportProperties, ChangedSwitchesGoThroughADesignFile)
{
  TZelmarViewport V(nullptr);
  const std::string Defaults = ComponentToJsonText(&V);
  for (const char *Name : {"BackgroundColorPersistent", "Transparent", "ClearDepth", "UseGlobalFog",
                           "AutoCamera", "UpdateSoundListener"})
    EXPECT_EQ(Defaults.find(std::string("\"") + Name + "\""), std::string::npos)
        << Name << " is at its default";
  EXPECT_EQ(V.PropertySections("Transparent"), TPropertySections{psBasic});
  EXPECT_EQ(V.PropertySections("BackgroundColorPersistent"), TPropertySections{psBasic});

  V.SetTransparent(true);
  V.SetClearDepth(false);
  V.SetUseGlobalFog(false);
  V.SetAutoCamera(false);
  V.SetUpdateSoundListener(false);
  V.SetBackgroundColor(TVector4(0.25f, 0.5f, 0.75f, 1));
  const std::string Text = ComponentToJsonText(&V);
  EXPECT_NE(Text.find("\"Transparent\" : true"), std::string::npos) << Text;
  EXPECT_NE(Text.find("\"ClearDepth\" : false"), std::string::npos) << Text;

  TZelmarViewport Again(nullptr);
  TZelmarJsonReader Reader;
  zelmar::test::TLogCapture Log;
  Reader.ReadObject(*ParseDesignJson(Text), &Again);
  EXPECT_EQ(Log.CountWarnings("UseGlobalFog is deprecated"), 1) << Log.WarningText();
  EXPECT_TRUE(Again.Transparent());
  EXPECT_FALSE(Again.ClearDepth());
  EXPECT_FALSE(Again.UseGlobalFog());
  EXPECT_FALSE(Again.AutoCamera());
  EXPECT_FALSE(Again.UpdateSoundListener());
  EXPECT_TRUE(TVector4::PerfectlyEquals(Again.BackgroundColor(), TVector4(0.25f, 0.5f, 0.75f, 1))) << Text;
}

} // namespace viewport_properties_test
