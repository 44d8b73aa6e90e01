/*
 * Implements ordering, range mapping, rounding division, angles and random numbers as free
 * functions. Integer routines widen their operands where an intermediate sum or difference could
 * overflow, and the integer divisions raise EDivByZero for a zero divisor. AngleLerp rests on
 * FloatModulo, which in turn rests on FloatDivMod and its range check. The random functions share
 * one generator behind a mutex, so they may be called from several threads, and SetRandomSeed
 * makes their sequence repeatable.
 */
#include "engine/base/numeric_utils.h"

#include <limits>
#include <mutex>
#include <numbers>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"

namespace zelmar {

namespace {

constexpr Double TwoPi = 2 * std::numbers::pi;

[[noreturn]] void RaiseDivByZero(const char *Routine)
{
  throw EDivByZero(std::string(Routine) + ": division by zero");
}

/* Float single-precision tolerant equality: |a - b| <= max(min(|a|, |b|) * 1e-4, 1e-4). */
bool SameValueSingle(Single A, Single B)
{
  // The tolerance is absolute for small values and relative once both magnitudes exceed 1: 1000
  // and 1000.05 are the same, since 0.05 is below 0.1.
  const Single e = std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-4f, 1e-4f);
  return std::fabs(A - B) <= e;
}

} // namespace

// Ordering --------------------------------------------------------------------

template <class T> static void MinMax3Impl(T &Min, T &Max, T V1, T V2, T V3)
{
  // Both results start at V1, so a NaN there stays in both, while a NaN in V2 or V3 fails the
  // comparisons and is ignored.
  Min = Max = V1;
  if (V2 < Min)
    Min = V2;
  else if (V2 > V1)
    Max = V2;
  if (V3 < Min)
    Min = V3;
  else if (V3 > Max)
    Max = V3;
}

void MinMax3(Single &Min, Single &Max, Single V1, Single V2, Single V3)
{
  MinMax3Impl(Min, Max, V1, V2, V3);
}
void MinMax3(Double &Min, Double &Max, Double V1, Double V2, Double V3)
{
  MinMax3Impl(Min, Max, V1, V2, V3);
}

// A comparison that fails on NaN counts as true: "V0 >= V2 or unordered" is !(V0 < V2).
Integer IndexOfMax3(Double V0, Double V1, Double V2)
{
  // The strict first test decides ties: (5, 5, 1) gives 1, but (5, 1, 5) gives 0.
  if (V0 > V1 && !(V0 < V2))
    return 0;
  if (!(V1 < V2))
    return 1;
  return 2;
}

Integer IndexOfMin3(Double V0, Double V1, Double V2)
{
  if (V0 < V1 && !(V0 > V2))
    return 0;
  if (!(V1 > V2))
    return 1;
  return 2;
}

Byte NearestByteClamped(Single Value)
{
  if (!std::isfinite(Value))
    throw EConvertError(FormatWithDot("NearestByteClamped: cannot convert %g to an integer", {Value}));
  // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The
  // range is checked before the cast because converting an out-of-range float to an integer is
  // undefined.
  const Single r = std::nearbyint(Value);
  if (r < 0)
    return 0;
  if (r > 255)
    return 255;
  return static_cast<Byte>(r);
}

// Interpolation and ranges ----------------------------------------------------

Single AngleLerp(Single Fraction, Single Angle1, Single Angle2)
{
  Single a1 = static_cast<Single>(FloatModulo(Angle1, TwoPi));
  Single a2 = static_cast<Single>(FloatModulo(Angle2, TwoPi));
  if (a1 > a2) {
    Fraction = 1 - Fraction;
    Exchange(a1, a2);
  }
  if (a2 - a1 > (a1 + TwoPi) - a2) {
    const Single x = static_cast<Single>(a1 + TwoPi);
    return static_cast<Single>(FloatModulo(x + (a2 - x) * Fraction, TwoPi));
  }
  return a1 + (a2 - a1) * Fraction;
}

Extended MapRange(Integer Value, Integer SourceBegin, Integer SourceEnd, Integer DestBegin, Integer DestEnd)
{
  // The differences are taken in 64 bits, as two Integers can lie further apart than an Integer
  // holds.
  const Double ratio =
      static_cast<Double>(Int64(Value) - SourceBegin) / static_cast<Double>(Int64(SourceEnd) - SourceBegin);
  return static_cast<Extended>(DestBegin) + ratio * static_cast<Extended>(Int64(DestEnd) - DestBegin);
}

Extended MapRange(Int64 Value, Int64 SourceBegin, Int64 SourceEnd, Int64 DestBegin, Int64 DestEnd)
{
  using Wide = __int128;
  // Differences of two Int64 values can need 65 bits, hence the 128-bit type.
  const Double ratio =
      static_cast<Double>(Wide(Value) - SourceBegin) / static_cast<Double>(Wide(SourceEnd) - SourceBegin);
  return static_cast<Extended>(DestBegin) + ratio * static_cast<Extended>(Wide(DestEnd) - DestBegin);
}

Extended MapRange(QWord Value, QWord SourceBegin, QWord SourceEnd, QWord DestBegin, QWord DestEnd)
{
  const Double ratio =
      static_cast<Double>(Value - SourceBegin) / static_cast<Double>(SourceEnd - SourceBegin);
  return static_cast<Extended>(DestBegin) + ratio * static_cast<Extended>(DestEnd - DestBegin);
}

Extended MapRange(Extended Value, Extended SourceBegin, Extended SourceEnd, Extended DestBegin,
                  Extended DestEnd)
{
  return DestBegin + (Value - SourceBegin) / (SourceEnd - SourceBegin) * (DestEnd - DestBegin);
}

namespace {

// Clamps in Single precision, so large bounds are rounded too: 16777217 comes back as 16777216.
// The bounds are swapped for a descending destination range, because the clamp expects the lower
// one first.
template <class T> Extended ClampSingle(Extended Mapped, T DestBegin, T DestEnd)
{
  const Single v = static_cast<Single>(Mapped);
  const Single b = static_cast<Single>(DestBegin);
  const Single e = static_cast<Single>(DestEnd);
  return DestBegin < DestEnd ? ClampedValue(v, b, e) : ClampedValue(v, e, b);
}

} // namespace

Extended MapRangeClamped(Integer Value, Integer SourceBegin, Integer SourceEnd, Integer DestBegin,
                         Integer DestEnd)
{
  return ClampSingle(MapRange(Value, SourceBegin, SourceEnd, DestBegin, DestEnd), DestBegin, DestEnd);
}

Extended MapRangeClamped(Int64 Value, Int64 SourceBegin, Int64 SourceEnd, Int64 DestBegin, Int64 DestEnd)
{
  return ClampSingle(MapRange(Value, SourceBegin, SourceEnd, DestBegin, DestEnd), DestBegin, DestEnd);
}

Extended MapRangeClamped(QWord Value, QWord SourceBegin, QWord SourceEnd, QWord DestBegin, QWord DestEnd)
{
  return ClampSingle(MapRange(Value, SourceBegin, SourceEnd, DestBegin, DestEnd), DestBegin, DestEnd);
}

Extended MapRangeClamped(Extended Value, Extended SourceBegin, Extended SourceEnd, Extended DestBegin,
                         Extended DestEnd)
{
  const Extended v = MapRange(Value, SourceBegin, SourceEnd, DestBegin, DestEnd);
  return DestBegin < DestEnd ? ClampedValue(v, DestBegin, DestEnd) : ClampedValue(v, DestEnd, DestBegin);
}

Integer CycleIndex(Integer Value, Integer Change, Integer MaxValue)
{
  // The cycle has MaxValue + 1 positions, counted in 64 bits so that the largest Integer works; a
  // MaxValue of -1 leaves none and raises. With MaxValue 3, stepping from 0 by -1 gives a
  // remainder of -1, which the correction below turns into 3.
  const Int64 range = Int64(MaxValue) + 1;
  if (range == 0)
    RaiseDivByZero("CycleIndex");
  Int64 r = (Int64(Value) + Change) % range;
  if (r < 0)
    r += range;
  return static_cast<Integer>(r);
}

// Gives the other axes in ascending order, unlike FollowingTwoAxes, which keeps the cyclic order:
// axis 1 gives 0, 2 here and 2, 0 there.
void OtherTwoAxes(T3DAxis Axis, T3DAxis &First, T3DAxis &Second)
{
  switch (Axis) {
  case 0:
    First = 1;
    Second = 2;
    break;
  case 1:
    First = 0;
    Second = 2;
    break;
  case 2:
    First = 0;
    Second = 1;
    break;
  default:
    throw EInternalError(FormatWithDot("OtherTwoAxes: invalid axis %d", {Axis}));
  }
}

void FollowingTwoAxes(T3DAxis Axis, T3DAxis &First, T3DAxis &Second)
{
  switch (Axis) {
  case 0:
    First = 1;
    Second = 2;
    break;
  case 1:
    First = 2;
    Second = 0;
    break;
  case 2:
    First = 0;
    Second = 1;
    break;
  default:
    throw EInternalError(FormatWithDot("FollowingTwoAxes: invalid axis %d", {Axis}));
  }
}

// Integers --------------------------------------------------------------------

Integer CeilLog2(Cardinal Value)
{
  if (Value == 0)
    return -1;
  // 5 has a floor logarithm of 2 and is no power of 2, so it gives 3; 8 gives exactly 3.
  const Integer e = FloorLog2(Value);
  return IsPowerOf2(Value) ? e : e + 1;
}

Cardinal NextPowerOf2(Cardinal Value)
{
  // Zero must leave here, as CeilLog2 answers -1 for it and a shift by a negative count is
  // undefined. The check below likewise prevents a shift by 32.
  if (Value == 0)
    return 0;
  if (Value > (Cardinal(1) << 31))
    throw ERangeError(FormatWithDot("NextPowerOf2: no 32-bit power of 2 is >= %d", {Value}));
  return Cardinal(1) << CeilLog2(Value);
}

Integer UpToMultiple(Integer Value, Integer Multiple)
{
  if (Multiple == 0)
    RaiseDivByZero("UpToMultiple");
  const Int64 v = Value, m = Multiple;
  if (v % m == 0)
    return Value;
  return static_cast<Integer>((v / m + 1) * m);
}

Cardinal DivideRoundingUp(Cardinal A, Cardinal B)
{
  if (B == 0)
    RaiseDivByZero("DivideRoundingUp");
  // The sum is formed in 64 bits, since A + B - 1 can wrap in 32: 7 / 2 becomes 8 / 2 = 4.
  return static_cast<Cardinal>((QWord(A) + B - 1) / B);
}

Integer DivideRoundingUp(Integer A, Integer B)
{
  if (B == 0)
    RaiseDivByZero("DivideRoundingUp");
  return static_cast<Integer>((Int64(A) + B - 1) / B);
}

Cardinal QuotientRoundedUp(Cardinal A, Cardinal B)
{
  if (B == 0)
    RaiseDivByZero("QuotientRoundedUp");
  return A / B + (A % B != 0 ? 1 : 0);
}

Int64 QuotientRoundedUp(Int64 A, Int64 B)
{
  if (B == 0)
    RaiseDivByZero("QuotientRoundedUp");
  // This quotient would be 2^63, one more than Int64 holds, and the division itself would be
  // undefined.
  if (A == std::numeric_limits<Int64>::min() && B == -1)
    throw ERangeError("QuotientRoundedUp: the quotient does not fit in 64 bits");
  return A / B + (A % B != 0 ? 1 : 0);
}

void TruncatedDivMod(Integer Dividend, Word Divisor, SmallInt &Quotient, SmallInt &Remainder)
{
  if (Divisor == 0)
    RaiseDivByZero("TruncatedDivMod");
  const Int64 d = Dividend;
  // C++ division truncates, which is the division of the magnitudes with the dividend's sign.
  Quotient = static_cast<SmallInt>(d / Divisor);
  Remainder = static_cast<SmallInt>(d % Divisor);
}

void FloorDivMod(Integer Dividend, Word Divisor, SmallInt &Quotient, Word &Remainder)
{
  if (Divisor == 0)
    RaiseDivByZero("FloorDivMod");
  const Int64 d = Dividend;
  // The quotient is first truncated, then moved down by one where the remainder is negative: -7 by
  // 2 gives -3 and -1, corrected to -4 and 1. The remainder thus lies from 0 to Divisor - 1.
  Int64 q = d / Divisor, r = d % Divisor;
  if (r < 0) {
    q -= 1;
    r += Divisor;
  }
  Quotient = static_cast<SmallInt>(q);
  Remainder = static_cast<Word>(r);
}

Cardinal IntegerPower(Cardinal Base, Cardinal Exponent)
{
  // Squares the base for each bit of the exponent and multiplies in those that are set: for 3^5
  // (binary 101) the result takes 3, skips 9 and takes 81, giving 243. Overflow wraps modulo 2^32,
  // and an exponent of 0 gives 1 for every base.
  Cardinal result = 1;
  while (Exponent != 0) {
    if (Exponent & 1)
      result *= Base;
    Base *= Base;
    Exponent >>= 1;
  }
  return result;
}

Integer IntegerPower(Integer Base, Integer Exponent)
{
  // Computed unsigned so that overflow wraps instead of being undefined; a negative base still
  // comes out right, as (-2)^3 = -8 does.
  return static_cast<Integer>(IntegerPower(static_cast<Cardinal>(Base), static_cast<Cardinal>(Exponent)));
}

Int64 Factorial(Integer N)
{
  // 20! is the largest factorial that fits in Int64; beyond it the unsigned product wraps. N below
  // 2 gives 1.
  QWord result = 1;
  for (Integer i = 2; i <= N; ++i)
    result *= static_cast<QWord>(i);
  return static_cast<Int64>(result);
}

Cardinal IntegerSqrt(Cardinal Value)
{
  // The floating-point root is only an estimate, which the two loops correct by whole steps. r is
  // 64 bits wide because for the largest Value (r + 1)^2 is 2^32, which would wrap to 0 in 32 bits
  // and keep the second loop running.
  QWord r = static_cast<QWord>(std::sqrt(static_cast<Double>(Value)));
  while (r * r > Value)
    --r;
  while ((r + 1) * (r + 1) <= Value)
    ++r;
  return static_cast<Cardinal>(r);
}

// Floating point --------------------------------------------------------------

void FloatDivMod(Double A, Double B, Int64 &Quotient, Double &Remainder)
{
  // The negated check below also rejects NaN and infinity, so a zero B raises EConvertError here.
  const Double q = std::trunc(A / B);
  // 2^63 is exactly representable; every double below it converts to Int64.
  if (!(q >= -0x1p63 && q < 0x1p63))
    throw EConvertError(
        FormatWithDot("FloatDivMod: the quotient of %g / %g is not a 64-bit integer", {A, B}));
  Quotient = static_cast<Int64>(q);
  Remainder = A - static_cast<Double>(Quotient) * B;
  if (Remainder < 0) {
    Remainder = 0;
    return;
  }
  if (Remainder >= B) {
    Remainder -= B;
    Quotient += 1;
  }
  ClampInPlace(Remainder, 0.0, B);
}

Double FloatModulo(Double A, Double B)
{
  Int64 q;
  Double r;
  // NaN takes this branch so that FloatDivMod raises for it. Negative values are mirrored instead:
  // -1 modulo 4 takes 1 modulo 4 = 1 and returns 4 - 1 = 3, rounded to Single on the way.
  if (A >= 0 || std::isnan(A)) {
    FloatDivMod(A, B, q, r);
    return r;
  }
  FloatDivMod(-A, B, q, r);
  Single result = static_cast<Single>(B - r);
  ClampInPlace(result, 0.0f, static_cast<Single>(B));
  return result;
}

Single SmoothStep(Single Edge0, Single Edge1, Single X)
{
  // The clamp makes the curve flat outside the edges; a quarter of the way in, t = 0.25 gives
  // 0.0625 * 2.5 = 0.15625.
  const Single t = ClampedValue((X - Edge0) / (Edge1 - Edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

Single Cotangent(Single A)
{
  return std::cos(A) / std::sin(A);
}

Extended ArcCotangent(Extended X)
{
  // The result lies between -pi/2 and pi/2 and takes the sign of X; X = 0 makes the quotient
  // infinite and gives pi/2.
  return std::atan2(1 / X, 1.0L);
}

Single DirectionAngle(Single X1, Single Y1, Single X2, Single Y2)
{
  const Single pi = std::numbers::pi_v<Single>;
  // The slope is equal for opposite directions, so this yields the angle in the upper half circle
  // and the caller adds pi when Y decreases: from (0, 0) to (1, -1) it is 3/4 pi, then 7/4 pi.
  // Nearly equal X values never get here, which avoids dividing by zero.
  auto slopeAngle = [&]() {
    Single a = std::atan((Y2 - Y1) / (X2 - X1));
    if (a < 0)
      a += pi;
    return a;
  };
  if (Y1 < Y2)
    return SameValueSingle(X1, X2) ? pi / 2 : slopeAngle();
  if (Y2 < Y1)
    return SameValueSingle(X1, X2) ? 3 * pi / 2 : slopeAngle() + pi;
  return X1 < X2 ? 0 : pi;
}

// Random values ---------------------------------------------------------------

namespace {

/* xoshiro256** with splitmix64 seeding; the state is constant-initialised. */
struct TRandomState {
  std::mutex Mutex;
  QWord S[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};

  // Next and Below do not lock; the caller must hold Mutex. The mutex is not recursive, so
  // RandomBelow must not be called with it held.
  QWord Next()
  {
    const QWord result = std::rotl(S[1] * 5, 7) * 9;
    const QWord t = S[1] << 17;
    S[2] ^= S[0];
    S[3] ^= S[1];
    S[1] ^= S[2];
    S[0] ^= S[3];
    S[2] ^= t;
    S[3] = std::rotl(S[3], 45);
    return result;
  }

  /* Uniform in [0, N), N > 0, without bias (Lemire's method). */
  QWord Below(QWord N)
  {
    // The high half of the 128-bit product is the answer. Some answers would get one more input
    // than others, so products whose low half is below 2^64 mod N are drawn again; for N = 3 that
    // is only a low half of 0. Testing against N first mostly spares the slow modulo.
    unsigned __int128 m = static_cast<unsigned __int128>(Next()) * N;
    QWord low = static_cast<QWord>(m);
    if (low < N) {
      const QWord threshold = (0 - N) % N;
      while (low < threshold) {
        m = static_cast<unsigned __int128>(Next()) * N;
        low = static_cast<QWord>(m);
      }
    }
    return static_cast<QWord>(m >> 64);
  }
};

TRandomState GlobalRandom;

QWord RandomBelow(QWord N)
{
  std::lock_guard lock(GlobalRandom.Mutex);
  return GlobalRandom.Below(N);
}

/* A value from A to B - 1; for B < A (Random of a negative count) from B + 1 to A. */
Int64 RandomExclusive(Int64 A, Int64 B)
{
  // Unsigned arithmetic keeps spans above 2^63 from overflowing. From 5 to 8 adds 0 to 2; from 5
  // to 2 subtracts 0 to 2 and gives 5 down to 3.
  const QWord ua = static_cast<QWord>(A), ub = static_cast<QWord>(B);
  if (B > A)
    return static_cast<Int64>(ua + RandomBelow(ub - ua));
  if (B < A)
    return static_cast<Int64>(ua - RandomBelow(ua - ub));
  return A;
}

/* A value from A to B; for B < A from B + 2 to A. */
Int64 RandomInclusive(Int64 A, Int64 B)
{
  const QWord ua = static_cast<QWord>(A), ub = static_cast<QWord>(B);
  if (B >= A) {
    const QWord n = ub - ua + 1; // 0 for the full 64-bit range
    if (n == 0) {
      std::lock_guard lock(GlobalRandom.Mutex);
      return static_cast<Int64>(GlobalRandom.Next());
    }
    return static_cast<Int64>(ua + RandomBelow(n));
  }
  // Zero when B is A - 1, where A is the only answer.
  const QWord n = ua - ub - 1;
  return n == 0 ? A : static_cast<Int64>(ua - RandomBelow(n));
}

} // namespace

Double Random()
{
  std::lock_guard lock(GlobalRandom.Mutex);
  // The top 53 bits fill a Double's precision exactly, so the result is at least 0 and stays below
  // 1.
  return static_cast<Double>(GlobalRandom.Next() >> 11) * 0x1p-53;
}

Int64 Random(Int64 N)
{
  if (N > 0)
    return static_cast<Int64>(RandomBelow(static_cast<QWord>(N)));
  // A negative N gives values from N + 1 to 0. Negating it as unsigned also works for the lowest
  // Int64.
  if (N < 0)
    return -static_cast<Int64>(RandomBelow(0 - static_cast<QWord>(N)));
  return 0;
}

void SetRandomSeed(QWord Seed)
{
  std::lock_guard lock(GlobalRandom.Mutex);
  // Each state word mixes a different value of the advancing Seed. The mixing is reversible, so
  // the four words differ and the state cannot be all zeros, from which the generator would never
  // leave.
  for (QWord &s : GlobalRandom.S) {
    Seed += 0x9E3779B97F4A7C15ull;
    QWord z = Seed;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    s = z ^ (z >> 31);
  }
}

Single RandomFloatBetween(Single A, Single B)
{
  // Rounding the random fraction to Single can make it 1, so B itself can come out.
  return A + static_cast<Single>(Random()) * (B - A);
}
Extended RandomFloatBetween(Extended A, Extended B)
{
  return A + static_cast<Extended>(Random()) * (B - A);
}

Integer RandomIntRangeExclusive(Integer A, Integer B)
{
  return static_cast<Integer>(RandomExclusive(A, B));
}
Int64 RandomIntRangeExclusive(Int64 A, Int64 B)
{
  return RandomExclusive(A, B);
}
Integer RandomIntRangeInclusive(Integer A, Integer B)
{
  return static_cast<Integer>(RandomInclusive(A, B));
}
Int64 RandomIntRangeInclusive(Int64 A, Int64 B)
{
  return RandomInclusive(A, B);
}

bool RandomBool()
{
  return RandomBelow(2) == 0;
}

Integer RandomSign()
{
  return RandomBool() ? 1 : -1;
}

} // namespace zelmar
