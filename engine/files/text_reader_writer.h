#pragma once
// Line- and token-oriented reading of any URL (read in 100-byte pieces, bytes
// returned as they are) and its writing counterpart.

#include <initializer_list>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/owned_or_borrowed.h"
#include "engine/base/streams.h"
#include "engine/math/vectors_generic.h"

namespace zelmar {

class TZelmarTextReaderWriter : public TObject {
  ZELMAR_CLASS_NAME(TZelmarTextReaderWriter)
public:
  ~TZelmarTextReaderWriter() override;
  TZelmarTextReaderWriter(const TZelmarTextReaderWriter &) = delete;
  TZelmarTextReaderWriter &operator=(const TZelmarTextReaderWriter &) = delete;

  /* Whether the stream is freed with this object. */
  bool OwnsStream() const { return FStream.Owns(); }
  TStream &Stream() const { return *FStream; }

protected:
  explicit TZelmarTextReaderWriter(TStreamHolder Stream) : FStream(std::move(Stream)) {}
  TStreamHolder FStream;
};

class TZelmarTextReader : public TZelmarTextReaderWriter {
  ZELMAR_CLASS_NAME(TZelmarTextReader)
public:
  /* Reads Download(Url); download errors propagate. */
  explicit TZelmarTextReader(const std::string &Url);
  /* Reads Stream: owned when given as a std::unique_ptr, else borrowed (it must outlive the reader). */
  explicit TZelmarTextReader(TStreamHolder Stream) : TZelmarTextReaderWriter(std::move(Stream)) {}
  /* The next line without its break (CR, LF, CR LF or LF CR). */
  std::string Readln();
  /* The next token separated by tab, LF, CR or space; empty at the end. */
  std::string Read();
  /* The next token as an integer; raises EConvertError. */
  Integer ReadInteger();
  /* The next token as a float with "." as decimal point; raises EConvertError. */
  Single ReadSingle();
  /* Three ReadSingle calls: X, Y, Z. */
  TVector3 ReadVector3();
  bool Eof();
  /* The byte offset of the next unread byte, for the errors of readers built on this one. */
  TDataPosition Position() const
  {
    return TDataPosition::AtOffset(FBytesRead - static_cast<Int64>(FBuffer.size()));
  }

private:
  bool ReadMore();
  std::string FBuffer;
  Int64 FBytesRead = 0; // taken from the stream into FBuffer so far
};

class TZelmarTextWriter : public TZelmarTextReaderWriter {
  ZELMAR_CLASS_NAME(TZelmarTextWriter)
public:
  /* Writes to UrlSaveStream(Url). */
  explicit TZelmarTextWriter(const std::string &Url);
  /* Writes to Stream: owned when given as a std::unique_ptr, else borrowed. */
  explicit TZelmarTextWriter(TStreamHolder Stream) : TZelmarTextReaderWriter(std::move(Stream)) {}
  void Write(const std::string &S);
  void Writeln(const std::string &S = "");
  void Write(std::string_view Fmt, std::initializer_list<TFormatArg> Args)
  {
    Write(FormatWithDot(Fmt, Args));
  }
  void Writeln(std::string_view Fmt, std::initializer_list<TFormatArg> Args)
  {
    Writeln(FormatWithDot(Fmt, Args));
  }
};

} // namespace zelmar
