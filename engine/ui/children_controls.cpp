// TZelmarUserInterfaceList and TInternalChildrenControls.

#include <algorithm>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/ui/container.h"
#include "engine/ui/user_interface.h"

namespace zelmar {

// The end of the list is the front, and KeepInFront controls gather there. An ordinary control
// aimed above such a control drops to just below the run of them: with [a, b, K, K] and Index 4
// the scan passes both K, stops at b and returns 2. A KeepInFront control gets the index it asked
// for, clamped to 0..Count.
Integer KeepInFrontInsertIndex(const std::vector<TZelmarUserInterface *> &Items, Integer Index,
                               const TZelmarUserInterface *Control)
{
  const Integer Count = static_cast<Integer>(Items.size());
  Index = std::clamp(Index, 0, Count);
  // Looking at the one item below the gap is enough: if that is an ordinary control, the new one
  // does not land above the front run.
  if (Control->KeepInFront() || Count == 0 || Index == 0 || !Items[Index - 1]->KeepInFront())
    return Index;
  for (Integer I = Index - 1; I >= 0; --I)
    if (!Items[I]->KeepInFront())
      return I + 1;
  // Everything below the index is KeepInFront, so the ordinary control goes to the very back.
  return 0;
}

// TZelmarUserInterfaceList ---------------------------------------------------------

Integer TZelmarUserInterfaceList::IndexOf(const TZelmarUserInterface *Control) const
{
  const auto It = std::find(FItems.begin(), FItems.end(), Control);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

Integer TZelmarUserInterfaceList::Remove(TZelmarUserInterface *Control)
{
  const Integer I = IndexOf(Control);
  if (I >= 0)
    Delete(I);
  return I;
}

// Searches from the end, which is quicker for controls near the front and picks the frontmost
// entry if the control is listed twice.
Integer TZelmarUserInterfaceList::RemoveLast(TZelmarUserInterface *Control)
{
  const auto It = std::find(FItems.rbegin(), FItems.rend(), Control);
  if (It == FItems.rend())
    return -1;
  // Turns the reverse iterator into a plain index: in a list of 5, a match on the last item is 5
  // steps from rend(), which gives 4.
  const Integer I = static_cast<Integer>(FItems.rend() - It) - 1;
  Delete(I);
  return I;
}

void TZelmarUserInterfaceList::Insert(Integer Index, TZelmarUserInterface *Control)
{
  FItems.insert(FItems.begin() + KeepInFrontInsertIndex(FItems, Index, Control), Control);
}

void TZelmarUserInterfaceList::InsertFrontIfNotExists(TZelmarUserInterface *Control)
{
  if (!Contains(Control))
    InsertFront(Control);
}

void TZelmarUserInterfaceList::InsertBackIfNotExists(TZelmarUserInterface *Control)
{
  if (!Contains(Control))
    InsertBack(Control);
}

// Each control goes in front of the one before it, so the group keeps the order it has in List.
void TZelmarUserInterfaceList::InsertFront(const TZelmarUserInterfaceList &List)
{
  for (TZelmarUserInterface *C : List)
    InsertFront(C);
}

void TZelmarUserInterfaceList::InsertBack(const TZelmarUserInterfaceList &List)
{
  // Walks from the end because each InsertBack puts its control behind those already inserted; the
  // group thus keeps the order of List.
  for (Integer I = List.Count() - 1; I >= 0; --I)
    InsertBack(List[I]);
}

// TInternalChildrenControls --------------------------------------------------------

TInternalChildrenControls::TInternalChildrenControls(TZelmarUserInterface *AParent) : FParent(AParent) {}

TInternalChildrenControls::~TInternalChildrenControls()
{
  // The items live on: they only forget this list (and its container).
  const std::vector<TZelmarUserInterface *> Items = std::move(FItems);
  // A moved-from vector has an unspecified content, so it is emptied explicitly before the
  // controls are told anything.
  FItems.clear();
  for (TZelmarUserInterface *C : Items) {
    C->FOwningList = nullptr;
    C->FParent = nullptr;
    if (FContainer && C->FContainer == FContainer)
      C->SetContainer(nullptr);
  }
}

TZelmarUserInterface *TInternalChildrenControls::Items(Integer Index) const
{
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index (%d) out of bounds", {Index}));
  return FItems[Index];
}

Integer TInternalChildrenControls::IndexOf(const TZelmarUserInterface *Control) const
{
  const auto It = std::find(FItems.begin(), FItems.end(), Control);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

// Only takes the entry out. The control still points to this list afterwards, so the caller has to
// follow with Notify(..., laExtracted).
void TInternalChildrenControls::ExtractAt(Integer Index)
{
  FItems.erase(FItems.begin() + Index);
}

// Putting in a control that already sits elsewhere in this list moves it, and the list gets
// shorter: SetItems(2, X) on [X, b, c] drops c, and Insert then gives [b, X].
void TInternalChildrenControls::SetItems(Integer Index, TZelmarUserInterface *Control)
{
  TZelmarUserInterface *Old = Items(Index);
  if (Old == Control)
    return;
  ExtractAt(Index);
  Notify(Old, laExtracted);
  Insert(Index, Control);
}

void TInternalChildrenControls::Remove(TZelmarUserInterface *Control)
{
  const Integer I = IndexOf(Control);
  if (I < 0)
    return;
  ExtractAt(I);
  Notify(Control, laExtracted);
}

void TInternalChildrenControls::ItemFreed(TZelmarUserInterface *Control)
{
  Remove(Control);
}

// Reads the list anew on each turn, and takes the item out before notifying, because the
// notification runs code of controls that may change the list.
void TInternalChildrenControls::Clear()
{
  while (!FItems.empty()) {
    TZelmarUserInterface *C = FItems.back();
    FItems.pop_back();
    Notify(C, laExtracted);
  }
}

void TInternalChildrenControls::Assign(const TInternalChildrenControls &Source)
{
  Clear();
  // Works on a copy: InsertFront takes each control out of the list that owns it, which is Source,
  // so Source shrinks during the loop. The controls are moved here, not shared.
  const std::vector<TZelmarUserInterface *> Items = Source.FItems;
  for (TZelmarUserInterface *C : Items)
    InsertFront(C);
}

void TInternalChildrenControls::Insert(Integer Index, TZelmarUserInterface *Control)
{
  if (!Control)
    throw EInternalError("TInternalChildrenControls.Insert: nil control");
  // A control belongs to one list: leave the previous one first (this one too,
  // so inserting again moves it). The index counts in the list without it.
  if (TInternalChildrenControls *Previous = Control->FOwningList) {
    // The old place must be read before the removal. Moving b from 1 to Index 3 in [a, b, c, d]
    // leaves [a, c, d], so the index becomes 2 and the result is [a, c, b, d], with b right before
    // d as asked.
    const Integer OldIndex = Previous->IndexOf(Control);
    Previous->Remove(Control);
    if (Previous == this && OldIndex >= 0 && OldIndex < Index)
      --Index;
  }
  FItems.insert(FItems.begin() + KeepInFrontInsertIndex(FItems, Index, Control), Control);
  // Notified after the insertion, so that the context opening and resize code of the control
  // already finds it in the list.
  Notify(Control, laAdded);
}

void TInternalChildrenControls::InsertFrontIfNotExists(TZelmarUserInterface *Control)
{
  if (IndexOf(Control) < 0)
    InsertFront(Control);
}

void TInternalChildrenControls::InsertBackIfNotExists(TZelmarUserInterface *Control)
{
  if (IndexOf(Control) < 0)
    InsertBack(Control);
}

void TInternalChildrenControls::InsertFront(const TZelmarUserInterfaceList &List)
{
  for (TZelmarUserInterface *C : List)
    InsertFront(C);
}

void TInternalChildrenControls::InsertBack(const TZelmarUserInterfaceList &List)
{
  for (Integer I = List.Count() - 1; I >= 0; --I)
    InsertBack(List[I]);
}

// Changes the order without Notify: the control stays registered, so its GL context is not closed
// and reopened and it keeps its focus and capture. It goes to the very end, without the
// KeepInFront adjustment.
void TInternalChildrenControls::MoveToFront(Integer Index)
{
  TZelmarUserInterface *C = Items(Index);
  FItems.erase(FItems.begin() + Index);
  FItems.push_back(C);
  if (FContainer) {
    if (FParent)
      FParent->VisibleChange({chChildren}, false);
    else
      FContainer->ControlVisibleChange(C, {chChildren}, false);
  }
}

// Swaps the first instance of ReplaceClass, counted from the back, for NewItem at the same place
// and returns the old one, which is not freed. Later instances stay. With a null NewItem it only
// extracts; with no match it adds NewItem and returns nullptr.
TZelmarUserInterface *TInternalChildrenControls::MakeSingle(const TClassInfo &ReplaceClass,
                                                            TZelmarUserInterface *NewItem, bool AddFront)
{
  for (Integer I = 0; I < Count(); ++I) {
    TZelmarUserInterface *Old = FItems[I];
    if (ReplaceClass.IsInstance(Old)) {
      ExtractAt(I);
      Notify(Old, laExtracted);
      if (NewItem)
        Insert(I, NewItem);
      return Old;
    }
  }
  if (NewItem) {
    if (AddFront)
      InsertFront(NewItem);
    else
      InsertBack(NewItem);
  }
  return nullptr;
}

// A counter and not a flag, so that calls can nest. While it is above zero, registering and
// unregistering leave the GL context of the control as it is. The list has to hold the same
// controls at the matching End call.
void TInternalChildrenControls::BeginDisableContextOpenClose()
{
  for (TZelmarUserInterface *C : FItems)
    ++C->FDisableContextOpenClose;
}

void TInternalChildrenControls::EndDisableContextOpenClose()
{
  for (TZelmarUserInterface *C : FItems)
    --C->FDisableContextOpenClose;
}

// Unregistering uses FContainer, so the old value has to stay in place until each control has left
// it.
void TInternalChildrenControls::SetContainer(TZelmarContainer *Value)
{
  if (FContainer == Value)
    return;
  if (FContainer)
    for (Integer I = 0; I < Count(); ++I)
      UnregisterFromContainer(FItems[I]);
  FContainer = Value;
  if (FContainer)
    for (Integer I = 0; I < Count(); ++I)
      RegisterWithContainer(FItems[I]);
}

void TInternalChildrenControls::RegisterWithContainer(TZelmarUserInterface *Control)
{
  Control->SetContainer(FContainer);
  Control->CheckUIScaleChanged();
  // Forgets the size seen in a former container, so that CheckResize does not compare against it.
  Control->FLastSeenContainerWidth = 0;
  Control->FLastSeenContainerHeight = 0;
  if (FContainer->GLInitialized()) {
    if (Control->FDisableContextOpenClose == 0 && !Control->FGLInitialized)
      Control->GLContextOpen();
    FContainer->Invalidate();
    Control->CheckResize();
  }
}

void TInternalChildrenControls::UnregisterFromContainer(TZelmarUserInterface *Control)
{
  // The context is closed while the control still belongs to the container; only then does it lose
  // focus, capture and its container pointer.
  if (FContainer->GLInitialized() && Control->FDisableContextOpenClose == 0 && Control->FGLInitialized)
    Control->GLContextClose();
  FContainer->DetachControl(Control);
  Control->SetContainer(nullptr);
}

void TInternalChildrenControls::Notify(TZelmarUserInterface *Control, TAction Action)
{
  if (Action == laAdded) {
    // The links are set before registration, so that code run by it can already reach the parent.
    Control->FOwningList = this;
    Control->FParent = FParent;
    if (FContainer)
      RegisterWithContainer(Control);
  } else {
    Control->FParent = nullptr;
    Control->FOwningList = nullptr;
    if (FContainer)
      UnregisterFromContainer(Control);
  }
  // FControls is already null while the container's destructor destroys this list, and then no
  // change is reported.
  if (FContainer && FContainer->FControls) {
    // The top list has no parent, and a parent being destroyed should not handle changes any more;
    // in both cases the container is told directly.
    if (!FParent || FParent->ComponentState().Contains(csDestroying))
      FContainer->ControlVisibleChange(Control, {chChildren}, false);
    else
      FParent->VisibleChange({chChildren}, false);
  }
}

} // namespace zelmar
