/*
 * Keeps a video as a list of decoded frames in memory. LoadFromFile picks a path by MIME type: a
 * movie goes through an external converter that writes PNG files into a temporary directory, and
 * these are then read like any numbered image sequence. AddFrame receives the frames of both paths
 * and enforces the byte budget. Saving a movie runs the same way in reverse. TVideosCache shares
 * loaded videos by URL and load options and frees one when its last reference is returned. Loading
 * and saving block the calling thread, with a time limit on the converter.
 */
#include "engine/gl/videos.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/conversions.h"
#include "engine/base/file_utils.h"
#include "engine/base/format.h"
#include "engine/base/formatted_parsing.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/process_runner.h"
#include "engine/base/streams.h"
#include "engine/base/timers.h"
#include "engine/files/download.h"
#include "engine/files/mime_types.h"
#include "engine/files/uri.h"

extern char **environ;

namespace zelmar {

// While this is false, a GIF goes through the image loader and not the converter, for loading and
// saving alike.
bool FfmpegGifAsVideo = false;
bool LogVideosCache = false;

namespace {

const TImageClass *VideoImageClassList()
{
  static const TImageClass Classes[] = {TRGBImage::StaticClass(), TRGBAlphaImage::StaticClass(),
                                        TGrayscaleImage::StaticClass(), TGrayscaleAlphaImage::StaticClass()};
  return Classes;
}
TImageClasses VideoImageClasses()
{
  // The 4 must match the length of the array in VideoImageClassList.
  return TImageClasses(VideoImageClassList(), 4);
}

// Serves the log text only. The parameters reach the converter as separate strings, so no shell
// interprets these quotes.
std::string QuotedForLog(const std::string &S)
{
  return S.find(' ') == std::string::npos ? S : "\"" + S + "\"";
}

/* Removes a private temporary directory, warning on failure. */
struct TTemporaryDirectory {
  std::string Path;
  // Removes the directory on every way out of the scope, including an exception. An error must not
  // leave the destructor, since that would end the program, so it is swallowed. An empty Path
  // means there is nothing to remove.
  ~TTemporaryDirectory()
  {
    if (!Path.empty()) {
      try {
        RemoveDirRecursively(Path, true);
      } catch (...) {
      }
    }
  }
};

} // namespace

// The caller owns the new directory and has to remove it. An empty TMPDIR counts as unset.
std::string CreatePrivateTemporaryDirectory()
{
  const char *Tmp = std::getenv("TMPDIR");
  std::string Template = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/zelmar-video-XXXXXX";
  // mkdtemp writes the final name over the X characters, so it needs a writable, zero-terminated
  // copy.
  std::vector<char> Buffer(Template.begin(), Template.end());
  Buffer.push_back('\0');
  if (!mkdtemp(Buffer.data()))
    throw EVideoLoadError("Cannot create a temporary directory for the video converter: " +
                          std::string(std::strerror(errno)));
  return std::string(Buffer.data());
}

// Selects the converter for both loading and saving. A type not listed here is handled as a single
// image or a numbered sequence.
bool FfmpegVideoMimeType(const std::string &MimeType)
{
  return MimeType == "video/x-msvideo" || MimeType == "video/mpeg" || MimeType == "video/ogg" ||
         MimeType == "video/quicktime" || MimeType == "video/x-flv" ||
         MimeType == "application/x-shockwave-flash" || MimeType == "video/mp4" ||
         (FfmpegGifAsVideo && MimeType == "image/gif");
}

// Prefers ffmpeg when both programs are installed. With ExceptionOnError false, an empty result
// means neither was found.
std::string FfmpegExecutable(bool ExceptionOnError)
{
  std::string Exe = FindProgram("ffmpeg");
  if (Exe.empty())
    Exe = FindProgram("avconv");
  if (Exe.empty() && ExceptionOnError)
    throw Exception("You must have \"ffmpeg\" (or \"avconv\") program from www.ffmpeg.org (or libav.org) "
                    "installed and available on $PATH to be able to load movie files");
  return Exe;
}

// Empty lines are dropped before counting, so MaxLines covers lines with content. Each line kept
// ends with a newline, also when the text did not.
std::string ConverterOutputLastLines(const std::string &Text, std::size_t MaxLines)
{
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  // The <= lets an unfinished last line through. Start then becomes the text size plus 1, which
  // ends the loop.
  while (Start <= Text.size()) {
    std::size_t End = Text.find('\n', Start);
    if (End == std::string::npos)
      End = Text.size();
    std::string Line = Text.substr(Start, End - Start);
    if (!Line.empty() && Line.back() == '\r')
      Line.pop_back();
    if (!Line.empty())
      Lines.push_back(Line);
    Start = End + 1;
  }
  std::string Result;
  for (std::size_t I = Lines.size() > MaxLines ? Lines.size() - MaxLines : 0; I < Lines.size(); ++I)
    Result += Lines[I] + "\n";
  return Result;
}

// Runs the converter and waits for it. Its output goes to a file and not a pipe, so it cannot
// stall on a full pipe while this loop merely polls. A failed start, a timeout and a non-zero exit
// status all raise EVideoLoadError.
void FfmpegExecute(const std::string &Exe, const std::vector<std::string> &Parameters)
{
  WriteLogUncategorized("FFMpeg found, executing...");
  std::string CommandLine = Exe;
  for (const std::string &P : Parameters)
    CommandLine += " " + QuotedForLog(P);
  WriteLogUncategorized(CommandLine);

  TTemporaryDirectory OutputDir{CreatePrivateTemporaryDirectory()};
  const std::string OutputFile = OutputDir.Path + "/output.txt";

  // Holds only pointers into Exe and Parameters, so both must outlive the spawn call. The closing
  // null pointer marks the end of the list.
  std::vector<char *> Argv;
  Argv.push_back(const_cast<char *>(Exe.c_str()));
  for (const std::string &P : Parameters)
    Argv.push_back(const_cast<char *>(P.c_str()));
  Argv.push_back(nullptr);

  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  // Input from /dev/null keeps the converter from waiting for keys or taking the program's own
  // input. Descriptor 2 is made a copy of 1 below, so 1 must be redirected first.
  posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&Actions, 1, OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&Actions, 1, 2);
  AddCloseInheritedDescriptors(Actions);
  pid_t Pid = -1;
  const int SpawnResult = posix_spawn(&Pid, Exe.c_str(), &Actions, nullptr, Argv.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  // posix_spawn returns the error number and does not set errno.
  if (SpawnResult != 0)
    throw EVideoLoadError("Cannot start \"" + Exe + "\": " + std::strerror(SpawnResult));

  // The steady clock ignores changes to the system time, which could otherwise shorten or stretch
  // the limit.
  const auto Deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(Limits().VideoConverterTimeout);
  int Status = 0;
  bool TimedOut = false;
  for (;;) {
    // WNOHANG returns at once with 0 while the child runs, which leaves room for the deadline
    // check. An interrupted call is simply tried again on the next round.
    const pid_t R = waitpid(Pid, &Status, WNOHANG);
    if (R == Pid)
      break;
    if (R < 0 && errno != EINTR)
      throw EVideoLoadError("Cannot wait for \"" + Exe + "\": " + std::strerror(errno));
    if (std::chrono::steady_clock::now() >= Deadline) {
      kill(Pid, SIGKILL);
      // The killed child still has to be collected, or it would remain as a zombie process.
      while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
      }
      TimedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  std::string Output;
  // The text is used only in the error messages below, so a failure to read it is ignored and the
  // exit status decides.
  try {
    TFileStream Stream(OutputFile, fmOpenRead);
    const Int64 Size = Stream.Size();
    const Int64 Keep = std::min<Int64>(Size, 64 * 1024); // the tail holds the error
    Stream.SetPosition(Size - Keep);
    Output.resize(std::size_t(Keep));
    if (Keep > 0)
      Stream.ReadBuffer(Output.data(), Keep);
  } catch (const Exception &) {
  }
  // Tested before the exit status, because the killed child would otherwise be reported as an
  // ordinary failure with status 137, that is 128 + 9.
  if (TimedOut)
    throw EVideoLoadError(
        Format("\"%s\" did not finish within %d seconds and was stopped. Its last output:\n%s",
               {Exe, Limits().VideoConverterTimeout, ConverterOutputLastLines(Output, 10)}));
  // WEXITSTATUS has a meaning only after a normal exit. A child ended by a signal is shown as 128
  // plus the signal number, as shells do.
  if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
    throw EVideoLoadError(Format("\"%s\" failed (exit status %d). Its last output:\n%s",
                                 {Exe, WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status),
                                  ConverterOutputLastLines(Output, 10)}));
}

// TVideo --------------------------------------------------------------------

TVideo::~TVideo()
{
  Close();
}

void TVideo::Close()
{
  FItems.clear();
  FBytes = 0;
  FLoaded = false;
}

void TVideo::AddFrame(std::unique_ptr<TZelmarImage> Frame)
{
  const Int64 Bytes = Int64(Frame->Size());
  // The subtraction avoids an overflow that adding the sizes could cause. With a limit of 100 and
  // 70 in use, a frame of 30 fits and one of 31 raises, leaving the list as it was.
  if (Bytes > Limits().MaxVideoBytes - FBytes)
    throw EVideoLoadError(Format("Video frames take more than %d bytes (Limits().MaxVideoBytes), cannot load",
                                 {Limits().MaxVideoBytes}),
                          TDataFailure::dfTooLarge);
  FBytes += Bytes;
  FItems.push_back(std::move(Frame));
}

Cardinal TVideo::Width() const
{
  return FItems.empty() ? 0 : FItems[0]->Width();
}
Cardinal TVideo::Height() const
{
  return FItems.empty() ? 0 : FItems[0]->Height();
}

// Turns a time into a frame number F, then splits it into the pass Q and the position R within the
// pass. TimeBackwards makes a pass there and a pass back, and TimeLoop repeats without end.
Integer TVideo::IndexFromTime(double Time, Integer FramesCount, Single FramesPerSecond, bool TimeLoop,
                              bool TimeBackwards)
{
  if (FramesCount <= 0)
    return 0;
  // floor moves negative times down as well: -0.1 seconds at 25 frames per second is -2.5 and
  // becomes frame -3.
  double Product = std::floor(double(FramesPerSecond) * Time);
  constexpr double Bound = 4.0e18;
  // Only NaN differs from itself. Converting it, or a double beyond the Int64 range, to an integer
  // is undefined, hence this test and the clamp that follows.
  if (!(Product == Product))
    Product = 0;
  Product = std::max(-Bound, std::min(Bound, Product));
  const Int64 F = Int64(Product);
  const Int64 N = FramesCount;
  Int64 Q = F / N, R = F % N;
  // C++ division rounds toward zero, so negative values need a correction. For F = -3 and N = 10,
  // Q goes from 0 to -1 and R from -3 to 7.
  if (R < 0) {
    R += N;
    --Q;
  }
  // Odd passes run in reverse when TimeBackwards is set. F = 12 with N = 10 gives Q = 1 and R = 2,
  // so frame 2 normally and 10 - 1 - 2 = 7 in reverse. The test is != 0 because Q % 2 is -1 for a
  // negative odd Q.
  if (TimeLoop)
    return Integer((TimeBackwards && (Q % 2 != 0)) ? N - 1 - R : R);
  // Without a loop, times before the start show frame 0 and times past the end hold the last
  // frame.
  if (!TimeBackwards) {
    if (Q < 0)
      return 0;
    return Integer(Q == 0 ? F : N - 1);
  }
  // Pass 0 runs forward and pass 1 back to frame 0, so frame 0 is also what remains afterwards.
  if (Q < 0 || Q > 1)
    return 0;
  return Integer(Q == 0 ? F : N - 1 - R);
}

void TVideo::LoadFromFile(const std::string &Url, Cardinal ResizeToX, Cardinal ResizeToY,
                          TResizeInterpolation Interpolation, TLoadImageOptions LoadOptions)
{
  // The old frames go first, so a failed load leaves an empty video and not the previous one.
  // FLoaded becomes true only after all frames are in.
  Close();
  try {
    if (FfmpegVideoMimeType(UriMimeType(Url)))
      LoadThroughConverter(Url, ResizeToX, ResizeToY, Interpolation, LoadOptions);
    else
      LoadImageSequence(Url, ResizeToX, ResizeToY, Interpolation, LoadOptions);
  } catch (EDataError &E) {
    Close();
    // E is a reference to the exception in flight, so the URL set here travels on with the bare
    // throw.
    E.SetUrlWhenUnknown(Url);
    throw;
  } catch (...) {
    Close();
    throw;
  }
  FLoaded = true;
}

void TVideo::LoadImageSequence(const std::string &Url, Cardinal ResizeToX, Cardinal ResizeToY,
                               TResizeInterpolation Interpolation, TLoadImageOptions LoadOptions)
{
  auto LoadFrame = [&](const std::string &FrameUrl) {
    return LoadImageResized(FrameUrl, VideoImageClasses(), ResizeToX, ResizeToY, Interpolation, LoadOptions);
  };
  // This call serves only to count the counter marks. With none, the URL names one image and the
  // video gets a single frame.
  Integer Replacements = 0;
  FormatCounterPattern(Url, 0, false, Replacements);
  if (Replacements == 0) {
    AddFrame(LoadFrame(Url));
    return;
  }
  // Numbering may begin at 0 or 1, so a missing frame 0 is skipped, while from 1 on the first gap
  // ends the sequence. MaxVideoFrames bounds the loop even when more files exist.
  for (Integer I = 0; Count() < MaxVideoFrames; ++I) {
    std::unique_ptr<TZelmarImage> Frame;
    try {
      Frame = LoadFrame(FormatCounterPattern(Url, I, false));
    } catch (const Exception &) {
      // A frame that does not load ends the sequence (frame 0 is optional).
    }
    if (Frame)
      AddFrame(std::move(Frame)); // the byte budget raises, never ends silently
    else if (I > 0)
      break;
  }
  if (Count() == 0)
    throw ECannotOpenFirstVideoFrame(
        Format("First video image (\"%s\" or \"%s\") cannot be loaded (not found, or not supported image "
               "format). Cannot load the video",
               {FormatCounterPattern(Url, 0, false), FormatCounterPattern(Url, 1, false)}));
}

void TVideo::LoadThroughConverter(const std::string &Url, Cardinal ResizeToX, Cardinal ResizeToY,
                                  TResizeInterpolation Interpolation, TLoadImageOptions LoadOptions)
{
  // Looked up first, so a missing converter is reported before anything is downloaded.
  const std::string Exe = FfmpegExecutable(true);
  // Has to live until LoadImageSequence has read the frames from it. After that they are in memory
  // and the directory can go.
  TTemporaryDirectory Dir{CreatePrivateTemporaryDirectory()};

  std::string MovieFile = UriToFilenameSafe(Url);
  if (MovieFile.empty()) {
    // A remote movie is downloaded into the private directory first.
    MovieFile = Dir.Path + "/movie" + UriExtractExt(Url);
    TStreamPtr Source = Download(Url);
    // Closed at the end of this block, so the movie is complete on disk before the converter opens
    // it.
    TFileStream Target(MovieFile, fmCreate);
    Target.CopyFrom(*Source, 0);
  }
  MovieFile = ExpandFileName(MovieFile);

  // The file: prefix and the absolute path keep a name with a leading dash or a colon from being
  // taken for an option or a protocol. The frame limit equals the one in LoadImageSequence, so no
  // PNG files are made that would not be read.
  FfmpegExecute(Exe, {"-nostdin", "-hide_banner", "-loglevel", "error", "-protocol_whitelist", "file", "-i",
                      "file:" + MovieFile, "-y", "-qscale", "1", "-vframes", std::to_string(MaxVideoFrames),
                      "-f", "image2", Dir.Path + "/frame%d.png"});
  // The converter numbers its files from 1, which works because LoadImageSequence tolerates a
  // missing frame 0.
  LoadImageSequence(FilenameToUriSafe(Dir.Path) + "/frame@counter(1).png", ResizeToX, ResizeToY,
                    Interpolation, LoadOptions);
}

// Chooses between a movie, numbered images when the name has a counter, and a single image, which
// needs exactly one frame. For movies only ffmpeg is looked up, without the avconv alternative
// used for loading.
void TVideo::SaveToFile(const std::string &Url) const
{
  if (FfmpegVideoMimeType(UriMimeType(Url))) {
    const std::string Exe = FindProgram("ffmpeg");
    if (Exe.empty())
      throw Exception("You must have \"ffmpeg\" program from www.ffmpeg.org installed and available on $PATH "
                      "to be able to save movie files");
    const std::string OutputFile = UriToFilenameSafe(Url);
    if (OutputFile.empty())
      throw Exception("Cannot save a movie to \"" + UriDisplay(Url) + "\": not a local file");
    TTemporaryDirectory Dir{CreatePrivateTemporaryDirectory()};
    const std::string Pattern = Dir.Path + "/frame%d.png";
    // Items(0) is written as frame1.png, and the removal loop below counts the same way.
    for (Integer I = 0; I < Count(); ++I)
      SaveImage(Items(I), FilenameToUriSafe(Dir.Path + "/frame" + std::to_string(I + 1) + ".png"));
    WriteLogUncategorized("FFMpeg found, executing...");
    WriteLogUncategorized(Exe + " -f image2 -i \"" + Pattern + "\" -y -qscale 1 \"" + Url + "\"");
    FfmpegExecute(Exe, {"-nostdin", "-hide_banner", "-loglevel", "error", "-f", "image2", "-i", Pattern, "-y",
                        "-qscale", "1", "file:" + ExpandFileName(OutputFile)});
    WriteLogUncategorized("Removing temporary image files \"" + Pattern + "\" ...");
    // A file that cannot be deleted causes only a warning, as the destructor of Dir removes the
    // directory afterwards.
    for (Integer I = 1; I <= Count(); ++I) {
      const std::string Name = Dir.Path + "/frame" + std::to_string(I) + ".png";
      if (unlink(Name.c_str()) != 0)
        WriteWarningFormat("Video", "Cannot delete temporary file \"%s\"", {Name});
    }
    WriteLogUncategorized("Done removing temporary image files.");
    return;
  }

  const std::string FileName = UriToFilenameSafe(Url);
  if (HasCounterPattern(FileName, true)) {
    for (Integer I = 1; I <= Count(); ++I)
      SaveImage(Items(I - 1), FilenameToUriSafe(FormatCounterPattern(FileName, I, true)));
  } else {
    if (Count() != 1)
      throw Exception(
          Format("Single image URL detected (\"%s\"), but saved video doesn't have exactly one frame "
                 "(it has %d frames). Cannot save",
                 {UriDisplay(Url), Count()}));
    SaveImage(Items(0), FilenameToUriSafe(FileName));
  }
}

// The first frame alone decides, and an empty video reports acNone.
TAlphaChannel TVideo::AlphaChannel(Byte AlphaTolerance) const
{
  return FItems.empty() ? acNone : FItems[0]->AlphaChannel(AlphaTolerance);
}

void TVideo::Resize(Cardinal NewWidth, Cardinal NewHeight, TResizeInterpolation Interpolation)
{
  for (auto &Frame : FItems)
    Frame->Resize(NewWidth, NewHeight, Interpolation);
}

void TVideo::FlipHorizontal()
{
  for (auto &Frame : FItems)
    Frame->FlipHorizontal();
}

void TVideo::FlipVertical()
{
  for (auto &Frame : FItems)
    Frame->FlipVertical();
}

void TVideo::MixWithSelfBackwards()
{
  if (FItems.empty())
    throw EInternalError("MixWithSelfBackwards needs a video with at least one frame");
  // M is half of N rounded up, so an odd middle frame is kept unblended. Of 5 frames, 0 blends
  // with 4 and 1 with 3, and frames 0 to 2 remain.
  const std::size_t N = FItems.size(), M = N / 2 + N % 2;
  for (std::size_t I = 0; I < M; ++I)
    if (I != N - 1 - I)
      FItems[I]->LerpWith(0.5f, *FItems[N - 1 - I]);
  FItems.resize(M);
  // The dropped half is replaced by playing the kept frames there and back, which this flag
  // requests.
  TimeBackwards = true;
}

void TVideo::FadeWithSelf(Cardinal FadeFrames)
{
  // The first and the last FadeFrames frames must not overlap, so half of the count is the limit.
  const Cardinal Half = Cardinal(Count()) / 2;
  if (FadeFrames > Half)
    throw EInvalidFadeFrames(
        Format("FadeFrames for FadeWithSelf is %d, it's larger than Count div 2 (%d)", {FadeFrames, Half}));
  const std::size_t N = FItems.size();
  // With 10 frames and FadeFrames at 4, frames 0 to 3 blend with 6 to 9 by factors of 1, 0.75, 0.5
  // and 0.25. The last four are then cut, leaving 6. With FadeFrames at 0 the loop does not run,
  // so nothing is divided by zero.
  for (Cardinal I = 0; I < FadeFrames; ++I)
    FItems[I]->LerpWith(Single(1.0 - double(I) / FadeFrames), *FItems[N - FadeFrames + I]);
  FItems.resize(N - FadeFrames);
}

// TVideosCache --------------------------------------------------------------

TVideosCache::~TVideosCache()
{
  // Videos still referenced are left to their holders.
  for (auto &Entry : CachedVideos)
    (void)Entry->Video.release();
}

// The cache keeps ownership of the returned video, which may be shared by several callers. Each
// call needs one matching Video_DecReference. URLs are compared as plain text, so two spellings of
// one file load twice.
TVideo *TVideosCache::Video_IncReference(const std::string &Url, TAlphaChannel &AlphaChannel,
                                         TLoadImageOptions LoadOptions)
{
  for (auto &Entry : CachedVideos)
    if (Entry->Url == Url && Entry->LoadOptions == LoadOptions) {
      ++Entry->References;
      if (LogVideosCache)
        WriteLogFormat("++", "Video %s : %d", {UriDisplay(Url), Entry->References});
      AlphaChannel = Entry->AlphaChannel;
      return Entry->Video.get();
    }
  const TTimerResult Start = TimerNow();
  auto Video = std::make_unique<TVideo>();
  // May raise; no entry exists yet at this point, so the cache stays as it was.
  Video->LoadFromFile(Url, 0, 0, riBilinear, LoadOptions);
  auto Entry = std::make_unique<TCachedVideo>();
  Entry->References = 1;
  Entry->Url = Url;
  Entry->LoadOptions = LoadOptions;
  // Determined once and stored, so later references get it without scanning the pixels again.
  Entry->AlphaChannel = Video->AlphaChannel(5);
  Entry->Video = std::move(Video);
  if (LogVideosCache) {
    std::string Line =
        Format("Video %s : 1. Loading time: %f", {UriDisplay(Url), TimerSecondsBetween(TimerNow(), Start)});
    if (Entry->AlphaChannel != acNone)
      Line += std::string(". Detected as simple yes/no (\"test\") alpha channel: ") +
              (Entry->AlphaChannel == acTest ? "True" : "False");
    WriteLog("++", Line);
  }
  AlphaChannel = Entry->AlphaChannel;
  // Taken before the move below, after which Entry is empty.
  TVideo *Result = Entry->Video.get();
  CachedVideos.push_back(std::move(Entry));
  return Result;
}

void TVideosCache::Video_DecReference(TVideo *&Video)
{
  for (std::size_t I = 0; I < CachedVideos.size(); ++I) {
    TCachedVideo &Entry = *CachedVideos[I];
    if (Entry.Video.get() != Video)
      continue;
    if (LogVideosCache)
      WriteLogFormat("--", "Video %s : %d", {Entry.Url, Entry.References - 1});
    // This is the caller's own variable. It is cleared before the entry is erased, so it does not
    // keep pointing at a freed video.
    Video = nullptr;
    if (Entry.References == 1) {
      // Destroys the video together with its entry, so the reference Entry is no longer valid
      // after this.
      CachedVideos.erase(CachedVideos.begin() + std::ptrdiff_t(I));
      CheckEmpty();
    } else
      --Entry.References;
    return;
  }
  // Reached for a video this cache does not hold, and also for a null pointer such as one left by
  // an earlier release.
  throw EInternalError("TVideosCache.Video_DecReference: no reference found for video 0x" +
                       IntToHexText(QWord(reinterpret_cast<std::uintptr_t>(Video)), 16));
}

void TVideosCache::CheckEmpty()
{
  if (!OnEmpty || !Empty())
    return;
  // The callback may free this cache: it runs from a local copy, and nothing here
  // touches the cache after it.
  const std::function<void()> Callback = std::move(OnEmpty);
  // A moved-from function has no specified content, so it is emptied explicitly. The callback
  // therefore runs once for each time OnEmpty is set.
  OnEmpty = nullptr;
  Callback();
}

} // namespace zelmar
