// Sprite-sheet atlas generation and the writers: frames made from images generated
// here are packed, saved in every format and read back through the readers.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/files/uri.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/loaders/sprite_sheet.h"
#include "engine/loaders/sprite_sheet_atlas.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_image.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "support/test_env.h"

namespace zelmar {
namespace {

using namespace test;

/* An opaque image whose every pixel tells which image and which pixel it is. */
std::unique_ptr<TRGBAlphaImage> MarkedImage(int Index, int Width, int Height)
{
  // Byte 0 of a pixel holds the image index, bytes 1 and 2 its column and row, and byte 3 is 255.
  // Each value is cut to one byte, so the marks stay unique only while the index, width and height
  // stay within 256; the largest side used here is 40.
  auto Image = std::make_unique<TRGBAlphaImage>(Width, Height, 1);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      *Image->PixelPtr(Cardinal(X), Cardinal(Y)) = TVector4Byte(Byte(Index), Byte(X), Byte(Y), 255);
    }
  return Image;
}

struct TFrameSize {
  int Width, Height;
};

/* Two animations: walk (3 frames of different sizes) and jump (2 frames). */
void FillSheet(TZelmarSpriteSheet &Sheet)
{
  // Index runs on across both animations, so walk gets marks 1 to 3 and jump 4 and 5.
  // ExpectFramePixels relies on this: it expects mark I + 1 in the rectangle at position I, so
  // frames must be added in the order in which Rects lists them.
  const TFrameSize Walk[] = {{20, 30}, {24, 30}, {10, 12}}, Jump[] = {{40, 10}, {17, 33}};
  int Index = 1;
  TZelmarSpriteSheetAnimation *A = Sheet.AddAnimation("walk");
  for (const TFrameSize &S : Walk)
    A->AddFrame(*MarkedImage(Index++, S.Width, S.Height));
  A = Sheet.AddAnimation("jump");
  // Only jump gets a speed of its own. Walk keeps the default, which the read-back test expects to
  // be 8, so the two animations show whether a format carries the speed of each one.
  A->SetFramesPerSecond(12);
  for (const TFrameSize &S : Jump)
    A->AddFrame(*MarkedImage(Index++, S.Width, S.Height));
}

/* The frames of Sheet as (X, Y, Width, Height) in order. */
std::vector<std::array<Integer, 4>> Rects(const TZelmarSpriteSheet &Sheet)
{
  // Order matters as much as the values: the list follows animations, then frames, and is compared
  // whole with EXPECT_EQ and indexed by frame number.
  std::vector<std::array<Integer, 4>> Result;
  for (const auto &A : Sheet.Animations)
    for (const auto &F : A->Frames)
      Result.push_back({F->X(), F->Y(), F->Width(), F->Height()});
  return Result;
}

/* Every frame i (from 1) of Rects lies in Atlas with the pixels MarkedImage(i) gave it. */
void ExpectFramePixels(const TZelmarImage &Atlas, const std::vector<std::array<Integer, 4>> &Frames)
{
  for (std::size_t I = 0; I < Frames.size(); ++I) {
    const auto [X, Y, W, H] = Frames[I];
    // The bounds come first because the loop below reads through raw pixel pointers. Both sides
    // are widened to Int64, so the signed frame values and the image's size compare without a
    // signed and unsigned mix. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_LE(Int64(X) + W, Int64(Atlas.Width()));
    ASSERT_LE(Int64(Y) + H, Int64(Atlas.Height()));
    // Bad pixels are counted and reported once per frame, so a misplaced frame gives one failure
    // and not hundreds.
    int Wrong = 0;
    for (Integer FY = 0; FY < H; ++FY)
      for (Integer FX = 0; FX < W; ++FX) {
        const Byte *P = Atlas.PixelPtr(Cardinal(X + FX), Cardinal(Y + FY));
        // P[3] needs an atlas with four bytes per pixel. Requiring alpha 255 also tells a frame's
        // pixel from cleared background.
        Wrong += P[0] != Byte(I + 1) || P[1] != Byte(FX) || P[2] != Byte(FY) || P[3] != 255;
      }
    EXPECT_EQ(Wrong, 0) << "frame " << I + 1;
  }
}

std::unique_ptr<TZelmarSpriteSheet> ReadSheet(const std::string &Url)
{
  // The sheet is made without the edit-mode argument that the other tests pass as true. Load takes
  // the URL beside the stream, and callers use the ImageUrl of the sheet it fills to find the
  // atlas picture.
  auto Sheet = std::make_unique<TZelmarSpriteSheet>();
  TFileStream Stream(UriToFilenameSafe(Url), fmOpenRead);
  Sheet->Load(Stream, Url);
  return Sheet;
}

TEST(SpriteSheetAtlas, PackedFramesDoNotOverlapAndKeepTheirPixels)
{
  TZelmarSpriteSheet Sheet(true);
  FillSheet(Sheet);
  Sheet.RegenerateSmallestAtlas(48, 1024);
  const auto Frames = Rects(Sheet);
  ASSERT_EQ(Frames.size(), 5u);
  for (std::size_t I = 0; I < Frames.size(); ++I)
    for (std::size_t J = I + 1; J < Frames.size(); ++J) {
      const auto &A = Frames[I], &B = Frames[J];
      // Two rectangles are apart when one ends at or before the start of the other on either axis.
      // Touching edges count as apart: a frame at x 0 with width 20 and a neighbour at x 20 pass,
      // since 0 + 20 <= 20.
      const bool Apart =
          A[0] + A[2] <= B[0] || B[0] + B[2] <= A[0] || A[1] + A[3] <= B[1] || B[1] + B[3] <= A[1];
      EXPECT_TRUE(Apart) << "frames " << I + 1 << " and " << J + 1;
    }
  // Rows of at most 48 pixels: 20 + 24; 10; 40; 17.
  EXPECT_EQ(Sheet.AtlasWidth, 44);
  // A null image must stop the test here, as the next lines dereference it.
  ASSERT_NE(Sheet.AtlasImage, nullptr);
  EXPECT_EQ(Int64(Sheet.AtlasImage->Width()), Sheet.AtlasWidth);
  EXPECT_EQ(Int64(Sheet.AtlasImage->Height()), Sheet.AtlasHeight);
  ExpectFramePixels(*Sheet.AtlasImage, Frames);
}

TEST(SpriteSheetAtlas, EveryFormatReadsBackToTheSameFrames)
{
  TTempDir Dir;
  TZelmarSpriteSheet Sheet(true);
  FillSheet(Sheet);
  // Rows of at most 64 pixels give 20 + 24 + 10 = 54 and then 40 + 17 = 57, a different layout
  // from the 48 pixel test.
  Sheet.RegenerateSmallestAtlas(64, 1024);
  // Taken after packing, these rectangles are the expected values for every format below, the
  // plist included, so nothing may repack the sheet with other limits later in this test.
  const auto Frames = Rects(Sheet);

  // All three names share the stem "hero", so each save writes the same hero.png. Each pass
  // therefore reads its files back before the next one saves.
  for (const char *Name : {"hero.zelmar-sprite-sheet", "hero.xml", "hero.starling-xml"}) {
    SCOPED_TRACE(Name);
    const std::string Url = FilenameToUriSafe(Dir.File(Name));
    Sheet.Save(Url);
    // Saving under the sheet's own URL clears the modified state; saving a copy does not, as
    // CutFramesAndSavedCopies checks.
    EXPECT_FALSE(Sheet.Modified());
    const auto Read = ReadSheet(Url);
    ASSERT_EQ(Read->Animations.size(), 2u);
    EXPECT_EQ(Read->Animations[0]->Name(), "walk");
    EXPECT_EQ(Read->Animations[1]->Name(), "jump");
    EXPECT_EQ(Read->Animations[0]->FramesPerSecond(), 8);
    EXPECT_EQ(Read->Animations[1]->FramesPerSecond(), 12);
    EXPECT_EQ(Read->AtlasWidth, Sheet.AtlasWidth);
    EXPECT_EQ(Read->AtlasHeight, Sheet.AtlasHeight);
    EXPECT_EQ(Rects(*Read), Frames);
    EXPECT_EQ(Read->RelativeImagePath, "hero.png");
    ExpectFramePixels(*LoadImage(Read->ImageUrl), Rects(*Read));
  }

  // Cocos2d: the reader gives each animation a texture interpolator with 6 points,
  // twice, per frame; their bounds are the frame's rectangle in the atlas.
  const std::string PlistUrl = FilenameToUriSafe(Dir.File("cocos.plist"));
  Sheet.Save(PlistUrl);
  ExpectFramePixels(*LoadImage(FilenameToUriSafe(Dir.File("cocos.png"))), Frames);
  TX3DNodeOwner<TX3DRootNode> Root(LoadNode(PlistUrl));
  std::size_t Frame = 0;
  int Animations = 0;
  // The sizes are held as Double so that X / AW below is a real division; with integers nearly
  // every quotient would be 0.
  const Double AW = Sheet.AtlasWidth, AH = Sheet.AtlasHeight;
  for (Int64 I = 0; I < Root->FdChildren->GetCount(); ++I) {
    // The root's children are of several node types, so those that are not texture interpolators
    // are skipped.
    auto *Tex = dynamic_cast<TCoordinateInterpolator2DNode *>(Root->FdChildren->Items(I));
    if (!Tex)
      continue;
    ++Animations;
    const TVector2List &Values = Tex->FdKeyValue->Items();
    // One step covers the 12 values of one frame. Frame is not reset between animations, so it
    // indexes the flat list from Rects, and the final check that it equals Frames.size() catches
    // missing frames.
    for (Int64 First = 0; First + 12 <= Values.Count(); First += 12, ++Frame) {
      ASSERT_LT(Frame, Frames.size());
      TVector2 Min = Values[First], Max = Values[First];
      // Only the first six of the twelve points are measured. Taking their bounds makes the check
      // independent of the order of the corners.
      for (Int64 K = First; K < First + 6; ++K)
        for (int C = 0; C < 2; ++C) {
          Min[C] = std::min(Min[C], Values[K][C]);
          Max[C] = std::max(Max[C], Values[K][C]);
        }
      const auto [X, Y, W, H] = Frames[Frame];
      // For example, a frame at x 20 with width 24 in an atlas 57 wide should span 20 / 57 = 0.351
      // to 44 / 57 = 0.772.
      EXPECT_NEAR(Min[0], X / AW, 1e-6) << "frame " << Frame;
      EXPECT_NEAR(Max[0], (X + W) / AW, 1e-6) << "frame " << Frame;
      EXPECT_NEAR(Min[1], Y / AH, 1e-6) << "frame " << Frame;
      EXPECT_NEAR(Max[1], (Y + H) / AH, 1e-6) << "frame " << Frame;
    }
  }
  EXPECT_EQ(Animations, 2);
  EXPECT_EQ(Frame, Frames.size());
}

TEST(SpriteSheetAtlas, TrimmedFrameInEveryFormat)
{
  // A 16 x 16 rectangle of a 32 x 32 frame, offset (-8, 0): its quad runs from (-8, 0) to (8, 16).
  TTempDir Dir;
  TZelmarSpriteSheet Sheet(true);
  Sheet.AtlasWidth = Sheet.AtlasHeight = 64;
  Sheet.RelativeImagePath = "atlas.png";
  auto *F = Sheet.AddAnimation("run")->AddFrame();
  F->SetX(4);
  F->SetY(8);
  F->SetWidth(16);
  F->SetHeight(16);
  F->SetTrimmed(true);
  // The frame is centred on x, so its left edge is at -16, and a FrameX of -8 puts the rectangle 8
  // pixels further in: -16 + 8 = -8. FrameY is left at 0, which means flush with the top: the
  // rectangle's top is at 16 and its bottom at 16 - 16 = 0.
  F->SetFrameX(-8);
  F->SetFrameWidth(32);
  F->SetFrameHeight(32);
  SaveImage(TRGBAlphaImage(64, 64, 1), FilenameToUriSafe(Dir.File("atlas.png")));

  // The exported text is written directly, without Save. The frame has no image of its own, and
  // RegenerateAtlas throws for such a frame, so the rectangle set by hand must reach the file
  // without packing.
  WriteFile(Dir.File("run.zelmar-sprite-sheet"), Sheet.ExportToXml());
  const auto Read = ReadSheet(FilenameToUriSafe(Dir.File("run.zelmar-sprite-sheet")));
  ASSERT_EQ(Read->Animations.size(), 1u);
  const TZelmarSpriteSheetFrame &R = *Read->Animations[0]->Frames.at(0);
  EXPECT_EQ(R.X(), 4);
  EXPECT_EQ(R.Y(), 8);
  EXPECT_TRUE(R.Trimmed());
  EXPECT_EQ(R.FrameX(), -8);
  EXPECT_EQ(R.FrameY(), 0);
  EXPECT_EQ(R.FrameWidth(), 32);

  WriteFile(Dir.File("run.plist"), Sheet.ExportToCocos2dPlist());
  TX3DNodeOwner<TX3DRootNode> Root(LoadNode(FilenameToUriSafe(Dir.File("run.plist"))));
  auto *Shape = dynamic_cast<TShapeNode *>(Root->FdChildren->Items(0));
  ASSERT_NE(Shape, nullptr);
  auto *Geometry = dynamic_cast<TTriangleSetNode *>(Shape->FdGeometry->Value());
  ASSERT_NE(Geometry, nullptr);
  const TVector3List &Points = static_cast<TCoordinateNode *>(Geometry->FdCoord->Value())->FdPoint->Items();
  // Starting from the first point keeps the bounds right for negative coordinates; starting from
  // zero would hide an error in Min[1] or Max.
  TVector3 Min = Points[0], Max = Points[0];
  for (Int64 I = 0; I < Points.Count(); ++I)
    for (int C = 0; C < 3; ++C) {
      Min[C] = std::min(Min[C], Points[I][C]);
      Max[C] = std::max(Max[C], Points[I][C]);
    }
  EXPECT_EQ(Min[0], -8);
  EXPECT_EQ(Min[1], 0);
  EXPECT_EQ(Max[0], 8);
  EXPECT_EQ(Max[1], 16);
}

TEST(SpriteSheetAtlas, PackingLimits)
{
  struct TCase {
    const char *Name;
    std::vector<TFrameSize> Sizes;
    Integer MaxWidth, MaxHeight;
    std::vector<std::array<Integer, 2>> Places; // expected X, Y of each frame
    const char *Error;                          // empty when it fits
  };
  // In the first case 32 + 32 = 64 just fits, so a row holds two frames; the fifth starts a third
  // row at y 64 and needs 64 + 32 = 96. In the third case the step stays 30 after a row only 5
  // high, so the last frame is at y 60 and needs 65. Messages are compared exactly, including the
  // space at the end.
  const TCase Cases[] = {
      {"five 32 x 32 frames in 64 x 64",
       {{32, 32}, {32, 32}, {32, 32}, {32, 32}, {32, 32}},
       64,
       64,
       {{0, 0}, {32, 0}, {0, 32}, {32, 32}, {0, 64}},
       "Minimum sprite sheet atlas size too small (64 x 64), we need at least 64 x 96 "},
      {"a frame wider than the maximum",
       {{100, 10}},
       64,
       64,
       {{0, 0}},
       "Minimum sprite sheet atlas size too small (64 x 64), we need at least 100 x 1 "},
      {"the row step keeps the tallest frame of earlier rows",
       {{40, 30}, {40, 5}, {40, 5}},
       64,
       64,
       {{0, 0}, {0, 30}, {0, 60}},
       "Minimum sprite sheet atlas size too small (64 x 64), we need at least 40 x 65 "},
      {"everything fits", {{10, 10}, {20, 5}}, 64, 64, {{0, 0}, {10, 0}}, ""},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TZelmarSpriteSheet Sheet(true);
    TZelmarSpriteSheetAnimation *A = Sheet.AddAnimation("a");
    for (const TFrameSize &S : C.Sizes)
      A->AddFrame(TRGBAlphaImage(S.Width, S.Height, 1));
    Sheet.SetMaxAtlasSize(C.MaxWidth, C.MaxHeight);
    // MessageOf turns the outcome into text, so one comparison covers both the cases that throw
    // and the one that fits.
    const std::string Message = MessageOf<EZelmarSpriteSheetAtlasToSmall>([&] { Sheet.RegenerateAtlas(); });
    EXPECT_EQ(Message, *C.Error ? C.Error : "(no exception)");
    // Places are checked after a failure too: frames get their positions before the size error is
    // raised, even those beyond the limit.
    for (std::size_t I = 0; I < C.Places.size(); ++I) {
      EXPECT_EQ(A->Frames[I]->X(), C.Places[I][0]) << "frame " << I;
      EXPECT_EQ(A->Frames[I]->Y(), C.Places[I][1]) << "frame " << I;
    }
    EXPECT_EQ(Sheet.AtlasImage != nullptr, !*C.Error);
  }

  // The maximum size is the atlas size, also when it is not square.
  TZelmarSpriteSheet Wide(true);
  Wide.AddAnimation("a")->AddFrame(TRGBAlphaImage(8, 8, 1));
  Wide.SetMaxAtlasSize(2048, 1024);
  Wide.RegenerateAtlas();
  EXPECT_EQ(Int64(Wide.AtlasImage->Width()), 2048);
  EXPECT_EQ(Wide.AtlasHeight, 1024);
  // Unequal sides make a swap of width and height visible in the exported text.
  EXPECT_NE(Wide.ExportToXml().find("height=\"1024\""), std::string::npos);

  // Frames without images cannot be packed.
  TZelmarSpriteSheet Read(true);
  Read.AddAnimation("a")->AddFrame();
  EXPECT_THROW(Read.RegenerateAtlas(), ECantRegenerateAtlas);
}

TEST(SpriteSheetAtlas, BiggestFrameComparesAreas)
{
  // The tall thin frame comes after the large square one: by area the square stays.
  TZelmarSpriteSheet Sheet(true);
  TZelmarSpriteSheetAnimation *A = Sheet.AddAnimation("a");
  for (const TFrameSize &S : std::vector<TFrameSize>{{40, 40}, {8, 50}, {100, 100}, {30, 30}})
    A->AddFrame(TRGBAlphaImage(S.Width, S.Height, 1));
  Integer W, H;
  // 100 x 100 exceeds the limit and is passed over; of the rest, 40 x 40 = 1600 beats 8 x 50 = 400
  // and 30 x 30 = 900.
  A->BiggestFrameSize(64, 64, W, H);
  EXPECT_EQ(W, 40);
  EXPECT_EQ(H, 40);
  // Both sides must fit: at 20 x 60 only the 8 x 50 frame is narrow enough. When nothing fits, as
  // at 5 x 5 below, the result is 0 x 0.
  A->BiggestFrameSize(20, 60, W, H);
  EXPECT_EQ(W, 8);
  EXPECT_EQ(H, 50);
  A->BiggestFrameSize(5, 5, W, H);
  EXPECT_EQ(W, 0);
  EXPECT_EQ(H, 0);
  EXPECT_FALSE(A->AllFramesHaveSameSize());
}

TEST(SpriteSheetAtlas, CutFramesAndSavedCopies)
{
  const auto Source = MarkedImage(7, 40, 40);
  TZelmarSpriteSheetFrame Cut;
  // Offset (0, 0): not trimmed, even with a frame larger than the rectangle.
  Cut.SetFrameImage(*Source, 0, 0, 32, 32, 4, 6, 16, 8);
  EXPECT_FALSE(Cut.Trimmed());
  EXPECT_EQ(Int64(Cut.FrameImage->Width()), 16);
  // Byte 1 is the source column, so 4 shows that the cut began at the requested x.
  EXPECT_EQ(Cut.FrameImage->PixelPtr(0, 0)[1], 4);
  // Offset (3, 2): the rectangle sits there on a cleared 32 x 32 frame.
  Cut.SetFrameImage(*Source, 3, 2, 32, 32, 4, 6, 16, 8);
  EXPECT_TRUE(Cut.Trimmed());
  EXPECT_EQ(Cut.FrameX(), -3);
  // The offset 2 counts from the bottom, while FrameY counts from the top and is negative: 32 - 2
  // - 8 = 22 rows lie above the rectangle, giving -22.
  EXPECT_EQ(Cut.FrameY(), 2 + 8 - 32);
  ASSERT_EQ(Int64(Cut.FrameImage->Width()), 32);
  EXPECT_EQ(Cut.FrameImage->PixelPtr(3, 2)[1], 4);
  EXPECT_EQ(Cut.FrameImage->PixelPtr(3, 2)[2], 6);
  // This pixel is one column left of the rectangle, so it must be transparent.
  EXPECT_EQ(Cut.FrameImage->PixelPtr(2, 2)[3], 0);
  // Columns 30 to 45 run past a source 40 wide.
  EXPECT_THROW(Cut.SetFrameImage(*Source, 0, 0, 32, 32, 30, 0, 16, 8), EImagePosOutOfRange);

  // A saved copy leaves the sheet's URL, state and image path alone.
  TTempDir Dir;
  TZelmarSpriteSheet Sheet(true);
  FillSheet(Sheet);
  Sheet.SetMaxAtlasSize(128, 128);
  const std::string Url = FilenameToUriSafe(Dir.File("a.zelmar-sprite-sheet"));
  Sheet.Save(Url);
  // This change comes after the first save, so it marks the sheet as modified and exists only in
  // the copy; the first file still has two animations.
  Sheet.AddAnimation("more")->AddFrame(*MarkedImage(9, 4, 4));
  Sheet.Save(FilenameToUriSafe(Dir.File("b.zelmar-sprite-sheet")), true);
  EXPECT_EQ(Sheet.Url(), Url);
  EXPECT_TRUE(Sheet.Modified());
  EXPECT_EQ(Sheet.RelativeImagePath, "a.png");
  EXPECT_EQ(ReadSheet(FilenameToUriSafe(Dir.File("b.zelmar-sprite-sheet")))->RelativeImagePath, "b.png");
  EXPECT_EQ(ReadSheet(Url)->Animations.size(), 2u);
}

TEST(SpriteSheetAtlas, ModifiedSheetShowsItsNewAtlas)
{
  TZelmarSpriteSheet Sheet(true);
  FillSheet(Sheet);
  Sheet.SetMaxAtlasSize(64, 128);
  // No atlas was generated before this call, so ToX3D has to pack the frames itself for the
  // texture below to hold their pixels.
  TX3DNodeOwner<TX3DRootNode> Root(Sheet.ToX3D());
  auto *Shape = dynamic_cast<TShapeNode *>(Root->FdChildren->Items(0));
  ASSERT_NE(Shape, nullptr);
  auto *Texture = dynamic_cast<TPixelTextureNode *>(Shape->Appearance()->FdTexture->Value());
  ASSERT_NE(Texture, nullptr);
  // The texture has the full maximum size, not the smallest size that holds the frames.
  EXPECT_EQ(Int64(Texture->FdImage->Value().Width()), 64);
  EXPECT_EQ(Int64(Texture->FdImage->Value().Height()), 128);
  ExpectFramePixels(dynamic_cast<const TZelmarImage &>(Texture->FdImage->Value()), Rects(Sheet));

  TZelmarSpriteSheet NoImages(true);
  NoImages.AddAnimation("a")->AddFrame();
  EXPECT_THROW(TX3DNodeOwner<TX3DRootNode>(NoImages.ToX3D()), ECantRegenerateAtlas);
}

TEST(SpriteSheetAtlas, SheetReadInEditModeIsPackedAgain)
{
  TTempDir Dir;
  const std::string Url = FilenameToUriSafe(Dir.File("first.starling-xml"));
  {
    // The first sheet lives only in this block, so what follows can draw on nothing but the saved
    // files.
    TZelmarSpriteSheet Sheet(true);
    FillSheet(Sheet);
    Sheet.RegenerateSmallestAtlas(64, 1024);
    Sheet.Save(Url);
  }
  TZelmarSpriteSheet Sheet(true);
  TFileStream Stream(Dir.File("first.starling-xml"), fmOpenRead);
  Sheet.Load(Stream, Url);
  ASSERT_EQ(Sheet.Animations.size(), 2u);
  for (const auto &A : Sheet.Animations)
    for (const auto &F : A->Frames) {
      // In edit mode, loading cuts each frame's own image out of the atlas. Packing needs those
      // images, so a frame without one stops the test.
      ASSERT_TRUE(F->HasFrameImage());
      EXPECT_EQ(Int64(F->FrameImage->Width()), F->Width());
    }
  // Packed again in rows of at most 45 pixels (20 + 24; 10; 40; 17) instead of 64.
  Sheet.RegenerateSmallestAtlas(45, 1024);
  const std::string Second = FilenameToUriSafe(Dir.File("second.zelmar-sprite-sheet"));
  Sheet.Save(Second);
  const auto Read = ReadSheet(Second);
  EXPECT_EQ(Rects(*Read), Rects(Sheet));
  EXPECT_EQ(Read->AtlasWidth, 44);
  // The marks have now survived packing, saving, cutting and packing again, so a frame shifted at
  // any of these steps shows up here.
  ExpectFramePixels(*LoadImage(Read->ImageUrl), Rects(*Read));

  // A frame outside the atlas cannot be cut.
  WriteFile(Dir.File("bad.starling-xml"),
            "<TextureAtlas imagePath=\"second.png\" width=\"40\" height=\"200\">"
            "<SubTexture name=\"a_1\" x=\"30\" y=\"0\" width=\"20\" height=\"10\"/></TextureAtlas>");
  TZelmarSpriteSheet Bad(true);
  TFileStream BadStream(Dir.File("bad.starling-xml"), fmOpenRead);
  // The rectangle runs from x 30 to 50, past both the declared width of 40 and the 44 pixels of
  // second.png.
  EXPECT_THROW(Bad.Load(BadStream, FilenameToUriSafe(Dir.File("bad.starling-xml"))), EImagePosOutOfRange);
}

TEST(SpriteSheetAtlas, ImportedCellsAndProposedNames)
{
  // A 3 x 2 grid of 10 x 8 cells (plus a column and a row left over) of one marked image.
  TTempDir Dir;
  const std::string Url = FilenameToUriSafe(Dir.File("grid.png"));
  SaveImage(*MarkedImage(5, 31, 17), Url);
  struct TCase {
    const char *Name;
    bool ByRows;
    std::vector<std::array<Integer, 2>> Corners; // the source corner of each frame
  };
  // Cells measure 31 / 3 = 10 by 17 / 2 = 8, remainders dropped. Rows count from the bottom, so
  // the upper row starts at y 8 and comes first in both orders.
  const TCase Cases[] = {
      {"by rows", true, {{0, 8}, {10, 8}, {20, 8}, {0, 0}, {10, 0}, {20, 0}}},
      {"by columns", false, {{0, 8}, {0, 0}, {10, 8}, {10, 0}, {20, 8}, {20, 0}}},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TZelmarSpriteSheet Sheet(true);
    TZelmarSpriteSheetAnimation *A = Sheet.AddAnimation("grid");
    A->ImportAtlasFrames(Url, 3, 2, C.ByRows);
    ASSERT_EQ(A->Frames.size(), C.Corners.size());
    for (std::size_t I = 0; I < C.Corners.size(); ++I) {
      const TZelmarSpriteSheetFrame &F = *A->Frames[I];
      EXPECT_FALSE(F.Trimmed());
      EXPECT_EQ(F.Width(), 10);
      EXPECT_EQ(F.Height(), 8);
      // Bytes 1 and 2 of a cell's first pixel give the source column and row it was cut from,
      // which identifies the cell.
      EXPECT_EQ(F.FrameImage->PixelPtr(0, 0)[1], C.Corners[I][0]) << "frame " << I;
      EXPECT_EQ(F.FrameImage->PixelPtr(0, 0)[2], C.Corners[I][1]) << "frame " << I;
    }
    EXPECT_TRUE(A->AllFramesHaveSameSize());
  }
  TZelmarSpriteSheet Sheet(true);
  EXPECT_THROW(Sheet.AddAnimation("a")->ImportAtlasFrames(Url, 0, 2, true), EConvertError);
  // 32 columns in a picture 31 wide would make cells 0 pixels wide, which is refused just like a
  // count of 0.
  EXPECT_THROW(Sheet.AddAnimation("a")->ImportAtlasFrames(Url, 32, 1, true), EConvertError);

  EXPECT_EQ(Sheet.ProposeAnimationName(), "NewAnim");
  Sheet.AddAnimation("NewAnim");
  Sheet.AddAnimation("NewAnim1");
  // The bare name and the one ending in 1 are both taken, so the proposal moves on to 2.
  EXPECT_EQ(Sheet.ProposeAnimationName(), "NewAnim2");
}

} // namespace
} // namespace zelmar
