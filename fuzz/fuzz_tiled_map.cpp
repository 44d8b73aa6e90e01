// Tiled maps (TMX) and their external tilesets (TSX) read into the map model,
// then the tile geometry asked about every cell of every layer. The files live
// in memory (the "fuzz" URL protocol); http, https and file are unregistered,
// so a map can name no file or server outside.
// Input: the map document, optionally followed by a zero byte and the document
// of fuzz:/maps/sets/input.tsx.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/files/download.h"
#include "engine/files/memory_filesystem.h"
#include "engine/files/url_protocols.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/loaders/tiled_map.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

TZelmarMemoryFileSystem *Files = nullptr;

void WriteText(const std::string &Url, const std::string &Text)
{
  TStreamPtr Stream = UrlSaveStream(Url);
  Stream->WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
  FinishStream(*Stream);
}

/* The invariants of a map that was read, and every geometric query on it. */
void Check(const TZelmarTiledMapData &Map)
{
  for (const auto &Tileset : Map.Tilesets) {
    ZELMAR_FUZZ_CHECK(Tileset->Tiles.size() == Tileset->TileCount);
    for (size_t I = 0; I < Tileset->Tiles.size(); ++I)
      ZELMAR_FUZZ_CHECK(Tileset->Tiles[I]->Id == I);
  }
  const Int64 Cells = Int64(Map.Width) * Int64(Map.Height);
  ZELMAR_FUZZ_CHECK(Cells <= Limits().TiledMaxMapCells);
  for (const auto &Layer : Map.Layers) {
    if (Layer->Data)
      ZELMAR_FUZZ_CHECK(static_cast<Int64>(Layer->Data->Data.size()) <= Cells);
    // A map of 0 rows may be very wide: at most 64 columns and rows beyond the cells.
    const Integer Rows = static_cast<Integer>(std::min<Int64>(Map.Height, Cells == 0 ? 64 : Cells));
    const Integer Columns = static_cast<Integer>(std::min<Int64>(Map.Width, Cells == 0 ? 64 : Cells));
    for (Integer Y = -1; Y <= Rows; ++Y)
      for (Integer X = -1; X <= Columns; ++X) {
        const TVector2Integer Tile(X, Y);
        const TTileset *Tileset = nullptr;
        Integer Frame = -1;
        bool H, V, D;
        if (Map.TileRenderData(Tile, *Layer, Tileset, Frame, H, V, D)) {
          ZELMAR_FUZZ_CHECK(Map.TileWithinMap(Tile));
          ZELMAR_FUZZ_CHECK(Tileset && Frame >= 0 && Cardinal(Frame) < Tileset->TileCount);
        }
        const TVector2 P = Map.TileRenderPosition(Tile);
        TVector2Integer Back;
        Map.PositionToTile(P, Back);
        Map.TileNeighbours(Tile, Back, (X & 1) != 0);
      }
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  Limits().XmlMaxReadSize = 1 << 20;
  Limits().MaxImagePixels = QWord(1) << 20;
  Limits().TiledMaxMapCells = 1 << 12; // every cell is visited for each layer
  Limits().TiledMaxLayers = 16;
  Limits().TiledMaxTiles = 1 << 14;
  Limits().TiledMaxDataValues = 1 << 16;
  for (const char *Protocol : {"http", "https", "file"})
    if (IsRegisteredUrlProtocol(Protocol))
      UnregisterUrlProtocol(Protocol);
  Files = new TZelmarMemoryFileSystem(); // lives as long as the process
  Files->RegisterUrlProtocol("fuzz");
  WriteText("fuzz:/maps/sets/walls.tsx",
            "<tileset name=\"walls\" tilewidth=\"8\" tileheight=\"8\"><image source=\"../img/walls.png\"/>"
            "<tile id=\"1\"><animation><frame tileid=\"0\" duration=\"10\"/></animation></tile></tileset>");
  WriteText("fuzz:/maps/sets/self.tsx", "<tileset source=\"self.tsx\"/>");
  TRGBImage Image(16, 16);
  SaveImage(Image, "fuzz:/maps/img/walls.png");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::TFuzzInput In(Data, Size);
  const std::string MapText = In.Until('\0');
  if (!In.Empty()) {
    const std::string Tileset = In.Rest();
    TReadOnlyMemoryStream Stream(Tileset.data(), static_cast<Int64>(Tileset.size()));
    Files->StoreFile("maps/sets/input.tsx", Stream);
  }
  try {
    TReadOnlyMemoryStream Stream(MapText.data(), static_cast<Int64>(MapText.size()));
    const TZelmarTiledMapData Map(Stream, "fuzz:/maps/m.tmx");
    Check(Map);
  } catch (const Exception &) {
  }
  return 0;
}
