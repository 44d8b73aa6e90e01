// Faults of the scene core that were mended: binding a node below the top of a bindable
// stack, un-associating a node linked to another shape-tree item, saving without a root
// node, a node shared by two scenes; and the release of texture data (FreeResources).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

const char *const MendsText = R"(#X3D V3.2 utf8
PROFILE Interchange
DEF A Viewpoint { position 0 0 1 }
DEF B Viewpoint { position 0 0 2 }
DEF C Viewpoint { position 0 0 3 }
DEF D Viewpoint { position 0 0 4 }
DEF Mover Transform {
  children Shape {
    appearance Appearance {
      texture DEF Pixels PixelTexture { image 2 1 1 0xFF 0x00 }
    }
    geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] }
  }
}
DEF Clock TimeSensor { cycleInterval 1 }
)";

class SceneMends : public testing::Test {
protected:
  void SetUp() override
  {
    Scene = std::make_unique<TZelmarSceneCore>(nullptr);
    Scene->Load(LoadX3DClassicFromString(MendsText, ""), true);
  }

  template <class T> T *Named(const std::string &Name) const
  {
    return dynamic_cast<T *>(Scene->RootNode()->FindNodeByName(TX3DNode::StaticClass(), Name, false));
  }

  std::vector<std::string> ViewpointStackNames() const
  {
    std::vector<std::string> Result;
    for (TX3DNode *Node : Scene->Viewpoints())
      Result.push_back(Node->X3DName());
    return Result;
  }

  std::unique_ptr<TZelmarSceneCore> Scene;
};

} // namespace

TEST_F(SceneMends, BindingBelowTheTopMovesTheNodeUpKeepingTheOthersInOrder)
{
  // ISO/IEC 19775: the bound node goes to the top, the rest keep their order. With four
  // nodes an exchange with the top (the old behaviour) would give A, D, C, B.
  for (const char *Name : {"B", "C", "D"})
    Scene->Viewpoints().Set_Bind(Named<TAbstractBindableNode>(Name), true);
  ASSERT_EQ(ViewpointStackNames(), (std::vector<std::string>{"A", "B", "C", "D"}));
  Scene->Viewpoints().Set_Bind(Named<TAbstractBindableNode>("B"), true);
  EXPECT_EQ(ViewpointStackNames(), (std::vector<std::string>{"A", "C", "D", "B"}));
  EXPECT_TRUE(Named<TAbstractBindableNode>("B")->IsBound());
  EXPECT_FALSE(Named<TAbstractBindableNode>("D")->IsBound());
  // The bottom node too.
  Scene->Viewpoints().Set_Bind(Named<TAbstractBindableNode>("A"), true);
  EXPECT_EQ(ViewpointStackNames(), (std::vector<std::string>{"C", "D", "B", "A"}));
}

TEST_F(SceneMends, UnAssociateFromAnotherItemWarnsAndKeepsTheLink)
{
  TX3DNode *Node = Named<TX3DNode>("Clock");
  TShapeTreeGroup Owner(nullptr), Stranger(nullptr);
  Owner.AssociateNode(Node);
  TLogCapture Log;
  Stranger.UnAssociateNode(Node);
  EXPECT_EQ(Log.CountWarnings("TODO: Calling TShapeTreeGroup.UnAssociateNode"), 1) << Log.WarningText();
  ASSERT_EQ(AssociatedTreesCount(Node), 1) << "the other item's link stays";
  EXPECT_EQ(AssociatedTree(Node, 0), &Owner);
  Owner.UnAssociateNode(Node);
  EXPECT_EQ(AssociatedTreesCount(Node), 0);
}

TEST_F(SceneMends, SaveWithoutRootNodeRaisesAndKeepsUrl)
{
  TTempDir Dir;
  TZelmarSceneCore Empty(nullptr);
  const std::string File = Dir.File("empty.x3dv");
  EXPECT_THROW(Empty.Save(File), Exception);
  EXPECT_FALSE(std::filesystem::exists(File));
  EXPECT_EQ(Empty.Url(), "");

  // With a graph: written, and Url follows without a reload.
  const Cardinal Rebuilds = Scene->ChangedAllCount();
  const std::string Saved = Dir.File("saved.x3dv");
  Scene->Save(Saved);
  EXPECT_TRUE(std::filesystem::exists(Saved));
  EXPECT_EQ(Scene->Url(), Saved);
  EXPECT_EQ(Scene->ChangedAllCount(), Rebuilds);
  TZelmarSceneCore Reloaded(nullptr);
  Reloaded.LoadUrl(Saved);
  EXPECT_EQ(Reloaded.ViewpointsCount(), 4);
}

TEST_F(SceneMends, NodeSharedByTwoScenesKeepsItsFirstScene)
{
  TX3DNode *Mover = Named<TX3DNode>("Mover");
  ASSERT_EQ(Mover->Scene(), Scene.get());
  TX3DRootNode *Other = LoadX3DClassicFromString("#X3D V3.2 utf8\nPROFILE Interchange\n", "");
  Other->FdChildren->Add(Mover);
  TZelmarSceneCore Second(nullptr);
  {
    TLogCapture Log;
    Second.Load(Other, true);
    EXPECT_EQ(Log.CountWarnings("already belongs to another scene"), 1) << Log.WarningText();
  }
  EXPECT_EQ(Mover->Scene(), Scene.get()) << "its routes and events stay with the first scene";
  EXPECT_EQ(Second.ShapesActiveCount(), 1u) << "the second scene still shows it";

  // When the first scene lets its graph go, the shared node is detached (never a link
  // to a freed scene) and the second scene takes it at its next rebuild.
  Scene.reset();
  EXPECT_EQ(Mover->Scene(), nullptr);
  Second.ChangedAll();
  EXPECT_EQ(Mover->Scene(), &Second);
}

TEST_F(SceneMends, FreeResourcesReleasesTextureDataOnlyWhenAsked)
{
  auto *Pixels = Named<TAbstractTexture2DNode>("Pixels");
  ASSERT_NE(Pixels, nullptr);
  ASSERT_NE(Pixels->TextureImage(), nullptr);
  ASSERT_TRUE(Pixels->IsTextureLoaded());
  const Cardinal Rebuilds = Scene->ChangedAllCount();
  const Cardinal Shapes = Scene->ShapesActiveCount();

  Scene->FreeResources({TSceneFreeResource::frBackgroundImageInNodes, TSceneFreeResource::frShadowVolume});
  EXPECT_TRUE(Pixels->IsTextureLoaded()) << "no texture release asked for";

  Scene->FreeResources({TSceneFreeResource::frTextureDataInNodes});
  EXPECT_FALSE(Pixels->IsTextureLoaded());
  EXPECT_EQ(Scene->ChangedAllCount(), Rebuilds) << "the shape tree is untouched";
  EXPECT_EQ(Scene->ShapesActiveCount(), Shapes);
  // Loaded again on the next use.
  EXPECT_NE(Pixels->TextureImage(), nullptr);
  EXPECT_TRUE(Pixels->IsTextureLoaded());

  TZelmarSceneCore Empty(nullptr);
  Empty.FreeResources({TSceneFreeResource::frTextureDataInNodes}); // no root node: nothing to do
}
