#pragma once
// The uncompressed CPU images: TZelmarImage and one class per pixel format.
//
// Pixel (X, Y, Z) starts at byte PixelSize x (X + Width x (Y + Height x Z)); row 0
// is the bottom row of the picture, layers follow each other. Addressing does no
// bounds checks. Components are red, green, blue, alpha (gray, alpha); byte
// components mean 0..255 = 0.0..1.0, float components are not clamped.

#include <memory>
#include <string>

#include "engine/base/base_types.h"
#include "engine/images/encoded_image.h"
#include "engine/images/image_exceptions.h"
#include "engine/images/image_kit.h"
#include "engine/math/colors.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

/* How one image is drawn onto another. */
enum TDrawMode {
  dmBlend,      // source over destination with the source alpha; destination alpha kept
  dmBlendSmart, // full alpha compositing, also for a destination with alpha
  dmMultiply,   // destination multiplied by the source
  dmOverwrite,  // source replaces the destination
  dmAdd         // source (weighted by its alpha) added, clamped
};

/* (R x 54 + G x 183 + B x 19) / 65536: white gives 0.99609375. */
Single GrayscaleFloatValue(const TVector3Byte &Color);
Single GrayscaleFloatValue(const TVector4Byte &Color);
/* Each of R, G and B differs by at most Tolerance. */
bool EqualRGB(const TVector3Byte &Color1, const TVector3Byte &Color2, Byte Tolerance);

class TZelmarImage : public TEncodedImage {
  ZELMAR_CLASS_NAME(TZelmarImage)
public:
  static TImageClass StaticClass();
  TImageClass ClassType() const override { return StaticClass(); }

  /* A new empty image of a class known at run time (its creator). Raises
     EInternalError for a class without one. */
  static std::unique_ptr<TZelmarImage> CreateEmpty(TImageClass ImageClass);
  /* CreateEmpty, then SetSize. The pixels are not initialised. */
  static std::unique_ptr<TZelmarImage> Create(TImageClass ImageClass, Cardinal AWidth, Cardinal AHeight,
                                              Cardinal ADepth = 1);
  /* CreateEmpty, then SetSizeZeroed. */
  static std::unique_ptr<TZelmarImage> CreateZeroed(TImageClass ImageClass, Cardinal AWidth, Cardinal AHeight,
                                                    Cardinal ADepth = 1);

  /* Bytes per pixel and colour components of the class. */
  Cardinal PixelSize() const { return ImageClassData(ClassType()).PixelSize; }
  Cardinal ColorComponentsCount() const { return ImageClassData(ClassType()).ColorComponentsCount; }

  /* Nothing when the size is unchanged; otherwise drops the pixels and allocates
     uninitialised ones. Raises EImageTooLarge past the pixel budget, before freeing
     or allocating anything. */
  void SetSize(Cardinal AWidth, Cardinal AHeight, Cardinal ADepth = 1);
  void SetSize(const TEncodedImage &Source) { SetSize(Source.Width(), Source.Height(), Source.Depth()); }
  /* SetSize with every byte 0 (black, transparent, 0.0). New pixels come zeroed from
     the allocator, so pages that are never drawn on are never written; pixels of an
     unchanged size are cleared. */
  void SetSizeZeroed(Cardinal AWidth, Cardinal AHeight, Cardinal ADepth = 1);

  Cardinal Size() const override;
  /* Mirrors the rows of layer 0 in place. */
  void FlipVertical() override;
  std::unique_ptr<TEncodedImage> MakeCopy() const override;
  /* MakeCopy typed as TZelmarImage. */
  std::unique_ptr<TZelmarImage> MakeCopyImage() const;

  Byte *PixelPtr(Cardinal X, Cardinal Y, Cardinal Z = 0)
  {
    return RawPixels() +
           std::size_t(PixelSize()) * (X + std::size_t(Width()) * (Y + std::size_t(Height()) * Z));
  }
  const Byte *PixelPtr(Cardinal X, Cardinal Y, Cardinal Z = 0) const
  {
    return RawPixels() +
           std::size_t(PixelSize()) * (X + std::size_t(Width()) * (Y + std::size_t(Height()) * Z));
  }
  Byte *RowPtr(Cardinal Y, Cardinal Z = 0) { return PixelPtr(0, Y, Z); }
  const Byte *RowPtr(Cardinal Y, Cardinal Z = 0) const { return PixelPtr(0, Y, Z); }
  /* Pixels in the whole block: Width x Height x Depth. */
  std::size_t PixelCount() const { return std::size_t(Width()) * Height() * Depth(); }

  /* The pixel as a float RGBA colour. */
  virtual TVector4 GetColor(Cardinal X, Cardinal Y, Cardinal Z = 0) const;
  virtual void SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color);
  void SetColor(Cardinal X, Cardinal Y, const TVector4 &Color) { SetColor(X, Y, 0, Color); }
  void SetColorRGB(Cardinal X, Cardinal Y, const TVector3 &Color) { SetColor(X, Y, 0, Vector4(Color, 1.0f)); }

  /* Copies the class's settings that are not pixels. */
  virtual void CopyPropertiesFrom(const TZelmarImage &Source);

  virtual void InvertColors();
  /* Every pixel set to, or compared with, one colour. */
  virtual void Clear(const TVector4Byte &Pixel);
  virtual bool IsClear(const TVector4Byte &Pixel) const;
  void Clear(const TVector4 &Color) { Clear(Vector4Byte(Color)); }
  /* Every RGB replaced by Matrix x RGB on 0..255 values. */
  virtual void TransformRGB(const TMatrix3 &Matrix);
  /* Every RGB replaced by ColorModulator (RGB); nothing for null. */
  virtual void ModulateRGB(TColorModulatorByteFunc ColorModulator);

  /* Self := Self + (SecondImage - Self) x Value, per component. */
  virtual void LerpWith(Single Value, const TZelmarImage &SecondImage);
  /* The checks LerpWith runs first: equal width and height, SecondImage of this class. */
  void LerpSimpleCheckConditions(const TZelmarImage &SecondImage) const;
  /* The base class cannot mix colours: raises EImageLerpInvalidClasses. */
  static void MixColors(void *OutputColor, const TVector4 &Weights, const TMixColorsPointers &AColors);

  /* Size, pixels and Url of Source, converted between classes where supported;
     raises EImageAssignmentError for other pairs before changing anything. */
  virtual void Assign(const TZelmarImage &Source);

  /* Same class, size and bytes. */
  bool IsEqual(const TZelmarImage &Image) const;
  /* Compares two rectangles of layer 0 row by row; false for different classes or sizes. */
  static bool ArePartsEqual(const TZelmarImage &Image1, Integer X1, Integer Y1, Integer Width1,
                            Integer Height1, const TZelmarImage &Image2, Integer X2, Integer Y2,
                            Integer Width2, Integer Height2);
  static bool ArePartsEqual(const TZelmarImage &Image1, const TZelmarImage &Image2, Integer X2, Integer Y2,
                            Integer Width2, Integer Height2);
  static bool ArePartsEqual(const TZelmarImage &Image1, Integer X1, Integer Y1, Integer Width1,
                            Integer Height1, const TZelmarImage &Image2);

  // Drawing one image onto another (layer 0, no scaling).

  /* Clips the source rectangle at (X, Y) against both images and draws what is left. */
  void DrawFrom(const TZelmarImage &Source, Integer X, Integer Y, Integer SourceX, Integer SourceY,
                Integer SourceWidth, Integer SourceHeight, TDrawMode Mode = dmBlend);
  void DrawFrom(const TZelmarImage &Source, Integer X, Integer Y, const TRectangle &SourceRect,
                TDrawMode Mode = dmBlend);
  void DrawFrom(const TZelmarImage &Source, Integer X, Integer Y, TDrawMode Mode = dmBlend);
  void DrawTo(TZelmarImage &Destination, Integer X, Integer Y, TDrawMode Mode = dmBlend) const;
  /* Draws a rectangle lying inside both images. The base copies rows between images of
     the same class (dmBlend, dmOverwrite) and raises EImageDrawError otherwise. */
  virtual void DrawFromCore(const TZelmarImage &Source, Integer X, Integer Y, Integer SourceX,
                            Integer SourceY, Integer SourceWidth, Integer SourceHeight, TDrawMode Mode);

  // Anti-aliased painting over layer 0; pixel (j, i) is column j, row i.

  virtual void FillEllipse(Single X, Single Y, Single RadiusX, Single RadiusY, const TVector4 &Color);
  /* The outline, LineWidth pixels thick, inside the ellipse. */
  virtual void Ellipse(Single X, Single Y, Single RadiusX, Single RadiusY, Single LineWidth,
                       const TVector4 &Color);
  virtual void FillRectangle(Single X1, Single Y1, Single X2, Single Y2, const TVector4 &Color);
  /* The outline, LineWidth pixels thick, inside the rectangle. */
  virtual void Rectangle(Single X1, Single Y1, Single X2, Single Y2, Single LineWidth, const TVector4 &Color);
  /* A thick segment with round ends. */
  virtual void Line(Single X1, Single Y1, Single X2, Single Y2, Single LineWidth, const TVector4 &Color);
  /* NewColor on the start pixel and every pixel 8-connected to it through pixels whose
     colour differs from the start colour by less than Tolerance. Nothing for a start
     pixel outside the image. */
  void FloodFill(Integer X, Integer Y, const TVector4 &NewColor, Single Tolerance);

  // Resizing, extraction and transforms.

  /* Resamples every layer in place; 0 keeps a dimension. */
  void Resize(Cardinal ResizeWidth, Cardinal ResizeHeight, TResizeInterpolation Interpolation = riBilinear);
  /* A new resampled image of the same class (every layer); 0 keeps a dimension. */
  std::unique_ptr<TZelmarImage> MakeResized(Cardinal ResizeWidth, Cardinal ResizeHeight,
                                            TResizeInterpolation Interpolation = riBilinear) const;
  /* Resizes keeping the corners (top, right, bottom, left) unscaled; Corners gets the new
     corner sizes. Only riNearest and riBilinear. */
  void Resize3x3(Cardinal ResizeWidth, Cardinal ResizeHeight, TVector4Integer &Corners,
                 TResizeInterpolation Interpolation);
  /* Draws Source into DestRect with corners unscaled, edges and centre stretched. */
  void DrawFrom3x3(const TRectangle &DestRect, const TZelmarImage &Source,
                   const TVector4Integer &SourceCorners, TDrawMode DrawMode,
                   TResizeInterpolation Interpolation = riBilinear);
  /* Turned by Angle quarter turns clockwise (layer 0). */
  std::unique_ptr<TZelmarImage> MakeRotated(Integer Angle) const;
  void Rotate(Integer Angle);
  /* Mirrors the columns of layer 0 in place. */
  void FlipHorizontal();
  /* The image repeated TileX times across and TileY times up (counts of at least 1). */
  std::unique_ptr<TZelmarImage> MakeTiled(Cardinal TileX, Cardinal TileY) const;
  /* A copy of a rectangle of layer 0; raises EImagePosOutOfRange when it leaves the image. */
  std::unique_ptr<TZelmarImage> MakeExtracted(Cardinal X0, Cardinal Y0, Cardinal ExtractWidth,
                                              Cardinal ExtractHeight) const;
  std::unique_ptr<TZelmarImage> MakeModulatedRGB(TColorModulatorByteFunc ColorModulator) const;
  void Grayscale();
  /* Every pixel's gray value in channel Channel (0 red, 1 green, 2 blue), 0 in the others. */
  void ConvertToChannelRGB(Integer Channel);
  /* Every pixel keeps channel Channel, 0 in the others. */
  void StripToChannelRGB(Integer Channel);
  /* Alpha bleeding: the colour of not fully opaque pixels taken from the nearest opaque one. */
  virtual void AlphaBleed(const std::string &ProgressTitle = "");
  virtual std::unique_ptr<TZelmarImage> MakeAlphaBleed(const std::string &ProgressTitle = "") const;

  /* Appends to the four texts C++ source that rebuilds this image at run time from
     run-length-coded byte planes (see image_source_export.cpp). ImageName must be a
     C++ identifier. */
  void SaveToSourceCode(const std::string &ImageName, std::string &CodeInterface,
                        std::string &CodeImplementation, std::string &CodeInitialization,
                        std::string &CodeFinalization) const;

protected:
  /* Base Assign: exact same class only, a block copy. */
  void AssignSameClass(const TZelmarImage &Source);
  [[noreturn]] void RaiseCannotAssign(const TZelmarImage &Source) const;
};

// Typed access to the pixels of a class whose pixel record is TPixelType.
#define ZELMAR_IMAGE_PIXEL_ACCESS(TPixelType)                                                                \
public:                                                                                                      \
  using TPixel = TPixelType;                                                                                 \
  TPixel *Pixels()                                                                                           \
  {                                                                                                          \
    return reinterpret_cast<TPixel *>(RawPixels());                                                          \
  }                                                                                                          \
  const TPixel *Pixels() const                                                                               \
  {                                                                                                          \
    return reinterpret_cast<const TPixel *>(RawPixels());                                                    \
  }                                                                                                          \
  TPixel *PixelsArray()                                                                                      \
  {                                                                                                          \
    return Pixels();                                                                                         \
  }                                                                                                          \
  const TPixel *PixelsArray() const                                                                          \
  {                                                                                                          \
    return Pixels();                                                                                         \
  }                                                                                                          \
  TPixel *PixelPtr(Cardinal X, Cardinal Y, Cardinal Z = 0)                                                   \
  {                                                                                                          \
    return Pixels() + (X + std::size_t(Width()) * (Y + std::size_t(Height()) * Z));                          \
  }                                                                                                          \
  const TPixel *PixelPtr(Cardinal X, Cardinal Y, Cardinal Z = 0) const                                       \
  {                                                                                                          \
    return Pixels() + (X + std::size_t(Width()) * (Y + std::size_t(Height()) * Z));                          \
  }                                                                                                          \
  TPixel *RowPtr(Cardinal Y, Cardinal Z = 0)                                                                 \
  {                                                                                                          \
    return PixelPtr(0, Y, Z);                                                                                \
  }                                                                                                          \
  const TPixel *RowPtr(Cardinal Y, Cardinal Z = 0) const                                                     \
  {                                                                                                          \
    return PixelPtr(0, Y, Z);                                                                                \
  }                                                                                                          \
                                                                                                             \
private:

class TGrayscaleImage : public TZelmarImage {
  ZELMAR_CLASS_NAME(TGrayscaleImage)
  ZELMAR_IMAGE_PIXEL_ACCESS(Byte)
public:
  static TImageClass StaticClass();
  TImageClass ClassType() const override { return StaticClass(); }
  TGrayscaleImage() = default;
  TGrayscaleImage(Cardinal AWidth, Cardinal AHeight, Cardinal ADepth = 1)
  {
    SetSize(AWidth, AHeight, ADepth);
  }

  /* The gray value is an alpha mask over ColorWhenTreatedAsAlpha (false after creation). */
  bool TreatAsAlpha() const { return FTreatAsAlpha; }
  void SetTreatAsAlpha(bool Value) { FTreatAsAlpha = Value; }
  const TVector3Byte &ColorWhenTreatedAsAlpha() const { return FColorWhenTreatedAsAlpha; }
  /* Stores the colour and its gray value (R x 54 + G x 183 + B x 19) shr 8. */
  void SetColorWhenTreatedAsAlpha(const TVector3Byte &Value);
  Byte GrayscaleColorWhenTreatedAsAlpha() const { return FGrayscaleColorWhenTreatedAsAlpha; }

  TAlphaChannel AlphaChannel(Byte AlphaTolerance = 0) const override;
  TVector4 GetColor(Cardinal X, Cardinal Y, Cardinal Z = 0) const override;
  void SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color) override;
  using TZelmarImage::SetColor;
  void CopyPropertiesFrom(const TZelmarImage &Source) override;
  void InvertColors() override;
  void Clear(const TVector4Byte &Pixel) override;
  bool IsClear(const TVector4Byte &Pixel) const override;
  using TZelmarImage::Clear;
  void Clear(Byte Value);
  bool IsClear(Byte Value) const;
  /* Every gray byte shifted right by one bit. */
  void HalfColors();
  void LerpWith(Single Value, const TZelmarImage &SecondImage) override;
  static void MixColors(void *OutputColor, const TVector4 &Weights, const TMixColorsPointers &AColors);
  void Assign(const TZelmarImage &Source) override;
  void FromFpImage(const TInternalZelmarFpImage &Picture) override;
  std::unique_ptr<TInternalZelmarFpImage> ToFpImage() const override;
  void DrawFromCore(const TZelmarImage &Source, Integer X, Integer Y, Integer SourceX, Integer SourceY,
                    Integer SourceWidth, Integer SourceHeight, TDrawMode Mode) override;
  std::unique_ptr<class TGrayscaleAlphaImage> ToGrayscaleAlphaImage() const;

private:
  bool FTreatAsAlpha = false;
  TVector3Byte FColorWhenTreatedAsAlpha{255, 255, 255};
  Byte FGrayscaleColorWhenTreatedAsAlpha = 255;
};

class TGrayscaleAlphaImage : public TZelmarImage {
  ZELMAR_CLASS_NAME(TGrayscaleAlphaImage)
  ZELMAR_IMAGE_PIXEL_ACCESS(TVector2Byte)
public:
  static TImageClass StaticClass();
  TImageClass ClassType() const override { return StaticClass(); }
  TGrayscaleAlphaImage() = default;
  TGrayscaleAlphaImage(Cardinal AWidth, Cardinal AHeight, Cardinal ADepth = 1)
  {
    SetSize(AWidth, AHeight, ADepth);
  }

  bool HasAlpha() const override { return true; }
  TAlphaChannel AlphaChannel(Byte AlphaTolerance = 0) const override;
  TVector4 GetColor(Cardinal X, Cardinal Y, Cardinal Z = 0) const override;
  void SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color) override;
  using TZelmarImage::SetColor;
  void InvertColors() override;
  void Clear(const TVector4Byte &Pixel) override;
  bool IsClear(const TVector4Byte &Pixel) const override;
  using TZelmarImage::Clear;
  void Clear(const TVector2Byte &Pixel);
  bool IsClear(const TVector2Byte &Pixel) const;
  void LerpWith(Single Value, const TZelmarImage &SecondImage) override;
  static void MixColors(void *OutputColor, const TVector4 &Weights, const TMixColorsPointers &AColors);
  void Assign(const TZelmarImage &Source) override;
  void FromFpImage(const TInternalZelmarFpImage &Picture) override;
  std::unique_ptr<TInternalZelmarFpImage> ToFpImage() const override;
  void DrawFromCore(const TZelmarImage &Source, Integer X, Integer Y, Integer SourceX, Integer SourceY,
                    Integer SourceWidth, Integer SourceHeight, TDrawMode Mode) override;
  std::unique_ptr<TGrayscaleImage> ToGrayscaleImage() const;
};

class TRGBImage : public TZelmarImage {
  ZELMAR_CLASS_NAME(TRGBImage)
  ZELMAR_IMAGE_PIXEL_ACCESS(TVector3Byte)
public:
  static TImageClass StaticClass();
  TImageClass ClassType() const override { return StaticClass(); }
  TRGBImage() = default;
  TRGBImage(Cardinal AWidth, Cardinal AHeight, Cardinal ADepth = 1) { SetSize(AWidth, AHeight, ADepth); }

  TVector4 GetColor(Cardinal X, Cardinal Y, Cardinal Z = 0) const override;
  void SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color) override;
  using TZelmarImage::SetColor;
  void InvertColors() override;
  void Clear(const TVector4Byte &Pixel) override;
  bool IsClear(const TVector4Byte &Pixel) const override;
  using TZelmarImage::Clear;
  void TransformRGB(const TMatrix3 &Matrix) override;
  void ModulateRGB(TColorModulatorByteFunc ColorModulator) override;
  void LerpWith(Single Value, const TZelmarImage &SecondImage) override;
  static void MixColors(void *OutputColor, const TVector4 &Weights, const TMixColorsPointers &AColors);
  void Assign(const TZelmarImage &Source) override;
  void FromFpImage(const TInternalZelmarFpImage &Picture) override;
  std::unique_ptr<TInternalZelmarFpImage> ToFpImage() const override;
  void DrawFromCore(const TZelmarImage &Source, Integer X, Integer Y, Integer SourceX, Integer SourceY,
                    Integer SourceWidth, Integer SourceHeight, TDrawMode Mode) override;

  /* Pixels X1..X2 of row Y (both included); nothing when X2 < X1. */
  void HorizontalLine(Integer X1, Integer X2, Integer Y, const TVector3Byte &Color);
  void HorizontalLine(Integer X1, Integer X2, Integer Y, const TVector3 &Color);
  /* Pixels Y1..Y2 of column X (both included); nothing when Y2 < Y1. */
  void VerticalLine(Integer X, Integer Y1, Integer Y2, const TVector3Byte &Color);
  void VerticalLine(Integer X, Integer Y1, Integer Y2, const TVector3 &Color);

  std::unique_ptr<class TRGBAlphaImage> ToRGBAlphaImage() const;
  std::unique_ptr<class TRGBFloatImage> ToRGBFloat() const;
  std::unique_ptr<TGrayscaleImage> ToGrayscaleImage() const;

  /* A MapImage-sized image mixing ReplaceWhite and ReplaceBlack by the map's brightness;
     both are first resized in place (bilinear) to the map's size. */
  static std::unique_ptr<TRGBImage> CreateCombined(const TRGBImage &MapImage, TRGBImage &ReplaceWhite,
                                                   TRGBImage &ReplaceBlack);
};

class TRGBAlphaImage : public TZelmarImage {
  ZELMAR_CLASS_NAME(TRGBAlphaImage)
  ZELMAR_IMAGE_PIXEL_ACCESS(TVector4Byte)
public:
  static TImageClass StaticClass();
  TImageClass ClassType() const override { return StaticClass(); }
  TRGBAlphaImage() = default;
  TRGBAlphaImage(Cardinal AWidth, Cardinal AHeight, Cardinal ADepth = 1) { SetSize(AWidth, AHeight, ADepth); }

  /* The RGB components are already multiplied by alpha (set by PremultiplyAlpha). */
  bool PremultipliedAlpha() const { return FPremultipliedAlpha; }

  bool HasAlpha() const override { return true; }
  TAlphaChannel AlphaChannel(Byte AlphaTolerance = 0) const override;
  TVector4 GetColor(Cardinal X, Cardinal Y, Cardinal Z = 0) const override;
  void SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color) override;
  using TZelmarImage::SetColor;
  void InvertColors() override;
  void Clear(const TVector4Byte &Pixel) override;
  bool IsClear(const TVector4Byte &Pixel) const override;
  using TZelmarImage::Clear;
  void TransformRGB(const TMatrix3 &Matrix) override;
  void ModulateRGB(TColorModulatorByteFunc ColorModulator) override;
  void LerpWith(Single Value, const TZelmarImage &SecondImage) override;
  static void MixColors(void *OutputColor, const TVector4 &Weights, const TMixColorsPointers &AColors);
  void Assign(const TZelmarImage &Source) override;
  void FromFpImage(const TInternalZelmarFpImage &Picture) override;
  std::unique_ptr<TInternalZelmarFpImage> ToFpImage() const override;
  void DrawFromCore(const TZelmarImage &Source, Integer X, Integer Y, Integer SourceX, Integer SourceY,
                    Integer SourceWidth, Integer SourceHeight, TDrawMode Mode) override;

  /* Sets the alpha byte of every pixel. */
  void ClearAlpha(Byte Alpha);
  /* Alpha := AlphaOnColor where the RGB equals AlphaColor within Tolerance, else AlphaOnNoColor. */
  void AlphaDecide(const TVector3Byte &AlphaColor, Byte Tolerance, Byte AlphaOnColor, Byte AlphaOnNoColor);
  /* RGB from RGB, alpha from AGrayscale; raises ECheckFailed for different sizes. */
  void Compose(const TRGBImage &RGB, const TGrayscaleImage &AGrayscale);
  /* Multiplies RGB by alpha once. */
  void PremultiplyAlpha();

  std::unique_ptr<TRGBImage> ToRGBImage() const;
  std::unique_ptr<TGrayscaleImage> ToGrayscaleImage() const;
  std::unique_ptr<TGrayscaleAlphaImage> ToGrayscaleAlphaImage() const;
  void AlphaBleed(const std::string &ProgressTitle = "") override;
  std::unique_ptr<TZelmarImage> MakeAlphaBleed(const std::string &ProgressTitle = "") const override;

private:
  bool FPremultipliedAlpha = false;
};

class TGrayscaleFloatImage : public TZelmarImage {
  ZELMAR_CLASS_NAME(TGrayscaleFloatImage)
  ZELMAR_IMAGE_PIXEL_ACCESS(Single)
public:
  static TImageClass StaticClass();
  TImageClass ClassType() const override { return StaticClass(); }
  TGrayscaleFloatImage() = default;
  TGrayscaleFloatImage(Cardinal AWidth, Cardinal AHeight, Cardinal ADepth = 1)
  {
    SetSize(AWidth, AHeight, ADepth);
  }

  TVector4 GetColor(Cardinal X, Cardinal Y, Cardinal Z = 0) const override;
  void SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color) override;
  using TZelmarImage::SetColor;
  void InvertColors() override;
  static void MixColors(void *OutputColor, const TVector4 &Weights, const TMixColorsPointers &AColors);
  void Assign(const TZelmarImage &Source) override;
};

/* Reports its alpha like the byte classes do (HasAlpha true, AlphaChannel scanned). */
class TGrayscaleAlphaFloatImage : public TZelmarImage {
  ZELMAR_CLASS_NAME(TGrayscaleAlphaFloatImage)
  ZELMAR_IMAGE_PIXEL_ACCESS(TVector2)
public:
  static TImageClass StaticClass();
  TImageClass ClassType() const override { return StaticClass(); }
  TGrayscaleAlphaFloatImage() = default;
  TGrayscaleAlphaFloatImage(Cardinal AWidth, Cardinal AHeight, Cardinal ADepth = 1)
  {
    SetSize(AWidth, AHeight, ADepth);
  }

  bool HasAlpha() const override { return true; }
  TAlphaChannel AlphaChannel(Byte AlphaTolerance = 0) const override;
  TVector4 GetColor(Cardinal X, Cardinal Y, Cardinal Z = 0) const override;
  void SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color) override;
  using TZelmarImage::SetColor;
  void InvertColors() override;
  static void MixColors(void *OutputColor, const TVector4 &Weights, const TMixColorsPointers &AColors);
  void Assign(const TZelmarImage &Source) override;
};

class TRGBFloatImage : public TZelmarImage {
  ZELMAR_CLASS_NAME(TRGBFloatImage)
  ZELMAR_IMAGE_PIXEL_ACCESS(TVector3)
public:
  static TImageClass StaticClass();
  TImageClass ClassType() const override { return StaticClass(); }
  TRGBFloatImage() = default;
  TRGBFloatImage(Cardinal AWidth, Cardinal AHeight, Cardinal ADepth = 1) { SetSize(AWidth, AHeight, ADepth); }

  TVector4 GetColor(Cardinal X, Cardinal Y, Cardinal Z = 0) const override;
  void SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color) override;
  using TZelmarImage::SetColor;
  void InvertColors() override;
  void Clear(const TVector4Byte &Pixel) override;
  bool IsClear(const TVector4Byte &Pixel) const override;
  using TZelmarImage::Clear;
  void Clear(const TVector3 &Color);
  bool IsClear(const TVector3 &Color) const;
  void LerpWith(Single Value, const TZelmarImage &SecondImage) override;
  static void MixColors(void *OutputColor, const TVector4 &Weights, const TMixColorsPointers &AColors);
  void Assign(const TZelmarImage &Source) override;
  void FromFpImage(const TInternalZelmarFpImage &Picture) override;
  std::unique_ptr<TInternalZelmarFpImage> ToFpImage() const override;

  /* Every component multiplied by Scale. */
  void ScaleColors(Single Scale);
  /* Every component raised to the power Exp. */
  void ExpColors(Single Exp);
  std::unique_ptr<TRGBImage> ToRGBImage() const;
};

/* Reports its alpha like the byte classes do (HasAlpha true, AlphaChannel scanned). */
class TRGBAlphaFloatImage : public TZelmarImage {
  ZELMAR_CLASS_NAME(TRGBAlphaFloatImage)
  ZELMAR_IMAGE_PIXEL_ACCESS(TVector4)
public:
  static TImageClass StaticClass();
  TImageClass ClassType() const override { return StaticClass(); }
  TRGBAlphaFloatImage() = default;
  TRGBAlphaFloatImage(Cardinal AWidth, Cardinal AHeight, Cardinal ADepth = 1)
  {
    SetSize(AWidth, AHeight, ADepth);
  }

  bool HasAlpha() const override { return true; }
  TAlphaChannel AlphaChannel(Byte AlphaTolerance = 0) const override;
  TVector4 GetColor(Cardinal X, Cardinal Y, Cardinal Z = 0) const override;
  void SetColor(Cardinal X, Cardinal Y, Cardinal Z, const TVector4 &Color) override;
  using TZelmarImage::SetColor;
  void InvertColors() override;
  static void MixColors(void *OutputColor, const TVector4 &Weights, const TMixColorsPointers &AColors);
  void Assign(const TZelmarImage &Source) override;
};

/* Fills the DestRect part of DestData (layer 0, DestWidth x DestHeight pixels) from
   SourceData, mapping with the whole sizes and reading only inside SourceRect.
   riNearest and riBilinear only; raises EInternalError for the others. */
void InternalResize(Cardinal PixelSize, const void *SourceData, const TRectangle &SourceRect,
                    Cardinal SourceWidth, Cardinal SourceHeight, void *DestData, const TRectangle &DestRect,
                    Cardinal DestWidth, Cardinal DestHeight, TResizeInterpolation Interpolation,
                    TMixColorsFunction MixColors);

/* High-dynamic-range colour as (R, G, B, E): component = byte x 2^(E - 128) / 256. */
TVector4Byte Vector3ToRGBE(const TVector3 &V);
TVector3 RGBEToVector3(const TVector4Byte &V);

} // namespace zelmar
