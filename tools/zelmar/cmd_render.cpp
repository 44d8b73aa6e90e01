// zelmar render FILE OUT.png [WxH] [--size WxH] [--viewpoint N] [--time T] [--animation NAME]
//   [--stats] [--min-filter F] [--mag-filter F] [--shadow-sampling S] [--no-shadow-maps]
//   [--ssao] [--ssr] [--ssr-glossiness G] [--sensor-events]:
// loads a model of any registered format into a scene, draws it offscreen under the
// current display through the viewport "zelmar view" shows it in (camera at its bound
// viewpoint, or viewpoint N counted from 0 bound, or showing the whole model; its
// lights, background and fog) and writes the picture: what the view shows at that
// moment.
// --time T runs the scene's events and animations up to T seconds (with --animation NAME
// only that named animation plays, looping, from time 0 of the run); --stats prints, for
// the picture's frame, draw calls, shapes drawn and culled, the viewport's render
// statistics ("Shapes drawn (with blending: n) / visible, Scenes: drawn / visible, Draw
// calls: n") and times. --min-filter and
// --mag-filter set the render options' texture filters (used by textures whose
// TextureProperties leave the choice): nearest, linear, default, fastest, nicest, and for
// minification also nearest-mipmap-nearest, nearest-mipmap-linear, linear-mipmap-nearest,
// linear-mipmap-linear. --shadow-sampling picks the shadow-map lookup: simple, pcf4,
// pcf4-bilinear, pcf16 (the default, soft edges) or variance; --no-shadow-maps turns the
// scene's shadow maps off. The scene's ScreenEffect nodes post-process the picture, as in
// "zelmar view"; --ssao and --ssr add the viewport's screen-space ambient occlusion and
// reflections before them (--ssr-glossiness G, 0 to 1, how much the reflections show; 0.5).
// --sensor-events runs the scene's events (from time 0 when --time is not given) and
// prints what the drawing sends to the VisibilitySensors that see, or no longer see, the
// camera's view: "TIME NODE.EVENT VALUE" (isActive, enterTime, exitTime).
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_options.h"
#include "engine/images/image_formats.h"
#include "engine/render/renderable_scene.h"
#include "engine/viewport/model_viewport.h"
#include "engine/viewport/viewport.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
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

/* Collects the events sent to the scene's VisibilitySensors as "TIME NODE.EVENT VALUE" lines. */
class TSensorEvents {
public:
  std::vector<std::string> Lines;
  void Watch(const TZelmarSceneCore &Scene)
  {
    for (const TZelmarSceneCore::TVisibilitySensorEntry &Entry : Scene.VisibilitySensors())
      for (TX3DEvent *Event : {static_cast<TX3DEvent *>(Entry.Node->EventIsActive),
                               static_cast<TX3DEvent *>(Entry.Node->EventEnterTime),
                               static_cast<TX3DEvent *>(Entry.Node->EventExitTime)}) {
        Event->AddNotification(TX3DEventReceive::Method<&TSensorEvents::Receive>(this));
        FWatched.push_back(Event);
      }
  }
  void Unwatch()
  {
    for (TX3DEvent *Event : FWatched)
      Event->RemoveNotification(TX3DEventReceive::Method<&TSensorEvents::Receive>(this));
    FWatched.clear();
  }

private:
  std::vector<TX3DEvent *> FWatched;
  static std::string Number(double Value)
  {
    char Text[32];
    std::snprintf(Text, sizeof(Text), "%g", Value);
    return Text;
  }
  void Receive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time)
  {
    const auto *Node = dynamic_cast<const TX3DNode *>(Event.ParentNode());
    std::string Text;
    if (const auto *B = dynamic_cast<const TSFBool *>(&Value))
      Text = B->Value() ? "TRUE" : "FALSE";
    else if (const auto *T = dynamic_cast<const TSFTime *>(&Value))
      Text = Number(T->Value());
    Lines.push_back(Number(Time.Seconds) + " " +
                    (Node == nullptr           ? std::string("?")
                     : Node->X3DName().empty() ? Node->X3DType()
                                               : Node->X3DName()) +
                    "." + Event.Name() + " " + Text);
  }
};

} // namespace

int RunRender(const TArgs &Args)
{
  const char *Usage =
      "usage: zelmar render FILE OUT.png [WxH] [--size WxH] [--viewpoint N] [--time T] [--animation NAME] "
      "[--stats] [--min-filter F] [--mag-filter F] [--shadow-sampling S] [--no-shadow-maps] [--ssao] [--ssr] "
      "[--ssr-glossiness G] [--sensor-events]";
  std::vector<std::string> Positional;
  Integer Width = 800, Height = 600, Viewpoint = -1;
  double Time = -1;
  bool Stats = false, ShadowMaps = true, Ssao = false, Ssr = false, SensorEvents = false;
  Single SsrGlossiness = 0.5f;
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
    else if (A == "--ssao")
      Ssao = true;
    else if (A == "--ssr")
      Ssr = true;
    else if (A == "--ssr-glossiness") {
      const std::string V = HasValue ? Args[++i] : std::string();
      char *End = nullptr;
      const double G = V.empty() ? -1 : std::strtod(V.c_str(), &End);
      if (V.empty() || End != V.c_str() + V.size() || !(G >= 0 && G <= 1))
        return Fail("render: --ssr-glossiness needs a number from 0 to 1, not \"" + V + "\"");
      SsrGlossiness = Single(G);
      Ssr = true;
    } else if (A == "--sensor-events")
      SensorEvents = true;
    else if (A.size() > 1 && A[0] == '-' && A[1] == '-')
      return Fail("render: unknown option \"" + A + "\"; " + Usage);
    else
      Positional.push_back(A);
  }
  if (Positional.size() < 2 || Positional.size() > 3)
    return Fail(Usage);
  if (Positional.size() == 3 && !ParseSize(Positional[2], Width, Height))
    return Fail("render: size must be WIDTHxHEIGHT, each 1 to 8192, not \"" + Positional[2] + "\"");
  ShowModelWarnings();
  const char *Display = std::getenv("DISPLAY");
  if (Display == nullptr || *Display == '\0')
    return Fail("render: no display (DISPLAY is not set); run under X or Xvfb");
  const auto Now = [] { return std::chrono::steady_clock::now(); };
  const auto Ms = [](auto Duration) { return std::chrono::duration<double, std::milli>(Duration).count(); };
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Width, Height);
  std::unique_ptr<TRGBImage> Image;
  TRenderStatistics Statistics{};
  Integer ShapesCulled = 0;
  double LoadMs = 0, RenderMs = 0;
  {
    // The viewport "zelmar view" shows the model through, drawn offscreen: the same
    // camera, projection, screen-space effects and ScreenEffect nodes.
    TZelmarOffscreenContainer Container(Width, Height);
    TZelmarModelViewport Viewport(nullptr);
    Viewport.SetScreenSpaceAmbientOcclusion(Ssao);
    Viewport.SetScreenSpaceReflections(Ssr);
    Viewport.SetScreenSpaceReflectionsSurfaceGlossiness(SsrGlossiness);
    // The picture is of one moment: the frames drawn here do not move the scene's time.
    Viewport.Items()->SetTimeScale(0);
    auto *Scene = new TZelmarScene(&Viewport);
    const auto LoadStart = Now();
    if (SensorEvents && Time < 0)
      Time = 0;
    if (Time >= 0)
      Scene->SetProcessEvents(true);
    Scene->SetShadowMaps(ShadowMaps);
    // The options of the command line are the scene's own: the viewport prepares and
    // draws its shapes and textures with them.
    Scene->RenderOptions()->Assign(Options);
    // The viewpoint bound on load (the first one unless --viewpoint names another).
    if (Viewpoint >= 0)
      Scene->SetInitialViewpointIndex(Cardinal(Viewpoint));
    try {
      Scene->LoadUrl(Positional[0]);
    } catch (const std::exception &E) {
      return FailLoading(Positional[0], E);
    }
    const Integer ViewpointCount = Integer(Scene->ViewpointsArray().size());
    if (Viewpoint >= ViewpointCount) {
      std::fprintf(stderr, "zelmar: render: --viewpoint %d: \"%s\" has %d viewpoint%s (numbered from 0)\n",
                   Viewpoint, Positional[0].c_str(), ViewpointCount, ViewpointCount == 1 ? "" : "s");
      return 2;
    }
    if (!Animation.empty()) {
      // Only the named animation plays (looping): the clock starts long after time 0, so
      // other TimeSensors that do not loop stay still, as in a loaded scene (which starts
      // at 0 when the model asks for the time origin at load).
      if (!Scene->AnimationExists(Animation))
        return Fail("render: no animation named \"" + Animation + "\" in " + Positional[0]);
      const Double Origin = Scene->TimeOriginAtLoad() ? 0 : 1048576;
      Scene->RestartTime(Origin);
      Scene->PlayAnimation(Animation, true);
      Scene->RestartTime(Origin);
      if (Time > 0)
        Scene->AdvanceTime(Time);
    } else if (Time >= 0) {
      Scene->RestartTime(0);
      Scene->AdvanceTime(Time);
    }
    LoadMs = Ms(Now() - LoadStart);
    TSensorEvents Events;
    if (SensorEvents)
      Events.Watch(*Scene);
    const auto RenderStart = Now();
    Viewport.ShowModel(Scene);
    Container.Controls().InsertFront(&Viewport);
    try {
      Viewport.ShowFirstFrames(Container);
      Image = Container.SaveScreenRect(Rectangle(0, 0, Width, Height));
    } catch (...) {
      Container.Controls().Remove(&Viewport);
      throw;
    }
    Statistics = Viewport.Statistics();
    ShapesCulled = Scene->ShapesCulled();
    RenderMs = Ms(Now() - RenderStart);
    Events.Unwatch();
    Container.Controls().Remove(&Viewport);
    for (const std::string &Line : Events.Lines)
      std::printf("%s\n", Line.c_str());
  }
  SaveImage(*Image, Positional[1]);
  std::printf("%s: %dx%d written\n", Positional[1].c_str(), Width, Height);
  if (Stats)
    std::printf("draw calls: %d\nshapes drawn: %d\nshapes culled: %d\nstatistics: %s\nload: %.1f ms\n"
                "render: %.1f ms\n",
                Statistics.DrawCalls, Statistics.ShapesRendered, ShapesCulled, Statistics.ToString().c_str(),
                LoadMs, RenderMs);
  return 0;
}

} // namespace zelmar::tool
