/*
 * Checks that a render context caches OpenGL state correctly, by comparing the number of GL calls
 * a setter makes, the state GL itself reports and pixels read back. The fixture opens a hidden 64
 * x 48 window, and the tests drive its context through R(), then query GL directly to see that
 * calls were skipped or sent as they should be. Scissors are separate objects that join whichever
 * context is current when they are enabled, so tests that swap the current context have to put the
 * window's one back. The fixed-function test stands outside the fixture because its capabilities
 * have to be requested before a window is created.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_errors.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_library.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"
#include "gl/gl_test_support.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* A hidden window whose GL calls are counted. */
class RenderContextTest : public testing::Test {
protected:
  void SetUp() override
  {
    if (!HaveDisplay())
      GTEST_SKIP() << "no X display (DISPLAY is not set)";
    // The counters are reset only after the window exists, so the calls made while creating it are
    // not charged to the test.
    Window = std::make_unique<THiddenGLWindow>(Requirements, 64, 48);
    SetGLCallCounting(true);
    ResetGLCallCounts();
  }
  // Runs even when SetUp skipped the test, hence the null check. GL errors have to be collected
  // while the window and its GL context still exist, so that comes before the reset.
  void TearDown() override
  {
    SetGLCallCounting(false);
    if (Window)
      CheckGLErrors("end of test");
    Window.reset();
  }
  // Looks up the current context on every call, so after SetRenderContext it refers to the newly
  // set one.
  TRenderContext &R() { return *RenderContext(); }
  static QWord Calls(const char *Name) { return GLCallCount(Name); }

  // Declared before Window, so it is destroyed after it.
  TGLContextRequirements Requirements{nullptr};
  std::unique_ptr<THiddenGLWindow> Window;
};

// Asks GL for the box in force, as opposed to FinalScissor, which answers from the context's own
// list of scissors.
TRectangle ScissorBox()
{
  GLint Box[4] = {};
  glGetIntegerv(GL_SCISSOR_BOX, Box);
  return Rectangle(Box[0], Box[1], Cardinal(Box[2]), Cardinal(Box[3]));
}

} // namespace

TEST_F(RenderContextTest, RepeatedStateCostsNoGLCall)
{
  // Only the first pass may cost calls. Blending and the scissor take two each, the depth test and
  // depth function one each, which makes 6. Line width, face culling and viewport already hold
  // these values, so they cost nothing even on the first pass.
  for (int i = 0; i < 100; ++i) {
    R().EnableBlending(bsSrcAlpha, bdOneMinusSrcAlpha);
    R().SetDepthTest(true);
    R().SetDepthFunc(dfLessEqual);
    R().ScissorEnable(Rectangle(1, 2, 30, 20));
    R().SetLineWidth(1.0f);
    R().SetCullFace(false);
    R().SetViewport(Rectangle(0, 0, 64, 48));
  }
  // glEnable(GL_BLEND), glBlendFunc, glEnable(GL_DEPTH_TEST), glDepthFunc, glScissor,
  // glEnable(GL_SCISSOR_TEST).
  EXPECT_EQ(GLCallCount(), 6u);
  EXPECT_EQ(Calls("glBlendFunc"), 1u);
  EXPECT_EQ(Calls("glLineWidth"), 0u);
  EXPECT_EQ(Calls("glViewport"), 0u);

  SetGLCallCounting(false);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(GLGetInteger(GL_BLEND_SRC_RGB), GLint(GL_SRC_ALPHA));
  EXPECT_EQ(GLGetInteger(GL_BLEND_DST_RGB), GLint(GL_ONE_MINUS_SRC_ALPHA));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(GLGetInteger(GL_DEPTH_FUNC), GLint(GL_LEQUAL));
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_TRUE(ScissorBox().Equals(Rectangle(1, 2, 30, 20)));
  GLint Viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, Viewport);
  EXPECT_EQ(Viewport[2], 64);
  EXPECT_EQ(Viewport[3], 48);
}

TEST_F(RenderContextTest, ChangesReachGL)
{
  R().SetLineWidth(2);
  R().SetPointSize(3);
  R().SetFrontFaceCcw(false);
  R().SetColorChannels({TColorChannel::Red, TColorChannel::Alpha});
  R().SetDepthBufferUpdate(false);
  R().SetDepthRange(drNear);
  // The delta is added to the origin of the viewport already set: 0 + 5 and 0 + 6 give the 5 and 6
  // read below.
  R().SetViewportDelta({5, 6});
  R().DisableBlending(); // already off: nothing
  EXPECT_EQ(Calls("glDisable"), 0u);
  SetGLCallCounting(false);
  EXPECT_EQ(GLGetFloat(GL_LINE_WIDTH), 2.0f);
  EXPECT_EQ(GLGetFloat(GL_POINT_SIZE), 3.0f);
  EXPECT_EQ(GLGetInteger(GL_FRONT_FACE), GLint(GL_CW));
  GLboolean Mask[4] = {};
  glGetBooleanv(GL_COLOR_WRITEMASK, Mask);
  EXPECT_EQ(Mask[0], 1);
  EXPECT_EQ(Mask[1], 0);
  EXPECT_EQ(Mask[2], 0);
  EXPECT_EQ(Mask[3], 1);
  EXPECT_FALSE(GLGetBoolean(GL_DEPTH_WRITEMASK));
  EXPECT_FLOAT_EQ(GLGetFloat2(GL_DEPTH_RANGE).Y, 0.1f);
  GLint Viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, Viewport);
  EXPECT_EQ(Viewport[0], 5);
  EXPECT_EQ(Viewport[1], 6);
  R().SetColorMask(true);
  R().SetDepthBufferUpdate(true);
}

TEST_F(RenderContextTest, ClearTouchesOnlyWhatItClears)
{
  // An empty set of buffers returns without any GL call, even though a colour is given.
  R().Clear({}, TVector4{1, 0, 0, 1});
  EXPECT_EQ(GLCallCount(), 0u);
  R().Clear({cbDepth}, TVector4{1, 0, 0, 1});
  EXPECT_EQ(Calls("glClearColor"), 0u);
  EXPECT_EQ(Calls("glClear"), 1u);
  R().Clear({cbColor, cbDepth}, TVector4{0, 1, 0, 1});
  R().Clear({cbColor}, TVector4{0, 1, 0, 1});
  // The clear colour is sent only when a colour clear needs a new one. Of the three clears, the
  // first is depth only, the second sends green and the third finds green already set.
  EXPECT_EQ(Calls("glClearColor"), 1u);
  EXPECT_EQ(Calls("glClear"), 3u);
  SetGLCallCounting(false);
  GLfloat Pixel[4] = {};
  glReadBuffer(GL_BACK);
  glReadPixels(10, 10, 1, 1, GL_RGBA, GL_FLOAT, Pixel);
  EXPECT_EQ(Pixel[1], 1.0f);
  EXPECT_EQ(Pixel[0], 0.0f);
}

TEST_F(RenderContextTest, ClearUnderAStencilMaskDrawsTheColour)
{
  R().Clear({cbColor}, TVector4{1, 0, 0, 1});
  // Forgets the red clear above, whose glClearColor would otherwise break the count of 0 expected
  // below.
  ResetGLCallCounts();
  R().MaskStencilActive = true;
  R().Clear({cbColor, cbDepth}, TVector4{0, 0, 1, 1});
  R().MaskStencilActive = false;
  // The colour is a rectangle drawn over the whole viewport, the depth a glClear.
  EXPECT_EQ(Calls("glClearColor"), 0u);
  EXPECT_EQ(Calls("glClear"), 1u);
  EXPECT_GE(Calls("glDrawArrays"), 1u);
  SetGLCallCounting(false);
  glReadBuffer(GL_BACK);
  // The four corner pixels of the 64 x 48 window show that the rectangle reaches every edge; the
  // red from the first clear would show wherever it did not.
  for (const auto &[X, Y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{63, 0}, std::pair{0, 47}}) {
    GLfloat Pixel[4] = {};
    glReadPixels(X, Y, 1, 1, GL_RGBA, GL_FLOAT, Pixel);
    EXPECT_EQ(Pixel[2], 1.0f) << X << "," << Y;
    EXPECT_EQ(Pixel[0], 0.0f) << X << "," << Y;
  }
}

TEST_F(RenderContextTest, ScissorsIntersect)
{
  TScissor A, B;
  A.Rect = Rectangle(0, 0, 10, 10);
  B.Rect = Rectangle(5, 5, 10, 10);
  A.SetEnabled(true);
  B.SetEnabled(true);
  TRectangle Final;
  EXPECT_TRUE(R().FinalScissor(Final));
  // 0..10 and 5..15 overlap in 5..10 on both axes, so the result starts at (5, 5) and is 5 x 5.
  EXPECT_TRUE(Final.Equals(Rectangle(5, 5, 5, 5)));
  EXPECT_TRUE(ScissorBox().Equals(Rectangle(5, 5, 5, 5)));

  // Apart: an empty intersection, still clipping (so nothing is drawn).
  B.SetEnabled(false);
  // The rectangle is changed only while the scissor is disabled, here and in the other tests.
  B.Rect = Rectangle(20, 20, 5, 5);
  B.SetEnabled(true);
  // The return value tells whether any scissor is enabled, not whether some area is left. A caller
  // that looked only at the rectangle could not tell "clip everything" from "no clipping".
  EXPECT_TRUE(R().FinalScissor(Final));
  EXPECT_TRUE(Final.IsEmpty());
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));

  // Enabling an enabled scissor changes nothing.
  ResetGLCallCounts();
  B.SetEnabled(true);
  EXPECT_EQ(GLCallCount(), 0u);

  // Destroying an enabled scissor removes it.
  {
    TScissor C;
    C.Rect = Rectangle(0, 0, 2, 2);
    C.SetEnabled(true);
  }
  B.SetEnabled(false);
  EXPECT_TRUE(R().FinalScissor(Final));
  // Had the destroyed 2 x 2 scissor stayed in the list, the result would be 2 x 2 instead of the
  // rectangle of A.
  EXPECT_TRUE(Final.Equals(Rectangle(0, 0, 10, 10)));
  A.SetEnabled(false);
  EXPECT_FALSE(R().FinalScissor(Final));
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

// Drawing into an offscreen texture shifts the viewport by a delta; the clipping
// rectangle must shift with it, while FinalScissor stays in the caller's coordinates.
TEST_F(RenderContextTest, ScissorsMoveWithTheViewportDelta)
{
  TScissor A;
  A.Rect = Rectangle(10, 20, 5, 6);
  A.SetEnabled(true);
  R().SetViewportDelta(TVector2Integer(-10, -15));
  // 10 - 10 = 0 and 20 - 15 = 5; the size does not change.
  EXPECT_TRUE(ScissorBox().Equals(Rectangle(0, 5, 5, 6)));
  TRectangle Final;
  EXPECT_TRUE(R().FinalScissor(Final));
  EXPECT_TRUE(Final.Equals(Rectangle(10, 20, 5, 6)));
  TScissor B;
  B.Rect = Rectangle(12, 20, 10, 10);
  B.SetEnabled(true);
  // The intersection is 12..15 by 20..26, which is (12, 20) with size 3 x 6; the delta then moves
  // its origin to (2, 5).
  EXPECT_TRUE(ScissorBox().Equals(Rectangle(2, 5, 3, 6)));
  // Changing the delta alone has to send the box again, with no scissor touched.
  R().SetViewportDelta(TVector2Integer(0, 0));
  EXPECT_TRUE(ScissorBox().Equals(Rectangle(12, 20, 3, 6)));
}

TEST_F(RenderContextTest, OwnScissorTakesTheLastRectangle)
{
  R().ScissorEnable(Rectangle(0, 0, 10, 10));
  R().ScissorEnable(Rectangle(2, 3, 4, 5));
  TRectangle Final;
  EXPECT_TRUE(R().FinalScissor(Final));
  EXPECT_TRUE(Final.Equals(Rectangle(2, 3, 4, 5)));
  EXPECT_TRUE(ScissorBox().Equals(Rectangle(2, 3, 4, 5)));
  R().ScissorDisable();
  // One disable undoes both enables: the context's own scissor does not count nesting.
  EXPECT_FALSE(R().FinalScissor(Final));
  // Disabling it when it is already off is allowed.
  R().ScissorDisable();
}

TEST_F(RenderContextTest, ScissorOfAnotherContextLeavesItWhenDestroyed)
{
  TScissor S;
  S.Rect = Rectangle(0, 0, 4, 4);
  auto Other = std::make_unique<TRenderContext>(nullptr);
  TRenderContext *Mine = RenderContext();
  SetRenderContext(Other.get());
  S.SetEnabled(true);
  SetRenderContext(Mine);
  TRectangle Final;
  EXPECT_FALSE(R().FinalScissor(Final));
  EXPECT_TRUE(Other->FinalScissor(Final));
  // The context that is current now is not the one S was enabled in, yet S is removed from the
  // right one: a scissor remembers its context.
  S.SetEnabled(false);
  EXPECT_FALSE(Other->FinalScissor(Final));
  // A context freed with a scissor enabled in it lets the scissor go.
  S.Rect = Rectangle(0, 0, 1, 1);
  SetRenderContext(Other.get());
  S.SetEnabled(true);
  SetRenderContext(Mine);
  Other.reset();
  // The context is gone by now, so this must not reach into it.
  S.SetEnabled(false);
  EXPECT_FALSE(S.Enabled());
}

TEST_F(RenderContextTest, OversizeViewportWarnsOnce)
{
  zelmar::test::TLogCapture Warnings;
  const TVector2Integer Max = GLFeatures()->MaxViewportDimensions;
  R().SetViewport(Rectangle(0, 0, Cardinal(Max.X + 1), 10));
  R().SetViewport(Rectangle(0, 0, 10, Cardinal(Max.Y + 2)));
  // The warning does not block the call: both oversize viewports still go to GL.
  EXPECT_EQ(Calls("glViewport"), 2u);
  // Too wide and too high count as the same type of warning, so the second viewport adds none.
  ASSERT_EQ(Warnings.Warnings().size(), 1u);
  EXPECT_EQ(Warnings.Warnings()[0], ": Setting viewport to TRectangle: 0x0 " + std::to_string(Max.X + 1) +
                                        "x10, which has dimensions larger than maximum allowed " +
                                        std::to_string(Max.X) + " " + std::to_string(Max.Y) +
                                        ". (Further warnings of the same type will not be shown.)");
  // Takes the error out of GL's queue, so that the check in TearDown does not report it.
  glGetError(); // the driver may refuse such a viewport
  R().SetViewport(Rectangle(0, 0, 64, 48));
}

TEST_F(RenderContextTest, CallsOnAContextThatIsNotCurrentWarnOncePerKind)
{
  zelmar::test::TLogCapture Warnings;
  TRenderContext Other(nullptr);
  Other.SetLineWidth(2);
  Other.SetLineWidth(3);
  Other.SetPointSize(2);
  Other.SetPointSize(2);
  // Both contexts drive the same GL state, so this also brings the real line width back to the 1
  // that the current context has cached.
  Other.SetLineWidth(1);
  // Still performed.
  EXPECT_EQ(Calls("glLineWidth"), 3u);
  EXPECT_EQ(Warnings.CountWarnings(
                "RenderContext: Do not access TRenderContext properties and methods when this context "
                "is not the \"current\" one."),
            2);
  // Operations that do not check stay quiet.
  Other.EnableBlending(bsOne, bdOne);
  Other.DisableBlending();
  EXPECT_EQ(Warnings.Warnings().size(), 2u);
  R().SetLineWidth(1);
}

TEST_F(RenderContextTest, AFreshContextStartsFromTheInitialValues)
{
  Window.reset();
  SetGLCallCounting(false);
  Window = std::make_unique<THiddenGLWindow>(Requirements, 64, 48);
  SetGLCallCounting(true);
  ResetGLCallCounts();
  R().SetLineWidth(1.0f);
  EXPECT_EQ(Calls("glLineWidth"), 0u);
  // This context has its own cache, separate from the window's, so its first viewport is sent to
  // GL.
  TRenderContext Fresh(nullptr);
  SetRenderContext(&Fresh);
  Fresh.SetViewport(Rectangle(0, 0, 32, 32));
  EXPECT_EQ(Calls("glViewport"), 1u);
  // Fresh is a local about to be destroyed, so the window's context has to be current again before
  // the test ends and TearDown runs.
  SetRenderContext(&Window->Render());
}

TEST_F(RenderContextTest, ReapplyAllRestoresGLFromTheCache)
{
  TScissor S;
  S.Rect = Rectangle(0, 0, 8, 8);
  S.SetEnabled(true);
  R().EnableBlending(bsOne, bdOneMinusSrcAlpha);
  R().SetDepthTest(true);
  R().SetLineWidth(4);
  R().EnablePolygonOffset(1, 2);
  // Code outside the cache changes GL behind its back.
  SetGLCallCounting(false);
  // These raw calls leave the cache with the old values, so calling the setters again with the
  // same values would send nothing; only ReapplyAll brings GL back in line.
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glLineWidth(1);
  glDisable(GL_POLYGON_OFFSET_FILL);
  R().ReapplyAll();
  // Scissors are the exception: they are dropped rather than sent again, and each is marked
  // disabled, so its owner has to enable it anew.
  EXPECT_FALSE(S.Enabled());
  TRectangle Final;
  EXPECT_FALSE(R().FinalScissor(Final));
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(GLGetInteger(GL_BLEND_DST_RGB), GLint(GL_ONE_MINUS_SRC_ALPHA));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(GLGetFloat(GL_LINE_WIDTH), 4.0f);
  EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
  EXPECT_EQ(GLGetFloat(GL_POLYGON_OFFSET_UNITS), 2.0f);
  R().DisablePolygonOffset();
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_LINE));
  R().SetLineWidth(1);
}

TEST_F(RenderContextTest, ProjectionAndBindingsWithoutGLSLSupport)
{
  // Modern pipeline: the projection is cached only.
  PerspectiveProjection(60, 1, 0.1f, 100);
  OrthoProjection(TFloatRectangle{0, 0, 64, 48}, -1, 1);
  EXPECT_EQ(Calls("glLoadMatrixf"), 0u);
  // The first entry of an orthographic matrix is 2 / width, here 2 / 64, which shows that the
  // second projection replaced the perspective one.
  EXPECT_EQ(R().ProjectionMatrix().Data[0][0], 2.0f / 64);
  R().SetCurrentProgram(nullptr); // unchanged
  R().SetCurrentVao(nullptr);
  // No program and no vertex array are current yet, so setting null matches the cache and costs
  // nothing.
  EXPECT_EQ(GLCallCount(), 0u);
  R().BindBuffer(btArray, 0);
  R().BindBuffer(btArray, 0); // bindings are not cached
  EXPECT_EQ(Calls("glBindBuffer"), 2u);
  EXPECT_FALSE(R().ColorBufferHasAlpha() && GLFeatures()->AlphaBits == 0);
}

TEST(RenderContextFixedFunction, ProjectionLineTypeAlphaTestAndLighting)
{
  ZELMAR_REQUIRE_DISPLAY();
  // Read when a context is created, so it has to come before the window. The inner block closes
  // that window before the request goes back to automatic for the tests that follow.
  TGLFeatures::SetRequestCapabilities(rcForceFixedFunction);
  {
    TGLContextRequirements Requirements(nullptr);
    THiddenGLWindow w(Requirements);
    ASSERT_TRUE(GLFeatures()->EnableFixedFunction);
    TRenderContext &R = *RenderContext();
    SetGLCallCounting(true);
    ResetGLCallCounts();
    R.SetProjectionMatrix(TMatrix4::Identity());
    R.SetProjectionMatrix(TMatrix4::Identity());
    EXPECT_EQ(GLCallCount("glLoadMatrixf"), 2u); // never compared
    R.SetLineWidth(1);
    R.SetLineWidth(1);
    EXPECT_EQ(GLCallCount("glLineWidth"), 0u);
    R.EnableFixedFunctionAlphaTest(0.5f);
    R.EnableFixedFunctionAlphaTest(0.5f);
    EXPECT_EQ(GLCallCount("glAlphaFunc"), 1u);
    R.SetGlobalAmbient({0.1f, 0.2f, 0.3f});
    R.SetFixedFunctionLighting(true);
    R.SetLineType(ltDashed);
    SetGLCallCounting(false);

    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_EQ(GLGetInteger(GL_ALPHA_TEST_FUNC), GLint(GL_GEQUAL));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_EQ(GLGetInteger(GL_LINE_STIPPLE_PATTERN), 0x00FF);
    GLfloat Ambient[4] = {};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, Ambient);
    EXPECT_FLOAT_EQ(Ambient[2], 0.3f);
    // Only three components were given; the setter adds an alpha of 1.
    EXPECT_EQ(Ambient[3], 1.0f);
    R.SetLineType(ltDashDotDot);
    EXPECT_EQ(GLGetInteger(GL_LINE_STIPPLE_PATTERN), 0xFCCC);
    R.SetLineType(ltSolid);
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    R.DisableFixedFunctionAlphaTest();
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    glMatrixMode(GL_MODELVIEW);
    EXPECT_TRUE(GLEnableTexture(etCubeMap));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    // Selecting no texture turns the cube map target off and still reports success.
    EXPECT_TRUE(GLEnableTexture(etNone));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    CheckGLErrors("end of fixed-function test");
  }
  TGLFeatures::SetRequestCapabilities(rcAutomatic);
}
