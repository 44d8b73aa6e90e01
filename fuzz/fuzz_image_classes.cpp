// Image loading through the format table with restricted classes and
// vertical flipping: the result is of an accepted class (or the load raises),
// and the flipped picture is the unflipped one upside down (in layer 0).
// Input: the format (1 byte, index of the table), the accepted classes (1 byte,
// a bit per class; 0 accepts all), then the file.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/images/gpu_compressed_image.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/images/images_initialization.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  Limits().MaxImagePixels = QWord(1) << 20; // keep each run small
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::TFuzzInput In(Data, Size);
  const auto Format = static_cast<TImageFormat>(In.Byte() % ImageFormatCount);
  const std::uint8_t Mask = In.Byte();
  const std::string File = In.Rest();

  const TImageClass All[] = {TGrayscaleImage::StaticClass(),
                             TGrayscaleAlphaImage::StaticClass(),
                             TRGBImage::StaticClass(),
                             TRGBAlphaImage::StaticClass(),
                             TRGBFloatImage::StaticClass(),
                             TRGBAlphaFloatImage::StaticClass(),
                             TGrayscaleFloatImage::StaticClass(),
                             TGPUCompressedImage::StaticClass()};
  std::vector<TImageClass> Allowed;
  for (std::size_t I = 0; I < std::size(All); ++I)
    if (Mask & (1u << I))
      Allowed.push_back(All[I]);

  auto Load = [&](TLoadImageOptions Options) -> std::unique_ptr<TEncodedImage> {
    TReadOnlyMemoryStream Stream(File.data(), Int64(File.size()));
    try {
      return LoadEncodedImageFromStreamFormat(Stream, Format, Allowed, Options);
    } catch (const Exception &) {
      return nullptr;
    }
  };
  const std::unique_ptr<TEncodedImage> Plain = Load({});
  if (!Plain)
    return 0;
  if (!Allowed.empty()) {
    bool Accepted = false;
    for (TImageClass C : Allowed)
      Accepted = Accepted || Plain->InheritsFrom(C);
    ZELMAR_FUZZ_CHECK(Accepted);
  }
  ZELMAR_FUZZ_CHECK(QWord(Plain->Width()) * Plain->Height() * Plain->Depth() <= Limits().MaxImagePixels);

  const std::unique_ptr<TEncodedImage> Flipped = Load({liFlipVertically});
  ZELMAR_FUZZ_CHECK(Flipped != nullptr);
  ZELMAR_FUZZ_CHECK(Flipped->ClassType() == Plain->ClassType());
  ZELMAR_FUZZ_CHECK(Flipped->Width() == Plain->Width() && Flipped->Height() == Plain->Height() &&
                    Flipped->Depth() == Plain->Depth());
  const auto *A = dynamic_cast<const TZelmarImage *>(Plain.get());
  const auto *B = dynamic_cast<const TZelmarImage *>(Flipped.get());
  if (A && B && A->RawPixels() && B->RawPixels()) {
    const std::size_t Row = std::size_t(A->PixelSize()) * A->Width();
    // The rows of layer 0 are mirrored; the other layers of a 3D image stay as they are.
    for (Cardinal Z = 0; Z < A->Depth(); ++Z)
      for (Cardinal Y = 0; Y < A->Height(); ++Y)
        ZELMAR_FUZZ_CHECK(std::memcmp(A->RowPtr(Y, Z), B->RowPtr(Z == 0 ? A->Height() - 1 - Y : Y, Z), Row) ==
                          0);
  }
  return 0;
}
