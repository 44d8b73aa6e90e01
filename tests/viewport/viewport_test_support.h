#pragma once
// Helpers of the viewport GL tests: a container of a fixed size, a viewport frame in a
// hidden window, pixels read from the back buffer, and frames saved for a look (with
// ZELMAR_TEST_SCREENSHOT_DIR set).

#include <cstdlib>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/transform/camera.h"
#include "engine/ui/container.h"
#include "engine/viewport/viewport.h"

namespace zelmar::test {

/* A container of Width x Height whose GL context is taken as open. */
class TFixedSizeContainer : public TZelmarContainer {
public:
  TFixedSizeContainer(Integer AWidth, Integer AHeight)
      : TZelmarContainer(nullptr), FWidth(AWidth), FHeight(AHeight)
  {
  }
  Integer Width() const override { return FWidth; }
  Integer Height() const override { return FHeight; }
  bool GLInitialized() const override { return true; }

private:
  Integer FWidth, FHeight;
};

/* A hidden window of Width x Height with a full-size viewport on black, its camera at
   (0, 0, 10) looking along -Z; Render draws one frame. */
struct TViewportFrame {
  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window;
  TFixedSizeContainer Container;
  TZelmarViewport V{nullptr};
  TViewportFrame(Integer Width, Integer Height)
      : Window(Requirements, Width, Height), Container(Width, Height)
  {
    V.SetFullSize(true);
    V.SetBackgroundColor(TVector4(0, 0, 0, 1));
    V.Camera()->SetWorldView(TVector3(0, 0, 10), TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
    Container.Controls().InsertFront(&V);
  }
  TViewportFrame(const TViewportFrame &) = delete;
  TViewportFrame &operator=(const TViewportFrame &) = delete;
  ~TViewportFrame() { Container.Controls().Remove(&V); }
  void Render()
  {
    Container.EventUpdate();
    Container.EventRender();
  }
};

/* The back buffer's pixel at X, Y from the bottom left. */
inline TVector3Byte ReadPixel(Integer X, Integer Y)
{
  TVector3Byte P;
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(X, Y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, &P);
  return P;
}

inline std::string Rgb(const TVector3Byte &P)
{
  return std::to_string(P.X) + " " + std::to_string(P.Y) + " " + std::to_string(P.Z);
}

/* The back buffer's Width x Height saved as Name.png in ZELMAR_TEST_SCREENSHOT_DIR, when set. */
inline void SaveFrame(const std::string &Name, Integer Width, Integer Height)
{
  const char *Dir = std::getenv("ZELMAR_TEST_SCREENSHOT_DIR");
  if (Dir == nullptr || *Dir == 0)
    return;
  TRGBImage Image(static_cast<Cardinal>(Width), static_cast<Cardinal>(Height));
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Image.RawPixels());
  SaveImage(Image, std::string(Dir) + "/" + Name + ".png");
}

} // namespace zelmar::test
