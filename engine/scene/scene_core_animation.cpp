// TZelmarSceneCore: the fields that animations change, poses, transition blending
// (cross-fading between named animations) and the skipping of time steps.

#include <algorithm>
#include <random>

#include "engine/scene/detect_affected_fields.h"
#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"

namespace zelmar {

// Animation-affected fields ------------------------------------------------------------------

void TZelmarSceneCore::DetectAffectedFields()
{
  TDetectAffectedFields Detection(FRootNode, FAnimationAffectedFields);
  Detection.FindRoutesAndInterpolators();
  Detection.FindAnimationAffectedFields();
}

void TZelmarSceneCore::ResetAnimatedFields()
{
  // A copy: a reset sent through routes may rebuild the graph (after the batch).
  const std::vector<TX3DField *> Fields = FAnimationAffectedFields;
  BeginChangesBatch();
  try {
    for (TX3DField *Field : Fields)
      if (TX3DField *Initial = Field->ResetValue())
        Field->Send(*Initial);
    UpdateScheduledTransforms();
  } catch (...) {
    EndChangesBatch();
    throw;
  }
  EndChangesBatch();
}

// Poses --------------------------------------------------------------------------------------

bool TZelmarSceneCore::SetAnimationPose(const std::string &Name, Double TimeInAnimation, bool Loop,
                                        bool Forward)
{
  TTimeSensorNode *Sensor = AnimationNode(Name);
  if (Sensor == nullptr)
    return false;
  BeginChangesBatch();
  try {
    ResetAnimatedFields();
    Sensor->FakeTimeAt(Loop, Forward, TimeInAnimation, NextEventTime(), nullptr);
    UpdateScheduledTransforms();
  } catch (...) {
    EndChangesBatch();
    throw;
  }
  EndChangesBatch();
  return true;
}

void TZelmarSceneCore::ShowPendingAnimationPose()
{
  if (!FAnimationRequestPending)
    return;
  BeginChangesBatch();
  try {
    ResetAnimatedFields();
    if (FRequestedAnimation != nullptr)
      FRequestedAnimation->FakeTimeAt(FRequest.Loop, FRequest.Forward, FRequest.InitialTime, NextEventTime(),
                                      nullptr);
    UpdateScheduledTransforms();
  } catch (...) {
    EndChangesBatch();
    throw;
  }
  EndChangesBatch();
}

// Transition blending ------------------------------------------------------------------------

void TZelmarSceneCore::PrepareTransitionBlend(TTimeDependentFunctionality *F)
{
  F->SetPartialSend(nullptr);
  const Double D = FPlayingTransitionDuration;
  if (D == 0 || FPlayingAnimation == nullptr || F != FPlayingAnimation->TimeFunctionality())
    return;
  const Double Now = GetTime();
  const Double S = FPlayingAnimationStart;
  if (!(S <= Now && Now < S + D))
    return;
  FTransitionPartialSend = std::make_unique<TPartialSend>();
  TPartialSend &P = *FTransitionPartialSend;
  const Double T = (Now - S) / D;
  if (FPreviousAnimation != nullptr) {
    // The previous animation's pose fades out; fields that cannot blend keep the new one.
    P.SetPartial(Single(1 - T));
    P.SetIgnoreIfCannotLerp(true);
    FPreviousAnimation->FakeTimeAt(FPreviousLoop, FPreviousForward, (Now - S) + FPreviousAnimationElapsed,
                                   NextEventTime(), &P);
  }
  P.SetPartial(Single(T));
  P.SetIgnoreIfCannotLerp(false);
  F->SetPartialSend(&P);
}

namespace {

bool SameFieldLists(const std::vector<TX3DField *> &A, const std::vector<TX3DField *> &B)
{
  return A == B;
}

} // namespace

void TZelmarSceneCore::FinishTransitionBlend(TTimeDependentFunctionality *F)
{
  if (F->PartialSend() == nullptr)
    return;
  F->SetPartialSend(nullptr);
  std::unique_ptr<TPartialSend> P = std::move(FTransitionPartialSend);
  // Each field once, in the order it was first affected.
  std::vector<TX3DField *> Fields;
  const TX3DFieldList &Affected = P->AffectedFields();
  for (Integer I = 0; I < Affected.Count(); ++I)
    if (std::find(Fields.begin(), Fields.end(), Affected[I]) == Fields.end())
      Fields.push_back(Affected[I]);
  P.reset();
  for (TX3DField *Field : Fields)
    Field->ApplyPartials();
  if (FBlending && !SameFieldLists(FBlendedFields, Fields))
    for (TX3DField *Old : FBlendedFields)
      if (std::find(Fields.begin(), Fields.end(), Old) == Fields.end())
        Old->ForgetPartials();
  FBlendedFields = std::move(Fields);
  FBlending = true;
}

void TZelmarSceneCore::EndTransitionBlend()
{
  if (!FBlending)
    return;
  // The old pose has faded out: a field that only it set (the playing animation's plain
  // values end the blending of the others) goes back to its value from the rebuild, instead
  // of keeping the last blended step's share of the old pose.
  const std::vector<TX3DField *> Fields = std::move(FBlendedFields);
  FBlendedFields.clear();
  FBlending = false;
  for (TX3DField *Field : Fields) {
    const bool OnlyOldPose = Field->PartialReceived() != nullptr;
    Field->ForgetPartials();
    if (OnlyOldPose)
      if (TX3DField *Initial = Field->ResetValue())
        Field->Send(*Initial);
  }
}

// Skipping steps -------------------------------------------------------------------------------

void TZelmarSceneCore::SetAnimateSkipTicks(Cardinal Value)
{
  if (Value == FAnimateSkipTicks)
    return;
  FAnimateSkipTicks = Value;
  // Main thread only: one generator for the process, seeded once.
  static std::minstd_rand Random(std::random_device{}());
  FSkipTicksLeft = std::uniform_int_distribution<Cardinal>(0, Value)(Random);
}

} // namespace zelmar
