#pragma once
// Lights that shine across the scenes of a world. A scene's global lights (the light nodes
// whose `global` field is TRUE) light every shape of that scene; a scene that casts global
// lights also lends them to the other scenes of its world. Once per frame the viewport
// gathers them, in world coordinates, into the light list of its render parameters
// (TBasicRenderParams), and the renderer adds that list to every shape, except the lights
// of the shape's own scene (which its traversal state already holds).
//
// Main thread only.

#include <memory>

#include "engine/math/vectors.h"
#include "engine/transform/render_params.h"

namespace zelmar {

class TZelmarSceneCore;
class TLightInstancesList;
struct TLightInstance;

/* Render parameters that own their list of global light instances. */
class TBasicRenderParams : public TRenderParams {
  ZELMAR_CLASS_NAME(TBasicRenderParams)
public:
  TBasicRenderParams();
  ~TBasicRenderParams() override;
  TLightInstancesList *GlobalLights() const override { return FBasicGlobalLights.get(); }

private:
  std::unique_ptr<TLightInstancesList> FBasicGlobalLights;
};

/* Instance (in the coordinates of a scene) moved to world coordinates by the scene's world
   transformation: its transformation multiplied on the left by SceneWorldTransform, its
   scale by the approximate uniform scale of that matrix, location, direction and radius
   computed again by its light node, and WorldCoordinates set. */
TLightInstance WorldLightInstance(const TLightInstance &Instance, const TMatrix4 &SceneWorldTransform);

/* Appends to List a world copy (WorldLightInstance) of each global light instance of Scene
   placed in the world by SceneWorldTransform. */
void AddSceneGlobalLights(const TZelmarSceneCore &Scene, const TMatrix4 &SceneWorldTransform,
                          TLightInstancesList &List);

} // namespace zelmar
