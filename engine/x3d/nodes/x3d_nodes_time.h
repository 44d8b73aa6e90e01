#pragma once
// The node of the X3D Time component: TimeSensor, the clock of animations.
// Generated from tables/time.txt; hand-written members in x3d_nodes_time_members.inc.

#include "engine/x3d/nodes/x3d_nodes_time_generated.h"

#include <memory>

namespace zelmar {

/* The clock of a node with the time-dependent fields (loop, pauseTime, resumeTime,
   startTime, stopTime) and outputs (elapsedTime, isActive, isPaused), wired to them;
   the caller attaches it with AddFunctionality. */
template <class TNode> std::unique_ptr<TTimeDependentFunctionality> NewTimeDependentFunctionality(TNode *Node)
{
  auto F = std::make_unique<TTimeDependentFunctionality>(Node);
  F->FdLoop = Node->FdLoop;
  F->FdPauseTime = Node->FdPauseTime;
  F->FdResumeTime = Node->FdResumeTime;
  F->FdStartTime = Node->FdStartTime;
  F->FdStopTime = Node->FdStopTime;
  F->EventElapsedTime = Node->EventElapsedTime;
  F->EventIsActive = Node->EventIsActive;
  F->EventIsPaused = Node->EventIsPaused;
  F->ParentSize = sizeof(TNode);
  return F;
}

} // namespace zelmar
