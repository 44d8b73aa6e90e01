// The viewport on Mesa: a scene in its world is drawn into its rectangle (model in the
// centre, background in the corner), and a left drag through the container turns the
// examine navigation's camera to the model's other side.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/render/renderable_scene.h"
#include "engine/ui/container.h"
#include "engine/viewport/navigation.h"
#include "engine/viewport/viewport.h"
#include "gl/gl_test_support.h"
#include "support/test_env.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;
using zelmar::test::TTempDir;

namespace viewport_gl_test {

constexpr Integer Width = 400, Height = 300;

class TTestContainer : public test::TFixedSizeContainer {
public:
  TTestContainer() : TFixedSizeContainer(viewport_gl_test::Width, viewport_gl_test::Height) {}
};

// A red box in front (+Z) of a green one: from the front the centre is red, from
// behind green.
const char *const TwoBoxes =
    "#X3D V3.2 utf8\nPROFILE Interchange\n"
    "Transform { translation 0 0 1 children Shape { appearance Appearance { material Material { "
    "diffuseColor 1 0 0 } } geometry Box { } } }\n"
    "Transform { translation 0 0 -1 children Shape { appearance Appearance { material Material { "
    "diffuseColor 0 1 0 } } geometry Box { } } }\n";

TVector3Byte ReadPixel(Integer X, Integer Y)
{
  TVector3Byte P;
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(X, Y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, &P);
  return P;
}

TEST(Viewport, DrawsTheWorldAndADragShowsTheOtherSide)
{
  ZELMAR_REQUIRE_DISPLAY();
  TTempDir Dir;
  const std::string File = Dir.File("boxes.x3dv");
  {
    std::FILE *F = std::fopen(File.c_str(), "wb");
    ASSERT_NE(F, nullptr);
    std::fputs(TwoBoxes, F);
    std::fclose(F);
  }
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  {
    TZelmarViewport Viewport(nullptr);
    Viewport.SetAutoCamera(true);
    Viewport.SetFullSize(true);
    Viewport.SetBackgroundColor(TVector4(0, 0, 1, 1));
    auto *Scene = new TZelmarScene(&Viewport);
    Scene->LoadUrl(File);
    Viewport.Items()->Add(Scene);
    auto *Navigation = new TZelmarExamineNavigation(&Viewport);
    Viewport.SetNavigation(Navigation);
    EXPECT_EQ(Viewport.Navigation(), Navigation);
    Container.Controls().InsertFront(&Viewport);
    Container.EventUpdate();

    Container.EventRender();
    const TVector3Byte Front = ReadPixel(Width / 2, Height / 2);
    const TVector3Byte Corner = ReadPixel(1, 1);
    EXPECT_GT(Front.X, 150) << "centre is the red box";
    EXPECT_LT(Front.Y, 60);
    EXPECT_EQ(Corner.X, 0) << "corner is the background";
    EXPECT_EQ(Corner.Z, 255);

    // One horizontal drag across the centre: 300 pixels at 96 dpi turn the model by
    // about 180 degrees around its vertical axis.
    const TVector2 Start(Width / 2.0f - 150, Height / 2.0f), End(Width / 2.0f + 150, Height / 2.0f);
    Container.EventPress(InputMouseButton(Start, buttonLeft, 0));
    Container.EventMotion(InputMotion(Start, End, {buttonLeft}, 0));
    Container.EventRelease(InputMouseButton(End, buttonLeft, 0));
    TVector3 P, D, U;
    Viewport.Camera()->GetWorldView(P, D, U);
    EXPECT_GT(D.Z, 0.9f) << "the camera now looks along +Z";

    Container.EventRender();
    const TVector3Byte Back = ReadPixel(Width / 2, Height / 2);
    EXPECT_GT(Back.Y, 150) << "centre is the green box";
    EXPECT_LT(Back.X, 60);

    // The wheel zooms in: the camera comes closer to the model.
    const Single Before = P.Length();
    Container.EventPress(InputMouseWheel(End, 1, true));
    Viewport.Camera()->GetWorldView(P, D, U);
    EXPECT_LT(P.Length(), Before);
    Container.Controls().Remove(&Viewport);
  }
}

} // namespace viewport_gl_test
