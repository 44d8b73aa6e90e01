#pragma once
// TX3DTime: the timestamp of an X3D event, the world time paired with the scene's
// event counter, so that timestamps handed out within one frame still increase.

#include <limits>

#include "engine/base/base_types.h"

namespace zelmar {

struct TX3DTime {
  /* The world time in seconds. */
  Double Seconds = 0;
  /* The scene's event counter when the timestamp was made (compared unsigned). */
  Cardinal PlusTicks = 0;
};

// Lexicographic order on (Seconds, PlusTicks). A NaN in Seconds makes every
// comparison false. There is deliberately no equality. The seconds are compared for
// equality first: events of one frame share them, and one compare then decides.
constexpr bool operator>(const TX3DTime &A, const TX3DTime &B)
{
  return A.Seconds == B.Seconds ? A.PlusTicks > B.PlusTicks : A.Seconds > B.Seconds;
}
constexpr bool operator>=(const TX3DTime &A, const TX3DTime &B)
{
  return A.Seconds == B.Seconds ? A.PlusTicks >= B.PlusTicks : A.Seconds > B.Seconds;
}
constexpr bool operator<(const TX3DTime &A, const TX3DTime &B)
{
  return A.Seconds == B.Seconds ? A.PlusTicks < B.PlusTicks : A.Seconds < B.Seconds;
}
constexpr bool operator<=(const TX3DTime &A, const TX3DTime &B)
{
  return A.Seconds == B.Seconds ? A.PlusTicks <= B.PlusTicks : A.Seconds < B.Seconds;
}

/* The timestamp before every other: the most negative finite double and 0 ticks. */
inline constexpr TX3DTime OldestX3DTime{-std::numeric_limits<Double>::max(), 0};

} // namespace zelmar
