// Each screen the test switches open (ADML_SLOTS, ADML_LEVELS, ADML_SHOP,
// ADML_GUIDE), started like the program starts the view and drawn at 1280 x 720
// on Mesa under the display; the pictures are kept under "artifacts/" in the
// tests' build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <numbers>
#include <memory>
#include <set>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/files/uri.h"
#include "engine/files/user_config.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "game/game_sound.h"
#include "game/save_store.h"
#include "game/view_play.h"
#include "game/view_play_drawing.h"
#include "game_test_support.h"
#include "gl/gl_test_support.h"

namespace zelmar::game::test {

namespace {

constexpr Integer W = 1280, H = 720;

/* The back buffer as an image (row 0 at the bottom). */
std::unique_ptr<TRGBImage> ReadScreen()
{
  TDrawableImage::FlushBatch();
  auto Result = std::make_unique<TRGBImage>(W, H);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, Result->Pixels());
  return Result;
}

/* The screens of V drawn in a batch on a window cleared to magenta, read back. */
std::unique_ptr<TRGBImage> DrawnScreens(TRenderContext &R, TViewPlay &V)
{
  R.Clear({cbColor}, TVector4(1, 0, 1, 1));
  TDrawableImage::BatchingBegin();
  V.RenderScreens();
  TDrawableImage::BatchingEnd();
  return ReadScreen();
}

/* The colour at (X, Y) counted from the top left, as 0xRRGGBB. */
unsigned PixelAt(const TRGBImage &Image, Integer X, Integer Y)
{
  const TVector3Byte P = Image.Pixels()[(H - 1 - Y) * W + X];
  return (unsigned(P.X) << 16) | (unsigned(P.Y) << 8) | P.Z;
}

/* The colour at canvas point (X, Y) (origin at the bottom left), as 0xRRGGBB. */
unsigned CanvasPixel(const TRGBImage &Image, Integer X, Integer Y)
{
  const TVector3Byte P = Image.Pixels()[Y * W + X];
  return (unsigned(P.X) << 16) | (unsigned(P.Y) << 8) | P.Z;
}

/* Whether any pixel of the canvas rectangle has every channel above Level (light text). */
bool AnyLight(const TRGBImage &Image, const TFloatRectangle &R, unsigned Level)
{
  for (Integer Y = Integer(R.Bottom); Y < Integer(R.Bottom + R.Height); ++Y)
    for (Integer X = Integer(R.Left); X < Integer(R.Left + R.Width); ++X) {
      const unsigned C = CanvasPixel(Image, X, Y);
      if (((C >> 16) & 255) > Level && ((C >> 8) & 255) > Level && (C & 255) > Level)
        return true;
    }
  return false;
}

} // namespace

/* A hidden window of the game's size, drawn to in window pixels (origin bottom left). */
struct TGameWindow {
  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window{Requirements, W, H};
  TRenderContext &R;
  TGameWindow() : R(*RenderContext())
  {
    R.SetViewport(Rectangle(0, 0, W, H));
    OrthoProjection(FloatRectangle(0, 0, W, H), -1, 1);
  }
};

class ScreensGL : public TGameTest {
protected:
  void SetUp() override
  {
    ZELMAR_REQUIRE_DISPLAY();
    TGameTest::SetUp();
  }
  /* A play view on a fresh configuration, its images loaded, showing the field (no menu). */
  std::unique_ptr<TViewPlay> FieldView()
  {
    FreshConfig();
    auto V = std::make_unique<TViewPlay>(nullptr);
    V->LoadImages();
    V->Screens().Menu = mmNone;
    return V;
  }
  /* The mice's images pre-turned at SpriteTurnCount angles into one atlas (free it with
     FreeTurnedSpriteAtlas). */
  static TTurnedSpriteAtlas *MouseTurnedAtlas(TViewPlay &V)
  {
    std::array<Single, MouseKindCount> Sizes;
    for (Integer K = 0; K < MouseKindCount; ++K)
      Sizes[std::size_t(K)] = MouseInfos[K].Size;
    return MakeTurnedSpriteAtlas(V.MouseImages, Sizes, TViewPlay::SpriteTurnCount, 16384);
  }
  /* A started play view of map 0 (seed 1, autoplay), played on until a wave with six
     mice or more and a shot in flight. */
  std::unique_ptr<TViewPlay> StartWaveInFullSwing()
  {
    zelmar::test::TScopedEnv Seed("ADML_SEED", "1"), Auto("ADML_AUTOPLAY", "4"), Map("ADML_MAP", "0");
    FreshConfig();
    auto V = std::make_unique<TViewPlay>(nullptr);
    V->Start();
    V->SetContainerSize(W, H);
    bool Handled = false;
    const TGameModel &M = V->Model();
    for (int i = 0; i < 2000 && !(M.State == gsWave && M.Mice.size() >= 6 && !M.Shots.empty()); ++i)
      V->Update(0.1f, Handled);
    return V;
  }
};

TEST_F(ScreensGL, EachSwitchOpensItsScreen)
{
  const TGameWindow Window;
  TRenderContext &R = Window.R;
  std::filesystem::create_directories("artifacts");

  const struct {
    const char *Switch;
    const char *Value;
    TMenuMode Screen;
  } Cases[] = {{nullptr, "", mmTitle},
               {"ADML_SLOTS", "1", mmSlots},
               {"ADML_LEVELS", "1", mmLevels},
               {"ADML_SHOP", "1", mmShop},
               {"ADML_GUIDE", "1", mmGuide}};
  std::set<std::vector<unsigned>> Seen;
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Switch ? C.Switch : "title");
    FreshConfig();
    std::unique_ptr<zelmar::test::TScopedEnv> Env;
    if (C.Switch)
      Env = std::make_unique<zelmar::test::TScopedEnv>(C.Switch, C.Value);
    auto V = std::make_unique<TViewPlay>(nullptr);
    V->Start();
    EXPECT_EQ(V->Screens().Menu, C.Screen);
    V->SetContainerSize(W, H);
    R.Clear({cbColor}, TVector4(1, 0, 1, 1));
    V->RenderScreens();
    const std::unique_ptr<TRGBImage> Shot = ReadScreen();
    SaveImage(*Shot, FilenameToUriSafe(std::filesystem::absolute(std::string("artifacts/screen_") +
                                                                 (C.Switch ? C.Switch : "TITLE") + ".png")
                                           .string()));
    // The whole canvas is drawn (no clear colour left) and the screen is its own.
    std::vector<unsigned> Samples;
    for (Integer Y = 20; Y < H; Y += 100)
      for (Integer X = 20; X < W; X += 100) {
        EXPECT_NE(PixelAt(*Shot, X, Y), 0xff00ffu) << X << "," << Y;
        Samples.push_back(PixelAt(*Shot, X, Y));
      }
    EXPECT_GT(std::set<unsigned>(Samples.begin(), Samples.end()).size(), 3u);
    EXPECT_TRUE(Seen.insert(Samples).second) << "the same picture as another screen";
    V->Stop();
  }
  FinalizeGameSound();
}

// The window's container draws the game batched: a wave in full swing, paused
// and under the title menu come out the same pixels batched as drawn one GL
// call per rectangle, circle and line.
TEST_F(ScreensGL, BatchedDrawingDrawsTheSamePictures)
{
  const TGameWindow Window;
  TRenderContext &R = Window.R;
  std::filesystem::create_directories("artifacts");

  const auto V = StartWaveInFullSwing();
  const TGameModel &M = V->Model();
  ASSERT_EQ(M.State, gsWave);
  ASSERT_FALSE(M.Shots.empty());

  const auto Draw = [&](bool Batched) {
    SetPrimitive2DBatching(Batched);
    std::unique_ptr<TRGBImage> Result = DrawnScreens(R, *V);
    SetPrimitive2DBatching(true);
    return Result;
  };
  for (const TMenuMode Menu : {mmNone, mmPause, mmTitle}) {
    SCOPED_TRACE(int(Menu));
    V->Screens().Menu = Menu;
    const std::unique_ptr<TRGBImage> PerCall = Draw(false), Batched = Draw(true);
    SaveImage(*Batched, FilenameToUriSafe(std::filesystem::absolute("artifacts/screen_batched_" +
                                                                    std::to_string(int(Menu)) + ".png")
                                              .string()));
    Integer Differ = 0;
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X)
        Differ += PixelAt(*PerCall, X, Y) != PixelAt(*Batched, X, Y);
    EXPECT_EQ(Differ, 0);
  }
  V->Stop();
  FinalizeGameSound();
}

// Each layer the benchmark may leave out changes the picture of a wave in full swing
// exactly when it has something to draw, and nothing else: with none left out the
// frame is the game's.
TEST_F(ScreensGL, LeftOutLayersDrawTheRest)
{
  const TGameWindow Window;
  TRenderContext &R = Window.R;
  const auto V = StartWaveInFullSwing();
  const TGameModel &M = V->Model();
  ASSERT_EQ(M.State, gsWave);
  ASSERT_FALSE(M.Towers.empty());
  V->Screens().Menu = mmNone;
  const auto Draw = [&](TEnumSet<TPlayLayer> LeftOut) {
    V->LeftOutLayers = LeftOut;
    std::unique_ptr<TRGBImage> Result = DrawnScreens(R, *V);
    V->LeftOutLayers = {};
    return Result;
  };
  const auto Same = [](const TRGBImage &A, const TRGBImage &B) {
    return std::memcmp(A.Pixels(), B.Pixels(), std::size_t(W) * std::size_t(H) * 3) == 0;
  };
  const bool Auras = std::any_of(M.Mice.begin(), M.Mice.end(), [](const auto &Mouse) {
    return Mouse->Alive && (Mouse->Kind == mkCaptain || Mouse->Kind == mkMedic);
  });
  const struct {
    TPlayLayer Layer;
    bool Drawn;
  } Cases[] = {{plFloor, true},
               {plTinCatShop, true},
               {plWeapons, true},
               {plAuras, Auras},
               {plMice, true},
               {plShots, true},
               {plEffects, !M.Effects.empty()},
               {plHud, true}};
  const std::unique_ptr<TRGBImage> Whole = Draw({});
  for (const auto &C : Cases) {
    SCOPED_TRACE(int(C.Layer));
    EXPECT_EQ(!Same(*Draw({C.Layer}), *Whole), C.Drawn);
  }
  EXPECT_TRUE(Same(*Draw({}), *Whole));
  V->Stop();
  FinalizeGameSound();
}

// The path's edges drawn in runs of cells light the pixels of every cell's outline, on
// whole and fractional canvas fits and on levels whose paths turn differently.
TEST_F(ScreensGL, PathEdgesInRunsDrawAsEachCellsOutline)
{
  const TGameWindow Window;
  TRenderContext &R = Window.R;
  FreshConfig();
  auto V = std::make_unique<TViewPlay>(nullptr);
  V->Screens().Menu = mmNone;
  TGameModel &M = V->Model();
  const auto Draw = [&](bool InRuns) {
    R.Clear({cbColor}, TVector4(1, 0, 1, 1));
    TDrawableImage::BatchingBegin();
    V->RenderPathEdges(InRuns);
    TDrawableImage::BatchingEnd();
    return ReadScreen();
  };
  const struct {
    Integer Map;
    Single Width, Height;
  } Cases[] = {{0, W, H}, {3, W, H}, {5, W, H}, {0, 1000, 701}, {3, 1000, 701}, {6, 1111, 617}};
  for (const auto &C : Cases) {
    SCOPED_TRACE(testing::Message() << "level " << C.Map << " at " << C.Width << " x " << C.Height);
    M.Map = C.Map;
    M.BuildLevel();
    M.ResetGame();
    V->SetContainerSize(C.Width, C.Height);
    V->UpdateViewFit();
    const std::unique_ptr<TRGBImage> Runs = Draw(true), Outlines = Draw(false);
    Integer Differ = 0, Edges = 0;
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X) {
        Differ += PixelAt(*Runs, X, Y) != PixelAt(*Outlines, X, Y);
        Edges += PixelAt(*Outlines, X, Y) != 0xff00ffu;
      }
    EXPECT_EQ(Differ, 0);
    EXPECT_GT(Edges, 1000);
  }
}

// The floor, the path, the props, the tin and the shop are drawn once into a layer and
// copied from it each frame: the same pixels as drawn on the window every frame, on whole and on
// fractional canvas fits, and after the level changes under it (the layer is made
// again for the new level, not shown stale). Drawn each frame, the floor's first
// colour is the window's clear, with the panel colour around the board (or the
// canvas, under the HUD's bars): the pixels are those of every cell drawn, as into
// the layer. On a fractional fit an edge may pass
// exactly through pixel centres, which the window (drawn upside down by Mesa) and
// a texture give to opposite sides: such a pixel takes its neighbour's colour.
TEST_F(ScreensGL, FloorLayerDrawsAsTheFloorDrawnEachFrame)
{
  const TGameWindow Window;
  TRenderContext &R = Window.R;
  std::filesystem::create_directories("artifacts");
  auto V = FieldView();
  TGameModel &M = V->Model();
  const auto Draw = [&](bool Layer) {
    V->FloorLayerEnabled = Layer;
    return DrawnScreens(R, *V);
  };
  const struct {
    const char *Name;
    Integer Map;
    Single Width, Height;
    Integer TiesAllowed;
    TMenuMode Menu = mmNone;
    bool Built = false; // the same level played on, a weapon built on it
    Single TinShake = 0;
    Single SwatAnim = 0;
    Integer Tokens = 0;
    Single GameTime = 0; // the cat's bob: sin(2 x GameTime) x 1.5 canvas units
  } Cases[] = {{"whole fit", 0, W, H, 0},
               {"another level", 3, W, H, 0},
               {"a weapon built", 3, W, H, 0, mmNone, true},
               // The tin, in the layer, is left out of it while it shakes (its red is
               // under it), and put back after; the weapon stays built.
               {"the tin shaking", 3, W, H, 0, mmNone, true, 0.3f},
               {"the tin still again", 3, W, H, 0, mmNone, true},
               // The shop, in a second layer, is drawn over the cat: copied with the
               // floor only while the cat keeps off it (not as it swats), and its
               // tokens' count drawn again when it changes.
               {"the cat swatting beside the shop", 0, W, H, 0, mmNone, false, 0, 0.2f},
               {"the cat still", 0, W, H, 0},
               {"the shop's tokens changed", 0, W, H, 0, mmNone, false, 0, 0, 12345},
               // Bobbed down 0.5, the cat's picture ends half a unit above the shop's;
               // down 1.5, half a unit into it.
               {"the cat bobbed down a little", 0, W, H, 0, mmNone, false, 0, 0, 0, 1.7407f},
               {"the cat bobbed down to the shop", 0, W, H, 0, mmNone, false, 0, 0, 0, 2.3562f},
               {"swatting on the second level", 1, W, H, 0, mmNone, false, 0, 0.2f},
               {"fractional fit", 3, 1000, 701, 16},
               {"level changed under the layer", 5, 1000, 701, 16},
               // Without the HUD's bars: the panel colour around the board.
               {"title over a fractional fit", 2, 1000, 701, 16, mmTitle}};
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Name);
    V->Screens().Menu = C.Menu;
    M.Map = C.Map;
    SaveData.Tokens = C.Tokens;
    M.TinShake = C.TinShake;
    if (C.Built) {
      M.SelectedWeapon = wkYarn;
      M.Coins = 1000;
      for (Integer Column = 0; Column < BoardColumns && M.Towers.empty(); ++Column)
        for (Integer Row = 0; Row < BoardRows && M.Towers.empty(); ++Row)
          if (!M.Blocked[Column][Row])
            M.BuildTower(Column, Row);
      ASSERT_EQ(M.Towers.size(), 1u);
    } else {
      M.BuildLevel();
      M.ResetGame();
    }
    M.SwatAnim = C.SwatAnim;
    M.GameTime = C.GameTime;
    V->SetContainerSize(C.Width, C.Height);
    const std::unique_ptr<TRGBImage> Layered = Draw(true), Direct = Draw(false);
    SaveImage(*Layered, FilenameToUriSafe(std::filesystem::absolute(std::string("artifacts/floor_layer_") +
                                                                    std::to_string(C.Map) + ".png")
                                              .string()));
    Integer Differ = 0, NotANeighbour = 0;
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X)
        if (const unsigned Color = PixelAt(*Layered, X, Y); Color != PixelAt(*Direct, X, Y)) {
          ++Differ;
          bool Found = false;
          for (Integer DY = -1; DY <= 1; ++DY)
            for (Integer DX = -1; DX <= 1; ++DX)
              Found = Found || (X + DX >= 0 && X + DX < W && Y + DY >= 0 && Y + DY < H &&
                                PixelAt(*Direct, X + DX, Y + DY) == Color);
          NotANeighbour += !Found;
        }
    EXPECT_LE(Differ, C.TiesAllowed);
    EXPECT_EQ(NotANeighbour, 0);
    V->FloorLayerEnabled = true;
  }
  ASSERT_NE(V->FloorLayer, nullptr);
  ASSERT_NE(V->FloorShopLayer, nullptr);
  V->FreeImages();
  EXPECT_EQ(V->FloorLayer, nullptr);
  EXPECT_EQ(V->FloorShopLayer, nullptr);
}

// The HUD's bars are drawn once into a layer and copied from it each frame: the same
// pixels as drawn every frame, after what they show changed (the treats, the tin, the
// selected weapon, the wave's state), on a fractional fit (drawn then) and back on the
// whole one. Mesa's llvmpipe draws some of its 64 x 64 tiles on a faster path that may
// round a channel a step apart (the tiles hold other drawing in the window and in the
// layer): no channel may differ more. A frame that follows one copied wholly from the
// layers leaves the clear out.
TEST_F(ScreensGL, HudLayerDrawsAsTheBarsDrawnEachFrame)
{
  const TGameWindow Window;
  TRenderContext &R = Window.R;
  auto V = FieldView();
  TGameModel &M = V->Model();
  M.Map = 0;
  M.BuildLevel();
  M.ResetGame();
  // Without the layers: the floor and the bars drawn, the window cleared.
  const auto Draw = [&](bool Layer) {
    V->HudLayerEnabled = Layer;
    V->FloorLayerEnabled = Layer;
    return DrawnScreens(R, *V);
  };
  const struct {
    const char *Name;
    Single Width, Height;
    std::function<void()> Change;
  } Cases[] = {{"first frame", W, H, [] {}},
               {"treats and tin changed", W, H,
                [&] {
                  M.Coins = 1234;
                  M.Food = 3;
                }},
               {"a weapon selected", W, H, [&] { M.SelectedWeapon = wkLaser; }},
               {"the wave started", W, H, [&] { M.State = gsWave; }},
               {"fractional fit", 1000, 701, [&] { M.Coins = 40; }},
               {"whole fit again", W, H, [] {}}};
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Change();
    V->SetContainerSize(C.Width, C.Height);
    // Twice: after a frame copied from the layers the window is not cleared (what the
    // test's clear leaves would show).
    Draw(true);
    const std::unique_ptr<TRGBImage> Layered = Draw(true), Direct = Draw(false);
    Integer Apart = 0;
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X) {
        const unsigned A = PixelAt(*Layered, X, Y), B = PixelAt(*Direct, X, Y);
        for (const unsigned Shift : {0u, 8u, 16u})
          Apart += std::abs(Integer((A >> Shift) & 255) - Integer((B >> Shift) & 255)) > 1;
      }
    EXPECT_EQ(Apart, 0);
  }
  ASSERT_NE(V->HudLayer, nullptr);
  V->FreeImages();
  EXPECT_EQ(V->HudLayer, nullptr);
}

// The playfield draws weapons and mice from atlases: each sprite, turned, tinted
// and translucent, comes out as its image alone draws it, but for texture
// coordinates rounded a little differently (a step or two of a colour channel on
// a few pixels).
TEST_F(ScreensGL, AtlasSpritesDrawAsTheImagesAlone)
{
  const TGameWindow Window;
  TRenderContext &R = Window.R;
  FreshConfig();
  auto V = std::make_unique<TViewPlay>(nullptr);
  V->LoadImages();
  ASSERT_TRUE(V->MouseAtlas && V->WeaponAtlas);
  auto Draw = [&](bool Atlas) {
    R.Clear({cbColor}, TVector4(0.2f, 0.5f, 0.3f, 1));
    TDrawableImage::BatchingBegin();
    for (int Round = 0; Round < 4; ++Round) {
      const TVector4 Tint = Round == 1   ? TVector4(1, 1, 0.5f, 1)
                            : Round == 2 ? TVector4(0.55f, 1, 0.55f, 1)
                            : Round == 3 ? TVector4(1, 1, 1, 0.6f)
                                         : TVector4(1, 1, 1, 1);
      auto One = [&](TSpriteAtlas *A, TDrawableImage *Image, Integer Index, Single X, Single Size) {
        const Single Y = 60.25f + Single(Round) * 170, Rotation = 0.41f * Single(Index + Round);
        if (Atlas)
          CanvasAtlasImage(A, Index, X, Y, Size, Size, Rotation, Tint);
        else {
          SetImageColor(Image, Tint);
          CanvasImage(Image, X, Y, Size, Size, Rotation);
          SetImageColor(Image, TVector4(1, 1, 1, 1));
        }
      };
      for (Integer K = 0; K < MouseKindCount; ++K)
        One(V->MouseAtlas, V->MouseImages[K], K, 20.5f + Single(K) * 66.3f, 56 + Single(K % 3) * 13.5f);
      for (Integer K = 0; K < WeaponKindCount; ++K)
        One(V->WeaponAtlas, V->WeaponImages[K], K, 700.5f + Single(K) * 70.1f, 58);
    }
    TDrawableImage::BatchingEnd();
    return ReadScreen();
  };
  const std::unique_ptr<TRGBImage> Alone = Draw(false), Packed = Draw(true);
  Integer Differ = 0, Most = 0;
  const TVector3Byte *A = Alone->Pixels(), *B = Packed->Pixels();
  for (Integer I = 0; I < W * H; ++I)
    for (int C = 0; C < 3; ++C) {
      const Integer D = std::abs(Integer(A[I][C]) - Integer(B[I][C]));
      Most = std::max(Most, D);
      Differ += D != 0;
    }
  EXPECT_LE(Most, 2);
  EXPECT_LT(Differ, 2000);
  // The sprites are there: many colours.
  std::set<unsigned> Colors;
  for (Integer Y = 0; Y < H; Y += 2)
    for (Integer X = 0; X < W; X += 2)
      Colors.insert(PixelAt(*Packed, X, Y));
  EXPECT_GT(Colors.size(), 2000u);
  V->FreeImages();
}

namespace {

/* How far two screens are apart within Box: pixels whose channels differ by more
   than 48 (an edge moved), and the mean difference of a channel. */
struct TScreenDifference {
  Integer Far = 0;
  double Mean = 0;
};

TScreenDifference Difference(const TRGBImage &A, const TRGBImage &B, const TRectangle &Box)
{
  TScreenDifference D;
  double Sum = 0;
  for (Integer Y = Box.Bottom; Y < Box.Bottom + Integer(Box.Height); ++Y)
    for (Integer X = Box.Left; X < Box.Left + Integer(Box.Width); ++X) {
      Integer Most = 0;
      for (int C = 0; C < 3; ++C) {
        const Integer Channel =
            std::abs(Integer(A.Pixels()[Y * W + X][C]) - Integer(B.Pixels()[Y * W + X][C]));
        Most = std::max(Most, Channel);
        Sum += Channel;
      }
      D.Far += Most > 48;
    }
  D.Mean = Sum / (3.0 * Box.Width * Box.Height);
  return D;
}

} // namespace

// The mice and weapons turned beforehand look as their images turned by the GL:
// at the angles of the atlas, on whole pixels, tinted and translucent, they differ
// only by the finer filtering (no edge moves); a turn between two angles of the
// atlas draws the nearer one.
TEST_F(ScreensGL, TurnedSpritesDrawAsTheImagesTurned)
{
  const TGameWindow Window;
  TRenderContext &R = Window.R;
  auto V = FieldView();
  constexpr Integer Turns = TViewPlay::SpriteTurnCount;
  constexpr Single Step = 2 * std::numbers::pi_v<Single> / Turns;
  TTurnedSpriteAtlas *Atlas = MouseTurnedAtlas(*V);
  ASSERT_NE(Atlas, nullptr);
  // Each kind four times, a row per tint, at turns of the atlas spread over the circle.
  const TVector4 Tints[] = {{1, 1, 1, 1}, {1, 1, 0.5f, 1}, {0.55f, 1, 0.55f, 1}, {1, 1, 1, 0.6f}};
  auto Draw = [&](bool Turned, Single Off) {
    R.Clear({cbColor}, TVector4(0.2f, 0.5f, 0.3f, 1));
    TDrawableImage::BatchingBegin();
    for (Integer Row = 0; Row < 4; ++Row)
      for (Integer K = 0; K < MouseKindCount; ++K) {
        const Single S = MouseInfos[K].Size, X = Single(64 + K * 120), Y = Single(90 + Row * 170);
        const Single Rotation = Step * Single(K * 7 + Row * 19);
        if (Turned)
          CanvasTurnedAtlasImage(Atlas, K, X + 0.3f, Y - 0.4f, Rotation + Off, Tints[Row]);
        else {
          SetImageColor(V->MouseImages[K], Tints[Row]);
          CanvasImage(V->MouseImages[K], X - S / 2, Y - S / 2, S, S, Rotation);
          SetImageColor(V->MouseImages[K], TVector4(1, 1, 1, 1));
        }
      }
    TDrawableImage::BatchingEnd();
    return ReadScreen();
  };
  const std::unique_ptr<TRGBImage> Alone = Draw(false, 0), Turned = Draw(true, 0);
  const TRectangle Box = Rectangle(0, 0, W, H);
  const TScreenDifference D = Difference(*Alone, *Turned, Box);
  EXPECT_LT(D.Far, 150) << "mean " << D.Mean;
  EXPECT_LT(D.Mean, 0.6);
  // Less than half a step off: the same picture; more: the next turn.
  const std::unique_ptr<TRGBImage> Near = Draw(true, 0.45f * Step), Next = Draw(true, 0.55f * Step);
  EXPECT_EQ(Difference(*Near, *Turned, Box).Mean, 0);
  EXPECT_GT(Difference(*Next, *Turned, Box).Far, 300);
  // A whole turn more or less is the same turn.
  const std::unique_ptr<TRGBImage> Around = Draw(true, -4 * std::numbers::pi_v<Single>);
  EXPECT_EQ(Difference(*Around, *Turned, Box).Mean, 0);
  FreeTurnedSpriteAtlas(Atlas);
  V->FreeImages();
}

// A crowd drawn with the mice that later opaque mice hide left out, and the others cut
// to bands of the blocks that show, gives every pixel of the whole crowd drawn: mice of every
// kind at many turns and at every phase against the blocks, tinted, translucent (which
// hide nothing) and over the window's edges.
TEST_F(ScreensGL, HiddenMiceLeftOutKeepThePicture)
{
  const TGameWindow Window;
  TRenderContext &R = Window.R;
  auto V = FieldView();
  TTurnedSpriteAtlas *Atlas = MouseTurnedAtlas(*V);
  ASSERT_NE(Atlas, nullptr);
  struct TCrowdMouse {
    Integer Kind;
    Single X, Y, Rotation;
    TVector4 Tint;
  };
  std::vector<TCrowdMouse> Crowd;
  const TVector4 Tints[] = {
      {1, 1, 1, 1}, {1, 1, 0.5f, 1}, {1, 1, 1, 1}, {1, 1, 1, 0.6f}, {0.55f, 1, 0.55f, 1}};
  for (Integer i = 0; i < 400; ++i)
    Crowd.push_back({i % MouseKindCount, Single(-30 + (i * 37) % 400) + 0.25f * Single(i % 4),
                     Single(-20 + (i * 53) % 200) + 0.25f * Single(i / 4 % 4),
                     0.1f * Single(i % 63) + Single(i % 7 == 0 ? 1.5708f : 0), Tints[i % 5]});
  std::vector<TTurnedPart> Parts(Crowd.size());
  TSpriteCover Cover;
  Cover.Reset(Integer(W), Integer(H));
  for (std::size_t i = Crowd.size(); i-- > 0;) {
    const TCrowdMouse &M = Crowd[i];
    Parts[i] = TurnedAtlasImageCover(Atlas, M.Kind, M.X, M.Y, M.Rotation, M.Tint, Cover);
  }
  const auto Draw = [&](bool Cut) {
    R.Clear({cbColor}, TVector4(0.2f, 0.5f, 0.3f, 1));
    TDrawableImage::BatchingBegin();
    for (std::size_t i = 0; i < Crowd.size(); ++i)
      CanvasTurnedAtlasImage(Atlas, Crowd[i].Kind, Crowd[i].X, Crowd[i].Y, Crowd[i].Rotation, Crowd[i].Tint,
                             Cut ? Parts[i] : TTurnedPart());
    TDrawableImage::BatchingEnd();
    return ReadScreen();
  };
  const std::unique_ptr<TRGBImage> All = Draw(false), Shown = Draw(true);
  EXPECT_EQ(std::memcmp(All->Pixels(), Shown->Pixels(), std::size_t(W) * std::size_t(H) * 3), 0);
  const auto LeftOut =
      std::count_if(Parts.begin(), Parts.end(), [](const TTurnedPart &P) { return !P.Shows; });
  const auto CutDown = std::count_if(Parts.begin(), Parts.end(),
                                     [](const TTurnedPart &P) { return P.Shows && P.RectCount > 0; });
  const auto InBands = std::count_if(Parts.begin(), Parts.end(),
                                     [](const TTurnedPart &P) { return P.Shows && P.RectCount > 1; });
  EXPECT_GT(LeftOut, 20);
  EXPECT_GT(CutDown, 100);
  EXPECT_GT(InBands, 20);
  FreeTurnedSpriteAtlas(Atlas);
  V->FreeImages();
}

// What shows of a turn no block of which is covered is found once per turn and phase:
// the parts are those found afresh, in whatever order the phases come, and a covered
// draw of the same turn and phase still gets its own.
TEST_F(ScreensGL, UncoveredPartsRememberedPerTurnAndPhase)
{
  const TGameWindow Window;
  auto V = FieldView();
  TTurnedSpriteAtlas *A = MouseTurnedAtlas(*V), *B = MouseTurnedAtlas(*V);
  ASSERT_NE(A, nullptr);
  ASSERT_NE(B, nullptr);
  struct TPlace {
    Integer Kind;
    Single X, Y, Rotation;
  };
  std::vector<TPlace> Places;
  for (Integer K = 0; K < MouseKindCount; ++K)
    for (const Single Rotation : {0.0f, 0.7f, 2.9f})
      for (Integer Phase = 0; Phase < 16; ++Phase)
        Places.push_back({K, 100 + Single(Phase % 4), 80 + Single(Phase / 4), Rotation});
  const auto Same = [](const TTurnedPart &P, const TTurnedPart &Q) {
    if (P.Shows != Q.Shows || P.RectCount != Q.RectCount)
      return false;
    for (Integer i = 0; i < P.RectCount; ++i)
      if (P.Rects[i].Left != Q.Rects[i].Left || P.Rects[i].Bottom != Q.Rects[i].Bottom ||
          P.Rects[i].Width != Q.Rects[i].Width || P.Rects[i].Height != Q.Rects[i].Height)
        return false;
    return true;
  };
  const TVector4 Opaque(1, 1, 1, 1);
  const auto Part = [&](TTurnedSpriteAtlas *Atlas, const TPlace &P, bool Covered) {
    TSpriteCover Cover;
    Cover.Reset(Integer(W), Integer(H));
    if (Covered) // the blocks of the sprite's middle row and left of its middle
      Cover.Cover(Integer(P.Y) / 4, 0, Integer(P.X) / 4);
    return TurnedAtlasImageCover(Atlas, P.Kind, P.X, P.Y, P.Rotation, Opaque, Cover);
  };
  std::vector<TTurnedPart> First;
  for (const TPlace &P : Places)
    First.push_back(Part(A, P, false));
  Integer Cut = 0, Differ = 0;
  for (std::size_t i = Places.size(); i-- > 0;) {
    EXPECT_TRUE(Same(Part(B, Places[i], false), First[i])) << i;
    EXPECT_TRUE(Same(Part(A, Places[i], false), First[i])) << i;
    const TTurnedPart Covered = Part(A, Places[i], true);
    EXPECT_TRUE(Same(Covered, Part(B, Places[i], true))) << i;
    Cut += First[i].RectCount > 0;
    Differ += !Same(Covered, First[i]);
  }
  EXPECT_GT(Cut, 20);
  EXPECT_GT(Differ, 20);
  FreeTurnedSpriteAtlas(A);
  FreeTurnedSpriteAtlas(B);
  V->FreeImages();
}

// A bar's back drawn only right of its opaque front keeps the picture of the back drawn
// whole under the front, at whole, half and fractional edges.
TEST_F(ScreensGL, BarsBackCutAtItsFrontKeepThePicture)
{
  const TGameWindow Window;
  TRenderContext &R = Window.R;
  auto V = FieldView();
  TTurnedSpriteAtlas *Atlas = MouseTurnedAtlas(*V);
  ASSERT_NE(Atlas, nullptr);
  const TVector4 Back(0, 0, 0, 0.7f), Front(0.4f, 0.9f, 0.3f, 1), Glass(0.4f, 0.9f, 0.3f, 0.5f);
  const Single Lefts[] = {10, 10.25f, 10.5f, 37.7f, 100.125f, 0.5f, 3.49f};
  const Single Widths[] = {22.4f, 35, 14.5f, 28.7f};
  const Single Fractions[] = {0.05f, 0.2f, 0.5f, 0.77f, 0.999f, 1};
  const auto Draw = [&](bool Cut) {
    R.Clear({cbColor}, TVector4(0.2f, 0.5f, 0.3f, 1));
    TDrawableImage::BatchingBegin();
    Integer Row = 0;
    for (const Single L : Lefts)
      for (const Single Width : Widths)
        for (const Single F : Fractions) {
          const Single X = L + Single(Row % 6) * 200, Y = 10.3f + Single(Row / 6) * 4.25f;
          // A mouse under some of them, so that the back's blend shows over a picture.
          if (Row % 3 == 0)
            CanvasTurnedAtlasImage(Atlas, Row % MouseKindCount, X + 10, Y, 0, TVector4(1, 1, 1, 1));
          const TVector4 &Over = Row % 5 == 4 ? Glass : Front;
          if (Cut)
            CanvasTurnedAtlasBar(Atlas, X, X, Y, Width, Width * F, 5, Back, Over);
          else {
            CanvasTurnedAtlasFill(Atlas, X, Y, Width, 5, Back);
            CanvasTurnedAtlasFill(Atlas, X, Y, Width * F, 5, Over);
          }
          ++Row;
        }
    TDrawableImage::BatchingEnd();
    return ReadScreen();
  };
  const std::unique_ptr<TRGBImage> Whole = Draw(false), Cut = Draw(true);
  EXPECT_EQ(std::memcmp(Whole->Pixels(), Cut->Pixels(), std::size_t(W) * std::size_t(H) * 3), 0);
  // Telling pixels of the second bar (x 210 to 232.4, its front to 214.48, y 10.3 up;
  // no mouse under it, the next row's bars from y 14.55): the front, the back over
  // the clear, the clear after it and under it.
  EXPECT_EQ(CanvasPixel(*Cut, 213, 12), 0x66E64Cu);
  EXPECT_EQ(CanvasPixel(*Cut, 214, 12), 0x0F2717u);
  EXPECT_EQ(CanvasPixel(*Cut, 231, 10), 0x0F2717u);
  EXPECT_EQ(CanvasPixel(*Cut, 232, 12), 0x33804Cu);
  EXPECT_EQ(CanvasPixel(*Cut, 220, 9), 0x33804Cu);
  FreeTurnedSpriteAtlas(Atlas);
  V->FreeImages();
}

// An opaque fill left out where the cover hides it keeps every pixel of the blocks that
// show, at whole and fractional edges; a hidden block gets nothing drawn, a translucent
// fill all of it.
TEST_F(ScreensGL, FillLeftOutUnderTheCover)
{
  const TGameWindow Window;
  TRenderContext &R = Window.R;
  TSpriteCover Cover;
  Cover.Reset(Integer(W), Integer(H));
  // A square of covered blocks, a covered stripe, a lone block.
  for (Integer Row = 10; Row < 20; ++Row)
    Cover.Cover(Row, 10, 19);
  for (Integer Row = 25; Row < 28; ++Row)
    Cover.Cover(Row, 0, 319);
  Cover.Cover(34, 40, 40);
  const TVector4 Opaque(0.8f, 0.6f, 0.3f, 1), Background(0.1f, 0.2f, 0.3f, 1);
  // Whether some of a fill is hidden (a band of covered blocks at its side, or all of
  // it), whether some shows.
  struct TFill {
    Single X, Y, Width, Height;
    bool SomeHidden, SomeShown;
  };
  const TFill Fills[] = {{30.3f, 30.6f, 64, 64, false, true}, {44, 40, 20, 36, true, false},
                         {0, 96, 200, 40.5f, true, true},     {150.5f, 130.2f, 20, 20, false, true},
                         {-7.2f, 35, 17, 9, false, true},     {155, 134, 8, 8, false, true}};
  const auto Same = [](const TVector3Byte &A, const TVector3Byte &B) {
    return A.X == B.X && A.Y == B.Y && A.Z == B.Z;
  };
  R.Clear({cbColor}, Background);
  const std::unique_ptr<TRGBImage> Empty = ReadScreen();
  for (const TFill &F : Fills)
    for (const TVector4 &Color : {Opaque, TVector4(0.8f, 0.6f, 0.3f, 0.5f)}) {
      const auto Draw = [&](bool Shown) {
        R.Clear({cbColor}, Background);
        TDrawableImage::BatchingBegin();
        if (Shown)
          CanvasFillRectShown(F.X, F.Y, F.Width, F.Height, Color, Cover);
        else
          CanvasFillRect(F.X, F.Y, F.Width, F.Height, Color);
        TDrawableImage::BatchingEnd();
        return ReadScreen();
      };
      const std::unique_ptr<TRGBImage> All = Draw(false), Shown = Draw(true);
      Integer Hidden = 0, Drawn = 0;
      for (Integer Y = 0; Y < 200; ++Y)
        for (Integer X = 0; X < 400; ++X) {
          const std::size_t i = std::size_t(Y * W + X);
          const TVector3Byte &S = Shown->Pixels()[i], &A = All->Pixels()[i], &E = Empty->Pixels()[i];
          if (Cover.Covered(Y / 4, X / 4, X / 4) && Color.W >= 1) {
            Hidden += !Same(S, A);
            ASSERT_TRUE(Same(S, E) || Same(S, A)) << X << ", " << Y;
          } else {
            Drawn += !Same(A, E);
            ASSERT_TRUE(Same(S, A)) << X << ", " << Y << " of " << F.X << ", " << F.Y;
          }
        }
      EXPECT_EQ(Drawn > 0, F.SomeShown || Color.W < 1) << F.X << ", " << F.Y;
      EXPECT_EQ(Hidden > 0, F.SomeHidden && Color.W >= 1) << F.X << ", " << F.Y;
    }
}

// The cover's blocks: runs across 64-column words, rows and columns outside the
// viewport (covered: nothing of them shows), a last column that is partly outside.
TEST(SpriteCover, BlocksCoveredAndOutside)
{
  TSpriteCover Cover;
  Cover.Reset(4 * 130 + 2, 4 * 3); // 131 columns, the last two pixels wide
  EXPECT_FALSE(Cover.Covered(0, 0, 0));
  EXPECT_TRUE(Cover.Covered(-1, 0, 200));
  EXPECT_TRUE(Cover.Covered(3, 0, 200));
  EXPECT_TRUE(Cover.Covered(1, 131, 300));
  EXPECT_TRUE(Cover.Covered(1, -9, -1));
  Cover.Cover(1, 60, 129);
  EXPECT_TRUE(Cover.Covered(1, 60, 129));
  EXPECT_TRUE(Cover.Covered(1, 63, 64));
  EXPECT_FALSE(Cover.Covered(1, 59, 60));
  EXPECT_FALSE(Cover.Covered(1, 129, 130));
  EXPECT_FALSE(Cover.Covered(0, 60, 129));
  EXPECT_FALSE(Cover.Covered(2, 64, 64));
  Cover.Cover(1, 130, 500);
  EXPECT_TRUE(Cover.Covered(1, 60, 400));
  EXPECT_EQ(Cover.CoveredBits(1, 60), ~QWord(0));
  EXPECT_EQ(Cover.CoveredBits(1, 0), ~QWord(0) << 60);
  EXPECT_EQ(Cover.CoveredBits(0, 100), ~QWord(0) << 31); // columns 131 on are outside
  EXPECT_EQ(Cover.CoveredBits(0, -3), QWord(7));
  EXPECT_EQ(Cover.CoveredBits(5, 0), ~QWord(0));
  Cover.Cover(2, -5, 63);
  EXPECT_TRUE(Cover.Covered(2, -100, 63));
  EXPECT_FALSE(Cover.Covered(2, 0, 64));
  Cover.Reset(4, 4);
  EXPECT_FALSE(Cover.Covered(0, 0, 0));
}

// The turned mice and weapons are made at the first playfield frame; when the
// canvas fit changes they go (the plain atlases draw) and come back made for the
// new scale once it has stayed, not at every frame of a window being resized.
TEST_F(ScreensGL, TurnedAtlasesWaitForTheFitToSettle)
{
  const TGameWindow Window;
  auto V = FieldView();
  V->Model().BuildLevel();
  V->Model().ResetGame();
  const auto Frame = [&](Single Width, Single Height) {
    V->SetContainerSize(Width, Height);
    TDrawableImage::BatchingBegin();
    V->RenderScreens();
    TDrawableImage::BatchingEnd();
  };
  Frame(W, H);
  ASSERT_TRUE(V->MouseTurnedAtlas && V->WeaponTurnedAtlas);
  const TVector2Integer AtOne = TurnedAtlasSize(V->MouseTurnedAtlas);
  for (Integer I = 0; I < TViewPlay::TurnSettleFrames; ++I) {
    Frame(W - 1 - Single(I % 2), H);
    EXPECT_FALSE(V->MouseTurnedAtlas || V->WeaponTurnedAtlas) << I;
  }
  for (Integer I = 0; I < TViewPlay::TurnSettleFrames; ++I) {
    Frame(1000, 701);
    EXPECT_FALSE(V->MouseTurnedAtlas || V->WeaponTurnedAtlas) << I;
  }
  Frame(1000, 701);
  ASSERT_TRUE(V->MouseTurnedAtlas && V->WeaponTurnedAtlas);
  // Made at the drawn size of the new fit (0.78 of the canvas): smaller pictures.
  const TVector2Integer Smaller = TurnedAtlasSize(V->MouseTurnedAtlas);
  EXPECT_LT(Smaller.X * Smaller.Y, AtOne.X * AtOne.Y * 7 / 10);
  V->FreeImages();
  EXPECT_FALSE(V->MouseTurnedAtlas || V->WeaponTurnedAtlas);
}

// The shots' balls are made beforehand at their drawn size with the turned sprites,
// and drawn from there they look as the balls drawn scaled (moved at most half a
// pixel); without them the balls draw as before.
TEST_F(ScreensGL, ShotsDrawFromTheirBallsMadeBeforehand)
{
  const TGameWindow Window;
  auto V = FieldView();
  TGameModel &G = V->Model();
  G.BuildLevel();
  G.ResetGame();
  V->SetContainerSize(W, H);
  const auto Frame = [&] {
    TDrawableImage::BatchingBegin();
    V->RenderScreens();
    TDrawableImage::BatchingEnd();
    return ReadScreen();
  };
  const std::unique_ptr<TRGBImage> None = Frame();
  ASSERT_NE(V->ShotTurnedAtlas, nullptr);
  EXPECT_TRUE(TurnedSpriteLoaded(V->ShotTurnedAtlas, 0) && TurnedSpriteLoaded(V->ShotTurnedAtlas, 1));
  // Yarn and tuna on odd fractions of a pixel, over the floor and the path.
  for (Integer I = 0; I < 24; ++I) {
    auto S = std::make_unique<TShot>();
    S->Kind = I % 2 ? wkTuna : wkYarn;
    S->X = 60.3f + 47.7f * Single(I);
    S->Y = 110.6f + 19.45f * Single(I);
    G.Shots.push_back(std::move(S));
  }
  const std::unique_ptr<TRGBImage> Made = Frame();
  FreeTurnedSpriteAtlas(V->ShotTurnedAtlas);
  const std::unique_ptr<TRGBImage> Scaled = Frame();
  const TRectangle Box = Rectangle(0, 0, W, H);
  EXPECT_GT(Difference(*None, *Scaled, Box).Far, 24 * 100);
  // Rims moved by under half a pixel: some of their pixels far apart, not a ball's worth.
  const TScreenDifference D = Difference(*Scaled, *Made, Box);
  EXPECT_LT(D.Far, 24 * 30) << "mean " << D.Mean;
  EXPECT_LT(D.Mean, 0.1);
  // The middle of each ball is the same colour either way.
  for (Integer I = 0; I < 24; ++I) {
    const Integer X = Integer(60.3f + 47.7f * Single(I)), Y = Integer(110.6f + 19.45f * Single(I));
    EXPECT_EQ(CanvasPixel(*Made, X, Y), CanvasPixel(*Scaled, X, Y)) << I;
  }
  V->FreeImages();
}

// A square image turned half a turn is the same whether made directly (two angles)
// or from quarter turns of the picture (four angles); what does not fit the GL's
// textures, or cannot be turned, gives no atlas; odd centres and turns draw nothing
// or the nearest turn, never crash.
TEST_F(ScreensGL, TurnedSpriteAtlasEdges)
{
  const TGameWindow Window;
  TRenderContext &R = Window.R;
  // An asymmetric picture: an opaque red L in the bottom left, a translucent blue dot.
  auto Picture = std::make_unique<TRGBAlphaImage>(20, 20);
  TVector4Byte *P = Picture->Pixels();
  std::fill(P, P + 400, TVector4Byte(0, 0, 0, 0));
  for (Integer I = 2; I < 16; ++I)
    for (Integer J = 3; J < 5; ++J)
      P[J * 20 + I] = P[I * 20 + J] = TVector4Byte(230, 40, 30, 255);
  P[15 * 20 + 14] = TVector4Byte(20, 60, 240, 128);
  TDrawableImage Image(TOwnedOrBorrowed<TEncodedImage>(std::move(Picture)), true);
  TDrawableImage *const Images[] = {&Image, nullptr};
  const Single Sizes[] = {37, 30};
  TTurnedSpriteAtlas *Two = MakeTurnedSpriteAtlas(Images, Sizes, 2, 16384);
  TTurnedSpriteAtlas *Four = MakeTurnedSpriteAtlas(Images, Sizes, 4, 16384);
  ASSERT_TRUE(Two && Four);
  EXPECT_TRUE(TurnedSpriteLoaded(Two, 0));
  EXPECT_FALSE(TurnedSpriteLoaded(Two, 1));
  EXPECT_FALSE(TurnedSpriteLoaded(Two, 2));
  EXPECT_FALSE(TurnedSpriteLoaded(Two, -1));
  auto Draw = [&](TTurnedSpriteAtlas *A, Single Rotation, Single X, Single Y) {
    R.Clear({cbColor}, TVector4(0.2f, 0.5f, 0.3f, 1));
    TDrawableImage::BatchingBegin();
    CanvasTurnedAtlasImage(A, 0, X, Y, Rotation, TVector4(1, 1, 1, 1));
    TDrawableImage::BatchingEnd();
    return ReadScreen();
  };
  const TRectangle Box = Rectangle(0, 0, W, H);
  const Single Half = std::numbers::pi_v<Single>;
  const std::unique_ptr<TRGBImage> Direct = Draw(Two, Half, 100, 100), Quarters = Draw(Four, Half, 100, 100);
  EXPECT_EQ(Difference(*Direct, *Quarters, Box).Mean, 0);
  // Half a turn moves the red L from the bottom left to the top right of the middle.
  EXPECT_EQ(CanvasPixel(*Draw(Two, 0, 100, 100), 100 - 12, 100 - 12),
            CanvasPixel(*Direct, 100 + 11, 100 + 11));
  EXPECT_GT(CanvasPixel(*Direct, 100 + 11, 100 + 11) >> 16, 0xB0u);
  // A quarter turn counter-clockwise: from the bottom left to the bottom right.
  EXPECT_GT(CanvasPixel(*Draw(Four, Half / 2, 100, 100), 100 + 11, 100 - 12) >> 16, 0xB0u);
  const unsigned Floor = CanvasPixel(*Draw(Two, 0, 100, 100), 5, 5);
  const Single Infinity = std::numeric_limits<Single>::infinity();
  for (const Single Odd : {std::numeric_limits<Single>::quiet_NaN(), Infinity, -Infinity, 1e30f, -1e30f})
    EXPECT_EQ(CanvasPixel(*Draw(Two, 0, Odd, 100), 100, 100), Floor) << Odd;
  for (const Single Odd : {std::numeric_limits<Single>::quiet_NaN(), Infinity, -Infinity})
    EXPECT_GT(CanvasPixel(*Draw(Two, Odd, 100, 100), 100 - 12, 100 - 12) >> 16, 0xB0u) << Odd;
  Draw(Two, 1e30f, 100, 100);
  FreeTurnedSpriteAtlas(Two);
  FreeTurnedSpriteAtlas(Four);
  EXPECT_EQ(Two, nullptr);
  EXPECT_EQ(MakeTurnedSpriteAtlas(Images, Sizes, 64, 128), nullptr);
  // Nor what passes 2048 x 4096 pixels, whatever the GL takes: 64 turns of 500 pixels.
  const Single Large[] = {500, 30};
  EXPECT_EQ(MakeTurnedSpriteAtlas(Images, Large, 64, 16384), nullptr);
  TDrawableImage *const None[] = {nullptr};
  EXPECT_EQ(MakeTurnedSpriteAtlas(None, Sizes, 4, 16384), nullptr);
  EXPECT_EQ(MakeTurnedSpriteAtlas(Images, Sizes, 0, 16384), nullptr);
}

// Texts keep to their boxes: a score of eight digits leaves room for the tin, a
// stored run's label stays inside its button (its wave clamped as the game clamps
// it), the weapon panel and tooltip do not show through the end-of-level screen,
// the version stays off the shaded buttons under the pause menu and "LOCKED" off
// the edge of a locked level's map. Each picture is kept under "artifacts/".
TEST_F(ScreensGL, TextStaysInItsBox)
{
  const TGameWindow Window;
  TRenderContext &R = Window.R;
  std::filesystem::create_directories("artifacts");
  FreshConfig();
  ApplicationProperties().SetVersion("0.14");
  auto V = std::make_unique<TViewPlay>(nullptr);
  V->Start();
  V->SetContainerSize(W, H);
  TGameModel &M = V->Model();
  TGameScreens &S = V->Screens();
  const auto Draw = [&](const std::string &Name) {
    R.Clear({cbColor}, TVector4(1, 0, 1, 1));
    TDrawableImage::BatchingBegin();
    V->RenderScreens();
    TDrawableImage::BatchingEnd();
    std::unique_ptr<TRGBImage> Shot = ReadScreen();
    SaveImage(*Shot,
              FilenameToUriSafe(std::filesystem::absolute("artifacts/layout_" + Name + ".png").string()));
    return Shot;
  };

  {
    SCOPED_TRACE("score");
    S.Menu = mmNone;
    M.Score = 10000000; // 15000000 weighted on "Tabby"
    const auto Shot = Draw("score");
    const TViewPlay::TTopBarLayout L = V->TopBarLayout();
    EXPECT_EQ(L.ScoreText, "Score: 15000000");
    // Nothing of the score in the gap before "Tin:" (the panel colour there), and "Tin:" itself is there.
    for (Integer Y = 680; Y < 706; ++Y)
      for (Integer X = Integer(L.TinLabelX) - 11; X < Integer(L.TinLabelX) - 2; ++X)
        ASSERT_EQ(CanvasPixel(*Shot, X, Y), 0x1c1c26u) << X << "," << Y;
    EXPECT_TRUE(AnyLight(*Shot, FloatRectangle(L.TinLabelX, 680, 30, 24), 0xB0));
    EXPECT_LE(L.PipX + Single(M.TinMax()) * L.Pip, 1250.01f);
  }
  {
    SCOPED_TRACE("resume label");
    UserConfig().SetValue("run/map", "4");
    UserConfig().SetValue("run/wave", "2147483647");
    S.SetMenu(mmTitle);
    ASSERT_EQ(S.MenuItems.front(), maContinue);
    EXPECT_EQ(S.MenuItemLabel(maContinue), "Resume: Garden Window Sill, wave 999");
    UserConfig().SetValue("run/map", "4");
    const auto Shot = Draw("resume");
    const TFloatRectangle B = V->MenuItemRect(0);
    EXPECT_TRUE(AnyLight(*Shot, B, 0xB0));
    EXPECT_FALSE(AnyLight(*Shot, FloatRectangle(B.Left - 12, B.Bottom + 4, 10, B.Height - 8), 0x90));
    EXPECT_FALSE(AnyLight(*Shot, FloatRectangle(B.Left + B.Width + 2, B.Bottom + 4, 10, B.Height - 8), 0x90));
    UserConfig().DeletePath("run");
  }
  {
    SCOPED_TRACE("end of level");
    S.Menu = mmNone;
    M.ResetGame();
    M.Coins = 1000;
    M.BuildTower(8, 3);
    ASSERT_FALSE(M.Towers.empty());
    M.State = gsLost;
    M.SelectedTower = M.Towers[0].get();
    std::unique_ptr<TRGBImage> With;
    {
      zelmar::test::TScopedEnv Hover("ADML_HOVERBAR", "1");
      With = Draw("lost_selected");
    }
    M.SelectedTower = nullptr;
    const auto Without = Draw("lost");
    Integer Differ = 0;
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X)
        Differ += CanvasPixel(*With, X, Y) != CanvasPixel(*Without, X, Y);
    EXPECT_EQ(Differ, 0) << "the panel or the tooltip shows on the end-of-level screen";
  }
  {
    SCOPED_TRACE("version on the pause screen");
    M.ResetGame();
    M.StartWave();
    S.SetMenu(mmPause);
    const auto Shot = Draw("pause");
    EXPECT_FALSE(AnyLight(*Shot, TViewPlay::WaveButtonRect(), 0x70));
    for (Integer I = 0; I + 1 < Integer(S.MenuItems.size()); ++I) // the gaps between the buttons
      EXPECT_FALSE(AnyLight(*Shot, FloatRectangle(450, V->MenuItemRect(I).Bottom - 7, 380, 6), 0x90)) << I;
    EXPECT_TRUE(AnyLight(*Shot, FloatRectangle(1100, 620, 170, 24), 0xB0)); // the version, below the top bar
  }
  {
    SCOPED_TRACE("locked level");
    SaveData.Stars.fill(0);
    S.SetMenu(mmLevels);
    const auto Shot = Draw("levels");
    // Level 2's card (330, 350, 292, 230), its map at (356, 426, 240, 108).
    EXPECT_FALSE(AnyLight(*Shot, FloatRectangle(356, 420, 240, 12), 0xB0)); // across the map's lower edge
    EXPECT_TRUE(AnyLight(*Shot, FloatRectangle(416, 456, 120, 40), 0xB0));  // "LOCKED" on the map
    EXPECT_TRUE(AnyLight(*Shot, FloatRectangle(340, 386, 272, 30), 0xA0));  // "Beat ..." below it
  }
  {
    SCOPED_TRACE("damaged save notice");
    V->Session().SaveNotice = "Your save file was damaged; a copy was kept as /home/a-rather-long-user-name/"
                              ".config/admiral_fudge/admiral_fudge.conf.corrupted.12";
    S.SetMenu(mmTitle);
    const auto Shot = Draw("save_notice");
    EXPECT_TRUE(AnyLight(*Shot, FloatRectangle(34, 300, 380, 24), 0xB0));   // the sentence
    EXPECT_FALSE(AnyLight(*Shot, FloatRectangle(426, 206, 20, 124), 0x90)); // nothing spills to the menu
    EXPECT_FALSE(AnyLight(*Shot, FloatRectangle(0, 206, 22, 124), 0x90));
    V->Session().SaveNotice.clear();
  }
  V->Stop();
  ApplicationProperties().SetVersion("");
  FinalizeGameSound();
}

// Faults seen on screenshots: the Waves page's footnote ran into its panel's border,
// with "Resume" in the title menu the last button sat on the footer hint, and the
// weapon placement circle showed through the Options screen.
TEST_F(ScreensGL, LayoutKeepsClearOfBordersAndOfOtherScreens)
{
  const TGameWindow Window;
  TRenderContext &R = Window.R;
  std::filesystem::create_directories("artifacts");
  FreshConfig();
  auto V = std::make_unique<TViewPlay>(nullptr);
  V->Start();
  V->SetContainerSize(W, H);
  TGameModel &M = V->Model();
  TGameScreens &S = V->Screens();
  const auto Draw = [&](const std::string &Name) {
    std::unique_ptr<TRGBImage> Shot = DrawnScreens(R, *V);
    SaveImage(*Shot,
              FilenameToUriSafe(std::filesystem::absolute("artifacts/layout_" + Name + ".png").string()));
    return Shot;
  };
  {
    SCOPED_TRACE("guide footnotes");
    S.Menu = mmGuide;
    for (Integer Tab = 0; Tab < GuideTabCount; ++Tab)
      for (Integer Page = 0; Page < GuideRowCount[Tab]; ++Page) {
        S.GuideTab = Tab;
        S.GuidePage = Page;
        const auto Shot = Draw("guide_" + std::to_string(Tab) + "_" + std::to_string(Page));
        // The panel is (380, 100, 860, 480): 14 pixels inside its right border stay free
        // along the footnote's line.
        EXPECT_FALSE(AnyLight(*Shot, FloatRectangle(1224, 104, 14, 40), 0x90)) << Tab << " " << Page;
        EXPECT_TRUE(AnyLight(*Shot, FloatRectangle(400, 112, 200, 30), 0x90)) << "the footnote";
      }
  }
  {
    SCOPED_TRACE("title menu with Resume");
    UserConfig().SetValue("run/map", "0");
    UserConfig().SetValue("run/wave", "3");
    S.SetMenu(mmTitle);
    ASSERT_EQ(S.MenuItems.front(), maContinue);
    const auto Shot = Draw("title_resume");
    const TFloatRectangle Last = V->MenuItemRect(Integer(S.MenuItems.size()) - 1);
    // The highest row of the hint below the buttons (it is centred at 640, 24).
    Integer HintTop = -1;
    for (Integer Y = 10; Y < Integer(Last.Bottom); ++Y)
      if (AnyLight(*Shot, FloatRectangle(380, Single(Y), 520, 1), 0x90))
        HintTop = Y;
    ASSERT_GE(HintTop, 0);
    EXPECT_GE(Last.Bottom - Single(HintTop + 1), 8) << "the last button sits on the hint";
    // The first button stays below the best-wave line above the menu.
    EXPECT_FALSE(AnyLight(*Shot, FloatRectangle(450, V->MenuItemRect(0).Top() + 1, 380, 4), 0x90));
    UserConfig().DeletePath("run");
  }
  {
    SCOPED_TRACE("options over a chosen weapon");
    M.ResetGame();
    M.Coins = 1000;
    S.SetMenu(mmOptions);
    V->SetPointerPosition(Vector2(640, 360));
    M.SelectedWeapon = -1;
    const auto Without = Draw("options");
    M.SelectedWeapon = 0;
    const auto With = Draw("options_weapon");
    Integer Differ = 0;
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X)
        Differ += CanvasPixel(*With, X, Y) != CanvasPixel(*Without, X, Y);
    EXPECT_EQ(Differ, 0) << "the placement circle shows through the Options screen";
    // On the field itself it shows.
    S.Menu = mmNone;
    const auto Field = Draw("field_weapon");
    M.SelectedWeapon = -1;
    const auto FieldWithout = Draw("field");
    Differ = 0;
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer X = 0; X < W; ++X)
        Differ += CanvasPixel(*Field, X, Y) != CanvasPixel(*FieldWithout, X, Y);
    EXPECT_GT(Differ, 1000);
  }
  V->Stop();
  FinalizeGameSound();
}

} // namespace zelmar::game::test
