/*
 * Tests TGZFileStream in both directions: it compresses into a stream it is given, or decompresses
 * from one, passing through input that is not gzip. Small helpers turn strings into gzip data and
 * back, and the system's gzip serves as an independent partner. The remaining tests feed damaged,
 * cut or oversized data, and seek in ways the format cannot support, expecting EZlibError.
 * Compressed output is complete only after Finish, which must come before the target stream is
 * read.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/base/limits.h"
#include "engine/files/gzip_stream.h"
#include "support/test_env.h"

using namespace zelmar;

namespace {

std::string Compress(const std::string &Data)
{
  auto mem = std::make_unique<TMemoryStream>();
  // The gzip stream takes ownership of the memory stream, so this pointer is valid only while gz
  // lives; the result is copied out inside the block.
  TMemoryStream *raw = mem.get();
  std::string result;
  {
    TGZFileStream gz(std::move(mem), true);
    if (!Data.empty())
      gz.WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
    // Flushes the last compressed bytes and writes the trailer; without it the copied data would
    // be cut short.
    gz.Finish();
    result = raw->DataString();
  }
  return result;
}

// Reads until a call returns 0. A small Chunk makes the decoder pause and resume many times.
std::string ReadAll(TStream &S, Int64 Chunk = 4096)
{
  std::string r, buf(static_cast<size_t>(Chunk), '\0');
  Int64 n;
  while ((n = S.Read(buf.data(), Chunk)) > 0)
    r.append(buf.data(), static_cast<size_t>(n));
  return r;
}

std::string Decompress(const std::string &Gz, Int64 Chunk = 4096)
{
  TGZFileStream gz(std::make_unique<TStringStream>(Gz), false);
  return ReadAll(gz, Chunk);
}

std::string Sample(size_t Size)
{
  // The fixed seed gives the same text on every run. A repeated word among varying letters makes
  // the data compressible, but not trivially so.
  std::string s;
  Cardinal x = 12345;
  while (s.size() < Size) {
    x = x * 1103515245u + 12345u;
    s +=
        (x >> 16) % 7 == 0 ? std::string("zelmar ") : std::string(1, static_cast<char>('a' + (x >> 20) % 26));
  }
  // Appending a whole word can overshoot the size, so the excess is cut off.
  s.resize(Size);
  return s;
}

std::string SystemGzip(const std::string &Data, const std::vector<std::string> &Args = {"-c"})
{
  const test::TProcessResult r = test::RunProcess("gzip", Args, Data);
  // EXPECT is used because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(r.ExitStatus, 0) << r.Error;
  return r.Output;
}

/* A member whose header carries the given flags and fields before the deflate data. */
std::string WithHeaderFields(const std::string &Member, Byte Flags, const std::string &Fields)
{
  // The fixed gzip header is 10 bytes with the flags at offset 3; optional fields go between it
  // and the deflate data.
  std::string r = Member.substr(0, 10);
  r[3] = static_cast<char>(Flags);
  return r + Fields + Member.substr(10);
}

} // namespace

TEST(Gzip, EmptyWriteGivesTheMinimalMember)
{
  const std::string gz = Compress("");
  // 20 bytes: the 10-byte header, an empty deflate block of 2 bytes, then a zero CRC and a zero
  // length of 4 bytes each.
  EXPECT_EQ(gz, std::string(
                    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00", 20));
}

TEST(Gzip, WrittenDataHasHeaderTrailerAndDecodesWithGzip)
{
  const std::string data = Sample(100000);
  const std::string gz = Compress(data);
  EXPECT_EQ(gz.substr(0, 10), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10));
  const std::string trailer = gz.substr(gz.size() - 4);
  EXPECT_EQ(trailer, std::string("\xa0\x86\x01\x00", 4)); // 100000 little-endian
  // An independent decoder reveals mistakes that this reader and writer might share.
  EXPECT_EQ(test::RunProcess("gzip", {"-dc"}, gz).Output, data);
  EXPECT_EQ(Decompress(gz), data);
}

TEST(Gzip, ReadsWhatGzipWrites)
{
  const std::string data = Sample(300000);
  const std::string gz = SystemGzip(data);
  // The chunks range from a single byte to more than the whole 300000 bytes.
  for (Int64 chunk : {1, 7, 16384, 1 << 20})
    EXPECT_EQ(Decompress(gz, chunk), data) << chunk;
}

TEST(Gzip, HeaderFieldsAreSkipped)
{
  test::TTempDir dir;
  test::WriteFile(dir.File("named.txt"), "with a name");
  const std::string named = SystemGzip("", {"-c", "-N", dir.File("named.txt")});
  ASSERT_EQ(named[3] & 0x08, 0x08); // FNAME
  EXPECT_EQ(Decompress(named), "with a name");

  const std::string member = Compress("fields");
  const std::string extra = std::string("\x05\x00", 2) + "AB\x01\x00z";
  // The format fixes the order: extra data, name, comment, then a two-byte header checksum. The
  // name and comment end at a zero byte, so their lengths are given explicitly to keep it.
  const std::string all =
      WithHeaderFields(member, 0x01 | 0x02 | 0x04 | 0x08 | 0x10,
                       extra + std::string("name\0", 5) + std::string("comment\0", 8) + "\x12\x34");
  EXPECT_EQ(Decompress(all), "fields");
}

TEST(Gzip, ConcatenatedMembersReadAsOneStream)
{
  const std::string gz = SystemGzip("first ") + Compress("second ") + SystemGzip("third");
  // The second member ends at offset 13, no multiple of 3, so members and chunks do not line up.
  EXPECT_EQ(Decompress(gz, 3), "first second third");
}

TEST(Gzip, PlainAndEmptyInputPassThrough)
{
  EXPECT_EQ(Decompress("plain text, not gzip"), "plain text, not gzip");
  EXPECT_EQ(Decompress(""), "");
  // Bytes after a complete member that do not start another one are passed on unchanged.
  EXPECT_EQ(Decompress(Compress("a") + "tail"), "atail");
}

TEST(Gzip, BadHeadersRaiseOnFirstRead)
{
  const std::string member = Compress("x");
  std::string reserved = member;
  // One of the flag bits the format reserves; since it could announce an unknown field, the header
  // cannot be skipped reliably.
  reserved[3] = 0x20;
  std::string method = member;
  // Deflate is method 8, the only one the format defines.
  method[2] = 7;
  for (const std::string &bad : {reserved, method}) {
    // Constructing on a bad header must not raise, as this line is outside the try; the error
    // comes with the first Read.
    TGZFileStream gz(std::make_unique<TStringStream>(bad), false);
    char c;
    try {
      gz.Read(&c, 1);
      FAIL() << "expected EZlibError";
    } catch (const EZlibError &e) {
      EXPECT_STREQ(e.what(), "Gzip decompression error: data error");
    }
  }
}

TEST(Gzip, TruncatedStreamsRaiseInsteadOfEnding)
{
  const std::string data = Sample(5000);
  const std::string gz = SystemGzip(data);
  // Every cut from the two magic bytes on: inside the header, the deflate data and the trailer.
  for (size_t cut = 2; cut < gz.size(); ++cut) {
    TGZFileStream s(std::make_unique<TStringStream>(gz.substr(0, cut)), false);
    EXPECT_THROW(ReadAll(s), EZlibError) << "cut at " << cut << " of " << gz.size();
  }
}

TEST(Gzip, DecompressedSizeAndRatioHaveBudgets)
{
  // Limits() gives access to global settings, so a copy is kept and put back after the last case.
  const TZelmarLimits saved = Limits();
  struct TCase {
    const char *Name;
    std::string Data;
    // MaxSize is inclusive: 1048576 bytes pass a limit of 1048576 and fail one of 1048575. The
    // ratio counts once the output exceeds RatioFrom, and a MaxRatio of 0 turns that check off.
    Int64 MaxSize, MaxRatio, RatioFrom;
    const char *Error; // empty: reads whole
  };
  // At 4 MiB this lies above the 1 MiB ratio threshold of one case and below the 8 MiB of another,
  // so the same data fails in one and passes in the other.
  const std::string spaces(Int64(4) << 20, ' '); // compresses about 1000 times
  const std::string text = Sample(Int64(1) << 20);
  const TCase cases[] = {
      {"within both", text, Int64(1) << 20, 500, 0, ""},
      {"larger than the size", text, (Int64(1) << 20) - 1, 500, 0,
       "Gzip decompression error: decompressed data is larger than the maximum of 1048575 bytes "
       "(MaxDecompressedSize)"},
      {"ratio above the maximum", spaces, Int64(1) << 30, 500, Int64(1) << 20,
       "a ratio above the maximum of 500 (MaxDecompressionRatio)"},
      {"ratio checked only past its minimum size", spaces, Int64(1) << 30, 500, Int64(8) << 20, ""},
      {"ratio check off", spaces, Int64(1) << 30, 0, 0, ""},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Limits().MaxDecompressedSize = c.MaxSize;
    Limits().MaxDecompressionRatio = c.MaxRatio;
    Limits().DecompressionRatioMinimumSize = c.RatioFrom;
    TGZFileStream gz(std::make_unique<TStringStream>(Compress(c.Data)), false);
    if (std::string(c.Error).empty()) {
      EXPECT_EQ(ReadAll(gz, 65536), c.Data);
      continue;
    }
    try {
      ReadAll(gz, 65536);
      ADD_FAILURE() << "no error";
    } catch (const EZlibError &E) {
      // Both limits report this failure kind, so a caller can tell an exceeded budget from other
      // errors.
      EXPECT_EQ(E.Failure(), TDataFailure::dfTooLarge);
      EXPECT_NE(std::string(E.what()).find(c.Error), std::string::npos) << E.what();
    }
  }
  Limits() = saved;
}

TEST(Gzip, DamageRaises)
{
  const std::string data = Sample(50000);
  const std::string gz = Compress(data);
  // Damage early in the deflate data: the very first read raises.
  std::string early = gz;
  // Offset 10 is the first deflate byte. Its low three bits, all set, announce a final block of
  // the reserved type 3, which no decoder can accept.
  early[10] = static_cast<char>(0xFF);
  early[11] = static_cast<char>(0xFF);
  {
    TGZFileStream s(std::make_unique<TStringStream>(early), false);
    char buf[100];
    EXPECT_THROW(s.Read(buf, sizeof(buf)), EZlibError);
  }
  // A wrong CRC or length in the trailer.
  for (size_t pos : {gz.size() - 8, gz.size() - 1}) {
    std::string bad = gz;
    // XOR with a nonzero value is sure to change the byte, whatever it was.
    bad[pos] = static_cast<char>(bad[pos] ^ 0x55);
    TGZFileStream s(std::make_unique<TStringStream>(bad), false);
    try {
      ReadAll(s);
      FAIL() << "expected EZlibError at " << pos;
    } catch (const EZlibError &e) {
      EXPECT_NE(std::string(e.what()).find("Gzip decompression error: incorrect"), std::string::npos)
          << e.what();
    }
  }
}

TEST(Gzip, WrongDirectionAndSeeking)
{
  const std::string data = Sample(40000);
  TGZFileStream r(std::make_unique<TStringStream>(Compress(data)), false);
  EXPECT_THROW(r.Write("x", 1), EZlibError);
  // The decompressed length is not known without decoding everything, so seeking from the end and
  // Size both raise.
  EXPECT_THROW(r.Seek(0, TSeekOrigin::soEnd), EZlibError);
  EXPECT_THROW(r.Size(), EZlibError);
  // Moving forward while reading means decompressing and dropping the bytes in between.
  EXPECT_EQ(r.Seek(20000, TSeekOrigin::soCurrent), 20000);
  char buf[10];
  r.ReadBuffer(buf, 10);
  EXPECT_EQ(std::string(buf, 10), data.substr(20000, 10));
  EXPECT_EQ(ReadAll(r), data.substr(20010));
  // Going back requires decompression to start over from the beginning of the source.
  EXPECT_EQ(r.Seek(0, TSeekOrigin::soBeginning), 0);
  EXPECT_EQ(r.Position(), 0);
  EXPECT_EQ(ReadAll(r), data);

  auto mem = std::make_unique<TMemoryStream>();
  TMemoryStream *raw = mem.get();
  TGZFileStream w(std::move(mem), true);
  char c;
  EXPECT_THROW(w.Read(&c, 1), EZlibError);
  w.WriteBuffer("ab", 2);
  // Moving forward while writing fills the gap with zeros: 2 bytes written plus 3 gives position
  // 5, and the final "c" is the sixth byte.
  EXPECT_EQ(w.Seek(3, TSeekOrigin::soCurrent), 5);
  // Bytes already compressed cannot be revised, so a writer cannot move back from 5 to 1.
  EXPECT_THROW(w.Seek(1, TSeekOrigin::soBeginning), EZlibError);
  w.WriteBuffer("c", 1);
  w.Finish();
  EXPECT_EQ(Decompress(raw->DataString()), std::string("ab\0\0\0c", 6));
}

TEST(Gzip, SeekingPastTheLargestPositionRaises)
{
  // The target of a relative seek would not fit in 64 bits.
  constexpr Int64 Max = std::numeric_limits<Int64>::max();
  TGZFileStream r(std::make_unique<TStringStream>(Compress("hello world")), false);
  char buf[5];
  r.ReadBuffer(buf, 5);
  EXPECT_THROW(r.Seek(Max, TSeekOrigin::soCurrent), EZlibError);
  // The smallest offset that overflows from position 5: 5 + (Max - 4) is Max + 1.
  EXPECT_THROW(r.Seek(Max - 4, TSeekOrigin::soCurrent), EZlibError);
  // A refused seek leaves the position alone, so reading continues with the sixth byte.
  EXPECT_EQ(r.Position(), 5);
  EXPECT_EQ(ReadAll(r), " world");
  // Plain data passed through unchanged seeks its source.
  TGZFileStream plain(std::make_unique<TStringStream>("plain text"), false);
  plain.ReadBuffer(buf, 5);
  EXPECT_THROW(plain.Seek(Max, TSeekOrigin::soCurrent), EZlibError);

  TGZFileStream w(std::make_unique<TMemoryStream>(), true);
  w.WriteBuffer("ab", 2);
  EXPECT_THROW(w.Seek(std::numeric_limits<Int64>::min(), TSeekOrigin::soBeginning), EZlibError);
}

namespace {

/* Takes at most Capacity bytes, then refuses. */
class TShortStream : public TMemoryStream {
public:
  explicit TShortStream(Int64 Capacity) : FCapacity(Capacity) {}
  Int64 Write(const void *Buffer, Int64 Count) override
  {
    // Size() is what has been taken so far; a write that crosses the limit is accepted in part.
    const Int64 n = std::min(Count, FCapacity - Size());
    // A full stream returns 0 instead of raising, so the shortage shows only in the returned
    // count.
    return n > 0 ? TMemoryStream::Write(Buffer, n) : 0;
  }

private:
  Int64 FCapacity;
};

} // namespace

TEST(Gzip, ShortWriteWhenFinishingRaises)
{
  // "hello" needs 25 bytes: 10 of header, 7 of deflate data and 8 of trailer. A capacity of 12
  // runs out in the deflate data, 19 in the trailer, and the 25 below fits exactly.
  for (Int64 capacity : {12, 19}) {
    TGZFileStream w(std::make_unique<TShortStream>(capacity), true);
    w.WriteBuffer("hello", 5);
    EXPECT_THROW(w.Finish(), EZlibError) << capacity;
  }
  TGZFileStream ok(std::make_unique<TShortStream>(25), true);
  ok.WriteBuffer("hello", 5);
  EXPECT_NO_THROW(ok.Finish());
}
