/*
 * Keeps a scene's shapes in a tree, together with the sensors, lights and other items placed among
 * them, and lists the shapes passing the active, visible and collidable filters. Groups join their
 * children's cached lists; switch and LOD items narrow the range of children when only active ones
 * are wanted. The scene's state hash decides whether a cached list still holds, so a change of
 * children ends in ChildrenChanged. Changed transformations are pushed down from a transform item
 * to what lies below it. X3D nodes and tree items also point at each other, and both sides are
 * kept in step whichever is destroyed first.
 */
#include "engine/scene/shape_tree.h"

#include <algorithm>
#include <typeinfo>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_geometry.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/base/exceptions.h"

namespace zelmar {

// Copies the list the tree caches for these filters, so this list stays usable after the tree
// drops or rebuilds its own.
TShapeList::TShapeList(TShapeTree &Tree, bool OnlyActive, bool OnlyVisible, bool OnlyCollidable)
{
  const TShapeList &Source = Tree.TraverseList(OnlyActive, OnlyVisible, OnlyCollidable);
  EnsureCapacity(static_cast<size_t>(Tree.MaxShapesCount()));
  Assign(Source);
}

// TShapeTreeList ---------------------------------------------------------------------------

TShapeTreeList::~TShapeTreeList()
{
  if (FOwnsItems) {
    // Children may look at the list while being destroyed: take each out first.
    while (!FItems.empty()) {
      TShapeTree *Item = FItems.back();
      FItems.pop_back();
      delete Item;
    }
  }
}

bool TShapeTreeList::Remove(TShapeTree *Item)
{
  // From both ends at once: the items leaving a node's long association list (a node USE'd
  // many times) go in the order they came or the reverse (a tree frees its children from
  // the back), so the item is found at once. When the list holds the item twice, the last
  // occurrence may go instead of the first.
  std::size_t Front = 0, Back = FItems.size();
  // Five items are tested in the order 0, 4, 1, 3, 2. Back cannot drop below zero, because it is
  // lowered only after Front < Back held; an empty list skips the loop.
  while (Front < Back) {
    if (FItems[Front] == Item) {
      FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(Front));
      return true;
    }
    --Back;
    if (FItems[Back] == Item) {
      FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(Back));
      return true;
    }
    ++Front;
  }
  return false;
}

// TShapeTree -------------------------------------------------------------------------------

TShapeTree::~TShapeTree()
{
  // Ends because UnAssociateNode takes one entry off FAssociatedNodes per call, even for a node
  // whose link is already gone. Nodes destroyed earlier are no longer listed, since
  // NodeWithAssociationsDestroyed removed them.
  while (!FAssociatedNodes.empty())
    UnAssociateNode(FAssociatedNodes.back());
}

Integer TShapeTree::MaxShapesCount()
{
  // A negative value means not computed yet, so a count of 0 is cached like the others.
  if (FMaxShapesCountCache < 0)
    FMaxShapesCountCache = CalculateMaxShapesCount();
  return FMaxShapesCountCache;
}

void TShapeTree::InvalidateMaxShapesCount()
{
  // The ancestors' sums include this item's count, so they go stale with it; siblings and children
  // keep their caches.
  for (TShapeTree *Item = this; Item != nullptr; Item = Item->FParentTree)
    Item->FMaxShapesCountCache = -1;
}

// An item that depends on no transformation has nothing to update and leaves AnythingChanged as it
// was. Overrides set it to true and never back to false, so one flag can serve a whole walk.
void TShapeTree::FastTransformUpdateCore(bool &AnythingChanged, const TTransformation &ParentTransformation)
{
  (void)AnythingChanged;
  (void)ParentTransformation;
}

std::string TShapeTree::DebugInfo(const std::string &Indent)
{
  return Indent + DebugInfoWithoutChildren() + "\n";
}

const TShapeList &TShapeTree::TraverseList(bool OnlyActive, bool OnlyVisible, bool OnlyCollidable)
{
  // The three filters form a number from 0 to 7: active and collidable without visible gives 4 + 0
  // + 1 = 5.
  const size_t Slot = (OnlyActive ? 4u : 0u) + (OnlyVisible ? 2u : 0u) + (OnlyCollidable ? 1u : 0u);
  const QWord Hash = FParentScene != nullptr ? FParentScene->StateHash() : 0;
  // This frees the old list, so a reference returned earlier for the same filters is good only
  // until the first call after the state hash moves.
  if (FTraverseListCache[Slot] && FTraverseListHash[Slot] != Hash)
    FTraverseListCache[Slot].reset();
  if (!FTraverseListCache[Slot]) {
    // Filled outside the cache and stored only when complete: an exception in Traverse leaves the
    // slot empty rather than holding half a list.
    auto List = std::make_unique<TShapeList>();
    List->EnsureCapacity(static_cast<size_t>(MaxShapesCount()));
    Traverse(*List, OnlyActive, OnlyVisible, OnlyCollidable);
    FTraverseListCache[Slot] = std::move(List);
    FTraverseListHash[Slot] = Hash;
  }
  return *FTraverseListCache[Slot];
}

// Returns the first match in traversal order, or null. Hidden and non-collidable shapes are
// searched too, and the name compared is that of the original geometry node.
TShape *TShapeTree::FindGeometryNodeName(const std::string &Name, bool OnlyActive)
{
  for (TShape *Shape : TraverseList(OnlyActive, false, false))
    if (GeometryAsNode(Shape->OriginalGeometry())->X3DName() == Name)
      return Shape;
  return nullptr;
}

// A node's link is null, a single tree item, or a TShapeTreeList. For a node used three times it
// goes from null to A, then to the list A, B, then to A, B, C. Code reading the link has to tell
// these cases apart.
void TShapeTree::AssociateNode(TX3DNode *Node)
{
  // Listed first and linked after, each step undone when a later one runs out of
  // memory: a node must never link to an item that does not list it (the item's
  // destructor unlinks only the nodes it lists; the constructors call this).
  FAssociatedNodes.push_back(Node);
  try {
    TObject *Link = Node->InternalSceneShape();
    if (Link == nullptr) {
      // One notification per node, whatever the number of items linked to it.
      Node->AddDestructionNotification(
          TNodeDestructionNotification::Function(&NodeWithAssociationsDestroyed));
      // Set after the notification is registered: if registering throws, the node is still
      // unlinked.
      Node->SetInternalSceneShape(this);
    } else if (auto *List = dynamic_cast<TShapeTreeList *>(Link)) {
      List->Add(this);
    } else {
      // The list must not own its items, which belong to the tree. The node keeps its link to the
      // first item until both are in the list, so a failing Add frees the new list and changes
      // nothing on the node.
      auto NewList = std::make_unique<TShapeTreeList>(false);
      NewList->Add(static_cast<TShapeTree *>(Link));
      NewList->Add(this);
      Node->SetInternalSceneShape(NewList.release());
    }
  } catch (...) {
    FAssociatedNodes.pop_back();
    throw;
  }
}

void TShapeTree::UnAssociateNode(TX3DNode *Node)
{
  // Remembered so that the notification is removed only when this call cleared the last link.
  // While other items remain linked, the node still has to report its destruction.
  const bool Linked = Node->InternalSceneShape() != nullptr;
  UnlinkNode(Node);
  if (Linked && Node->InternalSceneShape() == nullptr)
    Node->RemoveDestructionNotification(
        TNodeDestructionNotification::Function(&NodeWithAssociationsDestroyed));
  // One entry only, because an item associated twice with a node lists it twice and ends each
  // association separately.
  ForgetNode(Node, false);
}

void TShapeTree::ForgetNode(TX3DNode *Node, bool AllOccurrences)
{
  for (auto It = FAssociatedNodes.begin(); It != FAssociatedNodes.end();)
    if (*It == Node) {
      // erase returns the position after the removed entry, so the iterator is advanced by hand
      // only when nothing was erased.
      It = FAssociatedNodes.erase(It);
      if (!AllOccurrences)
        return;
    } else {
      ++It;
    }
}

// Runs when a linked node is destroyed. It removes the node from the items that list it, so their
// destructors will not reach for a node that is gone.
void TShapeTree::NodeWithAssociationsDestroyed(TX3DNode &Node)
{
  TObject *Link = Node.InternalSceneShape();
  Node.SetInternalSceneShape(nullptr);
  if (auto *List = dynamic_cast<TShapeTreeList *>(Link)) {
    // An item held twice by the list is asked twice; the second call finds nothing left and does
    // nothing.
    for (Integer I = 0; I < List->Count(); ++I)
      (*List)[I]->ForgetNode(&Node, true);
    delete List;
  } else if (Link != nullptr) {
    static_cast<TShapeTree *>(Link)->ForgetNode(&Node, true);
  }
}

// Changes only the node's side of the association; the caller takes the node off this item's own
// list.
void TShapeTree::UnlinkNode(TX3DNode *Node)
{
  TObject *Link = Node->InternalSceneShape();
  if (Link == this) {
    Node->SetInternalSceneShape(nullptr);
  } else if (Link == nullptr) {
    WriteWarningUncategorizedFormat("Calling %s.UnAssociateNode on X3D node that is already not associated "
                                    "with anything: %s. This can happen when you manually change nodes.",
                                    {ClassName(), Node->DescriptiveName()});
  } else if (auto *List = dynamic_cast<TShapeTreeList *>(Link)) {
    // A list shrunk to one item stays a list and is not turned back into a plain link. It goes
    // away with its last item, which leaves the link null and lets UnAssociateNode drop the
    // notification.
    if (List->Count() == 1) {
      delete List;
      Node->SetInternalSceneShape(nullptr);
    } else {
      List->Remove(this);
    }
  } else {
    WriteWarningUncategorizedFormat(
        "TODO: Calling %s.UnAssociateNode on X3D node that is associated with something unexpected: %s.",
        {ClassName(), Node->DescriptiveName()});
    // The link belongs to that other item: clearing it would cut the other item off.
  }
}

namespace {

/* The link is a list of items, not one item. TShapeTreeList has no descendants, so its
   exact type answers, cheaper than a dynamic_cast (asked per changed field in an
   animation step). */
bool IsTreeList(const TObject *Link)
{
  // Link must not be null, as typeid on a dereferenced null pointer throws; both callers test for
  // null first.
  return typeid(*Link) == typeid(TShapeTreeList);
}

} // namespace

// Gives the upper bound for the Index of AssociatedTree. An item associated twice with the node
// counts twice.
Integer AssociatedTreesCount(const TX3DNode *Node)
{
  TObject *Link = Node->InternalSceneShape();
  if (Link == nullptr)
    return 0;
  if (IsTreeList(Link))
    return static_cast<TShapeTreeList *>(Link)->Count();
  return 1;
}

// Index must be below AssociatedTreesCount when the link is a list. With a single item it is
// ignored, and with no link the result is null.
TShapeTree *AssociatedTree(const TX3DNode *Node, Integer Index)
{
  TObject *Link = Node->InternalSceneShape();
  if (Link != nullptr && IsTreeList(Link))
    return (*static_cast<TShapeTreeList *>(Link))[Index];
  return static_cast<TShapeTree *>(Link);
}

// TShapeTreeGroup --------------------------------------------------------------------------

void TShapeTreeGroup::AddChild(TShapeTree *Child)
{
  // The group owns Child from the call on: when there is no room for it (out of
  // memory), it is freed, not lost (callers pass `new` items).
  try {
    FChildren.Add(Child);
  } catch (...) {
    delete Child;
    throw;
  }
  // The depth is read from the group at this moment, which suits a tree built from the top down:
  // items already below Child are not renumbered.
  Child->FParentTree = this;
  Child->FDepth = Depth() + 1;
  ChildrenChanged();
}

void TShapeTreeGroup::RemoveChild(TShapeTree *Child)
{
  // Taken off the list before it is freed, so the group never holds a dangling pointer. An item
  // that is not a child of this group is neither freed nor changed.
  if (FChildren.Remove(Child)) {
    Child->FParentTree = nullptr;
    delete Child;
    ChildrenChanged();
  }
}

void TShapeTreeGroup::ChildrenChanged()
{
  // Two caches depend on the children: the counts here and up to the root, and the shape lists.
  // Moving the state hash makes the lists stale throughout the scene, and they are rebuilt only
  // when next asked for.
  InvalidateMaxShapesCount();
  if (ParentScene() != nullptr)
    ParentScene()->IncrementStateHash();
}

// Sums all children, including those a switch or LOD would leave out, so the result is a capacity
// to reserve and not the length of a filtered list. A switch over children counting 3 and 5 gives
// 8, though one choice yields at most 5.
Integer TShapeTreeGroup::CalculateMaxShapesCount()
{
  Integer Result = 0;
  for (Integer I = 0; I < FChildren.Count(); ++I)
    Result += FChildren[I]->MaxShapesCount();
  return Result;
}

// First and Last arrive covering all children; leaving them alone keeps every child.
void TShapeTreeGroup::ActiveChildrenRange(bool OnlyActive, Integer &First, Integer &Last)
{
  (void)OnlyActive;
  (void)First;
  (void)Last;
}

void TShapeTreeGroup::Traverse(TShapeList &List, bool OnlyActive, bool OnlyVisible, bool OnlyCollidable)
{
  // A hidden group drops its whole subtree. With no bounded node, or no boolean "visible" field on
  // it, the group counts as visible.
  if (OnlyVisible && BoundedNode != nullptr) {
    auto *Visible = dynamic_cast<TSFBool *>(BoundedNode->FieldByName("visible", false));
    if (Visible != nullptr && !Visible->Value())
      return;
  }
  Integer First = 0;
  // Becomes -1 for a group without children, so the loop does not run.
  Integer Last = FChildren.Count() - 1;
  ActiveChildrenRange(OnlyActive, First, Last);
  for (Integer I = First; I <= Last; ++I)
    List.AddRange(FChildren[I]->TraverseList(OnlyActive, OnlyVisible, OnlyCollidable));
}

void TShapeTreeGroup::FastTransformUpdateCore(bool &AnythingChanged,
                                              const TTransformation &ParentTransformation)
{
  // Goes to all children, not just the active ones, so a child that a switch or LOD activates
  // later already has its current transformation.
  for (Integer I = 0; I < FChildren.Count(); ++I)
    FChildren[I]->FastTransformUpdateCore(AnythingChanged, ParentTransformation);
}

std::string TShapeTreeGroup::DebugInfo(const std::string &Indent)
{
  std::string Result = Indent + DebugInfoWithoutChildren() + "\n";
  // The indent grows by the child's index at each level, so a line starts with the path of indexes
  // leading to its item.
  for (Integer I = 0; I < FChildren.Count(); ++I)
    Result += FChildren[I]->DebugInfo(Indent + Format("  %3d:", {I}));
  return Result;
}

// TShapeTreeSwitch -------------------------------------------------------------------------

TShapeTreeSwitch::TShapeTreeSwitch(TZelmarSceneCore *ParentScene, TSwitchNode *Node)
    : TShapeTreeGroup(ParentScene), FSwitchNode(Node)
{
}

void TShapeTreeSwitch::ActiveChildrenRange(bool OnlyActive, Integer &First, Integer &Last)
{
  if (!OnlyActive)
    return;
  const Integer Choice = FSwitchNode->WhichChoice();
  // A choice outside the children, such as -1, or 3 with three children, gives the empty range 0
  // to -1 and so no shapes.
  if (Choice >= 0 && Choice < ChildrenCount()) {
    First = Choice;
    Last = Choice;
  } else {
    First = 0;
    Last = -1;
  }
}

std::string TShapeTreeSwitch::DebugInfoWithoutChildren()
{
  return "Switch (" + FSwitchNode->X3DName() + ")";
}

// TShapeTreeLOD ----------------------------------------------------------------------------

TShapeTreeLOD::TShapeTreeLOD(TZelmarSceneCore *ParentScene, TLODNode *Node,
                             const TTransformation &Transformation)
    : TShapeTreeGroup(ParentScene), FLODNode(Node), FTransformation(Transformation)
{
  AssociateNode(FLODNode);
}

TShapeTreeLOD::~TShapeTreeLOD()
{
  UnAssociateNode(FLODNode);
}

void TShapeTreeLOD::ActiveChildrenRange(bool OnlyActive, Integer &First, Integer &Last)
{
  if (!OnlyActive)
    return;
  if (FLevel >= 0 && FLevel < ChildrenCount()) {
    First = FLevel;
    Last = FLevel;
  } else {
    First = 0;
    Last = -1;
  }
}

// Returns whether the level differs from the stored one. It does not itself move the state hash on
// which the cached active lists depend.
bool TShapeTreeLOD::UpdateLevel(const TVector3 &CameraPosition, bool SendEvents)
{
  Integer NewLevel = 0;
  try {
    // The node picks its level in its own local coordinates, so the camera is brought there first.
    // If that fails, a warning is written and level 0 is used.
    NewLevel = FLODNode->LevelForCamera(FTransformation.InverseTransform.MultPoint(CameraPosition));
  } catch (const ETransformedResultInvalid &E) {
    WriteWarning("VRML/X3D", Format("Cannot transform camera position %s to LOD node local coordinate space, "
                                    "transformation results in direction (not point): %s",
                                    {CameraPosition.ToString(), E.Message()}));
  }
  const bool Changed = NewLevel != FLevel;
  // The first computation sends the event even when the level equals the initial one; the method
  // then still returns false.
  const bool First = !FLevelComputed;
  // Stored before the event goes out, so whatever the event triggers sees the new level.
  FLevel = NewLevel;
  FLevelComputed = true;
  if (SendEvents && (Changed || First) && FLODNode->FdChildren->Count() > 0)
    FLODNode->EventLevel_changed->Send(NewLevel, ParentScene()->NextEventTime());
  return Changed;
}

void TShapeTreeLOD::FastTransformUpdateCore(bool &AnythingChanged,
                                            const TTransformation &ParentTransformation)
{
  // Kept for the next UpdateLevel; the level itself is not recomputed here. The children get the
  // same transformation, since an LOD adds none of its own.
  FTransformation = ParentTransformation;
  TShapeTreeGroup::FastTransformUpdateCore(AnythingChanged, ParentTransformation);
}

std::string TShapeTreeLOD::DebugInfoWithoutChildren()
{
  return "LOD (" + FLODNode->X3DName() + ", level " + std::to_string(FLevel) + ")";
}

// TProximitySensorInstance -----------------------------------------------------------------

TProximitySensorInstance::TProximitySensorInstance(TZelmarSceneCore *ParentScene, TProximitySensorNode *Node,
                                                   const TTransformation &Transformation)
    : TShapeTree(ParentScene), FNode(Node), FInverseTransform(Transformation.InverseTransform)
{
  AssociateNode(FNode);
}

// The base ends the association (the node may already be destroyed).
TProximitySensorInstance::~TProximitySensorInstance() = default;

void TProximitySensorInstance::FastTransformUpdateCore(bool &AnythingChanged,
                                                       const TTransformation &ParentTransformation)
{
  // Only the inverse is kept, the direction that takes scene positions into the sensor's
  // coordinates.
  FInverseTransform = ParentTransformation.InverseTransform;
  // Set without comparing old and new: being reached by the update counts as a change.
  AnythingChanged = true;
}

std::string TProximitySensorInstance::DebugInfoWithoutChildren()
{
  return "ProximitySensor (" + FNode->DescriptiveName() + ")";
}

// TVisibilitySensorInstance ----------------------------------------------------------------

TVisibilitySensorInstance::TVisibilitySensorInstance(TZelmarSceneCore *ParentScene,
                                                     TVisibilitySensorNode *Node,
                                                     const TTransformation &Transformation)
    : TShapeTree(ParentScene), FNode(Node), FTransform(Transformation.Transform)
{
  AssociateNode(FNode);
  UpdateBox();
}

// The base ends the association (the node may already be destroyed).
TVisibilitySensorInstance::~TVisibilitySensorInstance() = default;

// Derives FBox from the node's local box and FTransform, so it has to run after each assignment of
// FTransform, as the constructor and FastTransformUpdateCore do.
void TVisibilitySensorInstance::UpdateBox()
{
  TBox3D Local;
  FNode->Box(Local);
  FBox = Local.Transform(FTransform);
}

void TVisibilitySensorInstance::FastTransformUpdateCore(bool &AnythingChanged,
                                                        const TTransformation &ParentTransformation)
{
  FTransform = ParentTransformation.Transform;
  UpdateBox();
  AnythingChanged = true;
}

std::string TVisibilitySensorInstance::DebugInfoWithoutChildren()
{
  return "VisibilitySensor (" + FNode->X3DName() + ")";
}

// TShapeTreeTransform ----------------------------------------------------------------------

TShapeTreeTransform::TShapeTreeTransform(TZelmarSceneCore *ParentScene, TX3DNode *TransformNode,
                                         const TX3DGraphTraverseState &StateAbove)
    : TShapeTreeGroup(ParentScene), FTransformNode(TransformNode),
      FTransformState(std::make_unique<TX3DGraphTraverseState>(StateAbove))
{
  AssociateNode(FTransformNode);
}

TShapeTreeTransform::~TShapeTreeTransform()
{
  UnAssociateNode(FTransformNode);
}

std::string TShapeTreeTransform::DebugInfoWithoutChildren()
{
  return ClassName() + " (" + (FTransformNode != nullptr ? FTransformNode->DescriptiveName() : "nil") + ")";
}

// Starts an update in the middle of the tree: the stored transformation from above is still good,
// so only this subtree is recomputed. Without TransformChanged it does nothing.
void TShapeTreeTransform::FastTransformUpdate(bool &AnythingChanged)
{
  if (ChangesLogging) [[unlikely]]
    WriteLog("X3D changes",
             Format(TransformChanged ? "Processing transform changes within %s at depth %d"
                                     : "Avoided processing transform changes within %s at depth %d",
                    {FTransformNode != nullptr ? FTransformNode->DescriptiveName() : std::string("nil"),
                     Depth()}));
  if (TransformChanged)
    FastTransformUpdateCore(AnythingChanged, FTransformState->Transformation);
}

void TShapeTreeTransform::FastTransformUpdateCore(bool &AnythingChanged,
                                                  const TTransformation &ParentTransformation)
{
  // The walk clears this flag on nested transform items too, so a later FastTransformUpdate on one
  // of them skips work already done.
  TransformChanged = false;
  // Holds the transformation above this node, without the node's own part. When called from
  // FastTransformUpdate, ParentTransformation is this very object and the assignment changes
  // nothing.
  FTransformState->Transformation = ParentTransformation;
  // A copy, because ApplyTransform changes it in place. With 10 above and a node shift of 2, the
  // children get 12 while 10 stays stored; when the shift becomes 3 they get 13. Had 12 been
  // stored, they would get 15.
  TTransformation Below = ParentTransformation;
  // A node without transform functionality passes the transformation from above to its children
  // unchanged.
  if (FTransformNode != nullptr && FTransformNode->TransformFunctionality() != nullptr)
    FTransformNode->TransformFunctionality()->ApplyTransform(Below);
  TShapeTreeGroup::FastTransformUpdateCore(AnythingChanged, Below);
}

// Instances --------------------------------------------------------------------------------

std::string TBindableInstance::DebugInfoWithoutChildren()
{
  return "Bindable (" + FNode->DescriptiveName() + ")";
}

std::string TViewpointInstance::DebugInfoWithoutChildren()
{
  return "Viewpoint (" + Node()->DescriptiveName() + ")";
}

TLightShapeTreeInstance::TLightShapeTreeInstance(TZelmarSceneCore *ParentScene, TAbstractLightNode *Node,
                                                 const TTransformation &Transformation)
    : TShapeTree(ParentScene), FNode(Node), FTransformation(Transformation)
{
  AssociateNode(FNode);
}

// The base ends the association (the node may already be destroyed).
TLightShapeTreeInstance::~TLightShapeTreeInstance() = default;

void TLightShapeTreeInstance::FastTransformUpdateCore(bool &AnythingChanged,
                                                      const TTransformation &ParentTransformation)
{
  // The whole transformation is kept, both directions, unlike the sensor instances, which keep one
  // matrix.
  FTransformation = ParentTransformation;
  AnythingChanged = true;
}

std::string TLightShapeTreeInstance::DebugInfoWithoutChildren()
{
  return "Light (" + FNode->DescriptiveName() + ")";
}

} // namespace zelmar
