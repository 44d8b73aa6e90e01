/*
 * Draws repeatable pseudo-random test inputs and compares vectors and matrices element by element.
 * Every draw goes through one Mersenne Twister and advances it, so the values a test sees depend
 * on the seed and on the order of its draws. The comparisons return a gtest AssertionResult that
 * prints both operands at the first mismatch.
 */
#pragma once
// Helpers shared by the math tests: seeded random values and tolerant comparisons.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/math/vectors.h"

namespace zelmar::math_test {

class TRandom {
public:
  explicit TRandom(unsigned Seed) : FEngine(Seed) {}
  float Float(float Min, float Max) { return std::uniform_real_distribution<float>(Min, Max)(FEngine); }
  int Int(int Min, int Max) { return std::uniform_int_distribution<int>(Min, Max)(FEngine); }
  // Braces evaluate left to right, so X, Y and Z take consecutive draws in that order.
  TVector3 Vector3(float Min, float Max) { return {Float(Min, Max), Float(Min, Max), Float(Min, Max)}; }
  TVector3 UnitVector()
  {
    // Rejecting points outside the unit ball keeps directions uniform; the lower bound limits the
    // factor 1 / L to 10.
    for (;;) {
      const TVector3 V = Vector3(-1, 1);
      const float L = V.Length();
      if (L > 0.1f && L <= 1)
        return V * (1 / L);
    }
  }
  TMatrix4 Matrix4(float Min, float Max)
  {
    TMatrix4 M;
    for (auto &Column : M.Data)
      for (auto &E : Column)
        E = Float(Min, Max);
    return M;
  }
  std::mt19937 &Engine() { return FEngine; }

private:
  std::mt19937 FEngine;
};

inline ::testing::AssertionResult VectorNear(const TVector3 &Expected, const TVector3 &Actual,
                                             float Tolerance)
{
  // The negated <= makes a NaN element fail.
  for (int I = 0; I < 3; ++I)
    if (!(std::fabs(Expected.Data[I] - Actual.Data[I]) <= Tolerance))
      return ::testing::AssertionFailure()
             << "expected " << Expected.ToString() << " got " << Actual.ToString();
  return ::testing::AssertionSuccess();
}

template <class TMat>
::testing::AssertionResult MatrixNear(const TMat &Expected, const TMat &Actual, double Tolerance)
{
  // Tolerance 0 demands equal values, though -0 still matches 0.
  for (int C = 0; C < TMat::Size; ++C)
    for (int R = 0; R < TMat::Size; ++R)
      if (!(std::fabs(double(Expected.Data[C][R]) - double(Actual.Data[C][R])) <= Tolerance))
        return ::testing::AssertionFailure() << "element [" << C << ", " << R << "]: expected\n"
                                             << Expected.ToString("  ") << "\ngot\n"
                                             << Actual.ToString("  ");
  return ::testing::AssertionSuccess();
}

} // namespace zelmar::math_test
