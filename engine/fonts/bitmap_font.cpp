/*
 * Prints text by mapping each code point from 32 up to a cell of an image grid and working out a
 * source and a destination rectangle for it. On screen the rectangles are collected and drawn in
 * one call; with a TargetImage each cell is blended into that image at once. FImage is the lasting
 * source, while FScreen is made from it on demand and has to be released whenever the image is
 * replaced or the context closes. Loading an image sets the size to the cell height, which makes
 * the scale 1.
 */
#include "engine/fonts/bitmap_font.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/fonts/font_screen.h"
#include "engine/fonts/unicode.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"

namespace zelmar {

namespace {

// Called before anything is stored, because CellWidth and CellHeight divide by these values. A
// refused value leaves the font as it was.
void CheckGrid(Cardinal Columns, Cardinal Rows)
{
  if (Columns == 0 || Rows == 0)
    throw EBitmapFontError("Bitmap font grid must have at least one column and one row (ImageColumns and "
                           "ImageRows above 0)");
}

// NaN and infinity become 0, and the clamp keeps the value in range, since converting an
// out-of-range floating value to an integer is undefined. In the default rounding mode halves go
// to the even neighbour: 2.5 gives 2.
Integer RoundToInteger(Single V)
{
  if (!std::isfinite(V))
    return 0;
  return Integer(std::clamp(std::nearbyint(double(V)), double(std::numeric_limits<Integer>::min()),
                            double(std::numeric_limits<Integer>::max())));
}

} // namespace

TZelmarBitmapFont::TZelmarBitmapFont(TComponent *AOwner) : TZelmarAbstractFont(AOwner) {}

void TZelmarBitmapFont::PublishProperties(TPropertyBuilder<TZelmarBitmapFont> &P)
{
  // The defaults repeat the initial values of the fields in the class and must change with them.
  P.Property("ImageUrl", &TZelmarBitmapFont::ImageUrl, &TZelmarBitmapFont::SetImageUrl);
  P.Property("ImageColumns", &TZelmarBitmapFont::ImageColumns, &TZelmarBitmapFont::SetImageColumns)
      .Default(8);
  P.Property("ImageRows", &TZelmarBitmapFont::ImageRows, &TZelmarBitmapFont::SetImageRows).Default(8);
  P.Property("ImageMargin", &TZelmarBitmapFont::ImageMargin, &TZelmarBitmapFont::SetImageMargin).Default(0);
  P.Property("DisplayMargin", &TZelmarBitmapFont::DisplayMargin, &TZelmarBitmapFont::SetDisplayMargin)
      .Default(2.0f);
}

TZelmarBitmapFont::~TZelmarBitmapFont()
{
  // Members are destroyed in reverse order of declaration, which would drop FImage before FScreen;
  // this call releases FScreen first.
  GLContextClose();
}

void TZelmarBitmapFont::ReleaseImage()
{
  GLContextClose();
  FImage.reset();
}

void TZelmarBitmapFont::SetImageUrl(const std::string &Value)
{
  if (FImageUrl == Value)
    return;
  FImageUrl = Value;
  ReleaseImage();
  if (!Value.empty()) {
    FImage = LoadImage(Value);
    SetSize(CellHeight());
  }
  // Needed even after SetSize: a new image may have the same cell height, and then the unchanged
  // size would not reveal that the cached metrics are stale.
  FontSizeChanged();
}

void TZelmarBitmapFont::SetImageColumns(Cardinal Value)
{
  CheckGrid(Value, FImageRows);
  if (FImageColumns != Value) {
    FImageColumns = Value;
    // Columns affect only the cell width, so the size, which follows the cell height, is left
    // alone.
    FontSizeChanged();
  }
}

void TZelmarBitmapFont::SetImageRows(Cardinal Value)
{
  CheckGrid(FImageColumns, Value);
  if (FImageRows != Value) {
    FImageRows = Value;
    // Brings the scale back to 1 for the new cell height, replacing a size set earlier; without an
    // image the size becomes 0.
    SetSize(CellHeight());
    FontSizeChanged();
  }
}

void TZelmarBitmapFont::SetImageMargin(Cardinal Value)
{
  if (FImageMargin != Value) {
    FImageMargin = Value;
    FontSizeChanged();
  }
}

void TZelmarBitmapFont::SetDisplayMargin(Single Value)
{
  if (FDisplayMargin != Value) {
    FDisplayMargin = Value;
    // The margin is part of TextHeight, so the cached heights are out of date although the size is
    // the same.
    FontSizeChanged();
  }
}

void TZelmarBitmapFont::Load(std::unique_ptr<TZelmarImage> Image, Cardinal Columns, Cardinal Rows,
                             Cardinal Margin, Single ADisplayMargin)
{
  CheckGrid(Columns, Rows);
  ReleaseImage();
  FImage = std::move(Image);
  FImageColumns = Columns;
  FImageRows = Rows;
  FImageMargin = Margin;
  FDisplayMargin = ADisplayMargin;
  SetSize(CellHeight());
  FontSizeChanged();
}

Single TZelmarBitmapFont::CellWidth() const
{
  if (!FImage)
    return 0;
  // The division drops leftover pixels: a width of 130 in 8 columns with margin 2 gives 16 - 2 =
  // 14. Signed 64-bit arithmetic lets a margin larger than the cell go below zero and be clamped,
  // where unsigned subtraction would wrap.
  return Single(std::max<Int64>(0, Int64(FImage->Width() / FImageColumns) - Int64(FImageMargin)));
}

Single TZelmarBitmapFont::CellHeight() const
{
  if (!FImage)
    return 0;
  return Single(std::max<Int64>(0, Int64(FImage->Height() / FImageRows) - Int64(FImageMargin)));
}

Single TZelmarBitmapFont::CellScale() const
{
  const Single H = CellHeight();
  // The zero test covers a missing image and a cell used up by its margin. A size of 32 over
  // 16-pixel cells gives 2.
  return H > 0 ? Size() / H : 0;
}

void TZelmarBitmapFont::SetSize(Single Value)
{
  TZelmarAbstractFont::SetSize(Value);
}

void TZelmarBitmapFont::GLContextClose()
{
  // FImage stays, so the next Print can build the screen resources again through PrepareResources.
  FScreen.reset();
}

void TZelmarBitmapFont::PrepareResources()
{
  if (FImage && !FScreen)
    FScreen = std::make_unique<TFontScreenResources>(*FImage, false, Size() != CellHeight());
}

void TZelmarBitmapFont::Print(Single X, Single Y, const TVector4 &Color, std::string_view S)
{
  if (!FImage)
    return;
  const bool ToImage = TargetImage() != nullptr;
  if (!ToImage) {
    PrepareResources();
    FDestRects.clear();
    FSourceRects.clear();
    FDestRects.reserve(std::max<std::size_t>(S.size(), 100));
    FSourceRects.reserve(std::max<std::size_t>(S.size(), 100));
  }
  // Half of the margin goes before the glyph, rounded down to a whole pixel: a scaled margin of 3
  // gives 1.
  const Single HalfMargin = std::floor(ScaledDisplayMargin() * 0.5f);
  const Single CW = CellWidth(), CH = CellHeight();
  Integer I = 0;
  TZelmarStringIterator It;
  It.Start(S);
  while (It.GetNext()) {
    // Characters below the space have no cell.
    if (It.Current < 32)
      continue;
    const Cardinal Index = It.Current - 32;
    // With 8 columns "A" (65) has index 33, so column 1, row 4. An 8 by 8 grid ends at code 95, so
    // "a" (97) falls in row 8 and is skipped.
    const Cardinal Column = Index % FImageColumns, Row = Index / FImageColumns;
    if (Row >= FImageRows)
      continue;
    // Rows count from the top but image Y from the bottom, hence the subtraction. With height 128,
    // cells 14 high and margin 2, row 4 starts at 128 - 16 * 5 = 48.
    const TFloatRectangle Source{Single(Column) * (CW + Single(FImageMargin)),
                                 Single(FImage->Height()) - (CH + Single(FImageMargin)) * Single(Row + 1), CW,
                                 CH};
    const TFloatRectangle Dest{(ScaledCharWidth() + ScaledDisplayMargin()) * Single(I) + HalfMargin + X,
                               HalfMargin + Y, ScaledCharWidth(), ScaledCharHeight()};
    // Counts cells drawn, not characters read, so a skipped character leaves no gap.
    ++I;
    if (ToImage)
      TargetImage()->DrawFrom(*FImage, RoundToInteger(Dest.Left), RoundToInteger(Dest.Bottom),
                              RoundToInteger(Source.Left), RoundToInteger(Source.Bottom),
                              RoundToInteger(Source.Width), RoundToInteger(Source.Height), dmBlend);
    else {
      FDestRects.push_back(Dest);
      FSourceRects.push_back(Source);
    }
  }
  if (!ToImage && FScreen && !FDestRects.empty())
    FScreen->Draw(Color, FDestRects, FSourceRects);
}

Single TZelmarBitmapFont::TextWidth(std::string_view S)
{
  return (ScaledDisplayMargin() + ScaledCharWidth()) * Single(UTF8Length(S));
}

Single TZelmarBitmapFont::TextHeight(std::string_view)
{
  // The text plays no part because the cells are equally high. The inherited Measure therefore
  // finds no difference between its two descender samples, and DescenderHeight() is 0.
  return ScaledDisplayMargin() + ScaledCharHeight();
}

Single TZelmarBitmapFont::TextHeightBase(std::string_view S)
{
  // The grid has no baseline information, so the whole cell counts as above it and CapHeight()
  // equals Height().
  return TextHeight(S);
}

TVector2 TZelmarBitmapFont::TextMove(std::string_view S)
{
  return {TextWidth(S), TextHeight(S)};
}

TPropertySections TZelmarBitmapFont::PropertySections(const std::string &PropertyName) const
{
  // These names must match the ones given in PublishProperties; other names are left to the base
  // class.
  if (PropertyName == "ImageUrl" || PropertyName == "ImageColumns" || PropertyName == "ImageRows" ||
      PropertyName == "ImageMargin" || PropertyName == "DisplayMargin")
    return {psBasic};
  return TZelmarAbstractFont::PropertySections(PropertyName);
}

} // namespace zelmar
