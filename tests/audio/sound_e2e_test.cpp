// The zelmar tool's sound command, run as a process.

#include <gtest/gtest.h>

#include <string>

#include "support/test_env.h"
#include "wav_builder.h"

using namespace zelmar::test;

namespace {

// Runs the built tool as a separate process and checks its exit status, output and error text. A
// good file exits with 0 and prints its format; an unsupported file or a missing subcommand exits
// with 1 and explains itself in the error text.
TEST(SoundToolTest, InfoPrintsTheFormat)
{
  TTempDir Dir;
  const std::string Wav = Dir.File("a.wav");
  // A frame is 2 channels of 2 bytes, so 22050 * 4 / 2 = 44100 bytes last half a second.
  WriteFile(Wav, TWavBuilder().Format(1, 2, 22050, 16).Data(std::string(22050 * 4 / 2, '\0')).Build());
  TProcessResult R = RunProcess(ZelmarToolPath(), {"sound", "info", Wav});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_EQ(R.Output, "format: PCM 16-bit\nchannels: 2\nfrequency: 22050\nduration: 0.500\n");

  const std::string Bad = Dir.File("bad.wav");
  WriteFile(Bad, TWavBuilder().Format(6, 1, 8000, 8).Data("ab").Build());
  R = RunProcess(ZelmarToolPath(), {"sound", "info", Bad});
  EXPECT_EQ(R.ExitStatus, 1);
  EXPECT_NE(R.Error.find("Only uncompressed (PCM) WAV files are supported"), std::string::npos) << R.Error;

  R = RunProcess(ZelmarToolPath(), {"sound"});
  EXPECT_EQ(R.ExitStatus, 1);
  EXPECT_NE(R.Error.find("usage: zelmar sound"), std::string::npos);
}

} // namespace
