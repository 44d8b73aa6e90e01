#pragma once
// Read-only streams with one character of look-ahead and line/column counting,
// for the text lexers (X3D classic encoding, OBJ, PLY, scripts).
//
// A character is one byte, 0 to 255; the end of the stream is -1.
//
//   TBufferedReadStream S(std::make_unique<TFileStream>(Name, fmOpenRead), DefaultReadBufferSize);
//   while (S.PeekChar() != -1) { std::string Token = S.ReadUpto(WhiteSpaces); ... }
//
// Design: both implementations expose their unconsumed bytes as a window
// [FCur, FEnd) kept in the base class, so PeekChar and ReadChar are inline and
// only call a virtual when the window is empty. Line and Column are counted
// lazily over the consumed bytes (before the window is refilled, and when asked),
// with the same result as counting byte by byte.
//
// A loop calling S.ReadChar() keeps the read position in the stream object, so each
// character costs a store and a dependent load. Per-character lexers should read
// through a TPeekCharCursor, which holds the position in registers:
//
//   TPeekCharCursor C(S);
//   for (Integer Ch = C.PeekChar(); Ch != -1 && Ch != ';'; Ch = C.PeekChar()) C.ReadChar();

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/base/base_types.h"
#include "engine/base/character_stream_kernels.h"
#include "engine/base/exceptions.h"
#include "engine/base/streams.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EStreamNotImplemented, Exception)
ZELMAR_DECLARE_EXCEPTION(EStreamNotImplementedWrite, EStreamNotImplemented)
ZELMAR_DECLARE_EXCEPTION(EStreamNotImplementedSeek, EStreamNotImplemented)
ZELMAR_DECLARE_EXCEPTION(EStreamNotImplementedSetSize, EStreamNotImplemented)

/* The buffer size the X3D readers use. */
inline constexpr Cardinal DefaultReadBufferSize = 1024 * 1024;

class TPeekCharStream : public TStream {
  ZELMAR_CLASS_NAME(TPeekCharStream)
public:
  /* Reads from SourceStream; destroys it with this stream when OwnsSourceStream. */
  TPeekCharStream(TStream *SourceStream, bool OwnsSourceStream);
  /* Reads from SourceStream and owns it. */
  explicit TPeekCharStream(TStreamPtr SourceStream);
  ~TPeekCharStream() override;
  TPeekCharStream(const TPeekCharStream &) = delete;
  TPeekCharStream &operator=(const TPeekCharStream &) = delete;

  /* The next character without consuming it, or -1 at the end. */
  Integer PeekChar()
  {
    if (FCur < FEnd) [[likely]]
      return *FCur;
    return PeekCharSlow();
  }
  /* Consumes and returns the next character, or -1 at the end. */
  Integer ReadChar()
  {
    if (FCur < FEnd) [[likely]]
      return *FCur++;
    return ReadCharSlow();
  }
  /* Consumes the characters up to, not including, the first one in EndingChars
     (or the end of the stream) and returns them. */
  std::string ReadUpto(const TSetOfChars &EndingChars);
  /* The same into Result (reusing its storage). */
  void ReadUpto(const TSetOfChars &EndingChars, std::string &Result);
  /* Consumes the characters that are in Chars (e.g. white space before a token);
     returns how many. */
  Int64 SkipChars(const TSetOfChars &Chars);

  /* The unconsumed bytes already in memory, for hot loops that scan them in place
     (read the source when none are); empty at the end of the stream. Valid until the
     next operation on the stream. */
  std::span<const Byte> Window()
  {
    if (FCur == FEnd)
      PeekCharSlow();
    return {FCur, static_cast<std::size_t>(FEnd - FCur)};
  }
  /* Consumes the first Count bytes of Window(); more raises EArgumentOutOfRangeException. */
  void Consume(Int64 Count)
  {
    if (Count < 0 || Count > FEnd - FCur) [[unlikely]]
      RaiseConsumeError(Count);
    FCur += Count;
  }

  /* Line and column of the next character to read, both from 1. A line feed starts a new
     line; a carriage return only resets the column. */
  Int64 Line() const;
  Int64 Column() const;

  TStream *SourceStream() const { return FSource; }
  void SetSourceStream(TStream *Value);
  bool OwnsSourceStream() const { return FOwnsSource; }
  void SetOwnsSourceStream(bool Value) { FOwnsSource = Value; }

  /* Bytes consumed so far. */
  Int64 CurrentPosition() const { return FWindowPosition + (FCur - FWindowBegin); }
  /* Line, column and byte offset of the next character, for the errors of readers (EDataError). */
  TDataPosition DataPosition() const { return TDataPosition::AtLine(Line(), Column(), CurrentPosition()); }

  /* Raises EStreamNotImplementedWrite "TPeekCharStream.Write not supported". */
  Int64 Write(const void *Buffer, Int64 Count) override;
  /* Only asking for the current position works (Seek(0, soCurrent), Position());
     everything else raises EStreamNotImplementedSeek "TPeekCharStream.Seek not supported". */
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
  /* The size of the source stream. */
  Int64 Size() override;
  /* Raises EStreamNotImplementedSetSize "TPeekCharStream.SetSize not supported". */
  void SetSize(Int64 NewSize) override;

protected:
  friend class TPeekCharCursor;

  /* Called when the window is empty. */
  virtual Integer PeekCharSlow() = 0;
  virtual Integer ReadCharSlow() = 0;

  /* Counts the consumed bytes of the window not counted yet. Call before the window's memory changes. */
  void CountConsumed() const;
  /* Counts bytes delivered outside the window (after CountConsumed). */
  void CountBytes(const Byte *Bytes, Int64 Count) const;
  /* Makes [Begin, End) the window of unconsumed bytes, Begin being at stream position Position. */
  void SetWindow(const Byte *Begin, const Byte *End, Int64 Position);

  // The window: bytes [FCur, FEnd) are unconsumed; FWindowBegin is at stream position FWindowPosition.
  const Byte *FWindowBegin = nullptr;
  const Byte *FCur = nullptr;
  const Byte *FEnd = nullptr;
  Int64 FWindowPosition = 0;

private:
  // How ReadUpto and SkipChars find the end of a run (character_stream_kernels.h).
  using TRunScanner = character_streams_internal::TRunScanner;
  const TRunScanner &Scanner(const TSetOfChars &Chars);
  /* The window after the cursor's state is handed back and the window refilled
     (consuming the character read when Consume). */
  struct TRefill {
    Integer Char;
    const Byte *Cur, *End;
  };
  [[gnu::noinline]] TRefill RefillFromCursor(const Byte *Cur, bool Consume);
  [[noreturn]] void RaiseConsumeError(Int64 Count) const;
  [[gnu::noinline]] const TRunScanner &NewScanner(const TSetOfChars &Chars);

  TStream *FSource;
  bool FOwnsSource;
  TRunScanner FScanners[2]; // the two sets used last
  Integer FNextScanner = 0;
  // Line counting: bytes of the window before FCounted are counted.
  mutable const Byte *FCounted = nullptr;
  mutable Int64 FLine = 1;
  mutable Int64 FColumn = 1;
};

/* A read position on a TPeekCharStream held in the cursor (in registers when the cursor is a
   local), for per-character loops: PeekChar and ReadChar do not touch the stream's memory until
   the window is empty. While a cursor is alive, read the stream only through it; its destructor
   hands the position back. Reads exactly what the stream's own operations would read. */
class TPeekCharCursor {
public:
  explicit TPeekCharCursor(TPeekCharStream &Stream) : FStream(Stream), FCur(Stream.FCur), FEnd(Stream.FEnd) {}
  ~TPeekCharCursor() { FStream.FCur = FCur; }
  TPeekCharCursor(const TPeekCharCursor &) = delete;
  TPeekCharCursor &operator=(const TPeekCharCursor &) = delete;

  Integer PeekChar()
  {
    if (FCur < FEnd) [[likely]]
      return *FCur;
    return Refill(false);
  }
  Integer ReadChar()
  {
    if (FCur < FEnd) [[likely]]
      return *FCur++;
    return Refill(true);
  }
  /* As the stream's ReadUpto, SkipChars, Line and Column. */
  void ReadUpto(const TSetOfChars &EndingChars, std::string &Result)
  {
    Sync();
    FStream.ReadUpto(EndingChars, Result);
    Load();
  }
  std::string ReadUpto(const TSetOfChars &EndingChars)
  {
    std::string Result;
    ReadUpto(EndingChars, Result);
    return Result;
  }
  Int64 SkipChars(const TSetOfChars &Chars)
  {
    Sync();
    const Int64 Result = FStream.SkipChars(Chars);
    Load();
    return Result;
  }
  Int64 Line()
  {
    Sync();
    return FStream.Line();
  }
  Int64 Column()
  {
    Sync();
    return FStream.Column();
  }
  Int64 Position()
  {
    Sync();
    return FStream.CurrentPosition();
  }
  /* Hands the position back to the stream (the destructor does this too). */
  void Sync() { FStream.FCur = FCur; }

private:
  Integer Refill(bool Consume)
  {
    const TPeekCharStream::TRefill R = FStream.RefillFromCursor(FCur, Consume);
    FCur = R.Cur;
    FEnd = R.End;
    return R.Char;
  }
  void Load()
  {
    FCur = FStream.FCur;
    FEnd = FStream.FEnd;
  }
  TPeekCharStream &FStream;
  const Byte *FCur;
  const Byte *FEnd;
};

/* Unbuffered: peeking reads one byte from the source. */
class TSimplePeekCharStream : public TPeekCharStream {
  ZELMAR_CLASS_NAME(TSimplePeekCharStream)
public:
  using TPeekCharStream::TPeekCharStream;
  Int64 Read(void *Buffer, Int64 Count) override;

protected:
  Integer PeekCharSlow() override;
  Integer ReadCharSlow() override;

private:
  Byte FPeekedByte = 0;
  bool FEndPeeked = false; // the end was peeked and not yet consumed by ReadChar
};

/* Reads the source in blocks of BufferSize bytes; large Reads bypass the buffer. */
class TBufferedReadStream : public TPeekCharStream {
  ZELMAR_CLASS_NAME(TBufferedReadStream)
public:
  /* BufferSize must be at least 1 (else EArgumentOutOfRangeException). */
  TBufferedReadStream(TStream *SourceStream, bool OwnsSourceStream,
                      Cardinal BufferSize = DefaultReadBufferSize);
  explicit TBufferedReadStream(TStreamPtr SourceStream, Cardinal BufferSize = DefaultReadBufferSize);

  /* At most Count bytes; fills the buffer at most once, so it may return fewer than asked
     before the end (ReadBuffer loops). */
  Int64 Read(void *Buffer, Int64 Count) override;

  Cardinal BufferSize() const { return FBufferSize; }
  /* Index of the next unconsumed byte, and the number of valid bytes, in the buffer. */
  Cardinal BufferPos() const { return static_cast<Cardinal>(FCur - FBuffer.get()); }
  Cardinal BufferEnd() const { return static_cast<Cardinal>(FEnd - FBuffer.get()); }

protected:
  Integer PeekCharSlow() override;
  Integer ReadCharSlow() override;

private:
  void FillBuffer();
  Cardinal FBufferSize;
  std::unique_ptr<Byte[]> FBuffer;
};

} // namespace zelmar
