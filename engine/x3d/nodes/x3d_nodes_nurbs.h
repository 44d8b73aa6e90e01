#pragma once
// The nodes of the X3D NURBS component.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"

namespace zelmar {

/* "NurbsOrientationInterpolator". */
class TNurbsOrientationInterpolatorNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TNurbsOrientationInterpolatorNode, TAbstractChildNode)
};

/* "NurbsPositionInterpolator". */
class TNurbsPositionInterpolatorNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TNurbsPositionInterpolatorNode, TAbstractChildNode)
};

/* "NurbsSet". */
class TNurbsSetNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TNurbsSetNode, TAbstractChildNode)
};

/* "NurbsSurfaceInterpolator". */
class TNurbsSurfaceInterpolatorNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TNurbsSurfaceInterpolatorNode, TAbstractChildNode)
};

/* "CoordinateDouble". */
class TCoordinateDoubleNode : public TAbstractCoordinateNode {
  ZELMAR_X3D_NODE_CLASS(TCoordinateDoubleNode, TAbstractCoordinateNode)
};

/* "NurbsPatchSurface". */
class TNurbsPatchSurfaceNode : public TAbstractNurbsSurfaceGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TNurbsPatchSurfaceNode, TAbstractNurbsSurfaceGeometryNode)
};

/* "NurbsTrimmedSurface". */
class TNurbsTrimmedSurfaceNode : public TAbstractNurbsSurfaceGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TNurbsTrimmedSurfaceNode, TAbstractNurbsSurfaceGeometryNode)
};

/* "NurbsCurve". */
class TNurbsCurveNode : public TAbstractParametricGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TNurbsCurveNode, TAbstractParametricGeometryNode)
};

/* "NurbsSweptSurface". */
class TNurbsSweptSurfaceNode : public TAbstractParametricGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TNurbsSweptSurfaceNode, TAbstractParametricGeometryNode)
};

/* "NurbsSwungSurface". */
class TNurbsSwungSurfaceNode : public TAbstractParametricGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TNurbsSwungSurfaceNode, TAbstractParametricGeometryNode)
};

/* "ContourPolyline2D". */
class TContourPolyline2DNode : public TAbstractNurbsControlCurveNode {
  ZELMAR_X3D_NODE_CLASS(TContourPolyline2DNode, TAbstractNurbsControlCurveNode)
};

/* "NurbsCurve2D". */
class TNurbsCurve2DNode : public TAbstractNurbsControlCurveNode {
  ZELMAR_X3D_NODE_CLASS(TNurbsCurve2DNode, TAbstractNurbsControlCurveNode)
};

/* "Contour2D". */
class TContour2DNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TContour2DNode, TAbstractNode)
};

/* "NurbsTextureCoordinate". */
class TNurbsTextureCoordinateNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TNurbsTextureCoordinateNode, TAbstractNode)
};

} // namespace zelmar
