// An MFVec3f of 3 million values (about 40 MB of classic text): parsing it with the
// field, beside a bare std::from_chars loop over the same numbers, and writing it
// back. Each reports the text's bytes per second.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/streams.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"

using namespace zelmar;

namespace {

struct TGenerated {
  std::string Text;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Numbers; // offset and length
};

const TGenerated &Generated()
{
  static const TGenerated Result = [] {
    TGenerated G;
    std::uint32_t Seed = 4321;
    auto Next = [&Seed] {
      Seed = Seed * 1664525u + 1013904223u;
      return Seed >> 8;
    };
    G.Text = "[\n";
    for (int i = 0; i < 1000000; ++i) {
      for (int c = 0; c < 3; ++c) {
        const std::string N =
            std::to_string(int(Next() % 2000) - 1000) + "." + std::to_string(Next() % 1000000);
        G.Numbers.emplace_back(std::uint32_t(G.Text.size()), std::uint32_t(N.size()));
        G.Text += N;
        G.Text += c < 2 ? " " : ",\n";
      }
    }
    G.Text += "]\n";
    return G;
  }();
  return Result;
}

void BM_ParseMFVec3f(benchmark::State &State)
{
  const TGenerated &G = Generated();
  TMFVec3f Field(nullptr, false, "point");
  TX3DReader Reader("", {3, 3});
  for (auto _ : State) {
    TX3DLexer Lexer(G.Text, {3, 3});
    Field.ParseValue(Lexer, Reader);
    benchmark::DoNotOptimize(Field.Items().ItemsPointer());
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(G.Text.size()));
  State.counters["items"] = double(Field.Count());
}
BENCHMARK(BM_ParseMFVec3f)->Unit(benchmark::kMillisecond);

/* The same numbers as the value of an XML attribute (no brackets), read into a new field
   each time: the list's storage made as it is read. */
void BM_ParseXMLAttributeMFVec3f(benchmark::State &State)
{
  const TGenerated &G = Generated();
  const std::string_view Text = std::string_view(G.Text).substr(2, G.Text.size() - 4);
  TX3DReader Reader("", {3, 3});
  Int64 Count = 0;
  for (auto _ : State) {
    TMFVec3f Field(nullptr, false, "point");
    Field.ParseXMLAttribute(Text, Reader);
    benchmark::DoNotOptimize(Field.Items().ItemsPointer());
    Count = Field.Count();
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(Text.size()));
  State.counters["items"] = double(Count);
}
BENCHMARK(BM_ParseXMLAttributeMFVec3f)->Unit(benchmark::kMillisecond);

void BM_FromCharsSameNumbers(benchmark::State &State)
{
  const TGenerated &G = Generated();
  for (auto _ : State) {
    double Sum = 0;
    for (const auto &[Offset, Length] : G.Numbers) {
      float V;
      std::from_chars(G.Text.data() + Offset, G.Text.data() + Offset + Length, V);
      Sum += V;
    }
    benchmark::DoNotOptimize(Sum);
  }
  State.SetBytesProcessed(Int64(State.iterations()) * Int64(G.Text.size()));
}
BENCHMARK(BM_FromCharsSameNumbers)->Unit(benchmark::kMillisecond);

void BM_WriteMFVec3f(benchmark::State &State)
{
  const TGenerated &G = Generated();
  TMFVec3f Field(nullptr, false, "point");
  TX3DReader Reader("", {3, 3});
  TX3DLexer Lexer(G.Text, {3, 3});
  Field.ParseValue(Lexer, Reader);
  Int64 Bytes = 0;
  for (auto _ : State) {
    TStringStream S;
    TX3DWriter W(S, {3, 3}, xeClassic);
    Field.SaveToStreamValue(W);
    Bytes += S.Size();
  }
  State.SetBytesProcessed(Bytes);
}
BENCHMARK(BM_WriteMFVec3f)->Unit(benchmark::kMillisecond);

// The same into one stream used again (its memory already there), and the float
// formatting alone: what the writing costs besides growing fresh memory.
void BM_WriteMFVec3fReusedStream(benchmark::State &State)
{
  const TGenerated &G = Generated();
  TMFVec3f Field(nullptr, false, "point");
  TX3DReader Reader("", {3, 3});
  TX3DLexer Lexer(G.Text, {3, 3});
  Field.ParseValue(Lexer, Reader);
  TStringStream S;
  Int64 Bytes = 0;
  for (auto _ : State) {
    S.SetSize(0);
    TX3DWriter W(S, {3, 3}, xeClassic);
    Field.SaveToStreamValue(W);
    Bytes += S.Size();
  }
  State.SetBytesProcessed(Bytes);
}
BENCHMARK(BM_WriteMFVec3fReusedStream)->Unit(benchmark::kMillisecond);

void BM_FormatFloats(benchmark::State &State)
{
  const TGenerated &G = Generated();
  std::vector<float> Values;
  for (const auto &[Offset, Length] : G.Numbers) {
    float V;
    std::from_chars(G.Text.data() + Offset, G.Text.data() + Offset + Length, V);
    Values.push_back(V);
  }
  std::string Text;
  Int64 Bytes = 0;
  for (auto _ : State) {
    Text.clear();
    for (float V : Values) {
      AppendX3DFloat(Text, V);
      Text += ' ';
    }
    Bytes += Int64(Text.size());
  }
  State.SetBytesProcessed(Bytes);
}
BENCHMARK(BM_FormatFloats)->Unit(benchmark::kMillisecond);

} // namespace
