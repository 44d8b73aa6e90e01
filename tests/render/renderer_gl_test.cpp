// The render road on Mesa: a scene loaded from a file is drawn offscreen and a few
// telling pixels are checked (background corner, model centre); the renderer cache
// shares arrays and programs between shapes and empties when the shapes let go.

#include <gtest/gtest.h>

#include <cstdio>
#include <span>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/renderer.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "gl/gl_test_support.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::TTempDir;

namespace renderer_gl_test {

constexpr Integer Width = 64, Height = 48;
const TVector3 Background(0, 0, 0.5f);

void WriteText(const std::string &FileName, const std::string &Text)
{
  std::FILE *F = std::fopen(FileName.c_str(), "wb");
  ASSERT_NE(F, nullptr);
  std::fwrite(Text.data(), 1, Text.size(), F);
  std::fclose(F);
}

TVector3Byte Pixel(const TRGBImage &Image, Integer X, Integer Y)
{
  return Image.Pixels()[std::size_t(Y) * std::size_t(Width) + std::size_t(X)];
}

std::unique_ptr<TRGBImage> Render(const std::string &Url, TRendererCache &Cache)
{
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TZelmarScene Scene(nullptr);
  Scene.LoadUrl(Url);
  return RenderSceneToImage(Scene, Cache, Width, Height, Background);
}

struct TCase {
  const char *Name;
  const char *Shapes;
  /* Expected centre colour, within 40. */
  TVector3Byte Centre;
};

// No viewpoint: the camera shows the whole box along -Z; the headlight shines along the
// view, so a face turned to the camera shows its full diffuse colour (no ambient light).
const TCase Cases[] = {
    {"LitRedBox",
     "Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } } geometry Box { } }",
     {255, 0, 0}},
    {"NoMaterialIsUnlitWhite", "Shape { appearance Appearance { } geometry Box { } }", {255, 255, 255}},
    {"EmissiveOnly",
     "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0 1 0 } } "
     "geometry Box { } }",
     {0, 255, 0}},
    {"HalfTransparentWhiteOverBlue",
     "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 transparency 0.5 } } "
     "geometry Box { } }",
     {128, 128, 191}},
    {"IndexedFaceSetQuad",
     "Shape { appearance Appearance { material Material { diffuseColor 1 1 0 } } geometry IndexedFaceSet { "
     "coord Coordinate { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] } coordIndex [0 1 2 3 -1] } }",
     {255, 255, 0}},
};

class RendererPicture : public testing::TestWithParam<TCase> {};

TEST_P(RendererPicture, CornerIsBackgroundCentreIsTheModel)
{
  ZELMAR_REQUIRE_DISPLAY();
  TTempDir Dir;
  const std::string File = Dir.File("model.x3dv");
  WriteText(File, std::string("#X3D V3.2 utf8\nPROFILE Interchange\n") + GetParam().Shapes + "\n");
  TRendererCache Cache;
  auto Image = Render(File, Cache);
  const TVector3Byte Corner = Pixel(*Image, 0, 0);
  EXPECT_EQ(Corner, TVector3Byte(0, 0, 128));
  const TVector3Byte Centre = Pixel(*Image, Width / 2, Height / 2);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(Centre[i], GetParam().Centre[i], 40) << "component " << i << " " << Centre.ToString();
  EXPECT_TRUE(Cache.Empty());
}

INSTANTIATE_TEST_SUITE_P(Scenes, RendererPicture, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TCase> &Info) {
                           return std::string(Info.param.Name);
                         });

TEST(RendererCache, ShapesOfOneGeometryShareArraysAndProgram)
{
  ZELMAR_REQUIRE_DISPLAY();
  TTempDir Dir;
  const std::string File = Dir.File("twice.x3dv");
  WriteText(File, "#X3D V3.2 utf8\nPROFILE Interchange\n"
                  "Transform { translation -2 0 0 children DEF S Shape { appearance Appearance { material "
                  "Material { } } geometry Box { } } }\n"
                  "Transform { translation 2 0 0 children USE S }\n");
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TRendererCache Cache;
  {
    TZelmarScene Scene(nullptr);
    Scene.LoadUrl(File);
    RenderSceneToImage(Scene, Cache, Width, Height, Background);
    EXPECT_EQ(Cache.ShapeCachesCount(), 1);
    EXPECT_EQ(Cache.ProgramCachesCount(), 1);
    Scene.GLContextClose();
    EXPECT_TRUE(Cache.Empty());
    // Drawing again after the close prepares everything again.
    RenderSceneToImage(Scene, Cache, Width, Height, Background);
    EXPECT_EQ(Cache.ShapeCachesCount(), 1);
  }
  EXPECT_TRUE(Cache.Empty());
}

/* A geometry field changed after the first frame is drawn from its new value, by every
   shape of that geometry node (they share the arrays). */
TEST(RendererCache, GeometryChangeAfterDrawingIsDrawn)
{
  ZELMAR_REQUIRE_DISPLAY();
  TTempDir Dir;
  const std::string File = Dir.File("grow.x3dv");
  WriteText(File, "#X3D V3.2 utf8\nPROFILE Interchange\n"
                  "Viewpoint { position 0 0 12 }\n"
                  "Transform { translation -2 0 0 children DEF S Shape { appearance Appearance { material "
                  "UnlitMaterial { emissiveColor 1 1 1 } } geometry DEF B Box { size 0.5 0.5 0.5 } } }\n"
                  "Transform { translation 2 0 0 children USE S }\n");
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TRendererCache Cache;
  {
    TZelmarScene Scene(nullptr);
    Scene.LoadUrl(File);
    // Above each small box: background before, the grown box after.
    const auto Above = [](const TRGBImage &I, Integer X) { return Pixel(I, X, Height / 2 + 6); };
    auto Before = RenderSceneToImage(Scene, Cache, Width, Height, Background);
    const Integer Left = Width / 2 - 10, Right = Width / 2 + 10;
    EXPECT_EQ(Above(*Before, Left).X, 0);
    EXPECT_EQ(Above(*Before, Right).X, 0);
    auto *Box =
        dynamic_cast<TBoxNode *>(Scene.RootNode()->FindNodeByName(TBoxNode::StaticClass(), "B", false));
    ASSERT_NE(Box, nullptr);
    Box->SetSize(TVector3(3, 3, 3));
    auto After = RenderSceneToImage(Scene, Cache, Width, Height, Background);
    EXPECT_EQ(Above(*After, Left).X, 255);
    EXPECT_EQ(Above(*After, Right).X, 255);
    EXPECT_EQ(Cache.ShapeCachesCount(), 1) << "still one set of arrays for both shapes";
  }
  EXPECT_TRUE(Cache.Empty());
}

/* Per-vertex colours changed after the first frame are drawn anew. */
TEST(RendererCache, ColorChangeAfterDrawingIsDrawn)
{
  ZELMAR_REQUIRE_DISPLAY();
  TTempDir Dir;
  const std::string File = Dir.File("colors.x3dv");
  WriteText(File,
            "#X3D V3.2 utf8\nPROFILE Interchange\n"
            "Viewpoint { position 0 0 12 }\n"
            "Shape { appearance Appearance { material UnlitMaterial { } } "
            "geometry IndexedFaceSet { coord Coordinate { point [ -3 -3 0, 3 -3 0, 3 3 0, -3 3 0 ] } "
            "color DEF C Color { color [ 1 0 0, 1 0 0, 1 0 0, 1 0 0 ] } coordIndex [ 0 1 2 3 -1 ] } }\n");
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TRendererCache Cache;
  {
    TZelmarScene Scene(nullptr);
    Scene.LoadUrl(File);
    auto Before = RenderSceneToImage(Scene, Cache, Width, Height, Background);
    EXPECT_EQ(Pixel(*Before, Width / 2, Height / 2).X, 255);
    auto *Color =
        dynamic_cast<TColorNode *>(Scene.RootNode()->FindNodeByName(TColorNode::StaticClass(), "C", false));
    ASSERT_NE(Color, nullptr);
    const TVector3 Green[4] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    Color->SetColor(std::span<const TVector3>(Green));
    auto After = RenderSceneToImage(Scene, Cache, Width, Height, Background);
    EXPECT_EQ(Pixel(*After, Width / 2, Height / 2).X, 0);
    EXPECT_EQ(Pixel(*After, Width / 2, Height / 2).Y, 255);
  }
  EXPECT_TRUE(Cache.Empty());
}

/* Shapes drawn with one program keep their own material values (a value is uploaded
   whenever it differs from what the program holds), in one frame and after a change. */
TEST(RendererCache, OneProgramKeepsEachShapesMaterial)
{
  ZELMAR_REQUIRE_DISPLAY();
  TTempDir Dir;
  const std::string File = Dir.File("materials.x3dv");
  WriteText(File, "#X3D V3.2 utf8\nPROFILE Interchange\n"
                  "Viewpoint { position 0 0 12 }\n"
                  "Transform { translation -2 0 0 children Shape { appearance Appearance { material DEF M "
                  "Material { diffuseColor 1 0 0 } } geometry DEF B Box { size 2 2 2 } } }\n"
                  "Transform { translation 2 0 0 children Shape { appearance Appearance { material "
                  "Material { diffuseColor 0 1 0 } } geometry USE B } }\n");
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TRendererCache Cache;
  {
    TZelmarScene Scene(nullptr);
    Scene.LoadUrl(File);
    const Integer Left = Width / 2 - 10, Right = Width / 2 + 10, Y = Height / 2;
    for (int Frame = 0; Frame < 2; ++Frame) {
      auto Image = RenderSceneToImage(Scene, Cache, Width, Height, Background);
      EXPECT_GT(Pixel(*Image, Left, Y).X, 200) << "frame " << Frame;
      EXPECT_LT(Pixel(*Image, Left, Y).Y, 60) << "frame " << Frame;
      EXPECT_LT(Pixel(*Image, Right, Y).X, 60) << "frame " << Frame;
      EXPECT_GT(Pixel(*Image, Right, Y).Y, 200) << "frame " << Frame;
    }
    EXPECT_EQ(Cache.ProgramCachesCount(), 1);
    auto *M = dynamic_cast<TMaterialNode *>(
        Scene.RootNode()->FindNodeByName(TMaterialNode::StaticClass(), "M", false));
    ASSERT_NE(M, nullptr);
    M->SetDiffuseColor(TVector3(0, 0, 1));
    auto After = RenderSceneToImage(Scene, Cache, Width, Height, Background);
    EXPECT_LT(Pixel(*After, Left, Y).X, 60);
    EXPECT_GT(Pixel(*After, Left, Y).Z, 200);
    EXPECT_GT(Pixel(*After, Right, Y).Y, 200);
  }
  EXPECT_TRUE(Cache.Empty());
}

/* A shape whose program changes to one reading other vertex attributes (unlit: no
   normals) and back is drawn right each time from the same arrays. */
TEST(RendererCache, ProgramWithOtherAttributesOnTheSameArrays)
{
  ZELMAR_REQUIRE_DISPLAY();
  TTempDir Dir;
  const std::string File = Dir.File("swap.x3dv");
  WriteText(File, "#X3D V3.2 utf8\nPROFILE Interchange\n"
                  "Viewpoint { position 0 0 12 }\n"
                  "DEF L Material { diffuseColor 1 0 0 }\n"
                  "Shape { appearance DEF A Appearance { material USE L } "
                  "geometry Box { size 4 4 4 } }\n"
                  "DEF U UnlitMaterial { emissiveColor 0 1 0 }\n");
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TRendererCache Cache;
  {
    TZelmarScene Scene(nullptr);
    Scene.LoadUrl(File);
    auto *A = dynamic_cast<TAppearanceNode *>(
        Scene.RootNode()->FindNodeByName(TAppearanceNode::StaticClass(), "A", false));
    auto *U = dynamic_cast<TUnlitMaterialNode *>(
        Scene.RootNode()->FindNodeByName(TUnlitMaterialNode::StaticClass(), "U", false));
    ASSERT_NE(A, nullptr);
    ASSERT_NE(U, nullptr);
    TAbstractMaterialNode *Lit = A->Material();
    const auto Centre = [&] {
      return Pixel(*RenderSceneToImage(Scene, Cache, Width, Height, Background), Width / 2, Height / 2);
    };
    const TVector3Byte Red = Centre();
    EXPECT_GT(Red.X, 200);
    EXPECT_LT(Red.Y, 60);
    A->SetMaterial(U);
    const TVector3Byte Green = Centre();
    EXPECT_LT(Green.X, 60);
    EXPECT_GT(Green.Y, 200);
    A->SetMaterial(Lit);
    const TVector3Byte RedAgain = Centre();
    EXPECT_GT(RedAgain.X, 200);
    EXPECT_LT(RedAgain.Y, 60);
  }
  EXPECT_TRUE(Cache.Empty());
}

/* The process-wide colour space and tone mapping: a physical material's lit colour is encoded for the
   screen under csLinearWhenPhysicalMaterial and csLinear, a Phong one only under csLinear;
   where the colour is encoded a texture's colours are first read into linear values, so
   an unlit textured shape looks the same in every colour space. */
TEST(RendererColorSpace, LinearLightingEncodesTheLitColour)
{
  ZELMAR_REQUIRE_DISPLAY();
  TTempDir Dir;
  const std::string File = Dir.File("spaces.x3dv");
  // Left to right: a Phong quad of diffuse 0.2, a physical one (white metal, roughness 1:
  // about 0.08 of the light head-on), an unlit one of texture colour 0.25; all face the
  // headlight (the camera shows them across the middle two thirds of the picture).
  const auto Quad = [](float Left, const std::string &Appearance) {
    const std::string L = std::to_string(Left), R = std::to_string(Left + 2);
    return "Shape { appearance Appearance { " + Appearance +
           " } geometry IndexedFaceSet { coord Coordinate { point [" + L + " -1 0, " + R + " -1 0, " + R +
           " 1 0, " + L + " 1 0] } coordIndex [0 1 2 3 -1] } }\n";
  };
  WriteText(File, "#X3D V4.0 utf8\nPROFILE Interchange\n" +
                      Quad(-3, "material Material { diffuseColor 0.2 0.2 0.2 }") +
                      Quad(-1, "material PhysicalMaterial { }") +
                      Quad(1, "texture PixelTexture { image 1 1 3 0x404040 }"));
  struct TRestore {
    TColorSpace SavedSpace = ColorSpace;
    TToneMapping SavedToneMapping = ToneMapping;
    ~TRestore()
    {
      ColorSpace = SavedSpace;
      ToneMapping = SavedToneMapping;
    }
  } Restore;
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TRendererCache Cache;
  struct TCase {
    TColorSpace Space;
    TToneMapping Operator;
    int Phong, Physical, Textured; // expected grey, within 12
  };
  // 0.2 as it is, or encoded (raised to 1 / 2.2); the physical 0.08 always encoded (glTF
  // 2.0 lighting, whatever the colour space); the texture's 64 always; ACES tone mapping
  // of 0.2, 0.08 (then encoded) and 0.25 (every shape's colour goes through it).
  const TCase Cases[] = {{csSRGB, tmNone, 51, 81, 64},
                         {csLinearWhenPhysicalMaterial, tmNone, 51, 81, 64},
                         {csLinear, tmNone, 122, 81, 64},
                         {csSRGB, tmACES, 76, 86, 95}};
  {
    TZelmarScene Scene(nullptr);
    Scene.LoadUrl(File);
    for (const TCase &C : Cases) {
      ColorSpace = C.Space;
      ToneMapping = C.Operator;
      const auto Image = RenderSceneToImage(Scene, Cache, Width, Height, Background);
      const TVector3Byte Phong = Pixel(*Image, Width / 2 - 14, Height / 2);
      const TVector3Byte Physical = Pixel(*Image, Width / 2, Height / 2);
      const TVector3Byte Textured = Pixel(*Image, Width / 2 + 14, Height / 2);
      EXPECT_NEAR(Phong.X, C.Phong, 12) << int(C.Space) << " " << Phong.ToString();
      EXPECT_NEAR(Physical.X, C.Physical, 12) << int(C.Space) << " " << Physical.ToString();
      EXPECT_EQ(Physical.X, Physical.Z) << int(C.Space) << " " << Physical.ToString();
      EXPECT_NEAR(Textured.X, C.Textured, 6) << int(C.Space) << " " << Textured.ToString();
    }
  }
  EXPECT_TRUE(Cache.Empty());
}

} // namespace renderer_gl_test
