#pragma once
// Reading and writing IFC models in their JSON encoding (ifcJSON), and the
// registry of the entity classes that a JSON "type" can create.

#include <memory>
#include <string>

#include "engine/base/registry.h"
#include "engine/ifc/ifc_persistent.h"

namespace zelmar {

class TIfcFile;

/* One registered class, found by its IFC type name (exactly). */
struct TRegisteredIfcClass {
  TIfcPersistentClass Class = nullptr;
  std::string TypeName;
  TRegistryKeys RegistryKeys() const { return TRegistryKeys::OfName(TypeName); }
};

/* The classes that a JSON "type" can create. */
class TIfcPersistentClassList : public TObject {
  ZELMAR_CLASS_NAME(TIfcPersistentClassList)
public:
  TIfcPersistentClassList();
  /* The class whose IFC type name is AName (case-sensitive), or nullptr. */
  TIfcPersistentClass FindIfcType(const std::string &AName) const;
  std::size_t Count() const { return FRegistry.Count(); }
  auto begin() const { return FRegistry.begin(); }
  auto end() const { return FRegistry.end(); }

private:
  TRegistry<TRegisteredIfcClass> FRegistry;
};

/* The registry, filled on first use. */
TIfcPersistentClassList &IfcClasses();
void FinalizeIfcClasses();

/* A new random GUID, 36 characters 8-4-4-4-12, lower case, without braces. */
std::string NewGuid();

/* X of a list class name "TIfc<X>List", "TObjectList<TIfc<X>>" or
   "TObjectList<ZelmarIfc.TIfc<X>>"; false for other names. */
bool IfcListStem(const std::string &AClassName, std::string &X);
/* The registered class of the items of an IFC list ("Ifc" + X). Raises
   EInvalidIfc when the name has none of the list forms. A class missing from
   the registry falls back to the class the list declares. */
TIfcPersistentClass IfcListItemClass(const TIfcPersistentList &AList);

/* Reads an IFC JSON document (comments allowed). AUrl names it in messages.
   The caller owns the result and, through it, every object read. Raises
   EInvalidIfc for structural errors; what cannot be used is skipped with a
   warning under "IFC". */
std::unique_ptr<TIfcFile> ReadIfcJsonText(const std::string &AText, const std::string &AUrl = "");
/* Reads the file at AUrl. */
std::unique_ptr<TIfcFile> LoadIfcFile(const std::string &AUrl);

/* The file and everything reachable from its project as formatted IFC JSON
   (2 spaces of indentation). The file must have a project. */
std::string WriteIfcJsonText(TIfcFile &AFile);
/* Writes WriteIfcJsonText to AUrl, UTF-8 without byte-order mark or final newline. */
void SaveIfcFile(TIfcFile &AFile, const std::string &AUrl);

} // namespace zelmar
