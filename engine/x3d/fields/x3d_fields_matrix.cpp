/*
 * Reads, writes, compares and interpolates the X3D fields that hold a single square matrix, in
 * single or double precision and in sizes 3 and 4. One template does the work over FValue, and the
 * explicit instantiations plus the class and event macros below turn it into the concrete field
 * types. Loops run over the column first and the row second, so the text order matches Data[C][R]
 * in both directions. Assigning and comparing first check that the other object is the same
 * template instance.
 */
#include "engine/x3d/fields/x3d_fields_matrix.h"

#include <cstring>

#include "engine/x3d/fields/x3d_events_engine.h"

namespace zelmar {

// Separators go in front of an element, never after it, so the text has no trailing space or line
// feed. A 3x3 matrix gives three lines of three numbers.
template <class TMat> std::string X3DMatrixText(const TMat &M)
{
  std::string S;
  for (int C = 0; C < TMat::Size; ++C) {
    if (C > 0)
      S += '\n';
    for (int R = 0; R < TMat::Size; ++R) {
      if (R > 0)
        S += ' ';
      AppendX3DFloat(S, M.Data[C][R]);
    }
  }
  return S;
}

// The body is visible only in this file, so a further matrix type needs its own line here before
// other files can link to it.
template std::string X3DMatrixText(const TMatrix3 &);
template std::string X3DMatrixText(const TMatrix3Double &);
template std::string X3DMatrixText(const TMatrix4 &);
template std::string X3DMatrixText(const TMatrix4Double &);

template <class TMat> void TSFGenericMatrix<TMat>::ParseValue(TX3DLexer &Lexer, TX3DReader &)
{
  for (int C = 0; C < TMat::Size; ++C)
    for (int R = 0; R < TMat::Size; ++R) {
      // The choice is made at compile time from the scalar type, so a double matrix is not rounded
      // through Single while reading.
      if constexpr (std::is_same_v<TScalar, Single>)
        FValue.Data[C][R] = ParseFloatSingle(Lexer);
      else
        FValue.Data[C][R] = ParseFloatDouble(Lexer);
    }
}

template <class TMat> void TSFGenericMatrix<TMat>::SaveToStreamValue(TX3DWriter &Writer)
{
  auto Column = [this](int C) {
    std::string S;
    for (int R = 0; R < TMat::Size; ++R) {
      if (R > 0)
        S += ' ';
      AppendX3DFloat(S, FValue.Data[C][R]);
    }
    return S;
  };
  // The first column follows whatever is already on the current line; only the later ones start
  // with the indent.
  Writer.Writeln(Column(0));
  Writer.IncIndent();
  for (int C = 1; C < TMat::Size; ++C)
    Writer.WritelnIndent(Column(C));
  Writer.DecIndent();
}

template <class TMat> bool TSFGenericMatrix<TMat>::EqualsDefaultValue() const
{
  // D is null when the field has no default of this type, and then the value counts as different
  // from the default.
  const TSFGenericMatrix *D = this->template DefaultFieldOf<TSFGenericMatrix>();
  return D && TMat::PerfectlyEquals(D->FValue, FValue);
}

template <class TMat> bool TSFGenericMatrix<TMat>::Equals(const TX3DField &Other) const
{
  const auto *O = dynamic_cast<const TSFGenericMatrix *>(&Other);
  return O && TX3DField::Equals(Other) && TMat::Equals(FValue, O->FValue);
}

template <class TMat> bool TSFGenericMatrix<TMat>::FastEqualsValue(const TX3DField &Other) const
{
  const auto *O = dynamic_cast<const TSFGenericMatrix *>(&Other);
  return O && TMat::PerfectlyEquals(FValue, O->FValue);
}

template <class TMat> void TSFGenericMatrix<TMat>::Assign(TPersistent *Source)
{
  const auto *S = dynamic_cast<const TSFGenericMatrix *>(Source);
  // A null or foreign Source ends up here, and the base class decides what to do with it.
  if (!S) {
    TX3DField::Assign(Source);
    return;
  }
  FValue = S->FValue;
  AssignCommon(*S);
}

template <class TMat> void TSFGenericMatrix<TMat>::AssignValue(const TX3DField &Source)
{
  const auto *S = dynamic_cast<const TSFGenericMatrix *>(&Source);
  // This call must not return, because S is dereferenced below. Checking before the base
  // AssignValue keeps a wrong source from changing the common state.
  if (!S)
    AssignValueRaiseInvalidClass(Source);
  TX3DField::AssignValue(Source);
  FValue = S->FValue;
}

template <class TMat> void TSFGenericMatrix<TMat>::AssignDefaultValueFromValue()
{
  StoreDefaultFromValue();
}

template <class TMat>
void TSFGenericMatrix<TMat>::AssignLerp(Double A, const TX3DField &Value1, const TX3DField &Value2)
{
  const TMat &M1 = CheckedCast<TSFGenericMatrix>(Value1).FValue;
  const TMat &M2 = CheckedCast<TSFGenericMatrix>(Value2).FValue;
  // The fraction is narrowed to Single for the single-precision matrices and stays Double for the
  // others.
  FValue = TMat::Lerp(static_cast<TScalar>(A), M1, M2);
}

template <class TMat> void TSFGenericMatrix<TMat>::Send(const TMat &Value)
{
  // The value goes into the field that SendNew hands to the lambda; FValue of this field is not
  // written here.
  SendNew<TSFGenericMatrix>([&Value](TSFGenericMatrix &F) { F.FValue = Value; });
}

template class TSFGenericMatrix<TMatrix3>;
template class TSFGenericMatrix<TMatrix3Double>;
template class TSFGenericMatrix<TMatrix4>;
template class TSFGenericMatrix<TMatrix4Double>;

// TSFMatrix, the last entry, derives from TSFMatrix4f and shares its event class, so it needs no
// event of its own.
ZELMAR_X3D_FIELD_CLASS_INFO(TSFMatrix3f, TX3DSingleField, "SFMatrix3f", TSFMatrix3fEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TSFMatrix3d, TX3DSingleField, "SFMatrix3d", TSFMatrix3dEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TSFMatrix4f, TX3DSingleField, "SFMatrix4f", TSFMatrix4fEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TSFMatrix4d, TX3DSingleField, "SFMatrix4d", TSFMatrix4dEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TSFMatrix, TSFMatrix4f, "SFMatrix", TSFMatrix4fEvent)

namespace {

template <class TField> void StoreMatrix(TField &F, const typename TField::TValue &V)
{
  F.SetValue(V);
}

} // namespace

ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFMatrix3fEvent, TSFMatrix3f, const TMatrix3 &, StoreMatrix)
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFMatrix3dEvent, TSFMatrix3d, const TMatrix3Double &, StoreMatrix)
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFMatrix4fEvent, TSFMatrix4f, const TMatrix4 &, StoreMatrix)
ZELMAR_X3D_TYPED_EVENT_CLASS_IMPL(TSFMatrix4dEvent, TSFMatrix4d, const TMatrix4Double &, StoreMatrix)

} // namespace zelmar
