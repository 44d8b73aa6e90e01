// zelmar image: inspect and convert image files.
//   zelmar image info FILE       class, width, height and depth of the loaded image
//   zelmar image convert IN OUT  load IN and save it as OUT (format by extension)

#include <cstdio>
#include <string>

#include "engine/base/format.h"
#include "engine/images/gpu_compressed_image.h"
#include "engine/images/image_formats.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

int ImageInfo(const TArgs &Args)
{
  if (Args.size() != 1)
    return Fail("usage: zelmar image info FILE");
  std::unique_ptr<TEncodedImage> Image = LoadEncodedImage(Args[0]);
  std::printf("class: %s\nwidth: %u\nheight: %u\ndepth: %u\n", Image->ClassName().c_str(), Image->Width(),
              Image->Height(), Image->Depth());
  if (auto *C = dynamic_cast<TGPUCompressedImage *>(Image.get()))
    std::printf("compression: %s\n", CompressionName(C->Compression()).c_str());
  return 0;
}

int ImageConvert(const TArgs &Args)
{
  if (Args.size() != 2)
    return Fail("usage: zelmar image convert IN OUT");
  std::unique_ptr<TEncodedImage> Image = LoadEncodedImage(Args[0]);
  try {
    SaveImage(*Image, Args[1]);
  } catch (const EImageSaveError &) {
    // The output format cannot hold this class: convert to the format's usual class.
    auto *Z = dynamic_cast<TZelmarImage *>(Image.get());
    if (!Z)
      throw;
    TImageClass Target = PreferredSaveImageClass(Args[1]);
    if (Z->HasAlpha() && Target == TRGBImage::StaticClass())
      Target = TRGBAlphaImage::StaticClass();
    if (Z->ClassType() == Target)
      throw;
    std::unique_ptr<TZelmarImage> Converted = TZelmarImage::CreateEmpty(Target);
    Converted->Assign(*Z);
    SaveImage(*Converted, Args[1]);
  }
  return 0;
}

struct TImageCommand {
  const char *Name;
  int (*Run)(const TArgs &Args);
};

const TImageCommand ImageCommands[] = {
    {"info", ImageInfo},
    {"convert", ImageConvert},
};

} // namespace

int RunImage(const TArgs &Args)
{
  if (!Args.empty())
    for (const TImageCommand &C : ImageCommands)
      if (Args[0] == C.Name)
        return C.Run(TArgs(Args.begin() + 1, Args.end()));
  std::string Names;
  for (const TImageCommand &C : ImageCommands)
    Names += (Names.empty() ? "" : " | ") + std::string(C.Name);
  return Fail("usage: zelmar image " + Names + " ...");
}

} // namespace zelmar::tool
