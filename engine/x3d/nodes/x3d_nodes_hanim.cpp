/*
 * Animates H-Anim humanoids on the CPU during traversal. After parsing, the humanoid turns the
 * per-joint index and weight lists into one record per skin vertex, holding its rest position and
 * its joints. While the graph is traversed, the humanoid puts itself in the state, each joint
 * picks it up there, computes its animation matrix and moves the centers of its child joints. When
 * the humanoid's subtree is done, the skin points are rebuilt from the rest positions and those
 * matrices. Parents must therefore be applied before their children, and every joint before the
 * skin.
 */
#include "engine/x3d/nodes/x3d_nodes_hanim.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/transformation.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"

namespace zelmar {

namespace {

// Null entries are passed over, and the first result of Func that is not null stops the walk and
// is returned.
void *EnumerateItems(TX3DNode *Parent, const TMFNode &Nodes, const TEnumerateChildrenFunction &Func)
{
  for (Integer I = 0; I < Nodes.Count(); ++I)
    if (TX3DNode *Child = Nodes.Items(I))
      if (void *Result = Func(Parent, Child))
        return Result;
  return nullptr;
}

// Gives the node enumeration a method to call, which gathers the nodes in the order they are
// found.
struct TNodeCollector {
  std::vector<TX3DNode *> Found;
  void Add(TX3DNode *Node) { Found.push_back(Node); }
};

class THAnimHumanoidNodeTransformFunctionality : public TTransformFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(THAnimHumanoidNodeTransformFunctionality, TTransformFunctionality)
public:
  void ApplyTransform(TTransformation &Transformation) override
  {
    const auto *Node = static_cast<THAnimHumanoidNode *>(Parent());
    Transformation.Multiply(Node->Center(), Node->Rotation(), Node->Scale(), Node->ScaleOrientation(),
                            Node->Translation());
  }
};

class THAnimJointNodeTransformFunctionality : public TTransformFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(THAnimJointNodeTransformFunctionality, TTransformFunctionality)
public:
  // The joint does the work itself, because its matrix depends on the humanoid and the step also
  // updates the joint's own state and its child joints.
  void ApplyTransform(TTransformation &Transformation) override
  {
    static_cast<THAnimJointNode *>(Parent())->InternalApplyTransform(Transformation);
  }
};

class THAnimSegmentNodeTransformFunctionality : public TTransformFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(THAnimSegmentNodeTransformFunctionality, TTransformFunctionality)
public:
  // No center or scale orientation takes part here, unlike in the humanoid and the site.
  void ApplyTransform(TTransformation &Transformation) override
  {
    const auto *Node = static_cast<THAnimSegmentNode *>(Parent());
    Transformation.Multiply(Node->Rotation(), Node->Scale(), Node->Translation());
  }
};

class THAnimSiteNodeTransformFunctionality : public TTransformFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(THAnimSiteNodeTransformFunctionality, TTransformFunctionality)
public:
  void ApplyTransform(TTransformation &Transformation) override
  {
    const auto *Node = static_cast<THAnimSiteNode *>(Parent());
    Transformation.Multiply(Node->Center(), Node->Rotation(), Node->Scale(), Node->ScaleOrientation(),
                            Node->Translation());
  }
};

} // namespace

// HAnimHumanoid --------------------------------------------------------------------------------

void THAnimHumanoidNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  FPlacement.Init();
  AddFunctionality(std::make_unique<THAnimHumanoidNodeTransformFunctionality>(this));
}

// Goes through skeleton, then skin, then viewpoints; a result from one list keeps the later ones
// from being visited.
void *THAnimHumanoidNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  if (void *Result = EnumerateItems(this, *FdSkeleton, Func))
    return Result;
  if (void *Result = EnumerateItems(this, *FdSkin, Func))
    return Result;
  return EnumerateItems(this, *FdViewpoints, Func);
}

// The pushed state confines the humanoid pointer and the transformation to this subtree;
// AfterTraverse pops it again.
void THAnimHumanoidNode::BeforeTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TAbstractChildNode::BeforeTraverse(StateStack);
  StateStack.Push();
  TX3DGraphTraverseState &State = StateStack.Top();
  State.Humanoid = this;
  // Copied before the humanoid's own transform is applied, so it holds where the humanoid is
  // placed, without its own fields.
  FPlacement = State.Transformation;
  TransformFunctionality()->ApplyTransform(State.Transformation);
}

void THAnimHumanoidNode::AfterTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  // Has to wait until the children are traversed, since that is when the joints compute the
  // animation transforms used here.
  AnimateSkin();
  StateStack.Pop();
  TAbstractChildNode::AfterTraverse(StateStack);
}

void THAnimHumanoidNode::AfterParse(TX3DReaderNames &Reader)
{
  TAbstractChildNode::AfterParse(Reader);
  // Must come before BuildVertexJoints, which walks the joints list and would find no joints in an
  // empty one.
  FixEmptyJoints();
  BuildVertexJoints();
}

// Changes only an empty list: the joints found below the humanoid are added in the order of the
// enumeration, and the warning appears only if there were some.
void THAnimHumanoidNode::FixEmptyJoints()
{
  if (FdJoints->Count() != 0)
    return;
  TNodeCollector Collector;
  EnumerateNodesOfClass(THAnimJointNode::StaticClass(),
                        TX3DNodeProc::Method<&TNodeCollector::Add>(&Collector), false);
  const std::vector<TX3DNode *> &Found = Collector.Found;
  for (TX3DNode *Joint : Found)
    FdJoints->Add(Joint);
  if (!Found.empty())
    WriteWarning("", Format("HAnimHumanoid.joints list was empty, fixed to list all %d joints",
                            {static_cast<Integer>(Found.size())}));
}

// Turns "joint to vertices" into "vertex to joints". The positions are copied because AnimateSkin
// overwrites the coordinate points, and each frame must start from the rest pose. Old records are
// dropped first, so a missing Coordinate node leaves the skin without animation.
void THAnimHumanoidNode::BuildVertexJoints()
{
  FVertexJoints.clear();
  FHasVertexJoints = false;
  auto *Coord = dynamic_cast<TCoordinateNode *>(FdSkinCoord->Value());
  if (Coord == nullptr)
    return;
  const TVector3List &Points = Coord->FdPoint->Items();
  const Int64 PointCount = Points.Count();
  FVertexJoints.resize(static_cast<std::size_t>(PointCount));
  for (Int64 I = 0; I < PointCount; ++I)
    FVertexJoints[std::size_t(I)].Position = Points.Items(I);
  FHasVertexJoints = true;

  for (Integer J = 0; J < FdJoints->Count(); ++J) {
    auto *Joint = dynamic_cast<THAnimJointNode *>(FdJoints->Items(J));
    if (Joint == nullptr)
      continue;
    const TInt32List &Indexes = Joint->FdSkinCoordIndex->Items();
    const TSingleList &Weights = Joint->FdSkinCoordWeight->Items();
    for (Int64 I = 0; I < Indexes.Count(); ++I) {
      const Int64 P = Indexes.Items(I);
      if (P < 0 || P >= PointCount) {
        // The warning comes once per joint, but every bad index is skipped and the good ones
        // around it still count.
        if (!Joint->FSkinIndexWarningDone) {
          Joint->FSkinIndexWarningDone = true;
          WriteWarning("X3D",
                       Format("\"%s\": skinCoord refers to not existing coordinate index %d (while we have "
                              "only %d skin coordinates in HAnimHumanoid.skin)",
                              {Joint->DescriptiveName(), P, PointCount}));
        }
        continue;
      }
      // A missing weight means full influence: indices 4 and 7 with the single weight 0.5 give
      // vertex 4 the weight 0.5 and vertex 7 the weight 1.
      FVertexJoints[std::size_t(P)].Add(Joint, I < Weights.Count() ? Weights.Items(I) : 1.0f);
    }
  }
}

// Each point becomes the weighted sum of its rest position moved by its joints, plus the rest
// position for whatever weight is left over. With weights 0.5 and 0.25 the remaining 0.25 stays at
// rest, and a vertex without joints does not move at all.
void THAnimHumanoidNode::AnimateSkin()
{
  auto *Coord = dynamic_cast<TCoordinateNode *>(FdSkinCoord->Value());
  if (Coord == nullptr || !FHasVertexJoints)
    return;
  TVector3List &Points = Coord->FdPoint->Items();
  // The records match the points by index, so they cannot be used once the number of points has
  // changed since they were built.
  if (Int64(FVertexJoints.size()) != Points.Count())
    return;
  for (std::size_t K = 0; K < FVertexJoints.size(); ++K) {
    const TVertexJoints &R = FVertexJoints[K];
    TVector3 Sum(0, 0, 0);
    Single WeightSum = 0;
    for (std::size_t J = 0; J < R.Joints.size(); ++J) {
      // The cast needs no check, as BuildVertexJoints puts nothing but THAnimJointNode pointers in
      // these records.
      Sum = Sum + static_cast<THAnimJointNode *>(R.Joints[J])->AnimationTransform().MultPoint(R.Position) *
                      R.Weights[J];
      WeightSum += R.Weights[J];
    }
    Points.Items(Int64(K)) = Sum + R.Position * (1 - WeightSum);
  }
  // Sent once, after the last point is written, and not for each point.
  Coord->FdPoint->Changed();
}

// HAnimJoint -----------------------------------------------------------------------------------

void THAnimJointNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  AddFunctionality(std::make_unique<THAnimJointNodeTransformFunctionality>(this));
}

void THAnimJointNode::AfterParse(TX3DReaderNames &Reader)
{
  TAbstractGroupingNode::AfterParse(Reader);
  // Keeps the center as it was parsed, because a parent joint later overwrites the center field
  // with the animated one.
  FRestCenter = Center();
}

void *THAnimJointNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  return EnumerateItems(this, *FdChildren, Func);
}

void THAnimJointNode::BeforeTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  // The humanoid is known before the grouping step applies the joint's transform, so
  // that the first traversal already computes it.
  FHumanoid = StateStack.Top().Humanoid;
  TAbstractGroupingNode::BeforeTraverse(StateStack);
}

// Centers are given in humanoid space. The center is taken through the humanoid's transformation
// and back through the inverse of T, which yields it in the joint's local space, and the joint's
// fields are applied around it. The animation transform is then the whole result seen from the
// humanoid, ready for skin points in humanoid space. Outside a humanoid T stays as it is.
void THAnimJointNode::InternalApplyTransform(TTransformation &T)
{
  if (FHumanoid == nullptr)
    return;
  const TTransformation &H = FHumanoid->HumanoidTransformation();
  const TVector3 LocalCenter = T.InverseTransform.MultPoint(H.Transform.MultPoint(Center()));
  T.Multiply(LocalCenter, Rotation(), Scale(), ScaleOrientation(), Translation());
  FAnimationTransform = H.InverseTransform * T.Transform;

  for (Integer I = 0; I < FdChildren->Count(); ++I) {
    auto *Child = dynamic_cast<THAnimJointNode *>(FdChildren->Items(I));
    if (Child == nullptr)
      continue;
    // Starts from the rest center, not the current one, so that repeated traversals do not add up.
    // A parent moving by (0, 1, 0) puts a child resting at (0, 2, 0) at (0, 3, 0) each time.
    const TVector3 N = FAnimationTransform.MultPoint(Child->FRestCenter);
    const TVector3 Old = Child->Center();
    // Events go out only for a center that really changed, so a still pose sends none.
    if (N.X != Old.X || N.Y != Old.Y || N.Z != Old.Z) {
      Child->FdCenter->SetValue(N);
      if (TX3DEvent *Out = Child->FdCenter->EventOut())
        Out->SendAtSceneTime(*Child->FdCenter);
    }
  }
}

// HAnimSegment, HAnimSite ----------------------------------------------------------------------

void THAnimSegmentNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  AddFunctionality(std::make_unique<THAnimSegmentNodeTransformFunctionality>(this));
}

void *THAnimSegmentNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  return EnumerateItems(this, *FdChildren, Func);
}

void THAnimSiteNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  AddFunctionality(std::make_unique<THAnimSiteNodeTransformFunctionality>(this));
}

void *THAnimSiteNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  return EnumerateItems(this, *FdChildren, Func);
}

} // namespace zelmar
