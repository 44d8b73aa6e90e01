/*
 * Implements the vector and matrix values of the script language, in single and double precision,
 * with the functions and operators that work on them. Most handlers are templates over the value
 * class; they read arguments from A, compute on the records inside and put the result in R.
 * RegisterVectorHandlers links them to function classes for given lists of argument types, and
 * their unchecked casts rely on that match. The two setters instead change their first argument in
 * place and hand it back as a result the slot does not own. Further functions compute orientations
 * and turn values into text.
 */
#include "engine/script/script_vectors.h"

#include <cmath>
#include <cstdint>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/text_utils.h"
#include "engine/math/quaternions.h"
#include "engine/script/script_core_functions.h"

namespace zelmar {

// These definitions tie a script name to a function class. Which arguments a name accepts is
// decided by the Register calls further down, so "vector_get" serves vectors of every size and
// precision registered there.
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptVector, "vector", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptVectorD, "vector_d", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptVectorGet, "vector_get", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptVectorSet, "vector_set", nullptr, "", -1, 1)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptVectorGetCount, "vector_get_count", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptVectorLength, "vector_length", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptVectorSqrLength, "vector_sqr_length", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptVectorDot, "vector_dot", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptVectorCross, "vector_cross", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptGrayscale, "grayscale", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptOrientationFromDirectionUp, "orientation_from_direction_up", nullptr,
                              "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptRotate, "rotate", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptOrientationToDirection, "orientation_to_direction", nullptr, "", -1,
                              0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptOrientationToUp, "orientation_to_up", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptSlerp, "slerp", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptMatrixFun, "matrix", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptMatrixGet, "matrix_get", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptMatrixSet, "matrix_set", nullptr, "", -1, 1)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptMatrixGetCount, "matrix_get_count", nullptr, "", -1, 0)

namespace {

// constinit makes the descriptors ready before any dynamic initialisation, so other static objects
// can use them whatever their order. A new vector or matrix type needs a descriptor here, a
// StaticClassInfo specialisation, an explicit instantiation and a RegisterFunctions call.
constinit TClassInfo Vec2fClass("TZelScriptVec2f", &detail::ZelScriptValueClass,
                                &detail::CreateValue<TZelScriptVec2f>,
                                &detail::IsInstanceOf<TZelScriptVec2f>);
constinit TClassInfo Vec3fClass("TZelScriptVec3f", &detail::ZelScriptValueClass,
                                &detail::CreateValue<TZelScriptVec3f>,
                                &detail::IsInstanceOf<TZelScriptVec3f>);
constinit TClassInfo Vec4fClass("TZelScriptVec4f", &detail::ZelScriptValueClass,
                                &detail::CreateValue<TZelScriptVec4f>,
                                &detail::IsInstanceOf<TZelScriptVec4f>);
constinit TClassInfo Vec2dClass("TZelScriptVec2d", &detail::ZelScriptValueClass,
                                &detail::CreateValue<TZelScriptVec2d>,
                                &detail::IsInstanceOf<TZelScriptVec2d>);
constinit TClassInfo Vec3dClass("TZelScriptVec3d", &detail::ZelScriptValueClass,
                                &detail::CreateValue<TZelScriptVec3d>,
                                &detail::IsInstanceOf<TZelScriptVec3d>);
constinit TClassInfo Vec4dClass("TZelScriptVec4d", &detail::ZelScriptValueClass,
                                &detail::CreateValue<TZelScriptVec4d>,
                                &detail::IsInstanceOf<TZelScriptVec4d>);
constinit TClassInfo Matrix3fClass("TZelScriptMatrix3f", &detail::ZelScriptValueClass,
                                   &detail::CreateValue<TZelScriptMatrix3f>,
                                   &detail::IsInstanceOf<TZelScriptMatrix3f>);
constinit TClassInfo Matrix4fClass("TZelScriptMatrix4f", &detail::ZelScriptValueClass,
                                   &detail::CreateValue<TZelScriptMatrix4f>,
                                   &detail::IsInstanceOf<TZelScriptMatrix4f>);
constinit TClassInfo Matrix3dClass("TZelScriptMatrix3d", &detail::ZelScriptValueClass,
                                   &detail::CreateValue<TZelScriptMatrix3d>,
                                   &detail::IsInstanceOf<TZelScriptMatrix3d>);
constinit TClassInfo Matrix4dClass("TZelScriptMatrix4d", &detail::ZelScriptValueClass,
                                   &detail::CreateValue<TZelScriptMatrix4d>,
                                   &detail::IsInstanceOf<TZelScriptMatrix4d>);

using TArgs = std::span<TZelScriptValue *const>;

// Gives the handlers one common signature, so that Register can take a pointer to any of them. R
// is the result slot, and P tells whether the value in it is owned and has to be freed.
#define ZELMAR_VECTOR_HANDLER(Name)                                                                          \
  void Name([[maybe_unused]] const void *Context, [[maybe_unused]] TZelScriptFunction &F,                    \
            [[maybe_unused]] TArgs A, [[maybe_unused]] TZelScriptValue *&R, [[maybe_unused]] bool &P)

// IntOf, FloatOf and ValueOf cast without a check. They are valid only for an argument whose type
// is fixed by the registered list or has been tested by the handler, as VecSet does.
inline Int64 IntOf(TZelScriptValue *V)
{
  return static_cast<TZelScriptInteger *>(V)->Value();
}
inline Extended FloatOf(TZelScriptValue *V)
{
  return static_cast<TZelScriptFloat *>(V)->Value();
}
template <class TValue> inline const auto &ValueOf(TZelScriptValue *V)
{
  return static_cast<TValue *>(V)->Value();
}
/* The index argument: its low 32 bits, signed. */
inline std::int32_t IndexOf(TZelScriptValue *V)
{
  // Only the low half counts: 4294967295 becomes -1 and fails the range checks of the callers,
  // while 4294967297 becomes 1 and is taken as index 1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<QWord>(IntOf(V))));
}
/* The first step of the in-place setters: the previous result released. */
inline void ReleaseResult(TZelScriptValue *&R, bool &P)
{
  // Only an owned value is freed, since after a setter the slot merely borrows A[0]. Clearing both
  // fields means that an index error thrown later leaves no pointer to a freed object behind.
  if (P)
    FreeOwnedExpression(R);
  R = nullptr;
  P = false;
}

// Vector handlers ---------------------------------------------------------------

template <class V> ZELMAR_VECTOR_HANDLER(VecAdd)
{
  // auto copies the first operand, so the argument itself stays unchanged. With a single argument
  // the loop does not run and the copy is the result.
  auto Sum = ValueOf<V>(A[0]);
  for (std::size_t i = 1; i < A.size(); i++)
    Sum = Sum + ValueOf<V>(A[i]);
  CreateResult<V>(R, P).SetValue(Sum);
}
template <class V> ZELMAR_VECTOR_HANDLER(VecSubtract)
{
  // Folds from the left, (a - b) - c. A single argument comes back unchanged, not negated; the
  // unary minus goes to VecNegate.
  auto Difference = ValueOf<V>(A[0]);
  for (std::size_t i = 1; i < A.size(); i++)
    Difference = Difference - ValueOf<V>(A[i]);
  CreateResult<V>(R, P).SetValue(Difference);
}
template <class V> ZELMAR_VECTOR_HANDLER(VecNegate)
{
  CreateResult<V>(R, P).SetValue(-ValueOf<V>(A[0]));
}
template <class V> bool VecEqual(const typename V::TRecord &X, const typename V::TRecord &Y)
{
  // Compares exactly, without tolerance. A NaN component makes a vector unequal even to itself,
  // and VecNotEqual, as the plain negation, then gives true.
  for (int i = 0; i < V::ElementCount(); i++)
    if (!(X.Data[i] == Y.Data[i]))
      return false;
  return true;
}
template <class V> ZELMAR_VECTOR_HANDLER(VecEqualHandler)
{
  CreateResult<TZelScriptBoolean>(R, P).SetValue(VecEqual<V>(ValueOf<V>(A[0]), ValueOf<V>(A[1])));
}
template <class V> ZELMAR_VECTOR_HANDLER(VecNotEqual)
{
  CreateResult<TZelScriptBoolean>(R, P).SetValue(!VecEqual<V>(ValueOf<V>(A[0]), ValueOf<V>(A[1])));
}
template <class V> ZELMAR_VECTOR_HANDLER(VecTimesScalar)
{
  using T = typename V::TScalar;
  CreateResult<V>(R, P).SetValue(ValueOf<V>(A[0]) * static_cast<T>(FloatOf(A[1])));
}
template <class V> ZELMAR_VECTOR_HANDLER(ScalarTimesVec)
{
  using T = typename V::TScalar;
  CreateResult<V>(R, P).SetValue(ValueOf<V>(A[1]) * static_cast<T>(FloatOf(A[0])));
}
template <class V> ZELMAR_VECTOR_HANDLER(VecDivide)
{
  using T = typename V::TScalar;
  // One division serves all components: dividing by 4 multiplies by 0.25. For a zero divisor IEEE
  // arithmetic gives an infinite reciprocal, and a zero component then becomes NaN.
  const T Reciprocal = T(1) / static_cast<T>(FloatOf(A[1]));
  CreateResult<V>(R, P).SetValue(ValueOf<V>(A[0]) * Reciprocal);
}
template <class V> ZELMAR_VECTOR_HANDLER(VecLerp)
{
  using T = typename V::TScalar;
  using TRec = typename V::TRecord;
  CreateResult<V>(R, P).SetValue(
      TRec::Lerp(static_cast<T>(FloatOf(A[0])), ValueOf<V>(A[1]), ValueOf<V>(A[2])));
}
// The second vector's component when it is >= (max) or <= (min), or unordered.
template <class V, bool Max> ZELMAR_VECTOR_HANDLER(VecMaxMin)
{
  auto Result = ValueOf<V>(A[0]);
  const auto &Second = ValueOf<V>(A[1]);
  // For the max of (1, 5) and (3, 2), 3 replaces 1 because 3 < 1 is false, while 2 < 5 is true and
  // keeps 5, giving (3, 5). The negated test is what lets a NaN on either side select the second
  // vector's component.
  for (int i = 0; i < V::ElementCount(); i++)
    if (Max ? !(Second.Data[i] < Result.Data[i]) : !(Second.Data[i] > Result.Data[i]))
      Result.Data[i] = Second.Data[i];
  CreateResult<V>(R, P).SetValue(Result);
}
template <class V> ZELMAR_VECTOR_HANDLER(VecBuild)
{
  using T = typename V::TScalar;
  typename V::TRecord Result;
  // Reads ElementCount arguments without looking at A.size(), so the registered list must have
  // that length.
  for (int i = 0; i < V::ElementCount(); i++)
    Result.Data[i] = static_cast<T>(FloatOf(A[i]));
  CreateResult<V>(R, P).SetValue(Result);
}
template <class V> ZELMAR_VECTOR_HANDLER(VecGet)
{
  const std::int32_t Index = IndexOf(A[1]);
  // Valid indices run from 0 to ElementCount - 1, so -1 and 3 both fail on a three-element vector.
  // The throw comes before CreateResult, which leaves the result slot as it was.
  if (Index < 0 || Index > V::ElementCount() - 1)
    throw EZelScriptError(
        Format("Invalid index %d for vector_get on %d-element vector", {Index, V::ElementCount()}));
  CreateResult<TZelScriptFloat>(R, P).SetValue(ValueOf<V>(A[0]).Data[Index]);
}
template <class V> ZELMAR_VECTOR_HANDLER(VecSet)
{
  // The old result has to go first because R is about to point at A[0], which the slot does not
  // own. P stays false from here on; if it were true, the next ReleaseResult would free the target
  // vector.
  ReleaseResult(R, P);
  const std::int32_t Index = IndexOf(A[1]);
  if (Index < 0 || Index > V::ElementCount() - 1)
    throw EZelScriptError(
        Format("Invalid index %d for vector_set on %d-element vector", {Index, V::ElementCount()}));
  auto &Target = static_cast<V &>(*A[0]);
  auto Value = Target.Value();
  // The value may be an integer: the registry's promotion would turn the index into a float too.
  const Extended Component = A[2]->ClassInfo().InheritsFrom(TZelScriptInteger::StaticClassInfo())
                                 ? static_cast<Extended>(IntOf(A[2]))
                                 : FloatOf(A[2]);
  Value.Data[Index] = static_cast<typename V::TScalar>(Component);
  Target.SetValue(Value);
  R = A[0];
}
template <class V> ZELMAR_VECTOR_HANDLER(VecGetCount)
{
  CreateResult<TZelScriptInteger>(R, P).SetValue(V::ElementCount());
}
template <class V> ZELMAR_VECTOR_HANDLER(VecLength)
{
  CreateResult<TZelScriptFloat>(R, P).SetValue(ValueOf<V>(A[0]).Length());
}
template <class V> ZELMAR_VECTOR_HANDLER(VecSqrLength)
{
  CreateResult<TZelScriptFloat>(R, P).SetValue(ValueOf<V>(A[0]).LengthSqr());
}
template <class V> ZELMAR_VECTOR_HANDLER(VecDot)
{
  using TRec = typename V::TRecord;
  CreateResult<TZelScriptFloat>(R, P).SetValue(TRec::DotProduct(ValueOf<V>(A[0]), ValueOf<V>(A[1])));
}
template <class V> ZELMAR_VECTOR_HANDLER(VecCross)
{
  using TRec = typename V::TRecord;
  CreateResult<V>(R, P).SetValue(TRec::CrossProduct(ValueOf<V>(A[0]), ValueOf<V>(A[1])));
}

// Functions on single-precision colours and rotations -----------------------------

ZELMAR_VECTOR_HANDLER(Grayscale)
{
  const TVector3 &C = ValueOf<TZelScriptVec3f>(A[0]);
  // The weights add up to 1, so white (1, 1, 1) gives about 1 and pure green (0, 1, 0) about
  // 0.715. The sum is formed as Extended and narrowed to Single at the end; components outside 0
  // to 1 are not clamped.
  const Extended Gray = 0.212671L * C.X + 0.71516L * C.Y + 0.072169L * C.Z;
  CreateResult<TZelScriptFloat>(R, P).SetValue(static_cast<Single>(Gray));
}
ZELMAR_VECTOR_HANDLER(OrientationFromDirectionUpHandler)
{
  const TVector3 &Direction = ValueOf<TZelScriptVec3f>(A[0]);
  // Copied because MakeVectorOrthogonal adjusts it in place and the argument must not change.
  // ScriptOrientationFromDirectionUp can only reach an up vector perpendicular to the direction,
  // so this step comes first.
  TVector3 Up = ValueOf<TZelScriptVec3f>(A[1]);
  MakeVectorOrthogonal(Up, Direction);
  CreateResult<TZelScriptVec4f>(R, P).SetValue(ScriptOrientationFromDirectionUp(Direction, Up));
}
TVector3 RotateChecked(const TVector4 &Rotation, const TVector3 &Point)
{
  // XYZ is the axis of the rotation. A zero axis defines no rotation, so the point comes back
  // unchanged with a warning instead of an error; orientation_to_direction then gives (0, 0, -1).
  if (Rotation.XYZ.IsZero()) {
    WriteWarning("ZelmarScript", "Rotation around zero vector");
    return Point;
  }
  return RotatePointAroundAxis(Rotation, Point);
}
ZELMAR_VECTOR_HANDLER(Rotate)
{
  CreateResult<TZelScriptVec3f>(R, P).SetValue(
      RotateChecked(ValueOf<TZelScriptVec4f>(A[0]), ValueOf<TZelScriptVec3f>(A[1])));
}
ZELMAR_VECTOR_HANDLER(OrientationToDirection)
{
  // An orientation is a rotation away from the default direction (0, 0, -1) and the default up (0,
  // 1, 0). The constants here and in OrientationToUp must match those in
  // ScriptOrientationFromDirectionUp, or converting there and back would no longer agree.
  CreateResult<TZelScriptVec3f>(R, P).SetValue(RotateChecked(ValueOf<TZelScriptVec4f>(A[0]), {0, 0, -1}));
}
ZELMAR_VECTOR_HANDLER(OrientationToUp)
{
  CreateResult<TZelScriptVec3f>(R, P).SetValue(RotateChecked(ValueOf<TZelScriptVec4f>(A[0]), {0, 1, 0}));
}
ZELMAR_VECTOR_HANDLER(Slerp)
{
  CreateResult<TZelScriptVec4f>(R, P).SetValue(SLerp(
      static_cast<Single>(FloatOf(A[0])), ValueOf<TZelScriptVec4f>(A[1]), ValueOf<TZelScriptVec4f>(A[2])));
}

// Matrix handlers -------------------------------------------------------------------

template <class M> ZELMAR_VECTOR_HANDLER(MatAdd)
{
  auto Sum = ValueOf<M>(A[0]);
  for (std::size_t i = 1; i < A.size(); i++)
    Sum = Sum + ValueOf<M>(A[i]);
  CreateResult<M>(R, P).SetValue(Sum);
}
template <class M> ZELMAR_VECTOR_HANDLER(MatSubtract)
{
  auto Difference = ValueOf<M>(A[0]);
  for (std::size_t i = 1; i < A.size(); i++)
    Difference = Difference - ValueOf<M>(A[i]);
  CreateResult<M>(R, P).SetValue(Difference);
}
template <class M> ZELMAR_VECTOR_HANDLER(MatNegate)
{
  CreateResult<M>(R, P).SetValue(-ValueOf<M>(A[0]));
}
// One handler for the four tuples, told apart at run time.
template <class M> ZELMAR_VECTOR_HANDLER(MatMultiply)
{
  using T = typename M::TScalar;
  using TColumn = typename M::TColumn;
  // The size test guards the looks at A[1], because the variadic list also admits a single
  // argument. Two matrices fail all three tests and reach the general product at the end.
  const TClassInfo &FloatClass = TZelScriptFloat::StaticClassInfo();
  if (A.size() == 2 && A[0]->ClassInfo().InheritsFrom(FloatClass) &&
      A[1]->ClassInfo().InheritsFrom(M::StaticClassInfo())) {
    CreateResult<M>(R, P).SetValue(ValueOf<M>(A[1]) * static_cast<T>(FloatOf(A[0])));
    return;
  }
  if (A.size() == 2 && A[1]->ClassInfo().InheritsFrom(FloatClass)) {
    CreateResult<M>(R, P).SetValue(ValueOf<M>(A[0]) * static_cast<T>(FloatOf(A[1])));
    return;
  }
  if (A.size() == 2 && A[1]->ClassInfo().InheritsFrom(TColumn::StaticClassInfo())) {
    CreateResult<TColumn>(R, P).SetValue(ValueOf<M>(A[0]) * ValueOf<TColumn>(A[1]));
    return;
  }
  // Multiplies from the left and keeps the order of the operands, since matrix products do not
  // commute. A single matrix is returned as a copy.
  auto Product = ValueOf<M>(A[0]);
  for (std::size_t i = 1; i < A.size(); i++)
    Product = Product * ValueOf<M>(A[i]);
  CreateResult<M>(R, P).SetValue(Product);
}
template <class M> ZELMAR_VECTOR_HANDLER(MatDivide)
{
  using T = typename M::TScalar;
  // The reciprocal is taken as Extended and narrowed afterwards, whereas VecDivide narrows the
  // divisor first, so the two can round differently.
  const T Reciprocal = static_cast<T>(1.0L / FloatOf(A[1]));
  CreateResult<M>(R, P).SetValue(ValueOf<M>(A[0]) * Reciprocal);
}
template <class M> ZELMAR_VECTOR_HANDLER(MatLerp)
{
  using T = typename M::TScalar;
  using TRec = typename M::TRecord;
  CreateResult<M>(R, P).SetValue(
      TRec::Lerp(static_cast<T>(FloatOf(A[0])), ValueOf<M>(A[1]), ValueOf<M>(A[2])));
}
template <class M> ZELMAR_VECTOR_HANDLER(MatEqual)
{
  using TRec = typename M::TRecord;
  CreateResult<TZelScriptBoolean>(R, P).SetValue(TRec::PerfectlyEquals(ValueOf<M>(A[0]), ValueOf<M>(A[1])));
}
template <class M> ZELMAR_VECTOR_HANDLER(MatNotEqual)
{
  using TRec = typename M::TRecord;
  CreateResult<TZelScriptBoolean>(R, P).SetValue(!TRec::PerfectlyEquals(ValueOf<M>(A[0]), ValueOf<M>(A[1])));
}
template <class M> ZELMAR_VECTOR_HANDLER(MatBuild)
{
  using TColumn = typename M::TColumn;
  typename M::TRecord Result;
  // The arguments are columns, not rows: the first vector becomes column 0.
  for (int i = 0; i < M::ColumnCount(); i++)
    Result.SetColumns(i, ValueOf<TColumn>(A[i]));
  CreateResult<M>(R, P).SetValue(Result);
}
template <class M> ZELMAR_VECTOR_HANDLER(MatGet)
{
  using TColumn = typename M::TColumn;
  const std::int32_t Index = IndexOf(A[1]);
  // The index counts columns, so a 4-column matrix takes 0 to 3, and the result is a whole column.
  // A single element needs vector_get on that column.
  if (Index < 0 || Index > M::ColumnCount() - 1)
    throw EZelScriptError(
        Format("Invalid index %d for matrix_get on %d-column matrix", {Index, M::ColumnCount()}));
  CreateResult<TColumn>(R, P).SetValue(ValueOf<M>(A[0]).Columns(Index));
}
template <class M> ZELMAR_VECTOR_HANDLER(MatSet)
{
  using TColumn = typename M::TColumn;
  // As in VecSet, the slot is emptied first because it ends up borrowing A[0]. The only list
  // registered for this handler fixes the third argument as a column, so it is cast without a
  // test.
  ReleaseResult(R, P);
  const std::int32_t Index = IndexOf(A[1]);
  if (Index < 0 || Index > M::ColumnCount() - 1)
    throw EZelScriptError(
        Format("Invalid index %d for matrix_set on %d-column matrix", {Index, M::ColumnCount()}));
  auto &Target = static_cast<M &>(*A[0]);
  auto Value = Target.Value();
  Value.SetColumns(Index, ValueOf<TColumn>(A[2]));
  Target.SetValue(Value);
  R = A[0];
}
template <class M> ZELMAR_VECTOR_HANDLER(MatGetCount)
{
  CreateResult<TZelScriptInteger>(R, P).SetValue(M::ColumnCount());
}

// Adds one overload of Function for the given argument types. The span covers the caller's
// initializer list, which is guaranteed to live only until this call returns. Variadic is set for
// handlers that loop over A.size().
void Register(TZelScriptHandlerCode Code, const TClassInfo &Function,
              std::initializer_list<TZelScriptValueClass> Classes, bool Variadic = false)
{
  FunctionHandlers().RegisterHandler({Code, nullptr, nullptr}, Function,
                                     std::span<const TZelScriptValueClass>(Classes.begin(), Classes.size()),
                                     Variadic);
}

// Components are separated by spaces, whereas the parser wants commas between arguments, so this
// text cannot be parsed back as a "vector" call.
template <class TRec> std::string VectorText(const TRec &V)
{
  std::string Text = "vector(";
  for (int i = 0; i < TRec::Count; i++) {
    if (i > 0)
      Text += ' ';
    Text += FloatToStrWithDot(V.Data[i]);
  }
  return Text + ")";
}
template <class TRec> std::string MatrixText(const TRec &M)
{
  std::string Text = "matrix(";
  for (int i = 0; i < TRec::Size; i++) {
    if (i > 0)
      Text += ' ';
    Text += VectorText(M.Columns(i));
  }
  return Text + ")";
}
// Leaves Text untouched unless the type matches, which lets ScriptVectorValueText try one type
// after another.
template <class V> bool VectorTextOf(TZelScriptValue *Value, std::string &Text)
{
  auto Vec = dynamic_cast<V *>(Value);
  if (Vec)
    Text = VectorText(Vec->Value());
  return Vec != nullptr;
}
template <class M> bool MatrixTextOf(TZelScriptValue *Value, std::string &Text)
{
  auto Mat = dynamic_cast<M *>(Value);
  if (Mat)
    Text = MatrixText(Mat->Value());
  return Mat != nullptr;
}

} // namespace

template <> const TClassInfo &TZelScriptVec2f::StaticClassInfo()
{
  return Vec2fClass;
}
template <> const TClassInfo &TZelScriptVec3f::StaticClassInfo()
{
  return Vec3fClass;
}
template <> const TClassInfo &TZelScriptVec4f::StaticClassInfo()
{
  return Vec4fClass;
}
template <> const TClassInfo &TZelScriptVec2d::StaticClassInfo()
{
  return Vec2dClass;
}
template <> const TClassInfo &TZelScriptVec3d::StaticClassInfo()
{
  return Vec3dClass;
}
template <> const TClassInfo &TZelScriptVec4d::StaticClassInfo()
{
  return Vec4dClass;
}
template <> const TClassInfo &TZelScriptMatrix3f::StaticClassInfo()
{
  return Matrix3fClass;
}
template <> const TClassInfo &TZelScriptMatrix4f::StaticClassInfo()
{
  return Matrix4fClass;
}
template <> const TClassInfo &TZelScriptMatrix3d::StaticClassInfo()
{
  return Matrix3dClass;
}
template <> const TClassInfo &TZelScriptMatrix4d::StaticClassInfo()
{
  return Matrix4dClass;
}

template <class TRec> void TZelScriptVec<TRec>::AssignValue(TZelScriptValue &Source)
{
  // The vector classes derive directly from the value class, not from each other, so a
  // TZelScriptVec3d cannot be assigned to a TZelScriptVec3f, nor a three-element vector to a
  // four-element one. The cast below relies on RaiseAssignError not returning.
  if (!Source.ClassInfo().InheritsFrom(StaticClassInfo()))
    RaiseAssignError(Source);
  SetValue(static_cast<TZelScriptVec &>(Source).Value());
}

template <class TRec> void TZelScriptVec<TRec>::RegisterFunctions()
{
  using V = TZelScriptVec;
  const TZelScriptValueClass C = &StaticClassInfo();
  const TZelScriptValueClass Fl = &TZelScriptFloat::StaticClassInfo();
  const TZelScriptValueClass I = &TZelScriptInteger::StaticClassInfo();
  Register(&VecAdd<V>, TZelScriptAdd::StaticClassInfo(), {C}, true);
  Register(&VecSubtract<V>, TZelScriptSubtract::StaticClassInfo(), {C}, true);
  Register(&VecNegate<V>, TZelScriptNegate::StaticClassInfo(), {C});
  Register(&VecEqualHandler<V>, TZelScriptEqual::StaticClassInfo(), {C, C});
  Register(&VecNotEqual<V>, TZelScriptNotEqual::StaticClassInfo(), {C, C});
  Register(&VecTimesScalar<V>, TZelScriptMultiply::StaticClassInfo(), {C, Fl});
  Register(&ScalarTimesVec<V>, TZelScriptMultiply::StaticClassInfo(), {Fl, C});
  Register(&VecDivide<V>, TZelScriptFloatDivide::StaticClassInfo(), {C, Fl});
  Register(&VecLerp<V>, TZelScriptLerp::StaticClassInfo(), {Fl, C, C});
  Register(&VecMaxMin<V, true>, TZelScriptMax::StaticClassInfo(), {C, C});
  Register(&VecMaxMin<V, false>, TZelScriptMin::StaticClassInfo(), {C, C});
  // The scalar type picks the script name: "vector" builds single precision and "vector_d" double.
  // The number of floats listed below must equal TRec::Count, because VecBuild reads that many.
  const TClassInfo &Builder = std::is_same_v<TScalar, Single> ? TZelScriptVector::StaticClassInfo()
                                                              : TZelScriptVectorD::StaticClassInfo();
  if constexpr (TRec::Count == 2)
    Register(&VecBuild<V>, Builder, {Fl, Fl});
  else if constexpr (TRec::Count == 3)
    Register(&VecBuild<V>, Builder, {Fl, Fl, Fl});
  else
    Register(&VecBuild<V>, Builder, {Fl, Fl, Fl, Fl});
  Register(&VecGet<V>, TZelScriptVectorGet::StaticClassInfo(), {C, I});
  Register(&VecSet<V>, TZelScriptVectorSet::StaticClassInfo(), {C, I, Fl});
  // A second list for an integer value, so that vector_set(v, 0, 1) matches without promotion.
  // This is why VecSet tests the type of its third argument.
  Register(&VecSet<V>, TZelScriptVectorSet::StaticClassInfo(), {C, I, I});
  Register(&VecGetCount<V>, TZelScriptVectorGetCount::StaticClassInfo(), {C});
  Register(&VecLength<V>, TZelScriptVectorLength::StaticClassInfo(), {C});
  Register(&VecSqrLength<V>, TZelScriptVectorSqrLength::StaticClassInfo(), {C});
  Register(&VecDot<V>, TZelScriptVectorDot::StaticClassInfo(), {C, C});
}

template <class TRec> void TZelScriptMatrix<TRec>::AssignValue(TZelScriptValue &Source)
{
  if (!Source.ClassInfo().InheritsFrom(StaticClassInfo()))
    RaiseAssignError(Source);
  SetValue(static_cast<TZelScriptMatrix &>(Source).Value());
}

template <class TRec> void TZelScriptMatrix<TRec>::RegisterFunctions()
{
  using M = TZelScriptMatrix;
  const TZelScriptValueClass C = &StaticClassInfo();
  const TZelScriptValueClass Col = &TColumn::StaticClassInfo();
  const TZelScriptValueClass Fl = &TZelScriptFloat::StaticClassInfo();
  const TZelScriptValueClass I = &TZelScriptInteger::StaticClassInfo();
  Register(&MatAdd<M>, TZelScriptAdd::StaticClassInfo(), {C}, true);
  Register(&MatSubtract<M>, TZelScriptSubtract::StaticClassInfo(), {C}, true);
  Register(&MatNegate<M>, TZelScriptNegate::StaticClassInfo(), {C});
  Register(&MatMultiply<M>, TZelScriptMultiply::StaticClassInfo(), {C, Fl});
  Register(&MatMultiply<M>, TZelScriptMultiply::StaticClassInfo(), {Fl, C});
  Register(&MatMultiply<M>, TZelScriptMultiply::StaticClassInfo(), {C, Col});
  // Covers products of one or more matrices. The lists above take scalars and columns only in
  // pairs with one matrix, and none has a column on the left, so vector times matrix is not
  // offered here.
  Register(&MatMultiply<M>, TZelScriptMultiply::StaticClassInfo(), {C}, true);
  Register(&MatDivide<M>, TZelScriptFloatDivide::StaticClassInfo(), {C, Fl});
  Register(&MatLerp<M>, TZelScriptLerp::StaticClassInfo(), {Fl, C, C});
  Register(&MatEqual<M>, TZelScriptEqual::StaticClassInfo(), {C, C});
  Register(&MatNotEqual<M>, TZelScriptNotEqual::StaticClassInfo(), {C, C});
  if constexpr (TRec::Size == 3)
    Register(&MatBuild<M>, TZelScriptMatrixFun::StaticClassInfo(), {Col, Col, Col});
  else
    Register(&MatBuild<M>, TZelScriptMatrixFun::StaticClassInfo(), {Col, Col, Col, Col});
  Register(&MatGet<M>, TZelScriptMatrixGet::StaticClassInfo(), {C, I});
  Register(&MatSet<M>, TZelScriptMatrixSet::StaticClassInfo(), {C, I, Col});
  Register(&MatGetCount<M>, TZelScriptMatrixGetCount::StaticClassInfo(), {C});
}

// Emits the members defined in this file for the supported types; without these lines other files
// would find no definition to link against.
template class TZelScriptVec<TVector2>;
template class TZelScriptVec<TVector3>;
template class TZelScriptVec<TVector4>;
template class TZelScriptVec<TVector2Double>;
template class TZelScriptVec<TVector3Double>;
template class TZelScriptVec<TVector4Double>;
template class TZelScriptMatrix<TMatrix3>;
template class TZelScriptMatrix<TMatrix4>;
template class TZelScriptMatrix<TMatrix3Double>;
template class TZelScriptMatrix<TMatrix4Double>;

// Builds the result from two rotations: Q1 turns the default direction onto Dir, and Q2 then turns
// around Dir until the up vectors meet. Up must already be perpendicular to Direction, which is
// the caller's duty; the script handler sees to it.
TVector4 ScriptOrientationFromDirectionUp(const TVector3 &Direction, const TVector3 &Up)
{
  const TVector3 DefaultDirection(0, 0, -1);
  const TVector3 DefaultUp(0, 1, 0);
  const TVector3 Dir = Direction.IsPerfectlyZero() ? Direction : Direction.Normalize();
  const TVector3 NewUp = Up.IsPerfectlyZero() ? Up : Up.Normalize();

  TVector3 Axis = TVector3::CrossProduct(DefaultDirection, Dir);
  // The cross product vanishes when Dir is parallel to the default direction, so a substitute axis
  // is needed. For Dir (0, 0, 1) the cosine is -1 and the result is a half turn around (0, 1, 0);
  // for (0, 0, -1) the angle is 0 and the axis does not matter.
  Axis = Axis.IsZero() ? DefaultUp : Axis.Normalize();
  Single Cos = TVector3::DotProduct(DefaultDirection, Dir);
  // Rounding can push the cosine of two unit vectors just past 1, where acos returns NaN.
  Cos = Cos < -1 ? -1 : (Cos > 1 ? 1 : Cos);
  const TQuaternion Q1 = QuatFromAxisAngle(Axis, std::acos(Cos), false);

  const TVector3 U = Q1.Rotate(DefaultUp);
  TVector3 Axis2 = Dir;
  // acos yields an angle from 0 to pi without a sign, so the sense of the turn goes into the axis.
  // For Direction (0, 0, -1) and Up (1, 0, 0), U is (0, 1, 0) and its cross product with NewUp is
  // (0, 0, -1); the dot product with Dir is 1, so the quarter turn goes around Dir itself.
  if (TVector3::DotProduct(TVector3::CrossProduct(U, NewUp), Dir) < 0)
    Axis2 = -Dir;
  Single Cos2 = TVector3::DotProduct(U, NewUp);
  Cos2 = Cos2 < -1 ? -1 : (Cos2 > 1 ? 1 : Cos2);
  const TQuaternion Q2 = QuatFromAxisAngle(Axis2, std::acos(Cos2), false);

  TVector4 Result = (Q2 * Q1).ToAxisAngle();
  // Without a turn the axis carries no meaning; a fixed non-zero one keeps RotateChecked from
  // warning about a zero vector.
  if (Result.W == 0)
    Result = TVector4(0, 0, 1, 0);
  return Result;
}

// The cross product is registered here and not in RegisterFunctions because it is offered only for
// three components. Grayscale and the rotation functions take single precision only.
void RegisterVectorHandlers()
{
  const TZelScriptValueClass V3f = &TZelScriptVec3f::StaticClassInfo();
  const TZelScriptValueClass V4f = &TZelScriptVec4f::StaticClassInfo();
  const TZelScriptValueClass V3d = &TZelScriptVec3d::StaticClassInfo();
  const TZelScriptValueClass Fl = &TZelScriptFloat::StaticClassInfo();
  TZelScriptVec2f::RegisterFunctions();
  TZelScriptVec3f::RegisterFunctions();
  TZelScriptVec4f::RegisterFunctions();
  Register(&VecCross<TZelScriptVec3f>, TZelScriptVectorCross::StaticClassInfo(), {V3f, V3f});
  Register(&Grayscale, TZelScriptGrayscale::StaticClassInfo(), {V3f});
  Register(&OrientationFromDirectionUpHandler, TZelScriptOrientationFromDirectionUp::StaticClassInfo(),
           {V3f, V3f});
  Register(&Rotate, TZelScriptRotate::StaticClassInfo(), {V4f, V3f});
  Register(&OrientationToDirection, TZelScriptOrientationToDirection::StaticClassInfo(), {V4f});
  Register(&OrientationToUp, TZelScriptOrientationToUp::StaticClassInfo(), {V4f});
  Register(&Slerp, TZelScriptSlerp::StaticClassInfo(), {Fl, V4f, V4f});
  TZelScriptMatrix3f::RegisterFunctions();
  TZelScriptMatrix4f::RegisterFunctions();
  TZelScriptVec2d::RegisterFunctions();
  TZelScriptVec3d::RegisterFunctions();
  TZelScriptVec4d::RegisterFunctions();
  Register(&VecCross<TZelScriptVec3d>, TZelScriptVectorCross::StaticClassInfo(), {V3d, V3d});
  TZelScriptMatrix3d::RegisterFunctions();
  TZelScriptMatrix4d::RegisterFunctions();
}

// Stops at the first type that matches. False means that Value is none of these types, or null,
// and Text is then unchanged.
bool ScriptVectorValueText(TZelScriptValue *Value, std::string &Text)
{
  return VectorTextOf<TZelScriptVec2f>(Value, Text) || VectorTextOf<TZelScriptVec3f>(Value, Text) ||
         VectorTextOf<TZelScriptVec4f>(Value, Text) || VectorTextOf<TZelScriptVec2d>(Value, Text) ||
         VectorTextOf<TZelScriptVec3d>(Value, Text) || VectorTextOf<TZelScriptVec4d>(Value, Text) ||
         MatrixTextOf<TZelScriptMatrix3f>(Value, Text) || MatrixTextOf<TZelScriptMatrix4f>(Value, Text) ||
         MatrixTextOf<TZelScriptMatrix3d>(Value, Text) || MatrixTextOf<TZelScriptMatrix4d>(Value, Text);
}

} // namespace zelmar
