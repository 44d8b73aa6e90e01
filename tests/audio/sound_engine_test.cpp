// The sound engine on the recording back end: source allocation by priority,
// the refresh, the buffer cache, the context's life and the options.

#include <gtest/gtest.h>

#include <cstdio>
#include <type_traits>
#include <vector>

#include "engine/audio/sound_engine.h"
#include "engine/base/parameters.h"
#include "engine/files/uri.h"
#include "sound_test_support.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Buffers are freed by the engine only: a direct delete does not compile.
static_assert(!std::is_destructible_v<TInternalSoundBuffer>);

// Records which sources lose their playback. A test hooks ReleasedEvent() to the sources it cares
// about, acts on the engine and then compares ReleasedSources with what it expects.
class SoundEngineTest : public SoundEngineFixture {
protected:
  void Released(TInternalSoundSource *Sender) { ReleasedSources.push_back(Sender); }
  // The event holds a pointer to this test object, so it may fire only while the test object
  // lives.
  TInternalSoundSourceEvent ReleasedEvent()
  {
    return TInternalSoundSourceEvent::Method<&SoundEngineTest::Released>(this);
  }
  // Kept in the order of the releases. Nothing here empties it, so a test that has several phases
  // clears it between them.
  std::vector<TInternalSoundSource *> ReleasedSources;
};

// The state one pool source is put into before the request under test.
struct TSlot {
  bool Used;
  Single Priority;
  // Counts only together with Used: an unused slot is set to not playing whatever stands here.
  bool Playing;
};

// One request against a prepared pool: the limits, the state of each source, and what must come
// back.
struct TAllocationCase {
  const char *Name;
  // The pool has Min sources once the context is open, and a request may make it grow up to Max.
  // Equal values rule growth out, which forces the choice between stealing and refusing.
  Cardinal Min, Max;
  Integer BackendMaxSources; // -1: no limit
  std::vector<TSlot> Slots;  // the pool before the request (as many as Min)
  Single Request;
  Integer Expected;              // index of the source handed out, -1 for none
  std::vector<Integer> Released; // sources whose playback was taken
  Integer PoolAfter;
};

// Each case opens the engine with its own limits, fills the pool, puts every source into its
// slot's state and then makes one request. The table fixes these rules: an unused source is taken
// without disturbing others, an ended one is reused before the pool grows, and a playing one is
// taken only if its priority is not above the request.
TEST_F(SoundEngineTest, AllocationByPriority)
{
  const TSlot P5{true, 0.5f, true};
  const std::vector<TSlot> Full16(16, P5);
  // Equal priority is enough to steal: a request of 0.8 against 0.9, 0.8, 0.9 takes index 1, while
  // 0.5 against 0.9, 0.6 gets nothing. Among equals the first goes: 0.3 against 0.9, 0.2, 0.5, 0.2
  // takes index 1 and not 3.
  const TAllocationCase Cases[] = {
      {"full pool, equal priority steals the first", 16, 16, -1, Full16, 0.5f, 0, {0}, 16},
      {"full pool, lower priority gets none", 16, 16, -1, Full16, 0.4f, -1, {}, 16},
      {"an unused source never steals",
       4,
       4,
       -1,
       {{true, 0.1f, true}, {false, 0, false}, P5, P5},
       1.0f,
       1,
       {},
       4},
      {"the lowest, earliest among equals, is stolen",
       4,
       4,
       -1,
       {{true, 0.9f, true}, {true, 0.2f, true}, {true, 0.5f, true}, {true, 0.2f, true}},
       0.3f,
       1,
       {1},
       4},
      {"higher than the request keeps playing",
       2,
       2,
       -1,
       {{true, 0.9f, true}, {true, 0.6f, true}},
       0.5f,
       -1,
       {},
       2},
      {"an ended source is reused before the pool grows",
       2,
       4,
       -1,
       {{true, 0.9f, true}, {true, 0.9f, false}},
       0.1f,
       1,
       {1},
       2},
      {"the pool grows up to the maximum",
       2,
       3,
       -1,
       {{true, 0.9f, true}, {true, 0.9f, true}},
       0.1f,
       2,
       {},
       3},
      {"at the maximum it steals",
       3,
       3,
       -1,
       {{true, 0.9f, true}, {true, 0.8f, true}, {true, 0.9f, true}},
       0.8f,
       1,
       {1},
       3},
      {"a back end without more voices", 2, 16, 2, {{true, 0.9f, true}, {true, 0.9f, true}}, 0.5f, -1, {}, 2},
      {"an empty pool that may not grow", 0, 0, -1, {}, 1.0f, -1, {}, 0},
  };
  for (const TAllocationCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    // Gives each case a new engine and back end. The framework has already run SetUp once and runs
    // TearDown again after the body, so both have to bear being called twice in a row.
    SetUp();
    TSoundEngine &E = SoundEngine();
    // The limits must be in place before ContextOpen, which creates the minimum of sources at
    // once. With Min 2 and a back end limit of 2 the open succeeds, and only the growth to a third
    // source is refused.
    Backend->MaxSources = C.BackendMaxSources;
    E.SetMinAllocatedSources(C.Min);
    E.SetMaxAllocatedSources(C.Max);
    E.ContextOpen();
    ASSERT_TRUE(E.IsContextOpenSuccess());
    ASSERT_EQ(E.Sources()->Count(), static_cast<Integer>(C.Slots.size()));
    // Takes every source of the pool once. The cases rely on the sources being handed out in index
    // order, so that source i carries the priority of slot i.
    for (const TSlot &S : C.Slots)
      ASSERT_NE(E.AllocateSound(S.Priority), nullptr);
    // Drops what the previous case recorded, since the list belongs to the test object and
    // outlives the engine of a case.
    ReleasedSources.clear();
    for (size_t i = 0; i < C.Slots.size(); ++i) {
      TInternalSoundSource *S = E.Sources()->Items(static_cast<Integer>(i));
      // Releasing comes before the event is hooked up below; the other way round this release
      // would be recorded as if the request had caused it.
      if (!C.Slots[i].Used)
        S->Release();
      // The cast holds because the engine runs on the recording back end, whose sources let a test
      // decide whether they still play.
      static_cast<TRecordingSoundSource &>(S->Backend()).SetPlaying(C.Slots[i].Used && C.Slots[i].Playing);
      S->SetOnRelease(ReleasedEvent());
    }
    TInternalSoundSource *Result = E.AllocateSound(C.Request);
    if (C.Expected < 0)
      EXPECT_EQ(Result, nullptr);
    else {
      ASSERT_NE(Result, nullptr);
      EXPECT_EQ(Result, E.Sources()->Items(C.Expected));
      EXPECT_TRUE(Result->Used());
      EXPECT_EQ(Result->Priority(), C.Request);
    }
    // The table names sources by index, the event reports pointers. The indexes are resolved after
    // the request, and the comparison covers the order of the releases as well as their number.
    std::vector<TInternalSoundSource *> Expected;
    for (Integer i : C.Released)
      Expected.push_back(E.Sources()->Items(i));
    EXPECT_EQ(ReleasedSources, Expected);
    EXPECT_EQ(E.Sources()->Count(), C.PoolAfter);
    TearDown();
  }
}

// Of the priorities 0.1, 0.5, 0.9, 0.3, 0.7 a maximum of 2 keeps 0.9 and 0.7, highest first. The
// other three are released with their events and closed in the back end too.
TEST_F(SoundEngineTest, LoweringTheMaximumKeepsTheMostImportant)
{
  TSoundEngine &E = SoundEngine();
  // Five sources exist from the start, so the five requests below need not steal from each other.
  E.SetMinAllocatedSources(5);
  E.ContextOpen();
  const Single Priorities[] = {0.1f, 0.5f, 0.9f, 0.3f, 0.7f};
  for (Single P : Priorities) {
    TInternalSoundSource *S = E.AllocateSound(P);
    ASSERT_NE(S, nullptr);
    S->SetOnRelease(ReleasedEvent());
  }
  E.SetMaxAllocatedSources(2);
  ASSERT_EQ(E.Sources()->Count(), 2);
  // The index of a source is not stable: the one now at 0 was the third to be allocated. Code that
  // holds on to a source should keep the pointer and not the index.
  EXPECT_EQ(E.Sources()->Items(0)->Priority(), 0.9f);
  EXPECT_EQ(E.Sources()->Items(1)->Priority(), 0.7f);
  EXPECT_TRUE(E.Sources()->Items(0)->Used() && E.Sources()->Items(1)->Used());
  EXPECT_EQ(ReleasedSources.size(), 3u);
  EXPECT_EQ(Backend->OpenSources(), 2);
  // Raising the minimum grows the open pool at once.
  E.SetMinAllocatedSources(6);
  // The count passes the maximum of 2 set above, so a minimum set later is not held down by an
  // earlier, lower maximum.
  EXPECT_EQ(E.Sources()->Count(), 6);
}

// A source that has ended stays in use until a refresh notices it, and the refresh runs only when
// more than 0.1 s have passed since the last one.
TEST_F(SoundEngineTest, RefreshRunsOnlyAfterMoreThanATenthOfASecond)
{
  TSoundEngine &E = SoundEngine();
  TInternalSoundBuffer *B = E.LoadBuffer(Wav("a.wav"));
  TPlaySoundParameters P;
  P.Buffer = B;
  // Nothing has opened the context yet, and a load does not do so; PlaySound opens it on demand.
  TInternalSoundSource *S = E.PlaySound(P);
  ASSERT_NE(S, nullptr);
  S->SetOnRelease(ReleasedEvent());
  // Ends the playback in the back end only. The engine still counts the source as used until it
  // asks.
  static_cast<TRecordingSoundSource &>(S->Backend()).Finish();
  Step(0.1); // exactly 0.1 s: no refresh
  EXPECT_TRUE(S->Used());
  EXPECT_EQ(Backend->CountCalls("source 1 Update"), 0);
  // Brings the sum to 0.100001 s, just over the limit, so this step refreshes, finds the ended
  // source and releases it.
  Step(0.000001);
  EXPECT_FALSE(S->Used());
  EXPECT_EQ(ReleasedSources, std::vector<TInternalSoundSource *>{S});
  EXPECT_EQ(Backend->CountCalls("source 1 Update"), 1);
  // The back end's own update runs at every step.
  const Integer Updates = Backend->CountCalls("Update");
  // Only 0.01 s since the refresh, so this step adds the back end's own update and nothing else.
  Step(0.01);
  EXPECT_EQ(Backend->CountCalls("Update"), Updates + 1);
  E.FreeBuffer(B);
}

// The buffer and all settings reach the source before Play, so that the sound starts with them
// already in force. The expected list is compared whole, which makes a new, missing or moved call
// fail here.
TEST_F(SoundEngineTest, PlaySoundDrivesTheSourceInOrder)
{
  TSoundEngine &E = SoundEngine();
  TInternalSoundBuffer *B = E.LoadBuffer(Wav("a.wav"));
  TPlaySoundParameters P;
  P.Buffer = B;
  P.Loop = true;
  P.Pitch = 2;
  // This and the other fractions used here are exact in binary, so they appear in the recorded
  // calls as written.
  P.Volume = 0.25f;
  P.MinGain = 0.125f;
  P.MaxGain = 0.75f;
  P.Spatial = true;
  P.Position = TVector3(1, 2, 3);
  P.ReferenceDistance = 4;
  P.MaxDistance = 50;
  P.Offset = 0.5f;
  // Opening here and clearing the calls keeps the creation of the sources out of the comparison;
  // otherwise PlaySound would open the context itself and record it all.
  E.ContextOpen();
  Backend->ClearCalls();
  TInternalSoundSource *S = E.PlaySound(P);
  ASSERT_NE(S, nullptr);
  const std::vector<std::string> Expected = {
      "source 1 SetBuffer " + B->Url(), "source 1 SetLoop true",      "source 1 SetPitch 2",
      "source 1 SetVolume 0.25",        "source 1 SetMinGain 0.125",  "source 1 SetMaxGain 0.75",
      "source 1 SetSpatial true",       "source 1 SetPosition 1 2 3", "source 1 SetReferenceDistance 4",
      "source 1 SetMaxDistance 50",     "source 1 Play true 0.5"};
  EXPECT_EQ(Backend->Calls, Expected);
  Backend->ClearCalls();
  S->Release();
  // The source is stopped before its buffer is taken away.
  EXPECT_EQ(Backend->Calls, (std::vector<std::string>{"source 1 Stop", "source 1 SetBuffer none"}));
  E.FreeBuffer(B);
}

// A value out of range is not an error: it is clamped to the nearer end, 1.5 to 1 and -0.25 to 0.
// The warning shows the value as it was given, with two decimals.
TEST_F(SoundEngineTest, PriorityOutsideTheRangeWarnsAndClamps)
{
  test::TLogCapture Warnings;
  TPlaySoundParameters P;
  P.SetPriority(1.5f);
  EXPECT_EQ(P.Priority(), 1.0f);
  P.SetPriority(-0.25f);
  EXPECT_EQ(P.Priority(), 0.0f);
  EXPECT_EQ(Warnings.Warnings(),
            (std::vector<std::string>{": Sound priority must be within 0..1 range, but is 1.50",
                                      ": Sound priority must be within 0..1 range, but is -0.25"}));
}

// Loading the same file twice gives the same buffer and counts a reference; each load must be
// paired with one FreeBuffer. The back end is asked to create the buffer only once.
TEST_F(SoundEngineTest, BuffersAreSharedByAbsoluteUrlAndCounted)
{
  TSoundEngine &E = SoundEngine();
  E.ContextOpen();
  const std::string FileName = Wav("shared.wav");
  TInternalSoundBuffer *A = E.LoadBuffer(FileName, slStreaming, false);
  TInternalSoundBuffer *B;
  {
    // The relative name has to be resolved while this directory is current, hence the block around
    // the load.
    TScopedChdir Here(Dir.Path());
    B = E.LoadBuffer("shared.wav", slComplete, false); // relative: the same absolute URL
  }
  EXPECT_EQ(A, B);
  // Two loads, two references, although only one buffer is in the cache.
  EXPECT_EQ(A->References(), 2);
  EXPECT_EQ(A->SoundLoading(), slStreaming); // the first load decides
  EXPECT_EQ(E.SoundBufferCount(), 1);
  EXPECT_EQ(Backend->CountCalls("CreateBuffer"), 1);

  TInternalSoundBuffer *Other = E.LoadBuffer(Wav("other.wav"), false);
  EXPECT_NE(Other, A);
  EXPECT_DOUBLE_EQ(Other->Duration(), 0.1);
  EXPECT_EQ(Other->Channels(), 1u);

  E.FreeBuffer(A);
  // FreeBuffer clears the variable it is given even when the buffer lives on. B still points to
  // the buffer, with one reference left.
  EXPECT_EQ(A, nullptr);
  EXPECT_EQ(B->References(), 1);
  EXPECT_EQ(E.SoundBufferCount(), 2);
  E.FreeBuffer(B);
  EXPECT_EQ(B, nullptr);
  EXPECT_EQ(E.SoundBufferCount(), 1);
  // Closed once, by the second of the two calls: the first only lowered the count from 2 to 1.
  EXPECT_EQ(Backend->CountCalls("buffer 1 ContextClose"), 1);
  TInternalSoundBuffer *None = nullptr;
  E.FreeBuffer(None); // nothing
  E.FreeBuffer(Other);
  EXPECT_EQ(E.SoundBufferCount(), 0);
}

// An engine frees only buffers from its own cache. A foreign one raises before anything is
// changed, so its owner can still free it.
TEST_F(SoundEngineTest, FreeingABufferOfAnotherEngineRaises)
{
  TRepoSoundEngine Other;
  Other.SetInternalBackend(std::make_unique<TRecordingSoundBackend>());
  TInternalSoundBuffer *Foreign = Other.LoadBuffer(Wav("f.wav"));
  // FreeBuffer works on the variable passed to it, so the failing call gets a copy, and Foreign
  // stays usable for the message and for the real release below.
  TInternalSoundBuffer *Copy = Foreign;
  EXPECT_EQ(MessageOf<ESoundBufferNotLoaded>([&] { SoundEngine().FreeBuffer(Copy); }),
            "Sound buffer \"" + UriDisplay(Foreign->Url()) + "\" not loaded by this sound engine");
  EXPECT_EQ(Copy, Foreign); // unchanged
  Other.FreeBuffer(Foreign);
}

// A source must not keep pointing to a freed buffer, so the last FreeBuffer first releases the
// sources that use it. The event fires once, and S may still be read because the pool keeps the
// source object.
TEST_F(SoundEngineTest, FreeingTheLastReferenceStopsItsSources)
{
  TSoundEngine &E = SoundEngine();
  TInternalSoundBuffer *B = E.LoadBuffer(Wav("a.wav"));
  TPlaySoundParameters P;
  P.Buffer = B;
  TInternalSoundSource *S = E.PlaySound(P);
  ASSERT_NE(S, nullptr);
  S->SetOnRelease(ReleasedEvent());
  E.FreeBuffer(B);
  EXPECT_FALSE(S->Used());
  EXPECT_EQ(S->Buffer(), nullptr);
  EXPECT_EQ(ReleasedSources.size(), 1u);
}

// The format of a streamed buffer is read on the first question and then remembered, so later
// questions need no file.
TEST_F(SoundEngineTest, AStreamedBufferReadsItsFormatOnce)
{
  TSoundEngine &E = SoundEngine();
  const std::string FileName = Wav("streamed.wav");
  E.ContextOpen();
  TInternalSoundBuffer *B = E.LoadBuffer(FileName, slStreaming);
  ASSERT_TRUE(B->BackendIsOpen());      // a streamed buffer opens nothing
  EXPECT_DOUBLE_EQ(B->Duration(), 0.1); // opens the file once for its format
  // With the file gone, another attempt to read it would fail and the duration would change.
  std::remove(FileName.c_str());
  EXPECT_DOUBLE_EQ(B->Duration(), 0.1); // not again
  // Channels and frequency were not asked for before the file was removed, so they must come from
  // the same single read as the duration.
  EXPECT_EQ(B->Channels(), 1u);
  EXPECT_EQ(B->Frequency(), 8000.0f);
  E.FreeBuffer(B);
}

// Without ExceptionOnError an unreadable file still gives a buffer that must be freed, but one
// that holds no sound: its duration is -1, its channels are 0, and playing it returns null.
TEST_F(SoundEngineTest, UnreadableFilesLeaveEmptyBuffers)
{
  TSoundEngine &E = SoundEngine();
  const std::string Missing = Dir.File("missing.wav");
  test::TLogCapture Warnings;
  TInternalSoundBuffer *B = E.LoadBuffer(Missing, false);
  ASSERT_NE(B, nullptr);
  EXPECT_FALSE(B->BackendIsOpen());
  EXPECT_EQ(B->Duration(), -1);
  EXPECT_EQ(B->Channels(), 0u);
  // One warning in all, though the load and the questions for duration and channels each had a
  // reason to try the file.
  ASSERT_EQ(Warnings.Warnings().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the message and leaves the rest, the reason for the failure, open.
  EXPECT_EQ(Warnings.Warnings()[0].rfind("Sound: Sound file \"" + UriDisplay(B->Url()) +
                                             "\" cannot be loaded: Error while opening URL",
                                         0),
            0u)
      << Warnings.Warnings()[0];
  TPlaySoundParameters P;
  P.Buffer = B;
  EXPECT_EQ(E.PlaySound(P), nullptr);
  // Freed before the next load of the same URL, so that the count of 0 below speaks for the
  // failing load alone.
  E.FreeBuffer(B);
  // With ExceptionOnError the error passes on and nothing is cached.
  EXPECT_THROW(E.LoadBuffer(Missing, true), ESoundFileError);
  EXPECT_EQ(E.SoundBufferCount(), 0);
}

// A buffer loaded while there is no working context stays in the cache and is opened by the first
// open that succeeds. The caller need not load it again.
TEST_F(SoundEngineTest, BuffersLoadWhenALaterOpenSucceeds)
{
  TSoundEngine &E = SoundEngine();
  Backend->OpenSucceeds = false;
  TInternalSoundBuffer *B = E.LoadBuffer(Wav("later.wav"), false);
  EXPECT_FALSE(E.IsContextOpen()); // a load does not open it
  E.ContextOpen();
  // IsContextOpen tells that an open was requested, IsContextOpenSuccess that it worked. After a
  // failure the first is true and the second false.
  EXPECT_TRUE(E.IsContextOpen());
  EXPECT_FALSE(E.IsContextOpenSuccess());
  EXPECT_EQ(E.InformationSummary(), "Failed: Recording backend refused");
  EXPECT_EQ(E.Information(), "Sound backend initialization failed:\nRecording backend refused");
  EXPECT_FALSE(B->BackendIsOpen());
  // A failed open stays requested: no retry until closed.
  E.ContextOpen();
  EXPECT_EQ(Backend->CountCalls("open"), 1);
  Backend->OpenSucceeds = true;
  // Closing withdraws the request; only then does ContextOpen ask the back end again.
  E.ContextClose();
  E.ContextOpen();
  EXPECT_TRUE(E.IsContextOpenSuccess());
  EXPECT_TRUE(B->BackendIsOpen());
  EXPECT_DOUBLE_EQ(B->Duration(), 0.1);
  E.FreeBuffer(B);
}

// A disabled engine accepts loads and open requests, but never opens the back end, and each play
// returns null.
TEST_F(SoundEngineTest, DisabledEngineIsSilent)
{
  TSoundEngine &E = SoundEngine();
  E.SetEnabled(false);
  TInternalSoundBuffer *B = E.LoadBuffer(Wav("a.wav"), false);
  // This still records the request, which is what lets SetEnabled(true) open the context later
  // without another call.
  E.ContextOpen();
  EXPECT_EQ(E.InformationSummary(), "Disabled");
  EXPECT_EQ(E.Information(), "Sound initialization aborted: Sound engine is disabled");
  EXPECT_TRUE(RecentLogContains("Sound: Disabled (for more info: TSoundEngine.LogVerbose:=true)"));
  TPlaySoundParameters P;
  P.Buffer = B;
  EXPECT_EQ(E.PlaySound(P), nullptr);
  EXPECT_EQ(Backend->CountCalls("open"), 0);
  // Enabling while the context is requested reopens it.
  E.SetEnabled(true);
  EXPECT_TRUE(E.IsContextOpenSuccess());
  EXPECT_TRUE(B->BackendIsOpen());
  EXPECT_NE(E.PlaySound(P), nullptr);
  E.FreeBuffer(B);
}

// The back end opens, but the set-up that follows runs out of sources at the third of four. The
// engine then undoes the whole open and reports it like a refusal by the back end.
TEST_F(SoundEngineTest, AFailingSetUpIsAFailedOpenNotAnException)
{
  TSoundEngine &E = SoundEngine();
  Backend->MaxSources = 2; // the pool wants 4
  test::TLogCapture Warnings;
  EXPECT_NO_THROW(E.ContextOpen());
  EXPECT_TRUE(E.IsContextOpen());
  EXPECT_FALSE(E.IsContextOpenSuccess());
  EXPECT_EQ(E.InformationSummary(), "Failed: No more sound sources available");
  EXPECT_EQ(Warnings.CountWarnings("Sound: Failed: No more sound sources available"), 1);
  // The two sources that were created are closed again, and so is the back end's context; a
  // half-open engine must not remain.
  EXPECT_EQ(Backend->OpenSources(), 0);
  EXPECT_FALSE(Backend->ContextIsOpen());
  // There is no pool without a working context, so callers have to check for null before they use
  // it.
  EXPECT_EQ(E.Sources(), nullptr);
  TInternalSoundBuffer *B = E.LoadBuffer(Wav("a.wav"), false);
  TPlaySoundParameters P;
  P.Buffer = B;
  // A failed open stays failed for playing as well: the result is null and no exception comes out.
  EXPECT_EQ(E.PlaySound(P), nullptr);
  E.FreeBuffer(B);
}

// Settings made while the context is closed are only stored. The open hands them all to the back
// end, in a fixed order and before the sources are created; after that each change goes through at
// once.
TEST_F(SoundEngineTest, SettingsReachTheBackEnd)
{
  TSoundEngine &E = SoundEngine();
  E.SetVolume(0.5f);
  E.SetDistanceModel(dmLinear);
  E.SetDopplerFactor(2);
  E.UpdateListener(TVector3(1, 2, 3), TVector3(0, 0, 1), TVector3(0, 1, 0));
  EXPECT_EQ(Backend->Calls.size(), 0u); // the context is closed
  E.ContextOpen();
  const std::vector<std::string> Expected = {"open ''",
                                             "SetVolume 0.5",
                                             "SetDistanceModel linear",
                                             "SetDopplerFactor 2",
                                             "SetListener 1 2 3, 0 0 1, 0 1 0",
                                             "CreateSource 1",
                                             "source 1 ContextOpen",
                                             "CreateSource 2",
                                             "source 2 ContextOpen",
                                             "CreateSource 3",
                                             "source 3 ContextOpen",
                                             "CreateSource 4",
                                             "source 4 ContextOpen"};
  EXPECT_EQ(Backend->Calls, Expected);
  Backend->ClearCalls();
  E.SetVolume(0.5f); // unchanged: nothing
  // Only a value that differs from the stored one reaches the back end, so the list below shows a
  // single SetVolume.
  E.SetVolume(0.75f);
  E.SetDistanceModel(dmInverse);
  ApplicationProperties().NotifyUserInteraction();
  EXPECT_EQ(Backend->Calls,
            (std::vector<std::string>{"SetVolume 0.75", "SetDistanceModel inverse", "UserInteraction"}));
}

// Changing the device of an open context closes it and opens it again with the new name. A pause
// closes the context and remembers whether it was open, so that the resume restores just that.
TEST_F(SoundEngineTest, DeviceChangeReopensAndPauseCloses)
{
  TSoundEngine &E = SoundEngine();
  std::vector<std::string> Events;
  // The handler below captures nothing, so it reaches the local Events through this static
  // pointer.
  static std::vector<std::string> *Log;
  Log = &Events;
  const TNotifyEvent Note = TNotifyEvent::Function([](TObject *Sender) {
    // The handler asks the engine for its state during the event, so the test also fixes that the
    // state is already changed when the event fires.
    Log->push_back(static_cast<TSoundEngine *>(Sender)->IsContextOpen() ? "opened" : "closed");
  });
  E.OnOpenClose().Add(Note);
  E.SetDevice("first"); // closed: only stored
  EXPECT_EQ(Backend->Calls.size(), 0u);
  E.ContextOpen();
  E.SetDevice("second");
  EXPECT_EQ(Backend->CountCalls("open 'first'"), 1);
  EXPECT_EQ(Backend->CountCalls("open 'second'"), 1);
  EXPECT_EQ(Backend->CountCalls("close"), 1);
  EXPECT_TRUE(RecentLogContains("Sound: Sound backend closed"));
  ApplicationProperties().NotifyPause();
  EXPECT_TRUE(E.Paused());
  EXPECT_FALSE(E.IsContextOpen());
  E.ContextOpen(); // nothing while paused
  EXPECT_FALSE(E.IsContextOpen());
  ApplicationProperties().NotifyResume();
  EXPECT_TRUE(E.IsContextOpenSuccess());
  // One entry for the first open, two for the device change, one for the pause and one for the
  // resume. ContextOpen during the pause adds none.
  EXPECT_EQ(Events, (std::vector<std::string>{"opened", "closed", "opened", "closed", "opened"}));
  // Events is a local, so the handler has to go before the engine can fire it once more after this
  // test.
  E.OnOpenClose().Remove(Note);
  // Not open when paused: stays closed on resume.
  E.ContextClose();
  ApplicationProperties().NotifyPause();
  ApplicationProperties().NotifyResume();
  EXPECT_FALSE(E.IsContextOpen());
}

TEST_F(SoundEngineTest, DevicesAndOptions)
{
  TSoundEngine &E = SoundEngine();
  Backend->Devices = {{"hw:1", "USB Headset"}, {"Speakers", "Speakers"}};
  const TSoundDeviceList &List = E.Devices();
  // The back end names two devices; the engine puts the default device in front of them.
  ASSERT_EQ(List.Count(), 3);
  EXPECT_EQ(List[0].Name, "");
  EXPECT_EQ(List[0].Caption, "Default Device");
  EXPECT_EQ(E.DeviceCaption(), "Default Device");
  // The internal name is printed only where it differs from the caption, which is why Speakers has
  // none.
  EXPECT_EQ(E.ParametersHelp(), "  --audio-device DEVICE-NAME\n"
                                "                        Choose sound output device.\n"
                                "                        Available devices (3):\n"
                                "                          Default Device (internal name: \"\")\n"
                                "                          USB Headset (internal name: \"hw:1\")\n"
                                "                          Speakers\n"
                                "  --no-sound            Turn off sound.");

  // The parameters are shared by the whole process, so they are saved here and put back before
  // other tests can see the change.
  const TParameters Saved = Parameters();
  Parameters() = TParameters{"prog", "--audio-device", "hw:1", "--other", "--no-sound", "file"};
  E.ParseParameters();
  // ParseParameters takes out the options it understands, together with the value of
  // --audio-device, and leaves the rest in order for other parsers.
  EXPECT_EQ(Parameters().ToVector(), (std::vector<std::string>{"prog", "--other", "file"}));
  Parameters() = Saved;
  EXPECT_EQ(E.Device(), "hw:1");
  EXPECT_EQ(E.DeviceCaption(), "USB Headset");
  EXPECT_FALSE(E.Enabled());
  E.SetDevice("unknown");
  // An unknown name is accepted as it is; just the caption falls back to a general text.
  EXPECT_EQ(E.DeviceCaption(), "Unnamed Sound Device");
  // A new back end drops the device list.
  auto *Next = new TRecordingSoundBackend;
  E.SetInternalBackend(std::unique_ptr<TSoundEngineBackend>(Next));
  // The engine owns the new back end and has let go of the former one, so the fixture's plain
  // pointer must follow.
  Backend = Next;
  // Only the default device is left, as the new back end names none.
  EXPECT_EQ(E.Devices().Count(), 1);
}

// Cached buffers outlive the back end they were made with. After the change B is the same pointer,
// closed, and the next open makes its back end part anew.
TEST_F(SoundEngineTest, ANewBackEndRemakesTheCachedBuffers)
{
  TSoundEngine &E = SoundEngine();
  E.ContextOpen();
  TInternalSoundBuffer *B = E.LoadBuffer(Wav("a.wav"));
  ASSERT_TRUE(B->BackendIsOpen());
  auto *Next = new TRecordingSoundBackend;
  E.SetInternalBackend(std::unique_ptr<TSoundEngineBackend>(Next));
  Backend = Next;
  // The change closes the context and does not open it again by itself.
  EXPECT_FALSE(E.IsContextOpen());
  EXPECT_FALSE(B->BackendIsOpen());
  E.ContextOpen();
  EXPECT_TRUE(B->BackendIsOpen());
  // The new back end numbers its buffers from 1 again, and opens this one exactly once.
  EXPECT_EQ(Next->CountCalls("buffer 1 ContextOpen"), 1);
  E.FreeBuffer(B);
}

// Stopping all sounds and closing the context both go through the normal release, so whoever waits
// for the event hears of it either way.
TEST_F(SoundEngineTest, StopAllSoundsAndClosingReleaseEverySource)
{
  TSoundEngine &E = SoundEngine();
  TInternalSoundBuffer *B = E.LoadBuffer(Wav("a.wav"));
  TPlaySoundParameters P;
  P.Buffer = B;
  for (int i = 0; i < 3; ++i)
    E.PlaySound(P)->SetOnRelease(ReleasedEvent());
  E.StopAllSounds();
  EXPECT_EQ(ReleasedSources.size(), 3u);
  // Starts the second phase from zero, so that the next count belongs to ContextClose alone.
  ReleasedSources.clear();
  for (int i = 0; i < 2; ++i)
    E.PlaySound(P)->SetOnRelease(ReleasedEvent());
  E.ContextClose();
  EXPECT_EQ(ReleasedSources.size(), 2u);
  EXPECT_EQ(Backend->OpenSources(), 0);
  E.FreeBuffer(B);
}

} // namespace
