// "zelmar ui render" on a design that holds every interactive control.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Laid out for the 400 x 300 picture the test expects: the column at the top left, the mask at the
// top right, the scroll view at the bottom right, the crosshair in the middle. ColorPersistent
// lists only the channels to change from white, so Blue and Green at 0 leave red. Moving or
// resizing a control here means new sample points below.
const char *Design = R"({
  "$$ClassName" : "TZelmarUserInterface",
  "FullSize" : true,
  "$Children" : [
    {
      "$$ClassName" : "TZelmarVerticalGroup",
      "Name" : "Column",
      "Padding" : 4,
      "Spacing" : 4,
      "VerticalAnchorParent" : "vpTop",
      "VerticalAnchorSelf" : "vpTop",
      "$Children" : [
        { "$$ClassName" : "TZelmarFloatSlider", "Caption" : "Volume", "Value" : 0.5, "Width" : 180 },
        { "$$ClassName" : "TZelmarIntegerSlider", "Value" : 3, "Width" : 180 },
        {
          "$$ClassName" : "TZelmarHorizontalGroup",
          "Spacing" : 10,
          "$Children" : [
            { "$$ClassName" : "TZelmarCheckbox", "Caption" : "On", "Checked" : true },
            { "$$ClassName" : "TZelmarCheckbox", "Caption" : "Off" }
          ]
        },
        { "$$ClassName" : "TZelmarEdit", "Text" : "Edit me", "Width" : 180 },
        { "$$ClassName" : "TZelmarFloatEdit", "Value" : 2.5, "Width" : 80 },
        { "$$ClassName" : "TZelmarIntegerEdit", "Value" : 42, "Width" : 80 },
        { "$$ClassName" : "TZelmarTimer", "IntervalSeconds" : 1 }
      ]
    },
    {
      "$$ClassName" : "TZelmarScrollView",
      "Name" : "Scroll",
      "Width" : 150,
      "Height" : 120,
      "HorizontalAnchorParent" : "hpRight",
      "HorizontalAnchorSelf" : "hpRight",
      "ScrollArea" : {
        "$Children" : [
          { "$$ClassName" : "TZelmarRectangleControl", "Width" : 100, "Height" : 400 }
        ]
      }
    },
    {
      "$$ClassName" : "TZelmarMask",
      "Name" : "Masked",
      "Width" : 100,
      "Height" : 100,
      "HorizontalAnchorParent" : "hpRight",
      "HorizontalAnchorSelf" : "hpRight",
      "VerticalAnchorParent" : "vpTop",
      "VerticalAnchorSelf" : "vpTop",
      "MaskRendering" : "mrChildrenWhereMask",
      "Mask" : {
        "$Children" : [
          { "$$ClassName" : "TZelmarShape", "ShapeType" : "stCircle", "FullSize" : true }
        ]
      },
      "$Children" : [
        { "$$ClassName" : "TZelmarRectangleControl", "FullSize" : true, "ColorPersistent" : { "Blue" : 0, "Green" : 0 } }
      ]
    },
    { "$$ClassName" : "TZelmarCrosshair", "ColorPersistent" : { "Blue" : 0 } }
  ]
})";

TEST(InteractiveRender, ShowsEveryInteractiveControl)
{
  // The tool runs as a process of its own and needs the display there, so this is checked before
  // it is started.
  if (!std::getenv("DISPLAY"))
    GTEST_SKIP() << "no X display (DISPLAY is not set)";
  TTempDir Dir;
  WriteFile(Dir.File("all.json"), Design);
  // Only the two files are named, so the 400 x 300 checked below is the size the tool picks by
  // itself.
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"ui", "render", Dir.File("all.json"), Dir.File("all.png")});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  // Copied before the pixel checks, so a picture that fails them can still be seen.
  if (const char *Pictures = std::getenv("ZELMAR_TEST_PICTURES"))
    std::system((std::string("cp ") + Dir.File("all.png") + " " + Pictures + "/ui_render_all.png").c_str());
  std::unique_ptr<TEncodedImage> Loaded = LoadEncodedImage(Dir.File("all.png"));
  // Loaded keeps the ownership. The cast gives null for an encoded image of another class, and the
  // assertion then stops the test before the pointer is used.
  auto *Image = dynamic_cast<TZelmarImage *>(Loaded.get());
  ASSERT_NE(Image, nullptr);
  ASSERT_EQ(Image->Width(), 400u);
  ASSERT_EQ(Image->Height(), 300u);
  // The masked red rectangle: red in the circle's middle, not in its corner.
  const TVector4 Middle = Image->GetColor(350, 250), Corner = Image->GetColor(302, 298);
  // White would pass the red check as well; low blue rules it out.
  EXPECT_GT(Middle[0], 0.9f);
  EXPECT_LT(Middle[2], 0.1f);
  EXPECT_LT(Corner[0], 0.5f);
  // The scroll view's white content on the right at the bottom, its scrollbar at the edge.
  EXPECT_GT(Image->GetColor(280, 20)[2], 0.9f);
  // The view covers x 250..400 and y 0..120 and its content only x 250..350, so x 280 hits the
  // content and x 390 the strip at the right edge.
  EXPECT_FALSE(TVector4::PerfectlyEquals(Image->GetColor(390, 60), Image->GetColor(200, 150)));
  // The column's controls cover its top-left part.
  Integer Differ = 0;
  const TVector4 Background = Image->GetColor(200, 150);
  // 50 samples up the line x = 60, at y 150, 153 and so on to 297. More than 30 must differ, which
  // leaves room for the gaps between the controls.
  for (Cardinal Y = 150; Y < 300; Y += 3)
    Differ += TVector4::PerfectlyEquals(Image->GetColor(60, Y), Background) ? 0 : 1;
  EXPECT_GT(Differ, 30);
}

} // namespace
