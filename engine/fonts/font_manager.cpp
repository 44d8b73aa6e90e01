/*
 * Opens font files through FreeType and renders text into one bitmap per character. OpenFont
 * downloads a file and returns an index that the render calls take. These go through SelectFont,
 * which makes the face and its pixel size current and has to run before a glyph is loaded.
 * RenderText then takes outlines from a bounded cache kept per size, while RenderCharacter renders
 * in FreeType's glyph slot and leaves that cache alone. Both hand the result to CopyGlyphBitmap,
 * which converts it to the form asked for. Teardown runs from glyphs to faces to the library,
 * since each needs the next one alive.
 */
#include "engine/fonts/font_manager.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/limits.h"
#include "engine/base/stream_utils.h"
#include "engine/files/download.h"
#include "engine/fonts/freetype_library.h"
#include "engine/fonts/freetype_library_internal.h"
#include "engine/fonts/unicode.h"

namespace zelmar {

using namespace freetype;

namespace {

void Check(FT_Error Error, const std::string &Step)
{
  if (Error != 0)
    throw FreeTypeException(Format("Error %d while %s", {Integer(Error), Step}));
}

TGlobalOwner<TFontManager> TheManager;

/* The coverage (0 to 255) of pixel X of a row of Source. */
Byte CoverageAt(const FT_Bitmap &Source, const unsigned char *Row, unsigned X)
{
  switch (Source.pixel_mode) {
  case FT_PIXEL_MODE_MONO:
    // Eight pixels a byte, the leftmost in the high bit: X = 10 is read from byte 1 with the mask
    // 0x80 >> 2 = 0x20.
    return (Row[X / 8] & (0x80 >> (X % 8))) ? 255 : 0;
  case FT_PIXEL_MODE_GRAY2:
    // X = 1 shifts by 4 to reach the second pair of bits. The factor 85 spreads 0..3 over 0..255,
    // as 17 does for 0..15 in the next case.
    return Byte(((Row[X / 4] >> (6 - 2 * (X % 4))) & 3) * 85);
  case FT_PIXEL_MODE_GRAY4:
    return Byte(((Row[X / 2] >> (4 - 4 * (X % 2))) & 15) * 17);
  case FT_PIXEL_MODE_BGRA:
    return Row[4 * X + 3]; // premultiplied: the alpha is the coverage
  default:                 // FT_PIXEL_MODE_GRAY
    // With 17 levels the value 8 becomes 8 * 255 / 16 = 127. Asking for more than one level keeps
    // the divisor above zero, and min holds values beyond the declared range at 255.
    return Source.num_grays > 1 && Source.num_grays != 256
               ? Byte(std::min(255u, unsigned(Row[X]) * 255u / unsigned(Source.num_grays - 1)))
               : Row[X];
  }
}

/* Source into Result (its size, pitch and rows from the top) in Mode's form: one byte a
   pixel, or one bit. FreeType renders outlines in the form asked for; a glyph that is a
   bitmap in the font already (an embedded strike) may come in another one. */
void CopyGlyphBitmap(const FT_Bitmap &Source, TBitmapMode Mode, TGlyphBitmap &Result)
{
  // Height is set first because SourceRow counts from it when the rows are stored bottom up.
  Result.Height = Integer(Source.rows);
  Result.Width = Integer(Source.width);
  const Integer Pitch = Source.pitch;
  const Integer AbsPitch = Pitch < 0 ? -Pitch : Pitch;
  // FreeType's buffer starts at the top row for a positive pitch and at the bottom one otherwise.
  auto SourceRow = [&](Integer Row) {
    // With pitch -4 and three rows, row 0 is read at offset 2 * 4 = 8.
    return Source.buffer + std::size_t(Pitch >= 0 ? Row : Result.Height - 1 - Row) * std::size_t(AbsPitch);
  };
  const unsigned char Wanted = Mode == TBitmapMode::bmMono ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
  // A bitmap already in the wanted form is copied with its row padding, so Result.Pitch may exceed
  // what Width needs. Gray with other than 256 levels takes the slow path, because its values have
  // to be rescaled.
  if (Source.pixel_mode == Wanted && (Wanted == FT_PIXEL_MODE_MONO || Source.num_grays == 256)) {
    Result.Pitch = AbsPitch;
    Result.Data.resize(std::size_t(AbsPitch) * std::size_t(Result.Height));
    for (Integer Row = 0; Row < Result.Height; ++Row)
      std::copy_n(SourceRow(Row), std::size_t(AbsPitch),
                  Result.Data.begin() + std::ptrdiff_t(std::size_t(Row) * std::size_t(AbsPitch)));
    return;
  }
  const unsigned char From = Source.pixel_mode;
  // CoverageAt would read an unknown mode as plain gray, so such modes are refused before the
  // loop.
  if (From != FT_PIXEL_MODE_MONO && From != FT_PIXEL_MODE_GRAY && From != FT_PIXEL_MODE_GRAY2 &&
      From != FT_PIXEL_MODE_GRAY4 && From != FT_PIXEL_MODE_BGRA)
    throw FreeTypeException(Format("Glyph bitmap of pixel mode %d cannot be used", {Integer(From)}));
  const bool Mono = Mode == TBitmapMode::bmMono;
  // Mono rows round up to whole bytes: a width of 10 gives (10 + 7) / 8 = 2.
  Result.Pitch = Mono ? (Result.Width + 7) / 8 : Result.Width;
  // The mono branch below only sets bits, so the buffer has to start out as zeros.
  Result.Data.assign(std::size_t(Result.Pitch) * std::size_t(Result.Height), 0);
  for (Integer Row = 0; Row < Result.Height; ++Row) {
    const unsigned char *In = SourceRow(Row);
    Byte *Out = Result.Data.data() + std::size_t(Row) * std::size_t(Result.Pitch);
    for (Integer X = 0; X < Result.Width; ++X) {
      const Byte Coverage = CoverageAt(Source, In, unsigned(X));
      // Mono output cuts at half coverage: 127 leaves the bit clear, 128 sets it.
      if (!Mono)
        Out[X] = Coverage;
      else if (Coverage >= 128)
        Out[X / 8] = Byte(Out[X / 8] | (0x80 >> (X % 8)));
    }
  }
}

} // namespace

// A plain record that can be copied freely. The copy stored in TFaceSize::Glyphs is the one whose
// Glyph gets released, by eviction in GetGlyph or by ~TFaceSize.
struct TFaceGlyph {
  Cardinal Character = 0;
  Cardinal GlyphIndex = 0;
  FT_Glyph Glyph = nullptr;
  /* The outline's size in whole pixels (rounded up), measured when it was loaded. */
  Int64 PixelWidth = 0, PixelHeight = 0;
};

// The outlines cached for one face at one pixel size. Glyphs and Order hold the same characters,
// each once, so a change to one needs the matching change to the other.
struct TFaceSize {
  Integer Size = 0;
  std::unordered_map<Cardinal, TFaceGlyph> Glyphs;
  /* Characters of Glyphs, oldest first: the cache is bounded by Limits().FontMaxCachedGlyphs. */
  std::deque<Cardinal> Order;

  ~TFaceSize()
  {
    for (auto &Pair : Glyphs)
      if (Pair.second.Glyph)
        FT_Done_Glyph(Pair.second.Glyph);
  }
};

class TMgrFont : public TObject {
  ZELMAR_CLASS_NAME(TMgrFont)
public:
  TMgrFont(TFontManager &AManager, const std::string &AUrl, Integer AFaceIndex) : Manager(AManager), Url(AUrl)
  {
    // The download goes through the URL layer's budget (Limits().MaxReadToEndSize).
    Stream = Download(Url, TStreamOptions{TStreamOption::soForceMemoryStream});
    // A memory stream is read in place; any other is copied once.
    const Byte *Memory;
    Int64 Size;
    if (auto *M = dynamic_cast<TMemoryStream *>(Stream.get())) {
      Memory = M->Memory();
      Size = M->Size();
    } else {
      Contents = ReadStreamToString(*Stream);
      // The bytes now live in the member Contents, which must not change while the face is open,
      // because Memory points into it.
      Stream.reset();
      Memory = reinterpret_cast<const Byte *>(Contents.data());
      Size = Int64(Contents.size());
    }
    FaceIndex = AFaceIndex;
    FT_Face NewFace = nullptr;
    // Check knows nothing of the URL, so it is added to the exception here. A throwing constructor
    // skips the destructor, which is why Face is set only after success.
    try {
      Check(FT_New_Memory_Face(Manager.FLibrary, Memory, FT_Long(Size), AFaceIndex, &NewFace),
            Format("loading font %d from file %s", {AFaceIndex, Url}));
    } catch (FreeTypeException &E) {
      E.SetUrl(Url);
      throw;
    }
    Face = NewFace;
  }
  ~TMgrFont() override
  {
    // Cached glyphs go before the face. The members Stream and Contents are destroyed after this
    // body, so the font bytes are still there for FT_Done_Face.
    while (!Sizes.empty())
      Sizes.pop_back();
    if (Face)
      FT_Done_Face(Face);
  }

  TFontManager &Manager;
  FT_Face Face = nullptr;
  std::vector<std::unique_ptr<TFaceSize>> Sizes;
  std::string Url;
  Integer FaceIndex = 0;
  // The entry of Sizes that Face is set to at present, null before the first SelectFont. It lets
  // SelectFont return to this font without applying the size again.
  TFaceSize *LastSize = nullptr;
  /* The whole font file (the downloaded memory stream, or a copy of another
     stream): FreeType reads the face from it for the face's life. */
  TStreamPtr Stream;
  std::string Contents;
};

TFontManager::TFontManager()
{
  if (!FreeTypeLibraryLoaded())
    throw EFreeTypeLibraryNotFound("Cannot load FreeType library, loading font files not possible");
  FT_Library Lib = nullptr;
  const FT_Error Error = FT_Init_FreeType(&Lib);
  if (Error != 0) {
    FLibrary = nullptr;
    Check(Error, "initializing FreeType");
  }
  FLibrary = Lib;
}

TFontManager::~TFontManager()
{
  // FT_Done_FreeType also destroys the faces that are still open, so each TMgrFont has to release
  // its own before that.
  while (!FFonts.empty())
    FFonts.pop_back();
  if (FLibrary)
    FT_Done_FreeType(FLibrary);
}

// Ids are indices into FFonts. Nothing is removed before the destructor, so an id stays valid for
// the manager's life. The URL is compared as text, so two spellings of one address open two faces.
// When loading throws, nothing is appended and a later call tries again.
Integer TFontManager::OpenFont(const std::string &Url, Integer FaceIndex)
{
  if (Url.empty())
    return -1;
  for (Integer I = FontCount() - 1; I >= 0; --I)
    if (FFonts[std::size_t(I)]->Url == Url && FFonts[std::size_t(I)]->FaceIndex == FaceIndex)
      return I;
  FFonts.push_back(std::make_unique<TMgrFont>(*this, Url, FaceIndex));
  return FontCount() - 1;
}

FT_FaceRec_ *TFontManager::GetFace(Integer FontId) const
{
  if (FontId < 0 || FontId >= FontCount())
    return nullptr;
  return FFonts[std::size_t(FontId)]->Face;
}

namespace {

// A face with fixed sizes takes only a strike whose width and height both equal Size. Otherwise
// the size is passed in 1/64 units, so 20 becomes 1280. Zero resolutions mean 72 dpi, where one
// point is one pixel.
void ApplySize(FT_Face Face, Integer Size)
{
  if (Face->face_flags & FT_FACE_FLAG_FIXED_SIZES) {
    bool Found = false;
    for (FT_Int I = 0; I < Face->num_fixed_sizes; ++I)
      if (Face->available_sizes[I].height == Size && Face->available_sizes[I].width == Size)
        Found = true;
    if (!Found)
      throw FreeTypeException(Format("Size %d not available for %s %s",
                                     {Size, std::string(Face->style_name ? Face->style_name : ""),
                                      std::string(Face->family_name ? Face->family_name : "")}));
    Check(FT_Set_Pixel_Sizes(Face, FT_UInt(Size), FT_UInt(Size)), Format("setting pixel size %d", {Size}));
  } else
    Check(FT_Set_Char_Size(Face, FT_F26Dot6(Size) * 64, FT_F26Dot6(Size) * 64, 0, 0),
          Format("setting char size %d", {Size}));
}

} // namespace

void TFontManager::SelectFont(Integer FontId, Integer Size)
{
  if (Size <= 0 || Size > Limits().FontMaxGlyphSize)
    throw FreeTypeException(Format("Font size %d is outside 1..%d (Limits().FontMaxGlyphSize)",
                                   {Size, Limits().FontMaxGlyphSize}));
  TMgrFont *Font = (FontId >= 0 && FontId < FontCount()) ? FFonts[std::size_t(FontId)].get() : nullptr;
  if (!Font)
    throw FreeTypeException(Format("Font id %d is not opened", {FontId}));
  // The size must change together with the font, or FCurrentSize would point into another font's
  // cache.
  if (Font != FCurrentFont) {
    FCurrentFont = Font;
    FCurrentSize = Font->LastSize;
  }
  if (!FCurrentSize || FCurrentSize->Size != Size) {
    TFaceSize *Found = nullptr;
    for (auto S = Font->Sizes.rbegin(); S != Font->Sizes.rend(); ++S)
      if ((*S)->Size == Size) {
        Found = S->get();
        break;
      }
    // The size is applied before the cache entry is added, so a size that FreeType refuses leaves
    // no empty entry behind.
    if (!Found) {
      ApplySize(Font->Face, Size);
      Font->Sizes.push_back(std::make_unique<TFaceSize>());
      Found = Font->Sizes.back().get();
      Found->Size = Size;
    } else
      ApplySize(Font->Face, Size);
    FCurrentSize = Found;
    Font->LastSize = Found;
  }
  FUseKerning = (Font->Face->face_flags & FT_FACE_FLAG_KERNING) != 0;
}

namespace {

// Loads through the face's current size, so Size must be the one SelectFont made current. The
// reference holds until the entry is evicted, which a later call may do; use it before asking for
// the next character.
const TFaceGlyph &GetGlyph(FT_Face Face, TFaceSize &Size, Cardinal C)
{
  const auto Found = Size.Glyphs.find(C);
  if (Found != Size.Glyphs.end())
    return Found->second;
  // Bounded cache: the oldest outline goes first.
  const auto Max = std::size_t(std::max(1, Limits().FontMaxCachedGlyphs));
  // A hit does not renew an entry: the order is that of loading. With a limit of 2 and A, B
  // cached, loading C drops A even if A was just used.
  while (Size.Order.size() >= Max) {
    const auto Oldest = Size.Glyphs.find(Size.Order.front());
    if (Oldest->second.Glyph)
      FT_Done_Glyph(Oldest->second.Glyph);
    Size.Glyphs.erase(Oldest);
    Size.Order.pop_front();
  }
  TFaceGlyph G;
  G.Character = C;
  G.GlyphIndex = FT_Get_Char_Index(Face, C);
  Check(FT_Load_Glyph(Face, G.GlyphIndex, FT_LOAD_DEFAULT), Format("loading glyph %d (FT_Load_Glyph)", {C}));
  // Takes the outline out of the face's slot, which the next FT_Load_Glyph overwrites.
  Check(FT_Get_Glyph(Face->glyph, &G.Glyph), Format("getting glyph %d (FT_Get_Glyph)", {C}));
  // Metrics are in 1/64 pixel: 650 gives (650 + 63) / 64 = 11, and the margin makes it 13.
  G.PixelWidth = (Int64(Face->glyph->metrics.width) + 63) / 64 + 2;
  G.PixelHeight = (Int64(Face->glyph->metrics.height) + 63) / 64 + 2;
  Size.Order.push_back(C);
  return Size.Glyphs[C] = G;
}

} // namespace

std::unique_ptr<TStringBitMaps> TFontManager::RenderTextGray(Integer FontId, const std::string &Text,
                                                             Integer Size)
{
  FRenderMode = FT_RENDER_MODE_NORMAL;
  return RenderText(FontId, Text, Size);
}

std::unique_ptr<TStringBitMaps> TFontManager::RenderTextMono(Integer FontId, const std::string &Text,
                                                             Integer Size)
{
  FRenderMode = FT_RENDER_MODE_MONO;
  return RenderText(FontId, Text, Size);
}

std::unique_ptr<TStringBitMaps> TFontManager::RenderText(Integer FontId, const std::string &Text,
                                                         Integer Size)
{
  SelectFont(FontId, Size);
  FT_Face Face = FCurrentFont->Face;
  auto Result = std::make_unique<TStringBitMaps>();
  Result->Mode = FRenderMode == FT_RENDER_MODE_MONO ? TBitmapMode::bmMono : TBitmapMode::bmGray;
  const std::vector<Cardinal> Codes = UTF8ToCodePoints(Text);
  Result->Bitmaps.resize(Codes.size());
  // Pen and kerning distances are in 1/64 pixel.
  FT_Vector Pen{0, 0};
  FT_UInt PreviousIndex = 0;
  FT_Pos PreviousPenX = 0;
  const Integer MaxSide = Limits().FontMaxGlyphSize;
  for (std::size_t I = 0; I < Codes.size(); ++I) {
    const TFaceGlyph &G = GetGlyph(Face, *FCurrentSize, Codes[I]);
    // Index 0 is the missing glyph and also stands for the start of the text, so neither takes
    // part in a kerning pair.
    if (FUseKerning && G.GlyphIndex != 0 && PreviousIndex != 0) {
      PreviousPenX = Pen.x;
      FT_Vector Delta;
      Check(FT_Get_Kerning(Face, PreviousIndex, G.GlyphIndex, FT_KERNING_DEFAULT, &Delta),
            "determining kerning distance");
      Pen.x += Delta.x;
    }
    // A face may claim huge glyph boxes: refuse them before FreeType allocates the bitmap.
    if (G.PixelWidth > MaxSide || G.PixelHeight > MaxSide)
      throw FreeTypeException(
          Format("Glyph of character %d is larger than %dx%d pixels (Limits().FontMaxGlyphSize)",
                 {Codes[I], MaxSide, MaxSide}),
          FCurrentFont->Url, TDataPosition(), TDataFailure::dfTooLarge);
    // Converting without destroying the source makes a new bitmap glyph and leaves
    // the cached outline as it was: no copy of the outline is needed.
    FT_Glyph Copy = G.Glyph;
    Check(FT_Glyph_To_Bitmap(&Copy, FT_Render_Mode(FRenderMode), &Pen, 0), "making string bitmaps step 4");
    auto *BG = reinterpret_cast<FT_BitmapGlyph>(Copy);
    TGlyphBitmap &R = Result->Bitmaps[I];
    // A glyph's advance is 16.16 fixed point. Ten pixels are 655360: shifted by 6 they give 10240,
    // in 1/1024 pixel, and shifted by 10 below they give 640 for the pen.
    R.AdvanceX = Integer(Copy->advance.x >> 6);
    R.AdvanceY = Integer(Copy->advance.y >> 6);
    R.X = Integer(Pen.x >> 6) + BG->left;
    R.Y = Integer(Pen.y >> 6) - BG->top;
    CopyGlyphBitmap(BG->bitmap, Result->Mode, R);
    Pen.x += Copy->advance.x >> 10;
    // Kerning may not move the pen back past its place before the pair. From 640, a kerning of
    // -128 and an advance of 64 lead to 576, which is raised to 640.
    if (Pen.x < PreviousPenX)
      Pen.x = PreviousPenX;
    // A glyph that was a bitmap already comes back as itself: it stays cached.
    if (Copy != G.Glyph)
      FT_Done_Glyph(Copy);
    PreviousIndex = G.GlyphIndex;
  }
  Result->Text = Text;
  return Result;
}

bool TFontManager::RenderCharacter(Integer FontId, Cardinal Code, Integer Size, TBitmapMode Mode,
                                   TGlyphBitmap &Bitmap)
{
  // Only a character whose UTF-8 text decodes back to itself alone renders as RenderText would.
  char Text[4];
  const Integer Length = UnicodeToUTF8Buf(Code, Text);
  Integer DecodedLength = 0;
  // Tested before anything is selected or written, so a refused code leaves both Bitmap and the
  // current font as they were.
  if (Length <= 0 || UTF8CharacterToUnicode(Text, Length, DecodedLength) != Code || DecodedLength != Length)
    return false;
  SelectFont(FontId, Size);
  FT_Face Face = FCurrentFont->Face;
  const FT_UInt GlyphIndex = FT_Get_Char_Index(Face, Code);
  Check(FT_Load_Glyph(Face, GlyphIndex, FT_LOAD_DEFAULT), Format("loading glyph %d (FT_Load_Glyph)", {Code}));
  // The slot belongs to the face and is reused by the next load, so the pixels are copied out
  // before returning.
  FT_GlyphSlot Slot = Face->glyph;
  // The same bound as RenderText, checked before FreeType allocates the bitmap.
  const Integer MaxSide = Limits().FontMaxGlyphSize;
  if ((Int64(Slot->metrics.width) + 63) / 64 + 2 > MaxSide ||
      (Int64(Slot->metrics.height) + 63) / 64 + 2 > MaxSide)
    throw FreeTypeException(
        Format("Glyph of character %d is larger than %dx%d pixels (Limits().FontMaxGlyphSize)",
               {Code, MaxSide, MaxSide}),
        FCurrentFont->Url, TDataPosition(), TDataFailure::dfTooLarge);
  // An embedded strike is already a bitmap and needs no rendering; CopyGlyphBitmap converts it if
  // Mode differs.
  if (Slot->format != FT_GLYPH_FORMAT_BITMAP)
    Check(FT_Render_Glyph(Slot, Mode == TBitmapMode::bmMono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL),
          "making string bitmaps step 4");
  // Advances as RenderText keeps them: 1/1024 pixel.
  Bitmap.AdvanceX = Integer(Slot->advance.x * 16);
  Bitmap.AdvanceY = Integer(Slot->advance.y * 16);
  Bitmap.X = Slot->bitmap_left;
  // FreeType measures bitmap_top upwards from the baseline, while Y grows downwards: a top of 15
  // gives -15.
  Bitmap.Y = -Slot->bitmap_top;
  CopyGlyphBitmap(Slot->bitmap, Mode, Bitmap);
  return true;
}

// If the constructor throws, TheManager stays empty and the next call tries again.
TFontManager &GlobalFontManager()
{
  if (!TheManager)
    TheManager = std::make_unique<TFontManager>();
  return *TheManager;
}

void FreeGlobalFontManager()
{
  TheManager.reset();
}

} // namespace zelmar
