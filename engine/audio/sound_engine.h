#pragma once
// TSoundEngine: the process-wide sound engine (reached through SoundEngine()).
// It opens the sound context (the output device) on the first play, keeps
// the buffers shared by absolute URL with reference counts, hands out sources
// by priority (TSoundAllocator), and carries the listener, the master volume,
// the distance model, the output device and the sound command-line options.
//
//   TZelmarSound *Click = new TZelmarSound(Owner);
//   Click->SetUrl("zelmar-data:/sfx/click.wav");
//   SoundEngine().Play(Click);            // fire and forget
//
// Failures never raise out of a play: a context that cannot open or a file
// that cannot be read is a log line, and the plays stay silent. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound_allocator.h"
#include "engine/audio/sound_backend.h"
#include "engine/base/base_types.h"
#include "engine/base/callback_lists.h"
#include "engine/base/exceptions.h"
#include "engine/base/parameters.h"
#include "engine/math/vectors_generic.h"

namespace zelmar {

class TZelmarSound;
class TZelmarPlayingSound;
class TRepoSoundEngine;

ZELMAR_DECLARE_EXCEPTION(ESoundBufferNotLoaded, Exception)

class TSoundEngine : public TSoundAllocator {
  ZELMAR_CLASS_NAME(TSoundEngine)
public:
  /* Installs the OpenAL back end (nothing opens until the context does) and joins
     the application's pause, resume and user-interaction callbacks. */
  TSoundEngine();
  /* Closes the context and frees every buffer, whatever its count. */
  ~TSoundEngine() override;

  /* What the last context open said: several lines, and one line. */
  const std::string &Information() const { return FInformation; }
  const std::string &InformationSummary() const { return FInformationSummary; }

  /* Opens the context unless paused or already requested. A failure (no library,
     no device, an error while setting up) is logged and leaves
     IsContextOpenSuccess false; it never raises. */
  void ContextOpen();
  void ContextClose();
  /* The context is requested open (whether or not that succeeded). */
  bool IsContextOpen() const { return FIsContextOpen; }

  /* The output device's name; "" is the default device. Changing it reopens an open context. */
  const std::string &Device() const { return FDevice; }
  void SetDevice(const std::string &Value);
  /* False: no sound at all (the context opens as "Disabled"). Changing it reopens an open context. */
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  /* Master volume, default 1. */
  Single Volume() const { return FVolume; }
  void SetVolume(Single Value);
  TSoundDistanceModel DistanceModel() const { return FDistanceModel; }
  void SetDistanceModel(TSoundDistanceModel Value);
  Single DopplerFactor() const { return FDopplerFactor; }
  void SetDopplerFactor(Single Value);
  /* While paused the context is closed (and reopened on resume when it was open). */
  bool Paused() const { return FPaused; }
  void SetPaused(bool Value);

  const TVector3 &ListenerPosition() const { return FListenerPosition; }
  const TVector3 &ListenerDirection() const { return FListenerDirection; }
  const TVector3 &ListenerUp() const { return FListenerUp; }
  void UpdateListener(const TVector3 &Position, const TVector3 &Direction, const TVector3 &Up);

  /* The output devices: the default one, then those the back end lists (built on first use). */
  const TSoundDeviceList &Devices();
  /* The caption of the device named Device, else "Unnamed Sound Device". */
  std::string DeviceCaption();

  /* Called with the engine after each context open and close. */
  TNotifyEventList &OnOpenClose() { return FOnOpenClose; }

  /* The buffer for Url (made absolute), shared with earlier loads of the same URL
     (whatever their SoundLoading) and counted. It does not open the context:
     while the context is closed only the file's header is decoded (format,
     duration, errors), and the context's open loads every buffer. With
     ExceptionOnError a file that cannot be read raises ESoundFileError, without
     it the file's error is a warning and the buffer stays empty (plays nothing).
     An error found only when the data is decoded at the context's open is a
     warning then (LoadError). */
  TInternalSoundBuffer *LoadBuffer(const std::string &Url, TSoundLoading SoundLoading,
                                   bool ExceptionOnError = true);
  TInternalSoundBuffer *LoadBuffer(const std::string &Url, bool ExceptionOnError = true);
  /* slComplete, raising on errors; Duration gets the buffer's duration. */
  TInternalSoundBuffer *LoadBuffer(const std::string &Url, Double &Duration);
  /* Drops one reference (the last frees the buffer) and sets Buffer to null;
     nothing for null. Raises ESoundBufferNotLoaded for a buffer of another engine. */
  void FreeBuffer(TInternalSoundBuffer *&Buffer);
  /* The cached buffers in load order. */
  Integer SoundBufferCount() const { return static_cast<Integer>(FSoundBuffers.size()); }
  TInternalSoundBuffer *SoundBuffers(Integer Index) const
  {
    return FSoundBuffers.at(static_cast<size_t>(Index)).get();
  }

  /* Starts a playback and returns its source (set its OnRelease to learn when it
     ends), or null: no context, an empty buffer, or no source for this priority.
     Never raises: a back-end error is a warning and gives null. */
  TInternalSoundSource *PlaySound(const TPlaySoundParameters &Parameters);

  /* Plays Sound once through a new playing sound that frees itself when it ends. */
  void Play(TZelmarSound *Sound);
  /* Plays PlayingSound at the listener. Raises Exception when it is playing
     already; every other failure ends it at once (OnStop, then FreeOnStop). */
  void Play(TZelmarPlayingSound *PlayingSound);
  /* The play above, spatial or not, at Position. */
  void InternalPlay(TZelmarPlayingSound *PlayingSound, bool Spatial, const TVector3 &Position);

  /* Installs a back end (owned), closing the context and dropping the device list first. */
  void SetInternalBackend(std::unique_ptr<TSoundEngineBackend> Value);

  /* Consumes "--audio-device DEVICE-NAME" and "--no-sound" from Parameters(),
     leaving the other options. */
  void ParseParameters();
  /* Help text of the two options, listing the devices. */
  std::string ParametersHelp();

  /* Detailed log lines of context opens, buffer loads and sound files (default false). */
  static bool LogVerbose() { return FLogVerbose; }
  static void SetLogVerbose(bool Value) { FLogVerbose = Value; }

protected:
  void DoContextOpen() override;
  void DoContextClose() override;

private:
  using TBufferPtr = std::unique_ptr<TInternalSoundBuffer, TInternalSoundBuffer::TDeleter>;
  void OptionProc(Integer OptionNum, bool HasArgument, const std::string &Argument,
                  const TSeparateArgs &SeparateArgs);
  void ApplicationResume(TObject *) { SetPaused(false); }
  void ApplicationPause(TObject *) { SetPaused(true); }
  void ApplicationUserInteraction(TObject *);
  /* Undoes a half-made open after an error, reporting it as a failed open. */
  void ContextOpenFailed(const std::string &Message);

  std::string FInformation, FInformationSummary;
  std::string FDevice;
  Single FVolume = 1;
  bool FEnabled = true;
  bool FIsContextOpen = false;
  TSoundDistanceModel FDistanceModel = dmInverse;
  Single FDopplerFactor = 0;
  std::vector<TBufferPtr> FSoundBuffers;
  std::unique_ptr<TSoundDeviceList> FDevices;
  TNotifyEventList FOnOpenClose;
  bool FPaused = false;
  bool FResumeToInitialized = false;
  TVector3 FListenerPosition{0, 0, 0};
  TVector3 FListenerDirection{0, 0, -1};
  TVector3 FListenerUp{0, 1, 0};
  static inline bool FLogVerbose = false;
};

/* The process-wide engine, created on the first call. */
TRepoSoundEngine &SoundEngine();
/* The process-wide engine, or null when none exists (no creation). */
TRepoSoundEngine *SoundEngineIfExists();
/* Destroys the process-wide engine (the sound library's shutdown). */
void FinalizeSoundEngine();

} // namespace zelmar
