// The scene's list of generated texture nodes: what a shape's appearance holds (texture,
// MultiTexture children, material textures), each node once with the first shape using
// it; the list follows shapes added to and removed from a group, and a Switch choosing
// another child, without a walk by the caller.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_generated_textures.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

using namespace zelmar;

namespace scene_generated_textures_test {

const char *const SceneText = R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Group Group {
  children [
    DEF First Shape {
      appearance Appearance { texture DEF Rendered RenderedTexture { } }
      geometry Box { }
    }
    Shape {
      appearance Appearance {
        material Material { emissiveTexture DEF ShadowTex GeneratedShadowMap { } }
      }
      geometry Box { }
    }
    DEF Third Shape {
      appearance Appearance {
        texture MultiTexture { texture [ ImageTexture { } DEF Cube GeneratedCubeMapTexture { } USE Rendered ] }
      }
      geometry Sphere { }
    }
    Shape { appearance Appearance { texture ImageTexture { } } geometry Sphere { } }
  ]
}
DEF Choice Switch {
  whichChoice -1
  children DEF Spare Shape {
    appearance Appearance { texture DEF SpareCube GeneratedCubeMapTexture { } }
    geometry Sphere { }
  }
}
)";

class SceneGeneratedTextures : public testing::Test {
protected:
  void SetUp() override
  {
    Scene = std::make_unique<TZelmarSceneCore>(nullptr);
    Scene->Load(LoadX3DClassicFromString(SceneText, ""), true);
  }

  template <class T> T *Named(const std::string &Name) const
  {
    return dynamic_cast<T *>(Scene->RootNode()->FindNodeByName(TX3DNode::StaticClass(), Name, false));
  }

  /* The node names of the list, in order. */
  std::vector<std::string> Names() const
  {
    std::vector<std::string> Result;
    for (const TGeneratedTexture &Item : Scene->GeneratedTextures()) {
      EXPECT_NE(Item.Functionality, nullptr);
      EXPECT_NE(Item.Shape, nullptr);
      Result.push_back(Item.Node->X3DName());
    }
    return Result;
  }

  /* The shape node of the list's record of the texture node Name. */
  const TX3DNode *ShapeOf(const std::string &Name) const
  {
    for (const TGeneratedTexture &Item : Scene->GeneratedTextures())
      if (Item.Node->X3DName() == Name)
        return Item.Shape->Node();
    return nullptr;
  }

  std::unique_ptr<TZelmarSceneCore> Scene;
};

using TNames = std::vector<std::string>;

TEST_F(SceneGeneratedTextures, EveryTextureSlotOnceInShapeOrder)
{
  EXPECT_EQ(Names(), (TNames{"Rendered", "ShadowTex", "Cube"}));
  EXPECT_EQ(ShapeOf("Rendered"), Named<TX3DNode>("First")) << "the first shape using it";
  // Asked again without a change: the same list, not made again.
  const TGeneratedTextureList *List = &Scene->GeneratedTextures();
  EXPECT_EQ(&Scene->GeneratedTextures(), List);
  EXPECT_EQ(Scene->GeneratedTextures().size(), 3u);
}

TEST_F(SceneGeneratedTextures, FollowsShapesAddedAndRemoved)
{
  auto *Group = Named<TGroupNode>("Group");
  auto *Spare = Named<TShapeNode>("Spare");
  ASSERT_NE(Group, nullptr);
  ASSERT_NE(Spare, nullptr);

  // A shape added to the group (it was only inside the Switch's hidden choice).
  Group->FdChildren->Add(Spare);
  Group->FdChildren->Changed();
  EXPECT_EQ(Names(), (TNames{"Rendered", "ShadowTex", "Cube", "SpareCube"}));

  // The first shape removed: its texture stays, now with the next shape using it.
  auto *First = Named<TShapeNode>("First");
  TX3DNode *Removed = Group->FdChildren->Extract(Group->FdChildren->IndexOf(First));
  Group->FdChildren->Changed();
  EXPECT_EQ(Names(), (TNames{"ShadowTex", "Cube", "Rendered", "SpareCube"}));
  EXPECT_EQ(ShapeOf("Rendered"), Named<TX3DNode>("Third"));

  // Every shape but the spare removed.
  while (Group->FdChildren->Count() > 1) {
    TX3DNode *Child = Group->FdChildren->Extract(0);
    Child->FreeIfUnused();
  }
  Group->FdChildren->Changed();
  EXPECT_EQ(Names(), (TNames{"SpareCube"}));
  Removed->FreeIfUnused();
}

TEST_F(SceneGeneratedTextures, FollowsSwitchChoice)
{
  const Cardinal Rebuilds = Scene->ChangedAllCount();
  auto *Choice = Named<TSwitchNode>("Choice");
  Choice->SetWhichChoice(0);
  EXPECT_EQ(Names(), (TNames{"Rendered", "ShadowTex", "Cube", "SpareCube"}));
  Choice->SetWhichChoice(-1);
  EXPECT_EQ(Names(), (TNames{"Rendered", "ShadowTex", "Cube"}));
  EXPECT_EQ(Scene->ChangedAllCount(), Rebuilds) << "a Switch change needs no rebuild";
}

TEST_F(SceneGeneratedTextures, EmptyWithoutGraph)
{
  TZelmarSceneCore Empty(nullptr);
  EXPECT_TRUE(Empty.GeneratedTextures().empty());
  Scene->Load(LoadX3DClassicFromString("#X3D V3.2 utf8\nShape { geometry Box { } }\n", ""), true);
  EXPECT_TRUE(Scene->GeneratedTextures().empty()) << "a new graph: the old nodes are gone";
}

// A field whose change alters what a generated texture shows asks it to render again.
TEST_F(SceneGeneratedTextures, ViewFieldChangeAsksForUpdate)
{
  auto *Rendered = Named<TRenderedTextureNode>("Rendered");
  TGeneratedTextureUpdate *Update = GeneratedTextureUpdate(Rendered);
  ASSERT_NE(Update, nullptr);
  Update->UpdateNeeded = false;
  Rendered->FdFog->Changed();
  EXPECT_TRUE(Update->UpdateNeeded);
}

} // namespace scene_generated_textures_test
