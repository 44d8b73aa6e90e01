/*
 * Copies a loaded video's timing and turns its frames into GL textures or drawable images, and
 * plays sprite sheets by drawing one cell of a larger image. A sprite's time flows from Update
 * through SetTime, which picks the current frame either from the frame rate or, with a sequence
 * selected, by walking that sequence's timed steps. The Draw overloads all end in DrawMirrored,
 * which cuts the cell given by FrameRect out of the image. Sequences have to be added before they
 * can be selected.
 */
#include "engine/gl/gl_images.h"

#include <cmath>

#include "engine/base/exceptions.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/texture_memory_profiler.h"
#include "engine/gl/videos.h"

namespace zelmar {

// TGLVideo ------------------------------------------------------------------

TGLVideo::TGLVideo(const TVideo &Video)
{
  // Count, size and timing are copied once below, so later changes to the video's fields do not
  // reach this object.
  Check(Video.Loaded(), "Video must be loaded before using TGLVideo.Create");
  Count = Video.Count();
  TimeLoop = Video.TimeLoop;
  TimeBackwards = Video.TimeBackwards;
  FramesPerSecond = Video.FramesPerSecond;
  Width = Integer(Video.Width());
  Height = Integer(Video.Height());
}

Integer TGLVideo::IndexFromTime(double Time) const
{
  return TVideo::IndexFromTime(Time, Count, FramesPerSecond, TimeLoop, TimeBackwards);
}

TGLVideo3D::TGLVideo3D(const TVideo &Video, const TTextureFilter &Filter, const TTextureWrap2D &Wrap,
                       bool GUITexture, Single Anisotropy)
    : TGLVideo(Video)
{
  // Reserving first means push_back cannot reallocate and throw after a texture was made, which
  // would lose its id.
  Items.reserve(std::size_t(Count));
  try {
    for (Integer I = 0; I < Count; ++I) {
      Items.push_back(CreateGLTextureFromImage(Video.Items(I), Filter, Wrap, nullptr, GUITexture));
      ApplyMaxAnisotropy(GL_TEXTURE_2D, Anisotropy);
    }
  } catch (...) {
    // The destructor does not run when its own constructor throws, so the textures made so far are
    // freed here.
    for (Cardinal &Id : Items)
      FreeGLTextureId(Id);
    throw;
  }
}

TGLVideo3D::~TGLVideo3D()
{
  for (Cardinal &Id : Items)
    FreeGLTextureId(Id);
}

// The base is initialized before FVideo, so Video is still intact when it is dereferenced and is
// moved from only afterwards. A null pointer raises before anything is read.
TGLVideo2D::TGLVideo2D(std::shared_ptr<const TVideo> Video, bool SmoothScaling)
    : TGLVideo(Video ? *Video : throw EArgumentException("TGLVideo2D needs a video")),
      FVideo(std::move(Video))
{
  Items.reserve(std::size_t(Count));
  for (Integer I = 0; I < Count; ++I)
    Items.push_back(
        std::make_unique<TDrawableImage>(TOwnedOrBorrowed<TEncodedImage>(FVideo->Items(I)), SmoothScaling));
}

namespace {

std::shared_ptr<const TVideo> LoadVideo(const std::string &Url, Cardinal ResizeToX, Cardinal ResizeToY,
                                        TResizeInterpolation Interpolation)
{
  auto Video = std::make_shared<TVideo>();
  Video->LoadFromFile(Url, ResizeToX, ResizeToY, Interpolation);
  return Video;
}

} // namespace

TGLVideo2D::TGLVideo2D(const std::string &Url, bool SmoothScaling)
    : TGLVideo2D(LoadVideo(Url, 0, 0, riBilinear), SmoothScaling)
{
}

TGLVideo2D::TGLVideo2D(const std::string &Url, Cardinal ResizeToX, Cardinal ResizeToY,
                       TResizeInterpolation Interpolation)
    : TGLVideo2D(LoadVideo(Url, ResizeToX, ResizeToY, Interpolation), true)
{
}

// Members are destroyed in reverse order of declaration, so without the explicit clear FVideo
// would be released ahead of Items.
TGLVideo2D::~TGLVideo2D()
{
  Items.clear(); // before the video they draw
}

// TSprite -------------------------------------------------------------------

TSprite::TSprite(const std::string &Url, Cardinal AFrameCount, Cardinal ACellsPerRow, Cardinal Rows,
                 bool ASmoothScaling, bool ATimeLoop, bool APlaying)
{
  // Checked before the divisions below. These round down: a 130 pixel wide image with 4 cells per
  // row gives cells of 32 pixels, and the last 2 columns stay unused.
  if (ACellsPerRow == 0 || Rows == 0)
    throw EArgumentException("Sprite sheet needs at least one cell per row and one row");
  FImage = TDrawableImage::CreateFromUrl(Url, ASmoothScaling);
  FSmoothScaling = ASmoothScaling;
  Init(AFrameCount, ACellsPerRow, FImage->Width() / ACellsPerRow, FImage->Height() / Rows, ATimeLoop,
       APlaying);
}

std::unique_ptr<TSprite> TSprite::CreateWithCellSize(const std::string &Url, Cardinal FrameCount,
                                                     Cardinal CellsPerRow, Cardinal CellWidth,
                                                     Cardinal CellHeight, bool SmoothScaling, bool TimeLoop,
                                                     bool Playing)
{
  auto Sprite = std::make_unique<TSprite>(TDrawableImage::CreateFromUrl(Url, SmoothScaling), FrameCount,
                                          CellsPerRow, CellWidth, CellHeight, TimeLoop, Playing);
  Sprite->FSmoothScaling = SmoothScaling;
  return Sprite;
}

TSprite::TSprite(std::unique_ptr<TDrawableImage> AImage, Cardinal AFrameCount, Cardinal ACellsPerRow,
                 Cardinal ACellWidth, Cardinal ACellHeight, bool ATimeLoop, bool APlaying)
    : FImage(std::move(AImage))
{
  if (!FImage)
    throw EArgumentException("Sprite needs an image");
  FSmoothScaling = FImage->SmoothScaling();
  Init(AFrameCount, ACellsPerRow, ACellWidth, ACellHeight, ATimeLoop, APlaying);
}

// Shared by the constructors. The output size starts as the cell size, so drawing is unscaled
// until OutWidth or OutHeight changes. FrameRect divides by FCellsPerRow, hence the zero check.
void TSprite::Init(Cardinal AFrameCount, Cardinal ACellsPerRow, Cardinal ACellWidth, Cardinal ACellHeight,
                   bool ATimeLoop, bool APlaying)
{
  if (ACellsPerRow == 0)
    throw EArgumentException("Sprite sheet needs at least one cell per row");
  FFrameCount = AFrameCount;
  FCellsPerRow = ACellsPerRow;
  FCellWidth = ACellWidth;
  FCellHeight = ACellHeight;
  OutWidth = Single(ACellWidth);
  OutHeight = Single(ACellHeight);
  TimeLoop = ATimeLoop;
  FPlaying = APlaying;
}

TSprite::~TSprite()
{
  // Giving up the pointer keeps the unique_ptr from deleting an image that belongs to someone
  // else.
  if (!OwnsImage)
    (void)FImage.release();
}

void TSprite::Update(double SecondsPassed)
{
  if (FPlaying)
    SetTime(FTime + SecondsPassed);
}

// Works while paused too, since only Update looks at FPlaying. Setting an unchanged time returns
// early and leaves a frame chosen by SetCurrentFrame in place; a new time replaces it.
void TSprite::SetTime(double Value)
{
  if (Value == FTime)
    return;
  FTime = Value;
  if (FActiveSequence < 0)
    FCurrentFrame =
        Cardinal(TVideo::IndexFromTime(FTime, Integer(std::min<Cardinal>(FFrameCount, 0x7FFFFFFF)),
                                       FFramesPerSecond, TimeLoop, TimeBackwards));
  else
    UpdateAnimationFrame();
}

// Moves on from the remembered step and its start time instead of searching from the beginning. A
// looping animation of zero length, or an infinite time, would never leave the loop, so both
// return early with the current step's cell.
void TSprite::UpdateAnimationFrame()
{
  const TSpriteAnimation &A = *FSequences[std::size_t(FActiveSequence)];
  if (A.Steps.empty())
    return;
  FCurrentStep = std::min(FCurrentStep, A.Steps.size() - 1);
  FCurrentFrame = A.Steps[FCurrentStep].Cell;
  // An animation without positive length cannot advance with time.
  if (!(A.Duration > 0) || !std::isfinite(FTime))
    return;
  std::size_t Walked = 0;
  // With looping steps of 0.5 s and 0.25 s, start 0 and time 1.0, the walk passes both steps,
  // moves the start to 0.75 and rests on step 0, as the remaining 0.25 is below 0.5.
  while (FTime - FStepStart >= A.Steps[FCurrentStep].Duration) {
    if (TimeLoop && FCurrentStep == 0 && Walked >= A.Steps.size()) {
      // A whole cycle was walked: skip the remaining whole cycles at once.
      const double Cycles = std::floor((FTime - FStepStart) / A.Duration);
      // For the same steps at time 10, one walked cycle leaves 9.25 s; floor(9.25 / 0.75) = 12
      // cycles move the start from 0.75 to 9.75. A large time jump thus costs no long walk.
      FStepStart += Cycles * A.Duration;
      Walked = 0;
      if (!(FTime - FStepStart >= A.Steps[FCurrentStep].Duration))
        break;
    }
    FStepStart += A.Steps[FCurrentStep].Duration;
    ++Walked;
    if (FCurrentStep + 1 < A.Steps.size())
      ++FCurrentStep;
    else if (TimeLoop)
      FCurrentStep = 0;
    else {
      Stop(); // the last step stays
      break;
    }
    FCurrentFrame = A.Steps[FCurrentStep].Cell;
  }
  FCurrentFrame = A.Steps[FCurrentStep].Cell;
}

void TSprite::SetCurrentFrame(Cardinal Value)
{
  if (Value < FFrameCount)
    FCurrentFrame = Value;
}

double TSprite::Duration() const
{
  if (FActiveSequence < 0)
    return double(FFrameCount) / FFramesPerSecond;
  return FSequences[std::size_t(FActiveSequence)]->Duration;
}

void TSprite::SetPosition(const TVector2 &Value)
{
  X = Value.X;
  Y = Value.Y;
}

void TSprite::SetOutRect(const TFloatRectangle &Value)
{
  X = Value.Left;
  Y = Value.Bottom;
  OutWidth = Value.Width;
  OutHeight = Value.Height;
}

void TSprite::PlaceAt(Single AX, Single AY, Single ARotation)
{
  X = AX;
  Y = AY;
  FImage->SetRotation(ARotation);
}

// Rotation, colour and rotation centre are stored in the image, not the sprite, so sprites sharing
// one image share them.
Single TSprite::Rotation() const
{
  return FImage->Rotation();
}
void TSprite::SetRotation(Single Value)
{
  FImage->SetRotation(Value);
}
TVector4 TSprite::Color() const
{
  return FImage->Color();
}
void TSprite::SetColor(const TVector4 &Value)
{
  FImage->SetColor(Value);
}
TVector2 TSprite::RotationCenter() const
{
  return FImage->RotationCenter();
}
void TSprite::SetRotationCenter(const TVector2 &Value)
{
  FImage->SetRotationCenter(Value);
}

void TSprite::SetSmoothScaling(bool Value)
{
  if (FSmoothScaling == Value)
    return;
  FSmoothScaling = Value;
  FImage->SetSmoothScaling(Value);
}

// The step length is fixed from the frame rate at the time of the call: 3 cells at 25 frames per
// second last 0.04 s each. A later SetFramesPerSecond does not alter them.
Integer TSprite::AddSequence(std::span<const Cardinal> Cells)
{
  auto Animation = std::make_unique<TSpriteAnimation>();
  const Single D = 1.0f / FFramesPerSecond;
  for (Cardinal Cell : Cells)
    Animation->Steps.push_back({Cell, D});
  Animation->Duration = double(Cells.size()) * D;
  return AddSequence(std::move(Animation));
}

Integer TSprite::AddSequence(std::span<const TSpriteAnimationFrame> Steps)
{
  auto Animation = std::make_unique<TSpriteAnimation>();
  Animation->Steps.assign(Steps.begin(), Steps.end());
  for (const TSpriteAnimationFrame &Step : Steps)
    Animation->Duration += Step.Duration;
  return AddSequence(std::move(Animation));
}

// Animation must not be null and its Duration must already equal the sum of its steps, as looping
// relies on it. Sequences are only appended, so a returned index stays valid.
Integer TSprite::AddSequence(std::unique_ptr<TSpriteAnimation> Animation)
{
  FSequences.push_back(std::move(Animation));
  return Integer(FSequences.size()) - 1;
}

// Index -1 goes back to frame-rate timing. StartStep is clamped to the last step: 9 in a sequence
// of 4 steps becomes 3. FCurrentFrame is left alone until the time next changes.
bool TSprite::SelectSequence(Integer Index, Cardinal StartStep)
{
  if (Index >= Integer(FSequences.size()) || Index < -1)
    return false;
  FActiveSequence = Index;
  if (Index == -1)
    FCurrentStep = 0;
  else {
    const auto &Steps = FSequences[std::size_t(Index)]->Steps;
    FCurrentStep = Steps.empty() ? 0 : std::min<std::size_t>(StartStep, Steps.size() - 1);
  }
  return true;
}

TFloatRectangle TSprite::FrameRect() const
{
  // Signed 64-bit values keep the subtraction below from wrapping around. With 4 cells per row, 64
  // x 64 cells, no gaps or margins and an image 256 high, frame 5 is column 1, row 1, giving X =
  // 64 and Y = 256 - 64 * 2 = 128.
  const Int64 Column = FCurrentFrame % FCellsPerRow, Row = FCurrentFrame / FCellsPerRow;
  const Int64 FrameX = (Int64(FCellWidth) + GapX) * Column + MarginLeft;
  Int64 FrameY = Int64(FImage->Height()) - (Int64(FCellHeight) + GapY) * (Row + 1) - MarginTop;
  // The formula above puts a gap over every row, the first included; adding one GapY back makes
  // the first row touch the top margin.
  if (GapBelow)
    FrameY += GapY;
  return {Single(FrameX), Single(FrameY), Single(FCellWidth), Single(FCellHeight)};
}

void TSprite::Draw()
{
  Draw(OutRect());
}
void TSprite::Draw(Single AX, Single AY)
{
  Draw(TFloatRectangle{AX, AY, OutWidth, OutHeight});
}
void TSprite::Draw(Single AX, Single AY, Single DrawWidth, Single DrawHeight)
{
  Draw(TFloatRectangle{AX, AY, DrawWidth, DrawHeight});
}
void TSprite::Draw(const TRectangle &ScreenRect)
{
  Draw(TFloatRectangle{Single(ScreenRect.Left), Single(ScreenRect.Bottom), Single(ScreenRect.Width),
                       Single(ScreenRect.Height)});
}
// MirrorX and MirrorY apply only here; a direct DrawMirrored call uses just its own flags.
void TSprite::Draw(const TFloatRectangle &ScreenRect)
{
  DrawMirrored(ScreenRect, MirrorX, MirrorY);
}

void TSprite::DrawMirrored(const TFloatRectangle &ScreenRect, bool FlipHorizontal, bool FlipVertical)
{
  TFloatRectangle Frame = FrameRect();
  // Insetting each side by slightly more than half a pixel keeps linear filtering from blending in
  // neighbouring cells; a 64 pixel wide cell is sampled over 62.98 pixels.
  if (FSmoothScaling && SmoothScalingSafeBorder)
    Frame = {Frame.Left + 0.51f, Frame.Bottom + 0.51f, Frame.Width - 1.02f, Frame.Height - 1.02f};
  FImage->DrawMirrored(ScreenRect, Frame, FlipHorizontal, FlipVertical);
}

} // namespace zelmar
