#pragma once
// OpenAL and its effects extension (EFX), loaded at run time: the library is
// never linked, so a machine without it runs silently. LoadOpenALLibrary
// (called by the sound library's start-up) opens the first of libopenal.so.0,
// libopenal.so.1 and libopenal.so and binds every entry point into the
// function pointers below; LoadEFX binds the extension for an open device.
// Also here: the OpenAL exceptions, the checks that turn OpenAL's sticky error
// codes into warnings or exceptions, and small typed wrappers.
//
// This header brings in the OpenAL headers: include it only in the sound
// library's OpenAL files and their tests. The pointers are set on the main
// thread while no source exists; feed threads only read them.

#include <string>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/math/vectors_generic.h"

namespace zelmar {

// Entry points of OpenAL 1.1 (69), in the order they are looked up.
extern LPALENABLE alEnable;
extern LPALDISABLE alDisable;
extern LPALISENABLED alIsEnabled;
extern LPALGETBOOLEANV alGetBooleanv;
extern LPALGETINTEGERV alGetIntegerv;
extern LPALGETFLOATV alGetFloatv;
extern LPALGETDOUBLEV alGetDoublev;
extern LPALGETSTRING alGetString;
extern LPALGETBOOLEAN alGetBoolean;
extern LPALGETINTEGER alGetInteger;
extern LPALGETFLOAT alGetFloat;
extern LPALGETDOUBLE alGetDouble;
extern LPALGETERROR alGetError;
extern LPALISEXTENSIONPRESENT alIsExtensionPresent;
extern LPALGETPROCADDRESS alGetProcAddress;
extern LPALGETENUMVALUE alGetEnumValue;
extern LPALLISTENERF alListenerf;
extern LPALLISTENERI alListeneri;
extern LPALLISTENER3F alListener3f;
extern LPALLISTENERFV alListenerfv;
extern LPALGETLISTENERI alGetListeneri;
extern LPALGETLISTENERF alGetListenerf;
extern LPALGETLISTENERFV alGetListenerfv;
extern LPALGETLISTENER3F alGetListener3f;
extern LPALGENSOURCES alGenSources;
extern LPALDELETESOURCES alDeleteSources;
extern LPALISSOURCE alIsSource;
extern LPALSOURCEI alSourcei;
extern LPALSOURCE3I alSource3i;
extern LPALSOURCEF alSourcef;
extern LPALSOURCE3F alSource3f;
extern LPALSOURCEFV alSourcefv;
extern LPALGETSOURCEI alGetSourcei;
extern LPALGETSOURCEF alGetSourcef;
extern LPALGETSOURCEFV alGetSourcefv;
extern LPALSOURCEPLAYV alSourcePlayv;
extern LPALSOURCESTOPV alSourceStopv;
extern LPALSOURCEREWINDV alSourceRewindv;
extern LPALSOURCEPAUSEV alSourcePausev;
extern LPALSOURCEPLAY alSourcePlay;
extern LPALSOURCEPAUSE alSourcePause;
extern LPALSOURCEREWIND alSourceRewind;
extern LPALSOURCESTOP alSourceStop;
extern LPALGENBUFFERS alGenBuffers;
extern LPALDELETEBUFFERS alDeleteBuffers;
extern LPALISBUFFER alIsBuffer;
extern LPALBUFFERDATA alBufferData;
extern LPALGETBUFFERI alGetBufferi;
extern LPALGETBUFFERF alGetBufferf;
extern LPALSOURCEQUEUEBUFFERS alSourceQueueBuffers;
extern LPALSOURCEUNQUEUEBUFFERS alSourceUnqueueBuffers;
extern LPALDOPPLERFACTOR alDopplerFactor;
extern LPALDOPPLERVELOCITY alDopplerVelocity;
extern LPALDISTANCEMODEL alDistanceModel;
extern LPALCCREATECONTEXT alcCreateContext;
extern LPALCMAKECONTEXTCURRENT alcMakeContextCurrent;
extern LPALCPROCESSCONTEXT alcProcessContext;
extern LPALCSUSPENDCONTEXT alcSuspendContext;
extern LPALCDESTROYCONTEXT alcDestroyContext;
extern LPALCGETERROR alcGetError;
extern LPALCGETCURRENTCONTEXT alcGetCurrentContext;
extern LPALCOPENDEVICE alcOpenDevice;
extern LPALCCLOSEDEVICE alcCloseDevice;
extern LPALCISEXTENSIONPRESENT alcIsExtensionPresent;
extern LPALCGETPROCADDRESS alcGetProcAddress;
extern LPALCGETENUMVALUE alcGetEnumValue;
extern LPALCGETCONTEXTSDEVICE alcGetContextsDevice;
extern LPALCGETSTRING alcGetString;
extern LPALCGETINTEGERV alcGetIntegerv;

// Entry points of the effects extension (33), bound by LoadEFX.
extern LPALGENEFFECTS alGenEffects;
extern LPALDELETEEFFECTS alDeleteEffects;
extern LPALISEFFECT alIsEffect;
extern LPALEFFECTI alEffecti;
extern LPALEFFECTIV alEffectiv;
extern LPALEFFECTF alEffectf;
extern LPALEFFECTFV alEffectfv;
extern LPALGETEFFECTI alGetEffecti;
extern LPALGETEFFECTIV alGetEffectiv;
extern LPALGETEFFECTF alGetEffectf;
extern LPALGETEFFECTFV alGetEffectfv;
extern LPALGENFILTERS alGenFilters;
extern LPALDELETEFILTERS alDeleteFilters;
extern LPALISFILTER alIsFilter;
extern LPALFILTERI alFilteri;
extern LPALFILTERIV alFilteriv;
extern LPALFILTERF alFilterf;
extern LPALFILTERFV alFilterfv;
extern LPALGETFILTERI alGetFilteri;
extern LPALGETFILTERIV alGetFilteriv;
extern LPALGETFILTERF alGetFilterf;
extern LPALGETFILTERFV alGetFilterfv;
extern LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots;
extern LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots;
extern LPALISAUXILIARYEFFECTSLOT alIsAuxiliaryEffectSlot;
extern LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti;
extern LPALAUXILIARYEFFECTSLOTIV alAuxiliaryEffectSlotiv;
extern LPALAUXILIARYEFFECTSLOTF alAuxiliaryEffectSlotf;
extern LPALAUXILIARYEFFECTSLOTFV alAuxiliaryEffectSlotfv;
extern LPALGETAUXILIARYEFFECTSLOTI alGetAuxiliaryEffectSloti;
extern LPALGETAUXILIARYEFFECTSLOTIV alGetAuxiliaryEffectSlotiv;
extern LPALGETAUXILIARYEFFECTSLOTF alGetAuxiliaryEffectSlotf;
extern LPALGETAUXILIARYEFFECTSLOTFV alGetAuxiliaryEffectSlotfv;

/* The ALC enumeration values, which the old OpenAL sample implementation numbers
   differently (set by LoadOpenALLibrary). */
struct TALCEnums {
  ALCenum Frequency = 0x1007;
  ALCenum Refresh = 0x1008;
  ALCenum Sync = 0x1009;
  ALCenum DefaultDeviceSpecifier = 0x1004;
  ALCenum DeviceSpecifier = 0x1005;
  ALCenum Extensions = 0x1006;
  ALCenum MajorVersion = 0x1000;
  ALCenum MinorVersion = 0x1001;
  ALCenum AttributesSize = 0x1002;
  ALCenum AllAttributes = 0x1003;
};
extern TALCEnums ALCEnums;

ZELMAR_DECLARE_EXCEPTION(EOpenALError, Exception)
/* OpenAL cannot be initialised. */
ZELMAR_DECLARE_EXCEPTION(EOpenALInitError, EOpenALError)

/* An OpenAL error code. */
class EALError : public EOpenALError {
public:
  EALError(ALenum ErrorNum, const std::string &Message) : EOpenALError(Message), FALErrorNum(ErrorNum) {}
  ALenum ALErrorNum() const { return FALErrorNum; }
  std::string ClassName() const override { return "EALError"; }

private:
  ALenum FALErrorNum;
};

/* An ALC (device and context) error code. */
class EALCError : public EOpenALError {
public:
  EALCError(ALCenum ErrorNum, const std::string &Message) : EOpenALError(Message), FALCErrorNum(ErrorNum) {}
  ALCenum ALCErrorNum() const { return FALCErrorNum; }
  std::string ClassName() const override { return "EALCError"; }

private:
  ALCenum FALCErrorNum;
};

/* The library names tried in order. */
inline constexpr const char *OpenALLibraryNames[] = {"libopenal.so.0", "libopenal.so.1", "libopenal.so"};

/* (Re)loads the library and binds the 69 entry points. No library, or one that
   lacks an entry point, leaves ALLibraryAvailable false with a log line saying why. */
void LoadOpenALLibrary();
/* Unloads the library; every entry point is null afterwards. */
void UnloadOpenALLibrary();
bool ALLibraryAvailable();
/* Unloads, waits 500 ms and loads again (before opening another device). */
void OpenALRestart();
/* How many times the library was loaded successfully in this process. */
Integer OpenALLibraryLoads();
/* The loaded library is the old OpenAL sample implementation (by its vendor text). */
bool IsOldSampleImplementation();
/* Masks every floating-point exception trap (invalid, denormal, division by
   zero, overflow, underflow, inexact): audio libraries may raise them. */
void MaskFloatingPointTraps();

/* Reads alGetError; a pending error becomes the message "OpenAL error when doing
   Situation: (code) text", written as a warning with WarnOnly, else raised as EALError. */
void CheckAL(const std::string &Situation, bool WarnOnly = false);
/* The name of an OpenAL error code ("AL_INVALID_VALUE"), or the number in decimal. */
std::string ALErrorName(ALenum Code);
/* Whether ALC_ENUMERATION_EXT exists; then DeviceList gets the device names
   (zero-separated, ended by an empty name). */
bool EnumerationExtPresent(const char *&DeviceList);
/* Whether the effects extension is usable on Device: binds its 33 entry points. */
bool LoadEFX(ALCdevice *Device);

/* N new source names into Names. */
void alCreateSources(ALsizei N, ALuint *Names);
/* N new buffer names into Names. */
void alCreateBuffers(ALsizei N, ALuint *Names);
/* Deletes the buffer when Name is not 0, then sets Name to 0. */
void alFreeBuffer(ALuint &Name);
ALint alGetSource1i(ALuint Source, ALenum Attribute);
ALfloat alGetSource1f(ALuint Source, ALenum Attribute);
void alSourceVector3f(ALuint Source, ALenum Attribute, const TVector3 &Value);
void alListenerVector3f(ALenum Attribute, const TVector3 &Value);
/* AL_ORIENTATION of the listener: Direction, then Up. */
void alListenerOrientation(const TVector3 &Direction, const TVector3 &Up);

} // namespace zelmar
