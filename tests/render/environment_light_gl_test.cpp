// EnvironmentLight drawn by the renderer: a white quad lit only by an environment light
// takes the colour of its diffuse cube map in the direction of the quad's normal in
// world space (so turning the camera and the quad together changes the face read), and
// an environment light without cube maps lights from every direction with its colour.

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

namespace environment_light_gl_test {

constexpr Integer Width = 40, Height = 30;

std::string Face(const char *Name, const char *Hex)
{
  return std::string(Name) + " PixelTexture { image 1 1 3 " + Hex + " } ";
}

/* A white quad facing the camera; both turned by Angle around Y, the light too when
   LightTurned. Headlight off. */
std::string SceneText(const std::string &Light, const std::string &Angle, bool LightTurned = false)
{
  return "#X3D V3.2 utf8\nPROFILE Interchange\n"
         "NavigationInfo { headlight FALSE }\n" +
         (LightTurned ? std::string() : Light) + "\nTransform { rotation 0 1 0 " + Angle +
         " children [\n"
         "  Viewpoint { position 0 0 2 }\n" +
         (LightTurned ? Light : std::string()) +
         "  Shape { appearance Appearance { material Material { diffuseColor 1 1 1 "
         "specularColor 0 0 0 } } geometry Rectangle2D { size 4 4 } }\n"
         "] }\n";
}

const std::string CubeMapLight = "EnvironmentLight { diffuseTexture ComposedCubeMapTexture { " +
                                 Face("back", "0x00FF00") + Face("front", "0xFF0000") +
                                 Face("left", "0x0000FF") + Face("right", "0x0000FF") +
                                 Face("top", "0x0000FF") + Face("bottom", "0x0000FF") + "} }";

TVector3Byte RenderCentre(const std::string &Text)
{
  TTempDir Dir;
  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window(Requirements, Width, Height);
  TRendererCache Cache;
  WriteText(Dir.File("s.x3dv"), Text);
  auto Scene = std::make_unique<TZelmarScene>(nullptr);
  Scene->LoadUrl(Dir.File("s.x3dv"));
  auto Image = RenderSceneToImage(*Scene, Cache, Width, Height, TVector3(0, 0, 0));
  if (const char *Keep = std::getenv("ZELMAR_KEEP_PICTURE"); Keep != nullptr && *Keep != '\0')
    SaveImage(*Image, Keep);
  Scene.reset();
  return At(*Image, Width / 2, Height / 2);
}

TEST(EnvironmentLightPicture, DiffuseCubeMapReadAlongTheWorldNormal)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TLogCapture Log;
  // The quad's normal points along +Z (the cube map's back face), then, turned half
  // round with the camera, along -Z (the front face); in eye space both are the same.
  // A light turned with them turns its cube map too: the back face again.
  struct TCase {
    const char *Angle;
    bool LightTurned;
    TVector3Byte Expected;
  };
  for (const TCase &C :
       {TCase{"0", false, TVector3Byte(0, 255, 0)}, TCase{"3.14159265", false, TVector3Byte(255, 0, 0)},
        TCase{"3.14159265", true, TVector3Byte(0, 255, 0)}}) {
    const TVector3Byte P = RenderCentre(SceneText(CubeMapLight, C.Angle, C.LightTurned));
    EXPECT_TRUE(Near(P, C.Expected, 3))
        << "angle " << C.Angle << " light turned " << C.LightTurned << ": " << Show(P);
  }
  EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();
}

TEST(EnvironmentLightPicture, WithoutCubeMapsTheLightColourComesFromEveryDirection)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  const TVector3Byte P = RenderCentre(SceneText("EnvironmentLight { color 1 0.5 0 intensity 0.5 }", "0"));
  EXPECT_TRUE(Near(P, TVector3Byte(128, 64, 0), 3)) << Show(P);
}

} // namespace environment_light_gl_test
