#pragma once
// The texture nodes whose image is rendered by the engine (GeneratedCubeMapTexture,
// GeneratedShadowMap, RenderedTexture) carry a TGeneratedTextureUpdate: it tells the
// renderer whether the texture must be generated again this frame, from the node's
// "update" field ("NONE", "NEXT_FRAME_ONLY", "ALWAYS") and the UpdateNeeded flag that
// the world sets when what the texture shows has changed, and records a generation.
//
//   if (TGeneratedTextureUpdate *U = GeneratedTextureUpdate(Node); U && U->NeedsUpdate()) {
//     ... render the texture ...
//     U->PostUpdate(); // NEXT_FRAME_ONLY becomes NONE
//   }
//
// Main thread only.

#include "engine/base/base_types.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/nodes/x3d_nodes_appearance_enums.h"

namespace zelmar {

class TSFStringEnum;

class TGeneratedTextureUpdate : public TGeneratedTextureFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(TGeneratedTextureUpdate, TGeneratedTextureFunctionality)
public:
  /* UpdateField: the node's "update" field (owned by the node). */
  TGeneratedTextureUpdate(TX3DNode *Node, TSFStringEnum *UpdateField);

  /* The update mode read from the node's update field (upNone for an unknown word). */
  TTextureUpdate Update() const;
  /* Sends Value through the update field (so routes and the scene see it). */
  void SetUpdate(TTextureUpdate Value);

  /* Set when what the texture shows has changed; false at creation. */
  bool UpdateNeeded = false;
  /* The world's change counter at the last generation (-1: none yet). */
  Int64 WorldCounter = -1;

  /* upNextFrameOnly, or upAlways while UpdateNeeded is set. */
  bool NeedsUpdate() const;
  /* After a generation: upNextFrameOnly becomes upNone; UpdateNeeded is cleared. */
  void PostUpdate();

private:
  TSFStringEnum *FUpdateField;
};

/* Node's generated-texture functionality when it is a TGeneratedTextureUpdate; else null. */
TGeneratedTextureUpdate *GeneratedTextureUpdate(const TX3DNode *Node);

} // namespace zelmar
