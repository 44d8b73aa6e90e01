// The game's sound table over the sound engine on the recording back end and
// the game's own sound files: the throttle of every effect on the table's
// clock, the volume scaling, the looped streamed music and its switch, a burst
// of effects that must not take the music's source, and requests that never
// raise whatever the engine does (no context, missing files, a failing back end).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/audio/recording_sound_backend.h"
#include "engine/audio/repo_sound_engine.h"
#include "engine/audio/sound_engine.h"
#include "engine/audio/zelmar_sound.h"
#include "engine/base/application_properties.h"
#include "engine/base/file_utils.h"
#include "engine/files/uri.h"
#include "game/game_sound.h"
#include "game_test_support.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::game;

namespace {

using game::test::GameDataUrl;

/* Raises a plain error for every source past the first Allowed. */
class TFailingSourcesBackend : public TRecordingSoundBackend {
public:
  explicit TFailingSourcesBackend(Integer AAllowed) : Allowed(AAllowed) {}
  std::unique_ptr<TSoundSourceBackend> CreateSource() override
  {
    if (Allowed-- <= 0)
      throw std::runtime_error("The device went away");
    return TRecordingSoundBackend::CreateSource();
  }
  Integer Allowed;
};

/* Points the data location at Data, holding links to the game's sound files but
   Missing and AlsoMissing. */
void UseDataWithout(const zelmar::test::TTempDir &Data, const std::string &Missing,
                    const std::string &AlsoMissing = "")
{
  const std::filesystem::path Source = UriToFilenameSafe(GameDataUrl()) + "sfx";
  std::filesystem::create_directory(Data.File("sfx"));
  for (const auto &Entry : std::filesystem::directory_iterator(Source)) {
    const std::string Name = Entry.path().filename().string();
    if (Name != Missing && Name != AlsoMissing)
      std::filesystem::create_symlink(Entry.path(), Data.File("sfx/" + Name));
  }
  SetApplicationDataOverride(FilenameToUriSafe(Data.Path()) + "/");
}

class GameSoundTest : public testing::Test {
protected:
  void SetUp() override
  {
    Clock = 1000000;
    SetApplicationDataOverride(GameDataUrl());
    UseBackend(new TRecordingSoundBackend);
    SoundEngine().SetTimerFunction(&FakeNow);
  }
  void TearDown() override
  {
    FinalizeGameSound();
    FinalizeSoundEngine();
    SetApplicationDataOverride("");
  }
  void UseBackend(TRecordingSoundBackend *ABackend)
  {
    Backend = ABackend;
    SoundEngine().SetInternalBackend(std::unique_ptr<TSoundEngineBackend>(Backend));
  }
  /* How many playbacks the back end started. */
  Integer Plays() const
  {
    Integer N = 0;
    for (const std::string &C : Backend->Calls)
      if (C.find(" Play ") != std::string::npos)
        ++N;
    return N;
  }
  /* The playing sources whose buffer comes from a file whose URL ends with Name. */
  Integer PlayingSources(const std::string &Name) const
  {
    Integer N = 0;
    for (TRecordingSoundSource *S : Backend->Sources())
      if (S->Playing() && S->Buffer() && S->Buffer()->Url().ends_with(Name))
        ++N;
    return N;
  }
  /* The source playing a file whose URL ends with Name (the last started), or null. */
  TRecordingSoundSource *SourcePlaying(const std::string &Name) const
  {
    TRecordingSoundSource *Result = nullptr;
    for (TRecordingSoundSource *S : Backend->Sources())
      if (S->Playing() && S->Buffer() && S->Buffer()->Url().ends_with(Name))
        Result = S;
    return Result;
  }
  /* The priority of the pool's source playing a file whose URL ends with Name; -1 without one. */
  static Single PoolPriority(const std::string &Name)
  {
    const TInternalSoundSourceList *Pool = SoundEngine().Sources();
    for (Integer I = 0; Pool && I < Pool->Count(); ++I)
      if (Pool->Items(I)->Used() && Pool->Items(I)->Buffer() &&
          Pool->Items(I)->Buffer()->Url().ends_with(Name))
        return Pool->Items(I)->Priority();
    return -1;
  }
  /* Moves the engine's clock past its refresh interval and runs one update. */
  static void Refresh()
  {
    Clock += 200000;
    ApplicationProperties().NotifyUpdate();
  }

  static TTimerResult FakeNow() { return TTimerResult{Clock}; }
  static inline QWord Clock = 1000000;
  TRecordingSoundBackend *Backend = nullptr;
};

TEST_F(GameSoundTest, EveryEffectHasItsFileInTheGameData)
{
  const std::string Dir = UriToFilenameSafe(GameDataUrl()) + "sfx/";
  for (Integer I = 0; I < SfxCount; ++I)
    EXPECT_TRUE(std::filesystem::is_regular_file(Dir + SfxNames[I] + ".wav")) << SfxNames[I];
  EXPECT_TRUE(std::filesystem::is_regular_file(Dir + "music.wav"));
}

TEST_F(GameSoundTest, LoadingOpensNoDeviceUntilASoundPlays)
{
  InitSounds();
  EXPECT_FALSE(SoundEngine().IsContextOpen());
  EXPECT_EQ(Backend->CountCalls("ContextOpen"), 0);
  // The header was read: the durations are known before the device opens.
  EXPECT_EQ(SoundEngine().SoundBufferCount(), SfxCount + 1);
  for (Integer I = 0; I < SoundEngine().SoundBufferCount(); ++I)
    EXPECT_GT(SoundEngine().SoundBuffers(I)->Duration(), 0) << SoundEngine().SoundBuffers(I)->Url();
  SetMusicEnabled(false);
  EXPECT_FALSE(SoundEngine().IsContextOpen());
  PlaySfx(sfxClick);
  EXPECT_TRUE(SoundEngine().IsContextOpenSuccess());
  // The open loaded every buffer, and the click plays.
  for (Integer I = 0; I < SoundEngine().SoundBufferCount(); ++I)
    EXPECT_TRUE(SoundEngine().SoundBuffers(I)->BackendIsOpen()) << SoundEngine().SoundBuffers(I)->Url();
  EXPECT_EQ(PlayingSources("click.wav"), 1);
}

TEST_F(GameSoundTest, ThrottleTable)
{
  // Each effect on a fresh table at clock 0: the first request plays, one in the
  // same frame is dropped, one just before the interval is dropped, one at
  // exactly the interval plays (the comparison is strict).
  for (Integer I = 0; I < SfxCount; ++I) {
    SCOPED_TRACE(SfxNames[I]);
    const TSfx Sfx = static_cast<TSfx>(I);
    const Single Interval = SfxMinInterval[I];
    FinalizeGameSound();
    zelmar::test::TLogCapture Log;
    InitSounds();
    EXPECT_EQ(Log.Warnings(), std::vector<std::string>{});
    EXPECT_EQ(SfxLastPlayed(Sfx), -100.0f);
    const Integer Before = Plays();

    PlaySfx(Sfx);
    PlaySfx(Sfx);
    EXPECT_EQ(Plays(), Before + 1);
    EXPECT_EQ(PlayingSources(std::string("/sfx/") + SfxNames[I] + ".wav"), 1);
    EXPECT_EQ(SfxLastPlayed(Sfx), 0.0f);

    AdvanceSfxClock(Interval * 0.9f);
    PlaySfx(Sfx);
    EXPECT_EQ(Plays(), Before + 1);
    AdvanceSfxClock(Interval - Interval * 0.9f);
    ASSERT_FALSE(SfxClock() < Interval);
    PlaySfx(Sfx);
    EXPECT_EQ(Plays(), Before + 2);
    EXPECT_EQ(SfxLastPlayed(Sfx), SfxClock());
  }
}

TEST_F(GameSoundTest, TheClickOfTheSameFrameIsDroppedAndTheNextFrameAfterItsIntervalPlays)
{
  InitSounds();
  // Every effect may play at once after the table is built.
  for (Integer I = 0; I < SfxCount; ++I)
    PlaySfx(static_cast<TSfx>(I));
  EXPECT_EQ(Plays(), SfxCount);
  PlaySfx(sfxClick);
  EXPECT_EQ(Plays(), SfxCount);
  AdvanceSfxClock(0.03f);
  PlaySfx(sfxClick);
  EXPECT_EQ(Plays(), SfxCount + 1);
  // A throttled click leaves the time of the last start alone.
  AdvanceSfxClock(0.01f);
  PlaySfx(sfxClick);
  EXPECT_EQ(SfxLastPlayed(sfxClick), 0.03f);
}

TEST_F(GameSoundTest, EffectsPlayOnceAtTheirPitchWithTheVolumeScaledAndFreeThemselves)
{
  InitSounds();
  PlaySfx(sfxMeow, 1.15f, 1.0f);
  PlaySfx(sfxHit, 1.0f, 0.5f);
  TRecordingSoundSource *Meow = SourcePlaying("/sfx/meow.wav");
  TRecordingSoundSource *Hit = SourcePlaying("/sfx/hit.wav");
  ASSERT_NE(Meow, nullptr);
  ASSERT_NE(Hit, nullptr);
  EXPECT_FLOAT_EQ(Meow->Volume(), 0.6f);
  EXPECT_FLOAT_EQ(Meow->Pitch(), 1.15f);
  EXPECT_FALSE(Meow->Loop());
  EXPECT_FLOAT_EQ(Hit->Volume(), 0.3f);
  EXPECT_FLOAT_EQ(Hit->Pitch(), 1.0f);

  // Ended sounds free their playing sounds (AddressSanitizer reports a leak
  // otherwise) and hand their sources back.
  Meow->Finish();
  Hit->Finish();
  Refresh();
  const Integer Sources = static_cast<Integer>(Backend->Sources().size());
  AdvanceSfxClock(1);
  PlaySfx(sfxMeow);
  PlaySfx(sfxHit);
  EXPECT_EQ(static_cast<Integer>(Backend->Sources().size()), Sources);
  EXPECT_EQ(PlayingSources("/sfx/meow.wav") + PlayingSources("/sfx/hit.wav"), 2);
}

TEST_F(GameSoundTest, DisabledEffectsAreDroppedWithoutCountingAndPlayingOnesGoOn)
{
  InitSounds();
  PlaySfx(sfxHorn);
  SetSoundEnabled(false);
  EXPECT_FALSE(SoundEnabled());
  AdvanceSfxClock(5);
  PlaySfx(sfxHorn);
  PlaySfx(sfxBoom);
  EXPECT_EQ(Plays(), 1);
  EXPECT_EQ(SfxLastPlayed(sfxHorn), 0.0f);
  EXPECT_EQ(SfxLastPlayed(sfxBoom), -100.0f);
  EXPECT_EQ(PlayingSources("/sfx/horn.wav"), 1);

  SetSoundEnabled(true);
  PlaySfx(sfxBoom);
  EXPECT_EQ(Plays(), 2);
}

TEST_F(GameSoundTest, NothingPlaysBeforeTheTableIsBuilt)
{
  PlaySfx(sfxClick);
  SetMusicEnabled(true);
  EXPECT_EQ(MusicPlaying(), nullptr);
  EXPECT_EQ(SfxLastPlayed(sfxClick), -100.0f);
  EXPECT_EQ(Plays(), 0);
  // Building the table does not start the music; enabling it again does.
  InitSounds();
  InitSounds();
  EXPECT_EQ(MusicPlaying(), nullptr);
  SetMusicEnabled(true);
  ASSERT_NE(MusicPlaying(), nullptr);
  EXPECT_TRUE(MusicPlaying()->Playing());
}

TEST_F(GameSoundTest, MusicStreamsLoopsOnceAndRestartsFromItsBeginning)
{
  InitSounds();
  EXPECT_EQ(Backend->CountCalls("CreateBuffer"), SfxCount + 1);
  EXPECT_EQ(Backend->CountCalls("CreateBuffer 24 streaming"), 1);
  SetMusicEnabled(true);
  SetMusicEnabled(true);
  EXPECT_TRUE(MusicEnabled());
  EXPECT_EQ(PlayingSources("/sfx/music.wav"), 1);
  TRecordingSoundSource *Music = SourcePlaying("/sfx/music.wav");
  ASSERT_NE(Music, nullptr);
  EXPECT_TRUE(Music->Loop());
  EXPECT_FLOAT_EQ(Music->Volume(), 0.3f);
  EXPECT_FLOAT_EQ(Music->Pitch(), 1.0f);
  EXPECT_GT(PoolPriority("/sfx/music.wav"), 0.5f);
  EXPECT_FALSE(MusicPlaying()->FreeOnStop());

  SetMusicEnabled(false);
  EXPECT_FALSE(MusicEnabled());
  EXPECT_EQ(MusicPlaying(), nullptr);
  EXPECT_EQ(PlayingSources("/sfx/music.wav"), 0);

  Backend->ClearCalls();
  SetMusicEnabled(true);
  EXPECT_EQ(PlayingSources("/sfx/music.wav"), 1);
  bool PlayedFromStart = false;
  for (const std::string &C : Backend->Calls)
    if (C.find(" Play true 0") != std::string::npos)
      PlayedFromStart = true;
  EXPECT_TRUE(PlayedFromStart);
}

TEST_F(GameSoundTest, ABurstOfEffectsNeverTakesTheMusicsSource)
{
  InitSounds();
  SetMusicEnabled(true);
  TRecordingSoundSource *Music = SourcePlaying("/sfx/music.wav");
  ASSERT_NE(Music, nullptr);
  // Far more effects than the pool has sources, none ending: every source is
  // used and the later effects take those of the earlier ones.
  for (Integer Frame = 0; Frame < 10; ++Frame) {
    for (Integer I = 0; I < SfxCount; ++I)
      PlaySfx(static_cast<TSfx>(I), 1.0f + 0.01f * static_cast<Single>(I));
    AdvanceSfxClock(1);
  }
  EXPECT_EQ(Backend->Sources().size(), static_cast<size_t>(SoundEngine().MaxAllocatedSources()));
  EXPECT_GT(Plays(), static_cast<Integer>(SoundEngine().MaxAllocatedSources()) * 2);
  ASSERT_NE(MusicPlaying(), nullptr);
  EXPECT_TRUE(MusicPlaying()->Playing());
  EXPECT_TRUE(Music->Playing());
  EXPECT_EQ(SourcePlaying("/sfx/music.wav"), Music);
  EXPECT_EQ(PlayingSources("/sfx/music.wav"), 1);
  EXPECT_LT(PoolPriority("/sfx/zap.wav"), PoolPriority("/sfx/music.wav"));
}

TEST_F(GameSoundTest, RequestsNeverRaiseWhenTheContextCannotOpen)
{
  Backend->OpenSucceeds = false;
  zelmar::test::TLogCapture Log;
  EXPECT_NO_THROW(InitSounds());
  EXPECT_NO_THROW(SetMusicEnabled(true));
  for (Integer I = 0; I < SfxCount; ++I)
    EXPECT_NO_THROW(PlaySfx(static_cast<TSfx>(I), 1.2f));
  EXPECT_EQ(Plays(), 0);
  // The throttle counts the start the engine could not make.
  EXPECT_EQ(SfxLastPlayed(sfxZap), 0.0f);
  EXPECT_TRUE(MusicPlaying() == nullptr || !MusicPlaying()->Playing());
  EXPECT_NO_THROW(SetMusicEnabled(false));
}

TEST_F(GameSoundTest, RequestsNeverRaiseWhenTheBackEndFails)
{
  // The pool opens with its first sources, then the device refuses every new one.
  UseBackend(new TFailingSourcesBackend(static_cast<Integer>(SoundEngine().MinAllocatedSources())));
  zelmar::test::TLogCapture Log;
  InitSounds();
  for (Integer I = 0; I < SfxCount; ++I)
    EXPECT_NO_THROW(PlaySfx(static_cast<TSfx>(I)));
  EXPECT_EQ(Plays(), static_cast<Integer>(SoundEngine().MinAllocatedSources()));
  EXPECT_GT(Log.CountWarnings("The device went away"), 0);
  EXPECT_NO_THROW(SetMusicEnabled(true));
}

TEST_F(GameSoundTest, AMissingFileLeavesItsEffectSilentAndTheOthersPlay)
{
  zelmar::test::TTempDir Data;
  UseDataWithout(Data, "squeak.wav");
  zelmar::test::TLogCapture Log;
  EXPECT_NO_THROW(InitSounds());
  EXPECT_EQ(Log.CountWarnings("squeak.wav"), 1);
  EXPECT_NO_THROW(PlaySfx(sfxSqueak, 1.8f));
  EXPECT_EQ(Plays(), 0);
  EXPECT_EQ(SfxLastPlayed(sfxSqueak), 0.0f);
  PlaySfx(sfxSwat);
  EXPECT_EQ(Plays(), 1);
  EXPECT_EQ(PlayingSources("/sfx/swat.wav"), 1);
}

// The same table on OpenAL Soft (its null output unless the environment chose
// another), with its streaming feed thread behind the music.
class GameSoundOpenALTest : public testing::Test {
protected:
  void SetUp() override
  {
    setenv("ALSOFT_DRIVERS", "null", 0);
    SetApplicationDataOverride(GameDataUrl());
  }
  void TearDown() override
  {
    FinalizeGameSound();
    FinalizeSoundEngine();
    SetApplicationDataOverride("");
  }
};

TEST_F(GameSoundOpenALTest, ABurstKeepsTheStreamedMusicPlaying)
{
  InitSounds();
  SetMusicEnabled(true);
  ASSERT_TRUE(SoundEngine().IsContextOpenSuccess()) << SoundEngine().Information();
  ASSERT_NE(MusicPlaying(), nullptr);
  ASSERT_TRUE(MusicPlaying()->Playing());
  for (Integer Frame = 0; Frame < 5; ++Frame) {
    for (Integer I = 0; I < SfxCount; ++I)
      EXPECT_NO_THROW(PlaySfx(static_cast<TSfx>(I)));
    AdvanceSfxClock(1);
    ApplicationProperties().NotifyUpdate();
  }
  EXPECT_TRUE(MusicPlaying()->Playing());
  SetMusicEnabled(false);
  EXPECT_EQ(MusicPlaying(), nullptr);
}

TEST_F(GameSoundOpenALTest, MissingFilesNeverRaise)
{
  zelmar::test::TTempDir Data;
  UseDataWithout(Data, "squeak.wav", "music.wav");
  zelmar::test::TLogCapture Log;
  EXPECT_NO_THROW(InitSounds());
  EXPECT_NO_THROW(SetMusicEnabled(true));
  EXPECT_NO_THROW(PlaySfx(sfxSqueak));
  EXPECT_NO_THROW(PlaySfx(sfxSwat));
  EXPECT_GT(Log.CountWarnings("squeak.wav"), 0);
  EXPECT_GT(Log.CountWarnings("music.wav"), 0);
}

} // namespace
