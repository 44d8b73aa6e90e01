/*
 * Checks the transform tree: local and world matrices, unique parents, world membership,
 * existence, delayed removal and what freeing a node leaves behind. Expected matrices are built
 * separately with glm from the nodes' local values and multiplied along the chain of parents. The
 * cache is watched through InternalNextTransformId, a counter shared by the nodes that grows by
 * one per recomputed world matrix, so tests compare it before and after a block of requests.
 * Larger tests mix moves, reads and shape changes to catch matrices that went stale.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#define GLM_FORCE_CTOR_INIT
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/component.h"
#include "engine/transform/behavior.h"
#include "engine/transform/orientation.h"
#include "engine/transform/root_transform.h"
#include "engine/transform/transform.h"
#include "support/log_capture.h"
#include "transform/transform_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* Counts ExistsInRootChanged calls. */
class TExistCounter : public TZelmarTransform {
public:
  using TZelmarTransform::TZelmarTransform;
  // Counts notifications rather than real flips, so a doubled notification would show.
  int Changes = 0;
  int Updates = 0;
  void ExistsInRootChanged() override
  {
    ++Changes;
    TZelmarTransform::ExistsInRootChanged();
  }
  // Runs the base update after counting, so children are still updated.
  void Update(Single SecondsPassed, TRemoveType &RemoveMe) override
  {
    ++Updates;
    TZelmarTransform::Update(SecondsPassed, RemoveMe);
  }
};

// Rebuilds the local matrix from the node's values alone, without asking for its Transform(), so
// an error there cannot hide in the expected result.
glm::mat4 GlmLocal(const TZelmarTransform &T)
{
  // X3D Transform: T(t + c) R(r) R(so) S(s) R(so)^-1 T(-c)
  glm::mat4 M(1.0f);
  const TVector3 &Tr = T.Translation(), &C = T.Center(), &S = T.Scale();
  const TVector4 &R = T.Rotation(), &SO = T.ScaleOrientation();
  M = glm::translate(M, glm::vec3(Tr.X + C.X, Tr.Y + C.Y, Tr.Z + C.Z));
  // The angle is in W. glm normalises the axis, so a zero axis would give NaN; a zero angle needs
  // no rotation and is skipped.
  if (R.W != 0)
    M = glm::rotate(M, R.W, glm::vec3(R.X, R.Y, R.Z));
  if (SO.W != 0)
    M = glm::rotate(M, SO.W, glm::vec3(SO.X, SO.Y, SO.Z));
  M = glm::scale(M, glm::vec3(S.X, S.Y, S.Z));
  // Undoes the scale orientation, so that it only chooses the axes along which the scale works.
  if (SO.W != 0)
    M = glm::rotate(M, -SO.W, glm::vec3(SO.X, SO.Y, SO.Z));
  M = glm::translate(M, glm::vec3(-C.X, -C.Y, -C.Z));
  return M;
}

// Both matrix types are indexed column first. A failing ASSERT here leaves only this helper, so
// callers that want to stop must look at HasFatalFailure.
void ExpectMatrixNear(const TMatrix4 &A, const glm::mat4 &B, float Tolerance, const std::string &What)
{
  for (int C = 0; C < 4; ++C)
    for (int R = 0; R < 4; ++R)
      ASSERT_NEAR(A.Data[C][R], B[C][R], Tolerance) << What << " at column " << C << " row " << R;
}

// A parent has a lower index than its children, so one forward loop can compute expected matrices.
// The links in ParentIndex describe the tree as it was built and do not follow later changes.
struct TRandomTree {
  TComponent Owner{nullptr};
  TTestRoot *Root = nullptr;
  std::vector<TZelmarTransform *> Nodes; // preorder
  std::vector<int> ParentIndex;          // -1: the root's child
};

// Kind 0 sets only the translation, 1 adds a rotation, 2 a scale, and 3 a center and scale
// orientation. Parts that are not chosen keep their earlier values. Scales stay between 0.5 and
// 1.5, so the matrix can always be inverted.
void RandomizeTransform(TZelmarTransform &T, std::mt19937 &Rng, bool OnlyTranslations)
{
  std::uniform_real_distribution<float> D(-2, 2), A(0.1f, 2.5f), S(0.5f, 1.5f);
  T.SetTranslation(TVector3(D(Rng), D(Rng), D(Rng)));
  if (OnlyTranslations)
    return;
  const int Kind = static_cast<int>(Rng() % 4);
  // Adding 5 keeps the axis Z between 3 and 7, so the axis can never have zero length.
  if (Kind >= 1)
    T.SetRotation(TVector4(D(Rng), D(Rng), D(Rng) + 5, A(Rng)));
  if (Kind >= 2)
    T.SetScale(TVector3(S(Rng), S(Rng), S(Rng)));
  if (Kind >= 3) {
    T.SetCenter(TVector3(D(Rng), D(Rng), D(Rng)));
    T.SetScaleOrientation(TVector4(1, D(Rng), 0.5f, A(Rng)));
  }
}

/* A random tree below a root: every node has 1..Fanout children down to Depth. */
void BuildRandomTree(TRandomTree &Tree, std::mt19937 &Rng, int Depth, int Fanout)
{
  Tree.Root = new TTestRoot(&Tree.Owner);
  struct TPending {
    TZelmarTransform *Parent;
    int ParentIndex;
    int Level;
  };
  // An explicit stack holds the nodes whose children are still to be made. A node is stored in
  // Nodes before it is pushed, which gives it a lower index than its children.
  std::vector<TPending> Stack{{Tree.Root, -1, 0}};
  while (!Stack.empty()) {
    const TPending P = Stack.back();
    Stack.pop_back();
    if (P.Level >= Depth)
      continue;
    // At least one child, so the tree always reaches the full Depth; with Fanout 2 a node gets one
    // or two.
    const int N = 1 + static_cast<int>(Rng() % static_cast<unsigned>(Fanout));
    for (int I = 0; I < N; ++I) {
      auto *T = new TZelmarTransform(&Tree.Owner);
      RandomizeTransform(*T, Rng, false);
      P.Parent->Add(T);
      Tree.Nodes.push_back(T);
      Tree.ParentIndex.push_back(P.ParentIndex);
      // The new node is the last in Nodes, so size() - 1 is its index.
      Stack.push_back({T, static_cast<int>(Tree.Nodes.size()) - 1, P.Level + 1});
    }
  }
}

} // namespace

TEST(TransformTree, OnlyTranslationOnlyEverBecomesFalse)
{
  TZelmarTransform T(nullptr);
  EXPECT_TRUE(T.OnlyTranslation());
  // A rotation by angle 0 turns nothing and keeps the flag, whatever its axis.
  T.SetRotation(TVector4(0, 1, 0, 0));
  EXPECT_TRUE(T.OnlyTranslation());
  T.SetTranslation(TVector3(1, 2, 3));
  EXPECT_TRUE(T.OnlyTranslation());
  T.SetRotation(TVector4(0, 1, 0, 0.5f));
  EXPECT_FALSE(T.OnlyTranslation());
  // Once lost, the flag does not come back, neither by undoing the rotation nor by Identity(),
  // although the matrices are identity again.
  T.SetRotation(TVector4(0, 1, 0, 0));
  EXPECT_FALSE(T.OnlyTranslation());
  T.Identity();
  EXPECT_FALSE(T.OnlyTranslation());
  EXPECT_TRUE(MatIdentical(T.Transform(), TMatrix4::Identity()));
  EXPECT_TRUE(MatIdentical(T.InverseTransform(), TMatrix4::Identity()));
}

TEST(TransformTree, SameValueChangesNothing)
{
  TTestRoot Root;
  auto *T = new TZelmarTransform(&Root);
  Root.Add(T);
  T->SetTranslation(TVector3(1, 0, 0));
  const Int64 Before = Root.VisibleChangeCounter();
  // Writing the present value must not count as a visible change; 1, 1, 1 is already the scale of
  // a new node.
  T->SetTranslation(TVector3(1, 0, 0));
  T->SetScale(TVector3(1, 1, 1));
  EXPECT_EQ(Root.VisibleChangeCounter(), Before);
  T->SetTranslation(TVector3(2, 0, 0));
  // One real change counts exactly once.
  EXPECT_EQ(Root.VisibleChangeCounter(), Before + 1);
  EXPECT_EQ(Root.VisibleGeometryChangeCounter(), Root.VisibleChangeCounter());
}

TEST(TransformTree, WorldReferencesCountEachReach)
{
  TTestRoot Root;
  auto *A = new TZelmarTransform(&Root);
  auto *Child = new TZelmarTransform(&Root);
  Root.Add(A);
  A->Add(Child);
  // The same child may be listed twice, and each listing is one way to reach it from the world.
  A->Add(Child);
  EXPECT_EQ(Child->World(), &Root);
  EXPECT_EQ(Child->WorldReferences(), 2);
  // Takes out one listing only, so the child stays in the world until its count drops to 0.
  A->Remove(Child);
  EXPECT_EQ(Child->World(), &Root);
  EXPECT_EQ(Child->WorldReferences(), 1);
  A->Remove(Child);
  EXPECT_EQ(Child->World(), nullptr);
  EXPECT_EQ(Child->WorldReferences(), 0);
}

TEST(TransformTree, UniqueParentIsTheLaterCountingParent)
{
  TComponent Owner(nullptr);
  auto *P1 = new TZelmarTransform(&Owner);
  auto *P2 = new TZelmarTransform(&Owner);
  auto *C = new TZelmarTransform(&Owner);
  P1->Add(C);
  P2->Add(C);
  // The parent added last wins, so P2 takes over from P1.
  EXPECT_EQ(C->Parent(), P2);
  // Removing the child from a parent that is not its unique parent changes nothing about the
  // unique one.
  P1->Remove(C);
  EXPECT_EQ(C->Parent(), P2);
  P1->Add(C);
  // Exchanging a child with itself must leave its parent as it is.
  P1->Exchange(0, 0);
  EXPECT_EQ(C->Parent(), P1);
  // The unique parent leaves and P2 does not step in, although it still lists the child. Parent()
  // then raises instead of guessing.
  P1->Remove(C);
  EXPECT_EQ(C->UniqueParent(), nullptr);
  EXPECT_EQ(P2->Children().IndexOf(C), 0);
  EXPECT_THROW(C->Parent(), ETransformParentUndefined);
}

TEST(TransformTree, AddingToAnotherWorldRaisesAndChangesNothing)
{
  TTestRoot WorldA, WorldB;
  TComponent Owner(nullptr);
  auto *InA = new TZelmarTransform(&Owner);
  WorldA.Add(InA);
  // A subtree whose first nodes are free and whose last node is in world A.
  auto *Top = new TZelmarTransform(&Owner);
  auto *Free1 = new TZelmarTransform(&Owner);
  auto *Free2 = new TZelmarTransform(&Owner);
  Top->Add(Free1);
  Top->Add(Free2);
  // Allowed, because Free2 is in no world yet. The conflict arises only when Top joins world B.
  Free2->Add(InA);
  try {
    WorldB.Add(Top);
    FAIL() << "expected ECannotAddToAnotherWorld";
  } catch (const ECannotAddToAnotherWorld &E) {
    EXPECT_NE(
        std::string(E.what()).find("Cannot add object existing in one TZelmarRootTransform to another."),
        std::string::npos);
  }
  // The failed Add must leave no trace. Free1 can be visited before the conflict at InA is met, so
  // the nodes have to be checked before one is changed, or their changes undone.
  EXPECT_EQ(WorldB.Count(), 0);
  for (TZelmarTransform *T : {Top, Free1, Free2}) {
    EXPECT_EQ(T->World(), nullptr);
    EXPECT_EQ(T->WorldReferences(), 0);
  }
  EXPECT_EQ(InA->World(), &WorldA);
  EXPECT_EQ(InA->WorldReferences(), 1);
  EXPECT_EQ(Top->UniqueParent(), nullptr);
}

TEST(TransformTree, RemovingFromAWorldTheNodeIsNotInKeepsItsCount)
{
  TTestRoot WorldA, WorldB;
  TComponent Owner(nullptr);
  auto *X = new TZelmarTransform(&Owner);
  auto *Y = new TZelmarTransform(&Owner);
  X->Add(Y);
  WorldA.Add(X);
  // Y is moved to another world behind its parent's back.
  Y->ChangeWorld(&WorldB);
  TLogCapture Log;
  WorldA.Remove(X);
  EXPECT_EQ(Log.CountWarnings("Removing from World you were not part of"), 1);
  EXPECT_EQ(X->World(), nullptr);
  // The removal warns about Y once and leaves its world and count alone, since they belong to
  // world B.
  EXPECT_EQ(Y->World(), &WorldB);
  EXPECT_EQ(Y->WorldReferences(), 1);
}

TEST(TransformTree, ExistencePropagates)
{
  TComponent Owner(nullptr);
  auto *P = new TExistCounter(&Owner);
  auto *C = new TExistCounter(&Owner);
  auto *G = new TExistCounter(&Owner);
  P->Add(C);
  C->Add(G);
  P->SetExists(false);
  EXPECT_FALSE(C->ExistsInRoot());
  EXPECT_FALSE(G->ExistsInRoot());
  // Only the inherited state changed; the child's own flag is still set.
  EXPECT_TRUE(C->Exists());
  // One switch at the top gives exactly one notification per node, down to the grandchild.
  EXPECT_EQ(P->Changes, 1);
  EXPECT_EQ(C->Changes, 1);
  EXPECT_EQ(G->Changes, 1);
  P->SetExists(true);
  EXPECT_TRUE(G->ExistsInRoot());
  // Removing from the parent gives the inherited flag back.
  P->SetExists(false);
  P->Remove(C);
  // P itself is still switched off, so C gets its state back only by leaving it.
  EXPECT_TRUE(C->ExistsInRoot());
}

TEST(TransformTree, NonExistingChildIsNotUpdatedNorCounted)
{
  TTestRoot Root;
  auto *A = new TExistCounter(&Root);
  auto *B = new TExistCounter(&Root);
  Root.Add(A);
  Root.Add(B);
  B->SetExists(false);
  // A fresh frame, so the update below is not taken as a repeat within the same one.
  NextFrame();
  TRemoveType R = rtNone;
  Root.Update(0.1f, R);
  EXPECT_EQ(A->Updates, 1);
  EXPECT_EQ(B->Updates, 0);
}

namespace {

/* Asks its parent to free it during its own update. */
class TSelfFreeing : public TZelmarTransform {
public:
  using TZelmarTransform::TZelmarTransform;
  // Both pointers lead to locals of the test and must be set before the node is updated or
  // destroyed, because the destructor writes through Freed.
  bool *Freed = nullptr;
  bool *ExistedAfterRequest = nullptr;
  ~TSelfFreeing() override { *Freed = true; }
  void Update(Single S, TRemoveType &R) override
  {
    TZelmarTransform::Update(S, R);
    // This only notes the request. The object must still be alive when the call returns, since the
    // next line reads its members.
    UniqueParent()->RemoveDelayed(this, true);
    *ExistedAfterRequest = !*Freed;
  }
};

} // namespace

TEST(TransformTree, RemoveDelayedFreesAfterTheLoop)
{
  TTestRoot Root;
  bool Freed = false, Existed = false;
  auto *S = new TSelfFreeing(&Root);
  S->Freed = &Freed;
  S->ExistedAfterRequest = &Existed;
  Root.Add(S);
  // The root is not one of its own children, so asking to remove it raises at once.
  EXPECT_THROW(Root.RemoveDelayed(&Root), Exception);
  NextFrame();
  TRemoveType R = rtNone;
  Root.Update(0.1f, R);
  EXPECT_TRUE(Existed);
  EXPECT_TRUE(Freed);
  // The delayed removal both frees the node and takes it out of the list.
  EXPECT_EQ(Root.Count(), 0);
}

TEST(TransformTree, WorldTransformErrors)
{
  TTestRoot Root;
  Root.SetName("MyRoot");
  Root.SetTranslation(TVector3(1, 2, 3));
  // The root has no parent, so its world matrix is simply its local one.
  EXPECT_TRUE(MatIdentical(Root.WorldTransform(), Root.Transform()));
  try {
    Root.Parent();
    FAIL();
  } catch (const ETransformParentUndefined &E) {
    EXPECT_EQ(std::string(E.what()), "Parent not available: This is the root node (MyRoot TTestRoot).");
  }
  TZelmarTransform Detached(nullptr);
  Detached.SetName("Lone");
  try {
    Detached.WorldTransform();
    FAIL();
  } catch (const ETransformParentUndefined &E) {
    // rfind with position 0 matches only at the start, so the message may go on with further text.
    EXPECT_EQ(
        std::string(E.what()).rfind("Parent (and WorldTransform) not available for Lone TZelmarTransform.\n\n"
                                    "This instance is not part of TZelmarRootTransform (Viewport.Items).",
                                    0),
        0u);
  }
}

TEST(TransformTree, DirectionParallelToUpStaysOrthogonal)
{
  TZelmarTransform T(nullptr);
  T.SetDirection(TVector3(0, 1, 0)); // parallel to the current up
  // The new direction is kept and the up vector gives way. Without that the two would be parallel
  // and the orientation undefined.
  const TVector3 D = T.Direction(), U = T.Up();
  EXPECT_NEAR(VecDot(D, U), 0, 1e-4);
  EXPECT_NEAR(D.Y, 1, 1e-4);
  EXPECT_NEAR(VecLength(U), 1, 1e-4);
}

TEST(TransformTree, SetViewAndWorldView)
{
  TTestRoot Root;
  auto *Parent = new TZelmarTransform(&Root);
  Parent->SetTranslation(TVector3(10, 0, 0));
  // A quarter turn and a shift by 10, so world and parent coordinates differ clearly.
  Parent->SetRotation(TVector4(0, 1, 0, 1.5707964f));
  Root.Add(Parent);
  auto *T = new TZelmarTransform(&Root);
  Parent->Add(T);
  // World values are converted into the parent's space on writing and back on reading; an error in
  // one direction alone would show.
  T->SetWorldView(TVector3(1, 2, 3), TVector3(1, 0, 0), TVector3(0, 1, 0));
  const TViewVectors V = T->GetWorldView();
  EXPECT_NEAR(V.Translation.X, 1, 1e-4);
  EXPECT_NEAR(V.Translation.Y, 2, 1e-4);
  EXPECT_NEAR(V.Translation.Z, 3, 1e-4);
  EXPECT_NEAR(V.Direction.X, 1, 1e-4);
  EXPECT_NEAR(V.Up.Y, 1, 1e-4);
  const TVector3 WD = T->WorldDirection();
  EXPECT_NEAR(WD.X, 1, 1e-4);
}

TEST(TransformTree, WorldMatricesMatchGlmOnRandomTreesOfDepth10)
{
  std::mt19937 Rng(1234);
  for (int Round = 0; Round < 3; ++Round) {
    TRandomTree Tree;
    BuildRandomTree(Tree, Rng, 10, 2);
    ASSERT_GT(Tree.Nodes.size(), 10u);
    std::vector<glm::mat4> Expected(Tree.Nodes.size());
    // The parent's entry is ready when a child needs it, as parents have lower indices.
    for (size_t I = 0; I < Tree.Nodes.size(); ++I) {
      const glm::mat4 Local = GlmLocal(*Tree.Nodes[I]);
      Expected[I] =
          Tree.ParentIndex[I] < 0 ? Local : Expected[static_cast<size_t>(Tree.ParentIndex[I])] * Local;
    }
    for (size_t I = 0; I < Tree.Nodes.size(); ++I) {
      const TZelmarTransform &T = *Tree.Nodes[I];
      // Products of up to 10 levels with scales near 1: a relative tolerance.
      ExpectMatrixNear(T.WorldTransform(), Expected[I], 2e-3f, "node " + std::to_string(I));
      // The inverse gets a wider tolerance, since inverting enlarges rounding errors.
      ExpectMatrixNear(T.WorldInverseTransform(), glm::inverse(Expected[I]), 5e-3f,
                       "inverse of node " + std::to_string(I));
    }
  }
}

/* Random moves (whole local transformations, roots and inner nodes) between
   frames: every cached world matrix equals a full recomputation with glm, only
   the moved subtrees take ids, and a frame with nothing moved takes none. */
TEST(TransformTree, RandomMovesOnDepth10TreesKeepTheCacheRight)
{
  std::mt19937 Rng(4321);
  TRandomTree Tree;
  BuildRandomTree(Tree, Rng, 10, 2);
  const size_t N = Tree.Nodes.size();
  ASSERT_GT(N, 100u);
  std::vector<glm::mat4> Expected(N);
  std::vector<bool> Moved(N);
  for (int Frame = 0; Frame < 6; ++Frame) {
    std::fill(Moved.begin(), Moved.end(), false);
    // Frames 2 and 5 move nothing; the others make 1 to 20 moves, which may hit the same node
    // again.
    const int Moves = Frame % 3 == 2 ? 0 : 1 + static_cast<int>(Rng() % 20);
    for (int M = 0; M < Moves; ++M) {
      const size_t I = Rng() % N;
      RandomizeTransform(*Tree.Nodes[I], Rng, M % 2 == 0);
      Moved[I] = true;
    }
    // Preorder: a parent comes before its children.
    size_t Stale = 0;
    // One pass is enough, because a parent's flag is final before its children read it. A node
    // that moved itself and also lies below a moved one counts once in Stale, as its matrix is
    // recomputed once.
    for (size_t I = 0; I < N; ++I) {
      const int P = Tree.ParentIndex[I];
      if (P >= 0 && Moved[static_cast<size_t>(P)])
        Moved[I] = true;
      Stale += Moved[I] ? 1 : 0;
      const glm::mat4 Local = GlmLocal(*Tree.Nodes[I]);
      Expected[I] = P < 0 ? Local : Expected[static_cast<size_t>(P)] * Local;
    }
    // Taken after the moves and before the first request, so it covers just the recomputing done
    // by the requests below.
    const Cardinal IdsBefore = TZelmarTransform::InternalNextTransformId();
    for (size_t I = 0; I < N; ++I) {
      const TZelmarTransform &T = *Tree.Nodes[I];
      ExpectMatrixNear(T.WorldTransform(), Expected[I], 2e-3f,
                       "frame " + std::to_string(Frame) + " node " + std::to_string(I));
      ExpectMatrixNear(T.WorldInverseTransform(), glm::inverse(Expected[I]), 5e-3f,
                       "frame " + std::to_string(Frame) + " inverse of node " + std::to_string(I));
    }
    // Frame 0 is left out: nothing is cached there yet, so nodes that did not move take ids too.
    if (Frame > 0) {
      EXPECT_EQ(TZelmarTransform::InternalNextTransformId() - IdsBefore, Stale)
          << "frame " << Frame << (Moves == 0 ? " (nothing moved)" : "");
    }
  }
}

/* The world's matrices against glm products along each node's chain of unique
   parents (the world's own local transformation included), whatever order the
   nodes are asked in, with moves between the questions and the tree's shape
   changing between frames. */
struct TMovesAndReadsCase {
  // Used in failure messages and, with spaces replaced, as the name of the test case.
  const char *Name;
  enum TOrder { Preorder, Reverse, Shuffled } Order;
  /* Questions about a few nodes between the moves of a frame. */
  bool ReadsBetweenMoves;
  /* Reparenting, removal, new and freed nodes between frames. */
  bool ShapeChanges;
  /* The world itself moves now and then. */
  bool WorldMoves;
};

class TransformTreeMovesAndReads : public testing::TestWithParam<TMovesAndReadsCase> {};

// Each frame changes the shape if the case asks for it, moves nodes, and then asks for all
// matrices in the chosen order. A final round without moves has to be answered from the cache.
TEST_P(TransformTreeMovesAndReads, WorldMatricesMatchGlm)
{
  const TMovesAndReadsCase &Case = GetParam();
  std::mt19937 Rng(977);
  TRandomTree Tree;
  BuildRandomTree(Tree, Rng, 10, 2);
  std::vector<TZelmarTransform *> &Nodes = Tree.Nodes;
  ASSERT_GT(Nodes.size(), 100u);
  // Starts at N itself, so a node counts as inside its own subtree. This keeps a reparented node
  // from landing below itself and closing a loop.
  const auto InSubtree = [](const TZelmarTransform *N, const TZelmarTransform *Top) {
    for (; N; N = N->UniqueParent())
      if (N == Top)
        return true;
    return false;
  };
  const auto ShapeChange = [&] {
    const size_t I = Rng() % Nodes.size();
    TZelmarTransform *N = Nodes[I];
    switch (Rng() % 4) {
    case 0: { // to another parent outside its own subtree (or to the world)
      TZelmarTransform *P = Nodes[Rng() % Nodes.size()];
      if (InSubtree(P, N))
        P = Tree.Root;
      N->SetParent(P);
      break;
    }
    case 1: // out of the tree and back under the world
      // Leaves the tree for a moment, so its whole subtree loses its world and gains it again
      // before the next request.
      N->SetParent(nullptr);
      Tree.Root->Add(N);
      break;
    case 2: { // a new leaf
      auto *T = new TZelmarTransform(&Tree.Owner);
      RandomizeTransform(*T, Rng, Rng() % 2 == 0);
      N->Add(T);
      // Appended at the end only. Tree.ParentIndex is not updated, which is why expected matrices
      // here follow UniqueParent().
      Nodes.push_back(T);
      break;
    }
    default: // freed with its subtree's links (its children go back under the world)
      // Always takes item 0, because each removal shortens the list being walked.
      while (N->Count() > 0) {
        TZelmarTransform *C = N->Items(0);
        N->Remove(C);
        Tree.Root->Add(C);
      }
      // The pointer leaves Nodes before the node is freed, so later random picks cannot reach a
      // dead node.
      Nodes.erase(Nodes.begin() + static_cast<std::ptrdiff_t>(I));
      delete N;
      break;
    }
  };
  // Multiplies each parent from the left while climbing, and so ends with the root's own matrix.
  // It rebuilds the chain on every call and needs no order among the nodes.
  const auto Expected = [&](const TZelmarTransform *N) {
    glm::mat4 M = GlmLocal(*N);
    for (const TZelmarTransform *P = N->UniqueParent(); P; P = P->UniqueParent())
      M = GlmLocal(*P) * M;
    return M;
  };
  const auto Check = [&](const TZelmarTransform &T, const std::string &What) {
    const glm::mat4 E = Expected(&T);
    ExpectMatrixNear(T.WorldTransform(), E, 2e-3f, What);
    ExpectMatrixNear(T.WorldInverseTransform(), glm::inverse(E), 5e-3f, "inverse, " + What);
  };
  for (int Frame = 0; Frame < 12; ++Frame) {
    const std::string InFrame = std::string(Case.Name) + ", frame " + std::to_string(Frame);
    // Odd frames change the shape, and every fourth one moves the world, so frames 3, 7 and 11 can
    // have both.
    if (Case.ShapeChanges && Frame % 2 == 1)
      for (int C = 0; C < 5; ++C)
        ShapeChange();
    if (Case.WorldMoves && Frame % 4 == 3)
      RandomizeTransform(*Tree.Root, Rng, false);
    const int Moves = 1 + static_cast<int>(Rng() % 30);
    for (int M = 0; M < Moves; ++M) {
      RandomizeTransform(*Nodes[Rng() % Nodes.size()], Rng, M % 3 == 0);
      // Asking in the middle updates part of the cache; the moves that follow must make the
      // affected parts stale again.
      if (Case.ReadsBetweenMoves && M % 4 == 0) {
        Check(*Nodes[Rng() % Nodes.size()], InFrame + ", between moves");
        // Check stops only itself on a failed ASSERT. Leaving here avoids thousands of further
        // messages from one cause.
        if (testing::Test::HasFatalFailure())
          return;
      }
    }
    std::vector<size_t> Order(Nodes.size());
    // Reverse asks the last node first, so a child is usually asked before its parent and has to
    // bring its ancestors up to date.
    for (size_t I = 0; I < Order.size(); ++I)
      Order[I] = Case.Order == TMovesAndReadsCase::Reverse ? Order.size() - 1 - I : I;
    if (Case.Order == TMovesAndReadsCase::Shuffled)
      std::shuffle(Order.begin(), Order.end(), Rng);
    for (const size_t I : Order) {
      Check(*Nodes[I], InFrame + ", node " + std::to_string(I));
      if (testing::Test::HasFatalFailure())
        return;
    }
    // Asking again with nothing moved recomputes nothing.
    const Cardinal IdsBefore = TZelmarTransform::InternalNextTransformId();
    for (const size_t I : Order)
      Nodes[I]->WorldTransform();
    EXPECT_EQ(TZelmarTransform::InternalNextTransformId() - IdsBefore, 0u) << InFrame;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransformTreeMovesAndReads,
    testing::Values(TMovesAndReadsCase{"preorder", TMovesAndReadsCase::Preorder, false, false, false},
                    TMovesAndReadsCase{"reverse", TMovesAndReadsCase::Reverse, false, false, false},
                    TMovesAndReadsCase{"shuffled", TMovesAndReadsCase::Shuffled, false, false, true},
                    TMovesAndReadsCase{"reads between moves", TMovesAndReadsCase::Preorder, true, false,
                                       true},
                    TMovesAndReadsCase{"shape changes", TMovesAndReadsCase::Preorder, false, true, false},
                    TMovesAndReadsCase{"everything", TMovesAndReadsCase::Shuffled, true, true, true}),
    [](const testing::TestParamInfo<TMovesAndReadsCase> &Info) {
      // Test names may hold only letters, digits and underscores, so "shape changes" becomes
      // "shape_changes".
      std::string Name = Info.param.Name;
      std::replace(Name.begin(), Name.end(), ' ', '_');
      return Name;
    });

/* A parent moves, one child is asked (the update of the world's nodes stops a
   little past it), the parent moves again: every child follows the second move. */
TEST(TransformTree, MovingAgainAfterOneChildWasAskedMovesEveryChild)
{
  TComponent Owner(nullptr);
  auto *Root = new TTestRoot(&Owner);
  auto *A = new TZelmarTransform(&Owner);
  Root->Add(A);
  std::vector<TZelmarTransform *> Leaves;
  for (int I = 0; I < 1000; ++I) {
    auto *L = new TZelmarTransform(&Owner);
    L->SetTranslation(TVector3(0, static_cast<Single>(I), 0));
    A->Add(L);
    Leaves.push_back(L);
  }
  // Two full rounds leave every leaf cached before the first move.
  for (int Frame = 0; Frame < 2; ++Frame)
    for (const TZelmarTransform *L : Leaves)
      L->WorldTransform();
  // Only leaf 0 is asked after this move, which leaves the others stale when A moves a second
  // time.
  A->SetTranslation(TVector3(1, 0, 0));
  EXPECT_NEAR(Leaves[0]->WorldTransform().Data[3][0], 1, 1e-6);
  A->SetTranslation(TVector3(2, 0, 0));
  for (size_t I = 0; I < Leaves.size(); ++I) {
    const TMatrix4 &M = Leaves[I]->WorldTransform();
    // Column 3 holds the translation. X has to be 2 from the second move; a leaf left at 0 or 1
    // would have missed one.
    ASSERT_NEAR(M.Data[3][0], 2, 1e-6) << "leaf " << I;
    ASSERT_NEAR(M.Data[3][1], static_cast<Single>(I), 1e-6) << "leaf " << I;
  }
}

TEST(TransformTree, NewParentIdMakesChildrenRecompute)
{
  TTestRoot Root;
  auto *A = new TZelmarTransform(&Root);
  auto *B = new TZelmarTransform(&Root);
  Root.Add(A);
  A->Add(B);
  B->SetTranslation(TVector3(0, 1, 0));
  EXPECT_NEAR(B->WorldTranslation().Y, 1, 1e-6);
  // B itself is untouched; its cached matrix must still be given up because its parent changed.
  A->SetTranslation(TVector3(5, 0, 0));
  EXPECT_NEAR(B->WorldTranslation().X, 5, 1e-6);
  // Moving B to another parent uses the new parent's matrix.
  auto *C = new TZelmarTransform(&Root);
  C->SetScale(TVector3(2, 2, 2));
  Root.Add(C);
  A->Remove(B);
  C->Add(B);
  // C's scale 2 doubles B's own Y of 1, and the 5 in X from A is gone.
  EXPECT_NEAR(B->WorldTranslation().Y, 2, 1e-6);
  EXPECT_NEAR(B->WorldTranslation().X, 0, 1e-6);
}

TEST(TransformTree, IdOverflowWarnsAndRestartsAt1)
{
  TTestRoot Root;
  auto *A = new TZelmarTransform(&Root);
  Root.Add(A);
  // The counter is shared by the whole program, so it is kept for the end of the test.
  const Cardinal Saved = TZelmarTransform::InternalNextTransformId();
  // The accessor returns a reference, which lets the test place the counter at its largest value;
  // the next id taken overflows it.
  TZelmarTransform::InternalNextTransformId() = 0xFFFFFFFFu;
  A->SetTranslation(TVector3(1, 0, 0));
  TLogCapture Log;
  A->WorldTransform();
  EXPECT_EQ(Log.CountWarnings("Watch out, UpdateWorldTransformation overflows the NextTransformId"), 1);
  EXPECT_GE(TZelmarTransform::InternalNextTransformId(), 1u);
  // Takes the larger value, so the counter does not fall back to ids given out before this test.
  TZelmarTransform::InternalNextTransformId() = std::max(Saved, TZelmarTransform::InternalNextTransformId());
}

/* Each recomputed world matrix takes one id: the ids given out count the matrix work. */
TEST(TransformTree, OnlyMovedSubtreesAreRecomputed)
{
  TTestRoot Root;
  auto *A = new TZelmarTransform(&Root), *A1 = new TZelmarTransform(&Root), *B = new TZelmarTransform(&Root);
  Root.Add(A);
  A->Add(A1);
  Root.Add(B);
  const auto AskAll = [&] {
    for (const TZelmarTransform *T : {A, A1, B}) {
      T->WorldTransform();
      T->WorldInverseTransform();
    }
  };
  // The first AskAll brings the cache up to date, so only ids caused by Change are counted. The
  // second one forces the recomputing that the change made necessary.
  const auto IdsGivenOut = [&](const auto &Change) {
    AskAll();
    const Cardinal Before = TZelmarTransform::InternalNextTransformId();
    Change();
    AskAll();
    return TZelmarTransform::InternalNextTransformId() - Before;
  };
  EXPECT_EQ(IdsGivenOut([] {}), 0u) << "nothing moved";
  EXPECT_EQ(IdsGivenOut([&] { B->SetTranslation(TVector3(1, 0, 0)); }), 1u) << "a leaf moved";
  // A and its child A1 are recomputed, while B keeps its matrix: two ids.
  EXPECT_EQ(IdsGivenOut([&] { A->SetRotation(TVector4(0, 1, 0, 1)); }), 2u) << "a parent turned";
  // B already has this translation from the step above, so the order of these checks matters.
  EXPECT_EQ(IdsGivenOut([&] { B->SetTranslation(TVector3(1, 0, 0)); }), 0u) << "the same value written";
  EXPECT_EQ(IdsGivenOut([&] { A->SetExists(false); }), 0u) << "existence is no matrix change";
  // A turned around its own origin, where A1 sits, so A1 stays at X = 0.
  EXPECT_NEAR(A1->WorldTransform().Data[3][0], 0, 1e-6);
}

TEST(TransformTree, FreeingAChildRemovesEveryOccurrence)
{
  TTestRoot Root;
  auto *P = new TZelmarTransform(&Root);
  Root.Add(P);
  // Created without an owner, as the test frees it itself.
  auto *C = new TZelmarTransform(nullptr);
  P->Add(C);
  P->Add(C);
  Root.Add(C);
  delete C;
  // Both listings in P and the one in the root are gone. The root's remaining child is P.
  EXPECT_EQ(P->Count(), 0);
  EXPECT_EQ(Root.Count(), 1);
}

TEST(TransformTree, FreeingTheRootClearsWorlds)
{
  TComponent Owner(nullptr);
  auto *Root = new TTestRoot(&Owner);
  auto *A = new TZelmarTransform(&Owner);
  auto *B = new TZelmarTransform(&Owner);
  Root->Add(A);
  A->Add(B);
  // The nodes belong to Owner, so they outlive the root; their pointers to it must be cleared.
  delete Root;
  EXPECT_EQ(A->World(), nullptr);
  EXPECT_EQ(B->World(), nullptr);
  EXPECT_EQ(A->UniqueParent(), nullptr);
}

TEST(TransformTree, IndexOutOfRangeRaises)
{
  TZelmarTransform T(nullptr);
  EXPECT_THROW(T.Items(0), EListError);
  // The list is empty, so 0 is the only valid place to insert. The index is refused although the
  // child is null too.
  EXPECT_THROW(T.Insert(1, nullptr), EListError);
  EXPECT_THROW(T.Exchange(0, 1), EListError);
}

/* Shape changes between a move and the next request (the world's table then
   has both a pass and new links waiting): every node that still reaches its
   world matches glm products along its chain of unique parents, and the nodes
   that do not reach it raise. */
struct TShapeFixture {
  TComponent Owner{nullptr};
  TTestRoot *Root = nullptr;
  TZelmarTransform *A = nullptr, *A1 = nullptr, *A2 = nullptr, *B = nullptr, *B1 = nullptr;
  TShapeFixture()
  {
    Root = new TTestRoot(&Owner);
    // The world is shifted as well, so a chain that forgets the root's own matrix gives wrong
    // results.
    Root->SetTranslation(TVector3(0, 0, 3));
    // Makes a node and attaches it at once, so parents have to be made before their children.
    const auto Make = [&](TZelmarTransform *Parent, const TVector3 &T) {
      auto *N = new TZelmarTransform(&Owner);
      N->SetTranslation(T);
      Parent->Add(N);
      return N;
    };
    A = Make(Root, TVector3(1, 0, 0));
    A->SetRotation(TVector4(0, 1, 0, 0.5f));
    A1 = Make(A, TVector3(0, 1, 0));
    A2 = Make(A1, TVector3(0, 0, 1));
    B = Make(Root, TVector3(-1, 0, 0));
    B->SetScale(TVector3(2, 2, 2));
    B1 = Make(B, TVector3(0, 2, 0));
  }
  // Built anew on each call; A is null after a case has freed it, so callers skip null entries.
  std::vector<TZelmarTransform *> All() const { return {Root, A, A1, A2, B, B1}; }
};

glm::mat4 ChainProduct(const TZelmarTransform &N)
{
  glm::mat4 M = GlmLocal(N);
  for (const TZelmarTransform *P = N.UniqueParent(); P; P = P->UniqueParent())
    M = GlmLocal(*P) * M;
  return M;
}

struct TShapeChangeCase {
  const char *Name;
  /* Changes the shape; returns the nodes that no longer reach their world. */
  std::function<std::vector<TZelmarTransform *>(TShapeFixture &)> Change;
};

// Each case gets a fresh fixture with all matrices cached. A is then moved and, before anything is
// asked, the case changes the shape, so both kinds of change are handled by the same request.
TEST(TransformTree, ShapeChangesBetweenAMoveAndARequest)
{
  const std::vector<TShapeChangeCase> Cases = {
      {"reparented under a moved node's sibling",
       [](TShapeFixture &F) {
         // A2 comes along as A1's child and must pick up B's scale of 2.
         F.A1->SetParent(F.B1);
         return std::vector<TZelmarTransform *>{};
       }},
      {"subtree out, moved, and back elsewhere",
       [](TShapeFixture &F) {
         F.A->Remove(F.A1);
         // Moved while in no world, so this change must not be lost when the subtree joins again.
         F.A1->SetTranslation(TVector3(5, 5, 5));
         F.Root->Add(F.A1);
         return std::vector<TZelmarTransform *>{};
       }},
      {"subtree removed",
       [](TShapeFixture &F) {
         F.A->Remove(F.A1);
         return std::vector<TZelmarTransform *>{F.A1, F.A2};
       }},
      {"moved node freed, children back under the world",
       [](TShapeFixture &F) {
         // A has only one child, so moving A1 away leaves nothing below A when it is freed.
         TZelmarTransform *C = F.A->Items(0);
         F.A->Remove(C);
         F.Root->Add(C);
         delete F.A;
         // Tells All() users that the node is gone.
         F.A = nullptr;
         return std::vector<TZelmarTransform *>{};
       }},
      {"second counting parent, then removed from it",
       [](TShapeFixture &F) {
         F.B1->Add(F.A1); // the unique parent is now B1
         EXPECT_EQ(F.A1->UniqueParent(), F.B1);
         // B1 gives 2 and A1 gives 1 in Y, doubled by B's scale: 6. Asking here makes the cache
         // adopt B1 as parent before that link is cut again.
         EXPECT_NEAR(F.A2->WorldTranslation().Y, (2 + 1) * 2, 1e-4);
         F.B1->Remove(F.A1); // still listed in A, but without a unique parent
         return std::vector<TZelmarTransform *>{F.A1, F.A2};
       }},
      {"under a parent that does not count",
       [](TShapeFixture &F) {
         F.A->Remove(F.A1);
         F.B->InternalSetCountsAsParent(false);
         F.B->Add(F.A1); // in the world, without a unique parent
         // Being in a world is not enough for a world matrix; without a unique parent the request
         // raises.
         EXPECT_EQ(F.A1->World(), F.Root);
         return std::vector<TZelmarTransform *>{F.A1, F.A2};
       }},
      {"the world moved too",
       [](TShapeFixture &F) {
         F.Root->SetRotation(TVector4(1, 0, 0, 0.3f));
         F.B->Add(F.A2);
         return std::vector<TZelmarTransform *>{};
       }},
  };
  for (const TShapeChangeCase &Case : Cases) {
    TShapeFixture F;
    // Fills the cache first, so that a wrong answer later can come from a stale matrix.
    for (const TZelmarTransform *N : F.All())
      N->WorldTransform();
    F.A->SetTranslation(TVector3(2, 0, 0));
    const std::vector<TZelmarTransform *> Lost = Case.Change(F);
    for (const TZelmarTransform *N : F.All()) {
      if (!N)
        continue;
      // Nodes without a path of unique parents have to raise rather than return the matrix they
      // had before.
      if (std::find(Lost.begin(), Lost.end(), N) != Lost.end()) {
        EXPECT_THROW(N->WorldTransform(), ETransformParentUndefined) << Case.Name;
        continue;
      }
      const glm::mat4 E = ChainProduct(*N);
      ExpectMatrixNear(N->WorldTransform(), E, 1e-4f, Case.Name);
      ExpectMatrixNear(N->WorldInverseTransform(), glm::inverse(E), 1e-4f, Case.Name);
    }
    // A second round with nothing changed recomputes nothing.
    const Cardinal IdsBefore = TZelmarTransform::InternalNextTransformId();
    for (const TZelmarTransform *N : F.All())
      if (N && std::find(Lost.begin(), Lost.end(), N) == Lost.end())
        N->WorldTransform();
    EXPECT_EQ(TZelmarTransform::InternalNextTransformId(), IdsBefore) << Case.Name;
  }
}

/* Removing most of a large world frees most of its table (compacted away);
   the nodes left, moved and new ones keep the right matrices, and a node moved
   to another world takes that world's matrices. */
TEST(TransformTree, ManyRemovalsAndAnotherWorld)
{
  TComponent Owner(nullptr);
  auto *Root = new TTestRoot(&Owner);
  auto *Other = new TTestRoot(&Owner);
  Other->SetTranslation(TVector3(0, 100, 0));
  std::vector<TZelmarTransform *> Groups, Leaves;
  for (int G = 0; G < 20; ++G) {
    auto *Group = new TZelmarTransform(&Owner);
    Group->SetTranslation(TVector3(static_cast<Single>(G), 0, 0));
    Root->Add(Group);
    Groups.push_back(Group);
    for (int L = 0; L < 100; ++L) {
      auto *Leaf = new TZelmarTransform(&Owner);
      Leaf->SetTranslation(TVector3(0, 0, static_cast<Single>(L)));
      Group->Add(Leaf);
      Leaves.push_back(Leaf);
    }
  }
  // Asking every leaf builds the full table before the removals start.
  for (const TZelmarTransform *L : Leaves)
    L->WorldTransform();
  // Three groups of four leave; one of them goes to the other world.
  for (int G = 0; G < 20; ++G)
    if (G % 4 != 0)
      Root->Remove(Groups[static_cast<size_t>(G)]);
  // Possible only after the removal above, because a node still in one world cannot be added to
  // another.
  Other->Add(Groups[1]);
  Groups[0]->SetTranslation(TVector3(-1, 0, 0));
  auto *Late = new TZelmarTransform(&Owner);
  Late->SetTranslation(TVector3(0, 7, 0));
  Groups[4]->Add(Late);
  // A new node below kept group 4, so X is 4 from the group and Y is its own 7.
  EXPECT_NEAR(Late->WorldTranslation().X, 4, 1e-6);
  EXPECT_NEAR(Late->WorldTranslation().Y, 7, 1e-6);
  for (size_t I = 0; I < Leaves.size(); ++I) {
    const size_t G = I / 100;
    const TZelmarTransform *L = Leaves[I];
    if (G == 1) {
      EXPECT_NEAR(L->WorldTranslation().Y, 100, 1e-4) << "leaf " << I << " in the other world";
      continue;
    }
    if (G % 4 != 0) {
      // Removed leaves still have their group as parent, but the chain no longer ends at a world.
      EXPECT_THROW(L->WorldTransform(), ETransformParentUndefined) << "leaf " << I;
      continue;
    }
    const TVector3 T = L->WorldTranslation();
    // Group 0 was moved to -1 after the removals; the other kept groups stay at X = G.
    EXPECT_NEAR(T.X, G == 0 ? -1 : static_cast<Single>(G), 1e-6) << "leaf " << I;
    EXPECT_NEAR(T.Z, static_cast<Single>(I % 100), 1e-6) << "leaf " << I;
  }
  // Back in the first world, under a moved group.
  Other->Remove(Groups[1]);
  Groups[8]->Add(Groups[1]);
  Groups[8]->SetTranslation(TVector3(0, -3, 0));
  // Leaf 150 is in group 1, which still has X = 1. Group 8 now gives 0 in X and -3 in Y, and
  // nothing of the other world's 100 may remain.
  EXPECT_NEAR(Leaves[150]->WorldTranslation().X, 1, 1e-6);
  EXPECT_NEAR(Leaves[150]->WorldTranslation().Y, -3, 1e-6);
  EXPECT_EQ(Leaves[150]->World(), Root);
}
