/*
 * Evaluates curves, functions from a time in TBegin..TEnd to a 3D point, and turns them into line
 * sets, bounding boxes, convex hulls and XML text. Sampling goes through PointOfSegment to the
 * Point of the concrete class: either a spline through control points or three script expressions,
 * one per coordinate. Control point curves keep derived data (box, Bezier segments, hull points)
 * that UpdateControlPoints rebuilds, so it has to run after the points change and before Point or
 * BoundingBox is used. The script curve refreshes its box in its setters instead. TCurveList owns
 * its curves, reads and writes them as a curves document, and picks the class by the type
 * attribute.
 */
#include "engine/x3d/extras/x3d_curves.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "engine/base/format.h"
#include "engine/base/numeric_utils.h"
#include "engine/base/stream_utils.h"
#include "engine/base/string_utils.h"
#include "engine/files/download.h"
#include "engine/files/save_file_stream.h"
#include "engine/files/xml_utils.h"
#include "engine/script/script_expressions.h"
#include "engine/x3d/fields/x3d_fields.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"

namespace zelmar {

namespace {

/* A required attribute read by Read; text that does not convert counts as missing,
   with the reader's message for a missing attribute (Message: attribute, element). */
template <class TRead>
auto RequiredAttribute(const TDOMElement &Element, const std::string &Name, const char *Message, TRead Read)
{
  // Only a failed conversion is translated here; another exception raised by Read passes on
  // unchanged.
  try {
    return Read(Name);
  } catch (const EConvertError &) {
    throw EDOMAttributeMissing(Format(Message, {Name, Element.TagNameUtf8()}));
  }
}

Single RequiredSingle(const TDOMElement &Element, const std::string &Name)
{
  return RequiredAttribute(Element, Name, "Missing required (float) attribute \"%s\" on element \"%s\"",
                           [&](const std::string &N) { return Element.AttributeSingleRequired(N); });
}

TVector3 RequiredVector3(const TDOMElement &Element, const std::string &Name)
{
  return RequiredAttribute(
      Element, Name,
      "Missing (or has an invalid value) required (vector3) attribute \"%s\" on element \"%s\"",
      [&](const std::string &N) { return Element.AttributeVector3Required(N); });
}

} // namespace

// TCurve --------------------------------------------------------------------------------

void TCurve::LoadFromElement(const TDOMElement &Element)
{
  const TDOMElement Time = Element.ChildElement("time", true, true);
  FTBegin = RequiredSingle(Time, "begin");
  FTEnd = RequiredSingle(Time, "end");
}

void TCurve::SaveToStream(TStream &Stream)
{
  StreamWriteLine(Stream, Format("    <time begin=\"%f\" end=\"%f\" />", {FTBegin, FTEnd}));
}

TVector3 TCurve::PointOfSegment(Cardinal I, Cardinal Segments)
{
  // Segments must be above 0. I = 0 gives TBegin and I = Segments gives TEnd: with times 2 to 6
  // and 4 segments, I = 1 is evaluated at 2 + 1/4 * 4 = 3.
  return Point(Extended(FTBegin) + Extended(I) / Extended(Segments) * (Extended(FTEnd) - Extended(FTBegin)));
}

TLineSetNode *TCurve::GeometryNode(Cardinal Segments)
{
  TVector3List Points;
  // A line of 10 segments has 11 points. The sum is made in Int64 so that a large Cardinal does
  // not wrap to 0.
  Points.SetCount(Int64(Segments) + 1);
  // With no segments the single point is taken at TBegin directly, since PointOfSegment would
  // divide 0 by 0.
  for (Cardinal I = 0; I <= Segments; ++I)
    Points[I] = Segments == 0 ? Point(FTBegin) : PointOfSegment(I, Segments);
  TLineSetNode *Result = TLineSetNode::Create();
  TCoordinateNode *Coord = TCoordinateNode::Create();
  Coord->SetPoint(Points);
  Result->SetCoord(Coord);
  // One count covering all the points makes them a single connected line.
  const std::int32_t VertexCount[1] = {static_cast<std::int32_t>(Segments) + 1};
  Result->SetVertexCount(VertexCount);
  return Result;
}

std::unique_ptr<TCurve> TCurve::LoadFirstFromFile(const std::string &Url)
{
  // The whole file is read, so an error in a later curve fails this call too. Extract moves the
  // curve out before List is destroyed, which leaves the caller as its owner.
  TCurveList List;
  List.LoadFromFile(Url);
  if (List.Count() == 0)
    throw ECurveFileInvalid("Empty curve XML file, cannot get first curve");
  return List.Extract(0);
}

// TControlPointsCurve ---------------------------------------------------------------------

void TControlPointsCurve::InitFromCurve(TCurve &InitialCurve, Integer ControlPointsCount)
{
  SetTBegin(InitialCurve.TBegin());
  SetTEnd(InitialCurve.TEnd());
  // The points are spread evenly in time with both ends included, hence the division into
  // ControlPointsCount - 1 segments: 5 points over the times 0 to 1 are taken at 0, 0.25, 0.5,
  // 0.75 and 1. At least two points are needed for that division.
  FControlPoints.SetCount(ControlPointsCount);
  for (Integer I = 0; I < ControlPointsCount; ++I)
    FControlPoints[I] = InitialCurve.PointOfSegment(Cardinal(I), Cardinal(ControlPointsCount - 1));
  UpdateControlPoints();
}

void TControlPointsCurve::LoadFromElement(const TDOMElement &Element)
{
  TCurve::LoadFromElement(Element);
  const TDOMElement Points = Element.ChildElement("control_points", true, true);
  // Points are added in document order, which is the order the curve passes them. Box and segments
  // are not rebuilt here; TCurveList::LoadFromFile calls UpdateControlPoints afterwards.
  const auto I = Points.ChildrenIteratorNamed("control_point");
  while (I->GetNext())
    FControlPoints.Add(RequiredVector3(I->Current(), "value"));
}

namespace {

/* The shortest text that reads back to the same Single, in general notation. */
std::string SingleText(Single Value)
{
  char Buffer[32];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value, std::chars_format::general);
  // to_chars writes no terminating zero, so the end of the text comes from Result.ptr.
  return std::string(Buffer, Result.ptr);
}

} // namespace

void TControlPointsCurve::SaveToStream(TStream &Stream)
{
  TCurve::SaveToStream(Stream);
  StreamWriteLine(Stream, "    <control_points>");
  for (const TVector3 &P : FControlPoints)
    StreamWriteLine(Stream, "      <control_point value=\"" + SingleText(P.X) + " " + SingleText(P.Y) + " " +
                                SingleText(P.Z) + "\"/>");
  StreamWriteLine(Stream, "    </control_points>");
}

TBox3D TControlPointsCurve::BoundingBox()
{
  return FBoundingBox;
}

TVector3List *TControlPointsCurve::CreateConvexHullPoints()
{
  // Lends the curve's own list, not a copy; callers must not free it, and DestroyConvexHullPoints
  // has nothing to do for it.
  return &FControlPoints;
}

void TControlPointsCurve::DestroyConvexHullPoints(TVector3List * /*Points*/) {}

void TControlPointsCurve::UpdateControlPoints()
{
  // The box is stored, so changes made to the points stay unseen by BoundingBox until this runs
  // again.
  FBoundingBox = CalculateBoundingBox(FControlPoints);
}

std::unique_ptr<TVector3List> TControlPointsCurve::ConvexHull()
{
  auto Result = std::make_unique<TVector3List>();
  TVector3List *Points = CreateConvexHullPoints();
  if (Points->Count() > 0) {
    // The indexes refer to the list from CreateConvexHullPoints, so the points are copied out
    // before that list is handed back.
    const auto Indexes = ConvexHullIndexes(*Points);
    for (const std::int32_t I : *Indexes)
      Result->Add((*Points)[I]);
  }
  DestroyConvexHullPoints(Points);
  return Result;
}

// Walks around the hull of the points seen along Z: only X and Y are compared. It starts at the
// lowest point, climbs the right side to the top, then descends the left side, so the order is
// counterclockwise with Y up. For (0,0), (1,0), (1,1), (0,1) the answer is 0, 1, 2, 3. No points
// give an empty list.
std::unique_ptr<TInt32List> ConvexHullIndexes(const TVector3List &Points)
{
  auto Result = std::make_unique<TInt32List>();
  const Integer Count = Integer(Points.Count());
  if (Count == 0)
    return Result;
  const TVector3 *P = Points.ItemsArray();
  // Marks the points already in the result. Each step takes an unmarked one, so the walk ends even
  // with duplicate points and no index appears twice.
  std::vector<bool> Used(std::size_t(Count), false);

  constexpr Single Largest = std::numeric_limits<Single>::max();
  Integer Start = 0;
  auto FindNext = [&](Integer A, bool Upward) {
    Integer Candidate = -1;
    Single BestScore = -Largest;
    for (Integer I = 0; I < Count; ++I) {
      // On the way down the start point competes too: when it wins, the hull is closed
      // (otherwise a point inside the hull could be taken).
      if (Used[std::size_t(I)] && !(I == Start && !Upward && A != Start))
        continue;
      if (ScalarSameValue(P[I].Y, P[A].Y)) {
        // Level with A on the side of the pass: taken over any slope (the last such point wins).
        if ((P[A].X < P[I].X) == Upward) {
          Candidate = I;
          BestScore = Largest;
        }
      } else if ((P[A].Y < P[I].Y) == Upward) {
        // This is the run in X per unit of Y, and the greatest one is the outermost on both
        // passes. Going up, the point furthest to the right wins; going down, both differences
        // change sign for a point to the lower left, so the one furthest to the left wins. The
        // division is by a nonzero value because level points were handled above.
        const Single Score = (P[I].X - P[A].X) / (P[I].Y - P[A].Y);
        if (Score > BestScore) {
          Candidate = I;
          BestScore = Score;
        }
      }
    }
    return Candidate;
  };

  // Of several equally low points the first is kept; the others are reached through the level case
  // of FindNext.
  for (Integer I = 1; I < Count; ++I)
    if (P[I].Y < P[Start].Y)
      Start = I;
  Used[std::size_t(Start)] = true;
  Result->Add(Start);
  // Current carries over between the passes: the upward one stops where no candidate is left, at
  // the top, and the downward one goes on from there until the start point wins or nothing is
  // left.
  Integer Current = Start;
  for (bool Upward : {true, false})
    for (Integer Next; (Next = FindNext(Current, Upward)) >= 0 && Next != Start; Current = Next) {
      Used[std::size_t(Next)] = true;
      Result->Add(Next);
    }
  return Result;
}

// TPiecewiseCubicBezier -------------------------------------------------------------------

void TPiecewiseCubicBezier::UpdateBezierCurves()
{
  // Point handles one and two control points without segments, so segments are built from three
  // points on.
  const Int64 N = ControlPoints().Count();
  // Too few points for segments: drop old ones, so that they leave the hull and the box.
  if (N <= 2) {
    FBezierCurves.clear();
    return;
  }
  const TVector3 *P = ControlPoints().ItemsArray();
  std::vector<TVector3> Line(static_cast<std::size_t>(N - 1));
  std::vector<TVector3> Tangent(static_cast<std::size_t>(N));
  for (Int64 I = 0; I < N - 1; ++I)
    Line[std::size_t(I)] = P[I + 1] - P[I];
  // An inner tangent is the mean of the two neighbouring chords, and both segments meeting at a
  // point use it, so the curve passes without a kink. An end tangent is chosen so that its mean
  // with the next tangent equals the end chord. For X values 0, 1, 3 the chords are 1 and 2 and
  // the tangents 0.5, 1.5 and 2.5.
  for (Int64 I = 1; I < N - 1; ++I)
    Tangent[std::size_t(I)] = (Line[std::size_t(I - 1)] + Line[std::size_t(I)]) * 0.5f;
  Tangent[0] = Line[0] * 2.0f - Tangent[1];
  Tangent[std::size_t(N - 1)] = Line[std::size_t(N - 2)] * 2.0f - Tangent[std::size_t(N - 2)];

  constexpr Single OneThird = 1.0f / 3.0f; // the Single nearest 1/3, multiplied
  FBezierCurves.resize(std::size_t(N - 1));
  for (Int64 I = 0; I < N - 1; ++I) {
    TCubicBezier3DPoints &Segment = FBezierCurves[std::size_t(I)];
    Segment[0] = P[I];
    // A cubic Bezier leaves its first point at three times the distance to the second, hence the
    // third of the tangent. With the X values above, the first segment is 0, 0.167, 0.5, 1.
    Segment[1] = P[I] + Tangent[std::size_t(I)] * OneThird;
    Segment[2] = P[I + 1] - Tangent[std::size_t(I + 1)] * OneThird;
    Segment[3] = P[I + 1];
  }
}

void TPiecewiseCubicBezier::UpdateControlPoints()
{
  TControlPointsCurve::UpdateControlPoints();
  // The segments must be rebuilt before their inner points are collected below.
  UpdateBezierCurves();
  FConvexHullPoints.Clear();
  FConvexHullPoints.AddList(ControlPoints());
  for (const TCubicBezier3DPoints &Segment : FBezierCurves) {
    FConvexHullPoints.Add(Segment[1]);
    FConvexHullPoints.Add(Segment[2]);
  }
  // A Bezier segment stays within the hull of its four points but may bulge past the control
  // points, so the box also covers the inner ones.
  FBoundingBox = CalculateBoundingBox(FConvexHullPoints);
}

TVector3List *TPiecewiseCubicBezier::CreateConvexHullPoints()
{
  return &FConvexHullPoints;
}

TBox3D TPiecewiseCubicBezier::BoundingBox()
{
  return FBoundingBox;
}

TVector3 TPiecewiseCubicBezier::Point(Extended T)
{
  const Int64 N = ControlPoints().Count();
  if (N == 0)
    throw Exception("PiecewiseCubicBezier has no control points, it has no point at any time");
  const TVector3 *P = ControlPoints().ItemsArray();
  if (N == 1)
    return P[0];
  const Extended U = (T - Extended(TBegin())) / (Extended(TEnd()) - Extended(TBegin()));
  if (N == 2)
    return P[0] + (P[1] - P[0]) * Single(U);

  Int64 Index;
  Double Remainder;
  // Splits the time into a segment number and a position within it, scaled to 0..1. With 4 points
  // and U = 0.5 the step is 1/3, so Index is 1, Remainder about 0.167 and Local 0.5.
  FloatDivMod(Double(U), 1.0 / Double(N - 1), Index, Remainder);
  Double Local = Remainder * Double(N - 1);
  // Times at or beyond the ends stay on the first or last segment, with Local carrying the excess.
  // With 4 points, U = 1 gives Index 3, which becomes segment 2 at Local 1, its end point.
  if (Index > N - 2) {
    Local += Double(Index - (N - 2));
    Index = N - 2;
  } else if (Index < 0) {
    Local += Double(Index);
    Index = 0;
  }
  // Only the number of segments is compared: a point moved in place keeps its old segments until
  // UpdateControlPoints runs.
  if (Index >= Int64(FBezierCurves.size()))
    throw Exception("Curves data inside PiecewiseCubicBezier not initialized, probably you forgot to call "
                    "UpdateControlPoints after changing the ControlPoints");
  return CubicBezier3D(Single(Local), FBezierCurves[std::size_t(Index)]);
}

// TZelScriptCurve ----------------------------------------------------------------------------

TZelScriptCurve::~TZelScriptCurve()
{
  // The curve owns its three expressions.
  for (TZelScriptExpression *F : FFunctions)
    FreeOwnedExpression(F);
}

void TZelScriptCurve::SetTVariable(TZelScriptFloat *Value)
{
  if (FTVariable == Value)
    return;
  FTVariable = Value;
  UpdateBoundingBox();
}

void TZelScriptCurve::SetFunctions(Integer I, TZelScriptExpression *Value)
{
  TZelScriptExpression *&Slot = FFunctions.at(std::size_t(I));
  // Setting the same expression again must return here, or it would be freed below and then kept.
  if (Slot == Value)
    return;
  FreeOwnedExpression(Slot);
  Slot = Value;
  UpdateBoundingBox();
}

void TZelScriptCurve::SetSegmentsForBoundingBox(Cardinal Value)
{
  if (FSegmentsForBoundingBox == Value)
    return;
  FSegmentsForBoundingBox = Value;
  UpdateBoundingBox();
}

TVector3 TZelScriptCurve::Point(Extended T)
{
  // The functions read the time through this variable, so it is set before they run, and it keeps
  // T afterwards. The variable and all three functions must be set.
  FTVariable->SetValue(T);
  TVector3 Result;
  for (Integer I = 0; I < 3; ++I) {
    TZelScriptValue *Value = FFunctions[std::size_t(I)]->Execute();
    const auto *F = dynamic_cast<TZelScriptFloat *>(Value);
    if (!F)
      throw EInvalidCast("Invalid type cast");
    Result[I] = Single(F->Value());
  }
  return Result;
}

TBox3D TZelScriptCurve::BoundingBox()
{
  return FBoundingBox;
}

void TZelScriptCurve::UpdateBoundingBox()
{
  FBoundingBox = TBox3D::Empty();
  // The setters may come in any order; until the variable and all the functions are there, the box
  // stays empty.
  if (!FTVariable || !FFunctions[0] || !FFunctions[1] || !FFunctions[2])
    return;
  // The box covers sampled points only, both ends included, so a curve may reach slightly outside
  // it between samples. More segments make it tighter and each update slower.
  for (Cardinal I = 0; I <= FSegmentsForBoundingBox; ++I)
    FBoundingBox.Include(PointOfSegment(I, FSegmentsForBoundingBox));
}

// TCurveList -------------------------------------------------------------------------------

TCurveList::~TCurveList() = default;

std::unique_ptr<TCurve> TCurveList::Extract(Integer I)
{
  // A bad index raises in at() before the list is changed. Later curves move down by one index.
  std::unique_ptr<TCurve> Result = std::move(FItems.at(std::size_t(I)));
  FItems.erase(FItems.begin() + I);
  return Result;
}

std::unique_ptr<TCurve> TCurveList::CurveFromTypeName(const std::string &TypeName)
{
  // SaveToFile writes ClassName as the type, so a new curve class needs a case here for its files
  // to load again.
  if (SameTexts(TypeName, "TPiecewiseCubicBezier", true))
    return std::make_unique<TPiecewiseCubicBezier>();
  if (SameTexts(TypeName, "TZelScriptCurve", true))
    return std::make_unique<TZelScriptCurve>();
  throw ECurveFileInvalid(Format("Curve type \"%s\" unknown", {TypeName}));
}

void TCurveList::LoadFromFile(const std::string &Url)
{
  // The old curves go first: after a failed load the list holds just the curves read before the
  // error.
  Clear();
  const std::unique_ptr<TXMLDocument> Document = UrlReadXml(Url);
  const TDOMElement Root = Document->DocumentElement();
  Check(Root && Root.TagNameUtf8() == "curves", "Root node of curves file must be <curves>");
  const auto I = Root.ChildrenIteratorNamed("curve");
  while (I->GetNext()) {
    const TDOMElement &Element = I->Current();
    std::unique_ptr<TCurve> Curve = CurveFromTypeName(Element.AttributeStringRequired("type"));
    Curve->LoadFromElement(Element);
    if (auto *PointsCurve = dynamic_cast<TControlPointsCurve *>(Curve.get()))
      PointsCurve->UpdateControlPoints();
    // A curve joins the list only once it is fully read and its derived data is built; on an
    // exception before that, the unique_ptr frees it.
    Add(std::move(Curve));
  }
}

void TCurveList::SaveToFile(const std::string &Url)
{
  const TStreamPtr Stream = UrlSaveStream(Url);
  StreamWriteLine(*Stream, "<?xml version=\"1.0\"?>");
  StreamWriteLine(*Stream, "<curves>");
  for (const auto &Curve : FItems) {
    StreamWriteLine(*Stream, "  <curve type=\"" + Curve->ClassName() + "\">");
    Curve->SaveToStream(*Stream);
    StreamWriteLine(*Stream, "  </curve>");
  }
  StreamWriteLine(*Stream, "</curves>");
  FinishStream(*Stream);
}

} // namespace zelmar
