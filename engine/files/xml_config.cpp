/*
 * Turns slash-separated paths into walks over a pugixml tree, passing the parts through Escape so
 * that reads, writes and deletions meet the same names. The integer and boolean accessors convert
 * to and from text on top of GetValue and SetValue. Changed values raise FModified, which Flush
 * tests before writing and clears after. A URL change flushes the old document, drops it, reads
 * the new file and ends in CheckDocumentRoot; a failed read leaves FDocument null, and value
 * access then raises.
 */
#include "engine/files/xml_config.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/files/uri.h"
#include "engine/files/xml_internal.h"

namespace zelmar {

using xml_internal::Node;

namespace {

// ASCII only and independent of the locale: bytes of multi-byte UTF-8 characters are no letters
// here, so Escape writes them in hex.
bool IsLetter(unsigned char C)
{
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

bool IsDigit(unsigned char C)
{
  return C >= '0' && C <= '9';
}

} // namespace

TXMLConfig::TXMLConfig(TComponent *AOwner)
    : TZelmarComponent(AOwner), FDocument(std::make_unique<TXMLDocument>())
{
  // With a root in place, values can be set before there is a URL.
  FDocument->CreateDocumentElement(FRootName);
}

TXMLConfig::~TXMLConfig()
{
  if (!FDocument)
    return;
  // An exception leaving a destructor would end the program, so both handlers only log.
  try {
    Flush();
  } catch (const std::exception &E) {
    WriteWarning("Config", "Cannot save configuration to \"" + UriDisplay(FUrl) + "\": " + E.what());
  } catch (...) {
    WriteWarning("Config", "Cannot save configuration to \"" + UriDisplay(FUrl) + "\"");
  }
}

void TXMLConfig::PublishProperties(TPropertyBuilder<TXMLConfig> &P)
{
  P.Property("Url", &TXMLConfig::Url, &TXMLConfig::SetUrl);
  // A secret: never written into design files.
  P.Property("BlowFishKeyPhrase", &TXMLConfig::BlowFishKeyPhrase, &TXMLConfig::SetBlowFishKeyPhrase)
      .Stored(false);
  P.Property("StartEmpty", &TXMLConfig::StartEmpty, &TXMLConfig::SetStartEmpty).NoDefault();
  P.Property("UseEscaping", &TXMLConfig::UseEscaping, &TXMLConfig::SetUseEscaping).Default(true);
  P.Property("RootName", &TXMLConfig::RootName, &TXMLConfig::SetRootName);
}

std::string TXMLConfig::Escape(const std::string &Segment) const
{
  if (Segment.empty())
    throw EXMLConfigError("A part of the pathname is invalid (missing)");
  const auto *s = reinterpret_cast<const unsigned char *>(Segment.data());
  // A digit, '-' or '.' cannot start an XML name, so such a segment is escaped even when its other
  // characters are fine.
  bool valid = IsLetter(s[0]) || s[0] == '_';
  for (size_t i = 1; valid && i < Segment.size(); ++i)
    valid = IsLetter(s[i]) || IsDigit(s[i]) || s[i] == '_' || s[i] == '-' || s[i] == '.';
  if (valid)
    return Segment;
  if (!FUseEscaping)
    throw EXMLConfigError("Invalid pathname, escaping must be enabled");
  // The leading '_' makes any first character legal. Other bytes become '_' and exactly two hex
  // digits, so no end mark is needed: "7 1" gives "_7_201". An underscore in the segment is
  // written in hex too, since here '_' introduces a hex pair.
  std::string result = "_";
  for (size_t i = 0; i < Segment.size(); ++i) {
    const unsigned char c = s[i];
    if (IsLetter(c) || IsDigit(c) || c == '-' || c == '.') {
      result += static_cast<char>(c);
    } else {
      result += '_';
      result += HexDigitChar(c >> 4);
      result += HexDigitChar(c & 15);
    }
  }
  return result;
}

void TXMLConfig::CheckPathDepth(const std::string &APath)
{
  // Each "/" adds an element below the root: the file must stay within the
  // nesting its reader accepts.
  const auto levels = static_cast<Int64>(std::count(APath.begin(), APath.end(), '/'));
  const Integer maxDepth = Limits().XmlMaxNestingDepth;
  // The root takes one level itself. With a limit of 3, "a/b/v" has 2 slashes and passes, while
  // "a/b/c/v" has 3 and raises, naming 2 as the most.
  if (levels >= maxDepth)
    throw EXMLConfigError(FormatWithDot("Cannot set \"%s\": the path nests %d elements, a configuration is "
                                        "read back with at most %d (XmlMaxNestingDepth)",
                                        {APath.size() > 100 ? APath.substr(0, 100) + "..." : APath, levels,
                                         static_cast<Int64>(maxDepth - 1)}));
}

TDOMElement TXMLConfig::RootElement() const
{
  if (!FDocument)
    throw EXMLConfigError("The configuration has no document (its file could not be read)");
  TDOMElement root = FDocument->DocumentElement();
  if (!root)
    throw EXMLConfigError("The configuration document has no root element");
  return root;
}

// For "a/b/v" the loop steps to child a, then b, and leaves pos at 4, where "v" names the
// attribute. A missing element or an empty last part gives ADefault.
std::string TXMLConfig::GetValue(const std::string &APath, const std::string &ADefault) const
{
  pugi::xml_node node = Node(RootElement());
  size_t pos = 0;
  for (;;) {
    const size_t slash = APath.find('/', pos);
    if (slash == std::string::npos)
      break;
    node = node.child(Escape(APath.substr(pos, slash - pos)).c_str());
    pos = slash + 1;
    if (!node)
      return ADefault;
  }
  if (pos >= APath.size())
    return ADefault;
  const pugi::xml_attribute a = node.attribute(Escape(APath.substr(pos)).c_str());
  // An attribute that exists with empty text returns the empty string, not ADefault.
  return a ? std::string(a.value()) : ADefault;
}

void TXMLConfig::SetValue(const std::string &APath, const std::string &AValue)
{
  // Checked before the walk, which creates missing elements as it goes.
  CheckPathDepth(APath);
  pugi::xml_node node = Node(RootElement());
  size_t pos = 0;
  for (;;) {
    const size_t slash = APath.find('/', pos);
    if (slash == std::string::npos)
      break;
    const std::string name = Escape(APath.substr(pos, slash - pos));
    pugi::xml_node child = node.child(name.c_str());
    if (!child)
      child = node.append_child(name.c_str());
    node = child;
    pos = slash + 1;
  }
  if (pos >= APath.size())
    return;
  const std::string name = Escape(APath.substr(pos));
  pugi::xml_attribute a = node.attribute(name.c_str());
  // Setting the same text again leaves FModified alone, so Flush does not rewrite the file for it.
  if (a && AValue == a.value())
    return;
  if (!a)
    a = node.append_attribute(name.c_str());
  a.set_value(AValue.c_str());
  FModified = true;
}

void TXMLConfig::SetDeleteValue(const std::string &APath, const std::string &AValue,
                                const std::string &ADefault)
{
  // Defaults are left out of the file; GetValue with the same ADefault still returns the same
  // text.
  if (AValue == ADefault)
    DeleteValue(APath);
  else
    SetValue(APath, AValue);
}

Integer TXMLConfig::GetValueInteger(const std::string &APath, Integer ADefault) const
{
  Integer result;
  // The default goes in as text, so a missing value converts back to it; result is read only after
  // a successful conversion.
  if (xml_internal::TryStrToInt(GetValue(APath, std::to_string(ADefault)), result))
    return result;
  return ADefault;
}

void TXMLConfig::SetValueInteger(const std::string &APath, Integer AValue)
{
  SetValue(APath, std::to_string(AValue));
}

void TXMLConfig::SetDeleteValueInteger(const std::string &APath, Integer AValue, Integer ADefault)
{
  if (AValue == ADefault)
    DeleteValue(APath);
  else
    SetValueInteger(APath, AValue);
}

bool TXMLConfig::GetValueBoolean(const std::string &APath, bool ADefault) const
{
  bool result;
  if (xml_internal::TryStrToBoolean(GetValue(APath, ADefault ? "True" : "False"), result))
    return result;
  return ADefault;
}

void TXMLConfig::SetValueBoolean(const std::string &APath, bool AValue)
{
  SetValue(APath, AValue ? "True" : "False");
}

void TXMLConfig::SetDeleteValueBoolean(const std::string &APath, bool AValue, bool ADefault)
{
  if (AValue == ADefault)
    DeleteValue(APath);
  else
    SetValueBoolean(APath, AValue);
}

// With PathHasValue the last part is left to the caller: "a/b/v" gives b, and "v" alone gives the
// root. Without it "a/b" and "a/b/" both give b. A missing element gives a null element.
TDOMElement TXMLConfig::FindNode(const std::string &APath, bool PathHasValue) const
{
  pugi::xml_node node = Node(RootElement());
  size_t pos = 0;
  while (node) {
    const size_t slash = APath.find('/', pos);
    if (slash == std::string::npos && PathHasValue)
      return xml_internal::Element(node);
    const std::string segment =
        slash == std::string::npos ? APath.substr(pos) : APath.substr(pos, slash - pos);
    // Returns null where Escape would raise for an empty segment.
    if (segment.empty())
      return TDOMElement();
    node = node.child(Escape(segment).c_str());
    if (slash == std::string::npos)
      return xml_internal::Element(node);
    pos = slash + 1;
    if (pos >= APath.size())
      return xml_internal::Element(node);
  }
  return TDOMElement();
}

void TXMLConfig::DeleteValue(const std::string &APath)
{
  TDOMElement node = FindNode(APath, true);
  if (!node)
    return;
  const size_t slash = APath.rfind('/');
  const std::string name = Escape(slash == std::string::npos ? APath : APath.substr(slash + 1));
  // Every attribute of the name: a damaged file may repeat one, which would read next.
  while (node.RemoveAttribute(name))
    FModified = true;
}

void TXMLConfig::DeletePath(const std::string &APath)
{
  TDOMElement node = FindNode(APath, false);
  // The root must stay, because value access raises without it.
  if (!node || node == RootElement())
    return;
  TDOMNode parent = node.ParentNode();
  if (!parent)
    return;
  Node(parent).remove_child(Node(node));
  FModified = true;
}

void TXMLConfig::Clear()
{
  // Also makes the configuration usable again after a failed read. As it counts as modified, the
  // next Flush may replace the file at FUrl.
  if (!FDocument)
    FDocument = std::make_unique<TXMLDocument>();
  FDocument->ReplaceDocumentElement(FRootName, false);
  FModified = true;
}

bool TXMLConfig::Flush()
{
  if (FUrl.empty() || !FModified || !FDocument || FWriteSuspended)
    return false;
  if (!FBlowFishKeyPhrase.empty())
    UrlWriteXmlEncrypted(*FDocument, FUrl, FBlowFishKeyPhrase);
  else
    UrlWriteXml(*FDocument, FUrl);
  // Reached only when the write did not throw, so a failed one can be tried again.
  FModified = false;
  return true;
}

void TXMLConfig::CheckDocumentRoot()
{
  // No document was read: the URL is empty, its file does not exist, or StartEmpty is set. The new
  // root does not set FModified, so merely opening a URL creates no file.
  if (!FDocument)
    FDocument = std::make_unique<TXMLDocument>();
  const TDOMElement root = FDocument->DocumentElement();
  if (!root)
    FDocument->CreateDocumentElement(FRootName);
  else if (root.TagNameUtf8() != FRootName)
    throw EXMLConfigError("XML file has wrong root element name", FUrl, {}, TDataFailure::dfNotRecognized);
}

void TXMLConfig::ResetDocument(const std::string &AUrl)
{
  FDocument = std::make_unique<TXMLDocument>();
  FDocument->CreateDocumentElement(FRootName);
  FModified = false;
  FWriteSuspended = false;
  FUrl = AUrl;
}

void TXMLConfig::SetUrlCore(const std::string &AUrl, bool Force)
{
  if (!Force && AUrl == FUrl)
    return;
  // Must come first, while FUrl still names the old file; if it throws, the old document and URL
  // remain.
  Flush();
  // Dropped before reading, so that after a failed read Flush finds no document and leaves the
  // file as it is.
  FDocument.reset();
  FModified = false;
  FWriteSuspended = false;
  FUrl = AUrl;
  // Properties that affect the read may be set after Url, so Loaded does the reading.
  if (IsLoading())
    return;
  if (!FUrl.empty() && !FStartEmpty && UriFileExists(FUrl)) {
    // Read into a local first: a parse error must not leave a half-built document in FDocument.
    std::unique_ptr<TXMLDocument> document;
    if (!FBlowFishKeyPhrase.empty())
      UrlReadXmlEncryptedInto(document, FUrl, FBlowFishKeyPhrase);
    else
      UrlReadXmlInto(document, FUrl);
    FDocument = std::move(document);
  }
  CheckDocumentRoot();
}

void TXMLConfig::LoadFromStream(TStream &Stream, const std::string &AUrl)
{
  Flush();
  FDocument.reset();
  FModified = false;
  FWriteSuspended = false;
  // AUrl is not read, only remembered as the target of later writes; the loaded content counts as
  // unmodified.
  FUrl = AUrl;
  auto document = std::make_unique<TXMLDocument>();
  document->LoadFromStream(Stream);
  FDocument = std::move(document);
  CheckDocumentRoot();
}

void TXMLConfig::SaveToStream(TStream &Stream) const
{
  if (!FDocument)
    throw EXMLConfigError("The configuration has no document (its file could not be read)");
  FDocument->SaveToStream(Stream);
}

void TXMLConfig::SetStartEmpty(bool Value)
{
  if (FStartEmpty == Value)
    return;
  FStartEmpty = Value;
  // Turning StartEmpty off reads the file it had skipped, unless that would discard unsaved
  // changes. Force is needed as the URL stays the same.
  if (!Value && !FModified)
    SetUrlCore(FUrl, true);
}

void TXMLConfig::SetRootName(const std::string &Value)
{
  if (FRootName == Value)
    return;
  FRootName = Value;
  // Without a document only the name is kept, for CheckDocumentRoot or Clear to use later.
  if (FDocument) {
    FDocument->ReplaceDocumentElement(Value, true);
    FModified = true;
  }
}

void TXMLConfig::Loaded()
{
  TZelmarComponent::Loaded();
  // Performs the read that SetUrlCore put off; forced, because FUrl already holds this value.
  if (!FUrl.empty())
    SetUrlCore(FUrl, true);
}

} // namespace zelmar
