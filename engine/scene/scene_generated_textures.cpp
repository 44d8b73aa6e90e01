// The scene's list of generated texture nodes (scene_core.h: GeneratedTextures).

#include <vector>

#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_generated_textures.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

namespace {

// Adds Node to List if it is a texture with a generated-texture update. Callers pass field values
// unchecked: a null or a node of another type fails the cast and adds nothing.
void AddTexture(TGeneratedTextureList &List, TX3DNode *Node, TShape *Shape)
{
  auto *Texture = dynamic_cast<TAbstractTextureNode *>(Node);
  if (Texture == nullptr)
    return;
  if (auto *Multi = dynamic_cast<TMultiTextureNode *>(Texture)) {
    // One level: a MultiTexture inside a MultiTexture is not a texture of the shape.
    for (Integer I = 0; I < Multi->FdTexture->Count(); ++I)
      if (dynamic_cast<TMultiTextureNode *>(Multi->FdTexture->Items(I)) == nullptr)
        AddTexture(List, Multi->FdTexture->Items(I), Shape);
    // The MultiTexture itself is never listed, only the textures it holds.
    return;
  }
  TGeneratedTextureUpdate *Functionality = GeneratedTextureUpdate(Texture);
  if (Functionality == nullptr)
    return;
  // A texture node is listed once, with the shape that reached it first. If shapes A and B share
  // one texture, the single entry names A.
  for (const TGeneratedTexture &Item : List)
    if (Item.Node == Texture)
      return;
  List.push_back({Texture, Functionality, Shape});
}

/* Every texture held by a node field of Material (diffuse, emissive, normal, ...). */
void AddMaterialTextures(TGeneratedTextureList &List, TX3DNode *Material, TShape *Shape)
{
  if (Material == nullptr)
    return;
  // Looks at single-node fields only, unlike AddHeldTextures, which also goes through node lists.
  // Where FieldIfMade gives null the cast gives null too, and the field is skipped.
  for (Integer I = 0; I < Material->FieldsCount(); ++I)
    if (auto *Field = dynamic_cast<TSFNode *>(Material->FieldIfMade(I)))
      AddTexture(List, Field->Value(), Shape);
}

/* The textures in the node fields of Node (an effect or shader: its declared fields
   may hold textures that its GLSL code samples). */
void AddHeldTextures(TGeneratedTextureList &List, TX3DNode *Node, TShape *Shape)
{
  if (Node == nullptr)
    return;
  for (Integer I = 0; I < Node->FieldsCount(); ++I)
    if (auto *Single = dynamic_cast<TSFNode *>(Node->FieldIfMade(I)))
      AddTexture(List, Single->Value(), Shape);
    else if (auto *Multiple = dynamic_cast<TMFNode *>(Node->FieldIfMade(I)))
      for (Integer J = 0; J < Multiple->Count(); ++J)
        AddTexture(List, Multiple->Items(J), Shape);
}

} // namespace

// Builds the list on demand and keeps it until FStateHash changes. The reference returned is to
// the cached list itself, so a later call after a change of state refills it under the caller.
const TGeneratedTextureList &TZelmarSceneCore::GeneratedTextures() const
{
  if (FGeneratedTexturesHash == FStateHash)
    return FGeneratedTextures;
  FGeneratedTextures.clear();
  for (TShape *Shape : Shapes().TraverseList(true, false, false)) {
    if (TAppearanceNode *Appearance = Shape->State().Appearance) {
      AddTexture(FGeneratedTextures, Appearance->Texture(), Shape);
      AddMaterialTextures(FGeneratedTextures, Appearance->Material(), Shape);
      for (Integer I = 0; I < Appearance->FdShaders->Count(); ++I)
        AddHeldTextures(FGeneratedTextures, Appearance->FdShaders->Items(I), Shape);
      for (Integer I = 0; I < Appearance->FdEffects->Count(); ++I)
        AddHeldTextures(FGeneratedTextures, Appearance->FdEffects->Items(I), Shape);
    }
    // These effects come from the traversal state, outside the Appearance test, so a shape without
    // an Appearance still contributes them.
    if (const TX3DNodeList *Effects = Shape->State().Effects())
      for (TX3DNode *Effect : Effects->Vector())
        AddHeldTextures(FGeneratedTextures, Effect, Shape);
  }
  // Stored only after the list is complete. If an exception cuts the traversal short, the hash
  // still differs and the next call starts again from an empty list.
  FGeneratedTexturesHash = FStateHash;
  return FGeneratedTextures;
}

} // namespace zelmar
