#pragma once
// Screen-space ambient occlusion and screen-space reflections: screen effects that read
// the depth of the frame. The viewport puts them before its world's ScreenEffect nodes
// (TZelmarViewport::SetScreenSpaceAmbientOcclusion, SetScreenSpaceReflections; "zelmar
// view --ssao --ssr" and "zelmar render --ssao --ssr" turn them on).
// Main thread only; linking and drawing need the GL context current.
#include <string>

#include "engine/math/vectors.h"
#include "engine/viewport/screen_effects.h"

namespace zelmar {

/* The fragment code of the ambient-occlusion effect (after the effect library). */
const std::string &ScreenSpaceAmbientOcclusionShader();
/* The fragment code of the reflections effect (after the effect library). */
const std::string &ScreenSpaceReflectionsShader();

/* Darkens each pixel by how much nearer the depth of the pixels on two rings around it
   is (near 1 and far 1000 as depth planes). Needs the depth texture. */
class TSSAOScreenEffect : public TGLSLScreenEffect {
  ZELMAR_CLASS_NAME(TSSAOScreenEffect)
public:
  TSSAOScreenEffect();
  bool PrepareUniforms(Cardinal &BoundTextureUnits) override;
};

/* Mixes into each pixel the colour of the surface its reflected view ray meets on the
   screen, by SurfaceGlossiness and a fade with distance and towards the screen's edges.
   The owner sets the camera's view-projection matrix and world position before drawing.
   Needs the depth texture. */
class TSSRScreenEffect : public TGLSLScreenEffect {
  ZELMAR_CLASS_NAME(TSSRScreenEffect)
public:
  TSSRScreenEffect();
  bool PrepareUniforms(Cardinal &BoundTextureUnits) override;
  Single SurfaceGlossiness = 0.5f;
  /* Projection x view of the camera the frame was drawn with. */
  TMatrix4 ViewProjectionMatrix = TMatrix4::Identity();
  TVector3 CameraPosition{0, 0, 0};
};

} // namespace zelmar
