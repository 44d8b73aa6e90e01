// How cube-map and 3D textures look on Mesa: a sphere with a cube map made of six
// one-colour sides reflects the side behind the viewer at its centre (and the others
// towards its rim), and a box with a 3D texture shows the volume's first slice (box coordinates have r = 0).
// No material: the texture colour is drawn unlit. ZELMAR_CUBE3D_PICTURES=<dir> saves the pictures.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/base/string_list.h"
#include "engine/images/composite_image.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/renderer_cubemaps.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_texturing3d.h"
#include "render_test_pictures.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;
using zelmar::test::TTempDir;

namespace render_cube3d_gl_test {

constexpr Integer Width = 64, Height = 64;

struct TProbe {
  Integer X, Y; // Y from the top
  TVector3Byte Color;
};

struct TCube3DCase {
  const char *Name;
  const char *Scene;
  std::vector<TProbe> Probes;
};

#define SIDE(Color) "PixelTexture { image 1 1 3 " Color " } "

const TCube3DCase Cases[] = {
    // The eye ray at the centre reflects straight back, to +Z: the "back" side; near the
    // rim it reflects up, down, left and right: the "top", "bottom", "left", "right" sides.
    {"cube_map_reflects_back",
     "#X3D V3.2 utf8\nPROFILE Interchange\n"
     "Viewpoint { position 0 0 3 }\n"
     "Shape { appearance Appearance { texture ComposedCubeMapTexture { "
     "back " SIDE("0xFF0000") "front " SIDE("0x00FF00") "left " SIDE("0x0000FF") "right " SIDE(
         "0xFFFF00") "top " SIDE("0x00FFFF") "bottom " SIDE("0xFF00FF") "} } geometry Sphere { } }\n",
     {{32, 32, {255, 0, 0}},
      {32, 12, {0, 255, 255}},
      {32, 52, {255, 0, 255}},
      {12, 32, {0, 0, 255}},
      {52, 32, {255, 255, 0}}}},
    // Seen from +X, the centre ray reflects to +X: the "right" side.
    {"cube_map_reflects_right",
     "#X3D V3.2 utf8\nPROFILE Interchange\n"
     "Viewpoint { position 3 0 0 orientation 0 1 0 1.5707963 }\n"
     "Shape { appearance Appearance { texture ComposedCubeMapTexture { "
     "back " SIDE("0xFF0000") "front " SIDE("0x00FF00") "left " SIDE("0x0000FF") "right " SIDE(
         "0xFFFF00") "top " SIDE("0x00FFFF") "bottom " SIDE("0xFF00FF") "} } geometry Sphere { } }\n",
     {{32, 32, {255, 255, 0}}}},
    // Without a top side there is no cube map: the sphere is drawn untextured (unlit white).
    {"cube_map_missing_side_untextured",
     "#X3D V3.2 utf8\nPROFILE Interchange\n"
     "Viewpoint { position 0 0 3 }\n"
     "Shape { appearance Appearance { texture ComposedCubeMapTexture { "
     "back " SIDE("0xFF0000") "front " SIDE("0x00FF00") "left " SIDE("0x0000FF") "right " SIDE(
         "0xFFFF00") "bottom " SIDE("0xFF00FF") "} } geometry Sphere { } }\n",
     {{32, 32, {255, 255, 255}}}},
    {"texture_3d_first_slice",
     "#X3D V3.2 utf8\nPROFILE Interchange\n"
     "Viewpoint { position 0 0 4 }\n"
     "Shape { appearance Appearance { texture PixelTexture3D { image [ 3 1 1 2 0x00FF00 0x0000FF ] "
     "textureProperties TextureProperties { minificationFilter \"NEAREST_PIXEL\" "
     "magnificationFilter \"NEAREST_PIXEL\" } } } geometry Box { } }\n",
     {{32, 32, {0, 255, 0}}, {10, 10, {0, 255, 0}}}},
};

class RenderCube3D : public ::testing::TestWithParam<TCube3DCase> {};

TEST_P(RenderCube3D, CentreShowsExpectedColour)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  const TCube3DCase &Case = GetParam();
  TTempDir Dir;
  {
    std::FILE *F = std::fopen(Dir.File("scene.x3dv").c_str(), "wb");
    ASSERT_NE(F, nullptr);
    std::fputs(Case.Scene, F);
    std::fclose(F);
  }
  const std::unique_ptr<TRGBImage> Image = RenderFileOffscreen(Dir.File("scene.x3dv"), Width, Height);
  if (const char *Out = std::getenv("ZELMAR_CUBE3D_PICTURES"))
    SaveImage(*Image, std::string(Out) + "/" + Case.Name + ".png");
  for (const TProbe &P : Case.Probes)
    EXPECT_TRUE(Near(At(*Image, P.X, P.Y), P.Color, 3))
        << Case.Name << " at " << P.X << "," << P.Y << ": " << Show(At(*Image, P.X, P.Y)) << ", expected "
        << Show(P.Color);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RenderCube3D, ::testing::ValuesIn(Cases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace render_cube3d_gl_test

namespace render_cube3d_gl_test {

/* A DDS cube map of 1 x 1 sides, all of Color. */
void WriteCubeMapDDS(const std::string &FileName, const TVector3Byte &Color)
{
  TCompositeImage Composite;
  Composite.CompositeType = ctCubeMap;
  Composite.Width = Composite.Height = 1;
  TCubeMapImages Sides;
  for (auto &Side : Sides) {
    auto Image = std::make_unique<TRGBImage>(1, 1);
    Image->Clear(TVector4Byte(Color.X, Color.Y, Color.Z, 255));
    Side = std::move(Image);
  }
  Composite.SetCubeMapSides(TCubeMapSides::FromBits(0x3F));
  Composite.AddCubeMapImages(std::move(Sides));
  Composite.SaveToUrl(FileName);
}

// The cube map follows its url: changed in place, the next drawing loads the new file.
TEST(RenderCube3DImage, ImageCubeMapReloadsWhenUrlChanges)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteCubeMapDDS(Dir.File("red.dds"), {255, 0, 0});
  WriteCubeMapDDS(Dir.File("blue.dds"), {0, 0, 255});
  {
    std::FILE *F = std::fopen(Dir.File("scene.x3dv").c_str(), "wb");
    ASSERT_NE(F, nullptr);
    std::fputs(
        "#X3D V3.2 utf8\nPROFILE Interchange\nViewpoint { position 0 0 3 }\n"
        "Shape { appearance Appearance { texture DEF CubeMap ImageCubeMapTexture { url \"red.dds\" } } "
        "geometry Sphere { } }\n",
        F);
    std::fclose(F);
  }
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TRendererCache Cache;
  {
    TZelmarScene Scene(nullptr);
    Scene.LoadUrl(Dir.File("scene.x3dv"));
    std::unique_ptr<TRGBImage> Image = RenderSceneToImage(Scene, Cache, Width, Height, TVector3(0, 0, 0));
    EXPECT_TRUE(Near(At(*Image, 32, 32), {255, 0, 0}, 3)) << Show(At(*Image, 32, 32));
    auto *CubeMap = dynamic_cast<TImageCubeMapTextureNode *>(
        Scene.RootNode()->FindNode(TImageCubeMapTextureNode::StaticClass(), "CubeMap"));
    ASSERT_NE(CubeMap, nullptr);
    // Set without an event, so nothing but the renderer's own check notices.
    CubeMap->FdUrl->SetItems(TZelmarStringList{"blue.dds"});
    Image = RenderSceneToImage(Scene, Cache, Width, Height, TVector3(0, 0, 0));
    EXPECT_TRUE(Near(At(*Image, 32, 32), {0, 0, 255}, 3)) << Show(At(*Image, 32, 32));
  }
  EXPECT_TRUE(Cache.Empty());
}

} // namespace render_cube3d_gl_test

namespace render_cube3d_gl_test {

/* The 2 x 2 RGB pixels of one face of the bound cube map, rows from the bottom. */
std::vector<TVector3Byte> FacePixels(GLenum Face)
{
  std::vector<TVector3Byte> Pixels(4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(Face, 0, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
  return Pixels;
}

// The sides are seen from inside the cube: right, left, back and front are turned by
// 180°, top and bottom are not. Each side's top-left pixel (last row, first column) is red.
TEST(RenderCube3DImage, ComposedSidesBecomeTurnedFaces)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  {
    std::FILE *F = std::fopen(Dir.File("scene.x3dv").c_str(), "wb");
    ASSERT_NE(F, nullptr);
    std::fputs("#X3D V3.2 utf8\nPROFILE Interchange\n"
               "DEF Side PixelTexture { image 2 2 3 0x000000 0x000000 0xFF0000 0x000000 }\n"
               "Shape { appearance Appearance { texture DEF CubeMap ComposedCubeMapTexture { "
               "back USE Side front USE Side left USE Side right USE Side top USE Side bottom USE Side "
               "} } geometry Sphere { } }\n",
               F);
    std::fclose(F);
  }
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TZelmarScene Scene(nullptr);
  Scene.LoadUrl(Dir.File("scene.x3dv"));
  auto *CubeMap = dynamic_cast<TComposedCubeMapTextureNode *>(
      Scene.RootNode()->FindNode(TComposedCubeMapTextureNode::StaticClass(), "CubeMap"));
  ASSERT_NE(CubeMap, nullptr);
  TTextureType Type = tt2D;
  const Cardinal Name = PrepareCubeMapOr3DTexture(*CubeMap, Type);
  ASSERT_NE(Name, 0u);
  EXPECT_EQ(Type, ttCubeMap);
  EXPECT_EQ(PrepareCubeMapOr3DTexture(*CubeMap, Type), Name) << "made once";
  glBindTexture(GL_TEXTURE_CUBE_MAP, Name);
  const struct {
    GLenum Face;
    std::size_t RedIndex;
  } Faces[] = {
      {GL_TEXTURE_CUBE_MAP_POSITIVE_X, 1}, {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, 1},
      {GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 2}, {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, 2},
      {GL_TEXTURE_CUBE_MAP_POSITIVE_Z, 1}, {GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 1},
  };
  for (const auto &F : Faces) {
    const std::vector<TVector3Byte> Pixels = FacePixels(F.Face);
    for (std::size_t I = 0; I < Pixels.size(); ++I)
      EXPECT_EQ(Show(Pixels[I]), Show(I == F.RedIndex ? TVector3Byte(255, 0, 0) : TVector3Byte(0, 0, 0)))
          << "face " << (F.Face - GL_TEXTURE_CUBE_MAP_POSITIVE_X) << " pixel " << I;
  }
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

} // namespace render_cube3d_gl_test
