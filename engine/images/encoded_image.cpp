/*
 * Implements the base of the image classes: class tests on TImageClass pointers, parsing of alpha
 * channel names, and ownership of the raw data block. AllocateData picks a heap block or a mapping
 * and records the choice in the TImageDataFree deleter, which later releases the block the
 * matching way. Picture conversions that a descendant does not override raise an error, while the
 * default alpha channel is acNone.
 */
#include "engine/images/encoded_image.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "engine/base/exceptions.h"
#include "engine/base/large_blocks.h"
#include "engine/base/log.h"
#include "engine/images/image_exceptions.h"

namespace zelmar {

// constinit sets this record up before any dynamic initialiser runs, so other class records can
// point at it as their parent.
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
  // The index is the enum value, so AlphaToString must keep the order of TAutoAlphaChannel:
  // "blending" matches at 3, which is acBlending.
  for (int I = 0; I < 4; I++)
    if (U == AlphaToString[I])
      return TAutoAlphaChannel(I);
  // One flag serves all the warnings: once a deprecated name was reported, a later invalid one
  // passes silently.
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

void TImageDataFree::operator()(Byte *Data) const noexcept
{
  if (MappedLength > 0)
    UnmapLargeBlock(Data, MappedLength);
  else
    std::free(Data);
}

void TEncodedImage::AllocateData(QWord Bytes, bool Zeroed)
{
  // The old block goes first, so that both are never held at once. If the allocation below then
  // fails, the image has no data but keeps its dimensions.
  FRawPixels.reset();
  if (Bytes == 0)
    return;
  const std::size_t Size = std::size_t(Bytes);
  if (Zeroed && Size >= LargeBlockMinimum) {
    const std::size_t Length = LargeBlockLength(Size);
    // The deleter keeps Length, the size that was mapped, and not the requested Size.
    FRawPixels = std::unique_ptr<Byte[], TImageDataFree>(MapLargeBlock(Length), TImageDataFree{Length});
    return;
  }
  void *Data = Zeroed ? std::calloc(Size, 1) : std::malloc(Size);
  if (Data == nullptr)
    throw std::bad_alloc();
  // The deleter made by default has MappedLength 0, which sends the block to std::free.
  FRawPixels = std::unique_ptr<Byte[], TImageDataFree>(static_cast<Byte *>(Data));
}

} // namespace zelmar
