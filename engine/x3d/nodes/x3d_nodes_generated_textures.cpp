/*
 * Decides when an engine-rendered texture has to be drawn again and records that it was. Each of
 * the three texture nodes attaches the functionality in AfterCreate, passing its own update field.
 * A renderer asks NeedsUpdate, draws, then calls PostUpdate.
 */
#include "engine/x3d/nodes/x3d_nodes_generated_textures.h"

#include <memory>

#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_texturing3d.h"

namespace zelmar {

TGeneratedTextureUpdate::TGeneratedTextureUpdate(TX3DNode *Node, TSFStringEnum *UpdateField)
    : TGeneratedTextureFunctionality(Node), FUpdateField(UpdateField)
{
}

TTextureUpdate TGeneratedTextureUpdate::Update() const
{
  const Integer Value = FUpdateField != nullptr ? FUpdateField->EnumValue() : -1;
  // A missing field gives -1, which like other out-of-range values becomes upNone, so the texture
  // is not regenerated.
  return Value >= upNone && Value <= upAlways ? TTextureUpdate(Value) : upNone;
}

void TGeneratedTextureUpdate::SetUpdate(TTextureUpdate Value)
{
  if (FUpdateField != nullptr)
    FUpdateField->SendEnumValue(Value);
}

bool TGeneratedTextureUpdate::NeedsUpdate() const
{
  const TTextureUpdate Mode = Update();
  return Mode == upNextFrameOnly || (Mode == upAlways && UpdateNeeded);
}

void TGeneratedTextureUpdate::PostUpdate()
{
  // A one-time request is used up here; without this the texture would be drawn again every frame.
  // The upAlways mode stays, and waits for UpdateNeeded to be set again.
  if (Update() == upNextFrameOnly)
    SetUpdate(upNone);
  UpdateNeeded = false;
}

TGeneratedTextureUpdate *GeneratedTextureUpdate(const TX3DNode *Node)
{
  // The cast gives null both for a node without such functionality and for one of another class.
  return Node != nullptr ? dynamic_cast<TGeneratedTextureUpdate *>(Node->GenTexFunctionality()) : nullptr;
}

// The three nodes attach it at creation ---------------------------------------------------

void TGeneratedCubeMapTextureNode::AfterCreate()
{
  TAbstractEnvironmentTextureNode::AfterCreate();
  AddFunctionality(std::make_unique<TGeneratedTextureUpdate>(this, FdUpdate));
}

void TGeneratedShadowMapNode::AfterCreate()
{
  TAbstractSingleTextureNode::AfterCreate();
  AddFunctionality(std::make_unique<TGeneratedTextureUpdate>(this, FdUpdate));
}

void TRenderedTextureNode::AfterCreate()
{
  TAbstractSingleTextureNode::AfterCreate();
  AddFunctionality(std::make_unique<TGeneratedTextureUpdate>(this, FdUpdate));
}

} // namespace zelmar
