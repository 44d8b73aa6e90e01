#include "engine/x3d/nodes/x3d_nodes_interpolation.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TColorSetInterpolatorNode, TAbstractCommonInterpolatorNode,
                              "ColorSetInterpolator", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TVectorInterpolatorNode, TAbstractCommonInterpolatorNode, "VectorInterpolator",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TCoordinateInterpolator2DNode, TAbstractCommonInterpolatorNode,
                              "CoordinateInterpolator2D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TCoordinateInterpolatorNode, TAbstractCommonInterpolatorNode,
                              "CoordinateInterpolator", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TNormalInterpolatorNode, TAbstractCommonInterpolatorNode, "NormalInterpolator",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TScalarInterpolatorNode, TAbstractCommonInterpolatorNode, "ScalarInterpolator",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TOrientationInterpolatorNode, TAbstractCommonInterpolatorNode,
                              "OrientationInterpolator", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TPositionInterpolator2DNode, TAbstractCommonInterpolatorNode,
                              "PositionInterpolator2D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TColorInterpolatorNode, TAbstractCommonInterpolatorNode, "ColorInterpolator",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TPositionInterpolatorNode, TAbstractCommonInterpolatorNode,
                              "PositionInterpolator", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TCubicBezier2DOrientationInterpolatorNode, TAbstractCubicBezierInterpolatorNode,
                              "CubicBezier2DOrientationInterpolator", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TCubicBezierCoordinateInterpolatorNode, TAbstractCubicBezierInterpolatorNode,
                              "CubicBezierCoordinateInterpolator", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TCubicBezierPositionInterpolatorNode, TAbstractCubicBezierInterpolatorNode,
                              "CubicBezierPositionInterpolator", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TSplinePositionInterpolator2DNode, TAbstractInterpolatorNode,
                              "SplinePositionInterpolator2D", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TSplinePositionInterpolatorNode, TAbstractInterpolatorNode,
                              "SplinePositionInterpolator", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TSplineScalarInterpolatorNode, TAbstractInterpolatorNode,
                              "SplineScalarInterpolator", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TSquadOrientationInterpolatorNode, TAbstractInterpolatorNode,
                              "SquadOrientationInterpolator", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TEaseInEaseOutNode, TAbstractChildNode, "EaseInEaseOut", nullptr, true)

} // namespace zelmar
