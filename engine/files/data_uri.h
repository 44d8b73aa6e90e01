#pragma once
// data: URIs (RFC 2397): parsing the header and giving the content as a stream.

#include <string>

#include "engine/base/object.h"
#include "engine/base/streams.h"

namespace zelmar {

/* Decodes base64 read from a source stream it owns; forward-only (its size is
   unknown). Bytes outside the base64 alphabet are skipped. */
class TBase64DecodingStream : public TStream {
  ZELMAR_CLASS_NAME(TBase64DecodingStream)
public:
  explicit TBase64DecodingStream(TStreamPtr Source) : FSource(std::move(Source)) {}
  Int64 Read(void *Buffer, Int64 Count) override;
  Int64 Write(const void *Buffer, Int64 Count) override;
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  Int64 Size() override { return -1; }

private:
  bool Refill();
  TStreamPtr FSource;
  Byte FOut[3072];
  Int64 FOutStart = 0, FOutEnd = 0;
  Cardinal FBits = 0;
  int FBitCount = 0;
  bool FSourceEnded = false;
  Int64 FPosition = 0;
};

/* The standard base64 encoding ("=" padding, no line breaks). */
std::string Base64Encode(const void *Data, size_t Size);

class TDataURI : public TObject {
  ZELMAR_CLASS_NAME(TDataURI)
public:
  /* The protocol is "data" (ignoring case, leading blanks allowed). */
  static bool IsDataUri(const std::string &Url);
  static bool IsDataUri(const std::string &Url, Integer &Colon);

  const std::string &Uri() const { return FUri; }
  /* Parses Value; problems are warnings under "Data URI" (none with Quiet). */
  void SetUri(const std::string &Value, bool Quiet = false);

  bool Valid() const { return FValid; }
  const std::string &MimeType() const { return FMimeType; }
  bool Base64() const { return FBase64; }
  const std::string &Charset() const { return FCharset; }
  const std::string &UriPrefix() const { return FUriPrefix; }
  bool ForceMemoryStream() const { return FForceMemoryStream; }
  void SetForceMemoryStream(bool Value) { FForceMemoryStream = Value; }

  /* The decoded content, owned by this object; null when not valid. */
  TStream *Stream();
  /* Stream(), handed over to the caller. */
  TStreamPtr ExtractStream();

private:
  Integer FDataStart = 0;
  TStreamPtr FStream;
  std::string FUri;
  std::string FMimeType = "text/plain";
  bool FBase64 = false;
  std::string FCharset = "US-ASCII";
  bool FValid = false;
  std::string FUriPrefix;
  bool FForceMemoryStream = false;
};

/* "data:" + MimeType + ";base64," + the whole stream from its start, encoded. */
std::string StreamToDataUri(TStream &Stream, const std::string &MimeType);

} // namespace zelmar
