// The node base class: lifetime rules, VRML 1.0 children, lookup, deep copy,
// descriptive names, KeyRange; the node class registry and the Core node classes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/string_list.h"
#include "engine/base/typed_lists.h"
#include "engine/x3d/fields/x3d_fields_manager.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "support/log_capture.h"
#include "x3d/x3d_test_nodes.h"

using namespace zelmar;

namespace zelmar {

/* A VRML 1.0-style group for the tests of VRML 1.0 children (the real ones come
   with the VRML 1.0 node classes). */
class TTestGroupNode_1 : public TAbstractChildNode {
  // Works as a pair with the ZELMAR_X3D_NODE_CLASS_INFO_EX line after the class, which adds the
  // type name and the version test. The tests call Create and StaticClass on the class although
  // neither is written out here.
  ZELMAR_X3D_NODE_CLASS(TTestGroupNode_1, TAbstractChildNode)
protected:
  void AfterCreate() override
  {
    // The parent's step runs first, so the permission set on the next line is not overwritten by
    // it.
    TAbstractChildNode::AfterCreate();
    // Without this permission VRML1ChildAdd throws ECheckFailed, as the WorldInfo node does in the
    // X3DNodeVRML1 test.
    SetVRML1ChildrenAllowed(true);
  }
};
// Two classes share the type name TestGroup, and the version test decides between them. This one
// answers for major versions 0 and 1, the namesake below from 2 on, so a lookup never fits both.
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTestGroupNode_1, TAbstractChildNode, "TestGroup", &X3DVersionIsVRML1, true)

/* The X3D namesake of TTestGroupNode_1, and a class for X3D 3 and later. */
class TTestGroupNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TTestGroupNode, TAbstractChildNode)
};
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTestGroupNode, TAbstractChildNode, "TestGroup", &X3DVersionAtLeast2, true)

class TTestNurbsNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TTestNurbsNode, TAbstractChildNode)
};
// Accepted from major version 3 on, with no older class of the same type name. Looking up
// TestNurbs at 2.0 therefore finds nothing.
ZELMAR_X3D_NODE_CLASS_INFO_EX(TTestNurbsNode, TAbstractChildNode, "TestNurbs", &X3DVersionAtLeast3, true)

/* An extension node type with one extension field, the way such classes list them. */
class TTestExtensionNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TTestExtensionNode, TAbstractChildNode)
public:
  // Both pointers are null until CreateFieldsAndEvents fills them in. They are shortcuts to fields
  // that are also registered with the node, so a deep copy must have its own pair and not point at
  // these.
  TSFBool *FdCcw = nullptr;
  TSFFloat *FdSize = nullptr;
  // Adds to List without clearing it. The type itself is added unconditionally, so a fresh node
  // already gives one entry, TestExtension; ccw adds TestExtension.ccw only once it differs from
  // its default, true. The size field is not passed on and so is not listed here, whatever its
  // value.
  void ListUsedExtensions(TZelmarStringList &List) const override
  {
    TAbstractChildNode::ListUsedExtensions(List);
    List.Add(X3DType());
    ListExtensionField(List, *FdCcw);
  }

protected:
  void CreateFieldsAndEvents() override
  {
    // The order of creation is the order of the fields, so the inherited ones have to be made
    // first. Here metadata gets index 0, ccw 1 and size 2; calling the parent last would shift
    // them all.
    TAbstractChildNode::CreateFieldsAndEvents();
    FdCcw = AddField(new TSFBool(this, false, "ccw", true), chGeometry);
    FdSize = AddField(new TSFFloat(this, true, "size", 2), chGeometry);
    FdSize->SetMustBeNonnegative(true);
    SetDefaultContainerField("geometry");
  }
};
ZELMAR_X3D_NODE_CLASS_INFO(TTestExtensionNode, TAbstractChildNode, "TestExtension")

/* A class whose construction fails after some fields exist. */
class TTestFailingNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TTestFailingNode, TAbstractNode)
protected:
  void CreateFieldsAndEvents() override
  {
    // The parent's fields are created before the throw, which leaves a node that is half built and
    // has something to clean up. A throw on the first line would not exercise that.
    TAbstractNode::CreateFieldsAndEvents();
    throw EX3DError("no fields today");
  }
};
ZELMAR_X3D_NODE_CLASS_INFO(TTestFailingNode, TAbstractNode, "TestFailing")

} // namespace zelmar

namespace {

/* Records the names of the nodes it watches as they are destroyed. */
class TFreedLog {
public:
  // Filled in order of destruction, and a name appears once for each notification. Tests compare
  // the whole vector when the order or the number of frees matters.
  std::vector<std::string> Names;
  // Hands the same pointer back, so a node can be created and watched in one expression with its
  // exact type kept.
  template <class T> T *Watch(T *Node)
  {
    // The notification keeps a pointer to this log, so the log must outlive the nodes it watches.
    // That is why each test declares its TFreedLog before creating them.
    Node->AddDestructionNotification(TNodeDestructionNotification::Method<&TFreedLog::Destroyed>(this));
    return Node;
  }
  // Answers by name and not by pointer, so it can be asked after the node is gone. Names must
  // differ within a test for the answer to be clear.
  bool Freed(const std::string &Name) const
  {
    for (const std::string &N : Names)
      if (N == Name)
        return true;
    return false;
  }

private:
  // The node can still be asked for its name at this moment. A copy of the string is kept, since
  // the node itself must not be touched later.
  void Destroyed(TX3DNode &Node) { Names.push_back(Node.X3DName()); }
};

TMetadataSetNode *Set(TFreedLog &Log, const std::string &Name)
{
  return Log.Watch(TMetadataSetNode::Create(Name));
}

} // namespace

// Lifetime ------------------------------------------------------------------------------------------

TEST(X3DNodeLifetime, Rules)
{
  TFreedLog Log;
  TMetadataSetNode *Root = Set(Log, "Root");
  TMetadataSetNode *Other = Set(Log, "Other");

  // Never placed: the creator's until it lets go.
  TMetadataStringNode *A = Log.Watch(TMetadataStringNode::Create("A"));
  EXPECT_TRUE(A->IsUnused());
  Root->FdValue->Add(A);
  EXPECT_FALSE(A->IsUnused());
  EXPECT_EQ(A->ParentFieldsCount(), 1);
  EXPECT_EQ(A->ParentFieldsNode(0), Root);
  // A's only holder was this field, so removing it also frees the node. From here on A is a
  // dangling pointer and the test may ask only the log about it.
  Root->FdValue->Remove(A);
  EXPECT_TRUE(Log.Freed("A"));

  // Held by two fields: survives the removal from one.
  TMetadataStringNode *B = Log.Watch(TMetadataStringNode::Create("B"));
  Root->FdValue->Add(B);
  Other->FdValue->Add(B);
  Root->FdValue->Remove(B);
  EXPECT_FALSE(Log.Freed("B"));
  // With Root's entry gone, the remaining holder has moved down to index 0.
  EXPECT_EQ(B->ParentFieldsNode(0), Other);

  // A keep-alive bracket survives the removal; the next FreeIfUnused frees.
  B->KeepAliveBegin();
  Other->FdValue->Remove(B);
  EXPECT_FALSE(Log.Freed("B"));
  // Ending the bracket only drops the protection; it does not free, although B has no holder by
  // now. Without the FreeIfUnused that follows, B would leak.
  B->KeepAliveEnd();
  EXPECT_FALSE(Log.Freed("B"));
  B->FreeIfUnused();
  EXPECT_TRUE(Log.Freed("B"));

  // WaitForRelease: the node belongs to the code until NodeRelease.
  TMetadataStringNode *C = Log.Watch(TMetadataStringNode::Create("C"));
  // Marked before the node is placed. Otherwise the Clear below would remove the last holder and
  // free C under the code that still uses it.
  C->WaitForRelease();
  Root->FdValue->Add(C);
  Root->FdValue->Clear();
  EXPECT_FALSE(Log.Freed("C"));
  {
    test::TLogCapture Capture;
    // Takes the variable by reference and sets it to null, so C cannot be used by mistake
    // afterwards. As the node was marked, no warning is logged.
    NodeRelease(C);
    EXPECT_EQ(C, nullptr);
    EXPECT_TRUE(Log.Freed("C"));
    EXPECT_EQ(Capture.Warnings().size(), 0u);

    // Without the mark: one warning naming the node, then freed all the same.
    TX3DNode *D = Log.Watch(TMetadataStringNode::Create("D"));
    NodeRelease(D);
    EXPECT_TRUE(Log.Freed("D"));
    ASSERT_EQ(Capture.Warnings().size(), 1u);
    EXPECT_NE(Capture.Warnings()[0].find("NodeRelease called on a node that was not setup with "
                                         "Node.WaitForRelease: MetadataString(D). This can happen"),
              std::string::npos);
    TX3DNode *Nil = nullptr;
    // A null variable is accepted silently: the count stays at the one warning that D caused.
    NodeRelease(Nil);
    EXPECT_EQ(Capture.Warnings().size(), 1u);
  }

  // A failing construction frees the half-built node.
  EXPECT_THROW(TTestFailingNode::Create(), EX3DError);

  TX3DNode *R = Root;
  FreeIfUnusedAndNil(R);
  EXPECT_EQ(R, nullptr);
  Other->FreeIfUnused();
  EXPECT_TRUE(Log.Freed("Root"));
  EXPECT_TRUE(Log.Freed("Other"));
}

TEST(X3DNodeLifetime, HeldTwiceByOneField)
{
  TFreedLog Log;
  TMetadataSetNode *Root = Set(Log, "Root");
  TMetadataSetNode *A = Set(Log, "A");
  Root->FdValue->Add(A);
  // The same field holds A twice and counts as two holders, so ParentFields lists that field
  // twice. Deleting one entry leaves A alive with one holder; only the second Delete frees it.
  Root->FdValue->Add(A);
  EXPECT_EQ(A->ParentFieldsCount(), 2);
  EXPECT_EQ(A->ParentFields(0), A->ParentFields(1));
  Root->FdValue->Delete(0);
  EXPECT_FALSE(Log.Freed("A"));
  EXPECT_EQ(A->ParentFieldsCount(), 1);
  Root->FdValue->Delete(0);
  EXPECT_TRUE(Log.Freed("A"));

  // Extract: out of the field, not freed, no longer listing it.
  TMetadataSetNode *B = Set(Log, "B");
  Root->FdValue->Add(B);
  // Unlike Delete, Extract hands the node back to the caller even when it had no other holder. The
  // caller then has to place it again or free it, as is done below.
  EXPECT_EQ(Root->FdValue->Extract(0), B);
  EXPECT_EQ(B->ParentFieldsCount(), 0);
  EXPECT_FALSE(Log.Freed("B"));
  B->FreeIfUnused();
  EXPECT_TRUE(Log.Freed("B"));
  Root->FreeIfUnused();
}

TEST(X3DNodeLifetime, ChildBecomesTheValue)
{
  // The new value is reachable only through the old one: it survives the swap
  // (held before the old node goes), and the old node is freed.
  TFreedLog Log;
  TMetadataSetNode *Root = Set(Log, "Root");
  TMetadataSetNode *Old = Set(Log, "Old");
  TMetadataSetNode *Child = Set(Log, "Child");
  Root->FdMetadata->SetValue(Old);
  Old->FdValue->Add(Child);
  Root->FdMetadata->SetValue(Child);
  EXPECT_TRUE(Log.Freed("Old"));
  EXPECT_FALSE(Log.Freed("Child"));
  EXPECT_EQ(Child->ParentFieldsCount(), 1);

  // The same with an MFNode: replaced by the old item's child, or given the same items again.
  TMetadataSetNode *Old2 = Set(Log, "Old2");
  TMetadataSetNode *Child2 = Set(Log, "Child2");
  Old2->FdValue->Add(Child2);
  Root->FdValue->Add(Old2);
  Root->FdValue->Replace(0, Child2);
  EXPECT_TRUE(Log.Freed("Old2"));
  Root->FdValue->AssignItems({Child2});
  // The source is the field's own list. The assignment must therefore not empty the list before
  // reading it, and must not let Child2 drop to zero holders on the way. Its count stays 1, since
  // old entries are released as new ones are added.
  Root->FdValue->AssignItemsList(Root->FdValue->ItemsList());
  EXPECT_FALSE(Log.Freed("Child2"));
  EXPECT_EQ(Child2->ParentFieldsCount(), 1);

  Root->FreeIfUnused();
  // Root comes before Child and Child2 because a node notifies before its fields let go of what
  // they hold. Child was in metadata, the first field, and Child2 in value.
  EXPECT_EQ(Log.Names, (std::vector<std::string>{"Old", "Old2", "Root", "Child", "Child2"}));
}

TEST(X3DNodeLifetime, CycleFreedFromInside)
{
  // P and C hold each other. Clearing P's own field frees C, which releases P's last
  // holder: P is freed when the field operation ends, not under it.
  TFreedLog Log;
  TMetadataSetNode *Root = Set(Log, "Root");
  TMetadataSetNode *P = Set(Log, "P");
  TMetadataSetNode *C = Set(Log, "C");
  Root->FdValue->Add(P);
  P->FdValue->Add(C);
  C->FdValue->Add(P);
  Root->FdValue->Clear();
  EXPECT_TRUE(Log.Names.empty()); // the cycle keeps itself alive
  P->FdValue->Clear();
  // C is reported first: it goes while P's field is still being cleared, and P follows once that
  // operation has ended. The reverse order would mean P was destroyed while its own field was
  // working.
  EXPECT_EQ(Log.Names, (std::vector<std::string>{"C", "P"}));

  // The same through an SFNode, and a cycle ended from outside by FreeDetachingFromParents.
  TMetadataSetNode *Q = Set(Log, "Q");
  TMetadataSetNode *D = Set(Log, "D");
  Root->FdValue->Add(Q);
  Q->FdMetadata->SetValue(D);
  D->FdMetadata->SetValue(Q);
  Root->FdValue->Clear();
  // Q's only holder at this point is the metadata field of D. Setting Q's field to null frees D,
  // which in turn releases Q, so one assignment ends both nodes.
  Q->FdMetadata->SetValue(nullptr);
  EXPECT_TRUE(Log.Freed("Q"));
  EXPECT_TRUE(Log.Freed("D"));

  // A VRML 1.0 child holding its parent: clearing the children frees the parent after the walk.
  TTestGroupNode_1 *G = Log.Watch(TTestGroupNode_1::Create("G"));
  TMetadataSetNode *K = Set(Log, "K");
  Root->FdValue->Add(G);
  // G holds K as a VRML 1.0 child and K holds G through its metadata field. After Root lets go,
  // this pair keeps itself alive, so the cycle crosses both ways of holding a node.
  G->VRML1ChildAdd(K);
  K->FdMetadata->SetValue(G);
  Root->FdValue->Clear();
  EXPECT_FALSE(Log.Freed("G"));
  G->VRML1ChildrenClear();
  EXPECT_TRUE(Log.Freed("K"));
  EXPECT_TRUE(Log.Freed("G"));

  TMetadataSetNode *E = Set(Log, "E");
  TMetadataSetNode *F = Set(Log, "F");
  E->FdValue->Add(F);
  F->FdValue->Add(E);
  F->FdValue->Add(E);
  Root->FdValue->Add(E);
  // E now has three entries among its holders: two from F, which lists it twice, and one from
  // Root. All of them have to be removed before E goes, and Root's list must end up empty rather
  // than keep a dangling item. F was held by E alone and goes with it.
  E->FreeDetachingFromParents();
  EXPECT_TRUE(Log.Freed("E"));
  EXPECT_TRUE(Log.Freed("F"));
  EXPECT_EQ(Root->FdValue->Count(), 0);
  Root->FreeIfUnused();
}

TEST(X3DNodeLifetime, DestructionNotifications)
{
  TFreedLog Log;
  TMetadataSetNode *A = Set(Log, "A");
  std::vector<std::string> Any;
  struct TAny {
    std::vector<std::string> *Names;
    void Destroyed(TX3DNode &Node) { Names->push_back("any:" + Node.DescriptiveName()); }
  } AnyObserver{&Any};
  // Kept in a variable because Remove has to be given the same notification that was added. The
  // observer is a local object while the list is shared by all nodes, so it must be taken out
  // before the test ends.
  const auto AnyEvent = TNodeDestructionNotification::Method<&TAny::Destroyed>(&AnyObserver);
  ASSERT_NE(AnyNodeDestructionNotifications(), nullptr);
  AnyNodeDestructionNotifications()->Add(AnyEvent);

  // A notification that adds one while they run: refused, reported, destruction goes on.
  struct TLate {
    void Destroyed(TX3DNode &Node)
    {
      // Runs while A's notifications are being walked, so adding to that list here would change it
      // under the loop. The call is refused with one warning and does not throw, and A's
      // destruction still completes.
      Node.AddDestructionNotification(TNodeDestructionNotification::Method<&TLate::Destroyed>(this));
    }
  } Late;
  A->AddDestructionNotification(TNodeDestructionNotification::Method<&TLate::Destroyed>(&Late));
  test::TLogCapture Capture;
  A->FreeIfUnused();
  AnyNodeDestructionNotifications()->Remove(AnyEvent);
  EXPECT_EQ(Any, (std::vector<std::string>{"any:MetadataSet(A)"})); // the whole node, its type still known
  EXPECT_TRUE(Log.Freed("A"));
  EXPECT_EQ(Capture.CountWarnings("Calling AddDestructionNotification on TX3DNode MetadataSet(A) while we "
                                  "iterate over its destruction notifications"),
            1);

  // A child freed by its parent's destruction finds no freed field on the parent.
  TMetadataSetNode *Parent = Set(Log, "Parent");
  TMetadataSetNode *Child = Set(Log, "Child");
  Parent->FdValue->Add(Child);
  Parent->FdMetadata->SetValue(TMetadataStringNode::Create("Meta"));
  struct TLook {
    TMetadataSetNode *Parent;
    std::string Seen;
    void Destroyed(TX3DNode &)
    {
      // Looks at the parent while it is already being destroyed. The false argument makes
      // FieldByName answer null for an unknown name instead of throwing. The expected "0 none"
      // means the parent dropped its fields from its list before their nodes went, so a late
      // reader finds nothing rather than a freed field.
      Seen =
          std::to_string(Parent->FieldsCount()) + (Parent->FieldByName("value", false) ? " value" : " none");
    }
  } Look{Parent, ""};
  Child->AddDestructionNotification(TNodeDestructionNotification::Method<&TLook::Destroyed>(&Look));
  Parent->FreeIfUnused();
  EXPECT_EQ(Look.Seen, "0 none");
}

// VRML 1.0 children ------------------------------------------------------------------------------------

TEST(X3DNodeVRML1, Children)
{
  TFreedLog Log;
  TTestGroupNode_1 *G = Log.Watch(TTestGroupNode_1::Create("G"));
  TTestGroupNode_1 *H = Log.Watch(TTestGroupNode_1::Create("H"));
  TWorldInfoNode *Plain = Log.Watch(TWorldInfoNode::Create("Plain"));
  TMetadataStringNode *A = Log.Watch(TMetadataStringNode::Create("A"));
  TMetadataStringNode *B = Log.Watch(TMetadataStringNode::Create("B"));

  try {
    Plain->VRML1ChildAdd(A);
    FAIL();
  } catch (const ECheckFailed &E) {
    // The message gives the type names of both nodes, not their X3D names Plain and A.
    EXPECT_EQ(E.Message(), "Node \"WorldInfo\" is not allowed to have child node of type MetadataString");
  }
  // The permission is checked before anything is linked: after the refusal neither side knows the
  // other, so A can be used normally below.
  EXPECT_EQ(Plain->VRML1ChildrenCount(), 0);
  EXPECT_EQ(A->VRML1ParentsCount(), 0);

  G->VRML1ChildAdd(A);
  // Inserting at 0 moves A to index 1, which is the index that the calls below use for it.
  G->VRML1ChildInsert(0, B);
  H->VRML1ChildAdd(A);
  EXPECT_EQ(G->VRML1Children(0), B);
  EXPECT_EQ(A->VRML1ParentsCount(), 2);
  G->SetVRML1Children(1, A); // the same child: nothing
  EXPECT_EQ(A->VRML1ParentsCount(), 2);

  // Index 1 is A, which survives because H holds it too. Parents of VRML 1.0 children count as
  // holders in the same way as fields do.
  G->VRML1ChildRemove(1); // A still has H
  EXPECT_FALSE(Log.Freed("A"));
  EXPECT_EQ(G->VRML1ChildExtract(0), B);
  EXPECT_EQ(B->VRML1ParentsCount(), 0);
  EXPECT_FALSE(Log.Freed("B"));
  // Replacing the child releases A, whose last parent was H, and takes in B, which had been
  // extracted and had no parent. Clearing H afterwards therefore frees B.
  H->SetVRML1Children(0, B); // A loses its last parent
  EXPECT_TRUE(Log.Freed("A"));
  H->VRML1ChildrenClear();
  EXPECT_TRUE(Log.Freed("B"));

  G->FreeIfUnused();
  H->FreeIfUnused();
  Plain->FreeIfUnused();
  // Five nodes were watched, so exactly five entries show that each was destroyed once and none
  // leaked.
  EXPECT_EQ(Log.Names.size(), 5u);
}

// Fields, events, names ---------------------------------------------------------------------------------

TEST(X3DNodeLookup, FieldsAndEvents)
{
  TMetadataStringNode *N = TMetadataStringNode::Create("N");
  EXPECT_EQ(N->FieldsCount(), 4); // metadata, name, reference, value: inherited first
  EXPECT_EQ(N->Fields(0)->Name(), "metadata");
  EXPECT_EQ(N->Fields(3), N->FdValue);
  EXPECT_EQ(N->FieldsSFNodeCount(), 1);
  EXPECT_EQ(N->FieldsMFNodeCount(), 0);
  EXPECT_EQ(N->FieldByName("name"), N->FdName);
  // A field's events are found under derived names: set_ in front for the input, _changed behind
  // for the output. The plain field name finds the field, and FieldByName does not accept the
  // event names.
  EXPECT_EQ(N->FieldOrEventByName("set_name"), N->FdName->EventIn());
  EXPECT_EQ(N->EventByName("value_changed"), N->FdValue->EventOut());
  EXPECT_EQ(N->FieldSetByEvent(N->FdName->EventIn()), N->FdName);
  EXPECT_EQ(N->FieldSendingEvent(N->FdName->EventOut()), N->FdName);
  // The direction matters: an output event does not set a field, so the answer is null even though
  // the event belongs to FdName.
  EXPECT_EQ(N->FieldSetByEvent(N->FdName->EventOut()), nullptr);
  EXPECT_EQ(N->FieldByName("set_name", false), nullptr);
  const struct {
    std::string Name;
    int Which; // 0 field, 1 event, 2 field or event
    std::string Message;
  } Missing[] = {
      {"set_name", 0, "Cannot find field \"set_name\" on node \"MetadataString(N)\""},
      {"name", 1, "Cannot find event \"name\" on node \"MetadataString(N)\""},
      {"nothing", 2, "Cannot find field or event \"nothing\" on node \"MetadataString(N)\""},
  };
  for (const auto &M : Missing) {
    try {
      if (M.Which == 0)
        N->FieldByName(M.Name);
      else if (M.Which == 1)
        N->EventByName(M.Name);
      else
        N->FieldOrEventByName(M.Name);
      // Reached only if the lookup did not throw. ADD_FAILURE records that and lets the remaining
      // rows run, where FAIL would leave the test.
      ADD_FAILURE() << M.Name;
    } catch (const EX3DNotFound &E) {
      EXPECT_EQ(E.Message(), M.Message);
    }
  }
  N->FreeIfUnused();
}

TEST(X3DNodeLookup, NamesAndUrls)
{
  TWorldInfoNode *W = TWorldInfoNode::Create("", "http://example.org/world/scene.x3d");
  TTestGroupNode_1 *G = TTestGroupNode_1::Create("Arm");
  EXPECT_EQ(W->DescriptiveName(), "WorldInfo");
  W->SetX3DName("Info");
  EXPECT_EQ(W->DescriptiveName(), "WorldInfo(Info)");
  EXPECT_EQ(G->DescriptiveName(), "TestGroup:TTestGroupNode_1(Arm)");
  EXPECT_EQ(W->X3DType(), "WorldInfo");
  EXPECT_EQ(TWorldInfoNode::ClassX3DType(), "WorldInfo");
  EXPECT_EQ(TAbstractMetadataNode::ClassX3DType(), "X3DMetadataNode");
  EXPECT_EQ(W->DefaultContainerField(), "children");
  // A leading double slash is not taken as the start of a host name here. The path is resolved
  // against the folder of the base URL, so //textures/a.png lands in /world/textures/.
  EXPECT_EQ(W->ResolveRelativeUrl("//textures/a.png"), "http://example.org/world/textures/a.png");
  EXPECT_EQ(W->ResolveRelativeUrl("b.png"), "http://example.org/world/b.png");

  TMetadataFloatNode *M = TMetadataFloatNode::Create();
  // The parent is the same in both calls; only the version differs. At 3.3 the metadata node goes
  // into the field metadata, at 4.0 into value, so a writer cannot work out the field from the
  // node classes alone.
  EXPECT_EQ(M->ContainerFieldForParent({3, 3}, W), "metadata");
  EXPECT_EQ(M->ContainerFieldForParent({4, 0}, W), "value");
  // Every field of a new node is at its default.
  for (Integer I = 0; I < M->FieldsCount(); ++I)
    EXPECT_TRUE(M->Fields(I)->EqualsDefaultValue()) << M->Fields(I)->Name();
  TZelmarStringList Extensions;
  M->ListUsedExtensions(Extensions);
  EXPECT_EQ(Extensions.Count(), 0);

  bool Done = false;
  test::TLogCapture Capture;
  // The caller owns the flag. The first call logs and sets Done, the second sees it set and stays
  // silent even though its text is different.
  W->WarningOnce(Done, "first");
  W->WarningOnce(Done, "second");
  EXPECT_EQ(Capture.Warnings(), (std::vector<std::string>{"WorldInfo(Info): first"}));

  W->FreeIfUnused();
  G->FreeIfUnused();
  M->FreeIfUnused();
}

// Deep copy -------------------------------------------------------------------------------------------

TEST(X3DNodeDeepCopy, SharedNodesAndCycles)
{
  TFreedLog Log;
  TMetadataSetNode *Root = Set(Log, "Root");
  TMetadataStringNode *Shared = Log.Watch(TMetadataStringNode::Create("Shared"));
  Shared->FdValue->Items().Add("text");
  TMetadataSetNode *Loop = Set(Log, "Loop");
  Root->FdValue->Add(Shared);
  Root->FdValue->Add(Shared);
  Root->FdMetadata->SetValue(Loop);
  Loop->FdValue->Add(Shared);
  Loop->FdMetadata->SetValue(Root); // a cycle back to the root
  // A setting of the node itself and not a field value. The copy must carry it too, which a copy
  // made only field by field would lose.
  Root->SetDefaultContainerField("custom");

  TX3DNode *CopyNode = Root->DeepCopy();
  auto *Copy = dynamic_cast<TMetadataSetNode *>(CopyNode);
  ASSERT_NE(Copy, nullptr);
  EXPECT_NE(Copy, Root);
  EXPECT_EQ(Copy->X3DName(), "Root");
  EXPECT_EQ(Copy->DefaultContainerField(), "custom");
  ASSERT_EQ(Copy->FdValue->Count(), 2);
  TX3DNode *SharedCopy = Copy->FdValue->Items(0);
  EXPECT_NE(SharedCopy, Shared);
  EXPECT_EQ(Copy->FdValue->Items(1), SharedCopy); // used twice, copied once
  auto *LoopCopy = dynamic_cast<TMetadataSetNode *>(Copy->FdMetadata->Value());
  ASSERT_NE(LoopCopy, nullptr);
  EXPECT_NE(LoopCopy, Loop);
  EXPECT_EQ(LoopCopy->FdValue->Items(0), SharedCopy);
  EXPECT_EQ(LoopCopy->FdMetadata->Value(), Copy); // the cycle closes on the copy
  // Twice from the value list of Copy and once from LoopCopy: 3 holders, the same as Shared has in
  // the source graph. No link may lead from one graph into the other.
  EXPECT_EQ(SharedCopy->ParentFieldsCount(), 3);
  EXPECT_EQ(dynamic_cast<TMetadataStringNode *>(SharedCopy)->FdValue->Items()[0], "text");

  // Both graphs are cycles: end them from outside.
  Log.Watch(Copy);
  Copy->FreeDetachingFromParents();
  // The one entry is the copy, which has the same X3D name. The source Root is watched under that
  // name as well, so a second "Root" here would mean that freeing the copy had reached the source
  // graph.
  EXPECT_EQ(Log.Names, (std::vector<std::string>{"Root"}));
  Root->FreeDetachingFromParents();
  EXPECT_TRUE(Log.Freed("Loop"));
  EXPECT_TRUE(Log.Freed("Shared"));
}

TEST(X3DNodeDeepCopy, WeakLinks)
{
  // A weak link keeps nothing alive and makes no copy: inside the copied graph it
  // points at the copy, outside it at the same node.
  TMetadataSetNode *Root = TMetadataSetNode::Create("Root");
  TMetadataSetNode *Child = TMetadataSetNode::Create("Child");
  TWorldInfoNode *Outside = TWorldInfoNode::Create("Outside");
  Root->FdValue->Add(Child);
  // The flag is set before the value, so Child's link back to Root is never counted as a holder.
  // Root stays unused and can be freed below with plain FreeIfUnused, although the links form a
  // circle.
  Child->FdMetadata->SetWeakLink(true);
  Child->FdMetadata->SetValue(Root);
  Root->FdMetadata->SetWeakLink(true);
  Root->FdMetadata->SetValue(Outside);
  EXPECT_TRUE(Root->IsUnused());

  auto *Copy = dynamic_cast<TMetadataSetNode *>(Root->DeepCopy());
  ASSERT_NE(Copy, nullptr);
  auto *ChildCopy = dynamic_cast<TMetadataSetNode *>(Copy->FdValue->Items(0));
  EXPECT_TRUE(ChildCopy->FdMetadata->WeakLink());
  EXPECT_EQ(ChildCopy->FdMetadata->Value(), Copy);
  // Outside is not reached by any ordinary link, so it is not copied and both graphs point at the
  // same node.
  EXPECT_EQ(Copy->FdMetadata->Value(), Outside);
  EXPECT_TRUE(Copy->IsUnused());

  Copy->FreeIfUnused();
  Root->FreeIfUnused();
  // The weak links let go of Outside when their nodes went; it is still the creator's.
  EXPECT_TRUE(Outside->IsUnused());
  Outside->FreeIfUnused();
}

// KeyRange ------------------------------------------------------------------------------------------------

TEST(X3DNodeKeyRange, Table)
{
  // KeyRange answers 0 at or below the first key and the key count at or above the last. In
  // between it answers the index of the upper key and sets T to the position between the two keys:
  // 0.75 in {0, 0.5, 1} lies between keys 1 and 2, so Range is 2 and T is (0.75 - 0.5) / (1 - 0.5)
  // = 0.5. For equal keys the later one starts the range: 0.5 in {0, 0.5, 0.5, 1} gives 3 with T
  // 0. With the single key 2, fraction 2 meets both end rules and the first wins, giving 0.
  const struct {
    std::vector<Single> Keys;
    Single Fraction;
    Integer Range;
    Single T; // -1: not written
  } Cases[] = {
      {{0, 0.5f, 1}, 0, 0, -1},
      {{0, 0.5f, 1}, -3, 0, -1},
      {{0, 0.5f, 1}, 1, 3, -1},
      {{0, 0.5f, 1}, 7, 3, -1},
      {{0, 0.5f, 1}, 0.75f, 2, 0.5f},
      {{0, 0.5f, 1}, 0.25f, 1, 0.5f},
      {{0, 0.5f, 0.5f, 1}, 0.5f, 3, 0},
      {{2}, 2, 0, -1},
      {{2}, 3, 1, -1},
      {{0, 1, 2, 3, 4}, 3.5f, 4, 0.5f},
  };
  for (const auto &C : Cases) {
    TSingleList Keys;
    for (Single K : C.Keys)
      Keys.Add(K);
    // Reset for each row to a number outside 0 to 1, so a row expecting -1 proves that KeyRange
    // left T alone. Callers must not read T when the answer is 0 or the key count.
    Single T = -1;
    EXPECT_EQ(KeyRange(Keys, C.Fraction, T), C.Range) << C.Fraction;
    EXPECT_FLOAT_EQ(T, C.T) << C.Fraction;
  }
}

// The registry ----------------------------------------------------------------------------------------------

TEST(X3DNodesManager, FindByTypeAndVersion)
{
  // A registry of its own, separate from the shared NodesManager(), so the test classes do not
  // become visible to other tests.
  TNodesManager M;
  M.RegisterNodeClasses({TTestGroupNode_1::StaticClass(), TTestGroupNode::StaticClass(),
                         TTestNurbsNode::StaticClass(), TWorldInfoNode::StaticClass()});
  EXPECT_EQ(M.RegisteredCount(), 4);
  const struct {
    const char *Type;
    Integer Major;
    TX3DNodeClass Expected;
  } Cases[] = {
      {"TestGroup", 1, TTestGroupNode_1::StaticClass()},
      {"TestGroup", 0, TTestGroupNode_1::StaticClass()},
      {"TestGroup", 2, TTestGroupNode::StaticClass()},
      {"TestGroup", 3, TTestGroupNode::StaticClass()},
      {"TestGroup", 4, TTestGroupNode::StaticClass()},
      {"testgroup", 3, nullptr},
      {"TestNurbs", 2, nullptr},
      {"TestNurbs", 3, TTestNurbsNode::StaticClass()},
      {"WorldInfo", 1, TWorldInfoNode::StaticClass()},
      {"Nothing", 3, nullptr},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(M.FindClassByX3DType(C.Type, {C.Major, 0}), C.Expected) << C.Type << " " << C.Major;

  EXPECT_EQ(M.FindClassByUrn("urn:web3d:x3d:node:WorldInfo", {3, 0}), TWorldInfoNode::StaticClass());
  // The prefix only has to be one of the known ones; the class is chosen by the version argument.
  // TestGroup at 2.0 therefore gives the later class, and at 1.0 the one for VRML 1.0.
  EXPECT_EQ(M.FindClassByUrn("urn:web3d:vrml97:node:TestGroup", {2, 0}), TTestGroupNode::StaticClass());
  EXPECT_EQ(M.FindClassByUrn(std::string(X3DNodeUrnPrefixes()[0]) + "TestGroup", {1, 0}),
            TTestGroupNode_1::StaticClass());
  EXPECT_EQ(M.FindClassByUrn("WorldInfo", {3, 0}), nullptr);
  EXPECT_EQ(M.FindClassByUrn("urn:example:node:WorldInfo", {3, 0}), nullptr);
  EXPECT_EQ(M.FindClassByUrn("urn:web3d:x3d:node:WorldInfoX", {3, 0}), nullptr);
  // The version test applies to URNs as well: the name fits, but TestNurbs starts at version 3.
  // The lines above cover a bare name, an unknown prefix and a type name with an extra letter,
  // which all give nullptr.
  EXPECT_EQ(M.FindClassByUrn("urn:web3d:x3d:node:TestNurbs", {2, 0}), nullptr);
}

TEST(X3DNodesManager, Errors)
{
  TNodesManager M;
  // Runs the action and turns the outcome into text, so that each error is one comparison. "no
  // error" makes a call that did not throw fail clearly; exceptions of other classes are not
  // caught and fail the test.
  const auto Message = [&](auto &&Action) -> std::string {
    try {
      Action();
    } catch (const ENodesManagerError &E) {
      return E.Message();
    }
    return "no error";
  };
  M.RegisterNodeClass(TWorldInfoNode::StaticClass());
  EXPECT_EQ(Message([&] { M.RegisterNodeClass(TWorldInfoNode::StaticClass()); }),
            "Class TWorldInfoNode was already registered in TNodesManager");
  EXPECT_EQ(Message([&] { M.RegisterNodeClass(TX3DNode::StaticClass()); }),
            "Class TX3DNode has empty ClassX3DType so it cannot be registered in TNodesManager");
  EXPECT_EQ(Message([&] { M.UnregisterNodeClass(TX3DNode::StaticClass()); }),
            "Class TX3DNode has empty ClassX3DType so it cannot be unregistered (or even registered) in "
            "TNodesManager");
  EXPECT_EQ(Message([&] { M.UnregisterNodeClass(TMetadataSetNode::StaticClass()); }),
            "Node class \"TMetadataSetNode\" was not registered, so you cannot unregister it");
  // With false as the second argument an unregistered class is passed over silently, where the
  // call just above throws.
  M.UnregisterNodeClass(TMetadataSetNode::StaticClass(), false);
  // The first failure stops the rest.
  EXPECT_THROW(M.RegisterNodeClasses({TMetadataSetNode::StaticClass(), TWorldInfoNode::StaticClass(),
                                      TMetadataStringNode::StaticClass()}),
               ENodesManagerError);
  // WorldInfo was there before, and MetadataSet was added ahead of the duplicate that threw.
  // Nothing is rolled back, and MetadataString was never reached: 2 classes, not 1 or 3.
  EXPECT_EQ(M.RegisteredCount(), 2);
  M.UnregisterNodeClass(TWorldInfoNode::StaticClass());
  EXPECT_EQ(M.FindClassByX3DType("WorldInfo", {3, 0}), nullptr);
  // Removing WorldInfo from index 0 moves MetadataSet down, so indices from Registered are not
  // stable across an unregistration.
  EXPECT_EQ(M.Registered(0), TMetadataSetNode::StaticClass());
}

TEST(X3DNodesManager, StartUpAndCreation)
{
  ASSERT_NE(NodesManager(), nullptr);
  EXPECT_EQ(X3DFieldsManager().X3DTypeToClass("SFNode"), TSFNode::StaticClass());
  EXPECT_EQ(X3DFieldsManager().X3DTypeToClass("MFNode"), TMFNode::StaticClass());
  const char *Core[] = {"MetadataBoolean", "MetadataDouble", "MetadataFloat", "MetadataInteger",
                        "MetadataSet",     "MetadataString", "WorldInfo"};
  for (Integer Major = 1; Major <= 4; ++Major)
    for (const char *Type : Core) {
      TX3DNodeClass C = NodesManager()->FindClassByX3DType(Type, {Major, 0});
      ASSERT_NE(C, nullptr) << Type;
      TX3DNode *N = CreateX3DNode(C, "Made", "file:///tmp/a.x3d");
      EXPECT_EQ(N->X3DType(), Type);
      EXPECT_EQ(N->ClassType(), C);
      EXPECT_EQ(N->BaseUrl(), "file:///tmp/a.x3d");
      N->FreeIfUnused();
    }
  // An abstract class has a type name, X3DMetadataNode, but no instances. Asking for one is
  // treated as an error in the program, hence EInternalError and not one of the X3D errors.
  EXPECT_THROW(CreateX3DNode(TAbstractMetadataNode::StaticClass()), EInternalError);

  // FreeUnusedNodesAndNil leaves the held nodes alive.
  TFreedLog Log;
  TMetadataSetNode *Root = Set(Log, "Root");
  auto List = std::make_unique<TX3DNodeList>();
  // Being in a TX3DNodeList does not count as a holder. This node is therefore unused and gets
  // freed, while Held survives through Root's field, even though both are in the list.
  List->Add(Set(Log, "Free"));
  TMetadataSetNode *Held = Set(Log, "Held");
  Root->FdValue->Add(Held);
  List->Add(Held);
  FreeUnusedNodesAndNil(List);
  EXPECT_EQ(List, nullptr);
  EXPECT_EQ(Log.Names, (std::vector<std::string>{"Free"}));
  Root->FreeIfUnused();
  EXPECT_TRUE(Log.Freed("Held"));
}

TEST(X3DNodeDefinition, ExtensionsAndSettings)
{
  TTestExtensionNode *N = TTestExtensionNode::Create();
  EXPECT_EQ(N->DefaultContainerField(), "geometry");
  EXPECT_EQ(N->FdSize->ExecuteChange(), chGeometry);
  EXPECT_TRUE(N->FdSize->MustBeNonnegative());
  TZelmarStringList List;
  N->ListUsedExtensions(List);
  EXPECT_EQ(List.Count(), 1);
  EXPECT_EQ(List[0], "TestExtension");
  // The default of ccw is true, so sending false makes it differ and adds the second entry.
  N->FdCcw->Send(false);
  // Needed because ListUsedExtensions only appends; without it the count below would be 3.
  List.Clear();
  N->ListUsedExtensions(List);
  ASSERT_EQ(List.Count(), 2);
  EXPECT_EQ(List[1], "TestExtension.ccw");
  // The field order is the creation order: inherited fields first.
  EXPECT_EQ(N->IndexOfField("metadata"), 0);
  EXPECT_EQ(N->IndexOfField("ccw"), 1);
  EXPECT_EQ(N->IndexOfField("size"), 2);
  // The copy has its own fields with the same values.
  TX3DNode *Copy = N->DeepCopy();
  auto *C = dynamic_cast<TTestExtensionNode *>(Copy);
  ASSERT_NE(C, nullptr);
  // The pointers must differ: if the copied node shared the field object, changing one node would
  // change the other, and both would claim the same field.
  EXPECT_NE(C->FdCcw, N->FdCcw);
  EXPECT_FALSE(C->FdCcw->Value());
  EXPECT_TRUE(C->FdSize->EqualsDefaultValue());
  Copy->FreeIfUnused();
  N->FreeIfUnused();
}

TEST(X3DCoreNodes, Accessors)
{
  TWorldInfoNode *W = TWorldInfoNode::Create();
  EXPECT_FALSE(W->FdTitle->Exposed());
  EXPECT_EQ(W->FdInfo->ExecuteChange(), chNone);
  W->SetTitle("My world");
  EXPECT_EQ(W->Title(), "My world");
  W->SetInfo(TZelmarStringList{"a", "b"});
  EXPECT_EQ(W->FdInfo->Count(), 2);
  EXPECT_FALSE(W->FdTitle->EqualsDefaultValue());

  TMetadataDoubleNode *D = TMetadataDoubleNode::Create();
  const Double Values[] = {1.5, 2.5};
  D->SetValue(Values);
  D->SetName("weights");
  EXPECT_EQ(D->FdValue->Count(), 2);
  EXPECT_EQ(D->Name(), "weights");
  EXPECT_EQ(D->DefaultContainerField(), "metadata");
  W->SetMetadata(D);
  EXPECT_EQ(W->Metadata(), D);
  EXPECT_EQ(D->ParentFieldsNode(0), W);

  // A node of another class in the metadata field: held, but the typed read answers nil.
  TMetadataSetNode *S = TMetadataSetNode::Create();
  TWorldInfoNode *Inner = TWorldInfoNode::Create();
  S->SetValue({Inner});
  EXPECT_EQ(S->FdValue->Items(0), Inner);
  // W's metadata field held D, and that was D's only holder, so this assignment frees D and the
  // pointer is not used again. Inner now has two holders, W and S.
  W->FdMetadata->SetValue(Inner);
  // The accessor checks the class of the node and answers null for one that is not metadata. Null
  // here does not mean that the field is empty; FdMetadata->Value() tells that.
  EXPECT_EQ(W->Metadata(), nullptr);
  EXPECT_EQ(W->FdMetadata->Value(), Inner);
  W->FreeIfUnused();
  // Inner outlives W because S still holds it, and goes here with its last holder.
  S->FreeIfUnused();

  // An accessor of a node in a scene writes an exposed field through its input event.
  test::TTestScene Scene;
  TMetadataStringNode *M = TMetadataStringNode::Create();
  std::vector<std::string> Got;
  struct TReceiver {
    std::vector<std::string> *Got;
    void Receive(TX3DEvent &Event, const TX3DField &, const TX3DTime &) { Got->push_back(Event.Name()); }
  } Receiver{&Got};
  // Listens on the output event, so the test sees whether a change went through the events or was
  // written straight to the field.
  M->FdName->EventOut()->AddNotification(TX3DEventReceive::Method<&TReceiver::Receive>(&Receiver));
  M->SetName("outside");
  EXPECT_TRUE(Got.empty()); // no scene: assigned at once
  M->SetScene(&Scene);
  M->SetName("inside");
  EXPECT_EQ(M->Name(), "inside");
  // Exactly one event: the assignment made before the node had a scene sent nothing then and is
  // not caught up on when the scene is set.
  EXPECT_EQ(Got, (std::vector<std::string>{"name_changed"}));
  // The scene is a local object, so the node is taken out of it before being freed and keeps no
  // pointer to it.
  M->SetScene(nullptr);
  M->FreeIfUnused();
}
