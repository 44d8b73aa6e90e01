// Token reading from the peek-character streams (TSimplePeekCharStream and
// TBufferedReadStream), checked against a plain model of the same operations:
// the bytes each operation returns and the line and column after it.
// Input: buffer size, source read size, operation count, the operations
// (two bytes each), then the stream's content.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/character_streams.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

/* A memory source that gives at most Step bytes per Read (as pipes and
   decompressors do). */
class TTrickleStream : public TStream {
  ZELMAR_CLASS_NAME(TTrickleStream)
public:
  TTrickleStream(const std::string &Data, Int64 Step) : FData(Data), FStep(Step) {}
  Int64 Read(void *Buffer, Int64 Count) override
  {
    // The smallest of the request, the step and what is left; at the end of the data this is 0.
    const Int64 N = std::min({Count, FStep, static_cast<Int64>(FData.size()) - FPosition});
    if (N <= 0)
      return 0;
    std::copy_n(FData.data() + FPosition, N, static_cast<char *>(Buffer));
    FPosition += N;
    return N;
  }
  Int64 Write(const void *, Int64) override { return 0; }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override
  {
    // Only the query for the current position is answered; real moves are refused with -1, so the
    // source can just be read forwards.
    if (Offset == 0 && Origin == TSeekOrigin::soCurrent)
      return FPosition;
    return -1;
  }
  Int64 Size() override { return static_cast<Int64>(FData.size()); }

private:
  // Held by reference, so the string has to outlive the stream.
  const std::string &FData;
  Int64 FStep;
  Int64 FPosition = 0;
};

// Maps a byte to one of ten kinds of set, including the extremes: the full set stops ReadUpto at
// once, and the empty set lets it run to the end of the data. For SkipChars it is the other way
// round.
TSetOfChars SetFromByte(Byte B)
{
  switch (B % 10) {
  case 0:
    return WhiteSpaces;
  case 1:
    return TSetOfChars{'\n'};
  case 2:
    return TSetOfChars::Range(0, 255) - TSetOfChars{'a'};
  case 3:
    return TSetOfChars::Range('0', '9');
  case 4:
    return TSetOfChars::Range('a', 'z') + TSetOfChars::Range('A', 'Z');
  case 5:
    return TSetOfChars::Range(0, 255);
  case 6:
    return TSetOfChars{};
  case 7:
    return TSetOfChars::Range(0, 255) - TSetOfChars{'\t', '\n', '\r', ' ', '{', '}', '[', ']'};
  case 8:
    // Flips the bit that separates upper from lower case in ASCII: 98 gives the set of 'b' and
    // 'B'.
    return TSetOfChars{static_cast<char>(B), static_cast<char>(B ^ 0x20)};
  default:
    return TSetOfChars::Range(static_cast<Byte>(B / 2), 255);
  }
}

/* The model: a position in the content, and line and column counted byte by byte. */
struct TModel {
  const std::string &Data;
  std::size_t Pos = 0;
  Int64 Line = 1, Column = 1;

  // Has no bounds check, so N must not exceed the bytes left; Run compares sizes before each call.
  // A line feed starts a new line, while a carriage return just resets the column, so "\r\n"
  // counts as one line break.
  void Consume(std::size_t N)
  {
    for (std::size_t I = 0; I < N; ++I, ++Pos) {
      const char C = Data[Pos];
      if (C == '\n') {
        ++Line;
        Column = 1;
      } else if (C == '\r')
        Column = 1;
      else
        ++Column;
    }
  }
  // The cast to Byte keeps 0xFF as 255, apart from the -1 that means the end.
  Integer Peek() const { return Pos < Data.size() ? static_cast<Byte>(Data[Pos]) : -1; }
};

// Carries out each operation on the stream and on the model, then compares the two. Line and
// column are compared after every operation, so a wrong count shows up at the step that caused it.
void Run(TPeekCharStream &S, const std::vector<Byte> &Ops, const std::string &Data)
{
  TModel M{Data};
  std::string Token;
  std::vector<char> Buffer;
  for (std::size_t I = 0; I + 1 < Ops.size(); I += 2) {
    const Byte Op = Ops[I], Arg = Ops[I + 1];
    switch (Op % 9) {
    case 0:
      ZELMAR_FUZZ_CHECK(S.PeekChar() == M.Peek());
      break;
    case 1: {
      const Integer Expected = M.Peek();
      ZELMAR_FUZZ_CHECK(S.ReadChar() == Expected);
      if (Expected != -1)
        M.Consume(1);
      break;
    }
    case 2: {
      const TSetOfChars Set = SetFromByte(Arg);
      std::size_t End = M.Pos;
      while (End < Data.size() && !Set.Contains(Data[End]))
        ++End;
      // Arg picks the set and also the overload: 13 gives the digits and the form that fills an
      // existing string. Token keeps its old content between operations, so that form must replace
      // it and not append.
      if (Arg & 1)
        S.ReadUpto(Set, Token);
      else
        Token = S.ReadUpto(Set);
      ZELMAR_FUZZ_CHECK(Token == Data.substr(M.Pos, End - M.Pos));
      M.Consume(End - M.Pos);
      break;
    }
    case 3: {
      const TSetOfChars Set = SetFromByte(Arg);
      std::size_t End = M.Pos;
      while (End < Data.size() && Set.Contains(Data[End]))
        ++End;
      ZELMAR_FUZZ_CHECK(S.SkipChars(Set) == static_cast<Int64>(End - M.Pos));
      M.Consume(End - M.Pos);
      break;
    }
    case 4: {
      const Int64 Count = Arg;
      // One byte more than asked for, so the buffer is not empty even for a count of 0.
      Buffer.assign(static_cast<std::size_t>(Count) + 1, '\0');
      const Int64 N = S.Read(Buffer.data(), Count);
      ZELMAR_FUZZ_CHECK(N >= 0 && N <= Count && N <= static_cast<Int64>(Data.size() - M.Pos));
      // A short read is allowed, but 0 bytes only when none were asked for or the data has ended.
      ZELMAR_FUZZ_CHECK(Count == 0 || M.Pos == Data.size() || N > 0);
      ZELMAR_FUZZ_CHECK(std::string(Buffer.data(), static_cast<std::size_t>(N)) ==
                        Data.substr(M.Pos, static_cast<std::size_t>(N)));
      M.Consume(static_cast<std::size_t>(N));
      break;
    }
    case 5: {
      const std::span<const Byte> W = S.Window();
      ZELMAR_FUZZ_CHECK(W.size() <= Data.size() - M.Pos);
      // The window may show less than what is left, yet it may be empty only at the end of the
      // data.
      ZELMAR_FUZZ_CHECK(W.empty() == (M.Pos == Data.size()));
      ZELMAR_FUZZ_CHECK(std::equal(W.begin(), W.end(), Data.begin() + static_cast<std::ptrdiff_t>(M.Pos),
                                   [](Byte A, char B) { return A == static_cast<Byte>(B); }));
      // The modulus is one more than the size, so taking nothing and taking the whole window are
      // both possible: with 4 bytes, Arg 14 takes 14 % 5 = 4.
      const std::size_t Take = W.empty() ? 0 : Arg % (W.size() + 1);
      S.Consume(static_cast<Int64>(Take));
      M.Consume(Take);
      break;
    }
    case 6: {
      const std::size_t Available = S.Window().size();
      try {
        // Asks for at least one byte beyond the window, which must throw. The model is not moved,
        // so the checks after the switch also require that the failed call left line and column
        // alone.
        S.Consume(static_cast<Int64>(Available) + 1 + Arg);
        ZELMAR_FUZZ_CHECK(false);
      } catch (const EArgumentOutOfRangeException &) {
      }
      break;
    }
    case 7:
      ZELMAR_FUZZ_CHECK(S.Position() == static_cast<Int64>(M.Pos));
      ZELMAR_FUZZ_CHECK(S.CurrentPosition() == static_cast<Int64>(M.Pos));
      break;
    default:
      break;
    }
    ZELMAR_FUZZ_CHECK(S.Line() == M.Line);
    ZELMAR_FUZZ_CHECK(S.Column() == M.Column);
  }
  // Draining what is left keeps the counts right.
  const std::string Rest = S.ReadUpto(TSetOfChars{});
  ZELMAR_FUZZ_CHECK(Rest == Data.substr(M.Pos));
  M.Consume(Rest.size());
  ZELMAR_FUZZ_CHECK(S.PeekChar() == -1 && S.Line() == M.Line && S.Column() == M.Column);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Input, std::size_t Size)
{
  fuzz::TFuzzInput In(Input, Size);
  // Sizes from 1 to 64 are small enough for tokens to cross the buffer's end.
  const Cardinal BufferSize = 1 + In.Byte() % 64;
  const Byte Step = In.Byte();
  const std::size_t OpCount = In.Byte() % 64;
  std::vector<Byte> Ops;
  for (std::size_t I = 0; I < 2 * OpCount; ++I)
    Ops.push_back(In.Byte());
  const std::string Data = In.Rest();

  // Step 0 stands for a source without a practical limit per read; other values limit it to 1 to
  // 255 bytes.
  const Int64 SourceStep = Step == 0 ? Int64(1) << 40 : Step;
  {
    // Both stream classes get the same operations, each over a fresh source, because the source's
    // position moves on as it is read.
    TBufferedReadStream S(std::make_unique<TTrickleStream>(Data, SourceStep), BufferSize);
    Run(S, Ops, Data);
  }
  {
    TSimplePeekCharStream S(std::make_unique<TTrickleStream>(Data, SourceStep));
    Run(S, Ops, Data);
  }
  return 0;
}
