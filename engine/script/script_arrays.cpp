/*
 * Implements the script functions that build, read, resize, join and print typed arrays, that
 * treat strings as arrays of bytes, and that evaluate splines. One set of handler templates is
 * instantiated for each list type, and RegisterFunctions ties each instantiation to the argument
 * classes it accepts; the handlers rely on that match when they cast their arguments with
 * static_cast. Handlers that compute a value write it into an object from CreateResult, while the
 * setters drop the previous result, change their first argument in place and return that same
 * object. Growth is checked against the script limits before it happens, so a refused request
 * throws with the array or string unchanged.
 */
#include "engine/script/script_arrays.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/text_utils.h"
#include "engine/math/splines.h"
#include "engine/script/script_core_functions.h"

namespace zelmar {

ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptArrayFun, "array", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptArrayD, "array_d", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptArrayGetCount, "array_get_count", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptArraySetCount, "array_set_count", nullptr, "", -1, 1)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptArrayGet, "array_get", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptArraySet, "array_set", nullptr, "", -1, 1)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptCatmullRomSpline, "catmull_rom_spline", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptHermiteSpline, "hermite_spline", nullptr, "", -1, 0)
ZELMAR_DEFINE_SCRIPT_FUNCTION(TZelScriptHermiteTenseSpline, "hermite_tense_spline", nullptr, "", -1, 0)

namespace {

// Pasting the list name gives each kind its own object, such as TInt32ListArrayClass, which the
// StaticClassInfo specialisations further down return by that name. constinit makes the compiler
// refuse any of them that would need run-time initialisation, so they can be used from other
// static initialisers.
#define ZELMAR_SCRIPT_ARRAY_CLASS(List, Name)                                                                \
  constinit TClassInfo List##ArrayClass(Name, &detail::ZelScriptValueClass,                                  \
                                        &detail::CreateValue<TZelScriptArray<List>>,                         \
                                        &detail::IsInstanceOf<TZelScriptArray<List>>);
// A list type in ZELMAR_SCRIPT_ARRAY_KINDS needs a line here too: without it the name that
// StaticClassInfo returns does not exist and the build fails.
ZELMAR_SCRIPT_ARRAY_CLASS(TInt32List, "TZelScriptInt32Array")
ZELMAR_SCRIPT_ARRAY_CLASS(TSingleList, "TZelScriptSingleArray")
ZELMAR_SCRIPT_ARRAY_CLASS(TDoubleList, "TZelScriptDoubleArray")
ZELMAR_SCRIPT_ARRAY_CLASS(TBooleanList, "TZelScriptBooleanArray")
ZELMAR_SCRIPT_ARRAY_CLASS(TZelmarStringList, "TZelScriptStringArray")
ZELMAR_SCRIPT_ARRAY_CLASS(TVector2List, "TZelScriptVec2fArray")
ZELMAR_SCRIPT_ARRAY_CLASS(TVector3List, "TZelScriptVec3fArray")
ZELMAR_SCRIPT_ARRAY_CLASS(TVector4List, "TZelScriptVec4fArray")
ZELMAR_SCRIPT_ARRAY_CLASS(TVector2DoubleList, "TZelScriptVec2dArray")
ZELMAR_SCRIPT_ARRAY_CLASS(TVector3DoubleList, "TZelScriptVec3dArray")
ZELMAR_SCRIPT_ARRAY_CLASS(TVector4DoubleList, "TZelScriptVec4dArray")
ZELMAR_SCRIPT_ARRAY_CLASS(TMatrix3List, "TZelScriptMatrix3fArray")
ZELMAR_SCRIPT_ARRAY_CLASS(TMatrix4List, "TZelScriptMatrix4fArray")
ZELMAR_SCRIPT_ARRAY_CLASS(TMatrix3DoubleList, "TZelScriptMatrix3dArray")
ZELMAR_SCRIPT_ARRAY_CLASS(TMatrix4DoubleList, "TZelScriptMatrix4dArray")
#undef ZELMAR_SCRIPT_ARRAY_CLASS

using TArgs = std::span<TZelScriptValue *const>;

// The one signature that Register accepts. A holds the arguments, R is the result slot kept
// between calls, and P tells whether R is owned through that slot and so has to be freed. The
// macro can follow a template header, which is how the handlers per list type are made.
#define ZELMAR_ARRAY_HANDLER(Name)                                                                           \
  void Name([[maybe_unused]] const void *Context, [[maybe_unused]] TZelScriptFunction &F,                    \
            [[maybe_unused]] TArgs A, [[maybe_unused]] TZelScriptValue *&R, [[maybe_unused]] bool &P)

inline Int64 IntOf(TZelScriptValue *V)
{
  // The cast is unchecked: V must be an integer value, guaranteed by the registered argument
  // classes or by a prior IsInteger.
  return static_cast<TZelScriptInteger *>(V)->Value();
}
inline Extended FloatOf(TZelScriptValue *V)
{
  return static_cast<TZelScriptFloat *>(V)->Value();
}
inline bool IsInteger(TZelScriptValue *V)
{
  return V->ClassInfo().InheritsFrom(TZelScriptInteger::StaticClassInfo());
}
// Keeps the low 32 bits and reads them as signed: 4294967297 becomes 1 and 2147483648 becomes
// -2147483648. Range checks on an index see the value after this step.
inline std::int32_t Low32(Int64 Value)
{
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<QWord>(Value)));
}
inline void ReleaseResult(TZelScriptValue *&R, bool &P)
{
  // R may be a borrowed argument left by an earlier setter call, which must not be freed here; P
  // is false then. Both are cleared so that a handler that throws afterwards leaves no dangling
  // pointer in the slot.
  if (P)
    FreeOwnedExpression(R);
  R = nullptr;
  P = false;
}

// String lists take their own path throughout: their items are reached through Strings and
// SetStrings instead of ItemsArray, and their size in bytes depends on the texts as well as on the
// count.
template <class TList> constexpr bool IsStringList = std::is_same_v<TList, TZelmarStringList>;

// The item type of the struct lists.
template <class TList> struct TItemOf {
  using T = std::remove_cv_t<std::remove_pointer_t<decltype(std::declval<const TList &>().ItemsArray())>>;
};
// The size of the std::string object is what each string item costs in the byte budget; its text
// is counted on top of that.
template <> struct TItemOf<TZelmarStringList> {
  using T = std::string;
};

[[noreturn]] void RaiseArrayTooLarge(QWord Bytes)
{
  throw EZelScriptLimitError(Format("ZelmarScript array of %d bytes exceeds the limit of %d bytes",
                                    {Bytes, Limits().ScriptMaxArrayBytes}));
}

/* Bytes of Count items (the texts of strings not included), checked against the budget. */
template <class TList> void CheckArrayCount(QWord Count)
{
  const QWord ItemSize = sizeof(typename TItemOf<TList>::T);
  const QWord Limit = static_cast<QWord>(Limits().ScriptMaxArrayBytes);
  // Dividing the limit avoids a product that could wrap. With 12-byte items and a limit of 100
  // bytes the quotient is 8, so 8 items (96 bytes) pass and 9 (108 bytes) are refused. The product
  // is formed only for the message, and is replaced by the largest QWord when it would not fit.
  if (Count > Limit / ItemSize)
    RaiseArrayTooLarge(Count > std::numeric_limits<QWord>::max() / ItemSize
                           ? std::numeric_limits<QWord>::max()
                           : Count * ItemSize);
}

/* Bytes of the texts of a string list. */
QWord TextBytes(const TZelmarStringList &List)
{
  QWord Bytes = 0;
  for (const std::string &S : List)
    Bytes += S.size();
  return Bytes;
}

/* Whether Count items with Text bytes of texts fit. */
template <class TList> void CheckArrayBytes(QWord Count, QWord Text)
{
  // Must come first: once it passes, Count times the item size is at most the limit, so the
  // product below cannot wrap. A total exactly equal to the limit is accepted.
  CheckArrayCount<TList>(Count);
  const QWord Bytes = Count * sizeof(typename TItemOf<TList>::T) + Text;
  if (Bytes > static_cast<QWord>(Limits().ScriptMaxArrayBytes))
    RaiseArrayTooLarge(Bytes);
}

template <class TList> Int64 ListCount(const TList &L)
{
  return static_cast<Int64>(L.Count());
}

template <class TList> void ListResize(TList &L, Int64 Count)
{
  // A string list is adjusted one item at a time at its end, so the items that remain keep their
  // positions and texts, and added items are empty strings.
  if constexpr (IsStringList<TList>) {
    while (L.Count() > Count)
      L.Delete(L.Count() - 1);
    while (L.Count() < Count)
      L.Add("");
  } else
    L.SetCount(Count);
}

template <class TList> void ListAppend(TList &L, const TList &Other)
{
  if constexpr (IsStringList<TList>)
    L.AddStrings(Other);
  else
    L.AddList(Other);
}

/* The item stored for an element value (an integer also stands for a float). */
template <class TList> typename TItemOf<TList>::T ItemOf(TZelScriptValue *V)
{
  using T = typename TItemOf<TList>::T;
  using TElement = typename TZelScriptArray<TList>::TElement;
  // Int32 items keep only the low 32 bits, so 4294967295 is stored as -1. Float lists accept an
  // integer element as well, because array_set is also registered for them with an integer value;
  // casting that one with FloatOf would read it as the wrong class.
  if constexpr (std::is_same_v<TList, TInt32List>)
    return Low32(IntOf(V));
  else if constexpr (std::is_same_v<TList, TSingleList> || std::is_same_v<TList, TDoubleList>)
    return static_cast<T>(IsInteger(V) ? static_cast<Extended>(IntOf(V)) : FloatOf(V));
  else
    return static_cast<TElement *>(V)->Value();
}

// Does no range check: Index must already be known to lie within the list.
template <class TList> void ListSet(TList &L, Int64 Index, TZelScriptValue *V)
{
  if constexpr (IsStringList<TList>)
    L.SetStrings(Integer(Index), ItemOf<TList>(V));
  else
    L.ItemsArray()[Index] = ItemOf<TList>(V);
}

template <class TList>
void ElementSet(typename TZelScriptArray<TList>::TElement &Element, const TList &L, Int64 Index)
{
  if constexpr (IsStringList<TList>)
    Element.SetValue(L.Strings(Integer(Index)));
  else
    Element.SetValue(L.ItemsArray()[Index]);
}

// Array handlers --------------------------------------------------------------------

template <class TList> ZELMAR_ARRAY_HANDLER(HandleArray)
{
  using TArr = TZelScriptArray<TList>;
  // Texts are added up before anything is built, because they take memory beyond the items
  // themselves. For the other list types this stays 0 and only the count matters.
  QWord Text = 0;
  if constexpr (IsStringList<TList>)
    for (TZelScriptValue *V : A)
      Text += static_cast<TZelScriptString *>(V)->Value().size();
  CheckArrayBytes<TList>(A.size(), Text);
  auto &Result = CreateResult<TArr>(R, P);
  TList &L = Result.Value();
  // The result object can be one kept from an earlier evaluation with another count, so it is
  // brought to the right size and then every item is overwritten.
  ListResize(L, Int64(A.size()));
  for (std::size_t i = 0; i < A.size(); i++)
    ListSet(L, Int64(i), A[i]);
  // The items were written through the reference from Value(), not through SetValue, so the value
  // is marked as assigned explicitly.
  Result.SetValueAssigned(true);
}

template <class TList> ZELMAR_ARRAY_HANDLER(HandleArrayGetCount)
{
  CreateResult<TZelScriptInteger>(R, P).SetValue(
      ListCount(static_cast<TZelScriptArray<TList> *>(A[0])->Value()));
}

template <class TList> ZELMAR_ARRAY_HANDLER(HandleArraySetCount)
{
  ReleaseResult(R, P);
  auto &Array = static_cast<TZelScriptArray<TList> &>(*A[0]);
  const Int64 Count = IntOf(A[1]);
  if (Count < 0)
    throw EZelScriptError(Format("Invalid count %d for array_set_count (should be non-negative)", {Count}));
  TList &L = Array.Value();
  // Only growth is checked, so shrinking is possible whatever the limit. For strings the present
  // texts are counted in; the added items are empty and contribute no text.
  if (Count > ListCount(L)) {
    if constexpr (IsStringList<TList>)
      CheckArrayBytes<TList>(QWord(Count), TextBytes(L));
    else
      CheckArrayCount<TList>(QWord(Count));
  }
  ListResize(L, Count);
  Array.SetValueAssigned(true);
  // The result is the argument itself. ReleaseResult left P false, so the next call will not free
  // the array through this slot.
  R = A[0];
}

template <class TList> ZELMAR_ARRAY_HANDLER(HandleArrayGet)
{
  using TElement = typename TZelScriptArray<TList>::TElement;
  const TList &L = static_cast<TZelScriptArray<TList> *>(A[0])->Value();
  const std::int32_t Index = Low32(IntOf(A[1]));
  // For an empty array the upper bound is -1, so even index 0 is refused.
  if (Index < 0 || Index > ListCount(L) - 1)
    throw EZelScriptError(Format("Invalid index %d for array_get, array count is %d", {Index, ListCount(L)}));
  // The result object is requested only after the index has passed, so a failing call leaves R and
  // P as they were.
  ElementSet<TList>(CreateResult<TElement>(R, P), L, Index);
}

template <class TList> ZELMAR_ARRAY_HANDLER(HandleArraySet)
{
  ReleaseResult(R, P);
  auto &Array = static_cast<TZelScriptArray<TList> &>(*A[0]);
  TList &L = Array.Value();
  const std::int32_t Index = Low32(IntOf(A[1]));
  if (Index < 0 || Index > ListCount(L) - 1)
    throw EZelScriptError(Format("Invalid index %d for array_set, array count is %d", {Index, ListCount(L)}));
  // Replacing an item changes the size in bytes only for strings; the other items have a fixed
  // size and need no check.
  if constexpr (IsStringList<TList>) {
    const std::string &New = static_cast<TZelScriptString *>(A[2])->Value();
    const std::string &Old = L.Strings(Index);
    // The new total swaps one text for another: with 10 bytes of texts, replacing one of 3 bytes
    // by one of 5 gives 10 - 3 + 5 = 12. The subtraction cannot go below zero because the old text
    // is part of the sum. A text that is no longer than the old one skips the walk over the whole
    // list.
    if (New.size() > Old.size())
      CheckArrayBytes<TList>(QWord(L.Count()), TextBytes(L) - Old.size() + New.size());
  }
  ListSet(L, Index, A[2]);
  Array.SetValueAssigned(true);
  R = A[0];
}

template <class TList> ZELMAR_ARRAY_HANDLER(HandleAdd)
{
  using TArr = TZelScriptArray<TList>;
  QWord Count = 0, Text = 0;
  // A first pass only measures. Checking after each argument stops at the first one that takes the
  // sum over the limit, before the result is touched; an array passed twice counts twice.
  for (TZelScriptValue *V : A) {
    const TList &L = static_cast<TArr *>(V)->Value();
    Count += QWord(ListCount(L));
    if constexpr (IsStringList<TList>)
      Text += TextBytes(L);
    CheckArrayBytes<TList>(Count, Text);
  }
  auto &Result = CreateResult<TArr>(R, P);
  TList &L = Result.Value();
  ListResize(L, 0); // keeps the storage for the next evaluation
  for (TZelScriptValue *V : A)
    ListAppend(L, static_cast<TArr *>(V)->Value());
  Result.SetValueAssigned(true);
}

// Strings as arrays of bytes ----------------------------------------------------------

ZELMAR_ARRAY_HANDLER(StringGetCount)
{
  // Counts bytes, not characters: a letter that UTF-8 encodes in two bytes counts as 2.
  CreateResult<TZelScriptInteger>(R, P).SetValue(
      Int64(static_cast<TZelScriptString *>(A[0])->Value().size()));
}

ZELMAR_ARRAY_HANDLER(StringSetCount)
{
  ReleaseResult(R, P);
  auto &S = static_cast<TZelScriptString &>(*A[0]);
  const Int64 Count = IntOf(A[1]);
  if (Count < 0)
    throw EZelScriptError(Format("Invalid count %d for array_set_count (should be non-negative)", {Count}));
  // Comes before the copy and the resize, so an excessive count is refused before memory is
  // requested for it.
  CheckScriptStringLength(static_cast<std::size_t>(Count));
  std::string Value = S.Value();
  // Growing pads with spaces, so "abc" set to 5 becomes "abc" followed by two spaces; shrinking
  // cuts at the byte position.
  Value.resize(static_cast<std::size_t>(Count), ' ');
  S.SetValue(std::move(Value));
  R = A[0];
}

ZELMAR_ARRAY_HANDLER(StringGet)
{
  const std::string &S = static_cast<TZelScriptString *>(A[0])->Value();
  const std::int32_t Index = Low32(IntOf(A[1]));
  // The size is made signed before 1 is subtracted. In unsigned arithmetic an empty string would
  // give a huge upper bound instead of -1, and every non-negative index would pass.
  if (Index < 0 || Int64(Index) > Int64(S.size()) - 1)
    throw EZelScriptError(
        Format("Invalid index %d for array_get, array count is %d", {Index, Int64(S.size())}));
  CreateResult<TZelScriptString>(R, P).SetValue(std::string(1, S[std::size_t(Index)]));
}

ZELMAR_ARRAY_HANDLER(StringSet)
{
  ReleaseResult(R, P);
  auto &Target = static_cast<TZelScriptString &>(*A[0]);
  const std::int32_t Index = Low32(IntOf(A[1]));
  if (Index < 0 || Int64(Index) > Int64(Target.Value().size()) - 1)
    throw EZelScriptError(
        Format("Invalid index %d for array_set, array count is %d", {Index, Int64(Target.Value().size())}));
  const std::string &Character = static_cast<TZelScriptString *>(A[2])->Value();
  // The length is in bytes, so an empty string is refused, and so is a single character that takes
  // several bytes. The index was checked earlier, so when both are wrong the index is reported.
  if (Character.size() != 1)
    throw EZelScriptError(Format("Invalid value as the last array_set argument: given array is a string, so "
                                 "value is expected to be a character (that is, a string of length exactly "
                                 "1). But given value is \"%s\" (length %d)",
                                 {Character, Int64(Character.size())}));
  std::string Value = Target.Value();
  Value[std::size_t(Index)] = Character[0];
  Target.SetValue(std::move(Value));
  R = A[0];
}

// Splines -------------------------------------------------------------------------------

template <class TFunction> Single SplineOf(TArgs A, TFunction Spline)
{
  // The casts depend on the registered order: float, boolean, then two single arrays. X is
  // narrowed to Single before the spline sees it.
  const auto X = static_cast<Single>(FloatOf(A[0]));
  const bool Loop = static_cast<TZelScriptBoolean *>(A[1])->Value();
  return Spline(X, Loop, static_cast<TZelScriptSingleArray *>(A[2])->Value(),
                static_cast<TZelScriptSingleArray *>(A[3])->Value());
}

// The routines' count errors reach the script's caller as script errors, with their message.
template <class TCompute> Single ScriptSpline(TCompute Compute)
{
  // The first matching handler wins, so script errors are caught first and rethrown with a bare
  // throw, which keeps their exact type. Only other engine exceptions are turned into
  // EZelScriptError.
  try {
    return Compute();
  } catch (const EZelScriptError &) {
    throw;
  } catch (const Exception &E) {
    throw EZelScriptError(E.Message());
  }
}

ZELMAR_ARRAY_HANDLER(HandleCatmullRomSpline)
{
  CreateResult<TZelScriptFloat>(R, P).SetValue(ScriptSpline([A] { return SplineOf(A, &CatmullRomSpline); }));
}
ZELMAR_ARRAY_HANDLER(HandleHermiteSpline)
{
  // This spline takes a third array, so it does not fit the call made by SplineOf and unpacks its
  // arguments itself.
  const auto X = static_cast<Single>(FloatOf(A[0]));
  const bool Loop = static_cast<TZelScriptBoolean *>(A[1])->Value();
  CreateResult<TZelScriptFloat>(R, P).SetValue(ScriptSpline([&] {
    return HermiteSpline(X, Loop, static_cast<TZelScriptSingleArray *>(A[2])->Value(),
                         static_cast<TZelScriptSingleArray *>(A[3])->Value(),
                         static_cast<TZelScriptSingleArray *>(A[4])->Value());
  }));
}
ZELMAR_ARRAY_HANDLER(HandleHermiteTenseSpline)
{
  CreateResult<TZelScriptFloat>(R, P).SetValue(
      ScriptSpline([A] { return SplineOf(A, &HermiteTenseSpline); }));
}

void Register(TZelScriptHandlerCode Code, const TClassInfo &Function,
              std::initializer_list<TZelScriptValueClass> Classes, bool Variadic = false)
{
  // The handlers in this file do not read their Context, so nulls are registered beside the code.
  // Handlers registered as variadic loop over the whole of A instead of using fixed positions.
  FunctionHandlers().RegisterHandler({Code, nullptr, nullptr}, Function,
                                     std::span<const TZelScriptValueClass>(Classes.begin(), Classes.size()),
                                     Variadic);
}

template <class TList> std::string ItemText(const TList &L, Int64 I)
{
  if constexpr (IsStringList<TList>)
    return "'" + L.Strings(Integer(I)) + "'";
  else if constexpr (std::is_same_v<TList, TInt32List>)
    return std::to_string(L.ItemsArray()[I]);
  else if constexpr (std::is_same_v<TList, TBooleanList>)
    return L.ItemsArray()[I] ? "true" : "false";
  else if constexpr (std::is_same_v<TList, TSingleList> || std::is_same_v<TList, TDoubleList>)
    return FloatToStrWithDot(L.ItemsArray()[I]);
  else {
    // Vector and matrix items are wrapped in a temporary script value, so that
    // ScriptVectorValueText formats them instead of a second formatter here.
    typename TZelScriptArray<TList>::TElement Element;
    Element.SetValue(L.ItemsArray()[I]);
    std::string Text;
    ScriptVectorValueText(&Element, Text);
    return Text;
  }
}

template <class TList> bool ArrayTextOf(TZelScriptValue *Value, std::string &Text)
{
  // The cast doubles as the test for the kind. On a mismatch Text stays untouched, so the caller
  // can go on to the next list type.
  auto Array = dynamic_cast<TZelScriptArray<TList> *>(Value);
  if (!Array)
    return false;
  const TList &L = Array->Value();
  // Gives the builder call that makes the array: the integers 1, 2 and 3 become "array(1 2 3)",
  // and an empty array becomes "array()". Double lists print array_d, since their items look the
  // same as those of a single list.
  Text = std::is_same_v<TList, TDoubleList> ? "array_d(" : "array(";
  for (Int64 i = 0; i < ListCount(L); i++) {
    if (i > 0)
      Text += ' ';
    Text += ItemText(L, i);
  }
  Text += ")";
  return true;
}

} // namespace

#define ZELMAR_SCRIPT_ARRAY_DEFINE(List)                                                                     \
  template <> const TClassInfo &TZelScriptArray<List>::StaticClassInfo()                                     \
  {                                                                                                          \
    return List##ArrayClass;                                                                                 \
  }
ZELMAR_SCRIPT_ARRAY_KINDS(ZELMAR_SCRIPT_ARRAY_DEFINE)
#undef ZELMAR_SCRIPT_ARRAY_DEFINE

template <class TList> void TZelScriptArray<TList>::AssignValue(TZelScriptValue &Source)
{
  // Only an array of the same class or a descendant is accepted; nothing is converted between
  // kinds, for instance from a single array to a double one.
  if (!Source.ClassInfo().InheritsFrom(StaticClassInfo()))
    RaiseAssignError(Source);
  SetValue(static_cast<TZelScriptArray &>(Source).Value());
}

template <class TList> void TZelScriptArray<TList>::RegisterFunctions()
{
  const TZelScriptValueClass C = &StaticClassInfo();
  const TZelScriptValueClass E = &TElement::StaticClassInfo();
  const TZelScriptValueClass I = &TZelScriptInteger::StaticClassInfo();
  constexpr bool IsFloat = std::is_same_v<TList, TSingleList> || std::is_same_v<TList, TDoubleList>;
  // array is shared by the list types and told apart by the element class. Single and double lists
  // both take script floats, so the double list needs a builder name of its own.
  const TClassInfo &Builder = std::is_same_v<TList, TDoubleList> ? TZelScriptArrayD::StaticClassInfo()
                                                                 : TZelScriptArrayFun::StaticClassInfo();
  Register(&HandleArray<TList>, Builder, {E}, true);
  Register(&HandleArrayGetCount<TList>, TZelScriptArrayGetCount::StaticClassInfo(), {C});
  Register(&HandleArraySetCount<TList>, TZelScriptArraySetCount::StaticClassInfo(), {C, I});
  Register(&HandleArrayGet<TList>, TZelScriptArrayGet::StaticClassInfo(), {C, I});
  Register(&HandleArraySet<TList>, TZelScriptArraySet::StaticClassInfo(), {C, I, E});
  // An integer item of a float array: the registry's promotion would turn the index into a float too.
  if constexpr (IsFloat)
    Register(&HandleArraySet<TList>, TZelScriptArraySet::StaticClassInfo(), {C, I, I});
  // Joining takes any number of arrays of the same kind, and is bound to the same function class
  // as ordinary addition.
  Register(&HandleAdd<TList>, TZelScriptAdd::StaticClassInfo(), {C}, true);
}

#define ZELMAR_SCRIPT_ARRAY_INSTANTIATE(List) template class TZelScriptArray<List>;
// The member bodies are defined in this source file, so these explicit instantiations provide the
// code that other translation units link to.
ZELMAR_SCRIPT_ARRAY_KINDS(ZELMAR_SCRIPT_ARRAY_INSTANTIATE)
#undef ZELMAR_SCRIPT_ARRAY_INSTANTIATE

void RegisterArrayHandlers()
{
#define ZELMAR_SCRIPT_ARRAY_REGISTER(List) TZelScriptArray<List>::RegisterFunctions();
  ZELMAR_SCRIPT_ARRAY_KINDS(ZELMAR_SCRIPT_ARRAY_REGISTER)
#undef ZELMAR_SCRIPT_ARRAY_REGISTER
  const TZelScriptValueClass Fl = &TZelScriptFloat::StaticClassInfo();
  const TZelScriptValueClass B = &TZelScriptBoolean::StaticClassInfo();
  const TZelScriptValueClass Arr = &TZelScriptSingleArray::StaticClassInfo();
  const TZelScriptValueClass S = &TZelScriptString::StaticClassInfo();
  const TZelScriptValueClass I = &TZelScriptInteger::StaticClassInfo();
  // Each class list must match the positions and casts in its handler; changing one without the
  // other makes a static_cast read an object of the wrong class.
  Register(&HandleCatmullRomSpline, TZelScriptCatmullRomSpline::StaticClassInfo(), {Fl, B, Arr, Arr});
  Register(&HandleHermiteSpline, TZelScriptHermiteSpline::StaticClassInfo(), {Fl, B, Arr, Arr, Arr});
  Register(&HandleHermiteTenseSpline, TZelScriptHermiteTenseSpline::StaticClassInfo(), {Fl, B, Arr, Arr});
  // Strings share the function classes of the arrays, so a script uses the same names for both and
  // the class of the first argument decides which handler runs.
  Register(&StringGetCount, TZelScriptArrayGetCount::StaticClassInfo(), {S});
  Register(&StringSetCount, TZelScriptArraySetCount::StaticClassInfo(), {S, I});
  Register(&StringGet, TZelScriptArrayGet::StaticClassInfo(), {S, I});
  Register(&StringSet, TZelScriptArraySet::StaticClassInfo(), {S, I, S});
}

bool ScriptArrayValueText(TZelScriptValue *Value, std::string &Text)
{
#define ZELMAR_SCRIPT_ARRAY_TEXT(List) ArrayTextOf<List>(Value, Text) ||
  // Every kind expands to a call followed by ||, and the final false completes the expression.
  // Evaluation stops at the first kind that matches, so Text is written at most once; a null Value
  // matches none and gives false.
  return ZELMAR_SCRIPT_ARRAY_KINDS(ZELMAR_SCRIPT_ARRAY_TEXT) false;
#undef ZELMAR_SCRIPT_ARRAY_TEXT
}

} // namespace zelmar
