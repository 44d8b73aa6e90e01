/*
 * Keeps a list of texture records, one per GL texture name, and derives a usage report and
 * warnings from it. Allocate adds or replaces a record and Deallocate removes it, both only while
 * Recording is on, so switching it on late leaves earlier textures unknown. FreeGLTextureId ties
 * this to the real deletion by reporting the name before deleting it. The other functions reach
 * the single instance through TextureMemoryProfiler(), which creates it when needed.
 */
#include "engine/gl/texture_memory_profiler.h"

#include <algorithm>

#include "engine/base/application_properties.h"
#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"
#include "engine/files/uri.h"
#include "engine/gl/gl_utils.h"
#include "engine/images/encoded_image.h"

namespace zelmar {

bool LogTextureUploads = false;

namespace {

// A static inside a function is built at the first call, so code running during start-up in other
// source files can already use it.
TGlobalOwner<TTextureMemoryProfiler> &Instance()
{
  static TGlobalOwner<TTextureMemoryProfiler> P;
  return P;
}

// Units are powers of 1024, tested from the largest down: 1023 is shown in B, 1536 as 1.5 KB and
// 1048576 as 1 MB.
std::string ReadableSize(Int64 Bytes)
{
  if (Bytes >= (Int64(1) << 30))
    return Format("%f GB", {double(Bytes) / double(Int64(1) << 30)});
  if (Bytes >= (Int64(1) << 20))
    return Format("%f MB", {double(Bytes) / double(Int64(1) << 20)});
  if (Bytes < 1024)
    return Format("%d B", {Bytes});
  return Format("%f KB", {double(Bytes) / 1024.0});
}

} // namespace

TTextureMemoryProfiler &TextureMemoryProfiler()
{
  if (!Instance())
    Instance() = std::make_unique<TTextureMemoryProfiler>();
  return *Instance();
}

// A later call of TextureMemoryProfiler() makes a new, empty instance with Recording off.
// References obtained before this call are no longer valid.
void FreeTextureMemoryProfiler()
{
  Instance().reset();
}

void TTextureMemoryProfiler::Allocate(Cardinal TextureId, const std::string &Url,
                                      const std::string &ImageFormat, Int64 Size, bool Mipmaps, Integer Width,
                                      Integer Height, Integer Depth)
{
  if (Recording) {
    TAllocatedTexture T{TextureId, Url, Width, Height, Depth, Mipmaps, Size, ImageFormat};
    // A name can be loaded again with new contents. Replacing its record keeps the texture from
    // being counted twice in the total.
    auto It = std::find_if(FTextures.begin(), FTextures.end(),
                           [TextureId](const TAllocatedTexture &A) { return A.TextureId == TextureId; });
    if (It != FTextures.end())
      *It = std::move(T);
    else
      FTextures.push_back(std::move(T));
  }
  // Logging doesn't depend on Recording. The usage report does, and as it is written after the
  // list was updated it includes this texture.
  if (LogTextureUploads) {
    WriteLogFormat("Texture Loading", "Loaded to GPU texture \"%s\" size %d x %d",
                   {UriDisplay(Url), Width, Height});
    if (Recording)
      WriteLogMultiline("Texture Loading", UsageReport());
  }
}

void TTextureMemoryProfiler::Deallocate(Cardinal TextureId)
{
  if (!ApplicationProperties().GLContextOpen())
    WriteWarningFormat(
        "Textures",
        "Releasing texture id %d after the rendering context has been closed. You release some rendering "
        "resources too late. You should release (at the latest) in an event registered on "
        "\"ApplicationProperties.OnGLContextClose\".\nThat said, all classes (like TDrawableImage, "
        "TZelmarScene, TZelmarImageControl, TZelmarImageTransform) should do this management correctly "
        "automatically, so this warning should never happen. If you see this -> please submit a bug to "
        "Zelmar Game Engine with a testcase to reproduce this problem.",
        {TextureId});
  // The record is removed even when the context is already closed, so the warning above doesn't
  // leave the texture in the list.
  if (Recording) {
    auto It = std::find_if(FTextures.begin(), FTextures.end(),
                           [TextureId](const TAllocatedTexture &A) { return A.TextureId == TextureId; });
    if (It == FTextures.end())
      WriteWarningFormat("Textures",
                         "Texture id %d is released, but was not reported as allocated to "
                         "TextureMemoryProfiler. Probably TextureMemoryProfiler was not enabled when the "
                         "texture was created, which may mean TextureMemoryProfiler was enabled too late to "
                         "accurately capture everything.",
                         {TextureId});
    else
      FTextures.erase(It);
  }
}

void TTextureMemoryProfiler::WarnAboutLeftovers()
{
  if (FTextures.empty() || (FTextures.size() == 1 && FTextures[0].TextureId != 0))
    return;
  WriteWarningFormat(
      "Textures",
      "TextureMemoryProfiler contains some textures when closing the rendering context. Possibly "
      "we have texture memory leak (textures will be freed anyway when closing rendering "
      "context, but possibly we could free them earlier). Or TextureMemoryProfiler was only "
      "enabled for part of program's code. We have %d textures, 1st one is \"%s\"",
      {Integer(FTextures.size()), FTextures[0].Url});
}

std::string TTextureMemoryProfiler::UsageReport() const
{
  Int64 Total = 0;
  for (const TAllocatedTexture &T : FTextures)
    Total += T.Size;
  std::string Result = Format("Texture memory used: %s (%d bytes in %d textures)",
                              {ReadableSize(Total), Total, Integer(FTextures.size())}) +
                       "\n";
  // Pointers are sorted instead of the records, which leaves FTextures in its own order and copies
  // no strings. They stay valid because the list doesn't change during this method.
  std::vector<const TAllocatedTexture *> Sorted;
  for (const TAllocatedTexture &T : FTextures)
    Sorted.push_back(&T);
  // Stable, so textures of equal size keep their order in FTextures and repeated reports can be
  // compared.
  std::stable_sort(Sorted.begin(), Sorted.end(),
                   [](const TAllocatedTexture *A, const TAllocatedTexture *B) { return A->Size > B->Size; });
  // The first number is a share of the total, from 0 to 1: sizes 300 and 100 give 0.75 and 0.25. A
  // total of 0 gives 0.0 and avoids dividing by zero.
  for (const TAllocatedTexture *T : Sorted)
    Result += Format("  %f - %s (size %d : format %s, dimensions %d x %d x %d, mipmaps: %s)",
                     {Total > 0 ? double(T->Size) / double(Total) : 0.0, T->Url, T->Size, T->ImageFormat,
                      T->Width, T->Height, T->Depth, T->Mipmaps ? "True" : "False"}) +
              "\n";
  return Result;
}

// Halves the byte size once for each dimension still above 1, so no pixel format is needed. For 64
// bytes at 4 x 4 x 1 the levels are 16 and 4 bytes, and the result is 20; level 0 is not included.
// A 1 x 1 x 1 image gives 0.
Int64 TTextureMemoryProfiler::MipmapLevelsSize(Int64 Size, Cardinal W, Cardinal H, Cardinal D)
{
  if (W == 0 || H == 0 || D == 0)
    return 0;
  Int64 Sum = 0;
  while (W > 1 || H > 1 || D > 1) {
    // The size is adjusted before the dimensions shrink, as these tests need the dimensions of the
    // level above. At 8 x 2 the first step divides by 4, and the later ones by 2 because the
    // height has reached 1.
    if (W > 1)
      Size /= 2;
    if (H > 1)
      Size /= 2;
    if (D > 1)
      Size /= 2;
    Sum += Size;
    if (W > 1)
      W /= 2;
    if (H > 1)
      H /= 2;
    if (D > 1)
      D /= 2;
  }
  return Sum;
}

Int64 TTextureMemoryProfiler::MipmapLevelsSize(const TEncodedImage &Image)
{
  return MipmapLevelsSize(Image.Size(), Image.Width(), Image.Height(), Image.Depth());
}

// Id is set to 0 in the caller's variable, so a second call does nothing. With the context closed
// the GL deletion is skipped, but the profiler is still told and Id is still cleared.
void FreeGLTextureId(Cardinal &Id)
{
  if (Id == 0)
    return;
  TextureMemoryProfiler().Deallocate(Id);
  if (ApplicationProperties().GLContextOpen())
    DeleteGLTextureId(Id);
  Id = 0;
}

} // namespace zelmar
