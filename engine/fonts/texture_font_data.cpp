/*
 * Turns a set of characters of one font into a single grayscale atlas plus integer metrics, and
 * answers glyph lookups and text measurements from them. The file-based constructor renders each
 * character once, keeps the bitmaps aside until the largest size is known, then sizes a square
 * image and draws them into equal cells. The other constructor takes over finished glyphs and an
 * image. Both end by picking a fallback glyph, which the measuring methods reach through the same
 * lookup, so measuring text can also log missing-glyph warnings. A separate process-wide registry
 * maps lower-cased URLs to font data it does not own.
 */
#include "engine/fonts/texture_font_data.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/files/uri.h"
#include "engine/fonts/font_manager.h"
#include "engine/fonts/freetype_library_internal.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"

namespace zelmar {

namespace {

/* One rendered character kept between measuring and packing, so that every
   glyph is rendered once. */
struct TPendingGlyph {
  Cardinal C = 0;
  // Not owned. The font's tables hold the glyph through a unique_ptr, and moving that pointer
  // leaves the glyph at the same address, so this stays valid until packing.
  TTextureFontData::TGlyph *Glyph = nullptr;
  TGlyphBitmap Bitmap;
};

// Writes the glyph and a ring of P pixels around it, (W + 2P) x (H + 2P) pixels with the
// lower-left corner at X, Y. Each pixel searches a square of (2P + 1) squared neighbours, 169 for
// P = 6, so the cost grows quickly with P.
void DrawDistanceField(TGrayscaleImage &Image, Integer X, Integer Y, const TGlyphBitmap &B, TBitmapMode Mode,
                       Integer P)
{
  const Integer W = B.Width, H = B.Height;
  auto Inside = [&](Integer PX, Integer PY) { return PX >= 0 && PY >= 0 && PX < W && PY < H; };
  // A glyph's coverage, 0 to 255: a byte a pixel, or a bit (not anti-aliased).
  auto ByteAt = [&](Integer PX, Integer PY) -> Byte {
    const Byte *Row = B.Data.data() + std::size_t(PY) * std::size_t(B.Pitch);
    if (Mode == TBitmapMode::bmMono)
      return (Row[PX / 8] & (128 >> (PX % 8))) ? 255 : 0;
    return Row[PX];
  };
  Integer MaxA = 0;
  for (Integer PY = 0; PY < H; ++PY)
    for (Integer PX = 0; PX < W; ++PX)
      MaxA = std::max<Integer>(MaxA, ByteAt(PX, PY));
  // A bitmap without ink would otherwise divide by zero below; its pixels all come out as 0.
  if (MaxA == 0)
    MaxA = 255;
  const Integer P2 = P * P;
  for (Integer PY = -P; PY <= H - 1 + P; ++PY)
    for (Integer PX = -P; PX <= W - 1 + P; ++PX) {
      // Squared distances to the nearest inked and nearest empty pixel, both capped at P squared.
      // Positions outside the bitmap count as empty, so ink at the border still has an edge.
      Integer DistInk = P2, DistEmpty = P2;
      for (Integer DY = -P; DY <= P; ++DY)
        for (Integer DX = -P; DX <= P; ++DX) {
          const Integer D = DX * DX + DY * DY;
          if (Inside(PX + DX, PY + DY) && ByteAt(PX + DX, PY + DY) > 0)
            DistInk = std::min(DistInk, D);
          else
            DistEmpty = std::min(DistEmpty, D);
        }
      const Single A = Inside(PX, PY) ? Single(ByteAt(PX, PY)) / Single(MaxA) : 0.0f;
      // Coverage A blends an inner ramp from 128 up to 255 with an outer ramp from 127 down to 0,
      // so the outline lies near 128. With P = 6, full ink next to an empty pixel gives 127 / 36 +
      // 128, stored as 131; an empty pixel next to ink gives 35 / 36 * 127, stored as 123; ink 6
      // or more pixels deep gives 255.
      const Single V = (Single(DistEmpty) * 127.0f / Single(P2) + 128.0f) * A +
                       (1.0f - Single(DistInk) / Single(P2)) * 127.0f * (1.0f - A);
      *Image.PixelPtr(Cardinal(X + P + PX), Cardinal(Y + (H - 1 - PY) + P)) =
          Byte(std::clamp<Integer>(Integer(V), 0, 255));
    }
}

// Copies the bitmap without a ring. Bitmap rows run from the top down while the atlas has Y up, so
// row 0 lands at Y + H - 1. In mono mode just the set bits are written, highest bit leftmost
// (pixel 10 is mask 32 of byte 1), which relies on the atlas being zeroed beforehand.
void DrawGlyphBitmap(TGrayscaleImage &Image, Integer X, Integer Y, const TGlyphBitmap &B, TBitmapMode Mode)
{
  const Integer W = B.Width, H = B.Height;
  for (Integer PY = 0; PY < H; ++PY) {
    const Byte *Row = B.Data.data() + std::size_t(PY) * std::size_t(B.Pitch);
    Byte *Dest = Image.PixelPtr(Cardinal(X), Cardinal(Y + H - 1 - PY));
    if (Mode == TBitmapMode::bmGray)
      std::memcpy(Dest, Row, std::size_t(W));
    else
      for (Integer PX = 0; PX < W; ++PX)
        if (Row[PX / 8] & (128 >> (PX % 8)))
          Dest[PX] = 255;
  }
}

// Null until the first registration. A plain null pointer is initialized before any dynamic
// initializer runs, so fonts may register themselves during static initialization.
std::map<std::string, TTextureFontData *> *EmbeddedFonts = nullptr;

std::string LowerAscii(std::string S)
{
  for (char &Ch : S)
    Ch = AsciiLowerChar(Ch);
  return S;
}

} // namespace

// A reported texture size of 0 or less counts as unknown and leaves the configured limit in force.
// With a limit of 4096 and a context reporting 2048 the result is 2048.
Integer MaxFontAtlasSize()
{
  Integer Result = Limits().FontMaxAtlasSize;
  if (const TGLFeatures *Features = GLFeatures())
    if (Features->MaxTextureSize > 0)
      Result = std::min(Result, Features->MaxTextureSize);
  return Result;
}

TTextureFontData::TTextureFontData(const std::string &AUrl, Integer ASize, bool AAntiAliased,
                                   const TUnicodeCharSet *Characters, bool ADistanceField)
{
  FDistanceField = ADistanceField;
  FPadding = ADistanceField ? 6 : 0;
  FUrl = AUrl;
  FSize = ASize;
  FAntiAliased = AAntiAliased;
  FUseFallbackGlyph = true;

  // Declared outside the if because Characters may point to it for the rest of the constructor.
  TUnicodeCharSet Basic;
  if (!Characters) {
    Basic.AddRange(32, 126);
    Characters = &Basic;
  }
  // Both limits are checked before the font is opened, so an oversized request fails without
  // rendering anything.
  if (Characters->Count() > Limits().FontMaxCharacters)
    throw Exception(Format("Font \"%s\": %d characters requested, at most %d (Limits().FontMaxCharacters)",
                           {UriDisplay(FUrl), Characters->Count(), Limits().FontMaxCharacters}));
  if (ASize <= 0 || ASize > Limits().FontMaxGlyphSize)
    throw Exception(Format("Font \"%s\": size %d is outside 1..%d (Limits().FontMaxGlyphSize)",
                           {UriDisplay(FUrl), ASize, Limits().FontMaxGlyphSize}));

  TFontManager &Manager = GlobalFontManager();
  const Integer FontId = Manager.OpenFont(FUrl, 0);
  if (FontId < 0)
    throw Exception("Cannot create a font with no glyphs");
  FT_Face Face = Manager.GetFace(FontId);
  // FreeType may leave either name null, and a std::string must not be assigned a null pointer.
  FFamilyName = Face->family_name ? Face->family_name : "";
  FStyleName = Face->style_name ? Face->style_name : "";
  FBold = (Face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  FItalic = (Face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;

  std::vector<TPendingGlyph> Pending;
  Pending.reserve(std::size_t(Characters->Count()));
  Integer MaxWidth = 0, MaxHeight = 0;
  const TBitmapMode Mode = FAntiAliased ? TBitmapMode::bmGray : TBitmapMode::bmMono;
  // One buffer reused for every character rendered directly. Its bitmap is moved out below, but
  // the vector keeps its single slot for the next call. Within this constructor the name hides the
  // type Single.
  TStringBitMaps Single;
  Single.Bitmaps.resize(1);
  FGlyphs.reserve(std::size_t(Characters->Count()));
  for (Cardinal C : *Characters) {
    const std::string Text = UnicodeToUTF8(C);
    // Usually one glyph straight from FreeType; RenderText for what it cannot take.
    std::unique_ptr<TStringBitMaps> Maps;
    if (!Manager.RenderCharacter(FontId, C, FSize, Mode, Single.Bitmaps[0]))
      Maps = FAntiAliased ? Manager.RenderTextGray(FontId, Text, FSize)
                          : Manager.RenderTextMono(FontId, Text, FSize);
    TStringBitMaps &Rendered = Maps ? *Maps : Single;
    std::unique_ptr<TGlyph> G;
    if (Rendered.Bitmaps.empty())
      WriteWarning("Font", Format("Font \"%s\" does not contain glyph for character \"%s\" (index %d)",
                                  {FUrl, Text, C}));
    else {
      if (Rendered.Bitmaps.size() > 1)
        WriteWarning("Font",
                     Format("Font \"%s\" contains a sequence of glyphs (more than a single glyph) for a "
                            "single character \"%s\" (index %d)",
                            {FUrl, Text, C}));
      // When the renderer returns several glyphs, the first one alone is kept.
      TGlyphBitmap &B = Rendered.Bitmaps[0];
      if (B.Width < 0 || B.Height < 0)
        WriteWarning("Font",
                     Format("Font \"%s\" contains a glyphs with Width or Height < 0 for character \"%s\" "
                            "(index %d)",
                            {FUrl, Text, C}));
      else {
        G = std::make_unique<TGlyph>();
        G->Width = B.Width + 2 * FPadding;
        G->Height = B.Height + 2 * FPadding;
        G->X = -B.X;
        // Converts to the distance of the bottom edge below the pen. Height 10 with B.Y = -9 gives
        // 0, a glyph standing on the baseline; B.Y = -12 gives -3, one floating 3 pixels above it.
        G->Y = B.Height - 1 + B.Y;
        // Drops ten fraction bits, rounding down: 10750 becomes 10 pixels.
        G->AdvanceX = B.AdvanceX >> 10;
        G->AdvanceY = B.AdvanceY >> 10;
        // The bitmap is moved, so B must not be read after this; the metrics above are taken
        // first.
        Pending.push_back({C, G.get(), std::move(B)});
      }
    }
    if (G) {
      // The first glyph in the set's order is remembered as the last resort for
      // ChooseMissingGlyph.
      if (!FFirstGlyph) {
        FFirstGlyph = G.get();
        FFirstGlyphChar = C;
      }
      MaxWidth = std::max(MaxWidth, G->Width);
      MaxHeight = std::max(MaxHeight, G->Height);
    } else
      WriteWarningUncategorizedFormat(
          "Font \"%s\" does not contain requested character %s (Unicode number %d)",
          {UriDisplay(FUrl), Text, C});
    // Must stay last in the loop body, since G is empty afterwards. A null G is passed on too, and
    // StoreGlyph copes with it.
    StoreGlyph(C, std::move(G));
  }
  if (Pending.empty())
    throw Exception("Cannot create a font with no glyphs");

  // Glyphs sit in the lower-left corner of their cells, so the 2 extra pixels separate them from
  // the neighbours to the right and above, and linear filtering at an edge does not pick up
  // another glyph.
  Integer CellW = MaxWidth + 2, CellH = MaxHeight + 2;
  if (FDistanceField) {
    CellW += 2 * FPadding;
    CellH += 2 * FPadding;
  }
  const Int64 Count = Int64(Pending.size());
  const Int64 MaxSize = MaxFontAtlasSize();
  Int64 ImageSize = 8;
  // Tries powers of two from 8 until enough whole cells fit. For 95 glyphs in cells of 16x20, a
  // side of 128 holds 6 * 8 = 48 and 256 holds 12 * 16 = 192, so 256 is taken. A maximum that is
  // not a power of two is not fully used: 3000 allows 2048.
  while ((ImageSize / CellH) * (ImageSize / CellW) < Count) {
    ImageSize *= 2;
    if (ImageSize > MaxSize)
      throw Exception(
          Format("Font \"%s\": %d glyphs of up to %dx%d pixels do not fit an atlas of %dx%d pixels",
                 {UriDisplay(FUrl), Integer(Count), CellW, CellH, Integer(MaxSize), Integer(MaxSize)}));
  }
  WriteLogFormat(
      "Font",
      "Creating image %dx%d to store glyphs of font \"%s\" (%d glyphs, max glyph size (including %d pixel "
      "padding) is %dx%d)",
      {Integer(ImageSize), Integer(ImageSize), FUrl, Integer(Count), 2, CellW, CellH});
  FImage = std::make_unique<TGrayscaleImage>();
  // Zeroing matters: the gaps between glyphs and the clear bits of mono glyphs are not written
  // later.
  FImage->SetSizeZeroed(Cardinal(ImageSize), Cardinal(ImageSize));
  FImage->SetTreatAsAlpha(true);
  FImage->SetUrl(FUrl + Format("[font converted to a texture, size: %d, anti-aliased: %s]",
                               {FSize, std::string(FAntiAliased ? "True" : "False")}));

  Integer X = 0, Y = 0;
  for (TPendingGlyph &P : Pending) {
    P.Glyph->ImageX = X;
    P.Glyph->ImageY = Y;
    if (FDistanceField)
      DrawDistanceField(*FImage, X, Y, P.Bitmap, Mode, FPadding);
    else
      DrawGlyphBitmap(*FImage, X, Y, P.Bitmap, Mode);
    X += CellW;
    // Starts a new row when another whole cell would not fit. At side 256 and cell width 16, the
    // cell at X = 240 still fits, and then X returns to 0. The size search above guarantees enough
    // rows.
    if (X + CellW > ImageSize) {
      X = 0;
      Y += CellH;
    }
  }
  ChooseMissingGlyph();
}

// AImage must not be null, as its URL is read at once. Padding stays 0 and the distance field flag
// false, so the adopted glyph sizes are taken as bare bitmap sizes.
TTextureFontData::TTextureFontData(TGlyphDictionary &&AGlyphs, std::unique_ptr<TGrayscaleImage> AImage,
                                   const TInformation &Information)
{
  FImage = std::move(AImage);
  FUrl = FImage->Url();
  FSize = Information.Size;
  FAntiAliased = Information.AntiAliased;
  FFamilyName = Information.FamilyName;
  FStyleName = Information.StyleName;
  FBold = Information.Bold;
  FItalic = Information.Italic;
  for (auto &Pair : AGlyphs) {
    if (!Pair.second)
      continue;
    // The dictionary is unordered, so which glyph comes first is unspecified. It matters just when
    // '?', '_' and '.' are all absent.
    if (!FFirstGlyph) {
      FFirstGlyph = Pair.second.get();
      FFirstGlyphChar = Pair.first;
    }
    StoreGlyph(Pair.first, std::move(Pair.second));
  }
  // The moved-from entries hold null pointers; clearing hands the caller back an empty dictionary.
  AGlyphs.clear();
  ChooseMissingGlyph();
}

TTextureFontData::~TTextureFontData() = default;

// Codes up to 255 go to a directly indexed array, where null marks an absent glyph. Above that a
// null is dropped, so each map entry has a glyph and GlyphCount and LoadedCharacters can count
// entries without checking them.
void TTextureFontData::StoreGlyph(Cardinal C, std::unique_ptr<TGlyph> G)
{
  if (C <= 255)
    FAsciiGlyphs[C] = std::move(G);
  else if (G)
    FGlyphs[C] = std::move(G);
}

const TTextureFontData::TGlyph *TTextureFontData::FindGlyph(Cardinal C) const
{
  if (C <= 255)
    return FAsciiGlyphs[C].get();
  const auto I = FGlyphs.find(C);
  return I == FGlyphs.end() ? nullptr : I->second.get();
}

// Needs the glyph tables filled and FFirstGlyph set. With no glyphs at all the fallback stays
// null.
void TTextureFontData::ChooseMissingGlyph()
{
  for (Cardinal C : {Cardinal('?'), Cardinal('_'), Cardinal('.')})
    if (const TGlyph *G = FindGlyph(C)) {
      FMissingGlyph = G;
      FMissingGlyphChar = C;
      return;
    }
  FMissingGlyph = FFirstGlyph;
  FMissingGlyphChar = FFirstGlyphChar;
}

Integer TTextureFontData::GlyphCount() const
{
  Integer Result = Integer(FGlyphs.size());
  for (const auto &G : FAsciiGlyphs)
    if (G)
      ++Result;
  return Result;
}

// Not const because it counts warnings. The tenth warning is followed by a closing notice, after
// which fallbacks are silent. The result can still be null, so callers check it.
const TTextureFontData::TGlyph *TTextureFontData::Glyph(Cardinal C, bool UseFallback)
{
  const TGlyph *Result = FindGlyph(C);
  if (!Result && UseFallback && FUseFallbackGlyph) {
    Result = FMissingGlyph;
    if (FMissingGlyphWarnings < 10) {
      ++FMissingGlyphWarnings;
      WriteWarningUncategorizedFormat("Font is missing glyph for character %s (Unicode number %d)",
                                      {UnicodeToUTF8(C), C});
      if (FMissingGlyphWarnings == 10)
        WriteWarningUncategorized(
            "No further warnings about missing glyphs will be reported for this font (to "
            "avoid slowing down the application by flooding the log with warnings)");
    }
  }
  return Result;
}

TRectangle TTextureFontData::GlyphImageRect(const TGlyph &G) const
{
  // With padding 6, a cell 24 wide at ImageX 40 gives a rectangle 12 wide at 46. The clamp comes
  // before the cast because a negative size would wrap to a huge Cardinal.
  return {G.ImageX + FPadding, G.ImageY + FPadding, Cardinal(std::max(0, G.Width - 2 * FPadding)),
          Cardinal(std::max(0, G.Height - 2 * FPadding))};
}

// Sums pen advances, not inked width; an absent character counts with the advance of its fallback
// glyph.
Integer TTextureFontData::TextWidth(std::string_view S)
{
  Integer Result = 0;
  TZelmarStringIterator I;
  I.Start(S);
  while (I.GetNext())
    if (const TGlyph *G = Glyph(I.Current))
      Result += G->AdvanceX;
  return Result;
}

TVector2Integer TTextureFontData::TextMove(std::string_view S)
{
  TVector2Integer Result(0, 0);
  TZelmarStringIterator I;
  I.Start(S);
  while (I.GetNext())
    if (const TGlyph *G = Glyph(I.Current)) {
      Result.X += G->AdvanceX;
      Result.Y += G->AdvanceY;
    }
  return Result;
}

Integer TTextureFontData::TextHeight(std::string_view S)
{
  // Starting both at 0 keeps the baseline inside the measured range. A glyph with Y = 3 and ink
  // height 12 spans -3 to 9, giving 12; one with Y = -3 and height 5 spans 3 to 8 but gives 8.
  Integer Low = 0, High = 0;
  TZelmarStringIterator I;
  I.Start(S);
  while (I.GetNext())
    if (const TGlyph *G = Glyph(I.Current)) {
      const Integer Bottom = -G->Y;
      Low = std::min(Low, Bottom);
      High = std::max(High, Bottom + (G->Height - 2 * FPadding));
    }
  return High - Low;
}

// Height above the baseline alone: Y = 3 with ink height 12 gives 9. Text lying wholly below the
// baseline gives 0.
Integer TTextureFontData::TextHeightBase(std::string_view S)
{
  Integer Result = 0;
  TZelmarStringIterator I;
  I.Start(S);
  while (I.GetNext())
    if (const TGlyph *G = Glyph(I.Current))
      Result = std::max(Result, (G->Height - 2 * FPadding) - G->Y);
  return Result;
}

TUnicodeCharSet TTextureFontData::LoadedCharacters() const
{
  TUnicodeCharSet Result;
  for (Cardinal C = 0; C <= 255; ++C)
    if (FAsciiGlyphs[C])
      Result.Add(C);
  for (const auto &Pair : FGlyphs)
    Result.Add(Pair.first);
  return Result;
}

// Registering a URL again, in any ASCII letter case, replaces the pointer without deleting the
// earlier font data.
void RegisterEmbeddedFont(TTextureFontData *FontData, const std::string &Url)
{
  if (!EmbeddedFonts)
    EmbeddedFonts = new std::map<std::string, TTextureFontData *>();
  (*EmbeddedFonts)[LowerAscii(Url)] = FontData;
}

TTextureFontData *GetEmbeddedFont(const std::string &Url)
{
  if (!EmbeddedFonts)
    return nullptr;
  auto I = EmbeddedFonts->find(LowerAscii(Url));
  if (I != EmbeddedFonts->end())
    return I->second;
  // Second attempt for a URL given with raw characters such as spaces. Lower-casing follows the
  // escaping, so the hex digits of escapes match the stored keys as well.
  const std::string Escaped = UriEncodePath(Url);
  I = EmbeddedFonts->find(LowerAscii(Escaped));
  if (I != EmbeddedFonts->end()) {
    WriteWarningFormat(
        "GetEmbeddedFont",
        "Provided not escaped font URL \"%s\". We handle it for now (by searching for "
        "UrlEscape(FontUrl) instead of FontUrl) but this is an invalid URL, please fix your code to "
        "avoid this warning. Process things with UrlEncode to turn e.g. spaces into %%20 in URL.",
        {Url});
    return I->second;
  }
  return nullptr;
}

// Deletes the map but not the font data in it. Resetting the pointer makes later lookups return
// null and lets a new registration start a fresh map.
void FreeEmbeddedFontRegistry()
{
  delete EmbeddedFonts;
  EmbeddedFonts = nullptr;
}

} // namespace zelmar
