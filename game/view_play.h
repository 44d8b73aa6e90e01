#pragma once
// TViewPlay: the game's only view. It holds the game session (the model of
// the running game, its screens and the autoplay bot, game_session.h) and does
// what needs a window: it draws every screen, immediate-mode, on a virtual
// canvas of 1280 x 720 units fitted and centred in the container, and turns
// the container's keys and clicks into the session's operations. It can be
// made without GL or a window: input and the screen geometry work on a size
// given by SetContainerSize. Main thread only.

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/rectangles.h"
#include "engine/math/vectors_generic.h"
#include "engine/ui/view.h"
#include "game/game_session.h"

namespace zelmar {
class TDrawableImage;
}

namespace zelmar::game {

class TSpriteAtlas;
class TTurnedSpriteAtlas;
class TSpriteCover;

struct TPropImage {
  std::string Key;
  TDrawableImage *Image = nullptr;
};

/* A key or button press as the game reads it; Position is in canvas units. */
enum TGameMouseButton : Integer { gmbNone, gmbLeft, gmbRight };
/* What the play view draws, in its order: the floor (cells, path, props, hole labels),
   the tin, cat and shop, the weapons, the mice's auras, the mice, the shots, the
   effects and the HUD's bars. */
enum TPlayLayer : Integer { plFloor, plTinCatShop, plWeapons, plAuras, plMice, plShots, plEffects, plHud };
enum TGameKey : Integer {
  gkNone,
  gk1,
  gk2,
  gk3,
  gk4,
  gk5,
  gk6,
  gk7,
  gk8,
  gkE,
  gkF,
  gkG,
  gkP,
  gkR,
  gkS,
  gkT,
  gkU,
  gkX,
  gkEscape,
  gkSpace,
  gkEnter,
  gkBackSpace,
  gkTab,
  gkArrowLeft,
  gkArrowUp,
  gkArrowRight,
  gkArrowDown
};
struct TGamePress {
  TGameMouseButton Button = gmbNone;
  TGameKey Key = gkNone;
  TVector2 Position;
};

// The colours every screen shares.
constexpr TVector4 ColorPanel(0.11f, 0.11f, 0.15f, 1);
constexpr TVector4 ColorText(0.96f, 0.94f, 0.88f, 1);
constexpr TVector4 ColorGold(1, 0.82f, 0.25f, 1);
constexpr TVector4 ColorRed(0.9f, 0.25f, 0.22f, 1);
constexpr TVector4 ColorGreen(0.35f, 0.85f, 0.4f, 1);

// The shots in flight: a pink yarn ball and a tuna ball, in canvas pixels.
constexpr Single YarnShotRadius = 8, TunaShotRadius = 11;
constexpr TVector4 YarnShotFill(0.93f, 0.35f, 0.55f, 1), YarnShotOutline(1, 0.75f, 0.85f, 1);
constexpr TVector4 TunaShotFill(0.92f, 0.55f, 0.6f, 1), TunaShotOutline(0.5f, 0.25f, 0.3f, 1);

class TViewPlay : public TZelmarView {
  ZELMAR_PUBLISHED(TViewPlay, TZelmarView)
public:
  explicit TViewPlay(TComponent *AOwner);
  ~TViewPlay() override;

  /* The game this view shows. */
  TGameSession &Session() { return FSession; }
  TGameModel &Model() { return FSession.Model(); }
  const TGameModel &Model() const { return FSession.Model(); }
  TGameScreens &Screens() { return FSession.Screens(); }
  const TGameScreens &Screens() const { return FSession.Screens(); }

  // The canvas fit and the images --------------------------------------------------
  Single ViewScale = 1, ViewOffsetX = 0, ViewOffsetY = 0;
  // "zelmar-data:/gfx/" + the names below; drawn and owned by the view.
  TDrawableImage *TinImage = nullptr;
  std::array<TDrawableImage *, 4> CatImages{};
  std::array<TDrawableImage *, 8> CostumeImages{}; // index 1..7
  std::array<TDrawableImage *, 4> PerkImages{};
  TDrawableImage *ShopImage = nullptr;
  std::array<TDrawableImage *, WeaponKindCount> WeaponImages{};
  std::array<TDrawableImage *, MouseKindCount> MouseImages{};
  // The weapon and mouse images packed, for the playfield: one GL call for many.
  TSpriteAtlas *WeaponAtlas = nullptr;
  // The mice, then (index MouseKindCount) a white square that the health bars
  // draw tinted: bar and mouse alternate within one batch, in the mice's order.
  TSpriteAtlas *MouseAtlas = nullptr;
  TDrawableImage *BarImage = nullptr;
  /* The mice and the weapons turned beforehand at SpriteTurnCount angles and at their
     drawn size for TurnScale (the ViewScale they were made for), drawn instead of
     MouseAtlas and WeaponAtlas; made at the first draw of the playfield, and again
     once the canvas fit has stayed TurnSettleFrames frames at a new scale (a window
     being resized does not make them every frame; the atlases above draw meanwhile);
     null when the GL's textures cannot hold them. */
  TTurnedSpriteAtlas *MouseTurnedAtlas = nullptr;
  TTurnedSpriteAtlas *WeaponTurnedAtlas = nullptr;
  // The shots' balls at their drawn size, upright (one angle).
  TTurnedSpriteAtlas *ShotTurnedAtlas = nullptr;
  Single TurnScale = 0;
  Integer TurnScaleFrames = 0;
  bool TurnMade = false;
  static constexpr Integer SpriteTurnCount = 64;
  static constexpr Integer TurnSettleFrames = 15;
  void UpdateTurnedAtlases();
  static Single WeaponDrawSize(Integer Kind);
  // The yarn ball and the tuna shot as small sprites (index 0 and 1), packed too.
  std::array<TDrawableImage *, 2> ShotImages{};
  TSpriteAtlas *ShotAtlas = nullptr;
  std::vector<TPropImage> PropImages;
  /* The floor, the path's edges, the props, the hole labels and the tin, drawn once
     into an opaque image of the window pixels they cover, and again only when one of
     them or the canvas fit changes (RenderFloorLayer). */
  TDrawableImage *FloorLayer = nullptr;
  /* FloorLayer's picture with the shop and its tokens over it, copied instead in the
     frames where the cat (drawn under the shop) keeps off the shop. */
  TDrawableImage *FloorShopLayer = nullptr;
  /* Whether RenderFloorLayer copies the floor from FloorLayer; off: the floor is drawn
     on the window every frame. The layer keeps the window's rows and pixel format, so
     that on Mesa's llvmpipe its copy (glBlitFramebuffer) is a copy of memory, a tenth
     of the instructions of the cells and props it stands for (drawn as a texture, it
     cost more than they do: bench_game, floor_layer:0/1). */
  bool FloorLayerEnabled = true;
  /* The HUD's top and bottom bars (their fills opaque), drawn once into an image of the
     window's pixels and again only when what they show changes (HudBarKey), copied
     as the floor layer is; where the canvas fit puts their edges between pixels they are
     drawn every frame. */
  TDrawableImage *HudLayer = nullptr;
  bool HudLayerEnabled = true;
  /* Layers not drawn, to measure what each one costs (bench_game's
     BENCH_GAME_LEAVE_OUT); none in the game. */
  TEnumSet<TPlayLayer> LeftOutLayers;
  Integer FramesRendered = 0;
  /* The game's pictures that could not be read ("gfx/tin.png"), in the order they
     failed; each is drawn as a neutral box, logged once and named on screen. */
  std::vector<std::string> MissingImages;
  /* Seconds the message naming them still shows (12 after each new failure). */
  Single MissingImagesTime = 0;

  // Lifecycle ------------------------------------------------------------------
  /* Loads the images and starts the session (the title opens). */
  void Start() override;
  /* Stops the session (a resumed unfinished run is stored, the score banked), frees the images. */
  void Stop() override;
  /* One frame of the session. */
  void Update(Single SecondsPassed, bool &HandleInput) override;
  /* Every key and click of every screen (GamePress after the view's own handlers). */
  bool Press(const TInputPressRelease &Event) override;
  /* The screens of the frame (RenderScreens after the inherited render). */
  void Render() override;

  // Images ---------------------------------------------------------------------
  /* Every image of the view from "zelmar-data:/gfx/", smooth. One that cannot be
     read is null (drawn as a neutral box) and goes to MissingImages. */
  void LoadImages();
  /* The image "zelmar-data:/" + Name, or null when it cannot be read (MissingImages). */
  TDrawableImage *LoadGameImageOrNote(const std::string &Name);
  /* The on-screen message naming MissingImages, shortened to Width canvas units at Size; empty when none. */
  std::string MissingImagesMessage(Single Width, Single Size);
  /* Frees the images, the cached prop images and the canvas font. */
  void FreeImages();

  // Canvas and screen geometry ---------------------------------------------------
  /* The container's size in pixels, until the view sits in a container. */
  void SetContainerSize(Single Width, Single Height);
  void UpdateViewFit();
  TVector2 ScreenToGame(const TVector2 &Point);
  static bool InRect(const TFloatRectangle &Rect, const TVector2 &Point);
  /* The weapon bar: the owned kinds in kind order. */
  static Integer OwnedWeaponCount();
  static TWeaponKind OwnedWeaponAt(Integer N);
  static TFloatRectangle WeaponButtonRect(Integer I);
  static TFloatRectangle WaveButtonRect();
  TFloatRectangle PanelRect() const;
  TFloatRectangle TargetButtonRect() const;
  TFloatRectangle UpgradeButtonRect() const;
  TFloatRectangle SellButtonRect() const;
  static TFloatRectangle ShopButtonRect();
  static TFloatRectangle EndlessButtonRect();
  TFloatRectangle MenuItemRect(Integer I) const;

  // Drawing, in canvas units (view_play_render.cpp, view_play_hud.cpp, the screens) ---
  /* Every screen of the current frame, in their order. */
  void RenderScreens();
  void RenderPlayfield();
  /* What FloorLayer holds, drawn on the window; without the cells of the floor's
     first colour when FloorByClear (RenderBackground cleared to it). */
  /* Cover (may be null): what later sprites hide, of the path's cells, is left out. */
  void RenderFloor(bool FloorByClear, const TSpriteCover *Cover = nullptr);
  /* The path cells' edges: each cell's outline, or (opaque edges only: those two cells
     share are drawn twice) InRuns, a run of cells' collinear edges as one line, the same
     pixels in fewer lines. */
  void RenderPathEdges(bool InRuns);
  /* Under the playfield: the window cleared, to the panel colour or (floor layer off)
     to the floor's first colour with the panel colour around the board, or around
     the canvas when HudDrawn (the HUD's bars are the rest). */
  void RenderBackground(bool HudDrawn);
  /* FloorLayer drawn (made again first when what it shows changed); RenderFloor
     where no image can be drawn into. */
  void RenderFloorLayer(const TSpriteCover *Cover = nullptr);
  /* The tin, the cat and the shop (with its tokens and the mark of something affordable);
     the tin and the shop left out when this frame copied them with the floor. */
  void RenderTinCatShop();
  /* The tin, under the red of its shake. */
  void RenderTin();
  /* The shop on the floor and its tokens. */
  void RenderShopFront();
  /* Whether the cat's picture, as this frame draws it, may reach the shop's. */
  bool CatOverShop();
  /* The top bar's score and tin: the score text and its size, where "Tin:" and the
     first pip go and the pips' spacing. */
  struct TTopBarLayout {
    std::string ScoreText;
    Single ScoreSize, TinLabelX, PipX, Pip;
  };
  TTopBarLayout TopBarLayout();
  void RenderHud();
  /* The top and bottom bars with their texts, the weapon buttons and the wave button:
     copied from HudLayer, or drawn (DrawTopBar, DrawBottomBar). */
  void RenderHudBars();
  void DrawTopBar();
  void DrawBottomBar();
  /* Everything the pixels of the top bar (Top) or of the bottom bar depend on, as one key. */
  std::string HudBarKey(bool Top);
  void RenderOverlays();
  void RenderMenuScreen();
  /* The title's word about a damaged save file and the copy kept of it. */
  void RenderSaveNotice(const std::string &Notice);
  void RenderSlots();
  void RenderLevels();
  void RenderShop();
  void RenderGuide();
  TVector2 CanvasToWindow(Single X, Single Y) const;
  void FillRect(Single Left, Single Bottom, Single Width, Single Height, const TVector4 &Color);
  void FillRect(const TFloatRectangle &Rect, const TVector4 &Color);
  /* LineWidth is in window pixels, not scaled. */
  void OutlineRect(Single Left, Single Bottom, Single Width, Single Height, const TVector4 &Color,
                   Single LineWidth);
  void OutlineRect(const TFloatRectangle &Rect, const TVector4 &Color, Single LineWidth);
  void FillCircle(Single X, Single Y, Single Radius, const TVector4 &Color);
  void OutlineCircle(Single X, Single Y, Single Radius, const TVector4 &Color, Single LineWidth);
  /* LineWidth is scaled with the canvas. */
  void DrawLine(Single X1, Single Y1, Single X2, Single Y2, const TVector4 &Color, Single LineWidth);
  void DrawSprite(TDrawableImage *Image, Single X, Single Y, Single Width, Single Height, Single Rotation);
  /* DrawSprite of image Index of the atlas, multiplied by Color. */
  void DrawAtlasSprite(TSpriteAtlas *Atlas, Integer Index, Single X, Single Y, Single Width, Single Height,
                       Single Rotation, const TVector4 &Color);
  Single CanvasTextWidth(const std::string &Text, Single Size);
  void DrawText(const std::string &Text, Single X, Single Y, Single Size, const TVector4 &Color);
  void DrawTextCentered(const std::string &Text, Single X, Single Y, Single Size, const TVector4 &Color);
  /* The largest size from Size down to MinSize, in steps of 0.5, at which Text is at
     most MaxWidth wide; MinSize when none is. */
  Single FitTextSize(const std::string &Text, Single MaxWidth, Single Size, Single MinSize);
  /* Text cut at its end, with "..." after the cut, until it is at most MaxWidth wide at Size. */
  std::string ShortenText(const std::string &Text, Single MaxWidth, Single Size);
  /* Text laid out within MaxWidth: drawn smaller (down to 3/4 of Size), then shortened. */
  void DrawTextFitted(const std::string &Text, Single X, Single Y, Single MaxWidth, Single Size,
                      const TVector4 &Color);
  void DrawTextCenteredFitted(const std::string &Text, Single X, Single Y, Single MaxWidth, Single Size,
                              const TVector4 &Color);
  void DrawButton(bool Highlighted, const TFloatRectangle &Rect, const TVector4 &Fill);
  void DrawCatWithHat(Integer Cat, Integer Costume, Single X, Single Y, Single Size, Single Rotation);
  /* Word-wrapped text; returns the y of the line after the last one. */
  Single DrawWrappedText(const std::string &Text, Single X, Single Y, Single MaxWidth, Single Size,
                         const TVector4 &Color);
  void DrawStar(Single X, Single Y, Single Size, const TVector4 &Color);
  void DrawStars(Integer Count, Single X, Single Y, Single Size);
  TDrawableImage *PropImage(const TObstacle &Prop);
  /* What stands for a picture that could not be read: a grey box with an outline. */
  void DrawNeutralBox(Single X, Single Y, Single Width, Single Height);
  /* A 12-unit-high bar; Fraction clamped to 0.03 .. 1, so an empty stat shows a sliver. */
  void DrawStatBar(Single X, Single Y, Single Width, Single Fraction, const TVector4 &Color);

  // Input (view_play_input.cpp and the screens) ------------------------------------
  /* The pointer in window pixels (the container's, or the one a test set). */
  TVector2 PointerPosition() const;
  void SetPointerPosition(const TVector2 &Value) { FPointer = Value; }
  TVector2 PointerOnCanvas();
  /* Whether the pointer moved since the previous call: hovering a list menu selects
     an entry only then, so that the arrow keys work with the pointer resting on it. */
  bool PointerMoved();
  /* A press of any screen; true when it was used. */
  bool GamePress(const TGamePress &Event);
  bool MenuPress(const TGamePress &Event);
  bool SlotsPress(const TGamePress &Event);
  bool LevelsPress(const TGamePress &Event);
  bool ShopPress(const TGamePress &Event);
  bool GuidePress(const TGamePress &Event);

private:
  /* The container's size, when the view is in one. */
  void SyncContainerSize();
  /* What FloorLayer shows: the level's floor, path, props and tin at the canvas fit. */
  struct TFloorLayerKey {
    Integer Map = 0;
    std::array<Single, 3> Fit{};
    TObstacleArray Obstacles;
    TCellGrid<bool> PathCells{};
    std::vector<Single> HoleRows;
    TDrawableImage *Tin = nullptr;  // the tin's picture, when the layer shows it
    bool TinDrawn = false;          // the tin over the floor (not while it shakes)
    TDrawableImage *Shop = nullptr; // the shop's picture, when the layer shows it
    bool ShopDrawn = false;
    std::string Tokens; // the shop's tokens, when the layer shows it
    bool operator==(const TFloorLayerKey &) const = default;
  };
  std::optional<TFloorLayerKey> FFloorLayerKey, FFloorShopLayerKey;
  std::string FHudTopKey, FHudBottomKey;         // what HudLayer's bars show (empty: nothing yet)
  TRectangle FFloorCopied = TRectangle::Empty(); // the window pixels copied from FloorLayer
  bool FTinCopied = false;                       // the frame's tin copied with the floor
  bool FShopCopied = false;                      // the frame's shop copied with the floor
  bool FLayersCopied = false;                    // the frame's floor and bars copied onto the whole canvas
  /* Whether this frame's RenderBackground cleared to the floor's first colour. */
  bool FFloorByClear = false;
  /* The laid-out texts of earlier frames: FitTextSize's sizes and ShortenText's
     texts, by text and the numbers of the call. */
  std::unordered_map<std::string, Single> FTextSizes;
  std::unordered_map<std::string, std::string> FShortenedTexts;
  std::string ShortenTextNow(const std::string &Text, Single MaxWidth, Single Size);
  TGameSession FSession;
  Single FContainerWidth = 0, FContainerHeight = 0;
  TVector2 FPointer = TVector2(-1000, -1000);
  TVector2 FLastPointer = TVector2(-1000, -1000);
};

// The image file names of the view, below "zelmar-data:/gfx/".
extern const std::array<const char *, WeaponKindCount> WeaponImageNames;
extern const std::array<const char *, MouseKindCount> MouseImageNames;
extern const std::array<const char *, 4> PerkImageNames;
/* "avatar_" + N + ".png" and "costume_" + N + ".png". */
std::string CatImageName(Integer N);
std::string CostumeImageName(Integer N);

} // namespace zelmar::game
