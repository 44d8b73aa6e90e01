// The PLY reader: text and binary fixtures made here (colours, Gaussian-splat
// properties, point clouds, hostile counts and indices) and the real samples of
// Debian's assimp-testmodels where installed.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/files/uri.h"
#include "engine/loaders/ply_loader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "support/log_capture.h"

namespace zelmar {
namespace {

// Feeds PLY data to LoadPly and checks the geometry node it builds: an indexed face set when faces
// are declared, a point set otherwise. LoadPlyText takes text and binary alike, as a std::string
// can hold zero bytes, and PlyGeometryOf and PlyPointsOf then reach into the first shape.
// PlyBinaryFixture makes the binary bodies for both byte orders, and the error cases reuse it cut
// short or with a patched face count. The last test loads installed sample files through LoadNode
// and is skipped when their folder is missing.
TX3DRootNode *LoadPlyText(const std::string &Text)
{
  TStringStream Stream(Text);
  return LoadPly(Stream, "", nullptr);
}

// The first root child must be a shape, which the cast does not check. The geometry is returned as
// a plain node so that each test can find out with dynamic_cast which kind the loader chose.
TX3DNode *PlyGeometryOf(TX3DRootNode &Root)
{
  return static_cast<TShapeNode *>(Root.FdChildren->Items(0))->FdGeometry->Value();
}

const TVector3List &PlyPointsOf(TX3DNode *Coord)
{
  return static_cast<TCoordinateNode *>(Coord)->FdPoint->Items();
}

// The header ends its lines with CR LF, while the tests append body lines ending in LF alone, so
// both endings must be read within one file. A complete body is three vertex lines and one face
// line.
const std::string PlyTriangleHeader = "ply\r\nformat ascii 1.0\r\nelement vertex 3\r\nproperty float x\r\n"
                                      "property float y\r\nproperty float z\r\nelement face 1\r\n"
                                      "property list uchar int vertex_indices\r\nend_header\r\n";

TEST(PlyLoader, AsciiTriangleGivesAnIndexedFaceSet)
{
  TX3DNodeOwner<TX3DRootNode> Root(LoadPlyText(PlyTriangleHeader + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"));
  auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(PlyGeometryOf(*Root));
  ASSERT_NE(Faces, nullptr);
  const TInt32List &Index = Faces->FdCoordIndex->Items();
  // The leading 3 of "3 0 1 2" is the list's length and is not stored; the three indices are
  // followed by -1, which closes the face.
  ASSERT_EQ(Index.Count(), 4);
  EXPECT_EQ(Index[2], 2);
  EXPECT_EQ(Index[3], -1);
  EXPECT_EQ(Faces->FdNormal->Value(), nullptr);
  EXPECT_EQ(Faces->FdColor->Value(), nullptr);
  EXPECT_FALSE(Faces->FdSolid->Value());
  // The angle is in radians and 4 is more than pi, so no angle between two faces exceeds it and
  // generated normals are smoothed across every edge.
  EXPECT_FLOAT_EQ(Faces->CreaseAngle(), 4);
  EXPECT_FLOAT_EQ(PlyPointsOf(Faces->FdCoord->Value())[1][0], 1);
}

TEST(PlyLoader, ColoursAndPointClouds)
{
  {
    // The single data line belongs to the vertex, so the capitalised "Element junk 1" must not
    // claim a record. Property types and names do ignore case, as "FLOAT X" shows.
    TX3DNodeOwner<TX3DRootNode> Root(LoadPlyText(
        "ply\nformat ascii 1.0\nElement junk 1\nelement vertex 1\nproperty FLOAT X\nproperty float z\n"
        "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n1 2 255 128 0\n"));
    auto *Points = dynamic_cast<TPointSetNode *>(PlyGeometryOf(*Root));
    ASSERT_NE(Points, nullptr);
    const TVector3 P = PlyPointsOf(Points->FdCoord->Value())[0];
    // There is no y property, so y is 0 and the second number goes to z.
    EXPECT_FLOAT_EQ(P[1], 0);
    EXPECT_FLOAT_EQ(P[2], 2);
    auto *Color = dynamic_cast<TColorNode *>(Points->FdColor->Value());
    ASSERT_NE(Color, nullptr);
    // An uchar channel is divided by 255: 128/255 = 0.50196.
    EXPECT_NEAR(Color->FdColor->Items()[0][1], 0.50196, 1e-5);
  }
  {
    // The f_dc values are the constant spherical harmonics terms of a Gaussian splat, giving a
    // colour of 0.5 + 0.28209 * f: 1 gives 0.78209 and -1 gives 0.21791. Opacity passes through
    // the logistic function, so 0 becomes 0.5.
    TX3DNodeOwner<TX3DRootNode> Root(
        LoadPlyText("ply\nformat ascii 1.0\nelement vertex 1\nproperty float f_dc_0\nproperty float f_dc_1\n"
                    "property float f_dc_2\nproperty float opacity\nproperty float nx\nproperty float ny\n"
                    "end_header\n1 0 -1 0 5 5\n"));
    auto *Points = dynamic_cast<TPointSetNode *>(PlyGeometryOf(*Root));
    ASSERT_NE(Points, nullptr);
    // nx and ny without nz do not make a normal, so no normal node appears.
    EXPECT_EQ(Points->FdNormal->Value(), nullptr);
    auto *Color = dynamic_cast<TColorRGBANode *>(Points->FdColor->Value());
    ASSERT_NE(Color, nullptr);
    const TVector4 C = Color->FdColor->Items()[0];
    EXPECT_NEAR(C[0], 0.78209, 1e-5);
    EXPECT_NEAR(C[2], 0.21791, 1e-5);
    EXPECT_FLOAT_EQ(C[3], 0.5f);
  }
}

/* A binary file with three vertices (x y z float, red green blue alpha uchar) and one
   face whose count is a float32, in the given byte order. */
std::string PlyBinaryFixture(bool BigEndian, float FaceCount)
{
  std::string Result = std::string("ply\nformat ") +
                       (BigEndian ? "binary_big_endian" : "binary_little_endian") +
                       " 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                       "property uchar red\nproperty uchar green\nproperty uchar blue\nproperty uchar alpha\n"
                       "element face 1\nproperty list float short vertex_index\nend_header\n";
  // Reversing the bytes of a value gives big-endian data on a little-endian host. Each number
  // needs its own call, because reversing several together would also swap their order.
  const auto Put = [&Result, BigEndian](const void *P, size_t Size) {
    std::string Bytes(static_cast<const char *>(P), Size);
    if (BigEndian)
      Bytes = std::string(Bytes.rbegin(), Bytes.rend());
    Result += Bytes;
  };
  for (int V = 0; V < 3; ++V) {
    for (int I = 0; I < 3; ++I) {
      // The coordinates count up from 0, so vertex 2 is (6, 7, 8) and a byte order mistake shows
      // at once.
      const float F = static_cast<float>(V * 3 + I);
      Put(&F, 4);
    }
    // The explicit length is needed because the text holds zero bytes, where the string would
    // otherwise end. The alpha byte 0x33 is 51, and 51/255 = 0.2.
    Result += std::string("\xff\x00\x00\x33", 4);
  }
  Put(&FaceCount, 4);
  // Four indices are written whatever FaceCount says. The body thus ends with 4 + 4 * 2 = 12 bytes
  // of face data, an offset that the NaN case relies on.
  for (std::int16_t I : {2, 1, 0, 1})
    Put(&I, 2);
  return Result;
}

TEST(PlyLoader, BinaryByteOrdersReadTheSameModel)
{
  for (bool BigEndian : {false, true}) {
    SCOPED_TRACE(BigEndian ? "big endian" : "little endian");
    TX3DNodeOwner<TX3DRootNode> Root(LoadPlyText(PlyBinaryFixture(BigEndian, 2.5f)));
    auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(PlyGeometryOf(*Root));
    ASSERT_NE(Faces, nullptr);
    EXPECT_FLOAT_EQ(PlyPointsOf(Faces->FdCoord->Value())[2][1], 7);
    auto *Color = dynamic_cast<TColorRGBANode *>(Faces->FdColor->Value());
    ASSERT_NE(Color, nullptr);
    EXPECT_FLOAT_EQ(Color->FdColor->Items()[1][3], 0.2f);
    // The count 2.5 rounds to 2 (halves to even): two indices, then the rest of the body is unread.
    const TInt32List &Index = Faces->FdCoordIndex->Items();
    ASSERT_EQ(Index.Count(), 3);
    EXPECT_EQ(Index[0], 2);
    EXPECT_EQ(Index[1], 1);
  }
}

TEST(PlyLoader, BadFacesAreDroppedWithOneWarning)
{
  test::TLogCapture Log;
  // Indices 0 to 2 exist. The second face names 3 and the third -5, so both are dropped; the first
  // and last remain, the last although it repeats vertex 0.
  TX3DNodeOwner<TX3DRootNode> Root(LoadPlyText(
      "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
      "element face 4\nproperty list uchar int vertex_indices\nend_header\n"
      "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n3 0 1 3\n3 -5 1 2\n4 2 1 0 0\n"));
  const TInt32List &Index = static_cast<TIndexedFaceSetNode *>(PlyGeometryOf(*Root))->FdCoordIndex->Items();
  // A triangle and a quad, each with its closing -1. The two dropped faces share one warning.
  EXPECT_EQ(Index.Count(), 4 + 5);
  EXPECT_EQ(Log.CountLines("does not exist"), 1);
}

TEST(PlyLoader, InvalidFilesGiveClearErrors)
{
  std::string NaNCount = PlyBinaryFixture(false, 0);
  const float NaN = std::nanf("");
  // The float count sits 12 bytes before the end, ahead of four 2-byte indices. It is patched in
  // place with memcpy, as the position need not be aligned for a float.
  std::memcpy(NaNCount.data() + NaNCount.size() - 12, &NaN, 4);
  std::string HugeCount = PlyBinaryFixture(false, 3e30f);
  // Message is a part of the expected error text; an empty one is found in any text, so that case
  // only asks for an Exception. In "binary cut" the count is 4, so all four indices are needed and
  // the missing last byte matters. Vertices without properties take no bytes, yet their huge count
  // must still be refused.
  const struct {
    const char *Name;
    std::string Text;
    const char *Message;
  } Cases[] = {
      {"not ply", "ply \nformat ascii 1.0\nend_header\n", "must start with"},
      {"no format", "ply\nelement vertex 0\nend_header\n", "missing \"format\""},
      {"no vertex", "ply\nformat ascii 1.0\nend_header\n", "missing \"vertex\""},
      {"unknown format", "ply\nformat text 1.0\nend_header\n", "Unknown PLY format"},
      {"unknown type", "ply\nformat ascii 1.0\nelement vertex 1\nproperty float128 x\nend_header\n",
       "property type"},
      {"header cut", "ply\nformat ascii 1.0\nelement vertex 1\n", "end_header"},
      {"negative count", "ply\nformat ascii 1.0\nelement vertex -1\nproperty float x\nend_header\n",
       "negative"},
      {"count beyond the data",
       "ply\nformat binary_little_endian 1.0\nelement vertex 2000000000\nproperty float "
       "x\nend_header\n\1\2\3\4",
       "more than the remaining"},
      {"empty records, huge count",
       "ply\nformat binary_big_endian 1.0\nelement vertex 2000000000\nend_header\n",
       "more than the remaining"},
      {"binary cut", PlyBinaryFixture(false, 4).substr(0, PlyBinaryFixture(false, 4).size() - 1),
       "ends early"},
      {"NaN count", NaNCount, "cannot be an integer"},
      {"huge count", HugeCount, "cannot be an integer"},
      {"text not a number", PlyTriangleHeader + "0 0 0\n1 zero 0\n0 1 0\n3 0 1 2\n", ""},
      {"text float index", PlyTriangleHeader + "0 0 0\n1 0 0\n0 1 0\n3 0 1.5 2\n", "not a valid integer"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    test::TLogCapture Log;
    try {
      TX3DNodeOwner<TX3DRootNode> Root(LoadPlyText(Case.Text));
      ADD_FAILURE() << "no exception";
    } catch (const Exception &E) {
      EXPECT_NE(E.Message().find(Case.Message), std::string::npos) << E.Message();
    }
  }
}

const char *const PlySampleDir = "/usr/share/assimp/models";

TEST(PlySamples, LoadWithExpectedCounts)
{
  if (!std::filesystem::exists(PlySampleDir))
    GTEST_SKIP() << "assimp-testmodels is not installed (scripts/install-deps.sh installs it)";
  // Vertices and faces as the files declare them (assimp info reports its own triangulated
  // and de-duplicated counts: cube.ply 8 vertices, 12 triangles for our 6 quads).
  const struct {
    const char *File;
    Int64 Vertices, Faces;
    bool Colors;
  } Cases[] = {
      {"PLY/cube.ply", 8, 6, false},         {"PLY/cube_binary.ply", 8, 12, false},
      {"PLY/Wuson.ply", 11184, 3732, false}, {"PLY/float-color.ply", 3, 1, true},
      {"PLY/points.ply", 4, 0, true},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.File);
    test::TLogCapture Log;
    TX3DNodeOwner<TX3DRootNode> Root(
        LoadNode(FilenameToUriSafe(std::string(PlySampleDir) + "/" + Case.File)));
    TX3DNode *Geometry = PlyGeometryOf(*Root);
    Int64 Faces = 0;
    TX3DNode *Coord = nullptr, *Color = nullptr;
    if (auto *FaceSet = dynamic_cast<TIndexedFaceSetNode *>(Geometry)) {
      // Each face ends with a negative index, so counting those counts faces whatever their number
      // of corners.
      for (Int64 I = 0; I < FaceSet->FdCoordIndex->Items().Count(); ++I)
        Faces += FaceSet->FdCoordIndex->Items()[I] < 0;
      Coord = FaceSet->FdCoord->Value();
      Color = FaceSet->FdColor->Value();
    } else if (auto *Points = dynamic_cast<TPointSetNode *>(Geometry)) {
      // Faces stays 0 here, which is what the point cloud case expects.
      Coord = Points->FdCoord->Value();
      Color = Points->FdColor->Value();
    }
    // Coord is still null if the geometry is of neither kind; stopping here keeps PlyPointsOf from
    // using it.
    ASSERT_NE(Coord, nullptr);
    EXPECT_EQ(PlyPointsOf(Coord).Count(), Case.Vertices);
    EXPECT_EQ(Faces, Case.Faces);
    // Only the presence of a colour node is compared, so RGB and RGBA nodes count alike.
    EXPECT_EQ(Color != nullptr, Case.Colors);
  }
  // pond.0.ply declares 70051 records of 31 bytes but holds 69 bytes fewer; issue623.ply
  // declares a vertex list property that its lines lack.
  for (const char *File : {"invalid/empty.ply", "PLY/pond.0.ply", "PLY/issue623.ply"}) {
    SCOPED_TRACE(File);
    test::TLogCapture Log;
    EXPECT_THROW(
        {
          TX3DNodeOwner<TX3DRootNode> Root(
              LoadNode(FilenameToUriSafe(std::string(PlySampleDir) + "/" + File)));
        },
        Exception);
  }
}

} // namespace
} // namespace zelmar
