#pragma once
// TZelmarBitmapFont: a font drawn from an image holding a grid of equally sized
// cells, one per character from the space on (cell index = code point - 32, rows
// counted from the top). Every character has the same advance.

#include <memory>
#include <vector>

#include "engine/fonts/abstract_font.h"

namespace zelmar {

class TFontScreenResources;

ZELMAR_DECLARE_EXCEPTION(EBitmapFontError, Exception)

class TZelmarBitmapFont : public TZelmarAbstractFont {
  ZELMAR_PUBLISHED(TZelmarBitmapFont, TZelmarAbstractFont)
public:
  explicit TZelmarBitmapFont(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarBitmapFont> &P);
  ~TZelmarBitmapFont() override;

  const std::string &ImageUrl() const { return FImageUrl; }
  void SetImageUrl(const std::string &Value);
  Cardinal ImageColumns() const { return FImageColumns; }
  /* Raises EBitmapFontError for 0. */
  void SetImageColumns(Cardinal Value);
  Cardinal ImageRows() const { return FImageRows; }
  /* Raises EBitmapFontError for 0. */
  void SetImageRows(Cardinal Value);
  Cardinal ImageMargin() const { return FImageMargin; }
  void SetImageMargin(Cardinal Value);
  Single DisplayMargin() const { return FDisplayMargin; }
  void SetDisplayMargin(Single Value);
  /* Takes Image; raises EBitmapFontError for 0 columns or rows. */
  void Load(std::unique_ptr<TZelmarImage> Image, Cardinal Columns, Cardinal Rows, Cardinal Margin,
            Single ADisplayMargin);
  const TZelmarImage *Image() const { return FImage.get(); }

  Single CellWidth() const;
  Single CellHeight() const;
  Single CellScale() const;

  void SetSize(Single Value) override;
  void GLContextClose() override;
  bool FontLoaded() const override { return FImage != nullptr; }
  void PrepareResources() override;
  void Print(Single X, Single Y, const TVector4 &Color, std::string_view S) override;
  using TZelmarAbstractFont::Print;
  Single TextWidth(std::string_view S) override;
  Single TextHeight(std::string_view S) override;
  Single TextHeightBase(std::string_view S) override;
  TVector2 TextMove(std::string_view S) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

private:
  void ReleaseImage();
  Single ScaledDisplayMargin() const { return CellScale() * FDisplayMargin; }
  Single ScaledCharWidth() const { return 2 * Single(Outline()) + CellScale() * CellWidth(); }
  Single ScaledCharHeight() const { return 2 * Single(Outline()) + CellScale() * CellHeight(); }

  std::unique_ptr<TFontScreenResources> FScreen;
  std::string FImageUrl;
  std::unique_ptr<TZelmarImage> FImage;
  Cardinal FImageColumns = 8, FImageRows = 8, FImageMargin = 0;
  Single FDisplayMargin = 2;
  std::vector<TFloatRectangle> FDestRects, FSourceRects;
};

} // namespace zelmar
