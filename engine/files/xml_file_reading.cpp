/*
 * Loads XML text and parses it in separate steps, so the caller still holds the text from which
 * offsets are turned into lines. Data errors passing through gain the URL if they had none.
 * ElementPosition needs the very text its element was parsed from.
 */
#include "engine/files/xml_file_reading.h"

#include "engine/base/limits.h"
#include "engine/base/stream_utils.h"
#include "engine/files/download.h"
#include "engine/files/mime_types.h"

namespace zelmar {

std::string ReadXmlFileText(const std::string &Url)
{
  bool Gzipped = false;
  UriMimeTypeWithGzip(Url, Gzipped);
  TStreamOptions Options;
  if (Gzipped)
    Options.Include(TStreamOption::soGzip);
  try {
    const TStreamPtr Stream = Download(Url, Options);
    return ReadStreamToString(*Stream, Limits().XmlMaxReadSize);
  } catch (EDataError &E) {
    E.SetUrlWhenUnknown(Url);
    throw;
  }
}

std::unique_ptr<TXMLDocument> ParseXmlFileText(const std::string &Text, const std::string &Url)
{
  auto Doc = std::make_unique<TXMLDocument>();
  try {
    Doc->Parse(Text);
  } catch (EDataError &E) {
    E.SetUrlWhenUnknown(Url);
    // The line is worked out only when the error has an offset but no line; a line already known
    // is kept.
    if (E.Position().Offset >= 0 && E.Position().Line < 0)
      E.SetPosition(TDataPosition::InText(Text, E.Position().Offset));
    throw;
  }
  return Doc;
}

TDataPosition ElementPosition(const TDOMElement &Element, const std::string &Text)
{
  const Int64 Offset = Element ? Element.SourceOffset() : -1;
  if (Offset < 0 || Offset > static_cast<Int64>(Text.size()))
    return {};
  return TDataPosition::InText(Text, Offset);
}

} // namespace zelmar
