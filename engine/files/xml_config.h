#pragma once
// TXMLConfig: a key-value store held in an XML document. A path "a/b/v" names
// the attribute v of the element b inside the element a below the root
// element; every value is attribute text. Path segments that are not XML names
// are escaped ("my key" is stored as "_my_20key"). The document is read when
// the URL is set and written back by Flush (and on destruction) only when it
// changed. Main thread only.
//
// File format: an XML declaration (version 1.0, UTF-8), then the root element
// RootName ("CONFIG"). Encrypted (Blowfish) when BlowFishKeyPhrase is set,
// gzip-compressed when the URL's MIME type says so.

#include <memory>
#include <string>

#include "engine/base/component.h"
#include "engine/base/exceptions.h"
#include "engine/files/xml_utils.h"

namespace zelmar {

/* A configuration that is not one (its root element), or a path it cannot hold. */
ZELMAR_DECLARE_EXCEPTION(EXMLConfigError, EDataError)

class TXMLConfig : public TZelmarComponent {
  ZELMAR_PUBLISHED(TXMLConfig, TZelmarComponent)
public:
  explicit TXMLConfig(TComponent *AOwner);
  /* Flushes a modified document that has a URL; a failure to write is logged,
     never raised. */
  ~TXMLConfig() override;

  /* Url, BlowFishKeyPhrase (never stored: it is a secret), StartEmpty, UseEscaping, RootName. */
  static void PublishProperties(TPropertyBuilder<TXMLConfig> &P);

  // Values ---------------------------------------------------------------------
  std::string GetValue(const std::string &APath, const std::string &ADefault) const;
  /* Raises EXMLConfigError, creating nothing, for a path that nests more
     elements than a configuration file is read back with
     (Limits().XmlMaxNestingDepth). */
  void SetValue(const std::string &APath, const std::string &AValue);
  /* Deletes the value when it equals ADefault, else sets it. */
  void SetDeleteValue(const std::string &APath, const std::string &AValue, const std::string &ADefault);
  /* Text that does not convert gives ADefault. */
  Integer GetValueInteger(const std::string &APath, Integer ADefault) const;
  void SetValueInteger(const std::string &APath, Integer AValue);
  void SetDeleteValueInteger(const std::string &APath, Integer AValue, Integer ADefault);
  /* "TRUE" / "FALSE" in any letter case; other text gives ADefault. */
  bool GetValueBoolean(const std::string &APath, bool ADefault) const;
  /* Writes "True" or "False". */
  void SetValueBoolean(const std::string &APath, bool AValue);
  void SetDeleteValueBoolean(const std::string &APath, bool AValue, bool ADefault);
  /* Removes the attribute named by the path. */
  void DeleteValue(const std::string &APath);
  /* Removes the element named by the whole path, with everything below it. */
  void DeletePath(const std::string &APath);
  /* Replaces the root element by an empty one; marks modified. */
  void Clear();

  // Document and file ---------------------------------------------------------
  /* Writes when there is a URL and the document is modified (and writing was
     not suspended, see WriteSuspended); true when it wrote. Raises on failure,
     leaving the document modified. */
  bool Flush();
  const std::string &Url() const { return FUrl; }
  void SetUrl(const std::string &Value) { SetUrlCore(Value, false); }
  /* Flushes the old document, then reads the file of AUrl when it exists (and
     StartEmpty is false). Raises the read errors, and EXMLConfigError "XML file
     has wrong root element name" (the document read then stays). */
  void SetUrlCore(const std::string &AUrl, bool Force);
  /* Replaces the document by the one parsed from Stream, taking AUrl as the URL. */
  void LoadFromStream(TStream &Stream, const std::string &AUrl);
  /* Writes the document; the modified flag stays. */
  void SaveToStream(TStream &Stream) const;

  bool StartEmpty() const { return FStartEmpty; }
  void SetStartEmpty(bool Value);
  bool UseEscaping() const { return FUseEscaping; }
  void SetUseEscaping(bool Value) { FUseEscaping = Value; }
  const std::string &RootName() const { return FRootName; }
  /* A new root named Value takes the old root's child nodes (not its attributes); marks modified. */
  void SetRootName(const std::string &Value);
  const std::string &BlowFishKeyPhrase() const { return FBlowFishKeyPhrase; }
  void SetBlowFishKeyPhrase(const std::string &Value) { FBlowFishKeyPhrase = Value; }

  /* The document; null after a failed read and while loading from a design. */
  TXMLDocument *Document() const { return FDocument.get(); }
  bool Modified() const { return FModified; }

  /* While true, Flush writes nothing: the file at Url could not be read, so
     writing would replace what it holds. Cleared by the next URL change or load. */
  bool WriteSuspended() const { return FWriteSuspended; }

  /* The escaped form of one path segment. Raises EXMLConfigError for an empty
     segment, or for one that needs escaping while UseEscaping is false. */
  std::string Escape(const std::string &Segment) const;

protected:
  static void CheckPathDepth(const std::string &APath);
  void Loaded() override;
  /* The root element; raises EXMLConfigError when there is no document. */
  TDOMElement RootElement() const;
  /* FindNode: the element holding the value (HasValue) or named by the whole path. */
  TDOMElement FindNode(const std::string &APath, bool PathHasValue) const;
  /* Steps 6 and 7 of reading: root element present and named RootName. */
  void CheckDocumentRoot();
  /* Drops the document without writing it and starts an empty one (a root
     element named RootName) with Url = AUrl; not modified. Never fails. */
  void ResetDocument(const std::string &AUrl);

  std::unique_ptr<TXMLDocument> FDocument;
  bool FModified = false;
  bool FWriteSuspended = false;

private:
  std::string FUrl;
  bool FStartEmpty = false;
  bool FUseEscaping = true;
  std::string FRootName = "CONFIG";
  std::string FBlowFishKeyPhrase;
};

} // namespace zelmar
