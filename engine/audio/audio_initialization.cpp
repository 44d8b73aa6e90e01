#include "engine/audio/audio_initialization.h"

#include "engine/audio/sound_engine.h"
#include "engine/audio/sound_file.h"
#include "engine/audio/zelmar_sound.h"
#include "engine/files/serializable_components.h"

namespace zelmar {

void InitializeZelmarAudio()
{
  RegisterSerializableComponent(TZelmarSound::StaticClassInfo(), "Sound");
}

void FinalizeZelmarAudio()
{
  FinalizeSoundEngine();
  FinalizeSoundFormats();
}

} // namespace zelmar
