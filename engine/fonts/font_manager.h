#pragma once
// TFontManager: FreeType faces opened from URLs (the file is downloaded into
// memory once), per-size caches of glyph outlines, and the rendering of a string
// into one bitmap per character. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct FT_GlyphRec_;

namespace zelmar {

/* FreeType failed on a font file (a data error with the font's URL where known),
   or a font operation was refused. */
ZELMAR_DECLARE_EXCEPTION(FreeTypeException, EDataError)
ZELMAR_DECLARE_EXCEPTION(EFreeTypeLibraryNotFound, FreeTypeException)

/* One rendered character. X, Y: offset of the top-left pixel from the string's
   origin, Y growing downwards. Advances in 1/1024 pixel. Data: Height rows of
   Pitch bytes, top row first (1-bit rows: 8 pixels per byte, MSB first). */
struct TGlyphBitmap {
  Integer Height = 0, Width = 0, Pitch = 0;
  Integer X = 0, Y = 0;
  Integer AdvanceX = 0, AdvanceY = 0;
  std::vector<Byte> Data;
};

enum class TBitmapMode { bmGray, bmMono };

class TStringBitMaps : public TObject {
  ZELMAR_CLASS_NAME(TStringBitMaps)
public:
  std::vector<TGlyphBitmap> Bitmaps;
  std::string Text;
  TBitmapMode Mode = TBitmapMode::bmGray;
};

class TMgrFont;

class TFontManager : public TObject {
  ZELMAR_CLASS_NAME(TFontManager)
public:
  /* Raises EFreeTypeLibraryNotFound without FreeType. */
  TFontManager();
  ~TFontManager() override;
  TFontManager(const TFontManager &) = delete;
  TFontManager &operator=(const TFontManager &) = delete;

  /* The id of the face FaceIndex of Url, opened (downloaded) on first use; -1 for "". */
  Integer OpenFont(const std::string &Url, Integer FaceIndex);
  std::unique_ptr<TStringBitMaps> RenderTextGray(Integer FontId, const std::string &Text, Integer Size);
  std::unique_ptr<TStringBitMaps> RenderTextMono(Integer FontId, const std::string &Text, Integer Size);
  /* One character alone: the bitmap RenderTextGray (Mode bmGray) or RenderTextMono
     give for its one-character text, rendered straight from FreeType's glyph
     slot, without keeping the outline in the glyph cache. False, with Bitmap
     untouched, when Code is no Unicode scalar value (the caller then renders
     the text). Raises what RenderText raises. */
  bool RenderCharacter(Integer FontId, Cardinal Code, Integer Size, TBitmapMode Mode, TGlyphBitmap &Bitmap);
  /* The FreeType face of an opened font (nil for an unknown id). */
  FT_FaceRec_ *GetFace(Integer FontId) const;
  Integer FontCount() const { return static_cast<Integer>(FFonts.size()); }

private:
  friend class TMgrFont;
  std::unique_ptr<TStringBitMaps> RenderText(Integer FontId, const std::string &Text, Integer Size);
  void SelectFont(Integer FontId, Integer Size);

  FT_LibraryRec_ *FLibrary = nullptr;
  std::vector<std::unique_ptr<TMgrFont>> FFonts;
  TMgrFont *FCurrentFont = nullptr;
  struct TFaceSize *FCurrentSize = nullptr;
  Integer FRenderMode = 0;
  bool FUseKerning = false;
};

/* The process-wide manager, created on first use (may raise EFreeTypeLibraryNotFound). */
TFontManager &GlobalFontManager();
/* Frees the process-wide manager (shutdown). */
void FreeGlobalFontManager();

} // namespace zelmar
