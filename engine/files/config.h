#pragma once
// TZelmarConfig: the XML configuration with typed values (required values,
// 64-bit integers, extended floats, URLs relative to the file, multi-line text,
// elements by path), loading with recovery from a corrupted file, saving only
// when something changed, and listeners that load and store their settings at
// the right moments. The user configuration (user_config.h) is one instance.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/callback_lists.h"
#include "engine/base/delegate.h"
#include "engine/base/exceptions.h"
#include "engine/files/xml_config.h"
#include "engine/math/vectors_generic.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EMissingAttribute, EDataError)

class TZelmarConfig;

/* A listener: called with the configuration after every load or before every save. */
using TZelmarConfigEvent = TDelegate<void(TZelmarConfig &Config)>;

class TZelmarConfigEventList : public TCallbackList<TZelmarConfigEvent> {
public:
  /* Calls every listener first to last (changes during the call: callback_lists.h). */
  void ExecuteAll(TZelmarConfig &Config) const;
};

class TZelmarConfig : public TXMLConfig {
  ZELMAR_PUBLISHED(TZelmarConfig, TXMLConfig)
public:
  explicit TZelmarConfig(TComponent *AOwner);
  ~TZelmarConfig() override;

  // Required scalars: absent (or empty) raises EMissingAttribute
  // "Missing attribute "%s" in XML file"; bad text raises EConvertError.
  std::string GetStringNonEmpty(const std::string &APath) const;
  Integer GetInteger(const std::string &APath) const;
  Int64 GetInt64(const std::string &APath) const;
  Extended GetFloat(const std::string &APath) const;
  /* Other text than "TRUE" / "FALSE" (any case) raises EConvertError
     "Invalid boolean value "%s" in XML attribute "%s"". */
  bool GetBoolean(const std::string &APath) const;

  // Scalars with a default (bad text gives the default).
  Int64 GetInt64(const std::string &APath, Int64 ADefault) const;
  void SetInt64(const std::string &APath, Int64 AValue);
  void SetDeleteInt64(const std::string &APath, Int64 AValue, Int64 ADefault);
  Extended GetFloat(const std::string &APath, Extended ADefault) const;
  void SetFloat(const std::string &APath, Extended AValue);
  /* Deleted when the texts of value and default are equal. */
  void SetDeleteFloat(const std::string &APath, Extended AValue, Extended ADefault);

  // Vectors: the path names an element, its components are the attributes x,
  // y, z, w (floats). Required forms raise for the first absent component.
  TVector2 GetVector2(const std::string &APath, const TVector2 &ADefault) const;
  TVector2 GetVector2(const std::string &APath) const;
  void SetVector2(const std::string &APath, const TVector2 &AValue);
  /* Each component is stored, or deleted when equal to its default, on its own. */
  void SetDeleteVector2(const std::string &APath, const TVector2 &AValue, const TVector2 &ADefault);
  TVector3 GetVector3(const std::string &APath, const TVector3 &ADefault) const;
  TVector3 GetVector3(const std::string &APath) const;
  void SetVector3(const std::string &APath, const TVector3 &AValue);
  void SetDeleteVector3(const std::string &APath, const TVector3 &AValue, const TVector3 &ADefault);
  TVector4 GetVector4(const std::string &APath, const TVector4 &ADefault) const;
  TVector4 GetVector4(const std::string &APath) const;
  void SetVector4(const std::string &APath, const TVector4 &AValue);
  void SetDeleteVector4(const std::string &APath, const TVector4 &AValue, const TVector4 &ADefault);

  // Colours, read from (in this order) the attribute "hex" of the path's
  // element, a hex attribute named by the path itself, or the float attributes
  // red, green, blue (and alpha), each clamped to 0..1. Written as "hex", the
  // component attributes removed. Bad hex text raises EConvertError.
  TVector3 GetColorRGB(const std::string &APath, const TVector3 &ADefault) const;
  TVector3 GetColorRGB(const std::string &APath) const;
  void SetColorRGB(const std::string &APath, const TVector3 &AValue);
  void SetDeleteColorRGB(const std::string &APath, const TVector3 &AValue, const TVector3 &ADefault);
  TVector4 GetColor(const std::string &APath, const TVector4 &ADefault) const;
  TVector4 GetColor(const std::string &APath) const;
  void SetColor(const std::string &APath, const TVector4 &AValue);
  void SetDeleteColor(const std::string &APath, const TVector4 &AValue, const TVector4 &ADefault);

  // Element paths: names used unchanged (no escaping), empty parts skipped.
  /* The element, or null; a missing one raises Exception "Missing element "%s"
     in file "%s"" when Required. A part that occurs twice gives null (with a warning). */
  TDOMElement PathElement(const std::string &APath, bool Required = false) const;
  /* The element, creating the missing ones (does not mark modified). */
  TDOMElement MakePathElement(const std::string &APath);
  /* All elements named TagName below the (required) element, at any depth. */
  std::vector<TDOMElement> PathChildren(const std::string &APath, const std::string &TagName) const;
  /* An iterator over the direct children named TagName of the (required) element. */
  std::unique_ptr<TXMLElementFilteringIterator> PathChildrenIterator(const std::string &APath,
                                                                     const std::string &TagName) const;
  /* All text and CDATA below the element, carriage returns removed. */
  std::string GetMultilineText(const std::string &APath, const std::string &ADefault) const;
  /* Empty raises EMissingAttribute "Missing multi-line text context of element "%s" in XML file". */
  std::string GetMultilineText(const std::string &APath) const;

  /* The text resolved against Url; an empty text gives "" when EmptyIfNoAttribute,
     else raises EMissingAttribute. */
  std::string GetUrl(const std::string &APath, bool EmptyIfNoAttribute = false) const;

  void MarkModified() { FModified = true; }
  void NotModified() { FModified = false; }

  // Loading and saving --------------------------------------------------------
  /* Loads zelmar-config:/<application name>.conf. */
  void Load();
  /* Loads AUrl. A file that is not a configuration (not XML, wrong root
     element) is renamed to <file>.corrupted.<n> and defaults are loaded, with a
     warning. A file that cannot be read (an I/O error) is kept: defaults are
     loaded, with a warning, and writing stays suspended (Flush and Save write
     nothing) until another load. Never raises. */
  void Load(const std::string &AUrl);
  /* Loads from a stream; AUrl becomes Url. A failure: warning and defaults. */
  void LoadFromStream(TStream &Stream, const std::string &AUrl);
  void LoadFromString(const std::string &Text, const std::string &AUrl);
  /* The empty configuration document, with Url = AUrl. */
  void LoadEmpty(const std::string &AUrl);
  /* Runs the save listeners, then writes when something changed. Write errors raise. */
  void Save();
  /* Runs the save listeners and writes to Stream; the modified flag stays. */
  void SaveToStream(TStream &Stream);
  std::string SaveToString();

  /* Called at once when already loaded, then after every load. */
  void AddLoadListener(const TZelmarConfigEvent &Listener);
  void AddSaveListener(const TZelmarConfigEvent &Listener);
  void RemoveLoadListener(const TZelmarConfigEvent &Listener);
  void RemoveSaveListener(const TZelmarConfigEvent &Listener);

  bool IsLoaded() const { return FIsLoaded; }
  /* The file name a damaged file was moved to by the last Load (which then loaded
     defaults); empty when the last load moved nothing. */
  const std::string &DamagedFileCopy() const { return FDamagedFileCopy; }

  /* Renames a local file to the first free <file>.corrupted.<n>; only logs.
     Returns the new file name, empty when nothing was renamed. */
  static std::string RenameCorruptedFile(const std::string &AUrl);

private:
  /* Vectors and colours, with a default (not null) or required (null). */
  template <class V> V GetVectorCore(const std::string &APath, const V *ADefault) const;
  template <class V> void SetVectorCore(const std::string &APath, const V &AValue, const V *ADefault);
  template <class V> V GetColorCore(const std::string &APath, const V *ADefault) const;
  template <class V> void SetColorCore(const std::string &APath, const V &AValue, const V *ADefault);

  /* After a completed load: the load listeners, IsLoaded, the log line. */
  void FinishLoad(const std::string &LogMessage);

  TZelmarConfigEventList FLoadListeners;
  TZelmarConfigEventList FSaveListeners;
  bool FIsLoaded = false;
  std::string FDamagedFileCopy;
};

} // namespace zelmar
