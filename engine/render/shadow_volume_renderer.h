#pragma once
// Stencil shadow volumes from the main light of a scene. TGLShadowVolumeRenderer
// classifies each caster by its bounding box (whether its shadow can be seen at all, and
// whether the camera's near plane may cut its volume, which needs the depth-fail counting,
// "z-fail", instead of the cheaper depth-pass, "z-pass") and sets the two-sided stencil
// operations. RenderShapeShadowVolume builds the volume of one shape on the processor, in
// world coordinates with the far side at infinity (w = 0), and draws it touching only
// depth and stencil. RenderSceneWithShadowVolumes draws a whole scene: everything with the
// main light off, the volumes into the stencil buffer, then again with the light on where
// the stencil count is 0 (a scene whose ReceiveShadowVolumes is false: lit, once).
//
// TGLShadowVolumeRenderer::Render draws a whole world the same way through the passes
// of a caller (a viewport): the world's shapes filtered by blending and by whether they
// receive shadow volumes, and a walk that lets every scene draw its casters' volumes.
//
// Volumes reach infinity: they are drawn with depth clamping, so the finite far plane of
// the camera does not cut them.
//
// Main thread only, with the GL context current.

#include <memory>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/math/boxes.h"
#include "engine/math/frustum.h"
#include "engine/math/vectors.h"
#include "engine/transform/render_params.h"

namespace zelmar {

class TGLSLProgram;
class TShapeShadowVolumes;
class TRenderer;
class TZelmarScene;
struct TRenderCamera;

class TGLShadowVolumeRenderer : public TBaseShadowVolumeRenderer {
  ZELMAR_CLASS_NAME(TGLShadowVolumeRenderer)
public:
  TGLShadowVolumeRenderer();
  ~TGLShadowVolumeRenderer() override;

  /* Draws one pass of the world's collected shapes. */
  using TRenderOnePassEvent = TDelegate<void(const TRenderOnePassParams &PassParams)>;
  /* Lets every caster of the world draw its volume (InitCaster, RenderShapeShadowVolume). */
  using TRenderShadowVolumesEvent = TDelegate<void()>;
  /* The whole frame, after InitFrustumAndLight: the opaque shapes that do not receive
     shadow volumes, lit; the receivers with the light off (DisableShadowVolumeCastingLights);
     the volumes into the stencil buffer (cleared by the caller before); the receivers
     again, lit, where the stencil count is 0 (InsideStencilTest); with ShadowVolumesRender
     the volumes themselves, see-through; then, unless WithBlended is false, every blended
     shape, lit. Params.InternalPass grows by one after the volumes. */
  void Render(TRenderParams &Params, const TRenderOnePassEvent &RenderOnePass,
              const TRenderShadowVolumesEvent &RenderShadowVolumes, bool WithBlended = true);

  /* Once per frame: the camera frustum (world coordinates) and the light, (position, 1)
     or (direction, 0). */
  void InitFrustumAndLight(const TFrustum &Frustum, const TVector4 &LightPosition);
  /* False when Box is empty or wholly outside a frustum plane that holds the light. */
  bool CasterShadowPossiblyVisible(const TBox3D &Box) const;
  /* Whether Box meets the region between the light and the near rectangle. */
  bool ZFailNeeded(const TBox3D &Box) const;
  /* Classifies one caster (world box), counts it and sets the stencil operations when
     they change; read the three results afterwards. */
  void InitCaster(const TBox3D &Box);
  bool CasterShadowVisible() const { return FCasterShadowPossiblyVisible; }
  bool ZFail() const { return FZFail; }
  bool ZFailAndLightCap() const { return FZFailAndLightCap; }
  const TVector4 &LightPosition() const { return FLightPosition; }

  /* Draws the volume of one shape (caster triangles in local coordinates placed by
     ShapeTransform) with the view-projection ViewProjection. LightCap and DarkCap close
     it at the caster and at infinity; ForceOpaque treats a blended shape as opaque;
     WholeSceneManifold lets border edges act as silhouette edges. Returns the triangles
     drawn. */
  Integer RenderShapeShadowVolume(TShapeShadowVolumes &Volumes, const TMatrix4 &ViewProjection,
                                  const TMatrix4 &ShapeTransform, bool LightCap, bool DarkCap, bool Blended,
                                  bool WholeSceneManifold);

  bool Count = true;
  /* Also draws the volumes, see-through, over the picture (for debugging). */
  bool ShadowVolumesRender = false;
  /* The rendering camera of the frame, for the casters drawing their volumes: its
     projection times its view, and its position (world coordinates). */
  TMatrix4 ViewProjection = TMatrix4::Identity();
  TVector3 CameraPosition{0, 0, 0};
  /* Volume triangles drawn by RenderShapeShadowVolume since InitFrustumAndLight (the
     see-through ones included). */
  Integer CountVolumeTriangles = 0;
  Integer CountCasters = 0, CountShadowsNotVisible = 0, CountZPass = 0, CountZFailNoLightCap = 0,
          CountZFailAndLightCap = 0;
  /* Stencil operation changes issued this frame. */
  Integer CountStencilSetups = 0;

private:
  void Flush(const TMatrix4 &ViewProjection);

  TFrustum FFrustum;
  TFrustumPoints FFrustumPoints;
  TVector4 FLightFrustumPlanes[6];
  Integer FLightFrustumPlanesCount = 0;
  TVector4 FLightPosition{0, 0, 0, 1};
  bool FCasterShadowPossiblyVisible = false, FZFail = false, FZFailAndLightCap = false;
  bool FStencilSetupDone = false, FLastZFail = false;
  std::unique_ptr<TGLSLProgram> FProgram;
  std::vector<TVector4> FVertices;
  std::vector<Byte> FSide;
};

/* Stencil bits of the current drawing buffer. */
Integer CurrentStencilBits();

/* What one RenderSceneWithShadowVolumes did. */
struct TShadowVolumesStatistics {
  bool MainLight = false;
  bool StencilAvailable = false;
  bool WholeSceneManifold = false;
  Integer Casters = 0, ShadowsNotVisible = 0, ZPass = 0, ZFail = 0;
  Integer VolumeTriangles = 0;
};

/* Draws Scene with stencil shadow volumes from its main light (the light with
   shadowVolumesMain). Without a main light it draws as usual; without stencil bits it
   warns once (category "Renderer") and draws without volumes. The stencil buffer is
   cleared here. */
void RenderSceneWithShadowVolumes(TZelmarScene &Scene, TRenderer &Renderer, const TRenderCamera &Camera,
                                  const TMatrix4 &SceneTransform,
                                  TShadowVolumesStatistics *Statistics = nullptr);

} // namespace zelmar
