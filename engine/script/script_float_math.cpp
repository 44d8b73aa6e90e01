#include "engine/script/script_float_math.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace zelmar {

namespace {

// The routines below read only double constants and keep every extended
// intermediate in x87 registers: on current processors loading or storing an
// 80-bit value costs several times an arithmetic operation, so the only 80-bit
// access is the argument itself.

/* sin(j / 64) and cos(j / 64) for j = 0 .. 51 as a double rounded to nearest
   plus the rest rounded to double (together within 2^-106 of the exact value;
   derived from 300-bit computations). */
struct TSinCosEntry {
  double SinHigh, SinLow, CosHigh, CosLow;
  /* SinHigh and CosHigh again, for the double computations: with their own
     copies the compiler loads each straight into the registers that use it,
     instead of moving one value between SSE and x87 registers through memory. */
  double SinHighCopy, CosHighCopy;
};

constexpr TSinCosEntry SinCosTable[52] = {
    {0x0p+0, 0x0p+0, 0x1p+0, 0x0p+0, 0x0p+0, 0x1p+0},
    {0x1.fffaaaaeeeed5p-7, -0x1.2ab639a9f0776p-63, 0x1.fff000155549fp-1, 0x1.28a28a03a5ef3p-55,
     0x1.fffaaaaeeeed5p-7, 0x1.fff000155549fp-1},
    {0x1.ffeaaaeeee86fp-6, -0x1.cd406fb224ae2p-60, 0x1.ffc00155527d3p-1, -0x1.3b54492d89b5bp-55,
     0x1.ffeaaaeeee86fp-6, 0x1.ffc00155527d3p-1},
    {0x1.7fdc01032fba9p-5, -0x1.599bdf46e997ap-59, 0x1.ff7006bfdf99fp-1, -0x1.8b3b560648d5fp-56,
     0x1.7fdc01032fba9p-5, 0x1.ff7006bfdf99fp-1},
    {0x1.ffaaaeeed4edbp-5, -0x1.2d16d32684b69p-59, 0x1.ff0015549f4d3p-1, 0x1.328387b99426fp-55,
     0x1.ffaaaeeed4edbp-5, 0x1.ff0015549f4d3p-1},
    {0x1.3facb12d1755bp-4, -0x1.921915299468bp-58, 0x1.fe7034129ef6fp-1, -0x1.cbf4337c96f97p-57,
     0x1.3facb12d1755bp-4, 0x1.fe7034129ef6fp-1},
    {0x1.7f701032550e4p-4, 0x1.afc2d1800501ap-60, 0x1.fdc06bf7e6b9bp-1, 0x1.31902b535f8dbp-55,
     0x1.7f701032550e4p-4, 0x1.fdc06bf7e6b9bp-1},
    {0x1.bf1b78568391dp-4, 0x1.e91841dea4cc8p-58, 0x1.fcf0c800e99b1p-1, 0x1.ea3d786d186acp-57,
     0x1.bf1b78568391dp-4, 0x1.fcf0c800e99b1p-1},
    {0x1.feaaeee86ee36p-4, -0x1.afcb2bcc6f03bp-59, 0x1.fc015527d5bd3p-1, 0x1.b68f35094efb8p-55,
     0x1.feaaeee86ee36p-4, 0x1.fc015527d5bd3p-1},
    {0x1.1f0d3d7afceafp-3, -0x1.6ef95099769a5p-57, 0x1.faf22263c4bd3p-1, -0x1.52ace133a2769p-58,
     0x1.1f0d3d7afceafp-3, 0x1.faf22263c4bd3p-1},
    {0x1.3eb312c5d66cbp-3, 0x1.47d666b66cb91p-57, 0x1.f9c340a7cc428p-1, 0x1.c5b6b063b7462p-55,
     0x1.3eb312c5d66cbp-3, 0x1.f9c340a7cc428p-1},
    {0x1.5e44fcfa126f3p-3, -0x1.6f443063f89b6p-57, 0x1.f874c2e1eecf6p-1, -0x1.c6514e1332b16p-55,
     0x1.5e44fcfa126f3p-3, 0x1.f874c2e1eecf6p-1},
    {0x1.7dc102fbaf2b5p-3, 0x1.5ab50e23c97c3p-59, 0x1.f706bdf9ece1cp-1, -0x1.698c80c36dcb4p-55,
     0x1.7dc102fbaf2b5p-3, 0x1.f706bdf9ece1cp-1},
    {0x1.9d252d0cec312p-3, 0x1.9c43d80b1137dp-58, 0x1.f57948cff6797p-1, 0x1.e3a0d3e03b1d4p-57,
     0x1.9d252d0cec312p-3, 0x1.f57948cff6797p-1},
    {0x1.bc6f84edc6199p-3, 0x1.9c1a56a7b0cabp-57, 0x1.f3cc7c3b3d16ep-1, -0x1.21a3ad28a3494p-57,
     0x1.bc6f84edc6199p-3, 0x1.f3cc7c3b3d16ep-1},
    {0x1.db9e15fb5a5dp-3, -0x1.32e20d6cc6fc2p-57, 0x1.f20073086649fp-1, 0x1.b940416c1984bp-56,
     0x1.db9e15fb5a5dp-3, 0x1.f20073086649fp-1},
    {0x1.faaeed4f31577p-3, -0x1.15d88508e32b8p-57, 0x1.f01549f7deea1p-1, 0x1.d3c1e99e5cafdp-55,
     0x1.faaeed4f31577p-3, 0x1.f01549f7deea1p-1},
    {0x1.0cd00cef36436p-2, -0x1.9fb0a0c93e2b4p-56, 0x1.ee0b1fbc0f11cp-1, -0x1.bfd2380bbc3b1p-59,
     0x1.0cd00cef36436p-2, 0x1.ee0b1fbc0f11cp-1},
    {0x1.1c37d64c6b876p-2, 0x1.46076fe0dcff4p-56, 0x1.ebe214f76efa8p-1, -0x1.02f9f12ba543ep-55,
     0x1.1c37d64c6b876p-2, 0x1.ebe214f76efa8p-1},
    {0x1.2b8ddc43eb49fp-2, 0x1.1553899f2d807p-57, 0x1.e99a4c3a7cd83p-1, -0x1.2264b1bc53ce8p-55,
     0x1.2b8ddc43eb49fp-2, 0x1.e99a4c3a7cd83p-1},
    {0x1.3ad129769d3d8p-2, 0x1.03d550487839ap-63, 0x1.e733ea0193d4p-1, -0x1.6428b3546ce13p-55,
     0x1.3ad129769d3d8p-2, 0x1.e733ea0193d4p-1},
    {0x1.4a00c9b0f3d2p-2, 0x1.823ba6bb08eadp-56, 0x1.e4af14b2a449cp-1, -0x1.68ca02e8a6833p-55,
     0x1.4a00c9b0f3d2p-2, 0x1.e4af14b2a449cp-1},
    {0x1.591bc9fa2f597p-2, 0x1.7c74bac3fe0cbp-57, 0x1.e20bf49acd6c1p-1, -0x1.660aec7ef636bp-58,
     0x1.591bc9fa2f597p-2, 0x1.e20bf49acd6c1p-1},
    {0x1.682138a38d7f7p-2, -0x1.d889202444aadp-56, 0x1.df4ab3ebd875ep-1, -0x1.e2d8a7e6736c4p-55,
     0x1.682138a38d7f7p-2, 0x1.df4ab3ebd875ep-1},
    {0x1.7710255764214p-2, -0x1.6ead7314bb6cep-57, 0x1.dc6b7eb995912p-1, 0x1.4b364776dcd35p-58,
     0x1.7710255764214p-2, 0x1.dc6b7eb995912p-1},
    {0x1.85e7a12826949p-2, 0x1.8a40e9b5facep-56, 0x1.d96e82f71a9dcp-1, 0x1.ff61bd5d2039dp-55,
     0x1.85e7a12826949p-2, 0x1.d96e82f71a9dcp-1},
    {0x1.94a6be9f546c5p-2, -0x1.69ce13e683f58p-56, 0x1.d653f073e404p-1, -0x1.76236434bec37p-55,
     0x1.94a6be9f546c5p-2, 0x1.d653f073e404p-1},
    {0x1.a34c91cc50ccap-2, -0x1.a310e3b50cecdp-58, 0x1.d31bf8d8d7c06p-1, 0x1.e60dd3089cbddp-56,
     0x1.a34c91cc50ccap-2, 0x1.d31bf8d8d7c06p-1},
    {0x1.b1d8305321617p-2, -0x1.ae242cb99f519p-56, 0x1.cfc6cfa52ad9fp-1, 0x1.8b5b5508f2a0dp-55,
     0x1.b1d8305321617p-2, 0x1.cfc6cfa52ad9fp-1},
    {0x1.c048b17b140a3p-2, 0x1.19fe6757e9fa7p-57, 0x1.cc54aa2b2972ep-1, 0x1.4ee162ba83a98p-57,
     0x1.c048b17b140a3p-2, 0x1.cc54aa2b2972ep-1},
    {0x1.ce9d2e3d4a51fp-2, -0x1.2fc8a12dae298p-57, 0x1.c8c5bf8ce1a84p-1, 0x1.ab3d1a1590123p-56,
     0x1.ce9d2e3d4a51fp-2, 0x1.c8c5bf8ce1a84p-1},
    {0x1.dcd4c15329c9ap-2, 0x1.0d4c6e171fd9ap-56, 0x1.c51a48b8b175ep-1, -0x1.1bbb43b9aa88p-57,
     0x1.dcd4c15329c9ap-2, 0x1.c51a48b8b175ep-1},
    {0x1.eaee8744b05fp-2, -0x1.789b43c9b027dp-58, 0x1.c1528065b7d5p-1, -0x1.892111312e828p-55,
     0x1.eaee8744b05fp-2, 0x1.c1528065b7d5p-1},
    {0x1.f8e99e76abc97p-2, 0x1.9d950af2d00a3p-58, 0x1.bd6ea310294f5p-1, 0x1.31bbcc88c109dp-56,
     0x1.f8e99e76abc97p-2, 0x1.bd6ea310294f5p-1},
    {0x1.0362939c69955p-1, -0x1.2d8cd78397b01p-55, 0x1.b96eeef58840ep-1, 0x1.45a3cc78fadep-58,
     0x1.0362939c69955p-1, 0x1.b96eeef58840ep-1},
    {0x1.0a4021e9e1001p-1, -0x1.6f643a13914f6p-55, 0x1.b553a410c104ep-1, 0x1.8ff7947027a15p-58,
     0x1.0a4021e9e1001p-1, 0x1.b553a410c104ep-1},
    {0x1.110d0c4b69c3bp-1, 0x1.d918998809981p-55, 0x1.b11d04162a4c6p-1, 0x1.1dd561efbc0c2p-56,
     0x1.110d0c4b69c3bp-1, 0x1.b11d04162a4c6p-1},
    {0x1.17c8e5f2eedbp-1, 0x1.35e57102e2488p-57, 0x1.accb526f69de5p-1, 0x1.8fb6a8dd6b6ccp-55,
     0x1.17c8e5f2eedbp-1, 0x1.accb526f69de5p-1},
    {0x1.1e7343236574cp-1, 0x1.22a3fa4f41d5ap-56, 0x1.a85ed4373e02dp-1, 0x1.9be06385ec792p-57,
     0x1.1e7343236574cp-1, 0x1.a85ed4373e02dp-1},
    {0x1.250bb93788bbbp-1, 0x1.ea3d02457bccep-56, 0x1.a3d7d0352bdcfp-1, -0x1.68dbaeca19669p-55,
     0x1.250bb93788bbbp-1, 0x1.a3d7d0352bdcfp-1},
    {0x1.2b91dea88421ep-1, -0x1.fa371db216abp-55, 0x1.9f368ed912f85p-1, -0x1.1d200c5791606p-55,
     0x1.2b91dea88421ep-1, 0x1.9f368ed912f85p-1},
    {0x1.32054b148bc4fp-1, 0x1.f6b42095a135bp-55, 0x1.9a7b5a36a6514p-1, 0x1.722cfcc9fa7a9p-55,
     0x1.32054b148bc4fp-1, 0x1.9a7b5a36a6514p-1},
    {0x1.386597456282bp-1, -0x1.10fada93b07a8p-56, 0x1.95a67e00cb1fdp-1, -0x1.0befda21f862dp-55,
     0x1.386597456282bp-1, 0x1.95a67e00cb1fdp-1},
    {0x1.3eb25d36cd53ap-1, -0x1.be570e1570fcp-58, 0x1.90b84784ddaf7p-1, -0x1.0feb10ab93b87p-56,
     0x1.3eb25d36cd53ap-1, 0x1.90b84784ddaf7p-1},
    {0x1.44eb381cf386bp-1, -0x1.3ed6c1e6a5505p-55, 0x1.8bb105a5dc9p-1, 0x1.863e03e9474c1p-55,
     0x1.44eb381cf386bp-1, 0x1.8bb105a5dc9p-1},
    {0x1.4b0fc46aab761p-1, 0x1.0da05738cc59cp-61, 0x1.869108d77a6c6p-1, 0x1.338ffe2bfe9ddp-56,
     0x1.4b0fc46aab761p-1, 0x1.869108d77a6c6p-1},
    {0x1.511f9fd7b351cp-1, -0x1.5c0e861c48831p-55, 0x1.8158a31916d5dp-1, -0x1.de8b90b8228dep-57,
     0x1.511f9fd7b351cp-1, 0x1.8158a31916d5dp-1},
    {0x1.571a6966d59b3p-1, 0x1.c843b4d0fb197p-58, 0x1.7c0827f09e54fp-1, -0x1.c73d6d72aee68p-57,
     0x1.571a6966d59b3p-1, 0x1.7c0827f09e54fp-1},
    {0x1.5cffc16bf8f0dp-1, 0x1.96cb370eb578ap-55, 0x1.769fec655211fp-1, -0x1.827d5cf8c68c5p-57,
     0x1.5cffc16bf8f0dp-1, 0x1.769fec655211fp-1},
    {0x1.62cf49921ac79p-1, -0x1.edd9855b6241ap-55, 0x1.712046fa77678p-1, 0x1.425b0a5029c81p-55,
     0x1.62cf49921ac79p-1, 0x1.712046fa77678p-1},
    {0x1.6888a4e134b2fp-1, -0x1.6b7d37644d5e6p-55, 0x1.6b898fa9efb5dp-1, 0x1.15ac786ccf4b2p-56,
     0x1.6888a4e134b2fp-1, 0x1.6b898fa9efb5dp-1},
    {0x1.6e2b77c40bde1p-1, -0x1.0e729857fad53p-56, 0x1.65dc1fdeb8cbap-1, -0x1.97c1b47337c77p-58,
     0x1.6e2b77c40bde1p-1, 0x1.65dc1fdeb8cbap-1},
};

// pi/2 as P1 + P2 + P3 (P3 rounded to double, 133 bits in all): P1 and P2
// have 40 significant bits each, so K * P1 and K * P2 are exact for integers K
// below 2^24.
constexpr double PiOver2Part1 = 0xC90FDAA221000000p-63;
constexpr double PiOver2Part2 = 0xD18469898C000000p-104;
constexpr double PiOver2Part3 = 0xC51701B839A25205p-144;
constexpr double TwoOverPi = 0.63661977236758134;
// Slightly below pi/4: arguments up to it need no reduction.
constexpr double PiOver4 = 0.78539816339744828;
// Adding and subtracting it rounds a value below 2^62 in magnitude to an integer.
constexpr double RoundingShift = 0x1.8p63;
// The same to a multiple of 1/64, for values below 2^56.
constexpr double TableShift = 0x1.8p57;
// Above it the reduction below loses precision: the C library takes over.
constexpr double ReductionLimit = 1048576.0;
// A reduced argument this small may have lost bits to cancellation.
constexpr double SmallestReduced = 0x1p-30;

/* For 0 <= T <= pi/4 plus a rounding error and a tiny Low: T = j / 64 + D with
   |D| <= 1/128, and sin(a + D) = sin a + cos a * D + sin a * (cos D - 1) +
   cos a * (sin D - D), cos(a + D) = cos a - sin a * D + cos a * (cos D - 1) -
   sin a * (sin D - D). The first two terms are computed in extended
   precision; the others are below 2^-14 of the result, so they are computed
   in double precision (SSE registers, shorter latencies than x87 ones), and
   their series end where the next term falls below 2^-70 of the result. */
struct TKernelParts {
  const TSinCosEntry *E;
  Extended D;
  double d, z;
  /* (sin D - D) / D^3 and (cos D - 1) / D^2. */
  double SinSeries, CosSeries;
};

/* The parts for the entry E and D (d: D rounded to double). */
[[gnu::always_inline]] inline TKernelParts KernelParts(const TSinCosEntry *E, Extended D, double d)
{
  TKernelParts P;
  P.E = E;
  P.D = D;
  P.d = d;
  P.z = d * d;
  const double z2 = P.z * P.z;
  P.SinSeries = (-1.0 / 6 + P.z * (1.0 / 120)) + z2 * (-1.0 / 5040);
  P.CosSeries = (-0.5 + P.z * (1.0 / 24)) + z2 * (-1.0 / 720);
  return P;
}

/* The parts for T, reduced in x87 registers. */
[[gnu::always_inline]] inline TKernelParts KernelParts(Extended T)
{
  const Extended Rounded = (T + TableShift) - TableShift;
  const Extended D = T - Rounded; // exact
  return KernelParts(&SinCosTable[static_cast<int>(static_cast<double>(Rounded) * 64.0)], D,
                     static_cast<double>(D));
}

/* The x87 extended format: a 64-bit significand M with its leading bit, then
   the sign and the 15-bit exponent E biased by 16383: |X| = M * 2^(E - 16446). */
static_assert(std::numeric_limits<Extended>::digits == 64 &&
              std::numeric_limits<Extended>::max_exponent == 16384 &&
              std::endian::native == std::endian::little);
struct TExtendedBits {
  std::uint64_t M;
  int E;
  bool Negative;
};

[[gnu::always_inline]] inline TExtendedBits BitsOf(const Extended &X)
{
  TExtendedBits B;
  std::uint16_t SignAndExponent;
  std::memcpy(&B.M, &X, sizeof B.M);
  std::memcpy(&SignAndExponent, reinterpret_cast<const unsigned char *>(&X) + 8, sizeof SignAndExponent);
  B.E = SignAndExponent & 0x7FFF;
  B.Negative = (SignAndExponent & 0x8000) != 0;
  return B;
}

// The exponents of 2^-7 and of 2^-1: the integer reduction below handles
// 2^-7 <= |X| <= PiOver4.
constexpr int LowestTableExponent = 16383 - 7;
constexpr int HighestTableExponent = 16383 - 1;
// PiOver4's significand (its exponent is the highest above).
constexpr std::uint64_t PiOver4Significand = 0xC90FDAA22168C000u;
static_assert(static_cast<Extended>(PiOver4Significand) * 0x1p-64L == PiOver4);
// 2^(E - 16446) for E = LowestTableExponent .. HighestTableExponent.
constexpr double SignificandUnits[] = {0x1p-70, 0x1p-69, 0x1p-68, 0x1p-67, 0x1p-66, 0x1p-65, 0x1p-64};
// The same for the x87 side (see TSinCosEntry).
constexpr double SignificandUnitsCopy[] = {0x1p-70, 0x1p-69, 0x1p-68, 0x1p-67, 0x1p-66, 0x1p-65, 0x1p-64};

[[gnu::always_inline]] inline bool ReducibleAsInteger(const TExtendedBits &B)
{
  return B.E >= LowestTableExponent &&
         (B.E < HighestTableExponent || (B.E == HighestTableExponent && B.M <= PiOver4Significand));
}

/* The parts for |X| when ReducibleAsInteger: the table index and D come from
   integer operations on the significand, with no 80-bit load and no chain of
   x87 roundings before the lookup. */
[[gnu::always_inline]] inline TKernelParts KernelParts(const TExtendedBits &B)
{
  // |X| * 64 = M / 2^Shift, Shift in 58 .. 64; J is it rounded (computed without overflow).
  const int Shift = 16440 - B.E;
  const std::uint64_t J = ((B.M >> (Shift - 1)) + 1) >> 1;
  // D = |X| - J / 64 = Dm * 2^(E - 16446) exactly; |Dm| <= 2^(Shift - 1) fits (wrapping shift for 64).
  const auto Dm = static_cast<std::int64_t>(B.M - ((J << (Shift - 1)) << 1));
  const int Index = B.E - LowestTableExponent;
  return KernelParts(&SinCosTable[J], static_cast<Extended>(Dm) * SignificandUnitsCopy[Index],
                     static_cast<double>(Dm) * SignificandUnits[Index]);
}

/* sin(a + D + Low), Low taken as zero unless WithLow. */
template <bool WithLow> [[gnu::always_inline]] inline Extended SinKernel(const TKernelParts &P, double Low)
{
  const TSinCosEntry &E = *P.E;
  double Small = E.SinLow + E.CosLow * P.d;
  if constexpr (WithLow)
    Small += E.CosHighCopy * Low;
  Small = (Small + (E.SinHighCopy * P.z) * P.CosSeries) + (E.CosHighCopy * (P.d * P.z)) * P.SinSeries;
  return E.SinHigh + (E.CosHigh * P.D + Small);
}

/* cos(a + D + Low), Low taken as zero unless WithLow. */
template <bool WithLow> [[gnu::always_inline]] inline Extended CosKernel(const TKernelParts &P, double Low)
{
  const TSinCosEntry &E = *P.E;
  double Small = E.CosLow - E.SinLow * P.d;
  if constexpr (WithLow)
    Small -= E.SinHighCopy * Low;
  Small = (Small + (E.CosHighCopy * P.z) * P.CosSeries) - (E.SinHighCopy * (P.d * P.z)) * P.SinSeries;
  return E.CosHigh + (Small - E.SinHigh * P.D);
}

/* Sine (Quadrant 0), cosine (1), minus sine (2) or minus cosine (3) of R + Low, |R| <= pi/4 (plus rounding).
 */
[[gnu::always_inline]] inline Extended QuadrantValue(Extended R, double Low, unsigned Quadrant)
{
  const bool Negative = R < 0;
  const Extended T = Negative ? -R : R;
  const double TLow = Negative ? -Low : Low;
  Extended V;
  if (Quadrant & 1)
    V = CosKernel<true>(KernelParts(T), TLow); // cosine is even
  else {
    V = SinKernel<true>(KernelParts(T), TLow);
    if (Negative) // sine is odd
      V = -V;
  }
  return (Quadrant & 2) ? -V : V;
}

/* X reduced to R + Low = X - K * pi/2 with |R| <= pi/4; false when the C library should compute instead. */
[[gnu::always_inline]] inline bool Reduce(Extended X, Extended &R, double &Low, unsigned &Quadrant)
{
  if (!(std::fabs(X) < ReductionLimit))
    return false; // large, infinite or NaN
  const Extended K = (X * TwoOverPi + RoundingShift) - RoundingShift;
  const Extended W = X - K * PiOver2Part1; // exact
  const Extended KP2 = K * PiOver2Part2;   // exact
  R = W - KP2;
  if (std::fabs(R) < SmallestReduced)
    return false;
  const Extended Error = (W - R) - KP2; // what the subtraction rounded away
  Low = static_cast<double>(Error - K * PiOver2Part3);
  Quadrant = static_cast<unsigned>(static_cast<long>(static_cast<double>(K))) & 3u;
  return true;
}

} // namespace

Extended SinExtended(const Extended &X)
{
  const TExtendedBits B = BitsOf(X);
  if (ReducibleAsInteger(B)) {
    const Extended V = SinKernel<false>(KernelParts(B), 0.0);
    return B.Negative ? -V : V;
  }
  const Extended T = std::fabs(X);
  if (T <= PiOver4) {
    if (X == 0)
      return X; // keeps the sign of zero
    const Extended V = SinKernel<false>(KernelParts(T), 0.0);
    return B.Negative ? -V : V;
  }
  Extended R;
  double Low;
  unsigned Quadrant;
  if (!Reduce(X, R, Low, Quadrant))
    return std::sin(X);
  return QuadrantValue(R, Low, Quadrant);
}

Extended CosExtended(const Extended &X)
{
  const TExtendedBits B = BitsOf(X);
  if (ReducibleAsInteger(B))
    return CosKernel<false>(KernelParts(B), 0.0);
  const Extended T = std::fabs(X);
  if (T <= PiOver4)
    return CosKernel<false>(KernelParts(T), 0.0);
  Extended R;
  double Low;
  unsigned Quadrant;
  if (!Reduce(X, R, Low, Quadrant))
    return std::cos(X);
  return QuadrantValue(R, Low, Quadrant + 1);
}

} // namespace zelmar
