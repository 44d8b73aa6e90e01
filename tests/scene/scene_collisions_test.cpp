// The scene's collision answers: precise through the shape and triangle octrees (shapes
// with collision BOX give the 12 triangles of their box, whatever their geometry), and
// coarse against the scene's box; and the pointing-device sensors fed by a picked ray.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_octree.h"
#include "engine/scene/triangle_octree.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_events.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

using namespace zelmar;

namespace {

// A 2 x 2 x 2 box centred at (0, 5, 0), and a flat ground at y = 0 from -10 to 10.
const char *const BoxesText = R"(#X3D V3.2 utf8
PROFILE Interchange
DEF Lift Transform {
  translation 0 5 0
  children [
    DEF Touch TouchSensor { }
    DEF Drag PlaneSensor { }
    DEF Crate Shape {
      collision "BOX"
      geometry IndexedFaceSet {
        coord Coordinate { point [ -1 -1 -1, 1 -1 -1, 1 1 1, -1 1 1 ] }
        coordIndex [ 0 1 2 3 -1 ]
      }
    }
  ]
}
Transform {
  children [
    DEF Ground Shape {
      collision "BOX"
      geometry IndexedFaceSet {
        coord Coordinate { point [ -10 0 -10, 10 0 -10, 10 0 10, -10 0 10 ] }
        coordIndex [ 0 1 2 3 -1 ]
      }
    }
  ]
}
)";

// Each test gets its own freshly loaded scene, with precise collisions still off. A test that
// needs triangles must call SetPreciseCollisions(true) itself before its first query.
class SceneCollisions : public testing::Test {
protected:
  void SetUp() override
  {
    Scene = std::make_unique<TZelmarSceneCore>(nullptr);
    Scene->Load(LoadX3DClassicFromString(BoxesText, ""), true);
  }

  // Finds a node by its DEF name. A node of another type than T gives null through the
  // dynamic_cast, so callers assert on the result before using it.
  template <class T> T *Named(const std::string &Name) const
  {
    return dynamic_cast<T *>(Scene->RootNode()->FindNodeByName(TX3DNode::StaticClass(), Name, false));
  }

  std::unique_ptr<TZelmarSceneCore> Scene;
};

// The height reported when no ground is found; see SceneThatDoesNotCollideAnswersAlone.
constexpr Single MaxSingle = std::numeric_limits<Single>::max();

} // namespace

TEST_F(SceneCollisions, PreciseCollisionsBuildsAndFreesTheOctrees)
{
  EXPECT_FALSE(Scene->PreciseCollisions());
  EXPECT_TRUE(Scene->Spatial().Empty());
  EXPECT_EQ(nullptr, Scene->InternalOctreeCollisions());
  Scene->SetPreciseCollisions(true);
  ASSERT_NE(nullptr, Scene->InternalOctreeCollisions());
  ASSERT_NE(nullptr, Scene->InternalOctreeRendering());
  // The scene's octree sorts shapes, here the crate and the ground, while the triangles sit in a
  // second octree kept by each shape. Both levels are checked, after building and after freeing.
  EXPECT_EQ(2, Scene->InternalOctreeCollisions()->ShapesList().Count());
  EXPECT_EQ(16u, Scene->InternalOctreeCollisions()->TrianglesCount())
      << "the crate's 12 box triangles, the flat ground's 4 (its sides have no area)";
  for (TShape *Shape : Scene->Shapes().TraverseList(true, false, false))
    EXPECT_NE(nullptr, Shape->InternalOctreeTriangles());
  Scene->SetPreciseCollisions(false);
  EXPECT_EQ(nullptr, Scene->InternalOctreeCollisions());
  for (TShape *Shape : Scene->Shapes().TraverseList(true, false, false))
    EXPECT_EQ(nullptr, Shape->InternalOctreeTriangles());
}

TEST_F(SceneCollisions, BoxTrianglesFaceOutward)
{
  Scene->SetPreciseCollisions(true);
  for (TShape *Shape : Scene->Shapes().TraverseList(true, false, false)) {
    // The ground has to be skipped: its box is flat, so the centre lies in the plane of the
    // triangles, the dot products below would be 0 and the strict comparison would fail.
    if (Shape->Node() != Named<TShapeNode>("Crate"))
      continue;
    const TBox3D Box = Shape->LocalBoundingBox();
    for (const TTriangle &T : Shape->InternalOctreeTriangles()->Triangles()) {
      const TTriangle3 &P = T.LocalGeometry.Position;
      // The vector from the box centre to the triangle's centroid. Both are in the shape's local
      // space, so the Lift translation plays no part. For a triangle of the top face the centroid
      // has y = 1 and the centre is (0, 0, 0), so the dot product with the normal (0, 1, 0) is 1.
      const TVector3 Outward = (P.Data[0] + P.Data[1] + P.Data[2]) * (1.0f / 3) - Box.Center();
      // The stored normal and the one computed from the vertex order are tested separately, since
      // either could be reversed while the other is right.
      EXPECT_GT(TVector3::DotProduct(T.Normal.Data[0], Outward), 0) << Shape->NiceName();
      EXPECT_GT(TVector3::DotProduct(P.Normal(), Outward), 0) << "counter-clockwise from outside";
    }
  }
}

TEST_F(SceneCollisions, PreciseRayHitsTheNearestTriangleInSceneSpace)
{
  Scene->SetPreciseCollisions(true);
  // The point (0.5, 0.25) lies off both diagonals of the crate's square top, so the ray meets the
  // inside of one triangle and not an edge shared by two. The ground lies under the same point, so
  // this also checks that the nearer hit wins.
  std::unique_ptr<TRayCollision> Hit =
      Scene->LocalRayCollision(TVector3(0.5f, 20, 0.25f), TVector3(0, -1, 0), nullptr);
  ASSERT_TRUE(Hit);
  EXPECT_FLOAT_EQ(14, Hit->Distance) << "the crate's top at y = 6";
  const TRayCollisionNode &Node = Hit->Items(0);
  EXPECT_EQ(Scene.get(), Node.Item);
  ASSERT_NE(nullptr, Node.Triangle);
  EXPECT_FLOAT_EQ(6, Node.Point.Y);
  // The local top y = 1 plus the translation 5 gives 6. Looking at one corner is enough, because
  // all corners of a top triangle share that height.
  EXPECT_FLOAT_EQ(6, Node.Triangle->WorldGeometry.Position.Data[0].Y) << "world geometry refreshed";
  EXPECT_EQ(Named<TShapeNode>("Crate"), static_cast<TShape *>(Node.Triangle->Shape)->Node());
  // Beside the crate the ground answers; away from everything nothing does.
  Hit = Scene->LocalRayCollision(TVector3(5, 20, 5), TVector3(0, -1, 0), nullptr);
  ASSERT_TRUE(Hit);
  EXPECT_FLOAT_EQ(20, Hit->Distance);
  EXPECT_FALSE(Scene->LocalRayCollision(TVector3(50, 20, 5), TVector3(0, -1, 0), nullptr));
}

TEST_F(SceneCollisions, PreciseVolumeQueriesAndHeight)
{
  Scene->SetPreciseCollisions(true);
  // The sphere reaches down to 6.5 - 0.6 = 5.9, just below the crate's top at 6. The next one
  // spans y 1.9 to 3.1, clear of the ground at 0 and the crate's bottom at 4.
  EXPECT_TRUE(Scene->LocalSphereCollision(TVector3(0, 6.5f, 0), 0.6f, nullptr));
  EXPECT_FALSE(Scene->LocalSphereCollision(TVector3(0, 2.5f, 0), 0.6f, nullptr))
      << "between ground and crate";
  // This box spans y 3.5 to 4.5 and so crosses the crate's bottom face at y = 4; the second box
  // stays beside the crate and above the ground.
  EXPECT_TRUE(Scene->LocalBoxCollision(Box3D(TVector3(0.5f, 3.5f, 0.5f), TVector3(2, 4.5f, 2)), nullptr));
  EXPECT_FALSE(Scene->LocalBoxCollision(Box3D(TVector3(2, 1, 2), TVector3(3, 2, 3)), nullptr));
  EXPECT_TRUE(Scene->LocalSegmentCollision(TVector3(0, 2, 0), TVector3(0, 8, 0), nullptr, false));
  EXPECT_FALSE(Scene->LocalSegmentCollision(TVector3(3, 2, 0), TVector3(3, 8, 0), nullptr, false));
  Single Height;
  PTriangle Ground;
  ASSERT_TRUE(Scene->LocalHeightCollision(TVector3(5, 1.5f, 5), TVector3(0, 1, 0), nullptr, Height, Ground));
  EXPECT_FLOAT_EQ(1.5f, Height);
  EXPECT_NE(nullptr, Ground);
  // The path itself ends at y 3.9, short of the crate; it is the radius that blocks it, as 3.9 +
  // 0.5 = 4.4 passes the bottom at 4. The allowed move below reaches only 2.5 + 0.5 = 3.
  EXPECT_FALSE(Scene->LocalMoveCollision(TVector3(0, 2, 0), TVector3(0, 3.9f, 0), true, 0.5f, TBox3D::Empty(),
                                         TBox3D::Empty(), nullptr))
      << "into the crate's bottom";
  EXPECT_TRUE(Scene->LocalMoveCollision(TVector3(0, 2, 0), TVector3(0, 2.5f, 0), true, 0.5f, TBox3D::Empty(),
                                        TBox3D::Empty(), nullptr));
}

TEST_F(SceneCollisions, CoarseAnswersUseTheSceneBox)
{
  // Without PreciseCollisions the scene's own box (-10..10, 0..6, -10..10) answers.
  EXPECT_TRUE(Scene->LocalSphereCollision(TVector3(0, 2.5f, 0), 0.6f, nullptr));
  std::unique_ptr<TRayCollision> Hit =
      Scene->LocalRayCollision(TVector3(0, 20, 0), TVector3(0, -1, 0), nullptr);
  ASSERT_TRUE(Hit);
  EXPECT_FLOAT_EQ(14, Hit->Distance);
  // A coarse hit carries a point and a distance but no triangle, so code that reads a collision
  // must be ready for null here.
  EXPECT_EQ(nullptr, Hit->Items(0).Triangle);
  Hit = Scene->LocalRayCollision(TVector3(0, 2, 0), TVector3(0, -1, 0), nullptr);
  ASSERT_TRUE(Hit);
  EXPECT_FLOAT_EQ(0, Hit->Distance) << "the origin inside the box";
  // A sphere inside the box may move away from the middle (0, 3, 0), not toward it.
  EXPECT_TRUE(Scene->LocalMoveCollision(TVector3(5, 3, 0), TVector3(6, 3, 0), true, 0.5f, TBox3D::Empty(),
                                        TBox3D::Empty(), nullptr));
  EXPECT_FALSE(Scene->LocalMoveCollision(TVector3(5, 3, 0), TVector3(4, 3, 0), true, 0.5f, TBox3D::Empty(),
                                         TBox3D::Empty(), nullptr));
  // The start x = 20 is outside the box and the end x = 9.8 is inside its face at x = 10. The rule
  // about the middle applies only to a move that starts inside.
  EXPECT_FALSE(Scene->LocalMoveCollision(TVector3(20, 3, 0), TVector3(9.8f, 3, 0), true, 0.5f,
                                         TBox3D::Empty(), TBox3D::Empty(), nullptr))
      << "entering";
}

TEST_F(SceneCollisions, SceneThatDoesNotCollideAnswersAlone)
{
  Scene->SetPreciseCollisions(true);
  Scene->SetCollides(false);
  // Both outputs start with values the call must overwrite, which proves that they are set even
  // when the answer is false. The pointer made from 1 is only compared, never dereferenced.
  Single Height = 0;
  PTriangle Ground = reinterpret_cast<PTriangle>(1);
  EXPECT_FALSE(Scene->LocalHeightCollision(TVector3(0, 10, 0), TVector3(0, 1, 0), nullptr, Height, Ground));
  EXPECT_EQ(MaxSingle, Height);
  EXPECT_EQ(nullptr, Ground);
  TVector3 NewPos;
  // The target y = 5 is the centre of the crate, yet the whole move is granted and NewPos is the
  // proposed position unchanged.
  EXPECT_TRUE(Scene->LocalMoveCollisionWallSliding(TVector3(0, 2, 0), TVector3(0, 5, 0), NewPos, true, 0.5f,
                                                   TBox3D::Empty(), TBox3D::Empty(), nullptr));
  EXPECT_FLOAT_EQ(5, NewPos.Y);
  EXPECT_FALSE(Scene->LocalSphereCollision(TVector3(0, 5, 0), 1, nullptr));
  EXPECT_FALSE(Scene->LocalSegmentCollision(TVector3(0, 2, 0), TVector3(0, 8, 0), nullptr, false));
  // Same segment as the line before; only the last argument differs, and it makes the crate count
  // although Collides is off.
  EXPECT_TRUE(Scene->LocalSegmentCollision(TVector3(0, 2, 0), TVector3(0, 8, 0), nullptr, true))
      << "line of sight tests an existing scene";
  Scene->SetPickable(false);
  // This ray points straight at the crate's top, so the false comes from the scene's switches and
  // not from a miss.
  EXPECT_FALSE(Scene->LocalRayCollision(TVector3(0, 20, 0), TVector3(0, -1, 0), nullptr));
}

// Pointing-device sensors ----------------------------------------------------------------

namespace {

// Handlers are registered as plain functions without an instance, so the log has to be static. Its
// values therefore outlive a test, and each test resets the counters it reads before it registers
// a handler.
struct TEventLog {
  static inline int TouchTimes = 0;
  static inline int IsOverTrue = 0;
  static inline int IsOverFalse = 0;
  static inline TVector3 Translation{};
  static inline int Translations = 0;
  static void Touch(TX3DEvent &, const TX3DField &, const TX3DTime &) { ++TouchTimes; }
  static void IsOver(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
  {
    // The conditional picks which counter to increment. The cast relies on the handler being
    // attached only to a boolean event.
    ++(static_cast<const TSFBool &>(Value).Value() ? IsOverTrue : IsOverFalse);
  }
  static void Translated(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
  {
    Translation = static_cast<const TSFVec3f &>(Value).Value();
    ++Translations;
  }
};

// Builds the pick that a pointer looking straight down from y = 20 would give. On a miss the item
// and the ray are still filled in, while Triangle stays null and Point zero.
TRayCollisionNode PickDown(TZelmarSceneCore &Scene, Single X, Single Z)
{
  std::unique_ptr<TRayCollision> Hit =
      Scene.LocalRayCollision(TVector3(X, 20, Z), TVector3(0, -1, 0), nullptr);
  TRayCollisionNode Node{};
  Node.Item = &Scene;
  Node.RayOrigin = TVector3(X, 20, Z);
  Node.RayDirection = TVector3(0, -1, 0);
  if (Hit) {
    Node.Point = Hit->Items(0).Point;
    Node.Triangle = Hit->Items(0).Triangle;
  }
  return Node;
}

} // namespace

TEST_F(SceneCollisions, TouchSensorClick)
{
  Scene->SetPreciseCollisions(true);
  Scene->SetProcessEvents(true);
  auto *Touch = Named<TTouchSensorNode>("Touch");
  ASSERT_NE(nullptr, Touch);
  TEventLog::TouchTimes = TEventLog::IsOverTrue = TEventLog::IsOverFalse = 0;
  Touch->EventTouchTime->AddNotification(TX3DEventReceive::Function(&TEventLog::Touch));
  Touch->EventIsOver->AddNotification(TX3DEventReceive::Function(&TEventLog::IsOver));
  int Changes = 0;
  // A local struct cannot use the test's local variables directly, so it carries a pointer to the
  // counter.
  struct TCount {
    int *N;
    void Changed(TObject *) { ++*N; }
  } Count{&Changes};
  Scene->OnSensorsUnderPointerChange = TNotifyEvent::Method<&TCount::Changed>(&Count);

  const TRayCollisionNode OverCrate = PickDown(*Scene, 0.5f, 0.5f);
  ASSERT_NE(nullptr, OverCrate.Triangle);
  // Move returns false although isOver TRUE goes out, so its result does not tell whether an event
  // was sent. The distance 14 is 20 - 6, the crate's top.
  EXPECT_FALSE(Scene->PointingDeviceMove(OverCrate, 14));
  EXPECT_EQ(1, TEventLog::IsOverTrue);
  ASSERT_NE(nullptr, Scene->SensorsUnderPointer());
  // The sensor has no geometry of its own; it is found because it is a sibling of the crate under
  // Lift.
  EXPECT_TRUE(Scene->SensorsUnderPointer()->Contains(Touch));
  EXPECT_TRUE(Scene->PointingDevicePress(OverCrate, 14));
  EXPECT_TRUE(Scene->PointerActive());
  EXPECT_FALSE(Scene->PointingDevicePress(OverCrate, 14)) << "a second press does not activate twice";
  EXPECT_TRUE(Scene->PointingDeviceRelease(OverCrate, 14, false));
  EXPECT_EQ(1, TEventLog::TouchTimes);
  // A lower bound only, so extra notifications do not fail the test.
  EXPECT_GE(Changes, 3);

  // A cancelled release, and a release over other geometry, send no touchTime.
  Scene->PointingDevicePress(OverCrate, 14);
  Scene->PointingDeviceRelease(OverCrate, 14, true);
  Scene->PointingDevicePress(OverCrate, 14);
  Scene->PointingDeviceMove(PickDown(*Scene, 5, 5), 20);
  EXPECT_EQ(1, TEventLog::IsOverFalse) << "isOver FALSE for the active sensor leaving";
  Scene->PointingDeviceRelease(PickDown(*Scene, 5, 5), 20, false);
  // TouchTimes is not reset after the first click, so this one check covers both the cancelled
  // release and the release over the ground.
  EXPECT_EQ(1, TEventLog::TouchTimes);
  Scene->ClearPointerState();
  EXPECT_EQ(nullptr, Scene->SensorsUnderPointer());
}

TEST_F(SceneCollisions, PlaneSensorDrag)
{
  Scene->SetPreciseCollisions(true);
  Scene->SetProcessEvents(true);
  auto *Drag = Named<TPlaneSensorNode>("Drag");
  ASSERT_NE(nullptr, Drag);
  TEventLog::Translations = 0;
  Drag->EventTranslation_changed->AddNotification(TX3DEventReceive::Function(&TEventLog::Translated));
  // Seen from the front, the PlaneSensor beside the crate tracks in its XY plane (z = 0
  // of the lifted transform).
  auto Front = [this](Single X, Single Y) {
    // Rays run parallel to the z axis from z = 20. The crate's front face is at z = 1, hence the
    // distance 19 used for the press.
    TRayCollisionNode Node{};
    Node.Item = Scene.get();
    Node.RayOrigin = TVector3(X, Y, 20);
    Node.RayDirection = TVector3(0, 0, -1);
    std::unique_ptr<TRayCollision> Hit = Scene->LocalRayCollision(Node.RayOrigin, Node.RayDirection, nullptr);
    if (Hit) {
      Node.Point = Hit->Items(0).Point;
      Node.Triangle = Hit->Items(0).Triangle;
    }
    return Node;
  };
  const TRayCollisionNode Start = Front(0.5f, 5.5f);
  ASSERT_NE(nullptr, Start.Triangle) << "the crate's front face";
  ASSERT_TRUE(Scene->PointingDevicePress(Start, 19));
  // At x = 3.5 the ray passes beside the crate and runs parallel to the ground, so this pick has
  // no triangle. The drag goes on from the ray alone.
  Scene->PointingDeviceMove(Front(3.5f, 5.5f), 20);
  // Translation is not reset with the counter, so the test must know that an event arrived before
  // it reads the value.
  ASSERT_GT(TEventLog::Translations, 0);
  // 3.5 - 0.5 = 3. As the rays are parallel to z, the depth of the tracking plane does not change
  // this result.
  EXPECT_NEAR(3, TEventLog::Translation.X, 1e-4);
  EXPECT_NEAR(0, TEventLog::Translation.Y, 1e-4);
  Scene->PointingDeviceRelease(Front(3.5f, 5.5f), 20, false);
  EXPECT_TRUE(Scene->PointingDeviceActiveSensors().empty());
}
