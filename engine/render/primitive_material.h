#pragma once
// The material of a simple primitive component (box, sphere, plane, text, image
// transform): CommonUpdateMaterialNode keeps the X3D material of the component's
// Appearance node in line with its material kind, colour, texture and normal map.
// Main thread only.

#include <string>

#include "engine/gl/render_options.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TAppearanceNode;
class TImageTextureNode;

/* One texture of a primitive: the ImageTexture node (owned by the component), its URL,
   and whether the node's image was given directly instead of by URL. */
struct TPrimitiveTexture {
  TImageTextureNode *TextureNode = nullptr;
  std::string Url;
  bool ImageGiven = false;
};

/* Makes Appearance's material a PhysicalMaterial, Material or UnlitMaterial node for
   pmPhysical, pmPhong, pmUnlit (keeping the node already there when it is of that
   class), sets its main colour (baseColor, diffuseColor or emissiveColor) to the RGB
   of Color and its transparency to 1 - alpha (clamped to 0..1, with a warning once),
   and puts Texture's node into its main texture field and NormalMap's node into
   normalTexture when their Url is not empty (or the image was given): then the node's
   url becomes [Url] unless the image was given; otherwise the field is cleared and the
   node's url emptied. Fields are only written when they change. Raises EInternalError
   for a Material outside the enumeration. */
void CommonUpdateMaterialNode(TPrimitiveMaterial Material, TAppearanceNode &Appearance,
                              const TPrimitiveTexture &Texture, const TPrimitiveTexture &NormalMap,
                              const TVector4 &Color);

} // namespace zelmar
