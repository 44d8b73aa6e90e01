#pragma once
// TZelmarBehavior: a component attached to one transform (its Parent) that
// adds logic to it: per-frame updates, work just before the parent renders,
// and reactions to being attached to or detached from a parent and a world.
// Physics (colliders, rigid bodies, joints), sound sources, billboards are
// behaviours. The transform side (AddBehavior, RemoveBehavior, ...) is in
// transform.h. Main thread only.

#include <string>

#include "engine/base/component.h"
#include "engine/math/transformation.h"
#include "engine/math/vectors.h"
#include "engine/transform/transform_types.h"

namespace zelmar {

class TZelmarTransform;
class TZelmarAbstractRootTransform;

class TZelmarBehavior : public TZelmarComponent {
  ZELMAR_PUBLISHED(TZelmarBehavior, TZelmarComponent)
public:
  explicit TZelmarBehavior(TComponent *AOwner);
  void BeforeDestruction() override;

  /* The transform this behaviour is attached to, or nullptr. */
  TZelmarTransform *Parent() const { return FParent; }
  /* The parent's world, or nullptr. */
  TZelmarAbstractRootTransform *World() const;
  /* Receive WorldAfterAttach and WorldBeforeDetach. */
  bool ListenWorldChange() const { return FListenWorldChange; }
  void SetListenWorldChange(bool Value);

  /* Per frame while the parent updates; rtRemove detaches, rtRemoveAndFree also frees. */
  virtual void Update(Single SecondsPassed, TRemoveType &RemoveMe);
  /* Just before the parent's transformation is applied in rendering: the camera
     view (world space) and the transformation of the parent's parent space.
     The transform calls it only when the class overrides it; an override does
     not call this empty base implementation (reaching it marks the class as
     not overriding). */
  virtual void BeforeRender(const TViewVectors &CameraView, const TTransformation &ParentTransformation);
  /* After attaching to or detaching from a parent. */
  virtual void ParentChanged() {}
  virtual void ParentAfterAttach() {}
  virtual void ParentBeforeDetach() {}
  /* For world-listening behaviours: after the parent joined a world, and before it leaves. */
  virtual void WorldAfterAttach() {}
  virtual void WorldBeforeDetach() {}
  /* Whether the behaviour can be attached to NewParent; otherwise the reason. */
  virtual bool CanAttachToParent(TZelmarTransform *NewParent, std::string &ReasonWhyCannot);

  /* Whether instances of this behaviour's class override BeforeRender (as far as known). */
  bool InternalOverridesBeforeRender() const;

private:
  friend class TZelmarTransform;
  TZelmarTransform *FParent = nullptr;
  bool FListenWorldChange = false;
};

} // namespace zelmar
