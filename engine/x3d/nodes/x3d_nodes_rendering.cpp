/*
 * Answers the questions asked of the point, line and triangle set nodes: where their coordinates,
 * colours and indexes are, how many triangles they make and which vertices form each one. Lines
 * and points report no triangles, while each triangle set pairs a count taken by arithmetic with a
 * CoordPolygons that hands the triangles one by one to a handler. The two must agree, so a change
 * to how one treats leftovers or short runs belongs in the other too. Further down, the set_ index
 * events write into the index fields, and a clip plane adds itself to the traverse state.
 */
#include "engine/x3d/nodes/x3d_nodes_rendering.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/base/typed_lists.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"

namespace zelmar {

namespace {

/* The number of the node's coordinates (0 without a Coordinate node). */
Cardinal PointCount(TAbstractGeometryNode &Node, TX3DGraphTraverseState &State)
{
  TMFVec3f *Coord = nullptr;
  // The result of InternalCoord is ignored; Coord starts as null, so a call that leaves it alone
  // also counts as 0 points.
  Node.InternalCoord(State, Coord);
  return Coord != nullptr ? static_cast<Cardinal>(Coord->Items().Count()) : 0;
}

/* (sum of the counts) - 2 x (number of counts), never below 0. */
Cardinal FanStripTriangles(const TInt32List &Counts)
{
  // A count below 3 makes no triangle (and takes none from the other fans or strips).
  std::int64_t Sum = 0;
  // Each count is widened to 64 bits before 2 is taken off, so a very negative count cannot
  // overflow. Counts 5, 2, 4 give 3 + 0 + 2 = 5 triangles.
  for (Integer I = 0; I < Counts.Count(); ++I)
    Sum += std::max<std::int64_t>(std::int64_t(Counts[I]) - 2, 0);
  // A sum too large for Cardinal is held at its maximum instead of wrapping round to a small
  // number.
  return Sum < std::int64_t(std::numeric_limits<Cardinal>::max()) ? static_cast<Cardinal>(Sum)
                                                                  : std::numeric_limits<Cardinal>::max();
}

/* The sum of (run length - 2) over the runs of Index (separated by negative values) longer than 2. */
Cardinal IndexedRunsTriangles(const TInt32List &Index)
{
  Cardinal Result = 0;
  Cardinal Run = 0;
  // The loop goes one step past the end so that a last run without a closing negative value is
  // counted too. For 0 1 2 3 -1 4 5 6 the runs are 4 and 3 long, giving 2 + 1 = 3.
  for (Integer I = 0; I <= Index.Count(); ++I) {
    // The end test must stay first: it keeps Index[I] from being read at I == Count().
    if (I == Index.Count() || Index[I] < 0) {
      // Run is unsigned, so without this test a run of 0 or 1 (two separators in a row, for
      // example) would wrap to a huge number.
      if (Run > 2)
        Result += Run - 2;
      Run = 0;
    } else
      ++Run;
  }
  return Result;
}

void EmitTriangle(const TPolygonHandler &Handler, Cardinal A, Cardinal B, Cardinal C)
{
  // The three numbers live on the stack for the length of the call; a handler that needs them
  // later has to copy them.
  const Cardinal Triangle[3] = {A, B, C};
  Handler(std::span<const Cardinal>(Triangle, 3));
}

/* Consecutive triples of [0, Count). */
void TriangleSetPolygons(Cardinal Count, const TPolygonHandler &Handler)
{
  // With Count 7 this emits 0 1 2 and 3 4 5 and drops vertex 6, in step with a count of 7 / 3 = 2.
  // Writing the test as I < Count - 2 would wrap for a Count of 0 or 1.
  for (Cardinal I = 0; I + 2 < Count; I += 3)
    EmitTriangle(Handler, I, I + 1, I + 2);
}

} // namespace

// IndexedLineSet ------------------------------------------------------------------------------

bool TIndexedLineSetNode::InternalCoord(TX3DGraphTraverseState &, TMFVec3f *&Coord)
{
  // True is returned even when there are no points: Coord is then null, and callers have to test
  // it, as PointCount does.
  Coord = CoordinatePointsOf(FdCoord);
  return true;
}

TSFNode *TIndexedLineSetNode::CoordField() const
{
  return FdCoord;
}

TMFInt32 *TIndexedLineSetNode::CoordIndexField() const
{
  return FdCoordIndex;
}

bool TIndexedLineSetNode::SkinWeightsJoints(TMFVec4f *&SkinWeights, TMFInt32 *&SkinJoints) const
{
  // The caller receives pointers to the node's own fields, not copies, so writing through them
  // changes the node.
  SkinWeights = FdSkinWeights0;
  SkinJoints = FdSkinJoints0;
  return true;
}

TSFNode *TIndexedLineSetNode::NormalField() const
{
  return FdNormal;
}

TSFNode *TIndexedLineSetNode::ColorField() const
{
  return FdColor;
}

TMFFloat *TIndexedLineSetNode::FogCoord() const
{
  return FogCoordinateDepthsOf(FdFogCoord);
}

TMFNode *TIndexedLineSetNode::AttribField() const
{
  return FdAttrib;
}

// A line set takes part in lighting only when a Normal node is given; without one it is unlit.
bool TIndexedLineSetNode::Lit(TX3DGraphTraverseState &) const
{
  return FdNormal->Value() != nullptr;
}

Cardinal TIndexedLineSetNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                             TX3DGraphTraverseState *)
{
  return 0;
}

// LineSet -------------------------------------------------------------------------------------

bool TLineSetNode::InternalCoord(TX3DGraphTraverseState &, TMFVec3f *&Coord)
{
  Coord = CoordinatePointsOf(FdCoord);
  return true;
}

TSFNode *TLineSetNode::CoordField() const
{
  return FdCoord;
}

bool TLineSetNode::SkinWeightsJoints(TMFVec4f *&SkinWeights, TMFInt32 *&SkinJoints) const
{
  SkinWeights = FdSkinWeights0;
  SkinJoints = FdSkinJoints0;
  return true;
}

TSFNode *TLineSetNode::NormalField() const
{
  return FdNormal;
}

TSFNode *TLineSetNode::ColorField() const
{
  return FdColor;
}

TMFFloat *TLineSetNode::FogCoord() const
{
  return FogCoordinateDepthsOf(FdFogCoord);
}

TMFNode *TLineSetNode::AttribField() const
{
  return FdAttrib;
}

bool TLineSetNode::Lit(TX3DGraphTraverseState &) const
{
  return FdNormal->Value() != nullptr;
}

Cardinal TLineSetNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                      TX3DGraphTraverseState *)
{
  return 0;
}

// Gives the vertex count of each polyline. In lmPair mode the vertexCount field is ignored and all
// the points form one range, so 6 points give the single count 6.
bool TLineSetNode::InternalCoordRangesCounts(const TInt32List *&RangeCount, std::string &RangesName,
                                             std::string &RangeCountName, Integer &RangeMinimumCount)
{
  RangesName = "lines";
  RangeCountName = "Vertex count";
  RangeMinimumCount = 2;
  if (Mode() == lmPair) {
    if (!FPairRange)
      FPairRange = std::make_shared<TInt32List>();
    // The list is reused between calls, so it is emptied first or the old count would remain as a
    // second range. A pointer handed out earlier sees the new contents.
    FPairRange->Clear();
    // Without a Coordinate node nothing is added, and the caller gets an empty list, not a range
    // of 0.
    if (TMFVec3f *Points = CoordinatePointsOf(FdCoord))
      FPairRange->Add(static_cast<std::int32_t>(Points->Items().Count()));
    RangeCount = FPairRange.get();
  } else
    RangeCount = &FdVertexCount->Items();
  return true;
}

void *TLineSetNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  // FdAttrib is passed apart from the others because it holds a list of nodes, while those in
  // braces hold one node each.
  return EnumerateGeometryChildren(this, FdAttrib, {FdColor, FdCoord, FdFogCoord}, Func);
}

// PointSet ------------------------------------------------------------------------------------

bool TPointSetNode::InternalCoord(TX3DGraphTraverseState &, TMFVec3f *&Coord)
{
  Coord = CoordinatePointsOf(FdCoord);
  return true;
}

TSFNode *TPointSetNode::CoordField() const
{
  return FdCoord;
}

bool TPointSetNode::SkinWeightsJoints(TMFVec4f *&SkinWeights, TMFInt32 *&SkinJoints) const
{
  SkinWeights = FdSkinWeights0;
  SkinJoints = FdSkinJoints0;
  return true;
}

TSFNode *TPointSetNode::NormalField() const
{
  return FdNormal;
}

TSFNode *TPointSetNode::ColorField() const
{
  return FdColor;
}

TMFFloat *TPointSetNode::FogCoord() const
{
  return FogCoordinateDepthsOf(FdFogCoord);
}

TMFNode *TPointSetNode::AttribField() const
{
  return FdAttrib;
}

bool TPointSetNode::Lit(TX3DGraphTraverseState &) const
{
  return FdNormal->Value() != nullptr;
}

Cardinal TPointSetNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                       TX3DGraphTraverseState *)
{
  return 0;
}

void *TPointSetNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  return EnumerateGeometryChildren(this, FdAttrib, {FdColor, FdCoord, FdFogCoord}, Func);
}

// Triangle sets -------------------------------------------------------------------------------

Cardinal TTriangleSetNode::TrianglesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                          TX3DGraphTraverseState *)
{
  // Rounds down, so one or two leftover points make no triangle, just as in CoordPolygons.
  return PointCount(*this, State) / 3;
}

void TTriangleSetNode::CoordPolygons(TX3DGraphTraverseState &State, const TPolygonHandler &PolygonHandler)
{
  TriangleSetPolygons(PointCount(*this, State), PolygonHandler);
}

TMFInt32 *TIndexedTriangleSetNode::CoordIndexField() const
{
  return FdIndex;
}

Cardinal TIndexedTriangleSetNode::TrianglesCount(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                                 TX3DGraphTraverseState *)
{
  // Indexes without coordinates have nothing to refer to, so they count as no triangles.
  // CoordPolygons makes the same test to stay in step.
  if (CoordinatePointsOf(FdCoord) == nullptr)
    return 0;
  (void)State;
  // Every entry of the index counts here; negative values are not separators as they are in the
  // indexed fans and strips.
  return static_cast<Cardinal>(FdIndex->Items().Count()) / 3;
}

void TIndexedTriangleSetNode::CoordPolygons(TX3DGraphTraverseState &State,
                                            const TPolygonHandler &PolygonHandler)
{
  if (CoordinatePointsOf(FdCoord) == nullptr)
    return;
  (void)State;
  // The handler receives positions in the index list, not the coordinate numbers stored there. An
  // index of 7 8 9 is reported as 0 1 2, and the receiver looks up the coordinates through
  // CoordIndexField.
  TriangleSetPolygons(static_cast<Cardinal>(FdIndex->Items().Count()), PolygonHandler);
}

bool TTriangleFanSetNode::InternalCoordRangesCounts(const TInt32List *&RangeCount, std::string &RangesName,
                                                    std::string &RangeCountName, Integer &RangeMinimumCount)
{
  // Points at the field's own list, so nothing is allocated and later changes to the field show
  // through it.
  RangeCount = &FdFanCount->Items();
  RangesName = "fans";
  RangeCountName = "Fan count";
  RangeMinimumCount = 3;
  return true;
}

// Works from the fan counts alone, without looking at the coordinates: a fan of n vertices makes n
// - 2 triangles around its first one.
Cardinal TTriangleFanSetNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                             TX3DGraphTraverseState *)
{
  return FanStripTriangles(FdFanCount->Items());
}

void TTriangleFanSetNode::CoordPolygons(TX3DGraphTraverseState &State, const TPolygonHandler &PolygonHandler)
{
  FanRangesPolygons(*this, State, PolygonHandler);
}

bool TTriangleStripSetNode::InternalCoordRangesCounts(const TInt32List *&RangeCount, std::string &RangesName,
                                                      std::string &RangeCountName, Integer &RangeMinimumCount)
{
  RangeCount = &FdStripCount->Items();
  RangesName = "strips";
  RangeCountName = "Strip count";
  RangeMinimumCount = 3;
  return true;
}

Cardinal TTriangleStripSetNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                               TX3DGraphTraverseState *)
{
  // A strip follows the same arithmetic as a fan, since each vertex after the second adds one
  // triangle: 5 vertices make 3.
  return FanStripTriangles(FdStripCount->Items());
}

void TTriangleStripSetNode::CoordPolygons(TX3DGraphTraverseState &State,
                                          const TPolygonHandler &PolygonHandler)
{
  StripRangesPolygons(*this, State, PolygonHandler);
}

TMFInt32 *TIndexedTriangleFanSetNode::CoordIndexField() const
{
  return FdIndex;
}

Cardinal TIndexedTriangleFanSetNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                                    TX3DGraphTraverseState *)
{
  // Here the runs are marked by negative values inside the index itself, not by a separate list of
  // counts.
  return IndexedRunsTriangles(FdIndex->Items());
}

void TIndexedTriangleFanSetNode::CoordPolygons(TX3DGraphTraverseState &State,
                                               const TPolygonHandler &PolygonHandler)
{
  FanRangesPolygons(*this, State, PolygonHandler);
}

TMFInt32 *TIndexedTriangleStripSetNode::CoordIndexField() const
{
  return FdIndex;
}

Cardinal TIndexedTriangleStripSetNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                                      TX3DGraphTraverseState *)
{
  return IndexedRunsTriangles(FdIndex->Items());
}

void TIndexedTriangleStripSetNode::CoordPolygons(TX3DGraphTraverseState &State,
                                                 const TPolygonHandler &PolygonHandler)
{
  StripRangesPolygons(*this, State, PolygonHandler);
}

// Index input events ---------------------------------------------------------------------------

// IndexedLineSet's index fields are not exposed.
void TIndexedLineSetNode::ReceiveSetColorIndex(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  AssignAndReport(FdColorIndex, Value);
}

void TIndexedLineSetNode::ReceiveSetCoordIndex(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  AssignAndReport(FdCoordIndex, Value);
}

void TIndexedTriangleSetNode::ReceiveSetIndex(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  FdIndex->Send(Value);
}

// Names the field that set_index writes, and has to match what ReceiveSetIndex does. Other events
// go to the base class, or the inherited ones would lose their fields.
TX3DField *TIndexedTriangleSetNode::FieldSetByEvent(const TX3DEvent *Event) const
{
  if (Event == EventSet_index)
    return FdIndex;
  return TAbstractComposedGeometryNode::FieldSetByEvent(Event);
}

void TIndexedTriangleFanSetNode::ReceiveSetIndex(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  FdIndex->Send(Value);
}

TX3DField *TIndexedTriangleFanSetNode::FieldSetByEvent(const TX3DEvent *Event) const
{
  if (Event == EventSet_index)
    return FdIndex;
  return TAbstractComposedGeometryNode::FieldSetByEvent(Event);
}

void TIndexedTriangleStripSetNode::ReceiveSetIndex(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  FdIndex->Send(Value);
}

TX3DField *TIndexedTriangleStripSetNode::FieldSetByEvent(const TX3DEvent *Event) const
{
  if (Event == EventSet_index)
    return FdIndex;
  return TAbstractComposedGeometryNode::FieldSetByEvent(Event);
}

// Records the plane together with the transformation in force at this point of the traversal. A
// node reached by two paths therefore adds two entries, each with the transformation of its own
// path.
void TClipPlaneNode::GroupBeforeTraverse(TX3DGraphTraverseState &State, bool &SensorListStarted)
{
  TAbstractChildNode::GroupBeforeTraverse(State, SensorListStarted);
  TClipPlane *Entry = State.AddClipPlane();
  Entry->Node = this;
  Entry->Transform = State.Transformation.Transform;
}

} // namespace zelmar
