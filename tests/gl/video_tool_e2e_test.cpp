// zelmar video info|frames, run as a process on image sequences and a tiny movie.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/file_utils.h"
#include "engine/base/process_runner.h"
#include "engine/files/uri.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

// Runs the command-line tool as a separate process and judges it by its exit status, its two
// output streams and the files it leaves. The inputs are made on the spot in a temporary
// directory: numbered images in one test, a short clip from ffmpeg in the other.
TEST(VideoTool, InfoAndFramesOfASequence)
{
  TTempDir Dir;
  for (Byte I = 1; I <= 3; ++I) {
    TRGBImage Frame(6, 4);
    // Reds of 50, 100 and 150 tell the frames apart later.
    Frame.Clear(TVector4Byte(Byte(I * 50), 0, 0, 255));
    SaveImage(Frame, FilenameToUriSafe(Dir.File("seq_" + std::to_string(I) + ".png")));
  }
  // The counter pattern reaches the tool unexpanded, as one argument.
  const std::string Url = FilenameToUriSafe(Dir.File("seq_@counter(1).png"));
  TProcessResult Info = RunProcess(ZelmarToolPath(), {"video", "info", Url});
  EXPECT_EQ(Info.ExitStatus, 0) << Info.Error;
  EXPECT_NE(Info.Output.find("frames: 3"), std::string::npos) << Info.Output;
  EXPECT_NE(Info.Output.find("width: 6"), std::string::npos) << Info.Output;

  // The test never creates "out"; the tool has to.
  TProcessResult Frames = RunProcess(ZelmarToolPath(), {"video", "frames", Url, Dir.File("out")});
  EXPECT_EQ(Frames.ExitStatus, 0) << Frames.Error;
  EXPECT_TRUE(std::filesystem::exists(Dir.File("out/frame_0003.png")));
  // Written frames are numbered from 1, so frame_0002 holds the second image, with red 2 * 50 =
  // 100.
  EXPECT_EQ(LoadImage(FilenameToUriSafe(Dir.File("out/frame_0002.png")))->PixelPtr(0, 0)[0], 100);

  TProcessResult Missing =
      RunProcess(ZelmarToolPath(), {"video", "info", FilenameToUriSafe(Dir.File("no_@counter(1).png"))});
  EXPECT_NE(Missing.ExitStatus, 0);
  EXPECT_NE(Missing.Error.find("cannot be loaded"), std::string::npos) << Missing.Error;
  // Leaving out the URL must also end in a failure status.
  EXPECT_NE(RunProcess(ZelmarToolPath(), {"video", "info"}).ExitStatus, 0);
}

TEST(VideoTool, FramesOfAMovie)
{
  const std::string Ffmpeg = FindProgram("ffmpeg");
  if (Ffmpeg.empty())
    FAIL() << "ffmpeg is not installed (scripts/install-deps.sh installs it)";
  TTempDir Dir;
  // 0.6 seconds at 5 frames per second gives the 3 frames expected below.
  RunCommandWaitOrFail("", Ffmpeg,
                       {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=16x16:rate=5",
                        "-t", "0.6", "-pix_fmt", "yuv420p", "-y", Dir.File("clip.mp4")});
  TProcessResult Frames = RunProcess(
      ZelmarToolPath(), {"video", "frames", FilenameToUriSafe(Dir.File("clip.mp4")), Dir.File("out")});
  EXPECT_EQ(Frames.ExitStatus, 0) << Frames.Error;
  EXPECT_NE(Frames.Output.find("3 frames written"), std::string::npos) << Frames.Output;
  EXPECT_TRUE(std::filesystem::exists(Dir.File("out/frame_0003.png")));
}
