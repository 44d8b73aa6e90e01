#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/exceptions.h"
#include "engine/base/memory_streams_usage.h"
#include "engine/base/stream_utils.h"
#include "support/test_env.h"

using namespace zelmar;

namespace {

/* A stream that cannot seek or tell its size and hands out at most MaxChunk
   bytes per Read (like a pipe); it records the largest request. With Endless,
   it never ends. */
class TPipeLikeStream : public TStream {
public:
  explicit TPipeLikeStream(std::string Data, Int64 MaxChunk = 3, bool Endless = false)
      : FData(std::move(Data)), FMaxChunk(MaxChunk), FEndless(Endless)
  {
  }
  Int64 Read(void *Buffer, Int64 Count) override
  {
    LargestRequest = std::max(LargestRequest, Count);
    if (FEndless) {
      const Int64 n = std::min(Count, FMaxChunk);
      std::memset(Buffer, 'e', static_cast<size_t>(n));
      Served += n;
      return n;
    }
    const Int64 n = std::min({Count, FMaxChunk, static_cast<Int64>(FData.size() - FPos)});
    std::memcpy(Buffer, FData.data() + FPos, static_cast<size_t>(n));
    FPos += static_cast<size_t>(n);
    return n;
  }
  Int64 Write(const void *, Int64) override { throw EWriteError("read-only"); }
  Int64 Seek(Int64, TSeekOrigin) override { throw EStreamError("TPipeLikeStream cannot seek"); }
  Int64 LargestRequest = 0;
  Int64 Served = 0; // bytes an endless stream handed out

private:
  std::string FData;
  size_t FPos = 0;
  Int64 FMaxChunk;
  bool FEndless;
};

std::string Bytes(std::initializer_list<int> B)
{
  std::string s;
  for (int b : B)
    s.push_back(static_cast<char>(b));
  return s;
}

std::vector<std::string> Contents(const TStringList &L)
{
  return std::vector<std::string>(L.begin(), L.end());
}
using TV = std::vector<std::string>;

} // namespace

TEST(StreamUtils, Writing)
{
  TStringStream s;
  StreamWriteLine(s, "");
  EXPECT_EQ(s.DataString(), "\n");
  StreamWriteString(s, "ab");
  StreamWriteLine(s, "c");
  EXPECT_EQ(s.DataString(), "\nabc\n");

  TStringStream l;
  StreamWriteLengthString(l, "");
  StreamWriteLengthString(l, "abc");
  EXPECT_EQ(l.DataString(), Bytes({0, 0, 0, 0, 3, 0, 0, 0, 97, 98, 99}));
  l.SetPosition(0);
  EXPECT_EQ(StreamReadLengthString(l), "");
  EXPECT_EQ(StreamReadLengthString(l), "abc");

  auto m = MemoryStreamFromString("hello", true);
  EXPECT_EQ(m->Position(), 0);
  EXPECT_EQ(m->DataString(), "hello");
  EXPECT_EQ(MemoryStreamFromString("hello", false)->Position(), 5);
  EXPECT_EQ(MemoryStreamFromString("", false)->Size(), 0);
}

// Growing from small blocks to large mapped ones, shrinking, writing after a seek
// beyond the end, and loading keep every byte.
TEST(MemoryStream, GrowsAndKeepsItsContent)
{
  const Int64 MappedBefore = MemoryStreamsMappedBytes();
  std::string Expected;
  TMemoryStream m;
  for (int i = 0; Expected.size() < 5u << 20; ++i) {
    const std::string Piece(size_t(1 + i % 70000), char('a' + i % 26));
    m.WriteBuffer(Piece.data(), Int64(Piece.size()));
    Expected += Piece;
  }
  ASSERT_EQ(m.Size(), Int64(Expected.size()));
  EXPECT_TRUE(m.DataString() == Expected);
  EXPECT_GE(MemoryStreamsMappedBytes() - MappedBefore, m.Size());

  m.SetSize(3);
  EXPECT_EQ(m.Position(), 3);
  EXPECT_EQ(m.DataString(), Expected.substr(0, 3));
  m.SetSize(6);
  EXPECT_EQ(m.DataString(), Expected.substr(0, 3) + std::string(3, '\0'));

  m.Seek(3u << 20, TSeekOrigin::soBeginning);
  m.WriteBuffer("z", 1);
  const std::string Data = m.DataString();
  ASSERT_EQ(Data.size(), (3u << 20) + 1);
  EXPECT_EQ(Data.find_first_not_of('\0', 3), Data.size() - 1); // the gap reads as zeros
  EXPECT_EQ(Data.back(), 'z');

  TStringStream Source(Expected);
  TMemoryStream Loaded;
  Loaded.WriteBuffer("old", 3);
  Loaded.LoadFromStream(Source);
  EXPECT_EQ(Loaded.Position(), 0);
  EXPECT_TRUE(Loaded.DataString() == Expected);
  std::string Back(Expected.size(), ' ');
  Loaded.ReadBuffer(Back.data(), Int64(Back.size()));
  EXPECT_TRUE(Back == Expected);

  Loaded.Clear();
  m.Clear();
  Source.Clear();
  EXPECT_EQ(MemoryStreamsMappedBytes(), MappedBefore);
  EXPECT_EQ(Loaded.Size(), 0);
  Loaded.WriteBuffer("again", 5);
  EXPECT_EQ(Loaded.DataString(), "again");
}

TEST(StreamUtils, LengthStringChecksWhatRemains)
{
  // A negative length reads as empty.
  TStringStream negative(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'x'}));
  EXPECT_EQ(StreamReadLengthString(negative), "");

  // A stream that knows its size: refused before anything is allocated.
  TStringStream huge(Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c'}));
  try {
    StreamReadLengthString(huge);
    FAIL();
  } catch (const EReadError &e) {
    EXPECT_STREQ(e.what(),
                 "Length-prefixed string of 2147483647 bytes is longer than the 3 bytes left in the stream");
  }

  // A stream that cannot tell its size: read in bounded chunks, fails at its end.
  TPipeLikeStream pipe(Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c'}), 1 << 20);
  EXPECT_THROW(StreamReadLengthString(pipe), EReadError);
  EXPECT_LE(pipe.LargestRequest, 65536);

  TPipeLikeStream ok(Bytes({5, 0, 0, 0}) + "hello!", 2);
  EXPECT_EQ(StreamReadLengthString(ok), "hello");

  // A real pipe: THandleStream cannot tell its size either.
  int fds[2];
  ASSERT_EQ(pipe2(fds, 0), 0);
  const std::string data = Bytes({0, 0, 0, 0x40, 'x'});
  ASSERT_EQ(write(fds[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
  close(fds[1]);
  THandleStream h(fds[0], true);
  EXPECT_THROW(StreamReadLengthString(h), EReadError);
}

TEST(StreamUtils, ReadingDelimited)
{
  TStringStream s("ab,cd;ef");
  char ending = 0;
  EXPECT_EQ(StreamReadUpto(s, TSetOfChars{',', ';'}, true, ending), "ab");
  EXPECT_EQ(ending, ',');
  EXPECT_EQ(s.Position(), 2); // back at the ending character
  EXPECT_EQ(StreamReadChar(s), ',');
  EXPECT_EQ(StreamReadUpto(s, TSetOfChars{',', ';'}), "cd");
  EXPECT_EQ(s.Position(), 6);
  EXPECT_THROW(StreamReadUpto(s, TSetOfChars{','}), EReadError); // the end comes first

  TStringStream z(std::string("one\0two", 7));
  EXPECT_EQ(StreamReadZeroEndString(z), "one");
  EXPECT_EQ(StreamReadUptoEof(z, TSetOfChars{'\0'}), "two");

  TStringStream e("abc");
  Integer code = 0;
  EXPECT_EQ(StreamReadUptoEof(e, TSetOfChars{'x'}, true, code), "abc");
  EXPECT_EQ(code, -1);
  EXPECT_EQ(e.Position(), 3); // no moving back at the end
  TStringStream h("a\xFF"
                  "b");
  EXPECT_EQ(StreamReadUptoEof(h, TSetOfChars{'\xFF'}, true, code), "a");
  EXPECT_EQ(code, 255);
  EXPECT_EQ(h.Position(), 1);

  TStringStream empty;
  EXPECT_THROW(StreamReadChar(empty), EReadError);
  // Moving back needs a stream that can seek.
  TPipeLikeStream pipe("a;");
  EXPECT_THROW(StreamReadUpto(pipe, TSetOfChars{';'}, true), EStreamError);
}

TEST(StreamUtils, ReadingToTheEndStopsAtTheMaximumInBoundedPieces)
{
  // A stream that never ends is read in pieces of at most 1 MiB and stopped just past the
  // maximum: the memory follows the bytes that arrived, never a doubled buffer.
  constexpr Int64 Max = Int64(5) << 20;
  TPipeLikeStream endless("", Int64(1) << 30, true);
  try {
    ReadStreamToString(endless, Max);
    ADD_FAILURE() << "no error";
  } catch (const EReadError &E) {
    EXPECT_EQ(E.Failure(), TDataFailure::dfTooLarge);
    EXPECT_STREQ(E.what(), "Stream is larger than the maximum of 5242880 bytes");
  }
  EXPECT_LE(endless.LargestRequest, Int64(1) << 20);
  EXPECT_GT(endless.Served, Max);
  EXPECT_LE(endless.Served, Max + (Int64(1) << 20));

  // A device announces no size and never ends.
  TFileStream zero("/dev/zero", fmOpenRead);
  EXPECT_THROW(ReadGrowingStream(zero, Max), EReadError);

  // An announced size beyond the maximum fails before reading anything.
  TStringStream announced(std::string(1001, 'x'));
  EXPECT_THROW(ReadStreamToString(announced, 1000), EReadError);
  EXPECT_EQ(announced.Position(), 0);

  // Data past what a stream announced is read too (a file that grows), in order.
  struct TUnderAnnouncing : TStringStream {
    using TStringStream::TStringStream;
    Int64 Size() override { return 10; }
  };
  std::string data(3 << 20, 'm');
  data.front() = 'a';
  data.back() = 'z';
  TUnderAnnouncing grown(data);
  EXPECT_EQ(ReadStreamToString(grown), data);
  TUnderAnnouncing grownOver(data);
  EXPECT_THROW(ReadStreamToString(grownOver, Int64(2) << 20), EReadError);
}

TEST(StreamUtils, ReadingToTheEnd)
{
  std::string big(300000, 0);
  for (size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<char>(i * 7);
  for (Int64 chunk : {Int64(1) << 20, Int64(1000)}) {
    TPipeLikeStream p(big, chunk);
    auto m = ReadGrowingStream(p);
    EXPECT_EQ(m->Position(), 0);
    EXPECT_EQ(m->DataString(), big);
    TPipeLikeStream q(big, chunk);
    EXPECT_EQ(ReadStreamToString(q), big);
  }
  TStringStream known(big);
  known.SetPosition(100);
  EXPECT_EQ(ReadStreamToString(known), big.substr(100));
  TStringStream none;
  EXPECT_EQ(ReadStreamToString(none), "");

  // The caller's maximum ends an endless stream.
  TPipeLikeStream endless("", 4096, true);
  EXPECT_THROW(ReadStreamToString(endless, 100000), EReadError);
  EXPECT_THROW(ReadGrowingStream(endless, 100000), EReadError);
  TPipeLikeStream exact(std::string(1000, 'x'), 64);
  EXPECT_EQ(ReadStreamToString(exact, 1000).size(), 1000u);
  TPipeLikeStream over(std::string(1001, 'x'), 64);
  EXPECT_THROW(ReadStreamToString(over, 1000), EReadError);
  TStringStream knownOver(std::string(1001, 'x'));
  EXPECT_THROW(ReadGrowingStream(knownOver, 1000), EReadError);

  TStringStream whole("whole");
  whole.SetPosition(3);
  EXPECT_EQ(ReadWholeStreamFromStart(whole), "whole");
}

TEST(StreamUtils, ReadErrorsSayWhereAndWhy)
{
  // A short read: the data ends, at the offset the stream reached when it can tell.
  TStringStream known("abc");
  char buf[8];
  try {
    known.ReadBuffer(buf, 5);
    FAIL();
  } catch (const EReadError &E) {
    EXPECT_EQ(E.Message(), "Stream read error");
    EXPECT_EQ(E.Failure(), TDataFailure::dfBroken);
    EXPECT_EQ(E.Position(), TDataPosition::AtOffset(3));
  }
  TPipeLikeStream pipe("abc", 2);
  try {
    pipe.ReadBuffer(buf, 5);
    FAIL();
  } catch (const EReadError &E) {
    EXPECT_EQ(E.Failure(), TDataFailure::dfBroken);
    EXPECT_FALSE(E.Position().Known()); // a pipe cannot tell
  }
  // Over the caller's maximum: a budget, not broken data.
  TPipeLikeStream endless("", 4096, true);
  try {
    ReadStreamToString(endless, 100000);
    FAIL();
  } catch (const EReadError &E) {
    EXPECT_EQ(E.Failure(), TDataFailure::dfTooLarge);
  }
}

TEST(StreamUtils, CopyStreamToEnd)
{
  TStringStream empty;
  TStringStream dest;
  CopyStreamToEnd(empty, dest, true, 10000);
  EXPECT_EQ(dest.Size(), 0);
  EXPECT_EQ(dest.Position(), 0);

  TPipeLikeStream src("0123456789abcdef", 5);
  CopyStreamToEnd(src, dest, true, 4);
  EXPECT_EQ(dest.DataString(), "0123456789abcdef");
  EXPECT_EQ(dest.Position(), 0);
  EXPECT_THROW(CopyStreamToEnd(src, dest, true, 0), EArgumentOutOfRangeException);
}

TEST(StreamUtils, StringLists)
{
  struct {
    const char *S, *Splitter;
    TV Parts;
  } splits[] = {
      {"a,,b", ",", {"a", "", "b"}}, {"", ",", {""}},      {"a--b", "--", {"a", "b"}},
      {"a---b", "--", {"a", "-b"}},  {"abc", "", {"abc"}}, {",", ",", {"", ""}},
  };
  for (const auto &c : splits) {
    TStringList l;
    StringsAddSplit(l, c.S, c.Splitter);
    EXPECT_EQ(Contents(l), c.Parts) << c.S;
  }

  TStringList l;
  StringsAddRepeated(l, 2, "r");
  StringsAddRepeated(l, 0, "never");
  StringsAddArray({"x", "y"}, l);
  EXPECT_EQ(Contents(l), (TV{"r", "r", "x", "y"}));
  StringsTruncate(l, 10);
  EXPECT_EQ(l.Count(), 4);
  StringsTruncate(l, 1);
  EXPECT_EQ(Contents(l), (TV{"r"}));
  StringsTruncate(l, 0);
  EXPECT_EQ(l.Count(), 0);

  StringsSetText(l, "x");
  EXPECT_EQ(Contents(l), (TV{"x"}));
  StringsSetText(l, "\n"); // assigned as two line feeds: two empty lines
  EXPECT_EQ(Contents(l), (TV{"", ""}));
  StringsSetText(l, "a\nb");
  EXPECT_EQ(Contents(l), (TV{"a", "b"}));
}

TEST(StreamUtils, StandardStreamsAndBacktrace)
{
  InitializeStreamUtils();
  EXPECT_EQ(StdInStream().Handle(), 0);
  EXPECT_EQ(StdOutStream().Handle(), 1);
  EXPECT_EQ(StdErrStream().Handle(), 2);
  FinalizeStreamUtils();
  EXPECT_EQ(StdErrStream().Handle(), 2); // created again on use

  const std::string stack = DumpStackToString();
  EXPECT_GE(std::count(stack.begin(), stack.end(), '\n'), 2) << stack;
  EXPECT_EQ(DumpExceptionBackTraceToString(), "");
  try {
    throw EReadError("x");
  } catch (const EReadError &) {
    EXPECT_FALSE(DumpExceptionBackTraceToString().empty());
  }
}
