/*
 * Brings an X3D appearance in line with a primitive's settings, sending a field only when it
 * differs from the wanted value. The material node is settled first, because the colour,
 * transparency and texture fields written afterwards belong to it. A replaced node starts from its
 * defaults and is filled by the same compare-then-send steps as a kept one. The flag that limits
 * the alpha warning is the only state held between calls.
 */
#include "engine/render/primitive_material.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

namespace {

/* Puts Setting's node into Field when it has a URL or a given image (writing the URL
   into the node), else clears Field and the node's URL. */
void UpdateTextureField(TSFNode &Field, const TPrimitiveTexture &Setting)
{
  // Without a texture node there is nothing to link, so Field keeps its present value.
  TImageTextureNode *Node = Setting.TextureNode;
  if (Node == nullptr)
    return;
  if (!Setting.Url.empty() || Setting.ImageGiven) {
    if (Field.Value() != Node)
      Field.Send(Node);
    if (!Setting.ImageGiven) {
      const TZelmarStringList &Urls = Node->FdUrl->Items();
      // The whole list is compared: a node holding two URLs is rewritten even when the first
      // equals Setting.Url.
      if (!(Urls.Count() == 1 && Urls[0] == Setting.Url)) {
        const std::vector<std::string> One{Setting.Url};
        Node->SetUrl(std::span<const std::string>(One));
      }
    }
  } else {
    if (Field.Value() != nullptr)
      Field.Send(static_cast<TX3DNode *>(nullptr));
    if (Node->FdUrl->Count() != 0)
      Node->SetUrl(std::span<const std::string>());
  }
}

void SendColor(TSFColor &Field, const TVector3 &Value)
{
  if (!TVector3::PerfectlyEquals(Field.Value(), Value))
    Field.Send(Value);
}

void SendFloat(TSFFloat &Field, Single Value)
{
  if (Field.Value() != Value)
    Field.Send(Value);
}

} // namespace

void CommonUpdateMaterialNode(TPrimitiveMaterial Material, TAppearanceNode &Appearance,
                              const TPrimitiveTexture &Texture, const TPrimitiveTexture &NormalMap,
                              const TVector4 &Color)
{
  TX3DNodeClass Class = nullptr;
  switch (Material) {
  case pmPhysical:
    Class = TPhysicalMaterialNode::StaticClass();
    break;
  case pmPhong:
    Class = TMaterialNode::StaticClass();
    break;
  case pmUnlit:
    Class = TUnlitMaterialNode::StaticClass();
    break;
  // Raised before Appearance is touched, so a bad value leaves the old material in place. It also
  // means the default branch of the next switch can only be pmUnlit.
  default:
    throw EInternalError("CommonUpdateMaterialNode:Material?");
  }

  auto *Node = dynamic_cast<TAbstractOneSidedMaterialNode *>(Appearance.Material());
  // The class must match exactly. No material, a material of another base or a subclass of the
  // wanted class all lead to a new node.
  if (Node == nullptr || Node->ClassType() != Class) {
    switch (Material) {
    case pmPhysical:
      Node = TPhysicalMaterialNode::Create();
      break;
    case pmPhong:
      Node = TMaterialNode::Create();
      break;
    default:
      Node = TUnlitMaterialNode::Create();
      break;
    }
    Appearance.SetMaterial(Node);
  }

  static bool TransparencyWarningDone = false;
  Single Opacity = Color.W;
  // For example, alpha 1.25 becomes opacity 1 and transparency 0, while alpha 0.25 passes
  // unchanged and gives transparency 0.75.
  if (Opacity < 0 || Opacity > 1) {
    WriteWarningOnce(TransparencyWarningDone,
                     "Primitive colour alpha outside 0..1 (" + Color.ToString() + "), clamped");
    Opacity = std::clamp(Opacity, 0.0f, 1.0f);
  }
  const TVector3 Rgb(Color.X, Color.Y, Color.Z);
  TSFNode *MainTexture = nullptr;
  if (auto *Physical = dynamic_cast<TPhysicalMaterialNode *>(Node)) {
    SendColor(*Physical->FdBaseColor, Rgb);
    SendFloat(*Physical->FdTransparency, 1 - Opacity);
    MainTexture = Physical->FdBaseTexture;
  } else if (auto *Phong = dynamic_cast<TMaterialNode *>(Node)) {
    SendColor(*Phong->FdDiffuseColor, Rgb);
    SendFloat(*Phong->FdTransparency, 1 - Opacity);
    MainTexture = Phong->FdDiffuseTexture;
  } else {
    // The cast holds because the class check above leaves only the unlit node for this branch.
    auto *Unlit = static_cast<TUnlitMaterialNode *>(Node);
    SendColor(*Unlit->FdEmissiveColor, Rgb);
    SendFloat(*Unlit->FdTransparency, 1 - Opacity);
    MainTexture = Unlit->FdEmissiveTexture;
  }
  UpdateTextureField(*MainTexture, Texture);
  // The normal map field sits in the common base class, so it needs no branch per material kind.
  UpdateTextureField(*Node->FdNormalTexture, NormalMap);
}

} // namespace zelmar
