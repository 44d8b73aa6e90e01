/*
 * Plays an AudioClip through the sound engine, using the settings of the Sound node that is its
 * parent. Time events, field changes, the parent's enabled event and the opening of the engine
 * lead to UpdatePlaying, which compares the wanted state with the playing sound and stops it,
 * refreshes it or starts it. LoadSound does the loading: FSoundLoaded keeps it from repeating, and
 * FLoadingDepth keeps the engine's open/close event from re-entering it. The Sound side stores the
 * transformation at traversal and derives the world location and the scaled distances from it.
 */
#include "engine/x3d/nodes/x3d_nodes_sound.h"

#include <cmath>
#include <exception>
#include <memory>

#include "engine/audio/repo_sound_engine.h"
#include "engine/audio/sound_allocator.h"
#include "engine/audio/sound_engine.h"
#include "engine/audio/zelmar_sound.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"

namespace zelmar {

// TX3DAudioClipPlayer -------------------------------------------------------------------------

TX3DAudioClipPlayer::TX3DAudioClipPlayer(TAudioClipNode *Node) : FNode(Node)
{
  // The two objects refer to each other, so the playing sound is made first without an asset, is
  // then handed to the sound, and only then receives that sound through SetSound.
  FPlayingSound = new TZelmarPlayingSound(nullptr);
  FSound = new TZelmarSound(FPlayingSound);
  FPlayingSound->SetSound(FSound);
  SoundEngine().OnOpenClose().Add(TNotifyEvent::Method<&TAudioClipNode::SoundEngineOpenClose>(FNode));
}

TX3DAudioClipPlayer::~TX3DAudioClipPlayer()
{
  // This local owner frees the objects on leaving the destructor, after the fields are cleared and
  // the open/close method is removed, so that freeing them cannot call back into the clip.
  std::unique_ptr<TZelmarPlayingSound> Playing(FPlayingSound); // frees the sound asset too
  FPlayingSound = nullptr;
  FSound = nullptr;
  SoundEngine().OnOpenClose().Remove(TNotifyEvent::Method<&TAudioClipNode::SoundEngineOpenClose>(FNode));
}

// AudioClip ------------------------------------------------------------------------------------

void TAudioClipNode::AfterCreate()
{
  TAbstractSoundSourceNode::AfterCreate();
  TimeFunctionality()->CycleIntervalProvider =
      TDelegate<Double()>::Method<&TAudioClipNode::CycleInterval>(this);
  // The player must exist before the notifications below are added, because UpdatePlaying works on
  // its playing sound.
  FPlayer = std::make_unique<TX3DAudioClipPlayer>(this);
  const TX3DEventReceive Update = TX3DEventReceive::Method<&TAudioClipNode::ReceiveUpdatePlaying>(this);
  EventIsActive->AddNotification(Update);
  EventIsPaused->AddNotification(Update);
  FdEnabled->AddNotification(Update);
  FdGain->AddNotification(Update);
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

void TAudioClipNode::AfterParse(TX3DReaderNames &Names)
{
  TAbstractSoundSourceNode::AfterParse(Names);
  // load FALSE (the X3D standard's X3DUrlObject) defers loading until the clip plays.
  if (FdUrl->Count() > 0 && Load())
    LoadSound(true);
}

// Asks for the load again at each traversal, which catches a clip that got its URL after parsing
// or was unloaded when the engine opened. It costs little, as LoadSound returns at once when the
// state already matches.
void TAudioClipNode::BeforeTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TAbstractSoundSourceNode::BeforeTraverse(StateStack);
  if (FdUrl->Count() > 0 && Load())
    LoadSound(true);
}

// Zero and negative pitches become 1, so CycleInterval never divides by zero; NaN is passed on as
// it is.
Single TAudioClipNode::EffectivePitch() const
{
  const Single P = Pitch();
  return (P > 0 || std::isnan(P)) ? P : 1.0f;
}

// Playing time at the effective pitch: a sound of 10 seconds at pitch 2 gives a cycle of 5. A
// duration of zero or less gives 0.
Double TAudioClipNode::CycleInterval()
{
  const Double Duration = Sound()->Duration();
  return Duration > 0 ? Duration / EffectivePitch() : 0;
}

// Tries the URLs in order and keeps the first that loads; each failure is logged and the next one
// is tried.
void TAudioClipNode::LoadSound(bool Value)
{
  if (Value == FSoundLoaded)
    return;
  // Set before the attempt, so a clip whose URLs all fail still counts as loaded and is not tried
  // again until LoadSound(false) resets it.
  FSoundLoaded = Value;
  TZelmarSound *S = Sound();
  if (!Value) {
    S->SetUrl("");
    return;
  }
  const TZelmarStringList &Urls = FdUrl->Items();
  for (Integer I = 0; I < Urls.Count(); ++I) {
    const std::string Url = ResolveRelativeUrl(Urls[I]);
    if (UrlRefused(Url))
      continue;
    std::string Error, ErrorClass = "Exception";
    // While the depth is above zero SoundEngineOpenClose does nothing, so an engine that opens
    // during SetUrl cannot unload the sound being loaded.
    ++FLoadingDepth;
    try {
      S->SetUrl(Url);
      // The engine reports a file it cannot read through the buffer instead of raising.
      if (!S->Buffer() || S->Duration() < 0)
        Error = S->Buffer() ? S->Buffer()->LoadError() : "no sound buffer";
    } catch (const std::exception &E) {
      Error = E.what();
    }
    --FLoadingDepth;
    if (Error.empty()) {
      // Without a scene there is no event time, so the duration is not announced, but the sound
      // stays loaded.
      if (TX3DEventsEngine *Scene = this->Scene())
        EventDuration_changed->Send(static_cast<Double>(S->Duration()), Scene->NextEventTime());
      return;
    }
    S->SetUrl("");
    WriteWarning("Audio", Format("Error %s when loading %s from URL \"%s\": %s",
                                 {ErrorClass, "sound file", UriDisplay(Url), Error}));
  }
}

// Gives null both for a clip without a parent and for a first parent that is not a Sound;
// UpdatePlaying treats either as a reason to be silent.
TSoundNode *TAudioClipNode::ParentSound()
{
  if (ParentFieldsCount() == 0)
    return nullptr;
  if (ParentFieldsCount() > 1)
    WarningOnce(FMultipleParentsWarningDone,
                "Multiple parents of AudioClip node, only the first one will be used");
  return dynamic_cast<TSoundNode *>(ParentFieldsNode(0));
}

void TAudioClipNode::ApplyParameters(TSoundNode *Parent)
{
  PlayingSound()->SetLoop(Loop());
  TZelmarSound *S = Sound();
  S->SetPriority(Parent->Priority());
  // Gain and intensity multiply: 0.5 and 0.8 give a volume of 0.4.
  S->SetVolume(Gain() * Parent->Intensity());
  S->SetPitch(EffectivePitch());
  // The distances are given in the Sound's local units, so the scale from the last traversal
  // applies: a MaxFront of 10 under a scale of 2 becomes 20.
  S->SetReferenceDistance(Parent->MinFront() * Parent->TransformationScale());
  S->SetMaxDistance(Parent->MaxFront() * Parent->TransformationScale());
}

// Can be called at any time and repeatedly, since it acts on the difference between the wanted and
// the actual state. A paused clip is stopped just like an inactive or disabled one.
void TAudioClipNode::UpdatePlaying()
{
  TSoundNode *Parent = ParentSound();
  TTimeDependentFunctionality *Time = TimeFunctionality();
  TZelmarPlayingSound *Playing = PlayingSound();
  if (!Time->IsActive() || Time->IsPaused() || !Enabled() || !Parent || !Parent->Enabled()) {
    if (Playing->Playing())
      Playing->Stop();
    return;
  }
  if (Playing->Playing()) {
    ApplyParameters(Parent);
    return;
  }
  // The back end opens first, with this clip counted as loading: opening it inside the
  // play call would reload the clip's buffer while that call holds it.
  ++FLoadingDepth;
  try {
    SoundEngine().ContextOpen();
  } catch (...) {
    --FLoadingDepth;
    throw;
  }
  --FLoadingDepth;
  // A clip with load FALSE gets its file here, on its first play; for a loaded clip this does
  // nothing.
  LoadSound(true);
  ApplyParameters(Parent);
  SoundEngine().InternalPlay(Playing, Parent->SourceSpatial(), Parent->SourceLocation());
}

void TAudioClipNode::ReceiveUpdatePlaying(TX3DEvent &, const TX3DField &, const TX3DTime &)
{
  UpdatePlaying();
}

// When the engine opens outside a load, the sound is dropped and UpdatePlaying loads it again if
// it should be heard. An inactive clip stays unloaded until a later traversal or play.
void TAudioClipNode::SoundEngineOpenClose(TObject *)
{
  if (FLoadingDepth == 0 && SoundEngine().IsContextOpen()) {
    LoadSound(false);
    UpdatePlaying();
  }
}

// Sound ----------------------------------------------------------------------------------------

void TSoundNode::AfterCreate()
{
  TAbstractSoundNode::AfterCreate();
  FdLocation->AddNotification(TX3DEventReceive::Method<&TSoundNode::ReceiveLocation>(this));
  FdEnabled->AddNotification(TX3DEventReceive::Method<&TSoundNode::ReceiveEnabled>(this));
}

void TSoundNode::ReceiveLocation(TX3DEvent &, const TX3DField &, const TX3DTime &)
{
  UpdateSoundSource();
}

void TSoundNode::ReceiveEnabled(TX3DEvent &, const TX3DField &, const TX3DTime &)
{
  if (auto *Clip = dynamic_cast<TAudioClipNode *>(FdSource->Value()))
    Clip->UpdatePlaying();
}

// A non-null result from the callback ends the enumeration and is returned, so the source is
// visited only if the inherited children gave none.
void *TSoundNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  if (void *Result = TAbstractSoundNode::EnumerateActiveChildren(Func))
    return Result;
  if (TX3DNode *Source = FdSource->Value())
    return Func(this, Source);
  return nullptr;
}

void TSoundNode::BeforeTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TAbstractSoundNode::BeforeTraverse(StateStack);
  // Kept because a location event can arrive between traversals, when no state stack is at hand;
  // WorldLocation then uses these last values.
  FTransformation = StateStack.Top().Transformation.Transform;
  FTransformationScale = StateStack.Top().Transformation.Scale;
  UpdateSoundSource();
}

TVector3 TSoundNode::WorldLocation() const
{
  return FTransformation.MultPoint(Location());
}

void TSoundNode::UpdateSoundSource()
{
  FSourceLocation = WorldLocation();
  FSourceSpatial = Spatialize();
}

} // namespace zelmar
