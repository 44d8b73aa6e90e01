/*
 * Reads lines, tokens and numbers from a stream through one shared buffer, and writes text
 * straight to a stream. FBuffer holds the bytes taken from the stream but not yet returned:
 * ReadMore appends to it, while Readln and Read erase what they consume from its front. Line and
 * token calls can therefore be mixed, and the number readers parse what Read returns.
 */
#include "engine/files/text_reader_writer.h"

#include <charconv>
#include <cstdlib>

#include "engine/base/exceptions.h"
#include "engine/files/download.h"

namespace zelmar {

namespace {

bool IsWhite(char C)
{
  return C == '\t' || C == '\n' || C == '\r' || C == ' ';
}

} // namespace

TZelmarTextReaderWriter::~TZelmarTextReaderWriter() = default;

TZelmarTextReader::TZelmarTextReader(const std::string &Url) : TZelmarTextReaderWriter(Download(Url)) {}

bool TZelmarTextReader::ReadMore()
{
  const size_t old = FBuffer.size();
  FBuffer.resize(old + 100);
  const Int64 n = FStream->Read(FBuffer.data() + old, 100);
  // A read may deliver fewer than 100 bytes; the unused tail is cut off, or its NULs would be
  // returned as text.
  FBuffer.resize(old + static_cast<size_t>(n > 0 ? n : 0));
  FBytesRead += n > 0 ? n : 0;
  return n > 0;
}

std::string TZelmarTextReader::Readln()
{
  size_t i = 0;
  for (;;) {
    if (i == FBuffer.size() && !ReadMore()) {
      std::string r = std::move(FBuffer);
      FBuffer.clear();
      return r;
    }
    if (FBuffer[i] == '\r' || FBuffer[i] == '\n')
      break;
    ++i;
  }
  std::string r = FBuffer.substr(0, i);
  size_t breakLen = 1;
  // A two-byte break can straddle two reads, so one more byte is fetched if needed. In "a\r\nb" i
  // is 1 and breakLen 2, leaving "b"; "\n\n" stays two breaks.
  if (i + 1 < FBuffer.size() || ReadMore()) {
    const char a = FBuffer[i], b = FBuffer[i + 1];
    if ((a == '\r' && b == '\n') || (a == '\n' && b == '\r'))
      breakLen = 2;
  }
  FBuffer.erase(0, i + breakLen);
  return r;
}

std::string TZelmarTextReader::Read()
{
  size_t i = 0;
  for (;; ++i) {
    if (i == FBuffer.size() && !ReadMore())
      return "";
    if (!IsWhite(FBuffer[i]))
      break;
  }
  size_t e = i;
  for (;; ++e) {
    if (e == FBuffer.size() && !ReadMore())
      break;
    if (IsWhite(FBuffer[e]))
      break;
  }
  std::string token = FBuffer.substr(i, e - i);
  // The separator stays in the buffer: after Read takes "12" from "12 ab", Readln returns " ab".
  FBuffer.erase(0, e);
  return token;
}

Integer TZelmarTextReader::ReadInteger()
{
  const std::string t = Read();
  Integer v = 0;
  const char *begin = t.data() + (t.starts_with("+") ? 1 : 0);
  const auto [p, ec] = std::from_chars(begin, t.data() + t.size(), v);
  // from_chars stops at the first byte it cannot use, so the end is compared too: "12a" raises
  // instead of giving 12.
  if (t.empty() || ec != std::errc() || p != t.data() + t.size())
    throw EConvertError("\"" + t + "\" is an invalid integer");
  return v;
}

Single TZelmarTextReader::ReadSingle()
{
  const std::string t = Read();
  float v = 0;
  const char *begin = t.data() + (t.starts_with("+") ? 1 : 0);
  const auto [p, ec] = std::from_chars(begin, t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || p != t.data() + t.size())
    throw EConvertError("\"" + t + "\" is an invalid float");
  return v;
}

TVector3 TZelmarTextReader::ReadVector3()
{
  TVector3 Result;
  Result.X = ReadSingle();
  Result.Y = ReadSingle();
  Result.Z = ReadSingle();
  return Result;
}

bool TZelmarTextReader::Eof()
{
  return FBuffer.empty() && !ReadMore();
}

TZelmarTextWriter::TZelmarTextWriter(const std::string &Url) : TZelmarTextReaderWriter(UrlSaveStream(Url)) {}

void TZelmarTextWriter::Write(const std::string &S)
{
  FStream->WriteBuffer(S.data(), static_cast<Int64>(S.size()));
}

void TZelmarTextWriter::Writeln(const std::string &S)
{
  Write(S);
  FStream->WriteBuffer("\n", 1);
}

} // namespace zelmar
