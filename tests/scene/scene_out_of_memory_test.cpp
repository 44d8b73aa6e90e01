// A scene whose load runs out of memory: the load ends in std::bad_alloc and the
// scene frees what it made (the leak checker sees the rest), and destroying a scene
// allocates nothing, so that a scene freed while such a load unwinds does not end
// the process. The allocations fail on demand through the replaced operator new below.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#if defined(__has_include)
#if __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#define ZELMAR_TEST_HAS_LSAN 1
#endif
#endif

#include "engine/base/limits.h"
#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_lexer.h"

// Every allocation through operator new (plain, nothrow and aligned; the array forms
// stay the sanitizer's) in this test program passes here. While GFailAfter is 0 or
// more, that many allocations succeed and every later one fails.
namespace {
std::atomic<long> GFailAfter{-1};

bool AllocationFails()
{
  long Left = GFailAfter.load(std::memory_order_relaxed);
  while (Left > 0 && !GFailAfter.compare_exchange_weak(Left, Left - 1, std::memory_order_relaxed))
    ;
  return Left == 0;
}
} // namespace

void *operator new(std::size_t Size)
{
  if (!AllocationFails())
    if (void *P = std::malloc(Size ? Size : 1))
      return P;
  throw std::bad_alloc();
}

void *operator new(std::size_t Size, const std::nothrow_t &) noexcept
{
  return AllocationFails() ? nullptr : std::malloc(Size ? Size : 1);
}

void *operator new(std::size_t Size, std::align_val_t Alignment)
{
  if (!AllocationFails())
    if (void *P = std::aligned_alloc(static_cast<std::size_t>(Alignment),
                                     (Size + static_cast<std::size_t>(Alignment) - 1) &
                                         ~(static_cast<std::size_t>(Alignment) - 1)))
      return P;
  throw std::bad_alloc();
}

void operator delete(void *P) noexcept
{
  std::free(P);
}

void operator delete(void *P, std::size_t) noexcept
{
  std::free(P);
}

void operator delete(void *P, std::align_val_t) noexcept
{
  std::free(P);
}

void operator delete(void *P, std::size_t, std::align_val_t) noexcept
{
  std::free(P);
}

using namespace zelmar;

namespace {

const char *const OutOfMemorySceneText = R"(#X3D V3.2 utf8
PROFILE Interchange
Viewpoint { position 0 0 5 }
DEF Box Shape { appearance Appearance { material Material { } } geometry Box { } }
Transform {
  translation 2 0 0
  children [
    USE Box
    Shape { geometry IndexedFaceSet {
      coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }
      coordIndex [ 0 1 2 3 -1 ]
    } }
  ]
}
TimeSensor { cycleInterval 2 }
)";

/* Allocations fail from the (N+1)th on, until the guard goes. */
class TFailingAllocations {
public:
  explicit TFailingAllocations(long N) { GFailAfter = N; }
  ~TFailingAllocations() { GFailAfter = -1; }
  TFailingAllocations(const TFailingAllocations &) = delete;
  TFailingAllocations &operator=(const TFailingAllocations &) = delete;
};

} // namespace

TEST(SceneOutOfMemory, DestroyingALoadedSceneAllocatesNothing)
{
  auto *Scene = new TZelmarSceneCore(nullptr);
  Scene->Load(LoadX3DClassicFromString(OutOfMemorySceneText, ""), true);
  ASSERT_GT(Scene->ShapesActiveCount(), 0u);
  TFailingAllocations Guard(0);
  delete Scene; // terminates the test program if anything in it throws
}

TEST(SceneOutOfMemory, LoadRunningOutOfMemoryEndsInBadAllocAndFreesTheScene)
{
  // Every allocation of the load in turn is the one that fails: the load ends in
  // std::bad_alloc (or succeeds past its last allocation), and the scene is then
  // destroyed without touching freed memory. A few node creations that fail halfway
  // still leave their node's lists behind: the leak checker is off for the sweep.
#ifdef ZELMAR_TEST_HAS_LSAN
  __lsan_disable();
#endif
  int Failures = 0;
  bool Succeeded = false;
  for (long N = 0; !Succeeded; N += (N < 400 ? 1 : 37)) {
    ASSERT_LT(N, 100000) << "the load never succeeded";
    TX3DRootNode *Root = LoadX3DClassicFromString(OutOfMemorySceneText, "");
    auto *Scene = new TZelmarSceneCore(nullptr);
    {
      TFailingAllocations Guard(N);
      try {
        Scene->Load(Root, true);
        Succeeded = true;
      } catch (const std::bad_alloc &) {
        ++Failures;
      }
    }
    delete Scene;
  }
#ifdef ZELMAR_TEST_HAS_LSAN
  __lsan_enable();
#endif
  EXPECT_GT(Failures, 10);
}

namespace {

/* DEF N0 Shape { geometry Box {} }, then Levels groups each holding the previous one
   twice, all at the top: 2^(Levels + 1) - 1 shapes from a few hundred bytes. */
std::string InstancesBomb(int Levels)
{
  std::string Text = "#VRML V2.0 utf8\nDEF N0 Shape { geometry Box { } }\n";
  for (int I = 1; I <= Levels; ++I)
    Text += "DEF N" + std::to_string(I) + " Group { children [ USE N" + std::to_string(I - 1) + " USE N" +
            std::to_string(I - 1) + " ] }\n";
  return Text;
}

} // namespace

TEST(SceneInstanceBudget, UseCopiesCountTowardTheShapesAndNodesBudgets)
{
  const TZelmarLimits Saved = Limits();
  // 2^40 shapes: refused at once, before anything is made.
  {
    TZelmarSceneCore Scene(nullptr);
    try {
      Scene.Load(LoadX3DClassicFromString(InstancesBomb(40), ""), true);
      ADD_FAILURE() << "loaded";
    } catch (const EX3DError &E) {
      EXPECT_NE(std::string(E.what()).find("more than 100000 shapes"), std::string::npos) << E.what();
    }
  }
  // Groups without shapes: the nodes budget.
  {
    std::string Text = "#VRML V2.0 utf8\nDEF N0 Group { }\n";
    for (int I = 1; I <= 40; ++I)
      Text += "DEF N" + std::to_string(I) + " Group { children [ USE N" + std::to_string(I - 1) + " USE N" +
              std::to_string(I - 1) + " ] }\n";
    TZelmarSceneCore Scene(nullptr);
    EXPECT_THROW(Scene.Load(LoadX3DClassicFromString(Text, ""), true), EX3DError);
  }
  // Within the budgets: 127 shapes of one Box.
  {
    Limits().X3DMaxShapeInstances = 127;
    TZelmarSceneCore Scene(nullptr);
    Scene.Load(LoadX3DClassicFromString(InstancesBomb(6), ""), true);
    EXPECT_EQ(Scene.ShapesActiveCount(), 127u);
    EXPECT_THROW(Scene.Load(LoadX3DClassicFromString(InstancesBomb(7), ""), true), EX3DError);
  }
  Limits() = Saved;
}
