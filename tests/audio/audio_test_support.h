#pragma once
// Shared by the tests that load OpenAL and vorbisfile: the libraries started
// once per process, OpenAL Soft on its null output unless the environment
// chose another, and sound files made at test time by sox.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/audio_initialization.h"
#include "engine/audio/openal_binding.h"
#include "engine/audio/sound_file.h"
#include "engine/audio/vorbis_decoder.h"
#include "support/test_env.h"

namespace zelmar::test {

/* Runs sox with Args; fails the test when it does not succeed. */
inline void RunSox(const std::vector<std::string> &Args)
{
  const TProcessResult R = RunProcess("sox", Args);
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
}

/* A sine sound file (format by extension) of Seconds at Rate with Channels, made by sox. */
inline void MakeSine(const std::string &FileName, double Seconds, int Rate, int Channels, int Frequency = 440,
                     const std::vector<std::string> &Extra = {})
{
  std::vector<std::string> Args = {"-n", "-r", std::to_string(Rate), "-c", std::to_string(Channels)};
  Args.insert(Args.end(), Extra.begin(), Extra.end());
  Args.insert(Args.end(), {FileName, "synth", std::to_string(Seconds), "sine", std::to_string(Frequency)});
  RunSox(Args);
}

} // namespace zelmar::test
