#include "engine/script/script_float_math.h"

#include <cmath>

namespace zelmar {

namespace {

/* sin and cos of j / 64 for j = 0 .. 51: the value rounded to extended, the
   remainder rounded to double, and the value rounded to double. Computed with
   300-bit arithmetic. */
struct TSinCosEntry {
  Extended Sin, Cos;
  double SinLow, CosLow;
  double SinDouble, CosDouble;
};

constexpr TSinCosEntry SinCosTable[52] = {
    {0.0L, 0x8000000000000000p-63L, 0.0, 0.0, 0.0, 0x10000000000000p-52},
    {0xFFFD55577776A76Bp-70L, 0xFFF8000AAAA4FA51p-64L, -0x16C7353E0EEC23p-124, 0x114501D2F79AB4p-118,
     0x1FFFAAAAEEEED5p-59, 0x1FFF000155549Fp-53},
    {0xFFF5557777437465p-69L, 0xFFE000AAA93E9589p-64L, 0x1FC826EDA8F233p-123, 0x15DB693B25251Cp-118,
     0x1FFEAAAEEEE86Fp-58, 0x1FFC00155527D3p-53},
    {0xBFEE008197DD454Dp-68L, 0xFFB8035FEFCCF675p-64L, -0x1BDF46E99799DCp-123, -0x1DAB03246AF5F4p-119,
     0x17FDC01032FBA9p-57, 0x1FF7006BFDF99Fp-53},
    {0xFFD557776A76D5A6p-68L, 0xFF800AAA4FA69A65p-64L, -0x16D32684B695AAp-123, 0x1C3DCCA1378857p-122,
     0x1FFAAAEEED4EDBp-57, 0x1FF0015549F4D3p-53},
    {0x9FD658968BAAD4DCp-67L, 0xFF381A094F7B771Ap-64L, -0x1915299468B61Dp-122, 0x179906D20D2F82p-122,
     0x13FACB12D1755Bp-56, 0x1FE7034129EF6Fp-53},
    {0xBFB808192A8720D8p-67L, 0xFEE035FBF35CDA63p-64L, -0x1E973FFD7F2F80p-123, 0x102B535F8DB594p-119,
     0x17F701032550E4p-56, 0x1FDC06BF7E6B9Bp-53},
    {0xDF8DBC2B41C8EBD2p-67L, 0xFE78640074CD88F5p-64L, 0x1841DEA4CC7CA5p-122, 0x1EBC368C35611Bp-120,
     0x1BF1B78568391Dp-56, 0x1FCF0C800E99B1p-53},
    {0xFF5577743771AE50p-67L, 0xFE00AA93EADE9B6Dp-64L, 0x1A6A19C87E27E1p-122, 0x1E6A129DF6F18Dp-120,
     0x1FEAAEEE86EE36p-56, 0x1FC015527D5BD3p-53},
    {0x8F869EBD7E757522p-66L, 0xFD791131E25E97ABp-64L, 0x1ABD9A2596D28Cp-123, 0x1531ECC5D8974Bp-118,
     0x11F0D3D7AFCEAFp-55, 0x1FAF22263C4BD3p-53},
    {0x9F598962EB365A90p-66L, 0xFCE1A053E621438Bp-64L, -0x14CCA4C9A3782Ap-120, 0x1B5831DBA31170p-118,
     0x13EB312C5D66CBp-55, 0x1F9C340A7CC428p-53},
    {0xAF227E7D09379521p-66L, 0xFC3A6170F767AC73p-64L, 0x1DE7CE03B25149p-120, 0x1758F666A750E8p-118,
     0x15E44FCFA126F3p-55, 0x1F874C2E1EECF6p-53},
    {0xBEE0817DD795A8ADp-66L, 0xFB835EFCF670DD2Dp-64L, 0x16A1C4792F8562p-120, -0x190186DB968116p-120,
     0x17DC102FBAF2B5p-55, 0x1F706BDF9ECE1Cp-53},
    {0xCE9296867618919Cp-66L, 0xFABCA467FB3CB8F2p-64L, 0x10F602C44DF4FAp-120, -0x17CB07F138AE63p-119,
     0x19D252D0CEC312p-55, 0x1F57948CFF6797p-53},
    {0xDE37C276E30CCB38p-66L, 0xF9E63E1D9E8B6F6Fp-64L, 0x1A56A7B0CAB05Dp-121, 0x1714B5D72DAF6Dp-119,
     0x1BC6F84EDC6199p-55, 0x1F3CC7C3B3D16Ep-53},
    {0xEDCF0AFDAD2E7D9Ap-66L, 0xF90039843324F9B9p-64L, 0x1DF2933903E1B3p-121, 0x10105B06612DB3p-118,
     0x1DB9E15FB5A5D0p-55, 0x1F20073086649Fp-53},
    {0xFD5776A798ABB5D4p-66L, 0xF80AA4FBEF750BA8p-64L, 0x13BD7B8E6A3D16p-120, -0x1F0B30D1A81AC2p-118,
     0x1FAAEED4F31577p-55, 0x1F01549F7DEEA1p-53},
    {0x866806779B21ACC1p-65L, 0xF7058FDE0788DFC8p-64L, -0x1850649F15A3DEp-119, 0x16E3FA21E2793Dp-122,
     0x10CD00CEF36436p-54, 0x1EE0B1FBC0F11Cp-53},
    {0x8E1BEB2635C3B28Cp-65L, 0xF5F10A7BB77D3DFAp-64L, 0x1DBF8373FD1FF9p-122, 0x183B516AF084F0p-121,
     0x11C37D64C6B876p-54, 0x1EBE214F76EFA8p-53},
    {0x95C6EE21F5A4F915p-65L, 0xF4CD261D3E6C15BBp-64L, 0x14E267CB601A8Dp-119, 0x1B4E43AC318695p-119,
     0x12B8DDC43EB49Fp-54, 0x1E99A4C3A7CD83p-53},
    {0x9D6894BB4E9EC004p-65L, 0xF399F500C9E9FD38p-64L, 0x1EAA8243C1CD39p-122, -0x1459AA3670951Ep-118,
     0x13AD129769D3D8p-54, 0x1E733EA0193D40p-53},
    {0xA50064D879E90304p-65L, 0xF2578A595224DD2Ep-64L, 0x1DD35D84756416p-119, 0x1AFE8BACBE6732p-118,
     0x14A00C9B0F3D20p-54, 0x1E4AF14B2A449Cp-53},
    {0xAC8DE4FD17ACB97Cp-65L, 0xF105FA4D66B607A6p-64L, 0x1D2EB0FF832B91p-119, 0x1F5138109C9481p-118,
     0x1591BC9FA2F597p-54, 0x1E20BF49ACD6C1p-53},
    {0xB4109C51C6BFB44Fp-65L, 0xEFA559F5EC3AEC3Ap-64L, -0x12404889559C51p-121, 0x13AC0CC649E28Bp-118,
     0x1682138A38D7F7p-54, 0x1DF4AB3EBD875Ep-53},
    {0xBB8812ABB2109E91p-65L, 0xEE35BF5CCAC89053p-64L, 0x14A33AD124C6F3p-119, -0x1937112465962Ep-119,
     0x17710255764214p-54, 0x1DC6B7EB995912p-53},
    {0xC2F3D094134A4B15p-65L, 0xECB7417B8D4EE3FFp-64L, -0x1F8B250298FE0Dp-119, -0x1E42A2DFC62ADCp-119,
     0x185E7A12826949p-54, 0x1D96E82F71A9DCp-53},
    {0xCA535F4FAA36252Cp-65L, 0xEB29F839F201FD14p-64L, 0x18F60CBE054205p-119, -0x11B21A5F61BA56p-118,
     0x194A6BE9F546C5p-54, 0x1D653F073E4040p-53},
    {0xD1A648E628664F2Ep-65L, 0xE98DFC6C6BE031E6p-64L, 0x1DE3895E62666Fp-119, 0x1BA611397BA315p-121,
     0x1A34C91CC50CCAp-54, 0x1D31BF8D8D7C06p-53},
    {0xD8EC182990B0B4A4p-65L, 0xE7E367D2956CFB17p-64L, -0x12165CCFA8C9D7p-119, -0x12557B86AF98CCp-118,
     0x1B1D8305321617p-54, 0x1CFC6CFA52AD9Fp-53},
    {0xE02458BD8A05191Ap-65L, 0xE62A551594B970A7p-64L, -0x198A8160597E66p-125, 0x1C2C5750753039p-118,
     0x1C048B17B140A3p-54, 0x1CC54AA2B2972Ep-53},
    {0xE74E971EA528F6D0p-65L, 0xE462DFC670D421ABp-64L, 0x1BAF6928EB3FB0p-120, 0x1E8D0AC8091479p-119,
     0x1CE9D2E3D4A51Fp-54, 0x1C8C5BF8CE1A84p-53},
    {0xEE6A60A994E4D21Bp-65L, 0xE28D245C58BAEF72p-64L, -0x19C8F4701330CAp-119, 0x112F11955E001Ep-119,
     0x1DCD4C15329C9Ap-54, 0x1C51A48B8B175Ep-53},
    {0xF57743A2582F7F44p-65L, 0xE0A94032DBEA7CEEp-64L, -0x1368793604F909p-119, -0x1088989741414Ap-118,
     0x1EAEE8744B05F0p-54, 0x1C1528065B7D50p-53},
    {0xFC74CF3B55E4B8CFp-65L, 0xDEB7518814A7A932p-64L, -0x1ABD434BFD72F7p-120, -0x110CDDCFBD8CB0p-118,
     0x1F8E99E76ABC97p-54, 0x1BD6EA310294F5p-53},
    {0x81B149CE34CAA5A5p-64L, 0xDCB7777AC4207051p-64L, -0x19AF072F602B29p-120, 0x1A3CC78FADE034p-118,
     0x10362939C69955p-53, 0x1B96EEEF58840Ep-53},
    {0x852010F4F0800521p-64L, 0xDAA9D20860827064p-64L, 0x1BC5EC6EB0A3AAp-119, -0x10D71FB0BD50B3p-123,
     0x10A4021E9E1001p-53, 0x1B553A410C104Ep-53},
    {0x88868625B4E1DBB2p-64L, 0xD88E820B1526311Ep-64L, 0x18998809981129p-119, -0x154F0821F9F2B3p-119,
     0x1110D0C4B69C3Bp-53, 0x1B11D04162A4C6p-53},
    {0x8BE472F9776D809Bp-64L, 0xD665A937B4EF2B1Fp-64L, -0x1A8EFD1DB78538p-121, 0x1B546EB5B66229p-118,
     0x117C8E5F2EEDB0p-53, 0x1ACCB526F69DE5p-53},
    {0x8F39A191B2BA6123p-64L, 0xD42F6A1B9F0168CEp-64L, -0x17016C2F8A9700p-118, -0x1F9C7A1386E4DAp-121,
     0x11E7343236574Cp-53, 0x1A85ED4373E02Dp-53},
    {0x9285DC9BC45DD9EAp-64L, 0xD1EBE81A95EE752Ep-64L, 0x1E8122BDE672CEp-119, 0x12289AF34CB5BAp-118,
     0x1250BB93788BBBp-53, 0x1A3D7D0352BDCFp-53},
    {0x95C8EF544210EC0Cp-64L, 0xCF9B476C897C25C6p-64L, -0x1B8ED90B557D86p-118, -0x10062BC8B033DCp-118,
     0x12B91DEA88421Ep-53, 0x19F368ED912F85p-53},
    {0x9902A58A45E27BEDp-64L, 0xCD3DAD1B5328A2E4p-64L, 0x1A104AD09AD9D8p-118, 0x167E64FD3D4422p-118,
     0x132054B148BC4Fp-53, 0x19A7B5A36A6514p-53},
    {0x9C32CBA2B14156EFp-64L, 0xCAD33F00658FE5E8p-64L, 0x1495B13E15E647p-122, 0x1025DE079D3350p-119,
     0x1386597456282Bp-53, 0x195A67E00CB1FDp-53},
    {0x9F592E9B66A9CF90p-64L, 0xC85C23C26ED7B6F0p-64L, 0x1A8F1EA8F04066p-118, 0x14EF546C479297p-120,
     0x13EB25D36CD53Ap-53, 0x190B84784DDAF7p-53},
    {0xA2759C0E79C35582p-64L, 0xC5D882D2EE48030Cp-64L, 0x149F0CAD57D501p-118, 0x1F01F4A3A6078Dp-118,
     0x144EB381CF386Bp-53, 0x18BB105A5DC900p-53},
    {0xA587E23555BB0808p-64L, 0xC348846BBD363134p-64L, 0x1B40AE7198B375p-118, -0x1C007500588BB2p-118,
     0x14B0FC46AAB761p-53, 0x1869108D77A6C6p-53},
    {0xA88FCFEBD9A8DD48p-64L, 0xC0AC518C8B6AE711p-64L, -0x1D0C3891061DBCp-120, -0x1172170451BCD4p-118,
     0x1511F9FD7B351Cp-53, 0x18158A31916D5Dp-53},
    {0xAB8D34B36ACD9872p-64L, 0xBE0413F84F2A771Cp-64L, 0x10ED343EC65D7Ep-120, 0x185251AA232FD3p-118,
     0x1571A6966D59B3p-53, 0x17C0827F09E54Fp-53},
    {0xAE7FE0B5FC786B2Ep-64L, 0xBB4FF632A908F73Fp-64L, -0x1A6478A543AFD7p-118, -0x1F573E31A31336p-119,
     0x15CFFC16BF8F0Dp-53, 0x1769FEC655211Fp-53},
    {0xB167A4C90D63C424p-64L, 0xB890237D3BB3C285p-64L, 0x133D524EDF308Fp-118, -0x127AD7EB1BFA50p-118,
     0x162CF49921AC79p-53, 0x1712046FA77678p-53},
    {0xB44452709A597529p-64L, 0xB5C4C7D4F7DAE916p-64L, 0x1644DD950D2967p-122, -0x14E1E4CC2D396Ep-118,
     0x16888A4E134B2Fp-53, 0x16B898FA9EFB5Dp-53},
    {0xB715BBE205EF06F2p-64L, 0xB2EE0FEF5C65CF9Ap-64L, -0x1CA615FEB54C5Cp-118, 0x1F25C6641C45A0p-121,
     0x16E2B77C40BDE1p-53, 0x165DC1FDEB8CBAp-53},
};

// pi/2 as P1 + P2 + P3: P1 and P2 have 40 significant bits each, so K * P1 and
// K * P2 are exact for integers K below 2^24.
constexpr Extended PiOver2Part1 = 0xC90FDAA221000000p-63L;
constexpr Extended PiOver2Part2 = 0xD18469898C000000p-104L;
constexpr Extended PiOver2Part3 = 0xC51701B839A25205p-144L;
constexpr Extended TwoOverPi = 0xA2F9836E4E44152Ap-64L;
constexpr Extended PiOver4 = 0xC90FDAA22168C235p-64L;
// Adding and subtracting it rounds a value below 2^62 in magnitude to an integer.
constexpr Extended RoundingShift = 0xC000000000000000p0L;
// Above it the reduction below loses precision: the C library takes over.
constexpr Extended ReductionLimit = 1048576.0L;
// A reduced argument this small may have lost bits to cancellation.
constexpr Extended SmallestReduced = 0x8000000000000000p-93L;

/* For 0 <= T <= pi/4 plus a rounding error and a tiny Low: T = j / 64 + D with
   |D| <= 1/128, and sin(a + D) = sin a + cos a * D + sin a * (cos D - 1) +
   cos a * (sin D - D), cos(a + D) = cos a - sin a * D + cos a * (cos D - 1) -
   sin a * (sin D - D). The first two terms are computed in extended
   precision; the others are below 2^-14 of the result, so double precision is
   plenty for them, and their series end where the next term falls below
   2^-70 of the result. */
struct TKernelParts {
  const TSinCosEntry *E;
  Extended D;
  double d, SinDMinusD, CosDMinus1;
};

[[gnu::always_inline]] inline TKernelParts KernelParts(Extended T)
{
  TKernelParts P;
  const auto J = static_cast<int>(static_cast<double>(T) * 64.0 + 0.5);
  P.E = &SinCosTable[J];
  P.D = T - static_cast<Extended>(J) * 0.015625L; // exact
  P.d = static_cast<double>(P.D);
  const double z = P.d * P.d;
  P.SinDMinusD = P.d * z * (-1.0 / 6 + z * (1.0 / 120 + z * (-1.0 / 5040)));
  P.CosDMinus1 = z * (-0.5 + z * (1.0 / 24 + z * (-1.0 / 720)));
  return P;
}

/* sin(T + Low). */
[[gnu::always_inline]] inline Extended SinKernel(Extended T, double Low)
{
  const TKernelParts P = KernelParts(T);
  const TSinCosEntry &E = *P.E;
  const double Small =
      E.SinLow + E.CosLow * P.d + E.CosDouble * (P.SinDMinusD + Low) + E.SinDouble * P.CosDMinus1;
  return E.Sin + (E.Cos * P.D + static_cast<Extended>(Small));
}

/* cos(T + Low). */
[[gnu::always_inline]] inline Extended CosKernel(Extended T, double Low)
{
  const TKernelParts P = KernelParts(T);
  const TSinCosEntry &E = *P.E;
  const double Small =
      E.CosLow - E.SinLow * P.d - E.SinDouble * (P.SinDMinusD + Low) + E.CosDouble * P.CosDMinus1;
  return E.Cos + (static_cast<Extended>(Small) - E.Sin * P.D);
}

/* Sine (Quadrant 0), cosine (1), minus sine (2) or minus cosine (3) of R + Low, |R| <= pi/4 (plus rounding).
 */
Extended QuadrantValue(Extended R, double Low, unsigned Quadrant)
{
  const bool Negative = R < 0;
  const Extended T = Negative ? -R : R;
  const double TLow = Negative ? -Low : Low;
  Extended V;
  if (Quadrant & 1)
    V = CosKernel(T, TLow); // cosine is even
  else {
    V = SinKernel(T, TLow);
    if (Negative) // sine is odd
      V = -V;
  }
  return (Quadrant & 2) ? -V : V;
}

/* X reduced to R + Low = X - K * pi/2 with |R| <= pi/4; false when the C library should compute instead. */
bool Reduce(Extended X, Extended &R, double &Low, unsigned &Quadrant)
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

Extended SinExtended(Extended X)
{
  if (std::fabs(X) <= PiOver4) {
    if (X == 0)
      return X; // keeps the sign of zero
    return X < 0 ? -SinKernel(-X, 0.0) : SinKernel(X, 0.0);
  }
  Extended R;
  double Low;
  unsigned Quadrant;
  if (!Reduce(X, R, Low, Quadrant))
    return std::sin(X);
  return QuadrantValue(R, Low, Quadrant);
}

Extended CosExtended(Extended X)
{
  if (std::fabs(X) <= PiOver4)
    return CosKernel(std::fabs(X), 0.0);
  Extended R;
  double Low;
  unsigned Quadrant;
  if (!Reduce(X, R, Low, Quadrant))
    return std::cos(X);
  return QuadrantValue(R, Low, Quadrant + 1);
}

} // namespace zelmar
