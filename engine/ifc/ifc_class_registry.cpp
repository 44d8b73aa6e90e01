#include <memory>
#include <random>

#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/ifc/ifc_json.h"
#include "engine/ifc/ifc_publish.h"

namespace zelmar {

namespace {

TGlobalOwner<TIfcPersistentClassList> ClassList;

} // namespace

TIfcPersistentClassList::TIfcPersistentClassList() : FRegistry({rrNameUnique})
{
  for (std::size_t I = 0; I < IfcRegisteredClassCount; ++I) {
    auto Entry = std::make_unique<TRegisteredIfcClass>();
    Entry->Class = &IfcRegisteredClasses[I]();
    Entry->TypeName = IfcTypeNameOfClassName(Entry->Class->Name());
    FRegistry.Add(std::move(Entry));
  }
}

TIfcPersistentClass TIfcPersistentClassList::FindIfcType(const std::string &AName) const
{
  const TRegisteredIfcClass *Entry = FRegistry.FindName(AName);
  return Entry ? Entry->Class : nullptr;
}

TIfcPersistentClassList &IfcClasses()
{
  if (!ClassList)
    ClassList = std::make_unique<TIfcPersistentClassList>();
  return *ClassList;
}

void FinalizeIfcClasses()
{
  ClassList.reset();
}

std::string NewGuid()
{
  static std::random_device Device;
  static std::mt19937_64 Generator((static_cast<std::uint64_t>(Device()) << 32) ^
                                   static_cast<std::uint64_t>(Device()));
  std::uint64_t Hi = Generator(), Lo = Generator();
  // Version 4 (random), variant 10xx.
  Hi = (Hi & ~std::uint64_t(0xF000)) | 0x4000;
  Lo = (Lo & ~(std::uint64_t(0xC) << 60)) | (std::uint64_t(0x8) << 60);
  static const char Hex[] = "0123456789abcdef";
  char Text[36];
  int At = 0;
  for (int I = 0; I < 32; ++I) {
    if (I == 8 || I == 12 || I == 16 || I == 20)
      Text[At++] = '-';
    const std::uint64_t Word = I < 16 ? Hi : Lo;
    const int Shift = 60 - 4 * (I % 16);
    Text[At++] = Hex[(Word >> Shift) & 0xF];
  }
  return std::string(Text, sizeof(Text));
}

bool IfcListStem(const std::string &AClassName, std::string &X)
{
  const std::string_view N(AClassName);
  for (std::string_view Prefix :
       {std::string_view("TObjectList<TIfc"), std::string_view("TObjectList<ZelmarIfc.TIfc")})
    if (N.size() > Prefix.size() + 1 && N.substr(0, Prefix.size()) == Prefix && N.back() == '>') {
      X = std::string(N.substr(Prefix.size(), N.size() - Prefix.size() - 1));
      return true;
    }
  if (N.size() > 8 && N.substr(0, 4) == "TIfc" && N.substr(N.size() - 4) == "List") {
    X = std::string(N.substr(4, N.size() - 8));
    return true;
  }
  return false;
}

TIfcPersistentClass IfcListItemClass(const TIfcPersistentList &AList)
{
  const std::string ListClass = AList.ClassName();
  std::string X;
  if (!IfcListStem(ListClass, X))
    throw EInvalidIfc(Format("Cannot determine list children class from list class: %s", {ListClass}));
  if (TIfcPersistentClass C = IfcClasses().FindIfcType("Ifc" + X))
    return C;
  // Abstract item classes are not registered; the list knows its own.
  return &AList.DeclaredItemClass();
}

} // namespace zelmar
