// FreeResources of the rendering scene: shadow-volume data of every shape (inactive ones
// included) and the loaded images of TextureBackground sides, each only when asked.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/renderable_scene.h"
#include "engine/render/shadow_edges.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"

using namespace zelmar;

namespace {

// Loads a scene without any GL window and checks which data FreeResources drops for a given set of
// flags. Shadow data is computed on demand, so its release cannot be seen from its presence; the
// fixture therefore adds a fourth edge to the three computed ones and later looks whether it
// survived. Textures are loaded in SetUp and then asked whether their image is still held.
const char *const FreeResourcesText = R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Sky TextureBackground { frontTexture DEF SkyFront PixelTexture { image 1 1 3 0xFF0000 } }
Shape {
  appearance Appearance { texture DEF Wood PixelTexture { image 1 1 3 0x00FF00 } }
  geometry IndexedFaceSet {
    coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }
    coordIndex [ 0 1 2 -1 ]
  }
}
Switch {
  whichChoice -1
  children Shape {
    geometry IndexedFaceSet {
      coord Coordinate { point [ 0 0 1, 1 0 1, 0 1 1 ] }
      coordIndex [ 0 1 2 -1 ]
    }
  }
}
)";

class RenderableSceneFreeResources : public testing::Test {
protected:
  void SetUp() override
  {
    Scene = std::make_unique<TZelmarScene>(nullptr);
    Scene->Load(LoadX3DClassicFromString(FreeResourcesText, ""), true);
    // False as the first argument keeps inactive shapes in the list, so the one under the Switch
    // with whichChoice -1 is counted: 2 in total.
    Shapes = &Scene->Shapes().TraverseList(false, false, false);
    ASSERT_EQ(Shapes->Count(), 2);
    // A border-edge mark on every shape's computed data: it goes when the data is freed.
    for (Integer I = 0; I < Shapes->Count(); ++I) {
      TShapeShadowVolumes *Volumes = ShapeShadowVolumes(*(*Shapes)[I]);
      ASSERT_NE(Volumes, nullptr);
      // A lone triangle has no neighbours, so its 3 edges are border edges. Reading them first
      // also makes sure they are computed before the mark is added.
      ASSERT_EQ(Volumes->BorderEdges().size(), 3u);
      Volumes->BorderEdgesForMarking().push_back(TEdge{});
    }
    SkyFront = Texture("SkyFront");
    Wood = Texture("Wood");
    // Besides checking the node, this loads its image, which the IsTextureLoaded checks in the
    // tests rely on.
    ASSERT_TRUE(SkyFront->IsTextureImage());
    ASSERT_TRUE(Wood->IsTextureImage());
  }

  TAbstractTexture2DNode *Texture(const std::string &Name) const
  {
    return dynamic_cast<TAbstractTexture2DNode *>(
        Scene->RootNode()->FindNodeByName(TAbstractTexture2DNode::StaticClass(), Name, false));
  }

  // Four edges mean the marked data is still there. After a release the read computes the edges
  // anew and finds 3.
  bool ShapeDataKept(Integer Index) const
  {
    return ShapeShadowVolumes(*(*Shapes)[Index])->BorderEdges().size() == 4u;
  }

  // Owns the graph; the raw pointers below point into it and are valid only while it lives.
  std::unique_ptr<TZelmarScene> Scene;
  const TShapeList *Shapes = nullptr;
  TAbstractTexture2DNode *SkyFront = nullptr;
  TAbstractTexture2DNode *Wood = nullptr;
};

} // namespace

TEST_F(RenderableSceneFreeResources, ShadowVolumeDataOfEveryShape)
{
  Scene->FreeResources({TSceneFreeResource::frShadowVolume});
  EXPECT_FALSE(ShapeDataKept(0));
  EXPECT_FALSE(ShapeDataKept(1)) << "the inactive shape too";
  EXPECT_EQ(ShapeShadowVolumes(*(*Shapes)[0])->BorderEdges().size(), 3u) << "computed again";
  EXPECT_TRUE(SkyFront->IsTextureLoaded());
  EXPECT_TRUE(Wood->IsTextureLoaded());
}

TEST_F(RenderableSceneFreeResources, BackgroundImagesOnly)
{
  Scene->FreeResources({TSceneFreeResource::frBackgroundImageInNodes});
  EXPECT_FALSE(SkyFront->IsTextureLoaded());
  EXPECT_TRUE(Wood->IsTextureLoaded()) << "a shape's texture is not a background image";
  EXPECT_TRUE(ShapeDataKept(0));
  // Must come after the IsTextureLoaded check, since this call brings the image back.
  EXPECT_TRUE(SkyFront->IsTextureImage()) << "loaded again when needed";
}

TEST_F(RenderableSceneFreeResources, NothingAskedNothingFreed)
{
  Scene->FreeResources({});
  EXPECT_TRUE(SkyFront->IsTextureLoaded());
  EXPECT_TRUE(Wood->IsTextureLoaded());
  EXPECT_TRUE(ShapeDataKept(0));
  EXPECT_TRUE(ShapeDataKept(1));
  // Run on the same scene, this shows that the checks above could have failed: the data was there
  // to be freed. Wood goes through frTextureDataInNodes, as the background flag leaves it alone.
  Scene->FreeResources({TSceneFreeResource::frTextureDataInNodes, TSceneFreeResource::frShadowVolume,
                        TSceneFreeResource::frBackgroundImageInNodes});
  EXPECT_FALSE(SkyFront->IsTextureLoaded());
  EXPECT_FALSE(Wood->IsTextureLoaded());
  EXPECT_FALSE(ShapeDataKept(1));
}
