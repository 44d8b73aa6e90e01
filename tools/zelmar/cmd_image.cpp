// zelmar image: inspect and convert image files.
//   zelmar image info FILE       class, width, height and depth of the loaded image
//   zelmar image convert IN OUT  load IN and save it as OUT (format by extension)
//   zelmar image resize IN WxH FILTER OUT
//                                resample IN to W x H with FILTER (nearest, bilinear,
//                                mitchel, ..., lanczos, ..., hamming) and save it as OUT
//   zelmar image draw IN OUT [options]
//                                render IN through the drawable image offscreen and
//                                save the picture as OUT (cmd_image_draw.cpp)

#include <cstdio>
#include <string>

#include "engine/base/format.h"
#include "engine/images/gpu_compressed_image.h"
#include "engine/images/image_exceptions.h"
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

/* A copy of Source in class Target, pixel by pixel through GetColor and SetColor: float
   components become bytes rounded and clamped to 0..1. */
std::unique_ptr<TZelmarImage> CopyByColors(const TZelmarImage &Source, TImageClass Target)
{
  std::unique_ptr<TZelmarImage> Result = TZelmarImage::CreateEmpty(Target);
  Result->SetSize(Source);
  for (Cardinal Z = 0; Z < Source.Depth(); Z++)
    for (Cardinal Y = 0; Y < Source.Height(); Y++)
      for (Cardinal X = 0; X < Source.Width(); X++)
        Result->SetColor(X, Y, Z, Source.GetColor(X, Y, Z));
  Result->SetUrl(Source.Url());
  return Result;
}

/* Saves Image as Url; when the format cannot hold the image's class (a 16-bit PNG
   loads as a float image), saves it converted to the format's usual class. */
void SaveConverting(TEncodedImage &Image, const std::string &Url)
{
  try {
    SaveImage(Image, Url);
  } catch (const EImageSaveError &) {
    auto *Z = dynamic_cast<TZelmarImage *>(&Image);
    if (!Z)
      throw;
    TImageClass Target = PreferredSaveImageClass(Url);
    if (Z->HasAlpha() && Target == TRGBImage::StaticClass())
      Target = TRGBAlphaImage::StaticClass();
    if (Z->ClassType() == Target)
      throw;
    std::unique_ptr<TZelmarImage> Converted = TZelmarImage::CreateEmpty(Target);
    try {
      Converted->Assign(*Z);
    } catch (const EImageAssignmentError &) {
      // Assign leaves out some pairs (float images with alpha or grey to bytes): copy colours.
      Converted = CopyByColors(*Z, Target);
    }
    SaveImage(*Converted, Url);
  }
}

int ImageConvert(const TArgs &Args)
{
  if (Args.size() != 2)
    return Fail("usage: zelmar image convert IN OUT");
  std::unique_ptr<TEncodedImage> Image = LoadEncodedImage(Args[0]);
  SaveConverting(*Image, Args[1]);
  return 0;
}

/* Filter names in TResizeInterpolation order. */
const char *const ResizeFilterNames[] = {
    "nearest", "bilinear", "mitchel",   "blackman", "blackman-sinc", "blackman-bessel", "gaussian",
    "hermite", "lanczos",  "quadratic", "cubic",    "catrom",        "hanning",         "hamming"};

bool ParseSize(const std::string &S, Cardinal &W, Cardinal &H)
{
  const size_t x = S.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= S.size())
    return false;
  unsigned long long w = 0, h = 0;
  for (size_t i = 0; i < S.size(); ++i) {
    if (i == x)
      continue;
    if (S[i] < '0' || S[i] > '9')
      return false;
    unsigned long long &v = i < x ? w : h;
    v = v * 10 + static_cast<unsigned>(S[i] - '0');
    if (v > 1000000)
      return false;
  }
  W = static_cast<Cardinal>(w);
  H = static_cast<Cardinal>(h);
  return W > 0 && H > 0;
}

int ImageResize(const TArgs &Args)
{
  if (Args.size() != 4)
    return Fail("usage: zelmar image resize IN WxH FILTER OUT");
  Cardinal W, H;
  if (!ParseSize(Args[1], W, H))
    return Fail("invalid size \"" + Args[1] + "\", expected WIDTHxHEIGHT, e.g. 64x32");
  int Filter = -1;
  std::string Names;
  for (int I = 0; I < static_cast<int>(std::size(ResizeFilterNames)); ++I) {
    if (Args[2] == ResizeFilterNames[I])
      Filter = I;
    Names += (I ? ", " : "") + std::string(ResizeFilterNames[I]);
  }
  if (Filter < 0)
    return Fail("unknown filter \"" + Args[2] + "\", expected one of: " + Names);
  std::unique_ptr<TEncodedImage> Loaded = LoadEncodedImage(Args[0]);
  auto *Image = dynamic_cast<TZelmarImage *>(Loaded.get());
  if (!Image)
    return Fail("cannot resize " + Loaded->ClassName() + " (a GPU-compressed image)");
  Image->Resize(W, H, static_cast<TResizeInterpolation>(Filter));
  SaveConverting(*Image, Args[3]);
  return 0;
}

struct TImageCommand {
  const char *Name;
  int (*Run)(const TArgs &Args);
};

const TImageCommand ImageCommands[] = {
    {"info", ImageInfo},
    {"convert", ImageConvert},
    {"resize", ImageResize},
    {"draw", RunImageDraw},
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
