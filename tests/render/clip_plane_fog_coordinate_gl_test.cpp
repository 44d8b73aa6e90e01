// ClipPlane and FogCoordinate drawn by the renderer: a clip plane keeps the half of a red
// square on its positive side (also when a Transform turns the plane and the square), and
// a FogCoordinate's depths stand for the distances that the fog works by.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "render_test_pictures.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace clip_plane_fog_coordinate_gl_test {

constexpr Integer Width = 40, Height = 30;

std::unique_ptr<TRGBImage> Render(const std::string &Body)
{
  TTempDir Dir;
  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window(Requirements, Width, Height);
  TRendererCache Cache;
  WriteText(Dir.File("s.x3dv"), "#X3D V3.2 utf8\nPROFILE Interchange\nViewpoint { position 0 0 2 }\n" + Body);
  auto Scene = std::make_unique<TZelmarScene>(nullptr);
  Scene->LoadUrl(Dir.File("s.x3dv"));
  auto Image = RenderSceneToImage(*Scene, Cache, Width, Height, TVector3(0, 0, 0));
  if (const char *Keep = std::getenv("ZELMAR_KEEP_PICTURE"); Keep != nullptr && *Keep != '\0')
    SaveImage(*Image, Keep);
  Scene.reset();
  return Image;
}

const std::string RedSquare = "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 "
                              "emissiveColor 1 0 0 } } geometry Rectangle2D { size 4 4 } }";

TEST(ClipPlanePicture, KeepsThePositiveSide)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TLogCapture Log;
  struct TCase {
    const char *Name;
    std::string Body;
    bool LeftDrawn;
  };
  const TVector3Byte Red(255, 0, 0), Black(0, 0, 0);
  for (const TCase &C : {
           TCase{"plane x >= 0", "Group { children [ ClipPlane { plane 1 0 0 0 } " + RedSquare + " ] }",
                 false},
           // Turned half round about Z: the plane's positive side is on the left.
           TCase{"turned",
                 "Transform { rotation 0 0 1 3.14159265 children [ ClipPlane { plane 1 0 0 0 } " + RedSquare +
                     " ] }",
                 true},
           TCase{"disabled",
                 "Group { children [ ClipPlane { plane 1 0 0 0 enabled FALSE } " + RedSquare + " ] }", true},
       }) {
    const auto Image = Render(C.Body);
    const TVector3Byte Left = At(*Image, Width / 4, Height / 2),
                       Right = At(*Image, 3 * Width / 4, Height / 2);
    EXPECT_TRUE(Near(Left, C.LeftDrawn ? Red : Black, 3)) << C.Name << ": left " << Show(Left);
    const bool RightDrawn = std::string(C.Name) != "turned";
    EXPECT_TRUE(Near(Right, RightDrawn ? Red : Black, 3)) << C.Name << ": right " << Show(Right);
  }
  EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();
}

TEST(FogCoordinatePicture, DepthsAreTheFogDistances)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TLogCapture Log;
  struct TCase {
    const char *Depth;
    TVector3Byte Expected;
  };
  // Linear fog of range 100: at the real distance of 2 units the square would stay nearly red.
  for (const TCase &C : {TCase{"0", TVector3Byte(255, 0, 0)}, TCase{"50", TVector3Byte(128, 0, 128)},
                         TCase{"100", TVector3Byte(0, 0, 255)}}) {
    const std::string D = C.Depth;
    const auto Image = Render(
        "Fog { color 0 0 1 visibilityRange 100 }\n"
        "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } }\n"
        "  geometry IndexedFaceSet { coord Coordinate { point [ -2 -2 0, 2 -2 0, 2 2 0, -2 2 0 ] }\n"
        "    coordIndex [ 0 1 2 3 -1 ] fogCoord FogCoordinate { depth [ " +
        D + " " + D + " " + D + " " + D + " ] } } }\n");
    const TVector3Byte P = At(*Image, Width / 2, Height / 2);
    EXPECT_TRUE(Near(P, C.Expected, 3)) << "depth " << C.Depth << ": " << Show(P);
  }
  EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();
}

} // namespace clip_plane_fog_coordinate_gl_test
