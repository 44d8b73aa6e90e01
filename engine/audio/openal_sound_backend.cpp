/*
 * Drives OpenAL for the sound engine: one object opens the device and context, creates buffer and
 * source objects, and places the listener. A context has to be current before buffers and sources
 * can do their OpenAL work. SetBuffer ties a source to a buffer and Play starts it: a complete
 * buffer is attached directly, while a streamed one gets a TOpenALStreaming that keeps a queue on
 * the source filled. Play and SetPitch maintain a start time on the engine's clock, from which
 * GetOffset computes the position when it does not ask OpenAL for it.
 */
#include "engine/audio/openal_sound_backend.h"

#include <chrono>
#include <cstring>
#include <cmath>
#include <thread>

#include "engine/audio/openal_binding.h"
#include "engine/audio/openal_streaming.h"
#include "engine/audio/sound_engine.h"
#include "engine/base/conversions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/numeric_utils.h"
#include "engine/files/uri.h"

namespace zelmar {

namespace {

ALCdevice *AsDevice(void *P)
{
  return static_cast<ALCdevice *>(P);
}

ALCcontext *AsContext(void *P)
{
  return static_cast<ALCcontext *>(P);
}

// A null result becomes empty text, because constructing a std::string from a null pointer is
// undefined.
std::string ALString(ALenum Param)
{
  const ALchar *S = alGetString(Param);
  return S ? S : "";
}

// Every channel count other than 1 is treated as stereo, so the caller has to reject other counts
// first, as ContextOpenFromSoundFile does.
ALenum ALFormat(Cardinal Channels, TSoundSampleFormat Format)
{
  if (Channels == 1)
    return Format == sfPcm8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return Format == sfPcm8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

/* A decimal integer of Text (trimmed); false when it is not one. */
bool ParseInteger(const std::string &Text, Integer &Value)
{
  const size_t First = Text.find_first_not_of(" \t\r\n");
  if (First == std::string::npos)
    return false;
  const std::string T = Text.substr(First, Text.find_last_not_of(" \t\r\n") - First + 1);
  // The limit counts the sign too. At most 999999999 can be reached, which fits a 32-bit integer,
  // so the loop below needs no overflow check.
  if (T.empty() || T.size() > 9)
    return false;
  Integer V = 0;
  size_t i = 0;
  const bool Negative = T[0] == '-';
  if (Negative || T[0] == '+')
    i = 1;
  // A lone sign has no digits and is not a number.
  if (i == T.size())
    return false;
  for (; i < T.size(); ++i) {
    if (T[i] < '0' || T[i] > '9')
      return false;
    V = V * 10 + (T[i] - '0');
  }
  Value = Negative ? -V : V;
  return true;
}

} // namespace

// TOpenALSoundEngineBackend -------------------------------------------------

TOpenALSoundEngineBackend::~TOpenALSoundEngineBackend()
{
  // The engine closes the context before it frees its back end; this only
  // guards against a back end freed while open.
  if (FALContext || FALDevice) {
    // CheckALC inside ContextClose can throw, and an exception leaving a destructor would end the
    // program, so it is turned into a warning here.
    try {
      ContextClose();
    } catch (const std::exception &E) {
      WriteWarning("Sound", E.what());
    }
  }
}

// Major is the text before the first dot, minor the text from there to the next space or the end.
// "1.1 ALSOFT 1.19.1" has its dot at 1 and its space at 3, so minor is the one character at 2 and
// the result is 1 and 1. "1.1.2" gives the minor text "1.2", which is no integer, so both become
// 0.
void TOpenALSoundEngineBackend::ParseVersion(const std::string &Text, Integer &Major, Integer &Minor)
{
  Major = 0;
  Minor = 0;
  const size_t Dot = Text.find('.');
  if (Dot == std::string::npos)
    return;
  const size_t Space = Text.find(' ', Dot + 1);
  const std::string MinorText =
      Space == std::string::npos ? Text.substr(Dot + 1) : Text.substr(Dot + 1, Space - Dot - 1);
  // Major may already be stored when the minor part fails, so both are reset together and no
  // half-parsed version remains.
  if (!ParseInteger(Text.substr(0, Dot), Major) || !ParseInteger(MinorText, Minor)) {
    Major = 0;
    Minor = 0;
  }
}

// Minor counts only when the majors are equal: 2.0 is at least 1.1 because 2 > 1, while 1.0 is
// not.
bool TOpenALSoundEngineBackend::VersionAtLeast(Integer Major, Integer Minor) const
{
  return FALMajorVersion > Major || (FALMajorVersion == Major && FALMinorVersion >= Minor);
}

// FALVersion11 is a cached answer, so it has to be recomputed whenever the two numbers change.
void TOpenALSoundEngineBackend::SetVersionForTesting(Integer Major, Integer Minor)
{
  FALMajorVersion = Major;
  FALMinorVersion = Minor;
  FALVersion11 = VersionAtLeast(1, 1);
}

void TOpenALSoundEngineBackend::CheckALC(const std::string &Situation)
{
  // Reading the error also clears it, so each pending error is reported once.
  const ALCenum Code = alcGetError(AsDevice(FALDevice));
  if (Code == ALC_NO_ERROR)
    return;
  const ALCchar *Text = alcGetString(AsDevice(FALDevice), Code);
  const std::string Description =
      Text && *Text ? std::string(Text) : FormatWithDot("Unknown OpenAL (alc) error number: %d", {Code});
  throw EALCError(Code, "OpenAL error ALC_xxx at " + Situation + " : " + Description);
}

bool TOpenALSoundEngineBackend::ContextOpen(const std::string &Device, std::string &Information,
                                            std::string &InformationSummary)
{
  Information.clear();
  InformationSummary.clear();
  if (FOpenedOnce && Device != FLastDevice)
    OpenALRestart(); // switching devices on a live library is not trusted
  try {
    // State of an earlier open is cleared first, so a failed open leaves version 0.0 and no
    // effects support.
    FEFXSupported = false;
    FALMajorVersion = 0;
    FALMinorVersion = 0;
    FOpenTime = TimerNow();
    if (!ALLibraryAvailable())
      throw EOpenALInitError("OpenAL library is not available");
    // A null name asks OpenAL for its default device.
    FALDevice = alcOpenDevice(Device.empty() ? nullptr : Device.c_str());
    if (!FALDevice)
      throw EOpenALError(FormatWithDot("OpenAL audio device \"%s\" is not available", {Device}));
    FALContext = alcCreateContext(AsDevice(FALDevice), nullptr);
    CheckALC("initializing OpenAL (alcCreateContext)");
    // The context must be current before the alGetString calls below, which read the strings of
    // the current context.
    alcMakeContextCurrent(AsContext(FALContext));
    CheckALC("initializing OpenAL (alcMakeContextCurrent)");
    FEFXSupported = LoadEFX(AsDevice(FALDevice));
    ParseVersion(ALString(AL_VERSION), FALMajorVersion, FALMinorVersion);
    FALVersion11 = VersionAtLeast(1, 1);
    Information =
        FormatWithDot("OpenAL version: %s (major: %d, minor: %d)\nRenderer: %s\nVendor: %s\nExtensions: %s",
                      {ALString(AL_VERSION), FALMajorVersion, FALMinorVersion, ALString(AL_RENDERER),
                       ALString(AL_VENDOR), ALString(AL_EXTENSIONS)});
    InformationSummary = FormatWithDot("OpenAL %d.%d", {FALMajorVersion, FALMinorVersion});
    // Reached only after a complete open, so the restart test at the top compares with the last
    // device that really opened.
    FOpenedOnce = true;
    FLastDevice = Device;
    return true;
  } catch (const EOpenALError &E) {
    // Undo a half-made open: a context or device without the other is useless.
    if (FALContext && ALLibraryAvailable()) {
      // The context is released first, since OpenAL refuses to destroy a current one, and it goes
      // before the device, which cannot be closed while it still has contexts.
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(AsContext(FALContext));
    }
    FALContext = nullptr;
    if (FALDevice && ALLibraryAvailable())
      alcCloseDevice(AsDevice(FALDevice));
    FALDevice = nullptr;
    // The caller gets the reason for the failure through the same two texts that describe a
    // successful open.
    Information = E.Message();
    InformationSummary = E.Message();
    return false;
  }
}

// Tears down in the reverse order of ContextOpen: context, then device. Without the library no
// OpenAL function may be called, so the pointers are just dropped.
void TOpenALSoundEngineBackend::ContextClose()
{
  FEFXSupported = false;
  if (!ALLibraryAvailable()) {
    FALContext = nullptr;
    FALDevice = nullptr;
    return;
  }
  CheckALC("right before closing OpenAL context");
  if (FALContext) {
    if (!IsOldSampleImplementation())
      alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(FALContext));
    // Cleared before the check below, which can throw, so a later call does not destroy the same
    // context again.
    FALContext = nullptr;
    CheckALC("closing OpenAL context");
  }
  if (FALDevice) {
    alcCloseDevice(AsDevice(FALDevice));
    FALDevice = nullptr;
  }
}

// The buffer kind chosen here decides how a source plays it, since SetBuffer and Play branch on
// the class of the object. The throw after the switch is reached only by a value outside the two
// cases.
std::unique_ptr<TSoundBufferBackend> TOpenALSoundEngineBackend::CreateBuffer(TSoundLoading SoundLoading)
{
  switch (SoundLoading) {
  case slComplete:
    return std::make_unique<TOpenALSoundBufferBackend>(*this);
  case slStreaming:
    return std::make_unique<TOpenALStreamBufferBackend>(*this);
  }
  throw EInternalError("TOpenALSoundEngineBackend.CreateBuffer: Invalid SoundLoading");
}

std::unique_ptr<TSoundSourceBackend> TOpenALSoundEngineBackend::CreateSource()
{
  return std::make_unique<TOpenALSoundSourceBackend>(*this);
}

// Adds to Devices and does not clear it first. When the library is missing, a warning is logged
// and the list stays as it was.
void TOpenALSoundEngineBackend::DetectDevices(TSoundDeviceList &Devices)
{
  if (!ALLibraryAvailable()) {
    WriteWarning("Sound", "OpenAL is not available, cannot list available audio devices");
    return;
  }
  const char *List = nullptr;
  if (EnumerationExtPresent(List)) {
    // Names separated by zero characters, ended by an empty name.
    for (const char *P = List; P && *P; P += std::strlen(P) + 1)
      Devices.Add(P, P);
    return;
  }
  WriteWarning("Sound", "OpenAL does not support getting the list of available audio devices (missing "
                        "ALC_ENUMERATION_EXT), probably old OpenAL.");
  // This implementation takes a configuration expression as its device name, so a fixed list is
  // offered. The entry "native" becomes '(( devices '(native) )) as the name, with the second
  // column as its caption.
  if (IsOldSampleImplementation()) {
    const char *const Old[][2] = {{"native", "Operating System Native"},
                                  {"sdl", "SDL (Simple DirectMedia Layer)"},
                                  {"esd", "Esound (Enlightened Sound Daemon)"},
                                  {"alsa", "ALSA (Advanced Linux Sound Architecture)"},
                                  {"waveout", "WAVE File Output"},
                                  {"null", "Null Device (No Output)"}};
    for (const auto &D : Old)
      Devices.Add(std::string("'(( devices '(") + D[0] + ") ))", D[1]);
  }
}

// The listener's gain scales the output of all sources, so it serves as the master volume.
void TOpenALSoundEngineBackend::SetVolume(Single Value)
{
  alListenerf(AL_GAIN, Value);
}

void TOpenALSoundEngineBackend::SetDistanceModel(TSoundDistanceModel Value)
{
  // OpenAL 1.0 has no linear model.
  alDistanceModel(Value == dmLinear && FALVersion11 ? AL_LINEAR_DISTANCE_CLAMPED
                                                    : AL_INVERSE_DISTANCE_CLAMPED);
}

void TOpenALSoundEngineBackend::SetDopplerFactor(Single Value)
{
  alDopplerFactor(Value);
}

void TOpenALSoundEngineBackend::SetListener(const TVector3 &Position, const TVector3 &Direction,
                                            const TVector3 &Up)
{
  alListenerVector3f(AL_POSITION, Position);
  alListenerOrientation(Direction, Up);
}

// TOpenALSoundBufferBackend -------------------------------------------------

TOpenALSoundBufferBackend::~TOpenALSoundBufferBackend()
{
  // ContextClose sets the name to 0, so a buffer already closed is not freed a second time.
  if (FALBuffer != 0 && ALLibraryAvailable())
    alFreeBuffer(FALBuffer);
}

// Checks the sound's properties before uploading it. On failure the new OpenAL buffer is freed and
// the exception passed on to the caller.
void TOpenALSoundBufferBackend::ContextOpenFromSoundFile(TSoundFile &SoundFile)
{
  alCreateBuffers(1, &FALBuffer);
  try {
    if (SoundFile.Channels() != 1 && SoundFile.Channels() != 2)
      throw ESoundFileError(
          FormatWithDot("OpenAL backend supports only 1 or 2 channels (got %d)", {SoundFile.Channels()}));
    // OpenAL takes sizes and rates as 32-bit signed integers.
    const Single Frequency = SoundFile.Frequency();
    // Written as a negated range so that NaN, which fails every comparison, is rejected as well.
    if (!(Frequency >= 1 && Frequency <= 2147483647.0f))
      throw ESoundFileError(
          FormatWithDot("Invalid sound frequency %g of \"%s\"", {Frequency, UriDisplay(Url())}));
    if (SoundFile.DataSize() > 2147483647)
      throw ESoundFileError(FormatWithDot("Sound \"%s\" is too large for one OpenAL buffer (%d bytes); use "
                                          "streaming for it",
                                          {UriDisplay(Url()), SoundFile.DataSize()}));
    // OpenAL holds an error until it is read. Checking here keeps an older error from being blamed
    // on alBufferData below.
    CheckAL("Checking before TOpenALSoundBufferBackend.ContextOpen", true);
    alBufferData(FALBuffer, ALFormat(SoundFile.Channels(), SoundFile.SampleFormat()), SoundFile.DataPointer(),
                 static_cast<ALsizei>(SoundFile.DataSize()), static_cast<ALsizei>(std::nearbyint(Frequency)));
    CheckAL("alBufferData");
  } catch (...) {
    alFreeBuffer(FALBuffer);
    throw;
  }
}

void TOpenALSoundBufferBackend::ContextClose()
{
  if (ALLibraryAvailable())
    alFreeBuffer(FALBuffer);
  FALBuffer = 0;
}

// TOpenALSoundSourceBackend -------------------------------------------------

TOpenALSoundSourceBackend::TOpenALSoundSourceBackend(TOpenALSoundEngineBackend &Engine)
    : TSoundSourceBackend(Engine), FEngine(&Engine)
{
}

TOpenALSoundSourceBackend::~TOpenALSoundSourceBackend()
{
  // Done while the source is still whole, because the streaming object's cleanup calls back into
  // it: it stops the source and clears FBuffer.
  FreeStreaming();
}

void TOpenALSoundSourceBackend::FreeStreaming()
{
  FStreaming.reset();
}

void TOpenALSoundSourceBackend::ContextOpen()
{
  // Takes up an older error first, so the code read after alCreateSources belongs to that call.
  CheckAL("Checking before TOpenALSoundSourceBackend.ContextOpen");
  ALuint Name = 0;
  alCreateSources(1, &Name);
  const ALenum Error = alGetError();
  // OpenAL reports this when it cannot supply another source. It gets its own exception type, so a
  // caller can tell running out of sources from a real failure.
  if (Error == AL_INVALID_VALUE)
    throw ENoMoreSources("No more sound sources available");
  if (Error != AL_NO_ERROR)
    throw EALError(Error,
                   "OpenAL error " + ALErrorName(Error) + " at creation of sound : " + ALString(Error));
  FALSource = Name;
  FALSourceCreated = true;
}

void TOpenALSoundSourceBackend::ContextClose()
{
  // The streaming object must go before the source is deleted, since it still has to stop that
  // source and take its buffers off the queue.
  FreeStreaming();
  if (FALSourceCreated && ALLibraryAvailable()) {
    ALuint Name = FALSource;
    alDeleteSources(1, &Name);
  }
  FALSourceCreated = false;
}

// Paused counts as active so that the feed thread, which restarts a source when this is false,
// does not resume a paused one.
bool TOpenALSoundSourceBackend::PlayingOrPaused()
{
  const ALint State = alGetSource1i(FALSource, AL_SOURCE_STATE);
  return State == AL_PLAYING || State == AL_PAUSED;
}

void TOpenALSoundSourceBackend::Stop()
{
  alSourceStop(FALSource);
}

// A streamed source must not loop in OpenAL: it would repeat its queue and report no buffers as
// processed, so the feed thread could never refill. Streams loop by rewinding the file in
// FillBuffer instead.
void TOpenALSoundSourceBackend::UpdateLooping()
{
  const bool Stream = dynamic_cast<TOpenALStreamBufferBackend *>(FBuffer) != nullptr;
  alSourcei(FALSource, AL_LOOPING, !Stream && Loop() ? AL_TRUE : AL_FALSE);
}

void TOpenALSoundSourceBackend::SetLoop(bool Value)
{
  // Stored before LoopChanged runs, because the filling done there reads the flag to decide
  // whether to rewind.
  FLoop.store(Value, std::memory_order_relaxed);
  UpdateLooping();
  if (FStreaming)
    FStreaming->LoopChanged();
}

void TOpenALSoundSourceBackend::SetBuffer(TSoundBufferBackend *Value)
{
  // Must come before FBuffer is assigned, because the cleanup of the old streaming object sets
  // FBuffer to null.
  FreeStreaming();
  FBuffer = Value;
  if (!Value) {
    alSourcei(FALSource, AL_BUFFER, 0);
  } else if (auto *Complete = dynamic_cast<TOpenALSoundBufferBackend *>(Value)) {
    // Depends on FBuffer, already set above, to tell a complete buffer from a streamed one.
    UpdateLooping();
    alSourcei(FALSource, AL_BUFFER, static_cast<ALint>(Complete->ALBuffer()));
  } else if (auto *Stream = dynamic_cast<TOpenALStreamBufferBackend *>(Value)) {
    UpdateLooping();
    // A source with a static buffer cannot take a queue: detach it first.
    alSourcei(FALSource, AL_BUFFER, 0);
    try {
      // The constructor decodes and queues the first buffers at once, so Play finds data waiting.
      FStreaming = std::make_unique<TOpenALStreaming>(*this, *Stream);
    } catch (const ESoundFileError &E) {
      WriteWarning("Sound", FormatWithDot("Sound file \"%s\" cannot be loaded (with streaming): %s",
                                          {UriDisplay(Stream->Url()), E.Message()}));
      // The source is left without a buffer, so a later Play does nothing beyond returning early.
      FBuffer = nullptr;
      alSourcei(FALSource, AL_BUFFER, 0);
    }
  } else
    throw EInternalError(FormatWithDot("Cannot assign buffer class type %s", {Value->ClassName()}));
}

// Starts the assigned buffer and records when it started. The stereo case only warns; the sound
// still plays.
void TOpenALSoundSourceBackend::Play(bool BufferChangedRecently, Double InitialOffset)
{
  if (FSpatial && FBuffer && FBuffer->Channels() > 1)
    WriteWarning("Sound", FormatWithDot("Stereo sound files are *never* played as spatial by OpenAL. Convert "
                                        "sound file \"%s\" to mono (e.g. by Audacity or SOX).",
                                        {UriDisplay(FBuffer->Url())}));
  Double StartOffset = 0;
  if (!FBuffer)
    return;
  if (dynamic_cast<TOpenALStreamBufferBackend *>(FBuffer)) {
    // The queue was filled when the buffer was assigned, so sound can begin before the feed
    // thread's first pass.
    alSourcePlay(FALSource);
    if (FStreaming)
      FStreaming->StartFeedThread();
    if (InitialOffset > 0)
      WriteWarningOnce(
          FWarnedStreamingOffset, "Sound",
          FormatWithDot("Starting streaming sound with non-zero offset is not supported by OpenAL "
                        "backend. Sound \"%s\" will be played from the beginning.",
                        {UriDisplay(FBuffer->Url())}));
  } else if (auto *Complete = dynamic_cast<TOpenALSoundBufferBackend *>(FBuffer)) {
    if (BufferChangedRecently && Complete->ALBuffer() != 0) {
      CheckAL("TOpenALSoundSourceBackend.Play");
      // Some libraries apply a buffer change late; the wait is bounded.
      int Tries = 0;
      while (static_cast<Cardinal>(alGetSource1i(FALSource, AL_BUFFER)) != Complete->ALBuffer()) {
        // With 50 tries of 10 ms, the 51st mismatch ends the wait after about 500 ms, so a library
        // that never reports the buffer cannot hang the caller.
        if (++Tries > BufferWaitTries) {
          WriteWarning("Sound",
                       FormatWithDot("OpenAL did not report the buffer of sound \"%s\" on its source "
                                     "after %d ms, playing anyway",
                                     {UriDisplay(FBuffer->Url()), BufferWaitTries * 10}));
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    if (InitialOffset > 0) {
      StartOffset = InitialOffset;
      // Set before playing, so the sound starts at the offset and its beginning is not heard.
      SetOffset(static_cast<Single>(InitialOffset));
    }
    alSourcePlay(FALSource);
  } else
    throw EInternalError(FormatWithDot("Cannot play buffer class type %s", {FBuffer->ClassName()}));
  const Double P = FPitch > 0.001f ? FPitch : 0.001;
  // Moves the start back so that GetOffset yields the offset at once. With offset 4 and pitch 2
  // the start lies 2 seconds in the past, and 2 * 2 gives 4.
  FPlayStartTime = FEngine->SecondsSinceOpen() - StartOffset / P;
}

// Keeps the computed position continuous across a pitch change. At position 6 with new pitch 2,
// the start becomes 3 seconds ago, and 3 * 2 is 6 again. Zero, negative and NaN values are warned
// about and replaced by 0.001.
void TOpenALSoundSourceBackend::SetPitch(Single Value)
{
  if (!(Value > 0))
    WriteWarningUncategorized(FormatWithDot("Invalid pitch value %f, should be > 0", {Value}));
  const Single NewPitch = Value > 0.001f ? Value : 0.001f;
  // Read before FPitch changes, since GetOffset may multiply the elapsed time by the old pitch.
  const Single CurrentOffset = FBuffer ? GetOffset() : 0.0f;
  FPitch = NewPitch;
  FPlayStartTime = FEngine->SecondsSinceOpen() - CurrentOffset / NewPitch;
  alSourcef(FALSource, AL_PITCH, NewPitch);
}

// Asks OpenAL for complete buffers from version 1.1 on. Otherwise the position is the elapsed time
// times the pitch, which is an estimate from the clock and not from the samples played.
Single TOpenALSoundSourceBackend::GetOffset()
{
  if (!FBuffer) {
    WriteWarning("Sound", "TOpenALSoundSourceBackend.GetOffset called with FBuffer = nil, should not happen");
    return 0;
  }
  if (FEngine->ALVersion11() && dynamic_cast<TOpenALSoundBufferBackend *>(FBuffer))
    return alGetSource1f(FALSource, AL_SEC_OFFSET);
  if (!PlayingOrPaused())
    return 0;
  Double Result = (FEngine->SecondsSinceOpen() - FPlayStartTime) * FPitch;
  const Double Duration = FBuffer->Duration();
  // Wraps a repeating sound: 25 seconds at pitch 1 with a duration of 10 gives 5. A duration of 0
  // would be an invalid divisor.
  if (Duration != 0)
    Result = FloatModulo(Result, Duration);
  return static_cast<Single>(Result);
}

void TOpenALSoundSourceBackend::SetOffset(Single Value)
{
  if (dynamic_cast<TOpenALStreamBufferBackend *>(FBuffer)) {
    WriteWarningOnce(FWarnedStreamingOffset, "Sound",
                     "TOpenALSoundSourceBackend.SetOffset is not supported for streaming sounds");
    return;
  }
  if (!FEngine->ALVersion11()) {
    WriteWarningOnce(FWarnedOffsetUnsupported, "Sound",
                     "TOpenALSoundSourceBackend.SetOffset is not supported for OpenAL < 1.1");
    return;
  }
  CheckAL("Checking before TOpenALSoundSourceBackend.SetOffset work", true);
  alSourcef(FALSource, AL_SEC_OFFSET, Value);
  const ALenum Error = alGetError();
  // An offset outside the sound is only logged and the position left alone; other errors are
  // raised.
  if (Error == AL_INVALID_VALUE)
    WriteLogFormat("Sound", "Ignoring TOpenALSoundSourceBackend.SetOffset with offset %f", {Value});
  else if (Error != AL_NO_ERROR)
    throw EALError(Error,
                   "OpenAL error " + ALErrorName(Error) + " at setting sound offset : " + ALString(Error));
}

// A non-spatial source sits at the listener: its position is relative and zero, and rolloff 0
// removes distance attenuation. The stored position, velocity and distances are untouched, so
// switching back can restore them.
void TOpenALSoundSourceBackend::SetSpatial(bool Value)
{
  // Assigned first, because the setters called below pass their values to OpenAL only while this
  // flag is true.
  FSpatial = Value;
  alSourcei(FALSource, AL_SOURCE_RELATIVE, Value ? AL_FALSE : AL_TRUE);
  if (Value) {
    alSourcef(FALSource, AL_ROLLOFF_FACTOR, 1.0f);
    SetPosition(FPosition);
    SetVelocity(FVelocity);
    SetReferenceDistance(FReferenceDistance);
    SetMaxDistance(FMaxDistance);
  } else {
    alSourcef(FALSource, AL_ROLLOFF_FACTOR, 0.0f);
    alSource3f(FALSource, AL_POSITION, 0, 0, 0);
    alSource3f(FALSource, AL_VELOCITY, 0, 0, 0);
  }
}

// The value is remembered even when not spatial, and SetSpatial(true) applies it later. The
// velocity and distance setters work the same way.
void TOpenALSoundSourceBackend::SetPosition(const TVector3 &Value)
{
  FPosition = Value;
  if (FSpatial)
    alSourceVector3f(FALSource, AL_POSITION, Value);
}

void TOpenALSoundSourceBackend::SetVelocity(const TVector3 &Value)
{
  FVelocity = Value;
  if (FSpatial)
    alSourceVector3f(FALSource, AL_VELOCITY, Value);
}

void TOpenALSoundSourceBackend::SetReferenceDistance(Single Value)
{
  FReferenceDistance = Value;
  if (FSpatial)
    alSourcef(FALSource, AL_REFERENCE_DISTANCE, Value);
}

void TOpenALSoundSourceBackend::SetMaxDistance(Single Value)
{
  FMaxDistance = Value;
  if (FSpatial)
    alSourcef(FALSource, AL_MAX_DISTANCE, Value);
}

void TOpenALSoundSourceBackend::SetVolume(Single Value)
{
  alSourcef(FALSource, AL_GAIN, Value);
}

// OpenAL clamps the gain after distance attenuation, so this keeps a far source from fading below
// the value.
void TOpenALSoundSourceBackend::SetMinGain(Single Value)
{
  alSourcef(FALSource, AL_MIN_GAIN, Value);
}

void TOpenALSoundSourceBackend::SetMaxGain(Single Value)
{
  alSourcef(FALSource, AL_MAX_GAIN, Value);
}

// Ownership of the new back end passes to Engine.
void InstallOpenALBackend(TSoundEngine &Engine)
{
  Engine.SetInternalBackend(std::make_unique<TOpenALSoundEngineBackend>());
}

} // namespace zelmar
