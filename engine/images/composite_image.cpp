/*
 * Loads, saves and converts sets of image layers that form one texture, cube map or volume. The
 * MIME type picks a handler that works on the composite itself: loading clears the layers and lets
 * the handler fill in the layers and their description, saving lets it read them back. The layers
 * lie in one flat list, so finding a cube side depends on the stored-sides bits and the mipmap
 * fields matching that list. The functions at the end wrap a temporary composite around a single
 * image for callers that want just one.
 */
#include "engine/images/composite_image.h"

#include <cstring>

#include "engine/base/format.h"
#include "engine/files/download.h"
#include "engine/files/mime_types.h"

namespace zelmar {

bool TCompositeImage::AutomaticCompression = false;
TTextureCompression TCompositeImage::AutomaticCompressionType = tcDxt5;

int CubeMapSideFilePosition(TCubeMapSide Side)
{
  // Only positions 2 and 3 trade places, so the mapping is its own inverse and the same function
  // converts a position back to a side.
  static const int Positions[6] = {0, 1, 3, 2, 4, 5};
  return Positions[Side];
}

TCompositeImage::~TCompositeImage() = default;

void TCompositeImage::Clear()
{
  Images.clear();
}

std::unique_ptr<TEncodedImage> TCompositeImage::TakeFirstImage()
{
  return Images.empty() ? nullptr : Images[0].Release();
}

TCubeMapSides TCompositeImage::CubeMapSides() const
{
  TCubeMapSides Result;
  for (int S = 0; S < 6; S++)
    if (FStoredSides & (1 << CubeMapSideFilePosition(TCubeMapSide(S))))
      Result.Include(TCubeMapSide(S));
  return Result;
}

void TCompositeImage::SetCubeMapSides(TCubeMapSides Value)
{
  FStoredSides = 0;
  for (int S = 0; S < 6; S++)
    if (Value.Contains(TCubeMapSide(S)))
      FStoredSides |= Byte(1 << CubeMapSideFilePosition(TCubeMapSide(S)));
}

TEncodedImage *TCompositeImage::CubeMapImage(TCubeMapSide Side, Cardinal Level) const
{
  // Layers lie side by side in file order, each side with all its levels, and absent sides take no
  // room. With positions 0 and 3 stored and 4 levels, level 2 of position 3 is layer 1 * 4 + 2 =
  // 6.
  int P = CubeMapSideFilePosition(Side);
  if (!(FStoredSides & (1 << P)))
    return nullptr;
  QWord Before = 0; // sides present before this one
  for (int I = 0; I < P; I++)
    if (FStoredSides & (1 << I))
      Before++;
  QWord Index = Mipmaps ? Before * MipmapsCount + Level : Before;
  if (Mipmaps && Level >= MipmapsCount)
    return nullptr;
  return Index < Images.size() ? Images[std::size_t(Index)].get() : nullptr;
}

void TCompositeImage::AddCubeMapImages(TCubeMapImages AImages)
{
  // The layers go behind those already present. FStoredSides is not touched, so CubeMapImage finds
  // them only when the sides are set as well.
  const std::size_t Base = Images.size();
  Images.resize(Base + 6);
  for (int S = 0; S < 6; S++)
    Images[Base + std::size_t(CubeMapSideFilePosition(TCubeMapSide(S)))] = std::move(AImages[std::size_t(S)]);
}

namespace {

std::unique_ptr<TCompositeFormatHandler> HandlerFor(TCompositeImage &C, const std::string &MimeType)
{
  if (MimeType == "image/x-dds")
    return std::make_unique<TDDSHandler>(C);
  if (MimeType == "image/ktx")
    return std::make_unique<TKTXHandler>(C);
  throw EInvalidCompositeImage(Format("Cannot recognize composite image MIME type: %s", {MimeType}));
}

} // namespace

void TCompositeImage::LoadFromStream(TStream &Stream, const std::string &Url, const std::string &MimeType,
                                     TLoadImageOptions Options)
{
  Clear();
  std::string Mime = MimeType.empty() ? UriMimeType(Url) : MimeType;
  // The handler is a temporary that holds a reference to this composite; it lives until the call
  // returns.
  HandlerFor(*this, Mime)->LoadFromStream(Stream, Url);
  if (Options.Contains(liFlipVertically))
    for (TCompositeLayer &I : Images)
      I->FlipVertical();
}

void TCompositeImage::LoadFromUrl(const std::string &Url, TLoadImageOptions Options)
{
  std::string U = ProcessImageUrl(Url);
  // A memory stream can report its size and position, which the DDS reader needs for checking how
  // many bytes are left.
  TStreamPtr S = Download(U, {TStreamOption::soForceMemoryStream});
  LoadFromStream(*S, U, "", Options);
}

void TCompositeImage::SaveToStream(TStream &Stream, const std::string &MimeType)
{
  HandlerFor(*this, MimeType)->SaveToStream(Stream);
}

void TCompositeImage::SaveToUrl(const std::string &Url)
{
  TStreamPtr S = UrlSaveStream(Url);
  SaveToStream(*S, UriMimeType(Url));
}

bool TCompositeImage::MatchesUrl(const std::string &Url)
{
  std::string M = UriMimeType(ProcessImageUrl(Url));
  return M == "image/x-dds" || M == "image/ktx";
}

void TCompositeImage::Flatten3d()
{
  if (CompositeType != ctVolume || Depth <= 1)
    return;
  // Slices are gathered in a separate list, so an exception on a layer of another class leaves
  // Images as it was. A volume of depth 4 with levels of 4, 2 and 1 slices becomes 7 images, level
  // by level.
  std::vector<TCompositeLayer> Slices;
  for (TCompositeLayer &Layer : Images) {
    auto *Z = dynamic_cast<TZelmarImage *>(Layer.get());
    if (!Z)
      throw Exception(Format("Cannot do Flatten3d on this image class: %s", {Layer->ClassName()}));
    for (Cardinal S = 0; S < Z->Depth(); S++) {
      std::unique_ptr<TZelmarImage> Slice = TZelmarImage::Create(Z->ClassType(), Z->Width(), Z->Height(), 1);
      std::memcpy(Slice->RawPixels(), Z->PixelPtr(0, 0, S),
                  std::size_t(Z->PixelSize()) * Z->Width() * Z->Height());
      Slices.emplace_back(std::move(Slice));
    }
  }
  Images = std::move(Slices); // frees the owned layers
}

void TCompositeImage::DecompressLayers()
{
  // Each layer is replaced as soon as it is decompressed, so a failure midway leaves the earlier
  // layers converted. Layers that are not compressed are kept.
  for (TCompositeLayer &Layer : Images)
    if (auto *C = dynamic_cast<TGPUCompressedImage *>(Layer.get()))
      Layer = C->Decompress(); // frees the compressed layer when owned
}

// The format table's entries ----------------------------------------------------

std::unique_ptr<TEncodedImage> LoadCompositeFirstImage(TStream &Stream, const std::string &MimeType)
{
  TCompositeImage C;
  C.LoadFromStream(Stream, "", MimeType);
  // Ownership must leave the composite before it is destroyed at the end of this function, or the
  // returned image would be freed with it. The remaining layers are dropped.
  std::unique_ptr<TEncodedImage> First = C.TakeFirstImage();
  if (!First)
    throw EInvalidCompositeImage("Composite image has no layers");
  return First;
}

void SaveAsComposite(const TEncodedImage &Image, TStream &Stream, const std::string &MimeType)
{
  TCompositeImage C;
  C.Width = Image.Width();
  C.Height = Image.Height();
  C.Depth = Image.Depth();
  C.CompositeType = ctTexture;
  C.Mipmaps = false;
  C.MipmapsCount = 1;
  C.Images.emplace_back(const_cast<TEncodedImage &>(Image)); // lent; the writers only read it
  C.SaveToStream(Stream, MimeType);
}

std::unique_ptr<TEncodedImage> LoadDDS(TStream &Stream, TImageClasses)
{
  return LoadCompositeFirstImage(Stream, "image/x-dds");
}
std::unique_ptr<TEncodedImage> LoadKTX(TStream &Stream, TImageClasses)
{
  return LoadCompositeFirstImage(Stream, "image/ktx");
}
void SaveDDS(const TEncodedImage &Image, TStream &Stream)
{
  SaveAsComposite(Image, Stream, "image/x-dds");
}
void SaveKTX(const TEncodedImage &Image, TStream &Stream)
{
  SaveAsComposite(Image, Stream, "image/ktx");
}

} // namespace zelmar
