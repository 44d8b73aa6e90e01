// "zelmar view FILE --screenshot OUT.png" writes the window's first frame with the
// model in it (with --touch and --inspector also the joystick and the inspector's
// panels); a missing file and a missing display end in a clear error.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* Why a screenshot of Model cannot be taken here, or "". */
std::string SkipReason(const std::string &Model)
{
  const char *D = std::getenv("DISPLAY");
  if (D == nullptr || *D == '\0')
    return "no display";
  if (!std::filesystem::exists(Model))
    return "package assimp-testmodels is not installed";
  return "";
}

} // namespace

TEST(ViewTool, ScreenshotOfARealModel)
{
  const std::string Model = "/usr/share/assimp/models/OBJ/spider.obj";
  if (const std::string Why = SkipReason(Model); !Why.empty())
    GTEST_SKIP() << Why;
  TTempDir Dir;
  const std::string Out = Dir.File("view.png");
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"view", Model, "--screenshot", Out});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  const auto Image = LoadImage(Out);
  const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
  ASSERT_NE(Rgb, nullptr);
  const Integer W = Integer(Rgb->Width()), H = Integer(Rgb->Height());
  const TVector3Byte Background = Rgb->Pixels()[0];
  Integer Covered = 0;
  for (Integer Y = H / 3; Y < 2 * H / 3; ++Y)
    for (Integer X = W / 3; X < 2 * W / 3; ++X)
      Covered += Rgb->Pixels()[std::size_t(Y * W + X)] == Background ? 0 : 1;
  EXPECT_GT(Covered, 100) << "the model covers the middle of the picture";
}

TEST(ViewTool, TouchJoysticksAndTheInspectorOnTheScreenshot)
{
  const std::string Model = "/usr/share/assimp/models/OBJ/spider.obj";
  if (const std::string Why = SkipReason(Model); !Why.empty())
    GTEST_SKIP() << Why;
  TTempDir Dir;
  const std::string Out = Dir.File("view.png");
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"view", Model, "--touch", "--inspector", "--screenshot", Out});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  const auto Image = LoadImage(Out);
  const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
  ASSERT_NE(Rgb, nullptr);
  const Integer W = Integer(Rgb->Width());
  const auto At = [&](Integer X, Integer Y) { return Rgb->Pixels()[std::size_t(Y * W + X)]; };
  // Row 0 is the bottom. The hierarchy panel (light) at the top left, the examine
  // navigation's pan lever (a white knob) 24 pixels from the bottom right corner.
  const TVector3Byte Panel = At(100, 300);
  EXPECT_GT(Panel.X, 180) << "hierarchy panel";
  EXPECT_GT(Panel.Z, 180) << "hierarchy panel";
  Integer White = 0;
  for (Integer Y = 60; Y < 140; ++Y)
    for (Integer X = 660; X < 740; ++X)
      White += At(X, Y).X > 240 && At(X, Y).Y > 240 && At(X, Y).Z > 240 ? 1 : 0;
  EXPECT_GT(White, 200) << "the lever's knob";
}

TEST(ViewTool, Errors)
{
  TTempDir Dir;
  const TProcessResult Missing =
      RunProcess(ZelmarToolPath(), {"view", Dir.File("none.x3dv"), "--screenshot", Dir.File("out.png")});
  EXPECT_NE(Missing.ExitStatus, 0);
  const TProcessResult Usage = RunProcess(ZelmarToolPath(), {"view"});
  EXPECT_NE(Usage.ExitStatus, 0);
  EXPECT_NE(Usage.Error.find("usage"), std::string::npos) << Usage.Error;
}

TEST(ViewTool, HelpListsKeysAndMouse)
{
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"view", "--help"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  for (const char *Part :
       {"W / S", "left drag", "wheel", "Escape", "Space / C", "pinch", "--touch", "F8", "F9"})
    EXPECT_NE(R.Output.find(Part), std::string::npos) << Part;
}

// Its box reaching infinity once stopped the tool; its picture is empty (the vertices lie at
// infinity), but the view opens and takes its screenshot.
TEST(ViewTool, ModelOfNonFiniteSizeGivesAScreenshot)
{
  const std::string Model =
      "/usr/share/assimp/models/glTF2/BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb";
  if (const std::string Why = SkipReason(Model); !Why.empty())
    GTEST_SKIP() << Why;
  TTempDir Dir;
  const std::string Out = Dir.File("view.png");
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"view", Model, "--screenshot", Out});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_TRUE(std::filesystem::exists(Out));
}

// The view runs the scene's time: a box that a looping TimeSensor moves stands elsewhere
// 1.3 s later (in one run of the window; the time starts at 0 on load).
TEST(ViewTool, AnimationsPlay)
{
  const char *D = std::getenv("DISPLAY");
  if (D == nullptr || *D == '\0')
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteFile(Dir.File("moving.x3dv"), R"(#X3D V3.2 utf8
PROFILE Interchange
NavigationInfo { timeOriginAtLoad TRUE }
Viewpoint { position 0 0 10 }
DEF T Transform { children Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } }
  geometry Box { size 2 2 2 } } }
DEF TS TimeSensor { cycleInterval 4 loop TRUE }
DEF PI PositionInterpolator { key [0 1] keyValue [-4 0 0, 4 0 0] }
ROUTE TS.fraction_changed TO PI.set_fraction
ROUTE PI.value_changed TO T.set_translation
)");
  const std::string A = Dir.File("a.png"), B = Dir.File("b.png");
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"view", Dir.File("moving.x3dv"), "--wait", "0.2", "--screenshot", A,
                                    "--wait", "1.3", "--screenshot", B});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  // The red box's middle column, on each picture.
  const auto RedMiddle = [](const std::string &File) {
    const auto Image = LoadImage(File);
    const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
    if (Rgb == nullptr)
      return -1.0;
    const Integer W = Integer(Rgb->Width()), Y = Integer(Rgb->Height()) / 2;
    double Sum = 0, Count = 0;
    for (Integer X = 0; X < W; ++X) {
      const TVector3Byte P = Rgb->Pixels()[std::size_t(Y * W + X)];
      if (P.X > 200 && P.Y < 60 && P.Z < 60) {
        Sum += X;
        ++Count;
      }
    }
    return Count > 0 ? Sum / Count : -1.0;
  };
  const double First = RedMiddle(A), Second = RedMiddle(B);
  ASSERT_GE(First, 0) << "the box is on the first picture";
  ASSERT_GE(Second, 0) << "the box is on the second picture";
  // 1.3 s of a 4 s cycle over 8 m: 2.6 m to the right, some 170 pixels (or more, as the
  // first frames may take longer).
  EXPECT_GT(Second - First, 100) << First << " " << Second;
}

namespace {

/* The pixel at X, Y (row 0 at the bottom) of the RGB picture File; (0, 0, 0) when unreadable. */
TVector3Byte PixelOf(const std::string &File, Integer X, Integer Y)
{
  const auto Image = LoadImage(File);
  const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
  if (Rgb == nullptr || X >= Integer(Rgb->Width()) || Y >= Integer(Rgb->Height()))
    return TVector3Byte(0, 0, 0);
  return Rgb->Pixels()[std::size_t(Y * Integer(Rgb->Width()) + X)];
}

std::string Rgb(const TVector3Byte &P)
{
  return std::to_string(P.X) + " " + std::to_string(P.Y) + " " + std::to_string(P.Z);
}

/* The share of pixels that differ by more than 8 in a channel between two pictures of one size. */
double DifferentShare(const std::string &FileA, const std::string &FileB)
{
  const auto A = LoadImage(FileA), B = LoadImage(FileB);
  const auto *RgbA = dynamic_cast<const TRGBImage *>(A.get());
  const auto *RgbB = dynamic_cast<const TRGBImage *>(B.get());
  if (RgbA == nullptr || RgbB == nullptr || RgbA->Width() != RgbB->Width() ||
      RgbA->Height() != RgbB->Height())
    return 1;
  const std::size_t N = std::size_t(RgbA->Width()) * RgbA->Height();
  std::size_t Different = 0;
  for (std::size_t I = 0; I < N; ++I) {
    const TVector3Byte P = RgbA->Pixels()[I], Q = RgbB->Pixels()[I];
    if (std::abs(P.X - Q.X) > 8 || std::abs(P.Y - Q.Y) > 8 || std::abs(P.Z - Q.Z) > 8)
      ++Different;
  }
  return double(Different) / double(N);
}

} // namespace

// What "zelmar render" writes is what the view shows: an LOD 12.6 units away with range 5
// shows its second level in both, a ScreenEffect applies in both, and a model without a
// viewpoint is framed alike.
TEST(ViewTool, RenderAndViewShowTheSame)
{
  const char *D = std::getenv("DISPLAY");
  if (D == nullptr || *D == '\0')
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteFile(Dir.File("lod.x3dv"), R"(#X3D V3.2 utf8
PROFILE Interchange
Viewpoint { position 0 0 12.6 }
LOD { range [5] level [
  Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } } geometry Box { size 3 3 3 } }
  Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0 0 1 } } geometry Box { size 3 3 3 } }
] }
)");
  const std::string Rendered = Dir.File("render.png"), Viewed = Dir.File("view.png");
  TProcessResult R = RunProcess(ZelmarToolPath(), {"render", Dir.File("lod.x3dv"), Rendered});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  R = RunProcess(ZelmarToolPath(), {"view", Dir.File("lod.x3dv"), "--screenshot", Viewed});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  for (const std::string &File : {Rendered, Viewed}) {
    const TVector3Byte Middle = PixelOf(File, 400, 300);
    EXPECT_GT(Middle.Z, 200) << File << ": the far level (blue)";
    EXPECT_LT(Middle.X, 50) << File << ": not the near level (red)";
  }
  EXPECT_LT(DifferentShare(Rendered, Viewed), 0.01);

  // A ScreenEffect that greys the picture greys both.
  WriteFile(Dir.File("grey.x3dv"), R"(#X3D V3.2 utf8
PROFILE Interchange
Viewpoint { position 0 0 8 }
Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } } geometry Box { size 3 3 3 } }
ScreenEffect { shaders ComposedShader { language "GLSL" parts ShaderPart { type "FRAGMENT" url "data:text/plain,
void main(void) { vec4 c = screenf_get_original_color(); float g = (c.r + c.g + c.b) / 3.0; gl_FragColor = vec4(g, g, g, c.a); }" } } }
)");
  R = RunProcess(ZelmarToolPath(), {"render", Dir.File("grey.x3dv"), Rendered});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  R = RunProcess(ZelmarToolPath(), {"view", Dir.File("grey.x3dv"), "--screenshot", Viewed});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  for (const std::string &File : {Rendered, Viewed}) {
    const TVector3Byte Middle = PixelOf(File, 400, 300);
    EXPECT_NEAR(Middle.X, 85, 3) << File << ": red greyed";
    EXPECT_EQ(Middle.X, Middle.Z) << File;
  }
  EXPECT_LT(DifferentShare(Rendered, Viewed), 0.01);

  const std::string Model = "/usr/share/assimp/models/glTF2/BoxTextured-glTF/BoxTextured.gltf";
  if (!std::filesystem::exists(Model))
    GTEST_SKIP() << "package assimp-testmodels is not installed";
  R = RunProcess(ZelmarToolPath(), {"render", Model, Rendered});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  R = RunProcess(ZelmarToolPath(), {"view", Model, "--screenshot", Viewed});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_LT(DifferentShare(Rendered, Viewed), 0.01) << "the same size and place";
}

TEST(RenderTool, ViewpointPastTheListIsAnError)
{
  const char *D = std::getenv("DISPLAY");
  if (D == nullptr || *D == '\0')
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteFile(Dir.File("two.x3dv"), "#X3D V3.2 utf8\nPROFILE Interchange\nViewpoint { position 0 0 10 }\n"
                                  "Viewpoint { position 0 0 20 }\nShape { geometry Box { } }\n");
  const TProcessResult Past =
      RunProcess(ZelmarToolPath(), {"render", Dir.File("two.x3dv"), Dir.File("out.png"), "--viewpoint", "5"});
  EXPECT_EQ(Past.ExitStatus, 2);
  EXPECT_NE(Past.Error.find("has 2 viewpoints"), std::string::npos) << Past.Error;
  EXPECT_FALSE(std::filesystem::exists(Dir.File("out.png")));
  const TProcessResult Last =
      RunProcess(ZelmarToolPath(), {"render", Dir.File("two.x3dv"), Dir.File("out.png"), "--viewpoint", "1"});
  EXPECT_EQ(Last.ExitStatus, 0) << Last.Error;
}

namespace {

// A floor with a red box standing on it and a blue one behind, seen from above the front.
const char *const ScreenSpaceModel = R"(#X3D V3.2 utf8
PROFILE Interchange
Viewpoint { position 0 3 8 orientation 1 0 0 -0.35 }
DirectionalLight { direction -0.3 -1 -0.5 }
Transform { translation 0 -0.5 0 children Shape { appearance Appearance { material Material { diffuseColor 0.8 0.8 0.8 } } geometry Box { size 20 1 20 } } }
Transform { translation 0 1 0 children Shape { appearance Appearance { material Material { diffuseColor 0.9 0.2 0.2 } } geometry Box { size 2 2 2 } } }
Transform { translation 2 1 -3 children Shape { appearance Appearance { material Material { diffuseColor 0.2 0.3 0.9 } } geometry Box { size 1 2 1 } } }
)";

/* The mean of R + G + B over the rectangle [X0, X1) x [Y0, Y1) (row 0 at the bottom), and
   the mean of R - G there. */
void MeanOf(const std::string &File, Integer X0, Integer Y0, Integer X1, Integer Y1, double &Brightness,
            double &Redness)
{
  Brightness = Redness = -1000;
  const auto Image = LoadImage(File);
  const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
  if (Rgb == nullptr)
    return;
  double B = 0, R = 0, N = 0;
  for (Integer Y = Y0; Y < Y1; ++Y)
    for (Integer X = X0; X < X1; ++X) {
      const TVector3Byte P = Rgb->Pixels()[std::size_t(Y * Integer(Rgb->Width()) + X)];
      B += P.X + P.Y + P.Z;
      R += P.X - P.Y;
      ++N;
    }
  Brightness = B / N;
  Redness = R / N;
}

} // namespace

// Ambient occlusion darkens the floor around the boxes, in the view and in render; the rest
// of the picture keeps its colours (the boxes' fronts).
TEST(ScreenSpaceEffects, AmbientOcclusionDarkensTheFloorNearTheBoxes)
{
  const char *D = std::getenv("DISPLAY");
  if (D == nullptr || *D == '\0')
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteFile(Dir.File("boxes.x3dv"), ScreenSpaceModel);
  const std::string Model = Dir.File("boxes.x3dv");
  for (const bool View : {true, false}) {
    SCOPED_TRACE(View ? "view" : "render");
    const std::string Plain = Dir.File("plain.png"), Occluded = Dir.File("ssao.png");
    const auto Run = [&](const std::string &Out, bool Ssao) {
      std::vector<std::string> Args = View ? std::vector<std::string>{"view", Model, "--screenshot", Out}
                                           : std::vector<std::string>{"render", Model, Out};
      if (Ssao)
        Args.push_back("--ssao");
      return RunProcess(ZelmarToolPath(), Args);
    };
    TProcessResult R = Run(Plain, false);
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    R = Run(Occluded, true);
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    // The floor just left of the red box (x 270..295, rows 300..400 from the bottom).
    double PlainFloor, OccludedFloor, PlainFront, OccludedFront, Redness;
    MeanOf(Plain, 270, 300, 295, 400, PlainFloor, Redness);
    MeanOf(Occluded, 270, 300, 295, 400, OccludedFloor, Redness);
    MeanOf(Plain, 350, 300, 450, 400, PlainFront, Redness);
    MeanOf(Occluded, 350, 300, 450, 400, OccludedFront, Redness);
    std::printf("%s: floor by the box %.1f, with occlusion %.1f; box front %.1f, %.1f\n",
                View ? "view" : "render", PlainFloor, OccludedFloor, PlainFront, OccludedFront);
    // As much in render as in the view: both draw through the same viewport and depth planes.
    EXPECT_LT(OccludedFloor, PlainFloor * 0.95) << "darker by the box";
    EXPECT_NEAR(OccludedFront, PlainFront, PlainFront * 0.05) << "the flat front of the box keeps its colour";
  }
}

// Reflections put the red box's colour into the floor in front of it, in the view and in render.
TEST(ScreenSpaceEffects, ReflectionsShowTheBoxOnTheFloor)
{
  const char *D = std::getenv("DISPLAY");
  if (D == nullptr || *D == '\0')
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteFile(Dir.File("boxes.x3dv"), ScreenSpaceModel);
  const std::string Model = Dir.File("boxes.x3dv");
  for (const bool View : {true, false}) {
    SCOPED_TRACE(View ? "view" : "render");
    const std::string Plain = Dir.File("plain.png"), Reflecting = Dir.File("ssr.png");
    const auto Run = [&](const std::string &Out, bool Ssr) {
      std::vector<std::string> Args = View ? std::vector<std::string>{"view", Model, "--screenshot", Out}
                                           : std::vector<std::string>{"render", Model, Out};
      if (Ssr)
        Args.push_back("--ssr");
      return RunProcess(ZelmarToolPath(), Args);
    };
    TProcessResult R = Run(Plain, false);
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    R = Run(Reflecting, true);
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    // The floor below the red box's front (x 340..460, rows 160..220 from the bottom).
    double Brightness, PlainRed, ReflectedRed;
    MeanOf(Plain, 340, 160, 460, 220, Brightness, PlainRed);
    MeanOf(Reflecting, 340, 160, 460, 220, Brightness, ReflectedRed);
    std::printf("%s: red - green on the floor in front %.1f, with reflections %.1f\n",
                View ? "view" : "render", PlainRed, ReflectedRed);
    EXPECT_LT(PlainRed, 10) << "a grey floor";
    EXPECT_GT(ReflectedRed, PlainRed + 30) << "the red box seen in it";
  }
}

// What "zelmar render" writes equals "zelmar view --screenshot" at the same moment, for
// screen-space effects, a viewpoint's field of view, a second viewpoint bound and models
// without a viewpoint; a few telling pixels say the picture is the one meant.
TEST(ViewTool, RenderWritesWhatTheViewShows)
{
  const char *D = std::getenv("DISPLAY");
  if (D == nullptr || *D == '\0')
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteFile(Dir.File("boxes.x3dv"), ScreenSpaceModel);
  // The unit box's front, 9.5 away, spans 2 x 104 px of the 600 px height at 0.3 rad
  // (at the default 45 degrees, 2 x 38).
  WriteFile(Dir.File("fov.x3dv"), R"(#X3D V3.2 utf8
PROFILE Interchange
Viewpoint { position 0 0 10 fieldOfView 0.3 }
Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } } geometry Box { size 1 1 1 } }
)");
  // The view binds the second viewpoint as its scene starts: a green box, not the red one.
  WriteFile(Dir.File("bind.x3dv"), R"(#X3D V3.2 utf8
PROFILE Interchange
Viewpoint { position 0 0 6 }
DEF Other Viewpoint { position 20 0 6 }
Transform { children Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } } geometry Box { } } }
Transform { translation 20 0 0 children Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0 1 0 } } geometry Box { } } }
DEF Start TimeSensor { loop TRUE }
ROUTE Start.isActive TO Other.set_bind
)");
  struct TCase {
    const char *Name;
    std::string Model;
    std::vector<std::string> Options;
    /* Pixels (row 0 at the bottom) and their colours in both pictures ("" skips the check). */
    std::vector<std::tuple<Integer, Integer, std::string>> Pixels;
  };
  const std::vector<TCase> Cases = {
      {"ssao", Dir.File("boxes.x3dv"), {"--ssao"}, {}},
      {"ssr", Dir.File("boxes.x3dv"), {"--ssr"}, {}},
      {"field of view", Dir.File("fov.x3dv"), {}, {{400 + 95, 300, "255 0 0"}, {400 + 115, 300, "26 26 26"}}},
      {"bound viewpoint", Dir.File("bind.x3dv"), {"--time", "0"}, {{400, 300, "0 255 0"}}},
      {"obj without viewpoint", "/usr/share/assimp/models/OBJ/spider.obj", {}, {}},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    if (!std::filesystem::exists(C.Model)) {
      std::printf("%s: skipped, %s not installed (assimp-testmodels)\n", C.Name, C.Model.c_str());
      continue;
    }
    const std::string Rendered = Dir.File("render.png"), Viewed = Dir.File("view.png");
    std::vector<std::string> Args = {"render", C.Model, Rendered};
    Args.insert(Args.end(), C.Options.begin(), C.Options.end());
    TProcessResult R = RunProcess(ZelmarToolPath(), Args);
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    Args = {"view", C.Model, "--screenshot", Viewed};
    for (const std::string &O : C.Options)
      if (O == "--ssao" || O == "--ssr")
        Args.push_back(O);
    R = RunProcess(ZelmarToolPath(), Args);
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    for (const auto &[X, Y, Colour] : C.Pixels)
      for (const std::string &File : {Rendered, Viewed})
        EXPECT_EQ(Rgb(PixelOf(File, X, Y)), Colour) << File << " at " << X << ", " << Y;
    const double Share = DifferentShare(Rendered, Viewed);
    std::printf("%s: %.4f of the pixels differ\n", C.Name, Share);
    EXPECT_LT(Share, 0.01);
  }
}

// The inspector's profiler graph fills as the window runs: the stacked layers (the render
// layer in blue) and the green FPS line, left of the legend.
TEST(ViewTool, InspectorProfilerGraphFills)
{
  const char *D = std::getenv("DISPLAY");
  if (D == nullptr || *D == '\0')
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteFile(Dir.File("box.x3dv"), "#X3D V3.2 utf8\nPROFILE Interchange\nShape { geometry Box { } }\n");
  const std::string Out = Dir.File("inspector.png");
  const TProcessResult R = RunProcess(
      ZelmarToolPath(), {"view", Dir.File("box.x3dv"), "--inspector", "--wait", "4", "--screenshot", Out});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  const auto Image = LoadImage(Out);
  const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
  ASSERT_NE(Rgb, nullptr);
  // The graph: the profiler panel's lower part, top middle of the window (rows 460..528
  // from the bottom), left of the legend (x < 420).
  Integer Blue = 0, Green = 0;
  for (Integer Y = 460; Y < 528; ++Y)
    for (Integer X = 200; X < 420; ++X) {
      const TVector3Byte P = Rgb->Pixels()[std::size_t(Y * Integer(Rgb->Width()) + X)];
      Blue += P.Z > P.X + 60 && P.Z > P.Y + 60 ? 1 : 0;
      Green += P.Y > P.X + 60 && P.Y > P.Z + 60 ? 1 : 0;
    }
  std::printf("graph pixels: blue %d, green %d\n", Blue, Green);
  EXPECT_GT(Blue, 20) << "the render layer";
  EXPECT_GT(Green, 30) << "the FPS line (and its label)";
}

// At the default 800 x 600 the inspector's side panels are wide enough for whole names (at
// least 300 pixels, not a quarter of the window) and start below the profiler.
TEST(ViewTool, InspectorPanelsReadableAt800x600)
{
  const char *D = std::getenv("DISPLAY");
  if (D == nullptr || *D == '\0')
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteFile(Dir.File("none.x3dv"), "#X3D V3.2 utf8\nPROFILE Interchange\n");
  const std::string Out = Dir.File("inspector.png");
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"view", Dir.File("none.x3dv"), "--inspector", "--screenshot", Out});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  // Rows from the bottom: the panels' bodies at row 300, the profiler's graph at row 500.
  const TVector3Byte Hierarchy = PixelOf(Out, 285, 300), Properties = PixelOf(Out, 515, 300),
                     Between = PixelOf(Out, 400, 300), ProfilerLeft = PixelOf(Out, 205, 500);
  EXPECT_GT(Hierarchy.X, 180) << "the hierarchy panel reaches x 285: " << Rgb(Hierarchy);
  EXPECT_GT(Properties.X, 180) << "the properties panel reaches x 515: " << Rgb(Properties);
  EXPECT_LT(Between.X, 60) << "the viewport between them: " << Rgb(Between);
  EXPECT_LT(ProfilerLeft.X, 120) << "the profiler's dark graph, not a panel over it: " << Rgb(ProfilerLeft);
}

// A glTF animation (its sensor starts at time 0) plays in the view as in render --time:
// the skinned sample bends between two screenshots of one run.
TEST(ViewTool, GltfSkinAnimationPlays)
{
  const std::string Model = "/usr/share/assimp/models/glTF2/simple_skin/simple_skin.gltf";
  if (const std::string Why = SkipReason(Model); !Why.empty())
    GTEST_SKIP() << Why;
  TTempDir Dir;
  const std::string A = Dir.File("a.png"), B = Dir.File("b.png");
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"view", Model, "--wait", "0.2", "--screenshot", A,
                                                         "--wait", "1", "--screenshot", B});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_GT(DifferentShare(A, B), 0.02) << "the joint bent";
}
