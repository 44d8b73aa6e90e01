// Resizing (the engine's nearest and bilinear resampling, the kit's filters),
// resizing and drawing with unscaled corners, rotation, flipping, tiling,
// extraction, channel conversions, alpha bleeding and RGBE colours.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/images/image_budget.h"
#include "engine/images/image_internal.h"
#include "engine/images/images.h"

namespace zelmar {

using namespace image_internal;

// Coordinates are scaled by the ratio of the whole image sizes, not of the rectangles. DestRect
// selects the pixels written and SourceRect only limits where they are read, so a caller that
// passes parts must choose rectangles that correspond under that scale, as Resize3x3 does.
// DestRect must lie inside the destination, since writes are not checked against it.
void InternalResize(Cardinal PixelSize, const void *SourceData, const TRectangle &SourceRect,
                    Cardinal SourceWidth, Cardinal SourceHeight, void *DestData, const TRectangle &DestRect,
                    Cardinal DestWidth, Cardinal DestHeight, TResizeInterpolation Interpolation,
                    TMixColorsFunction MixColors)
{
  // Tested before the empty cases, so an unsupported interpolation raises even when there is
  // nothing to copy.
  if (Interpolation != riNearest && Interpolation != riBilinear)
    throw EInternalError("Unknown Interpolation for InternalResize");
  if (SourceRect.IsEmpty() || DestRect.IsEmpty() || DestWidth == 0 || DestHeight == 0)
    return;
  const Byte *Source = static_cast<const Byte *>(SourceData);
  Byte *Dest = static_cast<Byte *>(DestData);
  // Right and Top are inclusive, the last readable column and row; the sums are made in Int64 so
  // that they cannot overflow Integer.
  const Int64 Left = SourceRect.Left, Right = Int64(SourceRect.Left) + SourceRect.Width - 1;
  const Int64 Bottom = SourceRect.Bottom, Top = Int64(SourceRect.Bottom) + SourceRect.Height - 1;
  auto ClampX = [&](Int64 X) { return std::clamp(X, Left, Right); };
  auto ClampY = [&](Int64 Y) { return std::clamp(Y, Bottom, Top); };
  auto SourcePixel = [&](Int64 X, Int64 Y) {
    return Source + (std::size_t(Y) * SourceWidth + std::size_t(X)) * PixelSize;
  };
  const Int64 DestEndY = Int64(DestRect.Bottom) + DestRect.Height,
              DestEndX = Int64(DestRect.Left) + DestRect.Width;
  for (Int64 DestY = DestRect.Bottom; DestY < DestEndY; DestY++) {
    Byte *Out = Dest + (std::size_t(DestY) * DestWidth + std::size_t(DestRect.Left)) * PixelSize;
    if (Interpolation == riNearest) {
      // Integer division rounds down: enlarging 4 rows to 8, destination row 5 reads source row 5
      // x 4 / 8 = 2.
      const Int64 SourceY = ClampY(DestY * SourceHeight / DestHeight);
      for (Int64 DestX = DestRect.Left; DestX < DestEndX; DestX++, Out += PixelSize)
        std::memcpy(Out, SourcePixel(ClampX(DestX * SourceWidth / DestWidth), SourceY), PixelSize);
    } else {
      const Single FY = Single(double(DestY) * SourceHeight / DestHeight);
      // At the last row of SourceRect, Y1 equals Y0, so the row blends with itself instead of
      // reading past the part. Enlarging 2 rows to 8, destination row 3 lies at 0.75 and mixes
      // rows 0 and 1 with FracY = 0.75.
      const Int64 Y0 = ClampY(Int64(FY)), Y1 = std::min(Y0 + 1, Top);
      const Single FracY = FY - std::trunc(FY);
      for (Int64 DestX = DestRect.Left; DestX < DestEndX; DestX++, Out += PixelSize) {
        const Single FX = Single(double(DestX) * SourceWidth / DestWidth);
        const Int64 X0 = ClampX(Int64(FX)), X1 = std::min(X0 + 1, Right);
        const Single FracX = FX - std::trunc(FX);
        // The weights must stay in the order of the four pointers passed below: (X1, Y1), (X0,
        // Y1), (X0, Y0), (X1, Y0). FracX = 0.25 and FracY = 0.5 give 0.125, 0.375, 0.375 and
        // 0.125, which add up to 1.
        const TVector4 Weights(FracX * FracY, (1 - FracX) * FracY, (1 - FracX) * (1 - FracY),
                               (1 - FracY) * FracX);
        MixColors(Out, Weights,
                  {SourcePixel(X1, Y1), SourcePixel(X0, Y1), SourcePixel(X0, Y0), SourcePixel(X1, Y0)});
      }
    }
  }
}

namespace {

bool IsInternal(TResizeInterpolation Interpolation)
{
  return Interpolation == riNearest || Interpolation == riBilinear;
}

bool IsFloatClass(const TZelmarImage &Image)
{
  // A byte class uses one byte per component, so the two numbers agree; with four-byte floats the
  // pixel size is larger than the count.
  return Image.PixelSize() != Image.ColorComponentsCount();
}

/* Resamples every layer of Source into Dest (already sized W x H x Source depth) with
   the kit's filter, keeping float components as they are. */
void KitResample(const TZelmarImage &Source, TZelmarImage &Dest, TResizeInterpolation Interpolation)
{
  if (Dest.IsEmpty())
    return;
  // ResampleFloats needs non-zero sizes, so an empty source never reaches it and the destination
  // is filled with zero bytes instead.
  if (Source.IsEmpty()) {
    std::memset(Dest.RawPixels(), 0, Dest.Size());
    return;
  }
  const bool Floats = IsFloatClass(Source);
  // A Single takes 4 bytes, so a 16-byte float pixel has 4 components.
  const Cardinal Components = Floats ? Source.PixelSize() / 4 : Source.PixelSize();
  const std::size_t InValues = std::size_t(Source.Width()) * Source.Height() * Components;
  const std::size_t OutValues = std::size_t(Dest.Width()) * Dest.Height() * Components;
  std::vector<Single> Layer(Floats ? 0 : InValues);
  for (Cardinal Z = 0; Z < Source.Depth(); Z++) {
    const Single *In;
    // Float layers are read in place, which relies on a layer's rows lying one after another in
    // memory. Byte layers go through the Layer buffer, keeping their 0..255 scale.
    if (Floats)
      In = reinterpret_cast<const Single *>(Source.RowPtr(0, Z));
    else {
      const Byte *Bytes = Source.RowPtr(0, Z);
      for (std::size_t I = 0; I < InValues; I++)
        Layer[I] = Bytes[I];
      In = Layer.data();
    }
    const std::vector<Single> Out = ResampleFloats(In, Source.Width(), Source.Height(), Components,
                                                   Dest.Width(), Dest.Height(), Interpolation);
    if (Floats)
      std::memcpy(Dest.RowPtr(0, Z), Out.data(), OutValues * sizeof(Single));
    else {
      Byte *Bytes = Dest.RowPtr(0, Z);
      // Filters with negative lobes, such as Lanczos, can overshoot the input range, so bytes are
      // clamped on the way back; float layers above keep the overshoot.
      for (std::size_t I = 0; I < OutValues; I++)
        Bytes[I] = RoundClampByte(Out[I]);
    }
  }
}

/* Every layer of Source into Dest with InternalResize. */
void InternalResizeLayers(const TZelmarImage &Source, TZelmarImage &Dest, TResizeInterpolation Interpolation)
{
  for (Cardinal Z = 0; Z < Source.Depth(); Z++)
    InternalResize(Source.PixelSize(), Source.RowPtr(0, Z), Source.Rect(), Source.Width(), Source.Height(),
                   Dest.RowPtr(0, Z), Dest.Rect(), Dest.Width(), Dest.Height(), Interpolation,
                   ImageClassData(Source.ClassType()).MixColors);
}

} // namespace

void TZelmarImage::Resize(Cardinal ResizeWidth, Cardinal ResizeHeight, TResizeInterpolation Interpolation)
{
  // The early return is for nearest and bilinear only, where an unchanged size changes nothing.
  // The kit's filters run even at the same size, since they may alter the pixels.
  if (IsInternal(Interpolation) && !(ResizeWidth != 0 && ResizeWidth != Width()) &&
      !(ResizeHeight != 0 && ResizeHeight != Height()))
    return;
  auto Result = MakeResized(ResizeWidth, ResizeHeight, Interpolation);
  // The URL is saved before Assign and put back after it, so the image keeps its own whatever the
  // temporary carries.
  const std::string OldUrl = Url();
  Assign(*Result);
  SetUrl(OldUrl);
}

std::unique_ptr<TZelmarImage> TZelmarImage::MakeResized(Cardinal ResizeWidth, Cardinal ResizeHeight,
                                                        TResizeInterpolation Interpolation) const
{
  // Zero is resolved per axis: 0 x 50 on a 100 x 80 image gives 100 x 50.
  if (ResizeWidth == 0)
    ResizeWidth = Width();
  if (ResizeHeight == 0)
    ResizeHeight = Height();
  // Every layer is resampled: the depth is kept.
  auto Result = Create(ClassType(), ResizeWidth, ResizeHeight, std::max(Depth(), Cardinal(1)));
  if (IsInternal(Interpolation)) {
    Result->SetUrl(Url());
    if (!IsEmpty())
      InternalResizeLayers(*this, *Result, Interpolation);
  } else
    KitResample(*this, *Result, Interpolation);
  Result->CopyPropertiesFrom(*this);
  return Result;
}

// Corners holds top, right, bottom and left widths in X, Y, Z and W. They are scaled together with
// the image and written back on success. Zero does not mean "keep the size" here: on an image with
// pixels it fails the corner check and raises.
void TZelmarImage::Resize3x3(Cardinal ResizeWidth, Cardinal ResizeHeight, TVector4Integer &Corners,
                             TResizeInterpolation Interpolation)
{
  if (ResizeWidth == Width() && ResizeHeight == Height())
    return;
  const Int64 OldW = Width(), OldH = Height(), NewW = ResizeWidth, NewH = ResizeHeight;
  auto Scaled = [](Integer Corner, Int64 NewSize, Int64 OldSize) {
    // Each corner scales with its own axis, rounding down: a left corner of 10 becomes 25 when the
    // width goes from 100 to 250. An old size of 0 would divide by zero and gives 0.
    return OldSize == 0 ? 0 : Integer(Int64(Corner) * NewSize / OldSize);
  };
  TVector4Integer NewCorners(Scaled(Corners.X, NewH, OldH), Scaled(Corners.Y, NewW, OldW),
                             Scaled(Corners.Z, NewH, OldH), Scaled(Corners.W, NewW, OldW));
  // The strict comparisons leave at least one pixel between opposite corners, before and after
  // resizing. The check comes before any change, so a raise leaves both the image and Corners as
  // they were.
  if (!(Int64(Corners.W) + Corners.Y < OldW && Int64(Corners.Z) + Corners.X < OldH &&
        Int64(NewCorners.W) + NewCorners.Y < NewW && Int64(NewCorners.Z) + NewCorners.X < NewH) ||
      Corners.X < 0 || Corners.Y < 0 || Corners.Z < 0 || Corners.W < 0)
    throw Exception(FormatWithDot(
        "TZelmarImage.Resize3x3: Cannot resize image with corners because corners are larger then image "
        "size. "
        "Source corners: %s, source size: %dx%d, destination corners: %s, destination size: %dx%d",
        {Corners.ToString(), Width(), Height(), NewCorners.ToString(), ResizeWidth, ResizeHeight}));
  if (Interpolation != riNearest && Interpolation != riBilinear)
    throw EInternalError("Unknown Interpolation for InternalResize");

  auto Result = Create(ClassType(), ResizeWidth, ResizeHeight, std::max(Depth(), Cardinal(1)));
  // Split positions: columns 0, left, width - right, width; rows 0, bottom, height - top, height.
  const Int64 OldX[4] = {0, Corners.W, OldW - Corners.Y, OldW},
              OldY[4] = {0, Corners.Z, OldH - Corners.X, OldH};
  // With a new width of 100, left 10 and right 20, the columns split at 0, 10, 80 and 100. A
  // corner of 0 makes an empty part, which InternalResize skips.
  const Int64 NewX[4] = {0, NewCorners.W, NewW - NewCorners.Y, NewW},
              NewY[4] = {0, NewCorners.Z, NewH - NewCorners.X, NewH};
  for (Cardinal Z = 0; Z < Depth() && !IsEmpty(); Z++)
    for (int X = 0; X < 3; X++)
      for (int Y = 0; Y < 3; Y++) {
        const TRectangle SourcePart{Integer(OldX[X]), Integer(OldY[Y]), Cardinal(OldX[X + 1] - OldX[X]),
                                    Cardinal(OldY[Y + 1] - OldY[Y])};
        const TRectangle DestPart{Integer(NewX[X]), Integer(NewY[Y]), Cardinal(NewX[X + 1] - NewX[X]),
                                  Cardinal(NewY[Y + 1] - NewY[Y])};
        // Each part reads only inside its own SourcePart, so bilinear mixing does not pull border
        // colours into the centre or the other way round.
        InternalResize(PixelSize(), RowPtr(0, Z), SourcePart, Width(), Height(), Result->RowPtr(0, Z),
                       DestPart, ResizeWidth, ResizeHeight, Interpolation,
                       ImageClassData(ClassType()).MixColors);
      }
  const std::string OldUrl = Url();
  Assign(*Result);
  SetUrl(OldUrl);
  // Set last, because the split positions above still use the old corners.
  Corners = NewCorners;
}

void TZelmarImage::DrawFrom3x3(const TRectangle &DestRect, const TZelmarImage &Source,
                               const TVector4Integer &SourceCorners, TDrawMode DrawMode,
                               TResizeInterpolation Interpolation)
{
  const Integer L = DestRect.Left, B = DestRect.Bottom;
  const Int64 DW = DestRect.Width, DH = DestRect.Height, SW = Source.Width(), SH = Source.Height();
  const TVector4Integer &C = SourceCorners;
  // Unlike Resize3x3, corners that do not fit are logged and nothing is drawn. The corners are not
  // scaled here, so the same four widths must fit both the source and the draw area.
  if (!(SW > Int64(C.W) + C.Y && DW > Int64(C.W) + C.Y && SH > Int64(C.Z) + C.X && DH > Int64(C.Z) + C.X)) {
    WriteLogFormat(
        "TZelmarImage.Dest3x3",
        "Image corners are too large to draw it: corners are %d %d %d %d, image size is %d %d, draw area "
        "size is %d %d",
        {C.X, C.Y, C.Z, C.W, SW, SH, DW, DH});
    return;
  }
  auto DrawPart = [&](Int64 DX, Int64 DY, Int64 DPW, Int64 DPH, Int64 SX, Int64 SY, Int64 SPW, Int64 SPH) {
    if (DPW <= 0 || DPH <= 0 || SPW <= 0 || SPH <= 0)
      return;
    // Equal sizes need no resampling; the four corners always take this path.
    if (DPW == SPW && DPH == SPH) {
      DrawFrom(Source, Integer(DX), Integer(DY), Integer(SX), Integer(SY), Integer(SPW), Integer(SPH),
               DrawMode);
      return;
    }
    // The part is copied out before resizing, so the filter cannot read pixels of a neighbouring
    // part. The copy uses dmOverwrite to take the pixels as they are; DrawMode is applied once, in
    // the final draw.
    auto Part = Create(Source.ClassType(), Cardinal(SPW), Cardinal(SPH), 1);
    Part->CopyPropertiesFrom(Source);
    Part->DrawFrom(Source, 0, 0, Integer(SX), Integer(SY), Integer(SPW), Integer(SPH), dmOverwrite);
    Part->Resize(Cardinal(DPW), Cardinal(DPH), Interpolation);
    DrawFrom(*Part, Integer(DX), Integer(DY), 0, 0, Integer(DPW), Integer(DPH), DrawMode);
  };
  // Corners, edges, centre.
  DrawPart(L, B, C.W, C.Z, 0, 0, C.W, C.Z);
  DrawPart(L + DW - C.Y, B, C.Y, C.Z, SW - C.Y, 0, C.Y, C.Z);
  DrawPart(L + DW - C.Y, B + DH - C.X, C.Y, C.X, SW - C.Y, SH - C.X, C.Y, C.X);
  DrawPart(L, B + DH - C.X, C.W, C.X, 0, SH - C.X, C.W, C.X);
  // The bottom and top edges stretch in width only, the left and right ones in height only, the
  // centre in both. With corners of 10 and 20, a source 100 wide and an area 200 wide, 70 columns
  // become 170.
  DrawPart(L + C.W, B, DW - C.W - C.Y, C.Z, C.W, 0, SW - C.W - C.Y, C.Z);
  DrawPart(L + C.W, B + DH - C.X, DW - C.W - C.Y, C.X, C.W, SH - C.X, SW - C.W - C.Y, C.X);
  DrawPart(L, B + C.Z, C.W, DH - C.X - C.Z, 0, C.Z, C.W, SH - C.X - C.Z);
  DrawPart(L + DW - C.Y, B + C.Z, C.Y, DH - C.X - C.Z, SW - C.Y, C.Z, C.Y, SH - C.X - C.Z);
  DrawPart(L + C.W, B + C.Z, DW - C.W - C.Y, DH - C.X - C.Z, C.W, C.Z, SW - C.W - C.Y, SH - C.X - C.Z);
}

std::unique_ptr<TZelmarImage> TZelmarImage::MakeRotated(Integer Angle) const
{
  // The remainder keeps the sign of Angle in C++, so -1 gives -1 and the addition turns it into 3.
  Integer A = Angle % 4;
  if (A < 0)
    A += 4;
  if (A == 0)
    return MakeCopyImage();
  const Cardinal W = Width(), H = Height();
  auto Result = A == 2 ? Create(ClassType(), W, H, 1) : Create(ClassType(), H, W, 1);
  Result->SetUrl(Url() + "[rotated]");
  const std::size_t Size = PixelSize();
  for (Cardinal Y = 0; Y < H; Y++)
    for (Cardinal X = 0; X < W; X++) {
      // With row 0 at the bottom, A = 1 is a clockwise quarter turn: the right column, X = W - 1,
      // lands in row 0. A = 3 turns the other way. For a 3 x 2 image and A = 1, pixel (0, 0) goes
      // to (0, 2) of the 2 x 3 result.
      Byte *Target = A == 1   ? Result->PixelPtr(Y, W - 1 - X)
                     : A == 2 ? Result->PixelPtr(W - 1 - X, H - 1 - Y)
                              : Result->PixelPtr(H - 1 - Y, X);
      std::memcpy(Target, PixelPtr(X, Y), Size);
    }
  Result->CopyPropertiesFrom(*this);
  return Result;
}

void TZelmarImage::Rotate(Integer Angle)
{
  if (Angle % 4 == 0)
    return;
  auto Result = MakeRotated(Angle);
  Assign(*Result);
}

void TZelmarImage::FlipHorizontal()
{
  if (IsEmpty())
    return;
  const std::size_t Size = PixelSize();
  // Holds one pixel, so PixelSize must not exceed 16 bytes, the size of four Singles.
  Byte Temp[16];
  for (Cardinal Y = 0; Y < Height(); Y++)
    for (Cardinal X = 0; X < Width() / 2; X++) {
      Byte *P1 = PixelPtr(X, Y), *P2 = PixelPtr(Width() - 1 - X, Y);
      std::memcpy(Temp, P1, Size);
      std::memcpy(P1, P2, Size);
      std::memcpy(P2, Temp, Size);
    }
}

std::unique_ptr<TZelmarImage> TZelmarImage::MakeTiled(Cardinal TileX, Cardinal TileY) const
{
  // The products are made in 64 bits, so a size beyond 32 bits is noticed before the casts to
  // Cardinal could cut it, and CheckImageSize receives the full value.
  QWord NewW = 0, NewH = 0;
  if (__builtin_mul_overflow(QWord(Width()), QWord(std::max(TileX, 1u)), &NewW) ||
      __builtin_mul_overflow(QWord(Height()), QWord(std::max(TileY, 1u)), &NewH) || NewW > 0xFFFFFFFFu ||
      NewH > 0xFFFFFFFFu)
    CheckImageSize(NewW, NewH, 1, PixelSize());
  auto Result = Create(ClassType(), Cardinal(NewW), Cardinal(NewH), 1);
  const std::size_t RowBytes = std::size_t(Width()) * PixelSize();
  if (!IsEmpty())
    for (Cardinal Y = 0; Y < Result->Height(); Y++)
      for (Cardinal I = 0; I < TileX; I++)
        std::memcpy(Result->PixelPtr(Width() * I, Y), RowPtr(Y % Height()), RowBytes);
  Result->CopyPropertiesFrom(*this);
  return Result;
}

std::unique_ptr<TZelmarImage> TZelmarImage::MakeExtracted(Cardinal X0, Cardinal Y0, Cardinal ExtractWidth,
                                                          Cardinal ExtractHeight) const
{
  // Added in 64 bits, since in 32 bits X0 = 4294967295 with a width of 2 would wrap to 1 and pass.
  // A part ending exactly at the image's edge is allowed.
  if (QWord(X0) + ExtractWidth > Width())
    throw EImagePosOutOfRange("x0 in MakeExtracted out of range");
  if (QWord(Y0) + ExtractHeight > Height())
    throw EImagePosOutOfRange("y0 in MakeExtracted out of range");
  auto Result = Create(ClassType(), ExtractWidth, ExtractHeight, 1);
  const std::size_t RowBytes = std::size_t(ExtractWidth) * PixelSize();
  // A zero-width part may start at X0 = Width(), so the RowBytes test keeps PixelPtr from being
  // called for a column that does not exist.
  for (Cardinal Y = 0; Y < ExtractHeight && RowBytes > 0; Y++)
    std::memcpy(Result->RowPtr(Y), PixelPtr(X0, Y0 + Y), RowBytes);
  Result->CopyPropertiesFrom(*this);
  return Result;
}

std::unique_ptr<TRGBImage> TRGBImage::CreateCombined(const TRGBImage &MapImage, TRGBImage &ReplaceWhite,
                                                     TRGBImage &ReplaceBlack)
{
  auto Result = std::make_unique<TRGBImage>(MapImage.Width(), MapImage.Height(), 1);
  // Both replacement images are resized in place, so the caller's images change. The loop below
  // uses one index for all four pictures and depends on their equal sizes.
  ReplaceWhite.Resize(MapImage.Width(), MapImage.Height(), riBilinear);
  ReplaceBlack.Resize(MapImage.Width(), MapImage.Height(), riBilinear);
  const std::size_t N = std::size_t(MapImage.Width()) * MapImage.Height();
  const TVector3Byte *Map = MapImage.Pixels(), *White = ReplaceWhite.Pixels(), *Black = ReplaceBlack.Pixels();
  TVector3Byte *Out = Result->Pixels();
  for (std::size_t I = 0; I < N; I++) {
    // M is the map's mean brightness in 0..1: a map pixel of (51, 51, 51) gives 0.2, which mixes
    // black 100 and white 200 into 120.
    const Single M = (Single(Map[I].X) + Single(Map[I].Y) + Single(Map[I].Z)) / 255 / 3;
    for (int C = 0; C < 3; C++)
      Out[I].Data[C] = RoundClampByte(Single(Black[I].Data[C]) * (1 - M) + Single(White[I].Data[C]) * M);
  }
  return Result;
}

std::unique_ptr<TZelmarImage> TZelmarImage::MakeModulatedRGB(TColorModulatorByteFunc ColorModulator) const
{
  auto Result = MakeCopyImage();
  Result->ModulateRGB(ColorModulator);
  return Result;
}

void TZelmarImage::Grayscale()
{
  ModulateRGB(&GrayscaleModulator);
}

void TZelmarImage::ConvertToChannelRGB(Integer Channel)
{
  static constexpr TColorModulatorByteFunc Modulators[3] = {&ConvertToRedModulator, &ConvertToGreenModulator,
                                                            &ConvertToBlueModulator};
  // The range is checked before the table is indexed, and nothing has been modified when this
  // raises.
  if (Channel < 0 || Channel > 2)
    throw EInternalError("ConvertToChannelRGB: Channel must be 0, 1 or 2");
  ModulateRGB(Modulators[Channel]);
}

void TZelmarImage::StripToChannelRGB(Integer Channel)
{
  static constexpr TColorModulatorByteFunc Modulators[3] = {&StripToRedModulator, &StripToGreenModulator,
                                                            &StripToBlueModulator};
  if (Channel < 0 || Channel > 2)
    throw EInternalError("StripToChannelRGB: Channel must be 0, 1 or 2");
  ModulateRGB(Modulators[Channel]);
}

void TZelmarImage::AlphaBleed(const std::string &) {}

std::unique_ptr<TZelmarImage> TZelmarImage::MakeAlphaBleed(const std::string &) const
{
  return MakeCopyImage();
}

std::unique_ptr<TZelmarImage> TRGBAlphaImage::MakeAlphaBleed(const std::string &) const
{
  auto Result = MakeCopyImage();
  // The cast relies on MakeCopyImage returning an image of this same class.
  auto &Out = static_cast<TRGBAlphaImage &>(*Result);
  const Int64 W = Width(), H = Height();
  for (Cardinal Z = 0; Z < Depth(); Z++)
    for (Int64 Y = 0; Y < H; Y++)
      for (Int64 X = 0; X < W; X++) {
        TVector4Byte &P = *Out.PixelPtr(Cardinal(X), Cardinal(Y), Z);
        // Only fully opaque pixels are skipped. The others receive a new colour but keep their
        // alpha, so how transparent they are does not change.
        if (P.W == 255)
          continue;
        // Nearest opaque pixel of the unchanged source, by growing distance.
        static constexpr int Offsets[8][2] = {{-1, 0},  {1, 0},  {0, -1}, {0, 1},
                                              {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        // Only the four axis and four diagonal directions are probed, not the whole ring at
        // distance D, and on a tie the earlier entry of Offsets wins. The loop ends at the latest
        // when D reaches the larger side, as all eight probes are then outside.
        for (Int64 D = 1;; D++) {
          bool AnyInside = false, Found = false;
          for (const auto &O : Offsets) {
            const Int64 PX = X + O[0] * D, PY = Y + O[1] * D;
            AnyInside = AnyInside || (PX >= 0 && PX < W && PY >= 0 && PY < H);
            // A probe past the border reads the nearest edge pixel, which may also supply the
            // colour. Reading from this image, not from Out, keeps filled colours from spreading
            // further.
            const TVector4Byte &Q = *PixelPtr(Cardinal(std::clamp(PX, Int64(0), W - 1)),
                                              Cardinal(std::clamp(PY, Int64(0), H - 1)), Z);
            if (Q.W == 255) {
              P.X = Q.X;
              P.Y = Q.Y;
              P.Z = Q.Z;
              Found = true;
              break;
            }
          }
          if (Found || !AnyInside)
            break;
        }
      }
  return Result;
}

void TRGBAlphaImage::AlphaBleed(const std::string &ProgressTitle)
{
  auto Result = MakeAlphaBleed(ProgressTitle);
  if (!IsEmpty())
    std::memcpy(RawPixels(), Result->RawPixels(), Size());
}

TVector4Byte Vector3ToRGBE(const TVector3 &V)
{
  const Single M = std::max({V.X, V.Y, V.Z});
  // Also catches a NaN maximum. An exponent byte of 0 marks black, which RGBEToVector3 tests for.
  if (!(std::fabs(M) > 0.0001f))
    return {0, 0, 0, 0};
  int E;
  // M equals Mantissa x 2^E with a mantissa of 0.5 up to 1, so the largest component uses the
  // upper half of the byte. (1, 0.5, 0.25) has mantissa 0.5, E = 1 and K = 128, and is stored as
  // 128, 64, 32 with exponent byte 129.
  const Single Mantissa = std::frexp(M, &E);
  if (E < -128)
    return {0, 0, 0, 0};
  // E + 128 has to fit a byte; values from 2^127 on have E = 128 and saturate.
  if (E > 127)
    return {255, 255, 255, 255};
  const Single K = Single(Extended(Mantissa) * 256 / Extended(M));
  return {RoundClampByte(V.X * K), RoundClampByte(V.Y * K), RoundClampByte(V.Z * K), Byte(E + 128)};
}

TVector3 RGBEToVector3(const TVector4Byte &V)
{
  if (V.W == 0)
    return {0, 0, 0};
  // Undoes the scaling above: exponent byte 129 gives K = 2 / 256, which turns 128, 64, 32 back
  // into 1, 0.5, 0.25.
  const Single K = Single(std::ldexp(1.0, int(V.W) - 128) / 256);
  return {V.X * K, V.Y * K, V.Z * K};
}

} // namespace zelmar
