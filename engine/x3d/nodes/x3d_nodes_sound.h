#pragma once
// The nodes of the X3D Sound component: AudioClip and Sound.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

/* "Sound". */
class TSoundNode : public TAbstractSoundNode {
  ZELMAR_X3D_NODE_CLASS(TSoundNode, TAbstractSoundNode)
};

/* "AudioClip". */
class TAudioClipNode : public TAbstractSoundSourceNode {
  ZELMAR_X3D_NODE_CLASS(TAudioClipNode, TAbstractSoundSourceNode)
};

} // namespace zelmar
