// FormatWithDot against snprintf with the same values and the same output text.
// FormatWithDot returns a new std::string; snprintf only fills a stack buffer.
// FormatWithDot("%d"), IntToStrInBase(v, 10) and FloatToStrF(ffFixed) also beside
// std::to_chars into a stack buffer, then a new std::string of the result.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "engine/base/conversions.h"
#include "engine/base/format.h"

using namespace zelmar;

namespace {

// Must stay a power of two: the loops take the index as i & (Count - 1), which cycles without a
// division (i = 8 gives 0, i = 9 gives 1).
constexpr int Count = 8;
const int Ints[Count] = {0, 7, -42, 1234, -98765, 2147483647, 31415926, -1};
const double Floats[Count] = {0.0, 1.5, -2.25, 3.14159265358979, 1e-3, 123456.789, -0.1, 6.02214076e23};
// Values that ffFixed with precision 15 prints in fixed notation.
const double FixedFloats[Count] = {0.0, 1.5, -2.25, 3.14159265358979, 1e-3, 123456.789, -0.1, 98765.4321};
// The longest has 44 characters, so snprintf's 64-byte buffer takes each of them whole with its
// terminator.
const std::string Strings[Count] = {"",
                                    "a",
                                    "hello",
                                    "zelmar engine",
                                    "the quick brown fox",
                                    "x3d",
                                    "a somewhat longer string that needs the heap",
                                    "tin"};

void BM_FormatWithDot_d(benchmark::State &State)
{
  int i = 0;
  for (auto _ : State) {
    // The string is made and destroyed inside the round, so any heap allocation it needs is part
    // of the measured time.
    std::string s = FormatWithDot("%d", {Ints[i++ & (Count - 1)]});
    benchmark::DoNotOptimize(s);
  }
}

void BM_snprintf_d(benchmark::State &State)
{
  int i = 0;
  char buf[64];
  for (auto _ : State) {
    // Both the returned length and the buffer are marked as used, so the compiler can't drop the
    // formatting.
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof(buf), "%d", Ints[i++ & (Count - 1)]));
    benchmark::DoNotOptimize(buf);
  }
}

void BM_IntToStrInBase10(benchmark::State &State)
{
  int i = 0;
  for (auto _ : State) {
    // Takes no format string, so the gap to BM_FormatWithDot_d shows roughly what going through
    // "%d" costs.
    std::string s = IntToStrInBase(Ints[i++ & (Count - 1)], 10);
    benchmark::DoNotOptimize(s);
  }
}

void BM_to_chars_d(benchmark::State &State)
{
  int i = 0;
  for (auto _ : State) {
    char buf[24];
    // The longest int, -2147483648, takes 11 characters, so 24 bytes can't run out and the error
    // code needs no check.
    const char *end = std::to_chars(buf, buf + sizeof(buf), Ints[i++ & (Count - 1)]).ptr;
    // to_chars writes no terminator, so the length comes from the end pointer: 6 for -98765.
    std::string s(buf, static_cast<std::size_t>(end - buf));
    benchmark::DoNotOptimize(s);
  }
}

void BM_FloatToStrF_Fixed(benchmark::State &State)
{
  int i = 0;
  for (auto _ : State) {
    // The last argument asks for two decimals, matching the 2 given to to_chars in
    // BM_to_chars_fixed.
    std::string s = FloatToStrF(FixedFloats[i++ & (Count - 1)], ffFixed, 15, 2);
    benchmark::DoNotOptimize(s);
  }
}

void BM_to_chars_fixed(benchmark::State &State)
{
  int i = 0;
  for (auto _ : State) {
    // Room for any finite double: the largest has 309 digits before the point, 313 characters with
    // sign, point and two decimals.
    char buf[340];
    const char *end =
        std::to_chars(buf, buf + sizeof(buf), FixedFloats[i++ & (Count - 1)], std::chars_format::fixed, 2)
            .ptr;
    std::string s(buf, static_cast<std::size_t>(end - buf));
    benchmark::DoNotOptimize(s);
  }
}

// "%f" has two decimals in FormatWithDot, so snprintf gets "%.2f".
void BM_FormatWithDot_f(benchmark::State &State)
{
  int i = 0;
  for (auto _ : State) {
    std::string s = FormatWithDot("%f", {Floats[i++ & (Count - 1)]});
    benchmark::DoNotOptimize(s);
  }
}

void BM_snprintf_f(benchmark::State &State)
{
  int i = 0;
  char buf[64];
  for (auto _ : State) {
    // The longest result is that of 6.02214076e23: 24 digits, the point and two decimals, 27
    // characters in all.
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof(buf), "%.2f", Floats[i++ & (Count - 1)]));
    benchmark::DoNotOptimize(buf);
  }
}

// "%g" has 17 significant digits in FormatWithDot, so snprintf gets "%.17g".
void BM_FormatWithDot_g(benchmark::State &State)
{
  int i = 0;
  for (auto _ : State) {
    std::string s = FormatWithDot("%g", {Floats[i++ & (Count - 1)]});
    benchmark::DoNotOptimize(s);
  }
}

void BM_snprintf_g(benchmark::State &State)
{
  int i = 0;
  char buf[64];
  for (auto _ : State) {
    // 17 significant digits are enough to read any double back exactly, and they show its binary
    // rounding: -0.1 prints as -0.10000000000000001.
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof(buf), "%.17g", Floats[i++ & (Count - 1)]));
    benchmark::DoNotOptimize(buf);
  }
}

void BM_FormatWithDot_s(benchmark::State &State)
{
  int i = 0;
  for (auto _ : State) {
    std::string s = FormatWithDot("%s", {Strings[i++ & (Count - 1)]});
    benchmark::DoNotOptimize(s);
  }
}

void BM_snprintf_s(benchmark::State &State)
{
  int i = 0;
  char buf[64];
  for (auto _ : State) {
    // A std::string can't go through C varargs, so snprintf gets the pointer and has to look for
    // the terminator itself.
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof(buf), "%s", Strings[i++ & (Count - 1)].c_str()));
    benchmark::DoNotOptimize(buf);
  }
}

// A typical log line mixing the four.
void BM_FormatWithDot_mixed(benchmark::State &State)
{
  int i = 0;
  for (auto _ : State) {
    // One step per round; the other arguments take shifted entries, wrapped by the same mask. For
    // k = 7 the second integer is Ints[0] and the last number Floats[10 & 7], that is Floats[2].
    const int k = i++ & (Count - 1);
    std::string s = FormatWithDot("%s: %d x %d, %f s (%g)", {Strings[k], Ints[k], Ints[(k + 1) & (Count - 1)],
                                                             Floats[k], Floats[(k + 3) & (Count - 1)]});
    benchmark::DoNotOptimize(s);
  }
}

void BM_snprintf_mixed(benchmark::State &State)
{
  int i = 0;
  // Even the longest entry in every place makes 113 characters plus 12 of fixed text, 125 in all,
  // so nothing is cut off.
  char buf[256];
  for (auto _ : State) {
    const int k = i++ & (Count - 1);
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof(buf), "%s: %d x %d, %.2f s (%.17g)",
                                           Strings[k].c_str(), Ints[k], Ints[(k + 1) & (Count - 1)],
                                           Floats[k], Floats[(k + 3) & (Count - 1)]));
    benchmark::DoNotOptimize(buf);
  }
}

} // namespace

// Benchmarks run in the order they are registered, so each engine function is reported next to its
// counterparts. Keep a new pair together here.
BENCHMARK(BM_FormatWithDot_d);
BENCHMARK(BM_snprintf_d);
BENCHMARK(BM_IntToStrInBase10);
BENCHMARK(BM_to_chars_d);
BENCHMARK(BM_FloatToStrF_Fixed);
BENCHMARK(BM_to_chars_fixed);
BENCHMARK(BM_FormatWithDot_f);
BENCHMARK(BM_snprintf_f);
BENCHMARK(BM_FormatWithDot_g);
BENCHMARK(BM_snprintf_g);
BENCHMARK(BM_FormatWithDot_s);
BENCHMARK(BM_snprintf_s);
BENCHMARK(BM_FormatWithDot_mixed);
BENCHMARK(BM_snprintf_mixed);
