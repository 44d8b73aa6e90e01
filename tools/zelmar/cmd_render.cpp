// zelmar render FILE OUT.png [WxH] [--size WxH] [--viewpoint N] [--time T] [--animation NAME] [--stats]
//   [--min-filter F] [--mag-filter F] [--shadow-sampling S] [--no-shadow-maps]:
// loads a model of any registered format into a scene, draws it offscreen under the
// current display (camera at its first viewpoint, or viewpoint N counted from 0, or
// showing the whole model; its lights, background and fog) and writes the picture.
// --time T runs the scene's events and animations up to T seconds (with --animation NAME
// only that named animation plays, looping, from time 0 of the run); --stats prints draw
// calls, shapes drawn and culled, the render statistics ("Shapes drawn (with blending: n)
// / visible, Scenes: drawn / visible, Draw calls: n") and times. --min-filter and
// --mag-filter set the render options' texture filters (used by textures whose
// TextureProperties leave the choice): nearest, linear, default, fastest, nicest, and for
// minification also nearest-mipmap-nearest, nearest-mipmap-linear, linear-mipmap-nearest,
// linear-mipmap-linear. --shadow-sampling picks the shadow-map lookup: simple, pcf4,
// pcf4-bilinear, pcf16 (the default, soft edges) or variance; --no-shadow-maps turns the
// scene's shadow maps off.
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_options.h"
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

/* The filter named Name (Names in the order of the filter's values). */
template <class TFilter, std::size_t N>
bool ParseFilter(const std::string &Name, const char *const (&Names)[N], TFilter &Filter)
{
  for (std::size_t i = 0; i < N; ++i)
    if (Name == Names[i]) {
      Filter = TFilter(Byte(i));
      return true;
    }
  return false;
}

const char *const MinificationNames[] = {"nearest",
                                         "linear",
                                         "nearest-mipmap-nearest",
                                         "nearest-mipmap-linear",
                                         "linear-mipmap-nearest",
                                         "linear-mipmap-linear",
                                         "default",
                                         "fastest",
                                         "nicest"};
const char *const MagnificationNames[] = {"nearest", "linear", "default", "fastest", "nicest"};

} // namespace

int RunRender(const TArgs &Args)
{
  const char *Usage =
      "usage: zelmar render FILE OUT.png [WxH] [--size WxH] [--viewpoint N] [--time T] [--animation NAME] "
      "[--stats] "
      "[--min-filter F] [--mag-filter F] [--shadow-sampling S] [--no-shadow-maps]";
  std::vector<std::string> Positional;
  Integer Width = 800, Height = 600, Viewpoint = -1;
  double Time = -1;
  bool Stats = false, ShadowMaps = true;
  std::string Animation;
  TZelmarRenderOptions Options(nullptr);
  for (std::size_t i = 0; i < Args.size(); ++i) {
    const std::string &A = Args[i];
    const bool HasValue = i + 1 < Args.size();
    if (A == "--stats")
      Stats = true;
    else if (A == "--size") {
      if (!HasValue || !ParseSize(Args[++i], Width, Height))
        return Fail("render: --size needs WIDTHxHEIGHT, each 1 to 8192");
    } else if (A == "--viewpoint") {
      const std::string V = HasValue ? Args[++i] : std::string();
      const auto R = std::from_chars(V.data(), V.data() + V.size(), Viewpoint);
      if (V.empty() || R.ec != std::errc() || R.ptr != V.data() + V.size() || Viewpoint < 0)
        return Fail("render: --viewpoint needs a viewpoint number from 0, not \"" + V + "\"");
    } else if (A == "--time") {
      const std::string V = HasValue ? Args[++i] : std::string();
      char *End = nullptr;
      Time = V.empty() ? -1 : std::strtod(V.c_str(), &End);
      if (V.empty() || End != V.c_str() + V.size() || !std::isfinite(Time) || Time < 0)
        return Fail("render: --time needs seconds (0 or more), not \"" + V + "\"");
    } else if (A == "--animation") {
      if (!HasValue || Args[i + 1].empty())
        return Fail("render: --animation needs an animation name");
      Animation = Args[++i];
    } else if (A == "--min-filter") {
      const std::string V = HasValue ? Args[++i] : std::string();
      TAutoMinificationFilter Filter = minDefault;
      if (!ParseFilter(V, MinificationNames, Filter))
        return Fail(
            "render: --min-filter needs nearest, linear, nearest-mipmap-nearest, nearest-mipmap-linear, "
            "linear-mipmap-nearest, linear-mipmap-linear, default, fastest or nicest, not \"" +
            V + "\"");
      Options.SetMinificationFilter(Filter);
    } else if (A == "--mag-filter") {
      const std::string V = HasValue ? Args[++i] : std::string();
      TAutoMagnificationFilter Filter = magDefault;
      if (!ParseFilter(V, MagnificationNames, Filter))
        return Fail("render: --mag-filter needs nearest, linear, default, fastest or nicest, not \"" + V +
                    "\"");
      Options.SetMagnificationFilter(Filter);
    } else if (A == "--shadow-sampling") {
      const std::string V = HasValue ? Args[++i] : std::string();
      static const char *const SamplingNames[] = {"simple", "pcf4", "pcf4-bilinear", "pcf16", "variance"};
      Integer Sampling = -1;
      for (Integer N = 0; N < 5; ++N)
        if (V == SamplingNames[N])
          Sampling = N;
      if (Sampling < 0)
        return Fail("render: --shadow-sampling needs simple, pcf4, pcf4-bilinear, pcf16 or variance, not \"" +
                    V + "\"");
      Options.SetShadowSampling(TShadowSampling(Sampling));
    } else if (A == "--no-shadow-maps")
      ShadowMaps = false;
    else if (A.size() > 1 && A[0] == '-' && A[1] == '-')
      return Fail("render: unknown option \"" + A + "\"; " + Usage);
    else
      Positional.push_back(A);
  }
  if (Positional.size() < 2 || Positional.size() > 3)
    return Fail(Usage);
  if (Positional.size() == 3 && !ParseSize(Positional[2], Width, Height))
    return Fail("render: size must be WIDTHxHEIGHT, each 1 to 8192, not \"" + Positional[2] + "\"");
  const char *Display = std::getenv("DISPLAY");
  if (Display == nullptr || *Display == '\0')
    return Fail("render: no display (DISPLAY is not set); run under X or Xvfb");
  const auto Now = [] { return std::chrono::steady_clock::now(); };
  const auto Ms = [](auto Duration) { return std::chrono::duration<double, std::milli>(Duration).count(); };
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  TRendererCache Cache;
  std::unique_ptr<TRGBImage> Image;
  TRenderImageStatistics Statistics;
  double LoadMs = 0, RenderMs = 0;
  {
    TZelmarScene Scene(nullptr);
    const auto LoadStart = Now();
    if (Time >= 0)
      Scene.SetProcessEvents(true);
    Scene.SetShadowMaps(ShadowMaps);
    Scene.SetEffectiveRenderOptions(&Options);
    try {
      Scene.LoadUrl(Positional[0]);
    } catch (const std::exception &E) {
      return FailLoading(Positional[0], E);
    }
    if (!Animation.empty()) {
      // Only the named animation plays (looping): the clock starts long after time 0, so
      // other TimeSensors that do not loop stay still.
      if (!Scene.AnimationExists(Animation))
        return Fail("render: no animation named \"" + Animation + "\" in " + Positional[0]);
      const Double Origin = 1048576;
      Scene.RestartTime(Origin);
      Scene.PlayAnimation(Animation, true);
      Scene.RestartTime(Origin);
      if (Time > 0)
        Scene.AdvanceTime(Time);
    } else if (Time >= 0) {
      Scene.RestartTime(0);
      Scene.AdvanceTime(Time);
    }
    LoadMs = Ms(Now() - LoadStart);
    const auto RenderStart = Now();
    Image = RenderSceneToImage(Scene, Cache, Width, Height, TVector3(0.1f, 0.1f, 0.1f), Viewpoint,
                               &Statistics, &Options);
    RenderMs = Ms(Now() - RenderStart);
  }
  SaveImage(*Image, Positional[1]);
  std::printf("%s: %dx%d written\n", Positional[1].c_str(), Width, Height);
  if (Stats)
    std::printf("draw calls: %d\nshapes drawn: %d\nshapes culled: %d\nstatistics: %s\nload: %.1f ms\n"
                "render: %.1f ms\n",
                Statistics.DrawCalls, Statistics.ShapesRendered, Statistics.ShapesCulled,
                Statistics.Render.ToString().c_str(), LoadMs, RenderMs);
  return 0;
}

} // namespace zelmar::tool
