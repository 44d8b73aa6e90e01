#pragma once
// Textures rendered from the scene itself:
// - GeneratedCubeMapTexture: the six views from the centre of the shape's box (plus the
//   node's bias) into a cube map, the shape itself left out;
// - RenderedTexture: what a viewpoint (the node's, else the current camera) sees, into a
//   2D texture of the node's dimensions; through a ViewpointMirror in its viewpoint field,
//   the mirror image of the world in the plane of its shape (below); its background and
//   fog fields replace the bound ones in the texture, and the shapes below its
//   excludeNodes are left out of it;
// - GeneratedShadowMap: the depth seen from the node's light (the shapes that cast
//   shadows), into a 2D depth texture read as a grey image.
//
// A node gets its GL texture (magenta until first rendered) as its renderer resource when
// a shape using it prepares its textures, or when UpdateGeneratedTextures first renders it.
// UpdateGeneratedTextures runs before a frame: it renders, through the caller's function
// that draws the world from a camera, every texture whose update rule asks for it
// (x3d_nodes_generated_textures.h: NONE never, NEXT_FRAME_ONLY once, ALWAYS after the
// world changed), then records the generation.
//
// A mirror (RenderedTexture { viewpoint ViewpointMirror { } } on a flat shape whose
// texture coordinates come from TextureCoordinateGenerator { mode "MIRROR-PLANE" }):
// the plane of the shape's coordinates in world space (the sum of the unit normals of
// the triangle fan from the first point); the camera is the main camera reflected in
// that plane, looking at the plane straight on through the rectangle the shape's box
// covers on it, its near plane distanceFromShape beyond the plane (what is behind the
// mirror is not seen). The shape keeps that plane and rectangle (TGLShape::MirrorPlane)
// for its texture coordinates. Without a known camera, a unique placement of the scene,
// coordinates or a plane, the texture shows the normal view, with a warning once.
//
// Sizes come from the model and are clamped: each side at most
// Limits().GeneratedTextureMaxSize and the GL's maximum (cube maps: its cube-map maximum),
// rounded up to a power of two (RenderedTexture keeps its size when its TextureProperties
// say guiTexture and the GL takes any size); each correction is warned about.
//
//   TGeneratedTexturesView View;            // the main camera, counters, frame number
//   UpdateGeneratedTexturesOfScenes(Scenes, Renderer, Cache, View);
//   ... then draw the frame ...
//
// Main thread only; the GL context must be current.

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/gl/render_options.h"
#include "engine/math/vectors.h"
#include "engine/render/shader_generator.h"
#include "engine/transform/render_params.h"
#include "engine/transform/root_transform.h"

namespace zelmar {

class TAbstractBackgroundNode;
class TAbstractTextureNode;
class TFogNode;
class TGeneratedCubeMapTextureNode;
class TGeneratedTextureUpdate;
class TRenderedTextureNode;
class TRenderer;
class TRendererCache;
class TShape;
class TZelmarScene;
struct TRenderCamera;
class TX3DNode;

/* A set of nodes (a RenderedTexture's excludeNodes with everything below them). */
using TX3DNodeSet = std::unordered_set<const TX3DNode *>;

/* What a generated view shows other than the world as it is (a RenderedTexture's own
   fields); the defaults: the world as it is. */
struct TGeneratedViewSettings {
  /* Drawn behind the world instead of the bound background (null: the bound one). */
  TAbstractBackgroundNode *Background = nullptr;
  /* Replaces the bound Fog (null: the bound one). */
  TFogNode *Fog = nullptr;
  /* Shapes whose Shape or geometry node is in the set are not drawn (null: none). */
  const TX3DNodeSet *Excluded = nullptr;
};

/* The camera moved: every RenderedTexture of Scene needs an update (ALWAYS renders it
   in the next update). */
void GeneratedTexturesCameraChanged(TZelmarScene &Scene);

/* What updating the textures of one frame needs to know of the world. */
struct TGeneratedTexturesView {
  /* The main camera's view in world space, when known (else the current viewpoint's). */
  bool CameraViewKnown = false;
  TViewVectors CameraView{{0, 0, 10}, {0, 0, -1}, {0, 1, 0}};
  /* Near and far planes of the generated views (not of the shadow maps: their light's). */
  Single ProjectionNear = 0.01f, ProjectionFar = 1000;
  /* The world's change counters: all visible changes, geometry changes only. A counter
     larger than at a texture's last generation sets its UpdateNeeded (the geometry
     counter for shadow maps). */
  Int64 VisibleChangeCounter = 0, GeometryChangeCounter = 0;
  /* Colour the generated views are cleared with before RenderFunction draws. */
  TVector4 ClearColor{0, 0, 0, 1};
  /* Places the scene in the world (as for drawing it): the cameras given to
     RenderFunction are in world space. SceneTransformUnique: false when the scene is in
     the world more than once (SceneTransform then places one of them; no mirrors). */
  TMatrix4 SceneTransform = TMatrix4::Identity();
  bool SceneTransformUnique = true;
  /* The update frame (TFramesPerSecond::UpdateFrameNumber): a scene updates its textures
     once per frame, however often it is asked. 0: every call updates. */
  QWord FrameNumber = 0;
};

/* Renders Scene's generated textures whose update rule asks for it (see above); answers
   how many were rendered. Around each rendering the scene leaves out the shape carrying
   a generated cube map, and a shadow map sees only shadow casters. Nothing when
   View.FrameNumber is that of the scene's last update. When a texture's output events
   rebuild the scene (a route loading an Inline), the textures after it wait for the
   next update. */
Integer UpdateGeneratedTextures(TZelmarScene &Scene, const TRenderFromViewFunction &RenderFunction,
                                const TGeneratedTexturesView &View);

/* Before a frame of a world made of Scenes: each scene's generated textures (placed by
   its world transformation when it has one) see every scene, drawn with Renderer, the
   first scene's bound background behind; a shadow map sees only the shadow casters of
   every scene. View's SceneTransform is replaced by each scene's own. Answers how many
   textures were rendered. */
Integer UpdateGeneratedTexturesOfScenes(const std::vector<TZelmarScene *> &Scenes, TRenderer &Renderer,
                                        TRendererCache &Cache, TGeneratedTexturesView View);

/* The GL texture of a generated texture node (made on the first call, kept as the node's
   renderer resource); Type gets tt2D or ttCubeMap. 0 for other nodes and when the texture
   cannot be made (warned once, not retried). */
Cardinal PrepareGeneratedTexture(TAbstractTextureNode &Node, TTextureType &Type,
                                 TAutoMinificationFilter OptionsMinification = minDefault,
                                 TAutoMagnificationFilter OptionsMagnification = magDefault);

/* The side of a cube map face for a requested size (see above; warns on a correction).
   MaxGLSize <= 0: no GL limit known. */
Integer GeneratedCubeMapSize(Integer Requested, Integer MaxGLSize, const std::string &NodeName);
/* The rendered texture size for requested Width x Height (see above; warns on a correction). */
void GeneratedTexture2DSize(Integer &Width, Integer &Height, bool AnySize, Integer MaxGLSize,
                            const std::string &NodeName);

} // namespace zelmar
