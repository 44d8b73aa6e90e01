/*
 * Copies the placement of scene nodes to child transforms and manages the entries that link them.
 * Each entry pairs one node with one child; Synchronize reads the node's place in the shape tree
 * and writes it to the child. When the child is freed, its observer calls back into the entry,
 * which removes itself from the scene's list and is destroyed there. The functions at the end
 * build identifier-like names and look entries up by the child's name.
 */
#include "engine/scene/exposed_transforms.h"

#include <utility>

#include "engine/base/free_notification.h"
#include "engine/base/log.h"
#include "engine/math/transformation.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape_tree.h"
#include "engine/transform/transform.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"

namespace zelmar {

// TExposedTransform ----------------------------------------------------------------------------

TExposedTransform::TExposedTransform(TZelmarSceneCore *ParentScene, TTransformNode *Node,
                                     TZelmarTransform *Child)
    : FChildObserver(std::make_unique<TFreeNotificationObserver>(nullptr)), FNode(Node),
      FTransformFunctionality(Node->TransformFunctionality()), FChild(Child), FParentScene(ParentScene)
{
  // The handler frees this entry, and with it the observer.
  FChildObserver->SetEnableFreeingFromNotification(true);
  FChildObserver->SetOnFreeNotification(
      TFreeNotificationEvent::Method<&TExposedTransform::ChildFreeNotification>(this));
  // Observing starts last, once the handler is in place. Node must not be null, as the initializer
  // list already dereferences it.
  FChildObserver->SetObserved(Child);
}

TExposedTransform::~TExposedTransform() = default;

void TExposedTransform::ChildFreeNotification(TFreeNotificationObserver *)
{
  FChild = nullptr;
  // No member may be touched after this call, since it destroys the object it runs on.
  FParentScene->ExposedTransforms().Remove(this); // frees this entry
}

void TExposedTransform::Synchronize()
{
  if (FChild == nullptr)
    return;
  // The node's places in the shape tree (its transform items).
  TShapeTreeTransform *Item = nullptr;
  Integer Count = 0;
  // Other kinds of associated tree fail the cast and are not counted. Only a count of exactly one
  // gives an unambiguous placement; otherwise the child keeps its last values and a single warning
  // is written per entry.
  const Integer Associated = AssociatedTreesCount(FNode);
  for (Integer I = 0; I < Associated; ++I)
    if (auto *T = dynamic_cast<TShapeTreeTransform *>(AssociatedTree(FNode, I))) {
      Item = T;
      ++Count;
    }
  if (Count == 1) {
    // The node's own transform is applied on top of the item's state, so the child receives the
    // combined result.
    TTransformation T = Item->TransformState().Transformation;
    if (FTransformFunctionality != nullptr)
      FTransformFunctionality->ApplyTransform(T);
    TVector3 Translation, Scale;
    TVector4 Rotation;
    // Translation, rotation and scale cannot express shear, so a sheared matrix is not reproduced
    // exactly.
    MatrixDecompose(T.Transform, Translation, Rotation, Scale);
    FChild->SetTranslation(Translation);
    FChild->SetRotation(Rotation);
    FChild->SetScale(Scale);
  } else if (!FWarningDone) {
    if (Count == 0)
      WriteWarningUncategorizedFormat(
          "Exposed transformation (bone) \"%s\" is not present in the shapes tree "
          "(which usually means it has no shapes), transformation is not updated",
          {FNode->X3DName()});
    else
      WriteWarningUncategorizedFormat("Exposed transformation (bone) \"%s\" is present mutliple times in the "
                                      "shapes tree, it has no single transformation",
                                      {FNode->X3DName()});
    FWarningDone = true;
  }
}

// TExposedTransformList ------------------------------------------------------------------------

void TExposedTransformList::Delete(Integer Index)
{
  // Taken out of the list first: freeing may come back to the list.
  std::unique_ptr<TExposedTransform> Item = std::move(FItems[static_cast<std::size_t>(Index)]);
  FItems.erase(FItems.begin() + Index);
}

void TExposedTransformList::Remove(TExposedTransform *Item)
{
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I) == Item) {
      Delete(I);
      // Leave at once: the list has shrunk and Item now points to a destroyed entry. An entry not
      // in the list is ignored.
      return;
    }
}

void TExposedTransformList::Clear()
{
  std::vector<std::unique_ptr<TExposedTransform>> Old = std::move(FItems);
  // Makes the moved-from vector certainly empty before Old destroys the entries on return, so a
  // Remove call made meanwhile finds nothing.
  FItems.clear();
}

// Names ----------------------------------------------------------------------------------------

namespace {

bool IsAsciiLetter(char C)
{
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}
bool IsAsciiDigit(char C)
{
  return C >= '0' && C <= '9';
}

} // namespace

std::string ExposedTransformName(const std::string &Prefix, const std::string &NodeName)
{
  std::string Result = Prefix;
  // Works byte by byte, so a two-byte UTF-8 letter becomes two underscores. Prefix is copied
  // unchanged. Different names may collide: "a.b" and "a b" both give "a_b".
  for (char C : NodeName)
    Result += IsAsciiLetter(C) || IsAsciiDigit(C) || C == '_' ? C : '_';
  // A leading digit is guarded with an underscore: an empty prefix with "1.arm" gives "1_arm",
  // then "_1_arm". Two empty inputs give "_".
  if (Result.empty() || !(IsAsciiLetter(Result[0]) || Result[0] == '_'))
    Result.insert(Result.begin(), '_');
  return Result;
}

TExposedTransform *FindExposedTransform(const TExposedTransformList &List, const std::string &Name)
{
  // The first match wins when children share a name.
  for (Integer I = 0; I < List.Count(); ++I) {
    TExposedTransform *Item = List.Items(I);
    if (Item->Child() != nullptr && Item->Child()->Name() == Name)
      return Item;
  }
  return nullptr;
}

} // namespace zelmar
