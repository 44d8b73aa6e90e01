// Texture work of the renderer on Mesa: the Text node's glyph atlas, lights on a root
// without a global flag, lit Rectangle2D, cube-map and 3D textures. Scenes written here
// are drawn offscreen and compared with reviewed pictures in tests/data/render (each
// channel within 3, at most 0.1 % of pixels off) where a picture says more than probes;
// ZELMAR_UPDATE_GOLDEN=1 rewrites the pictures (look at them before committing).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_text.h"
#include "render_test_pictures.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;
using zelmar::test::TTempDir;

namespace render_tex_gl_test {

constexpr Integer Width = 80, Height = 60;

const char *const Header = "#X3D V3.2 utf8\nPROFILE Interchange\n";

/* Loads Scene (X3D classic text after the header) from a temporary directory, in which
   Prepare may write files first, and draws it over a dark grey background. */
std::unique_ptr<TRGBImage> Draw(const std::string &Scene,
                                const std::function<void(TTempDir &)> &Prepare = nullptr)
{
  TTempDir Dir;
  if (Prepare)
    Prepare(Dir);
  WriteText(Dir.File("scene.x3dv"), std::string(Header) + Scene);
  std::unique_ptr<TRGBImage> Image;
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TRendererCache Cache;
  {
    TZelmarScene Loaded(nullptr);
    Loaded.LoadUrl(Dir.File("scene.x3dv"));
    Image = RenderSceneToImage(Loaded, Cache, Width, Height, TVector3(0.1f, 0.1f, 0.1f));
  }
  EXPECT_TRUE(Cache.Empty());
  return Image;
}

/* Counts the pixels of Image near Color. */
Integer CountNear(const TRGBImage &Image, const TVector3Byte &Color, Integer Tolerance)
{
  Integer Result = 0;
  const std::size_t Count = std::size_t(Image.Width()) * Image.Height();
  for (std::size_t i = 0; i < Count; ++i)
    if (Near(Image.Pixels()[i], Color, Tolerance))
      ++Result;
  return Result;
}

// ---- Text ------------------------------------------------------------------------------

TEST(RenderTexText, GlyphsShowThroughTheFontTexture)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  const auto Image = Draw("Viewpoint { position 0.9 0.3 3 }\n"
                          "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 "
                          "emissiveColor 1 1 0 } } geometry Text { string \"Hi\" } }\n");
  // Yellow strokes over the background, with the space inside and around the glyphs
  // left alone: no solid boxes.
  const Integer Yellow = CountNear(*Image, {255, 255, 0}, 40);
  const Integer Background = CountNear(*Image, {26, 26, 26}, 3);
  EXPECT_GT(Yellow, 30);
  EXPECT_GT(Background, Width * Height * 6 / 10);
  ExpectGolden(*Image, "text");
}

TEST(RenderTexText, FontChangeDropsTheFontTexture)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  WriteText(Dir.File("scene.x3dv"), std::string(Header) + "Shape { geometry DEF T Text { string \"A\" } }\n"
                                                          "Shape { geometry Text { string \"B\" } }\n");
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, 16, 16);
  TRendererCache Cache;
  {
    TZelmarScene Scene(nullptr);
    Scene.LoadUrl(Dir.File("scene.x3dv"));
    RenderSceneToImage(Scene, Cache, 16, 16, TVector3(0, 0, 0));
    auto *Text =
        dynamic_cast<TTextNode *>(Scene.RootNode()->FindNodeByName(TX3DNode::StaticClass(), "T", false));
    ASSERT_NE(Text, nullptr);
    TAbstractTexture2DNode *Before = Text->FontTextureNode();
    ASSERT_NE(Before, nullptr);
    // A bold font: the shape is told its font changed, so the Text node asks again (the
    // other Text node keeps the plain font's texture alive).
    TFontStyleNode *Style = TFontStyleNode::Create("", "");
    Style->SetStyle(fsBold);
    Text->FdFontStyle->Send(Style);
    RenderSceneToImage(Scene, Cache, 16, 16, TVector3(0, 0, 0));
    EXPECT_NE(Text->FontTextureNode(), Before);
    Scene.GLContextClose();
  }
  EXPECT_TRUE(Cache.Empty());
}

// ---- Lights on a root and lit quads ------------------------------------------------------

struct TProbe {
  Integer X, Y;
  TVector3Byte Color;
  Integer Tolerance;
};

struct TLightCase {
  const char *Name;
  const char *Scene;
  std::vector<TProbe> Probes;
};

/* A white box at the left and a white Rectangle2D at the right, no headlight. */
const char *const TwoShapes =
    "NavigationInfo { headlight FALSE }\n"
    "Viewpoint { position 0 0 6 }\n"
    "Transform { translation -1.2 0 0 children Shape { appearance Appearance { material Material { "
    "ambientIntensity 0 } } geometry Box { size 1.6 1.6 1.6 } } }\n"
    "Transform { translation 1.2 0 0 children Shape { appearance Appearance { material Material { "
    "ambientIntensity 0 } } geometry Rectangle2D { size 1.6 1.6 } } }\n";

const TVector3Byte White{204, 204, 204}, Unlit{0, 0, 0};

const TLightCase LightCases[] = {
    // By the X3D standard a light lights its siblings and their descendants: at the
    // root, the whole scene, global or not.
    {"RootLightWithoutGlobal",
     "DirectionalLight { direction 0 0 -1 }\n",
     {{20, 30, White, 4}, {60, 30, White, 4}}},
    {"RootLightGlobal",
     "DirectionalLight { direction 0 0 -1 global TRUE }\n",
     {{20, 30, White, 4}, {60, 30, White, 4}}},
    // In a group, a non-global light lights only what the group holds.
    {"GroupLightOnlyInside",
     "Group { children [ DirectionalLight { direction 0 0 -1 } Shape { geometry Box { size 0.1 0.1 0.1 } } ] "
     "}\n",
     {{20, 30, Unlit, 2}, {60, 30, Unlit, 2}}},
    // The quad's normal faces +Z: a light from behind leaves it dark.
    {"QuadLitFromTheFrontOnly", "DirectionalLight { direction 0 0 1 }\n", {{60, 30, Unlit, 2}}},
};

class RenderTexLights : public ::testing::TestWithParam<TLightCase> {};

TEST_P(RenderTexLights, Probes)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  const TLightCase &Case = GetParam();
  const auto Image = Draw(std::string(TwoShapes) + Case.Scene);
  for (const TProbe &P : Case.Probes)
    EXPECT_TRUE(Near(At(*Image, P.X, P.Y), P.Color, P.Tolerance))
        << Case.Name << " at " << P.X << "," << P.Y << ": " << Show(At(*Image, P.X, P.Y)) << ", expected "
        << Show(P.Color);
}

INSTANTIATE_TEST_SUITE_P(Scenes, RenderTexLights, ::testing::ValuesIn(LightCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

} // namespace render_tex_gl_test
