/*
 * Ties the sound library's parts into one start-up and one shutdown, which undo each other for the
 * option parser and the two loaded libraries.
 */
#include "engine/audio/audio_initialization.h"

#include <string>

#include "engine/audio/openal_binding.h"
#include "engine/audio/repo_sound_engine.h"
#include "engine/audio/sound_engine.h"
#include "engine/audio/sound_file.h"
#include "engine/audio/vorbis_decoder.h"
#include "engine/audio/zelmar_sound.h"
#include "engine/base/application_properties.h"
#include "engine/files/serializable_components.h"

namespace zelmar {

namespace {

// Adapts the engine's member function to the plain function pointer that SoundOptionParser stores.
void ParseSoundOptions()
{
  SoundEngine().ParseParameters();
}

std::string SoundOptionsHelp()
{
  return SoundEngine().ParametersHelp();
}

/* "--audio-device DEVICE-NAME" and "--no-sound" among the application's standard options. */
constexpr TStandardOptionParser SoundOptionParser{&ParseSoundOptions, &SoundOptionsHelp};

} // namespace

void InitializeZelmarAudio()
{
  MaskFloatingPointTraps();
  LoadOpenALLibrary();
  LoadVorbisFileLibrary();
  // The lookup keeps a second start-up from registering the Ogg reader twice.
  if (!RegisteredSoundFormats().FindMimeType("audio/ogg"))
    RegisterSoundFormat("audio/ogg", &ReadOggVorbis);
  RegisterSerializableComponent(TZelmarSound::StaticClassInfo(), "Sound");
  ApplicationProperties().AddStandardOptionParser(SoundOptionParser);
}

void FinalizeZelmarAudio()
{
  // The pointer may be null here, and then there is nothing to take the parser from.
  if (TZelmarApplicationProperties *Properties = ApplicationProperties(false))
    Properties->RemoveStandardOptionParser(SoundOptionParser);
  // Must precede the unloading below, which nulls the OpenAL pointers.
  FinalizeSoundEngine();
  UnloadVorbisFileLibrary();
  UnloadOpenALLibrary();
  FinalizeSoundFormats();
}

} // namespace zelmar
