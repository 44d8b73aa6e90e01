// Reading IFC JSON: driven by the published properties of the entity classes.

#include <charconv>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/component.h"
#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/stream_utils.h"
#include "engine/base/string_list.h"
#include "engine/base/string_utils.h"
#include "engine/base/text_utils.h"
#include "engine/base/typed_lists.h"
#include "engine/files/download.h"
#include "engine/files/json_access.h"
#include "engine/ifc/ifc_classes.h"
#include "engine/ifc/ifc_file.h"
#include "engine/ifc/ifc_json.h"
#include "engine/files/persistent_vectors.h"
#include "engine/math/vector_lists.h"

namespace zelmar {

namespace {

const char *const Category = "IFC";

// The string member Name of Obj. A missing member and one that is not a string both give an empty
// string, so callers treat a malformed "type" or "ref" exactly like an absent one.
std::string MemberString(const TJson &Obj, const char *Name)
{
  const TJson *It = JsonMember(Obj, Name);
  return (It && JsonIsString(*It)) ? JsonString(*It) : std::string();
}

/* D in single precision; beyond its range an infinity (the plain conversion is undefined there). */
Single ToSingle(double D)
{
  // Both limits are tested before the cast: 1e39 becomes +infinity and -1e39 -infinity. A NaN
  // fails both comparisons and goes through the cast.
  if (D > std::numeric_limits<Single>::max())
    return std::numeric_limits<Single>::infinity();
  if (D < -std::numeric_limits<Single>::max())
    return -std::numeric_limits<Single>::infinity();
  return static_cast<Single>(D);
}

bool TypeIn(const std::string &Type, std::initializer_list<const char *> Types)
{
  for (const char *T : Types)
    if (Type == T)
      return true;
  return false;
}

// Builds the entities of one document in two passes. ReadTop first walks the JSON: ReadFields
// matches each member to a published property, ReadProperty converts the value, and ReadObject
// creates nested entities and reads their fields in turn. A reference to an id not yet known
// becomes a placeholder entity. ResolveReferences then swaps the placeholders for the real
// objects, once all ids have been collected in FIds.
class TIfcJsonReader {
public:
  explicit TIfcJsonReader(TIfcFile &AFile) : FFile(AFile) {}

  // Accepts two shapes of document: a single project at the top level, or a file object whose
  // "data" array holds the objects. A different or missing "type" only causes a warning and is
  // read as the second shape.
  void ReadTop(const TJson &Json)
  {
    if (!JsonIsObject(Json))
      throw EInvalidIfc("Top-level JSON object expected");
    const std::string Type = MemberString(Json, "type");
    if (Type == "IfcProject") {
      auto *Project = static_cast<TIfcProject *>(NewEntity(TIfcProject::StaticClassInfo()));
      FFile.SetProject(Project);
      ReadFields(Json, Project);
    } else {
      if (Type != "IFC.JSON" && Type != "ifcJSON")
        WriteWarning(Category,
                     Format("Top-level JSON object should have \"type\" = \"IfcProject\", \"IFC.JSON\", "
                            "\"ifcJSON\", but is \"%s\"",
                            {Type}));
      ReadFields(Json, &FFile);
    }
    // Must come after all fields are read, because a reference may name an object that appears
    // later in the text. FreeData comes last, since the resolving pass still goes through the
    // top-level list.
    ResolveReferences();
    FFile.FreeData();
  }

private:
  // Counts one level of recursion for as long as it lives. ReadObject and ReadFields each hold
  // one, so a nested object that is read in full takes two levels, while one that is only a "ref"
  // takes a single level.
  class TDepth {
  public:
    explicit TDepth(Integer &ADepth) : FDepth(ADepth)
    {
      // Tested before the increment: when the constructor throws, the destructor does not run, so
      // the count stays balanced.
      if (FDepth >= Limits().IfcMaxNestingDepth)
        throw EInvalidIfc(Format("IFC JSON nests objects deeper than %d", {Limits().IfcMaxNestingDepth}));
      ++FDepth;
    }
    ~TDepth() { --FDepth; }
    TDepth(const TDepth &) = delete;
    TDepth &operator=(const TDepth &) = delete;

  private:
    Integer &FDepth;
  };

  // The single place where the reader creates entities, so the limit covers placeholders and angle
  // measures as well as ordinary objects. With a limit of N, the Nth entity is still created and
  // the next one raises. The file is passed as the owner, so an entity that ends up in no property
  // or list still belongs to it.
  TIfcPersistent *NewEntity(const TClassInfo &Class)
  {
    if (++FEntities > Limits().IfcMaxEntities)
      throw EInvalidIfc(Format("IFC JSON creates more than %d entities", {Limits().IfcMaxEntities}));
    return static_cast<TIfcPersistent *>(Class.CreateComponent(&FFile));
  }

  // Reads the members in the order JsonMembers gives them, then records the object under its
  // GlobalId. The recording comes last because the id is itself one of the fields. Therefore a
  // child that refers to the object enclosing it finds no entry yet and gets a placeholder.
  void ReadFields(const TJson &Json, TIfcPersistent *Target)
  {
    const TDepth Depth(FDepth);
    for (const auto &Member : JsonMembers(Json)) {
      const std::string &Key = Member.Key;
      const TJson &Value = Member.Value;
      if (Key == "type")
        continue;
      // Uses the key as spelled in the document, not the property's name. It serves messages, and
      // ReadString also compares it to recognize one particular field.
      const std::string Path = Target->IfcTypeName() + "." + Key;
      // Only the file's own "data" array is special; the key is matched exactly here, unlike
      // property names. The project is looked up as soon as the list is complete, so a "data"
      // array without exactly one project raises.
      if (Key == "data" && JsonIsArray(Value) && Target == &FFile) {
        if (FFile.Data())
          throw EInvalidIfc("Duplicate \"data\" field in IFC file");
        FFile.CreateData();
        ReadListItems(*FFile.Data(), Value, Path);
        FFile.SetProject(TIfcFile::FindProject(*FFile.Data()));
        continue;
      }
      // Property names match regardless of case, so "globalId" reaches a property GlobalId.
      // Members without a matching property are dropped without a warning.
      const TPropInfo *P = Target->ClassInfo().FindPropertyIgnoreCase(Key);
      if (!P)
        continue;
      try {
        ReadProperty(Target, P, Value, Path);
      } catch (const EJsonError &E) {
        throw EInvalidIfc(E.Message() + Format(" (field \"%s\")", {Path}));
      }
    }
    if (!Target->GlobalId().empty()) {
      // References by an id reach the first object with it.
      const auto [Entry, Added] = FIds.emplace(Target->GlobalId(), Target);
      if (!Added && Entry->second != Target) {
        // A later object with the same id gets one of its own, so that a written file
        // keeps the two apart (it read back as one).
        const std::string Id = NewGuid();
        WriteWarning(Category, Format("IFC GlobalId \"%s\" is used by more than one object, "
                                      "giving the later %s the GlobalId \"%s\"",
                                      {Target->GlobalId(), Target->IfcTypeName(), Id}));
        Target->SetGlobalId(Id);
        FIds.emplace(Id, Target);
      }
    }
  }

  // Converts Value according to the kind of the property, not the kind of the JSON value; each
  // Read function decides which JSON forms it accepts. A value that cannot be converted raises,
  // while a property kind with no case here is skipped with a warning.
  void ReadProperty(TIfcPersistent *Target, const TPropInfo *P, const TJson &Value, const std::string &Path)
  {
    switch (PropertyType(P)) {
    case ptInteger:
      PropertySetInteger(Target, P, ReadInteger(Value, Path));
      break;
    case ptFloat:
      PropertySetFloat(Target, P, ReadFloat(Value, Path));
      break;
    case ptString:
      try {
        PropertySetString(Target, P, ReadString(Value, Path));
      } catch (const EComponentError &E) {
        // A class without an IFC name of its own publishes the component's name, which
        // must be an identifier and unique among its owner's components.
        WriteWarning(Category, Format("IFC field \"%s\": %s, ignoring", {Path, E.Message()}));
      }
      break;
    case ptBoolean:
      PropertySetBoolean(Target, P, ReadBoolean(Value, Path));
      break;
    case ptInstance:
      ReadClassProperty(Target, P, Value, Path);
      break;
    case ptEnumeration:
      try {
        // ReadString already names the field in its own error, so that one passes unchanged. Other
        // errors, raised while the name is being set, get the field added here.
        PropertySetEnumName(Target, P, ReadString(Value, Path));
      } catch (const EInvalidIfc &) {
        throw;
      } catch (const Exception &E) {
        throw EInvalidIfc(E.Message() + Format(" (field \"%s\")", {Path}));
      }
      break;
    default:
      WriteWarning(Category, Format("IFC field \"%s\" of class %s has a type that is not handled, ignoring",
                                    {Path, Target->ClassName()}));
    }
  }

  // Simple values ------------------------------------------------------------

  std::string ReadString(const TJson &V, const std::string &Path)
  {
    if (JsonIsObject(V)) {
      const std::string Type = MemberString(V, "type");
      if (TypeIn(Type, {"IfcLabel", "IfcText", "IfcIdentifier", "IfcPresentableText", "IfcBoxAlignment"}) ||
          Path == "IfcPropertySingleValue.nominalValue")
        return MemberString(V, "value");
      WriteWarning(Category, Format("IFC field \"%s\" is a JSON object, but not of a type we recognize as a "
                                    "string (like \"IfcLabel\" or \"IfcText\"), ignoring",
                                    {Path}));
      return std::string();
    }
    if (JsonIsString(V))
      return JsonString(V);
    if (JsonIsArray(V))
      throw EInvalidIfc(Format("Cannot convert a JSON array to a string (field \"%s\")", {Path}));
    return JsonIsNull(V) ? std::string() : JsonDump(V);
  }

  // Accepts numbers, booleans (1 or 0), decimal strings and typed wrappers. A recognized wrapper
  // without a numeric "value" gives 0, and so does an unrecognized one, with a warning. Null,
  // arrays and other strings raise.
  Int64 ReadInteger(const TJson &V, const std::string &Path)
  {
    if (JsonIsObject(V)) {
      if (TypeIn(MemberString(V, "type"), {"IfcTimeStamp", "IfcDimensionCount", "IfcCardinalPointReference",
                                           "IfcInteger", "IfcPositiveInteger"})) {
        const TJson *It = JsonMember(V, "value");
        return (It && JsonIsNumber(*It)) ? NumberToInteger(*It) : 0;
      }
      WriteWarning(Category, Format("IFC field \"%s\" is a JSON object, but not of type \"IfcTimeStamp\" or "
                                    "\"IfcDimensionCount\", ignoring",
                                    {Path}));
      return 0;
    }
    if (JsonIsNumber(V))
      return NumberToInteger(V);
    if (JsonIsBoolean(V))
      return JsonBool(V) ? 1 : 0;
    if (JsonIsString(V)) {
      const std::string S = JsonString(V);
      Int64 Result = 0;
      const auto R = std::from_chars(S.data(), S.data() + S.size(), Result);
      // The whole string must be consumed and fit in 64 bits: "12" is accepted, but "12a", " 12",
      // "+12" and an empty string fall through to the error.
      if (R.ec == std::errc() && R.ptr == S.data() + S.size())
        return Result;
    }
    throw EInvalidIfc(Format("Cannot convert JSON value %s to an integer (field \"%s\")", {Short(V), Path}));
  }

  static Int64 NumberToInteger(const TJson &V)
  {
    // Unsigned values are left to the next branch, which caps them at INT64_MAX so that a huge one
    // cannot turn negative.
    if (JsonIsNumberInteger(V) && !JsonIsNumberUnsigned(V))
      return JsonInt64(V);
    if (JsonIsNumberUnsigned(V))
      return static_cast<Int64>(std::min<std::uint64_t>(JsonQWord(V), std::uint64_t(INT64_MAX)));
    const double D = JsonDouble(V);
    // Written as a negated range test so that NaN fails it as well and gives 0. The bounds lie
    // just inside the 64-bit range (about 9.22e18), which keeps the cast below defined. The cast
    // drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    if (!(D > -9.2e18 && D < 9.2e18))
      return 0;
    return static_cast<Int64>(D);
  }

  // A plain number is true unless it is 0. In a typed wrapper, however, only a JSON boolean
  // counts: {"type": "IfcBoolean", "value": 1} gives false. Null, arrays and strings other than
  // the two words raise.
  bool ReadBoolean(const TJson &V, const std::string &Path)
  {
    if (JsonIsObject(V)) {
      if (TypeIn(MemberString(V, "type"), {"IfcLogical", "IfcBoolean"})) {
        const TJson *It = JsonMember(V, "value");
        return It && JsonIsBoolean(*It) && JsonBool(*It);
      }
      WriteWarning(
          Category,
          Format("IFC field \"%s\" is a JSON object, but not of type \"IfcLogical\", ignoring", {Path}));
      return false;
    }
    if (JsonIsBoolean(V))
      return JsonBool(V);
    if (JsonIsNumber(V))
      return JsonDouble(V) != 0;
    if (JsonIsString(V)) {
      const std::string S = JsonString(V);
      if (SameTexts(S, "true", true))
        return true;
      if (SameTexts(S, "false", true))
        return false;
    }
    throw EInvalidIfc(Format("Cannot convert JSON value %s to a boolean (field \"%s\")", {Short(V), Path}));
  }

  // Reads in double precision and narrows through ToSingle, so a value too large for a Single
  // becomes an infinity instead of an error. A wrapper of another type gives 0 with a warning;
  // null, booleans, arrays and strings that are not numbers raise.
  Single ReadFloat(const TJson &V, const std::string &Path)
  {
    if (JsonIsObject(V)) {
      if (TypeIn(MemberString(V, "type"),
                 {"IfcPositiveLengthMeasure", "IfcNonNegativeLengthMeasure", "IfcLengthMeasure", "IfcReal",
                  "IfcAreaMeasure", "IfcParameterValue"})) {
        const TJson *It = JsonMember(V, "value");
        return (It && JsonIsNumber(*It)) ? ToSingle(JsonDouble(*It)) : 0.0f;
      }
      WriteWarning(Category, Format("IFC field \"%s\" is a JSON object, but not of type \"IfcReal\" or "
                                    "\"IfcLengthMeasure\" or \"IfcPositiveLengthMeasure\", ignoring",
                                    {Path}));
      return 0;
    }
    if (JsonIsNumber(V))
      return ToSingle(JsonDouble(V));
    if (JsonIsString(V)) {
      Double Result;
      if (TryStrToFloatWithDot(JsonString(V), Result))
        return ToSingle(Result);
    }
    throw EInvalidIfc(Format("Cannot convert JSON value %s to a float (field \"%s\")", {Short(V), Path}));
  }

  // The value as JSON text for an error message, cut after 40 bytes so that a large array or
  // string does not flood it.
  static std::string Short(const TJson &V)
  {
    std::string S = JsonDump(V);
    if (S.size() > 40)
      S = S.substr(0, 40) + "...";
    return S;
  }

  // Vectors --------------------------------------------------------------------

  void ReadFloatVector(const TJson &V, const std::string &Path, Integer N, Single *Out)
  {
    // Cleared first, because the early returns below leave Out as it is and a short array fills
    // only its beginning: [1, 2] with N = 3 gives 1, 2, 0. Out must have room for N consecutive
    // values.
    for (Integer I = 0; I < N; ++I)
      Out[I] = 0;
    const TJson *Array = nullptr;
    if (JsonIsArray(V))
      Array = &V;
    else if (JsonIsObject(V)) {
      const std::string Type = MemberString(V, "type");
      // An "IfcCartesianPoint" keeps its numbers in "coordinates", and an object without a type in
      // "parameterValues". Any other type leaves Member null and ends in the warning.
      const char *Member =
          Type == "IfcCartesianPoint" ? "coordinates" : (Type.empty() ? "parameterValues" : nullptr);
      if (Member) {
        const TJson *It = JsonMember(V, Member);
        if (It && JsonIsArray(*It))
          Array = &*It;
      }
      if (!Array) {
        WriteWarning(Category,
                     Format("Cannot read vector: IFC field \"%s\" is a JSON object, but not of type "
                            "\"IfcCartesianPoint\" or with \"parameterValues\"",
                            {Path}));
        return;
      }
    } else {
      WriteWarning(Category,
                   Format("Cannot read vector: IFC field \"%s\" is not a JSON array or object", {Path}));
      return;
    }
    // Items beyond N are ignored without a message.
    const std::size_t Count = std::min<std::size_t>(static_cast<std::size_t>(N), JsonSize(*Array));
    for (std::size_t I = 0; I < Count; ++I)
      Out[I] = ReadFloat(JsonItem(*Array, I), Path);
  }

  TVector3Integer ReadIntegerVector(const TJson &V, const std::string &Path)
  {
    // Starts at zero and follows the same rules as ReadFloatVector: missing components stay 0,
    // items after the third are ignored, and a value of the wrong form gives a warning and a zero
    // vector. The only object form accepted is one without a type that has a "positiveIntegers"
    // array.
    TVector3Integer Result{};
    const TJson *Array = nullptr;
    if (JsonIsArray(V))
      Array = &V;
    else if (JsonIsObject(V)) {
      if (MemberString(V, "type").empty()) {
        const TJson *It = JsonMember(V, "positiveIntegers");
        if (It && JsonIsArray(*It))
          Array = &*It;
      }
      if (!Array) {
        WriteWarning(Category,
                     Format("Cannot read vector: IFC field \"%s\" is a JSON object, but not of type "
                            "\"IfcCartesianPoint\"",
                            {Path}));
        return Result;
      }
    } else {
      WriteWarning(Category,
                   Format("Cannot read vector: IFC field \"%s\" is not a JSON array or object", {Path}));
      return Result;
    }
    Integer *const Items[3] = {&Result.X, &Result.Y, &Result.Z};
    const std::size_t Count = std::min<std::size_t>(3, JsonSize(*Array));
    for (std::size_t I = 0; I < Count; ++I)
      *Items[I] = static_cast<Integer>(ReadInteger(JsonItem(*Array, I), Path));
    return Result;
  }

  // Objects --------------------------------------------------------------------

  static bool IsContainer(const TObject *O)
  {
    // The non-entity classes that take a whole JSON array as their value. A null pointer matches
    // none of them, so a property holding nothing is not a container. IFC lists are missing here
    // on purpose of the caller, which recognizes them by class name. A class added here also needs
    // a branch in step 3 of ReadClassProperty.
    return dynamic_cast<const TZelmarStringList *>(O) || dynamic_cast<const TIntegerList *>(O) ||
           dynamic_cast<const TVector2List *>(O) || dynamic_cast<const TVector3List *>(O) ||
           dynamic_cast<const TVector3IntegerList *>(O) ||
           dynamic_cast<const TZelmarVector3Persistent *>(O) ||
           dynamic_cast<const TZelmarVector4Persistent *>(O);
  }

  void ReadClassProperty(TIfcPersistent *Target, const TPropInfo *P, const TJson &Value,
                         const std::string &Path)
  {
    // Containers are recognized by the object the property holds now, because they are filled in
    // place. Single entities go by the declared class, since the property may still be empty.
    TObject *Current = PropertyGetInstance(Target, P);
    const TClassInfo *Declared = P->DeclaredClass();
    const bool DeclaredIsAngle =
        Declared && Declared->InheritsFrom(TIfcCompoundPlaneAngleMeasure::StaticClassInfo());
    const TJson *V = &Value;
    // 1. An array given for a single object.
    if (JsonIsArray(*V) && !IsContainer(Current) && !DeclaredIsAngle && !IsIfcListClassName(P->TypeName)) {
      // An empty array clears the property. With exactly one item, V moves to that item and the
      // steps below treat it as if it had been given without the brackets, so ["id"] works as a
      // reference.
      if (JsonSize(*V) == 0) {
        SetObject(Target, P, nullptr, Path);
        return;
      }
      if (JsonSize(*V) > 1) {
        WriteWarning(Category,
                     Format("IFC field \"%s\" is a JSON array with more than 1 item, ignoring", {Path}));
        return;
      }
      V = &JsonItem(*V, 0);
    }
    // 2. An object.
    if (JsonIsObject(*V)) {
      // A lone object given for a list is appended as one item. It needs its own "type" unless it
      // is to be skipped, as no expected class is passed to ReadObject.
      if (TIfcPersistentList *L = AsIfcList(Current)) {
        TIfcPersistent *O = ReadObject(*V, nullptr, Path);
        if (O) {
          const TClassInfo *ItemClass = IfcListItemClass(*L);
          if (ItemClass->IsInstance(O))
            L->AddItem(O);
          else
            WriteWarningUncategorized(
                Format("IFC array item of class %s (inside IFC field \"%s\") is not of the "
                       "expected class (%s), ignoring",
                       {O->ClassName(), Path, ItemClass->Name()}));
        }
        return;
      }
      if (!Declared || !Declared->InheritsFrom(TIfcPersistent::StaticClassInfo())) {
        WriteWarning(Category, Format("IFC field \"%s\" holds a %s, but is given a JSON object, ignoring",
                                      {Path, P->TypeName}));
        return;
      }
      // ReadObject may return null, for example for an unknown type. SetObject stores that too,
      // leaving the property empty.
      SetObject(Target, P, ReadObject(*V, Declared, Path), Path);
      return;
    }
    // 3. An array for a container.
    if (JsonIsArray(*V)) {
      // An angle comes as up to four integers: [52, 30] sets 52 degrees and 30 minutes, and the
      // remaining parts keep the values of a new object. Items after the fourth are ignored.
      if (DeclaredIsAngle) {
        auto *M = static_cast<TIfcCompoundPlaneAngleMeasure *>(
            NewEntity(TIfcCompoundPlaneAngleMeasure::StaticClassInfo()));
        const std::size_t N = JsonSize(*V);
        if (N > 0)
          M->SetDegrees(static_cast<Integer>(ReadInteger(JsonItem(*V, 0), Path)));
        if (N > 1)
          M->SetMinutes(static_cast<Integer>(ReadInteger(JsonItem(*V, 1), Path)));
        if (N > 2)
          M->SetSeconds(static_cast<Integer>(ReadInteger(JsonItem(*V, 2), Path)));
        if (N > 3)
          M->SetMicroSeconds(static_cast<Integer>(ReadInteger(JsonItem(*V, 3), Path)));
        // The previous object stays owned by the file (it may be referenced elsewhere).
        PropertySetInstance(Target, P, M);
        return;
      }
      // These containers are cleared first, so the array replaces their content. An IFC list,
      // handled in the last branch, is not cleared: ReadListItems adds to what it already holds.
      if (auto *S = dynamic_cast<TZelmarStringList *>(Current)) {
        S->Clear();
        for (const TJson &Item : JsonItems(*V))
          S->Add(ReadString(Item, Path));
      } else if (auto *IL = dynamic_cast<TIntegerList *>(Current)) {
        IL->Clear();
        for (const TJson &Item : JsonItems(*V))
          IL->Add(static_cast<Integer>(ReadInteger(Item, Path)));
      } else if (auto *L2 = dynamic_cast<TVector2List *>(Current)) {
        L2->Clear();
        for (const TJson &Item : JsonItems(*V)) {
          TVector2 Vec;
          ReadFloatVector(Item, Path, 2, &Vec.X);
          L2->Add(Vec);
        }
      } else if (auto *L3 = dynamic_cast<TVector3List *>(Current)) {
        L3->Clear();
        for (const TJson &Item : JsonItems(*V)) {
          TVector3 Vec;
          ReadFloatVector(Item, Path, 3, &Vec.X);
          L3->Add(Vec);
        }
      } else if (auto *LI = dynamic_cast<TVector3IntegerList *>(Current)) {
        LI->Clear();
        for (const TJson &Item : JsonItems(*V))
          LI->Add(ReadIntegerVector(Item, Path));
      } else if (auto *P3 = dynamic_cast<TZelmarVector3Persistent *>(Current)) {
        TVector3 Vec;
        ReadFloatVector(*V, Path, 3, &Vec.X);
        P3->SetValue(Vec);
      } else if (auto *P4 = dynamic_cast<TZelmarVector4Persistent *>(Current)) {
        TVector4 Vec;
        ReadFloatVector(*V, Path, 4, &Vec.X);
        P4->SetValue(Vec);
      } else {
        const std::string PropPath = Target->ClassName() + "." + P->Name;
        if (!Current)
          throw EInvalidIfc(Format("Property %s is supposed to be a list, but it holds nothing", {PropPath}));
        TIfcPersistentList *L = AsIfcList(Current);
        if (!L)
          throw EInvalidIfc(
              Format("Property %s is supposed to be a list, but its value class %s does not end "
                     "with \"List\"",
                     {PropPath, Current->ClassName()}));
        ReadListItems(*L, *V, Path);
      }
      return;
    }
    // 4. A reference.
    if (JsonIsString(*V)) {
      if (!Declared || !Declared->InheritsFrom(TIfcPersistent::StaticClassInfo())) {
        WriteWarning(Category, Format("IFC field \"%s\" holds a %s, but is given a reference, ignoring",
                                      {Path, P->TypeName}));
        return;
      }
      // The declared class serves both as the check for an object already read and as the class of
      // the placeholder for one still to come.
      SetObject(Target, P, ResolveReference(JsonString(*V), *Declared), Path);
      return;
    }
    // 5. Anything else.
    WriteWarning(Category, Format("IFC field \"%s\" holds an object, so a JSON object or array was expected, "
                                  "ignoring the value",
                                  {Path}));
  }

  // Stores Value after checking that the property can be written and that the class fits;
  // otherwise the property keeps its old value and a warning is logged. A null Value skips the
  // class check and clears the property.
  void SetObject(TIfcPersistent *Target, const TPropInfo *P, TIfcPersistent *Value, const std::string &Path)
  {
    if (!P->IsWritable()) {
      WriteWarning(Category, Format("IFC field \"%s\" cannot be set, ignoring", {Path}));
      return;
    }
    const TClassInfo *Declared = P->DeclaredClass();
    if (Value && Declared && !Declared->IsInstance(Value)) {
      WriteWarning(Category, Format("IFC field \"%s\" expects class %s, but is given %s, ignoring",
                                    {Path, Declared->Name(), Value->ClassName()}));
      return;
    }
    PropertySetInstance(Target, P, Value);
  }

  // Appends the usable items in document order and skips the others, so positions in the list can
  // differ from those in the array. The index in the messages is the one in the array, counted
  // from 0.
  void ReadListItems(TIfcPersistentList &List, const TJson &Array, const std::string &Path)
  {
    const TClassInfo *ItemClass = IfcListItemClass(List);
    for (std::size_t I = 0; I < JsonSize(Array); ++I) {
      const TJson &Item = JsonItem(Array, I);
      TIfcPersistent *O = nullptr;
      if (JsonIsObject(Item))
        O = ReadObject(Item, nullptr, Path);
      else if (JsonIsString(Item))
        O = ResolveReference(JsonString(Item), *ItemClass);
      else {
        WriteWarning(Category,
                     Format("IFC array item %d (inside IFC field \"%s\") not a JSON object or string, "
                            "ignoring",
                            {static_cast<Int64>(I), Path}));
        continue;
      }
      if (!O)
        continue;
      if (ItemClass->IsInstance(O))
        List.AddItem(O);
      else
        WriteWarningUncategorized(
            Format("IFC array item of class %s (index %d, inside IFC field \"%s\") is not "
                   "of the expected class (%s), ignoring",
                   {O->ClassName(), static_cast<Int64>(I), Path, ItemClass->Name()}));
    }
  }

  // The object's own "type" takes precedence, and Expected only stands in when it is missing. The
  // result may therefore be of a class the caller cannot use, which is why callers check it before
  // storing. Returns null when no class can be determined.
  TIfcPersistent *ReadObject(const TJson &Json, const TClassInfo *Expected, const std::string &Path)
  {
    const TDepth Depth(FDepth);
    const std::string TypeName = MemberString(Json, "type");
    const TClassInfo *Class;
    if (!TypeName.empty()) {
      Class = IfcClasses().FindIfcType(TypeName);
      if (!Class) {
        WriteWarning(Category,
                     Format("IFC type \"%s\" (inside IFC field \"%s\") is not implemented by any class, "
                            "ignoring the object",
                            {TypeName, Path}));
        // The content of the skipped object is not read, so ids inside it are never recorded and
        // references to them stay unresolved.
        return nullptr;
      }
    } else {
      Class = Expected;
      if (!Class) {
        WriteWarning(Category,
                     Format("IFC class (inside IFC field \"%s\") does not have \"type\" specified and "
                            "none could be guessed, ignoring",
                            {Path}));
        return nullptr;
      }
    }
    // An object with a "ref" stands for another object. Its remaining members are not read, and
    // its class is the one the target must have.
    const std::string Ref = MemberString(Json, "ref");
    if (!Ref.empty())
      return ResolveReference(Ref, *Class);
    TIfcPersistent *Instance = NewEntity(*Class);
    ReadFields(Json, Instance);
    return Instance;
  }

  // Returns the object at once if its id is already known. Otherwise it returns a new placeholder
  // of Class that remembers the id until ResolveReferences. Each such forward reference makes its
  // own placeholder, even for the same id. A known object of the wrong class gives null, unlike a
  // late mismatch, where Checked keeps the placeholder.
  TIfcPersistent *ResolveReference(const std::string &Ref, const TClassInfo &Class)
  {
    const auto It = FIds.find(Ref);
    if (It != FIds.end()) {
      if (Class.IsInstance(It->second))
        return It->second;
      WriteWarning(Category, Format("IFC reference \"%s\" to class %s is not of the expected class, ignoring",
                                    {Ref, Class.Name()}));
      return nullptr;
    }
    TIfcPersistent *Placeholder = NewEntity(Class);
    Placeholder->SetPendingRef(Ref);
    return Placeholder;
  }

  // Resolving ----------------------------------------------------------------------

  TIfcPersistent *Resolved(TIfcPersistent *Placeholder)
  {
    const auto It = FIds.find(Placeholder->PendingRef());
    if (It != FIds.end())
      return It->second;
    WriteWarning(Category, Format("IFC reference \"%s\" (class \"%s\") not found, leaving unresolved",
                                  {Placeholder->PendingRef(), Placeholder->ClassName()}));
    // With the pending id cleared, the placeholder counts as an ordinary entity, so meeting it
    // again through another property does not repeat the warning.
    Placeholder->SetPendingRef("");
    return Placeholder;
  }

  /* Resolved when it is of the class the reference expects; otherwise the
     placeholder stays, no longer pending (a reference to an object of the wrong
     class would otherwise change the model when written and read again). */
  TIfcPersistent *Checked(TIfcPersistent *Placeholder, TIfcPersistent *AResolved, const TClassInfo &Class)
  {
    // The first test lets an unresolved placeholder through, which Resolved has already warned
    // about. The warning below has to come before the id is cleared, because it prints it.
    if (AResolved == Placeholder || Class.IsInstance(AResolved))
      return AResolved;
    WriteWarning(Category, Format("IFC reference \"%s\" to class %s is not of the expected class, ignoring",
                                  {Placeholder->PendingRef(), Class.Name()}));
    Placeholder->SetPendingRef("");
    return Placeholder;
  }

  // Walks the object graph with an explicit stack instead of recursion, so long chains of entities
  // do not use up the call stack. Visited stops cycles and keeps objects that are reachable by
  // several paths from being walked twice.
  void ResolveReferences()
  {
    std::unordered_set<const TIfcPersistent *> Visited;
    std::vector<TIfcPersistent *> Stack{&FFile};
    // The document whose top level is the project is resolved from the project too.
    if (FFile.Project())
      Stack.push_back(FFile.Project());
    auto ResolveList = [&](TIfcPersistentList &L) {
      // The item class (found from the list's class name) only for a list with a reference
      // to resolve: most lists of an entity are empty.
      const TClassInfo *ItemClass = nullptr;
      for (Integer I = 0; I < L.Count(); ++I) {
        TIfcPersistent *Item = L.Item(I);
        if (!Item)
          continue;
        // A pending item is replaced at its own index, so the list keeps its order and length.
        // Other items are pushed so that their own properties are walked.
        if (!Item->PendingRef().empty()) {
          if (!ItemClass)
            ItemClass = IfcListItemClass(L);
          L.SetItem(I, Checked(Item, Resolved(Item), *ItemClass));
        } else
          Stack.push_back(Item);
      }
    };
    auto Walk = [&]() {
      while (!Stack.empty()) {
        TIfcPersistent *O = Stack.back();
        Stack.pop_back();
        if (!Visited.insert(O).second)
          continue;
        // Only properties that hold objects can lead to a placeholder. Lists go through
        // ResolveList; a single entity is either swapped, if it is pending, or pushed to be walked
        // later.
        for (const TPropInfo *P : O->ClassInfo().Properties()) {
          if (PropertyType(P) != ptInstance)
            continue;
          TObject *Value = PropertyGetInstance(O, P);
          if (!Value)
            continue;
          if (TIfcPersistentList *L = AsIfcList(Value))
            ResolveList(*L);
          else if (auto *E = dynamic_cast<TIfcPersistent *>(Value)) {
            if (!E->PendingRef().empty()) {
              TIfcPersistent *R = Resolved(E);
              // Nothing is assigned when the reference was not found, as Resolved then returns the
              // placeholder itself. Checked needs the declared class to judge the replacement.
              if (R != E && P->IsWritable() && P->DeclaredClass())
                PropertySetInstance(O, P, Checked(E, R, *P->DeclaredClass()));
            } else
              Stack.push_back(E);
          }
        }
      }
    };
    Walk();
    // The top-level list gets a pass of its own, which pushes its entities for a second Walk.
    // Visited is kept between the two, so objects already reached from the project are not walked
    // again.
    if (FFile.Data()) {
      ResolveList(*FFile.Data());
      Walk();
    }
  }

  // Must outlive the reader, which keeps only a reference to it and plain pointers to its
  // entities.
  TIfcFile &FFile;
  // The first object read under each GlobalId, filled by ReadFields. Placeholders are not entered,
  // so a lookup cannot lead from one placeholder to another.
  std::unordered_map<std::string, TIfcPersistent *> FIds;
  Integer FDepth = 0;
  // Only ever grows; an entity that is later ignored still counts towards the limit.
  Integer FEntities = 0;
};

void RaiseTooDeep(Integer MaxDepth)
{
  throw EInvalidIfc(Format("IFC JSON is nested deeper than %d", {MaxDepth}));
}

// Uses the same nesting limit as the reader, but here it applies to the JSON text itself, before
// any entity is created. Syntax errors are turned into EInvalidIfc, so callers have one exception
// type to handle.
TJsonDocument ParseIfcJson(const std::string &AText)
{
  try {
    return ParseJsonDocument(AText, Limits().IfcMaxNestingDepth, &RaiseTooDeep);
  } catch (const EJsonError &E) {
    throw EInvalidIfc("Invalid JSON: " + E.Message());
  }
}

} // namespace

std::unique_ptr<TIfcFile> ReadIfcJsonText(const std::string &AText, const std::string &AUrl)
{
  const TJsonDocument Json = ParseIfcJson(AText);
  // Held by a unique_ptr from the start, so an error in the middle of reading destroys the partly
  // filled file.
  auto File = std::make_unique<TIfcFile>(nullptr);
  try {
    TIfcJsonReader Reader(*File);
    Reader.ReadTop(Json.Root());
  } catch (EInvalidIfc &E) {
    // Adds the URL only if there is one to add and the error does not carry one already; otherwise
    // the original exception goes on unchanged.
    if (!AUrl.empty() && E.Url().empty())
      throw EInvalidIfc(E.Message(), AUrl);
    throw;
  }
  return File;
}

std::unique_ptr<TIfcFile> LoadIfcFile(const std::string &AUrl)
{
  std::string Text;
  {
    // The inner block releases the stream as soon as the text is in memory, before the parsing
    // begins.
    TStreamPtr Stream = Download(AUrl);
    Text = ReadStreamToString(*Stream);
  }
  return ReadIfcJsonText(Text, AUrl);
}

} // namespace zelmar
