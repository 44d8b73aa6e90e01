// zelmar ui render DESIGN.json OUT.png [WxH]: loads a design of controls and
// renders it offscreen (a hidden window on the display) into a PNG, 400 x 300
// pixels unless WxH is given.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/component.h"
#include "engine/base/exceptions.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/ui/container.h"
#include "engine/ui/ui_services.h"
#include "engine/ui/user_interface.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

/* A container of a fixed size that shows nothing on its own. */
class TOffscreenContainer : public TZelmarContainer {
public:
  TOffscreenContainer(Integer AWidth, Integer AHeight) : TZelmarContainer(nullptr), W(AWidth), H(AHeight) {}
  Integer Width() const override { return W; }
  Integer Height() const override { return H; }
  bool GLInitialized() const override { return true; }

private:
  Integer W, H;
};

/* "WxH" with both sides 1..8192. */
bool ParseSize(const std::string &S, Integer &W, Integer &H)
{
  const std::size_t X = S.find('x');
  if (X == std::string::npos || X == 0 || X + 1 >= S.size() || X > 5 || S.size() - X - 1 > 5)
    return false;
  for (std::size_t I = 0; I < S.size(); ++I)
    if (I != X && (S[I] < '0' || S[I] > '9'))
      return false;
  W = std::stoi(S.substr(0, X));
  H = std::stoi(S.substr(X + 1));
  return W >= 1 && H >= 1 && W <= 8192 && H <= 8192;
}

} // namespace

int RunUi(const TArgs &Args)
{
  Integer W = 400, H = 300;
  if (Args.size() < 3 || Args.size() > 4 || Args[0] != "render" ||
      (Args.size() == 4 && !ParseSize(Args[3], W, H))) {
    Fail("usage: zelmar ui render DESIGN.json OUT.png [WxH]");
    return 2;
  }
  try {
    std::unique_ptr<TRGBAlphaImage> Image;
    {
      TGLContextRequirements Requirements(nullptr);
      THiddenGLWindow Window(Requirements, W, H);
      TComponent Owner(nullptr);
      TZelmarUserInterface *Root = UserInterfaceLoad(Args[1], &Owner);
      TOffscreenContainer Container(W, H);
      // One update first, as a window's first frame has: controls that lay
      // themselves out there (scrollbars, packed groups) show as they will.
      Container.Controls().InsertFront(Root);
      Container.EventUpdate();
      Image = RenderControlToImage(Container, *Root, Rectangle(0, 0, W, H), TVector4(0.25f, 0.27f, 0.3f, 1));
      Container.Controls().Remove(Root);
    }
    SaveImage(*Image, Args[2]);
  } catch (const std::exception &E) {
    return Fail(E.what());
  }
  return 0;
}

} // namespace zelmar::tool
