// The navigation math without a display: NavigationInfo type keywords, the gesture
// recognizer, the walk navigation's keys (speed x time), preferred-height clamp and
// ground query (the avatar left out without touching its Exists), falling (the
// camera effect, the landing, the fall notification) and knock-down, input shortcuts
// (matching, change notification, global groups, controller bindings, conflicts, the
// user configuration) and the auto-navigation viewport.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/controls/game_controllers.h"
#include "engine/files/component_json.h"
#include "engine/files/config.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/camera.h"
#include "engine/ui/container.h"
#include "engine/viewport/gestures.h"
#include "engine/viewport/input_shortcuts.h"
#include "engine/viewport/viewpoint_from_navigation.h"
#include "engine/viewport/viewport.h"
#include "engine/viewport/walk_navigation.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_viewpoint.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::TLogCapture;
using zelmar::test::TTempDir;

namespace navigation_test {

// Drives navigations, shortcuts and gesture recognizers directly, with no window: a test sets
// keys, sticks or touch events, calls Update or the recognizer with chosen values, and reads the
// camera or the binding back. Walk tests that need a camera share a small world in which a
// fixed-size container holds a viewport, and the viewport holds a walk navigation. Flat planes
// serve as ground for gravity and height queries; those living on the stack are taken out of the
// viewport's items before their scope ends. Tests that touch global shortcut groups or game
// controllers clean them up as their last step.
class THeadlessContainer : public TZelmarContainer {
public:
  THeadlessContainer() : TZelmarContainer(nullptr) {}
  Integer Width() const override { return 400; }
  Integer Height() const override { return 300; }
};

// Binary mode keeps the newlines exactly as given on every platform. The returned path is what the
// scene loads from. The text goes through fputs, so it would end at an embedded null character.
std::string WriteFile(TTempDir &Dir, const std::string &Name, const std::string &Text)
{
  const std::string File = Dir.File(Name);
  std::FILE *F = std::fopen(File.c_str(), "wb");
  std::fputs(Text.c_str(), F);
  std::fclose(F);
  return File;
}

TEST(NavigationType, FromNavigationInfoKeywords)
{
  struct TCase {
    const char *Name;
    std::vector<std::string> Types;
    TNavigationType Expected;
    int Warnings;
  };
  // The first recognized keyword decides and the rest are not looked at, so NONE before WALK gives
  // no navigation. ANY is passed over silently, while an unknown word is passed over with a
  // warning. If nothing is recognized the result is examine, which is also why a lowercase "walk"
  // ends there.
  const TCase Cases[] = {
      {"any then fly", {"ANY", "FLY"}, TNavigationType::ntFly, 0},
      {"lookat", {"LOOKAT"}, TNavigationType::ntExamine, 1},
      {"unknown then walk", {"SWIM", "WALK"}, TNavigationType::ntWalk, 1},
      {"empty", {}, TNavigationType::ntExamine, 0},
      {"case matters", {"walk"}, TNavigationType::ntExamine, 1},
      {"turntable", {"TURNTABLE"}, TNavigationType::ntTurntable, 0},
      {"architecture", {"ARCHITECTURE"}, TNavigationType::ntTurntable, 0},
      {"plane", {"PLANE"}, TNavigationType::nt2D, 0},
      {"none", {"NONE", "WALK"}, TNavigationType::ntNone, 0},
  };
  for (const TCase &C : Cases) {
    // A new capture for each case keeps the warnings of one case out of the count of the next.
    TLogCapture Log;
    EXPECT_EQ(NavigationTypeFromTypes(C.Types), C.Expected) << C.Name;
    EXPECT_EQ(int(Log.Warnings().size()), C.Warnings) << C.Name;
  }
}

// A touch arrives as a left-button press; the index alone tells one finger from another.
TInputPressRelease Finger(Integer Index, TVector2 P)
{
  return InputMouseButton(P, buttonLeft, Index);
}

TEST(PinchPan, PanThenPinch)
{
  TZelmarPinchPanGestureRecognizer R;
  int Steps = 0;
  R.OnGesture = [&](TZelmarPinchPanGestureRecognizer &) { ++Steps; };
  // One finger is no gesture yet, so its press is not handled; the second press starts one.
  EXPECT_FALSE(R.Press(Finger(0, {100, 100})));
  EXPECT_TRUE(R.Press(Finger(1, {200, 100})));
  // Finger 0 moves 10 to the left while finger 1 rests. That counts as a pan, with the movement
  // averaged over both fingers: (10 + 0) / 2 = 5, positive towards the left.
  EXPECT_TRUE(R.Motion(InputMotion({100, 100}, {90, 100}, {buttonLeft}, 0), 96));
  EXPECT_EQ(R.CurrentGesture(), gtPan);
  EXPECT_FLOAT_EQ(R.PanDelta().X, 5);
  // Finger 1 now moves right, against finger 0's last move, which makes it a pinch. The scale
  // spans both moves: the distance was 200 - 100 = 100 and is now 210 - 90 = 120, hence 1.2.
  // Measured from finger 1's move alone it would be 120 / 110.
  EXPECT_TRUE(R.Motion(InputMotion({200, 100}, {210, 100}, {buttonLeft}, 1), 96));
  EXPECT_EQ(R.CurrentGesture(), gtPinch);
  EXPECT_FLOAT_EQ(R.PinchScale(), 1.2f);
  EXPECT_EQ(Steps, 2);
  // A third finger changes nothing.
  EXPECT_FALSE(R.Motion(InputMotion({5, 5}, {50, 50}, {buttonLeft}, 2), 96));
  // Lifting one of the two fingers ends the gesture and is handled; the finger that remains
  // belongs to no gesture, so lifting it is not.
  EXPECT_TRUE(R.Release(Finger(0, {90, 100})));
  EXPECT_FALSE(R.Release(Finger(1, {210, 100})));
}

TEST(PinchPan, PinchFromOnePointIsSkipped)
{
  TZelmarPinchPanGestureRecognizer R;
  int Steps = 0;
  R.OnGesture = [&](TZelmarPinchPanGestureRecognizer &) { ++Steps; };
  R.Press(Finger(0, {100, 100}));
  R.Press(Finger(1, {100, 100}));
  // Finger 0 moves left: finger 1 has not moved, a pan.
  ASSERT_TRUE(R.Motion(InputMotion({100, 100}, {100, 100}, {buttonLeft}, 0), 96));
  // Both at the same point before, now apart in opposite directions: a pinch from
  // distance 0 has no scale and is skipped.
  R.Motion(InputMotion({100, 100}, {90, 100}, {buttonLeft}, 0), 96);
  // Taken after the pans, so the comparison below sees only whether the pinch raised another step.
  const int Before = Steps;
  EXPECT_FALSE(R.Motion(InputMotion({100, 100}, {110, 100}, {buttonLeft}, 1), 96));
  EXPECT_EQ(Steps, Before);
  // The fingers end 20 apart after a distance of 0. Dividing would give infinity, and the scale
  // must not keep such a value even though the step was refused.
  EXPECT_TRUE(std::isfinite(R.PinchScale()));
}

TEST(WalkNavigation, ClampPreferredHeight)
{
  TZelmarWalkNavigation W(nullptr);
  W.SetRadius(1);
  W.PreferredHeight = 1.6f;
  W.ClampPreferredHeight();
  // The lowest eye height is the one while crouching at the bottom of a bob: height x 0.5 x (1 -
  // 0.02) = height x 0.49. It has to stay at 1.01 x radius or more, so with radius 1 the height of
  // 1.6 is raised to about 2.06.
  EXPECT_NEAR(W.PreferredHeight, 1.01f / 0.49f, 1e-4f);
  // A zero divisor leaves the height unchanged.
  struct TCase {
    const char *Name;
    Single HeadBobbing, CrouchHeight;
  } Cases[] = {{"no crouch height", 0.02f, 0}, {"full bobbing", 1, 0.5f}};
  // Either value makes crouch height x (1 - bobbing) zero: 0.98 x 0 in the first case, 0 x 0.5 in
  // the second. The height of 0.3 is far too low for radius 1, so an unchanged value shows that
  // the clamp was skipped and not merely satisfied.
  for (const TCase &C : Cases) {
    W.HeadBobbing = C.HeadBobbing;
    W.CrouchHeight = C.CrouchHeight;
    W.PreferredHeight = 0.3f;
    W.ClampPreferredHeight();
    EXPECT_EQ(W.PreferredHeight, 0.3f) << C.Name;
  }
}

TEST(WalkNavigation, EyeHeightBobbing)
{
  TZelmarWalkNavigation W(nullptr);
  // Bobbing lowers the eye by its full share here: 1.6 x 0.98 = 1.568.
  EXPECT_FLOAT_EQ(W.EyeHeight(), 1.6f * (1 - 0.02f)) << "phase 0 is the lowest point";
}

// A camera at (0, 3, 0) looking along -Z, moved by a walk navigation that the viewport owns. The
// container is declared before the viewport and so outlives it during destruction.
struct TWorld {
  THeadlessContainer Container;
  TZelmarViewport Viewport{nullptr};
  TZelmarWalkNavigation *Walk;
  TWorld()
  {
    Viewport.SetFullSize(true);
    Viewport.SetAutoCamera(false);
    Walk = new TZelmarWalkNavigation(&Viewport);
    Viewport.SetNavigation(Walk);
    Container.Controls().InsertFront(&Viewport);
    Viewport.Camera()->SetWorldView(TVector3(0, 3, 0), TVector3(0, 0, -1), TVector3(0, 1, 0),
                                    TVector3(0, 1, 0));
  }
  // The viewport is a member, not a heap object handed over, so it leaves the container's controls
  // before either of them is destroyed.
  ~TWorld() { Container.Controls().Remove(&Viewport); }
};

TEST(WalkNavigation, KeysMoveBySpeedTimesTime)
{
  TWorld World;
  TZelmarWalkNavigation &W = *World.Walk;
  // Without gravity the jump and crouch keys fly up and down, which the last two cases rely on.
  W.Gravity = false;
  W.MoveSpeed = 2;
  // Each expected position is one unit from (0, 3, 0): speed 2 x 0.5 s = 1.
  struct TCase {
    const char *Name;
    TKey Key;
    TVector3 Expected;
  } Cases[] = {{"forward", keyW, {0, 3, -1}},     {"backward", keyS, {0, 3, 1}},
               {"strafe right", keyD, {1, 3, 0}}, {"strafe left", keyA, {-1, 3, 0}},
               {"fly up", keySpace, {0, 4, 0}},   {"fly down", keyC, {0, 2, 0}}};
  for (const TCase &C : Cases) {
    // Starting from the same place each time keeps the moves of the cases from adding up.
    World.Viewport.Camera()->SetTranslation(TVector3(0, 3, 0));
    World.Container.Pressed().KeyDown(C.Key, "");
    bool HandleInput = true;
    W.Update(0.5f, HandleInput);
    World.Container.Pressed().KeyUp(C.Key);
    const TVector3 P = World.Viewport.Camera()->Translation();
    EXPECT_NEAR(P.X, C.Expected.X, 1e-4f) << C.Name;
    EXPECT_NEAR(P.Y, C.Expected.Y, 1e-4f) << C.Name;
    EXPECT_NEAR(P.Z, C.Expected.Z, 1e-4f) << C.Name;
  }
  // Ctrl+W does nothing; Shift (run) doubles the speed.
  World.Viewport.Camera()->SetTranslation(TVector3(0, 3, 0));
  World.Container.Pressed().KeyDown(keyCtrl, "");
  World.Container.Pressed().KeyDown(keyW, "");
  bool HandleInput = true;
  W.Update(0.5f, HandleInput);
  // Only Ctrl is released. W stays held, so the next Update differs just by Shift in place of
  // Ctrl, and the camera, still at Z = 0, moves 2 x 2 x 0.5 s = 2 units.
  World.Container.Pressed().KeyUp(keyCtrl);
  EXPECT_NEAR(World.Viewport.Camera()->Translation().Z, 0, 1e-4f);
  World.Container.Pressed().KeyDown(keyShift, "");
  // Set again before the call, so that whatever the previous Update left in the variable cannot
  // decide whether keys are read.
  HandleInput = true;
  W.Update(0.5f, HandleInput);
  World.Container.Pressed().KeyUp(keyShift);
  World.Container.Pressed().KeyUp(keyW);
  EXPECT_NEAR(World.Viewport.Camera()->Translation().Z, -2, 1e-4f);
}

TEST(WalkNavigation, TurnKeysAndSpeedKeys)
{
  TWorld World;
  TZelmarWalkNavigation &W = *World.Walk;
  W.Gravity = false;
  World.Container.Pressed().KeyDown(keyArrowLeft, "");
  bool HandleInput = true;
  W.Update(0.2f, HandleInput);
  World.Container.Pressed().KeyUp(keyArrowLeft);
  // The heading is measured from -Z, and a turn to the left makes X negative, so both components
  // are negated for atan2 to give a positive angle.
  const TVector3 D = World.Viewport.Camera()->Direction();
  // 150 degrees per second for 0.2 s: 30 degrees to the left.
  EXPECT_NEAR(std::atan2(-D.X, -D.Z), 30 * M_PI / 180, 1e-3);
  W.MoveSpeedIncrease(1);
  EXPECT_NEAR(W.MoveSpeed, 10, 1e-4f);
  // Another step from 10 would pass 50, so the speed must stop exactly at the maximum; hence the
  // exact comparison.
  W.MoveSpeedMax = 50;
  W.MoveSpeedIncrease(1);
  EXPECT_EQ(W.MoveSpeed, 50);
}

/* A horizontal ground plane at height Top (a stand-in for a scene's triangles). */
class TGroundPlane : public TZelmarTransform {
public:
  TGroundPlane(Single ATop) : TZelmarTransform(nullptr), Top(ATop) {}
  Single Top;

protected:
  // The height is written in both cases and is negative below the plane: at Y = 0 with Top = 1 it
  // is -1 and the result is false. A position exactly on the plane still counts as above it. The
  // ignore function is not consulted, since there are no triangles to pass to it.
  bool LocalHeightCollision(const TVector3 &Position, const TVector3 &, const TTriangleIgnoreFunc &,
                            Single &AboveHeight, PTriangle &AboveGround) const override
  {
    // There is no triangle to report, so users of this ground have to cope with a null pointer
    // beside a true result.
    AboveGround = nullptr;
    AboveHeight = Position.Y - Top;
    return Position.Y >= Top;
  }
};

TEST(WalkNavigation, GroundQueryLeavesOutTheAvatar)
{
  TWorld World;
  // The floor at y = 1; the avatar's own ground at 2.5, under the camera at 3.
  TGroundPlane Floor(1), Avatar(2.5f);
  World.Viewport.Items()->Add(&Floor);
  World.Viewport.Items()->Add(&Avatar);
  TZelmarWalkNavigation &W = *World.Walk;
  Single Above = 0;
  // The nearest ground below wins: 3 - 2.5 = 0.5 to the avatar, against 3 - 1 = 2 to the floor.
  ASSERT_TRUE(W.Height(TVector3(0, 3, 0), Above));
  EXPECT_NEAR(Above, 0.5f, 1e-3f) << "the avatar is ground without exclusion";
  W.IgnoredTransform = &Avatar;
  ASSERT_TRUE(W.Height(TVector3(0, 3, 0), Above));
  EXPECT_NEAR(Above, 2, 1e-3f) << "the floor, the avatar left out";
  // The exclusion must apply to the query alone. Switching Exists off for its duration would be
  // visible to other code.
  EXPECT_TRUE(Avatar.Exists());
  // With gravity the camera falls to the preferred height above the floor.
  W.PreferredHeight = 1.6f;
  // Without bobbing the eye height is constant, so the resting height can be checked.
  W.HeadBobbing = 0;
  // 200 steps of 0.05 s are 10 s, ample for falling from 3 to 2.6 and settling there.
  for (int I = 0; I < 200; ++I) {
    bool HandleInput = true;
    W.Update(0.05f, HandleInput);
  }
  // Floor at 1 plus 1.6. The avatar is still the ignored transform; standing on it would put the
  // eye at 2.5 + 1.6 = 4.1.
  EXPECT_NEAR(World.Viewport.Camera()->Translation().Y, 2.6f, 0.05f);
  // Without collision checks there is no ground, and moves go through anything.
  W.SetCheckCollisions(false);
  EXPECT_FALSE(W.Height(TVector3(0, 3, 0), Above));
  TVector3 NewPos;
  // The move ends well below the floor at 1, and the new position is the proposed one, bit for
  // bit.
  EXPECT_TRUE(W.MoveAllowed(TVector3(0, 3, 0), TVector3(0, -5, 0), NewPos, true, false));
  EXPECT_TRUE(TVector3::PerfectlyEquals(NewPos, TVector3(0, -5, 0)));
  // Both planes live on the stack and are destroyed before World, so the viewport must let go of
  // them first.
  World.Viewport.Items()->Remove(&Floor);
  World.Viewport.Items()->Remove(&Avatar);
}

TEST(WalkNavigation, ViewportsIgnoredTransformIsLeftOutUntilFreed)
{
  TWorld World;
  TGroundPlane Floor(1);
  // On the heap, because the end of the test deletes it while the viewport still refers to it.
  auto *Avatar = new TGroundPlane(2.5f);
  World.Viewport.Items()->Add(&Floor);
  World.Viewport.Items()->Add(Avatar);
  TZelmarWalkNavigation &W = *World.Walk;
  World.Viewport.SetNavigationIgnoredTransform(Avatar);
  Single Above = 0;
  PTriangle Ground = nullptr;
  ASSERT_TRUE(W.Height(TVector3(0, 3, 0), Above));
  EXPECT_NEAR(Above, 2, 1e-3f) << "the floor, the viewport's ignored transform left out";
  // The viewport's own query has to agree with the one made through the navigation, as both
  // respect the same exclusion.
  ASSERT_TRUE(World.Viewport.NavigationHeight(&W, TVector3(0, 3, 0), Above, Ground));
  EXPECT_NEAR(Above, 2, 1e-3f);
  EXPECT_TRUE(Avatar->Exists()) << "an exclusion, not a hidden transform";
  // A move of gravity down to the floor's level is refused only by the floor.
  TVector3 NewPos;
  EXPECT_TRUE(
      World.Viewport.NavigationMoveAllowed(&W, TVector3(0, 3, 0), TVector3(0, 2, 0), NewPos, 0.25f, true));
  // With both set, the viewport's ignored transform is the one left out.
  W.IgnoredTransform = &Floor;
  // If the navigation's own setting won, the floor would be left out and the avatar would answer
  // with 0.5. If both were left out, there would be no ground at all.
  ASSERT_TRUE(W.Height(TVector3(0, 3, 0), Above));
  EXPECT_NEAR(Above, 2, 1e-3f);
  W.IgnoredTransform = nullptr;
  // Deleted while it is both an item and the ignored transform. The viewport's reference must
  // become null instead of dangling, and the next query must no longer reach the freed object.
  delete Avatar;
  EXPECT_EQ(World.Viewport.NavigationIgnoredTransform(), nullptr);
  ASSERT_TRUE(W.Height(TVector3(0, 3, 0), Above));
  EXPECT_NEAR(Above, 2, 1e-3f);
  World.Viewport.Items()->Remove(&Floor);
}

TEST(InputShortcut, MatchingAndAdd)
{
  TInputShortcut S("Forward", "Input_Forward");
  S.AssignDefault(keyW);
  EXPECT_TRUE(S.IsEvent(InputKey({0, 0}, keyW, "w")));
  // The second key is unset and holds keyNone. An event without a key must not match that empty
  // slot.
  EXPECT_FALSE(S.IsEvent(InputKey({0, 0}, keyNone, "")));
  TInputShortcut Plus("Faster", "Input_MoveSpeedInc");
  Plus.AssignDefault(keyNumpadPlus, keyNone, "+");
  // The pressed key is neither of the bound ones; the match comes from the typed character, which
  // Shift and the equals key produce.
  EXPECT_TRUE(Plus.IsEvent(InputKey({0, 0}, keyEqual, "+", {mkShift})));
  EXPECT_EQ(Plus.Description(), "key \"Numpad Plus\" or char \"+\"");
  TInputShortcut M("Move", "Input_Move");
  // The first set names the modifiers that are examined, the second those of them that must be
  // down. Here Shift must be held and Ctrl must not, while Alt is outside the first set and makes
  // no difference.
  M.Current().Mouse1 = {true, buttonLeft, {mkCtrl, mkShift}, {mkShift}};
  EXPECT_TRUE(M.IsMouseButton(buttonLeft, {mkShift}));
  EXPECT_TRUE(M.IsMouseButton(buttonLeft, {mkShift, mkAlt}));
  EXPECT_FALSE(M.IsMouseButton(buttonLeft, {mkCtrl, mkShift}));
  TInputShortcut A("A", "A");
  for (TKey K : {keyA, keyB, keyC})
    A.Add(InputKey({0, 0}, K, ""));
  // A third key finds both slots taken: it becomes the first key, A is kept as the second, and B
  // is dropped.
  EXPECT_EQ(A.Current().Key1, keyC);
  EXPECT_EQ(A.Current().Key2, keyA);
}

TEST(InputShortcut, ConfigurationAndConflicts)
{
  TZelmarWalkNavigation W(nullptr);
  TZelmarConfig Config(nullptr);
  // Saving writes only what differs from the default, so a later change of a default still reaches
  // users who never touched that binding.
  W.Inputs().SaveToConfig(Config, "controls");
  EXPECT_EQ(Config.GetValue("controls/inputs/Input_Forward/key1", "missing"), "missing")
      << "a default binding writes nothing";
  W.Input_Forward.Assign(keyI);
  W.Inputs().SaveToConfig(Config, "controls");
  EXPECT_EQ(Config.GetValue("controls/inputs/Input_Forward/key1", ""), "I");
  TZelmarWalkNavigation Other(nullptr);
  Other.Inputs().LoadFromConfig(Config, "controls");
  EXPECT_EQ(Other.Input_Forward.Current().Key1, keyI);
  // A saved binding that conflicts (forward on the jump key) resets to the defaults.
  Config.SetValue("controls/inputs/Input_Forward/key1", "Space");
  // Forward on Space collides with jump, which has Space by default. The whole set falls back to
  // its defaults instead of staying ambiguous.
  Other.Inputs().LoadFromConfig(Config, "controls");
  EXPECT_EQ(Other.Input_Forward.Current().Key1, keyW);
  // Conflicting defaults are an internal error.
  Other.Input_Backward.Default().Key1 = keyW;
  // The line above altered only the default; this copies it to the current binding, which makes
  // the conflict visible to FindConflict.
  Other.Input_Backward.MakeDefault();
  std::string Description;
  EXPECT_TRUE(Other.Inputs().FindConflict(Description));
  EXPECT_EQ(Description, "\"Move forward\" conflicts with \"Move backward\"");
  // Falling back to the defaults cannot resolve a conflict that lies in the defaults themselves,
  // so loading throws instead.
  EXPECT_THROW(Other.Inputs().LoadFromConfig(Config, "controls"), EInternalError);
}

TEST(AutoNavigationViewport, NavigationFromTheScene)
{
  TTempDir Dir;
  const std::string File =
      WriteFile(Dir, "walk.x3dv",
                "#X3D V3.2 utf8\nPROFILE Interchange\nNavigationInfo { type [\"ANY\", \"WALK\"] "
                "avatarSize [0.5, 1.8, 0.75] speed 3 }\nShape { geometry Box { } }\n");
  TZelmarAutoNavigationViewport V(nullptr);
  auto *Scene = new TZelmarScene(&V);
  Scene->LoadUrl(File);
  V.Items()->Add(Scene);
  // Reads the scene's NavigationInfo: ANY is skipped and WALK is taken. The first avatarSize value
  // becomes the radius and the second the preferred height; speed becomes the move speed.
  V.AssignDefaultNavigation();
  EXPECT_EQ(V.NavigationType(), TNavigationType::ntWalk);
  TZelmarWalkNavigation *W = V.OwnWalkNavigation();
  EXPECT_EQ(V.Navigation(), W);
  EXPECT_FLOAT_EQ(W->Radius(), 0.5f);
  EXPECT_FLOAT_EQ(W->PreferredHeight, 1.8f);
  EXPECT_FLOAT_EQ(W->MoveSpeed, 3);
  V.SetNavigationType(TNavigationType::ntFly);
  EXPECT_EQ(V.NavigationType(), TNavigationType::ntFly);
  V.SetNavigationType(TNavigationType::nt2D);
  // Choosing the type already in use must leave it in place.
  V.SetNavigationType(TNavigationType::nt2D);
  EXPECT_EQ(V.NavigationType(), TNavigationType::nt2D);
  V.SetNavigationType(TNavigationType::ntNone);
  EXPECT_EQ(V.NavigationType(), TNavigationType::ntNone);

  // With no scene there is no NavigationInfo and no box to size the navigation by, so examine with
  // a radius of 0.1 is what remains.
  TZelmarAutoNavigationViewport Empty(nullptr);
  Empty.AssignDefaultNavigation();
  EXPECT_EQ(Empty.NavigationType(), TNavigationType::ntExamine);
  EXPECT_FLOAT_EQ(Empty.Navigation()->Radius(), 0.1f);
}

TEST(AutoNavigationViewport, AddViewpointFromTheNavigation)
{
  TTempDir Dir;
  const std::string File = WriteFile(Dir, "fly.x3dv",
                                     "#X3D V3.2 utf8\nPROFILE Interchange\nNavigationInfo { type \"WALK\" "
                                     "avatarSize [0.5, 1.8, 0.75] speed 3 }\nShape { geometry Box { } }\n");
  TZelmarAutoNavigationViewport V(nullptr);
  auto *Scene = new TZelmarScene(&V);
  Scene->LoadUrl(File);
  V.Items()->Add(Scene);
  V.AssignDefaultNavigation();
  TZelmarWalkNavigation *W = V.OwnWalkNavigation();
  // This decides the type that is stored: the scene's file says WALK, but without gravity the
  // navigation is recorded as FLY.
  W->Gravity = false;
  V.Camera()->SetWorldView(TVector3(4, 5, 6), TVector3(0, 0, -1), TVector3(0, 1, 0));
  // New viewpoints go to the end, so the old count is also the index of the added one.
  const Integer Before = Scene->ViewpointsCount();
  AddViewpointFromNavigation(*Scene, *W, "Remembered");
  ASSERT_EQ(Scene->ViewpointsCount(), Before + 1);
  TAbstractViewpointNode *Added = Scene->ViewpointNode(Before);
  EXPECT_EQ(Added->Description(), "Remembered");
  Scene->MoveToViewpoint(Before, false);
  // The added viewpoint brings its own NavigationInfo. Its type FLY tells it apart from the one in
  // the file.
  TNavigationInfoNode *NavInfo = Scene->NavigationInfos().Top();
  ASSERT_NE(NavInfo, nullptr);
  ASSERT_EQ(NavInfo->FdType->Items().Count(), 1);
  EXPECT_EQ(NavInfo->FdType->Items()[0], "FLY") << "a walk navigation without gravity";
  EXPECT_FLOAT_EQ(NavInfo->FdSpeed->Value(), 3);
  EXPECT_FLOAT_EQ(NavInfo->FdAvatarSize->Items()[1], 1.8f);

  // A navigation outside a viewport has no camera to take a position from. The call must throw
  // before it changes the scene, so the count is checked again afterwards.
  TZelmarWalkNavigation Alone(nullptr);
  EXPECT_THROW(AddViewpointFromNavigation(*Scene, Alone, ""), EViewportNotAssigned);
  EXPECT_EQ(Scene->ViewpointsCount(), Before + 1);
}

TEST(ExamineNavigation, DragShortcutsByButtonAndModifiers)
{
  TZelmarExamineNavigation E(nullptr);
  struct TCase {
    const char *Name;
    TZelmarMouseButton Button;
    TModifierKeys Mods;
    bool Rotate, Move, Zoom;
  };
  // Shift and Ctrl are both examined for the left button, so holding both matches none of the
  // three shortcuts and no drag is ambiguous.
  const TCase Cases[] = {
      {"left", buttonLeft, {}, true, false, false},
      {"Shift+left", buttonLeft, {mkShift}, false, true, false},
      {"Ctrl+left", buttonLeft, {mkCtrl}, false, false, true},
      {"Ctrl+Shift+left", buttonLeft, {mkCtrl, mkShift}, false, false, false},
      {"Alt+left (not examined)", buttonLeft, {mkAlt}, true, false, false},
      {"middle", buttonMiddle, {}, false, true, false},
      {"right", buttonRight, {}, false, false, true},
      {"Shift+right", buttonRight, {mkShift}, false, false, false},
  };
  for (const TCase &C : Cases) {
    EXPECT_EQ(E.Input_Rotate.IsMouseButton(C.Button, C.Mods), C.Rotate) << C.Name;
    EXPECT_EQ(E.Input_Move.IsMouseButton(C.Button, C.Mods), C.Move) << C.Name;
    EXPECT_EQ(E.Input_Zoom.IsMouseButton(C.Button, C.Mods), C.Zoom) << C.Name;
  }
  // The defaults carry just the first button: resetting drops the modifier rules.
  E.Input_Zoom.MakeDefault();
  EXPECT_FALSE(E.Input_Zoom.IsMouseButton(buttonLeft, {mkCtrl}));
  EXPECT_TRUE(E.Input_Zoom.IsMouseButton(buttonRight, {mkShift}));
}

/* Frames of 1/50 s until Done or Limit frames. */
template <class F> int RunFrames(TZelmarWalkNavigation &W, int Limit, F Done)
{
  int Frames = 0;
  // The condition is tested before each frame, so one that already holds runs no frame. A result
  // equal to Limit does not tell whether the last frame met the condition.
  while (Frames < Limit && !Done()) {
    bool HandleInput = true;
    W.Update(0.02f, HandleInput);
    ++Frames;
  }
  return Frames;
}

TEST(WalkNavigation, AFastFallTurnsTheCameraAndEndsOnTheGround)
{
  for (const bool Effect : {true, false}) {
    TWorld World;
    TGroundPlane Floor(0);
    World.Viewport.Items()->Add(&Floor);
    TZelmarWalkNavigation &W = *World.Walk;
    W.HeadBobbing = 0;
    W.FallingCameraEffect = Effect;
    std::vector<Single> Falls;
    Single CameraYAtFall = 0;
    // The camera's height is recorded inside the callback, because the eye goes on moving after
    // landing and a later reading would not match the reported height.
    W.OnFall = [&](TZelmarNavigation *Sender, Single Height) {
      EXPECT_EQ(Sender, &W);
      Falls.push_back(Height);
      CameraYAtFall = World.Viewport.Camera()->Translation().Y;
    };
    World.Viewport.Camera()->SetTranslation(TVector3(0, 40, 0));
    int TurnFrames = 0;
    Integer Sign = 0;
    Single MaxWobble = 0, SpeedAtFirstTurn = 0;
    // The condition also serves as a probe: it looks at the state before each frame and adds up
    // the frames spent turning. The limit of 1000 frames is 20 s of falling.
    RunFrames(W, 1000, [&] {
      if (W.Falling() && W.FallTurnSign() != 0) {
        if (TurnFrames == 0)
          SpeedAtFirstTurn = W.CurrentFallSpeed();
        ++TurnFrames;
        Sign = W.FallTurnSign();
      }
      MaxWobble = std::max(MaxWobble, std::fabs(W.FallWobbleAngle()));
      return !Falls.empty();
    });
    ASSERT_EQ(Falls.size(), 1u) << "the fall ended";
    EXPECT_TRUE(TVector3::PerfectlyEquals(W.FallStart(), TVector3(0, 40, 0)));
    // The reported height is the drop from the start of the fall to where the camera was when
    // notified, not the distance to the floor. With an eye height of 1.6 it is near 40 - 1.6 =
    // 38.4.
    EXPECT_NEAR(Falls[0], 40 - CameraYAtFall, 1e-3f);
    EXPECT_GT(Falls[0], 37) << "most of the way down";
    const TVector3 D = World.Viewport.Camera()->Direction();
    const Single Heading = std::atan2(-D.X, -D.Z);
    if (Effect) {
      // The turn begins once the fall is five times as fast as it started, at 15
      // degrees per second to one side.
      ASSERT_GT(TurnFrames, 10);
      EXPECT_GT(SpeedAtFirstTurn, 5 * W.FallSpeedInitial);
      // Every turning frame adds 15 x 0.02 = 0.3 degrees, so 50 such frames turn the camera by 15
      // degrees. The sign is taken from the navigation, because the side is its choice.
      EXPECT_NEAR(Heading, Sign * 15 * Single(M_PI) / 180 * 0.02f * TurnFrames, 1e-4f);
      EXPECT_GT(MaxWobble, 50 * 0.02f * TurnFrames) << "the wobble grows at 50 degrees per second";
    } else {
      EXPECT_EQ(TurnFrames, 0);
      EXPECT_EQ(Heading, 0);
      EXPECT_EQ(MaxWobble, 0);
    }
    EXPECT_NEAR(D.Y, 0, 1e-5f) << "the camera stays level";
    // Landed: the eye settles at the preferred height, the wobble returns to 0.
    RunFrames(W, 200, [&] { return W.OnGround() && W.FallWobbleAngle() == 0; });
    EXPECT_TRUE(W.OnGround());
    EXPECT_FALSE(W.Falling());
    EXPECT_EQ(W.FallTurnSign(), 0);
    EXPECT_EQ(W.FallWobbleAngle(), 0);
    // The eye may rest slightly off the preferred height and still count as on the ground: 1.1 %
    // of 1.6 is about 0.018.
    EXPECT_NEAR(World.Viewport.Camera()->Translation().Y, W.PreferredHeight, W.PreferredHeight * 0.011f);
    EXPECT_EQ(Falls.size(), 1u) << "standing does not notify";
    // Floor ends with this pass of the loop, before World, so it is removed here.
    World.Viewport.Items()->Remove(&Floor);
  }
}

TEST(WalkNavigation, StopFallingAndRefusedMoves)
{
  TWorld World;
  TGroundPlane Floor(0);
  World.Viewport.Items()->Add(&Floor);
  TZelmarWalkNavigation &W = *World.Walk;
  int Calls = 0;
  W.OnFall = [&](TZelmarNavigation *, Single) { ++Calls; };
  World.Viewport.Camera()->SetTranslation(TVector3(0, 10, 0));
  // Runs only until the fall has begun; the limit keeps a failure from looping on.
  RunFrames(W, 100, [&] { return W.Falling(); });
  ASSERT_TRUE(W.Falling());
  W.StopFalling();
  // A single frame is enough to show that the stopped fall is not reported late. The camera still
  // hangs in the air, so gravity then starts a new fall.
  RunFrames(W, 1, [] { return false; });
  EXPECT_EQ(Calls, 0) << "StopFalling ends the fall without notification";
  // A refused move ends the fall at once (and notifies).
  W.OnMoveAllowed = [](TZelmarNavigation *, const TVector3 &, const TVector3 &, TVector3 &, Single,
                       bool Gravity) { return !Gravity; };
  RunFrames(W, 3, [] { return false; });
  EXPECT_FALSE(W.Falling());
  EXPECT_EQ(Calls, 1) << "the fall (begun again after StopFalling) ended by the refusal";
  // Once the refusal has ended the fall, gravity keeps trying and must not move the camera at all,
  // hence the exact comparison.
  const Single Y = World.Viewport.Camera()->Translation().Y;
  RunFrames(W, 10, [] { return false; });
  EXPECT_EQ(World.Viewport.Camera()->Translation().Y, Y) << "gravity's moves refused";
  // Keys still move (not gravity), and a correction by OnMoveAllowed is taken.
  W.OnMoveAllowed = [](TZelmarNavigation *, const TVector3 &, const TVector3 &Proposed, TVector3 &NewPos,
                       Single Radius, bool) {
    // The callback receives the navigation's own radius, here its default of 0.25.
    EXPECT_EQ(Radius, 0.25f);
    NewPos = Proposed + TVector3(0, 0, -1);
    return true;
  };
  W.Gravity = false;
  const TVector3 Before = World.Viewport.Camera()->Translation();
  // The move itself is one unit along X, and the callback's correction adds one along -Z. The
  // camera must end at the corrected position, not at the proposed one.
  W.MoveHorizontal(TVector3(1, 0, 0), 1, 1);
  EXPECT_TRUE(TVector3::Equals(World.Viewport.Camera()->Translation(), Before + TVector3(1, 0, -1)));
  World.Viewport.Items()->Remove(&Floor);
}

TEST(WalkNavigation, KnockDownRollsTheCameraOntoItsSide)
{
  TWorld World;
  TGroundPlane Floor(0);
  World.Viewport.Items()->Add(&Floor);
  TZelmarWalkNavigation &W = *World.Walk;
  W.HeadBobbing = 0;
  // Starting at the eye height above a floor at 0 means there is no fall to wait for; a few frames
  // are enough to be recognized as standing.
  World.Viewport.Camera()->SetTranslation(TVector3(0, W.PreferredHeight, 0));
  RunFrames(W, 5, [] { return false; });
  ASSERT_TRUE(W.OnGround());
  W.KnockDown();
  EXPECT_TRUE(W.KnockedDown());
  // 5 radians per second: a quarter turn takes about 16 frames of 1/50 s.
  const int Frames = RunFrames(W, 100, [&] { return !W.KnockedDown(); });
  // A quarter turn is 1.571 rad; at 5 rad/s it takes 0.314 s, or 15.7 frames. The upper bound
  // leaves room for the step that notices the end.
  EXPECT_GE(Frames, 16);
  EXPECT_LE(Frames, 18);
  const TVector3 U = World.Viewport.Camera()->Up();
  EXPECT_NEAR(AngleRadBetweenVectors(U, TVector3(0, 1, 0)), M_PI / 2, 0.011);
  // The side is not fixed, so only the size of X is checked: the up vector lies along +X or -X.
  EXPECT_NEAR(std::fabs(U.X), 1, 1e-3f) << "rolled about the direction, to one side: " << U.ToString();
  EXPECT_TRUE(TVector3::Equals(World.Viewport.Camera()->Direction(), TVector3(0, 0, -1)));
  World.Viewport.Items()->Remove(&Floor);
}

/* Counts the changes of its current binding. */
class TCountingShortcut : public TInputShortcut {
public:
  using TInputShortcut::TInputShortcut;
  int Changes = 0;

protected:
  // Runs for each change reported by the base class, so the counter also shows which operations
  // count as one change and which as several.
  void Changed() override { ++Changes; }
};

TEST(InputShortcut, SettersCharacterAndLoadingReportChanges)
{
  TCountingShortcut S("Jump", "Input_Jump");
  S.AssignDefault(keySpace);
  // Setting the default also sets the current binding, reported as a single change.
  EXPECT_EQ(S.Changes, 1);
  S.SetKey2(keyJ);
  S.SetMouseButtonUse(true);
  S.SetMouseButton(buttonRight);
  EXPECT_EQ(S.Changes, 4);
  EXPECT_EQ(S.Description(), "key \"Space\" or \"J\" or mouse \"right\"");
  S.SetCharacter('j');
  EXPECT_EQ(S.KeyString(), "j");
  EXPECT_EQ(S.Character(), 'j');
  S.SetKeyString("jj");
  // Only a string of exactly one character has a character; any other length reads as the null
  // character, which in turn clears the string when it is set.
  EXPECT_EQ(S.Character(), '\0') << "not one character";
  S.SetCharacter('\0');
  EXPECT_EQ(S.KeyString(), "");
  TZelmarConfig Config(nullptr);
  Config.SetValue("c/Input_Jump/key1", "Not a key");
  const int Before = S.Changes;
  S.LoadFromConfig(Config, "c");
  // Loading assigns every stored value, even those that stay the same, so listeners are told seven
  // times for one load.
  EXPECT_EQ(S.Changes - Before, 7) << "each value read through its setter";
  EXPECT_EQ(S.Key1(), keySpace) << "an unknown key name reads as the default";
  // A value absent from the configuration reads as its default, so the mouse button switched on
  // above is off again.
  EXPECT_FALSE(S.MouseButtonUse());
  TCountingShortcut Copy("Copy", "Copy");
  // Passing true copies the defaults along with the current binding. Copy never had a default of
  // its own, so its Space can only come from S.
  Copy.Assign(S, true);
  EXPECT_EQ(Copy.Changes, 1);
  EXPECT_EQ(Copy.Default().Key1, keySpace);
  Copy.Bindings().Add(std::make_unique<TInputShortcutBindingControllerButton>());
  // Resetting replaces the whole current binding, and the controller button just added goes with
  // it.
  Copy.MakeDefault();
  EXPECT_EQ(Copy.Bindings().Count(), 0) << "the defaults carry no controller bindings";
}

TEST(InputShortcut, GlobalShortcutsLiveInTheirGroups)
{
  // Other code may have registered shortcuts already, so the checks are relative to this count.
  const size_t Before = AllInputs().Items().size();
  // Giving a group is what enters a shortcut in the global lists; Local below has none and stays
  // out. These three are freed by hand at the end.
  auto *Use = new TInputShortcut("Use item", "test_use", igItems);
  auto *Talk = new TInputShortcut("Talk", "test_talk", igBasic);
  auto *Open = new TInputShortcut("Open", "test_open", igBasic);
  TInputShortcut Local("Local", "test_local");
  EXPECT_EQ(AllInputs().Items().size(), Before + 3) << "local shortcuts are in no global list";
  EXPECT_EQ(Talk->CreationIndex(), Integer(Before + 1));
  EXPECT_EQ(Local.CreationIndex(), 0);
  EXPECT_EQ(InputsInGroup(igItems).FindName("test_use"), Use);
  EXPECT_EQ(InputsInGroup(igBasic).FindName("test_use"), nullptr);
  Use->AssignDefault(keyE);
  Talk->AssignDefault(keyT);
  Open->AssignDefault(keyO);
  // Loading sorts the groups by OrderInGroup, then creation.
  Talk->SetOrderInGroup(2);
  TZelmarConfig Config(nullptr);
  Config.SetValue("game/inputs/test_open/key1", "P");
  AllInputs().LoadFromConfig(Config, "game");
  EXPECT_EQ(Open->Key1(), keyP);
  const auto &Basic = InputsInGroup(igBasic).Items();
  // Talk was created before Open, so creation order alone would put it first. Its order of 2 moves
  // it behind Open.
  EXPECT_LT(std::find(Basic.begin(), Basic.end(), Open), std::find(Basic.begin(), Basic.end(), Talk));
  // Two defaults on the same key: an internal error before reading anything.
  Talk->AssignDefault(keyE);
  // A trap for partial loading: if the conflict were found only after reading, Open would hold Q
  // instead of the P loaded before.
  Config.SetValue("game/inputs/test_open/key1", "Q");
  try {
    // The two shortcuts on E are in different groups, which shows that conflicts are sought across
    // all global shortcuts and not within one group.
    AllInputs().LoadFromConfig(Config, "game");
    ADD_FAILURE() << "no error";
  } catch (const EInternalError &E) {
    EXPECT_NE(std::string(E.what()).find(
                  "Default key/mouse shortcuts layout has conflicts: \"Use item\" conflicts with \"Talk\""),
              std::string::npos)
        << E.what();
  }
  EXPECT_EQ(Open->Key1(), keyP);
  delete Use;
  delete Talk;
  delete Open;
  EXPECT_EQ(AllInputs().Items().size(), Before) << "a freed shortcut leaves the lists";
  EXPECT_EQ(InputsInGroup(igBasic).FindName("test_open"), nullptr);
  // Done only if nothing was registered before this test, so shortcuts created elsewhere are left
  // alone.
  if (Before == 0)
    FinalizeInputShortcuts();
}

TEST(InputShortcut, ControllerStickWalksAtItsPressure)
{
  // A backend whose sticks and buttons are set by the test, so no real device is read.
  TExplicitControllerManagerBackend *Pad = GameControllers().InternalExplicitBackend();
  Pad->SetCount(1);
  TWorld World;
  TZelmarWalkNavigation &W = *World.Walk;
  W.Gravity = false;
  W.MoveSpeed = 2;
  W.AddGameControllerBindings(-1);
  EXPECT_EQ(W.Input_Forward.Description(),
            "key \"W\" or \"Up\" or " + W.Input_Forward.Bindings()[0].ToString());
  // A prefix check: rfind with position 0 can match only at the very start of the text.
  EXPECT_EQ(W.Input_Forward.Bindings()[0].ToString().rfind(
                "Controller axis gaLeftStick (positive True, coord 1, ", 0),
            0u)
      << W.Input_Forward.Bindings()[0].ToString();
  EXPECT_EQ(W.Input_Jump.Bindings()[0].ToString(), "Controller button gbSouth (controller index -1): ");
  // The 0.1 dead zone is cut off and the rest stretched to the full range, so speed starts from 0
  // at its edge: (0.55 - 0.1) / (1 - 0.1) = 0.5. At 0.05 the stick is inside it and does not count
  // as pressed.
  struct TCase {
    const char *Name;
    TVector2 Stick;
    bool Pressed;
    Single Factor;
  } Cases[] = {{"half-way up", {0, 0.55f}, true, 0.5f},
               {"in the dead zone", {0, 0.05f}, false, 0},
               {"fully up", {0, 1}, true, 1}};
  for (const TCase &C : Cases) {
    Pad->SetAxisLeft(0, C.Stick);
    // Outside the range of valid factors, so a factor that IsPressed failed to write would show.
    Single Factor = -1;
    EXPECT_EQ(W.Input_Forward.IsPressed(World.Container, Factor), C.Pressed) << C.Name;
    EXPECT_NEAR(Factor, C.Factor, 1e-5f) << C.Name;
    World.Viewport.Camera()->SetTranslation(TVector3(0, 3, 0));
    bool HandleInput = true;
    W.Update(0.5f, HandleInput);
    // The factor scales the speed: half-way up moves 2 x 0.5 s x 0.5 = 0.5 units.
    EXPECT_NEAR(World.Viewport.Camera()->Translation().Z, -2 * 0.5f * C.Factor, 1e-4f) << C.Name;
  }
  Pad->SetAxisLeft(0, {0, 0});
  Pad->SetButton(0, gbSouth, true);
  EXPECT_TRUE(W.Input_Jump.IsPressed(World.Container));
  TInputPressRelease Press;
  Press.EventType = itGameController;
  Press.ControllerButton = gbSouth;
  EXPECT_TRUE(W.Input_Jump.IsEvent(Press));
  Press.ControllerButton = gbEast;
  EXPECT_TRUE(W.Input_Crouch.IsEvent(Press));
  EXPECT_FALSE(W.Input_Jump.IsEvent(Press));
  // A controller that is not there: a warning, not pressed.
  TInputShortcut Missing("Missing", "Missing");
  auto Axis = std::make_unique<TInputShortcutBindingControllerAxis>();
  // Only one controller exists, so index 3 points nowhere. That must not throw or count as
  // pressed, just leave a warning.
  Axis->ControllerIndex = 3;
  Missing.Bindings().Add(std::move(Axis));
  TLogCapture Log;
  EXPECT_FALSE(Missing.IsPressed(World.Container));
  EXPECT_EQ(Log.WarningMessages(),
            std::vector<std::string>{
                "TInputShortcutBindingControllerAxis refers to non-existing controller index 3"});
  // The controllers are global; freeing them keeps the one set up here out of later tests.
  FreeGameControllers();
}

TEST(ExamineNavigation, SpeedsAndExactMovementAreStoredInDesigns)
{
  TZelmarExamineNavigation E(nullptr);
  E.SetDragMoveSpeed(3);
  E.SetKeysMoveSpeed(0.25f);
  E.SetExactMovement(false);
  const std::string Text = ComponentToJsonText(&E);
  EXPECT_NE(Text.find("DragMoveSpeed"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("ZoomSpeed"), std::string::npos) << "defaults are not written: " << Text;
  // Read into a fresh navigation, so the values checked below can come only from the text. 0.25
  // has an exact float form, which allows the exact comparison.
  TZelmarExamineNavigation Read(nullptr);
  TZelmarJsonReader Reader;
  Reader.ReadObject(*ParseDesignJson(Text), &Read);
  EXPECT_EQ(Read.DragMoveSpeed(), 3);
  EXPECT_EQ(Read.KeysMoveSpeed(), 0.25f);
  EXPECT_FALSE(Read.ExactMovement());
  EXPECT_EQ(Read.PropertySections("ExactMovement"), TPropertySections{psBasic});
}

TEST(WalkNavigation, InitFromABoxAndTheHorizontalDirection)
{
  TWorld World;
  TZelmarWalkNavigation &W = *World.Walk;
  TZelmarCamera &C = *World.Viewport.Camera();
  W.Init(TBox3D::Empty(), 0.5f);
  EXPECT_EQ(W.PreferredHeight, 2) << "4 x the radius, at least 1.6";
  EXPECT_TRUE(TVector3::Equals(C.Translation(), TVector3(0, 0, 2)));
  EXPECT_FLOAT_EQ(C.ProjectionNear(), 0.3f);
  W.Init(TBox3D{{TVector3(0, 0, 0), TVector3(2, 4, 6)}}, 0.25f); // average size 4
  // Five times the average size of the box, (2 + 4 + 6) / 3 = 4. The radius of 0.25 would ask for
  // far less.
  EXPECT_EQ(W.PreferredHeight, 20);
  // One average size before the box along X, 0 - 4 = -4, and centred on it in Y and Z.
  EXPECT_TRUE(TVector3::Equals(C.Translation(), TVector3(-4, 2, 3))) << C.Translation().ToString();
  EXPECT_TRUE(TVector3::Equals(C.Direction(), TVector3(0, 0, -1)));
  EXPECT_TRUE(TVector3::Equals(C.GravityUp(), TVector3(0, 1, 0)));
  // Looking down and ahead: the horizontal direction keeps the heading, not the length.
  C.SetWorldView(TVector3(0, 3, 0), TVector3(0, -1, -1).Normalize(), TVector3(0, 1, 0));
  const TVector3 H = W.HorizontalDirection();
  EXPECT_NEAR(H.Y, 0, 1e-6f);
  EXPECT_NEAR(H.X, 0, 1e-6f);
  EXPECT_LT(H.Z, 0);
  // The direction still points down and ahead, so (1, 1, 0) is not perpendicular to it; the up
  // vector is adjusted and the direction kept.
  W.SetCameraUp(TVector3(1, 1, 0));
  EXPECT_NEAR(TVector3::DotProduct(C.Up(), C.Direction()), 0, 1e-5f) << "made orthogonal to the direction";
}

TEST(WalkNavigation, SettingsAreStoredInDesigns)
{
  TZelmarWalkNavigation W(nullptr);
  W.Gravity = false;
  W.MoveSpeed = 7;
  W.MouseDragMode = mdRotate;
  W.SetRadius(0.5f);
  W.SetMouseLook(true);
  const std::string Text = ComponentToJsonText(&W);
  EXPECT_EQ(Text.find("JumpTime"), std::string::npos) << "defaults are not written: " << Text;
  // A new object starts from the defaults, so every setting below must have travelled through the
  // text.
  TZelmarWalkNavigation Read(nullptr);
  TZelmarJsonReader Reader;
  Reader.ReadObject(*ParseDesignJson(Text), &Read);
  EXPECT_FALSE(Read.Gravity);
  EXPECT_EQ(Read.MoveSpeed, 7);
  EXPECT_EQ(Read.MouseDragMode, mdRotate);
  EXPECT_EQ(Read.Radius(), 0.5f);
  EXPECT_TRUE(Read.MouseLook());
  EXPECT_EQ(Read.PropertySections("MoveSpeed"), TPropertySections{psBasic});
  EXPECT_EQ(Read.PropertySections("MouseLook"), TPropertySections{psBasic});
}

TEST(ExamineNavigation, ZoomInCollidesZoomOutPassesThroughWalls)
{
  TZelmarViewport V(nullptr);
  V.SetAutoCamera(false);
  auto *Wall = new TZelmarScene(&V);
  Wall->Load(LoadX3DClassicFromString(
                 "#X3D V3.2 utf8\nPROFILE Interchange\nShape { geometry Box { size 2 2 2 } }\n", ""),
             true);
  V.Items()->Add(Wall);
  auto *E = new TZelmarExamineNavigation(&V);
  V.SetNavigation(E);
  // The box sets the length of a zoom step: factor / 30 x average size, so 30 means 2 units and 3
  // means 0.2.
  E->SetNavigationBox(TBox3D{{TVector3(-1, -1, -1), TVector3(1, 1, 1)}}); // average size 2
  TZelmarCamera &C = *V.Camera();
  // In front of the wall, looking at it: a zoom of 2 units would go through it.
  C.SetWorldView(TVector3(0, 0, 1.5f), TVector3(0, 0, -1), TVector3(0, 1, 0));
  // The step would lead from Z = 1.5 to -0.5, through the front face at Z = 1. It is refused as a
  // whole and the camera does not stop part of the way.
  EXPECT_FALSE(E->Zoom(30));
  EXPECT_TRUE(TVector3::PerfectlyEquals(C.Translation(), TVector3(0, 0, 1.5f)));
  EXPECT_TRUE(E->Zoom(3)) << "a small step stays in front";
  EXPECT_NEAR(C.Translation().Z, 1.3f, 1e-5f);
  // Behind the wall, looking away from it: zooming out goes back through it.
  C.SetWorldView(TVector3(0, 0, -1.5f), TVector3(0, 0, -1), TVector3(0, 1, 0));
  // Moves back by 2 units, from -1.5 to 0.5, crossing the rear face at Z = -1. Collision checks
  // are off for this move only, which the last check confirms.
  EXPECT_TRUE(E->Zoom(-30));
  EXPECT_NEAR(C.Translation().Z, 0.5f, 1e-5f);
  EXPECT_TRUE(E->CheckCollisions()) << "restored";
  // An orthographic camera scales its size, a zero size stays zero.
  C.SetProjectionType(ptOrthographic);
  C.Orthographic()->SetWidth(10);
  EXPECT_TRUE(E->Zoom(30));
  // Zooming multiplies the size by exp(-factor / 30), here e to the -1, so 10 becomes about 3.68.
  // Multiplying also keeps a height of 0 at 0.
  EXPECT_NEAR(C.Orthographic()->Width(), 10 * std::exp(-1.0f), 1e-4f);
  EXPECT_EQ(C.Orthographic()->Height(), 0);
  // A refusal by OnMoveAllowed stops a perspective zoom.
  C.SetProjectionType(ptPerspective);
  E->OnMoveAllowed = [](TZelmarNavigation *, const TVector3 &, const TVector3 &, TVector3 &, Single, bool) {
    return false;
  };
  C.SetWorldView(TVector3(0, 0, 5), TVector3(0, 0, -1), TVector3(0, 1, 0));
  // Nothing stands in the way of this tiny step from Z = 5, so the refusal can only come from the
  // callback.
  EXPECT_FALSE(E->Zoom(1));
  EXPECT_EQ(C.Translation().Z, 5);
}

TEST(TwoDNavigation, DragsMoveAndZoomOnlyOnceBoundAgain)
{
  TZelmar2DNavigation N(nullptr);
  EXPECT_FALSE(N.RotationEnabled());
  EXPECT_TRUE(N.Input_Move.IsMouseButton(buttonLeft, {}));
  EXPECT_FALSE(N.Input_Move.IsMouseButton(buttonLeft, {mkShift}));
  EXPECT_FALSE(N.Input_Zoom.IsMouseButton(buttonRight, {})) << "dragging never zooms";
  // The navigation clears zoom dragging during its own set-up but leaves the shortcut's default
  // alone, so a reset brings the right button back.
  N.Input_Zoom.MakeDefault();
  EXPECT_TRUE(N.Input_Zoom.IsMouseButton(buttonRight, {}));
}

} // namespace navigation_test
