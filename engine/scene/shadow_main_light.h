#pragma once
// The main light of a scene for shadow volumes: the first punctual light, in traversal
// order, whose shadowVolumes and shadowVolumesMain fields are both TRUE.
//
// Main thread only.

#include <string>

#include "engine/base/base_types.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TZelmarSceneCore;
class TAbstractPunctualLightNode;

struct TMainLightForShadows {
  TAbstractPunctualLightNode *Node = nullptr;
  /* The transformation under which the node was found. */
  TMatrix4 Transform = TMatrix4::Identity();
  /* (position, 1) for a positional light, (normalised direction, 0) for a directional
     one. */
  TVector4 Position{0, 0, 0, 1};
};

/* Finds the main light of Scene's graph; false when there is none. Raises
   EInternalError for a main light that has neither position nor direction. */
bool FindMainLightForShadows(const TZelmarSceneCore &Scene, TMainLightForShadows &Light);

/* Position of Node placed by Transform: (transform x location, 1) for a positional light,
   its direction transformed and normalised (unchanged when of length 0) with w = 0 for a
   directional one. */
TVector4 MainLightForShadowsPosition(const TAbstractPunctualLightNode &Node, const TMatrix4 &Transform);

} // namespace zelmar
