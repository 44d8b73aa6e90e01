/*
 * Declares the nodes that turn an animation fraction into a value, plus one that reshapes the
 * fraction itself. In X3D an interpolator receives set_fraction, finds the keys around it and
 * sends the value computed between their key values. The interpolators use three bases: a common
 * one, one for cubic Bezier curves, and the general interpolator base, from which the spline and
 * squad nodes derive directly. EaseInEaseOut is a child node instead.
 */
#pragma once
// The interpolator nodes, with the cubic Bezier and spline interpolators.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/math/vectors_generic.h"
#include "engine/x3d/x3d_nodes_abstract.h"

namespace zelmar {

/* "ColorSetInterpolator"; interpolates MFColor values. */
class TColorSetInterpolatorNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TColorSetInterpolatorNode, TAbstractCommonInterpolatorNode)
public:
};

/* "VectorInterpolator"; interpolates MFFloat values. */
class TVectorInterpolatorNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TVectorInterpolatorNode, TAbstractCommonInterpolatorNode)
public:
};

/* "CoordinateInterpolator2D"; interpolates MFVec2f values. */
class TCoordinateInterpolator2DNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TCoordinateInterpolator2DNode, TAbstractCommonInterpolatorNode)
public:
};

/* "CoordinateInterpolator"; interpolates MFVec3f values. */
class TCoordinateInterpolatorNode : public TAbstractCommonInterpolatorNode {
  // X3D keeps the coordinates of all keys in one list, so its length has to be a multiple of the
  // number of keys: 2 keys with 6 coordinates give 3 coordinates per output.
  ZELMAR_X3D_NODE_CLASS(TCoordinateInterpolatorNode, TAbstractCommonInterpolatorNode)
public:
};

/* "NormalInterpolator"; interpolates MFVec3f values. */
class TNormalInterpolatorNode : public TAbstractCommonInterpolatorNode {
  // The values are unit vectors, so X3D interpolates them along the unit sphere; a straight line
  // between two of them would pass through shorter vectors.
  ZELMAR_X3D_NODE_CLASS(TNormalInterpolatorNode, TAbstractCommonInterpolatorNode)
public:
};

/* "ScalarInterpolator"; interpolates SFFloat values. */
class TScalarInterpolatorNode : public TAbstractCommonInterpolatorNode {
  // With keys 0 and 1 and key values 10 and 20, a fraction of 0.25 gives 12.5 in X3D.
  ZELMAR_X3D_NODE_CLASS(TScalarInterpolatorNode, TAbstractCommonInterpolatorNode)
public:
};

/* "OrientationInterpolator"; interpolates SFRotation values. */
class TOrientationInterpolatorNode : public TAbstractCommonInterpolatorNode {
  // X3D turns along the shorter way between two neighbouring keys, so an animation of a full turn
  // needs further keys in between.
  ZELMAR_X3D_NODE_CLASS(TOrientationInterpolatorNode, TAbstractCommonInterpolatorNode)
public:
};

/* "PositionInterpolator2D"; interpolates SFVec2f values. */
class TPositionInterpolator2DNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TPositionInterpolator2DNode, TAbstractCommonInterpolatorNode)
public:
};

/* "ColorInterpolator"; interpolates SFVec3f values. */
class TColorInterpolatorNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TColorInterpolatorNode, TAbstractCommonInterpolatorNode)
public:
};

/* "PositionInterpolator"; interpolates SFVec3f values. */
class TPositionInterpolatorNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TPositionInterpolatorNode, TAbstractCommonInterpolatorNode)
public:
};

/* "CubicBezier2DOrientationInterpolator". */
class TCubicBezier2DOrientationInterpolatorNode : public TAbstractCubicBezierInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TCubicBezier2DOrientationInterpolatorNode, TAbstractCubicBezierInterpolatorNode)
public:
};

/* "CubicBezierCoordinateInterpolator". */
class TCubicBezierCoordinateInterpolatorNode : public TAbstractCubicBezierInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TCubicBezierCoordinateInterpolatorNode, TAbstractCubicBezierInterpolatorNode)
public:
};

/* "CubicBezierPositionInterpolator". */
class TCubicBezierPositionInterpolatorNode : public TAbstractCubicBezierInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TCubicBezierPositionInterpolatorNode, TAbstractCubicBezierInterpolatorNode)
public:
};

/* "SplinePositionInterpolator2D". */
class TSplinePositionInterpolator2DNode : public TAbstractInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TSplinePositionInterpolator2DNode, TAbstractInterpolatorNode)
public:
};

/* "SplinePositionInterpolator". */
class TSplinePositionInterpolatorNode : public TAbstractInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TSplinePositionInterpolatorNode, TAbstractInterpolatorNode)
public:
};

/* "SplineScalarInterpolator". */
class TSplineScalarInterpolatorNode : public TAbstractInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TSplineScalarInterpolatorNode, TAbstractInterpolatorNode)
public:
};

/* "SquadOrientationInterpolator". */
class TSquadOrientationInterpolatorNode : public TAbstractInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TSquadOrientationInterpolatorNode, TAbstractInterpolatorNode)
public:
};

/* "EaseInEaseOut". */
class TEaseInEaseOutNode : public TAbstractChildNode {
  // The output is again a fraction, meant to be routed on to an interpolator, which is why this is
  // not an interpolator class itself.
  ZELMAR_X3D_NODE_CLASS(TEaseInEaseOutNode, TAbstractChildNode)
public:
};

} // namespace zelmar
