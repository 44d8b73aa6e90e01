// 2D drawing on a real context (Mesa under the display of $DISPLAY), side by side
// with SDL2's renderer in the same process:
// - 10,000 sprites per frame, 64 x 64 cells of one 1024 x 1024 atlas at random
//   positions, one tint for the frame, alpha-blended, in a 1024 x 768 window:
//   TDrawableImage with batching against SDL_RenderCopy with SDL's batching
//   (OpenGL renderer). Each frame ends when its pixels are done (one pixel read
//   back) and is then presented. Counters: frames per second and GL draw calls
//   per frame.
// - Uploading a 2048 x 2048 RGBA image: UploadImageToTexture against a bare
//   glTexImage2D of the same bytes, each finished with glFinish.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include <SDL.h>

#include "bench_gl_window.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"
#include "engine/gl/texture_memory_profiler.h"
#include "engine/gl/texture_upload.h"
#include "engine/images/images.h"

using namespace zelmar;

namespace {

constexpr int WindowWidth = 1024, WindowHeight = 768;
// AtlasSize / CellSize gives 16 cells a row and 256 in all. The literal 16 in MakeAtlas and in
// both drawing loops, and the upper bound 255 in Sprites, depend on this: change either size and
// they must change too.
constexpr int SpriteCount = 10000, CellSize = 64, AtlasSize = 1024;

bool HaveDisplay()
{
  // An empty DISPLAY counts as no display, the same as an unset one.
  const char *d = std::getenv("DISPLAY");
  return d && *d;
}

THiddenGLWindow *Window()
{
  return bench::GLWindow(WindowWidth, WindowHeight);
}

/* The atlas: 16 x 16 cells, each a disc of its own colour on transparency. */
std::unique_ptr<TRGBAlphaImage> MakeAtlas()
{
  auto A = std::make_unique<TRGBAlphaImage>(AtlasSize, AtlasSize);
  TVector4Byte *P = A->Pixels();
  for (int y = 0; y < AtlasSize; ++y)
    for (int x = 0; x < AtlasSize; ++x) {
      // cx and cy run from -32 to 31 around the cell's middle. The radius is 30 and the test is
      // strict, so on the middle row cx = 29 is inside and cx = 30 (900 < 900) is not, which
      // leaves a transparent margin between neighbouring discs.
      const int cx = x % CellSize - CellSize / 2, cy = y % CellSize - CellSize / 2;
      const int Cell = (y / CellSize) * 16 + x / CellSize;
      const bool Inside = cx * cx + cy * cy < (CellSize / 2 - 2) * (CellSize / 2 - 2);
      P[y * AtlasSize + x] =
          TVector4Byte(Byte(Cell * 7), Byte(255 - Cell), Byte(Cell * 13), Inside ? 255 : 0);
    }
  return A;
}

struct TSprite {
  int X, Y, Cell;
};

std::vector<TSprite> Sprites()
{
  // The fixed seed gives both sprite benchmarks the same list, so they draw the same cells at the
  // same places.
  std::mt19937 Random(1234);
  // Both ends of the distribution are included: X reaches 960 and Y 704, so a 64-pixel sprite lies
  // wholly inside the window and none is clipped.
  std::uniform_int_distribution<int> X(0, WindowWidth - CellSize), Y(0, WindowHeight - CellSize),
      Cell(0, 255);
  std::vector<TSprite> S(SpriteCount);
  // A braced list is evaluated left to right, so the three random numbers are taken in a fixed
  // order.
  for (TSprite &s : S)
    s = {X(Random), Y(Random), Cell(Random)};
  return S;
}

} // namespace

static void BM_SpritesDrawableImage(benchmark::State &State)
{
  if (!Window()) {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return;
  }
  TRenderContext &R = Window()->Render();
  R.SetViewport(Rectangle(0, 0, WindowWidth, WindowHeight));
  TDrawableImage Atlas(MakeAtlas(), false);
  // The same tint as the SDL side's 255, 204, 153 (0.8 * 255 = 204, 0.6 * 255 = 153).
  Atlas.SetColor(TVector4(1, 0.8f, 0.6f, 1));
  const std::vector<TSprite> S = Sprites();
  std::vector<TFloatRectangle> Screen(S.size()), Image(S.size());
  Integer DrawCalls = 0, Frames = 0;
  for (auto _ : State) {
    // Reset in each round, so that the count added to DrawCalls below is this frame's alone.
    TDrawableImage::Statistics() = {};
    R.Clear({cbColor}, TVector4(0.1f, 0.1f, 0.1f, 1));
    TDrawableImage::BatchingBegin();
    // Cell 35 is column 35 % 16 = 3 and row 35 / 16 = 2, so its image rectangle starts at 192,
    // 128.
    for (const TSprite &s : S)
      Atlas.Draw(
          FloatRectangle(Single(s.X), Single(s.Y), CellSize, CellSize),
          FloatRectangle(Single(s.Cell % 16 * CellSize), Single(s.Cell / 16 * CellSize), CellSize, CellSize));
    // The batch ends before the pixel is read, so that the read waits for the sprites too.
    TDrawableImage::BatchingEnd();
    Byte Pixel[4];
    // Without a read the loop could time only the queueing of commands. It comes before the swap,
    // after which the back buffer's contents are undefined.
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, Pixel);
    Window()->SwapBuffers();
    DrawCalls += TDrawableImage::Statistics().DrawCalls;
    ++Frames;
  }
  State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
  State.counters["draw_calls_per_frame"] = Frames ? double(DrawCalls) / Frames : 0;
}
// Wall time, because a software GL driver may render in threads of its own, which the CPU time of
// the benchmark's thread would leave out.
BENCHMARK(BM_SpritesDrawableImage)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

static void BM_SpritesSDL2Renderer(benchmark::State &State)
{
  if (!HaveDisplay()) {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return;
  }
  // Both hints have to be set before SDL_CreateRenderer, which reads them.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    State.SkipWithError(SDL_GetError());
    return;
  }
  SDL_Window *W =
      SDL_CreateWindow("bench", 0, 0, WindowWidth, WindowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  // A failed window leaves Ren null too, so one branch handles both failures. It reads SDL's error
  // before the clean-up calls, which could replace it.
  SDL_Renderer *Ren = W ? SDL_CreateRenderer(W, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!Ren) {
    State.SkipWithError(SDL_GetError());
    if (W)
      SDL_DestroyWindow(W);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return;
  }
  SDL_RendererInfo Info;
  SDL_GetRendererInfo(Ren, &Info);
  // The driver hint is only a preference: the label shows which renderer SDL really chose.
  State.SetLabel(Info.name);
  const std::unique_ptr<TRGBAlphaImage> Atlas = MakeAtlas();
  // ABGR8888 names a packed 32-bit value; on a little-endian machine its bytes lie in memory as R,
  // G, B, A, the order of the engine's pixels.
  SDL_Texture *T =
      SDL_CreateTexture(Ren, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, AtlasSize, AtlasSize);
  // SDL's rows go top-down, the engine's bottom-up: the same cells either way.
  SDL_UpdateTexture(T, nullptr, Atlas->RawPixels(), AtlasSize * 4);
  SDL_SetTextureBlendMode(T, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(T, SDL_ScaleModeNearest);
  SDL_SetTextureColorMod(T, 255, 204, 153);
  const std::vector<TSprite> S = Sprites();
  for (auto _ : State) {
    SDL_SetRenderDrawColor(Ren, 25, 25, 25, 255);
    SDL_RenderClear(Ren);
    for (const TSprite &s : S) {
      const SDL_Rect Src{s.Cell % 16 * CellSize, s.Cell / 16 * CellSize, CellSize, CellSize};
      // SDL measures y from the top, the engine from the bottom: a sprite with Y = 0 goes to 768 -
      // 64 - 0 = 704, the lowest place in the window.
      const SDL_Rect Dst{s.X, WindowHeight - CellSize - s.Y, CellSize, CellSize};
      SDL_RenderCopy(Ren, T, &Src, &Dst);
    }
    Uint32 Pixel;
    const SDL_Rect One{0, 0, 1, 1};
    // Sends SDL's queued copies and waits for them, as glReadPixels does on the other side; 4 is
    // the pitch of a one-pixel row.
    SDL_RenderReadPixels(Ren, &One, SDL_PIXELFORMAT_ABGR8888, &Pixel, 4);
    SDL_RenderPresent(Ren);
  }
  State.counters["fps"] = benchmark::Counter(double(State.iterations()), benchmark::Counter::kIsRate);
  // The texture belongs to the renderer and the renderer draws into the window, so they go in this
  // order, before the video subsystem is shut down.
  SDL_DestroyTexture(T);
  SDL_DestroyRenderer(Ren);
  SDL_DestroyWindow(W);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_SpritesSDL2Renderer)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

static void BM_UploadImageToTexture2048(benchmark::State &State)
{
  if (!Window()) {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return;
  }
  TRGBAlphaImage Image(2048, 2048);
  Image.Clear(TVector4Byte(10, 200, 30, 255));
  Cardinal Texture = NewGLTextureId();
  for (auto _ : State) {
    UploadImageToTexture(Texture, Image, TextureFilter(minLinear, magLinear), ClampToEdge2D(), nullptr, true);
    // Waits until the upload is done; otherwise a round could end with the work still queued.
    glFinish();
  }
  FreeGLTextureId(Texture);
  State.SetBytesProcessed(Int64(State.iterations()) * Image.Size());
}
BENCHMARK(BM_UploadImageToTexture2048)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

static void BM_UploadBareTexImage2D2048(benchmark::State &State)
{
  if (!Window()) {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return;
  }
  TRGBAlphaImage Image(2048, 2048);
  Image.Clear(TVector4Byte(10, 200, 30, 255));
  GLuint Texture = 0;
  glGenTextures(1, &Texture);
  // The binding holds for all rounds, so the loop times the upload without a bind.
  glBindTexture(GL_TEXTURE_2D, Texture);
  // The default minifying filter expects mipmaps, and only level 0 is supplied here.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  for (auto _ : State) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2048, 2048, 0, GL_RGBA, GL_UNSIGNED_BYTE, Image.RawPixels());
    glFinish();
  }
  glDeleteTextures(1, &Texture);
  // One upload is 2048 * 2048 * 4 = 16,777,216 bytes, so 128 rounds already exceed a signed 32-bit
  // integer; the product is made in Int64.
  State.SetBytesProcessed(Int64(State.iterations()) * Image.Size());
}
BENCHMARK(BM_UploadBareTexImage2D2048)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
