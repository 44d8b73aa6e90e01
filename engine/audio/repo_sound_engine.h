#pragma once
// TRepoSoundEngine: the class of the process-wide sound engine.

#include "engine/audio/sound_engine.h"

namespace zelmar {

class TRepoSoundEngine : public TSoundEngine {
  ZELMAR_CLASS_NAME(TRepoSoundEngine)
public:
  TRepoSoundEngine() = default;
};

} // namespace zelmar
