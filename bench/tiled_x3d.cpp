// Tiled map to X3D: a generated square map of N x N cells with 4 tile layers (the
// upper ones partly empty) over a 64-tile tileset whose first 4 tiles are animated
// (2 to 5 frames each, about a tenth of the cells), read once, then converted.
// Reported for 500 x 500 (250k cells) and 1000 x 1000 (1M cells); items are map cells
// (width x height), so items per second is the cells-per-second figure and the time
// per item shows whether the conversion is linear.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/streams.h"
#include "engine/loaders/tiled_map.h"
#include "engine/loaders/tiled_x3d.h"
#include "engine/x3d/core/x3d_root_node.h"

using namespace zelmar;

namespace {

constexpr int LayerCount = 4;

std::string MakeMap(int Side)
{
  std::string Text = "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
                     "tilewidth=\"16\" tileheight=\"16\" width=\"" +
                     std::to_string(Side) + "\" height=\"" + std::to_string(Side) +
                     "\">\n<tileset firstgid=\"1\" name=\"ts\" tilewidth=\"16\" tileheight=\"16\" "
                     "tilecount=\"64\" columns=\"8\"><image source=\"ts.png\" width=\"128\" height=\"128\"/>";
  for (int Tile = 0; Tile < 4; ++Tile) {
    Text += "<tile id=\"" + std::to_string(Tile) + "\"><animation>";
    for (int Frame = 0; Frame < Tile + 2; ++Frame)
      Text += "<frame tileid=\"" + std::to_string(8 + Tile * 8 + Frame) + "\" duration=\"" +
              std::to_string(100 * (Frame + 1)) + "\"/>";
    Text += "</animation></tile>";
  }
  Text += "</tileset>\n";
  // A fixed linear congruential sequence: the same map on every run.
  std::uint32_t Seed = 12345;
  for (int Layer = 0; Layer < LayerCount; ++Layer) {
    Text += "<layer name=\"l" + std::to_string(Layer) + "\" width=\"" + std::to_string(Side) +
            "\" height=\"" + std::to_string(Side) + "\"><data encoding=\"csv\">";
    for (Int64 Cell = 0; Cell < Int64(Side) * Side; ++Cell) {
      Seed = Seed * 1664525u + 1013904223u;
      const std::uint32_t R = (Seed >> 8) % 100;
      int Gid;
      if (Layer > 0 && R < std::uint32_t(Layer) * 20)
        Gid = 0; // upper layers: 20, 40, 60 % empty
      else if (R % 10 == 0)
        Gid = 1 + int((Seed >> 20) % 4); // animated
      else
        Gid = 5 + int((Seed >> 16) % 60);
      if (Cell > 0)
        Text += ',';
      Text += std::to_string(Gid);
    }
    Text += "</data></layer>\n";
  }
  Text += "</map>\n";
  return Text;
}

void BM_TiledMapToX3D(benchmark::State &State)
{
  const int Side = static_cast<int>(State.range(0));
  TStringStream Stream(MakeMap(Side));
  TZelmarTiledMapData Map(Stream, "file:///tmp/bench.tmx");
  for (auto _ : State) {
    TZelmarTiledMapConverter Converter(Map);
    Converter.ConvertMap();
    benchmark::DoNotOptimize(Converter.RootNode());
  }
  State.SetItemsProcessed(State.iterations() * Int64(Side) * Side);
  State.counters["layer_cells"] = double(Int64(Side) * Side * LayerCount);
}
BENCHMARK(BM_TiledMapToX3D)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3);

} // namespace
