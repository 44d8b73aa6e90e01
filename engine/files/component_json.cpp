/*
 * Converts designs between JSON text and an in-memory document, in both directions. For reading,
 * TJsonScanner checks the syntax and sends events to TDocumentBuilder, which grows the tree under
 * the root value; ParseDesignJson then insists on an object at the top. For writing, AppendValue
 * walks the tree recursively and appends to one string in a fixed layout. Errors travel as
 * EInvalidComponentFile exceptions, not as return values. MakeUniqueName stands apart and finds a
 * free component name.
 */
#include "engine/files/component_json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/string_utils.h"
#include "engine/files/component_json_internal.h"

namespace zelmar {

namespace {

void AppendIndent(std::string &Out, Integer Indent)
{
  // Indent must not be negative, since the cast would turn it into a huge count.
  Out.append(static_cast<std::size_t>(Indent), ' ');
}

void AppendQuoted(std::string &Out, const std::string &S)
{
  // Escapes what JSON requires and copies other bytes unchanged, so UTF-8 text passes through as
  // it is. The input is not checked for valid UTF-8.
  Out += '"';
  for (char C : S) {
    switch (C) {
    case '"':
      Out += "\\\"";
      break;
    case '\\':
      Out += "\\\\";
      break;
    case '\b':
      Out += "\\b";
      break;
    case '\t':
      Out += "\\t";
      break;
    case '\n':
      Out += "\\n";
      break;
    case '\f':
      Out += "\\f";
      break;
    case '\r':
      Out += "\\r";
      break;
    default:
      // The cast matters where char is signed: UTF-8 bytes would be negative there, count as below
      // 0x20 and be escaped by mistake.
      if (static_cast<unsigned char>(C) < 0x20) {
        Out += "\\u00";
        Out += HexDigitChar((static_cast<unsigned char>(C) >> 4) & 0xF);
        Out += HexDigitChar(static_cast<unsigned char>(C) & 0xF);
      } else
        Out += C;
    }
  }
  Out += '"';
}

/* One digit, a point, 16 digits, "E", the exponent's sign and three digits. */
void AppendFloat(std::string &Out, double V)
{
  if (!std::isfinite(V)) {
    // JSON has no infinities or NaN.
    Out += "null";
    return;
  }
  char Buf[64];
  // Sixteen digits after the point make 17 significant ones, enough for any double to read back as
  // the same value. 1.5 ends up as 1.5000000000000000E+000.
  const auto R = std::to_chars(Buf, Buf + sizeof(Buf), V, std::chars_format::scientific, 16);
  // The search is bounded by the written length because to_chars adds no terminating zero.
  const char *E = static_cast<const char *>(std::memchr(Buf, 'e', static_cast<std::size_t>(R.ptr - Buf)));
  if (!E) {
    Out.append(Buf, R.ptr);
    return;
  }
  Out.append(Buf, static_cast<std::size_t>(E - Buf));
  Out += 'E';
  const char *Digits = E + 1;
  if (*Digits == '+' || *Digits == '-')
    Out += *Digits++;
  else
    Out += '+';
  const auto Count = R.ptr - Digits;
  // to_chars writes at least two exponent digits, so e+05 becomes E+005 while e-300 is already
  // long enough.
  for (auto I = Count; I < 3; ++I)
    Out += '0';
  Out.append(Digits, static_cast<std::size_t>(R.ptr - Digits));
}

// Indent is the column of the line the value starts on; the caller has already written that
// indentation. Nesting is 0 at the root. With a limit of 3, three nested containers holding a
// scalar reach Nesting 3 and pass, so whatever the builder accepts under the same limit can be
// written again.
void AppendValue(std::string &Out, const TJson &V, Integer Indent, Integer Nesting)
{
  // The writer's recursion is small per level; designs made by the design
  // writer stay far below the budget.
  if (Nesting > Limits().JsonMaxNestingDepth)
    throw EInvalidComponentFile("Design JSON is nested too deeply to write");
  switch (V.type()) {
  case TJson::value_t::object: {
    // An empty object stays on one line, unlike an empty array, which spans two.
    if (V.empty()) {
      Out += "{}";
      return;
    }
    Out += "{\n";
    bool First = true;
    for (const auto &Member : V.items()) {
      if (!First)
        Out += ",\n";
      // Separators go before each member except the first, so no comma trails the last one.
      First = false;
      AppendIndent(Out, Indent + 2);
      AppendQuoted(Out, Member.key());
      Out += " : ";
      AppendValue(Out, Member.value(), Indent + 2, Nesting + 1);
    }
    Out += '\n';
    AppendIndent(Out, Indent);
    Out += '}';
    return;
  }
  case TJson::value_t::array: {
    Out += "[\n";
    bool First = true;
    for (const TJson &Element : V) {
      if (!First)
        Out += ",\n";
      First = false;
      AppendIndent(Out, Indent + 2);
      AppendValue(Out, Element, Indent + 2, Nesting + 1);
    }
    // For an empty array the line break after the bracket is already there, and a second one would
    // leave a blank line.
    if (!First)
      Out += '\n';
    AppendIndent(Out, Indent);
    Out += ']';
    return;
  }
  case TJson::value_t::string:
    AppendQuoted(Out, V.get_ref<const std::string &>());
    return;
  case TJson::value_t::boolean:
    Out += V.get<bool>() ? "true" : "false";
    return;
  case TJson::value_t::number_integer: {
    char Buf[32];
    const auto R = std::to_chars(Buf, Buf + sizeof(Buf), V.get<std::int64_t>());
    Out.append(Buf, R.ptr);
    return;
  }
  // Kept apart from the signed case because values from 2^63 upwards do not fit in int64.
  case TJson::value_t::number_unsigned: {
    char Buf[32];
    const auto R = std::to_chars(Buf, Buf + sizeof(Buf), V.get<std::uint64_t>());
    Out.append(Buf, R.ptr);
    return;
  }
  case TJson::value_t::number_float:
    AppendFloat(Out, V.get<double>());
    return;
  // Covers null itself and the library's kinds that have no JSON text form, such as binary.
  default:
    Out += "null";
    return;
  }
}

/* Builds the document from the scanner's events. The JSON library's builder
   checks every new member against all earlier ones (quadratic in the members
   of one object); this one indexes the keys of large objects. A repeated key
   keeps its first position and takes the last value, as the library does. */
class TDocumentBuilder {
public:
  using string_t = TJson::string_t;

  // The root is held by reference and must outlive the builder.
  explicit TDocumentBuilder(TJson &Root) : FRoot(Root) {}

  // The events report true; problems such as excessive nesting are thrown, which is why the
  // scanner ignores the results.
  bool null() { return Add(TJson()); }
  bool boolean(bool V) { return Add(TJson(V)); }
  bool number_integer(TJson::number_integer_t V) { return Add(TJson(V)); }
  bool number_unsigned(TJson::number_unsigned_t V) { return Add(TJson(V)); }
  bool number_float(TJson::number_float_t V, const string_t &) { return Add(TJson(V)); }
  bool string(string_t &V) { return Add(TJson(std::move(V))); }
  bool start_object(std::size_t) { return Open(TJson::object()); }
  bool start_array(std::size_t) { return Open(TJson::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(string_t &V)
  {
    // Held until the member's value arrives. Add uses it before a nested object can bring keys of
    // its own, so one field is enough for any depth.
    FKey = std::move(V);
    return true;
  }

private:
  struct TOpen {
    // Points into the tree. It stays valid because just the innermost open container grows, so no
    // array or object holding an open one is reallocated.
    TJson *Value;
    std::unordered_map<std::string, std::size_t> Keys; // filled once the object is large
  };
  // Up to this many members, a plain scan of the keys is used and no map is built.
  static constexpr std::size_t IndexFrom = 16;

  // Stores a value where the document currently stands and returns its final address, which Open
  // needs to track a new container.
  TJson *Add(TJson &&V)
  {
    // With nothing open, the value is the whole document.
    if (FOpen.empty()) {
      FRoot = std::move(V);
      return &FRoot;
    }
    TOpen &Top = FOpen.back();
    if (Top.Value->is_array()) {
      auto &Array = *Top.Value->get_ptr<TJson::array_t *>();
      Array.push_back(std::move(V));
      return &Array.back();
    }
    // Working on the underlying vector avoids the ordered map's own search for duplicates at each
    // insertion.
    TJson::object_t::Container &Object = *Top.Value->get_ptr<TJson::object_t *>();
    // Runs once per large object: when the 17th value arrives, the 16 stored keys are indexed with
    // their positions.
    if (Object.size() >= IndexFrom && Top.Keys.empty())
      for (std::size_t I = 0; I < Object.size(); ++I)
        Top.Keys.emplace(Object[I].first, I);
    // The size stands for "not found", as it is one past the last valid position.
    std::size_t Existing = Object.size();
    if (!Top.Keys.empty()) {
      const auto It = Top.Keys.find(FKey);
      if (It != Top.Keys.end())
        Existing = It->second;
    } else
      for (std::size_t I = 0; I < Object.size(); ++I)
        if (Object[I].first == FKey) {
          Existing = I;
          break;
        }
    if (Existing < Object.size()) {
      // {"a":1,"b":2,"a":3} gives a = 3 followed by b = 2. A replaced container is already closed,
      // so no open entry points into it.
      Object[Existing].second = std::move(V);
      return &Object[Existing].second;
    }
    // Must come before the insertion below, which moves FKey away and changes the size used as the
    // new position.
    if (!Top.Keys.empty())
      Top.Keys.emplace(FKey, Object.size());
    Object.emplace_back(std::move(FKey), std::move(V));
    return &Object.back().second;
  }
  bool Open(TJson &&V)
  {
    // Checked before anything is added, so with a limit of 3 the fourth nested container is
    // refused.
    if (FOpen.size() >= static_cast<std::size_t>(Limits().JsonMaxNestingDepth))
      throw EInvalidComponentFile("Component JSON file is nested too deeply");
    // Added while the parent is still on top of the stack; pushing first would make the container
    // its own parent.
    TJson *Added = Add(std::move(V));
    FOpen.push_back({Added, {}});
    return true;
  }
  bool Close()
  {
    // Needs an open container; the scanner sends an end event just for one it has started.
    FOpen.pop_back();
    return true;
  }

  TJson &FRoot;
  std::vector<TOpen> FOpen;
  std::string FKey;
};

/* The JSON text (RFC 8259) read in one pass over the bytes, driving the document
   builder. It accepts what the JSON library's own parser accepts: a UTF-8 byte order
   mark at the start, strict number syntax, valid UTF-8 and escapes (surrogates in
   pairs) in strings; integers become signed (negative) or unsigned numbers, or
   floats when they do not fit; a float beyond the double range is an error. */
class TJsonScanner {
public:
  // Keeps pointers into the text without copying it, so the text must stay alive during Parse.
  TJsonScanner(std::string_view Text, TDocumentBuilder &Builder)
      : FBegin(Text.data()), FP(Text.data()), FEnd(Text.data() + Text.size()), FBuilder(Builder)
  {
  }

  // Works with loops and an explicit stack, so deep input does not consume call stack. The outer
  // loop reads one value, the inner one handles what follows it. For [1,{"a":2}] the array opens,
  // 1 completes, the comma leads to the object and its key, 2 completes, and the inner loop then
  // closes the object and the array in turn.
  void Parse()
  {
    if (FEnd - FP >= 3 && std::memcmp(FP, "\xEF\xBB\xBF", 3) == 0)
      FP += 3;
    // Open containers, innermost last: true for an object. The builder bounds the nesting.
    std::vector<bool> open;
    for (;;) {
      SkipSpace();
      if (FP == FEnd)
        Fail("unexpected end of input; expected a value");
      // Becomes false after opening a non-empty container, because its first value must be read
      // before any comma or bracket.
      bool complete = true;
      switch (*FP) {
      case '{':
        ++FP;
        // The library's convention for an unknown size; the builder ignores the argument.
        FBuilder.start_object(std::size_t(-1));
        SkipSpace();
        if (FP < FEnd && *FP == '}') {
          ++FP;
          FBuilder.end_object();
        } else {
          open.push_back(true);
          ReadKey();
          complete = false;
        }
        break;
      case '[':
        ++FP;
        FBuilder.start_array(std::size_t(-1));
        SkipSpace();
        if (FP < FEnd && *FP == ']') {
          ++FP;
          FBuilder.end_array();
        } else {
          open.push_back(false);
          complete = false;
        }
        break;
      case '"':
        ReadString(FString);
        FBuilder.string(FString);
        break;
      case 't':
        ReadLiteral("true");
        FBuilder.boolean(true);
        break;
      case 'f':
        ReadLiteral("false");
        FBuilder.boolean(false);
        break;
      case 'n':
        ReadLiteral("null");
        FBuilder.null();
        break;
      default:
        if (*FP == '-' || (*FP >= '0' && *FP <= '9'))
          ReadNumber();
        else
          Fail("unexpected character; expected a value");
      }
      if (!complete)
        continue;
      // A value is complete: close what ends after it, up to the next value.
      for (;;) {
        SkipSpace();
        if (open.empty()) {
          // Once the root is complete, nothing but whitespace may follow.
          if (FP != FEnd)
            Fail("unexpected content after the value");
          return;
        }
        if (FP == FEnd)
          Fail(open.back() ? "unexpected end of input; expected ',' or '}'"
                           : "unexpected end of input; expected ',' or ']'");
        // A trailing comma is refused either way: in an object ReadKey demands a quote, in an
        // array the outer loop finds ']' where a value must start.
        if (*FP == ',') {
          ++FP;
          if (open.back())
            ReadKey();
          break;
        }
        if (*FP == (open.back() ? '}' : ']')) {
          ++FP;
          if (open.back())
            FBuilder.end_object();
          else
            FBuilder.end_array();
          // A closed container is itself a complete value, so the inner loop goes on with its
          // parent.
          open.pop_back();
          continue;
        }
        Fail(open.back() ? "expected ',' or '}'" : "expected ',' or ']'");
      }
    }
  }

private:
  [[noreturn]] void Fail(const char *What) const
  {
    // The offset counts bytes from the start of the text, including a byte order mark, and points
    // to where scanning stopped.
    throw EInvalidComponentFile(
        Format("Invalid JSON in component file: syntax error at byte %d: %s",
               {static_cast<Int64>(FP - FBegin), What}),
        "", TDataPosition::InText(std::string_view(FBegin, static_cast<size_t>(FEnd - FBegin)), FP - FBegin));
  }

  void SkipSpace()
  {
    while (FP < FEnd && (*FP == ' ' || *FP == '\n' || *FP == '\r' || *FP == '\t'))
      ++FP;
  }

  /* A member name and its colon; the value follows. */
  void ReadKey()
  {
    SkipSpace();
    if (FP == FEnd || *FP != '"')
      Fail("expected a member name in double quotes");
    ReadString(FString);
    // The builder may move the text out of FString; ReadString clears the buffer before its next
    // use.
    FBuilder.key(FString);
    SkipSpace();
    if (FP == FEnd || *FP != ':')
      Fail("expected ':' after the member name");
    ++FP;
  }

  void ReadLiteral(const char *Word)
  {
    const std::size_t n = std::strlen(Word);
    // What follows the word is not checked here: for "truex" the literal is accepted and Parse
    // then fails at the x.
    if (static_cast<std::size_t>(FEnd - FP) < n || std::memcmp(FP, Word, n) != 0)
      Fail("invalid literal");
    FP += n;
  }

  static bool IsDigit(char C) { return C >= '0' && C <= '9'; }

  void ReadNumber()
  {
    // Checks the grammar by hand first and converts afterwards, so that from_chars sees nothing
    // but well-formed numbers.
    const char *start = FP;
    const bool negative = *FP == '-';
    if (negative)
      ++FP;
    // A leading zero stands alone: in 012 the number ends after 0, and Parse rejects the 1 that
    // follows.
    if (FP < FEnd && *FP == '0')
      ++FP;
    else if (FP < FEnd && IsDigit(*FP))
      while (FP < FEnd && IsDigit(*FP))
        ++FP;
    else
      Fail("invalid number; expected a digit");
    bool isFloat = false;
    if (FP < FEnd && *FP == '.') {
      ++FP;
      if (FP == FEnd || !IsDigit(*FP))
        Fail("invalid number; expected a digit after '.'");
      while (FP < FEnd && IsDigit(*FP))
        ++FP;
      isFloat = true;
    }
    if (FP < FEnd && (*FP == 'e' || *FP == 'E')) {
      ++FP;
      if (FP < FEnd && (*FP == '+' || *FP == '-'))
        ++FP;
      if (FP == FEnd || !IsDigit(*FP))
        Fail("invalid number; expected a digit in the exponent");
      while (FP < FEnd && IsDigit(*FP))
        ++FP;
      isFloat = true;
    }
    // 5 becomes unsigned and -5 signed. 18446744073709551616, which is 2^64, fits neither and
    // continues below as a float.
    if (!isFloat) {
      if (negative) {
        std::int64_t v;
        if (std::from_chars(start, FP, v).ec == std::errc()) {
          FBuilder.number_integer(v);
          return;
        }
      } else {
        std::uint64_t v;
        if (std::from_chars(start, FP, v).ec == std::errc()) {
          FBuilder.number_unsigned(v);
          return;
        }
      }
    }
    double v;
    const auto r = std::from_chars(start, FP, v);
    // from_chars gives the same error for too large and too small and leaves v unset, so the
    // magnitude decides: 1e400 gives 400 and fails, 1e-400 gives -400 and becomes zero.
    if (r.ec == std::errc::result_out_of_range) {
      // Beyond the double range: an error above it, zero (with its sign) below it.
      if (DecimalMagnitude(start, FP) > 0)
        Fail("number overflow");
      v = negative ? -0.0 : 0.0;
    }
    // The string argument is there for the event's signature; the builder does not read it.
    FBuilder.number_float(v, FString);
  }

  /* The decimal exponent of the first significant digit of a number that is not
     zero (1.5e3 gives 3, 0.02 gives -2), the exponent saturated. */
  static Int64 DecimalMagnitude(const char *First, const char *Last)
  {
    const char *p = First;
    if (*p == '-')
      ++p;
    Int64 digitsBefore = 0, zerosAfter = 0;
    bool significant = false;
    // Leading zeros are not counted, so 150 gives three digits and 0 gives none.
    for (; p < Last && IsDigit(*p); ++p)
      if (significant || *p != '0') {
        significant = true;
        ++digitsBefore;
      }
    // The loop body runs just when the integer part was zero, counting zeros up to the first
    // significant digit.
    if (p < Last && *p == '.')
      for (++p; p < Last && IsDigit(*p) && !significant; ++p) {
        if (*p != '0')
          significant = true;
        else
          ++zerosAfter;
      }
    // Skips the rest of the fraction to reach the exponent.
    while (p < Last && IsDigit(*p))
      ++p;
    Int64 exponent = 0;
    if (p < Last && (*p == 'e' || *p == 'E')) {
      ++p;
      const bool negative = *p == '-';
      if (*p == '-' || *p == '+')
        ++p;
      for (; p < Last; ++p)
        exponent = std::min<Int64>(exponent * 10 + (*p - '0'), Int64(1) << 40);
      if (negative)
        exponent = -exponent;
    }
    // 150e2 gives 3 - 1 + 2 = 4, and 0.02 gives -1 - 1 = -2.
    return (digitsBefore > 0 ? digitsBefore - 1 : -zerosAfter - 1) + exponent;
  }

  static int HexDigit(char C)
  {
    if (C >= '0' && C <= '9')
      return C - '0';
    if (C >= 'a' && C <= 'f')
      return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
      return C - 'A' + 10;
    // Lets ReadHex4 tell an invalid character from the digit 0.
    return -1;
  }

  /* Four hexadecimal digits after "\u". */
  char32_t ReadHex4()
  {
    if (FEnd - FP < 4)
      Fail("invalid string: '\\u' must be followed by 4 hexadecimal digits");
    char32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = HexDigit(FP[i]);
      if (d < 0)
        Fail("invalid string: '\\u' must be followed by 4 hexadecimal digits");
      code = code * 16 + static_cast<char32_t>(d);
    }
    // Moved after all four digits are valid, so an error is reported at the first of them.
    FP += 4;
    return code;
  }

  static void AppendUtf8(std::string &Out, char32_t Code)
  {
    // Picks the shortest form: U+00E9 becomes the bytes C3 A9. ReadString has already excluded
    // lone surrogates, and a pair yields at most U+10FFFF, so four bytes suffice.
    if (Code < 0x80)
      Out += static_cast<char>(Code);
    else if (Code < 0x800) {
      Out += static_cast<char>(0xC0 | (Code >> 6));
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
      Out += static_cast<char>(0xE0 | (Code >> 12));
      Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
      Out += static_cast<char>(0xF0 | (Code >> 18));
      Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
      Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
      Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
  }

  /* Length of the valid UTF-8 sequence at FP (first byte 0x80 or above), else fails. */
  std::size_t Utf8SequenceLength() const
  {
    const auto b = [this](std::ptrdiff_t i) {
      // Past the end this gives 0, which lies in none of the ranges below, so a truncated sequence
      // fails without reading beyond the text.
      return FP + i < FEnd ? static_cast<unsigned char>(FP[i]) : 0u;
    };
    const unsigned c = b(0);
    auto in = [](unsigned v, unsigned lo, unsigned hi) { return v >= lo && v <= hi; };
    // Starts at C2 because C0 and C1 could only encode ASCII in two bytes.
    if (in(c, 0xC2, 0xDF) && in(b(1), 0x80, 0xBF))
      return 2;
    // The narrower second byte after E0 excludes overlong forms, and the one after ED excludes
    // surrogates.
    if (((c == 0xE0 && in(b(1), 0xA0, 0xBF)) || (in(c, 0xE1, 0xEC) && in(b(1), 0x80, 0xBF)) ||
         (c == 0xED && in(b(1), 0x80, 0x9F)) || (in(c, 0xEE, 0xEF) && in(b(1), 0x80, 0xBF))) &&
        in(b(2), 0x80, 0xBF))
      return 3;
    // After F0 the second byte excludes overlong forms, and after F4 it excludes values above
    // U+10FFFF.
    if (((c == 0xF0 && in(b(1), 0x90, 0xBF)) || (in(c, 0xF1, 0xF3) && in(b(1), 0x80, 0xBF)) ||
         (c == 0xF4 && in(b(1), 0x80, 0x8F))) &&
        in(b(2), 0x80, 0xBF) && in(b(3), 0x80, 0xBF))
      return 4;
    Fail("invalid string: ill-formed UTF-8 byte");
  }

  /* The string at FP (its opening quote) into Out. */
  void ReadString(std::string &Out)
  {
    Out.clear();
    ++FP;
    for (;;) {
      // Plain ASCII runs are appended whole.
      const char *run = FP;
      while (FP < FEnd) {
        const auto c = static_cast<unsigned char>(*FP);
        // These four cases need separate handling: the end, an escape, a raw control character and
        // a multi-byte sequence.
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
          break;
        ++FP;
      }
      Out.append(run, static_cast<std::size_t>(FP - run));
      if (FP == FEnd)
        Fail("invalid string: missing closing quote");
      const auto c = static_cast<unsigned char>(*FP);
      if (c == '"') {
        ++FP;
        return;
      }
      if (c < 0x20)
        Fail("invalid string: control character must be escaped");
      if (c >= 0x80) {
        const std::size_t n = Utf8SequenceLength();
        Out.append(FP, n);
        FP += n;
        continue;
      }
      // An escape.
      ++FP;
      if (FP == FEnd)
        Fail("invalid string: missing closing quote");
      // Steps past the letter at once, so ReadHex4 starts directly at the digits.
      const char e = *FP++;
      switch (e) {
      case '"':
      case '\\':
      case '/':
        Out += e;
        break;
      case 'b':
        Out += '\b';
        break;
      case 'f':
        Out += '\f';
        break;
      case 'n':
        Out += '\n';
        break;
      case 'r':
        Out += '\r';
        break;
      case 't':
        Out += '\t';
        break;
      case 'u': {
        char32_t code = ReadHex4();
        if (code >= 0xD800 && code <= 0xDBFF) {
          if (FEnd - FP < 2 || FP[0] != '\\' || FP[1] != 'u')
            Fail("invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
          FP += 2;
          const char32_t low = ReadHex4();
          if (low < 0xDC00 || low > 0xDFFF)
            Fail("invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
          // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF)
          Fail("invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
        AppendUtf8(Out, code);
        break;
      }
      default:
        Fail("invalid string: forbidden character after backslash");
      }
    }
  }

  // FP stays between the other two; FBegin is kept for error positions.
  const char *FBegin, *FP, *FEnd;
  TDocumentBuilder &FBuilder;
  std::string FString;
};

} // namespace

void TDesignJsonDeleter::operator()(TDesignJson *Json) const
{
  // Deleting needs the complete type, which is available here, so users of the pointer can do
  // without it.
  delete Json;
}

const char *JsonTypeName(const TJson &Value)
{
  switch (Value.type()) {
  case TJson::value_t::null:
    return "Null";
  case TJson::value_t::object:
    return "Object";
  case TJson::value_t::array:
    return "Array";
  case TJson::value_t::string:
    return "String";
  case TJson::value_t::boolean:
    return "Boolean";
  // The three storage forms are one kind to a reader of the file.
  case TJson::value_t::number_integer:
  case TJson::value_t::number_unsigned:
  case TJson::value_t::number_float:
    return "Number";
  default:
    return "Unknown";
  }
}

TDesignJsonPtr ParseDesignJson(std::string_view Text)
{
  TJson Value;
  TDocumentBuilder Builder(Value);
  TJsonScanner(Text, Builder).Parse();
  // Checked after parsing, so a syntax error is reported first, while valid JSON such as [] is
  // refused here.
  if (!Value.is_object())
    throw EInvalidComponentFile("Component JSON file should contain an object");
  return MakeDesignJson(std::move(Value));
}

std::string DesignJsonToText(const TDesignJson &Json)
{
  std::string Out;
  // Starts at column 0 and adds no line break after the last bracket.
  AppendValue(Out, Json.Value, 0, 0);
  return Out;
}

TDesignJsonPtr ComponentToJson(TComponent *Component)
{
  return MakeDesignJson(WriteDesignObject(Component));
}

std::string ComponentToJsonText(TComponent *Component)
{
  // The temporary document lives until the end of this expression, so the text is finished before
  // it is deleted.
  return DesignJsonToText(*ComponentToJson(Component));
}

std::string MakeUniqueName(const TComponent &Owner, const std::string &Name)
{
  // Splits off trailing digits and counts on from them: "Button7" tries "Button8" first and
  // "Button" tries "Button1". The given name itself is not tried. Leading zeros are lost, so
  // "Item007" leads to "Item8".
  std::size_t DigitsStart = Name.size();
  while (DigitsStart > 0 && Name[DigitsStart - 1] >= '0' && Name[DigitsStart - 1] <= '9')
    --DigitsStart;
  std::string Base = Name.substr(0, DigitsStart);
  Int64 N = 0;
  if (DigitsStart < Name.size()) {
    const char *First = Name.data() + DigitsStart;
    const char *Last = Name.data() + Name.size();
    const auto R = std::from_chars(First, Last, N);
    // Digits that do not fit: the whole name is the base.
    if (R.ec != std::errc() || R.ptr != Last || N >= (Int64(1) << 62)) {
      // Refusing numbers from 2^62 also leaves the counter ample room to grow without overflow.
      Base = Name;
      N = 0;
    }
  }
  for (;;) {
    ++N;
    std::string Candidate = Base + std::to_string(N);
    // Only this owner's components are consulted, and the name is not reserved, so it must be used
    // before another component takes it.
    if (!Owner.FindComponent(Candidate))
      return Candidate;
  }
}

} // namespace zelmar
