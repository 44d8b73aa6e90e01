#pragma once
// The interpolator nodes, with the cubic Bezier and spline interpolators.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/math/vectors_generic.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"

namespace zelmar {

/* "ColorSetInterpolator"; interpolates MFColor values. */
class TColorSetInterpolatorNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TColorSetInterpolatorNode, TAbstractCommonInterpolatorNode)
};

/* "VectorInterpolator"; interpolates MFFloat values. */
class TVectorInterpolatorNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TVectorInterpolatorNode, TAbstractCommonInterpolatorNode)
};

/* "CoordinateInterpolator2D"; interpolates MFVec2f values. */
class TCoordinateInterpolator2DNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TCoordinateInterpolator2DNode, TAbstractCommonInterpolatorNode)
};

/* "CoordinateInterpolator"; interpolates MFVec3f values. */
class TCoordinateInterpolatorNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TCoordinateInterpolatorNode, TAbstractCommonInterpolatorNode)
};

/* "NormalInterpolator"; interpolates MFVec3f values. */
class TNormalInterpolatorNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TNormalInterpolatorNode, TAbstractCommonInterpolatorNode)
};

/* "ScalarInterpolator"; interpolates SFFloat values. */
class TScalarInterpolatorNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TScalarInterpolatorNode, TAbstractCommonInterpolatorNode)
};

/* "OrientationInterpolator"; interpolates SFRotation values. */
class TOrientationInterpolatorNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TOrientationInterpolatorNode, TAbstractCommonInterpolatorNode)
};

/* "PositionInterpolator2D"; interpolates SFVec2f values. */
class TPositionInterpolator2DNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TPositionInterpolator2DNode, TAbstractCommonInterpolatorNode)
};

/* "ColorInterpolator"; interpolates SFVec3f values. */
class TColorInterpolatorNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TColorInterpolatorNode, TAbstractCommonInterpolatorNode)
};

/* "PositionInterpolator"; interpolates SFVec3f values. */
class TPositionInterpolatorNode : public TAbstractCommonInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TPositionInterpolatorNode, TAbstractCommonInterpolatorNode)
};

/* "CubicBezier2DOrientationInterpolator". */
class TCubicBezier2DOrientationInterpolatorNode : public TAbstractCubicBezierInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TCubicBezier2DOrientationInterpolatorNode, TAbstractCubicBezierInterpolatorNode)
};

/* "CubicBezierCoordinateInterpolator". */
class TCubicBezierCoordinateInterpolatorNode : public TAbstractCubicBezierInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TCubicBezierCoordinateInterpolatorNode, TAbstractCubicBezierInterpolatorNode)
};

/* "CubicBezierPositionInterpolator". */
class TCubicBezierPositionInterpolatorNode : public TAbstractCubicBezierInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TCubicBezierPositionInterpolatorNode, TAbstractCubicBezierInterpolatorNode)
};

/* "SplinePositionInterpolator2D". */
class TSplinePositionInterpolator2DNode : public TAbstractInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TSplinePositionInterpolator2DNode, TAbstractInterpolatorNode)
};

/* "SplinePositionInterpolator". */
class TSplinePositionInterpolatorNode : public TAbstractInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TSplinePositionInterpolatorNode, TAbstractInterpolatorNode)
};

/* "SplineScalarInterpolator". */
class TSplineScalarInterpolatorNode : public TAbstractInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TSplineScalarInterpolatorNode, TAbstractInterpolatorNode)
};

/* "SquadOrientationInterpolator". */
class TSquadOrientationInterpolatorNode : public TAbstractInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TSquadOrientationInterpolatorNode, TAbstractInterpolatorNode)
};

/* "EaseInEaseOut". */
class TEaseInEaseOutNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TEaseInEaseOutNode, TAbstractChildNode)
};

} // namespace zelmar
