#pragma once
// ZelmarScript vectors and matrices: vector values of 2, 3 and 4 components and
// 3x3 and 4x4 matrix values (column-major), each in single and double
// precision, their functions, and the orientation functions on rotations kept
// as 4-component vectors (axis x, y, z; angle in radians).
//
// Every instantiation registers the same family of handlers, so the core
// operators (+, -, *, /, unary -, =, <>) and lerp, max and min work on them.
// A computation runs in the precision of its class; float arguments are
// rounded to it first. There is no conversion between sizes, precisions, or
// vectors and matrices.

#include <string>

#include "engine/math/vectors.h"
#include "engine/script/script_functions.h"

namespace zelmar {

/* A vector value; TRec is the component record (TVector2 ... TVector4Double). */
template <class TRec> class TZelScriptVec : public TZelScriptValue {
public:
  using TRecord = TRec;
  using TScalar = typename TRec::TScalar;

  static const TClassInfo &StaticClassInfo();
  const TClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  explicit TZelScriptVec(bool Writeable = false) : TZelScriptValue(Writeable), FValue(TRec::Zero()) {}

  static constexpr int ElementCount() { return TRec::Count; }

  const TRec &Value() const { return FValue; }
  void SetValue(const TRec &Value)
  {
    FValue = Value;
    SetValueAssigned(true);
  }
  /* From a value of this class (or derived); else EZelScriptAssignError. */
  void AssignValue(TZelScriptValue &Source) override;

  /* Registers this class's handlers with the function registry. */
  static void RegisterFunctions();

private:
  TRec FValue;
};

/* A square matrix value; TRec is the matrix record, stored column by column. */
template <class TRec> class TZelScriptMatrix : public TZelScriptValue {
public:
  using TRecord = TRec;
  using TScalar = typename TRec::TScalar;
  /* The value class of one column. */
  using TColumn = TZelScriptVec<typename TRec::TVector>;

  static const TClassInfo &StaticClassInfo();
  const TClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  explicit TZelScriptMatrix(bool Writeable = false) : TZelScriptValue(Writeable), FValue(TRec::Zero()) {}

  static constexpr int ColumnCount() { return TRec::Size; }

  const TRec &Value() const { return FValue; }
  void SetValue(const TRec &Value)
  {
    FValue = Value;
    SetValueAssigned(true);
  }
  void AssignValue(TZelScriptValue &Source) override;

  static void RegisterFunctions();

private:
  TRec FValue;
};

using TZelScriptVec2f = TZelScriptVec<TVector2>;
using TZelScriptVec3f = TZelScriptVec<TVector3>;
using TZelScriptVec4f = TZelScriptVec<TVector4>;
using TZelScriptVec2d = TZelScriptVec<TVector2Double>;
using TZelScriptVec3d = TZelScriptVec<TVector3Double>;
using TZelScriptVec4d = TZelScriptVec<TVector4Double>;
using TZelScriptMatrix3f = TZelScriptMatrix<TMatrix3>;
using TZelScriptMatrix4f = TZelScriptMatrix<TMatrix4>;
using TZelScriptMatrix3d = TZelScriptMatrix<TMatrix3Double>;
using TZelScriptMatrix4d = TZelScriptMatrix<TMatrix4Double>;

template <> const TClassInfo &TZelScriptVec2f::StaticClassInfo();
template <> const TClassInfo &TZelScriptVec3f::StaticClassInfo();
template <> const TClassInfo &TZelScriptVec4f::StaticClassInfo();
template <> const TClassInfo &TZelScriptVec2d::StaticClassInfo();
template <> const TClassInfo &TZelScriptVec3d::StaticClassInfo();
template <> const TClassInfo &TZelScriptVec4d::StaticClassInfo();
template <> const TClassInfo &TZelScriptMatrix3f::StaticClassInfo();
template <> const TClassInfo &TZelScriptMatrix4f::StaticClassInfo();
template <> const TClassInfo &TZelScriptMatrix3d::StaticClassInfo();
template <> const TClassInfo &TZelScriptMatrix4d::StaticClassInfo();

extern template class TZelScriptVec<TVector2>;
extern template class TZelScriptVec<TVector3>;
extern template class TZelScriptVec<TVector4>;
extern template class TZelScriptVec<TVector2Double>;
extern template class TZelScriptVec<TVector3Double>;
extern template class TZelScriptVec<TVector4Double>;
extern template class TZelScriptMatrix<TMatrix3>;
extern template class TZelScriptMatrix<TMatrix4>;
extern template class TZelScriptMatrix<TMatrix3Double>;
extern template class TZelScriptMatrix<TMatrix4Double>;

ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptVector)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptVectorD)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptVectorGet)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptVectorSet)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptVectorGetCount)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptVectorLength)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptVectorSqrLength)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptVectorDot)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptVectorCross)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptGrayscale)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptOrientationFromDirectionUp)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptRotate)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptOrientationToDirection)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptOrientationToUp)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptSlerp)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptMatrixFun)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptMatrixGet)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptMatrixSet)
ZELMAR_DECLARE_SCRIPT_FUNCTION(TZelScriptMatrixGetCount)

/* The rotation (axis, angle in W) turning the direction (0, 0, -1) into Direction
   and the up (0, 1, 0) into Up; Up must be orthogonal to Direction. */
TVector4 ScriptOrientationFromDirectionUp(const TVector3 &Direction, const TVector3 &Up);

/* Registers the vector and matrix handlers, in the language's order (after the core library). */
void RegisterVectorHandlers();

/* The value of a vector or matrix as text: "vector(1 2 3)", "matrix(vector(1 0) vector(0 1))";
   false for other values. */
bool ScriptVectorValueText(TZelScriptValue *Value, std::string &Text);

} // namespace zelmar
