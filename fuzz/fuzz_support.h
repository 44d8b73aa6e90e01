#pragma once
// Shared by the libFuzzer targets: engine start-up once per process, and a
// small reader that splits the fuzzer's bytes into parameters and payload.
//
// A target lets the engine's own exceptions (zelmar::Exception) end one input:
// that is the documented reaction to bad data. Anything else (a crash, a
// sanitizer report, a foreign exception, a failed ZELMAR_FUZZ_CHECK) is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/engine_initialization.h"

namespace zelmar::fuzz {

/* Starts the engine libraries the target links (no log target: warnings stay
   in memory). Once per process; the process ends without shutting them down. */
inline void InitializeEngine()
{
  static char Name[] = "zelmar-fuzz";
  static char *Argv[] = {Name, nullptr};
  InitializeZelmarEngine(1, Argv);
}

/* Consumes the fuzzer's bytes from the front. */
class TFuzzInput {
public:
  TFuzzInput(const std::uint8_t *Data, std::size_t Size) : FData(Data), FSize(Size) {}

  bool Empty() const { return FSize == 0; }
  std::size_t Remaining() const { return FSize; }
  /* One byte, 0 when none is left. */
  std::uint8_t Byte()
  {
    if (FSize == 0)
      return 0;
    --FSize;
    return *FData++;
  }
  bool Bool() { return (Byte() & 1) != 0; }
  /* A string that ends at the next Separator byte (consumed) or at the end. */
  std::string Until(char Separator)
  {
    std::size_t N = 0;
    while (N < FSize && FData[N] != static_cast<std::uint8_t>(Separator))
      ++N;
    std::string S(reinterpret_cast<const char *>(FData), N);
    const std::size_t Taken = N < FSize ? N + 1 : N;
    FData += Taken;
    FSize -= Taken;
    return S;
  }
  /* Everything left. */
  std::string Rest()
  {
    std::string S(reinterpret_cast<const char *>(FData), FSize);
    FData += FSize;
    FSize = 0;
    return S;
  }

private:
  const std::uint8_t *FData;
  std::size_t FSize;
};

[[noreturn]] inline void CheckFailed(const char *Condition, const char *File, int Line)
{
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", File, Line, Condition);
  std::abort();
}

} // namespace zelmar::fuzz

/* An invariant of the code under test: aborts (a finding) when false. */
#define ZELMAR_FUZZ_CHECK(Condition)                                                                         \
  do {                                                                                                       \
    if (!(Condition))                                                                                        \
      ::zelmar::fuzz::CheckFailed(#Condition, __FILE__, __LINE__);                                           \
  } while (false)
