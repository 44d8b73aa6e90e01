#pragma once
// The engine's sprite-sheet model: an atlas image with named animations, each a list
// of frames that are rectangles of the atlas (optionally trimmed from a larger frame).
// It reads two XML formats of one structure, the engine's own (".zelmar-sprite-sheet")
// and Starling texture atlases (".starling-xml"), and turns a sheet into an X3D graph:
// one quad showing a frame, and per animation a looping-ready TimeSensor (named like
// the animation) driving STEP interpolators of the quad's texture coordinates (and of
// its corners when frame sizes differ).
//
//   TX3DNodeOwner<TX3DRootNode> Root(LoadNode("hero.starling-xml#fps:12,anim-naming:trailing-number"));
//
// The atlas image is named relative to the sheet and must stay under its folder.
// Frames are bounded by Limits().X3DMaxNodes. Frames may carry their own pixels
// (FrameImage); then RegenerateAtlas packs them into a new atlas and Save writes the
// sheet (engine, Starling or Cocos2d format) with its atlas image beside it
// (sprite_sheet_atlas.cpp).
//
// A sheet made in edit mode may be changed: animations and frames added, removed,
// renamed and reordered, each change marking it modified and telling the sheet's
// events. A sheet without edit mode is read-only: readers still fill it, every
// editing operation raises EReadOnlyMode. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/delegate.h"
#include "engine/base/exceptions.h"
#include "engine/base/streams.h"

namespace zelmar {

class TX3DRootNode;
class TZelmarImage;
struct TZelmarSceneLoadOptions;

/* A sprite sheet that cannot be read (wrong root, atlas outside the sheet's folder,
   too many frames, a bad size). */
ZELMAR_DECLARE_EXCEPTION(ESpriteSheetReadError, EDataError)
/* The frames do not fit in the largest atlas allowed. */
ZELMAR_DECLARE_EXCEPTION(EZelmarSpriteSheetAtlasToSmall, Exception)
/* Some frame has no image of its own, so no atlas can be made. */
ZELMAR_DECLARE_EXCEPTION(ECantRegenerateAtlas, Exception)
/* An editing operation on a sheet loaded without edit mode. */
ZELMAR_DECLARE_EXCEPTION(EReadOnlyMode, Exception)

class TZelmarSpriteSheet;
class TZelmarSpriteSheetAnimation;
class TZelmarSpriteSheetFrame;

using TSpriteSheetEvent = TDelegate<void()>;
using TSpriteSheetAnimationEvent = TDelegate<void(TZelmarSpriteSheetAnimation *Animation)>;
using TSpriteSheetAnimationMoveEvent =
    TDelegate<void(TZelmarSpriteSheetAnimation *Animation, Integer OldIndex, Integer NewIndex)>;
using TSpriteSheetFrameEvent = TDelegate<void(TZelmarSpriteSheetFrame *Frame)>;
using TSpriteSheetFrameMoveEvent =
    TDelegate<void(TZelmarSpriteSheetFrame *Frame, Integer OldIndex, Integer NewIndex)>;
using TSpriteSheetSizeEvent = TDelegate<void(Integer Width, Integer Height)>;
using TSpriteSheetSavedEvent = TDelegate<void(const std::string &Url)>;

/* One frame. Pixels; Y counts from the bottom of the atlas image. */
class TZelmarSpriteSheetFrame {
public:
  /* The stored rectangle in the atlas (the trimmed part when Trimmed). Setting any
     geometry value to a different one marks the sheet modified (firing
     OnModifiedStateChanged, unless the sheet is loading or already modified). */
  Integer X() const { return FX; }
  Integer Y() const { return FY; }
  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  bool Trimmed() const { return FTrimmed; }
  /* The full frame: offsets as in the file and its untrimmed size; 0, 0, Width,
     Height for an untrimmed frame. */
  Integer FrameX() const { return FFrameX; }
  Integer FrameY() const { return FFrameY; }
  Integer FrameWidth() const { return FFrameWidth; }
  Integer FrameHeight() const { return FFrameHeight; }
  void SetX(Integer Value) { SetGeometry(FX, Value); }
  void SetY(Integer Value) { SetGeometry(FY, Value); }
  void SetWidth(Integer Value) { SetGeometry(FWidth, Value); }
  void SetHeight(Integer Value) { SetGeometry(FHeight, Value); }
  void SetTrimmed(bool Value);
  void SetFrameX(Integer Value) { SetGeometry(FFrameX, Value); }
  void SetFrameY(Integer Value) { SetGeometry(FFrameY, Value); }
  void SetFrameWidth(Integer Value) { SetGeometry(FFrameWidth, Value); }
  void SetFrameHeight(Integer Value) { SetGeometry(FFrameHeight, Value); }
  /* The frame's own pixels (full frame size), when it has them. */
  std::unique_ptr<TZelmarImage> FrameImage;
  /* The animation holding the frame (null while it is in none). */
  TZelmarSpriteSheetAnimation *Animation = nullptr;

  TZelmarSpriteSheetFrame();
  ~TZelmarSpriteSheetFrame();

  /* Untrimmed, the size of Image, FrameImage a copy of it. */
  void SetFrameImage(const TZelmarImage &Image);
  /* Cut from Source: the rectangle (X, Y, Width, Height) of Source (Y from the bottom)
     placed at (OffsetX, OffsetY) of a cleared FrameWidth x FrameHeight frame. Trimmed
     when an offset is not 0. Raises EImagePosOutOfRange for a rectangle outside Source. */
  void SetFrameImage(const TZelmarImage &Source, Integer OffsetX, Integer OffsetY, Integer AFrameWidth,
                     Integer AFrameHeight, Integer AX, Integer AY, Integer AWidth, Integer AHeight);
  bool HasFrameImage() const { return FrameImage != nullptr; }
  /* The stored rectangle becomes the full frame. */
  void Untrim();

private:
  /* Stores Value in Field; a change marks the sheet modified. */
  void SetGeometry(Integer &Field, Integer Value);
  /* Marks the sheet holding the frame modified (nothing while the frame is in none). */
  void Changed();
  Integer FX = 0, FY = 0, FWidth = 0, FHeight = 0;
  bool FTrimmed = false;
  Integer FFrameX = 0, FFrameY = 0, FFrameWidth = 0, FFrameHeight = 0;
};

/* An animation. The editing operations (Set..., AddFrame, RemoveFrame, MoveFrame...,
   ImportAtlasFrames) raise EReadOnlyMode unless the sheet is editable, mark the sheet
   modified and fire its events. */
class TZelmarSpriteSheetAnimation {
public:
  /* Read them; change them with the operations below. */
  std::vector<std::unique_ptr<TZelmarSpriteSheetFrame>> Frames;
  /* The sheet holding the animation. */
  TZelmarSpriteSheet *SpriteSheet = nullptr;

  const std::string &Name() const { return FName; }
  /* Marks the sheet modified when the name differs. */
  void SetName(const std::string &Value);
  Single FramesPerSecond() const { return FFramesPerSecond; }
  /* Raises EConvertError unless Value is positive and finite. */
  void SetFramesPerSecond(Single Value);

  /* A new empty frame at the end. */
  TZelmarSpriteSheetFrame *AddFrame();
  /* A copy of Source (geometry, Trimmed and a copy of its image) at the end. */
  TZelmarSpriteSheetFrame *AddFrame(const TZelmarSpriteSheetFrame &Source);
  /* A new frame of the image at the end (SetFrameImage). */
  TZelmarSpriteSheetFrame *AddFrame(const TZelmarImage &Image);
  /* A new frame of the image loaded from ImageUrl; nothing is added when loading fails. */
  TZelmarSpriteSheetFrame *AddFrame(const std::string &ImageUrl);
  /* A new frame cut from Source (the nine-value SetFrameImage). */
  TZelmarSpriteSheetFrame *AddFrame(const TZelmarImage &Source, Integer OffsetX, Integer OffsetY,
                                    Integer AFrameWidth, Integer AFrameHeight, Integer AX, Integer AY,
                                    Integer AWidth, Integer AHeight);
  /* Removes and frees Frame when it is one of this animation's (OnFrameRemoved first). */
  void RemoveFrame(TZelmarSpriteSheetFrame *Frame);
  /* Moves the frame at OldIndex to NewIndex; raises EConvertError for an index out of range. */
  void MoveFrame(Integer OldIndex, Integer NewIndex);
  /* Up: one place nearer the start; down: one place nearer the end; to top: first; to
     bottom: last. Nothing when already there or not listed. */
  void MoveFrameUp(TZelmarSpriteSheetFrame *Frame);
  void MoveFrameDown(TZelmarSpriteSheetFrame *Frame);
  void MoveFrameToTop(TZelmarSpriteSheetFrame *Frame);
  void MoveFrameToBottom(TZelmarSpriteSheetFrame *Frame);
  /* The index of Frame, -1 when it is not listed. */
  Integer FrameIndex(const TZelmarSpriteSheetFrame *Frame) const;
  /* Cuts the image at ImageUrl into Columns x Rows equal cells (the remainder pixels
     right and top are left out) and appends one untrimmed frame per cell: ByRows, row
     by row from the top, each from the left; else column by column from the left,
     each from the top. Raises EConvertError for counts below 1 or cells of no pixel. */
  void ImportAtlasFrames(const std::string &ImageUrl, Integer Columns, Integer Rows, bool ByRows);
  /* True for fewer than 2 frames, else whether all full frame sizes are equal. */
  bool AllFramesHaveSameSize() const;
  /* The full frame size of the largest frame (by area; the first of equal areas)
     among those at most MaxWidth x MaxHeight; 0 x 0 when none. */
  void BiggestFrameSize(Integer MaxWidth, Integer MaxHeight, Integer &Width, Integer &Height) const;

private:
  friend class TZelmarSpriteSheet;
  /* Appends Frame (owned now), fires OnFrameAdded, marks modified. */
  TZelmarSpriteSheetFrame *AppendFrame(std::unique_ptr<TZelmarSpriteSheetFrame> Frame);
  std::string FName;
  Single FFramesPerSecond = 8;
};

enum class TAnimationNaming { anStrictUnderscore, anTrailingNumber };

class TZelmarSpriteSheet {
public:
  /* Read it; change it with the operations below. */
  std::vector<std::unique_ptr<TZelmarSpriteSheetAnimation>> Animations;
  /* Full URL of the atlas image, and the path as written in the file. */
  std::string ImageUrl;
  std::string RelativeImagePath;
  Integer AtlasWidth = 1024, AtlasHeight = 1024;
  /* The largest atlas RegenerateAtlas may make. */
  Integer MaxAtlasWidth = 1024, MaxAtlasHeight = 1024;
  /* The atlas made by RegenerateAtlas (RGBA), owned. */
  std::unique_ptr<TZelmarImage> AtlasImage;

  /* Events of an editor; unset by default. */
  TSpriteSheetEvent OnUrlChanged, OnModifiedStateChanged;
  TSpriteSheetAnimationEvent OnAnimationAdded, OnAnimationRemoved;
  TSpriteSheetAnimationMoveEvent OnAnimationMoved;
  TSpriteSheetFrameEvent OnFrameAdded, OnFrameRemoved;
  TSpriteSheetFrameMoveEvent OnFrameMoved;
  TSpriteSheetSizeEvent OnMaxAtlasSizeChanged;
  /* After a save under a new URL (not a copy). */
  TSpriteSheetSavedEvent OnSaved;

  /* In edit mode every frame read gets its pixels cut from the atlas image
     (FrameImage), so that the sheet can be packed again and saved, and the sheet may
     be changed. Without it the sheet is read-only. */
  explicit TZelmarSpriteSheet(bool AEditMode = false);
  ~TZelmarSpriteSheet();

  bool EditMode() const { return FEditMode; }
  /* Unsaved changes exist: Save makes a new atlas first. Reading never sets it. */
  bool Modified() const { return FModified; }
  /* Sets Modified (firing OnModifiedStateChanged) unless loading or already modified. */
  void MarkModified();
  /* Clears Modified (firing OnModifiedStateChanged) when it was set. */
  void ClearModifiedState();
  /* Raises EReadOnlyMode unless in edit mode or loading. */
  void CheckIfEditable() const;

  /* URL of the sheet file (engine format only). */
  const std::string &Url() const { return FUrl; }
  /* When different: stored, OnUrlChanged, marked modified. */
  void SetUrl(const std::string &Value);

  /* The animation named Name: an existing one is returned unchanged; else a new one
     (8 frames per second) is appended and OnAnimationAdded fires. */
  TZelmarSpriteSheetAnimation *AddAnimation(const std::string &Name);
  /* Removes and frees the animation (OnAnimationRemoved first); nothing when it is not
     listed, there is none of that name, or the index is out of range. */
  void RemoveAnimation(TZelmarSpriteSheetAnimation *Animation);
  void RemoveAnimationByName(const std::string &Name);
  void RemoveAnimationByIndex(Integer Index);
  /* Moves the animation at OldIndex to NewIndex; raises EConvertError for an index out
     of range. */
  void MoveAnimation(Integer OldIndex, Integer NewIndex);
  /* The rules of the frame moves. */
  void MoveAnimationUp(TZelmarSpriteSheetAnimation *Animation);
  void MoveAnimationDown(TZelmarSpriteSheetAnimation *Animation);
  void MoveAnimationToTop(TZelmarSpriteSheetAnimation *Animation);
  void MoveAnimationToBottom(TZelmarSpriteSheetAnimation *Animation);
  /* The index of Animation, -1 when it is not listed. */
  Integer AnimationIndex(const TZelmarSpriteSheetAnimation *Animation) const;
  /* Nothing when both are unchanged; else stored and OnMaxAtlasSizeChanged fires. */
  void SetMaxAtlasSize(Integer Width, Integer Height);
  /* "NewAnim", or "NewAnim" followed by the smallest number from 1 giving a free name. */
  std::string ProposeAnimationName() const;
  /* The atlas size PackFrames needs within the maximum; false when it is exceeded. */
  bool GetMinAtlasSize(Integer &Width, Integer &Height) const;
  /* Packs every frame's image into a new MaxAtlasWidth x MaxAtlasHeight AtlasImage
     (frames become untrimmed). Raises ECantRegenerateAtlas when a frame has no image,
     EZelmarSpriteSheetAtlasToSmall when the frames do not fit (their positions are
     updated then, the atlas image is not). */
  void RegenerateAtlas();
  /* Packs into the smallest atlas that the packing fills, at most MaxWidth wide and
     MaxHeight high: MaxAtlas and Atlas sizes become that size. */
  void RegenerateSmallestAtlas(Integer MaxWidth, Integer MaxHeight);
  /* Writes the sheet to Url and its atlas image beside it (the sheet's name with
     ".png"); the format follows Url's MIME type: Cocos2d for "application/x-plist" and
     "application/x-cocos2d-sprite-sheet", else the engine's XML (which Starling also
     reads). Unless SaveCopy, Url becomes the sheet's Url and Modified is cleared. */
  void Save(const std::string &Url, bool SaveCopy = false);
  /* The engine's (and Starling's) XML document of the sheet. */
  std::string ExportToXml() const;
  /* A Cocos2d property list (frame data format 2) of the sheet. */
  std::string ExportToCocos2dPlist() const;

  /* Reads the document in Stream; Url (anchor included) gives the format by MIME type
     ("application/x-starling-sprite-sheet" and "application/xml" are Starling) and the
     Starling anchor settings "fps" and "anim-naming". */
  void Load(TStream &Stream, const std::string &Url);
  /* The animation named Name, or null. */
  TZelmarSpriteSheetAnimation *AnimationByName(const std::string &Name) const;
  /* A new X3D graph; the caller owns it. A modified sheet gets a new atlas first
     (RegenerateAtlas); a sheet with an AtlasImage shows a copy of it in a
     PixelTexture, else the atlas image file in an ImageTexture. */
  TX3DRootNode *ToX3D();

private:
  friend class TZelmarSpriteSheetAnimation;
  friend class TZelmarSpriteSheetBasicAtlasGen;
  /* Set while a reader fills the sheet: editing is allowed, Modified stays. */
  bool FLoading = false;
  bool FEditMode = false;
  bool FModified = false;
  std::string FUrl;
};

/* The animation a SubTexture name belongs to (extension removed; strict: "_N" removed
   when N is an integer; trailing number: trailing digits and then one "_" removed).
   Empty results warn and give "unknown". */
std::string SpriteSheetAnimationName(const std::string &SubTextureName, TAnimationNaming Naming);

/* The registered load function of both formats. */
TX3DRootNode *LoadSpriteSheetModel(TStream &Stream, const std::string &BaseUrl,
                                   const TZelmarSceneLoadOptions *Options);

/* Registers "application/x-zelmar-sprite-sheet" and "application/x-starling-sprite-sheet". */
void RegisterSpriteSheetFormats();

} // namespace zelmar
