/*
 * Supplies the run-time side of the IFC entity classes: type names derived from class names,
 * bounds-checked lists of plain pointers, and the builders of property tables. A class's Publish
 * hands its fields to the IfcPublish functions, which add one record per property with a kind, a
 * type name and accessor closures. The closures capture a member pointer and apply it to whatever
 * object they are given later, so a table refers to no object and serves every instance of its
 * class. They rely on that object being a TIfcPersistent.
 */
#include "engine/ifc/ifc_persistent.h"

#include <algorithm>

#include "engine/base/format.h"
#include "engine/base/string_list.h"
#include "engine/base/string_utils.h"
#include "engine/ifc/ifc_publish.h"
#include "engine/files/persistent_vectors.h"

namespace zelmar {

// TIfcPersistent ---------------------------------------------------------------

ZELMAR_IFC_CLASS_INFO(TIfcPersistent, TComponent)

TIfcPersistent::TIfcPersistent(TComponent *AOwner) : TComponent(AOwner) {}

TIfcPersistent::~TIfcPersistent() = default;

void TIfcPersistent::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "GlobalId", &TIfcPersistent::FGlobalId);
}

std::string TIfcPersistent::IfcTypeName() const
{
  return IfcTypeNameOfClassName(ClassName());
}

namespace {

bool EndsWithIgnoreCase(const std::string &S, std::string_view Suffix)
{
  // The size test must come first: with S shorter than Suffix the unsigned subtraction would wrap
  // and substr would throw.
  return S.size() >= Suffix.size() &&
         SameTexts(std::string_view(S).substr(S.size() - Suffix.size()), Suffix, true);
}

} // namespace

// The steps run in a fixed order and ignore case: "tIfcWall_spec" gives "IfcWall". A name ending
// in "_Spec_Boxed" loses both suffixes, one ending in "_Boxed_Spec" just the last, because
// "_Boxed" is tested first.
std::string IfcTypeNameOfClassName(const std::string &ClassName)
{
  std::string Result = ClassName;
  if (!Result.empty() && (Result[0] == 'T' || Result[0] == 't'))
    Result.erase(0, 1);
  if (EndsWithIgnoreCase(Result, "_Boxed"))
    Result.resize(Result.size() - 6);
  if (EndsWithIgnoreCase(Result, "_Spec"))
    Result.resize(Result.size() - 5);
  return Result;
}

// TIfcPersistentList -----------------------------------------------------------

TIfcPersistent *TIfcPersistentList::Item(Integer Index) const
{
  // Tested while still signed; after the cast below, -1 would be a huge position.
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index (%d) out of bounds", {Index}));
  return FItems[static_cast<std::size_t>(Index)];
}

void TIfcPersistentList::SetItem(Integer Index, TIfcPersistent *Value)
{
  if (Index < 0 || Index >= Count())
    throw EListError(Format("List index (%d) out of bounds", {Index}));
  FItems[static_cast<std::size_t>(Index)] = Value;
}

// Returns the position of the new item. Null and duplicates are accepted.
Integer TIfcPersistentList::AddItem(TIfcPersistent *Value)
{
  FItems.push_back(Value);
  return Count() - 1;
}

// Compares addresses, not contents, in a linear search; a duplicate is found at its first
// position.
Integer TIfcPersistentList::IndexOf(const TIfcPersistent *Value) const
{
  const auto It = std::find(FItems.begin(), FItems.end(), Value);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

// Property tables --------------------------------------------------------------

namespace {

// The cast is unchecked, so the caller must pass an object that really is a TIfcPersistent.
const TIfcPersistent &Self(const TObject &I)
{
  return static_cast<const TIfcPersistent &>(I);
}

TIfcPersistent &Self(TObject &I)
{
  return static_cast<TIfcPersistent &>(I);
}

} // namespace

void IfcPublishString(TPublishedTable &T, const char *Name, TIfcField<std::string> Field)
{
  TPropInfo &P = T.AddProperty(Name);
  P.Kind = tkAString;
  P.TypeName = "String";
  P.HasDefault = true;
  TPropInfo::TStringAccess A;
  A.Get = [Field](const TObject &I) { return Self(I).*Field; };
  A.Set = [Field](TObject &I, const std::string &V) { Self(I).*Field = V; };
  P.Access = std::move(A);
}

void IfcPublishSingle(TPublishedTable &T, const char *Name, TIfcField<Single> Field)
{
  TPropInfo &P = T.AddProperty(Name);
  P.Kind = tkFloat;
  P.FloatType = ftSingle;
  P.TypeName = "Single";
  P.HasDefault = true;
  P.FloatDefault = 0;
  TPropInfo::TFloatAccess A;
  // Float accessors work in Extended, so reading a Single is exact, while writing rounds to
  // Single.
  A.Get = [Field](const TObject &I) { return static_cast<Extended>(Self(I).*Field); };
  A.Set = [Field](TObject &I, Extended V) { Self(I).*Field = static_cast<Single>(V); };
  P.Access = std::move(A);
}

namespace {

// Ordinal accessors exchange Int64 whatever the field type. The setter does no range check, so a
// value has to fit F before it gets here; for bool, any non-zero number means true.
template <class F> TPropInfo::TOrdAccess OrdAccess(TIfcField<F> Field)
{
  TPropInfo::TOrdAccess A;
  A.Get = [Field](const TObject &I) { return static_cast<Int64>(Self(I).*Field); };
  if constexpr (std::is_same_v<F, bool>)
    A.Set = [Field](TObject &I, Int64 V) { Self(I).*Field = V != 0; };
  else
    A.Set = [Field](TObject &I, Int64 V) { Self(I).*Field = static_cast<F>(V); };
  return A;
}

} // namespace

void IfcPublishBoolean(TPublishedTable &T, const char *Name, TIfcField<bool> Field, bool Default)
{
  TPropInfo &P = T.AddProperty(Name);
  P.Kind = tkBool;
  P.TypeName = "Boolean";
  P.HasDefault = true;
  P.OrdDefault = Default ? 1 : 0;
  P.Access = OrdAccess(Field);
}

void IfcPublishInteger(TPublishedTable &T, const char *Name, TIfcField<Integer> Field, bool HasDefault)
{
  TPropInfo &P = T.AddProperty(Name);
  P.Kind = tkInteger;
  P.OrdType = otSLong;
  P.TypeName = "Integer";
  P.HasDefault = HasDefault;
  P.Access = OrdAccess(Field);
}

void IfcPublishInt64(TPublishedTable &T, const char *Name, TIfcField<Int64> Field)
{
  TPropInfo &P = T.AddProperty(Name);
  P.Kind = tkInt64;
  P.TypeName = "Int64";
  P.HasDefault = true;
  P.Access = OrdAccess(Field);
}

void IfcPublishDimensionCount(TPublishedTable &T, const char *Name, TIfcField<TIfcDimensionCount> Field)
{
  TPropInfo &P = T.AddProperty(Name);
  P.Kind = tkInteger;
  P.OrdType = otSByte;
  P.TypeName = "TIfcDimensionCount";
  P.HasDefault = true;
  P.Access = OrdAccess(Field);
}

void IfcPublishEnumeration(TPublishedTable &T, const char *Name, const TEnumTypeInfo &Info,
                           TPropInfo::TOrdAccess Access)
{
  TPropInfo &P = T.AddProperty(Name);
  P.Kind = tkEnumeration;
  P.TypeName = Info.TypeName;
  P.EnumNames.assign(Info.Names.begin(), Info.Names.end());
  P.HasDefault = true;
  // The default is the enumerator of ordinal 0.
  P.OrdDefault = 0;
  P.Access = std::move(Access);
}

// Class is null for containers, which have no entity class, and Access has no setter for a
// read-only property.
void IfcPublishObject(TPublishedTable &T, const char *Name, TIfcClassInfoFunc Class, const char *TypeName,
                      TPropInfo::TObjectAccess Access)
{
  TPropInfo &P = T.AddProperty(Name);
  P.Kind = tkClass;
  P.TypeName = TypeName;
  P.PropClass = Class;
  P.Access = std::move(Access);
}

void IfcAssignContainer(TIfcPersistentList &Target, const TIfcPersistentList *Value)
{
  // Without this test the Clear below would empty the source too.
  if (Value == &Target)
    return;
  Target.Clear();
  if (Value)
    for (TIfcPersistent *Item : *Value)
      Target.AddItem(Item);
}

// Copies the strings one by one in order; a null Value just leaves Target empty.
void IfcAssignContainer(TZelmarStringList &Target, const TZelmarStringList *Value)
{
  if (Value == &Target)
    return;
  Target.Clear();
  if (Value)
    for (Integer I = 0; I < Value->Count(); ++I)
      Target.Add(Value->Strings(I));
}

} // namespace zelmar
