#pragma once
// TZelmarRootTransform: the root of a viewport's world (the viewport's Items). Besides
// the abstract root's services (physics, main camera, change counters) it keeps the
// renderer side of the world: the optional main scene whose NavigationInfo decides the
// headlight, the headlight choice (UseHeadlight), the default headlight node, and the
// list of scenes whose global lights shine on the whole world (scenes with
// CastGlobalLights register themselves when they enter or leave the world).
//
// AddWorldGlobalLights gathers, once per frame, the world's headlight and global lights
// in world coordinates for the renderer.
//
// Main thread only.

#include <string>
#include <vector>

#include "engine/transform/root_transform.h"

namespace zelmar {

class TZelmarScene;
class TZelmarCamera;
class TAbstractLightNode;
class TLightInstancesList;
class TFreeNotificationObserver;

enum TUseHeadlight { hlOn, hlOff, hlMainScene };

class TZelmarRootTransform : public TZelmarAbstractRootTransform {
  ZELMAR_PUBLISHED(TZelmarRootTransform, TZelmarAbstractRootTransform)
public:
  explicit TZelmarRootTransform(TComponent *AOwner);
  ~TZelmarRootTransform() override;
  static void PublishProperties(TPropertyBuilder<TZelmarRootTransform> &P);
  /* After reading from a design file: warns (without a category) about the deprecated
     UseHeadlight hlOn and MainScene, and about a root that is not untransformed. */
  void Loaded() override;
  /* The triangle's shape has a material transparency above 0.0001. */
  bool ShapeIsTransparent(TObject *Sender, PTriangle Triangle) override;

  /* The scene whose bound NavigationInfo decides the headlight (observed: cleared when
     the scene is freed). Setting a new value reports a visible non-geometry change; while
     set, a change of its bound Viewpoint or NavigationInfo calls the main camera's
     OnBoundViewpointChanged or OnBoundNavigationInfoChanged. */
  TZelmarScene *MainScene() const { return FMainScene; }
  void SetMainScene(TZelmarScene *Value);
  /* Which headlight the world uses (hlMainScene by default). */
  TUseHeadlight UseHeadlight() const { return FUseHeadlight; }
  void SetUseHeadlight(TUseHeadlight Value) { FUseHeadlight = Value; }

  /* A DirectionalLight with default fields, made on first use (released with the node
     release rule: freed only when no graph uses it). Setting releases the old node. */
  TAbstractLightNode *DefaultHeadlightNode();
  void SetDefaultHeadlightNode(TAbstractLightNode *Value);
  /* The light node to use as headlight, or nullptr: hlOn the default node; hlOff none;
     hlMainScene none without a main scene or when its headlight is off, else its bound
     NavigationInfo's headlightNode, else the default node. */
  TAbstractLightNode *EffectiveHeadlight();
  /* The same choice with Scene standing in for the main scene (when Scene is not null). */
  TAbstractLightNode *EffectiveHeadlightOf(TZelmarScene *Scene);

  /* Appends Scene to the scenes casting global lights (the list is made on first use). */
  void RegisterCastGlobalLights(TZelmarScene *Scene);
  /* Removes Scene; warns when it is not on the list. */
  void UnregisterCastGlobalLights(TZelmarScene *Scene);
  /* The scenes registered by RegisterCastGlobalLights, in order (empty before the first). */
  const std::vector<TZelmarScene *> &InternalScenesCastGlobalLights() const
  {
    return FScenesCastGlobalLights;
  }

private:
  void MainSceneFreed(TFreeNotificationObserver *Sender);
  /* Forward the main scene's bound viewpoint and NavigationInfo changes to the main
     camera's callbacks (which the viewport installs). */
  void BoundViewpointChanged(TObject *Sender);
  void BoundNavigationInfoChanged(TObject *Sender);

  TZelmarScene *FMainScene = nullptr;
  TFreeNotificationObserver *FMainSceneObserver = nullptr;
  TUseHeadlight FUseHeadlight = hlMainScene;
  TAbstractLightNode *FDefaultHeadlightNode = nullptr;
  std::vector<TZelmarScene *> FScenesCastGlobalLights;
};

/* Fills List (appends) with the world's lights for one frame, in world coordinates:
   first the headlight (when the world has one and HeadlightCamera is not null and exists
   in the world), placed at the camera's world position and looking along its direction,
   with an unlimited radius; then the global lights of the main scene and of every other
   registered scene casting global lights that exists in the world, placed by its world
   transformation. FallbackMainScene (may be null; the viewport gives its first scene)
   stands in for a missing MainScene in the headlight choice only; with neither, hlMainScene
   gives the default headlight (a world of components alone is lit from the camera). Answers the headlight
   node used (nullptr: none), which the renderer must light every shape with (TRenderer::SetWorldHeadlight).
 */
TAbstractLightNode *AddWorldGlobalLights(TZelmarRootTransform &World, const TZelmarCamera *HeadlightCamera,
                                         TZelmarScene *FallbackMainScene, TLightInstancesList &List);

} // namespace zelmar
