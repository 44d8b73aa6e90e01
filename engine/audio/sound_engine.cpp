/*
 * Runs sound playback over an exchangeable back end. A play opens the context on demand, takes a
 * source from the inherited allocator, sets it up and starts it; loads go through a cache of
 * counted buffers keyed by absolute URL. Two flags steer this: FIsContextOpen says that an open
 * was requested, FIsContextOpenSuccess that the back end really opened. Settings live in fields,
 * so they can change while the context is closed and are sent at the next open. Opening goes back
 * end, allocator, buffers; closing goes allocator, buffers, back end.
 */
#include "engine/audio/sound_engine.h"

#include <algorithm>

#include "engine/audio/openal_sound_backend.h"
#include "engine/audio/repo_sound_engine.h"
#include "engine/audio/vorbis_decoder.h"
#include "engine/base/application_properties.h"
#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"
#include "engine/base/parameters.h"
#include "engine/files/uri.h"

namespace zelmar {

namespace {

TGlobalOwner<TRepoSoundEngine> &EngineInstance()
{
  static TGlobalOwner<TRepoSoundEngine> Instance;
  return Instance;
}

// The values are row numbers in SoundOptions, so both lists have to keep the same order:
// --no-sound is row 1 and arrives in OptionProc as soNoSound.
enum TSoundOption : Integer { soAudioDevice, soNoSound };

constexpr TOption SoundOptions[] = {
    {0, "audio-device", oaRequired},
    {0, "no-sound", oaNone},
};

} // namespace

TRepoSoundEngine &SoundEngine()
{
  auto &Instance = EngineInstance();
  if (!Instance)
    Instance = std::make_unique<TRepoSoundEngine>();
  return *Instance;
}

TRepoSoundEngine *SoundEngineIfExists()
{
  return EngineInstance().get();
}

void FinalizeSoundEngine()
{
  // Moved out first: sounds freed while the engine ends see no engine.
  std::unique_ptr<TRepoSoundEngine> Engine = EngineInstance().Take();
  Engine.reset();
}

TSoundEngine::TSoundEngine()
{
  FBackend = std::make_unique<TOpenALSoundEngineBackend>();
  TZelmarApplicationProperties &App = ApplicationProperties();
  // This event and OnResume both lead to SetPaused(false), which does nothing when the engine is
  // not paused, so the second of two in a row has no effect.
  App.OnInitializeJavaActivity().Add(TNotifyEvent::Method<&TSoundEngine::ApplicationResume>(this));
  App.OnResume().Add(TNotifyEvent::Method<&TSoundEngine::ApplicationResume>(this));
  App.OnPause().Add(TNotifyEvent::Method<&TSoundEngine::ApplicationPause>(this));
  App.OnUserInteraction().Add(TNotifyEvent::Method<&TSoundEngine::ApplicationUserInteraction>(this));
}

TSoundEngine::~TSoundEngine()
{
  if (TZelmarApplicationProperties *App = ApplicationProperties(false)) {
    App->OnInitializeJavaActivity().Remove(TNotifyEvent::Method<&TSoundEngine::ApplicationResume>(this));
    App->OnResume().Remove(TNotifyEvent::Method<&TSoundEngine::ApplicationResume>(this));
    App->OnPause().Remove(TNotifyEvent::Method<&TSoundEngine::ApplicationPause>(this));
    App->OnUserInteraction().Remove(TNotifyEvent::Method<&TSoundEngine::ApplicationUserInteraction>(this));
  }
  // In a destructor the virtual DoContextClose resolves to this class's version. It has to run
  // while the buffers and the back end still exist, since it closes both.
  ContextClose();
  FSoundBuffers.clear();
  FDevices.reset();
}

void TSoundEngine::ApplicationUserInteraction(TObject *)
{
  if (FIsContextOpenSuccess)
    FBackend->UserInteraction();
}

void TSoundEngine::ContextOpen()
{
  if (FPaused || FIsContextOpen)
    return;
  // Set before the attempt and kept after a failure, so later plays do not try a missing device
  // again; ContextClose clears it and makes a new attempt possible.
  FIsContextOpen = true;
  DoContextOpen();
}

void TSoundEngine::ContextClose()
{
  if (!FIsContextOpen)
    return;
  FIsContextOpen = false;
  DoContextClose();
}

void TSoundEngine::DoContextOpen()
{
  // A disabled engine still counts as open, but with FIsContextOpenSuccess false: plays return
  // null, and SetEnabled(true) finds an open context to reopen.
  if (!FEnabled) {
    FInformation = "Sound initialization aborted: Sound engine is disabled";
    FInformationSummary = "Disabled";
  } else {
    std::string BackendInformation, BackendSummary;
    try {
      FIsContextOpenSuccess = FBackend->ContextOpen(FDevice, BackendInformation, BackendSummary);
    } catch (const std::exception &E) {
      FIsContextOpenSuccess = false;
      BackendInformation = BackendSummary = E.what();
    }
    if (!FIsContextOpenSuccess) {
      FInformation = "Sound backend initialization failed:\n" + BackendInformation;
      FInformationSummary = "Failed: " + BackendSummary;
    } else {
      FInformation =
          "Sound backend initialized successfully:\n" + BackendInformation + "\n" + "\n" +
          FormatWithDot(
              "Allocated sound sources: min %d, max %d\n\nLibrary to decode OggVorbis available: %s",
              {MinAllocatedSources(), MaxAllocatedSources(), VorbisFileInitialized() ? "True" : "False"});
      FInformationSummary = "Initialized: " + BackendSummary;
      try {
        // The stored settings are sent at each open, because setters called while the context was
        // closed changed just the fields.
        FBackend->SetVolume(FVolume);
        FBackend->SetDistanceModel(FDistanceModel);
        FBackend->SetDopplerFactor(FDopplerFactor);
        FBackend->SetListener(FListenerPosition, FListenerDirection, FListenerUp);
        TSoundAllocator::DoContextOpen();
        // Passing false turns an unreadable file into a warning, so the remaining buffers still
        // load.
        for (auto &Buffer : FSoundBuffers)
          Buffer->ContextOpen(false);
      } catch (const std::exception &E) {
        // Reported like a failed open: the plays stay silent, nothing raises.
        ContextOpenFailed(E.what());
        // ContextOpenFailed has already logged the result and called FOnOpenClose; going on would
        // notify the listeners twice.
        return;
      }
    }
  }
  if (FLogVerbose)
    WriteLogMultiline("Sound", FInformation);
  else
    WriteLog("Sound", FInformationSummary + " (for more info: TSoundEngine.LogVerbose:=true)");
  FOnOpenClose.CallAll(this);
}

// Closes in the same order as DoContextClose, but allows for a back end that raises while half
// open. FIsContextOpen is left true, so the next play does not repeat the failed open.
void TSoundEngine::ContextOpenFailed(const std::string &Message)
{
  TSoundAllocator::DoContextClose();
  for (auto &Buffer : FSoundBuffers)
    Buffer->ContextClose();
  try {
    FBackend->ContextClose();
  } catch (const std::exception &E) {
    WriteWarning("Sound", E.what());
  }
  FIsContextOpenSuccess = false;
  FInformation = "Sound backend initialization failed:\n" + Message;
  FInformationSummary = "Failed: " + Message;
  WriteWarning("Sound", FInformationSummary);
  FOnOpenClose.CallAll(this);
}

void TSoundEngine::DoContextClose()
{
  if (FIsContextOpenSuccess) {
    TSoundAllocator::DoContextClose();
    for (auto &Buffer : FSoundBuffers)
      Buffer->ContextClose();
    FBackend->ContextClose();
    FIsContextOpenSuccess = false;
  }
  WriteLog("Sound", "Sound backend closed");
  FOnOpenClose.CallAll(this);
}

void TSoundEngine::SetDevice(const std::string &Value)
{
  if (Value == FDevice)
    return;
  // While paused, FIsContextOpen is false, so the name is just stored and the next open uses it.
  if (FIsContextOpen) {
    ContextClose();
    FDevice = Value;
    ContextOpen();
  } else
    FDevice = Value;
}

void TSoundEngine::SetEnabled(bool Value)
{
  if (Value == FEnabled)
    return;
  if (FIsContextOpen) {
    ContextClose();
    FEnabled = Value;
    ContextOpen();
  } else
    FEnabled = Value;
}

void TSoundEngine::SetVolume(Single Value)
{
  if (Value == FVolume)
    return;
  FVolume = Value;
  if (FIsContextOpenSuccess)
    FBackend->SetVolume(Value);
}

void TSoundEngine::SetDistanceModel(TSoundDistanceModel Value)
{
  if (Value == FDistanceModel)
    return;
  FDistanceModel = Value;
  if (FIsContextOpenSuccess)
    FBackend->SetDistanceModel(Value);
}

void TSoundEngine::SetDopplerFactor(Single Value)
{
  if (Value == FDopplerFactor)
    return;
  FDopplerFactor = Value;
  if (FIsContextOpenSuccess)
    FBackend->SetDopplerFactor(Value);
}

void TSoundEngine::SetPaused(bool Value)
{
  if (Value == FPaused)
    return;
  FPaused = Value;
  if (FPaused) {
    // Has to be read before ContextClose clears the flag. Open, pause, resume stores true and
    // reopens; pausing an engine that has not opened yet stores false, and the first play after
    // the resume opens it.
    FResumeToInitialized = FIsContextOpen;
    ContextClose();
  } else if (FResumeToInitialized)
    ContextOpen();
}

void TSoundEngine::UpdateListener(const TVector3 &Position, const TVector3 &Direction, const TVector3 &Up)
{
  FListenerPosition = Position;
  FListenerDirection = Direction;
  FListenerUp = Up;
  if (FIsContextOpenSuccess)
    FBackend->SetListener(Position, Direction, Up);
}

const TSoundDeviceList &TSoundEngine::Devices()
{
  if (!FDevices) {
    FDevices = std::make_unique<TSoundDeviceList>();
    // The empty name equals the initial FDevice, so DeviceCaption gives "Default Device" until
    // another device is chosen.
    FDevices->Add("", "Default Device");
    FBackend->DetectDevices(*FDevices);
  }
  return *FDevices;
}

std::string TSoundEngine::DeviceCaption()
{
  const TSoundDeviceList &List = Devices();
  for (Integer i = 0; i < List.Count(); ++i)
    if (List[i].Name == FDevice)
      return List[i].Caption;
  return "Unnamed Sound Device";
}

void TSoundEngine::SetInternalBackend(std::unique_ptr<TSoundEngineBackend> Value)
{
  if (!Value)
    throw EInternalError("TSoundEngine.SetInternalBackend: no backend");
  // The allocator and the buffers must let go of the old back end while it is still alive, which
  // is also why FBackend is replaced after the loop. The context is not reopened here; the next
  // play or ContextOpen does that.
  ContextClose();
  // Buffers hold back-end buffers of the old back end: they are made again by the new one.
  for (auto &Buffer : FSoundBuffers)
    Buffer->FBackend = Value->CreateBuffer(Buffer->SoundLoading());
  FBackend = std::move(Value);
  FDevices.reset();
}

TInternalSoundBuffer *TSoundEngine::LoadBuffer(const std::string &Url, TSoundLoading SoundLoading,
                                               bool ExceptionOnError)
{
  const std::string FullUrl = AbsoluteUri(Url);
  for (auto &Buffer : FSoundBuffers)
    if (Buffer->Url() == FullUrl) {
      // The SoundLoading of the first load stands: a later request for slStreaming gets the
      // slComplete buffer that is already there.
      ++Buffer->FReferences;
      if (FLogVerbose)
        WriteLog("Sound", FormatWithDot("Loaded sound buffer \"%s\" from cache, now it has %d references",
                                        {UriDisplay(FullUrl), Buffer->References()}));
      return Buffer.get();
    }
  FSoundBuffers.push_back(TBufferPtr(new TInternalSoundBuffer(*FBackend, SoundLoading, FullUrl)));
  TInternalSoundBuffer *Result = FSoundBuffers.back().get();
  Result->FReferences = 1;
  try {
    // The device opens on the first play: until then only the header is read.
    if (FIsContextOpenSuccess)
      Result->ContextOpen(ExceptionOnError);
    else
      Result->ReadHeader(ExceptionOnError);
  } catch (...) {
    // Takes the failed entry out again, so that a later load of this URL tries the file anew
    // instead of finding it in the cache.
    FSoundBuffers.pop_back();
    throw;
  }
  return Result;
}

TInternalSoundBuffer *TSoundEngine::LoadBuffer(const std::string &Url, bool ExceptionOnError)
{
  return LoadBuffer(Url, slComplete, ExceptionOnError);
}

TInternalSoundBuffer *TSoundEngine::LoadBuffer(const std::string &Url, Double &Duration)
{
  TInternalSoundBuffer *Result = LoadBuffer(Url, slComplete, true);
  Duration = Result->Duration();
  return Result;
}

void TSoundEngine::FreeBuffer(TInternalSoundBuffer *&Buffer)
{
  if (!Buffer)
    return;
  auto It = std::find_if(FSoundBuffers.begin(), FSoundBuffers.end(),
                         [&](const TBufferPtr &B) { return B.get() == Buffer; });
  if (It == FSoundBuffers.end())
    throw ESoundBufferNotLoaded(
        FormatWithDot("Sound buffer \"%s\" not loaded by this sound engine", {UriDisplay(Buffer->Url())}));
  // With two loads of one URL the count is 2: the first FreeBuffer leaves 1 and keeps the buffer,
  // the second reaches 0 and frees it.
  if (--(*It)->FReferences == 0) {
    // A source still playing it is released first: it must not keep the freed buffer.
    for (Integer i = 0; Sources() && i < Sources()->Count(); ++i) {
      TInternalSoundSource *S = Sources()->Items(i);
      if (S->Used() && S->Buffer() == Buffer)
        S->Release();
    }
    // Looked up again because releasing a source can run its OnRelease handler, and a handler that
    // loads or frees buffers would invalidate the iterator.
    It = std::find_if(FSoundBuffers.begin(), FSoundBuffers.end(),
                      [&](const TBufferPtr &B) { return B.get() == Buffer; });
    if (It != FSoundBuffers.end())
      FSoundBuffers.erase(It);
  }
  Buffer = nullptr;
}

TInternalSoundSource *TSoundEngine::PlaySound(const TPlaySoundParameters &Parameters)
{
  // The first play opens the device and with it loads the cached buffers, so both checks below
  // have to come after this call.
  ContextOpen();
  if (!FIsContextOpenSuccess)
    return nullptr;
  if (!Parameters.Buffer || !Parameters.Buffer->BackendIsOpen())
    return nullptr;
  TInternalSoundSource *Source = nullptr;
  try {
    Source = AllocateSound(Parameters.Priority());
    if (!Source)
      return nullptr;
    // The source may have served an earlier playback, so these values are set each time and not
    // just where they differ from a default.
    Source->SetBuffer(Parameters.Buffer);
    Source->SetLoop(Parameters.Loop);
    Source->SetPitch(Parameters.Pitch);
    Source->SetVolume(Parameters.Volume);
    Source->SetMinGain(Parameters.MinGain);
    Source->SetMaxGain(Parameters.MaxGain);
    Source->SetSpatial(Parameters.Spatial);
    Source->SetPosition(Parameters.Position);
    Source->SetReferenceDistance(Parameters.ReferenceDistance);
    Source->SetMaxDistance(Parameters.MaxDistance);
    // Comes last, so that the sound starts with the values set above. True tells the back end that
    // the buffer was assigned just before.
    Source->Backend().Play(true, Parameters.Offset);
  } catch (const std::exception &E) {
    WriteWarning("Sound", FormatWithDot("Cannot play sound \"%s\": %s",
                                        {UriDisplay(Parameters.Buffer->Url()), E.what()}));
    // Without the release a source that failed to start would stay taken. The error may also come
    // after the source has left the allocator or been released, so both are checked first.
    if (Source && Sources() && Sources()->Contains(Source) && Source->Used()) {
      try {
        Source->Release();
      } catch (const std::exception &E2) {
        WriteWarning("Sound", E2.what());
      }
    }
    return nullptr;
  }
  return Source;
}

void TSoundEngine::OptionProc(Integer OptionNum, bool, const std::string &Argument, const TSeparateArgs &)
{
  switch (OptionNum) {
  case soAudioDevice:
    SetDevice(Argument);
    break;
  case soNoSound:
    SetEnabled(false);
    break;
  default:
    throw EInternalError("ZelmarSoundEngine.OptionProc");
  }
}

void TSoundEngine::ParseParameters()
{
  Parameters().ParseOptions(SoundOptions, TOptionMethod::Method<&TSoundEngine::OptionProc>(this), true);
}

std::string TSoundEngine::ParametersHelp()
{
  const TSoundDeviceList &List = Devices();
  std::string Result = "  --audio-device DEVICE-NAME\n"
                       "                        Choose sound output device.\n";
  Result += FormatWithDot("                        Available devices (%d):", {List.Count()}) + "\n";
  for (Integer i = 0; i < List.Count(); ++i) {
    Result += std::string(26, ' ') + List[i].Caption;
    // The default entry has an empty name, so it prints as: Default Device (internal name: "").
    if (List[i].Name != List[i].Caption)
      Result += " (internal name: \"" + List[i].Name + "\")";
    Result += "\n";
  }
  Result += "  --no-sound            Turn off sound.";
  return Result;
}

} // namespace zelmar
