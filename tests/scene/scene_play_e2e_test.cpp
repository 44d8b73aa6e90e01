// "zelmar scene play FILE --animation NAME": the scene's time runs a named animation in
// steps and the tool prints the field values that change; bad input gives a clear error
// and a non-zero exit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/test_env.h"

using namespace zelmar::test;

namespace {

// A TimeSensor drives a PositionInterpolator that moves a Transform from x 0 to x 2 in
// one second; another TimeSensor is never played.
const char *const MoverText = R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Mover Transform {
  children Shape {
    geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] }
  }
}
DEF Slide TimeSensor { cycleInterval 1 }
DEF Path PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 2 0 0 ] }
DEF Idle TimeSensor { cycleInterval 3 }
ROUTE Slide.fraction_changed TO Path.set_fraction
ROUTE Path.value_changed TO Mover.set_translation
)";

// Splits Text at newlines and keeps, in order and without the newline, the lines that hold Part
// anywhere. Part is a plain substring, so callers add a dot or spaces to a name to keep similar
// names out. No match gives an empty vector.
std::vector<std::string> LinesWith(const std::string &Text, const std::string &Part)
{
  std::vector<std::string> Result;
  std::istringstream Stream(Text);
  // getline also yields a last line that has no newline, and on empty text the loop body never
  // runs.
  for (std::string Line; std::getline(Stream, Line);)
    if (Line.find(Part) != std::string::npos)
      Result.push_back(Line);
  return Result;
}

// googletest builds a new fixture object for each test, so each one starts from a newly written
// model at File. A test may overwrite File before it calls Play, because the tool process reads
// the file when it runs.
class ScenePlay : public testing::Test {
protected:
  // The assignment is itself the first argument, so the path that is written is the one Play later
  // passes to the tool.
  void SetUp() override { WriteFile(File = Dir.File("mover.x3dv"), MoverText); }
  TProcessResult Play(const std::vector<std::string> &Options) const
  {
    // The file comes before the options, and an empty Options leaves just the file, which is how
    // the case without an animation name is made.
    std::vector<std::string> Args{"scene", "play", File};
    Args.insert(Args.end(), Options.begin(), Options.end());
    return RunProcess(ZelmarToolPath(), Args);
  }
  TTempDir Dir;
  std::string File;
};

} // namespace

TEST_F(ScenePlay, InterpolatorMovesTheTransformStepByStep)
{
  // 1.5 s in steps of 0.25 s makes the 6 steps of the first line. At 0.25 s the fraction is 0.25,
  // so x is 2 * 0.25 = 0.5; the steps at 1.25 and 1.5 must add no Mover line.
  const TProcessResult R = Play({"--animation", "Slide", "--seconds", "1.5", "--step", "0.25"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  // rfind with position 0 can match only at the very start, so this is a "starts with" check.
  EXPECT_EQ(R.Output.rfind("animation: Slide, cycle 1s, once, 6 steps of 0.25s\n", 0), 0u) << R.Output;
  // Each step prints only what changed; the cycle ends at 1 s, so nothing moves after it.
  EXPECT_EQ(LinesWith(R.Output, "Mover."),
            (std::vector<std::string>{"0.25 Mover.translation 0.5 0 0", "0.5 Mover.translation 1 0 0",
                                      "0.75 Mover.translation 1.5 0 0", "1 Mover.translation 2 0 0"}))
      << R.Output;
  // The started TimeSensor's own fields change at the start (time 0 is the start).
  EXPECT_NE(R.Output.find("0 Slide.enabled TRUE\n"), std::string::npos) << R.Output;
  EXPECT_NE(R.Output.find("0 Slide.startTime 0\n"), std::string::npos) << R.Output;
  // The dot selects field lines of Idle, so its name could still appear elsewhere in the output.
  EXPECT_TRUE(LinesWith(R.Output, "Idle.").empty()) << "a TimeSensor not played stays";
  // The newline in front demands that the summary starts a line; the count after it is left open.
  EXPECT_NE(R.Output.find("\nchanges: "), std::string::npos) << R.Output;
}

TEST_F(ScenePlay, LoopKeepsMovingAndDefaultsToOneCycle)
{
  // Without --seconds the run lasts one cycle even with --loop: 1 s in steps of 0.5 s is 2 steps.
  TProcessResult R = Play({"--animation", "Slide", "--step", "0.5", "--loop"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("looping, 2 steps of 0.5s\n"), std::string::npos) << "one cycle: " << R.Output;
  R = Play({"--animation", "Slide", "--seconds", "2", "--step", "0.5", "--loop"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  // Two cycles of two steps give one line per step. The start pose equals the loaded 0 0 0, so
  // time 0 adds none, and each step's value must differ from the one before it.
  EXPECT_EQ(LinesWith(R.Output, "Mover.").size(), 4u)
      << "the same values are printed once per change: " << R.Output;
  // 1.5 s is halfway through the second cycle, so x is 1 again as it was at 0.5 s. Without the
  // loop x would have stayed at 2.
  EXPECT_NE(R.Output.find("1.5 Mover.translation 1 0 0\n"), std::string::npos) << R.Output;
}

TEST_F(ScenePlay, BadInputFailsClearly)
{
  // Options follow the file on the command line, Error is a part of the expected error text, and
  // Name only labels a failure.
  struct TCase {
    const char *Name;
    std::vector<std::string> Options;
    const char *Error;
  };
  // The limits differ on purpose in the messages: a step must be above 0, while 0 seconds is
  // within the stated range. The "too many steps" case asks for 1e9 / 1e-3 = 1e12 steps, so it has
  // to be refused before playing.
  const TCase Cases[] = {
      {"unknown animation", {"--animation", "Fly"}, "no animation named \"Fly\""},
      {"animation names differ in case", {"--animation", "slide"}, "(animations: Slide, Idle)"},
      {"no animation", {}, "--animation NAME are needed"},
      {"zero step", {"--animation", "Slide", "--step", "0"}, "--step needs a number > 0"},
      {"negative seconds", {"--animation", "Slide", "--seconds", "-1"}, "--seconds needs a number >= 0"},
      {"too many steps", {"--animation", "Slide", "--seconds", "1e9", "--step", "1e-3"}, "too many steps"},
      {"unknown option", {"--animation", "Slide", "--fast"}, "unexpected argument: --fast"},
  };
  for (const TCase &C : Cases) {
    // The checks in this loop are EXPECTs, so one failing case does not hide the ones after it.
    const TProcessResult R = Play(C.Options);
    EXPECT_NE(R.ExitStatus, 0) << C.Name;
    EXPECT_NE(R.Error.find(C.Error), std::string::npos) << C.Name << ": " << R.Error;
  }
  // Play always passes File, so a path that does not exist needs its own call. Only the exit
  // status is checked here, not the message.
  const TProcessResult Missing =
      RunProcess(ZelmarToolPath(), {"scene", "play", Dir.File("missing.x3dv"), "--animation", "Slide"});
  EXPECT_NE(Missing.ExitStatus, 0);
}

TEST_F(ScenePlay, HelpAndInfoListTheAnimations)
{
  // Asking for help counts as success: exit status 0, with the text on the normal output rather
  // than the error output.
  TProcessResult R = RunProcess(ZelmarToolPath(), {"scene", "play", "--help"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("zelmar scene play FILE --animation NAME"), std::string::npos) << R.Output;
  R = RunProcess(ZelmarToolPath(), {"scene", "--help"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("zelmar scene play FILE"), std::string::npos) << R.Output;
  // The expected text spans three lines, so it also fixes the order (as in the model) and that
  // each cycle length follows its name.
  R = RunProcess(ZelmarToolPath(), {"scene", "info", File});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("animations: 2\n  Slide 1s\n  Idle 3s\n"), std::string::npos) << R.Output;
}

TEST(ScenePlayInstalled, MotionCaptureSkeletonMovesItsBones)
{
  const std::string File = "/usr/share/assimp/models/WRL/MotionCaptureROM.WRL";
  // The model comes from a separate package, so its absence skips the test instead of failing it.
  if (!std::filesystem::exists(File))
    GTEST_SKIP() << "assimp-testmodels is not installed";
  // No --step is given: 0.1 s in the 5 steps expected below means 0.02 s per step.
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"scene", "play", File, "--animation", "Bip01-TIMER", "--seconds", "0.1"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(R.Output.rfind("animation: Bip01-TIMER, cycle 45.27s, once, 5 steps of 0.02s\n", 0), 0u)
      << R.Output.substr(0, 200);
  // The root bone moves at every step; the values are short (6 significant digits).
  const std::vector<std::string> Root = LinesWith(R.Output, " Bip01.translation ");
  // An ASSERT, because Root[0] and Root[4] are read below and a shorter list would be indexed past
  // its end.
  ASSERT_EQ(Root.size(), 5u) << R.Output.substr(0, 2000);
  EXPECT_EQ(Root[0], "0.02 Bip01.translation 0.3236 34.08 -19.502");
  EXPECT_EQ(Root[4].rfind("0.1 Bip01.translation ", 0), 0u) << Root[4];
  // This counts printed lines over the whole run, not distinct bones: a bone that turns at each of
  // the five steps adds five.
  EXPECT_GT(LinesWith(R.Output, ".rotation ").size(), 50u) << "many bones turn";
}

namespace {

// Walk moves the Transform, Blush colours the Material red; each touches only its field.
const char *const TwoAnimationsText = R"(#X3D V3.2 utf8
PROFILE Interchange
WorldInfo { title "Two Moves" }
DEF Mover Transform {
  children Shape {
    appearance Appearance { material DEF Mat Material { diffuseColor 1 1 1 } }
    geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] }
  }
}
DEF Walk TimeSensor { cycleInterval 1 }
DEF Path PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 2 0 0 ] }
DEF Blush TimeSensor { cycleInterval 1 }
DEF Tint ColorInterpolator { key [ 0 1 ] keyValue [ 1 0 0, 1 0 0 ] }
ROUTE Walk.fraction_changed TO Path.set_fraction
ROUTE Path.value_changed TO Mover.set_translation
ROUTE Blush.fraction_changed TO Tint.set_fraction
ROUTE Tint.value_changed TO Mat.set_diffuseColor
)";

// Matches a whole line, since the newlines on both sides rule out a longer one: "1
// Mover.translation 2 0 0" is not found inside "0.1 Mover.translation 2 0 0". The very first line
// of the output has no newline before it and so can never match.
bool Has(const std::string &Output, const std::string &Line)
{
  return Output.find("\n" + Line + "\n") != std::string::npos;
}

} // namespace

// Both animations share one timeline: Walk fills 0 to 1 s and Blush goes on from there, so the
// times printed for Blush start after 1. The same switch is run first without and then with a
// transition, and last come option sets that must be refused.
TEST(ScenePlaySwitch, ThenResetsTheAnimatedFieldsAndCrossFades)
{
  TTempDir Dir;
  const std::string File = Dir.File("two.x3dv");
  WriteFile(File, TwoAnimationsText);
  TProcessResult R = RunProcess(
      ZelmarToolPath(), {"scene", "play", File, "--animation", "Walk", "--step", "0.25", "--then", "Blush"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  // The list joins the fields of both animations, although Walk alone is playing when the run
  // begins.
  EXPECT_TRUE(Has(R.Output, "animated fields (2): Mover translation, Mat diffuseColor")) << R.Output;
  EXPECT_TRUE(Has(R.Output, "1 Mover.translation 2 0 0")) << R.Output;
  // With no --seconds, Walk gets its one cycle of 1 s, which puts the switch at 1, and Blush gets
  // its own cycle after it.
  EXPECT_TRUE(Has(R.Output, "then: Blush at 1, cycle 1s, transition 0s, for 1s")) << R.Output;
  // The switch: Walk's field goes back to its loaded value, Blush colours at once.
  EXPECT_TRUE(Has(R.Output, "1.25 Mover.translation 0 0 0")) << R.Output;
  EXPECT_TRUE(Has(R.Output, "1.25 Mat.diffuseColor 1 0 0")) << R.Output;
  // Four lines from Walk (0.25, 0.5, 0.75 and 1) and one for the reset at 1.25; a sixth would mean
  // that Walk still moved the Transform.
  EXPECT_EQ(LinesWith(R.Output, "Mover.translation").size(), 5u) << R.Output;

  // Over half a second Walk's pose fades out while Blush's fades in.
  R = RunProcess(ZelmarToolPath(), {"scene", "play", File, "--animation", "Walk", "--step", "0.25", "--then",
                                    "Blush", "--transition", "0.5"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  // The fade is at one half here: x lies midway between Walk's last 2 and the loaded 0. The half
  // second therefore counts from the step at 1.25, not from the switch at 1, and is complete at
  // 1.75.
  EXPECT_TRUE(Has(R.Output, "1.5 Mover.translation 1 0 0")) << R.Output;
  // Midway between the loaded white 1 1 1 and the red 1 0 0, which gives 1 0.5 0.5.
  EXPECT_TRUE(Has(R.Output, "1.5 Mat.diffuseColor 1 0.5 0.5")) << R.Output;
  EXPECT_TRUE(Has(R.Output, "1.75 Mover.translation 0 0 0")) << "the old pose ends: " << R.Output;
  EXPECT_TRUE(Has(R.Output, "1.75 Mat.diffuseColor 1 0 0")) << R.Output;

  // An unknown second animation, a transition with nothing to change to, and a negative
  // transition.
  for (const std::vector<std::string> &Bad :
       {std::vector<std::string>{"--animation", "Walk", "--then", "Fly"},
        std::vector<std::string>{"--animation", "Walk", "--transition", "1"},
        std::vector<std::string>{"--animation", "Walk", "--then", "Blush", "--transition", "-1"}}) {
    std::vector<std::string> Args{"scene", "play", File};
    Args.insert(Args.end(), Bad.begin(), Bad.end());
    const TProcessResult Failed = RunProcess(ZelmarToolPath(), Args);
    // The last option tells the cases apart in a failure message.
    EXPECT_NE(Failed.ExitStatus, 0) << Bad.back();
    // Only the prefix is compared: the error must come from this command, whatever its wording.
    EXPECT_NE(Failed.Error.find("zelmar: scene play: "), std::string::npos) << Failed.Error;
  }
}

// Packs three pictures into a sheet, then plays each animation by name and compares the
// coordinates it sets. walk_1 and walk_2 become the animation "walk", and jump.png becomes "jump".
TEST(ScenePlaySwitch, OnlyTheNamedAnimationOfASpriteSheetPlays)
{
  TTempDir Dir;
  // Two walk frames of different sizes and one jump frame.
  const struct {
    // No two pictures have the same size, so that each frame gives different coordinates and can
    // be recognised by them.
    const char *Name;
    int Width, Height;
  } Images[] = {{"walk_1.png", 20, 30}, {"walk_2.png", 24, 30}, {"jump.png", 40, 10}};
  std::vector<std::string> Pack = {"sprite-sheet", "pack"};
  for (const auto &I : Images) {
    // The pictures are drawn by ImageMagick's convert as plain red canvases, "20x30" for the
    // first. Where that program is missing the test fails; it does not skip.
    const TProcessResult Made =
        RunProcess("convert", {"-size", std::to_string(I.Width) + "x" + std::to_string(I.Height), "xc:red",
                               Dir.File(I.Name)});
    ASSERT_EQ(Made.ExitStatus, 0) << Made.Error;
    Pack.push_back(Dir.File(I.Name));
  }
  const std::string Sheet = Dir.File("hero.starling-xml");
  // The output file follows the input pictures. At 4 frames per second a frame lasts 0.25 s, so
  // the 0.125 s steps used below cannot jump over one.
  Pack.insert(Pack.end(), {Sheet, "--max-width=48", "--fps=4"});
  const TProcessResult Packed = RunProcess(ZelmarToolPath(), Pack);
  ASSERT_EQ(Packed.ExitStatus, 0) << Packed.Error;

  // Cuts off what stands before the field name, such as the time, so that frames from different
  // runs compare equal when their coordinates do. The find cannot fail, as LinesWith has already
  // chosen lines with that text.
  const auto Coordinates = [](const std::string &Output) {
    std::vector<std::string> Result;
    for (const std::string &Line : LinesWith(Output, " Coordinate.point "))
      Result.push_back(Line.substr(Line.find(" Coordinate.point ")));
    return Result;
  };
  const TProcessResult Jump =
      RunProcess(ZelmarToolPath(), {"scene", "play", Sheet, "--animation", "jump", "--step", "0.125"});
  ASSERT_EQ(Jump.ExitStatus, 0) << Jump.Error;
  const std::vector<std::string> JumpFrames = Coordinates(Jump.Output);
  // The single jump frame differs from the loaded walk frame, so it is printed once. It must
  // exist, because JumpFrames[0] is read below.
  ASSERT_EQ(JumpFrames.size(), 1u) << Jump.Output;
  const TProcessResult Walk = RunProcess(
      ZelmarToolPath(), {"scene", "play", Sheet, "--animation", "walk", "--step", "0.125", "--seconds", "1"});
  ASSERT_EQ(Walk.ExitStatus, 0) << Walk.Error;
  const std::vector<std::string> WalkFrames = Coordinates(Walk.Output);
  EXPECT_EQ(WalkFrames.size(), 1u) << "the second walk frame (the first is the loaded one): " << Walk.Output;
  // With no walk frames this loop checks nothing; the size check above covers that case.
  for (const std::string &Frame : WalkFrames)
    EXPECT_NE(Frame, JumpFrames[0]) << "jump played too: " << Walk.Output;
  EXPECT_TRUE(LinesWith(Walk.Output, " jump.").empty()) << Walk.Output;
}

// Compares an open shape, a single triangle, with a closed one, a tetrahedron, to get both answers
// to the manifold question.
TEST(ScenePlaySwitch, InfoPrintsEdgesManifoldAndCaption)
{
  TTempDir Dir;
  const std::string Open = Dir.File("two.x3dv"), Closed = Dir.File("closed.x3dv");
  WriteFile(Open, TwoAnimationsText);
  WriteFile(Closed, "#X3D V3.2 utf8\nPROFILE Interchange\nShape { geometry IndexedFaceSet {\n"
                    "  coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 0 0 1 ] }\n"
                    "  coordIndex [ 0 2 1 -1, 0 1 3 -1, 0 3 2 -1, 1 2 3 -1 ] } }\n");
  TProcessResult R = RunProcess(ZelmarToolPath(), {"scene", "info", Open});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_TRUE(Has(R.Output, "caption: Two Moves")) << R.Output;
  // One triangle has three edges, and each belongs to that face alone, so all three are border
  // edges.
  EXPECT_TRUE(Has(R.Output, "edges: 0 manifold, 3 border")) << R.Output;
  EXPECT_TRUE(Has(R.Output, "manifold: no")) << R.Output;
  // One field for each animation: the Transform's translation and the Material's diffuseColor.
  EXPECT_TRUE(Has(R.Output, "animated fields: 2")) << R.Output;
  R = RunProcess(ZelmarToolPath(), {"scene", "info", Closed});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  // Four triangles have 4 * 3 = 12 sides, and each edge is shared by two of them, which leaves 6
  // edges. The faces are wound so that neighbours run along their common edge in opposite
  // directions.
  EXPECT_TRUE(Has(R.Output, "edges: 6 manifold, 0 border")) << R.Output;
  EXPECT_TRUE(Has(R.Output, "manifold: yes (every shape is closed)")) << R.Output;
  EXPECT_NE(R.Output.find("caption: "), std::string::npos)
      << "the file name without a WorldInfo: " << R.Output;
}

TEST(ScenePlaySwitch, X3DAnimateWithANamedAnimation)
{
  TTempDir Dir;
  const std::string File = Dir.File("two.x3dv");
  WriteFile(File, TwoAnimationsText);
  // Without a name the clock starts at 0, where both TimeSensors (startTime 0) run.
  TProcessResult R = RunProcess(ZelmarToolPath(), {"x3d", "animate", File, "--times", "0,0.5"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_FALSE(LinesWith(R.Output, "Blush").empty()) << R.Output;
  R = RunProcess(ZelmarToolPath(), {"x3d", "animate", File, "--times", "0,0.5", "--animation", "Walk"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_TRUE(LinesWith(R.Output, "Blush").empty()) << R.Output;
  // At 0.5 s Walk is halfway from x 0 to x 2.
  EXPECT_FALSE(LinesWith(R.Output, "Transform(Mover).translation_changed 1 0 0").empty()) << R.Output;
  R = RunProcess(ZelmarToolPath(), {"x3d", "animate", File, "--times", "0", "--animation", "Fly"});
  EXPECT_NE(R.ExitStatus, 0);
  // This command's message starts with a capital "No", unlike that of "scene play", and find
  // respects case.
  EXPECT_NE(R.Error.find("No animation named \"Fly\""), std::string::npos) << R.Error;
  // A model whose clock starts at 0 when loaded: the other TimeSensor runs too.
  WriteFile(File, std::string(TwoAnimationsText) + "NavigationInfo { timeOriginAtLoad TRUE }\n");
  // The same options as in the named run above, so the added NavigationInfo alone accounts for
  // Blush being back.
  R = RunProcess(ZelmarToolPath(), {"x3d", "animate", File, "--times", "0,0.5", "--animation", "Walk"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_FALSE(LinesWith(R.Output, "Blush").empty()) << R.Output;
  EXPECT_FALSE(LinesWith(R.Output, "Transform(Mover).translation_changed 1 0 0").empty()) << R.Output;
}

// Judges the animation by the rendered picture: the triangle is white as loaded and red once Blush
// has run, so counting the two colours tells whether Blush played.
TEST(ScenePlaySwitch, RenderPlaysOnlyTheNamedAnimation)
{
  const char *Display = std::getenv("DISPLAY");
  // A DISPLAY that is set but empty counts as no display too. The null test must come first,
  // before the pointer is read.
  if (Display == nullptr || *Display == '\0')
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  const std::string File = Dir.File("two.x3dv");
  WriteFile(File, TwoAnimationsText);
  /* Pixels of the picture that are white and that are red. */
  const auto Colours = [](const std::string &Png, int &White, int &Red) {
    // Cleared before anything can fail: the ASSERT below leaves only this lambda, and the caller
    // then goes on to compare counts it never initialised itself.
    White = Red = 0;
    const auto Image = zelmar::LoadImage(Png);
    // The cast gives null for any other image class, which the ASSERT turns into a failure instead
    // of a null access.
    const auto *Rgb = dynamic_cast<const zelmar::TRGBImage *>(Image.get());
    ASSERT_NE(Rgb, nullptr);
    for (std::size_t I = 0; I < std::size_t(Rgb->Width() * Rgb->Height()); ++I) {
      const auto &P = Rgb->Pixels()[I];
      // Each comparison adds 0 or 1. The gap between 60 and 200 leaves mixed colours out of both
      // counts: 255 128 128 is neither white nor red.
      White += P.X > 200 && P.Y > 200 && P.Z > 200;
      Red += P.X > 200 && P.Y < 60 && P.Z < 60;
    }
  };
  struct TCase {
    std::vector<std::string> Options;
    bool Red;
  };
  const TCase Cases[] = {{{"--animation", "Walk"}, false}, {{"--animation", "Blush"}, true}, {{}, true}};
  for (const TCase &C : Cases) {
    // Each case overwrites the same picture. The exit status is asserted before it is read, so a
    // failed run cannot be judged by the picture of the case before.
    const std::string Out = Dir.File("out.png");
    std::vector<std::string> Args{"render", File, Out, "64x48", "--time", "0.5"};
    Args.insert(Args.end(), C.Options.begin(), C.Options.end());
    const TProcessResult R = RunProcess(ZelmarToolPath(), Args);
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    int White, Red;
    Colours(Out, White, Red);
    // Options[1] is the animation's name; the empty case has no such element and must be tested
    // first.
    const std::string Name =
        C.Options.empty() ? "no name: every TimeSensor starting at 0 runs" : C.Options[1];
    EXPECT_EQ(Red > 0, C.Red) << Name;
    // The picture must be one or the other. This also relies on a background that does not count
    // as white, or the red cases would fail.
    EXPECT_EQ(White > 0, !C.Red) << Name;
  }
  // A model whose clock starts at 0 when loaded: Blush runs beside the named Walk.
  {
    WriteFile(File, std::string(TwoAnimationsText) + "NavigationInfo { timeOriginAtLoad TRUE }\n");
    const std::string Out = Dir.File("origin.png");
    const TProcessResult R =
        RunProcess(ZelmarToolPath(), {"render", File, Out, "64x48", "--time", "0.5", "--animation", "Walk"});
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    int White, Red;
    Colours(Out, White, Red);
    EXPECT_GT(Red, 0) << "timeOriginAtLoad: every TimeSensor starting at 0 runs";
    // Puts the model without NavigationInfo back for the run below.
    WriteFile(File, TwoAnimationsText);
  }
  const TProcessResult Missing =
      RunProcess(ZelmarToolPath(), {"render", File, Dir.File("x.png"), "--animation", "Fly"});
  EXPECT_NE(Missing.ExitStatus, 0);
  EXPECT_NE(Missing.Error.find("no animation named \"Fly\""), std::string::npos) << Missing.Error;
}

// The counterpart to the Slide model, whose start pose equals the loaded one and so prints no
// Mover line at time 0.
TEST_F(ScenePlay, TheFirstPoseIsPrintedAtTheStart)
{
  // Slid starts at x 1 (the loaded translation is 0): the pose at the start is a change.
  WriteFile(File, R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Mover Transform { }
DEF Slid TimeSensor { cycleInterval 1 }
DEF Path PositionInterpolator { key [ 0 1 ] keyValue [ 1 0 0, 3 0 0 ] }
ROUTE Slid.fraction_changed TO Path.set_fraction
ROUTE Path.value_changed TO Mover.set_translation
)");
  // At 0.5 s x is halfway from 1 to 3, which is 2. The line at time 0 comes on top of the two
  // steps.
  const TProcessResult R = Play({"--animation", "Slid", "--step", "0.5"});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(LinesWith(R.Output, "Mover."),
            (std::vector<std::string>{"0 Mover.translation 1 0 0", "0.5 Mover.translation 2 0 0",
                                      "1 Mover.translation 3 0 0"}))
      << R.Output;
}

TEST_F(ScenePlay, TheClockStartsAtZeroWhenTheModelAsksForTheTimeOriginAtLoad)
{
  // As a loaded scene's clock: with timeOriginAtLoad TRUE it starts at 0, so the other
  // TimeSensor (startTime 0, not looping) starts too and moves Other; without it, Other
  // stays (the clock starts long after 0).
  const std::string Body = R"(
DEF Mover Transform { }
DEF Other Transform { }
DEF Slide TimeSensor { cycleInterval 1 }
DEF Path PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 2 0 0 ] }
DEF Idle TimeSensor { cycleInterval 2 }
DEF IdlePath PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 0 4 0 ] }
ROUTE Slide.fraction_changed TO Path.set_fraction
ROUTE Path.value_changed TO Mover.set_translation
ROUTE Idle.fraction_changed TO IdlePath.set_fraction
ROUTE IdlePath.value_changed TO Other.set_translation
)";
  // The two models differ only in the NavigationInfo line, so a difference in the output comes
  // from it.
  for (const bool AtLoad : {false, true}) {
    WriteFile(File, std::string("#X3D V3.2 utf8\nPROFILE Interchange\n") +
                        (AtLoad ? "NavigationInfo { timeOriginAtLoad TRUE }\n" : "") + Body);
    const TProcessResult R = Play({"--animation", "Slide", "--step", "0.5"});
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    // Slide is the animation being played, so Mover must move in the same way with either clock.
    EXPECT_EQ(LinesWith(R.Output, "Mover."),
              (std::vector<std::string>{"0.5 Mover.translation 1 0 0", "1 Mover.translation 2 0 0"}))
        << AtLoad << "\n"
        << R.Output;
    // Idle's cycle is 2 s and its path ends at y 4: at 0.5 s the fraction is 0.25 and y is 1, at 1
    // s it is 0.5 and y is 2. The run stops there, after Slide's one cycle, with Idle only half
    // done.
    EXPECT_EQ(LinesWith(R.Output, "Other."),
              AtLoad ? (std::vector<std::string>{"0.5 Other.translation 0 1 0", "1 Other.translation 0 2 0"})
                     : std::vector<std::string>{})
        << AtLoad << "\n"
        << R.Output;
  }
}
