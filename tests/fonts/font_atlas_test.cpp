/*
 * Checks the font manager, the glyph atlases built from font files and the embedded fonts against
 * glyphs that FreeType renders directly. The manager tests cover face reuse, the bounded glyph
 * cache and the errors for bad files. The atlas tests build a texture from a face and compare
 * metrics and pixels with TReferenceFace, whose rows run top first while atlas rows run bottom
 * first, so each comparison flips them. Budgets are process-wide state read through Limits(); a
 * test that changes them holds a TLimitsGuard so that later tests see the old values.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/base/limits.h"
#include "engine/fonts/embedded_fonts.h"
#include "engine/fonts/font_manager.h"
#include "engine/fonts/texture_font_data.h"
#include "fonts/font_test_support.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* Restores the process-wide budgets after a test changed them. */
struct TLimitsGuard {
  // Copied when the guard is constructed, so declare the guard before the first change to
  // Limits(). Tests also assign it back midway to try one budget at a time.
  TZelmarLimits Saved = Limits();
  ~TLimitsGuard() { Limits() = Saved; }
};

/* The glyph's bitmap as the atlas holds it, top row first. */
std::vector<Byte> AtlasCoverage(TTextureFontData &Data, const TTextureFontData::TGlyph &G)
{
  // The rectangle covers the ink without the padding of a distance field, so plain and padded
  // atlases can be compared pixel by pixel.
  const TRectangle R = Data.GlyphImageRect(G);
  std::vector<Byte> Result;
  // Row is signed so that an empty glyph (height 0) starts at -1 and yields an empty vector
  // instead of wrapping around.
  for (Integer Row = Integer(R.Height) - 1; Row >= 0; --Row)
    for (Cardinal Col = 0; Col < R.Width; ++Col)
      Result.push_back(*Data.Image().PixelPtr(Cardinal(R.Left) + Col, Cardinal(R.Bottom + Row)));
  return Result;
}

} // namespace

TEST(FontManager, FacesAndSizesAreReused)
{
  // The macro uses FAIL(), which returns from the test body, so it has to come before anything
  // that needs the font file.
  ZELMAR_REQUIRE_DEJAVU();
  TFontManager M;
  const Integer Id = M.OpenFont(DejaVuSans, 0);
  EXPECT_EQ(M.OpenFont(DejaVuSans, 0), Id);
  EXPECT_EQ(M.FontCount(), 1);
  // An empty URL opens nothing and gives the id -1 without an exception.
  EXPECT_EQ(M.OpenFont("", 0), -1);
  // Rendering at 20, then 30, then 20 again shows that a size used in between does not leak into
  // later requests on the same face.
  const Integer A20 = M.RenderTextGray(Id, "A", 20)->Bitmaps[0].Height;
  const Integer A30 = M.RenderTextGray(Id, "A", 30)->Bitmaps[0].Height;
  // Back at 20, also for a character not rendered before.
  EXPECT_EQ(M.RenderTextGray(Id, "A", 20)->Bitmaps[0].Height, A20);
  EXPECT_GT(A30, A20);
  TReferenceFace Ref(DejaVuSans, 20);
  const TGlyphBitmap B = M.RenderTextGray(Id, "g", 20)->Bitmaps[0];
  const TReferenceGlyph R = Ref.Glyph('g');
  EXPECT_EQ(B.Width, R.Width);
  EXPECT_EQ(B.Height, R.Rows);
  EXPECT_EQ(B.X, R.Left);
  // The manager's Y grows downwards from the baseline, FreeType's top bearing upwards, hence the
  // sign.
  EXPECT_EQ(B.Y, -R.Top);
  // AdvanceX counts 1/1024 pixel, so an advance of 14 pixels is held as 14336; the reference is
  // already in whole pixels.
  EXPECT_EQ(B.AdvanceX >> 10, R.Advance);
  EXPECT_EQ(B.Data, R.Coverage);
  // A character the face lacks renders its glyph 0 without error.
  EXPECT_EQ(M.RenderTextGray(Id, "\xE4\xB8\x80", 20)->Bitmaps.size(), 1u);
}

TEST(FontManager, BoundedGlyphCacheAndCaps)
{
  ZELMAR_REQUIRE_DEJAVU();
  TLimitsGuard Guard;
  TFontManager M;
  const Integer Id = M.OpenFont(DejaVuSans, 0);
  // Rendered under the normal budget, as the reference for the run with the tiny cache.
  const auto Before = M.RenderTextGray(Id, "abcdefghij", 20);
  Limits().FontMaxCachedGlyphs = 3;
  // Ten distinct characters pass through a cache of three, backwards and then forwards, so early
  // glyphs are dropped and needed again. Bitmaps 10 to 19 are the forward half, in the order of
  // the first run.
  const auto After = M.RenderTextGray(Id, "jihgfedcbaabcdefghij", 20);
  for (std::size_t I = 0; I < 10; ++I)
    EXPECT_EQ(After->Bitmaps[10 + I].Data, Before->Bitmaps[I].Data);
  // One above the limit must throw; the check at 64 further down shows that the limit itself is
  // still allowed.
  EXPECT_THROW(M.RenderTextGray(Id, "A", Limits().FontMaxGlyphSize + 1), FreeTypeException);
  Limits().FontMaxGlyphSize = 64;
  EXPECT_THROW(M.RenderTextGray(Id, "A", 100), FreeTypeException);
  EXPECT_NO_THROW(M.RenderTextGray(Id, "A", 64));
}

TEST(FontManager, MissingFileRaisesTheDownloadError)
{
  ZELMAR_REQUIRE_DEJAVU();
  TFontManager M;
  EXPECT_ANY_THROW(M.OpenFont("/nonexistent/font.ttf", 0));
  // A failed open must leave no half-registered font behind.
  EXPECT_EQ(M.FontCount(), 0);
}

TEST(FontManager, FontFileErrorsAreDataErrorsWithTheUrl)
{
  ZELMAR_REQUIRE_DEJAVU();
  TTempDir Dir;
  const std::string NotAFont = Dir.File("not-a-font.ttf");
  WriteFile(NotAFont, "this is no font");
  TFontManager M;
  try {
    M.OpenFont(NotAFont, 0);
    ADD_FAILURE() << "no exception";
  } catch (const FreeTypeException &E) {
    EXPECT_EQ(E.Url(), NotAFont);
    // Searching backwards from position 0 can match at the start alone, so this is a "starts with"
    // test.
    EXPECT_EQ(E.Message().rfind("Error ", 0), 0u) << E.Message();
  }
  // A glyph beyond the budget: too large, in the font it came from.
  TLimitsGuard Guard;
  // The size 8 asked for below is within this budget, so the font opens and the error comes from
  // the dimensions of the single glyph.
  Limits().FontMaxGlyphSize = 8;
  const Integer Id = M.OpenFont(DejaVuSans, 0);
  try {
    TGlyphBitmap Bitmap;
    M.RenderCharacter(Id, 'W', 8, TBitmapMode::bmGray, Bitmap); // about 8 pixels wide, with 2 of margin
    ADD_FAILURE() << "no exception";
  } catch (const FreeTypeException &E) {
    EXPECT_EQ(E.Failure(), TDataFailure::dfTooLarge);
    EXPECT_EQ(E.Url(), DejaVuSans);
  }
}

TEST(TextureFontData, AtlasFromFreeType)
{
  ZELMAR_REQUIRE_DEJAVU();
  TTextureFontData D(DejaVuSans, 20, true);
  // The default character set is printable ASCII, 32 to 126, which makes 95 glyphs.
  EXPECT_EQ(D.GlyphCount(), 95);
  EXPECT_EQ(D.Image().Width(), 256u);
  EXPECT_EQ(D.Image().Height(), 256u);
  EXPECT_TRUE(D.Image().TreatAsAlpha());
  EXPECT_EQ(D.FamilyName(), "DejaVu Sans");
  EXPECT_EQ(D.StyleName(), "Book");
  EXPECT_FALSE(D.Bold());
  EXPECT_EQ(D.Image().Url(), DejaVuSans + "[font converted to a texture, size: 20, anti-aliased: True]");
  TReferenceFace Ref(DejaVuSans, 20);
  for (Cardinal C : {Cardinal('A'), Cardinal('g'), Cardinal('@'), Cardinal('~')}) {
    const TTextureFontData::TGlyph *G = D.Glyph(C, false);
    ASSERT_NE(G, nullptr);
    const TReferenceGlyph R = Ref.Glyph(C);
    EXPECT_EQ(G->Width, R.Width);
    EXPECT_EQ(G->Height, R.Rows);
    // Glyph metrics give the pen's place inside the bitmap, so the left bearing changes sign. Y
    // counts from the bottom row: 15 rows with a top bearing of 15 give 15 - 1 - 15 = -1.
    EXPECT_EQ(G->X, -R.Left);
    EXPECT_EQ(G->Y, R.Rows - 1 - R.Top);
    EXPECT_EQ(G->AdvanceX, R.Advance);
    EXPECT_EQ(AtlasCoverage(D, *G), R.Coverage) << C;
  }
  // Compares pointers: the fallback is the very '?' glyph of the dictionary, not a copy.
  EXPECT_EQ(D.MissingGlyph(), D.Glyph('?', false));
  EXPECT_EQ(D.LoadedCharacters().Count(), 95);
  EXPECT_EQ(D.LoadedCharacters()[0], 32u);
}

TEST(TextureFontData, AtlasHoldsExactlyTheBitmapsOnZero)
{
  ZELMAR_REQUIRE_DEJAVU();
  TUnicodeCharSet Ascii;
  Ascii.AddRange(32, 126);
  // A 256 x 256 atlas from the heap, and the embedded fonts' 2048 x 2048 one.
  for (const TUnicodeCharSet &Chars : {Ascii, EmbeddedFontCharacters()}) {
    SCOPED_TRACE(Chars.Count());
    // The expected side is asserted below, so it has to follow the atlas sizing: 95 glyphs fit
    // 256, the embedded set needs 2048.
    const Cardinal Side = Chars.Count() > 1000 ? 2048 : 256;
    // Memory just freed after being filled is the likeliest to hold the new atlas.
    for (int Round = 0; Round < 2; ++Round) {
      // Fills a block of the atlas's size with 255 and frees it at once. If the atlas reuses that
      // memory and leaves the gaps between glyphs unwritten, the 255s show up in the comparison.
      auto Dirty = std::make_unique<TGrayscaleImage>(Side, Side);
      Dirty->Clear(Byte(255));
      Dirty.reset();
      TTextureFontData D(DejaVuSans, 20, true, &Chars);
      ASSERT_EQ(D.Image().Width(), Side);
      // Every glyph's FreeType bitmap at its cell corner, bottom row up; 0 elsewhere.
      TGrayscaleImage Expected(Side, Side);
      // The expected image needs its own clear, since everything outside the glyph bitmaps is
      // compared as 0.
      Expected.Clear(Byte(0));
      TReferenceFace Ref(DejaVuSans, 20);
      for (Cardinal C : Chars) {
        const TTextureFontData::TGlyph *G = D.Glyph(C, false);
        ASSERT_NE(G, nullptr) << C;
        const TReferenceGlyph R = Ref.Glyph(C);
        ASSERT_EQ(G->Width, R.Width) << C;
        ASSERT_EQ(G->Height, R.Rows) << C;
        // Turns the rows over: with 15 rows, reference row 0 goes to ImageY + 14 and row 14 to
        // ImageY.
        for (Integer Y = 0; Y < R.Rows; ++Y)
          for (Integer X = 0; X < R.Width; ++X)
            *Expected.PixelPtr(Cardinal(G->ImageX + X), Cardinal(G->ImageY + R.Rows - 1 - Y)) =
                R.Coverage[std::size_t(Y * R.Width + X)];
      }
      // Mismatches are counted and checked once, as an expectation per pixel could print millions
      // of failures for a 2048 x 2048 atlas.
      Integer Differing = 0;
      for (Cardinal Y = 0; Y < Side; ++Y)
        for (Cardinal X = 0; X < Side; ++X)
          Differing += *D.Image().PixelPtr(X, Y) != *Expected.PixelPtr(X, Y);
      EXPECT_EQ(Differing, 0);
    }
  }
}

TEST(TextureFontData, MonochromeAndDistanceField)
{
  ZELMAR_REQUIRE_DEJAVU();
  const TUnicodeCharSet Chars{'A', 'W', 'g'};
  TTextureFontData Mono(DejaVuSans, 20, false, &Chars);
  for (Cardinal Y = 0; Y < Mono.Image().Height(); ++Y)
    for (Cardinal X = 0; X < Mono.Image().Width(); ++X)
      ASSERT_TRUE(*Mono.Image().PixelPtr(X, Y) == 0 || *Mono.Image().PixelPtr(X, Y) == 255);
  // An all-black image would pass the loop above, so some ink is required too.
  EXPECT_GT(InkCount(Mono.Image()), 100);
  EXPECT_EQ(Mono.Image().Url(), DejaVuSans + "[font converted to a texture, size: 20, anti-aliased: False]");

  TTextureFontData Plain(DejaVuSans, 20, true, &Chars);
  TTextureFontData Field(DejaVuSans, 20, true, &Chars, true);
  EXPECT_EQ(Field.Padding(), 6);
  const auto *P = Plain.Glyph('W', false);
  const auto *F = Field.Glyph('W', false);
  // The field's bitmap includes the padding of 6 on both sides, 12 in each direction.
  EXPECT_EQ(F->Width, P->Width + 12);
  EXPECT_EQ(F->Height, P->Height + 12);
  // The cells: 2 + 2 x 6 pixels larger than the largest bitmap in each direction.
  const auto *FA = Field.Glyph('A', false);
  // The widest plain bitmap sets the cell width. Padded it is MaxW + 12, and the cell adds 2 + 12
  // more, which gives the step of MaxW + 26 tested next.
  const Integer MaxW = std::max({Plain.Glyph('A', false)->Width, P->Width, Plain.Glyph('g', false)->Width});
  EXPECT_EQ(std::abs(FA->ImageX - F->ImageX) % (MaxW + 2 + 24), 0);
  // Ink lands at 128 and above, the padding ring far from ink at 0.
  const TRectangle R = Field.GlyphImageRect(*F);
  // ImageX and ImageY name the corner of the padded bitmap, so this pixel lies in the ring and not
  // in the glyph's ink.
  EXPECT_EQ(*Field.Image().PixelPtr(Cardinal(F->ImageX), Cardinal(F->ImageY)), 0);
  // Counts the pixels of full coverage that were checked. Partly covered edge pixels may fall on
  // either side of 128 and are left out; the count makes sure the loop tested something.
  Integer Inside = 0;
  for (Cardinal Y = 0; Y < R.Height; ++Y)
    for (Cardinal X = 0; X < R.Width; ++X)
      if (*Plain.Image().PixelPtr(Cardinal(Plain.GlyphImageRect(*P).Left) + X,
                                  Cardinal(Plain.GlyphImageRect(*P).Bottom) + Y) == 255) {
        EXPECT_GE(*Field.Image().PixelPtr(Cardinal(R.Left) + X, Cardinal(R.Bottom) + Y), 128);
        ++Inside;
      }
  EXPECT_GT(Inside, 10);

  // Not anti-aliased: the field is made from the glyphs' bits, ink at 128 and above.
  TTextureFontData MonoField(DejaVuSans, 20, false, &Chars, true);
  const TRectangle MR = Mono.GlyphImageRect(*Mono.Glyph('W', false));
  const TRectangle FR = MonoField.GlyphImageRect(*MonoField.Glyph('W', false));
  ASSERT_EQ(FR.Width, MR.Width);
  // Agree counts set and unset pixels alike, so demanding the full area catches ink that is
  // missing as well as ink that is added.
  Integer Ink = 0, Agree = 0;
  for (Cardinal Y = 0; Y < MR.Height; ++Y)
    for (Cardinal X = 0; X < MR.Width; ++X) {
      const bool Set = *Mono.Image().PixelPtr(Cardinal(MR.Left) + X, Cardinal(MR.Bottom) + Y) == 255;
      Ink += Set;
      Agree += Set == (*MonoField.Image().PixelPtr(Cardinal(FR.Left) + X, Cardinal(FR.Bottom) + Y) >= 128);
    }
  EXPECT_GT(Ink, 10);
  EXPECT_EQ(Agree, Integer(MR.Width * MR.Height));
}

TEST(TextureFontData, BitmapFontGlyphsInEitherForm)
{
  // A bitmap font (xfonts-base): its glyphs are FreeType's 1-bit bitmaps, whatever form
  // is asked for.
  const std::string Fixed = "/usr/share/fonts/X11/misc/clR8x8.pcf.gz";
  // Opens by its own file check, as this test needs a different font from the one the DejaVu macro
  // looks for.
  if (!std::filesystem::exists(Fixed) || !FreeTypeLibraryLoaded())
    FAIL() << "xfonts-base or FreeType missing (scripts/install-deps.sh installs it)";
  const TUnicodeCharSet Chars{'A', 'W', 'g'};
  for (const bool AntiAliased : {true, false}) {
    SCOPED_TRACE(AntiAliased);
    TTextureFontData Font(Fixed, 8, AntiAliased, &Chars);
    const auto *W = Font.Glyph('W', false);
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(W->AdvanceX, 8);
    std::set<Byte> Values;
    for (Cardinal Y = 0; Y < Font.Image().Height(); ++Y)
      for (Cardinal X = 0; X < Font.Image().Width(); ++X)
        Values.insert(*Font.Image().PixelPtr(X, Y));
    // Both values must occur and no others, so a blank atlas fails as well as one with gray
    // levels.
    EXPECT_EQ(Values, (std::set<Byte>{0, 255}));
    // The W's outer strokes run down its cell's second and last columns (the first is the
    // font's spacing).
    const TRectangle R = Font.GlyphImageRect(*W);
    // The glyph has at most 8 rows or so; asking for 5 set pixels in a column accepts a stroke
    // that stops short of the cell's ends.
    Integer Left = 0, Right = 0;
    for (Cardinal Y = 0; Y < R.Height; ++Y) {
      Left += *Font.Image().PixelPtr(Cardinal(R.Left) + 1, Cardinal(R.Bottom) + Y) == 255;
      Right += *Font.Image().PixelPtr(Cardinal(R.Left) + R.Width - 1, Cardinal(R.Bottom) + Y) == 255;
    }
    EXPECT_GE(Left, 5);
    EXPECT_GE(Right, 5);
  }
}

TEST(TextureFontData, BudgetsRaiseClearErrors)
{
  ZELMAR_REQUIRE_DEJAVU();
  TLimitsGuard Guard;
  // 95 glyphs of size 20 cannot share 64 x 64 pixels, so the build must stop with a message that
  // names the limit.
  Limits().FontMaxAtlasSize = 64;
  try {
    TTextureFontData D(DejaVuSans, 20, true);
    FAIL() << "no exception";
  } catch (const Exception &E) {
    EXPECT_NE(std::string(E.what()).find("do not fit an atlas of 64x64 pixels"), std::string::npos)
        << E.what();
  }
  // Puts the atlas size back first, so that the next failure can come from the character budget
  // alone.
  Limits() = Guard.Saved;
  Limits().FontMaxCharacters = 10;
  EXPECT_THROW(TTextureFontData(DejaVuSans, 20, true), Exception);
  Limits() = Guard.Saved;
  // Sizes far above the glyph budget and of zero are both refused under the default limits.
  EXPECT_THROW(TTextureFontData(DejaVuSans, 100000, true), Exception);
  EXPECT_THROW(TTextureFontData(DejaVuSans, 0, true), Exception);
}

TEST(TextureFontData, MeasuringAndMissingGlyphWarnings)
{
  ZELMAR_REQUIRE_DEJAVU();
  TTextureFontData D(DejaVuSans, 20, true);
  const auto *A = D.Glyph('A', false);
  EXPECT_EQ(D.TextWidth("AA"), 2 * A->AdvanceX);
  // Comes down to height minus Y, plus Y when that is positive. With height 15 and Y -1 it is 16,
  // the same as the height above the base, since nothing hangs below the baseline.
  EXPECT_EQ(D.TextHeight("A"),
            A->Height - A->Y + std::min(0, -A->Y) - std::min(0, -A->Y) + (A->Y > 0 ? A->Y : 0));
  EXPECT_EQ(D.TextHeightBase("A"), A->Height - A->Y);
  EXPECT_EQ(D.TextMove("AA"), TVector2Integer(2 * A->AdvanceX, 0));
  // Starts capturing after the measurements above, so the counts belong to the absent characters.
  test::TLogCapture W;
  // Twelve characters outside the atlas: ten warnings and the closing one.
  const std::string Absent =
      "\xC4\x80\xC4\x81\xC4\x82\xC4\x83\xC4\x84\xC4\x85\xC4\x86\xC4\x87\xC4\x88\xC4\x89"
      "\xC4\x8A\xC4\x8B";
  // Each absent character is measured with the advance of '?', also after the warnings have
  // stopped.
  EXPECT_EQ(D.TextWidth(Absent), 12 * D.Glyph('?')->AdvanceX);
  EXPECT_EQ(W.CountWarnings("Font is missing glyph for character"), 10);
  EXPECT_EQ(W.CountWarnings("No further warnings about missing glyphs"), 1);
  // The warning count lives in the font data: measuring again adds nothing to the ten warnings and
  // the closing one.
  D.TextWidth(Absent);
  EXPECT_EQ(W.Warnings().size(), 11u);
}

TEST(TextureFontData, AdoptedGlyphsAndFallbackChoice)
{
  // Needs no font file or FreeType: the glyphs and the image are handed over ready-made.
  TTextureFontData::TGlyphDictionary Glyphs;
  auto Add = [&](Cardinal C, Integer W, Integer H, Integer Y) {
    auto G = std::make_unique<TTextureFontData::TGlyph>();
    G->Width = W;
    G->Height = H;
    G->Y = Y;
    G->AdvanceX = W + 1;
    Glyphs[C] = std::move(G);
  };
  Add('_', 8, 2, 3);
  Add('.', 3, 3, 0);
  Add(0x2500, 10, 4, -5);
  Add(' ', 0, 0, -1);
  auto Image = std::make_unique<TGrayscaleImage>(16, 16);
  Image->SetUrl("test:/atlas");
  TTextureFontData::TInformation Info;
  Info.Size = 12;
  // Glyphs and Image are moved from here and must not be used afterwards; the URL is then taken
  // from the image.
  TTextureFontData D(std::move(Glyphs), std::move(Image), Info);
  EXPECT_EQ(D.Url(), "test:/atlas");
  EXPECT_EQ(D.Size(), 12);
  // No '?': the underscore stands in for absent characters.
  EXPECT_EQ(D.MissingGlyph(), D.Glyph('_', false));
  EXPECT_EQ(D.Glyph(0x2500, false)->Width, 10);
  // Passing false asks for no fallback, so an absent character gives a null pointer.
  EXPECT_EQ(D.Glyph('x', false), nullptr);
  // An empty bitmap whose top is the baseline measures 1.
  EXPECT_EQ(D.TextHeight(" "), 1);
  EXPECT_EQ(D.TextHeightBase(" "), 1);
  // U+2500 lies wholly above the baseline: height 4 minus Y -5 gives 9.
  EXPECT_EQ(D.TextHeight("\xE2\x94\x80"), 9);
}

TEST(EmbeddedFonts, DefaultUiFont)
{
  TTextureFontData &D = Font_DefaultUi();
  // Repeated calls return the same object, so its missing-glyph warnings are also shared by all
  // users in the process.
  EXPECT_EQ(&Font_DefaultUi(), &D);
  EXPECT_EQ(D.Url(), "embedded-font:/DejaVu%20Sans");
  EXPECT_EQ(D.Size(), 20);
  EXPECT_TRUE(D.AntiAliased());
  EXPECT_EQ(D.FamilyName(), "DejaVu Sans");
  EXPECT_EQ(D.StyleName(), "Book");
  EXPECT_EQ(D.GlyphCount(), 2047);
  EXPECT_EQ(D.Image().Width(), 2048u);
  EXPECT_EQ(D.Image().Height(), 2048u);
  EXPECT_EQ(D.Padding(), 0);
  const TUnicodeCharSet Chars = EmbeddedFontCharacters();
  EXPECT_EQ(Chars.Count(), 2047);
  Integer CellW = 0, CellH = 0;
  for (Cardinal C : Chars) {
    const auto *G = D.Glyph(C, false);
    ASSERT_NE(G, nullptr) << C;
    // A cell is the largest bitmap plus 2 pixels, so the width of 35 expected below means a widest
    // glyph of 33.
    CellW = std::max(CellW, G->Width + 2);
    CellH = std::max(CellH, G->Height + 2);
    EXPECT_EQ(G->AdvanceY, 0);
  }
  // The cell height follows the face and FreeType versions (29 with some, 27 with Debian 12's).
  EXPECT_EQ(CellW, 35);
  EXPECT_GE(CellH, 27);
  EXPECT_LE(CellH, 29);
  // Rows is rounded up: 2048 / 35 = 58 cells in a row, and (2047 + 57) / 58 = 36 rows.
  const Integer PerRow = 2048 / CellW, Rows = (2047 + PerRow - 1) / PerRow;
  EXPECT_EQ(PerRow, 58);
  // 1024 would not hold them: 2048 is the first size that does.
  EXPECT_LT((1024 / CellW) * (1024 / CellH), 2047);
  // Collects the cell corners; with every corner on the grid, 2047 distinct ones prove that no two
  // glyphs share a cell.
  std::set<std::pair<Integer, Integer>> Cells;
  for (Cardinal C : Chars) {
    const auto *G = D.Glyph(C, false);
    EXPECT_EQ(G->ImageX % CellW, 0);
    EXPECT_EQ(G->ImageY % CellH, 0);
    EXPECT_LT(G->ImageY / CellH, Rows);
    Cells.insert({G->ImageX, G->ImageY});
  }
  EXPECT_EQ(Cells.size(), 2047u);
  const auto *A = D.Glyph('A', false);
  EXPECT_EQ((std::vector<Integer>{A->X, A->Y, A->AdvanceX, A->Width, A->Height}),
            (std::vector<Integer>{0, -1, 14, 14, 15}));
  const auto *Space = D.Glyph(' ', false);
  EXPECT_EQ((std::vector<Integer>{Space->X, Space->Y, Space->AdvanceX, Space->Width, Space->Height}),
            (std::vector<Integer>{0, -1, 6, 0, 0}));
  // These invisible characters still have entries in the atlas, with empty bitmaps, and so do not
  // fall back to '?'.
  for (Cardinal Empty : {0x200Bu, 0xFEFFu, 0xFFFCu})
    EXPECT_EQ(D.Glyph(Empty, false)->Width, 0) << Empty;
  EXPECT_EQ(D.TextWidth("A"), 14);
  EXPECT_EQ(D.TextHeight("A"), 16);
  EXPECT_EQ(D.TextWidth(" "), 6);
  EXPECT_EQ(D.TextHeight(" "), 1);
  test::TLogCapture W;
  EXPECT_EQ(D.TextWidth("\xE4\xB8\x80"), D.Glyph('?')->AdvanceX);
  // The message may name the character in hexadecimal or decimal (0x4E00 is 19968), but it must
  // come exactly once.
  EXPECT_EQ(W.CountWarnings("U+4E00") + W.CountWarnings("19968"), 1);
}

TEST(EmbeddedFonts, Text3DFontAndTheAtlasMatchesFreeType)
{
  TTextureFontData &D = Font_DefaultText3D();
  EXPECT_NE(&D, &Font_DefaultUi());
  EXPECT_EQ(D.Size(), 25);
  EXPECT_EQ(D.TextWidth("A"), 17);
  EXPECT_EQ(D.Glyph(' ', false)->AdvanceX, 8);
  // The checks above work on compiled-in data; from here on the font file and FreeType are needed.
  if (!std::filesystem::exists(DejaVuSans) || !FreeTypeLibraryLoaded())
    FAIL() << "fonts-dejavu-core or FreeType missing (scripts/install-deps.sh installs it)";
  // The same face at the same size: the compiled-in coverage is FreeType's.
  TReferenceFace Ref(DejaVuSans, 20);
  for (Cardinal C : {Cardinal('A'), Cardinal('g'), Cardinal('&')}) {
    const TReferenceGlyph R = Ref.Glyph(C);
    EXPECT_EQ(AtlasCoverage(Font_DefaultUi(), *Font_DefaultUi().Glyph(C, false)), R.Coverage) << C;
  }
}
