// The arrays generator on a large IndexedFaceSet grid with smooth normals (creaseAngle
// above pi), and on the same grid with per-polygon normals and texture coordinates; then
// generating the text of one shape's program (lit, textured, fogged) with no GL.
// Items per second are vertices of the produced arrays.
//
// BM_AssimpTriangulateSmoothNormals: Assimp (libassimp-dev, linked into this benchmark
// only) on the same grid, written as OBJ text in memory and read by
// Assimp::Importer::ReadFileFromMemory without post-processing (not timed); the time is
// ApplyPostProcessing(aiProcess_Triangulate | aiProcess_GenSmoothNormals) alone, with
// Assimp's default smoothing angle (175 degrees, which smooths every face at a vertex, as
// creaseAngle above pi does). Its items are the grid's coordinates, like ours, so the rates
// compare per mesh. BM_ArraysSmoothNormals, run after it, reports "x_assimp": its CPU
// time per mesh over Assimp's (below 1: faster than Assimp). What our figure covers is
// more: the whole arrays generation (smooth normals, triangle indexes, interleaved copies).
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <time.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "engine/render/arrays_generator.h"
#include "engine/render/geometry_arrays.h"
#include "engine/render/shader.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_classic_reader.h"

using namespace zelmar;

namespace {

/* A Side x Side grid of quads in one IndexedFaceSet. */
std::string GridText(int Side, const char *Extra)
{
  std::string Points, Indexes;
  for (int y = 0; y <= Side; ++y)
    for (int x = 0; x <= Side; ++x)
      Points += std::to_string(x) + " " + std::to_string((x * 7 + y * 3) % 5) + " " + std::to_string(y) + ",";
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      const int I = y * (Side + 1) + x;
      Indexes += std::to_string(I) + " " + std::to_string(I + Side + 1) + " " + std::to_string(I + Side + 2) +
                 " " + std::to_string(I + 1) + " -1 ";
    }
  return "#X3D V3.2 utf8\nPROFILE Interchange\nShape { geometry IndexedFaceSet { coord Coordinate { point "
         "[ " +
         Points + " ] } coordIndex [ " + Indexes + " ] " + Extra + " } }\n";
}

/* The same grid as OBJ text: the same points, the same quads in the same winding. */
std::string GridObj(int Side)
{
  std::string Text;
  for (int y = 0; y <= Side; ++y)
    for (int x = 0; x <= Side; ++x)
      Text += "v " + std::to_string(x) + " " + std::to_string((x * 7 + y * 3) % 5) + " " + std::to_string(y) +
              "\n";
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      const int I = y * (Side + 1) + x + 1; // OBJ counts from 1
      Text += "f " + std::to_string(I) + " " + std::to_string(I + Side + 1) + " " +
              std::to_string(I + Side + 2) + " " + std::to_string(I + 1) + "\n";
    }
  return Text;
}

double ThreadCpuSeconds()
{
  timespec T;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

/* Assimp's least CPU seconds per mesh, by grid side, for the ratio of our runs. */
std::map<Int64, double> &AssimpSecondsPerMesh()
{
  static std::map<Int64, double> Seconds;
  return Seconds;
}

void BM_AssimpTriangulateSmoothNormals(benchmark::State &State)
{
  const int Side = int(State.range(0));
  const std::string Obj = GridObj(Side);
  double Seconds = 0;
  Int64 Meshes = 0, AssimpVertices = 0;
  std::unique_ptr<Assimp::Importer> Importer;
  for (auto _ : State) {
    // A fresh scene read (and the previous one freed) outside the timing.
    State.PauseTiming();
    Importer = std::make_unique<Assimp::Importer>();
    const aiScene *Scene = Importer->ReadFileFromMemory(Obj.data(), Obj.size(), 0, "obj");
    State.ResumeTiming();
    if (!Scene || Scene->mNumMeshes != 1) {
      State.SkipWithError(
          ("Assimp did not read the grid: " + std::string(Importer->GetErrorString())).c_str());
      break;
    }
    const double Start = ThreadCpuSeconds();
    Scene = Importer->ApplyPostProcessing(aiProcess_Triangulate | aiProcess_GenSmoothNormals);
    Seconds += ThreadCpuSeconds() - Start;
    ++Meshes;
    if (!Scene || !Scene->mMeshes[0]->mNormals) {
      State.SkipWithError("Assimp made no normals");
      break;
    }
    AssimpVertices = Scene->mMeshes[0]->mNumVertices;
    benchmark::DoNotOptimize(Scene->mMeshes[0]->mNormals);
  }
  State.SetItemsProcessed(Int64(State.iterations()) * (Side + 1) * (Side + 1));
  State.counters["assimp_vertices"] = double(AssimpVertices);
  if (Meshes > 0) {
    double &Least = AssimpSecondsPerMesh()[Side];
    const double PerMesh = Seconds / double(Meshes);
    Least = Least > 0 ? std::min(Least, PerMesh) : PerMesh;
  }
}
BENCHMARK(BM_AssimpTriangulateSmoothNormals)->Arg(256)->Unit(benchmark::kMillisecond);

void GenerateGrid(benchmark::State &State, const char *Extra, Cardinal TexCoords, bool RatioToAssimp = false)
{
  TZelmarSceneCore Scene(nullptr);
  Scene.Load(LoadX3DClassicFromString(GridText(int(State.range(0)), Extra), ""), true);
  TShape &Shape = *Scene.Shapes().TraverseList(true, false, false)[0];
  Int64 Vertices = 0;
  const double Start = ThreadCpuSeconds();
  for (auto _ : State) {
    std::unique_ptr<TArraysGenerator> Generator = CreateArraysGenerator(Shape);
    Generator->TexCoordsNeeded = TexCoords;
    std::unique_ptr<TGeometryArrays> Arrays = Generator->GenerateArrays();
    Vertices += Arrays->Count();
    benchmark::DoNotOptimize(Arrays->PositionArray());
  }
  const double Seconds = ThreadCpuSeconds() - Start;
  State.SetItemsProcessed(Vertices);
  const auto Assimp = AssimpSecondsPerMesh().find(State.range(0));
  if (RatioToAssimp && Assimp != AssimpSecondsPerMesh().end() && State.iterations() > 0)
    State.counters["x_assimp"] = Seconds / double(State.iterations()) / Assimp->second;
}

void BM_ArraysSmoothNormals(benchmark::State &State)
{
  GenerateGrid(State, "creaseAngle 4", 0, true);
}
BENCHMARK(BM_ArraysSmoothNormals)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_ArraysFlatNormalsBoundsTexCoords(benchmark::State &State)
{
  GenerateGrid(State, "creaseAngle 0", 1);
}
BENCHMARK(BM_ArraysFlatNormalsBoundsTexCoords)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_ArraysCreaseAngle(benchmark::State &State)
{
  GenerateGrid(State, "creaseAngle 0.5", 0);
}
BENCHMARK(BM_ArraysCreaseAngle)->Arg(256)->Unit(benchmark::kMillisecond);

/* The grid's quads declared non-convex: each is cut by the ear cutter, for the triangle
   indexes and for its polygon normal. */
void BM_ArraysSmoothNormalsNonConvex(benchmark::State &State)
{
  GenerateGrid(State, "creaseAngle 4 convex FALSE", 0);
}
BENCHMARK(BM_ArraysSmoothNormalsNonConvex)->Arg(256)->Unit(benchmark::kMillisecond);

void BM_ArraysCreaseAngleNonConvex(benchmark::State &State)
{
  GenerateGrid(State, "creaseAngle 0.5 convex FALSE", 0);
}
BENCHMARK(BM_ArraysCreaseAngleNonConvex)->Arg(256)->Unit(benchmark::kMillisecond);

/* The text of one program: Phong lighting with two lights, a texture, fog and alpha test. */
void BM_ProgramText(benchmark::State &State)
{
  for (auto _ : State) {
    TShader S;
    S.Clear();
    S.Initialize(true);
    S.EnableLighting();
    S.EnableLight(0, TLightShaderInput{});
    TLightShaderInput Spot;
    Spot.Kind = lkSpot;
    Spot.Radius = 10;
    S.EnableLight(1, Spot);
    S.EnableTexture(0, tt2D, TTextureEnv{});
    S.EnableFog(sfLinear, fcDepth, {1, 1, 1}, 50);
    S.EnableAlphaTest(0.5f);
    benchmark::DoNotOptimize(S.ProgramHash());
    S.GenerateSource();
    benchmark::DoNotOptimize(S.Source()[stFragment].Count());
  }
}
BENCHMARK(BM_ProgramText)->Unit(benchmark::kMicrosecond);

/* The identity alone, what every draw of a shape computes. */
void BM_ProgramHash(benchmark::State &State)
{
  for (auto _ : State) {
    TShader S;
    S.Clear();
    S.Initialize(true);
    S.EnableLighting();
    S.EnableLight(0, TLightShaderInput{});
    S.EnableTexture(0, tt2D, TTextureEnv{});
    benchmark::DoNotOptimize(S.ProgramHash());
  }
}
BENCHMARK(BM_ProgramHash)->Unit(benchmark::kMicrosecond);

} // namespace
