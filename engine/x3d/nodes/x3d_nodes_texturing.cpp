#include "engine/x3d/nodes/x3d_nodes_texturing.h"

#include <array>
#include <cctype>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/gl/texture_upload.h"
#include "engine/images/encoded_image.h"
#include "engine/math/vectors.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TInternalReusedPixelTextureNode, TPixelTextureNode, "PixelTexture", nullptr,
                              true)

// MultiTexture ----------------------------------------------------------------------------------

TAlphaChannel TMultiTextureNode::AlphaChannelData() const
{
  TAlphaChannel Result = acNone;
  for (Integer I = 0; I < FdTexture->GetCount(); ++I)
    if (const auto *Single = dynamic_cast<const TAbstractSingleTextureNode *>(FdTexture->Items(I)))
      AlphaMaxVar(Result, Single->AlphaChannelFinal());
  return Result;
}

// Texture transforms ----------------------------------------------------------------------------

TMatrix4 TMultiTextureTransformNode::TransformMatrix() const
{
  throw EInternalError("You cannot get single TransformMatrix from MultiTextureTransform node");
}

TMatrix4 TTextureTransformNode::TransformMatrix() const
{
  const TVector2 C = Center();
  const TVector2 S = Scale();
  const TVector2 T = Translation();
  return TranslationMatrix(TVector3(-C.X, -C.Y, 0)) * ScalingMatrix(TVector3(S.X, S.Y, 1)) *
         RotationMatrixRad(Rotation(), TVector3(0, 0, 1)) *
         TranslationMatrix(TVector3(C.X + T.X, C.Y + T.Y, 0));
}

// TextureProperties -----------------------------------------------------------------------------

namespace {

/* The minification names in TAutoMinificationFilter order, then the magnification ones
   in TAutoMagnificationFilter order. */
constexpr std::array<const char *, 14> TextureFilterNames = {"NEAREST_PIXEL",
                                                             "AVG_PIXEL",
                                                             "NEAREST_PIXEL_NEAREST_MIPMAP",
                                                             "NEAREST_PIXEL_AVG_MIPMAP",
                                                             "AVG_PIXEL_NEAREST_MIPMAP",
                                                             "AVG_PIXEL_AVG_MIPMAP",
                                                             "DEFAULT",
                                                             "FASTEST",
                                                             "NICEST",
                                                             "NEAREST_PIXEL",
                                                             "AVG_PIXEL",
                                                             "DEFAULT",
                                                             "FASTEST",
                                                             "NICEST"};
constexpr size_t MagnificationNamesStart = 9;

// The members after the filters themselves (as the render options number them).
constexpr TAutoMinificationFilter FilterMinDefault{6}, FilterMinFastest{7}, FilterMinNicest{8};
constexpr TAutoMagnificationFilter FilterMagDefault{2}, FilterMagFastest{3}, FilterMagNicest{4};

constexpr TAutoMinificationFilter ToAutoMinification(TMinificationFilter Filter)
{
  return TAutoMinificationFilter(Filter);
}

constexpr TAutoMagnificationFilter ToAutoMagnification(TMagnificationFilter Filter)
{
  return TAutoMagnificationFilter(Filter);
}

std::string UpperCased(std::string S)
{
  for (char &C : S)
    C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

} // namespace

TAutoMinificationFilter TTexturePropertiesNode::MinificationFilter() const
{
  const std::string S = UpperCased(FdMinificationFilter->Value());
  if (S == "NEAREST_PIXEL")
    return ToAutoMinification(minNearest);
  if (S == "AVG_PIXEL")
    return ToAutoMinification(minLinear);
  if (S == "NEAREST_PIXEL_NEAREST_MIPMAP")
    return ToAutoMinification(minNearestMipmapNearest);
  if (S == "NEAREST_PIXEL_AVG_MIPMAP")
    return ToAutoMinification(minNearestMipmapLinear);
  if (S == "AVG_PIXEL_NEAREST_MIPMAP")
    return ToAutoMinification(minLinearMipmapNearest);
  if (S == "AVG_PIXEL_AVG_MIPMAP")
    return ToAutoMinification(minLinearMipmapLinear);
  if (S == "DEFAULT")
    return FilterMinDefault;
  if (S == "FASTEST")
    return FilterMinFastest;
  if (S == "NICEST")
    return FilterMinNicest;
  if (S == "NEAREST") {
    WriteWarningFormat("VRML/X3D",
                       "\"%s\" is not allowed texture minification, this is an InstantReality extension, "
                       "please fix to \"NEAREST_PIXEL\"",
                       {S});
    return ToAutoMinification(minNearest);
  }
  if (S == "LINEAR") {
    WriteWarningFormat("VRML/X3D",
                       "\"%s\" is not allowed texture minification, this is an InstantReality extension, "
                       "please fix to \"AVG_PIXEL\"",
                       {S});
    return ToAutoMinification(minLinear);
  }
  WriteWarningFormat("VRML/X3D", "Unknown texture minification filter \"%s\"", {S});
  return FilterMinDefault;
}

void TTexturePropertiesNode::SetMinificationFilter(TAutoMinificationFilter Value)
{
  FdMinificationFilter->Send(std::string(TextureFilterNames[static_cast<size_t>(Value)]));
}

TAutoMagnificationFilter TTexturePropertiesNode::MagnificationFilter() const
{
  const std::string S = UpperCased(FdMagnificationFilter->Value());
  if (S == "NEAREST_PIXEL")
    return ToAutoMagnification(magNearest);
  if (S == "AVG_PIXEL")
    return ToAutoMagnification(magLinear);
  if (S == "NEAREST_PIXEL_NEAREST_MIPMAP" || S == "NEAREST_PIXEL_AVG_MIPMAP" ||
      S == "AVG_PIXEL_NEAREST_MIPMAP" || S == "AVG_PIXEL_AVG_MIPMAP") {
    // Mipmaps mean nothing for magnification: as an unknown name.
    WriteWarningFormat("VRML/X3D", "Unknown texture magnification filter \"%s\"", {S});
    return FilterMagDefault;
  }
  if (S == "DEFAULT")
    return FilterMagDefault;
  if (S == "FASTEST")
    return FilterMagFastest;
  if (S == "NICEST")
    return FilterMagNicest;
  if (S == "NEAREST") {
    WriteWarningFormat("VRML/X3D",
                       "\"%s\" is not allowed texture magnification, this is an InstantReality extension, "
                       "please fix to \"NEAREST_PIXEL\"",
                       {S});
    return ToAutoMagnification(magNearest);
  }
  if (S == "LINEAR") {
    WriteWarningFormat("VRML/X3D",
                       "\"%s\" is not allowed texture magnification, this is an InstantReality extension, "
                       "please fix to \"AVG_PIXEL\"",
                       {S});
    return ToAutoMagnification(magLinear);
  }
  WriteWarningFormat("VRML/X3D", "Unknown texture magnification filter \"%s\"", {S});
  return FilterMagDefault;
}

void TTexturePropertiesNode::SetMagnificationFilter(TAutoMagnificationFilter Value)
{
  FdMagnificationFilter->Send(
      std::string(TextureFilterNames[MagnificationNamesStart + static_cast<size_t>(Value)]));
}

} // namespace zelmar
