// TXMLDocument over pugixml, and XML documents read from and written to URLs.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/stream_utils.h"
#include "engine/files/download.h"
#include "engine/files/file_monitor.h"
#include "engine/files/mime_types.h"
#include "engine/files/save_file_stream.h"
#include "engine/files/uri.h"
#include "engine/files/xml_internal.h"
#include "engine/files/xml_utils.h"

namespace zelmar {

namespace {

// pugixml is parsed without DOCTYPE handling: it loads no DTD and expands no
// entities beyond the five predefined ones and character references.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_comments;

/* Raises EXMLReadError when elements nest deeper than Limits().XmlMaxNestingDepth.
   A plain walk over the node links (no callbacks), stopping at the limit. */
void CheckNestingDepth(pugi::xml_document &Doc)
{
  const Integer maxDepth = Limits().XmlMaxNestingDepth;
  auto raise = [maxDepth] {
    throw EXMLReadError(FormatWithDot("XML elements nest deeper than the maximum of %d levels", {maxDepth}));
  };
  if (maxDepth <= 0)
    raise();
  Integer depth = 0;
  pugi::xml_node node = Doc.first_child();
  while (node) {
    if (pugi::xml_node child = node.first_child()) {
      if (++depth >= maxDepth)
        raise();
      node = child;
      continue;
    }
    while (!node.next_sibling() && depth > 0) {
      node = node.parent();
      --depth;
    }
    node = node.next_sibling();
  }
}

/* An upper bound of how deeply the elements of Text nest (the most elements open
   at once that can hold content), found by one pass over the text before pugixml
   parses it; or -1 when the text holds what this pass does not follow (an encoding
   that is not ASCII-compatible, a document type with an internal subset, a
   construct left open). Every start tag pugixml can build an element from is
   counted; only an end tag lowers the count and quoted attribute values are
   skipped as pugixml skips them, so for text that parses the bound is never
   below the real depth. */
Int64 NestingUpperBound(const char *Text, size_t Size)
{
  const char *p = Text;
  const char *const end = Text + Size;
  if (Size >= 2 && (p[0] == 0 || p[1] == 0 || static_cast<unsigned char>(p[0]) >= 0xFE))
    return -1;
  // Most distances between markup bytes are short: eight bytes at a time in place
  // (a byte equal to C is a zero byte of the word XOR C repeated; the lowest flagged
  // byte is always a true one), then memchr for a long stretch.
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
  // The high bit of every zero byte of w, and maybe of bytes above one.
  constexpr auto zeroBytes = [](std::uint64_t w) { return (w - Ones) & ~w & Highs; };
  auto find = [end, zeroBytes](const char *From, char C) -> const char * {
    const std::uint64_t Pattern = Ones * static_cast<unsigned char>(C);
    const char *const near = end - From > 64 ? From + 64 : end;
    for (; near - From >= 8; From += 8) {
      std::uint64_t w;
      std::memcpy(&w, From, 8);
      if (const std::uint64_t z = zeroBytes(w ^ Pattern))
        return From + (std::countr_zero(z) >> 3);
    }
    for (; From < near; ++From)
      if (*From == C)
        return From;
    return From >= end ? nullptr : static_cast<const char *>(std::memchr(From, C, size_t(end - From)));
  };
  auto findText = [end](const char *From, const char *Seq, size_t N) {
    return From >= end ? nullptr : static_cast<const char *>(memmem(From, size_t(end - From), Seq, N));
  };
  auto startsWith = [end](const char *At, const char *Seq, size_t N) {
    return size_t(end - At) >= N && std::memcmp(At, Seq, N) == 0;
  };
  // The bytes that stop the walk through a start tag: its end and the quotes.
  static constexpr auto Stops = [] {
    std::array<bool, 256> t{};
    t['>'] = t['"'] = t['\''] = true;
    return t;
  }();
  Int64 depth = 0, most = 0;
  while ((p = find(p, '<')) != nullptr) {
    if (end - p < 2)
      return -1;
    const char c = p[1];
    if (c == '/') {
      if (--depth < 0 || !(p = find(p + 2, '>')))
        return -1;
      ++p;
    } else if (c == '?') {
      if (!(p = findText(p + 2, "?>", 2)))
        return -1;
      p += 2;
    } else if (c == '!') {
      if (startsWith(p, "<!--", 4)) {
        if (!(p = findText(p + 4, "-->", 3)))
          return -1;
        p += 3;
      } else if (startsWith(p, "<![CDATA[", 9)) {
        if (!(p = findText(p + 9, "]]>", 3)))
          return -1;
        p += 3;
      } else {
        // A document type without an internal subset: to its '>', past quoted ids.
        for (p += 2; p < end && *p != '>'; ++p) {
          if (*p == '[' || *p == '<')
            return -1;
          if ((*p == '"' || *p == '\'') && !(p = find(p + 1, *p)))
            return -1;
        }
        if (p >= end)
          return -1;
        ++p;
      }
    } else {
      // A start tag: to its '>', past quoted attribute values; "/>" holds nothing.
      const char *q = p + 1;
      for (;;) {
        // To the next stop, eight bytes at a time while they last.
        for (; end - q >= 8; q += 8) {
          std::uint64_t w;
          std::memcpy(&w, q, 8);
          if (zeroBytes(w ^ (Ones * '>')) | zeroBytes(w ^ (Ones * '"')) | zeroBytes(w ^ (Ones * '\'')))
            break;
        }
        while (q < end && !Stops[static_cast<unsigned char>(*q)])
          ++q;
        if (q >= end)
          return -1;
        if (*q == '>')
          break;
        if (!(q = find(q + 1, *q)))
          return -1;
        ++q;
      }
      if (q[-1] != '/' && ++depth > most)
        most = depth;
      p = q + 1;
    }
  }
  return most;
}

/* Raises like CheckNestingDepth, walking the parsed tree only when Bound (of
   NestingUpperBound over the text) cannot tell that the document is within the limit. */
void CheckNestingDepth(pugi::xml_document &Doc, Int64 Bound)
{
  if (Bound < 0 || Bound >= Limits().XmlMaxNestingDepth)
    CheckNestingDepth(Doc);
}

/* A block from pugixml's allocator, freed unless handed to pugixml. */
struct TPugiBuffer {
  void *Data = nullptr;
  ~TPugiBuffer()
  {
    if (Data)
      pugi::get_memory_deallocation_function()(Data);
  }
};

/* Reads Stream to its end (at most MaxSize bytes, else EReadError) into Buffer,
   without first zeroing it; returns the number of bytes read. */
size_t ReadStreamToPugiBuffer(TStream &Stream, Int64 MaxSize, TPugiBuffer &Buffer)
{
  Int64 capacity = 0;
  const Int64 size = ReadStreamToEnd(Stream, MaxSize, [&Buffer, &capacity](Int64 NewSize) {
    if (NewSize <= capacity && Buffer.Data)
      return static_cast<Byte *>(Buffer.Data);
    void *p = pugi::get_memory_allocation_function()(static_cast<size_t>(std::max<Int64>(NewSize, 1)));
    if (!p)
      throw std::bad_alloc();
    if (Buffer.Data) {
      std::memcpy(p, Buffer.Data, static_cast<size_t>(capacity));
      pugi::get_memory_deallocation_function()(Buffer.Data);
    }
    Buffer.Data = p;
    capacity = NewSize;
    return static_cast<Byte *>(p);
  });
  return static_cast<size_t>(size);
}

[[noreturn]] void RaiseParseError(const pugi::xml_parse_result &R)
{
  // The buffer was parsed in place (no copy), so only the byte offset is
  // exact: text before it may have been decoded.
  throw EXMLReadError(
      FormatWithDot("XML parse error: %s at byte offset %d", {R.description(), static_cast<Int64>(R.offset)}),
      "", TDataPosition::AtOffset(static_cast<Int64>(R.offset)));
}

/* Passes pugixml's output to a stream; an exception of the stream is kept and
   raised after pugixml returns. */
class TStreamXmlWriter : public pugi::xml_writer {
public:
  explicit TStreamXmlWriter(TStream &Stream) : FStream(Stream) {}
  void write(const void *Data, size_t Size) override
  {
    if (FError)
      return;
    try {
      FStream.WriteBuffer(Data, static_cast<Int64>(Size));
    } catch (...) {
      FError = std::current_exception();
    }
  }
  void RethrowError() const
  {
    if (FError)
      std::rethrow_exception(FError);
  }

private:
  TStream &FStream;
  std::exception_ptr FError;
};

class TStringXmlWriter : public pugi::xml_writer {
public:
  explicit TStringXmlWriter(std::string &Text) : FText(Text) {}
  void write(const void *Data, size_t Size) override { FText.append(static_cast<const char *>(Data), Size); }

private:
  std::string &FText;
};

constexpr char Declaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
constexpr unsigned SaveOptions = pugi::format_indent | pugi::format_no_declaration;

/* The indentation of a saved document: none for one nested deeper than 32
   levels, so that the text written stays linear in the depth. */
const char *IndentFor(pugi::xml_document &Doc)
{
  struct TShallowWalker : pugi::xml_tree_walker {
    bool for_each(pugi::xml_node &) override { return depth() < 32; }
  } walker;
  return Doc.traverse(walker) ? "  " : "";
}

void AppendFileToMessage(Exception &E, const std::string &Url, const char *Suffix)
{
  E.SetMessage(E.Message() + " (in file " + UriDisplay(Url) + Suffix);
}

} // namespace

TXMLDocument::TXMLDocument() : FImpl(std::make_unique<TXMLDocumentImpl>())
{
  xml_internal::CheckRecordsOnce();
}

TXMLDocument::~TXMLDocument() = default;

TDOMNode TXMLDocument::DocumentNode() const
{
  return TDOMNode(FImpl->Doc.internal_object());
}

TDOMElement TXMLDocument::DocumentElement() const
{
  return xml_internal::Element(FImpl->Doc.document_element());
}

TDOMElement TXMLDocument::CreateDocumentElement(const std::string &TagName)
{
  return xml_internal::Element(FImpl->Doc.append_child(TagName.c_str()));
}

TDOMNode TXMLDocument::AppendComment(const std::string &Text)
{
  // "--" inside a comment, or a final "-", would end it early or make the XML malformed.
  if (Text.find("--") != std::string::npos || (!Text.empty() && Text.back() == '-'))
    throw EInvalidOperation("TXMLDocument.AppendComment: a comment cannot contain \"--\" or end with \"-\"");
  pugi::xml_node Comment = FImpl->Doc.append_child(pugi::node_comment);
  Comment.set_value(Text.c_str());
  return TDOMNode(Comment.internal_object());
}

TDOMElement TXMLDocument::ReplaceDocumentElement(const std::string &TagName, bool MoveChildren)
{
  pugi::xml_node oldRoot = FImpl->Doc.document_element();
  if (!oldRoot)
    return CreateDocumentElement(TagName);
  pugi::xml_node newRoot = FImpl->Doc.insert_child_before(TagName.c_str(), oldRoot);
  if (MoveChildren)
    while (pugi::xml_node c = oldRoot.first_child())
      newRoot.append_move(c);
  FImpl->Doc.remove_child(oldRoot);
  return xml_internal::Element(newRoot);
}

void TXMLDocument::Parse(std::string Text)
{
  FImpl->Doc.reset();
  FImpl->Buffer = std::move(Text);
  const Int64 bound = NestingUpperBound(FImpl->Buffer.data(), FImpl->Buffer.size());
  const pugi::xml_parse_result r = FImpl->Doc.load_buffer_inplace(FImpl->Buffer.data(), FImpl->Buffer.size(),
                                                                  ParseOptions, pugi::encoding_auto);
  if (!r)
    RaiseParseError(r);
  CheckNestingDepth(FImpl->Doc, bound);
}

void TXMLDocument::LoadFromStream(TStream &Stream, TXMLNestingBound Nesting)
{
  // The text goes to a block that the document then owns and parses in place:
  // read once, never copied nor zeroed first.
  TPugiBuffer buffer;
  const size_t size = ReadStreamToPugiBuffer(Stream, Limits().XmlMaxReadSize, buffer);
  FImpl->Doc.reset();
  FImpl->Buffer.clear();
  FImpl->Buffer.shrink_to_fit();
  void *data = buffer.Data;
  const bool checked = Nesting == TXMLNestingBound::nbDocument;
  const Int64 bound = checked ? NestingUpperBound(static_cast<const char *>(data), size) : 0;
  buffer.Data = nullptr; // pugixml frees it, also when parsing fails
  const pugi::xml_parse_result r =
      FImpl->Doc.load_buffer_inplace_own(data, size, ParseOptions, pugi::encoding_auto);
  if (!r)
    RaiseParseError(r);
  if (checked)
    CheckNestingDepth(FImpl->Doc, bound);
}

void TXMLDocument::SaveToStream(TStream &Stream) const
{
  Stream.WriteBuffer(Declaration, sizeof(Declaration) - 1);
  TStreamXmlWriter writer(Stream);
  FImpl->Doc.save(writer, IndentFor(FImpl->Doc), SaveOptions, pugi::encoding_utf8);
  writer.RethrowError();
}

std::string TXMLDocument::SaveToString() const
{
  std::string result = Declaration;
  TStringXmlWriter writer(result);
  FImpl->Doc.save(writer, IndentFor(FImpl->Doc), SaveOptions, pugi::encoding_utf8);
  return result;
}

// By URL -------------------------------------------------------------------------------

void UrlReadXmlInto(std::unique_ptr<TXMLDocument> &Document, const std::string &Url)
{
  Document.reset();
  bool gzipped = false;
  UriMimeTypeWithGzip(Url, gzipped);
  TStreamOptions options;
  if (gzipped)
    options.Include(TStreamOption::soGzip);
  TStreamPtr stream = Download(Url, options);
  Document = std::make_unique<TXMLDocument>();
  try {
    Document->LoadFromStream(*stream);
  } catch (EXMLReadError &E) {
    AppendFileToMessage(E, Url, "\")");
    E.SetUrlWhenUnknown(Url);
    throw;
  } catch (EReadError &E) { // XmlMaxReadSize
    AppendFileToMessage(E, Url, "\")");
    E.SetUrlWhenUnknown(Url);
    throw;
  } catch (EDataError &E) {
    E.SetUrlWhenUnknown(Url);
    throw;
  }
}

std::unique_ptr<TXMLDocument> UrlReadXml(const std::string &Url)
{
  std::unique_ptr<TXMLDocument> result;
  UrlReadXmlInto(result, Url);
  return result;
}

void UrlReadXmlEncryptedInto(std::unique_ptr<TXMLDocument> &Document, const std::string &Url,
                             const std::string &KeyPhrase)
{
  Document.reset();
  std::string text;
  {
    TStreamPtr stream = Download(Url);
    try {
      text = XmlDecrypt(ReadStreamToString(*stream, Limits().XmlMaxReadSize), KeyPhrase);
    } catch (EReadError &E) { // XmlMaxReadSize
      AppendFileToMessage(E, Url, "\", encrypted)");
      throw;
    }
  }
  Document = std::make_unique<TXMLDocument>();
  try {
    Document->Parse(std::move(text));
  } catch (EXMLReadError &E) {
    AppendFileToMessage(E, Url, "\", encrypted)");
    E.SetUrlWhenUnknown(Url);
    throw;
  }
}

std::unique_ptr<TXMLDocument> UrlReadXmlEncrypted(const std::string &Url, const std::string &KeyPhrase)
{
  std::unique_ptr<TXMLDocument> result;
  UrlReadXmlEncryptedInto(result, Url, KeyPhrase);
  return result;
}

void UrlWriteXml(const TXMLDocument &Document, const std::string &Url)
{
  bool gzipped = false;
  UriMimeTypeWithGzip(Url, gzipped);
  TSaveStreamOptions options;
  if (gzipped)
    options.Include(TSaveStreamOption::ssoGzip);
  {
    TStreamPtr stream = UrlSaveStream(Url, options);
    Document.SaveToStream(*stream);
    FinishStream(*stream);
  }
  FileMonitor().Changed(Url);
}

void UrlWriteXmlEncrypted(const TXMLDocument &Document, const std::string &Url, const std::string &KeyPhrase)
{
  const std::string data = XmlEncrypt(Document.SaveToString(), KeyPhrase);
  TStreamPtr stream = UrlSaveStream(Url);
  stream->WriteBuffer(data.data(), static_cast<Int64>(data.size()));
  FinishStream(*stream);
}

} // namespace zelmar
