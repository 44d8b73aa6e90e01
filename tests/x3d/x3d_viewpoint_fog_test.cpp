// Behaviour of the viewpoint, navigation, background and fog nodes: camera vectors
// from orientations and transformations, angles of view per axis, OrthoViewpoint
// rectangles, the camera builders (as text and as nodes read back), fog mixing,
// background textures and the LOD level choice.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/math/boxes.h"
#include "engine/math/rectangles.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/extras/x3d_camera_builders.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_environmental_effects.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"
#include "support/log_capture.h"

using namespace zelmar;
using zelmar::test::TLogCapture;

namespace {

// Gives a fresh node to an owner at once, so a test that returns early from a failed ASSERT still
// releases it. Nodes that are handed to a parent are created with CreateNode directly instead.
template <class T> TX3DNodeOwner<T> New(const std::string &Name = "")
{
  return TX3DNodeOwner<T>(TX3DNode::CreateNode<T>(Name, ""));
}

constexpr Single Pi = std::numbers::pi_v<Single>;

// Compares element by element with an absolute tolerance of 1e-6. The failure message carries both
// indexes, so a wrong element can be located without printing the two matrices.
void ExpectSameMatrix(const TMatrix4 &Expected, const TMatrix4 &Actual)
{
  for (int C = 0; C < 4; ++C)
    for (int R = 0; R < 4; ++R)
      EXPECT_NEAR(Expected.Data[C][R], Actual.Data[C][R], 1e-6) << C << "," << R;
}

// The tolerance of 1e-5 is wide enough for angles written as 1.5708 instead of pi / 2, which turn
// a zero component into about 4e-6. What names the failing case, since many calls share these
// three lines.
void ExpectNear(const TVector3 &Expected, const TVector3 &Actual, const char *What)
{
  EXPECT_NEAR(Expected.X, Actual.X, 1e-5) << What;
  EXPECT_NEAR(Expected.Y, Actual.Y, 1e-5) << What;
  EXPECT_NEAR(Expected.Z, Actual.Z, 1e-5) << What;
}

struct TView {
  TVector3 Position, Direction, Up, GravityUp;
};

// GetView fills four output arguments; bundling them lets a test read one of them in a single
// expression. With the default identity matrix the result is in the coordinates of the node
// itself.
TView ViewOf(const TAbstractViewpointNode &V, const TMatrix4 &M = TMatrix4::Identity())
{
  TView R;
  V.GetView(M, R.Position, R.Direction, R.Up, R.GravityUp);
  return R;
}

TEST(X3DViewpoint, OrientationGivesDirectionAndUp)
{
  struct TCase {
    const char *Name;
    TVector4 Orientation;
    TVector3 Direction, Up;
  };
  // Without rotation the camera looks along (0, 0, -1) with up (0, 1, 0), and the orientation
  // turns both. A quarter turn about Y takes (0, 0, -1) to (-1, 0, 0) and leaves up alone, because
  // up lies on the axis. The axis (0, 5, 0) must give the same result as (0, 1, 0), so its length
  // may not leak into the rotation.
  const TCase Cases[] = {
      {"default", {0, 0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
      {"turned left about Y", {0, 1, 0, Pi / 2}, {-1, 0, 0}, {0, 1, 0}},
      {"turned back about Y", {0, 1, 0, Pi}, {0, 0, 1}, {0, 1, 0}},
      {"looking down about X", {1, 0, 0, -Pi / 2}, {0, -1, 0}, {0, 0, -1}},
      {"rolled about Z", {0, 0, 1, Pi / 2}, {0, 0, -1}, {-1, 0, 0}},
      {"unnormalised axis", {0, 5, 0, Pi / 2}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const TCase &C : Cases) {
    auto V = New<TViewpointNode>();
    V->SetOrientation(C.Orientation);
    const TView View = ViewOf(*V);
    ExpectNear(C.Direction, View.Direction, C.Name);
    ExpectNear(C.Up, View.Up, C.Name);
    // Position and gravity up are expected to be the same in all cases: the orientation turns the
    // direction and the up vector, but neither of these two.
    ExpectNear({0, 0, 10}, View.Position, C.Name);
    ExpectNear({0, 1, 0}, View.GravityUp, C.Name);
  }
}

TEST(X3DViewpoint, DirectionAndUpFieldsOverrideOrientation)
{
  TLogCapture Log;
  auto V = New<TViewpointNode>();
  V->SetOrientation({0, 1, 0, 1.5708f});
  // A zero vector has no direction to normalise, so the view falls back to the orientation, here a
  // quarter turn to the left.
  V->SetDirection(std::span<const TVector3>(std::initializer_list<TVector3>{{0, 0, 0}}));
  TView View = ViewOf(*V);
  ExpectNear({-1, 0, 0}, View.Direction, "zero direction: orientation default");
  EXPECT_EQ(1, Log.CountWarnings("Viewpoint \"direction\" must not be zero"));
  // Called for its side effect alone: the bad field is evaluated a second time and the warning
  // count must stay at 1.
  ViewOf(*V);
  EXPECT_EQ(1, Log.CountWarnings("Viewpoint \"direction\" must not be zero")) << "once per node";

  const TVector3 Two[] = {{1, 0, 0}, {0, 1, 0}};
  V->SetDirection(std::span<const TVector3>(Two));
  // The orientation still points to (-1, 0, 0), so getting (1, 0, 0) shows that a usable direction
  // field takes precedence over it.
  ExpectNear({1, 0, 0}, ViewOf(*V).Direction, "first item wins, orientation ignored");

  V->SetGravityUp({0, 0, 0});
  ExpectNear({0, 1, 0}, ViewOf(*V).GravityUp, "zero gravity up");
}

TEST(X3DViewpoint, TransformationAppliesExceptGravityWhenNotTransformed)
{
  auto V = New<TViewpointNode>();
  V->SetPosition({1, 0, 0});
  TTransformation T;
  T.Init();
  // The second argument is the rotation, the third the scale and the last the translation. A
  // quarter turn about Z takes the position (1, 0, 0) to (0, 1, 0) and up (0, 1, 0) to (-1, 0, 0),
  // while the direction lies on the axis and stays.
  T.Multiply({0, 0, 0}, {0, 0, 1, Pi / 2}, {1, 1, 1}, {0, 0, 1, 0}, {0, 0, 0});
  TView View = ViewOf(*V, T.Transform);
  ExpectNear({0, 1, 0}, View.Position, "rotated position");
  ExpectNear({0, 0, -1}, View.Direction, "direction along the axis");
  ExpectNear({-1, 0, 0}, View.Up, "rotated up");
  ExpectNear({-1, 0, 0}, View.GravityUp, "gravity transformed");
  // With the gravity transform switched off, the same matrix must leave gravity up at (0, 1, 0).
  V->SetGravityTransform(false);
  ExpectNear({0, 1, 0}, ViewOf(*V, T.Transform).GravityUp, "gravity kept");

  TTransformation S;
  S.Init();
  S.Multiply({0, 0, 0}, {0, 0, 1, 0}, {2, 2, 2}, {0, 0, 1, 0}, {0, 0, 0});
  View = ViewOf(*V, S.Transform);
  // The scale of 2 moves the position from (1, 0, 0) to (2, 0, 0), but direction and up must come
  // out with unit length, so they are normalised after the matrix is applied.
  ExpectNear({2, 0, 0}, View.Position, "scaled position");
  EXPECT_NEAR(1, View.Direction.Length(), 1e-6);
  EXPECT_NEAR(1, View.Up.Length(), 1e-6);
}

TEST(X3DViewpoint, AngleOfViewPerAxis)
{
  // Angle on the other axis of the window. The tangent of the half angle, not the angle itself,
  // grows with the side ratio: for pi / 4 and ratio 2 it is 2 * atan(0.4142 * 2), about 1.384
  // radians, not pi / 2.
  const auto A = [](Single Angle, Single Ratio) { return 2 * std::atan(std::tan(Angle / 2) * Ratio); };
  struct TCase {
    const char *Name;
    Integer Axis;
    Single FieldOfView, Width, Height;
    Single Horizontal, Vertical;
  };
  // Axis 0 applies the angle to the shorter side, 1 to the longer one, 2 to the horizontal and 3
  // to the vertical; the remaining side is derived. In a 1000 x 500 window axis 0 therefore fixes
  // the vertical angle and axis 1 the horizontal one. The value 3.2 is above pi, where the tangent
  // formula breaks down, so it is limited to pi - 0.01.
  const TCase Cases[] = {
      {"smallest, wide", 0, Pi / 4, 1000, 500, A(Pi / 4, 2), Pi / 4},
      {"smallest, tall", 0, Pi / 4, 500, 1000, Pi / 4, A(Pi / 4, 2)},
      {"smallest clamps", 0, 3.2f, 100, 100, Pi - 0.01f, Pi - 0.01f},
      {"largest, tall", 1, 1.0f, 500, 1000, A(1.0f, 0.5f), 1.0f},
      {"largest, wide", 1, 1.0f, 1000, 500, 1.0f, A(1.0f, 0.5f)},
      {"horizontal, wide", 2, 1.0f, 1000, 500, 1.0f, A(1.0f, 0.5f)},
      {"vertical, wide", 3, 1.0f, 1000, 500, A(1.0f, 2), 1.0f},
  };
  for (const TCase &C : Cases) {
    const TVector2 R = TViewpointNode::ViewpointAngleOfView(C.Axis, C.FieldOfView, C.Width, C.Height);
    EXPECT_NEAR(C.Horizontal, R.X, 1e-5) << C.Name;
    EXPECT_NEAR(C.Vertical, R.Y, 1e-5) << C.Name;
  }
  // A very wide window: the horizontal angle rounds to the single-precision pi, which
  // is above the real pi, so it is replaced by pi and the vertical angle recomputed.
  const TVector2 Wide = TViewpointNode::ViewpointAngleOfView(0, 3.0f, 1e7f, 1);
  EXPECT_EQ(Pi, Wide.X);
  EXPECT_NE(3.0f, Wide.Y);
  // Axis values end at 3; anything else is an internal error rather than a silent choice of a
  // default.
  EXPECT_THROW(TViewpointNode::ViewpointAngleOfView(4, 1, 1, 1), EInternalError);
}

TEST(X3DViewpoint, OrthoViewpointRectangle)
{
  // The rectangle is left, bottom, width, height. A window twice as wide as high needs the width
  // to grow from 2 to 4, and keeping the centre at 0 moves the left edge from -1 to -2. The
  // rectangle is enlarged, not cropped, so the requested area stays visible.
  const TFloatRectangle R = TOrthoViewpointNode::AspectCorrectedFieldOfView({-1, -1, 2, 2}, 200, 100);
  EXPECT_FLOAT_EQ(-2, R.Left);
  EXPECT_FLOAT_EQ(-1, R.Bottom);
  EXPECT_FLOAT_EQ(4, R.Width);
  EXPECT_FLOAT_EQ(2, R.Height);
  const TFloatRectangle Tall = TOrthoViewpointNode::AspectCorrectedFieldOfView({-1, -1, 2, 2}, 100, 200);
  EXPECT_FLOAT_EQ(-2, Tall.Bottom);
  EXPECT_FLOAT_EQ(4, Tall.Height);
  EXPECT_FLOAT_EQ(2, Tall.Width);
  {
    TLogCapture Log;
    // A zero width has no aspect ratio to correct, so the rectangle keeps its zero width and one
    // line is logged.
    const TFloatRectangle Flat = TOrthoViewpointNode::AspectCorrectedFieldOfView({0, 0, 0, 2}, 100, 100);
    EXPECT_FLOAT_EQ(0, Flat.Width);
    EXPECT_EQ(1, Log.CountLines("OrthoViewpoint.fieldOfView extent (max-min) is zero"));
  }

  auto O = New<TOrthoViewpointNode>();
  EXPECT_EQ(ptOrthographic, O->ProjectionType());
  const Single Short[] = {-2, -3};
  O->FdFieldOfView->SendArray(std::span<const Single>(Short));
  ExpectSameMatrix(OrthoProjectionMatrix(TFloatRectangle{-2, -3, 2, 2}, 1, 100), O->ProjectionMatrix());
  // The index picks one of four items. A missing item 3 reads as its default of 1, and an index
  // past the four reads as 0.
  EXPECT_EQ(1, O->FieldOfViewDefaulted(3));
  EXPECT_EQ(0, O->FieldOfViewDefaulted(7));
  // Writing item 3 of a list with two items must first fill the gap: item 2 gets its default of 1,
  // then item 3 gets 5.
  O->SetFieldOfViewItem(3, 5);
  ASSERT_EQ(4, O->FdFieldOfView->Items().Count());
  EXPECT_EQ(1, O->FdFieldOfView->Items()[2]);
  EXPECT_EQ(5, O->FdFieldOfView->Items()[3]);
  EXPECT_ANY_THROW(O->FieldOfViewDefaulted(-1));
}

TEST(X3DViewpoint, DisplayDescriptionAndProjection)
{
  auto V = New<TViewpointNode>();
  // The text falls back in steps: the description if set, else the node name, else the node type.
  EXPECT_EQ("Viewpoint", V->DisplayDescription());
  auto Named = New<TViewpointNode>("Front");
  EXPECT_EQ("Front", Named->DisplayDescription());
  Named->SetDescription("Front door");
  EXPECT_EQ("Front door", Named->DisplayDescription());
  EXPECT_EQ(ptPerspective, V->ProjectionType());
  // The matrix of the node is built for a square aspect and a depth range of 1 to 100, the same
  // range the orthographic node uses.
  ExpectSameMatrix(PerspectiveProjectionMatrixRad(V->FieldOfView(), 1, 1, 100), V->ProjectionMatrix());
  auto G = New<TViewpointGroupNode>();
  EXPECT_EQ("ViewpointGroup", G->DisplayDescription());
}

TEST(X3DNavigationInfo, ValuesAndBuilder)
{
  auto N = New<TNavigationInfoNode>();
  {
    TLogCapture Log;
    // The sign is dropped: a speed of -2 is read back as 2.
    N->SetSpeed(-2);
    EXPECT_EQ(2, N->Speed());
  }
  // The conversion is checked both ways: field text to enumeration here, enumeration to field text
  // below.
  N->FdBlendingSort->Send(std::string("3D_GROUND"));
  EXPECT_EQ(bs3DGround, N->BlendingSort());
  N->SetBlendingSort(bsNone);
  EXPECT_EQ("NONE", N->FdBlendingSort->Value());

  TX3DNodeOwner<TNavigationInfoNode> Made(
      MakeCameraNavNode(cvVrml2_X3d, "file:///m/", "WALK", false, 3, 50, {0.5f, 2, 1}));
  ASSERT_EQ(1, Made->FdType->Items().Count());
  EXPECT_EQ("WALK", Made->FdType->Items()[0]);
  ASSERT_EQ(3, Made->FdAvatarSize->Items().Count());
  EXPECT_EQ(2, Made->FdAvatarSize->Items()[1]);
  EXPECT_FALSE(Made->Headlight());
  EXPECT_EQ(3, Made->Speed());
  EXPECT_EQ(50, Made->VisibilityLimit());
  EXPECT_EQ("file:///m/", Made->BaseUrl());
  // The builder refuses VRML 1.0 with an exception, so callers have to check the version before
  // asking for this node.
  EXPECT_THROW(MakeCameraNavNode(cvVrml1_Inventor, "", "WALK", true, 1, 0, {1, 1, 1}), EInternalError);
}

TEST(X3DCameraBuilders, DefaultCameraAsXml)
{
  // The vectors are position, direction, up and gravity up. With gravity along Y the viewpoint is
  // written directly, without a Transform around it.
  const std::string S = MakeCameraStr(cvVrml2_X3d, true, {0, 0, 10}, {0, 0, -1}, {0, 1, 0}, {0, 1, 0});
  // Position 0, not just presence: the text has to begin with this comment.
  EXPECT_EQ(0u, S.find("<!-- Generated by ")) << S;
  EXPECT_NE(std::string::npos, S.find("    position 0 0 10\n")) << S;
  EXPECT_NE(std::string::npos, S.find("    gravityUp 0 1 0 -->\n<Viewpoint\n  position=\"0 0 10\"\n")) << S;
  EXPECT_NE(std::string::npos, S.find(" 0\"\n/>")) << "angle 0, no extras, no final break: " << S;
  EXPECT_EQ(std::string::npos, S.find("fieldOfView")) << S;
}

TEST(X3DCameraBuilders, ExtrasInClassicText)
{
  TMakeX3DViewpoint V;
  V.Xml = false;
  // Differs from pi / 4 by about 0.0001 and still counts as the default, so the field is left out.
  // The 0.8 set below is far enough away to be written.
  V.FieldOfView = 0.7855f;
  EXPECT_EQ(std::string::npos, V.ToString().find("fieldOfView"));
  V.FieldOfView = 0.8f;
  V.AutoCenterOfRotation = true;
  V.CenterOfRotation = {1, 2, 3};
  const std::string S = V.ToString();
  EXPECT_NE(std::string::npos,
            S.find("  centerOfRotation 1 2 3\n  fieldOfView 0.800000\n  autoCenterOfRotation TRUE\n}"))
      << S;
  // Changing the version alone switches the node to PerspectiveCamera, and the field name
  // fieldOfView must disappear although the value is still 0.8.
  V.Version = cvVrml1_Inventor;
  const std::string S1 = V.ToString();
  EXPECT_NE(std::string::npos, S1.find("PerspectiveCamera {")) << S1;
  EXPECT_EQ(std::string::npos, S1.find("fieldOfView")) << S1;
}

TEST(X3DCameraBuilders, GravityUpMakesTransformReadBack)
{
  const std::string S = MakeCameraStr(cvVrml2_X3d, false, {1, 2, 3}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1});
  // Gravity up is Z, so a quarter turn about X is needed to carry Y to Z. The inverse turn takes
  // the wanted direction (0, 1, 0) back to (0, 0, -1), the default direction of a viewpoint.
  EXPECT_NE(std::string::npos, S.find("Transform {\n  translation 1 2 3\n  rotation 1 0 0 1.5708\n")) << S;

  // Set by the builder to the viewpoint inside the returned tree. Top owns that tree, so this
  // pointer must not be freed and is valid no longer than Top.
  TAbstractViewpointNode *Viewpoint = nullptr;
  TX3DNodeOwner<TAbstractChildNode> Top(
      MakeCameraNode(cvVrml2_X3d, "file:///b/", Viewpoint, {1, 2, 3}, {0, 1, 0}, {0, 0, 1}, {0, 0, 1}));
  auto *Transform = dynamic_cast<TTransformNode *>(Top.get());
  ASSERT_NE(nullptr, Transform);
  EXPECT_EQ("file:///b/", Transform->BaseUrl());
  ASSERT_EQ(1, Transform->FdChildren->Count());
  EXPECT_EQ(Viewpoint, Transform->FdChildren->Items(0));
  ExpectNear({1, 2, 3}, Transform->Translation(), "translation");
  // Through the Transform the viewpoint looks along the wanted direction with its up.
  TTransformation T;
  T.Init();
  // Rebuilds the matrix of the Transform from its fields. The origin lands on the translation (1,
  // 2, 3), so the position check below also shows that the inner viewpoint sits at its local
  // origin.
  T.Multiply({0, 0, 0}, Transform->Rotation(), {1, 1, 1}, {0, 0, 1, 0}, Transform->Translation());
  const TView View = ViewOf(*Viewpoint, T.Transform);
  ExpectNear({1, 2, 3}, View.Position, "position");
  ExpectNear({0, 1, 0}, View.Direction, "direction");
  ExpectNear({0, 0, 1}, View.Up, "up");
  ExpectNear({0, 0, 1}, View.GravityUp, "gravity up");

  // Gravity along -Y: the direct form, the inverted gravity is not expressed.
  TX3DNodeOwner<TAbstractChildNode> Direct(
      MakeCameraNode(cvVrml2_X3d, "", {0, 0, 0}, {0, 0, -1}, {0, -1, 0}, {0, -1, 0}));
  // The cast gives null for a Transform, so this holds when the viewpoint itself is the top node.
  EXPECT_NE(nullptr, dynamic_cast<TViewpointNode *>(Direct.get()));
}

TEST(X3DCameraBuilders, Vrml1AndBox)
{
  TMakeX3DViewpoint V;
  V.Version = cvVrml1_Inventor;
  V.GravityUp = {0, 0, 1};
  V.Up = {0, 0, 1};
  V.Direction = {0, 1, 0};
  V.FieldOfView = 1;
  V.AutoCenterOfRotation = true;
  TAbstractViewpointNode *Camera = nullptr;
  TX3DNodeOwner<TAbstractChildNode> Top(MakeCameraNode(V, Camera));
  auto *Separator = dynamic_cast<TSeparatorNode_1 *>(Top.get());
  ASSERT_NE(nullptr, Separator);
  // Order matters: a VRML 1.0 Transform acts on the siblings that follow it, so it has to come
  // before the camera. The Separator keeps it from affecting later nodes.
  ASSERT_EQ(2, Separator->VRML1ChildrenCount());
  EXPECT_NE(nullptr, dynamic_cast<TTransformNode_1 *>(Separator->VRML1Children(0)));
  auto *Perspective = dynamic_cast<TPerspectiveCameraNode_1 *>(Separator->VRML1Children(1));
  ASSERT_EQ(Camera, Perspective);
  EXPECT_EQ(1, Perspective->HeightAngle());
  EXPECT_TRUE(Perspective->AutoCenterOfRotation());

  TX3DNodeOwner<TAbstractChildNode> ForEmpty(
      MakeCameraNodeForBox(cvVrml2_X3d, "", TBox3D::Empty(), 2, 1, false, true));
  auto *Empty = dynamic_cast<TViewpointNode *>(ForEmpty.get());
  ASSERT_NE(nullptr, Empty);
  // An empty box has no size to derive a distance from, so the position is the default one; the
  // auto center flag is still applied.
  ExpectNear({0, 0, 10}, Empty->Position(), "empty box");
  EXPECT_TRUE(Empty->AutoCenterOfRotation());

  const TBox3D Box{{TVector3(-1, -1, -1), TVector3(1, 1, 1)}};
  TX3DNodeOwner<TAbstractChildNode> ForBox(MakeCameraNodeForBox(cvVrml2_X3d, "", Box, 2, 1, false, true));
  auto *Front = dynamic_cast<TViewpointNode *>(ForBox.get());
  ASSERT_NE(nullptr, Front);
  // The front face is at z = 1 and the sides are all 2 long, which gives an average size of 2 and
  // a camera at z = 1 + 2 * 2 = 5.
  ExpectNear({0, 0, 1 + 2 * Box.AverageSize()}, Front->Position(), "outside the box");
  ExpectNear({0, 0, -1}, ViewOf(*Front).Direction, "looking at the box");
}

TEST(X3DFog, TypeAndMixing)
{
  EXPECT_EQ(TFogTypeOrNone::ftNone, TFogNode::FogTypeOrNone(nullptr));
  auto Fog = New<TFogNode>();
  Fog->SetFogType(ftExponential);
  // A range of 0 switches the fog off whatever its type, and a null node is accepted as no fog.
  EXPECT_EQ(TFogTypeOrNone::ftNone, TFogNode::FogTypeOrNone(Fog.get())) << "visibilityRange 0";
  Fog->SetVisibilityRange(10);
  EXPECT_EQ(TFogTypeOrNone::ftExponential, TFogNode::FogTypeOrNone(Fog.get()));

  Fog->SetColor({1, 1, 1});
  TVector3 C(0, 0, 0);
  // ApplyFog changes the colour in place, so C is reset before the next calls. The type comes from
  // the argument, not from the node, which is exponential here. Distance 5 of range 10 mixes black
  // and white half and half.
  Fog->ApplyFog(C, TFogTypeOrNone::ftLinear, {0, 0, 0}, {0, 0, 5});
  ExpectNear({0.5f, 0.5f, 0.5f}, C, "half way");
  C = {0, 0, 0};
  Fog->ApplyFog(C, TFogTypeOrNone::ftLinear, {0, 0, 0}, {0, 0, 9.9999f});
  ExpectNear({1, 1, 1}, C, "at the range");
  C = {0, 0, 0};
  // Distance 50 is far beyond the range, so an unchanged colour can come from nothing but the
  // type.
  Fog->ApplyFog(C, TFogTypeOrNone::ftNone, {0, 0, 0}, {0, 0, 50});
  ExpectNear({0, 0, 0}, C, "no fog");

  auto *F = dynamic_cast<TFogFunctionality *>(Fog->FindFunctionality(TFogFunctionality::StaticClass()));
  ASSERT_NE(nullptr, F);
  EXPECT_EQ(10, F->VisibilityRange());
  EXPECT_EQ(ftExponential, F->FogType());
  EXPECT_EQ(1, F->TransformScale());
  auto Local = New<TLocalFogNode>();
  auto *LF = dynamic_cast<TFogFunctionality *>(Local->FindFunctionality(TFogFunctionality::StaticClass()));
  ASSERT_NE(nullptr, LF);
  EXPECT_EQ(1, LF->TransformScale());
}

TEST(X3DBackground, SideTextures)
{
  auto B = New<TBackgroundNode>();
  const std::string Urls[] = {"a.png", "b.png"};
  B->SetFrontUrl(std::span<const std::string>(Urls));
  // Background builds a new texture node at each of these two calls, so the caller owns both
  // results. The node receives the whole url list, and a side without urls gives null.
  TX3DNodeOwner<TAbstractTextureNode> T1(B->Texture(bsFront));
  TX3DNodeOwner<TAbstractTextureNode> T2(B->Texture(bsFront));
  auto *Image = dynamic_cast<TImageTextureNode *>(T1.get());
  ASSERT_NE(nullptr, Image);
  EXPECT_NE(T1.get(), T2.get());
  ASSERT_EQ(2, Image->FdUrl->Items().Count());
  EXPECT_EQ("b.png", Image->FdUrl->Items()[1]);
  EXPECT_EQ(nullptr, B->Texture(bsBack));

  auto TB = New<TTextureBackgroundNode>();
  EXPECT_EQ(nullptr, TB->Texture(bsTop));
  // Not wrapped in an owner, because the node is handed to TB. Unlike above, Texture returns the
  // very node that was set.
  auto *Tex = TX3DNode::CreateNode<TImageTextureNode>("", "");
  TB->SetTopTexture(Tex);
  EXPECT_EQ(Tex, TB->Texture(bsTop));
}

TEST(X3DLOD, LevelForDistance)
{
  auto L = New<TLODNode>();
  const Single Range[] = {10, 20};
  L->FdRange->Items().AddArray(std::span<const Single>(Range));
  EXPECT_EQ(0, L->LevelForDistance(15)) << "no children";
  for (int I = 0; I < 3; ++I)
    L->AddChildren(TX3DNode::CreateNode<TGroupNode>("", ""));
  struct TCase {
    Single Distance;
    Integer Level;
  };
  // Two ranges separate three levels. The exact bounds are pinned one by one: 10 still gives level
  // 0, while 20 already gives level 2.
  for (const TCase C : {TCase{5, 0}, TCase{10, 0}, TCase{15, 1}, TCase{20, 2}, TCase{25, 2}})
    EXPECT_EQ(C.Level, L->LevelForDistance(C.Distance)) << C.Distance;
  L->FdChildren->Delete(2);
  EXPECT_EQ(1, L->LevelForDistance(25)) << "limited to the children";
  L->FdCenter->SetValue({0, 0, 100});
  // From z = 85 to the center at z = 100 is a distance of 15, which lies between 10 and 20.
  EXPECT_EQ(1, L->LevelForCamera({0, 0, 85}));
  L->FdRange->Items().Clear();
  // Without ranges the first level is used, however far away the camera is.
  EXPECT_EQ(0, L->LevelForDistance(1000));
}

} // namespace
