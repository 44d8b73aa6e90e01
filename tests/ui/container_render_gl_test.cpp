#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/files/persistent_vectors.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_errors.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/ui/container.h"
#include "gl/gl_test_support.h"
#include "ui/ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* Counts its renders. */
class TFilledControl : public TZelmarUserInterface {
public:
  explicit TFilledControl(const TVector4 &AColor) : TZelmarUserInterface(nullptr), Color(AColor) {}
  TVector4 Color;
  int Renders = 0;
  void Render() override { ++Renders; }
};

class ContainerRenderTest : public testing::Test {
protected:
  void SetUp() override
  {
    if (!HaveDisplay())
      GTEST_SKIP() << "no X display (DISPLAY is not set)";
    Window = std::make_unique<THiddenGLWindow>(Requirements, 64, 48);
    Container = std::make_unique<THeadlessContainer>(64, 48);
    Container->SetBackgroundColor(TVector4(1, 0, 0, 1));
  }
  void TearDown() override
  {
    Container.reset();
    if (Window)
      CheckGLErrors("end of test");
    Window.reset();
  }
  /* The colour at (X, Y), origin bottom-left, as "r,g,b". */
  static std::string At(const TRGBImage &Image, Cardinal X, Cardinal Y)
  {
    const TVector3Byte P = *Image.PixelPtr(X, Y);
    return std::to_string(P.X) + "," + std::to_string(P.Y) + "," + std::to_string(P.Z);
  }

  TGLContextRequirements Requirements{nullptr};
  std::unique_ptr<THiddenGLWindow> Window;
  std::unique_ptr<THeadlessContainer> Container;
};

TEST_F(ContainerRenderTest, BackgroundAndScreenshot)
{
  TFilledControl Control(TVector4(0, 0, 1, 1));
  Container->Controls().InsertFront(&Control);
  std::unique_ptr<TRGBImage> Image = Container->SaveScreenImage();
  ASSERT_EQ(Image->Width(), 64u);
  ASSERT_EQ(Image->Height(), 48u);
  EXPECT_EQ(At(*Image, 2, 2), "255,0,0");
  EXPECT_EQ(At(*Image, 63, 47), "255,0,0");
  EXPECT_EQ(Control.Renders, 1);
  Container->SetBackgroundColor(TVector4(0, 1, 0, 1));
  Image = Container->SaveScreenImage();
  EXPECT_EQ(At(*Image, 30, 30), "0,255,0");
  EXPECT_EQ(Control.Renders, 2);
}

TEST_F(ContainerRenderTest, CulledControlIsSkippedUntilItIsBack)
{
  TFilledControl Parent(TVector4(0, 0, 1, 1)), Child(TVector4(0, 1, 0, 1));
  Parent.SetCulling(true);
  Parent.SetLeft(100);
  Parent.InsertFront(&Child);
  Container->Controls().InsertFront(&Parent);
  Container->EventBeforeRender();
  Container->EventRender();
  EXPECT_EQ(Parent.Renders, 0);
  EXPECT_EQ(Child.Renders, 0);
  EXPECT_FALSE(Parent.Visible());
  // Culled: no events either.
  EXPECT_FALSE(Container->PassEvents(&Parent, TVector2(110, 10)));
  Parent.SetLeft(10);
  Container->EventRender();
  EXPECT_EQ(Parent.Renders, 1);
  EXPECT_EQ(Child.Renders, 1);
  EXPECT_TRUE(Parent.Visible());
}

} // namespace
