#pragma once
// Key-frame animations baked into one X3D graph: frames between two key frames of the
// same structure are interpolated in advance, and the baked frames are played by a
// TimeSensor, an IntegerSequencer and Switch nodes. Used by the animation-frames file
// format (animation_frames.h). Main thread only.
//
// Budgets (Limits()): AnimationMaxScenesPerTime clamps the rate, AnimationMaxBakedFrames
// and AnimationMaxBakedNodes cap what one bake may create (raising EAnimationBakeError).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/math/boxes.h"

namespace zelmar {

class TX3DNode;
class TX3DRootNode;

/* Baking would exceed a budget, or a key frame time is not finite. */
ZELMAR_DECLARE_EXCEPTION(EAnimationBakeError, Exception)

/* Baked frames per second are multiplied by this (always 1). */
constexpr Single KeyFrameSmoothness = 1.0f;

/* Only class functions; never instantiated. */
class TNodeInterpolator {
public:
  TNodeInterpolator() = delete;

  /* One named animation before baking. Owns neither the key nodes (see FreeKeyNodes). */
  struct TAnimation {
    std::vector<TX3DRootNode *> KeyNodes; // in time order
    std::vector<Single> KeyTimes;         // seconds, strictly increasing, one per key node
    std::string Name = "animation";
    Integer ScenesPerTime = 30;
    Single EqualityEpsilon = 0.001f;
    bool Loop = false;
    bool Backwards = false;
    TBox3D BoundingBox = TBox3D::Empty();
    /* Frees every key node and clears the list (failure paths only). */
    void FreeKeyNodes();
  };
  /* Owns its animations; FreeKeyNodes frees the key nodes of all. */
  struct TAnimationList : std::vector<std::unique_ptr<TAnimation>> {
    void FreeKeyNodes();
  };

  /* One animation after baking: one root per frame, a node may repeat. */
  struct TBakedAnimation {
    std::vector<TX3DNode *> Nodes;
    Single TimeBegin = 0, TimeEnd = 0;
    std::string Name;
    bool Loop = false, Backwards = false;
    TBox3D BoundingBox = TBox3D::Empty();
    Single Duration() const { return TimeEnd - TimeBegin; }
  };
  using TBakedAnimationList = std::vector<std::unique_ptr<TBakedAnimation>>;
  /* Frees every distinct node of the baked animations once (failure paths only). */
  static void FreeNodes(TBakedAnimationList &List);

  /* Key frame Index (from 0): its root node and its time. */
  using TGetKeyNodeWithTime = std::function<void(Integer Index, TX3DRootNode *&Node, Single &Time)>;

  /* The two graphs have the same structure (one can be interpolated into the other). */
  static bool StructurallyEqual(TX3DNode *Node1, TX3DNode *Node2);
  /* For structurally equal graphs: all interpolable values equal; every subnode of
     Node1 equal to its counterpart in Node2 is replaced by that counterpart. */
  static bool MergeEqualNodes(TX3DNode *Node1, TX3DNode *Node2);
  /* A graph between two structurally equal graphs: like Node1 at A = 0, Node2 at A = 1
     (Node1 itself when both are the same node). NodesCreated counts the new nodes. */
  static TX3DNode *InterpolateNodes(TX3DNode *Node1, TX3DNode *Node2, Single A, Int64 &NodesCreated);
  /* Bakes KeyNodesCount (>= 1) key frames. FramesBudget and NodesBudget are decreased by
     what is made; raises EAnimationBakeError when one runs out (the nodes made so far
     and the key nodes got are freed first). */
  static std::unique_ptr<TBakedAnimation> BakeKeyFrames(const TGetKeyNodeWithTime &GetKeyNode,
                                                        Integer KeyNodesCount, Integer ScenesPerTime,
                                                        Int64 &FramesBudget, Int64 &NodesBudget);
  /* The playable graph of the baked animations (the caller owns it). */
  static TX3DRootNode *BakedAnimationsToX3D(TBakedAnimationList &BakedAnimations);
  /* Bakes every animation and returns the playable graph. The key nodes pass into the
     result (or are freed); the caller frees only the list. On failure every key node
     and baked node is freed and the exception propagates. */
  static TX3DRootNode *KeyFramesToX3D(TAnimationList &Animations);
};

} // namespace zelmar
