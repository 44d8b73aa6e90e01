#include "game/game_random.h"

#include <chrono>

namespace zelmar::game {

namespace {

constexpr QWord Multiplier = 6364136223846793005ull;
constexpr QWord Increment = (54ull << 1) | 1u;

// Seeded with 0 until the view seeds it (constant-initialised: no start-up work).
QWord State = 0x853c49e6748fea9bull;

void Step()
{
  State = State * Multiplier + Increment;
}

} // namespace

void SetGameRandomSeed(Int64 Seed)
{
  State = 0;
  Step();
  State += static_cast<QWord>(Seed);
  Step();
}

void RandomizeGame()
{
  const auto Now = std::chrono::system_clock::now().time_since_epoch();
  SetGameRandomSeed(std::chrono::duration_cast<std::chrono::microseconds>(Now).count());
}

Cardinal GameRandomNext()
{
  const QWord Old = State;
  Step();
  const Cardinal XorShifted = static_cast<Cardinal>(((Old >> 18u) ^ Old) >> 27u);
  const Cardinal Rot = static_cast<Cardinal>(Old >> 59u);
  return (XorShifted >> Rot) | (XorShifted << ((32u - Rot) & 31u));
}

Single GameRandom()
{
  return static_cast<Single>(GameRandomNext() >> 8) * 0x1p-24f;
}

Integer GameRandomInt(Integer N)
{
  if (N <= 0)
    return 0;
  const Cardinal Bound = static_cast<Cardinal>(N);
  // 2^32 mod Bound: the outputs below it would make the low values likelier.
  const Cardinal Threshold = (0u - Bound) % Bound;
  for (;;) {
    const Cardinal X = GameRandomNext();
    if (X >= Threshold)
      return static_cast<Integer>(X % Bound);
  }
}

} // namespace zelmar::game
