/*
 * Supplies transform trees with a builder of X3D Transform nodes through the global hook
 * TransformNodeBuilder(). The user of the hook works with an abstract interface and plain TX3DNode
 * pointers, while one shared instance is put in and taken out here.
 */
#include "engine/viewport/transform_node_builder.h"

#include "engine/transform/transform.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"

namespace zelmar {

namespace {

class TX3DTransformNodeBuilder : public TTransformNodeBuilder {
public:
  TX3DNode *CreateTransformNode(const std::string &Name, const TVector3 &Translation,
                                const TVector4 &Rotation, const TVector3 &Scale,
                                const TVector4 &ScaleOrientation, const TVector3 &Center) override
  {
    TTransformNode *Node = TTransformNode::Create(Name);
    Node->SetTranslation(Translation);
    Node->SetRotation(Rotation);
    Node->SetScale(Scale);
    Node->SetScaleOrientation(ScaleOrientation);
    Node->SetCenter(Center);
    return Node;
  }
  void AddChild(TX3DNode *Parent, TX3DNode *Child) override
  {
    // The cast is unchecked: Parent has to be a node that CreateTransformNode made.
    static_cast<TTransformNode *>(Parent)->AddChildren(Child, true);
  }
  void FreeNode(TX3DNode *Node) override { Node->FreeIfUnused(); }
};

TX3DTransformNodeBuilder *GBuilder = nullptr;

} // namespace

void InstallTransformNodeBuilder()
{
  if (GBuilder == nullptr)
    GBuilder = new TX3DTransformNodeBuilder;
  TransformNodeBuilder() = GBuilder;
}

void UninstallTransformNodeBuilder()
{
  // Another builder in the hook stays. Ours is withdrawn before the delete, so the hook keeps no
  // dangling pointer to it.
  if (TransformNodeBuilder() == GBuilder)
    TransformNodeBuilder() = nullptr;
  delete GBuilder;
  GBuilder = nullptr;
}

} // namespace zelmar
