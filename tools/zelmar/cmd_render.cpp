// zelmar render FILE OUT.png [WxH]: loads a model of any registered format into a
// scene, draws it offscreen under the current display (camera at its first viewpoint,
// or showing the whole model; a headlight when it has no lights) and writes the picture.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/image_formats.h"
#include "engine/render/renderable_scene.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

bool ParseSize(const std::string &Text, Integer &Width, Integer &Height)
{
  const std::size_t X = Text.find('x');
  if (X == std::string::npos)
    return false;
  const char *Begin = Text.data(), *End = Text.data() + Text.size();
  const auto W = std::from_chars(Begin, Begin + X, Width);
  const auto H = std::from_chars(Begin + X + 1, End, Height);
  return W.ec == std::errc() && W.ptr == Begin + X && H.ec == std::errc() && H.ptr == End && Width > 0 &&
         Height > 0 && Width <= 8192 && Height <= 8192;
}

} // namespace

int RunRender(const TArgs &Args)
{
  if (Args.size() < 2 || Args.size() > 3)
    return Fail("usage: zelmar render FILE OUT.png [WxH]");
  Integer Width = 800, Height = 600;
  if (Args.size() == 3 && !ParseSize(Args[2], Width, Height))
    return Fail("render: size must be WIDTHxHEIGHT, each 1 to 8192, not \"" + Args[2] + "\"");
  const char *Display = std::getenv("DISPLAY");
  if (Display == nullptr || *Display == '\0')
    return Fail("render: no display (DISPLAY is not set); run under X or Xvfb");
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TRendererCache Cache;
  std::unique_ptr<TRGBImage> Image;
  {
    TZelmarScene Scene(nullptr);
    Scene.LoadUrl(Args[0]);
    Image = RenderSceneToImage(Scene, Cache, Width, Height, TVector3(0.1f, 0.1f, 0.1f));
  }
  SaveImage(*Image, Args[1]);
  std::printf("%s: %dx%d written\n", Args[1].c_str(), Width, Height);
  return 0;
}

} // namespace zelmar::tool
