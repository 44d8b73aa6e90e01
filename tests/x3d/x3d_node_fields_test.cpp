// SFNode and MFNode fields, node lists and the node events.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_lexer.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "support/log_capture.h"
#include "x3d/x3d_test_nodes.h"

using namespace zelmar;
using zelmar::test::TTestScene;

namespace zelmar {

/* A node that writes its name: the node writer stands in for the layout tests. */
class TTestWrittenNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TTestWrittenNode, TAbstractChildNode)
public:
  void NodeSaveToStream(TX3DWriter &Writer, const std::string &) override { Writer.WriteIndent(X3DName()); }
};
ZELMAR_X3D_NODE_CLASS_INFO(TTestWrittenNode, TAbstractChildNode, "TestWritten")

} // namespace zelmar

namespace {

/* Counts the destructions of the nodes it watches. */
class TNodeFreedCounter {
public:
  int Count = 0;
  template <class T> T *Watch(T *Node)
  {
    Node->AddDestructionNotification(
        TNodeDestructionNotification::Method<&TNodeFreedCounter::Destroyed>(this));
    return Node;
  }

private:
  void Destroyed(TX3DNode &) { ++Count; }
};

/* A functionality that the functionality-accepting fields look for. */
class TTestFunctionality : public TNodeFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(TTestFunctionality, TNodeFunctionality)
};

std::string Written(TX3DField &Field, TX3DEncoding Encoding = xeClassic, bool Indented = false)
{
  TStringStream S;
  TX3DWriter W(S, {3, 3}, Encoding);
  if (Indented)
    W.IncIndent();
  Field.SaveToStreamValue(W);
  return S.DataString();
}

} // namespace

TEST(X3DSFNode, SetValueAndCallback)
{
  TMetadataSetNode *Owner = TMetadataSetNode::Create("Owner");
  TMetadataStringNode *A = TMetadataStringNode::Create("A");
  std::vector<std::string> Calls;
  struct TWatcher {
    std::vector<std::string> *Calls;
    void Before(TSFNode &Sender, TX3DNode *NewNode)
    {
      Calls->push_back((Sender.Value() ? Sender.Value()->X3DName() : "nil") + "->" +
                       (NewNode ? NewNode->X3DName() : "nil"));
    }
  } Watcher{&Calls};
  TSFNode *F = Owner->FdMetadata;
  F->SetOnBeforeValueChange(TNodeChangeEvent::Method<&TWatcher::Before>(&Watcher));
  F->SetValue(A);
  F->SetValue(A); // the same node: no call, no second holding
  EXPECT_EQ(A->ParentFieldsCount(), 1);
  EXPECT_FALSE(F->EqualsDefaultValue());
  F->AssignDefaultValueFromValue(); // value and default: the field is listed twice
  EXPECT_EQ(A->ParentFieldsCount(), 2);
  EXPECT_TRUE(F->EqualsDefaultValue());
  F->SetValue(nullptr);
  EXPECT_EQ(Calls, (std::vector<std::string>{"nil->A", "A->nil"}));
  EXPECT_EQ(A->ParentFieldsCount(), 1);
  F->SetDefaultValue(nullptr); // A's last holder
  EXPECT_EQ(Written(*F), "NULL");
  EXPECT_EQ(F->SaveToXmlValue(), sxAttribute);
  Owner->FreeIfUnused();
}

TEST(X3DSFNode, WeakLink)
{
  TNodeFreedCounter Freed;
  TMetadataSetNode *Owner = Freed.Watch(TMetadataSetNode::Create("Owner"));
  TWorldInfoNode *Target = Freed.Watch(TWorldInfoNode::Create("Target"));
  TSFNode *F = Owner->FdMetadata;
  int Calls = 0;
  struct TCount {
    int *Calls;
    void Before(TSFNode &, TX3DNode *) { ++*Calls; }
  } Counter{&Calls};
  F->SetWeakLink(true);
  F->SetValue(Target);
  F->SetOnBeforeValueChange(TNodeChangeEvent::Method<&TCount::Before>(&Counter));
  EXPECT_EQ(Target->ParentFieldsCount(), 0);
  EXPECT_TRUE(Target->IsUnused());
  try {
    F->SetWeakLink(false);
    FAIL();
  } catch (const EInternalError &E) {
    EXPECT_NE(E.Message().find("TSFNode.WeakLink cannot change when some node is already assigned"),
              std::string::npos);
  }
  // The target destroyed elsewhere: the field becomes nil without a call.
  Target->FreeIfUnused();
  EXPECT_EQ(F->Value(), nullptr);
  EXPECT_EQ(Calls, 0);
  EXPECT_EQ(F->Enumerate(TEnumerateChildrenFunction()), nullptr);
  Owner->FreeIfUnused();
  EXPECT_EQ(Freed.Count, 2);
}

TEST(X3DNodeFields, AllowedChildren)
{
  TMetadataSetNode *Set = TMetadataSetNode::Create("Set");
  TMetadataStringNode *Meta = TMetadataStringNode::Create();
  TWorldInfoNode *Info = TWorldInfoNode::Create();
  TWorldInfoNode *WithF = TWorldInfoNode::Create();
  WithF->AddFunctionality(std::make_unique<TTestFunctionality>(WithF));

  const auto ByFunctionalityOwned =
      TMFNode::CreateForFunctionality(Set, false, "byFunc", TTestFunctionality::StaticClass());
  TMFNode &ByFunctionality = *ByFunctionalityOwned;
  TSFNode Any(Set, false, "any");
  const struct {
    TX3DField *Field;
    TX3DNode *Child;
    bool Allowed;
  } Cases[] = {
      {Set->FdValue, Meta, true},      {Set->FdValue, Info, false},       {Set->FdValue, nullptr, true},
      {Set->FdMetadata, Set, true},    {Set->FdMetadata, Info, false},    {&ByFunctionality, WithF, true},
      {&ByFunctionality, Info, false}, {&ByFunctionality, nullptr, true}, {&Any, Info, true},
  };
  for (const auto &C : Cases) {
    if (auto *SF = dynamic_cast<TSFNode *>(C.Field))
      EXPECT_EQ(SF->ChildAllowed(C.Child), C.Allowed) << C.Field->Name();
    else
      EXPECT_EQ(static_cast<TMFNode *>(C.Field)->ChildAllowed(C.Child), C.Allowed) << C.Field->Name();
  }

  // Advisory: the node is stored, the reader's warning names type, field and parent.
  test::TLogCapture Capture;
  Set->FdValue->Add(Info);
  Set->FdValue->WarningIfChildNotAllowed(Info);
  Set->FdValue->WarningIfChildNotAllowed(Meta);
  TSFNode Orphan(nullptr, false, "orphan", {TAbstractMetadataNode::StaticClass()});
  Orphan.WarningIfChildNotAllowed(Info);
  EXPECT_EQ(
      Capture.Warnings(),
      (std::vector<std::string>{"X3D: Node \"WorldInfo\" is not allowed in the field \"value\" of the node "
                                "\"MetadataSet\"",
                                "X3D: Node \"WorldInfo\" is not allowed in the field \"orphan\""}));
  EXPECT_EQ(Set->FdValue->Items(0), Info);
  Meta->FreeIfUnused();
  WithF->FreeIfUnused();
  Set->FreeIfUnused(); // frees Info with it; the stack fields go first (they hold nothing)
}

TEST(X3DMFNode, ItemOperations)
{
  TNodeFreedCounter Freed;
  TMetadataSetNode *Set = TMetadataSetNode::Create("Set");
  TMFNode *F = Set->FdValue;
  try {
    F->Add(nullptr);
    FAIL();
  } catch (const EX3DError &E) {
    EXPECT_EQ(E.Message(), "Cannot add nil node to an MFNode field MetadataSet(Set).value");
  }
  EXPECT_EQ(F->Count(), 0);
  EXPECT_EQ(Written(*F), "[]");

  TX3DNode *N[4];
  for (int I = 0; I < 4; ++I)
    N[I] = Freed.Watch(TMetadataStringNode::Create("N" + std::to_string(I)));
  F->AssignItems({N[0], N[1], N[2]});
  F->Insert(1, N[3]); // N0 N3 N1 N2
  EXPECT_EQ(F->IndexOf(N[3]), 1);
  EXPECT_EQ(F->FindName("N1"), N[1]);
  EXPECT_EQ(F->IndexOfName("N2"), 3);
  EXPECT_EQ(F->FindName(""), nullptr);
  EXPECT_TRUE(F->Contains(N[2]));
  EXPECT_EQ(F->Remove(N[3]), 1);
  EXPECT_EQ(Freed.Count, 1);
  EXPECT_EQ(F->Remove(N[3]), -1);

  // Removal while walking: the walk reads the count each step and never reads past the end.
  std::vector<std::string> Seen;
  for (auto E = F->GetEnumerator(); E.MoveNext();) {
    Seen.push_back(E.Current()->X3DName());
    F->Delete(0);
  }
  EXPECT_EQ(Seen, (std::vector<std::string>{"N0", "N2"}));
  EXPECT_EQ(F->Count(), 1);
  EXPECT_EQ(Freed.Count, 3);

  // SetCount: shrinking releases, growing appends nils (written as nothing).
  F->SetCount(3);
  EXPECT_EQ(F->Items(2), nullptr);
  F->SetCount(0);
  EXPECT_EQ(Freed.Count, 4);

  // Equality is by identity; the default is the empty list.
  TMetadataSetNode *Other = TMetadataSetNode::Create();
  TMetadataStringNode *S = TMetadataStringNode::Create();
  EXPECT_TRUE(F->EqualsDefaultValue());
  F->Add(S);
  Other->FdValue->Add(S);
  EXPECT_TRUE(F->FastEqualsValue(*Other->FdValue));
  EXPECT_TRUE(F->Equals(*Other->FdValue));
  EXPECT_FALSE(F->EqualsDefaultValue());
  Other->FdValue->Add(S);
  EXPECT_FALSE(F->Equals(*Other->FdValue));
  Other->FdValue->AssignValue(*F);
  EXPECT_EQ(S->ParentFieldsCount(), 2);
  EXPECT_THROW(F->AssignValue(*Set->FdName), EX3DFieldAssignInvalidClass);

  // Enumerate stops at the first non-nil answer.
  void *Mark = &Freed;
  struct TFind {
    void *Mark;
    TX3DNode *Wanted;
    void *Check(TX3DNode *, TX3DNode *Child) { return Child == Wanted ? Mark : nullptr; }
  } Find{Mark, S};
  EXPECT_EQ(F->Enumerate(TEnumerateChildrenFunction::Method<&TFind::Check>(&Find)), Mark);
  Find.Wanted = Set;
  EXPECT_EQ(F->Enumerate(TEnumerateChildrenFunction::Method<&TFind::Check>(&Find)), nullptr);
  Other->FreeIfUnused();
  Set->FreeIfUnused();
}

TEST(X3DMFNode, ParseEmptyAndNull)
{
  TMetadataSetNode *Set = TMetadataSetNode::Create();
  TMetadataStringNode *S = TMetadataStringNode::Create();
  Set->FdValue->Add(S);
  Set->FdMetadata->SetValue(TMetadataStringNode::Create());
  test::ParseText(*Set->FdValue, "[ ]");
  EXPECT_EQ(Set->FdValue->Count(), 0);
  test::ParseText(*Set->FdMetadata, "NULL");
  EXPECT_EQ(Set->FdMetadata->Value(), nullptr);
  // A node value needs the node reader; the field says so and changes nothing more.
  EXPECT_THROW(test::ParseText(*Set->FdMetadata, "WorldInfo { }"), EX3DParserError);
  EXPECT_THROW(test::ParseText(*Set->FdValue, "[ WorldInfo { } ]"), EX3DParserError);
  Set->FreeIfUnused();
}

TEST(X3DNodeFields, SendAndEvents)
{
  TNodeFreedCounter Freed;
  TTestScene Scene;
  TMetadataSetNode *Set = TMetadataSetNode::Create("Set");
  TX3DNode *A = Freed.Watch(TMetadataStringNode::Create("A"));

  // Without a scene the value is assigned at once.
  Set->FdMetadata->Send(A);
  EXPECT_EQ(Set->FdMetadata->Value(), A);
  EXPECT_EQ(A->ParentFieldsCount(), 1); // the send's own field let go
  TX3DNode *Nodes[] = {Freed.Watch(TMetadataStringNode::Create("B"))};
  Set->FdValue->SendArray(Nodes);
  EXPECT_EQ(Set->FdValue->Count(), 1);

  // In a scene, exposed fields go through their input event: the output event fires.
  Set->SetScene(&Scene);
  std::vector<std::string> Received;
  struct TReceiver {
    std::vector<std::string> *Received;
    void Receive(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &)
    {
      const auto &SF = dynamic_cast<const TSFNode &>(Value);
      Received->push_back(Event.Name() + ":" + (SF.Value() ? SF.Value()->X3DName() : "nil"));
    }
  } Receiver{&Received};
  Set->FdMetadata->EventOut()->AddNotification(TX3DEventReceive::Method<&TReceiver::Receive>(&Receiver));
  TX3DNode *C = Freed.Watch(TMetadataStringNode::Create("C"));
  Set->FdMetadata->Send(C);
  EXPECT_EQ(Set->FdMetadata->Value(), C);
  EXPECT_EQ(Received, (std::vector<std::string>{"metadata_changed:C"}));
  EXPECT_EQ(Scene.Changes, (std::vector<std::string>{"metadata:None"}));
  EXPECT_EQ(Freed.Count, 1); // A
  EXPECT_EQ(Set->FdMetadata->EventIn()->ClassName(), "TSFNodeEvent");
  EXPECT_EQ(Set->FdValue->EventIn()->ClassName(), "TMFNodeEvent");

  // A typed send of the SFNode event: the reusable carrier holds the node until its next use.
  auto *Out = dynamic_cast<TSFNodeEvent *>(Set->FdMetadata->EventOut());
  ASSERT_NE(Out, nullptr);
  TX3DNode *D = Freed.Watch(TMetadataStringNode::Create("D"));
  Out->SendAtSceneTime(D);
  EXPECT_EQ(Received.back(), "metadata_changed:D");
  EXPECT_EQ(D->ParentFieldsCount(), 1);
  Out->SendAtSceneTime(nullptr); // the carrier lets go: D had nobody else
  EXPECT_EQ(Freed.Count, 2);
  EXPECT_EQ(Received.back(), "metadata_changed:nil");

  Set->SetScene(nullptr);
  Set->FreeIfUnused();
  EXPECT_EQ(Freed.Count, 4);
}

TEST(X3DNodeList, AutoRemove)
{
  TX3DNodeList List;
  TMetadataStringNode *A = TMetadataStringNode::Create("A");
  TMetadataStringNode *B = TMetadataStringNode::Create("B");
  List.SetAutoRemove(true);
  List.Add(A);
  List.Add(B);
  List.Add(A);
  try {
    List.SetAutoRemove(false);
    FAIL();
  } catch (const Exception &E) {
    EXPECT_EQ(E.Message(), "Cannot change TX3DNodeList.AutoRemove when list is not empty");
  }
  EXPECT_EQ(List.FindName("B"), B);
  A->FreeIfUnused(); // both entries go
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(List[0], B);

  TX3DNodeList Copy;
  Copy.AssignArray(List.Vector());
  EXPECT_TRUE(Copy.Equals(List));
  Copy.AddIfNotExists(B);
  EXPECT_EQ(Copy.Count(), 1);
  {
    // A list that dies first leaves no notification behind.
    TX3DNodeList Watching;
    Watching.SetAutoRemove(true);
    Watching.Add(B);
  }
  List.Clear();
  B->FreeIfUnused();
}

/* The first node lies in the list itself, more move to the heap: every operation gives
   the same answers on either side of the move, and back to one node or none. */
TEST(X3DNodeList, FirstNodeInTheListThenOnTheHeap)
{
  std::vector<TMetadataStringNode *> Nodes;
  for (int I = 0; I < 5; ++I)
    Nodes.push_back(TMetadataStringNode::Create("N" + std::to_string(I)));
  TX3DNodeList List;
  const auto Names = [&] {
    std::string Result;
    for (TX3DNode *N : List)
      Result += (N ? N->X3DName() : std::string("-")) + " ";
    return Result;
  };
  EXPECT_EQ(List.Count(), 0);
  EXPECT_TRUE(List.Vector().empty());
  EXPECT_THROW(List.Items(0), std::out_of_range);
  List.Add(Nodes[1]);
  EXPECT_EQ(Names(), "N1 ");
  List.Insert(0, Nodes[0]); // leaves the list's own room
  EXPECT_EQ(Names(), "N0 N1 ");
  List.Add(Nodes[3]);
  List.Insert(2, Nodes[2]);
  List.Add(Nodes[4]); // grows again
  EXPECT_EQ(Names(), "N0 N1 N2 N3 N4 ");
  EXPECT_EQ(List.IndexOf(Nodes[3]), 3);
  EXPECT_EQ(List.FindName("N4"), Nodes[4]);
  EXPECT_EQ(List.Items(4), Nodes[4]);
  EXPECT_THROW(List.Items(5), std::out_of_range);
  EXPECT_THROW(List.Items(-1), std::out_of_range);
  EXPECT_EQ(List.Extract(0), Nodes[0]);
  List.Delete(3);
  EXPECT_EQ(Names(), "N1 N2 N3 ");
  EXPECT_EQ(List.Remove(Nodes[2]), 1);
  EXPECT_EQ(List.Remove(Nodes[2]), -1);
  List.SetItem(1, Nodes[4]);
  EXPECT_EQ(Names(), "N1 N4 ");
  List.SetCount(4);
  EXPECT_EQ(Names(), "N1 N4 - - ");
  List.SetCount(1);
  EXPECT_EQ(Names(), "N1 ");

  TX3DNodeList Other;
  Other.Add(Nodes[1]);
  EXPECT_TRUE(Other.Equals(List));
  Other.SetCount(3); // from its own room to the heap, with null entries
  EXPECT_EQ(Other.Count(), 3);
  EXPECT_EQ(Other[0], Nodes[1]);
  EXPECT_EQ(Other[2], nullptr);
  EXPECT_FALSE(Other.Equals(List));
  Other.Assign(List);
  EXPECT_TRUE(Other.Equals(List));
  List.Clear();
  EXPECT_EQ(List.Count(), 0);
  List.Add(Nodes[0]); // its own room again
  EXPECT_EQ(Names(), "N0 ");

  // Nodes destroyed while watched: in the list's own room and on the heap.
  TX3DNodeList Watching;
  Watching.SetAutoRemove(true);
  Watching.Add(Nodes[0]);
  List.Clear();
  Nodes[0]->FreeIfUnused();
  EXPECT_EQ(Watching.Count(), 0);
  Watching.Add(Nodes[1]);
  Watching.Add(Nodes[2]);
  Watching.Add(Nodes[1]);
  Nodes[1]->FreeIfUnused();
  ASSERT_EQ(Watching.Count(), 1);
  EXPECT_EQ(Watching[0], Nodes[2]);
  Other.Clear();
  Watching.Clear();
  for (std::size_t I = 2; I < Nodes.size(); ++I)
    Nodes[I]->FreeIfUnused();
}

TEST(X3DNodeFields, WriteLayout)
{
  TMetadataSetNode *Set = TMetadataSetNode::Create();
  TMFNode *F = Set->FdValue;
  EXPECT_EQ(Written(*F, xeClassic, true), "[]");
  F->Add(TTestWrittenNode::Create("A"));
  EXPECT_EQ(Written(*F, xeClassic, true), "A"); // one item: no brackets, no indentation before it
  F->Add(TTestWrittenNode::Create("B"));
  EXPECT_EQ(Written(*F, xeClassic, true), "[\n\t\tA\n\t\tB\n\t]");
  EXPECT_EQ(Written(*F, xeXML), "AB");
  EXPECT_EQ(F->SaveToXmlValue(), sxChildElement);
  Set->FdMetadata->SetValue(TTestWrittenNode::Create("C"));
  EXPECT_EQ(Written(*Set->FdMetadata, xeClassic, true), "C");
  EXPECT_EQ(Set->FdMetadata->SaveToXmlValue(), sxChildElement);
  Set->FreeIfUnused();
}

namespace {

/* A scene that records the shape-association moves it is asked for. */
class TMovesScene : public TTestScene {
public:
  std::vector<std::string> Moves;
  void MoveShapeAssociations(TX3DNode *OldNode, TX3DNode *NewNode, TObject *ShapeAssociations) override
  {
    Moves.push_back((OldNode ? OldNode->X3DName() : "nil") + "->" + (NewNode ? NewNode->X3DName() : "nil") +
                    (ShapeAssociations ? " with shapes" : ""));
  }
};

} // namespace

TEST(X3DNodeFields, SceneLinks)
{
  TMovesScene Scene;
  TMetadataSetNode *Root = TMetadataSetNode::Create("Root");
  TMetadataSetNode *A = TMetadataSetNode::Create("A");
  TMetadataSetNode *B = TMetadataSetNode::Create("B");
  TMetadataSetNode *Weak = TMetadataSetNode::Create("Weak");
  Root->FdValue->Add(A);
  A->FdValue->Add(B);
  B->FdValue->Add(A); // a cycle: each node is visited once
  A->FdMetadata->SetWeakLink(true);
  A->FdMetadata->SetValue(Weak);
  for (TX3DNode *N : {(TX3DNode *)Root, (TX3DNode *)A, (TX3DNode *)B, (TX3DNode *)Weak})
    N->SetScene(&Scene);
  Root->UnsetSceneInSubtree();
  EXPECT_EQ(Root->Scene(), nullptr);
  EXPECT_EQ(A->Scene(), nullptr);
  EXPECT_EQ(B->Scene(), nullptr);
  EXPECT_EQ(Weak->Scene(), &Scene); // weak links are not children

  // The handler that node definitions install on some SFNode fields.
  TObject Shapes;
  Root->SetScene(&Scene);
  Root->SetInternalSceneShape(&Shapes);
  Root->FdMetadata->SetOnBeforeValueChange(
      TNodeChangeEvent::Method<&TX3DNode::MoveShapeAssociationsOnChange>(static_cast<TX3DNode *>(Root)));
  TMetadataStringNode *M1 = TMetadataStringNode::Create("M1");
  Root->FdMetadata->SetValue(M1);
  Root->SetScene(nullptr);
  Root->FdMetadata->SetValue(nullptr); // no scene: nothing to move
  EXPECT_EQ(Scene.Moves, (std::vector<std::string>{"nil->M1 with shapes"}));

  // Walking the notifications of every destroyed node while one removes another.
  std::vector<std::string> Calls;
  struct TObserver {
    std::vector<std::string> *Calls;
    std::string Name;
    TNodeDestructionNotification Other;
    void Destroyed(TX3DNode &)
    {
      Calls->push_back(Name);
      if (Other)
        AnyNodeDestructionNotifications()->Remove(Other);
    }
  } First{&Calls, "first", {}}, Second{&Calls, "second", {}};
  const auto FirstEvent = TNodeDestructionNotification::Method<&TObserver::Destroyed>(&First);
  const auto SecondEvent = TNodeDestructionNotification::Method<&TObserver::Destroyed>(&Second);
  First.Other = SecondEvent; // removed while the walk runs: not called, and nothing read past the end
  AnyNodeDestructionNotifications()->Add(FirstEvent);
  AnyNodeDestructionNotifications()->Add(SecondEvent);
  Weak->FreeIfUnused();
  AnyNodeDestructionNotifications()->Remove(FirstEvent);
  EXPECT_EQ(Calls, (std::vector<std::string>{"first"}));
  EXPECT_EQ(AnyNodeDestructionNotifications()->Count(), 0);
  // Removing itself: the others are still called.
  First.Other = FirstEvent;
  AnyNodeDestructionNotifications()->Add(FirstEvent);
  AnyNodeDestructionNotifications()->Add(SecondEvent);
  TMetadataStringNode::Create()->FreeIfUnused();
  AnyNodeDestructionNotifications()->Remove(SecondEvent);
  EXPECT_EQ(Calls, (std::vector<std::string>{"first", "first", "second"}));
  EXPECT_EQ(AnyNodeDestructionNotifications()->Count(), 0);
  EXPECT_EQ(A->FdMetadata->Value(), nullptr);

  Root->FdValue->Clear(); // A and B keep each other: end the cycle from outside
  EXPECT_FALSE(A->IsUnused());
  A->FreeDetachingFromParents();
  Root->FreeIfUnused();
}

/* A node held by many fields loses them in any order and keeps the rest in order: from the
   front, from the back, from the middle, and after the list grew again. */
TEST(X3DNodeFields, ManyParentFieldsRemovedInAnyOrder)
{
  constexpr int N = 300;
  TNodeFreedCounter Freed;
  TMetadataStringNode *Shared = Freed.Watch(TMetadataStringNode::Create("Shared"));
  std::vector<TMetadataSetNode *> Sets;
  std::vector<TX3DField *> Expected;
  const auto Hold = [&](TMetadataSetNode *Set) {
    Set->FdValue->Add(Shared);
    Expected.push_back(Set->FdValue);
  };
  for (int I = 0; I < N; ++I) {
    Sets.push_back(TMetadataSetNode::Create("Set" + std::to_string(I)));
    Hold(Sets.back());
  }
  const auto Release = [&](std::size_t Position) {
    TX3DField *Field = Expected[Position];
    Expected.erase(Expected.begin() + static_cast<std::ptrdiff_t>(Position));
    static_cast<TMFNode *>(Field)->Clear();
  };
  const auto Check = [&](const char *Step) {
    ASSERT_EQ(Shared->ParentFieldsCount(), static_cast<Integer>(Expected.size())) << Step;
    for (std::size_t I = 0; I < Expected.size(); ++I)
      ASSERT_EQ(Shared->ParentFields(static_cast<Integer>(I)), Expected[I]) << Step << " " << I;
  };
  for (int I = 0; I < 100; ++I)
    Release(0);
  Check("front");
  for (int I = 0; I < 50; ++I)
    Release(Expected.size() - 1);
  Check("back");
  for (int I = 0; I < 50; ++I)
    Release(Expected.size() / 3);
  Check("middle");
  for (int I = 0; I < 100; ++I) // grows past the room freed at the front
    Hold(Sets[static_cast<std::size_t>(I)]);
  Check("grown");
  for (int I = 0; I < 20; ++I)
    Release(1);
  Check("near the front");
  while (Expected.size() > 1)
    Release(Expected.size() / 2);
  Check("one left");
  EXPECT_EQ(Freed.Count, 0);
  Release(0);
  EXPECT_EQ(Freed.Count, 1); // the last holder let go
  for (TMetadataSetNode *Set : Sets)
    Set->FreeIfUnused();
}

/* A field holding a node twice: one holding goes per release, the node is freed with the last. */
TEST(X3DNodeFields, FieldHoldingANodeTwice)
{
  TNodeFreedCounter Freed;
  TMetadataSetNode *A = TMetadataSetNode::Create("A");
  TMetadataSetNode *B = TMetadataSetNode::Create("B");
  TMetadataStringNode *Shared = Freed.Watch(TMetadataStringNode::Create("Shared"));
  A->FdValue->Add(Shared);
  B->FdValue->Add(Shared);
  A->FdValue->Add(Shared);
  ASSERT_EQ(Shared->ParentFieldsCount(), 3);
  A->FdValue->Delete(1);
  ASSERT_EQ(Shared->ParentFieldsCount(), 2);
  int FromA = 0, FromB = 0;
  for (Integer I = 0; I < 2; ++I)
    (Shared->ParentFields(I) == static_cast<TMFNode *>(A->FdValue) ? FromA : FromB) += 1;
  EXPECT_EQ(FromA, 1);
  EXPECT_EQ(FromB, 1);
  A->FdValue->Clear();
  EXPECT_EQ(Shared->ParentFieldsCount(), 1);
  EXPECT_EQ(Shared->ParentFields(0), static_cast<TX3DField *>(static_cast<TMFNode *>(B->FdValue)));
  EXPECT_EQ(Freed.Count, 0);
  B->FreeIfUnused();
  EXPECT_EQ(Freed.Count, 1);
  A->FreeIfUnused();
}
