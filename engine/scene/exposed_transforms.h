#pragma once
// Exposed transforms: chosen Transform nodes of a scene's graph (typically the bones of an
// animated skeleton) shown as ordinary child transforms of the scene, so that other
// objects attached to them follow the animation. Each TExposedTransform links one X3D
// Transform node to one TZelmarTransform child and copies the node's transformation onto
// the child after each update of the shape tree. The link is one-way: a move made on the
// child itself is overwritten by the next synchronisation.
//
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/object.h"

namespace zelmar {

class TFreeNotificationObserver;
class TTransformFunctionality;
class TTransformNode;
class TZelmarSceneCore;
class TZelmarTransform;

class TExposedTransform : public TObject {
  ZELMAR_CLASS_NAME(TExposedTransform)
public:
  /* Observes Child: when Child is freed, this entry removes itself from ParentScene's
     ExposedTransforms list (which frees it). */
  TExposedTransform(TZelmarSceneCore *ParentScene, TTransformNode *Node, TZelmarTransform *Child);
  ~TExposedTransform() override;
  TExposedTransform(const TExposedTransform &) = delete;
  TExposedTransform &operator=(const TExposedTransform &) = delete;

  /* Copies the node's transformation (the one of its single place in the shape tree)
     onto Child as translation, rotation and scale. A node in no place or in several
     places logs a warning once and leaves Child as it is. */
  void Synchronize();

  TTransformNode *Node() const { return FNode; }
  TZelmarTransform *Child() const { return FChild; }
  TZelmarSceneCore *ParentScene() const { return FParentScene; }
  Cardinal Generation = 0;

private:
  void ChildFreeNotification(TFreeNotificationObserver *Sender);

  std::unique_ptr<TFreeNotificationObserver> FChildObserver;
  bool FWarningDone = false;
  TTransformNode *FNode;
  TTransformFunctionality *FTransformFunctionality;
  TZelmarTransform *FChild;
  TZelmarSceneCore *FParentScene;
};

/* The owning list of a scene's exposed transforms, with the generation counter of the
   list upkeep. */
class TExposedTransformList {
public:
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TExposedTransform *Items(Integer Index) const { return FItems[static_cast<std::size_t>(Index)].get(); }
  void Add(std::unique_ptr<TExposedTransform> Item) { FItems.push_back(std::move(Item)); }
  /* Frees the entry at Index. */
  void Delete(Integer Index);
  /* Frees Item when it is in the list; nothing otherwise. */
  void Remove(TExposedTransform *Item);
  /* Frees every entry. */
  void Clear();
  Cardinal Generation = 0;

private:
  std::vector<std::unique_ptr<TExposedTransform>> FItems;
};

/* The component name of the child made for the node NodeName: every character but ASCII
   letters, digits and "_" becomes "_", Prefix goes in front, and "_" goes in front of a
   result that is empty or does not start with a letter or "_". */
std::string ExposedTransformName(const std::string &Prefix, const std::string &NodeName);

/* The first entry whose child's component name is Name; null when none. */
TExposedTransform *FindExposedTransform(const TExposedTransformList &List, const std::string &Name);

} // namespace zelmar
