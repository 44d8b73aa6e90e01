#pragma once
// TTextureFontData: a font converted to a texture: one 8-bit grayscale atlas with
// the bitmaps of a set of characters and the integer metrics of every glyph, keyed
// by code point. Built from a font file through FreeType, or from compiled-in data.
// CPU only; the texture font draws glyph rectangles of the atlas.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/base_types.h"
#include "engine/base/object.h"
#include "engine/images/images.h"
#include "engine/math/rectangles.h"
#include "engine/fonts/unicode.h"

namespace zelmar {

class TTextureFontData : public TObject {
  ZELMAR_CLASS_NAME(TTextureFontData)
public:
  /* Metrics of one glyph, in atlas pixels. */
  struct TGlyph {
    /* The bitmap's left edge lies at pen X - X; its bottom edge at pen Y - Y. */
    Integer X = 0, Y = 0;
    Integer AdvanceX = 0, AdvanceY = 0;
    /* The glyph's cell in the atlas: bitmap size + 2 x Padding. */
    Integer Width = 0, Height = 0;
    /* Lower-left corner of the cell (Y up). */
    Integer ImageX = 0, ImageY = 0;
  };
  using TGlyphDictionary = std::unordered_map<Cardinal, std::unique_ptr<TGlyph>>;

  struct TInformation {
    Integer Size = 0;
    bool AntiAliased = true;
    std::string FamilyName, StyleName;
    bool Bold = false, Italic = false;
  };

  /* Builds the atlas from a font file; Characters nil: the characters 32 to 126.
     Raises the download error, FreeTypeException, EFreeTypeLibraryNotFound, or
     Exception "Cannot create a font with no glyphs". */
  TTextureFontData(const std::string &AUrl, Integer ASize, bool AAntiAliased,
                   const TUnicodeCharSet *Characters = nullptr, bool ADistanceField = false);
  /* Adopts prepared glyphs and atlas (Url taken from the image). */
  TTextureFontData(TGlyphDictionary &&AGlyphs, std::unique_ptr<TGrayscaleImage> AImage,
                   const TInformation &Information);
  ~TTextureFontData() override;
  TTextureFontData(const TTextureFontData &) = delete;
  TTextureFontData &operator=(const TTextureFontData &) = delete;

  /* The glyph of C; with UseFallback an absent one gives MissingGlyph (with a warning,
     at most 10 per font data). Nil when there is none. */
  const TGlyph *Glyph(Cardinal C, bool UseFallback = true);
  /* The atlas rectangle drawn for G (the padding ring excluded). */
  TRectangle GlyphImageRect(const TGlyph &G) const;
  Integer TextWidth(std::string_view S);
  Integer TextHeight(std::string_view S);
  Integer TextHeightBase(std::string_view S);
  TVector2Integer TextMove(std::string_view S);
  /* Code points 0..255 with a glyph ascending, then the others. */
  TUnicodeCharSet LoadedCharacters() const;

  Integer Padding() const { return FPadding; }
  bool DistanceField() const { return FDistanceField; }
  const std::string &Url() const { return FUrl; }
  bool AntiAliased() const { return FAntiAliased; }
  Integer Size() const { return FSize; }
  TGrayscaleImage &Image() const { return *FImage; }
  const TGlyph *MissingGlyph() const { return FMissingGlyph; }
  bool UseFallbackGlyph() const { return FUseFallbackGlyph; }
  void SetUseFallbackGlyph(bool Value) { FUseFallbackGlyph = Value; }
  const std::string &FamilyName() const { return FFamilyName; }
  const std::string &StyleName() const { return FStyleName; }
  bool Bold() const { return FBold; }
  bool Italic() const { return FItalic; }
  Integer GlyphCount() const;

private:
  void StoreGlyph(Cardinal C, std::unique_ptr<TGlyph> G);
  const TGlyph *FindGlyph(Cardinal C) const;
  void ChooseMissingGlyph();

  Integer FPadding = 0;
  bool FDistanceField = false;
  std::string FUrl;
  bool FAntiAliased = true;
  Integer FSize = 0;
  std::array<std::unique_ptr<TGlyph>, 256> FAsciiGlyphs;
  TGlyphDictionary FGlyphs;
  std::unique_ptr<TGrayscaleImage> FImage;
  const TGlyph *FFirstGlyph = nullptr;
  Cardinal FFirstGlyphChar = 0;
  const TGlyph *FMissingGlyph = nullptr;
  Cardinal FMissingGlyphChar = 0;
  bool FUseFallbackGlyph = true;
  Integer FMissingGlyphWarnings = 0;
  std::string FFamilyName, FStyleName;
  bool FBold = false, FItalic = false;
};

/* Largest atlas side: the context's maximum texture size when a context is open,
   else Limits().FontMaxAtlasSize (never more than that). */
Integer MaxFontAtlasSize();

/* Compiled-in fonts by URL (case-insensitive); not owned. */
void RegisterEmbeddedFont(TTextureFontData *FontData, const std::string &Url);
TTextureFontData *GetEmbeddedFont(const std::string &Url);
void FreeEmbeddedFontRegistry();

} // namespace zelmar
