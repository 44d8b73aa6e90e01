// A shape skinned in the vertex shader casts into a shadow map with its generated program
// (which deforms it). Into a variance shadow map that program writes a colour, not the
// depth moments: the renderer warns about it (once per renderer); a classic map gives no warning.

#include <gtest/gtest.h>

#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_options.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_skin_mesh_calculation.h"
#include "render_test_pictures.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace skin_shadow_maps_gl_test {

/* A plane under a spot light that casts shadows, and a skinned triangle above it. */
const char *const SceneText = R"(#X3D V4.0 utf8
PROFILE Interchange
Viewpoint { position 0 6 6 orientation 1 0 0 -0.785 }
SpotLight { location 0 4 0 direction 0 -1 0 cutOffAngle 1 beamWidth 1 ambientIntensity 0 shadows TRUE }
Shape {
  appearance Appearance { material Material { } }
  geometry IndexedFaceSet {
    coord Coordinate { point [ -3 0 3, 3 0 3, 3 0 -3, -3 0 -3 ] }
    coordIndex [ 0 1 2 3 -1 ]
  }
}
DEF TheSkin Skin {
  skeleton Transform { children DEF Joint0 Transform { translation 0 1.5 0 } }
  joints USE Joint0
  shapes Shape {
    appearance Appearance { material Material { diffuseColor 1 0 0 } }
    geometry IndexedTriangleSet {
      solid FALSE
      index [0 1 2]
      coord Coordinate { point [-1 0 -1, 1 0 -1, 0 0 1] }
      normal Normal { vector [0 1 0, 0 1 0, 0 1 0] }
      skinWeights0 [1 0 0 0, 1 0 0 0, 1 0 0 0]
      skinJoints0 [0 0 0 0, 0 0 0 0, 0 0 0 0]
    }
  }
}
)";

constexpr const char *VarianceWarning =
    "TODO: rtVarianceShadowMap is not correct togetehr with skinned animation on shaders";

TEST(SkinShadowMaps, VarianceMapWarnsOnceForAShapeSkinnedOnTheGpu)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  struct TCase {
    const char *Name;
    TShadowSampling Sampling;
    Integer Warnings;
  };
  const TCase Cases[] = {{"classic map", ssPCF16, 0}, {"variance map", ssVarianceShadowMaps, 1}};
  for (const TCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TTempDir Dir;
    TLogCapture Log;
    TGLContextRequirements Requirements(nullptr);
    THiddenGLWindow Window(Requirements, 64, 64);
    ASSERT_TRUE(SkinningCapabilities().ShadersCanSkin);
    TRendererCache Cache;
    {
      WriteText(Dir.File("scene.x3dv"), SceneText);
      TZelmarScene Scene(nullptr);
      Scene.LoadUrl(Dir.File("scene.x3dv"));
      Scene.SetProcessEvents(true);
      Scene.AdvanceTime(0.1);
      auto *Skin = dynamic_cast<TSkinNode *>(
          Scene.RootNode()->FindNodeByName(TSkinNode::StaticClass(), "TheSkin", false));
      ASSERT_NE(Skin, nullptr);
      EXPECT_NE(Skin->InternalMeshCalculation(), mcCpu);
      TZelmarRenderOptions Options(nullptr);
      Options.SetShadowSampling(Case.Sampling);
      RenderSceneToImage(Scene, Cache, 64, 64, TVector3(0.1f, 0.1f, 0.1f), -1, nullptr, &Options);
      EXPECT_TRUE(Scene.ShadowMapsUsed());
      Scene.GLContextClose();
    }
    EXPECT_EQ(Log.CountWarnings(VarianceWarning), Case.Warnings) << Log.WarningText();
  }
}

} // namespace skin_shadow_maps_gl_test
