/*
 * Publishes the header strings of an IFC file by name, manages its data list and picks the single
 * project out of a list. The collector walks the object graph from that project through published
 * instance properties, so whatever is not published is not reached. Collecting also changes the
 * model, because objects that want a global id and have none receive one on the way.
 */
#include "engine/ifc/ifc_file.h"

#include <unordered_set>

#include "engine/base/string_utils.h"
#include "engine/ifc/ifc_classes.h"
#include "engine/ifc/ifc_json.h"
#include "engine/ifc/ifc_publish.h"

namespace zelmar {

ZELMAR_IFC_CLASS_INFO(TIfcFile, TIfcPersistent)

TIfcFile::TIfcFile(TComponent *AOwner) : TIfcPersistent(AOwner) {}

TIfcFile::~TIfcFile() = default;

void TIfcFile::Publish(TPublishedTable &T)
{
  IfcPublishString(T, "EncodingType", IfcField(&TIfcFile::FEncodingType));
  IfcPublishString(T, "Version", IfcField(&TIfcFile::FVersion));
  IfcPublishString(T, "SchemaIdentifier", IfcField(&TIfcFile::FSchemaIdentifier));
  IfcPublishString(T, "OriginatingSystem", IfcField(&TIfcFile::FOriginatingSystem));
  IfcPublishString(T, "PreprocessorVersion", IfcField(&TIfcFile::FPreprocessorVersion));
  IfcPublishString(T, "TimeStamp", IfcField(&TIfcFile::FTimeStamp));
}

void TIfcFile::CreateData()
{
  // A repeated call replaces the current list with an empty one.
  FData = std::make_unique<TIfcPersistentList>();
}

void TIfcFile::FreeData()
{
  FData.reset();
}

// Insists on exactly one project and throws on none or on the second one found. Null entries fail
// the cast and are skipped.
TIfcProject *TIfcFile::FindProject(const TIfcPersistentList &AList)
{
  TIfcProject *Result = nullptr;
  for (TIfcPersistent *Item : AList)
    if (auto *P = dynamic_cast<TIfcProject *>(Item)) {
      if (Result)
        throw EInvalidIfc("IFC file contains more than one TIfcProject");
      Result = P;
    }
  if (!Result)
    throw EInvalidIfc("IFC file does not contain any TIfcProject");
  return Result;
}

bool IsIfcListClassName(const std::string &AClassName)
{
  std::string X;
  return IfcListStem(AClassName, X);
}

// Yields null for a null value, for another type, and for a list whose class name has no list
// stem.
TIfcPersistentList *AsIfcList(TObject *Value)
{
  auto *L = dynamic_cast<TIfcPersistentList *>(Value);
  return (L && IsIfcListClassName(L->ClassName())) ? L : nullptr;
}

namespace {

class TCollector {
public:
  explicit TCollector(TIfcPersistentList &AResult) : FResult(AResult) {}

  void Visit(TIfcPersistent *Obj)
  {
    // An explicit stack keeps deep chains (long placement chains) off the call stack.
    std::vector<TIfcPersistent *> Stack{Obj};
    while (!Stack.empty()) {
      TIfcPersistent *O = Stack.back();
      Stack.pop_back();
      // Marking the object before its properties are read ends cycles; an object pushed twice
      // through different paths is listed once.
      if (!FVisited.insert(O).second)
        continue;
      // Objects that want no global id stay out of the result, but their children are still
      // walked.
      if (O->WantsGlobalId()) {
        // Existing ids are kept, so references to them stay valid.
        if (O->GlobalId().empty())
          O->SetGlobalId(NewGuid());
        FResult.AddItem(O);
      }
      // Children pushed in reverse so that they are visited in property and list order.
      std::vector<TIfcPersistent *> Children;
      for (const TPropInfo *P : O->ClassInfo().Properties()) {
        if (PropertyType(P) != ptInstance)
          continue;
        TObject *Value = PropertyGetInstance(O, P);
        if (!Value)
          continue;
        if (TIfcPersistentList *L = AsIfcList(Value)) {
          for (TIfcPersistent *Item : *L)
            if (Item)
              Children.push_back(Item);
        } else if (auto *Child = dynamic_cast<TIfcPersistent *>(Value))
          Children.push_back(Child);
      }
      // For children A and B the stack receives B, then A, so A's subtree is handled before B is
      // popped.
      for (auto It = Children.rbegin(); It != Children.rend(); ++It)
        Stack.push_back(*It);
    }
  }

private:
  TIfcPersistentList &FResult;
  std::unordered_set<const TIfcPersistent *> FVisited;
};

} // namespace

// Without a project the result is an empty list, not null.
std::unique_ptr<TIfcPersistentList> CollectDataObjects(TIfcFile &AFile)
{
  auto Result = std::make_unique<TIfcPersistentList>();
  if (AFile.Project()) {
    TCollector C(*Result);
    C.Visit(AFile.Project());
  }
  return Result;
}

} // namespace zelmar
