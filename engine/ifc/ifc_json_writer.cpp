// Writing IFC JSON: the published properties of the objects reachable from the project.

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/streams.h"
#include "engine/base/string_list.h"
#include "engine/base/string_utils.h"
#include "engine/base/typed_lists.h"
#include "engine/files/download.h"
#include "engine/files/save_file_stream.h"
#include "engine/ifc/ifc_classes.h"
#include "engine/ifc/ifc_file.h"
#include "engine/ifc/ifc_json.h"
#include "engine/files/persistent_vectors.h"
#include "engine/math/vector_lists.h"

namespace zelmar {

namespace {

using TJson = nlohmann::ordered_json;

/* The shortest decimal text of the single-precision value, as a JSON number. */
TJson FloatJson(Single V)
{
  char Buf[32];
  // One byte of the buffer is held back because to_chars adds no terminator, and strtod below
  // needs one.
  const auto R = std::to_chars(Buf, Buf + sizeof(Buf) - 1, V);
  *R.ptr = 0;
  // Reading the shortest text back as a double keeps the output short: 0.1f is written as 0.1,
  // while a direct widening would be written as 0.10000000149011612.
  const double D = std::strtod(Buf, nullptr);
  // JSON has no text for infinities and NaN.
  if (!(D == D) || D > 1.7e308 || D < -1.7e308)
    return TJson(0.0);
  return TJson(D);
}

// Only a leading ASCII capital is lowered, so "GlobalId" becomes "globalId". An empty name or one
// that starts with another character comes back unchanged.
std::string MemberName(const std::string &PropName)
{
  std::string Result = PropName;
  if (!Result.empty() && Result[0] >= 'A' && Result[0] <= 'Z')
    Result[0] = static_cast<char>(Result[0] - 'A' + 'a');
  return Result;
}

// Turns one file into a JSON tree. The sets below fill up during Write() and are not cleared, so a
// writer serves a single call.
class TIfcJsonWriter {
public:
  explicit TIfcJsonWriter(TIfcFile &AFile) : FFile(AFile) {}

  TJson Write()
  {
    // The data set must be complete before the root is written, because WriteObject looks in it to
    // decide between a reference and a full object.
    FData = CollectDataObjects(FFile);
    for (TIfcPersistent *O : *FData)
      FInData.insert(O);
    TJson Root = WriteObject(&FFile, false);
    TJson Data = TJson::array();
    // Forced is needed here: these objects are in FInData, and without it each would come out as a
    // bare reference, with its content written nowhere.
    for (TIfcPersistent *O : *FData)
      Data.push_back(WriteObject(O, true));
    Root["data"] = std::move(Data);
    return Root;
  }

private:
  // Gives either a full object or a stub holding just "type" and "ref". The depth is tested before
  // it is raised, so a limit of N allows N nested calls and the next one throws.
  TJson WriteObject(TIfcPersistent *Obj, bool Forced)
  {
    if (FDepth >= Limits().IfcMaxNestingDepth)
      throw EInvalidIfc(
          Format("IFC model nests objects deeper than %d to write", {Limits().IfcMaxNestingDepth}));
    ++FDepth;
    // The guard lowers the depth on every way out, including the early returns with a reference
    // and the exceptions.
    struct TLeave {
      Integer &D;
      ~TLeave() { --D; }
    } Leave{FDepth};

    TJson Result = TJson::object();
    Result["type"] = Obj == &FFile ? std::string("IFC.JSON") : Obj->IfcTypeName();
    // An object already written in full, or still being written further up, is referred to by its
    // GlobalId. This also ends cycles through objects that have one.
    const bool Saved = FSaved.count(Obj) != 0;
    if (Saved && !Obj->GlobalId().empty()) {
      Result["ref"] = Obj->GlobalId();
      return Result;
    }
    if (FInData.count(Obj) && !Forced) {
      Result["ref"] = Obj->GlobalId();
      return Result;
    }
    // An object without GlobalId shared by several others (a direction used by two placements) is
    // written in full wherever it is referenced; only an object met again inside itself is a cycle,
    // which no nesting can write.
    if (!FOnPath.insert(Obj).second)
      throw EInvalidIfc(Format("IFC instance of \"%s\" contains itself and has no GlobalId to refer to it, "
                               "cannot write the cycle",
                               {Obj->ClassName()}));
    // Taking the object off the path on exit lets a sibling write the same object again without it
    // being mistaken for a cycle.
    struct TLeavePath {
      std::unordered_set<const TIfcPersistent *> &Path;
      const TIfcPersistent *Obj;
      ~TLeavePath() { Path.erase(Obj); }
    } LeavePath{FOnPath, Obj};
    // The new id is stored in the model itself, so saving changes the object. It has to be set
    // before the properties are visited, so that a nested object pointing back here finds an id to
    // refer to.
    if (Obj->GlobalId().empty() && Obj->WantsGlobalId())
      Obj->SetGlobalId(NewGuid());
    FSaved.insert(Obj);

    for (const TPropInfo *P : Obj->ClassInfo().Properties()) {
      const TPropertyType Kind = PropertyType(P);
      if (!P->IsStored(*Obj))
        continue;
      // Plain values equal to their default are left out. Instances pass on to their own null and
      // empty tests, and ptOther passes on to reach the warning below.
      if (Kind != ptInstance && Kind != ptOther && PropertyValueIsDefault(Obj, P, false) &&
          !DiffersFromNew(Obj, P))
        continue;
      const std::string Name = MemberName(P->Name);
      const std::string Path = Obj->IfcTypeName() + "." + P->Name;
      switch (Kind) {
      case ptInteger:
        Result[Name] = PropertyGetInteger(Obj, P);
        break;
      case ptFloat:
        Result[Name] = FloatJson(PropertyGetFloat(Obj, P));
        break;
      case ptString:
        Result[Name] = PropertyGetString(Obj, P);
        break;
      case ptBoolean:
        Result[Name] = PropertyGetBoolean(Obj, P);
        break;
      case ptEnumeration: {
        std::string E = PropertyGetEnumName(Obj, P);
        // Only ASCII letters are raised; underscores and digits stay, so "Square_Metre" would give
        // "SQUARE_METRE".
        for (char &C : E)
          if (C >= 'a' && C <= 'z')
            C = static_cast<char>(C - 'a' + 'A');
        Result[Name] = E;
      } break;
      case ptInstance: {
        TObject *Value = PropertyGetInstance(Obj, P);
        if (!Value)
          break;
        TJson J;
        // Value lists and vectors are tried first. When neither call takes the value, the member
        // is left out.
        if (WriteContainer(Value, J) || WriteEntityValue(Value, J, Path))
          if (!J.is_null())
            Result[Name] = std::move(J);
        break;
      }
      default:
        WriteWarning("IFC", Format("IFC field \"%s\" has a type that is not handled, ignoring", {Path}));
      }
    }
    return Result;
  }

  /* Whether a new object of Obj's class holds another value than Obj (a
     constructor that sets a value other than the declared default: the name of
     a project, the path of a text literal). Leaving such a value out would read
     back as the constructor's value. */
  bool DiffersFromNew(TIfcPersistent *Obj, const TPropInfo *P)
  {
    const TClassInfo *Class = &Obj->ClassInfo();
    // One object per class is created on first need and kept for later comparisons.
    auto It = FNew.find(Class);
    if (It == FNew.end())
      It = FNew.emplace(Class, static_cast<TIfcPersistent *>(Class->CreateComponent(&FNewOwner))).first;
    const TIfcPersistent *New = It->second;
    switch (PropertyType(P)) {
    case ptString:
      return PropertyGetString(Obj, P) != PropertyGetString(New, P);
    case ptFloat:
      return PropertyGetFloat(Obj, P) != PropertyGetFloat(New, P);
    // Integers, booleans and enumerations are compared as ordinals. WriteObject never sends
    // instances or ptOther here.
    default:
      return PropertyGetOrdinal(Obj, P) != PropertyGetOrdinal(New, P);
    }
  }

  // Handles lists and vectors of plain values. False leaves J untouched and tells the caller to
  // try entities. An empty list is still written, as [].
  static bool WriteContainer(TObject *Value, TJson &J)
  {
    if (auto *S = dynamic_cast<TZelmarStringList *>(Value)) {
      J = TJson::array();
      for (Integer I = 0; I < S->Count(); ++I)
        J.push_back(S->Strings(I));
    } else if (auto *IL = dynamic_cast<TIntegerList *>(Value)) {
      J = TJson::array();
      for (Int64 I = 0; I < IL->Count(); ++I)
        J.push_back((*IL)[I]);
    } else if (auto *L2 = dynamic_cast<TVector2List *>(Value)) {
      J = TJson::array();
      for (Int64 I = 0; I < L2->Count(); ++I)
        J.push_back(TJson::array({FloatJson((*L2)[I].X), FloatJson((*L2)[I].Y)}));
    } else if (auto *L3 = dynamic_cast<TVector3List *>(Value)) {
      J = TJson::array();
      for (Int64 I = 0; I < L3->Count(); ++I)
        J.push_back(TJson::array({FloatJson((*L3)[I].X), FloatJson((*L3)[I].Y), FloatJson((*L3)[I].Z)}));
    } else if (auto *LI = dynamic_cast<TVector3IntegerList *>(Value)) {
      J = TJson::array();
      for (Int64 I = 0; I < LI->Count(); ++I)
        J.push_back(TJson::array({(*LI)[I].X, (*LI)[I].Y, (*LI)[I].Z}));
    } else if (auto *P3 = dynamic_cast<TZelmarVector3Persistent *>(Value)) {
      const TVector3 V = P3->Value();
      J = TJson::array({FloatJson(V.X), FloatJson(V.Y), FloatJson(V.Z)});
    } else if (auto *P4 = dynamic_cast<TZelmarVector4Persistent *>(Value)) {
      const TVector4 V = P4->Value();
      J = TJson::array({FloatJson(V.X), FloatJson(V.Y), FloatJson(V.Z), FloatJson(V.W)});
    } else
      return false;
    return true;
  }

  bool WriteEntityValue(TObject *Value, TJson &J, const std::string &Path)
  {
    if (auto *E = dynamic_cast<TIfcPersistent *>(Value)) {
      J = WriteObject(E, false);
      return true;
    }
    if (TIfcPersistentList *L = AsIfcList(Value)) {
      // Unlike the plain lists, an empty entity list is omitted, without a warning.
      if (L->Count() == 0)
        return false;
      J = TJson::array();
      // Null items are skipped, so the array can be shorter than the list.
      for (TIfcPersistent *Item : *L)
        if (Item)
          J.push_back(WriteObject(Item, false));
      return true;
    }
    WriteWarning(
        "IFC", Format("IFC field \"%s\" has unsupported class \"%s\", ignoring", {Path, Value->ClassName()}));
    return false;
  }

  TIfcFile &FFile;
  std::unique_ptr<TIfcPersistentList> FData;
  std::unordered_set<const TIfcPersistent *> FInData;
  // Objects whose full writing has begun; entries stay for the whole run.
  std::unordered_set<const TIfcPersistent *> FSaved;
  // Just the objects whose WriteObject call is still running, from the root down to the current
  // one.
  std::unordered_set<const TIfcPersistent *> FOnPath;
  Integer FDepth = 0;
  TComponent FNewOwner{nullptr};
  std::unordered_map<const TClassInfo *, TIfcPersistent *> FNew;
};

} // namespace

std::string WriteIfcJsonText(TIfcFile &AFile)
{
  TIfcJsonWriter Writer(AFile);
  const TJson Json = Writer.Write();
  // Indented by two spaces, with non-ASCII text kept as UTF-8. Invalid UTF-8 is replaced by U+FFFD
  // where the default handler would throw.
  return Json.dump(2, ' ', false, TJson::error_handler_t::replace);
}

void SaveIfcFile(TIfcFile &AFile, const std::string &AUrl)
{
  // The whole text is built before the stream is opened, so a model that cannot be written throws
  // before the target is touched.
  const std::string Text = WriteIfcJsonText(AFile);
  TStreamPtr Stream = UrlSaveStream(AUrl);
  Stream->WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
  FinishStream(*Stream);
}

} // namespace zelmar
