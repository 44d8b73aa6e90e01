// The font-texture cache: one PixelTexture per (font, blending) pair, shared with
// reference counts, and the X3D library's shutdown that waits for the shared cache
// to be empty.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/exceptions.h"
#include "engine/files/uri.h"
#include "engine/fonts/embedded_fonts.h"
#include "engine/fonts/fonts.h"
#include "engine/fonts/texture_font_data.h"
#include "engine/images/images.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/x3d_initialization.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

// Named, not anonymous: the files of a test batch share one translation unit.
namespace x3d_font_textures {

/* A font using the embedded 3D text data (not owned). */
class X3DFontTexturesCache : public ::testing::Test {
protected:
  void SetUp() override { Font.Load(&Font_DefaultText3D(), false); }
  TZelmarFont Font{nullptr};
};

TEST_F(X3DFontTexturesCache, OneTexturePerFontAndBlending)
{
  TX3DFontTexturesCache &Cache = *SharedX3DCache();
  TInternalReusedPixelTextureNode *Blend = Cache.LoadFontTexture(&Font, true);
  TInternalReusedPixelTextureNode *Test = Cache.LoadFontTexture(&Font, false);
  TInternalReusedPixelTextureNode *Again = Cache.LoadFontTexture(&Font, true);
  ASSERT_NE(Blend, nullptr);
  EXPECT_NE(Blend, Test);
  EXPECT_EQ(Again, Blend);
  EXPECT_EQ(Cache.FontTextureReferences(Blend), 2);
  EXPECT_EQ(Cache.FontTextureReferences(Test), 1);
  EXPECT_EQ(Blend->FdAlphaChannel->Value(), "BLENDING");
  EXPECT_EQ(Test->FdAlphaChannel->Value(), "TEST");
  EXPECT_TRUE(Blend->RepeatS());
  EXPECT_TRUE(Blend->RepeatT());
  const TEncodedImage &Image = Blend->FdImage->Value();
  EXPECT_EQ(Image.ClassType(), TGrayscaleAlphaImage::StaticClass());
  EXPECT_EQ(Image.Width(), Font.FontData()->Image().Width());
  EXPECT_EQ(Image.Height(), Font.FontData()->Image().Height());
  EXPECT_FALSE(Cache.Empty());

  // A second font object is a separate entry, even over the same data.
  TZelmarFont Other(nullptr);
  Other.Load(&Font_DefaultText3D(), false);
  TInternalReusedPixelTextureNode *OtherBlend = Cache.LoadFontTexture(&Other, true);
  EXPECT_NE(OtherBlend, Blend);
  Cache.FreeFontTexture(OtherBlend);
  EXPECT_EQ(OtherBlend, nullptr);

  TInternalReusedPixelTextureNode *None = nullptr;
  Cache.FreeFontTexture(None); // nothing
  Cache.FreeFontTexture(Again);
  EXPECT_EQ(Again, nullptr);
  EXPECT_EQ(Cache.FontTextureReferences(Blend), 1);
  EXPECT_EQ(Blend->FdAlphaChannel->Value(), "BLENDING"); // still alive
  TInternalReusedPixelTextureNode *Kept = Blend;
  Cache.FreeFontTexture(Blend);
  Cache.FreeFontTexture(Test);
  EXPECT_EQ(Cache.FontTextureReferences(Kept), 0);
  EXPECT_TRUE(Cache.Empty());
  // Released already: the cache no longer knows it (the pointer is only compared).
  const std::string Message = MessageOf<EInternalError>([&] { Cache.FreeFontTexture(Kept); });
  EXPECT_NE(Message.find("FreeFontTexture: no reference found for font texture"), std::string::npos)
      << Message;
}

TEST_F(X3DFontTexturesCache, FontWithoutDataAndLogLines)
{
  TX3DFontTexturesCache &Cache = *SharedX3DCache();
  TZelmarFont Empty(nullptr);
  const std::string Message = MessageOf<Exception>([&] { Cache.LoadFontTexture(&Empty, true); });
  EXPECT_EQ(Message, "Only loaded fonts can be used with TX3DFontTexturesCache.LoadFontTexture");
  EXPECT_TRUE(Cache.Empty());

  TLogCapture Log;
  Cache.LogReferenceCounts = true;
  TInternalReusedPixelTextureNode *A = Cache.LoadFontTexture(&Font, false);
  TInternalReusedPixelTextureNode *B = Cache.LoadFontTexture(&Font, false);
  Cache.FreeFontTexture(A);
  Cache.FreeFontTexture(B);
  Cache.LogReferenceCounts = false;
  EXPECT_EQ(Log.CountLines("blending False : 1"), 2) << Log.LogText();
  EXPECT_EQ(Log.CountLines("blending False : 2"), 1) << Log.LogText();
  EXPECT_EQ(Log.CountLines("blending False : 0"), 1) << Log.LogText();
}

TEST(X3DSharedCache, EmptyCallbackAfterTheLastModel)
{
  TTempDir Dir;
  WriteFile(Dir.File("m.wrl"), "#VRML V2.0 utf8\nGroup { }\n");
  const std::string Url = FilenameToUriSafe(Dir.File("m.wrl"));
  TX3DFontTexturesCache &Cache = *SharedX3DCache();
  int Calls = 0;
  Cache.OnEmpty = [&Calls] { ++Calls; };
  TX3DRootNode *A = Cache.LoadNode(Url);
  TX3DRootNode *B = Cache.LoadNode(Url);
  Cache.FreeNode(A);
  EXPECT_EQ(Calls, 0);
  Cache.FreeNode(B);
  EXPECT_EQ(Calls, 1);
  EXPECT_FALSE(Cache.OnEmpty); // called once, then cleared
}

TEST_F(X3DFontTexturesCache, ShutdownWaitsForTheLastFontTexture)
{
  ASSERT_EQ(TexturesVideosCache, SharedX3DCache());
  TInternalReusedPixelTextureNode *Texture = SharedX3DCache()->LoadFontTexture(&Font, true);
  FinalizeZelmarX3D();
  // Deferred: the registry, the traversal globals and the cache are all still there.
  ASSERT_NE(SharedX3DCache(), nullptr);
  EXPECT_NE(NodesManager(), nullptr);
  EXPECT_NE(NodesManager()->FindClassByX3DType("Transform", TX3DVersion{4, 0}), nullptr);
  EXPECT_EQ(SharedX3DCache()->FontTextureReferences(Texture), 1);
  SharedX3DCache()->FreeFontTexture(Texture);
  EXPECT_EQ(SharedX3DCache(), nullptr);
  EXPECT_EQ(TexturesVideosCache, nullptr);
  EXPECT_EQ(NodesManager(), nullptr);
  // Back to a started library for the tests that follow.
  InitializeZelmarX3D();
  ASSERT_NE(SharedX3DCache(), nullptr);
  EXPECT_TRUE(SharedX3DCache()->Empty());
  // Nothing held: the shutdown frees at once.
  FinalizeZelmarX3D();
  EXPECT_EQ(SharedX3DCache(), nullptr);
  InitializeZelmarX3D();
}

} // namespace x3d_font_textures
