// Reading generated models of about 100 MB in the Wavefront OBJ, binary STL and binary PLY
// formats (and text STL of about 80 MB), side by side with assimp (Debian's libassimp-dev and assimp-utils):
//   BM_LoadZelmar/<format>             LoadNode into an X3D graph, in this process;
//   BM_LoadAssimpRaw/<format>          Assimp::Importer::ReadFile without post-processing, in this process;
//   BM_ProcessAssimpInfo/<format>      "assimp info FILE" as a whole process (with its default
//                                      post-processing); BM_ProcessAssimpInfoRaw: "assimp info -r FILE";
//   BM_ProcessZelmarX3DRead/<format>   "zelmar x3d read FILE" as a whole process: the model read into
//                                      an X3D graph and its nodes counted;
//   BM_ProcessZelmarSceneInfo/<format> "zelmar scene info FILE" as a whole process (it also builds
//                                      the shapes and the collision octrees of every triangle).
// Each reports the file's bytes per second and the peak resident memory in MB (for this
// process: the growth of its high-water mark during the runs; for a child: its own peak,
// which cannot be below this process's resident memory when it starts, "floor_MB").
// The process runs of zelmar also report "x_assimp_info" and "x_assimp_info_raw", the ratios
// of their time to those of "assimp info" and "assimp info -r" on the same file (measured
// just before).
//
// The models stay in <temp>/zelmar_bench_model_formats/ after the run, for profiling:
//   perf record -g zelmar scene info <temp>/zelmar_bench_model_formats/grid.obj
// ZELMAR_TOOL in the environment names another build of the zelmar tool to run.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"

#include "bench_process.h"

using namespace zelmar;

using zelmar::bench::RunQuietly;

namespace {

std::filesystem::path ModelDir()
{
  const std::filesystem::path Dir = std::filesystem::temp_directory_path() / "zelmar_bench_model_formats";
  std::filesystem::create_directories(Dir);
  return Dir;
}

/* A wavy grid: the height of vertex (X, Z) and its (unnormalised) normal. */
float Height(int X, int Z)
{
  return std::sin(float(X) * 0.05f) * std::cos(float(Z) * 0.07f) * 10.0f;
}

void AppendNumber(std::string &S, float V)
{
  char Buffer[32];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), V, std::chars_format::fixed, 6);
  S.append(Buffer, Result.ptr);
}

void AppendNumber(std::string &S, long long V)
{
  char Buffer[24];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), V);
  S.append(Buffer, Result.ptr);
}

void WriteFile(const std::filesystem::path &Path, const std::string &Data)
{
  std::ofstream(Path, std::ios::binary).write(Data.data(), std::streamsize(Data.size()));
}

template <class T> void AppendBinary(std::string &Data, const T &Value)
{
  Data.append(reinterpret_cast<const char *>(&Value), sizeof(T));
}

/* OBJ: a 690 x 690 grid with positions, texture coordinates and normals, triangles
   "f v/vt/vn v/vt/vn v/vt/vn" (about 100 MB). */
std::string MakeObj()
{
  constexpr int Side = 690;
  std::string S;
  S.reserve(110'000'000);
  S += "# generated grid\no grid\n";
  for (int Z = 0; Z < Side; Z++)
    for (int X = 0; X < Side; X++) {
      S += "v ";
      AppendNumber(S, float(X) * 0.5f);
      S += ' ';
      AppendNumber(S, Height(X, Z));
      S += ' ';
      AppendNumber(S, float(Z) * 0.5f);
      S += '\n';
    }
  for (int Z = 0; Z < Side; Z++)
    for (int X = 0; X < Side; X++) {
      S += "vt ";
      AppendNumber(S, float(X) / float(Side - 1));
      S += ' ';
      AppendNumber(S, float(Z) / float(Side - 1));
      S += '\n';
    }
  for (int Z = 0; Z < Side; Z++)
    for (int X = 0; X < Side; X++) {
      const float Nx = -std::cos(float(X) * 0.05f) * 0.5f, Nz = std::sin(float(Z) * 0.07f) * 0.7f;
      const float Length = std::sqrt(Nx * Nx + 1 + Nz * Nz);
      S += "vn ";
      AppendNumber(S, Nx / Length);
      S += ' ';
      AppendNumber(S, 1 / Length);
      S += ' ';
      AppendNumber(S, Nz / Length);
      S += '\n';
    }
  const auto Corner = [&S](long long I) {
    S += ' ';
    for (int K = 0; K < 3; K++) {
      if (K)
        S += '/';
      AppendNumber(S, I + 1);
    }
  };
  for (int Z = 0; Z + 1 < Side; Z++)
    for (int X = 0; X + 1 < Side; X++) {
      const long long A = (long long)Z * Side + X, B = A + 1, C = A + Side, D = C + 1;
      S += 'f';
      Corner(A);
      Corner(C);
      Corner(B);
      S += "\nf";
      Corner(B);
      Corner(C);
      Corner(D);
      S += '\n';
    }
  return S;
}

/* Binary STL: 2,000,000 triangles of a 1001 x 1001 grid, with facet normals (100 MB). */
std::string MakeStl()
{
  constexpr int Side = 1001;
  const std::uint32_t Count = 2u * (Side - 1) * (Side - 1);
  std::string S;
  S.reserve(84 + std::size_t(Count) * 50);
  S.append(80, ' ');
  S.replace(0, 21, "generated grid (zelm)");
  AppendBinary(S, Count);
  const auto Point = [](int X, int Z) {
    return std::array<float, 3>{float(X) * 0.5f, Height(X, Z), float(Z) * 0.5f};
  };
  const auto Triangle = [&S](const std::array<float, 3> &A, const std::array<float, 3> &B,
                             const std::array<float, 3> &C) {
    const float U[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
    const float V[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
    float N[3] = {U[1] * V[2] - U[2] * V[1], U[2] * V[0] - U[0] * V[2], U[0] * V[1] - U[1] * V[0]};
    const float Length = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
    for (float &C3 : N)
      AppendBinary(S, Length > 0 ? C3 / Length : 0.0f);
    for (const std::array<float, 3> *P : {&A, &B, &C})
      for (float F : *P)
        AppendBinary(S, F);
    AppendBinary(S, std::uint16_t(0));
  };
  for (int Z = 0; Z + 1 < Side; Z++)
    for (int X = 0; X + 1 < Side; X++) {
      Triangle(Point(X, Z), Point(X, Z + 1), Point(X + 1, Z));
      Triangle(Point(X + 1, Z), Point(X, Z + 1), Point(X + 1, Z + 1));
    }
  return S;
}

/* Text STL: 320,000 triangles of a 401 x 401 grid in the "%e" form that exporters write,
   with facet normals (about 80 MB). */
std::string MakeStlAscii()
{
  constexpr int Side = 401;
  std::string S = "solid grid\n";
  const auto Point = [](int X, int Z) {
    return std::array<float, 3>{float(X) * 0.5f, Height(X, Z), float(Z) * 0.5f};
  };
  char Line[128];
  const auto Triangle = [&](const std::array<float, 3> &A, const std::array<float, 3> &B,
                            const std::array<float, 3> &C) {
    const float U[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
    const float V[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
    float N[3] = {U[1] * V[2] - U[2] * V[1], U[2] * V[0] - U[0] * V[2], U[0] * V[1] - U[1] * V[0]};
    const float Length = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
    for (float &C3 : N)
      C3 = Length > 0 ? C3 / Length : 0.0f;
    std::snprintf(Line, sizeof(Line), "  facet normal %e %e %e\n    outer loop\n", N[0], N[1], N[2]);
    S += Line;
    for (const std::array<float, 3> *P : {&A, &B, &C}) {
      std::snprintf(Line, sizeof(Line), "      vertex %e %e %e\n", (*P)[0], (*P)[1], (*P)[2]);
      S += Line;
    }
    S += "    endloop\n  endfacet\n";
  };
  for (int Z = 0; Z + 1 < Side; Z++)
    for (int X = 0; X + 1 < Side; X++) {
      Triangle(Point(X, Z), Point(X, Z + 1), Point(X + 1, Z));
      Triangle(Point(X + 1, Z), Point(X, Z + 1), Point(X + 1, Z + 1));
    }
  return S + "endsolid grid\n";
}

/* Binary little-endian PLY: a 1375 x 1375 grid, vertices with float position and normal and
   8-bit RGB colour, triangles as "list uchar int vertex_indices" (about 100 MB). */
std::string MakePly()
{
  constexpr int Side = 1375;
  const long long Vertices = (long long)Side * Side, Faces = 2LL * (Side - 1) * (Side - 1);
  std::string S = "ply\nformat binary_little_endian 1.0\ncomment generated grid\nelement vertex ";
  AppendNumber(S, Vertices);
  S += "\nproperty float x\nproperty float y\nproperty float z\n"
       "property float nx\nproperty float ny\nproperty float nz\n"
       "property uchar red\nproperty uchar green\nproperty uchar blue\nelement face ";
  AppendNumber(S, Faces);
  S += "\nproperty list uchar int vertex_indices\nend_header\n";
  S.reserve(S.size() + std::size_t(Vertices) * 27 + std::size_t(Faces) * 13);
  for (int Z = 0; Z < Side; Z++)
    for (int X = 0; X < Side; X++) {
      for (float F : {float(X) * 0.5f, Height(X, Z), float(Z) * 0.5f, 0.0f, 1.0f, 0.0f})
        AppendBinary(S, F);
      for (int C : {X % 256, Z % 256, (X + Z) % 256})
        AppendBinary(S, std::uint8_t(C));
    }
  for (int Z = 0; Z + 1 < Side; Z++)
    for (int X = 0; X + 1 < Side; X++) {
      const std::int32_t A = Z * Side + X, B = A + 1, C = A + Side, D = C + 1;
      const std::int32_t Triangles[2][3] = {{A, C, B}, {B, C, D}};
      for (const auto &T : Triangles) {
        AppendBinary(S, std::uint8_t(3));
        for (std::int32_t I : T)
          AppendBinary(S, I);
      }
    }
  return S;
}

struct TModelFile {
  std::string Path;
  std::uintmax_t Bytes = 0;
};

/* The model of the format ("obj", "stl", "stl_ascii" or "ply"), written once per process. */
const TModelFile &Model(const std::string &Format)
{
  static std::map<std::string, TModelFile> Files;
  auto Found = Files.find(Format);
  if (Found != Files.end())
    return Found->second;
  const std::filesystem::path Path =
      ModelDir() / (Format == "stl_ascii" ? "grid_ascii.stl" : "grid." + Format);
  const std::string Data = Format == "obj"         ? MakeObj()
                           : Format == "stl"       ? MakeStl()
                           : Format == "stl_ascii" ? MakeStlAscii()
                                                   : MakePly();
  WriteFile(Path, Data);
  return Files[Format] = TModelFile{Path.string(), Data.size()};
}

/* The peak resident memory of this process so far, in kB (VmHWM); ResetPeak starts it anew. */
long PeakKilobytes()
{
  std::FILE *F = std::fopen("/proc/self/status", "r");
  if (!F)
    return 0;
  char Line[256];
  long Result = 0;
  while (std::fgets(Line, sizeof(Line), F))
    if (std::strncmp(Line, "VmHWM:", 6) == 0)
      Result = std::strtol(Line + 6, nullptr, 10);
  std::fclose(F);
  return Result;
}

long CurrentKilobytes()
{
  std::FILE *F = std::fopen("/proc/self/status", "r");
  if (!F)
    return 0;
  char Line[256];
  long Result = 0;
  while (std::fgets(Line, sizeof(Line), F))
    if (std::strncmp(Line, "VmRSS:", 6) == 0)
      Result = std::strtol(Line + 6, nullptr, 10);
  std::fclose(F);
  return Result;
}

/* Gives the freed heap back first, so that the growth counts what the next runs take. */
void ResetPeak()
{
  malloc_trim(0);
  if (std::FILE *F = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", F);
    std::fclose(F);
  }
}

template <class TLoad> void RunInProcess(benchmark::State &State, const std::string &Format, TLoad &&Load)
{
  const TModelFile &File = Model(Format);
  ResetPeak();
  const long Before = CurrentKilobytes();
  for (auto _ : State)
    if (!Load(File.Path)) {
      State.SkipWithError("the load failed");
      return;
    }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(File.Bytes));
  State.counters["file_MB"] = double(File.Bytes) / 1e6;
  State.counters["peak_MB"] = double(PeakKilobytes() - Before) / 1024;
}

void BM_LoadZelmar(benchmark::State &State, const std::string &Format)
{
  RunInProcess(State, Format, [](const std::string &Path) {
    TX3DNodeOwner<TX3DRootNode> Root(LoadNode(FilenameToUriSafe(Path)));
    benchmark::DoNotOptimize(Root.get());
    return Root != nullptr;
  });
}

void BM_LoadAssimpRaw(benchmark::State &State, const std::string &Format)
{
  RunInProcess(State, Format, [](const std::string &Path) {
    Assimp::Importer Importer;
    const aiScene *Scene = Importer.ReadFile(Path, 0);
    benchmark::DoNotOptimize(Scene);
    return Scene != nullptr;
  });
}

/* Seconds per run of "assimp info" (role "assimp_info") and "assimp info -r" (role
   "assimp_info_raw") by format, for the ratios of the zelmar runs that follow them. */
std::map<std::string, double> &AssimpSeconds(const std::string &Role)
{
  static std::map<std::string, std::map<std::string, double>> Seconds;
  return Seconds[Role];
}

/* Runs Argv, where the word FILE stands for the model's path. */
void RunAsProcess(benchmark::State &State, const std::string &Format, std::vector<const char *> Argv,
                  const char *Role)
{
  const TModelFile &File = Model(Format);
  for (const char *&Word : Argv)
    if (std::strcmp(Word, "FILE") == 0)
      Word = File.Path.c_str();
  // A child's peak counts this process's memory at its start (the spawn shares it until the
  // program starts): made small first, and reported as the floor of the child's figure.
  ResetPeak();
  const long Floor = CurrentKilobytes();
  long Peak = 0;
  const auto Start = std::chrono::steady_clock::now();
  for (auto _ : State) {
    const long Kilobytes = RunQuietly(Argv, true);
    if (Kilobytes < 0) {
      State.SkipWithError("the program failed");
      return;
    }
    Peak = std::max(Peak, Kilobytes);
  }
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count() /
                         double(State.iterations());
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(File.Bytes));
  State.counters["file_MB"] = double(File.Bytes) / 1e6;
  State.counters["peak_MB"] = double(Peak) / 1024;
  State.counters["floor_MB"] = double(Floor) / 1024;
  if (std::strcmp(Role, "zelmar") != 0)
    AssimpSeconds(Role)[Format] = Seconds;
  else
    for (const char *Other : {"assimp_info", "assimp_info_raw"})
      if (AssimpSeconds(Other).count(Format))
        State.counters[std::string("x_") + Other] = Seconds / AssimpSeconds(Other)[Format];
}

const char *Tool()
{
  const char *Path = std::getenv("ZELMAR_TOOL");
  return Path && *Path ? Path : ZELMAR_TOOL;
}

void BM_ProcessAssimpInfo(benchmark::State &State, const std::string &Format)
{
  RunAsProcess(State, Format, {"assimp", "info", "FILE"}, "assimp_info");
}

void BM_ProcessAssimpInfoRaw(benchmark::State &State, const std::string &Format)
{
  RunAsProcess(State, Format, {"assimp", "info", "FILE", "-r"}, "assimp_info_raw");
}

void BM_ProcessZelmarX3DRead(benchmark::State &State, const std::string &Format)
{
  RunAsProcess(State, Format, {Tool(), "x3d", "read", "FILE"}, "zelmar");
}

void BM_ProcessZelmarSceneInfo(benchmark::State &State, const std::string &Format)
{
  RunAsProcess(State, Format, {Tool(), "scene", "info", "FILE"}, "zelmar");
}

#define ZELMAR_MODEL_FORMAT_BENCHES(Format)                                                                  \
  BENCHMARK_CAPTURE(BM_LoadZelmar, Format, std::string(#Format))                                             \
      ->Unit(benchmark::kMillisecond)                                                                        \
      ->UseRealTime();                                                                                       \
  BENCHMARK_CAPTURE(BM_LoadAssimpRaw, Format, std::string(#Format))                                          \
      ->Unit(benchmark::kMillisecond)                                                                        \
      ->UseRealTime();                                                                                       \
  BENCHMARK_CAPTURE(BM_ProcessAssimpInfo, Format, std::string(#Format))                                      \
      ->Unit(benchmark::kMillisecond)                                                                        \
      ->UseRealTime();                                                                                       \
  BENCHMARK_CAPTURE(BM_ProcessAssimpInfoRaw, Format, std::string(#Format))                                   \
      ->Unit(benchmark::kMillisecond)                                                                        \
      ->UseRealTime();                                                                                       \
  BENCHMARK_CAPTURE(BM_ProcessZelmarX3DRead, Format, std::string(#Format))                                   \
      ->Unit(benchmark::kMillisecond)                                                                        \
      ->UseRealTime();                                                                                       \
  BENCHMARK_CAPTURE(BM_ProcessZelmarSceneInfo, Format, std::string(#Format))                                 \
      ->Unit(benchmark::kMillisecond)                                                                        \
      ->UseRealTime()

ZELMAR_MODEL_FORMAT_BENCHES(obj);
ZELMAR_MODEL_FORMAT_BENCHES(stl);
ZELMAR_MODEL_FORMAT_BENCHES(stl_ascii);
ZELMAR_MODEL_FORMAT_BENCHES(ply);

} // namespace
