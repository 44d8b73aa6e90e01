#include "engine/images/encoded_image.h"

#include <algorithm>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/images/image_exceptions.h"

namespace zelmar {

constinit const TClassInfo EncodedImageClassInfo{TEncodedImage::StaticClassName(), nullptr, nullptr,
                                                 &InheritsFromClass<TEncodedImage>};

namespace {

std::string UpperAscii(std::string S)
{
  for (char &C : S)
    if (C >= 'a' && C <= 'z')
      C = char(C - 'a' + 'A');
  return S;
}
} // namespace

bool InImageClasses(TImageClass ImageClass, std::span<const TImageClass> ImageClasses)
{
  return std::any_of(ImageClasses.begin(), ImageClasses.end(),
                     [&](TImageClass C) { return ImageClass->InheritsFrom(C); });
}

bool InImageClasses(const TEncodedImage &Image, std::span<const TImageClass> ImageClasses)
{
  return InImageClasses(Image.ClassType(), ImageClasses);
}

bool ImageClassesEqual(std::span<const TImageClass> Classes1, std::span<const TImageClass> Classes2)
{
  return std::equal(Classes1.begin(), Classes1.end(), Classes2.begin(), Classes2.end());
}

TAutoAlphaChannel StringToAlpha(const std::string &S, bool &WarningDone)
{
  const std::string U = UpperAscii(S);
  for (int I = 0; I < 4; I++)
    if (U == AlphaToString[I])
      return TAutoAlphaChannel(I);
  auto WarnOnce = [&](const std::string &Message) {
    if (!WarningDone) {
      WriteWarning("alphaChannel", Message);
      WarningDone = true;
    }
  };
  if (U == "SIMPLE_YES_NO") {
    WarnOnce("\"alphaChannel\" value \"SIMPLE_YES_NO\" is deprecated, use \"TEST\" instead");
    return acTest;
  }
  if (U == "FULL_RANGE") {
    WarnOnce("\"alphaChannel\" value \"FULL_RANGE\" is deprecated, use \"BLENDING\" instead");
    return acBlending;
  }
  WarnOnce("Invalid \"alphaChannel\" value \"" + U + "\"");
  return acAuto;
}

TImageClass TEncodedImage::StaticClass()
{
  return &EncodedImageClassInfo;
}

void TEncodedImage::Empty()
{
  FRawPixels.reset();
  FWidth = FHeight = FDepth = 0;
}

void TEncodedImage::FromFpImage(const TInternalZelmarFpImage &)
{
  NotImplemented("FromFpImage");
}

TAlphaChannel TEncodedImage::AlphaChannel(Byte) const
{
  return acNone;
}

std::unique_ptr<TInternalZelmarFpImage> TEncodedImage::ToFpImage() const
{
  throw EImageSaveError("Cannot convert to FPImage the images of class " + ClassName());
}

void TEncodedImage::NotImplemented(const char *Operation) const
{
  throw EInternalError(std::string(Operation) + " method not implemented for the image class " + ClassName());
}

void TEncodedImage::AllocateData(QWord Bytes)
{
  FRawPixels.reset();
  if (Bytes > 0)
    FRawPixels = std::make_unique_for_overwrite<Byte[]>(std::size_t(Bytes));
}

void TEncodedImage::ReplaceData(std::unique_ptr<Byte[]> Data, Cardinal AWidth, Cardinal AHeight,
                                Cardinal ADepth)
{
  FRawPixels = std::move(Data);
  SetDimensions(AWidth, AHeight, ADepth);
}

} // namespace zelmar
