#include "engine/x3d/nodes/x3d_nodes_hanim.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(THAnimJointNode, TAbstractGroupingNode, "HAnimJoint", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(THAnimSegmentNode, TAbstractGroupingNode, "HAnimSegment", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(THAnimSiteNode, TAbstractGroupingNode, "HAnimSite", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(THAnimHumanoidNode, TAbstractChildNode, "HAnimHumanoid", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(THAnimMotionNode, TAbstractChildNode, "HAnimMotion", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(THAnimDisplacerNode, TAbstractGeometricPropertyNode, "HAnimDisplacer", nullptr,
                              true)

} // namespace zelmar
