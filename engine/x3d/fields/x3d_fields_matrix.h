#pragma once
// The single fields holding one square matrix, stored column by column: SFMatrix3f,
// SFMatrix3d, SFMatrix4f, SFMatrix4d and the VRML 1.0 SFMatrix (a TSFMatrix4f).
// The text form is the columns in order; written, one column per line.

#include <string>

#include "engine/math/vectors_generic.h"
#include "engine/x3d/fields/x3d_events.h"

namespace zelmar {

template <class TMat> class TSFGenericMatrix : public TX3DSingleField {
public:
  using TValue = TMat;
  using TScalar = typename TMat::TScalar;
  static constexpr int MatrixSize() { return TMat::Size; }

  const TMat &Value() const { return FValue; }
  void SetValue(const TMat &Value) { FValue = Value; }
  /* A zero matrix when there is no default. */
  const TMat &DefaultValue() const
  {
    static const TMat Zero{};
    const auto *D = this->template DefaultFieldOf<TSFGenericMatrix>();
    return D ? D->FValue : Zero;
  }
  bool DefaultValueExists() const { return DefaultField() != nullptr; }

  /* N x N numbers, column by column. */
  void ParseValue(TX3DLexer &Lexer, TX3DReader &Reader) override;
  /* The first column on the current line, the others one per line, one tab deeper. */
  void SaveToStreamValue(TX3DWriter &Writer) override;
  /* The default is bit for bit the value. */
  bool EqualsDefaultValue() const override;
  bool Equals(const TX3DField &Other) const override;
  bool FastEqualsValue(const TX3DField &Other) const override;
  /* Copies the value only (this field's default stays), then the common part. */
  void Assign(TPersistent *Source) override;
  void AssignValue(const TX3DField &Source) override;
  void AssignDefaultValueFromValue() override;
  void UnassignDefaultValue() override { ClearDefault(); }
  /* Element by element. */
  void AssignLerp(Double A, const TX3DField &Value1, const TX3DField &Value2) override;
  bool CanAssignLerp() const override { return true; }
  using TX3DField::Send;
  void Send(const TMat &Value);

protected:
  TSFGenericMatrix(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
      : TX3DSingleField(Class, ParentNode, Exposed, Name)
  {
  }
  void InitValue(const TMat &Value)
  {
    FValue = Value;
    AssignDefaultValueFromValue();
  }

private:
  TMat FValue{};
};

extern template class TSFGenericMatrix<TMatrix3>;
extern template class TSFGenericMatrix<TMatrix3Double>;
extern template class TSFGenericMatrix<TMatrix4>;
extern template class TSFGenericMatrix<TMatrix4Double>;

/* The columns of M as text: each column's elements joined by spaces, the columns
   joined by line feeds. */
template <class TMat> std::string X3DMatrixText(const TMat &M);

#define ZELMAR_X3D_MATRIX_FIELD(Class, Base, TMat)                                                           \
  class Class : public Base {                                                                                \
    ZELMAR_X3D_FIELD_CLASS()                                                                                 \
  public:                                                                                                    \
    Class(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)                                             \
        : Base(StaticClass(), ParentNode, Exposed, Name)                                                     \
    {                                                                                                        \
    }                                                                                                        \
    Class(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, const TMat &Value)                          \
        : Class(ParentNode, Exposed, Name)                                                                   \
    {                                                                                                        \
      this->InitValue(Value);                                                                                \
    }                                                                                                        \
                                                                                                             \
  protected:                                                                                                 \
    Class(TX3DFieldClass Class_, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)                      \
        : Base(Class_, ParentNode, Exposed, Name)                                                            \
    {                                                                                                        \
    }                                                                                                        \
  };

ZELMAR_X3D_MATRIX_FIELD(TSFMatrix3f, TSFGenericMatrix<TMatrix3>, TMatrix3)
ZELMAR_X3D_MATRIX_FIELD(TSFMatrix3d, TSFGenericMatrix<TMatrix3Double>, TMatrix3Double)
ZELMAR_X3D_MATRIX_FIELD(TSFMatrix4f, TSFGenericMatrix<TMatrix4>, TMatrix4)
ZELMAR_X3D_MATRIX_FIELD(TSFMatrix4d, TSFGenericMatrix<TMatrix4Double>, TMatrix4Double)
/* The VRML 1.0 4x4 transformation. */
ZELMAR_X3D_MATRIX_FIELD(TSFMatrix, TSFMatrix4f, TMatrix4)

ZELMAR_X3D_TYPED_EVENT_CLASS(TSFMatrix3fEvent, const TMatrix3 &)
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFMatrix3dEvent, const TMatrix3Double &)
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFMatrix4fEvent, const TMatrix4 &)
ZELMAR_X3D_TYPED_EVENT_CLASS(TSFMatrix4dEvent, const TMatrix4Double &)

} // namespace zelmar
