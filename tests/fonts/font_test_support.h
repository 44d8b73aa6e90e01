#pragma once
// Helpers of the font tests: the Debian DejaVu fonts, references rendered by
// FreeType directly, and a fixed-width fake font.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/fonts/abstract_font.h"
#include "engine/fonts/freetype_library.h"
#include "engine/fonts/freetype_library_internal.h"
#include "engine/fonts/unicode.h"
#include "engine/images/images.h"

namespace zelmar::test {

inline const std::string DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string DejaVuSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

#define ZELMAR_REQUIRE_DEJAVU()                                                                              \
  do {                                                                                                       \
    if (!std::filesystem::exists(DejaVuSans) || !FreeTypeLibraryLoaded())                                    \
      FAIL() << "fonts-dejavu-core or FreeType missing (scripts/install-deps.sh installs it)";               \
  } while (false)

/* FreeType's own rendering of one character: FT_Load_Char with FT_LOAD_RENDER. */
struct TReferenceGlyph {
  Integer Left = 0, Top = 0, Width = 0, Rows = 0, Advance = 0;
  std::vector<Byte> Coverage; // Rows x Width, top row first
};

class TReferenceFace {
public:
  TReferenceFace(const std::string &FileName, Integer Size)
  {
    using namespace freetype;
    EXPECT_EQ(FT_Init_FreeType(&FLibrary), 0);
    std::ifstream In(FileName, std::ios::binary);
    FData.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    EXPECT_EQ(FT_New_Memory_Face(FLibrary, reinterpret_cast<const FT_Byte *>(FData.data()),
                                 FT_Long(FData.size()), 0, &FFace),
              0);
    EXPECT_EQ(FT_Set_Char_Size(FFace, Size * 64, Size * 64, 0, 0), 0);
  }
  ~TReferenceFace()
  {
    freetype::FT_Done_Face(FFace);
    freetype::FT_Done_FreeType(FLibrary);
  }
  TReferenceGlyph Glyph(Cardinal C)
  {
    TReferenceGlyph R;
    EXPECT_EQ(freetype::FT_Load_Char(FFace, C, FT_LOAD_RENDER), 0);
    const FT_GlyphSlot S = FFace->glyph;
    R.Left = S->bitmap_left;
    R.Top = S->bitmap_top;
    R.Width = Integer(S->bitmap.width);
    R.Rows = Integer(S->bitmap.rows);
    R.Advance = Integer(S->advance.x >> 6);
    for (Integer Y = 0; Y < R.Rows; ++Y)
      for (Integer X = 0; X < R.Width; ++X)
        R.Coverage.push_back(S->bitmap.buffer[Y * S->bitmap.pitch + X]);
    return R;
  }
  /* Text printed at pen (X, Y) (Y up) into a gray image of coverage (overlaps keep
     the larger value). As in the engine's glyph metrics (a glyph's Y is its bitmap
     height - 1 - its top bearing), the bottom row of a glyph standing on the
     baseline lands on row Y + 1. */
  void Print(TGrayscaleImage &Image, Integer X, Integer Y, std::string_view Text)
  {
    for (Cardinal C : UTF8ToCodePoints(Text)) {
      const TReferenceGlyph G = Glyph(C);
      for (Integer Row = 0; Row < G.Rows; ++Row)
        for (Integer Col = 0; Col < G.Width; ++Col) {
          const Integer PX = X + G.Left + Col, PY = Y + G.Top - Row;
          if (PX < 0 || PY < 0 || PX >= Integer(Image.Width()) || PY >= Integer(Image.Height()))
            continue;
          Byte &P = *Image.PixelPtr(Cardinal(PX), Cardinal(PY));
          P = std::max(P, G.Coverage[std::size_t(Row * G.Width + Col)]);
        }
      X += G.Advance;
    }
  }

private:
  FT_Library FLibrary = nullptr;
  FT_Face FFace = nullptr;
  std::string FData;
};

/* Largest difference of two gray images of one size. */
inline Integer MaxDifference(const TGrayscaleImage &A, const TGrayscaleImage &B)
{
  Integer Result = 0;
  for (Cardinal Y = 0; Y < A.Height(); ++Y)
    for (Cardinal X = 0; X < A.Width(); ++X)
      Result = std::max(Result, std::abs(Integer(*A.PixelPtr(X, Y)) - Integer(*B.PixelPtr(X, Y))));
  return Result;
}

/* Pixels above 0. */
inline Integer InkCount(const TGrayscaleImage &A)
{
  Integer Result = 0;
  for (Cardinal Y = 0; Y < A.Height(); ++Y)
    for (Cardinal X = 0; X < A.Width(); ++X)
      if (*A.PixelPtr(X, Y) > 0)
        ++Result;
  return Result;
}

/* A font whose every character is CharWidth wide and Height tall (Base above the
   baseline); it records its prints. */
class TFixedWidthFont : public TZelmarAbstractFont {
public:
  struct TPrinted {
    Single X, Y;
    TVector4 Color;
    std::string S;
  };
  explicit TFixedWidthFont(Single ACharWidth = 10, Single AHeight = 20, Single ABase = 15)
      : TZelmarAbstractFont(nullptr), CharWidth(ACharWidth), FullHeight(AHeight), Base(ABase)
  {
    SetSize(AHeight);
  }
  bool FontLoaded() const override { return true; }
  void Print(Single X, Single Y, const TVector4 &Color, std::string_view S) override
  {
    Printed.push_back({X, Y, Color, std::string(S)});
  }
  using TZelmarAbstractFont::Print;
  Single TextWidth(std::string_view S) override
  {
    ++WidthCalls;
    return CharWidth * Single(UTF8Length(S)) * Scale();
  }
  Single TextHeight(std::string_view S) override { return S.empty() ? 0 : FullHeight * Scale(); }
  Single TextHeightBase(std::string_view S) override { return S.empty() ? 0 : Base * Scale(); }
  TVector2 TextMove(std::string_view S) override { return {TextWidth(S), 0}; }
  Single Scale() const { return Size() / FullHeight; }

  Single CharWidth, FullHeight, Base;
  Integer WidthCalls = 0;
  std::vector<TPrinted> Printed;
};

} // namespace zelmar::test
