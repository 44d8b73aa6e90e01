#pragma once
// ZelmarScript arrays: one value class per element kind (integers, single and
// double floats, booleans, strings, the ten vector and matrix kinds), the
// functions that build, measure, resize, read and write them, "+" as
// concatenation, strings treated as arrays of bytes by the same four access
// functions, and the spline functions over float arrays of keys and values.
//
// Growth is bounded by Limits().ScriptMaxArrayBytes (EZelScriptLimitError),
// strings by Limits().ScriptMaxStringLength.

#include <memory>
#include <string>

#include "engine/base/string_list.h"
#include "engine/base/typed_lists.h"
#include "engine/math/vector_lists.h"
#include "engine/script/script_vectors.h"

namespace zelmar {

/* The element value class of each list class. */
template <class TList> struct TZelScriptArrayElement;
template <> struct TZelScriptArrayElement<TInt32List> {
  using TValue = TZelScriptInteger;
};
template <> struct TZelScriptArrayElement<TSingleList> {
  using TValue = TZelScriptFloat;
};
template <> struct TZelScriptArrayElement<TDoubleList> {
  using TValue = TZelScriptFloat;
};
template <> struct TZelScriptArrayElement<TBooleanList> {
  using TValue = TZelScriptBoolean;
};
template <> struct TZelScriptArrayElement<TZelmarStringList> {
  using TValue = TZelScriptString;
};
template <> struct TZelScriptArrayElement<TVector2List> {
  using TValue = TZelScriptVec2f;
};
template <> struct TZelScriptArrayElement<TVector3List> {
  using TValue = TZelScriptVec3f;
};
template <> struct TZelScriptArrayElement<TVector4List> {
  using TValue = TZelScriptVec4f;
};
template <> struct TZelScriptArrayElement<TVector2DoubleList> {
  using TValue = TZelScriptVec2d;
};
template <> struct TZelScriptArrayElement<TVector3DoubleList> {
  using TValue = TZelScriptVec3d;
};
template <> struct TZelScriptArrayElement<TVector4DoubleList> {
  using TValue = TZelScriptVec4d;
};
template <> struct TZelScriptArrayElement<TMatrix3List> {
  using TValue = TZelScriptMatrix3f;
};
template <> struct TZelScriptArrayElement<TMatrix4List> {
  using TValue = TZelScriptMatrix4f;
};
template <> struct TZelScriptArrayElement<TMatrix3DoubleList> {
  using TValue = TZelScriptMatrix3d;
};
template <> struct TZelScriptArrayElement<TMatrix4DoubleList> {
  using TValue = TZelScriptMatrix4d;
};

/* An array value owning its list of items. */
template <class TList> class TZelScriptArray : public TZelScriptValue {
public:
  using TListType = TList;
  using TElement = typename TZelScriptArrayElement<TList>::TValue;

  static const TClassInfo &StaticClassInfo();
  const TClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  explicit TZelScriptArray(bool Writeable = false) : TZelScriptValue(Writeable), FValue(new TList) {}
  TZelScriptArray(bool Writeable, const TList &Initial) : TZelScriptArray(Writeable) { SetValue(Initial); }

  /* The owned list; handlers change it in place. */
  const TList &Value() const { return *FValue; }
  TList &Value() { return *FValue; }
  /* Copies the items of Value (which stays the caller's). */
  void SetValue(const TList &Value)
  {
    if (&Value != FValue.get())
      FValue->Assign(Value);
    SetValueAssigned(true);
  }
  /* From an array of the same kind; else EZelScriptAssignError. */
  void AssignValue(TZelScriptValue &Source) override;

  /* Registers this kind's handlers with the function registry. */
  static void RegisterFunctions();

private:
  std::unique_ptr<TList> FValue;
};

using TZelScriptInt32Array = TZelScriptArray<TInt32List>;
using TZelScriptSingleArray = TZelScriptArray<TSingleList>;
using TZelScriptDoubleArray = TZelScriptArray<TDoubleList>;
using TZelScriptBooleanArray = TZelScriptArray<TBooleanList>;
using TZelScriptStringArray = TZelScriptArray<TZelmarStringList>;
using TZelScriptVec2fArray = TZelScriptArray<TVector2List>;
using TZelScriptVec3fArray = TZelScriptArray<TVector3List>;
using TZelScriptVec4fArray = TZelScriptArray<TVector4List>;
using TZelScriptVec2dArray = TZelScriptArray<TVector2DoubleList>;
using TZelScriptVec3dArray = TZelScriptArray<TVector3DoubleList>;
using TZelScriptVec4dArray = TZelScriptArray<TVector4DoubleList>;
using TZelScriptMatrix3fArray = TZelScriptArray<TMatrix3List>;
using TZelScriptMatrix4fArray = TZelScriptArray<TMatrix4List>;
using TZelScriptMatrix3dArray = TZelScriptArray<TMatrix3DoubleList>;
using TZelScriptMatrix4dArray = TZelScriptArray<TMatrix4DoubleList>;

#define ZELMAR_SCRIPT_ARRAY_KINDS(X)                                                                         \
  X(TInt32List)                                                                                              \
  X(TSingleList)                                                                                             \
  X(TDoubleList)                                                                                             \
  X(TBooleanList)                                                                                            \
  X(TZelmarStringList)                                                                                       \
  X(TVector2List)                                                                                            \
  X(TVector3List)                                                                                            \
  X(TVector4List)                                                                                            \
  X(TMatrix3List)                                                                                            \
  X(TMatrix4List)                                                                                            \
  X(TVector2DoubleList)                                                                                      \
  X(TVector3DoubleList)                                                                                      \
  X(TVector4DoubleList)                                                                                      \
  X(TMatrix3DoubleList)                                                                                      \
  X(TMatrix4DoubleList)

#define ZELMAR_SCRIPT_ARRAY_DECLARE(List)                                                                    \
  template <> const TClassInfo &TZelScriptArray<List>::StaticClassInfo();                                    \
  extern template class TZelScriptArray<List>;
ZELMAR_SCRIPT_ARRAY_KINDS(ZELMAR_SCRIPT_ARRAY_DECLARE)
#undef ZELMAR_SCRIPT_ARRAY_DECLARE

ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptArrayFun)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptArrayD)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptArrayGetCount)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptArraySetCount)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptArrayGet)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptArraySet)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptCatmullRomSpline)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptHermiteSpline)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptHermiteTenseSpline)

/* Registers the array, spline and string-as-array handlers (after the vector handlers). */
void RegisterArrayHandlers();

/* The value of an array as text: "array(1 2 3)" (vectors and matrices as
   ScriptVectorValueText, strings quoted); false for other values. */
bool ScriptArrayValueText(TZelScriptValue *Value, std::string &Text);

} // namespace zelmar
