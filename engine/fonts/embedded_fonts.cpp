#include "engine/fonts/embedded_fonts.h"

#include <memory>

#include "engine/images/embedded_data.h"
#include "engine/fonts/texture_font_data.h"

namespace zelmar {

extern const TEmbeddedFontSource FontDefaultUiSource;
extern const TEmbeddedFontSource FontDefaultText3DSource;

namespace {

std::unique_ptr<TTextureFontData> DefaultUi, DefaultText3D;

/* The unpacked atlas of Source. */
std::unique_ptr<TGrayscaleImage> FontImage(const TEmbeddedFontSource &Source)
{
  auto Image = std::make_unique<TGrayscaleImage>(Cardinal(Source.ImageWidth), Cardinal(Source.ImageHeight));
  TChannelsSplit Split;
  Split.Data.resize(1);
  Split.DataSize = Integer(Image->Size());
  Split.DataAllocate();
  RleDecompress(Source.PackedImage, Source.PackedImageSize, Split.Data[0].get(), Split.DataSize);
  DataChannelsCombine(Image->RawPixels(), Integer(Image->Size()), 1, Split);
  Image->SetUrl("embedded-image:/FontImage");
  return Image;
}

std::unique_ptr<TTextureFontData> BuildFont(const TEmbeddedFontSource &Source)
{
  std::unique_ptr<TGrayscaleImage> Image = FontImage(Source);
  Image->SetTreatAsAlpha(true);
  Image->SetUrl("embedded-font:/DejaVu%20Sans");
  TTextureFontData::TGlyphDictionary Glyphs;
  for (Integer I = 0; I < Source.GlyphCount; ++I) {
    const Integer *Row = Source.Glyphs + std::size_t(I) * 9;
    auto G = std::make_unique<TTextureFontData::TGlyph>();
    G->X = Row[1];
    G->Y = Row[2];
    G->AdvanceX = Row[3];
    G->AdvanceY = Row[4];
    G->Width = Row[5];
    G->Height = Row[6];
    G->ImageX = Row[7];
    G->ImageY = Row[8];
    Glyphs[Cardinal(Row[0])] = std::move(G);
  }
  TTextureFontData::TInformation Information;
  Information.Size = Source.Size;
  Information.AntiAliased = true;
  Information.FamilyName = "DejaVu Sans";
  Information.StyleName = "Book";
  return std::make_unique<TTextureFontData>(std::move(Glyphs), std::move(Image), Information);
}

} // namespace

TTextureFontData &Font_DefaultUi()
{
  if (!DefaultUi)
    DefaultUi = BuildFont(FontDefaultUiSource);
  return *DefaultUi;
}

TTextureFontData &Font_DefaultText3D()
{
  if (!DefaultText3D)
    DefaultText3D = BuildFont(FontDefaultText3DSource);
  return *DefaultText3D;
}

void FreeEmbeddedFonts()
{
  DefaultUi.reset();
  DefaultText3D.reset();
}

} // namespace zelmar
