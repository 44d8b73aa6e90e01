// Cube-map and 3D textures, video frames as textures and drawable images, and
// sprite frames drawn on Mesa under the display; results read back as pixels.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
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
#include "engine/gl/texture_images.h"
#include "engine/gl/videos.h"
#include "engine/files/uri.h"
#include "engine/images/composite_image.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "gl/gl_test_support.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Side of the square window in pixels. The viewport and the projection use the same number, so one
// drawing unit is one pixel and a position given to Draw can be read back with Pixel at the same
// coordinates.
constexpr Integer WindowSize = 64;

// Opens a hidden window with its context for the length of one test. Declare it before any object
// that owns GL resources: locals are destroyed in reverse order, so those objects are then freed
// while the context still exists.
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
  // Declared before Window, so that the requirements outlive the window that was built from them.
  TGLContextRequirements Requirements{nullptr};
  std::unique_ptr<THiddenGLWindow> Window;
};

// One colour all over means that scaling or averaging leaves every texel as it was, so the tests
// can compare exact values whatever size an upload chooses.
std::unique_ptr<TRGBImage> Solid(Cardinal Width, Cardinal Height, Byte R, Byte G, Byte B)
{
  auto Image = std::make_unique<TRGBImage>(Width, Height);
  Image->Clear(TVector4Byte(R, G, B, 255));
  return Image;
}

TVector4Byte Pixel(Integer X, Integer Y)
{
  // The read fills X, Y, Z and W in one go, which relies on the four bytes lying next to each
  // other. The tests do not swap buffers, so what they drew is still in the back buffer.
  TVector4Byte P(0, 0, 0, 0);
  glReadBuffer(GL_BACK);
  glReadPixels(X, Y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &P.X);
  return P;
}

/* Saves what the window shows under $ZELMAR_TEST_PICTURES (when set) for a person to look at. */
void Keep(const std::string &Name)
{
  const char *Dir = std::getenv("ZELMAR_TEST_PICTURES");
  if (!Dir)
    return;
  TRGBAlphaImage Image(WindowSize, WindowSize);
  glReadBuffer(GL_BACK);
  // An RGBA row is a multiple of 4 bytes long, so GL's default pack alignment adds no padding
  // here. TexelOf reads 3 bytes per texel and has to change the alignment.
  glReadPixels(0, 0, WindowSize, WindowSize, GL_RGBA, GL_UNSIGNED_BYTE, Image.RawPixels());
  SaveImage(Image, (std::filesystem::path(Dir) / (Name + ".png")).string());
}

/* Saves level 0 of a bound texture target (a cube-map face or a 2D texture) likewise. */
void KeepTexture(Cardinal Target, const std::string &Name)
{
  const char *Dir = std::getenv("ZELMAR_TEST_PICTURES");
  if (!Dir)
    return;
  GLint Width = 0, Height = 0;
  glGetTexLevelParameteriv(Target, 0, GL_TEXTURE_WIDTH, &Width);
  glGetTexLevelParameteriv(Target, 0, GL_TEXTURE_HEIGHT, &Height);
  TRGBAlphaImage Image{Cardinal(Width), Cardinal(Height)};
  // Size and pixels are queried per image, so for a cube map Target must be one of the six face
  // targets and not GL_TEXTURE_CUBE_MAP itself.
  glGetTexImage(Target, 0, GL_RGBA, GL_UNSIGNED_BYTE, Image.RawPixels());
  SaveImage(Image, (std::filesystem::path(Dir) / (Name + ".png")).string());
}

/* The RGB of the centre texel of a cube-map face or 2D texture at Level. */
TVector3Byte TexelOf(Cardinal Target, GLint &Width, GLint Level = 0)
{
  // The width goes back to the caller, who can then check the size an upload chose. The level has
  // to exist, since a size of 0 leaves Data without a texel to read.
  glGetTexLevelParameteriv(Target, Level, GL_TEXTURE_WIDTH, &Width);
  GLint Height = 0;
  glGetTexLevelParameteriv(Target, Level, GL_TEXTURE_HEIGHT, &Height);
  std::vector<Byte> Data(std::size_t(Width) * std::size_t(Height) * 3);
  // With the default alignment of 4, the 6-byte rows of a 2 x 2 RGB level would be padded to 8, so
  // the second row would be misplaced and run past the 12 bytes of Data. The default is put back
  // for the readers that count on it.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(Target, Level, GL_RGB, GL_UNSIGNED_BYTE, Data.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // For a 4 x 4 level this is row 2, column 2: (2 * 4 + 2) * 3 = byte 30. A 1 x 1 level gives byte
  // 0.
  const std::size_t I = (std::size_t(Height / 2) * std::size_t(Width) + std::size_t(Width / 2)) * 3;
  return TVector3Byte(Data[I], Data[I + 1], Data[I + 2]);
}

} // namespace

// Uploads sides that are neither square nor a power of two in size, then reads each face back. The
// six colours all differ, so two swapped sides fail with the number of the face.
TEST(CubeMapTextures, SidesLandOnTheirFaces)
{
  ZELMAR_REQUIRE_DISPLAY();
  TWindow W;
  ASSERT_TRUE(GLFeatures()->TextureCubeMap);
  EXPECT_EQ(CubeMapSideSize(0), 1u);
  EXPECT_EQ(CubeMapSideSize(64), 64u);
  // Sizes are rounded up to a power of two, so 65 becomes 128. The result is at least 1, and the
  // driver's limit caps it, as the huge value below shows.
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
  // Starts as true, so the check after the call also proves that the upload wrote the flag.
  bool Dropped = true;
  UploadCubeMap(Texture, *Sides[0], *Sides[1], *Sides[2], *Sides[3], *Sides[4], *Sides[5], nullptr, true,
                Dropped);
  EXPECT_FALSE(Dropped);
  for (std::size_t I = 0; I < 6; ++I) {
    GLint Width = 0;
    const TVector3Byte Texel = TexelOf(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Cardinal(I), Width);
    // The longer side decides: 300 is rounded up to 512, while 200 alone would have given 256.
    EXPECT_EQ(Width, 512) << I;
    KeepTexture(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Cardinal(I), "cube_map_face_" + std::to_string(I));
    EXPECT_EQ(Texel.X, Colors[I].X) << "face " << I;
    EXPECT_EQ(Texel.Y, Colors[I].Y) << "face " << I;
    EXPECT_EQ(Texel.Z, Colors[I].Z) << "face " << I;
  }
  Cardinal Id = Texture;
  FreeGLTextureId(Id);
}

TEST(CubeMapTextures, DdsCubeMapWithItsOwnMipmaps)
{
  ZELMAR_REQUIRE_DISPLAY();
  TWindow W;
  TTempDir Dir;
  // Six 4 x 4 sides, each with a 2 x 2 level at a third of the colour: GenerateMipmap
  // would average the side's own colour, so the third shows the file's level was used.
  const std::array<TVector3Byte, 6> Colors{TVector3Byte(255, 0, 0),   TVector3Byte(0, 255, 0),
                                           TVector3Byte(0, 0, 255),   TVector3Byte(255, 255, 0),
                                           TVector3Byte(0, 255, 255), TVector3Byte(255, 0, 255)};
  {
    TCompositeImage Source;
    Source.Width = 4;
    Source.Height = 4;
    Source.CompositeType = ctCubeMap;
    Source.Mipmaps = true;
    Source.MipmapsCount = 2;
    Source.SetCubeMapSides(
        TCubeMapSides{csPositiveX, csNegativeX, csPositiveY, csNegativeY, csPositiveZ, csNegativeZ});
    // Six sides with two levels each.
    Source.Images.resize(12);
    for (std::size_t Side = 0; Side < 6; ++Side) {
      // The file has its own order of sides, so the slot is looked up. The levels of one side lie
      // together: position 2 owns images 4 (4 x 4) and 5 (2 x 2).
      const auto Position = std::size_t(CubeMapSideFilePosition(TCubeMapSide(Side)));
      const TVector3Byte C = Colors[Side];
      Source.Images[Position * 2] =
          TCompositeLayer(std::unique_ptr<TEncodedImage>(Solid(4, 4, C.X, C.Y, C.Z)));
      // 255 / 3 is exactly 85, so the division loses nothing and level 1 can be compared without a
      // tolerance.
      Source.Images[Position * 2 + 1] = TCompositeLayer(
          std::unique_ptr<TEncodedImage>(Solid(2, 2, Byte(C.X / 3), Byte(C.Y / 3), Byte(C.Z / 3))));
    }
    Source.SaveToUrl(FilenameToUriSafe(Dir.File("sky.dds")));
  }

  std::unique_ptr<TCompositeImage> Composite;
  std::unique_ptr<TEncodedImage> First = LoadTextureImage(FilenameToUriSafe(Dir.File("sky.dds")), Composite);
  ASSERT_NE(Composite, nullptr);
  ASSERT_EQ(Composite->CompositeType, ctCubeMap);
  // Hands out level 0 only; the smaller level reaches the upload through Composite. The references
  // point into Composite, which must therefore live until the upload is done.
  auto Side = [&](TCubeMapSide S) -> const TEncodedImage & { return *Composite->CubeMapImage(S, 0); };

  GLuint Texture = 0;
  glGenTextures(1, &Texture);
  glBindTexture(GL_TEXTURE_CUBE_MAP, Texture);
  bool Dropped = true;
  UploadCubeMap(Texture, Side(csPositiveX), Side(csNegativeX), Side(csPositiveY), Side(csNegativeY),
                Side(csPositiveZ), Side(csNegativeZ), Composite.get(), true, Dropped);
  EXPECT_FALSE(Dropped);
  GLint MaxLevel = 0;
  glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, &MaxLevel);
  // The file's levels are 0 and 1, so the texture has to end at 1. Without that limit mipmapped
  // sampling would also expect a 1 x 1 level, and GL would treat the texture as incomplete.
  EXPECT_EQ(MaxLevel, 1);
  for (std::size_t I = 0; I < 6; ++I) {
    GLint Width = 0;
    const TVector3Byte Base = TexelOf(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Cardinal(I), Width, 0);
    EXPECT_EQ(Width, 4);
    EXPECT_EQ(Base.X, Colors[I].X) << "face " << I;
    EXPECT_EQ(Base.Y, Colors[I].Y) << "face " << I;
    EXPECT_EQ(Base.Z, Colors[I].Z) << "face " << I;
    const TVector3Byte Level1 = TexelOf(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Cardinal(I), Width, 1);
    EXPECT_EQ(Width, 2);
    EXPECT_EQ(Level1.X, Colors[I].X / 3) << "face " << I;
    EXPECT_EQ(Level1.Y, Colors[I].Y / 3) << "face " << I;
    EXPECT_EQ(Level1.Z, Colors[I].Z / 3) << "face " << I;
  }
  Cardinal Id = Texture;
  FreeGLTextureId(Id);
}

TEST(CubeMapTextures, VolumeTextures)
{
  ZELMAR_REQUIRE_DISPLAY();
  TWindow W;
  ASSERT_TRUE(GLFeatures()->Texture3D);
  // Width and height are powers of two and only the depth of 3 is not, so it is the depth that
  // must be refused. Texture name 0 is enough for a call that is expected to throw.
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
  // A new texture starts with GL_NEAREST_MIPMAP_LINEAR, so this value can only be there if the
  // upload applied the filter it was given.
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
  // The frames are already added, but the video is not marked as loaded, and textures may be made
  // only from a loaded one.
  EXPECT_THROW(TGLVideo3D(*Video, TextureFilter(minNearest, magNearest), ClampToEdge2D(), false, 1),
               ECheckFailed);
  Video->SetLoaded(true);
  Video->FramesPerSecond = 10;
  Video->TimeLoop = true;

  {
    TGLVideo3D Textures(*Video, TextureFilter(minNearest, magNearest), ClampToEdge2D(), false, 1);
    ASSERT_EQ(Textures.Items.size(), 3u);
    // At 10 frames per second frame 1 covers 0.1 s to 0.2 s, so 0.15 picks the green one. The
    // whole video lasts 3 / 10 = 0.3 s.
    glBindTexture(GL_TEXTURE_2D, Textures.GLTextureFromTime(0.15));
    GLint Width = 0;
    EXPECT_EQ(TexelOf(GL_TEXTURE_2D, Width).Y, 255);
    EXPECT_FLOAT_EQ(Textures.TimeDuration(), 0.3f);
  }

  TGLVideo2D Images(Video, false);
  Video.reset(); // the drawable images keep their frames
  TRenderContext &R = *RenderContext();
  R.Clear({cbColor}, TVector4(0, 0, 0, 1));
  // 0.25 * 10 = 2.5 picks frame 2, the blue one, and (8, 8) is the middle of the drawn square. The
  // background has no red either, so it is the blue value that proves something was drawn.
  Images.DrawableImageFromTime(0.25).Draw(FloatRectangle(0, 0, 16, 16));
  const TVector4Byte P = Pixel(8, 8);
  EXPECT_EQ(P.X, 0);
  EXPECT_EQ(P.Z, 255);
  Keep("video_frame_at_0_25");
}

TEST(VideoTextures, DrawableImagesFromAnImageSequenceUrl)
{
  ZELMAR_REQUIRE_DISPLAY();
  TWindow W;
  TTempDir Dir;
  // Three frames: red, green, blue, 8 x 4 pixels each.
  for (Integer I = 1; I <= 3; ++I) {
    auto Frame = Solid(8, 4, I == 1 ? 255 : 0, I == 2 ? 255 : 0, I == 3 ? 255 : 0);
    SaveImage(*Frame, FilenameToUriSafe(Dir.File("clip_" + std::to_string(I) + ".png")));
  }
  // The counter stands for the frame number without padding, so it matches clip_1.png to
  // clip_3.png, and the count of 3 comes from the files found.
  const std::string Url = FilenameToUriSafe(Dir.File("clip_@counter(1).png"));

  TGLVideo2D Plain(Url, false);
  ASSERT_EQ(Plain.Count, 3);
  EXPECT_EQ(Plain.Width, 8);
  TGLVideo2D Resized(Url, 16, 16, riNearest);
  ASSERT_EQ(Resized.Count, 3);
  EXPECT_EQ(Resized.Width, 16);
  // This constructor takes no smooth-scaling argument. Its images are expected to scale smoothly
  // on screen even though riNearest was used to resize the frames.
  EXPECT_TRUE(Resized.DrawableImageFromTime(0).SmoothScaling());

  // Frame 1 (green) at 25 frames per second from 0.04 s to 0.08 s.
  TRenderContext &R = *RenderContext();
  R.Clear({cbColor}, TVector4(0, 0, 0, 1));
  Plain.DrawableImageFromTime(0.05).Draw(FloatRectangle(0, 0, 32, 16));
  // 0.1 * 25 = 2.5 picks frame 2, the blue one.
  Resized.DrawableImageFromTime(0.1).Draw(FloatRectangle(32, 32, 32, 32));
  EXPECT_EQ(Pixel(16, 8).Y, 255);
  EXPECT_EQ(Pixel(48, 48).Z, 255);
  // This point lies to the right of the first image and below the second, so it must still show
  // the background. It would catch an image drawn too large or in the wrong place.
  EXPECT_EQ(Pixel(48, 8).Y, 0);
  Keep("video_frames_from_url");

  EXPECT_THROW(TGLVideo2D(FilenameToUriSafe(Dir.File("none_@counter(1).png")), false),
               ECannotOpenFirstVideoFrame);
}

TEST(Sprites, DrawsTheCurrentCell)
{
  ZELMAR_REQUIRE_DISPLAY();
  TWindow W;
  // 4 x 2 cells of 4 x 4 pixels; frame 5 (second cell of the bottom row) is green.
  auto Sheet = std::make_unique<TRGBImage>(16, 8);
  Sheet->Clear(TVector4Byte(255, 0, 0, 255));
  // Row 0 of the pixels is the bottom one, so Y 0 to 3 is the lower row of cells and X 4 to 7 its
  // second cell.
  for (Cardinal Y = 0; Y < 4; ++Y)
    for (Cardinal X = 4; X < 8; ++X)
      Sheet->Pixels()[Y * 16 + X] = TVector3Byte(0, 255, 0);
  // Ownership passes along the chain: the drawable image owns the sheet and the sprite owns the
  // drawable image, so Sheet is empty from here on.
  TSprite Sprite(std::make_unique<TDrawableImage>(TOwnedOrBorrowed<TEncodedImage>(std::move(Sheet)), false),
                 8, 4, 4, 4, true, true);
  Sprite.SetFramesPerSecond(10);
  // 0.55 s at 10 frames per second is 5.5 frames, well away from a frame boundary, so rounding
  // cannot change the result. Frames count from the top row, four to a row, which puts 5 in the
  // second row and second column.
  Sprite.Update(0.55);
  ASSERT_EQ(Sprite.CurrentFrame(), 5u);
  // The 4 x 4 cell is stretched to 32 x 32, with (16, 16) in its middle. Any other cell would show
  // red there.
  Sprite.Draw(0, 0, 32, 32);
  const TVector4Byte P = Pixel(16, 16);
  EXPECT_EQ(P.X, 0);
  EXPECT_EQ(P.Y, 255);
  Keep("sprite_frame_5");
}
