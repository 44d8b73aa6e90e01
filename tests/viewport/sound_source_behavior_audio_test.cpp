// The sound source behaviour on OpenAL Soft's null output, with a WAV made by
// sox: the looping sound starts with a parent, follows the parent's world
// position (with a capped Doppler velocity), scales the volume, and stops
// without a crash when its transform, its sound or itself goes away.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audio/audio_test_support.h"
#include "engine/audio/sound_allocator.h"
#include "engine/audio/repo_sound_engine.h"
#include "engine/audio/sound_engine.h"
#include "engine/audio/zelmar_sound.h"
#include "engine/base/exceptions.h"
#include "engine/transform/transform.h"
#include "engine/viewport/sound_source_behavior.h"
#include "engine/viewport/viewport.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Each test gets an open sound engine, a generated tone and the tree World > Root > Item, with
// Source not yet attached. A test attaches Source to Item, which starts the loop, then moves or
// deletes objects and reads the result from the backend source that LoopSource returns. Changes of
// the transform reach the sound through Update, which steps Item alone. A test that deletes a
// member must set it to null, because TearDown deletes them all.
class SoundSourceTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    const std::string File = Dir.File("tone.wav");
    MakeSine(File, 1.0, 22050, 1, 440, {"-b", "16"});
    SoundEngine().ContextOpen();
    ASSERT_TRUE(SoundEngine().IsContextOpenSuccess()) << SoundEngine().Information();
    Sound = new TZelmarSound(nullptr);
    Sound->SetUrl(File);
    ASSERT_NE(Sound->Buffer(), nullptr);
    ASSERT_TRUE(Sound->Buffer()->BackendIsOpen());
    // Parent space moved by (10, 0, 0): the sound sits in world space.
    World = new TZelmarRootTransform(nullptr);
    Root = new TZelmarTransform(nullptr);
    Root->SetTranslation(TVector3(10, 0, 0));
    World->Add(Root);
    Item = new TZelmarTransform(nullptr);
    Root->Add(Item);
    Source = new TZelmarSoundSource(nullptr);
  }
  void TearDown() override
  {
    // Source goes before the transform it may be attached to, children before parents, and the
    // engine last, after the sound that uses it. Deleting a null member does nothing.
    delete Source;
    delete Item;
    delete Root;
    delete World;
    delete Sound;
    FinalizeSoundEngine();
  }
  void Update(Single SecondsPassed)
  {
    TRemoveType RemoveMe = rtNone;
    Item->Update(SecondsPassed, RemoveMe);
  }
  // Null while no loop is running, so tests assert it before reading from it. Fetch it anew after
  // a stop and restart, as the looping instance is dropped in between.
  TInternalSoundSource *LoopSource() const
  {
    return Source->LoopingInstance() ? Source->LoopingInstance()->InternalSource() : nullptr;
  }

  TTempDir Dir;
  TZelmarSound *Sound = nullptr;
  TZelmarRootTransform *World = nullptr;
  TZelmarTransform *Root = nullptr, *Item = nullptr;
  TZelmarSoundSource *Source = nullptr;
};

void ExpectNear(const TVector3 &Actual, const TVector3 &Expected)
{
  EXPECT_NEAR(Actual.X, Expected.X, 1e-4f);
  EXPECT_NEAR(Actual.Y, Expected.Y, 1e-4f);
  EXPECT_NEAR(Actual.Z, Expected.Z, 1e-4f);
}

TEST_F(SoundSourceTest, LoopStartsOnlyOnceAttached)
{
  Source->SetSound(Sound);
  EXPECT_EQ(Source->LoopingInstance(), nullptr);
  // Without a parent the two ways of playing differ: setting the sound just waits, while an
  // explicit Play throws.
  EXPECT_THROW(Source->Play(Sound), Exception);
  Item->AddBehavior(Source);
  ASSERT_NE(LoopSource(), nullptr);
  EXPECT_TRUE(LoopSource()->Loop());
  EXPECT_TRUE(LoopSource()->Spatial());
  Source->SetSoundPlaying(false);
  // Switching playing off removes the instance itself, and switching it on makes one again without
  // setting the sound anew.
  EXPECT_EQ(Source->LoopingInstance(), nullptr);
  Source->SetSoundPlaying(true);
  EXPECT_NE(LoopSource(), nullptr);
}

TEST_F(SoundSourceTest, PositionFollowsTheTransform)
{
  Item->SetTranslation(TVector3(1, 2, 3));
  Source->SetSound(Sound);
  Item->AddBehavior(Source);
  ASSERT_NE(LoopSource(), nullptr);
  // The position is right as soon as the source is attached, before any Update: local (1, 2, 3)
  // plus Root's (10, 0, 0).
  ExpectNear(LoopSource()->Position(), TVector3(11, 2, 3));

  Item->SetTranslation(TVector3(4, 5, 6));
  Update(0.5f);
  ExpectNear(LoopSource()->Position(), TVector3(14, 5, 6));
  // The first followed frame has no previous position: no velocity yet.
  ExpectNear(LoopSource()->Velocity(), TVector3(0, 0, 0));

  Item->SetTranslation(TVector3(5, 5, 6));
  Update(0.5f);
  // X went from 4 to 5 in 0.5 s, which is 2 units per second.
  ExpectNear(LoopSource()->Velocity(), TVector3(2, 0, 0));

  // 1 unit in 0.01 s is 100 units per second: capped at 20.
  Item->SetTranslation(TVector3(5, 6, 6));
  Update(0.01f);
  ExpectNear(LoopSource()->Velocity(), TVector3(0, 20, 0));

  // A frame of 0 s moves the sound but keeps the velocity.
  Item->SetTranslation(TVector3(7, 6, 6));
  Update(0);
  ExpectNear(LoopSource()->Position(), TVector3(17, 6, 6));
  ExpectNear(LoopSource()->Velocity(), TVector3(0, 20, 0));
}

TEST_F(SoundSourceTest, OutsideAWorldTheLocalPositionIsUsed)
{
  World->Remove(Root);
  Item->SetTranslation(TVector3(1, 2, 3));
  Source->SetSound(Sound);
  Item->AddBehavior(Source);
  ASSERT_NE(LoopSource(), nullptr);
  // Root still has its offset of 10, yet it is not added, because Root no longer belongs to a
  // world.
  ExpectNear(LoopSource()->Position(), TVector3(1, 2, 3));
}

TEST_F(SoundSourceTest, NotSpatialGetsNoPosition)
{
  Source->SetSpatial(false);
  Source->SetSound(Sound);
  Item->AddBehavior(Source);
  ASSERT_NE(LoopSource(), nullptr);
  EXPECT_FALSE(LoopSource()->Spatial());
  // The starting position is recorded, so the test does not depend on the backend's default.
  const TVector3 Start = LoopSource()->Position();
  Item->SetTranslation(TVector3(4, 5, 6));
  Update(0.5f);
  Update(0.5f);
  // A followed sound would have moved to (14, 5, 6).
  ExpectNear(LoopSource()->Position(), Start);
  ExpectNear(LoopSource()->Velocity(), TVector3(0, 0, 0));
}

TEST_F(SoundSourceTest, VolumeMultipliesSoundAndSource)
{
  Sound->SetVolume(0.5f);
  Source->SetSound(Sound);
  Item->AddBehavior(Source);
  ASSERT_NE(LoopSource(), nullptr);
  EXPECT_FLOAT_EQ(LoopSource()->Volume(), 0.5f);
  Source->SetVolume(0.5f);
  // 0.5 of the sound times 0.5 of the source. The new volume reaches the running loop without an
  // Update.
  EXPECT_FLOAT_EQ(Source->LoopingInstance()->FinalVolume(), 0.25f);
  EXPECT_FLOAT_EQ(LoopSource()->Volume(), 0.25f);
}

TEST_F(SoundSourceTest, FreeingTheTransformStopsTheLoop)
{
  Source->SetSound(Sound);
  Item->AddBehavior(Source);
  ASSERT_NE(LoopSource(), nullptr);
  // Kept because LoopSource returns null once the loop has ended, while Used must still be asked
  // of this source.
  TInternalSoundSource *Internal = LoopSource();
  delete Item;
  Item = nullptr;
  // The source outlives its transform and is only detached, so TearDown still has to delete it.
  EXPECT_EQ(Source->Parent(), nullptr);
  EXPECT_EQ(Source->LoopingInstance(), nullptr);
  EXPECT_FALSE(Internal->Used());
}

TEST_F(SoundSourceTest, FreeingTheSoundClearsItAndStopsTheLoop)
{
  Source->SetSound(Sound);
  Item->AddBehavior(Source);
  ASSERT_NE(LoopSource(), nullptr);
  delete Sound;
  Sound = nullptr;
  EXPECT_EQ(Source->Sound(), nullptr);
  EXPECT_EQ(Source->LoopingInstance(), nullptr);
  // Has no expectation of its own: a frame with no sound set must simply pass.
  Update(0.1f);
}

TEST_F(SoundSourceTest, FreeingTheSourceStopsFollowingInstancesOnly)
{
  Item->AddBehavior(Source);
  Source->Play(Sound); // frees itself when it stops
  auto *Kept = new TZelmarPlayingSoundSource(nullptr);
  // Follow decides what happens when Source is deleted: an instance that does not follow plays on
  // and only loses its link to Source.
  Kept->Follow = false;
  Kept->SetSound(Sound);
  Source->Play(Kept);
  ASSERT_TRUE(Kept->Playing());
  EXPECT_EQ(Kept->Source(), Source);
  delete Source;
  Source = nullptr;
  EXPECT_TRUE(Kept->Playing());
  EXPECT_EQ(Kept->Source(), nullptr);
  Kept->Stop();
  EXPECT_FALSE(Kept->Playing());
  // Kept does not free itself on Stop, unlike the instance made by Play(Sound), so the test
  // deletes it.
  delete Kept;
}

} // namespace
