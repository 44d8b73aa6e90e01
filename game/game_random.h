#pragma once
// The game's one pseudo-random generator: every random choice of the game
// (wave themes, twists, spawn order, pitches, effects) draws from it, so a
// fixed seed replays a game exactly. It is separate from the engine's
// generator so that engine code drawing numbers never shifts the game's
// sequence. Main thread only.
//
// Algorithm: PCG32 (PCG-XSH-RR, 64-bit state, 32-bit output; M. E. O'Neill,
// "PCG: A Family of Simple Fast Space-Efficient Statistically Good Algorithms
// for Random Number Generation", 2014):
//   step:   State := State * 6364136223846793005 + Increment   (mod 2^64)
//   output: rotate-right-32(((Old >> 18) xor Old) >> 27, Old >> 59), Old the state before the step
// Seeding follows the reference pcg32_srandom_r(Seed, 54): State := 0,
// Increment := (54 << 1) | 1, step, State += Seed, step.
// Reals: the top 24 bits of one output times 2^-24, uniform in [0, 1) and
// exact in a 32-bit float. Integers below N: rejection of the outputs below
// 2^32 mod N, then the output mod N, so every value is equally likely.

#include "engine/base/base_types.h"

namespace zelmar::game {

/* Restarts the generator from Seed (the 64 bits of its two's complement). */
void SetGameRandomSeed(Int64 Seed);
/* Seeds the generator from the clock (microseconds of the wall clock). */
void RandomizeGame();
/* Uniform real in [0, 1). */
Single GameRandom();
/* Uniform integer in [0, N); 0 when N <= 0. */
Integer GameRandomInt(Integer N);
/* The raw 32-bit output (for tests of the algorithm). */
Cardinal GameRandomNext();

} // namespace zelmar::game
