// The model viewport that "zelmar view" shows a model in and "zelmar render" draws
// offscreen, on Mesa: the camera takes the bound viewpoint (the one the scene bound on
// load, with its field of view), a model without a viewpoint is framed whole with the
// near plane half-way to its bounding sphere, and the scene's render options reach the
// textures it prepares. With ZELMAR_TEST_SCREENSHOT_DIR set, the frames are saved there.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/camera.h"
#include "engine/viewport/model_viewport.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "gl/gl_test_support.h"

using namespace zelmar;

namespace model_viewport_gl_test {

constexpr Integer Width = 160, Height = 120;

/* A hidden window and an offscreen container with a model viewport showing Text. */
struct TModelFrame {
  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window{Requirements, Width, Height};
  TZelmarOffscreenContainer Container{Width, Height};
  TZelmarModelViewport V{nullptr};
  TZelmarScene *Scene = nullptr;
  explicit TModelFrame(const std::string &Text, Cardinal ViewpointIndex = 0)
  {
    Scene = new TZelmarScene(&V);
    Scene->SetInitialViewpointIndex(ViewpointIndex);
    Scene->Load(LoadX3DClassicFromString("#X3D V3.2 utf8\nPROFILE Interchange\n" + Text, ""), true);
    V.ShowModel(Scene);
    Container.Controls().InsertFront(&V);
  }
  ~TModelFrame() { Container.Controls().Remove(&V); }
  TModelFrame(const TModelFrame &) = delete;
  TModelFrame &operator=(const TModelFrame &) = delete;
  std::unique_ptr<TRGBImage> Picture(const std::string &Name)
  {
    V.ShowFirstFrames(Container);
    auto Image = Container.SaveScreenRect(Rectangle(0, 0, Width, Height));
    if (const char *Dir = std::getenv("ZELMAR_TEST_SCREENSHOT_DIR"); Dir != nullptr && *Dir != 0)
      SaveImage(*Image, std::string(Dir) + "/model_viewport_" + Name + ".png");
    return Image;
  }
};

TVector3Byte At(const TRGBImage &Image, Integer X, Integer Y)
{
  return Image.Pixels()[std::size_t(Y) * Image.Width() + std::size_t(X)];
}

const char *const RedBox = "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 "
                           "emissiveColor 1 0 0 } } geometry Box { size 1 1 1 } }\n";

// The second viewpoint, bound on load, narrows the view to 0.3 rad: the front of the unit
// box, 9.5 away, spans 42 px of the 120 px height (at the default 45 degrees, 15). The
// first viewpoint looks the other way.
TEST(ModelViewport, CameraTakesTheBoundViewpointWithItsFieldOfView)
{
  ZELMAR_REQUIRE_DISPLAY();
  TModelFrame F(std::string("Viewpoint { position 0 0 -10 orientation 0 1 0 3.14159 }\n"
                            "Viewpoint { position 0 0 10 fieldOfView 0.3 }\n") +
                    RedBox,
                1);
  const auto Image = F.Picture("viewpoint");
  TVector3 Position, Direction, Up;
  F.V.Camera()->GetWorldView(Position, Direction, Up);
  EXPECT_NEAR(Position.Z, 10, 1e-3);
  EXPECT_NEAR(F.V.Camera()->Perspective()->FieldOfView(), 0.3f, 1e-6);
  EXPECT_EQ(At(*Image, Width / 2, Height / 2), TVector3Byte(255, 0, 0));
  EXPECT_EQ(At(*Image, Width / 2 + 14, Height / 2), TVector3Byte(255, 0, 0)) << "wider than at 45 degrees";
  EXPECT_NE(At(*Image, Width / 2 + 26, Height / 2), TVector3Byte(255, 0, 0));
}

// Without a viewpoint the model is framed whole (its bounding sphere filling the height)
// and the near plane lies half-way to that sphere; a camera moved into the sphere keeps
// the camera's own plane.
TEST(ModelViewport, ModelWithoutViewpointIsFramedWithTheNearPlaneHalfWayToIt)
{
  ZELMAR_REQUIRE_DISPLAY();
  TModelFrame F(RedBox);
  const auto Image = F.Picture("framed");
  const Single Radius = std::sqrt(3.0f) / 2, Distance = Radius / std::sin(Single(M_PI) / 8);
  TVector3 Position, Direction, Up;
  F.V.Camera()->GetWorldView(Position, Direction, Up);
  EXPECT_NEAR(Position.Z, Distance, 1e-3);
  EXPECT_NEAR(F.V.Projection().ProjectionNear, (Distance - Radius) / 2, 1e-3);
  EXPECT_EQ(At(*Image, Width / 2, Height / 2), TVector3Byte(255, 0, 0));
  F.V.Camera()->SetWorldView(TVector3(0, 0, 0.7f), TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
  F.Container.EventUpdate();
  F.Container.EventRender();
  EXPECT_LT(F.V.Projection().ProjectionNear, 0.5f) << "inside the sphere";
}

// The scene's nearest-filter option reaches the texture it prepares: a 2 x 2 checker
// filling the picture shows no grey between its cells.
TEST(ModelViewport, SceneOptionsReachItsTextures)
{
  ZELMAR_REQUIRE_DISPLAY();
  TModelFrame F("OrthoViewpoint { position 0 0 5 fieldOfView [ -1 -1 1 1 ] }\n"
                "Shape { appearance Appearance { texture PixelTexture { image 2 2 1 0x00 0xFF 0xFF 0x00 } } "
                "geometry Rectangle2D { size 2 2 } }\n");
  F.Scene->RenderOptions()->SetMinificationFilter(AutoMinification(minNearest));
  F.Scene->RenderOptions()->SetMagnificationFilter(AutoMagnification(magNearest));
  const auto Image = F.Picture("nearest");
  Integer Grey = 0;
  for (Integer Y = 0; Y < Height; ++Y)
    for (Integer X = 0; X < Width; ++X)
      Grey += At(*Image, X, Y).X > 40 && At(*Image, X, Y).X < 215 ? 1 : 0;
  EXPECT_EQ(Grey, 0);
}

} // namespace model_viewport_gl_test
