/*
 * Builds small component trees and checks what owners, names, notifications, loading, lists and
 * delayed freeing do to them. The helper classes override hooks such as Notification, Loaded and
 * SerializeList and record each call, and the tests compare those records. Most components are
 * created with new and freed by their owner, and a log of destructor calls shows the order.
 * Several tests free something while a list or queue still refers to it, so their order of
 * creation and deletion is part of what they check.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/component.h"
#include "support/log_capture.h"

using namespace zelmar;
using ::testing::ElementsAre;
using zelmar::test::TLogCapture;

namespace {

/* Records the removal notifications it gets and clears its reference. */
class TWatcher : public TComponent {
  ZELMAR_PUBLISHED(TWatcher, TComponent)
public:
  using TComponent::TComponent;
  // Cleared by Notification when the component it points to goes away. A test may also set it
  // directly, without asking for a notification.
  TComponent *Ref = nullptr;
  std::vector<TComponent *> Removed;
  void Watch(TComponent *C)
  {
    Ref = C;
    // Asks C to tell this watcher of its destruction, which is needed when the two don't share an
    // owner.
    C->FreeNotification(this);
  }

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override
  {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) {
      // Every removal is recorded, not just that of Ref. The pointers serve for counting only,
      // since the components behind them are being destroyed.
      Removed.push_back(AComponent);
      if (AComponent == Ref)
        Ref = nullptr;
    }
  }
};

/* Notes, in its destructor, what state it and its owner are in. */
class TDestroyProbe : public TComponent {
  ZELMAR_PUBLISHED(TDestroyProbe, TComponent)
public:
  // The log is kept by reference, so it must outlive the probe; the tests declare it before the
  // owner that frees the probes.
  TDestroyProbe(TComponent *AOwner, std::vector<std::string> &Log) : TComponent(AOwner), FLog(Log) {}
  ~TDestroyProbe() override
  {
    // This runs before the base destructor, so the name, state and owner can still be read.
    FLog.push_back(Name() + (ComponentState().Contains(csDestroying) ? " destroying" : " not destroying"));
    // An owner that is itself being destroyed has let go of the probe by now, so no owner line is
    // logged in that case.
    if (Owner())
      FLog.push_back(std::string("owner ") +
                     (Owner()->ComponentState().Contains(csDestroying) ? "destroying" : "alive"));
  }

private:
  std::vector<std::string> &FLog;
};

// A component whose main text is its caption and which may hold a published sub-component, used by
// the naming, section and translation tests.
class TTestButton : public TZelmarComponent {
  ZELMAR_PUBLISHED(TTestButton, TZelmarComponent)
public:
  using TZelmarComponent::TZelmarComponent;
  static void PublishProperties(TPropertyBuilder<TTestButton> &P)
  {
    P.Property("Caption", &TTestButton::Caption, &TTestButton::SetCaption).Sections({psBasic, psLayout});
    // No setter is given, so this property can only be read; CreateImage fills it.
    P.Property("Image", &TTestButton::Image);
  }
  std::string GetMainText() const override { return FCaption; }
  void SetMainText(const std::string &Value) override
  {
    // Counts calls made through the main text only, not SetCaption, so a test can tell "not
    // called" from "called with the same text".
    ++SetMainTextCalls;
    FCaption = Value;
  }
  void TranslateProperties(const TTranslatePropertyEvent &Event) override
  {
    // An empty caption isn't offered for translation. Otherwise FCaption itself is passed, so the
    // handler changes it in place.
    if (!FCaption.empty())
      Event(this, "Caption", FCaption);
  }
  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &Value) { FCaption = Value; }
  TZelmarComponent *Image() const { return FImage; }
  void CreateImage()
  {
    FImage = new TTestButton(this);
    // The mark makes the image a part of this button rather than a component of its own; its
    // property then leads the translation walk to it.
    FImage->SetSubComponent(true);
  }
  int SetMainTextCalls = 0;

private:
  std::string FCaption;
  TZelmarComponent *FImage = nullptr;
};

class TLoadProbe : public TZelmarComponent {
  ZELMAR_PUBLISHED(TLoadProbe, TZelmarComponent)
public:
  using TZelmarComponent::TZelmarComponent;
  std::vector<std::string> Log;

protected:
  void Loading() override
  {
    TZelmarComponent::Loading();
    // Logged after the inherited call, so the digit is the loading flag as the base class leaves
    // it.
    Log.push_back(std::string("Loading ") + (IsLoading() ? "1" : "0"));
  }
  void Loaded() override
  {
    TZelmarComponent::Loaded();
    Log.push_back(std::string("Loaded ") + (IsLoading() ? "1" : "0"));
  }
};

/* A platform component (not an engine component) with a published sub-component. */
class TPlainHolder : public TComponent {
  ZELMAR_PUBLISHED(TPlainHolder, TComponent)
public:
  explicit TPlainHolder(TComponent *AOwner) : TComponent(AOwner)
  {
    FButton = new TTestButton(this);
    FButton->SetSubComponent(true);
    FButton->SetName("Inner");
    // Naming the button may already have put "Inner" into the caption, so the text the tests
    // expect is set explicitly.
    FButton->SetCaption("Hello");
  }
  static void PublishProperties(TPropertyBuilder<TPlainHolder> &P)
  {
    P.Property("Button", &TPlainHolder::Button);
  }
  TTestButton *Button() const { return FButton; }

private:
  TTestButton *FButton;
};

/* Records the lists a component serializes, and can call the list callbacks. */
class TRecordingProcess : public TSerializationProcess {
public:
  std::vector<std::string> Keys;
  std::vector<TComponent *> Enumerated;
  // Chooses which callback SerializeList makes: false lists the children as a writer would, true
  // empties the list as a reader does before it adds its own.
  bool Clear = false;
  void SerializeInteger(const std::string &, Integer &, bool) override {}
  void SerializeBoolean(const std::string &, bool &, bool) override {}
  void SerializeString(const std::string &, std::string &, bool) override {}
  void SerializeSingle(const std::string &, Single &, bool) override {}
  void SerializeSubComponent(const std::string &, TComponent *, bool) override {}
  void SerializeList(const std::string &Key, const TListEnumerateEvent &ListEnumerate, const TListAddEvent &,
                     const TListClearEvent &ListClear) override
  {
    Keys.push_back(Key);
    if (Clear)
      ListClear();
    else
      ListEnumerate(TGetChildProc::Method<&TRecordingProcess::Add>(this));
  }
  bool InternalHasNonEmptySet(const std::string &) override { return false; }

private:
  void Add(TComponent *C) { Enumerated.push_back(C); }
};

} // namespace

TEST(Component, OwnerFreesOwnedAndForgetsFreedOnes)
{
  std::vector<std::string> Log;
  auto *Root = new TComponent(nullptr);
  auto *A = new TDestroyProbe(Root, Log);
  A->SetName("A");
  auto *B = new TDestroyProbe(Root, Log);
  B->SetName("B");
  auto *C = new TDestroyProbe(A, Log);
  C->SetName("C");
  EXPECT_EQ(Root->ComponentCount(), 2);
  EXPECT_EQ(B->ComponentIndex(), 1);

  // Root lives on, so B still sees its owner, and B must leave the owner's list by itself.
  delete B;
  EXPECT_EQ(Root->ComponentCount(), 1);
  EXPECT_EQ(Root->Components(0), A);
  EXPECT_THAT(Log, ElementsAre("B destroying", "owner alive"));

  Log.clear();
  delete Root; // frees A, which frees C; every one is marked destroying first
  // Owners go before what they own, and neither probe logs an owner line, because each had been
  // detached before its destructor ran.
  EXPECT_THAT(Log, ElementsAre("A destroying", "C destroying"));
  EXPECT_THROW(TComponent(nullptr).Components(0), EListError);
}

TEST(Component, NamesAreValidatedAndUniqueUnderOneOwner)
{
  TComponent Root(nullptr);
  auto *A = new TComponent(&Root);
  auto *B = new TComponent(&Root);
  A->SetName("Button1");
  // Lookup ignores case. An empty name finds nothing, although B has no name at this point.
  EXPECT_EQ(Root.FindComponent("BUTTON1"), A);
  EXPECT_EQ(Root.FindComponent(""), nullptr);

  // A name can't start with a digit or hold a space, a hyphen or a letter outside ASCII.
  for (const char *Bad : {"1abc", "a b", "a-b", "ä"})
    EXPECT_THROW(B->SetName(Bad), EComponentError) << Bad;
  try {
    B->SetName("button1");
    FAIL();
  } catch (const EComponentError &E) {
    EXPECT_EQ(E.Message(), "Duplicate component name: \"button1\"");
  }
  // The refused names left the old, empty one in place.
  EXPECT_EQ(B->Name(), "");
  // A component doesn't clash with itself, so a change of case alone is accepted.
  A->SetName("BUTTON1"); // only the case changes
  EXPECT_EQ(A->Name(), "BUTTON1");
  EXPECT_NO_THROW(B->SetName("_ok_2"));

  // Empty names may repeat; inserting a component with a taken name raises.
  auto *C = new TComponent(&Root);
  EXPECT_EQ(C->Name(), "");
  TComponent Other(nullptr);
  auto *D = new TComponent(&Other);
  D->SetName("button1");
  // The taken name is noticed before anything moves: D keeps its old owner. Once renamed, it
  // changes owner and leaves the first list.
  EXPECT_THROW(Root.InsertComponent(D), EComponentError);
  EXPECT_EQ(D->Owner(), &Other);
  D->SetName("Moved");
  Root.InsertComponent(D);
  EXPECT_EQ(D->Owner(), &Root);
  EXPECT_EQ(Other.ComponentCount(), 0);
  // Root already owns D, so this would close a ring of owners in which each frees the other.
  EXPECT_THROW(D->InsertComponent(&Root), EComponentError);
}

TEST(Component, FreeNotificationClearsReferencesBothWays)
{
  auto *Target = new TComponent(nullptr);
  auto *W1 = new TWatcher(nullptr);
  auto *W2 = new TWatcher(nullptr);
  W1->Watch(Target);
  W2->Watch(Target);
  // A second request adds no second link, so the deletion below is reported to W2 only once.
  W2->Watch(Target); // linked once
  delete Target;
  EXPECT_EQ(W1->Ref, nullptr);
  EXPECT_EQ(W2->Ref, nullptr);
  EXPECT_EQ(W2->Removed.size(), 1u);

  // The watcher dies first: the target must not notify it later (ASan checks).
  auto *Target2 = new TComponent(nullptr);
  W1->Watch(Target2);
  // The watcher's end has to cut the link from its side, or deleting Target2 would call into freed
  // memory.
  delete W1;
  delete Target2;

  // A withdrawn request is not notified.
  auto *Target3 = new TComponent(nullptr);
  W2->Watch(Target3);
  Target3->RemoveFreeNotification(W2);
  // Removed still holds the first target; it is emptied so that only a report about Target3 could
  // fill it.
  W2->Removed.clear();
  delete Target3;
  EXPECT_TRUE(W2->Removed.empty());
  delete W2;
}

TEST(Component, OwnerPassesRemovalOnToOwnedComponents)
{
  TComponent Root(nullptr);
  auto *W = new TWatcher(&Root);
  auto *Sibling = new TComponent(&Root);
  W->Ref = Sibling; // no explicit request: the owner tells its components
  delete Sibling;
  EXPECT_EQ(W->Ref, nullptr);
}

TEST(Component, ExceptionInNotificationDuringFreeIsContained)
{
  class TThrower : public TComponent {
  public:
    using TComponent::TComponent;

  protected:
    void Notification(TComponent *AComponent, TOperation Operation) override
    {
      TComponent::Notification(AComponent, Operation);
      if (Operation == opRemove)
        throw Exception("handler failed");
    }
  };
  auto *T = new TThrower(nullptr);
  auto *Target = new TComponent(nullptr);
  Target->FreeNotification(T);
  // The capture has to exist before the delete, since the warning is written during it.
  TLogCapture Warnings;
  delete Target; // must not terminate
  const std::string Err = Warnings.WarningText();
  EXPECT_THAT(Err, testing::HasSubstr("handler failed"));
  delete T;
}

TEST(Component, MainTextFollowsName)
{
  TTestButton B(nullptr);
  B.SetName("Button1");
  // The text follows the name as long as it equals the old name. Here both were empty, and then
  // both were "Button1".
  EXPECT_EQ(B.Caption(), "Button1");
  B.SetName("Button2");
  EXPECT_EQ(B.Caption(), "Button2");
  const int Calls = B.SetMainTextCalls;
  B.SetName("Button2"); // same name: nothing at all
  EXPECT_EQ(B.SetMainTextCalls, Calls);
  B.SetMainText("OK");
  // "OK" differs from the old name "Button2", so the text counts as the user's own and stays.
  B.SetName("Button3");
  EXPECT_EQ(B.Caption(), "OK");

  // Invalid name: nothing changes.
  B.SetMainText("Button3");
  // The text equals the name again and would follow a valid one, so its staying the same shows
  // that the name is checked first.
  EXPECT_THROW(B.SetName("3x"), EComponentError);
  EXPECT_EQ(B.Caption(), "Button3");

  // Not while the component or its owner loads.
  B.StartLoading();
  // The texts match, yet nothing is copied: a loading component gets its text from the stored
  // data.
  B.SetName("Button4");
  EXPECT_EQ(B.Caption(), "Button3");
  B.FinishLoading();

  TTestButton Owner(nullptr);
  auto *Child = new TTestButton(&Owner);
  Owner.StartLoading();
  Child->SetName("Child1");
  EXPECT_EQ(Child->Caption(), "");
  Owner.FinishLoading();
  // The owner has finished loading, but the caption is still empty while the old name is "Child1".
  // They differ, so the text no longer follows.
  Child->SetName("Child2");
  EXPECT_EQ(Child->Caption(), "");
}

TEST(Component, LoadingBracketsAndSections)
{
  TLoadProbe P(nullptr);
  P.StartLoading();
  EXPECT_TRUE(P.IsLoading());
  EXPECT_TRUE(P.ComponentState().Contains(csLoading));
  P.FinishLoading();
  // Both entries show 0: the flag isn't yet up while Loading runs, and is already down once the
  // inherited Loaded returns.
  EXPECT_THAT(P.Log, ElementsAre("Loading 0", "Loaded 0"));
  EXPECT_FALSE(P.ComponentState().Contains(csLoading));

  TTestButton B(nullptr);
  EXPECT_EQ(B.PropertySections("Name"), TPropertySections{psBasic});
  // Property names are matched with their case here, unlike component names.
  EXPECT_TRUE(B.PropertySections("name").Empty());
  EXPECT_TRUE(B.PropertySections("Tag").Empty());
  EXPECT_EQ(B.PropertySections("Caption"), (TPropertySections{psBasic, psLayout}));

  B.MarkTransient();
  EXPECT_TRUE(B.ComponentStyle().Contains(csTransient));
}

TEST(Component, NonVisualComponents)
{
  TZelmarComponent Root(nullptr);
  // Owned by Root and also on the stack. It is declared later and so destroyed first, which takes
  // it off Root's list before Root frees what it owns.
  TZelmarComponent Parent(&Root);
  EXPECT_EQ(Parent.NonVisualComponentsCount(), 0);
  EXPECT_EQ(Parent.NonVisualComponentsIndexOf(&Root), -1);
  // A component that never had such a child raises ERangeError, while a bad index into a filled
  // list, further down, raises EListError.
  EXPECT_THROW(Parent.GetNonVisualComponent(0), ERangeError);

  auto *A = new TZelmarComponent(&Root);
  auto *B = new TZelmarComponent(&Root);
  auto *C = new TZelmarComponent(&Root);
  Parent.AddNonVisualComponent(A);
  Parent.AddNonVisualComponent(C);
  // Goes between A and C, giving the order A, B, C that the enumeration has to show.
  Parent.InsertNonVisualComponent(1, B);
  EXPECT_EQ(Parent.NonVisualComponentsIndexOf(B), 1);
  EXPECT_THROW(Parent.GetNonVisualComponent(3), EListError);

  std::vector<TComponent *> Seen;
  for (TComponent *X : Parent.NonVisualComponentsEnumerate())
    Seen.push_back(X);
  EXPECT_THAT(Seen, ElementsAre(A, B, C));

  delete B; // freed by anyone: leaves the list
  EXPECT_EQ(Parent.NonVisualComponentsCount(), 2);
  Parent.RemoveNonVisualComponent(A); // not freed
  EXPECT_EQ(Parent.NonVisualComponentsCount(), 1);
  // The list only refers to its components; A still belongs to Root, which frees it.
  EXPECT_EQ(A->Owner(), &Root);
}

TEST(Component, SerializeExtrasSkipsAndKeepsTransientAndSubComponents)
{
  TZelmarComponent Root(nullptr);
  auto *Parent = new TZelmarComponent(&Root);
  auto *Plain = new TZelmarComponent(&Root);
  auto *Transient = new TZelmarComponent(&Root);
  Transient->MarkTransient();
  auto *Sub = new TZelmarComponent(&Root);
  Sub->SetSubComponent(true);
  auto *Plain2 = new TZelmarComponent(&Root);
  for (TComponent *C : {static_cast<TComponent *>(Plain), static_cast<TComponent *>(Transient),
                        static_cast<TComponent *>(Sub), static_cast<TComponent *>(Plain2)})
    Parent->AddNonVisualComponent(C);

  TRecordingProcess Writer;
  Parent->SerializeExtras(Writer);
  EXPECT_THAT(Writer.Keys, ElementsAre("NonVisualComponents"));
  // Transient and sub-components aren't written, so a reader couldn't bring them back. That is why
  // the clear below has to spare them.
  EXPECT_THAT(Writer.Enumerated, ElementsAre(Plain, Plain2));

  TRecordingProcess Reader;
  Reader.Clear = true;
  Parent->SerializeExtras(Reader);
  // Only Plain and Plain2 are freed. The two kept ones move up to indexes 0 and 1 in their old
  // order.
  EXPECT_EQ(Parent->NonVisualComponentsCount(), 2);
  EXPECT_EQ(Parent->GetNonVisualComponent(0), Transient);
  EXPECT_EQ(Parent->GetNonVisualComponent(1), Sub);
  EXPECT_EQ(Root.ComponentCount(), 3); // Parent, Transient, Sub
}

TEST(Component, ClearFreesChildrenThatFreeOtherListedChildren)
{
  TZelmarComponent Root(nullptr);
  TZelmarComponent Parent(nullptr);
  auto *Outer = new TZelmarComponent(&Root);
  auto *Inner1 = new TZelmarComponent(Outer);
  auto *Inner2 = new TZelmarComponent(Outer);
  Parent.AddNonVisualComponent(Inner1);
  Parent.AddNonVisualComponent(Inner2);
  Parent.AddNonVisualComponent(Outer); // freeing it frees both others
  TRecordingProcess Reader;
  // If Outer is freed first, that one deletion takes all three entries out. The clear can't trust
  // an index, or a pointer copied earlier, across a deletion.
  Reader.Clear = true;
  Parent.SerializeExtras(Reader);
  EXPECT_EQ(Parent.NonVisualComponentsCount(), 0);
  EXPECT_EQ(Root.ComponentCount(), 0);
}

TEST(Component, ComponentListDropsFreedComponents)
{
  auto *A = new TComponent(nullptr);
  auto *B = new TComponent(nullptr);
  {
    TComponentList L;
    L.Add(A);
    L.Add(B);
    // A is listed twice on purpose: its deletion has to remove both entries, leaving B at index 0.
    L.Add(A);
    delete A; // both entries go
    ASSERT_EQ(L.Count(), 1);
    EXPECT_EQ(L[0], B);
    EXPECT_THROW(L.Items(1), EListError);

    // Removing one of two entries keeps watching for the other.
    L.Add(B);
    // Returns the index of the entry it removed, the first of two. The second stays, so the list
    // must still hear of B's end.
    EXPECT_EQ(L.Remove(B), 0);
    ASSERT_EQ(L.Count(), 1);
    auto *C = new TComponent(nullptr);
    L.Insert(0, C);
    L.Clear();
    // Clear has to withdraw the request for notice as well as the entry, or this deletion would
    // report to a list that no longer holds C.
    delete C; // not watched any more: nothing to touch
  }
  delete B; // the list died first
}

TEST(Component, ProposeComponentName)
{
  auto Never = [](const TObject *) { return false; };
  auto Info = [&](const char *Name) {
    // A class description made from a name alone, since only the name is needed here. The plus
    // sign turns the lambda, which captures nothing, into a plain function pointer.
    return std::make_unique<TClassInfo>(Name, nullptr, nullptr, +Never, false);
  };
  TComponent Container(nullptr);
  // The class prefix is dropped and the first free number added, so once Button1 exists under the
  // container the next proposal is Button2.
  EXPECT_EQ(ProposeComponentName(*Info("TZelmarButton"), &Container), "Button1");
  (new TComponent(&Container))->SetName("Button1");
  EXPECT_EQ(ProposeComponentName(*Info("TZelmarButton"), &Container), "Button2");
  EXPECT_EQ(ProposeComponentName(*Info("TZelmarUserInterface"), &Container), "Group1");
  EXPECT_EQ(ProposeComponentName(*Info("TZelmarUserInterfaceFont"), &Container), "Font1");
  // A name can't begin with a digit, so a leading "2D" or "3D" moves behind the rest: "2DShape"
  // becomes "Shape2D", then "Shape2D1".
  EXPECT_EQ(ProposeComponentName(*Info("T2DShape"), &Container), "Shape2D1");
  EXPECT_EQ(ProposeComponentName(*Info("T3DGizmo"), &Container), "Gizmo3D1");
  // Other leading digits are kept, with "Component" put before them to make the name valid.
  EXPECT_EQ(ProposeComponentName(*Info("T7Up"), &Container), "Component7Up1");
  EXPECT_EQ(ProposeComponentName(*Info("TZelmarButton"), &Container, "Camera"), "Camera1");
}

TEST(Component, CreateIfNeeded)
{
  TComponent Owner(nullptr);
  TTestButton *B = nullptr;
  // Creates the button only while the pointer is null and stores it there. The second call finds
  // it set and must leave the same object.
  CreateIfNeeded(B, &Owner);
  ASSERT_NE(B, nullptr);
  TTestButton *Same = B;
  CreateIfNeeded(B, &Owner);
  EXPECT_EQ(B, Same);
  TComponent *C = nullptr;
  // The pointer's type is only TComponent here, so the class to create comes from the class
  // information.
  CreateIfNeeded(C, TTestButton::StaticClassInfo(), &Owner);
  EXPECT_EQ(C->ClassName(), "TTestButton");
  EXPECT_EQ(Owner.ComponentCount(), 2);
}

TEST(Component, ComponentMap)
{
  TComponent Owner(nullptr);
  auto *A = new TComponent(&Owner);
  auto *B = new TComponent(&Owner);
  TComponentMap Map;
  Map.Add("Button1", A);
  EXPECT_EQ(Map.Items("BUTTON1"), A);
  EXPECT_TRUE(Map.ContainsKey("button1"));
  // The key differs only in case, so the value is replaced and no second entry appears.
  Map.AddOrSetValue("BUTTON1", B);
  EXPECT_EQ(Map.Count(), 1);
  EXPECT_EQ(Map.Items("Button1"), B);

  struct TCase {
    std::function<void()> Call;
    const char *Message;
  };
  const TCase Cases[] = {
      {[&] { Map.Add("", A); }, "Cannot add empty key to TComponentMap"},
      {[&] { Map.AddOrSetValue("", A); }, "Cannot add empty key to TComponentMap"},
      {[&] { Map.Add("X", nullptr); }, "Cannot add nil value to TComponentMap"},
      {[&] { Map.AddOrSetValue("X", nullptr); }, "Cannot add nil value to TComponentMap"},
      {[&] { Map.Items("Missing"); }, "Dictionary key does not exist"},
      {[&] { Map.Add("button1", A); }, "Duplicates not allowed in dictionary"},
  };
  for (const TCase &C : Cases) {
    try {
      C.Call();
      // Records a failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << C.Message;
    } catch (const EListError &E) {
      EXPECT_EQ(E.Message(), C.Message);
    }
  }
  EXPECT_EQ(Map.Count(), 1);
  // Starts as a valid pointer, so the null afterwards proves that a failed lookup sets it.
  TComponent *Found = A;
  EXPECT_FALSE(Map.TryGetValue("nothing", Found));
  EXPECT_EQ(Found, nullptr);

  EXPECT_EQ(TComponentMap::HashKey(""), 2166136261u);
  EXPECT_EQ(TComponentMap::HashKey("a"), 0xE40C292Cu);
  // Keys that differ only in case count as equal, so they need equal hashes, or a lookup would
  // miss the entry.
  EXPECT_EQ(TComponentMap::HashKey("A"), 0xE40C292Cu);
}

TEST(Component, TranslateAllPropertiesWalksTheTree)
{
  std::vector<std::string> Seen;
  struct TTranslator {
    std::vector<std::string> *Seen;
    void Translate(TZelmarComponent *Sender, const std::string &PropertyName, std::string &Value)
    {
      Seen->push_back(Sender->Name() + "." + PropertyName + "=" + Value);
      // Value refers to the component's own text, so this changes the caption. The line above has
      // to record the old text first.
      Value = "[" + Value + "]";
    }
  } Translator{&Seen};
  const auto Event = TTranslatePropertyEvent::Method<&TTranslator::Translate>(&Translator);

  TComponent Owner(nullptr);
  auto *Root = new TTestButton(&Owner);
  Root->SetName("Root");
  Root->CreateImage();
  static_cast<TTestButton *>(Root->Image())->SetCaption("Pic");
  auto *Child = new TTestButton(&Owner);
  Child->SetName("Child");
  Child->SetCaption("Go");
  auto *Empty = new TTestButton(&Owner);
  Empty->SetName("Empty");
  // Naming it made the caption "Empty"; it is cleared here so that the walk has nothing to offer
  // for this button.
  Empty->SetCaption("");
  Root->AddNonVisualComponent(Child);
  Root->AddNonVisualComponent(Empty);
  TranslateAllProperties(Root, Event);
  // The order is the component itself, then its non-visual children, then its sub-components. The
  // image has no name, hence the bare dot.
  EXPECT_THAT(Seen, ElementsAre("Root.Caption=Root", "Child.Caption=Go", ".Caption=Pic"));
  EXPECT_EQ(Child->Caption(), "[Go]");

  // A platform component that is no engine component: its sub-components still count.
  Seen.clear();
  TPlainHolder Holder(nullptr);
  TranslateAllProperties(&Holder, Event);
  EXPECT_THAT(Seen, ElementsAre("Inner.Caption=Hello"));
}

TEST(Component, FreeDelayed)
{
  auto &App = ApplicationProperties();
  // The queue belongs to an object shared by the whole program, so the test empties it before
  // counting.
  App.FreeDelayedComponents(); // nothing queued yet, or left from elsewhere
  std::vector<std::string> Log;
  TComponent Owner(nullptr);
  auto *A = new TDestroyProbe(&Owner, Log);
  A->SetName("A");
  auto *B = new TDestroyProbe(&Owner, Log);
  B->SetName("B");
  App.FreeDelayed(A);
  App.FreeDelayed(A);
  App.FreeDelayed(B);
  ASSERT_NE(App.PendingFree(), nullptr);
  // Three requests but two entries, because A was queued twice; a second entry would lead to a
  // second deletion.
  EXPECT_EQ(App.PendingFree()->Count(), 2);
  delete B; // freed elsewhere first: leaves the queue
  EXPECT_EQ(App.PendingFree()->Count(), 1);
  Log.clear();
  App.NotifyUpdateEnd();
  EXPECT_THAT(Log, ElementsAre("A destroying", "owner alive"));
  EXPECT_EQ(App.PendingFree()->Count(), 0);
  EXPECT_EQ(Owner.ComponentCount(), 0);

  // A queued component whose destruction frees another queued one (and one
  // queued earlier, below it): each is freed once and the queue ends empty.
  auto *Parent = new TDestroyProbe(&Owner, Log);
  Parent->SetName("Parent");
  auto *Child = new TDestroyProbe(Parent, Log);
  Child->SetName("Child");
  auto *Other = new TDestroyProbe(&Owner, Log);
  Other->SetName("Other");
  App.FreeDelayed(Child);
  App.FreeDelayed(Other);
  App.FreeDelayed(Parent);
  Log.clear();
  App.NotifyUpdate();
  // The queue holds Child, Other, Parent and is worked from its end. Parent goes first and frees
  // Child, which thereby leaves the queue, and then Other follows. Child logs no owner line
  // because Parent had already let go of it.
  EXPECT_THAT(Log, ElementsAre("Parent destroying", "owner alive", "Child destroying", "Other destroying",
                               "owner alive"));
  EXPECT_EQ(App.PendingFree()->Count(), 0);
  EXPECT_EQ(Owner.ComponentCount(), 0);
}
