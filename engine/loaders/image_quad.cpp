/*
 * Turns an encoded image into a small X3D graph: a root holding one shape made of two textured
 * triangles. The loader checks the MIME type, decodes the stream to learn the pixel size, reads
 * the URL anchor, and derives the corner positions and texture coordinates from both. The texture
 * node is given the URL and not the decoded pixels, so the decoded image serves only for its
 * dimensions. The registration function hands this loader to the model format registry.
 */
#include "engine/loaders/image_quad.h"

#include <memory>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/files/mime_types.h"
#include "engine/files/uri.h"
#include "engine/images/encoded_image.h"
#include "engine/images/image_formats.h"
#include "engine/loaders/sprite_2d_common.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

TX3DRootNode *LoadImageAsNode(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *)
{
  const std::string MimeType = UriMimeType(BaseUrl);
  if (!IsImageMimeType(MimeType, true, false))
    throw Exception("Unsupported image MIME type \"" + MimeType + "\" for loading image \"" + BaseUrl + "\"");
  const std::unique_ptr<TEncodedImage> Image = LoadEncodedImageFromStream(Stream, MimeType, {});
  const std::string DisplayUrl = UriDisplay(BaseUrl);

  // The owner frees the root if an anchor value below turns out not to be an integer and raises.
  TX3DNodeOwner<TX3DRootNode> Root(TX3DRootNode::Create("", ""));
  Integer Left = 0, Bottom = 0, Width = 0, Height = 0;
  TUrlStringMap Settings;
  UriGetSettingsFromAnchor(BaseUrl, Settings);
  for (const auto &[Key, Value] : Settings) {
    const std::string Lower = Loader2DLowerCase(Key);
    if (Lower == "left")
      Left = Loader2DStrToInt(Value);
    else if (Lower == "bottom")
      Bottom = Loader2DStrToInt(Value);
    else if (Lower == "width")
      Width = Loader2DStrToInt(Value);
    else if (Lower == "height")
      Height = Loader2DStrToInt(Value);
    else
      WriteWarning("LoadNode(Image)", "Unknown setting (" + Key + ") in \"" + DisplayUrl + "\" anchor.");
  }
  const Double IW = Image->Width(), IH = Image->Height();
  // Must follow the anchor loop: zero means the key was absent or given as 0, and the size is
  // needed by the corners and the texture range.
  if (Width == 0)
    Width = Integer(Image->Width());
  if (Height == 0)
    Height = Integer(Image->Height());

  const Single W = Single(Width), H = Single(Height);
  const TVector3 Coords[4] = {TVector3(-W / 2, -H / 2, 0), TVector3(W / 2, -H / 2, 0),
                              TVector3(W / 2, H / 2, 0), TVector3(-W / 2, H / 2, 0)};
  // An image of zero size cannot be decoded; still guard the divisions.
  const Double SafeIW = IW > 0 ? IW : 1, SafeIH = IH > 0 ? IH : 1;
  // The sum is taken in Double, so large anchor values cannot overflow Integer. For a 64 pixel
  // wide image with left 16 and width 32, U runs from 16/64 = 0.25 to 48/64 = 0.75.
  const Single U0 = Single(Left / SafeIW), U1 = Single((Double(Left) + Width) / SafeIW);
  const Single V0 = Single(Bottom / SafeIH), V1 = Single((Double(Bottom) + Height) / SafeIH);
  const TVector2 TexCoords[4] = {TVector2(U0, V0), TVector2(U1, V0), TVector2(U1, V1), TVector2(U0, V1)};

  TImageTextureNode *Texture = TImageTextureNode::Create("", BaseUrl);
  Texture->SetUrl(std::span<const std::string>(&BaseUrl, 1));
  Texture->SetTextureProperties(Make2DTextureProperties(BaseUrl, true));
  TShapeNode *Shape = TShapeNode::Create("", BaseUrl);
  Shape->SetAppearance(Make2DAppearance(BaseUrl, Texture));
  TIndexedTriangleSetNode *Geometry = TIndexedTriangleSetNode::Create("", BaseUrl);
  // Both triangles share the diagonal from corner 0 to corner 2 and run counter-clockwise seen
  // from +Z. The same indices pick texture coordinates, so Coords and TexCoords must keep the same
  // corner order.
  const std::int32_t Index[6] = {0, 1, 2, 0, 2, 3};
  Geometry->SetIndex(std::span<const std::int32_t>(Index, 6));
  Geometry->SetSolid(false);
  TCoordinateNode *Coord = TCoordinateNode::Create("coord", BaseUrl);
  Coord->SetPoint(std::span<const TVector3>(Coords, 4));
  TTextureCoordinateNode *TexCoord = TTextureCoordinateNode::Create("texcoord", BaseUrl);
  TexCoord->SetPoint(std::span<const TVector2>(TexCoords, 4));
  Geometry->SetCoord(Coord);
  Geometry->SetTexCoord(TexCoord);
  Shape->SetGeometry(Geometry);
  Root->FdChildren->Add(Shape);
  return Root.release();
}

void RegisterImageAsModelFormat()
{
  auto Format = std::make_unique<TModelFormat>();
  Format->OnLoad = &LoadImageAsNode;
  Format->OnLoadForceMemoryStream = true;
  // The two flags match those of the check in LoadImageAsNode; if they differed, a registered type
  // could be refused on loading.
  AddImageMimeTypes(Format->MimeTypes, true, false);
  Format->FileFilters = "Images";
  AddImageExtensions(Format->Extensions, true, false);
  RegisterModelFormat(std::move(Format));
}

} // namespace zelmar
