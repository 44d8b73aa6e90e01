/*
 * Checks how a camera turns its settings into a projection, view matrices, animated moves and
 * change notifications, and how the orientation functions convert between names, rotations and
 * viewpoints. Projection tests go through Project, which hands the camera the box held in
 * GCameraTestBox, so a test that depends on the scene's extent sets that variable first. The
 * variable is shared by the whole file and has to be empty again when a test ends. Cameras are
 * made on the stack without an owner, or on the heap with an owner that frees them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/files/component_json_factory.h"
#include "engine/transform/camera.h"
#include "engine/transform/orientation.h"
#include "support/log_capture.h"
#include "transform/transform_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

TBox3D GCameraTestBox = TBox3D::Empty();
TBox3D CameraTestBox()
{
  return GCameraTestBox;
}

// Both box arguments get the same function, so the result depends only on the camera,
// GCameraTestBox and the viewport size.
TProjection Project(TZelmarCamera &C, Single W = 800, Single H = 600)
{
  TProjection P{};
  C.InternalProjection(P, TBox3DEvent::Function(&CameraTestBox), TBox3DEvent::Function(&CameraTestBox), W, H);
  return P;
}

} // namespace

TEST(Camera, DefaultPerspectiveProjection)
{
  TZelmarCamera C(nullptr);
  EXPECT_EQ(C.ProjectionType(), ptPerspective);
  EXPECT_EQ(C.Orientation(), otUpYDirectionMinusZ);
  EXPECT_EQ(C.Direction().ToString(), TVector3(0, 0, -1).ToString());
  const TProjection P = Project(C);
  EXPECT_NEAR(P.ProjectionNear, 0.06f, 1e-7);
  // A far value of 0 stands for no far plane, as the design info below spells out.
  EXPECT_EQ(P.ProjectionFar, 0);
  EXPECT_NEAR(C.EffectiveProjectionNear(), 0.06f, 1e-7);
  EXPECT_EQ(C.EffectiveProjectionFar(), 0);
  // Smallest axis (height 600) gets pi/4.
  EXPECT_NEAR(P.PerspectiveAnglesRad.Y, 0.7853982f, 1e-6);
  // The view is 800 wide and 600 high, so the angle across is the larger: 2 * atan(tan(pi/8) *
  // 800/600), about 1.01 against 0.785.
  EXPECT_GT(P.PerspectiveAnglesRad.X, P.PerspectiveAnglesRad.Y);
  std::vector<std::string> Lines;
  C.CollectDesignInfo(Lines);
  // ASSERT, because back() on an empty vector is undefined.
  ASSERT_GE(Lines.size(), 2u);
  EXPECT_NE(Lines.back().find(" (infinity: no far clipping plane)"), std::string::npos);
  // A negative near plane makes no sense in perspective, so the default 0.06 is used; the
  // orthographic projection below takes the same -1 as it is.
  C.SetProjectionNear(-1);
  EXPECT_NEAR(Project(C).ProjectionNear, 0.06f, 1e-7);
  C.SetProjectionType(ptOrthographic);
  EXPECT_EQ(Project(C).ProjectionNear, -1);
}

TEST(Camera, AutomaticOrthographicRange)
{
  TTestRoot Root;
  auto &C = *new TZelmarCamera(&Root);
  Root.Add(&C);
  C.SetProjectionType(ptOrthographic);
  GCameraTestBox = TBox3D::Empty();
  TProjection P = Project(C);
  EXPECT_EQ(P.ProjectionNear, -10);
  EXPECT_EQ(P.ProjectionFar, 10);
  // A box 5 to 15 units in front (the camera looks along -Z).
  GCameraTestBox = Box3D(TVector3(-1, -1, -15), TVector3(1, 1, -5));
  P = Project(C);
  EXPECT_NEAR(P.ProjectionNear, 4, 1e-5);
  EXPECT_NEAR(P.ProjectionFar, 17.6f, 1e-4);
  // Each end of the range is chosen on its own: a near value set by hand leaves the automatic far
  // at 17.6.
  C.SetProjectionNear(2);
  P = Project(C);
  EXPECT_EQ(P.ProjectionNear, 2);
  EXPECT_NEAR(P.ProjectionFar, 17.6f, 1e-4);
  EXPECT_EQ(P.Dimensions.Width, 800);
  // Empties the shared box again, so the tests after this one do not see it.
  GCameraTestBox = TBox3D::Empty();
}

TEST(Camera, AnimateTo)
{
  TTestRoot Root;
  auto *C = new TZelmarCamera(&Root);
  Root.Add(C);
  // The camera already has this position, direction and up, so no animation starts.
  C->AnimateTo(TVector3(0, 0, 0), TVector3(0, 0, -1), TVector3(0, 1, 0), 1);
  EXPECT_FALSE(C->Animating());
  C->AnimateTo(TVector3(10, 0, 0), TVector3(0, 0, -1), TVector3(0, 1, 0), 1);
  EXPECT_TRUE(C->Animating());
  TRemoveType R = rtNone;
  // The move is linear over 1 second: 0.4 s gives X 4, 0.8 s gives 8, and at 1.2 s it stops at 10
  // without overshooting.
  C->Update(0.4f, R);
  EXPECT_NEAR(C->WorldTranslation().X, 4, 1e-4);
  C->Update(0.4f, R);
  EXPECT_NEAR(C->WorldTranslation().X, 8, 1e-4);
  C->Update(0.4f, R);
  EXPECT_NEAR(C->WorldTranslation().X, 10, 1e-6);
  EXPECT_FALSE(C->Animating());
}

TEST(Camera, GravityUpAndViewMatrices)
{
  TTestRoot Root;
  auto &C = *new TZelmarCamera(&Root);
  Root.Add(&C);
  C.SetGravityUp(TVector3(0, 0, 2));
  EXPECT_EQ(C.GravityUp().ToString(), TVector3(0, 0, 1).ToString());
  // A zero vector has no direction to normalize and stays zero instead of becoming NaN.
  C.SetGravityUp(TVector3(0, 0, 0));
  EXPECT_EQ(C.GravityUp().ToString(), TVector3(0, 0, 0).ToString());
  C.SetTranslation(TVector3(1, 2, 3));
  const TMatrix4 V = C.ViewMatrix();
  const TVector3 Origin = MatTransformPoint(V, TVector3(1, 2, 3));
  EXPECT_NEAR(VecLength(Origin), 0, 1e-5);
  const TVector3 Back = MatTransformPoint(C.InverseViewMatrix(), TVector3(0, 0, 0));
  EXPECT_NEAR(Back.Z, 3, 1e-5);
}

TEST(Camera, LegacyInitialDirection)
{
  const std::string Text =
      "{\n  \"$$ClassName\" : \"TZelmarCamera\",\n  \"InitialDirectionPersistent\" : {\n    "
      "\"X\" : 1.0,\n    \"Z\" : 0.0\n  }\n}";
  TComponent Owner(nullptr);
  auto *C = dynamic_cast<TZelmarCamera *>(ComponentLoadFromString(Text, &Owner));
  ASSERT_TRUE(C);
  EXPECT_NEAR(C->Direction().X, 1, 1e-5);
}

TEST(Camera, ChangesNotifyTheViewport)
{
  TZelmarCamera C(nullptr);
  int Calls = 0;
  // The counter travels through Data, since the lambda captures nothing.
  C.OnCameraChanged.Proc = [](TZelmarCamera *, void *Data) { ++*static_cast<int *>(Data); };
  C.OnCameraChanged.Data = &Calls;
  C.SetProjectionFar(100);
  // The same value again does not notify. The first far value and the field of view, which is set
  // on the nested Perspective object, make the 2 calls.
  C.SetProjectionFar(100);
  C.Perspective()->SetFieldOfView(1);
  EXPECT_EQ(Calls, 2);
}

TEST(Orientation, NamesAndRotations)
{
  EXPECT_EQ(StrToOrientationType("default"), otUpYDirectionZ);
  EXPECT_EQ(StrToOrientationType("up:z,direction:x"), otUpZDirectionX);
  try {
    StrToOrientationType("Up:Y,Direction:-Z");
    FAIL();
  } catch (const Exception &E) {
    EXPECT_EQ(std::string(E.what()), "Invalid orientation name \"Up:Y,Direction:-Z\"");
  }
  EXPECT_NEAR(OrientationFromDirectionUp(TVector3(0, 0, -1), TVector3(0, 1, 0)).W, 0, 1e-6);
  const TVector4 Back = OrientationFromDirectionUp(TVector3(0, 0, 1), TVector3(0, 1, 0));
  // A half turn about Y equals one by -pi about -Y, so the signs of angle and axis are left open.
  EXPECT_NEAR(std::fabs(Back.W), std::numbers::pi_v<float>, 1e-5);
  EXPECT_NEAR(std::fabs(Back.Y), 1, 1e-5);
  // A new transform has the default orientation.
  TZelmarTransform T(nullptr);
  EXPECT_EQ(T.Orientation(), otUpYDirectionZ);
  // Round trip through direction and up.
  const TVector4 R = OrientationFromDirectionUp(TVector3(1, 0, 0), TVector3(0, 0, 1));
  EXPECT_NEAR(DirectionFromOrientation(R).X, 1, 1e-5);
  EXPECT_NEAR(UpFromOrientation(R).Z, 1, 1e-5);
}

TEST(Orientation, ViewpointsForWholeScene)
{
  TVector3 Position, Direction, Up, GravityUp;
  // The box spans 0..2, so the camera stands in front of its centre (1, 1), 4 units before the
  // face at Z 2.
  CameraViewpointForWholeScene(Box3D(TVector3(0, 0, 0), TVector3(2, 2, 2)), 2, 1, false, true, Position,
                               Direction, Up, GravityUp);
  EXPECT_EQ(Position.ToString(), TVector3(1, 1, 6).ToString());
  EXPECT_EQ(Direction.ToString(), TVector3(0, 0, -1).ToString());
  EXPECT_EQ(GravityUp.ToString(), TVector3(0, 1, 0).ToString());
  Single W, H, Far;
  CameraOrthoViewpointForWholeScene(TBox3D::Empty(), 800, 600, TVector2(0, 0), Position, W, H, Far);
  EXPECT_EQ(Position.ToString(), TVector3(0, 0, 500).ToString());
  EXPECT_EQ(Far, 1000);
  EXPECT_EQ(W, 0);
  EXPECT_EQ(H, 0);
  CameraOrthoViewpointForWholeScene(Box3D(TVector3(0, 0, 0), TVector3(10, 10, 600)), 800, 600,
                                    TVector2(0.5f, 0.5f), Position, W, H, Far);
  // One unit in front of the nearest face at Z 600; X 5 is the middle of 0..10.
  EXPECT_EQ(Position.Z, 601);
  EXPECT_EQ(Position.X, 5);
}

TEST(Orientation, BackToFront2D)
{
  TTestBoxTransform Back(nullptr), Front(nullptr);
  Back.SetTranslation(TVector3(0, 0, -5));
  TZelmarTransform Empty(nullptr);
  EXPECT_EQ(CompareBackToFront2D(&Back, &Front), -1);
  EXPECT_EQ(CompareBackToFront2D(&Front, &Back), 1);
  // A transform without a box sorts after one that has a box, and two such transforms compare
  // equal.
  EXPECT_EQ(CompareBackToFront2D(&Front, &Empty), -1);
  EXPECT_EQ(CompareBackToFront2D(&Empty, &Empty), 0);
}
