// TZelmarConfig: typed values and element paths.

#include "engine/files/config.h"

#include "engine/base/format.h"
#include "engine/base/string_utils.h"
#include "engine/base/text_utils.h"
#include "engine/files/uri.h"
#include "engine/files/xml_internal.h"
#include "engine/math/colors.h"

namespace zelmar {

namespace {

/* The non-empty parts of a "/"-separated path. */
std::vector<std::string> PathParts(const std::string &APath)
{
  // Empty parts are dropped, so "a//b/" gives "a" and "b", and an empty path gives no parts.
  std::vector<std::string> result;
  size_t pos = 0;
  while (pos <= APath.size()) {
    size_t slash = APath.find('/', pos);
    if (slash == std::string::npos)
      slash = APath.size();
    if (slash > pos)
      result.push_back(APath.substr(pos, slash - pos));
    // After the last part slash equals the size, so pos becomes size + 1 and ends the loop.
    pos = slash + 1;
  }
  return result;
}

[[noreturn]] void RaiseMissingAttribute(const std::string &APath)
{
  throw EMissingAttribute(FormatWithDot("Missing attribute \"%s\" in XML file", {APath}));
}

} // namespace

std::string TZelmarConfig::GetStringNonEmpty(const std::string &APath) const
{
  // The empty default makes a missing attribute and an empty one look the same, and both raise.
  // The getters without a default rely on this.
  std::string result = GetValue(APath, "");
  if (result.empty())
    RaiseMissingAttribute(APath);
  return result;
}

Integer TZelmarConfig::GetInteger(const std::string &APath) const
{
  return xml_internal::StrToInt(GetStringNonEmpty(APath));
}

Int64 TZelmarConfig::GetInt64(const std::string &APath) const
{
  return xml_internal::StrToInt64(GetStringNonEmpty(APath));
}

Extended TZelmarConfig::GetFloat(const std::string &APath) const
{
  return StrToFloatWithDot(GetStringNonEmpty(APath));
}

bool TZelmarConfig::GetBoolean(const std::string &APath) const
{
  const std::string text = GetStringNonEmpty(APath);
  bool result;
  // Empty text has already raised EMissingAttribute, so EConvertError here means that text is
  // present but is not a boolean.
  if (!xml_internal::TryStrToBoolean(text, result))
    throw EConvertError(FormatWithDot("Invalid boolean value \"%s\" in XML attribute \"%s\"", {text, APath}));
  return result;
}

Int64 TZelmarConfig::GetInt64(const std::string &APath, Int64 ADefault) const
{
  Int64 result;
  // The default is passed as text, so a missing attribute parses back to ADefault. Text that is
  // present but unreadable also gives ADefault.
  if (xml_internal::TryStrToInt64(GetValue(APath, std::to_string(ADefault)), result))
    return result;
  return ADefault;
}

void TZelmarConfig::SetInt64(const std::string &APath, Int64 AValue)
{
  SetValue(APath, std::to_string(AValue));
}

void TZelmarConfig::SetDeleteInt64(const std::string &APath, Int64 AValue, Int64 ADefault)
{
  // Both numbers go through the same conversion, so equal values reach SetDeleteValue as equal
  // texts.
  SetDeleteValue(APath, std::to_string(AValue), std::to_string(ADefault));
}

Extended TZelmarConfig::GetFloat(const std::string &APath, Extended ADefault) const
{
  // ADefault serves twice: as text for a missing attribute, and as the result when the text found
  // is not a number.
  return StrToFloatDefWithDot(GetValue(APath, FloatToStrWithDot(ADefault)), ADefault);
}

void TZelmarConfig::SetFloat(const std::string &APath, Extended AValue)
{
  SetValue(APath, FloatToStrWithDot(AValue));
}

void TZelmarConfig::SetDeleteFloat(const std::string &APath, Extended AValue, Extended ADefault)
{
  SetDeleteValue(APath, FloatToStrWithDot(AValue), FloatToStrWithDot(ADefault));
}

namespace {

// The order must match the indices of Data. Shorter vectors use only the first entries, so a
// TVector2 never touches "/z" or "/w".
constexpr const char *VectorParts[] = {"/x", "/y", "/z", "/w"};
// Same index rule as above; "/alpha" is reached only by colors with four components.
constexpr const char *ColorParts[] = {"/red", "/green", "/blue", "/alpha"};

// Limits a channel to the range 0 to 1: 1.5 gives 1 and -0.25 gives 0.
Single ClampColorComponent(Extended Value)
{
  // A NaN stays NaN.
  return static_cast<Single>(Value < 0 ? 0 : (Value > 1 ? 1 : Value));
}

} // namespace

// A null ADefault makes every component required, and the first one missing raises. Otherwise each
// component falls back on its own: for "size" with only "size/x" present, y and z come from the
// default.
template <class V> V TZelmarConfig::GetVectorCore(const std::string &APath, const V *ADefault) const
{
  V result;
  for (int i = 0; i < V::Count; ++i)
    result.Data[i] = static_cast<Single>(ADefault ? GetFloat(APath + VectorParts[i], ADefault->Data[i])
                                                  : GetFloat(APath + VectorParts[i]));
  return result;
}

template <class V>
void TZelmarConfig::SetVectorCore(const std::string &APath, const V &AValue, const V *ADefault)
{
  // With a default, each component is compared with its own default value, so a vector may end up
  // only partly written. Reading it back then needs the same default.
  for (int i = 0; i < V::Count; ++i) {
    if (ADefault)
      SetDeleteFloat(APath + VectorParts[i], AValue.Data[i], ADefault->Data[i]);
    else
      SetFloat(APath + VectorParts[i], AValue.Data[i]);
  }
}

template <class V> V TZelmarConfig::GetColorCore(const std::string &APath, const V *ADefault) const
{
  // Text forms win over separate channels: first "/hex", then the path's own value. The channels
  // are read only when both are empty.
  std::string text = GetValue(APath + "/hex", "");
  if (text.empty())
    text = GetValue(APath, "");
  if (!text.empty()) {
    // Decided at compile time, so only the conversion that fits V is compiled.
    if constexpr (V::Count == 3)
      return HexToColorRGB(text);
    else
      return HexToColor(text);
  }
  V result;
  // The default is clamped as well, so a default channel of 2 comes back as 1. Colors given as hex
  // text return earlier and skip this step.
  for (int i = 0; i < V::Count; ++i)
    result.Data[i] = ClampColorComponent(ADefault ? GetFloat(APath + ColorParts[i], ADefault->Data[i])
                                                  : GetFloat(APath + ColorParts[i]));
  return result;
}

template <class V>
void TZelmarConfig::SetColorCore(const std::string &APath, const V &AValue, const V *ADefault)
{
  auto hex = [](const V &C) {
    if constexpr (V::Count == 3)
      return ColorRGBToHex(C);
    else
      return ColorToHex(C);
  };
  // Value and default are both compared in their hex form, so colors that differ by less than hex
  // can show count as equal.
  if (ADefault)
    SetDeleteValue(APath + "/hex", hex(AValue), hex(*ADefault));
  else
    SetValue(APath + "/hex", hex(AValue));
  // Old channel attributes must go, since GetColorCore would read them again whenever no hex text
  // is present. For a three-component color "/alpha" is left alone.
  for (int i = 0; i < V::Count; ++i)
    DeleteValue(APath + ColorParts[i]);
}

TVector2 TZelmarConfig::GetVector2(const std::string &APath, const TVector2 &ADefault) const
{
  return GetVectorCore(APath, &ADefault);
}
TVector2 TZelmarConfig::GetVector2(const std::string &APath) const
{
  // The null pointer makes every component required. The template argument has to be spelled out,
  // because V cannot be deduced from nullptr.
  return GetVectorCore<TVector2>(APath, nullptr);
}
void TZelmarConfig::SetVector2(const std::string &APath, const TVector2 &AValue)
{
  // The null default selects SetFloat for each component, so all are written whatever their
  // values. V is named explicitly here too, as nullptr blocks its deduction.
  SetVectorCore<TVector2>(APath, AValue, nullptr);
}
void TZelmarConfig::SetDeleteVector2(const std::string &APath, const TVector2 &AValue,
                                     const TVector2 &ADefault)
{
  SetVectorCore(APath, AValue, &ADefault);
}

TVector3 TZelmarConfig::GetVector3(const std::string &APath, const TVector3 &ADefault) const
{
  return GetVectorCore(APath, &ADefault);
}
TVector3 TZelmarConfig::GetVector3(const std::string &APath) const
{
  return GetVectorCore<TVector3>(APath, nullptr);
}
void TZelmarConfig::SetVector3(const std::string &APath, const TVector3 &AValue)
{
  SetVectorCore<TVector3>(APath, AValue, nullptr);
}
void TZelmarConfig::SetDeleteVector3(const std::string &APath, const TVector3 &AValue,
                                     const TVector3 &ADefault)
{
  SetVectorCore(APath, AValue, &ADefault);
}

TVector4 TZelmarConfig::GetVector4(const std::string &APath, const TVector4 &ADefault) const
{
  return GetVectorCore(APath, &ADefault);
}
TVector4 TZelmarConfig::GetVector4(const std::string &APath) const
{
  return GetVectorCore<TVector4>(APath, nullptr);
}
void TZelmarConfig::SetVector4(const std::string &APath, const TVector4 &AValue)
{
  SetVectorCore<TVector4>(APath, AValue, nullptr);
}
void TZelmarConfig::SetDeleteVector4(const std::string &APath, const TVector4 &AValue,
                                     const TVector4 &ADefault)
{
  SetVectorCore(APath, AValue, &ADefault);
}

TVector3 TZelmarConfig::GetColorRGB(const std::string &APath, const TVector3 &ADefault) const
{
  return GetColorCore(APath, &ADefault);
}
TVector3 TZelmarConfig::GetColorRGB(const std::string &APath) const
{
  // Raises only if both text forms are empty and a channel is missing.
  return GetColorCore<TVector3>(APath, nullptr);
}
void TZelmarConfig::SetColorRGB(const std::string &APath, const TVector3 &AValue)
{
  SetColorCore<TVector3>(APath, AValue, nullptr);
}
void TZelmarConfig::SetDeleteColorRGB(const std::string &APath, const TVector3 &AValue,
                                      const TVector3 &ADefault)
{
  SetColorCore(APath, AValue, &ADefault);
}

TVector4 TZelmarConfig::GetColor(const std::string &APath, const TVector4 &ADefault) const
{
  return GetColorCore(APath, &ADefault);
}
TVector4 TZelmarConfig::GetColor(const std::string &APath) const
{
  return GetColorCore<TVector4>(APath, nullptr);
}
void TZelmarConfig::SetColor(const std::string &APath, const TVector4 &AValue)
{
  SetColorCore<TVector4>(APath, AValue, nullptr);
}
void TZelmarConfig::SetDeleteColor(const std::string &APath, const TVector4 &AValue, const TVector4 &ADefault)
{
  SetColorCore(APath, AValue, &ADefault);
}

TDOMElement TZelmarConfig::PathElement(const std::string &APath, bool Required) const
{
  // The walk starts at the root, so an empty path returns the root element itself.
  TDOMElement result = RootElement();
  for (const std::string &part : PathParts(APath)) {
    result = DOMGetChildElement(result, part, false, true);
    // Stops at the first missing part, so that no child is looked up on a null element. The caller
    // then gets either the exception or, when not Required, that null element.
    if (!result)
      break;
  }
  if (!result && Required)
    throw EMissingAttribute(FormatWithDot("Missing element \"%s\" in file \"%s\"", {APath, Url()}), Url(), {},
                            TDataFailure::dfNotFound);
  return result;
}

TDOMElement TZelmarConfig::MakePathElement(const std::string &APath)
{
  TDOMElement result = RootElement();
  for (const std::string &part : PathParts(APath)) {
    TDOMElement child = DOMGetChildElement(result, part, false, true);
    // Only the missing parts are created: for "a/b" with "a" present, just "b" is added. A
    // repeated call finds the same elements again.
    result = child ? child : result.CreateChild(part);
  }
  return result;
}

std::vector<TDOMElement> TZelmarConfig::PathChildren(const std::string &APath,
                                                     const std::string &TagName) const
{
  // The parent element is required, so a wrong path raises instead of passing for an empty list.
  return PathElement(APath, true).ElementsByTagName(TagName);
}

std::unique_ptr<TXMLElementFilteringIterator>
TZelmarConfig::PathChildrenIterator(const std::string &APath, const std::string &TagName) const
{
  return PathElement(APath, true).ChildrenIteratorNamed(TagName);
}

std::string TZelmarConfig::GetMultilineText(const std::string &APath, const std::string &ADefault) const
{
  const TDOMElement element = PathElement(APath, false);
  // The default applies only when the element is missing. An element that exists but has no text
  // gives an empty string.
  std::string result = element ? element.TextContent() : ADefault;
  // Turns "\r\n" line ends into "\n". This also strips carriage returns from ADefault.
  ReplaceAllInPlace(result, "\r", "", false);
  return result;
}

std::string TZelmarConfig::GetMultilineText(const std::string &APath) const
{
  std::string result = GetMultilineText(APath, "");
  // A missing element and an empty one are both errors here, since the empty default makes them
  // indistinguishable.
  if (result.empty())
    throw EMissingAttribute(
        FormatWithDot("Missing multi-line text context of element \"%s\" in XML file", {APath}));
  return result;
}

std::string TZelmarConfig::GetUrl(const std::string &APath, bool EmptyIfNoAttribute) const
{
  const std::string text = GetValue(APath, "");
  // Relative addresses are resolved against the URL of this configuration, not the working
  // directory.
  if (!text.empty())
    return CombineUri(Url(), text);
  // An empty attribute counts as missing. With EmptyIfNoAttribute set the result is an empty
  // string, not the base URL, because nothing is combined.
  if (!EmptyIfNoAttribute)
    RaiseMissingAttribute(APath);
  return "";
}

} // namespace zelmar
