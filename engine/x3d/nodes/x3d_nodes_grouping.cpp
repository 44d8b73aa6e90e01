/*
 * Decides which children of the grouping nodes are visited and what a Transform does to the
 * transformation of its subtree. StaticGroup and Transform offer each child in turn, while Switch
 * offers the chosen one at most. Transform attaches a functionality at creation, through which its
 * fields reach the current transformation.
 */
#include "engine/x3d/nodes/x3d_nodes_grouping.h"

#include <memory>

#include "engine/math/transformation.h"
#include "engine/x3d/core/x3d_fields_node.h"

namespace zelmar {

namespace {
// Null entries are skipped, and the first result of Func that is not null ends the walk and is
// passed up; null means that the walk ran to its end.
void *EnumerateChildItems(TX3DNode *Parent, const TMFNode &Children, const TEnumerateChildrenFunction &Func)
{
  for (Integer I = 0; I < Children.Count(); ++I)
    if (TX3DNode *Child = Children.Items(I))
      if (void *Result = Func(Parent, Child))
        return Result;
  return nullptr;
}

/* The X3D Transform composition:
   M' = M T(translation + center) R SO S SO^-1 T(-center), the inverse in reverse. */
class TTransformNodeTransformFunctionality : public TTransformFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(TTransformNodeTransformFunctionality, TTransformFunctionality)
public:
  void ApplyTransform(TTransformation &Transformation) override
  {
    const auto *Node = static_cast<TTransformNode *>(Parent());
    Transformation.Multiply(Node->Center(), Node->Rotation(), Node->Scale(), Node->ScaleOrientation(),
                            Node->Translation());
  }
};
} // namespace

void *TStaticGroupNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  return EnumerateChildItems(this, *FdChildren, Func);
}

void TSwitchNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  FdChildren->AddAlternativeName(ZELMAR_X3D_NAME("choice"), 2);
}

// A choice outside the list visits nothing: with three children 0 to 2 select one, while -1 and 3
// give null, as does a null entry.
void *TSwitchNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  const Integer Choice = WhichChoice();
  if (Choice >= 0 && Choice < FdChildren->Count())
    if (TX3DNode *Child = FdChildren->Items(Choice))
      return Func(this, Child);
  return nullptr;
}

void TTransformNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  AddFunctionality(std::make_unique<TTransformNodeTransformFunctionality>(this));
}

void *TTransformNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  return EnumerateChildItems(this, *FdChildren, Func);
}

} // namespace zelmar
