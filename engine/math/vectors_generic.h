/*
 * Implements small vectors and square matrices as plain value types whose arithmetic returns new
 * values instead of changing the operands. Vectors overlay named components and an indexable array
 * on the same storage; the matrices inherit their common operations from a base that reaches the
 * concrete type's Data through Self(). Matrix code reads and writes vectors through that array,
 * with Data[Column][Row] as the one storage order throughout. The 4x4 matrix replaces the common
 * product with a vectorised one and adds point and direction transforms, which check the resulting
 * W and raise when it does not fit the kind of input. Tolerant comparisons of vectors and matrices
 * without an explicit epsilon go through the two scalar helpers, so the per-type tolerances are
 * set in one place.
 */
#pragma once
// The vector and matrix records over one scalar type: TGenericVector2..4 and
// TGenericMatrix2..4, instantiated for Single (TVector3, TMatrix4, ...) and for
// Double (TVector3Double, TMatrix4Double, ...). Plain packed values, ready to be
// handed to OpenGL as arrays. Text forms, determinants and inverses live in
// vectors_generic.cpp, instantiated there for both scalars.

#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/base/base_types.h"

namespace zelmar {

/* Tolerances of one scalar type: IsZero uses ZeroEpsilon, SameValue uses SameValueEpsilon. */
template <class T> struct TScalarTraits;
template <> struct TScalarTraits<Single> {
  static constexpr Single ZeroEpsilon = 1e-4f;
  // Extended even for Single, because ScalarSameValue multiplies it by an operand's magnitude
  // before narrowing the result to T.
  static constexpr Extended SameValueEpsilon = 1e-4L;
};
template <> struct TScalarTraits<Double> {
  static constexpr Double ZeroEpsilon = 1e-12;
  static constexpr Extended SameValueEpsilon = 1e-12L;
};

/* abs(X) <= 1e-4 (Single) or 1e-12 (Double). NaN is never zero. */
template <class T> constexpr bool ScalarIsZero(T X)
{
  // The sign is flipped by hand because std::fabs is not portably constexpr, and the constexpr
  // IsZero methods call this. A NaN fails both comparisons and so gives false.
  return (X < 0 ? -X : X) <= TScalarTraits<T>::ZeroEpsilon;
}

/* abs(A - B) <= max(min(abs(A), abs(B)) * E, E), the tolerance computed in extended precision;
   also A == B (an infinity is the same value as itself). NaN is never the same value. */
template <class T> inline bool ScalarSameValue(T A, T B)
{
  if (A == B)
    return true;
  if (std::isinf(A) || std::isinf(B)) // else the tolerance of an infinity is infinite
    return false;
  const Extended E = TScalarTraits<T>::SameValueEpsilon;
  // The smaller magnitude sets the scale. For Single 1000 and 1000.05, M is 1000 * 1e-4 = 0.1, so
  // the difference of 0.05 passes; for 0 and 0.00005, M is 0 and the floor E = 1e-4 takes over, so
  // they pass too.
  const Extended M = std::fmin(std::fabs(static_cast<Extended>(A)), std::fabs(static_cast<Extended>(B))) * E;
  const T Tolerance = static_cast<T>(M > E ? M : E);
  // When one operand is NaN, fmin ignores it and Tolerance stays an ordinary number; it is the NaN
  // difference failing this comparison that yields false.
  return std::fabs(A - B) <= Tolerance;
}

// The constexpr members use X and Y rather than Data, since constant evaluation may read only the
// active union member and the constructor activates the named struct. Keep to that when adding
// constexpr members here or in the larger vectors.
template <class T> struct TGenericVector2 {
  using TScalar = T;
  using TIndex = Integer;
  static constexpr int Count = 2;
  union {
    struct {
      T X, Y;
    };
    // The same memory as X and Y: Data[0] is X and Data[1] is Y.
    T Data[2];
  };

  // Defaulted to keep the type trivial, which also lets it sit inside the unions of the larger
  // vectors. A plain local declaration therefore leaves X and Y indeterminate, while empty braces
  // set them to zero.
  TGenericVector2() = default;
  constexpr TGenericVector2(T AX, T AY) : X(AX), Y(AY) {}

  constexpr void Init(T AX, T AY)
  {
    X = AX;
    Y = AY;
  }
  // The index is not checked here or in Items and SetItems; it must be 0 or 1.
  T &operator[](TIndex I) { return Data[I]; }
  const T &operator[](TIndex I) const { return Data[I]; }
  T Items(TIndex I) const { return Data[I]; }
  void SetItems(TIndex I, T Value) { Data[I] = Value; }

  constexpr TGenericVector2 operator+(const TGenericVector2 &V) const { return {X + V.X, Y + V.Y}; }
  constexpr TGenericVector2 operator-(const TGenericVector2 &V) const { return {X - V.X, Y - V.Y}; }
  constexpr TGenericVector2 operator-() const { return {-X, -Y}; }
  constexpr TGenericVector2 operator*(T S) const { return {X * S, Y * S}; }
  // Component by component, not a dot product: (2, 3) * (4, 5) is (8, 15).
  constexpr TGenericVector2 operator*(const TGenericVector2 &V) const { return {X * V.X, Y * V.Y}; }
  constexpr TGenericVector2 operator/(T S) const
  {
    // One division, then multiplications. The result can differ from a true division in the last
    // bit: in Double, 49 divided by 49 this way gives 0.9999999999999999.
    const T R = 1 / S;
    return {X * R, Y * R};
  }
  friend constexpr TGenericVector2 operator*(T S, const TGenericVector2 &V) { return V * S; }
  // The sum is complete in a temporary before the assignment, so V may be this same vector. The
  // other compound operators work the same way.
  TGenericVector2 &operator+=(const TGenericVector2 &V) { return *this = *this + V; }
  TGenericVector2 &operator-=(const TGenericVector2 &V) { return *this = *this - V; }
  TGenericVector2 &operator*=(T S) { return *this = *this * S; }
  TGenericVector2 &operator/=(T S) { return *this = *this / S; }

  std::string ToString() const;
  std::string ToRawString(const std::string &FloatFormat) const;

  constexpr T LengthSqr() const { return X * X + Y * Y; }
  T Length() const { return std::sqrt(LengthSqr()); }
  TGenericVector2 Normalize() const
  {
    const T L = Length();
    // A vector of length exactly 0 comes back unchanged instead of being multiplied by an
    // infinity. The test is on the computed length, so a Single vector with components near 1e-30,
    // whose squares underflow to 0, also comes back as it was.
    return L == 0 ? *this : *this * (1 / L);
  }
  void NormalizeInPlace() { *this = Normalize(); }
  // Scales by the ratio of lengths: (3, 4) adjusted to 10 is multiplied by 10 / 5 and becomes (6,
  // 8). The current length must not be 0, and a negative NewLength reverses the direction.
  TGenericVector2 AdjustToLength(T NewLength) const { return *this * (NewLength / Length()); }
  TGenericVector2 Abs() const { return {std::fabs(X), std::fabs(Y)}; }

  // Tests each component, not the length: in Single, (0.00009, 0.00009) counts as zero although
  // its length is about 0.00013.
  constexpr bool IsZero() const { return ScalarIsZero(X) && ScalarIsZero(Y); }
  bool IsZero(T Epsilon) const { return std::fabs(X) <= Epsilon && std::fabs(Y) <= Epsilon; }
  constexpr bool IsPerfectlyZero() const { return X == 0 && Y == 0; }

  static constexpr T DotProduct(const TGenericVector2 &A, const TGenericVector2 &B)
  {
    return A.X * B.X + A.Y * B.Y;
  }
  static bool Equals(const TGenericVector2 &A, const TGenericVector2 &B)
  {
    // The tolerance is chosen separately for each component, so a large X does not loosen the test
    // of a small Y.
    return ScalarSameValue(A.X, B.X) && ScalarSameValue(A.Y, B.Y);
  }
  static bool Equals(const TGenericVector2 &A, const TGenericVector2 &B, T Epsilon)
  {
    // Zero is handled apart because the subtraction below turns two equal infinities into NaN,
    // which fails; the exact comparison accepts them. With a positive Epsilon, equal infinities
    // count as different.
    if (Epsilon == 0)
      return PerfectlyEquals(A, B);
    return std::fabs(A.X - B.X) <= Epsilon && std::fabs(A.Y - B.Y) <= Epsilon;
  }
  static constexpr bool PerfectlyEquals(const TGenericVector2 &A, const TGenericVector2 &B)
  {
    // Compares by value, so 0 equals -0 and a vector holding a NaN differs from itself. The matrix
    // method of the same name compares bytes instead.
    return A.X == B.X && A.Y == B.Y;
  }
  static constexpr TGenericVector2 Lerp(T A, const TGenericVector2 &V1, const TGenericVector2 &V2)
  {
    // A is not clamped: from 1 to 3, A = 0.5 gives 2 and A = 2 extrapolates to 5. For finite input
    // A = 0 returns V1 exactly, while A = 1 can miss V2 by rounding.
    return {(V2.X - V1.X) * A + V1.X, (V2.Y - V1.Y) * A + V1.Y};
  }
  static constexpr TGenericVector2 Zero() { return {0, 0}; }
  static TGenericVector2 UnitAxis(TIndex Index)
  {
    TGenericVector2 R = Zero();
    // Index 0 gives the X axis and 1 the Y axis. Writing through Data is why this is not constexpr
    // while Zero is.
    R.Data[Index] = 1;
    return R;
  }
};

template <class T> struct TGenericVector3 {
  using TScalar = T;
  using TIndex = Integer;
  static constexpr int Count = 3;
  union {
    struct {
      T X, Y, Z;
    };
    T Data[3];
    // A view of the first two components: assigning XY changes X and Y and leaves Z alone.
    // MultPoint and MultDirection for 2D input use it to drop Z.
    TGenericVector2<T> XY;
  };

  TGenericVector3() = default;
  constexpr TGenericVector3(T AX, T AY, T AZ) : X(AX), Y(AY), Z(AZ) {}

  constexpr void Init(T AX, T AY, T AZ)
  {
    X = AX;
    Y = AY;
    Z = AZ;
  }
  T &operator[](TIndex I) { return Data[I]; }
  const T &operator[](TIndex I) const { return Data[I]; }
  T Items(TIndex I) const { return Data[I]; }
  void SetItems(TIndex I, T Value) { Data[I] = Value; }

  constexpr TGenericVector3 operator+(const TGenericVector3 &V) const { return {X + V.X, Y + V.Y, Z + V.Z}; }
  constexpr TGenericVector3 operator-(const TGenericVector3 &V) const { return {X - V.X, Y - V.Y, Z - V.Z}; }
  constexpr TGenericVector3 operator-() const { return {-X, -Y, -Z}; }
  constexpr TGenericVector3 operator*(T S) const { return {X * S, Y * S, Z * S}; }
  constexpr TGenericVector3 operator*(const TGenericVector3 &V) const { return {X * V.X, Y * V.Y, Z * V.Z}; }
  constexpr TGenericVector3 operator/(T S) const
  {
    const T R = 1 / S;
    return {X * R, Y * R, Z * R};
  }
  friend constexpr TGenericVector3 operator*(T S, const TGenericVector3 &V) { return V * S; }
  TGenericVector3 &operator+=(const TGenericVector3 &V) { return *this = *this + V; }
  TGenericVector3 &operator-=(const TGenericVector3 &V) { return *this = *this - V; }
  TGenericVector3 &operator*=(T S) { return *this = *this * S; }
  TGenericVector3 &operator/=(T S) { return *this = *this / S; }

  std::string ToString() const;
  std::string ToRawString(const std::string &FloatFormat) const;

  constexpr T LengthSqr() const { return X * X + Y * Y + Z * Z; }
  T Length() const { return std::sqrt(LengthSqr()); }
  TGenericVector3 Normalize() const
  {
    const T L = Length();
    // The exact test for 0 avoids an infinite factor; a zero vector is returned as it is.
    return L == 0 ? *this : *this * (1 / L);
  }
  void NormalizeInPlace() { *this = Normalize(); }
  TGenericVector3 AdjustToLength(T NewLength) const { return *this * (NewLength / Length()); }
  TGenericVector3 Abs() const { return {std::fabs(X), std::fabs(Y), std::fabs(Z)}; }
  constexpr T Min() const
  {
    // Comparisons with NaN are false, so a NaN in X is returned while one in Y or Z is passed
    // over. Max behaves the same way.
    T R = X;
    if (Y < R)
      R = Y;
    if (Z < R)
      R = Z;
    return R;
  }
  constexpr T Max() const
  {
    T R = X;
    if (Y > R)
      R = Y;
    if (Z > R)
      R = Z;
    return R;
  }
  constexpr T Average() const { return (X + Y + Z) / 3; }

  constexpr bool IsZero() const { return ScalarIsZero(X) && ScalarIsZero(Y) && ScalarIsZero(Z); }
  bool IsZero(T Epsilon) const
  {
    return std::fabs(X) <= Epsilon && std::fabs(Y) <= Epsilon && std::fabs(Z) <= Epsilon;
  }
  constexpr bool IsPerfectlyZero() const { return X == 0 && Y == 0 && Z == 0; }

  static constexpr T DotProduct(const TGenericVector3 &A, const TGenericVector3 &B)
  {
    return A.X * B.X + A.Y * B.Y + A.Z * B.Z;
  }
  static constexpr TGenericVector3 CrossProduct(const TGenericVector3 &A, const TGenericVector3 &B)
  {
    // Right-handed order: (1, 0, 0) cross (0, 1, 0) is (0, 0, 1), and swapping A and B negates the
    // result. Parallel inputs give a zero vector, up to rounding.
    return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
  }
  static bool Equals(const TGenericVector3 &A, const TGenericVector3 &B)
  {
    return ScalarSameValue(A.X, B.X) && ScalarSameValue(A.Y, B.Y) && ScalarSameValue(A.Z, B.Z);
  }
  static bool Equals(const TGenericVector3 &A, const TGenericVector3 &B, T Epsilon)
  {
    // As in the 2D version, the exact path lets equal infinities match.
    if (Epsilon == 0)
      return PerfectlyEquals(A, B);
    return std::fabs(A.X - B.X) <= Epsilon && std::fabs(A.Y - B.Y) <= Epsilon &&
           std::fabs(A.Z - B.Z) <= Epsilon;
  }
  static constexpr bool PerfectlyEquals(const TGenericVector3 &A, const TGenericVector3 &B)
  {
    return A.X == B.X && A.Y == B.Y && A.Z == B.Z;
  }
  static constexpr TGenericVector3 Lerp(T A, const TGenericVector3 &V1, const TGenericVector3 &V2)
  {
    return {(V2.X - V1.X) * A + V1.X, (V2.Y - V1.Y) * A + V1.Y, (V2.Z - V1.Z) * A + V1.Z};
  }
  static constexpr TGenericVector3 Zero() { return {0, 0, 0}; }
  static TGenericVector3 UnitAxis(TIndex Index)
  {
    TGenericVector3 R = Zero();
    R.Data[Index] = 1;
    return R;
  }
};

template <class T> struct TGenericVector4 {
  using TScalar = T;
  using TIndex = Integer;
  static constexpr int Count = 4;
  union {
    struct {
      T X, Y, Z, W;
    };
    T Data[4];
    TGenericVector2<T> XY;
    TGenericVector3<T> XYZ;
    struct {
      // Occupies the storage of X and Y only to push ZW to the offset of Z; use XY to reach those
      // components.
      TGenericVector2<T> FXYPad;
      TGenericVector2<T> ZW;
    };
  };

  TGenericVector4() = default;
  constexpr TGenericVector4(T AX, T AY, T AZ, T AW) : X(AX), Y(AY), Z(AZ), W(AW) {}

  constexpr void Init(T AX, T AY, T AZ, T AW)
  {
    X = AX;
    Y = AY;
    Z = AZ;
    W = AW;
  }
  T &operator[](TIndex I) { return Data[I]; }
  const T &operator[](TIndex I) const { return Data[I]; }
  T Items(TIndex I) const { return Data[I]; }
  void SetItems(TIndex I, T Value) { Data[I] = Value; }

  constexpr TGenericVector4 operator+(const TGenericVector4 &V) const
  {
    return {X + V.X, Y + V.Y, Z + V.Z, W + V.W};
  }
  constexpr TGenericVector4 operator-(const TGenericVector4 &V) const
  {
    return {X - V.X, Y - V.Y, Z - V.Z, W - V.W};
  }
  constexpr TGenericVector4 operator-() const { return {-X, -Y, -Z, -W}; }
  constexpr TGenericVector4 operator*(T S) const { return {X * S, Y * S, Z * S, W * S}; }
  constexpr TGenericVector4 operator*(const TGenericVector4 &V) const
  {
    return {X * V.X, Y * V.Y, Z * V.Z, W * V.W};
  }
  constexpr TGenericVector4 operator/(T S) const
  {
    const T R = 1 / S;
    return {X * R, Y * R, Z * R, W * R};
  }
  friend constexpr TGenericVector4 operator*(T S, const TGenericVector4 &V) { return V * S; }
  TGenericVector4 &operator+=(const TGenericVector4 &V) { return *this = *this + V; }
  TGenericVector4 &operator-=(const TGenericVector4 &V) { return *this = *this - V; }
  TGenericVector4 &operator*=(T S) { return *this = *this * S; }
  TGenericVector4 &operator/=(T S) { return *this = *this / S; }

  std::string ToString() const;
  std::string ToRawString(const std::string &FloatFormat) const;

  // W counts like any other component, so this is not the length of the position that ToPosition
  // returns.
  constexpr T LengthSqr() const { return X * X + Y * Y + Z * Z + W * W; }
  T Length() const { return std::sqrt(LengthSqr()); }
  TGenericVector4 AdjustToLength(T NewLength) const { return *this * (NewLength / Length()); }
  TGenericVector4 Abs() const { return {std::fabs(X), std::fabs(Y), std::fabs(Z), std::fabs(W)}; }
  /* XYZ divided by W (the reciprocal computed once). */
  constexpr TGenericVector3<T> ToPosition() const
  {
    // W is not tested: a W of 0 gives infinities or NaN. For (4, 6, 8, 2) the reciprocal is 0.5
    // and the result is (2, 3, 4).
    const T R = 1 / W;
    return {X * R, Y * R, Z * R};
  }

  constexpr bool IsZero() const
  {
    return ScalarIsZero(X) && ScalarIsZero(Y) && ScalarIsZero(Z) && ScalarIsZero(W);
  }
  bool IsZero(T Epsilon) const
  {
    return std::fabs(X) <= Epsilon && std::fabs(Y) <= Epsilon && std::fabs(Z) <= Epsilon &&
           std::fabs(W) <= Epsilon;
  }
  constexpr bool IsPerfectlyZero() const { return X == 0 && Y == 0 && Z == 0 && W == 0; }

  static constexpr T DotProduct(const TGenericVector4 &A, const TGenericVector4 &B)
  {
    return A.X * B.X + A.Y * B.Y + A.Z * B.Z + A.W * B.W;
  }
  static bool Equals(const TGenericVector4 &A, const TGenericVector4 &B)
  {
    return ScalarSameValue(A.X, B.X) && ScalarSameValue(A.Y, B.Y) && ScalarSameValue(A.Z, B.Z) &&
           ScalarSameValue(A.W, B.W);
  }
  static bool Equals(const TGenericVector4 &A, const TGenericVector4 &B, T Epsilon)
  {
    if (Epsilon == 0)
      return PerfectlyEquals(A, B);
    return std::fabs(A.X - B.X) <= Epsilon && std::fabs(A.Y - B.Y) <= Epsilon &&
           std::fabs(A.Z - B.Z) <= Epsilon && std::fabs(A.W - B.W) <= Epsilon;
  }
  static constexpr bool PerfectlyEquals(const TGenericVector4 &A, const TGenericVector4 &B)
  {
    return A.X == B.X && A.Y == B.Y && A.Z == B.Z && A.W == B.W;
  }
  static constexpr TGenericVector4 Lerp(T A, const TGenericVector4 &V1, const TGenericVector4 &V2)
  {
    return {(V2.X - V1.X) * A + V1.X, (V2.Y - V1.Y) * A + V1.Y, (V2.Z - V1.Z) * A + V1.Z,
            (V2.W - V1.W) * A + V1.W};
  }
  static constexpr TGenericVector4 Zero() { return {0, 0, 0, 0}; }
  static TGenericVector4 UnitAxis(TIndex Index)
  {
    TGenericVector4 R = Zero();
    R.Data[Index] = 1;
    return R;
  }
};

/* Square matrices, column-major: Data[Column][Row]. They multiply column vectors. */
template <class T> struct TGenericMatrix2;
template <class T> struct TGenericMatrix3;
template <class T> struct TGenericMatrix4;

/* Operations shared by the three sizes; Derived is the concrete matrix. */
template <class Derived, class T, int N, class TVec> struct TGenericMatrixOps {
  using TIndex = Integer;

  // The column comes first, the reverse of the usual mathematical notation: M(3, 0) is column 3,
  // row 0, which in a 4x4 matrix is the X offset added to a point. Indexes are not checked.
  T &operator()(TIndex Column, TIndex Row) { return Self().Data[Column][Row]; }
  T operator()(TIndex Column, TIndex Row) const { return Self().Data[Column][Row]; }
  T Items(TIndex Column, TIndex Row) const { return Self().Data[Column][Row]; }
  void SetItems(TIndex Column, TIndex Row, T Value) { Self().Data[Column][Row] = Value; }

  TVec Rows(TIndex Index) const
  {
    TVec R;
    // A row is scattered over the columns in storage, so it is gathered one element per column;
    // Columns copies a contiguous run instead.
    for (int C = 0; C < N; ++C)
      R.Data[C] = Self().Data[C][Index];
    return R;
  }
  void SetRows(TIndex Index, const TVec &Value)
  {
    for (int C = 0; C < N; ++C)
      Self().Data[C][Index] = Value.Data[C];
  }
  TVec Columns(TIndex Index) const
  {
    TVec R;
    for (int I = 0; I < N; ++I)
      R.Data[I] = Self().Data[Index][I];
    return R;
  }
  void SetColumns(TIndex Index, const TVec &Value)
  {
    for (int I = 0; I < N; ++I)
      Self().Data[Index][I] = Value.Data[I];
  }

  Derived operator+(const Derived &M) const
  {
    Derived R;
    for (int C = 0; C < N; ++C)
      for (int I = 0; I < N; ++I)
        R.Data[C][I] = Self().Data[C][I] + M.Data[C][I];
    return R;
  }
  Derived operator-(const Derived &M) const
  {
    Derived R;
    for (int C = 0; C < N; ++C)
      for (int I = 0; I < N; ++I)
        R.Data[C][I] = Self().Data[C][I] - M.Data[C][I];
    return R;
  }
  Derived operator-() const
  {
    Derived R;
    for (int C = 0; C < N; ++C)
      for (int I = 0; I < N; ++I)
        R.Data[C][I] = -Self().Data[C][I];
    return R;
  }
  Derived operator*(T S) const
  {
    Derived R;
    for (int C = 0; C < N; ++C)
      for (int I = 0; I < N; ++I)
        R.Data[C][I] = Self().Data[C][I] * S;
    return R;
  }
  friend Derived operator*(T S, const Derived &M) { return M * S; }
  /* M x V, V a column vector. */
  TVec operator*(const TVec &V) const
  {
    const auto &D = Self().Data;
    TVec R;
    for (int I = 0; I < N; ++I) {
      // Starts from the first product rather than from 0, so a result of -0 keeps its sign.
      T Sum = D[0][I] * V.Data[0];
      for (int C = 1; C < N; ++C)
        Sum += D[C][I] * V.Data[C];
      R.Data[I] = Sum;
    }
    return R;
  }
  /* M1 x M2: transforming by the product applies M2 first. */
  Derived operator*(const Derived &M2) const
  {
    const auto &A = Self().Data;
    Derived R;
    for (int C = 0; C < N; ++C)
      for (int I = 0; I < N; ++I) {
        // Column C of the result is this matrix applied to column C of M2. R is separate storage,
        // so assigning the product back to one of its operands still reads unmodified input
        // throughout.
        T Sum = A[0][I] * M2.Data[C][0];
        for (int K = 1; K < N; ++K)
          Sum += A[K][I] * M2.Data[C][K];
        R.Data[C][I] = Sum;
      }
    return R;
  }

  Derived Transpose() const
  {
    Derived R;
    for (int C = 0; C < N; ++C)
      for (int I = 0; I < N; ++I)
        R.Data[I][C] = Self().Data[C][I];
    return R;
  }

  /* The determinant by cofactor expansion along column 0. */
  T Determinant() const;
  /* The adjugate times 1 / Determinant; the determinant is not tested. */
  Derived Inverse(T Determinant) const;
  /* False (Inverted untouched) when the matrix is singular at its scale (abs(Determinant) within
     the zero tolerance of the product of its column lengths) or the inverse is not finite;
     else true with the inverse. */
  bool TryInverse(Derived &Inverted) const;

  /* Rows top to bottom, elements as FloatToStrFixedTrimmed(x, 5), each row after LineIndent. */
  std::string ToString(const std::string &LineIndent) const;
  std::string ToRawString(const std::string &LineIndent, const std::string &FloatFormat) const;

  static bool Equals(const Derived &M1, const Derived &M2)
  {
    for (int C = 0; C < N; ++C)
      for (int I = 0; I < N; ++I)
        if (!ScalarSameValue(M1.Data[C][I], M2.Data[C][I]))
          return false;
    return true;
  }
  static bool Equals(const Derived &M1, const Derived &M2, T Epsilon)
  {
    // Zero switches to the byte comparison, where 0 and -0 differ; with a positive Epsilon they
    // match.
    if (Epsilon == 0)
      return PerfectlyEquals(M1, M2);
    // The condition in the loop is written as a negated <= so that a NaN difference counts as a
    // mismatch; a plain > would let it through.
    for (int C = 0; C < N; ++C)
      for (int I = 0; I < N; ++I)
        if (!(std::fabs(M1.Data[C][I] - M2.Data[C][I]) <= Epsilon))
          return false;
    return true;
  }
  /* Identical storage, byte for byte (-0 differs from 0; a NaN equals its copy). */
  static bool PerfectlyEquals(const Derived &M1, const Derived &M2)
  {
    // The memcmp relies on Data being an array of T with no padding between elements. The address
    // test merely skips it for a matrix compared with itself.
    return &M1 == &M2 || std::memcmp(M1.Data, M2.Data, sizeof(M1.Data)) == 0;
  }
  static Derived Lerp(T A, const Derived &M1, const Derived &M2)
  {
    Derived R;
    // Blends element by element with A unclamped. Halfway between two rotations is in general not
    // a rotation, since the columns lose their unit length.
    for (int C = 0; C < N; ++C)
      for (int I = 0; I < N; ++I)
        R.Data[C][I] = (M2.Data[C][I] - M1.Data[C][I]) * A + M1.Data[C][I];
    return R;
  }
  static constexpr Derived Zero()
  {
    // The empty braces matter: they zero Data, which a plain declaration would leave
    // indeterminate. Identity depends on the same zeroing and then sets only the diagonal.
    Derived R{};
    return R;
  }
  static constexpr Derived Identity()
  {
    Derived R{};
    for (int I = 0; I < N; ++I)
      R.Data[I][I] = 1;
    return R;
  }

private:
  // The downcast is valid only because each matrix passes itself as Derived when it inherits this
  // base. The base holds no data of its own, which lets a matrix be exactly its array in size.
  const Derived &Self() const { return static_cast<const Derived &>(*this); }
  Derived &Self() { return static_cast<Derived &>(*this); }
};

template <class T> struct TGenericMatrix2 : TGenericMatrixOps<TGenericMatrix2<T>, T, 2, TGenericVector2<T>> {
  using TScalar = T;
  using TVector = TGenericVector2<T>;
  static constexpr int Size = 2;
  T Data[2][2];
};

template <class T> struct TGenericMatrix3 : TGenericMatrixOps<TGenericMatrix3<T>, T, 3, TGenericVector3<T>> {
  using TScalar = T;
  using TVector = TGenericVector3<T>;
  static constexpr int Size = 3;
  T Data[3][3];
};

template <class T> struct TGenericMatrix4 : TGenericMatrixOps<TGenericMatrix4<T>, T, 4, TGenericVector4<T>> {
  using TScalar = T;
  using TVector = TGenericVector4<T>;
  // placeholder
  static constexpr int Size = 4;
  using Ops = TGenericMatrixOps<TGenericMatrix4<T>, T, 4, TGenericVector4<T>>;
  using Ops::operator*;
  T Data[4][4];

  /* transpose(M) x V without building the transpose. */
  TGenericVector4<T> TransposeMultiply(const TGenericVector4<T> &V) const
  {
    TGenericVector4<T> R;
    for (int I = 0; I < 4; ++I)
      R.Data[I] = Data[I][0] * V.X + Data[I][1] * V.Y + Data[I][2] * V.Z + Data[I][3] * V.W;
    return R;
  }

  /* Transforms a point; divides by W unless row 3 is exactly (0, 0, 0, 1).
     Raises ETransformedResultInvalid when W is zero. */
  TGenericVector3<T> MultPoint(const TGenericVector3<T> &P) const
  {
    // Column-wise with the compiler's vector extension: each lane sums its products in
    // the same order as the scalar formula, so the results are identical.
    TV4 A0, A1, A2, A3;
    LoadColumn(0, A0);
    LoadColumn(1, A1);
    LoadColumn(2, A2);
    LoadColumn(3, A3);
    // P is taken with W = 1, so column 3 is added unscaled. With an identity matrix whose column 3
    // is (5, 0, 0, 1), the point (1, 2, 3) gives H = (6, 2, 3, 1).
    const TV4 H = ((A0 * P.X + A1 * P.Y) + A2 * P.Z) + A3;
    const TGenericVector3<T> R(H[0], H[1], H[2]);
    // Row 3 is the last element of each column. The single & evaluates the four comparisons
    // without short-circuit branches; they have no side effects, so the outcome is that of &&.
    if ((Data[0][3] == 0) & (Data[1][3] == 0) & (Data[2][3] == 0) & (Data[3][3] == 1))
      return R;
    const T Divisor = H[3];
    // The test uses the tolerance of T, so in Single any W within 1e-4 of 0 raises, not just an
    // exact 0.
    if (ScalarIsZero(Divisor))
      RaisePointToDirection(Divisor);
    // Reached only with a W outside the tolerance, as the raising method does not return. H = (4,
    // 6, 8, 2) becomes (2, 3, 4).
    return R * (1 / Divisor);
  }
  TGenericVector2<T> MultPoint(const TGenericVector2<T> &P) const
  {
    // The point is placed at Z = 0 and the Z of the result is dropped; the division by W and its
    // exception still apply.
    return MultPoint(TGenericVector3<T>(P.X, P.Y, 0)).XY;
  }
  /* Transforms a direction (no translation). Raises ETransformedResultInvalid when the
     result would have a non-zero W. */
  TGenericVector3<T> MultDirection(const TGenericVector3<T> &D) const
  {
    const TGenericVector3<T> R(Data[0][0] * D.X + Data[1][0] * D.Y + Data[2][0] * D.Z,
                               Data[0][1] * D.X + Data[1][1] * D.Y + Data[2][1] * D.Z,
                               Data[0][2] * D.X + Data[1][2] * D.Y + Data[2][2] * D.Z);
    // Data[3][3] is left out because a direction has W = 0 and never picks up column 3. With these
    // three zero the resulting W is 0 for finite input, so nothing needs checking.
    if (Data[0][3] == 0 && Data[1][3] == 0 && Data[2][3] == 0)
      return R;
    const T Divisor = Data[0][3] * D.X + Data[1][3] * D.Y + Data[2][3] * D.Z;
    // Whether this raises depends on D as well as the matrix: with row 3 equal to (0, 0, -1, 0),
    // the direction (1, 0, 0) passes with W = 0, but (0, 0, -1) gives W = 1 and raises. No
    // division takes place in either case.
    if (!ScalarIsZero(Divisor))
      RaiseDirectionToPoint(Divisor);
    return R;
  }
  TGenericVector2<T> MultDirection(const TGenericVector2<T> &D) const
  {
    return MultDirection(TGenericVector3<T>(D.X, D.Y, 0)).XY;
  }

  /* The 4x4 product, the hottest matrix operation of the engine. */
  TGenericMatrix4 operator*(const TGenericMatrix4 &M2) const
  {
    // The columns of this matrix are loaded once and reused for the four columns of the result.
    TV4 A0, A1, A2, A3;
    LoadColumn(0, A0);
    LoadColumn(1, A1);
    LoadColumn(2, A2);
    LoadColumn(3, A3);
    TGenericMatrix4 R;
    for (int C = 0; C < 4; ++C) {
      const T *B = M2.Data[C];
      // Each lane is one row of result column C. The parentheses fix the same order of additions
      // as the loop in the base class, so keep them when editing.
      const TV4 Result = ((A0 * B[0] + A1 * B[1]) + A2 * B[2]) + A3 * B[3];
      // Copied as bytes because R.Data is aligned only for T, while TV4 can demand the alignment
      // of the whole vector; LoadColumn copies for the same reason.
      std::memcpy(R.Data[C], &Result, sizeof(Result));
    }
    return R;
  }

private:
  // Four lanes of T, 16 bytes for Single and 32 for Double, the size of one column. It must stay
  // above LoadColumn, whose parameter list names it; the method bodies higher up may use it
  // because they are compiled as if after the class.
  typedef T TV4 __attribute__((vector_size(4 * sizeof(T))));
  /* Loads column C (by reference: returning a 32-byte vector would change the ABI without AVX). */
  void LoadColumn(int C, TV4 &V) const { std::memcpy(&V, Data[C], sizeof(V)); }
  // Marked noreturn because the callers carry on as if the check had passed: MultPoint divides by
  // Divisor right after it.
  [[noreturn]] void RaisePointToDirection(T Divisor) const;
  [[noreturn]] void RaiseDirectionToPoint(T Divisor) const;
};

using TVector2 = TGenericVector2<Single>;
using TVector3 = TGenericVector3<Single>;
using TVector4 = TGenericVector4<Single>;
using TVector2Double = TGenericVector2<Double>;
using TVector3Double = TGenericVector3<Double>;
using TVector4Double = TGenericVector4<Double>;
using TMatrix2 = TGenericMatrix2<Single>;
using TMatrix3 = TGenericMatrix3<Single>;
using TMatrix4 = TGenericMatrix4<Single>;
using TMatrix2Double = TGenericMatrix2<Double>;
using TMatrix3Double = TGenericMatrix3<Double>;
using TMatrix4Double = TGenericMatrix4<Double>;

// Triviality allows these values to be copied with memcpy and placed in unions; a user-written
// default constructor would break this assertion.
static_assert(std::is_trivially_copyable_v<TVector3> && std::is_trivial_v<TVector3>);
static_assert(std::is_trivially_copyable_v<TVector4Double> && std::is_standard_layout_v<TVector4Double>);
// The sizes prove there is no padding, so an array of vectors is a tight run of scalars.
static_assert(sizeof(TVector2) == 8 && sizeof(TVector3) == 12 && sizeof(TVector4) == 16);
static_assert(sizeof(TVector2Double) == 16 && sizeof(TVector3Double) == 24 && sizeof(TVector4Double) == 32);
static_assert(std::is_trivially_copyable_v<TMatrix4> && std::is_standard_layout_v<TMatrix4>);
// These also confirm that the empty operations base adds no bytes in front of Data.
static_assert(sizeof(TMatrix2) == 16 && sizeof(TMatrix3) == 36 && sizeof(TMatrix4) == 64);
static_assert(sizeof(TMatrix4Double) == 128);

// Stops each including file from instantiating these members itself; the explicit instantiations
// in vectors_generic.cpp supply them. A new scalar type needs a line here and its counterpart
// there.
extern template struct TGenericVector2<Single>;
extern template struct TGenericVector3<Single>;
extern template struct TGenericVector4<Single>;
extern template struct TGenericVector2<Double>;
extern template struct TGenericVector3<Double>;
extern template struct TGenericVector4<Double>;
// The base is listed separately because explicitly instantiating a matrix does not instantiate the
// members it inherits.
extern template struct TGenericMatrixOps<TMatrix2, Single, 2, TVector2>;
extern template struct TGenericMatrixOps<TMatrix3, Single, 3, TVector3>;
extern template struct TGenericMatrixOps<TMatrix4, Single, 4, TVector4>;
extern template struct TGenericMatrixOps<TMatrix2Double, Double, 2, TVector2Double>;
extern template struct TGenericMatrixOps<TMatrix3Double, Double, 3, TVector3Double>;
extern template struct TGenericMatrixOps<TMatrix4Double, Double, 4, TVector4Double>;
// Only the 4x4 matrix needs its own line, as it defines methods beyond the base; the 2x2 and 3x3
// matrices add just Data.
extern template struct TGenericMatrix4<Single>;
extern template struct TGenericMatrix4<Double>;

} // namespace zelmar
