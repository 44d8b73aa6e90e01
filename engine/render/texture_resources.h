#pragma once
// The renderer's resources of 2D texture nodes (ImageTexture, PixelTexture, MovieTexture):
// each node gets a GL texture through the renderer cache (a movie one texture per frame),
// kept as the node's internal renderer resource, with sampling parameters decided from
// the node's repeat fields and its TextureProperties.
//
// Main thread only; the GL context must be current.

#include "engine/base/base_types.h"
#include "engine/gl/render_options.h"
#include "engine/gl/texture_upload.h"
#include "engine/images/encoded_image.h"

namespace zelmar {

class TRendererCache;
class TAbstractTextureNode;
class TAbstractTexture2DNode;
class TTexturePropertiesNode;

/* Used where "default" remains after the render options. */
inline constexpr TMinificationFilter DefaultMinificationFilter = minLinearMipmapLinear;
inline constexpr TMagnificationFilter DefaultMagnificationFilter = magLinear;

/* An automatic filter made plain: default through the options' value (itself resolved
   with default → the unit-wide default), fastest → nearest, nicest → the best one. */
TMinificationFilter ResolveMinification(TAutoMinificationFilter Filter,
                                        TAutoMinificationFilter OptionsFilter = minDefault);
TMagnificationFilter ResolveMagnification(TAutoMagnificationFilter Filter,
                                          TAutoMagnificationFilter OptionsFilter = magDefault);

/* GL REPEAT, else the clamp-to-edge value of the GL features. */
Cardinal RepeatToWrap(bool Repeat);

struct TTextureParameters {
  TTextureFilter Filter;
  TTextureWrap2D Wrap{0, 0};
  Single Anisotropy = 1;
  bool GUITexture = false;
};

/* With Properties: its filters, anisotropy, GUI flag and boundary modes (which replace the
   repeat fields; CLAMP_TO_BOUNDARY is warned about and clamps to edge). Without: the
   options' filters, anisotropy 1, wraps from the repeat fields. */
TTextureParameters DecideTextureParameters2D(const TTexturePropertiesNode *Properties, bool RepeatS,
                                             bool RepeatT,
                                             TAutoMinificationFilter OptionsMinification = minDefault,
                                             TAutoMagnificationFilter OptionsMagnification = magDefault);

/* The GL texture of Node (kept as the node's renderer resource), made on the first call (0 when the node has
   no image or the image cannot become a texture; the failure is warned about once and not retried); Alpha
   gets the alpha channel to treat it with. Textures of other kinds give 0. A movie gives the texture of
   the frame at the node's speed x elapsed time (counted from the video's end when speed is negative),
   looping when the node's loop is TRUE, else holding the last (or first) frame; call again per draw.
   Cache must outlive the node or its renderer resource. The options' filters apply where the
   node's TextureProperties (or their absence) leave the default; a VRML 1.0 Texture2 wraps
   by its wrapS and wrapT. */
Cardinal PrepareTexture2D(TRendererCache &Cache, TAbstractTextureNode &Node, TAlphaChannel &Alpha,
                          TAutoMinificationFilter OptionsMinification = minDefault,
                          TAutoMagnificationFilter OptionsMagnification = magDefault);

} // namespace zelmar
