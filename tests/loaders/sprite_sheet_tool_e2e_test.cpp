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
  // The names decide the grouping: walk_1 and walk_2 share an animation and jump gets its own. The
  // sizes are chosen together with the width limit below, so that the expected atlas can be worked
  // out by hand.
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
  // The two walk images need 20 + 24 = 44 pixels and fit within 48. Adding the 40 of jump would
  // make 84, so it goes below them: the atlas is 44 wide and 30 + 10 = 40 high.
  Args.push_back("--max-width=48");
  Args.push_back("--fps=12");
  const TProcessResult R = RunProcess(ZelmarToolPath(), Args);
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  // The whole output is compared. The name of the atlas comes from the sheet's name, with its
  // extension replaced by png.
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
  // The image is loaded through the URL that the sheet gives, so the link written into the sheet
  // is tested along with the size of the atlas.
  const auto Atlas = LoadImage(Sheet.ImageUrl);
  EXPECT_EQ(Int64(Atlas->Width()), 44);
  EXPECT_EQ(Int64(Atlas->Height()), 40);
}

TEST(SpriteSheetTool, PacksFramesOfAnyImageClass)
{
  // A 16-bit RGB PNG (read as a float image) and an 8-bit grayscale one, made by ImageMagick.
  TTempDir Dir;
  const TProcessResult Deep = RunProcess(
      "/usr/bin/convert", {"-size", "4x2", "xc:#ff8000", "-depth", "16", "PNG48:" + Dir.File("deep_1.png")});
  const TProcessResult Gray = RunProcess(
      "/usr/bin/convert", {"-size", "3x3", "xc:#808080", "-colorspace", "Gray", Dir.File("deep_2.png")});
  // Any failure of the two conversions skips the test, because without both input images there is
  // nothing to pack.
  if (Deep.ExitStatus != 0 || Gray.ExitStatus != 0)
    GTEST_SKIP() << "ImageMagick is not installed";
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"sprite-sheet", "pack", Dir.File("deep_1.png"),
                                                         Dir.File("deep_2.png"), Dir.File("d.starling-xml")});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  TZelmarSpriteSheet Sheet;
  TFileStream Stream(Dir.File("d.starling-xml"), fmOpenRead);
  Sheet.Load(Stream, FilenameToUriSafe(Dir.File("d.starling-xml")));
  ASSERT_EQ(Sheet.Animations.size(), 1u);
  ASSERT_EQ(Sheet.Animations[0]->Frames.size(), 2u);
  const auto Atlas = LoadImage(Sheet.ImageUrl);
  const auto &First = *Sheet.Animations[0]->Frames[0];
  const auto &Second = *Sheet.Animations[0]->Frames[1];
  // The sheet's frame Y counts from the atlas bottom; the image's rows do too.
  const TVector4 Orange = Atlas->GetColor(Cardinal(First.X()), Cardinal(First.Y()));
  EXPECT_NEAR(Orange[0], 1, 0.01);
  EXPECT_NEAR(Orange[1], 0.5, 0.01);
  EXPECT_NEAR(Orange[2], 0, 0.01);
  // The source has no alpha channel, so the packer must make its pixels opaque.
  EXPECT_NEAR(Orange[3], 1, 0.01);
  const TVector4 Grey = Atlas->GetColor(Cardinal(Second.X()), Cardinal(Second.Y()));
  EXPECT_NEAR(Grey[0], 0.5, 0.02);
  EXPECT_NEAR(Grey[3], 1, 0.01);
}

TEST(SpriteSheetTool, RefusesBadArguments)
{
  TTempDir Dir;
  // The images a.png and b.xml are not created by the test. The row with a bad width still expects
  // the message about the option, so options have to be checked before images are read. Error is a
  // fragment that the message must contain.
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
