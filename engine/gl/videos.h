#pragma once
// Videos held in memory as a sequence of CPU frames with a frame rate: loading
// from image sequences ("frame_@counter(4).png") and from movie files (turned
// into a PNG sequence by the external program ffmpeg), saving the same two
// ways, the frame for a play time, and a reference-counted cache of videos.
//
//   TVideo Video;
//   Video.LoadFromFile("zelmar-data:/fire_@counter(2).png");
//   const TZelmarImage &Frame = Video.ImageFromTime(SecondsPlayed);
//
// The converter runs with an argument vector (no shell), reads only local
// files, writes into a private temporary directory and is killed after
// Limits().VideoConverterTimeout seconds. Decoded frames are bounded by
// MaxVideoFrames and by Limits().MaxVideoBytes. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"

namespace zelmar {

/* Neither the first nor the second image of a sequence loads (a data error with the video's URL). */
ZELMAR_DECLARE_DATA_ERROR(ECannotOpenFirstVideoFrame, EDataError, TDataFailure::dfNotFound)
ZELMAR_DECLARE_EXCEPTION(EInvalidFadeFrames, Exception)
/* The video converter failed, timed out, or the decoded frames exceed their budget
   (dfTooLarge): a data error with the video's URL. */
ZELMAR_DECLARE_EXCEPTION(EVideoLoadError, EDataError)

/* The most frames read from an image sequence or a movie. */
inline constexpr Integer MaxVideoFrames = 1500;
/* Whether "image/gif" loads as a movie through the converter (default false). */
extern bool FfmpegGifAsVideo;
/* Log lines of the video cache (default false). */
extern bool LogVideosCache;

class TVideo : public TObject {
  ZELMAR_CLASS_NAME(TVideo)
public:
  TVideo() = default;
  ~TVideo() override;
  TVideo(const TVideo &) = delete;
  TVideo &operator=(const TVideo &) = delete;

  /* Frees every frame; Loaded becomes false. */
  void Close();
  /* Loads a movie (through the converter) or an image sequence. Each frame is
     resized to ResizeToX x ResizeToY unless they are 0. */
  void LoadFromFile(const std::string &Url, Cardinal ResizeToX = 0, Cardinal ResizeToY = 0,
                    TResizeInterpolation Interpolation = riBilinear, TLoadImageOptions LoadOptions = {});
  /* Saves as a movie (through the converter), an image sequence (counter in the
     name, frames numbered from 1) or a single image. */
  void SaveToFile(const std::string &Url) const;

  bool Loaded() const { return FLoaded; }
  Integer Count() const { return Integer(FItems.size()); }
  TZelmarImage &Items(Integer Index) const { return *FItems.at(std::size_t(Index)); }
  /* Takes ownership of Frame (for videos built in code). */
  void AddFrame(std::unique_ptr<TZelmarImage> Frame);
  void SetLoaded(bool Value) { FLoaded = Value; }
  Cardinal Width() const;
  Cardinal Height() const;
  Single TimeDuration() const { return Single(Count()) / FramesPerSecond; }

  Integer IndexFromTime(double Time) const
  {
    return IndexFromTime(Time, Count(), FramesPerSecond, TimeLoop, TimeBackwards);
  }
  TZelmarImage &ImageFromTime(double Time) const { return Items(IndexFromTime(Time)); }
  /* The frame shown at Time (seconds): once (the last frame held), looping, or
     forward then backward. Computed in 64 bits; 0 for no frames. */
  static Integer IndexFromTime(double Time, Integer FramesCount, Single FramesPerSecond, bool TimeLoop,
                               bool TimeBackwards);

  TAlphaChannel AlphaChannel(Byte AlphaTolerance = 0) const;
  void Resize(Cardinal NewWidth, Cardinal NewHeight, TResizeInterpolation Interpolation = riBilinear);
  void FlipHorizontal();
  void FlipVertical();
  /* Mixes the first half with the reversed second half and plays forward then backward. */
  void MixWithSelfBackwards();
  /* Blends the last FadeFrames frames into the first ones and drops them, so the video loops smoothly. */
  void FadeWithSelf(Cardinal FadeFrames);

  bool TimeLoop = false;
  bool TimeBackwards = false;
  Single FramesPerSecond = 25.0f;

private:
  std::vector<std::unique_ptr<TZelmarImage>> FItems;
  Int64 FBytes = 0;
  bool FLoaded = false;
  void LoadImageSequence(const std::string &Url, Cardinal ResizeToX, Cardinal ResizeToY,
                         TResizeInterpolation Interpolation, TLoadImageOptions LoadOptions);
  void LoadThroughConverter(const std::string &Url, Cardinal ResizeToX, Cardinal ResizeToY,
                            TResizeInterpolation Interpolation, TLoadImageOptions LoadOptions);
};

/* True for the movie MIME types read through the converter. */
bool FfmpegVideoMimeType(const std::string &MimeType);
/* The path of "ffmpeg" (else "avconv") on PATH, or empty; with ExceptionOnError
   a missing program raises Exception. */
std::string FfmpegExecutable(bool ExceptionOnError);
/* Runs Exe with Parameters (an argument vector, standard input closed), its
   output collected in a private temporary file, killed after
   Limits().VideoConverterTimeout seconds. A non-zero exit or a timeout raises
   EVideoLoadError with the program's last output lines. */
void FfmpegExecute(const std::string &Exe, const std::vector<std::string> &Parameters);
/* The last MaxLines non-empty lines of a converter's output (line ends "\n" or "\r\n"),
   each ended by "\n": what its error messages quote. */
std::string ConverterOutputLastLines(const std::string &Text, std::size_t MaxLines);
/* A fresh private directory (mode 0700, made with mkdtemp); the caller removes it. */
std::string CreatePrivateTemporaryDirectory();

class TVideosCache : public TObject {
  ZELMAR_CLASS_NAME(TVideosCache)
public:
  struct TCachedVideo {
    Integer References = 0;
    std::string Url;
    TLoadImageOptions LoadOptions;
    std::unique_ptr<TVideo> Video;
    TAlphaChannel AlphaChannel = acNone;
  };

  TVideosCache() = default;
  ~TVideosCache() override;
  TVideosCache(const TVideosCache &) = delete;
  TVideosCache &operator=(const TVideosCache &) = delete;

  /* The shared video of (Url, LoadOptions), loaded on the first request. */
  TVideo *Video_IncReference(const std::string &Url, TAlphaChannel &AlphaChannel,
                             TLoadImageOptions LoadOptions = {});
  /* Releases one reference and sets Video to null; raises EInternalError for a video
     the cache does not hold. */
  void Video_DecReference(TVideo *&Video);
  virtual bool Empty() const { return CachedVideos.empty(); }

  std::vector<std::unique_ptr<TCachedVideo>> CachedVideos;
  /* Called when a release leaves the cache empty. */
  std::function<void()> OnEmpty;

protected:
  void CheckEmpty();
};

} // namespace zelmar
