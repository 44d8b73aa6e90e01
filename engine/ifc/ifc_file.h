#pragma once
// TIfcFile: the IFC document, owner of every entity read into it.

#include <memory>
#include <string>

#include "engine/ifc/ifc_persistent.h"

namespace zelmar {

class TIfcProject;

class TIfcFile : public TIfcPersistent {
  ZELMAR_IFC_CLASS(TIfcFile, TIfcPersistent)
public:
  const std::string &EncodingType() const { return FEncodingType; }
  void SetEncodingType(const std::string &Value) { FEncodingType = Value; }
  const std::string &Version() const { return FVersion; }
  void SetVersion(const std::string &Value) { FVersion = Value; }
  const std::string &SchemaIdentifier() const { return FSchemaIdentifier; }
  void SetSchemaIdentifier(const std::string &Value) { FSchemaIdentifier = Value; }
  const std::string &OriginatingSystem() const { return FOriginatingSystem; }
  void SetOriginatingSystem(const std::string &Value) { FOriginatingSystem = Value; }
  const std::string &PreprocessorVersion() const { return FPreprocessorVersion; }
  void SetPreprocessorVersion(const std::string &Value) { FPreprocessorVersion = Value; }
  const std::string &TimeStamp() const { return FTimeStamp; }
  void SetTimeStamp(const std::string &Value) { FTimeStamp = Value; }

  /* The single project of the model (not owned: the file owns it as a component). */
  TIfcProject *Project() const { return FProject; }
  void SetProject(TIfcProject *Value) { FProject = Value; }

  /* The top-level objects while the file is read; nullptr otherwise. */
  TIfcPersistentList *Data() const { return FData.get(); }
  void CreateData();
  void FreeData();

  /* The only TIfcProject in AList. Raises EInvalidIfc when there is none or more than one. */
  static TIfcProject *FindProject(const TIfcPersistentList &AList);

private:
  std::string FEncodingType = "IFC.JSON";
  std::string FVersion = "0.0.1";
  std::string FSchemaIdentifier = "IFC4";
  std::string FOriginatingSystem = "Zelmar Game Engine 7.0-alpha.3.snapshot";
  std::string FPreprocessorVersion;
  std::string FTimeStamp;
  TIfcProject *FProject = nullptr;
  std::unique_ptr<TIfcPersistentList> FData;
};

/* The objects that a file stores at its top level: every object reachable from
   AFile.Project() whose class wants a GlobalId, in depth-first pre-order over
   the published object properties (by name) and IFC lists, each once. Gives
   them a new GlobalId when they have none. The file must have a project. */
std::unique_ptr<TIfcPersistentList> CollectDataObjects(TIfcFile &AFile);

/* Whether AClassName is the class name of an IFC list ("TIfc<X>List" or
   "TObjectList<TIfc<X>>"). */
bool IsIfcListClassName(const std::string &AClassName);

/* The object held by a published property whose value is an IFC list, or nullptr. */
TIfcPersistentList *AsIfcList(TObject *Value);

} // namespace zelmar
