// VRML 1.0 and Inventor 1.0 state nodes read from files: the Inventor ShapeHints
// "hints" field (refused in VRML 1.0 files), and Texture2 taking its image from
// filename (a PNG made in a temporary directory) or, when that fails, from its inline
// image, with its wrapping and its description.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/files/uri.h"
#include "engine/gl/videos.h"
#include "engine/images/encoded_image.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_vrml1.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"
#include "support/log_capture.h"

using namespace zelmar;

// Named, not anonymous: the files of a test batch share one translation unit.
namespace x3d_vrml1_state_nodes {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

// The result is null when the found node is not a T, or when there is no node to cast, so the
// tests assert on it before reading fields. The node belongs to the graph under Root, so the
// pointer must not be used after its TRoot is gone.
template <class T> T *Named(TX3DRootNode &Root, const std::string &Name)
{
  return dynamic_cast<T *>(Root.FindNodeByName(T::StaticClass(), Name, false));
}

TEST(X3DVRML1StateNodes, InventorShapeHintsFlags)
{
  // Each case gives the flags as written and the three separate field values expected from them.
  // SOLID gives ShapeType 1, ORDERED gives VertexOrdering 2 and CONVEX gives FaceType 1; a flag
  // that is absent leaves its field at 0. So "(SOLID | ORDERED)" gives 1, 2, 0. Single flags also
  // cover the form without parentheses.
  struct TCase {
    const char *Hints;
    Integer ShapeType, VertexOrdering, FaceType;
  };
  const TCase Cases[] = {{"(SOLID | ORDERED)", 1, 2, 0},
                         {"NONE", 0, 0, 0},
                         {"CONVEX", 0, 0, 1},
                         {"(SOLID | ORDERED | CONVEX)", 1, 2, 1}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Hints);
    // The Inventor header line is what makes "hints" acceptable here; the same field under a VRML
    // 1.0 header is refused in the next test.
    TRoot Root(LoadX3DClassicFromString(
        std::string("#Inventor V1.0 ascii\nSeparator { DEF H ShapeHints { hints ") + C.Hints + " } }\n",
        "file:///v1/a.iv"));
    auto *H = Named<TShapeHintsNode_1>(*Root, "H");
    ASSERT_NE(H, nullptr);
    EXPECT_EQ(H->FdShapeType->Value(), C.ShapeType);
    EXPECT_EQ(H->FdVertexOrdering->Value(), C.VertexOrdering);
    EXPECT_EQ(H->FdFaceType->Value(), C.FaceType);
  }
  // The ordinary fields still read in Inventor files.
  TRoot Root(LoadX3DClassicFromString(
      "#Inventor V1.0 ascii\nSeparator { DEF H ShapeHints { shapeType SOLID creaseAngle 1 } }\n",
      "file:///v1/a.iv"));
  EXPECT_EQ(Named<TShapeHintsNode_1>(*Root, "H")->FdShapeType->Value(), 1);
}

TEST(X3DVRML1StateNodes, HintsIsNoFieldOfVrml1ShapeHints)
{
  // The capture has to exist before the load, since the warning is raised during reading.
  test::TLogCapture Log;
  // Stays empty if the load does not throw, so the last expectation of this test also proves that
  // an exception came.
  std::string Error;
  try {
    TRoot Root(LoadX3DClassicFromString("#VRML V1.0 ascii\nSeparator { ShapeHints { hints SOLID } }\n",
                                        "file:///v1/a.wrl"));
  } catch (const Exception &E) {
    Error = E.what();
  }
  EXPECT_NE(Log.WarningText().find("inside \"ShapeHints\": got identifier"), std::string::npos)
      << Log.WarningText();
  EXPECT_NE(Error.find("Nothing could be read"), std::string::npos) << Error;
}

// The fixture gives each test its own directory holding picture.png, and reads scenes as if they
// were stored beside it.
class X3DVRML1Texture2 : public ::testing::Test {
protected:
  void SetUp() override
  {
    Dir = CreatePrivateTemporaryDirectory();
    // The file picture is 3 wide and the inline one 2, so the width alone tells which source was
    // used. The red-green steps X * 100 reach 200 at most and fit in a byte.
    TRGBImage Image(3, 2);
    for (Cardinal Y = 0; Y < 2; ++Y)
      for (Cardinal X = 0; X < 3; ++X) {
        *Image.PixelPtr(X, Y) = TVector3Byte(255, Byte(X * 100), 0);
      }
    SaveImage(Image, FilenameToUriSafe(Dir + "/picture.png"));
  }
  // GoogleTest also calls this after a fatal assertion in the test body, so the directory does not
  // outlive a failed test.
  void TearDown() override { std::filesystem::remove_all(Dir); }
  TRoot Read(const std::string &Body)
  {
    // main.wrl is never written. Its URL only serves as the base against which a relative filename
    // such as "picture.png" is resolved.
    return TRoot(LoadX3DClassicFromString("#VRML V1.0 ascii\nSeparator { " + Body + " }\n",
                                          FilenameToUriSafe(Dir + "/main.wrl")));
  }
  std::string Dir;
};

TEST_F(X3DVRML1Texture2, ImageFromFilenameElseInline)
{
  // An opaque 2x2 inline picture (one byte per pixel: grey).
  const std::string Inline = "image 2 2 1 0xFF 0x80 0x40 0x00";
  struct TCase {
    const char *Name;
    std::string Fields;
    Cardinal Width; // 0: no image
    bool FromFile;
    int Warnings;
    std::string Description; // "DIR" stands for the directory's URL
  };
  // The file wins whenever it loads, even with an inline image present. With "missing.png" and an
  // inline image, loading fails with one warning and the width is 2 from the inline data, yet the
  // description still names the file that was tried.
  const TCase Cases[] = {
      {"file", "filename \"picture.png\"", 3, true, 0, "file \"DIR/picture.png\""},
      {"file and inline", "filename \"picture.png\" " + Inline, 3, true, 0,
       "file \"DIR/picture.png\" (and inlined (width = 2; height = 2; with alpha = False))"},
      {"missing file, inline", "filename \"missing.png\" " + Inline, 2, false, 1,
       "file \"DIR/missing.png\" (and inlined (width = 2; height = 2; with alpha = False))"},
      {"missing file only", "filename \"missing.png\"", 0, false, 1, "file \"DIR/missing.png\""},
      {"inline only", Inline, 2, false, 0, "inlined (width = 2; height = 2; with alpha = False)"},
      {"nothing", "", 0, false, 0, "none"},
  };
  const std::string DirUrl = FilenameToUriSafe(Dir);
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new capture for each case, so that the warning count starts from zero.
    test::TLogCapture Log;
    TRoot Root = Read("DEF T Texture2 { " + C.Fields + " }");
    auto *T = Named<TTexture2Node_1>(*Root, "T");
    ASSERT_NE(T, nullptr);
    // The image is requested before the cache, URL and warnings are checked, so those checks see
    // the state after loading.
    TEncodedImage *Image = T->TextureImage();
    if (C.Width == 0) {
      EXPECT_EQ(Image, nullptr);
    } else {
      ASSERT_NE(Image, nullptr);
      EXPECT_EQ(Image->Width(), C.Width);
    }
    // The cache and the full URL are set only when the picture came from the file; falling back to
    // the inline image leaves both empty.
    EXPECT_EQ(T->CacheUsed() != nullptr, C.FromFile);
    EXPECT_EQ(T->TextureUsedFullUrl().empty(), !C.FromFile);
    EXPECT_EQ(Log.CountWarnings("when loading texture from URL"), C.Warnings) << Log.WarningText();
    std::string Expected = C.Description;
    // Descriptions without the placeholder, such as "none", must skip this, because replace()
    // throws when given npos as its position.
    if (const auto At = Expected.find("DIR"); At != std::string::npos)
      Expected.replace(At, 3, DirUrl);
    EXPECT_EQ(T->TextureDescription(), Expected);
  }
}

TEST_F(X3DVRML1Texture2, WrapGivesRepeat)
{
  // A gives the two axes different values, so mixing up S and T would fail; B gives neither and
  // checks that both default to repeating.
  TRoot Root = Read("DEF A Texture2 { wrapS CLAMP wrapT REPEAT } DEF B Texture2 { }");
  auto *A = Named<TTexture2Node_1>(*Root, "A");
  auto *B = Named<TTexture2Node_1>(*Root, "B");
  ASSERT_NE(A, nullptr);
  ASSERT_NE(B, nullptr);
  EXPECT_FALSE(A->RepeatS());
  EXPECT_TRUE(A->RepeatT());
  EXPECT_TRUE(B->RepeatS());
  EXPECT_TRUE(B->RepeatT());
}

} // namespace x3d_vrml1_state_nodes
