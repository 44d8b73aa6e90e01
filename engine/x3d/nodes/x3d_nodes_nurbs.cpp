#include "engine/x3d/nodes/x3d_nodes_nurbs.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TNurbsOrientationInterpolatorNode, TAbstractChildNode,
                              "NurbsOrientationInterpolator", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TNurbsPositionInterpolatorNode, TAbstractChildNode, "NurbsPositionInterpolator",
                              X3DVersionAtLeast3, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TNurbsSetNode, TAbstractChildNode, "NurbsSet", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TNurbsSurfaceInterpolatorNode, TAbstractChildNode, "NurbsSurfaceInterpolator",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TCoordinateDoubleNode, TAbstractCoordinateNode, "CoordinateDouble", nullptr,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TNurbsPatchSurfaceNode, TAbstractNurbsSurfaceGeometryNode, "NurbsPatchSurface",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TNurbsTrimmedSurfaceNode, TAbstractNurbsSurfaceGeometryNode,
                              "NurbsTrimmedSurface", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TNurbsCurveNode, TAbstractParametricGeometryNode, "NurbsCurve",
                              X3DVersionAtLeast3, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TNurbsSweptSurfaceNode, TAbstractParametricGeometryNode, "NurbsSweptSurface",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TNurbsSwungSurfaceNode, TAbstractParametricGeometryNode, "NurbsSwungSurface",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TContourPolyline2DNode, TAbstractNurbsControlCurveNode, "ContourPolyline2D",
                              nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TNurbsCurve2DNode, TAbstractNurbsControlCurveNode, "NurbsCurve2D", nullptr,
                              true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TContour2DNode, TAbstractNode, "Contour2D", X3DVersionAtLeast3, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TNurbsTextureCoordinateNode, TAbstractNode, "NurbsTextureCoordinate", nullptr,
                              true)

} // namespace zelmar
