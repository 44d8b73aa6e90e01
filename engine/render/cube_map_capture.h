#pragma once
// Rendering the world around a point into the six faces of a cube map: into the faces of
// a GL cube-map texture, into six images, or into a new cube-map composite image; and
// capturing the light arriving at a point as spherical-harmonic coefficients
// (cube_map_sampling.h) from a 16 x 16 rendering of each face on the screen. Each face
// is seen with a 90 degree square projection, looking along CubeMapInfo[Side].Dir with
// CubeMapInfo[Side].Up.
//
// Main thread only, with the GL context current.

#include <array>
#include <functional>
#include <memory>
#include <span>

#include "engine/base/base_types.h"
#include "engine/images/composite_image.h"
#include "engine/images/images.h"
#include "engine/math/vectors.h"
#include "engine/render/generated_textures.h"
#include "engine/render/renderer.h"

namespace zelmar {

class TGLRenderToTexture;
class TShapesCollector;
class TRendererCache;

/* Collects what to draw for Camera into Collector (as TZelmarScene::CollectShapes does). */
using TCubeMapRenderEvent = std::function<void(TShapesCollector &Collector, const TRenderCamera &Camera)>;

/* The camera of one face seen from CapturePoint, with Projection. */
TRenderCamera CubeMapFaceCamera(TCubeMapSide Side, const TVector3 &CapturePoint, const TMatrix4 &Projection);

/* Renders the six faces of the cube-map texture Texture (Size x Size each) through
   RenderToTexture (its bind target becomes GL_TEXTURE_CUBE_MAP; opened by the caller),
   each face by Render with the target rtCubeMapEnvironment (Render clears what it needs).
   The render context's projection matrix and viewport are restored when all went well. */
void GLCaptureCubeMapTexture(Cardinal Texture, Integer Size, const TVector3 &CapturePoint,
                             const TRenderFromViewFunction &Render, Single ProjectionNear,
                             Single ProjectionFar, TGLRenderToTexture &RenderToTexture);

/* Renders the six faces into Images (indexed by TCubeMapSide, all of the first one's
   size; row 0 is the bottom row) through an offscreen buffer of their size. The
   projection matrix is restored; the viewport is left at the images' size. */
void GLCaptureCubeMapImages(const std::array<TRGBImage *, 6> &Images, const TVector3 &CapturePoint,
                            const TRenderFromViewFunction &Render, Single ProjectionNear,
                            Single ProjectionFar);

/* Six new Size x Size images captured by GLCaptureCubeMapImages, as a new cube-map
   composite (one level, all six sides). */
std::unique_ptr<TCompositeImage> GLCaptureCubeMapComposite(Integer Size, const TVector3 &CapturePoint,
                                                           const TRenderFromViewFunction &Render,
                                                           Single ProjectionNear, Single ProjectionFar);

/* The light arriving at CapturePoint, in grey levels times ScaleColor, as the first
   SHVector.size() (at most 25) spherical-harmonic coefficients. Each face is drawn into
   its 16 x 16 tile of the current back buffer: (ScreenX * 16 + MapScreenX, ScreenY * 16 +
   MapScreenY) of CubeMapInfo, what Render collects drawn with a renderer of Cache
   (nothing is cleared: the caller clears the tiles), then read back. The projection
   matrix is restored; the viewport is left at the last tile. */
void SHVectorGLCapture(std::span<Single> SHVector, const TVector3 &CapturePoint,
                       const TCubeMapRenderEvent &Render, Integer MapScreenX, Integer MapScreenY,
                       Single ScaleColor, TRendererCache &Cache);

} // namespace zelmar
