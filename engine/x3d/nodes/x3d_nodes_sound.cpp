#include "engine/x3d/nodes/x3d_nodes_sound.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TSoundNode, TAbstractSoundNode, "Sound", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TAudioClipNode, TAbstractSoundSourceNode, "AudioClip", nullptr, true)

} // namespace zelmar
