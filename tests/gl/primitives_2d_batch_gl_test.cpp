// Batched 2D primitives on Mesa under the display: a scene mixing every primitive
// mode, blending modes, images (a coloured alpha mask, as text draws), scissors and
// clears draws the very same pixels batched as one GL call per draw; the batch
// cuts the GL draw calls and every state change, clear and screen read sends it first.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_errors.h"
#include "engine/gl/glsl_program.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/gl/texture_upload.h"
#include "engine/images/images.h"
#include "gl/gl_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

constexpr Integer SceneSize = 160;

/* A hidden window with the 2D set-up of the window's container. */
class TBatchWindow {
public:
  TBatchWindow()
  {
    Window = std::make_unique<THiddenGLWindow>(Requirements, SceneSize, SceneSize);
    ResetView();
  }
  static void ResetView()
  {
    TRenderContext &R = *RenderContext();
    R.SetViewport(Rectangle(0, 0, SceneSize, SceneSize));
    OrthoProjection(FloatRectangle(0, 0, SceneSize, SceneSize), -1, 1);
  }
  TGLContextRequirements Requirements{nullptr};
  std::unique_ptr<THiddenGLWindow> Window;
};

std::vector<Byte> BatchScreenBytes()
{
  const std::unique_ptr<TZelmarImage> Shot =
      ReadScreenImage(TRGBAlphaImage::StaticClass(), Rectangle(0, 0, SceneSize, SceneSize), cbBack);
  const Byte *P = static_cast<const Byte *>(Shot->RawPixels());
  return std::vector<Byte>(P, P + SceneSize * SceneSize * 4);
}

/* Every primitive mode at fractional coordinates, translucent and opaque colours,
   four blending modes, line widths and point sizes, with images in between (an
   RGB picture, turned, and a coloured alpha mask as glyphs are), a scissor, a
   viewport change and a clear in the middle. */
void DrawScene()
{
  TRenderContext &R = *RenderContext();
  R.Clear({cbColor}, TVector4(0.1f, 0.2f, 0.3f, 1));
  auto Picture = std::make_unique<TRGBImage>(4, 4);
  for (Cardinal i = 0; i < 16; ++i)
    Picture->Pixels()[i] = TVector3Byte(Byte(i * 16), Byte(255 - i * 16), Byte(i * 7));
  TDrawableImage Image(std::move(Picture), true);
  auto Mask = std::make_unique<TGrayscaleImage>(8, 8);
  Mask->SetTreatAsAlpha(true);
  for (Cardinal i = 0; i < 64; ++i)
    Mask->Pixels()[i] = Byte((i * 37) % 256);
  TDrawableImage Glyphs(std::move(Mask), false);
  Glyphs.SetColor(TVector4(1, 0.9f, 0.2f, 1));

  for (int Round = 0; Round < 3; ++Round) {
    const Single D = Single(Round) * 41.37f;
    for (int i = 0; i < 12; ++i) {
      const Single X = 3.3f + Single(i) * 12.7f, Y = 5.6f + D + Single(i % 3) * 3.1f;
      DrawRectangle(FloatRectangle(X, Y, 9.4f, 7.7f), TVector4(Single(i) / 12, 0.5f, 0.2f, 1));
      DrawRectangle(FloatRectangle(X + 4, Y + 3, 9.4f, 7.7f), TVector4(0.9f, 0.1f, Single(i) / 12, 0.45f));
      DrawCircle(TVector2(X + 5, Y + 16), 5.3f, 4.1f, TVector4(0.2f, 0.8f, 0.9f, i % 2 ? 1.0f : 0.6f));
      DrawCircleOutline(TVector2(X + 5, Y + 16), 6.1f, 6.1f, TVector4(1, 1, 1, 0.7f), Single(1 + i % 3));
    }
    // Blending modes one after another, each a batch of its own.
    DrawRectangle(Rectangle(7, Integer(20 + D), 60, 9), TVector4(0.3f, 0.6f, 0.9f, 0.5f));
    DrawFadeRectangleDark(Rectangle(50, Integer(15 + D), 60, 12), TVector4(0.8f, 0.5f, 0.2f, 1), 0.6f);
    DrawFadeRectangleLight(Rectangle(90, Integer(10 + D), 50, 14), TVector4(0.9f, 0.9f, 0.4f, 1), 0.5f);
    DrawRectangle(FloatRectangle(20.5f, 12.25f + D, 30, 6), TVector4(0.5f, 0.2f, 0.7f, 0.8f), bsOne, bdOne,
                  true);
    // An image, then lines over it, then glyphs.
    Image.SetRotation(0.3f * Single(Round));
    Image.Draw(FloatRectangle(100.5f, 20.25f + D, 30, 22));
    const TVector2 Strip[] = {{5.5f, 30 + D}, {40.2f, 36.7f + D}, {70.9f, 28.1f + D}, {150.3f, 39 + D}};
    DrawPrimitive2D(pmLineStrip, Strip, TVector4(1, 0.2f, 0.2f, 1), bsSrcAlpha, bdOneMinusSrcAlpha, false, 2);
    DrawPrimitive2D(pmLineLoop, Strip, TVector4(0.2f, 1, 0.2f, 0.5f), bsSrcAlpha, bdOneMinusSrcAlpha, false,
                    1);
    DrawPrimitive2D(pmLineLoop, std::span<const TVector2>(Strip, 2), TVector4(1, 1, 0, 0.4f));
    DrawPrimitive2D(pmLines, Strip, TVector4(0.9f, 0.9f, 0.9f, 1), bsSrcAlpha, bdOneMinusSrcAlpha, false, 3);
    Glyphs.Draw(FloatRectangle(60.3f, 2 + D, 16, 16));
    DrawPrimitive2D(pmTriangleStrip, Strip, TVector4(0.4f, 0.3f, 1, 0.35f));
    DrawPrimitive2D(pmTriangles, Strip, TVector4(0.1f, 0.9f, 0.5f, 1));
    DrawPrimitive2D(pmPoints, Strip, TVector4(1, 0, 1, 1), bsSrcAlpha, bdOneMinusSrcAlpha, false, 1, 3);
    DrawRectangleOutline(FloatRectangle(2.5f, 2.5f + D, 150, 36), TVector4(1, 0.5f, 0, 1), 1);
    if (Round == 1) {
      // Clipped drawing, then a clear of a clipped part.
      R.ScissorEnable(Rectangle(30, 30, 80, 60));
      DrawCircle(TVector2(70, 60), 45, 45, TVector4(0.7f, 0.7f, 0.1f, 0.5f));
      R.ScissorEnable(Rectangle(40, 40, 10, 10));
      R.Clear({cbColor}, TVector4(0, 0, 0, 1));
      R.ScissorDisable();
      // A smaller viewport for a while.
      R.SetViewport(Rectangle(0, 0, SceneSize / 2, SceneSize / 2));
      DrawRectangle(FloatRectangle(10, 10, 40, 40), TVector4(0, 0, 1, 0.5f));
      R.SetViewport(Rectangle(0, 0, SceneSize, SceneSize));
    }
  }
  // Fills and outlines of small shapes, apart and overlapping: the batch lets a
  // draw pass earlier ones of another kind only where they do not overlap.
  for (int k = 0; k < 10; ++k) {
    const TVector2 C(8.5f + Single(k) * 15.3f, 100.25f + Single(k % 2) * 20);
    DrawCircle(C, 5, 5, TVector4(0.9f, 0.3f, 0.5f, 1));
    DrawCircleOutline(C, 5, 5, TVector4(1, 0.8f, 0.9f, 1), Single(1 + k % 2));
    DrawCircle(C + TVector2(4, 3), 4, 4, TVector4(0.2f, 0.3f, 0.9f, 0.7f));
    DrawPrimitive2D(pmPoints, std::span<const TVector2>(&C, 1), TVector4(0, 0, 0, 1), bsSrcAlpha,
                    bdOneMinusSrcAlpha, false, 1, 4);
  }
  CheckGLErrors("batch scene");
}

/* The scene drawn: Batching 0 without batching, 1 images batched, 2 images and
   primitives batched. */
std::vector<Byte> SceneBytes(int Batching)
{
  SetPrimitive2DBatching(Batching == 2);
  if (Batching > 0)
    TDrawableImage::BatchingBegin();
  DrawScene();
  if (Batching > 0)
    TDrawableImage::BatchingEnd();
  SetPrimitive2DBatching(true);
  return BatchScreenBytes();
}

// GL draw calls, counted by wrapping the entry points.
long BatchDrawCalls = 0;
PFN_glDrawArrays BatchRealDrawArrays = nullptr;
PFN_glDrawElements BatchRealDrawElements = nullptr;
void BatchCountedDrawArrays(GLenum Mode, GLint First, GLsizei Count)
{
  ++BatchDrawCalls;
  BatchRealDrawArrays(Mode, First, Count);
}
void BatchCountedDrawElements(GLenum Mode, GLsizei Count, GLenum Type, const void *Indices)
{
  ++BatchDrawCalls;
  BatchRealDrawElements(Mode, Count, Type, Indices);
}

class TCountDrawCalls {
public:
  TCountDrawCalls()
  {
    BatchRealDrawArrays = glDrawArrays;
    BatchRealDrawElements = glDrawElements;
    glDrawArrays = &BatchCountedDrawArrays;
    glDrawElements = &BatchCountedDrawElements;
    BatchDrawCalls = 0;
  }
  ~TCountDrawCalls()
  {
    glDrawArrays = BatchRealDrawArrays;
    glDrawElements = BatchRealDrawElements;
  }
};

TVector4Byte BatchPixel(Integer X, Integer Y)
{
  const std::unique_ptr<TZelmarImage> P =
      ReadScreenImage(TRGBAlphaImage::StaticClass(), Rectangle(X, Y, 1, 1), cbBack);
  return static_cast<TRGBAlphaImage &>(*P).Pixels()[0];
}

/* How many bytes of two equal-sized pictures differ, and the first that does (their size when none does). */
struct TByteDifference {
  size_t Count = 0, First = 0;
};
TByteDifference ByteDifference(const std::vector<Byte> &A, const std::vector<Byte> &B)
{
  TByteDifference Result{0, A.size()};
  for (size_t i = 0; i < A.size(); ++i)
    if (A[i] != B[i]) {
      ++Result.Count;
      Result.First = std::min(Result.First, i);
    }
  return Result;
}

} // namespace

TEST(Primitives2DBatch, PicturesEqualTheOneCallPerDrawPictures)
{
  ZELMAR_REQUIRE_DISPLAY();
  TBatchWindow W;
  const std::vector<Byte> Plain = SceneBytes(0), ImagesBatched = SceneBytes(1), AllBatched = SceneBytes(2);
  ASSERT_EQ(Plain.size(), AllBatched.size());
  const auto [Differ, First] = ByteDifference(Plain, AllBatched);
  EXPECT_EQ(Differ, 0u) << "first at pixel (" << (First / 4) % SceneSize << ", " << (First / 4) / SceneSize
                        << ")";
  EXPECT_TRUE(Plain == ImagesBatched);
  // The scene is no blank: many colours.
  std::set<unsigned> Colors;
  for (size_t i = 0; i < Plain.size(); i += 4)
    Colors.insert(unsigned(Plain[i]) << 16 | unsigned(Plain[i + 1]) << 8 | Plain[i + 2]);
  EXPECT_GT(Colors.size(), 200u);
}

TEST(Primitives2DBatch, FewerDrawCallsAndFlushedBeforeEveryChange)
{
  ZELMAR_REQUIRE_DISPLAY();
  TBatchWindow W;
  TRenderContext &R = *RenderContext();
  R.Clear({cbColor}, TVector4(0, 0, 0, 1));
  auto Count = [](bool Batched) {
    TCountDrawCalls Counting;
    SetPrimitive2DBatching(Batched);
    TDrawableImage::BatchingBegin();
    for (int i = 0; i < 50; ++i) {
      DrawRectangle(FloatRectangle(Single(i), 0, 1, 5), TVector4(1, 0, 0, 1));
      DrawCircle(TVector2(Single(i), 20), 3, 3, TVector4(0, 1, 0, 1));
      DrawPrimitive2D(pmTriangleFan, RectanglePoints(FloatRectangle(Single(i), 40, 2, 2)),
                      TVector4(0, 0, 1, 1));
    }
    TDrawableImage::BatchingEnd();
    SetPrimitive2DBatching(true);
    return BatchDrawCalls;
  };
  EXPECT_EQ(Count(false), 150);
  EXPECT_EQ(Count(true), 1);
  // Fill and outline of shapes apart: two calls; of shapes on each other: one each.
  auto Pairs = [](Single Step) {
    TCountDrawCalls Counting;
    TDrawableImage::BatchingBegin();
    for (int i = 0; i < 10; ++i) {
      DrawCircle(TVector2(10 + Single(i) * Step, 80), 4, 4, TVector4(1, 0, 0, 1));
      DrawCircleOutline(TVector2(10 + Single(i) * Step, 80), 4, 4, TVector4(1, 1, 1, 1));
    }
    TDrawableImage::BatchingEnd();
    return BatchDrawCalls;
  };
  EXPECT_EQ(Pairs(14), 2);
  EXPECT_EQ(Pairs(0), 20);

  // Nothing is drawn until something needs the picture; then it is drawn before
  // the change.
  TCountDrawCalls Counting;
  TDrawableImage::BatchingBegin();
  DrawRectangle(FloatRectangle(0, 0, 10, 10), TVector4(1, 1, 1, 1));
  EXPECT_EQ(BatchDrawCalls, 0);
  EXPECT_EQ(BatchPixel(5, 5), TVector4Byte(255, 255, 255, 255)); // a screen read flushes
  EXPECT_EQ(BatchDrawCalls, 1);
  DrawRectangle(FloatRectangle(0, 0, 10, 10), TVector4(1, 0, 0, 1));
  R.Clear({cbColor}, TVector4(0, 0, 1, 1)); // the rectangle first, then the clear over it
  EXPECT_EQ(BatchDrawCalls, 2);
  struct {
    const char *Name;
    void (*Change)(TRenderContext &);
  } const Changes[] = {
      {"blending", [](TRenderContext &C) { C.EnableBlending(bsOne, bdOne); }},
      {"line width", [](TRenderContext &C) { C.SetLineWidth(4); }},
      {"scissor", [](TRenderContext &C) { C.ScissorEnable(Rectangle(0, 0, 4, 4)); }},
      {"viewport", [](TRenderContext &C) { C.SetViewport(Rectangle(0, 0, 80, 80)); }},
      {"colour mask", [](TRenderContext &C) { C.SetColorMask(false); }},
      {"depth test", [](TRenderContext &C) { C.SetDepthTest(true); }},
      {"flush", [](TRenderContext &C) { C.FlushBatch(); }},
  };
  for (const auto &C : Changes) {
    SCOPED_TRACE(C.Name);
    DrawRectangle(FloatRectangle(20, 20, 10, 10), TVector4(0, 1, 0, 1));
    const long Before = BatchDrawCalls;
    C.Change(R);
    EXPECT_EQ(BatchDrawCalls, Before + 1);
    R.DisableBlending();
    R.SetLineWidth(1);
    R.ScissorDisable();
    R.SetColorMask(true);
    R.SetDepthTest(false);
    TBatchWindow::ResetView();
  }
  // An image draw sends the pending primitives first: they stay below it.
  auto One = std::make_unique<TRGBImage>(1, 1);
  One->Pixels()[0] = TVector3Byte(9, 99, 199);
  TDrawableImage Image(std::move(One), false);
  DrawRectangle(FloatRectangle(40, 40, 10, 10), TVector4(1, 1, 0, 1));
  Image.Draw(FloatRectangle(40, 40, 10, 10));
  DrawRectangle(FloatRectangle(40, 40, 5, 5), TVector4(1, 0, 1, 1));
  TDrawableImage::BatchingEnd();
  EXPECT_EQ(BatchPixel(5, 5), TVector4Byte(0, 0, 255, 255));
  EXPECT_EQ(BatchPixel(47, 47), TVector4Byte(9, 99, 199, 255));
  EXPECT_EQ(BatchPixel(42, 42), TVector4Byte(255, 0, 255, 255));
  // Outside a BatchingBegin / BatchingEnd pair each draw is its own call at once.
  const long Before = BatchDrawCalls;
  DrawRectangle(FloatRectangle(0, 0, 10, 10), TVector4(1, 1, 1, 1));
  EXPECT_EQ(BatchDrawCalls, Before + 1);
  CheckGLErrors("batch flushes");
}

namespace {

/* A 40 x 24 picture with soft alpha, drawn smoothly: every quad below samples it
   between pixels, where a texture coordinate off by a rounding shows. */
std::unique_ptr<TDrawableImage> QuadsPicture(bool Opaque = false)
{
  if (Opaque) {
    auto Picture = std::make_unique<TRGBImage>(40, 24);
    for (Cardinal i = 0; i < 40 * 24; ++i)
      Picture->Pixels()[i] = TVector3Byte(Byte(i), Byte(i * 3), Byte(i * 7));
    return std::make_unique<TDrawableImage>(std::move(Picture), true);
  }
  auto Picture = std::make_unique<TRGBAlphaImage>(40, 24);
  for (Cardinal y = 0; y < 24; ++y)
    for (Cardinal x = 0; x < 40; ++x)
      Picture->Pixels()[y * 40 + x] = TVector4Byte(Byte(x * 6), Byte(255 - y * 10), Byte((x * y) % 256),
                                                   Byte(std::min<Cardinal>(255, x * y)));
  return std::make_unique<TDrawableImage>(std::move(Picture), true);
}

/* Quads over each other: whole picture and parts of it, turned, tinted, some
   translucent (those blend even where the picture is opaque). */
std::vector<TDrawableImageQuad> SceneQuads()
{
  std::vector<TDrawableImageQuad> Quads;
  const TVector4 Colors[] = {{1, 1, 1, 1}, {1, 1, 0.5f, 1}, {0.55f, 1, 0.55f, 1}, {1, 1, 1, 0.6f}};
  for (int i = 0; i < 60; ++i) {
    TDrawableImageQuad Q;
    Q.ScreenRect = FloatRectangle(3.3f + Single(i % 10) * 14.7f, 4.6f + Single(i / 10) * 23.1f,
                                  17.5f + Single(i % 4), 13.25f + Single(i % 3));
    Q.ImageRect = i % 5 == 0 ? FloatRectangle(0, 0, 40, 24) : FloatRectangle(Single(i % 7), 2, 25, 17.5f);
    Q.Rotation = i % 6 == 0 ? 0 : 0.37f * Single(i);
    const TVector2 Fraction = i % 9 == 0 ? TVector2(0, 0) : TVector2(0.5f, 0.5f);
    Q.RotationCenter = TVector2(Fraction.X * Q.ScreenRect.Width + Q.ScreenRect.Left,
                                Fraction.Y * Q.ScreenRect.Height + Q.ScreenRect.Bottom);
    Q.Color = Colors[i % 17 == 3 ? 3 : (i / 3) % 3];
    Quads.push_back(Q);
  }
  return Quads;
}

/* The quads drawn: Way 0 one by one with the image's colour and rotation, 1 one
   DrawQuads call each in a batching bracket, 2 all in one call, 3 all in one call
   in a bracket, with a rectangle over them in the middle. */
std::vector<Byte> QuadsSceneBytes(int Way)
{
  RenderContext()->Clear({cbColor}, TVector4(0.1f, 0.2f, 0.3f, 1));
  std::unique_ptr<TDrawableImage> Image = QuadsPicture();
  const std::vector<TDrawableImageQuad> Quads = SceneQuads();
  const std::size_t Half = Quads.size() / 2;
  if (Way == 1 || Way == 3)
    TDrawableImage::BatchingBegin();
  for (std::size_t i = 0; i < Quads.size(); ++i) {
    const TDrawableImageQuad &Q = Quads[i];
    if (i == Half)
      DrawRectangle(FloatRectangle(20.5f, 30.25f, 90, 40), TVector4(0.9f, 0.4f, 0.1f, 0.5f));
    if (Way == 0) {
      const TVector2 Fraction = i % 9 == 0 ? TVector2(0, 0) : TVector2(0.5f, 0.5f);
      Image->SetColor(Q.Color);
      Image->SetRotation(Q.Rotation);
      Image->SetRotationCenter(Fraction);
      Image->Draw(Q.ScreenRect, Q.ImageRect);
    } else if (Way == 1)
      Image->DrawQuads(std::span<const TDrawableImageQuad>(&Q, 1));
    else if (i == 0 || i == Half)
      Image->DrawQuads(std::span<const TDrawableImageQuad>(Quads).subspan(i, Half));
  }
  if (Way == 1 || Way == 3)
    TDrawableImage::BatchingEnd();
  CheckGLErrors("quads scene");
  return BatchScreenBytes();
}

} // namespace

TEST(DrawableImageQuads, PicturesEqualTheOneByOnePictures)
{
  ZELMAR_REQUIRE_DISPLAY();
  TBatchWindow W;
  const std::vector<Byte> OneByOne = QuadsSceneBytes(0);
  for (int Way = 1; Way <= 3; ++Way) {
    SCOPED_TRACE(Way);
    const std::vector<Byte> Quads = QuadsSceneBytes(Way);
    ASSERT_EQ(OneByOne.size(), Quads.size());
    const auto [Differ, First] = ByteDifference(OneByOne, Quads);
    EXPECT_EQ(Differ, 0u) << "first at pixel (" << (First / 4) % SceneSize << ", " << (First / 4) / SceneSize
                          << ")";
  }
  std::set<unsigned> Colors;
  for (size_t i = 0; i < OneByOne.size(); i += 4)
    Colors.insert(unsigned(OneByOne[i]) << 16 | unsigned(OneByOne[i + 1]) << 8 | OneByOne[i + 2]);
  EXPECT_GT(Colors.size(), 500u);
}

TEST(DrawableImageQuads, OneCallPerRunAndFlushedLikeOtherDraws)
{
  ZELMAR_REQUIRE_DISPLAY();
  TBatchWindow W;
  std::unique_ptr<TDrawableImage> Image = QuadsPicture(true), Other = QuadsPicture(true);
  std::vector<TDrawableImageQuad> Quads = SceneQuads();
  for (TDrawableImageQuad &Q : Quads)
    Q.Color.W = 1;
  const TDrawableImageRenderStatistics Before = TDrawableImage::Statistics();
  {
    // Opaque colours of every tint: one call, also collected over many calls.
    TCountDrawCalls Counting;
    Image->DrawQuads(Quads);
    EXPECT_EQ(BatchDrawCalls, 1);
    TDrawableImage::BatchingBegin();
    for (const TDrawableImageQuad &Q : Quads)
      Image->DrawQuads(std::span<const TDrawableImageQuad>(&Q, 1));
    EXPECT_EQ(BatchDrawCalls, 1);
    TDrawableImage::BatchingEnd();
    EXPECT_EQ(BatchDrawCalls, 2);
    // On an opaque picture a translucent quad is a run of its own: it blends.
    Quads[10].Color.W = 0.5f;
    Image->DrawQuads(Quads);
    EXPECT_EQ(BatchDrawCalls, 5);
    Quads[10].Color.W = 1;
    // With the alpha forced, the translucent colour joins the run.
    Image->SetAlphaMode(acTest);
    Quads[10].Color.W = 0.5f;
    Image->DrawQuads(Quads);
    EXPECT_EQ(BatchDrawCalls, 6);
    Image->SetAlphaMode(acAuto);
    Quads[10].Color.W = 1;
  }
  EXPECT_EQ(TDrawableImage::Statistics().ImageDraws - Before.ImageDraws, 1 + Integer(Quads.size()) + 1 + 1);
  {
    // Quads collect among the primitives; a plain image draw, a setter of an image
    // with quads waiting and freeing it send them.
    TCountDrawCalls Counting;
    TDrawableImage::BatchingBegin();
    Image->DrawQuads(Quads);
    Other->DrawQuads(Quads);
    EXPECT_EQ(BatchDrawCalls, 0);
    Other->Draw(FloatRectangle(0, 0, 10, 10));
    EXPECT_EQ(BatchDrawCalls, 2);
    Other->DrawQuads(Quads);
    EXPECT_EQ(BatchDrawCalls, 3);
    DrawRectangle(FloatRectangle(0, 0, 10, 10), TVector4(1, 1, 1, 1));
    Image->DrawQuads(Quads);
    EXPECT_EQ(BatchDrawCalls, 3);
    Other->SetClip(true);
    EXPECT_EQ(BatchDrawCalls, 6);
    Other->SetClip(false);
    // Quads apart from the draws since the image's last quads join those.
    TDrawableImageQuad Far;
    Far.ScreenRect = FloatRectangle(100, 100, 20, 20);
    Far.ImageRect = FloatRectangle(0, 0, 40, 24);
    Far.Rotation = 0.5f;
    Far.RotationCenter = TVector2(110, 110);
    Image->DrawQuads(std::span<const TDrawableImageQuad>(&Far, 1));
    DrawRectangle(FloatRectangle(0, 0, 5, 5), TVector4(1, 1, 1, 1));
    Far.ScreenRect.Left += 30;
    Far.RotationCenter.X += 30;
    Image->DrawQuads(std::span<const TDrawableImageQuad>(&Far, 1));
    TDrawableImage::FlushBatch();
    EXPECT_EQ(BatchDrawCalls, 8);
    // Over the rectangle: after it.
    Image->DrawQuads(std::span<const TDrawableImageQuad>(&Far, 1));
    DrawRectangle(FloatRectangle(120, 100, 5, 5), TVector4(1, 1, 1, 1));
    Image->DrawQuads(std::span<const TDrawableImageQuad>(&Far, 1));
    TDrawableImage::FlushBatch();
    EXPECT_EQ(BatchDrawCalls, 11);
    // Freed while waiting: drawn first.
    Other->DrawQuads(Quads);
    Other.reset();
    EXPECT_EQ(BatchDrawCalls, 12);
    TDrawableImage::BatchingEnd();
    EXPECT_EQ(BatchDrawCalls, 12);
  }
  CheckGLErrors("quads batching");
}

TEST(Primitives2DBatch, LinearAndFlatVaryingsKeepThePixels)
{
  ZELMAR_REQUIRE_DISPLAY();
  // The 2D programs interpolate linearly and pass colours flat under the GLSL
  // version upgrade; without it they are plain GLSL 1.10 varyings, as they were.
  const auto Pictures = [] {
    TBatchWindow W;
    std::vector<Byte> Scene = SceneBytes(2);
    const std::vector<Byte> Quads = QuadsSceneBytes(3);
    Scene.insert(Scene.end(), Quads.begin(), Quads.end());
    return Scene;
  };
  const std::vector<Byte> Upgraded = Pictures();
  struct TRestore {
    bool Was = GLSLUpgradeVersion;
    ~TRestore() { GLSLUpgradeVersion = Was; }
  } Restore;
  GLSLUpgradeVersion = false;
  const std::vector<Byte> Plain = Pictures();
  ASSERT_EQ(Upgraded.size(), Plain.size());
  const auto [Differ, First] = ByteDifference(Plain, Upgraded);
  const size_t Pixel = (First / 4) % (SceneSize * SceneSize);
  EXPECT_EQ(Differ, 0u) << "first in picture " << First / (4 * SceneSize * SceneSize) << " at pixel ("
                        << Pixel % SceneSize << ", " << Pixel / SceneSize << ")";
}

TEST(DrawableImageQuads, LongRunsGoInCallsOf64QuadsWithTheSamePixels)
{
  ZELMAR_REQUIRE_DISPLAY();
  TBatchWindow W;
  std::unique_ptr<TDrawableImage> Image = QuadsPicture();
  // 150 quads, each over its neighbours, so that the order across calls shows;
  // the colours are translucent now and then.
  std::vector<TDrawableImageQuad> Quads;
  for (int i = 0; i < 150; ++i) {
    TDrawableImageQuad Q;
    Q.ScreenRect = FloatRectangle(Single(i % 15) * 10, Single(i / 15) * 14, 17, 21);
    Q.ImageRect = FloatRectangle(Single(i % 20), Single(i % 3), 17, 21);
    Q.Color = i % 7 == 0 ? TVector4(1, 0.8f, 0.6f, 0.7f) : TVector4(1, 1, 1, 1);
    Quads.push_back(Q);
  }
  const auto Picture = [&](bool OneCall) {
    RenderContext()->Clear({cbColor}, TVector4(0.1f, 0.2f, 0.3f, 1));
    TCountDrawCalls Counting;
    if (OneCall)
      Image->DrawQuads(Quads);
    else
      for (const TDrawableImageQuad &Q : Quads)
        Image->DrawQuads(std::span<const TDrawableImageQuad>(&Q, 1));
    return std::make_pair(BatchScreenBytes(), BatchDrawCalls);
  };
  const auto [OneByOne, OneByOneCalls] = Picture(false);
  const auto [Together, TogetherCalls] = Picture(true);
  EXPECT_EQ(OneByOneCalls, 150);
  EXPECT_EQ(TogetherCalls, 3); // one run (the picture blends), in calls of 64, 64 and 22 quads
  ASSERT_EQ(OneByOne.size(), Together.size());
  EXPECT_TRUE(OneByOne == Together);
  // The last call's quads (the top rows) are drawn: few pixels there keep the clear.
  int Cleared = 0;
  for (Integer Y = 9 * 14; Y < 9 * 14 + 21; ++Y)
    for (Integer X = 0; X < 14 * 10 + 17; ++X) {
      const Byte *P = &Together[(size_t(Y) * SceneSize + size_t(X)) * 4];
      Cleared += P[0] == 26 && P[1] == 51 && P[2] == 77;
    }
  EXPECT_LT(Cleared, 100);
}

TEST(Primitives2DBatch, LinesOfZeroLengthLeftOutWithTheSamePixels)
{
  ZELMAR_REQUIRE_DISPLAY();
  TBatchWindow W;
  // Wide translucent outlines whose last point repeats the first (a circle's loop closes
  // on it) and strips with repeated points: drawn one call each and batched.
  const auto Picture = [](bool Batched) {
    SetPrimitive2DBatching(Batched);
    TDrawableImage::BatchingBegin();
    RenderContext()->Clear({cbColor}, TVector4(0.1f, 0.2f, 0.3f, 1));
    TCountDrawCalls Counting;
    for (Integer i = 0; i < 6; ++i)
      DrawCircleOutline(TVector2(40.5f + 15 * i, 60.25f + 7 * i), 30 + 3.5f * i, 30 + 3.5f * i,
                        TVector4(1, 0.4f, 0.3f, 0.35f), Single(1 + i % 3), 32);
    const TVector2 Strip[] = {{10, 140}, {10, 140}, {70, 120.5f}, {70, 120.5f}, {150, 150}, {10, 140}};
    DrawPrimitive2D(pmLineStrip, std::span<const TVector2>(Strip), TVector4(0.3f, 1, 0.5f, 0.5f), bsSrcAlpha,
                    bdOneMinusSrcAlpha, false, 3);
    DrawPrimitive2D(pmLineLoop, std::span<const TVector2>(Strip), TVector4(1, 1, 0.5f, 0.4f), bsSrcAlpha,
                    bdOneMinusSrcAlpha, false, 2);
    TDrawableImage::BatchingEnd();
    SetPrimitive2DBatching(true);
    return BatchScreenBytes();
  };
  const std::vector<Byte> OneCallEach = Picture(false), Batched = Picture(true);
  ASSERT_EQ(OneCallEach.size(), Batched.size());
  EXPECT_TRUE(OneCallEach == Batched);
  // The outlines are drawn: the first circle's top and the strip's middle are not the clear.
  const auto At = [&](Integer X, Integer Y) { return &Batched[(size_t(Y) * SceneSize + size_t(X)) * 4]; };
  EXPECT_NE(At(40, 90)[0], 26);
  EXPECT_NE(At(40, 130)[1], 51);
  EXPECT_EQ(At(40, 60)[0], 26); // the first circle's middle keeps the clear
}
