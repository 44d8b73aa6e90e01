#pragma once
// The nodes of the X3D H-Anim component.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"

namespace zelmar {

/* "HAnimJoint". */
class THAnimJointNode : public TAbstractGroupingNode {
  ZELMAR_X3D_NODE_CLASS(THAnimJointNode, TAbstractGroupingNode)
};

/* "HAnimSegment". */
class THAnimSegmentNode : public TAbstractGroupingNode {
  ZELMAR_X3D_NODE_CLASS(THAnimSegmentNode, TAbstractGroupingNode)
};

/* "HAnimSite". */
class THAnimSiteNode : public TAbstractGroupingNode {
  ZELMAR_X3D_NODE_CLASS(THAnimSiteNode, TAbstractGroupingNode)
};

/* "HAnimHumanoid". */
class THAnimHumanoidNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(THAnimHumanoidNode, TAbstractChildNode)
};

/* "HAnimMotion". */
class THAnimMotionNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(THAnimMotionNode, TAbstractChildNode)
};

/* "HAnimDisplacer". */
class THAnimDisplacerNode : public TAbstractGeometricPropertyNode {
  ZELMAR_X3D_NODE_CLASS(THAnimDisplacerNode, TAbstractGeometricPropertyNode)
};

} // namespace zelmar
