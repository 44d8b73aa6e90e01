#include "engine/base/stream_utils.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>
#include <exception>
#include <limits>
#include <mutex>

#include <execinfo.h>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/global_owner.h"

namespace zelmar {

// Standard streams ------------------------------------------------------------

namespace {

std::mutex StdStreamsMutex;
TGlobalOwner<THandleStream> StdStreams[3];

THandleStream &StdStream(int Handle)
{
  std::lock_guard lock(StdStreamsMutex);
  if (!StdStreams[Handle])
    StdStreams[Handle] = std::make_unique<THandleStream>(Handle, false);
  return *StdStreams[Handle];
}

} // namespace

THandleStream &StdInStream()
{
  return StdStream(0);
}
THandleStream &StdOutStream()
{
  return StdStream(1);
}
THandleStream &StdErrStream()
{
  return StdStream(2);
}

void InitializeStreamUtils()
{
  for (int h = 0; h < 3; ++h)
    StdStream(h);
}

void FinalizeStreamUtils()
{
  std::lock_guard lock(StdStreamsMutex);
  for (auto &s : StdStreams)
    s.reset();
}

// Writing ---------------------------------------------------------------------

void StreamWriteString(TStream &Stream, std::string_view S)
{
  if (!S.empty())
    Stream.WriteBuffer(S.data(), static_cast<Int64>(S.size()));
}

void StreamWriteLine(TStream &Stream, std::string_view S)
{
  StreamWriteString(Stream, S);
  StreamWriteString(Stream, "\n");
}

void StdOutWriteString(std::string_view S)
{
  StreamWriteString(StdOutStream(), S);
}

void StdOutWriteLine(std::string_view S)
{
  StreamWriteLine(StdOutStream(), S);
}

void StreamWriteLengthString(TStream &Stream, std::string_view S)
{
  if (S.size() > static_cast<size_t>(std::numeric_limits<Integer>::max()))
    throw EWriteError(Format("String of %d bytes is too long for a length-prefixed string", {S.size()}));
  const auto length = static_cast<Cardinal>(S.size());
  const Byte prefix[4] = {static_cast<Byte>(length), static_cast<Byte>(length >> 8),
                          static_cast<Byte>(length >> 16), static_cast<Byte>(length >> 24)};
  Stream.WriteBuffer(prefix, 4);
  StreamWriteString(Stream, S);
}

std::unique_ptr<TMemoryStream> MemoryStreamFromString(std::string_view S, bool Rewind)
{
  auto result = std::make_unique<TMemoryStream>();
  if (!S.empty()) {
    result->WriteBuffer(S.data(), static_cast<Int64>(S.size()));
    if (Rewind)
      result->SetPosition(0);
  }
  return result;
}

// Reading ---------------------------------------------------------------------

char StreamReadChar(TStream &Stream)
{
  char c;
  Stream.ReadBuffer(&c, 1);
  return c;
}

std::string StreamReadUpto(TStream &Stream, const TSetOfChars &EndingChars, bool BackEndingChar,
                           char &EndingChar)
{
  std::string result;
  for (;;) {
    const char c = StreamReadChar(Stream);
    if (EndingChars.Contains(c)) {
      EndingChar = c;
      break;
    }
    result.push_back(c);
  }
  if (BackEndingChar)
    Stream.Seek(-1, TSeekOrigin::soCurrent);
  return result;
}

std::string StreamReadUpto(TStream &Stream, const TSetOfChars &EndingChars, bool BackEndingChar)
{
  char c;
  return StreamReadUpto(Stream, EndingChars, BackEndingChar, c);
}

std::string StreamReadUpto(TStream &Stream, const TSetOfChars &EndingChars, char &EndingChar)
{
  return StreamReadUpto(Stream, EndingChars, false, EndingChar);
}

std::string StreamReadUpto(TStream &Stream, const TSetOfChars &EndingChars)
{
  char c;
  return StreamReadUpto(Stream, EndingChars, false, c);
}

std::string StreamReadZeroEndString(TStream &Stream)
{
  return StreamReadUpto(Stream, TSetOfChars{'\0'});
}

std::string StreamReadUptoEof(TStream &Stream, const TSetOfChars &EndingChars, bool BackEndingChar,
                              Integer &EndingChar)
{
  std::string result;
  for (;;) {
    char c;
    if (Stream.Read(&c, 1) <= 0) {
      EndingChar = -1;
      return result;
    }
    if (EndingChars.Contains(c)) {
      EndingChar = static_cast<unsigned char>(c);
      break;
    }
    result.push_back(c);
  }
  if (BackEndingChar)
    Stream.Seek(-1, TSeekOrigin::soCurrent);
  return result;
}

std::string StreamReadUptoEof(TStream &Stream, const TSetOfChars &EndingChars, bool BackEndingChar)
{
  Integer c;
  return StreamReadUptoEof(Stream, EndingChars, BackEndingChar, c);
}

std::string StreamReadUptoEof(TStream &Stream, const TSetOfChars &EndingChars, Integer &EndingChar)
{
  return StreamReadUptoEof(Stream, EndingChars, false, EndingChar);
}

std::string StreamReadUptoEof(TStream &Stream, const TSetOfChars &EndingChars)
{
  Integer c;
  return StreamReadUptoEof(Stream, EndingChars, false, c);
}

namespace {

/* Bytes left from the position to the end, or -1 when the stream cannot tell. */
Int64 RemainingSize(TStream &Stream)
{
  try {
    const Int64 size = Stream.Size();
    if (size < 0)
      return -1;
    return std::max<Int64>(0, size - Stream.Position());
  } catch (const EStreamError &) {
    return -1;
  }
}

} // namespace

std::string StreamReadLengthString(TStream &Stream)
{
  Byte prefix[4];
  Stream.ReadBuffer(prefix, 4);
  const auto length = static_cast<Integer>(Cardinal(prefix[0]) | Cardinal(prefix[1]) << 8 |
                                           Cardinal(prefix[2]) << 16 | Cardinal(prefix[3]) << 24);
  if (length <= 0)
    return std::string();
  const Int64 remaining = RemainingSize(Stream);
  if (remaining >= 0 && length > remaining)
    throw EReadError(
        Format("Length-prefixed string of %d bytes is longer than the %d bytes left in the stream",
               {length, remaining}));
  std::string result;
  if (remaining >= 0) {
    result.resize(static_cast<size_t>(length));
    Stream.ReadBuffer(result.data(), length);
  } else {
    // Unknown size: grow with what really arrives, so a short stream fails early.
    constexpr Integer Chunk = 65536;
    while (static_cast<Integer>(result.size()) < length) {
      const Integer n = std::min(Chunk, length - static_cast<Integer>(result.size()));
      const size_t old = result.size();
      result.resize(old + static_cast<size_t>(n));
      Stream.ReadBuffer(result.data() + old, n);
    }
  }
  return result;
}

Int64 ReadStreamToEnd(TStream &Source, Int64 MaxSize, const std::function<Byte *(Int64 Size)> &Resize)
{
  MaxSize = std::max<Int64>(MaxSize, 0);
  auto tooLarge = [MaxSize]() {
    return EReadError(Format("Stream is larger than the maximum of %d bytes", {MaxSize}),
                      TDataFailure::dfTooLarge);
  };
  const Int64 remaining = RemainingSize(Source);
  if (remaining > MaxSize)
    throw tooLarge();
  // What the stream announces goes straight to the result, one byte more so that
  // the end shows without a second buffer.
  const Int64 announced = remaining > 0 ? remaining + 1 : 0;
  Int64 readSoFar = 0;
  if (announced > 0) {
    Byte *data = Resize(announced);
    while (readSoFar < announced) {
      const Int64 n = Source.Read(data + readSoFar, announced - readSoFar);
      if (n <= 0) {
        Resize(readSoFar);
        return readSoFar;
      }
      readSoFar += n;
    }
  }
  /* Unknown size, or more than announced (a device, a pipe, a compressed stream):
     bounded chunks, so that memory follows what really arrived and a stream that
     never ends stops at MaxSize + 1 bytes. */
  constexpr Int64 ChunkSize = Int64(1) << 20;
  std::vector<std::unique_ptr<Byte[]>> chunks;
  std::vector<Int64> chunkFill;
  Int64 inChunks = 0;
  for (;;) {
    if (chunks.empty() || chunkFill.back() == ChunkSize) {
      chunks.push_back(std::make_unique_for_overwrite<Byte[]>(static_cast<size_t>(ChunkSize)));
      chunkFill.push_back(0);
    }
    const Int64 n = Source.Read(chunks.back().get() + chunkFill.back(), ChunkSize - chunkFill.back());
    if (n <= 0)
      break;
    chunkFill.back() += n;
    inChunks += n;
    if (readSoFar + inChunks > MaxSize)
      throw tooLarge();
  }
  Byte *data = Resize(readSoFar + inChunks);
  for (size_t i = 0; i < chunks.size(); ++i) {
    if (chunkFill[i] > 0)
      std::memcpy(data + readSoFar, chunks[i].get(), static_cast<size_t>(chunkFill[i]));
    readSoFar += chunkFill[i];
    chunks[i].reset();
  }
  return readSoFar;
}

std::unique_ptr<TMemoryStream> ReadGrowingStream(TStream &Source, Int64 MaxSize)
{
  auto result = std::make_unique<TMemoryStream>();
  TMemoryStream *m = result.get();
  ReadStreamToEnd(Source, MaxSize, [m](Int64 Size) {
    m->SetSize(Size);
    return m->Memory();
  });
  m->SetPosition(0);
  return result;
}

std::string ReadStreamToString(TStream &Source, Int64 MaxSize)
{
  std::string result;
  ReadStreamToEnd(Source, MaxSize, [&result](Int64 Size) {
    result.resize(static_cast<size_t>(Size));
    return reinterpret_cast<Byte *>(result.data());
  });
  return result;
}

std::string ReadWholeStreamFromStart(TStream &Stream)
{
  const Int64 size = Stream.Size();
  if (size < 0)
    throw EStreamError("ReadWholeStreamFromStart needs a stream that can tell its size");
  std::string result(static_cast<size_t>(size), '\0');
  Stream.SetPosition(0);
  Stream.ReadBuffer(result.data(), size);
  return result;
}

void CopyStreamToEnd(TStream &Source, TStream &Dest, bool ResetDestPosition, Integer BufferSize)
{
  if (BufferSize <= 0)
    throw EArgumentOutOfRangeException(Format("CopyStreamToEnd: invalid buffer size %d", {BufferSize}));
  auto buffer = std::make_unique<Byte[]>(static_cast<size_t>(BufferSize));
  for (;;) {
    const Int64 n = Source.Read(buffer.get(), BufferSize);
    if (n <= 0)
      break;
    Dest.WriteBuffer(buffer.get(), n);
  }
  if (ResetDestPosition)
    Dest.SetPosition(0);
}

// String lists ----------------------------------------------------------------

void StringsAddRepeated(TStringList &Strings, Integer Count, const std::string &S)
{
  for (Integer i = 0; i < Count; ++i)
    Strings.Add(S);
}

void StringsAddArray(std::span<const std::string> A, TStringList &Strings)
{
  for (const std::string &s : A)
    Strings.Add(s);
}

void StringsAddArray(std::initializer_list<std::string_view> A, TStringList &Strings)
{
  for (std::string_view s : A)
    Strings.Add(std::string(s));
}

void StringsAddSplit(TStringList &Strings, std::string_view S, std::string_view Splitter)
{
  if (Splitter.empty()) {
    Strings.Add(std::string(S));
    return;
  }
  size_t start = 0;
  for (size_t p = S.find(Splitter); p != std::string_view::npos; p = S.find(Splitter, start)) {
    Strings.Add(std::string(S.substr(start, p - start)));
    start = p + Splitter.size();
  }
  Strings.Add(std::string(S.substr(start)));
}

void StringsSetText(TStringList &Strings, std::string_view S)
{
  if (S.size() == 1)
    Strings.SetText(std::string(S) + "\n");
  else
    Strings.SetText(S);
}

void StringsTruncate(TStringList &Strings, Cardinal MaxCount)
{
  while (static_cast<Cardinal>(Strings.Count()) > MaxCount)
    Strings.Delete(Strings.Count() - 1);
}

// Diagnostics -----------------------------------------------------------------

namespace {

[[gnu::noinline]] std::string Backtrace(int Skip)
{
  void *frames[128];
  const int n = backtrace(frames, 128);
  char **symbols = backtrace_symbols(frames, n);
  std::string result;
  for (int i = Skip; i < n; ++i) {
    if (symbols)
      result += symbols[i];
    else
      result += Format("%p", {frames[i]});
    result.push_back('\n');
  }
  std::free(symbols);
  return result;
}

} // namespace

[[gnu::noinline]] std::string DumpStackToString()
{
  return Backtrace(2);
}

[[gnu::noinline]] std::string DumpExceptionBackTraceToString()
{
  if (!std::current_exception())
    return std::string();
  return Backtrace(2);
}

} // namespace zelmar
