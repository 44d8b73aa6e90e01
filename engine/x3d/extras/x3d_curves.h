#pragma once
// Curves parameterised by a time value: TCurve, the control-point curve
// TControlPointsCurve with its box and 2D convex hull, the piecewise cubic Bezier
// curve through its control points, the curve of three script expressions, and
// TCurveList, which reads and writes the curves XML file:
//
//   <curves>
//     <curve type="TPiecewiseCubicBezier">
//       <time begin="0.00" end="1.00" />
//       <control_points>
//         <control_point value="0 0 0"/>
//       </control_points>
//     </curve>
//   </curves>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/base/typed_lists.h"
#include "engine/math/boxes.h"
#include "engine/math/cubic_bezier.h"
#include "engine/math/vector_lists.h"

namespace zelmar {

class TDOMElement;
class TLineSetNode;
class TZelScriptExpression;
class TZelScriptFloat;

ZELMAR_DECLARE_EXCEPTION(ECurveFileInvalid, EDataError)

class TCurve : public TObject {
  ZELMAR_CLASS_NAME(TCurve)
public:
  TCurve() = default;
  TCurve(const TCurve &) = delete;
  TCurve &operator=(const TCurve &) = delete;

  /* The time range of the curve; 0 and 1 at creation. */
  Single TBegin() const { return FTBegin; }
  void SetTBegin(Single Value) { FTBegin = Value; }
  Single TEnd() const { return FTEnd; }
  void SetTEnd(Single Value) { FTEnd = Value; }

  /* Reads the curve from its "curve" element: here the required, unique "time"
     child with its float attributes "begin" and "end". */
  virtual void LoadFromElement(const TDOMElement &Element);
  /* Writes the content lines of the curve's "curve" element. */
  virtual void SaveToStream(TStream &Stream);
  /* The point at time T. */
  virtual TVector3 Point(Extended T) = 0;
  virtual TBox3D BoundingBox() = 0;

  /* Point (TBegin + I / Segments x (TEnd - TBegin)). */
  TVector3 PointOfSegment(Cardinal I, Cardinal Segments);

  /* A new LineSet (the caller owns it) through the Segments + 1 points PointOfSegment
     (I, Segments), I = 0 .. Segments: the curve sampled over its own time range. */
  TLineSetNode *GeometryNode(Cardinal Segments);

  /* The first curve of the curves file at Url; the other curves are freed. A file
     without curves raises ECurveFileInvalid. */
  static std::unique_ptr<TCurve> LoadFirstFromFile(const std::string &Url);

private:
  Single FTBegin = 0;
  Single FTEnd = 1;
};

/* A curve defined by control points. Call UpdateControlPoints after changing them. */
class TControlPointsCurve : public TCurve {
  ZELMAR_CLASS_NAME(TControlPointsCurve)
public:
  TControlPointsCurve() = default;

  /* A new curve of class T with InitialCurve's time range and ControlPointsCount
     points sampled evenly from it (PointOfSegment (I, ControlPointsCount - 1)). */
  template <class T>
  static std::unique_ptr<T> CreateFromCurve(TCurve &InitialCurve, Integer ControlPointsCount)
  {
    auto Result = std::make_unique<T>();
    Result->InitFromCurve(InitialCurve, ControlPointsCount);
    return Result;
  }

  TVector3List &ControlPoints() { return FControlPoints; }
  const TVector3List &ControlPoints() const { return FControlPoints; }

  /* Also reads the required, unique "control_points" child and its "control_point"
     children's "value" (three floats). */
  void LoadFromElement(const TDOMElement &Element) override;
  void SaveToStream(TStream &Stream) override;
  /* The box cached by UpdateControlPoints. */
  TBox3D BoundingBox() override;

  /* The points whose convex hull is the curve's hull: here ControlPoints itself. */
  virtual TVector3List *CreateConvexHullPoints();
  /* Releases what CreateConvexHullPoints returned; nothing here. */
  virtual void DestroyConvexHullPoints(TVector3List *Points);
  /* Recomputes what depends on the control points: here the box. */
  virtual void UpdateControlPoints();

  /* The points of the 2D (X, Y) convex hull of CreateConvexHullPoints. */
  std::unique_ptr<TVector3List> ConvexHull();

protected:
  void InitFromCurve(TCurve &InitialCurve, Integer ControlPointsCount);
  TBox3D FBoundingBox = TBox3D::Empty();

private:
  TVector3List FControlPoints;
};

/* The indexes of the points on the convex hull of their X and Y coordinates (gift
   wrapping from the lowest point, up the right side, then back down). */
std::unique_ptr<TInt32List> ConvexHullIndexes(const TVector3List &Points);

/* A piecewise cubic Bezier curve through its control points, the tangent at each
   point the average of its neighbouring segments (reflected at the ends). Times
   before TBegin give the first point, after TEnd the last; two points give the
   straight line through them, extended beyond them. */
class TPiecewiseCubicBezier : public TControlPointsCurve {
  ZELMAR_CLASS_NAME(TPiecewiseCubicBezier)
public:
  TPiecewiseCubicBezier() = default;

  /* Raises Exception when the segments were not computed (control points added
     without UpdateControlPoints) or there are no control points. */
  TVector3 Point(Extended T) override;
  TBox3D BoundingBox() override;
  TVector3List *CreateConvexHullPoints() override;
  /* Also the Bezier segments, and the hull points: the control points followed by
     every segment's two inner points; the box holds them all. */
  void UpdateControlPoints() override;
  /* One segment per pair of neighbouring control points; nothing for two or fewer. */
  virtual void UpdateBezierCurves();

  const TCubicBezier3DPointsArray &BezierCurves() const { return FBezierCurves; }
  const TVector3List &ConvexHullPoints() const { return FConvexHullPoints; }

private:
  TCubicBezier3DPointsArray FBezierCurves;
  TVector3List FConvexHullPoints;
};

/* A curve whose X, Y and Z are script expressions of a time variable. Only its time
   range is stored in the curves file. */
class TZelScriptCurve : public TCurve {
  ZELMAR_CLASS_NAME(TZelScriptCurve)
public:
  TZelScriptCurve() = default;
  ~TZelScriptCurve() override;

  /* The variable the expressions read as time; not owned. */
  TZelScriptFloat *TVariable() const { return FTVariable; }
  void SetTVariable(TZelScriptFloat *Value);
  /* The expressions of X, Y and Z (I = 0, 1, 2); owned: setting one frees the old
     one (unless its parent does not own it). */
  TZelScriptExpression *Functions(Integer I) const { return FFunctions[std::size_t(I)]; }
  void SetFunctions(Integer I, TZelScriptExpression *Value);
  /* Samples used for the box: 100 at creation. */
  Cardinal SegmentsForBoundingBox() const { return FSegmentsForBoundingBox; }
  void SetSegmentsForBoundingBox(Cardinal Value);

  /* Raises EZelScriptError (or the script's own error) when an expression does not
     give a float. */
  TVector3 Point(Extended T) override;
  TBox3D BoundingBox() override;
  /* The box of SegmentsForBoundingBox + 1 samples; empty while an expression or the
     variable is missing. */
  void UpdateBoundingBox();

private:
  TZelScriptFloat *FTVariable = nullptr;
  std::array<TZelScriptExpression *, 3> FFunctions = {nullptr, nullptr, nullptr};
  Cardinal FSegmentsForBoundingBox = 100;
  TBox3D FBoundingBox = TBox3D::Empty();
};

/* A list of curves that owns them, read from and written to the curves file. */
class TCurveList : public TObject {
  ZELMAR_CLASS_NAME(TCurveList)
public:
  TCurveList() = default;
  ~TCurveList() override;

  Integer Count() const { return Integer(FItems.size()); }
  TCurve *Items(Integer I) const { return FItems[std::size_t(I)].get(); }
  void Add(std::unique_ptr<TCurve> Curve) { FItems.push_back(std::move(Curve)); }
  /* Takes curve I out of the list; the caller owns it. */
  std::unique_ptr<TCurve> Extract(Integer I);
  void Clear() { FItems.clear(); }

  /* Replaces the list by the curves of the file. Stops at the first error: the list
     then holds the curves read before it. */
  void LoadFromFile(const std::string &Url);
  void SaveToFile(const std::string &Url);

  /* A new curve of the class named TypeName ("TPiecewiseCubicBezier",
     "TZelScriptCurve", any letter case); ECurveFileInvalid for another name. */
  virtual std::unique_ptr<TCurve> CurveFromTypeName(const std::string &TypeName);

private:
  std::vector<std::unique_ptr<TCurve>> FItems;
};

} // namespace zelmar
