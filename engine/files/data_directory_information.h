#pragma once
// A generated listing of the data directory tree
// (auto_generated/ZelmarDataInformation.xml in the data location), read once
// and used instead of the location itself to tell whether a zelmar-data: path
// exists and to list data directories: for locations that cannot be listed or
// are slow to list. Names compare case-sensitively. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/object.h"
#include "engine/files/xml_utils.h"

namespace zelmar {

class TDirectoryInformation : public TObject {
  ZELMAR_CLASS_NAME(TDirectoryInformation)
public:
  class TEntry : public TObject {
    ZELMAR_CLASS_NAME(TEntry)
  public:
    std::string Name; // no slashes; empty for the root
    virtual void ReadFromElement(const TDOMElement &Element) = 0;
    /* Appends the entry's element under ParentElement. */
    virtual void WriteToElement(TDOMElement &ParentElement) const = 0;
    virtual void Sum(QWord &DirsCount, QWord &FilesCount, QWord &TotalSize) const = 0;
  };

  class TFile : public TEntry {
    ZELMAR_CLASS_NAME(TFile)
  public:
    QWord Size = 0;
    void ReadFromElement(const TDOMElement &Element) override;
    void WriteToElement(TDOMElement &ParentElement) const override;
    void Sum(QWord &DirsCount, QWord &FilesCount, QWord &TotalSize) const override;
  };

  class TDirectory : public TEntry {
    ZELMAR_CLASS_NAME(TDirectory)
  public:
    std::vector<std::unique_ptr<TDirectory>> Directories;
    std::vector<std::unique_ptr<TFile>> Files;
    void ReadFromElement(const TDOMElement &Element) override;
    void WriteToElement(TDOMElement &ParentElement) const override;
    void Sum(QWord &DirsCount, QWord &FilesCount, QWord &TotalSize) const override;
    /* Fills the lists by searching a real directory URL recursively. */
    void LoadFromDirectory(const std::string &Url);
    /* The subdirectory, else the file, named Name; null when none. */
    TEntry *FindEntry(const std::string &Name) const;
  };

  /* Null until something is loaded or generated. */
  std::unique_ptr<TDirectory> Root;

  /* Builds the listing by scanning a directory URL recursively. */
  void Generate(const std::string &Url);
  /* Reads the listing from its XML file. Raises Exception for a wrong root
     element, and the XML layer's errors for missing elements or attributes. */
  void LoadFromFile(const std::string &Url);
  /* Writes the listing; raises Exception when nothing is loaded. */
  void SaveToFile(const std::string &Url) const;
  /* Directories (the root included), files and their total size. */
  void Sum(QWord &DirsCount, QWord &FilesCount, QWord &TotalSize) const;
  /* The entry at a relative path ("/" or "\" separated; empty components
     skipped; empty path: the root), or null. Raises Exception when nothing is
     loaded. */
  TEntry *FindEntry(const std::string &Path) const;
};

/* The listing of the data location, loaded by the first call; null when there
   is none or (in a location that is not local) it could not be read. */
TDirectoryInformation *DataDirectoryInformation();
/* Whether zelmar-data: lookups should use the listing now: no
   ApplicationDataOverride, no listing being built, and a listing exists. */
bool UseDataDirectoryInformation();
/* Frees the listing; the next call loads it again (program end). */
void FinalizeDataDirectoryInformation();

} // namespace zelmar
