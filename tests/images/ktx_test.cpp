// KTX files written byte by byte: layouts, orientation, byte order, arrays,
// cube maps and hostile counts.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/base/streams.h"
#include "engine/images/composite_image.h"

using namespace zelmar;

namespace {

// Appends V one byte at a time, so the result does not depend on the host's byte order: 4 becomes
// 04 00 00 00, or 00 00 00 04 when Big is set.
void Put32(std::string &S, Cardinal V, bool Big = false)
{
  for (int I = 0; I < 4; I++)
    S.push_back(char((V >> (8 * (Big ? 3 - I : I))) & 0xFF));
}

// Header fields whose defaults describe a single 3-byte pixel; a test changes the ones it needs.
// Nothing is checked for consistency, which lets the failure tests declare counts that the data
// does not match.
struct TKtx {
  Cardinal Type = 0x1401, TypeSize = 1, Format = 0x1907, Internal = 0x8051, Base = 0x1907;
  Cardinal W = 1, H = 0, D = 0, Elements = 0, Faces = 1, Levels = 1;
  std::string KeyValues;
  bool Big = false;
  std::string Build(const std::string &Data) const
  {
    std::string S("\xAB\x4B\x54\x58\x20\x31\x31\xBB\x0D\x0A\x1A\x0A", 12);
    // Thirteen words follow the 12-byte identifier, so the header is 64 bytes: W is at offset 36,
    // H at 40 and the key/value length at 60. The first word is written in the chosen byte order,
    // and that is how a reader detects swapping. Big affects the header alone, so Data must
    // already use the same order.
    for (Cardinal V : {Cardinal(0x04030201), Type, TypeSize, Format, Internal, Base, W, H, D, Elements, Faces,
                       Levels, Cardinal(KeyValues.size())})
      Put32(S, V, Big);
    return S + KeyValues + Data;
  }
};

std::string Orientation(const std::string &Value)
{
  std::string Entry = "KTXorientation";
  Entry.push_back('\0');
  Entry += Value;
  Entry.push_back('\0');
  std::string S;
  // The length counts key, value and their two terminators but not the padding. For "S=r,T=d" it
  // is 14 + 1 + 7 + 1 = 23; with the 4 length bytes that makes 27, padded to 28.
  Put32(S, Cardinal(Entry.size()));
  S += Entry;
  while (S.size() % 4)
    S.push_back('\0');
  return S;
}

void Load(TCompositeImage &C, const std::string &Bytes)
{
  TReadOnlyMemoryStream S(Bytes.data(), Int64(Bytes.size()));
  C.LoadFromStream(S, "", "image/ktx");
}

// Only EInvalidKTX is caught. Another exception type escapes and fails the test, so the read
// errors expected below must also arrive as EInvalidKTX.
std::string ErrorOf(const std::string &Bytes)
{
  try {
    TCompositeImage C;
    Load(C, Bytes);
  } catch (const EInvalidKTX &E) {
    return E.what();
  }
  return "no error";
}

} // namespace

TEST(KTX, RowsArePaddedAndOrientationIsApplied)
{
  // RGB width 5: rows of 15 bytes and 1 padding byte; "S=r,T=d" puts the first row on top.
  TKtx K;
  K.W = 5;
  K.H = 2;
  K.KeyValues = Orientation("S=r,T=d");
  std::string Data;
  // The level size includes the padding: 2 rows of 16 bytes.
  Put32(Data, 32);
  for (int Row = 0; Row < 2; Row++) {
    for (int X = 0; X < 5; X++)
      Data += std::string{char(Row * 100 + X), char(1), char(2)};
    Data.push_back('\0');
  }
  TCompositeImage C;
  Load(C, K.Build(Data));
  auto &I = dynamic_cast<TRGBImage &>(*C.Images[0]);
  // Image row 0 is the bottom one, so the file's first row is read back at row 1 and its second
  // row, with values from 100, at row 0.
  EXPECT_EQ(*I.PixelPtr(3, 1), (TVector3Byte{3, 1, 2}));
  EXPECT_EQ(*I.PixelPtr(4, 0), (TVector3Byte{104, 1, 2}));
  EXPECT_EQ(C.Width, 5u);
  EXPECT_EQ(C.Depth, 1u);
}

TEST(KTX, LayoutsAndByteOrder)
{
  // BGRA bytes 1 2 3 4 give RGBA (3, 2, 1, 4); header in the other byte order.
  TKtx K;
  K.Type = 0x1401;
  K.Format = K.Internal = K.Base = 0x80E1;
  K.Big = true;
  std::string Data;
  // The level size is part of the swapped data too, while single-byte channels have no order to
  // swap.
  Put32(Data, 4, true);
  Data += std::string("\1\2\3\4", 4);
  TCompositeImage C;
  Load(C, K.Build(Data));
  EXPECT_EQ(*dynamic_cast<TRGBAlphaImage &>(*C.Images[0]).PixelPtr(0, 0), (TVector4Byte{3, 2, 1, 4}));

  // 16-bit RG of width 3: 12 bytes per row, no padding; 65535 -> 1, 0 -> 0.
  TKtx R;
  R.Type = 0x1403;
  R.TypeSize = 2;
  R.Format = R.Base = 0x8227;
  R.Internal = 0x822C;
  R.W = 3;
  std::string RD;
  Put32(RD, 12);
  // The explicit length keeps the zero bytes. The third pixel begins with 00 80, which is 0x8000 =
  // 32768 in little-endian order.
  RD += std::string("\xff\xff\0\0\0\0\xff\xff\0\x80\0\0", 12);
  TCompositeImage C2;
  Load(C2, R.Build(RD));
  auto &F = dynamic_cast<TGrayscaleAlphaFloatImage &>(*C2.Images[0]);
  EXPECT_FLOAT_EQ(F.PixelPtr(0, 0)->X, 1.0f);
  EXPECT_FLOAT_EQ(F.PixelPtr(0, 0)->Y, 0.0f);
  EXPECT_FLOAT_EQ(F.PixelPtr(2, 0)->X, float(32768.0 / 65535.0));

  // Compressed: DXT1 of 4x4 is one block.
  TKtx D;
  // A zero type and format mark the data as compressed, so the internal format alone selects the
  // layout.
  D.Type = D.Format = 0;
  D.Internal = 0x83F1;
  D.Base = 0x1908;
  D.W = D.H = 4;
  std::string DD;
  Put32(DD, 8);
  DD += std::string(8, '\x11');
  TCompositeImage C3;
  Load(C3, D.Build(DD));
  EXPECT_EQ(dynamic_cast<TGPUCompressedImage &>(*C3.Images[0]).Compression(), tcDxt1_RGBA);

  TKtx Half = K;
  // Data still carries its level size in the other byte order, so the type has to be refused
  // before that size is acted on.
  Half.Big = false;
  Half.Type = 0x140B;
  EXPECT_EQ(ErrorOf(Half.Build(Data)), "Cannot handle KTX with half-float (16-bit floats) data");
}

TEST(KTX, ArraysLevelsAndCubeMaps)
{
  // 4 elements, 2 levels (2x2 then 1x1) of gray: 8 layers, level by level.
  TKtx A;
  A.Format = A.Base = 0x1909;
  A.Internal = 0x8040;
  A.W = A.H = 2;
  A.Elements = 4;
  A.Levels = 2;
  std::string AD;
  // 32 = 4 elements x 2 rows x 4 bytes, each row being 2 gray bytes and 2 of padding. For an array
  // the size covers all elements.
  Put32(AD, 32);
  for (int E = 0; E < 4; E++)
    for (int Row = 0; Row < 2; Row++)
      AD += std::string{char(E), char(E), 0, 0};
  Put32(AD, 16);
  for (int E = 0; E < 4; E++)
    AD += std::string{char(10 + E), 0, 0, 0};
  TCompositeImage C;
  Load(C, A.Build(AD));
  ASSERT_EQ(C.Images.size(), 8u);
  // Images 0 to 3 are level 0 and 4 to 7 are level 1, so index 5 is element 1 of the smaller
  // level: 10 + 1.
  EXPECT_EQ(*dynamic_cast<TGrayscaleImage &>(*C.Images[5]).PixelPtr(0, 0), 11);

  // A cube map: six faces per level, stored side by side; the composite keeps each
  // side followed by its levels.
  TKtx Cube = A;
  Cube.Elements = 0;
  Cube.Faces = 6;
  std::string CD;
  // For a cube map that is not an array, the stored size is that of one face, 2 rows x 4 bytes,
  // and not of all six.
  Put32(CD, 8);
  for (int F = 0; F < 6; F++)
    for (int Row = 0; Row < 2; Row++)
      CD += std::string{char(F), char(F), 0, 0};
  Put32(CD, 4);
  for (int F = 0; F < 6; F++)
    CD += std::string{char(100 + F), 0, 0, 0};
  TCompositeImage C2;
  Load(C2, Cube.Build(CD));
  ASSERT_EQ(C2.Images.size(), 12u);
  EXPECT_EQ(C2.CompositeType, ctCubeMap);
  // Negative X is the second face in the file, so its level 1 holds 100 + 1.
  TEncodedImage *NegX1 = C2.CubeMapImage(csNegativeX, 1);
  ASSERT_NE(NegX1, nullptr);
  EXPECT_EQ(NegX1->Width(), 1u);
  EXPECT_EQ(*dynamic_cast<TGrayscaleImage &>(*NegX1).PixelPtr(0, 0), 101);
  EXPECT_EQ(*dynamic_cast<TGrayscaleImage &>(*C2.CubeMapImage(csPositiveZ, 0)).PixelPtr(1, 1), 4);

  TKtx Three = Cube;
  Three.Faces = 3;
  EXPECT_EQ(ErrorOf(Three.Build(CD)), "Invalid KTX numberOfFaces 3, expected 1 or 6");
}

TEST(KTX, HostileCountsAndLengths)
{
  std::string Data;
  // One complete level for the default header: 3 colour bytes and 1 of padding. Each failure below
  // therefore comes from the field that was changed.
  Put32(Data, 4);
  Data += "abcd";
  TKtx K;
  // A key/value entry longer than the key/value data.
  K.KeyValues = std::string("\xff\xff\xff\x7f", 4) + std::string(4, 'x');
  // rfind with position 0 tests for a prefix, leaving the rest of the message free.
  EXPECT_EQ(ErrorOf(K.Build(Data)).rfind("Invalid KTX key/value data", 0), 0u);
  // bytesOfKeyValueData beyond the stream.
  TKtx L;
  std::string Big = L.Build(Data);
  // Offset 60 is the last header word, the key/value length.
  std::memcpy(&Big[60], "\xff\xff\xff\x7f", 4);
  EXPECT_EQ(ErrorOf(Big).rfind("Read error: ", 0), 0u);
  // Huge dimensions and level counts are refused against the stream.
  TKtx H;
  // 2^16 x 2^16 wraps to 0 in 32 bits, so a narrow product would let this size through.
  H.W = 0x10000;
  H.H = 0x10000;
  EXPECT_EQ(ErrorOf(H.Build(Data)).rfind("Read error: ", 0), 0u);
  TKtx M;
  M.Levels = 1000;
  EXPECT_EQ(ErrorOf(M.Build(Data)), "Invalid KTX numberOfMipmapLevels 1000");
  TKtx E;
  E.Elements = 0x7FFFFFFF;
  EXPECT_EQ(ErrorOf(E.Build(Data)).rfind("Read error: ", 0), 0u);
  // K still has the broken key/value entry, so this also shows that the identifier is checked
  // first.
  std::string Wrong = K.Build(Data);
  Wrong[0] = 'X';
  EXPECT_EQ(ErrorOf(Wrong), "Invalid KTX file header");
  std::string Endian = TKtx().Build(Data);
  // Byte 12 is the first of the byte-order word, which then matches neither order.
  Endian[12] = 5;
  EXPECT_EQ(ErrorOf(Endian), "Invalid KTX endianess");
}

TEST(KTX, WrittenFilesReadBack)
{
  TRGBImage One(1, 1);
  *One.PixelPtr(0, 0) = TVector3Byte{7, 8, 9};
  TMemoryStream S;
  SaveImageToStreamFormat(One, ifKTX, S);
  std::string Bytes = S.DataString();
  Cardinal V;
  std::memcpy(&V, &Bytes[40], 4);
  EXPECT_EQ(V, 0u); // pixelHeight of a one-row image
  // The level size follows the 64 header bytes and 28 bytes of key/value data.
  std::memcpy(&V, &Bytes[64 + 28], 4);
  EXPECT_EQ(V, 4u); // imageSize: 3 bytes and 1 padding byte
  S.SetPosition(0);
  EXPECT_TRUE(LoadImageFromStream(S, "image/ktx")->IsEqual(One));

  TRGBAlphaFloatImage F(3, 2);
  for (Cardinal Y = 0; Y < 2; Y++)
    for (Cardinal X = 0; X < 3; X++)
      *F.PixelPtr(X, Y) = TVector4{0.5f * X, 0.25f * Y, 1.5f, -2.0f};
  TMemoryStream S2;
  SaveImageToStreamFormat(F, ifKTX, S2);
  S2.SetPosition(0);
  // The stored values include 1.5 and -2, so the float round trip must neither clamp nor round.
  EXPECT_TRUE(LoadImageFromStream(S2, "image/ktx")->IsEqual(F));

  TCompositeImage Empty;
  TMemoryStream S3;
  try {
    Empty.SaveToStream(S3, "image/ktx");
    // FAIL records the failure and returns; the catch below does not see it.
    FAIL();
  } catch (const EInvalidCompositeImage &E) {
    EXPECT_STREQ(E.what(), "Cannot save to KTX format, no images (TCompositeImage.Images.Count = 0)");
  }
}
