// Primitive components in a viewport on Mesa: a red unlit box in the centre of the view
// draws red where it is (the background elsewhere) and where it is no more after it
// shrinks; a lit sphere, a plane, an image and a text beside it draw too (a cone and a
// cylinder join the picture). ZELMAR_TEST_SCREENSHOT_DIR keeps the frames as PNGs.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/render/image_transform.h"
#include "engine/render/primitive_components.h"
#include "engine/transform/camera.h"
#include "engine/ui/container.h"
#include "engine/viewport/viewport.h"
#include "gl/gl_test_support.h"
#include "support/test_env.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;

namespace primitive_components_viewport_gl_test {

constexpr Integer Width = 320, Height = 240;

struct TTestContainer : zelmar::test::TFixedSizeContainer {
  TTestContainer()
      : TFixedSizeContainer(primitive_components_viewport_gl_test::Width,
                            primitive_components_viewport_gl_test::Height)
  {
  }
};

using zelmar::test::ReadPixel;
void SaveFrame(const std::string &Name)
{
  zelmar::test::SaveFrame(Name, Width, Height);
}

/* A 2 x 2 checker of yellow and magenta. */
TRGBImage *Checker()
{
  auto *Image = new TRGBImage(2, 2);
  for (Cardinal I = 0; I < 4; ++I)
    Image->Pixels()[I] = ((I + I / 2) % 2 == 0) ? TVector3Byte(255, 255, 0) : TVector3Byte(255, 0, 255);
  return Image;
}

TEST(PrimitiveComponentsViewport, RedBoxDrawsRedWhereItIs)
{
  ZELMAR_REQUIRE_DISPLAY();
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TTestContainer Container;
  {
    TZelmarViewport Viewport(nullptr);
    // The contents go before the viewport: their texture resources live in its cache.
    TComponent Contents(nullptr);
    Viewport.SetFullSize(true);
    Viewport.SetAutoCamera(false);
    Viewport.SetBackgroundColor(TVector4(0, 0, 1, 1));
    auto *Camera = new TZelmarCamera(&Contents);
    Camera->SetWorldView(TVector3(0, 0, 10), TVector3(0, 0, -1), TVector3(0, 1, 0));
    Viewport.SetCamera(Camera);
    Viewport.Items()->Add(Camera);

    auto *Box = new TZelmarBox(&Contents);
    Box->SetMaterial(pmUnlit);
    Box->SetColor(TVector4(1, 0, 0, 1));
    Box->SetSize(TVector3(2, 2, 2));
    Viewport.Items()->Add(Box);

    auto *Sphere = new TZelmarSphere(&Contents);
    Sphere->SetTranslation(TVector3(-3, 0, 0));
    Sphere->SetRadius(0.8f);
    Sphere->SetColor(TVector4(0, 1, 0, 1));
    Sphere->SetMaterial(pmPhong);
    Viewport.Items()->Add(Sphere);

    auto *Plane = new TZelmarPlane(&Contents);
    Plane->SetTranslation(TVector3(0, -2.5f, 0));
    Plane->SetAxis(2);
    Plane->SetSize(TVector2(8, 1));
    Plane->SetMaterial(pmUnlit);
    Plane->SetColor(TVector4(1, 1, 1, 1));
    Viewport.Items()->Add(Plane);

    auto *Image = new TZelmarImageTransform(&Contents);
    Image->SetTranslation(TVector3(3, 0, 0));
    Image->SetSize(TVector2(1.5f, 1.5f));
    Image->SetSmoothScaling(false);
    Image->LoadFromImage(Checker(), true);
    Viewport.Items()->Add(Image);

    auto *Text = new TZelmarText(&Contents);
    Text->SetTranslation(TVector3(-3.5f, 2.2f, 0));
    Text->SetCaption("Zelmar");
    Text->SetColor(TVector4(1, 1, 0, 1));
    Viewport.Items()->Add(Text);

    auto *Cone = new TZelmarCone(&Contents);
    Cone->SetTranslation(TVector3(2, 2.4f, 0));
    Cone->SetBottomRadius(0.5f);
    Cone->SetHeight(1);
    Cone->SetMaterial(pmPhong);
    Cone->SetColor(TVector4(1, 0.5f, 0, 1));
    Viewport.Items()->Add(Cone);

    auto *Cylinder = new TZelmarCylinder(&Contents);
    Cylinder->SetTranslation(TVector3(3.5f, 2.4f, 0));
    Cylinder->SetRadius(0.4f);
    Cylinder->SetHeight(1);
    Cylinder->SetMaterial(pmPhong);
    Cylinder->SetColor(TVector4(0, 1, 1, 1));
    Viewport.Items()->Add(Cylinder);

    Container.Controls().InsertFront(&Viewport);
    Container.EventUpdate();
    Container.EventRender();
    SaveFrame("primitive_components");

    const TVector3Byte Centre = ReadPixel(Width / 2, Height / 2);
    EXPECT_GT(Centre.X, 240) << "the unlit red box";
    EXPECT_LT(Centre.Y, 15);
    EXPECT_LT(Centre.Z, 15);
    const TVector3Byte Corner = ReadPixel(2, Height - 3);
    EXPECT_EQ(Corner.X, 0) << "the background";
    EXPECT_EQ(Corner.Z, 255);
    // The sphere left of the box is green (lit by the headlight), the strip below white.
    const TVector3Byte Left = ReadPixel(Width / 2 - 70, Height / 2);
    EXPECT_GT(Left.Y, 100);
    EXPECT_LT(Left.X, 40);
    const TVector3Byte Below = ReadPixel(Width / 2, Height / 2 - 60);
    EXPECT_GT(Below.X, 240);
    EXPECT_GT(Below.Y, 240);
    EXPECT_GT(Below.Z, 240);
    // The image right of the box shows its checker colours (red full, blue or green full).
    const TVector3Byte Right = ReadPixel(Width / 2 + 70, Height / 2 + 8);
    EXPECT_GT(Right.X, 240) << "yellow or magenta";
    EXPECT_TRUE(Right.Y > 240 || Right.Z > 240);

    // The text's yellow glyphs are somewhere in its corner of the view.
    Integer Yellow = 0;
    for (Integer Y = Height - 60; Y < Height; ++Y)
      for (Integer X = 0; X < Width / 2; ++X) {
        const TVector3Byte P = ReadPixel(X, Y);
        if (P.X > 200 && P.Y > 200 && P.Z < 60)
          ++Yellow;
      }
    EXPECT_GT(Yellow, 50) << "the text";

    // A smaller box leaves the pixel that was its edge to the background.
    Box->SetSize(TVector3(0.5f, 0.5f, 0.5f));
    Container.EventRender();
    SaveFrame("primitive_components_smaller_box");
    const TVector3Byte Edge = ReadPixel(Width / 2 + 20, Height / 2);
    EXPECT_EQ(Edge.Z, 255) << "background where the bigger box was";
    Container.Controls().Remove(&Viewport);
  }
}

} // namespace primitive_components_viewport_gl_test
