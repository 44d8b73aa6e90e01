// Videos: image sequences written by the test, the frame for a play time, the
// frame budgets, fading and mixing, saving, the video and texture image caches,
// and movies through ffmpeg (a tiny clip made by ffmpeg itself).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/file_utils.h"
#include "engine/base/formatted_parsing.h"
#include "engine/base/limits.h"
#include "engine/base/process_runner.h"
#include "engine/files/uri.h"
#include "engine/gl/texture_images.h"
#include "engine/gl/videos.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/limits_guard.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

std::string Uri(const std::string &FileName)
{
  return FilenameToUriSafe(FileName);
}

/* A 4 x 2 frame whose red is Red. */
std::unique_ptr<TRGBImage> Frame(Byte Red)
{
  auto Image = std::make_unique<TRGBImage>(4, 2);
  Image->Clear(TVector4Byte(Red, 0, 0, 255));
  return Image;
}

/* Writes frames named by Pattern (with @counter) for each counter in Counters; red = 10 x counter. */
void WriteSequence(const std::string &Pattern, std::initializer_list<Integer> Counters)
{
  for (Integer C : Counters)
    SaveImage(*Frame(Byte(10 * C)), Uri(FormatCounterPattern(Pattern, C, false)));
}

Byte RedOf(const TZelmarImage &Image)
{
  return Image.PixelPtr(0, 0)[0];
}

} // namespace

TEST(Videos, IndexFromTime)
{
  struct TCase {
    double Time;
    bool Loop, Backwards;
    Integer Expected;
  } Cases[] = {
      {0.5, true, false, 2},   {0.5, false, false, 9},   {0.5, true, true, 7},    {0.2, false, false, 5},
      {-0.1, false, false, 0}, {-0.1, true, false, 7},   {0.5, false, true, 7},   {1.0, false, true, 0},
      {1e300, true, false, 0}, {1e300, false, false, 9}, {-1e300, true, true, 0},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(TVideo::IndexFromTime(C.Time, 10, 25, C.Loop, C.Backwards), C.Expected)
        << C.Time << " loop " << C.Loop << " backwards " << C.Backwards;
  // Long play times stay in range (no 32-bit wrap-around) and no frames give 0.
  const double Day = 3600.0 * 24 * 365;
  const Integer Index = TVideo::IndexFromTime(Day, 7, 60, true, false);
  EXPECT_GE(Index, 0);
  EXPECT_LT(Index, 7);
  EXPECT_EQ(TVideo::IndexFromTime(Day, 7, 60, true, false), Integer((Int64(Day) * 60) % 7));
  EXPECT_EQ(TVideo::IndexFromTime(1.0, 0, 25, true, true), 0);
}

TEST(Videos, ImageSequences)
{
  TTempDir Dir;
  WriteSequence(Dir.File("frames_@counter(4).png"), {1, 2, 3});
  TVideo Video;
  Video.LoadFromFile(Uri(Dir.File("frames_@counter(4).png")));
  ASSERT_TRUE(Video.Loaded());
  ASSERT_EQ(Video.Count(), 3);
  EXPECT_EQ(RedOf(Video.Items(0)), 10);
  EXPECT_EQ(RedOf(Video.Items(2)), 30);
  EXPECT_EQ(Video.Width(), 4u);

  // Counters 0 and 2 only: frame 1 is missing, so only frame 0 loads.
  WriteSequence(Dir.File("gap_@counter(1).png"), {0, 2});
  Video.LoadFromFile(Uri(Dir.File("gap_@counter(1).png")));
  ASSERT_EQ(Video.Count(), 1);
  EXPECT_EQ(RedOf(Video.Items(0)), 0);

  // No counter: one image.
  Video.LoadFromFile(Uri(Dir.File("frames_0002.png")));
  EXPECT_EQ(Video.Count(), 1);

  const std::string Message = MessageOf<ECannotOpenFirstVideoFrame>(
      [&] { Video.LoadFromFile(Uri(Dir.File("none_@counter(2).png"))); });
  EXPECT_NE(Message.find("none_00.png"), std::string::npos) << Message;
  EXPECT_NE(Message.find("none_01.png"), std::string::npos) << Message;
  EXPECT_FALSE(Video.Loaded());
  EXPECT_EQ(Video.Count(), 0);
  try {
    Video.LoadFromFile(Uri(Dir.File("none_@counter(2).png")));
  } catch (const ECannotOpenFirstVideoFrame &E) {
    EXPECT_EQ(E.Failure(), TDataFailure::dfNotFound);
    EXPECT_EQ(E.Url(), Uri(Dir.File("none_@counter(2).png")));
  }
}

TEST(Videos, FrameCountAndByteBudgets)
{
  TTempDir Dir;
  // 1 x 1 binary PPM files, the cheapest frames to write and read.
  for (Integer I = 1; I <= MaxVideoFrames + 20; ++I)
    std::ofstream(Dir.File("f" + std::to_string(I) + ".ppm"), std::ios::binary)
        << "P6\n1 1\n255\n\x01\x02\x03";
  TVideo Video;
  Video.LoadFromFile(Uri(Dir.File("f@counter(1).ppm")));
  EXPECT_EQ(Video.Count(), MaxVideoFrames);

  TLimitsGuard Guard;
  Limits().MaxVideoBytes = 3 * 10; // three 1 x 1 RGB frames... and a bit
  EXPECT_THROW(Video.LoadFromFile(Uri(Dir.File("f@counter(1).ppm"))), EVideoLoadError);
  EXPECT_FALSE(Video.Loaded());
  try {
    Video.LoadFromFile(Uri(Dir.File("f@counter(1).ppm")));
  } catch (const EVideoLoadError &E) { // a data error: over a budget, in this video
    EXPECT_EQ(E.Failure(), TDataFailure::dfTooLarge);
    EXPECT_EQ(E.Url(), Uri(Dir.File("f@counter(1).ppm")));
  }
  EXPECT_EQ(Video.Count(), 0);
}

TEST(Videos, FadeAndMix)
{
  TVideo Video;
  for (Byte R : {0, 40, 80, 120, 160})
    Video.AddFrame(Frame(R));
  EXPECT_THROW(Video.FadeWithSelf(3), EInvalidFadeFrames);
  EXPECT_EQ(Video.Count(), 5);
  Video.FadeWithSelf(0);
  EXPECT_EQ(Video.Count(), 5);
  Video.FadeWithSelf(2);
  ASSERT_EQ(Video.Count(), 3);
  EXPECT_EQ(RedOf(Video.Items(0)), 120); // frame 0 became the old frame 3
  EXPECT_EQ(RedOf(Video.Items(1)), 100); // halfway between 40 and 160

  TVideo Mix;
  for (Byte R : {0, 40, 80, 120, 160})
    Mix.AddFrame(Frame(R));
  Mix.MixWithSelfBackwards();
  ASSERT_EQ(Mix.Count(), 3);
  EXPECT_TRUE(Mix.TimeBackwards);
  EXPECT_EQ(RedOf(Mix.Items(0)), 80);
  EXPECT_EQ(RedOf(Mix.Items(2)), 80); // the middle one unchanged
}

TEST(Videos, Saving)
{
  TTempDir Dir;
  TVideo Video;
  for (Byte R : {10, 20, 30})
    Video.AddFrame(Frame(R));
  const std::string Message = MessageOf<Exception>([&] { Video.SaveToFile(Uri(Dir.File("shot.png"))); });
  EXPECT_NE(Message.find("doesn't have exactly one frame (it has 3 frames)"), std::string::npos) << Message;
  Video.SaveToFile(Uri(Dir.File("shot_@counter(2).png")));
  EXPECT_TRUE(std::filesystem::exists(Dir.File("shot_01.png")));
  EXPECT_TRUE(std::filesystem::exists(Dir.File("shot_03.png")));
  EXPECT_FALSE(std::filesystem::exists(Dir.File("shot_00.png")));
}

TEST(Videos, VideosCache)
{
  TTempDir Dir;
  WriteSequence(Dir.File("c_@counter(1).png"), {1, 2});
  TVideosCache Cache;
  int EmptyCalls = 0;
  Cache.OnEmpty = [&] { ++EmptyCalls; };
  TAlphaChannel Alpha;
  TVideo *A = Cache.Video_IncReference(Uri(Dir.File("c_@counter(1).png")), Alpha);
  TVideo *B = Cache.Video_IncReference(Uri(Dir.File("c_@counter(1).png")), Alpha);
  TVideo *C = Cache.Video_IncReference(Uri(Dir.File("c_@counter(1).png")), Alpha, {liFlipVertically});
  EXPECT_EQ(A, B);
  EXPECT_NE(A, C);
  EXPECT_EQ(Cache.CachedVideos.size(), 2u);
  EXPECT_THROW(Cache.Video_IncReference(Uri(Dir.File("missing_@counter(1).png")), Alpha),
               ECannotOpenFirstVideoFrame);
  EXPECT_EQ(Cache.CachedVideos.size(), 2u);
  Cache.Video_DecReference(A);
  EXPECT_EQ(A, nullptr);
  Cache.Video_DecReference(B);
  Cache.Video_DecReference(C);
  EXPECT_TRUE(Cache.Empty());
  EXPECT_EQ(EmptyCalls, 1);
  TVideo Stranger;
  TVideo *S = &Stranger;
  EXPECT_THROW(Cache.Video_DecReference(S), EInternalError);
}

TEST(TextureImages, CacheSharesByUrlAndOptions)
{
  TTempDir Dir;
  SaveImage(*Frame(50), Uri(Dir.File("t.png")));
  TTexturesVideosCache Cache;
  int EmptyCalls = 0;
  Cache.OnEmpty = [&] { ++EmptyCalls; };
  TCompositeImage *Composite = nullptr;
  TAlphaChannel Alpha = acBlending;
  TEncodedImage *A = Cache.TextureImage_IncReference(Uri(Dir.File("t.png")), Composite, Alpha);
  EXPECT_EQ(Composite, nullptr);
  EXPECT_EQ(Alpha, acNone);
  TEncodedImage *B = Cache.TextureImage_IncReference(Uri(Dir.File("t.png")));
  TEncodedImage *C = Cache.TextureImage_IncReference(Uri(Dir.File("t.png")), {liFlipVertically});
  EXPECT_EQ(A, B);
  EXPECT_NE(A, C);
  EXPECT_EQ(Cache.CachedTextures.size(), 2u);

  // A video entry keeps the cache from being empty.
  WriteSequence(Dir.File("v_@counter(1).png"), {1});
  TVideo *Video = Cache.Video_IncReference(Uri(Dir.File("v_@counter(1).png")), Alpha);
  Cache.TextureImage_DecReference(A);
  Cache.TextureImage_DecReference(B);
  Cache.TextureImage_DecReference(C);
  EXPECT_FALSE(Cache.Empty());
  EXPECT_EQ(EmptyCalls, 0);
  Cache.Video_DecReference(Video);
  EXPECT_TRUE(Cache.Empty());
  EXPECT_EQ(EmptyCalls, 1);

  TEncodedImage *D = Cache.TextureImage_IncReference(Uri(Dir.File("t.png")));
  TEncodedImage *Copy = D;
  Cache.TextureImage_DecReference(D);
  const std::string Message = MessageOf<EInternalError>([&] { Cache.TextureImage_DecReference(Copy); });
  EXPECT_NE(Message.find("no reference found for texture image 0x"), std::string::npos) << Message;
}

TEST(TextureImages, CompositeGivesFirstImage)
{
  TTempDir Dir;
  TCompositeImage Source;
  Source.Width = 4;
  Source.Height = 2;
  Source.Images.emplace_back(std::unique_ptr<TEncodedImage>(Frame(70).release()));
  Source.SaveToUrl(Uri(Dir.File("t.dds")));

  TTexturesVideosCache Cache;
  TCompositeImage *Composite = nullptr;
  TAlphaChannel Alpha;
  TEncodedImage *Image = Cache.TextureImage_IncReference(Uri(Dir.File("t.dds")), Composite, Alpha);
  ASSERT_NE(Composite, nullptr);
  EXPECT_EQ(Image->Width(), 4u);
  EXPECT_EQ(Composite->Images[0].get(), Image);
  Cache.TextureImage_DecReference(Image, Composite);
  EXPECT_EQ(Composite, nullptr);
  EXPECT_TRUE(Cache.Empty());
}

TEST(Videos, ConverterRunsSafely)
{
  TLimitsGuard Guard;
  Limits().VideoConverterTimeout = 1;
  const std::string Sleep = FindProgram("sleep");
  ASSERT_FALSE(Sleep.empty());
  EXPECT_NE(MessageOf<EVideoLoadError>([&] { FfmpegExecute(Sleep, {"30"}); }).find("did not finish within 1"),
            std::string::npos);
  const std::string Sh = FindProgram("sh");
  const std::string Message = MessageOf<EVideoLoadError>([&] {
    FfmpegExecute(Sh, {"-c", "echo first; echo 'bad input' >&2; exit 3"});
  });
  EXPECT_NE(Message.find("exit status 3"), std::string::npos) << Message;
  EXPECT_NE(Message.find("bad input"), std::string::npos) << Message;
}

TEST(Videos, ConverterGetsOnlyTheStandardStreams)
{
  // A descriptor left without close-on-exec (as some libraries open them) stays here.
  const int Inherited = open("/dev/null", O_RDONLY);
  ASSERT_GE(Inherited, 3);
  const std::string Sh = FindProgram("sh");
  const std::string Message = MessageOf<EVideoLoadError>([&] {
    FfmpegExecute(Sh, {"-c", "echo \"descriptors=$(ls /proc/self/fd | wc -l)\"; exit 1"});
  });
  close(Inherited);
  // ls sees 0, 1, 2 and the descriptor it opened to read the directory.
  EXPECT_NE(Message.find("descriptors=4"), std::string::npos) << Message;
}

TEST(Videos, MovieThroughFfmpeg)
{
  const std::string Ffmpeg = FindProgram("ffmpeg");
  if (Ffmpeg.empty())
    FAIL() << "ffmpeg is not installed (scripts/install-deps.sh installs it)";
  TTempDir Dir;
  // A name with a blank and a leading dash-like part must reach ffmpeg as one file.
  const std::string Movie = Dir.File("tiny clip.mp4");
  RunCommandWaitOrFail("", Ffmpeg,
                       {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=32x16:rate=10",
                        "-t", "0.5", "-pix_fmt", "yuv420p", "-y", Movie});
  TVideo Video;
  Video.LoadFromFile(Uri(Movie));
  EXPECT_EQ(Video.Count(), 5);
  EXPECT_EQ(Video.Width(), 32u);
  EXPECT_EQ(Video.Height(), 16u);

  // Saving back to a movie and reading it again.
  Video.SaveToFile(Uri(Dir.File("again.mp4")));
  TVideo Again;
  Again.LoadFromFile(Uri(Dir.File("again.mp4")));
  EXPECT_EQ(Again.Count(), 5);

  // A file whose name starts with "-" reaches the converter as a file ("file:" and its
  // absolute path in one argument), never as an option: its frames are read.
  const std::string Dashed = Dir.File("-y.mp4");
  std::filesystem::copy_file(Movie, Dashed);
  TVideo FromDashed;
  FromDashed.LoadFromFile(Uri(Dashed));
  EXPECT_EQ(FromDashed.Count(), 5);

  // A file that is not a movie: the converter's failure is reported with its output.
  std::ofstream(Dir.File("fake.mp4"), std::ios::binary) << "this is not a movie";
  EXPECT_THROW(Video.LoadFromFile(Uri(Dir.File("fake.mp4"))), EVideoLoadError);
}
