// "zelmar render FILE OUT.png --time T" on a small Spine skeleton written here: two green
// markers on the root bone fix the picture's frame (corners (-80, -80) and (80, 80)), and
// a red square on the "arm" bone sits at (60, 0) in the rest pose. The skeleton's only
// animation turns the arm from 0 to 90 degrees over 2 seconds, so at 1 second (the middle)
// the red square has gone 45 degrees round, up and to the left of its rest place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace spine_render_test {

bool HasDisplay()
{
  const char *D = std::getenv("DISPLAY");
  return D != nullptr && *D != '\0';
}

const char *const Skeleton = R"({
 "skeleton": {"spine": "3.8.99"},
 "bones": [
  {"name": "root"},
  {"name": "arm", "parent": "root"}
 ],
 "slots": [
  {"name": "low", "bone": "root", "attachment": "green"},
  {"name": "high", "bone": "root", "attachment": "green2"},
  {"name": "hand", "bone": "arm", "attachment": "red"}
 ],
 "skins": {
  "default": {
   "low": {"green": {"path": "green", "x": -75, "y": -75, "width": 10, "height": 10}},
   "high": {"green2": {"path": "green", "x": 75, "y": 75, "width": 10, "height": 10}},
   "hand": {"red": {"x": 60, "y": 0, "width": 16, "height": 16}}
  }
 },
 "animations": {
  "swing": {
   "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 2, "angle": 90}]}}
  }
 }
})";

/* An 8 x 8 image of one opaque colour, saved as a PNG. */
void WriteSolidPng(const std::string &FileName, const TVector3Byte &Color)
{
  TRGBImage Image(8, 8);
  for (unsigned I = 0; I < 64; ++I)
    Image.Pixels()[I] = Color;
  SaveImage(Image, FileName);
}

struct TRedPlace {
  int Count = 0;
  double X = 0, Y = 0; // centroid, picture pixels, Y from the bottom
};

bool IsRed(const TVector3Byte &P)
{
  return P[0] > 180 && P[1] < 80 && P[2] < 80;
}

TRedPlace RedPlace(const TRGBImage &Image)
{
  TRedPlace R;
  const unsigned W = Image.Width(), H = Image.Height();
  for (unsigned Y = 0; Y < H; ++Y)
    for (unsigned X = 0; X < W; ++X)
      if (IsRed(Image.Pixels()[Y * W + X])) {
        ++R.Count;
        R.X += X;
        // The image's rows count from the bottom.
        R.Y += Y;
      }
  if (R.Count > 0) {
    R.X /= R.Count;
    R.Y /= R.Count;
  }
  return R;
}

TEST(SpineRender, MidAnimationDiffersFromTheRestPose)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteFile(Dir.File("arm.json"), Skeleton);
  WriteSolidPng(Dir.File("images/red.png"), TVector3Byte(255, 0, 0));
  WriteSolidPng(Dir.File("images/green.png"), TVector3Byte(0, 255, 0));

  const unsigned Size = 200;
  struct TCase {
    const char *Name;
    const char *Time; // empty: no --time, the rest pose
  } Cases[] = {{"rest", ""}, {"start", "0"}, {"middle", "1"}};
  TRedPlace Places[3];
  const TRGBImage *Pictures[3] = {};
  std::unique_ptr<TZelmarImage> Owned[3];
  for (int I = 0; I < 3; ++I) {
    const std::string Out = Dir.File(std::string(Cases[I].Name) + ".png");
    std::vector<std::string> Args = {"render", Dir.File("arm.json"), Out, "200x200"};
    if (*Cases[I].Time != '\0') {
      Args.push_back("--time");
      Args.push_back(Cases[I].Time);
    }
    // The leak check at exit can fail inside the checker itself on the GL driver's threads;
    // the unit tests run it.
    const TProcessResult R = RunProcess(ZelmarToolPath(), Args, "", {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(R.ExitStatus, 0) << Cases[I].Name << ": " << R.Error;
    EXPECT_EQ(R.Error.find("arning"), std::string::npos) << Cases[I].Name << ": " << R.Error;
    if (const char *Keep = std::getenv("ZELMAR_TEST_KEEP_PICTURES"))
      SaveImage(*LoadImage(Out), std::string(Keep) + "/spine_arm_" + Cases[I].Name + ".png");
    Owned[I] = LoadImage(Out);
    const auto *Rgb = dynamic_cast<const TRGBImage *>(Owned[I].get());
    ASSERT_NE(Rgb, nullptr);
    ASSERT_EQ(Rgb->Width(), Size);
    Places[I] = RedPlace(*Rgb);
    EXPECT_GT(Places[I].Count, 20) << Cases[I].Name << ": the red square is drawn";
    Pictures[I] = Rgb;
  }
  // The picture's centre is the skeleton's origin; the markers fix the scale, the same in
  // all pictures: about 200 / 160 pixels per unit or less.
  const double CX = (Size - 1) / 2.0, CY = (Size - 1) / 2.0;
  for (int I = 0; I < 2; ++I) {
    SCOPED_TRACE(Cases[I].Name);
    EXPECT_GT(Places[I].X - CX, 40) << "right of the origin";
    EXPECT_NEAR(Places[I].Y - CY, 0, 3) << "level with the origin";
  }
  // At the middle the arm has turned 45 degrees: the same distance from the origin,
  // half-way round towards the top.
  const double RestRadius = Places[0].X - CX;
  const double DX = Places[2].X - CX, DY = Places[2].Y - CY;
  EXPECT_NEAR(std::hypot(DX, DY), RestRadius, 3);
  EXPECT_NEAR(std::atan2(DY, DX) * 180 / M_PI, 45, 3);
  // The rest place of the red square is background at the middle, and the reverse.
  const auto Probe = [&](int Picture, const TRedPlace &At) {
    const unsigned X = unsigned(std::lround(At.X)), Y = unsigned(std::lround(At.Y));
    return IsRed(Pictures[Picture]->Pixels()[Y * Size + X]);
  };
  EXPECT_TRUE(Probe(0, Places[0]));
  EXPECT_FALSE(Probe(2, Places[0]));
  EXPECT_TRUE(Probe(2, Places[2]));
  EXPECT_FALSE(Probe(0, Places[2]));
}

TEST(SpineRender, ClippingAttachmentClipsNothingDrawn)
{
  // The clipping polygon's planes are alone in their attachment's group, so the red square
  // beside them on the same bone is drawn whole: as many red pixels as without the polygon.
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteSolidPng(Dir.File("images/red.png"), TVector3Byte(255, 0, 0));
  const std::string Plain = R"({"bones": [{"name": "root"}],
    "slots": [{"name": "hand", "bone": "root", "attachment": "red"})";
  const std::string Skin = R"("hand": {"red": {"width": 16, "height": 16}})";
  WriteFile(Dir.File("plain.json"), Plain + "], \"skins\": {\"default\": {" + Skin + "}}}");
  WriteFile(
      Dir.File("clipped.json"),
      Plain + R"(, {"name": "c", "bone": "root", "attachment": "clip"}], "skins": {"default": {)" + Skin +
          R"(, "c": {"clip": {"type": "clipping", "vertexCount": 4, "vertices": [0, 0, 4, 0, 4, 4, 0, 4]}}}}})");
  int Red[2] = {-1, -1};
  const char *Names[2] = {"plain", "clipped"};
  for (int I = 0; I < 2; ++I) {
    const std::string Out = Dir.File(std::string(Names[I]) + ".png");
    const TProcessResult R =
        RunProcess(ZelmarToolPath(), {"render", Dir.File(std::string(Names[I]) + ".json"), Out, "100x100"},
                   "", {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(R.ExitStatus, 0) << Names[I] << ": " << R.Error;
    const auto Image = LoadImage(Out);
    const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
    ASSERT_NE(Rgb, nullptr);
    Red[I] = RedPlace(*Rgb).Count;
  }
  EXPECT_GT(Red[0], 100);
  EXPECT_EQ(Red[1], Red[0]);
}

} // namespace spine_render_test
