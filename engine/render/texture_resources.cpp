/*
 * Decides how a 2D texture node is sampled and makes its GL texture on first use. PrepareTexture2D
 * stores the outcome on the node as a TTexture2DResource, and later calls answer from that record.
 * A still image is a counted reference in a TRendererCache, given back when the record is
 * destroyed, while a movie's frames belong to the record itself and the one to show is picked anew
 * on each call. A failed load is stored as well, with name 0.
 */
#include "engine/render/texture_resources.h"

#include <memory>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_images.h"
#include "engine/gl/videos.h"
#include "engine/images/images.h"
#include "engine/render/render_caches.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_appearance_enums.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/fields/x3d_fields_vrml1.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

namespace zelmar {

// The inner call settles the options' filter against the engine default, and that result is the
// default for the node's own filter. With minDefault on the node and minFastest in the options,
// the inner call gives minNearest and the outer one returns it; minNicest on the node gives
// minLinearMipmapLinear whatever the options say.
TMinificationFilter ResolveMinification(TAutoMinificationFilter Filter, TAutoMinificationFilter OptionsFilter)
{
  const auto Plain = [](TAutoMinificationFilter F, TMinificationFilter Default) {
    if (F == minFastest)
      return minNearest;
    if (F == minNicest)
      return minLinearMipmapLinear;
    if (F == minDefault || Byte(F) > Byte(minLinearMipmapLinear))
      return Default;
    // Converts by number, so the concrete filters must keep the same ordinals in both enums, with
    // minLinearMipmapLinear the last of them.
    return TMinificationFilter(Byte(F));
  };
  return Plain(Filter, Plain(OptionsFilter, DefaultMinificationFilter));
}

TMagnificationFilter ResolveMagnification(TAutoMagnificationFilter Filter,
                                          TAutoMagnificationFilter OptionsFilter)
{
  const auto Plain = [](TAutoMagnificationFilter F, TMagnificationFilter Default) {
    if (F == magFastest)
      return magNearest;
    if (F == magNicest)
      return magLinear;
    if (F == magDefault || Byte(F) > Byte(magLinear))
      return Default;
    // The same pairing of ordinals is needed here, with magLinear as the last concrete filter.
    return TMagnificationFilter(Byte(F));
  };
  return Plain(Filter, Plain(OptionsFilter, DefaultMagnificationFilter));
}

Cardinal RepeatToWrap(bool Repeat)
{
  if (Repeat)
    return GL_REPEAT;
  // Falls back to the plain GL constant while there is no features record or its clamp mode is 0.
  return GLFeatures() && GLFeatures()->ClampToEdgeMode != 0 ? GLFeatures()->ClampToEdgeMode
                                                            : GL_CLAMP_TO_EDGE;
}

namespace {

Cardinal BoundaryWrap(TBoundaryMode Mode)
{
  switch (Mode) {
  case bmMirroredRepeat:
    return GL_MIRRORED_REPEAT;
  case bmRepeat:
    return GL_REPEAT;
  // Modes other than the two repeating ones clamp to the edge, the unsupported CLAMP_TO_BOUNDARY
  // included, as the warning in DecideTextureParameters2D tells the user.
  default:
    return RepeatToWrap(false);
  }
}

/* The texture of one node: an image's, released through the cache that made it, or a
   movie's frames (one texture each, owned here). */
class TTexture2DResource : public TInternalRendererResource {
  ZELMAR_CLASS_NAME(TTexture2DResource)
public:
  // Set only once a reference was obtained, and used by the destructor, so the cache must outlive
  // this record.
  TRendererCache *Cache = nullptr;
  Cardinal GLName = 0;
  TAlphaChannel Alpha = acNone;
  // Not owned; set together with Frames, since Current reads it whenever there are frames.
  TMovieTextureNode *Movie = nullptr;
  std::unique_ptr<TGLVideo3D> Frames;
  ~TTexture2DResource() override
  {
    if (Cache != nullptr && GLName != 0)
      Cache->TextureImage_DecReference(GLName);
  }
  /* The texture to show now: a movie's frame at speed x elapsed time (from the end when
     speed is negative), looping when the node loops; else GLName. */
  Cardinal Current() const
  {
    if (Frames == nullptr || Frames->Items.empty())
      return GLName;
    // Played backwards, time runs down from the end: at speed -1, with 4 seconds of frames and 1
    // second elapsed, -1 + 4 gives the frame at 3 seconds.
    double Time = double(Movie->Speed()) * Movie->TimeFunctionality()->ElapsedTime();
    if (Movie->Speed() < 0)
      Time += Frames->TimeDuration();
    const Integer Index =
        TVideo::IndexFromTime(Time, Frames->Count, Frames->FramesPerSecond, Movie->Loop(), false);
    return Frames->Items[std::size_t(Index)];
  }
};

} // namespace

TTextureParameters DecideTextureParameters2D(const TTexturePropertiesNode *Properties, bool RepeatS,
                                             bool RepeatT, TAutoMinificationFilter OptionsMinification,
                                             TAutoMagnificationFilter OptionsMagnification)
{
  TTextureParameters P;
  // A properties node overrides RepeatS and RepeatT entirely; without one, anisotropy and the GUI
  // flag keep the defaults of TTextureParameters.
  if (Properties != nullptr) {
    P.Filter.Minification = ResolveMinification(Properties->MinificationFilter(), OptionsMinification);
    P.Filter.Magnification = ResolveMagnification(Properties->MagnificationFilter(), OptionsMagnification);
    P.Anisotropy = Properties->AnisotropicDegree();
    P.GUITexture = Properties->GuiTexture();
    // R matters only for the warning, as a 2D texture has just two wrap modes.
    const TBoundaryMode S = Properties->BoundaryModeS(), T = Properties->BoundaryModeT(),
                        R = Properties->BoundaryModeR();
    if (S == bmClampToBoundaryUnsupported || T == bmClampToBoundaryUnsupported ||
        R == bmClampToBoundaryUnsupported)
      WriteWarning("VRML/X3D",
                   "Boundary mode CLAMP_TO_BOUNDARY is not supported. Behaves like CLAMP_TO_EDGE.");
    P.Wrap = {BoundaryWrap(S), BoundaryWrap(T)};
  } else {
    P.Filter.Minification = ResolveMinification(minDefault, OptionsMinification);
    P.Filter.Magnification = ResolveMagnification(magDefault, OptionsMagnification);
    P.Wrap = {RepeatToWrap(RepeatS), RepeatToWrap(RepeatT)};
  }
  return P;
}

Cardinal PrepareTexture2D(TRendererCache &Cache, TAbstractTextureNode &Node, TAlphaChannel &Alpha,
                          TAutoMinificationFilter OptionsMinification,
                          TAutoMagnificationFilter OptionsMagnification)
{
  Alpha = acNone;
  auto *Texture = dynamic_cast<TAbstractTexture2DNode *>(&Node);
  if (Texture == nullptr)
    return 0;
  // Reused are an image from this same cache, movie frames whatever the cache, and an empty
  // result, so that a failed load is not retried and warned about at every call. The filters
  // passed in then have no effect. An image from another cache is passed over and a new record is
  // made.
  if (auto *Existing = dynamic_cast<TTexture2DResource *>(Node.InternalRendererResource()))
    if (Existing->Cache == &Cache || Existing->Frames != nullptr || Existing->GLName == 0) {
      Alpha = Existing->Alpha;
      return Existing->Current();
    }
  auto Resource = std::make_unique<TTexture2DResource>();
  const TEncodedImage *Image = nullptr;
  TVideo *Video = nullptr;
  if (Texture->IsTextureImage())
    Image = Texture->TextureImage();
  else if (Texture->IsTextureVideo() && Texture->TextureVideo()->Count() != 0) {
    // The first frame stands for the whole video if the node turns out to have no time to follow;
    // a video without frames leaves Image null and ends as an empty record.
    Video = Texture->TextureVideo();
    Image = &Video->Items(0);
  }
  if (Image != nullptr) {
    bool RepeatS = Texture->RepeatS(), RepeatT = Texture->RepeatT();
    if (auto *Texture2 = dynamic_cast<TTexture2Node_1 *>(Texture)) {
      // wrapS and wrapT: REPEAT (0) or CLAMP.
      RepeatS = Texture2->FdWrapS->Value() == 0;
      RepeatT = Texture2->FdWrapT->Value() == 0;
    }
    const TTextureParameters P = DecideTextureParameters2D(Texture->TextureProperties(), RepeatS, RepeatT,
                                                           OptionsMinification, OptionsMagnification);
    try {
      auto *Movie = dynamic_cast<TMovieTextureNode *>(Texture);
      if (Video != nullptr && Movie != nullptr && Movie->TimeFunctionality() != nullptr) {
        // Every frame on the GPU: the one shown follows the node's time at each draw.
        Resource->Frames = std::make_unique<TGLVideo3D>(*Video, P.Filter, P.Wrap, P.GUITexture, P.Anisotropy);
        Resource->Movie = Movie;
      } else {
        Resource->GLName = Cache.TextureImage_IncReference(*Image, Texture->TextureUsedFullUrl(), P.Filter,
                                                           P.Anisotropy, P.Wrap, P.GUITexture, false);
        // Comes after the call that may throw, so a failed load leaves nothing for the destructor
        // to release.
        Resource->Cache = &Cache;
      }
      // Reached only after a successful load; otherwise Alpha stays acNone beside the name 0.
      Resource->Alpha = Texture->AlphaChannelFinal();
    } catch (const ETextureLoadError &E) {
      WriteWarning("VRML/X3D", "Cannot load texture to OpenGL: " + std::string(E.what()));
    }
  }
  Alpha = Resource->Alpha;
  // Must be read before release, which leaves Resource null.
  const Cardinal GLName = Resource->Current();
  Node.SetInternalRendererResource(Resource.release());
  return GLName;
}

} // namespace zelmar
