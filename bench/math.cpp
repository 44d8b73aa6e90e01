// The engine's matrix operations beside glm's, in one binary.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/math/quaternions.h"
#include "engine/math/vectors.h"

using namespace zelmar;

namespace {

// Each operation is timed twice, once with the engine's types and once with glm's, and both sides
// draw their inputs from generators with the same fixed seeds, so they compute on equal numbers.
// Inputs are built before the timed loop, which walks through them as a ring using `(I + 1) &
// (Count - 1)`. That mask wraps correctly only while Count is a power of two. Results go to
// DoNotOptimize, since the compiler could otherwise remove the work being measured.
constexpr int Count = 1024;

std::vector<TMatrix4> RandomMatrices()
{
  std::mt19937 Engine(5);
  std::uniform_real_distribution<float> D(-2, 2);
  std::vector<TMatrix4> Result(Count);
  for (auto &M : Result) {
    for (auto &Column : M.Data)
      for (auto &E : Column)
        E = D(Engine);
    // Makes the matrix affine: the w of a transformed point is 0 * X + 0 * Y + 0 * Z + 1 = 1, so
    // the perspective division in the point benchmarks cannot meet a zero.
    M.Data[0][3] = M.Data[1][3] = M.Data[2][3] = 0;
    M.Data[3][3] = 1;
  }
  return Result;
}

std::vector<glm::mat4> ToGlm(const std::vector<TMatrix4> &Ms)
{
  std::vector<glm::mat4> Result(Ms.size());
  // A raw copy works only while TMatrix4 holds exactly 16 floats in glm's column-by-column order;
  // a larger TMatrix4 would write past the glm matrix.
  for (size_t I = 0; I < Ms.size(); ++I)
    std::memcpy(glm::value_ptr(Result[I]), Ms[I].Data, sizeof(TMatrix4));
  return Result;
}

std::vector<TVector3> RandomPoints()
{
  std::mt19937 Engine(6);
  std::uniform_real_distribution<float> D(-10, 10);
  std::vector<TVector3> Result(Count);
  for (auto &P : Result)
    P = {D(Engine), D(Engine), D(Engine)};
  return Result;
}

void BM_MatrixProduct_Zelmar(benchmark::State &State)
{
  const auto Ms = RandomMatrices();
  int I = 0;
  for (auto _ : State) {
    // At the last index, 1023, the partner is 1024 & 1023 = 0, so the pair stays inside the array.
    TMatrix4 R = Ms[I] * Ms[(I + 1) & (Count - 1)];
    benchmark::DoNotOptimize(R);
    I = (I + 1) & (Count - 1);
  }
}
BENCHMARK(BM_MatrixProduct_Zelmar);

void BM_MatrixProduct_Glm(benchmark::State &State)
{
  const auto Ms = ToGlm(RandomMatrices());
  int I = 0;
  for (auto _ : State) {
    glm::mat4 R = Ms[I] * Ms[(I + 1) & (Count - 1)];
    benchmark::DoNotOptimize(R);
    I = (I + 1) & (Count - 1);
  }
}
BENCHMARK(BM_MatrixProduct_Glm);

void BM_MultPoint_Zelmar(benchmark::State &State)
{
  const auto Ms = RandomMatrices();
  const auto Ps = RandomPoints();
  int I = 0;
  for (auto _ : State) {
    TVector3 R = Ms[I].MultPoint(Ps[I]);
    benchmark::DoNotOptimize(R);
    I = (I + 1) & (Count - 1);
  }
}
BENCHMARK(BM_MultPoint_Zelmar);

void BM_MultPoint_Glm(benchmark::State &State)
{
  const auto Ms = ToGlm(RandomMatrices());
  const auto Ps = RandomPoints();
  int I = 0;
  for (auto _ : State) {
    // The same operation: the affine product and the perspective division.
    const glm::vec4 H = Ms[I] * glm::vec4(Ps[I].X, Ps[I].Y, Ps[I].Z, 1.0f);
    glm::vec3 R = glm::vec3(H) / H.w;
    benchmark::DoNotOptimize(R);
    I = (I + 1) & (Count - 1);
  }
}
BENCHMARK(BM_MultPoint_Glm);

void BM_TryInverse_Zelmar(benchmark::State &State)
{
  const auto Ms = RandomMatrices();
  int I = 0;
  for (auto _ : State) {
    TMatrix4 R;
    // Ok is consumed along with R, so neither result can be optimised away; a failed inversion
    // still counts as an iteration.
    bool Ok = Ms[I].TryInverse(R);
    benchmark::DoNotOptimize(Ok);
    benchmark::DoNotOptimize(R);
    I = (I + 1) & (Count - 1);
  }
}
BENCHMARK(BM_TryInverse_Zelmar);

void BM_Inverse_Glm(benchmark::State &State)
{
  const auto Ms = ToGlm(RandomMatrices());
  int I = 0;
  for (auto _ : State) {
    glm::mat4 R = glm::inverse(Ms[I]);
    benchmark::DoNotOptimize(R);
    I = (I + 1) & (Count - 1);
  }
}
BENCHMARK(BM_Inverse_Glm);

std::vector<TQuaternion> RandomQuaternions()
{
  std::mt19937 Engine(7);
  std::uniform_real_distribution<float> D(-1, 1);
  std::vector<TQuaternion> Result(Count);
  for (auto &Q : Result)
    Q = QuatFromAxisAngle(TVector3(D(Engine), D(Engine), D(Engine)), 3 * D(Engine), true);
  return Result;
}

void BM_SLerp_Zelmar(benchmark::State &State)
{
  const auto Qs = RandomQuaternions();
  int I = 0;
  float A = 0;
  for (auto _ : State) {
    TQuaternion R = SLerp(A, Qs[I], Qs[(I + 1) & (Count - 1)]);
    benchmark::DoNotOptimize(R);
    I = (I + 1) & (Count - 1);
    // 0.0625 is exact in binary, so A reaches exactly 1 before going back to 0: 17 values, both
    // ends included.
    A = A < 1 ? A + 0.0625f : 0;
  }
}
BENCHMARK(BM_SLerp_Zelmar);

void BM_SLerp_Glm(benchmark::State &State)
{
  std::vector<glm::quat> Qs;
  // The glm constructor takes the real part first, then the vector part.
  for (const TQuaternion &Q : RandomQuaternions())
    Qs.emplace_back(Q.Real, Q.Vector.X, Q.Vector.Y, Q.Vector.Z);
  int I = 0;
  float A = 0;
  for (auto _ : State) {
    glm::quat R = glm::slerp(Qs[I], Qs[(I + 1) & (Count - 1)], A);
    benchmark::DoNotOptimize(R);
    I = (I + 1) & (Count - 1);
    A = A < 1 ? A + 0.0625f : 0;
  }
}
BENCHMARK(BM_SLerp_Glm);

} // namespace
