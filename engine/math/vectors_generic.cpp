#include "engine/math/vectors_generic.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/text_utils.h"
#include "engine/math/math_internal.h"

namespace zelmar {

namespace {

template <class TVec> std::string VectorToString(const TVec &V)
{
  std::string S;
  for (int I = 0; I < TVec::Count; ++I) {
    if (I > 0)
      S += ' ';
    S += FloatToStrFixedTrimmed(V.Data[I], 5);
  }
  return S;
}

template <class TVec> std::string VectorToRawString(const TVec &V, const std::string &FloatFormat)
{
  std::string S;
  for (int I = 0; I < TVec::Count; ++I) {
    if (I > 0)
      S += ' ';
    S += FormatWithDot(FloatFormat, {static_cast<Double>(V.Data[I])});
  }
  return S;
}

template <class T, int N, class TElementText>
std::string MatrixText(const T (&Data)[N][N], const std::string &LineIndent, TElementText ElementText)
{
  std::string S;
  for (int Row = 0; Row < N; ++Row) {
    if (Row > 0)
      S += '\n';
    S += LineIndent;
    for (int C = 0; C < N; ++C) {
      if (C > 0)
        S += ' ';
      S += ElementText(Data[C][Row]);
    }
  }
  return S;
}

template <class T> T Det2(T A, T B, T C, T D)
{
  return A * D - B * C;
}

/* 3x3 determinant of the elements M(c, r) by the rule expanded along column 0. */
template <class T, class TGet> T Det3(TGet M)
{
  return M(0, 0) * Det2(M(1, 1), M(2, 1), M(1, 2), M(2, 2)) -
         M(0, 1) * Det2(M(1, 0), M(2, 0), M(1, 2), M(2, 2)) +
         M(0, 2) * Det2(M(1, 0), M(2, 0), M(1, 1), M(2, 1));
}

/* The adjugate of a 4x4 matrix through the 2x2 minors of the column pairs (0,1) and (2,3).
   Written with a[i][j] = M[i][j]; the formula holds for the transpose as well. */
template <class T> struct TLanes {
  typedef T V4 __attribute__((vector_size(4 * sizeof(T))));
};
template <class T> using TVector4Lanes = typename TLanes<T>::V4;
template <class T> using TMask4Lanes = decltype(TVector4Lanes<T>{} == TVector4Lanes<T>{});

// The four-lane vectors never cross a call (AllLanes is always inlined): clang's note that
// passing a 256-bit vector without AVX changes the ABI does not apply.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wpsabi"
#endif

/* Whether every lane of a comparison's result is true: one movemask for four floats. */
template <class T> [[gnu::always_inline]] inline bool AllLanes(TMask4Lanes<T> Mask)
{
#if defined(__SSE__)
  if constexpr (sizeof(T) == 4) {
    typedef float V4Float __attribute__((vector_size(16)));
    return __builtin_ia32_movmskps((V4Float)Mask) == 0xF;
  }
#endif
  const auto Pairs = Mask & __builtin_shufflevector(Mask, Mask, 2, 3, 0, 1);
  return (Pairs[0] & Pairs[1]) != 0;
}

template <class T>
[[gnu::always_inline]] inline void Adjugate4(const T (&M)[4][4], TVector4Lanes<T> (&Cols)[4])
{
  using V4 = TVector4Lanes<T>;
  V4 A, B, C, D; // the columns
  std::memcpy(&A, M[0], sizeof(V4));
  std::memcpy(&B, M[1], sizeof(V4));
  std::memcpy(&C, M[2], sizeof(V4));
  std::memcpy(&D, M[3], sizeof(V4));
  // The 2x2 minors Sk of the columns (0,1) and Ck of the columns (2,3), for the row pairs (i,j)
  // k = 0 (0,1), 1 (0,2), 2 (0,3), 3 (1,2), 4 (1,3), 5 (2,3); each U holds {Ca, Cb, Sa, Sb}:
  // Ck = M[2][i] * M[3][j] - M[3][i] * M[2][j], Sk = M[0][i] * M[1][j] - M[1][i] * M[0][j].
  const V4 U01 = __builtin_shufflevector(C, A, 0, 0, 4, 4) * __builtin_shufflevector(D, B, 1, 2, 5, 6) -
                 __builtin_shufflevector(D, B, 0, 0, 4, 4) * __builtin_shufflevector(C, A, 1, 2, 5, 6);
  const V4 U23 = __builtin_shufflevector(C, A, 0, 1, 4, 5) * __builtin_shufflevector(D, B, 3, 2, 7, 6) -
                 __builtin_shufflevector(D, B, 0, 1, 4, 5) * __builtin_shufflevector(C, A, 3, 2, 7, 6);
  const V4 U45 = __builtin_shufflevector(C, A, 1, 2, 5, 6) * __builtin_shufflevector(D, B, 3, 3, 7, 7) -
                 __builtin_shufflevector(D, B, 1, 2, 5, 6) * __builtin_shufflevector(C, A, 3, 3, 7, 7);
  // Xk = {Ck, Ck, Sk, Sk}.
  const V4 X0 = __builtin_shufflevector(U01, U01, 0, 0, 2, 2),
           X1 = __builtin_shufflevector(U01, U01, 1, 1, 3, 3);
  const V4 X2 = __builtin_shufflevector(U23, U23, 0, 0, 2, 2),
           X3 = __builtin_shufflevector(U23, U23, 1, 1, 3, 3);
  const V4 X4 = __builtin_shufflevector(U45, U45, 0, 0, 2, 2),
           X5 = __builtin_shufflevector(U45, U45, 1, 1, 3, 3);
  // Pr = {M[1][r], -M[0][r], M[3][r], -M[2][r]}: row r with its pairs swapped, every second lane negated.
  const V4 T0 = __builtin_shufflevector(B, A, 0, 4, 1, 5), T1 = __builtin_shufflevector(B, A, 2, 6, 3, 7);
  const V4 T2 = __builtin_shufflevector(D, C, 0, 4, 1, 5), T3 = __builtin_shufflevector(D, C, 2, 6, 3, 7);
  const V4 Sign = {1, -1, 1, -1};
  const V4 P0 = __builtin_shufflevector(T0, T2, 0, 1, 4, 5) * Sign;
  const V4 P1 = __builtin_shufflevector(T0, T2, 2, 3, 6, 7) * Sign;
  const V4 P2 = __builtin_shufflevector(T1, T3, 0, 1, 4, 5) * Sign;
  const V4 P3 = __builtin_shufflevector(T1, T3, 2, 3, 6, 7) * Sign;
  // Lane by lane the same products and sums as the scalar cofactor formulas, signed zeros
  // included (so the odd columns take the negated rows rather than negating the sums).
  const V4 N0 = -P0, N1 = -P1, N2 = -P2, N3 = -P3;
  Cols[0] = P1 * X5 - P2 * X4 + P3 * X3;
  Cols[1] = N0 * X5 - N2 * X2 + N3 * X1;
  Cols[2] = P0 * X4 - P1 * X2 + P3 * X0;
  Cols[3] = N0 * X3 - N1 * X1 + N2 * X0;
}

} // namespace

template <class T> std::string TGenericVector2<T>::ToString() const
{
  return VectorToString(*this);
}
template <class T> std::string TGenericVector2<T>::ToRawString(const std::string &FloatFormat) const
{
  return VectorToRawString(*this, FloatFormat);
}
template <class T> std::string TGenericVector3<T>::ToString() const
{
  return VectorToString(*this);
}
template <class T> std::string TGenericVector3<T>::ToRawString(const std::string &FloatFormat) const
{
  return VectorToRawString(*this, FloatFormat);
}
template <class T> std::string TGenericVector4<T>::ToString() const
{
  return VectorToString(*this);
}
template <class T> std::string TGenericVector4<T>::ToRawString(const std::string &FloatFormat) const
{
  return VectorToRawString(*this, FloatFormat);
}

template <class Derived, class T, int N, class TVec>
T TGenericMatrixOps<Derived, T, N, TVec>::Determinant() const
{
  const auto &D = Self().Data;
  if constexpr (N == 2) {
    return D[0][0] * D[1][1] - D[1][0] * D[0][1];
  } else if constexpr (N == 3) {
    return Det3<T>([&](int C, int R) { return D[C][R]; });
  } else {
    // Di: the 3x3 determinant of columns 1..3 without row i.
    T Minor[4];
    for (int I = 0; I < 4; ++I) {
      int Rows[3], K = 0;
      for (int R = 0; R < 4; ++R)
        if (R != I)
          Rows[K++] = R;
      Minor[I] = Det3<T>([&](int C, int R) { return D[C + 1][Rows[R]]; });
    }
    return D[0][0] * Minor[0] - D[0][1] * Minor[1] + D[0][2] * Minor[2] - D[0][3] * Minor[3];
  }
}

template <class Derived, class T, int N, class TVec>
Derived TGenericMatrixOps<Derived, T, N, TVec>::Inverse(T Determinant) const
{
  const auto &M = Self().Data;
  const T R = 1 / Determinant;
  Derived Result;
  auto &Inv = Result.Data;
  if constexpr (N == 2) {
    Inv[0][0] = M[1][1] * R;
    Inv[0][1] = -M[0][1] * R;
    Inv[1][0] = -M[1][0] * R;
    Inv[1][1] = M[0][0] * R;
  } else if constexpr (N == 3) {
    Inv[0][0] = (M[1][1] * M[2][2] - M[2][1] * M[1][2]) * R;
    Inv[0][1] = -(M[0][1] * M[2][2] - M[2][1] * M[0][2]) * R;
    Inv[0][2] = (M[0][1] * M[1][2] - M[1][1] * M[0][2]) * R;
    Inv[1][0] = -(M[1][0] * M[2][2] - M[2][0] * M[1][2]) * R;
    Inv[1][1] = (M[0][0] * M[2][2] - M[2][0] * M[0][2]) * R;
    Inv[1][2] = -(M[0][0] * M[1][2] - M[1][0] * M[0][2]) * R;
    Inv[2][0] = (M[1][0] * M[2][1] - M[2][0] * M[1][1]) * R;
    Inv[2][1] = -(M[0][0] * M[2][1] - M[2][0] * M[0][1]) * R;
    Inv[2][2] = (M[0][0] * M[1][1] - M[1][0] * M[0][1]) * R;
  } else {
    TVector4Lanes<T> Cols[4];
    Adjugate4(M, Cols);
    for (int C = 0; C < 4; ++C) {
      const TVector4Lanes<T> Scaled = Cols[C] * R;
      std::memcpy(Inv[C], &Scaled, sizeof(Scaled));
    }
  }
  return Result;
}

/* Whether a matrix with determinant D is singular at its own scale. |D| is at most the product of
   the column lengths (Hadamard), with equality for orthogonal columns, so the zero tolerance is
   applied to the ratio: a uniformly scaled matrix is as regular as the unscaled one, and the
   rounding error of an exactly singular matrix's determinant, which grows with that product,
   stays below it. Compared as squares (no square roots) in a wider type, whose range holds them
   wherever D itself is finite and not zero. */
template <class T, int N> [[gnu::always_inline]] inline bool SingularAtScale(T D, const T (&M)[N][N])
{
  if (!std::isfinite(D))
    return true; // overflowed: 1 / D would be 0 or NaN
  using TWide = std::conditional_t<std::is_same_v<T, Single>, Double, Extended>;
  TWide Product = 1;
  bool Done = false;
  // With a last row (0, 0, 0, w) the determinant is w times the upper 3x3 one, so the translation
  // column counts only by w: a far translation does not make a matrix nearly singular.
  bool Affine = false;
  if constexpr (N == 4)
    Affine = M[0][3] == 0 && M[1][3] == 0 && M[2][3] == 0;
  if constexpr (N == 4 && std::is_same_v<T, Single>) {
    // The usual case, fast: the four column sums side by side in single precision, one row at
    // a time, when none of them overflowed or lost its precision.
    using V4 = TVector4Lanes<T>;
    V4 Sq[4];
    for (int C = 0; C < 4; ++C) {
      std::memcpy(&Sq[C], M[C], sizeof(V4));
      Sq[C] *= Sq[C];
    }
    // Lane sums of the four columns: pairs first, then the pairs of pairs.
    const V4 S01 =
        __builtin_shufflevector(Sq[0], Sq[1], 0, 4, 1, 5) + __builtin_shufflevector(Sq[0], Sq[1], 2, 6, 3, 7);
    const V4 S23 =
        __builtin_shufflevector(Sq[2], Sq[3], 0, 4, 1, 5) + __builtin_shufflevector(Sq[2], Sq[3], 2, 6, 3, 7);
    V4 Sums = __builtin_shufflevector(S01, S23, 0, 1, 4, 5) + __builtin_shufflevector(S01, S23, 2, 3, 6, 7);
    if (Affine)
      Sums[3] = M[3][3] * M[3][3];
    const V4 Min = V4{} + std::numeric_limits<T>::min(), Max = V4{} + std::numeric_limits<T>::max();
    Done = AllLanes<T>((Sums >= Min) & (Sums <= Max));
    if (Done)
      Product = (TWide(Sums[0]) * Sums[1]) * (TWide(Sums[2]) * Sums[3]);
  }
  if (!Done) {
    for (int C = 0; C < N; ++C) {
      TWide Sum = 0;
      for (int R = (Affine && C == N - 1) ? N - 1 : 0; R < N; ++R)
        Sum += static_cast<TWide>(M[C][R]) * M[C][R];
      Product *= Sum;
    }
  }
  const TWide Z = TScalarTraits<T>::ZeroEpsilon, WideD = D;
  // Written so that a NaN anywhere counts as singular.
  return !(WideD * WideD > Z * Z * Product);
}

template <class T, int N> bool AllFinite(const T (&M)[N][N])
{
  for (int C = 0; C < N; ++C)
    for (int R = 0; R < N; ++R)
      if (!std::isfinite(M[C][R]))
        return false;
  return true;
}

template <class Derived, class T, int N, class TVec>
bool TGenericMatrixOps<Derived, T, N, TVec>::TryInverse(Derived &Inverted) const
{
  const auto &M = Self().Data;
  if constexpr (N == 4) {
    // The adjugate's column 0 holds the signed minors D0, -D1, D2, -D3 of the determinant's
    // expansion along column 0, computed by the same 3x3 rule: the determinant costs four products.
    TVector4Lanes<T> Cols[4];
    Adjugate4(M, Cols);
    const T D = M[0][0] * Cols[0][0] + M[0][1] * Cols[1][0] + M[0][2] * Cols[2][0] + M[0][3] * Cols[3][0];
    if (SingularAtScale<T, N>(D, M))
      return false;
    const T R = 1 / D;
    TVector4Lanes<T> Scaled[4], Check = {0, 0, 0, 0};
    for (int C = 0; C < 4; ++C) {
      Scaled[C] = Cols[C] * R;
      Check += Scaled[C] * 0; // NaN in a lane where an element is not finite
    }
    // An adjugate that overflowed, or 1 / D beyond the range, gives infinities or NaN: no inverse.
    if (!AllLanes<T>(Check == TVector4Lanes<T>{}))
      return false;
    std::memcpy(Inverted.Data, Scaled, sizeof(Scaled));
    return true;
  } else {
    const T D = Determinant();
    if (SingularAtScale<T, N>(D, M))
      return false;
    const Derived Result = Inverse(D);
    if (!AllFinite<T, N>(Result.Data))
      return false;
    Inverted = Result;
    return true;
  }
}

template <class Derived, class T, int N, class TVec>
std::string TGenericMatrixOps<Derived, T, N, TVec>::ToString(const std::string &LineIndent) const
{
  return MatrixText<T, N>(Self().Data, LineIndent, [](T X) { return FloatToStrFixedTrimmed(X, 5); });
}

template <class Derived, class T, int N, class TVec>
std::string TGenericMatrixOps<Derived, T, N, TVec>::ToRawString(const std::string &LineIndent,
                                                                const std::string &FloatFormat) const
{
  return MatrixText<T, N>(Self().Data, LineIndent,
                          [&](T X) { return FormatWithDot(FloatFormat, {static_cast<Double>(X)}); });
}

template <class T> void TGenericMatrix4<T>::RaisePointToDirection(T Divisor) const
{
  throw ETransformedResultInvalid(
      Format("3D point transformed by 4x4 matrix to a direction, with divisor = %f (%g), with matrix:",
             {static_cast<Double>(Divisor), static_cast<Double>(Divisor)}) +
      "\n" + this->ToString(""));
}

template <class T> void TGenericMatrix4<T>::RaiseDirectionToPoint(T Divisor) const
{
  throw ETransformedResultInvalid(
      Format("3D direction transformed by 4x4 matrix to a point, with divisor = %f (%g), with matrix:",
             {static_cast<Double>(Divisor), static_cast<Double>(Divisor)}) +
      "\n" + this->ToString(""));
}

template struct TGenericVector2<Single>;
template struct TGenericVector3<Single>;
template struct TGenericVector4<Single>;
template struct TGenericVector2<Double>;
template struct TGenericVector3<Double>;
template struct TGenericVector4<Double>;
template struct TGenericMatrixOps<TMatrix2, Single, 2, TVector2>;
template struct TGenericMatrixOps<TMatrix3, Single, 3, TVector3>;
template struct TGenericMatrixOps<TMatrix4, Single, 4, TVector4>;
template struct TGenericMatrixOps<TMatrix2Double, Double, 2, TVector2Double>;
template struct TGenericMatrixOps<TMatrix3Double, Double, 3, TVector3Double>;
template struct TGenericMatrixOps<TMatrix4Double, Double, 4, TVector4Double>;
template struct TGenericMatrix4<Single>;
template struct TGenericMatrix4<Double>;

} // namespace zelmar
