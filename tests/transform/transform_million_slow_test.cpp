#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/base/component.h"
#include "engine/transform/transform.h"
#include "transform/transform_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

// One million transforms: after random moves the cached world matrices equal a
// full recomputation from the local matrices.
TEST(TransformMillion, CacheStaysRightAfterRandomMoves)
{
  constexpr int NodeCount = 1000000;
  std::mt19937 Rng(77);
  TComponent Owner(nullptr);
  auto *Root = new TTestRoot(&Owner);
  std::vector<TZelmarTransform *> Nodes;
  std::vector<int> Parent;
  Nodes.reserve(NodeCount);
  Parent.reserve(NodeCount);
  std::uniform_real_distribution<float> D(-1, 1);
  for (int I = 0; I < NodeCount; ++I) {
    auto *T = new TZelmarTransform(&Owner);
    T->SetTranslation(TVector3(D(Rng), D(Rng), D(Rng)));
    if (I % 7 == 0)
      T->SetRotation(TVector4(0, 1, 0, D(Rng)));
    // A random earlier node as parent: a wide tree about ln(n) deep.
    const int P = I < 100 ? -1 : static_cast<int>(Rng() % static_cast<unsigned>(I));
    (P < 0 ? static_cast<TZelmarTransform *>(Root) : Nodes[static_cast<size_t>(P)])->Add(T);
    Nodes.push_back(T);
    Parent.push_back(P);
  }
  std::vector<TMatrix4> Full(NodeCount);
  // A chain deeper than any stack would allow for a recursive walk.
  TZelmarTransform *Chain = Root;
  for (int I = 0; I < 200000; ++I) {
    auto *T = new TZelmarTransform(&Owner);
    T->SetTranslation(TVector3(0, 0.001f, 0));
    Chain->Add(T);
    Chain = T;
  }
  EXPECT_NEAR(Chain->WorldTranslation().Y, 200, 0.5);
  for (int Round = 0; Round < 3; ++Round) {
    for (int I = 0; I < NodeCount; ++I)
      Nodes[static_cast<size_t>(I)]->WorldTransform();
    for (int Move = 0; Move < 1000; ++Move) {
      TZelmarTransform *T = Nodes[Rng() % NodeCount];
      if (Move % 3 == 0)
        T->SetRotation(TVector4(1, 0, 0, D(Rng)));
      else
        T->SetTranslation(TVector3(D(Rng), D(Rng), D(Rng)));
    }
    // Ask in a random order, so that many answers walk up through stale ancestors.
    for (int Ask = 0; Ask < NodeCount / 10; ++Ask)
      Nodes[Rng() % NodeCount]->WorldTransform();
    for (int I = 0; I < NodeCount; ++I) {
      const TMatrix4 &Local = Nodes[static_cast<size_t>(I)]->Transform();
      Full[static_cast<size_t>(I)] = Parent[static_cast<size_t>(I)] < 0
                                         ? Local
                                         : Full[static_cast<size_t>(Parent[static_cast<size_t>(I)])] * Local;
    }
    int Wrong = 0;
    for (int I = 0; I < NodeCount; ++I)
      if (!MatIdentical(Nodes[static_cast<size_t>(I)]->WorldTransform(), Full[static_cast<size_t>(I)]))
        ++Wrong;
    EXPECT_EQ(Wrong, 0) << "round " << Round;
  }
}
