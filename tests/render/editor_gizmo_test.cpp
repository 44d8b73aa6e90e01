// The editor gizmo without a display: its parts (pickable invisible select box,
// hidden icon until a URL, billboard free to turn), the line drawing, its box
// inside and outside the world-box measure, picking near and far, and that a
// gizmo exists only inside the editor and is never saved.

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/files/component_json.h"
#include "engine/math/colors.h"
#include "engine/render/editor_gizmo.h"
#include "engine/render/image_transform.h"
#include "engine/render/primitive_components.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/billboard.h"
#include "engine/transform/camera.h"
#include "engine/transform/collisions.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "support/test_env.h"

namespace zelmar::editor_gizmo_test {

/* The engine runs inside the editor for its lifetime. */
struct TDesignModeOn {
  // The mode is global to the program. Tying it to a scope means that a failed ASSERT, which
  // leaves the test early, still returns the engine to appRunning for the tests that follow.
  TDesignModeOn() { SetApplicationMode(TZelmarApplicationMode::appDesign); }
  ~TDesignModeOn() { SetApplicationMode(TZelmarApplicationMode::appRunning); }
  // A copy would switch the mode back when it is destroyed, while the original is still in scope.
  TDesignModeOn(const TDesignModeOn &) = delete;
  TDesignModeOn &operator=(const TDesignModeOn &) = delete;
};

TEST(EditorGizmo, PartsAfterConstruction)
{
  // Built directly, a gizmo does not need design mode; only CreateEditorGizmo asks for it.
  TInternalZelmarEditorGizmo Gizmo(nullptr);
  EXPECT_TRUE(Gizmo.ComponentStyle().Contains(csTransient));
  TZelmarBox *Box = Gizmo.SelectBox();
  EXPECT_EQ(Box->Owner(), &Gizmo);
  // A unit box around the origin reaches from -0.5 to 0.5 on each axis. The box and picking tests
  // below count on these numbers.
  EXPECT_TRUE(TVector3::PerfectlyEquals(Box->Size(), TVector3(1, 1, 1)));
  EXPECT_FALSE(Box->Visible());
  // Invisible and still pickable: the box is there to be clicked on, not to be seen.
  EXPECT_TRUE(Box->Pickable());
  // The select box is the part that gives the gizmo its size. The icon here and the line drawing
  // in a later test are excluded, so neither changes the bounds.
  EXPECT_FALSE(Box->ExcludeFromParentBoundingBox());
  EXPECT_FALSE(Box->Collides());
  EXPECT_FALSE(Box->CastShadows());

  TZelmarImageTransform *Image = Gizmo.GizmoImage();
  EXPECT_FALSE(Image->Exists()); // no URL: no icon
  EXPECT_TRUE(Image->Mipmaps());
  EXPECT_TRUE(Image->ExcludeFromParentBoundingBox());
  EXPECT_FALSE(Image->Pickable());
  EXPECT_EQ(Image->FindBehavior<TZelmarBillboard>(), Gizmo.GizmoBillboard());
  EXPECT_TRUE(TVector3::PerfectlyEquals(Gizmo.GizmoBillboard()->AxisOfRotation(), TVector3(0, 0, 0)));
  EXPECT_EQ(Gizmo.VisualizationScene(), nullptr);
  EXPECT_FALSE(Gizmo.OrthographicSeen());

  Gizmo.SetSelectBoxTranslation(TVector3(0, 0, -0.5f));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Box->Translation(), TVector3(0, 0, -0.5f)));
}

TEST(EditorGizmo, EmptyImageUrlHidesTheIcon)
{
  TInternalZelmarEditorGizmo Gizmo(nullptr);
  Gizmo.SetImageUrl("zelmar-data:/gizmos/light.png");
  EXPECT_TRUE(Gizmo.GizmoImage()->Exists());
  EXPECT_EQ(Gizmo.GizmoImage()->Url(), "zelmar-data:/gizmos/light.png");
  // Clearing after a URL was set checks that the icon is taken away again, not merely absent at
  // the start.
  Gizmo.SetImageUrl("");
  EXPECT_FALSE(Gizmo.GizmoImage()->Exists());
}

TEST(EditorGizmo, LinesShapeIsUnlitPairsInTheGizmoColour)
{
  // In pair mode two points make exactly one segment, the smallest drawing that can be checked.
  const std::vector<TVector3> Points = {TVector3(0, 0, 0), TVector3(1, 0, 0)};
  TShapeNode *Shape = TInternalZelmarEditorGizmo::CreateLinesShape(Points);
  auto *Lines = dynamic_cast<TLineSetNode *>(Shape->Geometry());
  ASSERT_NE(Lines, nullptr);
  EXPECT_EQ(Lines->Mode(), lmPair);
  auto *Coordinate = dynamic_cast<TCoordinateNode *>(Lines->Coord());
  ASSERT_NE(Coordinate, nullptr);
  EXPECT_EQ(Coordinate->FdPoint->Count(), 2);
  auto *Appearance = dynamic_cast<TAppearanceNode *>(Shape->Appearance());
  ASSERT_NE(Appearance, nullptr);
  // The line colour is the emissive colour of an unlit material, so lights in the edited scene do
  // not change it.
  auto *Material = dynamic_cast<TUnlitMaterialNode *>(Appearance->Material());
  ASSERT_NE(Material, nullptr);
  EXPECT_TRUE(TVector3::PerfectlyEquals(Material->EmissiveColor(), HexToColorRGB("FC9C2D")));

  // Shown by the gizmo; a second drawing replaces the first in the same scene.
  TInternalZelmarEditorGizmo Gizmo(nullptr);
  TX3DRootNode *Root = TX3DRootNode::Create();
  // The shape checked above gets its parent only here. The roots are handed to the gizmo, and the
  // test frees neither of them.
  Root->AddChildren(Shape);
  Gizmo.SetVisualization(Root);
  TZelmarScene *Scene = Gizmo.VisualizationScene();
  ASSERT_NE(Scene, nullptr);
  EXPECT_TRUE(Scene->ExcludeFromParentBoundingBox());
  EXPECT_FALSE(Scene->Pickable());
  // Passed in without a value: the overload that takes a node pointer instead of points uses it as
  // an output.
  TCoordinateNode *Empty;
  TX3DRootNode *Second = TX3DRootNode::Create();
  Second->AddChildren(TInternalZelmarEditorGizmo::CreateLinesShape(Empty));
  Gizmo.SetVisualization(Second);
  // The scene object stays the same and only its root changes, so a pointer to the scene remains
  // usable across redraws.
  EXPECT_EQ(Gizmo.VisualizationScene(), Scene);
  EXPECT_EQ(Scene->RootNode(), Second);
}

TEST(EditorGizmo, BoxIsEmptyOnlyInsideTheWorldMeasure)
{
  TInternalZelmarEditorGizmo Gizmo(nullptr);
  Gizmo.SetImageUrl("zelmar-data:/gizmos/light.png");
  Gizmo.GizmoImage()->SetSize(TVector2(10, 10)); // excluded: does not widen the box
  const TBox3D Outside = Gizmo.LocalBoundingBox();
  ASSERT_FALSE(Outside.IsEmpty());
  // If the 10 x 10 icon counted, the box would reach from -5 to 5 in X and Y instead.
  EXPECT_TRUE(TVector3::PerfectlyEquals(Outside.Data[0], TVector3(-0.5f, -0.5f, -0.5f)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Outside.Data[1], TVector3(0.5f, 0.5f, 0.5f)));
  {
    // The box is empty just as long as this guard lives, hence the extra braces; after them the
    // count of active guards must be back at 0.
    TGizmoBoundsOff Off;
    EXPECT_TRUE(Gizmo.LocalBoundingBox().IsEmpty());
  }
  EXPECT_EQ(GizmoBoundsDisabled(), 0);
  EXPECT_FALSE(Gizmo.LocalBoundingBox().IsEmpty());
}

TEST(EditorGizmo, PickedOnlyFromFartherThanOneUnit)
{
  TInternalZelmarEditorGizmo Gizmo(nullptr);
  const TTriangleIgnoreFunc NoIgnore;
  struct TCase {
    const char *Name;
    Single Z;
    bool Hit;
  };
  // Z is the distance from the start of the ray to the gizmo's origin. The front face of the box
  // lies at 0.5, so the ray from Z = 1 would still meet it; the distance limit alone rejects it,
  // and the limit itself counts as too near.
  const TCase Cases[] = {{"far", 5, true}, {"just outside", 1.0001f, true}, {"exactly one", 1, false}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto Hit = Gizmo.LocalRayCollision(TVector3(0, 0, C.Z), TVector3(0, 0, -1), NoIgnore);
    EXPECT_EQ(Hit != nullptr, C.Hit);
  }
}

TEST(EditorGizmo, MadeOnlyInsideTheEditorAndNeverSaved)
{
  TZelmarTransform Parent(nullptr);
  Parent.SetName("Lamp");
  // Outside the editor the call answers null and leaves the parent without a child, so callers
  // have to expect null.
  EXPECT_EQ(CreateEditorGizmo(Parent, "zelmar-data:/gizmos/light.png"), nullptr);
  EXPECT_EQ(Parent.Count(), 0);

  // Declared after Parent and so destroyed before it: the mode is already back to appRunning when
  // the parent goes, together with the gizmo it owns.
  TDesignModeOn Design;
  TInternalZelmarEditorGizmo *Gizmo = CreateEditorGizmo(Parent, "zelmar-data:/gizmos/light.png");
  ASSERT_NE(Gizmo, nullptr);
  EXPECT_EQ(Gizmo->Owner(), &Parent);
  ASSERT_EQ(Parent.Count(), 1);
  EXPECT_EQ(Parent.Items(0), Gizmo);
  EXPECT_TRUE(Gizmo->GizmoImage()->Exists());
  const std::string Text = ComponentToJsonText(&Parent);
  // Finding the parent's own name proves that the text was really written; without it the two
  // absences below would also hold for an empty text.
  EXPECT_NE(Text.find("Lamp"), std::string::npos);
  EXPECT_EQ(Text.find("TInternalZelmarEditorGizmo"), std::string::npos);
  EXPECT_EQ(Text.find("TZelmarBox"), std::string::npos);
}

/* The points of a gizmo's line drawing. */
std::vector<TVector3> LinePoints(TInternalZelmarEditorGizmo &Gizmo)
{
  std::vector<TVector3> Result;
  // Expects a gizmo that already shows a drawing whose first root child is the line shape. Nothing
  // is checked for null on the way.
  auto *Shape = dynamic_cast<TShapeNode *>(Gizmo.VisualizationScene()->RootNode()->FdChildren->Items(0));
  auto *Lines = dynamic_cast<TLineSetNode *>(Shape->Geometry());
  auto *Coordinate = dynamic_cast<TCoordinateNode *>(Lines->Coord());
  for (Integer I = 0; I < Coordinate->FdPoint->Count(); ++I)
    Result.push_back(Coordinate->FdPoint->ItemsChecked(I));
  return Result;
}

TEST(CameraGizmo, OnlyInsideTheEditorAndNotForTheViewportsOwnCameras)
{
  {
    // This camera is created and destroyed before design mode begins, so the two cases do not mix.
    TZelmarCamera Outside(nullptr);
    EXPECT_EQ(Outside.InternalGizmo(), nullptr);
  }
  TDesignModeOn Design;
  // Made in design mode and still without a gizmo: this way of creating a camera opts out of it.
  std::unique_ptr<TZelmarCamera> Own(TZelmarCamera::InternalCreateNonDesign(nullptr));
  EXPECT_EQ(Own->InternalGizmo(), nullptr);
  TZelmarCamera Camera(nullptr);
  auto *Gizmo = dynamic_cast<TInternalZelmarEditorGizmo *>(Camera.InternalGizmo());
  ASSERT_NE(Gizmo, nullptr);
  EXPECT_EQ(Gizmo->Owner(), &Camera);
  EXPECT_EQ(Camera.Items(Camera.Count() - 1), Gizmo);
  // Scaling the camera must not stretch its drawing.
  EXPECT_TRUE(Gizmo->IgnoreParentScale());
  EXPECT_FALSE(Gizmo->GizmoImage()->Exists()) << "no icon";
  // Moved by -0.5, the unit box covers Z from -1 to 0, the depth between the camera and the
  // rectangle drawn at distance 1.
  EXPECT_TRUE(TVector3::PerfectlyEquals(Gizmo->SelectBoxTranslation(), TVector3(0, 0, -0.5f)));
  // Perspective: the lines are made at once, 10 segments.
  EXPECT_EQ(LinePoints(*Gizmo).size(), 20u);
}

TEST(CameraGizmo, LinesShowTheViewingVolume)
{
  // Perspective of 90 x 90 degrees, near 0.5 (drawn at distance 1), far 100.
  const Single Right = std::numbers::pi_v<Single> / 2;
  // Half of 90 degrees is 45, whose tangent is 1, so at distance 1 the corners lie at plus and
  // minus 1. At the real near distance they would lie at 0.5.
  const std::vector<TVector3> P =
      CameraGizmoLinePoints(ptPerspective, 0.5f, 100, TFloatRectangle::Empty(), TVector2(Right, Right));
  // Ten pairs: four lines from the eye to the corners (0 to 7), four edges of the rectangle (8 to
  // 15) and two sides of the triangle (16 to 19). An ASSERT, because the checks below index up to
  // 19.
  ASSERT_EQ(P.size(), 20u);
  const auto Near = [](const TVector3 &A, const TVector3 &B) { return TVector3::Equals(A, B, 1e-5f); };
  EXPECT_TRUE(Near(P[0], TVector3(0, 0, 0)));
  EXPECT_TRUE(Near(P[1], TVector3(-1, -1, -1)));
  EXPECT_TRUE(Near(P[5], TVector3(1, 1, -1)));
  EXPECT_TRUE(Near(P[8], TVector3(-1, -1, -1)));
  EXPECT_TRUE(Near(P[9], TVector3(1, -1, -1)));
  // The "up" triangle over the top edge: from x -0.2 to 0.2, apex 0.2 above.
  EXPECT_TRUE(Near(P[16], TVector3(-0.2f, 1, -1)));
  EXPECT_TRUE(Near(P[17], TVector3(0, 1.2f, -1)));
  EXPECT_TRUE(Near(P[19], TVector3(0.2f, 1, -1)));

  // Orthographic: the near and far rectangles of Rect and the four lines joining them.
  const std::vector<TVector3> O =
      CameraGizmoLinePoints(ptOrthographic, 1, 10, TFloatRectangle{-2, -1, 4, 2}, TVector2(0, 0));
  // Fourteen pairs: near rectangle (0 to 7), far rectangle (8 to 15), joining lines (16 to 23) and
  // triangle (24 to 27).
  ASSERT_EQ(O.size(), 28u);
  EXPECT_TRUE(Near(O[0], TVector3(-2, -1, -1)));
  EXPECT_TRUE(Near(O[1], TVector3(2, -1, -1)));
  EXPECT_TRUE(Near(O[8], TVector3(-2, -1, -10)));
  EXPECT_TRUE(Near(O[16], TVector3(-2, -1, -1)));
  EXPECT_TRUE(Near(O[17], TVector3(-2, -1, -10)));
  // The apex follows the width, not the height: both rectangles are 2 high, but this one is 4 wide
  // instead of 2, so the apex stands 0.4 over the top edge at 1 and not 0.2.
  EXPECT_TRUE(Near(O[25], TVector3(0, 1.4f, -1)));
}

} // namespace zelmar::editor_gizmo_test
