// The 2D model loaders: images as textured quads and sprite sheets (the engine's
// format and Starling), on fixtures written here, through LoadNode.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/exceptions.h"
#include "engine/files/uri.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/loaders/sprite_sheet.h"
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

// Loads images and sprite sheets through LoadNode and checks the node tree that comes out. A test
// writes its fixture into a temporary folder, turns the path into a URL, may add settings after
// "#", and loads it. QuadOf takes the geometry of the first root child, and PointsOf and
// TexPointsOf read that quad's positions and texture coordinates, where corner 0 is the minimum
// and corner 2 the maximum. The pointers and references they return reach into the tree, so they
// are used only while its TX3DNodeOwner is alive.
TIndexedTriangleSetNode *QuadOf(TX3DRootNode &Root)
{
  auto *Shape = dynamic_cast<TShapeNode *>(Root.FdChildren->Items(0));
  EXPECT_NE(Shape, nullptr);
  return Shape ? dynamic_cast<TIndexedTriangleSetNode *>(Shape->FdGeometry->Value()) : nullptr;
}

// FdCoord must hold a TCoordinateNode: the static_cast does not check it, so callers test the quad
// for null first.
const TVector3List &PointsOf(TIndexedTriangleSetNode &Quad)
{
  return static_cast<TCoordinateNode *>(Quad.FdCoord->Value())->FdPoint->Items();
}

const TVector2List &TexPointsOf(TIndexedTriangleSetNode &Quad)
{
  return static_cast<TTextureCoordinateNode *>(Quad.FdTexCoord->Value())->FdPoint->Items();
}

TEST(ImageAsModel, RectangleAndTexturePart)
{
  TTempDir Dir;
  const std::string Url = FilenameToUriSafe(Dir.File("sprite.png"));
  {
    // With sides that are powers of two, the expected halves and quotients are exact in float,
    // which lets the corners be compared with EXPECT_EQ.
    TRGBAlphaImage Image(64, 32, 1);
    SaveImage(Image, Url);
  }
  struct TCase {
    const char *Name, *Anchor;
    TVector2 Min, Max, TexMin, TexMax;
  };
  // The quad is centred on the origin with the size of the chosen part, while left and bottom move
  // only the texture coordinates. For "part", 32 x 16 gives corners (-16, -8) and (16, 8); the
  // texture runs from 16/64 = 0.25 to 48/64 = 0.75 across and from 8/32 = 0.25 to 24/32 = 0.75 up.
  // In the last case the right edge is (48 + 32)/64 = 1.25.
  const TCase Cases[] = {
      {"whole image", "", {-32, -16}, {32, 16}, {0, 0}, {1, 1}},
      {"part", "#left:16,bottom:8,width:32,height:16", {-16, -8}, {16, 8}, {0.25f, 0.25f}, {0.75f, 0.75f}},
      {"keys ignore case, width 0 is the image's",
       "#Width:0,HEIGHT:8",
       {-32, -4},
       {32, 4},
       {0, 0},
       {1, 0.25f}},
      {"beyond the image is not clamped", "#left:48,width:32", {-16, -16}, {16, 16}, {0.75f, 0}, {1.25f, 1}},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TX3DNodeOwner<TX3DRootNode> Root(LoadNode(Url + C.Anchor));
    ASSERT_EQ(Root->FdChildren->GetCount(), 1);
    TIndexedTriangleSetNode *Quad = QuadOf(*Root);
    ASSERT_NE(Quad, nullptr);
    EXPECT_FALSE(Quad->Solid());
    const TVector3List &P = PointsOf(*Quad);
    ASSERT_EQ(P.Count(), 4);
    EXPECT_EQ(P[0][0], C.Min[0]);
    EXPECT_EQ(P[0][1], C.Min[1]);
    EXPECT_EQ(P[2][0], C.Max[0]);
    EXPECT_EQ(P[2][1], C.Max[1]);
    const TVector2List &T = TexPointsOf(*Quad);
    ASSERT_EQ(T.Count(), 4);
    EXPECT_FLOAT_EQ(T[0][0], C.TexMin[0]);
    EXPECT_FLOAT_EQ(T[0][1], C.TexMin[1]);
    EXPECT_FLOAT_EQ(T[2][0], C.TexMax[0]);
    EXPECT_FLOAT_EQ(T[2][1], C.TexMax[1]);
    // The unchecked cast is enough here, since QuadOf has already found a shape at this position.
    auto *Shape = static_cast<TShapeNode *>(Root->FdChildren->Items(0));
    auto *Appearance = dynamic_cast<TAppearanceNode *>(Shape->FdAppearance->Value());
    ASSERT_NE(Appearance, nullptr);
    EXPECT_NE(dynamic_cast<TUnlitMaterialNode *>(Appearance->FdMaterial->Value()), nullptr);
    auto *Texture = dynamic_cast<TImageTextureNode *>(Appearance->FdTexture->Value());
    ASSERT_NE(Texture, nullptr);
    auto *Properties = dynamic_cast<TTexturePropertiesNode *>(Texture->FdTextureProperties->Value());
    ASSERT_NE(Properties, nullptr);
    EXPECT_TRUE(Properties->GuiTexture());
  }
  {
    TLogCapture Log;
    TX3DNodeOwner<TX3DRootNode> Root(LoadNode(Url + "#size:10"));
    EXPECT_EQ(Log.CountLines("Unknown setting (size)"), 1);
    // An unknown setting costs a warning but not the load: the quad keeps the whole image's half
    // width, 64/2 = 32.
    EXPECT_EQ(PointsOf(*QuadOf(*Root))[2][0], 32);
  }
  EXPECT_THROW(TX3DNodeOwner<TX3DRootNode>(LoadNode(Url + "#width:abc")), EConvertError);
}

// The sheet puts jump_1 between run_2 and run_3, so frames must be grouped by name and not by
// being neighbours. Only jump_1 gives an fps, and only it is trimmed. The test never writes
// atlas.png, so loading must not depend on the image being there.
const char *const StarlingSheet =
    "<TextureAtlas imagePath=\"atlas.png\" width=\"256\" height=\"256\">"
    "<SubTexture name=\"run_1\" x=\"0\" y=\"0\" width=\"32\" height=\"32\"/>"
    "<SubTexture name=\"run_2\" x=\"32\" y=\"0\" width=\"32\" height=\"32\"/>"
    "<SubTexture name=\"jump_1\" x=\"64\" y=\"0\" width=\"16\" height=\"16\" frameX=\"-8\" frameY=\"0\" "
    "frameWidth=\"32\" frameHeight=\"32\" fps=\"4\"/>"
    "<SubTexture name=\"run_3\" x=\"96\" y=\"0\" width=\"32\" height=\"32\"/>"
    "</TextureAtlas>";

TEST(SpriteSheet, StarlingAnimationsAndGraph)
{
  TTempDir Dir;
  WriteFile(Dir.File("hero.starling-xml"), StarlingSheet);
  const std::string Url = FilenameToUriSafe(Dir.File("hero.starling-xml"));
  {
    TFileStream Stream(Dir.File("hero.starling-xml"), fmOpenRead);
    TZelmarSpriteSheet Sheet;
    Sheet.Load(Stream, Url);
    // Animations come in the order of their first frame: run, then jump.
    ASSERT_EQ(Sheet.Animations.size(), 2u);
    EXPECT_EQ(Sheet.Animations[0]->Name(), "run");
    EXPECT_EQ(Sheet.Animations[0]->Frames.size(), 3u);
    // Y counts from the bottom of the atlas, while the file counts from the top: 256 - 0 - 32 =
    // 224.
    EXPECT_EQ(Sheet.Animations[0]->Frames[0]->Y(), 224);
    EXPECT_EQ(Sheet.Animations[1]->Name(), "jump");
    EXPECT_EQ(Sheet.Animations[1]->FramesPerSecond(), 4);
  }
  TX3DNodeOwner<TX3DRootNode> Root(LoadNode(Url));
  TIndexedTriangleSetNode *Quad = QuadOf(*Root);
  ASSERT_NE(Quad, nullptr);
  // The quad starts as a 32 x 32 run frame centred on the origin, hence -16 and 16.
  EXPECT_EQ(PointsOf(*Quad)[0][0], -16);
  EXPECT_EQ(PointsOf(*Quad)[2][1], 16);
  // The children are found by position: the shape at 0, then run's sensor and texture interpolator
  // at 1 and 2, then jump's nodes from 3 on. A node added in between shifts the indices below.
  auto *Run = dynamic_cast<TTimeSensorNode *>(Root->FdChildren->Items(1));
  ASSERT_NE(Run, nullptr);
  EXPECT_EQ(Run->X3DName(), "run");
  // Three frames at 8 per second, the rate used when the sheet gives none.
  EXPECT_DOUBLE_EQ(Run->CycleInterval(), 3.0 / 8);
  auto *RunTex = dynamic_cast<TCoordinateInterpolator2DNode *>(Root->FdChildren->Items(2));
  ASSERT_NE(RunTex, nullptr);
  EXPECT_EQ(RunTex->FdKey->Items().Count(), 3);
  // Three keys with four texture corners each.
  EXPECT_EQ(RunTex->FdKeyValue->Items().Count(), 12);
  // Equal frame sizes: no coordinate interpolator for run; the trimmed jump frame has one,
  // cut to one key: its quad runs from (-8, 0) to (8, 16).
  auto *Jump = dynamic_cast<TTimeSensorNode *>(Root->FdChildren->Items(3));
  ASSERT_NE(Jump, nullptr);
  EXPECT_EQ(Jump->X3DName(), "jump");
  auto *JumpCoord = dynamic_cast<TCoordinateInterpolatorNode *>(Root->FdChildren->Items(5));
  ASSERT_NE(JumpCoord, nullptr);
  ASSERT_EQ(JumpCoord->FdKeyValue->Items().Count(), 4);
  // The untrimmed frame spans -16 to 16. frameX -8 leaves 8 units on the left, so the 16 wide
  // image starts at -16 + 8 = -8; frameY 0 keeps it at the top, from 16 down to 16 - 16 = 0.
  EXPECT_EQ(JumpCoord->FdKeyValue->Items()[0][0], -8);
  EXPECT_EQ(JumpCoord->FdKeyValue->Items()[0][1], 0);
  EXPECT_EQ(JumpCoord->FdKeyValue->Items()[2][1], 16);
  EXPECT_EQ(Root->FdChildren->GetCount(), 6);
}

TEST(SpriteSheet, NamingAnchorAndRefusals)
{
  TTempDir Dir;
  WriteFile(Dir.File("walk.starling-xml"),
            "<TextureAtlas imagePath=\"a.png\" width=\"64\" height=\"64\">"
            "<SubTexture name=\"walk01.png\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/>"
            "<SubTexture name=\"walk_02.png\" x=\"8\" y=\"0\" width=\"8\" height=\"8\"/></TextureAtlas>");
  {
    // The anchor sets both the rate and the naming. With trailing-number, "walk01.png" and
    // "walk_02.png" lose extension, digits and underscore and meet in one animation, "walk", of 2
    // frames at 12 per second.
    TX3DNodeOwner<TX3DRootNode> Root(
        LoadNode(FilenameToUriSafe(Dir.File("walk.starling-xml")) + "#fps:12,anim-naming:trailing-number"));
    auto *Walk = dynamic_cast<TTimeSensorNode *>(Root->FdChildren->Items(1));
    ASSERT_NE(Walk, nullptr);
    EXPECT_EQ(Walk->X3DName(), "walk");
    EXPECT_DOUBLE_EQ(Walk->CycleInterval(), 2.0 / 12);
  }
  // Strict naming cuts only at an underscore, so "walk01" stays whole.
  EXPECT_EQ(SpriteSheetAnimationName("walk01", TAnimationNaming::anStrictUnderscore), "walk01");
  EXPECT_EQ(SpriteSheetAnimationName("walk_01.png", TAnimationNaming::anStrictUnderscore), "walk");
  struct TCase {
    const char *Name, *Text;
  };
  const TCase Bad[] = {
      {"wrong root", "<Atlas imagePath=\"a.png\"/>"},
      {"zero atlas size", "<TextureAtlas imagePath=\"a.png\" width=\"0\" height=\"4\"/>"},
      {"missing name", "<TextureAtlas imagePath=\"a.png\" width=\"4\" height=\"4\"><SubTexture x=\"0\" "
                       "y=\"0\" width=\"1\" height=\"1\"/></TextureAtlas>"},
  };
  for (const TCase &C : Bad) {
    SCOPED_TRACE(C.Name);
    WriteFile(Dir.File("bad.zelmar-sprite-sheet"), C.Text);
    // Any Exception passes. The owner wraps the result so that a tree returned by mistake has a
    // holder.
    EXPECT_THROW(
        TX3DNodeOwner<TX3DRootNode>(LoadNode(FilenameToUriSafe(Dir.File("bad.zelmar-sprite-sheet")))),
        Exception);
  }
  // An atlas above the sheet's folder or absolute is named as written; a sheet read over
  // http may not name a local file.
  for (const char *Atlas : {"../a.png", "/etc/a.png"}) {
    SCOPED_TRACE(Atlas);
    WriteFile(Dir.File("up.zelmar-sprite-sheet"),
              std::string("<TextureAtlas imagePath=\"") + Atlas + "\" width=\"4\" height=\"4\"/>");
    EXPECT_NO_THROW(
        TX3DNodeOwner<TX3DRootNode>(LoadNode(FilenameToUriSafe(Dir.File("up.zelmar-sprite-sheet")))));
  }
  const std::string Remote = "<TextureAtlas imagePath=\"file:///etc/a.png\" width=\"4\" height=\"4\"/>";
  TReadOnlyMemoryStream Stream(Remote.data(), Int64(Remote.size()));
  try {
    // The content comes from the stream; the http URL serves as the base that the atlas address is
    // judged against, and the MIME type selects the sheet reader.
    TX3DNodeOwner<TX3DRootNode> Root(LoadNodeFromStream(Stream, "http://127.0.0.1:1/s.zelmar-sprite-sheet",
                                                        "application/x-zelmar-sprite-sheet"));
    // Without this line a load that raised nothing would pass unnoticed.
    ADD_FAILURE() << "a local atlas was accepted from a remote sheet";
  } catch (const Exception &E) {
    EXPECT_NE(E.Message().find("may not reach file: URLs nor other hosts"), std::string::npos) << E.Message();
  }
}

} // namespace
} // namespace zelmar
