/*
 * Implements the object containers and the index error that the object list shares with the
 * callback lists. In TZelmarObjectList, the methods that add or remove an entry change the vector
 * first and then call Notify, which destroys a deleted object if the list owns it; the bulk and
 * search-based methods build on these. Null entries are stored but not announced. The stack and
 * queue hold plain pointers and return null when empty.
 */
#include "engine/base/callback_lists.h"

#include <algorithm>

#include "engine/base/format.h"

namespace zelmar {

void RaiseListIndexError(Integer Index, Integer Count)
{
  throw EArgumentOutOfRangeException(Format("List index (%d) out of bounds (count %d)", {Index, Count}));
}

// TZelmarObjectList ----------------------------------------------------------

TZelmarObjectList::TZelmarObjectList(bool FreeObjects, std::initializer_list<TObject *> Items)
    : FOwnsObjects(FreeObjects)
{
  AddRange(Items);
}

// Inside a destructor the virtual Notify resolves to this class's version, so a descendant's
// override is not called for the entries cleared here.
TZelmarObjectList::~TZelmarObjectList()
{
  Clear();
}

void TZelmarObjectList::CheckIndex(Integer Index) const
{
  if (Index < 0 || Index >= Count())
    RaiseListIndexError(Index, Count());
}

// Ownership is read at the moment of deletion, so SetOwnsObjects also affects objects already
// listed.
void TZelmarObjectList::Notify(TObject *Item, TListNotification Action)
{
  if (Action == lnDeleted && FOwnsObjects)
    delete Item;
}

void TZelmarObjectList::SetCapacity(Integer Value)
{
  if (Value < Count())
    throw EListError(Format("List capacity (%d) exceeded.", {Value}));
  // reserve only grows the storage; a smaller Value that still covers Count has no effect.
  FItems.reserve(static_cast<size_t>(Value));
}

TObject *TZelmarObjectList::Items(Integer Index) const
{
  CheckIndex(Index);
  return FItems[static_cast<size_t>(Index)];
}

void TZelmarObjectList::SetItems(Integer Index, TObject *Item)
{
  CheckIndex(Index);
  TObject *old = FItems[static_cast<size_t>(Index)];
  // Storing the same pointer again must do nothing, or an owning list would destroy the object it
  // still holds.
  if (old == Item)
    return;
  FItems[static_cast<size_t>(Index)] = Item;
  if (old)
    Notify(old, lnDeleted);
  if (Item)
    Notify(Item, lnAdded);
}

Integer TZelmarObjectList::Add(TObject *Item)
{
  FItems.push_back(Item);
  if (Item)
    Notify(Item, lnAdded);
  return Count() - 1;
}

void TZelmarObjectList::Insert(Integer Index, TObject *Item)
{
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count())
    RaiseListIndexError(Index, Count());
  FItems.insert(FItems.begin() + Index, Item);
  if (Item)
    Notify(Item, lnAdded);
}

void TZelmarObjectList::Delete(Integer Index)
{
  CheckIndex(Index);
  TObject *item = FItems[static_cast<size_t>(Index)];
  // The entry goes before Notify runs, so the object's destructor sees a list where it is already
  // gone.
  FItems.erase(FItems.begin() + Index);
  if (item)
    Notify(item, lnDeleted);
}

Integer TZelmarObjectList::Remove(TObject *Item)
{
  const Integer i = IndexOf(Item);
  if (i >= 0)
    Delete(i);
  return i;
}

Integer TZelmarObjectList::IndexOf(TObject *Item) const
{
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

void TZelmarObjectList::Clear()
{
  // Delete from the end, so a destructor that looks at the list sees a consistent one.
  while (!FItems.empty())
    Delete(Count() - 1);
  FItems.shrink_to_fit();
}

void TZelmarObjectList::Exchange(Integer Index1, Integer Index2)
{
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
}

void TZelmarObjectList::AddRange(std::initializer_list<TObject *> Items)
{
  FItems.reserve(FItems.size() + Items.size());
  for (TObject *item : Items)
    Add(item);
}

void TZelmarObjectList::AddRange(const std::vector<TObject *> &Items)
{
  FItems.reserve(FItems.size() + Items.size());
  for (TObject *item : Items)
    Add(item);
}

void TZelmarObjectList::AddRange(const TZelmarObjectList &Source)
{
  // Copy first: Source may be this list.
  const std::vector<TObject *> items = Source.FItems;
  AddRange(items);
}

TObject *TZelmarObjectList::Extract(Integer Index)
{
  CheckIndex(Index);
  TObject *item = FItems[static_cast<size_t>(Index)];
  FItems.erase(FItems.begin() + Index);
  if (item)
    Notify(item, lnExtracted);
  return item;
}

Integer TZelmarObjectList::RemoveAll(TObject *Item)
{
  Integer removed = 0;
  // Going backward keeps the indexes still to be visited valid after each Delete. A destructor run
  // by Delete may shrink the list further, hence the second bounds test. In a list that does not
  // own its objects, A, B, A loses index 2, then 0, and the result is 2.
  for (Integer i = Count() - 1; i >= 0; --i)
    if (i < Count() && FItems[static_cast<size_t>(i)] == Item) {
      Delete(i);
      ++removed;
    }
  return removed;
}

// Index is checked only when Item is absent.
void TZelmarObjectList::InsertIfNotExists(Integer Index, TObject *Item)
{
  if (IndexOf(Item) < 0)
    Insert(Index, Item);
}

Integer TZelmarObjectList::AddIfNotExists(TObject *Item)
{
  const Integer i = IndexOf(Item);
  return i >= 0 ? i : Add(Item);
}

// Stack and queue ------------------------------------------------------------

TObject *TZelmarObjectStack::Pop()
{
  // A null that was pushed also comes back as null, so only Count tells it from an empty stack.
  if (FItems.empty())
    return nullptr;
  TObject *item = FItems.back();
  FItems.pop_back();
  return item;
}

void TZelmarObjectStack::SetCapacity(Integer Value)
{
  if (Value < Count())
    throw EListError(Format("List capacity (%d) exceeded.", {Value}));
  FItems.reserve(static_cast<size_t>(Value));
}

TObject *TZelmarObjectQueue::Pop()
{
  if (FItems.empty())
    return nullptr;
  TObject *item = FItems.front();
  // Shifts the remaining pointers one place forward, so the cost grows with the queue's length.
  FItems.erase(FItems.begin());
  return item;
}

void TZelmarObjectQueue::SetCapacity(Integer Value)
{
  if (Value < Count())
    throw EListError(Format("List capacity (%d) exceeded.", {Value}));
  FItems.reserve(static_cast<size_t>(Value));
}

} // namespace zelmar
