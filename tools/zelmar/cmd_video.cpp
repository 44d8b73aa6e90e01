// zelmar video: inspect videos and write out their frames.
//   zelmar video info URL          frame count, size and frame rate
//   zelmar video frames URL OUTDIR write each frame as OUTDIR/frame_NNNN.png (from 1)
// URL is an image sequence ("anim_@counter(2).png") or a movie file, which is
// decoded through ffmpeg.

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/files/uri.h"
#include "engine/gl/videos.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

int RunVideo(const TArgs &Args)
{
  if (Args.size() == 2 && Args[0] == "info") {
    TVideo Video;
    Video.LoadFromFile(Args[1]);
    std::printf("frames: %d\nwidth: %u\nheight: %u\nframes per second: %g\nduration: %g\nclass: %s\n",
                Video.Count(), Video.Width(), Video.Height(), double(Video.FramesPerSecond),
                double(Video.TimeDuration()), Video.Items(0).ClassName().c_str());
    return 0;
  }
  if (Args.size() == 3 && Args[0] == "frames") {
    TVideo Video;
    Video.LoadFromFile(Args[1]);
    std::error_code Error;
    std::filesystem::create_directories(Args[2], Error);
    if (Error)
      return Fail("cannot create directory \"" + Args[2] + "\": " + Error.message());
    Video.SaveToFile(FilenameToUriSafe(Args[2] + "/frame_@counter(4).png"));
    std::printf("%d frames written to %s\n", Video.Count(), Args[2].c_str());
    return 0;
  }
  return Fail("usage: zelmar video info URL | zelmar video frames URL OUTDIR");
}

} // namespace zelmar::tool
