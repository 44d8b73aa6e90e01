// The sound file layer: the reader registry, TSoundFile and TStreamedSoundFile
// over WAV files built byte by byte and WAV files written by sox, in every form
// sox writes, compared with sox's own raw decoding.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/sound_file.h"
#include "engine/audio/wav_reader.h"
#include "engine/base/exceptions.h"
#include "engine/files/uri.h"
#include "support/test_env.h"
#include "support/log_capture.h"
#include "wav_builder.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Writes small WAV files to a temporary directory, loads them and compares format, duration,
// sample bytes and errors with known values. Put creates a file, LoadError loads one that must
// fail, and Bytes gives the samples of one that loads. The loading happens in the constructors of
// the two sound file classes, so building an object is the whole test of a bad file. Files built
// by hand cover layouts and damage; those from sox check the reader against another program, which
// has to be installed for these tests to pass.
class SoundFileTest : public ::testing::Test {
protected:
  /* Writes Contents to a file of the temp dir and returns its name. */
  std::string Put(const std::string &Name, const std::string &Contents)
  {
    const std::string FileName = Dir.File(Name);
    WriteFile(FileName, Contents);
    // The full name is returned because both the load and the expected messages need it. A name
    // used twice within a test is overwritten, which the loop over the PCM forms relies on.
    return FileName;
  }
  /* The message of the ESoundFileError that loading FileName raises. */
  std::string LoadError(const std::string &FileName)
  {
    return MessageOf<ESoundFileError>([&] { TSoundFile F(FileName); });
  }
  // The framework makes a new fixture object for each test, so tests never see each other's files.
  TTempDir Dir;
};

/* The sox options of a case, for its trace. */
std::string JoinOptions(const std::vector<std::string> &Options)
{
  std::string Result;
  for (const std::string &O : Options)
    Result += (Result.empty() ? "" : " ") + O;
  return Result;
}

std::string Bytes(const TSoundFile &F)
{
  // The size is passed along because samples contain zero bytes, which would end a plain C string.
  return std::string(static_cast<const char *>(F.DataPointer()), static_cast<size_t>(F.DataSize()));
}

// The duration is the data size divided by rate * channels * bytes per sample: 19200 bytes at
// 48000 Hz, 2 channels and 16 bits give 19200 / (48000 * 2 * 2) = 0.1 s.
TEST_F(SoundFileTest, ReadsPcmFormsAndDuration)
{
  struct TCase {
    uint16_t Channels;
    uint32_t Rate;
    uint16_t Bits;
    size_t DataBytes;
    TSoundSampleFormat Format;
    double Duration;
  };
  const TCase Cases[] = {
      {2, 44100, 8, 88200, sfPcm8, 1.0},   // 8-bit stereo: exactly one second
      {1, 8000, 8, 4000, sfPcm8, 0.5},     //
      {1, 22050, 16, 44100, sfPcm16, 1.0}, //
      {2, 48000, 16, 19200, sfPcm16, 0.1}, //
      {3, 1000, 16, 6000, sfPcm16, 1.0},   // more channels than OpenAL takes: the file layer reads them
  };
  for (const TCase &C : Cases) {
    std::string Samples(C.DataBytes, '\0');
    // The step of 7 runs through all 256 byte values before it repeats, so a lost, doubled or
    // shifted byte shows up in the comparison.
    for (size_t i = 0; i < Samples.size(); ++i)
      Samples[i] = static_cast<char>(i * 7 + 3);
    const std::string FileName =
        Put("pcm.wav", TWavBuilder().Format(1, C.Channels, C.Rate, C.Bits).Data(Samples).Build());
    TSoundFile F(FileName);
    EXPECT_EQ(F.SampleFormat(), C.Format);
    EXPECT_EQ(F.Channels(), C.Channels);
    EXPECT_EQ(F.Frequency(), static_cast<Single>(C.Rate));
    EXPECT_DOUBLE_EQ(F.Duration(), C.Duration) << C.Channels << " " << C.Bits;
    EXPECT_EQ(Bytes(F), Samples);
  }
}

// The chunks of a WAV file may come in other orders and with other sizes than usual. Each file
// here must still give exactly its sample bytes.
TEST_F(SoundFileTest, ChunkLayouts)
{
  const std::string Samples = Pcm16({1, -2, 3, -4});
  // An unknown chunk of odd length (and its pad byte) between "fmt " and "data".
  TSoundFile A(
      Put("odd.wav", TWavBuilder().Format(1, 1, 8000, 16).Chunk("LIST", "abc").Data(Samples).Build()));
  EXPECT_EQ(Bytes(A), Samples);
  // "data" before "fmt ", and a "fmt " chunk longer than its 16 bytes.
  TWavBuilder B;
  // With the samples first, the reader cannot know their format while it meets them; it can check
  // them only after all chunks are read.
  B.Data(Samples);
  // The fields in file order: format tag, channels, rate, bytes per second (11025 * 4 = 44100),
  // bytes per frame (2 channels of 2 bytes) and bits per sample.
  std::string Fmt;
  TWavBuilder::Put16(Fmt, 1);
  TWavBuilder::Put16(Fmt, 2);
  TWavBuilder::Put32(Fmt, 11025);
  TWavBuilder::Put32(Fmt, 44100);
  TWavBuilder::Put16(Fmt, 4);
  TWavBuilder::Put16(Fmt, 16);
  // The explicit length of 4 is needed, since the text has a zero byte inside. The chunk grows to
  // 20 bytes, and the reader has to skip the last 4 to find the next chunk.
  Fmt += std::string("\x02\x00xy", 4); // cbSize and extra bytes
  B.Chunk("fmt ", Fmt);
  TSoundFile C(Put("late-fmt.wav", B.Build()));
  EXPECT_EQ(C.Channels(), 2u);
  EXPECT_EQ(C.Frequency(), 11025.0f);
  EXPECT_EQ(Bytes(C), Samples);
  // An odd-length "data" chunk at the end of the file without its pad byte.
  const std::string Odd = std::string(3, 'x');
  // 8-bit mono makes every byte a frame, so 3 bytes are a valid size; the last argument leaves out
  // the pad byte that an odd chunk otherwise gets.
  TSoundFile D(
      Put("nopad.wav", TWavBuilder().Format(1, 1, 8000, 8).ChunkWithLength("data", 3, Odd, false).Build()));
  EXPECT_EQ(Bytes(D), Odd);
  // A chunk after "data" that the file cut short, within what the RIFF length claims.
  const std::string Cut = TWavBuilder()
                              .Format(1, 1, 8000, 16)
                              .Data(Samples)
                              .ChunkWithLength("junk", 100, "ab")
                              .Build(4 + 24 + 8 + 8 + 8 + 100);
  // The RIFF length adds up to 4 for "WAVE", 24 for the format chunk, 8 + 8 for the samples and 8
  // + 100 for the last chunk, of which the file has only 2 bytes. The samples are complete by
  // then, so the load succeeds.
  TSoundFile E(Put("cut.wav", Cut));
  EXPECT_EQ(Bytes(E), Samples);
}

// The RIFF length should leave out the first 8 bytes of the file. A writer that puts in the whole
// file size is tolerated with a warning.
TEST_F(SoundFileTest, RiffLengthEqualToFileSizeWarns)
{
  // Built once just to learn the size: 12 + 24 + 8 + 4 = 48 bytes. The second build claims 48
  // where 40 would be right.
  const std::string Body = TWavBuilder().Format(1, 1, 8000, 16).Data(Pcm16({5, 6})).Build();
  std::string Wav = TWavBuilder().Format(1, 1, 8000, 16).Data(Pcm16({5, 6})).Build(Body.size());
  test::TLogCapture Warnings;
  TSoundFile F(Put("riff.wav", Wav));
  // Both samples arrive in spite of the wrong length.
  EXPECT_EQ(F.DataSize(), 4);
  ASSERT_EQ(Warnings.CountWarnings("WAV: Invalid WAV file: Riff.Header.Len equals Stream.Size"), 1);
}

// Each kind of bad file has its own message, compared in full. A change of wording in the reader
// must therefore be made here too.
TEST_F(SoundFileTest, BadFilesRaiseTheirMessages)
{
  const std::string Samples = Pcm16({1, 2});
  struct TCase {
    const char *Name;
    std::string Contents;
    std::string Message; // "%s" is replaced by UriDisplay of the file
  };
  // Some cases depend on sizes. "abc" is 3 bytes, which do not divide into 16-bit samples. The
  // short format chunk claims 4 bytes though 16 follow, and is refused for its claimed length.
  // 0xFFFFFFF0 is 4294967280, and the message names the 4 bytes that really remain.
  const TCase Cases[] = {
      {"sig.wav", std::string("RIFX\x10\0\0\0WAVEfmt ", 16),
       "WAV file must start with RIFF....WAVE signature"},
      {"tag.wav", TWavBuilder().Format(3, 1, 8000, 32).Data(Samples).Build(),
       "Not supported format of \"%s\". Only uncompressed (PCM) WAV files are supported. Convert WAV files "
       "to "
       "uncompressed e.g. using Audacity or Sox."},
      {"zero-ch.wav", TWavBuilder().Format(1, 0, 8000, 16).Data(Samples).Build(),
       "Zero channels in WAV file \"%s\""},
      {"bits.wav", TWavBuilder().Format(1, 1, 8000, 24).Data(std::string(6, 'a')).Build(),
       "Unsupported WAV file \"%s\": Only 8 or 16-bit encodings are supported"},
      {"twodata.wav", TWavBuilder().Format(1, 1, 8000, 16).Data(Samples).Data(Samples).Build(),
       "WAV file must not contain multiple data chunks"},
      {"nofmt.wav", TWavBuilder().Data(Samples).Build(), "WAV file has no \"format\" chunk"},
      {"nodata.wav", TWavBuilder().Format(1, 1, 8000, 16).Build(), "WAV file has no \"data\" chunk"},
      {"zerofreq.wav", TWavBuilder().Format(1, 1, 0, 16).Data(Samples).Build(),
       "WAV file has \"Frequency\" or \"DataSize\" equal zero"},
      {"empty.wav", TWavBuilder().Format(1, 1, 8000, 16).Data("").Build(),
       "WAV file has \"Frequency\" or \"DataSize\" equal zero"},
      {"3bytes.wav", TWavBuilder().Format(1, 1, 8000, 16).Data("abc").Build(),
       "Invalid size for the sound file \"%s\": 3 is not a multiple of sample size * channels (2 * 1)"},
      {"shortfmt.wav", TWavBuilder().ChunkWithLength("fmt ", 4, std::string(16, '\1')).Data(Samples).Build(),
       "WAV file \"%s\" has a \"fmt \" chunk of 4 bytes, less than 16"},
      // The length comes from the file: 4 GB claimed in a file of less than 100 bytes.
      {"huge.wav", TWavBuilder().Format(1, 1, 8000, 16).ChunkWithLength("data", 0xFFFFFFF0u, Samples).Build(),
       "WAV file \"%s\" has a \"data\" chunk of 4294967280 bytes, but only 4 bytes remain in the file"},
  };
  for (const TCase &C : Cases) {
    const std::string FileName = Put(C.Name, C.Contents);
    std::string Expected = C.Message;
    // Messages that do not name the file have no placeholder and are compared as they stand; in
    // the others the first placeholder is the only one.
    const size_t P = Expected.find("%s");
    if (P != std::string::npos)
      Expected.replace(P, 2, UriDisplay(FileName));
    EXPECT_EQ(LoadError(FileName), Expected) << C.Name;
  }
  // The WAV errors are EWavLoadError, the size checks plain ESoundFileError.
  EXPECT_THROW(TSoundFile F(Dir.File("huge.wav")), EWavLoadError);
  // Loads files that the loop above has written, so the names must match those in the table.
  EXPECT_THROW(TSoundFile F(Dir.File("nofmt.wav")), EWavLoadError);
}

// Failures to open and to read come out as ESoundFileError with the URL in front. Only that
// beginning is compared, because the rest comes from the lower layer.
TEST_F(SoundFileTest, OpenAndReadErrorsAreTranslated)
{
  const std::string Missing = Dir.File("missing.wav");
  EXPECT_EQ(LoadError(Missing).rfind("Error while opening URL \"" + UriDisplay(Missing) + "\": ", 0), 0u)
      << LoadError(Missing);
  // The stream ends inside the "fmt " block.
  const std::string Whole = TWavBuilder().Format(1, 1, 8000, 16).Data(Pcm16({1})).Build();
  // 24 bytes are the 12 of the RIFF header, the 8 of the chunk header and the first 4 of the 16
  // bytes of format data.
  const std::string Cut = Put("cut.wav", Whole.substr(0, 24));
  EXPECT_EQ(LoadError(Cut).rfind("Error while reading URL \"" + UriDisplay(Cut) + "\": ", 0), 0u)
      << LoadError(Cut);
  // Reading the next chunk header past the end the RIFF length claims.
  const std::string Claims =
      Put("claims.wav", TWavBuilder().Format(1, 1, 8000, 16).Data(Pcm16({1})).Build(200));
  // The file has 46 bytes, but its RIFF length claims 200, so the reader looks for another chunk
  // and meets the end. A chunk whose header is complete and only its contents cut, as in the
  // layouts test, is not an error.
  EXPECT_EQ(LoadError(Claims).rfind("Error while reading URL \"", 0), 0u) << LoadError(Claims);
}

/* The data error that loading FileName raises. */
template <class TSound> std::optional<EDataError> DataErrorOf(const std::string &FileName)
{
  try {
    // The constructor does all the work that can raise; the object itself is not used.
    TSound F(FileName);
  } catch (const ESoundFileError &E) {
    // Keeps just the EDataError part, which carries the URL, the position and the kind of failure,
    // as a copy that outlives the handler.
    return E;
  }
  // Nothing raised. The test below takes an empty result as a failure.
  return std::nullopt;
}

// An error carries the file, the offset where reading stood and whether the data was not
// recognized or broken. A wrong signature means it is not a WAV file at all; everything wrong
// after a good signature counts as broken. Loading whole and streaming must report the same.
TEST_F(SoundFileTest, ErrorsSayWhereAndWhat)
{
  const std::string Samples = Pcm16({1, 2});
  struct TCase {
    const char *Name;
    std::string Contents;
    Int64 Offset; // -1: unknown
    TDataFailure Failure;
  };
  // The RIFF header is 12 bytes, a chunk header 8, the "fmt " block 16.
  const TCase Cases[] = {
      {"sig.wav", std::string("RIFX\x10\0\0\0WAVEfmt ", 16), 12, TDataFailure::dfNotRecognized},
      {"shortfmt.wav", TWavBuilder().ChunkWithLength("fmt ", 4, std::string(16, '\1')).Data(Samples).Build(),
       20, TDataFailure::dfBroken},
      {"nodata.wav", TWavBuilder().Format(1, 1, 8000, 16).Build(), 36, TDataFailure::dfBroken},
      {"cut.wav", TWavBuilder().Format(1, 1, 8000, 16).Data(Pcm16({1})).Build().substr(0, 24), 24,
       TDataFailure::dfBroken},
      {"song.mp3", "ID3whatever", -1, TDataFailure::dfNotRecognized},
  };
  // The offsets follow from the sizes: 12 after the RIFF header, 12 + 8 = 20 after the header of
  // the short chunk, 12 + 24 = 36 after a complete format chunk, and 24 at the end of the cut
  // file. The MP3 never reaches a reader, so its offset stays unknown.
  for (const TCase &C : Cases) {
    const std::string FileName = Put(C.Name, C.Contents);
    for (const std::optional<EDataError> &E :
         {DataErrorOf<TSoundFile>(FileName), DataErrorOf<TStreamedSoundFile>(FileName)}) {
      // An assertion, since the lines below would read an empty optional.
      ASSERT_TRUE(E) << C.Name;
      EXPECT_EQ(E->Url(), FileName) << C.Name;
      EXPECT_EQ(E->Position().Offset, C.Offset) << C.Name;
      EXPECT_EQ(E->Failure(), C.Failure) << C.Name;
    }
  }
}

// No reader is registered for this type, so both classes refuse the file and name the type and the
// file in the same words.
TEST_F(SoundFileTest, UnknownMimeTypeNamesIt)
{
  const std::string FileName = Put("song.mp3", "ID3whatever");
  EXPECT_EQ(LoadError(FileName), "Not recognized (not supported) sound file format: audio/mpeg for file \"" +
                                     UriDisplay(FileName) + "\"");
  EXPECT_EQ(MessageOf<ESoundFileError>([&] { TStreamedSoundFile F(FileName); }),
            "Not recognized (not supported) sound file format: audio/mpeg for file \"" +
                UriDisplay(FileName) + "\"");
}

// Readers are found by the exact text of the MIME type, and WAV is registered under two of them.
// The type comes from the URL itself when it is a data: URL, so no file name is needed.
TEST_F(SoundFileTest, RegistryByMimeType)
{
  EXPECT_NE(RegisteredSoundFormats().FindMimeType("audio/x-wav"), nullptr);
  EXPECT_NE(RegisteredSoundFormats().FindMimeType("audio/wav"), nullptr);
  EXPECT_EQ(RegisteredSoundFormats().FindMimeType("audio/WAV"), nullptr); // exact comparison
  // A type has one reader. Registering it again raises instead of replacing the first, so this
  // test leaves the shared registry as it was.
  EXPECT_EQ(MessageOf<ESoundFormatAlreadyRegistered>([] { RegisterSoundFormat("audio/wav", &ReadWav); }),
            "Sound format \"audio/wav\" is already registered");
  // A data: URL carries its own MIME type.
  const std::string Wav = TWavBuilder().Format(1, 1, 8000, 8).Data("\x80\x81").Build();
  // Base64 by hand: three bytes make 24 bits, which become four digits of 6 bits each, highest
  // first.
  std::string Base64;
  {
    static const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t i = 0;
    for (; i + 2 < Wav.size(); i += 3) {
      // The casts matter for bytes from 0x80 up: a signed char would be widened to a negative
      // number and spoil the bits of its neighbours.
      const uint32_t V = uint8_t(Wav[i]) << 16 | uint8_t(Wav[i + 1]) << 8 | uint8_t(Wav[i + 2]);
      for (int k = 3; k >= 0; --k)
        Base64 += Digits[(V >> (6 * k)) & 63];
    }
    // One byte left over gives two digits and "==", two bytes give three digits and "=". The file
    // here has 12 + 24 + 8 + 2 = 46 bytes, so one byte is left.
    if (i < Wav.size()) {
      uint32_t V = uint8_t(Wav[i]) << 16;
      if (i + 1 < Wav.size())
        V |= uint8_t(Wav[i + 1]) << 8;
      Base64 += Digits[(V >> 18) & 63];
      Base64 += Digits[(V >> 12) & 63];
      Base64 += i + 1 < Wav.size() ? Digits[(V >> 6) & 63] : '=';
      Base64 += '=';
    }
  }
  TSoundFile F("data:audio/x-wav;base64," + Base64);
  EXPECT_EQ(Bytes(F), "\x80\x81");
}

// 8-bit samples are unsigned with silence at 128, 16-bit ones signed with silence at 0. The
// conversion changes the object in place and doubles its data size.
TEST_F(SoundFileTest, ConvertTo16bit)
{
  TSoundFile F(
      Put("8.wav", TWavBuilder().Format(1, 1, 8000, 8).Data(std::string("\x00\x80\xff\x01", 4)).Build()));
  test::TLogCapture Warnings;
  F.ConvertTo16bit();
  EXPECT_EQ(Warnings.CountWarnings("Sound: Converting to 16-bit \"" + UriDisplay(F.Url()) + "\"."), 1);
  EXPECT_EQ(F.SampleFormat(), sfPcm16);
  // Each value is (byte - 128) * 256: 0 gives -32768, 128 gives 0, 255 gives 127 * 256 = 32512,
  // and 1 gives -32512. The top of the 16-bit range is thus never reached.
  EXPECT_EQ(Bytes(F), Pcm16({-32768, 0, 32512, -32512}));
  // Already 16-bit: nothing, and no warning.
  F.ConvertTo16bit();
  // Still the one warning of the first call; the 8 bytes are the 4 samples at 2 bytes each.
  EXPECT_EQ(Warnings.Warnings().size(), 1u);
  EXPECT_EQ(F.DataSize(), 8);
}

// A streamed file knows its format right after construction and hands out the samples in pieces of
// the size asked for.
TEST_F(SoundFileTest, StreamedFileReadsInPiecesAndRewinds)
{
  std::string Samples;
  // The pattern repeats after 251 bytes and the reads take 300, so a piece that is repeated or out
  // of place does not match by chance.
  for (int i = 0; i < 1000; ++i)
    Samples += static_cast<char>(i % 251);
  TStreamedSoundFile F(Put("s.wav", TWavBuilder().Format(1, 2, 1000, 8).Data(Samples).Build()));
  EXPECT_EQ(F.Channels(), 2u);
  EXPECT_EQ(F.SampleFormat(), sfPcm8);
  // 1000 bytes at 1000 frames a second and 2 bytes a frame.
  EXPECT_DOUBLE_EQ(F.Duration(), 0.5);
  std::string Read;
  char Buf[300];
  Int64 N;
  // Read returns the number of bytes it delivered, here 300, 300, 300 and 100, and then 0 at the
  // end of the samples.
  while ((N = F.Read(Buf, sizeof(Buf))) > 0)
    Read.append(Buf, static_cast<size_t>(N));
  EXPECT_EQ(Read, Samples);
  // Reading on after the end keeps returning 0 and is not an error.
  EXPECT_EQ(F.Read(Buf, sizeof(Buf)), 0);
  // Goes back to the first sample and not to the start of the file, so the header does not show up
  // in the next read.
  F.Rewind();
  ASSERT_EQ(F.Read(Buf, 10), 10);
  EXPECT_EQ(std::string(Buf, 10), Samples.substr(0, 10));
}

// sox ------------------------------------------------------------------------

/* Runs sox with Args; fails the test when it does not succeed. */
void Sox(const std::vector<std::string> &Args)
{
  const TProcessResult R = RunProcess("sox", Args);
  // A failed assertion leaves only this function. The calling test goes on and then also fails on
  // the missing file.
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
}

// Each case lets sox write a WAV file, lets sox decode that file to raw samples and expects the
// same bytes from the sound file layer.
TEST_F(SoundFileTest, SoxWrittenFilesInEverySupportedForm)
{
  struct TCase {
    std::vector<std::string> Options; // output options of sox
    Cardinal Channels;
    TSoundSampleFormat Format;
    Single Rate;
  };
  const TCase Cases[] = {
      {{"-r", "8000", "-c", "1", "-b", "8"}, 1, sfPcm8, 8000},
      {{"-r", "22050", "-c", "2", "-b", "8"}, 2, sfPcm8, 22050},
      {{"-r", "44100", "-c", "1", "-b", "16"}, 1, sfPcm16, 44100},
      {{"-r", "48000", "-c", "2", "-b", "16"}, 2, sfPcm16, 48000},
      {{"-r", "11025", "-c", "2", "-b", "16", "-e", "signed-integer"}, 2, sfPcm16, 11025},
  };
  int Index = 0;
  for (const TCase &C : Cases) {
    SCOPED_TRACE("sox " + JoinOptions(C.Options));
    const std::string Wav = Dir.File("sox" + std::to_string(Index) + ".wav");
    // The number goes up only in this second name, so the WAV file and its raw form share it.
    const std::string Raw = Dir.File("sox" + std::to_string(Index++) + ".raw");
    // There is no input file, as the sound is synthesized. Options placed before the output name
    // apply to the output, so they have to go in ahead of it.
    std::vector<std::string> Args = {"-n"};
    Args.insert(Args.end(), C.Options.begin(), C.Options.end());
    Args.insert(Args.end(), {Wav, "synth", "0.25", "sine", "440", "sine", "660"});
    Sox(Args);
    // Without options for the raw output sox keeps the encoding and sample size of the WAV file,
    // so the two can be compared byte for byte.
    Sox({Wav, "-t", "raw", Raw});
    TSoundFile F(Wav);
    EXPECT_EQ(F.Channels(), C.Channels) << Wav;
    EXPECT_EQ(F.SampleFormat(), C.Format) << Wav;
    EXPECT_EQ(F.Frequency(), C.Rate) << Wav;
    // Not exact, because a quarter of a second is not always a whole number of frames: at 11025 Hz
    // it would be 2756.25.
    EXPECT_NEAR(F.Duration(), 0.25, 1e-3) << Wav;
    EXPECT_EQ(Bytes(F), ReadFile(Raw)) << Wav;
  }
}

// Forms the reader does not support must fail with an explanation. The table holds a part of the
// message, as the full text includes the file name.
TEST_F(SoundFileTest, SoxWrittenFilesInUnsupportedForms)
{
  const std::string Compressed = "Only uncompressed (PCM) WAV files are supported";
  const std::string Bits = "Only 8 or 16-bit encodings are supported";
  struct TCase {
    std::vector<std::string> Options;
    std::string Error;
  };
  // The format tag is checked before the bits per sample: 24-bit files from sox fail for their tag
  // and never get to the check of the bits.
  const TCase Cases[] = {
      {{"-e", "a-law"}, Compressed},
      {{"-e", "u-law"}, Compressed},
      {{"-e", "ms-adpcm"}, Compressed},
      {{"-e", "ima-adpcm"}, Compressed},
      {{"-e", "floating-point", "-b", "32"}, Compressed},
      {{"-b", "24"}, Compressed},            // sox writes WAVE_FORMAT_EXTENSIBLE for more than 16 bits
      {{"-c", "6", "-b", "16"}, Compressed}, // ... and for more than 2 channels
  };
  int Index = 0;
  for (const TCase &C : Cases) {
    SCOPED_TRACE("sox " + JoinOptions(C.Options));
    const std::string Wav = Dir.File("bad" + std::to_string(Index++) + ".wav");
    // The rate is the same for every case; the options of the case follow it, still ahead of the
    // output name.
    std::vector<std::string> Args = {"-n", "-r", "8000"};
    Args.insert(Args.end(), C.Options.begin(), C.Options.end());
    Args.insert(Args.end(), {Wav, "synth", "0.1", "sine", "440"});
    Sox(Args);
    const std::string Message = LoadError(Wav);
    EXPECT_NE(Message.find(C.Error), std::string::npos) << Wav << ": " << Message;
  }
  // A PCM file of 24 bits with a plain format tag (sox cannot write one).
  const std::string Plain24 =
      Put("plain24.wav", TWavBuilder().Format(1, 1, 8000, 24).Data(std::string(6, 'a')).Build());
  // With the plain PCM tag the file passes the first check, and the message about the bits
  // appears.
  EXPECT_NE(LoadError(Plain24).find(Bits), std::string::npos);
}

} // namespace
