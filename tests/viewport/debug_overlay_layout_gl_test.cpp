// The inspector's layout in an 800x600 window on Mesa: the profiler header's text
// stops before its close button, the opacity value sits beside its slider (never under
// the thumb) and the row stays in the options panel, and the hierarchy rows are
// shortened with "..." instead of running past the panel's edge; the panels get the room
// their contents need: the AutoSelect buttons, the "Show:" buttons and the file-monitor
// checkbox stay inside the options panel, the profiler's legend inside the profiler panel,
// and the panels do not overlap. Pixel probes of the frame: the strips where text used
// to run over hold one flat colour. With ZELMAR_TEST_SCREENSHOT_DIR set, the frames are
// also saved there as PNGs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/controls/button.h"
#include "engine/controls/label.h"
#include "engine/controls/panels.h"
#include "engine/controls/sliders.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/transform/transform.h"
#include "engine/ui/container.h"
#include "engine/viewport/debug_overlay.h"
#include "engine/viewport/debug_overlay_panels.h"
#include "engine/viewport/viewport.h"
#include "gl/gl_test_support.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;

namespace debug_overlay_layout_gl_test {

constexpr Integer Width = 800, Height = 600;

/* Inner lies wholly inside Outer (half a pixel of rounding allowed). */
::testing::AssertionResult Inside(const TFloatRectangle &Inner, const TFloatRectangle &Outer)
{
  const Single E = 0.5f;
  if (Inner.Left >= Outer.Left - E && Inner.Right() <= Outer.Right() + E &&
      Inner.Bottom >= Outer.Bottom - E && Inner.Top() <= Outer.Top() + E)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Inner.ToString() << " is not inside " << Outer.ToString();
}

/* A and B share no area. */
bool Apart(const TFloatRectangle &A, const TFloatRectangle &B)
{
  return A.Right() <= B.Left + 0.5f || B.Right() <= A.Left + 0.5f || A.Top() <= B.Bottom + 0.5f ||
         B.Top() <= A.Bottom + 0.5f;
}

class TTestContainer : public test::TFixedSizeContainer {
public:
  TTestContainer()
      : TFixedSizeContainer(debug_overlay_layout_gl_test::Width, debug_overlay_layout_gl_test::Height)
  {
  }
};

/* The frame's pixels, row 0 at the bottom. */
struct TFrame {
  std::vector<TVector3Byte> Pixels = std::vector<TVector3Byte>(std::size_t(Width * Height));
  TFrame()
  {
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
  }
  TVector3Byte At(Integer X, Integer Y) const { return Pixels[std::size_t(Y * Width + X)]; }
  /* How many colours the column X shows from Bottom to Top (exclusive). */
  Integer ColoursInColumn(Integer X, Integer Bottom, Integer Top) const
  {
    std::vector<TVector3Byte> Seen;
    for (Integer Y = Bottom; Y < Top; ++Y) {
      const TVector3Byte P = At(X, Y);
      bool Known = false;
      for (const TVector3Byte &S : Seen)
        Known = Known || (S.X == P.X && S.Y == P.Y && S.Z == P.Z);
      if (!Known)
        Seen.push_back(P);
    }
    return Integer(Seen.size());
  }
  void Save(const std::string &Name) const
  {
    const char *Dir = std::getenv("ZELMAR_TEST_SCREENSHOT_DIR");
    if (Dir == nullptr || *Dir == 0)
      return;
    TRGBImage Image(Width, Height);
    for (Integer Y = 0; Y < Height; ++Y)
      for (Integer X = 0; X < Width; ++X)
        *Image.PixelPtr(Cardinal(X), Cardinal(Y)) = At(X, Y);
    SaveImage(Image, std::string(Dir) + "/" + Name + ".png");
  }
};

TEST(InspectorLayout, FitsAn800x600Window)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  TZelmarViewport Viewport(nullptr);
  Viewport.SetName("AViewportWithQuiteALongName");
  Viewport.SetFullSize(true);
  Viewport.SetBackgroundColor(TVector4(0, 0, 0, 1));
  auto *Deep = new TZelmarTransform(&Viewport);
  Deep->SetName("ATransformWhoseNameIsLongerThanThePanel");
  Viewport.Items()->Add(Deep);
  Container.Controls().InsertFront(&Viewport);
  auto *Inspector = new TZelmarInspector(nullptr);
  Container.Controls().InsertFront(Inspector);
  for (int Frame = 0; Frame < 3; ++Frame) {
    Container.EventUpdate();
    Container.EventRender();
  }
  const TFrame Shot;
  Shot.Save("inspector_800x600");

  // The profiler header: text, a gap, then the close button.
  auto &Header = dynamic_cast<TZelmarLabel &>(*Inspector->DesignComponent("LabelProfilerHeader"));
  auto &Close = dynamic_cast<TZelmarButton &>(*Inspector->DesignComponent("ButtonProfilerHide"));
  const TFloatRectangle CloseRect = Close.RenderRect();
  EXPECT_LE(Header.RenderRect().Right(), CloseRect.Left) << Header.Caption();
  EXPECT_NE(Header.Caption().find("FPS: "), std::string::npos) << Header.Caption();
  // Just left of the button the header shows no glyph: one colour from bottom to top.
  EXPECT_EQ(Shot.ColoursInColumn(Integer(CloseRect.Left) - 2, Integer(CloseRect.Bottom) + 2,
                                 Integer(CloseRect.Top()) - 2),
            1);

  // The opacity value beside the slider, both inside the options panel.
  auto &Value = dynamic_cast<TZelmarLabel &>(*Inspector->DesignComponent("LabelOpacity"));
  auto &Slider = dynamic_cast<TZelmarFloatSlider &>(*Inspector->DesignComponent("SliderOpacity"));
  auto &Options = dynamic_cast<TZelmarRectangleControl &>(*Inspector->DesignComponent("RectOptions"));
  EXPECT_EQ(Value.Caption(), "Opacity: 0.90");
  EXPECT_FALSE(Slider.DisplayValue) << "the slider writes nothing under its thumb";
  const TFloatRectangle ValueRect = Value.RenderRect(), SliderRect = Slider.RenderRect();
  EXPECT_LE(ValueRect.Right(), SliderRect.Left);
  EXPECT_LE(SliderRect.Right(), Options.RenderRect().Right());
  EXPECT_GE(SliderRect.Width, 40);
  // The column between the value and the slider is the panel's alone.
  EXPECT_EQ(Shot.ColoursInColumn(Integer((ValueRect.Right() + SliderRect.Left) / 2),
                                 Integer(SliderRect.Bottom), Integer(SliderRect.Top())),
            1);

  // Hierarchy rows: the long ones end with "...", the whole texts stay known.
  TZelmarComponentsHierarchy &Hierarchy = *Inspector->Hierarchy();
  bool Shortened = false;
  Single RowsBottom = 1e9f, RowsTop = -1e9f;
  for (Integer I = 0; I < Hierarchy.RowCount(); ++I) {
    const std::string Shown = Hierarchy.RowShownText(I);
    const std::string Whole = Hierarchy.RowCaption(I) + Hierarchy.RowSuffix(I);
    if (Shown != Whole) {
      Shortened = true;
      EXPECT_EQ(Shown.substr(Shown.size() - 3), "...") << Whole;
    }
    const TFloatRectangle R = Hierarchy.RowButton(I)->RenderRect();
    RowsBottom = std::min(RowsBottom, R.Bottom);
    RowsTop = std::max(RowsTop, R.Top());
  }
  EXPECT_TRUE(Shortened);
  Integer DeepRow = -1;
  for (Integer I = 0; I < Hierarchy.RowCount(); ++I)
    if (Hierarchy.RowComponent(I) == Deep)
      DeepRow = I;
  ASSERT_GE(DeepRow, 0);
  EXPECT_EQ(Hierarchy.RowCaption(DeepRow), "        ATransformWhoseNameIsLongerThanThePanel");
  EXPECT_EQ(Hierarchy.RowSuffix(DeepRow), " (TZelmarTransform)");
  // The last pixels inside the panel, beside every row, show no text.
  const TFloatRectangle Panel = Hierarchy.RenderRect();
  EXPECT_EQ(Shot.ColoursInColumn(Integer(Panel.Right()) - 3, Integer(RowsBottom), Integer(RowsTop)), 1);

  // The options panel holds its rows; the profiler panel its legend.
  const auto RectOf = [&](const char *Name) {
    return dynamic_cast<TZelmarUserInterface &>(*Inspector->DesignComponent(Name)).RenderRect();
  };
  for (const char *Name : {"LabelOpacity", "SliderOpacity", "LabelAutoSelect", "ButtonAutoSelectNothing",
                           "ButtonAutoSelectUi", "ButtonAutoSelectTransform"})
    EXPECT_TRUE(Inside(RectOf(Name), RectOf("RectOptions"))) << Name;
  EXPECT_TRUE(Apart(RectOf("ButtonAutoSelectNothing"), RectOf("LabelAutoSelect")));
  EXPECT_TRUE(Inside(RectOf("ProfilerLegend"), RectOf("ProfilerGraph")));
  EXPECT_TRUE(Inside(RectOf("ProfilerGraph"), RectOf("RectProfiler")));
  EXPECT_TRUE(Apart(RectOf("RectOptions"), RectOf("RectLog")));
  EXPECT_TRUE(Apart(RectOf("RectOptions"), Hierarchy.RenderRect()));

  // With every panel hidden the "Show:" buttons appear, and the file-monitor checkbox too.
  for (const char *Panel : {"Hierarchy", "Properties", "Log", "Profiler"})
    Inspector->SetPanelShown(Panel, false);
  dynamic_cast<TZelmarUserInterface &>(*Inspector->DesignComponent("CheckboxFileMonitorEnabled"))
      .SetExists(true);
  for (int Frame = 0; Frame < 3; ++Frame) {
    Container.EventUpdate();
    Container.EventRender();
  }
  TFrame().Save("inspector_800x600_panels_hidden");
  for (const char *Name :
       {"ButtonAutoSelectTransform", "Label1", "ButtonHierarchyShow", "ButtonPropertiesShow", "ButtonLogShow",
        "ButtonProfilerShow", "CheckboxFileMonitorEnabled"})
    EXPECT_TRUE(Inside(RectOf(Name), RectOf("RectOptions"))) << Name;
  // Shown again, the panels make room for the taller options panel.
  for (const char *Panel : {"Hierarchy", "Log"})
    Inspector->SetPanelShown(Panel, true);
  for (int Frame = 0; Frame < 3; ++Frame) {
    Container.EventUpdate();
    Container.EventRender();
  }
  TFrame().Save("inspector_800x600_tall_options");
  EXPECT_TRUE(Inside(RectOf("CheckboxFileMonitorEnabled"), RectOf("RectOptions")));
  EXPECT_TRUE(Apart(RectOf("RectOptions"), RectOf("RectLog")));
  EXPECT_TRUE(Apart(RectOf("RectOptions"), Hierarchy.RenderRect()));
  EXPECT_EQ(RectOf("RectOptions").Height, RectOf("RectLog").Height);
  EXPECT_TRUE(Apart(RectOf("LabelLogHeader"), RectOf("ButtonLogClear"))) << "the log header keeps its room";

  // The inspector remembers its panels for the next one: leave them all shown.
  for (const char *Panel : {"Properties", "Profiler"})
    Inspector->SetPanelShown(Panel, true);
  Container.Controls().Remove(Inspector);
  delete Inspector;
  Container.Controls().Remove(&Viewport);
}

} // namespace debug_overlay_layout_gl_test
