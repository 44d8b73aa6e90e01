// Loading a generated glTF 2.0 model of about 50 MB (100 nodes, each with a grid mesh of
// 9800 triangles: about 1M triangles, positions, normals, tangents, two texture
// coordinate sets and RGBA colours, 32-bit indices) into an X3D graph with LoadNode.
// Reports the file's bytes per second.
//
// The model stays in <temp>/zelmar_bench_gltf_load/ (model.gltf + model.bin) after the
// run, so that whole processes can be compared on the same file:
//   /usr/bin/time -v taskset -c 0,1 zelmar scene info <temp>/zelmar_bench_gltf_load/model.gltf
//   /usr/bin/time -v taskset -c 0,1 assimp info <temp>/zelmar_bench_gltf_load/model.gltf
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"

using namespace zelmar;

namespace {

// Builds a synthetic scene in memory as one binary buffer plus JSON text, writes both to the temp
// directory and times LoadNode on the result. Each attribute or index block is appended to Bin and
// then described by one buffer view and one accessor, so the order of these steps ties the JSON to
// the bytes. The top-level JSON is joined last because it needs the final buffer length. The model
// is made on first use, before the timed loop starts.
constexpr int MeshCount = 100;
constexpr int GridSide = 71; // vertices per side: 70 x 70 x 2 = 9800 triangles

struct TModelFiles {
  std::string Gltf;
  std::uintmax_t Bytes = 0;
};

// Copies the value's bytes as they lie in memory, so T must be trivially copyable and its type
// fixes the width: 1.0f adds 4 bytes, 1.0 would add 8. glTF buffers are little-endian, which this
// matches on a little-endian host.
template <class T> void Append(std::string &Data, const T &Value)
{
  Data.append(reinterpret_cast<const char *>(&Value), sizeof(T));
}

/* Writes the model once per process; returns its path and size (JSON + binary). */
const TModelFiles &Model()
{
  // The static's initialiser runs on the first call; later calls return the same paths and size
  // without writing again.
  static const TModelFiles Files = [] {
    const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "zelmar_bench_gltf_load";
    std::filesystem::create_directories(Dir);
    std::string Bin, Json;
    const int Vertices = GridSide * GridSide;
    // Six indices per grid cell: 70 x 70 x 6 = 29400 per mesh. With 5041 vertices of 72 bytes and
    // 4-byte indices, a mesh takes 480552 bytes, so 100 meshes give 48055200 bytes of binary data.
    const int Indices = (GridSide - 1) * (GridSide - 1) * 6;
    std::string Accessors, Views, Meshes, Nodes;
    int AccessorIndex = 0;
    const auto AddView = [&](std::size_t Offset, std::size_t Length, bool Vertex) {
      if (!Views.empty())
        Views += ',';
      Views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(Offset) +
               ",\"byteLength\":" + std::to_string(Length) +
               (Vertex ? ",\"target\":34962}" : ",\"target\":34963}");
    };
    int ViewIndex = 0;
    // Takes the next view number by itself, so it must be called exactly once after each AddView.
    // Views and accessors therefore share their numbers: mesh 0 uses 0 to 5 for attributes and 6
    // for indices, and mesh M starts at 7 * M.
    const auto AddAccessor = [&](int ComponentType, const char *Type, int Count, const std::string &Extra) {
      if (!Accessors.empty())
        Accessors += ',';
      Accessors += "{\"bufferView\":" + std::to_string(ViewIndex++) +
                   ",\"componentType\":" + std::to_string(ComponentType) +
                   ",\"count\":" + std::to_string(Count) + ",\"type\":\"" + Type + "\"" + Extra + "}";
      return AccessorIndex++;
    };
    for (int M = 0; M < MeshCount; M++) {
      const float Phase = float(M) * 0.1f;
      const auto Height = [Phase](int X, int Z) {
        return std::sin(float(X) * 0.2f + Phase) * std::cos(float(Z) * 0.2f);
      };
      int Attributes[6];
      // Positions.
      std::size_t Start = Bin.size();
      // The height is a sine times a cosine, within -1 to 1, so the first vertex replaces both
      // start values.
      float MinY = 1e9f, MaxY = -1e9f;
      for (int Z = 0; Z < GridSide; Z++)
        for (int X = 0; X < GridSide; X++) {
          const float Y = Height(X, Z);
          MinY = std::fmin(MinY, Y);
          MaxY = std::fmax(MaxY, Y);
          Append(Bin, float(X));
          Append(Bin, Y);
          Append(Bin, float(Z));
        }
      AddView(Start, Bin.size() - Start, true);
      // glTF requires min and max on a POSITION accessor, which is why the bounds are gathered
      // while the vertices are written. X and Z run from 0 to 70.
      Attributes[0] =
          AddAccessor(5126, "VEC3", Vertices,
                      ",\"min\":[0," + std::to_string(MinY) + ",0],\"max\":[" + std::to_string(GridSide - 1) +
                          "," + std::to_string(MaxY) + "," + std::to_string(GridSide - 1) + "]");
      // Normals, tangents, two texture coordinate sets, colours.
      Start = Bin.size();
      for (int I = 0; I < Vertices; I++) {
        Append(Bin, 0.0f);
        Append(Bin, 1.0f);
        Append(Bin, 0.0f);
      }
      AddView(Start, Bin.size() - Start, true);
      Attributes[1] = AddAccessor(5126, "VEC3", Vertices, "");
      Start = Bin.size();
      for (int I = 0; I < Vertices; I++)
        for (float V : {1.0f, 0.0f, 0.0f, 1.0f})
          Append(Bin, V);
      AddView(Start, Bin.size() - Start, true);
      Attributes[2] = AddAccessor(5126, "VEC4", Vertices, "");
      for (int Set = 0; Set < 2; Set++) {
        Start = Bin.size();
        for (int Z = 0; Z < GridSide; Z++)
          for (int X = 0; X < GridSide; X++) {
            // U spans 0 to 1 in the first set and 0 to 2 in the second, so the two sets hold
            // different data; V is the same in both.
            Append(Bin, float(X) / float(GridSide - 1) * float(Set + 1));
            Append(Bin, float(Z) / float(GridSide - 1));
          }
        AddView(Start, Bin.size() - Start, true);
        Attributes[3 + Set] = AddAccessor(5126, "VEC2", Vertices, "");
      }
      Start = Bin.size();
      for (int I = 0; I < Vertices; I++)
        for (float V : {float(I % 7) / 7.0f, 0.5f, float(M) / MeshCount, 1.0f})
          Append(Bin, V);
      AddView(Start, Bin.size() - Start, true);
      Attributes[5] = AddAccessor(5126, "VEC4", Vertices, "");
      // Indices.
      Start = Bin.size();
      for (int Z = 0; Z + 1 < GridSide; Z++)
        for (int X = 0; X + 1 < GridSide; X++) {
          // A and B are neighbours along X, C and D lie one row further in Z. For the first cell
          // they are 0, 1, 71 and 72, giving triangles (0, 71, 1) and (1, 71, 72), both facing +Y
          // like the normals.
          const std::uint32_t A = std::uint32_t(Z * GridSide + X), B = A + 1, C = A + GridSide, D = C + 1;
          for (std::uint32_t V : {A, C, B, B, C, D})
            Append(Bin, V);
        }
      AddView(Start, Bin.size() - Start, false);
      const int IndexAccessor = AddAccessor(5125, "SCALAR", Indices, "");
      if (!Meshes.empty())
        Meshes += ',';
      Meshes += "{\"name\":\"Grid" + std::to_string(M) +
                "\",\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(Attributes[0]) +
                ",\"NORMAL\":" + std::to_string(Attributes[1]) +
                ",\"TANGENT\":" + std::to_string(Attributes[2]) +
                ",\"TEXCOORD_0\":" + std::to_string(Attributes[3]) +
                ",\"TEXCOORD_1\":" + std::to_string(Attributes[4]) +
                ",\"COLOR_0\":" + std::to_string(Attributes[5]) +
                "},\"indices\":" + std::to_string(IndexAccessor) + ",\"material\":0}]}";
      if (!Nodes.empty())
        Nodes += ',';
      // Lays the meshes out in 10 columns and 10 rows, 71 units apart, so grids 70 units wide
      // don't overlap. Mesh 37 goes to X = 7 * 71 = 497 and Z = 3 * 71 = 213.
      Nodes += "{\"name\":\"Node" + std::to_string(M) + "\",\"mesh\":" + std::to_string(M) +
               ",\"translation\":[" + std::to_string((M % 10) * GridSide) + ",0," +
               std::to_string((M / 10) * GridSide) + "]}";
    }
    std::string SceneNodes;
    for (int M = 0; M < MeshCount; M++)
      SceneNodes += (M ? "," : "") + std::to_string(M);
    Json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"zelmar "
           "bench\"},\"scene\":0,\"scenes\":[{\"nodes\":[" +
           SceneNodes + "]}],\"nodes\":[" + Nodes + "],\"meshes\":[" + Meshes +
           "],\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.8,0.6,0.4,1],"
           "\"metallicFactor\":0.1}}]"
           ",\"buffers\":[{\"byteLength\":" +
           std::to_string(Bin.size()) + ",\"uri\":\"model.bin\"}],\"bufferViews\":[" + Views +
           "],\"accessors\":[" + Accessors + "]}";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before LoadNode opens it.
    std::ofstream(Dir / "model.bin", std::ios::binary).write(Bin.data(), std::streamsize(Bin.size()));
    std::ofstream(Dir / "model.gltf", std::ios::binary).write(Json.data(), std::streamsize(Json.size()));
    return TModelFiles{(Dir / "model.gltf").string(), Bin.size() + Json.size()};
  }();
  return Files;
}

void BM_GltfLoadToX3D(benchmark::State &State)
{
  const TModelFiles &Files = Model();
  const std::string Url = FilenameToUriSafe(Files.Gltf);
  for (auto _ : State) {
    // Root is released at the end of each pass, so the measured time includes freeing the graph as
    // well as loading it.
    TX3DNodeOwner<TX3DRootNode> Root(LoadNode(Url));
    benchmark::DoNotOptimize(Root.get());
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(Files.Bytes));
  State.counters["file_MB"] = double(Files.Bytes) / 1e6;
}
// Rates use wall-clock time, so work done on other threads or spent waiting for the disk is not
// missed.
BENCHMARK(BM_GltfLoadToX3D)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
