// The readers of OBJ (with MTL) and STL: fixtures made here, STL written and read
// back, and the real samples of Debian's assimp-testmodels where installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <vector>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/files/uri.h"
#include "engine/loaders/obj_loader.h"
#include "engine/loaders/stl_loader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace zelmar {
namespace {

/* Vertices (coordinate points) and faces (coordIndex runs, or triangles) of a model. */
struct TCounts {
  // The counts start at zero because CountModel only ever adds to them.
  Int64 Shapes = 0, Vertices = 0, Faces = 0;
};

// Looks at the direct children of the root and does not descend into groups. Geometry other than
// face sets and triangle sets, such as lines and points, adds to Shapes alone.
TCounts CountModel(TX3DRootNode &Root)
{
  TCounts Result;
  // Shapes of one OBJ model can share a coordinate list. Comparing its address with that of the
  // previous face set counts it once: two materials over 3 shared vertices give 3, not 6. Only the
  // latest list is remembered, so shapes that share one must not have another list between them.
  const TVector3List *LastPoints = nullptr;
  for (Integer I = 0; I < Root.FdChildren->GetCount(); ++I) {
    auto *Shape = dynamic_cast<TShapeNode *>(Root.FdChildren->Items(I));
    if (!Shape)
      continue;
    ++Result.Shapes;
    TX3DNode *Geometry = Shape->FdGeometry->Value();
    if (auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(Geometry)) {
      const TVector3List &Points = static_cast<TCoordinateNode *>(Faces->FdCoord->Value())->FdPoint->Items();
      if (&Points != LastPoints)
        Result.Vertices += Points.Count();
      LastPoints = &Points;
      // A negative index closes a face, so the comparison adds 1 per face.
      for (Int64 J = 0; J < Faces->FdCoordIndex->Items().Count(); ++J)
        Result.Faces += Faces->FdCoordIndex->Items()[J] < 0;
    } else if (auto *Triangles = dynamic_cast<TTriangleSetNode *>(Geometry)) {
      const Int64 N = static_cast<TCoordinateNode *>(Triangles->FdCoord->Value())->FdPoint->Items().Count();
      Result.Vertices += N;
      // A triangle set has no indices: every three points in a row are one triangle, and a corner
      // shared by triangles is counted again for each.
      Result.Faces += N / 3;
    }
  }
  return Result;
}

// Names in mtllib resolve against BaseUrl. The default points to a folder that need not exist,
// which is enough for texts that name no library. Callers hand the returned tree to a
// TX3DNodeOwner.
TX3DRootNode *LoadObjText(const std::string &Text, const std::string &BaseUrl = "file:///nowhere/model.obj")
{
  TStringStream Stream(Text);
  return LoadWavefrontOBJ(Stream, BaseUrl, nullptr);
}

TEST(ObjLoader, FacesRelativeIndicesAndRuns)
{
  // The fourth vertex has a w of 0.5 and is divided by it, so (2, 4, 6) becomes (4, 8, 12). The
  // NaN texture coordinate must not stop the load.
  TX3DNodeOwner<TX3DRootNode> Root(LoadObjText("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 2 4 6 0.5\n"
                                               "vt 0 0\nvt NaN 0.5\n"
                                               "f 1/1 2/2 3\n" // the third vertex lacks a texture coordinate
                                               "f -1 -2 -3\n"));
  const TCounts C = CountModel(*Root);
  EXPECT_EQ(C.Shapes, 1);
  EXPECT_EQ(C.Faces, 2);
  auto *Shape = static_cast<TShapeNode *>(Root->FdChildren->Items(0));
  auto *Faces = static_cast<TIndexedFaceSetNode *>(Shape->FdGeometry->Value());
  // One vertex without a texture coordinate takes the texture indices from the whole shape, as a
  // partly filled list would not match the coordinate list.
  EXPECT_EQ(Faces->FdTexCoordIndex->Items().Count(), 0);
  const TInt32List &Index = Faces->FdCoordIndex->Items();
  ASSERT_EQ(Index.Count(), 8);
  // Negative indices count back from the latest vertex: with four read, -1, -2 and -3 become 3, 2
  // and 1. Entry 3 is the -1 that closes the first face.
  EXPECT_EQ(Index[4], 3);
  EXPECT_EQ(Index[5], 2);
  EXPECT_EQ(Index[6], 1);
  const TVector3 P = static_cast<TCoordinateNode *>(Faces->FdCoord->Value())->FdPoint->Items()[3];
  EXPECT_FLOAT_EQ(P[0], 4);
  EXPECT_FLOAT_EQ(P[2], 12);
}

TEST(ObjLoader, FaceVertexForms)
{
  // Each list has three entries, so swapped positions, texture coordinates or normals would show
  // in the indices.
  const std::string Lists =
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\nvn 0 1 0\nvn 1 0 0\n";
  using TIndex = std::vector<std::int32_t>;
  // Indices in the file start at 1, those in the node at 0, and each face gains a closing -1: "f
  // 1/3 2/2 3/1" gives texture indices 2, 1, 0, -1. An empty vector means that the node's index
  // list must be empty too. In the last case -2 of three vertices is index 1.
  const struct {
    const char *Name, *Face;
    TIndex Coord, TexCoord, Normal;
  } Cases[] = {
      {"positions", "f 1 2 3", {0, 1, 2, -1}, {}, {}},
      {"texture coordinates", "f 1/3 2/2 3/1", {0, 1, 2, -1}, {2, 1, 0, -1}, {}},
      {"normals", "f 1//2 2//2 3//3", {0, 1, 2, -1}, {}, {1, 1, 2, -1}},
      {"all three", "f 1/1/3 2/2/2 3/3/1", {0, 1, 2, -1}, {0, 1, 2, -1}, {2, 1, 0, -1}},
      {"after a third slash ignored",
       "f 1/1/1/9 2/2/2/x 3/3/3/",
       {0, 1, 2, -1},
       {0, 1, 2, -1},
       {0, 1, 2, -1}},
      {"signs, relative and long numbers", "f +1 -2 0000000003\t", {0, 1, 2, -1}, {}, {}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TX3DNodeOwner<TX3DRootNode> Root(LoadObjText(Lists + Case.Face + "\n"));
    auto *Shape = static_cast<TShapeNode *>(Root->FdChildren->Items(0));
    auto *Faces = static_cast<TIndexedFaceSetNode *>(Shape->FdGeometry->Value());
    // Copying into a vector compares the whole list in one check, and a failure prints its values.
    const auto Items = [](const TInt32List &L) { return TIndex(L.begin(), L.end()); };
    EXPECT_EQ(Items(Faces->FdCoordIndex->Items()), Case.Coord);
    EXPECT_EQ(Items(Faces->FdTexCoordIndex->Items()), Case.TexCoord);
    EXPECT_EQ(Items(Faces->FdNormalIndex->Items()), Case.Normal);
  }
}

TEST(ObjLoader, BadFacesAreDroppedWithOneWarning)
{
  test::TLogCapture Log;
  // Only vertices 1 to 3 exist, so the second and third faces are dropped. Together they name four
  // missing vertices but give a single warning.
  TX3DNodeOwner<TX3DRootNode> Root(LoadObjText("v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nf 1 2 9\nf 7 8 9\n"));
  EXPECT_EQ(CountModel(*Root).Faces, 1);
  EXPECT_EQ(Log.CountLines("does not exist"), 1);
}

TEST(ObjLoader, InvalidFilesGiveClearErrors)
{
  // These errors end the load, unlike an index past the last vertex, which only drops its face.
  // With one vertex read, -2 would lead to index 1 - 2 = -1. The last case has an empty message,
  // which is found in any text, so it only asks for an Exception.
  const struct {
    const char *Name, *Text, *Message;
  } Cases[] = {
      {"index zero", "v 0 0 0\nf 0 1 1\n", "Index is 0"},
      {"relative before start", "v 0 0 0\nf -2 1 1\n", "Index is < 0"},
      {"missing vertex part", "v 0 0 0\nf /1 1 1\n", "Invalid OBJ vertex indexes"},
      {"five position numbers", "v 1 2 3 4 5\n", "Unexpected 5 components"},
      {"zero w", "v 1 2 3 0\n", "Expected W <> 0"},
      {"not a number", "v 1 x 3\n", ""},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    try {
      TX3DNodeOwner<TX3DRootNode> Root(LoadObjText(Case.Text));
      ADD_FAILURE() << "no exception";
    } catch (const Exception &E) {
      EXPECT_NE(E.Message().find(Case.Message), std::string::npos) << E.Message();
    }
  }
}

TEST(ObjLoader, MaterialLibraryResolvesAgainstTheModelUrl)
{
  // The model itself is never written; its path only serves as the base URL. One library lies in a
  // subfolder and the other in the parent folder, so both directions of a relative name are
  // covered.
  const std::filesystem::path Dir = std::filesystem::path(testing::TempDir()) / "obj_mtl";
  std::filesystem::create_directories(Dir / "sub");
  {
    // The block ends the stream's life before the loader opens the same file.
    TFileStream Mtl((Dir / "sub" / "m.mtl").string(), fmCreate);
    // The red material carries the special cases: one number for Ks, an exponent of zero, and a
    // texture with options before its name. tex.png is never written, so the material must load
    // without it.
    const std::string Text = "newmtl red\nKd 1 0 0\nKs 0.5\nNs 0\nmap_Kd -s 2 2 -clamp on tex.png\n";
    Mtl.WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
  }
  {
    TFileStream Mtl((Dir.parent_path() / "obj_mtl_up.mtl").string(), fmCreate);
    const std::string Text = "newmtl blue\nKd 0 0 1\n";
    Mtl.WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
  }
  {
    // A model read over http may not name a local file or another host.
    test::TLogCapture Log;
    TX3DNodeOwner<TX3DRootNode> Remote(LoadObjText(
        "mtllib file:///etc/passwd\nmtllib http://other.test/a.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n",
        "http://127.0.0.1:1/model.obj"));
    // One refusal for the file: URL and one for the other host, since the model comes from
    // 127.0.0.1.
    EXPECT_EQ(Log.CountLines("may not reach file: URLs nor other hosts"), 2) << Log.WarningText();
  }
  const std::string Base = FilenameToUriSafe((Dir / "model.obj").string());
  test::TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root(
      LoadObjText("mtllib sub/m.mtl\nmtllib ../obj_mtl_up.mtl\n"
                  "v 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl blue\nf 1 2 3\nusemtl red\nf 1 2 3\n",
                  Base));
  // A local model may reach above its own folder, so "../" is not refused.
  EXPECT_EQ(Log.CountLines("refused"), 0);
  // Each usemtl starts a shape of its own, in the order of use in the model: blue comes first
  // although red is defined first.
  ASSERT_EQ(Root->FdChildren->Count(), 2);
  auto *Blue = static_cast<TShapeNode *>(Root->FdChildren->Items(0));
  auto *BlueAppearance = dynamic_cast<TAppearanceNode *>(Blue->FdAppearance->Value());
  ASSERT_NE(BlueAppearance, nullptr);
  EXPECT_EQ(BlueAppearance->X3DName(), "Material_blue");
  EXPECT_EQ(Log.CountLines("specular exponent (Ns) as zero"), 1);
  auto *Shape = static_cast<TShapeNode *>(Root->FdChildren->Items(1));
  auto *Appearance = dynamic_cast<TAppearanceNode *>(Shape->FdAppearance->Value());
  ASSERT_NE(Appearance, nullptr);
  EXPECT_EQ(Appearance->X3DName(), "Material_red");
  auto *Material = dynamic_cast<TMaterialNode *>(Appearance->FdMaterial->Value());
  ASSERT_NE(Material, nullptr);
  EXPECT_FLOAT_EQ(Material->DiffuseColor()[0], 1);
  EXPECT_FLOAT_EQ(Material->DiffuseColor()[1], 0);
  // One number: a grey.
  EXPECT_FLOAT_EQ(Material->SpecularColor()[2], 0.5f);
  // The "-s 2 2" option of map_Kd becomes a texture transform on the appearance.
  EXPECT_NE(Appearance->FdTextureTransform->Value(), nullptr);
}

/* Text as UTF-16 with a byte order mark (little- or big-endian); Text is ASCII or the two-byte
   UTF-8 forms of U+0080 .. U+07FF. */
std::string Utf16WithMark(const std::string &Text, bool Little)
{
  std::u16string Units;
  for (size_t I = 0; I < Text.size(); ++I) {
    const auto C = static_cast<unsigned char>(Text[I]);
    if (C >= 0xC0 && I + 1 < Text.size())
      Units += static_cast<char16_t>(((C & 0x1F) << 6) | (static_cast<unsigned char>(Text[++I]) & 0x3F));
    else
      Units += static_cast<char16_t>(C);
  }
  // The mark is U+FEFF in the chosen byte order, and neither form holds a zero byte that would cut
  // the literal short.
  std::string Result = Little ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t U : Units) {
    // The halves are taken by arithmetic, so the result does not depend on the host's byte order:
    // "v" is 76 00 in little-endian and 00 76 in big-endian.
    const char Low = static_cast<char>(U & 0xFF), High = static_cast<char>(U >> 8);
    Result += Little ? Low : High;
    Result += Little ? High : Low;
  }
  return Result;
}

// The size is passed along because UTF-16 data holds zero bytes. The stream is destroyed on
// return, before a loader reads the file.
void WriteFile(const std::filesystem::path &Path, const std::string &Data)
{
  TFileStream Stream(Path.string(), fmCreate);
  Stream.WriteBuffer(Data.data(), static_cast<Int64>(Data.size()));
}

TEST(ObjLoader, LinesAndPointsWithTheirMaterial)
{
  const std::filesystem::path Dir = std::filesystem::path(testing::TempDir()) / "obj_lines";
  std::filesystem::create_directories(Dir);
  // The material library in UTF-16 too: read through the same conversion.
  WriteFile(Dir / "m.mtl", Utf16WithMark("newmtl red\nKd 1 0 0\nd 0.75\n", true));
  test::TLogCapture Log;
  // The elements are gathered by kind and material. Under red, the two line runs make one shape,
  // the three points another and the face a third; "usemtl (null)" ends the material, so the last
  // point gets a fourth. "l 1 9" names a missing position and leaves only a warning.
  TX3DNodeOwner<TX3DRootNode> Root(
      LoadObjText("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\n"
                  "usemtl red\n"
                  "l 1 2 3\nl 3/1 -1\n" // one run: a texture coordinate is ignored
                  "p 4 1\np 2\n"
                  "f 1 2 3\n"
                  "l 1 9\n" // a missing position: dropped
                  "usemtl (null)\np 3\n",
                  FilenameToUriSafe((Dir / "model.obj").string())));
  EXPECT_EQ(Log.CountLines("does not exist"), 1);
  ASSERT_EQ(Root->FdChildren->Count(), 4);
  const auto ShapeAt = [&Root](Integer I) { return static_cast<TShapeNode *>(Root->FdChildren->Items(I)); };

  auto *Lines = dynamic_cast<TIndexedLineSetNode *>(ShapeAt(0)->FdGeometry->Value());
  ASSERT_NE(Lines, nullptr);
  const TInt32List &LineIndex = Lines->FdCoordIndex->Items();
  // The runs are joined in one list, each closed by -1. With four positions, "l 3/1 -1" becomes 2,
  // 3.
  EXPECT_EQ(std::vector<std::int32_t>(LineIndex.begin(), LineIndex.end()),
            (std::vector<std::int32_t>{0, 1, 2, -1, 2, 3, -1}));
  // The lines index the model's common coordinate node, recognised here by its name.
  EXPECT_EQ(Lines->FdCoord->Value()->X3DName(), "ObjCoordinates");

  auto *Points = dynamic_cast<TPointSetNode *>(ShapeAt(1)->FdGeometry->Value());
  ASSERT_NE(Points, nullptr);
  const TVector3List &PointList = static_cast<TCoordinateNode *>(Points->FdCoord->Value())->FdPoint->Items();
  // A point set has no indices, so its positions are listed out in the order the points were
  // named: 4, 1, 2. Both "p" lines end up in one set.
  ASSERT_EQ(PointList.Count(), 3);
  EXPECT_FLOAT_EQ(PointList[0][1], 1); // the 4th position (0, 1, 0)
  EXPECT_FLOAT_EQ(PointList[1][0], 0); // the 1st
  EXPECT_FLOAT_EQ(PointList[2][0], 1); // the 2nd

  // Lines and points are unlit, in the material's diffuse colour: one appearance for both.
  TX3DNode *Unlit = ShapeAt(0)->FdAppearance->Value();
  // The pointers are compared, so the two shapes must share one node and not merely have equal
  // ones.
  EXPECT_EQ(ShapeAt(1)->FdAppearance->Value(), Unlit);
  // The suffix keeps this appearance apart from "Material_red", which the lit faces of the same
  // material use.
  EXPECT_EQ(Unlit->X3DName(), "Material_red_Unlit");
  auto *UnlitMaterial =
      dynamic_cast<TUnlitMaterialNode *>(static_cast<TAppearanceNode *>(Unlit)->FdMaterial->Value());
  ASSERT_NE(UnlitMaterial, nullptr);
  EXPECT_FLOAT_EQ(UnlitMaterial->EmissiveColor()[0], 1);
  EXPECT_FLOAT_EQ(UnlitMaterial->EmissiveColor()[1], 0);
  // "d" is opacity, and the node stores its complement: 1 - 0.75 = 0.25.
  EXPECT_FLOAT_EQ(UnlitMaterial->Transparency(), 0.25f);

  EXPECT_NE(dynamic_cast<TIndexedFaceSetNode *>(ShapeAt(2)->FdGeometry->Value()), nullptr);
  EXPECT_EQ(ShapeAt(2)->FdAppearance->Value()->X3DName(), "Material_red");

  // Without a material: white.
  auto *Plain = static_cast<TAppearanceNode *>(ShapeAt(3)->FdAppearance->Value());
  auto *White = dynamic_cast<TUnlitMaterialNode *>(Plain->FdMaterial->Value());
  ASSERT_NE(White, nullptr);
  EXPECT_FLOAT_EQ(White->EmissiveColor()[2], 1);

  try {
    // A "p" without any index is an error. Only EInvalidOBJFile is caught, so an exception of
    // another type fails the test.
    TX3DNodeOwner<TX3DRootNode> Empty(LoadObjText("v 0 0 0\np\n"));
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidOBJFile &E) {
    EXPECT_NE(E.Message().find("Incomplete OBJ point"), std::string::npos) << E.Message();
  }
}

TEST(ObjLoader, TextInUtf16OrWithUtf8Mark)
{
  // "é" in a comment and a group name: more than one byte in UTF-8.
  const std::string Text =
      "# caf\xC3\xA9\r\nv 0 0 0\r\nv 1 0 0\r\nv 1 1 0\r\ng \xC3\xA9t\xC3\xA9\r\nf 1 2 3\r\n";
  // The same text comes in four encodings and must give the same model. The odd last byte is half
  // a UTF-16 unit and must not stop the load.
  const struct {
    const char *Name;
    std::string Data;
  } Cases[] = {
      {"UTF-16 little-endian", Utf16WithMark(Text, true)},
      {"UTF-16 big-endian", Utf16WithMark(Text, false)},
      {"UTF-16 with an odd last byte", Utf16WithMark(Text, true) + "x"},
      {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + Text},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TX3DNodeOwner<TX3DRootNode> Root(LoadObjText(Case.Data));
    const TCounts C = CountModel(*Root);
    // If the encoding were missed, the "v" lines would not be recognised and the count would
    // differ from 3.
    EXPECT_EQ(C.Vertices, 3);
    EXPECT_EQ(C.Faces, 1);
  }
}

/* A binary STL of the given triangles (each: normal and three vertices). */
std::string BinaryStl(const std::vector<std::array<float, 12>> &Triangles)
{
  // The layout is an 80-byte header, a 4-byte count and 50 bytes per triangle. The header is blank
  // so that it does not begin with "solid", the word that opens a text STL.
  std::string Result(80, ' ');
  const std::uint32_t Count = static_cast<std::uint32_t>(Triangles.size());
  // The count and the floats are copied as they lie in memory, which gives the format's
  // little-endian order on a little-endian host.
  Result.append(reinterpret_cast<const char *>(&Count), 4);
  for (const auto &T : Triangles) {
    Result.append(reinterpret_cast<const char *>(T.data()), 48);
    // Each record ends with a 2-byte attribute field, left at zero: 48 + 2 = 50 bytes.
    Result.append(2, '\0');
  }
  return Result;
}

TEST(StlLoader, TextBinaryAndZeroNormals)
{
  const std::string Text =
      "solid x\nfacet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
      "endloop\nendfacet\nendsolid x\n";
  TStringStream TextStream(Text);
  TX3DNodeOwner<TX3DRootNode> FromText(LoadStl(TextStream, "", nullptr));
  EXPECT_EQ(CountModel(*FromText).Faces, 1);
  auto *Shape = static_cast<TShapeNode *>(FromText->FdChildren->Items(0));
  auto *Triangles = static_cast<TTriangleSetNode *>(Shape->FdGeometry->Value());
  const TVector3 N = static_cast<TNormalNode *>(Triangles->FdNormal->Value())->FdVector->Items()[0];
  // The file gives a zero normal, so it is computed from the corners: (1, 0, 0) x (0, 1, 0) = (0,
  // 0, 1).
  EXPECT_FLOAT_EQ(N[2], 1);

  // Several solids (the last one empty) make one model; text after the last is ignored.
  TStringStream Solids(Text +
                       "solid second\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                       "vertex 0 1 0\nendloop\nendfacet\nendsolid second\nsolid empty\nendsolid\nrest\n");
  TX3DNodeOwner<TX3DRootNode> FromSolids(LoadStl(Solids, "", nullptr));
  // One triangle from each of the first two solids and none from the empty one.
  EXPECT_EQ(CountModel(*FromSolids).Faces, 2);

  TStringStream Binary(
      BinaryStl({{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}}));
  TX3DNodeOwner<TX3DRootNode> FromBinary(LoadStl(Binary, "", nullptr));
  EXPECT_EQ(CountModel(*FromBinary).Faces, 2);

  TStringStream Empty(BinaryStl({}));
  TX3DNodeOwner<TX3DRootNode> FromEmpty(LoadStl(Empty, "", nullptr));
  // A binary file without triangles, just 84 bytes, is a valid empty model and not an error.
  EXPECT_EQ(CountModel(*FromEmpty).Faces, 0);
}

TEST(StlLoader, NanOrInfiniteNormalsBecomeTheTrianglesOwn)
{
  // OpenSCAD writes "facet normal nan nan nan" for a degenerate facet; a NaN normal kept
  // would be written to X3D as a value no reader takes.
  const std::string Text =
      "solid x\nfacet normal nan nan nan\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
      "endloop\nendfacet\nfacet normal 0 inf 0\nouter loop\nvertex 0 0 0\nvertex 0 1 0\n"
      "vertex 1 0 0\nendloop\nendfacet\nendsolid x\n";
  const float Nan = std::numeric_limits<float>::quiet_NaN();
  const float Inf = std::numeric_limits<float>::infinity();
  // The second triangle lists its corners in the opposite turn, so its own normal is (0, 1, 0) x
  // (1, 0, 0) = (0, 0, -1). A fixed replacement such as (0, 0, 1) would therefore not pass.
  const struct {
    const char *Name;
    std::string Data;
  } Cases[] = {
      {"text", Text},
      {"binary",
       BinaryStl({{Nan, Nan, Nan, 0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, -Inf, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0}})},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TStringStream Stream(Case.Data);
    TX3DNodeOwner<TX3DRootNode> Root(LoadStl(Stream, "", nullptr));
    auto *Shape = static_cast<TShapeNode *>(Root->FdChildren->Items(0));
    auto *Triangles = static_cast<TTriangleSetNode *>(Shape->FdGeometry->Value());
    const auto &Normals = static_cast<TNormalNode *>(Triangles->FdNormal->Value())->FdVector->Items();
    // Normals are stored per corner, so two triangles give six.
    ASSERT_EQ(Normals.Count(), 6);
    for (Int64 I = 0; I < 6; ++I) {
      EXPECT_FLOAT_EQ(Normals[I][0], 0) << I;
      EXPECT_FLOAT_EQ(Normals[I][1], 0) << I;
      EXPECT_FLOAT_EQ(Normals[I][2], I < 3 ? 1 : -1) << I;
    }
  }
}

TEST(StlLoader, TooManyTrianglesAndBrokenText)
{
  std::string Huge = BinaryStl({});
  const std::uint32_t Count = 0xFFFFFFFF;
  // The count follows the 80-byte header. It now claims 4294967295 triangles while the data ends
  // at byte 84, so nothing may be allocated on its word.
  Huge.replace(80, 4, reinterpret_cast<const char *>(&Count), 4);
  TStringStream HugeStream(Huge); // read as text (size does not match), ends with a warning
  test::TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root(LoadStl(HugeStream, "", nullptr));
  EXPECT_EQ(CountModel(*Root).Faces, 0);
  TStringStream Broken("solid\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n");
  TX3DNodeOwner<TX3DRootNode> Partial(LoadStl(Broken, "", nullptr));
  // The text stops after one corner. The unfinished triangle is dropped and the load ends with a
  // warning, not an exception.
  EXPECT_EQ(CountModel(*Partial).Faces, 0);
  // Both loads write to the same log, so there may be more than one such line.
  EXPECT_GE(Log.CountLines("Unexpected end of the file"), 1);
}

TEST(StlWriter, WriteThenReadBackEqual)
{
  // The given normals are the triangles' own unit normals, so the written bytes match the source
  // whether they are kept or computed anew.
  TStringStream Source(
      BinaryStl({{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0}}));
  TX3DNodeOwner<TX3DRootNode> Root(LoadStl(Source, "", nullptr));
  TStringStream Written;
  TZelmarSceneSaveOptions Options;
  // The name is longer than the 80-byte header, so it must be cut there and must not push the
  // count from its place.
  Options.Generator = std::string(100, 'g');
  SaveStl(*Root, Written, &Options);
  const std::string Data = Written.DataString();
  // 84 bytes of header and count, then two records of 50 bytes.
  ASSERT_EQ(Data.size(), 84u + 2 * 50);
  EXPECT_EQ(Data.substr(0, 24), "Binary STL generated by ");
  // The headers differ, so the comparison starts at the first triangle record.
  EXPECT_EQ(Data.substr(84), Source.DataString().substr(84));
  TStringStream Again(Data);
  TX3DNodeOwner<TX3DRootNode> Back(LoadStl(Again, "", nullptr));
  EXPECT_EQ(CountModel(*Back).Faces, 2);
}

// Adds the header and profile, so Body holds only the nodes. The content comes from the stream and
// the MIME type selects the X3D reader, so the file in the URL need not exist.
TX3DRootNode *LoadX3DClassicText(const std::string &Body)
{
  const std::string Text = "#X3D V3.2 utf8\nPROFILE Interchange\n" + Body;
  TReadOnlyMemoryStream Stream(Text.data(), Int64(Text.size()));
  return LoadNodeFromStream(Stream, "file:///nowhere/scene.x3dv", "model/x3d+vrml");
}

/* The triangles of a binary STL: their count and the box of their vertices. */
struct TStlSummary {
  Int64 Triangles = 0;
  // The box starts inside out, so the first point replaces both ends. Without any triangles it
  // stays that way.
  TVector3 Min{1e30f, 1e30f, 1e30f}, Max{-1e30f, -1e30f, -1e30f};
};

// The data is read back with LoadStl, so the writer's tests depend on the reader being right. The
// values are copied into Result, which lets the tree go at the end of the function.
TStlSummary SummarizeStl(const std::string &Data)
{
  TStlSummary Result;
  TStringStream Stream(Data);
  TX3DNodeOwner<TX3DRootNode> Root(LoadStl(Stream, "", nullptr));
  auto *Shape = static_cast<TShapeNode *>(Root->FdChildren->Items(0));
  auto *Triangles = static_cast<TTriangleSetNode *>(Shape->FdGeometry->Value());
  const TVector3List &Points = static_cast<TCoordinateNode *>(Triangles->FdCoord->Value())->FdPoint->Items();
  Result.Triangles = Points.Count() / 3;
  for (Int64 I = 0; I < Points.Count(); ++I)
    for (int C = 0; C < 3; ++C) {
      Result.Min[C] = std::min(Result.Min[C], Points[I][C]);
      Result.Max[C] = std::max(Result.Max[C], Points[I][C]);
    }
  return Result;
}

TEST(StlWriter, EveryActiveShapeInSceneCoordinatesThroughItsTriangles)
{
  {
    TX3DNodeOwner<TX3DRootNode> Root(
        LoadX3DClassicText("Transform { translation 5 0 0 scale 2 2 2 children Shape { geometry TriangleSet {"
                           " coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } } } }"));
    TStringStream Written;
    SaveStl(*Root, Written, nullptr);
    const TStlSummary S = SummarizeStl(Written.DataString());
    EXPECT_EQ(S.Triangles, 1);
    // Scaling comes before translation: the corner (1, 0, 0) moves to 2 * 1 + 5 = 7, and (0, 1, 0)
    // to (5, 2, 0).
    for (int C = 0; C < 3; ++C) {
      EXPECT_FLOAT_EQ(S.Min[C], TVector3(5, 0, 0)[C]) << C;
      EXPECT_FLOAT_EQ(S.Max[C], TVector3(7, 2, 0)[C]) << C;
    }
  }
  {
    // Primitives go through their triangulation; the inactive child of a Switch is left out.
    TX3DNodeOwner<TX3DRootNode> Root(LoadX3DClassicText(
        "Shape { geometry Box { size 2 2 2 } }\nTransform { translation 10 0 0 children Shape { geometry "
        "Sphere { } } }\nSwitch { whichChoice -1 children Shape { geometry Box { size 100 100 100 } } }"));
    TStringStream Written;
    SaveStl(*Root, Written, nullptr);
    const TStlSummary S = SummarizeStl(Written.DataString());
    // The box alone gives 6 * 2 = 12 triangles, so more than 12 means that the sphere was written
    // too.
    EXPECT_GT(S.Triangles, 12);
    EXPECT_EQ(Int64(Written.DataString().size()), 84 + 50 * S.Triangles);
    // The left side of the small box. Had the Switch's large box been written, this would be -50.
    EXPECT_FLOAT_EQ(S.Min[0], -1);
    EXPECT_NEAR(S.Max[0], 11, 0.01); // the sphere's slices
    EXPECT_NEAR(S.Max[1], 1, 0.01);
  }
}

TEST(ModelFormats, CounterPatternLoadsANumberedSequence)
{
  test::TTempDir Dir;
  // The second corner differs from file to file, so the frames are not copies of each other.
  for (int I = 1; I <= 3; ++I)
    test::WriteFile(Dir.File("frame" + std::to_string(I) + ".obj"),
                    "v 0 0 0\nv " + std::to_string(I) + " 0 0\nv 0 1 0\nf 1 2 3\n");
  // The number in brackets is the least number of digits, so 1 stands for frame1, frame2 and so
  // on. As there is no frame0, the sequence starts at 1; it ends at the first number without a
  // file.
  TX3DNodeOwner<TX3DRootNode> Root(LoadNode(FilenameToUriSafe(Dir.File("frame@counter(1).obj"))));
  auto *Frames = dynamic_cast<TSwitchNode *>(
      Root->FindNodeByName(TSwitchNode::StaticClass(), "animation_Switch_ChooseAnimationFrame", false));
  ASSERT_NE(Frames, nullptr);
  EXPECT_EQ(Frames->FdChildren->Count(), 3);
  auto *Sensor = dynamic_cast<TTimeSensorNode *>(
      Root->FindNodeByName(TTimeSensorNode::StaticClass(), "animation", false));
  ASSERT_NE(Sensor, nullptr);
  // Three frames have two steps between them, each 1/30 of a second.
  EXPECT_NEAR(Sensor->FdCycleInterval->Value(), 2.0 / 30, 1e-6);
  // Neither the file for 0 nor the one for 1: both are named.
  try {
    TX3DNodeOwner<TX3DRootNode> None(LoadNode(FilenameToUriSafe(Dir.File("none@counter(2).obj"))));
    ADD_FAILURE() << "a missing sequence loaded";
  } catch (const Exception &E) {
    // Two digits pad the numbers with a zero: none00 and none01.
    EXPECT_NE(E.Message().find("none00.obj"), std::string::npos) << E.Message();
    EXPECT_NE(E.Message().find("none01.obj"), std::string::npos) << E.Message();
  }
}

TEST(ModelFormats, FileNamesWithAColonOrAnAnchorAreFileNames)
{
  test::TTempDir Dir;
  // The name has to be relative: "box:1.obj" could be taken for a URL with the scheme "box", which
  // a full path would hide. Being declared after Dir, this object is destroyed before it.
  test::TScopedChdir Cd(Dir.Path());
  test::WriteFile("box:1.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  TX3DNodeOwner<TX3DRootNode> Colon(LoadNode("box:1.obj"));
  EXPECT_EQ(CountModel(*Colon).Faces, 1);
  // The anchor is the URL's anchor, and names inside resolve beside the file.
  std::filesystem::create_directories("sub");
  test::WriteFile("sub/m.mtl", "newmtl red\nKd 1 0 0\n");
  test::WriteFile("sub/x:y.obj", "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n");
  test::TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Anchored(LoadNode("sub/x:y.obj#some:anchor"));
  EXPECT_EQ(CountModel(*Anchored).Faces, 1);
  // An empty log shows that m.mtl was found beside the model and that neither the colon nor the
  // anchor confused the lookup.
  EXPECT_EQ(Log.WarningText(), "");
}

TEST(ModelFormats, RegistrationOrderOfTheLoaders)
{
  // The order of the format table: the loaders, then the X3D library's own formats last
  // (although that library starts first).
  const std::string Filters = LoadNodeFileFilters();
  // rfind with position 0 can only match at the start, so this tests a prefix and leaves the rest
  // of the list free to grow.
  EXPECT_EQ(
      Filters.rfind("All Files|*|*All Scenes|*.zelmar-anim-frames;*.banim;*.geo;*.3ds;*.obj;*.dae;*.json;"
                    "*.stl;*.ply;*.md3;*.glb;*.gltf;*.png;",
                    0),
      0u)
      << Filters;
  // The filters are names and patterns separated by "|". Skipping the 12 characters of "*All
  // Scenes|" leads to its patterns, and the next "|" ends them.
  const size_t Scenes = Filters.find("|", Filters.find("*All Scenes|") + 12);
  ASSERT_NE(Scenes, std::string::npos);
  EXPECT_NE(Filters.find(";*.cocos2d-plist;*.plist;*.zelmar-sprite-sheet;*.starling-xml;*.tmx;"),
            std::string::npos);
  // Cutting at Scenes makes ends_with look at the end of the "All Scenes" patterns and not at that
  // of the whole list.
  EXPECT_TRUE(Filters.substr(0, Scenes).ends_with(
      ";*.iv;*.wrl;*.wrl.gz;*.wrz;*.x3dv;*.x3dvz;*.x3dv.gz;*.x3d;*.x3dz;*.x3d.gz"))
      << Filters;
}

const char *const SampleDir = "/usr/share/assimp/models";

TEST(SimpleModelSamples, LoadWithExpectedCounts)
{
  if (!std::filesystem::exists(SampleDir))
    GTEST_SKIP() << "assimp-testmodels is not installed (scripts/install-deps.sh installs it)";
  // STL repeats the corners of each triangle, so the spider has 1368 * 3 = 4104 vertices there,
  // while the OBJ file with the same number of faces shares its 762.
  const struct {
    const char *File;
    Int64 Vertices, Faces;
  } Cases[] = {
      {"OBJ/box.obj", 8, 6},
      {"OBJ/spider.obj", 762, 1368},
      {"OBJ/WusonOBJ.obj", 2117, 3732},
      {"OBJ/empty_mat.obj", 130, 256},
      {"STL/Spider_ascii.stl", 4104, 1368},
      {"STL/Spider_binary.stl", 4104, 1368},
      {"STL/triangle_with_two_solids.stl", 6, 2},
      {"STL/triangle_with_empty_solid.stl", 3, 1},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.File);
    test::TLogCapture Log;
    TX3DNodeOwner<TX3DRootNode> Root(
        LoadNode(FilenameToUriSafe(std::string(SampleDir).append("/").append(Case.File))));
    const TCounts C = CountModel(*Root);
    EXPECT_EQ(C.Vertices, Case.Vertices);
    EXPECT_EQ(C.Faces, Case.Faces);
  }
}

TEST(SimpleModelSamples, InvalidFilesEndInClearErrors)
{
  if (!std::filesystem::exists(SampleDir))
    GTEST_SKIP() << "assimp-testmodels is not installed (scripts/install-deps.sh installs it)";
  for (const char *File : {"invalid/malformed.obj", "invalid/malformed2.obj"}) {
    SCOPED_TRACE(File);
    test::TLogCapture Log;
    // The result goes to an owner even though a throw is expected, so a file that loads after all
    // still has its tree held.
    EXPECT_THROW(
        {
          TX3DNodeOwner<TX3DRootNode> Root(LoadNode(FilenameToUriSafe(std::string(SampleDir) + "/" + File)));
        },
        Exception);
  }
}

} // namespace
} // namespace zelmar
