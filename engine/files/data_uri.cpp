#include "engine/files/data_uri.h"

#include <cstring>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/files/uri.h"

namespace zelmar {

namespace {

const char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(Byte C)
{
  if (C >= 'A' && C <= 'Z')
    return C - 'A';
  if (C >= 'a' && C <= 'z')
    return C - 'a' + 26;
  if (C >= '0' && C <= '9')
    return C - '0' + 52;
  if (C == '+')
    return 62;
  if (C == '/')
    return 63;
  return -1;
}

} // namespace

// TBase64DecodingStream ------------------------------------------------------

bool TBase64DecodingStream::Refill()
{
  FOutStart = FOutEnd = 0;
  Byte in[4096];
  while (FOutEnd == 0 && !FSourceEnded) {
    const Int64 n = FSource->Read(in, sizeof(in));
    if (n <= 0) {
      FSourceEnded = true;
      // Leftover bits of a final group without padding: 2 symbols give 1 byte, 3 give 2.
      if (FBitCount >= 8) {
        FBits >>= (FBitCount % 8);
        const int bytes = FBitCount / 8;
        for (int i = bytes - 1; i >= 0; --i)
          FOut[FOutEnd++] = static_cast<Byte>(FBits >> (8 * i));
      }
      FBitCount = 0;
      break;
    }
    for (Int64 i = 0; i < n; ++i) {
      const int v = Base64Value(in[i]);
      if (v < 0)
        continue;
      FBits = (FBits << 6) | static_cast<Cardinal>(v);
      FBitCount += 6;
      if (FBitCount == 24) {
        FOut[FOutEnd++] = static_cast<Byte>(FBits >> 16);
        FOut[FOutEnd++] = static_cast<Byte>(FBits >> 8);
        FOut[FOutEnd++] = static_cast<Byte>(FBits);
        FBits = 0;
        FBitCount = 0;
      }
    }
  }
  return FOutEnd > 0;
}

Int64 TBase64DecodingStream::Read(void *Buffer, Int64 Count)
{
  auto *dest = static_cast<Byte *>(Buffer);
  Int64 done = 0;
  while (done < Count) {
    if (FOutStart == FOutEnd && !Refill())
      break;
    const Int64 n = std::min(Count - done, FOutEnd - FOutStart);
    std::memcpy(dest + done, FOut + FOutStart, static_cast<size_t>(n));
    FOutStart += n;
    done += n;
  }
  FPosition += done;
  return done;
}

Int64 TBase64DecodingStream::Write(const void *, Int64)
{
  throw EStreamError("TBase64DecodingStream is read-only");
}

Int64 TBase64DecodingStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
  if (Offset == 0 && Origin == TSeekOrigin::soCurrent)
    return FPosition;
  throw EStreamError("TBase64DecodingStream cannot seek");
}

std::string Base64Encode(const void *Data, size_t Size)
{
  const auto *p = static_cast<const Byte *>(Data);
  std::string r;
  r.reserve((Size + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= Size; i += 3) {
    const Cardinal v = (Cardinal(p[i]) << 16) | (Cardinal(p[i + 1]) << 8) | p[i + 2];
    r += Base64Alphabet[v >> 18];
    r += Base64Alphabet[(v >> 12) & 63];
    r += Base64Alphabet[(v >> 6) & 63];
    r += Base64Alphabet[v & 63];
  }
  if (Size - i == 1) {
    const Cardinal v = Cardinal(p[i]) << 16;
    r += Base64Alphabet[v >> 18];
    r += Base64Alphabet[(v >> 12) & 63];
    r += "==";
  } else if (Size - i == 2) {
    const Cardinal v = (Cardinal(p[i]) << 16) | (Cardinal(p[i + 1]) << 8);
    r += Base64Alphabet[v >> 18];
    r += Base64Alphabet[(v >> 12) & 63];
    r += Base64Alphabet[(v >> 6) & 63];
    r += '=';
  }
  return r;
}

// TDataURI -------------------------------------------------------------------

bool TDataURI::IsDataUri(const std::string &Url, Integer &Colon)
{
  return UriProtocolIs(Url, "data", Colon);
}

bool TDataURI::IsDataUri(const std::string &Url)
{
  Integer colon;
  return IsDataUri(Url, colon);
}

void TDataURI::SetUri(const std::string &Value, bool Quiet)
{
  FStream.reset();
  FUri = Value;
  FValid = false;
  FMimeType = "text/plain";
  FBase64 = false;
  FCharset = "US-ASCII";
  FUriPrefix.clear();
  auto warn = [Quiet](const std::string &Message) {
    if (!Quiet)
      WriteWarning("Data URI", Message);
  };

  Integer colon;
  if (!IsDataUri(Value, colon)) {
    warn("Not a data URI scheme");
    return;
  }
  std::string mime = FMimeType, charset = FCharset;
  bool base64 = false;
  auto delimiterFrom = [&Value](size_t From) {
    const size_t d = Value.find_first_of(" ,;", From);
    return d == std::string::npos ? Value.size() : d;
  };
  size_t pos = static_cast<size_t>(colon); // 0-based index just after the colon
  size_t d = delimiterFrom(pos);
  if (d > pos)
    mime = Value.substr(pos, d - pos);
  for (;;) {
    if (d >= Value.size()) {
      warn("Unexpected end (expected \",\")");
      return;
    }
    if (Value[d] == ';') {
      const size_t e = delimiterFrom(d + 1);
      const std::string param = Value.substr(d + 1, e - d - 1);
      if (param == "base64")
        base64 = true;
      else if (param.size() >= 8 && SameTexts(std::string_view(param).substr(0, 8), "charset=", true))
        charset = param.substr(8);
      else
        warn(FormatWithDot("Invalid part \"%s\" (expected \"base64\" or \"charset=...\")", {param}));
      d = e;
      continue;
    }
    if (Value[d] == ' ')
      warn("Header terminated by space, which is invalid (you should terminate with a comma)");
    FUriPrefix = Value.substr(0, d);
    FValid = true;
    FMimeType = mime;
    FBase64 = base64;
    FCharset = charset;
    FDataStart = static_cast<Integer>(d + 2);
    return;
  }
}

TStream *TDataURI::Stream()
{
  if (!FValid)
    return nullptr;
  if (FStream)
    return FStream.get();
  const std::string data = FUri.substr(static_cast<size_t>(FDataStart - 1));
  if (FBase64) {
    auto decoder = std::make_unique<TBase64DecodingStream>(std::make_unique<TStringStream>(data));
    if (FForceMemoryStream) {
      auto mem = std::make_unique<TMemoryStream>();
      Byte buf[10000];
      Int64 n;
      while ((n = decoder->Read(buf, sizeof(buf))) > 0)
        mem->WriteBuffer(buf, n);
      mem->SetPosition(0);
      FStream = std::move(mem);
    } else
      FStream = std::move(decoder);
  } else
    FStream = std::make_unique<TStringStream>(data);
  return FStream.get();
}

TStreamPtr TDataURI::ExtractStream()
{
  Stream();
  return std::move(FStream);
}

std::string StreamToDataUri(TStream &Stream, const std::string &MimeType)
{
  TMemoryStream mem;
  Stream.SetPosition(0);
  Byte buf[65536];
  Int64 n;
  while ((n = Stream.Read(buf, sizeof(buf))) > 0)
    mem.WriteBuffer(buf, n);
  return "data:" + MimeType + ";base64," + Base64Encode(mem.Memory(), static_cast<size_t>(mem.Size()));
}

} // namespace zelmar
