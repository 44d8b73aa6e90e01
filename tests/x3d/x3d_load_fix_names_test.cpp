// Loading a model makes its DEF names unique, and the writer resolves a name clash by the
// same numbering, so that a graph written and read back keeps its names.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/streams.h"
#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "support/test_env.h"

using namespace zelmar;

namespace load_fix_names_test {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

std::string SavedClassic(TX3DRootNode &Root)
{
  TStringStream Out;
  SaveVRMLClassic(Root, Out);
  return Out.DataString();
}

TEST(LoadFixNames, LoadNodeMakesDefNamesUnique)
{
  test::TTempDir Dir;
  {
    std::ofstream F(Dir.File("wheels.x3dv"));
    F << "#X3D V4.0 utf8\nPROFILE Interchange\n"
         "DEF Wheel_7 Transform { }\n"
         "DEF Wheel_7 Transform { }\n"
         "Group { children USE Wheel_7 }\n";
  }
  TRoot Root(LoadNode(FilenameToUriSafe(Dir.File("wheels.x3dv"))));
  ASSERT_NE(Root.get(), nullptr);
  ASSERT_EQ(Root->FdChildren->Count(), 3);
  EXPECT_EQ(Root->FdChildren->Items(0)->X3DName(), "Wheel_7");
  EXPECT_EQ(Root->FdChildren->Items(1)->X3DName(), "Wheel_8");
  // The USE after the second DEF is that node, and is written under its new name.
  auto *G = dynamic_cast<TGroupNode *>(Root->FdChildren->Items(2));
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->FdChildren->Items(0), Root->FdChildren->Items(1));
  const std::string Text = SavedClassic(*Root);
  EXPECT_NE(Text.find("DEF Wheel_7 Transform"), std::string::npos) << Text;
  EXPECT_NE(Text.find("DEF Wheel_8 Transform"), std::string::npos) << Text;
  EXPECT_NE(Text.find("USE Wheel_8"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("Wheel_7_2"), std::string::npos) << Text;
}

TEST(LoadFixNames, WriterNumbersAClashLikeFixNames)
{
  // A graph made in code, with a clash FixNames has not seen.
  TRoot Root(TX3DRootNode::Create(""));
  TX3DNode *A = TTransformNode::Create("Wheel_7");
  TX3DNode *B = TTransformNode::Create("Wheel_7");
  TX3DNode *C = TTransformNode::Create("Hub");
  TX3DNode *D = TTransformNode::Create("Hub");
  for (TX3DNode *N : {A, B, C, D})
    Root->FdChildren->Add(N);
  const std::string Text = SavedClassic(*Root);
  EXPECT_NE(Text.find("DEF Wheel_8 Transform"), std::string::npos) << Text;
  EXPECT_NE(Text.find("DEF Hub_2 Transform"), std::string::npos) << Text;
  // Read back and fixed, the names stay those written.
  TRoot Back(LoadX3DClassicFromString(Text, "file:///m/back.wrl"));
  FixNames(Back.get());
  EXPECT_EQ(Back->FdChildren->Items(1)->X3DName(), "Wheel_8");
  EXPECT_EQ(Back->FdChildren->Items(3)->X3DName(), "Hub_2");
  // The graph itself keeps its names.
  EXPECT_EQ(B->X3DName(), "Wheel_7");
}

} // namespace load_fix_names_test

namespace load_fix_names_test {

TEST(LoadFixNames, DeepChainIsWalkedWithoutRecursion)
{
  // Every node of a long chain, all named alike: the walk goes to the bottom.
  TRoot Root(TX3DRootNode::Create(""));
  constexpr int Depth = 20000;
  std::vector<TGroupNode *> Chain;
  for (int I = 0; I < Depth; ++I) {
    TGroupNode *G = TGroupNode::Create("Link");
    if (Chain.empty())
      Root->FdChildren->Add(G);
    else
      Chain.back()->FdChildren->Add(G);
    Chain.push_back(G);
  }
  FixNames(Root.get());
  EXPECT_EQ(Chain.front()->X3DName(), "Link");
  EXPECT_EQ(Chain.back()->X3DName(), "Link_" + std::to_string(Depth));
  // Freed from the bottom up (the freeing is not what is tested here).
  for (int I = Depth - 2; I >= 0; --I)
    Chain[std::size_t(I)]->FdChildren->Clear();
}

} // namespace load_fix_names_test
