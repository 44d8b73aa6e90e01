/*
 * Implements components that own other components and tell linked ones when they are freed.
 * Ownership is recorded on both sides, as the child's owner pointer and the owner's list, and a
 * free-notification link likewise sits in the lists of both partners, so an edit must keep the two
 * ends in step. Destruction flags the owned tree, tells the linked partners, frees the children
 * and then leaves the owner. The non-owning list depends on these links through a helper
 * component, and non-visual children are kept in such a list. Translation reuses the serialization
 * callbacks to reach those children.
 */
#include "engine/base/component.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"

namespace zelmar {

namespace {

[[noreturn]] void RaiseListIndex(Integer Index)
{
  throw EListError(Format("List index (%d) out of bounds", {Index}));
}

// Removes every occurrence and keeps the order of the rest; an absent Item changes nothing. Item
// is only compared, so it may already be partly destroyed.
void EraseAll(std::vector<TComponent *> &List, const TComponent *Item)
{
  List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

/* Tells C that Dying is being freed. An exception cannot leave a destructor,
   so one raised by a handler here is written as a warning. */
void NotifyRemovalSafely(TComponent *C, TComponent *Dying, void (*Call)(TComponent *, TComponent *))
{
  try {
    Call(C, Dying);
  } catch (const std::exception &E) {
    detail::WriteComponentWarning(
        Format("Exception while notifying that component \"%s\" is freed: %s", {Dying->Name(), E.what()}));
  } catch (...) {
    // Something not derived from std::exception has no text to quote, so only the component's name
    // is logged.
    detail::WriteComponentWarning(
        Format("Exception while notifying that component \"%s\" is freed", {Dying->Name()}));
  }
}

} // namespace

namespace detail {

void WriteComponentWarning(const std::string &Message)
{
  WriteWarningUncategorized(Message);
}

} // namespace detail

// Compares explicit ASCII ranges, so the locale has no influence: "_a1" passes, "1a" and "a-b" do
// not.
bool IsValidIdent(std::string_view Ident)
{
  if (Ident.empty())
    return false;
  auto Letter = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
  if (!Letter(Ident[0]))
    return false;
  for (char C : Ident.substr(1))
    if (!Letter(C) && !(C >= '0' && C <= '9'))
      return false;
  return true;
}

// TComponent --------------------------------------------------------------------

TComponent::TComponent(TComponent *AOwner)
{
  // The name is still empty here, so the duplicate check in InsertComponent cannot fail. The
  // owner's Notification sees an object whose derived part is not constructed yet.
  if (AOwner)
    AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
  // Components freed by delete got here through BeforeDestruction already;
  // this covers components that live in automatic storage.
  Destroying();
  // Partners are told first, while the owned components and the owner link still exist. Derived
  // parts are already gone, so a virtual call on this component reaches the TComponent version.
  SendFreeNotifications();
  DestroyComponents();
  if (FOwner)
    NotifyRemovalSafely(FOwner, this,
                        [](TComponent *Owner, TComponent *Dying) { Owner->RemoveComponent(Dying); });
  // Links requested while the owned components were freed.
  SendFreeNotifications();
}

void TComponent::PublishProperties(TPropertyBuilder<TComponent> &P)
{
  P.Property("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
  P.Property("Tag", &TComponent::Tag, &TComponent::SetTag);
}

// Flags the whole owned tree while the derived parts of this object are still intact, so overrides
// can already test csDestroying.
void TComponent::BeforeDestruction()
{
  TPersistent::BeforeDestruction();
  Destroying();
}

void TComponent::Destroying()
{
  // A flagged component has a flagged tree below it, because InsertComponent flags late arrivals
  // too; that makes stopping here correct and repeated calls cheap.
  if (FComponentState.Contains(csDestroying))
    return;
  FComponentState.Include(csDestroying);
  for (TComponent *C : FComponents)
    C->Destroying();
}

// Reads the list afresh on each pass, since a notified partner may add or withdraw links
// meanwhile.
void TComponent::SendFreeNotifications()
{
  // Unlink each partner before telling it, so that nothing it does (or fails
  // to do in an override) leaves a pointer to this component behind.
  while (!FFreeNotifies.empty()) {
    TComponent *C = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    // The pop removed only this side of the link; this removes the partner's side.
    C->UnlinkFreeNotification(this);
    if (FComponentState.Contains(csDestroying))
      NotifyRemovalSafely(
          C, this, [](TComponent *Target, TComponent *Dying) { Target->Notification(Dying, opRemove); });
    else
      C->Notification(this, opRemove);
  }
  FComponentState.Exclude(csFreeNotification);
}

// Clears one side only, so the caller must deal with the other. The csFreeNotification flag stays
// set exactly while links remain.
void TComponent::UnlinkFreeNotification(TComponent *AComponent)
{
  EraseAll(FFreeNotifies, AComponent);
  if (FFreeNotifies.empty())
    FComponentState.Exclude(csFreeNotification);
}

void TComponent::FreeNotification(TComponent *AComponent)
{
  if (!AComponent || AComponent == this)
    return;
  // Each side is searched before adding, so a repeated request leaves one entry in each list and a
  // single removal is enough to end the link.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
      AComponent->FFreeNotifies.end())
    AComponent->FFreeNotifies.push_back(this);
  FComponentState.Include(csFreeNotification);
  AComponent->FComponentState.Include(csFreeNotification);
}

// Touches AComponent's own link list, so AComponent must still exist at least as a TComponent.
// That holds during its destruction, because the notifications are sent from inside ~TComponent.
void TComponent::RemoveFreeNotification(TComponent *AComponent)
{
  if (!AComponent)
    return;
  UnlinkFreeNotification(AComponent);
  AComponent->UnlinkFreeNotification(this);
}

// RemoveComponent also sends opRemove for a component that lives on. Leaving an owner therefore
// ends its links with that owner and with the components below it, but not with components
// elsewhere.
void TComponent::Notification(TComponent *AComponent, TOperation Operation)
{
  if (Operation != opRemove || !AComponent)
    return;
  RemoveFreeNotification(AComponent);
  // Pass on to the owned components; a notified component may free others.
  auto I = static_cast<std::ptrdiff_t>(FComponents.size()) - 1;
  while (I >= 0) {
    FComponents[static_cast<std::size_t>(I)]->Notification(AComponent, Operation);
    --I;
    if (I >= static_cast<std::ptrdiff_t>(FComponents.size()))
      I = static_cast<std::ptrdiff_t>(FComponents.size()) - 1;
  }
}

void TComponent::Loading()
{
  FComponentState.Include(csLoading);
}

void TComponent::Loaded()
{
  FComponentState.Exclude(csLoading);
}

TComponent *TComponent::Components(Integer Index) const
{
  if (Index < 0 || Index >= ComponentCount())
    RaiseListIndex(Index);
  return FComponents[static_cast<std::size_t>(Index)];
}

// A linear search through the owner's list, so the result is valid only until a component is
// inserted or removed.
Integer TComponent::ComponentIndex() const
{
  if (!FOwner)
    return -1;
  const auto It = std::find(FOwner->FComponents.begin(), FOwner->FComponents.end(), this);
  return It == FOwner->FComponents.end() ? -1 : static_cast<Integer>(It - FOwner->FComponents.begin());
}

TComponent *TComponent::FindComponent(std::string_view AName) const
{
  // Unnamed components never match, which lets one owner hold any number of them without a
  // duplicate-name error.
  if (AName.empty())
    return nullptr;
  for (TComponent *C : FComponents)
    if (SameTexts(C->FName, AName, true))
      return C;
  return nullptr;
}

void TComponent::ValidateRename(TComponent *AComponent, const std::string &CurName,
                                const std::string &NewName)
{
  // A change of case only, such as "button1" to "Button1", needs no lookup. AComponent is nullptr
  // when an unowned component is renamed, and then there are no siblings to clash with.
  if (AComponent && !SameTexts(CurName, NewName, true) && AComponent->FOwner == this) {
    const TComponent *Existing = FindComponent(NewName);
    if (Existing && Existing != AComponent)
      throw EComponentError(Format("Duplicate component name: \"%s\"", {NewName}));
  }
}

void TComponent::SetName(const std::string &NewName)
{
  // An exact comparison, so a change of case still goes through. The checks below come before the
  // assignment, so a rejected name leaves the old one in place; an empty name is accepted.
  if (FName == NewName)
    return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError(Format("\"%s\" is not a valid component name", {NewName}));
  // The owner checks for clashes, since it knows the siblings. Without one, the component calls
  // its own ValidateRename, which gives an override the chance to refuse the name.
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  FName = NewName;
}

// All checks come before the first change, so a refused insertion leaves AComponent with its
// previous owner.
void TComponent::InsertComponent(TComponent *AComponent)
{
  if (!AComponent || AComponent->FOwner == this)
    return;
  if (AComponent == this)
    throw EComponentError("A component cannot own itself");
  // Walks up the owner chain to refuse a cycle, in which two components would each free the other.
  // If A owns B, B.InsertComponent(A) finds A on the second step.
  for (const TComponent *O = this; O; O = O->FOwner)
    if (O == AComponent)
      throw EComponentError(Format("Component \"%s\" cannot own its own owner", {FName}));
  const TComponent *Existing = FindComponent(AComponent->FName);
  if (Existing && Existing != AComponent)
    throw EComponentError(Format("Duplicate component name: \"%s\"", {AComponent->FName}));
  // Must run before FOwner is overwritten: the old owner ignores a component whose FOwner is not
  // itself, and would keep the pointer.
  if (AComponent->FOwner)
    AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  if (FComponentState.Contains(csDestroying))
    AComponent->Destroying();
  // Sent last, so handlers see the finished link. An exception from a handler does not undo the
  // insertion.
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent *AComponent)
{
  if (!AComponent || AComponent->FOwner != this)
    return;
  // Handlers run while AComponent is still listed and still has its owner. If one raises, the link
  // is cut all the same before rethrowing, or the owner would keep a pointer to a component that
  // may be about to vanish.
  try {
    Notification(AComponent, opRemove);
  } catch (...) {
    EraseAll(FComponents, AComponent);
    AComponent->FOwner = nullptr;
    throw;
  }
  EraseAll(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

// Frees in reverse order of insertion and rereads the list each time, since freeing one child may
// free or add others.
void TComponent::DestroyComponents()
{
  while (!FComponents.empty()) {
    TComponent *C = FComponents.back();
    FComponents.pop_back();
    // With no owner set, the child's destructor does not call RemoveComponent back on this one.
    // Its free-notification partners are still told.
    C->FOwner = nullptr;
    delete C;
  }
}

// The style steers two walks: TranslateAllProperties follows only class properties whose value has
// it, and the non-visual list neither saves nor clears children that have it.
void TComponent::SetSubComponent(bool IsSubComponent)
{
  if (IsSubComponent)
    FComponentStyle.Include(csSubComponent);
  else
    FComponentStyle.Exclude(csSubComponent);
}

// TComponentList ------------------------------------------------------------------

class TComponentList::TNotifier : public TComponent {
public:
  // Has no owner, so opRemove reaches it only through free-notification links. A listed component
  // that merely leaves its owner therefore stays in the list.
  explicit TNotifier(TComponentList &List) : TComponent(nullptr), FList(List) {}

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override
  {
    // The base call drops the link first, so ComponentFreed has only the entries to remove.
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove)
      FList.ComponentFreed(AComponent);
  }

private:
  TComponentList &FList;
};

TComponentList::TComponentList() : FNotifier(std::make_unique<TNotifier>(*this)) {}

TComponentList::~TComponentList()
{
  // Withdraws the links before the notifier is destroyed; otherwise its destructor would send
  // opRemove to every component still listed.
  Clear();
}

TComponent *TComponentList::Items(Integer Index) const
{
  if (Index < 0 || Index >= Count())
    RaiseListIndex(Index);
  return FItems[static_cast<std::size_t>(Index)];
}

// Accepts duplicates: a second Add of a component makes a second entry but shares the one link.
Integer TComponentList::Add(TComponent *Component)
{
  FItems.push_back(Component);
  FNotifier->FreeNotification(Component);
  return Count() - 1;
}

void TComponentList::Insert(Integer Index, TComponent *Component)
{
  // Index may equal Count(), which appends.
  if (Index < 0 || Index > Count())
    RaiseListIndex(Index);
  FItems.insert(FItems.begin() + Index, Component);
  FNotifier->FreeNotification(Component);
}

Integer TComponentList::IndexOf(const TComponent *Component) const
{
  const auto It = std::find(FItems.begin(), FItems.end(), Component);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

// With entries A, B, A, removing A returns 0 and leaves B, A; the link stays for the remaining
// entry.
Integer TComponentList::Remove(TComponent *Component)
{
  const Integer Index = IndexOf(Component);
  if (Index >= 0)
    Delete(Index);
  return Index;
}

void TComponentList::Delete(Integer Index)
{
  // Items checks the range before anything changes. The entry must be erased before Unwatch, which
  // looks for remaining entries to decide whether the link can go.
  TComponent *C = Items(Index);
  FItems.erase(FItems.begin() + Index);
  Unwatch(C);
}

void TComponentList::Clear()
{
  std::vector<TComponent *> Old;
  // Emptying FItems first makes Unwatch find no remaining entry, so each link is withdrawn. For a
  // component listed twice, the second call does nothing.
  Old.swap(FItems);
  for (TComponent *C : Old)
    Unwatch(C);
}

void TComponentList::Unwatch(TComponent *Component)
{
  // The link is shared by all entries of a component: keep it while one remains.
  if (Component && IndexOf(Component) < 0)
    FNotifier->RemoveFreeNotification(Component);
}

void TComponentList::ComponentFreed(TComponent *Component)
{
  EraseAll(FItems, Component);
}

// TNonVisualComponentsEnumerator -------------------------------------------------

bool TNonVisualComponentsEnumerator::MoveNext()
{
  // Position starts at -1, so the first call moves to 0. Removing the current child inside a loop
  // shifts the next one into its place, and that one is then skipped.
  ++Position;
  return Position < Parent->NonVisualComponentsCount();
}

TComponent *TNonVisualComponentsEnumerator::GetCurrent() const
{
  return Parent->GetNonVisualComponent(Position);
}

// TZelmarComponent ----------------------------------------------------------------

TZelmarComponent::TZelmarComponent(TComponent *AOwner) : TComponent(AOwner) {}

TZelmarComponent::~TZelmarComponent()
{
  // Drops the list and its links before ~TComponent runs. The children are not freed by this;
  // those owned by this component are freed there.
  FNonVisualComponents.reset();
}

std::string TZelmarComponent::GetMainText() const
{
  return "";
}

void TZelmarComponent::SetMainText(const std::string &) {}

void TZelmarComponent::TranslateProperties(const TTranslatePropertyEvent &) {}

void TZelmarComponent::SerializeExtras(TSerializationProcess &SerializationProcess)
{
  // Hands over all three callbacks and leaves the choice to the process: a reader clears and adds,
  // while a writer or the translation walk only enumerates.
  SerializationProcess.SerializeList(
      "NonVisualComponents",
      TSerializationProcess::TListEnumerateEvent::Method<&TZelmarComponent::NonVisualEnumerate>(this),
      TSerializationProcess::TListAddEvent::Method<&TZelmarComponent::NonVisualAdd>(this),
      TSerializationProcess::TListClearEvent::Method<&TZelmarComponent::NonVisualClear>(this));
}

TPropertySections TZelmarComponent::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Name")
    return {psBasic};
  if (const TPropInfo *P = ClassInfo().FindProperty(PropertyName))
    return P->Sections;
  return {};
}

bool TZelmarComponent::ShouldSaveValue() const
{
  return true;
}

void TZelmarComponent::CollectDesignInfo(std::vector<std::string> &) {}

void TZelmarComponent::CollectDesignWarnings(std::vector<std::string> &) {}

void TZelmarComponent::SetName(const std::string &NewName)
{
  if (NewName == Name())
    return;
  const auto *OwnerComponent = dynamic_cast<const TZelmarComponent *>(Owner());
  // Has to be decided before the rename, as it compares the text with the old name. Renaming
  // "Button1" to "Ok" also changes a text "Button1", but leaves "Save" alone. While this component
  // or its owner is loading, the text stays as it is, so a loaded text is not overwritten.
  const bool MainTextFollows =
      !FIsLoading && GetMainText() == Name() && !(OwnerComponent && OwnerComponent->IsLoading());
  TComponent::SetName(NewName);
  if (MainTextFollows)
    SetMainText(NewName);
}

void TZelmarComponent::MarkTransient()
{
  IncludeComponentStyle(csTransient);
}

void TZelmarComponent::StartLoading()
{
  Loading();
  FIsLoading = true;
}

void TZelmarComponent::FinishLoading()
{
  // Cleared before Loaded is called, so an override of Loaded already sees IsLoading as false.
  FIsLoading = false;
  Loaded();
}

Integer TZelmarComponent::NonVisualComponentsCount() const
{
  return FNonVisualComponents ? FNonVisualComponents->Count() : 0;
}

TComponent *TZelmarComponent::GetNonVisualComponent(Integer Index) const
{
  if (!FNonVisualComponents)
    throw ERangeError(Format("Range check error: non-visual component index %d", {Index}));
  return FNonVisualComponents->Items(Index);
}

// The list is created on first use. Adding does not change the owner, so listing a child does not
// make this component free it.
void TZelmarComponent::AddNonVisualComponent(TComponent *Component)
{
  if (!FNonVisualComponents)
    FNonVisualComponents = std::make_unique<TComponentList>();
  FNonVisualComponents->Add(Component);
}

void TZelmarComponent::InsertNonVisualComponent(Integer Index, TComponent *Component)
{
  if (!FNonVisualComponents)
    FNonVisualComponents = std::make_unique<TComponentList>();
  FNonVisualComponents->Insert(Index, Component);
}

Integer TZelmarComponent::NonVisualComponentsIndexOf(const TComponent *Component) const
{
  return FNonVisualComponents ? FNonVisualComponents->IndexOf(Component) : -1;
}

void TZelmarComponent::RemoveNonVisualComponent(TComponent *Component)
{
  if (FNonVisualComponents)
    FNonVisualComponents->Remove(Component);
}

void TZelmarComponent::NonVisualEnumerate(const TSerializationProcess::TGetChildProc &Proc)
{
  if (!FNonVisualComponents)
    return;
  // The count is read once, so Proc must not remove children from the list.
  const Integer N = FNonVisualComponents->Count();
  for (Integer I = 0; I < N; ++I) {
    TComponent *C = FNonVisualComponents->Items(I);
    // The same test as in NonVisualClear, so a reader's clear deletes just the kind of children
    // that a writer would have saved.
    if (!C->ComponentStyle().Contains(csSubComponent) && !C->ComponentStyle().Contains(csTransient))
      Proc(C);
  }
}

void TZelmarComponent::NonVisualAdd(TComponent *NewComponent)
{
  AddNonVisualComponent(NewComponent);
}

void TZelmarComponent::NonVisualClear()
{
  if (!FNonVisualComponents)
    return;
  // Goes backwards so that removals do not shift entries still to be visited. With five entries,
  // if deleting index 4 also frees two others, two remain: indexes 3 and 2 are skipped and the
  // loop goes on at 1.
  for (Integer I = FNonVisualComponents->Count() - 1; I >= 0; --I) {
    // Freeing one child may free others listed below it.
    if (I >= FNonVisualComponents->Count())
      continue;
    TComponent *C = FNonVisualComponents->Items(I);
    if (!C->ComponentStyle().Contains(csSubComponent) && !C->ComponentStyle().Contains(csTransient))
      delete C; // leaves the list through its free notification
  }
}

// Free routines --------------------------------------------------------------------

std::string ProposeComponentName(const TClassInfo &ComponentClass, TComponent *Container,
                                 const std::string &BaseName)
{
  std::string Base = BaseName;
  // A given BaseName is used as it stands; the steps below shape only a base made from the class
  // name.
  if (Base.empty()) {
    Base = ComponentClass.Name();
    // Ordered from longest to shortest, and the loop stops at the first match, because "T" would
    // match the longer prefixes too.
    for (const char *Prefix : {"TZelmarUserInterface", "TZelmar", "T"})
      if (HasPrefix(Prefix, Base, true)) {
        Base = RemovePrefix(Prefix, Base, true);
        break;
      }
    // Moves a leading dimension to the end, since a component name cannot start with a digit:
    // "2DGrid" becomes "Grid2D".
    for (const char *Dim : {"2D", "3D"})
      if (HasPrefix(Dim, Base, true))
        Base = Base.substr(2) + Base.substr(0, 2);
    if (Base.empty())
      Base = "Group";
    // Still possible when nothing follows the dimension: "TZelmar3D" is cut to "3D", becomes
    // "Component3D" and is proposed as "Component3D1".
    if (Base[0] >= '0' && Base[0] <= '9')
      Base = "Component" + Base;
  }
  // Takes the lowest free number, filling gaps: if only "Button2" exists, the result is "Button1".
  // The name is not reserved, so a second call before it is used returns the same one.
  for (Integer N = 1;; ++N) {
    std::string Candidate = Base + std::to_string(N);
    if (!Container || !Container->FindComponent(Candidate))
      return Candidate;
  }
}

void CreateIfNeeded(TComponent *&Component, const TClassInfo &ComponentClass, TComponent *Owner)
{
  if (!Component)
    Component = ComponentClass.CreateComponent(Owner);
}

// TComponentMap -----------------------------------------------------------------

Cardinal TComponentMap::HashKey(std::string_view Key)
{
  Cardinal H = 2166136261u;
  // Lower-casing has to agree with TEqual, because keys that compare equal must have equal hashes.
  // The cast to Byte keeps characters above 127 from being sign-extended, and the multiplication
  // wraps around by design.
  for (char C : Key) {
    H ^= static_cast<Byte>(AsciiLowerChar(C));
    H *= 16777619u;
  }
  return H;
}

bool TComponentMap::TEqual::operator()(const std::string &A, const std::string &B) const
{
  return SameTexts(A, B, true);
}

void TComponentMap::CheckKeyValue(const std::string &Key, TComponent *Value) const
{
  if (Key.empty())
    throw EListError("Cannot add empty key to TComponentMap");
  if (!Value)
    throw EListError("Cannot add nil value to TComponentMap");
}

TComponent *TComponentMap::Items(const std::string &Key) const
{
  const auto It = FItems.find(Key);
  if (It == FItems.end())
    throw EListError("Dictionary key does not exist");
  return It->second;
}

// The map neither owns nor watches its values, so a key must be removed before its component is
// freed.
void TComponentMap::Add(const std::string &Key, TComponent *Value)
{
  CheckKeyValue(Key, Value);
  // emplace leaves an existing entry untouched; "box" is refused once "Box" is present.
  if (!FItems.emplace(Key, Value).second)
    throw EListError("Duplicates not allowed in dictionary");
}

void TComponentMap::AddOrSetValue(const std::string &Key, TComponent *Value)
{
  CheckKeyValue(Key, Value);
  // Replacing a value keeps the spelling of the key that was stored first.
  FItems.insert_or_assign(Key, Value);
}

bool TComponentMap::TryGetValue(const std::string &Key, TComponent *&Value) const
{
  const auto It = FItems.find(Key);
  if (It == FItems.end()) {
    // Nil values are refused on adding, so nullptr here can only mean that the key is absent.
    Value = nullptr;
    return false;
  }
  Value = It->second;
  return true;
}

bool TComponentMap::ContainsKey(const std::string &Key) const
{
  return FItems.count(Key) != 0;
}

void TComponentMap::Remove(const std::string &Key)
{
  FItems.erase(Key);
}

// Translation --------------------------------------------------------------------

void TranslateAllProperties(TComponent *Component, const TTranslatePropertyEvent &TranslatePropertyEvent)
{
  if (!Component)
    return;
  if (auto *ZC = dynamic_cast<TZelmarComponent *>(Component)) {
    ZC->TranslateProperties(TranslatePropertyEvent);
    // Borrows the serialization walk to find children; the process ignores plain values and
    // changes no list.
    TTranslatePropertiesOnChildren Process(TranslatePropertyEvent);
    ZC->SerializeExtras(Process);
  }
  const TPropInfoList List(Component, AllKindsExceptMethods());
  for (const TPropInfo *Info : List) {
    if (Info->Kind != tkClass)
      continue;
    auto *Sub = dynamic_cast<TComponent *>(PropertyGetInstance(Component, Info));
    // Plain references to other components are not followed: two components referring to each
    // other would make the recursion endless.
    if (Sub && Sub->ComponentStyle().Contains(csSubComponent))
      TranslateAllProperties(Sub, TranslatePropertyEvent);
  }
}

void TTranslatePropertiesOnChildren::SerializeSubComponent(const std::string &, TComponent *Value, bool)
{
  // The stored flag is ignored, so a value that would not be saved is translated too; a null Value
  // is handled by the callee.
  TranslateAllProperties(Value, FTranslatePropertyEvent);
}

void TTranslatePropertiesOnChildren::SerializeList(const std::string &,
                                                   const TListEnumerateEvent &ListEnumerate,
                                                   const TListAddEvent &, const TListClearEvent &)
{
  // Only the enumerator is called, so children it leaves out, such as transient non-visual ones,
  // are not translated through this list.
  ListEnumerate(TGetChildProc::Method<&TTranslatePropertiesOnChildren::TranslateChild>(this));
}

void TTranslatePropertiesOnChildren::TranslateChild(TComponent *Child)
{
  TranslateAllProperties(Child, FTranslatePropertyEvent);
}

} // namespace zelmar
