#pragma once
// Any image file the image layer reads, loaded as a model: one flat rectangle centred
// on the origin in the XY plane, one pixel per unit, unlit and textured with the image
// (or with a part of it chosen in the URL anchor).
//
//   TX3DNodeOwner<TX3DRootNode> Root(LoadNode("hero.png#left:16,bottom:8,width:32,height:16"));
//
// Anchor settings (keys ignoring case; decimal integers in pixels): "left", "bottom"
// (image rows counted from the bottom), "width", "height" (0 or absent: the image's
// own). Other keys are warnings (category "LoadNode(Image)"). Main thread only.

#include <string>

#include "engine/base/streams.h"

namespace zelmar {

class TX3DRootNode;
struct TZelmarSceneLoadOptions;

/* Reads the image in Stream by the MIME type of BaseUrl. Raises Exception for a MIME
   type that is not a loadable image, EConvertError for an anchor value that is not an
   integer; the image layer's errors pass on. The caller owns the result. */
TX3DRootNode *LoadImageAsNode(TStream &Stream, const std::string &BaseUrl,
                              const TZelmarSceneLoadOptions *Options);

/* Registers every loadable image MIME type (and extension) with the model format registry. */
void RegisterImageAsModelFormat();

} // namespace zelmar
