#pragma once
// Reading small XML files whose errors name their line (the sounds file, the
// material properties, the auto-generated textures record): the text by URL within the XML budget,
// parsing with the URL and line of errors, and errors met while reading an
// element turned into data errors at that element's line.

#include <memory>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/files/xml_utils.h"

namespace zelmar {

/* The text at Url (gzip-decompressed when its MIME type says so), at most
   Limits().XmlMaxReadSize bytes; data errors carry the URL. */
std::string ReadXmlFileText(const std::string &Url);

/* Text parsed; a parse error carries Url and its line and column. */
std::unique_ptr<TXMLDocument> ParseXmlFileText(const std::string &Text, const std::string &Url);

/* Where Element begins in Text (unknown for elements not parsed from it). */
TDataPosition ElementPosition(const TDOMElement &Element, const std::string &Text);

/* Runs Read. A data error raised inside gets Url and Element's position unless
   it knows them; any other engine exception becomes a TError (an EDataError
   descendant) with the same message, Url and Element's position. */
template <class TError, class F>
void ReadAtElement(const TDOMElement &Element, const std::string &Text, const std::string &Url, F &&Read)
{
  try {
    Read();
  } catch (EDataError &E) {
    E.SetUrlWhenUnknown(Url);
    if (!E.Position().Known())
      E.SetPosition(ElementPosition(Element, Text));
    throw;
  } catch (Exception &E) {
    throw TError(E.Message(), Url, ElementPosition(Element, Text));
  }
}

} // namespace zelmar
