#pragma once
// The reader of uncompressed PCM WAV files (RIFF "WAVE" with 8 or 16 bits per sample).

#include <string>

#include "engine/audio/sound_file.h"

namespace zelmar {

/* Reads the RIFF chunks of Stream and returns the samples of its "data" chunk as a
   memory stream. Raises EWavLoadError for a file that is not a PCM WAV of 8 or
   16 bits, that lacks the "fmt " or "data" chunk, has two "data" chunks, or whose
   "data" chunk claims more bytes than the stream has left; EReadError when the
   stream ends inside a chunk. Url is for messages. A TSoundReadEvent. */
TStreamPtr ReadWav(const std::string &Url, TStream &Stream, TSoundSampleFormat &SampleFormat,
                   Cardinal &Channels, Single &Frequency, Double &Duration);

} // namespace zelmar
