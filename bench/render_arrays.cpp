// The arrays generator on a large IndexedFaceSet grid with smooth normals (creaseAngle
// above pi), and on the same grid with per-polygon normals and texture coordinates; then
// generating the text of one shape's program (lit, textured, fogged) with no GL.
// Items per second are vertices of the produced arrays.
#include <benchmark/benchmark.h>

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

void GenerateGrid(benchmark::State &State, const char *Extra, Cardinal TexCoords)
{
  TZelmarSceneCore Scene(nullptr);
  Scene.Load(LoadX3DClassicFromString(GridText(int(State.range(0)), Extra), ""), true);
  TShape &Shape = *Scene.Shapes().TraverseList(true, false, false)[0];
  Int64 Vertices = 0;
  for (auto _ : State) {
    std::unique_ptr<TArraysGenerator> Generator = CreateArraysGenerator(Shape);
    Generator->TexCoordsNeeded = TexCoords;
    std::unique_ptr<TGeometryArrays> Arrays = Generator->GenerateArrays();
    Vertices += Arrays->Count();
    benchmark::DoNotOptimize(Arrays->PositionArray());
  }
  State.SetItemsProcessed(Vertices);
}

void BM_ArraysSmoothNormals(benchmark::State &State)
{
  GenerateGrid(State, "creaseAngle 4", 0);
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
