#pragma once
// TZelmarTransform: the node of the 3D (and 2D) world's transform tree. A node
// has a local transformation (Center, Rotation, Scale, ScaleOrientation,
// Translation), an ordered list of child transforms that it does not own, an
// ordered list of behaviours, existence and visibility flags, and belongs to at
// most one world (a TZelmarAbstractRootTransform). It caches its local and world
// matrices, passes existence down, forwards update, input, rendering and
// collision queries to its children and keeps the cached physics behaviours of
// its subtree current. Also TZelmarTransformList, the non-owning children list.
//
// World matrices live in the world's table (one slot per node, parents
// first, in flat arrays); a node finds its matrices through its slot. A move
// marks the node's slot; the next request brings every marked subtree up to
// date in one linear pass over the table that reads no node object but the
// moved ones. A request when nothing changed does no matrix work. A reference
// to world matrices stays valid until the world's tree next changes shape.
//
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/callback_lists.h"
#include "engine/base/component.h"
#include "engine/gl/render_options.h"
#include "engine/math/boxes.h"
#include "engine/math/transformation.h"
#include "engine/math/triangles.h"
#include "engine/math/vectors.h"
#include "engine/transform/collisions.h"
#include "engine/transform/render_params.h"
#include "engine/transform/transform_types.h"

namespace zelmar {

class TZelmarTransform;
class TZelmarAbstractRootTransform;
class TZelmarBehavior;
class TZelmarRigidBody;
class TZelmarCollider;
class TZelmarVector3Persistent;
class TZelmarVector4Persistent;
class TZelmarVector4RotationPersistent;
class TZelmarComponentNotification;
class TRenderParams;
class TPrepareParams;
class TBaseShadowVolumeRenderer;
struct TFrustum;
class TX3DNode;
struct TInputPressRelease;

/* A list of transforms that does not own them. With an owner transform, each
   insertion and removal runs the owner's child hooks (world membership, unique
   parent, existence); without one it is a plain list. */
class TZelmarTransformList : public TObject {
  ZELMAR_CLASS_NAME(TZelmarTransformList)
public:
  explicit TZelmarTransformList(TZelmarTransform *AOwner = nullptr) : FOwner(AOwner) {}
  ~TZelmarTransformList() override = default;
  TZelmarTransformList(const TZelmarTransformList &) = delete;
  TZelmarTransformList &operator=(const TZelmarTransformList &) = delete;

  TZelmarTransform *Owner() const { return FOwner; }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  /* Raises EListError outside 0..Count-1. */
  TZelmarTransform *Items(Integer Index) const;
  TZelmarTransform *operator[](Integer Index) const { return Items(Index); }
  /* Replaces the entry (removal hook for the old one, insertion hook for the new one). */
  void SetItems(Integer Index, TZelmarTransform *Item);
  Integer Add(TZelmarTransform *Item);
  void Insert(Integer Index, TZelmarTransform *Item);
  Integer IndexOf(const TZelmarTransform *Item) const;
  /* Removes the first entry of Item; its index, or -1. */
  Integer Remove(TZelmarTransform *Item);
  void Delete(Integer Index);
  /* Removes every entry (removal hook for each). */
  void Clear();
  /* Swaps two entries without hooks. */
  void Exchange(Integer Index1, Integer Index2);
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }
  const std::vector<TZelmarTransform *> &Vector() const { return FItems; }

private:
  friend class TZelmarTransform;
  void CheckIndex(Integer Index, Integer Limit) const;
  TZelmarTransform *FOwner;
  std::vector<TZelmarTransform *> FItems;
};

using TZelmarBehaviorList = std::vector<TZelmarBehavior *>;

struct TWorldMatrixSlots;

/* The matrices of one slot of a world's table: a whole number of cache lines. */
struct alignas(64) TTransformMatrices {
  TMatrix4 World;
  TMatrix4 WorldInverse;
  TMatrix4 Local;
  TMatrix4 LocalInverse;
};

/* What the inline requests read of a world's table: the matrices per slot, and
   whether work waits (moved nodes, nodes that joined, left or changed parent). */
struct TWorldMatrixTableView {
  TTransformMatrices *Matrices = nullptr;
  bool Pending = false;
};

class TZelmarTransform : public TZelmarComponent {
  ZELMAR_PUBLISHED(TZelmarTransform, TZelmarComponent)
public:
  explicit TZelmarTransform(TComponent *AOwner);
  ~TZelmarTransform() override;
  static void PublishProperties(TPropertyBuilder<TZelmarTransform> &P);
  void BeforeDestruction() override;

  // Children ------------------------------------------------------------------

  void Add(TZelmarTransform *Item) { FChildren.Add(Item); }
  void Insert(Integer Index, TZelmarTransform *Item) { FChildren.Insert(Index, Item); }
  TZelmarTransform *Items(Integer Index) const { return FChildren.Items(Index); }
  void SetItems(Integer Index, TZelmarTransform *Item) { FChildren.SetItems(Index, Item); }
  Integer Count() const { return FChildren.Count(); }
  /* Removes the first occurrence; nothing when absent. */
  void Remove(TZelmarTransform *Item) { FChildren.Remove(Item); }
  void Clear() { FChildren.Clear(); }
  void Exchange(Integer Index1, Integer Index2) { FChildren.Exchange(Index1, Index2); }
  const TZelmarTransformList &Children() const { return FChildren; }
  /* Queues Item for removal (FreeItem: for freeing) at the next safe point.
     Raises Exception when Item is this node. */
  void RemoveDelayed(TZelmarTransform *Item, bool FreeItem = false);
  /* The unique parent; raises ETransformParentUndefined without one. */
  TZelmarTransform *Parent() const;
  /* The unique parent or nullptr. */
  TZelmarTransform *UniqueParent() const { return FUniqueParent; }
  /* Moves this node from its unique parent's children to Value's. */
  void SetParent(TZelmarTransform *Value);
  auto begin() const { return FChildren.begin(); }
  auto end() const { return FChildren.end(); }

  // Local transformation ------------------------------------------------------

  const TVector3 &Center() const { return FCenter; }
  void SetCenter(const TVector3 &Value);
  /* Axis (XYZ) and angle in radians (W). */
  const TVector4 &Rotation() const { return FRotation; }
  void SetRotation(const TVector4 &Value);
  const TVector3 &Scale() const { return FScale; }
  void SetScale(const TVector3 &Value);
  const TVector4 &ScaleOrientation() const { return FScaleOrientation; }
  void SetScaleOrientation(const TVector4 &Value);
  const TVector3 &Translation() const { return FTranslation; }
  void SetTranslation(const TVector3 &Value);
  TVector2 TranslationXY() const { return TVector2(FTranslation.X, FTranslation.Y); }
  void SetTranslationXY(const TVector2 &Value);
  /* SetTranslation and SetRotation at once, announcing one change: a rigid body showing its pose. */
  void InternalSetTranslationRotation(const TVector3 &Translation, const TVector4 &Rotation);
  void Translate(const TVector3 &Delta) { SetTranslation(FTranslation + Delta); }
  /* Every local value back to the identity, through the setters. */
  void Identity();
  /* The local transformation is a pure translation (only ever becomes false). */
  bool OnlyTranslation() const { return FOnlyTranslation; }

  TOrientationType Orientation() const { return FOrientation; }
  void SetOrientation(TOrientationType Value) { FOrientation = Value; }
  /* Rotation applied to the orientation's default direction and up. */
  TVector3 Direction() const;
  /* Keeps the direction as written, makes the up orthogonal. */
  void SetDirection(const TVector3 &Value);
  TVector3 Up() const;
  /* Keeps the up as written, makes the direction orthogonal. */
  void SetUp(const TVector3 &Value);
  /* Makes Value orthogonal to the current direction and sets it as the up. */
  void SetUpAdjusted(const TVector3 &Value);
  void GetView(TVector3 &APosition, TVector3 &ADirection, TVector3 &AUp) const;
  void SetView(const TVector3 &ADirection, const TVector3 &AUp, bool AdjustUp = true);
  void SetView(const TVector3 &APosition, const TVector3 &ADirection, const TVector3 &AUp,
               bool AdjustUp = true);

  /* Local matrices, cached. */
  const TMatrix4 &Transform() const;
  const TMatrix4 &InverseTransform() const;
  /* Fresh local matrices, uncached. */
  void TransformMatrices(TMatrix4 &M, TMatrix4 &InvM) const;
  /* Multiplies the pair by this node's local transformation. */
  void TransformMatricesMult(TMatrix4 &M, TMatrix4 &InvM) const;

  /* LocalBoundingBox in parent coordinates. */
  TBox3D BoundingBox() const;
  /* LocalBoundingBox in world coordinates. */
  TBox3D WorldBoundingBox() const;

  // World ---------------------------------------------------------------------

  TZelmarAbstractRootTransform *World() const { return FWorld; }
  /* How often the node was reached while adding subtrees to its world. */
  Integer WorldReferences() const { return FWorldReferences; }
  /* Inline when nothing in the world changed since the last request. The
     reference stays valid until the world's tree changes shape. */
  const TMatrix4 &WorldTransform() const { return CurrentWorldMatrices().World; }
  const TMatrix4 &WorldInverseTransform() const { return CurrentWorldMatrices().WorldInverse; }
  /* World is set and this node is the world or has a unique parent. */
  bool HasWorldTransform() const;
  /* Brings the world matrices up to date (raises ETransformParentUndefined
     when the chain of unique parents does not reach the node's world). */
  void UpdateWorldTransformation() const { CurrentWorldMatrices(); }
  TVector3 WorldTranslation() const;
  void GetWorldView(TVector3 &APosition, TVector3 &ADirection, TVector3 &AUp) const;
  TViewVectors GetWorldView() const;
  void SetWorldView(const TVector3 &APosition, const TVector3 &ADirection, const TVector3 &AUp,
                    bool AdjustUp = true);
  void SetWorldView(const TViewVectors &View) { SetWorldView(View.Translation, View.Direction, View.Up); }
  TVector3 WorldDirection() const;
  void SetWorldDirection(const TVector3 &Value);
  TVector3 WorldMiddle() const;
  TVector3 LocalToWorld(const TVector3 &Point) const;
  TVector3 WorldToLocal(const TVector3 &Point) const;
  TVector3 LocalToWorldDirection(const TVector3 &Dir) const;
  TVector3 WorldToLocalDirection(const TVector3 &Dir) const;
  Single LocalToWorldDistance(Single D) const;
  Single WorldToLocalDistance(Single D) const;
  /* Parent coordinates to local, and back. */
  TVector3 OutsideToLocal(const TVector3 &Point) const;
  TVector3 LocalToOutside(const TVector3 &Point) const;

  // Existence and flags -------------------------------------------------------

  bool Exists() const { return FExists; }
  void SetExists(bool Value);
  /* Own Exists and that of every ancestor. */
  bool ExistsInRoot() const { return FExistsInRoot; }
  bool Collides() const { return FCollides; }
  void SetCollides(bool Value) { FCollides = Value; }
  bool Pickable() const { return FPickable; }
  void SetPickable(bool Value) { FPickable = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool CastShadows() const { return FCastShadows; }
  void SetCastShadows(bool Value) { FCastShadows = Value; }
  TRenderLayer RenderLayer() const { return FRenderLayer; }
  void SetRenderLayer(TRenderLayer Value) { FRenderLayer = Value; }
  Single CollisionSphereRadius() const { return FCollisionSphereRadius; }
  void SetCollisionSphereRadius(Single Value) { FCollisionSphereRadius = Value; }
  bool IgnoreParentScale() const { return FIgnoreParentScale; }
  void SetIgnoreParentScale(bool Value) { FIgnoreParentScale = Value; }
  bool ExcludeFromParentBoundingBox() const { return FExcludeFromParentBoundingBox; }
  void SetExcludeFromParentBoundingBox(bool Value) { FExcludeFromParentBoundingBox = Value; }
  bool CheckCollides() const { return GetCollides(); }
  bool CheckPickable() const { return GetPickable(); }
  bool CheckVisible() const { return GetVisible(); }
  bool ListenPressRelease() const { return FListenPressRelease; }
  void SetListenPressRelease(bool Value);
  /* Called with this node as sender at each Update. */
  void AddUpdateListener(const TNotifyEvent &Event);
  void RemoveUpdateListener(const TNotifyEvent &Event);

  // Legacy gravity ------------------------------------------------------------

  bool Gravity() const { return FGravity; }
  void SetGravity(bool Value) { FGravity = Value; }
  Single FallSpeed() const { return FFallSpeed; }
  void SetFallSpeed(Single Value) { FFallSpeed = Value; }
  Single GrowSpeed() const { return FGrowSpeed; }
  void SetGrowSpeed(Single Value) { FGrowSpeed = Value; }
  Single MiddleHeight() const { return FMiddleHeight; }
  void SetMiddleHeight(Single Value) { FMiddleHeight = Value; }
  /* The point the gravity keeps above the ground (parent coordinates). */
  virtual TVector3 Middle() const;
  virtual bool CollisionSphere(Single &Radius) const;
  virtual Single PreferredHeight() const;

  // Self-excluding world queries (parent coordinates; need a world and a unique parent).

  bool HeightExcludingSelf(const TVector3 &Position, Single &AboveHeight);
  bool HeightExcludingSelf(const TVector3 &Position, Single &AboveHeight, PTriangle &AboveGround);
  bool LineOfSightExcludingSelf(const TVector3 &Pos1, const TVector3 &Pos2);
  bool MoveAllowedExcludingSelf(const TVector3 &OldPos, const TVector3 &ProposedNewPos, TVector3 &NewPos,
                                bool BecauseOfGravity);
  bool MoveAllowedExcludingSelf(const TVector3 &OldPos, const TVector3 &NewPos, bool BecauseOfGravity);
  /* The answer stays in world coordinates. */
  std::unique_ptr<TRayCollision> RayCollisionExcludingSelf(const TVector3 &RayOrigin,
                                                           const TVector3 &RayDirection);
  TZelmarTransform *RayHitExcludingSelf(const TVector3 &RayOrigin, const TVector3 &RayDirection);
  TZelmarTransform *RayHitExcludingSelf(const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                        Single &Distance);

  // Collision queries in parent coordinates ------------------------------------

  bool HeightCollision(const TVector3 &Position, const TVector3 &GravityUp,
                       const TTriangleIgnoreFunc &TrianglesToIgnoreFunc, Single &AboveHeight,
                       PTriangle &AboveGround) const;
  bool MoveCollisionWallSliding(const TVector3 &OldPos, const TVector3 &ProposedNewPos, TVector3 &NewPos,
                                bool IsRadius, Single Radius, const TBox3D &OldBox, const TBox3D &NewBox,
                                const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const;
  bool MoveCollision(const TVector3 &OldPos, const TVector3 &NewPos, bool IsRadius, Single Radius,
                     const TBox3D &OldBox, const TBox3D &NewBox,
                     const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const;
  bool SegmentCollision(const TVector3 &Pos1, const TVector3 &Pos2,
                        const TTriangleIgnoreFunc &TrianglesToIgnoreFunc, bool ALineOfSight) const;
  bool SphereCollision(const TVector3 &Pos, Single Radius,
                       const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const;
  bool SphereCollision2D(const TVector2 &Pos, Single Radius, const TTriangleIgnoreFunc &TrianglesToIgnoreFunc,
                         TCollisionDetails *Details) const;
  bool PointCollision2D(const TVector2 &Point, const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const;
  bool BoxCollision(const TBox3D &Box, const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const;
  std::unique_ptr<TRayCollision> RayCollision(const TVector3 &RayOrigin, const TVector3 &RayDirection,
                                              const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const;
  std::unique_ptr<TRayCollision> RayCast(const TVector3 &RayOrigin, const TVector3 &RayDirection) const;

  // Behaviours ----------------------------------------------------------------

  void AddBehavior(TZelmarBehavior *Behavior) { InsertBehavior(BehaviorsCount(), Behavior); }
  /* Raises Exception when the behaviour refuses the parent; nothing changes then. */
  void InsertBehavior(Integer Index, TZelmarBehavior *Behavior);
  void RemoveBehavior(TZelmarBehavior *Behavior);
  void RemoveBehaviorIndex(Integer Index);
  Integer BehaviorsCount() const { return static_cast<Integer>(FBehaviors.size()); }
  TZelmarBehavior *Behaviors(Integer Index) const;
  Integer BehaviorIndex(const TZelmarBehavior *Behavior) const;
  const TZelmarBehaviorList &BehaviorsList() const { return FBehaviors; }
  /* The first behaviour of the class or a subclass, or nullptr. */
  TZelmarBehavior *FindBehavior(const TClassInfo &BehaviorClass) const;
  template <class T> T *FindBehavior() const { return static_cast<T *>(FindBehavior(T::StaticClassInfo())); }
  /* FindBehavior, or a new one (owner: this transform) added at the end. */
  TZelmarBehavior *FindOrCreateBehavior(const TClassInfo &BehaviorClass);
  /* Every behaviour of the class in this subtree: own ones first, then each child's subtree. */
  std::unique_ptr<TZelmarBehaviorList> FindAllBehaviors(const TClassInfo &BehaviorClass) const;
  void AddBehaviorAttachedListener(TComponent *CallbackObject, const TDelegate<void(TComponent *)> &Callback);
  void RemoveBehaviorAttachedListener(const TDelegate<void(TComponent *)> &Callback);
  void AddBehaviorDetachedListener(TComponent *CallbackObject, const TDelegate<void(TComponent *)> &Callback);
  void RemoveBehaviorDetachedListener(const TDelegate<void(TComponent *)> &Callback);
  /* The cached physics behaviours (first of their class), or nullptr. */
  TZelmarRigidBody *RigidBody() const { return FRigidBody; }
  TZelmarCollider *Collider() const { return FCollider; }
  /* Flags of the subtree kept for physics. */
  bool DescendantHasCollider() const { return FDescendantHasCollider; }
  bool DescendantHasRigidBody() const { return FDescendantHasRigidBody; }

  // Virtual operations ---------------------------------------------------------

  /* The list LocalRender walks. */
  virtual const TZelmarTransformList &GetList() const { return FChildren; }
  /* Moves the node to another world (overrides call the inherited one). */
  virtual void ChangeWorld(TZelmarAbstractRootTransform *Value);

  virtual bool LocalHeightCollision(const TVector3 &Position, const TVector3 &GravityUp,
                                    const TTriangleIgnoreFunc &TrianglesToIgnoreFunc, Single &AboveHeight,
                                    PTriangle &AboveGround) const;
  virtual bool LocalMoveCollisionWallSliding(const TVector3 &OldPos, const TVector3 &ProposedNewPos,
                                             TVector3 &NewPos, bool IsRadius, Single Radius,
                                             const TBox3D &OldBox, const TBox3D &NewBox,
                                             const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const;
  virtual bool LocalMoveCollision(const TVector3 &OldPos, const TVector3 &NewPos, bool IsRadius,
                                  Single Radius, const TBox3D &OldBox, const TBox3D &NewBox,
                                  const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const;
  virtual bool LocalSegmentCollision(const TVector3 &Pos1, const TVector3 &Pos2,
                                     const TTriangleIgnoreFunc &TrianglesToIgnoreFunc,
                                     bool ALineOfSight) const;
  virtual bool LocalSphereCollision(const TVector3 &Pos, Single Radius,
                                    const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const;
  virtual bool LocalSphereCollision2D(const TVector2 &Pos, Single Radius,
                                      const TTriangleIgnoreFunc &TrianglesToIgnoreFunc,
                                      TCollisionDetails *Details) const;
  virtual bool LocalPointCollision2D(const TVector2 &Point,
                                     const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const;
  virtual bool LocalBoxCollision(const TBox3D &Box, const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const;
  virtual std::unique_ptr<TRayCollision>
  LocalRayCollision(const TVector3 &RayOrigin, const TVector3 &RayDirection,
                    const TTriangleIgnoreFunc &TrianglesToIgnoreFunc) const;

  /* Renders the children when visible (after the delayed removals). */
  virtual void LocalRender(TRenderParams &Params);
  virtual void LocalRenderShadowVolume(TRenderParams &Params,
                                       TBaseShadowVolumeRenderer &ShadowVolumeRenderer);
  /* The end of a legacy-gravity fall. */
  virtual void Fall(Single FallHeight) { (void)FallHeight; }
  /* After the local transformation changed. */
  virtual void ChangedTransform() {}
  /* After ExistsInRoot changed. */
  virtual void ExistsInRootChanged();
  /* X3D content of this node itself (the caller owns it), or nullptr. */
  virtual TX3DNode *InternalBuildNodeInside() { return nullptr; }
  /* Whether ColliderMesh gives triangles to a mesh collider. */
  virtual bool HasColliderMesh() const { return false; }
  virtual void ColliderMesh(const TTriangleEvent &TriangleEvent) const { (void)TriangleEvent; }
  virtual bool GetCollides() const { return FCollides && FExists; }
  virtual bool GetPickable() const { return FPickable && FExists; }
  virtual bool GetVisible() const { return FVisible && FExists; }
  virtual TBox3D LocalBoundingBox() const;
  /* Pushes this node's transformation onto Params, renders the subtree, restores Params. */
  virtual void Render(TRenderParams &Params);
  virtual void PrepareResources(TPrepareResourcesOptions Options, TPrepareParams &Params);
  /* Key and mouse input: false when not Exists, else the first child that handles it. */
  virtual bool Press(const TInputPressRelease &Event);
  virtual bool Release(const TInputPressRelease &Event);
  virtual bool PointingDevicePress(const TRayCollisionNode &Pick, Single Distance);
  virtual bool PointingDeviceRelease(const TRayCollisionNode &Pick, Single Distance, bool CancelAction);
  virtual bool PointingDeviceMove(const TRayCollisionNode &Pick, Single Distance);
  /* Behaviours, delayed removals, children, update listeners, legacy gravity.
     RemoveMe is left as the caller set it. */
  virtual void Update(Single SecondsPassed, TRemoveType &RemoveMe);
  /* Bumps the world's change counters. */
  virtual void VisibleChangeHere(TVisibleChanges Changes);
  virtual void GLContextClose() {}

  /* Frustum set on Params for the duration of Render. */
  void RenderWithFrustum(const TFrustum &AFrustum, TRenderParams &Params);
  void RenderShadowVolume(TRenderParams &Params, TBaseShadowVolumeRenderer &ShadowVolumeRenderer);

  /* An X3D Transform node of this subtree, through the hook the X3D library
     installs (nullptr without it); the caller owns it. */
  TX3DNode *InternalBuildNode();

  void SerializeExtras(TSerializationProcess &SerializationProcess) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  void CollectDesignWarnings(std::vector<std::string> &Lines) override;

  // Persistent wrappers (created on first use, owned by this transform).
  TZelmarVector3Persistent *CenterPersistent() const;
  TZelmarVector4RotationPersistent *RotationPersistent() const;
  TZelmarVector3Persistent *ScalePersistent() const;
  TZelmarVector4Persistent *ScaleOrientationPersistent() const;
  TZelmarVector3Persistent *TranslationPersistent() const;
  TZelmarVector3Persistent *DirectionPersistent() const;
  TZelmarVector3Persistent *UpPersistent() const;

  /* Internal for the behaviour, reference and physics code. */
  void InternalBehaviorDestroyed(TZelmarBehavior *Behavior);
  void InternalSetCountsAsParent(bool Value) { FCountsAsParent = Value; }
  bool InternalCountsAsParent() const { return FCountsAsParent; }
  /* The process-wide counter of world-matrix ids (next id given out). */
  static Cardinal &InternalNextTransformId();
  /* The process-wide counter the viewport raises around box queries that include excluded children. */
  static Integer &InternalIncludeExcludedChildren();
  /* Increments on every change that can affect any world matrix (process-wide). */
  static QWord InternalChangeStamp;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;
  /* Runs the delayed removals. */
  void ProcessDelayedRemovals();
  /* Empties the children and behaviours and leaves the world and every list
     holding this node (once; from BeforeDestruction or the destructor). */
  void TearDownTree();
  /* Marks the caches invalid, notifies the world, pushes the change into physics. */
  void TransformationChanged(bool UpdatePhysics);

private:
  friend class TZelmarTransformList;
  friend class TZelmarAbstractRootTransform;
  friend class TZelmarBehavior;
  friend struct TWorldMatrixSlots;

  void GLContextCloseEvent(TObject *) { GLContextClose(); }
  void ChildAdded(TZelmarTransform *Child);
  void ChildRemoved(TZelmarTransform *Child);
  void AddToWorld(TZelmarAbstractRootTransform *Value);
  void CheckCanAddToWorld(TZelmarAbstractRootTransform *Value) const;
  void RemoveFromWorld(TZelmarAbstractRootTransform *Value);
  void SetInheritedExists(bool Value);
  void RecomputeExistsInRoot();
  void UpdateLocalCache() const;
  /* This node's slot, current (inline when nothing waits in the world's table). */
  const TTransformMatrices &CurrentWorldMatrices() const
  {
    const TWorldMatrixTableView *T = FWorldTable;
    if (T && !T->Pending && FSlot >= 0) [[likely]]
      return T->Matrices[FSlot];
    return WorldMatricesSlow();
  }
  /* Brings the world's table up to date; raises when this node has no slot. */
  const TTransformMatrices &WorldMatricesSlow() const;
  [[noreturn]] void RaiseNoWorldTransform() const;
  /* After the unique parent changed: the node's subtree takes new slots. */
  void RelinkInWorldTable();
  void UpdateCachedPhysicsBehaviors();
  void RecomputeOverridesBeforeRender();
  void CallBeforeRender(TRenderParams &Params);
  void PushPhysicsTransform(bool Recursive);
  void NotifyScaleChanged(bool Recursive);
  void LegacyGravityUpdate(Single SecondsPassed);
  bool LegacyMove(const TVector3 &Move, bool BecauseOfGravity, bool WallSliding);
  TVector3 ViewDirectionFromRotation(const TVector4 &ARotation) const;
  TVector4 RotationFromDirectionUp(const TVector3 &ADirection, const TVector3 &AUp) const;
  void ChildrenEnumerate(const TSerializationProcess::TGetChildProc &Proc);
  void ChildrenAdd(TComponent *NewComponent);
  void ChildrenClear();
  void BehaviorsEnumerate(const TSerializationProcess::TGetChildProc &Proc);
  void BehaviorsAdd(TComponent *NewComponent);
  void BehaviorsClear();
  TVector3 GetCenterValue() { return FCenter; }
  TVector4 GetRotationValue() { return FRotation; }
  TVector3 GetScaleValue() { return FScale; }
  TVector4 GetScaleOrientationValue() { return FScaleOrientation; }
  TVector3 GetTranslationValue() { return FTranslation; }
  TVector3 GetDirectionValue() { return Direction(); }
  TVector3 GetUpValue() { return Up(); }
  void SetCenterValue(const TVector3 &V) { SetCenter(V); }
  void SetRotationValue(const TVector4 &V) { SetRotation(V); }
  void SetScaleValue(const TVector3 &V) { SetScale(V); }
  void SetScaleOrientationValue(const TVector4 &V) { SetScaleOrientation(V); }
  void SetTranslationValue(const TVector3 &V) { SetTranslation(V); }
  void SetDirectionValue(const TVector3 &V) { SetDirection(V); }
  void SetUpValue(const TVector3 &V) { SetUp(V); }

  // What a request for world matrices reads, together in one cache line.
  /* The table of FWorld (nullptr without a world) and this node's slot in it
     (-1: none yet, or not reachable from the world through unique parents). */
  alignas(64) TWorldMatrixTableView *FWorldTable = nullptr;
  mutable Integer FSlot = -1;
  /* The entry in the table's list of nodes waiting for a slot, or -1. */
  mutable Integer FJoiningIndex = -1;
  mutable bool FLocalValid = false;
  bool FOnlyTranslation = true;
  TZelmarTransform *FUniqueParent = nullptr;
  TZelmarAbstractRootTransform *FWorld = nullptr;
  TVector3 FTranslation{0, 0, 0};
  /* The local matrices, cached (the world's table copies them when they change). */
  mutable TMatrix4 FLocal;
  mutable TMatrix4 FLocalInverse;

  // Published flags
  bool FExists = true;
  bool FCollides = true;
  bool FPickable = true;
  bool FVisible = true;
  bool FCastShadows = true;
  TRenderLayer FRenderLayer = rlParent;
  Single FCollisionSphereRadius = 0;

  // Local transformation
  TVector3 FCenter{0, 0, 0};
  TVector4 FRotation{0, 0, 0, 0};
  TVector3 FScale{1, 1, 1};
  TVector4 FScaleOrientation{0, 0, 0, 0};
  TOrientationType FOrientation;

  // Tree
  TZelmarTransformList FChildren;
  /* Every list (owner transform) that holds this node, once per entry. */
  std::vector<TZelmarTransform *> FListedIn;
  bool FCountsAsParent = true;
  Integer FWorldReferences = 0;
  std::unique_ptr<TComponentList> FDelayedRemove;
  std::unique_ptr<TComponentList> FDelayedFree;
  /* Only on a world root: the world matrices of its nodes, parents first
     (created when the root becomes a world). */
  std::unique_ptr<TWorldMatrixSlots> FMatrixSlots;

  // Existence
  bool FParentExistsInRoot = true;
  bool FExistsInRoot = true;
  QWord FExistsChangedFrame = 0;

  // Behaviours
  TZelmarBehaviorList FBehaviors;
  std::unique_ptr<TZelmarBehaviorList> FWorldListeners;
  TZelmarRigidBody *FRigidBody = nullptr;
  TZelmarCollider *FCollider = nullptr;
  bool FDescendantHasCollider = false;
  bool FDescendantHasRigidBody = false;
  bool FOverridesBeforeRender = false;
  TZelmarComponentNotification *FBehaviorAttachedListeners = nullptr;
  TZelmarComponentNotification *FBehaviorDetachedListeners = nullptr;
  std::unique_ptr<TNotifyEventList> FUpdateListeners;

  // Other state
  bool FListenPressRelease = false;
  bool FIgnoreParentScale = false;
  bool FExcludeFromParentBoundingBox = false;
  bool FGravity = false;
  Single FFallSpeed = 0;
  Single FGrowSpeed = 0;
  Single FMiddleHeight = 0.5f;
  bool FIsFalling = false;
  TVector3 FFallingStartMiddle{0, 0, 0};
  bool FRegisteredGLContextClose = false;
  bool FTreeTornDown = false;

  // Persistent wrappers, created on first use
  mutable TZelmarVector3Persistent *FCenterPersistent = nullptr;
  mutable TZelmarVector4RotationPersistent *FRotationPersistent = nullptr;
  mutable TZelmarVector3Persistent *FScalePersistent = nullptr;
  mutable TZelmarVector4Persistent *FScaleOrientationPersistent = nullptr;
  mutable TZelmarVector3Persistent *FTranslationPersistent = nullptr;
  mutable TZelmarVector3Persistent *FDirectionPersistent = nullptr;
  mutable TZelmarVector3Persistent *FUpPersistent = nullptr;
};

/* Builds X3D nodes for TZelmarTransform::InternalBuildNode; the X3D library
   installs it at start-up (nullptr before). */
class TTransformNodeBuilder {
public:
  virtual ~TTransformNodeBuilder() = default;
  /* A new X3D Transform node with the node's name and local values. */
  virtual TX3DNode *CreateTransformNode(const std::string &Name, const TVector3 &Translation,
                                        const TVector4 &Rotation, const TVector3 &Scale,
                                        const TVector4 &ScaleOrientation, const TVector3 &Center) = 0;
  virtual void AddChild(TX3DNode *Parent, TX3DNode *Child) = 0;
  virtual void FreeNode(TX3DNode *Node) = 0;
};
TTransformNodeBuilder *&TransformNodeBuilder();

} // namespace zelmar
