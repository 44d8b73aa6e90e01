// World matrices of 100,000 transforms after their subtree roots moved: the
// transform tree (the world's table of slots, updated by one pass over the
// moved subtrees at the first request, then every node asked) beside a plain
// loop of glm matrix products over the same tree (world and inverse world,
// parents first). Also the pass alone (one node asked), ten inner nodes moved,
// and the frame in which nothing moved.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/base/component.h"
#include "engine/transform/root_transform.h"
#include "engine/transform/transform.h"

using namespace zelmar;

namespace {

class TBenchRoot : public TZelmarAbstractRootTransform {
public:
  using TZelmarAbstractRootTransform::TZelmarAbstractRootTransform;
  bool ShapeIsTransparent(TObject *, PTriangle) override { return false; }
};

constexpr int SubtreeCount = 100;
constexpr int NodeCount = 100000;

/* The same tree for both: preorder nodes, parent indexes (-1 for subtree roots). */
struct TTreeShape {
  std::vector<int> Parent;
  std::vector<TVector3> Translation;
  std::vector<TVector4> Rotation;
};

TTreeShape MakeShape()
{
  TTreeShape S;
  std::mt19937 Rng(5);
  std::uniform_real_distribution<float> D(-1, 1);
  const int PerSubtree = NodeCount / SubtreeCount;
  for (int T = 0; T < SubtreeCount; ++T) {
    const int First = static_cast<int>(S.Parent.size());
    for (int I = 0; I < PerSubtree; ++I) {
      // Each node below a random earlier node of its subtree: depth about ln(1000).
      S.Parent.push_back(I == 0 ? -1 : First + static_cast<int>(Rng() % static_cast<unsigned>(I)));
      S.Translation.push_back(TVector3(D(Rng), D(Rng), D(Rng)));
      S.Rotation.push_back(TVector4(0, 1, 0, D(Rng)));
    }
  }
  return S;
}

struct TEngineTree {
  std::unique_ptr<TComponent> Owner;
  std::vector<TZelmarTransform *> Nodes;
  std::vector<TZelmarTransform *> Roots;
  explicit TEngineTree(const TTreeShape &S) : Owner(new TComponent(nullptr))
  {
    auto *World = new TBenchRoot(Owner.get());
    for (size_t I = 0; I < S.Parent.size(); ++I) {
      auto *T = new TZelmarTransform(Owner.get());
      T->SetTranslation(S.Translation[I]);
      T->SetRotation(S.Rotation[I]);
      (S.Parent[I] < 0 ? static_cast<TZelmarTransform *>(World) : Nodes[static_cast<size_t>(S.Parent[I])])
          ->Add(T);
      Nodes.push_back(T);
      if (S.Parent[I] < 0)
        Roots.push_back(T);
    }
  }
};

void BM_TransformTreeAfterRootsMoved(benchmark::State &State)
{
  const TTreeShape Shape = MakeShape();
  TEngineTree Tree(Shape);
  float X = 0;
  for (auto _ : State) {
    X += 0.001f;
    for (TZelmarTransform *R : Tree.Roots)
      R->SetTranslation(TVector3(X, 0, 0));
    for (TZelmarTransform *T : Tree.Nodes)
      benchmark::DoNotOptimize(&T->WorldTransform());
  }
  State.SetItemsProcessed(State.iterations() * NodeCount);
}
BENCHMARK(BM_TransformTreeAfterRootsMoved)->Unit(benchmark::kMillisecond);

void BM_GlmLoopAfterRootsMoved(benchmark::State &State)
{
  const TTreeShape Shape = MakeShape();
  const size_t N = Shape.Parent.size();
  std::vector<glm::mat4> Local(N), LocalInverse(N), World(N), WorldInverse(N);
  const auto LocalOf = [](const TVector3 &T, const TVector4 &R) {
    return glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(T.X, T.Y, T.Z)), R.W,
                       glm::vec3(R.X, R.Y, R.Z));
  };
  for (size_t I = 0; I < N; ++I) {
    Local[I] = LocalOf(Shape.Translation[I], Shape.Rotation[I]);
    LocalInverse[I] = glm::inverse(Local[I]);
  }
  float X = 0;
  for (auto _ : State) {
    X += 0.001f;
    for (size_t I = 0; I < N; ++I)
      if (Shape.Parent[I] < 0) {
        // The moved roots: new local matrices (translation and rotation), inverse by parts.
        const glm::mat4 T = glm::translate(glm::mat4(1.0f), glm::vec3(X, 0, 0));
        const glm::mat4 R = glm::rotate(glm::mat4(1.0f), Shape.Rotation[I].W, glm::vec3(0, 1, 0));
        Local[I] = T * R;
        LocalInverse[I] = glm::transpose(R) * glm::translate(glm::mat4(1.0f), glm::vec3(-X, 0, 0));
      }
    for (size_t I = 0; I < N; ++I) {
      const int P = Shape.Parent[I];
      if (P < 0) {
        World[I] = Local[I];
        WorldInverse[I] = LocalInverse[I];
      } else {
        World[I] = World[static_cast<size_t>(P)] * Local[I];
        WorldInverse[I] = LocalInverse[I] * WorldInverse[static_cast<size_t>(P)];
      }
    }
    benchmark::DoNotOptimize(World.data());
    benchmark::DoNotOptimize(WorldInverse.data());
  }
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(N));
}
BENCHMARK(BM_GlmLoopAfterRootsMoved)->Unit(benchmark::kMillisecond);

/* Roots moved, one node asked: the update pass over the table alone, without
   the walk over the 100,000 node objects that asking every node takes. */
void BM_TransformTreeOneAskedAfterRootsMoved(benchmark::State &State)
{
  const TTreeShape Shape = MakeShape();
  TEngineTree Tree(Shape);
  Tree.Nodes[0]->WorldTransform();
  float X = 0;
  for (auto _ : State) {
    X += 0.001f;
    for (TZelmarTransform *R : Tree.Roots)
      R->SetTranslation(TVector3(X, 0, 0));
    benchmark::DoNotOptimize(&Tree.Nodes.back()->WorldTransform());
  }
  State.SetItemsProcessed(State.iterations() * NodeCount);
}
BENCHMARK(BM_TransformTreeOneAskedAfterRootsMoved)->Unit(benchmark::kMillisecond);

/* Ten inner nodes moved (a few small subtrees), every node asked. */
void BM_TransformTreeFewMoved(benchmark::State &State)
{
  const TTreeShape Shape = MakeShape();
  TEngineTree Tree(Shape);
  std::mt19937 Rng(7);
  std::vector<TZelmarTransform *> Moving;
  for (int I = 0; I < 10; ++I)
    Moving.push_back(Tree.Nodes[Rng() % Tree.Nodes.size()]);
  float X = 0;
  for (auto _ : State) {
    X += 0.001f;
    for (TZelmarTransform *T : Moving)
      T->SetTranslation(TVector3(X, 0, 0));
    for (TZelmarTransform *T : Tree.Nodes)
      benchmark::DoNotOptimize(&T->WorldTransform());
  }
  State.SetItemsProcessed(State.iterations() * NodeCount);
}
BENCHMARK(BM_TransformTreeFewMoved)->Unit(benchmark::kMillisecond);

void BM_TransformTreeNothingMoved(benchmark::State &State)
{
  const TTreeShape Shape = MakeShape();
  TEngineTree Tree(Shape);
  for (TZelmarTransform *T : Tree.Nodes)
    T->WorldTransform();
  const Cardinal IdsBefore = TZelmarTransform::InternalNextTransformId();
  for (auto _ : State)
    for (TZelmarTransform *T : Tree.Nodes)
      benchmark::DoNotOptimize(&T->WorldTransform());
  // No matrix was recomputed: no id was given out.
  State.counters["recomputed"] = static_cast<double>(TZelmarTransform::InternalNextTransformId() - IdsBefore);
  State.SetItemsProcessed(State.iterations() * NodeCount);
}
BENCHMARK(BM_TransformTreeNothingMoved)->Unit(benchmark::kMillisecond);

} // namespace
