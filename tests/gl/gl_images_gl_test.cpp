// Cube-map and 3D textures, video frames as textures and drawable images, and
// sprite frames drawn on Mesa under the display; results read back as pixels.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/gl/cube_map_textures.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_images.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"
#include "engine/gl/texture_memory_profiler.h"
#include "engine/gl/texture_upload.h"
#include "engine/gl/videos.h"
#include "engine/images/images.h"
#include "gl/gl_test_support.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

constexpr Integer WindowSize = 64;

class TWindow {
public:
  TWindow()
  {
    Window = std::make_unique<THiddenGLWindow>(Requirements, WindowSize, WindowSize);
    TRenderContext &R = *RenderContext();
    R.SetViewport(Rectangle(0, 0, WindowSize, WindowSize));
    OrthoProjection(FloatRectangle(0, 0, WindowSize, WindowSize), -1, 1);
    R.Clear({cbColor}, TVector4(0, 0, 0, 1));
  }
  TGLContextRequirements Requirements{nullptr};
  std::unique_ptr<THiddenGLWindow> Window;
};

std::unique_ptr<TRGBImage> Solid(Cardinal Width, Cardinal Height, Byte R, Byte G, Byte B)
{
  auto Image = std::make_unique<TRGBImage>(Width, Height);
  Image->Clear(TVector4Byte(R, G, B, 255));
  return Image;
}

TVector4Byte Pixel(Integer X, Integer Y)
{
  TVector4Byte P(0, 0, 0, 0);
  glReadBuffer(GL_BACK);
  glReadPixels(X, Y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &P.X);
  return P;
}

/* The RGB of the centre texel of a level-0 face or 2D texture. */
TVector3Byte TexelOf(Cardinal Target, GLint &Width)
{
  glGetTexLevelParameteriv(Target, 0, GL_TEXTURE_WIDTH, &Width);
  GLint Height = 0;
  glGetTexLevelParameteriv(Target, 0, GL_TEXTURE_HEIGHT, &Height);
  std::vector<Byte> Data(std::size_t(Width) * std::size_t(Height) * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(Target, 0, GL_RGB, GL_UNSIGNED_BYTE, Data.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  const std::size_t I = (std::size_t(Height / 2) * std::size_t(Width) + std::size_t(Width / 2)) * 3;
  return TVector3Byte(Data[I], Data[I + 1], Data[I + 2]);
}

} // namespace

TEST(CubeMapTextures, SidesLandOnTheirFaces)
{
  ZELMAR_REQUIRE_DISPLAY();
  TWindow W;
  ASSERT_TRUE(GLFeatures()->TextureCubeMap);
  EXPECT_EQ(CubeMapSideSize(0), 1u);
  EXPECT_EQ(CubeMapSideSize(64), 64u);
  EXPECT_EQ(CubeMapSideSize(65), 128u);
  EXPECT_EQ(CubeMapSideSize(0x7FFFFFFF), Cardinal(GLFeatures()->MaxCubeMapTextureSize));
  EXPECT_FALSE(CubeMapSideFits(*Solid(300, 200, 0, 0, 0)));
  EXPECT_TRUE(CubeMapSideFits(*Solid(16, 16, 0, 0, 0)));

  const std::array<TVector3Byte, 6> Colors{TVector3Byte(255, 0, 0),   TVector3Byte(0, 255, 0),
                                           TVector3Byte(0, 0, 255),   TVector3Byte(255, 255, 0),
                                           TVector3Byte(0, 255, 255), TVector3Byte(255, 0, 255)};
  std::array<std::unique_ptr<TRGBImage>, 6> Sides;
  for (std::size_t I = 0; I < 6; ++I)
    Sides[I] = Solid(300, 200, Colors[I].X, Colors[I].Y, Colors[I].Z);

  GLuint Texture = 0;
  glGenTextures(1, &Texture);
  glBindTexture(GL_TEXTURE_CUBE_MAP, Texture);
  bool Dropped = true;
  UploadCubeMap(Texture, *Sides[0], *Sides[1], *Sides[2], *Sides[3], *Sides[4], *Sides[5], nullptr, true,
                Dropped);
  EXPECT_FALSE(Dropped);
  for (std::size_t I = 0; I < 6; ++I) {
    GLint Width = 0;
    const TVector3Byte Texel = TexelOf(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Cardinal(I), Width);
    EXPECT_EQ(Width, 512) << I;
    EXPECT_EQ(Texel.X, Colors[I].X) << "face " << I;
    EXPECT_EQ(Texel.Y, Colors[I].Y) << "face " << I;
    EXPECT_EQ(Texel.Z, Colors[I].Z) << "face " << I;
  }
  Cardinal Id = Texture;
  FreeGLTextureId(Id);
}

TEST(CubeMapTextures, VolumeTextures)
{
  ZELMAR_REQUIRE_DISPLAY();
  TWindow W;
  ASSERT_TRUE(GLFeatures()->Texture3D);
  TRGBImage Bad(64, 64, 3);
  const std::string Message = MessageOf<ETextureLoadError>(
      [&] { UploadVolumeTexture(0, Bad, TextureFilter(minLinear, magLinear), nullptr); });
  EXPECT_NE(Message.find("Sizes are: 64 x 64 x 3"), std::string::npos) << Message;

  TRGBImage Good(4, 4, 4);
  Good.Clear(TVector4Byte(10, 20, 30, 255));
  GLuint Texture = 0;
  glGenTextures(1, &Texture);
  glBindTexture(GL_TEXTURE_3D, Texture);
  UploadVolumeTexture(Texture, Good, TextureFilter(minLinearMipmapLinear, magLinear), nullptr);
  GLint Depth = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_DEPTH, &Depth);
  EXPECT_EQ(Depth, 4);
  GLint MinFilter = 0;
  glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, &MinFilter);
  EXPECT_EQ(MinFilter, GLint(GL_LINEAR_MIPMAP_LINEAR));
  Cardinal Id = Texture;
  FreeGLTextureId(Id);
}

TEST(VideoTextures, FramesAsTexturesAndDrawableImages)
{
  ZELMAR_REQUIRE_DISPLAY();
  TWindow W;
  auto Video = std::make_shared<TVideo>();
  Video->AddFrame(Solid(8, 8, 255, 0, 0));
  Video->AddFrame(Solid(8, 8, 0, 255, 0));
  Video->AddFrame(Solid(8, 8, 0, 0, 255));
  EXPECT_THROW(TGLVideo3D(*Video, TextureFilter(minNearest, magNearest), ClampToEdge2D(), false, 1),
               ECheckFailed);
  Video->SetLoaded(true);
  Video->FramesPerSecond = 10;
  Video->TimeLoop = true;

  {
    TGLVideo3D Textures(*Video, TextureFilter(minNearest, magNearest), ClampToEdge2D(), false, 1);
    ASSERT_EQ(Textures.Items.size(), 3u);
    glBindTexture(GL_TEXTURE_2D, Textures.GLTextureFromTime(0.15));
    GLint Width = 0;
    EXPECT_EQ(TexelOf(GL_TEXTURE_2D, Width).Y, 255);
    EXPECT_FLOAT_EQ(Textures.TimeDuration(), 0.3f);
  }

  TGLVideo2D Images(Video, false);
  Video.reset(); // the drawable images keep their frames
  TRenderContext &R = *RenderContext();
  R.Clear({cbColor}, TVector4(0, 0, 0, 1));
  Images.DrawableImageFromTime(0.25).Draw(FloatRectangle(0, 0, 16, 16));
  const TVector4Byte P = Pixel(8, 8);
  EXPECT_EQ(P.X, 0);
  EXPECT_EQ(P.Z, 255);
}

TEST(Sprites, DrawsTheCurrentCell)
{
  ZELMAR_REQUIRE_DISPLAY();
  TWindow W;
  // 4 x 2 cells of 4 x 4 pixels; frame 5 (second cell of the bottom row) is green.
  auto Sheet = std::make_unique<TRGBImage>(16, 8);
  Sheet->Clear(TVector4Byte(255, 0, 0, 255));
  for (Cardinal Y = 0; Y < 4; ++Y)
    for (Cardinal X = 4; X < 8; ++X)
      Sheet->Pixels()[Y * 16 + X] = TVector3Byte(0, 255, 0);
  TSprite Sprite(std::make_unique<TDrawableImage>(TOwnedOrBorrowed<TEncodedImage>(std::move(Sheet)), false),
                 8, 4, 4, 4, true, true);
  Sprite.SetFramesPerSecond(10);
  Sprite.Update(0.55);
  ASSERT_EQ(Sprite.CurrentFrame(), 5u);
  Sprite.Draw(0, 0, 32, 32);
  const TVector4Byte P = Pixel(16, 16);
  EXPECT_EQ(P.X, 0);
  EXPECT_EQ(P.Y, 255);
}
