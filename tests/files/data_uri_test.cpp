/*
 * Feeds TDataURI a table of well-formed and malformed URIs and checks the parsed header, the
 * decoded content and the logged warning for each, then checks who owns the stream and the reverse
 * direction through StreamToDataUri. A header that never ends or a foreign scheme makes a URI
 * invalid here, while other header faults are logged and parsing goes on.
 */
#include <gtest/gtest.h>

#include "engine/files/data_uri.h"
#include "support/log_capture.h"

using namespace zelmar;

namespace {

std::string Content(TDataURI &D)
{
  TStream *s = D.Stream();
  if (!s)
    return "<null>";
  std::string r;
  // Kept smaller than some contents, so that reading has to continue over several calls: the
  // eight-byte PNG signature needs two with data.
  char buf[7];
  Int64 n;
  while ((n = s->Read(buf, sizeof(buf))) > 0)
    r.append(buf, static_cast<size_t>(n));
  return r;
}

// For an invalid URI the header fields still hold the defaults text/plain and US-ASCII, and there
// is no stream.
struct TDataCase {
  const char *Uri;
  bool Valid;
  const char *MimeType;
  bool Base64;
  const char *Charset;
  const char *Content;
  const char *Warning; // a text the log must hold, or ""
};

} // namespace

TEST(DataURI, ParsesHeadersAndContent)
{
  const TDataCase cases[] = {
      {"data:,Hello", true, "text/plain", false, "US-ASCII", "Hello", ""},
      {"data:text/plain;charset=UTF-8;base64,SGk=", true, "text/plain", true, "UTF-8", "Hi", ""},
      {"data:text/plain;CHARSET=x,a", true, "text/plain", false, "x", "a", ""},
      {"data:text/plain;BASE64,SGk=", true, "text/plain", false, "US-ASCII",
       "SGk=", "Invalid part \"BASE64\" (expected \"base64\" or \"charset=...\")"},
      {"data:text/plain;foo,x", true, "text/plain", false, "US-ASCII", "x", "Invalid part \"foo\""},
      {"data:text/plain", false, "text/plain", false, "US-ASCII", "<null>",
       "Unexpected end (expected \",\")"},
      {"data:text/plain x", true, "text/plain", false, "US-ASCII", "x", "Header terminated by space"},
      {"http://x", false, "text/plain", false, "US-ASCII", "<null>", "Not a data URI scheme"},
      {"data:,a%20b", true, "text/plain", false, "US-ASCII", "a%20b", ""},
      {"data:;base64,YW Jj\nZGVm Zw", true, "text/plain", true, "US-ASCII", "abcdefg", ""},
      {" DATA:a/b;base64,YQ", true, "a/b", true, "US-ASCII", "a", ""},
  };
  for (const auto &c : cases) {
    test::TLogCapture log;
    TDataURI d;
    d.SetUri(c.Uri);
    EXPECT_EQ(d.Valid(), c.Valid) << c.Uri;
    EXPECT_EQ(d.MimeType(), c.MimeType) << c.Uri;
    EXPECT_EQ(d.Base64(), c.Base64) << c.Uri;
    EXPECT_EQ(d.Charset(), c.Charset) << c.Uri;
    EXPECT_EQ(Content(d), c.Content) << c.Uri;
    // Cases without a warning require an empty log, so any unexpected message fails them.
    if (*c.Warning)
      EXPECT_EQ(log.CountLines(std::string("Warning: Data URI: ") + c.Warning), 1) << c.Uri;
    else
      EXPECT_TRUE(log.Lines().empty()) << c.Uri;
  }
}

TEST(DataURI, PngSignatureAndPrefix)
{
  TDataURI d;
  d.SetUri("data:image/png;base64,iVBORw0KGgo=");
  EXPECT_EQ(d.UriPrefix(), "data:image/png;base64");
  EXPECT_EQ(Content(d), std::string("\x89PNG\r\n\x1a\n", 8));
  TDataURI plain;
  plain.SetUri("data:,Hello");
  EXPECT_EQ(plain.UriPrefix(), "data:");
}

TEST(DataURI, StreamIsOwnedOrExtracted)
{
  TDataURI d;
  d.SetForceMemoryStream(true);
  d.SetUri("data:;base64,AAECAw==");
  TStream *s = d.Stream();
  ASSERT_NE(s, nullptr);
  // The stream is made once: asking again returns the same pointer, which ExtractStream then hands
  // over to the caller.
  EXPECT_EQ(d.Stream(), s);
  EXPECT_EQ(s->Size(), 4);
  TStreamPtr owned = d.ExtractStream();
  EXPECT_EQ(owned.get(), s);
  d.SetUri("data:,x"); // a new URI drops nothing the caller owns
  EXPECT_EQ(owned->Size(), 4);
}

TEST(DataURI, StreamToDataUriEncodesWholeStream)
{
  TStringStream s("abc");
  // Encoding starts at the beginning whatever the position: from 2 on, only the c would have been
  // encoded.
  s.SetPosition(2);
  EXPECT_EQ(StreamToDataUri(s, "text/plain"), "data:text/plain;base64,YWJj");
  TStringStream e("ab");
  EXPECT_EQ(StreamToDataUri(e, ""), "data:;base64,YWI=");
  // The explicit length keeps the zero byte; without it the string would end after its first byte.
  TStringStream binary(std::string("\xff\x00\x10\x80", 4));
  const std::string uri = StreamToDataUri(binary, "a/b");
  TDataURI back;
  back.SetUri(uri);
  EXPECT_EQ(Content(back), std::string("\xff\x00\x10\x80", 4));
}
