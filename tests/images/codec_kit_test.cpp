// The codec kit against independent encoders and decoders: fixtures made at test
// time by ImageMagick and netpbm, compared pixel for pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <unistd.h>

#include "engine/base/streams.h"
#include "engine/images/codec_kit.h"
#include "engine/images/image_budget.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::codec_kit;
using namespace zelmar::test;

namespace {

/* RGBA bytes, rows top first. */
struct TPic {
  Cardinal W = 0, H = 0;
  std::vector<Byte> Rgba;
  // Widening Y before the multiplication keeps the offset from overflowing in 32 bits. There is no
  // bounds check, so X < W and Y < H are up to the caller, and the pointer lasts until Rgba is
  // resized.
  Byte *At(Cardinal X, Cardinal Y) { return &Rgba[4 * (std::size_t(Y) * W + X)]; }
};

/* A picture with gradients and noise; Colors > 0 limits it to that many colours;
   Colors < 0 makes it smooth (no noise); Alpha gives it transparent and
   half-transparent areas (BinaryAlpha: 0 or 255). */
TPic MakePic(Cardinal W, Cardinal H, int Colors = 0, bool Alpha = false, bool BinaryAlpha = false)
{
  TPic P;
  P.W = W;
  P.H = H;
  P.Rgba.resize(std::size_t(W) * H * 4);
  // A fixed seed gives the same noise on every run, so a failing pixel can be reproduced.
  Cardinal Seed = 12345;
  for (Cardinal Y = 0; Y < H; Y++)
    for (Cardinal X = 0; X < W; X++) {
      Byte *C = P.At(X, Y);
      Seed = Seed * 1103515245 + 12345;
      if (Colors > 0) {
        // The index depends on the position alone. With X = 4, Y = 2 and 5 colours it is (1 + 14 +
        // 8) % 5 = 3, which gives the colour 35, 159, 162.
        int I = int((X / 3 + Y * 7 + X * Y) % Cardinal(Colors));
        C[0] = Byte(I * 97 % 256);
        C[1] = Byte(I * 53 % 256);
        C[2] = Byte(255 - I * 31 % 256);
      } else {
        // Ramps from 0 to 255 across the picture. At width 37, column 18 gives 127 and column 36
        // gives 255. The divisors W - 1 and H - 1 mean that both sides must be at least 2 unless
        // Colors is positive.
        C[0] = Byte(X * 255 / (W - 1));
        C[1] = Byte(Y * 255 / (H - 1));
        // Blue is a diagonal ramp for smooth pictures, which lossy formats keep well. Otherwise it
        // is noise from bits 16 to 23 of the seed.
        C[2] = Colors < 0 ? Byte((X + Y) * 255 / (W + H - 2)) : Byte((Seed >> 16) & 0xFF);
      }
      C[3] = 255;
      if (Alpha) {
        // Every fifth diagonal is transparent, whatever the other rule says. Partial alpha varies
        // with the column: pixel (7, 0) gets 40 + 7 = 47.
        if ((X + Y) % 5 == 0)
          C[3] = 0;
        else if (!BinaryAlpha && (X + 2 * Y) % 7 == 0)
          C[3] = Byte(40 + X);
        if (C[3] == 0) // fully transparent pixels carry no colour in most formats
          C[0] = C[1] = C[2] = 0;
      }
    }
  return P;
}

// Spreads red over green and blue and keeps alpha. The picture is taken by value, so the caller's
// copy is unchanged.
TPic Gray(TPic P)
{
  for (std::size_t I = 0; I < P.Rgba.size(); I += 4)
    P.Rgba[I + 1] = P.Rgba[I + 2] = P.Rgba[I];
  return P;
}

/* Black where the red component is 0, white elsewhere. */
TPic BlackAndWhite(TPic P)
{
  // A two-colour picture from MakePic has red 0 for index 0 and 97 for index 1, so these become
  // black and white.
  for (std::size_t I = 0; I < P.Rgba.size(); I += 4)
    P.Rgba[I] = P.Rgba[I + 1] = P.Rgba[I + 2] = P.Rgba[I] ? 255 : 0;
  return P;
}

// Writes the source file that the external encoders read: PAM with alpha, otherwise PGM when every
// pixel is grey and PPM when not. Wide must not be combined with Alpha, because the PAM header
// declares 8-bit samples.
std::string Netpbm(const TPic &P, bool Alpha, bool Wide = false)
{
  std::string S;
  // Greyness is found from the pixels, so a picture passed through Gray becomes a one-channel file
  // without a separate argument.
  bool IsGray = true;
  for (std::size_t I = 0; I < P.Rgba.size(); I += 4)
    IsGray = IsGray && P.Rgba[I] == P.Rgba[I + 1] && P.Rgba[I] == P.Rgba[I + 2];
  if (Alpha)
    S = "P7\nWIDTH " + std::to_string(P.W) + "\nHEIGHT " + std::to_string(P.H) +
        "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  else
    S = std::string(IsGray ? "P5\n" : "P6\n") + std::to_string(P.W) + " " + std::to_string(P.H) +
        (Wide ? "\n65535\n" : "\n255\n");
  for (std::size_t I = 0; I < P.Rgba.size(); I += 4) {
    if (Wide) {
      // Each byte v as a 16-bit sample near v x 257 (off by one, so that encoders
      // cannot store it in 8 bits), high byte first.
      for (std::size_t K = 0; K < (IsGray ? 1u : 3u); K++) {
        // For v = 200 this is 51400, lowered to 51399 and stored as the bytes 200 and 199. Zero
        // cannot be lowered and becomes 1. Going back to 8 bits may therefore miss by one, which
        // the tolerance of the 16-bit PNG cases allows.
        Cardinal V = P.Rgba[I + K] * 257u;
        V = V > 0 ? V - 1 : 1;
        S.push_back(char(V >> 8));
        S.push_back(char(V & 0xFF));
      }
      continue;
    }
    // PAM needs all four components even for a grey picture, so the one-byte form is limited to
    // files without alpha.
    if (IsGray && !Alpha)
      S.push_back(char(P.Rgba[I]));
    else
      S.append(reinterpret_cast<const char *>(&P.Rgba[I]), Alpha ? 4 : 3);
  }
  return S;
}

const char *ConvertPath = "/usr/bin/convert-im6.q16";

bool HaveTools()
{
  // One netpbm program is checked on behalf of the whole package; the other netpbm converters that
  // the read table names are not looked up one by one.
  return access(ConvertPath, X_OK) == 0 && access("/usr/bin/ppmtobmp", X_OK) == 0;
}

std::string RunTool(const std::string &Program, const std::vector<std::string> &Args)
{
  // A failing tool is recorded as a non-fatal test failure and its output is still returned, so
  // callers may go on with empty or partial data.
  TProcessResult R = RunProcess(Program, Args);
  EXPECT_EQ(R.ExitStatus, 0) << Program << ": " << R.Error;
  return R.Output;
}

/* Decoded by ImageMagick. */
TPic ImDecode(const std::string &File, Cardinal W, Cardinal H)
{
  TPic P;
  // Raw RGBA output carries no dimensions, so the size comes from the caller. If ImageMagick sees
  // a different number of pixels, the byte count differs and MaxDifference reports it.
  P.W = W;
  P.H = H;
  // TGA keeps its origin as a tag: -auto-orient applies it.
  std::vector<std::string> Args = {File + "[0]", "-auto-orient"};
  // Radiance files are linear: take their values as they are.
  if (File.size() > 4 && File.substr(File.size() - 4) == ".hdr")
    Args.insert(Args.end(), {"-set", "colorspace", "sRGB"});
  // ImageMagick applies its arguments in order and expects the output last, so the Radiance
  // setting has to be inserted before this.
  Args.insert(Args.end(), {"-depth", "8", "rgba:-"});
  std::string Out = RunTool(ConvertPath, Args);
  P.Rgba.assign(Out.begin(), Out.end());
  return P;
}

/* Decoded by the kit, as RGBA. */
TPic KitDecode(const std::string &Bytes, TKitDataFormat *Format = nullptr)
{
  // Errors thrown while loading pass through to the caller; the tests for refused colour names
  // rely on that.
  TReadOnlyMemoryStream S(Bytes.data(), Int64(Bytes.size()));
  TKitImage K;
  KitLoadImage(S, K);
  // Must be read before the conversion below, which replaces the format the decoder chose.
  if (Format)
    *Format = K.Format;
  EXPECT_TRUE(KitConvertImage(K, kfA8R8G8B8));
  TPic P;
  P.W = K.Width;
  P.H = K.Height;
  P.Rgba.assign(K.Data.begin(), K.Data.end());
  // The kit's 32-bit pixels lie in memory as blue, green, red, alpha; exchanging the first and
  // third bytes gives RGBA.
  for (std::size_t I = 0; I < P.Rgba.size(); I += 4)
    std::swap(P.Rgba[I], P.Rgba[I + 2]);
  return P;
}

// The reverse of KitDecode: fills a 32-bit image, exchanges red and blue, then lets the kit
// convert it to the format a writer is to be tested with.
TKitImage KitFromPic(const TPic &P, TKitDataFormat Format)
{
  TKitImage K;
  K.Allocate(P.W, P.H, kfA8R8G8B8);
  // Replaces the allocated bytes with the same number, 4 per pixel, so P.Rgba must match P.W and
  // P.H.
  K.Data.assign(P.Rgba.begin(), P.Rgba.end());
  for (std::size_t I = 0; I < K.Data.size(); I += 4)
    std::swap(K.Data[I], K.Data[I + 2]);
  EXPECT_TRUE(KitConvertImage(K, Format));
  return K;
}

/* Largest difference of one component; alpha compared only when CompareAlpha. */
int MaxDifference(const TPic &A, const TPic &B, bool CompareAlpha, std::string &Where)
{
  // Checked first because the loop indexes both pictures alike. The result 1000 exceeds any
  // possible byte difference (255), so it fails whatever tolerance is used.
  if (A.W != B.W || A.H != B.H || A.Rgba.size() != B.Rgba.size()) {
    Where = "sizes differ";
    return 1000;
  }
  int Max = 0;
  for (std::size_t I = 0; I < A.Rgba.size(); I++) {
    if (I % 4 == 3 && !CompareAlpha)
      continue;
    // I - I % 4 + 3 is the alpha byte of the same pixel: for I = 9 it is 11. A pixel transparent
    // in just one of the pictures is still compared.
    if (CompareAlpha && A.Rgba[I - I % 4 + 3] == 0 && B.Rgba[I - I % 4 + 3] == 0)
      continue; // colour under full transparency is free
    int D = std::abs(int(A.Rgba[I]) - int(B.Rgba[I]));
    // The strict comparison keeps the first of several equal maxima. Where stays untouched when
    // nothing differs, so it may hold text from an earlier call.
    if (D > Max) {
      Max = D;
      // At width 37, byte 1001 belongs to pixel 250, which is column 28 of row 6, component 1.
      Where = "pixel " + std::to_string(I / 4 % A.W) + "," + std::to_string(I / 4 / A.W) + " component " +
              std::to_string(I % 4) + ": " + std::to_string(A.Rgba[I]) + " vs " + std::to_string(B.Rgba[I]);
    }
  }
  return Max;
}

// One file to be read: a source picture, the command that encodes it, and what the kit should make
// of the result.
struct TReadCase {
  const char *Name;
  // A function rather than a picture, so each source is built when its case runs.
  std::function<TPic()> Make;
  bool Alpha;                       // source written with alpha (PAM)
  std::vector<std::string> Command; // "IN" and "OUT" are replaced; empty OUT: the tool writes stdout
  // A value of 0 also turns on the comparison with the source picture, not just with ImageMagick's
  // reading.
  int Tolerance;
  // The format the decoder itself picks, before KitDecode turns it into 32-bit pixels.
  TKitDataFormat ExpectedFormat;
  int Flags = 0;
};

/* TReadCase flags. */
constexpr int fWideSource = 1; // the source file has 16-bit samples
// Leaves the source as the reference, so it belongs with a tolerance of 0; otherwise a case could
// end up with no pixel comparison at all.
constexpr int fSourceOnly = 2; // ImageMagick's own reading differs: compare with the source only

class CodecKitTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // A fatal failure in SetUp keeps the test body from running, and missing tools show as a
    // failure instead of a quiet skip.
    if (!HaveTools())
      FAIL() << "ImageMagick or netpbm missing (scripts/install-deps.sh installs it)";
  }
  // GoogleTest builds a new fixture object for each test, so tests do not share this member.
  TTempDir Dir;
};

} // namespace

TEST_F(CodecKitTest, ReadsFilesOfIndependentEncoders)
{
  const std::string C = ConvertPath;
  // A prefix such as "BMP3:" makes ImageMagick write that format whatever the file is called.
  // Tolerances above 0 belong to lossy or rounded encodings: in RGB565, for example, a 5-bit 31
  // may be expanded to 248 or 255, which are 7 apart.
  std::vector<TReadCase> Cases = {
      {"bmp24", [] { return MakePic(37, 23); }, false, {"/usr/bin/ppmtobmp", "IN"}, 0, kfR8G8B8},
      {"bmp8",
       [] { return MakePic(37, 23, 200); },
       false,
       {"/usr/bin/ppmtobmp", "-bpp", "8", "IN"},
       0,
       kfR8G8B8},
      {"bmp4",
       [] { return MakePic(33, 9, 13); },
       false,
       {"/usr/bin/ppmtobmp", "-bpp", "4", "IN"},
       0,
       kfR8G8B8},
      {"bmp1",
       [] { return Gray(MakePic(35, 9, 2)); },
       false,
       {"/usr/bin/ppmtobmp", "-bpp", "1", "IN"},
       0,
       kfR8G8B8},
      {"bmp-os2", [] { return MakePic(21, 5); }, false, {"/usr/bin/ppmtobmp", "-os2", "IN"}, 0, kfR8G8B8},
      {"bmp32-alpha", [] { return MakePic(19, 17, 0, true); }, true, {C, "IN", "BMP:OUT"}, 0, kfA8R8G8B8},
      {"bmp-rle8",
       [] { return MakePic(40, 20, 30); },
       false,
       {C, "IN", "-type", "Palette", "-compress", "RLE", "BMP3:OUT"},
       0,
       kfR8G8B8},
      {"bmp16",
       [] { return MakePic(21, 11); },
       false,
       {C, "IN", "-define", "bmp:subtype=RGB565", "BMP:OUT"},
       7,
       kfR8G8B8},
      {"tga24",
       [] { return MakePic(37, 23); },
       false,
       {"/usr/bin/ppmtotga", "-rgb", "-norle", "IN"},
       0,
       kfR8G8B8},
      {"tga24-rle",
       [] { return MakePic(37, 23, 5); },
       false,
       {"/usr/bin/ppmtotga", "-rgb", "IN"},
       0,
       kfR8G8B8},
      {"tga-cmap",
       [] { return MakePic(37, 23, 40); },
       false,
       {"/usr/bin/ppmtotga", "-cmap", "IN"},
       0,
       kfR8G8B8},
      {"tga-gray-rle",
       [] { return Gray(MakePic(37, 23)); },
       false,
       {"/usr/bin/ppmtotga", "-mono", "IN"},
       0,
       kfGray8},
      {"tga32",
       [] { return MakePic(37, 23, 0, true); },
       true,
       {C, "IN", "-orient", "TopLeft", "TGA:OUT"},
       0,
       kfA8R8G8B8},
      {"tga32-rle",
       [] { return MakePic(37, 23, 6, true); },
       true,
       {C, "IN", "-orient", "TopLeft", "-compress", "RLE", "TGA:OUT"},
       0,
       kfA8R8G8B8},
      {"pcx24", [] { return MakePic(37, 23); }, false, {"/usr/bin/ppmtopcx", "-24bit", "IN"}, 0, kfR8G8B8},
      {"pcx8", [] { return MakePic(37, 23, 100); }, false, {"/usr/bin/ppmtopcx", "-8bit", "IN"}, 0, kfR8G8B8},
      {"pcx-planes",
       [] { return MakePic(37, 23, 11); },
       false,
       {"/usr/bin/ppmtopcx", "-planes", "4", "IN"},
       0,
       kfR8G8B8},
      {"pcx-packed",
       [] { return MakePic(37, 23, 3); },
       false,
       {"/usr/bin/ppmtopcx", "-packed", "IN"},
       0,
       kfR8G8B8},
      {"pcx-im", [] { return MakePic(30, 20); }, false, {C, "IN", "PCX:OUT"}, 0, kfR8G8B8},
      {"ppm-raw", [] { return MakePic(37, 23); }, false, {C, "IN", "PPM:OUT"}, 0, kfR8G8B8},
      {"ppm-plain", [] { return MakePic(37, 23); }, false, {"/usr/bin/pnmtoplainpnm", "IN"}, 0, kfR8G8B8},
      {"pgm", [] { return Gray(MakePic(37, 23)); }, false, {C, "IN", "PGM:OUT"}, 0, kfGray8},
      {"pbm", [] { return BlackAndWhite(MakePic(35, 9, 2)); }, false, {C, "IN", "PBM:OUT"}, 0, kfGray8},
      {"pbm-plain",
       [] { return BlackAndWhite(MakePic(35, 9, 2)); },
       false,
       {C, "IN", "-compress", "None", "PBM:OUT"},
       0,
       kfGray8},
      {"ppm16", [] { return MakePic(37, 23); }, false, {C, "IN", "-depth", "16", "PPM:OUT"}, 0, kfB16G16R16},
      {"png-rgb", [] { return MakePic(37, 23); }, false, {"/usr/bin/pnmtopng", "IN"}, 0, kfR8G8B8},
      {"png-rgba", [] { return MakePic(37, 23, 0, true); }, true, {C, "IN", "PNG32:OUT"}, 0, kfA8R8G8B8},
      {"png-gray16",
       [] { return Gray(MakePic(37, 23)); },
       false,
       {"/usr/bin/pnmtopng", "IN"},
       1,
       kfGray16,
       fWideSource},
      {"png-rgb16",
       [] { return MakePic(37, 23); },
       false,
       {"/usr/bin/pnmtopng", "IN"},
       1,
       kfB16G16R16,
       fWideSource},
      {"psd-rgb", [] { return MakePic(37, 23); }, false, {C, "IN", "PSD:OUT"}, 0, kfR8G8B8},
      {"psd-rgba",
       [] { return MakePic(37, 23, 0, true); },
       true,
       {C, "IN", "PSD:OUT"},
       0,
       kfA8R8G8B8,
       fSourceOnly},
      {"psd-gray", [] { return Gray(MakePic(37, 23)); }, false, {C, "IN", "PSD:OUT"}, 0, kfGray8},
      {"psd-raw",
       [] { return MakePic(37, 23); },
       false,
       {C, "IN", "-compress", "None", "PSD:OUT"},
       0,
       kfR8G8B8},
      {"psd16", [] { return MakePic(37, 23); }, false, {C, "IN", "-depth", "16", "PSD:OUT"}, 0, kfB16G16R16},
      {"gif", [] { return MakePic(37, 23, 200); }, false, {C, "IN", "GIF:OUT"}, 0, kfA8R8G8B8},
      {"gif-transparent",
       [] { return MakePic(37, 23, 50, true, true); },
       true,
       {C, "IN", "GIF:OUT"},
       0,
       kfA8R8G8B8},
      {"gif-interlaced",
       [] { return MakePic(37, 23, 20); },
       false,
       {C, "IN", "-interlace", "GIF", "GIF:OUT"},
       0,
       kfA8R8G8B8},
      {"xpm", [] { return MakePic(37, 23, 60, true, true); }, true, {C, "IN", "XPM:OUT"}, 0, kfA8R8G8B8},
      {"jpeg", [] { return MakePic(37, 23); }, false, {C, "IN", "-quality", "95", "JPEG:OUT"}, 3, kfR8G8B8},
      {"jpeg-gray",
       [] { return Gray(MakePic(37, 23)); },
       false,
       {C, "IN", "-quality", "95", "JPEG:OUT"},
       3,
       kfGray8},
      {"jpeg-progressive",
       [] { return MakePic(37, 23); },
       false,
       {C, "IN", "-interlace", "JPEG", "-quality", "95", "JPEG:OUT"},
       3,
       kfR8G8B8},
      {"hdr",
       [] { return MakePic(37, 23); },
       false,
       {C, "IN", "-set", "colorspace", "RGB", "HDR:OUT"},
       2,
       kfB32G32R32F},
  };
  for (const TReadCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TPic Source = Case.Make();
    std::string In = Dir.File(std::string(Case.Name) + (Case.Alpha ? ".pam" : ".pnm"));
    std::string Name = Case.Name;
    // The extension is the case name up to its first dash or digit: "tga-gray-rle" gives "tga",
    // and "xpm", having neither, is used whole. ImDecode depends on this to recognise ".hdr".
    std::string Out = Dir.File(Name + "." + Name.substr(0, Name.find_first_of("-0123456789")));
    WriteFile(In, Netpbm(Source, Case.Alpha, Case.Flags & fWideSource));
    // The first entry of Command is the program. The arguments are copied because the placeholders
    // are replaced in place while the table stays const.
    std::vector<std::string> Args(Case.Command.begin() + 1, Case.Command.end());
    bool ToStdout = true;
    for (std::string &A : Args) {
      if (A == "IN")
        A = In;
      // IN has to be a whole argument, but OUT may follow a format prefix, as in "BMP:OUT". An
      // argument holding OUT also means that the tool writes the file itself.
      std::size_t P = A.find("OUT");
      if (P != std::string::npos) {
        A.replace(P, 3, Out);
        ToStdout = false;
      }
    }
    std::string Output = RunTool(Case.Command[0], Args);
    // Without OUT the captured standard output is the image, and it is saved so that ImageMagick
    // can read the same bytes as the kit.
    if (ToStdout)
      WriteFile(Out, Output);
    std::string Bytes = ReadFile(Out);
    TKitDataFormat Format;
    TPic Ours = KitDecode(Bytes, &Format);
    // Names are compared instead of enum values so that a mismatch prints readable text.
    EXPECT_EQ(KitFormatName(Format), KitFormatName(Case.ExpectedFormat));
    // Compared with the source and with ImageMagick's reading of the same file.
    std::string Where;
    if (!(Case.Flags & fSourceOnly)) {
      TPic Theirs = ImDecode(Out, Ours.W, Ours.H);
      EXPECT_LE(MaxDifference(Ours, Theirs, Case.Alpha, Where), Case.Tolerance)
          << "vs ImageMagick: " << Where;
    }
    // Lossy cases such as JPEG are left out, since their tolerance covers the disagreement between
    // two decoders and not the loss made by the encoder.
    if (Case.Tolerance == 0 || (Case.Flags & fWideSource) || std::string(Case.Name) == "hdr") {
      EXPECT_LE(MaxDifference(Ours, Source, Case.Alpha, Where), Case.Tolerance) << "vs source: " << Where;
    }
  }
}

TEST_F(CodecKitTest, WritesFilesThatImageMagickReads)
{
  struct TWriteCase {
    const char *Extension;
    TKitDataFormat Format;
    bool Alpha;
    // Passed to MakePic: positive limits the number of colours, 0 adds noise, and negative gives a
    // smooth picture.
    int Colors;
    int Tolerance;
  };
  // The 37 x 23 gradient has 851 different colours, more than the 256 a GIF palette holds, hence
  // the tolerance of 26 for the unlimited GIF. With 100 colours the GIF must be exact. JPEG gets
  // smooth pictures, as noise would cost it far more than 12.
  const TWriteCase Cases[] = {
      {"bmp", kfR8G8B8, false, 0, 0},   {"bmp", kfA8R8G8B8, true, 0, 0}, {"bmp", kfGray8, false, 0, 0},
      {"tga", kfR8G8B8, false, 0, 0},   {"tga", kfA8R8G8B8, true, 0, 0}, {"tga", kfGray8, false, 0, 0},
      {"pnm", kfR8G8B8, false, 0, 0},   {"pnm", kfGray8, false, 0, 0},   {"png", kfA8R8G8B8, true, 0, 0},
      {"png", kfGray8, false, 0, 0},    {"png", kfA8Gray8, true, 0, 0},  {"gif", kfA8R8G8B8, true, 100, 0},
      {"gif", kfR8G8B8, false, 0, 26},  {"xpm", kfA8R8G8B8, true, 0, 0}, {"xpm", kfR8G8B8, false, 40, 0},
      {"jpg", kfR8G8B8, false, -1, 12}, {"jpg", kfGray8, false, -1, 12}, {"hdr", kfR8G8B8, false, 0, 2},
  };
  for (const TWriteCase &Case : Cases) {
    SCOPED_TRACE(std::string(Case.Extension) + " " + KitFormatName(Case.Format));
    std::string Ext = Case.Extension;
    // GIF and XPM can mark a pixel as transparent but not as half-transparent, so their alpha is
    // limited to 0 and 255.
    TPic Source = MakePic(37, 23, Case.Colors, Case.Alpha, Ext == "gif" || Ext == "xpm");
    // One-channel formats cannot keep colour, so the reference has to be grey before it is
    // converted and compared.
    if (Case.Format == kfGray8 || Case.Format == kfA8Gray8)
      Source = Gray(Source);
    TKitImage K = KitFromPic(Source, Case.Format);
    TMemoryStream S;
    // A refused save ends the whole test, because there would be no file to compare.
    ASSERT_TRUE(KitSaveImage(K, S, Case.Extension));
    // Cases with the same extension overwrite each other's file, so each must be decoded before
    // the next one is written.
    std::string File = Dir.File(std::string("w.") + Case.Extension);
    WriteFile(File, S.DataString());
    TPic Theirs = ImDecode(File, Source.W, Source.H);
    std::string Where;
    EXPECT_LE(MaxDifference(Theirs, Source, Case.Alpha, Where), Case.Tolerance) << Where;
    // And back through our own reader.
    TPic Ours = KitDecode(S.DataString());
    // Reading back shows that the kit's writer and reader agree; the ImageMagick comparison above
    // catches an error that both of them share.
    EXPECT_LE(MaxDifference(Ours, Source, Case.Alpha, Where), Case.Tolerance) << "read back: " << Where;
  }
}

/* An XPM of one row, one pixel per colour name. */
std::string XpmOfNames(const std::vector<std::string> &Names)
{
  const char Chars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Leaves out the terminating zero, giving 62 usable characters.
  const std::size_t N = sizeof(Chars) - 1;
  // The XPM header holds width, height, colour count and characters per pixel, so 8 names give "8
  // 1 8 2".
  std::string Pixels, Text = "/* XPM */\nstatic char *names[] = {\n\"" + std::to_string(Names.size()) +
                             " 1 " + std::to_string(Names.size()) + " 2\",\n";
  for (std::size_t I = 0; I < Names.size(); I++) {
    // The key is the index as two base-62 digits: 63 gives "bb" and 700 gives "ls". Keys stay
    // distinct for up to 62 x 62 = 3844 names; beyond that they repeat.
    const std::string Key = {Chars[I / N % N], Chars[I % N]};
    Text += "\"" + Key + " c " + Names[I] + "\",\n";
    Pixels += Key;
  }
  return Text + "\"" + Pixels + "\"};\n";
}

TEST_F(CodecKitTest, XpmColourNamesAgreeWithImageMagick)
{
  // ImageMagick's colour table, its X11 entries (its XPM reader takes those marked XPM).
  struct TEntry {
    std::string Name;
    Byte R, G, B;
    bool Xpm;
  };
  std::vector<TEntry> Entries;
  std::istringstream List(RunTool(ConvertPath, {"-list", "color"}));
  for (std::string Line; std::getline(List, Line);) {
    // One byte longer than the 63 characters that the scan accepts, for the terminating zero.
    char Name[64];
    int R, G, B, Used = 0;
    // The %n count is not part of sscanf's result, so four conversions alone do not prove that the
    // closing bracket was found. Used stays 0 in that case, and headings and lines in other
    // notations are skipped.
    if (std::sscanf(Line.c_str(), "%63s srgb(%d,%d,%d)%n", Name, &R, &G, &B, &Used) != 4 || Used == 0)
      continue;
    const std::string Compliance = Line.substr(std::size_t(Used));
    if (Compliance.find("X11") == std::string::npos && Compliance.find("XPM") == std::string::npos)
      continue;
    Entries.push_back({Name, Byte(R), Byte(G), Byte(B), Compliance.find("XPM") != std::string::npos});
  }
  // Guards against a change in the list's layout, which would otherwise leave few names to check
  // and let the test pass.
  ASSERT_GT(Entries.size(), 600u);

  // Every X11 name, in the case ImageMagick writes it, as the kit reads it. Two names of old
  // X11 releases are no longer in X11's table; "None" is no colour but transparency.
  std::vector<std::string> Names, XpmNames;
  // Points into Entries, which must not grow from here on, as a reallocation would leave the
  // pointers dangling.
  std::vector<const TEntry *> Expected;
  for (const TEntry &E : Entries) {
    std::string Lower = E.Name;
    // Taking an unsigned char matters: std::tolower is undefined for negative values other than
    // EOF.
    std::transform(Lower.begin(), Lower.end(), Lower.begin(),
                   [](unsigned char C) { return std::tolower(C); });
    if (Lower == "mediumforestgreen" || Lower == "mediumgoldenrod" || Lower == "none") // "None": below
      continue;
    Names.push_back(E.Name);
    Expected.push_back(&E);
    if (E.Xpm)
      XpmNames.push_back(E.Name);
  }
  const TPic Kit = KitDecode(XpmOfNames(Names));
  // Fatal, because the loop below reads four bytes per name from the decoded picture.
  ASSERT_EQ(Kit.W, Names.size());
  for (std::size_t I = 0; I < Names.size(); I++) {
    const Byte *P = &Kit.Rgba[4 * I];
    EXPECT_EQ(P[0], Expected[I]->R) << Names[I];
    EXPECT_EQ(P[1], Expected[I]->G) << Names[I];
    EXPECT_EQ(P[2], Expected[I]->B) << Names[I];
    EXPECT_EQ(P[3], 255) << Names[I];
  }

  // The names ImageMagick's XPM reader accepts, read by both from one file.
  ASSERT_GT(XpmNames.size(), 200u);
  const std::string File = Dir.File("names.xpm");
  WriteFile(File, XpmOfNames(XpmNames));
  const TPic Im = ImDecode(File, Cardinal(XpmNames.size()), 1);
  std::string Where;
  EXPECT_EQ(MaxDifference(Im, KitDecode(XpmOfNames(XpmNames)), true, Where), 0) << Where;

  // Case and spaces do not matter; unknown names are refused.
  const TPic Spelled = KitDecode(XpmOfNames({"gray85", "GRAY85", "steelblue1", "Steel Blue 1", "firebrick",
                                             "Fire Brick", "light goldenrod yellow", "None"}));
  const Byte Want[][4] = {{217, 217, 217, 255}, {217, 217, 217, 255}, {99, 184, 255, 255},
                          {99, 184, 255, 255},  {178, 34, 34, 255},   {178, 34, 34, 255},
                          {250, 250, 210, 255}, {0, 0, 0, 0}};
  for (std::size_t I = 0; I < 8; I++)
    EXPECT_EQ(std::memcmp(&Spelled.Rgba[4 * I], Want[I], 4), 0) << I;
  // X11 numbers the variants of a colour from 1 to 4 and its greys from 0 to 100, so both names
  // lie just past the end of a valid series.
  EXPECT_THROW(KitDecode(XpmOfNames({"steelblue5"})), ECodecKitError);
  EXPECT_THROW(KitDecode(XpmOfNames({"grey101"})), ECodecKitError);
}

TEST(CodecKit, RefusesWhatItCannotWrite)
{
  TKitImage K;
  // A block-compressed format, which the kit here neither writes as BMP nor converts to RGB.
  K.Allocate(4, 4, kfDXT1);
  TMemoryStream S;
  EXPECT_FALSE(KitSaveImage(K, S, "bmp"));
  TKitImage R;
  R.Allocate(2, 2, kfR8G8B8);
  // PSD can be read but not written, so an ordinary RGB image is refused as well.
  EXPECT_FALSE(KitSaveImage(R, S, "psd"));
  // Both refusals happen before a single byte reaches the stream.
  EXPECT_EQ(S.Size(), 0);
  EXPECT_FALSE(KitConvertImage(K, kfR8G8B8));
  // A failed conversion leaves the image in its old format.
  EXPECT_EQ(K.Format, kfDXT1);
}

TEST(CodecKit, FormatNamesAndSizes)
{
  EXPECT_EQ(KitFormatName(kfR16G16B16), "R16G16B16");
  EXPECT_EQ(KitFormatName(kfB32G32R32F), "B32G32R32F");
  EXPECT_EQ(KitFormatName(TKitDataFormat(77)), "Unknown and unsupported format");
  // DXT formats store blocks of 4 x 4 pixels and round each side up: 5 x 5 takes 2 x 2 blocks, at
  // 8 bytes each for DXT1 and 16 for DXT5.
  EXPECT_EQ(KitDataSize(kfDXT1, 5, 5), 4u * 8);
  EXPECT_EQ(KitDataSize(kfDXT5, 8, 4), 2u * 16);
  EXPECT_EQ(KitDataSize(kfA16B16G16R16, 3, 2), 48u);
}

TEST(CodecKit, SixteenBitSamplesConvertToFloats)
{
  TKitImage K;
  K.Allocate(1, 1, kfR16G16B16);
  Word V[3] = {0, 0x8000, 65535}; // blue, green, red
  // Copying the bytes avoids reading the byte buffer through a pointer of another type.
  std::memcpy(K.Data.data(), V, 6);
  ASSERT_TRUE(KitConvertImage(K, kfB32G32R32F));
  float F[3];
  std::memcpy(F, K.Data.data(), 12);
  // The float format stores red first, so the order is reversed from the input: 65535 becomes 1.0
  // in front and blue's 0 comes last.
  EXPECT_FLOAT_EQ(F[0], 1.0f);
  EXPECT_FLOAT_EQ(F[1], float(32768.0 / 65535.0));
  EXPECT_FLOAT_EQ(F[2], 0.0f);
}

/* Broken and hostile files end in the kit's error, never in a crash or a huge
   allocation. */
TEST(CodecKit, RejectsTruncatedAndHostileData)
{
  // The stream reads straight from the string, which has to outlive the load. Data with embedded
  // zeros needs the explicit lengths used below, or it would end at the first one.
  auto Load = [](const std::string &Bytes) {
    TReadOnlyMemoryStream S(Bytes.data(), Int64(Bytes.size()));
    TKitImage K;
    KitLoadImage(S, K);
  };
  EXPECT_THROW(Load("not an image at all"), ECodecKitError);
  EXPECT_THROW(Load("P6\n10 10\n255\nshort"), ECodecKitError);
  EXPECT_THROW(Load("P6\n10 10\n0\n"), ECodecKitError);
  // Dimensions past the pixel budget are refused before allocating.
  EXPECT_THROW(Load("P5\n4000000000 4000000000\n255\n"), EImageTooLarge);
  // The zeros fill the header up to byte 10, where the data offset 54 stands, followed by the info
  // header size 40.
  std::string Bmp = "BM" + std::string(8, '\0') + std::string("\x36\0\0\0\x28\0\0\0", 8);
  // Width and height are both 0x7FFFFFFF, with one plane of 24 bits. The closing zeros complete
  // the 54 header bytes, so the dimensions are the reason for the refusal.
  Bmp += std::string("\xff\xff\xff\x7f\xff\xff\xff\x7f\x01\x00\x18\x00", 12) + std::string(24, '\0');
  EXPECT_THROW(Load(Bmp), EImageTooLarge);
  // A complete 26-byte header for a 2 x 2 picture of three 8-bit channels, with nothing after it.
  std::string Psd =
      std::string("8BPS\0\1", 6) + std::string(6, '\0') + std::string("\0\3\0\0\0\2\0\0\0\2\0\x08\0\3", 14);
  EXPECT_THROW(Load(Psd), ECodecKitError);
  EXPECT_THROW(Load("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 2\n"), ECodecKitError);
  EXPECT_THROW(Load(std::string("\x89PNG\r\n\x1a\n", 8)), ECodecKitError);
  EXPECT_THROW(Load(std::string("GIF89a\x02\0\x02\0\0\0\0", 13)), ECodecKitError);
  EXPECT_THROW(Load(std::string("\xff\xd8\xff\xe0", 4)), ECodecKitError);
  EXPECT_THROW(Load("/* XPM */\nstatic char *x[] = {\"2 2 1 1\", \"a c #zz0000\", \"aa\", \"aa\"};"),
               ECodecKitError);
}
