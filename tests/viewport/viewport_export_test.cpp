// What the viewport gives besides drawing: ExportToX3D builds an X3D root of the
// world, the Background and Fog components and a NavigationInfo of the navigation;
// ItemsBoundingBoxWithExcluded counts the children excluded from their parent's box;
// ProjectionSizeControl gives the size the projection is computed for.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/background_fog_components.h"
#include "engine/render/renderable_scene.h"
#include "engine/viewport/navigation.h"
#include "engine/viewport/viewport.h"
#include "engine/viewport/walk_navigation.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_url_processing.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_environmental_effects.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"

using namespace zelmar;

namespace viewport_export_test {

// Each test puts a viewport on the stack and makes it the owner of the components it creates, and
// no window or container is needed. The export test runs twice on one viewport, changing the
// navigation and dropping the background and fog in between. The box test compares the two
// bounding box queries on the same world. The projection test overrides a virtual method and reads
// the projection again after the size source changes.
const char *const Box = "#X3D V4.0 utf8\nPROFILE Interchange\nShape { geometry Box { size 2 2 2 } }\n";

// Joins the navigation types with single spaces, so order and count are checked by one comparison:
// the items WALK and ANY give "WALK ANY". No items give an empty string.
std::string Strings(TNavigationInfoNode *Info)
{
  std::string Result;
  for (Integer I = 0; I < Info->FdType->Items().Count(); ++I)
    Result += (I > 0 ? " " : "") + Info->FdType->Items()[I];
  return Result;
}

TEST(ViewportExport, RootHoldsTheWorldBackgroundFogAndNavigationInfo)
{
  TZelmarViewport V(nullptr);
  auto *Background = new TZelmarBackground(&V);
  V.SetBackground(Background);
  auto *Fog = new TZelmarFog(&V);
  Fog->SetVisibilityRange(42);
  V.SetFog(Fog);
  auto *Walk = new TZelmarWalkNavigation(&V);
  Walk->SetRadius(0.5f);
  Walk->PreferredHeight = 1.75f;
  Walk->ClimbHeight = 0.3f;
  Walk->MoveSpeed = 3;
  Walk->Gravity = true;
  V.SetNavigation(Walk);
  TX3DNodeOwner<TX3DRootNode> Root(V.ExportToX3D("file:///tmp/export.x3d", TUrlProcessing::suNone));
  // The order matters to the checks below, which find the fog at index 2 and the navigation info
  // at index 3.
  ASSERT_EQ(Root->FdChildren->Count(), 4);
  // The fog is a copy: the component keeps its own node.
  auto *ExportedFog = dynamic_cast<TFogNode *>(Root->FdChildren->Items(2));
  ASSERT_NE(ExportedFog, nullptr);
  EXPECT_NE(ExportedFog, Fog->FogNode());
  EXPECT_EQ(ExportedFog->VisibilityRange(), 42);
  auto *Info = dynamic_cast<TNavigationInfoNode *>(Root->FdChildren->Items(3));
  ASSERT_NE(Info, nullptr);
  EXPECT_EQ(Strings(Info), "WALK ANY");
  // The sizes come in the order radius, preferred height, climb height. The three values set above
  // differ, so swapped entries would fail.
  ASSERT_EQ(Info->FdAvatarSize->Items().Count(), 3);
  EXPECT_EQ(Info->FdAvatarSize->Items()[0], 0.5f);
  EXPECT_EQ(Info->FdAvatarSize->Items()[1], 1.75f);
  EXPECT_EQ(Info->FdAvatarSize->Items()[2], 0.3f);
  EXPECT_EQ(Info->Speed(), 3);

  // An examine navigation; without background and fog only the world and the info.
  V.SetBackground(nullptr);
  // Only the references are dropped here; both components still belong to the viewport.
  V.SetFog(nullptr);
  auto *Examine = new TZelmarExamineNavigation(&V);
  V.SetNavigation(Examine);
  TX3DNodeOwner<TX3DRootNode> Root2(V.ExportToX3D("file:///tmp/export.x3d", TUrlProcessing::suNone));
  ASSERT_EQ(Root2->FdChildren->Count(), 2);
  Info = dynamic_cast<TNavigationInfoNode *>(Root2->FdChildren->Items(1));
  ASSERT_NE(Info, nullptr);
  EXPECT_EQ(Strings(Info), "EXAMINE ANY");
  // An examine navigation exports its radius alone, without the two heights of a walk.
  ASSERT_EQ(Info->FdAvatarSize->Items().Count(), 1);
  EXPECT_EQ(Info->FdAvatarSize->Items()[0], Examine->Radius());
}

TEST(ViewportExport, BoxWithExcludedChildren)
{
  TZelmarViewport V(nullptr);
  EXPECT_TRUE(V.ItemsBoundingBoxWithExcluded().IsEmpty());
  auto *Scene = new TZelmarScene(&V);
  Scene->Load(LoadX3DClassicFromString(Box, ""), true);
  Scene->SetExcludeFromParentBoundingBox(true);
  V.Items()->Add(Scene);
  // The scene is the only child and is excluded, so the ordinary box stays empty although there is
  // geometry.
  EXPECT_TRUE(V.ItemsBoundingBox().IsEmpty());
  const TBox3D B = V.ItemsBoundingBoxWithExcluded();
  ASSERT_FALSE(B.IsEmpty());
  // A cube of size 2 centred on the origin runs from -1 to 1 on each axis; Data[0] is the minimum
  // corner and Data[1] the maximum.
  EXPECT_NEAR(B.Data[0].X, -1, 1e-5f);
  EXPECT_NEAR(B.Data[1].Z, 1, 1e-5f);
  // The counter is read from the class and not from one object, so a count left above zero would
  // also affect other worlds.
  EXPECT_EQ(TZelmarTransform::InternalIncludeExcludedChildren(), 0) << "the counter goes back";
}

/* A viewport whose projection is computed for another control's size. */
class TSizedViewport : public TZelmarViewport {
public:
  using TZelmarViewport::TZelmarViewport;
  // While this is null the viewport's own size counts, which the first half of the test relies on.
  TZelmarUserInterface *SizeControl = nullptr;

protected:
  TZelmarUserInterface *ProjectionSizeControl() override { return SizeControl; }
};

TEST(ViewportExport, ProjectionSizeControlGivesTheAspect)
{
  TSizedViewport V(nullptr);
  V.SetWidth(400);
  V.SetHeight(100);
  TZelmarUserInterface Square(nullptr);
  Square.SetWidth(100);
  Square.SetHeight(100);
  TVector3 Origin, Direction;
  // Called to get the projection computed without drawing a frame; the ray itself is not checked.
  V.PositionToRay(TVector2(200, 50), false, Origin, Direction);
  const TVector2 Wide = V.Projection().PerspectiveAnglesRad;
  // The 4:1 aspect holds for the tangents of the half angles, so the angles themselves differ by
  // less: a half angle of 10 degrees in Y goes with about 35 in X. Hence the loose factor of 2.
  EXPECT_GT(Wide.X, Wide.Y * 2) << "400 x 100";
  V.SizeControl = &Square;
  V.PositionToRay(TVector2(200, 50), false, Origin, Direction);
  // The viewport is still 400 x 100, so equal angles can only come from the 100 x 100 control.
  const TVector2 Square1 = V.Projection().PerspectiveAnglesRad;
  EXPECT_NEAR(Square1.X, Square1.Y, 1e-5f) << "the square control's size";
}

} // namespace viewport_export_test
