// Traversal states and their reusing stack, graph traversal with state, enumeration
// and search, on graphs built in code.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

using namespace zelmar;

namespace {

/* A MetadataSet named Name holding Children in its value field. */
TMetadataSetNode *Set(const std::string &Name, std::initializer_list<TX3DNode *> Children)
{
  // Tests free only the outermost set they build, so a child passed in here is left to the field
  // that refers to it.
  TMetadataSetNode *S = TMetadataSetNode::Create(Name);
  for (TX3DNode *C : Children)
    S->FdValue->Add(C);
  return S;
}

// Lists node names in visiting order, with a repeat for a node met more than once, so tests can
// check both the order and the number of visits.
std::vector<std::string> Names(TX3DNode *Root, bool OnlyActive)
{
  std::vector<std::string> Result;
  // EnumerateNodes takes a member function bound to an object, so the collector is a local struct.
  // It writes through a pointer into Result, which lives until the enumeration has finished.
  struct TCollect {
    std::vector<std::string> *Out;
    void Proc(TX3DNode *N) { Out->push_back(N->X3DName()); }
  } C{&Result};
  Root->EnumerateNodes(TX3DNodeProc::Method<&TCollect::Proc>(&C), OnlyActive);
  return Result;
}

} // namespace

TEST(X3DTraverseState, PushClearGivesDefaultsAndReusesTheState)
{
  TX3DGraphTraverseStateStack Stack;
  Stack.PushClear();
  // The address is kept to tell later whether the stack handed out the same state object again.
  TX3DGraphTraverseState *First = &Stack.Top();
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(Stack.Top().Transform(), TMatrix4::Identity()));
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(Stack.Top().InverseTransform(), TMatrix4::Identity()));
  // A cleared state borrows the shared default node for each VRML 1 kind: the pointer is the
  // default one and the state does not own it.
  for (Integer I = 0; I < VRML1StateNodeCount; ++I) {
    const auto Kind = static_cast<TVRML1StateNode>(I);
    ASSERT_NE(Stack.Top().VRML1State().Nodes(Kind), nullptr);
    EXPECT_EQ(Stack.Top().VRML1State().Nodes(Kind), VRML1DefaultState().Nodes(Kind));
    EXPECT_FALSE(Stack.Top().VRML1State().OwnsNodes(Kind));
  }
  // A traversal leaves things behind; the next PushClear clears them.
  Stack.Top().Skin = reinterpret_cast<TSkinNode *>(First);
  Stack.Top().InsideInline = 3;
  Stack.Top().AddLight(TLightInstance{});
  Stack.Top().AddClipPlane();
  Stack.Top().Transformation.Translate(TVector3(1, 2, 3));
  Stack.Pop();
  Stack.PushClear();
  // The same address shows that the object was reused, so the empty values below come from
  // clearing it and not from constructing a new state.
  EXPECT_EQ(&Stack.Top(), First);
  EXPECT_EQ(Stack.Top().Skin, nullptr);
  EXPECT_EQ(Stack.Top().InsideInline, 0);
  EXPECT_EQ(Stack.Top().Lights(), nullptr);
  EXPECT_EQ(Stack.Top().ClipPlanes(), nullptr);
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(Stack.Top().Transform(), TMatrix4::Identity()));
}

TEST(X3DTraverseState, NinthPushGrowsTheSlots)
{
  TX3DGraphTraverseStateStack Stack;
  Stack.PushClear();
  // PushClear gave one state and this loop adds seven, which fills the eight slots exactly. The
  // next Push is the ninth and doubles the capacity to 16.
  for (int I = 1; I < 8; ++I)
    Stack.Push();
  EXPECT_EQ(Stack.Capacity(), 8);
  Stack.Push();
  EXPECT_EQ(Stack.Capacity(), 16);
  EXPECT_EQ(Stack.Count(), 9);
}

TEST(X3DTraverseState, PushCopiesLightsIndependently)
{
  TDirectionalLightNode *Light = TDirectionalLightNode::Create("Sun");
  TX3DGraphTraverseStateStack Stack;
  Stack.PushClear();
  TLightInstance L;
  L.Node = Light;
  Stack.Top().AddLight(L);
  // Push starts the new top as a copy of the state below it. Adding the light again gives the top
  // two entries, while the state below must stay at one.
  Stack.Push();
  Stack.Top().AddLight(L);
  EXPECT_EQ(Stack.Top().Lights()->Count(), 2);
  EXPECT_EQ(Stack.PreviousTop().Lights()->Count(), 1);
  EXPECT_EQ(Stack.PreviousTop().Lights()->FindName("Sun")->Node, Light);
  EXPECT_EQ(Stack.PreviousTop().Lights()->IndexOfNode(Light), 0);
  EXPECT_FALSE(Stack.Top().Lights()->Equals(Stack.PreviousTop().Lights()));
  // Both states leave the stack before the light they point to is freed.
  Stack.Pop();
  Stack.Pop();
  Light->FreeIfUnused();
}

TEST(X3DTraverseState, EqualsStateIgnoringTransform)
{
  TX3DGraphTraverseState A, B;
  // Only the transformation of B differs from A, so the result depends entirely on the flag that
  // leaves the transform out of the comparison.
  B.Transformation.Translate(TVector3(5, 0, 0));
  EXPECT_FALSE(A.EqualsState(B, false));
  EXPECT_TRUE(A.EqualsState(B, true));
  // A copied state takes the transformation along, so it is equal even when transforms count.
  TX3DGraphTraverseState C(B);
  EXPECT_TRUE(C.EqualsState(B, false));
  EXPECT_EQ(TX3DGraphTraverseState().IsSkinnedShape(), false);
}

TEST(X3DTraverse, VRML1MaterialIsCurrentForTheFollowingSibling)
{
  TSeparatorNode_1 *Sep = TSeparatorNode_1::Create("Sep");
  TMaterialNode_1 *Mat = TMaterialNode_1::Create("Red");
  TCubeNode_1 *Cube = TCubeNode_1::Create("Cube");
  Sep->SetVRML1ChildrenAllowed(true);
  Sep->VRML1ChildAdd(Mat);
  Sep->VRML1ChildAdd(Cube);
  struct TCheck {
    TX3DNode *SeenMaterial = nullptr;
    std::vector<std::string> Path;
    // Returning the node makes it the result of Traverse, which the test compares with Cube.
    void *Visit(TX3DNode *Node, TX3DGraphTraverseStateStack &Stack, TTraversingInfo *Parent, bool &)
    {
      // The material is read during the visit, because the top of the stack describes the visited
      // node only while the traversal is there.
      SeenMaterial = Stack.Top().VRML1State().Material();
      // Parent is a linked list from the direct parent up to the root. It leaves out the visited
      // node, so the path for Cube is just "Sep".
      for (TTraversingInfo *I = Parent; I; I = I->ParentInfo)
        Path.push_back(I->Node->X3DName());
      return Node;
    }
  } C;
  // The stack is global, so the test compares its height before and after and does not assume that
  // it starts empty.
  const Integer Height = GlobalTraverseStateStack().Count();
  EXPECT_EQ(Sep->Traverse(TCubeNode_1::StaticClass(), TTraversingFunc::Method<&TCheck::Visit>(&C)), Cube);
  EXPECT_EQ(C.SeenMaterial, Mat);
  EXPECT_EQ(C.Path, std::vector<std::string>{"Sep"});
  EXPECT_EQ(GlobalTraverseStateStack().Count(), Height);

  TX3DNode *Found = nullptr;
  // The state comes back in a unique_ptr, so the caller owns it and can read it after the search
  // has ended.
  std::unique_ptr<TX3DGraphTraverseState> State;
  ASSERT_TRUE(Sep->TryFindNodeState(TCubeNode_1::StaticClass(), Found, State));
  EXPECT_EQ(Found, Cube);
  EXPECT_EQ(State->VRML1State().Material(), Mat);
  EXPECT_FALSE(Sep->TryFindNodeState(TSphereNode_1::StaticClass(), Found, State));
  Sep->FreeIfUnused();
}

TEST(X3DTraverse, SkippedChildrenAndExceptionsKeepTheStackHeight)
{
  TSeparatorNode_1 *Sep = TSeparatorNode_1::Create("Sep");
  TGroupNode_1 *Inner = TGroupNode_1::Create("Inner");
  Sep->SetVRML1ChildrenAllowed(true);
  Inner->SetVRML1ChildrenAllowed(true);
  Sep->VRML1ChildAdd(Inner);
  Inner->VRML1ChildAdd(TCubeNode_1::Create("Cube"));
  struct TSkip {
    std::vector<std::string> Seen;
    bool Raise = false;
    void *Visit(TX3DNode *Node, TX3DGraphTraverseStateStack &, TTraversingInfo *, bool &Into)
    {
      Seen.push_back(Node->X3DName());
      // The throw comes while the traversal is below Inner, so the states pushed on the way down
      // must be popped as the exception unwinds.
      if (Raise && Node->X3DName() == "Cube")
        throw std::runtime_error("stop");
      // Clearing Into keeps the traversal out of Inner's children. This happens only in the first
      // run; the second one has to reach Cube.
      if (Node->X3DName() == "Inner" && !Raise)
        Into = false;
      return nullptr;
    }
  } S;
  const Integer Height = GlobalTraverseStateStack().Count();
  EXPECT_EQ(Sep->Traverse(TX3DNode::StaticClass(), TTraversingFunc::Method<&TSkip::Visit>(&S)), nullptr);
  EXPECT_EQ(S.Seen, (std::vector<std::string>{"Sep", "Inner"}));
  S.Seen.clear();
  S.Raise = true;
  EXPECT_THROW(Sep->Traverse(TX3DNode::StaticClass(), TTraversingFunc::Method<&TSkip::Visit>(&S)),
               std::runtime_error);
  // One check covers both runs: a state left behind by the skipped branch or by the exception
  // would raise the count.
  EXPECT_EQ(GlobalTraverseStateStack().Count(), Height);
  Sep->FreeIfUnused();
}

TEST(X3DEnumerate, SharedNodeIsVisitedOncePerPath)
{
  TMetadataStringNode *Shared = TMetadataStringNode::Create("Shared");
  // Shared hangs below both A and Root, giving two paths to one object. Parents come before their
  // children, hence the order Root, A, Shared, Shared.
  TMetadataSetNode *Root = Set("Root", {Set("A", {Shared}), Shared});
  EXPECT_EQ(Names(Root, false), (std::vector<std::string>{"Root", "A", "Shared", "Shared"}));
  // No active children of X3D fields in the base class.
  EXPECT_EQ(Names(Root, true), std::vector<std::string>{"Root"});
  EXPECT_EQ(Root->NodesCount(TMetadataStringNode::StaticClass(), false), 2);
  EXPECT_TRUE(Root->IsNodePresent(Shared, false));
  // The map is keyed by name, so the four visits leave three entries.
  EXPECT_EQ(Root->NamedNodesMap(false).size(), 3u);
  Root->FreeIfUnused();
}

TEST(X3DEnumerate, FindNodeOptions)
{
  TMetadataSetNode *Root = Set("Root", {Set("A", {TMetadataStringNode::Create("Leaf")})});
  EXPECT_EQ(Root->FindNode(TMetadataStringNode::StaticClass(), "Leaf")->X3DName(), "Leaf");
  EXPECT_EQ(Root->FindNode(TMetadataStringNode::StaticClass(), "None",
                           TFindNodeOptions{TFindNodeOption::fnNilOnMissing}),
            nullptr);
  // The exception is caught by hand because its message is checked as well as its type.
  try {
    Root->FindNode(TMetadataStringNode::StaticClass(), "None");
    FAIL() << "no exception";
  } catch (const EX3DNotFound &E) {
    EXPECT_EQ(std::string(E.what()), "Node name \"None\" of class \"TMetadataStringNode\" not found");
  }
  EXPECT_THROW(Root->FindNodeOfClass(TMetadataDoubleNode::StaticClass(), false), EX3DNotFound);
  EXPECT_EQ(Root->FindAnyNodeByName("A")->X3DName(), "A");
  TX3DNode *Leaf = Root->FindAnyNodeByName("Leaf");
  // Leaf lies two levels below Root, through A. The plain search climbs the whole way, while the
  // direct one looks a single level up and finds only A.
  EXPECT_EQ(Leaf->TryFindParentByName("Root"), Root);
  EXPECT_EQ(Leaf->TryFindDirectParentByName("Root"), nullptr);
  EXPECT_EQ(Leaf->TryFindDirectParentByName("A")->X3DName(), "A");
  EXPECT_TRUE(Leaf->HasParent(Root));
  EXPECT_FALSE(Root->HasParent(Leaf));
  EXPECT_THROW(Leaf->FindParentByName("Nobody"), EX3DNotFound);
  Root->FreeIfUnused();
}

TEST(X3DEnumerate, DeepNestingDoesNotOverflowTheStack)
{
  // One stack frame per level would exhaust the call stack at this depth. Enumeration, the search
  // upwards and the final freeing all have to cope with the chain.
  const int Depth = 100000;
  TMetadataSetNode *Root = TMetadataSetNode::Create("Root");
  TMetadataSetNode *Last = Root;
  for (int I = 0; I < Depth; ++I) {
    TMetadataSetNode *Next = TMetadataSetNode::Create();
    Last->FdValue->Add(Next);
    Last = Next;
  }
  Last->FdValue->Add(TMetadataStringNode::Create("Bottom"));
  // Root, the 100000 nested sets and Bottom make 100002 nodes.
  EXPECT_EQ(Root->NodesCount(TX3DNode::StaticClass(), false), Depth + 2);
  EXPECT_EQ(Root->FindAnyNodeByName("Bottom")->TryFindParentByName("Root"), Root);
  Root->FreeIfUnused();
}
