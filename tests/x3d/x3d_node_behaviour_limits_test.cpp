// Node behaviour at its limits: triangle counts that never go negative, boxes of nodes with
// nothing to measure, tessellation and vertex budgets, warnings given once per node, the
// unit length of an inlining file, triangle counts and boxes of the primitives against
// independent computations, and golden event traces of a TimeSensor driving an interpolator.

#include <gtest/gtest.h>

#include <numbers>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/files/uri.h"
#include "engine/math/boxes.h"
#include "engine/math/vectors.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_event_utilities.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "support/log_capture.h"
#include "x3d/x3d_fake_events_engine.h"

using namespace zelmar;
using namespace zelmar::test;

// Named, not anonymous: the files of a test batch share one translation unit.
namespace x3d_behaviour_limits {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

// The header and PROFILE lines are put in front, so Text holds only statements. Node pointers
// taken from the result stay usable only while the test keeps the returned owner in a local.
TRoot Read(const std::string &Text)
{
  return TRoot(LoadX3DClassicFromString("#X3D V4.0 utf8\nPROFILE Full\n" + Text, "file:///m/limits.x3dv"));
}

// The callers use the result unchecked, so Name must be DEFed on a geometry node in the text just
// read. A node of another kind would come out of the cast as null.
TAbstractGeometryNode *Geometry(TRoot &Root, const std::string &Name = "G")
{
  return dynamic_cast<TAbstractGeometryNode *>(
      Root->FindNodeByName(TAbstractGeometryNode::StaticClass(), Name, false));
}

/* The node's proxy, freed with the holder. */
struct TOwnProxy {
  // Null when the node offers no proxy. Some tests demand one, the vertex budget test accepts
  // either answer.
  TAbstractGeometryNode *Proxy = nullptr;
  // Members are built before the constructor body runs, so this state is ready when the proxy is
  // asked for, and it lives as long as the holder does.
  TX3DGraphTraverseState State;
  explicit TOwnProxy(TAbstractGeometryNode *Node)
  {
    TX3DGraphTraverseState *S = &State;
    Proxy = Node->Proxy(S);
  }
  ~TOwnProxy()
  {
    TX3DNode *Node = Proxy;
    if (Node != nullptr)
      FreeIfUnusedAndNil(Node);
  }
};

/* A receiver that takes what it is sent: an output with a receiver is computed. */
struct TSink {
  void Receive(TX3DEvent &, const TX3DField &, const TX3DTime &) {}
  // The event is given a pointer to this object, so the sink must live for as long as the event
  // can be sent. One sink can serve several events, since Receive keeps nothing.
  void Take(TX3DEvent *Event) { Event->AddNotification(TX3DEventReceive::Method<&TSink::Receive>(this)); }
};

/* Sets one budget of the limits for the test's duration. */
struct TVertexBudget {
  // The initializer runs before the constructor body, so Saved holds the old budget and not the
  // new one. The destructor puts it back even when an ASSERT leaves the test early, so later tests
  // in the process see the usual limit.
  Int64 Saved = Limits().X3DMaxGeometryVertices;
  explicit TVertexBudget(Int64 Value) { Limits().X3DMaxGeometryVertices = Value; }
  ~TVertexBudget() { Limits().X3DMaxGeometryVertices = Saved; }
};

// Triangle counts of fans and strips -------------------------------------------------------------

struct TFanStripCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // or underscores.
  const char *Name;
  // The geometry node alone, without DEF: the test puts "DEF G" in front of it.
  const char *Text;
  Cardinal Triangles;
};

// Each fan or strip of n vertices is worth n - 2 triangles, and 0 when n is below 3. Fan counts [1
// 5] give 0 + 3 = 3; letting the first count add -1 would give 2. Strip counts [0 -5 4] give 0 + 0
// + 2, and [2 5] give 0 + 3.
const TFanStripCase FanStripCases[] = {
    // A one-vertex fan once made the sum negative, read as 4294967295.
    {"OneVertexFan", "TriangleFanSet { coord Coordinate { point [0 0 0] } fanCount [1] }", 0},
    {"ShortFanTakesNothingFromTheNext",
     "TriangleFanSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 2 0, 1 2 0] } fanCount [1 5] "
     "}",
     3},
    {"EmptyAndNegativeCounts",
     "TriangleStripSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0] } stripCount [0 -5 4] }", 2},
    {"TwoStrips",
     "TriangleStripSet { coord Coordinate { point [0 0 0, 1 0 0, 1 1 0, 0 1 0, 0 2 0, 1 2 0, 2 2 0] } "
     "stripCount [2 5] }",
     3},
};

class FanStripCounts : public testing::TestWithParam<TFanStripCase> {};

TEST_P(FanStripCounts, EachCountAddsAtLeastNothing)
{
  TLogCapture Log;
  TRoot Root = Read(std::string("Shape { geometry DEF G ") + GetParam().Text + " }");
  TX3DGraphTraverseState State;
  // The sum is unsigned, so one short count that subtracted would show up here either as a total
  // too small by one or as a huge number.
  EXPECT_EQ(Geometry(Root)->TrianglesCount(State, nullptr, nullptr), GetParam().Triangles);
}

// The lambda names each instance after its case, so a failure reports for example OneVertexFan
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Geometry, FanStripCounts, testing::ValuesIn(FanStripCases),
                         [](const testing::TestParamInfo<TFanStripCase> &Info) { return Info.param.Name; });

// Boxes of every geometry class ------------------------------------------------------------------

TEST(GeometryBoxes, EveryGeometryClassAnswersBothBoxesWithoutEndlessHandOver)
{
  TLogCapture Log;
  // Counts only the classes whose two boxes both came back without an exception.
  int Measured = 0;
  // Walks the whole registry instead of a list kept here, so a newly registered geometry class is
  // covered without touching this test.
  for (Integer I = 0; I < NodesManager()->RegisteredCount(); ++I) {
    const TX3DNodeClass C = NodesManager()->Registered(I);
    TX3DNode *N = CreateX3DNode(C);
    if (auto *G = dynamic_cast<TAbstractGeometryNode *>(N)) {
      // Puts the class name into any failure reported inside this scope. Two box methods that hand
      // over to each other for ever would not fail an expectation: the test would crash or never
      // end.
      SCOPED_TRACE(C->Name());
      TX3DGraphTraverseState State;
      // A transformation other than identity, so the box in the outer space and the local one are
      // different questions.
      State.Transformation.Translate(TVector3(1, 2, 3));
      // A node with nothing to measure answers the empty box; some raise for their own
      // reasons (a VRML 1.0 node without its state): what matters is that both return.
      try {
        // The answers are dropped on purpose, as a bare node of an arbitrary class has no box
        // known in advance.
        G->BoundingBox(State, nullptr, nullptr);
        G->LocalBoundingBox(State, nullptr, nullptr);
        ++Measured;
      } catch (const Exception &) {
      }
    }
    // Outside the try block and the cast, so the node is released when a box raised and also when
    // the class is no geometry at all.
    N->FreeIfUnused();
  }
  // Keeps the test from passing on nothing: an empty registry, or box methods that nearly all
  // raise, would otherwise go unnoticed.
  EXPECT_GT(Measured, 40);
}

// Tessellation clamps and vertex budgets -----------------------------------------------------------

struct TClampCase {
  const char *Name;
  const char *Text;
  Cardinal Triangles; // with the clamped slices and stacks
};

// With n slices and m stacks after clamping to 1024, a sphere has (2m - 2) * n triangles, because
// the row at each pole has one triangle per slice and the others two. A cone's side has (2m - 1) *
// n, as only the apex row is single: 5000 slices and 2 stacks become 1024 * 3, plus 1024 for the
// bottom. A cylinder has 2n for the side and n for each cap, a disk n.
const TClampCase ClampCases[] = {
    {"Sphere", "Sphere { slices 2000000000 stacks 3000 }", (2 * 1024 - 2) * 1024},
    {"Cone", "Cone { slices 5000 stacks 2 }", 1024 * 3 + 1024},
    {"ConeStacks", "Cone { slices 3 stacks 100000 bottom FALSE }", 3 * (2 * 1024 - 1)},
    {"Cylinder", "Cylinder { slices 1025 }", 2 * 1024 + 1024 + 1024},
    {"Disk2D", "Disk2D { slices 70000 }", 1024},
};

class TessellationClamp : public testing::TestWithParam<TClampCase> {};

// The Sphere case exceeds the limit in slices and in stacks, yet is held to the same single
// warning as the cases with one excess.
TEST_P(TessellationClamp, ClampedWithOneWarningPerNode)
{
  TLogCapture Log;
  TRoot Root = Read(std::string("Shape { geometry DEF G ") + GetParam().Text + " }");
  TAbstractGeometryNode *G = Geometry(Root);
  TX3DGraphTraverseState State;
  // Repeats the count because each measure meets the excessive value again; only the first may
  // warn.
  for (int Repeat = 0; Repeat < 3; ++Repeat)
    EXPECT_EQ(G->TrianglesCount(State, nullptr, nullptr), GetParam().Triangles);
  {
    // The inner block frees the proxy before the log is read. Building the proxy must clamp to the
    // same numbers as counting does, and must not warn a second time.
    const TOwnProxy P(G);
    ASSERT_NE(P.Proxy, nullptr);
    EXPECT_EQ(P.Proxy->TrianglesCount(State, nullptr, nullptr), GetParam().Triangles);
  }
  // Read last, after three counts and one proxy. The text spells out 1024, so the case table and
  // this message both have to follow a change of the limit.
  EXPECT_EQ(Log.CountWarnings("is more than 1024, using 1024"), 1) << Log.WarningText();
}

INSTANTIATE_TEST_SUITE_P(Geometry, TessellationClamp, testing::ValuesIn(ClampCases),
                         [](const testing::TestParamInfo<TClampCase> &Info) { return Info.param.Name; });

// A circle has one vertex more than it has slices. G at 1024 and H clamped from 1025 to 1024
// therefore both answer 1025, and only the log tells them apart.
TEST(TessellationClamp, Circle2DAtTheLimitKeepsItsSlicesWithoutWarning)
{
  TLogCapture Log;
  TRoot Root = Read("Shape { geometry DEF G Circle2D { slices 1024 } } Shape { geometry DEF H Circle2D { "
                    "slices 1025 } }");
  TX3DGraphTraverseState State;
  EXPECT_EQ(Geometry(Root, "G")->VerticesCount(State, nullptr, nullptr), 1025u);
  // H with its 1025 slices has been read by now, so the empty log also shows that the warning
  // comes with measuring and not with reading.
  EXPECT_EQ(Log.WarningText(), "");
  EXPECT_EQ(Geometry(Root, "H")->VerticesCount(State, nullptr, nullptr), 1025u);
  EXPECT_EQ(Log.CountWarnings("slices 1025 is more than 1024"), 1);
}

// The budget is 100 vertices. Grid needs 11 * 10 = 110 and Ext has 11 spine points times 10
// cross-section points, also 110, so both are refused. Fits needs 10 * 10 = 100, exactly the
// budget, and must keep its geometry.
TEST(VertexBudget, ElevationGridAndExtrusionBeyondItHaveNoGeometry)
{
  TLogCapture Log;
  const TVertexBudget Budget(100);
  // Enough heights for the 11 x 10 grid, so its refusal cannot come from missing data. Fits gets
  // the same list and has ten heights to spare.
  std::string Heights;
  for (int I = 0; I < 110; ++I)
    Heights += " 1";
  TRoot Root =
      Read("Shape { geometry DEF Grid ElevationGrid { xDimension 11 zDimension 10 height [" + Heights +
           "] } }"
           "Shape { geometry DEF Fits ElevationGrid { xDimension 10 zDimension 10 height [" +
           Heights +
           "] } }"
           "Shape { geometry DEF Ext Extrusion { spine [0 0 0, 0 1 0, 0 2 0, 0 3 0, 0 4 0, 0 5 0, "
           "0 6 0, 0 7 0, 0 8 0, 0 9 0, 0 10 0] crossSection [1 1, 1 -1, -1 -1, -1 1, 1 1, 2 2, "
           "3 3, 4 4, 5 5, 6 6] } }");
  TX3DGraphTraverseState State;
  for (const char *Name : {"Grid", "Ext"}) {
    SCOPED_TRACE(Name);
    TAbstractGeometryNode *G = Geometry(Root, Name);
    // The second round would expose a warning given per measure instead of per node.
    for (int Repeat = 0; Repeat < 2; ++Repeat) {
      EXPECT_TRUE(G->LocalBoundingBox(State, nullptr, nullptr).IsEmpty());
      EXPECT_TRUE(G->BoundingBox(State, nullptr, nullptr).IsEmpty());
      EXPECT_EQ(G->TrianglesCount(State, nullptr, nullptr), 0u);
      const TOwnProxy P(G);
      // A refused node may answer with no proxy or with one that holds nothing; both mean no
      // geometry.
      if (P.Proxy != nullptr) {
        EXPECT_EQ(P.Proxy->TrianglesCount(State, nullptr, nullptr), 0u);
      }
    }
  }
  // Each of the two refused nodes was asked for two boxes, a count and a proxy, twice over, and
  // may still have warned only once.
  EXPECT_EQ(Log.CountWarnings("ElevationGrid xDimension * zDimension would make 110 vertices, more than 100"),
            1)
      << Log.WarningText();
  EXPECT_EQ(Log.CountWarnings("Extrusion spine points * crossSection points would make 110 vertices"), 1);
  // A grid of 10 x 10 points has 9 * 9 cells of two triangles each, 162 in all.
  EXPECT_EQ(Geometry(Root, "Fits")->TrianglesCount(State, nullptr, nullptr), 2u * 9 * 9);
}

// The true product is 4295032832, which is 2^32 + 65536, so 32 bits would keep only 65536. No
// TVertexBudget is set here: the ordinary budget applies.
TEST(VertexBudget, GridDimensionsAreMultipliedIn64Bits)
{
  TLogCapture Log;
  // 65536 * 65537 overflows 32 bits to a small number; the grid has only 4 heights.
  TRoot Root =
      Read("Shape { geometry DEF G ElevationGrid { xDimension 65536 zDimension 65537 height [0 0 0 0] } }");
  TX3DGraphTraverseState State;
  EXPECT_EQ(Geometry(Root)->TrianglesCount(State, nullptr, nullptr), 0u);
  EXPECT_TRUE(Geometry(Root)->LocalBoundingBox(State, nullptr, nullptr).IsEmpty());
}

// Warnings once per node ---------------------------------------------------------------------------

TEST(WarningsOncePerNode, ExtrusionFramesAtEveryMeasure)
{
  TLogCapture Log;
  TRoot Root = Read("Shape { geometry DEF A Extrusion { scale [] } } Shape { geometry DEF B Extrusion { "
                    "spine [0 0 0, 0 1 0, 0 2 0] scale [1 1, 2 2] orientation [0 0 1 0, 0 0 1 1] } }");
  TX3DGraphTraverseState State;
  for (int Repeat = 0; Repeat < 3; ++Repeat)
    for (const char *Name : {"A", "B"}) {
      TAbstractGeometryNode *G = Geometry(Root, Name);
      G->LocalBoundingBox(State, nullptr, nullptr);
      G->TrianglesCount(State, nullptr, nullptr);
      // Building the proxy needs the frames along the spine as well, so it is one more occasion to
      // warn; it is freed again at once.
      const TOwnProxy P(G);
    }
  EXPECT_EQ(Log.CountWarnings("Extrusion has no scale or orientation specified"), 1);
  EXPECT_EQ(Log.CountWarnings("Extrusion has more scales than 1"), 1);
  EXPECT_EQ(Log.CountWarnings("Extrusion has more orientations than 1"), 1);
}

// All four nodes have three keys and fewer values: two, one, two and two. P, Q and S share one
// message, so it is expected three times, once for each node, while the sequencer has a message of
// its own.
TEST(WarningsOncePerNode, InterpolatorsAndSequencersAtEveryEvent)
{
  TLogCapture Log;
  TRoot Root = Read("DEF P PositionInterpolator { key [0 0.5 1] keyValue [0 0 0, 1 1 1] }"
                    "DEF Q PositionInterpolator { key [0 0.5 1] keyValue [0 0 0] }"
                    "DEF S SplineScalarInterpolator { key [0 0.5 1] keyValue [0 1] }"
                    "DEF B BooleanSequencer { key [0 0.5 1] keyValue [TRUE FALSE] }");
  auto *P =
      dynamic_cast<TPositionInterpolatorNode *>(Root->FindNodeByName(TX3DNode::StaticClass(), "P", false));
  auto *Q =
      dynamic_cast<TPositionInterpolatorNode *>(Root->FindNodeByName(TX3DNode::StaticClass(), "Q", false));
  auto *S = dynamic_cast<TSplineScalarInterpolatorNode *>(
      Root->FindNodeByName(TX3DNode::StaticClass(), "S", false));
  auto *B = dynamic_cast<TBooleanSequencerNode *>(Root->FindNodeByName(TX3DNode::StaticClass(), "B", false));
  // The casts give null for a missing name or another class, so the test stops here before any of
  // them is used.
  ASSERT_TRUE(P && Q && S && B);
  TFakeEventsEngine Scene;
  TSink Sink;
  // Without a receiver on value_changed a node could skip computing its output, and the lack of
  // values would never be met.
  for (TX3DNode *N : std::vector<TX3DNode *>{P, Q, S, B}) {
    Scene.Watch(N);
    Sink.Take(N->EventByName("value_changed"));
  }
  for (int Step = 0; Step < 5; ++Step) {
    Scene.Time = Step;
    // Runs from 0.7 to 0.9, between the keys 0.5 and 1, where an interpolator needs the value of
    // the third key, the one that is missing.
    const Single F = 0.7f + 0.05f * Step;
    for (TSFFloatEvent *E :
         {P->EventSet_fraction, Q->EventSet_fraction, S->EventSet_fraction, B->EventSet_fraction})
      E->Send(F, Scene.NextEventTime());
  }
  EXPECT_EQ(Log.CountWarnings("Not enough key values for interpolator"), 3) << Log.WarningText(); // P, Q, S
  EXPECT_EQ(Log.CountWarnings("BooleanSequencer node: key and keyValue fields should have the same size"), 1);
}

// Unit length of an inlining file ----------------------------------------------------------------------

class InlineUnitLength : public testing::Test {
protected:
  // Every test gets a directory of its own, removed with its contents afterwards, so no file name
  // can clash with another run.
  void SetUp() override { Dir = CreatePrivateTemporaryDirectory(); }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  std::string Write(const std::string &Name, const std::string &Body)
  {
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before its URI is handed out to be loaded.
    std::ofstream(Dir + "/" + Name) << Body;
    return FilenameToUriSafe(Dir + "/" + Name);
  }
  std::string Dir;
};

// The inlined content is scaled by 1 / Length: 0.5 gives 2. Zero would give infinity, -2 a
// mirrored scene and NaN a NaN, so those three count as 1.
TEST_F(InlineUnitLength, NotPositiveCountsAsOne)
{
  const std::string Inner =
      Write("inner.x3dv", "#X3D V4.0 utf8\nPROFILE Interchange\nShape { geometry Box { } }\n");
  // NaN needs its own case: every ordered comparison with it is false, so a check written as
  // "Length <= 0" would let it pass.
  for (const double Length : {0.0, -2.0, std::nan(""), 0.5}) {
    SCOPED_TRACE(Length);
    // outer.x3dv is never written. It serves only as the node's base URI, and the inlined file is
    // given by its full URI.
    TInlineNode *Inline = TInlineNode::Create("", FilenameToUriSafe(Dir + "/outer.x3dv"));
    Inline->FdUrl->Items().Add(Inner);
    Inline->LoadInlined(false, nullptr, Length);
    ASSERT_NE(Inline->Inlined(), nullptr);
    const Single Scale = Inline->Inlined()->Scale;
    // Stated apart from the value below, so that an infinite or NaN scale is reported as such.
    EXPECT_TRUE(std::isfinite(Scale));
    EXPECT_FLOAT_EQ(Scale, Length == 0.5 ? 2.0f : 1.0f);
    Inline->FreeIfUnused();
  }
}

// Primitives against independent computations ----------------------------------------------------------

/* The triangles a proxy holds, counted from its faces: an n-gon of an IndexedFaceSet is n - 2. */
Cardinal FaceSetTriangles(TAbstractGeometryNode *Proxy)
{
  // Also null when Proxy itself is null. The answer is then the largest Cardinal, which matches no
  // expected count, so the caller's comparison fails instead of crashing.
  auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(Proxy);
  if (Faces == nullptr)
    return Cardinal(-1);
  Cardinal Result = 0, Run = 0;
  const TInt32List &Index = Faces->FdCoordIndex->Items();
  // Goes one past the last index on purpose, because the final face may lack its closing -1. For 0
  // 1 2 3 -1 4 5 6 the first run adds 2 and the end of the list adds 1, giving 3. An empty list
  // gives 0.
  for (Int64 I = 0; I <= Index.Count(); ++I)
    if (I == Index.Count() || Index[I] < 0) {
      // The test comes before the subtraction, as Run is unsigned and a run of one or two would
      // wrap around.
      Result += Run > 2 ? Run - 2 : 0;
      Run = 0;
    } else
      ++Run;
  return Result;
}

TEST(PrimitiveTriangles, RandomSlicesAndStacksFollowTheFormulasAndTheProxies)
{
  // A fixed seed makes a failure repeatable with the same standard library; the distributions may
  // draw other numbers with another one.
  std::mt19937 Random(4849);
  // The ranges start below the smallest usable values, so the samples can include negative, zero
  // and too small counts.
  std::uniform_int_distribution<int> SlicesOf(-2, 70), StacksOf(-1, 40), Flag(0, 1);
  for (int Sample = 0; Sample < 40; ++Sample) {
    const int Slices = SlicesOf(Random), Stacks = StacksOf(Random);
    const bool Side = Flag(Random), Bottom = Flag(Random), Top = Flag(Random);
    // Fewer than 3 slices or less than 1 stack means the default, here 30 and 20. Slices -2 with
    // stacks 0 is thus expected to measure like 30 by 20.
    const Cardinal Sl = Slices >= 3 ? Slices : 30;
    const Cardinal St = Stacks >= 1 ? Stacks : 20;
    const std::string B = [](bool V) { return std::string(V ? " TRUE" : " FALSE"); }(Bottom);
    struct TCase {
      std::string Text;
      Cardinal Triangles, ProxyTriangles;
    };
    // With 4 slices, 3 stacks, a side and a bottom, the cone has 4 * 5 + 4 = 24 triangles and the
    // sphere (6 - 2) * 4 = 16. Stacks play no part in the cylinder's count.
    const Cardinal ConeTriangles = (Side ? Sl * (2 * St - 1) : 0) + (Bottom ? Sl : 0);
    const Cardinal CylinderTriangles = (Side ? 2 * Sl : 0) + (Top ? Sl : 0) + (Bottom ? Sl : 0);
    const Cardinal SphereTriangles = (2 * St - 2) * Sl;
    const TCase Cases[] = {
        {"Cone { slices " + std::to_string(Slices) + " stacks " + std::to_string(Stacks) + " side " +
             (Side ? "TRUE" : "FALSE") + " bottom" + B + " }",
         ConeTriangles, ConeTriangles},
        {"Cylinder { slices " + std::to_string(Slices) + " side " + (Side ? "TRUE" : "FALSE") + " bottom" +
             B + " top " + (Top ? "TRUE" : "FALSE") + " }",
         CylinderTriangles, CylinderTriangles},
        // A one-stack Sphere counts 0 triangles; its proxy holds 2 x slices degenerate ones.
        {"Sphere { slices " + std::to_string(Slices) + " stacks " + std::to_string(Stacks) + " }",
         SphereTriangles, St == 1 ? 2 * Sl : SphereTriangles},
    };
    for (const TCase &Case : Cases) {
      SCOPED_TRACE(Case.Text);
      TRoot Root = Read("Shape { geometry DEF G " + Case.Text + " }");
      TAbstractGeometryNode *G = Geometry(Root);
      TX3DGraphTraverseState State;
      EXPECT_EQ(G->TrianglesCount(State, nullptr, nullptr), Case.Triangles);
      // The count above comes from a formula inside the node, this one from the faces really
      // built, so the two are checked separately.
      const TOwnProxy P(G);
      EXPECT_EQ(FaceSetTriangles(P.Proxy), Case.ProxyTriangles);
    }
  }
}

/* The box of Points each multiplied by M, computed here. */
TBox3D BoxOfTransformed(const std::vector<TVector3> &Points, const TMatrix4 &M)
{
  TBox3D Result = TBox3D::Empty();
  for (const TVector3 &P : Points) {
    TVector3 Q;
    // The matrix is stored by columns: Data[Col][Row], with the translation in Data[3]. Swapping
    // the indices would turn a rotation the opposite way and lose the translation.
    for (int Row = 0; Row < 3; ++Row)
      Q[Row] = M.Data[0][Row] * P.X + M.Data[1][Row] * P.Y + M.Data[2][Row] * P.Z + M.Data[3][Row];
    Result.Include(Q);
  }
  return Result;
}

std::vector<TVector3> Corners(const TVector3 &Min, const TVector3 &Max)
{
  std::vector<TVector3> Result;
  for (int I = 0; I < 8; ++I)
    Result.emplace_back(I & 1 ? Max.X : Min.X, I & 2 ? Max.Y : Min.Y, I & 4 ? Max.Z : Min.Z);
  return Result;
}

TEST(PrimitiveBoxes, RotatedAndScaledAgainstTransformedCharacteristicPoints)
{
  // Box, Sphere and Cylinder: their box corners, transformed; Cone: apex and base corners,
  // transformed one by one; Extrusion: every point of its rings (its proxy's coordinates).
  struct TCase {
    const char *Text;
    std::vector<TVector3> Points; // empty: the proxy's coordinates
  };
  // The points fix how tight a box must be. A rotated sphere is expected to answer the box around
  // its rotated local box, not the smaller one around the ball. The cone uses its single apex
  // instead of the four upper corners, so its expected box can be smaller than that of its
  // transformed local box.
  const TCase Cases[] = {
      {"Box { size 2 4 6 }", Corners(TVector3(-1, -2, -3), TVector3(1, 2, 3))},
      {"Sphere { radius 1.5 }", Corners(TVector3(-1.5f, -1.5f, -1.5f), TVector3(1.5f, 1.5f, 1.5f))},
      {"Cylinder { radius 0.5 height 4 }", Corners(TVector3(-0.5f, -2, -0.5f), TVector3(0.5f, 2, 0.5f))},
      {"Cone { bottomRadius 1 height 2 }",
       {TVector3(0, 1, 0), TVector3(-1, -1, -1), TVector3(-1, -1, 1), TVector3(1, -1, -1),
        TVector3(1, -1, 1)}},
      {"Extrusion { spine [0 0 0, 1 2 0, 1 4 1] crossSection [1 1, 1 -1, -1 -1, -1 1, 1 1] scale [1 1, 0.5 "
       "2, 1 1] }",
       {}},
  };
  // The second axis is not of unit length and lies along no coordinate axis, so it exercises the
  // normalization and every term of the rotation matrix.
  const TVector4 Rotations[] = {TVector4(1, 0, 0, float(std::numbers::pi / 4)),
                                TVector4(0.3f, 0.9f, -0.2f, 2.1f)};
  // The uneven scale makes the order count: scaling before rotating gives another box than
  // rotating before scaling.
  const TVector3 Scales[] = {TVector3(1, 1, 1), TVector3(2, 0.5f, 3)};
  for (const TCase &Case : Cases)
    for (const TVector4 &R : Rotations)
      for (const TVector3 &S : Scales) {
        SCOPED_TRACE(std::string(Case.Text) + " rotation " + R.ToString() + " scale " + S.ToString());
        TRoot Root = Read(std::string("Shape { geometry DEF G ") + Case.Text + " }");
        TAbstractGeometryNode *G = Geometry(Root);
        TX3DGraphTraverseState State;
        State.Transformation.Multiply(R, S, TVector3(5, -1, 2));
        // The same transformation built here: T * R * S, R by Rodrigues' formula.
        const TVector3 A = TVector3(R.X, R.Y, R.Z).Normalize();
        // Computed in double and rounded to float only when stored in M, which keeps this side of
        // the comparison well inside the tolerance.
        const double C = std::cos(double(R.W)), Sn = std::sin(double(R.W)), T = 1 - C;
        TMatrix4 M = TMatrix4::Identity();
        const double Rot[3][3] = {{T * A.X * A.X + C, T * A.X * A.Y - Sn * A.Z, T * A.X * A.Z + Sn * A.Y},
                                  {T * A.X * A.Y + Sn * A.Z, T * A.Y * A.Y + C, T * A.Y * A.Z - Sn * A.X},
                                  {T * A.X * A.Z - Sn * A.Y, T * A.Y * A.Z + Sn * A.X, T * A.Z * A.Z + C}};
        // Multiplying column Col by S[Col] is R * S, so a point is scaled first and rotated after.
        // Rot is indexed by row and column, Data by column and row.
        for (int Row = 0; Row < 3; ++Row)
          for (int Col = 0; Col < 3; ++Col)
            M.Data[Col][Row] = float(Rot[Row][Col] * S[Col]);
        M.Data[3][0] = 5;
        M.Data[3][1] = -1;
        M.Data[3][2] = 2;
        std::vector<TVector3> Points = Case.Points;
        if (Points.empty()) {
          // The proxy lives only in this block, so its coordinates are copied into Points before
          // it is freed; List refers into the proxy. They are untransformed, as the holder uses
          // its own default state.
          const TOwnProxy P(G);
          auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(P.Proxy);
          ASSERT_NE(Faces, nullptr);
          const TVector3List &List =
              dynamic_cast<TCoordinateNode *>(Faces->FdCoord->Value())->FdPoint->Items();
          Points.assign(List.begin(), List.end());
        }
        const TBox3D Expected = BoxOfTransformed(Points, M);
        const TBox3D Box = G->BoundingBox(State, nullptr, nullptr);
        // Stops before the corners are compared, since an empty box has no meaningful ones.
        ASSERT_FALSE(Box.IsEmpty());
        EXPECT_TRUE(TVector3::Equals(Box.Data[0], Expected.Data[0], 1e-4f))
            << Box.Data[0].ToString() << " " << Expected.Data[0].ToString();
        EXPECT_TRUE(TVector3::Equals(Box.Data[1], Expected.Data[1], 1e-4f))
            << Box.Data[1].ToString() << " " << Expected.Data[1].ToString();
      }
}

// OrientationInterpolator across half a turn ---------------------------------------------------------

TEST(OrientationInterpolatorHalfTurn, SLerpTakesTheShorterWayOnEitherSideOf180Degrees)
{
  // Each rotation starts at angle 0 about +Y and ends at EndAngle about +Y. For 3.5 the way back
  // is 2 * pi - 3.5, about 2.783, so halfway lies about 1.392 around -Y.
  struct TCase {
    const char *Name;
    Single EndAngle;
    TVector3 Axis; // of the rotation sent at fraction 0.5
    Single Angle;
  };
  const Single Pi = float(std::numbers::pi);
  const TCase Cases[] = {
      {"just below half a turn: forward", 3.0f, TVector3(0, 1, 0), 1.5f},
      // The single-precision pi lies a hair above half a turn: the other way is the shorter.
      {"pi as a float: backward", Pi, TVector3(0, -1, 0), Pi / 2},
      {"just above half a turn: backward", 3.5f, TVector3(0, -1, 0), (2 * Pi - 3.5f) / 2},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    auto *O = TOrientationInterpolatorNode::Create();
    O->SetKey({0.0f, 1.0f});
    O->SetKeyValue({TVector4(0, 1, 0, 0), TVector4(0, 1, 0, C.EndAngle)});
    // Asked directly, without sending set_fraction, so neither an events engine nor a sink is
    // needed.
    const TVector4 R = O->Interpolate(0.5f);
    // The same rotation may come as (-axis, -angle): compare the rotated point.
    const TVector3 Turned = RotatePointAroundAxisRad(R.W, TVector3(1, 0, 0), TVector3(R.X, R.Y, R.Z));
    // The point (1, 0, 0) is perpendicular to the Y axis, so a different angle or direction moves
    // it to a visibly different place.
    const TVector3 Expected = RotatePointAroundAxisRad(C.Angle, TVector3(1, 0, 0), C.Axis);
    EXPECT_TRUE(TVector3::Equals(Turned, Expected, 1e-4f)) << R.ToString();
    // Both ends are exact.
    EXPECT_TRUE(TVector4::Equals(O->Interpolate(0), TVector4(0, 1, 0, 0), 1e-6f));
    O->FreeIfUnused();
  }
}

// TimeSensor golden traces ---------------------------------------------------------------------------

/* A default TimeSensor (cycle 1 s, not looping) routed into a PositionInterpolator from
   (0 0 0) to (10 0 0); the engine records what both send. */
class TimeSensorTrace : public testing::Test {
protected:
  TFakeEventsEngine Scene;
  TTimeSensorNode *Sensor = TTimeSensorNode::Create("Clock");
  TPositionInterpolatorNode *Mover = TPositionInterpolatorNode::Create("Mover");
  TSink Sink;

  // With a receiver on value_changed the interpolator computes its output, and its keys make that
  // output ten times the fraction: 0.25 arrives as 2.5 0 0.
  void SetUp() override
  {
    Sink.Take(Mover->EventValue_changed);
    Mover->SetKey({0.0f, 1.0f});
    Mover->SetKeyValue({TVector3(0, 0, 0), TVector3(10, 0, 0)});
    Scene.Watch(Sensor);
    Scene.Watch(Mover);
    Scene.Route(Sensor, Sensor->EventFraction_changed, Mover, Mover->EventSet_fraction);
  }
  // The recorder and the routes refer to the nodes and their events, so both let go before the
  // nodes are freed.
  void TearDown() override
  {
    Scene.Recorder.StopListening();
    Scene.Routes.clear();
    Sensor->FreeIfUnused();
    Mover->FreeIfUnused();
  }
  /* Steps to Time and answers the events sent. */
  std::vector<std::string> At(Double Time)
  {
    // The trace holds everything since the previous call, including what a test sent between two
    // steps; such events carry the time of the earlier step. A bare At(0) thus also clears the
    // activation events away.
    Scene.Step(*Sensor, Time);
    return Scene.Trace();
  }
};

using TTrace = std::vector<std::string>;

TEST_F(TimeSensorTrace, OneCycleEndsAtExactlyOne)
{
  // The first step activates; the elapsed time is still 0, so nothing else is sent.
  EXPECT_EQ(At(0), (TTrace{"0 TimeSensor(Clock).isActive TRUE", "0 TimeSensor(Clock).cycleTime 0"}));
  // The interpolator's output stands between fraction_changed and time because a routed event is
  // delivered while the sensor is still sending, before its next output.
  EXPECT_EQ(
      At(0.25),
      (TTrace{"0.25 TimeSensor(Clock).elapsedTime 0.25", "0.25 TimeSensor(Clock).fraction_changed 0.25",
              "0.25 PositionInterpolator(Mover).value_changed 2.5 0 0", "0.25 TimeSensor(Clock).time 0.25"}));
  // An exact end of the cycle does not wrap.
  EXPECT_EQ(At(1),
            (TTrace{"1 TimeSensor(Clock).elapsedTime 1", "1 TimeSensor(Clock).fraction_changed 1",
                    "1 PositionInterpolator(Mover).value_changed 10 0 0", "1 TimeSensor(Clock).time 1"}));
  // The step past the end sends exactly 1 (not 1.016), then isActive FALSE last.
  EXPECT_EQ(At(1.016),
            (TTrace{"1.016 TimeSensor(Clock).elapsedTime 1.016", "1.016 TimeSensor(Clock).fraction_changed 1",
                    "1.016 PositionInterpolator(Mover).value_changed 10 0 0",
                    "1.016 TimeSensor(Clock).time 1.016", "1.016 TimeSensor(Clock).isActive FALSE"}));
  // The same run does not start again.
  EXPECT_EQ(At(2), (TTrace{}));
}

TEST_F(TimeSensorTrace, FractionDecreasingEndsAtExactlyZero)
{
  // The fraction is now 1 minus the part of the cycle that has passed. Past the end it stays at 0,
  // while elapsedTime still reports the real 1.25.
  Sensor->SetFractionIncreasing(false);
  At(0);
  EXPECT_EQ(
      At(0.5),
      (TTrace{"0.5 TimeSensor(Clock).elapsedTime 0.5", "0.5 TimeSensor(Clock).fraction_changed 0.5",
              "0.5 PositionInterpolator(Mover).value_changed 5 0 0", "0.5 TimeSensor(Clock).time 0.5"}));
  EXPECT_EQ(At(1.25),
            (TTrace{"1.25 TimeSensor(Clock).elapsedTime 1.25", "1.25 TimeSensor(Clock).fraction_changed 0",
                    "1.25 PositionInterpolator(Mover).value_changed 0 0 0",
                    "1.25 TimeSensor(Clock).time 1.25", "1.25 TimeSensor(Clock).isActive FALSE"}));
}

TEST_F(TimeSensorTrace, LoopSendsCycleTimeAtEachWrap)
{
  // For an elapsed time of 3.5 and a cycle of 1, three whole cycles are done: the fraction is the
  // remaining 0.5 and cycleTime is 3.
  Sensor->SetLoop(true);
  At(0);
  EXPECT_EQ(
      At(0.75),
      (TTrace{"0.75 TimeSensor(Clock).elapsedTime 0.75", "0.75 TimeSensor(Clock).fraction_changed 0.75",
              "0.75 PositionInterpolator(Mover).value_changed 7.5 0 0", "0.75 TimeSensor(Clock).time 0.75"}));
  // cycleTime comes after the elapsed time and its fraction: the start of the new cycle.
  EXPECT_EQ(At(1.25),
            (TTrace{"1.25 TimeSensor(Clock).elapsedTime 1.25", "1.25 TimeSensor(Clock).fraction_changed 0.25",
                    "1.25 PositionInterpolator(Mover).value_changed 2.5 0 0",
                    "1.25 TimeSensor(Clock).time 1.25", "1.25 TimeSensor(Clock).cycleTime 1"}));
  // Two cycles skipped in one step: one cycleTime, at the start of the current cycle.
  EXPECT_EQ(At(3.5),
            (TTrace{"3.5 TimeSensor(Clock).elapsedTime 3.5", "3.5 TimeSensor(Clock).fraction_changed 0.5",
                    "3.5 PositionInterpolator(Mover).value_changed 5 0 0", "3.5 TimeSensor(Clock).time 3.5",
                    "3.5 TimeSensor(Clock).cycleTime 3"}));
}

// The times are sums of powers of two, such as 1.5625 = 25/16, so floating point holds them
// exactly and the printed traces can be compared as text.
TEST_F(TimeSensorTrace, PauseResumeEnabledAndStop)
{
  Sensor->SetLoop(true);
  At(0);
  At(0.5);
  // The pause falls between the steps at 0.5 and 0.75, so the next step adds only 0.125 to the
  // elapsed 0.5 and reports 0.625.
  Sensor->FdPauseTime->Send(0.625);
  // Only the time up to pauseTime counts; isPaused comes after the elapsed time.
  EXPECT_EQ(At(0.75), (TTrace{"0.5 TimeSensor(Clock).pauseTime_changed 0.625",
                              "0.75 TimeSensor(Clock).elapsedTime 0.625",
                              "0.75 TimeSensor(Clock).fraction_changed 0.625",
                              "0.75 PositionInterpolator(Mover).value_changed 6.25 0 0",
                              "0.75 TimeSensor(Clock).time 0.75", "0.75 TimeSensor(Clock).isPaused TRUE"}));
  // While paused a step sends nothing, not even time.
  EXPECT_EQ(At(0.875), (TTrace{}));
  // The step at 1.125 adds 1.125 - 1.0 = 0.125 to the 0.625 kept from before the pause, so the
  // elapsed time goes on at 0.75.
  Sensor->FdResumeTime->Send(1.0);
  // Only the time since resumeTime counts; isPaused FALSE comes first.
  EXPECT_EQ(
      At(1.125),
      (TTrace{"0.875 TimeSensor(Clock).resumeTime_changed 1", "1.125 TimeSensor(Clock).isPaused FALSE",
              "1.125 TimeSensor(Clock).elapsedTime 0.75", "1.125 TimeSensor(Clock).fraction_changed 0.75",
              "1.125 PositionInterpolator(Mover).value_changed 7.5 0 0",
              "1.125 TimeSensor(Clock).time 1.125"}));
  // Disabled: only isActive FALSE; the elapsed time keeps its value.
  Sensor->FdEnabled->Send(false);
  EXPECT_EQ(At(1.25), (TTrace{"1.125 TimeSensor(Clock).enabled_changed FALSE",
                              "1.25 TimeSensor(Clock).isActive FALSE"}));
  EXPECT_EQ(At(1.375), (TTrace{}));
  // Enabled again, the looping sensor starts anew from its startTime 0.
  Sensor->FdEnabled->Send(true);
  // The earlier pause leaves no trace in the new run: the elapsed time is the full 1.5 since
  // startTime 0. That is half way through the second cycle, hence the fraction 0.5 and cycleTime 1
  // in the activating step itself.
  EXPECT_EQ(At(1.5),
            (TTrace{"1.375 TimeSensor(Clock).enabled_changed TRUE", "1.5 TimeSensor(Clock).isActive TRUE",
                    "1.5 TimeSensor(Clock).elapsedTime 1.5", "1.5 TimeSensor(Clock).fraction_changed 0.5",
                    "1.5 PositionInterpolator(Mover).value_changed 5 0 0", "1.5 TimeSensor(Clock).time 1.5",
                    "1.5 TimeSensor(Clock).cycleTime 1"}));
  // A step across stopTime counts the time up to it, then isActive FALSE.
  Sensor->FdStopTime->Send(1.5625);
  // Of the step from 1.5 to 1.625 only 0.0625 counts, which gives 1.5625 and the fraction 0.5625.
  // The time output still carries the time of the step, 1.625.
  EXPECT_EQ(
      At(1.625),
      (TTrace{"1.5 TimeSensor(Clock).stopTime_changed 1.5625", "1.625 TimeSensor(Clock).elapsedTime 1.5625",
              "1.625 TimeSensor(Clock).fraction_changed 0.5625",
              "1.625 PositionInterpolator(Mover).value_changed 5.625 0 0",
              "1.625 TimeSensor(Clock).time 1.625", "1.625 TimeSensor(Clock).isActive FALSE"}));
  // Although loop and enabled are still set, a sensor past its stopTime stays inactive and silent.
  EXPECT_EQ(At(1.75), (TTrace{}));
}

} // namespace x3d_behaviour_limits
