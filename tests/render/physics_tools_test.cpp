// Tool transforms of the physics behaviours without a display: the joint tool's
// marker sphere, its two-way exchange with the joint's point, the anchor tools a
// joint makes (placed, moved, renamed and freed with the joint) and that tools are
// never saved with a design.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files/component_json.h"
#include "engine/gl/render_options.h"
#include "engine/math/colors.h"
#include "engine/render/physics_tools.h"
#include "engine/render/primitive_components.h"
#include "engine/transform/physics_hooks.h"
#include "support/test_env.h"
#include "transform/physics_test_support.h"

namespace zelmar::physics_tools_test {

using test::TPhysicsScene;

/* Plays the joint's side of a tool: holds a point and counts the writes. */
struct TPoint {
  // Starts at the origin, the same place as the Translation of a fresh tool, so a test begins with
  // the tool and the point in agreement.
  TVector3 Value{0, 0, 0};
  // Set logs each call here, even one that leaves Value as it was. That lets a test tell "written
  // again" from "not written"; reads through Get leave no trace.
  std::vector<TVector3> Writes;
  TVector3 Get() { return Value; }
  void Set(const TVector3 &V)
  {
    Writes.push_back(V);
    Value = V;
  }
  // Wires both directions: the tool reads the point through Get and writes it through Set. The
  // events are bound to this object's address, so the point must not be copied or moved away while
  // the tool can still call them.
  void Connect(TZelmarJointTool &Tool)
  {
    Tool.OnGetValue = TZelmarJointTool::TGetValueEvent::Method<&TPoint::Get>(this);
    Tool.OnSetValue = TZelmarJointTool::TSetValueEvent::Method<&TPoint::Set>(this);
  }
};

// Compares pointers and looks at direct children only; a transform deeper in the tree does not
// count.
bool HasChild(const TZelmarTransform *Parent, const TZelmarTransform *Child)
{
  for (Integer I = 0; I < Parent->Count(); ++I)
    if (Parent->Items(I) == Child)
      return true;
  return false;
}

// No tolerance: the values compared here are handed on unchanged or scaled by factors such as 0.5,
// which floats hold exactly.
bool Same(const TVector3 &A, const TVector3 &B)
{
  return TVector3::PerfectlyEquals(A, B);
}

TEST(JointTool, FreshToolShowsASmallUnlitRedSphereInFront)
{
  TZelmarJointTool Tool(nullptr);
  TZelmarSphere *Sphere = Tool.Sphere();
  ASSERT_NE(Sphere, nullptr);
  // The marker is a real child of the tool, and the only one, so moving the tool moves the sphere
  // with it.
  EXPECT_EQ(Tool.Count(), 1);
  EXPECT_EQ(Tool.Items(0), Sphere);
  EXPECT_EQ(Sphere->Radius(), 0.1f);
  EXPECT_EQ(Sphere->Material(), pmUnlit);
  EXPECT_EQ(Sphere->RenderLayer(), rlFront);
  EXPECT_TRUE(TVector4::PerfectlyEquals(Sphere->Color(), TVector4(1, 0, 0, 1)));
  // Tool and sphere each carry csTransient. It is the same style that IsTool looks for on the
  // collider wireframes.
  EXPECT_TRUE(Tool.ComponentStyle().Contains(csTransient));
  EXPECT_TRUE(Sphere->ComponentStyle().Contains(csTransient));
}

TEST(JointTool, ColourReachesTheSphereOnlyWhenItChanges)
{
  TZelmarJointTool Tool(nullptr);
  // Mark the sphere so that an unneeded write would show.
  Tool.Sphere()->SetColor(TVector4(0.5f, 0.5f, 0.5f, 1));
  // Red is the colour the tool has from the start, so the setter must leave the sphere alone and
  // the grey put there directly survives.
  Tool.SetColor(TVector4(1, 0, 0, 1));
  EXPECT_TRUE(TVector4::PerfectlyEquals(Tool.Sphere()->Color(), TVector4(0.5f, 0.5f, 0.5f, 1)));
  // A colour that does differ overwrites the grey, and the tool and its sphere agree again.
  Tool.SetColor(TVector4(0, 1, 0, 1));
  EXPECT_TRUE(TVector4::PerfectlyEquals(Tool.Sphere()->Color(), TVector4(0, 1, 0, 1)));
  EXPECT_TRUE(TVector4::PerfectlyEquals(Tool.Color(), TVector4(0, 1, 0, 1)));
}

TEST(JointTool, SetValueAlwaysWritesThePointAndMovesOnlyWhenDifferent)
{
  TZelmarJointTool Tool(nullptr);
  TPoint Point;
  Point.Connect(Tool);
  Tool.SetValue(TVector3(0, 0, 0)); // equal to Translation
  // The write does not depend on a difference: the new value, the translation and the point are
  // all at the origin, and still one write is logged.
  ASSERT_EQ(Point.Writes.size(), 1u);
  EXPECT_TRUE(Same(Tool.Translation(), TVector3(0, 0, 0)));

  Tool.SetValue(TVector3(1, 2, 3));
  // The write comes first; the move then finds the point already there.
  ASSERT_EQ(Point.Writes.size(), 2u);
  // Index 1, as the log still holds the write from the first call. A size of 3 would mean that the
  // move had written the point once more.
  EXPECT_TRUE(Same(Point.Writes[1], TVector3(1, 2, 3)));
  EXPECT_TRUE(Same(Tool.Translation(), TVector3(1, 2, 3)));
}

TEST(JointTool, MovingTheToolPushesItsTranslationIntoThePoint)
{
  TZelmarJointTool Tool(nullptr);
  TPoint Point;
  Point.Connect(Tool);
  // The point already holds the new translation: no write.
  Point.Value = TVector3(4, 0, 0);
  // A move first asks OnGetValue and writes only when the answer differs from the new translation.
  // This rule ends the round trip when a joint changes its point and then moves the tool: the tool
  // finds its own position there and calls nothing back.
  Tool.SetTranslation(TVector3(4, 0, 0));
  EXPECT_TRUE(Point.Writes.empty());
  // Moved from outside: one write of the new translation.
  Tool.SetTranslation(TVector3(0, 5, 0));
  ASSERT_EQ(Point.Writes.size(), 1u);
  EXPECT_TRUE(Same(Point.Writes[0], TVector3(0, 5, 0)));
  EXPECT_TRUE(Same(Point.Value, TVector3(0, 5, 0)));
}

TEST(JointTool, OnlyTheTranslationIsShownInTheInspector)
{
  TZelmarJointTool Tool(nullptr);
  // An empty set of sections means that the property is in no section at all, so it is not shown.
  EXPECT_TRUE(Tool.PropertySections("Name").Empty());
  EXPECT_TRUE(Tool.PropertySections("Rotation").Empty());
  // The translation is looked up by the name TranslationPersistent; plain "Translation" would ask
  // about another property.
  const TPropertySections Translation = Tool.PropertySections("TranslationPersistent");
  EXPECT_TRUE(Translation.Contains(psBasic));
  EXPECT_TRUE(Translation.Contains(psLayout));
}

/* A dynamic body under a static one; Joint of class J on the dynamic body. */
template <class J> struct TJointScene {
  // The world the other members point into. Those are plain pointers that free nothing when the
  // struct ends, so a test may delete Other or Joint itself as long as it does not use the pointer
  // afterwards.
  TPhysicsScene S;
  TZelmarTransform *Body = nullptr;
  TZelmarTransform *Other = nullptr;
  J *Joint = nullptr;
  // Name and anchor are set before AddBehavior, so the joint already has both when it is attached
  // to Body.
  TJointScene()
  {
    TZelmarSphereCollider *C1;
    TZelmarSphereCollider *C2;
    // The false makes this the static body; Body below takes the default. Both are at height 5,
    // one unit apart along X.
    Other = S.AddBody(TVector3(0, 5, 0), C1, false);
    Body = S.AddBody(TVector3(1, 5, 0), C2);
    // The root is the owner of the joint, not Body. That is why a test can take the joint off Body
    // and still ask it questions.
    Joint = new J(S.Root.get());
    Joint->SetName("J");
    // The anchor is in the coordinates of Body: with Body at (1, 5, 0) it lies at (1.5, 5, 0) in
    // the world, while its tool, a child of Body, has the translation (0.5, 0, 0).
    Joint->SetAnchor(TVector3(0.5f, 0, 0));
    Body->AddBehavior(Joint);
  }
};

TEST(JointTools, AnchorToolFollowsTheAnchorBothWays)
{
  TJointScene<TZelmarBallJoint> Scene;
  auto *Joint = Scene.Joint;
  EXPECT_EQ(Joint->AnchorTool(), nullptr); // only on request
  // Building the scene or an earlier test may have left the flag set, so it is cleared to make the
  // check below speak for CreateVisualization alone.
  PhysicsHooks().DesignTreeChanged = false;
  Joint->CreateVisualization();
  // A missing tool and a tool of the wrong class both give null here, so the assertion covers the
  // two cases.
  auto *Tool = dynamic_cast<TZelmarJointTool *>(Joint->AnchorTool());
  ASSERT_NE(Tool, nullptr);
  EXPECT_TRUE(PhysicsHooks().DesignTreeChanged);
  // Tool names are the joint's name, an underscore and the property: "J" and "Anchor" give
  // "J_Anchor".
  EXPECT_EQ(Tool->Name(), "J_Anchor");
  EXPECT_EQ(Tool->Joint(), Joint);
  EXPECT_TRUE(TVector4::PerfectlyEquals(Tool->Color(), TVector4(1, 0, 0, 1)));
  EXPECT_TRUE(HasChild(Scene.Body, Tool));
  EXPECT_TRUE(Same(Tool->Translation(), TVector3(0.5f, 0, 0)));

  Joint->CreateVisualization(); // already there: kept
  EXPECT_EQ(Joint->AnchorTool(), Tool);

  // One direction, then the other: the setter of the joint moves the tool, and moving the tool
  // writes the anchor. Neither side may undo the last change.
  Joint->SetAnchor(TVector3(0, 1, 0));
  EXPECT_TRUE(Same(Tool->Translation(), TVector3(0, 1, 0)));
  Tool->SetTranslation(TVector3(0, 0, 2));
  EXPECT_TRUE(Same(Joint->Anchor(), TVector3(0, 0, 2)));
  // After two changes of the anchor the joint must still have its constraint.
  EXPECT_NE(Joint->Constraint(), nullptr);
}

TEST(JointTools, RopeToolsAreRenamedWithTheJoint)
{
  TJointScene<TZelmarRopeJoint> Scene;
  auto *Joint = Scene.Joint;
  // The second tool hangs from the connected transform, so that has to be known before
  // CreateVisualization.
  Joint->SetConnected(Scene.Other);
  Joint->SetConnectedAnchor(TVector3(0, -0.5f, 0));
  Joint->CreateVisualization();
  auto *Connected = dynamic_cast<TZelmarJointTool *>(Joint->ConnectedAnchorTool());
  ASSERT_NE(Connected, nullptr);
  EXPECT_EQ(Connected->Name(), "J_ConnectedAnchor");
  EXPECT_TRUE(TVector4::PerfectlyEquals(Connected->Color(), TVector4(0, 1, 0, 1)));
  EXPECT_TRUE(HasChild(Scene.Other, Connected));
  // In the coordinates of Other, at (0, 5, 0), so the marker is at (0, 4.5, 0) in the world.
  EXPECT_TRUE(Same(Connected->Translation(), TVector3(0, -0.5f, 0)));

  // CreateVisualization sets the flag as well; without clearing it here the last check would pass
  // even if the rename reported nothing.
  PhysicsHooks().DesignTreeChanged = false;
  Joint->SetName("K");
  EXPECT_EQ(Joint->AnchorTool()->Name(), "K_Anchor");
  // Read through the pointer taken before the rename: the tools are renamed in place, not freed
  // and made again.
  EXPECT_EQ(Connected->Name(), "K_ConnectedAnchor");
  EXPECT_TRUE(PhysicsHooks().DesignTreeChanged);
}

TEST(JointTools, GrabTargetToolLivesInTheWorld)
{
  TJointScene<TZelmarGrabJoint> Scene;
  auto *Grab = Scene.Joint;
  // The target is a world position, so its tool is a child of the root and does not move along
  // with Body.
  Grab->SetTargetWorld(TVector3(3, 4, 5));
  Grab->CreateVisualization();
  auto *Target = dynamic_cast<TZelmarJointTool *>(Grab->TargetWorldTool());
  ASSERT_NE(Target, nullptr);
  EXPECT_EQ(Target->Name(), "J_TargetWorld");
  EXPECT_TRUE(TVector4::PerfectlyEquals(Target->Color(), TVector4(0, 0, 1, 1)));
  EXPECT_TRUE(HasChild(Scene.S.Root.get(), Target));
  EXPECT_TRUE(Same(Target->Translation(), TVector3(3, 4, 5)));
  Target->SetTranslation(TVector3(0, 1, 0));
  EXPECT_TRUE(Same(Grab->TargetWorld(), TVector3(0, 1, 0)));
  Grab->SetName("K");
  EXPECT_EQ(Target->Name(), "K_TargetWorld");
  // Counted while the tool is there, so freeing it must take away exactly one child.
  const Integer RootChildren = Scene.S.Root->Count();
  Grab->FreeVisualization();
  EXPECT_EQ(Grab->TargetWorldTool(), nullptr);
  EXPECT_EQ(Scene.S.Root->Count(), RootChildren - 1);
  // Left in place at the end: the world's teardown frees it.
  Grab->CreateVisualization();
}

TEST(JointTools, AHingeShowsNoConnectedAnchor)
{
  TJointScene<TZelmarHingeJoint> Scene;
  // Connecting a transform rules out the simple reason for a missing tool: a rope joint connected
  // like this does get one.
  Scene.Joint->SetConnected(Scene.Other);
  Scene.Joint->CreateVisualization();
  EXPECT_NE(Scene.Joint->AnchorTool(), nullptr);
  EXPECT_EQ(Scene.Joint->ConnectedAnchorTool(), nullptr);
}

// Four ways for the tools to go, each in its own scene because each takes something apart: freeing
// the visualisation, detaching the joint, deleting the connected transform and deleting the joint.
TEST(JointTools, ToolsGoWithTheJointAndWithTheConnectedTransform)
{
  {
    TJointScene<TZelmarRopeJoint> Scene;
    Scene.Joint->SetConnected(Scene.Other);
    Scene.Joint->CreateVisualization();
    // Both counts include a tool, so each transform must lose exactly one child.
    const Integer BodyChildren = Scene.Body->Count();
    const Integer OtherChildren = Scene.Other->Count();
    Scene.Joint->FreeVisualization();
    EXPECT_EQ(Scene.Joint->AnchorTool(), nullptr);
    EXPECT_EQ(Scene.Joint->ConnectedAnchorTool(), nullptr);
    EXPECT_EQ(Scene.Body->Count(), BodyChildren - 1);
    EXPECT_EQ(Scene.Other->Count(), OtherChildren - 1);
  }
  {
    // Leaving the transform frees the tools before the joint detaches.
    TJointScene<TZelmarRopeJoint> Scene;
    Scene.Joint->SetConnected(Scene.Other);
    Scene.Joint->CreateVisualization();
    const Integer BodyChildren = Scene.Body->Count();
    // Removing the behaviour does not free the joint, so the next lines may still ask it for its
    // tools.
    Scene.Body->RemoveBehavior(Scene.Joint);
    EXPECT_EQ(Scene.Joint->AnchorTool(), nullptr);
    EXPECT_EQ(Scene.Joint->ConnectedAnchorTool(), nullptr);
    EXPECT_EQ(Scene.Body->Count(), BodyChildren - 1);
  }
  {
    // Freeing the connected transform frees its tool first.
    TJointScene<TZelmarRopeJoint> Scene;
    Scene.Joint->SetConnected(Scene.Other);
    Scene.Joint->CreateVisualization();
    // The joint outlives its connected transform: it must forget both that transform and the tool
    // under it, or it would keep dangling pointers. The tool under Body is not affected.
    delete Scene.Other;
    EXPECT_EQ(Scene.Joint->Connected(), nullptr);
    EXPECT_EQ(Scene.Joint->ConnectedAnchorTool(), nullptr);
    EXPECT_NE(Scene.Joint->AnchorTool(), nullptr);
  }
  {
    // Freeing the joint frees its tools.
    TJointScene<TZelmarRopeJoint> Scene;
    Scene.Joint->SetConnected(Scene.Other);
    Scene.Joint->CreateVisualization();
    // After the delete the joint cannot be asked, so the child count of Other is what shows that
    // its tool is gone.
    const Integer OtherChildren = Scene.Other->Count();
    delete Scene.Joint;
    EXPECT_EQ(Scene.Other->Count(), OtherChildren - 1);
  }
}

TEST(JointTools, ToolsAreNeverSaved)
{
  TJointScene<TZelmarRopeJoint> Scene;
  Scene.Joint->SetConnected(Scene.Other);
  Scene.Joint->CreateVisualization();
  // Saved from Body, which holds both the joint and its anchor tool: finding the joint's class
  // proves that the search looks at the right text.
  const std::string Text = ComponentToJsonText(Scene.Body);
  EXPECT_NE(Text.find("TZelmarRopeJoint"), std::string::npos);
  EXPECT_EQ(Text.find("TZelmarJointTool"), std::string::npos);
  EXPECT_EQ(Text.find("J_Anchor"), std::string::npos);
  // The quotes matter: without them the search would also hit TZelmarSphereCollider, which belongs
  // to the design.
  EXPECT_EQ(Text.find("\"TZelmarSphere\""), std::string::npos); // the marker, not the collider
}

/* The one primitive under a collider's visualisation root. */
TZelmarTransform *Wireframe(TZelmarCollider &Collider)
{
  // Null when there is no visualisation, and also when the root has no child or several. A
  // dynamic_cast of null is null, so callers need just one check after their cast.
  TZelmarTransform *Root = Collider.Visualization();
  return Root && Root->Count() == 1 ? Root->Items(0) : nullptr;
}

// Tells whether a transform stays out of the scene's own business: it is transient, cannot be hit
// or picked, throws no shadow and does not enlarge its parent's bounding box.
bool IsTool(const TZelmarTransform &T)
{
  return T.ComponentStyle().Contains(csTransient) && !T.Collides() && !T.Pickable() && !T.CastShadows() &&
         T.ExcludeFromParentBoundingBox();
}

TEST(ColliderWireframes, EachKindShowsItsPrimitiveAtItsSize)
{
  TPhysicsScene S;
  TZelmarBoxCollider *Box;
  TZelmarTransform *T = S.AddBody(TVector3(0, 0, 0), Box);
  Box->SetSize(TVector3(1, 2, 3));
  PhysicsHooks().DesignTreeChanged = false;
  Box->CreateVisualization();
  EXPECT_TRUE(PhysicsHooks().DesignTreeChanged);
  ASSERT_NE(Box->Visualization(), nullptr);
  EXPECT_TRUE(HasChild(T, Box->Visualization()));
  EXPECT_TRUE(IsTool(*Box->Visualization()));
  // Since the root ignores the scale of the body, the primitive has to carry that scale in its own
  // size; FollowTheParentScale checks this.
  EXPECT_TRUE(Box->Visualization()->IgnoreParentScale());
  auto *Primitive = dynamic_cast<TZelmarBox *>(Wireframe(*Box));
  ASSERT_NE(Primitive, nullptr);
  EXPECT_TRUE(IsTool(*Primitive));
  EXPECT_EQ(Primitive->Material(), pmUnlit);
  // 252, 156 and 45 are the bytes FC, 9C and 2D, the colour that AreDrawnAsLinesOnly expects of
  // the lines; here it comes with an alpha of 0.8.
  EXPECT_TRUE(
      TVector4::PerfectlyEquals(Primitive->Color(), TVector4(252 / 255.0f, 156 / 255.0f, 45 / 255.0f, 0.8f)));
  EXPECT_TRUE(Same(Primitive->Size(), TVector3(1, 2, 3)));
  // Follows the size, the size scale and the offset.
  Box->SetSize(TVector3(4, 4, 4));
  EXPECT_TRUE(Same(Primitive->Size(), TVector3(4, 4, 4)));
  Box->SetSizeScale(0.5f);
  // The size 4 times the scale 0.5 gives 2 on each axis. The collider's own size is not what is
  // drawn.
  EXPECT_TRUE(Same(Primitive->Size(), TVector3(2, 2, 2)));
  Box->SetTranslation(TVector3(2, 0, 0));
  // The size scale applies to the offset too: 2 times 0.5 puts the root at 1.
  EXPECT_TRUE(Same(Box->Visualization()->Translation(), TVector3(1, 0, 0)));

  TZelmarSphereCollider *Sphere;
  S.AddBody(TVector3(5, 0, 0), Sphere);
  Sphere->SetRadius(0.25f);
  Sphere->CreateVisualization();
  auto *Ball = dynamic_cast<TZelmarSphere *>(Wireframe(*Sphere));
  ASSERT_NE(Ball, nullptr);
  EXPECT_EQ(Ball->Radius(), 0.25f);
  Sphere->SetRadius(0.5f);
  EXPECT_EQ(Ball->Radius(), 0.5f);

  TZelmarCapsuleCollider *Capsule;
  S.AddBody(TVector3(-5, 0, 0), Capsule);
  Capsule->SetRadius(0.5f);
  // The height is that of the straight part alone. With radius 0.5 the whole capsule is 3 + 2 *
  // 0.5 = 4 high, and the end spheres are centred at half the height, 1.5 above and below.
  Capsule->SetHeight(3);
  Capsule->CreateVisualization();
  TZelmarTransform *Holder = Wireframe(*Capsule);
  ASSERT_NE(Holder, nullptr);
  // A capsule needs three primitives, so the single child under its root is a holder, with the
  // cylinder first, then the top and the bottom sphere.
  ASSERT_EQ(Holder->Count(), 3);
  auto *Cylinder = dynamic_cast<TZelmarCylinder *>(Holder->Items(0));
  auto *Top = dynamic_cast<TZelmarSphere *>(Holder->Items(1));
  auto *Bottom = dynamic_cast<TZelmarSphere *>(Holder->Items(2));
  ASSERT_TRUE(Cylinder && Top && Bottom);
  EXPECT_EQ(Cylinder->Height(), 3);
  EXPECT_EQ(Cylinder->Radius(), 0.5f);
  EXPECT_EQ(Top->Radius(), 0.5f);
  EXPECT_TRUE(Same(Top->Translation(), TVector3(0, 1.5f, 0)));
  EXPECT_TRUE(Same(Bottom->Translation(), TVector3(0, -1.5f, 0)));

  auto *Ground = S.AddGround();
  // Switched off first, so that the distance set by hand is the one that counts.
  Ground->SetAutoSize(false);
  Ground->SetDistance(2);
  Ground->CreateVisualization();
  auto *Plane = dynamic_cast<TZelmarPlane *>(Wireframe(*Ground));
  ASSERT_NE(Plane, nullptr);
  // The plane is moved along its upward normal by the distance.
  EXPECT_TRUE(Same(Plane->Translation(), TVector3(0, 2, 0)));
  EXPECT_EQ(Plane->Size().X, 2);
}

/* Every primitive of a collider wireframe is drawn as lines 3 pixels wide, in the
   gizmo orange, faces left out. */
TEST(ColliderWireframes, AreDrawnAsLinesOnly)
{
  TPhysicsScene S;
  TZelmarBoxCollider *Box;
  S.AddBody(TVector3(0, 0, 0), Box);
  TZelmarCapsuleCollider *Capsule;
  S.AddBody(TVector3(-5, 0, 0), Capsule);
  Box->CreateVisualization();
  Capsule->CreateVisualization();
  std::vector<TZelmarAbstractPrimitive *> Primitives{
      dynamic_cast<TZelmarAbstractPrimitive *>(Wireframe(*Box))};
  TZelmarTransform *Holder = Wireframe(*Capsule);
  ASSERT_NE(Holder, nullptr);
  for (Integer I = 0; I < Holder->Count(); ++I)
    Primitives.push_back(dynamic_cast<TZelmarAbstractPrimitive *>(Holder->Items(I)));
  // One box plus the three parts of the capsule.
  ASSERT_EQ(Primitives.size(), 4u);
  for (TZelmarAbstractPrimitive *Primitive : Primitives) {
    // The casts above are stored unchecked; a part that is no primitive shows up here as null.
    ASSERT_NE(Primitive, nullptr);
    const TZelmarRenderOptions *Options = Primitive->RenderOptions();
    EXPECT_EQ(Options->WireframeEffect(), weWireframeOnly) << Primitive->ClassName();
    EXPECT_EQ(Options->LineWidth(), 3);
    EXPECT_TRUE(TVector3::PerfectlyEquals(Options->WireframeColor(), HexToColorRGB("FC9C2D")));
  }
}

TEST(ColliderWireframes, FollowTheParentScale)
{
  TPhysicsScene S;
  TZelmarSphereCollider *Sphere;
  TZelmarTransform *T = S.AddBody(TVector3(0, 0, 0), Sphere);
  Sphere->SetRadius(1);
  Sphere->CreateVisualization();
  // The scale goes on the body, not on the collider, and is checked after a frame has run: radius
  // 1 times 2 is drawn as 2.
  T->SetScale(TVector3(2, 2, 2));
  S.Frame();
  auto *Ball = dynamic_cast<TZelmarSphere *>(Wireframe(*Sphere));
  ASSERT_NE(Ball, nullptr);
  EXPECT_FLOAT_EQ(Ball->Radius(), 2);
}

TEST(ColliderWireframes, GoWithTheColliderAndAreNeverSaved)
{
  TPhysicsScene S;
  TZelmarBoxCollider *Box;
  TZelmarTransform *T = S.AddBody(TVector3(0, 0, 0), Box);
  // Taken before the first wireframe, so every way of removing one must bring the count back to
  // this number.
  const Integer Children = T->Count();
  Box->CreateVisualization();
  Box->CreateVisualization(); // already there: kept
  EXPECT_EQ(T->Count(), Children + 1);
  const std::string Text = ComponentToJsonText(T);
  // Quoted for the same reason as in ToolsAreNeverSaved: the name of the box collider starts with
  // the same letters.
  EXPECT_EQ(Text.find("\"TZelmarBox\""), std::string::npos);

  Box->FreeVisualization();
  EXPECT_EQ(Box->Visualization(), nullptr);
  EXPECT_EQ(T->Count(), Children);

  Box->CreateVisualization();
  T->RemoveBehavior(Box);
  EXPECT_EQ(Box->Visualization(), nullptr);
  EXPECT_EQ(T->Count(), Children);

  // The collider survived its removal and is attached again, so that deleting it with a wireframe
  // in place can be tried as well.
  T->AddBehavior(Box);
  Box->CreateVisualization();
  delete Box;
  EXPECT_EQ(T->Count(), Children);
}

TEST(ColliderWireframes, AMeshColliderShowsNone)
{
  TPhysicsScene S;
  TZelmarMeshCollider *Mesh;
  S.AddBody(TVector3(0, 0, 0), Mesh, false);
  // For this kind the call does nothing and raises nothing, so a caller need not ask for the kind
  // of collider first.
  Mesh->CreateVisualization();
  EXPECT_EQ(Mesh->Visualization(), nullptr);
}

} // namespace zelmar::physics_tools_test
