// Screen effects on Mesa: a ScreenEffect node in the scene (or added to the viewport)
// post-processes the picture; without effects it is unchanged. Any control wrapped in a
// TZelmarScreenEffects (a plain rectangle too) is post-processed in its own rectangle.
// With ZELMAR_TEST_SCREENSHOT_DIR=<dir> the frames are saved there as PNG to look at.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/controls/panels.h"
#include "engine/files/component_json.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/base/timers.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "engine/ui/container.h"
#include "engine/viewport/screen_effects.h"
#include "engine/viewport/viewport.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "gl/gl_test_support.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;
using zelmar::test::SaveFrame;
using zelmar::test::TTempDir;

// Mesa's software rasteriser keeps about 1 MB of every multi-sampled window's context
// after the window is closed (a 4-sample window opened and closed alone shows it).
extern "C" const char *__lsan_default_suppressions()
{
  // LeakSanitizer looks this hook up by its C name and ignores leaks whose stack passes through a
  // module matching the pattern. Leaks with no such frame in their stack are still reported.
  return "leak:swrast_dri.so\n";
}

namespace viewport_screen_effects_gl_test {

// The centre probe is derived from these and lands at (100, 75); other tests use fixed coordinates
// that assume this size.
constexpr Integer Width = 200, Height = 150;

class TTestContainer : public test::TFixedSizeContainer {
public:
  // The names are qualified because a plain Width or Height inside the class would be looked up
  // among its members first.
  TTestContainer()
      : TFixedSizeContainer(viewport_screen_effects_gl_test::Width, viewport_screen_effects_gl_test::Height)
  {
  }
};

// Each channel becomes one minus itself, so red (1, 0, 0) gives cyan (0, 1, 1). Alpha is inverted
// as well, from 1 to 0, which the tests don't see because they read back RGB only.
const char *const Invert = "void main(void) { gl_FragColor = vec4(1.0) - screenf_get_original_color(); }";

// The effect is strictly appended to the text without it. Other tests rely on this: they cut
// RedBox(true) at the length of RedBox(false) to get the ScreenEffect alone, so nothing before
// that point may depend on WithEffect.
std::string RedBox(bool WithEffect)
{
  // With a black diffuse colour the red comes from the emissive part alone, so the probes can
  // expect exactly 255 0 0 whatever the lighting.
  std::string S =
      "#X3D V3.2 utf8\nPROFILE Interchange\n"
      "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } } "
      "geometry Box { } }\n";
  if (WithEffect)
    S += std::string("ScreenEffect { shaders ComposedShader { language \"GLSL\" parts ShaderPart { type "
                     "\"FRAGMENT\" url \"data:text/plain,") +
         Invert + "\" } } }\n";
  return S;
}

// X and Y are window pixels counted from the bottom left corner. The back buffer is read, so the
// call belongs after the frame is drawn. OpenGL writes three bytes straight into the vector.
TVector3Byte ReadPixel(Integer X, Integer Y)
{
  TVector3Byte P;
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(X, Y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, &P);
  return P;
}

// Members are built in this order and destroyed in reverse: the window needs Requirements first,
// and the container goes while the window and its context still exist.
struct TFixture {
  TTempDir Dir;
  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window{Requirements, Width, Height};
  TTestContainer Container;
};

/* Renders a viewport with the scene text and returns the centre and corner pixels. */
void RenderScene(TFixture &F, const std::string &SceneText, TVector3Byte &Centre, TVector3Byte &Corner,
                 const std::string &Picture, TX3DNode *ViewportEffect = nullptr, Integer *Count = nullptr)
{
  // The name is the same on every call, so a second call with the same fixture overwrites the
  // earlier scene.
  const std::string File = F.Dir.File("scene.x3dv");
  std::FILE *Out = std::fopen(File.c_str(), "wb");
  // A failed ASSERT returns from this function only, not from the calling test, and leaves Centre
  // and Corner as they were. It also needs a void function, hence the results in reference
  // parameters.
  ASSERT_NE(Out, nullptr);
  std::fputs(SceneText.c_str(), Out);
  std::fclose(Out);
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  Viewport.SetBackgroundColor(TVector4(0, 0, 1, 1));
  // The viewport is passed as the owner, so the scene is not deleted here.
  auto *Scene = new TZelmarScene(&Viewport);
  Scene->LoadUrl(File);
  Viewport.Items()->Add(Scene);
  if (ViewportEffect != nullptr)
    Viewport.AddScreenEffect(ViewportEffect);
  // The viewport is a local variable that the container now refers to, so it has to be removed
  // again before this function returns.
  F.Container.Controls().InsertFront(&Viewport);
  F.Container.EventUpdate();
  F.Container.EventRender();
  Centre = ReadPixel(Width / 2, Height / 2);
  // The corner lies one pixel in from both edges, where the box does not reach and the background
  // shows.
  Corner = ReadPixel(1, 1);
  SaveFrame(Picture, Width, Height);
  // The count is taken after the frame and before the viewport goes out of scope.
  if (Count != nullptr)
    *Count = Viewport.ScreenEffectsCount();
  F.Container.Controls().Remove(&Viewport);
}

// The run without an effect sets the baseline. Inverting it gives (255, 0, 0) to (0, 255, 255) at
// the centre and (0, 0, 255) to (255, 255, 0) in the corner, so both the drawn shape and the empty
// background are shown to pass through the effect.
TEST(ViewportScreenEffects, InvertingEffectTurnsRedCyanAndNoEffectKeepsThePicture)
{
  ZELMAR_REQUIRE_DISPLAY();
  TFixture F;
  TVector3Byte Centre, Corner;
  RenderScene(F, RedBox(false), Centre, Corner, "without_effects");
  EXPECT_EQ(Centre, TVector3Byte(255, 0, 0)) << "red box at the centre";
  EXPECT_EQ(Corner, TVector3Byte(0, 0, 255)) << "blue background";

  Integer Count = 0;
  RenderScene(F, RedBox(true), Centre, Corner, "inverted", nullptr, &Count);
  EXPECT_EQ(Count, 1);
  EXPECT_EQ(Centre, TVector3Byte(0, 255, 255)) << "the inverted red box is cyan";
  EXPECT_EQ(Corner, TVector3Byte(255, 255, 0)) << "the inverted background is yellow";
}

TEST(ViewportScreenEffects, ViewportEffectsChainAfterTheScenes)
{
  ZELMAR_REQUIRE_DISPLAY();
  TFixture F;
  // The scene inverts, the viewport's own effect inverts again: two passes, the first
  // through the textures, give back the original picture.
  const std::string EffectFile = F.Dir.File("effect.x3dv");
  std::FILE *Out = std::fopen(EffectFile.c_str(), "wb");
  ASSERT_NE(Out, nullptr);
  // Cutting off the box also cuts off the X3D header, which is why it is put in front again.
  const std::string EffectText =
      "#X3D V3.2 utf8\nPROFILE Interchange\n" + RedBox(true).substr(RedBox(false).size());
  std::fputs(EffectText.c_str(), Out);
  std::fclose(Out);
  // The loaded root node holds the ScreenEffect: the viewport finds effects below it.
  TX3DNode *Effect = LoadNode(EffectFile);
  TVector3Byte Centre, Corner;
  Integer Count = 0;
  RenderScene(F, RedBox(true), Centre, Corner, "inverted_twice", Effect, &Count);
  // Two inversions cancel out, so the pixels alone would look the same if no effect had run. The
  // count tells the two cases apart.
  EXPECT_EQ(Count, 2);
  EXPECT_EQ(Centre, TVector3Byte(255, 0, 0));
  EXPECT_EQ(Corner, TVector3Byte(0, 0, 255));
}

// One viewport and one scene live through all the frames. The corner pixel is the signal: blue
// means that no effect ran, yellow that one did.
TEST(ViewportScreenEffects, AnEffectSwitchedOnOrLoadedLaterIsApplied)
{
  ZELMAR_REQUIRE_DISPLAY();
  TFixture F;
  // The viewport looks the scene's effect nodes up again only when its graph changes:
  // switching one on, or loading another model into the scene, must still show.
  const std::string Off = F.Dir.File("off.x3dv"), Plain = F.Dir.File("plain.x3dv");
  std::string Text = RedBox(true);
  // "ScreenEffect {" is 14 characters long, so exactly that opening is exchanged and the shaders
  // after it stay. If the opening were not found, replace would throw instead of leaving the
  // effect enabled.
  Text.replace(Text.find("ScreenEffect {"), 14, "ScreenEffect { enabled FALSE");
  // The first pair spells out its type, from which the type of the list is deduced; the second can
  // then be a bare brace list.
  for (const auto &[File, Body] : {std::pair<std::string, std::string>{Off, Text}, {Plain, RedBox(true)}}) {
    std::FILE *Out = std::fopen(File.c_str(), "wb");
    ASSERT_NE(Out, nullptr);
    std::fputs(Body.c_str(), Out);
    std::fclose(Out);
  }
  TZelmarViewport Viewport(nullptr);
  Viewport.SetAutoCamera(true);
  Viewport.SetFullSize(true);
  Viewport.SetBackgroundColor(TVector4(0, 0, 1, 1));
  auto *Scene = new TZelmarScene(&Viewport);
  Scene->LoadUrl(Off);
  Viewport.Items()->Add(Scene);
  F.Container.Controls().InsertFront(&Viewport);
  const auto Frame = [&] {
    F.Container.EventUpdate();
    F.Container.EventRender();
    return ReadPixel(1, 1);
  };
  EXPECT_EQ(Frame(), TVector3Byte(0, 0, 255)) << "the effect is off";
  std::vector<TScreenEffectNode *> Nodes;
  // The node is found although it is disabled at this point, which lets the test switch it on.
  CollectAllScreenEffectNodes(Scene->RootNode(), Nodes);
  ASSERT_EQ(Nodes.size(), 1u);
  Nodes[0]->SetEnabled(true);
  EXPECT_EQ(Frame(), TVector3Byte(255, 255, 0)) << "switched on: the background inverted";
  // The effect is switched off again before the other model is loaded, so yellow after the load
  // can only come from the new model. The pointers in Nodes belong to the old model and are not
  // used after that.
  Nodes[0]->SetEnabled(false);
  EXPECT_EQ(Frame(), TVector3Byte(0, 0, 255));
  Scene->LoadUrl(Plain);
  EXPECT_EQ(Frame(), TVector3Byte(255, 255, 0)) << "another model with its effect on";
  F.Container.Controls().Remove(&Viewport);
}

/* A root node holding one inverting ScreenEffect (read from a file in Dir). */
TX3DNode *InvertingEffect(TTempDir &Dir)
{
  const std::string File = Dir.File("invert.x3dv");
  std::FILE *Out = std::fopen(File.c_str(), "wb");
  // An ASSERT can't be used in a function that returns a value, so failure is reported as null and
  // the callers check for it.
  if (Out == nullptr)
    return nullptr;
  const std::string Text =
      "#X3D V3.2 utf8\nPROFILE Interchange\n" + RedBox(true).substr(RedBox(false).size());
  std::fputs(Text.c_str(), Out);
  std::fclose(Out);
  return LoadNode(File);
}

// One control goes through its whole life: no effects, one effect, a new size, switched off, and
// the effect removed. Orange makes the states distinct, since it differs from both its inverse and
// the blue around it.
TEST(ScreenEffectsControl, PlainControlIsInvertedInItsOwnRectangle)
{
  ZELMAR_REQUIRE_DISPLAY();
  TFixture F;
  F.Container.SetBackgroundColor(TVector4(0, 0, 1, 1));
  TZelmarScreenEffects Effects(nullptr);
  // The control covers x from 100 to 159 and y from 50 to 89. The probes at (101, 51) and (158,
  // 88) are just inside, those at (98, 70) and (130, 92) just outside.
  Effects.SetLeft(100);
  Effects.SetBottom(50);
  Effects.SetWidth(60);
  Effects.SetHeight(40);
  auto *Rectangle = new TZelmarRectangleControl(&Effects);
  Rectangle->SetFullSize(true);
  Rectangle->SetColor(TVector4(1, 0.5f, 0, 1));
  Effects.InsertFront(Rectangle);
  // The effect scene does not exist until the first effect is added, as the check after
  // AddScreenEffect shows.
  EXPECT_EQ(Effects.ScreenEffectsScene(), nullptr);
  TX3DNode *Effect = InvertingEffect(F.Dir);
  ASSERT_NE(Effect, nullptr);
  Effects.AddScreenEffect(Effect);
  // The same node is added a second time on purpose; the count further down must still be 1.
  Effects.AddScreenEffect(Effect);
  ASSERT_NE(Effects.ScreenEffectsScene(), nullptr);
  EXPECT_EQ(Effects.ScreenEffectsScene()->Name(), "ScreenEffectsScene");
  F.Container.Controls().InsertFront(&Effects);
  const auto Frame = [&](const std::string &Picture) {
    F.Container.EventUpdate();
    F.Container.EventBeforeRender();
    F.Container.EventRender();
    SaveFrame(Picture, Width, Height);
  };
  Frame("control_inverted");
  EXPECT_EQ(Effects.ScreenEffectsCount(), 1) << "added twice, applied once";
  // Green 0.5 is stored as 128, so its inverse is 255 - 128 = 127, while red goes from 255 to 0
  // and blue from 0 to 255.
  EXPECT_EQ(ReadPixel(130, 70), TVector3Byte(0, 127, 255)) << "orange inverted to azure";
  EXPECT_EQ(ReadPixel(101, 51), TVector3Byte(0, 127, 255)) << "corner of the rectangle";
  EXPECT_EQ(ReadPixel(158, 88), TVector3Byte(0, 127, 255)) << "opposite corner";
  EXPECT_EQ(ReadPixel(98, 70), TVector3Byte(0, 0, 255)) << "left of the control: untouched";
  EXPECT_EQ(ReadPixel(130, 92), TVector3Byte(0, 0, 255)) << "above the control: untouched";
  EXPECT_EQ(Effects.ScreenEffectsRenderer().TextureWidth(), 60);
  EXPECT_EQ(Effects.ScreenEffectsRenderer().TextureHeight(), 40);
  // The counter is remembered so that the next two frames can be judged by how much it grows, not
  // by its absolute value.
  const Integer Made = Effects.ScreenEffectsRenderer().TexturesCreated();
  Frame("control_again");
  EXPECT_EQ(Effects.ScreenEffectsRenderer().TexturesCreated(), Made) << "same size: textures kept";
  // The control now reaches x = 160, which was outside before, so the probe at (160, 70) shows
  // that the added column is captured and inverted too.
  Effects.SetWidth(61);
  Frame("control_wider");
  EXPECT_EQ(Effects.ScreenEffectsRenderer().TexturesCreated(), Made + 1) << "one pixel wider: made again";
  EXPECT_EQ(Effects.ScreenEffectsRenderer().TextureWidth(), 61);
  EXPECT_EQ(ReadPixel(160, 70), TVector3Byte(0, 127, 255));

  Effects.SetScreenEffectsEnabled(false);
  Frame("control_disabled");
  EXPECT_EQ(Effects.ScreenEffectsCount(), 0);
  EXPECT_EQ(ReadPixel(130, 70), TVector3Byte(255, 128, 0)) << "the original orange";

  // The effects are enabled again before the node is removed. Otherwise the original colour could
  // come from the switch that is still off.
  Effects.SetScreenEffectsEnabled(true);
  Effects.RemoveScreenEffect(Effect);
  Frame("control_removed");
  EXPECT_EQ(Effects.ScreenEffectsCount(), 0);
  EXPECT_EQ(ReadPixel(130, 70), TVector3Byte(255, 128, 0));
  F.Container.Controls().Remove(&Effects);
}

TEST(ScreenEffectsControl, ExtraEffectsOfSubclassesComeAfterTheScene)
{
  ZELMAR_REQUIRE_DISPLAY();
  // A subclass draws green itself and adds a red-channel-setting effect after the
  // scene's inverting one: invert(green) = magenta, then red := 0.25 -> (64, 0, 255).
  class TTinted : public TZelmarScreenEffects {
  public:
    using TZelmarScreenEffects::TZelmarScreenEffects;
    // The program is public so that the test can compile it once a window and its context exist.
    TGLSLScreenEffect Tint;

  protected:
    void RenderWithoutScreenEffects() override { RenderContext()->Clear({cbColor}, TVector4(0, 1, 0, 1)); }
    // This count and the getter below belong together: with a count of 1 there is only one pass to
    // ask for, so the getter ignores its index.
    Integer InternalExtraScreenEffectsCount() override { return 1; }
    TScreenEffectPass InternalExtraGetScreenEffects(Integer) override { return {&Tint, nullptr}; }
  };
  TFixture F;
  // Declared after the fixture, the control and its Tint program are destroyed before the window
  // and its context.
  TTinted Effects(nullptr);
  Effects.SetFullSize(true);
  // The shader has to be attached before Link, which throws for a program with nothing attached.
  Effects.Tint.AttachScreenEffectShader(
      "void main(void) { vec4 c = screenf_get_original_color(); gl_FragColor = vec4(0.25, c.g, c.b, 1.0); }");
  Effects.Tint.Link();
  TX3DNode *Effect = InvertingEffect(F.Dir);
  ASSERT_NE(Effect, nullptr);
  Effects.AddScreenEffect(Effect);
  F.Container.Controls().InsertFront(&Effects);
  F.Container.EventUpdate();
  F.Container.EventRender();
  SaveFrame("control_extra", Width, Height);
  EXPECT_EQ(Effects.ScreenEffectsCount(), 2);
  // Index 0 is the inverting effect of the scene, so the subclass's pass comes out at index 1.
  EXPECT_EQ(Effects.ScreenEffect(1), &Effects.Tint);
  // Green (0, 255, 0) is inverted to (255, 0, 255), then red is set to 0.25 * 255 = 63.75, rounded
  // to 64. In the opposite order the result would be (191, 0, 255), so this pixel also proves the
  // order.
  EXPECT_EQ(ReadPixel(Width / 2, Height / 2), TVector3Byte(64, 0, 255));
  F.Container.Controls().Remove(&Effects);
  TZelmarScreenEffects Plain(nullptr);
  EXPECT_EQ(Plain.ScreenEffectsCount(), 0);
  // With a count of 0 even index 0 is out of range, and the base class answers with an exception.
  EXPECT_THROW(Plain.ScreenEffectPass(0), EInternalError) << "no extra effects in the base";
}

TEST(ViewportScreenEffects, ViewportInPartOfTheWindowIsCapturedInItsRectangle)
{
  ZELMAR_REQUIRE_DISPLAY();
  // RenderFromViewEverything draws the world once per frame, from the camera, into the
  // effects' texture; the effect lands on the viewport's rectangle only.
  class TCountingViewport : public TZelmarViewport {
  public:
    using TZelmarViewport::TZelmarViewport;
    // Calls is never reset, so it adds up the world renderings of both frames in this test.
    Integer Calls = 0;
    TVector3 Position{};

  protected:
    void RenderFromViewEverything(const TRenderCamera &RenderCamera, TRenderTarget Target,
                                  const TGeneratedViewSettings *Settings) override
    {
      // The call is recorded first and then passed to the base class, so the viewport draws as
      // usual.
      ++Calls;
      Position = RenderCamera.Position;
      TZelmarViewport::RenderFromViewEverything(RenderCamera, Target, Settings);
    }
  };
  TFixture F;
  F.Container.SetBackgroundColor(TVector4(0, 1, 0, 1));
  TCountingViewport Viewport(nullptr);
  // The viewport covers x from 20 to 119 and y from 10 to 89. As above, probes lie just inside and
  // just outside these limits.
  Viewport.SetLeft(20);
  Viewport.SetBottom(10);
  Viewport.SetWidth(100);
  Viewport.SetHeight(80);
  Viewport.SetBackgroundColor(TVector4(0, 0, 1, 1));
  // The world has no scene in it, so the picture is only the background, and the camera position
  // serves as a recognisable value for the override to record.
  Viewport.Camera()->SetWorldView(TVector3(0, 0, 5), TVector3(0, 0, -1), TVector3(0, 1, 0));
  TX3DNode *Effect = InvertingEffect(F.Dir);
  ASSERT_NE(Effect, nullptr);
  Viewport.AddScreenEffect(Effect);
  F.Container.Controls().InsertFront(&Viewport);
  F.Container.EventUpdate();
  F.Container.EventRender();
  SaveFrame("viewport_part", Width, Height);
  EXPECT_EQ(Viewport.Calls, 1);
  EXPECT_TRUE(TVector3::PerfectlyEquals(Viewport.Position, TVector3(0, 0, 5)));
  // The texture has the width of the viewport, 100, and not that of the window, 200.
  EXPECT_EQ(Viewport.ScreenEffectsRenderer().TextureWidth(), 100);
  EXPECT_EQ(ReadPixel(70, 50), TVector3Byte(255, 255, 0)) << "blue background inverted";
  EXPECT_EQ(ReadPixel(21, 11), TVector3Byte(255, 255, 0));
  EXPECT_EQ(ReadPixel(118, 88), TVector3Byte(255, 255, 0));
  EXPECT_EQ(ReadPixel(18, 50), TVector3Byte(0, 255, 0)) << "outside: the container's green";
  EXPECT_EQ(ReadPixel(70, 92), TVector3Byte(0, 255, 0));

  // Without a camera the overlay (a child) is captured and inverted too, and the
  // world is not drawn.
  Viewport.SetCamera(nullptr);
  F.Container.EventUpdate();
  F.Container.EventRender();
  SaveFrame("viewport_part_no_camera", Width, Height);
  // Still 1 from the first frame: the second one added no world rendering.
  EXPECT_EQ(Viewport.Calls, 1);
  EXPECT_EQ(ReadPixel(21, 11), TVector3Byte(255, 255, 0)) << "the overlay's blue, inverted";
  EXPECT_EQ(ReadPixel(18, 50), TVector3Byte(0, 255, 0));
  F.Container.Controls().Remove(&Viewport);
}

// Only the clock of the effect scene is examined, by calling Update directly, so neither a window
// nor a display is needed.
TEST(ScreenEffectsControl, EffectSceneTimeFollowsTheScaleAndStopsWhenDisabled)
{
  TTempDir Dir;
  TZelmarScreenEffects Effects(nullptr);
  TX3DNode *Effect = InvertingEffect(Dir);
  ASSERT_NE(Effect, nullptr);
  Effects.AddScreenEffect(Effect);
  TZelmarScene *Scene = Effects.ScreenEffectsScene();
  ASSERT_NE(Scene, nullptr);
  EXPECT_TRUE(Scene->ProcessEvents());
  TFramesPerSecond Fps;
  const auto Step = [&](Single Seconds) {
    Fps.UpdateStep(); // a new update frame: the scene advances once per frame
    bool HandleInput = true;
    // The step returns the difference and not the time itself, so each check is independent of the
    // steps before it.
    const Double Before = Scene->Time().Seconds;
    Effects.Update(Seconds, HandleInput);
    return Scene->Time().Seconds - Before;
  };
  EXPECT_NEAR(Step(1), 1, 1e-6);
  // One second at a scale of 0.5 must move the scene by half a second.
  Effects.SetScreenEffectsTimeScale(0.5f);
  EXPECT_NEAR(Step(1), 0.5, 1e-6);
  Effects.SetScreenEffectsEnabled(false);
  // The comparison is exact because nothing at all may be added, not even the scaled half second.
  EXPECT_EQ(Step(1), 0) << "disabled: the effect scene's time stands still";
  // The effect scene is the control's own business, never part of a design.
  EXPECT_EQ(ComponentToJsonText(&Effects).find("ScreenEffectsScene"), std::string::npos);
}

TEST(ViewportScreenEffects, LibraryAndEmptyEffect)
{
  // rfind with position 0 only matches at the very start, so this demands that the define comes
  // first in the library.
  EXPECT_EQ(GlslEffectLibrary(true).rfind("#define DEPTH\n", 0), 0u);
  EXPECT_EQ(GlslEffectLibrary(false).find("#define DEPTH"), std::string::npos);
  EXPECT_NE(EffectQuadVertexShader().find("screenf_01_position = tex_coord"), std::string::npos);
  // The checks above compare text only, so they are made even where there is no display.
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, 16, 16);
  TGLSLScreenEffect Program;
  // No shader was attached, so linking has to fail with an exception.
  EXPECT_THROW(Program.Link(), EGLSLError);
}

/* The pixels of the window whose red lies strictly between black and full red. */
Integer MixedRedPixels()
{
  std::vector<TVector3Byte> Pixels(std::size_t(Width) * Height);
  glReadBuffer(GL_BACK);
  // Without this, rows would be padded to a multiple of 4 bytes. A row of 200 pixels has 600 bytes
  // and fits anyway, but at 201 pixels the 603 bytes would be padded to 604 and overrun the
  // tightly sized vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
  Integer Result = 0;
  // The limits leave a margin at both ends. With 4 samples, an edge pixel on black has about 64,
  // 128 or 191 of red, well between 20 and 235.
  for (const TVector3Byte &P : Pixels)
    if (P.X > 20 && P.X < 235)
      ++Result;
  return Result;
}

TEST(ViewportScreenEffects, MultiSampledCaptureKeepsEdgesAntiAliased)
{
  ZELMAR_REQUIRE_DISPLAY();
  // A red triangle whose long edge is the diagonal of the view, on black, through an
  // effect that passes the picture on: with 4 samples the edge has mixed pixels, as
  // without effects; with one sample none.
  const auto SceneText = [](bool NeedsDepth) {
    // step(depth, 0.9999) is 1 where something was drawn nearer than the far plane and 0 where the
    // depth is still 1. The depth variant therefore keeps the colour in the first case and
    // replaces it with blue in the second. The triangle's long edge runs through the middle of the
    // view, from top left to bottom right.
    return std::string(
               "#X3D V3.2 utf8\nPROFILE Interchange\n"
               "Viewpoint { position 0 0 5 }\n"
               "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } "
               "}"
               " geometry TriangleSet { coord Coordinate { point [ -10 -10 0, 10 -10 0, -10 10 0 ] } } }\n"
               "ScreenEffect { needsDepth ") +
           (NeedsDepth ? "TRUE" : "FALSE") +
           " shaders ComposedShader { language \"GLSL\" parts ShaderPart { type "
           "\"FRAGMENT\" url \"data:text/plain," +
           (NeedsDepth ? "void main(void) { gl_FragColor = screenf_get_original_color() * "
                         "step(screenf_get_original_depth(), 0.9999) + vec4(0.0, 0.0, "
                         "1.0 - step(screenf_get_original_depth(), 0.9999), 0.0); }"
                       : "void main(void) { gl_FragColor = screenf_get_original_color(); }") +
           "\" } } }\n";
  };
  for (const auto &[Samples, NeedsDepth] :
       {std::pair{4u, false}, std::pair{4u, true}, std::pair{1u, false}, std::pair{1u, true}}) {
    SCOPED_TRACE("samples " + std::to_string(Samples) + (NeedsDepth ? " with depth" : ""));
    const std::string Scene = SceneText(NeedsDepth);
    zelmar::test::TLogCapture Log;
    TTempDir Dir;
    TGLContextRequirements Requirements(nullptr);
    // The sample count is a property of the window, so it is set before the window is made, and
    // each combination gets a window of its own.
    Requirements.SetMultiSampling(Samples);
    THiddenGLWindow Window(Requirements, Width, Height);
    TTestContainer Container;
    // The features are read once the window, and with it a context, exists.
    const TGLFeatures &Features = *GLFeatures();
    if (Samples > 1) {
      ASSERT_TRUE(Features.FBOMultiSampling) << "Mesa takes multi-sampled textures in framebuffers";
      ASSERT_EQ(Features.CurrentMultiSampling, 4);
      EXPECT_EQ(ScreenEffectsSamples(), 4);
      // The line breaks in the search text make the two defines adjacent whole lines in this
      // order. The depth variant puts DEPTH before them.
      EXPECT_NE(GlslEffectLibrary(false).find("\n#define MULTI_SAMPLING\n#define MULTI_SAMPLING_4\n"),
                std::string::npos);
      EXPECT_NE(GlslEffectLibrary(true).find("\n#define DEPTH\n#define MULTI_SAMPLING\n"), std::string::npos);
    } else {
      EXPECT_EQ(ScreenEffectsSamples(), 1);
      EXPECT_EQ(GlslEffectLibrary(false).find("#define MULTI_SAMPLING"), std::string::npos);
    }
    // The scene is drawn by hand here because RenderScene works with the fixture, whose window has
    // default requirements.
    const std::string File = Dir.File("scene.x3dv");
    std::FILE *Out = std::fopen(File.c_str(), "wb");
    ASSERT_NE(Out, nullptr);
    std::fputs(Scene.c_str(), Out);
    std::fclose(Out);
    TZelmarViewport Viewport(nullptr);
    Viewport.SetAutoCamera(true);
    Viewport.SetFullSize(true);
    // On black, red can only take in-between values along the edge of the triangle.
    Viewport.SetBackgroundColor(TVector4(0, 0, 0, 1));
    auto *SceneItem = new TZelmarScene(&Viewport);
    SceneItem->LoadUrl(File);
    Viewport.Items()->Add(SceneItem);
    Container.Controls().InsertFront(&Viewport);
    Container.EventUpdate();
    Container.EventRender();
    SaveFrame("multi_sampling_" + std::to_string(Samples) + (NeedsDepth ? "_depth" : ""), Width, Height);
    EXPECT_EQ(Viewport.ScreenEffectsCount(), 1) << "the effect compiled: " << Log.WarningText();
    // Inside the triangle and beyond its edge, the pure colours.
    EXPECT_EQ(ReadPixel(10, 10), TVector3Byte(255, 0, 0));
    // The depth effect paints the far plane (nothing drawn) blue.
    EXPECT_EQ(ReadPixel(Width - 10, Height - 10), TVector3Byte(0, 0, NeedsDepth ? 255 : 0));
    const Integer Mixed = MixedRedPixels();
    // The edge falls at 45 degrees across all 150 rows, so it touches about 150 pixels,
    // comfortably more than the 100 required. With a single sample each pixel is wholly red or
    // wholly black.
    if (Samples > 1)
      EXPECT_GT(Mixed, Width / 2) << "the diagonal is smoothed along its length";
    else
      EXPECT_EQ(Mixed, 0);
    Container.Controls().Remove(&Viewport);
  }
}

// A texture in a field of the effect, made on the effect's first frame, must not take the
// screen's unit: the effect still reads the red box on the blue background.
TEST(ViewportScreenEffects, FieldTexturesLeaveTheScreenOnItsUnit)
{
  ZELMAR_REQUIRE_DISPLAY();
  // The field texture is green and is multiplied by 0, so the shader samples it without changing
  // the picture. If it were bound in place of the screen, both probes would read green.
  const std::string Effect = "ScreenEffect { shaders ComposedShader { language \"GLSL\"\n"
                             "  initializeOnly SFNode tint PixelTexture { image 1 1 3 0x00FF00 }\n"
                             "  parts ShaderPart { type \"FRAGMENT\" url \"data:text/plain,"
                             "uniform sampler2D tint; void main(void) { gl_FragColor = "
                             "screenf_get_original_color() + 0.0 * texture2D(tint, vec2(0.5)); }\" } } }\n";
  zelmar::test::TLogCapture Log;
  TFixture F;
  TVector3Byte Centre, Corner;
  Integer Count = 0;
  RenderScene(F, RedBox(false) + Effect, Centre, Corner, "field_texture_and_screen", nullptr, &Count);
  EXPECT_EQ(Count, 1) << Log.WarningText();
  EXPECT_EQ(Centre, TVector3Byte(255, 0, 0)) << "the red box, not the field texture";
  EXPECT_EQ(Corner, TVector3Byte(0, 0, 255)) << "the blue background";
}

// The same shader is tried by three routes: as a node in the scene, as an effect added to a
// viewport, and on a plain control. Yellow needs both field textures, and the screen colour adds
// nothing to it.
TEST(ViewportScreenEffects, TexturesInTheShadersNodeFieldsAreSamplers)
{
  ZELMAR_REQUIRE_DISPLAY();
  // The effect paints every pixel with the red of a 1x1 PixelTexture in an SFNode field
  // and the green of the second texture of an MFNode field: yellow over the whole view.
  const std::string Code =
      "uniform sampler2D tex; uniform sampler2D texs[2]; void main(void) { "
      "gl_FragColor = vec4(texture2D(tex, vec2(0.5)).r, texture2D(texs[1], vec2(0.5)).g, "
      "screenf_get_original_color().b * 0.0, 1.0); }";
  const std::string Effect = "ScreenEffect { shaders ComposedShader { language \"GLSL\"\n"
                             "  initializeOnly SFNode tex PixelTexture { image 1 1 3 0xFF0000 }\n"
                             "  initializeOnly MFNode texs [ PixelTexture { image 1 1 3 0x0000FF } "
                             "PixelTexture { image 1 1 3 0x00FF00 } ]\n"
                             "  parts ShaderPart { type \"FRAGMENT\" url \"data:text/plain," +
                             Code + "\" } } }\n";
  for (const bool InScene : {true, false}) {
    SCOPED_TRACE(InScene ? "in the scene" : "added to the viewport");
    zelmar::test::TLogCapture Log;
    TFixture F;
    TVector3Byte Centre, Corner;
    Integer Count = 0;
    TX3DNode *ViewportEffect = nullptr;
    // Outside the scene the effect needs a file of its own, with its own header, from which it is
    // loaded as a root node.
    if (!InScene) {
      const std::string File = F.Dir.File("effect.x3dv");
      std::FILE *Out = std::fopen(File.c_str(), "wb");
      ASSERT_NE(Out, nullptr);
      std::fputs(("#X3D V3.2 utf8\nPROFILE Interchange\n" + Effect).c_str(), Out);
      std::fclose(Out);
      ViewportEffect = LoadNode(File);
      ASSERT_NE(ViewportEffect, nullptr);
    }
    RenderScene(F, InScene ? RedBox(false) + Effect : RedBox(false), Centre, Corner,
                InScene ? "field_textures_scene" : "field_textures_viewport", ViewportEffect, &Count);
    EXPECT_EQ(Count, 1) << Log.WarningText();
    EXPECT_EQ(Centre, TVector3Byte(255, 255, 0)) << Log.WarningText();
    EXPECT_EQ(Corner, TVector3Byte(255, 255, 0));
    // A field that was not matched to its uniform could still leave a plausible picture, so the
    // log must be empty too.
    EXPECT_EQ(Log.Warnings().size(), 0u) << Log.WarningText();
  }
  // A plain control makes the textures with a cache of its own, and lets go of them
  // before that cache goes.
  {
    zelmar::test::TLogCapture Log;
    TFixture F;
    F.Container.SetBackgroundColor(TVector4(0, 0, 1, 1));
    const std::string File = F.Dir.File("effect.x3dv");
    std::FILE *Out = std::fopen(File.c_str(), "wb");
    ASSERT_NE(Out, nullptr);
    std::fputs(("#X3D V3.2 utf8\nPROFILE Interchange\n" + Effect).c_str(), Out);
    std::fclose(Out);
    // The control is on the heap so that the test itself decides when it is destroyed.
    auto Effects = std::make_unique<TZelmarScreenEffects>(nullptr);
    Effects->SetLeft(100);
    Effects->SetBottom(50);
    Effects->SetWidth(60);
    Effects->SetHeight(40);
    Effects->AddScreenEffect(LoadNode(File));
    F.Container.Controls().InsertFront(Effects.get());
    F.Container.EventUpdate();
    F.Container.EventBeforeRender();
    F.Container.EventRender();
    SaveFrame("field_textures_control", Width, Height);
    // The control has no children, so the yellow comes from the effect alone, while the probe left
    // of it keeps the container's blue.
    EXPECT_EQ(ReadPixel(130, 70), TVector3Byte(255, 255, 0)) << Log.WarningText();
    EXPECT_EQ(ReadPixel(98, 70), TVector3Byte(0, 0, 255));
    // The control leaves the container first and is then destroyed while the fixture's window is
    // still open, so its textures are released with a context present.
    F.Container.Controls().Remove(Effects.get());
    Effects.reset();
  }
}

} // namespace viewport_screen_effects_gl_test
