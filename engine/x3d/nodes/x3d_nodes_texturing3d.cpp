/*
 * Loads volume textures from 2D slices, from files or from inlined numbers, and prepares the
 * images of cube map textures. For volumes, TextureImage is the entry: it drops outdated data,
 * then SetIsTextureLoaded calls the LoadTextureData of the concrete node, which fills FData3D.
 * FData3D.Image points either to an image that FData3D owns or to one borrowed from the shared
 * cache, and Free has to tell the two apart. The cube map nodes stay outside this scheme: one
 * checks its six side textures, the other hands a freshly loaded composite image to its caller.
 */
#include "engine/x3d/nodes/x3d_nodes_texturing3d.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/gl/texture_images.h"
#include "engine/images/composite_image.h"
#include "engine/images/image_budget.h"
#include "engine/images/images.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_string.h"

namespace zelmar {

namespace {

TX3DFontTexturesCache &Texture3DCache()
{
  TX3DFontTexturesCache *Cache = SharedX3DCache();
  if (!Cache)
    throw EInternalError("The X3D node cache does not exist (X3D library not started)");
  return *Cache;
}

// Returns a copy, which ImageTexture3D keeps as a snapshot and later compares with the field's
// current contents.
std::vector<std::string> UrlItems(const TMFString &Field)
{
  std::vector<std::string> Result;
  const TZelmarStringList &Items = Field.Items();
  for (Integer I = 0; I < Items.Count(); ++I)
    Result.push_back(Items[I]);
  return Result;
}

} // namespace

// X3DTexture3DNode loading state ------------------------------------------------------------------

TAbstractTexture3DNode::TTexture3DData::TTexture3DData() = default;

TAbstractTexture3DNode::TTexture3DData::~TTexture3DData()
{
  Free();
}

// A set Cache means that Image is a counted reference to give back; otherwise Image points into
// OwnedImage. Cache is cleared before the release, so a repeated Free cannot give back the same
// reference twice. All pointers end null, which makes the object ready for the next load.
void TAbstractTexture3DNode::TTexture3DData::Free()
{
  TTexturesVideosCache *const FromCache = Cache;
  Cache = nullptr;
  if (FromCache && Image)
    FromCache->TextureImage_DecReference(Image, Composite);
  OwnedImage.reset();
  Image = nullptr;
  Composite = nullptr;
}

// Loads or unloads; asking for the current state does nothing. The old data is freed in both
// directions before new data is fetched.
void TAbstractTexture3DNode::SetIsTextureLoaded(bool Value)
{
  if (Value == FIsTextureLoaded3D)
    return;
  FData3D.Free();
  if (Value) {
    bool WasCacheUsed = false;
    LoadTextureData(WasCacheUsed);
    // Cache is recorded only when a reference is really held. Without it, Free would drop the
    // pointer and leave the cache's count too high.
    if (WasCacheUsed && FData3D.Image)
      FData3D.Cache = SharedX3DCache();
  }
  // Set to true even when the load gave no image, so a broken texture is not loaded and warned
  // about again on each request. If LoadTextureData throws, this line is not reached and the next
  // request tries again.
  FIsTextureLoaded3D = Value;
}

// Loads on demand and may return null after a failed load. The returned image stays the property
// of FData3D or the cache, and the pointer is good only until the next unload or reload.
TEncodedImage *TAbstractTexture3DNode::TextureImage()
{
  // The unload is needed because SetIsTextureLoaded(true) does nothing while the flag is still
  // true.
  if (FIsTextureLoaded3D && LoadedDataOutdated())
    SetIsTextureLoaded(false);
  SetIsTextureLoaded(true);
  return FData3D.Image;
}

// TextureImage is called for its side effect of loading or refreshing; only then is the Composite
// pointer current. It is null for volumes that do not come from a composite file.
TCompositeImage *TAbstractTexture3DNode::TextureComposite()
{
  TextureImage();
  return FData3D.Composite;
}

// ComposedTexture3D ---------------------------------------------------------------------------------

void TComposedTexture3DNode::LoadTextureData(bool &WasCacheUsed)
{
  WasCacheUsed = false;
  FAlphaChannel3D = acNone;
  const Integer Count = FdTexture->Count();
  if (Count == 0) {
    WriteWarning("X3D", "ComposedTexture3D has no textures");
    return;
  }
  // A slice: the uncompressed image of item I, or null.
  auto Slice = [this](Integer I) -> TZelmarImage * {
    // The cast also fails for a null child, so an empty entry gets the same warning as a node of a
    // wrong type.
    auto *Node = dynamic_cast<TAbstractTexture2DNode *>(FdTexture->Items(I));
    if (!Node) {
      WriteWarningFormat("X3D", "ComposedTexture3D slice %d is not a valid 2D texture node", {I});
      return nullptr;
    }
    // A slice without an image ends the whole composition without a warning from this node.
    if (!Node->IsTextureImage())
      return nullptr;
    auto *Image = dynamic_cast<TZelmarImage *>(Node->TextureImage());
    if (!Image) {
      WriteWarningFormat("X3D",
                         "ComposedTexture3D slice %d is a GPU-compressed texture, not allowed (we need to be "
                         "able to glue 2D textures for 3D texture)",
                         {I});
      return nullptr;
    }
    // Merged slice by slice, so the volume takes the strongest alpha channel among its slices.
    AlphaMaxVar(FAlphaChannel3D, Node->AlphaChannelFinal());
    return Image;
  };
  const TZelmarImage *First = Slice(0);
  if (!First)
    return;
  // The first slice fixes the size and pixel type of the volume, and the number of textures gives
  // its depth. The result stays local until all slices are in, so an early return leaves FData3D
  // empty instead of half filled.
  std::unique_ptr<TZelmarImage> Result =
      TZelmarImage::Create(First->ClassType(), First->Width(), First->Height(), Cardinal(Count));
  // Widened to size_t before multiplying. For slices of 256 x 256 with 3 bytes per pixel this is
  // 196608 bytes, and four slices make a volume of 786432 bytes.
  const std::size_t SliceBytes = std::size_t(First->Width()) * First->Height() * First->PixelSize();
  std::memcpy(Result->PixelPtr(0, 0, 0), First->RawPixels(), SliceBytes);
  for (Integer I = 1; I < Count; ++I) {
    const TZelmarImage *Item = Slice(I);
    if (!Item)
      return;
    // This test must come before the copy: SliceBytes was computed from the first slice, and a
    // smaller item or one with fewer bytes per pixel would be read past its end.
    if (Item->Width() != Result->Width() || Item->Height() != Result->Height() ||
        Item->ClassType() != Result->ClassType()) {
      WriteWarningFormat("X3D",
                         "ComposedTexture3D slice %d doesn't have matching size/type (%d x %d of %s), all "
                         "slices must have the same size/type (first slice had %d x %d of %s)",
                         {I, Integer(Item->Width()), Integer(Item->Height()), Item->ClassName(),
                          Integer(Result->Width()), Integer(Result->Height()), Result->ClassName()});
      return;
    }
    std::memcpy(Result->PixelPtr(0, 0, Cardinal(I)), Item->RawPixels(), SliceBytes);
  }
  // Image is set from OwnedImage after the move, because Result is empty by then.
  FData3D.OwnedImage = std::move(Result);
  FData3D.Image = FData3D.OwnedImage.get();
}

// ImageTexture3D ------------------------------------------------------------------------------------

void TImageTexture3DNode::AfterCreate()
{
  TAbstractTexture3DNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

// Compares contents and order, so swapping two URLs also forces a reload on the next TextureImage
// call.
bool TImageTexture3DNode::LoadedDataOutdated() const
{
  return FLoadedUrls != UrlItems(*FdUrl);
}

// Takes the first URL that holds a volume. The image stays in the cache and the node keeps one
// reference to it, reported through WasCacheUsed.
void TImageTexture3DNode::LoadTextureData(bool &WasCacheUsed)
{
  WasCacheUsed = false;
  // Recorded before any loading, so a list that fails completely is remembered too and is not
  // tried again until the field changes.
  FLoadedUrls = UrlItems(*FdUrl);
  TTexturesVideosCache &Cache = Texture3DCache();
  for (const std::string &Item : FLoadedUrls) {
    const std::string FullUrl = ResolveRelativeUrl(Item);
    if (UrlRefused(FullUrl))
      continue;
    TEncodedImage *Image = nullptr;
    TCompositeImage *Composite = nullptr;
    try {
      Image = Cache.TextureImage_IncReference(FullUrl, Composite, FAlphaChannel3D);
    } catch (const Exception &E) {
      WriteWarningFormat("X3D", "Error when loading ImageTexture3D file \"%s\": %s", {FullUrl, E.Message()});
      continue;
    }
    // Only a volume is kept; the reference taken above then passes to FData3D, which gives it back
    // in Free.
    if (Composite && Composite->CompositeType == ctVolume) {
      FData3D.Image = Image;
      FData3D.Composite = Composite;
      WasCacheUsed = true;
      return;
    }
    // Noted before the reference is given back, so the choice of warning does not depend on
    // Composite after the release.
    const bool HadComposite = Composite != nullptr;
    // The rejected image must be given back here: WasCacheUsed stays false for it, so Free would
    // not do it.
    Cache.TextureImage_DecReference(Image, Composite);
    if (!HadComposite)
      WriteWarningFormat(
          "X3D",
          "Only composite formats (DDS, KTX...) are supported for ImageTexture3D node, but URL "
          "is \"%s\"",
          {FullUrl});
    else
      WriteWarningFormat(
          "X3D", "Composite image \"%s\" given for ImageTexture3D doesn't describe a volume (3d) texture",
          {FullUrl});
  }
}

// PixelTexture3D ------------------------------------------------------------------------------------

namespace {

// Turns the numbers after the four header items into pixels, in memory order: item 4 goes to pixel
// 0, item 9 to pixel 5. Unpack writes the bytes of one pixel and must match the pixel size of
// TImage. The length of the list is not checked here, so the caller must have made sure that it
// holds 4 + Width * Height * Depth items.
template <class TImage>
std::unique_ptr<TZelmarImage> DecodePixels(const TMFInt32 &Field, QWord Width, QWord Height, QWord Depth,
                                           void (*Unpack)(Byte *, Integer))
{
  auto Result = std::make_unique<TImage>(Cardinal(Width), Cardinal(Height), Cardinal(Depth));
  const QWord Count = Width * Height * Depth;
  Byte *Pixel = Result->RawPixels();
  const Cardinal PixelSize = Result->PixelSize();
  for (QWord N = 0; N < Count; ++N, Pixel += PixelSize)
    Unpack(Pixel, Field.Items()[Int64(4 + N)]);
  return Result;
}

} // namespace

// Expects components, width, height and depth, followed by one number per pixel. The header is
// read only after the list is known to have those four items. The image is decoded into the node's
// own memory, so the cache is not involved.
void TPixelTexture3DNode::LoadTextureData(bool &WasCacheUsed)
{
  WasCacheUsed = false;
  FAlphaChannel3D = acNone;
  const TMFInt32 &Field = *FdImage;
  const QWord ItemsCount = QWord(Field.Items().Count());
  if (ItemsCount < 4) {
    WriteWarning("X3D", "PixelTexture3D.image has too few items (must have at least 4)");
    return;
  }
  const Integer Components = Field.Items()[0];
  // Unsigned, as the X3D standard's sizes are: a negative size is a huge one and fails below.
  const QWord Width = Cardinal(Field.Items()[1]);
  const QWord Height = Cardinal(Field.Items()[2]);
  const QWord Depth = Cardinal(Field.Items()[3]);
  // 64-bit products: a 32-bit product wrapped around and let a too-short list through.
  const QWord Needed = 4 + Width * Height * Depth;
  // The zero tests come first so that neither division has a zero divisor.
  const bool Overflows = Width != 0 && Height != 0 && Depth != 0 &&
                         (Height > ~QWord(0) / Width || Depth > ~QWord(0) / (Width * Height));
  // Too few items is an error, while extra ones are ignored. A 2 x 2 x 2 volume needs 4 + 8 = 12
  // items: 11 are refused, 13 are accepted. If one size is zero, the four header items are enough.
  if (Overflows || ItemsCount < Needed) {
    WriteWarningFormat(
        "X3D",
        "PixelTexture3D.image has too few items, must have at least %d (= 4 + Width * Height * "
        "Depth = 4 + %d * %d * %d)",
        {Int64(Needed), Int64(Width), Int64(Height), Int64(Depth)});
    return;
  }
  // Zero components stands for "no image", so the node stays empty without a warning.
  if (Components == 0)
    return;
  if (Components < 0 || Components > 4) {
    WriteWarning("X3D", "PixelTexture3D.image has invalid components count (must be between 0..4)");
    return;
  }
  // Runs before DecodePixels allocates, and after the component count is known to be 1 to 4, so
  // its conversion to unsigned cannot turn a negative count into a huge one.
  CheckImageSize(Width, Height, Depth, QWord(Components));
  std::unique_ptr<TZelmarImage> Image;
  switch (Components) {
  case 1:
    Image = DecodePixels<TGrayscaleImage>(Field, Width, Height, Depth,
                                          [](Byte *P, Integer V) { P[0] = Byte(V & 0xFF); });
    break;
  // The higher byte is the grey value, the lower one alpha: 0xFF80 gives grey 255 and alpha 128.
  case 2:
    Image = DecodePixels<TGrayscaleAlphaImage>(Field, Width, Height, Depth, [](Byte *P, Integer V) {
      P[0] = Byte((V >> 8) & 0xFF);
      P[1] = Byte(V & 0xFF);
    });
    break;
  // Red is the highest of the three bytes: 0xFF8000 gives 255, 128, 0. Bits above them are
  // ignored.
  case 3:
    Image = DecodePixels<TRGBImage>(Field, Width, Height, Depth, [](Byte *P, Integer V) {
      P[0] = Byte((V >> 16) & 0xFF);
      P[1] = Byte((V >> 8) & 0xFF);
      P[2] = Byte(V & 0xFF);
    });
    break;
  // Only 4 can arrive here, as other counts were turned away above. The value is made unsigned
  // before shifting because a red of 128 or more sets the sign bit: 0xFF800040 gives 255, 128, 0,
  // 64.
  default:
    Image = DecodePixels<TRGBAlphaImage>(Field, Width, Height, Depth, [](Byte *P, Integer V) {
      const Cardinal U = Cardinal(V);
      P[0] = Byte((U >> 24) & 0xFF);
      P[1] = Byte((U >> 16) & 0xFF);
      P[2] = Byte((U >> 8) & 0xFF);
      P[3] = Byte(U & 0xFF);
    });
    break;
  }
  // Must come before the move, which leaves Image null.
  FAlphaChannel3D = Image->AlphaChannel(5);
  FData3D.OwnedImage = std::move(Image);
  FData3D.Image = FData3D.OwnedImage.get();
}

// ComposedCubeMapTexture ----------------------------------------------------------------------------

void TComposedCubeMapTextureNode::AfterCreate()
{
  TAbstractEnvironmentTextureNode::AfterCreate();
  // The sides are named with a "Texture" suffix in X3D 4 files.
  FdBack->AddAlternativeName(ZELMAR_X3D_NAME("backTexture"), 4);
  FdBottom->AddAlternativeName(ZELMAR_X3D_NAME("bottomTexture"), 4);
  FdFront->AddAlternativeName(ZELMAR_X3D_NAME("frontTexture"), 4);
  FdLeft->AddAlternativeName(ZELMAR_X3D_NAME("leftTexture"), 4);
  FdRight->AddAlternativeName(ZELMAR_X3D_NAME("rightTexture"), 4);
  FdTop->AddAlternativeName(ZELMAR_X3D_NAME("topTexture"), 4);
}

// True only when all six sides are 2D textures with uncompressed images. An empty side or one
// without an image gives false without a warning; a compressed one is warned about. The check
// stops at the first unusable side, so after false FAlphaChannelSides covers just the sides
// reached so far.
bool TComposedCubeMapTextureNode::LoadSides()
{
  FAlphaChannelSides = acNone;
  for (TSFNode *Field :
       {FdBack.Get(), FdBottom.Get(), FdFront.Get(), FdLeft.Get(), FdRight.Get(), FdTop.Get()}) {
    auto *Side = dynamic_cast<TAbstractTexture2DNode *>(Field->Value());
    if (!Side)
      return false;
    const bool HasImage = Side->IsTextureImage();
    AlphaMaxVar(FAlphaChannelSides, Side->AlphaChannelFinal());
    if (!HasImage)
      return false;
    if (!dynamic_cast<TZelmarImage *>(Side->TextureImage())) {
      WriteWarning("VRML/X3D", "ComposedCubeMapTexture cannot contain images compressed GPU-compression "
                               "algorithms, as we have to rotate images within, and we cannot do this (fast) "
                               "with compressed textures");
      return false;
    }
  }
  return true;
}

// ImageCubeMapTexture -------------------------------------------------------------------------------

void TImageCubeMapTextureNode::AfterCreate()
{
  TAbstractEnvironmentTextureNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

// Returns the first URL that holds a complete cube map, as an object owned by the caller; the
// shared cache is not used. Null means that no URL was usable.
std::unique_ptr<TCompositeImage> TImageCubeMapTextureNode::LoadImage()
{
  auto Result = std::make_unique<TCompositeImage>();
  const TZelmarStringList &Urls = FdUrl->Items();
  for (Integer I = 0; I < Urls.Count(); ++I) {
    const std::string FullUrl = ResolveRelativeUrl(Urls[I]);
    if (UrlRefused(FullUrl))
      continue;
    // Judged from the URL before loading, so files of an unsuitable format are not opened.
    if (!TCompositeImage::MatchesUrl(FullUrl)) {
      WriteWarningFormat(
          "VRML/X3D",
          "Only composite (DDS, KTX...) format is supported for ImageCubeMapTexture node, but URL "
          "is \"%s\"",
          {FullUrl});
      continue;
    }
    try {
      Result->LoadFromUrl(FullUrl);
    } catch (const Exception &E) {
      // The same object serves the next URL, so whatever a failed load left in it has to go.
      Result->Clear();
      WriteWarningFormat("VRML/X3D", "Error when loading composite file \"%s\": %s", {FullUrl, E.Message()});
      continue;
    }
    // The alpha channel is judged from the first image alone; the tests guard against a composite
    // without images.
    if (!Result->Images.empty() && Result->Images[0])
      FAlphaChannelImage = Result->Images[0]->AlphaChannel(5);
    if (Result->CompositeType == ctCubeMap) {
      // All six low bits must be set, one for each side of the cube. A file with five sides fails
      // this test and the next URL is tried.
      if (Result->CubeMapSides().Bits() == 0x3F)
        return Result;
      WriteWarningFormat(
          "VRML/X3D",
          "Composite image \"%s\" given for ImageCubeMapTexture doesn't contain all cube map sides",
          {FullUrl});
    } else
      WriteWarningFormat(
          "VRML/X3D",
          "Composite image \"%s\" given for ImageCubeMapTexture doesn't describe a cube map texture",
          {FullUrl});
    // Reached by files that loaded but were not complete cube maps; empties the object before the
    // next URL.
    Result->Clear();
  }
  return nullptr;
}

} // namespace zelmar
