// GIF through giflib: the first frame on its logical screen (transparent where the
// frame does not cover it); written as one frame, with an exact palette when the
// picture has at most 255 colours and a uniform colour cube otherwise.

#include <algorithm>
#include <map>
#include <vector>

#include <gif_lib.h>

#include "engine/images/codec_internal.h"
#include "engine/images/image_budget.h"

namespace zelmar::codec_kit {

namespace {

// Reads and writes GIF pictures through giflib, which pulls and pushes its bytes through callbacks
// over a memory span and a string. Reading walks the records up to the first image, decodes its
// palette indexes into a raster and only then paints them onto a zeroed A8R8G8B8 screen. Writing
// passes over the pixels twice: once to collect the colours and settle the palette, once to turn
// each pixel into an index. Both directions keep the giflib handle in a closer object, so an
// exception or an early return still releases it. The reader throws on giflib errors, while the
// writer returns false.
struct TGifInput {
  const Byte *Data;
  std::size_t Size, Pos;
};

// N is clamped to what is left, so Pos never passes Size and the subtraction cannot wrap. At the
// end of the data the count comes back short, finally 0, and giflib turns that into a read error.
int GifRead(GifFileType *Gif, GifByteType *Buffer, int Count)
{
  TGifInput *In = static_cast<TGifInput *>(Gif->UserData);
  std::size_t N = std::min<std::size_t>(std::size_t(Count), In->Size - In->Pos);
  std::memcpy(Buffer, In->Data + In->Pos, N);
  In->Pos += N;
  return int(N);
}

// An exception must not unwind through giflib's C frames, so a failed append becomes a count of 0,
// which giflib takes as a write error.
int GifWrite(GifFileType *Gif, const GifByteType *Buffer, int Count)
{
  std::string *Out = static_cast<std::string *>(Gif->UserData);
  try {
    Out->append(reinterpret_cast<const char *>(Buffer), std::size_t(Count));
  } catch (...) {
    return 0;
  }
  return Count;
}

// Owns the giflib handle for one scope. FDecoder picks the matching close function, since giflib
// closes readers and writers differently.
class TGifCloser {
public:
  explicit TGifCloser(GifFileType *Gif, bool Decoder) : FGif(Gif), FDecoder(Decoder) {}
  ~TGifCloser() { Close(); }
  // Clearing FGif makes a second call a no-op that returns 0, so the writer can close early to
  // learn the result and the destructor then does nothing.
  int Close()
  {
    int Error = 0;
    if (FGif) {
      if (FDecoder)
        DGifCloseFile(FGif, &Error);
      else if (EGifCloseFile(FGif, &Error) == GIF_OK)
        Error = 0;
      FGif = nullptr;
    }
    return Error;
  }

private:
  GifFileType *FGif;
  bool FDecoder;
};

[[noreturn]] void GifFail(int Error)
{
  // giflib has no text (a null pointer) for some codes, 0 among them.
  const char *Text = GifErrorString(Error);
  throw ECodecKitError(Text ? std::string("GIF error: ") + Text : "GIF error: code " + std::to_string(Error));
}

} // namespace

// Image is not touched until the whole frame has been decoded; an error before that point throws
// and leaves it as it was.
void ReadGIF(std::span<const Byte> Data, TKitImage &Image)
{
  TGifInput In{Data.data(), Data.size(), 0};
  int Error = 0;
  GifFileType *Gif = DGifOpen(&In, GifRead, &Error);
  if (!Gif)
    GifFail(Error);
  TGifCloser Closer(Gif, true);
  if (Gif->SWidth <= 0 || Gif->SHeight <= 0)
    throw ECodecKitError("GIF error: invalid screen size");
  // Checked before anything is allocated: the screen costs 4 bytes per pixel in the result, the
  // frame below 1 byte per pixel in the raster.
  CheckImageSize(Cardinal(Gif->SWidth), Cardinal(Gif->SHeight), 1, 4);

  // Palette indexes run from 0 to 255, so -1 matches no pixel.
  int Transparent = -1;
  for (;;) {
    GifRecordType Type;
    if (DGifGetRecordType(Gif, &Type) == GIF_ERROR)
      GifFail(Gif->Error);
    if (Type == TERMINATE_RECORD_TYPE)
      throw ECodecKitError("GIF error: no image in the file");
    if (Type == EXTENSION_RECORD_TYPE) {
      int Code;
      GifByteType *Ext;
      if (DGifGetExtension(Gif, &Code, &Ext) == GIF_ERROR)
        GifFail(Gif->Error);
      // Ext[0] is the length of the block and its data starts at Ext[1]. The setting applies to
      // the image that follows, so when several such blocks precede it the last one decoded wins.
      if (Code == GRAPHICS_EXT_FUNC_CODE && Ext && Ext[0] >= 4) {
        GraphicsControlBlock Gcb;
        if (DGifExtensionToGCB(Ext[0], Ext + 1, &Gcb) == GIF_OK)
          Transparent = Gcb.TransparentColor;
      }
      // The remaining sub-blocks must be consumed up to the terminator, where giflib sets Ext to
      // null; otherwise the next record would be read from the middle of this extension.
      while (Ext)
        if (DGifGetExtensionNext(Gif, &Ext) == GIF_ERROR)
          GifFail(Gif->Error);
      continue;
    }
    if (Type != IMAGE_DESC_RECORD_TYPE)
      continue;
    if (DGifGetImageDesc(Gif) == GIF_ERROR)
      GifFail(Gif->Error);
    const GifImageDesc &D = Gif->Image;
    if (D.Width <= 0 || D.Height <= 0)
      throw ECodecKitError("GIF error: invalid frame size");
    CheckImageSize(Cardinal(D.Width), Cardinal(D.Height), 1, 1);
    // LZW codes are at least 1 bit and stand for at most 4096 pixels: a frame
    // larger than that allows for the data left is cut short.
    if (QWord(D.Width) * QWord(D.Height) > QWord(In.Size - In.Pos) * 8 * 4096)
      throw ECodecKitError("GIF error: the image data is shorter than the frame size needs");
    std::vector<GifPixelType> Raster(std::size_t(D.Width) * D.Height);
    if (D.Interlace) {
      // Interlaced rows arrive in four passes. For a height of 10 they are 0 and 8, then 4, then 2
      // and 6, then 1, 3, 5, 7 and 9, so each row is decoded straight into its final place.
      static const int Offsets[4] = {0, 4, 2, 1}, Steps[4] = {8, 8, 4, 2};
      for (int Pass = 0; Pass < 4; Pass++)
        for (int Y = Offsets[Pass]; Y < D.Height; Y += Steps[Pass])
          if (DGifGetLine(Gif, &Raster[std::size_t(Y) * D.Width], D.Width) == GIF_ERROR)
            GifFail(Gif->Error);
    } else
      for (int Y = 0; Y < D.Height; Y++)
        if (DGifGetLine(Gif, &Raster[std::size_t(Y) * D.Width], D.Width) == GIF_ERROR)
          GifFail(Gif->Error);

    // A frame's own palette takes precedence over the one shared by the file. Both may be absent,
    // hence the null test on Map below.
    const ColorMapObject *Map = D.ColorMap ? D.ColorMap : Gif->SColorMap;
    // Allocate zeroes the pixels, which is what makes the uncovered part of the screen
    // transparent.
    Image.Allocate(Cardinal(Gif->SWidth), Cardinal(Gif->SHeight), kfA8R8G8B8);
    for (int Y = 0; Y < D.Height; Y++) {
      // The frame may stick out of the logical screen, so rows and columns outside it are dropped
      // one by one.
      int SY = D.Top + Y;
      if (SY < 0 || SY >= Gif->SHeight)
        continue;
      for (int X = 0; X < D.Width; X++) {
        int SX = D.Left + X;
        if (SX < 0 || SX >= Gif->SWidth)
          continue;
        int Index = Raster[std::size_t(Y) * D.Width + X];
        Byte *P = Image.Row(Cardinal(SY)) + 4 * std::size_t(SX);
        if (Index == Transparent)
          continue; // stays transparent black
        // An index with no palette entry keeps the zeroed colour and still gets full alpha, so it
        // shows as opaque black.
        if (Map && Index < Map->ColorCount) {
          const GifColorType &C = Map->Colors[Index];
          P[0] = C.Blue;
          P[1] = C.Green;
          P[2] = C.Red;
        }
        P[3] = 255;
      }
    }
    return;
  }
}

bool WriteGIF(const TKitImage &Image, std::string &Out)
{
  // GIF stores its sizes in 16 bits.
  if (Image.Format != kfA8R8G8B8 || Image.Width > 0xFFFF || Image.Height > 0xFFFF)
    return false;
  Cardinal W = Image.Width, H = Image.Height;
  std::size_t Count = std::size_t(W) * H;
  const Byte *Px = Image.Data.data();

  // Exact palette when the opaque colours fit beside one transparent entry.
  std::map<Cardinal, int> Colors;
  bool AnyTransparent = false;
  bool Exact = true;
  for (std::size_t I = 0; I < Count; I++) {
    const Byte *P = Px + 4 * I;
    // GIF has no partial alpha: 127 becomes transparent and 128 opaque. The second pass must use
    // the same limit, or it would look up colours that were not collected here.
    if (P[3] < 128) {
      AnyTransparent = true;
      continue;
    }
    // Collecting stops at the 256th colour, but the loop runs on because AnyTransparent still has
    // to be found.
    if (Exact) {
      Colors.emplace(Cardinal(P[2]) << 16 | Cardinal(P[1]) << 8 | P[0], 0);
      if (Colors.size() > 255)
        Exact = false;
    }
  }
  std::vector<GifColorType> Palette;
  if (Exact) {
    for (auto &[Rgb, Index] : Colors) {
      // The map is ordered by its key, so indexes follow the packed red, green, blue value and do
      // not depend on where a colour first appears.
      Index = int(Palette.size());
      Palette.push_back({Byte(Rgb >> 16), Byte(Rgb >> 8), Byte(Rgb)});
    }
  } else {
    // 6 x 7 x 6 levels of red, green, blue.
    for (int R = 0; R < 6; R++)
      for (int G = 0; G < 7; G++)
        for (int B = 0; B < 6; B++)
          Palette.push_back({Byte(R * 255 / 5), Byte(G * 255 / 6), Byte(B * 255 / 5)});
  }
  int TransparentIndex = -1;
  if (AnyTransparent) {
    // This entry always fits: at most 255 exact colours, or the 252 of the cube, come before it.
    TransparentIndex = int(Palette.size());
    Palette.push_back({0, 0, 0});
  }
  // giflib accepts only colour maps whose size is a power of two. Five entries are padded with
  // black to 8, and 253 to 256.
  int MapSize = 2;
  while (MapSize < int(Palette.size()))
    MapSize *= 2;
  Palette.resize(std::size_t(MapSize), GifColorType{0, 0, 0});

  std::vector<GifPixelType> Line(W);
  Out.clear();
  int Error = 0;
  GifFileType *Gif = EGifOpen(&Out, GifWrite, &Error);
  if (!Gif)
    return false;
  TGifCloser Closer(Gif, false);
  EGifSetGifVersion(Gif, true);
  ColorMapObject *Map = GifMakeMapObject(MapSize, Palette.data());
  if (!Map)
    return false;
  bool Ok = EGifPutScreenDesc(Gif, int(W), int(H), 8, 0, Map) == GIF_OK;
  if (Ok && TransparentIndex >= 0) {
    GraphicsControlBlock Gcb{};
    Gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    Gcb.DelayTime = 0;
    Gcb.TransparentColor = TransparentIndex;
    GifByteType Ext[4];
    std::size_t Len = EGifGCBToExtension(&Gcb, Ext);
    Ok = EGifPutExtension(Gif, GRAPHICS_EXT_FUNC_CODE, int(Len), Ext) == GIF_OK;
  }
  // No local palette is passed, so the frame uses the screen's palette.
  Ok = Ok && EGifPutImageDesc(Gif, 0, 0, int(W), int(H), false, nullptr) == GIF_OK;
  for (Cardinal Y = 0; Ok && Y < H; Y++) {
    const Byte *Row = Image.Row(Y);
    for (Cardinal X = 0; X < W; X++) {
      const Byte *P = Row + 4 * X;
      // With the cube each channel is rounded to its nearest level and the index follows the order
      // in which the palette was filled: red 128 gives (640 + 127) / 255 = level 3, which adds 3 *
      // 42 = 126.
      if (P[3] < 128)
        Line[X] = GifPixelType(TransparentIndex);
      else if (Exact)
        Line[X] = GifPixelType(Colors[Cardinal(P[2]) << 16 | Cardinal(P[1]) << 8 | P[0]]);
      else
        Line[X] =
            GifPixelType((P[2] * 5 + 127) / 255 * 42 + (P[1] * 6 + 127) / 255 * 6 + (P[0] * 5 + 127) / 255);
    }
    Ok = EGifPutLine(Gif, Line.data(), int(W)) == GIF_OK;
  }
  // giflib made its own copy of the map for the screen descriptor, so this one is released here.
  GifFreeMapObject(Map);
  // Closing writes the trailer through GifWrite and can fail, so it comes first and runs even when
  // Ok is already false. After a failure Out may hold part of a file.
  return Closer.Close() == 0 && Ok;
}

} // namespace zelmar::codec_kit
