/*
 * Turns a scene's global lights into world-coordinate copies and appends them to a list that is
 * not cleared first, so several scenes can be gathered in turn while their own instances stay
 * unchanged.
 */
#include "engine/scene/global_lights.h"

#include "engine/math/transformation.h"
#include "engine/math/vectors.h"
#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"

namespace zelmar {

TBasicRenderParams::TBasicRenderParams() : FBasicGlobalLights(std::make_unique<TLightInstancesList>()) {}

// Defined here because the header only forward-declares TLightInstancesList, and the unique_ptr
// needs the complete type to delete it.
TBasicRenderParams::~TBasicRenderParams() = default;

TLightInstance WorldLightInstance(const TLightInstance &Instance, const TMatrix4 &SceneWorldTransform)
{
  TLightInstance Result = Instance;
  TTransformation World;
  World.Init();
  World.Transform = SceneWorldTransform * Instance.Transform;
  World.InverseTransformValid = TryMatrixInverse(World.Transform, World.InverseTransform);
  // A light of scale 2 in a scene scaled uniformly by 3 gets scale 6.
  World.Scale = Instance.TransformScale * Approximate3DScale(SceneWorldTransform);
  World.UniformScale = false;
  // Without a node to compute the other values, only matrix and scale are replaced.
  if (Result.Node != nullptr)
    Result.Node->UpdateLightInstance(Result, World);
  else {
    Result.Transform = World.Transform;
    Result.TransformScale = World.Scale;
  }
  Result.WorldCoordinates = true;
  return Result;
}

void AddSceneGlobalLights(const TZelmarSceneCore &Scene, const TMatrix4 &SceneWorldTransform,
                          TLightInstancesList &List)
{
  for (const TLightInstance &Instance : Scene.GlobalLights())
    List.Items.push_back(WorldLightInstance(Instance, SceneWorldTransform));
}

} // namespace zelmar
