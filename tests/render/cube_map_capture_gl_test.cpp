// Cube-map capture on Mesa: a world of six coloured boxes around the origin (the +Z one
// split in two colours along X) captured into six images, a cube-map texture and a
// composite image; every pixel of a face shows the box its CubeMapDirection points at.
// Spherical harmonics captured from white walls all around give the constant term only;
// from one white wall, a positive Z term and no X or Y terms.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"
#include "engine/gl/render_to_texture.h"
#include "engine/gl/texture_memory_profiler.h"
#include "engine/images/image_formats.h"
#include "engine/math/projection.h"
#include "engine/render/cube_map_capture.h"
#include "engine/render/cube_map_sampling.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/shapes_renderer.h"
#include "render_test_pictures.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace cube_map_capture_gl_test {

constexpr Integer Size = CubeMapSize;

std::string Wall(const char *Translation, const char *BoxSize, const char *Colour)
{
  return std::string("Transform { translation ") + Translation +
         " children Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor " +
         Colour + " } } geometry Box { size " + BoxSize + " } } }\n";
}

/* Walls 1 away from the origin on every axis, each a box of its face's colour; the +Z
   wall cyan for X > 0 and white for X < 0. */
std::string ColouredWalls()
{
  return std::string("#X3D V3.2 utf8\nPROFILE Interchange\nNavigationInfo { headlight FALSE }\n") +
         Wall("5 0 0", "8 8 8", "1 0 0") + Wall("-5 0 0", "8 8 8", "0 1 0") +
         Wall("0 5 0", "8 8 8", "0 0 1") + Wall("0 -5 0", "8 8 8", "1 1 0") +
         Wall("2.5 0 5", "5 8 8", "0 1 1") + Wall("-2.5 0 5", "5 8 8", "1 1 1") +
         Wall("0 0 -5", "8 8 8", "1 0 1");
}

/* The colour expected along Dir (not near the +Z wall's split). */
TVector3Byte Expected(const TVector3 &Dir)
{
  Integer Axis = 0;
  for (Integer I = 1; I < 3; ++I)
    if (std::fabs(Dir[I]) > std::fabs(Dir[Axis]))
      Axis = I;
  const bool Positive = Dir[Axis] > 0;
  switch (Axis * 2 + (Positive ? 0 : 1)) {
  case 0:
    return {255, 0, 0};
  case 1:
    return {0, 255, 0};
  case 2:
    return {0, 0, 255};
  case 3:
    return {255, 255, 0};
  case 4:
    return Dir.X > 0 ? TVector3Byte(0, 255, 255) : TVector3Byte(255, 255, 255);
  default:
    return {255, 0, 255};
  }
}

/* Compares every pixel of a face (raw pixel order = row * 16 + column from the bottom)
   with the colour its direction points at; pixels near the split are skipped. */
void ExpectFace(TCubeMapSide Side, const TVector3Byte *Pixels)
{
  Integer Off = 0;
  for (Integer Pixel = 0; Pixel < CubeMapPixels; ++Pixel) {
    const TVector3 Dir = CubeMapDirection(Side, Pixel);
    if (Side == csPositiveZ && std::fabs(Dir.X) < 0.1f)
      continue;
    if (!Near(Pixels[Pixel], Expected(Dir), 3)) {
      if (Off++ < 3)
        ADD_FAILURE() << "side " << Integer(Side) << " pixel " << Pixel << ": " << Show(Pixels[Pixel])
                      << ", expected " << Show(Expected(Dir));
    }
  }
  EXPECT_EQ(Off, 0) << "side " << Integer(Side);
}

class CubeMapCapture : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!HasDisplay())
      GTEST_SKIP() << "no display";
    Requirements = std::make_unique<TGLContextRequirements>(nullptr);
    Window = std::make_unique<THiddenGLWindow>(*Requirements, 64, 64);
    Cache = std::make_unique<TRendererCache>();
    Scene = std::make_unique<TZelmarScene>(nullptr);
  }
  void TearDown() override
  {
    if (Scene)
      Scene->GLContextClose();
    Scene.reset();
    Cache.reset();
    Window.reset();
    Requirements.reset();
  }
  void Load(const std::string &Text)
  {
    WriteText(Dir.File("walls.x3dv"), Text);
    Scene->LoadUrl(Dir.File("walls.x3dv"));
  }
  /* Clears and draws the scene for Camera. */
  TRenderFromViewFunction RenderFunction()
  {
    return [this](const TRenderCamera &Camera, TRenderTarget, const TGeneratedViewSettings &) {
      RenderContext()->Clear({cbColor, cbDepth}, TVector4(0, 0, 0, 1));
      TRenderer Renderer(*Cache);
      Scene->Render(Renderer, Camera, TMatrix4::Identity());
    };
  }
  TTempDir Dir;
  std::unique_ptr<TGLContextRequirements> Requirements;
  std::unique_ptr<THiddenGLWindow> Window;
  std::unique_ptr<TRendererCache> Cache;
  std::unique_ptr<TZelmarScene> Scene;
};

TEST_F(CubeMapCapture, ImagesShowTheWorldAlongEachPixelsDirection)
{
  Load(ColouredWalls());
  std::array<std::unique_ptr<TRGBImage>, 6> Owned;
  std::array<TRGBImage *, 6> Images{};
  for (std::size_t I = 0; I < 6; ++I) {
    Owned[I] = std::make_unique<TRGBImage>(Size, Size);
    Images[I] = Owned[I].get();
  }
  const TMatrix4 Projection = RenderContext()->ProjectionMatrix();
  GLCaptureCubeMapImages(Images, TVector3(0, 0, 0), RenderFunction(), 0.1f, 100);
  for (Integer Side = 0; Side < 6; ++Side) {
    ExpectFace(TCubeMapSide(Side), Images[std::size_t(Side)]->Pixels());
    if (const char *Dump = std::getenv("ZELMAR_DUMP_CUBE_MAP"))
      SaveImage(*Images[std::size_t(Side)], std::string(Dump) + "_" + std::to_string(Side) + ".png");
  }
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(RenderContext()->ProjectionMatrix(), Projection));
  EXPECT_TRUE(RenderContext()->Viewport().Equals(Rectangle(0, 0, Size, Size)));
}

TEST_F(CubeMapCapture, TextureFacesMatchTheImages)
{
  Load(ColouredWalls());
  Cardinal Texture = NewGLTextureId();
  glBindTexture(GL_TEXTURE_CUBE_MAP, Texture);
  for (Integer Face = 0; Face < 6; ++Face)
    glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Face), 0, GL_RGB8, Size, Size, 0, GL_RGB,
                 GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  {
    TGLRenderToTexture RenderToTexture(Size, Size);
    RenderToTexture.SetTexture(Texture, GL_TEXTURE_CUBE_MAP_POSITIVE_X);
    RenderToTexture.BindTarget = GL_TEXTURE_CUBE_MAP;
    RenderToTexture.Attachments = tbColor;
    RenderToTexture.GLContextOpen();
    RenderContext()->SetViewport(Rectangle(0, 0, 64, 64));
    const TMatrix4 Projection = PerspectiveProjectionMatrixRad(1, 1, 1, 10);
    RenderContext()->SetProjectionMatrix(Projection);
    GLCaptureCubeMapTexture(Texture, Size, TVector3(0, 0, 0), RenderFunction(), 0.1f, 100, RenderToTexture);
    EXPECT_EQ(RenderToTexture.BindTarget, Cardinal(GL_TEXTURE_CUBE_MAP));
    EXPECT_TRUE(TMatrix4::PerfectlyEquals(RenderContext()->ProjectionMatrix(), Projection));
    EXPECT_TRUE(RenderContext()->Viewport().Equals(Rectangle(0, 0, 64, 64)));
  }
  glBindTexture(GL_TEXTURE_CUBE_MAP, Texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (Integer Face = 0; Face < 6; ++Face) {
    std::array<TVector3Byte, CubeMapPixels> Pixels{};
    glGetTexImage(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Face), 0, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
    ExpectFace(TCubeMapSide(Face), Pixels.data());
  }
  FreeGLTextureId(Texture);
}

TEST_F(CubeMapCapture, CompositeHoldsTheSixSides)
{
  Load(ColouredWalls());
  const auto Composite = GLCaptureCubeMapComposite(Size, TVector3(0, 0, 0), RenderFunction(), 0.1f, 100);
  EXPECT_EQ(Composite->CompositeType, ctCubeMap);
  EXPECT_EQ(Composite->Width, Cardinal(Size));
  EXPECT_EQ(Composite->Height, Cardinal(Size));
  EXPECT_FALSE(Composite->Mipmaps);
  EXPECT_EQ(Composite->MipmapsCount, 1u);
  for (Integer Side = 0; Side < 6; ++Side)
    EXPECT_TRUE(Composite->CubeMapSides().Contains(TCubeMapSide(Side))) << Side;
  for (Integer Side = 0; Side < 6; ++Side) {
    auto *Image = dynamic_cast<TRGBImage *>(Composite->CubeMapImage(TCubeMapSide(Side)));
    ASSERT_NE(Image, nullptr);
    ExpectFace(TCubeMapSide(Side), Image->Pixels());
  }
}

/* The coefficients captured at the origin, the tiles at (0, 16). */
std::array<Single, 9> CaptureSH(TZelmarScene &Scene, TRendererCache &Cache, Single ScaleColor)
{
  RenderContext()->SetViewport(Rectangle(0, 0, 64, 64));
  RenderContext()->Clear({cbColor, cbDepth}, TVector4(0, 0, 0, 1));
  std::array<Single, 9> SH{};
  SHVectorGLCapture(
      SH, TVector3(0, 0, 0),
      [&](TShapesCollector &Collector, const TRenderCamera &Camera) {
        Scene.CollectShapes(Collector, Camera, TMatrix4::Identity());
      },
      0, 16, ScaleColor, Cache);
  return SH;
}

TEST_F(CubeMapCapture, SphericalHarmonicsOfWhiteAllAroundAreTheConstantTerm)
{
  std::string Text = "#X3D V3.2 utf8\nPROFILE Interchange\nNavigationInfo { headlight FALSE }\n";
  for (const char *T : {"5 0 0", "-5 0 0", "0 5 0", "0 -5 0", "0 0 5", "0 0 -5"})
    Text += Wall(T, "8 8 8", "1 1 1");
  Load(Text);
  const Single Y00 = Single(0.5 / std::sqrt(std::numbers::pi)); // SHBasis(0)
  const auto SH = CaptureSH(*Scene, *Cache, 1);
  EXPECT_NEAR(SH[0], Y00, Y00 * 0.01f);
  for (std::size_t I = 1; I < SH.size(); ++I)
    EXPECT_NEAR(SH[I], 0, 1e-3f) << I;
  const auto Half = CaptureSH(*Scene, *Cache, 0.5f);
  EXPECT_NEAR(Half[0], Y00 / 2, Y00 * 0.01f);
}

TEST_F(CubeMapCapture, SphericalHarmonicsOfOneWallLeanToIt)
{
  // A thin square just filling the +Z face of the unit cube around the origin.
  Load(std::string("#X3D V3.2 utf8\nPROFILE Interchange\nNavigationInfo { headlight FALSE }\n") +
       Wall("0 0 1.01", "1.98 1.98 0.02", "1 1 1"));
  const Single Y00 = Single(0.5 / std::sqrt(std::numbers::pi));
  const auto SH = CaptureSH(*Scene, *Cache, 1);
  // One face of the cube: a sixth of the sphere.
  EXPECT_NEAR(SH[0], Y00 / 6, Y00 * 0.01f);
  EXPECT_GT(SH[2], 0.05f) << "z";
  EXPECT_NEAR(SH[1], 0, 1e-3f) << "x";
  EXPECT_NEAR(SH[3], 0, 1e-3f) << "y";
}

} // namespace cube_map_capture_gl_test
