// zelmar sound: inspect and play sound files.
//   zelmar sound info FILE     format, channels, frequency and duration of a WAV or Ogg Vorbis file

#include <cstdio>
#include <string>

#include "engine/audio/sound_file.h"
#include "engine/base/format.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

int SoundInfo(const TArgs &Args)
{
  if (Args.size() != 1)
    return Fail("usage: zelmar sound info FILE");
  // The streamed form reads the format without decoding a compressed file whole.
  TStreamedSoundFile File(Args[0]);
  std::printf("%s", FormatWithDot("format: %s\nchannels: %d\nfrequency: %g\nduration: %.3f\n",
                                  {SampleFormatToLogStr(File.SampleFormat()), File.Channels(),
                                   File.Frequency(), File.Duration()})
                        .c_str());
  return 0;
}

} // namespace

int RunSound(const TArgs &Args)
{
  const std::string Usage = "usage: zelmar sound info FILE";
  if (Args.empty())
    return Fail(Usage);
  const TArgs Rest(Args.begin() + 1, Args.end());
  if (Args[0] == "info")
    return SoundInfo(Rest);
  return Fail(Usage);
}

} // namespace zelmar::tool
