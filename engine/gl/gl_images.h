#pragma once
// GPU forms of videos (one texture or one drawable image per frame) and
// sprite-sheet animations drawn through TDrawableImage.
//
//   TSprite Sprite("zelmar-data:/hero.png", 16, 4, 4, true, true, true);
//   Sprite.Update(SecondsPassed); // in the update pass
//   Sprite.Draw(X, Y);            // in the render pass
//
// Main thread only; drawing and texture creation need a current context.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/object.h"
#include "engine/gl/texture_upload.h"
#include "engine/images/image_kit.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TVideo;
class TDrawableImage;

/* Frame count, timing and size copied from a loaded video. */
class TGLVideo : public TObject {
  ZELMAR_CLASS_NAME(TGLVideo)
public:
  explicit TGLVideo(const TVideo &Video);
  Integer IndexFromTime(double Time) const;
  Single TimeDuration() const { return Single(Count) / FramesPerSecond; }

  Integer Count = 0;
  bool TimeLoop = false, TimeBackwards = false;
  Single FramesPerSecond = 25.0f;
  Integer Width = 0, Height = 0;
};

/* One GL texture per frame. */
class TGLVideo3D : public TGLVideo {
  ZELMAR_CLASS_NAME(TGLVideo3D)
public:
  TGLVideo3D(const TVideo &Video, const TTextureFilter &Filter, const TTextureWrap2D &Wrap, bool GUITexture,
             Single Anisotropy);
  ~TGLVideo3D() override;
  TGLVideo3D(const TGLVideo3D &) = delete;
  TGLVideo3D &operator=(const TGLVideo3D &) = delete;
  Cardinal GLTextureFromTime(double Time) const { return Items.at(std::size_t(IndexFromTime(Time))); }

  std::vector<Cardinal> Items;
};

/* One drawable image per frame. The frames stay the video's: the object keeps
   the video alive as long as it lives. */
class TGLVideo2D : public TGLVideo {
  ZELMAR_CLASS_NAME(TGLVideo2D)
public:
  TGLVideo2D(std::shared_ptr<const TVideo> Video, bool SmoothScaling);
  /* Loads the video from Url (no resizing) and keeps it for the frames. */
  TGLVideo2D(const std::string &Url, bool SmoothScaling);
  /* Loads the video from Url resized to ResizeToX x ResizeToY (0: keep), with smooth scaling. */
  TGLVideo2D(const std::string &Url, Cardinal ResizeToX, Cardinal ResizeToY,
             TResizeInterpolation Interpolation);
  ~TGLVideo2D() override;
  TDrawableImage &DrawableImageFromTime(double Time) const
  {
    return *Items.at(std::size_t(IndexFromTime(Time)));
  }

  std::vector<std::unique_ptr<TDrawableImage>> Items;

private:
  std::shared_ptr<const TVideo> FVideo;
};

struct TSpriteAnimationFrame {
  Cardinal Cell = 0;
  Single Duration = 0; // seconds
};

class TSpriteAnimation : public TObject {
  ZELMAR_CLASS_NAME(TSpriteAnimation)
public:
  double Duration = 0; // sum of the steps' durations
  std::vector<TSpriteAnimationFrame> Steps;
};

/* A sprite-sheet animation: equally sized frames on a grid, frame 0 at the top
   left, frames running left to right, then downwards. */
class TSprite : public TObject {
  ZELMAR_CLASS_NAME(TSprite)
public:
  /* The cell size is the image size divided by CellsPerRow and Rows (both above 0). */
  TSprite(const std::string &Url, Cardinal AFrameCount, Cardinal ACellsPerRow, Cardinal Rows,
          bool ASmoothScaling, bool ATimeLoop, bool APlaying);
  static std::unique_ptr<TSprite> CreateWithCellSize(const std::string &Url, Cardinal FrameCount,
                                                     Cardinal CellsPerRow, Cardinal CellWidth,
                                                     Cardinal CellHeight, bool SmoothScaling, bool TimeLoop,
                                                     bool Playing);
  /* Uses (and owns) AImage. */
  TSprite(std::unique_ptr<TDrawableImage> AImage, Cardinal AFrameCount, Cardinal ACellsPerRow,
          Cardinal ACellWidth, Cardinal ACellHeight, bool ATimeLoop, bool APlaying);
  ~TSprite() override;
  TSprite(const TSprite &) = delete;
  TSprite &operator=(const TSprite &) = delete;

  /* Advances the time by SecondsPassed when playing. */
  void Update(double SecondsPassed);
  void Play() { FPlaying = true; }
  void Stop() { FPlaying = false; }
  void Pause() { FPlaying = false; }
  bool Playing() const { return FPlaying; }

  double Time() const { return FTime; }
  void SetTime(double Value);
  Cardinal CurrentFrame() const { return FCurrentFrame; }
  /* A value not below FrameCount is ignored. */
  void SetCurrentFrame(Cardinal Value);
  Single FramesPerSecond() const { return FFramesPerSecond; }
  void SetFramesPerSecond(Single Value) { FFramesPerSecond = Value; }
  double Duration() const;

  TVector2 Position() const { return {X, Y}; }
  void SetPosition(const TVector2 &Value);
  TFloatRectangle OutRect() const { return {X, Y, OutWidth, OutHeight}; }
  void SetOutRect(const TFloatRectangle &Value);
  void PlaceAt(Single AX, Single AY, Single ARotation);

  Single Rotation() const;
  void SetRotation(Single Value);
  TVector4 Color() const;
  void SetColor(const TVector4 &Value);
  TVector2 RotationCenter() const;
  void SetRotationCenter(const TVector2 &Value);
  bool SmoothScaling() const { return FSmoothScaling; }
  void SetSmoothScaling(bool Value);

  Integer AddSequence(std::span<const Cardinal> Cells);
  Integer AddSequence(std::span<const TSpriteAnimationFrame> Steps);
  Integer AddSequence(std::unique_ptr<TSpriteAnimation> Animation);
  /* False (nothing changes) for Index < -1 or beyond the animations. */
  bool SelectSequence(Integer Index, Cardinal StartStep = 0);
  Integer ActiveSequence() const { return FActiveSequence; }
  Integer SequenceCount() const { return Integer(FSequences.size()); }

  /* The current frame's rectangle in the image (pixels, Y up from the bottom). */
  TFloatRectangle FrameRect() const;
  void Draw();
  void Draw(Single AX, Single AY);
  void Draw(Single AX, Single AY, Single DrawWidth, Single DrawHeight);
  void Draw(const TRectangle &ScreenRect);
  void Draw(const TFloatRectangle &ScreenRect);
  void DrawMirrored(const TFloatRectangle &ScreenRect, bool FlipHorizontal, bool FlipVertical);

  TDrawableImage &Image() const { return *FImage; }
  Cardinal FrameCount() const { return FFrameCount; }
  Cardinal CellWidth() const { return FCellWidth; }
  Cardinal CellHeight() const { return FCellHeight; }
  Cardinal CellsPerRow() const { return FCellsPerRow; }

  Single X = 0, Y = 0, OutWidth = 0, OutHeight = 0;
  bool TimeLoop = false;
  Cardinal MarginLeft = 0, MarginTop = 0, GapX = 0, GapY = 0;
  bool GapBelow = false;
  bool TimeBackwards = false;
  bool MirrorX = false, MirrorY = false;
  bool SmoothScalingSafeBorder = false;
  bool OwnsImage = true;

private:
  std::unique_ptr<TDrawableImage> FImage;
  Cardinal FFrameCount = 0, FCellWidth = 0, FCellHeight = 0, FCellsPerRow = 1;
  Single FFramesPerSecond = 25.0f;
  double FTime = 0;
  Cardinal FCurrentFrame = 0;
  std::size_t FCurrentStep = 0;
  bool FPlaying = false;
  std::vector<std::unique_ptr<TSpriteAnimation>> FSequences;
  Integer FActiveSequence = -1;
  double FStepStart = 0;
  bool FSmoothScaling = false;
  void Init(Cardinal AFrameCount, Cardinal ACellsPerRow, Cardinal ACellWidth, Cardinal ACellHeight,
            bool ATimeLoop, bool APlaying);
  void UpdateAnimationFrame();
};

} // namespace zelmar
