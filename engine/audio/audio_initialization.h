#pragma once
// Start-up and shutdown of the sound library.

namespace zelmar {

/* Masks the floating-point traps, loads OpenAL and vorbisfile when present
   (sound stays silent, or Ogg Vorbis files fail to load, without them),
   registers the Ogg Vorbis reader ("audio/ogg") and TZelmarSound for designs
   ("Sound"). Nothing else: the engine opens its context on demand. */
void InitializeZelmarAudio();
/* Destroys the sound engine, unloads the libraries and frees the format registry. */
void FinalizeZelmarAudio();

} // namespace zelmar
