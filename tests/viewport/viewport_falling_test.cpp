// PreventInfiniteFallingDown: with a world box from (-5, -1, -5) to (5, 0, 5), a move
// downwards falls forever when it starts outside the box across the fall or below
// the box; a walk navigation's gravity move is then refused, other moves are not.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/renderable_scene.h"
#include "engine/viewport/viewport.h"
#include "engine/viewport/walk_navigation.h"
#include "engine/x3d/core/x3d_classic_reader.h"

using namespace zelmar;

namespace viewport_falling_test {

struct TFallCase {
  const char *Name;
  TVector3 Old, New;
  bool Falls;
};

class ViewportFalling : public ::testing::TestWithParam<TFallCase> {};

/* A viewport whose world is a slab from (-5, -1, -5) to (5, 0, 5). */
void AddSlab(TZelmarViewport &V)
{
  auto *Scene = new TZelmarScene(&V);
  Scene->Load(LoadX3DClassicFromString("#X3D V3.2 utf8\nPROFILE Interchange\n"
                                       "Transform { translation 0 -0.5 0 children Shape { geometry Box { "
                                       "size 10 1 10 } } }\n",
                                       ""),
              true);
  V.Items()->Add(Scene);
}

TEST_P(ViewportFalling, MoveFallsForever)
{
  const TFallCase &Case = GetParam();
  TZelmarViewport V(nullptr);
  EXPECT_FALSE(V.MoveFallsForever(Case.Old, Case.New)) << "an empty world never";
  AddSlab(V);
  EXPECT_EQ(V.MoveFallsForever(Case.Old, Case.New), Case.Falls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewportFalling,
    ::testing::Values(TFallCase{"above_the_floor", TVector3(0, 2, 0), TVector3(0, 1.9f, 0), false},
                      TFallCase{"beside_in_x", TVector3(6, 2, 0), TVector3(6, 1.9f, 0), true},
                      TFallCase{"beside_in_z", TVector3(0, 2, -6), TVector3(0, 1.9f, -6), true},
                      TFallCase{"below_the_box", TVector3(0, -2, 0), TVector3(0, -2.1f, 0), true},
                      // The main axis is the one of the largest change: here X, so
                      // standing above the box is beside it across that fall.
                      TFallCase{"sideways_main_axis", TVector3(0, 2, 0), TVector3(1, 1.9f, 0), true},
                      TFallCase{"on_the_edge", TVector3(5, 2, 5), TVector3(5, 1.9f, 5), false}),
    [](const ::testing::TestParamInfo<TFallCase> &Info) { return std::string(Info.param.Name); });

TEST(ViewportFalling, WalkGravityStopsAtTheEdgeOfTheWorld)
{
  TZelmarViewport V(nullptr);
  AddSlab(V);
  auto *Walk = new TZelmarWalkNavigation(&V);
  V.SetNavigation(Walk);
  Walk->SetCheckCollisions(false);
  TVector3 NewPos;
  const TVector3 Beside(6, 2, 0), Down(6, 1.9f, 0);
  EXPECT_TRUE(Walk->MoveAllowed(Beside, Down, NewPos, true, false)) << "off by default";
  V.SetPreventInfiniteFallingDown(true);
  EXPECT_FALSE(Walk->MoveAllowed(Beside, Down, NewPos, true, false)) << "gravity";
  EXPECT_TRUE(Walk->MoveAllowed(Beside, Down, NewPos, false, false)) << "not gravity";
  EXPECT_TRUE(Walk->MoveAllowed(TVector3(0, 2, 0), TVector3(0, 1.9f, 0), NewPos, true, false)) << "above";
}

} // namespace viewport_falling_test
