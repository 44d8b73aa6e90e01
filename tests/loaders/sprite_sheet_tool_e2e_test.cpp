// "zelmar sprite-sheet pack": images written here become one atlas and a sheet that
// the reader takes back.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/streams.h"
#include "engine/files/uri.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/loaders/sprite_sheet.h"
#include "support/test_env.h"

namespace zelmar {
namespace {

using namespace test;

TEST(SpriteSheetTool, PacksImagesIntoAnAtlasAndASheet)
{
  TTempDir Dir;
  const struct {
    const char *Name;
    int Width, Height;
  } Images[] = {{"walk_1.png", 20, 30}, {"walk_2.png", 24, 30}, {"jump.png", 40, 10}};
  std::vector<std::string> Args = {"sprite-sheet", "pack"};
  for (const auto &I : Images) {
    TRGBAlphaImage Image(I.Width, I.Height, 1);
    Image.Clear(TVector4Byte(200, 100, 50, 255));
    SaveImage(Image, FilenameToUriSafe(Dir.File(I.Name)));
    Args.push_back(Dir.File(I.Name));
  }
  Args.push_back(Dir.File("hero.starling-xml"));
  Args.push_back("--max-width=48");
  Args.push_back("--fps=12");
  const TProcessResult R = RunProcess(ZelmarToolPath(), Args);
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(R.Output, "3 frames in 2 animations, atlas file://" + Dir.File("hero.png") +
                          " (44 x 40), sheet file://" + Dir.File("hero.starling-xml") + "\n");

  TZelmarSpriteSheet Sheet;
  TFileStream Stream(Dir.File("hero.starling-xml"), fmOpenRead);
  Sheet.Load(Stream, FilenameToUriSafe(Dir.File("hero.starling-xml")));
  ASSERT_EQ(Sheet.Animations.size(), 2u);
  EXPECT_EQ(Sheet.Animations[0]->Name(), "walk");
  EXPECT_EQ(Sheet.Animations[0]->Frames.size(), 2u);
  EXPECT_EQ(Sheet.Animations[1]->Name(), "jump");
  EXPECT_EQ(Sheet.Animations[1]->FramesPerSecond(), 12);
  const auto Atlas = LoadImage(Sheet.ImageUrl);
  EXPECT_EQ(Int64(Atlas->Width()), 44);
  EXPECT_EQ(Int64(Atlas->Height()), 40);
}

TEST(SpriteSheetTool, RefusesBadArguments)
{
  TTempDir Dir;
  struct {
    const char *Name;
    std::vector<std::string> Args;
    const char *Error;
  } const Cases[] = {
      {"no subcommand", {"sprite-sheet"}, "usage: zelmar sprite-sheet pack"},
      {"no output", {"sprite-sheet", "pack", "a.png"}, "usage: zelmar sprite-sheet pack"},
      {"bad width", {"sprite-sheet", "pack", "a.png", "b.xml", "--max-width=0"}, "--max-width needs"},
      {"missing image", {"sprite-sheet", "pack", Dir.File("none.png"), Dir.File("b.xml")}, "none.png"},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Name);
    const TProcessResult R = RunProcess(ZelmarToolPath(), C.Args);
    EXPECT_EQ(R.ExitStatus, 1);
    EXPECT_NE(R.Error.find(C.Error), std::string::npos) << R.Error;
  }
}

} // namespace
} // namespace zelmar
