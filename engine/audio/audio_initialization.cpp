#include "engine/audio/audio_initialization.h"

#include "engine/audio/openal_binding.h"
#include "engine/audio/sound_engine.h"
#include "engine/audio/sound_file.h"
#include "engine/audio/vorbis_decoder.h"
#include "engine/audio/zelmar_sound.h"
#include "engine/files/serializable_components.h"

namespace zelmar {

void InitializeZelmarAudio()
{
  MaskFloatingPointTraps();
  LoadOpenALLibrary();
  LoadVorbisFileLibrary();
  if (!RegisteredSoundFormats().FindMimeType("audio/ogg"))
    RegisterSoundFormat("audio/ogg", &ReadOggVorbis);
  RegisterSerializableComponent(TZelmarSound::StaticClassInfo(), "Sound");
}

void FinalizeZelmarAudio()
{
  FinalizeSoundEngine();
  UnloadVorbisFileLibrary();
  UnloadOpenALLibrary();
  FinalizeSoundFormats();
}

} // namespace zelmar
