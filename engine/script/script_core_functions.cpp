/*
 * Implements the built-in operators and functions of the script language for integer, float,
 * boolean and string values. Each function class can have several handlers, one per list of
 * argument classes, and RegisterCoreHandlers enters them into the shared FunctionHandlers table,
 * which must happen before a script can use them. A handler reads its arguments through unchecked
 * casts, computes, and stores the outcome through a Result helper or hands back an argument as a
 * borrowed result. Many float functions are also registered with a kernel that works on plain
 * numbers and shares the same formula as the handler. Integer arithmetic wraps on overflow, while
 * bad divisions and failed string conversions raise exceptions.
 */
#include "engine/script/script_core_functions.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/numeric_utils.h"
#include "engine/base/string_utils.h"
#include "engine/base/text_utils.h"
#include "engine/script/script_float_math.h"

namespace zelmar {

// These classes are the keys under which RegisterCoreHandlers files the handlers, by way of
// StaticClassInfo. One class can serve several operand types: TZelScriptAdd has an integer, a
// float and a string handler. A new row also needs a Reg call, or no handler is entered for it
// here.
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptAdd, "", "add (+)", "+", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptSubtract, "", "subtract (-)", "-", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptMultiply, "", "multiply (*)", "*", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptFloatDivide, "", "float division (/)", "/", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptIntDivide, "", "int division (div)", "div", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptModulo, "", "modulo (%)", "%", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptPower, "Power", "power", "^", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptNegate, "", "negate (unary -)", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptGreater, "", "greater (>)", ">", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptLesser, "", "lesser (<)", "<", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptGreaterEq, "", "greater/equal (>=)", ">=", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptLesserEq, "", "lesser/equal (<=)", "<=", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptEqual, "", "equal (=)", "=", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptNotEqual, "", "not equal (<>)", "<>", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptSin, "Sin", "sinus", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptCos, "Cos", "cosinus", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptTan, "Tan", "tangens", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptCotan, "Cotan", "cotangens", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptArcSin, "ArcSin", "arcSinus", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptArcCos, "ArcCos", "arcCosinus", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptArcTan, "ArcTan", "arcTangens", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptArcCotan, "ArcCotan", "arcCotangens", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptSinh, "Sinh", "sinh", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptCosh, "Cosh", "cosh", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptTanh, "Tanh", "tanh", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptCotanh, "Cotanh", "cotanh", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptLog2, "Log2", "logarithm (base 2)", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptLn, "Ln", "logarithm (base e)", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptLog, "Log", "logarithm", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptPower2, "Power2", "power (base 2)", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptExp, "Exp", "power (base enat)", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptSqr, "Sqr", "sqr (square)", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptSqrt, "Sqrt", "sqrt (square root)", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptSgn, "Sgn", "signum", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptAbs, "Abs", "abs (absolute value)", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptMax, "max", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptMin, "min", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptCeil, "Ceil", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptFloor, "Floor", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptRound, "round", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptRandom, "random", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptLerp, "lerp", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptDeg, "deg", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptOr, "Or", "or (alternative)", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptAnd, "And", "and (conjunction)", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptNot, "Not", "not (logical negation)", "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptInt, "int", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptFloatFun, "float", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptBool, "bool", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptStringFun, "string", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptWriteln, "writeln", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptCharacterFromCode, "character_from_code", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptShortcut, "shortcut", nullptr, "", -1, 0)

namespace {

using TArgs = std::span<TZelScriptValue *const>;

// Null until SetScriptShortcutLookup installs a callback. The Shortcut handler checks for null and
// then treats each name as not found.
TZelScriptFindShortcut GShortcutLookup = nullptr;

// Gives each handler the same signature, so that its address fits TZelScriptHandlerCode. It
// expands to a function header only, which is why it can follow a template line. The parameters
// are marked maybe_unused because few handlers need all of them.
#define ZELMAR_SCRIPT_HANDLER(Name)                                                                          \
  void Name([[maybe_unused]] const void *Context, [[maybe_unused]] TZelScriptFunction &F,                    \
            [[maybe_unused]] TArgs A, [[maybe_unused]] TZelScriptValue *&R, [[maybe_unused]] bool &P)

// This accessor and the three after it cast without a check. They rely on the class list given to
// Reg: a handler registered for the wrong class would read the object as a type it is not, which
// is undefined behaviour.
inline Int64 IntOf(TZelScriptValue *V)
{
  return static_cast<TZelScriptInteger *>(V)->Value();
}
inline const Extended &FloatOf(TZelScriptValue *V)
{
  return static_cast<TZelScriptFloat *>(V)->Value();
}
inline bool BoolOf(TZelScriptValue *V)
{
  return static_cast<TZelScriptBoolean *>(V)->Value();
}
inline const std::string &StrOf(TZelScriptValue *V)
{
  return static_cast<TZelScriptString *>(V)->Value();
}

// Value arrives by copy, here and in the three helpers below, so it has been read in full from the
// arguments before CreateResult touches R.
inline void ResultInt(TZelScriptValue *&R, bool &P, Int64 Value)
{
  CreateResult<TZelScriptInteger>(R, P).SetValue(Value);
}
inline void ResultFloat(TZelScriptValue *&R, bool &P, Extended Value)
{
  CreateResult<TZelScriptFloat>(R, P).SetValue(Value);
}
inline void ResultBool(TZelScriptValue *&R, bool &P, bool Value)
{
  CreateResult<TZelScriptBoolean>(R, P).SetValue(Value);
}
inline void ResultStr(TZelScriptValue *&R, bool &P, std::string Value)
{
  // Value is the helper's own copy, so moving it into the result spares a second copy of the text.
  CreateResult<TZelScriptString>(R, P).SetValue(std::move(Value));
}

// Wrapping integer arithmetic, computed on unsigned values (no overflow in C++).
inline Int64 WrapAdd(Int64 X, Int64 Y)
{
  // Signed overflow would be undefined behaviour, so the sum is taken on QWord. The highest Int64
  // plus 1 thus gives the lowest Int64.
  return static_cast<Int64>(static_cast<QWord>(X) + static_cast<QWord>(Y));
}
inline Int64 WrapSub(Int64 X, Int64 Y)
{
  return static_cast<Int64>(static_cast<QWord>(X) - static_cast<QWord>(Y));
}
inline Int64 WrapMul(Int64 X, Int64 Y)
{
  return static_cast<Int64>(static_cast<QWord>(X) * static_cast<QWord>(Y));
}

/* The divisions x86 traps on, checked before dividing. */
inline void CheckIntDivision(Int64 X, Int64 Y)
{
  // The second case is the one quotient that does not fit: the lowest Int64 divided by -1 would be
  // 2^63, one above the highest value. The remainder of the same pair is undefined in C++ too, so
  // ModuloInt needs this check as well.
  if (Y == 0 || (Y == -1 && X == std::numeric_limits<Int64>::min()))
    throw EDivByZero("Division by zero");
}

/* The low 32 bits of a whole number, sign-extended; 0 for NaN or beyond the 64-bit range. */
Int64 Low32Bits(Extended Whole)
{
  // The test is written as a negated range so that NaN, which fails both comparisons, also ends
  // here. It has to precede the cast, because converting an out-of-range float to Int64 is
  // undefined. The upper bound is exclusive since 2^63 itself does not fit.
  if (!(Whole >= -9223372036854775808.0L && Whole < 9223372036854775808.0L))
    return 0;
  const auto I = static_cast<Int64>(Whole);
  // Bits above the low 32 are dropped and bit 31 becomes the sign: 4294967297 gives 1, and
  // 3000000000 gives -1294967296.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<QWord>(I)));
}

// Raises X to Y by repeated squaring when Y is a whole number of moderate size, and through exp
// and log otherwise. The first path also handles negative bases, for which the logarithm gives
// NaN, so (-8)^3 is -512 while (-8)^0.5 is NaN.
Extended FloatPower(Extended X, Extended Y)
{
  // This test comes first, so anything to the power 0 is 1, including 0 and NaN.
  if (Y == 0)
    return 1;
  if (X == 0 && Y > 0)
    return 0;
  if (Y == std::trunc(Y) && std::fabs(Y) <= 2147483647.0L) {
    // A negative exponent is turned into a positive one on the reciprocal: 2^-3 is computed as
    // 0.5^3. For X equal to 0 the reciprocal is infinite, and so is the result's magnitude.
    Extended Base = Y < 0 ? 1 / X : X;
    auto N = static_cast<QWord>(std::fabs(Y));
    Extended Result = 1;
    // Each set bit of N multiplies in the matching square of the base. For 2^10, N is 1010 in
    // binary: the base runs through 2, 4, 16, 256, and the result picks up 4 and 256, giving 1024.
    while (N) {
      if (N & 1)
        Result *= Base;
      N >>= 1;
      // The base is not squared after the last bit, as that product would go unused and could
      // overflow needlessly.
      if (N)
        Base *= Base;
    }
    return Result;
  }
  return std::exp(Y * std::log(X));
}

/* Floor(X / Y) in the 32-bit range, X - Q * Y: the sign of the divisor. */
Extended FloatModulo(Extended X, Extended Y)
{
  // Rounding the quotient down makes the remainder follow the divisor: -7 and 3 give floor(-2.33)
  // = -3 and so -7 + 9 = 2, while 7 and -3 give -2. When Y is 0 the quotient is infinite or NaN, Q
  // becomes 0 and X is returned unless it is itself infinite or NaN. Quotients outside the 32-bit
  // range are cut by Low32Bits.
  const auto Q = static_cast<Extended>(Low32Bits(std::floor(X / Y)));
  return X - Q * Y;
}

// Integer handlers ------------------------------------------------------------

ZELMAR_SCRIPT_HANDLER(AddInt)
{
  // The first argument seeds the total, so at least one argument is required. The other folding
  // handlers and the float templates start the same way.
  Int64 V = IntOf(A[0]);
  for (std::size_t i = 1; i < A.size(); i++)
    V = WrapAdd(V, IntOf(A[i]));
  ResultInt(R, P, V);
}
ZELMAR_SCRIPT_HANDLER(SubtractInt)
{
  // Folds from the left: 10, 3, 2 gives 5. A single argument comes back unchanged, because
  // negation is a function class of its own.
  Int64 V = IntOf(A[0]);
  for (std::size_t i = 1; i < A.size(); i++)
    V = WrapSub(V, IntOf(A[i]));
  ResultInt(R, P, V);
}
ZELMAR_SCRIPT_HANDLER(NegateInt)
{
  ResultInt(R, P, WrapSub(0, IntOf(A[0])));
}
ZELMAR_SCRIPT_HANDLER(MultiplyInt)
{
  Int64 V = IntOf(A[0]);
  for (std::size_t i = 1; i < A.size(); i++)
    V = WrapMul(V, IntOf(A[i]));
  ResultInt(R, P, V);
}
ZELMAR_SCRIPT_HANDLER(IntDivideInt)
{
  // The result object is created before the checks that may throw, so R is already set when an
  // exception leaves the handler. ResultInt calls CreateResult again at the end, so that call must
  // cope with a result that already exists. The other handlers that can throw follow this order.
  CreateResult<TZelScriptInteger>(R, P);
  Int64 V = IntOf(A[0]);
  for (std::size_t i = 1; i < A.size(); i++) {
    // Checked at every step against the running quotient, not just the first argument. C++
    // division truncates towards zero: 100, 7, 2 goes to 14 and then 7, and -7 divided by 2 gives
    // -3.
    CheckIntDivision(V, IntOf(A[i]));
    V /= IntOf(A[i]);
  }
  ResultInt(R, P, V);
}
ZELMAR_SCRIPT_HANDLER(ModuloInt)
{
  CreateResult<TZelScriptInteger>(R, P);
  CheckIntDivision(IntOf(A[0]), IntOf(A[1]));
  // The remainder takes the sign of the dividend, so -7 and 3 give -1, whereas the float version
  // in FloatModulo gives 2.
  ResultInt(R, P, IntOf(A[0]) % IntOf(A[1]));
}
ZELMAR_SCRIPT_HANDLER(PowerInt)
{
  CreateResult<TZelScriptInteger>(R, P);
  if (IntOf(A[0]) < 0 || IntOf(A[1]) < 0)
    throw EZelScriptError("Power function on integer operands expects both arguments to be >= 0");
  // Both operands are narrowed to Cardinal and the power is computed in that type, so high bits
  // are lost and the result is never negative.
  ResultInt(R, P,
            UnsignedPower(static_cast<Cardinal>(static_cast<QWord>(IntOf(A[0]))),
                          static_cast<Cardinal>(static_cast<QWord>(IntOf(A[1])))));
}
ZELMAR_SCRIPT_HANDLER(MaxInt)
{
  Int64 V = IntOf(A[0]);
  for (std::size_t i = 1; i < A.size(); i++)
    if (IntOf(A[i]) >= V)
      V = IntOf(A[i]);
  ResultInt(R, P, V);
}
ZELMAR_SCRIPT_HANDLER(MinInt)
{
  Int64 V = IntOf(A[0]);
  for (std::size_t i = 1; i < A.size(); i++)
    if (IntOf(A[i]) <= V)
      V = IntOf(A[i]);
  ResultInt(R, P, V);
}
ZELMAR_SCRIPT_HANDLER(SqrInt)
{
  ResultInt(R, P, WrapMul(IntOf(A[0]), IntOf(A[0])));
}
ZELMAR_SCRIPT_HANDLER(SgnInt)
{
  const Int64 V = IntOf(A[0]);
  ResultInt(R, P, V > 0 ? 1 : (V < 0 ? -1 : 0));
}
ZELMAR_SCRIPT_HANDLER(AbsInt)
{
  const Int64 V = IntOf(A[0]);
  // WrapSub keeps the lowest Int64 defined: it has no positive counterpart and comes back
  // unchanged.
  ResultInt(R, P, V < 0 ? WrapSub(0, V) : V);
}
ZELMAR_SCRIPT_HANDLER(RandomInt)
{
  const Int64 N = IntOf(A[0]);
  // A remainder by zero is undefined, so a range of 0 answers 0 without drawing a number.
  if (N == 0) {
    ResultInt(R, P, 0);
    return;
  }
  // A non-negative 63-bit value; its remainder by any N lies in [0, |N|).
  const Int64 Drawn = Random(std::numeric_limits<Int64>::max());
  ResultInt(R, P, Drawn % N);
}

// TCompare is a transparent functor such as std::greater<>, so one template yields all six
// comparison handlers for a type. The three templates below do the same for the other value
// classes.
template <class TCompare> ZELMAR_SCRIPT_HANDLER(CompareInt)
{
  ResultBool(R, P, TCompare()(IntOf(A[0]), IntOf(A[1])));
}
template <class TCompare> ZELMAR_SCRIPT_HANDLER(CompareFloat)
{
  // Follows the usual NaN rules: when either side is NaN each comparison is false, except
  // not-equal, which is true.
  ResultBool(R, P, TCompare()(FloatOf(A[0]), FloatOf(A[1])));
}
template <class TCompare> ZELMAR_SCRIPT_HANDLER(CompareBool)
{
  // Ordering works on bool as well, with false below true.
  ResultBool(R, P, TCompare()(BoolOf(A[0]), BoolOf(A[1])));
}
template <class TCompare> ZELMAR_SCRIPT_HANDLER(CompareStr)
{
  // Strings compare byte by byte, with case taken into account and no regard to language: "Z"
  // sorts before "a", and "10" before "9".
  ResultBool(R, P, TCompare()(StrOf(A[0]), StrOf(A[1])));
}

ZELMAR_SCRIPT_HANDLER(IntOfInt)
{
  SetBorrowedResult(R, P, A[0]);
}
ZELMAR_SCRIPT_HANDLER(IntOfFloat)
{
  // Truncation drops the fraction towards zero, so 3.9 gives 3 and -3.9 gives -3. Only the low 32
  // bits are then kept, unlike in RoundFloat, which returns the full 64-bit range.
  ResultInt(R, P, Low32Bits(std::trunc(FloatOf(A[0]))));
}
ZELMAR_SCRIPT_HANDLER(IntOfBool)
{
  ResultInt(R, P, BoolOf(A[0]) ? 1 : 0);
}

/* Optional sign and decimal digits within the 64-bit range. */
bool TryParseInt64(const std::string &S, Int64 &Value)
{
  std::size_t i = 0;
  bool Negative = false;
  if (i < S.size() && (S[i] == '-' || S[i] == '+'))
    Negative = S[i++] == '-';
  // Rejects an empty string as well as a lone sign. Value is written only on success, so callers
  // must not read it after false.
  if (i == S.size())
    return false;
  QWord Magnitude = 0;
  // The negative range reaches one further than the positive one: 2^63 is allowed after a minus,
  // 2^63 - 1 otherwise.
  const QWord Bound = Negative ? QWord(1) << 63 : (QWord(1) << 63) - 1;
  for (; i < S.size(); i++) {
    if (S[i] < '0' || S[i] > '9')
      return false;
    const unsigned Digit = S[i] - '0';
    // Tests for overflow before multiplying, since the unsigned product could wrap unnoticed. For
    // 9223372036854775808 the last digit is 8 and Magnitude is 922337203685477580; without a sign
    // the limit is 922337203685477579 and the text is refused, with a minus it is
    // 922337203685477580 and the text is accepted.
    if (Magnitude > (Bound - Digit) / 10)
      return false;
    Magnitude = Magnitude * 10 + Digit;
  }
  // Negating while still unsigned lets a magnitude of 2^63 become the lowest Int64, which has no
  // positive form to negate.
  Value = Negative ? static_cast<Int64>(QWord(0) - Magnitude) : static_cast<Int64>(Magnitude);
  return true;
}

ZELMAR_SCRIPT_HANDLER(IntOfStr)
{
  CreateResult<TZelScriptInteger>(R, P);
  Int64 V;
  if (!TryParseInt64(StrOf(A[0]), V))
    throw EZelScriptError(Format("Error when converting string \"%s\" to integer: %s",
                                 {StrOf(A[0]), Format("\"%s\" is an invalid integer", {StrOf(A[0])})}));
  ResultInt(R, P, V);
}

// Float handlers --------------------------------------------------------------

// The float computations are written once, for the handlers (on value objects)
// and for the float kernels (on plain numbers), so both give the same bits.
using TFloats = std::span<const Extended>;
// The two FloatAt overloads are all that separates the argument forms. The templates below call
// FloatAt and size() only, so the same body compiles for value objects and for plain numbers.
inline Extended FloatAt(TArgs A, std::size_t i)
{
  return FloatOf(A[i]);
}
inline Extended FloatAt(TFloats A, std::size_t i)
{
  return A[i];
}

// Adds strictly from left to right. Float addition depends on order, so changing the order can
// change the last bits of script results.
template <class T> Extended SumOf(T A)
{
  Extended V = FloatAt(A, 0);
  for (std::size_t i = 1; i < A.size(); i++)
    V += FloatAt(A, i);
  return V;
}
template <class T> Extended DifferenceOf(T A)
{
  Extended V = FloatAt(A, 0);
  for (std::size_t i = 1; i < A.size(); i++)
    V -= FloatAt(A, i);
  return V;
}
template <class T> Extended ProductOf(T A)
{
  Extended V = FloatAt(A, 0);
  for (std::size_t i = 1; i < A.size(); i++)
    V *= FloatAt(A, i);
  return V;
}
template <class T> Extended QuotientOf(T A)
{
  Extended V = FloatAt(A, 0);
  for (std::size_t i = 1; i < A.size(); i++)
    V /= FloatAt(A, i);
  return V;
}
template <class T> Extended LerpOf(T A)
{
  // The operands are rounded to Double before the calculation, which sets the precision of the
  // result. The fraction comes first: 0.25, 10, 20 gives 12.5. It is not clamped, so 2, 10, 20
  // extrapolates to 30.
  const auto T0 = static_cast<Double>(FloatAt(A, 0));
  const auto X = static_cast<Double>(FloatAt(A, 1));
  const auto Y = static_cast<Double>(FloatAt(A, 2));
  return X + (Y - X) * T0;
}
template <class T> Extended ModuloOf(T A)
{
  return FloatModulo(FloatAt(A, 0), FloatAt(A, 1));
}

/* The handler computing Compute on the arguments, and the matching float kernel. */
template <Extended (*Compute)(TArgs)> ZELMAR_SCRIPT_HANDLER(FloatHandler)
{
  ResultFloat(R, P, Compute(A));
}
// Adapts a span-based formula to the pointer and count form of a kernel. The span only views the
// caller's numbers, so nothing is copied.
template <Extended (*Compute)(TFloats)> Extended ComputeOnFloats(const Extended *A, std::size_t N)
{
  return Compute(TFloats(A, N));
}
// As a constexpr variable template, each kernel has static storage. RegisterCoreHandlers can
// therefore pass its address, which stays valid for the whole run.
template <Extended (*Compute)(TFloats)>
constexpr TZelScriptFloatKernel FloatKernel{TZelScriptFloatKernel::foCompute, &ComputeOnFloats<Compute>,
                                            nullptr};
// Carries just the operation code, with both function pointers null, so code running such a kernel
// must do the arithmetic itself and not call through them.
template <TZelScriptFloatKernel::TOperation Operation>
constexpr TZelScriptFloatKernel ArithmeticKernel{Operation, nullptr, nullptr};

// Func is a template argument, so it needs exactly this signature. The small functions ending in L
// exist to give overloaded library functions such as std::tan that one form.
template <Extended (*Func)(const Extended &)> ZELMAR_SCRIPT_HANDLER(FloatFunction)
{
  ResultFloat(R, P, Func(FloatOf(A[0])));
}
template <Extended (*Func)(const Extended &)>
constexpr TZelScriptFloatKernel FloatFunctionKernel{TZelScriptFloatKernel::foUnary, nullptr, Func};

Extended NegateL(const Extended &X)
{
  return -X;
}
Extended TanL(const Extended &X)
{
  return std::tan(X);
}
Extended CotanL(const Extended &X)
{
  // The argument is narrowed to Single first, so two inputs that differ only beyond that precision
  // give the same cotangent.
  return Cotangent(static_cast<Single>(X));
}
Extended ArcSinL(const Extended &X)
{
  return std::asin(X);
}
Extended ArcCosL(const Extended &X)
{
  return std::acos(X);
}
Extended ArcTanL(const Extended &X)
{
  return std::atan(X);
}
Extended ArcCotanL(const Extended &X)
{
  return ArcCotangent(X);
}
Extended SinhL(const Extended &X)
{
  return std::sinh(X);
}
Extended CoshL(const Extended &X)
{
  return std::cosh(X);
}
Extended TanhL(const Extended &X)
{
  return std::tanh(X);
}
Extended CotanhL(const Extended &X)
{
  // At 0 the hyperbolic tangent is 0 and the division yields an infinity instead of raising an
  // error.
  return 1 / std::tanh(X);
}
Extended Log2L(const Extended &X)
{
  return std::log2(X);
}
Extended LnL(const Extended &X)
{
  return std::log(X);
}
Extended Power2L(const Extended &X)
{
  // Goes through FloatPower, so whole exponents use repeated multiplication: 10 gives exactly
  // 1024.
  return FloatPower(2, X);
}
Extended ExpL(const Extended &X)
{
  return std::exp(X);
}
Extended SqrL(const Extended &X)
{
  return X * X;
}
Extended SqrtL(const Extended &X)
{
  return std::sqrt(X);
}
Extended AbsL(const Extended &X)
{
  return std::fabs(X);
}
Extended DegL(const Extended &X)
{
  return DegreesToRadians(X);
}

template <class T> Extended LogOf(T A)
{
  // The base is the first argument: 2 and 8 give ln 8 / ln 2, which is 3 up to rounding. A base of
  // 1 has logarithm 0 and leads to an infinity or NaN.
  return std::log(FloatAt(A, 1)) / std::log(FloatAt(A, 0));
}
template <class T> Extended PowerOf(T A)
{
  return FloatPower(FloatAt(A, 0), FloatAt(A, 1));
}
template <class T> Extended MaxOf(T A)
{
  Extended V = FloatAt(A, 0);
  for (std::size_t i = 1; i < A.size(); i++) {
    const Extended X = FloatAt(A, i);
    // When either side is NaN the later argument wins. NaN therefore survives only in last place:
    // 9, NaN, 5 gives 5, and 5, NaN gives NaN. MinOf treats NaN alike.
    if (X >= V || std::isunordered(X, V))
      V = X;
  }
  return V;
}
template <class T> Extended MinOf(T A)
{
  Extended V = FloatAt(A, 0);
  for (std::size_t i = 1; i < A.size(); i++) {
    const Extended X = FloatAt(A, i);
    if (X <= V || std::isunordered(X, V))
      V = X;
  }
  return V;
}
ZELMAR_SCRIPT_HANDLER(SgnFloat)
{
  const Extended V = FloatOf(A[0]);
  // The result is an integer although the argument is a float. NaN fails both comparisons and
  // gives 0.
  ResultInt(R, P, V > 0 ? 1 : (V < 0 ? -1 : 0));
}
ZELMAR_SCRIPT_HANDLER(RandomFloat)
{
  ResultFloat(R, P, Random());
}
ZELMAR_SCRIPT_HANDLER(CeilFloat)
{
  ResultInt(R, P, Low32Bits(std::ceil(FloatOf(A[0]))));
}
ZELMAR_SCRIPT_HANDLER(FloorFloat)
{
  ResultInt(R, P, Low32Bits(std::floor(FloatOf(A[0]))));
}
ZELMAR_SCRIPT_HANDLER(RoundFloat)
{
  // Rounds by the current floating-point mode, which by default sends halves to the even
  // neighbour: 2.5 gives 2 and 3.5 gives 4.
  const Extended V = std::nearbyint(FloatOf(A[0]));
  // The range test guards the cast, which is undefined for NaN and for values that do not fit.
  // Those give the lowest Int64 here, whereas Low32Bits answers 0.
  ResultInt(R, P,
            V >= -9223372036854775808.0L && V < 9223372036854775808.0L ? static_cast<Int64>(V)
                                                                       : std::numeric_limits<Int64>::min());
}

ZELMAR_SCRIPT_HANDLER(FloatOfInt)
{
  ResultFloat(R, P, static_cast<Extended>(IntOf(A[0])));
}
ZELMAR_SCRIPT_HANDLER(FloatOfBool)
{
  ResultFloat(R, P, BoolOf(A[0]) ? 1 : 0);
}
ZELMAR_SCRIPT_HANDLER(FloatOfStr)
{
  CreateResult<TZelScriptFloat>(R, P);
  Extended V;
  try {
    V = StrToFloatWithDot(StrOf(A[0]));
  } catch (const EConvertError &E) {
    throw EZelScriptError(
        Format("Error when converting string \"%s\" to float: %s", {StrOf(A[0]), E.Message()}));
  }
  ResultFloat(R, P, V);
}

// Boolean handlers ------------------------------------------------------------

ZELMAR_SCRIPT_HANDLER(OrBool)
{
  // Starts from false, the neutral value for or, as AndBool starts from true. The arguments are
  // already finished values, so the short circuit merely skips reading the rest.
  bool V = false;
  for (TZelScriptValue *X : A)
    V = V || BoolOf(X);
  ResultBool(R, P, V);
}
ZELMAR_SCRIPT_HANDLER(AndBool)
{
  bool V = true;
  for (TZelScriptValue *X : A)
    V = V && BoolOf(X);
  ResultBool(R, P, V);
}
ZELMAR_SCRIPT_HANDLER(NotBool)
{
  ResultBool(R, P, !BoolOf(A[0]));
}
ZELMAR_SCRIPT_HANDLER(BoolOfInt)
{
  ResultBool(R, P, IntOf(A[0]) != 0);
}
ZELMAR_SCRIPT_HANDLER(BoolOfFloat)
{
  // NaN differs from 0 and so counts as true.
  ResultBool(R, P, FloatOf(A[0]) != 0);
}
ZELMAR_SCRIPT_HANDLER(BoolOfStr)
{
  CreateResult<TZelScriptBoolean>(R, P);
  // Lowercases a copy, leaving the argument untouched. "TRUE" is accepted, but the whole text must
  // match, so "1" or "true" with a space around it raises the error.
  std::string Lower = StrOf(A[0]);
  for (char &C : Lower)
    C = AsciiLowerChar(C);
  if (Lower == "false")
    ResultBool(R, P, false);
  else if (Lower == "true")
    ResultBool(R, P, true);
  else
    throw EZelScriptError(
        Format("Error when converting string \"%s\" to boolean: invalid value, must be \"false\" or \"true\"",
               {StrOf(A[0])}));
}

// String handlers -------------------------------------------------------------

ZELMAR_SCRIPT_HANDLER(AddStr)
{
  auto &Result = CreateResult<TZelScriptString>(R, P);
  const std::string &X = StrOf(A[0]), &Y = StrOf(A[1]);
  // The combined length is checked before SetConcatenation, so a refused length never leads to
  // building the joined text.
  CheckScriptStringLength(X.size() + Y.size());
  Result.SetConcatenation(X, Y);
}
ZELMAR_SCRIPT_HANDLER(StrOfInt)
{
  ResultStr(R, P, Format("%d", {IntOf(A[0])}));
}
ZELMAR_SCRIPT_HANDLER(StrOfFloat)
{
  ResultStr(R, P, FloatToStrWithDot(FloatOf(A[0])));
}
ZELMAR_SCRIPT_HANDLER(StrOfBool)
{
  ResultStr(R, P, BoolOf(A[0]) ? "true" : "false");
}
ZELMAR_SCRIPT_HANDLER(Writeln)
{
  if (ScriptMessageHandler)
    ScriptMessageHandler(StrOf(A[0]));
  else
    WriteLog("ZelmarScript", "Writeln: " + StrOf(A[0]));
  // Returns its argument, so a call to writeln can stand inside a larger string expression.
  SetBorrowedResult(R, P, A[0]);
}
ZELMAR_SCRIPT_HANDLER(CharacterFromCode)
{
  const Int64 N = IntOf(A[0]);
  // Codes 0 to 255 give a string of one byte, and 0 gives a byte of value zero, not an empty
  // string. Any other code yields an empty string.
  ResultStr(R, P, N >= 0 && N <= 255 ? std::string(1, static_cast<char>(N)) : std::string());
}
ZELMAR_SCRIPT_HANDLER(Shortcut)
{
  const std::string &Name = StrOf(A[0]);
  std::string Description;
  // Failures here are reported as ordinary result text and not as exceptions, so a script that
  // shows the string displays the reason. A new TZelScriptShortcutLookup value needs its own case
  // below, as R would otherwise stay unset.
  const TZelScriptShortcutLookup Found = GShortcutLookup ? GShortcutLookup(Name, Description) : slNotFound;
  switch (Found) {
  case slFound:
    ResultStr(R, P, Description);
    break;
  case slNotFound:
    ResultStr(R, P, Format("(shortcut name \"%s\" undefined)", {Name}));
    break;
  case slUnavailable:
    ResultStr(R, P, "input names not available (finalization of ZelmarInputs unit is already done)");
    break;
  }
}

// Serves conversions whose argument already has the target type, such as float of a float. The
// argument itself becomes the borrowed result and no new value object is made.
ZELMAR_SCRIPT_HANDLER(PassThrough)
{
  SetBorrowedResult(R, P, A[0]);
}

} // namespace

// Replaces the previous callback. Passing null returns to the initial state, in which no name is
// found.
void SetScriptShortcutLookup(TZelScriptFindShortcut Lookup)
{
  GShortcutLookup = Lookup;
}

// Squares the base once per exponent bit and multiplies in those whose bit is set: for 3^5 the
// result goes from 3 to 3 * 81 = 243. An exponent of 0 gives 1 for any base, 0 included. Products
// that exceed Cardinal lose their high bits.
Cardinal UnsignedPower(Cardinal Base, Cardinal Exponent)
{
  Cardinal Result = 1;
  while (Exponent) {
    if (Exponent & 1)
      Result *= Base;
    Exponent >>= 1;
    Base *= Base;
  }
  return Result;
}

void RegisterCoreHandlers()
{
  TZelScriptFunctionHandlers &H = FunctionHandlers();
  const TZelScriptValueClass I = &TZelScriptInteger::StaticClassInfo();
  const TZelScriptValueClass Fl = &TZelScriptFloat::StaticClassInfo();
  const TZelScriptValueClass B = &TZelScriptBoolean::StaticClassInfo();
  const TZelScriptValueClass S = &TZelScriptString::StaticClassInfo();
  // Kernel stays null for functions without a plain-number form. The variadic entries below each
  // list a single class, and their handlers loop over however many arguments arrive. The span
  // views a temporary list that ends with the call, so RegisterHandler must copy the classes if it
  // keeps them.
  auto Reg = [&H](TZelScriptHandlerCode Code, const TClassInfo &Function,
                  std::initializer_list<TZelScriptValueClass> Classes, bool Variadic = false,
                  const TZelScriptFloatKernel *Kernel = nullptr) {
    H.RegisterHandler({Code, nullptr, Kernel}, Function,
                      std::span<const TZelScriptValueClass>(Classes.begin(), Classes.size()), Variadic);
  };
  // The six handlers are matched by position and share one type, so swapping two would still
  // compile and quietly exchange operators. The order is greater, less, greater-equal, less-equal,
  // equal, not-equal.
  auto RegComparisons = [&Reg](TZelScriptValueClass C, TZelScriptHandlerCode Gt, TZelScriptHandlerCode Lt,
                               TZelScriptHandlerCode Ge, TZelScriptHandlerCode Le, TZelScriptHandlerCode Eq,
                               TZelScriptHandlerCode Ne) {
    Reg(Gt, TZelScriptGreater::StaticClassInfo(), {C, C});
    Reg(Lt, TZelScriptLesser::StaticClassInfo(), {C, C});
    Reg(Ge, TZelScriptGreaterEq::StaticClassInfo(), {C, C});
    Reg(Le, TZelScriptLesserEq::StaticClassInfo(), {C, C});
    Reg(Eq, TZelScriptEqual::StaticClassInfo(), {C, C});
    Reg(Ne, TZelScriptNotEqual::StaticClassInfo(), {C, C});
  };

  // Integers.
  Reg(&AddInt, TZelScriptAdd::StaticClassInfo(), {I}, true);
  Reg(&SubtractInt, TZelScriptSubtract::StaticClassInfo(), {I}, true);
  Reg(&NegateInt, TZelScriptNegate::StaticClassInfo(), {I});
  Reg(&MultiplyInt, TZelScriptMultiply::StaticClassInfo(), {I}, true);
  Reg(&IntDivideInt, TZelScriptIntDivide::StaticClassInfo(), {I}, true);
  // Modulo and power take exactly two operands, as their handlers read A[0] and A[1] and ignore
  // anything further.
  Reg(&ModuloInt, TZelScriptModulo::StaticClassInfo(), {I, I});
  Reg(&PowerInt, TZelScriptPower::StaticClassInfo(), {I, I});
  Reg(&MaxInt, TZelScriptMax::StaticClassInfo(), {I}, true);
  Reg(&MinInt, TZelScriptMin::StaticClassInfo(), {I}, true);
  Reg(&SqrInt, TZelScriptSqr::StaticClassInfo(), {I});
  Reg(&SgnInt, TZelScriptSgn::StaticClassInfo(), {I});
  Reg(&AbsInt, TZelScriptAbs::StaticClassInfo(), {I});
  Reg(&RandomInt, TZelScriptRandom::StaticClassInfo(), {I});
  RegComparisons(I, &CompareInt<std::greater<>>, &CompareInt<std::less<>>, &CompareInt<std::greater_equal<>>,
                 &CompareInt<std::less_equal<>>, &CompareInt<std::equal_to<>>,
                 &CompareInt<std::not_equal_to<>>);
  Reg(&IntOfInt, TZelScriptInt::StaticClassInfo(), {I});
  Reg(&IntOfFloat, TZelScriptInt::StaticClassInfo(), {Fl});
  Reg(&IntOfBool, TZelScriptInt::StaticClassInfo(), {B});
  Reg(&IntOfStr, TZelScriptInt::StaticClassInfo(), {S});

  // Floats.
  Reg(&FloatHandler<&SumOf<TArgs>>, TZelScriptAdd::StaticClassInfo(), {Fl}, true,
      &ArithmeticKernel<TZelScriptFloatKernel::foAdd>);
  // Handler and kernel must describe the same operation. Nothing checks the pairing, and a
  // mismatch would make the result depend on which of the two is run.
  Reg(&FloatHandler<&DifferenceOf<TArgs>>, TZelScriptSubtract::StaticClassInfo(), {Fl}, true,
      &ArithmeticKernel<TZelScriptFloatKernel::foSubtract>);
  Reg(&FloatHandler<&ProductOf<TArgs>>, TZelScriptMultiply::StaticClassInfo(), {Fl}, true,
      &ArithmeticKernel<TZelScriptFloatKernel::foMultiply>);
  // Only float operands are registered for this division; the integer one has its own function
  // class, TZelScriptIntDivide.
  Reg(&FloatHandler<&QuotientOf<TArgs>>, TZelScriptFloatDivide::StaticClassInfo(), {Fl}, true,
      &ArithmeticKernel<TZelScriptFloatKernel::foDivide>);
  // The formula is instantiated twice, with TArgs for the handler and with TFloats for the kernel.
  // Variadic is spelled out as false only to reach the Kernel parameter after it.
  Reg(&FloatHandler<&LerpOf<TArgs>>, TZelScriptLerp::StaticClassInfo(), {Fl, Fl, Fl}, false,
      &FloatKernel<&LerpOf<TFloats>>);
  Reg(&FloatFunction<&NegateL>, TZelScriptNegate::StaticClassInfo(), {Fl}, false,
      &FloatFunctionKernel<&NegateL>);
  Reg(&FloatHandler<&ModuloOf<TArgs>>, TZelScriptModulo::StaticClassInfo(), {Fl, Fl}, false,
      &FloatKernel<&ModuloOf<TFloats>>);
  Reg(&FloatFunction<&SinExtended>, TZelScriptSin::StaticClassInfo(), {Fl}, false,
      &FloatFunctionKernel<&SinExtended>);
  Reg(&FloatFunction<&CosExtended>, TZelScriptCos::StaticClassInfo(), {Fl}, false,
      &FloatFunctionKernel<&CosExtended>);
  Reg(&FloatFunction<&TanL>, TZelScriptTan::StaticClassInfo(), {Fl}, false, &FloatFunctionKernel<&TanL>);
  Reg(&FloatFunction<&CotanL>, TZelScriptCotan::StaticClassInfo(), {Fl}, false,
      &FloatFunctionKernel<&CotanL>);
  Reg(&FloatFunction<&ArcSinL>, TZelScriptArcSin::StaticClassInfo(), {Fl}, false,
      &FloatFunctionKernel<&ArcSinL>);
  Reg(&FloatFunction<&ArcCosL>, TZelScriptArcCos::StaticClassInfo(), {Fl}, false,
      &FloatFunctionKernel<&ArcCosL>);
  Reg(&FloatFunction<&ArcTanL>, TZelScriptArcTan::StaticClassInfo(), {Fl}, false,
      &FloatFunctionKernel<&ArcTanL>);
  Reg(&FloatFunction<&ArcCotanL>, TZelScriptArcCotan::StaticClassInfo(), {Fl}, false,
      &FloatFunctionKernel<&ArcCotanL>);
  Reg(&FloatFunction<&SinhL>, TZelScriptSinh::StaticClassInfo(), {Fl}, false, &FloatFunctionKernel<&SinhL>);
  Reg(&FloatFunction<&CoshL>, TZelScriptCosh::StaticClassInfo(), {Fl}, false, &FloatFunctionKernel<&CoshL>);
  Reg(&FloatFunction<&TanhL>, TZelScriptTanh::StaticClassInfo(), {Fl}, false, &FloatFunctionKernel<&TanhL>);
  Reg(&FloatFunction<&CotanhL>, TZelScriptCotanh::StaticClassInfo(), {Fl}, false,
      &FloatFunctionKernel<&CotanhL>);
  Reg(&FloatFunction<&Log2L>, TZelScriptLog2::StaticClassInfo(), {Fl}, false, &FloatFunctionKernel<&Log2L>);
  Reg(&FloatFunction<&LnL>, TZelScriptLn::StaticClassInfo(), {Fl}, false, &FloatFunctionKernel<&LnL>);
  Reg(&FloatHandler<&LogOf<TArgs>>, TZelScriptLog::StaticClassInfo(), {Fl, Fl}, false,
      &FloatKernel<&LogOf<TFloats>>);
  Reg(&FloatFunction<&Power2L>, TZelScriptPower2::StaticClassInfo(), {Fl}, false,
      &FloatFunctionKernel<&Power2L>);
  Reg(&FloatFunction<&ExpL>, TZelScriptExp::StaticClassInfo(), {Fl}, false, &FloatFunctionKernel<&ExpL>);
  Reg(&FloatHandler<&PowerOf<TArgs>>, TZelScriptPower::StaticClassInfo(), {Fl, Fl}, false,
      &FloatKernel<&PowerOf<TFloats>>);
  Reg(&FloatFunction<&SqrL>, TZelScriptSqr::StaticClassInfo(), {Fl}, false, &FloatFunctionKernel<&SqrL>);
  Reg(&FloatFunction<&SqrtL>, TZelScriptSqrt::StaticClassInfo(), {Fl}, false, &FloatFunctionKernel<&SqrtL>);
  Reg(&FloatHandler<&MaxOf<TArgs>>, TZelScriptMax::StaticClassInfo(), {Fl}, true,
      &FloatKernel<&MaxOf<TFloats>>);
  Reg(&FloatHandler<&MinOf<TArgs>>, TZelScriptMin::StaticClassInfo(), {Fl}, true,
      &FloatKernel<&MinOf<TFloats>>);
  // No kernel here or for ceil, floor and round: they produce integers, while a kernel's functions
  // return Extended.
  Reg(&SgnFloat, TZelScriptSgn::StaticClassInfo(), {Fl});
  Reg(&FloatFunction<&AbsL>, TZelScriptAbs::StaticClassInfo(), {Fl}, false, &FloatFunctionKernel<&AbsL>);
  // The empty class list sets this apart from the integer form: random without arguments gives a
  // float, and random with an integer gives an integer.
  Reg(&RandomFloat, TZelScriptRandom::StaticClassInfo(), {});
  Reg(&CeilFloat, TZelScriptCeil::StaticClassInfo(), {Fl});
  Reg(&FloorFloat, TZelScriptFloor::StaticClassInfo(), {Fl});
  Reg(&RoundFloat, TZelScriptRound::StaticClassInfo(), {Fl});
  RegComparisons(Fl, &CompareFloat<std::greater<>>, &CompareFloat<std::less<>>,
                 &CompareFloat<std::greater_equal<>>, &CompareFloat<std::less_equal<>>,
                 &CompareFloat<std::equal_to<>>, &CompareFloat<std::not_equal_to<>>);
  Reg(&FloatOfInt, TZelScriptFloatFun::StaticClassInfo(), {I});
  Reg(&PassThrough, TZelScriptFloatFun::StaticClassInfo(), {Fl});
  Reg(&FloatOfBool, TZelScriptFloatFun::StaticClassInfo(), {B});
  Reg(&FloatOfStr, TZelScriptFloatFun::StaticClassInfo(), {S});

  // Booleans.
  Reg(&OrBool, TZelScriptOr::StaticClassInfo(), {B}, true);
  Reg(&AndBool, TZelScriptAnd::StaticClassInfo(), {B}, true);
  Reg(&NotBool, TZelScriptNot::StaticClassInfo(), {B});
  RegComparisons(B, &CompareBool<std::greater<>>, &CompareBool<std::less<>>,
                 &CompareBool<std::greater_equal<>>, &CompareBool<std::less_equal<>>,
                 &CompareBool<std::equal_to<>>, &CompareBool<std::not_equal_to<>>);
  Reg(&BoolOfInt, TZelScriptBool::StaticClassInfo(), {I});
  Reg(&BoolOfFloat, TZelScriptBool::StaticClassInfo(), {Fl});
  Reg(&PassThrough, TZelScriptBool::StaticClassInfo(), {B});
  Reg(&BoolOfStr, TZelScriptBool::StaticClassInfo(), {S});

  // Strings.
  Reg(&AddStr, TZelScriptAdd::StaticClassInfo(), {S, S});
  // String comparisons are the only operators besides + that strings get here.
  RegComparisons(S, &CompareStr<std::greater<>>, &CompareStr<std::less<>>, &CompareStr<std::greater_equal<>>,
                 &CompareStr<std::less_equal<>>, &CompareStr<std::equal_to<>>,
                 &CompareStr<std::not_equal_to<>>);
  Reg(&StrOfInt, TZelScriptStringFun::StaticClassInfo(), {I});
  Reg(&StrOfFloat, TZelScriptStringFun::StaticClassInfo(), {Fl});
  Reg(&StrOfBool, TZelScriptStringFun::StaticClassInfo(), {B});
  Reg(&PassThrough, TZelScriptStringFun::StaticClassInfo(), {S});
  Reg(&Writeln, TZelScriptWriteln::StaticClassInfo(), {S});
  Reg(&CharacterFromCode, TZelScriptCharacterFromCode::StaticClassInfo(), {I});

  // Others.
  Reg(&Shortcut, TZelScriptShortcut::StaticClassInfo(), {S});
  // The argument is in degrees and the result in radians, so deg(180) gives pi, ready for the
  // trigonometric functions.
  Reg(&FloatFunction<&DegL>, TZelScriptDeg::StaticClassInfo(), {Fl}, false, &FloatFunctionKernel<&DegL>);
}

} // namespace zelmar
