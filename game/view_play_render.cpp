// The play view's render: the screens stacked in their order, the canvas
// drawing operations every screen uses, and the playfield's layers.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "engine/base/format.h"
#include "game/game_numbers.h"
#include "game/game_switches.h"
#include "game/view_play.h"
#include "game/view_play_drawing.h"

namespace zelmar::game {

// Canvas drawing operations -------------------------------------------------------

TVector2 TViewPlay::CanvasToWindow(Single X, Single Y) const
{
  // The scale is applied before the offset, and both axes share one scale. With ViewScale 1.5 and
  // offsets (0, 60), canvas (640, 360) becomes window (960, 600). Only positions go through here:
  // a width or radius is multiplied by ViewScale alone, since the offset would stretch it.
  return TVector2(X * ViewScale + ViewOffsetX, Y * ViewScale + ViewOffsetY);
}

void TViewPlay::FillRect(Single Left, Single Bottom, Single Width, Single Height, const TVector4 &Color)
{
  const TVector2 P = CanvasToWindow(Left, Bottom);
  CanvasFillRect(P.X, P.Y, Width * ViewScale, Height * ViewScale, Color);
}

void TViewPlay::FillRect(const TFloatRectangle &Rect, const TVector4 &Color)
{
  FillRect(Rect.Left, Rect.Bottom, Rect.Width, Rect.Height, Color);
}

// LineWidth is handed on unscaled, so an outline keeps its thickness in window pixels whatever the
// ViewScale. OutlineCircle does the same, while DrawLine scales its width with the canvas.
void TViewPlay::OutlineRect(Single Left, Single Bottom, Single Width, Single Height, const TVector4 &Color,
                            Single LineWidth)
{
  const TVector2 P = CanvasToWindow(Left, Bottom);
  CanvasOutlineRect(P.X, P.Y, Width * ViewScale, Height * ViewScale, Color, LineWidth);
}

void TViewPlay::OutlineRect(const TFloatRectangle &Rect, const TVector4 &Color, Single LineWidth)
{
  OutlineRect(Rect.Left, Rect.Bottom, Rect.Width, Rect.Height, Color, LineWidth);
}

void TViewPlay::FillCircle(Single X, Single Y, Single Radius, const TVector4 &Color)
{
  CanvasFillCircle(CanvasToWindow(X, Y), Radius * ViewScale, Color);
}

void TViewPlay::OutlineCircle(Single X, Single Y, Single Radius, const TVector4 &Color, Single LineWidth)
{
  CanvasOutlineCircle(CanvasToWindow(X, Y), Radius * ViewScale, Color, LineWidth);
}

void TViewPlay::DrawLine(Single X1, Single Y1, Single X2, Single Y2, const TVector4 &Color, Single LineWidth)
{
  CanvasLine(CanvasToWindow(X1, Y1), CanvasToWindow(X2, Y2), Color, LineWidth * ViewScale);
}

// X and Y are the picture's centre, whereas FillRect takes the lower left corner, hence the half
// sizes subtracted below. A null image becomes a grey box of the same size, drawn unturned.
void TViewPlay::DrawSprite(TDrawableImage *Image, Single X, Single Y, Single Width, Single Height,
                           Single Rotation)
{
  if (!Image) {
    DrawNeutralBox(X, Y, Width, Height);
    return;
  }
  const TVector2 P = CanvasToWindow(X - Width / 2, Y - Height / 2);
  CanvasImage(Image, P.X, P.Y, Width * ViewScale, Height * ViewScale, Rotation);
}

void TViewPlay::DrawAtlasSprite(TSpriteAtlas *Atlas, Integer Index, Single X, Single Y, Single Width,
                                Single Height, Single Rotation, const TVector4 &Color)
{
  if (!AtlasSpriteLoaded(Atlas, Index)) {
    DrawNeutralBox(X, Y, Width, Height);
    return;
  }
  const TVector2 P = CanvasToWindow(X - Width / 2, Y - Height / 2);
  CanvasAtlasImage(Atlas, Index, P.X, P.Y, Width * ViewScale, Height * ViewScale, Rotation, Color);
}

// The text is measured at the size it will have in the window, then brought back to canvas units.
// The result can therefore vary with ViewScale, which is why the cached layouts carry the scale in
// their keys. ViewScale must not be zero here.
Single TViewPlay::CanvasTextWidth(const std::string &Text, Single Size)
{
  return CanvasMeasureText(Text, Size * ViewScale) / ViewScale;
}

void TViewPlay::DrawText(const std::string &Text, Single X, Single Y, Single Size, const TVector4 &Color)
{
  const TVector2 P = CanvasToWindow(X, Y);
  CanvasPrintText(Text, P.X, P.Y, Size * ViewScale, Color);
}

// Centres across only: Y goes to DrawText as it is.
void TViewPlay::DrawTextCentered(const std::string &Text, Single X, Single Y, Single Size,
                                 const TVector4 &Color)
{
  DrawText(Text, X - CanvasTextWidth(Text, Size) / 2, Y, Size, Color);
}

namespace {

/* Text and the numbers its layout depends on, as one key. */
std::string LayoutKey(const std::string &Text, std::initializer_list<Single> Numbers)
{
  // The raw bytes of the numbers come first and the text last. Each cache uses a fixed count of
  // numbers, so the prefix has a fixed length and two different layouts cannot yield the same key,
  // whatever characters the text holds.
  std::string Key(Numbers.size() * sizeof(Single), '\0');
  std::size_t At = 0;
  for (const Single N : Numbers) {
    std::memcpy(Key.data() + At, &N, sizeof(Single));
    At += sizeof(Single);
  }
  return Key + Text;
}

/* The cached layouts are forgotten now and then, so that a text that changes every
   frame (a counter) does not grow the cache without end. */
constexpr std::size_t TextLayoutsKept = 512;

} // namespace

// Tries Size, then half a unit less each time, and takes the first size that fits. From 20 with a
// MinSize of 15 it measures 20, 19.5 and so on down to 15.5. MinSize itself is returned
// unmeasured, so the text may still be too wide at it; the fitted drawing methods therefore pass
// the result through ShortenText.
Single TViewPlay::FitTextSize(const std::string &Text, Single MaxWidth, Single Size, Single MinSize)
{
  std::string Key = LayoutKey(Text, {ViewScale, MaxWidth, Size, MinSize});
  if (const auto Found = FTextSizes.find(Key); Found != FTextSizes.end())
    return Found->second;
  Single Result = MinSize;
  for (Single S = Size; S > MinSize; S -= 0.5f)
    if (CanvasTextWidth(Text, S) <= MaxWidth) {
      Result = S;
      break;
    }
  // The whole cache goes at once when full, before the new entry is added, so it never holds more
  // than TextLayoutsKept entries. The cost is that the texts in use are measured again once.
  if (FTextSizes.size() >= TextLayoutsKept)
    FTextSizes.clear();
  FTextSizes.emplace(std::move(Key), Result);
  return Result;
}

// The cached front of ShortenTextNow, which measures the text again for each character it drops.
// It has a map of its own because its keys hold three numbers, not the four of FitTextSize.
std::string TViewPlay::ShortenText(const std::string &Text, Single MaxWidth, Single Size)
{
  std::string Key = LayoutKey(Text, {ViewScale, MaxWidth, Size});
  if (const auto Found = FShortenedTexts.find(Key); Found != FShortenedTexts.end())
    return Found->second;
  std::string Result = ShortenTextNow(Text, MaxWidth, Size);
  if (FShortenedTexts.size() >= TextLayoutsKept)
    FShortenedTexts.clear();
  FShortenedTexts.emplace(std::move(Key), Result);
  return Result;
}

// Text that fits comes back unchanged. Otherwise characters are dropped from the end until the
// rest fits together with its three dots. When nothing fits, the result is the dots alone, even if
// they are wider than MaxWidth.
std::string TViewPlay::ShortenTextNow(const std::string &Text, Single MaxWidth, Single Size)
{
  if (CanvasTextWidth(Text, Size) <= MaxWidth)
    return Text;
  std::string Kept = Text;
  while (!Kept.empty()) {
    // Whole UTF-8 characters only: drop continuation bytes with their lead byte.
    while (!Kept.empty() && (static_cast<unsigned char>(Kept.back()) & 0xC0) == 0x80)
      Kept.pop_back();
    // What is left at the end is now an ASCII character or a lead byte. For a two-byte character
    // such as C3 A9, the loop above took A9 and this takes C3.
    if (!Kept.empty())
      Kept.pop_back();
    // Spaces before the dots go too: "Kitty cat" cut back to "Kitty " gives "Kitty..." and not
    // "Kitty ...".
    while (!Kept.empty() && Kept.back() == ' ')
      Kept.pop_back();
    if (CanvasTextWidth(Kept + "...", Size) <= MaxWidth)
      break;
  }
  return Kept + "...";
}

// Shrinks first and cuts second: a text of size 20 may go down to 15 before any character is lost.
// The shortening must use the size chosen here, because a text too wide at 20 may fit whole at S.
void TViewPlay::DrawTextFitted(const std::string &Text, Single X, Single Y, Single MaxWidth, Single Size,
                               const TVector4 &Color)
{
  const Single S = FitTextSize(Text, MaxWidth, Size, 0.75f * Size);
  DrawText(ShortenText(Text, MaxWidth, S), X, Y, S, Color);
}

void TViewPlay::DrawTextCenteredFitted(const std::string &Text, Single X, Single Y, Single MaxWidth,
                                       Single Size, const TVector4 &Color)
{
  const Single S = FitTextSize(Text, MaxWidth, Size, 0.75f * Size);
  DrawTextCentered(ShortenText(Text, MaxWidth, S), X, Y, S, Color);
}

void TViewPlay::DrawButton(bool Highlighted, const TFloatRectangle &Rect, const TVector4 &Fill)
{
  FillRect(Rect, Fill);
  if (Highlighted)
    OutlineRect(Rect, ColorGold, 3);
  else
    OutlineRect(Rect, TVector4(0.4f, 0.4f, 0.45f, 1), 2);
}

// The two indices are treated differently. A cat out of range is clamped to the nearest picture,
// so there is one to draw in any case; a costume out of range means no hat. A costume whose image
// is null is skipped here, because DrawSprite would cover the cat with a grey box.
void TViewPlay::DrawCatWithHat(Integer Cat, Integer Costume, Single X, Single Y, Single Size, Single Rotation)
{
  DrawSprite(CatImages[ClampInteger(Cat, 0, Integer(CatImages.size()) - 1)], X, Y, Size, Size, Rotation);
  if (Costume >= 0 && Costume < Integer(CostumeImages.size()) && CostumeImages[Costume])
    DrawSprite(CostumeImages[Costume], X, Y, Size, Size, Rotation);
}

// Fills each line with as many words as fit and returns the Y for whatever comes below. At size 20
// a line takes 26 units, so two lines from Y 500 return 448. Empty text draws nothing and returns
// Y unchanged. A single word wider than MaxWidth gets a line of its own, uncut.
Single TViewPlay::DrawWrappedText(const std::string &Text, Single X, Single Y, Single MaxWidth, Single Size,
                                  const TVector4 &Color)
{
  std::string Line;
  // The added space ends the last word, so the loop handles it like the others; the line still
  // being filled is drawn after the loop.
  const std::string Padded = Text + ' ';
  std::size_t Start = 0;
  for (std::size_t Space = Padded.find(' '); Space != std::string::npos;
       Start = Space + 1, Space = Padded.find(' ', Start)) {
    const std::string Word = Padded.substr(Start, Space - Start);
    if (Line.empty())
      Line = Word;
    else if (CanvasTextWidth(Line + ' ' + Word, Size) <= MaxWidth)
      Line += ' ' + Word;
    else {
      DrawText(Line, X, Y, Size, Color);
      Y -= 1.3f * Size;
      Line = Word;
    }
  }
  if (!Line.empty()) {
    DrawText(Line, X, Y, Size, Color);
    Y -= 1.3f * Size;
  }
  return Y;
}

// A triangle fan: the centre, then eleven rim points 36 degrees apart, starting straight up. Even
// points lie at Size and odd ones at 0.42 of it, which makes the five tips and the notches between
// them.
void TViewPlay::DrawStar(Single X, Single Y, Single Size, const TVector4 &Color)
{
  std::vector<TVector2> Points;
  Points.reserve(12);
  Points.push_back(CanvasToWindow(X, Y));
  for (Integer K = 0; K <= 10; ++K) {
    // K % 10 makes the eleventh point use exactly the angle of the first, so the rim closes
    // without a gap from rounding.
    const double Angle = (K % 10) * std::numbers::pi / 5 + std::numbers::pi / 2;
    const Single Distance = (K % 2 == 0) ? Size : 0.42f * Size;
    Points.push_back(
        CanvasToWindow(X + Single(std::cos(Angle)) * Distance, Y + Single(std::sin(Angle)) * Distance));
  }
  CanvasTriangleFan(Points, Color);
}

void TViewPlay::DrawStars(Integer Count, Single X, Single Y, Single Size)
{
  // Three stars are drawn whatever Count is, the middle one on X. With Count 2 and Size 10 they
  // stand at X - 24, X and X + 24, the first two gold and the last dark.
  for (Integer K = 0; K < 3; ++K)
    DrawStar(X + (K - 1) * 2.4f * Size, Y, Size, K < Count ? ColorGold : TVector4(0.28f, 0.26f, 0.2f, 1));
}

// The screens ---------------------------------------------------------------------

void TViewPlay::RenderScreens()
{
  auto &S = Screens();
  // Comes before any drawing, since each canvas operation below goes through ViewScale and the
  // offsets. The later order is the stacking: the playfield lies under every menu, and the HUD
  // under the pause menu.
  UpdateViewFit();
  const bool HudDrawn = S.Menu == mmNone || S.Menu == mmPause;
  RenderBackground(HudDrawn);
  RenderPlayfield();
  if (HudDrawn && !LeftOutLayers.Contains(plHud)) {
    RenderHud();
    RenderOverlays();
  }
  switch (S.Menu) {
  case mmGuide:
    RenderGuide();
    break;
  case mmShop:
    RenderShop();
    break;
  case mmLevels:
    RenderLevels();
    break;
  case mmSlots:
    RenderSlots();
    break;
  case mmTitle:
  case mmPause:
  case mmOptions:
    RenderMenuScreen();
    break;
  case mmNone:
    break;
  }
  // Over every screen: which pictures are missing, for a while after each failure.
  if (MissingImagesTime > 0 && !MissingImages.empty()) {
    // Solid until the last second, then fading with the time left: 2.5 seconds give 1, and 0.4
    // seconds give 0.4.
    const Single A = std::min(MissingImagesTime, 1.0f);
    FillRect(0, 692, 1280, 28, TVector4(0.45f, 0.08f, 0.08f, 0.95f * A));
    DrawTextCentered(MissingImagesMessage(1240, 17), 640, 699, 17, TVector4(1, 0.95f, 0.85f, A));
  }
}

void TViewPlay::RenderBackground(bool HudDrawn)
{
  // Decided once per frame and read again by RenderFloorLayer when it draws the floor directly.
  // The two must agree: RenderFloor may leave out the Color1 cells only if the clear below has
  // painted them.
  FFloorByClear = !FloorLayerEnabled;
  if (!FFloorByClear) {
    // When the last frame copied the floor and the bars onto the whole window, this one
    // will too (or draw them, opaque): a clear would only be painted over, and on
    // llvmpipe it costs a pass over the window's memory before the copy.
    const TVector2Integer Window = CanvasViewportSize();
    const TVector2 A = CanvasToWindow(0, 0), B = CanvasToWindow(1280, 720);
    // Skipping the clear also needs the canvas to meet the window's edges exactly; with any
    // margin, pixels outside the canvas would keep old contents. FLayersCopied still speaks of the
    // last frame here, and is reset afterwards so that each frame has to set it anew.
    const bool Covered = HudDrawn && FLayersCopied && A.X == 0 && A.Y == 0 && B.X == Single(Window.X) &&
                         B.Y == Single(Window.Y);
    FLayersCopied = false;
    // The panel colour under everything, to the window's edges.
    if (!Covered)
      CanvasClear(ColorPanel);
    return;
  }
  // The floor's first colour by the clear (a fill of whole tiles that costs next to
  // nothing), so that RenderFloor leaves out its cells; the panel colour around the
  // board, or only around the canvas when the HUD's bars cover the rest.
  CanvasClear(MapInfoOf(Model().Map).Color1);
  const TVector2Integer Window = CanvasViewportSize();
  const TVector2 A = CanvasToWindow(0, HudDrawn ? 0 : 72), B = CanvasToWindow(1280, HudDrawn ? 720 : 648);
  const Single WW = Single(Window.X), WH = Single(Window.Y);
  // The lower bound of each second clamp is the result of the first, so a strip never gets a
  // negative size, even when the canvas reaches beyond the window. At scale 1 in a 1280 x 800
  // window with a Y offset of 40 and no HUD, Bottom is 112 and Top 688: two full-width strips, and
  // no side ones.
  const Single Bottom = std::clamp(A.Y, 0.0f, WH), Top = std::clamp(B.Y, Bottom, WH);
  const Single Left = std::clamp(A.X, 0.0f, WW), Right = std::clamp(B.X, Left, WW);
  if (Bottom > 0)
    CanvasFillRect(0, 0, WW, Bottom, ColorPanel);
  if (Top < WH)
    CanvasFillRect(0, Top, WW, WH - Top, ColorPanel);
  if (Left > 0 && Top > Bottom)
    CanvasFillRect(0, Bottom, Left, Top - Bottom, ColorPanel);
  if (Right < WW && Top > Bottom)
    CanvasFillRect(Right, Bottom, WW - Right, Top - Bottom, ColorPanel);
}

TVector2 TViewPlay::PointerOnCanvas()
{
  return ScreenToGame(PointerPosition());
}

// Asking uses up the move: the position is remembered here, so a second call returns false until
// FPointer changes again.
bool TViewPlay::PointerMoved()
{
  const bool Moved = FPointer.X != FLastPointer.X || FPointer.Y != FLastPointer.Y;
  FLastPointer = FPointer;
  return Moved;
}

// The playfield ---------------------------------------------------------------------

TDrawableImage *TViewPlay::PropImage(const TObstacle &Prop)
{
  const std::string Key = PropImageKey(Prop);
  for (const TPropImage &Cached : PropImages)
    if (Cached.Key == Key)
      return Cached.Image;
  // A prop that cannot be read stays null in the cache: it is reported once.
  TDrawableImage *Image = LoadGameImageOrNote("gfx/prop_" + Key + ".png");
  PropImages.push_back({Key, Image});
  return Image;
}

void TViewPlay::DrawNeutralBox(Single X, Single Y, Single Width, Single Height)
{
  FillRect(X - Width / 2, Y - Height / 2, Width, Height, TVector4(0.5f, 0.5f, 0.53f, 0.9f));
  OutlineRect(X - Width / 2, Y - Height / 2, Width, Height, TVector4(0.3f, 0.3f, 0.33f, 1), 2);
}

// Row 0 is the top row while the canvas counts upwards, so a cell's lower edge is 72 + 64 * (8 -
// Row): 584 for row 0 and 72 for row 8. Cells come first, then path edges, props and labels, each
// drawn over the ones before.
void TViewPlay::RenderFloor(bool FloorByClear, const TSpriteCover *Cover)
{
  const TGameModel &Game = Model();
  const TMapInfo &Info = MapInfoOf(Game.Map);
  // Floor and path edges.
  for (Integer Column = 0; Column < BoardColumns; ++Column)
    for (Integer Row = 0; Row < BoardRows; ++Row) {
      if (FloorByClear && !Game.PathCells[Column][Row] && (Column + Row) % 2 == 0)
        continue;
      const TVector4 &Color =
          Game.PathCells[Column][Row] ? Info.Color3 : ((Column + Row) % 2 == 1 ? Info.Color2 : Info.Color1);
      if (Cover && Game.PathCells[Column][Row]) {
        // Under the crowd: the blocks that show.
        const TVector2 P = CanvasToWindow(64.0f * Column, 72 + 64.0f * (8 - Row));
        CanvasFillRectShown(P.X, P.Y, 64 * ViewScale, 64 * ViewScale, Color, *Cover);
      } else
        FillRect(64.0f * Column, 72 + 64.0f * (8 - Row), 64, 64, Color);
    }
  // Runs are used only for an opaque edge colour. There, painting a pixel once or several times
  // looks the same; a translucent colour blends again at each overlap, so it keeps the outline of
  // each cell.
  RenderPathEdges(Info.Color4.W >= 1);

  // Props are placed in cells, with Y counted down from the top, and may span several. X 3, Y 2, W
  // 2, H 1 gives the centre (256, 488) and a size of 128 x 64.
  for (const TObstacle &Prop : Game.Obstacles)
    DrawSprite(PropImage(Prop), (Prop.X + Prop.W / 2.0f) * 64, (9 - Prop.Y - Prop.H / 2.0f) * 64 + 72,
               Prop.W * 64.0f, Prop.H * 64.0f, 0);

  for (const auto &Path : Game.Paths)
    if (!Path.empty())
      DrawText("MOUSE HOLE", 6, Path.front().Y - 8, 16, TVector4(0.3f, 0.2f, 0.1f, 1));
}

void TViewPlay::RenderPathEdges(bool InRuns)
{
  const TGameModel &Game = Model();
  const TVector4 &Edge = MapInfoOf(Game.Map).Color4;
  if (!InRuns) {
    for (Integer Column = 0; Column < BoardColumns; ++Column)
      for (Integer Row = 0; Row < BoardRows; ++Row)
        if (Game.PathCells[Column][Row])
          OutlineRect(64.0f * Column, 72 + 64.0f * (8 - Row), 64, 64, Edge, 1);
    return;
  }
  // Each edge in the direction the cell's outline draws it (bottom and top along a row,
  // right and left along a column): a run's collinear edges light the pixels of its
  // cells' edges.
  const auto Line = [&](Single X1, Single Y1, Single X2, Single Y2) {
    CanvasLine(CanvasToWindow(X1, Y1), CanvasToWindow(X2, Y2), Edge, 1);
  };
  for (Integer Row = 0; Row < BoardRows; ++Row)
    for (Integer Column = 0; Column < BoardColumns;) {
      if (!Game.PathCells[Column][Row]) {
        ++Column;
        continue;
      }
      // End stops one past the last path cell. Path cells in columns 2 to 4 give End 5 and lines
      // from x 128 to 320. Column then jumps to End, so no cell is visited twice in a row.
      Integer End = Column;
      while (End < BoardColumns && Game.PathCells[End][Row])
        ++End;
      const Single Bottom = 72 + 64.0f * (8 - Row), Left = 64.0f * Column, Right = 64.0f * End;
      Line(Left, Bottom, Right, Bottom);
      Line(Right, Bottom + 64, Left, Bottom + 64);
      Column = End;
    }
  // Rows count downwards on the canvas.
  for (Integer Column = 0; Column < BoardColumns; ++Column)
    for (Integer Row = 0; Row < BoardRows;) {
      if (!Game.PathCells[Column][Row]) {
        ++Row;
        continue;
      }
      Integer End = Row;
      while (End < BoardRows && Game.PathCells[Column][End])
        ++End;
      // A run down rows 1 to 3 has Row 1 and End 4: Top is 584, the upper edge of row 1, and
      // Bottom is 392, the lower edge of row 3.
      const Single Top = 72 + 64.0f * (9 - Row), Bottom = 72 + 64.0f * (9 - End);
      const Single Left = 64.0f * Column, Right = Left + 64;
      Line(Right, Bottom, Right, Top);
      Line(Left, Top, Left, Bottom);
      Row = End;
    }
}

// Keeps the floor as a finished picture and redraws it only when something that went into it
// changes. Each frame then copies the board's part to the window and notes in FTinCopied and
// FShopCopied what came along, so that RenderTinCatShop does not draw it again.
void TViewPlay::RenderFloorLayer(const TSpriteCover *Cover)
{
  const TGameModel &Game = Model();
  FFloorCopied = TRectangle::Empty();
  // The layer is as large as the window's viewport and drawn with it, so that its
  // pixels are those the window would get; only the floor's part is copied.
  const TVector2Integer Window = CanvasViewportSize();
  // Rounded outwards to whole pixels and kept inside the window, so that a board edge falling
  // within a pixel is still copied. 72 and 648 are the board's lower and upper edges on the
  // canvas.
  const Single Left = std::max(0.0f, std::floor(ViewOffsetX));
  const Single Bottom = std::max(0.0f, std::floor(ViewOffsetY + 72 * ViewScale));
  const Single Width = std::min(Single(Window.X), std::ceil(ViewOffsetX + 1280 * ViewScale)) - Left;
  const Single Height = std::min(Single(Window.Y), std::ceil(ViewOffsetY + 648 * ViewScale)) - Bottom;
  // The size test is written as a negation so that a width or height that is not a number also
  // ends here. In this branch the tin and shop flags stay false, as RenderPlayfield set them, and
  // both are drawn the usual way.
  if (!FloorLayerEnabled || Window.X < 1 || Window.Y < 1 || Window.X > 8192 || Window.Y > 8192 ||
      !(Width >= 1 && Height >= 1) || !CanvasCanDrawIntoImage()) {
    RenderFloor(FFloorByClear, Cover);
    return;
  }
  // The key must hold everything that RenderFloor, RenderTin and RenderShopFront read and that can
  // change. A new input to one of them that is not added here would leave an outdated picture on
  // the screen.
  TFloorLayerKey Key;
  Key.Map = Game.Map;
  Key.Fit = {ViewScale, ViewOffsetX, ViewOffsetY};
  Key.Obstacles = Game.Obstacles;
  Key.PathCells = Game.PathCells;
  // An empty path still adds an entry, so the rows stay matched to their paths.
  for (const auto &Path : Game.Paths)
    Key.HoleRows.push_back(Path.empty() ? 0 : Path.front().Y);
  // The tin is drawn next after the floor, so that it can be in the layer: but for the
  // red of its shake under it, which takes it out for as long.
  Key.TinDrawn = !LeftOutLayers.Contains(plTinCatShop) && !(Game.TinShake > 0);
  Key.Tin = Key.TinDrawn ? TinImage : nullptr;
  // The shop is drawn after the cat: it is copied with the floor, from the second layer,
  // only in the frames where the cat keeps off it (the cat bobs and swats beside it).
  Key.ShopDrawn = !LeftOutLayers.Contains(plTinCatShop) && !CatOverShop();
  if (Key.ShopDrawn) {
    Key.Shop = ShopImage;
    Key.Tokens = FormatWithDot("%d", {SaveData.Tokens});
  }
  // References, so that the image and the key below are those of the chosen pair. With a pair for
  // each case, a cat that keeps moving on and off the shop does not force a redraw at each change.
  TDrawableImage *&Layer = Key.ShopDrawn ? FloorShopLayer : FloorLayer;
  std::optional<TFloorLayerKey> &LayerKey = Key.ShopDrawn ? FFloorShopLayerKey : FFloorLayerKey;
  if (MakeLayerImage(Layer, Cardinal(Window.X), Cardinal(Window.Y)))
    LayerKey.reset();
  if (!LayerKey || !(*LayerKey == Key)) {
    CanvasBeginDrawingInto(Layer);
    CanvasClear(ColorPanel);
    // Every cell is drawn, because the layer was cleared to the panel colour and not to Color1. No
    // cover is passed either: the layer outlives this frame, and cells hidden by the present crowd
    // would be missing once it moves on.
    RenderFloor(false);
    if (Key.TinDrawn)
      RenderTin();
    if (Key.ShopDrawn)
      RenderShopFront();
    CanvasEndDrawingInto(Layer);
    // Key is moved from here, so the code below reads the flags from LayerKey.
    LayerKey = std::move(Key);
  }
  // A plain copy of the pixels where the GL can (llvmpipe copies memory), else drawn.
  const TRectangle Part = Rectangle(Integer(Left), Integer(Bottom), Cardinal(Width), Cardinal(Height));
  if (CanvasBlitImagePart(Layer, Part))
    FFloorCopied = Part;
  else
    CanvasImagePart(Layer, FloatRectangle(Left, Bottom, Width, Height));
  FTinCopied = LayerKey->TinDrawn;
  FShopCopied = LayerKey->ShopDrawn;
}

void TViewPlay::UpdateTurnedAtlases()
{
  // Runs each frame and makes the turned sprites once per scale. While a window is being resized
  // the scale may change at each frame, and making them each time would be wasted work. Until they
  // exist, RenderPlayfield draws with DrawAtlasSprite.
  if (TurnScale != ViewScale) {
    FreeTurnedSpriteAtlas(MouseTurnedAtlas);
    FreeTurnedSpriteAtlas(WeaponTurnedAtlas);
    FreeTurnedSpriteAtlas(ShotTurnedAtlas);
    // The first ones at once; after a change of scale, once it stays.
    TurnScaleFrames = TurnScale == 0 ? TurnSettleFrames : 0;
    TurnScale = ViewScale;
    TurnMade = false;
  }
  // The count starts over at each new scale. If TurnSettleFrames were 3, three frames would return
  // here and the fourth would go on. The very first time the count already starts at the limit, so
  // nothing is waited for.
  if (TurnMade || TurnScaleFrames++ < TurnSettleFrames)
    return;
  // Set before the work, so an atlas that cannot be made is not tried again until the scale
  // changes.
  TurnMade = true;
  std::array<Single, MouseKindCount> MouseSizes;
  for (Integer K = 0; K < MouseKindCount; ++K)
    MouseSizes[std::size_t(K)] = MouseInfos[K].Size * ViewScale;
  MouseTurnedAtlas = MakeTurnedSpriteAtlas(MouseImages, MouseSizes, SpriteTurnCount, CanvasMaxTextureSize());
  std::array<Single, WeaponKindCount> WeaponSizes;
  for (Integer K = 0; K < WeaponKindCount; ++K)
    WeaponSizes[std::size_t(K)] = WeaponDrawSize(K) * ViewScale;
  WeaponTurnedAtlas =
      MakeTurnedSpriteAtlas(WeaponImages, WeaponSizes, SpriteTurnCount, CanvasMaxTextureSize());
  // The order, yarn then tuna, is the one ShotBall in RenderPlayfield returns as 0 and 1. One turn
  // is enough, because shots are drawn with rotation 0.
  const std::array<Single, 2> ShotSizes = {BallImageSize(YarnShotRadius, 1) * ViewScale,
                                           BallImageSize(TunaShotRadius, 2) * ViewScale};
  ShotTurnedAtlas = MakeTurnedSpriteAtlas(ShotImages, ShotSizes, 1, CanvasMaxTextureSize());
}

void TViewPlay::RenderTin()
{
  const TGameModel &Game = Model();
  const TVector2 Tin = TinCenter(Game.Map);
  // The red square is 140 wide under a tin of 128, so 6 units show on each side.
  if (Game.TinShake > 0)
    FillRect(Tin.X - 70, Tin.Y - 70, 140, 140, TVector4(0.95f, 0.2f, 0.2f, 0.5f));
  DrawSprite(TinImage, Tin.X, Tin.Y, 128, 128, 0);
}

void TViewPlay::RenderShopFront()
{
  DrawSprite(ShopImage, 1216, 136, 128, 128, 0);
  const std::string Tokens = FormatWithDot("%d", {SaveData.Tokens});
  DrawTextCentered(Tokens, 1233, 116, FitTextSize(Tokens, 60, 20, 10), TVector4(0.42f, 0.22f, 0.04f, 1));
}

namespace {

/* The cat's picture as RenderTinCatShop draws it: centre, size and turn. */
struct TCatPose {
  TVector2 Center;
  Single Size, Rotation;
};

// Used both to draw the cat and to test whether it touches the shop, so the test cannot drift away
// from the drawing. The bob moves the cat by up to 1.5 units up and down.
TCatPose CatPose(const TGameModel &Game)
{
  const TVector2 Cat = CatCenter(Game.Map);
  const Single Bob = std::sin(2 * Game.GameTime) * 1.5f;
  if (Game.SwatAnim > 0)
    return {TVector2(Cat.X - 14, Cat.Y - 4 + Bob), 122, 0.18f};
  return {TVector2(Cat.X, Cat.Y - 4 + Bob), 118, 0};
}

} // namespace

bool TViewPlay::CatOverShop()
{
  const TCatPose Pose = CatPose(Model());
  // The picture's bounds against the shop's 1152..1280 x 72..200: unturned, those it is
  // drawn with (pictures that only touch share no pixel); turned, a canvas unit more on
  // each side of its turned box.
  const Single Half =
      Pose.Rotation == 0
          ? Pose.Size / 2
          : Pose.Size / 2 * (std::abs(std::cos(Pose.Rotation)) + std::abs(std::sin(Pose.Rotation))) + 1;
  // Here a swatting cat has a Half of about 71.9, against 59 at rest. The comparisons are strict,
  // so a cat that only touches the shop's edge does not count as over it.
  return Pose.Center.X - Half < 1280 && Pose.Center.X + Half > 1152 && Pose.Center.Y - Half < 200 &&
         Pose.Center.Y + Half > 72;
}

// The order matters: the cat stands over the tin, and the shop covers the cat. That is why the
// shop may come with the floor copy only while CatOverShop is false.
void TViewPlay::RenderTinCatShop()
{
  const TGameModel &Game = Model();
  if (!FTinCopied)
    RenderTin();

  const TCatPose Cat = CatPose(Game);
  DrawCatWithHat(SaveData.Avatar, SaveData.Costume, Cat.Center.X, Cat.Center.Y, Cat.Size, Cat.Rotation);

  if (!FShopCopied)
    RenderShopFront();
  // Drawn on every frame and kept out of the layer, because its radius pulses between 11.5 and
  // 14.5.
  if (TGameScreens::AnythingAffordable()) {
    FillCircle(1166, 186, std::sin(6 * Game.GameTime + 1) * 1.5f + 13, ColorGold);
    DrawTextCentered("!", 1166, 179, 22, TVector4(0.45f, 0.1f, 0.1f, 1));
  }
}

Single TViewPlay::WeaponDrawSize(Integer Kind)
{
  return Kind == wkTrap ? 50 : 58;
}

void TViewPlay::RenderPlayfield()
{
  const TGameModel &Game = Model();
  const TGameScreens &S = Screens();
  UpdateTurnedAtlases();
  // Stun wins over slowing when a mouse has both. This and MouseRotation are shared by the cover
  // pass and the drawing pass: with a different tint or turn, the visible parts worked out first
  // would not match the sprite drawn later.
  const auto MouseTint = [](const TMouseObj &M) {
    return M.StunTime > 0   ? TVector4(1, 1, 0.5f, 1)
           : M.SlowTime > 0 ? TVector4(0.55f, 1, 0.55f, 1)
                            : TVector4(1, 1, 1, 1);
  };
  const auto MouseRotation = [](const TMouseObj &M) { return M.Facing + 0.12f * std::sin(3 * M.Wobble); };
  const auto ShotBall = [](const TShot &Shot) {
    return Shot.Kind == wkYarn ? 0 : Shot.Kind == wkTuna ? 1 : -1;
  };
  // What of each mouse shows under the opaque pixels of the mice and shots drawn after
  // it (a crowd hides most of itself): the hidden ones are left out, the others cut to
  // the blocks that show; so are the path's cells under them. The pixels are the same.
  std::vector<TTurnedPart> MouseParts(Game.Mice.size());
  TSpriteCover Cover;
  const bool ShotsDrawn = !LeftOutLayers.Contains(plShots), MiceDrawn = !LeftOutLayers.Contains(plMice);
  if (MouseTurnedAtlas) {
    const TVector2Integer Viewport = CanvasViewportSize();
    Cover.Reset(Viewport.X, Viewport.Y);
    // Goes through shots and then mice from last to first, the reverse of the drawing order. Each
    // sprite is thus tested against what will lie over it before its own pixels join the cover.
    for (auto Shot = Game.Shots.rbegin(); ShotsDrawn && Shot != Game.Shots.rend(); ++Shot)
      if (const Integer Ball = ShotBall(**Shot); Ball >= 0 && TurnedSpriteLoaded(ShotTurnedAtlas, Ball)) {
        const TVector2 P = CanvasToWindow((*Shot)->X, (*Shot)->Y);
        TurnedAtlasImageCover(ShotTurnedAtlas, Ball, P.X, P.Y, 0, TVector4(1, 1, 1, 1), Cover);
      }
    // Counts down with an unsigned index: the test comes before the decrement, so three mice are
    // visited as 2, 1, 0 and an empty list is never entered.
    for (std::size_t i = MiceDrawn ? Game.Mice.size() : 0; i-- > 0;) {
      const TMouseObj &M = *Game.Mice[i];
      if (!M.Alive || !TurnedSpriteLoaded(MouseTurnedAtlas, M.Kind))
        continue;
      const TVector2 P = CanvasToWindow(M.X, M.Y);
      MouseParts[i] =
          TurnedAtlasImageCover(MouseTurnedAtlas, M.Kind, P.X, P.Y, MouseRotation(M), MouseTint(M), Cover);
    }
  }
  // Reset before the floor, since RenderFloorLayer does not run when that layer is left out, and
  // flags from the last frame would then hide the tin and the shop.
  FTinCopied = FShopCopied = false;
  if (!LeftOutLayers.Contains(plFloor))
    RenderFloorLayer(MouseTurnedAtlas ? &Cover : nullptr);
  if (!LeftOutLayers.Contains(plTinCatShop))
    RenderTinCatShop();

  const TVector2 Pointer = PointerOnCanvas();
  const char *HoverShop = std::getenv("ADML_HOVERSHOP");
  if (S.Menu == mmNone && (InRect(ShopButtonRect(), Pointer) || (HoverShop && *HoverShop))) {
    OutlineRect(ShopButtonRect(), ColorGold, 3);
    FillRect(1066, 206, 214, 26, TVector4(0.06f, 0.06f, 0.1f, 0.95f));
    DrawTextCentered("Open the Shop  [S]", 1173, 212, 16, ColorText);
  }

  // Only on the field itself: the menus over it (Options, Paused) would show it through.
  Integer Column, Row;
  // Column and Row have values only after GameToCell succeeds, so they must not be read outside
  // this block.
  if (S.Menu == mmNone && GameToCell(Pointer, Column, Row)) {
    if (Game.SelectedWeapon >= 0 && Game.SelectedWeapon < WeaponKindCount &&
        (Game.State == gsBuild || Game.State == gsWave)) {
      const TWeaponInfo &I = WeaponInfos[Game.SelectedWeapon];
      const TVector2 P = CellCenter(Column, Row);
      // A trap needs a path cell and any other weapon an unblocked one; both need a cell without a
      // tower and enough coins. At a cost of 50, 49 coins are refused and 50 are accepted.
      const bool Refused = (Game.SelectedWeapon == wkTrap && !Game.PathCells[Column][Row]) ||
                           (Game.SelectedWeapon != wkTrap && Game.Blocked[Column][Row]) ||
                           Game.TowerAt[Column][Row] || Game.Coins < I.Cost;
      const Single R = Refused ? 1 : 0.3f, G = Refused ? 0.2f : 1, B = Refused ? 0.2f : 0.4f;
      FillRect(64.0f * Column, 72 + 64.0f * (8 - Row), 64, 64, TVector4(R, G, B, Refused ? 0.35f : 0.3f));
      FillCircle(P.X, P.Y, I.Range, TVector4(R, G, B, 0.15f));
      OutlineCircle(P.X, P.Y, I.Range, TVector4(R, G, B, 0.8f), 2);
      TDrawableImage *Image = WeaponImages[Game.SelectedWeapon];
      SetImageColor(Image, TVector4(1, 1, 1, 0.6f));
      DrawSprite(Image, P.X, P.Y, 56, 56, 0);
      // The colour stays with the image, so it is put back to white; otherwise later drawings of
      // this picture would be translucent too.
      SetImageColor(Image, TVector4(1, 1, 1, 1));
    } else if (const TTowerObj *T = Game.TowerAt[Column][Row])
      OutlineCircle(T->X, T->Y, Game.TowerRange(*T), TVector4(1, 1, 1, 0.6f), 2);
  }

  for (const auto &T : Game.Towers) {
    if (LeftOutLayers.Contains(plWeapons))
      break;
    if (T.get() == Game.SelectedTower && (Game.State == gsBuild || Game.State == gsWave)) {
      OutlineCircle(T->X, T->Y, Game.TowerRange(*T), TVector4(1, 0.9f, 0.4f, 0.7f), 2);
      OutlineRect(T->X - 32, T->Y - 32, 64, 64, ColorGold, 3);
    }
    const TVector4 White(1, 1, 1, 1);
    // Traps and trees are drawn upright whatever their Aim.
    const Single Aim = T->Kind == wkTrap || T->Kind == wkTree ? 0 : T->Aim;
    if (TurnedSpriteLoaded(WeaponTurnedAtlas, T->Kind)) {
      const TVector2 P = CanvasToWindow(T->X, T->Y);
      CanvasTurnedAtlasImage(WeaponTurnedAtlas, T->Kind, P.X, P.Y, Aim, White);
    } else {
      const Single Size = WeaponDrawSize(T->Kind);
      DrawAtlasSprite(WeaponAtlas, T->Kind, T->X, T->Y, Size, Size, Aim, White);
    }
    // One small square per level, 9 units apart: level 3 puts them at -30, -21 and -12 from the
    // centre, and level 0 draws none.
    for (Integer K = 1; K <= T->TowerLevel; ++K)
      FillRect(T->X - 30 + 9.0f * (K - 1), T->Y - 30, 7, 7, ColorGold);
    if (T->Kind != wkTree && Game.TreeDamageBonus(*T) > 0) {
      const TVector4 Arrow(1, 0.85f, 0.2f, 1);
      DrawLine(T->X + 24, T->Y + 14, T->X + 24, T->Y + 26, Arrow, 3);
      DrawLine(T->X + 24, T->Y + 26, T->X + 19, T->Y + 21, Arrow, 3);
      DrawLine(T->X + 24, T->Y + 26, T->X + 29, T->Y + 21, Arrow, 3);
    }
    if (T->TargetMode != tmFirst && TGameModel::HasTargeting(T->Kind))
      DrawText(TargetModeShortNames[T->TargetMode], T->X - 30, T->Y + 18, 13, TVector4(0.7f, 0.85f, 1, 1));
    // The beam starts 26 units out from the tower's centre in the direction of its aim, so it
    // seems to leave the weapon's front and not its middle. BeamTarget must be null or point to a
    // mouse that still exists.
    if (const TMouseObj *Target = T->BeamTarget) {
      DrawLine(T->X + 26 * std::cos(T->Aim), T->Y + 26 * std::sin(T->Aim), Target->X, Target->Y,
               TVector4(1, 0.15f, 0.15f, 0.9f), 3);
      FillCircle(Target->X, Target->Y, 5, TVector4(1, 0.6f, 0.6f, 0.9f));
    }
  }

  // The auras of captains and medics first, under every mouse: interleaved with the
  // sprites, each switch between a sprite and a primitive ended a batch.
  for (const auto &M : Game.Mice) {
    if (LeftOutLayers.Contains(plAuras))
      break;
    if (!M->Alive)
      continue;
    if (M->Kind == mkCaptain)
      OutlineCircle(M->X, M->Y, 130, TVector4(1, 0.35f, 0.3f, std::sin(5 * Game.GameTime) * 0.1f + 0.28f), 2);
    else if (M->Kind == mkMedic)
      OutlineCircle(M->X, M->Y, 110, TVector4(0.4f, 1, 0.5f, std::sin(4 * Game.GameTime) * 0.1f + 0.25f), 2);
  }
  // Goes by index because MouseParts[i] belongs to Game.Mice[i]; the list must not change between
  // the cover pass and this loop.
  for (std::size_t i = 0; MiceDrawn && i < Game.Mice.size(); ++i) {
    const auto &M = Game.Mice[i];
    if (!M->Alive)
      continue;
    const Single S = MouseInfos[M->Kind].Size;
    const TVector4 Tint = MouseTint(*M);
    const Single Rotation = MouseRotation(*M);
    const bool Turned = TurnedSpriteLoaded(MouseTurnedAtlas, M->Kind);
    if (Turned) {
      const TVector2 P = CanvasToWindow(M->X, M->Y);
      CanvasTurnedAtlasImage(MouseTurnedAtlas, M->Kind, P.X, P.Y, Rotation, Tint, MouseParts[i]);
    } else
      DrawAtlasSprite(MouseAtlas, M->Kind, M->X, M->Y, S, S, Rotation, Tint);
    if (M->Health < M->MaxHealth) {
      // From the mice's atlas, so that they stay in the mice's batch.
      const Single W = 0.7f * S, Bottom = M->Y + S / 2 + 2.5f;
      // Health below zero counts as an empty bar, and a MaxHealth of zero is not divided by.
      const Single Fraction = M->MaxHealth > 0 ? std::max(0.0f, M->Health / M->MaxHealth) : 0;
      const auto Bar = [&](Single X, Single Width, const TVector4 &Color) {
        DrawAtlasSprite(MouseAtlas, MouseKindCount, X, Bottom, Width, 5, 0, Color);
      };
      const TVector4 Back(0, 0, 0, 0.7f), Front(0.4f, 0.9f, 0.3f, 1);
      // The front is centred so that its left end meets that of the back. With S 40 the bar is 28
      // wide; at a quarter of health the front is 7 wide and centred at X - 10.5, so both start at
      // X - 14.
      const Single FrontX = M->X - W / 2 + W * Fraction / 2, FrontWidth = W * Fraction;
      if (Turned) {
        // Bar takes centres, but this call takes left and lower edges. Bottom is really the bar's
        // middle height, hence the 2.5 taken off, half of its 5 units.
        const TVector2 B = CanvasToWindow(M->X - W / 2, Bottom - 2.5f);
        const TVector2 F = CanvasToWindow(FrontX - FrontWidth / 2, Bottom - 2.5f);
        CanvasTurnedAtlasBar(MouseTurnedAtlas, B.X, F.X, B.Y, W * ViewScale, FrontWidth * ViewScale,
                             5 * ViewScale, Back, Front);
      } else {
        Bar(M->X, W, Back);
        if (Fraction > 0)
          Bar(FrontX, FrontWidth, Front);
      }
    }
  }

  for (const auto &Shot : Game.Shots) {
    if (!ShotsDrawn)
      break;
    // Small sprites: two triangles each, where a circle and its rim take a hundred;
    // made beforehand at their drawn size, they draw unscaled and with nearest reads.
    const TVector4 White(1, 1, 1, 1);
    const Integer Ball = ShotBall(*Shot);
    if (Ball >= 0 && TurnedSpriteLoaded(ShotTurnedAtlas, Ball)) {
      const TVector2 P = CanvasToWindow(Shot->X, Shot->Y);
      CanvasTurnedAtlasImage(ShotTurnedAtlas, Ball, P.X, P.Y, 0, White);
    } else if (Shot->Kind == wkYarn) {
      const Single Size = BallImageSize(YarnShotRadius, 1);
      DrawAtlasSprite(ShotAtlas, 0, Shot->X, Shot->Y, Size, Size, 0, White);
    } else if (Shot->Kind == wkTuna) {
      const Single Size = BallImageSize(TunaShotRadius, 2);
      DrawAtlasSprite(ShotAtlas, 1, Shot->X, Shot->Y, Size, Size, 0, White);
    }
  }

  for (const auto &Fx : Game.Effects) {
    if (LeftOutLayers.Contains(plEffects))
      break;
    // The share of life left, from which the fades below are worked out; an effect without a life
    // span counts as finished.
    const Single F = Fx->LifeSpan > 0 ? Fx->Life / Fx->LifeSpan : 0;
    TVector4 Color = Fx->Color;
    switch (Fx->Kind) {
    case fxRing:
      Color.W = F;
      // The ring widens as it fades, from 0.65 of Radius at F 1 to 1.15 at F 0.
      OutlineCircle(Fx->X, Fx->Y, (1.15f - 0.5f * F) * Fx->Radius, Color, 3);
      break;
    case fxText:
      // Text stays opaque for the first half of its life and fades in the second: F 0.25 gives an
      // alpha of 0.5.
      Color.W = std::min(2 * F, 1.0f);
      DrawTextCentered(Fx->Text, Fx->X, Fx->Y, 20, Color);
      break;
    case fxLine: {
      Color.W = F;
      // The line is bent at its middle, which is moved sideways by Radius percent of the line's
      // length. From (0, 0) to (100, 0) with Radius 20 the bend lies at (50, -20); Radius 0 leaves
      // it straight, and a negative one bends it to the other side.
      const Single MX = (Fx->X + Fx->X2) / 2 + (Fx->Y2 - Fx->Y) * Fx->Radius / 100;
      const Single MY = (Fx->Y + Fx->Y2) / 2 - (Fx->X2 - Fx->X) * Fx->Radius / 100;
      DrawLine(Fx->X, Fx->Y, MX, MY, Color, 3);
      DrawLine(MX, MY, Fx->X2, Fx->Y2, Color, 3);
      break;
    }
    }
  }
}

} // namespace zelmar::game
