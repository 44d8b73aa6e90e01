/*
 * Turns NURBS nodes into plain geometry and evaluates points on them. The path is the same
 * throughout: fetch the control points, check dimensions and orders, complete a local copy of the
 * knots, then evaluate. Proxy samples a curve into a line set and a surface into a quad grid, and
 * gives an empty node when the input is invalid. The evaluation functions for callers throw
 * EInvalidNurbs instead, while the interpolators write a warning or stay silent and send no event.
 * Sample counts are clamped in one place, so a proxy and its triangle count rest on the same grid.
 */
#include "engine/x3d/nodes/x3d_nodes_nurbs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/typed_lists.h"
#include "engine/math/boxes.h"
#include "engine/math/nurbs.h"
#include "engine/math/vector_lists.h"
#include "engine/transform/orientation.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_cadgeometry_generated.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

namespace {

// Log category shared by the warnings about invalid node content.
const char *const CategoryVrmlX3D = "VRML/X3D";
const char *const OrderWarning = "NURBS order must be >= 2";

/* Calls Func for Node when it is set. */
void *EnumerateOne(TX3DNode *Parent, TX3DNode *Node, const TEnumerateChildrenFunction &Func)
{
  // A null child is skipped with a null result, which tells the caller to go on to the next child.
  return Node != nullptr ? Func(Parent, Node) : nullptr;
}

void *EnumerateAll(TX3DNode *Parent, const TMFNode &Nodes, const TEnumerateChildrenFunction &Func)
{
  // The first result that is not null ends the walk and is passed up, so Func can stop the
  // enumeration early.
  for (Integer I = 0; I < Nodes.Count(); ++I)
    if (void *Result = EnumerateOne(Parent, Nodes.Items(I), Func))
      return Result;
  return nullptr;
}

/* The control points: the point list of the Coordinate node in Field, or null (no node,
   a CoordinateDouble or any other node). */
TMFVec3f *ControlPointsOf(const TSFNode *Field)
{
  return CoordinatePointsOf(Field);
}

/* Fewer control points than the order in a direction: the knot completion would divide
   by zero and the evaluation would read before the control points. Such a node is
   invalid; the warning is written once per node. */
bool OrderFitsPoints(Integer Order, Integer Points, const char *Direction, TX3DNode &Node, bool &WarningDone)
{
  // The test allows equality: order 4 needs at least 4 points, so 4 pass and 3 do not.
  if (Order <= Points)
    return true;
  // The flag belongs to the node and is shared by both directions of a surface. Once a warning for
  // u was written, a later failure in v is refused without one.
  if (!WarningDone) {
    WarningDone = true;
    WriteWarning(CategoryVrmlX3D,
                 Format("%s: NURBS %sorder (%d) is greater than the number of control points "
                        "(%d), ignoring the node",
                        {Node.DescriptiveName(), Direction, Order, Points}));
  }
  return false;
}

/* The sample points along one direction, clamped so that a huge tessellation value (or
   many control points with a negative one) cannot ask for unbounded memory. */
Cardinal ClampedPointCount(Integer Tessellation, Cardinal Dimension)
{
  return std::min<Cardinal>(TessellationPointCount(Tessellation, Dimension),
                            MaxNurbsTessellationPointsPerDirection);
}

/* Both directions of a surface, clamped per direction and then in total (the larger
   direction gives way first). Both at least 2. */
void ClampedGridCounts(Integer UTessellation, Cardinal UDimension, Integer VTessellation, Cardinal VDimension,
                       Cardinal &UCount, Cardinal &VCount)
{
  // The minimum of 2 matters to the callers, which divide by the count less 1.
  UCount = std::max<Cardinal>(2, ClampedPointCount(UTessellation, UDimension));
  VCount = std::max<Cardinal>(2, ClampedPointCount(VTessellation, VDimension));
  // The product is widened to 64 bits first, since two large counts could overflow a narrower
  // type. With a total of 1000, a grid of 100 by 50 becomes 20 by 50 in one pass. A grid of 2000
  // by 2000 first drops u to 2, the lowest allowed, and then v to 500.
  while (static_cast<std::uint64_t>(UCount) * VCount > MaxNurbsTessellationPointsTotal) {
    Cardinal &Larger = UCount >= VCount ? UCount : VCount;
    Larger = std::max<Cardinal>(
        2, static_cast<Cardinal>(MaxNurbsTessellationPointsTotal / (&Larger == &UCount ? VCount : UCount)));
  }
}

/* The checks of a surface (or surface interpolator) before evaluation: the point count
   matches the dimensions, the dimensions are non-negative, the orders at least 2 and
   not above the dimensions. Warnings name Title ("Nurbs[Patch]Surface", ...). */
bool SurfaceValid(TX3DNode &Node, const char *Title, Integer PointCount, Integer UDimension,
                  Integer VDimension, Integer UOrder, Integer VOrder, bool &OrderWarningDone)
{
  // The product is taken in 64 bits, so large dimensions cannot wrap around to a matching point
  // count.
  const Int64 Product = Int64(UDimension) * Int64(VDimension);
  if (Product != PointCount) {
    WriteWarning(CategoryVrmlX3D, Format("Number of coordinates in %s.controlPoint (%d) doesn't match "
                                         "uDimension * vDimension (%d * %d = %d)",
                                         {Title, PointCount, UDimension, VDimension, Product}));
    return false;
  }
  // The product test alone does not catch this: -2 by -3 gives 6 and would match six points. The
  // callers cast the dimensions to an unsigned type, so a negative one must not get through.
  if (UDimension < 0 || VDimension < 0) {
    WriteWarning(CategoryVrmlX3D, Format("%s.u/vDimension must be >= 0", {Title}));
    return false;
  }
  if (UOrder < 2 || VOrder < 2) {
    WriteWarning(CategoryVrmlX3D, OrderWarning);
    return false;
  }
  // With the orders at least 2, passing here also means that both dimensions are at least 2, so
  // empty surfaces end here. The second test is skipped when u already failed.
  return OrderFitsPoints(UOrder, UDimension, "u", Node, OrderWarningDone) &&
         OrderFitsPoints(VOrder, VDimension, "v", Node, OrderWarningDone);
}

/* Whether a surface marked closed along a direction really closes (its seam points
   equal within 1e-6); writes the log line of the test. */
bool SurfaceReallyClosed(const TVector3List &P, Integer UDimension, Integer VDimension, bool AlongU)
{
  // The axes are compared one by one. A coordinate that is not a number makes the comparison
  // false, so such a surface counts as open.
  const auto Same = [](const TVector3 &A, const TVector3 &B) {
    return std::fabs(A.X - B.X) <= 1e-6f && std::fabs(A.Y - B.Y) <= 1e-6f && std::fabs(A.Z - B.Z) <= 1e-6f;
  };
  bool Result = true;
  // Points are stored row by row with u running fastest, and the indexes rely on the point count
  // that SurfaceValid checked. With 4 points along u, row 1 compares point 7 with point 4. Along
  // v, with 4 by 3 points, column 1 compares point 9 with point 1.
  if (AlongU) {
    for (Integer B = 0; B < VDimension && Result; ++B)
      Result = Same(P.Items(Int64(UDimension) * (B + 1) - 1), P.Items(Int64(UDimension) * B));
  } else {
    for (Integer A = 0; A < UDimension && Result; ++A)
      Result = Same(P.Items(Int64(VDimension - 1) * UDimension + A), P.Items(A));
  }
  WriteLog("NURBS", Result
                        ? "Checking if NURBS surface is really closed: yes"
                        : "Checking if NURBS surface is really closed (because it's VRML 97 NurbsSurface or "
                          "NurbsPatchSurface with .xClosed is TRUE): no, ignoring (otherwise would cause "
                          "invalid geometry/normals)");
  return Result;
}

// Builds the quad grid that stands for the surface. The result is never null: with no points or
// invalid fields it is a quad set without coordinates, so the node draws nothing but the callers
// still get a node.
TIndexedQuadSetNode *SurfaceProxy(TAbstractNurbsSurfaceGeometryNode &Node, bool &OrderWarningDone)
{
  TIndexedQuadSetNode *Result = TIndexedQuadSetNode::Create(Node.X3DName(), Node.BaseUrl());
  try {
    TMFVec3f *Points = ControlPointsOf(Node.FdControlPoint);
    if (Points == nullptr || Points->Items().Count() == 0)
      return Result;
    const TVector3List &P = Points->Items();
    const Integer UDimension = Node.UDimension(), VDimension = Node.VDimension();
    if (!SurfaceValid(Node, "Nurbs[Patch]Surface", Integer(P.Count()), UDimension, VDimension, Node.UOrder(),
                      Node.VOrder(), OrderWarningDone))
      return Result;

    // The closed flags of the node are not taken on trust. Joining the edges of a surface that is
    // open would stretch the last quads across the gap, so a flag counts just when the seam points
    // match.
    const bool UClosed = Node.UClosed() && SurfaceReallyClosed(P, UDimension, VDimension, true);
    const bool VClosed = Node.VClosed() && SurfaceReallyClosed(P, UDimension, VDimension, false);

    // The knots are completed in local lists, so the fields of the node keep what the file gave.
    // This must come after SurfaceValid, which rules out orders that the completion cannot handle.
    TDoubleList UKnot(Node.FdUKnot->Items()), VKnot(Node.FdVKnot->Items());
    NurbsKnotIfNeeded(UKnot, Cardinal(UDimension), Cardinal(Node.UOrder()), nkEndpointUniform);
    NurbsKnotIfNeeded(VKnot, Cardinal(VDimension), Cardinal(Node.VOrder()), nkEndpointUniform);
    Cardinal UCount, VCount;
    ClampedGridCounts(Node.UTessellation(), Cardinal(UDimension), Node.VTessellation(), Cardinal(VDimension),
                      UCount, VCount);
    // The samples span the whole knot range with both ends included. With 5 samples and knots from
    // 0 to 2 the step is 0.5, giving 0, 0.5, 1, 1.5 and 2.
    const Double UIncrement = (UKnot.Items(UKnot.Count() - 1) - UKnot.Items(0)) / (UCount - 1);
    const Double VIncrement = (VKnot.Items(VKnot.Count() - 1) - VKnot.Items(0)) / (VCount - 1);

    // The coordinate node is attached before it is filled, so that if a later step throws, the
    // catch has a single node to free.
    TCoordinateNode *Coord = TCoordinateNode::Create("", Result->BaseUrl());
    Result->FdCoord->SetValue(Coord);
    TVector3List &Grid = Coord->FdPoint->Items();
    Grid.SetCount(Int64(UCount) * VCount);
    TNurbsSurfaceCalculator Calculator(P, Cardinal(UDimension), Cardinal(VDimension), Cardinal(Node.UOrder()),
                                       Cardinal(Node.VOrder()), UKnot, VKnot, Node.FdWeight->Items());
    // The grid uses the same layout as the control points, with u fastest: at 4 samples along u,
    // sample I = 1, J = 2 lands at index 9. The index list and the generated texture coordinates
    // depend on this layout.
    for (Cardinal I = 0; I < UCount; ++I)
      for (Cardinal J = 0; J < VCount; ++J)
        Grid.Items(I + Int64(J) * UCount) =
            Calculator.SurfacePoint(static_cast<Single>(UKnot.Items(0) + I * UIncrement),
                                    static_cast<Single>(VKnot.Items(0) + J * VIncrement));

    // On a closed direction the last row or column takes the index of the first, so the quads on
    // both sides of the seam share their vertices. With 5 samples along u, A = 4 and B = 1 give
    // index 5 when closed and 9 when open.
    const auto Vertex = [&](Cardinal A, Cardinal B) {
      const Int64 IA = (UClosed && A == UCount - 1) ? 0 : A;
      const Int64 IB = (VClosed && B == VCount - 1) ? 0 : B;
      return static_cast<std::int32_t>(IA + IB * UCount);
    };
    TInt32List &Index = Result->FdIndex->Items();
    // Four indexes for each quad, and one quad less than samples in each direction: 5 by 4 samples
    // make 12 quads and 48 indexes. The leading Int64 keeps the product from overflowing.
    Index.SetCapacity(Int64(4) * (UCount - 1) * (VCount - 1));
    for (Cardinal I = 1; I < UCount; ++I)
      for (Cardinal J = 1; J < VCount; ++J) {
        // With u to the right and v upwards, the corners go top right, top left, bottom left,
        // bottom right. That is counter-clockwise and must agree with the ccw value of true set
        // below; a change to one needs a change to the other.
        Index.Add(Vertex(I, J));
        Index.Add(Vertex(I - 1, J));
        Index.Add(Vertex(I - 1, J - 1));
        Index.Add(Vertex(I, J - 1));
      }

    Result->FdSolid->SetValue(Node.FdSolid->Value());
    Result->FdCcw->SetValue(true);

    // Texture coordinates given by the node are used as they are, and the proxy refers to the same
    // node.
    if (TX3DNode *TexCoord = Node.FdTexCoord->Value()) {
      Result->FdTexCoord->SetValue(TexCoord);
    } else {
      TTextureCoordinateNode *Tex = TTextureCoordinateNode::Create("", Result->BaseUrl());
      Result->FdTexCoord->SetValue(Tex);
      TVector2List &TexPoints = Tex->FdPoint->Items();
      TexPoints.SetCount(Int64(UCount) * VCount);
      // Generated coordinates run evenly from 0 to 1 over the samples, whatever the knots are.
      // With 5 samples along u, I = 1 gives 0.25.
      for (Cardinal I = 0; I < UCount; ++I)
        for (Cardinal J = 0; J < VCount; ++J)
          TexPoints.Items(I + Int64(J) * UCount) = TVector2(static_cast<Single>(Double(I) / (UCount - 1)),
                                                            static_cast<Single>(Double(J) / (VCount - 1)));
    }
  } catch (...) {
    // Frees the half-built proxy and passes the exception on, so the caller is not left with a
    // node it has no pointer to.
    TX3DNode *R = Result;
    FreeIfUnusedAndNil(R);
    throw;
  }
  return Result;
}

// The box comes from the control points and weights, so it needs neither valid knots nor a built
// proxy. No Coordinate node gives an empty box.
TBox3D ControlPointsBox(const TSFNode *ControlPoint, const TMFDouble &Weight)
{
  const TMFVec3f *Points = ControlPointsOf(ControlPoint);
  if (Points == nullptr)
    return TBox3D::Empty();
  return NurbsBoundingBox(Points->Items(), Weight.Items());
}

// Hands the matrix on to the box computation instead of transforming a finished local box.
TBox3D ControlPointsBox(const TSFNode *ControlPoint, const TMFDouble &Weight, const TMatrix4 &Transform)
{
  const TMFVec3f *Points = ControlPointsOf(ControlPoint);
  if (Points == nullptr)
    return TBox3D::Empty();
  return NurbsBoundingBox(Points->Items(), Weight.Items(), Transform);
}

} // namespace

// Computes the count from the tessellation alone, without building the proxy. It must use the same
// clamping as SurfaceProxy, or the number would not fit the grid that is drawn.
Cardinal NurbsSurfaceTrianglesCount(const TAbstractNurbsSurfaceGeometryNode &Node)
{
  // Dimensions below 1 stop here, since a negative one would become a huge number when cast to
  // Cardinal.
  if (Node.UDimension() < 1 || Node.VDimension() < 1)
    return 0;
  Cardinal UCount, VCount;
  ClampedGridCounts(Node.UTessellation(), Cardinal(Node.UDimension()), Node.VTessellation(),
                    Cardinal(Node.VDimension()), UCount, VCount);
  // Two triangles for each quad: 5 by 4 samples give 4 * 3 * 2 = 24.
  return (UCount - 1) * (VCount - 1) * 2;
}

// Evaluates one point for a caller that needs an answer, so invalid fields throw instead of giving
// a warning. U and V are passed on as knot values and are not mapped from 0..1, unlike the
// parameter of the curve version. Normal may be null when it is not wanted.
TVector3 NurbsSurfaceEvaluatePoint(const TAbstractNurbsSurfaceGeometryNode &Node, Single U, Single V,
                                   TVector3 *Normal)
{
  // This test must come first: the next line uses the result of ControlPointsOf without a null
  // check.
  if (dynamic_cast<TCoordinateNode *>(Node.FdControlPoint->Value()) == nullptr)
    throw EInvalidNurbs("Only NURBS with Coordinate node are supported");
  const TVector3List &P = ControlPointsOf(Node.FdControlPoint)->Items();
  if (P.Count() == 0)
    throw EInvalidNurbs("Only NURBS with at least 1 controlPoint are supported");
  const Integer UDimension = Node.UDimension(), VDimension = Node.VDimension();
  // The checks follow SurfaceValid in order and in meaning, so a rule changed there needs the same
  // change here.
  const Int64 Product = Int64(UDimension) * Int64(VDimension);
  if (Product != P.Count())
    throw EInvalidNurbs(Format("Number of coordinates in NURBS surface controlPoint (%d) doesn't match "
                               "uDimension * vDimension (%d * %d = %d)",
                               {P.Count(), UDimension, VDimension, Product}));
  if (UDimension < 0 || VDimension < 0)
    throw EInvalidNurbs("NURBS surface u/vDimension must be >= 0");
  if (Node.UOrder() < 2 || Node.VOrder() < 2)
    throw EInvalidNurbs("NURBS surface u/vOrder must be >= 2");
  if (Node.UOrder() > UDimension || Node.VOrder() > VDimension)
    throw EInvalidNurbs("NURBS surface u/vOrder must not be greater than u/vDimension");
  // Local copies again, because the node is const and its knot fields must stay as given. The
  // completion is repeated on each call.
  TDoubleList UKnot(Node.FdUKnot->Items()), VKnot(Node.FdVKnot->Items());
  NurbsKnotIfNeeded(UKnot, Cardinal(UDimension), Cardinal(Node.UOrder()), nkEndpointUniform);
  NurbsKnotIfNeeded(VKnot, Cardinal(VDimension), Cardinal(Node.VOrder()), nkEndpointUniform);
  if (Normal != nullptr)
    return NurbsSurfacePoint(P, Cardinal(UDimension), Cardinal(VDimension), Cardinal(Node.UOrder()),
                             Cardinal(Node.VOrder()), UKnot, VKnot, Node.FdWeight->Items(), U, V, *Normal);
  return NurbsSurfacePoint(P, Cardinal(UDimension), Cardinal(VDimension), Cardinal(Node.UOrder()),
                           Cardinal(Node.VOrder()), UKnot, VKnot, Node.FdWeight->Items(), U, V);
}

// Contour2D, CoordinateDouble ----------------------------------------------------------------

void *TContour2DNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  // Visits the contour's children in order, until Func answers something that is not null.
  return EnumerateAll(this, *FdChildren, Func);
}

Integer TCoordinateDoubleNode::CoordCount() const
{
  return Integer(FdPoint->Items().Count());
}

// NurbsCurve -----------------------------------------------------------------------------------

void *TNurbsCurveNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  return EnumerateOne(this, FdControlPoint->Value(), Func);
}

TSFNode *TNurbsCurveNode::CoordField() const
{
  return FdControlPoint;
}

// Answers true even when Coord comes out null, as for a node without a Coordinate child, so the
// caller has to test the pointer too.
bool TNurbsCurveNode::InternalCoord(TX3DGraphTraverseState &, TMFVec3f *&Coord)
{
  Coord = ControlPointsOf(FdControlPoint);
  return true;
}

TBox3D TNurbsCurveNode::LocalBoundingBox(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                         TX3DGraphTraverseState *)
{
  return ControlPointsBox(FdControlPoint, *FdWeight);
}

TBox3D TNurbsCurveNode::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,
                                    TX3DGraphTraverseState *)
{
  return ControlPointsBox(FdControlPoint, *FdWeight, State.Transform());
}

Cardinal TNurbsCurveNode::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,
                                         TX3DGraphTraverseState *)
{
  // A curve is drawn as a line and has no triangles.
  return 0;
}

// Samples the curve into a single polyline. Like SurfaceProxy it gives an empty node instead of
// null when there are no points or the order does not fit.
TAbstractGeometryNode *TNurbsCurveNode::Proxy(TX3DGraphTraverseState *&)
{
  TLineSetNode *Result = TLineSetNode::Create(X3DName(), BaseUrl());
  try {
    TMFVec3f *Points = ControlPointsOf(FdControlPoint);
    if (Points == nullptr || Points->Items().Count() == 0)
      return Result;
    const TVector3List &P = Points->Items();
    // Tested before the comparison with the point count, because an order of 0 or 1 would pass
    // that one.
    if (Order() < 2) {
      WriteWarning(CategoryVrmlX3D, OrderWarning);
      return Result;
    }
    if (!OrderFitsPoints(Order(), Integer(P.Count()), "", *this, FOrderWarningDone))
      return Result;
    TDoubleList Knot(FdKnot->Items());
    NurbsKnotIfNeeded(Knot, Cardinal(P.Count()), Cardinal(Order()), nkEndpointUniform);
    // At least 2 samples, so the step below does not divide by zero. With 5 samples and knots from
    // 0 to 4 the curve is taken at 0, 1, 2, 3 and 4.
    const Cardinal Count = std::max<Cardinal>(2, ClampedPointCount(Tessellation(), Cardinal(P.Count())));
    const Double Increment = (Knot.Items(Knot.Count() - 1) - Knot.Items(0)) / (Count - 1);

    TCoordinateNode *Coord = TCoordinateNode::Create("", Result->BaseUrl());
    Result->FdCoord->SetValue(Coord);
    TVector3List &Line = Coord->FdPoint->Items();
    Line.SetCount(Count);
    TNurbsCurveCalculator Calculator(P, Cardinal(Order()), Knot, FdWeight->Items());
    for (Cardinal I = 0; I < Count; ++I)
      Line.Items(I) = Calculator.CurvePoint(static_cast<Single>(Knot.Items(0) + I * Increment));
    // A line set reads one polyline for each entry of vertexCount. The list is cleared first so
    // that exactly one entry remains, equal to the number of points.
    Result->FdVertexCount->Items().Clear();
    Result->FdVertexCount->Items().Add(static_cast<std::int32_t>(Count));
  } catch (...) {
    TX3DNode *R = Result;
    FreeIfUnusedAndNil(R);
    throw;
  }
  return Result;
}

// Unlike the other methods, this one writes the knots into the node itself. The old list is
// cleared first, because a list that is already complete would be left as it is. Without a
// Coordinate node the knots end up empty.
void TNurbsCurveNode::MakePiecewiseBezierKnots()
{
  FdKnot->Items().Clear();
  if (TMFVec3f *Points = ControlPointsOf(FdControlPoint))
    NurbsKnotIfNeeded(FdKnot->Items(), Cardinal(Points->Items().Count()),
                      Cardinal(std::max<Integer>(Order(), 0)), nkPiecewiseBezier);
}

namespace {
// Shared by both forms of EvaluatePoint. Tangent is null when just the point is wanted, and
// invalid fields throw EInvalidNurbs.
TVector3 CurveEvaluate(TNurbsCurveNode &Node, Single U, TVector3 *Tangent)
{
  // Rules out a null result of ControlPointsOf, which the next statement dereferences.
  if (dynamic_cast<TCoordinateNode *>(Node.FdControlPoint->Value()) == nullptr)
    throw EInvalidNurbs("Only NURBS with Coordinate node are supported");
  const TVector3List &P = ControlPointsOf(Node.FdControlPoint)->Items();
  if (P.Count() == 0)
    throw EInvalidNurbs("Only NURBS with at least 1 controlPoint are supported");
  if (Node.Order() < 2)
    throw EInvalidNurbs("NURBS order must be >= 2");
  if (Node.Order() > P.Count())
    throw EInvalidNurbs("NURBS order must not be greater than the number of control points");
  TDoubleList Knot(Node.FdKnot->Items());
  NurbsKnotIfNeeded(Knot, Cardinal(P.Count()), Cardinal(Node.Order()), nkEndpointUniform);
  // The knot list has entries by now: the order is at least 2 and the points are no fewer, so the
  // completion had enough to work with.
  const Double First = Knot.Items(0), Last = Knot.Items(Knot.Count() - 1);
  // Maps U from 0..1 to the knot range: with knots from 2 to 6, a U of 0.5 becomes 4. U is not
  // clamped, so a value outside 0..1 goes past the range. The sum is done in Double and rounded
  // once at the end.
  const Single Mapped = static_cast<Single>(First + Double(U) * (Last - First));
  if (Tangent != nullptr)
    return NurbsCurvePoint(P, Cardinal(Node.Order()), Knot, Node.FdWeight->Items(), Mapped, *Tangent);
  return NurbsCurvePoint(P, Cardinal(Node.Order()), Knot, Node.FdWeight->Items(), Mapped);
}
} // namespace

// For callers that need no tangent; the null pointer selects the shorter computation.
TVector3 TNurbsCurveNode::EvaluatePoint(Single U)
{
  return CurveEvaluate(*this, U, nullptr);
}

TVector3 TNurbsCurveNode::EvaluatePoint(Single U, TVector3 &Tangent)
{
  return CurveEvaluate(*this, U, &Tangent);
}

// NurbsPatchSurface, NurbsTrimmedSurface -------------------------------------------------------

#define ZELMAR_NURBS_SURFACE_COMMON(TClass)                                                                  \
  TSFNode *TClass::CoordField() const                                                                        \
  {                                                                                                          \
    return FdControlPoint;                                                                                   \
  }                                                                                                          \
  bool TClass::InternalCoord(TX3DGraphTraverseState &, TMFVec3f *&Coord)                                     \
  {                                                                                                          \
    Coord = ControlPointsOf(FdControlPoint);                                                                 \
    return true;                                                                                             \
  }                                                                                                          \
  TBox3D TClass::LocalBoundingBox(TX3DGraphTraverseState &, TAbstractGeometryNode *,                         \
                                  TX3DGraphTraverseState *)                                                  \
  {                                                                                                          \
    return ControlPointsBox(FdControlPoint, *FdWeight);                                                      \
  }                                                                                                          \
  TBox3D TClass::BoundingBox(TX3DGraphTraverseState &State, TAbstractGeometryNode *,                         \
                             TX3DGraphTraverseState *)                                                       \
  {                                                                                                          \
    return ControlPointsBox(FdControlPoint, *FdWeight, State.Transform());                                   \
  }                                                                                                          \
  Cardinal TClass::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,                         \
                                  TX3DGraphTraverseState *)                                                  \
  {                                                                                                          \
    return NurbsSurfaceTrianglesCount(*this);                                                                \
  }                                                                                                          \
  TSFBool *TClass::SolidField() const                                                                        \
  {                                                                                                          \
    return FdSolid;                                                                                          \
  }

// Both surface types get the same bodies, which rely on fields of the same name in each. Boxes
// come from the control points and the triangle count from the tessellation, so neither touches
// the proxy passed in. A change in the macro reaches both types.
ZELMAR_NURBS_SURFACE_COMMON(TNurbsPatchSurfaceNode)
ZELMAR_NURBS_SURFACE_COMMON(TNurbsTrimmedSurfaceNode)
#undef ZELMAR_NURBS_SURFACE_COMMON

void *TNurbsPatchSurfaceNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  // The control points are visited before the texture coordinates, and a result that is not null
  // from the first skips the second.
  if (void *Result = EnumerateOne(this, FdControlPoint->Value(), Func))
    return Result;
  return EnumerateOne(this, FdTexCoord->Value(), Func);
}

TAbstractGeometryNode *TNurbsPatchSurfaceNode::Proxy(TX3DGraphTraverseState *&)
{
  // The flag belongs to the node, so the warning about the order is written once even if the proxy
  // is built many times.
  return SurfaceProxy(*this, FOrderWarningDone);
}

void *TNurbsTrimmedSurfaceNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  return EnumerateAll(this, *FdTrimmingContour, Func);
}

TAbstractGeometryNode *TNurbsTrimmedSurfaceNode::Proxy(TX3DGraphTraverseState *&)
{
  TIndexedQuadSetNode *Result = SurfaceProxy(*this, FOrderWarningDone);
  if (FdTrimmingContour->Count() > 0)
    WriteWarning(CategoryVrmlX3D, "NurbsTrimmedSurface.trimmingContour is not implemented yet (that is, "
                                  "NurbsTrimmedSurface is rendered just like NurbsPatchSurface)");
  return Result;
}

// NurbsSweptSurface, NurbsSwungSurface ----------------------------------------------------------

#define ZELMAR_NURBS_NO_GEOMETRY(TClass)                                                                     \
  TBox3D TClass::LocalBoundingBox(TX3DGraphTraverseState &, TAbstractGeometryNode *,                         \
                                  TX3DGraphTraverseState *)                                                  \
  {                                                                                                          \
    return TBox3D::Empty();                                                                                  \
  }                                                                                                          \
  TBox3D TClass::BoundingBox(TX3DGraphTraverseState &, TAbstractGeometryNode *, TX3DGraphTraverseState *)    \
  {                                                                                                          \
    return TBox3D::Empty();                                                                                  \
  }                                                                                                          \
  Cardinal TClass::VerticesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,                          \
                                 TX3DGraphTraverseState *)                                                   \
  {                                                                                                          \
    return 0;                                                                                                \
  }                                                                                                          \
  Cardinal TClass::TrianglesCount(TX3DGraphTraverseState &, TAbstractGeometryNode *,                         \
                                  TX3DGraphTraverseState *)                                                  \
  {                                                                                                          \
    return 0;                                                                                                \
  }                                                                                                          \
  TSFBool *TClass::SolidField() const                                                                        \
  {                                                                                                          \
    return FdSolid;                                                                                          \
  }

ZELMAR_NURBS_NO_GEOMETRY(TNurbsSweptSurfaceNode)
ZELMAR_NURBS_NO_GEOMETRY(TNurbsSwungSurfaceNode)
#undef ZELMAR_NURBS_NO_GEOMETRY

void *TNurbsSweptSurfaceNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  // The cross section comes before the trajectory, and an early result from the first ends the
  // walk.
  if (void *Result = EnumerateOne(this, FdCrossSectionCurve->Value(), Func))
    return Result;
  return EnumerateOne(this, FdTrajectoryCurve->Value(), Func);
}

void *TNurbsSwungSurfaceNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  // Same pattern as above, with the profile curve first.
  if (void *Result = EnumerateOne(this, FdProfileCurve->Value(), Func))
    return Result;
  return EnumerateOne(this, FdTrajectoryCurve->Value(), Func);
}

// Interpolators --------------------------------------------------------------------------------

namespace {
/* The curve point (and tangent when asked) of an interpolator at Fraction, or false
   when the interpolator has no usable curve (warnings as for NurbsCurve). */
bool InterpolatorCurvePoint(TX3DNode &Node, const TSFNode &ControlPoint, Integer Order,
                            const TMFDouble &KnotField, const TMFDouble &Weight, Single Fraction,
                            bool &OrderWarningDone, TVector3 &Point, TVector3 *Tangent)
{
  // With no points the interpolator fails silently, as TNurbsCurveNode::Proxy does. On false,
  // Point and Tangent are left untouched, so the callers must not send them.
  const TMFVec3f *Points = ControlPointsOf(&ControlPoint);
  if (Points == nullptr || Points->Items().Count() == 0)
    return false;
  const TVector3List &P = Points->Items();
  if (Order < 2) {
    WriteWarning(CategoryVrmlX3D, OrderWarning);
    return false;
  }
  // Needed before the knot completion, which must not see an order above the point count.
  if (!OrderFitsPoints(Order, Integer(P.Count()), "", Node, OrderWarningDone))
    return false;
  // The knot field is copied and completed for each event, so edits to the field count from the
  // next fraction on.
  TDoubleList Knot(KnotField.Items());
  NurbsKnotIfNeeded(Knot, Cardinal(P.Count()), Cardinal(Order), nkEndpointUniform);
  Point = Tangent != nullptr ? NurbsCurvePoint(P, Cardinal(Order), Knot, Weight.Items(), Fraction, *Tangent)
                             : NurbsCurvePoint(P, Cardinal(Order), Knot, Weight.Items(), Fraction);
  return true;
}
} // namespace

void *TNurbsPositionInterpolatorNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  return EnumerateOne(this, FdControlPoint->Value(), Func);
}

void TNurbsPositionInterpolatorNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  // The notification ties set_fraction to ReceiveSetFraction, so each incoming fraction leads to
  // one evaluation at most.
  EventSet_fraction->AddNotification(
      TX3DEventReceive::Method<&TNurbsPositionInterpolatorNode::ReceiveSetFraction>(this));
}

void TNurbsPositionInterpolatorNode::ReceiveSetFraction(TX3DEvent &, const TX3DField &Value,
                                                        const TX3DTime &Time)
{
  // Leaves before any evaluation when the output event has no use for a value. In that case an
  // invalid curve writes no warning either.
  if (!EventValue_changed->SendNeeded())
    return;
  TVector3 Point;
  // The cast is unchecked and relies on set_fraction carrying a single float. When the curve is
  // not usable, nothing is sent and receivers keep the value they had. The time of the incoming
  // event is passed on with the result.
  if (InterpolatorCurvePoint(*this, *FdControlPoint, Order(), *FdKnot, *FdWeight,
                             static_cast<const TSFFloat &>(Value).Value(), FOrderWarningDone, Point, nullptr))
    EventValue_changed->Send(Point, Time);
}

void *TNurbsOrientationInterpolatorNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  return EnumerateOne(this, FdControlPoint->Value(), Func);
}

void TNurbsOrientationInterpolatorNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  EventSet_fraction->AddNotification(
      TX3DEventReceive::Method<&TNurbsOrientationInterpolatorNode::ReceiveSetFraction>(this));
}

// Turns the tangent of the curve into a rotation, so that an object looks along its path. It
// shares the checks of the position interpolator through InterpolatorCurvePoint.
void TNurbsOrientationInterpolatorNode::ReceiveSetFraction(TX3DEvent &, const TX3DField &Value,
                                                           const TX3DTime &Time)
{
  if (!EventValue_changed->SendNeeded())
    return;
  TVector3 Point, Tangent;
  // A tangent fixes a direction but no roll around it. The up vector is therefore any one at right
  // angles to the tangent, and the roll of the result should not be relied on. Point is computed
  // on the way but not sent.
  if (InterpolatorCurvePoint(*this, *FdControlPoint, Order(), *FdKnot, *FdWeight,
                             static_cast<const TSFFloat &>(Value).Value(), FOrderWarningDone, Point,
                             &Tangent))
    EventValue_changed->Send(OrientationFromDirectionUp(Tangent, AnyOrthogonalVector(Tangent)), Time);
}

void *TNurbsSurfaceInterpolatorNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  return EnumerateOne(this, FdControlPoint->Value(), Func);
}

void TNurbsSurfaceInterpolatorNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  EventSet_fraction->AddNotification(
      TX3DEventReceive::Method<&TNurbsSurfaceInterpolatorNode::ReceiveSetFraction>(this));
}

// Evaluates the surface at a pair of fractions and sends the position and the normal. It builds no
// grid; the point is computed directly for each event.
void TNurbsSurfaceInterpolatorNode::ReceiveSetFraction(TX3DEvent &, const TX3DField &Value,
                                                       const TX3DTime &Time)
{
  // One wanted output is enough to go on, since a single evaluation gives both values.
  if (!EventPosition_changed->SendNeeded() && !EventNormal_changed->SendNeeded())
    return;
  const TMFVec3f *Points = ControlPointsOf(FdControlPoint);
  if (Points == nullptr || Points->Items().Count() == 0)
    return;
  const TVector3List &P = Points->Items();
  const Integer UDim = UDimension(), VDim = VDimension();
  // Must come before the casts to Cardinal below, because it is what rules out negative dimensions
  // and orders. On failure neither event is sent.
  if (!SurfaceValid(*this, "NurbsSurfaceInterpolator", Integer(P.Count()), UDim, VDim, UOrder(), VOrder(),
                    FOrderWarningDone))
    return;
  TDoubleList UKnotList(FdUKnot->Items()), VKnotList(FdVKnot->Items());
  NurbsKnotIfNeeded(UKnotList, Cardinal(UDim), Cardinal(UOrder()), nkEndpointUniform);
  NurbsKnotIfNeeded(VKnotList, Cardinal(VDim), Cardinal(VOrder()), nkEndpointUniform);
  // The cast is unchecked and relies on set_fraction carrying a 2D vector here, unlike the float
  // of the curve interpolators. X goes along u and Y along v, and both are passed on as knot
  // values.
  const TVector2 F = static_cast<const TSFVec2f &>(Value).Value();
  TVector3 Normal;
  const TVector3 Point =
      NurbsSurfacePoint(P, Cardinal(UDim), Cardinal(VDim), Cardinal(UOrder()), Cardinal(VOrder()), UKnotList,
                        VKnotList, FdWeight->Items(), F.X, F.Y, Normal);
  // Both events carry the time of the incoming one, with the position sent before the normal.
  EventPosition_changed->Send(Point, Time);
  EventNormal_changed->Send(Normal, Time);
}

} // namespace zelmar
