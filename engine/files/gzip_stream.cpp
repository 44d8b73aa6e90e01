/*
 * Reads and writes gzip data over a TStream, using zlib for the raw deflate data and handling the
 * gzip headers and trailers here; InflateData separately unpacks a buffer in memory.
 * TGzStreamState holds everything kept between calls, and TGZFileStream wraps the functions as a
 * stream class that reports failures as EZlibError. When reading, source bytes pass through InBuf
 * and inflate into the caller's buffer, and EndMember checks each trailer before the next member
 * starts. When writing, deflate fills OutBuf, which goes to the source when full. The last bytes
 * and the trailer are written only by GzStreamClose or Finish, so a writer has to end with one of
 * them.
 */
#include "engine/files/gzip_stream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>

#include <zlib.h>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"

namespace zelmar {

namespace {

constexpr uInt BufferSize = 16384;
// Bits of the flags byte in a gzip header; a header with a Reserved bit set is refused.
constexpr int HeadCrc = 0x02, ExtraField = 0x04, OrigName = 0x08, Comment = 0x10, Reserved = 0xE0;
// Lies outside 0 to 255, so it cannot be confused with a byte from GetByte.
constexpr int EndOfInput = -1;

} // namespace

struct TGzStreamState {
  z_stream Z{};
  // Steers the calls that follow: Z_OK lets reading go on, Z_STREAM_END means the data ended
  // properly, and a negative value is a lasting error until a rewind.
  int ZErr = Z_OK;
  bool ZEof = false;
  // Not owned; the source must outlive the state.
  TStream *Source = nullptr;
  std::unique_ptr<Byte[]> InBuf;
  // Holds deflate output when writing. A reader gets it only when Skip needs somewhere to put
  // discarded data; in the same way a writer uses InBuf only as a block of zeros for seeking.
  std::unique_ptr<Byte[]> OutBuf;
  // Runs over the uncompressed bytes, and when reading it restarts with each member.
  uLong Crc = 0;
  std::string Msg;        // the last error text
  std::string OwnMessage; // set with ZErr by this layer (truncation, trailer)
  // Set when the input has no gzip signature; the bytes are then handed out unchanged.
  bool Transparent = false;
  bool WriteMode = false;
  bool ZlibStarted = false;
  Int64 StartPos = 0;      // -1: the source cannot tell its position
  Int64 TotalIn = 0;       // uncompressed bytes written (writing)
  Int64 TotalOut = 0;      // uncompressed bytes delivered (reading)
  Int64 SourceRead = 0;    // bytes taken from the source (reading, all members)
  bool OverBudget = false; // reading stopped by the decompressed-size or ratio budget

  /* Refills InBuf when empty; sets ZEof at the end of the source. */
  void Refill()
  {
    if (Z.avail_in != 0 || ZEof)
      return;
    const Int64 n = Source->Read(InBuf.get(), BufferSize);
    // A failed read and the end of the source are treated alike here.
    if (n <= 0)
      ZEof = true;
    else
      SourceRead += n;
    Z.next_in = InBuf.get();
    Z.avail_in = n > 0 ? static_cast<uInt>(n) : 0;
  }

  int GetByte()
  {
    if (Z.avail_in == 0)
      Refill();
    if (Z.avail_in == 0)
      return EndOfInput;
    --Z.avail_in;
    return *Z.next_in++;
  }

  /* Makes at least N unread bytes available in InBuf unless the input ends first. */
  void EnsureInput(uInt N)
  {
    if (Z.avail_in >= N || ZEof)
      return;
    // Unread bytes move to the front so the rest of the buffer is free for more. This keeps N
    // bytes contiguous, which CheckHeader needs to look at both signature bytes; N must not exceed
    // BufferSize.
    std::memmove(InBuf.get(), Z.next_in, Z.avail_in);
    Z.next_in = InBuf.get();
    // A source may return fewer bytes than asked, for example one at a time from a pipe, so a
    // single read is not enough.
    while (Z.avail_in < N && !ZEof) {
      const Int64 n = Source->Read(InBuf.get() + Z.avail_in, BufferSize - Z.avail_in);
      if (n <= 0)
        ZEof = true;
      else {
        Z.avail_in += static_cast<uInt>(n);
        SourceRead += n;
      }
    }
  }

  /* Stops reading when the data decompresses beyond its budgets: more than
     Limits().MaxDecompressedSize bytes, or (past DecompressionRatioMinimumSize bytes)
     more than MaxDecompressionRatio bytes out for each compressed byte in. */
  bool CheckBudget(Int64 Out)
  {
    const TZelmarLimits &L = Limits();
    const Int64 maxSize = std::max<Int64>(L.MaxDecompressedSize, 0);
    if (Out > maxSize) {
      Fail(Z_DATA_ERROR,
           Format("decompressed data is larger than the maximum of %d bytes (MaxDecompressedSize)",
                  {maxSize}));
      OverBudget = true;
      return false;
    }
    // Bytes still waiting in InBuf have not been decompressed and are taken off. The minimum of 1
    // prevents a division by zero.
    const Int64 in = std::max<Int64>(1, SourceRead - Z.avail_in);
    // The division drops the remainder. With a maximum ratio of 100 and 10 bytes in, 1009 bytes
    // out give 100 and pass, while 1010 give 101 and fail, provided the minimum size is exceeded.
    if (Out > std::max<Int64>(L.DecompressionRatioMinimumSize, 0) && L.MaxDecompressionRatio > 0 &&
        Out / in > L.MaxDecompressionRatio) {
      Fail(Z_DATA_ERROR, Format("%d compressed bytes expand to more than %d bytes, a ratio above "
                                "the maximum of %d (MaxDecompressionRatio)",
                                {in, Out, L.MaxDecompressionRatio}));
      OverBudget = true;
      return false;
    }
    return true;
  }

  // An empty Message makes GzStreamErrorText fall back to zlib's own text.
  void Fail(int Code, const std::string &Message)
  {
    ZErr = Code;
    OwnMessage = Message;
  }

  void CheckHeader()
  {
    EnsureInput(2);
    // Without the signature, remaining bytes switch to pass-through and an empty input is a normal
    // end. EndMember relies on both outcomes to see what follows a member. Nothing has been
    // consumed yet, so pass-through starts with the first byte.
    if (Z.avail_in < 2 || Z.next_in[0] != 0x1F || Z.next_in[1] != 0x8B) {
      if (Z.avail_in > 0)
        Transparent = true;
      ZErr = Z.avail_in > 0 ? Z_OK : Z_STREAM_END;
      return;
    }
    Z.next_in += 2;
    Z.avail_in -= 2;
    const int method = GetByte(), flags = GetByte();
    if (method != Z_DEFLATED || flags == EndOfInput || (flags & Reserved) != 0) {
      Fail(Z_DATA_ERROR, method == EndOfInput || flags == EndOfInput ? "unexpected end of gzip header" : "");
      return;
    }
    bool ended = false;
    auto skip = [&](int Count) {
      for (int i = 0; i < Count && !ended; ++i)
        ended = GetByte() == EndOfInput;
    };
    // The modification time, the extra flags and the system byte are not used.
    skip(6);
    if (flags & ExtraField) {
      const int lo = GetByte(), hi = GetByte();
      // Both bytes are tested before being combined, as the end marker is negative. The length is
      // stored low byte first: 0x02, 0x01 means 258 bytes.
      if (lo == EndOfInput || hi == EndOfInput)
        ended = true;
      else
        skip(lo | (hi << 8));
    }
    // The name precedes the comment in the format, and each ends with a zero byte, so this order
    // matters.
    for (int field : {OrigName, Comment})
      if (!ended && (flags & field)) {
        int c;
        while ((c = GetByte()) != 0 && c != EndOfInput) {
        }
        ended = c == EndOfInput;
      }
    if (flags & HeadCrc)
      skip(2);
    if (ended)
      Fail(Z_DATA_ERROR, "unexpected end of gzip header");
    else
      ZErr = Z_OK;
  }

  /* After a member's deflate data: the trailer, then the next member, if any. */
  void EndMember()
  {
    Cardinal crc = 0, isize = 0;
    // The checksum and then the length, each low byte first. The byte at i = 5, for instance, goes
    // into isize shifted by 8 bits.
    for (int i = 0; i < 8; ++i) {
      const int c = GetByte();
      if (c == EndOfInput) {
        Fail(Z_DATA_ERROR, "unexpected end of compressed data (gzip trailer missing)");
        return;
      }
      (i < 4 ? crc : isize) |= static_cast<Cardinal>(c) << (8 * (i % 4));
    }
    if (crc != static_cast<Cardinal>(Crc)) {
      Fail(Z_DATA_ERROR, "incorrect data check");
      return;
    }
    // total_out covers this member alone, since inflateReset sets it back to zero.
    if (isize != static_cast<Cardinal>(Z.total_out)) {
      Fail(Z_DATA_ERROR, "incorrect length check");
      return;
    }
    CheckHeader();
    // Prepares for another member only if one follows. inflateReset leaves next_in and avail_in
    // alone, so input already buffered is not lost.
    if (ZErr == Z_OK && !Transparent) {
      inflateReset(&Z);
      Crc = crc32(0L, Z_NULL, 0);
    }
  }
};

TGzStreamStatePtr GzStreamOpen(TStream &Source, bool WriteMode)
{
  TGzStreamStatePtr s(new TGzStreamState);
  s->Crc = crc32(0L, Z_NULL, 0);
  s->Source = &Source;
  s->WriteMode = WriteMode;
  int err;
  if (WriteMode) {
    // Negative window bits select raw deflate data, without a wrapper from zlib; the gzip header
    // and trailer are written here instead.
    err = deflateInit2(&s->Z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    s->OutBuf = std::make_unique<Byte[]>(BufferSize);
    s->Z.next_out = s->OutBuf.get();
  } else {
    s->InBuf = std::make_unique<Byte[]>(BufferSize);
    s->Z.next_in = s->InBuf.get();
    err = inflateInit2(&s->Z, -MAX_WBITS);
  }
  // ZlibStarted is still false, so the deleter frees the state without ending a zlib stream that
  // never started.
  if (err != Z_OK)
    throw Exception("Error when opening gz stream");
  s->ZlibStarted = true;
  s->Z.avail_out = BufferSize;
  if (WriteMode) {
    static const Byte Header[10] = {0x1F, 0x8B, Z_DEFLATED, 0, 0, 0, 0, 0, 0, 3};
    const Int64 n = Source.Write(Header, sizeof(Header));
    // Opening does not throw for this; the error stays in ZErr, so later writes take nothing and
    // finishing reports the failure.
    if (n != sizeof(Header))
      s->ZErr = Z_ERRNO;
    s->StartPos = 10;
  } else {
    s->CheckHeader();
    try {
      // The source is ahead by whatever waits in InBuf. If 5000 bytes were read and 4990 remain
      // after a 10-byte header, the deflate data starts at 10.
      s->StartPos = Source.Position() - s->Z.avail_in;
    } catch (const EStreamError &) {
      s->StartPos = -1; // a pipe: no rewinding
    }
    // Pass-through and empty inputs have no header to step over, so a rewind goes to the very
    // start; a source without a position keeps -1.
    if (s->Transparent || s->ZErr == Z_STREAM_END)
      s->StartPos = s->StartPos < 0 ? -1 : 0;
  }
  return s;
}

Int64 GzStreamRead(TGzStreamState *S, void *Buffer, Int64 Count)
{
  // The negative results differ: -2 is a missing state or the wrong direction, -1 is a failure of
  // the data.
  if (!S || S->WriteMode)
    return -2;
  if (S->ZErr == Z_DATA_ERROR || S->ZErr == Z_ERRNO || S->ZErr < 0)
    return -1;
  if (S->ZErr == Z_STREAM_END || Count <= 0)
    return 0;
  // Caps the request so it fits zlib's uInt; a larger Count simply gets a short read.
  const uInt want = static_cast<uInt>(std::min<Int64>(Count, 1 << 30));
  z_stream &z = S->Z;
  z.next_out = static_cast<Byte *>(Buffer);
  z.avail_out = want;
  // Marks the first output byte not yet included in Crc.
  Byte *start = z.next_out;
  while (z.avail_out != 0) {
    if (S->Transparent) {
      // Bytes already in InBuf go first; the rest is read straight into the caller's buffer, and a
      // short read is returned as it is.
      uInt n = std::min(z.avail_in, z.avail_out);
      std::memcpy(z.next_out, z.next_in, n);
      z.next_out += n;
      z.next_in += n;
      z.avail_in -= n;
      z.avail_out -= n;
      if (z.avail_out > 0) {
        const Int64 r = S->Source->Read(z.next_out, z.avail_out);
        if (r > 0) {
          z.next_out += r;
          z.avail_out -= static_cast<uInt>(r);
        }
      }
      const Int64 produced = want - z.avail_out;
      S->TotalOut += produced;
      return produced;
    }
    if (z.avail_in == 0)
      S->Refill();
    S->ZErr = inflate(&z, Z_NO_FLUSH);
    if (S->ZErr == Z_STREAM_END) {
      // The checksum has to be complete before EndMember compares it. Moving start keeps these
      // bytes out of the next member's checksum. If another member follows, ZErr is Z_OK again and
      // the loop goes on filling the same buffer.
      S->Crc = crc32(S->Crc, start, static_cast<uInt>(z.next_out - start));
      start = z.next_out;
      S->EndMember();
    } else if (S->ZErr == Z_OK || S->ZErr == Z_BUF_ERROR) {
      // No more input and the deflate data has not ended: the stream is cut short.
      if (S->ZEof && z.avail_in == 0 && z.avail_out != 0)
        S->Fail(Z_DATA_ERROR, "unexpected end of compressed data (truncated gzip stream)");
      else
        S->ZErr = Z_OK;
    } else if (S->ZErr > 0)
      S->Fail(Z_DATA_ERROR, "");
    // Adds this call's output to that of earlier reads, so splitting the reading into small pieces
    // does not get a larger allowance.
    if ((S->ZErr == Z_OK || S->ZErr == Z_STREAM_END) && !S->CheckBudget(S->TotalOut + (want - z.avail_out)))
      return -1;
    if (S->ZErr != Z_OK)
      break;
  }
  S->Crc = crc32(S->Crc, start, static_cast<uInt>(z.next_out - start));
  const Int64 produced = want - z.avail_out;
  // If an error follows some good bytes, those are returned first, and the next call reports the
  // error from ZErr.
  S->TotalOut += produced;
  // Damage met before any byte was produced raises at once, never reads as the end.
  if (produced == 0 && S->ZErr < 0)
    return -1;
  return produced;
}

Int64 GzStreamWrite(TGzStreamState *S, const void *Buffer, Int64 Count)
{
  if (!S || !S->WriteMode)
    return -2;
  // After an earlier failure the result is 0 bytes taken, not a negative number.
  if (S->ZErr < 0)
    return 0;
  z_stream &z = S->Z;
  const uInt len = static_cast<uInt>(std::min<Int64>(Count, 1 << 30));
  z.next_in = static_cast<Bytef *>(const_cast<void *>(Buffer));
  z.avail_in = len;
  while (z.avail_in != 0) {
    // Output leaves only in full blocks; a partly filled OutBuf waits for later writes or for
    // FinishDeflate.
    if (z.avail_out == 0) {
      if (S->Source->Write(S->OutBuf.get(), BufferSize) != BufferSize) {
        S->ZErr = Z_ERRNO;
        break;
      }
      z.next_out = S->OutBuf.get();
      z.avail_out = BufferSize;
    }
    S->ZErr = deflate(&z, Z_NO_FLUSH);
    if (S->ZErr != Z_OK)
      break;
  }
  // Only bytes deflate has consumed count, so the checksum and length in the trailer describe what
  // was really compressed.
  const Int64 taken = len - z.avail_in;
  S->Crc = crc32(S->Crc, static_cast<const Bytef *>(Buffer), static_cast<uInt>(taken));
  S->TotalIn += taken;
  return taken;
}

namespace {

int FinishDeflate(TGzStreamState *S)
{
  z_stream &z = S->Z;
  z.avail_in = 0;
  bool done = false;
  for (;;) {
    const uInt len = BufferSize - z.avail_out;
    if (len != 0) {
      if (S->Source->Write(S->OutBuf.get(), len) != static_cast<Int64>(len)) {
        S->ZErr = Z_ERRNO;
        return Z_ERRNO;
      }
      z.next_out = S->OutBuf.get();
      z.avail_out = BufferSize;
    }
    // Tested after the write above, so the last piece of output reaches the source before the loop
    // ends.
    if (done)
      break;
    S->ZErr = deflate(&z, Z_FINISH);
    // Nothing was pending and deflate had nothing to add, which is not an error here.
    if (len == 0 && S->ZErr == Z_BUF_ERROR)
      S->ZErr = Z_OK;
    // Room left in the buffer shows that deflate was not held back by lack of space.
    done = z.avail_out != 0 || S->ZErr == Z_STREAM_END;
    if (S->ZErr != Z_OK && S->ZErr != Z_STREAM_END)
      break;
  }
  return S->ZErr == Z_STREAM_END ? Z_OK : S->ZErr;
}

/* Finishes the compressed data and writes the trailer; a negative result on failure. */
int FinishWriting(TGzStreamState *S)
{
  if (S->ZErr < 0)
    return S->ZErr;
  const int r = FinishDeflate(S);
  if (r != Z_OK)
    return r;
  Byte trailer[8];
  const Cardinal crc = static_cast<Cardinal>(S->Crc), size = static_cast<Cardinal>(S->TotalIn);
  // Both numbers are stored low byte first: a checksum of 0x12345678 is written as 78 56 34 12.
  for (int i = 0; i < 4; ++i) {
    trailer[i] = static_cast<Byte>(crc >> (8 * i));
    trailer[4 + i] = static_cast<Byte>(size >> (8 * i));
  }
  if (S->Source->Write(trailer, 8) != 8) {
    S->ZErr = Z_ERRNO;
    return Z_ERRNO;
  }
  return Z_OK;
}

// Moves forward by decompressing and discarding, so checksums and budgets apply as in a normal
// read. Returns false if the data ends or fails before Count bytes.
bool Skip(TGzStreamState *S, Int64 Count)
{
  if (!S->OutBuf)
    S->OutBuf = std::make_unique<Byte[]>(BufferSize);
  while (Count > 0) {
    const Int64 n = GzStreamRead(S, S->OutBuf.get(), std::min<Int64>(Count, BufferSize));
    if (n <= 0)
      return false;
    Count -= n;
  }
  return true;
}

} // namespace

Integer GzStreamRewind(TGzStreamState *S)
{
  if (!S || S->WriteMode || S->StartPos < 0)
    return -1;
  S->ZErr = Z_OK;
  S->OwnMessage.clear();
  S->ZEof = false;
  S->Z.avail_in = 0;
  S->Crc = crc32(0L, Z_NULL, 0);
  S->TotalOut = 0;
  if (S->StartPos == 0 && S->Transparent)
    S->Source->SetPosition(0);
  else {
    // Data after the last member may have switched to pass-through; going back to the first member
    // has to undo that.
    S->Transparent = false;
    inflateReset(&S->Z);
    S->Source->SetPosition(S->StartPos);
    // StartPos normally lies just past the first header. At 0 no header has been stepped over, so
    // it is checked again.
    if (S->StartPos == 0)
      S->CheckHeader();
  }
  return 0;
}

Int64 GzStreamSeek(TGzStreamState *S, Int64 Offset, TSeekOrigin Origin)
{
  // Seeking from the end is refused, as the uncompressed length is not known in advance.
  if (!S || Origin == TSeekOrigin::soEnd || S->ZErr == Z_ERRNO || S->ZErr == Z_DATA_ERROR)
    return -1;
  if (S->WriteMode) {
    if (Origin == TSeekOrigin::soBeginning && Offset < 0)
      return -1;
    // A writer can only move forward, and the gap is filled with compressed zeros. With 100 bytes
    // written, seeking to 150 writes 50 zeros.
    Int64 rel = Origin == TSeekOrigin::soBeginning ? Offset - S->TotalIn : Offset;
    if (rel < 0)
      return -1;
    if (!S->InBuf)
      S->InBuf = std::make_unique<Byte[]>(BufferSize); // zero-filled
    while (rel > 0) {
      const Int64 n = GzStreamWrite(S, S->InBuf.get(), std::min<Int64>(rel, BufferSize));
      if (n <= 0)
        return -1;
      rel -= n;
    }
    return S->TotalIn;
  }
  // A target past the largest position cannot be reached (and its sum would overflow).
  if (Origin == TSeekOrigin::soCurrent && Offset > std::numeric_limits<Int64>::max() - S->TotalOut)
    return -1;
  const Int64 target = Origin == TSeekOrigin::soCurrent ? Offset + S->TotalOut : Offset;
  if (target < 0)
    return -1;
  if (target == S->TotalOut)
    return target;
  // In pass-through from the start, positions here and in the source are the same, so the source
  // can jump directly once buffered bytes are dropped.
  if (S->Transparent && S->StartPos == 0) {
    S->Z.avail_in = 0;
    S->Source->SetPosition(target);
    S->TotalOut = target;
    return target;
  }
  // Going forward decompresses the difference; going back starts over. From 5000 to 2000 means a
  // rewind and 2000 bytes decompressed again.
  if (target >= S->TotalOut) {
    if (!Skip(S, target - S->TotalOut))
      return -1;
  } else if (GzStreamRewind(S) != 0 || !Skip(S, target))
    return -1;
  return S->TotalOut;
}

// Takes ownership, so the state is released on return, whether or not the finishing succeeded.
Integer GzStreamClose(TGzStreamStatePtr S)
{
  if (!S)
    return Z_STREAM_ERROR;
  return S->WriteMode ? FinishWriting(S.get()) : Z_OK;
}

void TGzStreamStateDeleter::operator()(TGzStreamState *S) const
{
  if (S->ZlibStarted) {
    if (S->WriteMode)
      deflateEnd(&S->Z);
    else
      inflateEnd(&S->Z);
  }
  delete S;
}

std::string GzStreamErrorText(TGzStreamState *S)
{
  if (!S)
    return zError(Z_STREAM_ERROR);
  if (S->ZErr == Z_OK || S->ZErr == Z_STREAM_END)
    return "";
  // This layer's own message comes first, then zlib's, then a general text. zlib's message is
  // passed over for Z_ERRNO, which marks a failed write to the source.
  std::string text = S->OwnMessage;
  if (text.empty() && S->ZErr != Z_ERRNO && S->Z.msg)
    text = S->Z.msg;
  if (text.empty())
    text = S->ZErr == Z_ERRNO ? "file error" : zError(S->ZErr);
  S->Msg = text.substr(0, 79);
  return S->Msg;
}

std::string InflateData(std::string_view Input, TInflateFormat Format, Int64 MaxBytes, bool &Truncated)
{
  MaxBytes = std::max<Int64>(MaxBytes, 0);
  Truncated = false;
  std::string Output;
  z_stream Z{};
  // Adding 16 makes zlib expect a gzip wrapper and check it itself; plain MAX_WBITS expects the
  // zlib wrapper.
  if (inflateInit2(&Z, Format == TInflateFormat::ifGzip ? MAX_WBITS + 16 : MAX_WBITS) != Z_OK)
    throw EZlibError("cannot start zlib");
  std::string Error;
  Z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Input.data()));
  Z.avail_in = static_cast<uInt>(std::min<size_t>(Input.size(), std::numeric_limits<uInt>::max()));
  constexpr size_t Chunk = 65536;
  for (;;) {
    if (static_cast<Int64>(Output.size()) > MaxBytes) {
      Output.resize(static_cast<size_t>(MaxBytes));
      Truncated = true;
      break;
    }
    const size_t Old = Output.size();
    // Leaves room for one byte beyond MaxBytes, to tell an exact fit from too much data. With a
    // maximum of 100, output of exactly 100 bytes is not marked as truncated, while a 101st byte
    // is cut off and sets Truncated.
    const size_t Room = static_cast<size_t>(std::min<Int64>(Chunk, MaxBytes + 1 - static_cast<Int64>(Old)));
    Output.resize(Old + Room);
    Z.next_out = reinterpret_cast<Bytef *>(Output.data() + Old);
    Z.avail_out = static_cast<uInt>(Room);
    const int R = inflate(&Z, Z_NO_FLUSH);
    Output.resize(Old + Room - Z.avail_out);
    if (R == Z_STREAM_END)
      break;
    if (R == Z_BUF_ERROR) { // no progress with room to write: the input ended
      Error = "the compressed data ends early";
      break;
    }
    if (R != Z_OK) {
      Error = Z.msg ? Z.msg : "broken compressed data";
      break;
    }
  }
  // The stream can end in the same call that produced the extra byte, which leaves the loop before
  // its own size test.
  if (static_cast<Int64>(Output.size()) > MaxBytes) {
    Output.resize(static_cast<size_t>(MaxBytes));
    Truncated = true;
  }
  // Z has no destructor, so its memory is released before the exception can be thrown.
  inflateEnd(&Z);
  if (!Error.empty())
    throw EZlibError(Error);
  return Output;
}

// TGZFileStream ----------------------------------------------------------------

TGZFileStream::TGZFileStream(TStreamPtr Source, bool WriteMode)
    : FSource(std::move(Source)), FWriteMode(WriteMode), FUncaughtAtStart(std::uncaught_exceptions())
{
  FState = GzStreamOpen(*FSource, WriteMode);
}

TGZFileStream::~TGZFileStream()
{
  // Finishes only if no further exception is in flight since construction. Output abandoned by an
  // error thus gets no trailer and does not pass for complete. Comparing counts, not testing for
  // zero, lets the class work inside cleanup code that runs during another exception.
  if (FWriteMode && !FFinished && std::uncaught_exceptions() <= FUncaughtAtStart) {
    // An exception leaving a destructor would end the program, so a failure is only logged.
    // Callers who need to know must call Finish themselves.
    try {
      Finish();
    } catch (const std::exception &E) {
      WriteWarning("", std::string("Writing gzip data failed: ") + E.what());
    }
  }
}

Int64 TGZFileStream::Read(void *Buffer, Int64 Count)
{
  if (FWriteMode)
    throw EZlibError("Compression streams are write-only");
  const Int64 n = GzStreamRead(FState.get(), Buffer, Count);
  if (n < 0) {
    // Gives exceeded budgets their own failure kind, so callers can tell them from damaged data.
    if (FState && FState->OverBudget)
      throw EZlibError("Gzip decompression error: " + FState->OwnMessage, TDataFailure::dfTooLarge);
    throw EZlibError("Gzip decompression error: " + GzStreamErrorText(FState.get()));
  }
  return n;
}

Int64 TGZFileStream::Write(const void *Buffer, Int64 Count)
{
  if (!FWriteMode)
    throw EZlibError("Decompression streams are read-only");
  if (FFinished)
    throw EZlibError("Gzip compression error: the stream is already finished");
  const Int64 n = GzStreamWrite(FState.get(), Buffer, Count);
  if (n < 0)
    throw EZlibError("Gzip compression error: " + GzStreamErrorText(FState.get()));
  return n;
}

Int64 TGZFileStream::Seek(Int64 Offset, TSeekOrigin Origin)
{
  const Int64 r = GzStreamSeek(FState.get(), Offset, Origin);
  if (r < 0)
    throw EZlibError("Compression stream seek error");
  return r;
}

void TGZFileStream::Finish()
{
  if (!FWriteMode || FFinished)
    return;
  // Set before the work, so a failed Finish is not tried again by the destructor.
  FFinished = true;
  if (FinishWriting(FState.get()) != Z_OK)
    throw EZlibError("Gzip compression error: " + GzStreamErrorText(FState.get()));
  // Comes last because the trailer must already be in the source.
  FinishStream(*FSource);
}

} // namespace zelmar
