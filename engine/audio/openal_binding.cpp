/*
 * Owns the run-time link to OpenAL: two tables pair each entry point's name with the address of
 * its global function pointer, and loading walks a table to fill those pointers. The core table is
 * filled from the shared library's symbols, the effects table later through alGetProcAddress for a
 * given device. Either all core pointers are set and the library is held in OpenALLibrary, or they
 * are null and ALLibraryAvailable is false. Unloading clears both tables. The wrappers further
 * down call straight through the pointers, so they need a loaded library; only a few functions
 * test for one themselves.
 */
#include "engine/audio/openal_binding.h"

#include <cfenv>
#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"
#include "engine/files/dyn_lib.h"

namespace zelmar {

// These core pointers stay null until LoadOpenALLibrary succeeds and become null again on unload.
// A call through one without a loaded library is a call through null, so test ALLibraryAvailable
// first.
LPALENABLE alEnable = nullptr;
LPALDISABLE alDisable = nullptr;
LPALISENABLED alIsEnabled = nullptr;
LPALGETBOOLEANV alGetBooleanv = nullptr;
LPALGETINTEGERV alGetIntegerv = nullptr;
LPALGETFLOATV alGetFloatv = nullptr;
LPALGETDOUBLEV alGetDoublev = nullptr;
LPALGETSTRING alGetString = nullptr;
LPALGETBOOLEAN alGetBoolean = nullptr;
LPALGETINTEGER alGetInteger = nullptr;
LPALGETFLOAT alGetFloat = nullptr;
LPALGETDOUBLE alGetDouble = nullptr;
LPALGETERROR alGetError = nullptr;
LPALISEXTENSIONPRESENT alIsExtensionPresent = nullptr;
LPALGETPROCADDRESS alGetProcAddress = nullptr;
LPALGETENUMVALUE alGetEnumValue = nullptr;
LPALLISTENERF alListenerf = nullptr;
LPALLISTENERI alListeneri = nullptr;
LPALLISTENER3F alListener3f = nullptr;
LPALLISTENERFV alListenerfv = nullptr;
LPALGETLISTENERI alGetListeneri = nullptr;
LPALGETLISTENERF alGetListenerf = nullptr;
LPALGETLISTENERFV alGetListenerfv = nullptr;
LPALGETLISTENER3F alGetListener3f = nullptr;
LPALGENSOURCES alGenSources = nullptr;
LPALDELETESOURCES alDeleteSources = nullptr;
LPALISSOURCE alIsSource = nullptr;
LPALSOURCEI alSourcei = nullptr;
LPALSOURCE3I alSource3i = nullptr;
LPALSOURCEF alSourcef = nullptr;
LPALSOURCE3F alSource3f = nullptr;
LPALSOURCEFV alSourcefv = nullptr;
LPALGETSOURCEI alGetSourcei = nullptr;
LPALGETSOURCEF alGetSourcef = nullptr;
LPALGETSOURCEFV alGetSourcefv = nullptr;
LPALSOURCEPLAYV alSourcePlayv = nullptr;
LPALSOURCESTOPV alSourceStopv = nullptr;
LPALSOURCEREWINDV alSourceRewindv = nullptr;
LPALSOURCEPAUSEV alSourcePausev = nullptr;
LPALSOURCEPLAY alSourcePlay = nullptr;
LPALSOURCEPAUSE alSourcePause = nullptr;
LPALSOURCEREWIND alSourceRewind = nullptr;
LPALSOURCESTOP alSourceStop = nullptr;
LPALGENBUFFERS alGenBuffers = nullptr;
LPALDELETEBUFFERS alDeleteBuffers = nullptr;
LPALISBUFFER alIsBuffer = nullptr;
LPALBUFFERDATA alBufferData = nullptr;
LPALGETBUFFERI alGetBufferi = nullptr;
LPALGETBUFFERF alGetBufferf = nullptr;
LPALSOURCEQUEUEBUFFERS alSourceQueueBuffers = nullptr;
LPALSOURCEUNQUEUEBUFFERS alSourceUnqueueBuffers = nullptr;
LPALDOPPLERFACTOR alDopplerFactor = nullptr;
LPALDOPPLERVELOCITY alDopplerVelocity = nullptr;
LPALDISTANCEMODEL alDistanceModel = nullptr;
LPALCCREATECONTEXT alcCreateContext = nullptr;
LPALCMAKECONTEXTCURRENT alcMakeContextCurrent = nullptr;
LPALCPROCESSCONTEXT alcProcessContext = nullptr;
LPALCSUSPENDCONTEXT alcSuspendContext = nullptr;
LPALCDESTROYCONTEXT alcDestroyContext = nullptr;
LPALCGETERROR alcGetError = nullptr;
LPALCGETCURRENTCONTEXT alcGetCurrentContext = nullptr;
LPALCOPENDEVICE alcOpenDevice = nullptr;
LPALCCLOSEDEVICE alcCloseDevice = nullptr;
LPALCISEXTENSIONPRESENT alcIsExtensionPresent = nullptr;
LPALCGETPROCADDRESS alcGetProcAddress = nullptr;
LPALCGETENUMVALUE alcGetEnumValue = nullptr;
LPALCGETCONTEXTSDEVICE alcGetContextsDevice = nullptr;
LPALCGETSTRING alcGetString = nullptr;
LPALCGETINTEGERV alcGetIntegerv = nullptr;

// The effects pointers are not touched by LoadOpenALLibrary's binding loop. They are filled by
// LoadEFX, and unloading clears them together with the core ones, so LoadEFX has to run again
// after a restart.
LPALGENEFFECTS alGenEffects = nullptr;
LPALDELETEEFFECTS alDeleteEffects = nullptr;
LPALISEFFECT alIsEffect = nullptr;
LPALEFFECTI alEffecti = nullptr;
LPALEFFECTIV alEffectiv = nullptr;
LPALEFFECTF alEffectf = nullptr;
LPALEFFECTFV alEffectfv = nullptr;
LPALGETEFFECTI alGetEffecti = nullptr;
LPALGETEFFECTIV alGetEffectiv = nullptr;
LPALGETEFFECTF alGetEffectf = nullptr;
LPALGETEFFECTFV alGetEffectfv = nullptr;
LPALGENFILTERS alGenFilters = nullptr;
LPALDELETEFILTERS alDeleteFilters = nullptr;
LPALISFILTER alIsFilter = nullptr;
LPALFILTERI alFilteri = nullptr;
LPALFILTERIV alFilteriv = nullptr;
LPALFILTERF alFilterf = nullptr;
LPALFILTERFV alFilterfv = nullptr;
LPALGETFILTERI alGetFilteri = nullptr;
LPALGETFILTERIV alGetFilteriv = nullptr;
LPALGETFILTERF alGetFilterf = nullptr;
LPALGETFILTERFV alGetFilterfv = nullptr;
LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots = nullptr;
LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots = nullptr;
LPALISAUXILIARYEFFECTSLOT alIsAuxiliaryEffectSlot = nullptr;
LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti = nullptr;
LPALAUXILIARYEFFECTSLOTIV alAuxiliaryEffectSlotiv = nullptr;
LPALAUXILIARYEFFECTSLOTF alAuxiliaryEffectSlotf = nullptr;
LPALAUXILIARYEFFECTSLOTFV alAuxiliaryEffectSlotfv = nullptr;
LPALGETAUXILIARYEFFECTSLOTI alGetAuxiliaryEffectSloti = nullptr;
LPALGETAUXILIARYEFFECTSLOTIV alGetAuxiliaryEffectSlotiv = nullptr;
LPALGETAUXILIARYEFFECTSLOTF alGetAuxiliaryEffectSlotf = nullptr;
LPALGETAUXILIARYEFFECTSLOTFV alGetAuxiliaryEffectSlotfv = nullptr;

// Holds the standard numbers until a load finds the old implementation. Code that queries ALC
// should take values from here rather than from the ALC constants, or it would ask the old library
// for the wrong item.
TALCEnums ALCEnums;

namespace {

// One row of a binding table: the symbol to look up and the global pointer that receives it.
struct TEntryPoint {
  const char *Name;
  // Points at the global itself, viewed as void * so that pointers of many function types fit in
  // one table. Writing through it changes what every caller of that entry point uses.
  void **Address;
};

// Each row must name the same function twice, since the cast hides the type and a mismatched pair
// would compile. A new core pointer needs its declaration in the header, its definition above and
// a row here; without the row it stays null. Every row is mandatory: one missing symbol rejects
// the whole library.
const TEntryPoint OpenALEntryPoints[] = {
    {"alEnable", reinterpret_cast<void **>(&alEnable)},
    {"alDisable", reinterpret_cast<void **>(&alDisable)},
    {"alIsEnabled", reinterpret_cast<void **>(&alIsEnabled)},
    {"alGetBooleanv", reinterpret_cast<void **>(&alGetBooleanv)},
    {"alGetIntegerv", reinterpret_cast<void **>(&alGetIntegerv)},
    {"alGetFloatv", reinterpret_cast<void **>(&alGetFloatv)},
    {"alGetDoublev", reinterpret_cast<void **>(&alGetDoublev)},
    {"alGetString", reinterpret_cast<void **>(&alGetString)},
    {"alGetBoolean", reinterpret_cast<void **>(&alGetBoolean)},
    {"alGetInteger", reinterpret_cast<void **>(&alGetInteger)},
    {"alGetFloat", reinterpret_cast<void **>(&alGetFloat)},
    {"alGetDouble", reinterpret_cast<void **>(&alGetDouble)},
    {"alGetError", reinterpret_cast<void **>(&alGetError)},
    {"alIsExtensionPresent", reinterpret_cast<void **>(&alIsExtensionPresent)},
    {"alGetProcAddress", reinterpret_cast<void **>(&alGetProcAddress)},
    {"alGetEnumValue", reinterpret_cast<void **>(&alGetEnumValue)},
    {"alListenerf", reinterpret_cast<void **>(&alListenerf)},
    {"alListeneri", reinterpret_cast<void **>(&alListeneri)},
    {"alListener3f", reinterpret_cast<void **>(&alListener3f)},
    {"alListenerfv", reinterpret_cast<void **>(&alListenerfv)},
    {"alGetListeneri", reinterpret_cast<void **>(&alGetListeneri)},
    {"alGetListenerf", reinterpret_cast<void **>(&alGetListenerf)},
    {"alGetListenerfv", reinterpret_cast<void **>(&alGetListenerfv)},
    {"alGetListener3f", reinterpret_cast<void **>(&alGetListener3f)},
    {"alGenSources", reinterpret_cast<void **>(&alGenSources)},
    {"alDeleteSources", reinterpret_cast<void **>(&alDeleteSources)},
    {"alIsSource", reinterpret_cast<void **>(&alIsSource)},
    {"alSourcei", reinterpret_cast<void **>(&alSourcei)},
    {"alSource3i", reinterpret_cast<void **>(&alSource3i)},
    {"alSourcef", reinterpret_cast<void **>(&alSourcef)},
    {"alSource3f", reinterpret_cast<void **>(&alSource3f)},
    {"alSourcefv", reinterpret_cast<void **>(&alSourcefv)},
    {"alGetSourcei", reinterpret_cast<void **>(&alGetSourcei)},
    {"alGetSourcef", reinterpret_cast<void **>(&alGetSourcef)},
    {"alGetSourcefv", reinterpret_cast<void **>(&alGetSourcefv)},
    {"alSourcePlayv", reinterpret_cast<void **>(&alSourcePlayv)},
    {"alSourceStopv", reinterpret_cast<void **>(&alSourceStopv)},
    {"alSourceRewindv", reinterpret_cast<void **>(&alSourceRewindv)},
    {"alSourcePausev", reinterpret_cast<void **>(&alSourcePausev)},
    {"alSourcePlay", reinterpret_cast<void **>(&alSourcePlay)},
    {"alSourcePause", reinterpret_cast<void **>(&alSourcePause)},
    {"alSourceRewind", reinterpret_cast<void **>(&alSourceRewind)},
    {"alSourceStop", reinterpret_cast<void **>(&alSourceStop)},
    {"alGenBuffers", reinterpret_cast<void **>(&alGenBuffers)},
    {"alDeleteBuffers", reinterpret_cast<void **>(&alDeleteBuffers)},
    {"alIsBuffer", reinterpret_cast<void **>(&alIsBuffer)},
    {"alBufferData", reinterpret_cast<void **>(&alBufferData)},
    {"alGetBufferi", reinterpret_cast<void **>(&alGetBufferi)},
    {"alGetBufferf", reinterpret_cast<void **>(&alGetBufferf)},
    {"alSourceQueueBuffers", reinterpret_cast<void **>(&alSourceQueueBuffers)},
    {"alSourceUnqueueBuffers", reinterpret_cast<void **>(&alSourceUnqueueBuffers)},
    {"alDopplerFactor", reinterpret_cast<void **>(&alDopplerFactor)},
    {"alDopplerVelocity", reinterpret_cast<void **>(&alDopplerVelocity)},
    {"alDistanceModel", reinterpret_cast<void **>(&alDistanceModel)},
    {"alcCreateContext", reinterpret_cast<void **>(&alcCreateContext)},
    {"alcMakeContextCurrent", reinterpret_cast<void **>(&alcMakeContextCurrent)},
    {"alcProcessContext", reinterpret_cast<void **>(&alcProcessContext)},
    {"alcSuspendContext", reinterpret_cast<void **>(&alcSuspendContext)},
    {"alcDestroyContext", reinterpret_cast<void **>(&alcDestroyContext)},
    {"alcGetError", reinterpret_cast<void **>(&alcGetError)},
    {"alcGetCurrentContext", reinterpret_cast<void **>(&alcGetCurrentContext)},
    {"alcOpenDevice", reinterpret_cast<void **>(&alcOpenDevice)},
    {"alcCloseDevice", reinterpret_cast<void **>(&alcCloseDevice)},
    {"alcIsExtensionPresent", reinterpret_cast<void **>(&alcIsExtensionPresent)},
    {"alcGetProcAddress", reinterpret_cast<void **>(&alcGetProcAddress)},
    {"alcGetEnumValue", reinterpret_cast<void **>(&alcGetEnumValue)},
    {"alcGetContextsDevice", reinterpret_cast<void **>(&alcGetContextsDevice)},
    {"alcGetString", reinterpret_cast<void **>(&alcGetString)},
    {"alcGetIntegerv", reinterpret_cast<void **>(&alcGetIntegerv)},
};
// Catches a row added or dropped by accident; change the number together with the table and the
// header's declarations.
static_assert(std::size(OpenALEntryPoints) == 69);

// Kept apart from the core table because a missing effect function only makes LoadEFX return
// false, while the library stays in use.
const TEntryPoint EFXEntryPoints[] = {
    {"alGenEffects", reinterpret_cast<void **>(&alGenEffects)},
    {"alDeleteEffects", reinterpret_cast<void **>(&alDeleteEffects)},
    {"alIsEffect", reinterpret_cast<void **>(&alIsEffect)},
    {"alEffecti", reinterpret_cast<void **>(&alEffecti)},
    {"alEffectiv", reinterpret_cast<void **>(&alEffectiv)},
    {"alEffectf", reinterpret_cast<void **>(&alEffectf)},
    {"alEffectfv", reinterpret_cast<void **>(&alEffectfv)},
    {"alGetEffecti", reinterpret_cast<void **>(&alGetEffecti)},
    {"alGetEffectiv", reinterpret_cast<void **>(&alGetEffectiv)},
    {"alGetEffectf", reinterpret_cast<void **>(&alGetEffectf)},
    {"alGetEffectfv", reinterpret_cast<void **>(&alGetEffectfv)},
    {"alGenFilters", reinterpret_cast<void **>(&alGenFilters)},
    {"alDeleteFilters", reinterpret_cast<void **>(&alDeleteFilters)},
    {"alIsFilter", reinterpret_cast<void **>(&alIsFilter)},
    {"alFilteri", reinterpret_cast<void **>(&alFilteri)},
    {"alFilteriv", reinterpret_cast<void **>(&alFilteriv)},
    {"alFilterf", reinterpret_cast<void **>(&alFilterf)},
    {"alFilterfv", reinterpret_cast<void **>(&alFilterfv)},
    {"alGetFilteri", reinterpret_cast<void **>(&alGetFilteri)},
    {"alGetFilteriv", reinterpret_cast<void **>(&alGetFilteriv)},
    {"alGetFilterf", reinterpret_cast<void **>(&alGetFilterf)},
    {"alGetFilterfv", reinterpret_cast<void **>(&alGetFilterfv)},
    {"alGenAuxiliaryEffectSlots", reinterpret_cast<void **>(&alGenAuxiliaryEffectSlots)},
    {"alDeleteAuxiliaryEffectSlots", reinterpret_cast<void **>(&alDeleteAuxiliaryEffectSlots)},
    {"alIsAuxiliaryEffectSlot", reinterpret_cast<void **>(&alIsAuxiliaryEffectSlot)},
    {"alAuxiliaryEffectSloti", reinterpret_cast<void **>(&alAuxiliaryEffectSloti)},
    {"alAuxiliaryEffectSlotiv", reinterpret_cast<void **>(&alAuxiliaryEffectSlotiv)},
    {"alAuxiliaryEffectSlotf", reinterpret_cast<void **>(&alAuxiliaryEffectSlotf)},
    {"alAuxiliaryEffectSlotfv", reinterpret_cast<void **>(&alAuxiliaryEffectSlotfv)},
    {"alGetAuxiliaryEffectSloti", reinterpret_cast<void **>(&alGetAuxiliaryEffectSloti)},
    {"alGetAuxiliaryEffectSlotiv", reinterpret_cast<void **>(&alGetAuxiliaryEffectSlotiv)},
    {"alGetAuxiliaryEffectSlotf", reinterpret_cast<void **>(&alGetAuxiliaryEffectSlotf)},
    {"alGetAuxiliaryEffectSlotfv", reinterpret_cast<void **>(&alGetAuxiliaryEffectSlotfv)},
};
static_assert(std::size(EFXEntryPoints) == 33);

// Gives access to the single holder of the loaded library. An empty holder is what
// ALLibraryAvailable reports as no library.
TGlobalOwner<TDynLib> &OpenALLibrary()
{
  // A function-local static is constructed on the first call, so it is ready whichever code asks
  // first.
  static TGlobalOwner<TDynLib> Library;
  return Library;
}

// Nulls the pointers of both tables, so that none is left with an address inside a library that is
// being closed. It does not touch the library itself.
void ClearEntryPoints()
{
  for (const TEntryPoint &E : OpenALEntryPoints)
    *E.Address = nullptr;
  for (const TEntryPoint &E : EFXEntryPoints)
    *E.Address = nullptr;
}

// Only goes up: unloading does not lower it and a failed load leaves it as it was. A caller can
// compare two readings to see whether the library was loaded again in between.
Integer GOpenALLibraryLoads = 0;

/* The vendor text of the old OpenAL sample implementation. */
constexpr const char *OldSampleImplementationVendor = "J. Valenzuela";

} // namespace

void MaskFloatingPointTraps()
{
  // The floating-point environment belongs to a thread, so this acts on the calling thread. On
  // x86, FE_ALL_EXCEPT does not include the denormal exception, which is why the SSE register is
  // also set directly below. There 0x1F80 is bits 7 to 12, the six mask bits, and the OR leaves
  // rounding mode and the other bits unchanged.
  fedisableexcept(FE_ALL_EXCEPT);
#if defined(__x86_64__) || defined(__i386__)
  // SSE: invalid, denormal, division by zero, overflow, underflow and inexact masks.
  _mm_setcsr(_mm_getcsr() | 0x1F80);
#endif
}

void LoadOpenALLibrary()
{
  // Starting from the unloaded state makes a repeated call a reload, and guarantees null pointers
  // on the early return below when no library is found.
  UnloadOpenALLibrary();
  // Held locally until every symbol is bound, so a rejected library is closed by leaving the
  // function and never becomes visible through OpenALLibrary.
  std::unique_ptr<TDynLib> Library;
  // The first name that opens wins. For example, if libopenal.so.0 is absent and libopenal.so.1
  // opens, plain libopenal.so is not tried. A library rejected later for a missing symbol does not
  // bring the loop back to the next name.
  for (const char *Name : OpenALLibraryNames) {
    Library = TDynLib::Load(Name, false);
    if (Library)
      break;
  }
  if (!Library) {
    WriteLogUncategorized("OpenAL library not found");
    return;
  }
  // A library without one of the entry points is treated as missing: sound stays silent.
  Library->SetSymbolError(seReturnNil);
  for (const TEntryPoint &E : OpenALEntryPoints) {
    *E.Address = Library->Symbol(E.Name);
    // Symbol returns null for an absent name because of the seReturnNil setting above.
    if (!*E.Address) {
      WriteLogUncategorized(FormatWithDot("OpenAL library \"%s\" lacks the entry point %s, not using it",
                                          {Library->Name(), E.Name}));
      // Rows before the missing one are already bound, and the library closes on return, so they
      // must be cleared or they would dangle.
      ClearEntryPoints();
      return;
    }
  }
  // Must come before IsOldSampleImplementation below, which answers false while the holder is
  // empty.
  OpenALLibrary() = std::move(Library);
  ++GOpenALLibraryLoads;
  // Back to the standard values first, since an earlier load may have left the old numbering in
  // place.
  ALCEnums = TALCEnums();
  // The old implementation has its own numbers for the same queries: DeviceSpecifier, for
  // instance, becomes 0x301 instead of 0x1005. All ten fields are replaced, so no mixture of the
  // two numberings remains.
  if (IsOldSampleImplementation()) {
    ALCEnums.Frequency = 0x100;
    ALCEnums.Refresh = 0x101;
    ALCEnums.Sync = 0x102;
    ALCEnums.DefaultDeviceSpecifier = 0x300;
    ALCEnums.DeviceSpecifier = 0x301;
    ALCEnums.Extensions = 0x302;
    ALCEnums.MajorVersion = 0x303;
    ALCEnums.MinorVersion = 0x304;
    ALCEnums.AttributesSize = 0x305;
    ALCEnums.AllAttributes = 0x306;
  }
}

// Does no harm when nothing is loaded. Sources, buffers, contexts and devices should be released
// beforehand, because the functions that release them are gone afterwards.
void UnloadOpenALLibrary()
{
  // Cleared before the library is closed, so no pointer ever refers to unmapped code.
  ClearEntryPoints();
  OpenALLibrary().reset();
}

Integer OpenALLibraryLoads()
{
  return GOpenALLibraryLoads;
}

bool ALLibraryAvailable()
{
  return OpenALLibrary() != nullptr;
}

// Returns nothing about the outcome, and the second load can fail, so check ALLibraryAvailable
// afterwards. The effects pointers are null until LoadEFX is called again.
void OpenALRestart()
{
  UnloadOpenALLibrary();
  // Blocks the calling thread for the whole half second.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  LoadOpenALLibrary();
}

bool IsOldSampleImplementation()
{
  // Protects the alGetString call, whose pointer is null without a library.
  if (!ALLibraryAvailable())
    return false;
  // The vendor may come back null, which counts as not being the old implementation.
  const ALchar *Vendor = alGetString(AL_VENDOR);
  return Vendor && std::strcmp(Vendor, OldSampleImplementationVendor) == 0;
}

// Needs no loaded library, as the names are fixed here.
std::string ALErrorName(ALenum Code)
{
  switch (Code) {
  case AL_NO_ERROR:
    return "AL_NO_ERROR";
  case AL_INVALID_NAME:
    return "AL_INVALID_NAME";
  case AL_INVALID_ENUM:
    return "AL_INVALID_ENUM";
  case AL_INVALID_VALUE:
    return "AL_INVALID_VALUE";
  case AL_INVALID_OPERATION:
    return "AL_INVALID_OPERATION";
  case AL_OUT_OF_MEMORY:
    return "AL_OUT_OF_MEMORY";
  // A code outside the standard set still gives usable text: 5 becomes "5".
  default:
    return std::to_string(Code);
  }
}

// Call it right after the operation it describes. OpenAL holds an error until it is read, so one
// left by an earlier call would be reported under this Situation.
void CheckAL(const std::string &Situation, bool WarnOnly)
{
  // Reading also resets the error state, so the code is kept for the message and the exception; a
  // second read would not return it.
  const ALenum Code = alGetError();
  if (Code == AL_NO_ERROR)
    return;
  // alGetString also accepts error codes and gives their description. If it returns null, the text
  // is left empty: AL_INVALID_VALUE, 0xA003, would then end the message with "(40963) ".
  const ALchar *Text = alGetString(Code);
  const std::string Message =
      FormatWithDot("OpenAL error when doing %s: (%d) %s", {Situation, Code, Text ? Text : ""});
  if (WarnOnly)
    WriteWarningUncategorized(Message);
  else
    throw EALError(Code, Message);
}

// When the result is false, DeviceList is left as the caller had it.
bool EnumerationExtPresent(const char *&DeviceList)
{
  // The null device asks about the library as a whole, so this works before any device is open,
  // but the library must be loaded.
  const bool Result = alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") != ALC_FALSE;
  // The string belongs to OpenAL: do not free it, and do not use it after the library is unloaded.
  // The specifier comes from ALCEnums so that the old implementation is asked with its own number.
  if (Result)
    DeviceList = alcGetString(nullptr, ALCEnums.DeviceSpecifier);
  return Result;
}

bool LoadEFX(ALCdevice *Device)
{
  // Availability is tested first because alcIsExtensionPresent is a null pointer without a
  // library.
  if (!ALLibraryAvailable() || alcIsExtensionPresent(Device, "ALC_EXT_EFX") == ALC_FALSE)
    return false;
  for (const TEntryPoint &E : EFXEntryPoints) {
    *E.Address = alGetProcAddress(E.Name);
    // Pointers bound before the missing one keep their values, so decide by the returned result
    // and not by testing a single effects pointer.
    if (!*E.Address)
      return false;
  }
  return true;
}

// Reports no failure itself; follow it with CheckAL to learn whether the names were created. Names
// must have room for N entries.
void alCreateSources(ALsizei N, ALuint *Names)
{
  alGenSources(N, Names);
}

void alCreateBuffers(ALsizei N, ALuint *Names)
{
  alGenBuffers(N, Names);
}

// Takes the name by reference so that the caller's variable is reset, which makes a second call on
// it do nothing. OpenAL refuses to delete a buffer still attached to a source, so detach it first.
void alFreeBuffer(ALuint &Name)
{
  if (Name != 0) {
    alDeleteBuffers(1, &Name);
    Name = 0;
  }
}

ALint alGetSource1i(ALuint Source, ALenum Attribute)
{
  // OpenAL writes no value when the query fails, so a bad source or attribute gives 0 here instead
  // of an undefined number. The error stays pending for CheckAL.
  ALint Result = 0;
  alGetSourcei(Source, Attribute, &Result);
  return Result;
}

ALfloat alGetSource1f(ALuint Source, ALenum Attribute)
{
  // Starts at 0 for the same reason as in alGetSource1i.
  ALfloat Result = 0;
  alGetSourcef(Source, Attribute, &Result);
  return Result;
}

void alSourceVector3f(ALuint Source, ALenum Attribute, const TVector3 &Value)
{
  alSource3f(Source, Attribute, Value.X, Value.Y, Value.Z);
}

void alListenerVector3f(ALenum Attribute, const TVector3 &Value)
{
  alListener3f(Attribute, Value.X, Value.Y, Value.Z);
}

void alListenerOrientation(const TVector3 &Direction, const TVector3 &Up)
{
  // OpenAL reads both vectors from one array of six floats. Direction (0, 0, -1) with Up (0, 1, 0)
  // is passed as 0, 0, -1, 0, 1, 0; swapping the halves would turn the listener.
  const ALfloat Orientation[6] = {Direction.X, Direction.Y, Direction.Z, Up.X, Up.Y, Up.Z};
  alListenerfv(AL_ORIENTATION, Orientation);
}

} // namespace zelmar
