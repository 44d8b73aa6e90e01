// How textured scenes look on Mesa: a MultiTexture mixing two textures on units 0 and 1,
// and a quad whose material's normal map tilts the right half towards a light, drawn
// offscreen and compared with reviewed pictures in tests/data/render (each channel within
// 3, at most 0.1 % of pixels off), plus pixel probes that say what each picture must
// show. ZELMAR_UPDATE_GOLDEN=1 rewrites the pictures (look at them before committing).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "render_test_pictures.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;
using zelmar::test::TTempDir;

namespace render_textures_gl_test {

constexpr Integer Width = 80, Height = 60;

struct TProbe {
  Integer X, Y;
  TVector3Byte Color;
  Integer Tolerance;
};

struct TTextureCase {
  const char *Name;
  const char *Scene;
  std::vector<TProbe> Probes;
};

#define NEAREST                                                                                              \
  "textureProperties TextureProperties { minificationFilter \"NEAREST_PIXEL\" magnificationFilter "          \
  "\"NEAREST_PIXEL\" } "

const TTextureCase Cases[] = {
    {"multi_texture",
     // Unit 0 replaces with a 2 x 2 red, green / blue, white image; unit 1 adds dark grey 64.
     "#X3D V3.2 utf8\nPROFILE Interchange\n"
     "Viewpoint { position 0 0 3 }\n"
     "Shape { appearance Appearance { texture MultiTexture { mode [ \"REPLACE\" \"ADD\" ] texture [ "
     "PixelTexture { image 2 2 3 0x0000FF 0xFFFFFF 0xFF0000 0x00FF00 " NEAREST "} "
     "PixelTexture { image 1 1 3 0x404040 " NEAREST "} ] } } "
     "geometry Rectangle2D { size 2 2 } }\n",
     {{30, 20, {255, 64, 64}, 3},
      {50, 20, {64, 255, 64}, 3},
      {30, 40, {64, 64, 255}, 3},
      {50, 40, {255, 255, 255}, 3}}},
    {"normal_map",
     // Light from the right, grazing (73 on a flat face); the normal map's right half leans to +X,
     // nearly facing the light (254).
     "#X3D V4.0 utf8\nPROFILE Interchange\n"
     "NavigationInfo { headlight FALSE }\n"
     "Viewpoint { position 0 0 3 }\n"
     "DirectionalLight { direction -1 0 -0.3 global TRUE }\n"
     "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 "
     "normalTexture PixelTexture { image 2 1 3 0x8080FF 0xF080A0 " NEAREST "} } } "
     "geometry IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } "
     "coordIndex [ 0 1 2 3 -1 ] texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0 1 ] } } }\n",
     {{30, 30, {73, 73, 73}, 12}, {50, 30, {254, 254, 254}, 4}}},
};

class RenderTextures : public ::testing::TestWithParam<TTextureCase> {};

TEST_P(RenderTextures, MatchesGoldenAndProbes)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  const TTextureCase &Case = GetParam();
  TTempDir Dir;
  {
    std::FILE *F = std::fopen(Dir.File("scene.x3dv").c_str(), "wb");
    ASSERT_NE(F, nullptr);
    std::fputs(Case.Scene, F);
    std::fclose(F);
  }
  const std::unique_ptr<TRGBImage> Image = RenderFileOffscreen(Dir.File("scene.x3dv"), Width, Height);
  for (const TProbe &P : Case.Probes)
    EXPECT_TRUE(Near(At(*Image, P.X, P.Y), P.Color, P.Tolerance))
        << Case.Name << " at " << P.X << "," << P.Y << ": " << Show(At(*Image, P.X, P.Y)) << ", expected "
        << Show(P.Color);

  ExpectGolden(*Image, Case.Name);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RenderTextures, ::testing::ValuesIn(Cases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace render_textures_gl_test
