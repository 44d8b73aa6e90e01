#pragma once
// Composite images: the mipmap levels of a texture, the sides of a cube map or
// the levels of a volume, read and written as DDS ("image/x-dds") and KTX
// ("image/ktx").

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/owned_or_borrowed.h"
#include "engine/base/streams.h"
#include "engine/images/gpu_compressed_image.h"
#include "engine/images/image_formats.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EInvalidCompositeImage, EInvalidImageFormat)
ZELMAR_DECLARE_EXCEPTION(EInvalidDDS, EInvalidCompositeImage)
ZELMAR_DECLARE_EXCEPTION(EInvalidKTX, EInvalidCompositeImage)

enum TCompositeType { ctTexture, ctCubeMap, ctVolume };
enum TCubeMapSide { csPositiveX, csNegativeX, csPositiveY, csNegativeY, csPositiveZ, csNegativeZ };
using TCubeMapSides = TEnumSet<TCubeMapSide>;
/* One image per side, indexed by TCubeMapSide. */
using TCubeMapImages = std::array<std::unique_ptr<TEncodedImage>, 6>;
/* A layer: owned by the composite, or lent by the caller (who frees it). */
using TCompositeLayer = TOwnedOrBorrowed<TEncodedImage>;

/* The file position (0..5, the DDS flag order) of a side, and back: the Y sides swap. */
int CubeMapSideFilePosition(TCubeMapSide Side);

class TCompositeImage : public TObject {
  ZELMAR_CLASS_NAME(TCompositeImage)
public:
  TCompositeImage() = default;
  ~TCompositeImage() override;
  TCompositeImage(const TCompositeImage &) = delete;
  TCompositeImage &operator=(const TCompositeImage &) = delete;

  /* The layers, in the order the formats read and write them. Clear and the destructor free
     the owned ones; the readers add owned layers. */
  std::vector<TCompositeLayer> Images;
  Cardinal Width = 0, Height = 0, Depth = 1;
  TCompositeType CompositeType = ctTexture;
  bool Mipmaps = false;
  Cardinal MipmapsCount = 1;

  /* Reads the DX10 files whose DXGI format is 0 as this kind when set. */
  static bool AutomaticCompression;
  static TTextureCompression AutomaticCompressionType;

  void Clear();
  /* Whether the first layer is freed with the composite (true when there is none). */
  bool OwnsFirstImage() const { return Images.empty() || Images[0].Owns(); }
  /* Gives the first layer to the caller; it stays in Images, borrowed, so the caller keeps it
     alive while the composite is used. Null when there is no layer or it is not owned. */
  std::unique_ptr<TEncodedImage> TakeFirstImage();
  TCubeMapSides CubeMapSides() const;
  void SetCubeMapSides(TCubeMapSides Value);
  /* The sides present, by file position (bit 0 = position 0). */
  Byte StoredSides() const { return FStoredSides; }
  void SetStoredSides(Byte Value) { FStoredSides = Value & 0x3F; }

  /* The layer of a side and level, or null when the side is missing or the layer
     does not exist. Sides missing from the file do not shift the others. */
  TEncodedImage *CubeMapImage(TCubeMapSide Side, Cardinal Level = 0) const;
  /* Appends six layers in file order (null sides stay null layers). */
  void AddCubeMapImages(TCubeMapImages AImages);

  void LoadFromStream(TStream &Stream, const std::string &Url, const std::string &MimeType,
                      TLoadImageOptions Options = {});
  void LoadFromUrl(const std::string &Url, TLoadImageOptions Options = {});
  void SaveToStream(TStream &Stream, const std::string &MimeType);
  void SaveToUrl(const std::string &Url);
  static bool MatchesUrl(const std::string &Url);

  /* A volume's layers become 2D slices. */
  void Flatten3d();
  /* GPU-compressed layers become uncompressed images. */
  void DecompressLayers();

private:
  Byte FStoredSides = 0;
};

class TCompositeFormatHandler : public TObject {
  ZELMAR_CLASS_NAME(TCompositeFormatHandler)
public:
  explicit TCompositeFormatHandler(TCompositeImage &AComposite) : Composite(AComposite) {}
  virtual void LoadFromStream(TStream &, const std::string &) {}
  virtual void SaveToStream(TStream &) {}

protected:
  TCompositeImage &Composite;
};

class TDDSHandler : public TCompositeFormatHandler {
  ZELMAR_CLASS_NAME(TDDSHandler)
public:
  using TCompositeFormatHandler::TCompositeFormatHandler;
  void LoadFromStream(TStream &Stream, const std::string &Url) override;
  void SaveToStream(TStream &Stream) override;
};

class TKTXHandler : public TCompositeFormatHandler {
  ZELMAR_CLASS_NAME(TKTXHandler)
public:
  using TCompositeFormatHandler::TCompositeFormatHandler;
  void LoadFromStream(TStream &Stream, const std::string &Url) override;
  void SaveToStream(TStream &Stream) override;
};

// The format table's entries for DDS and KTX.
std::unique_ptr<TEncodedImage> LoadCompositeFirstImage(TStream &Stream, const std::string &MimeType);
void SaveAsComposite(const TEncodedImage &Image, TStream &Stream, const std::string &MimeType);
std::unique_ptr<TEncodedImage> LoadDDS(TStream &Stream, TImageClasses AllowedImageClasses);
std::unique_ptr<TEncodedImage> LoadKTX(TStream &Stream, TImageClasses AllowedImageClasses);
void SaveDDS(const TEncodedImage &Image, TStream &Stream);
void SaveKTX(const TEncodedImage &Image, TStream &Stream);

} // namespace zelmar
