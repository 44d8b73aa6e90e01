// The renderer's material lookups against the appearance's own accessor: every material
// class (the standard ones, a two-sided one, none) gives the same node, and the one-sided
// view is null only where the class is not one-sided.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

using namespace zelmar;

namespace {

// Each case is written into a one-shape X3D text and loaded into a scene, and the shape found by
// traversal is the subject of the checks. What the appearance's own Material accessor returns is
// the reference for the renderer's lookups, while the case's fields pin down the expected class
// and lighting model. The test itself opens no window.
struct TMaterialCase {
  // Must not be null, because the test reads its first character to tell "no material" from a
  // node.
  const char *Material; // the appearance's material field, empty for none
  bool OneSided;
  TLightingModel LightingModel;
};

class RendererMaterials : public testing::TestWithParam<TMaterialCase> {};

TEST_P(RendererMaterials, LookupsAgreeWithTheAppearance)
{
  const TMaterialCase &Case = GetParam();
  const std::string Material = *Case.Material ? std::string("material ") + Case.Material : std::string();
  const std::string Text = "#X3D V4.0 utf8\nPROFILE Interchange\nShape { appearance Appearance { " +
                           Material + " } geometry Box { } }\n";
  auto Scene = std::make_unique<TZelmarSceneCore>(nullptr);
  Scene->Load(LoadX3DClassicFromString(Text, ""), true);
  const TShapeList &List = Scene->Shapes().TraverseList(true, false, false);
  // Fatal on a mismatch, since the next line takes item 0.
  ASSERT_EQ(List.Count(), 1);
  TShape &Shape = *List[0];
  TAppearanceNode *Appearance = Shape.State().Appearance;
  ASSERT_NE(Appearance, nullptr);
  TAbstractMaterialNode *Expected = Appearance->Material();
  // Catches a material lost while loading; without this the comparisons below would agree on null
  // and prove nothing.
  EXPECT_EQ(Expected != nullptr, *Case.Material != 0);
  EXPECT_EQ(AppearanceMaterial(Appearance), Expected);
  // A dynamic_cast of null gives null, so the case without a material needs no branch of its own.
  EXPECT_EQ(OneSidedMaterial(Expected), dynamic_cast<TAbstractOneSidedMaterialNode *>(Expected));
  EXPECT_EQ(OneSidedMaterial(Expected) != nullptr, Case.OneSided);
  EXPECT_EQ(ShapeMaterial(Shape).LightingModel, Case.LightingModel);
  EXPECT_EQ(AppearanceMaterial(nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Classes, RendererMaterials,
                         testing::Values(TMaterialCase{"Material { }", true, lmPhong},
                                         TMaterialCase{"PhysicalMaterial { }", true, lmPhysical},
                                         TMaterialCase{"UnlitMaterial { }", true, lmUnlit},
                                         TMaterialCase{"TwoSidedMaterial { }", false, lmUnlit},
                                         TMaterialCase{"", false, lmUnlit}));

} // namespace
