/*
 * Builds two ready-made texture fonts from packed data linked into the program, and can write a
 * loaded font out as C++ source in that same packed form. Font_DefaultUi and Font_DefaultText3D
 * build their font on the first call and keep it in a file-level owner until FreeEmbeddedFonts.
 * BuildFont unpacks the atlas through FontImage and reads nine integers per glyph.
 * EmbeddedFontSourceCode writes the nine in the same order, so a change to one side needs the
 * other changed with it and the data generated again.
 */
#include "engine/fonts/embedded_fonts.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/streams.h"

#include "engine/images/embedded_data.h"
#include "engine/fonts/texture_font_data.h"

namespace zelmar {

extern const TEmbeddedFontSource FontDefaultUiSource;
extern const TEmbeddedFontSource FontDefaultText3DSource;

namespace {

TGlobalOwner<TTextureFontData> DefaultUi, DefaultText3D;

/* The unpacked atlas of Source. */
std::unique_ptr<TGrayscaleImage> FontImage(const TEmbeddedFontSource &Source)
{
  auto Image = std::make_unique<TGrayscaleImage>(Cardinal(Source.ImageWidth), Cardinal(Source.ImageHeight));
  TChannelsSplit Split;
  Split.Data.resize(1);
  // DataAllocate takes no arguments, so the number of planes and their size are set before it. One
  // channel means that the single plane is as large as the whole image.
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
    // Rows are nine integers long: glyph 2 starts at integer 18. Row[0] is the character code,
    // used as the dictionary key, and the other eight fill the glyph.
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

// Each pair holds a first and a last code, both included: {0x186, 0x186} adds a single character,
// and the gap between 0xAC and 0xAE leaves out the soft hyphen 0xAD.
TUnicodeCharSet EmbeddedFontCharacters()
{
  static constexpr Cardinal Ranges[][2] = {
      {0x9, 0xA},       {0x20, 0x7F},     {0xA1, 0xAC},     {0xAE, 0xFF},     {0x104, 0x107},
      {0x118, 0x119},   {0x141, 0x148},   {0x14A, 0x171},   {0x174, 0x17F},   {0x186, 0x186},
      {0x18E, 0x18E},   {0x19C, 0x19C},   {0x250, 0x252},   {0x254, 0x254},   {0x258, 0x259},
      {0x25B, 0x25C},   {0x25E, 0x25F},   {0x261, 0x265},   {0x268, 0x268},   {0x26A, 0x26A},
      {0x26C, 0x26C},   {0x26E, 0x270},   {0x274, 0x279},   {0x281, 0x281},   {0x287, 0x287},
      {0x28C, 0x28E},   {0x29E, 0x29E},   {0x391, 0x3A1},   {0x3A3, 0x3A9},   {0x3B1, 0x3C9},
      {0x404, 0x404},   {0x406, 0x407},   {0x410, 0x44F},   {0x454, 0x454},   {0x456, 0x457},
      {0x1D00, 0x1D2A}, {0x1E9E, 0x1E9E}, {0x1EF2, 0x1EF5}, {0x1EF8, 0x1EF9}, {0x200B, 0x200B},
      {0x2010, 0x2027}, {0x2030, 0x2055}, {0x2057, 0x2057}, {0x2070, 0x2071}, {0x2074, 0x208E},
      {0x20A0, 0x20B9}, {0x2100, 0x2138}, {0x2141, 0x2149}, {0x214B, 0x214B}, {0x214E, 0x214E},
      {0x2150, 0x217F}, {0x2184, 0x2184}, {0x2190, 0x22F1}, {0x2300, 0x230B}, {0x2310, 0x231B},
      {0x2320, 0x2328}, {0x232B, 0x232C}, {0x239B, 0x23AD}, {0x23CE, 0x23CF}, {0x23DA, 0x23DB},
      {0x23F0, 0x23F3}, {0x2422, 0x2423}, {0x2500, 0x266F}, {0x2672, 0x2685}, {0x2690, 0x26BC},
      {0x26C0, 0x26C3}, {0x26E2, 0x26E2}, {0x26E4, 0x26FF}, {0x2701, 0x2767}, {0x2794, 0x2794},
      {0x2798, 0x27AF}, {0x27B1, 0x27BE}, {0x27F0, 0x27FF}, {0x2900, 0x2951}, {0x2B00, 0x2B1A},
      {0x2C60, 0x2C61}, {0x2C63, 0x2C63}, {0x2C65, 0x2C66}, {0x2C6D, 0x2C6D}, {0x2C6F, 0x2C70},
      {0x2E22, 0x2E25}, {0x2E2E, 0x2E2E}, {0x3003, 0x3004}, {0xFB00, 0xFB06}, {0xFD3E, 0xFD3F},
      {0xFDFC, 0xFDFC}, {0xFE10, 0xFE19}, {0xFE30, 0xFE46}, {0xFE49, 0xFE52}, {0xFE54, 0xFE66},
      {0xFE68, 0xFE6B}, {0xFEFF, 0xFEFF}, {0xFF01, 0xFF60}, {0xFFE0, 0xFFE6}, {0xFFFC, 0xFFFD}};
  TUnicodeCharSet Result;
  for (const auto &R : Ranges)
    Result.AddRange(R[0], R[1]);
  return Result;
}

std::string EmbeddedFontSourceCode(TTextureFontData &Data, const std::string &VariableName,
                                   const std::string &Comment)
{
  const TGrayscaleImage &Image = Data.Image();
  TMemoryStream Packed;
  RleCompress(Image.RawPixels(), Cardinal(Image.Size()), Packed);
  std::string Out =
      "// " + Comment + "\n#include \"engine/fonts/embedded_fonts.h\"\n\nnamespace zelmar {\n\n";
  Out += "namespace {\n\n// clang-format off\nconst unsigned char PackedImage[] =\n";
  const Byte *P = Packed.Memory();
  const Int64 N = Packed.Size();
  std::string Line = "\"";
  for (Int64 I = 0; I < N; ++I) {
    // The question mark is escaped along with the quote and the backslash, so that no trigraph can
    // form inside the literal.
    const Byte B = P[I];
    // Octal escapes of three digits never swallow the next character.
    if (B >= 32 && B < 127 && B != '\\' && B != '"' && B != '?')
      Line += char(B);
    else {
      // Byte 200 becomes \310: 200 >> 6 is 3, (200 >> 3) & 7 is 1 and 200 & 7 is 0.
      Line += '\\';
      Line += char('0' + (B >> 6));
      Line += char('0' + ((B >> 3) & 7));
      Line += char('0' + (B & 7));
    }
    // Line includes its opening quote and grows by at most four characters a byte, so it is cut at
    // 100 to 103 characters. The compiler joins adjacent literals, so the cuts add nothing to the
    // data.
    if (Line.size() >= 100) {
      Out += Line + "\"\n";
      Line = "\"";
    }
  }
  Out += Line + "\";\n\nconst Integer Glyphs[] = {\n";
  const TUnicodeCharSet Characters = Data.LoadedCharacters();
  Integer Count = 0;
  // Sorting gives rows in ascending code order whatever order the set iterates in, so the same
  // font gives the same text.
  std::vector<Cardinal> Sorted(Characters.begin(), Characters.end());
  std::sort(Sorted.begin(), Sorted.end());
  for (Cardinal C : Sorted) {
    const TTextureFontData::TGlyph *G = Data.Glyph(C, false);
    Out +=
        Format("  %d, %d, %d, %d, %d, %d, %d, %d, %d,\n",
               {Integer(C), G->X, G->Y, G->AdvanceX, G->AdvanceY, G->Width, G->Height, G->ImageX, G->ImageY});
    ++Count;
  }
  Out += "};\n// clang-format on\n\n} // namespace\n\n";
  // A const at namespace scope has internal linkage unless an earlier declaration says extern, and
  // other source files could not link to it then.
  Out += "extern const TEmbeddedFontSource " + VariableName + ";\n";
  // The string literal gives PackedImage a terminating zero byte of its own, so the packed size is
  // written as N and not left to sizeof.
  Out +=
      Format("const TEmbeddedFontSource %s = {%d, %d, %d, PackedImage, %d, Glyphs, %d};\n",
             {VariableName, Data.Size(), Integer(Image.Width()), Integer(Image.Height()), Integer(N), Count});
  Out += "\n} // namespace zelmar\n";
  return Out;
}

// The reference stays valid until FreeEmbeddedFonts. A call after that builds the font anew, as a
// different object.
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
