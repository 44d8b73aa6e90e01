// The memory of X3D nodes: exposed events made only when asked for (and still
// found by name by routes, IS clauses and writers), names shared between fields, the
// later nodes of a class given the first node's fields by copying, and
// upper bounds on the size of the common field classes and on the heap bytes of a
// Group and a Transform (counted by the replaced operator new below), so that a
// change that makes every node bigger shows here.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "x3d/x3d_test_nodes.h"

// Every allocation through operator new (plain, nothrow and aligned, which nodes and
// fields use; the array forms stay the sanitizer's, with their deletes) in this test
// program passes here; the tests below read the bytes asked for while they watch.
namespace {
std::atomic<long> GAllocatedBytes{0};
std::atomic<long> GAllocations{0};
} // namespace

void *operator new(std::size_t Size)
{
  GAllocatedBytes.fetch_add(static_cast<long>(Size), std::memory_order_relaxed);
  GAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void *P = std::malloc(Size ? Size : 1))
    return P;
  throw std::bad_alloc();
}

void *operator new(std::size_t Size, const std::nothrow_t &) noexcept
{
  GAllocatedBytes.fetch_add(static_cast<long>(Size), std::memory_order_relaxed);
  GAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(Size ? Size : 1);
}

void *operator new(std::size_t Size, std::align_val_t Alignment)
{
  GAllocatedBytes.fetch_add(static_cast<long>(Size), std::memory_order_relaxed);
  GAllocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t A = static_cast<std::size_t>(Alignment);
  if (void *P = std::aligned_alloc(A, (Size + A - 1) / A * A))
    return P;
  throw std::bad_alloc();
}

void operator delete(void *P, std::align_val_t) noexcept
{
  std::free(P);
}

void operator delete(void *P, std::size_t, std::align_val_t) noexcept
{
  std::free(P);
}

void operator delete(void *P) noexcept
{
  std::free(P);
}

void operator delete(void *P, const std::nothrow_t &) noexcept
{
  std::free(P);
}

void operator delete(void *P, std::size_t) noexcept
{
  std::free(P);
}

using namespace zelmar;

namespace {

/* A node class that adds a functionality while it is created. */
class TTestFunctionalityNode : public TX3DNode {
  ZELMAR_X3D_NODE_CLASS(TTestFunctionalityNode, TX3DNode)
protected:
  void AfterCreate() override
  {
    TX3DNode::AfterCreate();
    AddFunctionality(std::make_unique<TUrlFunctionality>(this));
  }
};
ZELMAR_X3D_NODE_CLASS_INFO(TTestFunctionalityNode, TX3DNode, "TestFunctionality")

/* A node class that wrongly gives another node a functionality while it is created. */
class TTestForeignFunctionalityNode : public TX3DNode {
  ZELMAR_X3D_NODE_CLASS(TTestForeignFunctionalityNode, TX3DNode)
public:
  static inline TX3DNode *Other = nullptr;

protected:
  void AfterCreate() override
  {
    TX3DNode::AfterCreate();
    Other->AddFunctionality(std::make_unique<TUrlFunctionality>(Other));
  }
};
ZELMAR_X3D_NODE_CLASS_INFO(TTestForeignFunctionalityNode, TX3DNode, "TestForeignFunctionality")

/* The bytes and allocations of the heap and of the node memory (nodes are carved from
   chunks of their own) so far. */
std::pair<long, long> HeapAndNodeMemory()
{
  const TX3DNodeMemoryTaken Nodes = X3DNodeMemoryTakenSoFar();
  return {GAllocatedBytes.load() + static_cast<long>(Nodes.Bytes),
          GAllocations.load() + static_cast<long>(Nodes.Allocations)};
}

/* The heap and node memory bytes and allocations of creating one node of class T. */
template <class T> std::pair<long, long> NodeHeapBytes()
{
  // Names interned, the class data made, and from the class's first three nodes its
  // creation plan and the image its later nodes are copied from: the node measured is
  // made as every later one is, whichever tests ran before.
  for (int I = 0; I < 3; ++I)
    T::Create("Warm")->FreeIfUnused();
  const auto [Bytes, Count] = HeapAndNodeMemory();
  TX3DNode *Node = T::Create("N");
  const auto [BytesAfter, CountAfter] = HeapAndNodeMemory();
  Node->FreeIfUnused();
  return {BytesAfter - Bytes, CountAfter - Count};
}

/* A node with many fields made at its creation: from its class's second node on, its
   allocation is larger than the nodes carved from a shared chunk. */
class TTestManyFieldsNode : public TX3DNode {
  ZELMAR_X3D_NODE_CLASS(TTestManyFieldsNode, TX3DNode)
public:
  static constexpr int FieldCount = 300;

protected:
  void CreateFieldsAndEvents() override
  {
    TX3DNode::CreateFieldsAndEvents();
    for (int I = 0; I < FieldCount; ++I)
      AddField(new TSFVec3f(this, false, "f" + std::to_string(I), TVector3(Single(I), 0, 0)), chNone);
  }
};
ZELMAR_X3D_NODE_CLASS_INFO(TTestManyFieldsNode, TX3DNode, "TestManyFields")

std::string SavedClassic(TX3DRootNode &Root)
{
  TStringStream Out;
  SaveX3DClassic(Root, Out);
  return Out.DataString();
}

} // namespace

TEST(X3DNodeMemory, ExposedEventsMadeOnRequest)
{
  TTransformNode *Node = TTransformNode::Create("T");
  TSFVec3f *F = Node->FdTranslation;
  EXPECT_EQ(F->EventInIfMade(), nullptr);
  EXPECT_EQ(F->EventOutIfMade(), nullptr);

  // Found by name, made once, the same afterwards, with the field's names.
  TX3DEvent *In = Node->EventByName("set_translation");
  ASSERT_NE(In, nullptr);
  EXPECT_EQ(In, F->EventIn());
  EXPECT_EQ(In, F->EventInIfMade());
  EXPECT_EQ(F->EventOutIfMade(), nullptr);
  EXPECT_TRUE(In->InEvent());
  EXPECT_EQ(In->ParentExposedField(), F);
  EXPECT_EQ(In->ParentNode(), Node);
  EXPECT_EQ(In->Name(), "set_translation");
  TX3DEvent *Out = Node->EventByName("translation_changed");
  EXPECT_EQ(Out, F->EventOut());
  EXPECT_FALSE(Out->InEvent());
  EXPECT_EQ(Node->FieldSetByEvent(In), F);
  EXPECT_EQ(Node->FieldSendingEvent(Out), F);

  // A value on the input event reaches the field and goes out.
  std::vector<std::string> Log;
  test::TTestReceiver Receiver("out", &Log);
  Out->AddNotification(Receiver.Receiver());
  TSFVec3f Value(nullptr, false, "translation", TVector3(1, 2, 3));
  In->Send(Value, TX3DTime{1, 0});
  EXPECT_TRUE(TVector3::PerfectlyEquals(F->Value(), TVector3(1, 2, 3)));
  EXPECT_EQ(Log, std::vector<std::string>{"out"});
  Out->RemoveNotification(Receiver.Receiver());

  // An initializeOnly field has none; one made unexposed loses them.
  TSFVec3f *BBox = Node->FdBboxCenter;
  EXPECT_EQ(BBox->EventIn(), nullptr);
  EXPECT_EQ(Node->EventByName("set_bboxCenter", false), nullptr);
  F->SetExposed(false);
  EXPECT_EQ(F->EventInIfMade(), nullptr);
  EXPECT_EQ(F->EventIn(), nullptr);
  Node->FreeIfUnused();
}

TEST(X3DNodeMemory, RoutesAndWritingWithEventsMadeOnRequest)
{
  const std::string Source = "#X3D V3.2 utf8\nPROFILE Interchange\n"
                             "DEF A Transform { }\n"
                             "DEF B Transform { }\n"
                             "ROUTE A.translation_changed TO B.set_translation\n";
  TX3DRootNode *Root = LoadX3DClassicFromString(Source, "");
  auto *A = static_cast<TTransformNode *>(Root->FindNodeByName(TTransformNode::StaticClass(), "A", false));
  auto *B = static_cast<TTransformNode *>(Root->FindNodeByName(TTransformNode::StaticClass(), "B", false));
  // The route made the two events it uses, and only them.
  EXPECT_NE(A->FdTranslation->EventOutIfMade(), nullptr);
  EXPECT_NE(B->FdTranslation->EventInIfMade(), nullptr);
  EXPECT_EQ(A->FdTranslation->EventInIfMade(), nullptr);
  EXPECT_EQ(A->FdRotation->EventOutIfMade(), nullptr);
  EXPECT_EQ(B->FdScale->EventInIfMade(), nullptr);

  // Writing makes no event and keeps the route.
  const std::string Saved = SavedClassic(*Root);
  EXPECT_NE(Saved.find("ROUTE A.translation_changed TO B.set_translation"), std::string::npos) << Saved;
  EXPECT_EQ(A->FdRotation->EventOutIfMade(), nullptr);
  EXPECT_EQ(B->FdCenter->EventInIfMade(), nullptr);

  // A value sent to A arrives at B through the route.
  A->FdTranslation->EventIn()->Send(TSFVec3f(nullptr, false, "", TVector3(4, 5, 6)), TX3DTime{1, 0});
  EXPECT_TRUE(TVector3::PerfectlyEquals(B->FdTranslation->Value(), TVector3(4, 5, 6)));
  Root->FreeIfUnused();
}

/* The events addChildren and removeChildren of a grouping node are made on first use:
   listed and found by name without being made; once made, the node's own receiver
   takes the values. */
TEST(X3DNodeMemory, GroupEventsMadeOnRequest)
{
  TGroupNode *G = TGroupNode::Create("G");
  const Integer Add = G->IndexOfEvent("addChildren"), Remove = G->IndexOfEvent("removeChildren");
  ASSERT_GE(Add, 0);
  ASSERT_GE(Remove, 0);
  EXPECT_EQ(G->EventIfMade(Add), nullptr);
  EXPECT_EQ(G->EventIfMade(Remove), nullptr);
  EXPECT_EQ(G->IndexOfEvent("addchildren"), -1);
  EXPECT_EQ(G->IndexOfEvent(""), -1);
  // Copying makes none, in the source or in the copy.
  TX3DNode *Copy = G->DeepCopy();
  EXPECT_EQ(Copy->EventIfMade(Add), nullptr);
  EXPECT_EQ(G->EventIfMade(Add), nullptr);
  Copy->FreeIfUnused();

  TX3DEvent *E = G->EventByName("addChildren");
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(G->Events(Add), E);
  EXPECT_EQ(G->EventIfMade(Add), E);
  EXPECT_EQ(G->EventAddChildren(), E);
  EXPECT_EQ(G->EventIfMade(Remove), nullptr);
  EXPECT_TRUE(E->InEvent());
  EXPECT_EQ(E->ParentNode(), G);
  EXPECT_EQ(E->Name(), "addChildren");
  EXPECT_EQ(E->FieldClass(), TMFNode::StaticClass());
  TMFNode Value(static_cast<TX3DFileItem *>(nullptr), false, "");
  Value.Add(TGroupNode::Create("C"));
  E->Send(Value, TX3DTime{});
  EXPECT_EQ(G->FdChildren->Count(), 1);
  G->EventRemoveChildren()->Send(Value, TX3DTime{});
  EXPECT_EQ(G->FdChildren->Count(), 0);
  EXPECT_EQ(G->EventIfMade(Remove), G->EventRemoveChildren());
  // A copy of a node with made events has them too, with its own receivers.
  auto *Copy2 = static_cast<TGroupNode *>(G->DeepCopy());
  ASSERT_NE(Copy2->EventIfMade(Add), nullptr);
  Copy2->EventAddChildren()->Send(Value, TX3DTime{});
  EXPECT_EQ(Copy2->FdChildren->Count(), 1);
  EXPECT_EQ(G->FdChildren->Count(), 0);
  Copy2->FreeIfUnused();
  G->FreeIfUnused();
}

/* Routes and IS clauses to addChildren make it; the file is written as it was read. */
TEST(X3DNodeMemory, GroupEventsRoutedAndWritten)
{
  const std::string Source = "#X3D V3.2 utf8\nPROFILE Interchange\n"
                             "PROTO Adder [ inputOnly MFNode add ] { Group { addChildren IS add } }\n"
                             "DEF A Group { }\n"
                             "DEF B Group { }\n"
                             "DEF P Adder { }\n"
                             "ROUTE A.children_changed TO B.addChildren\n"
                             "ROUTE A.children_changed TO P.add\n";
  TX3DRootNode *Root = LoadX3DClassicFromString(Source, "");
  auto *A = static_cast<TGroupNode *>(Root->FindNodeByName(TGroupNode::StaticClass(), "A", false));
  auto *B = static_cast<TGroupNode *>(Root->FindNodeByName(TGroupNode::StaticClass(), "B", false));
  auto *P = static_cast<TGroupNode *>(Root->FindNodeByName(TGroupNode::StaticClass(), "P", false));
  const Integer Add = A->IndexOfEvent("addChildren");
  EXPECT_EQ(A->EventIfMade(Add), nullptr);
  EXPECT_NE(B->EventIfMade(Add), nullptr);
  EXPECT_NE(P->EventIfMade(Add), nullptr); // by the IS clause

  const std::string Saved = SavedClassic(*Root);
  EXPECT_NE(Saved.find("addChildren IS add"), std::string::npos) << Saved;
  EXPECT_NE(Saved.find("ROUTE A.children_changed TO B.addChildren"), std::string::npos) << Saved;
  EXPECT_EQ(A->EventIfMade(Add), nullptr);
  TX3DRootNode *Again = LoadX3DClassicFromString(Saved, "");
  EXPECT_EQ(SavedClassic(*Again), Saved);
  Again->FreeIfUnused();

  // Children set on A arrive at B and at the instance's group.
  TMFNode Value(static_cast<TX3DFileItem *>(nullptr), false, "");
  Value.Add(TGroupNode::Create("C"));
  A->FdChildren->EventIn()->Send(Value, TX3DTime{1, 0});
  EXPECT_EQ(B->FdChildren->Count(), 1);
  EXPECT_EQ(P->FdChildren->Count(), 1);
  Root->FreeIfUnused();
}

TEST(X3DNodeMemory, NamesShared)
{
  TGroupNode *G1 = TGroupNode::Create();
  TGroupNode *G2 = TGroupNode::Create();
  EXPECT_EQ(&G1->FdChildren->Name(), &G2->FdChildren->Name());
  EXPECT_EQ(&X3DInternName("children"), &G1->FdChildren->Name());
  EXPECT_EQ(&G1->FdChildren->EventIn()->Name(), &X3DInternName("set_children"));
  G1->FreeIfUnused();
  G2->FreeIfUnused();
}

// Upper bounds: raise one only for a reason, and say it in the commit.
TEST(X3DNodeMemory, FieldSizes)
{
  EXPECT_LE(sizeof(TX3DField), 40u);
  // No default of their own: a node's fields share their class's.
  EXPECT_LE(sizeof(TSFBool), 48u);
  EXPECT_LE(sizeof(TSFFloat), 48u);
  EXPECT_LE(sizeof(TSFVec3f), 56u);
  EXPECT_LE(sizeof(TSFRotation), 56u);
  EXPECT_LE(sizeof(TSFString), 72u);
  EXPECT_LE(sizeof(TSFStringEnum), 88u);
  EXPECT_LE(sizeof(TSFNode), 96u);
  EXPECT_LE(sizeof(TMFNode), 112u);
  EXPECT_LE(sizeof(TX3DEvent), 160u);
  EXPECT_LE(sizeof(TGroupNode), 200u);
  EXPECT_LE(sizeof(TTransformNode), 240u);
  EXPECT_LE(sizeof(TX3DNode), 136u);
}

/* A name given at creation lies in the node's allocation; renaming it (longer than a
   short string holds, empty, again) and naming a node made without a name keep what
   X3DName, DescriptiveName and a copy answer. The sanitizer build checks the frees. */
TEST(X3DNodeMemory, NodeNamesRenamed)
{
  const std::string Long(40, 'n');
  for (const char *Initial : {"", "G"}) {
    SCOPED_TRACE(Initial);
    TGroupNode *Node = TGroupNode::Create(Initial);
    EXPECT_EQ(Node->X3DName(), Initial);
    for (const std::string &Name : {Long, std::string(), std::string("Back"), std::string()}) {
      Node->SetX3DName(Name);
      EXPECT_EQ(Node->X3DName(), Name);
      EXPECT_EQ(Node->DescriptiveName(), Name.empty() ? "Group" : "Group(" + Name + ")");
    }
    Node->SetX3DName(Long);
    TX3DNode *Copy = Node->DeepCopy();
    EXPECT_EQ(Copy->X3DName(), Long);
    Copy->FreeIfUnused();
    Node->FreeIfUnused();
  }
}

/* Nodes made one after another with one base URL share its text; changing one node's
   URL leaves the others alone, and the text outlives the node that made it. */
TEST(X3DNodeMemory, BaseUrlShared)
{
  TGroupNode *A = TGroupNode::Create("", "file:///a/");
  TGroupNode *B = TGroupNode::Create("", "file:///a/");
  EXPECT_EQ(&A->BaseUrl(), &B->BaseUrl());
  B->SetBaseUrl("file:///b/");
  EXPECT_EQ(A->BaseUrl(), "file:///a/");
  EXPECT_EQ(B->BaseUrl(), "file:///b/");
  TGroupNode *C = TGroupNode::Create("", "file:///b/");
  EXPECT_EQ(&B->BaseUrl(), &C->BaseUrl());
  B->FreeIfUnused();
  EXPECT_EQ(C->BaseUrl(), "file:///b/");
  C->SetBaseUrl("");
  EXPECT_EQ(C->BaseUrl(), "");
  EXPECT_EQ(A->BaseUrl(), "file:///a/");
  A->FreeIfUnused();
  C->FreeIfUnused();
}

/* A node keeps the position of the first functionality of each family in a few bits;
   one added after many others is still found, the first of a family stays the one
   answered, and the lists that share the functionalities' storage keep their entries. */
TEST(X3DNodeMemory, FunctionalityFamiliesAfterManyOthers)
{
  for (int Before : {0, 13, 14, 15, 40}) {
    SCOPED_TRACE(Before);
    TGroupNode *Node = TGroupNode::Create();
    const Integer Initial = Node->FunctionalitiesCount();
    TBoundedNodeFunctionality *Bounded = Node->BoundedFunctionality();
    ASSERT_NE(Bounded, nullptr);
    EXPECT_EQ(Node->TransformFunctionality(), nullptr);
    for (int I = 0; I < Before; ++I)
      Node->AddFunctionality(std::make_unique<TNodeFunctionality>(Node));
    auto Transform = std::make_unique<TTransformFunctionality>(Node);
    auto GenTex = std::make_unique<TGeneratedTextureFunctionality>(Node);
    TTransformFunctionality *First = Transform.get();
    TGeneratedTextureFunctionality *FirstGenTex = GenTex.get();
    Node->AddFunctionality(std::move(Transform));
    Node->AddFunctionality(std::move(GenTex));
    Node->AddFunctionality(std::make_unique<TTransformFunctionality>(Node));
    EXPECT_EQ(Node->FunctionalitiesCount(), Initial + Before + 3);
    EXPECT_EQ(Node->TransformFunctionality(), First);
    EXPECT_EQ(Node->GenTexFunctionality(), FirstGenTex);
    EXPECT_EQ(Node->TimeFunctionality(), nullptr);
    EXPECT_EQ(Node->BoundedFunctionality(), Bounded);
    // The node's other lists share the storage that the functionalities outgrew.
    EXPECT_EQ(Node->FieldByName("children"), Node->FdChildren);
    EXPECT_EQ(Node->FieldsMFNode(0), Node->FdChildren);
    EXPECT_EQ(Node->EventByName("addChildren"), Node->EventAddChildren());
    Node->FreeIfUnused();
  }
}

/* Alternative names are shared sets: fields of many nodes hold one index; changing one
   field's set leaves the others alone. */
TEST(X3DNodeMemory, AlternativeNamesShared)
{
  TGroupNode *G1 = TGroupNode::Create();
  TGroupNode *G2 = TGroupNode::Create();
  EXPECT_EQ(G1->FdVisible->NameForVersion(0), "render");
  EXPECT_EQ(&G1->FdVisible->AlternativeNames(), &G2->FdVisible->AlternativeNames());
  EXPECT_TRUE(G1->FdVisible->IsName("render"));
  G1->FdVisible->AddAlternativeName("shown", 2);
  EXPECT_EQ(G1->FdVisible->NameForVersion(2), "shown");
  EXPECT_EQ(G2->FdVisible->NameForVersion(2), "visible");
  EXPECT_FALSE(G2->FdVisible->IsName("shown"));
  G1->FdVisible->RemoveAlternativeName(0);
  EXPECT_EQ(G1->FdVisible->NameForVersion(0), "visible");
  EXPECT_EQ(G2->FdVisible->NameForVersion(0), "render");
  // The exposed events take the field's alternative names.
  EXPECT_EQ(G2->FdVisible->EventIn()->NameForVersion(0), "set_render");
  // The change just made, of another set or for another version, gives its own set.
  TSFBool Plain(nullptr, false, "visible", true);
  Plain.AddAlternativeName("shown", 2);
  EXPECT_EQ(Plain.NameForVersion(0), "visible");
  EXPECT_EQ(Plain.NameForVersion(2), "shown");
  TSFBool Later(nullptr, false, "visible", true);
  Later.AddAlternativeName("shown", 3);
  EXPECT_EQ(Later.NameForVersion(2), "visible");
  EXPECT_EQ(Later.NameForVersion(3), "shown");
  G2->FdVisible->AddAlternativeName("shown", 2);
  EXPECT_NE(&G1->FdVisible->AlternativeNames(), &G2->FdVisible->AlternativeNames());
  EXPECT_EQ(G2->FdVisible->NameForVersion(0), "render");
  EXPECT_EQ(G2->FdVisible->NameForVersion(2), "shown");
  G1->FreeIfUnused();
  G2->FreeIfUnused();
}

/* A field with an alternative name, made on request by many nodes of a class one after
   another (the later ones copies of an earlier one), answers to both names in each. */
TEST(X3DNodeMemory, LaterFieldsWithAlternativeNamesKeepThem)
{
  std::vector<TGroupNode *> Nodes;
  for (std::size_t I = 0; I < 6; ++I) {
    Nodes.push_back(TGroupNode::Create());
    EXPECT_TRUE(Nodes.back()->FdVisible->IsName("render"));
  }
  for (TGroupNode *Node : Nodes) {
    EXPECT_EQ(Node->FdVisible->ParentNode(), Node);
    EXPECT_TRUE(Node->FdVisible->IsName("visible"));
    EXPECT_EQ(Node->FdVisible->NameForVersion(0), "render");
    EXPECT_EQ(Node->FieldByName("render"), static_cast<TX3DField *>(Node->FdVisible.Get()));
    Node->FreeIfUnused();
  }
}

/* A node's first parent field takes no allocation of its own (its entry lies in the
   node's block); a second parent moves the entries to the heap. */
TEST(X3DNodeMemory, FirstParentFieldInTheNodeBlock)
{
  TGroupNode::Create("")->FreeIfUnused();
  TTransformNode::Create("")->FreeIfUnused();
  TX3DNodeOwner<TGroupNode> A(TGroupNode::Create("")), B(TGroupNode::Create(""));
  // The children lists' room (the first child lies in the list itself, the second
  // moves them to room for more).
  for (TGroupNode *Group : {A.get(), B.get()})
    for (int I = 0; I < 2; ++I)
      Group->FdChildren->Add(TTransformNode::Create(""));
  TTransformNode *Child = TTransformNode::Create("");
  const long Count = GAllocations.load();
  A->FdChildren->Add(Child);
  EXPECT_EQ(GAllocations.load() - Count, 0);
  EXPECT_EQ(Child->ParentFieldsCount(), 1);
  B->FdChildren->Add(Child);
  EXPECT_EQ(Child->ParentFieldsCount(), 2);
  EXPECT_EQ(Child->ParentFields(0), A->FdChildren);
  EXPECT_EQ(Child->ParentFields(1), B->FdChildren);
  A->FdChildren->Delete(2);
  EXPECT_EQ(Child->ParentFieldsCount(), 1);
  EXPECT_EQ(Child->ParentFields(0), B->FdChildren);
}

TEST(X3DNodeMemory, NodeHeapBytes)
{
  const auto [GroupBytes, GroupAllocations] = NodeHeapBytes<TGroupNode>();
  const auto [TransformBytes, TransformAllocations] = NodeHeapBytes<TTransformNode>();
  RecordProperty("GroupBytes", std::to_string(GroupBytes));
  RecordProperty("TransformBytes", std::to_string(TransformBytes));
  EXPECT_LE(GroupBytes, 800) << GroupAllocations << " allocations";
  EXPECT_LE(TransformBytes, 1230) << TransformAllocations << " allocations";
  // The node with its own fields, events, lists and functionalities (bounds,
  // transformation) is one allocation.
  EXPECT_EQ(GroupAllocations, 1);
  EXPECT_EQ(TransformAllocations, 1);
}

/* Nodes are carved one after another from shared chunks, each chunk freed with its last
   node: nodes freed in any order and nodes that outlive the others keep their memory
   (the sanitizer build checks every access and that nothing leaks), each node is one
   allocation of the node memory, aligned at X3DNodeAlignment. */
TEST(X3DNodeMemory, NodesCarvedFromChunks)
{
  TTransformNode::Create("Warm")->FreeIfUnused();
  constexpr int Count = 3000; // several chunks
  const TX3DNodeMemoryTaken Before = X3DNodeMemoryTakenSoFar();
  std::vector<TTransformNode *> Nodes;
  for (int I = 0; I < Count; ++I) {
    TTransformNode *Node = TTransformNode::Create("T" + std::to_string(I));
    Node->FdTranslation->SetValue(TVector3(Single(I), 1, 2));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Node) % X3DNodeAlignment, 0u);
    Nodes.push_back(Node);
  }
  EXPECT_EQ(X3DNodeMemoryTakenSoFar().Allocations - Before.Allocations, Count);
  // Every other node first, then all but a few kept to the end, from the back.
  for (int I = 0; I < Count; I += 2)
    std::exchange(Nodes[static_cast<std::size_t>(I)], nullptr)->FreeIfUnused();
  for (int I = Count - 1; I >= 0; --I)
    if (Nodes[static_cast<std::size_t>(I)] && I % 7 != 1)
      std::exchange(Nodes[static_cast<std::size_t>(I)], nullptr)->FreeIfUnused();
  // New nodes among the survivors.
  std::vector<TTransformNode *> Later;
  for (int I = 0; I < Count / 2; ++I)
    Later.push_back(TTransformNode::Create("L" + std::to_string(I)));
  for (int I = 0; I < Count; ++I)
    if (TTransformNode *Node = Nodes[static_cast<std::size_t>(I)]) {
      EXPECT_EQ(Node->X3DName(), "T" + std::to_string(I));
      EXPECT_TRUE(TVector3::PerfectlyEquals(Node->FdTranslation->Value(), TVector3(Single(I), 1, 2)));
      Node->FreeIfUnused();
    }
  for (TTransformNode *Node : Later)
    Node->FreeIfUnused();

  // Larger nodes than a chunk's share: a chunk of their own, among the carved ones.
  TTestManyFieldsNode::Create("First")->FreeIfUnused(); // the fields' block sized
  const Int64 BytesBefore = X3DNodeMemoryTakenSoFar().Bytes;
  std::vector<TX3DNode *> Mixed{TTestManyFieldsNode::Create("Large")};
  EXPECT_GT(X3DNodeMemoryTakenSoFar().Bytes - BytesBefore, 16 * 1024);
  Mixed.push_back(TTransformNode::Create("After"));
  for (int I = 0; I < 6; ++I) {
    Mixed.push_back(TTestManyFieldsNode::Create("M" + std::to_string(I)));
    Mixed.push_back(TTransformNode::Create("N" + std::to_string(I)));
  }
  for (std::size_t I = 0; I < Mixed.size(); I += 2) {
    TX3DNode *Node = Mixed[I];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Node) % X3DNodeAlignment, 0u);
    ASSERT_EQ(Node->FieldsCount(), TTestManyFieldsNode::FieldCount);
    const auto *Last = static_cast<const TSFVec3f *>(Node->Fields(TTestManyFieldsNode::FieldCount - 1));
    EXPECT_TRUE(TVector3::PerfectlyEquals(Last->Value(),
                                          TVector3(Single(TTestManyFieldsNode::FieldCount - 1), 0, 0)));
  }
  for (std::size_t I = Mixed.size(); I-- > 0;)
    Mixed[I]->FreeIfUnused();
}

/* The functionalities a node adds while it is created lie in its block; one added
   later is on the heap. The sanitizer build checks that each is freed once, the right way. */
TEST(X3DNodeMemory, FunctionalitiesInTheNodeBlock)
{
  TTransformNode::Create("Warm")->FreeIfUnused();
  TTransformNode *Node = TTransformNode::Create("T");
  const auto *Begin = reinterpret_cast<const char *>(Node);
  const auto *Last = Begin + sizeof(TTransformNode) - 1;
  ASSERT_EQ(Node->FunctionalitiesCount(), 2);
  for (const TNodeFunctionality *F :
       {static_cast<const TNodeFunctionality *>(Node->TransformFunctionality()),
        static_cast<const TNodeFunctionality *>(Node->BoundedFunctionality())}) {
    ASSERT_NE(F, nullptr);
    EXPECT_EQ(F->Parent(), Node);
    // After the node object, within the node's allocation.
    EXPECT_GT(reinterpret_cast<const char *>(F), Last);
    EXPECT_LT(reinterpret_cast<const char *>(F), Begin + 4096);
  }
  const long Count = GAllocations.load();
  Node->AddFunctionality(std::make_unique<TUrlFunctionality>(Node));
  EXPECT_EQ(GAllocations.load() - Count, 2); // the functionality, and its list leaving the block
  EXPECT_NE(Node->FindFunctionality(TUrlFunctionality::StaticClass()), nullptr);
  Node->FreeIfUnused();

  // The first node of a class has no block room yet: its functionalities are on the
  // heap, and still freed with it.
  TX3DNode *Fresh = TTestFunctionalityNode::Create();
  EXPECT_NE(Fresh->FindFunctionality(TUrlFunctionality::StaticClass()), nullptr);
  Fresh->FreeIfUnused();

  // A functionality for another node would die with the block of the one being created:
  // refused once the block has room for it (the first node of a class has none).
  TGroupNode *Other = TGroupNode::Create("Other");
  TTestForeignFunctionalityNode::Other = Other;
  TTestForeignFunctionalityNode::Create()->FreeIfUnused();
  EXPECT_THROW(TTestForeignFunctionalityNode::Create(), EInternalError);
  TTestForeignFunctionalityNode::Other = nullptr;
  Other->FreeIfUnused();
}

/* The fields a node makes while it is created lie in the node's own allocation, just
   after the node; fields and events made on request and the values sent are allocated
   alone. The sanitizer build checks that each is freed once, the right way. */
TEST(X3DNodeMemory, FieldsInTheNodeBlock)
{
  TTransformNode::Create("Warm")->FreeIfUnused();
  TTransformNode *Node = TTransformNode::Create("T");
  const auto *Begin = reinterpret_cast<const char *>(Node);
  Integer Made = 0;
  for (Integer I = 0; I < Node->FieldsCount(); ++I)
    if (const TX3DField *F = Node->FieldIfMade(I)) {
      ++Made;
      const auto *Field = reinterpret_cast<const char *>(F);
      EXPECT_GT(Field, Begin) << F->Name();
      EXPECT_LT(Field, Begin + 4096) << F->Name();
    }
  // Every field is made on request.
  EXPECT_EQ(Made, 0);
  // Found by its other name too, and made with it.
  EXPECT_FALSE(Node->FdVisible.Made());
  EXPECT_EQ(Node->FieldByName("render"), Node->FdVisible);
  EXPECT_TRUE(Node->FdVisible->IsName("render"));
  EXPECT_EQ(Node->EventByName("set_render"), Node->FdVisible->EventIn());
  EXPECT_FALSE(Node->FdTranslation.Made());
  // Made on the heap, with the class's default.
  TSFVec3f *Translation = Node->FdTranslation;
  EXPECT_TRUE(Node->FdTranslation.Made());
  EXPECT_TRUE(Translation->EqualsDefaultValue());
  EXPECT_EQ(Node->FieldByName("translation"), Translation);
  // Events made on request and values sent through the field live on the heap.
  Node->FdTranslation->Send(TVector3(1, 2, 3));
  EXPECT_NE(Node->EventByName("set_center"), nullptr);
  EXPECT_TRUE(Node->FdCenter.Made());
  EXPECT_TRUE(TVector3::PerfectlyEquals(Node->Translation(), TVector3(1, 2, 3)));
  // The next node of the class has room in its allocation for the fields the last one
  // made later (translation, center); a third field goes to the heap.
  TTransformNode *Next = TTransformNode::Create("T2");
  const auto *NextBegin = reinterpret_cast<const char *>(Next);
  const auto InNext = [&](const TX3DField *F) {
    const auto *P = reinterpret_cast<const char *>(F);
    return P > NextBegin && P < NextBegin + 4096;
  };
  EXPECT_TRUE(InNext(Next->FdTranslation));
  EXPECT_TRUE(InNext(Next->FdCenter));
  EXPECT_FALSE(InNext(Next->FdScale));
  Next->FdScale->Send(TVector3(2, 2, 2));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Next->Scale(), TVector3(2, 2, 2)));
  Next->FreeIfUnused();
  Node->FreeIfUnused();
}

/* The geometry nodes' input events that set a field are made on their first use, with
   their receivers, and set it; the index fields are still written one face a line. */
TEST(X3DNodeMemory, InputEventsWithReceiversAreMadeOnFirstUse)
{
  TX3DNodeOwner<TX3DRootNode> Root(LoadX3DClassicFromString(R"(#X3D V3.2 utf8
PROFILE Interchange
Shape { geometry DEF F IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] } } }
Shape { geometry DEF G ElevationGrid { xDimension 2 zDimension 2 } }
Shape { geometry DEF E Extrusion { } }
Shape { geometry DEF T IndexedTriangleSet { } }
Shape { geometry DEF N IndexedTriangleFanSet { } }
Shape { geometry DEF S IndexedTriangleStripSet { } }
Shape { geometry DEF L IndexedLineSet { } }
)",
                                                            "file:///events.x3dv"));
  // Carriers named as the fields, for Equals.
  TMFInt32 Faces(nullptr, false, "coordIndex", {0, 1, 2, -1, 0, 2, 3, -1});
  TMFFloat Heights(nullptr, false, "height", {1, 2, 3, 4});
  TMFVec3f Spine(nullptr, false, "spine", {TVector3(0, 0, 0), TVector3(0, 2, 0)});
  TMFInt32 Triangles(nullptr, false, "index", {0, 1, 2, 0, 2, 3});
  TMFInt32 Lines(nullptr, false, "coordIndex", {0, 1, 2, -1});
  TMFInt32 LineColors(nullptr, false, "colorIndex", {1, 0});
  const struct {
    const char *Node, *Event, *Field;
    const TX3DField &Value;
  } Cases[] = {
      {"F", "set_coordIndex", "coordIndex", Faces}, {"G", "set_height", "height", Heights},
      {"E", "set_spine", "spine", Spine},           {"T", "set_index", "index", Triangles},
      {"N", "set_index", "index", Triangles},       {"S", "set_index", "index", Triangles},
      {"L", "set_coordIndex", "coordIndex", Lines}, {"L", "set_colorIndex", "colorIndex", LineColors}};
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Event);
    TX3DNode *Node = Root->FindNodeByName(TX3DNode::StaticClass(), C.Node, false);
    ASSERT_NE(Node, nullptr);
    const Integer Index = Node->IndexOfEvent(C.Event);
    ASSERT_GE(Index, 0);
    EXPECT_EQ(Node->EventIfMade(Index), nullptr);
    Node->EventByName(C.Event)->Send(C.Value, TX3DTime{1, 0});
    EXPECT_NE(Node->EventIfMade(Index), nullptr);
    EXPECT_TRUE(Node->FieldByName(C.Field)->Equals(C.Value)) << C.Field;
  }
  // The triangle sets' set_index names the field it sets, for routes and scripts.
  for (const char *Name : {"T", "N", "S"}) {
    TX3DNode *Node = Root->FindNodeByName(TX3DNode::StaticClass(), Name, false);
    EXPECT_EQ(Node->FieldSetByEvent(Node->EventByName("set_index")), Node->FieldByName("index")) << Name;
  }
  const std::string Saved = SavedClassic(*Root);
  EXPECT_NE(Saved.find("coordIndex [\n\t\t\t0, 1, 2, -1,\n\t\t\t0, 2, 3, -1,\n"), std::string::npos) << Saved;
}

/* The lists of a node start in room after its fields; what is added later (fields of
   loaders, events, functionalities) moves them to the heap without losing entries. */
TEST(X3DNodeMemory, NodeListsGrowBeyondTheirRoom)
{
  TGroupNode::Create("Warm")->FreeIfUnused();
  TGroupNode *Node = TGroupNode::Create("G");
  const Integer Fields = Node->FieldsCount(), Events = Node->EventsCount();
  const Integer SFNodes = Node->FieldsSFNodeCount(), MFNodes = Node->FieldsMFNodeCount();
  for (int I = 0; I < 3; ++I) {
    const std::string Suffix = std::to_string(I);
    Node->AddField(new TSFBool(Node, false, "flag" + Suffix, I % 2 == 0), chNone);
    Node->AddField(new TSFNode(Node, false, "one" + Suffix, {TGroupNode::StaticClass()}), chNone);
    Node->AddField(new TMFNode(Node, false, "many" + Suffix, {TGroupNode::StaticClass()}), chNone);
    Node->AddEvent(new TSFBoolEvent(Node, "ping" + Suffix, true));
  }
  EXPECT_EQ(Node->FieldsCount(), Fields + 9);
  EXPECT_EQ(Node->EventsCount(), Events + 3);
  EXPECT_EQ(Node->FieldsSFNodeCount(), SFNodes + 3);
  EXPECT_EQ(Node->FieldsMFNodeCount(), MFNodes + 3);
  // The fields of the node's class are still found, beside the new ones; a node field
  // made on request after them takes its place in field order, before them.
  EXPECT_FALSE(Node->FdChildren.Made());
  EXPECT_EQ(Node->FieldByName("children"), Node->FdChildren);
  EXPECT_EQ(Node->FieldsMFNodeCount(), MFNodes + 4);
  EXPECT_EQ(Node->FieldsMFNode(0), Node->FdChildren);
  EXPECT_EQ(Node->FieldsMFNode(1)->Name(), "many0");
  EXPECT_EQ(Node->FdMetadata->Value(), nullptr);
  EXPECT_EQ(Node->FieldsSFNode(0), Node->FdMetadata);
  EXPECT_EQ(Node->FieldsSFNode(3)->Name(), "one2");
  EXPECT_FALSE(static_cast<TSFBool *>(Node->FieldByName("flag1"))->Value());
  EXPECT_EQ(Node->EventByName("ping2"), Node->Events(Events + 2));
  TGroupNode *Child = TGroupNode::Create("C");
  static_cast<TMFNode *>(Node->FieldByName("many2"))->Add(Child);
  EXPECT_EQ(Node->FieldsMFNode(MFNodes + 3)->Count(), 1);
  Node->FreeIfUnused(); // the child with it; the sanitizer build checks the frees
}

/* Node fields made on request in any order take their places in the node lists in
   field order, among the node fields made before them. */
TEST(X3DNodeMemory, NodeFieldsMadeInAnyOrderKeepFieldOrder)
{
  const std::vector<std::vector<std::string>> Orders = {
      {"metadata", "attrib", "color", "coord", "fogCoord", "normal", "tangent", "texCoord"},
      {"texCoord", "tangent", "normal", "fogCoord", "coord", "color", "attrib", "metadata"},
      {"coord", "metadata", "texCoord", "attrib", "color"},
      {"normal"},
      {"texCoord", "coordIndex", "color", "solid", "metadata"},
  };
  for (const std::vector<std::string> &Order : Orders) {
    SCOPED_TRACE(Order.front() + ", " + std::to_string(Order.size()) + " fields");
    TX3DNodeOwner<TIndexedFaceSetNode> Node(TIndexedFaceSetNode::Create());
    for (const std::string &Name : Order) {
      ASSERT_NE(Node->FieldByName(Name, false), nullptr) << Name;
      // After each, the lists hold exactly the node fields made, in field order.
      std::vector<const TX3DField *> Singles, Multiples;
      for (Integer I = 0; I < Node->FieldsCount(); ++I)
        if (const TX3DField *F = Node->FieldIfMade(I)) {
          if (F->IsSFNodeField())
            Singles.push_back(F);
          else if (F->IsMFNodeField())
            Multiples.push_back(F);
        }
      ASSERT_EQ(Node->FieldsSFNodeCount(), static_cast<Integer>(Singles.size())) << Name;
      ASSERT_EQ(Node->FieldsMFNodeCount(), static_cast<Integer>(Multiples.size())) << Name;
      for (std::size_t K = 0; K < Singles.size(); ++K)
        EXPECT_EQ(Node->FieldsSFNode(static_cast<Integer>(K)), Singles[K]) << Name << " " << K;
      for (std::size_t K = 0; K < Multiples.size(); ++K)
        EXPECT_EQ(Node->FieldsMFNode(static_cast<Integer>(K)), Multiples[K]) << Name << " " << K;
    }
  }
}

namespace {

/* A node class whose creation changes a plain member: its later nodes must run it too. */
class TTestSerialNode : public TX3DNode {
  ZELMAR_X3D_NODE_CLASS(TTestSerialNode, TX3DNode)
public:
  static inline Integer Made = 0;
  Integer Serial = 0;
  TX3DFieldMember<TSFBool> FdFlag;

protected:
  void CreateFieldsAndEvents() override
  {
    TX3DNode::CreateFieldsAndEvents();
    ZELMAR_X3D_FIELD_ON_REQUEST(FdFlag, "flag", new TSFBool(&N, true, Name, true));
    Serial = ++Made;
  }
};
ZELMAR_X3D_NODE_CLASS_INFO(TTestSerialNode, TX3DNode, "TestSerial")

/* A node class whose fields depend on outside state, and that says so. */
class TTestOutsideStateNode : public TX3DNode {
  ZELMAR_X3D_NODE_CLASS(TTestOutsideStateNode, TX3DNode)
public:
  static constexpr bool FieldsSameForEveryNode = false;
  static inline bool WithSize = false;
  TX3DFieldMember<TSFBool> FdFlag;
  TX3DFieldMember<TSFFloat> FdSize;

protected:
  void CreateFieldsAndEvents() override
  {
    TX3DNode::CreateFieldsAndEvents();
    ZELMAR_X3D_FIELD_ON_REQUEST(FdFlag, "flag", new TSFBool(&N, true, Name, true));
    if (WithSize)
      ZELMAR_X3D_FIELD_ON_REQUEST(FdSize, "size", new TSFFloat(&N, true, Name, 2));
  }
};
ZELMAR_X3D_NODE_CLASS_INFO(TTestOutsideStateNode, TX3DNode, "TestOutsideState")

/* Expects each of Copies to have the fields and events of Node (the first node of the
   class), in the same order, made alike, with the same names, kinds and defaults. */
void ExpectSameFieldsAndEvents(TX3DNode &Node, std::initializer_list<TX3DNode *> Copies)
{
  for (TX3DNode *Copy : Copies) {
    ASSERT_EQ(Copy->FieldsCount(), Node.FieldsCount());
    ASSERT_EQ(Copy->EventsCount(), Node.EventsCount());
    EXPECT_EQ(&Copy->DefaultContainerField(), &Node.DefaultContainerField());
    EXPECT_EQ(Copy->FunctionalitiesCount(), Node.FunctionalitiesCount());
    for (Integer I = 0; I < Node.FieldsCount(); ++I)
      EXPECT_EQ(Copy->FieldIfMade(I) == nullptr, Node.FieldIfMade(I) == nullptr) << I;
    for (Integer I = 0; I < Node.EventsCount(); ++I)
      EXPECT_EQ(Copy->EventIfMade(I) == nullptr, Node.EventIfMade(I) == nullptr) << I;
  }
  for (TX3DNode *Copy : Copies) {
    for (Integer I = 0; I < Node.FieldsCount(); ++I) {
      const TX3DField *Mine = Node.Fields(I), *Copied = Copy->Fields(I);
      SCOPED_TRACE(Mine->Name());
      EXPECT_EQ(&Copied->Name(), &Mine->Name());
      EXPECT_EQ(Copied->ClassType(), Mine->ClassType());
      EXPECT_EQ(Copied->Exposed(), Mine->Exposed());
      EXPECT_EQ(Copied->ChangeKind(), Mine->ChangeKind());
      EXPECT_EQ(Copied->AlternativeNames(), Mine->AlternativeNames());
      EXPECT_EQ(Copied->ParentNode(), Copy);
      EXPECT_TRUE(Copied->EqualsDefaultValue());
      EXPECT_EQ(Copy->FieldByName(Mine->Name()), Copied);
    }
    EXPECT_EQ(Copy->FieldsSFNodeCount(), Node.FieldsSFNodeCount());
    EXPECT_EQ(Copy->FieldsMFNodeCount(), Node.FieldsMFNodeCount());
    for (Integer I = 0; I < Node.EventsCount(); ++I)
      EXPECT_EQ(Copy->Events(I)->Name(), Node.Events(I)->Name()) << I;
  }
}

} // namespace

/* The later nodes of a class get the fields and events of its first node by copying:
   the same as making them, for classes whose fields are all made on request (Transform,
   the geometry and appearance nodes) and for those that make some at once (Viewpoint). */
TEST(X3DNodeMemory, LaterNodesOfAClassCopyTheFirstNodesFields)
{
  const TX3DNodeClass Classes[] = {TTransformNode::StaticClass(),  TGroupNode::StaticClass(),
                                   TShapeNode::StaticClass(),      TAppearanceNode::StaticClass(),
                                   TMaterialNode::StaticClass(),   TIndexedFaceSetNode::StaticClass(),
                                   TCoordinateNode::StaticClass(), TViewpointNode::StaticClass(),
                                   TTimeSensorNode::StaticClass(), TX3DRootNode::StaticClass()};
  for (int Round = 0; Round < 2; ++Round) {
    // Recorded again from the next first nodes.
    FreeX3DNodeCreationPlans();
    for (TX3DNodeClass Class : Classes) {
      SCOPED_TRACE(X3DNodeClassType(Class));
      TX3DNodeOwner<TX3DNode> First(CreateX3DNode(Class, "First", "file:///a.x3d"));
      TX3DNodeOwner<TX3DNode> Second(CreateX3DNode(Class, "Second", "file:///a.x3d"));
      TX3DNodeOwner<TX3DNode> Third(CreateX3DNode(Class));
      EXPECT_EQ(Second->X3DName(), "Second");
      EXPECT_EQ(Third->X3DName(), "");
      ExpectSameFieldsAndEvents(*First, {Second.get(), Third.get()});
    }
  }
  // A node made by copying works as one made in full: its fields are made on request,
  // take values, and are written.
  TX3DNodeOwner<TX3DRootNode> Root(LoadX3DClassicFromString(R"(#X3D V3.2 utf8
PROFILE Interchange
Transform { translation 1 2 3 children Shape { geometry IndexedFaceSet { coordIndex [0 1 2 -1] } } }
Transform { scale 2 2 2 }
)",
                                                            "file:///copies.x3dv"));
  const std::string Saved = SavedClassic(*Root);
  EXPECT_NE(Saved.find("translation 1 2 3"), std::string::npos) << Saved;
  EXPECT_NE(Saved.find("scale 2 2 2"), std::string::npos) << Saved;
  EXPECT_NE(Saved.find("coordIndex"), std::string::npos) << Saved;
}

/* From a class's fourth node on, a node whose class adds nothing after its fields but
   what it vouches for (no AfterCreate of its own, or one named by TAfterCreateCopied) is
   a copy of the bytes of one made before: it has its own name, base URL, lists, fields
   and functionalities, as the nodes made in full. */
TEST(X3DNodeMemory, LaterNodesOfAClassAreCopiesOfAnEarlierNode)
{
  const TX3DNodeClass Classes[] = {TShapeNode::StaticClass(),      TAppearanceNode::StaticClass(),
                                   TMaterialNode::StaticClass(),   TIndexedFaceSetNode::StaticClass(),
                                   TCoordinateNode::StaticClass(), TTransformNode::StaticClass()};
  const std::string Urls[] = {"file:///a.x3d", "", "file:///b/c.x3d"};
  for (TX3DNodeClass Class : Classes) {
    SCOPED_TRACE(X3DNodeClassType(Class));
    FreeX3DNodeCreationPlans();
    std::vector<TX3DNodeOwner<TX3DNode>> Nodes;
    for (int I = 0; I < 8; ++I)
      Nodes.emplace_back(CreateX3DNode(Class, I % 2 ? "N" + std::to_string(I) : "", Urls[I % 3]));
    for (int I = 0; I < 8; ++I) {
      EXPECT_EQ(Nodes[I]->X3DName(), I % 2 ? "N" + std::to_string(I) : "") << I;
      EXPECT_EQ(Nodes[I]->BaseUrl(), Urls[I % 3]) << I;
      EXPECT_TRUE(Nodes[I]->IsUnused()) << I;
      EXPECT_EQ(Nodes[I]->ParentFieldsCount(), 0) << I;
    }
    ExpectSameFieldsAndEvents(*Nodes[0], {Nodes[3].get(), Nodes[4].get(), Nodes[7].get()});
    // A copy's functionalities (a Transform's, made by its AfterCreate) are its own.
    for (const auto &Node : Nodes)
      if (Node->FunctionalitiesCount() != 0) {
        ASSERT_NE(Node->TransformFunctionality(), nullptr);
        EXPECT_EQ(Node->TransformFunctionality()->Parent(), Node.get());
        ASSERT_NE(Node->BoundedFunctionality(), nullptr);
        EXPECT_EQ(Node->BoundedFunctionality()->Parent(), Node.get());
      }
    // Each copy's names and fields are its own.
    Nodes[5]->SetX3DName("Renamed");
    EXPECT_EQ(Nodes[5]->X3DName(), "Renamed");
    EXPECT_EQ(Nodes[7]->X3DName(), "N7");
  }
  // Copies take values, children and parents of their own, and are written as the nodes
  // made in full.
  FreeX3DNodeCreationPlans();
  std::vector<TX3DNodeOwner<TShapeNode>> Shapes;
  for (int I = 0; I < 6; ++I)
    Shapes.emplace_back(TShapeNode::Create("S" + std::to_string(I)));
  TAppearanceNode *Appearance = TAppearanceNode::Create("A");
  Shapes[4]->FdAppearance->SetValue(Appearance);
  EXPECT_EQ(Shapes[4]->FdAppearance->Value(), Appearance);
  EXPECT_EQ(Shapes[5]->FdAppearance->Value(), nullptr);
  EXPECT_EQ(Shapes[3]->FdAppearance->Value(), nullptr);
  EXPECT_EQ(Appearance->ParentFieldsCount(), 1);
  EXPECT_EQ(Appearance->ParentFieldsNode(0), Shapes[4].get());
  Shapes[5]->FdAppearance->SetValue(Appearance);
  EXPECT_EQ(Appearance->ParentFieldsCount(), 2);
  Shapes[4]->FdAppearance->SetValue(nullptr);
  EXPECT_EQ(Appearance->ParentFieldsNode(0), Shapes[5].get());
  std::string Source = "#X3D V3.2 utf8\nPROFILE Interchange\n";
  for (int I = 0; I < 8; ++I)
    Source += "DEF M" + std::to_string(I) + " Material { shininess 0." + std::to_string(I) +
              " diffuseColor 1 0." + std::to_string(I) + " 0 }\n";
  TX3DNodeOwner<TX3DRootNode> Root(LoadX3DClassicFromString(Source, "file:///m.x3dv"));
  const std::string Saved = SavedClassic(*Root);
  for (int I = 0; I < 8; ++I) {
    SCOPED_TRACE(I);
    TMaterialNode *M = X3DNodeAs<TMaterialNode>(Root->FdChildren->Items(I));
    ASSERT_NE(M, nullptr);
    EXPECT_EQ(M->X3DName(), "M" + std::to_string(I));
    EXPECT_EQ(M->BaseUrl(), "file:///m.x3dv");
    EXPECT_EQ(M->FdShininess->Value(), std::stof("0." + std::to_string(I)));
    EXPECT_NE(Saved.find("DEF M" + std::to_string(I) + " Material"), std::string::npos) << Saved;
  }
  TX3DNodeOwner<TX3DRootNode> Again(LoadX3DClassicFromString(Saved, "file:///m.x3dv"));
  EXPECT_EQ(SavedClassic(*Again), Saved);
}

/* The later nodes of a class read the field list of its first node in place: a field
   made on one node is no other node's, a field added to one node makes its list its own,
   and every field is found and freed as in a node made in full. */
TEST(X3DNodeMemory, NodesOfAClassShareTheirFieldList)
{
  const TX3DNodeClass Classes[] = {TMaterialNode::StaticClass(), TShapeNode::StaticClass(),
                                   TTransformNode::StaticClass(), TCoordinateNode::StaticClass()};
  for (TX3DNodeClass Class : Classes) {
    SCOPED_TRACE(X3DNodeClassType(Class));
    FreeX3DNodeCreationPlans();
    std::vector<TX3DNodeOwner<TX3DNode>> Nodes;
    for (int I = 0; I < 8; ++I)
      Nodes.emplace_back(CreateX3DNode(Class));
    const Integer Count = Nodes[0]->FieldsCount();
    ASSERT_GT(Count, 1);
    // Each node makes another of its fields; only that one is made, and each node's field
    // is its own.
    for (int I = 1; I < 8; ++I) {
      const Integer Made = I % Count;
      TX3DField *Field = Nodes[I]->Fields(Made);
      EXPECT_EQ(Field->ParentNode(), Nodes[I].get()) << I;
      EXPECT_EQ(Nodes[I]->Fields(Made), Field) << I;
      EXPECT_EQ(Nodes[I]->FieldIfMade(Made), Field) << I;
      EXPECT_EQ(Nodes[I]->FieldByName(Field->Name()), Field) << I;
      EXPECT_EQ(Nodes[I]->IndexOfField(Field->Name()), Made) << I;
      for (int J = 0; J < 8; ++J)
        for (Integer F = 0; F < Count; ++F)
          EXPECT_EQ(Nodes[J]->FieldIfMade(F) != nullptr, J >= 1 && J <= I && F == J % Count) << J << " " << F;
    }
    // A field added after the creation: the node's list is its own from then on.
    TX3DNode &Grown = *Nodes[5];
    TX3DField *const MadeBefore = Grown.Fields(5 % Count);
    auto *Added = new TSFFloat(&Grown, false, "addedField", 0.5f);
    Grown.AddField(Added);
    ASSERT_EQ(Grown.FieldsCount(), Count + 1);
    EXPECT_EQ(Grown.Fields(Count), Added);
    EXPECT_EQ(Grown.FieldByName("addedField"), Added);
    EXPECT_EQ(Grown.Fields(5 % Count), MadeBefore);
    for (Integer F = 0; F < Count; ++F) {
      EXPECT_EQ(Grown.FieldIfMade(F) != nullptr, F == 5 % Count) << F;
      EXPECT_EQ(&Grown.Fields(F)->Name(), &Nodes[0]->Fields(F)->Name()) << F;
    }
    EXPECT_EQ(Nodes[6]->FieldsCount(), Count);
    EXPECT_EQ(Nodes[6]->FieldByName("addedField", false), nullptr);
  }
}

/* A node holds room for as many node fields made on request as its class's nodes made:
   one making more moves its lists (its node fields stay in field order), and the class's
   next nodes, copied or not, make as many again without the heap. */
TEST(X3DNodeMemory, NodeFieldsRoomFollowsWhatTheClassMakes)
{
  FreeX3DNodeCreationPlans();
  const std::string Names[] = {"material", "texture", "textureTransform"};
  std::vector<TX3DNodeOwner<TX3DNode>> Nodes;
  const auto MakeFields = [&](int Count) {
    TX3DNode &Node = *Nodes.emplace_back(CreateX3DNode(TAppearanceNode::StaticClass()));
    const long Before = GAllocations.load();
    // The last first: each finds its place before those made earlier.
    for (int I = Count - 1; I >= 0; --I)
      EXPECT_NE(Node.FieldByName(Names[I]), nullptr);
    const long Allocations = GAllocations.load() - Before;
    EXPECT_EQ(Node.FieldsSFNodeCount(), Count);
    for (int I = 0; I < Count && I < Node.FieldsSFNodeCount(); ++I)
      EXPECT_EQ(Node.FieldsSFNode(I)->Name(), Names[I]) << I;
    return Allocations;
  };
  for (int I = 0; I < 6; ++I)
    MakeFields(1);
  EXPECT_EQ(MakeFields(1), 0);
  MakeFields(3); // more than the room: the lists move
  for (int I = 0; I < 3; ++I)
    MakeFields(3);
  for (int I = 0; I < 4; ++I)
    EXPECT_EQ(MakeFields(3), 0) << I;
  EXPECT_EQ(MakeFields(2), 0);
  EXPECT_EQ(MakeFields(1), 0);
  for (const auto &Node : Nodes) {
    EXPECT_EQ(Node->FieldByName("material")->ParentNode(), Node.get());
    EXPECT_EQ(Node->FieldsMFNodeCount(), 0);
  }
}

/* A class whose creation changes more of its node than its fields, or that depends on
   outside state, is not copied: each node runs its creation. */
TEST(X3DNodeMemory, NodesWhoseCreationIsNotCopied)
{
  FreeX3DNodeCreationPlans();
  TTestSerialNode::Made = 0;
  TX3DNodeOwner<TTestSerialNode> A(TTestSerialNode::Create("A")), B(TTestSerialNode::Create("B"));
  EXPECT_EQ(A->Serial, 1);
  EXPECT_EQ(B->Serial, 2);
  EXPECT_EQ(B->FieldByName("flag"), B->FdFlag);
  TTestOutsideStateNode::WithSize = false;
  TX3DNodeOwner<TTestOutsideStateNode> Plain(TTestOutsideStateNode::Create());
  TTestOutsideStateNode::WithSize = true;
  TX3DNodeOwner<TTestOutsideStateNode> Sized(TTestOutsideStateNode::Create());
  EXPECT_EQ(Plain->FieldsCount(), 1);
  EXPECT_EQ(Sized->FieldsCount(), Plain->FieldsCount() + 1);
  EXPECT_EQ(Sized->FieldByName("size"), Sized->FdSize);
  // Unknown nodes take their type from their creator.
  TX3DNodeOwner<TX3DUnknownNode> Foo(TX3DUnknownNode::CreateUnknown("", "", "Foo"));
  TX3DNodeOwner<TX3DUnknownNode> Bar(TX3DUnknownNode::CreateUnknown("", "", "Bar"));
  EXPECT_EQ(Foo->X3DType(), "Foo");
  EXPECT_EQ(Bar->X3DType(), "Bar");
}

namespace {

/* A float field that keeps a pointer to another member of its node: equal in two fields
   made for one node, different between nodes. */
class TTestMemberPointingFloat : public TSFFloat {
  ZELMAR_X3D_FIELD_CLASS()
public:
  TTestMemberPointingFloat(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
      : TSFFloat(StaticClass(), ParentNode, Exposed, Name)
  {
  }
  const void *Member = nullptr;
};
ZELMAR_X3D_FIELD_CLASS_INFO(TTestMemberPointingFloat, TSFFloat, "SFFloat", TSFFloatEvent)

/* Fields made on request whose bytes point into the field (a short string), to what it
   owns (a string list), to the node, and into the node past its start. */
class TTestFieldImagesNode : public TX3DNode {
  ZELMAR_X3D_NODE_CLASS(TTestFieldImagesNode, TX3DNode)
public:
  TX3DFieldMember<TSFString> FdText;
  TX3DFieldMember<TMFString> FdWords;
  TX3DFieldMember<TSFNode> FdChild;
  TX3DFieldMember<TTestMemberPointingFloat> FdPointing;
  TX3DFieldMember<TSFVec3f> FdSize;
  // Calls of the makers of the last two fields.
  static inline int PointingMade = 0, SizeMade = 0;

protected:
  void CreateFieldsAndEvents() override
  {
    TX3DNode::CreateFieldsAndEvents();
    ZELMAR_X3D_FIELD_ON_REQUEST(FdText, "text", new TSFString(&N, true, Name, "short"));
    ZELMAR_X3D_FIELD_ON_REQUEST(FdWords, "words", new TMFString(&N, true, Name, {"one"}));
    ZELMAR_X3D_FIELD_ON_REQUEST_OF(FdChild, "child", TX3DFieldOnRequest::fkSFNode,
                                   new TSFNode(&N, true, Name, {TGroupNode::StaticClass()}));
    ZELMAR_X3D_FIELD_ON_REQUEST(FdPointing, "pointing", [&] {
      auto *F = new TTestMemberPointingFloat(&N, true, Name);
      F->Member = &static_cast<TTestFieldImagesNode &>(N).FdText;
      F->SetValue(5);
      F->AssignDefaultValueFromValue();
      ++PointingMade;
      return F;
    }());
    ZELMAR_X3D_FIELD_ON_REQUEST(FdSize, "size", [&] {
      ++SizeMade;
      return X3DFieldWithChange(new TSFVec3f(&N, true, Name, TVector3(1, 2, 3)), chBBox);
    }());
  }
};
ZELMAR_X3D_NODE_CLASS_INFO(TTestFieldImagesNode, TX3DNode, "TestFieldImages")

} // namespace

/* The fields that later nodes of a class make on request are copies of the bytes of the
   first one made where that gives the same field: each copy points into itself, to its
   own node and to nothing another field owns; a field that points elsewhere into its
   node is made by its maker every time. */
TEST(X3DNodeMemory, FieldsMadeOnRequestByLaterNodes)
{
  FreeX3DNodeCreationPlans();
  TTestFieldImagesNode::PointingMade = TTestFieldImagesNode::SizeMade = 0;
  std::vector<TX3DNodeOwner<TTestFieldImagesNode>> Nodes;
  // Each node's fields made before the next node is made (which then has room for them
  // in its allocation), in field order for some nodes, backwards for others; the last
  // two made before their fields are.
  for (std::size_t I = 0; I < 8; ++I) {
    Nodes.emplace_back(TTestFieldImagesNode::Create(I % 2 ? "" : "Named"));
    if (I == 6)
      continue;
    for (std::size_t K = I == 7 ? 6 : I; K <= I; ++K)
      for (Integer F = 0; F < Nodes[K]->FieldsCount(); ++F)
        Nodes[K]->Fields(K % 3 ? F : Nodes[K]->FieldsCount() - 1 - F);
  }
  // The plain field's maker ran for the first nodes only (then its bytes were copied),
  // the other's for every node.
  EXPECT_LT(TTestFieldImagesNode::SizeMade, 5);
  EXPECT_GE(TTestFieldImagesNode::PointingMade, static_cast<int>(Nodes.size()));
  TX3DNodeOwner<TGroupNode> Child(TGroupNode::Create());
  Child->KeepAliveBegin(); // past the release by the last field
  for (std::size_t I = 0; I < Nodes.size(); ++I) {
    SCOPED_TRACE(I);
    TTestFieldImagesNode &Node = *Nodes[I];
    for (Integer F = 0; F < Node.FieldsCount(); ++F) {
      EXPECT_EQ(Node.Fields(F)->ParentNode(), &Node);
      EXPECT_TRUE(Node.Fields(F)->EqualsDefaultValue()) << Node.Fields(F)->Name();
      EXPECT_EQ(Node.FieldByName(Node.Fields(F)->Name()), Node.Fields(F));
    }
    EXPECT_EQ(Node.FdPointing->Member, &Node.FdText);
    EXPECT_EQ(Node.FdSize->ChangeKind(), chBBox);
    EXPECT_TRUE(TVector3::PerfectlyEquals(Node.FdSize->Value(), TVector3(1, 2, 3)));
    EXPECT_EQ(Node.FdChild->ParentNode(), &Node);
    ASSERT_EQ(Node.FieldsSFNodeCount(), 1);
    EXPECT_EQ(Node.FieldsSFNode(0), Node.FdChild);
    // Changes stay in their field.
    Node.FdText->SetValue(std::string(100, char('a' + I)));
    Node.FdWords->Items().Add(std::to_string(I));
    Node.FdSize->SetValue(TVector3(Single(I), 0, 0));
    Node.FdChild->SetValue(Child.get());
  }
  for (std::size_t I = 0; I < Nodes.size(); ++I) {
    SCOPED_TRACE(I);
    TTestFieldImagesNode &Node = *Nodes[I];
    EXPECT_EQ(Node.FdText->Value(), std::string(100, char('a' + I)));
    ASSERT_EQ(Node.FdWords->Items().Count(), 2);
    EXPECT_EQ(Node.FdWords->Items()[1], std::to_string(I));
    EXPECT_TRUE(TVector3::PerfectlyEquals(Node.FdSize->Value(), TVector3(Single(I), 0, 0)));
    EXPECT_FALSE(Node.FdSize->EqualsDefaultValue());
    EXPECT_EQ(Node.FdChild->Value(), Child.get());
    Node.FdText->SetValue("x");
    EXPECT_EQ(Node.FdText->Value(), "x");
  }
  EXPECT_EQ(Child->ParentFieldsCount(), static_cast<Integer>(Nodes.size()));
  // Freed with their nodes (each field freeing only what it owns).
  Nodes.clear();
  EXPECT_EQ(Child->ParentFieldsCount(), 0);
  Child->KeepAliveEnd();
}

/* A field copied from its class's image when its node's room for late fields is used up
   lies on the heap, one allocation, and is freed as one; the fields that fit take none. */
TEST(X3DNodeMemory, FieldsCopiedPastTheNodesRoomLieOnTheHeap)
{
  FreeX3DNodeCreationPlans();
  std::vector<TX3DNodeOwner<TTestFieldImagesNode>> Nodes;
  // The images of both fields are checked by the first nodes; the last of those make one
  // field only, so that the next node has room for one.
  for (int I = 0; I < 6; ++I) {
    TTestFieldImagesNode &Node = *Nodes.emplace_back(TTestFieldImagesNode::Create());
    Node.FdSize->SetValue(TVector3(Single(I), 0, 0));
    if (I < 4)
      Node.FdText->SetValue("node " + std::to_string(I));
  }
  TTestFieldImagesNode &Node = *Nodes.emplace_back(TTestFieldImagesNode::Create());
  long Before = GAllocations.load();
  TSFVec3f *const Size = Node.FdSize;
  EXPECT_EQ(GAllocations.load() - Before, 0);
  Before = GAllocations.load();
  TSFString *const Text = Node.FdText;
  EXPECT_EQ(GAllocations.load() - Before, 1);
  for (TX3DField *Field : std::initializer_list<TX3DField *>{Size, Text}) {
    EXPECT_EQ(Field->ParentNode(), &Node);
    EXPECT_TRUE(Field->EqualsDefaultValue()) << Field->Name();
    EXPECT_EQ(Node.FieldByName(Field->Name()), Field);
  }
  EXPECT_EQ(Text->Value(), "short");
  EXPECT_EQ(Size->ChangeKind(), chBBox);
  Text->SetValue(std::string(100, 't'));
  EXPECT_EQ(Node.FdText->Value(), std::string(100, 't'));
  for (std::size_t I = 0; I < 4; ++I)
    EXPECT_EQ(Nodes[I]->FdText->Value(), "node " + std::to_string(I)) << I;
  Nodes.clear();
}
