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
// (sprite_sheet_atlas.cpp). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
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

class TZelmarSpriteSheetAnimation;

/* One frame. Pixels; Y counts from the bottom of the atlas image. */
class TZelmarSpriteSheetFrame {
public:
  Integer X = 0, Y = 0, Width = 0, Height = 0;
  bool Trimmed = false;
  /* The full frame: offsets as in the file and its untrimmed size; 0, 0, Width,
     Height for an untrimmed frame. */
  Integer FrameX = 0, FrameY = 0, FrameWidth = 0, FrameHeight = 0;
  /* The frame's own pixels (full frame size), when it has them. */
  std::unique_ptr<TZelmarImage> FrameImage;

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
};

class TZelmarSpriteSheetAnimation {
public:
  std::string Name;
  Single FramesPerSecond = 8;
  std::vector<std::unique_ptr<TZelmarSpriteSheetFrame>> Frames;

  /* A new frame of the image at the end (SetFrameImage). */
  TZelmarSpriteSheetFrame *AddFrame(const TZelmarImage &Image);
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
};

enum class TAnimationNaming { anStrictUnderscore, anTrailingNumber };

class TZelmarSpriteSheet {
public:
  std::vector<std::unique_ptr<TZelmarSpriteSheetAnimation>> Animations;
  /* URL of the sheet file (engine format only). */
  std::string Url;
  /* Full URL of the atlas image, and the path as written in the file. */
  std::string ImageUrl;
  std::string RelativeImagePath;
  Integer AtlasWidth = 1024, AtlasHeight = 1024;
  /* The largest atlas RegenerateAtlas may make. */
  Integer MaxAtlasWidth = 1024, MaxAtlasHeight = 1024;
  /* The atlas made by RegenerateAtlas (RGBA), owned. */
  std::unique_ptr<TZelmarImage> AtlasImage;
  /* Unsaved changes exist: Save makes a new atlas first. */
  bool Modified = false;
  /* Set before Load: every frame read gets its pixels cut from the atlas image
     (FrameImage), so that the sheet can be packed again and saved. */
  bool EditMode = false;

  TZelmarSpriteSheet();
  ~TZelmarSpriteSheet();

  /* The animation named Name, appended (8 frames per second) when there is none. */
  TZelmarSpriteSheetAnimation *AddAnimation(const std::string &Name);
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
