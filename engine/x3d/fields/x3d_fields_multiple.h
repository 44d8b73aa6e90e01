#pragma once
// The multiple-valued fields of plain values: one generic class over the item
// type, the single field that parses one item and the item list
// (TX3DSimpleMultField), and the concrete classes MFBool, MFLong, MFInt32, MFFloat,
// MFDouble, MFTime, the vector and colour lists, MFRotation and the matrix lists. MFString keeps its
// items in a string list.
//
// Classic text: "[ item item ... ]" or one item without brackets (in VRML 1.0 the
// bracketed items are separated by commas). XML attribute: the items separated by
// white space. Lists grow only with the items actually read.

#include <initializer_list>
#include <memory>
#include <span>
#include <string>

#include "engine/base/string_list.h"
#include "engine/base/typed_lists.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/fields/x3d_fields_matrix.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"

namespace zelmar {

template <class TItem, class TSingle, class TList> class TX3DSimpleMultField : public TX3DMultField {
public:
  using TItemType = TItem;
  using TSingleField = TSingle;
  using TItemList = TList;

  ~TX3DSimpleMultField() override;

  /* The field's own list; a change made through it is reported by the caller (Changed). */
  TList &Items() { return FItems; }
  const TList &Items() const { return FItems; }
  /* Copies Value's items. */
  void SetItems(const TList &Value) { FItems.Assign(Value); }
  /* Item Index; outside 0..Count - 1 a zero item and, once per field, a warning. */
  TItem ItemsChecked(Integer Index);
  /* Stores Item at Index; outside 0..Count - 1 nothing but, once per field, a warning. */
  void SetItemsChecked(Integer Index, const TItem &Item);
  Int64 Capacity() const { return FItems.Capacity(); }
  void SetCapacity(Int64 Value) { FItems.SetCapacity(Value); }
  Integer GetCount() const override { return static_cast<Integer>(FItems.Count()); }
  void SetCount(Integer NewCount) override { FItems.SetCount(NewCount); }

  void ParseValue(TX3DLexer &Lexer, TX3DReader &Reader) override;
  void ParseXMLAttributeLexer(TX3DLexer &Lexer, TX3DReader &Reader) override;
  /* Items of bool, integer, float, vector and rotation lists (not matrices). */
  bool ParseXMLAttributeQuick(std::string_view AttributeValue, TX3DReader &Reader) override;
  void SaveToStreamValue(TX3DWriter &Writer) override;
  /* The stored default is the empty list or one item, and the items are exactly it. */
  bool EqualsDefaultValue() const override;
  /* The same name, the same generic instance, items equal by the list's Equals. */
  bool Equals(const TX3DField &Other) const override;
  void Assign(TPersistent *Source) override;
  void AssignValue(const TX3DField &Source) override;
  void AssignDefaultValueFromValue() override;
  void UnassignDefaultValue() override { ClearDefault(); }
  /* The lists item by item (equal counts, else EListsDifferentCount). */
  void AssignLerp(Double A, const TX3DField &Value1, const TX3DField &Value2) override;
  bool CanAssignLerp() const override;
  /* A new value as a whole: through the events (a field of this class) or assigned
     directly with a change report (no equality test). */
  void SendArray(std::span<const TItem> Values);
  void SendList(const TList &Values);

  /* The single field that parses one item (the caller owns it). */
  virtual std::unique_ptr<TSingle> CreateItemBeforeParse() const;
  /* Appends the value of a parsed item. */
  virtual void AddToList(TList &List, const TSingle &ItemValue) const { List.Add(ItemValue.Value()); }
  /* One item as text, as the writer writes it. */
  std::string RawItemToString(Integer ItemNum, TX3DEncoding Encoding) const;
  /* A line break follows the item in a bracketed classic list. */
  virtual bool SaveToStreamDoNewLineAfterRawItem(Integer) const { return true; }

protected:
  TX3DSimpleMultField(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  /* The constructors with initial content: the items, then the default from them. */
  void InitItems(std::span<const TItem> Items)
  {
    FItems.AddArray(Items);
    AssignDefaultValueFromValue();
  }

private:
  void ReportInvalidIndex(Integer Index);

  bool FInvalidIndexReported = false;
  TList FItems; // in the field itself: no allocation of its own
};

using TX3DBoolMultField = TX3DSimpleMultField<bool, TSFBool, TBooleanList>;
using TX3DLongMultField = TX3DSimpleMultField<std::int32_t, TSFLong, TInt32List>;
using TX3DFloatMultField = TX3DSimpleMultField<Single, TSFFloat, TSingleList>;
using TX3DDoubleMultField = TX3DSimpleMultField<Double, TSFDouble, TDoubleList>;
using TX3DVec2fMultField = TX3DSimpleMultField<TVector2, TSFVec2f, TVector2List>;
using TX3DVec3fMultField = TX3DSimpleMultField<TVector3, TSFVec3f, TVector3List>;
using TX3DVec4fMultField = TX3DSimpleMultField<TVector4, TSFVec4f, TVector4List>;
using TX3DVec2dMultField = TX3DSimpleMultField<TVector2Double, TSFVec2d, TVector2DoubleList>;
using TX3DVec3dMultField = TX3DSimpleMultField<TVector3Double, TSFVec3d, TVector3DoubleList>;
using TX3DVec4dMultField = TX3DSimpleMultField<TVector4Double, TSFVec4d, TVector4DoubleList>;
using TX3DRotationMultField = TX3DSimpleMultField<TVector4, TSFRotation, TVector4List>;
using TX3DMatrix3fMultField = TX3DSimpleMultField<TMatrix3, TSFMatrix3f, TMatrix3List>;
using TX3DMatrix3dMultField = TX3DSimpleMultField<TMatrix3Double, TSFMatrix3d, TMatrix3DoubleList>;
using TX3DMatrix4fMultField = TX3DSimpleMultField<TMatrix4, TSFMatrix4f, TMatrix4List>;
using TX3DMatrix4dMultField = TX3DSimpleMultField<TMatrix4Double, TSFMatrix4d, TMatrix4DoubleList>;

extern template class TX3DSimpleMultField<bool, TSFBool, TBooleanList>;
extern template class TX3DSimpleMultField<std::int32_t, TSFLong, TInt32List>;
extern template class TX3DSimpleMultField<Single, TSFFloat, TSingleList>;
extern template class TX3DSimpleMultField<Double, TSFDouble, TDoubleList>;
extern template class TX3DSimpleMultField<TVector2, TSFVec2f, TVector2List>;
extern template class TX3DSimpleMultField<TVector3, TSFVec3f, TVector3List>;
extern template class TX3DSimpleMultField<TVector4, TSFVec4f, TVector4List>;
extern template class TX3DSimpleMultField<TVector2Double, TSFVec2d, TVector2DoubleList>;
extern template class TX3DSimpleMultField<TVector3Double, TSFVec3d, TVector3DoubleList>;
extern template class TX3DSimpleMultField<TVector4Double, TSFVec4d, TVector4DoubleList>;
extern template class TX3DSimpleMultField<TVector4, TSFRotation, TVector4List>;
extern template class TX3DSimpleMultField<TMatrix3, TSFMatrix3f, TMatrix3List>;
extern template class TX3DSimpleMultField<TMatrix3Double, TSFMatrix3d, TMatrix3DoubleList>;
extern template class TX3DSimpleMultField<TMatrix4, TSFMatrix4f, TMatrix4List>;
extern template class TX3DSimpleMultField<TMatrix4Double, TSFMatrix4d, TMatrix4DoubleList>;

/* One concrete multiple-valued field class: the undefined constructor, the one with
   initial content (also the default when it has zero or one item), the one its
   descendants pass their class to. */
#define ZELMAR_X3D_MULT_FIELD(Class, Base, TItem)                                                            \
  class Class : public Base {                                                                                \
    ZELMAR_X3D_FIELD_CLASS()                                                                                 \
  public:                                                                                                    \
    Class(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)                                             \
        : Base(StaticClass(), ParentNode, Exposed, Name)                                                     \
    {                                                                                                        \
    }                                                                                                        \
    Class(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, std::initializer_list<TItem> Items)         \
        : Class(ParentNode, Exposed, Name)                                                                   \
    {                                                                                                        \
      this->InitItems(std::span<const TItem>(Items.begin(), Items.size()));                                  \
    }                                                                                                        \
                                                                                                             \
  protected:                                                                                                 \
    Class(TX3DFieldClass Class_, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)                      \
        : Base(Class_, ParentNode, Exposed, Name)                                                            \
    {                                                                                                        \
    }                                                                                                        \
  };

ZELMAR_X3D_MULT_FIELD(TMFBool, TX3DBoolMultField, bool)
/* 32-bit integers (the VRML 1.0 name); TMFInt32 is the X3D one. */
/* 32-bit integers (the VRML 1.0 name); TMFInt32 is the X3D one. */
class TMFLong : public TX3DLongMultField {
  ZELMAR_X3D_FIELD_CLASS()
public:
  TMFLong(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  TMFLong(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, std::initializer_list<std::int32_t> Items);

  /* A classic list breaks the line after every negative item (one face per line). */
  bool BreakLineAfterNegative() const { return FBreakLineAfterNegative; }
  void SetBreakLineAfterNegative(bool Value) { FBreakLineAfterNegative = Value; }
  bool SaveToStreamDoNewLineAfterRawItem(Integer ItemNum) const override;
  /* The geometry found an index (VertexNum) not below CoordCount: nine warnings, a
     last one saying further ones are dropped, then nothing. */
  void WarningWrongVertexIndex(const std::string &NodeTypeName, Integer VertexNum, Integer CoordCount);
  Integer WrongIndexWarnings() const { return FWrongIndexWarnings; }

protected:
  TMFLong(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);

private:
  bool FBreakLineAfterNegative = false;
  Integer FWrongIndexWarnings = 0;
};
ZELMAR_X3D_MULT_FIELD(TMFInt32, TMFLong, std::int32_t)

class TMFFloat : public TX3DFloatMultField {
  ZELMAR_X3D_FIELD_CLASS()
public:
  TMFFloat(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  TMFFloat(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, std::initializer_list<Single> Items);

  /* The items are angles: each is multiplied by the reader's angle factor. */
  bool Angle() const { return FAngle; }
  void SetAngle(bool Value) { FAngle = Value; }
  std::unique_ptr<TSFFloat> CreateItemBeforeParse() const override;
  /* Angles go through the lexer. */
  bool ParseXMLAttributeQuick(std::string_view AttributeValue, TX3DReader &Reader) override;
  /* All items on one line. */
  bool SaveToStreamDoNewLineAfterRawItem(Integer) const override { return false; }

private:
  bool FAngle = false;
};

class TMFDouble : public TX3DDoubleMultField {
  ZELMAR_X3D_FIELD_CLASS()
public:
  TMFDouble(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  TMFDouble(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, std::initializer_list<Double> Items);
  /* All items on one line. */
  bool SaveToStreamDoNewLineAfterRawItem(Integer) const override { return false; }

protected:
  TMFDouble(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
};
ZELMAR_X3D_MULT_FIELD(TMFTime, TMFDouble, Double)
ZELMAR_X3D_MULT_FIELD(TMFVec2f, TX3DVec2fMultField, TVector2)
ZELMAR_X3D_MULT_FIELD(TMFVec3f, TX3DVec3fMultField, TVector3)
ZELMAR_X3D_MULT_FIELD(TMFColor, TMFVec3f, TVector3)
ZELMAR_X3D_MULT_FIELD(TMFVec4f, TX3DVec4fMultField, TVector4)
ZELMAR_X3D_MULT_FIELD(TMFColorRGBA, TMFVec4f, TVector4)
ZELMAR_X3D_MULT_FIELD(TMFVec2d, TX3DVec2dMultField, TVector2Double)
ZELMAR_X3D_MULT_FIELD(TMFVec3d, TX3DVec3dMultField, TVector3Double)
ZELMAR_X3D_MULT_FIELD(TMFVec4d, TX3DVec4dMultField, TVector4Double)
/* Axis and angle in radians per item; interpolated linearly, component by component. */
ZELMAR_X3D_MULT_FIELD(TMFRotation, TX3DRotationMultField, TVector4)
/* Matrices; an item is written one column per line. */
ZELMAR_X3D_MULT_FIELD(TMFMatrix3f, TX3DMatrix3fMultField, TMatrix3)
ZELMAR_X3D_MULT_FIELD(TMFMatrix3d, TX3DMatrix3dMultField, TMatrix3Double)
ZELMAR_X3D_MULT_FIELD(TMFMatrix4f, TX3DMatrix4fMultField, TMatrix4)
ZELMAR_X3D_MULT_FIELD(TMFMatrix4d, TX3DMatrix4dMultField, TMatrix4Double)

/* Strings, in a string list; compared exactly, also by FastEqualsValue. */
class TMFString : public TX3DMultField {
  ZELMAR_X3D_FIELD_CLASS()
public:
  TMFString(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);
  TMFString(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name,
            std::initializer_list<std::string_view> Items);
  ~TMFString() override;

  TZelmarStringList &Items() { return *FItems; }
  const TZelmarStringList &Items() const { return *FItems; }
  void SetItems(const TStringList &Value) { FItems->Assign(Value); }
  /* As TX3DSimpleMultField: the empty string and a warning (once) outside the list. */
  std::string ItemsChecked(Integer Index);
  void SetItemsChecked(Integer Index, const std::string &Item);
  Integer GetCount() const override { return FItems->Count(); }
  void SetCount(Integer NewCount) override { FItems->SetCount(NewCount); }

  void ParseValue(TX3DLexer &Lexer, TX3DReader &Reader) override;
  /* Double-quoted strings separated by white space; text that does not read so is
     taken as one string, with a warning. */
  void ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader) override;
  /* Classic: the list layout, one quoted string per line. XML: the quoted items in
     apostrophes. */
  void SaveToStreamValue(TX3DWriter &Writer) override;
  TSaveToXmlMethod SaveToXmlValue() override { return sxAttributeCustomQuotes; }
  std::string RawItemToString(Integer ItemNum, TX3DEncoding Encoding) const;
  bool EqualsDefaultValue() const override;
  bool Equals(const TX3DField &Other) const override;
  bool FastEqualsValue(const TX3DField &Other) const override;
  void Assign(TPersistent *Source) override;
  void AssignValue(const TX3DField &Source) override;
  void AssignDefaultValueFromValue() override;
  void UnassignDefaultValue() override { ClearDefault(); }
  void SendArray(std::span<const std::string> Values);
  void SendList(const TStringList &Values);

protected:
  TMFString(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name);

private:
  void ParseItems(TX3DLexer &Lexer, TX3DReader &Reader, bool Bracketed);

  bool FInvalidIndexReported = false;
  std::unique_ptr<TZelmarStringList> FItems;
};

ZELMAR_X3D_EVENT_CLASS(TMFBoolEvent)
ZELMAR_X3D_EVENT_CLASS(TMFLongEvent)
ZELMAR_X3D_EVENT_CLASS(TMFInt32Event)
ZELMAR_X3D_EVENT_CLASS(TMFFloatEvent)
ZELMAR_X3D_EVENT_CLASS(TMFDoubleEvent)
ZELMAR_X3D_EVENT_CLASS(TMFTimeEvent)
ZELMAR_X3D_EVENT_CLASS(TMFVec2fEvent)
ZELMAR_X3D_EVENT_CLASS(TMFVec3fEvent)
ZELMAR_X3D_EVENT_CLASS(TMFColorEvent)
ZELMAR_X3D_EVENT_CLASS(TMFVec4fEvent)
ZELMAR_X3D_EVENT_CLASS(TMFColorRGBAEvent)
ZELMAR_X3D_EVENT_CLASS(TMFVec2dEvent)
ZELMAR_X3D_EVENT_CLASS(TMFVec3dEvent)
ZELMAR_X3D_EVENT_CLASS(TMFVec4dEvent)
ZELMAR_X3D_EVENT_CLASS(TMFRotationEvent)
ZELMAR_X3D_EVENT_CLASS(TMFMatrix3fEvent)
ZELMAR_X3D_EVENT_CLASS(TMFMatrix3dEvent)
ZELMAR_X3D_EVENT_CLASS(TMFMatrix4fEvent)
ZELMAR_X3D_EVENT_CLASS(TMFMatrix4dEvent)
ZELMAR_X3D_EVENT_CLASS(TMFStringEvent)

} // namespace zelmar
