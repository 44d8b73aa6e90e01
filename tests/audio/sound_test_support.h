#pragma once
// The sound engine tests' fixture: the process-wide engine on the recording back
// end with a clock the test moves, and WAV files in a temporary directory.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/recording_sound_backend.h"
#include "engine/audio/repo_sound_engine.h"
#include "engine/audio/sound_engine.h"
#include "engine/base/log.h"
#include "support/test_env.h"
#include "wav_builder.h"

namespace zelmar::test {

class SoundEngineFixture : public ::testing::Test {
protected:
  void SetUp() override
  {
    Clock = 1000000;
    Backend = new TRecordingSoundBackend;
    SoundEngine().SetInternalBackend(std::unique_ptr<TSoundEngineBackend>(Backend));
    SoundEngine().SetTimerFunction(&FakeNow);
  }
  void TearDown() override { FinalizeSoundEngine(); }

  /* A mono 16-bit WAV of Samples samples at 8000 Hz in the temp dir. */
  std::string Wav(const std::string &Name, size_t Samples = 800)
  {
    const std::string FileName = Dir.File(Name);
    WriteFile(FileName, TWavBuilder().Format(1, 1, 8000, 16).Data(std::string(Samples * 2, '\1')).Build());
    return FileName;
  }
  /* Moves the fake clock by Seconds and runs one main-loop step's update callbacks. */
  void Step(double Seconds)
  {
    Clock += static_cast<QWord>(Seconds * 1e6 + 0.5);
    ApplicationProperties().NotifyUpdate();
  }
  /* Whether one of the last 10 log lines contains Text. */
  static bool RecentLogContains(const std::string &Text)
  {
    for (Integer i = 0; i < RecentLogLineCount(); ++i)
      if (RecentLogLine(i).find(Text) != std::string::npos)
        return true;
    return false;
  }

  static TTimerResult FakeNow() { return TTimerResult{Clock}; }
  static inline QWord Clock = 1000000;
  TRecordingSoundBackend *Backend = nullptr;
  TTempDir Dir;
};

} // namespace zelmar::test
