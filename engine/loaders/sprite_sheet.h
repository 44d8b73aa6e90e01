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
// Frames are bounded by Limits().X3DMaxNodes. Read only (no editing yet). Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/base/streams.h"

namespace zelmar {

class TX3DRootNode;
struct TZelmarSceneLoadOptions;

/* A sprite sheet that cannot be read (wrong root, atlas outside the sheet's folder,
   too many frames, a bad size). */
ZELMAR_DECLARE_EXCEPTION(ESpriteSheetReadError, EDataError)

class TZelmarSpriteSheetAnimation;

/* One frame. Pixels; Y counts from the bottom of the atlas image. */
class TZelmarSpriteSheetFrame {
public:
  Integer X = 0, Y = 0, Width = 0, Height = 0;
  bool Trimmed = false;
  /* The full frame: offsets as in the file and its untrimmed size; 0, 0, Width,
     Height for an untrimmed frame. */
  Integer FrameX = 0, FrameY = 0, FrameWidth = 0, FrameHeight = 0;
};

class TZelmarSpriteSheetAnimation {
public:
  std::string Name;
  Single FramesPerSecond = 8;
  std::vector<std::unique_ptr<TZelmarSpriteSheetFrame>> Frames;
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

  /* Reads the document in Stream; Url (anchor included) gives the format by MIME type
     ("application/x-starling-sprite-sheet" and "application/xml" are Starling) and the
     Starling anchor settings "fps" and "anim-naming". */
  void Load(TStream &Stream, const std::string &Url);
  /* The animation named Name, or null. */
  TZelmarSpriteSheetAnimation *AnimationByName(const std::string &Name) const;
  /* A new X3D graph; the caller owns it. */
  TX3DRootNode *ToX3D() const;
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
