// What the engine plays, heard: `zelmar sound play` runs with OpenAL Soft's
// wave writer (ALSOFT_DRIVERS=wave, the output file set in an ALSOFT_CONF file
// written here), and the frequency of the sine that was played is found in the
// written file. Complete and streamed sounds, WAV and Ogg Vorbis.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "support/test_env.h"

using namespace zelmar::test;

namespace {

uint32_t Get32(const std::string &S, size_t P)
{
  return uint8_t(S[P]) | uint32_t(uint8_t(S[P + 1])) << 8 | uint32_t(uint8_t(S[P + 2])) << 16 |
         uint32_t(uint8_t(S[P + 3])) << 24;
}

uint16_t Get16(const std::string &S, size_t P)
{
  return static_cast<uint16_t>(uint8_t(S[P]) | uint8_t(S[P + 1]) << 8);
}

/* The first channel of a WAV written by OpenAL Soft (16-bit integer or 32-bit
   float, plain or extensible), as floats; Rate gets its sample rate. */
std::vector<float> ReadFirstChannel(const std::string &Wav, int &Rate)
{
  std::vector<float> Result;
  if (Wav.size() < 12 || Wav.compare(0, 4, "RIFF") != 0 || Wav.compare(8, 4, "WAVE") != 0)
    return Result;
  int Channels = 0, Bits = 0, Tag = 0;
  for (size_t P = 12; P + 8 <= Wav.size();) {
    const std::string Id = Wav.substr(P, 4);
    const size_t Len = Get32(Wav, P + 4);
    const size_t Body = P + 8;
    if (Id == "fmt ") {
      Tag = Get16(Wav, Body);
      Channels = Get16(Wav, Body + 2);
      Rate = static_cast<int>(Get32(Wav, Body + 4));
      Bits = Get16(Wav, Body + 14);
      if (Tag == 0xFFFE && Len >= 26)
        Tag = Get16(Wav, Body + 24); // the sub-format GUID starts with the plain tag
    } else if (Id == "data") {
      const size_t Frame = static_cast<size_t>(Channels) * Bits / 8;
      const size_t End = std::min(Wav.size(), Body + Len);
      for (size_t F = Body; Frame > 0 && F + Frame <= End; F += Frame) {
        if (Tag == 3 && Bits == 32) {
          float V;
          std::memcpy(&V, Wav.data() + F, 4);
          Result.push_back(V);
        } else if (Tag == 1 && Bits == 16)
          Result.push_back(static_cast<int16_t>(Get16(Wav, F)) / 32768.0f);
      }
      return Result;
    }
    P = Body + Len + (Len % 2);
  }
  return Result;
}

/* The frequency (1 Hz steps, 100 to 2000 Hz) with the most energy in Samples. */
int DominantFrequency(const std::vector<float> &Samples, int Rate)
{
  int Best = 0;
  double BestPower = -1;
  for (int F = 100; F <= 2000; ++F) {
    const double W = 2 * M_PI * F / Rate;
    const double Coeff = 2 * std::cos(W);
    double S1 = 0, S2 = 0;
    for (float X : Samples) {
      const double S0 = X + Coeff * S1 - S2;
      S2 = S1;
      S1 = S0;
    }
    const double Power = S1 * S1 + S2 * S2 - Coeff * S1 * S2;
    if (Power > BestPower) {
      BestPower = Power;
      Best = F;
    }
  }
  return Best;
}

class WaveOutputTest : public ::testing::Test {
protected:
  /* Plays File through the tool into the wave writer; the first channel heard. */
  std::vector<float> PlayAndHear(const std::string &File, const std::vector<std::string> &Options, int &Rate)
  {
    const std::string Out = Dir.File("heard.wav"), Conf = Dir.File("alsoft.conf");
    WriteFile(Conf, "[wave]\nfile = " + Out + "\n");
    std::vector<std::string> Args = {"sound", "play", File};
    Args.insert(Args.end(), Options.begin(), Options.end());
    const TProcessResult R = RunProcess(ZelmarToolPath(), Args, "",
                                        {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + Conf, "HOME=" + Dir.Path()});
    EXPECT_EQ(R.ExitStatus, 0) << R.Output << R.Error;
    EXPECT_NE(R.Output.find("Sound: Initialized: OpenAL"), std::string::npos) << R.Output;
    std::vector<float> Samples = ReadFirstChannel(ReadFile(Out), Rate);
    // Keep the sound: from the first loud sample on, half a second.
    size_t First = 0;
    while (First < Samples.size() && std::fabs(Samples[First]) < 0.05f)
      ++First;
    const size_t Count = std::min(Samples.size() - First, static_cast<size_t>(Rate / 2));
    return std::vector<float>(Samples.begin() + static_cast<std::ptrdiff_t>(First),
                              Samples.begin() + static_cast<std::ptrdiff_t>(First + Count));
  }
  TTempDir Dir;
};

TEST_F(WaveOutputTest, CompleteWavSineIsHeardAtItsFrequency)
{
  const std::string File = Dir.File("sine.wav");
  MakeSine(File, 1.0, 22050, 1, 440, {"-b", "16"});
  int Rate = 0;
  const std::vector<float> Heard = PlayAndHear(File, {}, Rate);
  ASSERT_GT(Rate, 0);
  ASSERT_GE(Heard.size(), static_cast<size_t>(Rate / 4)) << "too little sound in the written file";
  EXPECT_NEAR(DominantFrequency(Heard, Rate), 440, 2);
}

TEST_F(WaveOutputTest, StreamedOggSineIsHeardAtItsFrequency)
{
  const std::string File = Dir.File("sine.ogg");
  MakeSine(File, 1.5, 44100, 2, 660);
  int Rate = 0;
  const std::vector<float> Heard = PlayAndHear(File, {"--stream"}, Rate);
  ASSERT_GE(Heard.size(), static_cast<size_t>(Rate / 4)) << "too little sound in the written file";
  EXPECT_NEAR(DominantFrequency(Heard, Rate), 660, 2);
}

TEST_F(WaveOutputTest, NoSoundPlaysNothingAndSucceeds)
{
  const std::string File = Dir.File("s.wav");
  MakeSine(File, 0.1, 8000, 1, 440, {"-b", "16"});
  const TProcessResult R =
      RunProcess(ZelmarToolPath(), {"sound", "play", File, "--no-sound", "--seconds", "0.2"});
  EXPECT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("Sound: Disabled"), std::string::npos) << R.Output;
  const TProcessResult Bad = RunProcess(ZelmarToolPath(), {"sound", "play", File, "--seconds", "x"});
  EXPECT_EQ(Bad.ExitStatus, 1);
}

TEST_F(WaveOutputTest, AFileThatCannotPlaySaysWhy)
{
  // Four channels: the reader takes them, the OpenAL back-end plays mono and stereo only.
  const std::string File = Dir.File("quad.wav");
  MakeSine(File, 0.1, 8000, 4, 440, {"-b", "16", "-t", "wavpcm"}); // a plain PCM header
  const TProcessResult R = RunProcess(ZelmarToolPath(), {"sound", "play", File, "--seconds", "0.2"}, "",
                                      {"ALSOFT_DRIVERS=null", "HOME=" + Dir.Path()});
  EXPECT_EQ(R.ExitStatus, 1) << R.Output;
  EXPECT_NE(R.Error.find("supports only 1 or 2 channels (got 4)"), std::string::npos) << R.Error;
}

} // namespace
