// The tile geometry of TZelmarTiledMapData in the four map orientations.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/loaders/tiled_map.h"

namespace zelmar {

namespace {

/* Floor(Value) as an Integer; false for NaN, infinities and values beyond the range. */
bool FloorToInteger(double Value, Integer &Result)
{
  // The range test is phrased so that NaN, which fails every comparison, is refused too.
  // Converting a double outside these bounds to Integer would be undefined behaviour.
  const double F = std::floor(Value);
  if (!(F >= -2147483648.0 && F < 2147483648.0))
    return false;
  Result = static_cast<Integer>(F);
  return true;
}

} // namespace

// Tells whether row Y, counted from the bottom, lies half a tile to the right: odd rows with
// siEven, even rows otherwise. Y may be negative here, since PositionToTile asks before the map's
// bounds are checked.
bool TZelmarTiledMapData::RowShifted(Integer Y) const
{
  return (StaggerIndex == TStaggerIndex::siEven) != ((Y & 1) == 0);
}

bool TZelmarTiledMapData::TileWithinMap(const TVector2Integer &TilePosition) const
{
  return TilePosition.X >= 0 && TilePosition.Y >= 0 && static_cast<Int64>(TilePosition.X) < Int64(Width) &&
         static_cast<Int64>(TilePosition.Y) < Int64(Height);
}

TVector2 TZelmarTiledMapData::TileRenderPosition(const TVector2Integer &TilePosition) const
{
  const double X = TilePosition.X, Y = TilePosition.Y;
  const double TW = TileWidth, TH = TileHeight;
  switch (Orientation) {
  case TMapOrientation::moOrthogonal:
    return TVector2(static_cast<Single>(X * TW), static_cast<Single>(Y * TH));
  case TMapOrientation::moIsometric:
    // The term Width - 1 lifts the map so that its lowest cell, (Width - 1, 0), gets Y 0. With
    // Width 3 and tiles of 64 x 32, cell (0, 0) lies at (0, 32) and cell (2, 0) at (64, 0).
    return TVector2(static_cast<Single>((X + Y) * TW * 0.5),
                    static_cast<Single>((double(Width) - 1 + Y - X) * TH * 0.5));
  case TMapOrientation::moStaggered:
  case TMapOrientation::moHexagonal: {
    const double PX = X * TW + (RowShifted(TilePosition.Y) ? TW * 0.5 : 0);
    // Staggered rows lie half a tile apart. Hexagonal rows overlap by one slanted part: a tile 32
    // high with a side of 16 gives rows 32 - 8 = 24 apart.
    const double PY = Orientation == TMapOrientation::moStaggered
                          ? Y * TH * 0.5
                          : Y * (TH - (TH - double(HexSideLength)) * 0.5);
    return TVector2(static_cast<Single>(PX), static_cast<Single>(PY));
  }
  }
  return TVector2();
}

bool TZelmarTiledMapData::PositionToTile(const TVector2 &Position, TVector2Integer &TilePosition) const
{
  const double PX = Position.X, PY = Position.Y;
  const double TW = TileWidth, TH = TileHeight;
  if (TileWidth == 0 || TileHeight == 0)
    return false;
  Integer X, Y;
  switch (Orientation) {
  case TMapOrientation::moOrthogonal:
    if (!FloorToInteger(PX / TW, X) || !FloorToInteger(PY / TH, Y))
      return false;
    break;
  case TMapOrientation::moIsometric: {
    // A stands for X + Y and B for Y - X, in half tiles; the last - 1 goes from the tile's
    // bounding box to its diamond. With Width 3 and 64 x 32 tiles, the point (32, 48), the middle
    // of cell (0, 0), gives A 1 and B 0, so X and Y are both floor(0.5) = 0.
    const double A = PX / (TW * 0.5);
    const double B = (PY - (double(Width) - 1) * TH * 0.5) / (TH * 0.5) - 1;
    if (!FloorToInteger((A - B) * 0.5, X) || !FloorToInteger((A + B) * 0.5, Y))
      return false;
    break;
  }
  case TMapOrientation::moStaggered:
  case TMapOrientation::moHexagonal: {
    const double RowHeight =
        Orientation == TMapOrientation::moStaggered ? TH * 0.5 : TH - (TH - double(HexSideLength)) * 0.5;
    if (RowHeight == 0)
      return false;
    const double RowValue =
        Orientation == TMapOrientation::moStaggered ? PY / RowHeight - 0.25 : PY / RowHeight;
    // The row has to be found first, because the shift of X depends on it; || keeps that order.
    if (!FloorToInteger(RowValue, Y) || !FloorToInteger(RowShifted(Y) ? PX / TW - 0.5 : PX / TW, X))
      return false;
    break;
  }
  default:
    return false;
  }
  // Written even for a cell outside the map, so callers must test the result before using it.
  TilePosition = TVector2Integer(X, Y);
  return TileWithinMap(TilePosition);
}

const TTileset *TZelmarTiledMapData::GidToTileset(Cardinal TileId) const
{
  // Tilesets are in the order of increasing FirstGid (the reader sees to it):
  // the last one whose FirstGid is at most TileId.
  const auto After = std::upper_bound(
      Tilesets.begin(), Tilesets.end(), TileId,
      [](Cardinal Id, const std::unique_ptr<TTileset> &Tileset) { return Id < Tileset->FirstGid; });
  // Null for an id below the first FirstGid. The tileset's tile count is not looked at here;
  // TileRenderData does that.
  return After == Tilesets.begin() ? nullptr : After[-1].get();
}

bool TZelmarTiledMapData::TileRenderData(const TVector2Integer &TilePosition, const TLayer &Layer,
                                         const TTileset *&Tileset, Integer &Frame, bool &HorizontalFlip,
                                         bool &VerticalFlip, bool &DiagonalFlip) const
{
  bool Hexagonal120 = false;
  return TileRenderData(TilePosition, Layer, Tileset, Frame, HorizontalFlip, VerticalFlip, DiagonalFlip,
                        Hexagonal120);
}

Integer TZelmarTiledMapData::TileTurnDegrees(bool DiagonalFlip, bool Hexagonal120) const
{
  if (Orientation != TMapOrientation::moHexagonal)
    return 0;
  return (DiagonalFlip ? 60 : 0) + (Hexagonal120 ? 120 : 0);
}

bool TZelmarTiledMapData::TileRenderData(const TVector2Integer &TilePosition, const TLayer &Layer,
                                         const TTileset *&Tileset, Integer &Frame, bool &HorizontalFlip,
                                         bool &VerticalFlip, bool &DiagonalFlip, bool &Hexagonal120) const
{
  if (!TileWithinMap(TilePosition) || !Layer.Data)
    return false;
  // Layer data begins with the top row, while Y counts from the bottom: in a map of 20 x 10 cells,
  // cell (3, 0) is item (10 - 0 - 1) * 20 + 3 = 183.
  const Int64 Index = (Int64(Height) - TilePosition.Y - 1) * Int64(Width) + TilePosition.X;
  if (Index >= static_cast<Int64>(Layer.Data->Data.size()))
    return false;
  const Cardinal Gid = Layer.Data->Data[static_cast<size_t>(Index)];
  const Cardinal Id = Gid & TiledTileIdMask;
  if (Id == 0)
    return false;
  const TTileset *Found = GidToTileset(Id);
  // GidToTileset returned a tileset whose FirstGid is at most Id, so the subtraction cannot wrap.
  // The output parameters are set only after this last test.
  if (!Found || Id - Found->FirstGid >= Found->TileCount)
    return false;
  Tileset = Found;
  Frame = static_cast<Integer>(Id - Found->FirstGid);
  HorizontalFlip = (Gid & TiledHorizontalFlipBit) != 0;
  VerticalFlip = (Gid & TiledVerticalFlipBit) != 0;
  DiagonalFlip = (Gid & TiledDiagonalFlipBit) != 0;
  Hexagonal120 = (Gid & TiledHexagonal120Bit) != 0;
  return true;
}

bool TZelmarTiledMapData::TileNeighbours(const TVector2Integer &Tile1, const TVector2Integer &Tile2,
                                         bool CornersAreNeighbours) const
{
  if (!TileWithinMap(Tile1) || !TileWithinMap(Tile2) || Tile1 == Tile2)
    return false;
  // Both lie in the map, whose sides fit the integer range: no overflow.
  const Integer DX = Tile1.X - Tile2.X, DY = Tile1.Y - Tile2.Y;
  const Integer AbsDX = std::abs(DX), AbsDY = std::abs(DY);
  const bool Shifted = RowShifted(Tile2.Y);
  switch (Orientation) {
  case TMapOrientation::moOrthogonal:
  case TMapOrientation::moIsometric:
    if (CornersAreNeighbours)
      return AbsDX <= 1 && AbsDY <= 1;
    return (DX == 0 && AbsDY == 1) || (DY == 0 && AbsDX == 1);
  case TMapOrientation::moStaggered: {
    // An unshifted Tile2 touches the rows above and below at DX -1 and 0, a shifted one at DX 0
    // and 1; the wrong diagonal is taken out next.
    bool R = AbsDX <= 1 && AbsDY == 1;
    if ((!Shifted && DX == 1) || (Shifted && DX == -1))
      R = false;
    if (!CornersAreNeighbours)
      return R;
    return R || (DY == 0 && AbsDX == 1) || (DX == 0 && AbsDY == 2);
  }
  case TMapOrientation::moHexagonal: {
    // Six neighbours: two in the same row and two in each adjacent row. CornersAreNeighbours makes
    // no difference here.
    bool R = AbsDX <= 1 && AbsDY <= 1;
    if (AbsDY == 1 && ((!Shifted && DX == 1) || (Shifted && DX == -1)))
      R = false;
    return R;
  }
  }
  return false;
}

} // namespace zelmar
