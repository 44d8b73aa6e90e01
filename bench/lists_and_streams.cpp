// Character streams over a 100 MB generated text (byte reading, lexer-style peek/read,
// token reading with ReadUpto) beside a plain memchr scan of the same buffer, their
// scanning kernels (SSE2) beside the portable forms (the *_Plain benchmarks), and
// TStructList::Add beside std::vector::push_back, and a read to the end of a
// stream that never ends (/dev/zero) up to the default read budget.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/character_stream_kernels.h"
#include "engine/base/character_streams.h"
#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/base/stream_utils.h"
#include "engine/base/typed_lists.h"

using namespace zelmar;

namespace {

/* 100 MB of text shaped like a model file: keywords, numbers, brackets, commas, line breaks. */
const std::string &Text()
{
  static const std::string Result = [] {
    std::string T;
    const std::size_t Size = 100u * 1024 * 1024;
    T.reserve(Size + 128);
    std::uint32_t Seed = 12345;
    auto Next = [&Seed] {
      Seed = Seed * 1664525u + 1013904223u;
      return Seed >> 8;
    };
    const char *Words[] = {"Transform", "translation", "children", "Shape",
                           "point",     "coordIndex",  "DEF",      "USE"};
    while (T.size() < Size) {
      T += "  ";
      T += Words[Next() % 8];
      T += " [ ";
      const unsigned Numbers = 3 + Next() % 9;
      for (unsigned I = 0; I < Numbers; ++I) {
        T += std::to_string(int(Next() % 2000) - 1000);
        T += '.';
        T += std::to_string(Next() % 1000);
        T += I % 3 == 2 ? ", " : " ";
      }
      T += "]\n";
    }
    return T;
  }();
  return Result;
}

void BM_MemchrLineCount(benchmark::State &State)
{
  const std::string &T = Text();
  for (auto _ : State) {
    Int64 Lines = 0;
    const char *P = T.data();
    const char *End = P + T.size();
    while ((P = static_cast<const char *>(std::memchr(P, '\n', End - P))) != nullptr) {
      ++Lines;
      ++P;
    }
    benchmark::DoNotOptimize(Lines);
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(T.size()));
}
BENCHMARK(BM_MemchrLineCount)->Unit(benchmark::kMillisecond);

void BM_BufferedReadChar(benchmark::State &State)
{
  const std::string &T = Text();
  for (auto _ : State) {
    TReadOnlyMemoryStream Source(T.data(), Int64(T.size()));
    TBufferedReadStream S(&Source, false, DefaultReadBufferSize);
    Int64 Sum = 0;
    Integer C;
    while ((C = S.ReadChar()) != -1)
      Sum += C;
    benchmark::DoNotOptimize(Sum);
    benchmark::DoNotOptimize(S.Line());
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(T.size()));
}
BENCHMARK(BM_BufferedReadChar)->Unit(benchmark::kMillisecond);

/* The lexers' loop: peek, decide, consume. */
void BM_BufferedPeekThenRead(benchmark::State &State)
{
  const std::string &T = Text();
  for (auto _ : State) {
    TReadOnlyMemoryStream Source(T.data(), Int64(T.size()));
    TBufferedReadStream S(&Source, false, DefaultReadBufferSize);
    Int64 Digits = 0;
    Integer C;
    while ((C = S.PeekChar()) != -1) {
      Digits += C >= '0' && C <= '9';
      S.ReadChar();
    }
    benchmark::DoNotOptimize(Digits);
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(T.size()));
}
BENCHMARK(BM_BufferedPeekThenRead)->Unit(benchmark::kMillisecond);

/* The memchr line count again, through the buffered stream's Window(): the cost of the stream itself. */
void BM_BufferedWindowMemchr(benchmark::State &State)
{
  const std::string &T = Text();
  for (auto _ : State) {
    TReadOnlyMemoryStream Source(T.data(), Int64(T.size()));
    TBufferedReadStream S(&Source, false, DefaultReadBufferSize);
    Int64 Lines = 0;
    for (auto W = S.Window(); !W.empty(); W = S.Window()) {
      const Byte *P = W.data();
      const Byte *End = P + W.size();
      while ((P = static_cast<const Byte *>(std::memchr(P, '\n', End - P))) != nullptr) {
        ++Lines;
        ++P;
      }
      S.Consume(Int64(W.size()));
    }
    benchmark::DoNotOptimize(Lines);
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(T.size()));
}
BENCHMARK(BM_BufferedWindowMemchr)->Unit(benchmark::kMillisecond);

/* The line counting behind Line and Column, over the whole text. */
template <bool Plain> void BM_CountLineFeeds(benchmark::State &State)
{
  const std::string &T = Text();
  const auto *Bytes = reinterpret_cast<const Byte *>(T.data());
  for (auto _ : State) {
    const Int64 Lines = Plain ? character_streams_internal::CountLineFeedsPlain(Bytes, Int64(T.size()))
                              : character_streams_internal::CountLineFeeds(Bytes, Int64(T.size()));
    benchmark::DoNotOptimize(Lines);
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(T.size()));
}
BENCHMARK(BM_CountLineFeeds<false>)->Name("BM_CountLineFeeds")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountLineFeeds<true>)->Name("BM_CountLineFeeds_Plain")->Unit(benchmark::kMillisecond);

/* The run scanning behind ReadUpto and SkipChars: Arg 0 splits the text into tokens and white
   space (short runs), Arg 1 into lines (long runs). */
template <bool Plain> void BM_FindRunEnd(benchmark::State &State)
{
  using namespace character_streams_internal;
  const std::string &T = Text();
  const bool Lines = State.range(0) == 1;
  const TSetOfChars Set = Lines ? TSetOfChars{'\n'} : WhiteSpaces;
  TRunScanner S;
  PrepareRunScanner(S, Set);
  const auto *Begin = reinterpret_cast<const Byte *>(T.data());
  const Byte *End = Begin + T.size();
  for (auto _ : State) {
    Int64 Runs = 0;
    for (const Byte *P = Begin; P < End; ++Runs) {
      // A run up to the set (a token or line), then the members (white space or the line feed).
      P = Plain ? FindRunEndPlain(P, End, Set, true) : FindRunEnd(S, P, End, Set, true);
      P = Lines ? P + 1 : Plain ? FindRunEndPlain(P, End, Set, false) : FindRunEnd(S, P, End, Set, false);
    }
    benchmark::DoNotOptimize(Runs);
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(T.size()));
}
BENCHMARK(BM_FindRunEnd<false>)->Name("BM_FindRunEnd")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindRunEnd<true>)->Name("BM_FindRunEnd_Plain")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/* A lexer's per-byte loop over Window(): counts tokens (runs of non-white-space bytes). */
void BM_BufferedWindowScan(benchmark::State &State)
{
  const std::string &T = Text();
  for (auto _ : State) {
    TReadOnlyMemoryStream Source(T.data(), Int64(T.size()));
    TBufferedReadStream S(&Source, false, DefaultReadBufferSize);
    Int64 Tokens = 0;
    unsigned InToken = 0;
    for (auto W = S.Window(); !W.empty(); W = S.Window()) {
      for (Byte B : W) {
        const unsigned NotSpace = !WhiteSpaces.Contains(char(B));
        Tokens += NotSpace & (InToken ^ 1); // branch-free: token starts are unpredictable
        InToken = NotSpace;
      }
      S.Consume(Int64(W.size()));
    }
    benchmark::DoNotOptimize(Tokens);
    benchmark::DoNotOptimize(S.Line());
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(T.size()));
}
BENCHMARK(BM_BufferedWindowScan)->Unit(benchmark::kMillisecond);

/* NextToken-style: skip white space, read a token up to the next white space; report the last line. */
void BM_BufferedTokenize(benchmark::State &State)
{
  const std::string &T = Text();
  Int64 Tokens = 0;
  for (auto _ : State) {
    TReadOnlyMemoryStream Source(T.data(), Int64(T.size()));
    TBufferedReadStream S(&Source, false, DefaultReadBufferSize);
    std::string Token;
    Int64 Length = 0;
    Tokens = 0;
    for (;;) {
      Integer C = S.PeekChar();
      while (C != -1 && WhiteSpaces.Contains(char(C))) {
        S.ReadChar();
        C = S.PeekChar();
      }
      if (C == -1)
        break;
      S.ReadUpto(WhiteSpaces, Token);
      Length += Int64(Token.size());
      ++Tokens;
    }
    benchmark::DoNotOptimize(Length);
    benchmark::DoNotOptimize(S.Line());
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(T.size()));
  State.counters["tokens"] = double(Tokens);
}
BENCHMARK(BM_BufferedTokenize)->Unit(benchmark::kMillisecond);

/* The same with SkipChars for the white space. */
void BM_BufferedTokenizeSkipChars(benchmark::State &State)
{
  const std::string &T = Text();
  for (auto _ : State) {
    TReadOnlyMemoryStream Source(T.data(), Int64(T.size()));
    TBufferedReadStream S(&Source, false, DefaultReadBufferSize);
    std::string Token;
    Int64 Length = 0;
    for (;;) {
      S.SkipChars(WhiteSpaces);
      if (S.PeekChar() == -1)
        break;
      S.ReadUpto(WhiteSpaces, Token);
      Length += Int64(Token.size());
    }
    benchmark::DoNotOptimize(Length);
    benchmark::DoNotOptimize(S.Line());
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(T.size()));
}
BENCHMARK(BM_BufferedTokenizeSkipChars)->Unit(benchmark::kMillisecond);

/* Lines read whole with ReadUpto, the way line-based formats (OBJ, PLY headers) read. */
void BM_BufferedReadLines(benchmark::State &State)
{
  const std::string &T = Text();
  const TSetOfChars LineEnd{'\n'};
  for (auto _ : State) {
    TReadOnlyMemoryStream Source(T.data(), Int64(T.size()));
    TBufferedReadStream S(&Source, false, DefaultReadBufferSize);
    std::string Line;
    Int64 Length = 0;
    while (S.PeekChar() != -1) {
      S.ReadUpto(LineEnd, Line);
      Length += Int64(Line.size());
      S.ReadChar();
    }
    benchmark::DoNotOptimize(Length);
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(T.size()));
}
BENCHMARK(BM_BufferedReadLines)->Unit(benchmark::kMillisecond);

/* The per-character forms through a TPeekCharCursor, which keeps the read position in registers. */
void BM_CursorReadChar(benchmark::State &State)
{
  const std::string &T = Text();
  for (auto _ : State) {
    TReadOnlyMemoryStream Source(T.data(), Int64(T.size()));
    TBufferedReadStream S(&Source, false, DefaultReadBufferSize);
    Int64 Sum = 0;
    {
      TPeekCharCursor C(S);
      Integer Ch;
      while ((Ch = C.ReadChar()) != -1)
        Sum += Ch;
    }
    benchmark::DoNotOptimize(Sum);
    benchmark::DoNotOptimize(S.Line());
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(T.size()));
}
BENCHMARK(BM_CursorReadChar)->Unit(benchmark::kMillisecond);

void BM_CursorPeekThenRead(benchmark::State &State)
{
  const std::string &T = Text();
  for (auto _ : State) {
    TReadOnlyMemoryStream Source(T.data(), Int64(T.size()));
    TBufferedReadStream S(&Source, false, DefaultReadBufferSize);
    Int64 Digits = 0;
    TPeekCharCursor C(S);
    Integer Ch;
    while ((Ch = C.PeekChar()) != -1) {
      Digits += Ch >= '0' && Ch <= '9';
      C.ReadChar();
    }
    benchmark::DoNotOptimize(Digits);
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(T.size()));
}
BENCHMARK(BM_CursorPeekThenRead)->Unit(benchmark::kMillisecond);

/* NextToken through a cursor: white space skipped per character, the token read with ReadUpto. */
void BM_CursorTokenize(benchmark::State &State)
{
  const std::string &T = Text();
  for (auto _ : State) {
    TReadOnlyMemoryStream Source(T.data(), Int64(T.size()));
    TBufferedReadStream S(&Source, false, DefaultReadBufferSize);
    std::string Token;
    Int64 Length = 0;
    TPeekCharCursor C(S);
    for (;;) {
      Integer Ch = C.PeekChar();
      while (Ch != -1 && WhiteSpaces.Contains(char(Ch))) {
        C.ReadChar();
        Ch = C.PeekChar();
      }
      if (Ch == -1)
        break;
      C.ReadUpto(WhiteSpaces, Token);
      Length += Int64(Token.size());
    }
    benchmark::DoNotOptimize(Length);
    benchmark::DoNotOptimize(C.Line());
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(T.size()));
}
BENCHMARK(BM_CursorTokenize)->Unit(benchmark::kMillisecond);

/* The unbuffered stream on the first 8 MB, for reference. */
void BM_SimpleReadChar8MB(benchmark::State &State)
{
  const std::string &T = Text();
  const Int64 Size = 8 * 1024 * 1024;
  for (auto _ : State) {
    TReadOnlyMemoryStream Source(T.data(), Size);
    TSimplePeekCharStream S(&Source, false);
    Int64 Sum = 0;
    Integer C;
    while ((C = S.ReadChar()) != -1)
      Sum += C;
    benchmark::DoNotOptimize(Sum);
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Size);
}
BENCHMARK(BM_SimpleReadChar8MB)->Unit(benchmark::kMillisecond);

struct TVec3 {
  Single X, Y, Z;
};

constexpr Int64 AddCount = 1 << 20;

template <class T> T MakeItem(Int64 I)
{
  if constexpr (std::is_same_v<T, TVec3>)
    return TVec3{Single(I), 1, 2};
  else
    return T(I);
}

template <class T> void BM_StructListAdd(benchmark::State &State)
{
  for (auto _ : State) {
    TStructList<T> L;
    for (Int64 I = 0; I < AddCount; ++I)
      L.Add(MakeItem<T>(I));
    benchmark::DoNotOptimize(L.ItemsPointer());
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(Int64(State.iterations()) * AddCount);
}

template <class T> void BM_VectorPushBack(benchmark::State &State)
{
  for (auto _ : State) {
    std::vector<T> V;
    for (Int64 I = 0; I < AddCount; ++I)
      V.push_back(MakeItem<T>(I));
    benchmark::DoNotOptimize(V.data());
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(Int64(State.iterations()) * AddCount);
}

BENCHMARK(BM_StructListAdd<std::int32_t>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorPushBack<std::int32_t>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StructListAdd<TVec3>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VectorPushBack<TVec3>)->Unit(benchmark::kMicrosecond);

/* /dev/zero read to the end: the budget's error, after reading it in bounded pieces
   (the memory is about the budget, never a doubled buffer). */
void BM_ReadEndlessStreamToBudget(benchmark::State &State)
{
  for (auto _ : State) {
    TFileStream Zero("/dev/zero", fmOpenRead);
    try {
      benchmark::DoNotOptimize(ReadStreamToString(Zero, Limits().MaxReadToEndSize));
    } catch (const EReadError &) {
    }
  }
}
BENCHMARK(BM_ReadEndlessStreamToBudget)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
