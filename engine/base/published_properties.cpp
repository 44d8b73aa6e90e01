/*
 * Describes the published properties of classes at run time and reads or writes them on instances.
 * Published() builds a class's table on first use by running its declaration callback, merges in
 * the parent's properties and caches the result; the lookup methods start from that table. The
 * typed getters and setters take an instance and a property record, pick the accessor from the
 * record's variant and raise when it is absent. PropertyValueIsDefault() and PropertyGet() build
 * on them to compare with defaults and to produce text. Tables point into their parents' tables,
 * which dictates the order of teardown.
 */
#include "engine/base/published_properties.h"

#include <algorithm>

#include "engine/base/component.h"
#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/string_utils.h"

namespace zelmar {

namespace {

/* The tables built so far, in building order (parents before children), and the
   classes whose table is being built. */
struct TPublishedTables {
  std::vector<std::unique_ptr<TPublishedTable>> Built;
  // Works as a guard against recursion: a class found here is asked for its table by its own
  // declaration callback.
  std::vector<const TClassInfo *> Building;
};
TGlobalOwner<TPublishedTables> Tables;

// Gives Properties() something to return by reference for a class without a table.
const std::vector<const TPropInfo *> NoProperties;

/* The general float text ('.' as separator, 15 significant digits). */
std::string FloatToStrWithDot(Extended Value)
{
  return FloatToStrF(static_cast<double>(Value), ffGeneral, 15, 0);
}

[[noreturn]] void RaiseWrongKind(const char *Routine, const char *What, const TPropInfo *PropInfo)
{
  throw EInternalError(Format("%s called for non-%s property \"%s\"", {Routine, What, PropInfo->Name}));
}

const TPropInfo::TOrdAccess *OrdAccessOf(const TPropInfo *PropInfo)
{
  // Null when the property uses another kind of access. Callers must test this before they test
  // the getter or setter inside.
  return std::get_if<TPropInfo::TOrdAccess>(&PropInfo->Access);
}

[[noreturn]] void RaiseNoAccess(const TPropInfo *PropInfo, const char *What)
{
  throw EPropertyError(Format("Property \"%s\" cannot be %s", {PropInfo->Name, What}));
}

Int64 GetOrd(const TObject *Instance, const TPropInfo *PropInfo)
{
  const auto *A = OrdAccessOf(PropInfo);
  // Two cases share this error: the property has no ordinal access at all, or it has one without a
  // getter.
  if (!A || !A->Get)
    RaiseNoAccess(PropInfo, "read as an ordinal");
  return A->Get(*Instance);
}

void SetOrd(TObject *Instance, const TPropInfo *PropInfo, Int64 Value)
{
  const auto *A = OrdAccessOf(PropInfo);
  if (!A || !A->Set)
    RaiseNoAccess(PropInfo, "written as an ordinal");
  A->Set(*Instance, Value);
}

} // namespace

// TPropInfo / TClassInfo -------------------------------------------------------

bool TPropInfo::IsWritable() const
{
  // Having no access and having method access both count as not writable. For the other
  // alternatives an empty setter marks the property as read-only.
  return std::visit(
      [](const auto &A) -> bool {
        using A_t = std::decay_t<decltype(A)>;
        if constexpr (std::is_same_v<A_t, std::monostate> || std::is_same_v<A_t, TMethodAccess>)
          return false;
        else
          return static_cast<bool>(A.Set);
      },
      Access);
}

// TClassInfo -----------------------------------------------------------------

TComponent *TClassInfo::CreateComponent(TComponent *Owner) const
{
  // This check is what makes the downcast below valid.
  if (!InheritsFrom(TComponent::StaticClassInfo()))
    throw EInvalidOperation(Format("Cannot create an instance of class %s", {FName}));
  return static_cast<TComponent *>(Create(Owner));
}

const TPublishedTable *TClassInfo::Published() const
{
  // Returns the cached table, or null for a class that declares nothing. Only a class with a
  // callback and no table yet goes on to be built.
  if (FTable || !FPublish)
    return FTable;
  if (!Tables)
    Tables = std::make_unique<TPublishedTables>();
  TPublishedTables &T = *Tables;
  if (std::find(T.Building.begin(), T.Building.end(), this) != T.Building.end())
    throw EInternalError(
        Format("Published properties of %s are used while they are being declared", {FName}));
  // Building the parent first puts it ahead of this class in Built, and
  // FinalizePublishedProperties() relies on that order.
  const TPublishedTable *ParentTable = FParent ? FParent->Published() : nullptr;

  auto Table = std::make_unique<TPublishedTable>(*this);
  T.Building.push_back(this);
  try {
    FPublish(*Table);
  } catch (...) {
    // Without this a failed declaration would leave the class marked as being built, and the next
    // call would report recursion instead of trying again.
    T.Building.pop_back();
    throw;
  }
  T.Building.pop_back();

  // The checks run before the table is stored. When one raises, the table is discarded, FTable
  // stays null and a later call builds it anew.
  for (const auto &P : Table->OwnProperties) {
    if ((P->Kind == tkEnumeration) && P->EnumNames.empty())
      detail::RaiseBadPropertyDeclaration(FName, P->Name, "is an enumeration without value names");
    if (P->Kind == tkUnknown)
      detail::RaiseBadPropertyDeclaration(FName, P->Name, "has no kind");
  }
  std::vector<const TPropInfo *> &All = Table->Properties;
  if (ParentTable)
    for (const TPropInfo *P : ParentTable->Properties) {
      // A property redeclared here hides the inherited one, even when the names differ in case. If
      // the parent has Name and Tag and this class declares tag and Width, the list holds Name,
      // Width and tag.
      const bool Replaced = std::any_of(
          Table->OwnProperties.begin(), Table->OwnProperties.end(),
          [P](const std::unique_ptr<TPropInfo> &Own) { return SameTexts(Own->Name, P->Name, true); });
      if (!Replaced)
        All.push_back(P);
    }
  for (const auto &P : Table->OwnProperties)
    All.push_back(P.get());
  // The order is case-sensitive, so upper case letters come before lower case ones. FindProperty()
  // does a binary search and needs exactly this order.
  std::sort(All.begin(), All.end(), [](const TPropInfo *A, const TPropInfo *B) { return A->Name < B->Name; });

  // Built owns the table through a pointer, so the address kept in FTable stays valid when the
  // vector grows.
  T.Built.push_back(std::move(Table));
  FTable = T.Built.back().get();
  return FTable;
}

const std::vector<const TPropInfo *> &TClassInfo::Properties() const
{
  const TPublishedTable *T = Published();
  return T ? T->Properties : NoProperties;
}

const TPropInfo *TClassInfo::FindProperty(std::string_view PropName) const
{
  const std::vector<const TPropInfo *> &All = Properties();
  // Finds the first name not less than PropName, which is either the match itself or proof that
  // there is none. The case must match exactly.
  const auto It = std::lower_bound(All.begin(), All.end(), PropName,
                                   [](const TPropInfo *P, std::string_view N) { return P->Name < N; });
  if (It != All.end() && (*It)->Name == PropName)
    return *It;
  return nullptr;
}

const TPropInfo *TClassInfo::FindPropertyIgnoreCase(std::string_view PropName) const
{
  // Goes through the whole list, because the sort order is case-sensitive and cannot guide a
  // search that ignores case.
  for (const TPropInfo *P : Properties())
    if (SameTexts(P->Name, PropName, true))
      return P;
  return nullptr;
}

const TFieldInfo *TClassInfo::FindField(std::string_view FieldName) const
{
  // Unlike properties, fields are not merged into the child's table, so the search climbs the
  // class chain. The nearest class wins, and a class without a table is passed over without ending
  // the walk.
  for (const TClassInfo *C = this; C; C = C->FParent)
    if (const TPublishedTable *T = C->Published())
      for (const TFieldInfo &F : T->OwnFields)
        if (SameTexts(F.Name, FieldName, true))
          return &F;
  return nullptr;
}

// TPublishedTable --------------------------------------------------------------

TPropInfo &TPublishedTable::AddProperty(std::string PropName)
{
  // Looks only at this class's own properties. A name that the parent also publishes is allowed
  // and replaces the inherited property in Published().
  for (const auto &P : OwnProperties)
    if (SameTexts(P->Name, PropName, true))
      detail::RaiseBadPropertyDeclaration(Class.Name(), PropName, "is published twice");
  auto P = std::make_unique<TPropInfo>();
  P->Name = std::move(PropName);
  OwnProperties.push_back(std::move(P));
  // The caller completes the record through this reference, which stays valid while more
  // properties are added. Its Kind must be set, as Published() rejects tkUnknown, and an
  // enumeration also needs its value names.
  return *OwnProperties.back();
}

void TPublishedTable::AddField(TFieldInfo Field)
{
  OwnFields.push_back(std::move(Field));
}

namespace detail {

void RaiseBadPropertyClass(const std::string &PropName, const TObject *Value, const TClassInfo &Expected)
{
  throw EPropertyError(Format("Invalid value of class %s for property \"%s\" of class %s",
                              {Value ? Value->ClassName() : std::string("nil"), PropName, Expected.Name()}));
}

TComponent *OwnerComponent(TObject *Owner)
{
  // No owner is allowed and yields null; only an owner that is not a component raises.
  if (!Owner)
    return nullptr;
  if (auto *C = dynamic_cast<TComponent *>(Owner))
    return C;
  throw EInvalidOperation(
      Format("The owner of a component must be a component, not %s", {Owner->ClassName()}));
}

void RaiseBadPropertyDeclaration(const std::string &ClassName, const std::string &PropName,
                                 const char *Problem)
{
  throw EInternalError(Format("Published property %s.%s %s", {ClassName, PropName, Problem}));
}

} // namespace detail

// Nothing to prepare, because Published() creates the tables on demand.
void InitializePublishedProperties() {}

void FinalizePublishedProperties()
{
  // Property and field records obtained earlier become invalid here. Since each class also loses
  // its cached pointer, a later Published() call would build the tables again.
  if (!Tables)
    return;
  // Children first: a table refers to its parent's properties.
  for (auto It = Tables->Built.rbegin(); It != Tables->Built.rend(); ++It) {
    (*It)->Class.FTable = nullptr;
    // Resetting one by one fixes the order, which std::vector does not specify for its own
    // elements. The class is reached through the table, so its pointer has to be cleared first.
    It->reset();
  }
  Tables.reset();
}

// TPersistent -----------------------------------------------------------------

void TPersistent::operator delete(TPersistent *Object, std::destroying_delete_t)
{
  // With a destroying operator delete, the delete expression does not run the destructor itself.
  // BeforeDestruction() can therefore see the complete object, and the destructor call and the
  // release of the memory must follow here by hand.
  Object->BeforeDestruction();
  Object->~TPersistent();
  ::operator delete(static_cast<void *>(Object));
}

void TPersistent::Assign(TPersistent *Source)
{
  // The source is asked to write itself into this object. Neither this method nor the AssignTo()
  // below copies anything itself.
  if (Source)
    Source->AssignTo(this);
  else
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent *Dest)
{
  // The error is raised on the destination with this object as the source, so the message names
  // both classes in the right order: "Cannot assign a <source> to a <destination>."
  Dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent *Source)
{
  throw EConvertError(Format("Cannot assign a %s to a %s.",
                             {Source ? Source->ClassName() : std::string("nil"), ClassName()}));
}

// Typed access ----------------------------------------------------------------

TPropertyType PropertyType(const TPropInfo *PropInfo)
{
  switch (PropInfo->Kind) {
  case tkInteger:
  case tkInt64:
  case tkQWord:
    return ptInteger;
  case tkFloat:
    return ptFloat;
  case tkAString:
    return ptString;
  case tkBool:
    return ptBoolean;
  case tkClass:
    return ptInstance;
  case tkEnumeration:
    return ptEnumeration;
  // Characters, sets and methods are among the kinds that end up here. PropertyGet() picks out
  // characters again by their Kind.
  default:
    return ptOther;
  }
}

Int64 PropertyGetInteger(const TObject *Instance, const TPropInfo *PropInfo)
{
  // Stricter than GetOrd(), which would also accept other kinds with ordinal access, such as
  // enumerations.
  if (PropInfo->Kind != tkInteger && PropInfo->Kind != tkInt64 && PropInfo->Kind != tkQWord)
    RaiseWrongKind("PropertyGetInteger", "integer", PropInfo);
  return GetOrd(Instance, PropInfo);
}

void PropertySetInteger(TObject *Instance, const TPropInfo *PropInfo, Int64 Value)
{
  if (PropInfo->Kind != tkInteger && PropInfo->Kind != tkInt64 && PropInfo->Kind != tkQWord)
    RaiseWrongKind("PropertySetInteger", "integer", PropInfo);
  SetOrd(Instance, PropInfo, Value);
}

bool PropertyGetBoolean(const TObject *Instance, const TPropInfo *PropInfo)
{
  // Any value other than 0 counts as true, while PropertySetBoolean() writes exactly 1 or 0.
  return GetOrd(Instance, PropInfo) != 0;
}

void PropertySetBoolean(TObject *Instance, const TPropInfo *PropInfo, bool Value)
{
  SetOrd(Instance, PropInfo, Value ? 1 : 0);
}

Extended PropertyGetFloatExtended(const TObject *Instance, const TPropInfo *PropInfo)
{
  const auto *A = std::get_if<TPropInfo::TFloatAccess>(&PropInfo->Access);
  if (!A || !A->Get)
    RaiseNoAccess(PropInfo, "read as a float");
  // The value passes as Extended whatever the property's own float type is; PropertyGetFloat()
  // narrows it and can lose digits.
  return A->Get(*Instance);
}

void PropertySetFloatExtended(TObject *Instance, const TPropInfo *PropInfo, Extended Value)
{
  const auto *A = std::get_if<TPropInfo::TFloatAccess>(&PropInfo->Access);
  if (!A || !A->Set)
    RaiseNoAccess(PropInfo, "written as a float");
  A->Set(*Instance, Value);
}

Single PropertyGetFloat(const TObject *Instance, const TPropInfo *PropInfo)
{
  return static_cast<Single>(PropertyGetFloatExtended(Instance, PropInfo));
}

void PropertySetFloat(TObject *Instance, const TPropInfo *PropInfo, Single Value)
{
  PropertySetFloatExtended(Instance, PropInfo, Value);
}

std::string PropertyGetString(const TObject *Instance, const TPropInfo *PropInfo)
{
  const auto *A = std::get_if<TPropInfo::TStringAccess>(&PropInfo->Access);
  // Asking for a string from another kind of property is reported as an internal error, while a
  // string property without a getter raises EPropertyError below.
  if (PropInfo->Kind != tkAString || !A)
    RaiseWrongKind("PropertyGetString", "string", PropInfo);
  if (!A->Get)
    RaiseNoAccess(PropInfo, "read");
  return A->Get(*Instance);
}

void PropertySetString(TObject *Instance, const TPropInfo *PropInfo, const std::string &Value)
{
  const auto *A = std::get_if<TPropInfo::TStringAccess>(&PropInfo->Access);
  if (PropInfo->Kind != tkAString || !A)
    RaiseWrongKind("PropertySetString", "string", PropInfo);
  if (!A->Set)
    RaiseNoAccess(PropInfo, "written");
  A->Set(*Instance, Value);
}

TObject *PropertyGetInstance(const TObject *Instance, const TPropInfo *PropInfo)
{
  const auto *A = std::get_if<TPropInfo::TObjectAccess>(&PropInfo->Access);
  if (!A || !A->Get)
    RaiseNoAccess(PropInfo, "read as an object");
  return A->Get(*Instance);
}

void PropertySetInstance(TObject *Instance, const TPropInfo *PropInfo, TObject *Value)
{
  const auto *A = std::get_if<TPropInfo::TObjectAccess>(&PropInfo->Access);
  if (!A || !A->Set)
    RaiseNoAccess(PropInfo, "written as an object");
  A->Set(*Instance, Value);
}

const TClassInfo *PropertyInstanceClass(const TObject *, const TPropInfo *PropInfo)
{
  // The class from the declaration, not that of the object currently held, so it is known even
  // when the value is null.
  return PropInfo->DeclaredClass();
}

Int64 PropertyGetEnumOrdinal(const TObject *Instance, const TPropInfo *PropInfo)
{
  return GetOrd(Instance, PropInfo);
}

std::string PropertyGetEnumName(const TObject *Instance, const TPropInfo *PropInfo)
{
  const Int64 V = GetOrd(Instance, PropInfo);
  // An ordinal without a name gives an empty string instead of raising.
  if (V < 0 || V >= static_cast<Int64>(PropInfo->EnumNames.size()))
    return "";
  return PropInfo->EnumNames[static_cast<std::size_t>(V)];
}

void PropertySetEnumOrdinal(TObject *Instance, const TPropInfo *PropInfo, Integer Value)
{
  const auto Count = static_cast<Integer>(PropInfo->EnumNames.size());
  // With three value names only 0, 1 and 2 pass. A property without names rejects every value.
  if (Value < 0 || Value >= Count)
    throw Exception(
        Format("Setting enumerated property \"%s\" to a value %d that seems outside of the possible enum "
               "range (GetEnumNameCount is %d)",
               {PropInfo->Name, Value, Count}));
  SetOrd(Instance, PropInfo, Value);
}

void PropertySetEnumName(TObject *Instance, const TPropInfo *PropInfo, const std::string &Value)
{
  // The position in the list is the ordinal, so names must be listed in ordinal order from 0
  // without gaps. Case is ignored.
  for (std::size_t I = 0; I < PropInfo->EnumNames.size(); ++I)
    if (SameTexts(PropInfo->EnumNames[I], Value, true)) {
      SetOrd(Instance, PropInfo, static_cast<Int64>(I));
      return;
    }
  throw Exception(Format("Setting enumerated property \"%s\" to \"%s\" that is not a valid enum value",
                         {PropInfo->Name, Value}));
}

Int64 PropertyGetOrdinal(const TObject *Instance, const TPropInfo *PropInfo)
{
  return GetOrd(Instance, PropInfo);
}

void PropertySetOrdinal(TObject *Instance, const TPropInfo *PropInfo, Int64 Value)
{
  // Only enumerations are checked against a range; values for other kinds go to the setter as they
  // are.
  if (PropInfo->Kind == tkEnumeration &&
      (Value < 0 || Value >= static_cast<Int64>(PropInfo->EnumNames.size())))
    throw ERangeError(
        Format("Value %d out of range for enumerated property \"%s\"", {Value, PropInfo->Name}));
  SetOrd(Instance, PropInfo, Value);
}

std::vector<std::string> PropertyGetLines(const TObject *Instance, const TPropInfo *PropInfo)
{
  const auto *A = std::get_if<TPropInfo::TLinesAccess>(&PropInfo->Access);
  if (!A || !A->Get)
    RaiseNoAccess(PropInfo, "read as a string list");
  return A->Get(*Instance);
}

void PropertySetLines(TObject *Instance, const TPropInfo *PropInfo, const std::vector<std::string> &Value)
{
  const auto *A = std::get_if<TPropInfo::TLinesAccess>(&PropInfo->Access);
  if (!A || !A->Set)
    RaiseNoAccess(PropInfo, "written as a string list");
  A->Set(*Instance, Value);
}

bool PropertyMethodAssigned(const TObject *Instance, const TPropInfo *PropInfo)
{
  const auto *A = std::get_if<TPropInfo::TMethodAccess>(&PropInfo->Access);
  // A property without method access counts as not assigned and does not raise, unlike in the
  // getters.
  return A && A->Assigned && A->Assigned(*Instance);
}

bool HasShouldSaveValueOverride(const TObject *Object)
{
  // The cast gives null for a null object as well as for one of another class, so both return
  // false.
  const auto *C = dynamic_cast<const TZelmarComponent *>(Object);
  return C && C->ClassInfo().OverridesShouldSaveValue();
}

bool PropertyValueIsDefault(const TObject *Instance, const TPropInfo *PropInfo,
                            bool TreatSubComponentAsDefault)
{
  // A property without a declared default is never at its default. Objects are exempt, because
  // their case below does not need one.
  if (!PropInfo->HasDefault && PropInfo->Kind != tkClass)
    return false;
  switch (PropInfo->Kind) {
  case tkInteger:
  case tkChar:
  case tkEnumeration:
  case tkSet:
    return GetOrd(Instance, PropInfo) == PropInfo->OrdDefault;
  case tkBool:
    // Both sides are reduced to true or false first, so a stored 2 equals a default of 1.
    return (GetOrd(Instance, PropInfo) != 0) == (PropInfo->OrdDefault != 0);
  case tkFloat: {
    const Extended V = PropertyGetFloatExtended(Instance, PropInfo);
    // Narrowed before comparing, because the getter delivers the wider Extended.
    if (PropInfo->FloatType == ftSingle)
      return static_cast<Single>(V) == PropInfo->FloatDefault;
    return V == static_cast<Extended>(PropInfo->FloatDefault);
  }
  case tkMethod:
    return !PropertyMethodAssigned(Instance, PropInfo);
  case tkAString:
    return PropertyGetString(Instance, PropInfo).empty();
  // For 64-bit kinds the default is 0, and for strings above it is the empty string; OrdDefault is
  // not consulted.
  case tkInt64:
  case tkQWord:
    return GetOrd(Instance, PropInfo) == 0;
  case tkClass: {
    const TObject *O = PropertyGetInstance(Instance, PropInfo);
    if (!O)
      return true;
    // A sub-component that overrides ShouldSaveValue() is not settled here but gets to answer for
    // itself in the next step.
    if (TreatSubComponentAsDefault) {
      const auto *Comp = dynamic_cast<const TComponent *>(O);
      if (Comp && Comp->ComponentStyle().Contains(csSubComponent) && !HasShouldSaveValueOverride(O))
        return true;
    }
    if (const auto *ZC = dynamic_cast<const TZelmarComponent *>(O))
      return !ZC->ShouldSaveValue();
    // A plain object that is present has nothing to compare with, so it counts as changed.
    return false;
  }
  default:
    return false;
  }
}

bool PropertyGet(const TObject *Instance, const TPropInfo *PropInfo, std::string &Name, std::string &Value)
{
  // Set before the kind is known, so Name is filled in even when the result is false; Value is
  // then left untouched.
  Name = PropInfo->Name;
  switch (PropertyType(PropInfo)) {
  case ptInteger:
    Value = std::to_string(PropertyGetInteger(Instance, PropInfo));
    // The accessor delivers the 64 bits as signed, so large values have to be turned back: -1
    // becomes 18446744073709551615.
    if (PropInfo->Kind == tkQWord)
      Value = std::to_string(static_cast<QWord>(PropertyGetInteger(Instance, PropInfo)));
    return true;
  case ptFloat:
    Value = FloatToStrWithDot(PropInfo->FloatType == ftSingle ? PropertyGetFloat(Instance, PropInfo)
                                                              : PropertyGetFloatExtended(Instance, PropInfo));
    return true;
  case ptString:
    Value = PropertyGetString(Instance, PropInfo);
    return true;
  case ptBoolean:
    Value = PropertyGetBoolean(Instance, PropInfo) ? "True" : "False";
    return true;
  case ptEnumeration:
    Value = PropertyGetEnumName(Instance, PropInfo);
    return true;
  case ptInstance: {
    const TObject *O = PropertyGetInstance(Instance, PropInfo);
    if (!O)
      Value = "nil";
    else if (HasShouldSaveValueOverride(O)) {
      // The casts need no check of their own, as HasShouldSaveValueOverride() is true only for a
      // TZelmarComponent.
      Value = static_cast<const TPersistent *>(static_cast<const TZelmarComponent *>(O))->ToString();
      // For such values the name returned can be shorter than PropInfo->Name, so it should not be
      // used to look the property up again.
      Name = RemoveSuffix("persistent", Name, true);
    } else if (const auto *C = dynamic_cast<const TComponent *>(O))
      Value = C->Name() + ": " + C->ClassName();
    else
      Value = O->ClassName();
    return true;
  }
  case ptOther:
    // Characters are the only kind in this group with a text form; for the rest the caller gets
    // false.
    if (PropInfo->Kind == tkChar) {
      Value = std::string(1, static_cast<char>(GetOrd(Instance, PropInfo)));
      return true;
    }
    return false;
  }
  return false;
}

// TPropInfoList -----------------------------------------------------------------

TPropInfoList::TPropInfoList(const TObject *Instance, TTypeKinds TypeKinds)
{
  const auto *P = dynamic_cast<const TPersistent *>(Instance);
  // A null instance or one that is not a TPersistent gives an empty list, not an error.
  if (!P)
    return;
  // The items keep the name order of the table and still belong to it, so the list must not be
  // used after FinalizePublishedProperties().
  for (const TPropInfo *Info : P->ClassInfo().Properties())
    if (TypeKinds.Contains(Info->Kind))
      FItems.push_back(Info);
}

TTypeKinds AllKindsExceptMethods()
{
  TTypeKinds Result;
  // Depends on the enum running without gaps from tkUnknown to tkRecord. A kind declared after
  // tkRecord would not be included.
  for (int K = tkUnknown; K <= tkRecord; ++K)
    Result.Include(static_cast<TTypeKind>(K));
  Result.Exclude(tkMethod);
  Result.Exclude(tkUnknown);
  return Result;
}

} // namespace zelmar
