/*
 * Walks a scene's graph for the light that shadow volumes are cast from and reduces it to one
 * homogeneous vector. The seeker writes the node and its transformation straight into the caller's
 * result while the traversal runs, and the position is worked out from those two once the walk has
 * ended with a hit. That second step stands on its own, so it can be repeated for a kept light
 * without another walk.
 */
#include "engine/scene/shadow_main_light.h"

#include "engine/base/exceptions.h"
#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"

namespace zelmar {

namespace {

struct TMainLightSeeker {
  TMainLightForShadows *Light = nullptr;
  void *Visit(TX3DNode *Node, TX3DGraphTraverseStateStack &StateStack, TTraversingInfo *, bool &)
  {
    auto *Punctual = dynamic_cast<TAbstractPunctualLightNode *>(Node);
    if (Punctual == nullptr || !Punctual->ShadowVolumes() || !Punctual->ShadowVolumesMain())
      return nullptr;
    Light->Node = Punctual;
    Light->Transform = StateStack.Top().Transform();
    // A non-null result ends the traversal, so later lights are not looked at.
    return Node;
  }
};

} // namespace

TVector4 MainLightForShadowsPosition(const TAbstractPunctualLightNode &Node, const TMatrix4 &Transform)
{
  if (auto *Positional = dynamic_cast<const TAbstractPositionalLightNode *>(&Node)) {
    const TVector3 P = Transform.MultPoint(Positional->Location());
    return {P.X, P.Y, P.Z, 1};
  }
  if (auto *Directional = dynamic_cast<const TAbstractDirectionalLightNode *>(&Node)) {
    TVector3 D = Transform.MultDirection(Directional->Direction());
    if (!D.IsPerfectlyZero())
      D = D.Normalize();
    return {D.X, D.Y, D.Z, 0};
  }
  throw EInternalError("TZelmarSceneCore.MainLightForShadows: light node \"" + Node.X3DType() +
                       "\" cannot be used to cast shadows, it has no position and no direction");
}

bool FindMainLightForShadows(const TZelmarSceneCore &Scene, TMainLightForShadows &Light)
{
  // Clears leftovers of an earlier search, so a false result always comes with a null Node.
  Light = TMainLightForShadows();
  if (Scene.RootNode() == nullptr)
    return false;
  TMainLightSeeker Seeker;
  Seeker.Light = &Light;
  if (Scene.RootNode()->Traverse(TAbstractPunctualLightNode::StaticClass(),
                                 TTraversingFunc::Method<&TMainLightSeeker::Visit>(&Seeker)) == nullptr)
    return false;
  Light.Position = MainLightForShadowsPosition(*Light.Node, Light.Transform);
  return true;
}

} // namespace zelmar
