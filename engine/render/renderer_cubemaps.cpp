/*
 * Turns X3D cube-map and 3D texture nodes into GL textures. PrepareCubeMapOr3DTexture finds the
 * kind of node, settles the filter and wrap parameters and calls the matching prepare function.
 * The resulting GL name is kept in a resource on the node, which later calls reuse. A failed
 * attempt is kept in the same way, so it isn't repeated, with its warning, on each call.
 */
#include "engine/render/renderer_cubemaps.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/gl/cube_map_textures.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/texture_memory_profiler.h"
#include "engine/gl/texture_upload.h"
#include "engine/images/composite_image.h"
#include "engine/images/images.h"
#include "engine/base/string_list.h"
#include "engine/render/texture_resources.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_appearance_enums.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_texturing3d.h"

namespace zelmar {

namespace {

/* One GL texture of a node, freed with the resource. */
class TCubeMapOr3DResource : public TInternalRendererResource {
  ZELMAR_CLASS_NAME(TCubeMapOr3DResource)
public:
  Cardinal GLName = 0;
  TTextureType Type = ttCubeMap;
  /* ImageCubeMapTexture: the url the texture was made from. */
  TZelmarStringList Urls;
  // GLName is 0 here when the preparation failed.
  ~TCubeMapOr3DResource() override { FreeGLTextureId(GLName); }
};

bool HasCubeMaps()
{
  // No feature information at all counts as no support, so the callers warn and return 0.
  return GLFeatures() != nullptr && GLFeatures()->TextureCubeMap;
}
bool Has3DTextures()
{
  return GLFeatures() != nullptr && GLFeatures()->Texture3D;
}

/* Uploads the six faces (in side order) to a new cube-map texture; 0 on failure (warned). */
Cardinal MakeCubeMap(const std::array<const TEncodedImage *, 6> &Faces, const TCompositeImage *Composite,
                     const TTextureParameters &P)
{
  Cardinal Name = NewGLTextureId();
  try {
    glBindTexture(GL_TEXTURE_CUBE_MAP, Name);
    // A copy, because the upload may have to give up mipmaps while P is const.
    TTextureFilter Filter = P.Filter;
    bool MipmapsDropped = false;
    UploadCubeMap(Name, *Faces[csPositiveX], *Faces[csNegativeX], *Faces[csPositiveY], *Faces[csNegativeY],
                  *Faces[csPositiveZ], *Faces[csNegativeZ], Composite, Filter.UsesMipmaps(), MipmapsDropped);
    // A minification filter that reads mipmaps makes a texture without them incomplete in GL, so
    // the filter has to follow what was really uploaded.
    if (MipmapsDropped)
      Filter.DisableMipmaps();
    SetTextureFilter(GL_TEXTURE_CUBE_MAP, Filter);
    // All three axes are clamped: repeating would blend the opposite edge into a face's border and
    // show seams.
    const Cardinal Clamp = RepeatToWrap(false);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GLint(Clamp));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GLint(Clamp));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GLint(Clamp));
    ApplyMaxAnisotropy(GL_TEXTURE_CUBE_MAP, P.Anisotropy);
  } catch (const ETextureLoadError &E) {
    WriteWarning("Renderer", "Cannot load cube map texture to OpenGL: " + std::string(E.what()));
    FreeGLTextureId(Name);
  }
  return Name;
}

/* Composed cube map: the X3D sides become GL faces (the sides seen from inside the cube,
   so all but top and bottom are turned by 180°). */
Cardinal PrepareComposed(TComposedCubeMapTextureNode &Node, const TTextureParameters &P)
{
  if (!HasCubeMaps()) {
    WriteWarning("VRML/X3D",
                 "Rendering context doesn't support cube maps, cannot use ComposedCubeMapTexture");
    return 0;
  }
  if (!Node.LoadSides()) {
    WriteWarning("VRML/X3D",
                 "Not all sides of a CubeMapTexture are correctly set and loaded, cannot use cube map");
    return 0;
  }
  const auto SideImage = [](TSFNode *Field) -> TEncodedImage * {
    // Gives null for an empty field or another kind of node; the check over Faces below catches
    // it.
    auto *Texture = dynamic_cast<TAbstractTexture2DNode *>(Field->Value());
    return Texture != nullptr ? Texture->TextureImage() : nullptr;
  };
  // Owns the turned copies, which must live until MakeCubeMap returns because Faces holds plain
  // pointers to them. When the vector grows it moves only the unique_ptrs, so pointers taken
  // earlier stay valid.
  std::vector<std::unique_ptr<TZelmarImage>> Turned;
  const auto TurnedHalf = [&](TSFNode *Field) -> const TEncodedImage * {
    // Only a TZelmarImage can be rotated here. A side held in another form of TEncodedImage gives
    // null, and the whole cube map is refused.
    auto *Image = dynamic_cast<TZelmarImage *>(SideImage(Field));
    if (Image == nullptr)
      return nullptr;
    Turned.push_back(Image->MakeRotated(2));
    return Turned.back().get();
  };
  std::array<const TEncodedImage *, 6> Faces{};
  Faces[csPositiveX] = TurnedHalf(Node.FdRight);
  Faces[csNegativeX] = TurnedHalf(Node.FdLeft);
  Faces[csPositiveY] = SideImage(Node.FdTop);
  Faces[csNegativeY] = SideImage(Node.FdBottom);
  // Back goes to positive Z and front to negative Z, since the default X3D view looks along
  // negative Z.
  Faces[csPositiveZ] = TurnedHalf(Node.FdBack);
  Faces[csNegativeZ] = TurnedHalf(Node.FdFront);
  for (const TEncodedImage *Face : Faces)
    if (Face == nullptr) {
      WriteWarning("VRML/X3D",
                   "Not all sides of a CubeMapTexture are correctly set and loaded, cannot use cube map");
      return 0;
    }
  return MakeCubeMap(Faces, nullptr, P);
}

Cardinal PrepareImageCubeMap(TImageCubeMapTextureNode &Node, const TTextureParameters &P)
{
  if (!HasCubeMaps()) {
    WriteWarning("VRML/X3D", "Rendering context doesn't support cube maps, cannot use ImageCubeMapTexture");
    return 0;
  }
  // Owned by this function, because the faces point into it until the upload is done.
  const std::unique_ptr<TCompositeImage> Composite = Node.LoadImage();
  if (Composite == nullptr)
    return 0;
  std::array<const TEncodedImage *, 6> Faces{};
  // Relies on the sides being numbered without gaps from csPositiveX to csNegativeZ, in step with
  // the indexes of Faces.
  for (Integer Side = csPositiveX; Side <= csNegativeZ; ++Side) {
    Faces[std::size_t(Side)] = Composite->CubeMapImage(TCubeMapSide(Side), 0);
    if (Faces[std::size_t(Side)] == nullptr) {
      WriteWarning("VRML/X3D", "Composite image of ImageCubeMapTexture has no cube map sides");
      return 0;
    }
  }
  return MakeCubeMap(Faces, Composite.get(), P);
}

// A TextureProperties node overrides the texture's own RepeatR: with RepeatR true and a boundary
// mode other than the two repeating ones, the result is clamping.
Cardinal BoundaryWrapR(const TTexturePropertiesNode *Properties, bool RepeatR)
{
  if (Properties == nullptr)
    return RepeatToWrap(RepeatR);
  switch (Properties->BoundaryModeR()) {
  case bmMirroredRepeat:
    return GL_MIRRORED_REPEAT;
  case bmRepeat:
    return GL_REPEAT;
  default:
    return RepeatToWrap(false);
  }
}

Cardinal Prepare3D(TAbstractTexture3DNode &Node, TAutoMinificationFilter OptionsMinification,
                   TAutoMagnificationFilter OptionsMagnification)
{
  if (!Has3DTextures()) {
    WriteWarning("VRML/X3D", "Rendering context doesn't support 3D textures, cannot use Texture3D nodes");
    return 0;
  }
  // No image gives 0 without a warning from this function.
  const TEncodedImage *Image = Node.TextureImage();
  if (Image == nullptr)
    return 0;
  // The shared 2D decision covers S and T only, so the wrap mode for R is worked out separately.
  const TTextureParameters P = DecideTextureParameters2D(
      Node.TextureProperties(), Node.RepeatS(), Node.RepeatT(), OptionsMinification, OptionsMagnification);
  const Cardinal WrapR = BoundaryWrapR(Node.TextureProperties(), Node.RepeatR());
  Cardinal Name = NewGLTextureId();
  try {
    glBindTexture(GL_TEXTURE_3D, Name);
    UploadVolumeTexture(Name, *Image, P.Filter, Node.TextureComposite());
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_S, GLint(P.Wrap[0]));
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_T, GLint(P.Wrap[1]));
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_WRAP_R, GLint(WrapR));
    ApplyMaxAnisotropy(GL_TEXTURE_3D, P.Anisotropy);
  } catch (const ETextureLoadError &E) {
    WriteWarning("Renderer", "Cannot load 3D texture to OpenGL: " + std::string(E.what()));
    FreeGLTextureId(Name);
  }
  return Name;
}

} // namespace

Cardinal TextureTypeTarget(TTextureType Type)
{
  switch (Type) {
  case ttCubeMap:
    return GL_TEXTURE_CUBE_MAP;
  case tt3D:
    return GL_TEXTURE_3D;
  default:
    return GL_TEXTURE_2D;
  }
}

// Type is written only for the three kinds of node handled here; for others it keeps the caller's
// value. The result 0 covers an unhandled node as well as a failed preparation.
Cardinal PrepareCubeMapOr3DTexture(TAbstractTextureNode &Node, TTextureType &Type,
                                   TAutoMinificationFilter OptionsMinification,
                                   TAutoMagnificationFilter OptionsMagnification)
{
  auto *Composed = dynamic_cast<TComposedCubeMapTextureNode *>(&Node);
  auto *ImageCubeMap = dynamic_cast<TImageCubeMapTextureNode *>(&Node);
  auto *Texture3D = dynamic_cast<TAbstractTexture3DNode *>(&Node);
  if (Composed == nullptr && ImageCubeMap == nullptr && Texture3D == nullptr)
    return 0;
  Type = Texture3D != nullptr ? tt3D : ttCubeMap;
  // An existing texture is reused unless the url of an ImageCubeMapTexture has changed. The filter
  // options aren't part of the test, so changing them alone doesn't rebuild the texture.
  if (auto *Existing = dynamic_cast<TCubeMapOr3DResource *>(Node.InternalRendererResource()))
    if (ImageCubeMap == nullptr || Existing->Urls.Equals(ImageCubeMap->FdUrl->Items()))
      return Existing->GLName;
  auto Resource = std::make_unique<TCubeMapOr3DResource>();
  Resource->Type = Type;
  if (Texture3D != nullptr)
    Resource->GLName = Prepare3D(*Texture3D, OptionsMinification, OptionsMagnification);
  else {
    TTexturePropertiesNode *Properties =
        Composed != nullptr ? Composed->TextureProperties() : ImageCubeMap->TextureProperties();
    // The two false values for repeating have no effect on the result, as MakeCubeMap clamps by
    // itself and doesn't read P.Wrap.
    const TTextureParameters P =
        DecideTextureParameters2D(Properties, false, false, OptionsMinification, OptionsMagnification);
    if (Composed != nullptr)
      Resource->GLName = PrepareComposed(*Composed, P);
    else {
      // Recorded before loading, so a url that fails is remembered too and isn't tried again until
      // it changes.
      Resource->Urls.Assign(ImageCubeMap->FdUrl->Items());
      Resource->GLName = PrepareImageCubeMap(*ImageCubeMap, P);
    }
  }
  // Read before release(), which leaves Resource null as the node takes it over.
  const Cardinal GLName = Resource->GLName;
  Node.SetInternalRendererResource(Resource.release());
  return GLName;
}

} // namespace zelmar
