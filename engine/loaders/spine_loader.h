#pragma once
// Spine and Dragon Bones skeletal 2D animations (JSON) as X3D node graphs.
//
//   TX3DNodeOwner<TX3DRootNode> Root(LoadNode("hero.json#skin:red,atlas:hero"));
//
// The result holds a NavigationInfo (blendingSort "2D"), a Transform per bone ("Bone_"
// + name, nested like the bones), under each bone a Transform per slot ("SlotTransform_"
// + name, z = draw order x 0.01) with a Switch ("SlotSwitch_" + name) choosing among the
// slot's attachments ("Slot_<slot>_Attachment_<name>": textured quads, triangle meshes,
// weighted meshes in skeleton space, invisible path curves, clip planes), and per
// animation an exported TimeSensor named like the animation whose fraction drives
// interpolators ("<anim>_BoneTimeline_rotate_<bone>", "<anim>_SlotTimeline_color_<slot>",
// "<anim>_DeformTimeline_<slot>", "<anim>_WeightedMeshTimeline_<index>" ...).
//
// Anchor settings: "skin:<name>", "atlas:<base name>" (the atlas "<base name>.atlas" beside
// the model). Without an atlas the textures are "images/<attachment>.png" beside the model.
// Every file the model names is followed as model_references.h allows. Warnings carry the
// category "Spine" (some none); unusable data raises ESpineReadError with " (inside
// <model URL>)" appended. Nodes are bounded by Limits().X3DMaxNodes, JSON nesting by
// Limits().JsonMaxNestingDepth. Main thread only.

#include <string>

#include "engine/base/streams.h"
#include "engine/loaders/spine_atlas.h"

namespace zelmar {

class TX3DRootNode;
struct TZelmarSceneLoadOptions;

/* The registered load function: Stream holds the JSON, BaseUrl is the model URL with
   its anchor. The caller owns the result. */
TX3DRootNode *LoadSpine(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *Options);

/* Registers "application/json" (".json"). */
void RegisterSpineFormat();

} // namespace zelmar
