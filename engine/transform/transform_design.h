#pragma once
// Transforms that show another piece of a world: TZelmarTransformDesign loads
// a transform design file (".zelmar-transform") and shows its root;
// TZelmarTransformReference shows another transform of the same world a second
// time, at its own place. Both keep the content below an internal transient
// container child, so it is neither saved with the outer design nor given a
// second parent. Also TransformLoad and TransformSave. Main thread only.

#include <memory>
#include <string>

#include "engine/transform/transform.h"

namespace zelmar {

class TFreeNotificationObserver;

/* How much of the referenced transform's own local transformation is shown. */
enum TReferenceTransformation { rtIgnoreTransform, rtIgnoreTranslation, rtDoNotIgnore };
inline constexpr const char *ReferenceTransformationNames[] = {"rtIgnoreTransform", "rtIgnoreTranslation",
                                                               "rtDoNotIgnore"};
constexpr TEnumTypeInfo EnumTypeInfo(TReferenceTransformation)
{
  return {"TReferenceTransformation", ReferenceTransformationNames};
}

/* Loads a transform design; its root (which must be a TZelmarTransform, else
   EInvalidCast) is owned by Owner. */
TZelmarTransform *TransformLoad(const std::string &Url, TComponent *Owner);
/* Writes the transform and its subtree as a design file. */
void TransformSave(TZelmarTransform *Transform, const std::string &Url);

/* How deep transform designs may load each other. */
inline constexpr Integer MaxTransformDesignDepth = 64;

class TZelmarTransformDesign : public TZelmarTransform {
  ZELMAR_PUBLISHED(TZelmarTransformDesign, TZelmarTransform)
public:
  explicit TZelmarTransformDesign(TComponent *AOwner);
  ~TZelmarTransformDesign() override;
  static void PublishProperties(TPropertyBuilder<TZelmarTransformDesign> &P);

  /* The design file shown; setting it frees the previous design and loads the
     new one (errors propagate; Url then keeps the new value and nothing is shown). */
  const std::string &Url() const { return FUrl; }
  void SetUrl(const std::string &Value);
  /* Stored in designs; nothing at run time reads it. */
  const std::string &RevertUrl() const { return FRevertUrl; }
  void SetRevertUrl(const std::string &Value) { FRevertUrl = Value; }
  /* The loaded root, or nullptr. */
  TZelmarTransform *DesignRoot() const { return FDesignRoot; }
  /* The component called Name among those the design loaded (nullptr when
     nothing is loaded); Required raises EComponentNotFound when it is missing. */
  TComponent *DesignedComponent(const std::string &Name, bool Required = true) const;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* The process-wide count of design loads in progress. */
  static Integer InternalNestingDepth();

private:
  void DesignRootFreed(TFreeNotificationObserver *Sender);
  std::string FUrl;
  std::string FRevertUrl;
  TZelmarTransform *FContainer = nullptr;
  TZelmarTransform *FDesignRoot = nullptr;
  TComponent *FDesignOwner = nullptr;
  TFreeNotificationObserver *FDesignRootObserver = nullptr;
};

class TZelmarTransformReference : public TZelmarTransform {
  ZELMAR_PUBLISHED(TZelmarTransformReference, TZelmarTransform)
public:
  explicit TZelmarTransformReference(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarTransformReference> &P);

  /* The transform shown again. Raises Exception for the reference itself, an
     ancestor of it, or a transform of another world (the value is kept then). */
  TZelmarTransform *Reference() const { return FReference; }
  void SetReference(TZelmarTransform *Value);
  /* Stored in designs; nothing at run time reads it. */
  TZelmarTransform *RevertReference() const { return FRevertReference; }
  void SetRevertReference(TZelmarTransform *Value);
  TReferenceTransformation ReferenceTransformation() const { return FReferenceTransformation; }
  void SetReferenceTransformation(TReferenceTransformation Value) { FReferenceTransformation = Value; }
  /* The internal container that holds the referenced transform. */
  TZelmarTransform *InternalContainer() const { return FContainer; }

  void LocalRender(TRenderParams &Params) override;
  TBox3D LocalBoundingBox() const override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

private:
  void UpdateContainer() const;
  void ReferenceFreed(TFreeNotificationObserver *Sender);
  void RevertReferenceFreed(TFreeNotificationObserver *Sender);
  TZelmarTransform *FReference = nullptr;
  TZelmarTransform *FRevertReference = nullptr;
  TReferenceTransformation FReferenceTransformation = rtIgnoreTransform;
  TFreeNotificationObserver *FReferenceObserver = nullptr;
  TFreeNotificationObserver *FRevertReferenceObserver = nullptr;
  TZelmarTransform *FContainer = nullptr;
  mutable TMatrix4 FCachedMatrix;
  mutable bool FCachedMatrixValid = false;
};

} // namespace zelmar
