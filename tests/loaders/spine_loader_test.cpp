// Spine and Dragon Bones skeletons on small files written here, through LoadNode; the
// expected skeleton-space positions are computed here from the bone transforms' fields.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/files/uri.h"
#include "engine/loaders/spine_atlas.h"
#include "engine/loaders/spine_loader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_event_utilities.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_nurbs.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace zelmar {
namespace {

using namespace test;

// Absolute limit per coordinate in the Near checks. Positions pass through float fields while the
// expected values are computed in double, so exact equality would be too strict; checks on angles
// and plane terms pass their own limits to EXPECT_NEAR.
const double Tolerance = 1e-4;

/* A 2D affine map: p' = (A·x + B·y + TX, C·x + D·y + TY). */
struct TAffine {
  // The defaults are the identity map, which Chain relies on as its starting value.
  double A = 1, B = 0, C = 0, D = 1, TX = 0, TY = 0;
  TVector2 Apply(double X, double Y) const
  {
    return TVector2(float(A * X + B * Y + TX), float(C * X + D * Y + TY));
  }
  TAffine Then(const TAffine &Inner) const // this ∘ Inner
  {
    // Inner is applied first, then this map, so calls chain from the outermost space inwards. With
    // the root bone (turned 90 degrees, at 5, 5) as this and an arm at (10, 0) as Inner, the
    // translation becomes (0·10 - 1·0 + 5, 1·10 + 0·0 + 5) = (5, 15).
    TAffine R;
    R.A = A * Inner.A + B * Inner.C;
    R.B = A * Inner.B + B * Inner.D;
    R.C = C * Inner.A + D * Inner.C;
    R.D = C * Inner.B + D * Inner.D;
    R.TX = A * Inner.TX + B * Inner.TY + TX;
    R.TY = C * Inner.TX + D * Inner.TY + TY;
    return R;
  }
};

/* T · R(z) · S of a Transform node, in the XY plane. */
TAffine LocalOf(const TTransformNode &T)
{
  const TVector3 Tr = T.FdTranslation->Value(), S = T.FdScale->Value();
  const TVector4 R = T.FdRotation->Value();
  // A rotation field is axis plus angle. Turning by an angle about -Z equals turning by its
  // negative about +Z, so the sign of the axis' z decides the sign used here. The x and y of the
  // axis are not looked at: only rotations within the XY plane are described correctly.
  const double Angle = R[2] >= 0 ? R[3] : -R[3];
  TAffine M;
  // Scale is applied before rotation, so the x scale multiplies the first column (A, C) and the y
  // scale the second (B, D). Translation comes last and is neither scaled nor turned.
  M.A = std::cos(Angle) * S[0];
  M.B = -std::sin(Angle) * S[1];
  M.C = std::sin(Angle) * S[0];
  M.D = std::cos(Angle) * S[1];
  M.TX = Tr[0];
  M.TY = Tr[1];
  return M;
}

template <class T> T *Named(TX3DRootNode &Root, const std::string &Name)
{
  // The cast gives null both for a missing name and for a node of another type. EXPECT only
  // records the failure and lets the test go on, so a caller that uses the result needs its own
  // ASSERT_NE before dereferencing it.
  T *Node = dynamic_cast<T *>(Root.TryFindNodeByName(TX3DNode::StaticClass(), Name, false));
  EXPECT_NE(Node, nullptr) << Name;
  return Node;
}

/* The map from the space inside the named Transforms (outermost first) to the root's space. */
TAffine Chain(TX3DRootNode &Root, const std::vector<std::string> &Names)
{
  // Names must run from the outermost Transform to the innermost, because each step multiplies on
  // the inner side. A Transform that is not found is skipped after Named has recorded the failure,
  // so the positions that follow may then fail as well.
  TAffine M;
  for (const std::string &Name : Names)
    if (TTransformNode *T = Named<TTransformNode>(Root, Name))
      M = M.Then(LocalOf(*T));
  return M;
}

testing::AssertionResult Near(const TVector2 &A, double X, double Y)
{
  // Written as "within tolerance" so that a NaN coordinate, for which every comparison is false,
  // falls through to the failure below.
  if (std::fabs(A[0] - X) <= Tolerance && std::fabs(A[1] - Y) <= Tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << A[0] << ", " << A[1] << ") is not (" << X << ", " << Y << ")";
}

testing::AssertionResult Near(const TVector2 &A, const TVector2 &B)
{
  return Near(A, B[0], B[1]);
}

TVector2 XY(const TVector3 &P)
{
  return TVector2(P[0], P[1]);
}

// The region names have to match what the attachments ask for. In Skeleton, "weighted" has no
// region of its own and reaches "body" through its "path" entry. The body region is 30 x 40 here
// while its attachment is 40 x 20, so a quad built from the wrong one of the two shows up in the
// corner checks.
const char *const Atlas = R"(
hero.png
size: 256,128
filter: Linear,Linear
repeat: none
body
  rotate: false
  xy: 10, 20
  size: 30, 40
armmesh
  xy: 0, 0
  size: 64, 64
)";

// Bones: root at (5, 5) turned 90 degrees, arm at (10, 0) turned 90 more, hand scaled.
// Slots of every attachment kind, a second skin, and an animation with every timeline kind.
const char *const Skeleton = R"({
 "skeleton": {"spine": "3.8.99"},
 "bones": [
  {"name": "root", "x": 5, "y": 5, "rotation": 90},
  {"name": "arm", "parent": "root", "x": 10, "rotation": 90},
  {"name": "hand", "parent": "arm", "x": 4, "scaleX": 2}
 ],
 "slots": [
  {"name": "body", "bone": "root", "attachment": "body"},
  {"name": "armslot", "bone": "arm", "attachment": "armmesh", "color": "ff000080"},
  {"name": "skin", "bone": "hand", "attachment": "weighted"},
  {"name": "path", "bone": "root", "attachment": "path"},
  {"name": "clip", "bone": "root", "attachment": "clip"},
  {"name": "box", "bone": "root", "attachment": "box"}
 ],
 "skins": {
  "default": {
   "body": {"body": {"x": 10, "y": 20, "rotation": 90, "width": 40, "height": 20}},
   "armslot": {"armmesh": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 0, 2, 3],
                           "vertices": [0, 0, 10, 0, 10, 10, 0, 10]}},
   "skin": {"weighted": {"type": "mesh", "path": "body", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
                         "vertices": [1, 0, 10, 0, 1, 2, 0, 10, 0, 0.5, 1, 0, 10, 0.5, 1, 1, 0, 0, 1]}},
   "path": {"path": {"type": "path", "vertexCount": 9, "lengths": [1, 2, 3],
                     "vertices": [0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8]}},
   "clip": {"clip": {"type": "clipping", "vertexCount": 4, "vertices": [0, 0, 10, 0, 10, 10, 0, 10]}},
   "box": {"box": {"type": "boundingbox", "vertexCount": 2, "vertices": [0, 0, 1, 1]}}
  },
  "red": {"body": {"body": {"width": 8, "height": 8}}}
 },
 "animations": {
  "walk": {
   "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 2.5, "angle": 90}],
                     "translate": [{"time": 0}, {"time": 1, "x": 0, "y": 0}],
                     "scale": [{"time": 1, "x": 2, "y": 1}]}},
   "slots": {"body": {"attachment": [{"time": 0.5, "name": null}],
                      "color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "ffffff40"}]}},
   "draworder": [{"time": 1, "offsets": [{"slot": "box", "offset": -2}]}],
   "deform": {"default": {"armslot": {"armmesh": [{"time": 0}, {"time": 1, "offset": 4, "vertices": [1, 2]}]}}}
  }
 }
})";

// GoogleTest builds a new fixture object for each TEST_F, so each test writes into its own Dir
// member and no atlas or JSON file is shared through it.
class SpineTest : public testing::Test {
protected:
  /* Writes the files and loads Name + Anchor; the atlas is "hero.atlas" when given. */
  TX3DRootNode *Load(const std::string &Json, const std::string &AtlasText = Atlas,
                     const std::string &Anchor = "", const std::string &Name = "hero.json")
  {
    WriteFile(Dir.File(Name), Json);
    // An empty AtlasText writes no atlas file at all, which is how a test asks for the case
    // without an atlas.
    if (!AtlasText.empty())
      WriteFile(Dir.File("hero.atlas"), AtlasText);
    // The anchor is appended after the file name has become a URI, so its "#" is not part of the
    // name being converted. The caller has to take ownership of the returned root; the tests wrap
    // it in TX3DNodeOwner at once.
    return LoadNode(FilenameToUriSafe(Dir.File(Name)) + Anchor);
  }
  /* The message of the ESpineReadError that loading Json raises. */
  std::string LoadError(const std::string &Json)
  {
    WriteFile(Dir.File("bad.json"), Json);
    // The owner inside the lambda takes the root if loading unexpectedly succeeds, so a case that
    // raises nothing does not leak the node. No atlas is written for these files.
    return MessageOf<ESpineReadError>(
        [&] { TX3DNodeOwner<TX3DRootNode>(LoadNode(FilenameToUriSafe(Dir.File("bad.json")))); });
  }
  TTempDir Dir;
};

TEST_F(SpineTest, BonesSlotsAndAttachmentsInSkeletonSpace)
{
  // Declared before the load, because the warnings counted below are raised while the file is
  // being read.
  TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root(Load(Skeleton));
  EXPECT_EQ(Log.CountWarnings("Spine region (attachment) type \"boundingbox\" is not supported"), 1);
  EXPECT_EQ(Log.CountWarnings("\"clipping\" region type is not yet implemented"), 1);

  // Bones nest like the file: the arm's origin is the root's (10, 0) turned 90 degrees.
  const TAffine RootSpace = Chain(*Root, {"Bone_root"});
  const TAffine ArmSpace = Chain(*Root, {"Bone_root", "Bone_arm"});
  // The root bone sits at (5, 5) turned 90 degrees, so the arm's offset (10, 0) becomes (0, 10)
  // and its origin lands on (5, 15).
  EXPECT_TRUE(Near(ArmSpace.Apply(0, 0), 5, 15));
  // Root and arm together turn 180 degrees, so the hand's offset (4, 0) becomes (-4, 0), giving (5
  // - 4, 15). The hand's own scale does not move its origin.
  EXPECT_TRUE(Near(Chain(*Root, {"Bone_root", "Bone_arm", "Bone_hand"}).Apply(0, 0), 1, 15));

  // Slot depth is the draw order x 0.01; whichChoice 0 shows the setup attachment.
  EXPECT_FLOAT_EQ(Named<TTransformNode>(*Root, "SlotTransform_body")->FdTranslation->Value()[2], 0);
  // The clip slot is fifth in the slot list, so its order counted from zero is 4, and 4 x 0.01 =
  // 0.04.
  EXPECT_FLOAT_EQ(Named<TTransformNode>(*Root, "SlotTransform_clip")->FdTranslation->Value()[2], 0.04f);
  EXPECT_EQ(Named<TSwitchNode>(*Root, "SlotSwitch_body")->FdWhichChoice->Value(), 0);

  // The region quad: 40 x 20 turned by 90 degrees and moved by (10, 20) inside the root bone.
  auto *BodyCoord = Named<TCoordinateNode>(*Root, "Coordinate_Slot_body_Attachment_body");
  ASSERT_NE(BodyCoord, nullptr);
  const TAffine BodySpace =
      RootSpace.Then(LocalOf(*Named<TTransformNode>(*Root, "Slot_body_Attachment_body")));
  // The corners run counter-clockwise from the lower left. That one is (-20, -10) about the
  // centre; turned 90 degrees it is (10, -20), and moved by (10, 20) it is (20, 0).
  const TVector2 Corners[4] = {TVector2(20, 0), TVector2(20, 40), TVector2(0, 40), TVector2(0, 0)};
  for (int I = 0; I < 4; ++I) {
    const TVector3 P = BodyCoord->FdPoint->Items()[I];
    // Both sides are taken to skeleton space through the same root map, so the comparison tests
    // the attachment's own transform together with the quad's points and their order.
    EXPECT_TRUE(Near(BodySpace.Apply(P[0], P[1]), RootSpace.Apply(Corners[I][0], Corners[I][1])));
  }

  // The plain mesh keeps its own points; its slot colour goes to the material.
  auto *ArmCoord = Named<TCoordinateNode>(*Root, "Coordinate_Slot_armslot_Attachment_armmesh");
  ASSERT_NE(ArmCoord, nullptr);
  EXPECT_TRUE(Near(XY(ArmCoord->FdPoint->Items()[2]), 10, 10));
  auto *ArmMaterial = Named<TUnlitMaterialNode>(*Root, "Material_Slot_armslot_Attachment_armmesh");
  // The slot colour "ff000080" ends in alpha 80 hex = 128, and X3D stores transparency, the
  // complement of alpha: 1 - 128/255, about 0.498.
  EXPECT_NEAR(ArmMaterial->FdTransparency->Value(), 1 - 128 / 255.0, 1e-6);

  // The weighted mesh: skeleton-space points, each bone's local point taken through the
  // bone chain; vertex 1 lies halfway between the root's (10, 0) and the arm's (0, 10).
  auto *Weighted = Named<TCoordinateNode>(*Root, "Coordinate_Slot_skin_Attachment_weighted");
  ASSERT_NE(Weighted, nullptr);
  ASSERT_EQ(Weighted->FdPoint->Items().Count(), 3);
  // Weighted vertices are stored as a bone count followed by bone index, x, y and weight for each
  // bone. Vertex 1 is "2, 0, 10, 0, 0.5, 1, 0, 10, 0.5". FromRoot is (5, 15) and FromArm is (5,
  // 5), so equal weights give (5, 10).
  const TVector2 FromRoot = RootSpace.Apply(10, 0), FromArm = ArmSpace.Apply(0, 10);
  EXPECT_TRUE(Near(XY(Weighted->FdPoint->Items()[0]), FromRoot));
  EXPECT_TRUE(Near(XY(Weighted->FdPoint->Items()[1]), (FromRoot[0] + FromArm[0]) / 2,
                   (FromRoot[1] + FromArm[1]) / 2));
  EXPECT_TRUE(Near(XY(Weighted->FdPoint->Items()[2]), ArmSpace.Apply(0, 0)));
  // Its slot moved under the root bone, after the child bone.
  auto *RootBone = Named<TTransformNode>(*Root, "Bone_root");
  bool SkinUnderRoot = false;
  for (Integer I = 0; I < RootBone->FdChildren->GetCount(); ++I)
    SkinUnderRoot = SkinUnderRoot || RootBone->FdChildren->Items(I)->X3DName() == "SlotTransform_skin";
  EXPECT_TRUE(SkinUnderRoot);

  // The path: 9 vertices, the outer handles dropped, an invisible order-4 curve.
  auto *Curve = dynamic_cast<TNurbsCurveNode *>(Root->TryFindNode(TNurbsCurveNode::StaticClass(), false));
  ASSERT_NE(Curve, nullptr);
  // Dropping the first and last of the 9 vertices leaves 7 control points. A NURBS knot vector
  // needs points + order entries, hence the 7 + 4 = 11 knots below.
  EXPECT_EQ(dynamic_cast<TCoordinateNode *>(Curve->FdControlPoint->Value())->FdPoint->Items().Count(), 7);
  EXPECT_EQ(Curve->FdOrder->Value(), 4);
  EXPECT_EQ(Curve->FdTessellation->Value(), 70);
  EXPECT_EQ(Curve->FdKnot->Items().Count(), 11);

  // The clipping square: one plane per edge, the first (0, 0) -> (10, 0) facing -Y.
  auto *Clip = Named<TTransformNode>(*Root, "Slot_clip_Attachment_clip");
  // The polygon is closed, so 4 vertices give 4 edges, the last one leading from (0, 10) back to
  // (0, 0).
  ASSERT_EQ(Clip->FdChildren->GetCount(), 4);
  const TVector4 Plane = dynamic_cast<TClipPlaneNode *>(Clip->FdChildren->Items(0))->FdPlane->Value();
  EXPECT_NEAR(Plane[0], 0, 1e-6);
  EXPECT_NEAR(Plane[1], -1, 1e-6);
  // The edge runs through the origin, so the plane's distance term is zero.
  EXPECT_NEAR(Plane[3], 0, 1e-6);

  // The skipped attachment leaves an empty group in its slot.
  EXPECT_NE(Named<TStaticGroupNode>(*Root, "SlotEmptyAttachment_box"), nullptr);
}

TEST_F(SpineTest, AnimationTimelines)
{
  TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root(Load(Skeleton));
  auto *Walk = Named<TTimeSensorNode>(*Root, "walk");
  ASSERT_NE(Walk, nullptr);
  // The length of the animation is the latest key time found in its timelines: the rotation ends
  // at 2.5 s, the others at 1 s or earlier.
  EXPECT_DOUBLE_EQ(Walk->CycleInterval(), 2.5);
  ASSERT_NE(Root->ExportedNames, nullptr);

  // Rotation adds to the setup angle; keys are fractions of the animation's 2.5 s.
  auto *Rotate = Named<TOrientationInterpolator2DNode>(*Root, "walk_BoneTimeline_rotate_arm");
  ASSERT_NE(Rotate, nullptr);
  ASSERT_EQ(Rotate->FdKey->Items().Count(), 2);
  EXPECT_FLOAT_EQ(Rotate->FdKey->Items()[1], 1);
  // The file stores 90 degrees relative to the setup pose and the arm's setup angle is also 90, so
  // the interpolator has to hold 180 degrees, which is pi.
  EXPECT_NEAR(Rotate->FdKeyValue->Items()[1], M_PI, 1e-5);
  // A translation of zeros has no effect and no node; the single scale key (1 s = 0.4) keeps
  // the repetitions of its value that the weighted mesh's sampling added before and after it.
  EXPECT_EQ(Root->TryFindNodeByName(TX3DNode::StaticClass(), "walk_BoneTimeline_translate_arm", false),
            nullptr);
  auto *Scale = Named<TPositionInterpolatorNode>(*Root, "walk_BoneTimeline_scale_arm");
  ASSERT_NE(Scale, nullptr);
  const Integer ScaleKeys = Scale->FdKey->Items().Count();
  // Only a lower bound is checked, because the number of keys depends on how finely the weighted
  // mesh was sampled.
  ASSERT_GE(ScaleKeys, 3);
  EXPECT_FLOAT_EQ(Scale->FdKey->Items()[0], 0);
  EXPECT_FLOAT_EQ(Scale->FdKey->Items()[1], 0.4f);
  EXPECT_FLOAT_EQ(Scale->FdKey->Items()[ScaleKeys - 1], 1);
  // With a single key in the file the scale never changes, so the added keys must repeat (2, 1)
  // and not fall back to the setup scale of 1.
  for (Integer I = 0; I < ScaleKeys; ++I)
    EXPECT_TRUE(Near(XY(Scale->FdKeyValue->Items()[I]), 2, 1));

  // The attachment key without a name switches to the empty choice appended to the slot.
  auto *Sequencer = Named<TIntegerSequencerNode>(*Root, "walk_SlotTimeline_attachment_body");
  ASSERT_NE(Sequencer, nullptr);
  // Choice 0 is the setup attachment "body". The group for "no attachment" is appended after it,
  // so the null name maps to choice 1 and the switch ends up with exactly two children.
  EXPECT_EQ(Sequencer->FdKeyValue->Items()[0], 1);
  EXPECT_EQ(Named<TSwitchNode>(*Root, "SlotSwitch_body")->FdChildren->GetCount(), 2);
  // Colour and transparency (1 - alpha).
  auto *Alpha = Named<TScalarInterpolatorNode>(*Root, "walk_SlotTimeline_alpha_body");
  ASSERT_NE(Alpha, nullptr);
  // The second colour ends in alpha 40 hex = 64, so the transparency is 1 - 64/255, about 0.749.
  EXPECT_NEAR(Alpha->FdKeyValue->Items()[1], 1 - 64 / 255.0, 1e-6);
  EXPECT_NE(Named<TColorInterpolatorNode>(*Root, "walk_SlotTimeline_color_body"), nullptr);

  // Slot box (order 5) moved by -2 lands between orders 2 and 3: depth 0.025 from 1 s on.
  auto *DrawOrder = Named<TPositionInterpolatorNode>(*Root, "walk_DrawOrderTimeline_box");
  ASSERT_NE(DrawOrder, nullptr);
  ASSERT_EQ(DrawOrder->FdKeyValue->Items().Count(), 2);
  // The file's only draw order key is at 1 s, so the first value is the setup depth, 5 x 0.01.
  EXPECT_FLOAT_EQ(DrawOrder->FdKeyValue->Items()[0][2], 0.05f);
  EXPECT_FLOAT_EQ(DrawOrder->FdKeyValue->Items()[1][2], 0.025f);

  // Deform: offset 4 moves the third vertex (10, 10) by (1, 2).
  auto *Deform = Named<TCoordinateInterpolatorNode>(*Root, "walk_DeformTimeline_armslot");
  ASSERT_NE(Deform, nullptr);
  // Interpolator values lie key after key: 2 keys of 4 vertices make 8. Vertex 2 is therefore item
  // 2 for the first key and item 4 + 2 = 6 for the second.
  ASSERT_EQ(Deform->FdKeyValue->Items().Count(), 8);
  EXPECT_TRUE(Near(XY(Deform->FdKeyValue->Items()[2]), 10, 10));
  // The offset counts single numbers, not vertices. Skipping 4 numbers passes two x, y pairs, so
  // [1, 2] is added to the third vertex.
  EXPECT_TRUE(Near(XY(Deform->FdKeyValue->Items()[6]), 11, 12));

  // The weighted mesh (attachment 2 of the skin) sampled from the animated bones: at the
  // end the arm is turned 90 degrees more and scaled (2, 1).
  auto *Weighted = Named<TCoordinateInterpolatorNode>(*Root, "walk_WeightedMeshTimeline_2");
  ASSERT_NE(Weighted, nullptr);
  const Integer Keys = Weighted->FdKey->Items().Count();
  ASSERT_GE(Keys, 3);
  // The mesh has 3 vertices, so each sampled key contributes 3 consecutive points.
  ASSERT_EQ(Weighted->FdKeyValue->Items().Count(), 3 * Keys);
  EXPECT_FLOAT_EQ(Weighted->FdKey->Items()[Keys - 1], 1);
  // Starting from the setup transform keeps the arm's translation, which this animation leaves
  // unchanged. Only the four rotation and scale terms are replaced by their values at the end.
  TAffine ArmAtEnd = LocalOf(*Named<TTransformNode>(*Root, "Bone_arm"));
  const double C = std::cos(M_PI), S = std::sin(M_PI); // setup 90 + animated 90 degrees
  ArmAtEnd.A = C * 2;
  ArmAtEnd.B = -S;
  ArmAtEnd.C = S * 2;
  ArmAtEnd.D = C;
  // The root bone has no timeline, so its setup transform is still valid at the end of the
  // animation.
  const TAffine Arm = Chain(*Root, {"Bone_root"}).Then(ArmAtEnd);
  const TVector2 FromRoot = Chain(*Root, {"Bone_root"}).Apply(10, 0), FromArm = Arm.Apply(0, 10);
  // Item 3 x (Keys - 1) + 1 is vertex 1 of the last key. The arm's point (0, 10) now lands on (15,
  // 15) and the root's stays at (5, 15), so the expected middle is (10, 15).
  EXPECT_TRUE(Near(XY(Weighted->FdKeyValue->Items()[3 * (Keys - 1) + 1]), (FromRoot[0] + FromArm[0]) / 2,
                   (FromRoot[1] + FromArm[1]) / 2));
}

TEST_F(SpineTest, SkinFromAnchorWithDefaultSkinFallback)
{
  TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root(Load(Skeleton, Atlas, "#skin:red"));
  // Both skins build; the slot shows the red skin's body (8 x 8) and the default mesh.
  auto *Switch = Named<TSwitchNode>(*Root, "SlotSwitch_body");
  // The path down to the points is switch, attachment transform, shape, triangle set, coordinate.
  // Child 0 of the switch is the attachment from the setup pose.
  auto *Shown = dynamic_cast<TTransformNode *>(Switch->FdChildren->Items(0));
  ASSERT_NE(Shown, nullptr);
  auto *Shape = dynamic_cast<TShapeNode *>(Shown->FdChildren->Items(0));
  auto *Geometry = dynamic_cast<TIndexedTriangleSetNode *>(Shape->FdGeometry->Value());
  auto *Coord = dynamic_cast<TCoordinateNode *>(Geometry->FdCoord->Value());
  // An 8 x 8 quad centred on its origin starts at (-4, -4). The default skin's 40 x 20 body would
  // start at (-20, -10), so this tells the two skins apart.
  EXPECT_TRUE(Near(XY(Coord->FdPoint->Items()[0]), -4, -4));
  // The red skin defines nothing for this slot, so the attachment has to come from the default
  // skin.
  EXPECT_EQ(Named<TSwitchNode>(*Root, "SlotSwitch_armslot")->FdChildren->Items(0)->X3DName(),
            "Slot_armslot_Attachment_armmesh");
  EXPECT_EQ(Log.CountLines("Using skin: red"), 1);
}

TEST_F(SpineTest, DragonBonesArmature)
{
  TLogCapture Log;
  // Dragon Bones wraps the skeleton in an "armature" array and puts bone placement into
  // "transform". A slot names its bone with "parent", and the skin here is not called "default".
  TX3DNodeOwner<TX3DRootNode> Root(Load(R"({"armature": [{
    "bone": [{"name": "root", "transform": {"x": 3, "scX": 2}},
             {"name": "leg", "parent": "root", "rotation": 90, "transform": {"x": 1, "y": 2}}],
    "slot": [{"name": "s", "parent": "leg", "attachment": "body"}],
    "skin": [{"name": "any", "s": {"body": {"width": 4, "height": 4}}}]}]})"));
  // Only scX is given, so the y scale has to stay at 1.
  EXPECT_TRUE(Near(XY(Named<TTransformNode>(*Root, "Bone_root")->FdScale->Value()), 2, 1));
  EXPECT_NEAR(Named<TTransformNode>(*Root, "Bone_leg")->FdRotation->Value()[3], M_PI / 2, 1e-6);
  // The leg's offset (1, 2) is scaled by the root's (2, 1) and then moved by 3 along x: (2·1 + 3,
  // 2) = (5, 2).
  EXPECT_TRUE(Near(Chain(*Root, {"Bone_root", "Bone_leg"}).Apply(0, 0), 5, 2));
  EXPECT_NE(Named<TTransformNode>(*Root, "Slot_s_Attachment_body"), nullptr);
}

TEST_F(SpineTest, UnusableSkeletonsNameTheModel)
{
  // Message is a part of the expected text, not the whole. For the less obvious inputs: 1e39 fits
  // a double but exceeds the largest float, about 3.4e38. The deform case writes 2 numbers from
  // offset 1 into a mesh holding only 2. The weight case has 5 vertex numbers against 2 uvs, which
  // marks the mesh as weighted, and names bone 7 where only bone 0 exists.
  const struct {
    const char *Name, *Json, *Message;
  } Cases[] = {
      {"root not an object", "[1]", "Spine JSON skeleton: Expected JSONObject at root"},
      {"no bones", R"({"slots": []})", "Missing \"bones\" array"},
      {"own parent", R"({"bones": [{"name": "root"}, {"name": "a", "parent": "a"}], "slots": []})",
       "Bone a cannot be its own parent"},
      {"root own parent", R"({"bones": [{"name": "r", "parent": "r"}], "slots": []})",
       "Bone r cannot be its own parent"},
      {"parent later",
       R"({"bones": [{"name": "root"}, {"name": "a", "parent": "b"}, {"name": "b", "parent": "root"}], "slots": []})",
       "Bone name \"b\" not found"},
      {"second root", R"({"bones": [{"name": "root"}, {"name": "a"}], "slots": []})",
       "Parent for bone \"a\" expected, but not specified"},
      {"decreasing times",
       R"({"bones": [{"name": "root"}], "slots": [], "skins": {"default": {}},
           "animations": {"a": {"bones": {"root": {"rotate": [{"time": 1, "angle": 5}, {"time": 0.5}]}}}}})",
       "Timeline must have increasing time values"},
      {"infinite time",
       R"({"bones": [{"name": "root"}], "slots": [], "skins": {"default": {}},
           "animations": {"a": {"bones": {"root": {"rotate": [{"time": 1e39, "angle": 5}]}}}}})",
       "Timeline time is not a finite number"},
      {"deform past the mesh",
       R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
           "skins": {"default": {"s": {"m": {"type": "mesh", "uvs": [0, 0], "vertices": [0, 0], "triangles": []}}}},
           "animations": {"a": {"deform": {"default": {"s": {"m": [{"offset": 1, "vertices": [1, 2]}]}}}}}})",
       "reach past the mesh data"},
      {"bad weight bone", R"({"bones": [{"name": "root"}], "slots": [],
           "skins": {"default": {"s": {"m": {"type": "mesh", "uvs": [0, 0], "vertices": [1, 7, 0, 0, 1]}}}}})",
       "Invalid bone index in mesh.vertices: 7"},
  };
  for (const auto &Case : Cases) {
    TLogCapture Log;
    const std::string Message = LoadError(Case.Json);
    EXPECT_NE(Message.find(Case.Message), std::string::npos) << Case.Name << ": " << Message;
    // Besides its own message, each error has to carry the suffix that says which model it was
    // raised in.
    EXPECT_NE(Message.find("(inside "), std::string::npos) << Case.Name << ": " << Message;
  }
}

TEST_F(SpineTest, ZeroWorldScaleKeepsSkinnedMeshFinite)
{
  TLogCapture Log;
  // A bone scaled to zero has no inverse, and dividing by its scale would give infinities or NaN.
  // The three vertices each hang fully on that bone.
  TX3DNodeOwner<TX3DRootNode> Root(Load(R"({"bones": [{"name": "root", "scaleX": 0, "scaleY": 0}],
    "slots": [{"name": "s", "bone": "root", "attachment": "armmesh"}],
    "skins": {"default": {"s": {"armmesh": {"type": "skinnedmesh", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
      "vertices": [1, 0, 5, 5, 1, 1, 0, 6, 6, 1, 1, 0, 7, 7, 1]}}}}})"));
  auto *Coord = Named<TCoordinateNode>(*Root, "Coordinate_Slot_s_Attachment_armmesh");
  ASSERT_NE(Coord, nullptr);
  ASSERT_EQ(Coord->FdPoint->Items().Count(), 3);
  // Only finiteness is required; the positions themselves are left open.
  for (Integer I = 0; I < 3; ++I) {
    EXPECT_TRUE(std::isfinite(Coord->FdPoint->Items()[I][0]));
    EXPECT_TRUE(std::isfinite(Coord->FdPoint->Items()[I][1]));
  }
}

TEST_F(SpineTest, ClippingPolygonGivesOnePlanePerEdge)
{
  // Each plane is the one of the triangle (A, 0), (B, 0), ((A + B) / 2, |AB|), its normal
  // (P2 - P1) x (P0 - P1) made unit, computed here; a zero-length edge gives (0, 0, 0, 0).
  const struct {
    // Vertices is pasted into the JSON and Points is the same polygon for the computation here, so
    // the two have to be changed together.
    const char *Name, *Vertices;
    std::vector<TVector2> Points;
  } Cases[] = {
      {"square", "0, 0, 10, 0, 10, 10, 0, 10", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"moved slanted triangle", "5, 5, 9, 8, 2, 9", {{5, 5}, {9, 8}, {2, 9}}},
      {"repeated vertex", "1, 1, 1, 1, 4, 1, 1, 3", {{1, 1}, {1, 1}, {4, 1}, {1, 3}}},
  };
  for (const auto &C : Cases) {
    // Adds the case's name to a failure below, where the edge number alone would not tell which
    // polygon it belongs to.
    SCOPED_TRACE(C.Name);
    TLogCapture Log;
    // The vertexCount written to the JSON comes from Points, so it follows the table.
    const std::string Count = std::to_string(C.Points.size());
    TX3DNodeOwner<TX3DRootNode> Root(Load(
        std::string(
            R"({"bones": [{"name": "root"}], "slots": [{"name": "c", "bone": "root", "attachment": "clip"}],
      "skins": {"default": {"c": {"clip": {"type": "clipping", "vertexCount": )") +
        Count + R"(, "vertices": [)" + C.Vertices + "]}}}}}"));
    auto *Clip = Named<TTransformNode>(*Root, "Slot_c_Attachment_clip");
    ASSERT_NE(Clip, nullptr);
    ASSERT_EQ(Clip->FdChildren->GetCount(), Integer(C.Points.size()));
    for (std::size_t I = 0; I < C.Points.size(); ++I) {
      // The modulo closes the polygon: the edge after the last vertex goes back to the first.
      const TVector2 A = C.Points[I], B = C.Points[(I + 1) % C.Points.size()];
      const double L = std::hypot(double(B[0]) - A[0], double(B[1]) - A[1]);
      const double P0[3] = {A[0], A[1], 0}, P1[3] = {B[0], B[1], 0};
      // The third corner stands over the middle of the edge at a height equal to the edge's
      // length, so the plane is perpendicular to the XY plane and contains the edge.
      const double P2[3] = {(double(A[0]) + B[0]) / 2, (double(A[1]) + B[1]) / 2, L};
      const double U[3] = {P2[0] - P1[0], P2[1] - P1[1], P2[2] - P1[2]};
      const double V[3] = {P0[0] - P1[0], P0[1] - P1[1], P0[2] - P1[2]};
      // For the square's edge (10, 0) to (10, 10): U = (0, -5, 10), V = (0, -10, 0), the product
      // is (100, 0, 0), the unit normal (1, 0, 0) and D = -10.
      double N[3] = {U[1] * V[2] - U[2] * V[1], U[2] * V[0] - U[0] * V[2], U[0] * V[1] - U[1] * V[0]};
      const double Length = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
      // In the "repeated vertex" case the first edge has no length, so the three corners coincide
      // and the product is zero. Skipping the division keeps the expected plane at zeros where it
      // would otherwise become NaN.
      if (Length > 0)
        for (double &X : N)
          X /= Length;
      // The plane equation has to hold at P0, which lies on the edge, so D is minus the dot
      // product of the normal and P0.
      const double D = -(N[0] * P0[0] + N[1] * P0[1] + N[2] * P0[2]);
      auto *Plane = dynamic_cast<TClipPlaneNode *>(Clip->FdChildren->Items(Integer(I)));
      ASSERT_NE(Plane, nullptr);
      const TVector4 P = Plane->FdPlane->Value();
      EXPECT_NEAR(P[0], N[0], 1e-5) << "edge " << I;
      EXPECT_NEAR(P[1], N[1], 1e-5) << "edge " << I;
      EXPECT_NEAR(P[2], N[2], 1e-5) << "edge " << I;
      EXPECT_NEAR(P[3], D, 1e-4) << "edge " << I;
    }
    // The warning comes once per clipping attachment, however many edges it has.
    EXPECT_EQ(Log.CountWarnings("\"clipping\" region type is not yet implemented"), 1);
  }
}

TEST_F(SpineTest, MeshTrianglesOutsideTheVerticesAreDropped)
{
  TLogCapture Log;
  // Of the three triangles, (0, 1, 7) points past the last vertex, 2, and (-1, 0, 1) starts below
  // zero. Only the middle one is usable.
  TX3DNodeOwner<TX3DRootNode> Root(Load(R"({"bones": [{"name": "root"}],
    "slots": [{"name": "s", "bone": "root", "attachment": "armmesh"}],
    "skins": {"default": {"s": {"armmesh": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1], "vertices": [0, 0, 1, 0, 1, 1],
      "triangles": [0, 1, 7, 0, 1, 2, -1, 0, 1]}}}}})"));
  auto *Shape = dynamic_cast<TShapeNode *>(
      Named<TTransformNode>(*Root, "Slot_s_Attachment_armmesh")->FdChildren->Items(0));
  auto *Geometry = dynamic_cast<TIndexedTriangleSetNode *>(Shape->FdGeometry->Value());
  ASSERT_NE(Geometry, nullptr);
  ASSERT_EQ(Geometry->FdIndex->Items().Count(), 3);
  // The dropped triangles end in 7 and 1, so a last index of 2 shows that the right triangle was
  // kept.
  EXPECT_EQ(Geometry->FdIndex->Items()[2], 2);
  EXPECT_EQ(Log.CountWarnings("2 triangles with indexes outside its 3 vertices"), 1);
}

TEST_F(SpineTest, WeightedMeshSamplingOfAHugeKeyTimeIsCapped)
{
  TLogCapture Log;
  // Each vertex hangs on the root bone with weight 1. Two keys 1e7 seconds apart would need an
  // enormous number of samples at any fine fixed time step.
  TX3DNodeOwner<TX3DRootNode> Root(Load(R"({"bones": [{"name": "root"}],
    "slots": [{"name": "s", "bone": "root", "attachment": "armmesh"}],
    "skins": {"default": {"s": {"armmesh": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
      "vertices": [1, 0, 5, 5, 1, 1, 0, 6, 6, 1, 1, 0, 7, 7, 1]}}}},
    "animations": {"long": {"bones": {"root": {"rotate": [{"time": 0}, {"time": 1e7, "angle": 90}]}},
      "deform": {"default": {"s": {"armmesh": [{"time": 0}, {"time": 1e7, "vertices": [1, 1]}]}}}}}})"));
  auto *Weighted = Named<TCoordinateInterpolatorNode>(*Root, "long_WeightedMeshTimeline_0");
  ASSERT_NE(Weighted, nullptr);
  // The limit of 10000 samples plus one further key, so that the end of the animation is still
  // present.
  EXPECT_LE(Weighted->FdKey->Items().Count(), 10001);
  EXPECT_EQ(Log.CountWarnings("sampling stopped at 10000 samples"), 1);
  // The last key (1e7 s) has the rotation and the deformation: vertex 0 at (-6, 6).
  const Integer Keys = Weighted->FdKey->Items().Count();
  // The deformation is added in the bone's space before the rotation: (5, 5) + (1, 1) = (6, 6),
  // turned 90 degrees gives (-6, 6). Adding it after the rotation would give (-4, 6).
  EXPECT_TRUE(Near(XY(Weighted->FdKeyValue->Items()[3 * (Keys - 1)]), -6, 6));
}

TEST_F(SpineTest, MultiComponentCurveUsesEveryComponent)
{
  // Loads a new model for each curve and returns the control points of the first segment by value,
  // since the root is released when the lambda ends.
  const auto ControlPoints = [this](const std::string &Curve) {
    TLogCapture Log;
    TX3DNodeOwner<TX3DRootNode> Root(Load(R"({"skeleton": {"spine": "4.1.23"}, "bones": [{"name": "root"}],
      "slots": [], "skins": {"default": {}},
      "animations": {"a": {"bones": {"root": {"translate": [{"time": 1, "curve": )" +
                                          Curve + R"(}, {"time": 3, "x": 10, "y": 20}]}}}}})"));
    auto *Node = Named<TCubicBezierPositionInterpolatorNode>(*Root, "a_BoneTimeline_translate_root");
    // If the node is missing, Named has already recorded it; the values of -1 lie outside the
    // expected ones, so the checks below fail without dereferencing null.
    return Node ? Node->FdControlPoints->Items()[0] : TVector4(-1, -1, -1, -1);
  };
  // Times 1.5 and 2.5 in the 1..3 s segment are 0.25 and 0.75; values are normalised per component.
  const TVector4 Same = ControlPoints("[1.5, 2, 2.5, 8, 1.5, 2, 2.5, 18]");
  EXPECT_NEAR(Same[0], 0.25, 1e-6);
  EXPECT_NEAR(Same[1], (0.2 + 0.1) / 2, 1e-6);
  EXPECT_NEAR(Same[2], 0.75, 1e-6);
  EXPECT_NEAR(Same[3], (0.8 + 0.9) / 2, 1e-6);
  // The y component's own times (2.0 and 2.5) differ: its points still count, not only x's.
  const TVector4 Different = ControlPoints("[1.5, 2, 2.5, 8, 2.0, 2, 2.5, 18]");
  // The first time is (2.0 - 1) / 2 = 0.5 for y against 0.25 for x, so the average is 0.375.
  // Taking only x's points would leave 0.25.
  EXPECT_NEAR(Different[0], (0.25 + 0.5) / 2, 1e-6);
  EXPECT_NEAR(Different[1], (0.2 + 0.1) / 2, 1e-6);
  EXPECT_NEAR(Different[3], (0.8 + 0.9) / 2, 1e-6);
}

TEST_F(SpineTest, WithoutAtlasImagesBesideTheModel)
{
  TLogCapture Log;
  // The empty atlas text passed at the end means that no atlas file exists, so each attachment
  // name leads to an image file of its own.
  TX3DNodeOwner<TX3DRootNode> Root(Load(R"({"bones": [{"name": "root"}],
    "slots": [{"name": "a", "bone": "root", "attachment": "head"}, {"name": "b", "bone": "root", "attachment": "../../up"}],
    "skins": {"default": {"a": {"head": {"width": 2, "height": 2}}, "b": {"../../up": {"width": 2, "height": 2}}}}})",
                                        ""));
  auto *Texture = Named<TImageTextureNode>(*Root, "SimpleTexture_head");
  ASSERT_NE(Texture, nullptr);
  // The URL stays relative: the images folder, the attachment name and the .png ending.
  EXPECT_EQ(Texture->FdUrl->Items()[0], "images/head.png");
  // A name that climbs out of the model's folder is resolved as written.
  auto *Up = Named<TImageTextureNode>(*Root, "SimpleTexture_../../up");
  ASSERT_NE(Up, nullptr);
  EXPECT_EQ(Up->FdUrl->Items()[0], "images/../../up.png");
  EXPECT_EQ(Log.CountWarnings("refused"), 0);
}

// Atlas -----------------------------------------------------------------------------

TEST(SpineAtlas, RegionCoordinates)
{
  TSpineAtlasRegion R;
  R.XY[0] = 10;
  R.XY[1] = 20;
  R.Size[0] = 30;
  R.Size[1] = 40;
  R.CalculateTexCoord(256, 128);
  // Atlas pixels count from the top, texture coordinates from the bottom. The left edge is 10/256
  // and the lower one 1 - (20 + 40)/128 = 0.53125.
  EXPECT_TRUE(Near(R.Info.TexCoord[0], 0.0390625, 0.53125));
  EXPECT_TRUE(Near(R.Info.TexCoord[2], 0.15625, 0.84375));
  // Without an original size the region fills the whole image, so the rectangle ends at (1, 1).
  EXPECT_TRUE(Near(R.Info.TexRect[1], 1, 1));
  R.Rotate = true;
  R.Offset[0] = 2;
  R.Offset[1] = 3;
  R.Orig[0] = 34;
  R.Orig[1] = 46;
  R.CalculateTexCoord(256, 128);
  // A rotated region takes up its height across and its width down the page: the right edge is (10
  // + 40)/256 and the lower one 1 - (20 + 30)/128. Corner 0 therefore moves to the lower right and
  // corner 3 to the lower left.
  EXPECT_TRUE(Near(R.Info.TexCoord[0], 0.1953125, 0.609375));
  EXPECT_TRUE(Near(R.Info.TexCoord[3], 0.0390625, 0.609375));
  // TexRect is the part of the original 34 x 46 image that was kept, as fractions: it starts at
  // the offset (2, 3) and ends at (2 + 30, 3 + 40).
  EXPECT_TRUE(Near(R.Info.TexRect[0], 2 / 34.0, 3 / 46.0));
  EXPECT_TRUE(Near(R.Info.TexRect[1], 32 / 34.0, 43 / 46.0));
}

TEST(SpineAtlas, ZeroOriginalSizeUsesTheWholeImage)
{
  TLogCapture Log;
  // This local hides the atlas text constant of the same name for the rest of the test.
  TSpineAtlas Atlas;
  Atlas.ParseText("page.png\nsize: 64, 64\nempty\n  xy: 0, 0\n  size: 0, 0\n  offset: 3, 3\n");
  TSpineAtlasRegion &R = Atlas.Pages[0]->Regions[0];
  R.CalculateTexCoord(64, 64);
  // With a zero size the fractions would be divisions by zero, so the rectangle falls back to 0..1
  // and the offset of 3, 3 has no influence.
  EXPECT_TRUE(Near(R.Info.TexRect[0], 0, 0));
  EXPECT_TRUE(Near(R.Info.TexRect[1], 1, 1));
  EXPECT_EQ(Log.CountWarnings("zero width or height"), 1);
}

TEST(SpineAtlas, ReadingAndErrors)
{
  TSpineAtlas Atlas;
  // Covers the loose parts of the format: blank lines before the first page, spaces around a page
  // name, a blank line that starts the next page, "rotate: 90" for true, and number lists
  // separated by spaces as well as by commas.
  Atlas.ParseText(
      "\n\n  a.png  \nsize: 1024, 512\nhead\n  rotate: 90\n  bounds: 2 4 100 50\n  offsets: 1,2,40,50\n"
      "\nb.png\n head\n");
  ASSERT_EQ(Atlas.Pages.size(), 2u);
  EXPECT_EQ(Atlas.Pages[0]->Name, "a.png");
  const TSpineAtlasRegion &R = Atlas.Pages[0]->Regions[0];
  EXPECT_TRUE(R.Rotate);
  // "bounds" holds position and then size, so the second number, 4, is the y and the third, 100,
  // the width. "offsets" in the same way ends with the original size, whose height is 50.
  EXPECT_EQ(R.XY[1], 4);
  EXPECT_EQ(R.Size[0], 100);
  EXPECT_EQ(R.Orig[1], 50);
  // A region name keeps its leading space, unlike the page name, which is trimmed.
  EXPECT_EQ(Atlas.Pages[1]->Regions[0].Name, " head");

  // Keys are case-sensitive, and a page setting such as filter is refused once a region has begun.
  // "3" has no comma to split at, while "3, 4, 5" can be split but leaves a part that is not an
  // integer, hence two different messages.
  const struct {
    const char *Text, *Message;
  } Cases[] = {
      {"p.png\nr\n  Rotate: true\n", "Unhandled name:value pair (inside region) \"  Rotate: true\""},
      {"p.png\nr\nfilter: Linear,Linear\n", "Unhandled name:value pair (inside region)"},
      {"p.png\nfilter: MipMap,Linear\n", "Unsupported filter mode \"MipMap,Linear\""},
      {"p.png\nrepeat: xy\n", "Unsupported repeat mode \"xy\""},
      {"p.png\nr\n  xy: 3\n", "Cannot split a vector of 2 integers \"3\" by a comma"},
      {"p.png\nr\n  xy: 3, 4, 5\n", "Invalid integer value in vector of 2 integers \"3, 4, 5\""},
      {"p.png\nr\n  rotate: 180\n", "Unhandled name:value pair (inside region)"},
      {"p.png\nscale: 0,5\n", "Unhandled name:value pair (outside region)"},
  };
  for (const auto &Case : Cases) {
    TLogCapture Log;
    // A new atlas for each text, so that pages read before one error cannot affect the next case.
    TSpineAtlas Bad;
    const std::string Message = MessageOf<ESpineReadError>([&] { Bad.ParseText(Case.Text); });
    EXPECT_NE(Message.find(Case.Message), std::string::npos) << Case.Text << " -> " << Message;
  }
}

} // namespace
} // namespace zelmar
