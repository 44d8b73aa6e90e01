// TXMLDocument over pugixml, and XML documents read from and written to URLs.

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>
#include <thread>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

#include "engine/base/format.h"
#include "engine/base/large_blocks.h"
#include "engine/base/limits.h"
#include "engine/base/stream_utils.h"
#include "engine/base/string_utils.h"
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

/* Past the comment, CDATA section or processing instruction that starts at p ('<'
   followed by '!' or '?'); null when it does not end before End or is another
   declaration. */
const char *PastMarkup(const char *p, const char *End)
{
  const auto find = [End](const char *From, const char *Seq, size_t N) -> const char * {
    const char *q =
        From > End ? nullptr : static_cast<const char *>(memmem(From, size_t(End - From), Seq, N));
    return q ? q + N : nullptr;
  };
  const size_t left = size_t(End - p);
  if (p[1] == '?')
    return find(p + 2, "?>", 2);
  if (left >= 4 && std::memcmp(p, "<!--", 4) == 0)
    return find(p + 4, "-->", 3);
  if (left >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0)
    return find(p + 9, "]]>", 3);
  return nullptr;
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
    } else if (c == '?' || startsWith(p, "<!--", 4) || startsWith(p, "<![CDATA[", 9)) {
      if (!(p = PastMarkup(p, end)))
        return -1;
    } else if (c == '!') {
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

/* Raises R's error; with the Original text of a buffer parsed in place, at its line and
   column. */
[[noreturn]] void RaiseParseError(const pugi::xml_parse_result &R, std::string_view Original = {})
{
  if (!Original.empty()) {
    const TDataPosition At = TDataPosition::InText(Original, static_cast<Int64>(R.offset));
    throw EXMLReadError(FormatWithDot("XML parse error: %s at %s", {R.description(), At.ToString()}), "", At);
  }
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

// A text read in two parts ------------------------------------------------------------

/* Where a text is parsed in two parts: the first is the text before At followed by the
   text from Tail on (the end tags of the container and of the root), the second the
   container's children from At up to Tail. The container's children start at Children,
   and At is found at Target or after. */
struct TTextSplit {
  size_t Children = 0;
  size_t Target = 0;
  size_t At = 0;
  size_t Tail = 0;
};

// How far past the target the split may go looking for a child of the container, and how
// many of those bytes it may walk one at a time.
constexpr size_t SplitSearchBytes = 4 * 1024 * 1024;
constexpr size_t SplitScalarBytes = 32 * 1024;

bool IsXmlSpace(char C)
{
  return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

/* A byte that may start an element's name (any byte of a character beyond ASCII). */
bool IsNameStart(char C)
{
  const unsigned char U = static_cast<unsigned char>(C);
  return ((U | 0x20) >= 'a' && (U | 0x20) <= 'z') || U == '_' || U == ':' || U >= 0x80;
}

bool IsNameByte(char C)
{
  return !IsXmlSpace(C) && C != '<' && C != '>' && C != '/' && C != '"' && C != '\'' && C != '=';
}

/* Text that pugixml reads as UTF-8: no byte-order mark but UTF-8's, no zero byte among
   the first four, and a declared encoding, if any, of UTF-8. */
bool IsUtf8Text(const char *Text, size_t Size)
{
  const char *p = Text;
  const char *const end = Text + Size;
  if (Size >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
    p += 3;
  if (end - p < 4)
    return false;
  for (int i = 0; i < 4; ++i)
    if (p[i] == 0 || static_cast<unsigned char>(p[i]) >= 0xFE)
      return false;
  if (std::memcmp(p, "<?xml", 4) != 0)
    return true;
  const char *const declEnd =
      static_cast<const char *>(memmem(p, std::min<size_t>(size_t(end - p), 1024), "?>", 2));
  if (!declEnd)
    return false;
  const std::string_view decl(p, size_t(declEnd - p));
  const size_t at = decl.find("encoding");
  if (at == std::string_view::npos)
    return true;
  const size_t quote = decl.find_first_of("\"'", at);
  const size_t quoteEnd = quote == std::string_view::npos ? quote : decl.find(decl[quote], quote + 1);
  if (quoteEnd == std::string_view::npos)
    return false;
  const std::string_view name = decl.substr(quote + 1, quoteEnd - quote - 1);
  return SameTexts(name, "utf-8", true) || SameTexts(name, "utf8", true);
}

/* The end tag that ends the text before End, past white space ("</Name>", white space
   allowed before its '>'): its start, with its name in Name; null when none ends it. */
const char *EndTagBefore(const char *Begin, const char *End, std::string_view &Name)
{
  const char *q = End;
  while (q > Begin && IsXmlSpace(q[-1]))
    --q;
  if (q == Begin || q[-1] != '>')
    return nullptr;
  --q;
  while (q > Begin && IsXmlSpace(q[-1]))
    --q;
  const char *const nameEnd = q;
  while (q > Begin && IsNameByte(q[-1]))
    --q;
  if (q == nameEnd || q - Begin < 2 || q[-1] != '/' || q[-2] != '<')
    return nullptr;
  Name = std::string_view(q, size_t(nameEnd - q));
  return q - 2;
}

/* The walks below follow how deeply elements nest as pugixml reads well-formed text,
   counting from the container's children (depth 0): a '<' that starts no comment,
   CDATA section, processing instruction or end tag opens an element; an end tag and a
   "/>" close one. A "/>" inside an attribute value or text is taken for a tag's end, so
   such text may be walked wrong: the first part's parse then fails and the whole text is
   parsed instead. */

/* One byte at a time from p up to Until (or past a construct open there): the new
   position, or null for text it cannot follow; Depth is updated. With Top, stops at the
   first element that starts at depth 0, setting *Top to its '<'. */
const char *WalkBytes(const char *p, const char *Until, const char *End, Int64 &Depth, const char **Top)
{
  while (p < Until) {
    if (*p == '<') {
      if (End - p < 2)
        return nullptr;
      const char next = p[1];
      if (next == '/') {
        if (--Depth < 0)
          return nullptr;
        p += 2;
      } else if (next == '!' || next == '?') {
        if (!(p = PastMarkup(p, End)))
          return nullptr;
      } else {
        if (Top && Depth == 0) {
          if (!IsNameStart(next))
            return nullptr;
          *Top = p;
          return p;
        }
        ++Depth;
        ++p;
      }
    } else if (*p == '/' && End - p >= 2 && p[1] == '>') {
      if (--Depth < 0)
        return nullptr;
      p += 2;
    } else
      ++p;
  }
  return p;
}

#if defined(__SSE2__)
/* The counts of one block of bytes for the walk: its '<' (Opens, end tags among them),
   end tags (Ends), "/>" (SelfCloses), and whether a '<' starts a comment, CDATA section
   or processing instruction (Special). */
struct TBlockCounts {
  Int64 Opens = 0;
  Int64 Ends = 0;
  Int64 SelfCloses = 0;
  bool Special = false;
};

constexpr Int64 WalkBlock = 1024; // 64 vectors: a lane's counts stay below 256

/* The counts of the WalkBlock bytes from p (p + WalkBlock < End: the byte after each is
   read). */
TBlockCounts CountBlock(const char *p)
{
  const __m128i lt = _mm_set1_epi8('<'), slash = _mm_set1_epi8('/'), gt = _mm_set1_epi8('>');
  const __m128i bang = _mm_set1_epi8('!'), question = _mm_set1_epi8('?');
  __m128i opens = _mm_setzero_si128(), ends = opens, selfCloses = opens, special = opens;
  for (Int64 i = 0; i < WalkBlock; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 1));
    const __m128i open = _mm_cmpeq_epi8(v, lt);
    const __m128i other = _mm_or_si128(_mm_cmpeq_epi8(w, bang), _mm_cmpeq_epi8(w, question));
    special = _mm_or_si128(special, _mm_and_si128(open, other));
    // The comparisons are -1 where true.
    opens = _mm_sub_epi8(opens, open);
    ends = _mm_sub_epi8(ends, _mm_and_si128(open, _mm_cmpeq_epi8(w, slash)));
    selfCloses = _mm_sub_epi8(selfCloses, _mm_and_si128(_mm_cmpeq_epi8(v, slash), _mm_cmpeq_epi8(w, gt)));
  }
  const auto sum = [](__m128i Counts) {
    const __m128i s = _mm_sad_epu8(Counts, _mm_setzero_si128());
    return Int64(_mm_cvtsi128_si32(s)) + Int64(_mm_extract_epi16(s, 4));
  };
  return {sum(opens), sum(ends), sum(selfCloses), _mm_movemask_epi8(special) != 0};
}

#if defined(__x86_64__) && defined(__GNUC__)
/* CountBlock 32 bytes a step, on processors with AVX2: the same counts. */
[[gnu::target("avx2")]] TBlockCounts CountBlockAvx2(const char *p)
{
  const __m256i lt = _mm256_set1_epi8('<'), slash = _mm256_set1_epi8('/'), gt = _mm256_set1_epi8('>');
  const __m256i bang = _mm256_set1_epi8('!'), question = _mm256_set1_epi8('?');
  __m256i opens = _mm256_setzero_si256(), ends = opens, selfCloses = opens, special = opens;
  for (Int64 i = 0; i < WalkBlock; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i + 1));
    const __m256i open = _mm256_cmpeq_epi8(v, lt);
    const __m256i other = _mm256_or_si256(_mm256_cmpeq_epi8(w, bang), _mm256_cmpeq_epi8(w, question));
    special = _mm256_or_si256(special, _mm256_and_si256(open, other));
    opens = _mm256_sub_epi8(opens, open);
    ends = _mm256_sub_epi8(ends, _mm256_and_si256(open, _mm256_cmpeq_epi8(w, slash)));
    selfCloses =
        _mm256_sub_epi8(selfCloses, _mm256_and_si256(_mm256_cmpeq_epi8(v, slash), _mm256_cmpeq_epi8(w, gt)));
  }
  // Each count's lanes summed: four 64-bit sums of eight bytes, added.
  const __m256i zero = _mm256_setzero_si256();
  alignas(32) std::int64_t sums[3][4];
  _mm256_store_si256(reinterpret_cast<__m256i *>(sums[0]), _mm256_sad_epu8(opens, zero));
  _mm256_store_si256(reinterpret_cast<__m256i *>(sums[1]), _mm256_sad_epu8(ends, zero));
  _mm256_store_si256(reinterpret_cast<__m256i *>(sums[2]), _mm256_sad_epu8(selfCloses, zero));
  TBlockCounts c;
  c.Opens = sums[0][0] + sums[0][1] + sums[0][2] + sums[0][3];
  c.Ends = sums[1][0] + sums[1][1] + sums[1][2] + sums[1][3];
  c.SelfCloses = sums[2][0] + sums[2][1] + sums[2][2] + sums[2][3];
  c.Special = _mm256_movemask_epi8(special) != 0;
  return c;
}

const bool WalkHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

TBlockCounts CountBlockHere(const char *p)
{
#if defined(__x86_64__) && defined(__GNUC__)
  if (WalkHasAvx2)
    return CountBlockAvx2(p);
#endif
  return CountBlock(p);
}
#endif

/* The text copied as the walk reads it (the first part's copy, which then needs no
   second pass over the text): the bytes of Text before Done are in To at their offsets. */
struct TWalkCopy {
  Byte *To;
  const char *Text;
  const char *Done;

  /* Copies on up to Until. */
  void Through(const char *Until)
  {
    if (Until > Done) {
      std::memcpy(To + (Done - Text), Done, size_t(Until - Done));
      Done = Until;
    }
  }
};

/* The walk from p up to Until, a block at a time where it can: as WalkBytes. With Top,
   the blocks where the depth may reach 0 are walked one byte at a time, at most
   SplitScalarBytes of them (then null). With Copy, the blocks walked are copied. */
const char *WalkTo(const char *p, const char *Until, const char *End, Int64 &Depth, const char **Top,
                   [[maybe_unused]] TWalkCopy *Copy = nullptr)
{
  Int64 bytes = 0;
#if defined(__SSE2__)
  while (Until - p >= WalkBlock && End - p > WalkBlock) {
    if (Copy)
      Copy->Through(p + WalkBlock);
    const TBlockCounts c = CountBlockHere(p);
    const bool mayReachTop = Top && Depth - c.Ends - c.SelfCloses <= 0;
    if (c.Special || mayReachTop) {
      if (mayReachTop && (bytes += WalkBlock) > Int64(SplitScalarBytes))
        return nullptr;
      if (!(p = WalkBytes(p, p + WalkBlock, End, Depth, Top)) || (Top && *Top))
        return p;
      continue;
    }
    // An end tag's '<' is among the opens.
    Depth += c.Opens - 2 * c.Ends - c.SelfCloses;
    p += WalkBlock;
  }
#endif
  if (Top && Until - p > Int64(SplitScalarBytes) - bytes)
    Until = p + (Int64(SplitScalarBytes) - bytes);
  return WalkBytes(p, Until, End, Depth, Top);
}

/* Where the split of Text (see LoadFromStreamInParts) may be: its tail, where the
   container's children start and the target; false when the text allows none. */
bool PrepareTextSplit(const char *Text, size_t Size, double Share, TTextSplit &Split)
{
  if (!IsUtf8Text(Text, Size))
    return false;
  const char *const end = Text + Size;
  std::string_view root, container;
  const char *const rootEnd = EndTagBefore(Text, end, root);
  const char *const tail = rootEnd ? EndTagBefore(Text, rootEnd, container) : nullptr;
  if (!tail)
    return false;
  // The container's start tag: the first "<Name" followed by white space or '>'.
  const std::string open = "<" + std::string(container);
  const char *start = Text;
  for (;;) {
    start = static_cast<const char *>(memmem(start, size_t(tail - start), open.data(), open.size()));
    if (!start || tail - start <= Int64(open.size()))
      return false;
    const char c = start[open.size()];
    if (c == '>' || IsXmlSpace(c))
      break;
    ++start;
  }
  const char *children = static_cast<const char *>(std::memchr(start, '>', size_t(tail - start)));
  if (!children || children[-1] == '/')
    return false;
  ++children;
  // The first part holds the container's first child at least.
  Int64 depth = 0;
  const char *first = nullptr;
  if (!WalkBytes(children, tail, tail, depth, &first) || !first)
    return false;
  const char *target = Text + static_cast<size_t>(std::clamp(Share, 0.0, 1.0) * static_cast<double>(Size));
  if (target <= first)
    target = first + 1;
  if (target >= tail)
    return false;
  Split.Children = size_t(children - Text);
  Split.Target = size_t(target - Text);
  Split.Tail = size_t(tail - Text);
  return true;
}

/* The split itself (Split.At): the first child element of the container from the target
   on, not too far; false when none is found. */
bool FindTextSplit(const char *Text, TTextSplit &Split, TWalkCopy &Copy)
{
  const char *const tail = Text + Split.Tail;
  Int64 depth = 0;
  const char *p = WalkTo(Text + Split.Children, Text + Split.Target, tail, depth, nullptr, &Copy);
  const char *at = nullptr;
  if (!p || p >= tail ||
      !WalkTo(p, p + std::min<Int64>(tail - p, Int64(SplitSearchBytes)), tail, depth, &at) || !at)
    return false;
  Split.At = size_t(at - Text);
  return true;
}

/* Copies Size bytes from From to To; whether one of them is 0. pugixml ends a text at its
   first 0 byte, so a fragment with one may parse, its rest dropped, where the whole text
   (then not closed) fails. */
bool CopyFindingZero(Byte *To, const char *From, size_t Size)
{
  size_t i = 0;
  bool zero = false;
#if defined(__SSE2__)
  __m128i found = _mm_setzero_si128();
  const __m128i nothing = _mm_setzero_si128();
  for (; i + 64 <= Size; i += 64)
    for (size_t k = 0; k < 64; k += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(From + i + k));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(To + i + k), v);
      found = _mm_or_si128(found, _mm_cmpeq_epi8(v, nothing));
    }
  zero = _mm_movemask_epi8(found) != 0;
#endif
  for (; i < Size; ++i) {
    To[i] = static_cast<Byte>(From[i]);
    zero = zero || From[i] == 0;
  }
  return zero;
}

/* The second part of a split text, parsed on the runner's thread. Its room is taken, and
   the text from the target on copied there, while the calling thread looks for the split
   (published in At; NoSplit: none). */
struct TSecondPartJob {
  static constexpr Int64 Unknown = -1, NoSplit = -2;
  const char *Text;
  size_t Tail;
  size_t Room; // the second part's most bytes: from the target to the tail
  TXMLDocumentImpl &Doc;
  std::atomic<Int64> At{Unknown};
  bool Parsed = false;
  // From the split's publishing to the end of the parse: a late start (the copy not done,
  // the thread woken late) counts, so that the next split gives this thread less.
  double Seconds = 0;
  std::chrono::steady_clock::time_point PublishedAt{};

  /* At, set once; the runner's thread may start the parse. */
  void Publish(Int64 Value)
  {
    PublishedAt = std::chrono::steady_clock::now();
    At.store(Value, std::memory_order_release);
  }

  static void Run(void *Context)
  {
    auto &job = *static_cast<TSecondPartJob *>(Context);
    Byte *copy = nullptr;
    try {
      size_t length = LargeBlockLength(std::max<size_t>(job.Room, 1));
      copy = TakeLargeBlock(length);
      job.Doc.Block = TXMLDocumentImpl::TBlock(copy, length);
    } catch (...) {
      copy = nullptr;
    }
    // The split lies from the target on.
    const size_t target = job.Tail - job.Room;
    const bool zero = copy && CopyFindingZero(copy, job.Text + target, job.Room);
    Int64 at;
    while ((at = job.At.load(std::memory_order_acquire)) == Unknown) {
#if defined(__SSE2__)
      _mm_pause();
#else
      std::this_thread::yield();
#endif
    }
    if (at < 0 || !copy || zero || size_t(at) < target)
      return;
    try {
      const size_t size = job.Tail - size_t(at);
      // A document type among the container's children fails the whole text's parse:
      // kept here to be seen.
      const pugi::xml_parse_result r = job.Doc.Doc.load_buffer_inplace(
          copy + (size_t(at) - target), size, ParseOptions | pugi::parse_fragment | pugi::parse_doctype,
          pugi::encoding_utf8);
      if (!r)
        return;
      for (pugi::xml_node n = job.Doc.Doc.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_doctype)
          return;
      job.Parsed = true;
    } catch (...) {
      // Parsed stays false: the whole text is parsed.
    }
    job.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - job.PublishedAt).count();
  }
};

/* The rest of Stream, from its position, when a memory stream holds it (at most MaxSize
   bytes): read in place; else null. */
const char *TextInMemory(TStream &Stream, Int64 MaxSize, size_t &Size)
{
  const Byte *data = nullptr;
  Int64 size = 0;
  if (auto *memory = dynamic_cast<TMemoryStream *>(&Stream)) {
    data = memory->Memory();
    size = memory->Size();
  } else if (auto *view = dynamic_cast<TReadOnlyMemoryStream *>(&Stream)) {
    data = view->Memory();
    size = view->Size();
  }
  const Int64 position = data ? Stream.Position() : -1;
  if (position < 0 || position > size || size - position > MaxSize)
    return nullptr;
  Size = static_cast<size_t>(size - position);
  return reinterpret_cast<const char *>(data + position);
}

/* The first part of a split text, parsed into Doc in the copy that the walk began (a
   block Doc keeps, as long as the text); true when it parsed. */
bool ParseFirstPart(size_t Size, const TTextSplit &Split, TXMLDocumentImpl &Doc, TWalkCopy &Copy)
{
  const size_t tail = Size - Split.Tail;
  Copy.Through(Copy.Text + Split.At);
  std::memcpy(Copy.To + Split.At, Copy.Text + Split.Tail, tail);
  return static_cast<bool>(
      Doc.Doc.load_buffer_inplace(Copy.To, Split.At + tail, ParseOptions, pugi::encoding_auto));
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
  FImpl->Block = {};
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
  FImpl->Block = {};
  FImpl->KeptText.clear();
  void *data = buffer.Data;
  if (FImpl->KeepText)
    FImpl->KeptText.assign(static_cast<const char *>(data), size);
  const bool checked = Nesting == TXMLNestingBound::nbDocument;
  const Int64 bound = checked ? NestingUpperBound(static_cast<const char *>(data), size) : 0;
  buffer.Data = nullptr; // pugixml frees it, also when parsing fails
  const pugi::xml_parse_result r =
      FImpl->Doc.load_buffer_inplace_own(data, size, ParseOptions, pugi::encoding_auto);
  if (!r)
    RaiseParseError(r, FImpl->KeptText);
  if (checked)
    CheckNestingDepth(FImpl->Doc, bound);
}

TXMLParts TXMLDocument::LoadFromStreamInParts(TStream &Stream, Int64 MinBytes, double Share,
                                              TXMLPartRunner &Runner, TXMLDocument &Second)
{
  // Both parts are parsed from copies: a text that a memory stream holds is not read
  // first (only when it is parsed whole).
  TPugiBuffer buffer;
  size_t size = 0;
  const char *text = TextInMemory(Stream, Limits().XmlMaxReadSize, size);
  const bool inMemory = text != nullptr;
  if (!inMemory) {
    size = ReadStreamToPugiBuffer(Stream, Limits().XmlMaxReadSize, buffer);
    text = static_cast<const char *>(buffer.Data);
  }
  FImpl->Doc.reset();
  FImpl->Buffer.clear();
  FImpl->Buffer.shrink_to_fit();
  FImpl->Block = {};
  Second.FImpl->Doc.reset();
  Second.FImpl->Block = {};
  TTextSplit split;
  if (MinBytes >= 0 && static_cast<Int64>(size) >= MinBytes && PrepareTextSplit(text, size, Share, split)) {
    TSecondPartJob job{text, split.Tail, split.Tail - split.Target, *Second.FImpl};
    if (Runner.TryStart(&TSecondPartJob::Run, &job)) {
      bool first = false;
      double seconds = 0;
      try {
        // The first part's copy, made as the walk goes (the split and the tail fit
        // in the text's length).
        size_t length = LargeBlockLength(size);
        Byte *const copy = TakeLargeBlock(length);
        FImpl->Block = TXMLDocumentImpl::TBlock(copy, length);
        TWalkCopy walkCopy{copy, text, text};
        walkCopy.Through(text + split.Children);
        const bool found = FindTextSplit(text, split, walkCopy);
        job.Publish(found ? static_cast<Int64>(split.At) : TSecondPartJob::NoSplit);
        if (found) {
          first = ParseFirstPart(size, split, *FImpl, walkCopy);
          seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - job.PublishedAt).count();
        }
      } catch (...) {
        if (job.At.load(std::memory_order_relaxed) == TSecondPartJob::Unknown)
          job.Publish(TSecondPartJob::NoSplit);
        Runner.Wait();
        throw;
      }
      Runner.Wait();
      // Both parsed: the first part left the container open where the second starts (its
      // end tags closed it), and the second holds whole elements only; so the whole text
      // reads the same, the text itself is no longer needed.
      if (first && job.Parsed) {
        if (inMemory)
          Stream.Seek(static_cast<Int64>(size), TSeekOrigin::soCurrent);
        return {static_cast<Int64>(split.At), static_cast<Int64>(split.Tail - split.At), seconds,
                job.Seconds};
      }
      FImpl->Doc.reset();
      FImpl->Block = {};
      Second.FImpl->Doc.reset();
      Second.FImpl->Block = {};
    }
  }
  if (inMemory)
    size = ReadStreamToPugiBuffer(Stream, Limits().XmlMaxReadSize, buffer);
  void *data = std::exchange(buffer.Data, nullptr); // pugixml frees it, also when parsing fails
  const pugi::xml_parse_result r =
      FImpl->Doc.load_buffer_inplace_own(data, size, ParseOptions, pugi::encoding_auto);
  if (!r)
    RaiseParseError(r);
  return {};
}

void TXMLDocument::SetKeepText(bool Value)
{
  FImpl->KeepText = Value;
}

bool TXMLDocument::KeepsText() const
{
  return FImpl->KeepText;
}

TDataPosition TXMLDocument::PlaceOf(const TDOMNode &Node, TLineCursor &Cursor) const
{
  const std::string &Text = FImpl->KeptText;
  const ptrdiff_t Name = Node ? xml_internal::Node(Node).offset_debug() : -1;
  if (Text.empty() || Name < 0 || static_cast<size_t>(Name) > Text.size())
    return {};
  // An element's offset is its name's: the place is its '<'.
  size_t At = static_cast<size_t>(Name);
  if (At > 0 && Text[At - 1] == '<')
    --At;
  if (At < Cursor.CountedTo)
    Cursor = {};
  // The lines from the cursor on, counted as in any text.
  const size_t From = Cursor.CountedTo;
  const TDataPosition Step =
      TDataPosition::InText(std::string_view(Text).substr(From, At - From), static_cast<Int64>(At - From));
  if (Step.Line > 1) {
    Cursor.Line += Step.Line - 1;
    Cursor.LineStart = At - static_cast<size_t>(Step.Column - 1);
  }
  Cursor.CountedTo = At;
  return TDataPosition::AtLine(Cursor.Line, static_cast<Int64>(At - Cursor.LineStart) + 1,
                               static_cast<Int64>(At));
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
