// Light nodes: instances after a transformation, scope, attenuation, spot values and the
// projection values of shadow maps.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/math/boxes.h"
#include "engine/math/projection.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace {

// Components are compared with an absolute tolerance of 1e-5, since transformed and normalised
// values carry rounding. EXPECT, unlike ASSERT, lets the test go on, so one run shows every
// component that differs.
void ExpectVector(const TVector3 &Actual, const TVector3 &Expected)
{
  EXPECT_NEAR(Actual.X, Expected.X, 1e-5f);
  EXPECT_NEAR(Actual.Y, Expected.Y, 1e-5f);
  EXPECT_NEAR(Actual.Z, Expected.Z, 1e-5f);
}

// The first index of Data is the column. The message names column and row because a failure in any
// of the 16 elements is reported at the same source line.
void ExpectMatrix(const TMatrix4 &Actual, const TMatrix4 &Expected)
{
  for (int C = 0; C < 4; ++C)
    for (int R = 0; R < 4; ++R)
      EXPECT_NEAR(Actual.Data[C][R], Expected.Data[C][R], 1e-5f) << "column " << C << " row " << R;
}

/* Translation (10, 0, 0), then a uniform scale 2. */
TTransformation MovedAndScaled()
{
  TTransformation T;
  T.Init();
  // The rotation has angle 0, so a point p maps to 2 * p + (10, 0, 0): the scale acts before the
  // translation and does not double it.
  T.Multiply(TVector4(0, 0, 1, 0), TVector3(2, 2, 2), TVector3(10, 0, 0));
  return T;
}

} // namespace

TEST(X3DLightNodes, InstancesAfterATransformation)
{
  TPointLightNode *Point = TPointLightNode::Create("P");
  Point->SetLocation(TVector3(1, 2, 3));
  Point->SetRadius(10);
  TSpotLightNode *Spot = TSpotLightNode::Create("S");
  Spot->SetLocation(TVector3(0, 1, 0));
  Spot->SetDirection(TVector3(0, -3, 0));
  TDirectionalLightNode *Dir = TDirectionalLightNode::Create("D");
  Dir->SetDirection(TVector3(0, 0, -5));

  const TTransformation T = MovedAndScaled();
  TLightInstance I;
  // (1, 2, 3) becomes (2 * 1 + 10, 2 * 2, 2 * 3) = (12, 4, 6), and the radius follows the scale:
  // 10 * 2 = 20.
  Point->CreateLightInstance(I, T);
  EXPECT_EQ(I.Node, Point);
  EXPECT_FALSE(I.WorldCoordinates);
  EXPECT_FLOAT_EQ(I.TransformScale, 2);
  ExpectVector(I.Location, TVector3(12, 4, 6));
  EXPECT_FLOAT_EQ(I.Radius, 20);

  // The same instance is filled again, so the point light's values must be overwritten. The
  // direction of length 3 comes out with length 1 and ignores the translation. The radius was not
  // set here: it is the default 100 times the scale 2.
  Spot->CreateLightInstance(I, T);
  ExpectVector(I.Location, TVector3(10, 2, 0));
  ExpectVector(I.Direction, TVector3(0, -1, 0));
  EXPECT_FLOAT_EQ(I.Radius, 200);

  // For a light without a position, the node and the unit direction are what counts, so location
  // and radius are not compared.
  Dir->CreateLightInstance(I, T);
  EXPECT_EQ(I.Node, Dir);
  ExpectVector(I.Direction, TVector3(0, 0, -1));

  Point->FreeIfUnused();
  Spot->FreeIfUnused();
  Dir->FreeIfUnused();
}

TEST(X3DLightNodes, ScopeAndTraversal)
{
  TPointLightNode *Point = TPointLightNode::Create();
  TSpotLightNode *Spot = TSpotLightNode::Create();
  TDirectionalLightNode *Dir = TDirectionalLightNode::Create();
  // Point and spot lights are global by default; a saved global FALSE is written (the
  // all-nodes round trip reads it back).
  EXPECT_EQ(Point->Scope(), lsGlobal);
  EXPECT_EQ(Spot->Scope(), lsGlobal);
  EXPECT_EQ(Dir->Scope(), lsLocal);
  EXPECT_TRUE(Point->FdGlobal->DefaultValue());
  EXPECT_TRUE(Point->FdGlobal->EqualsDefaultValue());
  EXPECT_TRUE(Dir->FdGlobal->EqualsDefaultValue());

  // Top() needs an entry on the stack, hence PushClear before the first use and the matching Pop
  // at the end.
  TX3DGraphTraverseStateStack Stack;
  Stack.PushClear();
  Stack.Top().Transformation = MovedAndScaled();
  bool SensorListStarted = false;
  // Only a local light adds itself to its group's state.
  Point->GroupBeforeTraverse(Stack.Top(), SensorListStarted);
  // The list of lights is null, not empty, until a first light is added; code reading the state
  // has to allow for both.
  EXPECT_EQ(Stack.Top().Lights(), nullptr);
  Dir->GroupBeforeTraverse(Stack.Top(), SensorListStarted);
  ASSERT_NE(Stack.Top().Lights(), nullptr);
  // Fatal on purpose: the next lines read Items[0], which must exist.
  ASSERT_EQ(Stack.Top().Lights()->Count(), 1);
  EXPECT_EQ(Stack.Top().Lights()->Items[0].Node, Dir);
  EXPECT_FLOAT_EQ(Stack.Top().Lights()->Items[0].TransformScale, 2);

  // The traversed transformation is identity before any traversal, then the state's.
  EXPECT_TRUE(TMatrix4::PerfectlyEquals(Point->TraversedTransformation().Transform, TMatrix4::Identity()));
  EXPECT_FLOAT_EQ(Point->TraversedTransformation().Scale, 1);
  // The three hooks are called by hand in traversal order. They pass the node the transformation
  // on top of the stack, so its scale turns from 1 to 2 and its origin moves to (10, 0, 0).
  Point->BeforeTraverse(Stack);
  Point->DuringTraverse(Stack); // global: adds nothing during traversal
  Point->AfterTraverse(Stack);
  EXPECT_EQ(Stack.Top().Lights()->Count(), 1);
  EXPECT_FLOAT_EQ(Point->TraversedTransformation().Scale, 2);
  ExpectVector(Point->TraversedTransformation().Transform.MultPoint(TVector3(0, 0, 0)), TVector3(10, 0, 0));
  Stack.Pop();

  Point->FreeIfUnused();
  Spot->FreeIfUnused();
  Dir->FreeIfUnused();
}

TEST(X3DLightNodes, AttenuationTable)
{
  // The expected factor is 1 / max(constant + linear * d + quadratic * d * d, 1), so a light is
  // never amplified. The quadratic row at distance 10 gives 1 + 0.01 * 100 = 2, hence 0.5; a
  // constant of 0.5 would give 2 and is held at 1.
  struct TCase {
    const char *Name;
    TVector3 Attenuation;
    Single Distance;
    bool HasDistance, Attenuated;
    Single Factor;
  };
  const Single NaN = std::numeric_limits<Single>::quiet_NaN();
  // Both (1, 0, 0) and (0, 0, 0) count as no attenuation. A linear or quadratic part makes the
  // factor depend on distance. Not-a-number differs from both neutral values, so it counts as
  // attenuated, yet it must not spread into the factor, which stays 1.
  const TCase Cases[] = {
      {"default", TVector3(1, 0, 0), 10, false, false, 1},
      {"zero", TVector3(0, 0, 0), 10, false, false, 1},
      {"quadratic", TVector3(1, 0, 0.01f), 10, true, true, 0.5f},
      {"linear", TVector3(0, 1, 0), 4, true, true, 0.25f},
      {"constant below one", TVector3(0.5f, 0, 0), 10, false, true, 1},
      {"constant above one", TVector3(4, 0, 0), 10, false, true, 0.25f},
      {"not a number", TVector3(NaN, 0, 0), 10, false, true, 1},
  };
  TPointLightNode *Point = TPointLightNode::Create();
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    // One node serves all rows, so a row must set the whole attenuation and leave nothing from the
    // row before.
    Point->SetAttenuation(C.Attenuation);
    EXPECT_EQ(Point->HasDistanceAttenuation(), C.HasDistance);
    EXPECT_EQ(Point->IsAttenuated(), C.Attenuated);
    EXPECT_FLOAT_EQ(Point->AttenuationFactor(C.Distance), C.Factor);
  }
  // A negative radius means no limit, while 0 is still a limit; a test for "greater than zero"
  // would mix the two up.
  Point->SetRadius(-1);
  EXPECT_FALSE(Point->HasRadius());
  Point->SetRadius(0);
  EXPECT_TRUE(Point->HasRadius());
  Point->FreeIfUnused();
}

TEST(X3DLightNodes, SpotValuesTable)
{
  // The exponent is 0.5 / BeamWidth, at most 128, and 0 once the beam is at least as wide as the
  // cut-off: 0.5 / 0.25 = 2. A projection angle of 0 stands for twice the cut-off angle, so a
  // cut-off of 2 gives 4, while 0.3 is used as it is.
  struct TCase {
    const char *Name;
    Single BeamWidth, CutOffAngle, ProjectionAngle;
    Single Degrees, Exponent, EffectiveAngle;
  };
  const TCase Cases[] = {
      {"wide cut-off is clamped to 90 degrees", 0.5f, 2, 0, 90, 1, 4},
      {"zero beam width gives the highest exponent", 0, 0.5f, 0, Single(0.5 * 180 / M_PI), 128, 1},
      {"beam as wide as the cut-off", 0.5f, 0.5f, 0, Single(0.5 * 180 / M_PI), 0, 1},
      {"beam wider than the cut-off", 1, 0.5f, 0.3f, Single(0.5 * 180 / M_PI), 0, 0.3f},
      {"exponent below the clamp", 0.25f, 0.5f, 0, Single(0.5 * 180 / M_PI), 2, 1},
  };
  TSpotLightNode *Spot = TSpotLightNode::Create();
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    Spot->SetBeamWidth(C.BeamWidth);
    Spot->SetCutOffAngle(C.CutOffAngle);
    Spot->SetProjectionAngle(C.ProjectionAngle);
    EXPECT_NEAR(Spot->CutOffAngleDegrees(), C.Degrees, 1e-4f);
    // The clamp to 90 degrees applies to the value in degrees alone. For a cut-off of 2 radians,
    // about 114.6 degrees, the cosine is still that of 2 and therefore negative.
    EXPECT_FLOAT_EQ(Spot->CosCutOffAngle(), std::cos(C.CutOffAngle));
    EXPECT_FLOAT_EQ(Spot->ApproximateExponent(), C.Exponent);
    EXPECT_FLOAT_EQ(Spot->EffectiveProjectionAngle(), C.EffectiveAngle);
  }
  Spot->FreeIfUnused();
}

TEST(X3DLightNodes, HomogeneousPositionsUseTheFieldsUntransformed)
{
  TPointLightNode *Point = TPointLightNode::Create();
  Point->SetLocation(TVector3(1, 2, 3));
  TSpotLightNode *Spot = TSpotLightNode::Create();
  Spot->SetLocation(TVector3(4, 5, 6));
  TDirectionalLightNode *Dir = TDirectionalLightNode::Create();
  Dir->SetDirection(TVector3(0, -2, 0));
  EXPECT_TRUE(TVector4::PerfectlyEquals(Point->HomogeneousPosition(), TVector4(1, 2, 3, 1)));
  EXPECT_TRUE(TVector4::PerfectlyEquals(Spot->HomogeneousPosition(), TVector4(4, 5, 6, 1)));
  // A directional light has w = 0 and points towards the light, so its direction is negated. It is
  // not normalised: (0, -2, 0) gives (0, 2, 0, 0) with length 2.
  EXPECT_TRUE(TVector4::PerfectlyEquals(Dir->HomogeneousPosition(), TVector4(0, 2, 0, 0)));
  // The projection location and direction of each class.
  ExpectVector(Point->ProjectionDirectionLocal(), TVector3(0, 0, 0));
  ExpectVector(Spot->ProjectionLocationLocal(), TVector3(4, 5, 6));
  Dir->SetProjectionLocationLocal(TVector3(7, 8, 9));
  // The node is in no scene, so the world location comes out equal to the local one.
  ExpectVector(Dir->ProjectionLocation(), TVector3(7, 8, 9));
  Point->FreeIfUnused();
  Spot->FreeIfUnused();
  Dir->FreeIfUnused();
}

TEST(X3DLightNodes, ProjectionMatrices)
{
  test::TLogCapture Log;
  TDirectionalLightNode *Dir = TDirectionalLightNode::Create("Sun");
  // All zero: -10 .. 10 in x and y, from 1 to 100.
  ExpectMatrix(Dir->ProjectionMatrix(), OrthoProjectionMatrix(-10, 10, -10, 10, 1, 100));
  // The rectangle holds left, bottom, right, top, whereas OrthoProjectionMatrix takes left, right,
  // bottom, top; the middle two values swap places between the two calls.
  Dir->SetProjectionRectangle(TVector4(-1, -2, 3, 4));
  Dir->SetProjectionNear(0.5f);
  Dir->SetProjectionFar(20);
  ExpectMatrix(Dir->ProjectionMatrix(), OrthoProjectionMatrix(-1, 3, -2, 4, 0.5f, 20));

  TSpotLightNode *Spot = TSpotLightNode::Create();
  // With no projection angle set, the field of view is twice the cut-off, 2 * pi / 4 = pi / 2.
  // Near and far, also unset, fall back to 1 and 100.
  Spot->SetCutOffAngle(Single(M_PI / 4));
  ExpectMatrix(Spot->ProjectionMatrix(), PerspectiveProjectionMatrixRad(Single(M_PI / 2), 1, 1, 100));

  // A point light has no projection of its own.
  TPointLightNode *Point = TPointLightNode::Create();
  ExpectMatrix(Point->ProjectionMatrix(), TMatrix4::Identity());
  ExpectMatrix(Point->ModelviewMatrix(), TMatrix4::Identity());

  Dir->FreeIfUnused();
  Spot->FreeIfUnused();
  Point->FreeIfUnused();
}

TEST(X3DLightNodes, ProjectionViewAndWorldWarning)
{
  // The capture has to exist before the first projection call, since that call may already log the
  // warning counted below.
  test::TLogCapture Log;
  TSpotLightNode *Spot = TSpotLightNode::Create("Lamp");
  Spot->SetLocation(TVector3(1, 2, 3));
  Spot->SetDirection(TVector3(0, -1, 0));
  TVector3 Position, Direction, Side, Up;
  // up (0, 0, 0) means (0, 1, 0), parallel to the direction: an orthogonal vector is used.
  Spot->ProjectionView(Position, Direction, Side, Up);
  ExpectVector(Position, TVector3(1, 2, 3));
  ExpectVector(Direction, TVector3(0, -1, 0));
  // The three vectors must form an orthogonal frame. With an up vector parallel to the direction
  // their cross product would be zero and the view matrix degenerate.
  ExpectVector(Up, AnyOrthogonalVector(TVector3(0, -1, 0)));
  EXPECT_NEAR(TVector3::DotProduct(Side, Up), 0, 1e-6f);
  EXPECT_NEAR(TVector3::DotProduct(Side, Direction), 0, 1e-6f);
  EXPECT_NEAR(TVector3::DotProduct(Up, Direction), 0, 1e-6f);

  // The view matrix brings the light's position to the origin and its direction to -Z.
  const TMatrix4 View = Spot->ModelviewMatrix();
  ExpectVector(View.MultPoint(Position), TVector3(0, 0, 0));
  ExpectVector(View.MultDirection(Direction), TVector3(0, 0, -1));
  ExpectVector(Spot->ModelviewRotationMatrix().MultDirection(Direction), TVector3(0, 0, -1));
  // The view matrix stands on the right, so it is applied to a point first and the projection
  // second.
  ExpectMatrix(Spot->ViewProjectionMatrix(), Spot->ProjectionMatrix() * View);

  // The box seen along the light's direction from its location.
  Single MinDistance = 0, MaxDistance = 0;
  // Only y matters, as the light at y = 2 looks along -Y: the top of the box at y = 0 is 2 away,
  // the bottom at y = -8 is 10 away. The sideways offsets in x and z add nothing.
  TBox3D Box;
  Box.Data[0] = TVector3(-1, -8, -1);
  Box.Data[1] = TVector3(1, 0, 1);
  Spot->Box3DDistances(Box, MinDistance, MaxDistance);
  EXPECT_FLOAT_EQ(MinDistance, 2);
  EXPECT_FLOAT_EQ(MaxDistance, 10);

  // Without a scene the world transformation is unknown: one warning per node.
  EXPECT_EQ(Log.CountWarnings("does not know the world transformation"), 1);
  // The warning carries the node's name, so that a user can find the light in a large model.
  EXPECT_NE(Log.WarningText().find("Lamp"), std::string::npos);

  // Setting the world location goes back to local coordinates.
  Spot->SetProjectionWorldLocation(TVector3(5, 5, 5));
  ExpectVector(Spot->Location(), TVector3(5, 5, 5));
  Spot->FreeIfUnused();
}
