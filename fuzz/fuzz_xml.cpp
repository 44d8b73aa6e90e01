// XML documents read from a stream: the DOM layer's typed attribute readers,
// child lookups and iterators over every element, the written form read back,
// Blowfish decryption, and the configuration (TZelmarConfig) loaded from the
// same bytes and queried by paths taken from the document.
// Input: one mode byte (bit 0: decrypt the rest first; bit 1: also load it as a
// configuration), then the document.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/component.h"
#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/files/config.h"
#include "engine/files/xml_utils.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

template <class F> void Try(F Call)
{
  try {
    Call();
  } catch (const Exception &) {
  }
}

const char *const AttributeNames[] = {"a", "value", "x", "url", "hex"};

void Attributes(const TDOMElement &E)
{
  for (const char *Name : AttributeNames) {
    std::string S;
    Cardinal C;
    Integer I;
    Int64 L;
    QWord Q;
    Single F;
    Extended X;
    bool B;
    TVector2 V2;
    TVector3 V3;
    TVector4 V4;
    Try([&] { E.AttributeString(Name, S); });
    Try([&] { E.AttributeUrl(Name, "file:///base/dir/", S); });
    Try([&] { E.AttributeCardinal(Name, C); });
    Try([&] { E.AttributeInteger(Name, I); });
    Try([&] { E.AttributeInt64(Name, L); });
    Try([&] { E.AttributeQWord(Name, Q); });
    Try([&] { E.AttributeSingle(Name, F); });
    Try([&] { E.AttributeFloat(Name, X); });
    Try([&] { E.AttributeBoolean(Name, B); });
    Try([&] { E.AttributeColor(Name, V4); });
    Try([&] { E.AttributeColorRGB(Name, V3); });
    Try([&] { E.AttributeVector2(Name, V2); });
    Try([&] { E.AttributeVector3(Name, V3); });
    Try([&] { E.AttributeVector4(Name, V4); });
  }
}

/* Visits the elements below E (depth first, at most Budget of them), collecting
   their slash-separated paths from the root. */
void Walk(const TDOMElement &E, const std::string &Path, std::vector<std::string> &Paths, int &Budget)
{
  if (--Budget < 0)
    return;
  Paths.push_back(Path);
  Attributes(E);
  Try([&] { E.TextData(); });
  E.TextContent();
  ZELMAR_FUZZ_CHECK(E.ChildNodeCount() >= 0);
  TXMLCDataIterator CData(E);
  while (CData.GetNext()) {
  }
  auto It = E.ChildrenIterator();
  while (It->GetNext()) {
    const TDOMElement Child = It->Current();
    ZELMAR_FUZZ_CHECK(static_cast<bool>(Child));
    const std::string Name = Child.TagNameUtf8();
    Try([&] { E.ChildElement(Name, true); });
    Try([&] { E.ChildElement(Name, false, false); });
    Walk(Child, Path.empty() ? Name : Path + "/" + Name, Paths, Budget);
  }
}

void Document(const std::string &Text, std::vector<std::string> &Paths)
{
  TXMLDocument Doc;
  TReadOnlyMemoryStream Stream(Text.data(), static_cast<Int64>(Text.size()));
  try {
    Doc.LoadFromStream(Stream);
  } catch (const Exception &) {
    return;
  }
  const TDOMElement Root = Doc.DocumentElement();
  if (!Root)
    return;
  int Budget = 2000;
  Walk(Root, "", Paths, Budget);
  // What was read is written in a form that reads back to the same text.
  const std::string Written = Doc.SaveToString();
  TXMLDocument Again;
  try {
    Again.Parse(Written);
  } catch (const Exception &E) {
    std::fprintf(stderr, "written document does not read back: %s\n%s\n", E.what(), Written.c_str());
    ZELMAR_FUZZ_CHECK(false);
  }
  ZELMAR_FUZZ_CHECK(Again.SaveToString() == Written);
}

void Config(const std::string &Text, const std::vector<std::string> &Paths)
{
  TZelmarConfig Config(nullptr);
  TReadOnlyMemoryStream Stream(Text.data(), static_cast<Int64>(Text.size()));
  Config.LoadFromStream(Stream, "file:///fuzz/settings.conf"); // a failure leaves defaults
  ZELMAR_FUZZ_CHECK(Config.Document() != nullptr);
  for (const std::string &P : Paths) {
    const std::string ValuePath = P + "/value";
    // Paths that cannot be escaped (an empty part) raise EXMLConfigError.
    Try([&] { Config.GetValue(ValuePath, ""); });
    Try([&] { Config.GetValueInteger(ValuePath, 0); });
    Try([&] { Config.GetValueBoolean(ValuePath, false); });
    Try([&] { Config.GetInt64(ValuePath, 0); });
    Try([&] { Config.GetFloat(ValuePath, 0); });
    Try([&] { Config.GetFloat(ValuePath); });
    Try([&] { Config.GetVector3(P, TVector3()); });
    Try([&] { Config.GetVector4(P); });
    Try([&] { Config.GetColor(P, TVector4()); });
    Try([&] { Config.GetColorRGB(P); });
    Try([&] { Config.PathElement(P); });
    Try([&] { Config.GetMultilineText(P, ""); });
    Try([&] { Config.GetUrl(ValuePath, true); });
  }
  Try([&] { Config.SaveToString(); });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  Limits().XmlMaxReadSize = 1 << 20;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::TFuzzInput In(Data, Size);
  const std::uint8_t Mode = In.Byte();
  std::string Text = In.Rest();
  if (Mode & 1) {
    try {
      Text = XmlDecrypt(Text, "fuzz key");
    } catch (const Exception &) {
      return 0;
    }
  }
  std::vector<std::string> Paths;
  Document(Text, Paths);
  if (Mode & 2)
    Config(Text, Paths);
  return 0;
}
