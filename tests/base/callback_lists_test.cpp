/*
 * Checks the callback lists and the object containers, above all what happens when a list is
 * changed while it is calling its entries. The callbacks are small recorders that log their name
 * and then alter the list, start a nested pass, destroy the list or throw; the log is compared
 * with a sequence written out for the case. The rule tested is that running passes skip a removed
 * entry, that an added one waits for a later pass, and that the others keep their turn. The last
 * part covers ownership, notifications and index order in the object list, stack and queue.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/callback_lists.h"

using namespace zelmar;

namespace {

/* Records its calls and can change the list it is called from. */
struct TRecorder {
  // Log must be set before the first call. List may stay null, which turns both changes off.
  std::vector<std::string> *Log = nullptr;
  std::string Name;
  TNotifyEventList *List = nullptr;
  TNotifyEvent ToDelete;
  TNotifyEvent ToAdd;

  void Call(TObject *)
  {
    // The name is logged before the list is changed, so a callback that removes itself still
    // appears. An unassigned event tests false, so leaving ToDelete or ToAdd empty means no
    // change.
    Log->push_back(Name);
    if (List && ToDelete)
      List->Remove(ToDelete);
    if (List && ToAdd)
      List->Add(ToAdd);
  }
  TNotifyEvent Event() { return TNotifyEvent::Method<&TRecorder::Call>(this); }
};

} // namespace

TEST(NotifyEventList, CallAllWhileDeletingSkipsOnlyTheDeleted)
{
  struct TCase {
    int Deleter; // index of the callback that deletes
    int Deleted; // index of the callback it deletes
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      // First deletes Second: Second is skipped, Third is still called.
      {0, 1, {"First", "Third"}},
      // Second deletes First (already called): Third is still called.
      {1, 0, {"First", "Second", "Third"}},
      // Third deletes First: nothing left to skip.
      {2, 0, {"First", "Second", "Third"}},
      // First deletes itself: the others are still called.
      {0, 0, {"First", "Second", "Third"}},
  };
  for (const auto &c : cases) {
    std::vector<std::string> log;
    TNotifyEventList list;
    TRecorder r[3] = {
        {&log, "First", &list, {}, {}}, {&log, "Second", &list, {}, {}}, {&log, "Third", &list, {}, {}}};
    for (auto &x : r)
      list.Add(x.Event());
    // Event builds a new value on each call. Removal still finds the stored entry because events
    // with the same object and method compare equal.
    r[c.Deleter].ToDelete = r[c.Deleted].Event();
    list.CallAll(nullptr);
    EXPECT_EQ(log, c.Expected) << "deleter " << c.Deleter << " deleted " << c.Deleted;
    // One entry is gone in every case, also when it had already been called.
    EXPECT_EQ(list.Count(), 2);
  }
}

namespace {

/* A named callback that logs its calls and runs Action (once, when Once). */
struct TScripted {
  TScripted(std::vector<std::string> *ALog, std::string AName) : Log(ALog), Name(std::move(AName)) {}
  std::vector<std::string> *Log;
  std::string Name;
  std::function<void()> Action;
  // When false, the action runs on each call instead of only the first.
  bool Once = true;
  void Call(TObject *)
  {
    Log->push_back(Name);
    if (Action) {
      // The action is copied out and Action is cleared before it runs, because it may start a
      // nested pass that reaches this same callback. With Once set, that inner call only logs,
      // which ends the recursion. The copy also keeps the running function alive while the member
      // is emptied.
      auto action = Action;
      if (Once)
        Action = nullptr;
      action();
    }
  }
  TNotifyEvent Event() { return TNotifyEvent::Method<&TScripted::Call>(this); }
};

} // namespace

TEST(NotifyEventList, ChangesDuringNestedPasses)
{
  std::vector<std::string> log;
  TNotifyEventList list;
  TScripted a{&log, "A"}, b{&log, "B"}, c{&log, "C"}, x{&log, "X"};
  for (TScripted *e : {&a, &b, &c})
    list.Add(e->Event());

  // A starts a nested pass in which B removes C: neither pass calls C, and the
  // count drops at once; B's second removal finds nothing.
  int countInside = -1;
  a.Action = [&] { list.CallAll(nullptr); };
  // B keeps its action, so it tries to remove C in the nested pass and again in the outer one.
  b.Once = false;
  b.Action = [&] {
    list.Remove(c.Event());
    countInside = list.Count();
  };
  list.CallAll(nullptr);
  // Outer A, nested A, nested B, then outer B. Nested B removed C before either pass had got that
  // far.
  EXPECT_EQ(log, (std::vector<std::string>{"A", "A", "B", "B"}));
  EXPECT_EQ(countInside, 2);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.Items(1) == b.Event());
  EXPECT_EQ(list.IndexOf(c.Event()), -1);

  // An entry added during a pass is reached by a nested pass that begins
  // afterwards, not by the running one.
  log.clear();
  b.Action = nullptr;
  a.Action = [&] {
    list.Add(x.Event());
    list.CallAll(nullptr);
  };
  list.CallAll(nullptr);
  // Outer A adds X and starts a nested pass over A, B, X, which calls all three. The outer pass
  // then goes on with B and stops there, since X was not in the list when it began.
  EXPECT_EQ(log, (std::vector<std::string>{"A", "A", "B", "X", "B"}));
  EXPECT_EQ(list.Count(), 3);
}

TEST(NotifyEventList, InsertAndReplaceDuringAPass)
{
  // A row sets either At or Replace and leaves the other at -1. Expected is the log of the pass in
  // which the change happens; Next shows the order the list has afterwards.
  struct TCase {
    const char *Name;
    bool Backward;
    int Changer; // index of the callback that changes the list
    int At;      // where it inserts X, or -1
    int Replace; // index it replaces by X, or -1
    std::vector<std::string> Expected;
    std::vector<std::string> Next; // the next forward pass
  };
  // In "behind the caller, forward" B stands at index 1 and inserts X at 1, which pushes B itself
  // to 2. The pass must go on with C rather than call B again, and the next pass finds X between A
  // and B. In "front, backward" the insert moves A from 0 to 1, and the pass must still reach A
  // but not X.
  const TCase cases[] = {
      {"front, forward", false, 1, 0, -1, {"A", "B", "C"}, {"X", "A", "B", "C"}},
      {"behind the caller, forward", false, 1, 1, -1, {"A", "B", "C"}, {"A", "X", "B", "C"}},
      {"after the caller, forward", false, 1, 2, -1, {"A", "B", "C"}, {"A", "B", "X", "C"}},
      {"end, forward", false, 0, 3, -1, {"A", "B", "C"}, {"A", "B", "C", "X"}},
      {"front, backward", true, 1, 0, -1, {"C", "B", "A"}, {"X", "A", "B", "C"}},
      {"behind the caller, backward", true, 1, 2, -1, {"C", "B", "A"}, {"A", "B", "X", "C"}},
      {"before the caller, backward", true, 1, 1, -1, {"C", "B", "A"}, {"A", "X", "B", "C"}},
      {"replace a later one", false, 0, -1, 2, {"A", "B"}, {"A", "B", "X"}},
      {"replace itself", false, 1, -1, 1, {"A", "B", "C"}, {"A", "X", "C"}},
  };
  for (const auto &c : cases) {
    std::vector<std::string> log;
    TNotifyEventList list;
    TScripted e[3] = {{&log, "A"}, {&log, "B"}, {&log, "C"}};
    TScripted x{&log, "X"};
    for (auto &entry : e)
      list.Add(entry.Event());
    // The action runs only once, so the second pass shows the changed list without changing it
    // again.
    e[c.Changer].Action = [&] {
      // A replacement counts as a new entry: when A puts X in the place of C, the running pass
      // calls neither C nor X.
      if (c.At >= 0)
        list.Insert(c.At, x.Event());
      else
        list.SetItems(c.Replace, x.Event());
    };
    if (c.Backward)
      list.CallBackward(nullptr);
    else
      list.CallAll(nullptr);
    EXPECT_EQ(log, c.Expected) << c.Name;
    log.clear();
    list.CallAll(nullptr);
    EXPECT_EQ(log, c.Next) << c.Name;
  }
}

// A list with one inline entry: it leaves the inline storage for the heap while a
// pass runs (the running passes follow), comes back to one entry, and keeps the rules.
TEST(NotifyEventList, InlineEntriesGrowDuringAPass)
{
  // The last template argument is the number of inline entries, so the second Add already needs
  // other storage. The first argument of CallEach is the direction, with true for backward.
  class TInlineList : public TCallbackList<TNotifyEvent, TNoCallbackLock, 1> {
  public:
    void CallAll(TObject *Sender) const { CallEach(false, Sender); }
    void CallBackward(TObject *Sender) const { CallEach(true, Sender); }
  };
  std::vector<std::string> log;
  TInlineList list;
  TScripted a{&log, "A"}, b{&log, "B"}, c{&log, "C"}, x{&log, "X"};
  list.Add(a.Event());
  // A grows the list to four entries (one in front) and removes itself.
  a.Action = [&] {
    // The list goes from A to X A, X A B, X A B C and finally X B C. Everything but A is new to
    // the running pass, so that pass logs A alone and the next one logs the other three.
    list.Insert(0, x.Event());
    list.Add(b.Event());
    list.Add(c.Event());
    list.Remove(a.Event());
  };
  list.CallAll(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"A"}));
  log.clear();
  list.CallAll(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"X", "B", "C"}));
  // Backward, B removes C (already called) and X (still to come).
  log.clear();
  b.Action = [&] {
    list.Remove(x.Event());
    list.Remove(c.Event());
  };
  list.CallBackward(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"C", "B"}));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_TRUE(list.Items(0) == b.Event());
  // A copy has its own storage; clearing and refilling the original works.
  const TInlineList copy(list);
  list.Clear();
  for (TScripted *e : {&c, &a, &x})
    list.Add(e->Event());
  log.clear();
  list.CallAll(nullptr);
  // The copy was taken when only B was left, so refilling the original does not reach it and it
  // adds a single B to the log. The actions of A and B are already used up, so here they only log.
  copy.CallAll(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"C", "A", "X", "B"}));
}

TEST(NotifyEventList, RemovedThenAddedAgainWaitsForTheNextPass)
{
  std::vector<std::string> log;
  TNotifyEventList list;
  TScripted a{&log, "A"}, b{&log, "B"}, c{&log, "C"};
  for (TScripted *e : {&a, &b, &c})
    list.Add(e->Event());
  a.Action = [&] {
    // The B added again is a new entry at the end, not the old one restored. The running pass
    // therefore skips it, and the next pass calls it after C.
    list.Remove(b.Event());
    list.Add(b.Event());
  };
  list.CallAll(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "C"}));
  log.clear();
  list.CallAll(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "B"}));
}

TEST(NotifyEventList, ExceptionEndsThePassAndAppliesItsRemovals)
{
  std::vector<std::string> log;
  TNotifyEventList list;
  TScripted a{&log, "A"}, b{&log, "B"}, c{&log, "C"};
  for (TScripted *e : {&a, &b, &c})
    list.Add(e->Event());
  a.Action = [&] { list.Remove(b.Event()); };
  c.Action = [&] { throw ECheckFailed("C failed"); };
  EXPECT_THROW(list.CallAll(nullptr), ECheckFailed);
  // C logs its name before it throws, so it appears although the pass fails.
  EXPECT_EQ(log, (std::vector<std::string>{"A", "C"}));
  log.clear();
  // Both actions are used up, so this pass runs to its end. It shows that B is really gone and was
  // not merely skipped by the pass that failed.
  list.CallAll(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(list.Count(), 2);
}

TEST(NotifyEventList, CallbackMayDestroyTheList)
{
  std::vector<std::string> log;
  // Created with new because the callback b deletes it. After CallAll returns, the pointer must
  // not be used; the log and the callbacks live outside the list and stay valid.
  auto *list = new TNotifyEventList;
  TScripted a{&log, "A"}, b{&log, "B"};
  a.Action = [&] {
    list->CallAll(nullptr); // a nested pass is running too when the list dies
  };
  b.Action = [&] { delete list; };
  list->Add(a.Event());
  list->Add(b.Event());
  // This second A after B would be logged if either pass went on after the list was destroyed.
  list->Add(a.Event());
  list->CallAll(nullptr);
  // Outer A, nested A (its action ran once), nested B destroys the list: both passes end.
  EXPECT_EQ(log, (std::vector<std::string>{"A", "A", "B"}));
}

TEST(NotifyEventList, SkipsUnassignedAndDoesNotCallAddedInThisPass)
{
  std::vector<std::string> log;
  TNotifyEventList list;
  TRecorder a{&log, "A", &list, {}, {}}, b{&log, "B", nullptr, {}, {}}, late{&log, "Late", nullptr, {}, {}};
  a.ToAdd = late.Event();
  list.Add(a.Event());
  // An unassigned event takes up an index like any other entry, but a pass goes past it.
  list.Add(TNotifyEvent());
  list.Add(b.Event());
  list.CallAll(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
  // A, the unassigned entry, B and the Late entry that A added: counted at once although it was
  // not called yet.
  EXPECT_EQ(list.Count(), 4);
}

TEST(NotifyEventList, CallBackwardAndPassesSender)
{
  std::vector<std::string> log;
  TNotifyEventList list;
  TRecorder r[3] = {{&log, "1", nullptr, {}, {}}, {&log, "2", nullptr, {}, {}}, {&log, "3", nullptr, {}, {}}};
  for (auto &x : r)
    list.Add(x.Event());
  list.CallBackward(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"3", "2", "1"}));
  log.clear();
  list.CallForward(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3"}));

  // Static so that the lambda, which captures nothing, can write to it.
  static TObject *seen = nullptr;
  TNotifyEventList senders;
  senders.Add(TNotifyEvent::Function([](TObject *Sender) { seen = Sender; }));
  TObject sender;
  senders.CallAll(&sender);
  EXPECT_EQ(seen, &sender);
}

TEST(NotifyEventList, ListOperations)
{
  std::vector<std::string> log;
  TRecorder a{&log, "A", nullptr, {}, {}}, b{&log, "B", nullptr, {}, {}};
  TNotifyEventList list;
  list.Add(a.Event());
  list.Add(b.Event());
  list.Add(a.Event());
  EXPECT_EQ(list.IndexOf(a.Event()), 0);
  // Remove returns the index the entry had. A B A becomes B A, so the next A is found at 1; an
  // event that is not in the list gives -1.
  EXPECT_EQ(list.Remove(a.Event()), 0); // the first equal entry
  EXPECT_EQ(list.IndexOf(a.Event()), 1);
  EXPECT_EQ(list.Remove(TNotifyEvent()), -1);
  list.Insert(0, a.Event());
  EXPECT_EQ(list.Count(), 3);
  EXPECT_TRUE(list.Items(0) == a.Event());
  EXPECT_THROW(list.Items(3), EArgumentOutOfRangeException);
  EXPECT_THROW(list.Delete(-1), EArgumentOutOfRangeException);
  // With three entries an insert may go up to index 3, which means at the end; 5 lies beyond that.
  EXPECT_THROW(list.Insert(5, a.Event()), EArgumentOutOfRangeException);
  TNotifyEventList other;
  other.AddRange(list);
  EXPECT_EQ(other.Count(), 3);
  other.Clear();
  EXPECT_EQ(other.Count(), 0);
}

TEST(NotifyEventList, ExceptionStopsThePass)
{
  std::vector<std::string> log;
  TRecorder after{&log, "After", nullptr, {}, {}};
  TNotifyEventList list;
  list.Add(TNotifyEvent::Function([](TObject *) { throw ECheckFailed("boom"); }));
  list.Add(after.Event());
  // The exception passes through CallAll to its caller, and the entries after the failing one are
  // not called.
  EXPECT_THROW(list.CallAll(nullptr), ECheckFailed);
  EXPECT_TRUE(log.empty());
}

namespace {
// Shared at file level because the plain functions below have no object to carry a log.
std::vector<std::string> GSimpleLog;
void SimpleB()
{
  GSimpleLog.push_back("B");
}
void SimpleC()
{
  GSimpleLog.push_back("C");
}
} // namespace

TEST(SimpleNotifyEventList, SafeRemoveDuringCallAllThenPack)
{
  TSimpleNotifyEventList list;
  GSimpleLog.clear();
  const auto b = TSimpleNotifyEvent::Function(&SimpleB);
  struct TRemover {
    TSimpleNotifyEventList *List;
    TSimpleNotifyEvent Victim;
    void Call()
    {
      GSimpleLog.push_back("Remover");
      // SafeRemove empties the matching entries in place instead of closing the gap, so the
      // indexes used by the running CallAll stay right. It clears all equal entries, not just the
      // first.
      List->SafeRemove(Victim);
    }
  } remover{&list, b};
  list.Add(TSimpleNotifyEvent::Method<&TRemover::Call>(&remover));
  list.Add(TSimpleNotifyEvent::Function(&SimpleC));
  list.Add(b);
  list.Add(b);
  list.CallAll();
  // Both copies of B are cleared before their turn; indexes did not move.
  EXPECT_EQ(GSimpleLog, (std::vector<std::string>{"Remover", "C"}));
  EXPECT_EQ(list.Count(), 4);
  EXPECT_FALSE(list.Items(2));
  // Pack drops the emptied entries: Remover, C, empty, empty becomes Remover, C.
  list.Pack();
  EXPECT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.Items(1) == TSimpleNotifyEvent::Function(&SimpleC));
}

TEST(ProcedureList, CallAllInOrder)
{
  static std::string order;
  order.clear();
  TProcedureList list;
  list.Add(TProcedure::Function([] { order += "1"; }));
  // The unassigned procedure is passed over, so the result is "12" with nothing raised in between.
  list.Add(TProcedure());
  list.Add(TProcedure::Function([] { order += "2"; }));
  list.CallAll();
  EXPECT_EQ(order, "12");
}

// Object containers -------------------------------------------------------------

namespace {

// Counts every TCounted that is destroyed, including those on the stack, so a test that reads it
// sets it to zero first.
int GDestroyed = 0;

class TCounted : public TObject {
  ZELMAR_CLASS_NAME(TCounted)
public:
  explicit TCounted(int Id = 0) : Id(Id) {}
  ~TCounted() override { ++GDestroyed; }
  int Id;
};

// Adds no behaviour; it lets the tests show that a search for TCounted finds a derived object
// while a search for the derived class does not find a plain TCounted.
class TDerivedCounted : public TCounted {
  ZELMAR_CLASS_NAME(TDerivedCounted)
public:
  using TCounted::TCounted;
};

class TOther : public TObject {
  ZELMAR_CLASS_NAME(TOther)
};

class TWatchedList : public TZelmarObjectList {
public:
  using TZelmarObjectList::TZelmarObjectList;
  std::vector<std::pair<TObject *, TListNotification>> Events;

protected:
  void Notify(TObject *Item, TListNotification Action) override
  {
    // Only the address is recorded; the call is then handed on so that the base class still does
    // its own handling.
    Events.emplace_back(Item, Action);
    TZelmarObjectList::Notify(Item, Action);
  }
};

} // namespace

TEST(ZelmarObjectList, OwningListDestroysOnDeleteButNotOnExtract)
{
  GDestroyed = 0;
  {
    TZelmarObjectList list(true, {new TCounted(1), new TCounted(2), new TCounted(3), new TCounted(4)});
    EXPECT_EQ(list.Count(), 4);
    list.Delete(0);
    EXPECT_EQ(GDestroyed, 1);
    // Extract hands the object over to the caller, so the counter stays at 1 until the test
    // deletes object 2 itself.
    TObject *extracted = list.Extract(0);
    EXPECT_EQ(GDestroyed, 1);
    EXPECT_EQ(static_cast<TCounted *>(extracted)->Id, 2);
    delete extracted;
    EXPECT_EQ(GDestroyed, 2);
    // Objects 3 and 4 are left. The last is at index 1, which Remove returns, and because the list
    // owns it, it is destroyed.
    EXPECT_EQ(list.Remove(list.Last()), 1);
    EXPECT_EQ(GDestroyed, 3);
  }
  EXPECT_EQ(GDestroyed, 4); // the destructor frees what is left
}

TEST(ZelmarObjectList, ExtractNotifiesExtractionNotDeletion)
{
  TCounted a(1);
  TWatchedList list(false);
  list.Add(&a);
  list.Add(nullptr);
  list.Extract(1); // null entries are not notified
  list.Extract(0);
  // Two events for four operations: neither adding nor extracting the null entry is reported.
  ASSERT_EQ(list.Events.size(), 2u);
  EXPECT_EQ(list.Events[0].second, lnAdded);
  EXPECT_EQ(list.Events[1].first, &a);
  EXPECT_EQ(list.Events[1].second, lnExtracted);
}

TEST(ZelmarObjectList, ExtractAndReplaceFirstOfClass)
{
  TCounted plain(1);
  TDerivedCounted derived(2);
  TOther other;
  // Must be a list that does not own its items, since these objects live on the stack.
  TZelmarObjectList list(false, {nullptr, &other, &derived, &plain});
  // A derived class matches; null entries never do.
  EXPECT_EQ(list.ExtractFirstOfClass<TCounted>(), &derived);
  // The list is now null, other, plain. The remaining plain is a TCounted but not a
  // TDerivedCounted, so the next search finds nothing.
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ExtractFirstOfClass<TDerivedCounted>(), nullptr);

  // Replacing keeps the index and hands back the old object.
  TCounted replacement(3);
  EXPECT_EQ(list.ReplaceFirstOfClass<TCounted>(&replacement, true), &plain);
  EXPECT_EQ(list.Items(2), &replacement);

  // No match: at the end, or at index 0.
  TDerivedCounted d1(4), d2(5);
  // The second argument only matters without a match: true puts the new item at the end, false at
  // index 0.
  EXPECT_EQ(list.ReplaceFirstOfClass<TDerivedCounted>(&d1, true), nullptr);
  EXPECT_TRUE(list.IsLast(&d1));
  TZelmarObjectList list2(false, {&other});
  EXPECT_EQ(list2.ReplaceFirstOfClass<TDerivedCounted>(&d2, false), nullptr);
  EXPECT_TRUE(list2.IsFirst(&d2));
  EXPECT_EQ(list2.Count(), 2);
  // Without a new item: extraction.
  EXPECT_EQ(list2.ReplaceFirstOfClass<TDerivedCounted>(nullptr, false), &d2);
  EXPECT_EQ(list2.Count(), 1);
}

TEST(ZelmarObjectList, ReplaceFirstOfClassInOwningListDoesNotDestroyTheOldObject)
{
  GDestroyed = 0;
  TCounted *old = new TCounted(1);
  TZelmarObjectList list(true, {old});
  TCounted *returned = list.ReplaceFirstOfClass<TCounted>(new TCounted(2), true);
  EXPECT_EQ(returned, old);
  EXPECT_EQ(GDestroyed, 0);
  // The replaced object belongs to the caller from here on, while its replacement belongs to the
  // list and is freed with it.
  delete returned;
}

TEST(ZelmarObjectList, RemoveAllAndIfNotExists)
{
  TCounted a(1), b(2), c(3);
  TZelmarObjectList list(false, {&a, &b, &a, &c});
  // RemoveAll returns how many entries went, not an index: a, b, a, c becomes b, c.
  EXPECT_EQ(list.RemoveAll(&a), 2);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0), &b);
  EXPECT_EQ(list.Items(1), &c);
  EXPECT_EQ(list.RemoveAll(&a), 0);

  // Returns the item's index either way: c is already at 1, while a is new and lands at 2.
  EXPECT_EQ(list.AddIfNotExists(&c), 1);
  EXPECT_EQ(list.AddIfNotExists(&a), 2);
  // The item is already in the list, so it stays where it is and index 0 is ignored.
  list.InsertIfNotExists(0, &a);
  EXPECT_EQ(list.Count(), 3);
  TCounted d(4);
  list.InsertIfNotExists(0, &d);
  EXPECT_TRUE(list.IsFirst(&d));
  // An empty list has no first item, so even null does not count as first.
  EXPECT_FALSE(TZelmarObjectList(false).IsFirst(nullptr));
  EXPECT_THROW(list.Items(4), EArgumentOutOfRangeException);

  TZelmarObjectList copy(false);
  copy.AddRange(list);
  // Adding a list to itself must take the four entries it had at the start, giving eight, and not
  // follow its own growth.
  copy.AddRange(copy);
  EXPECT_EQ(copy.Count(), 8);
}

TEST(ZelmarObjectStackQueue, OrderAndCapacity)
{
  TCounted a(1), b(2);
  TZelmarObjectStack stack;
  stack.SetCapacity(10);
  // The capacity may be larger than requested, so only the lower bound is tested.
  EXPECT_GE(stack.Capacity(), 10);
  stack.Push(&a);
  stack.Push(&b);
  EXPECT_TRUE(stack.AtLeast(2));
  EXPECT_EQ(stack.Peek(), &b);
  EXPECT_EQ(stack.Pop(), &b);
  EXPECT_EQ(stack.Pop(), &a);
  // Popping from an empty stack gives null and does not raise; the queue below behaves the same
  // way.
  EXPECT_EQ(stack.Pop(), nullptr);

  TZelmarObjectQueue queue;
  queue.Push(&a);
  queue.Push(&b);
  EXPECT_EQ(queue.Peek(), &a);
  EXPECT_EQ(queue.Pop(), &a);
  EXPECT_EQ(queue.Pop(), &b);
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(queue.Pop(), nullptr);
  queue.Push(&a);
  // One entry is still queued, so a capacity of 0 could not hold it and is refused.
  EXPECT_THROW(queue.SetCapacity(0), EListError);
}
