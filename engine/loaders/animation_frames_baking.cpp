/*
 * Bakes key frames into a single X3D graph that plays them back. KeyFramesToX3D sends each
 * animation through BakeKeyFrames, which compares neighbouring key graphs, merges what is equal,
 * interpolates what differs and yields one root per frame; BakedAnimationsToX3D then puts the
 * roots under switches driven by time sensors. Comparing must come before merging and
 * interpolating, because those two walk both graphs by the same indexes and cast without checking.
 * The animations of one call draw on common frame and node budgets.
 */
#include "engine/loaders/animation_frames_baking.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_event_utilities.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

namespace zelmar {

namespace {

/* Graphs deeper than this are refused (a cycle through non-weak SFNode fields). */
Integer MaxDepth()
{
  return Limits().X3DMaxNestingDepth * 4;
}

// A depth equal to the limit is still accepted. The walks below need this test to end on a cycle,
// as no pair of nodes is recorded before its own walk is complete.
void CheckDepth(Integer Depth)
{
  if (Depth > MaxDepth())
    throw EAnimationBakeError("Key frame nodes nested too deep (or in a cycle) to interpolate");
}

// Walks both graphs in step and stops at the first difference that interpolation could not bridge.
// Equal holds the pairs already proved equal, so a subgraph reached by several paths is walked
// once.
bool StructurallyEqualDepth(TX3DNode *Node1, TX3DNode *Node2, Integer Depth,
                            std::set<std::pair<TX3DNode *, TX3DNode *>> &Equal)
{
  if (Node1 == Node2)
    return true;
  if (Equal.count({Node1, Node2}))
    return true;
  CheckDepth(Depth);
  if (Node1->ClassType() != Node2->ClassType())
    return false;
  if (auto *Inline1 = dynamic_cast<TInlineNode *>(Node1)) {
    auto *Inline2 = static_cast<TInlineNode *>(Node2);
    // Loaded before the children are counted, since a differing url of an inline is passed over
    // further down and the rest of the node has to decide.
    Inline1->LoadInlined(false);
    Inline2->LoadInlined(false);
  }
  if (Node1->X3DName() != Node2->X3DName())
    return false;
  // Compares what a relative reference would resolve to, not the base URLs themselves: "dir/a.x3d"
  // and "dir/b.x3d" both give "dir/test" and so match, while a file in another directory does not.
  if (CombineUri(Node1->BaseUrl(), "test") != CombineUri(Node2->BaseUrl(), "test"))
    return false;
  if (Node1->VRML1ChildrenCount() != Node2->VRML1ChildrenCount())
    return false;
  for (Integer I = 0; I < Node1->VRML1ChildrenCount(); I++)
    if (!StructurallyEqualDepth(Node1->VRML1Children(I), Node2->VRML1Children(I), Depth + 1, Equal))
      return false;
  if (Node1->FieldsCount() != Node2->FieldsCount())
    return false;
  const bool IsInline = dynamic_cast<TInlineNode *>(Node1) != nullptr;
  for (Integer I = 0; I < Node1->FieldsCount(); I++) {
    TX3DField *F1 = Node1->Fields(I), *F2 = Node2->Fields(I);
    if (F1->ClassType() != F2->ClassType())
      return false;
    if (auto *Sf1 = dynamic_cast<TSFNode *>(F1)) {
      auto *Sf2 = static_cast<TSFNode *>(F2);
      // Weak links are not followed, so a link back to an ancestor does not send the walk round in
      // a circle. When just one side is weak, the fields match only if both values are null.
      if (Sf1->WeakLink() && Sf2->WeakLink())
        continue;
      if (Sf1->Value() && Sf2->Value() && !Sf1->WeakLink() && !Sf2->WeakLink()) {
        if (!StructurallyEqualDepth(Sf1->Value(), Sf2->Value(), Depth + 1, Equal))
          return false;
      } else if (Sf1->Value() || Sf2->Value())
        return false;
    } else if (auto *Mf1 = dynamic_cast<TMFNode *>(F1)) {
      auto *Mf2 = static_cast<TMFNode *>(F2);
      if (Mf1->Count() != Mf2->Count())
        return false;
      for (Integer J = 0; J < Mf1->Count(); J++)
        if (!StructurallyEqualDepth(Mf1->Items(J), Mf2->Items(J), Depth + 1, Equal))
          return false;
    } else if (F1->CanAssignLerp()) {
      // Items are paired by position, so a list of 3 values cannot be interpolated with one of 4.
      // The values themselves may differ here; MergeEqualNodesDepth compares them.
      auto *M1 = dynamic_cast<TX3DMultField *>(F1);
      if (M1 && M1->Count() != static_cast<TX3DMultField *>(F2)->Count())
        return false;
    } else if (IsInline && F1->Name() == "url") {
      continue;
    } else if (!F1->Equals(*F2))
      return false;
  }
  Equal.insert({Node1, Node2});
  return true;
}

// Changes the graph of Node1 only, putting equal subnodes of Node2 in place of its own, and tells
// whether the two are equal throughout. Both must have passed StructurallyEqual, because the
// counts of Node1 are used to index Node2.
bool MergeEqualNodesDepth(TX3DNode *Node1, TX3DNode *Node2, Integer Depth)
{
  if (Node1 == Node2)
    return true;
  CheckDepth(Depth);
  bool Result = true;
  for (Integer I = 0; I < Node1->VRML1ChildrenCount(); I++) {
    TX3DNode *C1 = Node1->VRML1Children(I), *C2 = Node2->VRML1Children(I);
    if (MergeEqualNodesDepth(C1, C2, Depth + 1)) {
      if (C1 != C2)
        Node1->SetVRML1Children(I, C2);
    } else
      Result = false;
  }
  if (!Result)
    return false;
  // A difference is noted but does not end this loop, so later fields still get their equal
  // subnodes shared.
  for (Integer I = 0; I < Node1->FieldsCount(); I++) {
    TX3DField *F1 = Node1->Fields(I), *F2 = Node2->Fields(I);
    if (auto *Sf1 = dynamic_cast<TSFNode *>(F1)) {
      auto *Sf2 = static_cast<TSFNode *>(F2);
      // For links that are not weak, a null here has a null counterpart by structural equality, so
      // testing Sf1 alone is enough.
      if (!Sf1->Value() || Sf1->WeakLink() || Sf2->WeakLink())
        continue;
      if (MergeEqualNodesDepth(Sf1->Value(), Sf2->Value(), Depth + 1)) {
        if (Sf1->Value() != Sf2->Value())
          Sf1->SetValue(Sf2->Value());
      } else
        Result = false;
    } else if (auto *Mf1 = dynamic_cast<TMFNode *>(F1)) {
      auto *Mf2 = static_cast<TMFNode *>(F2);
      for (Integer J = 0; J < Mf1->Count(); J++) {
        if (MergeEqualNodesDepth(Mf1->Items(J), Mf2->Items(J), Depth + 1)) {
          if (Mf1->Items(J) != Mf2->Items(J))
            Mf1->Replace(J, Mf2->Items(J));
        } else
          Result = false;
      }
    } else if (F1->CanAssignLerp()) {
      // Fields that cannot be interpolated get no test, since StructurallyEqual has dealt with
      // them.
      if (!F1->Equals(*F2))
        Result = false;
    }
  }
  return Result;
}

// State of one walk at one value of A. Each in-between frame needs its own: a reused Done would
// hand back nodes interpolated for an earlier frame.
struct TInterpolateContext {
  Single A;
  // Refers to the caller's remaining budget. It goes down by one for each node made, and at zero
  // the next node is refused.
  Int64 &NodesCreated;
  /* Pairs already interpolated: a DAG stays a DAG (and is not copied per path). */
  std::map<std::pair<TX3DNode *, TX3DNode *>, TX3DNode *> Done;
};

// When both sides are the same node, that node is returned as it is, so parts shared by
// MergeEqualNodes appear in several frames and cost no budget. Otherwise a new node is filled from
// the pair, which must be structurally equal.
TX3DNode *InterpolateDepth(TX3DNode *Node1, TX3DNode *Node2, TInterpolateContext &Context, Integer Depth)
{
  if (Node1 == Node2)
    return Node1;
  const auto Found = Context.Done.find({Node1, Node2});
  if (Found != Context.Done.end())
    return Found->second;
  CheckDepth(Depth);
  if (Context.NodesCreated <= 0)
    throw EAnimationBakeError("Key-frame animation creates too many nodes (Limits().AnimationMaxBakedNodes)");
  Context.NodesCreated--;
  // Owned until the release at the end, so a throw from deeper down does not leak the part built
  // so far.
  TX3DNodeOwner<TX3DNode> Result(CreateX3DNode(Node1->ClassType(), Node1->X3DName(), Node1->BaseUrl()));
  // The header is carried over because BakedAnimationsToX3D looks at the version of each root
  // frame.
  if (auto *Root = dynamic_cast<TX3DRootNode *>(Result.get()))
    Root->AssignHeader(*static_cast<TX3DRootNode *>(Node1));
  for (Integer I = 0; I < Node1->VRML1ChildrenCount(); I++)
    Result->VRML1ChildAdd(
        InterpolateDepth(Node1->VRML1Children(I), Node2->VRML1Children(I), Context, Depth + 1));
  // The smaller count keeps the index valid for the new node as well as for Node1. Where the field
  // classes differ at one index, the new node keeps its initial value.
  const Integer Count = std::min(Result->FieldsCount(), Node1->FieldsCount());
  for (Integer I = 0; I < Count; I++) {
    TX3DField *F1 = Node1->Fields(I), *F2 = Node2->Fields(I), *Target = Result->Fields(I);
    if (Target->ClassType() != F1->ClassType())
      continue;
    if (auto *Sf1 = dynamic_cast<TSFNode *>(F1)) {
      auto *Sf2 = static_cast<TSFNode *>(F2);
      auto *SfTarget = static_cast<TSFNode *>(Target);
      if (Sf1->WeakLink() || Sf2->WeakLink())
        SfTarget->SetValue(Sf1->Value());
      else if (Sf1->Value() && Sf2->Value())
        SfTarget->SetValue(InterpolateDepth(Sf1->Value(), Sf2->Value(), Context, Depth + 1));
      else
        SfTarget->SetValue(nullptr);
    } else if (auto *Mf1 = dynamic_cast<TMFNode *>(F1)) {
      auto *Mf2 = static_cast<TMFNode *>(F2);
      auto *MfTarget = static_cast<TMFNode *>(Target);
      // Emptied first, so that items the new node might start with do not stand before the
      // interpolated ones.
      MfTarget->AssignItems(std::span<TX3DNode *const>());
      for (Integer J = 0; J < Mf1->Count(); J++)
        MfTarget->Add(InterpolateDepth(Mf1->Items(J), Mf2->Items(J), Context, Depth + 1));
    } else if (F1->CanAssignLerp())
      Target->AssignLerp(Context.A, *F1, *F2);
    else
      Target->AssignValue(*F1);
  }
  if (auto *Inline = dynamic_cast<TInlineNode *>(Result.get()))
    Inline->InternalLoadedFromChildren();
  TX3DNode *Made = Result.release();
  Context.Done[{Node1, Node2}] = Made;
  return Made;
}

/* Frees each distinct node of Nodes once. */
void FreeDistinct(const std::vector<TX3DNode *> &Nodes)
{
  std::set<TX3DNode *> Seen;
  for (TX3DNode *Node : Nodes)
    if (Node && Seen.insert(Node).second)
      Node->FreeIfUnused();
}

} // namespace

// The set keeps a root listed twice from being freed twice. Null entries are normal:
// KeyFramesToX3D leaves one for each node it has passed on.
void TNodeInterpolator::TAnimation::FreeKeyNodes()
{
  std::set<TX3DNode *> Seen;
  for (TX3DRootNode *Node : KeyNodes)
    if (Node && Seen.insert(Node).second)
      Node->FreeIfUnused();
  KeyNodes.clear();
}

void TNodeInterpolator::TAnimationList::FreeKeyNodes()
{
  for (auto &A : *this)
    A->FreeKeyNodes();
}

// Collects from all animations before freeing, so a node shared between them is freed once. The
// lists are emptied first and keep no pointer to a freed node.
void TNodeInterpolator::FreeNodes(TBakedAnimationList &List)
{
  std::vector<TX3DNode *> All;
  for (auto &Baked : List) {
    All.insert(All.end(), Baked->Nodes.begin(), Baked->Nodes.end());
    Baked->Nodes.clear();
  }
  FreeDistinct(All);
}

bool TNodeInterpolator::StructurallyEqual(TX3DNode *Node1, TX3DNode *Node2)
{
  std::set<std::pair<TX3DNode *, TX3DNode *>> Equal;
  return StructurallyEqualDepth(Node1, Node2, 0, Equal);
}

bool TNodeInterpolator::MergeEqualNodes(TX3DNode *Node1, TX3DNode *Node2)
{
  return MergeEqualNodesDepth(Node1, Node2, 0);
}

TX3DNode *TNodeInterpolator::InterpolateNodes(TX3DNode *Node1, TX3DNode *Node2, Single A, Int64 &NodesCreated)
{
  TInterpolateContext Context{A, NodesCreated, {}};
  return InterpolateDepth(Node1, Node2, Context, 0);
}

// Appends the frames of each gap so that the next key node falls at index Last. With rate 30 and
// key times 0 and 0.1, Frames is 3 and Last is 1 + 3 - 1 = 3: indexes 1 and 2 lie between the keys
// and index 3 belongs to the second. Nodes fetched through GetKeyNode are this function's to place
// or free.
std::unique_ptr<TNodeInterpolator::TBakedAnimation>
TNodeInterpolator::BakeKeyFrames(const TGetKeyNodeWithTime &GetKeyNode, Integer KeyNodesCount,
                                 Integer ScenesPerTime, Int64 &FramesBudget, Int64 &NodesBudget)
{
  if (KeyNodesCount < 1)
    throw EAnimationBakeError("At least one key frame is needed to bake an animation");
  // The rate is clamped: it multiplies the time span into whole graph copies.
  const Double Rate = std::clamp<Double>(std::nearbyint(Double(ScenesPerTime) * Double(KeyFrameSmoothness)),
                                         0, Double(Limits().AnimationMaxScenesPerTime));
  auto Result = std::make_unique<TBakedAnimation>();
  TX3DRootNode *Pending = nullptr; // a key node got but not yet placed in Result->Nodes
  try {
    TX3DRootNode *Node;
    Single Time;
    GetKeyNode(0, Node, Time);
    Pending = Node;
    if (!std::isfinite(Time))
      throw EAnimationBakeError("Key frame time is not finite");
    if (FramesBudget < 1)
      throw EAnimationBakeError("Key-frame animation has too many frames (Limits().AnimationMaxBakedFrames)");
    FramesBudget--;
    Result->Nodes.push_back(Node);
    Pending = nullptr;
    Result->TimeBegin = Time;
    TX3DNode *LastKeyNode = Node;
    Single LastTime = Time;
    size_t LastIndex = 0;
    for (Integer I = 1; I < KeyNodesCount; I++) {
      GetKeyNode(I, Node, Time);
      Pending = Node;
      if (!std::isfinite(Time) || !(Time > LastTime))
        throw EAnimationBakeError("Key frame times must be finite and increasing");
      const bool Equal = StructurallyEqual(LastKeyNode, Node);
      if (!Equal)
        WriteLog("TNodeInterpolator", FormatWithDot("Nodes %d and %d structurally different, so animation "
                                                    "will not be smoothed between them.",
                                                    {I - 1, I}));
      // Each gap gets at least one frame, however short: at rate 30, 0.01 s gives 0.3, which
      // rounds to 0 and is raised to 1.
      const Double Frames = std::max<Double>(1, std::nearbyint(Rate * (Double(Time) - Double(LastTime))));
      // Compared as Double before the cast and before any frame is made, so a huge count is
      // refused without being converted or allocated.
      if (!(Frames <= Double(FramesBudget)))
        throw EAnimationBakeError(
            "Key-frame animation has too many frames (Limits().AnimationMaxBakedFrames)");
      FramesBudget -= Int64(Frames);
      const size_t Last = Result->Nodes.size() + size_t(Frames) - 1;
      // The newer graph is the one changed; LastKeyNode already stands in the frames. Even when
      // this returns false, equal parts may have been swapped in, and the interpolation below then
      // reuses them instead of making copies.
      if (Equal && MergeEqualNodes(Node, LastKeyNode)) {
        Node->FreeIfUnused();
        Pending = nullptr;
        // The whole gap, its end included, repeats the old frame. LastKeyNode therefore stays and
        // is compared with the next key node too.
        Result->Nodes.resize(Last + 1, Result->Nodes[LastIndex]);
      } else if (Equal) {
        for (size_t J = LastIndex + 1; J < Last; J++) {
          // Covers only the frames in between: with LastIndex 0 and Last 3, F is 1/3 and then 2/3.
          // The key nodes themselves serve for 0 and 1.
          const Single F = Single(Double(J - LastIndex) / Double(Last - LastIndex));
          TInterpolateContext Context{F, NodesBudget, {}};
          Result->Nodes.push_back(InterpolateDepth(LastKeyNode, Node, Context, 0));
        }
        Result->Nodes.push_back(Node);
        Pending = nullptr;
        LastKeyNode = Node;
      } else {
        // Holds the old frame up to Last, where the new key node takes over in one jump.
        Result->Nodes.resize(Last, Result->Nodes[LastIndex]);
        Result->Nodes.push_back(Node);
        Pending = nullptr;
        LastKeyNode = Node;
      }
      LastTime = Time;
      LastIndex = Last;
    }
    Result->TimeEnd = LastTime;
  } catch (...) {
    FreeDistinct(Result->Nodes);
    // Covers a key node that was fetched but not placed. The search keeps a node that the frames
    // already hold from being freed again.
    if (Pending && std::find(Result->Nodes.begin(), Result->Nodes.end(), Pending) == Result->Nodes.end())
      Pending->FreeIfUnused();
    throw;
  }
  return Result;
}

// For each animation, the sensor's fraction drives the sequencer, whose value picks the frame in
// the animation's own switch. The sensor's isActive event also fires a trigger that sends the
// animation's number to ChooseAnimation, so starting a sensor brings its animation into view.
TX3DRootNode *TNodeInterpolator::BakedAnimationsToX3D(TBakedAnimationList &BakedAnimations)
{
  const std::string BaseUrl = !BakedAnimations.empty() && !BakedAnimations[0]->Nodes.empty()
                                  ? BakedAnimations[0]->Nodes[0]->BaseUrl()
                                  : std::string();
  // The frames stay alive if building fails half-way (the caller then frees them once).
  std::set<TX3DNode *> Frames;
  for (auto &Baked : BakedAnimations)
    Frames.insert(Baked->Nodes.begin(), Baked->Nodes.end());
  // Declared before the node owners below and so destroyed after them: while they free a
  // half-built graph, the frames are still held.
  struct TKeepAlive {
    std::set<TX3DNode *> &Nodes;
    explicit TKeepAlive(std::set<TX3DNode *> &ANodes) : Nodes(ANodes)
    {
      for (TX3DNode *Node : Nodes)
        Node->KeepAliveBegin();
    }
    ~TKeepAlive()
    {
      for (TX3DNode *Node : Nodes)
        Node->KeepAliveEnd();
    }
  } KeepAlive(Frames);
  TX3DNodeOwner<TX3DRootNode> Result(TX3DRootNode::Create("", BaseUrl));
  TSwitchNode *ChooseAnimation = TSwitchNode::Create("ChooseAnimation", BaseUrl);
  TX3DNodeOwner<TSwitchNode> ChooseOwner(ChooseAnimation);
  for (size_t K = 0; K < BakedAnimations.size(); K++) {
    TBakedAnimation &Baked = *BakedAnimations[K];
    const std::string &Name = Baked.Name;
    const Integer N = Integer(Baked.Nodes.size());
    TGroupNode *Group = TGroupNode::Create(Name + "_Group", BaseUrl);
    TX3DNodeOwner<TGroupNode> GroupOwner(Group);

    TIntegerSequencerNode *Sequencer = TIntegerSequencerNode::Create(Name + "_IntegerSequencer", BaseUrl);
    Sequencer->SetForceContinuousValue_changed(true);
    std::vector<Single> Keys;
    std::vector<std::int32_t> Values;
    // Playing backwards appends the frames in reverse: for N = 3 there are 6 steps with values 0,
    // 1, 2, 2, 1, 0, where I = 3 gives 2 * 3 - 1 - 3 = 2. Keys are I / 6, so the last step also
    // gets its share of the cycle.
    const Integer Steps = Baked.Backwards ? 2 * N : N;
    for (Integer I = 0; I < Steps; I++) {
      Keys.push_back(Single(I) / Single(Steps));
      Values.push_back(I < N ? I : 2 * N - 1 - I);
    }
    Sequencer->SetKey(Keys);
    Sequencer->SetKeyValue(Values);
    Group->FdChildren->Add(Sequencer);

    TSwitchNode *FrameSwitch = TSwitchNode::Create(Name + "_Switch_ChooseAnimationFrame", BaseUrl);
    Group->FdChildren->Add(FrameSwitch);
    for (TX3DNode *Frame : Baked.Nodes) {
      auto *Root = dynamic_cast<TX3DRootNode *>(Frame);
      // In VRML 1 a node's state carries over to what follows it, and a Separator confines it.
      // Both branches add exactly one child, which keeps child numbers equal to the frame indexes
      // sent by the sequencer.
      if (Root && Root->HasForceVersion && Root->ForceVersion.Major <= 1) {
        TSeparatorNode_1 *Separator = TSeparatorNode_1::Create("", BaseUrl);
        Separator->VRML1ChildAdd(Frame);
        FrameSwitch->FdChildren->Add(Separator);
      } else
        FrameSwitch->FdChildren->Add(Frame);
    }
    FrameSwitch->SetWhichChoice(0);

    TTimeSensorNode *Sensor = TTimeSensorNode::Create(Name, BaseUrl);
    // There and back takes twice the steps, so the cycle doubles to keep the pace: 2 s of frames
    // play in 4 s.
    Sensor->SetCycleInterval(Baked.Backwards ? 2 * Double(Baked.Duration()) : Double(Baked.Duration()));
    Sensor->SetLoop(Baked.Loop);
    Result->FdChildren->Add(Sensor);
    Result->AddRouteBetween(Sensor->EventFraction_changed, Sequencer->EventSet_fraction);
    Result->AddRouteBetween(Sequencer->EventValue_changed, FrameSwitch->FdWhichChoice);
    Result->ExportNodeAs(Sensor, Name);

    TValueTriggerNode *Trigger = TValueTriggerNode::Create(Name + "_ValueTrigger", "");
    Result->FdChildren->Add(Trigger);
    // K is also the index of the Collision added to ChooseAnimation at the end of this turn.
    // Leaving out an animation without adding a child would put the two out of step.
    auto *Which = new TSFInt32(Trigger, true, "whichChoice", Integer(K));
    Trigger->AddCustomField(Which);
    Result->AddRouteBetween(Sensor->EventIsActive, Trigger->EventTrigger);
    Result->AddRouteBetween(Which, ChooseAnimation->FdWhichChoice);

    TCollisionNode *Collision = TCollisionNode::Create("", BaseUrl);
    Collision->CollideAsBox(Group, Baked.BoundingBox);
    ChooseAnimation->FdChildren->Add(Collision);
  }
  ChooseAnimation->SetWhichChoice(0);
  Result->FdChildren->Add(ChooseAnimation);
  // Result holds the switch from here on, so the separate owner must let go of it.
  ChooseOwner.release();
  return Result.release();
}

TX3DRootNode *TNodeInterpolator::KeyFramesToX3D(TAnimationList &Animations)
{
  TBakedAnimationList Baked;
  Int64 FramesBudget = Limits().AnimationMaxBakedFrames;
  Int64 NodesBudget = Limits().AnimationMaxBakedNodes;
  try {
    for (auto &A : Animations) {
      TAnimation &Animation = *A;
      // Checked here because the callback below indexes both lists with the same number.
      if (Animation.KeyNodes.size() != Animation.KeyTimes.size())
        throw EInternalError("KeyFramesToX3D: key nodes and key times differ in count");
      auto Result = BakeKeyFrames(
          [&Animation](Integer Index, TX3DRootNode *&Node, Single &Time) {
            // From here the node is BakeKeyFrames' to free; the null left behind makes
            // FreeKeyNodes skip it if a later step fails.
            Node = Animation.KeyNodes[size_t(Index)];
            Animation.KeyNodes[size_t(Index)] = nullptr; // passed on
            Time = Animation.KeyTimes[size_t(Index)];
          },
          Integer(Animation.KeyNodes.size()), Animation.ScenesPerTime, FramesBudget, NodesBudget);
      Animation.KeyNodes.clear();
      Result->Name = Animation.Name;
      Result->Loop = Animation.Loop;
      Result->Backwards = Animation.Backwards;
      Result->BoundingBox = Animation.BoundingBox;
      Baked.push_back(std::move(Result));
    }
    return BakedAnimationsToX3D(Baked);
  } catch (...) {
    // Nodes placed in the partly built graph were freed with it; the rest here.
    FreeNodes(Baked);
    // Reaches the key nodes not fetched yet: the rest of the animation that failed and those of
    // the animations after it.
    Animations.FreeKeyNodes();
    throw;
  }
}

} // namespace zelmar
