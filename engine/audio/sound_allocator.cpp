/*
 * Keeps a pool of playback sources while the sound context is open and decides who gets one when
 * they run short. DoContextOpen fills the pool and hooks Update into the application's update
 * callbacks. AllocateSound hands out a source marked used, and Release takes it back when Update
 * sees the sound ended or a request of equal or higher priority claims it. Release calls the
 * owner's callback, which may re-enter the allocator, so the code that releases pool sources looks
 * at the pool again afterwards. Buffers load on their own and reach a source's back end through
 * SetBuffer.
 */
#include "engine/audio/sound_allocator.h"

#include <algorithm>

#include "engine/audio/sound_file.h"

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/uri.h"

namespace zelmar {

// TInternalSoundBuffer ------------------------------------------------------

TInternalSoundBuffer::TInternalSoundBuffer(TSoundEngineBackend &Backend, TSoundLoading SoundLoading,
                                           const std::string &Url)
    : FUrl(Url), FSoundLoading(SoundLoading), FBackend(Backend.CreateBuffer(SoundLoading))
{
  if (!FBackend)
    throw EInternalError("TInternalSoundBuffer: the sound backend created no buffer");
}

TInternalSoundBuffer::~TInternalSoundBuffer()
{
  ContextClose();
}

// The loaded back end wins over the header values. After ContextClose the answer falls back to the
// header if it was read, otherwise to -1, so a caller must expect a negative duration.
Double TInternalSoundBuffer::Duration() const
{
  return FBackendIsOpen ? FBackend->Duration() : FHeaderRead ? FHeaderDuration : -1;
}

Cardinal TInternalSoundBuffer::Channels() const
{
  return FBackendIsOpen ? FBackend->Channels() : FHeaderRead ? FHeaderChannels : 0;
}

Single TInternalSoundBuffer::Frequency() const
{
  return FBackendIsOpen ? FBackend->Frequency() : FHeaderRead ? FHeaderFrequency : 0;
}

void TInternalSoundBuffer::ReadHeader(bool ExceptionOnError)
{
  // One attempt settles it: a remembered failure returns quietly here, even when ExceptionOnError
  // is true.
  if (FHeaderRead || FHeaderFailed)
    return;
  try {
    const TStreamedSoundFile File(FUrl);
    FHeaderDuration = File.Duration();
    FHeaderChannels = File.Channels();
    FHeaderFrequency = File.Frequency();
    // Set only after all three values are stored, so a reader that throws halfway never exposes a
    // partly filled header.
    FHeaderRead = true;
    FLoadError.clear();
  } catch (const std::exception &E) {
    // A raised error leaves FHeaderFailed unset, so a later call or ContextOpen tries the file
    // again; only the warning path below marks the file as failed for good.
    if (ExceptionOnError)
      throw;
    FHeaderFailed = true;
    FLoadError = E.what();
    WriteWarning("Sound",
                 FormatWithDot("Sound file \"%s\" cannot be loaded: %s", {UriDisplay(FUrl), E.what()}));
  }
}

void TInternalSoundBuffer::ContextOpen(bool ExceptionOnError)
{
  // A file whose header could not be read was reported once already.
  if (FBackendIsOpen || FHeaderFailed)
    return;
  if (ExceptionOnError) {
    FBackend->ContextOpen(FUrl);
    FBackendIsOpen = true;
    return;
  }
  try {
    FBackend->ContextOpen(FUrl);
    FBackendIsOpen = true;
    FLoadError.clear();
  } catch (const std::exception &E) {
    FLoadError = E.what();
    WriteWarning("Sound",
                 FormatWithDot("Sound file \"%s\" cannot be loaded: %s", {UriDisplay(FUrl), E.what()}));
  }
}

void TInternalSoundBuffer::ContextClose()
{
  // The flag makes a second close do nothing, which the destructor relies on when the context was
  // closed earlier. The header values stay.
  if (FBackendIsOpen) {
    FBackendIsOpen = false;
    FBackend->ContextClose();
  }
}

// TInternalSoundSource ------------------------------------------------------

TInternalSoundSource::TInternalSoundSource(TSoundEngineBackend &Backend) : FBackend(Backend.CreateSource())
{
  if (!FBackend)
    throw EInternalError("TInternalSoundSource: the sound backend created no source");
  // If this throws, the destructor does not run, because construction never finished; the
  // unique_ptr still frees the back-end source, without a ContextClose.
  FBackend->ContextOpen();
  FBackendIsOpen = true;
}

TInternalSoundSource::~TInternalSoundSource()
{
  if (FBackendIsOpen) {
    FBackendIsOpen = false;
    FBackend->ContextClose();
  }
}

void TInternalSoundSource::SetPriority(Single Value)
{
  FPriority = Value;
  FBackend->SetPriority(Value);
}

void TInternalSoundSource::SetPosition(const TVector3 &Value)
{
  FPosition = Value;
  FBackend->SetPosition(Value);
}

void TInternalSoundSource::SetVelocity(const TVector3 &Value)
{
  FVelocity = Value;
  FBackend->SetVelocity(Value);
}

void TInternalSoundSource::SetLoop(bool Value)
{
  FLoop = Value;
  FBackend->SetLoop(Value);
}

void TInternalSoundSource::SetSpatial(bool Value)
{
  FSpatial = Value;
  FBackend->SetSpatial(Value);
}

void TInternalSoundSource::SetVolume(Single Value)
{
  FVolume = Value;
  FBackend->SetVolume(Value);
}

void TInternalSoundSource::SetMinGain(Single Value)
{
  FMinGain = Value;
  FBackend->SetMinGain(Value);
}

void TInternalSoundSource::SetMaxGain(Single Value)
{
  FMaxGain = Value;
  FBackend->SetMaxGain(Value);
}

void TInternalSoundSource::SetPitch(Single Value)
{
  FPitch = Value;
  FBackend->SetPitch(Value);
}

void TInternalSoundSource::SetReferenceDistance(Single Value)
{
  FReferenceDistance = Value;
  FBackend->SetReferenceDistance(Value);
}

void TInternalSoundSource::SetMaxDistance(Single Value)
{
  FMaxDistance = Value;
  FBackend->SetMaxDistance(Value);
}

// The pointer is borrowed, not owned. A buffer that is not loaded yet gives the back end null, and
// loading it later changes nothing here until SetBuffer is called again.
void TInternalSoundSource::SetBuffer(TInternalSoundBuffer *Value)
{
  FBuffer = Value;
  FBackend->SetBuffer(Value && Value->BackendIsOpen() ? &Value->Backend() : nullptr);
}

Single TInternalSoundSource::Offset()
{
  return FBackend->GetOffset();
}

void TInternalSoundSource::SetOffset(Single Value)
{
  FBackend->SetOffset(Value);
}

// Only the used mark, the buffer and the callback are reset. Loop, volume, pitch, position and the
// rest keep the last playback's values, so whoever plays next must set each one that matters.
void TInternalSoundSource::Release()
{
  FUsed = false;
  FBackend->Stop();
  SetBuffer(nullptr);
  if (FOnRelease) {
    // The copy is needed because the callback may install a new OnRelease on this source; clearing
    // the member after the call would wipe out that new owner's handler.
    const TInternalSoundSourceEvent Callback = FOnRelease;
    FOnRelease = nullptr;
    Callback(this);
  }
}

void TInternalSoundSource::Update(Double SecondsPassed)
{
  if (!FUsed)
    return;
  if (!FBackendIsOpen) {
    Release();
    return;
  }
  FBackend->Update(SecondsPassed);
  if (!FBackend->PlayingOrPaused())
    Release();
}

// TInternalSoundSourceList --------------------------------------------------

void TInternalSoundSourceList::SortByPriority()
{
  std::sort(FItems.begin(), FItems.end(), [](const auto &A, const auto &B) {
    // Unused sources go last so that cutting the tail costs idle ones first: used 0.2, unused,
    // used 0.9 becomes 0.9, 0.2, unused. Two unused sources compare as equal, as std::sort's
    // strict ordering requires.
    if (A->Used() != B->Used())
      return A->Used();
    return A->Used() && A->Priority() > B->Priority();
  });
}

std::vector<std::unique_ptr<TInternalSoundSource>> TInternalSoundSourceList::ExtractFrom(Integer Index)
{
  std::vector<std::unique_ptr<TInternalSoundSource>> Result;
  if (Index < 0 || Index >= Count())
    return Result;
  Result.assign(std::make_move_iterator(FItems.begin() + Index), std::make_move_iterator(FItems.end()));
  // The moved-from tail holds null pointers; dropping them keeps each entry of the list
  // dereferenceable.
  FItems.resize(static_cast<size_t>(Index));
  return Result;
}

// TPlaySoundParameters ------------------------------------------------------

void TPlaySoundParameters::SetPriority(Single Value)
{
  // NaN fails both comparisons in the other order: test for the valid range.
  if (!(Value >= 0 && Value <= 1)) {
    WriteWarning("", FormatWithDot("Sound priority must be within 0..1 range, but is %f", {Value}));
    // 1.5 becomes 1 and -0.2 becomes 0; NaN is not greater than 1, so it becomes 0 too.
    Value = Value > 1 ? 1.0f : 0.0f;
  }
  FPriority = Value;
}

// TSoundAllocator -----------------------------------------------------------

TSoundAllocator::TSoundAllocator() = default;

TSoundAllocator::~TSoundAllocator()
{
  // The engine closed the context already; a leftover pool is freed quietly.
  if (ApplicationProperties(false))
    ApplicationProperties().OnUpdate().Remove(TNotifyEvent::Method<&TSoundAllocator::UpdateEvent>(this));
}

std::unique_ptr<TInternalSoundSource> TSoundAllocator::NewSource()
{
  return std::make_unique<TInternalSoundSource>(*FBackend);
}

void TSoundAllocator::DoContextOpen()
{
  FSources = std::make_unique<TInternalSoundSourceList>();
  for (Cardinal i = 0; i < FMinAllocatedSources; ++i)
    FSources->Add(NewSource());
  // Starts the refresh clock at the opening, so the first interval does not include time spent
  // with the context closed.
  FLastSoundRefresh = FTimerFunction();
  ApplicationProperties().OnUpdate().Add(TNotifyEvent::Method<&TSoundAllocator::UpdateEvent>(this));
}

void TSoundAllocator::DoContextClose()
{
  if (FSources) {
    // Taken out first: OnRelease callbacks must not find a pool being freed.
    std::unique_ptr<TInternalSoundSourceList> Sources = std::move(FSources);
    for (Integer i = 0; i < Sources->Count(); ++i)
      if (Sources->Items(i)->Used())
        Sources->Items(i)->Release();
  }
  if (ApplicationProperties(false))
    ApplicationProperties().OnUpdate().Remove(TNotifyEvent::Method<&TSoundAllocator::UpdateEvent>(this));
}

void TSoundAllocator::Update()
{
  if (FIsContextOpenSuccess)
    FBackend->Update();
  if (!FSources)
    return;
  const TTimerResult Now = FTimerFunction();
  const Double SecondsPassed = TimerSecondsBetween(Now, FLastSoundRefresh);
  // At 60 frames a second about every seventh frame gets past this. Until then a finished source
  // still counts as used, which is why AllocateSound also asks the back end.
  if (!(SecondsPassed > 0.1))
    return;
  FLastSoundRefresh = Now;
  // A release callback may change the pool (new playbacks, a closed context): re-read it at each step.
  for (Integer i = 0; FSources && i < FSources->Count(); ++i)
    FSources->Items(i)->Update(SecondsPassed);
}

// Tries the least disruptive choice first: an idle source, then one whose sound has ended, then a
// new one below the maximum, and last the least important playback.
TInternalSoundSource *TSoundAllocator::AllocateSound(Single Priority)
{
  if (!FSources)
    return nullptr;
  TInternalSoundSource *Result = nullptr;
  Integer MinPriorityIndex = -1;
  for (Integer i = 0; i < FSources->Count(); ++i) {
    TInternalSoundSource *S = FSources->Items(i);
    if (!S->Used()) {
      Result = S;
      break;
    }
    // Matters only when no idle source was found, so the scan has then covered the whole pool. The
    // strict comparison keeps the earliest of equal priorities.
    if (MinPriorityIndex == -1 || S->Priority() < FSources->Items(MinPriorityIndex)->Priority())
      MinPriorityIndex = i;
  }

  // A used source whose sound ended before the refresh noticed it.
  if (!Result)
    for (Integer i = 0; i < FSources->Count(); ++i)
      if (!FSources->Items(i)->Backend().PlayingOrPaused()) {
        Result = FSources->Items(i);
        break;
      }

  if (!Result && FSources->Count() < static_cast<Int64>(FMaxAllocatedSources)) {
    try {
      FSources->Add(NewSource());
      Result = FSources->Items(FSources->Count() - 1);
    } catch (const ENoMoreSources &) {
      // The library has no more voices: go on with the pool as it is.
    }
  }

  // Equal priority is enough to take over. With a full pool whose lowest playback is 0.5, a
  // request of 0.5 replaces it and one of 0.4 gets null.
  if (!Result && MinPriorityIndex != -1 && FSources->Items(MinPriorityIndex)->Priority() <= Priority)
    Result = FSources->Items(MinPriorityIndex);

  if (Result) {
    if (Result->Used()) {
      Result->Release();
      // The previous owner's OnRelease may have started a playback on this very
      // source, or closed the context: then there is nothing to hand out.
      if (!FSources || !FSources->Contains(Result) || Result->Used())
        return nullptr;
    }
    // Written straight to the field, so the back end does not learn the priority until someone
    // calls the source's SetPriority.
    Result->FPriority = Priority;
    Result->FUsed = true;
  }
  return Result;
}

void TSoundAllocator::StopAllSounds()
{
  // FSources is tested at each step because a release callback may close the context and leave it
  // null.
  for (Integer i = 0; FSources && i < FSources->Count(); ++i)
    if (FSources->Items(i)->Used())
      FSources->Items(i)->Release();
}

void TSoundAllocator::SetMinAllocatedSources(Cardinal Value)
{
  if (Value == FMinAllocatedSources)
    return;
  FMinAllocatedSources = Value;
  // Lowering the minimum frees nothing; it only affects the next opening.
  if (FSources)
    while (FSources->Count() < static_cast<Int64>(FMinAllocatedSources))
      FSources->Add(NewSource());
}

void TSoundAllocator::SetMaxAllocatedSources(Cardinal Value)
{
  if (Value == FMaxAllocatedSources)
    return;
  FMaxAllocatedSources = Value;
  if (FSources && static_cast<Int64>(FMaxAllocatedSources) < FSources->Count()) {
    FSources->SortByPriority();
    // Taken out of the pool before their owners hear of the release.
    auto Removed = FSources->ExtractFrom(static_cast<Integer>(FMaxAllocatedSources));
    for (auto &S : Removed)
      if (S->Used())
        S->Release();
  }
}

} // namespace zelmar
