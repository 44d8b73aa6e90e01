// 2D drawing on Mesa under the display: primitives, drawable images with batching,
// texture upload and render to texture, read back as pixels. Nearest filtering
// and whole-pixel rectangles give exact colours. Each drawing case runs through
// the shader pipeline and the fixed-function one; the framebuffer copy fallback
// and older GL versions run in child processes with Mesa's switches.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/parameters.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_errors.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_library.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/glsl_program.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/gl/render_to_texture.h"
#include "engine/gl/texture_memory_profiler.h"
#include "engine/gl/texture_upload.h"
#include "engine/images/gpu_compressed_image.h"
#include "engine/images/images.h"
#include "gl/gl_test_support.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Viewport, projection and read-back all use this size, so the coordinates in the cases below have
// to stay within 0 to 63 to be read as pixels.
constexpr Integer WindowSize = 64;

/* A hidden window with a pixel-exact 2D set-up. */
class TDrawingWindow {
public:
  // The capabilities are requested before the window exists, because the pipeline is settled when
  // its context opens. The projection spans 0 to 64 over a 64-pixel viewport, which makes one unit
  // one pixel.
  explicit TDrawingWindow(bool FixedFunction)
  {
    TGLFeatures::SetRequestCapabilities(FixedFunction ? rcForceFixedFunction : rcAutomatic);
    Window = std::make_unique<THiddenGLWindow>(Requirements, WindowSize, WindowSize);
    TRenderContext &R = *RenderContext();
    R.SetViewport(Rectangle(0, 0, WindowSize, WindowSize));
    OrthoProjection(FloatRectangle(0, 0, WindowSize, WindowSize), -1, 1);
    R.Clear({cbColor}, TVector4(0, 0, 0, 1));
  }
  // The window goes first, so its context closes while the request it was opened with still holds.
  // The request outlives this object, so it is put back to automatic for the next test.
  ~TDrawingWindow()
  {
    Window.reset();
    TGLFeatures::SetRequestCapabilities(rcAutomatic);
  }
  // Declared before Window, so it is constructed first and is still there when the window is
  // destroyed.
  TGLContextRequirements Requirements{nullptr};
  std::unique_ptr<THiddenGLWindow> Window;
};

// Reads one pixel of the back buffer, counted from the bottom left. It does not flush a pending
// batch, so call it after BatchingEnd or the batched images are missing from the result.
TVector4Byte Pixel(Integer X, Integer Y)
{
  TVector4Byte P(0, 0, 0, 0);
  glReadBuffer(GL_BACK);
  glReadPixels(X, Y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &P.X);
  return P;
}

::testing::AssertionResult PixelIs(Integer X, Integer Y, Byte R, Byte G, Byte B)
{
  // Alpha is read but not compared; only red, green and blue decide.
  const TVector4Byte P = Pixel(X, Y);
  if (P.X == R && P.Y == G && P.Z == B)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << X << ", " << Y << ") is " << int(P.X) << " " << int(P.Y) << " " << int(P.Z)
         << ", expected " << int(R) << " " << int(G) << " " << int(B);
}

/* 2 x 2: red, green (bottom row), blue, white (top row). */
std::unique_ptr<TRGBImage> Quadrants()
{
  auto I = std::make_unique<TRGBImage>(2, 2);
  I->Pixels()[0] = TVector3Byte(255, 0, 0);
  I->Pixels()[1] = TVector3Byte(0, 255, 0);
  I->Pixels()[2] = TVector3Byte(0, 0, 255);
  I->Pixels()[3] = TVector3Byte(255, 255, 255);
  return I;
}

// Samples the middle of each quadrant, away from the edges, in the order bottom left, bottom
// right, top left, top right. For L = B = 10 and Size = 20, q is 5 and h is 10, so the samples are
// at 15 and 25 both ways.
void ExpectQuadrants(Integer L, Integer B, Integer Size, const std::array<TVector3Byte, 4> &Colors)
{
  const Integer q = Size / 4, h = Size / 2;
  const Integer Xs[4] = {L + q, L + h + q, L + q, L + h + q};
  const Integer Ys[4] = {B + q, B + q, B + h + q, B + h + q};
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(PixelIs(Xs[i], Ys[i], Colors[size_t(i)].X, Colors[size_t(i)].Y, Colors[size_t(i)].Z)) << i;
}

const TVector3Byte R_(255, 0, 0), G_(0, 255, 0), B_(0, 0, 255), W_(255, 255, 255);

/* Every drawing case, on the pipeline the current context uses. */
void DrawingCases()
{
  // The cases share one window and the statistics, so their order matters: rectangles reuse the
  // same spots, and the clears in between remove what would spoil a later check for black.
  TRenderContext &R = *RenderContext();
  TDrawableImage::Statistics() = {};

  // Rectangles, blending and outline.
  DrawRectangle(FloatRectangle(0, 0, 10, 10), TVector4(1, 0, 0, 1));
  EXPECT_TRUE(PixelIs(5, 5, 255, 0, 0));
  EXPECT_TRUE(PixelIs(12, 5, 0, 0, 0));
  EXPECT_FALSE(R.BlendingEnabled());
  DrawRectangle(FloatRectangle(0, 0, 10, 10), TVector4(0, 0, 1, 0.5f));
  EXPECT_FALSE(R.BlendingEnabled()); // enabled for the draw only
  const TVector4Byte Mixed = Pixel(5, 5);
  // Half of 255 is 127.5, which may be rounded either way, hence the tolerance of 1 for both the
  // old red and the new blue.
  EXPECT_NEAR(Mixed.X, 127, 1);
  EXPECT_NEAR(Mixed.Z, 127, 1);
  DrawCircle(TVector2(50, 50), 8, 8, TVector4(0, 1, 0, 1), 32);
  EXPECT_TRUE(PixelIs(50, 50, 0, 255, 0));
  // Six pixels above the centre is within the radius of 8; (59, 59) is outside in both directions.
  EXPECT_TRUE(PixelIs(50, 56, 0, 255, 0));
  EXPECT_TRUE(PixelIs(59, 59, 0, 0, 0));
  R.Clear({cbColor}, TVector4(0, 0, 0, 1));

  // The image, nearest filtering: each image pixel a 10 x 10 square.
  TDrawableImage Image(Quadrants(), false);
  EXPECT_EQ(Image.ImageAlpha(), acNone);
  Image.Draw(FloatRectangle(10, 10, 20, 20));
  ExpectQuadrants(10, 10, 20, {R_, G_, B_, W_});
  // Both flips: turned by half a turn.
  Image.DrawMirrored(FloatRectangle(34, 10, 20, 20), true, true);
  // Flipping both ways reverses the order of the four quadrants, so the expected list is the
  // original read backwards.
  ExpectQuadrants(34, 10, 20, {W_, B_, G_, R_});
  // The same by rotation around the centre.
  Image.SetRotation(Single(std::numbers::pi));
  Image.Draw(FloatRectangle(34, 34, 20, 20));
  // The rotation is kept in the image from draw to draw, so without this the next cases would come
  // out upside down.
  Image.SetRotation(0);
  ExpectQuadrants(34, 34, 20, {W_, B_, G_, R_});
  // A tint multiplies.
  Image.SetColor(TVector4(1, 0, 1, 1));
  // The treatment follows from the colour: anything but opaque white multiplies, and going back to
  // white returns to the plain texture.
  EXPECT_EQ(Image.ColorTreatment(), ctColorMultipliesTexture);
  Image.Draw(FloatRectangle(10, 34, 20, 20));
  // A tint without green turns green into black and white into magenta, while red and blue stay as
  // they are.
  ExpectQuadrants(10, 34, 20, {R_, TVector3Byte(0, 0, 0), B_, TVector3Byte(255, 0, 255)});
  Image.SetColor(TVector4(1, 1, 1, 1));
  EXPECT_EQ(Image.ColorTreatment(), ctPureTexture);
  // One image pixel (the blue one) stretched over a rectangle.
  Image.Draw(FloatRectangle(0, 0, 8, 8), FloatRectangle(0, 1, 1, 1));
  // The image rectangle starts at column 0, row 1, which is Pixels()[1 * 2 + 0], the blue one.
  EXPECT_TRUE(PixelIs(4, 4, 0, 0, 255));
  // A zero-width draw counts as an image draw but issues nothing.
  const TDrawableImageRenderStatistics Before = TDrawableImage::Statistics();
  Image.Draw(FloatRectangle(0, 0, 0, 8));
  EXPECT_EQ(TDrawableImage::Statistics().ImageDraws, Before.ImageDraws + 1);
  EXPECT_EQ(TDrawableImage::Statistics().DrawCalls, Before.DrawCalls);
  // Quads with their own rotation and colour, in one call; the image's own stay.
  R.Clear({cbColor}, TVector4(0, 0, 0, 1));
  TDrawableImageQuad Quads[2];
  // The two quads repeat the half turn and the tint drawn one by one above, so the same expected
  // quadrants apply. The rotation centre is the middle of the rectangle, 34 + 10 = 44.
  Quads[0].ScreenRect = FloatRectangle(34, 34, 20, 20);
  Quads[0].ImageRect = Image.FloatRect();
  Quads[0].Rotation = Single(std::numbers::pi);
  Quads[0].RotationCenter = TVector2(44, 44);
  Quads[1].ScreenRect = FloatRectangle(10, 34, 20, 20);
  Quads[1].ImageRect = Image.FloatRect();
  Quads[1].Color = TVector4(1, 0, 1, 1);
  Image.DrawQuads(Quads);
  // Before is still a valid base, since the zero-width draw added no draw call. The shader
  // pipeline sends both quads together; the fixed-function one needs a call for each quad.
  EXPECT_EQ(TDrawableImage::Statistics().DrawCalls,
            Before.DrawCalls + (GLFeatures()->EnableFixedFunction ? 2 : 1));
  ExpectQuadrants(34, 34, 20, {W_, B_, G_, R_});
  ExpectQuadrants(10, 34, 20, {R_, TVector3Byte(0, 0, 0), B_, TVector3Byte(255, 0, 255)});
  EXPECT_EQ(Image.Rotation(), 0);
  EXPECT_EQ(Image.ColorTreatment(), ctPureTexture);
  // All quads white (drawn without a colour per vertex), then one tinted again.
  for (const TVector4 &Second : {TVector4(1, 1, 1, 1), TVector4(1, 0, 1, 1)}) {
    // The all-white pass and the tinted pass run back to back, so colour state left over from one
    // way of drawing would show up in the other.
    R.Clear({cbColor}, TVector4(0, 0, 0, 1));
    Quads[1].Color = Second;
    Image.DrawQuads(Quads);
    ExpectQuadrants(34, 34, 20, {W_, B_, G_, R_});
    // Green in the second colour tells the passes apart: 1 means white and the image's own
    // colours, 0 means the magenta tint with black and magenta on the right.
    ExpectQuadrants(
        10, 34, 20,
        {R_, Second.Y > 0 ? G_ : TVector3Byte(0, 0, 0), B_, Second.Y > 0 ? W_ : TVector3Byte(255, 0, 255)});
  }
  R.Clear({cbColor}, TVector4(0, 0, 0, 1));

  // A grayscale image as alpha: the colour through the image's mask.
  auto Mask = std::make_unique<TGrayscaleImage>(2, 1);
  // This makes the gray values act as alpha and leaves the colour to SetColor, which is why the
  // treatment below multiplies the alpha and not the whole texture.
  Mask->SetTreatAsAlpha(true);
  Mask->Pixels()[0] = 255;
  Mask->Pixels()[1] = 0;
  TDrawableImage Masked(std::move(Mask), false);
  Masked.SetColor(TVector4(0, 1, 0, 1));
  Masked.SetAlphaMode(acBlending);
  EXPECT_EQ(Masked.ColorTreatment(), ctColorMultipliesTextureAlpha);
  Masked.Draw(FloatRectangle(0, 0, 20, 10));
  // Each mask pixel covers 10 units of the 20, so x = 5 falls in the opaque half and x = 15 in the
  // clear one.
  EXPECT_TRUE(PixelIs(5, 5, 0, 255, 0));
  EXPECT_TRUE(PixelIs(15, 5, 0, 0, 0));
  // As quads, white: the mask still lets only its colour through.
  TDrawableImageQuad MaskQuad;
  MaskQuad.ScreenRect = FloatRectangle(0, 40, 20, 10);
  MaskQuad.ImageRect = Masked.FloatRect();
  Masked.DrawQuads(std::span<const TDrawableImageQuad>(&MaskQuad, 1));
  // White and not green: the quad's own colour is used in place of the one set on the image.
  EXPECT_TRUE(PixelIs(5, 45, 255, 255, 255));
  EXPECT_TRUE(PixelIs(15, 45, 0, 0, 0));
  // An alpha that is all or nothing gets the alpha test.
  auto Half = std::make_unique<TRGBAlphaImage>(2, 1);
  Half->Pixels()[0] = TVector4Byte(255, 255, 0, 255);
  // The clear pixel is yellow too, so black at (15, 25) can come only from the alpha test dropping
  // it, not from its colour.
  Half->Pixels()[1] = TVector4Byte(255, 255, 0, 0);
  TDrawableImage Tested(std::move(Half), false);
  EXPECT_EQ(Tested.ImageAlpha(), acTest);
  Tested.Draw(FloatRectangle(0, 20, 20, 10));
  EXPECT_TRUE(PixelIs(5, 25, 255, 255, 0));
  EXPECT_TRUE(PixelIs(15, 25, 0, 0, 0));
  // An explicit acNone ignores a translucent colour: no blending.
  Image.SetColor(TVector4(1, 1, 1, 0.5f));
  Image.SetAlphaMode(acNone);
  Image.Draw(FloatRectangle(30, 30, 20, 20));
  // Blending at half alpha over black would give about 127 here; full red shows that the alpha was
  // ignored.
  EXPECT_TRUE(PixelIs(35, 35, 255, 0, 0));
  // Back to automatic, which the EffectiveAlpha check after the batch depends on.
  Image.SetAlphaMode(acAuto);
  Image.SetColor(TVector4(1, 1, 1, 1));
  R.Clear({cbColor}, TVector4(0, 0, 0, 1));

  // Batching: 100 draws of one image are one GL call; a primitive in between
  // flushes first, so it stays on top.
  TDrawableImage::Statistics() = {};
  TDrawableImage::BatchingBegin();
  for (int i = 0; i < 100; ++i)
    Image.Draw(FloatRectangle(Single(i % 10) * 2, 0, 2, 2));
  // The draws are only collected so far. The rectangle then forces them out as one call, and is
  // not counted itself, so the count goes from 0 to 1.
  EXPECT_EQ(TDrawableImage::Statistics().DrawCalls, 0);
  DrawRectangle(FloatRectangle(0, 0, 1, 1), TVector4(1, 1, 0, 1));
  EXPECT_EQ(TDrawableImage::Statistics().DrawCalls, 1);
  TDrawableImage Other(Quadrants(), false);
  // The images alternate, so no two neighbouring draws can share a call: three rounds of two
  // images make six calls, although the rectangles are all the same.
  for (int i = 0; i < 3; ++i) {
    Image.Draw(FloatRectangle(20, 20, 10, 10));
    Other.Draw(FloatRectangle(20, 20, 10, 10));
  }
  Image.SetColor(TVector4(1, 1, 1, 0.999f)); // a change flushes, nothing is pending
  TDrawableImage::BatchingEnd();
  EXPECT_EQ(TDrawableImage::Statistics().DrawCalls, 1 + 6);
  // 100 draws of the first run and 3 * 2 of the second.
  EXPECT_EQ(TDrawableImage::Statistics().ImageDraws, 106);
  EXPECT_EQ(TDrawableImage::Statistics().ToString(), "Draw calls: 7, Image draws: 106");
  // The primitive hides the image's red pixel here; the green and blue ones beside it come from
  // the image drawn at (0, 0).
  EXPECT_TRUE(PixelIs(0, 0, 255, 255, 0));
  EXPECT_TRUE(PixelIs(1, 0, 0, 255, 0));
  EXPECT_TRUE(PixelIs(0, 1, 0, 0, 255));
  // The image has no alpha of its own, but a colour alpha of 0.999 is below 1 and is enough to
  // select blending.
  EXPECT_EQ(Image.EffectiveAlpha(), acBlending);
  // An end without a begin throws and leaves the level at 0 instead of going negative.
  EXPECT_THROW(TDrawableImage::BatchingEnd(), Exception);
  EXPECT_EQ(TDrawableImage::BatchingLevel(), 0);

  // Nine-slice: nine pieces in one call.
  TDrawableImage::Statistics() = {};
  // The borders of 1 use up the whole 2 x 2 image, so every corner is a single image pixel and
  // must keep its size however large the target is.
  Other.DrawNineSlice(FloatRectangle(0, 30, 30, 30), 1, 1, 1, 1);
  EXPECT_EQ(TDrawableImage::Statistics().DrawCalls, 1);
  EXPECT_TRUE(PixelIs(0, 30, 255, 0, 0));      // bottom-left corner stays one pixel
  EXPECT_TRUE(PixelIs(29, 59, 255, 255, 255)); // top-right corner
  // GL holds an error until it is asked for, so one check at the end covers all the calls above.
  CheckGLErrors("end of drawing cases");
}

void RenderToTextureCases()
{
  TRenderContext &R = *RenderContext();
  // Drawing into an image: its left half turns red.
  auto Blank = std::make_unique<TRGBAlphaImage>(16, 8);
  Blank->Clear(TVector4Byte(0, 0, 255, 255));
  TDrawableImage Target(std::move(Blank), false);
  // From here the viewport is that of the 16 x 8 image and drawing coordinates are image pixels.
  // EndDrawingInto brings back the window's viewport and framebuffer, which the next checks
  // confirm.
  Target.BeginDrawingInto(true);
  EXPECT_EQ(R.Viewport().Width, 16u);
  DrawRectangle(FloatRectangle(0, 0, 8, 8), TVector4(1, 0, 0, 1));
  Target.EndDrawingInto();
  EXPECT_EQ(R.Viewport().Width, Cardinal(WindowSize));
  EXPECT_EQ(FramebufferStackCount(), 0);
  const std::unique_ptr<TZelmarImage> Contents = Target.ReadContents(TRGBAlphaImage::StaticClass());
  EXPECT_TRUE(TVector4::PerfectlyEquals(Contents->GetColor(2, 2), TVector4(1, 0, 0, 1)));
  // x = 12 lies outside the red rectangle and is still blue, so drawing into an image keeps its
  // earlier contents.
  EXPECT_TRUE(TVector4::PerfectlyEquals(Contents->GetColor(12, 2), TVector4(0, 0, 1, 1)));

  // A renderbuffer target read back with CaptureImage.
  TGLRenderToTexture Capture(8, 8);
  Capture.Attachments = tbNone;
  Capture.ColorWithAlpha = true;
  Capture.GLContextOpen();
  Capture.RenderBegin();
  R.SetViewport(Rectangle(0, 0, 8, 8));
  R.Clear({cbColor}, TVector4(0, 1, 0, 1));
  DrawRectangle(FloatRectangle(0, 0, 4, 8), TVector4(1, 1, 1, 1));
  // The capture has to happen before RenderEnd, while the target is still bound.
  const std::unique_ptr<TZelmarImage> Captured =
      Capture.CaptureImage(TRGBImage::StaticClass(), Rectangle(0, 0, 8, 8));
  Capture.RenderEnd();
  // The viewport was set by hand for this target, so it is restored by hand; otherwise later
  // window drawing would be squeezed into 8 x 8 pixels.
  R.SetViewport(Rectangle(0, 0, WindowSize, WindowSize));
  EXPECT_TRUE(TVector4::PerfectlyEquals(Captured->GetColor(1, 1), TVector4(1, 1, 1, 1)));
  EXPECT_TRUE(TVector4::PerfectlyEquals(Captured->GetColor(6, 1), TVector4(0, 1, 0, 1)));
  CheckGLErrors("end of render to texture");
}

/* The window's pixels, row 0 at the bottom. */
std::vector<TVector4Byte> WindowPixels()
{
  std::vector<TVector4Byte> Result(std::size_t(WindowSize * WindowSize));
  // Images still waiting in a batch would be missing from the read-back without this flush.
  TDrawableImage::FlushBatch();
  glReadBuffer(GL_BACK);
  // A row is 64 * 4 = 256 bytes, so it is packed without padding and pixel (X, Y) is at Y *
  // WindowSize + X.
  glReadPixels(0, 0, WindowSize, WindowSize, GL_RGBA, GL_UNSIGNED_BYTE, Result.data());
  return Result;
}

/* A picture that tells rows and columns apart: opaque and translucent rectangles on a
   blue ground, one across a whole-pixel edge. */
void DrawBlitPicture()
{
  RenderContext()->Clear({cbColor}, TVector4(0, 0, 1, 1));
  DrawRectangle(FloatRectangle(2, 3, 10, 6), TVector4(1, 0, 0, 1));
  DrawRectangle(FloatRectangle(20, 40, 9, 13), TVector4(0, 1, 0, 0.5f));
  // The left edge at 33.5 runs through the centres of column 33, so the rasteriser's rule for
  // edges decides that column, and the layer must come out the same as the window. Rows 10 to 15
  // are covered, since their centres lie between 10.25 and 15.75.
  DrawRectangle(FloatRectangle(33.5f, 10.25f, 20, 5.5f), TVector4(1, 1, 0, 0.75f));
}

/* Drawn into an image of the window's size and copied back with BlitToBound: the pixels
   of the copied part are those the window gets when drawn on directly (translucent
   ones blended alike), the rest keeps the window's; in the window's rows (glClipControl)
   and in the texture's. */
void BlitCases()
{
  DrawBlitPicture();
  // The reference is taken from the window before any layer is drawn; both passes of the loop
  // compare with it.
  const std::vector<TVector4Byte> Direct = WindowPixels();
  // Covers columns 1 to 55 and rows 2 to 61: the three rectangles fit inside, and a margin remains
  // on all four sides to show whether the copy stays within its part.
  const TRectangle Part = Rectangle(1, 2, 55, 60);
  for (const bool WindowRows : {false, true}) {
    SCOPED_TRACE(WindowRows ? "window rows" : "texture rows");
    TDrawableImage Layer{Cardinal(WindowSize), Cardinal(WindowSize), TRGBImage::StaticClass(), false};
    EXPECT_FALSE(Layer.BlitToBound(Part)); // nothing drawn into it yet
    Layer.SetWindowRows(WindowRows);
    Layer.BeginDrawingInto(true);
    DrawBlitPicture();
    Layer.EndDrawingInto();
    // Wipes the reference picture from the window, so matching pixels can come only from the blit.
    RenderContext()->Clear({cbColor}, TVector4(0, 0, 0, 1));
    ASSERT_TRUE(Layer.BlitToBound(Part));
    const std::vector<TVector4Byte> Copied = WindowPixels();
    // Mismatches are counted, so a broken copy gives one failure and not thousands.
    Integer Wrong = 0;
    for (Integer Y = 0; Y < WindowSize; ++Y)
      for (Integer X = 0; X < WindowSize; ++X) {
        // Width and Height are unsigned; the casts keep the sums and comparisons signed.
        const bool Inside = X >= Part.Left && X < Part.Left + Integer(Part.Width) && Y >= Part.Bottom &&
                            Y < Part.Bottom + Integer(Part.Height);
        // Outside the part the window must still show the black of the clear, not the blue ground
        // of the layer.
        const TVector4Byte Want =
            Inside ? Direct[std::size_t(Y * WindowSize + X)] : TVector4Byte(0, 0, 0, 255);
        const TVector4Byte Got = Copied[std::size_t(Y * WindowSize + X)];
        Wrong += Got.X != Want.X || Got.Y != Want.Y || Got.Z != Want.Z;
      }
    EXPECT_EQ(Wrong, 0);
    EXPECT_TRUE(PixelIs(5, 5, 255, 0, 0));
    // Column 0 is just left of the part, so it stays black although the layer is blue there.
    EXPECT_TRUE(PixelIs(0, 5, 0, 0, 0));
  }
  CheckGLErrors("end of blits");
}

// The parameter is true for the fixed-function pipeline and false for the automatic choice.
class DrawingTest : public testing::TestWithParam<bool> {
protected:
  void SetUp() override { ZELMAR_REQUIRE_DISPLAY(); }
};

} // namespace

TEST_P(DrawingTest, PixelsOfPrimitivesAndImages)
{
  TDrawingWindow W(GetParam());
  // Confirms that the request took effect; otherwise both instances could run on the same pipeline
  // without anyone noticing.
  EXPECT_EQ(GLFeatures()->EnableFixedFunction, GetParam());
  DrawingCases();
}

TEST_P(DrawingTest, RenderToTexture)
{
  TDrawingWindow W(GetParam());
  RenderToTextureCases();
}

TEST_P(DrawingTest, BlitToBoundCopiesWhatWasDrawn)
{
  TDrawingWindow W(GetParam());
  BlitCases();
}

// Names the instances for the test filter, as in Pipelines/DrawingTest.RenderToTexture/Shaders.
INSTANTIATE_TEST_SUITE_P(Pipelines, DrawingTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &Info) {
                           return Info.param ? "FixedFunction" : "Shaders";
                         });

TEST(DrawingOnOlderGL, Version21WithoutFramebufferObjects)
{
  ZELMAR_REQUIRE_DISPLAY();
  // Mesa reads these variables from the environment, so they need a process of their own. The
  // minus sign removes the extension, which a driver may offer even at version 2.1. Where the call
  // returns false, this process has nothing more to do.
  if (!RunningInChild({"MESA_GL_VERSION_OVERRIDE=2.1", "MESA_EXTENSION_OVERRIDE=-GL_ARB_framebuffer_object"}))
    return;
  TDrawingWindow W(false);
  // If the overrides had no effect, the cases below would pass without touching the fallback, so
  // the test stops here.
  ASSERT_FALSE(GLFeatures()->Framebuffer);
  ASSERT_FALSE(GLFeatures()->VertexArrayObject);
  DrawingCases();
  // Without framebuffers the image is drawn into the back buffer and copied.
  auto Blank = std::make_unique<TRGBAlphaImage>(16, 8);
  Blank->Clear(TVector4Byte(0, 0, 255, 255));
  TDrawableImage Target(std::move(Blank), false);
  Target.BeginDrawingInto(true);
  DrawRectangle(FloatRectangle(0, 0, 8, 8), TVector4(1, 0, 0, 1));
  // The fallback copies the back buffer into the texture here, so the contents are read only after
  // this call.
  Target.EndDrawingInto();
  const std::unique_ptr<TZelmarImage> Contents = Target.ReadContents(TRGBAlphaImage::StaticClass());
  EXPECT_TRUE(TVector4::PerfectlyEquals(Contents->GetColor(2, 2), TVector4(1, 0, 0, 1)));
  // Nothing to blit from: the caller draws the image instead.
  EXPECT_FALSE(Target.BlitToBound(Rectangle(0, 0, 8, 8)));
}

TEST(DrawingOnOlderGL, Version14FixedFunction)
{
  ZELMAR_REQUIRE_DISPLAY();
  if (!RunningInChild({"MESA_GL_VERSION_OVERRIDE=1.4"}))
    return;
  TDrawingWindow W(false);
  // Shaders became part of GL with 2.0, so here the automatic request has to end up on the
  // fixed-function pipeline.
  ASSERT_TRUE(GLFeatures()->EnableFixedFunction);
  DrawingCases();
}

// Primitives ------------------------------------------------------------------

TEST(Primitives2D, PointBlockOnlyGrowsAndViewportWarningOnce)
{
  ZELMAR_REQUIRE_DISPLAY();
  TDrawingWindow W(false);
  std::vector<TVector2> Many(1000, TVector2(1, 1));
  DrawPrimitive2D(pmPoints, Many, TVector4(1, 1, 1, 1));
  DrawPrimitive2D(pmPoints, std::span<const TVector2>(Many.data(), 4), TVector4(1, 1, 1, 1));
  // A thousand points of two 4-byte floats make 8000 bytes, and the later draw of 4 points, 32
  // bytes, does not shrink the block.
  EXPECT_EQ(Primitive2DPointsAllocated(), 8000);
  EXPECT_THROW(DrawCircleOutline(TVector2(5, 5), 3, 3, TVector4(1, 1, 1, 1), 1, 1), EInvalidParams);
  // This only has to run through; no pixel is checked.
  DrawFadeRectangleDark(Rectangle(0, 0, 10, 10), TVector4(1, 0, 0, 1), 0);

  test::TLogCapture Warnings;
  RenderContext()->SetViewport(Rectangle(10, 0, 40, 40));
  TDrawableImage Image(Quadrants(), false);
  for (int i = 0; i < 3; ++i) {
    DrawRectangle(FloatRectangle(0, 0, 5, 5), TVector4(1, 1, 1, 1));
    Image.Draw(0.0f, 0.0f);
  }
  // Six draws give two warnings: rectangles and images each warn the first time and then stay
  // silent.
  EXPECT_EQ(Warnings.CountWarnings("when viewport (left,bottom) is not (0,0) is undefined now"), 2);
}

// GLSL programs ---------------------------------------------------------------

TEST(GLSLProgram, CompileErrorsLinkRulesAndLookups)
{
  ZELMAR_REQUIRE_DISPLAY();
  TDrawingWindow W(false);
  TGLSLProgram P;
  P.Name = "test";
  // Counting is a switch outside the program object, so it is turned off again below, and the
  // counts are reset to cover only the calls that follow.
  SetGLCallCounting(true);
  ResetGLCallCounts();
  try {
    P.AttachVertexShader("void main(void) { this is not glsl; }\n");
    ADD_FAILURE() << "compiled";
  } catch (const EGLSLShaderCompileError &E) {
    EXPECT_TRUE(E.Message().starts_with("Vertex shader not compiled:\n")) << E.Message();
    // The compiler's log before this part differs between drivers, so only the fixed text and the
    // quoted source are compared.
    EXPECT_NE(E.Message().find("The shader source code is below:\n" + std::string(55, '-') + "\n"),
              std::string::npos);
    EXPECT_NE(E.Message().find("this is not glsl"), std::string::npos);
  }
  // The failed shader object is freed, and nothing is attached.
  EXPECT_EQ(GLCallCount("glDeleteShader"), 1u);
  EXPECT_EQ(GLCallCount("glAttachShader"), 0u);
  SetGLCallCounting(false);
  EXPECT_FALSE(P.VertexShaderAttached());

  P.AttachFragmentShader("void main(void) { gl_FragColor = vec4(1.0); }\n");
  try {
    // A fragment shader alone attaches without complaint; the missing vertex shader is reported
    // only on linking. The program stays usable: attaching one afterwards lets the same object
    // link.
    P.Link();
    ADD_FAILURE() << "linked";
  } catch (const EGLSLProgramLinkError &E) {
    EXPECT_EQ(E.Message(), "Vertex shader not attached");
  }
  P.AttachVertexShader("attribute vec2 vertex;\nuniform vec2 shift;\n"
                       "void main(void) { gl_Position = vec4(vertex + shift, 0.0, 1.0); }\n");
  P.Link();

  test::TLogCapture Warnings;
  SetGLCallCounting(true);
  ResetGLCallCounts();
  P.SetUniform("missing", 1.0f);
  P.SetUniform("missing", 2.0f);
  // The failed lookup is remembered as well, so the second call neither asks GL again nor sends a
  // value.
  EXPECT_EQ(GLCallCount("glGetUniformLocation"), 1u);
  EXPECT_EQ(GLCallCount("glUniform1f"), 0u);
  P.SetUniform("quiet", 1, umIgnore);
  // The name was already looked up under umIgnore, so asking for a warning now adds none; the
  // single warning expected below is the one for "missing".
  P.SetUniform("quiet", 1, umWarning);
  P.SetUniform("shift", TVector2(0.5f, 0.5f));
  P.SetUniform("shift", TVector2(0.5f, 0.5f));
  // Locations are cached but values are not: setting the same vector twice sends it twice.
  EXPECT_EQ(GLCallCount("glUniform2fv"), 2u);
  EXPECT_EQ(GLCallCount("glGetUniformLocation"), 3u); // one per name
  SetGLCallCounting(false);
  ASSERT_EQ(Warnings.Warnings().size(), 1u);
  EXPECT_EQ(Warnings.Warnings()[0],
            "GLSL: Uniform variable \"missing\" not found (or not used) in the shader source code");

  EXPECT_GE(P.Attribute("vertex").Location, 0);
  EXPECT_EQ(P.AttributeOptional("none").Location, -1);
  try {
    // The optional lookup just above has already found this name missing, and the strict one must
    // still throw rather than return -1.
    P.Attribute("none");
    ADD_FAILURE() << "found";
  } catch (const EGLSLAttributeNotFound &E) {
    EXPECT_EQ(E.Message(), "Attribute variable \"none\" not found");
  }
  EXPECT_TRUE(P.RunningInHardware());
  EXPECT_NE(P.DebugInfo().find("Name: shift, type: FLOAT_VEC2, size: 1"), std::string::npos) << P.DebugInfo();
  P.SetTransformFeedbackVaryings({}, true); // nothing to do
}

TEST(GLSLProgram, ContextCloseEmptiesCaches)
{
  ZELMAR_REQUIRE_DISPLAY();
  // Declared outside the block, so the program object outlives the window and its context.
  std::unique_ptr<TGLSLProgram> P;
  {
    TDrawingWindow W(false);
    P = std::make_unique<TGLSLProgram>();
    P->AttachVertexShader("void main(void) { gl_Position = vec4(0.0); }\n");
    P->Link();
    P->Uniform("a", umIgnore);
    P->AttributeOptional("b");
    // A uniform that was not found takes up a cache entry too.
    EXPECT_EQ(P->CachedUniformCount(), 1u);
  }
  // Closing the context ended the GL program, so its id and the cached locations must go: in a
  // later context the same numbers could belong to something else.
  EXPECT_EQ(P->ProgramId(), 0u);
  EXPECT_EQ(P->CachedUniformCount(), 0u);
  EXPECT_EQ(P->CachedAttributeCount(), 0u);
}

// Texture upload --------------------------------------------------------------

TEST(TextureUpload, SizesAlignmentFormatsAndProfiler)
{
  ZELMAR_REQUIRE_DISPLAY();
  TDrawingWindow W(false);
  auto TextureSize = [](Cardinal Texture) {
    GLint w = 0, h = 0;
    // The texture stays bound after the call; the filter query below relies on that to read from
    // Gui.
    glBindTexture(GL_TEXTURE_2D, Texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    return TVector2Integer(w, h);
  };
  // Recording starts before the first upload, so the profiler lists exactly the two textures
  // created next.
  TextureMemoryProfiler().Recording = true;
  TRGBImage Odd(300, 200);
  Odd.Clear(TVector4Byte(1, 2, 3, 255));
  // With the last argument true the size is kept as it is and no mipmaps are made, so the mipmap
  // filter is reduced to plain linear.
  Cardinal Gui = CreateGLTextureFromImage(Odd, TextureFilter(minLinearMipmapLinear, magLinear),
                                          ClampToEdge2D(), nullptr, true);
  EXPECT_EQ(TextureSize(Gui), TVector2Integer(300, 200));
  GLint MinFilter = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &MinFilter);
  EXPECT_EQ(MinFilter, GLint(GL_LINEAR));
  Cardinal Scene = CreateGLTextureFromImage(Odd, TextureFilter(minLinearMipmapLinear, magLinear),
                                            ClampToEdge2D(), nullptr, false);
  // Without that flag the sides grow to the next powers of two: 300 to 512 and 200 to 256.
  EXPECT_EQ(TextureSize(Scene), TVector2Integer(512, 256));
  ASSERT_EQ(TextureMemoryProfiler().Textures().size(), 2u);
  EXPECT_EQ(TextureMemoryProfiler().Textures()[0].Size, 300 * 200 * 3);
  // The base level is 512 * 256 * 3 = 393216 bytes, and the smaller mipmap levels are added to it.
  EXPECT_EQ(TextureMemoryProfiler().Textures()[1].Size,
            512 * 256 * 3 + TTextureMemoryProfiler::MipmapLevelsSize(512 * 256 * 3, 512, 256, 1));
  FreeGLTextureId(Gui);
  FreeGLTextureId(Scene);
  // Freeing sets the variable to 0 and also takes the texture off the profiler's list.
  EXPECT_EQ(Gui, 0u);
  EXPECT_TRUE(TextureMemoryProfiler().Textures().empty());
  TextureMemoryProfiler().Recording = false;

  // Rows that are not a multiple of 4 bytes use alignment 1 and restore 4.
  SetGLCallCounting(true);
  ResetGLCallCounts();
  TRGBImage Three(3, 3), Four(4, 3);
  Three.Clear(TVector4Byte(10, 20, 30, 255));
  Four.Clear(TVector4Byte(10, 20, 30, 255));
  Cardinal T3 =
      CreateGLTextureFromImage(Three, TextureFilter(minNearest, magNearest), ClampToEdge2D(), nullptr, true);
  // Rows of 3 * 3 = 9 bytes need one call to set alignment 1 and one to restore 4. The rows of
  // Four are 4 * 3 = 12 bytes, so the count stays at 2.
  EXPECT_EQ(GLCallCount("glPixelStorei"), 2u);
  Cardinal T4 =
      CreateGLTextureFromImage(Four, TextureFilter(minNearest, magNearest), ClampToEdge2D(), nullptr, true);
  EXPECT_EQ(GLCallCount("glPixelStorei"), 2u);
  SetGLCallCounting(false);
  EXPECT_EQ(GLGetInteger(GL_UNPACK_ALIGNMENT), 4);
  TRGBImage Back(3, 3);
  // Reading back has the same 9-byte rows; with the default pack alignment of 4 each would be
  // padded to 12 and the pixels would shift.
  ReadTextureIntoImage(Back, T3);
  EXPECT_TRUE(Back.IsEqual(Three));
  FreeGLTextureId(T3);
  FreeGLTextureId(T4);

  // Every CPU class round-trips through its texture.
  const TImageClass Classes[] = {TRGBImage::StaticClass(),
                                 TRGBAlphaImage::StaticClass(),
                                 TGrayscaleImage::StaticClass(),
                                 TGrayscaleAlphaImage::StaticClass(),
                                 TGrayscaleFloatImage::StaticClass(),
                                 TGrayscaleAlphaFloatImage::StaticClass(),
                                 TRGBFloatImage::StaticClass(),
                                 TRGBAlphaFloatImage::StaticClass()};
  for (TImageClass C : Classes) {
    std::unique_ptr<TZelmarImage> I = TZelmarImage::Create(C, 5, 3);
    // The channels vary differently with x and y, so swapped channels, rows or columns would not
    // compare equal.
    for (Cardinal y = 0; y < 3; ++y)
      for (Cardinal x = 0; x < 5; ++x)
        I->SetColor(x, y, TVector4(x / 4.0f, y / 2.0f, 0.5f, 1.0f - x / 8.0f));
    // The last argument keeps the size at 5 x 3; scaled to powers of two, the texture would no
    // longer fit the image it is read into.
    Cardinal T =
        CreateGLTextureFromImage(*I, TextureFilter(minNearest, magNearest), ClampToEdge2D(), nullptr, true);
    std::unique_ptr<TZelmarImage> Read = TZelmarImage::Create(C, 5, 3);
    ReadTextureIntoImage(*Read, T);
    EXPECT_TRUE(Read->IsEqual(*I)) << C->Name();
    FreeGLTextureId(T);
  }
  // A class GL cannot take.
  TGPUCompressedImage Compressed(100, 100, 1, tcETC1);
  EXPECT_THROW(CreateGLTextureFromImage(Compressed, TextureFilter(minLinear, magLinear), ClampToEdge2D(),
                                        nullptr, true),
               ECannotLoadCompressedTexture);
  CheckGLErrors("end of upload");
}
