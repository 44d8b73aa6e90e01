#pragma once
// The zelmar-anim-frames model format: XML naming one or more animations, each a list
// of key frames (a model file, inline X3D in its XML encoding, or inline glTF JSON)
// with their times; loading bakes them into one playable X3D graph
// (animation_frames_baking.h). Registered under "application/x-zelmar-anim-frames"
// (".zelmar-anim-frames", ".banim"). Main thread only.
//
// A file whose frames lead back to itself (directly or through other animation-frames
// files) is refused with EInvalidAnimationFrames.

#include <string>

#include "engine/base/exceptions.h"
#include "engine/loaders/animation_frames_baking.h"

namespace zelmar {

class TStream;
class TX3DRootNode;
struct TZelmarSceneLoadOptions;

/* A zelmar-anim-frames file that cannot be read. */
ZELMAR_DECLARE_EXCEPTION(EInvalidAnimationFrames, Exception)

/* Reads a whole file; BaseUrl is its URL. The caller owns the list and, until it passes
   the animations to KeyFramesToX3D, their key nodes. */
TNodeInterpolator::TAnimationList ReadAnimFramesStream(TStream &Stream, const std::string &BaseUrl);
/* ReadAnimFramesStream of the file at Url. */
TNodeInterpolator::TAnimationList ReadAnimFramesUrl(const std::string &Url);
/* The registered load function: read, then bake. Options are not used. */
TX3DRootNode *LoadAnimFrames(TStream &Stream, const std::string &BaseUrl,
                             const TZelmarSceneLoadOptions *Options);

/* The key frames of a URL with a counter pattern ("frame@counter(1).obj"): the files
   for counters 0, 1, 2, ... (starting at 1 when there is no file for 0), 1/30 s apart,
   baked into one animation named "animation". Raises Exception when neither the file
   for 0 nor the one for 1 exists. LoadNode calls it (SetLoadNodeSequenceFunction). */
TX3DRootNode *LoadNodeSequence(const std::string &Url, const TZelmarSceneLoadOptions *Options);

/* Registers the format in the model format registry (loaders' start-up). */
void RegisterAnimFramesModelFormat();

} // namespace zelmar
