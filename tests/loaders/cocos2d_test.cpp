// Cocos2d sprite sheets (property-list XML) on plists written here, through LoadNode.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/exceptions.h"
#include "engine/files/uri.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/loaders/cocos2d_loader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace zelmar {
namespace {

using namespace test;

// Components are compared with ==, without a tolerance, so the expected values in these tests have
// to be ones the loader's arithmetic hits exactly, such as 0.25 or 84/128. A mismatch reports both
// vectors, which a plain bool inside EXPECT_TRUE could not show.
testing::AssertionResult Same(const TVector3 &A, const TVector3 &B)
{
  if (A[0] == B[0] && A[1] == B[1] && A[2] == B[2])
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << A[0] << ", " << A[1] << ", " << A[2] << ") is not (" << B[0]
                                     << ", " << B[1] << ", " << B[2] << ")";
}

testing::AssertionResult Same(const TVector2 &A, const TVector2 &B)
{
  if (A[0] == B[0] && A[1] == B[1])
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << A[0] << ", " << A[1] << ") is not (" << B[0] << ", " << B[1]
                                     << ")";
}

/* A plist with the given frames dict content and metadata content. */
std::string Plist(const std::string &Frames, const std::string &Metadata)
{
  // The frames dict stands before the metadata dict, so a reader going from front to back meets
  // the frames before it knows the format and the sheet size that the frames depend on.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\"><dict>"
         "<key>frames</key><dict>" +
         Frames + "</dict><key>metadata</key><dict>" + Metadata + "</dict></dict></plist>";
}

// The default size {128,64} is the divisor behind the expected texture coordinates: a frame edge
// at x 32 gives 32 / 128 = 0.25. Tests that need a bad or zero size, or another texture name, pass
// their own; the same name goes into both texture keys.
std::string Meta(int Format, const std::string &Size = "{128,64}", const std::string &Texture = "sheet.png")
{
  return "<key>format</key><integer>" + std::to_string(Format) +
         "</integer><key>realTextureFileName</key><string>" + Texture + "</string><key>size</key><string>" +
         Size + "</string><key>textureFileName</key><string>" + Texture + "</string>";
}

// Extra comes last in the dict, so it can repeat a key already written. The run_01 frame does so
// with sourceSize, {32,32} and then {40,40}, and the expected anchor (20 - 5) / 30 uses half of
// 40, so the later value has to win.
std::string Frame2(const std::string &Name, const std::string &Rect, const std::string &Extra = "")
{
  return "<key>" + Name + "</key><dict><key>frame</key><string>" + Rect +
         "</string><key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{32,32}</string>" +
         Extra + "</dict>";
}

// The key names differ from those of Frame2, so this helper goes with Meta(3) and Frame2 with
// Meta(2). The one exception is the format 1 case, where Frame3 text must load because that
// version is read as 3.
std::string Frame3(const std::string &Name, const std::string &Rect, const std::string &Extra = "")
{
  return "<key>" + Name + "</key><dict><key>textureRect</key><string>" + Rect +
         "</string><key>spriteSourceSize</key><string>{32,32}</string>" + Extra + "</dict>";
}

// Relies on the shape being the first child of the root. The result is null if that child is not a
// shape, which also records a failure, or if its geometry is not a triangle set. The pointer
// belongs to the graph and is valid only while Root lives.
TTriangleSetNode *GeometryOf(TX3DRootNode &Root)
{
  auto *Shape = dynamic_cast<TShapeNode *>(Root.FdChildren->Items(0));
  EXPECT_NE(Shape, nullptr);
  return Shape ? dynamic_cast<TTriangleSetNode *>(Shape->FdGeometry->Value()) : nullptr;
}

// Follows one sheet with two animations of two frames through the whole result: the still shape
// showing the first frame, then a time sensor, a coordinate interpolator and a texture coordinate
// interpolator for each animation.
TEST(Cocos2d, FourFramesAnimationsBoxAndTexture)
{
  TTempDir Dir;
  const std::string Frames =
      Frame2("walk_01.png", "{{0,0},{32,32}}") + Frame2("walk_02.png", "{{32,0},{32,32}}") +
      Frame2("run_01.png", "{{64,0},{30,20}}",
             "<key>rotated</key><true/><key>sourceColorRect</key><string>{{5,10},{30,20}}</string>"
             "<key>sourceSize</key><string>{40,40}</string>") +
      Frame2("run_02.png", "{{0,32},{100,50}}",
             "<key>anchor</key><string>{0,1}</string><key>rotated</key><false/>");
  // No sheet.png is written here. The metadata gives a positive size, so the load must succeed,
  // and without a warning, although the image does not exist.
  WriteFile(Dir.File("hero.plist"), Plist(Frames, Meta(2)));
  TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root(LoadNode(FilenameToUriSafe(Dir.File("hero.plist"))));
  EXPECT_EQ(Log.Warnings().size(), 0u);
  // One shape and three nodes for each of the two animations: 1 + 2 * 3 = 7. This is an ASSERT
  // because the child indices up to 6 below depend on it.
  ASSERT_EQ(Root->FdChildren->GetCount(), 7);

  TTriangleSetNode *Geometry = GeometryOf(*Root);
  ASSERT_NE(Geometry, nullptr);
  // The sprite must not be solid, or its back face would be culled and it would vanish when seen
  // from behind.
  EXPECT_FALSE(Geometry->Solid());
  auto *Coord = dynamic_cast<TCoordinateNode *>(Geometry->FdCoord->Value());
  auto *TexCoord = dynamic_cast<TTextureCoordinateNode *>(Geometry->FdTexCoord->Value());
  ASSERT_NE(Coord, nullptr);
  ASSERT_NE(TexCoord, nullptr);
  EXPECT_EQ(Coord->X3DName(), "coord");
  // The first frame, 32 x 32 centred on the origin: top left, top right, bottom right ...
  const TVector3List &P = Coord->FdPoint->Items();
  ASSERT_EQ(P.Count(), 6);
  // Six points make two triangles. Indices 0 and 2 are opposite corners of the frame in the first
  // triangle, and index 5 closes the second one at the bottom left.
  EXPECT_TRUE(Same(P[0], TVector3(-16, 16, 0)));
  EXPECT_TRUE(Same(P[2], TVector3(16, -16, 0)));
  EXPECT_TRUE(Same(P[5], TVector3(-16, -16, 0)));
  const TVector2List &T = TexCoord->FdPoint->Items();
  ASSERT_EQ(T.Count(), 6);
  // Plist rectangles count y down from the top of the sheet, texture coordinates count up from the
  // bottom. The top edge at y 0 becomes 1 - 0 / 64 = 1, and the bottom right corner (32, 32)
  // becomes (32 / 128, 1 - 32 / 64) = (0.25, 0.5).
  EXPECT_TRUE(Same(T[0], TVector2(0, 1)));
  EXPECT_TRUE(Same(T[2], TVector2(0.25f, 0.5f)));
  auto *Shape = static_cast<TShapeNode *>(Root->FdChildren->Items(0));
  auto *Texture = dynamic_cast<TImageTextureNode *>(
      static_cast<TAppearanceNode *>(Shape->FdAppearance->Value())->FdTexture->Value());
  ASSERT_NE(Texture, nullptr);
  EXPECT_EQ(Texture->FdUrl->Items()[0], FilenameToUriSafe(Dir.File("sheet.png")));

  auto *Walk = dynamic_cast<TTimeSensorNode *>(Root->FdChildren->Items(1));
  ASSERT_NE(Walk, nullptr);
  // The animation name is the frame name without its extension, trailing digits and separator, so
  // walk_01.png and walk_02.png both fall under "walk".
  EXPECT_EQ(Walk->X3DName(), "walk");
  // Without an fps setting the rate is 8 frames per second, so two frames last 2 / 8 = 0.25
  // seconds.
  EXPECT_DOUBLE_EQ(Walk->CycleInterval(), 0.25);
  auto *WalkCoord = dynamic_cast<TCoordinateInterpolatorNode *>(Root->FdChildren->Items(2));
  ASSERT_NE(WalkCoord, nullptr);
  EXPECT_EQ(WalkCoord->X3DName(), "walk_Coord");
  // Frame k holds from k / n to (k + 1) / n: keys 0, 0.5, 0.5, 1, two value sets per frame.
  ASSERT_EQ(WalkCoord->FdKey->Items().Count(), 4);
  EXPECT_EQ(WalkCoord->FdKey->Items()[1], 0.5f);
  EXPECT_EQ(WalkCoord->FdKey->Items()[3], 1.0f);
  // Two frames, two value sets per frame to hold the picture still, and six points per set: 2 * 2
  // * 6 = 24.
  EXPECT_EQ(WalkCoord->FdKeyValue->Items().Count(), 24);
  auto *WalkTex = dynamic_cast<TCoordinateInterpolator2DNode *>(Root->FdChildren->Items(3));
  ASSERT_NE(WalkTex, nullptr);
  // The first frame fills items 0 to 11 with its two sets, so item 12 is the top left corner of
  // walk_02: x 32 / 128 = 0.25, y at the top edge.
  EXPECT_TRUE(Same(WalkTex->FdKeyValue->Items()[12], TVector2(0.25f, 1)));

  auto *Run = dynamic_cast<TTimeSensorNode *>(Root->FdChildren->Items(4));
  ASSERT_NE(Run, nullptr);
  EXPECT_EQ(Run->X3DName(), "run");
  auto *RunCoord = dynamic_cast<TCoordinateInterpolatorNode *>(Root->FdChildren->Items(5));
  auto *RunTex = dynamic_cast<TCoordinateInterpolator2DNode *>(Root->FdChildren->Items(6));
  ASSERT_NE(RunCoord, nullptr);
  ASSERT_NE(RunTex, nullptr);
  // Anchor from the colour rectangle: ((20 - 5) / 30, (20 - 10) / 20) = (0.5, 0.5).
  EXPECT_TRUE(Same(RunCoord->FdKeyValue->Items()[0], TVector3(-15, 10, 0)));
  // The anchor is the middle of the 30 x 20 rectangle, so the corners lie 15 and 10 away from the
  // origin.
  EXPECT_TRUE(Same(RunCoord->FdKeyValue->Items()[2], TVector3(15, -10, 0)));
  // Rotated: the first corner is (X + H, Y).
  EXPECT_TRUE(Same(RunTex->FdKeyValue->Items()[0], TVector2(84.0f / 128, 1)));
  // Anchor {0,1} on 100 x 50: x from 0 to 100, y from 0 to 50.
  EXPECT_TRUE(Same(RunCoord->FdKeyValue->Items()[12], TVector3(0, 50, 0)));
  // Items 12 and 14 are the first and third corners of run_02, after the 12 values of run_01.
  // Anchor y counts from the top, so y 1 puts the bottom edge at 0 and the top edge at 50.
  EXPECT_TRUE(Same(RunCoord->FdKeyValue->Items()[14], TVector3(100, 0, 0)));
  // Four routes per animation: the sensor drives two interpolators, and each of these drives one
  // coordinate node.
  EXPECT_EQ(Root->RoutesCount(), 8);
}

// The metadata has no size, so 64 x 32 must come from the image file. The frame at {16,16} then
// starts at (16 / 64, 1 - 16 / 32) = (0.25, 0.5) and ends at (32 / 64, 1 - 32 / 32) = (0.5, 0).
TEST(Cocos2d, SizeFromTheImage)
{
  TTempDir Dir;
  {
    TRGBAlphaImage Image(64, 32, 1);
    SaveImage(Image, FilenameToUriSafe(Dir.File("sheet.png")));
  }
  // The metadata is spelled out because Meta always writes a size. It also leaves out
  // realTextureFileName, so textureFileName alone has to be enough to find the image.
  WriteFile(
      Dir.File("a.cocos2d-plist"),
      Plist(Frame3("a.png", "{{16,16},{16,16}}"),
            "<key>format</key><integer>3</integer><key>textureFileName</key><string>sheet.png</string>"));
  TX3DNodeOwner<TX3DRootNode> Root(LoadNode(FilenameToUriSafe(Dir.File("a.cocos2d-plist"))));
  const TVector2List &T =
      static_cast<TTextureCoordinateNode *>(GeometryOf(*Root)->FdTexCoord->Value())->FdPoint->Items();
  EXPECT_TRUE(Same(T[0], TVector2(0.25f, 0.5f)));
  EXPECT_TRUE(Same(T[2], TVector2(0.5f, 0)));
}

TEST(Cocos2d, WarningsAndDefinedResults)
{
  TTempDir Dir;
  // A null Warning means that no warning at all may appear; otherwise exactly one must contain the
  // text. FirstCorner is the top left point of the still shape.
  struct TCase {
    const char *Name, *Anchor;
    std::string Text;
    const char *Warning;
    double CycleInterval;
    TVector3 FirstCorner;
  };
  const std::string A = Frame3("a.png", "{{0,0},{32,32}}");
  // One frame at the default 8 per second gives 1 / 8 = 0.125; two frames at 12.5 give 2 / 12.5 =
  // 0.16. The setting's name is matched whatever its case. The offset {8,0} moves the left edge
  // from -16 to -8, while malformed optional values fall back to the centred -16. The zero-width
  // frame is written first, so the shape must come from the frame after it. In the mixed case a2
  // follows b1 and is dropped, which keeps animation a at 0.125.
  const TCase Cases[] = {
      {"fps from the anchor",
       "#FPS:12.5",
       Plist(A + Frame3("a2.png", "{{0,0},{32,32}}"), Meta(3)),
       nullptr,
       0.16,
       {-16, 16, 0}},
      {"fps 0 keeps the default",
       "#fps:0",
       Plist(A, Meta(3)),
       "Frames per second must be positive",
       0.125,
       {-16, 16, 0}},
      {"negative fps keeps the default",
       "#fps:-3",
       Plist(A, Meta(3)),
       "Frames per second must be positive",
       0.125,
       {-16, 16, 0}},
      {"unknown setting", "#speed:2", Plist(A, Meta(3)), "Unknown setting (speed)", 0.125, {-16, 16, 0}},
      {"sprite offset",
       "",
       Plist(Frame3("a.png", "{{0,0},{32,32}}", "<key>spriteOffset</key><string>{8,0}</string>"), Meta(3)),
       nullptr,
       0.125,
       {-8, 16, 0}},
      {"malformed sprite offset counts as absent",
       "",
       Plist(Frame3("a.png", "{{0,0},{32,32}}", "<key>spriteOffset</key><string>{8;0}</string>"), Meta(3)),
       "Invalid dual value",
       0.125,
       {-16, 16, 0}},
      {"malformed colour rectangle counts as absent",
       "",
       Plist(Frame2("a.png", "{{0,0},{32,32}}", "<key>sourceColorRect</key><string>{{5,10},{30,20}</string>"),
             Meta(2)),
       "Invalid quad value",
       0.125,
       {-16, 16, 0}},
      {"format 1 read as 3", "", Plist(A, Meta(1)), "Unsupported format version 1", 0.125, {-16, 16, 0}},
      {"zero-width frame skipped",
       "",
       Plist(Frame3("z.png", "{{0,0},{0,32}}") + A, Meta(3)),
       "Frame of size 0 x 32 skipped",
       0.125,
       {-16, 16, 0}},
      {"mixed animation tags",
       "",
       Plist(A + Frame3("b1.png", "{{0,0},{32,32}}") + Frame3("a2.png", "{{0,0},{32,32}}") +
                 Frame3("b2.png", "{{0,0},{32,32}}"),
             Meta(3)),
       "Mixed animations tags (animation: a)",
       0.125,
       {-16, 16, 0}},
      {"name of digits only",
       "",
       Plist(Frame3("12.png", "{{0,0},{32,32}}"), Meta(3)),
       "Incorrect animation name (12.png)",
       0.125,
       {-16, 16, 0}},
      {"premultiplied alpha",
       "",
       Plist(A, Meta(3) + "<key>premultiplyAlpha</key><true/>"),
       "premultiplyAlpha is specified",
       0.125,
       {-16, 16, 0}},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    WriteFile(Dir.File("w.plist"), C.Text);
    TLogCapture Log;
    // The anchor is appended after the file name has become a URL, so that its # starts a fragment
    // with settings instead of being part of the name.
    TX3DNodeOwner<TX3DRootNode> Root(LoadNode(FilenameToUriSafe(Dir.File("w.plist")) + C.Anchor));
    if (C.Warning)
      EXPECT_EQ(Log.CountWarnings(C.Warning), 1);
    else
      EXPECT_EQ(Log.Warnings().size(), 0u);
    // Child 1 is the sensor of the first animation in each of these cases, including the one whose
    // frame name has only digits.
    auto *Sensor = dynamic_cast<TTimeSensorNode *>(Root->FdChildren->Items(1));
    ASSERT_NE(Sensor, nullptr);
    EXPECT_NEAR(Sensor->CycleInterval(), C.CycleInterval, 1e-6);
    EXPECT_TRUE(Same(static_cast<TCoordinateNode *>(GeometryOf(*Root)->FdCoord->Value())->FdPoint->Items()[0],
                     C.FirstCorner));
  }
  {
    // The skipped a2 and b2 leave a and b with one frame each, added once.
    WriteFile(Dir.File("w.plist"), Cases[9].Text);
    TLogCapture Log;
    TX3DNodeOwner<TX3DRootNode> Root(LoadNode(FilenameToUriSafe(Dir.File("w.plist"))));
    EXPECT_EQ(Root->FdChildren->GetCount(), 7);
    EXPECT_EQ(Log.CountWarnings("Mixed animations tags"), 2);
  }
  EXPECT_EQ(Cocos2dAnimationName("walk-.png"), "walk");
  // Removing the separator here would leave an empty name, so it is kept.
  EXPECT_EQ(Cocos2dAnimationName("_1.png"), "_");
}

TEST(Cocos2d, HostileFilesRefused)
{
  TTempDir Dir;
  const std::string A = Frame3("a.png", "{{0,0},{32,32}}");
  struct TCase {
    const char *Name, *Anchor;
    std::string Text;
  };
  // Structural errors must end in an exception, while the odd optional values of the test before
  // only warn. The line is fine for fps too: "#fps:0" warns, but "#fps:abc" is refused. In the
  // entity case e stands for the word metadata, so expanding it would supply the very key the
  // document otherwise lacks.
  const TCase Cases[] = {
      {"no plist", "", "<dict/>"},
      {"no dict", "", "<plist version=\"1.0\"><array/></plist>"},
      {"key expected", "", "<plist><dict><string>x</string><dict/></dict></plist>"},
      {"dict expected", "", "<plist><dict><key>frames</key><string>x</string></dict></plist>"},
      {"version 1 textures", "",
       "<plist><dict><key>textures</key><dict/><key>frames</key><dict/><key>metadata</key><dict/></dict></"
       "plist>"},
      {"no metadata", "", "<plist><dict><key>frames</key><dict/></dict></plist>"},
      {"no frames", "", "<plist><dict><key>metadata</key><dict>" + Meta(3) + "</dict></dict></plist>"},
      {"metadata value missing", "", Plist(A, Meta(3) + "<key>format</key>")},
      {"frame data incomplete", "",
       Plist("<key>a</key><dict><key>textureRect</key><string>{{0,0},{1,1}}</string></dict>", Meta(3))},
      {"malformed frame rectangle", "", Plist(Frame3("a.png", "{0,0,1,1}"), Meta(3))},
      {"frame number not a number", "", Plist(Frame3("a.png", "{{0,0},{x,1}}"), Meta(3))},
      {"invalid size", "", Plist(A, Meta(3, "{128}"))},
      {"size not a number", "", Plist(A, Meta(3, "{128,y}"))},
      {"no texture name", "",
       Plist(A, "<key>format</key><integer>3</integer><key>size</key><string>{4,4}</string>")},
      {"size 0 and no image file", "", Plist(A, Meta(3, "{0,0}"))},
      {"fps not a number", "#fps:abc", Plist(A, Meta(3))},
      {"internal entity not expanded", "",
       "<!DOCTYPE plist [<!ENTITY e "
       "\"metadata\">]><plist><dict><key>frames</key><dict/><key>&e;</key><dict>" +
           Meta(3) + "</dict></dict></plist>"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    WriteFile(Dir.File("bad.plist"), C.Text);
    TLogCapture Log;
    // The owner inside the macro frees the graph if a load unexpectedly succeeds, so a failing
    // case does not leak. Warnings are captured but not checked.
    EXPECT_THROW(TX3DNodeOwner<TX3DRootNode>(LoadNode(FilenameToUriSafe(Dir.File("bad.plist")) + C.Anchor)),
                 Exception);
  }
}

TEST(Cocos2d, TextureNamesResolveAgainstTheSheetUrl)
{
  // Above the sheet's folder, absolute or with a scheme: the texture is named as written.
  TTempDir Dir;
  const std::string A = Frame3("a.png", "{{0,0},{2,2}}");
  for (const char *Texture : {"../sheet.png", "/etc/sheet.png", "http://127.0.0.1:1/a.png"}) {
    SCOPED_TRACE(Texture);
    WriteFile(Dir.File("s.plist"), Plist(A, Meta(3, "{4,4}", Texture)));
    TLogCapture Log;
    // The size {4,4} is given, so no image has to be read to place the frame. Only the absence of
    // an exception is checked, not the resulting URL.
    EXPECT_NO_THROW(TX3DNodeOwner<TX3DRootNode>(LoadNode(FilenameToUriSafe(Dir.File("s.plist")))));
  }
}

} // namespace
} // namespace zelmar
