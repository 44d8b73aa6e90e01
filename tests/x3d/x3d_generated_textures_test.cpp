// The update rule of the texture nodes rendered by the engine (GeneratedCubeMapTexture,
// GeneratedShadowMap, RenderedTexture): each carries the generated-texture functionality,
// which reads the node's update field, asks for a generation (NONE never, NEXT_FRAME_ONLY
// once, ALWAYS while an update is needed) and records one.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_generated_textures.h"
#include "engine/x3d/nodes/x3d_nodes_texturing3d.h"

using namespace zelmar;

namespace {

struct TUpdateCase {
  const char *Name;
  TTextureUpdate Mode;
  bool UpdateNeeded;
  bool NeedsBefore;         // NeedsUpdate before the generation
  TTextureUpdate ModeAfter; // the mode after PostUpdate
};

const TUpdateCase UpdateCases[] = {
    {"NoneIgnoresUpdateNeeded", upNone, true, false, upNone},
    {"NoneNotNeeded", upNone, false, false, upNone},
    {"NextFrameOnlyOnceThenNone", upNextFrameOnly, false, true, upNone},
    {"AlwaysWhileNeeded", upAlways, true, true, upAlways},
    {"AlwaysNotNeeded", upAlways, false, false, upAlways},
};

/* The three node classes, each made fresh. */
const std::pair<const char *, std::function<TX3DNode *()>> NodeMakers[] = {
    {"GeneratedCubeMapTexture", [] { return TGeneratedCubeMapTextureNode::Create(""); }},
    {"GeneratedShadowMap", [] { return TGeneratedShadowMapNode::Create(""); }},
    {"RenderedTexture", [] { return TRenderedTextureNode::Create(""); }},
};

class TGeneratedTextureUpdateCases : public testing::TestWithParam<TUpdateCase> {};

} // namespace

TEST_P(TGeneratedTextureUpdateCases, EachNode)
{
  const TUpdateCase &C = GetParam();
  for (const auto &[NodeName, Make] : NodeMakers) {
    SCOPED_TRACE(NodeName);
    TX3DNode *Node = Make();
    TGeneratedTextureUpdate *U = GeneratedTextureUpdate(Node);
    ASSERT_NE(U, nullptr);
    EXPECT_EQ(static_cast<TNodeFunctionality *>(Node->GenTexFunctionality()), U);
    EXPECT_EQ(U->Update(), upNone) << "the update field's default";
    EXPECT_FALSE(U->UpdateNeeded);
    U->SetUpdate(C.Mode);
    EXPECT_EQ(U->Update(), C.Mode);
    U->UpdateNeeded = C.UpdateNeeded;
    EXPECT_EQ(U->NeedsUpdate(), C.NeedsBefore);
    U->PostUpdate();
    EXPECT_EQ(U->Update(), C.ModeAfter);
    EXPECT_FALSE(U->UpdateNeeded);
    EXPECT_FALSE(U->NeedsUpdate()) << "nothing asks for a second generation";
    Node->FreeIfUnused();
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, TGeneratedTextureUpdateCases, testing::ValuesIn(UpdateCases),
                         [](const testing::TestParamInfo<TUpdateCase> &I) {
                           return std::string(I.param.Name);
                         });

// The mode follows the field as the file wrote it; other texture nodes have no such
// functionality.
TEST(TGeneratedTextureUpdate, ReadsTheFieldAndOnlyGeneratedNodesHaveIt)
{
  TGeneratedCubeMapTextureNode *CubeMap = TGeneratedCubeMapTextureNode::Create("");
  CubeMap->FdUpdate->SetValue("ALWAYS");
  ASSERT_NE(GeneratedTextureUpdate(CubeMap), nullptr);
  EXPECT_EQ(GeneratedTextureUpdate(CubeMap)->Update(), upAlways);
  CubeMap->FreeIfUnused();
  TComposedCubeMapTextureNode *Composed = TComposedCubeMapTextureNode::Create("");
  EXPECT_EQ(GeneratedTextureUpdate(Composed), nullptr);
  Composed->FreeIfUnused();
  EXPECT_EQ(GeneratedTextureUpdate(nullptr), nullptr);
}
