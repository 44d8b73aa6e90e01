// The OpenAL back end against OpenAL Soft's null output: the binding, errors,
// the context, complete and streamed playback with their feed threads, offsets
// and pitch, and the engine without the library.

#include <gtest/gtest.h>

#include <cfenv>
#include <chrono>
#include <cmath>
#include <dirent.h>
#include <functional>
#include <string>
#include <thread>

#include "audio_test_support.h"
#include "engine/audio/openal_binding.h"
#include "engine/audio/openal_sound_backend.h"
#include "engine/audio/openal_streaming.h"
#include "engine/audio/repo_sound_engine.h"
#include "engine/audio/zelmar_sound.h"
#include "engine/base/application_properties.h"
#include "engine/base/log.h"
#include "engine/base/numeric_utils.h"
#include "engine/files/dyn_lib.h"
#include "engine/files/uri.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* Threads of this process now. */
int ThreadCount()
{
  // Linux keeps one entry per thread in this directory, named by its number, so skipping "." and
  // ".." leaves the threads. If the directory cannot be opened the count is 0.
  int N = 0;
  if (DIR *D = opendir("/proc/self/task")) {
    while (dirent *E = readdir(D))
      if (E->d_name[0] != '.')
        ++N;
    closedir(D);
  }
  return N;
}

// Tests share one process and its loaded library, so TearDown finalizes the engine after each
// test, even one stopped by an ASSERT. Objects local to a test body are gone by then, while Dir, a
// member, still exists: the sound files outlive the engine that reads them.
class OpenALTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(ALLibraryAvailable()); }
  void TearDown() override { FinalizeSoundEngine(); }

  // Uses EXPECT because the ASSERT macros need a function that returns void. A test therefore runs
  // on after a failed open.
  TSoundEngine &OpenEngine()
  {
    TSoundEngine &E = SoundEngine();
    E.ContextOpen();
    EXPECT_TRUE(E.IsContextOpenSuccess()) << E.Information();
    return E;
  }
  // The cast is unchecked and holds only while the engine runs on the OpenAL back end.
  TOpenALSoundEngineBackend &Backend()
  {
    return static_cast<TOpenALSoundEngineBackend &>(SoundEngine().Backend());
  }
  /* Runs main-loop steps every 10 ms until Done or Seconds passed; whether Done became true. */
  static bool WaitFor(const std::function<bool()> &Done, double Seconds = 5)
  {
    const auto End = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
    // The condition is tested before the time, so one that is already true returns at once,
    // without a single step.
    while (!Done()) {
      if (std::chrono::steady_clock::now() > End)
        return false;
      // The engine gets its main-loop steps from here. A plain sleep would give it none, and a
      // wait for a source to become unused relies on them.
      ApplicationProperties().NotifyUpdate();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  // S must not be null, which is why the tests check the result of Play with an ASSERT first.
  static TOpenALSoundSourceBackend &AL(TInternalSoundSource *S)
  {
    return static_cast<TOpenALSoundSourceBackend &>(S->Backend());
  }
  /* Plays a buffer of the engine, non-spatial unless asked. */
  TInternalSoundSource *Play(TInternalSoundBuffer *B, bool Loop = false, bool Spatial = false,
                             Single Offset = 0)
  {
    TPlaySoundParameters P;
    P.Buffer = B;
    P.Loop = Loop;
    P.Spatial = Spatial;
    P.Offset = Offset;
    // May be null, as it is for a buffer that failed to open.
    return SoundEngine().PlaySound(P);
  }
  TTempDir Dir;
};

TEST_F(OpenALTest, EveryEntryPointIsBound)
{
  // One trap is switched on first. Otherwise the zero below could simply be the state the process
  // started with.
  feenableexcept(FE_DIVBYZERO);
  MaskFloatingPointTraps();
  EXPECT_EQ(fegetexcept(), 0); // every trap masked
  EXPECT_NE(zelmar::alEnable, nullptr);
  EXPECT_NE(zelmar::alSourceUnqueueBuffers, nullptr);
  EXPECT_NE(zelmar::alcGetIntegerv, nullptr);
  EXPECT_FALSE(IsOldSampleImplementation());
  EXPECT_EQ(ALCEnums.DeviceSpecifier, 0x1005);
}

TEST_F(OpenALTest, ContextOpensOnTheNullOutput)
{
  TSoundEngine &E = OpenEngine();
  EXPECT_EQ(E.InformationSummary(), "Initialized: OpenAL 1.1");
  EXPECT_NE(E.Information().find("Library to decode OggVorbis available: True"), std::string::npos);
  EXPECT_NE(E.Information().find("Allocated sound sources: min 4, max 16"), std::string::npos);
  EXPECT_TRUE(Backend().ALVersion11());
  // Four is the minimum from the summary above: the sources exist before any sound is played.
  EXPECT_EQ(E.Sources()->Count(), 4);
  EXPECT_GE(E.Devices().Count(), 2); // the default and what OpenAL lists
  const std::string Missing = "no such device";
  EXPECT_TRUE(Backend().EFXSupported());
  // Another device restarts the library once; the same one again does not.
  const std::string Named = E.Devices()[1].Name;
  // The counter runs for the whole process, and earlier tests may have raised it, so only the
  // difference is compared.
  const Integer Loads = OpenALLibraryLoads();
  E.SetDevice(Named);
  EXPECT_TRUE(E.IsContextOpenSuccess()) << E.Information();
  EXPECT_EQ(OpenALLibraryLoads(), Loads + 1);
  E.ContextClose();
  E.ContextOpen();
  EXPECT_EQ(OpenALLibraryLoads(), Loads + 1);
  // The name of an unknown device is kept and reported in the failure text. The engine does not
  // fall back to another device.
  E.SetDevice(Missing);
  EXPECT_FALSE(E.IsContextOpenSuccess());
  EXPECT_EQ(E.InformationSummary(), "Failed: OpenAL audio device \"no such device\" is not available");
  // A failed open is not final: this call opens the context again, with no ContextOpen in the
  // test.
  E.SetDevice("");
  EXPECT_TRUE(E.IsContextOpenSuccess());
}

TEST_F(OpenALTest, ParseVersion)
{
  struct TCase {
    const char *Text;
    Integer Major, Minor;
  };
  // The accepted form is optional spaces, an integer, a dot and an integer, ended by a space or
  // the end of the text. "1.1.5" fails because "1.5" is not an integer, and "2. 3" because of the
  // space after the dot. A failure gives 0 for both numbers, never half a version.
  const TCase Cases[] = {{"1.1 ALSOFT 1.19.1", 1, 1},
                         {"1.0", 1, 0},
                         {" 2.3 x", 2, 3},
                         {"2. 3", 0, 0},
                         {"1.x", 0, 0},
                         {"none", 0, 0},
                         {"1.1.5", 0, 0},
                         {"", 0, 0}};
  for (const TCase &C : Cases) {
    // Starting at -1 shows that both results are written on failure too.
    Integer Major = -1, Minor = -1;
    TOpenALSoundEngineBackend::ParseVersion(C.Text, Major, Minor);
    EXPECT_EQ(Major, C.Major) << C.Text;
    EXPECT_EQ(Minor, C.Minor) << C.Text;
  }
}

TEST_F(OpenALTest, CheckALReportsAPendingErrorOnce)
{
  OpenEngine();
  zelmar::alSourcef(987654, AL_GAIN, 1); // no such source: AL_INVALID_NAME
  test::TLogCapture Warnings;
  // With true, CheckAL logs the error as a warning; without it, as further down, it raises
  // EALError.
  CheckAL("testing", true);
  ASSERT_EQ(Warnings.Warnings().size(), 1u);
  // 40961 is 0xA001, AL_INVALID_NAME. A result of 0 from rfind means the warning begins with this
  // text; what follows is the library's own wording and is not compared.
  EXPECT_EQ(Warnings.Warnings()[0].rfind(": OpenAL error when doing testing: (40961) ", 0), 0u)
      << Warnings.Warnings()[0];
  // Reading the error clears it in OpenAL, so the second check finds nothing and the count stays
  // at one.
  CheckAL("testing again", true);
  EXPECT_EQ(Warnings.Warnings().size(), 1u);
  // The error has to be caused anew, since the first one has been consumed.
  zelmar::alSourcef(987654, AL_GAIN, 1);
  try {
    CheckAL("raising");
    FAIL() << "no exception";
  } catch (const EALError &E) {
    EXPECT_EQ(E.ALErrorNum(), AL_INVALID_NAME);
  }
}

TEST_F(OpenALTest, LinearDistanceModelNeedsOpenAL11)
{
  OpenEngine();
  Backend().SetDistanceModel(dmLinear);
  EXPECT_EQ(zelmar::alGetInteger(AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE_CLAMPED);
  // Linear distance models came with OpenAL 1.1, so a back end that believes it has 1.0 must
  // choose the inverse model instead. The library itself is unchanged; only the version the back
  // end goes by is.
  Backend().SetVersionForTesting(1, 0);
  Backend().SetDistanceModel(dmLinear);
  EXPECT_EQ(zelmar::alGetInteger(AL_DISTANCE_MODEL), AL_INVERSE_DISTANCE_CLAMPED);
  Backend().SetVersionForTesting(1, 1);
}

TEST_F(OpenALTest, CompleteSoundPlaysAndIsReleasedWhenItEnds)
{
  const std::string File = Dir.File("short.wav");
  MakeSine(File, 0.2, 22050, 1, 440, {"-b", "16"});
  TSoundEngine &E = OpenEngine();
  TInternalSoundBuffer *B = E.LoadBuffer(File);
  ASSERT_TRUE(B->BackendIsOpen());
  EXPECT_NEAR(B->Duration(), 0.2, 1e-3);
  // OpenAL uses 0 for no buffer, so any other number means the samples were handed over.
  EXPECT_NE(static_cast<TOpenALSoundBufferBackend &>(B->Backend()).ALBuffer(), 0u);
  TInternalSoundSource *S = Play(B);
  ASSERT_NE(S, nullptr);
  EXPECT_TRUE(AL(S).PlayingOrPaused());
  // The source is not released by the test: the engine has to notice the end of the sound during
  // the update steps.
  EXPECT_TRUE(WaitFor([&] { return !S->Used(); }));
  E.FreeBuffer(B);
  // Raises if some earlier call left an OpenAL error pending, which would otherwise go unseen.
  CheckAL("the test", false);
}

TEST_F(OpenALTest, StereoSoundsWarnWhenPlayedSpatially)
{
  const std::string File = Dir.File("stereo.wav");
  MakeSine(File, 0.1, 8000, 2, 440, {"-b", "8"});
  TSoundEngine &E = OpenEngine();
  TInternalSoundBuffer *B = E.LoadBuffer(File);
  test::TLogCapture Warnings;
  Play(B, false, true);
  Play(B, false, true);
  // The warning belongs to each spatial play and is not limited to one per file: two plays give
  // two, and this non-spatial one adds none.
  Play(B, false, false);
  EXPECT_EQ(Warnings.CountWarnings("Stereo sound files are *never* played as spatial by OpenAL"), 2);
  E.FreeBuffer(B);
}

TEST_F(OpenALTest, PitchAndOffsets)
{
  const std::string File = Dir.File("a.wav");
  MakeSine(File, 1.0, 22050, 1, 440, {"-b", "16"});
  TSoundEngine &E = OpenEngine();
  TInternalSoundBuffer *B = E.LoadBuffer(File);
  // Looped, so that the source cannot end while the checks below still use it.
  TInternalSoundSource *S = Play(B, true, false, 0.5f);
  ASSERT_NE(S, nullptr);
  // Not an exact comparison, since playback has already moved on from 0.5 s.
  EXPECT_GE(S->Offset(), 0.5f);
  test::TLogCapture Warnings;
  S->SetPitch(0);
  EXPECT_EQ(Warnings.CountWarnings("Invalid pitch value 0.00, should be > 0"), 1);
  // OpenAL needs a pitch above zero, so the source gets a tiny positive one after the warning and
  // keeps playing.
  EXPECT_FLOAT_EQ(zelmar::alGetSource1f(AL(S).ALSource(), AL_PITCH), 0.001f);
  // An offset past the end is ignored with a log line, playback goes on.
  S->SetOffset(50);
  EXPECT_TRUE(AL(S).PlayingOrPaused());
  // Still only the pitch warning: the log line for the offset is not a warning.
  EXPECT_EQ(Warnings.Warnings().size(), 1u);
  // The source is still looping on this buffer, so freeing it must also deal with a buffer in use.
  E.FreeBuffer(B);
}

TEST_F(OpenALTest, UnsupportedChannelCountLeavesAnEmptyBuffer)
{
  const std::string File = Dir.File("three.wav");
  // With the type wavpcm sox writes a plain PCM header. For more than two channels it would
  // otherwise use the extensible one, and the test is about the channel count, not the header.
  RunSox({"-n", "-r", "8000", "-c", "3", "-b", "16", "-t", "wavpcm", File, "synth", "0.1", "sine", "440"});
  TSoundEngine &E = OpenEngine();
  test::TLogCapture Warnings;
  // The failure is reported by a warning and a buffer that is not open, with no exception. Such a
  // buffer can still be passed to Play and FreeBuffer.
  TInternalSoundBuffer *B = E.LoadBuffer(File, false);
  EXPECT_FALSE(B->BackendIsOpen());
  EXPECT_EQ(static_cast<TOpenALSoundBufferBackend &>(B->Backend()).ALBuffer(), 0u);
  EXPECT_EQ(Warnings.CountWarnings("OpenAL backend supports only 1 or 2 channels (got 3)"), 1)
      << Warnings.WarningText();
  EXPECT_EQ(Play(B), nullptr);
  E.FreeBuffer(B);
}

TEST_F(OpenALTest, ShortStreamsQueueWhatTheyHave)
{
  const std::string File = Dir.File("tiny.wav");
  MakeSine(File, 0.1, 8000, 1, 440, {"-b", "16"}); // 1600 bytes: less than one chunk
  TSoundEngine &E = OpenEngine();
  TInternalSoundBuffer *B = E.LoadBuffer(File, slStreaming);
  TInternalSoundSource *Once = Play(B);
  ASSERT_NE(Once, nullptr);
  ASSERT_NE(AL(Once).Streaming(), nullptr);
  // A single chunk takes the whole file, so one buffer is queued and nothing is left for the other
  // three.
  EXPECT_EQ(AL(Once).Streaming()->InitiallyQueued(), 1);
  TInternalSoundSource *Looping = Play(B, true);
  ASSERT_NE(Looping, nullptr);
  // A looping stream starts the file over when it ends, so the same short file fills all four
  // buffers. The next line asks OpenAL itself for the count.
  EXPECT_EQ(AL(Looping).Streaming()->InitiallyQueued(), 4);
  EXPECT_EQ(zelmar::alGetSource1i(AL(Looping).ALSource(), AL_BUFFERS_QUEUED), 4);
  // The one-shot stream ends by itself and its thread with it; the looping one goes on.
  EXPECT_TRUE(WaitFor([&] { return !Once->Used(); }));
  EXPECT_TRUE(Looping->Used());
  EXPECT_TRUE(AL(Looping).PlayingOrPaused());
  E.FreeBuffer(B);
  CheckAL("the test", false);
}

TEST_F(OpenALTest, StoppingAStreamLeavesNoThread)
{
  const std::string File = Dir.File("long.ogg");
  MakeSine(File, 5.0, 44100, 2);
  // Counted before the context opens and again after it, because OpenAL starts threads of its own.
  // Before is the level to return to when a stream stops, Closed the one when the context goes.
  const int Closed = ThreadCount();
  TSoundEngine &E = OpenEngine();
  const int Before = ThreadCount();
  TInternalSoundBuffer *B = E.LoadBuffer(File, slStreaming);
  TInternalSoundSource *S = Play(B);
  ASSERT_NE(S, nullptr);
  ASSERT_NE(AL(S).Streaming(), nullptr);
  // A stream adds exactly one thread. The file lasts 5 s, longer than all the sleeps here, so the
  // stream cannot end by itself and hide a missing stop.
  EXPECT_EQ(ThreadCount(), Before + 1);
  // Let the feed thread refill a few times.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(AL(S).PlayingOrPaused());
  S->Release(); // stop, then unassign the buffer
  EXPECT_EQ(AL(S).Streaming(), nullptr);
  // Checked with no wait in between: the feed thread has to be finished by the time Release
  // returns.
  EXPECT_EQ(ThreadCount(), Before);
  // Freeing a source (closing the context) while its stream plays.
  S = Play(B);
  ASSERT_NE(S, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  E.ContextClose();
  EXPECT_EQ(ThreadCount(), Closed); // OpenAL's own threads end with the device
  TInternalSoundBuffer *Copy = B;
  // The buffer outlives the context and is freed here with the context closed.
  E.FreeBuffer(Copy);
}

TEST_F(OpenALTest, StreamsPlayWithoutUnderruns)
{
  // The feed thread wakes every half chunk (32 KiB of 44.1 kHz 16-bit stereo
  // is 186 ms), and the other three buffers carry the sound meanwhile.
  const std::string File = Dir.File("music.ogg");
  MakeSine(File, 4.0, 44100, 2);
  TSoundEngine &E = OpenEngine();
  TInternalSoundBuffer *B = E.LoadBuffer(File, slStreaming);
  TInternalSoundSource *S = Play(B);
  ASSERT_NE(S, nullptr);
  ASSERT_NE(AL(S).Streaming(), nullptr);
  // 32768 bytes at 44100 x 4 bytes a second last 185.76 ms. Half of that is 92.88, cut to 92.
  EXPECT_EQ(AL(S).Streaming()->FeedPeriod(), 92);
  // About sixteen feed periods, while the four buffers together hold only some 743 ms of sound.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // several refills of every buffer
  EXPECT_TRUE(AL(S).PlayingOrPaused());
  ASSERT_NE(AL(S).Streaming()->FeedThread(), nullptr);
  // The state alone could not reveal a gap after which playback went on, so the counter is checked
  // as well.
  EXPECT_EQ(AL(S).Streaming()->FeedThread()->Underruns(), 0);
  S->Release();
  E.FreeBuffer(B);
}

TEST_F(OpenALTest, StreamingOffsets)
{
  const std::string File = Dir.File("loop.wav");
  MakeSine(File, 0.25, 8000, 1, 440, {"-b", "16"});
  TSoundEngine &E = OpenEngine();
  TInternalSoundBuffer *B = E.LoadBuffer(File, slStreaming);
  test::TLogCapture Warnings;
  // An offset of 3 s is not applied: the stream starts at its beginning, and the expected position
  // below is counted from zero.
  TInternalSoundSource *S = Play(B, true, false, 3.0f);
  ASSERT_NE(S, nullptr);
  // Taken right after Play, so that it lies close to the real start. The small difference is
  // covered by the tolerance.
  const double Start = Backend().SecondsSinceOpen();
  EXPECT_EQ(Warnings.CountWarnings(
                "Starting streaming sound with non-zero offset is not supported by OpenAL backend"),
            1);
  S->SetOffset(1); // warned once per source already
  EXPECT_EQ(Warnings.Warnings().size(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  // The position of a looping stream follows the clock, modulo its duration.
  const double Expected = FloatModulo(Backend().SecondsSinceOpen() - Start, 0.25);
  const double Offset = S->Offset();
  const double Diff = std::fabs(Offset - Expected);
  // The distance is measured round the loop: 0.249 and 0.001 are 0.002 apart, not 0.248, so a
  // reading next to the wrap does not fail.
  EXPECT_LT(std::min(Diff, 0.25 - Diff), 0.02) << Offset << " " << Expected;
  E.FreeBuffer(B);
}

TEST_F(OpenALTest, PlayingSoundsThroughTheEngine)
{
  const std::string File = Dir.File("p.ogg");
  MakeSine(File, 0.3, 22050, 1);
  OpenEngine();
  TZelmarSound Sound(nullptr);
  Sound.SetStream(true);
  Sound.SetUrl(File);
  // Static, so that lambdas without captures can reach it and it still exists if the event comes
  // after the body has ended. It is reset because it keeps its value when the test is repeated in
  // one process.
  static int Stops;
  Stops = 0;
  auto *P = new TZelmarPlayingSound(nullptr);
  P->SetSound(&Sound);
  // The engine deletes P when it stops, so the test must not touch P after the wait.
  P->SetFreeOnStop(true);
  P->SetOnStop(TZelmarPlayingSoundEvent::Function([](TZelmarPlayingSound *) { ++Stops; }));
  SoundEngine().Play(P);
  EXPECT_TRUE(WaitFor([] { return Stops == 1; }));
  // Left playing on purpose of the scope's end: Sound is destroyed right after this, before
  // TearDown finalizes the engine.
  SoundEngine().Play(&Sound);
}

TEST_F(OpenALTest, LoopedStreamedMusicBesideEffects)
{
  // What a game does: short effects played and forgotten, and music that is a
  // streamed WAV looping far past its own length, at a volume that can change.
  const std::string MusicFile = Dir.File("music.wav"), EffectFile = Dir.File("click.wav");
  MakeSine(MusicFile, 0.3, 44100, 2, 440, {"-b", "16"});
  MakeSine(EffectFile, 0.05, 44100, 1, 880, {"-b", "16"});
  TSoundEngine &E = OpenEngine();
  const int Before = ThreadCount();
  TZelmarSound Music(nullptr), Effect(nullptr);
  Music.SetStream(true);
  Music.SetUrl("file://" + MusicFile);
  Effect.SetUrl(EffectFile);
  ASSERT_TRUE(Music.Buffer() && Effect.Buffer() && Effect.Buffer()->BackendIsOpen());
  TZelmarPlayingSound Playing(nullptr);
  Playing.SetSound(&Music);
  Playing.SetLoop(true);
  Playing.SetVolume(0.5f);
  E.Play(&Playing);
  ASSERT_TRUE(Playing.Playing());
  TInternalSoundSource *Source = nullptr;
  // The playing sound is not asked for its source, so it is found by its buffer. No effect has
  // been played yet, and their buffer is a different one anyway.
  for (Integer i = 0; i < E.Sources()->Count(); ++i)
    if ((*E.Sources())[i]->Used() && (*E.Sources())[i]->Buffer() == Music.Buffer())
      Source = (*E.Sources())[i];
  ASSERT_NE(Source, nullptr);
  const ALuint ALSource = AL(Source).ALSource();
  EXPECT_FLOAT_EQ(zelmar::alGetSource1f(ALSource, AL_GAIN), 0.5f);

  // Ten effects over a second, while the music goes round more than three times.
  for (int i = 0; i < 10; ++i) {
    E.Play(&Effect);
    // The condition is never true, so this is just 0.1 s of main-loop steps and its result means
    // nothing.
    WaitFor([] { return false; }, 0.1);
  }
  EXPECT_TRUE(Playing.Playing());
  // The same source as before the effects: none of the ten took it from the music.
  EXPECT_TRUE(AL(Source).PlayingOrPaused());
  EXPECT_EQ(ThreadCount(), Before + 1); // the music's feed thread only

  Playing.SetVolume(0.25f);
  EXPECT_FLOAT_EQ(zelmar::alGetSource1f(ALSource, AL_GAIN), 0.25f);
  Music.SetVolume(0.5f);
  // The volumes of the sound and of its playing multiply, 0.5 x 0.25 = 0.125, and a change of
  // either reaches the source while it plays.
  EXPECT_FLOAT_EQ(zelmar::alGetSource1f(ALSource, AL_GAIN), 0.125f);

  Playing.Stop();
  EXPECT_FALSE(Playing.Playing());
  EXPECT_EQ(ThreadCount(), Before);
  CheckAL("the test", false);
}

TEST_F(OpenALTest, WithoutTheLibraryEverythingIsSilent)
{
  const std::string File = Dir.File("a.wav");
  MakeSine(File, 0.1, 8000, 1, 440, {"-b", "16"});
  // The flag is set only around this one load, so that no other library is refused later in the
  // test.
  DisableDynamicLibraries = true;
  LoadOpenALLibrary();
  DisableDynamicLibraries = false;
  // Searched in the recent log lines, since no TLogCapture is active during the load.
  bool Logged = false;
  for (Integer i = 0; i < RecentLogLineCount(); ++i)
    Logged = Logged || RecentLogLine(i).find("OpenAL library not found") != std::string::npos;
  EXPECT_TRUE(Logged);
  EXPECT_FALSE(ALLibraryAvailable());
  {
    test::TLogCapture Warnings;
    TSoundEngine &E = SoundEngine();
    // The one entry that remains when OpenAL cannot be asked for its list.
    EXPECT_EQ(E.Devices().Count(), 1);
    EXPECT_EQ(Warnings.CountWarnings("OpenAL is not available, cannot list available audio devices"), 1);
    TZelmarSound Sound(nullptr);
    Sound.SetUrl(File);
    EXPECT_FALSE(E.IsContextOpen()); // the first play opens it
    EXPECT_NO_THROW(E.Play(&Sound));
    EXPECT_EQ(E.InformationSummary(), "Failed: OpenAL library is not available");
    // Finalized before the library comes back, so that the next engine starts afresh with it.
    FinalizeSoundEngine();
  }
  // The library's state belongs to the process. Without this reload every later test of the
  // fixture would fail in SetUp.
  LoadOpenALLibrary();
  EXPECT_TRUE(ALLibraryAvailable());
}

} // namespace
