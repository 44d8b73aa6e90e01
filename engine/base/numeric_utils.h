#pragma once
// Small numeric routines: exchanging and ordering, clamping, interpolation,
// range mapping, integer helpers around powers of two and rounded-up division,
// floating-point modulo, the process-wide random generator, byte order.
//
// Integer division by zero and float-to-integer conversion of NaN, infinity or
// out-of-range values raise (EDivByZero, EConvertError, ERangeError) instead of
// being undefined.

#include <bit>
#include <cmath>
#include <concepts>
#include <cstring>
#include <type_traits>

#include "engine/base/base_types.h"

namespace zelmar {

/* Integer and floating-point types (not bool, not characters). */
template <class T>
concept TNumeric = (std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>);

// Exchanging, ordering, minimum and maximum -----------------------------------

template <class T>
requires(TNumeric<T> || std::is_pointer_v<T>) inline void Exchange(T &A, T &B)
{
  T t = A;
  A = B;
  B = t;
}

/* Afterwards A <= B; with a NaN nothing changes. */
template <TNumeric T> inline void SortPair(T &A, T &B)
{
  if (A > B)
    Exchange(A, B);
}

/* Integers: Y < X gives (Y, X). Floats: X <= Y gives (X, Y), otherwise
   (including NaN) (Y, X). */
template <TNumeric T> inline void OrderedPair(T X, T Y, T &Smaller, T &Larger)
{
  bool keep;
  if constexpr (std::is_floating_point_v<T>)
    keep = X <= Y;
  else
    keep = !(Y < X);
  if (keep) {
    Smaller = X;
    Larger = Y;
  } else {
    Smaller = Y;
    Larger = X;
  }
}

/* A = B when B < A; a NaN on either side leaves A. */
template <TNumeric T> inline void KeepMin(T &A, std::type_identity_t<T> B)
{
  if (B < A)
    A = B;
}

/* A = B when A < B; a NaN on either side leaves A. */
template <TNumeric T> inline void KeepMax(T &A, std::type_identity_t<T> B)
{
  if (A < B)
    A = B;
}

void MinMax3(Single &Min, Single &Max, Single V1, Single V2, Single V3);
void MinMax3(Double &Min, Double &Max, Double V1, Double V2, Double V3);

/* Index (0..2) of the largest value; a tie between V0 and V1 gives 1. */
Integer IndexOfMax3(Double V0, Double V1, Double V2);
/* Index (0..2) of the smallest value; a tie between V0 and V1 gives 1. */
Integer IndexOfMin3(Double V0, Double V1, Double V2);

// Clamping and range tests ----------------------------------------------------

/* Low <= Value <= High; false with a NaN. */
template <TNumeric T>
inline bool IsBetween(T Value, std::type_identity_t<T> Low, std::type_identity_t<T> High)
{
  return Low <= Value && Value <= High;
}

/* Min when Value < Min, else Max when Value > Max, else Value (a NaN Value stays). */
template <TNumeric T> inline T ClampedValue(T Value, std::type_identity_t<T> Min, std::type_identity_t<T> Max)
{
  if (Value < Min)
    return Min;
  if (Value > Max)
    return Max;
  return Value;
}

template <TNumeric T>
inline void ClampInPlace(T &Value, std::type_identity_t<T> Min, std::type_identity_t<T> Max)
{
  Value = ClampedValue(Value, Min, Max);
}

/* Value rounded to the nearest integer (ties to even), clamped to 0..255.
   Raises EConvertError for NaN or infinity. */
Byte NearestByteClamped(Single Value);

// Interpolation and ranges ----------------------------------------------------

/* A + (B - A) * Fraction; for integers B - A is exact in 64 bits. */
inline Single Lerp(Single Fraction, Single A, Single B)
{
  return A + (B - A) * Fraction;
}
inline Double Lerp(Double Fraction, Double A, Double B)
{
  return A + (B - A) * Fraction;
}
inline Single Lerp(Single Fraction, Integer A, Integer B)
{
  return static_cast<Single>(A) + static_cast<Single>(Int64(B) - Int64(A)) * Fraction;
}
inline Single Lerp(Single Fraction, Cardinal A, Cardinal B)
{
  return static_cast<Single>(A) + static_cast<Single>(Int64(B) - Int64(A)) * Fraction;
}
inline Double Lerp(Double Fraction, Integer A, Integer B)
{
  return static_cast<Double>(A) + static_cast<Double>(Int64(B) - Int64(A)) * Fraction;
}
inline Double Lerp(Double Fraction, Cardinal A, Cardinal B)
{
  return static_cast<Double>(A) + static_cast<Double>(Int64(B) - Int64(A)) * Fraction;
}

/* (Value - A) / (B - A). */
inline Single LerpFraction(Single Value, Single A, Single B)
{
  return (Value - A) / (B - A);
}

/* Interpolates two angles (radians) along the shorter arc; the result is in 0 .. 2 pi.
   Raises EConvertError for NaN or infinite angles. */
Single AngleLerp(Single Fraction, Single Angle1, Single Angle2);

/* DestBegin + (Value - SourceBegin) / (SourceEnd - SourceBegin) * (DestEnd - DestBegin),
   not clamped. Integer differences are exact (unsigned ones wrap modulo 2^64). */
Extended MapRange(Integer Value, Integer SourceBegin, Integer SourceEnd, Integer DestBegin, Integer DestEnd);
Extended MapRange(Int64 Value, Int64 SourceBegin, Int64 SourceEnd, Int64 DestBegin, Int64 DestEnd);
Extended MapRange(QWord Value, QWord SourceBegin, QWord SourceEnd, QWord DestBegin, QWord DestEnd);
Extended MapRange(Extended Value, Extended SourceBegin, Extended SourceEnd, Extended DestBegin,
                  Extended DestEnd);

/* MapRange clamped to the destination range. The integer forms clamp in single
   precision, the float form in extended precision. */
Extended MapRangeClamped(Integer Value, Integer SourceBegin, Integer SourceEnd, Integer DestBegin,
                         Integer DestEnd);
Extended MapRangeClamped(Int64 Value, Int64 SourceBegin, Int64 SourceEnd, Int64 DestBegin, Int64 DestEnd);
Extended MapRangeClamped(QWord Value, QWord SourceBegin, QWord SourceEnd, QWord DestBegin, QWord DestEnd);
Extended MapRangeClamped(Extended Value, Extended SourceBegin, Extended SourceEnd, Extended DestBegin,
                         Extended DestEnd);

/* (Value + Change) modulo (MaxValue + 1), in 0 .. MaxValue.
   Raises EDivByZero when MaxValue is -1. */
Integer CycleIndex(Integer Value, Integer Change, Integer MaxValue);

/* Index of a 3D coordinate: 0 = X, 1 = Y, 2 = Z. */
using T3DAxis = Integer;

/* The two other axes in increasing order: 0 gives (1, 2), 1 gives (0, 2), 2 gives (0, 1).
   Raises EInternalError for an index outside 0..2. */
void OtherTwoAxes(T3DAxis Axis, T3DAxis &First, T3DAxis &Second);
/* The two other axes in cyclic order: 0 gives (1, 2), 1 gives (2, 0), 2 gives (0, 1). */
void FollowingTwoAxes(T3DAxis Axis, T3DAxis &First, T3DAxis &Second);

// Integers --------------------------------------------------------------------

/* Exactly one bit set (0 is not a power of 2). */
inline bool IsPowerOf2(Cardinal Value)
{
  return std::has_single_bit(Value);
}
/* The value of the highest set bit; 0 for 0. */
inline Cardinal HighestBit(Cardinal Value)
{
  return std::bit_floor(Value);
}
/* Index of the highest set bit; -1 for 0. */
inline Integer FloorLog2(Cardinal Value)
{
  return Value == 0 ? -1 : 31 - std::countl_zero(Value);
}
/* Smallest E with 2^E >= Value (32 above 2^31); -1 for 0. */
Integer CeilLog2(Cardinal Value);
/* 2 to the power CeilLog2(Value); 0 for 0. Raises ERangeError above 2^31. */
Cardinal NextPowerOf2(Cardinal Value);

/* Value rounded up to a multiple of Multiple (truncating division).
   Raises EDivByZero when Multiple is 0. */
Integer UpToMultiple(Integer Value, Integer Multiple);
/* (A + B - 1) div B in 64 bits. Raises EDivByZero when B is 0. */
Cardinal DivideRoundingUp(Cardinal A, Cardinal B);
Integer DivideRoundingUp(Integer A, Integer B);
/* A div B, plus 1 when A mod B is not 0 (truncating division).
   Raises EDivByZero when B is 0 and ERangeError for the quotient 2^63. */
Cardinal QuotientRoundedUp(Cardinal A, Cardinal B);
Int64 QuotientRoundedUp(Int64 A, Int64 B);

/* Division of the magnitudes, both results negated for a negative Dividend.
   Raises EDivByZero when Divisor is 0. */
void TruncatedDivMod(Integer Dividend, Word Divisor, SmallInt &Quotient, SmallInt &Remainder);
/* Quotient toward minus infinity, Remainder in 0 .. Divisor - 1.
   Raises EDivByZero when Divisor is 0. */
void FloorDivMod(Integer Dividend, Word Divisor, SmallInt &Quotient, Word &Remainder);

/* Base to the power Exponent by repeated squaring, wrapping in 32 bits; 0 gives 1. */
Cardinal IntegerPower(Cardinal Base, Cardinal Exponent);
Integer IntegerPower(Integer Base, Integer Exponent);

/* 2 * 3 * ... * N (1 for N <= 1); wraps in 64 bits beyond 20. */
Int64 Factorial(Integer N);
/* Square root truncated toward zero. */
Cardinal IntegerSqrt(Cardinal Value);

// Floating point --------------------------------------------------------------

/* Quotient = A / B truncated, Remainder = A - Quotient * B corrected into 0 .. B
   (for non-negative A). Raises EConvertError when A / B is not a finite value
   within the 64-bit range (B = 0, NaN, infinity, huge A). */
void FloatDivMod(Double A, Double B, Int64 &Quotient, Double &Remainder);
/* A modulo B in 0 .. B, also for negative A (for A = -B the result is B).
   Raises like FloatDivMod. */
Double FloatModulo(Double A, Double B);

/* T = (X - Edge0) / (Edge1 - Edge0) clamped to 0..1; T * T * (3 - 2 * T). */
Single SmoothStep(Single Edge0, Single Edge1, Single X);
/* cos A / sin A in single precision. */
Single Cotangent(Single A);
/* Arctangent of 1 / X in -pi/2 .. pi/2 (+0 gives pi/2, -0 gives -pi/2). */
Extended ArcCotangent(Extended X);
inline Extended DegreesToRadians(Extended Degrees)
{
  return 3.14159265358979323846264338327950288L / 180 * Degrees;
}
/* Angle of the direction from (X1, Y1) to (X2, Y2), in 0 .. 2 pi. */
Single DirectionAngle(Single X1, Single Y1, Single X2, Single Y2);

// Random values ---------------------------------------------------------------

/* The process-wide pseudo-random generator (guarded by a mutex, so any thread may use it). */
/* Uniform in [0, 1). */
Double Random();
/* Uniform integer in [0, N); 0 for N = 0; for a negative N, in (N, 0]. */
Int64 Random(Int64 N);
/* Restarts the generator from Seed (the time utilities seed it at start-up). */
void SetRandomSeed(QWord Seed);

/* A + random * (B - A). */
Single RandomFloatBetween(Single A, Single B);
Extended RandomFloatBetween(Extended A, Extended B);
/* A value from A to B - 1. */
Integer RandomIntRangeExclusive(Integer A, Integer B);
Int64 RandomIntRangeExclusive(Int64 A, Int64 B);
/* A value from A to B. */
Integer RandomIntRangeInclusive(Integer A, Integer B);
Int64 RandomIntRangeInclusive(Int64 A, Int64 B);
/* True when a random integer below 2 is 0. */
bool RandomBool();
/* -1 or +1. */
Integer RandomSign();

// Byte order (the host is little-endian) --------------------------------------

inline Word ReverseBytes(Word V)
{
  return __builtin_bswap16(V);
}
inline SmallInt ReverseBytes(SmallInt V)
{
  return static_cast<SmallInt>(__builtin_bswap16(static_cast<Word>(V)));
}
inline Cardinal ReverseBytes(Cardinal V)
{
  return __builtin_bswap32(V);
}
inline Integer ReverseBytes(Integer V)
{
  return static_cast<Integer>(__builtin_bswap32(static_cast<Cardinal>(V)));
}
inline QWord ReverseBytes(QWord V)
{
  return __builtin_bswap64(V);
}
inline Int64 ReverseBytes(Int64 V)
{
  return static_cast<Int64>(__builtin_bswap64(static_cast<QWord>(V)));
}
/* The float whose bytes are those of V reversed. */
inline Single ReverseBytes(Single V)
{
  return std::bit_cast<Single>(__builtin_bswap32(std::bit_cast<Cardinal>(V)));
}
inline Double ReverseBytes(Double V)
{
  return std::bit_cast<Double>(__builtin_bswap64(std::bit_cast<QWord>(V)));
}

template <class T> inline T BigEndianToHost(T V)
{
  return ReverseBytes(V);
}
template <class T> inline T HostToBigEndian(T V)
{
  return ReverseBytes(V);
}
template <class T> inline T LittleEndianToHost(T V)
{
  return V;
}
template <class T> inline T HostToLittleEndian(T V)
{
  return V;
}

} // namespace zelmar
