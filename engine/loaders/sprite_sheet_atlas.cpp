// Sprite-sheet frames with their own images, atlas generation and the writers of the
// engine's (Starling-compatible) XML and of Cocos2d property lists.

#include "engine/loaders/sprite_sheet_atlas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/base/file_utils.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/streams.h"
#include "engine/files/download.h"
#include "engine/files/mime_types.h"
#include "engine/files/uri.h"
#include "engine/files/xml_utils.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/loaders/sprite_sheet.h"

namespace zelmar {

TZelmarSpriteSheetFrame::TZelmarSpriteSheetFrame() = default;
TZelmarSpriteSheetFrame::~TZelmarSpriteSheetFrame() = default;
TZelmarSpriteSheet::TZelmarSpriteSheet(bool AEditMode) : FEditMode(AEditMode) {}
TZelmarSpriteSheet::~TZelmarSpriteSheet() = default;

namespace {

/* Moves Items[OldIndex] to NewIndex, the others keeping their order. */
template <class T> void MoveItem(std::vector<T> &Items, Integer OldIndex, Integer NewIndex, const char *What)
{
  // The count is widened to 64 bits and both indexes are checked before anything changes, so a
  // failed move leaves the list as it was.
  const Int64 Count = Int64(Items.size());
  if (OldIndex < 0 || OldIndex >= Count || NewIndex < 0 || NewIndex >= Count)
    throw EConvertError(
        FormatWithDot("Cannot move %s %d to %d: there are %d", {What, OldIndex, NewIndex, Count}));
  // NewIndex is the position in the finished list, so it needs no correction for the erased slot
  // in either direction. Moving 0 to 2 in a, b, c, d erases to b, c, d and inserts to b, c, a, d.
  // The item must be moved out first, because erase destroys whatever the slot still holds.
  T Item = std::move(Items[std::size_t(OldIndex)]);
  Items.erase(Items.begin() + OldIndex);
  Items.insert(Items.begin() + NewIndex, std::move(Item));
}

// Compares addresses, not contents. An unknown pointer gives -1, which the callers treat as
// nothing to do.
template <class T, class TItem>
Integer IndexOf(const std::vector<std::unique_ptr<T>> &Items, const TItem *Item)
{
  for (std::size_t I = 0; I < Items.size(); ++I)
    if (Items[I].get() == Item)
      return Integer(I);
  return -1;
}

} // namespace

// Reports the change from unmodified to modified once. Further edits stay silent until
// ClearModifiedState resets the flag, and edits made while loading do not count as changes.
void TZelmarSpriteSheet::MarkModified()
{
  if (FLoading || FModified)
    return;
  FModified = true;
  if (OnModifiedStateChanged)
    OnModifiedStateChanged();
}

void TZelmarSpriteSheet::ClearModifiedState()
{
  if (!FModified)
    return;
  FModified = false;
  if (OnModifiedStateChanged)
    OnModifiedStateChanged();
}

// Loading passes even outside edit mode, because a loader fills the sheet through the same adding
// methods that an editor uses.
void TZelmarSpriteSheet::CheckIfEditable() const
{
  if (!FEditMode && !FLoading)
    throw EReadOnlyMode("Can't edit spritesheet in read only state (reload in edit mode).");
}

void TZelmarSpriteSheet::SetUrl(const std::string &Value)
{
  if (Value == FUrl)
    return;
  FUrl = Value;
  // The handler runs after the field is set, so it can already read the new URL, but before the
  // sheet is marked as modified.
  if (OnUrlChanged)
    OnUrlChanged();
  MarkModified();
}

// A frame without an animation has nobody to notify. The AddFrame methods rely on this: they fill
// a detached frame first, and AppendFrame then marks the sheet once it is attached.
void TZelmarSpriteSheetFrame::Changed()
{
  if (Animation && Animation->SpriteSheet)
    Animation->SpriteSheet->MarkModified();
}

// Shared by the integer setters. Writing the value a field already has does not mark the sheet, so
// untrimming a frame that is already untrimmed leaves the modified state alone.
void TZelmarSpriteSheetFrame::SetGeometry(Integer &Field, Integer Value)
{
  if (Field == Value)
    return;
  Field = Value;
  Changed();
}

void TZelmarSpriteSheetFrame::SetTrimmed(bool Value)
{
  if (FTrimmed == Value)
    return;
  FTrimmed = Value;
  Changed();
}

// Takes a whole image as an untrimmed frame. The image is copied, so the caller keeps its own. The
// position in the atlas is not touched here; packing assigns it.
void TZelmarSpriteSheetFrame::SetFrameImage(const TZelmarImage &Image)
{
  SetTrimmed(false);
  SetWidth(Integer(Image.Width()));
  SetFrameWidth(Integer(Image.Width()));
  SetHeight(Integer(Image.Height()));
  SetFrameHeight(Integer(Image.Height()));
  SetFrameX(0);
  SetFrameY(0);
  FrameImage = Image.MakeCopyImage();
}

void TZelmarSpriteSheetFrame::SetFrameImage(const TZelmarImage &Source, Integer OffsetX, Integer OffsetY,
                                            Integer AFrameWidth, Integer AFrameHeight, Integer AX, Integer AY,
                                            Integer AWidth, Integer AHeight)
{
  // The sums are made in 64 bits, so a large position plus a large size cannot wrap around and
  // pass the test. The check comes before the first setter, so a rejected rectangle leaves the
  // frame unchanged.
  if (AWidth < 0 || AHeight < 0 || AFrameWidth < 0 || AFrameHeight < 0 || AX < 0 || AY < 0 ||
      Int64(AX) + AWidth > Int64(Source.Width()) || Int64(AY) + AHeight > Int64(Source.Height()))
    throw EImagePosOutOfRange(
        FormatWithDot("Frame rectangle %d, %d, %d x %d outside the %d x %d image",
                      {AX, AY, AWidth, AHeight, Int64(Source.Width()), Int64(Source.Height())}));
  SetTrimmed(OffsetX != 0 || OffsetY != 0);
  SetX(AX);
  SetY(AY);
  SetWidth(AWidth);
  SetHeight(AHeight);
  SetFrameWidth(AFrameWidth);
  SetFrameHeight(AFrameHeight);
  SetFrameX(-OffsetX);
  // OffsetY counts from the bottom of the full frame, while FrameY is minus the empty space above
  // the picture. With a frame height of 100, a picture height of 60 and an offset of 10, it is 10
  // + 60 - 100 = -30: 30 empty rows on top. The height setters must therefore run before this
  // line.
  SetFrameY(Integer(Int64(OffsetY) + FHeight - FFrameHeight));
  if (FTrimmed) {
    // A trimmed frame gets an image of its full size, with the picture at its offset and zeroed
    // pixels around it. That is why Untrim can later enlarge the rectangle to the full frame
    // without touching the image.
    std::unique_ptr<TZelmarImage> Image =
        TZelmarImage::CreateZeroed(Source.ClassType(), Cardinal(FFrameWidth), Cardinal(FFrameHeight));
    Image->DrawFrom(Source, OffsetX, OffsetY, FX, FY, FWidth, FHeight, dmOverwrite);
    FrameImage = std::move(Image);
  } else
    FrameImage = Source.MakeExtracted(Cardinal(FX), Cardinal(FY), Cardinal(FWidth), Cardinal(FHeight));
}

// Makes the rectangle cover the full frame. The trimmed flag is left as it is, so the writers
// still put out the frame attributes of such a frame, now with zero offsets.
void TZelmarSpriteSheetFrame::Untrim()
{
  SetFrameX(0);
  SetFrameY(0);
  SetWidth(FFrameWidth);
  SetHeight(FFrameHeight);
}

void TZelmarSpriteSheetAnimation::SetName(const std::string &Value)
{
  SpriteSheet->CheckIfEditable();
  if (Value == FName)
    return;
  FName = Value;
  SpriteSheet->MarkModified();
}

void TZelmarSpriteSheetAnimation::SetFramesPerSecond(Single Value)
{
  SpriteSheet->CheckIfEditable();
  // Written as a negated comparison so that NaN, which compares false with everything, is rejected
  // along with zero and negative values. Infinity passes the comparison and needs the second test.
  if (!(Value > 0) || !std::isfinite(Value))
    throw EConvertError(FormatWithDot("Frames per second must be positive, not %g", {Double(Value)}));
  FFramesPerSecond = Value;
  SpriteSheet->MarkModified();
}

// The common end of the AddFrame variants and of the atlas import. It takes ownership, links the
// frame to this animation before the event so that a handler can follow the link, and returns a
// pointer that stays valid until the frame is removed. It does not check for edit mode; the
// callers do that first.
TZelmarSpriteSheetFrame *
TZelmarSpriteSheetAnimation::AppendFrame(std::unique_ptr<TZelmarSpriteSheetFrame> Frame)
{
  Frame->Animation = this;
  Frames.push_back(std::move(Frame));
  TZelmarSpriteSheetFrame *Result = Frames.back().get();
  if (SpriteSheet->OnFrameAdded)
    SpriteSheet->OnFrameAdded(Result);
  SpriteSheet->MarkModified();
  return Result;
}

TZelmarSpriteSheetFrame *TZelmarSpriteSheetAnimation::AddFrame()
{
  SpriteSheet->CheckIfEditable();
  return AppendFrame(std::make_unique<TZelmarSpriteSheetFrame>());
}

// The setters run on a detached frame, so they mark nothing. The image is copied too, which keeps
// the two frames independent; a source without an image gives a frame without one.
TZelmarSpriteSheetFrame *TZelmarSpriteSheetAnimation::AddFrame(const TZelmarSpriteSheetFrame &Source)
{
  SpriteSheet->CheckIfEditable();
  auto Frame = std::make_unique<TZelmarSpriteSheetFrame>();
  Frame->SetX(Source.X());
  Frame->SetY(Source.Y());
  Frame->SetWidth(Source.Width());
  Frame->SetHeight(Source.Height());
  Frame->SetTrimmed(Source.Trimmed());
  Frame->SetFrameX(Source.FrameX());
  Frame->SetFrameY(Source.FrameY());
  Frame->SetFrameWidth(Source.FrameWidth());
  Frame->SetFrameHeight(Source.FrameHeight());
  if (Source.FrameImage)
    Frame->FrameImage = Source.FrameImage->MakeCopyImage();
  return AppendFrame(std::move(Frame));
}

TZelmarSpriteSheetFrame *TZelmarSpriteSheetAnimation::AddFrame(const TZelmarImage &Image)
{
  SpriteSheet->CheckIfEditable();
  auto Frame = std::make_unique<TZelmarSpriteSheetFrame>();
  Frame->SetFrameImage(Image);
  return AppendFrame(std::move(Frame));
}

TZelmarSpriteSheetFrame *TZelmarSpriteSheetAnimation::AddFrame(const std::string &ImageUrl)
{
  // Checked before loading, so a read-only sheet fails without fetching the image.
  SpriteSheet->CheckIfEditable();
  const std::unique_ptr<TZelmarImage> Image = LoadImage(ImageUrl);
  auto Frame = std::make_unique<TZelmarSpriteSheetFrame>();
  Frame->SetFrameImage(*Image);
  return AppendFrame(std::move(Frame));
}

TZelmarSpriteSheetFrame *TZelmarSpriteSheetAnimation::AddFrame(const TZelmarImage &Source, Integer OffsetX,
                                                               Integer OffsetY, Integer AFrameWidth,
                                                               Integer AFrameHeight, Integer AX, Integer AY,
                                                               Integer AWidth, Integer AHeight)
{
  SpriteSheet->CheckIfEditable();
  auto Frame = std::make_unique<TZelmarSpriteSheetFrame>();
  Frame->SetFrameImage(Source, OffsetX, OffsetY, AFrameWidth, AFrameHeight, AX, AY, AWidth, AHeight);
  return AppendFrame(std::move(Frame));
}

Integer TZelmarSpriteSheetAnimation::FrameIndex(const TZelmarSpriteSheetFrame *Frame) const
{
  return IndexOf(Frames, Frame);
}

void TZelmarSpriteSheetAnimation::RemoveFrame(TZelmarSpriteSheetFrame *Frame)
{
  SpriteSheet->CheckIfEditable();
  const Integer Index = FrameIndex(Frame);
  if (Index < 0)
    return;
  // The event comes before the erase, because the erase destroys the frame and handlers still need
  // a valid pointer. A frame of another animation is not found and raises no event.
  if (SpriteSheet->OnFrameRemoved)
    SpriteSheet->OnFrameRemoved(Frame);
  Frames.erase(Frames.begin() + Index);
  SpriteSheet->MarkModified();
}

// A move to the same index passes through as well: it raises the event and marks the sheet. The
// methods that move by one place or to an end avoid this by testing the index first.
void TZelmarSpriteSheetAnimation::MoveFrame(Integer OldIndex, Integer NewIndex)
{
  SpriteSheet->CheckIfEditable();
  MoveItem(Frames, OldIndex, NewIndex, "frame");
  if (SpriteSheet->OnFrameMoved)
    SpriteSheet->OnFrameMoved(Frames[std::size_t(NewIndex)].get(), OldIndex, NewIndex);
  SpriteSheet->MarkModified();
}

void TZelmarSpriteSheetAnimation::MoveFrameUp(TZelmarSpriteSheetFrame *Frame)
{
  // At the top already, or not in this animation, there is nothing to move. The edit mode is still
  // checked, so a read-only sheet throws whatever the position of the frame.
  const Integer I = FrameIndex(Frame);
  if (I > 0)
    MoveFrame(I, I - 1);
  else
    SpriteSheet->CheckIfEditable();
}

void TZelmarSpriteSheetAnimation::MoveFrameDown(TZelmarSpriteSheetFrame *Frame)
{
  const Integer I = FrameIndex(Frame);
  if (I >= 0 && I + 1 < Integer(Frames.size()))
    MoveFrame(I, I + 1);
  else
    SpriteSheet->CheckIfEditable();
}

void TZelmarSpriteSheetAnimation::MoveFrameToTop(TZelmarSpriteSheetFrame *Frame)
{
  const Integer I = FrameIndex(Frame);
  if (I > 0)
    MoveFrame(I, 0);
  else
    SpriteSheet->CheckIfEditable();
}

void TZelmarSpriteSheetAnimation::MoveFrameToBottom(TZelmarSpriteSheetFrame *Frame)
{
  const Integer I = FrameIndex(Frame);
  // The last frame is excluded, as is -1 for an unknown frame; without the first test, -1 + 1
  // would pass as a valid index.
  if (I >= 0 && I + 1 < Integer(Frames.size()))
    MoveFrame(I, Integer(Frames.size()) - 1);
  else
    SpriteSheet->CheckIfEditable();
}

void TZelmarSpriteSheetAnimation::ImportAtlasFrames(const std::string &ImageUrl, Integer Columns,
                                                    Integer Rows, bool ByRows)
{
  SpriteSheet->CheckIfEditable();
  if (Columns < 1 || Rows < 1)
    throw EConvertError(FormatWithDot("Atlas of %d x %d cells cannot be cut", {Columns, Rows}));
  const std::unique_ptr<TZelmarImage> Image = LoadImage(ImageUrl);
  // Integer division drops the remainder. An image of 100 x 100 cut into 3 x 3 gives cells of 33 x
  // 33, leaving one column unused at the right and one row at the top.
  const Integer CellWidth = Integer(Image->Width() / Cardinal(Columns));
  const Integer CellHeight = Integer(Image->Height() / Cardinal(Rows));
  // More columns or rows than pixels would make empty cells; this stops before a frame is added.
  if (CellWidth < 1 || CellHeight < 1)
    throw EConvertError(
        FormatWithDot("The %d x %d image \"%s\" is too small for %d x %d cells",
                      {Int64(Image->Width()), Int64(Image->Height()), UriDisplay(ImageUrl), Columns, Rows}));
  // Zero offsets and a frame size equal to the cell make an untrimmed frame, whose image is just
  // the extracted cell.
  const auto Add = [&](Integer Column, Integer Row) {
    auto Frame = std::make_unique<TZelmarSpriteSheetFrame>();
    Frame->SetFrameImage(*Image, 0, 0, CellWidth, CellHeight, Column * CellWidth, Row * CellHeight, CellWidth,
                         CellHeight);
    AppendFrame(std::move(Frame));
  };
  // Image rows count from the bottom: the top row of cells is Rows - 1.
  if (ByRows) {
    // With 2 rows and 3 columns the frames come as (0,1), (1,1), (2,1), (0,0), (1,0), (2,0) in
    // column, row: reading order from the top left.
    for (Integer Row = Rows - 1; Row >= 0; --Row)
      for (Integer Column = 0; Column < Columns; ++Column)
        Add(Column, Row);
  } else
    for (Integer Column = 0; Column < Columns; ++Column)
      for (Integer Row = Rows - 1; Row >= 0; --Row)
        Add(Column, Row);
}

// Compares with the first frame, using the full frame sizes rather than the trimmed ones. An
// animation without frames counts as uniform, since the loop never reaches Frames[0].
bool TZelmarSpriteSheetAnimation::AllFramesHaveSameSize() const
{
  for (const auto &F : Frames)
    if (F->FrameWidth() != Frames[0]->FrameWidth() || F->FrameHeight() != Frames[0]->FrameHeight())
      return false;
  return true;
}

void TZelmarSpriteSheetAnimation::BiggestFrameSize(Integer MaxWidth, Integer MaxHeight, Integer &Width,
                                                   Integer &Height) const
{
  // The rule handed down replaced the current size when the height exceeded both the
  // current height and the current width (or the width exceeded the current width),
  // which picks a thin tall frame over a large square one. Compare areas instead.
  Width = Height = 0;
  // Frames beyond either limit are skipped, and 0 x 0 comes back when none is left. A 10 x 100
  // frame (area 1000) loses to a 64 x 64 one (4096). On equal areas the earlier frame stays.
  Int64 Area = 0;
  for (const auto &F : Frames) {
    if (F->FrameWidth() > MaxWidth || F->FrameHeight() > MaxHeight)
      continue;
    const Int64 FrameArea = Int64(F->FrameWidth()) * F->FrameHeight();
    // The second condition lets a frame of zero area but one nonzero side, such as 0 x 10, be
    // recorded when nothing has been chosen yet.
    if (FrameArea > Area || (Width == 0 && Height == 0)) {
      Area = FrameArea;
      Width = F->FrameWidth();
      Height = F->FrameHeight();
    }
  }
}

// Lays the frames out in rows, left to right, in the order of the animations and their frames.
// Place decides whether the positions are stored, but the frames are untrimmed in both cases, so
// even a trial run can change trimmed frames and mark the sheet.
bool TZelmarSpriteSheetBasicAtlasGen::PackFrames(bool Place, Integer MaxWidth, Integer MaxHeight,
                                                 Integer &NeededWidth, Integer &NeededHeight)
{
  // 64-bit sums: many frames may add up past the integer range.
  Int64 NW = 0, NH = 0, WidestFrame = 0;
  for (const auto &A : SpriteSheet.Animations)
    for (const auto &F : A->Frames) {
      F->Untrim();
      WidestFrame = std::max<Int64>(WidestFrame, F->FrameWidth());
    }
  // A row is at least as wide as the widest frame, so a frame at the start of a row never causes a
  // break. With a MaxWidth of 50 and a frame 80 wide, the frame is still laid out, and the result
  // is false with a needed width of 80.
  const Int64 RowLimit = std::max<Int64>(WidestFrame, MaxWidth);
  Int64 CurX = 0, CurY = 0, RowStep = 0;
  for (const auto &A : SpriteSheet.Animations)
    for (const auto &F : A->Frames) {
      // With a limit of 64, two frames 30 wide fill a row to 60; a third would reach 90 and starts
      // the next one. Ending exactly on the limit still fits.
      if (CurX + F->FrameWidth() > RowLimit) {
        NW = std::max(NW, CurX);
        CurY += RowStep;
        CurX = 0;
      }
      if (CurY + F->FrameHeight() > MaxHeight)
        NH = std::max(NH, CurY + F->FrameHeight());
      if (Place) {
        // The running sums may pass the integer range, so positions are capped instead of wrapping
        // to negative values.
        F->SetX(Integer(std::min<Int64>(CurX, INT32_MAX)));
        F->SetY(Integer(std::min<Int64>(CurY, INT32_MAX)));
      }
      CurX += F->FrameWidth();
      RowStep = std::max<Int64>(RowStep, F->FrameHeight());
    }
  // The last row has no break after it, so its width is counted here.
  NW = std::max(NW, CurX);
  const bool Result = NW <= MaxWidth && NH <= MaxHeight;
  NeededWidth = Integer(std::clamp<Int64>(NW, 1, INT32_MAX));
  NeededHeight = Integer(std::clamp<Int64>(NH, 1, INT32_MAX));
  return Result;
}

bool TZelmarSpriteSheetBasicAtlasGen::FitsIn(Integer Width, Integer Height)
{
  // The sizes are required by PackFrames but not used; only the answer matters, and no positions
  // are stored.
  Integer W, H;
  return PackFrames(false, Width, Height, W, H);
}

bool TZelmarSpriteSheetBasicAtlasGen::MinimalSize(Integer &Width, Integer &Height)
{
  return PackFrames(false, MaxAtlasWidth, MaxAtlasHeight, Width, Height);
}

void TZelmarSpriteSheetBasicAtlasGen::Generate()
{
  Integer NW, NH;
  // The positions are stored during this call, so a sheet that does not fit has its frames moved
  // even though the old atlas image stays.
  if (!PackFrames(true, MaxAtlasWidth, MaxAtlasHeight, NW, NH))
    throw EZelmarSpriteSheetAtlasToSmall(
        FormatWithDot("Minimum sprite sheet atlas size too small (%d x %d), we need at least %d x %d ",
                      {MaxAtlasWidth, MaxAtlasHeight, NW, NH}));
  // A sheet without frames needs nothing and passes the packing with a limit of 0 x 0, so the size
  // needs its own check before it becomes an unsigned image size.
  if (MaxAtlasWidth < 1 || MaxAtlasHeight < 1)
    throw EZelmarSpriteSheetAtlasToSmall(
        FormatWithDot("Invalid sprite sheet atlas size %d x %d", {MaxAtlasWidth, MaxAtlasHeight}));
  // Zeroed: transparent black where no frame lies.
  auto Atlas = std::make_unique<TRGBAlphaImage>();
  Atlas->SetSizeZeroed(Cardinal(MaxAtlasWidth), Cardinal(MaxAtlasHeight));
  for (const auto &A : SpriteSheet.Animations)
    for (const auto &F : A->Frames) {
      // The image is dereferenced without a test, so callers must first make sure that each frame
      // has one, as RegenerateAtlas does.
      const TZelmarImage &Frame = *F->FrameImage;
      if (dynamic_cast<const TRGBAlphaImage *>(&Frame)) {
        Atlas->DrawFrom(Frame, F->X(), F->Y(), dmOverwrite);
        continue;
      }
      // Another class (a 16-bit PNG loads as a float image, grayscale, RGB...): its
      // colours, clamped to 0..1, are copied pixel by pixel.
      const Int64 W = std::min<Int64>(Frame.Width(), Int64(MaxAtlasWidth) - F->X());
      const Int64 H = std::min<Int64>(Frame.Height(), Int64(MaxAtlasHeight) - F->Y());
      for (Int64 Y = 0; Y < H; ++Y)
        for (Int64 X = 0; X < W; ++X) {
          if (F->X() + X < 0 || F->Y() + Y < 0)
            continue;
          TVector4 C = Frame.GetColor(Cardinal(X), Cardinal(Y));
          // NaN needs its own branch: its comparisons in clamp are all false, so it would pass
          // through unchanged.
          for (int I = 0; I < 4; ++I)
            C[I] = std::isnan(C[I]) ? 0.0f : std::clamp(C[I], 0.0f, 1.0f);
          Atlas->SetColor(Cardinal(F->X() + X), Cardinal(F->Y() + Y), C);
        }
    }
  // Replaced only once the whole atlas is drawn, so an error while drawing keeps the previous
  // image and size together.
  SpriteSheet.AtlasImage = std::move(Atlas);
  SpriteSheet.AtlasWidth = MaxAtlasWidth;
  SpriteSheet.AtlasHeight = MaxAtlasHeight;
}

TZelmarSpriteSheetAnimation *TZelmarSpriteSheet::AddAnimation(const std::string &Name)
{
  // An existing name returns its animation, even in read-only mode, since nothing changes. The
  // edit check applies to real additions.
  if (TZelmarSpriteSheetAnimation *Existing = AnimationByName(Name))
    return Existing;
  CheckIfEditable();
  Animations.push_back(std::make_unique<TZelmarSpriteSheetAnimation>());
  TZelmarSpriteSheetAnimation *Animation = Animations.back().get();
  Animation->SpriteSheet = this;
  Animation->FName = Name;
  if (OnAnimationAdded)
    OnAnimationAdded(Animation);
  MarkModified();
  return Animation;
}

Integer TZelmarSpriteSheet::AnimationIndex(const TZelmarSpriteSheetAnimation *Animation) const
{
  return IndexOf(Animations, Animation);
}

void TZelmarSpriteSheet::RemoveAnimation(TZelmarSpriteSheetAnimation *Animation)
{
  CheckIfEditable();
  RemoveAnimationByIndex(AnimationIndex(Animation));
}

void TZelmarSpriteSheet::RemoveAnimationByName(const std::string &Name)
{
  CheckIfEditable();
  // An unknown name gives a null pointer, then index -1, and RemoveAnimationByIndex ignores that.
  // The removal therefore needs no test of its own.
  RemoveAnimationByIndex(AnimationIndex(AnimationByName(Name)));
}

void TZelmarSpriteSheet::RemoveAnimationByIndex(Integer Index)
{
  CheckIfEditable();
  if (Index < 0 || Index >= Integer(Animations.size()))
    return;
  // As with frames, handlers are told while the animation and its frames still exist.
  if (OnAnimationRemoved)
    OnAnimationRemoved(Animations[std::size_t(Index)].get());
  Animations.erase(Animations.begin() + Index);
  MarkModified();
}

void TZelmarSpriteSheet::MoveAnimation(Integer OldIndex, Integer NewIndex)
{
  CheckIfEditable();
  MoveItem(Animations, OldIndex, NewIndex, "animation");
  if (OnAnimationMoved)
    OnAnimationMoved(Animations[std::size_t(NewIndex)].get(), OldIndex, NewIndex);
  MarkModified();
}

void TZelmarSpriteSheet::MoveAnimationUp(TZelmarSpriteSheetAnimation *Animation)
{
  const Integer I = AnimationIndex(Animation);
  if (I > 0)
    MoveAnimation(I, I - 1);
  else
    CheckIfEditable();
}

void TZelmarSpriteSheet::MoveAnimationDown(TZelmarSpriteSheetAnimation *Animation)
{
  const Integer I = AnimationIndex(Animation);
  if (I >= 0 && I + 1 < Integer(Animations.size()))
    MoveAnimation(I, I + 1);
  else
    CheckIfEditable();
}

void TZelmarSpriteSheet::MoveAnimationToTop(TZelmarSpriteSheetAnimation *Animation)
{
  const Integer I = AnimationIndex(Animation);
  if (I > 0)
    MoveAnimation(I, 0);
  else
    CheckIfEditable();
}

void TZelmarSpriteSheet::MoveAnimationToBottom(TZelmarSpriteSheetAnimation *Animation)
{
  const Integer I = AnimationIndex(Animation);
  if (I >= 0 && I + 1 < Integer(Animations.size()))
    MoveAnimation(I, Integer(Animations.size()) - 1);
  else
    CheckIfEditable();
}

// Stores the limit for the next generation and does not redraw the atlas or mark the sheet.
// Handlers hear of real changes only.
void TZelmarSpriteSheet::SetMaxAtlasSize(Integer Width, Integer Height)
{
  CheckIfEditable();
  if (Width == MaxAtlasWidth && Height == MaxAtlasHeight)
    return;
  MaxAtlasWidth = Width;
  MaxAtlasHeight = Height;
  if (OnMaxAtlasSizeChanged)
    OnMaxAtlasSizeChanged(Width, Height);
}

// Tries NewAnim, then NewAnim1, NewAnim2 and so on. The loop ends because the sheet holds a finite
// number of names.
std::string TZelmarSpriteSheet::ProposeAnimationName() const
{
  const std::string Base = "NewAnim";
  if (!AnimationByName(Base))
    return Base;
  for (Int64 I = 1;; ++I)
    if (!AnimationByName(Base + std::to_string(I)))
      return Base + std::to_string(I);
}

bool TZelmarSpriteSheet::GetMinAtlasSize(Integer &Width, Integer &Height) const
{
  // The generator untrims frames: that changes no frame of a sheet that has images.
  TZelmarSpriteSheetBasicAtlasGen Gen(const_cast<TZelmarSpriteSheet &>(*this), MaxAtlasWidth, MaxAtlasHeight);
  return Gen.MinimalSize(Width, Height);
}

void TZelmarSpriteSheet::RegenerateAtlas()
{
  // Tested before the generator starts, so a sheet lacking an image is refused with its positions
  // and atlas unchanged.
  for (const auto &A : Animations)
    for (const auto &F : A->Frames)
      if (!F->HasFrameImage())
        throw ECantRegenerateAtlas("Frames images not loaded can't regenerate atlas.");
  TZelmarSpriteSheetBasicAtlasGen Gen(*this, MaxAtlasWidth, MaxAtlasHeight);
  Gen.Generate();
}

void TZelmarSpriteSheet::RegenerateSmallestAtlas(Integer MaxWidth, Integer MaxHeight)
{
  for (const auto &A : Animations)
    for (const auto &F : A->Frames)
      if (!F->HasFrameImage())
        throw ECantRegenerateAtlas("Frames images not loaded can't regenerate atlas.");
  TZelmarSpriteSheetBasicAtlasGen Gen(*this, MaxWidth, MaxHeight);
  Integer NW, NH;
  if (!Gen.PackFrames(true, MaxWidth, MaxHeight, NW, NH))
    throw EZelmarSpriteSheetAtlasToSmall(
        FormatWithDot("Minimum sprite sheet atlas size too small (%d x %d), we need at least %d x %d ",
                      {MaxWidth, MaxHeight, NW, NH}));
  // Packing again within the filled size gives the same rows: every row break came
  // from a frame passing a limit at least as large.
  Int64 UsedW = 1, UsedH = 1;
  for (const auto &A : Animations)
    for (const auto &F : A->Frames) {
      UsedW = std::max<Int64>(UsedW, Int64(F->X()) + F->Width());
      UsedH = std::max<Int64>(UsedH, Int64(F->Y()) + F->Height());
    }
  // Must precede RegenerateAtlas, which takes its size from these fields. The shrunken size
  // remains as the sheet's limit afterwards, and setting a different one needs edit mode.
  SetMaxAtlasSize(Integer(UsedW), Integer(UsedH));
  RegenerateAtlas();
}

namespace {

// Works one character at a time, so the ampersands it writes are never escaped again. It serves
// the hand-built property list; the engine's XML goes through the document classes.
std::string XmlEscaped(const std::string &S)
{
  std::string Result;
  Result.reserve(S.size());
  for (const char C : S)
    switch (C) {
    case '&':
      Result += "&amp;";
      break;
    case '<':
      Result += "&lt;";
      break;
    case '>':
      Result += "&gt;";
      break;
    case '"':
      Result += "&quot;";
      break;
    default:
      Result += C;
    }
  return Result;
}

std::string Braced(Int64 A, Int64 B)
{
  return "{" + std::to_string(A) + "," + std::to_string(B) + "}";
}

std::string BracedRect(Int64 X, Int64 Y, Int64 W, Int64 H)
{
  return "{" + Braced(X, Y) + "," + Braced(W, H) + "}";
}

bool IsCocos2dMimeType(const std::string &MimeType)
{
  return MimeType == "application/x-plist" || MimeType == "application/x-cocos2d-sprite-sheet";
}

} // namespace

std::string TZelmarSpriteSheet::ExportToXml() const
{
  TXMLDocument Document;
  TDOMElement RootElement = Document.CreateDocumentElement("TextureAtlas");
  RootElement.AttributeSetString("imagePath", RelativeImagePath);
  RootElement.AttributeSetInteger("width", AtlasWidth);
  RootElement.AttributeSetInteger("height", AtlasHeight);
  for (const auto &A : Animations)
    for (std::size_t J = 0; J < A->Frames.size(); ++J) {
      const TZelmarSpriteSheetFrame &F = *A->Frames[J];
      TDOMElement Sub = RootElement.CreateChild("SubTexture");
      // Frame numbers start at 1 and follow the list order, so moving a frame changes its name in
      // the file. An animation without frames writes no element and so does not appear at all.
      Sub.AttributeSetString("name", A->Name() + "_" + std::to_string(J + 1));
      Sub.AttributeSetInteger("x", F.X());
      // The sheet counts Y from the bottom, the file from the top. In an atlas 256 high, a frame
      // 64 high at Y 0 is written as 256 - 0 - 64 = 192.
      Sub.AttributeSetInt64("y", Int64(AtlasHeight) - F.Y() - F.Height());
      Sub.AttributeSetInteger("width", F.Width());
      Sub.AttributeSetInteger("height", F.Height());
      if (F.Trimmed()) {
        Sub.AttributeSetInteger("frameX", F.FrameX());
        Sub.AttributeSetInteger("frameY", F.FrameY());
        Sub.AttributeSetInteger("frameWidth", F.FrameWidth());
        Sub.AttributeSetInteger("frameHeight", F.FrameHeight());
      }
      // The speed belongs to the animation, so it is written once, on its first frame.
      if (J == 0)
        Sub.AttributeSetSingle("fps", A->FramesPerSecond());
    }
  return Document.SaveToString();
}

std::string TZelmarSpriteSheet::ExportToCocos2dPlist() const
{
  // Frame data format 2: rectangles with Y from the top of the image; the colour
  // rectangle (only for trimmed frames, so that untrimmed ones keep their centre)
  // gives the anchor the engine's frame offsets give.
  std::string Frames;
  for (const auto &A : Animations)
    for (std::size_t J = 0; J < A->Frames.size(); ++J) {
      const TZelmarSpriteSheetFrame &F = *A->Frames[J];
      Frames += "<key>" + XmlEscaped(A->Name() + "_" + std::to_string(J + 1) + ".png") + "</key><dict>";
      Frames += "<key>frame</key><string>" +
                BracedRect(F.X(), Int64(AtlasHeight) - F.Y() - F.Height(), F.Width(), F.Height()) +
                "</string>";
      Frames += "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>";
      if (F.Trimmed())
        Frames += "<key>sourceColorRect</key><string>" +
                  BracedRect(-Int64(F.FrameX()), -Int64(F.FrameY()), F.Width(), F.Height()) + "</string>";
      Frames += "<key>sourceSize</key><string>" +
                Braced(F.Trimmed() ? F.FrameWidth() : F.Width(), F.Trimmed() ? F.FrameHeight() : F.Height()) +
                "</string></dict>\n";
    }
  const std::string Texture = XmlEscaped(RelativeImagePath);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n" +
         Frames +
         "</dict>\n<key>metadata</key>\n<dict><key>format</key><integer>2</integer>"
         "<key>realTextureFileName</key><string>" +
         Texture + "</string><key>size</key><string>" + Braced(AtlasWidth, AtlasHeight) +
         "</string><key>textureFileName</key><string>" + Texture + "</string></dict>\n</dict>\n</plist>\n";
}

void TZelmarSpriteSheet::Save(const std::string &SaveUrl, bool SaveCopy)
{
  const std::string OldRelativeImagePath = RelativeImagePath;
  try {
    // An unchanged sheet that has an image URL keeps its atlas, so it can be saved without frame
    // images. Otherwise the atlas is redrawn, which throws if an image is missing.
    if (FModified || ImageUrl.empty())
      RegenerateAtlas();
    // Saving to the same URL keeps the image name. A new URL takes the image name from the
    // document, so hero.xml goes with hero.png beside it. This must precede the export, which
    // writes the name into the document.
    if (RelativeImagePath.empty() || SaveUrl != FUrl)
      RelativeImagePath = UriDeleteExt(ExtractUriName(SaveUrl)) + ".png";
    const std::string NewImageUrl = UriIncludeSlash(ExtractUriPath(SaveUrl)) + RelativeImagePath;
    const std::string OldFile = UriToFilenameSafe(ImageUrl), NewFile = UriToFilenameSafe(NewImageUrl);
    if (AtlasImage)
      SaveImage(*AtlasImage, NewImageUrl);
    else if (!OldFile.empty() && !NewFile.empty() && ExpandFileName(OldFile) == ExpandFileName(NewFile))
      WriteLogUncategorized("Trying to copying contents between the same URLs: " + UriDisplay(ImageUrl) +
                            " -> " + UriDisplay(NewImageUrl) + ", ignoring");
    else {
      const TStreamPtr Source = Download(ImageUrl);
      StreamSaveToUrl(*Source, NewImageUrl);
    }
    // The type of the target URL picks the format: the property list for the two Cocos2d types,
    // the engine's XML for anything else.
    TStringStream Document(IsCocos2dMimeType(UriMimeType(SaveUrl)) ? ExportToCocos2dPlist() : ExportToXml());
    StreamSaveToUrl(Document, SaveUrl);
    if (!SaveCopy) {
      ImageUrl = NewImageUrl;
      // SetUrl marks the sheet as modified when the URL differs, so the state must be cleared
      // after it. Both come after the writes, so a failed save leaves the URL and the modified
      // flag alone.
      SetUrl(SaveUrl);
      ClearModifiedState();
      if (OnSaved)
        OnSaved(FUrl);
    }
  } catch (...) {
    // A copy must not change which image the sheet refers to, so the name is put back here on an
    // error and again below on success.
    if (SaveCopy)
      RelativeImagePath = OldRelativeImagePath;
    throw;
  }
  if (SaveCopy)
    RelativeImagePath = OldRelativeImagePath;
}

} // namespace zelmar
