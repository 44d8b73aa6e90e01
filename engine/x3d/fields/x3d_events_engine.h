#pragma once
// TX3DEventsEngine: the scene as the nodes, fields and events see it. The scene
// core implements it; the operations that only the scene can answer have safe
// defaults here (nothing to do, no stacks, time 0), so a graph works without a scene.

#include <string>

#include "engine/x3d/fields/x3d_fields.h"
#include "engine/x3d/fields/x3d_time.h"
#include "engine/math/vectors_generic.h"

namespace zelmar {

class TX3DNode;
class TZelmarRenderOptions;
class TAbstractBindableNode;

/* A scene's stack of bindable nodes as the nodes see it: the scene's stacks implement
   it, and a bindable node passes its set_bind input to the stack of its kind. */
class TX3DBindableStackBasic {
public:
  virtual ~TX3DBindableStackBasic() = default;
  /* The X3D "set_bind" behaviour: true binds Node (push or raise to the top), false unbinds it. */
  virtual void Set_Bind(TAbstractBindableNode *Node, bool Value) = 0;
  /* Marks the stack's scene as visibly changed (not its geometry); nothing here. */
  virtual void VisibleChangeNonGeometry() {}
};

class TX3DEventsEngine {
public:
  TX3DEventsEngine() = default;
  TX3DEventsEngine(const TX3DEventsEngine &) = delete;
  TX3DEventsEngine &operator=(const TX3DEventsEngine &) = delete;
  virtual ~TX3DEventsEngine() = default;

  /* Runs the compiled-script handler registered under HandlerName with Value. */
  virtual void ExecuteCompiledScript(const std::string &HandlerName, TX3DField *Value)
  {
    (void)HandlerName;
    (void)Value;
  }
  /* Moves the node-to-shape associations of the given shape trees (the node's
     InternalSceneShape) from OldNode to NewNode. */
  virtual void MoveShapeAssociations(TX3DNode *OldNode, TX3DNode *NewNode, TObject *ShapeAssociations)
  {
    (void)OldNode;
    (void)NewNode;
    (void)ShapeAssociations;
  }
  /* The render options in force; null without a renderer. */
  virtual TZelmarRenderOptions *EffectiveRenderOptions() { return nullptr; }
  /* The bindable-node stacks; null without a scene core. */
  virtual TObject *BackgroundStack() { return nullptr; }
  virtual TObject *FogStack() { return nullptr; }
  virtual TObject *NavigationInfoStack() { return nullptr; }
  virtual TObject *ViewpointStack() { return nullptr; }
  /* One of the stacks above as the stack interface; null for null or another object. */
  static TX3DBindableStackBasic *AsBindableStack(TObject *Stack)
  {
    return dynamic_cast<TX3DBindableStackBasic *>(Stack);
  }
  /* The current world time in seconds. */
  virtual Double GetTime() { return 0; }
  /* The timestamp for a new event: the world time, the tick counter incremented first,
     so consecutive calls give increasing timestamps. */
  virtual TX3DTime NextEventTime() = 0;
  /* Rebuilds everything derived from the node graph. */
  virtual void ChangedAll() {}
  /* Drops node references and caches before nodes are freed. */
  virtual void BeforeNodesFree() {}
  /* Reacts to one field change. */
  virtual void InternalChangedField(TX3DField &Field, TX3DChange Change) = 0;
  /* The scene's transformation in the world of the transform tree and its inverse: false
     (matrices untouched) while the scene is placed in no world. */
  virtual bool WorldTransformation(TMatrix4 &Transform, TMatrix4 &InverseTransform)
  {
    (void)Transform;
    (void)InverseTransform;
    return false;
  }
  /* Whether Script nodes of a scene loaded from a remote (http or https) URL may run
     their scripts; false by default. The first refused script warns once. */
  bool RemoteScriptsAllowed() const { return FRemoteScriptsAllowed; }
  void SetRemoteScriptsAllowed(bool Value) { FRemoteScriptsAllowed = Value; }
  /* Set by the first refused remote script, so that the warning is written once. */
  bool RemoteScriptsWarningDone = false;
  /* Whether the scene's shapes cast shadow volumes. */
  virtual bool CastsShadowVolumes() { return false; }

  /* InternalChangedField with the field's own change kind (ExecuteChange). */
  void ChangedField(TX3DField &Field) { InternalChangedField(Field, Field.ExecuteChange()); }

private:
  bool FRemoteScriptsAllowed = false;
};

} // namespace zelmar
