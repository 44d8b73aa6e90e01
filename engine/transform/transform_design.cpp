/*
 * Brings a saved transform tree into the scene, or shows an existing transform again elsewhere, in
 * both cases by hanging it below an inner container. Setting a Url loads the tree under one common
 * owner, so that a later change frees all its components together. A reference points at a
 * transform it does not own, and adjusts its container just before rendering or measuring to
 * cancel all, part or none of the target's transform. Observers null the stored pointers when the
 * observed objects are freed elsewhere.
 */
#include "engine/transform/transform_design.h"

#include "engine/base/format.h"
#include "engine/base/free_notification.h"
#include "engine/files/component_json_factory.h"
#include "engine/math/transformation.h"
#include "engine/math/vectors_free_functions.h"
#include "engine/transform/root_transform.h"

namespace zelmar {

namespace {

// Counts the loads now running inside one another: a loaded design may hold a further design,
// whose SetUrl then runs before the outer one returns.
Integer GDesignNesting = 0;

} // namespace

// Returns a root of the right type or throws. A root of another class is deleted here, so its
// class name is copied first for the message; a null root is reported as "nil".
TZelmarTransform *TransformLoad(const std::string &Url, TComponent *Owner)
{
  TComponent *Root = ComponentLoad(Url, Owner);
  auto *T = dynamic_cast<TZelmarTransform *>(Root);
  if (!T) {
    const std::string ClassName = Root ? Root->ClassName() : "nil";
    delete Root;
    throw EInvalidCast(Format("Invalid class typecast: the design \"%s\" holds %s, not a TZelmarTransform",
                              {Url, ClassName}));
  }
  return T;
}

void TransformSave(TZelmarTransform *Transform, const std::string &Url)
{
  ComponentSave(Transform, Url);
}

// TZelmarTransformDesign ----------------------------------------------------------

TZelmarTransformDesign::TZelmarTransformDesign(TComponent *AOwner) : TZelmarTransform(AOwner)
{
  FContainer = new TZelmarTransform(this);
  FContainer->MarkTransient();
  Add(FContainer);
  FDesignRootObserver = new TFreeNotificationObserver(this);
  FDesignRootObserver->SetOnFreeNotification(
      TFreeNotificationEvent::Method<&TZelmarTransformDesign::DesignRootFreed>(this));
}

TZelmarTransformDesign::~TZelmarTransformDesign() = default;

void TZelmarTransformDesign::PublishProperties(TPropertyBuilder<TZelmarTransformDesign> &P)
{
  using T = TZelmarTransformDesign;
  P.Property("Url", &T::Url, &T::SetUrl);
  P.Property("RevertUrl", &T::RevertUrl, &T::SetRevertUrl);
}

Integer TZelmarTransformDesign::InternalNestingDepth()
{
  return GDesignNesting;
}

void TZelmarTransformDesign::DesignRootFreed(TFreeNotificationObserver *)
{
  FDesignRoot = nullptr;
}

void TZelmarTransformDesign::SetUrl(const std::string &Value)
{
  if (Value == FUrl)
    return;
  if (FDesignOwner) {
    TComponent *Old = FDesignOwner;
    // Cleared before the delete, so that a DesignedComponent call made during it finds no owner
    // instead of a half-destroyed one.
    FDesignOwner = nullptr;
    delete Old; // frees every loaded component; the observer clears the design root
  }
  FUrl = Value;
  if (Value.empty())
    return;
  // Tested before counting up, so this throw leaves the counter balanced. With a limit of 3, three
  // loads could nest and a fourth would throw, which turns a design that loads itself into an
  // error instead of endless recursion.
  if (GDesignNesting >= MaxTransformDesignDepth)
    throw EMaximumTransformDesignDepth(Format(
        "Exceeded maximum depth (%d) when loading TZelmarTransformDesign within TZelmarTransformDesign. "
        "It is possible that TZelmarTransformDesign references its own design",
        {MaxTransformDesignDepth}));
  ++GDesignNesting;
  // Counts down on an exception from TransformLoad too; otherwise each failed load would use up a
  // level for good.
  struct TDecrement {
    ~TDecrement() { --GDesignNesting; }
  } Decrement;
  FDesignOwner = new TComponent(this);
  FDesignRoot = TransformLoad(Value, FDesignOwner);
  FDesignRootObserver->SetObserved(FDesignRoot);
  FContainer->Add(FDesignRoot);
}

TComponent *TZelmarTransformDesign::DesignedComponent(const std::string &AName, bool Required) const
{
  // With no design loaded, the name counts as not found: null, or an exception if Required.
  TComponent *Result = FDesignOwner ? FDesignOwner->FindComponent(AName) : nullptr;
  if (!Result && Required)
    throw EComponentNotFound(Format("Cannot find component named \"%s\" in design \"%s\"", {AName, Name()}));
  return Result;
}

TPropertySections TZelmarTransformDesign::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Url")
    return {psBasic};
  return TZelmarTransform::PropertySections(PropertyName);
}

// TZelmarTransformReference -------------------------------------------------------

TZelmarTransformReference::TZelmarTransformReference(TComponent *AOwner) : TZelmarTransform(AOwner)
{
  FReferenceObserver = new TFreeNotificationObserver(this);
  FReferenceObserver->SetOnFreeNotification(
      TFreeNotificationEvent::Method<&TZelmarTransformReference::ReferenceFreed>(this));
  FRevertReferenceObserver = new TFreeNotificationObserver(this);
  FRevertReferenceObserver->SetOnFreeNotification(
      TFreeNotificationEvent::Method<&TZelmarTransformReference::RevertReferenceFreed>(this));
  FContainer = new TZelmarTransform(this);
  FContainer->MarkTransient();
  FContainer->InternalSetCountsAsParent(false);
  Add(FContainer);
}

void TZelmarTransformReference::PublishProperties(TPropertyBuilder<TZelmarTransformReference> &P)
{
  using T = TZelmarTransformReference;
  P.Property("Reference", &T::Reference, &T::SetReference);
  P.Property("RevertReference", &T::RevertReference, &T::SetRevertReference);
  P.Property("ReferenceTransformation", &T::ReferenceTransformation, &T::SetReferenceTransformation)
      .Default(rtIgnoreTransform);
}

namespace {

// Counts Root itself as inside. Containers are added as ordinary children, so a loop that runs
// through another reference is found as well.
bool SubtreeContains(const TZelmarTransform *Root, const TZelmarTransform *Item)
{
  if (Root == Item)
    return true;
  for (const TZelmarTransform *C : Root->Children())
    if (SubtreeContains(C, Item))
      return true;
  return false;
}

} // namespace

// The checks come before the first change, so a refused value leaves the old reference in place.
// An ancestor is refused because walking down from it would reach this object again without end.
// Worlds are compared only when both objects have one.
void TZelmarTransformReference::SetReference(TZelmarTransform *Value)
{
  if (Value == FReference)
    return;
  if (Value) {
    if (Value == this)
      throw Exception(
          Format("TZelmarTransformReference (%s) cannot have a Reference set to itself", {Name()}));
    if (SubtreeContains(Value, this))
      throw Exception(
          Format("Cannot make a reference to %s (%s), as it is a parent of %s (TZelmarTransformReference)",
                 {Value->Name(), Value->ClassName(), Name()}));
    if (Value->World() && World() && Value->World() != World())
      throw Exception(Format("Cannot make a reference to %s (%s), as it is in a different viewport than %s "
                             "(TZelmarTransformReference)",
                             {Value->Name(), Value->ClassName(), Name()}));
  }
  if (FReference)
    FContainer->Remove(FReference);
  FReference = Value;
  FReferenceObserver->SetObserved(Value);
  FCachedMatrixValid = false;
  if (Value)
    FContainer->Add(Value);
}

void TZelmarTransformReference::SetRevertReference(TZelmarTransform *Value)
{
  if (Value == FRevertReference)
    return;
  FRevertReference = Value;
  FRevertReferenceObserver->SetObserved(Value);
}

void TZelmarTransformReference::ReferenceFreed(TFreeNotificationObserver *)
{
  // Keeps SetReference from later passing a freed object to Remove.
  FReference = nullptr;
  FCachedMatrixValid = false;
}

void TZelmarTransformReference::RevertReferenceFreed(TFreeNotificationObserver *)
{
  FRevertReference = nullptr;
}

void TZelmarTransformReference::UpdateContainer() const
{
  if (!FReference) {
    FCachedMatrixValid = false;
    return;
  }
  switch (FReferenceTransformation) {
  case rtIgnoreTransform: {
    // The container takes the inverse of the target's transform, so the two cancel: a target at
    // (5, 0, 0) gets a container at (-5, 0, 0). The matrix is split up again only when it has
    // changed.
    const TMatrix4 &M = FReference->InverseTransform();
    if (!FCachedMatrixValid || !MatIdentical(M, FCachedMatrix)) {
      TVector3 T, S;
      TVector4 R;
      MatrixDecompose(M, T, R, S);
      FCachedMatrix = M;
      FContainer->SetTranslation(T);
      FContainer->SetRotation(R);
      FContainer->SetScale(S);
    }
    FCachedMatrixValid = true;
    break;
  }
  case rtIgnoreTranslation:
    // Cancels the position alone; the target's rotation and scale still show.
    FContainer->SetTranslation(-FReference->Translation());
    FContainer->SetRotation(TVector4(0, 0, 0, 0));
    FContainer->SetScale(TVector3(1, 1, 1));
    // The container no longer holds the cached inverse. If the cache stayed valid, switching back
    // to rtIgnoreTransform with an unmoved target would find an equal matrix and leave these
    // values in place.
    FCachedMatrixValid = false;
    break;
  case rtDoNotIgnore:
    FContainer->SetTranslation(TVector3(0, 0, 0));
    FContainer->SetRotation(TVector4(0, 0, 0, 0));
    FContainer->SetScale(TVector3(1, 1, 1));
    FCachedMatrixValid = false;
    break;
  }
}

void TZelmarTransformReference::LocalRender(TRenderParams &Params)
{
  // Has to precede the base call, which uses the container, since the target may have moved since
  // the last update.
  UpdateContainer();
  TZelmarTransform::LocalRender(Params);
}

TBox3D TZelmarTransformReference::LocalBoundingBox() const
{
  UpdateContainer();
  return TZelmarTransform::LocalBoundingBox();
}

TPropertySections TZelmarTransformReference::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Reference" || PropertyName == "ReferenceTransformation")
    return {psBasic};
  return TZelmarTransform::PropertySections(PropertyName);
}

} // namespace zelmar
