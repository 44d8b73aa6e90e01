/*
 * Prints a plain-text summary of a Tiled map to standard output. RunTiled checks the arguments and
 * hands the map's URL to PrintInfo, which loads the map once and then only reads it, going from
 * the map's own figures to its tilesets and then its layers. The values in each FormatWithDot list
 * must keep the order of the placeholders in its format string.
 */
#include <cstdio>
#include <string>

#include "engine/base/format.h"
#include "engine/files/uri.h"
#include "engine/loaders/tiled_map.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

void Print(const std::string &Line)
{
  std::printf("%s\n", Line.c_str());
}

std::string Quoted(const std::string &S)
{
  return "\"" + S + "\"";
}

std::string ImageText(const TImage &Image)
{
  // An empty Url alone decides this; the width and height are not looked at.
  if (Image.Url.empty())
    return "no image";
  return FormatWithDot("image %s (%d x %d)", {UriDisplay(Image.Url), Image.Width, Image.Height});
}

/* Cells of a tile layer that hold a tile of some tileset. */
Int64 TilesPlaced(const TZelmarTiledMapData &Map, const TLayer &Layer)
{
  // Probes each map position once, so a 10 x 5 map makes 50 calls and the count is at most 50. The
  // variables below are only outputs that TileRenderData requires; just its bool result is used.
  Int64 Count = 0;
  const TTileset *Tileset;
  Integer Frame;
  bool H, V, D;
  for (Integer Y = 0; Y < static_cast<Integer>(Map.Height); ++Y)
    for (Integer X = 0; X < static_cast<Integer>(Map.Width); ++X)
      if (Map.TileRenderData(TVector2Integer(X, Y), Layer, Tileset, Frame, H, V, D))
        ++Count;
  return Count;
}

int PrintInfo(const std::string &Url)
{
  const TZelmarTiledMapData Map(AbsoluteUri(Url));
  Print("orientation: " + MapOrientationToStr(Map.Orientation));
  Print(FormatWithDot("size: %d x %d tiles of %d x %d pixels",
                      {Map.Width, Map.Height, Map.TileWidth, Map.TileHeight}));
  // Other orientations skip this line. An axis other than saX prints as y, an index other than
  // siOdd as even.
  if (Map.Orientation == TMapOrientation::moStaggered || Map.Orientation == TMapOrientation::moHexagonal)
    Print(FormatWithDot("stagger: axis %s, index %s, hex side length %d",
                        {Map.StaggerAxis == TStaggerAxis::saX ? "x" : "y",
                         Map.StaggerIndex == TStaggerIndex::siOdd ? "odd" : "even", Map.HexSideLength}));
  Print(FormatWithDot("tilesets: %d", {Int64(Map.Tilesets.size())}));
  for (const auto &T : Map.Tilesets)
    Print(FormatWithDot("  %s firstgid %d: %d tiles of %d x %d in %d columns, %s%s",
                        {Quoted(T->Name), T->FirstGid, T->TileCount, T->TileWidth, T->TileHeight, T->Columns,
                         ImageText(T->Image),
                         T->Url.empty() ? std::string() : ", from " + UriDisplay(T->Url)}));
  Print(FormatWithDot("layers: %d", {Int64(Map.Layers.size())}));
  // The layer's dynamic type picks the line; whatever is neither an object group nor an image
  // layer is reported as a tile layer, with 0 cells when it has no Data.
  for (const auto &L : Map.Layers) {
    const std::string Hidden = L->Visible() ? "" : " (hidden)";
    if (const auto *Group = dynamic_cast<const TObjectGroupLayer *>(L.get()))
      Print(FormatWithDot("  object group %s%s: %d objects",
                          {Quoted(L->Name), Hidden, Int64(Group->Objects.size())}));
    else if (const auto *Images = dynamic_cast<const TImageLayer *>(L.get()))
      Print(FormatWithDot("  image layer %s%s: %s",
                          {Quoted(L->Name), Hidden, Images->Image ? ImageText(*Images->Image) : "no image"}));
    else
      Print(FormatWithDot(
          "  tile layer %s%s: %d tiles in %d cells",
          {Quoted(L->Name), Hidden, TilesPlaced(Map, *L), L->Data ? Int64(L->Data->Data.size()) : Int64(0)}));
  }
  return 0;
}

} // namespace

int RunTiled(const TArgs &Args)
{
  // The size is tested first, so Args[0] is not read from an empty list.
  if (Args.size() != 2 || Args[0] != "info")
    return Fail("usage: zelmar tiled info MAP.tmx   (a Tiled map file or URL)");
  ShowLogOnErrorOutput();
  return PrintInfo(Args[1]);
}

} // namespace zelmar::tool
