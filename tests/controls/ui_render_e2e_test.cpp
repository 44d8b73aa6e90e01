// zelmar ui render, run as a process on the display: a design of controls
// becomes a PNG whose telling pixels show each control.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/controls/button.h"
#include "engine/controls/label.h"
#include "engine/controls/panels.h"
#include "engine/files/component_json.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "gl/gl_test_support.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* A panel filling 300 x 200 with a button, a red square and a label. */
std::string Design()
{
  TComponent Owner(nullptr);
  auto *Panel = new TZelmarPanel(&Owner);
  Panel->SetName("Root");
  Panel->SetFullSize(true);
  auto *Button = new TZelmarButton(&Owner);
  Button->SetName("Ok");
  Button->SetCaption("OK");
  Button->SetAutoSize(false);
  Button->SetLeft(20);
  Button->SetBottom(20);
  Button->SetWidth(100);
  Button->SetHeight(50);
  Panel->InsertFront(Button);
  auto *Square = new TZelmarRectangleControl(&Owner);
  Square->SetName("Square");
  Square->SetColor({1, 0, 0, 1});
  Square->SetLeft(200);
  Square->SetBottom(100);
  Square->SetWidth(50);
  Square->SetHeight(50);
  Panel->InsertFront(Square);
  auto *Label = new TZelmarLabel(&Owner);
  Label->SetName("Title");
  Label->SetCaption("Crumb Bastion");
  Label->SetColor({1, 1, 0, 1});
  Label->SetLeft(20);
  Label->SetBottom(150);
  Panel->InsertFront(Label);
  return ComponentToJsonText(Panel);
}

} // namespace

TEST(UiRenderTool, RendersEachControlOfADesign)
{
  ZELMAR_REQUIRE_DISPLAY();
  TTempDir Dir;
  std::ofstream(Dir.File("design.zelmar-user-interface")) << Design();
  const TProcessResult R =
      RunProcess(ZelmarToolPath(),
                 {"ui", "render", Dir.File("design.zelmar-user-interface"), Dir.File("out.png"), "300x200"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  if (const char *Pictures = std::getenv("ZELMAR_TEST_PICTURES"))
    std::filesystem::copy_file(Dir.File("out.png"), std::string(Pictures) + "/ui_render.png",
                               std::filesystem::copy_options::overwrite_existing);
  TImageClass Rgba[] = {TRGBAlphaImage::StaticClass()};
  const auto Image = LoadImageClasses(Dir.File("out.png"), Rgba);
  ASSERT_EQ(Image->Width(), 300u);
  ASSERT_EQ(Image->Height(), 200u);
  const auto At = [&](Cardinal X, Cardinal Y) {
    return *static_cast<TRGBAlphaImage &>(*Image).PixelPtr(X, Y);
  };
  // The square is red; the button has its light bevel on the left and dark on
  // the right; the panel's grey is everywhere else.
  EXPECT_EQ(At(225, 125), (TVector4Byte{255, 0, 0, 255}));
  EXPECT_EQ(At(20, 45).X, 221);
  EXPECT_EQ(At(119, 45).X, 99);
  const TVector4Byte Panel = At(280, 20);
  EXPECT_NEAR(Panel.X, Panel.Z, 4);
  EXPECT_GT(Panel.X, 100);
  // Somewhere in the title there is yellow text.
  bool Yellow = false;
  for (Cardinal X = 20; X < 160 && !Yellow; ++X)
    for (Cardinal Y = 150; Y < 175; ++Y)
      Yellow = Yellow || (At(X, Y).X > 200 && At(X, Y).Y > 200 && At(X, Y).Z < 80);
  EXPECT_TRUE(Yellow);
  // Somewhere in the caption there is dark text.
  bool Dark = false;
  for (Cardinal X = 50; X < 90 && !Dark; ++X)
    for (Cardinal Y = 30; Y < 60; ++Y)
      Dark = Dark || At(X, Y).X < 60;
  EXPECT_TRUE(Dark);
}

TEST(UiRenderTool, ReportsBadArgumentsAndDesigns)
{
  ZELMAR_REQUIRE_DISPLAY();
  TTempDir Dir;
  std::ofstream(Dir.File("bad.json")) << "{ \"$$ClassName\": \"NoSuchControl\" }";
  const TProcessResult Bad =
      RunProcess(ZelmarToolPath(), {"ui", "render", Dir.File("bad.json"), Dir.File("out.png")});
  EXPECT_EQ(Bad.ExitStatus, 1);
  EXPECT_NE(Bad.Error.find("zelmar: ui: "), std::string::npos) << Bad.Error;
  const TProcessResult Usage =
      RunProcess(ZelmarToolPath(), {"ui", "render", Dir.File("bad.json"), Dir.File("out.png"), "0x10"});
  EXPECT_EQ(Usage.ExitStatus, 2);
  EXPECT_NE(Usage.Error.find("usage: zelmar ui render DESIGN.json OUT.png [WxH]"), std::string::npos);
}
