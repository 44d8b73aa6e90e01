// A real skinned glTF (the "simple skin" sample of Debian's assimp-testmodels) drawn at a
// bent time with skinning in the vertex shader gives the picture of skinning on the CPU
// (the scene's render options with SkinnedAnimationShaders off), while in the GPU mode the
// CPU never recomputes the vertex positions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/render_options.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/renderer_skin.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_skin_mesh_calculation.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

const std::string SimpleSkin = "/usr/share/assimp/models/glTF2/simple_skin/simple_skin.gltf";
constexpr Integer Size = 100;

bool HasDisplay()
{
  const char *D = std::getenv("DISPLAY");
  return D != nullptr && *D != '\0';
}

struct TDrawn {
  std::unique_ptr<TRGBImage> Image;
  TInternalMeshCalculation Mode = mcCpu;
  Int64 CpuShapeUpdates = -1;
  bool PointsAtBindPose = false;
  /* Fillings of the joint texture's GL texture after the first draw and after a second
     draw with the joints unchanged (-1: none made). */
  std::int64_t JointTextureUploads = -1, JointTextureUploadsAfterRedraw = -1;
};

/* Loads the sample, plays it to 1 s (its upper joint turned a quarter) and draws it. */
TDrawn DrawAtOneSecond(TRendererCache &Cache, bool SkinnedAnimationShaders)
{
  TDrawn Result;
  TZelmarRenderOptions Options(nullptr);
  Options.SetSkinnedAnimationShaders(SkinnedAnimationShaders);
  TZelmarScene Scene(nullptr);
  Scene.SetEffectiveRenderOptions(&Options);
  Scene.SetProcessEvents(true);
  Scene.LoadUrl(SimpleSkin);
  auto *Skin = dynamic_cast<TSkinNode *>(Scene.RootNode()->TryFindNode(TSkinNode::StaticClass(), false));
  if (Skin == nullptr || Skin->FdShapes->Count() != 1)
    return Result;
  auto *Shape = dynamic_cast<TAbstractShapeNode *>(Skin->FdShapes->Items(0));
  auto *Coord = dynamic_cast<TCoordinateNode *>(Shape->Geometry()->CoordField()->Value());
  const TVector3List BindPose = Coord->FdPoint->Items();
  Scene.RestartTime(0);
  Scene.AdvanceTime(1);
  Result.Image =
      RenderSceneToImage(Scene, Cache, Size, Size, TVector3(0.1f, 0.1f, 0.1f), -1, nullptr, &Options);
  Result.JointTextureUploads = JointTextureUploads(*Skin);
  RenderSceneToImage(Scene, Cache, Size, Size, TVector3(0.1f, 0.1f, 0.1f), -1, nullptr, &Options);
  Result.JointTextureUploadsAfterRedraw = JointTextureUploads(*Skin);
  Result.Mode = Skin->InternalMeshCalculation();
  Result.CpuShapeUpdates = Skin->CpuShapeUpdates();
  Result.PointsAtBindPose = Coord->FdPoint->Items().Count() == BindPose.Count();
  for (Integer I = 0; Result.PointsAtBindPose && I < BindPose.Count(); ++I)
    Result.PointsAtBindPose = TVector3::PerfectlyEquals(Coord->FdPoint->Items().Items(I), BindPose.Items(I));
  Scene.SetEffectiveRenderOptions(nullptr);
  return Result;
}

/* Pixels of the left quarter that differ from the top-left corner (the background). */
int LeftQuarterCovered(const TRGBImage &Image)
{
  const TVector3Byte Background = Image.Pixels()[0];
  int Covered = 0;
  for (unsigned Y = 0; Y < Image.Height(); ++Y)
    for (unsigned X = 0; X < Image.Width() / 4; ++X)
      Covered += Image.Pixels()[Y * Image.Width() + X] == Background ? 0 : 1;
  return Covered;
}

/* Pixels whose channels differ by more than Tolerance. */
int DifferentPixels(const TRGBImage &A, const TRGBImage &B, int Tolerance)
{
  int Count = 0;
  for (unsigned I = 0; I < A.Width() * A.Height(); ++I) {
    const TVector3Byte P = A.Pixels()[I], Q = B.Pixels()[I];
    const bool Differs = std::abs(int(P.X) - int(Q.X)) > Tolerance ||
                         std::abs(int(P.Y) - int(Q.Y)) > Tolerance ||
                         std::abs(int(P.Z) - int(Q.Z)) > Tolerance;
    Count += Differs ? 1 : 0;
  }
  return Count;
}

} // namespace

/* Both GPU forms, joint matrices in uniforms and in a float joint texture, draw the CPU
   picture; the CPU never recomputes the vertices for them. */
TEST(SkinnedGltfOnGpu, DrawsTheCpuPictureWithoutRecomputingVertices)
{
  if (!std::filesystem::exists(SimpleSkin))
    GTEST_SKIP() << "assimp-testmodels not installed (" << SimpleSkin << ")";
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TLogCapture Log;
  TGLContextRequirements Requirements(nullptr);
  THiddenGLWindow Window(Requirements, Size, Size);
  const TSkinningCapabilities Recorded = SkinningCapabilities();
  ASSERT_TRUE(Recorded.ShadersCanSkin) << "recorded when the context opened";
  ASSERT_GE(Recorded.MaxJointsInUniforms, 2);
  TRendererCache Cache;
  const TDrawn Cpu = DrawAtOneSecond(Cache, false);
  ASSERT_TRUE(Cpu.Image);
  EXPECT_EQ(Cpu.Mode, mcCpu);
  EXPECT_GT(Cpu.CpuShapeUpdates, 0);
  EXPECT_FALSE(Cpu.PointsAtBindPose);
  // Both show the bent half in the left quarter (the bind pose leaves it empty).
  EXPECT_GT(LeftQuarterCovered(*Cpu.Image), 100);

  struct TGpuCase {
    const char *Name;
    bool FloatJointTextures;
    TInternalMeshCalculation Expected;
  };
  for (const TGpuCase &C :
       {TGpuCase{"uniforms", false, mcGpuUniforms}, TGpuCase{"texture", true, mcGpuTexture}}) {
    if (C.FloatJointTextures && !Recorded.FloatJointTextures) {
      std::printf("no float joint textures on this GPU: %s skipped\n", C.Name);
      continue;
    }
    TSkinningCapabilities Capabilities = Recorded;
    Capabilities.FloatJointTextures = C.FloatJointTextures;
    SetSkinningCapabilities(Capabilities);
    const TDrawn Gpu = DrawAtOneSecond(Cache, true);
    SetSkinningCapabilities(Recorded);
    ASSERT_TRUE(Gpu.Image) << C.Name;
    EXPECT_EQ(Gpu.Mode, C.Expected) << C.Name;
    EXPECT_EQ(Gpu.CpuShapeUpdates, 0) << C.Name;
    EXPECT_TRUE(Gpu.PointsAtBindPose) << C.Name << ": the vertex shader deforms, the coordinates stay";
    EXPECT_GT(LeftQuarterCovered(*Gpu.Image), 100) << C.Name;
    // The joint texture (the Skin's own node) is filled when made and when the joints
    // move, never again for a draw with the same joints.
    if (C.Expected == mcGpuTexture) {
      EXPECT_GE(Gpu.JointTextureUploads, 1);
      EXPECT_EQ(Gpu.JointTextureUploadsAfterRedraw, Gpu.JointTextureUploads);
    } else
      EXPECT_EQ(Gpu.JointTextureUploads, -1) << "no joint texture with uniforms";
    // The pictures agree but for a few edge pixels of rounding.
    const int Differing = DifferentPixels(*Cpu.Image, *Gpu.Image, 8);
    EXPECT_LE(Differing, 20) << C.Name;
    std::printf("%s: pixels differing by more than 8: %d of %d\n", C.Name, Differing, Size * Size);
    // Telling pixels: the turned upper half, left of the centre (where the upright strip
    // leaves the background), on either side of the middle row, and the empty right edge.
    const auto Covered = [](const TRGBImage &Image, unsigned X, unsigned Y) {
      return !(Image.Pixels()[Y * Size + X] == Image.Pixels()[0]);
    };
    for (const TRGBImage *Image : {Cpu.Image.get(), Gpu.Image.get()}) {
      EXPECT_TRUE(Covered(*Image, 15, 40)) << C.Name;
      EXPECT_TRUE(Covered(*Image, 15, 59)) << C.Name;
      EXPECT_FALSE(Covered(*Image, 95, 50)) << C.Name;
    }
  }
  for (const std::string &Warning : Log.WarningMessages())
    EXPECT_TRUE(Warning.find("Normal vectors are not provided") != std::string::npos ||
                Warning.find("does not specify a default scene") != std::string::npos)
        << Warning;
}
