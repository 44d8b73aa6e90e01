#pragma once
// Cocos2d sprite sheets: a property-list XML file (".plist", ".cocos2d-plist") naming
// rectangular frames of one texture image. The result is one flat unlit shape showing
// the first frame, and per animation (frames whose names differ only by a trailing
// number: walk_01.png, walk_02.png ...) a TimeSensor named like the animation whose
// fraction drives interpolators ("<name>_Coord", "<name>_TexCoord") that replace the
// shape's corners and texture coordinates frame by frame.
//
//   TX3DNodeOwner<TX3DRootNode> Root(LoadNode("hero.plist#fps:12"));
//
// Frame data formats 2 and 3 are read (1, with a "textures" dict, is refused). Anchor
// setting "fps" (default 8; 0 or less warns and keeps the default). Warnings have the
// category "Cocos2d". The texture image is named relative to the sheet and must stay
// under its folder. Frames are bounded by Limits().X3DMaxNodes. Main thread only.

#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"

namespace zelmar {

class TX3DRootNode;
struct TZelmarSceneLoadOptions;

/* A Cocos2d plist that cannot be read; the message names the file by its display URL. */
ZELMAR_DECLARE_EXCEPTION(EInvalidCocos2dPlist, EDataError)

/* The animation a frame named FrameName belongs to: extension removed, then trailing
   digits, then (when more than one character is left) one trailing "-", "/", "\" or
   "_". An empty result warns and gives "unknown". */
std::string Cocos2dAnimationName(const std::string &FrameName);

/* The registered load function: reads the plist in Stream; BaseUrl is its URL (with
   the anchor settings). Raises EInvalidCocos2dPlist, EConvertError for a number that
   does not convert; the XML and image layers' errors pass on. The caller owns the result. */
TX3DRootNode *LoadCocos2d(TStream &Stream, const std::string &BaseUrl,
                          const TZelmarSceneLoadOptions *Options);

/* Registers "application/x-plist" and "application/x-cocos2d-sprite-sheet". */
void RegisterCocos2dFormat();

} // namespace zelmar
