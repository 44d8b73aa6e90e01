// The game's busiest frame, 500 mice, 60 weapons and 200 shots in flight:
// - the simulation: one step, and a whole frame at speed 4 (the longest frame,
//   0.1 s of real time, is eleven steps at most), under 2 ms on one core;
// - the drawing: the playfield and HUD at 1280 x 720 on a real context (Mesa
//   under $DISPLAY) without depth and stencil buffers, as the game's window, each
//   frame finished by reading one pixel back and presented,
//   batched as the window's container draws the game, once with the 2D primitives
//   drawn one GL call each and once batched too, the batched frame drawn with the floor
//   drawn each frame (floor_layer:0) and as the game draws it, copied from its layer
//   (floor_layer:1); counters: frames per second and
//   GL draw calls per frame (every glDrawArrays and glDrawElements) and the CPU
//   time per frame of every thread (Mesa's rasteriser threads too), which does not
//   change with the machine's load as the frame rate does.
// Under valgrind --tool=callgrind the frames' instructions (every thread's) are dumped
// apart, "frames N" for N frames: a measure that does not change with the load.
// BENCH_GAME_SCREENSHOT=file.png saves the batched frame; BENCH_GAME_DAMAGED=1 wounds
// the mice, so that their health bars are drawn too; BENCH_GAME_LEAVE_OUT=mice,hud (any
// of floor, tincatshop, weapons, auras, mice, shots, effects, hud) draws the frame
// without those layers, to measure what each costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(Name)
#endif

#include "bench_main.h"
#include "engine/base/application_properties.h"
#include "engine/base/file_utils.h"
#include "engine/files/uri.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/texture_upload.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"

#include "game/game_random.h"
#include "game/save_store.h"
#include "game/view_play.h"
#include "game/view_play_drawing.h"

using namespace zelmar;
using namespace zelmar::game;

namespace {

/* A wave in full swing on level 0: MouseCount mice spread along the path, WeaponCount
   weapons on free cells, ShotCount shots far from their targets. */
std::unique_ptr<TViewPlay> BusyView(int MouseCount, int WeaponCount, int ShotCount)
{
  SetGameRandomSeed(1);
  SaveData = TSaveData{};
  ResetSaveData();
  auto V = std::make_unique<TViewPlay>(nullptr);
  TGameModel &G = V->Model();
  G.Map = 0;
  G.Difficulty = dfNormal;
  G.BuildLevel();
  G.ResetGame();
  G.Wave = 12;
  G.State = gsWave;
  G.WaveOrder.assign(100000, mkMouse);
  G.Spawned = 0;
  G.SpawnTimer = 1e9f;
  G.Food = 1000000000;
  const TWeaponKind Kinds[] = {wkYarn, wkLaser, wkTuna, wkCatnip, wkYarn, wkZapper, wkSquirt, wkTree};
  int Built = 0;
  for (Integer C = 0; C < BoardColumns && Built < WeaponCount; ++C)
    for (Integer R = 0; R < BoardRows && Built < WeaponCount; ++R)
      if (!G.Blocked[C][R]) {
        G.SelectedWeapon = Kinds[Built % 8];
        G.Coins = 1000;
        G.BuildTower(C, R);
        ++Built;
      }
  const auto &Path = G.Paths[0];
  // The mix of a late wave: a few captains and queens, some medics and mamas.
  const auto KindOf = [](int i) {
    if (i % 160 == 7)
      return i % 320 == 7 ? mkCaptain : mkQueen;
    if (i % 25 == 3)
      return mkMedic;
    if (i % 25 == 11)
      return mkMama;
    const TMouseKind Common[] = {mkMouse, mkFast, mkMouse, mkBig, mkFast, mkArmor, mkMouse, mkFast};
    return Common[i % 8];
  };
  for (int i = 0; i < MouseCount; ++i) {
    const size_t Segment = 1 + static_cast<size_t>(i) % (Path.size() - 1);
    const TVector2 A = Path[Segment - 1], B = Path[Segment];
    const Single T = static_cast<Single>(i % 97) / 97;
    TMouseObj *M = G.SpawnMouse(KindOf(i), A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T,
                                static_cast<Integer>(Segment), static_cast<Single>(i), 0);
    M->Health = M->MaxHealth = 1e9f;
  }
  for (int i = 0; i < ShotCount; ++i) {
    auto S = std::make_unique<TShot>();
    S->Kind = i % 2 ? wkTuna : wkYarn;
    S->Target = G.Mice[static_cast<size_t>(i) % G.Mice.size()].get();
    S->X = -2000;
    S->Y = 360;
    S->Damage = 3;
    S->Splash = i % 2 ? 70.0f : 0.0f;
    G.Shots.push_back(std::move(S));
  }
  G.Coins = 0;
  G.GameSpeed = 4;
  V->Screens().Menu = mmNone;
  return V;
}

/* The game's window: 2D only, no depth and no stencil buffer. */
struct TGameWindow {
  std::unique_ptr<TGLContextRequirements> Requirements;
  std::unique_ptr<THiddenGLWindow> Window;
  bool Tried = false;
};

TGameWindow &GameWindow()
{
  static TGameWindow W;
  return W;
}

THiddenGLWindow *Window()
{
  TGameWindow &W = GameWindow();
  if (!W.Tried) {
    W.Tried = true;
    if (const char *D = std::getenv("DISPLAY"); D && *D) {
      W.Requirements = std::make_unique<TGLContextRequirements>(nullptr);
      W.Requirements->SetDepthBits(0);
      W.Requirements->SetStencilBits(0);
      W.Window = std::make_unique<THiddenGLWindow>(*W.Requirements, 1280, 720);
      bench::AtBenchmarksEnd([] {
        GameWindow().Window.reset();
        GameWindow().Requirements.reset();
      });
    }
  }
  if (W.Window)
    W.Window->MakeCurrent();
  return W.Window.get();
}

// Draw calls, counted by wrapping the two entry points the 2D drawing uses.
long DrawCalls = 0;
PFN_glDrawArrays RealDrawArrays = nullptr;
PFN_glDrawElements RealDrawElements = nullptr;
void CountedDrawArrays(GLenum Mode, GLint First, GLsizei Count)
{
  ++DrawCalls;
  RealDrawArrays(Mode, First, Count);
}
void CountedDrawElements(GLenum Mode, GLsizei Count, GLenum Type, const void *Indices)
{
  ++DrawCalls;
  RealDrawElements(Mode, Count, Type, Indices);
}

/* BusyView for drawing: in the benchmarks' window, with the game's own data; null (the
   benchmark skipped) without an X display. */
std::unique_ptr<TViewPlay> DrawnBusyView(benchmark::State &State, int MouseCount, int WeaponCount,
                                         int ShotCount)
{
  if (!Window()) {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return nullptr;
  }
  SetApplicationName("admiral_fudge");
  SetApplicationDataOverride(FilenameToUriSafe(ADML_SOURCE_DATA));
  return BusyView(MouseCount, WeaponCount, ShotCount);
}

/* The layers BENCH_GAME_LEAVE_OUT names (comma-separated); an unknown name is reported
   and ignored. */
TEnumSet<TPlayLayer> LeftOutLayers()
{
  static constexpr std::array<std::pair<std::string_view, TPlayLayer>, 8> Names = {
      {{"floor", plFloor},
       {"tincatshop", plTinCatShop},
       {"weapons", plWeapons},
       {"auras", plAuras},
       {"mice", plMice},
       {"shots", plShots},
       {"effects", plEffects},
       {"hud", plHud}}};
  TEnumSet<TPlayLayer> Result;
  const char *Text = std::getenv("BENCH_GAME_LEAVE_OUT");
  for (std::string_view Rest = Text ? Text : ""; !Rest.empty();) {
    const std::size_t Comma = std::min(Rest.find(','), Rest.size());
    const std::string_view Name = Rest.substr(0, Comma);
    Rest.remove_prefix(std::min(Comma + 1, Rest.size()));
    const auto Found =
        std::find_if(Names.begin(), Names.end(), [&](const auto &N) { return N.first == Name; });
    if (Found != Names.end())
      Result.Include(Found->second);
    else if (!Name.empty())
      std::fprintf(stderr, "BENCH_GAME_LEAVE_OUT: no layer \"%.*s\"\n", int(Name.size()), Name.data());
  }
  return Result;
}

} // namespace

static void BM_PlayfieldFrame(benchmark::State &State)
{
  std::unique_ptr<TViewPlay> V = DrawnBusyView(State, 500, 60, 200);
  if (!V)
    return;
  // The shots spread over the field, where they are drawn.
  for (size_t i = 0; i < V->Model().Shots.size(); ++i) {
    V->Model().Shots[i]->X = 40.0f + static_cast<Single>(i * 37 % 1100);
    V->Model().Shots[i]->Y = 100.0f + static_cast<Single>(i * 53 % 520);
  }
  if (const char *Damaged = std::getenv("BENCH_GAME_DAMAGED"); Damaged && *Damaged == '1')
    for (size_t i = 0; i < V->Model().Mice.size(); ++i)
      V->Model().Mice[i]->Health =
          V->Model().Mice[i]->MaxHealth * (0.2f + 0.15f * static_cast<Single>(i % 5));
  V->SetContainerSize(1280, 720);
  V->LoadImages();
  TRenderContext &R = Window()->Render();
  R.SetViewport(Rectangle(0, 0, 1280, 720));
  OrthoProjection(FloatRectangle(0, 0, 1280, 720), -1, 1);
  RealDrawArrays = glDrawArrays;
  RealDrawElements = glDrawElements;
  glDrawArrays = &CountedDrawArrays;
  glDrawElements = &CountedDrawElements;
  DrawCalls = 0;
  // As the container renders the game: images and primitives batched.
  const bool Batching = State.range(0) != 0;
  V->FloorLayerEnabled = State.range(1) != 0;
  V->LeftOutLayers = LeftOutLayers();
  const bool WasBatching = Primitive2DBatching();
  SetPrimitive2DBatching(Batching);
  // Frames first, untimed, as the timed ones: what the first frames make once (the mice
  // turned beforehand, the programs, llvmpipe's shader variants, which it still compiles
  // in the third frame) is not a frame's cost. BENCH_GAME_WARMUP=N draws N of them
  // (default 6): under callgrind one timed frame passes the minimum time.
  const char *Warmup = std::getenv("BENCH_GAME_WARMUP");
  const int WarmupFrames = Warmup && *Warmup ? std::clamp(std::atoi(Warmup), 1, 1000) : 6;
  // A frame drawn whole: the read of one pixel waits for it, as a shown frame does.
  const auto Frame = [&V] {
    TDrawableImage::BatchingBegin();
    V->RenderScreens();
    TDrawableImage::BatchingEnd();
    Byte Pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, Pixel);
    Window()->SwapBuffers();
  };
  for (int i = 0; i < WarmupFrames; ++i)
    Frame();
  glFinish();
  DrawCalls = 0;
  timespec CpuStart, CpuEnd;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &CpuStart);
  CALLGRIND_ZERO_STATS;
  for (auto _ : State)
    Frame();
  glFinish();
  CALLGRIND_DUMP_STATS_AT(("frames " + std::to_string(State.iterations())).c_str());
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &CpuEnd);
  // BENCH_GAME_SCREENSHOT=file.png: the frame, to look at what is measured.
  if (const char *Shot = std::getenv("BENCH_GAME_SCREENSHOT"); Shot && *Shot && Batching) {
    TDrawableImage::BatchingBegin();
    V->RenderScreens();
    TDrawableImage::BatchingEnd();
    SaveImage(*ReadScreenImage(TRGBImage::StaticClass(), Rectangle(0, 0, 1280, 720), cbBack), Shot);
  }
  glDrawArrays = RealDrawArrays;
  glDrawElements = RealDrawElements;
  SetPrimitive2DBatching(WasBatching);
  const double CpuMs =
      double(CpuEnd.tv_sec - CpuStart.tv_sec) * 1e3 + double(CpuEnd.tv_nsec - CpuStart.tv_nsec) / 1e6;
  State.counters["cpu_ms_per_frame"] = CpuMs / double(State.iterations());
  State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
  State.counters["draw_calls_per_frame"] = double(DrawCalls) / double(State.iterations());
  State.counters["mice"] = static_cast<double>(V->Model().Mice.size());
  V->FreeImages();
}
BENCHMARK(BM_PlayfieldFrame)
    ->ArgNames({"primitive_batching", "floor_layer"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseRealTime();

// The mice turned beforehand at their drawn size, as the first frame of a level makes them.
static void BM_MouseTurnedAtlas(benchmark::State &State)
{
  std::unique_ptr<TViewPlay> V = DrawnBusyView(State, 1, 0, 0);
  if (!V)
    return;
  V->LoadImages();
  std::array<Single, MouseKindCount> Sizes;
  for (Integer K = 0; K < MouseKindCount; ++K)
    Sizes[std::size_t(K)] = MouseInfos[K].Size;
  TVector2Integer Size;
  for (auto _ : State) {
    TTurnedSpriteAtlas *Atlas =
        MakeTurnedSpriteAtlas(V->MouseImages, Sizes, TViewPlay::SpriteTurnCount, 16384);
    Size = TurnedAtlasSize(Atlas);
    FreeTurnedSpriteAtlas(Atlas);
  }
  State.counters["atlas_width"] = Size.X;
  State.counters["atlas_height"] = Size.Y;
  V->FreeImages();
}
BENCHMARK(BM_MouseTurnedAtlas)->Unit(benchmark::kMillisecond);

static void BM_SimulateStep(benchmark::State &State)
{
  std::unique_ptr<TViewPlay> V;
  int Steps = 0;
  for (auto _ : State) {
    // Rebuilt now and then, so that the crowd stays about the same size.
    if (Steps++ % 40 == 0) {
      State.PauseTiming();
      V = BusyView(500, 60, 200);
      State.ResumeTiming();
    }
    V->Model().Simulate(0.04f);
  }
  State.counters["mice"] = static_cast<double>(V->Model().Mice.size());
  State.counters["shots"] = static_cast<double>(V->Model().Shots.size());
}
BENCHMARK(BM_SimulateStep)->Unit(benchmark::kMicrosecond);

static void BM_FrameAtSpeed4(benchmark::State &State)
{
  std::unique_ptr<TViewPlay> V;
  int Frames = 0;
  bool Handled = false;
  for (auto _ : State) {
    if (Frames++ % 4 == 0) {
      State.PauseTiming();
      V = BusyView(500, 60, 200);
      State.ResumeTiming();
    }
    V->Update(0.1f, Handled);
  }
}
BENCHMARK(BM_FrameAtSpeed4)->Unit(benchmark::kMicrosecond);
