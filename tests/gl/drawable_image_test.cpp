// The geometry of 2D drawing and the bookkeeping around textures, without GL:
// quads, nine-slice pieces, circle points, shader preludes, the texture memory
// profiler's arithmetic and report.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "engine/base/exceptions.h"
#include "engine/base/parameters.h"
#include "engine/files/persistent_vectors.h"
#include "engine/gl/drawable_image_cache.h"
#include "engine/gl/image_persistent.h"
#include "engine/images/image_formats.h"
#include "support/test_env.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/glsl_program.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/texture_memory_profiler.h"
#include "engine/images/images.h"

using namespace zelmar;

namespace {

// Compares each axis on its own with an absolute tolerance of 1e-4, so rounding in sines,
// divisions and rotations passes. It serves both positions in pixels and texture coordinates in
// 0..1.
void ExpectPoint(const TVector2 &P, Single X, Single Y)
{
  EXPECT_NEAR(P.X, X, 1e-4f);
  EXPECT_NEAR(P.Y, Y, 1e-4f);
}

// The expected values are left, bottom, width and height, not two corners: 97, 0, 3, 2 means x
// from 97 to 100 and y from 0 to 2.
void ExpectRect(const TFloatRectangle &R, Single L, Single B, Single W, Single H)
{
  EXPECT_NEAR(R.Left, L, 1e-4f);
  EXPECT_NEAR(R.Bottom, B, 1e-4f);
  EXPECT_NEAR(R.Width, W, 1e-4f);
  EXPECT_NEAR(R.Height, H, 1e-4f);
}

} // namespace

TEST(Primitive2DPoints, RectangleCornersCounterClockwise)
{
  const std::vector<TVector2> P = RectanglePoints(FloatRectangle(10, 20, 30, 40));
  // A fatal assertion, because the indexing below would read past the end of a shorter vector.
  ASSERT_EQ(P.size(), 4u);
  ExpectPoint(P[0], 10, 20);
  ExpectPoint(P[1], 40, 20);
  ExpectPoint(P[2], 40, 60);
  ExpectPoint(P[3], 10, 60);
}

TEST(Primitive2DPoints, CircleTriplesStartAtTopClockwise)
{
  // Each segment is a separate triangle of centre, rim start and rim end, so 4 segments give 3 * 4
  // = 12 points. Y grows upwards: the top is 50 + 20 = 70, using the vertical radius.
  const std::vector<TVector2> P = CirclePoints(TVector2(100, 50), 10, 20, 4);
  ASSERT_EQ(P.size(), 12u);
  ExpectPoint(P[0], 100, 50);
  ExpectPoint(P[1], 100, 70); // top
  ExpectPoint(P[2], 110, 50); // right
  // The last segment closes exactly on the first rim point.
  EXPECT_EQ(P[11].X, P[1].X);
  EXPECT_EQ(P[11].Y, P[1].Y);
  // Zero segments is a valid request for nothing here, whereas CircleOutlinePoints throws for it.
  EXPECT_TRUE(CirclePoints(TVector2(0, 0), 1, 1, 0).empty());
}

TEST(Primitive2DPoints, CirclePointsExactForEverySegmentCountInTurn)
{
  // The rim's sines and cosines are kept between calls: counts in turn must each get
  // their own angles, exactly as computed directly.
  for (const Cardinal Segments : {32u, 5u, 32u, 2u, 31u, 32u, 3u}) {
    const TVector2 C(100.25f, -30.5f);
    const Single RX = 17.5f, RY = 9.25f;
    // The list of counts goes from long to short and back, and repeats 32 after other counts, so
    // angles left over from a previous call would show up as wrong points.
    const std::vector<TVector2> Fan = CirclePoints(C, RX, RY, Segments);
    ASSERT_EQ(Fan.size(), 3u * Segments);
    for (Cardinal i = 1; i <= Segments; ++i) {
      // The final rim point takes angle 0 instead of 2 * pi, because the sine of the rounded 2 *
      // pi is not exactly zero and the fan has to close on its first rim point bit for bit.
      const double A = i == Segments ? 0.0 : i * 2 * std::numbers::pi / Segments;
      // Index 3 * (i - 1) + 2 is the rim end of triangle i, for example 2 for the first and 5 for
      // the second. The comparison is exact, so the order of rounding matters: the sine is
      // narrowed to Single before it is multiplied by the radius.
      EXPECT_EQ(Fan[3 * (i - 1) + 2].X, C.X + Single(std::sin(A)) * RX) << Segments << " " << i;
      EXPECT_EQ(Fan[3 * (i - 1) + 2].Y, C.Y + Single(std::cos(A)) * RY) << Segments << " " << i;
    }
    const std::vector<TVector2> Outline = CircleOutlinePoints(C, RX, RY, Segments);
    ASSERT_EQ(Outline.size(), Segments);
    for (Cardinal i = 0; i < Segments; ++i) {
      // The outline lists both its start and its end, so N points span N - 1 intervals. Unlike in
      // the fan, the last angle is left at the full 2 * pi.
      const double A = i * 2 * std::numbers::pi / (Segments - 1);
      EXPECT_EQ(Outline[i].X, C.X + Single(std::sin(A)) * RX) << Segments << " " << i;
      EXPECT_EQ(Outline[i].Y, C.Y + Single(std::cos(A)) * RY) << Segments << " " << i;
    }
  }
}

TEST(Primitive2DPoints, CircleOutlineRepeatsTheFirstPoint)
{
  // Five points make four arcs of 90 degrees, which puts every point on an axis.
  const std::vector<TVector2> P = CircleOutlinePoints(TVector2(0, 0), 10, 10, 5);
  ASSERT_EQ(P.size(), 5u);
  ExpectPoint(P[0], 0, 10);  // top
  ExpectPoint(P[1], 10, 0);  // right
  ExpectPoint(P[2], 0, -10); // bottom
  ExpectPoint(P[3], -10, 0); // left
  ExpectPoint(P[4], 0, 10);  // top again
  // Two is the smallest count accepted: one interval, with both points at the top.
  ASSERT_EQ(CircleOutlinePoints(TVector2(0, 0), 1, 1, 2).size(), 2u);
  // One segment would divide by zero.
  EXPECT_THROW(CircleOutlinePoints(TVector2(0, 0), 1, 1, 1), EInvalidParams);
  EXPECT_THROW(CircleOutlinePoints(TVector2(0, 0), 1, 1, 0), EInvalidParams);
}

TEST(DrawableImageQuad, PositionsAndTextureCoordinates)
{
  std::array<TDrawableImagePoint, 4> P;
  // The image is 8 x 16, and the texture coordinates are the source rectangle divided by that
  // size: x runs from 2 / 8 = 0.25 to (2 + 6) / 8 = 1, y from 4 / 16 = 0.25 to (4 + 8) / 16 =
  // 0.75.
  ImageQuadPoints(FloatRectangle(10, 20, 40, 30), FloatRectangle(2, 4, 6, 8), 8, 16, 0, TVector2(0, 0), P);
  ExpectPoint(P[0].Position, 10, 20);
  ExpectPoint(P[1].Position, 50, 20);
  ExpectPoint(P[2].Position, 50, 50);
  ExpectPoint(P[3].Position, 10, 50);
  ExpectPoint(P[0].TexCoord, 0.25f, 0.25f);
  ExpectPoint(P[1].TexCoord, 1.0f, 0.25f);
  ExpectPoint(P[2].TexCoord, 1.0f, 0.75f);
  ExpectPoint(P[3].TexCoord, 0.25f, 0.75f);
}

TEST(DrawableImageQuad, RotationTurnsAroundTheCentre)
{
  std::array<TDrawableImagePoint, 4> P;
  // A quarter turn counter-clockwise around the bottom-left corner.
  ImageQuadPoints(FloatRectangle(10, 10, 20, 10), FloatRectangle(0, 0, 1, 1), 1, 1,
                  Single(std::numbers::pi / 2), TVector2(10, 10), P);
  ExpectPoint(P[0].Position, 10, 10);
  // A quarter turn maps an offset (x, y) from the centre to (-y, x): the corner (30, 10) has
  // offset (20, 0), which becomes (0, 20) and lands on (10, 30).
  ExpectPoint(P[1].Position, 10, 30);
  ExpectPoint(P[2].Position, 0, 30);
  ExpectPoint(P[3].Position, 0, 10);
}

TEST(NineSlice, PiecesInOrderWithMiddleInset)
{
  std::array<TFloatRectangle, 9> S, I;
  NineSlicePieces(FloatRectangle(0, 0, 100, 50), 4, 3, 2, 1, TFloatRectangle::Empty(), 20, 10, 1, false, S,
                  I);
  ExpectRect(S[0], 0, 0, 1, 2);   // bottom-left
  ExpectRect(S[1], 97, 0, 3, 2);  // bottom-right
  ExpectRect(S[2], 97, 46, 3, 4); // top-right
  ExpectRect(S[3], 0, 46, 1, 4);  // top-left
  ExpectRect(S[4], 1, 0, 96, 2);  // bottom edge
  ExpectRect(S[5], 1, 46, 96, 4); // top edge
  ExpectRect(S[6], 0, 2, 1, 44);  // left edge
  ExpectRect(S[7], 97, 2, 3, 44); // right edge
  ExpectRect(S[8], 1, 2, 96, 44); // middle
  ExpectRect(I[0], 0, 0, 1, 2);
  // The image is 20 x 10, so its top-right corner starts at 20 - 3 = 17 and 10 - 4 = 6. The empty
  // region passed above selects the whole image.
  ExpectRect(I[2], 17, 6, 3, 4);
  // Only the middle is inset, by 0.01 without smooth scaling.
  ExpectRect(I[8], 1.01f, 2.01f, 20 - 1 - 3 - 0.02f, 10 - 2 - 4 - 0.02f);
}

TEST(NineSlice, CornersFitTheImageAndTheScreen)
{
  std::array<TFloatRectangle, 9> S, I;
  // Corners 60 + 60 on a 100-pixel image shrink to 50 each; with CornerScale 2 the
  // screen corners (100 each) fit a 60-pixel rectangle as 30 each.
  NineSlicePieces(FloatRectangle(0, 0, 60, 200), 0, 60, 0, 60, TFloatRectangle::Empty(), 100, 100, 2, true, S,
                  I);
  // The heights are 0 because only the left and right sides have corners here.
  ExpectRect(I[0], 0, 0, 50, 0);
  ExpectRect(I[1], 50, 0, 50, 0);
  ExpectRect(S[0], 0, 0, 30, 0);
  ExpectRect(S[1], 30, 0, 30, 0);
  // Smooth scaling insets by 0.51 on the sides with corners.
  ExpectRect(I[8], 50.51f, 0, 100 - 100 - 1.02f, 100);
}

TEST(NineSlice, NoCornersDrawTheWholeImageInTheMiddle)
{
  std::array<TFloatRectangle, 9> S, I;
  NineSlicePieces(FloatRectangle(5, 6, 70, 80), 0, 0, 0, 0, FloatRectangle(2, 3, 10, 12), 40, 40, 1, true, S,
                  I);
  // Corners vanish in both directions, but an edge keeps its length and loses only its thickness,
  // so either dimension being zero is enough.
  for (int i = 0; i < 8; ++i)
    EXPECT_TRUE(S[size_t(i)].Width == 0 || S[size_t(i)].Height == 0) << i;
  ExpectRect(S[8], 5, 6, 70, 80);
  // The given region replaces the full 40 x 40 image. Smooth scaling is on, yet nothing is inset,
  // since no side has a corner.
  ExpectRect(I[8], 2, 3, 10, 12);
}

TEST(GLSLPrelude, AddedOnlyWithoutAVersionLine)
{
  const std::string Vertex = ShaderSourceWithPrelude(stVertex, "void main() {}\n", true);
  EXPECT_TRUE(
      Vertex.starts_with("#version 140\n#define ZELMAR_GLSL_VERSION_UPGRADE\n#define attribute in\n"));
  EXPECT_TRUE(Vertex.ends_with("#define texture3DProj textureProj\nvoid main() {}\n"));
  const std::string Fragment = ShaderSourceWithPrelude(stFragment, "x", true);
  EXPECT_NE(Fragment.find("#define gl_FragColor zelmar_FragColor\nout mediump vec4 zelmar_FragColor;\n"
                          "#define shadowsPrecision\nx"),
            std::string::npos);
  // Geometry shaders get version 150, the first GLSL version with them in the core language, and
  // none of the attribute or fragment output defines.
  EXPECT_EQ(ShaderSourceWithPrelude(stGeometry, "x", true),
            "#version 150\n#define ZELMAR_GLSL_VERSION_UPGRADE\nx");

  // Prelude tells whether the source is expected to change. A version line counts after a comment
  // line too, even when a lone carriage return ends that line, but not when it is indented or when
  // the word merely starts with "version".
  struct {
    const char *Source;
    bool Prelude;
  } Cases[] = {
      {"#version 120\nvoid main() {}", false},
      {"// comment\n#version 120\nvoid main() {}", false},
      {"// comment\r#version 120\n", false},
      {"  #version 120\nvoid main() {}", true},
      {"#versionX", true},
  };
  for (const auto &c : Cases)
    EXPECT_EQ(ShaderSourceWithPrelude(stVertex, c.Source, true) != c.Source, c.Prelude) << c.Source;
  // Older contexts get no prelude.
  EXPECT_EQ(ShaderSourceWithPrelude(stVertex, "void main() {}", false), "void main() {}");
}

TEST(GLSLTypeNames, KnownAndUnknown)
{
  EXPECT_EQ(GLSLTypeName(0x8B51), "FLOAT_VEC3");
  EXPECT_EQ(GLSLTypeName(0x8B5E), "SAMPLER_2D");
  // An unknown type yields a text with its decimal number instead of an exception.
  EXPECT_EQ(GLSLTypeName(12345), "Unrecognized uniform type \"12345\"");
}

TEST(TextureMemoryProfiler, MipmapLevelsSize)
{
  TRGBAlphaImage Rgba(4, 4);
  // The base level is not counted: 2 x 2 and 1 x 1 are 5 pixels of 4 bytes, so 20.
  EXPECT_EQ(TTextureMemoryProfiler::MipmapLevelsSize(Rgba), 20);
  TRGBImage Rgb(8, 2);
  // The short side stays at 1 once it gets there: 4 x 1, 2 x 1 and 1 x 1 pixels of 3 bytes.
  EXPECT_EQ(TTextureMemoryProfiler::MipmapLevelsSize(Rgb), 12 + 6 + 3);
  TRGBImage One(1, 1);
  EXPECT_EQ(TTextureMemoryProfiler::MipmapLevelsSize(One), 0);
  EXPECT_EQ(TTextureMemoryProfiler::MipmapLevelsSize(100, 0, 5, 1), 0);
}

TEST(TextureMemoryProfiler, RecordsReplaceAndReport)
{
  TTextureMemoryProfiler P;
  P.Allocate(7, "a.png", "TRGBImage", 100, false, 10, 10, 1);
  EXPECT_TRUE(P.Textures().empty()); // not recording
  P.Recording = true;
  P.Allocate(7, "a.png", "TRGBImage", 100, false, 10, 10, 1);
  P.Allocate(8, "b.png", "TRGBAlphaImage", 300, true, 4, 4, 1);
  // Texture 7 is already recorded, so this replaces its entry instead of adding one: the total
  // becomes 1000 + 300 = 1300, not 1400.
  P.Allocate(7, "c.png", "TRGBImage", 1000, false, 20, 10, 1);
  ASSERT_EQ(P.Textures().size(), 2u);
  EXPECT_EQ(P.Textures()[0].Url, "c.png");
  // Sizes are divided by 1024, so 1300 bytes print as 1.27 KB. Each line starts with the texture's
  // share of the total: 1000 / 1300 = 0.77 and 300 / 1300 = 0.23.
  EXPECT_EQ(P.UsageReport(),
            "Texture memory used: 1.27 KB (1300 bytes in 2 textures)\n"
            "  0.77 - c.png (size 1000 : format TRGBImage, dimensions 20 x 10 x 1, mipmaps: False)\n"
            "  0.23 - b.png (size 300 : format TRGBAlphaImage, dimensions 4 x 4 x 1, mipmaps: True)\n");
}

namespace {

/* A w x h PPM file in Dir. */
std::string SavePpm(const test::TTempDir &Dir, const std::string &Name, Cardinal W, Cardinal H)
{
  TRGBImage I(W, H);
  I.Clear(TVector4Byte(10, 20, 30, 255));
  const std::string File = Dir.File(Name);
  SaveImage(I, File);
  return File;
}

} // namespace

TEST(DrawableImageCache, SharesByExactUrlAndCountsReferences)
{
  test::TTempDir Dir;
  // The two names differ only in case. On a file system that ignores case they are one file, but
  // the test still holds, since the cache compares the URL text.
  const std::string A = SavePpm(Dir, "a.ppm", 3, 2), UpperA = SavePpm(Dir, "A.ppm", 3, 2);
  TDrawableImageCache Cache;
  TDrawableImage *First = Cache.AcquireDrawableImage(A);
  TDrawableImage *Second = Cache.AcquireDrawableImage(A);
  EXPECT_EQ(First, Second);
  EXPECT_EQ(First->Width(), 3u);
  TDrawableImage *Other = Cache.AcquireDrawableImage(UpperA);
  EXPECT_NE(Other, First);
  // Count gives the distinct images, not the references: three acquisitions so far, two entries.
  EXPECT_EQ(Cache.Count(), 2);
  // The caller's variable is set to null even though the image lives on through Second. Only the
  // release of the last reference removes the entry.
  Cache.FreeDrawableImage(First);
  EXPECT_EQ(First, nullptr);
  EXPECT_EQ(Cache.Count(), 2);
  Cache.FreeDrawableImage(Second);
  EXPECT_EQ(Cache.Count(), 1);
  TDrawableImage *None = nullptr;
  Cache.FreeDrawableImage(None);
  // An image the cache did not hand out is refused with an exception, while a null pointer is
  // accepted silently just above.
  TDrawableImage Stranger(TOwnedOrBorrowed<TEncodedImage>(), true);
  TDrawableImage *StrangerPtr = &Stranger;
  EXPECT_THROW(Cache.FreeDrawableImage(StrangerPtr), EInternalError);
  EXPECT_THROW(Cache.AcquireDrawableImage(Dir.File("missing.ppm")), Exception);
  // The failed load left no entry behind, so only Other remains.
  EXPECT_EQ(Cache.Count(), 1);
  Cache.FreeDrawableImage(Other);
  EXPECT_EQ(Cache.Count(), 0);
}

TEST(ImagePersistent, ScaleFromUrl)
{
  // The scale is read from the end of the file name, before the extension if there is one. It
  // needs a name before the @ and a positive number before the x; otherwise it is 1. An @3x in a
  // directory name is ignored.
  struct {
    const char *Url;
    Single Scale;
  } Cases[] = {{"gfx/button@2x.png", 2},
               {"button@1.5x.png", 1.5f},
               {"button.png", 1},
               {"button@x.png", 1},
               {"button@-2x.png", 1},
               {"@2x.png", 1},
               {"a@2x", 2},
               {"dir@3x/b.png", 1}};
  for (const auto &c : Cases)
    EXPECT_EQ(ScaleFromUrlName(c.Url), c.Scale) << c.Url;
}

TEST(ImagePersistent, UrlCacheRegionAndFailedLoad)
{
  test::TTempDir Dir;
  const std::string Url = SavePpm(Dir, "img@2x.ppm", 100, 100);
  int Changes = 0;
  // The event is bound to the address of Counter, which is declared before A and therefore
  // outlives it.
  struct TCounter {
    int *Count;
    void Changed(TObject *) { ++*Count; }
  } Counter{&Changes};
  auto A = std::make_unique<TZelmarImagePersistent>();
  auto B = std::make_unique<TZelmarImagePersistent>();
  A->OnChange = TNotifyEvent::Method<&TCounter::Changed>(&Counter);
  A->SetUrl(Url);
  EXPECT_EQ(Changes, 1);
  A->SetUrl(Url); // the same URL: nothing
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(A->ScaleFromUrl(), 2);
  B->SetUrl(Url);
  EXPECT_EQ(A->DrawableImage(), B->DrawableImage());
  // Without the cache B holds an image of its own. B has no OnChange handler, so its changes do
  // not affect Changes.
  B->SetCache(false);
  EXPECT_NE(A->DrawableImage(), B->DrawableImage());
  EXPECT_EQ(B->Width(), 100u);

  A->SetRegion(FloatRectangle(10, 10, 500, 20));
  // The region's width of 500 is limited to the image's 100, and the left offset of 10 is not
  // subtracted. The height of 20 fits and is kept.
  EXPECT_EQ(A->Width(), 100u);
  EXPECT_EQ(A->Height(), 20u);
  A->ProtectedSides()->SetAllSides(8);
  // One change each for the first SetUrl, the region and the protected sides; the repeated URL
  // added none.
  EXPECT_EQ(Changes, 3);

  // A URL that fails to load keeps the URL and no image: sizes 0, drawing nothing.
  EXPECT_THROW(A->SetUrl(Dir.File("missing.png")), Exception);
  EXPECT_EQ(A->Url(), Dir.File("missing.png"));
  EXPECT_EQ(A->DrawableImage(), nullptr);
  EXPECT_EQ(A->Width(), 0u);
  EXPECT_EQ(A->Height(), 0u);
  EXPECT_TRUE(A->ImageEmpty());
  // Drawing must return early without an image, as this test has no GL context.
  A->Draw(FloatRectangle(0, 0, 10, 10));
  A->SetUrl("");
  ASSERT_NE(A->DrawableImage(), nullptr);
  EXPECT_EQ(A->Width(), 0u);

  EXPECT_THROW(A->SetDrawableImage(static_cast<TDrawableImage *>(nullptr)), Exception);
  // Defaults are not stored.
  EXPECT_FALSE(B->ColorPersistent()->ShouldSaveValue());
  B->SetColor(TVector4(1, 0, 0, 1));
  EXPECT_TRUE(B->ColorPersistent()->ShouldSaveValue());
  // Both objects have to go before the count is checked, because they hold references into the
  // shared cache, which is freed last.
  B.reset();
  A.reset();
  EXPECT_EQ(DrawableImageCache().Count(), 0);
  FreeDrawableImageCache();
}
