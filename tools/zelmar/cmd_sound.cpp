// zelmar sound: inspect and play sound files.
//   zelmar sound info FILE     format, channels, frequency and duration of a WAV or Ogg Vorbis file
//   zelmar sound play FILE [--seconds N] [--stream] [--loop] [--audio-device NAME] [--no-sound]
//                              play FILE through the sound engine until it ends (or for N seconds)

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/audio/repo_sound_engine.h"
#include "engine/audio/sound_file.h"
#include "engine/audio/zelmar_sound.h"
#include "engine/base/application_properties.h"
#include "engine/base/format.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

const char *const PlayUsage =
    "usage: zelmar sound play FILE [--seconds N] [--stream] [--loop] [--audio-device NAME] [--no-sound]";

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

bool GStopped = false;

void PlaybackStopped(TZelmarPlayingSound *)
{
  GStopped = true;
}

int SoundPlay(const TArgs &Args)
{
  std::string FileName;
  double Seconds = -1;
  bool Stream = false, Loop = false;
  TSoundEngine &Engine = SoundEngine();
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string &A = Args[i];
    if (A == "--seconds" && i + 1 < Args.size()) {
      const std::string &Value = Args[++i];
      char *End = nullptr;
      Seconds = std::strtod(Value.c_str(), &End);
      if (Value.empty() || *End != '\0' || !(Seconds >= 0 && Seconds <= 86400))
        return Fail("invalid --seconds \"" + Value + "\" (0 to 86400)");
    } else if (A == "--stream")
      Stream = true;
    else if (A == "--loop")
      Loop = true;
    else if (A == "--audio-device" && i + 1 < Args.size())
      Engine.SetDevice(Args[++i]);
    else if (A == "--no-sound")
      Engine.SetEnabled(false);
    else if (!A.empty() && A[0] != '-' && FileName.empty())
      FileName = A;
    else
      return Fail(PlayUsage);
  }
  if (FileName.empty())
    return Fail(PlayUsage);

  TZelmarSound Sound(nullptr);
  Sound.SetStream(Stream);
  Sound.SetUrl(FileName);
  // Loading reads only the header: open the device (loading the buffer) to report on it.
  Engine.ContextOpen();
  std::printf("Sound: %s\n", Engine.InformationSummary().c_str());
  if (Engine.Enabled() && !Engine.IsContextOpenSuccess())
    return Fail("no sound output: " + Engine.Information());
  if (Engine.IsContextOpenSuccess() && (!Sound.Buffer() || !Sound.Buffer()->BackendIsOpen())) {
    const std::string Reason = Sound.Buffer() ? Sound.Buffer()->LoadError() : std::string();
    return Fail("cannot load \"" + FileName + "\": " + (Reason.empty() ? "no sound buffer" : Reason));
  }
  std::printf("%s\n", FormatWithDot("Playing \"%s\": channels %d, frequency %g, duration %.3f s",
                                    {FileName, Sound.Channels(), Sound.Frequency(), Sound.Duration()})
                          .c_str());
  std::fflush(stdout);

  TZelmarPlayingSound Playing(nullptr);
  Playing.SetSound(&Sound);
  Playing.SetLoop(Loop);
  Playing.SetOnStop(TZelmarPlayingSoundEvent::Function(&PlaybackStopped));
  GStopped = false;
  Engine.Play(&Playing);
  const auto Start = std::chrono::steady_clock::now();
  // The main loop of a program: the update callbacks refresh the sound engine.
  while (!GStopped) {
    if (Seconds >= 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count() >= Seconds)
      break;
    ApplicationProperties().NotifyUpdate();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Playing.Stop();
  return 0;
}

} // namespace

int RunSound(const TArgs &Args)
{
  const std::string Usage = "usage: zelmar sound info FILE | zelmar sound play FILE [OPTIONS]";
  if (Args.empty())
    return Fail(Usage);
  const TArgs Rest(Args.begin() + 1, Args.end());
  if (Args[0] == "info")
    return SoundInfo(Rest);
  if (Args[0] == "play")
    return SoundPlay(Rest);
  return Fail(Usage);
}

} // namespace zelmar::tool
