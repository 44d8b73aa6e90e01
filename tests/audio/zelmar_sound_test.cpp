// Sound assets and playing sounds on the recording back end: stop
// notifications, FreeOnStop lifetimes (run under AddressSanitizer), settings
// reaching the sources, and reloading.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/zelmar_sound.h"
#include "engine/base/component.h"
#include "sound_test_support.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* Counts the free notifications of the components it watches. */
class TWatcher : public TComponent {
public:
  TWatcher() : TComponent(nullptr) {}
  void Watch(TComponent *C) { FreeNotification(C); }
  // These pointers refer to destroyed objects, so they may be compared but never dereferenced.
  std::vector<TComponent *> Freed;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override
  {
    TComponent::Notification(AComponent, Operation);
    // Notification also takes other operations; only a removal means that the component is going
    // away.
    if (Operation == opRemove)
      Freed.push_back(AComponent);
  }
};

class ZelmarSoundTest : public SoundEngineFixture {
protected:
  void TearDown() override
  {
    // The watcher goes first, so playing sounds that are freed while the engine shuts down no
    // longer report to it. Stops stays valid, because the fixture's members outlive TearDown.
    Watcher.reset();
    SoundEngineFixture::TearDown();
  }
  /* A sound asset on a fresh WAV file. */
  std::unique_ptr<TZelmarSound> NewSound(const std::string &Name = "s.wav")
  {
    auto S = std::make_unique<TZelmarSound>(nullptr);
    S->SetUrl(Wav(Name));
    return S;
  }
  /* A playing sound of Sound that reports its stops. */
  TZelmarPlayingSound *NewPlaying(TZelmarSound *Sound, bool FreeOnStop)
  {
    // With FreeOnStop the object deletes itself when it stops, and the caller must not touch it
    // afterwards. Without it the caller owns the object, which is why the tests then put it in a
    // unique_ptr.
    auto *P = new TZelmarPlayingSound(nullptr);
    P->SetSound(Sound);
    P->SetFreeOnStop(FreeOnStop);
    // The sound, FreeOnStop and OnStop are all set before Play, since changing them during
    // playback raises.
    P->SetOnStop(TZelmarPlayingSoundEvent::Method<&ZelmarSoundTest::Stopped>(this));
    Watcher->Watch(P);
    return P;
  }
  // A sender with FreeOnStop is gone soon after this call, so the tests only compare the stored
  // pointers.
  void Stopped(TZelmarPlayingSound *Sender) { Stops.push_back(Sender); }
  /* The recording source a playing sound plays on. */
  TRecordingSoundSource *SourceOf(Integer Index) { return Backend->Source(Index); }

  std::unique_ptr<TWatcher> Watcher = std::make_unique<TWatcher>();
  std::vector<TZelmarPlayingSound *> Stops;
};

TEST_F(ZelmarSoundTest, PlayingASoundWithoutUrlStopsAndFreesAtOnce)
{
  TZelmarSound Sound(nullptr);
  auto *P = NewPlaying(&Sound, true);
  EXPECT_NO_THROW(SoundEngine().Play(P));
  // P is already freed here, within Play itself; only its address is used.
  EXPECT_EQ(Stops, std::vector<TZelmarPlayingSound *>{P});
  EXPECT_EQ(Watcher->Freed, std::vector<TComponent *>{P});
  EXPECT_EQ(Backend->CountCalls("source"), 0);
  // The fire-and-forget form makes and frees its own playing sound.
  EXPECT_NO_THROW(SoundEngine().Play(&Sound));
}

TEST_F(ZelmarSoundTest, StopCallsOnStopOnce)
{
  auto Sound = NewSound();
  std::unique_ptr<TZelmarPlayingSound> P(NewPlaying(Sound.get(), false));
  SoundEngine().Play(P.get());
  ASSERT_TRUE(P->Playing());
  EXPECT_TRUE(SourceOf(0)->Playing());
  P->Stop();
  EXPECT_FALSE(P->Playing());
  // Stopping a sound that is not playing does nothing, so OnStop is not called a second time.
  P->Stop();
  EXPECT_EQ(Stops.size(), 1u);
  EXPECT_FALSE(SourceOf(0)->Playing());
  // A stopped playing sound plays again.
  SoundEngine().Play(P.get());
  EXPECT_TRUE(P->Playing());
  P.reset(); // freed while playing: OnStop once more
  EXPECT_EQ(Stops.size(), 2u);
  EXPECT_FALSE(SourceOf(0)->Playing());
}

TEST_F(ZelmarSoundTest, FreeOnStopEndsWithTheSound)
{
  auto Sound = NewSound();
  auto *P = NewPlaying(Sound.get(), true);
  SoundEngine().Play(P);
  ASSERT_TRUE(P->Playing());
  // The source ends in the back end alone. The engine notices it when an update refreshes the
  // sources: 0.05 s after the start none is due, at 0.11 s one has run.
  SourceOf(0)->Finish();
  Step(0.05); // no refresh yet
  EXPECT_TRUE(Watcher->Freed.empty());
  Step(0.06);
  EXPECT_EQ(Stops, std::vector<TZelmarPlayingSound *>{P});
  EXPECT_EQ(Watcher->Freed, std::vector<TComponent *>{P});
  EXPECT_FALSE(SoundEngine().Sources()->Items(0)->Used());
}

TEST_F(ZelmarSoundTest, StolenSourcesStopTheirPlayingSounds)
{
  // With a single source in the pool, the second play can only succeed by taking the source from
  // the first.
  SoundEngine().SetMinAllocatedSources(1);
  SoundEngine().SetMaxAllocatedSources(1);
  auto Sound = NewSound();
  auto *Low = NewPlaying(Sound.get(), true);
  Low->SetPriority(0.5f); // 0.25 with the sound's 0.5
  auto *High = NewPlaying(Sound.get(), true);
  SoundEngine().Play(Low);
  ASSERT_TRUE(Low->Playing());
  // High keeps its own priority of 1, so it plays with 1 * 0.5 = 0.5, more than Low's 0.25. Low is
  // stopped and freed inside this call.
  SoundEngine().Play(High); // 0.5 steals
  EXPECT_EQ(Stops, std::vector<TZelmarPlayingSound *>{Low});
  EXPECT_EQ(Watcher->Freed, std::vector<TComponent *>{Low});
  ASSERT_TRUE(High->Playing());
  EXPECT_EQ(SoundEngine().Sources()->Items(0)->Priority(), 0.5f);
  // A less important play gets nothing and ends at once.
  auto *Lower = NewPlaying(Sound.get(), true);
  // 0.1 * 0.5 = 0.05, which is below the 0.5 of the sound that holds the only source.
  Lower->SetPriority(0.1f);
  SoundEngine().Play(Lower);
  EXPECT_EQ(Stops.back(), Lower);
  EXPECT_TRUE(High->Playing());
  // Closing the context stops what still plays, so High is the third one freed, after Low and
  // Lower.
  SoundEngine().ContextClose();
  EXPECT_EQ(Stops.back(), High);
  EXPECT_EQ(Watcher->Freed.size(), 3u);
}

TEST_F(ZelmarSoundTest, OnStopMayStartTheSameSoundAgain)
{
  SoundEngine().SetMinAllocatedSources(1);
  SoundEngine().SetMaxAllocatedSources(1);
  auto Sound = NewSound();
  // The callback is a lambda without captures, so it can reach only a static. The static outlives
  // the test body, hence the reset on the next line.
  static int Restarts;
  Restarts = 0;
  std::unique_ptr<TZelmarPlayingSound> P(new TZelmarPlayingSound(nullptr));
  P->SetSound(Sound.get());
  P->SetOnStop(TZelmarPlayingSoundEvent::Function([](TZelmarPlayingSound *Sender) {
    // Only the first stop restarts the sound. The second one comes from P.reset() below, where the
    // object is being destroyed and must not be played again.
    if (++Restarts == 1)
      SoundEngine().Play(Sender);
  }));
  SoundEngine().Play(P.get());
  // OnStop runs inside Stop, and so does the restart, so P is playing again when Stop returns. The
  // pool has one source, so the restart has to get the very source being released.
  P->Stop();
  EXPECT_EQ(Restarts, 1);
  EXPECT_TRUE(P->Playing());
  EXPECT_TRUE(static_cast<bool>(SoundEngine().Sources()->Items(0)->OnRelease())); // set again by the restart
  EXPECT_TRUE(SourceOf(0)->Playing());
  P.reset();
  EXPECT_EQ(Restarts, 2);
}

TEST_F(ZelmarSoundTest, SettingsMultiplyAndReachEverySource)
{
  auto Sound = NewSound();
  Sound->SetVolume(0.5f);
  // Declared after Sound, so the playing sounds are destroyed before the sound they refer to.
  std::vector<std::unique_ptr<TZelmarPlayingSound>> Plays;
  for (int i = 0; i < 3; ++i) {
    Plays.emplace_back(NewPlaying(Sound.get(), false));
    Plays.back()->SetVolume(0.6f);
    Plays.back()->SetPriority(1);
    SoundEngine().Play(Plays.back().get());
  }
  for (int i = 0; i < 3; ++i) {
    // The source gets the product of both settings: 0.5 * 0.6 = 0.3 for the volume, and 1 * 0.5 =
    // 0.5 for the priority.
    EXPECT_FLOAT_EQ(SourceOf(i)->Volume(), 0.3f);
    EXPECT_EQ(SourceOf(i)->Playing(), true);
    EXPECT_EQ(SoundEngine().Sources()->Items(i)->Priority(), 0.5f);
  }
  // A change on the sound reaches the sources that already play it, again as a product: 1 * 0.6 =
  // 0.6 for the volume, 2 * 1 = 2 for the pitch.
  Sound->SetVolume(1);
  Sound->SetPitch(2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(SourceOf(i)->Volume(), 0.6f);
    EXPECT_FLOAT_EQ(SourceOf(i)->Pitch(), 2);
  }
  // A change on one playing sound goes to its own source: 2 * 0.5 = 1.
  Plays[1]->SetPitch(0.5f);
  EXPECT_FLOAT_EQ(SourceOf(1)->Pitch(), 1);
  Plays[1]->SetLoop(true);
  EXPECT_TRUE(SourceOf(1)->Loop());
  // A new URL stops all three and loads the new buffer.
  const Integer Buffers = Backend->CountCalls("CreateBuffer");
  Sound->SetUrl(Wav("other.wav"));
  // The three were made without FreeOnStop, so they are stopped but still owned by Plays.
  EXPECT_EQ(Stops.size(), 3u);
  EXPECT_EQ(Backend->CountCalls("CreateBuffer"), Buffers + 1);
  EXPECT_NE(Sound->Buffer(), nullptr);
  // The buffer of the old URL has been released, so just the new one is left.
  EXPECT_EQ(SoundEngine().SoundBufferCount(), 1);
}

TEST_F(ZelmarSoundTest, StreamBeforeUrlLoadsOnceAfterUrlTwice)
{
  // With the context open, a buffer is created in the back end as soon as the URL is set. With it
  // closed, that would wait for the first play and the calls below would not be there to count.
  SoundEngine().ContextOpen();
  {
    TZelmarSound S(nullptr);
    // There is no URL yet, so this loads nothing, and the URL then loads directly as streaming.
    S.SetStream(true);
    S.SetUrl(Wav("a.wav"));
    EXPECT_EQ(Backend->Calls[Backend->Calls.size() - 1],
              "buffer 1 ContextOpen streaming " + S.Buffer()->Url());
    EXPECT_EQ(Backend->CountCalls("CreateBuffer"), 1);
    EXPECT_NEAR(S.Duration(), 0.1f, 1e-6);
  }
  TZelmarSound S(nullptr);
  S.SetUrl(Wav("b.wav"));
  // The URL is already loaded as buffer 2, so changing Stream loads it again as buffer 3.
  S.SetStream(true);
  EXPECT_EQ(Backend->CountCalls("CreateBuffer 2 complete"), 1);
  EXPECT_EQ(Backend->CountCalls("CreateBuffer 3 streaming"), 1);
  EXPECT_EQ(S.Buffer()->SoundLoading(), slStreaming);
}

TEST_F(ZelmarSoundTest, FreeingTheSoundStopsItsPlayingSounds)
{
  auto Sound = NewSound();
  auto *A = NewPlaying(Sound.get(), true);
  std::unique_ptr<TZelmarPlayingSound> B(NewPlaying(Sound.get(), false));
  SoundEngine().Play(A);
  SoundEngine().Play(B.get());
  // Both sounds are stopped. A frees itself, while B outlives the sound and can still be asked for
  // its state.
  Sound.reset();
  EXPECT_EQ(Stops.size(), 2u);
  EXPECT_EQ(Watcher->Freed, std::vector<TComponent *>{A});
  EXPECT_FALSE(B->Playing());
  EXPECT_EQ(SoundEngine().SoundBufferCount(), 0);
}

TEST_F(ZelmarSoundTest, ChangesDuringPlaybackRaise)
{
  auto Sound = NewSound();
  // Declared before P, so that it outlives P. It has to be another sound, as setting the same one
  // is accepted during playback.
  TZelmarSound Other(nullptr);
  std::unique_ptr<TZelmarPlayingSound> P(NewPlaying(Sound.get(), false));
  SoundEngine().Play(P.get());
  EXPECT_EQ(MessageOf<Exception>([&] { P->SetSound(&Other); }),
            "Cannot change TZelmarPlayingSound.Sound during playback");
  EXPECT_EQ(MessageOf<Exception>([&] { P->SetFreeOnStop(true); }),
            "Cannot change TZelmarPlayingSound.FreeOnStop during playback");
  EXPECT_EQ(MessageOf<Exception>([&] { P->SetOnStop(nullptr); }),
            "Cannot change TZelmarPlayingSound.OnStop during playback");
  // A refused setter leaves the old value in place.
  EXPECT_EQ(P->Sound(), Sound.get());
  EXPECT_FALSE(P->FreeOnStop());
  EXPECT_NO_THROW(P->SetSound(Sound.get())); // the same value is no change
  EXPECT_EQ(MessageOf<Exception>([&] { SoundEngine().Play(P.get()); }),
            "Cannot start new TZelmarPlayingSound playback before previous one finished");
  EXPECT_TRUE(P->Playing());
  EXPECT_EQ(SoundEngine().Sources()->Items(1)->Used(), false); // no second source was taken
}

TEST_F(ZelmarSoundTest, OffsetOnlyWhilePlaying)
{
  auto Sound = NewSound();
  std::unique_ptr<TZelmarPlayingSound> P(NewPlaying(Sound.get(), false));
  P->SetOffset(0.5f); // ignored
  EXPECT_EQ(P->Offset(), 0);
  SoundEngine().Play(P.get());
  P->SetOffset(0.05f);
  EXPECT_FLOAT_EQ(P->Offset(), 0.05f);
  // The offset set before playing did not reach the back end, so there is one call. The recorded
  // names count sources from 1, while Source() counts from 0.
  EXPECT_EQ(Backend->CountCalls("source 1 SetOffset"), 1);
}

TEST_F(ZelmarSoundTest, LoadingReadsTheHeaderAndTheFirstPlayOpensTheDevice)
{
  SoundEngine().ContextClose();
  auto Sound = NewSound();
  TZelmarSound Missing(nullptr);
  // The capture starts before the missing file is loaded and lasts through the play, so a second
  // attempt at the file would raise the count to 2.
  test::TLogCapture Warnings;
  Missing.SetUrl(Dir.File("missing.wav"));
  EXPECT_FALSE(SoundEngine().IsContextOpen());
  EXPECT_FALSE(Sound->Buffer()->BackendIsOpen());
  // 800 samples at 8000 Hz last 0.1 s, known from the file while the device is still closed.
  EXPECT_NEAR(Sound->Duration(), 0.1f, 1e-6);
  EXPECT_EQ(Sound->Channels(), 1u);
  // The error shows at the load, once: the open does not try the file again.
  EXPECT_EQ(Warnings.CountWarnings("cannot be loaded"), 1);
  EXPECT_NE(Missing.Buffer()->LoadError(), "");
  // This opens the context, and with it the buffer that was loaded earlier. The playing sound is
  // still playing when the test ends.
  SoundEngine().Play(NewPlaying(Sound.get(), true));
  EXPECT_TRUE(SoundEngine().IsContextOpenSuccess());
  EXPECT_TRUE(Sound->Buffer()->BackendIsOpen());
  EXPECT_EQ(Stops.size(), 0u);
  EXPECT_EQ(Warnings.CountWarnings("cannot be loaded"), 1);
  EXPECT_FALSE(Missing.Buffer()->BackendIsOpen());
}

TEST_F(ZelmarSoundTest, UnreadableSoundPlaysNothing)
{
  TZelmarSound S(nullptr);
  test::TLogCapture Warnings;
  S.SetUrl(Dir.File("missing.wav"));
  EXPECT_EQ(Warnings.CountWarnings("cannot be loaded"), 1);
  // A failed load still leaves a buffer, which holds the error; the duration of -1 tells that no
  // length is known.
  ASSERT_NE(S.Buffer(), nullptr);
  EXPECT_EQ(S.Duration(), -1);
  auto *P = NewPlaying(&S, true);
  EXPECT_NO_THROW(SoundEngine().Play(P));
  EXPECT_EQ(Watcher->Freed, std::vector<TComponent *>{P});
}

TEST_F(ZelmarSoundTest, ListenersAreCalledLastAddedFirst)
{
  auto Sound = NewSound();
  static std::vector<std::string> Calls;
  Calls.clear();
  static TZelmarSound *Target;
  Target = Sound.get();
  const auto First = TZelmarSoundChangeEvent::Function(
      [](TZelmarSound *, TSoundChange C) { Calls.push_back("first " + std::to_string(C)); });
  // The second one removes itself while being called.
  static TZelmarSoundChangeEvent Second;
  // The event is kept in a static so that the callback can pass to RemoveChangeNotification the
  // same value that was added.
  Second = TZelmarSoundChangeEvent::Function([](TZelmarSound *, TSoundChange C) {
    Calls.push_back("second " + std::to_string(C));
    Target->RemoveChangeNotification(Second);
  });
  Sound->AddChangeNotification(First);
  Sound->AddChangeNotification(Second);
  // Second was added last, so it is called first and removes itself; First must still get this
  // change. The later change of the distance then reaches First alone, with the same change value.
  Sound->SetPriority(0.25f);
  Sound->SetPriority(0.25f); // unchanged: nothing
  Sound->SetMaxDistance(5);
  EXPECT_EQ(Calls, (std::vector<std::string>{"second 2", "first 2", "first 2"}));
}

TEST_F(ZelmarSoundTest, LoadFromStreamAndPublishedDefaults)
{
  TZelmarSound S(nullptr);
  // A frame is 2 bytes (two channels of 8 bits), so 400 bytes are 200 frames, 0.05 s at 4000 Hz.
  // 0x80 is silence in unsigned 8-bit samples.
  TStringStream Data(TWavBuilder().Format(1, 2, 4000, 8).Data(std::string(400, '\x80')).Build());
  S.LoadFromStream(Data, "audio/x-wav");
  // The data is kept in the URL itself as base64. Searching backwards from position 0 can only
  // match at the start, so this checks the prefix.
  EXPECT_EQ(S.Url().rfind("data:audio/x-wav;base64,", 0), 0u);
  EXPECT_EQ(S.Channels(), 2u);
  EXPECT_EQ(S.Frequency(), 4000.0f);
  EXPECT_NEAR(S.Duration(), 0.05f, 1e-6);
  EXPECT_TRUE(S.PropertySections("Url").Contains(psBasic));
  EXPECT_TRUE(S.PropertySections("MaxDistance").Contains(psBasic));
  EXPECT_FALSE(S.PropertySections("Tag").Contains(psBasic));
  TZelmarSound Fresh(nullptr);
  for (const char *Name :
       {"Url", "Stream", "Volume", "Pitch", "Priority", "ReferenceDistance", "MaxDistance"})
    EXPECT_TRUE(PropertyValueIsDefault(&Fresh, Fresh.ClassInfo().FindProperty(Name), false)) << Name;
  // The default is 0.5, so 0.75 must no longer count as the default value.
  Fresh.SetPriority(0.75f);
  EXPECT_FALSE(PropertyValueIsDefault(&Fresh, Fresh.ClassInfo().FindProperty("Priority"), false));
}

} // namespace
