/*
 * Follows a render walk and the life of behaviors by planting recording objects in a small tree.
 * Probes note the TRenderParams they are handed, which shows layers, visibility, references and
 * the restoring of the caller's values. Behaviors and a listener write to one shared log, so the
 * exact order of attach and detach calls can be compared. The remaining tests cover removal during
 * an update, searching for behaviors, refused attachment, the camera inverse and the statistics
 * text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/free_notification.h"
#include "engine/transform/behavior.h"
#include "engine/transform/render_params.h"
#include "engine/transform/transform_design.h"
#include "support/log_capture.h"
#include "transform/transform_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* Records what the walk looked like when it reached this node. */
class TRenderProbe : public TZelmarTransform {
public:
  using TZelmarTransform::TZelmarTransform;
  int Renders = 0;
  // Holds -1 until the first render, then the value seen by the latest one.
  Integer DepthLayer = -1;
  bool InsideOriginalTree = true;
  TVector3 WorldOrigin{0, 0, 0};
  void LocalRender(TRenderParams &Params) override
  {
    // Recorded before the base call, which goes on to the children or stops for an invisible node.
    // A hidden probe therefore still counts one render while the probes below it count none.
    ++Renders;
    DepthLayer = Params.DepthLayer;
    InsideOriginalTree = Params.InsideOriginalTree;
    // Params.Transformation already includes this node's own transformation here, so mapping the
    // local origin gives the node's place in the world.
    WorldOrigin = MatTransformPoint(Params.Transformation->Transform, TVector3(0, 0, 0));
    TZelmarTransform::LocalRender(Params);
  }
};

// Shared by the hooks and the listener below, which yields one order across both. It outlives a
// single test, so a test that compares it clears it first.
std::vector<std::string> GHookLog;

class TLoggingBehavior : public TZelmarBehavior {
  ZELMAR_PUBLISHED(TLoggingBehavior, TZelmarBehavior)
public:
  // Asks for world changes, so that the two world hooks are delivered as well.
  explicit TLoggingBehavior(TComponent *AOwner) : TZelmarBehavior(AOwner) { SetListenWorldChange(true); }
  // Handed back from every Update; rtRemoveAndFree makes the node drop and free this behavior.
  TRemoveType Answer = rtNone;
  int Updates = 0;
  void Update(Single, TRemoveType &RemoveMe) override
  {
    ++Updates;
    RemoveMe = Answer;
  }
  // Name() is read when the hook runs, so a behavior has to be named before it is attached for the
  // log to show it.
  void ParentChanged() override { GHookLog.push_back(Name() + ".ParentChanged"); }
  void ParentAfterAttach() override { GHookLog.push_back(Name() + ".ParentAfterAttach"); }
  void ParentBeforeDetach() override { GHookLog.push_back(Name() + ".ParentBeforeDetach"); }
  void WorldAfterAttach() override { GHookLog.push_back(Name() + ".WorldAfterAttach"); }
  void WorldBeforeDetach() override { GHookLog.push_back(Name() + ".WorldBeforeDetach"); }
};

class TBeforeRenderBehavior : public TZelmarBehavior {
  ZELMAR_PUBLISHED(TBeforeRenderBehavior, TZelmarBehavior)
public:
  using TZelmarBehavior::TZelmarBehavior;
  int Calls = 0;
  // Counts calls for a class that overrides BeforeRender; TLoggingBehavior, which does not, is its
  // counterpart in the test.
  void BeforeRender(const TViewVectors &, const TTransformation &) override { ++Calls; }
};

class TListenerHolder : public TComponent {
public:
  using TComponent::TComponent;
  // Writes to the same log as the hooks, so the test can place the listener call among them.
  void Detached(TComponent *C) { GHookLog.push_back("Listener.Detached " + C->Name()); }
};

// Params keeps plain pointers to the Frustum and Camera of the same object. A copy of the fixture
// would still point into the first one, so keep it as a local that stays in place.
struct TRenderFixture {
  TTestRoot Root;
  TTestRenderParams Params;
  TRenderingCamera Camera;
  TFrustum Frustum;
  TRenderFixture()
  {
    Frustum.Init(TMatrix4::Identity());
    Params.Frustum = &Frustum;
    Params.RenderingCamera = &Camera;
  }
};

} // namespace

TEST(TransformRender, LayersVisibilityAndRestoredParams)
{
  TRenderFixture F;
  auto *Front = new TRenderProbe(&F.Root);
  Front->SetRenderLayer(rlFront);
  auto *Inside = new TRenderProbe(&F.Root);
  Front->Add(Inside);
  auto *Other = new TRenderProbe(&F.Root);
  Other->SetTranslation(TVector3(1, 2, 3));
  auto *Hidden = new TRenderProbe(&F.Root);
  Hidden->SetVisible(false);
  auto *BelowHidden = new TRenderProbe(&F.Root);
  Hidden->Add(BelowHidden);
  F.Root.Add(Front);
  F.Root.Add(Other);
  F.Root.Add(Hidden);
  // Remembered to show that the walk puts the caller's pointer back.
  const TTransformation *Transformation = F.Params.Transformation;
  F.Root.Render(F.Params);
  // Inside sets no layer of its own and takes Front's. Other follows Front below the root and is
  // back at 2, so the layer is restored between siblings.
  EXPECT_EQ(Inside->DepthLayer, 1);
  EXPECT_EQ(Other->DepthLayer, 2);
  EXPECT_NEAR(Other->WorldOrigin.Z, 3, 1e-6);
  EXPECT_EQ(BelowHidden->Renders, 0);
  EXPECT_EQ(Hidden->Renders, 1); // its own LocalRender runs and stops
  EXPECT_EQ(F.Params.Transformation, Transformation);
  EXPECT_EQ(F.Params.Frustum, &F.Frustum);
  EXPECT_EQ(F.Params.DepthLayer, 2);
}

TEST(TransformRender, HiddenNodeKeepsItsDelayedRemovals)
{
  TRenderFixture F;
  auto *Hidden = new TZelmarTransform(&F.Root);
  Hidden->SetVisible(false);
  auto *Child = new TZelmarTransform(&F.Root);
  Hidden->Add(Child);
  F.Root.Add(Hidden);
  Hidden->RemoveDelayed(Child);
  F.Root.Render(F.Params);
  // Rendering must leave the waiting removal alone. The next world update carries it out, even
  // though the node is invisible.
  EXPECT_EQ(Hidden->Count(), 1);
  NextFrame();
  TRemoveType R = rtNone;
  F.Root.Update(0.1f, R);
  EXPECT_EQ(Hidden->Count(), 0);
}

TEST(TransformRender, ReferenceContentIsASecondInstance)
{
  TRenderFixture F;
  auto *Original = new TRenderProbe(&F.Root);
  auto *Deep = new TRenderProbe(&F.Root);
  Original->Add(Deep);
  F.Root.Add(Original);
  auto *Ref = new TZelmarTransformReference(&F.Root);
  F.Root.Add(Ref);
  Ref->SetReference(Original);
  F.Root.Render(F.Params);
  // Once at its own place below the root and once more through Ref.
  EXPECT_EQ(Original->Renders, 2);
  // The last render was through the reference.
  EXPECT_FALSE(Original->InsideOriginalTree);
  EXPECT_FALSE(Deep->InsideOriginalTree);
  // The flag is cleared only for content below the reference; the caller finds it set again.
  EXPECT_TRUE(F.Params.InsideOriginalTree);
  // Ref shows Original without taking over as its unique parent.
  EXPECT_EQ(Original->UniqueParent(), &F.Root);
}

TEST(TransformRender, TinyTranslationTakesTheFastPath)
{
  TRenderFixture F;
  auto *T = new TRenderProbe(&F.Root);
  // A shift this small counts as none, so Spy receives the caller's very same transformation
  // object. The check compares pointers, not values, so Root and Spy must stay untransformed too.
  T->SetTranslation(TVector3(0, 0, 0.00005f));
  F.Root.Add(T);
  const TTransformation *Before = F.Params.Transformation;
  struct TSpy : TZelmarTransform {
    using TZelmarTransform::TZelmarTransform;
    const TTransformation *Seen = nullptr;
    void LocalRender(TRenderParams &P) override { Seen = P.Transformation; }
  };
  auto *Spy = new TSpy(&F.Root);
  T->Add(Spy);
  F.Root.Render(F.Params);
  EXPECT_EQ(Spy->Seen, Before);
}

TEST(TransformRender, RenderingCameraInverse)
{
  TRenderingCamera C;
  C.FromViewVectors(TViewVectors{TVector3(1, 2, 3), TVector3(0, 0, -1), TVector3(0, 1, 0)},
                    TMatrix4::Identity());
  C.InverseMatrixNeeded();
  // The inverse maps camera space back to the world, so the origin lands on the camera position,
  // whose X is 1.
  EXPECT_NEAR(MatTransformPoint(C.InverseMatrix, TVector3(0, 0, 0)).X, 1, 1e-5);
  TRenderingCamera Singular;
  // A matrix without an inverse must not raise: the result falls back to identity and one line is
  // logged.
  Singular.Matrix = TMatrix4{};
  TLogCapture Log;
  Singular.InverseMatrixNeeded();
  EXPECT_TRUE(MatIdentical(Singular.InverseMatrix, TMatrix4::Identity()));
  EXPECT_EQ(Log.CountLines("Camera matrix cannot be inverted"), 1);
  // The fourth number counts boxes for occlusion queries. At 0 its part is left out of the text,
  // at 7 it appears.
  TRenderStatistics S{1, 2, 3, 0, 4, 5, 6};
  EXPECT_EQ(S.ToString(), "Shapes 1 (with blending: 3) / 2, Scenes: 4 / 5, Draw calls: 6");
  S.BoxesOcclusionQueried = 7;
  EXPECT_EQ(S.ToString(),
            "Shapes 1 (with blending: 3) (+ 7 boxes for occlusion query) / 2, Scenes: 4 / 5, Draw calls: 6");
}

TEST(TransformBehaviors, AttachDetachOrder)
{
  TTestRoot Root;
  auto *A = new TZelmarTransform(&Root);
  auto *B = new TZelmarTransform(&Root);
  A->SetName("A");
  Root.Add(A);
  Root.Add(B);
  auto *Beh = new TLoggingBehavior(&Root);
  Beh->SetName("Beh");
  TListenerHolder Holder(nullptr);
  A->AddBehaviorDetachedListener(&Holder,
                                 TDelegate<void(TComponent *)>::Method<&TListenerHolder::Detached>(&Holder));
  GHookLog.clear();
  A->AddBehavior(Beh);
  // Adding it again to the same node does nothing: the count stays 1 and the hooks run once.
  A->AddBehavior(Beh);
  EXPECT_EQ(A->BehaviorsCount(), 1);
  EXPECT_EQ(GHookLog,
            (std::vector<std::string>{"Beh.ParentAfterAttach", "Beh.ParentChanged", "Beh.WorldAfterAttach"}));
  GHookLog.clear();
  // Adding to B first takes the behavior off A, so the whole detach sequence precedes the attach
  // hooks. The listener runs ahead of the behavior's own hooks, and ParentChanged comes twice,
  // once for leaving A and once for joining B.
  B->AddBehavior(Beh);
  EXPECT_EQ(GHookLog,
            (std::vector<std::string>{"Listener.Detached Beh", "Beh.WorldBeforeDetach",
                                      "Beh.ParentBeforeDetach", "Beh.ParentChanged", "Beh.ParentAfterAttach",
                                      "Beh.ParentChanged", "Beh.WorldAfterAttach"}));
  EXPECT_EQ(A->BehaviorsCount(), 0);
  EXPECT_EQ(Beh->Parent(), B);
  GHookLog.clear();
  Root.Remove(B);
  // Taking B out of the world leaves the behavior on B, so only the world hook runs.
  EXPECT_EQ(GHookLog, (std::vector<std::string>{"Beh.WorldBeforeDetach"}));
}

TEST(TransformBehaviors, RemoveAndFreeDuringUpdate)
{
  TTestRoot Root;
  auto *T = new TZelmarTransform(&Root);
  Root.Add(T);
  // Created without an owner because the update frees it; the pointer must not be used after
  // Root.Update.
  auto *First = new TLoggingBehavior(nullptr);
  First->Answer = rtRemoveAndFree;
  auto *Second = new TLoggingBehavior(&Root);
  T->AddBehavior(First);
  T->AddBehavior(Second);
  NextFrame();
  TRemoveType R = rtNone;
  Root.Update(0.1f, R);
  EXPECT_EQ(T->BehaviorsCount(), 1);
  EXPECT_EQ(T->Behaviors(0), Second);
  // Dropping First in the middle of the walk must not make it skip Second or update it twice.
  EXPECT_EQ(Second->Updates, 1);
}

TEST(TransformBehaviors, FindAllAndFreeing)
{
  TComponent Owner(nullptr);
  auto *P = new TZelmarTransform(&Owner);
  auto *C = new TZelmarTransform(&Owner);
  P->Add(C);
  auto *InChild = new TLoggingBehavior(&Owner);
  auto *InParent = new TLoggingBehavior(&Owner);
  C->AddBehavior(InChild);
  P->AddBehavior(InParent);
  const auto All = P->FindAllBehaviors(TLoggingBehavior::StaticClassInfo());
  ASSERT_EQ(All->size(), 2u);
  // A node's own behaviors come before those of its children.
  EXPECT_EQ((*All)[0], InParent);
  EXPECT_EQ((*All)[1], InChild);
  EXPECT_EQ(P->FindBehavior<TLoggingBehavior>(), InParent);
  delete InParent;
  EXPECT_EQ(P->BehaviorsCount(), 0);
  // C still has InChild, so the null shows that FindBehavior looks only at the node itself, unlike
  // FindAllBehaviors.
  EXPECT_EQ(P->FindBehavior<TLoggingBehavior>(), nullptr);
  auto *Created = P->FindOrCreateBehavior(TLoggingBehavior::StaticClassInfo());
  // A created behavior is owned by the node, and a second request finds it instead of making
  // another.
  EXPECT_EQ(Created->Owner(), P);
  EXPECT_EQ(P->FindOrCreateBehavior(TLoggingBehavior::StaticClassInfo()), Created);
}

TEST(TransformBehaviors, BeforeRenderOnlyForOverridingClasses)
{
  TRenderFixture F;
  auto *T = new TZelmarTransform(&F.Root);
  F.Root.Add(T);
  auto *Plain = new TLoggingBehavior(&F.Root);
  T->AddBehavior(Plain);
  // Rendered once before an overriding behavior exists, so attaching one later must still be
  // noticed.
  F.Root.Render(F.Params);
  EXPECT_FALSE(Plain->InternalOverridesBeforeRender());
  auto *Overriding = new TBeforeRenderBehavior(&F.Root);
  T->AddBehavior(Overriding);
  F.Root.Render(F.Params);
  F.Root.Render(F.Params);
  EXPECT_EQ(Overriding->Calls, 2);
  EXPECT_TRUE(Overriding->InternalOverridesBeforeRender());
}

TEST(TransformBehaviors, RefusedAttachment)
{
  // It publishes no class info of its own, so the message below shows the base name
  // TZelmarBehavior.
  class TRefusing : public TZelmarBehavior {
  public:
    using TZelmarBehavior::TZelmarBehavior;
    bool CanAttachToParent(TZelmarTransform *, std::string &Reason) override
    {
      Reason = "never";
      return false;
    }
  };
  TZelmarTransform T(nullptr);
  T.SetName("T");
  TRefusing B(nullptr);
  B.SetName("B");
  try {
    // The refusal raises before anything is attached, as the count of 0 confirms, and Reason
    // becomes the end of the message.
    T.AddBehavior(&B);
    FAIL();
  } catch (const Exception &E) {
    EXPECT_EQ(std::string(E.what()),
              "Cannot add behavior B (TZelmarBehavior) to T (TZelmarTransform) because: never");
  }
  EXPECT_EQ(T.BehaviorsCount(), 0);
}
