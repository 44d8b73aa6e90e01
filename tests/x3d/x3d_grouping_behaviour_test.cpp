// Behaviour of the grouping nodes and of the root node on graphs read from X3D text
// and from a file: the transformations met by traversal under nested Transforms and
// the root's unit scale, Switch choice, pointing-device sensors collected per group,
// addChildren and removeChildren, and FixNames.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/uri.h"
#include "engine/math/transformation.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "support/test_env.h"

using namespace zelmar;

namespace {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

/* What traversal saw at each Shape: its name, transformation and sensors. */
struct TSeenShape {
  // Visited shapes are recorded in visiting order, and the tests rely on that order when they
  // index the result, so the name is checked first to show which shape an index means.
  std::string Name;
  // Held by value: the state on the stack changes as the traversal moves on, so a reference into
  // it would not keep what this shape saw.
  TTransformation Transformation;
  // Names in the order of the sensor list; empty when no sensor applies at the shape.
  std::vector<std::string> Sensors;
};

// Runs one traversal from Root and returns a record per visit of a Shape. The work is done by a
// local visitor whose Visit is bound as the traversal callback, and the records gather in its Seen
// list.
std::vector<TSeenShape> TraverseShapesSeen(TX3DNode *Root)
{
  struct TCollect {
    std::vector<TSeenShape> Seen;
    void *Visit(TX3DNode *Node, TX3DGraphTraverseStateStack &Stack, TTraversingInfo *, bool &)
    {
      TSeenShape S{Node->X3DName(), Stack.Top().Transformation, {}};
      const TPointingDeviceSensorList &Sensors = Stack.Top().PointingDeviceSensors();
      for (Integer I = 0; I < Sensors.Count(); ++I)
        S.Sensors.push_back(Sensors.Items(I)->X3DName());
      Seen.push_back(S);
      // A null result lets the traversal go on to the next shape; the tests that expect four
      // records depend on it.
      return nullptr;
    }
  } C;
  // The state stack is global and outlives this call. Its height is compared before and after,
  // because a state pushed and not popped would carry its transformation and sensors into the next
  // traversal.
  const Integer Height = GlobalTraverseStateStack().Count();
  Root->Traverse(TShapeNode::StaticClass(), TTraversingFunc::Method<&TCollect::Visit>(&C));
  EXPECT_EQ(GlobalTraverseStateStack().Count(), Height);
  return C.Seen;
}

// Body holds statements without a header, since the X3D header and profile are put in front here.
// The URL is a made-up base for text given as a string. The returned owner keeps the graph alive,
// so node pointers taken from it must not outlive it.
TRoot ReadX3D(const std::string &Body)
{
  return TRoot(LoadX3DClassicFromString("#X3D V4.0 utf8\nPROFILE Interchange\n" + Body, "file:///g/a.x3dv"));
}

// Compares by component with a tolerance: 1.5707963 is only close to a quarter turn, and the
// products are rounded floats, so exact equality would fail.
void ExpectNearPoint(const TVector3 &Actual, const TVector3 &Expected)
{
  EXPECT_NEAR(Actual.X, Expected.X, 1e-5f);
  EXPECT_NEAR(Actual.Y, Expected.Y, 1e-5f);
  EXPECT_NEAR(Actual.Z, Expected.Z, 1e-5f);
}

} // namespace

// Four shapes hang under one outer translation of (10, 0, 0), one for each kind of inner
// transform: a turn about a centre, a uniform scale, a scale with a zero axis and a mirroring.
// Both matrices and the derived scale values are checked.
TEST(X3DGrouping, NestedTransformsComposeAndInvert)
{
  TRoot Root = ReadX3D(R"(
    DEF Outer Transform { translation 10 0 0
      children [
        DEF Inner Transform { center 1 0 0 rotation 0 0 1 1.5707963
          children DEF Turned Shape { } }
        DEF Scaled Transform { scale 2 2 2 children DEF Doubled Shape { } }
        DEF Flat Transform { scale 1 0 1 children DEF Flattened Shape { } }
        DEF Mirrored Transform { scale -1 1 1 children DEF Mirror Shape { } }
      ] })");
  const std::vector<TSeenShape> Seen = TraverseShapesSeen(Root.get());
  ASSERT_EQ(Seen.size(), 4u);

  EXPECT_EQ(Seen[0].Name, "Turned");
  const TTransformation &Turned = Seen[0].Transformation;
  // The centre stays in place, (2, 0, 0) turns around it to (1, 1, 0); then the outer translation.
  ExpectNearPoint(Turned.Transform.MultPoint(TVector3(1, 0, 0)), TVector3(11, 0, 0));
  ExpectNearPoint(Turned.Transform.MultPoint(TVector3(2, 0, 0)), TVector3(11, 1, 0));
  // The inverse must undo the steps in the opposite order: (11, 1, 0) less the outer 10 is (1, 1,
  // 0), which turns back about (1, 0, 0) to (2, 0, 0).
  ExpectNearPoint(Turned.InverseTransform.MultPoint(TVector3(11, 1, 0)), TVector3(2, 0, 0));
  // Turning and moving keep lengths, so the accumulated scale stays 1.
  EXPECT_FLOAT_EQ(Turned.Scale, 1);
  EXPECT_TRUE(Turned.UniformScale);

  EXPECT_EQ(Seen[1].Name, "Doubled");
  // Scaling comes first and the outer translation second: 1 * 2 + 10 = 12 in X. In the wrong order
  // X would be (1 + 10) * 2 = 22.
  ExpectNearPoint(Seen[1].Transformation.Transform.MultPoint(TVector3(1, 1, 1)), TVector3(12, 2, 2));
  ExpectNearPoint(Seen[1].Transformation.InverseTransform.MultPoint(TVector3(12, 2, 2)), TVector3(1, 1, 1));
  EXPECT_FLOAT_EQ(Seen[1].Transformation.Scale, 2);
  EXPECT_TRUE(Seen[1].Transformation.UniformScale);

  EXPECT_EQ(Seen[2].Name, "Flattened");
  // Y is multiplied by 0, so the 5 is lost, and X becomes 1 + 10 = 11. The inverse is not checked
  // here, because a matrix that flattens an axis has no true inverse.
  ExpectNearPoint(Seen[2].Transformation.Transform.MultPoint(TVector3(1, 5, 1)), TVector3(11, 0, 1));
  // Three different axis scales are reduced to one number by averaging: (1 + 0 + 1) / 3 = 2/3.
  // UniformScale tells readers of Scale that this is an average and does not hold along each axis.
  EXPECT_NEAR(Seen[2].Transformation.Scale, 2.0f / 3.0f, 1e-6f);
  EXPECT_FALSE(Seen[2].Transformation.UniformScale);

  EXPECT_EQ(Seen[3].Name, "Mirror");
  // The average takes sizes without sign: (1 + 1 + 1) / 3 = 1, where the signed values would give
  // 1/3.
  EXPECT_FLOAT_EQ(Seen[3].Transformation.Scale, 1);
}

TEST(X3DGrouping, SwitchTraversesOnlyItsChoiceAndKeepsAllChildren)
{
  struct TCase {
    const char *Name;
    int WhichChoice;
    std::vector<std::string> Expected;
  };
  // Choices count from 0, so with three children 2 is the last valid one and 3 is the first past
  // the end. An index out of range selects nothing, just as -1 does.
  const TCase Cases[] = {
      {"none", -1, {}},
      {"first", 0, {"A"}},
      {"last", 2, {"C"}},
      {"count is out of range", 3, {}},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The graph is read anew for each case, so no choice can leave state behind for the next one.
    TRoot Root = ReadX3D("DEF S Switch { whichChoice " + std::to_string(Case.WhichChoice) +
                         " children [ DEF A Shape { } DEF B Shape { } DEF C Shape { } ] }");
    std::vector<std::string> Names;
    for (const TSeenShape &S : TraverseShapesSeen(Root.get()))
      Names.push_back(S.Name);
    EXPECT_EQ(Names, Case.Expected);
    auto *Switch = dynamic_cast<TSwitchNode *>(Root->FindNodeByName(TSwitchNode::StaticClass(), "S", false));
    ASSERT_NE(Switch, nullptr);
    // The choice filters traversal alone. Children that are not chosen stay in the field, so the
    // count is 3 even when no shape was seen.
    EXPECT_EQ(Switch->FdChildren->Count(), 3);
  }
}

// VRML 97 text names the field of alternatives choice instead of children. With whichChoice 1 the
// second shape, B, has to be traversed, so the nodes must have reached the list that traversal
// uses.
TEST(X3DGrouping, VRML97SwitchReadsChoice)
{
  TRoot Root(LoadX3DClassicFromString("#VRML V2.0 utf8\nSwitch { whichChoice 1 choice [ DEF A Shape { } "
                                      "DEF B Shape { } ] }",
                                      "file:///g/a.wrl"));
  const std::vector<TSeenShape> Seen = TraverseShapesSeen(Root.get());
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Name, "B");
}

// The shapes are met in the order Outside, Inside, Plain, Free. A sensor works on its sibling
// shapes and on groups below them, until a group with sensors of its own takes over.
TEST(X3DGrouping, SensorsOfTheNearestGroupReplaceOuterOnes)
{
  TRoot Root = ReadX3D(R"(
    Transform { translation 0 5 0 children [
      DEF Touch TouchSensor { }
      DEF Outside Shape { }
      Group { children [ DEF Plane PlaneSensor { } DEF Inside Shape { } ] }
      Group { children DEF Plain Shape { } }
    ] }
    DEF Free Shape { })");
  const std::vector<TSeenShape> Seen = TraverseShapesSeen(Root.get());
  ASSERT_EQ(Seen.size(), 4u);
  EXPECT_EQ(Seen[0].Sensors, std::vector<std::string>{"Touch"});
  // The inner group has a sensor, so its list replaces the outer one: Plane alone, not Touch and
  // Plane together.
  EXPECT_EQ(Seen[1].Sensors, std::vector<std::string>{"Plane"});
  // A group without sensors passes the outer list on. It also follows the group with Plane, so
  // this shows that Plane was dropped when that group ended.
  EXPECT_EQ(Seen[2].Sensors, std::vector<std::string>{"Touch"});
  // Free stands outside the Transform, so Touch must be gone once the traversal has left it.
  EXPECT_TRUE(Seen[3].Sensors.empty());
}

// Goes through the direct methods first and then through the input events. The counts build on
// each other, so a step cannot be moved without changing the expectations after it.
TEST(X3DGrouping, AddAndRemoveChildren)
{
  TRoot Root = ReadX3D("DEF G Group { children DEF A Shape { } }");
  auto *G = dynamic_cast<TGroupNode *>(Root->FindNodeByName(TGroupNode::StaticClass(), "G", false));
  ASSERT_NE(G, nullptr);
  TX3DNode *A = G->FdChildren->Items(0);
  // A is already a child, so plain adding changes nothing; passing true in the next call permits
  // the duplicate and gives 2.
  G->AddChildren(A);
  EXPECT_EQ(G->FdChildren->Count(), 1);
  G->AddChildren(A, true);
  EXPECT_EQ(G->FdChildren->Count(), 2);
  // Removal takes out one occurrence of A and not both, which leaves 1.
  G->RemoveChildren(A);
  EXPECT_EQ(G->FdChildren->Count(), 1);

  // Through the input event: a node that is no child node makes the whole event ignored.
  TShapeNode *B = TShapeNode::Create("B");
  TBoxNode *Box = TBoxNode::Create("NotAChild");
  TMFNode Value(static_cast<TX3DFileItem *>(nullptr), false, "");
  // B is added before Box on purpose: B alone would be accepted, so an unchanged count shows that
  // the event is refused as a whole and not up to the bad item. It also puts Box at index 1 for
  // the later Delete.
  Value.Add(B);
  Value.Add(Box);
  G->EventAddChildren()->Send(Value, TX3DTime{});
  EXPECT_EQ(G->FdChildren->Count(), 1);
  Value.Delete(1);
  // With Box gone the same value is accepted: A and B make 2. The remove event then takes B out
  // again and leaves A.
  G->EventAddChildren()->Send(Value, TX3DTime{});
  EXPECT_EQ(G->FdChildren->Count(), 2);
  G->EventRemoveChildren()->Send(Value, TX3DTime{});
  EXPECT_EQ(G->FdChildren->Count(), 1);
  G->ClearChildren();
  EXPECT_EQ(G->FdChildren->Count(), 0);
}

// The scale is set on the root directly, without a UNIT statement, and must reach the shape like
// an outermost transform: 100 * 0.01 = 1.
TEST(X3DRootNode, UnitScaleAppliesInTraversal)
{
  TRoot Root = ReadX3D("DEF S Shape { }");
  Root->Scale = 0.01f;
  std::vector<TSeenShape> Seen = TraverseShapesSeen(Root.get());
  ASSERT_EQ(Seen.size(), 1u);
  ExpectNearPoint(Seen[0].Transformation.Transform.MultPoint(TVector3(100, 0, 0)), TVector3(1, 0, 0));
  ExpectNearPoint(Seen[0].Transformation.InverseTransform.MultPoint(TVector3(1, 0, 0)), TVector3(100, 0, 0));
  EXPECT_FLOAT_EQ(Seen[0].Transformation.Scale, 0.01f);

  Root->Scale = 1;
  Seen = TraverseShapesSeen(Root.get());
  // Compared without tolerance: a scale of 1 must leave exactly the identity. It also shows that
  // the scale is applied afresh in each traversal, with nothing kept from the earlier 0.01.
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(Seen[0].Transformation.Transform, TMatrix4::Identity()));
}

TEST(X3DRootNode, FixNamesMakesNamesUnique)
{
  struct TCase {
    const char *Name;
    std::vector<std::string> Names;
    std::vector<std::string> Expected;
  };
  // A repeated name gets an underscore and a number, starting from 2. A tail counts as a number
  // only if it is plain digits: Wheel_7 goes on to Wheel_8, while Box_ and Box_-3 are taken whole
  // and get _2 appended. In the last case the second A would become A_2, but that name is in use,
  // so it becomes A_3.
  const TCase Cases[] = {
      {"repeated names count up", {"Box", "Box", "Box"}, {"Box", "Box_2", "Box_3"}},
      {"a numbered name goes on from its number", {"Wheel_7", "Wheel_7"}, {"Wheel_7", "Wheel_8"}},
      {"an empty tail", {"Box_", "Box_"}, {"Box_", "Box__2"}},
      {"a negative tail", {"Box_-3", "Box_-3"}, {"Box_-3", "Box_-3_2"}},
      {"case differs: no clash, shared counter",
       {"box", "Box", "box", "Box"},
       {"box", "Box", "box_2", "Box_3"}},
      {"a taken number is skipped", {"A_2", "A", "A"}, {"A_2", "A", "A_3"}},
  };
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TRoot Root(TX3DRootNode::Create(""));
    std::vector<TX3DNode *> Nodes;
    for (const std::string &Name : Case.Names) {
      // The pointers are kept next to the graph because FixNames renames nodes in place;
      // afterwards the new names can be read in the order of creation.
      Nodes.push_back(TShapeNode::Create(Name));
      Root->FdChildren->Add(Nodes.back());
    }
    FixNames(Root.get());
    std::vector<std::string> Names;
    for (TX3DNode *N : Nodes)
      Names.push_back(N->X3DName());
    EXPECT_EQ(Names, Case.Expected);
  }
}

// The first part covers a node used twice against two nodes with one name; the second part covers
// unnamed nodes that a route connects.
TEST(X3DRootNode, FixNamesKeepsUseAndNamesRouteEndings)
{
  TRoot Root = ReadX3D(R"(
    DEF Box Shape { }
    Group { children [ USE Box DEF Box Shape { } ] }
    DEF T TimeSensor { }
    DEF P PositionInterpolator { }
    ROUTE T.fraction_changed TO P.set_fraction)");
  FixNames(Root.get());
  EXPECT_EQ(Root->FdChildren->Items(0)->X3DName(), "Box");
  auto *G = dynamic_cast<TGroupNode *>(Root->FdChildren->Items(1));
  ASSERT_NE(G, nullptr);
  // USE puts the same node in the graph a second time. Meeting it again is no clash, so it keeps
  // its name; the separate node defined after it is the one that becomes Box_2.
  EXPECT_EQ(G->FdChildren->Items(0)->X3DName(), "Box");
  EXPECT_EQ(G->FdChildren->Items(1)->X3DName(), "Box_2");

  TRoot Unnamed(TX3DRootNode::Create(""));
  TX3DNode *Time = TTimeSensorNode::Create("");
  TX3DNode *Interp = TPositionInterpolatorNode::Create("");
  TX3DNode *Other = TTimeSensorNode::Create("TimeSensor");
  // Other already has the name TimeSensor and stands first among the children, so naming in child
  // order would let it keep that name. The expected result is the reverse.
  Unnamed->FdChildren->Add(Other);
  Unnamed->FdChildren->Add(Time);
  Unnamed->FdChildren->Add(Interp);
  // A route has to refer to its ends by node name when written out, so unnamed ends receive one
  // made from their node type.
  Unnamed->AddRouteBetween(Time->FieldOrEventByName("fraction_changed"),
                           Interp->FieldOrEventByName("set_fraction"));
  FixNames(Unnamed.get());
  // The route endings are named when the root is visited, before its children.
  EXPECT_EQ(Time->X3DName(), "TimeSensor");
  EXPECT_EQ(Interp->X3DName(), "PositionInterpolator");
  EXPECT_EQ(Other->X3DName(), "TimeSensor_2");
}

TEST(X3DGrouping, VrmlFileReadAndTraversed)
{
  test::TTempDir Dir;
  {
    // The stream lives in its own block, so it is flushed and closed before the file is loaded
    // below.
    std::ofstream F(Dir.File("scene.wrl"));
    F << "#VRML V2.0 utf8\n"
         "DEF Arm Transform { translation 0 1 0 rotation 0 1 0 3.14159265\n"
         "  children [ DEF Hand Transform { translation 2 0 0 children DEF Finger Shape { geometry Box { } } "
         "}\n"
         "             Switch { whichChoice -1 choice DEF Hidden Shape { } } ] }\n";
  }
  TRoot Root(LoadNode(FilenameToUriSafe(Dir.File("scene.wrl"))));
  ASSERT_NE(Root, nullptr);
  const std::vector<TSeenShape> Seen = TraverseShapesSeen(Root.get());
  // Hidden is read but not traversed, as its Switch chooses -1.
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Name, "Finger");
  // The origin is first moved to (2, 0, 0) by the hand, turned half way round Y to (-2, 0, 0) by
  // the arm, and then lifted by 1.
  ExpectNearPoint(Seen[0].Transformation.Transform.MultPoint(TVector3(0, 0, 0)), TVector3(-2, 1, 0));
}
