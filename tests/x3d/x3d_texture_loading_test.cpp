// Texture nodes loading their data: ImageTexture through the shared cache (files in a
// temporary directory), PixelTexture alpha detection, descriptions, the renderer
// resource slot and the MovieTexture duration before loading.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/files/uri.h"
#include "engine/gl/videos.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace {

// Gives each test its own temporary directory and deletes it with its files afterwards. BaseUrl
// names a scene file in that directory that is not written: it serves just as the base against
// which relative texture URLs resolve.
class TTextureDir : public testing::Test {
protected:
  void SetUp() override { Dir = CreatePrivateTemporaryDirectory(); }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  /* Writes a Width x Height RGBA PNG whose pixels all have alpha Alpha. */
  std::string WritePng(const std::string &Name, Cardinal Width, Cardinal Height, Byte Alpha)
  {
    // SetColor takes channels from 0 to 1, so the byte is divided by 255. Alpha 128 goes in as
    // about 0.502. The plain file path is returned, not a URL, which the absolute-name test relies
    // on.
    TRGBAlphaImage Image(Width, Height);
    for (Cardinal Y = 0; Y < Height; ++Y)
      for (Cardinal X = 0; X < Width; ++X)
        Image.SetColor(X, Y, TVector4(1, 0.5f, 0, Alpha / 255.0f));
    const std::string Path = Dir + "/" + Name;
    SaveImage(Image, FilenameToUriSafe(Path));
    return Path;
  }
  std::string BaseUrl() const { return FilenameToUriSafe(Dir + "/scene.x3dv"); }
  std::string Dir;
};

} // namespace

TEST_F(TTextureDir, ImageTextureLoadsPngWithSizeAndAlpha)
{
  WritePng("half.png", 4, 2, 128);
  TImageTextureNode *T = TImageTextureNode::Create("", BaseUrl());
  T->SetUrl({"half.png"});
  // Setting the url does not load anything. The IsTextureImage query on the next line triggers the
  // loading.
  EXPECT_FALSE(T->IsTextureLoaded());
  ASSERT_TRUE(T->IsTextureImage());
  EXPECT_EQ(T->TextureImage()->Width(), 4u);
  EXPECT_EQ(T->TextureImage()->Height(), 2u);
  // An alpha of 128 is neither nearly transparent nor nearly opaque, so the image needs blending.
  // SetAlphaChannel further down overrides this detected value.
  EXPECT_EQ(T->AlphaChannelFinal(), acBlending);
  EXPECT_EQ(T->CacheUsed(), SharedX3DCache());
  EXPECT_EQ(T->TextureUsedFullUrl(), FilenameToUriSafe(Dir + "/half.png"));
  EXPECT_EQ(T->TextureDescription(), "image from file \"" + UriDisplay(T->TextureUsedFullUrl()) + "\"");
  T->SetAlphaChannel(acNone);
  EXPECT_EQ(T->AlphaChannelFinal(), acNone);
  // The node has no parent, so this call destroys it, and it must hand its image back to the
  // shared cache. The emptiness check also needs earlier tests to have released their images.
  T->FreeIfUnused();
  EXPECT_TRUE(SharedX3DCache()->Empty());
}

TEST_F(TTextureDir, TwoNodesShareOneCachedImage)
{
  WritePng("a.png", 2, 2, 255);
  TImageTextureNode *A = TImageTextureNode::Create("", BaseUrl());
  TImageTextureNode *B = TImageTextureNode::Create("", BaseUrl());
  A->SetUrl({"a.png"});
  B->SetUrl({"a.png"});
  // The same pointer from both nodes shows that the file was loaded into the cache once.
  EXPECT_EQ(A->TextureImage(), B->TextureImage());
  // The file has an alpha channel, so even fully opaque pixels give acTest and not acNone.
  EXPECT_EQ(A->AlphaChannelData(), acTest);
  // Unloading A gives up A's reference alone. B's image must stay valid, which the next check
  // reads through B.
  A->SetIsTextureLoaded(false);
  EXPECT_EQ(B->TextureImage()->Width(), 2u);
  A->FreeIfUnused();
  B->FreeIfUnused();
  EXPECT_TRUE(SharedX3DCache()->Empty());
}

TEST_F(TTextureDir, MissingFileWarnsOnceAndDoesNotRetry)
{
  test::TLogCapture Log;
  TImageTextureNode *T = TImageTextureNode::Create("", BaseUrl());
  T->SetUrl({"missing.png"});
  EXPECT_EQ(T->TextureImage(), nullptr);
  EXPECT_FALSE(T->IsTextureImage());
  // A failed attempt also marks the texture as loaded. That is why the two queries above produced
  // one warning and not two.
  EXPECT_TRUE(T->IsTextureLoaded());
  EXPECT_EQ(Log.CountWarnings("Cannot load the texture:"), 1);
  EXPECT_EQ(Log.CountWarnings("missing.png"), 1);
  EXPECT_EQ(T->TextureDescription(), "none");
  // Clearing the flag allows a new attempt, so the next query fails again and brings the count to
  // 2.
  T->SetIsTextureLoaded(false);
  (void)T->TextureImage();
  EXPECT_EQ(Log.CountWarnings("Cannot load the texture:"), 2);
  T->FreeIfUnused();
}

TEST_F(TTextureDir, FirstLoadableUrlWinsAndEarlierFailuresAreLogged)
{
  WritePng("good.png", 3, 1, 255);
  test::TLogCapture Log;
  TImageTextureNode *T = TImageTextureNode::Create("", BaseUrl());
  // The empty entry is skipped, the missing file fails and the third one loads. Since one URL
  // succeeded, the failures go to the log as plain text and not as warnings.
  T->SetUrl({"", "missing.png", "good.png"});
  ASSERT_NE(T->TextureImage(), nullptr);
  EXPECT_EQ(T->TextureUsedFullUrl(), FilenameToUriSafe(Dir + "/good.png"));
  EXPECT_EQ(Log.CountWarnings("Cannot load the texture"), 0);
  const std::string Text = Log.LogText();
  const size_t At =
      Text.find("Some of the texture URLs failed to load, although we found one URL that succeeded:\n"
                "  Empty URL ignored\n  Error ");
  EXPECT_NE(At, std::string::npos) << Text;
  T->FreeIfUnused();
}

TEST_F(TTextureDir, AbsoluteFilenameWarning)
{
  const std::string Path = WritePng("abs.png", 1, 1, 255);
  struct TCase {
    const char *Name;
    std::string Url;
    int Warnings;
    bool Loads;
  };
  // The plain path loads with a warning, and the same file given as a file: URL loads without one.
  // The third form starts with two slashes, so the first directory name is taken as a host and the
  // file is not found.
  const TCase Cases[] = {
      {"absolute file name", Path, 1, true},
      {"file: URL", FilenameToUriSafe(Path), 0, true},
      {"two slashes (relative to the base after them)", "/" + Path, 0, false},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    test::TLogCapture Log;
    TImageTextureNode *T = TImageTextureNode::Create("", BaseUrl());
    T->SetUrl({C.Url});
    EXPECT_EQ(T->IsTextureImage(), C.Loads);
    EXPECT_EQ(Log.CountWarnings("Loaded data from an absolute filename"), C.Warnings);
    T->FreeIfUnused();
  }
}

TEST(X3DTextureLoading, PixelTextureAlphaDetectionTable)
{
  struct TCase {
    const char *Name;
    bool WithAlpha;
    Byte Background, Special;
    TAlphaChannel Expected;
  };
  // Alpha values up to 5 and from 250 upwards count as fully transparent or opaque. Any pixel from
  // 6 to 249 makes the whole image acBlending, and the rows sit on both sides of each limit.
  const TCase Cases[] = {
      {"opaque RGBA", true, 255, 255, acTest},
      {"one pixel alpha 128", true, 255, 128, acBlending},
      {"alpha 0..5 and 250..255 only", true, 255, 5, acTest},
      {"alpha 250", true, 0, 250, acTest},
      {"alpha 6 is blending", true, 255, 6, acBlending},
      {"alpha 249 is blending", true, 0, 249, acBlending},
      {"RGB", false, 255, 255, acNone},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TPixelTextureNode *T = TPixelTextureNode::Create();
    if (C.WithAlpha) {
      auto Image = std::make_unique<TRGBAlphaImage>(4, 2);
      for (Cardinal Y = 0; Y < 2; ++Y)
        for (Cardinal X = 0; X < 4; ++X)
          Image->SetColor(X, Y, TVector4(0, 0, 0, C.Background / 255.0f));
      // One pixel out of eight differs from the background, so the detection has to look at every
      // pixel to find it.
      Image->SetColor(1, 1, TVector4(0, 0, 0, C.Special / 255.0f));
      T->FdImage->SetValue(std::move(Image));
    } else
      T->FdImage->SetValue(std::make_unique<TRGBImage>(4, 2));
    EXPECT_EQ(T->AlphaChannelFinal(), acNone) << "nothing before loading";
    ASSERT_TRUE(T->IsTextureImage());
    EXPECT_NE(T->TextureImage(), &T->FdImage->Value()) << "a copy";
    EXPECT_EQ(T->AlphaChannelFinal(), C.Expected);
    // The pixels come from the node's own field, so the shared cache is not involved.
    EXPECT_EQ(T->CacheUsed(), nullptr);
    T->FreeIfUnused();
  }
}

TEST(X3DTextureLoading, PixelTextureDescription)
{
  TPixelTextureNode *T = TPixelTextureNode::Create();
  // This query already finds the node empty. The description after SetValue must show the new
  // image, so the earlier empty result may not stick.
  EXPECT_FALSE(T->IsTextureImage());
  EXPECT_EQ(T->TextureDescription(), "none");
  T->FdImage->SetValue(std::make_unique<TRGBAlphaImage>(4, 2));
  EXPECT_EQ(T->TextureDescription(), "inlined image (width = 4; height = 2; with alpha = True)");
  T->FreeIfUnused();
}

TEST(X3DTextureLoading, LoadFromImageKeepsTheImageWhenUrlChanges)
{
  TImageTextureNode *T = TImageTextureNode::Create();
  TRGBAlphaImage Image(2, 3);
  // Image is a local variable that the test still owns, so the node has to work on its own copy.
  // The checks below compare the pointers to prove it.
  T->LoadFromImage(&Image, false, "memory:/made.png");
  EXPECT_TRUE(T->IsTextureLoaded());
  ASSERT_NE(T->TextureImage(), nullptr);
  EXPECT_NE(T->TextureImage(), &Image);
  EXPECT_EQ(T->TextureImage()->Height(), 3u);
  EXPECT_EQ(T->TextureUsedFullUrl(), "memory:/made.png");
  // The given URL ends up in the url field, and writing it there must not discard the image that
  // was just set.
  ASSERT_EQ(T->FdUrl->Items().Count(), 1);
  EXPECT_EQ(T->FdUrl->Items()[0], "memory:/made.png");
  EXPECT_EQ(T->CacheUsed(), nullptr);
  T->FreeIfUnused();
}

TEST(X3DTextureLoading, RendererResourceSlot)
{
  // Reports its own destruction through the Freed pointer, so the test can see when the node
  // deletes it. The flag must outlive the resource.
  struct TResource : TInternalRendererResource {
    bool *Freed;
    explicit TResource(bool *F) : Freed(F) {}
    ~TResource() override { *Freed = true; }
  };
  bool Freed = false;
  TGLContextEventList &CloseList = ApplicationProperties().OnGLContextClose();
  // The list of close handlers belongs to the whole application, so the test compares with the
  // count found at the start instead of with 0.
  const Integer Handlers = CloseList.Count();
  TImageTextureNode *T = TImageTextureNode::Create();
  auto *R = new TResource(&Freed);
  T->SetInternalRendererResource(R);
  // Setting the same resource again must neither delete it nor register a second handler.
  T->SetInternalRendererResource(R);
  EXPECT_EQ(T->InternalRendererResource(), R);
  EXPECT_EQ(CloseList.Count(), Handlers + 1) << "registered once";
  // TResource does not override this method, so the call reaches the base class version, which
  // throws.
  EXPECT_THROW(R->UpdateTextureContentsRgbaFloat(1, 1, {}), EInternalError);
  T->FreeInternalRendererResource();
  EXPECT_TRUE(Freed);
  EXPECT_EQ(T->InternalRendererResource(), nullptr);
  Freed = false;
  T->SetInternalRendererResource(new TResource(&Freed));
  // Freeing the first resource left the handler registered, so the second one adds none: the count
  // is still one above the start.
  EXPECT_EQ(CloseList.Count(), Handlers + 1);
  T->FreeIfUnused();
  EXPECT_TRUE(Freed);
  EXPECT_EQ(CloseList.Count(), Handlers) << "the handler left the list with the node";
}

TEST(X3DTextureLoading, MovieTextureCycleIntervalTable)
{
  TMovieTextureNode *M = TMovieTextureNode::Create();
  EXPECT_EQ(M->Duration(), -1);
  EXPECT_EQ(M->CycleInterval(), -1);
  M->SetSpeed(-2);
  // The interval is the duration divided by the absolute speed. The duration is -1 before loading,
  // so speed -2 gives -1 / 2 = -0.5. Speed 0 gives 0 in place of a division by zero.
  EXPECT_EQ(M->CycleInterval(), -0.5);
  M->SetSpeed(0);
  EXPECT_EQ(M->CycleInterval(), 0);
  EXPECT_NE(M->TimeFunctionality(), nullptr);
  EXPECT_EQ(M->TextureDescription(), "none");
  M->FreeIfUnused();
}
