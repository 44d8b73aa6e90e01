// The warm-up of the model cache from a project settings file: each "scene" element
// loads its model into the shared node cache once (a URL listed twice leaves the
// second scene empty), names the scenes SceneCache1, 2, ..., and the references go
// back to the cache with the container.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/controls/project_settings.h"
#include "engine/files/uri.h"
#include "engine/ui/container.h"
#include "engine/viewport/scene_cache.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::TTempDir;

namespace scene_cache_test {

// Runs a settings file written to a temporary directory through a container's LoadProjectSettings,
// then finds the warm-up component the container gained and inspects its scenes. The model cache
// is shared by the whole process, so the first test checks that its model is absent beforehand and
// asks the cache again once the container is destroyed. The second test expects a bad settings
// file to throw out of the same call. The container needs no window, as its size is fixed.
class THeadlessContainer : public TZelmarContainer {
public:
  THeadlessContainer() : TZelmarContainer(nullptr) {}
  Integer Width() const override { return 400; }
  Integer Height() const override { return 300; }
};

// Returns a plain file path; callers turn it into a URI with FilenameToUriSafe before handing it
// to the engine.
std::string Write(TTempDir &Dir, const std::string &Name, const std::string &Text)
{
  const std::string File = Dir.File(Name);
  std::FILE *F = std::fopen(File.c_str(), "wb");
  std::fputs(Text.c_str(), F);
  std::fclose(F);
  return File;
}

// Returns the first component whose dynamic type matches, or null if there is none, so the caller
// asserts the result before using it.
TWarmupCache *WarmupCacheOf(TZelmarContainer &Container)
{
  for (Integer I = 0; I < Container.ComponentCount(); ++I)
    if (auto *C = dynamic_cast<TWarmupCache *>(Container.Components(I)))
      return C;
  return nullptr;
}

TEST(SceneCache, WarmUpLoadsEachModelOnce)
{
  TTempDir Dir;
  const std::string Model = "#X3D V3.2 utf8\nPROFILE Interchange\nShape { geometry Box { size 2 4 6 } }\n";
  // A and B hold the same text under different names. The cache goes by URL and not by content, so
  // B gets an entry of its own.
  const std::string A = FilenameToUriSafe(Write(Dir, "a.x3dv", Model));
  const std::string B = FilenameToUriSafe(Write(Dir, "b.x3dv", Model));
  const std::string Settings = Write(Dir, "ZelmarSettings.xml", R"(<?xml version="1.0"?>
<zelmar_settings>
  <warmup_cache>
    <scene url="a.x3dv" />
    <scene url="a.x3dv" />
    <scene url="b.x3dv" />
  </warmup_cache>
</zelmar_settings>
)");
  ASSERT_FALSE(SharedX3DCache()->IsCached(A));
  {
    THeadlessContainer Container;
    Container.LoadProjectSettings(FilenameToUriSafe(Settings));
    TWarmupCache *Cache = WarmupCacheOf(Container);
    ASSERT_NE(Cache, nullptr);
    // The repeated URL still makes an object of its own: three entries, not two.
    ASSERT_EQ(Cache->CachedObjects.size(), 3u);
    TSceneFromCache *Scenes[3];
    for (int I = 0; I < 3; ++I) {
      Scenes[I] = dynamic_cast<TSceneFromCache *>(Cache->CachedObjects[size_t(I)].get());
      ASSERT_NE(Scenes[I], nullptr);
    }
    // The numbering may already have advanced in this process, so the first number is read from
    // the name instead of being taken as 1.
    const std::string First = Scenes[0]->Name();
    ASSERT_EQ(First.rfind("SceneCache", 0), 0u) << First;
    // "SceneCache" has 10 characters, so "SceneCache7" gives 7 and the next two scenes must end in
    // 8 and 9.
    const int N = std::stoi(First.substr(10));
    EXPECT_EQ(Scenes[1]->Name(), "SceneCache" + std::to_string(N + 1));
    EXPECT_EQ(Scenes[2]->Name(), "SceneCache" + std::to_string(N + 2));

    EXPECT_NE(Scenes[0]->CachedNode(), nullptr);
    EXPECT_EQ(Scenes[1]->CachedNode(), nullptr) << "already cached: the second scene stays empty";
    EXPECT_NE(Scenes[2]->CachedNode(), nullptr);
    EXPECT_EQ(SharedX3DCache()->References(A), 1);
    EXPECT_EQ(SharedX3DCache()->References(B), 1);
    const TBox3D Box = Scenes[0]->LocalBoundingBox();
    ASSERT_FALSE(Box.IsEmpty());
    // The box's three sizes differ, so 6 can only be its Z size.
    EXPECT_FLOAT_EQ(Box.SizeZ(), 6);
    EXPECT_TRUE(Scenes[1]->LocalBoundingBox().IsEmpty());
  }
  // The scene pointers died with the inner scope; from here on only the shared cache may be asked.
  EXPECT_EQ(SharedX3DCache()->References(A), 0) << "freed with the container";
  EXPECT_FALSE(SharedX3DCache()->IsCached(B));
}

TEST(SceneCache, ASceneWithoutUrlIsAnError)
{
  TTempDir Dir;
  const std::string Settings = Write(
      Dir, "ZelmarSettings.xml", "<zelmar_settings><warmup_cache><scene /></warmup_cache></zelmar_settings>");
  THeadlessContainer Container;
  EXPECT_THROW(Container.LoadProjectSettings(FilenameToUriSafe(Settings)), Exception);
}

} // namespace scene_cache_test
