/*
 * Runs peekable character streams over in-memory text and checks the bytes, position, line and
 * column they report. The parameterised tests repeat for each stream kind from StreamKinds(),
 * whose factories wrap a source that can be told to give short reads. The plain tests build one
 * stream class directly, to pin buffer counters, windows and ownership of the source. Two random
 * tests drive a stream with mixed operations and advance a byte-by-byte reference beside it, so a
 * miscount shows up at a later check of line, column or position. The last test compares the
 * scanning kernels with their plain forms.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/base/character_stream_kernels.h"
#include "engine/base/character_streams.h"

using namespace zelmar;

namespace {

/* A string stream that gives at most MaxChunk bytes per Read and reports its destruction. */
class TTestSource : public TStringStream {
public:
  // The default MaxChunk of 1 << 30 exceeds every text used here, so reads are then limited only
  // by the request and the data left. Destroyed is borrowed: the flag must outlive the source, and
  // null means that nobody wants the report.
  TTestSource(std::string_view Data, Int64 MaxChunk = 1 << 30, bool *Destroyed = nullptr)
      : TStringStream(Data), FMaxChunk(MaxChunk), FDestroyed(Destroyed)
  {
  }
  ~TTestSource() override
  {
    if (FDestroyed)
      *FDestroyed = true;
  }
  Int64 Read(void *Buffer, Int64 Count) override
  {
    // With MaxChunk 1, a request for 4 bytes gives 1, though more data follows. The streams under
    // test must not take such a short read for the end of the data.
    return TStringStream::Read(Buffer, std::min(Count, FMaxChunk));
  }

private:
  Int64 FMaxChunk;
  bool *FDestroyed;
};

using TStreamFactory = std::function<std::unique_ptr<TPeekCharStream>(std::string_view Data, Int64 MaxChunk)>;

// One stream class and buffer size to test. Name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores, as GoogleTest requires.
struct TStreamKind {
  const char *Name;
  TStreamFactory Create;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TStreamKind. Without it a failing test would print the raw bytes of the struct.
void PrintTo(const TStreamKind &Kind, std::ostream *Out)
{
  *Out << Kind.Name;
}

std::vector<TStreamKind> StreamKinds()
{
  // Returns a factory for one buffer size. Size is captured by value because the factory runs long
  // after this call has returned.
  auto Buffered = [](Cardinal Size) {
    return [Size](std::string_view Data, Int64 MaxChunk) -> std::unique_ptr<TPeekCharStream> {
      return std::make_unique<TBufferedReadStream>(std::make_unique<TTestSource>(Data, MaxChunk), Size);
    };
  };
  // A buffer of 1 makes every byte a refill boundary, and one of 4 puts boundaries inside even the
  // shortest words. Code that handles a run only within one buffer fails there first.
  return {
      {"Simple",
       [](std::string_view Data, Int64 MaxChunk) -> std::unique_ptr<TPeekCharStream> {
         return std::make_unique<TSimplePeekCharStream>(std::make_unique<TTestSource>(Data, MaxChunk));
       }},
      {"Buffered1", Buffered(1)},
      {"Buffered4", Buffered(4)},
      {"Buffered1M", Buffered(DefaultReadBufferSize)},
  };
}

class CharacterStreams : public testing::TestWithParam<TStreamKind> {
protected:
  // Data is taken by view; what is handed back owns its source, so a test need only keep the
  // returned stream.
  std::unique_ptr<TPeekCharStream> Create(std::string_view Data, Int64 MaxChunk = 1 << 30)
  {
    return GetParam().Create(Data, MaxChunk);
  }
};

// Every TEST_P of the fixture runs once per kind. The plain TEST cases that share the name
// CharacterStreams run once and have no GetParam().
INSTANTIATE_TEST_SUITE_P(Kinds, CharacterStreams, testing::ValuesIn(StreamKinds()),
                         [](const testing::TestParamInfo<TStreamKind> &Info) { return Info.param.Name; });

/* Line and column counted byte by byte, as the reference. */
struct TLineColumn {
  Int64 Line = 1, Column = 1;
  void Count(char C)
  {
    // Only a line feed starts a new line; a carriage return just goes back to column 1. "\r\n"
    // therefore counts as one line, and a lone "\r" as none. Any other byte, a tab included, is
    // one column.
    if (C == '\n') {
      ++Line;
      Column = 1;
    } else if (C == '\r')
      Column = 1;
    else
      ++Column;
  }
};

} // namespace

TEST_P(CharacterStreams, LineAndColumnOfCrLf)
{
  auto S = Create("a\r\nb");
  struct TStep {
    Integer Char;
    Int64 Line, Column;
  } Steps[] = {{'a', 1, 2}, {'\r', 1, 1}, {'\n', 2, 1}, {'b', 2, 2}, {-1, 2, 2}};
  for (const auto &Step : Steps) {
    EXPECT_EQ(S->ReadChar(), Step.Char);
    EXPECT_EQ(S->Line(), Step.Line);
    EXPECT_EQ(S->Column(), Step.Column);
  }
  // Four bytes were consumed; the fifth ReadChar met the end, gave -1 and must not have moved the
  // position.
  EXPECT_EQ(S->Position(), 4);
  // The place a reader's error reports.
  EXPECT_EQ(S->DataPosition(), TDataPosition::AtLine(2, 2, 4));
}

TEST_P(CharacterStreams, PeekDoesNotConsume)
{
  auto S = Create("xy\n");
  EXPECT_EQ(S->ReadChar(), 'x');
  // Peeking twice must give the same byte and leave position, line and column as they were after
  // 'x'.
  EXPECT_EQ(S->PeekChar(), 'y');
  EXPECT_EQ(S->PeekChar(), 'y');
  EXPECT_EQ(S->Position(), 1);
  EXPECT_EQ(S->Line(), 1);
  EXPECT_EQ(S->Column(), 2);
  EXPECT_EQ(S->ReadChar(), 'y');
  EXPECT_EQ(S->ReadChar(), '\n');
  // The end: -1 for both, the position stays at the bytes consumed.
  for (int I = 0; I < 3; ++I) {
    EXPECT_EQ(S->PeekChar(), -1);
    EXPECT_EQ(S->ReadChar(), -1);
    EXPECT_EQ(S->Position(), 3);
  }
  EXPECT_EQ(S->Line(), 2);
  EXPECT_EQ(S->Column(), 1);
}

TEST_P(CharacterStreams, ReadCounts)
{
  auto S = Create("abcdef");
  char Buf[8] = {};
  // A count of zero or less reads nothing and is no error.
  EXPECT_EQ(S->Read(Buf, 0), 0);
  EXPECT_EQ(S->Read(Buf, -5), 0);
  EXPECT_EQ(S->Position(), 0);
  // The peek comes before the block read on purpose: the peeked 'a' has to be the first byte that
  // ReadBuffer delivers, neither lost nor given twice.
  EXPECT_EQ(S->PeekChar(), 'a');
  S->ReadBuffer(Buf, 3);
  EXPECT_EQ(std::string(Buf, 3), "abc");
  EXPECT_EQ(S->Position(), 3);
  EXPECT_EQ(S->Column(), 4);
  EXPECT_EQ(S->ReadChar(), 'd');
  // Only 'e' and 'f' are left. Read may return fewer bytes than asked, but ReadBuffer needs the
  // full count and raises.
  EXPECT_THROW(S->ReadBuffer(Buf, 3), EReadError);
}

TEST_P(CharacterStreams, ReadUpto)
{
  auto S = Create("  ab cde\tfg");
  const TSetOfChars Blanks{' ', '\t'};
  EXPECT_EQ(S->ReadUpto(Blanks), ""); // the next character ends it at once
  EXPECT_EQ(S->Position(), 0);
  // ReadUpto stops before the ending character and leaves it in the stream, so the test steps over
  // each blank itself. Otherwise the next call would return an empty string again.
  S->ReadChar();
  S->ReadChar();
  EXPECT_EQ(S->ReadUpto(Blanks), "ab");
  EXPECT_EQ(S->PeekChar(), ' ');
  S->ReadChar();
  EXPECT_EQ(S->ReadUpto(Blanks), "cde");
  EXPECT_EQ(S->ReadChar(), '\t');
  EXPECT_EQ(S->ReadUpto(Blanks), "fg"); // up to the end
  EXPECT_EQ(S->ReadUpto(Blanks), "");
  // The text has 2 + 2 + 1 + 3 + 1 + 2 = 11 bytes. With no line feed among them the column is one
  // more, the tab counting as a single column.
  EXPECT_EQ(S->Position(), 11);
  EXPECT_EQ(S->Column(), 12);

  // Long runs, against sets of few members, few non-members, and many of both.
  const std::string Run(40, 'a');
  // Set holds the ending characters and Expected the run before the first of them. The 40 bytes of
  // Run cover two blocks of 16 and end inside a third, so both whole blocks and a remainder are
  // scanned.
  struct TCase {
    TSetOfChars Set;
    std::string Text, Expected;
  } Cases[] = {
      {TSetOfChars{'b'}, Run + "b" + Run, Run},
      {AllChars - TSetOfChars{'a'}, Run + "c" + Run, Run},
      {TSetOfChars::Range('b', 'z'), Run + "q", Run},
      {TSetOfChars{'b'}, Run, Run},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE("text of " + std::to_string(C.Text.size()) + " bytes, expected run of " +
                 std::to_string(C.Expected.size()));
    auto R = Create(C.Text);
    EXPECT_EQ(R->ReadUpto(C.Set), C.Expected);
    // The stream now stands at a member of Set or at the end, so skipping non-members must take
    // nothing.
    EXPECT_EQ(R->SkipChars(AllChars - C.Set), 0);
    // Skipping members then takes just the one ending character, or 0 when the run reached the end
    // of the text. Expected is a prefix of Text, so the unsigned difference cannot wrap.
    EXPECT_EQ(R->SkipChars(C.Set), Int64(C.Text.size() - C.Expected.size() > 0 ? 1 : 0));
  }

  // Bytes are kept unchanged, including 0 and high bytes.
  auto T = Create(std::string_view("\x00\xff\xc3\xa9;", 5));
  // Both literals carry an explicit length, since their first byte is 0 and would otherwise end
  // the string at once.
  EXPECT_EQ(T->ReadUpto(TSetOfChars{';'}), std::string("\x00\xff\xc3\xa9", 4));
}

TEST_P(CharacterStreams, UnsupportedOperationsRaise)
{
  auto S = Create("hello");
  EXPECT_EQ(S->Size(), 5);
  S->ReadChar();
  // A seek by 0 from the current place is the accepted form: it only asks for the position, here 1
  // after one character.
  EXPECT_EQ(S->Seek(0, TSeekOrigin::soCurrent), 1);
  try {
    // Setting the position, even to the start, is reported as a failed Seek.
    S->SetPosition(0);
    FAIL();
  } catch (const EStreamNotImplementedSeek &E) {
    EXPECT_EQ(E.Message(), "TPeekCharStream.Seek not supported");
  }
  EXPECT_THROW(S->Seek(1, TSeekOrigin::soCurrent), EStreamNotImplementedSeek);
  try {
    S->Write("x", 1);
    FAIL();
  } catch (const EStreamNotImplementedWrite &E) {
    EXPECT_EQ(E.Message(), "TPeekCharStream.Write not supported");
  }
  try {
    S->SetSize(1);
    FAIL();
  } catch (const EStreamNotImplemented &E) {
    // Caught through the base class, so the class name is compared to prove which exception it
    // was.
    EXPECT_EQ(E.ClassName(), "EStreamNotImplementedSetSize");
    EXPECT_EQ(E.Message(), "TPeekCharStream.SetSize not supported");
  }
  // The refused calls must leave the stream usable and where it stood, right after 'h'.
  EXPECT_EQ(S->ReadChar(), 'e');
}

/* Random text with CR, LF and CR LF, read by a random mix of every operation, from a source
   that returns short reads: the stream must give the same bytes, position, line and column
   as reading byte by byte. */
TEST_P(CharacterStreams, MixedOperationsMatchByteByByteCounting)
{
  // A fixed seed repeats the same texts and operations on every run with the same standard
  // library, so a failure can be reproduced.
  std::mt19937 Random(12345);
  // Seven characters and a closing zero; the index drawn below stops at 6, so the zero is never
  // picked.
  const char Alphabet[] = "ab \n\r\t;";
  // Ending sets of each kind: few members, few non-members, many of both.
  const TSetOfChars Sets[] = {
      TSetOfChars{'\n', ';'}, AllChars - TSetOfChars{'a'},
      TSetOfChars::Range('0', '9') + TSetOfChars::Range('A', 'Z') + TSetOfChars{'b', ' '}, WhiteSpaces};
  for (int Round = 0; Round < 20; ++Round) {
    std::string Text;
    const int Length = std::uniform_int_distribution<int>(0, 3000)(Random);
    // Three draws in four append a single byte and the fourth a run of 1 to 40. The last run may
    // carry the text a little past Length, so later code goes by Text.size().
    while (int(Text.size()) < Length) { // runs of one byte, some longer than 16
      const char C = Alphabet[std::uniform_int_distribution<int>(0, 6)(Random)];
      Text.append(std::uniform_int_distribution<int>(0, 3)(Random)
                      ? 1
                      : std::uniform_int_distribution<int>(1, 40)(Random),
                  C);
    }
    // Short reads from the source in half of the rounds; whole blocks in the others.
    auto S = Create(Text, Round % 2 ? std::uniform_int_distribution<int>(1, 9)(Random) : 1 << 30);
    TLineColumn Expected;
    std::size_t Pos = 0;
    // Checks bytes that the stream delivered against the text at Pos, then moves the reference
    // past them. Each operation that delivers bytes has to pass through here once, or the later
    // comparisons drift.
    auto Consume = [&](const std::string &Got) {
      ASSERT_EQ(Got, Text.substr(Pos, Got.size()));
      for (char C : Got)
        Expected.Count(C);
      Pos += Got.size();
    };
    while (true) {
      const int Op = std::uniform_int_distribution<int>(0, 7)(Random);
      if (Op == 0) {
        const Integer C = S->PeekChar();
        // The cast through Byte makes a high character compare as 128 to 255, so it can't be
        // confused with the -1 that marks the end.
        ASSERT_EQ(C, Pos < Text.size() ? Integer(Byte(Text[Pos])) : -1);
      } else if (Op == 1) {
        const Integer C = S->ReadChar();
        ASSERT_EQ(C, Pos < Text.size() ? Integer(Byte(Text[Pos])) : -1);
        if (C != -1)
          Consume(std::string(1, char(C)));
      } else if (Op == 2) {
        char Buf[32];
        // N may be less than asked even before the end, so only the N bytes delivered are
        // compared.
        const Int64 N = S->Read(Buf, std::uniform_int_distribution<int>(0, 32)(Random));
        Consume(std::string(Buf, N));
      } else if (Op == 3) {
        const TSetOfChars &Set = Sets[std::uniform_int_distribution<int>(0, 3)(Random)];
        // The end of the run is found in the text itself before the stream is asked, so the
        // expected length doesn't depend on the code under test.
        std::size_t RunEnd = Pos;
        while (RunEnd < Text.size() && !Set.Contains(Text[RunEnd]))
          ++RunEnd;
        const std::string Got = S->ReadUpto(Set);
        ASSERT_EQ(Got.size(), RunEnd - Pos);
        Consume(Got);
      } else if (Op == 4) {
        const TSetOfChars &Set = Sets[std::uniform_int_distribution<int>(0, 3)(Random)];
        const std::size_t Start = Pos;
        // SkipChars returns a count and no bytes, so the reference is moved here directly instead
        // of through Consume.
        while (Pos < Text.size() && Set.Contains(Text[Pos]))
          Expected.Count(Text[Pos++]);
        ASSERT_EQ(S->SkipChars(Set), Int64(Pos - Start));
      } else if (Op == 5) {
        const auto W = S->Window();
        ASSERT_LE(W.size(), Text.size() - Pos);
        // Any part of the window may be consumed, from nothing to all of it; the rest must show up
        // again in later operations.
        const std::size_t N = std::uniform_int_distribution<std::size_t>(0, W.size())(Random);
        S->Consume(Int64(N));
        Consume(std::string(reinterpret_cast<const char *>(W.data()), N));
      } else {
        ASSERT_EQ(S->Line(), Expected.Line);
        ASSERT_EQ(S->Column(), Expected.Column);
        ASSERT_EQ(S->Position(), Int64(Pos));
      }
      // The text being used up isn't enough to stop: other operations go on at the end until Op 7
      // is drawn, so peeks, reads and empty windows there are tried too.
      if (Pos == Text.size() && Op == 7)
        break;
    }
    EXPECT_EQ(S->ReadChar(), -1);
  }
}

TEST(CharacterStreamsBuffered, LargeReadsBypassTheBuffer)
{
  TStringStream Source("abcdefghij");
  TBufferedReadStream S(&Source, false, 4);
  char Buf[16] = {};
  EXPECT_EQ(S.Read(Buf, 6), 6); // Rest 6 >= 4: straight from the source
  EXPECT_EQ(std::string(Buf, 6), "abcdef");
  // Both buffer counters at 0 would also fit an empty start: the direct read has put nothing into
  // the buffer.
  EXPECT_EQ(S.BufferEnd(), 0u);
  EXPECT_EQ(S.Read(Buf, 3), 3); // fills the buffer with g..j
  EXPECT_EQ(std::string(Buf, 3), "ghi");
  EXPECT_EQ(S.BufferPos(), 3u);
  EXPECT_EQ(S.BufferEnd(), 4u);
  EXPECT_EQ(S.Read(Buf, 5), 1); // the buffer ends; fills at most once per Read
  EXPECT_EQ(Buf[0], 'j');
  EXPECT_EQ(S.Read(Buf, 5), 0);
  // 6 bytes read directly, then 3 and 1 from the buffer. Position and column must count both paths
  // alike.
  EXPECT_EQ(S.Position(), 10);
  EXPECT_EQ(S.Column(), 11);
}

TEST(CharacterStreamsBuffered, ReadUptoAcrossBufferBoundaries)
{
  TStringStream Source("abcdefghij klmnopqrstu");
  TBufferedReadStream S(&Source, false, 4);
  // With a buffer of 4 the word arrives as "abcd", "efgh" and "ij k", so the result is joined from
  // three fills and the third has to stop in its middle.
  EXPECT_EQ(S.ReadUpto(WhiteSpaces), "abcdefghij");
  EXPECT_EQ(S.ReadChar(), ' ');
  EXPECT_EQ(S.ReadUpto(WhiteSpaces), "klmnopqrstu");
  // A buffer of size 0 could never deliver a byte, so the constructor refuses it.
  EXPECT_THROW(TBufferedReadStream(&Source, false, 0), EArgumentOutOfRangeException);
}

TEST(CharacterStreamsSimple, PeekedEndStaysPeeked)
{
  TStringStream Source("z");
  TSimplePeekCharStream S(&Source, false);
  EXPECT_EQ(S.ReadChar(), 'z');
  // The stream has now peeked the end rather than a character. Read must not deliver that as a
  // byte, and neither call may move the position past 1.
  EXPECT_EQ(S.PeekChar(), -1);
  char Buf[4];
  EXPECT_EQ(S.Read(Buf, 4), 0);
  EXPECT_EQ(S.Position(), 1);
  EXPECT_EQ(S.ReadChar(), -1);
  EXPECT_EQ(S.Position(), 1);
  // A peeked character is delivered first by Read, then the source.
  TStringStream Source2("pqr");
  TSimplePeekCharStream T(&Source2, false);
  EXPECT_EQ(T.PeekChar(), 'p');
  // One peeked byte and two from the source make 3, fewer than the 4 asked for because the data
  // ends.
  EXPECT_EQ(T.Read(Buf, 4), 3);
  EXPECT_EQ(std::string(Buf, 3), "pqr");
  EXPECT_EQ(T.Position(), 3);
}

TEST(CharacterStreams, OwnershipOfTheSource)
{
  bool Destroyed = false;
  {
    TSimplePeekCharStream S(new TTestSource("a", 1, &Destroyed), true);
  }
  EXPECT_TRUE(Destroyed);

  Destroyed = false;
  // Lives on the stack, so a stream that deleted it would free memory that was never allocated
  // with new. The flag is declared earlier and so outlives it.
  TTestSource Kept("a", 1, &Destroyed);
  {
    TBufferedReadStream S(&Kept, false, 16);
    EXPECT_EQ(S.SourceStream(), &Kept);
    EXPECT_FALSE(S.OwnsSourceStream());
  }
  EXPECT_FALSE(Destroyed);

  bool Destroyed2 = false;
  {
    auto S = std::make_unique<TBufferedReadStream>(std::make_unique<TTestSource>("b", 1, &Destroyed2), 16);
    EXPECT_TRUE(S->OwnsSourceStream());
    // Ownership is given up before the stream dies, and the pointer is fetched while the stream
    // still exists. From then on Source alone frees it, at the end of the block.
    S->SetOwnsSourceStream(false);
    std::unique_ptr<TStream> Source(S->SourceStream());
    S.reset();
    EXPECT_FALSE(Destroyed2);
  }
  EXPECT_TRUE(Destroyed2);
}

TEST(CharacterStreams, WindowAndConsume)
{
  TStringStream Source("abcdef");
  TBufferedReadStream S(&Source, false, 4);
  auto W = S.Window();
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(W.data()), W.size()), "abcd");
  S.Consume(3);
  EXPECT_EQ(S.PeekChar(), 'd');
  // One byte is left in the window. The refused call must consume nothing, as the next Consume(1)
  // and the window "ef" show.
  EXPECT_THROW(S.Consume(2), EArgumentOutOfRangeException);
  S.Consume(1);
  W = S.Window();
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(W.data()), W.size()), "ef");
  S.Consume(2);
  // An empty window means the end of the data, not just a used-up buffer: the window before it was
  // refilled after "abcd" was spent.
  EXPECT_TRUE(S.Window().empty());
  EXPECT_EQ(S.Position(), 6);
  EXPECT_EQ(S.Column(), 7);
}

TEST(CharacterStreams, LinesCountedOverLongRuns)
{
  std::string Text;
  for (int I = 0; I < 300; ++I)
    Text += I % 3 ? "ab\n" : "cd\r\n";
  Text += "tail";
  TStringStream Source(Text);
  TBufferedReadStream S(&Source, false, 1 << 16);
  std::string All(Text.size(), ' ');
  S.ReadBuffer(All.data(), Int64(All.size()));
  // Each of the 300 pieces ends in one line feed, whether or not a carriage return precedes it, so
  // the count goes from 1 to 301. "tail" then leaves the column at 5.
  EXPECT_EQ(S.Line(), 301);
  EXPECT_EQ(S.Column(), 5);
}

/* Token-shaped text (runs crossing 16- and 64-byte blocks and buffer ends) read through cursors
   that come and go between the stream's own operations: the same bytes, position, line and
   column as reading byte by byte. */
TEST_P(CharacterStreams, CursorAndTokenRunsMatchByteByByteCounting)
{
  std::mt19937 Random(777);
  const TSetOfChars Sets[] = {WhiteSpaces, TSetOfChars{'\n'}, AllChars - TSetOfChars{'x', 'y'},
                              TSetOfChars::Range('0', '9') + TSetOfChars{'.', '-'}};
  for (int Round = 0; Round < 12; ++Round) {
    std::string Text;
    const int Length = std::uniform_int_distribution<int>(0, 6000)(Random);
    while (int(Text.size()) < Length) {
      // Kinds 0 to 5 append a run of one token character, up to 150 long for kind 0 and up to 9
      // for the rest. The other four kinds append a single white-space character.
      const int Kind = std::uniform_int_distribution<int>(0, 9)(Random);
      if (Kind < 6)
        Text.append(std::uniform_int_distribution<int>(1, Kind == 0 ? 150 : 9)(Random),
                    "abxy19.-"[std::uniform_int_distribution<int>(0, 7)(Random)]);
      else
        Text += std::string(" \t\r\n\f\v")[std::uniform_int_distribution<int>(0, 5)(Random)];
    }
    auto S = Create(Text, Round % 2 ? std::uniform_int_distribution<int>(1, 200)(Random) : 1 << 30);
    TLineColumn Expected;
    std::size_t Pos = 0;
    // The byte that the next peek or read has to return, or -1 at the end; it doesn't move Pos.
    const auto Next = [&] { return Pos < Text.size() ? Integer(Byte(Text[Pos])) : -1; };
    // While a cursor exists, every operation goes through it and the stream is left alone; the
    // stream is used again only after the reset. This switching shows that the place is handed
    // over correctly both ways.
    std::optional<TPeekCharCursor> Cursor;
    std::string Got;
    // Once the text is used up the loop runs on to the next multiple of 50, so up to 49 more steps
    // are tried at the end. An empty text stops at step 0.
    for (int Step = 0; Pos < Text.size() || Step % 50 != 0; ++Step) {
      const int Op = std::uniform_int_distribution<int>(0, 9)(Random);
      const TSetOfChars &Set = Sets[std::uniform_int_distribution<int>(0, 3)(Random)];
      if (Op == 0) { // switch between cursor and stream
        if (Cursor)
          Cursor.reset();
        else
          Cursor.emplace(*S);
      } else if (Op <= 2) {
        ASSERT_EQ(Cursor ? Cursor->PeekChar() : S->PeekChar(), Next());
      } else if (Op <= 4) {
        ASSERT_EQ(Cursor ? Cursor->ReadChar() : S->ReadChar(), Next());
        if (Pos < Text.size())
          Expected.Count(Text[Pos++]);
      } else if (Op <= 6) {
        // Got is reused from step to step, so ReadUpto has to replace its content and not append
        // to it.
        if (Cursor)
          Cursor->ReadUpto(Set, Got);
        else
          S->ReadUpto(Set, Got);
        std::size_t RunEnd = Pos;
        while (RunEnd < Text.size() && !Set.Contains(Text[RunEnd]))
          ++RunEnd;
        ASSERT_EQ(Got, Text.substr(Pos, RunEnd - Pos));
        for (; Pos < RunEnd; ++Pos)
          Expected.Count(Text[Pos]);
      } else if (Op <= 8) {
        const std::size_t Start = Pos;
        while (Pos < Text.size() && Set.Contains(Text[Pos]))
          Expected.Count(Text[Pos++]);
        ASSERT_EQ(Cursor ? Cursor->SkipChars(Set) : S->SkipChars(Set), Int64(Pos - Start));
      } else {
        ASSERT_EQ(Cursor ? Cursor->Line() : S->Line(), Expected.Line);
        ASSERT_EQ(Cursor ? Cursor->Column() : S->Column(), Expected.Column);
        ASSERT_EQ(Cursor ? Cursor->Position() : S->Position(), Int64(Pos));
      }
    }
    // The cursor is dropped before the stream itself is asked, so that the final checks see
    // everything read through it.
    Cursor.reset();
    EXPECT_EQ(S->ReadChar(), -1);
    EXPECT_EQ(S->Position(), Int64(Text.size()));
    EXPECT_EQ(S->Line(), Expected.Line);
    EXPECT_EQ(S->Column(), Expected.Column);
  }
}

/* The SSE2 kernels against their portable forms on random bytes, at every start and length
   around the 16-byte blocks, for sets of few members, of few non-members and of many of both. */
TEST(CharacterStreamKernels, MatchThePortableForms)
{
  using namespace character_streams_internal;
  std::mt19937 Random(4242);
  const TSetOfChars Sets[] = {TSetOfChars{},
                              TSetOfChars{'\n'},
                              WhiteSpaces,
                              TSetOfChars{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'},
                              AllChars - TSetOfChars{'a'},
                              AllChars - TSetOfChars{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'},
                              AllChars,
                              TSetOfChars::Range('0', '9') + TSetOfChars{'\xFF', '\x80', '.', '-'}};
  // The furthest range starts at 39 and is 600 long, so it ends at 639, inside the 700 bytes.
  std::vector<Byte> Bytes(700);
  for (int Round = 0; Round < 40; ++Round) {
    // Bytes from a small alphabet so that runs of members and non-members both occur.
    const std::string Alphabet = Round % 2 ? std::string("ab \n\r\t0.") : std::string("a\xFF\x80\n9");
    // About one byte in seven is drawn from all 256 values; the others come from the alphabet,
    // which keeps runs going.
    for (Byte &B : Bytes)
      B = Random() % 7 == 0 ? Byte(Random()) : Byte(Alphabet[Random() % Alphabet.size()]);
    // Forty successive starts cover every offset within a 16-byte block at least twice.
    for (std::size_t Start = 0; Start < 40; ++Start)
      for (std::size_t Length : {0, 1, 15, 16, 17, 31, 33, 64, 255, 600}) {
        const Byte *P = Bytes.data() + Start, *End = P + Length;
        ASSERT_EQ(CountLineFeeds(P, Int64(Length)), CountLineFeedsPlain(P, Int64(Length)));
        for (const TSetOfChars &Set : Sets) {
          TRunScanner S;
          PrepareRunScanner(S, Set);
          // The scanner is prepared once per set and must serve both directions: stopping at the
          // first member, and stopping at the first non-member.
          for (bool StopInSet : {false, true})
            ASSERT_EQ(FindRunEnd(S, P, End, Set, StopInSet) - P, FindRunEndPlain(P, End, Set, StopInSet) - P)
                << "round " << Round << " start " << Start << " length " << Length;
        }
      }
  }
  // More than 255 blocks of line feeds (the per-lane counters are summed every 255 blocks).
  std::vector<Byte> Feeds(16 * 600 + 5, Byte(10));
  // 600 full blocks and 5 bytes over. A byte lane gains 1 per block and holds at most 255, so a
  // missed summing would wrap here and give too low a count.
  EXPECT_EQ(CountLineFeeds(Feeds.data(), Int64(Feeds.size())), Int64(Feeds.size()));
}
