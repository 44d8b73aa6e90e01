// The classic-encoding lexer over a 50 MB generated X3D file (numbers, names,
// brackets, strings, comments), beside a bare std::from_chars loop over the same
// numbers of the same text. Both report the file's bytes per second.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/character_streams.h"
#include "engine/base/streams.h"
#include "engine/x3d/fields/x3d_lexer.h"

using namespace zelmar;

namespace {

// Numbers holds offsets, not pointers, so its entries stay valid when Text reallocates while
// growing or is moved. 32 bits are enough for a text of about 50 MB.
struct TGenerated {
  std::string Text;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Numbers; // offset and length of every number
};

/* 50 MB shaped like geometry-heavy X3D: transforms, coordinate lists, index lists. */
const TGenerated &Generated()
{
  // Built once, on the first call, and shared by both benchmarks. Each fetches it before its
  // timing loop, so generation is not measured.
  static const TGenerated Result = [] {
    TGenerated G;
    std::string &T = G.Text;
    const std::size_t Size = 50u * 1024 * 1024;
    T.reserve(Size + 4096);
    std::uint32_t Seed = 12345;
    auto Next = [&Seed] {
      // Unsigned wrap-around gives the modulus 2^32, and the fixed seed gives the same text on
      // every run. The low 8 bits are dropped because they repeat with short periods.
      Seed = Seed * 1664525u + 1013904223u;
      return Seed >> 8;
    };
    auto Number = [&](const std::string &S) {
      // The offset must be taken before S is appended; afterwards T.size() would be the number's
      // end.
      G.Numbers.emplace_back(std::uint32_t(T.size()), std::uint32_t(S.size()));
      T += S;
    };
    auto Float = [&] {
      // The whole part runs from -1000 to 999 and the fraction is not zero-padded: draws of 1250
      // and 42 give "250.42".
      std::string S = std::to_string(int(Next() % 2000) - 1000);
      S += '.';
      S += std::to_string(Next() % 100000);
      Number(S);
    };
    T += "#X3D V3.2 utf8\nPROFILE Interchange\n";
    unsigned Shape = 0;
    // Tested only between shapes, so the last shape is always complete and the text ends somewhat
    // past Size.
    while (T.size() < Size) {
      T += "DEF Shape_" + std::to_string(Shape++) + " Transform {\n  translation ";
      for (int i = 0; i < 3; ++i) {
        Float();
        T += ' ';
      }
      T += "\n  children Shape { # a shape\n    appearance Appearance { texture ImageTexture { url \"tex_" +
           std::to_string(Shape) +
           ".png\" } }\n    geometry IndexedFaceSet {\n      coord Coordinate { point [\n";
      for (int p = 0; p < 300; ++p) {
        T += "        ";
        for (int i = 0; i < 3; ++i) {
          Float();
          T += i == 2 ? ",\n" : " ";
        }
      }
      T += "      ] }\n      coordIndex [ ";
      for (int f = 0; f < 200; ++f) {
        for (int i = 0; i < 3; ++i) {
          Number(std::to_string(Next() % 300));
          T += ' ';
        }
        // -1 ends each face, here a triangle of three indices into the 300 points.
        Number("-1");
        T += f % 8 == 7 ? "\n" : " ";
      }
      T += "]\n    }\n  }\n}\n";
    }
    return G;
  }();
  return Result;
}

void BM_LexClassicFile(benchmark::State &State)
{
  const TGenerated &G = Generated();
  for (auto _ : State) {
    // Declared before the lexer that reads through it, so it is destroyed after it.
    TReadOnlyMemoryStream Source(G.Text.data(), static_cast<Int64>(G.Text.size()));
    TX3DLexer L(std::make_unique<TBufferedReadStream>(&Source, false));
    std::size_t Tokens = 0;
    double Sum = 0;
    while (L.NextToken() != vtEnd) {
      ++Tokens;
      Sum += L.TokenDouble(); // what the double fields take
    }
    benchmark::DoNotOptimize(Tokens);
    benchmark::DoNotOptimize(Sum);
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * G.Text.size()));
}
BENCHMARK(BM_LexClassicFile)->Unit(benchmark::kMillisecond);

void BM_FromCharsSameNumbers(benchmark::State &State)
{
  const TGenerated &G = Generated();
  for (auto _ : State) {
    double Sum = 0;
    for (const auto &[Offset, Length] : G.Numbers) {
      double V;
      // V has no initial value and the result is not checked, so every recorded range must be
      // exactly one number, without spaces or a plus sign.
      std::from_chars(G.Text.data() + Offset, G.Text.data() + Offset + Length, V);
      Sum += V;
    }
    benchmark::DoNotOptimize(Sum);
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * G.Text.size()));
}
BENCHMARK(BM_FromCharsSameNumbers)->Unit(benchmark::kMillisecond);

} // namespace
