// Metadata lookups and setters of every node, and the bindable-node base: isBound kept
// from the node's own output, the transformation of the last traversal, the viewpoint's
// view from it, and set_bind passed to the stacks of a scene.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/math/transformation.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_environmental_effects.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"
#include "support/log_capture.h"

using namespace zelmar;
using zelmar::test::TLogCapture;

namespace {

// Builds small node graphs in memory and checks what the nodes report after metadata lookups and
// setters, traversals, events and scene changes. Nodes without a parent are held by the owner that
// New returns, while nodes meant for a parent's field are created as raw pointers. For binding,
// one scene class gives four recording stacks that write to a shared log, so a test can compare
// the calls and their order, and a second scene class keeps the default stack getters. Matrices
// are compared byte for byte, and computed vectors within a small tolerance.
template <class T> TX3DNodeOwner<T> New(const std::string &Name = "")
{
  return TX3DNodeOwner<T>(TX3DNode::CreateNode<T>(Name, ""));
}

// The key is set through SetName and the node name passed to CreateNode stays empty, so it is the
// SetName value that FindMetadata has to match. The result is a raw pointer that the caller puts
// into a field of another node.
template <class T> T *Make(const std::string &Key)
{
  T *Result = TX3DNode::CreateNode<T>("", "");
  Result->SetName(Key);
  return Result;
}

// Compares bytes, which is stricter than comparing numbers: 0 and -0 count as different, and there
// is no tolerance. It suits matrices that are stored unchanged or computed twice from the same
// input.
bool SameMatrix(const TMatrix4 &A, const TMatrix4 &B)
{
  return std::memcmp(&A, &B, sizeof(TMatrix4)) == 0;
}

constexpr Single Pi = std::numbers::pi_v<Single>;

// The tolerance is needed because Pi / 2 is rounded in single precision, so a quarter turn leaves
// tiny remainders where the exact result is 0. What labels the failing vector in the output.
void ExpectNear(const TVector3 &Expected, const TVector3 &Actual, const char *What)
{
  EXPECT_NEAR(Expected.X, Actual.X, 1e-5) << What;
  EXPECT_NEAR(Expected.Y, Actual.Y, 1e-5) << What;
  EXPECT_NEAR(Expected.Z, Actual.Z, 1e-5) << What;
}

TEST(X3DMetadata, LookupsAndNeutralValues)
{
  // Shape: metadata = set "k" { Integer i [7 8], set { String s ["a"], Boolean i [true] },
  //                             Float f [0.5], Boolean b [true] }
  auto Node = New<TGroupNode>();
  auto *Outer = Make<TMetadataSetNode>("i"); // a set named like an entry never matches
  auto *Inner = Make<TMetadataSetNode>("");
  auto *I = Make<TMetadataIntegerNode>("i");
  I->FdValue->Items().Add(7);
  I->FdValue->Items().Add(8);
  auto *S = Make<TMetadataStringNode>("s");
  S->FdValue->Items().Add("a");
  auto *ShadowedI = Make<TMetadataBooleanNode>("i");
  ShadowedI->FdValue->Items().Add(true);
  auto *F = Make<TMetadataFloatNode>("f");
  F->FdValue->Items().Add(0.5f);
  auto *B = Make<TMetadataBooleanNode>("b");
  B->FdValue->Items().Add(true);
  Inner->FdValue->Add(S);
  Inner->FdValue->Add(ShadowedI);
  // Inner has to be added first. With the Integer entry ahead of it, FindMetadata("i") would
  // return that entry, and MetadataInteger("i") below would give 7 instead of 0.
  Outer->FdValue->Add(Inner);
  Outer->FdValue->Add(I);
  Outer->FdValue->Add(F);
  Outer->FdValue->Add(B);
  Node->SetMetadata(Outer);

  // Depth-first: the Boolean "i" inside the first item comes before the Integer "i".
  EXPECT_EQ(Node->FindMetadata("i"), ShadowedI);
  EXPECT_EQ(Node->FindMetadata("s"), S);
  EXPECT_EQ(Node->FindMetadata("missing"), nullptr);
  // Keys are case sensitive, so "I" does not find the entries named "i".
  EXPECT_EQ(Node->FindMetadata("I"), nullptr);

  // Boolean, integer and floating-point results are all converted to double so that one table can
  // hold them. Exact comparison works because 0.5 has the same value in single and double
  // precision.
  struct TCase {
    const char *Name;
    double Got, Expected;
  };
  // A getter falls back to its neutral value for a missing key, an index past the items or an
  // entry of another class. The lookup by name comes first and the class check second:
  // MetadataInteger("i") stops at the Boolean "i" and does not go on to the Integer holding 7.
  const TCase Cases[] = {
      {"boolean item 0", double(Node->MetadataBoolean("b")), 1},
      {"boolean index past count", double(Node->MetadataBoolean("b", 1)), 0},
      {"boolean of another class", double(Node->MetadataBoolean("f")), 0},
      {"integer shadowed by a boolean", double(Node->MetadataInteger("i")), 0},
      {"integer missing key", double(Node->MetadataInteger("zz")), 0},
      {"double from float, widened", Node->MetadataDouble("f"), 0.5},
      {"double of another class", Node->MetadataDouble("b"), 0},
      {"double index past count", Node->MetadataDouble("f", 1), 0},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(C.Got, C.Expected) << C.Name;
  EXPECT_EQ(Node->MetadataString("s"), "a");
  EXPECT_EQ(Node->MetadataString("s", 1), "");
  EXPECT_EQ(Node->MetadataString("b"), "");
}

TEST(X3DMetadata, SettersMakeTheContainer)
{
  {
    // A single entry in the field is moved into the new container, the new entry after it.
    auto Node = New<TTransformNode>();
    auto *A = Make<TMetadataStringNode>("a");
    Node->SetMetadata(A);
    Node->SetMetadataInteger("b", 5);
    auto *Set = dynamic_cast<TMetadataSetNode *>(Node->Metadata());
    ASSERT_NE(Set, nullptr);
    EXPECT_EQ(Set->Name(), "ContainerForAllMetadataValues");
    ASSERT_EQ(Set->FdValue->Count(), 2);
    EXPECT_EQ(Set->FdValue->Items(0), A);
    auto *B = dynamic_cast<TMetadataIntegerNode *>(Set->FdValue->Items(1));
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->Name(), "b");
    // The setter was called without an index, so exactly one item, item 0, is made.
    EXPECT_EQ(B->FdValue->Items().Count(), 1);
    EXPECT_EQ(Node->MetadataInteger("b"), 5);
    // A second setter appends to the same container.
    Node->SetMetadataString("c", "x");
    // The same pointer shows that the existing set is reused and not wrapped in another one.
    EXPECT_EQ(Node->Metadata(), Set);
    EXPECT_EQ(Set->FdValue->Count(), 3);
  }
  {
    // An index past the end grows the list with neutral items.
    auto Node = New<TTransformNode>();
    // The entry does not exist yet, so the call both creates it and sizes it: items 0 to 2 become
    // false and item 3 takes the value, 4 items in all.
    Node->SetMetadataBoolean("k", 3, true);
    auto *K = dynamic_cast<TMetadataBooleanNode *>(Node->FindMetadata("k"));
    ASSERT_NE(K, nullptr);
    ASSERT_EQ(K->FdValue->Items().Count(), 4);
    EXPECT_FALSE(K->FdValue->Items()[0]);
    EXPECT_FALSE(K->FdValue->Items()[2]);
    EXPECT_TRUE(K->FdValue->Items()[3]);
    Node->SetMetadataString("t", 2, "z");
    EXPECT_EQ(Node->MetadataString("t", 0), "");
    EXPECT_EQ(Node->MetadataString("t", 2), "z");
    Node->SetMetadataDouble("d", 0.25);
    // A new entry gets the double class, not the single-precision one. Reading back 0.25 could not
    // tell the two apart, as both hold it exactly, hence the check of the class.
    EXPECT_NE(dynamic_cast<TMetadataDoubleNode *>(Node->FindMetadata("d")), nullptr);
    EXPECT_EQ(Node->MetadataDouble("d"), 0.25);
    // Setting an existing item in place.
    Node->SetMetadataBoolean("k", 3, false);
    EXPECT_FALSE(Node->MetadataBoolean("k", 3));
    EXPECT_EQ(K->FdValue->Items().Count(), 4);
  }
}

TEST(X3DMetadata, WrongClassAndFloatEntry)
{
  auto Node = New<TTransformNode>();
  Node->SetMetadataInteger("x", 1);
  // The setters take different value types. Lambdas without captures convert to one plain function
  // pointer type, which lets them share a table.
  struct TCase {
    const char *Name;
    void (*Set)(TAbstractNode &);
    const char *Message;
  };
  const TCase Cases[] = {
      {"string", [](TAbstractNode &N) { N.SetMetadataString("x", "v"); },
       "Cannot add String metadata with key \"x\", there is already metadata of type MetadataInteger"},
      {"boolean", [](TAbstractNode &N) { N.SetMetadataBoolean("x", true); },
       "Cannot add Boolean metadata with key \"x\", there is already metadata of type MetadataInteger"},
      {"double", [](TAbstractNode &N) { N.SetMetadataDouble("x", 1.0); },
       "Cannot add Double metadata with key \"x\", there is already metadata of type MetadataInteger"},
  };
  for (const TCase &C : Cases) {
    try {
      C.Set(*Node);
      // Reached only when the setter returns normally, so a missing exception is reported instead
      // of passing unnoticed.
      ADD_FAILURE() << C.Name << ": no exception";
    } catch (const Exception &E) {
      EXPECT_EQ(std::string(E.what()), C.Message) << C.Name;
    }
  }
  // The three refused calls left the Integer entry and its value as they were.
  EXPECT_EQ(Node->MetadataInteger("x"), 1);

  // A MetadataFloat entry takes a double, as a single, with one warning per call.
  auto *F = Make<TMetadataFloatNode>("f");
  Node->AddMetadata(F);
  TLogCapture Log;
  Node->SetMetadataDouble("f", 0.1);
  // 0.1 has no exact binary form. The entry keeps the nearest single, so reading it gives
  // double(0.1f), about 0.1000000015, and a comparison with the double 0.1 would fail.
  EXPECT_EQ(Node->MetadataDouble("f"), double(0.1f));
  EXPECT_EQ(Log.CountWarnings("some precision may be lost"), 1);
}

// Collects the visited nodes in order. The static_cast relies on the traversal being started with
// TAbstractBindableNode as its class filter. Returning null lets the traversal continue, without
// which the count of three nodes would not be reached.
struct TBindableSeen {
  std::vector<TAbstractBindableNode *> Nodes;
  void *Visit(TX3DNode *Node, TX3DGraphTraverseStateStack &, TTraversingInfo *, bool &)
  {
    Nodes.push_back(static_cast<TAbstractBindableNode *>(Node));
    return nullptr;
  }
};

TEST(X3DBindable, TransformOfTheLastTraversal)
{
  auto Root = New<TGroupNode>();
  auto *T = TX3DNode::CreateNode<TTransformNode>("", "");
  T->SetTranslation(TVector3(1, 2, 3));
  T->SetRotation(TVector4(0, 1, 0, Pi / 2));
  T->SetScale(TVector3(2, 2, 2));
  auto *V = TX3DNode::CreateNode<TViewpointNode>("", "");
  auto *Fog = TX3DNode::CreateNode<TFogNode>("", "");
  auto *Bg = TX3DNode::CreateNode<TBackgroundNode>("", "");
  T->SetChildren({V, Fog, Bg});
  Root->SetChildren({T});

  // At creation: identity, scale 1, not bound.
  EXPECT_TRUE(SameMatrix(V->Transform(), TMatrix4::Identity()));
  EXPECT_EQ(V->TransformScale(), 1);
  EXPECT_FALSE(V->IsBound());

  TBindableSeen Seen;
  // Visit only collects. The traversal itself updates the transformation stored in each bindable
  // node, so the checks after this line depend on it having run.
  Root->Traverse(TAbstractBindableNode::StaticClass(), TTraversingFunc::Method<&TBindableSeen::Visit>(&Seen));
  ASSERT_EQ(Seen.Nodes.size(), 3u);
  EXPECT_EQ(V->TransformScale(), 2);
  // Rotation and scale leave the origin in place, so its image is the translation alone.
  ExpectNear(TVector3(1, 2, 3), V->Transform().MultPoint(TVector3(0, 0, 0)), "origin");

  // The view in scene coordinates: position (0,0,10) rotated to (10,0,0), scaled, moved.
  TVector3 Position, Direction, Up, GravityUp;
  V->GetView(Position, Direction, Up, GravityUp);
  // Worked through: the quarter turn about Y takes (0,0,10) to (10,0,0), the scale 2 gives
  // (20,0,0), and the translation (1,2,3) gives (21,2,3).
  ExpectNear(TVector3(21, 2, 3), Position, "position");
  // Directions ignore the translation and come back with length 1 despite the scale of 2: (0,0,-1)
  // turns into (-1,0,0).
  ExpectNear(TVector3(-1, 0, 0), Direction, "direction");
  ExpectNear(TVector3(0, 1, 0), Up, "up");
  const TMatrix4 Projector = V->GetProjectorMatrix();
  const TMatrix4 Expected = V->GetProjectorMatrix(V->Transform());
  EXPECT_TRUE(SameMatrix(Projector, Expected));
  // Guards the check above, which would also pass if the matrix argument were ignored.
  EXPECT_FALSE(SameMatrix(Projector, V->GetProjectorMatrix(TMatrix4::Identity())));

  // Fog's functionality reads the base's scale; Background's rotation is the transform's.
  EXPECT_EQ(Fog->TransformScale(), 2);
  EXPECT_EQ(dynamic_cast<TFogFunctionality *>(Fog->FindFunctionality(TFogFunctionality::StaticClass()))
                ->TransformScale(),
            2);
  const TVector4 R = Bg->TransformRotation();
  // An axis and angle can both change sign and still describe the same turn. So the magnitudes are
  // checked one by one, and the product Y * W settles the direction.
  EXPECT_NEAR(std::abs(R.W), Pi / 2, 1e-5);
  EXPECT_NEAR(std::abs(R.Y), 1, 1e-5);
  EXPECT_NEAR(R.Y * R.W, Pi / 2, 1e-5);

  // The same transformation again is no change; another one is.
  TTransformation Same;
  // Only the matrix and the scale are filled in afterwards. The other members stay as Init left
  // them, and the update still counts as no change.
  Same.Init();
  Same.Transform = V->Transform();
  Same.Scale = 2;
  EXPECT_FALSE(V->UpdateTransform(Same));
  Same.Scale = std::nanf("");
  EXPECT_TRUE(V->UpdateTransform(Same));
  EXPECT_TRUE(V->UpdateTransform(Same)); // NaN never equals
  TTransformation Other;
  Other.Init();
  EXPECT_TRUE(V->UpdateTransform(Other));
  EXPECT_TRUE(SameMatrix(V->Transform(), TMatrix4::Identity()));
  EXPECT_FALSE(V->UpdateTransform(Other));
}

/* A stack that records the Set_Bind calls and visible changes it gets. */
class TRecordingStack : public TObject, public TX3DBindableStackBasic {
public:
  // The log is borrowed and has to outlive the stack. Several stacks may write to the same one,
  // which keeps the order of calls across them.
  explicit TRecordingStack(std::string Kind, std::vector<std::string> *Log)
      : FKind(std::move(Kind)), FLog(Log)
  {
  }
  void Set_Bind(TAbstractBindableNode *Node, bool Value) override
  {
    // One entry per call, for example "viewpoint V TRUE".
    FLog->push_back(FKind + " " + Node->X3DName() + (Value ? " TRUE" : " FALSE"));
  }
  void VisibleChangeNonGeometry() override { FLog->push_back(FKind + " visible"); }

private:
  std::string FKind;
  std::vector<std::string> *FLog;
};

class TStackScene : public TX3DEventsEngine {
public:
  // Declared before the stacks that keep its address, so it is constructed before them and
  // destroyed after them.
  std::vector<std::string> Log;
  TRecordingStack Backgrounds{"background", &Log}, Fogs{"fog", &Log}, NavigationInfos{"navigation", &Log},
      Viewpoints{"viewpoint", &Log};
  Cardinal Ticks = 0;
  // The getters return TObject, which is why the recording stack derives from it as well as from
  // the stack interface. The stacks are members, so the scene keeps ownership.
  TObject *BackgroundStack() override { return &Backgrounds; }
  TObject *FogStack() override { return &Fogs; }
  TObject *NavigationInfoStack() override { return &NavigationInfos; }
  TObject *ViewpointStack() override { return &Viewpoints; }
  // The second number grows with each call, so no two times from one scene are equal.
  TX3DTime NextEventTime() override { return {1, ++Ticks}; }
  void InternalChangedField(TX3DField &, TX3DChange) override {}
};

/* A scene without stacks (the events engine's defaults). */
class TNoStackScene : public TX3DEventsEngine {
public:
  TX3DTime NextEventTime() override { return {1, 1}; }
  void InternalChangedField(TX3DField &, TX3DChange) override {}
};

TEST(X3DBindable, SetBindReachesTheScenesStacks)
{
  // Declared before the node owners and thus destroyed after them, so the scene outlives the nodes
  // that are attached to it.
  TStackScene Scene;
  auto V = New<TViewpointNode>("V");
  auto O = New<TOrthoViewpointNode>("O");
  auto Cam = New<TPerspectiveCameraNode_1>("Cam");
  auto N = New<TNavigationInfoNode>("N");
  auto B = New<TBackgroundNode>("B");
  auto TB = New<TTextureBackgroundNode>("TB");
  auto F = New<TFogNode>("F");
  std::vector<TAbstractBindableNode *> All{V.get(), O.get(), Cam.get(), N.get(), B.get(), TB.get(), F.get()};

  // In no scene nothing happens.
  for (TAbstractBindableNode *Node : All)
    Node->SetBound(true);
  EXPECT_TRUE(Scene.Log.empty());

  for (TAbstractBindableNode *Node : All)
    Node->SetScene(&Scene);
  V->SetBound(true);
  O->SetBound(false);
  Cam->SetBound(true);
  N->SetBound(true);
  B->SetBound(true);
  TB->SetBound(false);
  // The fog is bound through its input event instead of SetBound, and the expected log has the
  // same kind of entries for both routes.
  F->EventSet_bind->Send(true, Scene.NextEventTime());
  // Backgrounds and fog add a "visible" entry after the bind call, for FALSE as well as TRUE.
  // Viewpoints and navigation info log the bind call alone.
  const std::vector<std::string> Expected{
      "viewpoint V TRUE",  "viewpoint O FALSE",  "viewpoint Cam TRUE",  "navigation N TRUE",
      "background B TRUE", "background visible", "background TB FALSE", "background visible",
      "fog F TRUE",        "fog visible",
  };
  EXPECT_EQ(Scene.Log, Expected);

  // A scene without stacks: nothing, and no failure.
  TNoStackScene Bare;
  for (TAbstractBindableNode *Node : All) {
    Node->SetScene(&Bare);
    Node->SetBound(true);
    // Bare is declared after the node owners, so it is destroyed before them. Without this line
    // the nodes would be left pointing to a scene that no longer exists.
    Node->SetScene(nullptr);
  }
  // The old log did not grow, so a node moved to another scene no longer reaches the stacks of the
  // first.
  EXPECT_EQ(Scene.Log.size(), Expected.size());
}

TEST(X3DBindable, IsBoundFollowsTheOutput)
{
  auto F = New<TFogNode>();
  EXPECT_FALSE(F->IsBound());
  // The node is in no scene here, so the state can only come from the value sent on its own output
  // event.
  F->EventIsBound->Send(true, TX3DTime{1, 1});
  EXPECT_TRUE(F->IsBound());
  F->EventIsBound->Send(false, TX3DTime{1, 2});
  EXPECT_FALSE(F->IsBound());
}

TEST(X3DBindable, Vrml1CamerasPositionAndProjection)
{
  auto P = New<TPerspectiveCameraNode_1>();
  auto O = New<TOrthographicCameraNode_1>();
  // Compares addresses: PositionField has to return the node's own field, not a copy with an equal
  // value.
  EXPECT_EQ(P->PositionField(), P->FdPosition);
  EXPECT_EQ(O->PositionField(), O->FdPosition);
  EXPECT_EQ(P->ProjectionType(), ptPerspective);
  EXPECT_EQ(O->ProjectionType(), ptOrthographic);
  P->SetPosition(TVector3(4, 5, 6));
  TVector3 Position, Direction, Up, GravityUp;
  // This camera was never traversed, so its transformation is still the identity and the view
  // equals the field values.
  P->GetView(Position, Direction, Up, GravityUp);
  ExpectNear(TVector3(4, 5, 6), Position, "camera position");
  ExpectNear(TVector3(0, 0, -1), Direction, "camera direction");
}

TEST(X3DBackground, TextureIsVirtual)
{
  auto B = New<TBackgroundNode>();
  B->FdFrontUrl->Items().Add("a.png");
  TAbstract3DBackgroundNode &Base = *B;
  // The call goes through a base reference to exercise the virtual method. The returned texture
  // node belongs to nobody yet, so an owner takes it and releases it at the end of the test.
  TX3DNodeOwner<TAbstractTextureNode> Front(Base.Texture(bsFront));
  EXPECT_NE(Front.get(), nullptr);
  // Only the front URL is filled in, so the other sides give null and there is nothing to release.
  EXPECT_EQ(Base.Texture(bsBack), nullptr);
  auto TB = New<TTextureBackgroundNode>();
  TAbstract3DBackgroundNode &Base2 = *TB;
  EXPECT_EQ(Base2.Texture(bsTop), nullptr);
}

} // namespace
