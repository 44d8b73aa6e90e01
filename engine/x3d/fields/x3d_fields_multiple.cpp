/*
 * Implements the X3D fields that hold a list: a template for booleans, numbers, vectors, rotations
 * and matrices, and a separate class for strings, whose items live in a string list. Reading goes
 * item by item through a single field of the matching type, or directly from the text of an XML
 * attribute into the list. Writing appends items to a string before handing it to the writer. A
 * default is stored only for a list of at most one item, and the comparison with the default
 * relies on that. Sending changes the list in place or passes on a temporary field.
 */
#include "engine/x3d/fields/x3d_fields_multiple.h"

#include <cstring>
#include <type_traits>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/x3d/fields/x3d_events_engine.h"

namespace zelmar {

namespace {

/* The items of the double-precision vector and matrix lists: interpolated with a
   double fraction, compared component by component. */
template <class T> struct TIsDoubleVector : std::false_type {
};
// Plain Double is not in this group, so a list of doubles is compared by its bytes and
// interpolated with a Single fraction.
template <> struct TIsDoubleVector<TVector2Double> : std::true_type {
};
template <> struct TIsDoubleVector<TVector3Double> : std::true_type {
};
template <> struct TIsDoubleVector<TVector4Double> : std::true_type {
};
template <> struct TIsDoubleVector<TMatrix3Double> : std::true_type {
};
template <> struct TIsDoubleVector<TMatrix4Double> : std::true_type {
};

/* The items that the quick XML reading takes as runs of plain numbers: Dim numbers of
   type TScalar each (Dim 0 for the others: booleans, rotations with their angle
   factor, matrices). */
template <class TItem, class TSingle> struct TQuickScalars {
  using TScalar = void;
  // Dim 0 keeps the run reading from being compiled for the item type, so the void scalar is never
  // used.
  static constexpr size_t Dim = 0;
};
// The key is the pair of item and single field, because the item type alone is ambiguous: TVector4
// serves both TSFVec4f and TSFRotation, and only the first of them is a run of plain numbers.
template <> struct TQuickScalars<std::int32_t, TSFLong> {
  using TScalar = std::int32_t;
  static constexpr size_t Dim = 1;
};
template <> struct TQuickScalars<Single, TSFFloat> {
  using TScalar = Single;
  static constexpr size_t Dim = 1;
};
template <> struct TQuickScalars<Double, TSFDouble> {
  using TScalar = Double;
  static constexpr size_t Dim = 1;
};
template <class TVec> struct TQuickVectorScalars {
  using TScalar = typename TVec::TScalar;
  // A TVector3 item, for example, takes 3 numbers. The quick reading asserts that the item's size
  // is exactly Dim scalars, since it writes them through a scalar pointer.
  static constexpr size_t Dim = TVec::Count;
};
template <> struct TQuickScalars<TVector2, TSFVec2f> : TQuickVectorScalars<TVector2> {
};
template <> struct TQuickScalars<TVector3, TSFVec3f> : TQuickVectorScalars<TVector3> {
};
template <> struct TQuickScalars<TVector4, TSFVec4f> : TQuickVectorScalars<TVector4> {
};
template <> struct TQuickScalars<TVector2Double, TSFVec2d> : TQuickVectorScalars<TVector2Double> {
};
template <> struct TQuickScalars<TVector3Double, TSFVec3d> : TQuickVectorScalars<TVector3Double> {
};
template <> struct TQuickScalars<TVector4Double, TSFVec4d> : TQuickVectorScalars<TVector4Double> {
};

/* The most bytes of a list that the quick XML reading sizes from its text at once. */
constexpr size_t ShortListBytes = struct_list_internal::MaxCarvedStorage;

// Appending to the caller's string lets a long list grow one buffer. Matrices are told from
// vectors by having a Size member; the vectors have Count instead.
template <class TItem> void AppendItem(std::string &S, const TItem &Item, TX3DEncoding Encoding)
{
  if constexpr (std::is_same_v<TItem, bool>) {
    static const char *const Texts[2][2] = {{"FALSE", "TRUE"}, {"false", "true"}};
    // The first index is 1 for XML and 0 for any other encoding, the second is the boolean itself,
    // so true in XML picks "true" and true in the classic encoding picks "TRUE".
    S += Texts[Encoding == xeXML][Item];
  } else if constexpr (std::is_same_v<TItem, std::int32_t>)
    S += std::to_string(Item);
  else if constexpr (std::is_floating_point_v<TItem>)
    AppendX3DFloat(S, Item);
  else if constexpr (requires { TItem::Size; })
    S += X3DMatrixText(Item);
  else
    for (Integer i = 0; i < TItem::Count; ++i) {
      if (i > 0)
        S += ' ';
      AppendX3DFloat(S, Item[i]);
    }
}

// The two branches differ on special values. Outside the double vectors the bytes decide: 0 and -0
// differ, and a NaN equals a NaN with the same bits. In the double vectors 0 equals -0, and a NaN
// equals nothing, not even itself.
template <class TItem> bool SameItem(const TItem &A, const TItem &B)
{
  if constexpr (TIsDoubleVector<TItem>::value) {
    // Component by component: 0 equals -0.
    constexpr size_t N = sizeof(TItem) / sizeof(Double);
    const Double *PA = reinterpret_cast<const Double *>(&A), *PB = reinterpret_cast<const Double *>(&B);
    for (size_t i = 0; i < N; ++i)
      if (!(PA[i] == PB[i]))
        return false;
    return true;
  } else
    return std::memcmp(&A, &B, sizeof(TItem)) == 0;
}

/* The invalid-index warning, once per field. */
void WarnInvalidIndex(bool &Reported, Integer Index, Integer Count, const TX3DField &Field)
{
  // The flag belongs to the field and is shared by its checked getter and setter, so one bad read
  // also silences a later bad write.
  if (Reported)
    return;
  Reported = true;
  WriteWarning("X3D", FormatWithDot("Invalid index %d (should be less than count %d) for field %s (type: %s)",
                                    {Index, Count, Field.DescriptiveName(), Field.X3DType()}));
}

/* The bracketed classic layout of Count items: AppendText(S, i) appends item i to
   S, NewLine(i) tells whether a line break follows it. The text goes to the writer
   in blocks. */
template <class TAppendText, class TNewLine>
void WriteClassicList(TX3DWriter &Writer, Integer Count, TAppendText &&AppendText, TNewLine &&NewLine)
{
  // S holds the text that has not yet gone to the writer. It must be flushed before any direct
  // call on Writer, or the output would come out of order.
  std::string S;
  if (Count == 0) {
    Writer.Write("[]");
    return;
  }
  // A lone item is written without brackets, which ParseValue accepts as a list of one.
  if (Count == 1) {
    AppendText(S, 0);
    Writer.Write(S);
    return;
  }
  Writer.Writeln("[");
  Writer.IncIndent();
  // Up to 10 items, each new line gets the writer's indent; longer lists start their lines at the
  // margin, which avoids a flush and an indent call per line.
  const bool IndentLines = Count <= 10;
  bool NextIndent = IndentLines;
  constexpr size_t BlockSize = 1 << 16;
  // The extra 256 bytes leave room for the item that takes the text past the block size, so S
  // seldom has to grow.
  S.reserve(BlockSize + 256);
  for (Integer i = 0; i < Count; ++i) {
    // The pending text goes out first, because WriteIndent writes straight to the writer. The
    // empty argument yields just the indent, and the item then follows from S.
    if (NextIndent) {
      Writer.Write(S);
      S.clear();
      Writer.WriteIndent("");
    }
    AppendText(S, i);
    // The comma follows the last item as well. ParseValue copes with that: after the comma it
    // finds the closing bracket and stops.
    S += ',';
    // The last item always ends its line, whatever NewLine says, so that the closing bracket
    // stands on a line of its own.
    if (i == Count - 1 || NewLine(i)) {
      S += '\n';
      NextIndent = IndentLines;
    } else {
      S += ' ';
      NextIndent = false;
    }
    if (S.size() >= BlockSize) {
      Writer.Write(S);
      S.clear();
    }
  }
  // What is left below the block size must go out before the indent is reduced and the bracket
  // written.
  Writer.Write(S);
  Writer.DecIndent();
  Writer.WriteIndent("]");
}

} // namespace

// TX3DSimpleMultField ------------------------------------------------------------------------

template <class TItem, class TSingle, class TList>
TX3DSimpleMultField<TItem, TSingle, TList>::TX3DSimpleMultField(TX3DFieldClass Class,
                                                                TX3DFileItem *ParentNode, bool Exposed,
                                                                TX3DName Name)
    : TX3DMultField(Class, ParentNode, Exposed, Name)
{
}

template <class TItem, class TSingle, class TList>
TX3DSimpleMultField<TItem, TSingle, TList>::~TX3DSimpleMultField()
{
}

// The item gets this field's parent node, no name and no exposure, as it serves only to parse. A
// derived class overrides this to set parsing options on it, as TMFFloat does for angles.
template <class TItem, class TSingle, class TList>
std::unique_ptr<TSingle> TX3DSimpleMultField<TItem, TSingle, TList>::CreateItemBeforeParse() const
{
  return std::make_unique<TSingle>(ParentNode(), false, std::string());
}

// Accepts a bracketed list or one bare item. One single field is reused for the whole list, its
// value being added to FItems after each parse. On entry the lexer stands on the first token of
// the value, and on return on the token after it. If parsing throws, the items read so far stay in
// the list.
template <class TItem, class TSingle, class TList>
void TX3DSimpleMultField<TItem, TSingle, TList>::ParseValue(TX3DLexer &Lexer, TX3DReader &Reader)
{
  FItems.Clear();
  const std::unique_ptr<TSingle> Item = CreateItemBeforeParse();
  // Without a bracket exactly one item is read, even if more numbers follow; for a vector that
  // item takes all its components.
  if (Lexer.Token() != vtOpenSqBracket) {
    Item->ParseValue(Lexer, Reader);
    AddToList(FItems, *Item);
    return;
  }
  Lexer.NextToken();
  // Starting with room for 64 items spares the first few reallocations. A capacity that is already
  // larger is kept.
  if (FItems.Capacity() < 64)
    FItems.SetCapacity(64);
  while (Lexer.Token() != vtCloseSqBracket) {
    Item->ParseValue(Lexer, Reader);
    AddToList(FItems, *Item);
    // The bracket is tested before the comma, so the last item of a version 1 list needs no comma
    // after it.
    if (Lexer.Token() == vtCloseSqBracket)
      break;
    // Below version 2 a comma is required between items: "[1 2]" fails the check at the 2, while
    // "[1, 2,]" passes. From version 2 on, no separator is looked for here.
    if (Lexer.Version().Major < 2) {
      Lexer.CheckTokenIs(vtComma);
      Lexer.NextToken();
    }
  }
  Lexer.NextToken();
}

// An XML attribute has no brackets, so items are read until the text ends. Clearing first matters,
// since a failed quick reading may have left items in the list.
template <class TItem, class TSingle, class TList>
void TX3DSimpleMultField<TItem, TSingle, TList>::ParseXMLAttributeLexer(TX3DLexer &Lexer, TX3DReader &Reader)
{
  FItems.Clear();
  const std::unique_ptr<TSingle> Item = CreateItemBeforeParse();
  if (FItems.Capacity() < 64)
    FItems.SetCapacity(64);
  while (Lexer.Token() != vtEnd) {
    Item->ParseValue(Lexer, Reader);
    AddToList(FItems, *Item);
  }
}

// Reads the attribute without a lexer. False means that the text was not taken this way, and the
// list may then hold a part of it, so the caller must not use the contents. True means that the
// text was read to its end as whole items.
template <class TItem, class TSingle, class TList>
bool TX3DSimpleMultField<TItem, TSingle, TList>::ParseXMLAttributeQuick(std::string_view AttributeValue,
                                                                        TX3DReader &Reader)
{
  if constexpr (requires { TItem::Size; })
    return false; // matrices
  else {
    TX3DQuickValues Values(AttributeValue);
    if constexpr (TQuickScalars<TItem, TSingle>::Dim > 0) {
      using TScalar = typename TQuickScalars<TItem, TSingle>::TScalar;
      constexpr size_t Dim = TQuickScalars<TItem, TSingle>::Dim, Run = 64;
      static_assert(sizeof(TItem) == Dim * sizeof(TScalar));
      // Picks the bulk reader for the scalar type. The callers below treat a negative result as
      // failure and any other as the number of scalars stored.
      const auto ReadToEnd = [&Values](std::span<TScalar> Scalars) {
        if constexpr (std::is_same_v<TScalar, Single>)
          return Values.ReadSinglesToEnd(Scalars);
        else if constexpr (std::is_same_v<TScalar, Double>)
          return Values.ReadDoublesToEnd(Scalars);
        else
          return Values.ReadInt32sToEnd(Scalars);
      };
      // A number takes a byte and the white space after it another: the items of a
      // short text fit room for that many numbers, read straight into the list's own
      // storage, which keeps only what was read.
      const size_t MaxItems = ((AttributeValue.size() + 1) / 2 + Dim - 1) / Dim;
      if (MaxItems * sizeof(TItem) <= ShortListBytes) {
        // Each path after StartFill must reach FinishFill, which sets how many items count; the
        // failing path ends with 0.
        TItem *const Items = FItems.StartFill(static_cast<Int64>(MaxItems));
        const std::span<TScalar> Scalars(reinterpret_cast<TScalar *>(Items), Dim * MaxItems);
        const Int64 Count = ReadToEnd(Scalars);
        // Three cases are refused: a failed read, an incomplete last item (4 numbers with Dim 3
        // leave a remainder of 1), and room that was filled while text is still left.
        if (Count < 0 || Count % Int64(Dim) != 0 || (Count == Int64(Scalars.size()) && !Values.AtEnd())) {
          FItems.FinishFill(0);
          return false;
        }
        FItems.FinishFill(Count / Int64(Dim));
        return true;
      }
      // Longer texts in runs of whole items: their numbers in one call, straight into the
      // items of the run, then added to the list at once.
      FItems.SetCount(0);
      // The run is a local buffer of 64 items, used again for each round, so the list grows only
      // by what was really read.
      TItem Items[Run];
      const std::span<TScalar> Scalars(reinterpret_cast<TScalar *>(Items), Dim * Run);
      for (;;) {
        const Int64 Count = ReadToEnd(Scalars);
        // A full run is always whole items, so a remainder can only come from an incomplete item
        // at the end of the text. Runs already added stay in the list when this fails.
        if (Count < 0 || Count % Int64(Dim) != 0)
          return false;
        FItems.AddArray(std::span<const TItem>(Items, static_cast<size_t>(Count) / Dim));
        // A run that is not full means the text has ended. With Dim 3, 195 numbers come as 192 and
        // then 3. A text that ends exactly with a run takes one more round, which adds nothing.
        if (Count < Int64(Dim * Run))
          return true;
      }
    }
    // Booleans and rotations come this way, one item at a time; the types with a Dim above 0 have
    // returned by now.
    FItems.Clear();
    if (FItems.Capacity() < 64)
      FItems.SetCapacity(64);
    while (!Values.AtEnd()) {
      TItem Item{};
      bool Read;
      if constexpr (std::is_same_v<TSingle, TSFBool>)
        Read = Values.ReadBool(Item);
      else if constexpr (std::is_same_v<TSingle, TSFLong>)
        Read = Values.ReadInt32(Item);
      else if constexpr (std::is_same_v<TSingle, TSFFloat>)
        Read = Values.ReadSingle(Item);
      else if constexpr (std::is_same_v<TSingle, TSFDouble>)
        Read = Values.ReadDouble(Item);
      else if constexpr (std::is_same_v<TSingle, TSFRotation>)
        Read = ReadQuickRotation(Values, Item, Reader);
      else
        Read = ReadQuickVector(Values, Item);
      // The first item that cannot be read ends the attempt, and the items before it stay in the
      // list.
      if (!Read)
        return false;
      FItems.Add(Item);
    }
    return true;
  }
}

template <class TItem, class TSingle, class TList>
std::string TX3DSimpleMultField<TItem, TSingle, TList>::RawItemToString(Integer ItemNum,
                                                                        TX3DEncoding Encoding) const
{
  std::string S;
  AppendItem(S, FItems.Items(ItemNum), Encoding);
  return S;
}

// The classic encoding uses the bracketed layout, where the derived class decides on line breaks.
// XML puts the items on end with single spaces and neither brackets nor commas, so an empty list
// writes an empty text.
template <class TItem, class TSingle, class TList>
void TX3DSimpleMultField<TItem, TSingle, TList>::SaveToStreamValue(TX3DWriter &Writer)
{
  switch (Writer.Encoding()) {
  case xeClassic:
    WriteClassicList(
        Writer, Count(), [this](std::string &S, Integer i) { AppendItem(S, FItems.Items(i), xeClassic); },
        [this](Integer i) { return SaveToStreamDoNewLineAfterRawItem(i); });
    break;
  case xeXML: {
    std::string S;
    for (Integer i = 0; i < Count(); ++i) {
      if (i > 0)
        S += ' ';
      AppendItem(S, FItems.Items(i), xeXML);
    }
    Writer.Write(S);
    break;
  }
  default:
    throw EInternalError("TX3DSimpleMultField.SaveToStreamValue Encoding?");
  }
}

template <class TItem, class TSingle, class TList>
bool TX3DSimpleMultField<TItem, TSingle, TList>::EqualsDefaultValue() const
{
  const TX3DSimpleMultField *D = DefaultFieldOf<TX3DSimpleMultField>();
  if (!D || Count() != D->Count())
    return false;
  // Equal counts settle it for an empty list. Comparing item 0 is enough otherwise, because
  // AssignDefaultValueFromValue stores no default for two or more items.
  return Count() != 1 || SameItem(FItems.Items(0), D->FItems.Items(0));
}

template <class TItem, class TSingle, class TList>
bool TX3DSimpleMultField<TItem, TSingle, TList>::Equals(const TX3DField &Other) const
{
  const auto *O = dynamic_cast<const TX3DSimpleMultField *>(&Other);
  return O && TX3DField::Equals(Other) && FItems.Equals(O->FItems);
}

// Unlike AssignValue, this also takes over the source's default and the common part of the field.
// A source of another class goes to the base class.
template <class TItem, class TSingle, class TList>
void TX3DSimpleMultField<TItem, TSingle, TList>::Assign(TPersistent *Source)
{
  const auto *S = dynamic_cast<const TX3DSimpleMultField *>(Source);
  if (!S) {
    TX3DField::Assign(Source);
    return;
  }
  CopyDefaultFrom(*S);
  FItems.Assign(S->FItems);
  AssignCommon(*S);
}

template <class TItem, class TSingle, class TList>
void TX3DSimpleMultField<TItem, TSingle, TList>::AssignValue(const TX3DField &Source)
{
  const auto *S = dynamic_cast<const TX3DSimpleMultField *>(&Source);
  // The raising call must not return, as S is null here and is used below. The list is still
  // unchanged at this point.
  if (!S)
    AssignValueRaiseInvalidClass(Source);
  TX3DField::AssignValue(Source);
  FItems.Assign(S->FItems);
}

template <class TItem, class TSingle, class TList>
void TX3DSimpleMultField<TItem, TSingle, TList>::AssignDefaultValueFromValue()
{
  // Only an empty list or one item is kept as the default.
  if (Count() <= 1)
    StoreDefaultFromValue();
  else
    ClearDefault();
}

template <class TItem, class TSingle, class TList>
bool TX3DSimpleMultField<TItem, TSingle, TList>::CanAssignLerp() const
{
  // This condition has to stay the same as the one in AssignLerp, which hands the excluded types,
  // booleans and integers, to the base class.
  return !std::is_same_v<TItem, bool> && !std::is_same_v<TItem, std::int32_t>;
}

template <class TItem, class TSingle, class TList>
void TX3DSimpleMultField<TItem, TSingle, TList>::AssignLerp(Double A, const TX3DField &Value1,
                                                            const TX3DField &Value2)
{
  if constexpr (!std::is_same_v<TItem, bool> && !std::is_same_v<TItem, std::int32_t>) {
    const TList &L1 = CheckedCast<TX3DSimpleMultField>(Value1).FItems;
    const TList &L2 = CheckedCast<TX3DSimpleMultField>(Value2).FItems;
    // The double vectors and matrices keep the full fraction; the rest, rotations included, get it
    // rounded to Single.
    if constexpr (TIsDoubleVector<TItem>::value)
      FItems.AssignLerp(A, L1, L2);
    else
      FItems.AssignLerp(static_cast<Single>(A), L1, L2);
  } else
    TX3DField::AssignLerp(A, Value1, Value2);
}

template <class TItem, class TSingle, class TList>
void TX3DSimpleMultField<TItem, TSingle, TList>::ReportInvalidIndex(Integer Index)
{
  WarnInvalidIndex(FInvalidIndexReported, Index, Count(), *this);
}

// A bad index gives a zero item and at most one warning per field, not an exception. Negative
// indexes are tested too, since Integer is signed.
template <class TItem, class TSingle, class TList>
TItem TX3DSimpleMultField<TItem, TSingle, TList>::ItemsChecked(Integer Index)
{
  if (Index >= 0 && Index < Count())
    return FItems.Items(Index);
  ReportInvalidIndex(Index);
  return TItem{};
}

template <class TItem, class TSingle, class TList>
void TX3DSimpleMultField<TItem, TSingle, TList>::SetItemsChecked(Integer Index, const TItem &Item)
{
  if (Index >= 0 && Index < Count())
    FItems.Items(Index) = Item;
  else
    ReportInvalidIndex(Index);
}

// Replaces the whole value. If the field does not send by event, the list is changed here and
// Changed is called after the new items are in place, so whoever reacts sees them.
template <class TItem, class TSingle, class TList>
void TX3DSimpleMultField<TItem, TSingle, TList>::SendArray(std::span<const TItem> Values)
{
  if (!SendsByEvent()) {
    SetValueFromIsClause(false);
    FItems.AssignArray(Values);
    Changed();
    return;
  }
  // The temporary field is made from the run-time class, so a derived field sends a value of its
  // own type. This also makes the cast below valid. The list of this field is not touched here.
  const std::unique_ptr<TX3DField> Temp = CreateUndefinedField(ClassType(), ParentNode(), false, Name());
  static_cast<TX3DSimpleMultField &>(*Temp).FItems.AddArray(Values);
  TX3DField::Send(*Temp);
}

template <class TItem, class TSingle, class TList>
void TX3DSimpleMultField<TItem, TSingle, TList>::SendList(const TList &Values)
{
  // The span points straight into the storage of Values, so nothing is copied before SendArray
  // takes the items.
  SendArray(std::span<const TItem>(Values.ItemsPointer(), static_cast<size_t>(Values.Count())));
}

// The member functions are defined only in this file, so each combination of item, single field
// and list that is used elsewhere needs a line here.
template class TX3DSimpleMultField<bool, TSFBool, TBooleanList>;
template class TX3DSimpleMultField<std::int32_t, TSFLong, TInt32List>;
template class TX3DSimpleMultField<Single, TSFFloat, TSingleList>;
template class TX3DSimpleMultField<Double, TSFDouble, TDoubleList>;
template class TX3DSimpleMultField<TVector2, TSFVec2f, TVector2List>;
template class TX3DSimpleMultField<TVector3, TSFVec3f, TVector3List>;
template class TX3DSimpleMultField<TVector4, TSFVec4f, TVector4List>;
template class TX3DSimpleMultField<TVector2Double, TSFVec2d, TVector2DoubleList>;
template class TX3DSimpleMultField<TVector3Double, TSFVec3d, TVector3DoubleList>;
template class TX3DSimpleMultField<TVector4Double, TSFVec4d, TVector4DoubleList>;
// Same item and list types as for TSFVec4f. Only the single field differs, and it selects the
// rotation reading in place of the run of plain numbers.
template class TX3DSimpleMultField<TVector4, TSFRotation, TVector4List>;
template class TX3DSimpleMultField<TMatrix3, TSFMatrix3f, TMatrix3List>;
template class TX3DSimpleMultField<TMatrix3Double, TSFMatrix3d, TMatrix3DoubleList>;
template class TX3DSimpleMultField<TMatrix4, TSFMatrix4f, TMatrix4List>;
template class TX3DSimpleMultField<TMatrix4Double, TSFMatrix4d, TMatrix4DoubleList>;

// The concrete classes ---------------------------------------------------------------------

ZELMAR_X3D_FIELD_CLASS_INFO(TMFBool, TX3DMultField, "MFBool", TMFBoolEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFLong, TX3DMultField, "MFLong", TMFLongEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFInt32, TMFLong, "MFInt32", TMFInt32Event)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFFloat, TX3DMultField, "MFFloat", TMFFloatEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFDouble, TX3DMultField, "MFDouble", TMFDoubleEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFTime, TMFDouble, "MFTime", TMFTimeEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFVec2f, TX3DMultField, "MFVec2f", TMFVec2fEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFVec3f, TX3DMultField, "MFVec3f", TMFVec3fEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFColor, TMFVec3f, "MFColor", TMFColorEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFVec4f, TX3DMultField, "MFVec4f", TMFVec4fEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFColorRGBA, TMFVec4f, "MFColorRGBA", TMFColorRGBAEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFVec2d, TX3DMultField, "MFVec2d", TMFVec2dEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFVec3d, TX3DMultField, "MFVec3d", TMFVec3dEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFVec4d, TX3DMultField, "MFVec4d", TMFVec4dEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFRotation, TX3DMultField, "MFRotation", TMFRotationEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFMatrix3f, TX3DMultField, "MFMatrix3f", TMFMatrix3fEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFMatrix3d, TX3DMultField, "MFMatrix3d", TMFMatrix3dEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFMatrix4f, TX3DMultField, "MFMatrix4f", TMFMatrix4fEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFMatrix4d, TX3DMultField, "MFMatrix4d", TMFMatrix4dEvent)
ZELMAR_X3D_FIELD_CLASS_INFO(TMFString, TX3DMultField, "MFString", TMFStringEvent)

TMFLong::TMFLong(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TX3DLongMultField(Class, ParentNode, Exposed, Name)
{
}

TMFLong::TMFLong(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TMFLong(StaticClass(), ParentNode, Exposed, Name)
{
}

TMFLong::TMFLong(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name,
                 std::initializer_list<std::int32_t> Items)
    : TMFLong(ParentNode, Exposed, Name)
{
  InitItems(std::span<const std::int32_t>(Items.begin(), Items.size()));
}

// With the flag set, indexes such as 0 1 2 -1 3 4 5 -1 are written as two lines, each ending with
// its -1. Without the flag the list stays on one line.
bool TMFLong::SaveToStreamDoNewLineAfterRawItem(Integer ItemNum) const
{
  return FBreakLineAfterNegative && Items().Items(ItemNum) < 0;
}

void TMFLong::WarningWrongVertexIndex(const std::string &NodeTypeName, Integer VertexNum, Integer CoordCount)
{
  constexpr Integer MaxWarnings = 10;
  // Counting comes first, so calls 1 to 9 give the detailed warning, call 10 announces the
  // silence, and later calls write nothing. The count is kept per field.
  ++FWrongIndexWarnings;
  if (FWrongIndexWarnings < MaxWarnings)
    WriteWarning("X3D",
                 FormatWithDot("Wrong vertex index in indexed node %s (not enough points in Coordinate node "
                               "defined: index is %d, we have only %d vertices)",
                               {NodeTypeName, VertexNum, CoordCount}));
  else if (FWrongIndexWarnings == MaxWarnings)
    WriteWarning("X3D",
                 FormatWithDot("Wrong vertex index in indexed node %s reported for the %dth time. Further "
                               "warnings regarding this field will not be reported (to avoid wasting time "
                               "on printing countless warnings...)",
                               {NodeTypeName, MaxWarnings}));
}

TMFFloat::TMFFloat(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TX3DFloatMultField(StaticClass(), ParentNode, Exposed, Name)
{
}

TMFFloat::TMFFloat(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name, std::initializer_list<Single> Items)
    : TMFFloat(ParentNode, Exposed, Name)
{
  InitItems(std::span<const Single>(Items.begin(), Items.size()));
}

// For angles the quick reading is refused before the list is touched, because it stores the
// numbers as they stand and does not go through the single field that carries the angle setting.
bool TMFFloat::ParseXMLAttributeQuick(std::string_view AttributeValue, TX3DReader &Reader)
{
  return !FAngle && TX3DFloatMultField::ParseXMLAttributeQuick(AttributeValue, Reader);
}

std::unique_ptr<TSFFloat> TMFFloat::CreateItemBeforeParse() const
{
  std::unique_ptr<TSFFloat> Result = TX3DFloatMultField::CreateItemBeforeParse();
  // Passes the angle setting on to the single field, so that both the bracketed and the XML lexer
  // reading apply it to each number.
  Result->SetAngle(FAngle);
  return Result;
}

TMFDouble::TMFDouble(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TX3DDoubleMultField(Class, ParentNode, Exposed, Name)
{
}

TMFDouble::TMFDouble(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TMFDouble(StaticClass(), ParentNode, Exposed, Name)
{
}

TMFDouble::TMFDouble(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name,
                     std::initializer_list<Double> Items)
    : TMFDouble(ParentNode, Exposed, Name)
{
  InitItems(std::span<const Double>(Items.begin(), Items.size()));
}

// TMFString ----------------------------------------------------------------------------------

TMFString::TMFString(TX3DFieldClass Class, TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TX3DMultField(Class, ParentNode, Exposed, Name), FItems(std::make_unique<TZelmarStringList>())
{
}

TMFString::TMFString(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name)
    : TMFString(StaticClass(), ParentNode, Exposed, Name)
{
}

TMFString::TMFString(TX3DFileItem *ParentNode, bool Exposed, TX3DName Name,
                     std::initializer_list<std::string_view> Items)
    : TMFString(ParentNode, Exposed, Name)
{
  // The items must be in place before the default is taken from them. With two or more items no
  // default is stored.
  FItems->AddArray(Items);
  AssignDefaultValueFromValue();
}

TMFString::~TMFString() = default;

// Follows the template's ItemsChecked: an empty string stands in for an item out of range.
std::string TMFString::ItemsChecked(Integer Index)
{
  if (Index >= 0 && Index < Count())
    return FItems->Strings(Index);
  WarnInvalidIndex(FInvalidIndexReported, Index, Count(), *this);
  return std::string();
}

void TMFString::SetItemsChecked(Integer Index, const std::string &Item)
{
  if (Index >= 0 && Index < Count())
    FItems->SetStrings(Index, Item);
  else
    WarnInvalidIndex(FInvalidIndexReported, Index, Count(), *this);
}

// Serves both syntaxes: Bracketed for the classic form, with brackets or a single string, and
// otherwise the XML form, which runs to the end of the text. One TSFString parses all the strings
// in turn.
void TMFString::ParseItems(TX3DLexer &Lexer, TX3DReader &Reader, bool Bracketed)
{
  FItems->Clear();
  TSFString Item(ParentNode(), false, std::string());
  if (!Bracketed) {
    while (Lexer.Token() != vtEnd) {
      Item.ParseValue(Lexer, Reader);
      FItems->Add(Item.Value());
    }
    return;
  }
  if (Lexer.Token() != vtOpenSqBracket) {
    Item.ParseValue(Lexer, Reader);
    FItems->Add(Item.Value());
    return;
  }
  Lexer.NextToken();
  if (FItems->Capacity() < 64)
    FItems->SetCapacity(64);
  while (Lexer.Token() != vtCloseSqBracket) {
    Item.ParseValue(Lexer, Reader);
    FItems->Add(Item.Value());
    if (Lexer.Token() == vtCloseSqBracket)
      break;
    // The same comma rule as in the template's ParseValue: required below version 2, not looked
    // for from version 2 on.
    if (Lexer.Version().Major < 2) {
      Lexer.CheckTokenIs(vtComma);
      Lexer.NextToken();
    }
  }
  Lexer.NextToken();
}

void TMFString::ParseValue(TX3DLexer &Lexer, TX3DReader &Reader)
{
  ParseItems(Lexer, Reader, true);
}

void TMFString::ParseXMLAttribute(std::string_view AttributeValue, TX3DReader &Reader)
{
  // Any standard exception from the lexer or the parsing turns into a warning, so a badly quoted
  // attribute does not stop the reading of the document.
  try {
    TX3DLexer Lexer(AttributeValue, Reader.Version());
    ParseItems(Lexer, Reader, false);
  } catch (const std::exception &E) {
    const Exception *Own = dynamic_cast<const Exception *>(&E);
    WriteWarning("X3D", "Error when reading MFString field \"" + Name() +
                            "\" value. Possibly missing double quotes (treating as a single string): " +
                            (Own ? Own->Message() : std::string(E.what())));
    // Strings read before the error are dropped, and the whole attribute text becomes the only
    // item. So the result is either the full list or exactly one string, never a part of the list.
    FItems->Clear();
    FItems->Add(std::string(AttributeValue));
  }
}

std::string TMFString::RawItemToString(Integer ItemNum, TX3DEncoding Encoding) const
{
  switch (Encoding) {
  case xeClassic:
    return EncodeClassicString(FItems->Strings(ItemNum));
  case xeXML:
    return EncodeXmlMultiString(FItems->Strings(ItemNum));
  default:
    throw EInternalError("TMFString.RawItemToString Encoding?");
  }
}

void TMFString::SaveToStreamValue(TX3DWriter &Writer)
{
  switch (Writer.Encoding()) {
  case xeClassic:
    // Each string gets a line of its own, since the line break test is true for all items. Only
    // one string, or none, avoids the bracketed layout.
    WriteClassicList(
        Writer, Count(), [this](std::string &S, Integer i) { S += RawItemToString(i, xeClassic); },
        [](Integer) { return true; });
    break;
  case xeXML: {
    // The enclosing single quotes are written here, unlike in the template, so an empty list still
    // gives ''.
    std::string S = "'";
    for (Integer i = 0; i < Count(); ++i) {
      if (i > 0)
        S += ' ';
      S += RawItemToString(i, xeXML);
    }
    Writer.Write(S + "'");
    break;
  }
  default:
    throw EInternalError("TX3DSimpleMultField.SaveToStreamValue Encoding?");
  }
}

bool TMFString::EqualsDefaultValue() const
{
  const TMFString *D = DefaultFieldOf<TMFString>();
  if (!D || Count() != D->Count())
    return false;
  // Works on the same rule as the template: a stored default has at most one string, so only item
  // 0 can need comparing.
  return Count() != 1 || FItems->Strings(0) == D->FItems->Strings(0);
}

bool TMFString::FastEqualsValue(const TX3DField &Other) const
{
  const TMFString *O = dynamic_cast<const TMFString *>(&Other);
  // The counts must agree before the loop, which uses the same index for both lists.
  if (!O || O->Count() != Count())
    return false;
  for (Integer i = 0; i < Count(); ++i)
    if (FItems->Strings(i) != O->FItems->Strings(i))
      return false;
  return true;
}

bool TMFString::Equals(const TX3DField &Other) const
{
  // FastEqualsValue also rejects a field of another class, so no cast is needed here.
  return TX3DField::Equals(Other) && FastEqualsValue(Other);
}

void TMFString::Assign(TPersistent *Source)
{
  const TMFString *S = dynamic_cast<const TMFString *>(Source);
  if (!S) {
    TX3DField::Assign(Source);
    return;
  }
  // The default is copied separately from the strings, because the source's current value may have
  // moved away from its default.
  CopyDefaultFrom(*S);
  FItems->Assign(*S->FItems);
  AssignCommon(*S);
}

void TMFString::AssignValue(const TX3DField &Source)
{
  const TMFString *S = dynamic_cast<const TMFString *>(&Source);
  // As in the template, the raising call must not return, and it comes before anything in this
  // field is changed.
  if (!S)
    AssignValueRaiseInvalidClass(Source);
  TX3DField::AssignValue(Source);
  FItems->Assign(*S->FItems);
}

void TMFString::AssignDefaultValueFromValue()
{
  if (Count() <= 1)
    StoreDefaultFromValue();
  else
    ClearDefault();
}

// Values must not refer to the strings of this field's own list, which is cleared before they are
// read.
void TMFString::SendArray(std::span<const std::string> Values)
{
  if (!SendsByEvent()) {
    SetValueFromIsClause(false);
    FItems->Clear();
    FItems->AddArray(Values);
    Changed();
    return;
  }
  // The event carries a temporary field with the same parent and name, while FItems keeps its old
  // strings at this point.
  TMFString Temp(ParentNode(), false, Name());
  Temp.FItems->AddArray(Values);
  TX3DField::Send(Temp);
}

void TMFString::SendList(const TStringList &Values)
{
  // SendArray needs strings that lie next to each other in memory, so they are gathered in a
  // vector first. The copy is complete before SendArray clears the field's list.
  std::vector<std::string> Copy;
  for (Integer i = 0; i < Values.Count(); ++i)
    Copy.push_back(Values.Strings(i));
  SendArray(Copy);
}

// Events ------------------------------------------------------------------------------------

ZELMAR_X3D_EVENT_CLASS_IMPL(TMFBoolEvent, TMFBool)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFLongEvent, TMFLong)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFInt32Event, TMFInt32)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFFloatEvent, TMFFloat)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFDoubleEvent, TMFDouble)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFTimeEvent, TMFTime)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFVec2fEvent, TMFVec2f)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFVec3fEvent, TMFVec3f)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFColorEvent, TMFColor)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFVec4fEvent, TMFVec4f)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFColorRGBAEvent, TMFColorRGBA)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFVec2dEvent, TMFVec2d)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFVec3dEvent, TMFVec3d)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFVec4dEvent, TMFVec4d)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFRotationEvent, TMFRotation)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFMatrix3fEvent, TMFMatrix3f)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFMatrix3dEvent, TMFMatrix3d)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFMatrix4fEvent, TMFMatrix4f)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFMatrix4dEvent, TMFMatrix4d)
ZELMAR_X3D_EVENT_CLASS_IMPL(TMFStringEvent, TMFString)

} // namespace zelmar
