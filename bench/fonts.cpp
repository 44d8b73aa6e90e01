// Fonts: building the 20-pixel atlas of the embedded fonts' 2047 code points from
// DejaVu Sans, beside a bare FreeType loop rendering the same glyphs into memory;
// and printing 10,000 glyphs per frame to the screen (Mesa under $DISPLAY), with
// the draw calls per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "bench_gl_window.h"
#include "engine/fonts/embedded_fonts.h"
#include "engine/fonts/font_manager.h"
#include "engine/fonts/fonts.h"
#include "engine/fonts/freetype_library.h"
#include "engine/fonts/freetype_library_internal.h"
#include "engine/fonts/texture_font_data.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_context.h"
#include "engine/base/log.h"

using namespace zelmar;

namespace {

const std::string Sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool Started()
{
  return std::filesystem::exists(Sans) && FreeTypeLibraryLoaded();
}

} // namespace

// The engine's atlas builder: open the face (the file read into memory), render
// every glyph once, pack the 2048 x 2048 atlas.
static void BM_AtlasBuild20px(benchmark::State &State)
{
  if (!Started()) {
    State.SkipWithError("fonts-dejavu-core or FreeType missing");
    return;
  }
  const TUnicodeCharSet Chars = EmbeddedFontCharacters();
  for (auto _ : State) {
    FreeGlobalFontManager(); // no glyph outlines kept from the last round
    TTextureFontData Data(Sans, 20, true, &Chars);
    benchmark::DoNotOptimize(Data.Image().RawPixels());
  }
  FreeGlobalFontManager();
  State.counters["glyphs"] = Chars.Count();
}
BENCHMARK(BM_AtlasBuild20px)->Unit(benchmark::kMillisecond);

// Bare FreeType: the same file read into memory, the same face, size and glyphs,
// FT_Load_Char with FT_LOAD_RENDER, each bitmap copied into memory.
static void BM_BareFreeTypeLoop20px(benchmark::State &State)
{
  if (!Started()) {
    State.SkipWithError("fonts-dejavu-core or FreeType missing");
    return;
  }
  const TUnicodeCharSet Chars = EmbeddedFontCharacters();
  std::vector<std::vector<unsigned char>> Bitmaps(std::size_t(Chars.Count()));
  for (auto _ : State) {
    std::ifstream In(Sans, std::ios::binary);
    const std::string File((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    FT_Library Library;
    FT_Face Face;
    freetype::FT_Init_FreeType(&Library);
    freetype::FT_New_Memory_Face(Library, reinterpret_cast<const FT_Byte *>(File.data()),
                                 FT_Long(File.size()), 0, &Face);
    freetype::FT_Set_Char_Size(Face, 20 * 64, 20 * 64, 0, 0);
    for (Integer I = 0; I < Chars.Count(); ++I) {
      freetype::FT_Load_Char(Face, Chars[I], FT_LOAD_RENDER);
      const FT_Bitmap &B = Face->glyph->bitmap;
      Bitmaps[std::size_t(I)].assign(B.buffer,
                                     B.buffer + std::size_t(B.rows) * std::size_t(std::abs(B.pitch)));
    }
    freetype::FT_Done_Face(Face);
    freetype::FT_Done_FreeType(Library);
    benchmark::DoNotOptimize(Bitmaps.data());
  }
}
BENCHMARK(BM_BareFreeTypeLoop20px)->Unit(benchmark::kMillisecond);

namespace {

/* The 1024 x 768 context with a 2D projection. */
THiddenGLWindow *Window()
{
  static bool Prepared = false;
  const char *D = std::getenv("DISPLAY");
  if (!D || !*D || !Started())
    return nullptr;
  THiddenGLWindow *W = bench::GLWindow(1024, 768);
  if (W && !Prepared) {
    Prepared = true;
    RenderContext()->SetViewport(Rectangle(0, 0, 1024, 768));
    OrthoProjection(FloatRectangle(0, 0, 1024, 768), -1, 1);
  }
  return W;
}

} // namespace

// One frame: clear, 100 lines of 100 glyphs of the default UI font in Colours
// colours (batched: consecutive prints of one colour go out in one draw), finish.
static void BM_Print10000GlyphsPerFrame(benchmark::State &State)
{
  if (!Window()) {
    State.SkipWithError("no X display (DISPLAY is not set)");
    return;
  }
  const Integer Colours = Integer(State.range(0));
  TZelmarFont Font(nullptr);
  Font.Load(&Font_DefaultUi(), false, true);
  const std::string Line =
      "The quick brown fox jumps over the lazy dog; Admiral Fudge's Crumb Bastion holds! 0123456789 "
      "ABCDEFGH";
  const TVector4 Palette[] = {{1, 1, 1, 1}, {1, 0.8f, 0.2f, 1}, {0.4f, 1, 0.4f, 1}, {0.5f, 0.7f, 1, 1}};
  // The first print uploads the atlas and compiles the program: not timed.
  Font.Print(0, 0, Palette[0], "warm up");
  TDrawableImage::FlushBatch();
  glFinish();
  Integer Frames = 0;
  TDrawableImage::Statistics() = {};
  for (auto _ : State) {
    RenderContext()->Clear({cbColor}, TVector4(0, 0, 0, 1));
    TDrawableImage::BatchingBegin();
    for (Integer C = 0; C < Colours; ++C)
      for (Integer I = C; I < 100; I += Colours)
        Font.Print(2, Single(I * 7 + 2), Palette[C], std::string_view(Line).substr(0, 100));
    TDrawableImage::BatchingEnd();
    glFinish();
    ++Frames;
  }
  // Frames per second of wall time (the benchmark runs with UseRealTime: llvmpipe
  // renders in its own threads, glFinish waits for them).
  State.counters["fps"] = benchmark::Counter(double(Frames), benchmark::Counter::kIsRate);
  State.counters["draw_calls_per_frame"] = double(TDrawableImage::Statistics().DrawCalls) / double(Frames);
  State.counters["glyphs_per_frame"] = 100.0 * 100.0;
}
BENCHMARK(BM_Print10000GlyphsPerFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
