// CPU skinning of 1M vertices by 20 joints, four influences each: the engine's
// SkinVerticesOnCpu (points and normals), beside a plain linear-blend loop over the same
// vertices (the four joint matrices blended per vertex, one affine transform of the point
// and the normal). The goal: at most 1.2 times the plain loop.
//
// BM_Skinning_Ratio runs the two in alternating rounds and reports the minimum thread CPU
// time of each and their ratio.
//
// Run with: taskset -c 0 build/release/bench/bench_skinning

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/math/vectors.h"
#include "engine/x3d/nodes/x3d_nodes_hanim.h"

using namespace zelmar;

namespace {

constexpr std::size_t Vertices = 1000000;
constexpr int JointCount = 20;

struct TSkin {
  std::vector<TMatrix4> Joints;
  std::vector<TVector4> Weights;
  std::vector<std::int32_t> Indices;
  std::vector<TVector3> Points, Normals, OutPoints, OutNormals;
};

const TSkin &Skin()
{
  static const TSkin S = [] {
    TSkin R;
    std::mt19937 Random(5);
    std::uniform_real_distribution<float> U(-1, 1);
    for (int J = 0; J < JointCount; ++J) {
      TMatrix4 M = TMatrix4::Identity();
      // A rotation-like 3x3 part with a translation; row 3 (0, 0, 0, 1).
      for (int C = 0; C < 3; ++C)
        for (int Row = 0; Row < 3; ++Row)
          M.Data[C][Row] = (C == Row ? 1.0f : 0.0f) + 0.1f * U(Random);
      M.Data[3][0] = U(Random);
      M.Data[3][1] = U(Random);
      M.Data[3][2] = U(Random);
      R.Joints.push_back(M);
    }
    std::uniform_int_distribution<int> JointOf(0, JointCount - 1);
    for (std::size_t I = 0; I < Vertices; ++I) {
      // Weights summing to one, the way exporters write them; a quarter with two zeros.
      float W[4] = {0.5f, 0.25f, 0.125f, 0.125f};
      if (I % 4 == 0) {
        W[0] = 0.75f;
        W[1] = 0.25f;
        W[2] = W[3] = 0;
      }
      R.Weights.emplace_back(W[0], W[1], W[2], W[3]);
      for (int K = 0; K < 4; ++K)
        R.Indices.push_back(JointOf(Random));
      R.Points.emplace_back(U(Random), U(Random), U(Random));
      R.Normals.push_back(TVector3(U(Random), U(Random), U(Random)).Normalize());
    }
    R.OutPoints.resize(Vertices);
    R.OutNormals.resize(Vertices);
    return R;
  }();
  return S;
}

double ThreadSeconds()
{
  timespec T;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

double EngineRound(TSkin &S)
{
  bool Warned = false;
  const double Start = ThreadSeconds();
  SkinVerticesOnCpu(S.Joints, S.Weights, S.Indices, S.Points, S.OutPoints,
                    TSkinnedDirections{S.Normals, S.OutNormals, {}, {}}, "bench", Warned);
  const double Seconds = ThreadSeconds() - Start;
  benchmark::DoNotOptimize(S.OutPoints.data());
  return Seconds;
}

/* The plain loop: a 3x4 affine blend of the four joints, the point and normal by it. */
double PlainRound(TSkin &S)
{
  const double Start = ThreadSeconds();
  for (std::size_t I = 0; I < Vertices; ++I) {
    const TVector4 &W = S.Weights[I];
    const std::int32_t *J = &S.Indices[4 * I];
    float M[4][3];
    for (int C = 0; C < 4; ++C)
      for (int Row = 0; Row < 3; ++Row)
        M[C][Row] =
            S.Joints[std::size_t(J[0])].Data[C][Row] * W.X + S.Joints[std::size_t(J[1])].Data[C][Row] * W.Y +
            S.Joints[std::size_t(J[2])].Data[C][Row] * W.Z + S.Joints[std::size_t(J[3])].Data[C][Row] * W.W;
    const TVector3 &P = S.Points[I], &N = S.Normals[I];
    S.OutPoints[I] = TVector3(M[0][0] * P.X + M[1][0] * P.Y + M[2][0] * P.Z + M[3][0],
                              M[0][1] * P.X + M[1][1] * P.Y + M[2][1] * P.Z + M[3][1],
                              M[0][2] * P.X + M[1][2] * P.Y + M[2][2] * P.Z + M[3][2]);
    S.OutNormals[I] =
        TVector3(M[0][0] * N.X + M[1][0] * N.Y + M[2][0] * N.Z, M[0][1] * N.X + M[1][1] * N.Y + M[2][1] * N.Z,
                 M[0][2] * N.X + M[1][2] * N.Y + M[2][2] * N.Z);
  }
  const double Seconds = ThreadSeconds() - Start;
  benchmark::DoNotOptimize(S.OutPoints.data());
  return Seconds;
}

void BM_Skinning_Ratio(benchmark::State &State)
{
  TSkin &S = const_cast<TSkin &>(Skin());
  double Engine = 1e30, Plain = 1e30;
  for (auto _ : State)
    for (int Round = 0; Round < 5; ++Round) {
      Engine = std::min(Engine, EngineRound(S));
      Plain = std::min(Plain, PlainRound(S));
    }
  State.counters["engine_ms"] = Engine * 1e3;
  State.counters["plain_ms"] = Plain * 1e3;
  State.counters["engine/plain"] = Engine / Plain;
}
BENCHMARK(BM_Skinning_Ratio)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
