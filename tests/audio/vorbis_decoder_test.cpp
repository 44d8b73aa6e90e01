// The Ogg Vorbis decoding stream over files made by sox and oggenc at test
// time: format, reads, rewinding, seeks, damaged data, the missing library and
// the decoded-bytes budget of whole decodes.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "engine/audio/vorbis_decoder.h"
#include "engine/base/limits.h"
#include "engine/files/dyn_lib.h"
#include "support/log_capture.h"

#include <vorbis/vorbisfile.h>

using namespace zelmar;
using namespace zelmar::test;

namespace {

// The record held inside TOggVorbisStream is large enough for the library's.
static_assert(sizeof(OggVorbis_File) <= 4096);

// SetUp uses a fatal assertion, so on a machine without the library each test fails there and its
// body does not run.
class VorbisDecoderTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(VorbisFileInitialized()); }
  /* An Ogg stream over the whole of File. */
  std::unique_ptr<TOggVorbisStream> Open(const std::string &File, Cardinal *Channels = nullptr,
                                         Single *Frequency = nullptr, Double *Duration = nullptr)
  {
    TSoundSampleFormat F;
    Cardinal C;
    Single R;
    Double D;
    auto Source = std::make_unique<TMemoryStream>();
    Source->LoadFromFile(File);
    // The constructor fills F, C, R and D by reference, so they hold values only after this line.
    // Moving Source into the holder leaves the local pointer empty, so the file's bytes must be
    // loaded before it.
    auto S = std::make_unique<TOggVorbisStream>(TStreamHolder(std::move(Source)), F, C, R, D, File);
    EXPECT_EQ(F, sfPcm16);
    if (Channels)
      *Channels = C;
    if (Frequency)
      *Frequency = R;
    if (Duration)
      *Duration = D;
    return S;
  }
  static std::string ReadAll(TStream &S)
  {
    std::string Result;
    std::vector<char> Buf(65536);
    Int64 N;
    // A read may return less than the buffer holds, so only N bytes are appended, and the loop
    // ends on zero or a negative result.
    while ((N = S.Read(Buf.data(), static_cast<Int64>(Buf.size()))) > 0)
      Result.append(Buf.data(), static_cast<size_t>(N));
    return Result;
  }
  TTempDir Dir;
};

TEST_F(VorbisDecoderTest, FormatOfMonoAndStereoFiles)
{
  const std::string Mono = Dir.File("mono.ogg");
  MakeSine(Mono, 1.0, 22050, 1);
  Cardinal C;
  Single R;
  Double D;
  auto S = Open(Mono, &C, &R, &D);
  EXPECT_EQ(C, 1u);
  EXPECT_EQ(R, 22050.0f);
  EXPECT_NEAR(D, 1.0, 0.01);
  // One second of mono 16-bit sound is 22050 samples of 2 bytes, 44100 bytes. The tolerance is 64
  // samples, 128 bytes, because the decoded length need not match to the byte.
  EXPECT_NEAR(static_cast<double>(ReadAll(*S).size()), 22050 * 2, 2 * 64);

  // oggenc from a WAV: stereo 44100.
  const std::string Wav = Dir.File("st.wav"), Ogg = Dir.File("st.ogg");
  MakeSine(Wav, 0.5, 44100, 2, 440, {"-b", "16"});
  const TProcessResult R2 = RunProcess("oggenc", {"-Q", "-o", Ogg, Wav});
  ASSERT_EQ(R2.ExitStatus, 0) << R2.Error;
  TSoundFile F(Ogg);
  EXPECT_EQ(F.Channels(), 2u);
  EXPECT_EQ(F.Frequency(), 44100.0f);
  EXPECT_EQ(F.SampleFormat(), sfPcm16);
  // Half a second is 22050 frames of 4 bytes (two channels of 16 bits), 88200 bytes, give or take
  // 64 frames.
  EXPECT_NEAR(static_cast<double>(F.DataSize()), 0.5 * 44100 * 4, 4 * 64);
}

TEST_F(VorbisDecoderTest, ReadsAreNearlyFullAndReachTheEnd)
{
  const std::string File = Dir.File("long.ogg");
  MakeSine(File, 3.0, 44100, 2);
  auto S = Open(File);
  std::vector<char> Buf(65536);
  const Int64 First = S->Read(Buf.data(), 65536);
  // A read in the middle of the data may fall short of the request, but by no more than 4096
  // bytes: 65536 - 4096 = 61440.
  EXPECT_GE(First, 61440);
  EXPECT_LE(First, 65536);
  // The first bytes are copied now because the loop below reads into the same buffer; they are
  // compared again after rewinding.
  const std::string Start(Buf.data(), 256);
  Int64 Total = First, N;
  while ((N = S->Read(Buf.data(), 65536)) > 0)
    Total += N;
  // 3 s of stereo 16-bit sound at 44100 Hz is 529200 bytes, and the first read has to be counted
  // in.
  EXPECT_NEAR(static_cast<double>(Total), 3.0 * 44100 * 4, 4 * 64);
  EXPECT_EQ(S->Read(Buf.data(), 65536), 0);
  // Back to the beginning: the first samples again.
  EXPECT_EQ(S->Seek(0, TSeekOrigin::soBeginning), 0);
  // At least 256 bytes must be new here, or the comparison below would look at what an earlier
  // read left in the buffer.
  ASSERT_GE(S->Read(Buf.data(), 65536), 256);
  EXPECT_EQ(std::string(Buf.data(), 256), Start);
  // The position does not count the bytes read: after the read above, both calls still give 0.
  // Apart from rewinding, this is the only seek that does not raise.
  EXPECT_EQ(S->Seek(0, TSeekOrigin::soCurrent), 0);
  EXPECT_EQ(S->Position(), 0);
  EXPECT_EQ(MessageOf<EStreamNotImplementedSeek>([&] { S->Seek(10, TSeekOrigin::soBeginning); }),
            "TOggVorbisStream.Seek not supported for these arguments (only seeking to current or beginning "
            "position are allowed)");
  EXPECT_THROW(S->Seek(0, TSeekOrigin::soEnd), EStreamNotImplementedSeek);
  EXPECT_THROW(S->Write("x", 1), EStreamNotImplementedWrite);
}

TEST_F(VorbisDecoderTest, DataThatIsNotOggVorbis)
{
  const std::string File = Dir.File("bad.ogg");
  WriteFile(File, std::string(5000, 'x'));
  EXPECT_EQ(MessageOf<EOggVorbisFileError>([&] { TSoundFile F(File); }),
            "VorbisFile error -132 at \"ov_open_callbacks\": The given file/data was not recognized as Ogg "
            "Vorbis data");
  EXPECT_EQ(VorbisFileErrorText(-999), "(unknown vorbisfile error code)");
}

/* The byte offsets of the Ogg pages of Data ("OggS" capture patterns). */
std::vector<size_t> PageStarts(const std::string &Data)
{
  std::vector<size_t> Result;
  // Each search starts just past the 4-byte pattern found before, so one page is not found twice.
  for (size_t P = Data.find("OggS"); P != std::string::npos; P = Data.find("OggS", P + 4))
    Result.push_back(P);
  return Result;
}

TEST_F(VorbisDecoderTest, AHoleIsSkippedWithAWarning)
{
  const std::string File = Dir.File("whole.ogg");
  // Noise: many pages (a sine compresses into a handful).
  RunSox({"-n", "-r", "44100", "-c", "1", File, "synth", "4", "whitenoise", "vol", "0.5"});
  const std::string Data = ReadFile(File);
  const std::vector<size_t> Pages = PageStarts(Data);
  // Eight pages make sure that the cut lies well after the first pages, which carry the Vorbis
  // headers, and that a page follows it. With 8 pages Cut is 4, and the data goes on from
  // Pages[5].
  ASSERT_GE(Pages.size(), 8u);
  // Drop one page from the middle of the audio.
  const size_t Cut = Pages.size() / 2;
  const std::string Holed = Data.substr(0, Pages[Cut]) + Data.substr(Pages[Cut + 1]);
  const std::string HoledFile = Dir.File("holed.ogg");
  WriteFile(HoledFile, Holed);
  // The capture must exist before the stream is opened, so that a warning given at opening or at
  // any read is counted.
  test::TLogCapture Warnings;
  auto S = Open(HoledFile);
  const std::string Decoded = ReadAll(*S);
  EXPECT_EQ(Warnings.CountWarnings("has a hole (missing or corrupt data), skipping it"), 1)
      << Warnings.WarningText();
  // Decoding went on after the hole, to (nearly) the whole length.
  EXPECT_GT(Decoded.size(), 4.0 * 44100 * 2 * 0.8);
  EXPECT_LT(Decoded.size(), 4.0 * 44100 * 2);
}

TEST_F(VorbisDecoderTest, WholeDecodesKeepToTheBudget)
{
  const std::string File = Dir.File("budget.ogg");
  MakeSine(File, 1.0, 44100, 2);
  // The limits are shared by the whole process, so they are copied here and put back after each
  // use; otherwise later tests would run with the small budget.
  const TZelmarLimits Saved = Limits();
  // One second of stereo 16-bit sound at 44100 Hz decodes to 176400 bytes, well over this budget.
  Limits().MaxDecompressedSize = 100000;
  const std::string Message = MessageOf<ESoundFileError>([&] { TSoundFile F(File); });
  Limits() = Saved;
  EXPECT_NE(Message.find("gives more than 100000 bytes (the budget for decompressed data)"),
            std::string::npos)
      << Message;
  // Streaming the same file is not bounded by it.
  Limits().MaxDecompressedSize = 100000;
  TStreamedSoundFile Streamed(File);
  Limits() = Saved;
  EXPECT_EQ(Streamed.Channels(), 2u);
}

TEST_F(VorbisDecoderTest, WithoutTheLibrary)
{
  const std::string File = Dir.File("a.ogg");
  MakeSine(File, 0.2, 8000, 1);
  DisableDynamicLibraries = true;
  LoadVorbisFileLibrary();
  // The flag matters only while the library is being loaded. Clearing it at once does not bring
  // the library back; that takes the second load below.
  DisableDynamicLibraries = false;
  EXPECT_FALSE(VorbisFileInitialized());
  const std::string Message = MessageOf<EOggVorbisMissingLibraryError>([&] { TSoundFile F(File); });
  // The library is loaded again before the message is checked, so that the tests that run after
  // this one in the same process find it.
  LoadVorbisFileLibrary();
  EXPECT_EQ(Message,
            "Library to decode OggVorbis (LibVorbisFile on desktops, Tremolo on mobile) is not available");
  EXPECT_TRUE(VorbisFileInitialized());
}

} // namespace
