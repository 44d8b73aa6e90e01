/*
 * Adds peeking, reading by character set, and line and column tracking to a source stream, through
 * a window of bytes read ahead. Bytes are consumed by advancing FCur; once it meets FEnd,
 * PeekCharSlow or ReadCharSlow fetches more, one byte in TSimplePeekCharStream or a bufferful in
 * TBufferedReadStream. Lines and columns are counted lazily from FCounted to FCur, so consumed
 * bytes must be counted before their memory is overwritten or the window replaced.
 */
#include "engine/base/character_streams.h"

#include "engine/base/character_stream_kernels.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace zelmar {

// TPeekCharStream ----------------------------------------------------------------

TPeekCharStream::TPeekCharStream(TStream *SourceStream, bool OwnsSourceStream)
    : FSource(SourceStream), FOwnsSource(OwnsSourceStream)
{
}

TPeekCharStream::TPeekCharStream(TStreamPtr SourceStream) : TPeekCharStream(SourceStream.release(), true) {}

TPeekCharStream::~TPeekCharStream()
{
  // Frees the source when owned.
  const std::unique_ptr<TStream> Owned(FOwnsSource ? FSource : nullptr);
}

// Changes only the pointer: the window, counts and ownership flag stay, so bytes already read
// ahead are still delivered first.
void TPeekCharStream::SetSourceStream(TStream *Value)
{
  FSource = Value;
}

// Position belongs to Begin. FCounted restarts there too, so consumed bytes of the former window
// must have been counted by then.
void TPeekCharStream::SetWindow(const Byte *Begin, const Byte *End, Int64 Position)
{
  FWindowBegin = Begin;
  FCur = Begin;
  FEnd = End;
  FCounted = Begin;
  FWindowPosition = Position;
}

void TPeekCharStream::CountConsumed() const
{
  if (FCounted < FCur) {
    CountBytes(FCounted, FCur - FCounted);
    FCounted = FCur;
  }
}

void TPeekCharStream::CountBytes(const Byte *Bytes, Int64 Count) const
{
  // Same result as counting byte by byte: LF -> next line, column 1; CR -> column 1; other -> column + 1.
  FLine += character_streams_internal::CountLineFeeds(Bytes, Count);
  // Ends just past the last LF or CR. For the five bytes a, b, LF, c, d it is 3, so the column
  // becomes 1 + (5 - 3) = 3; without a break it reaches 0 and the column just grows.
  Int64 AfterBreak = Count;
  while (AfterBreak > 0 && Bytes[AfterBreak - 1] != 10 && Bytes[AfterBreak - 1] != 13)
    --AfterBreak;
  if (AfterBreak == 0)
    FColumn += Count;
  else
    FColumn = 1 + (Count - AfterBreak);
}

Int64 TPeekCharStream::Line() const
{
  CountConsumed();
  return FLine;
}

Int64 TPeekCharStream::Column() const
{
  CountConsumed();
  return FColumn;
}

std::string TPeekCharStream::ReadUpto(const TSetOfChars &EndingChars)
{
  std::string Result;
  ReadUpto(EndingChars, Result);
  return Result;
}

const character_streams_internal::TRunScanner &TPeekCharStream::Scanner(const TSetOfChars &Chars)
{
  static_assert(sizeof(TSetOfChars) == 32 && std::is_trivially_copyable_v<TSetOfChars>);
  using character_streams_internal::TRunScanner;
  // Unused scanners hold an empty set with MemberCount Unused, so a match needs the second test.
  for (const TRunScanner &S : FScanners)
    if (std::memcmp(S.SetBits, &Chars, sizeof(S.SetBits)) == 0 && S.MemberCount != TRunScanner::Unused)
      return S;
  return NewScanner(Chars);
}

const character_streams_internal::TRunScanner &TPeekCharStream::NewScanner(const TSetOfChars &Chars)
{
  // The two slots are refilled in turn, so code alternating between two sets prepares each once; a
  // third set replaces the one prepared earlier.
  character_streams_internal::TRunScanner &S = FScanners[FNextScanner];
  FNextScanner ^= 1;
  character_streams_internal::PrepareRunScanner(S, Chars);
  return S;
}

void TPeekCharStream::ReadUpto(const TSetOfChars &EndingChars, std::string &Result)
{
  Result.clear();
  if (FCur == FEnd && PeekCharSlow() == -1)
    return;
  const TRunScanner &S = Scanner(EndingChars);
  for (;;) {
    const Byte *P = character_streams_internal::FindRunEnd(S, FCur, FEnd, EndingChars, true);
    Result.append(reinterpret_cast<const char *>(FCur), static_cast<std::size_t>(P - FCur));
    // Stored before PeekCharSlow, which counts up to FCur and then replaces the window. A run may
    // span windows: "ab" followed by "c;" gives "abc" when ';' is an ending character.
    FCur = P;
    if (P < FEnd || PeekCharSlow() == -1)
      return; // the ending character stays unconsumed
  }
}

Int64 TPeekCharStream::SkipChars(const TSetOfChars &Chars)
{
  if (FCur == FEnd && PeekCharSlow() == -1)
    return 0;
  const TRunScanner &S = Scanner(Chars);
  Int64 Result = 0;
  for (;;) {
    const Byte *P = character_streams_internal::FindRunEnd(S, FCur, FEnd, Chars, false);
    Result += P - FCur;
    FCur = P;
    if (P < FEnd || PeekCharSlow() == -1)
      return Result;
  }
}

TPeekCharStream::TRefill TPeekCharStream::RefillFromCursor(const Byte *Cur, bool Consume)
{
  // The caller's copy of the cursor is written back first, because refilling counts consumed bytes
  // up to FCur; the result carries the new cursor and end.
  FCur = Cur;
  const Integer Char = Consume ? ReadCharSlow() : PeekCharSlow();
  return {Char, FCur, FEnd};
}

void TPeekCharStream::RaiseConsumeError(Int64 Count) const
{
  throw EArgumentOutOfRangeException("TPeekCharStream.Consume: " + std::to_string(Count) +
                                     " bytes asked, the window holds " + std::to_string(FEnd - FCur));
}

Int64 TPeekCharStream::Write(const void *, Int64)
{
  throw EStreamNotImplementedWrite("TPeekCharStream.Write not supported");
}

Int64 TPeekCharStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
  // Only this query of the position is answered; a seek from another origin throws even if it
  // would not move.
  if (Offset == 0 && Origin == TSeekOrigin::soCurrent)
    return CurrentPosition();
  throw EStreamNotImplementedSeek("TPeekCharStream.Seek not supported");
}

Int64 TPeekCharStream::Size()
{
  return FSource->Size();
}

void TPeekCharStream::SetSize(Int64)
{
  throw EStreamNotImplementedSetSize("TPeekCharStream.SetSize not supported");
}

// TSimplePeekCharStream ------------------------------------------------------------
// The window is FPeekedByte: one byte read ahead, or empty.

Integer TSimplePeekCharStream::PeekCharSlow()
{
  if (FEndPeeked)
    return -1;
  // The window is FPeekedByte itself, so it must be counted before Read overwrites it.
  CountConsumed();
  const Int64 Position = CurrentPosition();
  if (SourceStream()->Read(&FPeekedByte, 1) == 1) {
    SetWindow(&FPeekedByte, &FPeekedByte + 1, Position);
    return FPeekedByte;
  }
  FEndPeeked = true;
  SetWindow(nullptr, nullptr, Position);
  return -1;
}

Integer TSimplePeekCharStream::ReadCharSlow()
{
  // Delivers a peeked end once; the next call asks the source again.
  if (FEndPeeked) {
    FEndPeeked = false;
    return -1;
  }
  CountConsumed();
  const Int64 Position = CurrentPosition();
  if (SourceStream()->Read(&FPeekedByte, 1) == 1) {
    SetWindow(&FPeekedByte, &FPeekedByte + 1, Position);
    FCur = FEnd; // consumed, counted lazily
    return FPeekedByte;
  }
  return -1;
}

Int64 TSimplePeekCharStream::Read(void *Buffer, Int64 Count)
{
  if (Count <= 0 || FEndPeeked)
    return 0; // a peeked end stays peeked
  Byte *Out = static_cast<Byte *>(Buffer);
  Int64 Delivered = 0;
  if (FCur < FEnd) {
    *Out = *FCur++;
    Delivered = 1;
  }
  if (Count > Delivered) {
    // Counts the peeked byte before the bytes read behind it, so the column follows stream order.
    CountConsumed();
    const Int64 Position = CurrentPosition();
    Int64 N = SourceStream()->Read(Out + Delivered, Count - Delivered);
    if (N < 0)
      N = 0;
    CountBytes(Out + Delivered, N);
    SetWindow(nullptr, nullptr, Position + N);
    Delivered += N;
  }
  return Delivered;
}

// TBufferedReadStream ----------------------------------------------------------------

TBufferedReadStream::TBufferedReadStream(TStream *SourceStream, bool OwnsSourceStream, Cardinal BufferSize)
    : TPeekCharStream(SourceStream, OwnsSourceStream), FBufferSize(BufferSize)
{
  // The base is already constructed here, so a throw still frees an owned source.
  if (BufferSize < 1)
    throw EArgumentOutOfRangeException("TBufferedReadStream: BufferSize must be at least 1");
  FBuffer = std::make_unique_for_overwrite<Byte[]>(BufferSize);
  // Positions count from where the source stood when wrapped, and the empty window makes the first
  // peek fill the buffer.
  SetWindow(FBuffer.get(), FBuffer.get(), 0);
}

TBufferedReadStream::TBufferedReadStream(TStreamPtr SourceStream, Cardinal BufferSize)
    : TBufferedReadStream(SourceStream.release(), true, BufferSize)
{
}

// Needs FCur at FEnd, since unread bytes would be dropped. An end or a failed read leaves an empty
// window and no flag, so the next call tries the source again.
void TBufferedReadStream::FillBuffer()
{
  CountConsumed();
  const Int64 Position = CurrentPosition();
  Int64 N = SourceStream()->Read(FBuffer.get(), FBufferSize);
  if (N < 0)
    N = 0;
  SetWindow(FBuffer.get(), FBuffer.get() + N, Position);
}

Integer TBufferedReadStream::PeekCharSlow()
{
  FillBuffer();
  return FCur < FEnd ? *FCur : -1;
}

Integer TBufferedReadStream::ReadCharSlow()
{
  FillBuffer();
  return FCur < FEnd ? *FCur++ : -1;
}

Int64 TBufferedReadStream::Read(void *Buffer, Int64 Count)
{
  if (Count <= 0)
    return 0;
  Byte *Out = static_cast<Byte *>(Buffer);
  const Int64 Available = FEnd - FCur;
  if (Available >= Count) {
    std::memcpy(Out, FCur, static_cast<std::size_t>(Count));
    FCur += Count;
    return Count;
  }
  if (Available > 0)
    std::memcpy(Out, FCur, static_cast<std::size_t>(Available));
  FCur = FEnd;
  const Int64 Rest = Count - Available;
  // With a 4-byte buffer and 1 byte left, asking for 3 refills the buffer for the other 2, while
  // asking for 10 reads the other 9 directly. Either way the source is read once, so the result
  // may be short before the end.
  if (Rest < FBufferSize) {
    FillBuffer();
    const Int64 N = std::min<Int64>(Rest, FEnd - FCur);
    if (N > 0)
      std::memcpy(Out + Available, FCur, static_cast<std::size_t>(N));
    FCur += N;
    return Available + N;
  }
  // Large request: straight from the source into the caller's memory.
  CountConsumed();
  const Int64 Position = CurrentPosition();
  Int64 N = SourceStream()->Read(Out + Available, Rest);
  if (N < 0)
    N = 0;
  CountBytes(Out + Available, N);
  // Empty at FCur, so the bytes just counted from Out are not counted again.
  SetWindow(FCur, FCur, Position + N);
  return Available + N;
}

} // namespace zelmar
