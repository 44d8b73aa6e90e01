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

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EMissingAttribute, Exception)

class TZelmarConfig;

/* A listener: called with the configuration after every load or before every save. */
using TZelmarConfigEvent = TDelegate<void(TZelmarConfig &Config)>;

class TZelmarConfigEventList : public TCallbackList<TZelmarConfigEvent> {
public:
  /* Calls every listener first to last; the count is taken once, before the first call. */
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

  /* Renames a local file to the first free <file>.corrupted.<n>; only logs. */
  static void RenameCorruptedFile(const std::string &AUrl);

private:
  /* After a completed load: the load listeners, IsLoaded, the log line. */
  void FinishLoad(const std::string &LogMessage);

  TZelmarConfigEventList FLoadListeners;
  TZelmarConfigEventList FSaveListeners;
  bool FIsLoaded = false;
};

} // namespace zelmar
