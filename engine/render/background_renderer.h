#pragma once
// The background of a scene: the sky and ground sphere of an X3D background node (colours
// interpolated between their angles, the ground drawn over the sky up to its last angle)
// and the six textured sides of Background (url fields) or TextureBackground (texture
// fields) on a cube inside that sphere. It turns with the camera, never moves with it,
// and writes no depth.
//
// Main thread only; the GL context must be current while drawing and freeing.

#include <array>
#include <span>
#include <memory>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/gl/glsl_program.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TAbstractBackgroundNode;
class TAbstractTextureNode;
class TRendererCache;
struct TRenderCamera;

/* The colour of the sky and ground sphere at the polar angle Angle (0 up, pi down), as
   the X3D standard defines it; the last sky colour beyond the last sky angle, the ground
   over the sky up to the last ground angle (measured from the bottom). Empty sky colours
   give black. */
TVector3 BackgroundSphereColor(std::span<const TVector3> SkyColor, std::span<const Single> SkyAngle,
                               std::span<const TVector3> GroundColor, std::span<const Single> GroundAngle,
                               Single Angle);

class TBackgroundRenderer {
public:
  explicit TBackgroundRenderer(TRendererCache &Cache);
  ~TBackgroundRenderer();
  TBackgroundRenderer(const TBackgroundRenderer &) = delete;
  TBackgroundRenderer &operator=(const TBackgroundRenderer &) = delete;

  /* Draws Node's background seen along Camera (its rotation only), turned by Rotation
     (axis, angle in radians) besides the node's own transformation; the depth buffer is
     neither read nor written. The geometry is built for a new node and after Invalidate. */
  void Render(TAbstractBackgroundNode &Node, const TRenderCamera &Camera,
              const TVector4 &Rotation = TVector4(0, 1, 0, 0));
  /* The next Render rebuilds the geometry (the node's fields changed). */
  void Invalidate() { FNode = nullptr; }

private:
  void Build(TAbstractBackgroundNode &Node);
  void FreeSideTextures();

  TRendererCache &FCache;
  TAbstractBackgroundNode *FNode = nullptr;
  std::unique_ptr<TGLSLProgram> FColorProgram, FTextureProgram;
  /* Sphere triangles: position (3) and colour (3) per vertex. */
  std::vector<Single> FSphere;
  /* Side texture nodes held alive while drawn, and whether this renderer owns them. */
  std::array<TAbstractTextureNode *, 6> FSides{};
  bool FOwnsSides = false;
};

} // namespace zelmar
