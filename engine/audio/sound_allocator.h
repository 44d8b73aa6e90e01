#pragma once
// The pool of sound sources and the rule that hands them out by priority
// (TSoundAllocator, the base of the sound engine), the buffers shared by URL
// (TInternalSoundBuffer) and the parameters of one playback. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_backend.h"
#include "engine/base/application_properties.h"
#include "engine/base/base_types.h"
#include "engine/base/delegate.h"
#include "engine/base/object.h"
#include "engine/base/timers.h"
#include "engine/math/vectors_generic.h"

namespace zelmar {

class TSoundEngine;

/* One loaded sound, shared by every sound with the same absolute URL and
   counted by its holders. Only the sound engine creates and destroys buffers
   (LoadBuffer, FreeBuffer and the engine's own end), so a buffer cannot be
   freed while others still hold it. */
class TInternalSoundBuffer : public TObject {
  ZELMAR_CLASS_NAME(TInternalSoundBuffer)
public:
  TInternalSoundBuffer(const TInternalSoundBuffer &) = delete;
  TInternalSoundBuffer &operator=(const TInternalSoundBuffer &) = delete;

  /* The absolute URL, the cache key. */
  const std::string &Url() const { return FUrl; }
  TSoundLoading SoundLoading() const { return FSoundLoading; }
  TSoundBufferBackend &Backend() const { return *FBackend; }
  /* The back-end buffer holds loaded data. */
  bool BackendIsOpen() const { return FBackendIsOpen; }
  /* Why the last load (or the header read before the context opened) failed,
     the text of its warning; empty once loaded. */
  const std::string &LoadError() const { return FLoadError; }
  Integer References() const { return FReferences; }
  /* Seconds; from the file's header while the context is closed; -1 when
     neither the back-end buffer nor the header was read. */
  Double Duration() const;
  /* Like Duration: 0 when unknown. */
  Cardinal Channels() const;
  /* Like Duration: 0 when unknown. */
  Single Frequency() const;

private:
  friend class TSoundEngine;
  struct TDeleter {
    void operator()(TInternalSoundBuffer *Buffer) const { delete Buffer; }
  };
  friend struct TDeleter;
  TInternalSoundBuffer(TSoundEngineBackend &Backend, TSoundLoading SoundLoading, const std::string &Url);
  ~TInternalSoundBuffer() override;
  /* Loads the back-end buffer when not loaded. Without ExceptionOnError a failure
     is a "Sound" warning and the buffer stays empty. */
  void ContextOpen(bool ExceptionOnError);
  void ContextClose();
  /* Decodes the file's header (format and duration) without the back end, to
     report errors and the duration before the context opens. A failure raises
     with ExceptionOnError, else it is a "Sound" warning, LoadError says it, and
     the context's open does not try (nor warn about) the file again. */
  void ReadHeader(bool ExceptionOnError);

  std::string FUrl;
  TSoundLoading FSoundLoading;
  std::unique_ptr<TSoundBufferBackend> FBackend;
  bool FBackendIsOpen = false;
  std::string FLoadError;
  Integer FReferences = 0;
  bool FHeaderRead = false, FHeaderFailed = false;
  Double FHeaderDuration = -1;
  Cardinal FHeaderChannels = 0;
  Single FHeaderFrequency = 0;
};

class TInternalSoundSource;
/* Told that a source was released. */
using TInternalSoundSourceEvent = TDelegate<void(TInternalSoundSource *Sender)>;

/* One pooled source. The settings are cached and passed at once to the back-end source. */
class TInternalSoundSource : public TObject {
  ZELMAR_CLASS_NAME(TInternalSoundSource)
public:
  /* Creates the back-end source and opens it; its errors (ENoMoreSources) pass on. */
  explicit TInternalSoundSource(TSoundEngineBackend &Backend);
  /* Closes the back-end source. */
  ~TInternalSoundSource() override;
  TInternalSoundSource(const TInternalSoundSource &) = delete;
  TInternalSoundSource &operator=(const TInternalSoundSource &) = delete;

  /* Allocated to a playback. */
  bool Used() const { return FUsed; }
  /* Set by whoever plays on the source; cleared before it is called. */
  const TInternalSoundSourceEvent &OnRelease() const { return FOnRelease; }
  void SetOnRelease(const TInternalSoundSourceEvent &Value) { FOnRelease = Value; }

  /* Priority of the current playback, 0..1; the setter passes it to the back end. */
  Single Priority() const { return FPriority; }
  void SetPriority(Single Value);
  const TVector3 &Position() const { return FPosition; }
  void SetPosition(const TVector3 &Value);
  const TVector3 &Velocity() const { return FVelocity; }
  void SetVelocity(const TVector3 &Value);
  bool Loop() const { return FLoop; }
  void SetLoop(bool Value);
  bool Spatial() const { return FSpatial; }
  void SetSpatial(bool Value);
  Single Volume() const { return FVolume; }
  void SetVolume(Single Value);
  Single MinGain() const { return FMinGain; }
  void SetMinGain(Single Value);
  Single MaxGain() const { return FMaxGain; }
  void SetMaxGain(Single Value);
  Single Pitch() const { return FPitch; }
  void SetPitch(Single Value);
  Single ReferenceDistance() const { return FReferenceDistance; }
  void SetReferenceDistance(Single Value);
  Single MaxDistance() const { return FMaxDistance; }
  void SetMaxDistance(Single Value);
  TInternalSoundBuffer *Buffer() const { return FBuffer; }
  /* Passes the back-end buffer when Value is loaded, none otherwise. */
  void SetBuffer(TInternalSoundBuffer *Value);
  /* The back end's playing position in seconds (not cached). */
  Single Offset();
  void SetOffset(Single Value);

  TSoundSourceBackend &Backend() const { return *FBackend; }
  bool BackendIsOpen() const { return FBackendIsOpen; }

  /* Ends the playback: not Used, back-end Stop, no buffer, then OnRelease (cleared
     first, so that it may start a new playback on this source). */
  virtual void Release();

private:
  friend class TSoundAllocator;
  /* One refresh: releases a used source whose sound ended. */
  void Update(Double SecondsPassed);

  bool FUsed = false;
  TInternalSoundSourceEvent FOnRelease;
  Single FPriority = 0;
  TVector3 FPosition{0, 0, 0};
  TVector3 FVelocity{0, 0, 0};
  bool FLoop = false;
  bool FSpatial = false;
  Single FVolume = 1;
  Single FMinGain = 0;
  Single FMaxGain = 1;
  Single FPitch = 1;
  Single FReferenceDistance = 1;
  Single FMaxDistance = 10000;
  TInternalSoundBuffer *FBuffer = nullptr;
  std::unique_ptr<TSoundSourceBackend> FBackend;
  bool FBackendIsOpen = false;
};

/* An owning list of sources. */
class TInternalSoundSourceList : public TObject {
  ZELMAR_CLASS_NAME(TInternalSoundSourceList)
public:
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TInternalSoundSource *Items(Integer Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  TInternalSoundSource *operator[](Integer Index) const { return Items(Index); }
  void Add(std::unique_ptr<TInternalSoundSource> Source) { FItems.push_back(std::move(Source)); }
  bool Contains(const TInternalSoundSource *Source) const
  {
    for (const auto &S : FItems)
      if (S.get() == Source)
        return true;
    return false;
  }
  /* Used sources first, higher Priority first among them (not stable). */
  void SortByPriority();
  /* Removes the entries from Index on and hands them over. */
  std::vector<std::unique_ptr<TInternalSoundSource>> ExtractFrom(Integer Index);

private:
  std::vector<std::unique_ptr<TInternalSoundSource>> FItems;
};

/* One request to play a buffer; the caller creates and frees it. */
class TPlaySoundParameters : public TObject {
  ZELMAR_CLASS_NAME(TPlaySoundParameters)
public:
  TInternalSoundBuffer *Buffer = nullptr;
  bool Spatial = false;
  bool Loop = false;
  Single Volume = 1;
  Single MinGain = 0;
  Single MaxGain = 1;
  TVector3 Position{0, 0, 0};
  Single Pitch = 1;
  Single ReferenceDistance = 1;
  Single MaxDistance = 10000;
  /* Start offset, seconds. */
  Single Offset = 0;

  Single Priority() const { return FPriority; }
  /* Outside 0..1: a warning, and the value clamped. */
  void SetPriority(Single Value);

private:
  Single FPriority = 0.5f;
};

/* The pool of sources and their allocation by priority. The pool exists while
   the context is open: MinAllocatedSources sources are made when it opens and it
   grows on demand up to MaxAllocatedSources. */
class TSoundAllocator : public TObject {
  ZELMAR_CLASS_NAME(TSoundAllocator)
public:
  TSoundAllocator();
  ~TSoundAllocator() override;
  TSoundAllocator(const TSoundAllocator &) = delete;
  TSoundAllocator &operator=(const TSoundAllocator &) = delete;

  /* Sources made when the context opens (default 4); a larger value grows an open pool at once. */
  Cardinal MinAllocatedSources() const { return FMinAllocatedSources; }
  void SetMinAllocatedSources(Cardinal Value);
  /* The pool never grows beyond it (default 16); a smaller value frees the sources
     of lowest priority at once. */
  Cardinal MaxAllocatedSources() const { return FMaxAllocatedSources; }
  void SetMaxAllocatedSources(Cardinal Value);
  /* The pool; null while the context is closed. */
  const TInternalSoundSourceList *Sources() const { return FSources.get(); }
  TSoundEngineBackend &Backend() const { return *FBackend; }
  /* The back end opened. */
  bool IsContextOpenSuccess() const { return FIsContextOpenSuccess; }

  /* A source for a playback of Priority, marked Used (a used one taken from a
     playback of lower or equal priority is released first), or null: no context,
     or every source plays something more important. */
  TInternalSoundSource *AllocateSound(Single Priority);
  /* Releases every used source. */
  void StopAllSounds();
  /* The per-frame update (the application's update callbacks): the back end's
     Update, and at most every 0.1 s a refresh that releases finished sources. */
  void Update();

  /* The clock of the refresh (TimerNow unless a test replaces it). */
  using TTimerFunction = TTimerResult (*)();
  void SetTimerFunction(TTimerFunction Value) { FTimerFunction = Value ? Value : &TimerNow; }

protected:
  /* Makes the pool and joins the update callbacks. */
  virtual void DoContextOpen();
  /* Releases and frees the pool and leaves the update callbacks. */
  virtual void DoContextClose();

  std::unique_ptr<TSoundEngineBackend> FBackend;
  bool FIsContextOpenSuccess = false;

private:
  void UpdateEvent(TObject *) { Update(); }
  std::unique_ptr<TInternalSoundSource> NewSource();

  std::unique_ptr<TInternalSoundSourceList> FSources;
  Cardinal FMinAllocatedSources = 4;
  Cardinal FMaxAllocatedSources = 16;
  TTimerResult FLastSoundRefresh;
  TTimerFunction FTimerFunction = &TimerNow;
};

} // namespace zelmar
