// Dynamic batching on Mesa: a grid of lit face-set cubes (each its own nodes, placed,
// turned and scaled by its Transform) costs fewer draw calls with batching and gives the
// same picture; shapes of different looks, or one that cannot merge, are drawn apart;
// transparent shapes keep their back-to-front order; the dump goes to the given file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/gl/gl_context.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/renderer_batching.h"
#include "render_test_pictures.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::TTempDir;

namespace render_batching_gl_test {

constexpr Integer Size = 128;

const char *const Cube =
    "geometry IndexedFaceSet { coord Coordinate { point [ -0.3 -0.3 -0.3, 0.3 -0.3 -0.3, "
    "0.3 0.3 -0.3, -0.3 0.3 -0.3, -0.3 -0.3 0.3, 0.3 -0.3 0.3, 0.3 0.3 0.3, -0.3 0.3 0.3 ] } "
    "coordIndex [ 0 3 2 1 -1 4 5 6 7 -1 0 1 5 4 -1 2 3 7 6 -1 1 2 6 5 -1 0 4 7 3 ] }";

std::string Material(const std::string &Colour, const std::string &Extra = "")
{
  return "appearance Appearance { material Material { diffuseColor " + Colour + " " + Extra + " } }";
}

/* Count cubes in a 10 x 5 grid, turned and scaled a little each; Look(i) gives the i-th
   appearance and Geometry(i) its geometry. */
template <class TLook, class TGeometry> std::string Grid(Integer Count, TLook Look, TGeometry Geometry)
{
  std::string S = "#X3D V3.2 utf8\nPROFILE Interchange\nViewpoint { position 0 0 9 }\n";
  for (Integer i = 0; i < Count; ++i) {
    const Integer X = i % 10, Y = i / 10;
    S += "Transform { translation " + std::to_string(X * 0.8 - 3.6) + " " + std::to_string(Y * 0.8 - 1.6) +
         " 0 rotation 1 1 0 " + std::to_string(0.1 * Double(i)) + " scale 1 " +
         std::to_string(0.8 + 0.01 * Double(i)) + " 1 children Shape { " + Look(i) + " " + Geometry(i) +
         " } }\n";
  }
  return S;
}

struct TDrawn {
  std::unique_ptr<TRGBImage> Image;
  TRenderImageStatistics Statistics;
};

class RenderBatching : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!zelmar::test::HasDisplay())
      GTEST_SKIP() << "no display";
    Window = std::make_unique<THiddenGLWindow>(Requirements, Size, Size);
  }
  void TearDown() override
  {
    if (Scene)
      Scene->GLContextClose();
    Scene.reset();
  }
  void Load(const std::string &Text)
  {
    zelmar::test::WriteText(Dir.File("scene.x3dv"), Text);
    Scene = std::make_unique<TZelmarScene>(nullptr);
    Scene->LoadUrl(Dir.File("scene.x3dv"));
  }
  TDrawn Draw(bool Batching)
  {
    Scene->SetDynamicBatching(Batching);
    TDrawn D;
    D.Image = RenderSceneToImage(*Scene, Cache, Size, Size, {0.2f, 0.2f, 0.4f}, -1, &D.Statistics);
    return D;
  }
  /* Draws with and without batching: the pictures must be the same. */
  void ExpectSamePicture(const TDrawn &A, const TDrawn &B)
  {
    Integer Off = 0, Drawn = 0;
    const TVector3Byte Background(51, 51, 102);
    for (Integer Y = 0; Y < Size; ++Y)
      for (Integer X = 0; X < Size; ++X) {
        if (!zelmar::test::Near(zelmar::test::At(*A.Image, X, Y), zelmar::test::At(*B.Image, X, Y), 3))
          ++Off;
        if (!zelmar::test::Near(zelmar::test::At(*A.Image, X, Y), Background, 3))
          ++Drawn;
      }
    EXPECT_EQ(Off, 0) << "pixels that differ with batching";
    EXPECT_GT(Drawn, Size * Size / 100) << "the shapes cover too little to compare";
  }

  TGLContextRequirements Requirements{nullptr};
  std::unique_ptr<THiddenGLWindow> Window;
  TRendererCache Cache;
  TTempDir Dir;
  std::unique_ptr<TZelmarScene> Scene;
};

TEST_F(RenderBatching, FiftyEqualCubesOneDrawSamePicture)
{
  Load(Grid(
      50, [](Integer) { return Material("1 0.5 0"); }, [](Integer) { return std::string(Cube); }));
  EXPECT_FALSE(Scene->DynamicBatching()) << "off by default";
  const TDrawn Plain = Draw(false), Batched = Draw(true);
  EXPECT_EQ(Plain.Statistics.DrawCalls, 50);
  EXPECT_EQ(Batched.Statistics.DrawCalls, 1);
  ExpectSamePicture(Plain, Batched);
  // A second frame merges again from the start (the targets are flushed per pass).
  const TDrawn Again = Draw(true);
  EXPECT_EQ(Again.Statistics.DrawCalls, 1);
  ExpectSamePicture(Plain, Again);
}

TEST_F(RenderBatching, DifferentLooksAndUnmergeableShapesDrawnApart)
{
  struct TCase {
    const char *Name;
    std::string (*Look)(Integer);
    std::string (*Geometry)(Integer);
    Integer DrawCalls;
  };
  const TCase Cases[] = {
      {"two colours, interleaved", [](Integer i) { return Material(i % 2 ? "1 0 0" : "0 1 0"); },
       [](Integer) { return std::string(Cube); }, 2},
      {"shininess differs", [](Integer i) { return Material("1 0 0", i % 2 ? "shininess 0.9" : ""); },
       [](Integer) { return std::string(Cube); }, 2},
      {"one cube with a colour per face", [](Integer) { return Material("1 1 1"); },
       [](Integer i) {
         std::string G = Cube;
         if (i == 7)
           G.insert(G.size() - 1, " color Color { color [ 1 0 0, 0 1 0, 0 0 1, 1 1 0, 1 0 1, 0 1 1 ] } "
                                  "colorPerVertex FALSE");
         return G;
       },
       2},
      {"a Box is not a face set", [](Integer) { return Material("0 0 1"); },
       [](Integer i) {
         return i == 3 ? std::string("geometry Box { size 0.5 0.5 0.5 }") : std::string(Cube);
       },
       2},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    Load(Grid(20, C.Look, C.Geometry));
    const TDrawn Plain = Draw(false), Batched = Draw(true);
    EXPECT_EQ(Plain.Statistics.DrawCalls, 20);
    EXPECT_EQ(Batched.Statistics.DrawCalls, C.DrawCalls);
    ExpectSamePicture(Plain, Batched);
    Scene->GLContextClose();
  }
}

TEST_F(RenderBatching, TransparentShapesKeepTheirOrder)
{
  // Overlapping transparent cubes, alternately red and blue, along the view: only
  // neighbours of one look could merge, and none are neighbours, so the order (and the
  // picture) stays.
  std::string S = "#X3D V3.2 utf8\nPROFILE Interchange\nViewpoint { position 0 0 6 }\n";
  for (Integer i = 0; i < 6; ++i)
    S += "Transform { translation " + std::to_string(0.1 * Double(i)) + " 0 " +
         std::to_string(-0.7 * Double(i)) + " children Shape { " +
         Material(i % 2 ? "1 0 0" : "0 0 1", "transparency 0.5") + " " + Cube + " } }\n";
  Load(S);
  const TDrawn Plain = Draw(false), Batched = Draw(true);
  EXPECT_EQ(Batched.Statistics.DrawCalls, Plain.Statistics.DrawCalls);
  ExpectSamePicture(Plain, Batched);
}

TEST(RenderBatchingDump, WritesToTheGivenFileOnly)
{
  TTempDir Dir;
  const std::string Text = Grid(
      3, [](Integer) { return Material("1 0 0"); }, [](Integer) { return std::string(Cube); });
  zelmar::test::WriteText(Dir.File("scene.x3dv"), Text);
  TZelmarScene Scene(nullptr);
  Scene.LoadUrl(Dir.File("scene.x3dv"));
  TBatchShapes Batching;
  for (TShape *Shape : Scene.Shapes().TraverseList(true, true, false))
    EXPECT_TRUE(Batching.Collect(*dynamic_cast<TGLShape *>(Shape), TMatrix4::Identity()));
  Batching.Commit();
  ASSERT_EQ(Batching.Collected().size(), 1u);
  EXPECT_TRUE(Batching.Collected()[0].Merged);
  const std::string Url = Dir.File("dump/batched.x3dv");
  std::filesystem::create_directories(Dir.File("dump"));
  Batching.DumpCollected(Url);
  EXPECT_TRUE(std::filesystem::exists(Url));
  EXPECT_FALSE(std::filesystem::exists("tge_batching_output.x3d"));
  Batching.FreeCollected();
  EXPECT_TRUE(Batching.Collected().empty());
}

} // namespace render_batching_gl_test
