// The readers of OBJ (with MTL) and STL: fixtures made here, STL written and read
// back, and the real samples of Debian's assimp-testmodels where installed.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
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
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "support/log_capture.h"

namespace zelmar {
namespace {

/* Vertices (coordinate points) and faces (coordIndex runs, or triangles) of a model. */
struct TCounts {
  Int64 Shapes = 0, Vertices = 0, Faces = 0;
};

TCounts CountModel(TX3DRootNode &Root)
{
  TCounts Result;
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
      for (Int64 J = 0; J < Faces->FdCoordIndex->Items().Count(); ++J)
        Result.Faces += Faces->FdCoordIndex->Items()[J] < 0;
    } else if (auto *Triangles = dynamic_cast<TTriangleSetNode *>(Geometry)) {
      const Int64 N = static_cast<TCoordinateNode *>(Triangles->FdCoord->Value())->FdPoint->Items().Count();
      Result.Vertices += N;
      Result.Faces += N / 3;
    }
  }
  return Result;
}

TX3DRootNode *LoadObjText(const std::string &Text, const std::string &BaseUrl = "file:///nowhere/model.obj")
{
  TStringStream Stream(Text);
  return LoadWavefrontOBJ(Stream, BaseUrl, nullptr);
}

TEST(ObjLoader, FacesRelativeIndicesAndRuns)
{
  TX3DNodeOwner<TX3DRootNode> Root(LoadObjText("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 2 4 6 0.5\n"
                                               "vt 0 0\nvt NaN 0.5\n"
                                               "f 1/1 2/2 3\n" // the third vertex lacks a texture coordinate
                                               "f -1 -2 -3\n"));
  const TCounts C = CountModel(*Root);
  EXPECT_EQ(C.Shapes, 1);
  EXPECT_EQ(C.Faces, 2);
  auto *Shape = static_cast<TShapeNode *>(Root->FdChildren->Items(0));
  auto *Faces = static_cast<TIndexedFaceSetNode *>(Shape->FdGeometry->Value());
  EXPECT_EQ(Faces->FdTexCoordIndex->Items().Count(), 0);
  const TInt32List &Index = Faces->FdCoordIndex->Items();
  ASSERT_EQ(Index.Count(), 8);
  EXPECT_EQ(Index[4], 3);
  EXPECT_EQ(Index[5], 2);
  EXPECT_EQ(Index[6], 1);
  const TVector3 P = static_cast<TCoordinateNode *>(Faces->FdCoord->Value())->FdPoint->Items()[3];
  EXPECT_FLOAT_EQ(P[0], 4);
  EXPECT_FLOAT_EQ(P[2], 12);
}

TEST(ObjLoader, FaceVertexForms)
{
  const std::string Lists =
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\nvn 0 1 0\nvn 1 0 0\n";
  using TIndex = std::vector<std::int32_t>;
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
    const auto Items = [](const TInt32List &L) { return TIndex(L.begin(), L.end()); };
    EXPECT_EQ(Items(Faces->FdCoordIndex->Items()), Case.Coord);
    EXPECT_EQ(Items(Faces->FdTexCoordIndex->Items()), Case.TexCoord);
    EXPECT_EQ(Items(Faces->FdNormalIndex->Items()), Case.Normal);
  }
}

TEST(ObjLoader, BadFacesAreDroppedWithOneWarning)
{
  test::TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root(LoadObjText("v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nf 1 2 9\nf 7 8 9\n"));
  EXPECT_EQ(CountModel(*Root).Faces, 1);
  EXPECT_EQ(Log.CountLines("does not exist"), 1);
}

TEST(ObjLoader, InvalidFilesGiveClearErrors)
{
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

TEST(ObjLoader, MaterialLibraryOnlyUnderTheModelFolder)
{
  const std::filesystem::path Dir = std::filesystem::path(testing::TempDir()) / "obj_mtl";
  std::filesystem::create_directories(Dir / "sub");
  {
    TFileStream Mtl((Dir / "sub" / "m.mtl").string(), fmCreate);
    const std::string Text = "newmtl red\nKd 1 0 0\nKs 0.5\nNs 0\nmap_Kd -s 2 2 -clamp on tex.png\n";
    Mtl.WriteBuffer(Text.data(), static_cast<Int64>(Text.size()));
  }
  const std::string Base = FilenameToUriSafe((Dir / "model.obj").string());
  test::TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root(LoadObjText(
      "mtllib sub/m.mtl\nmtllib ../outside.mtl\nmtllib /etc/passwd\nmtllib http://example.com/a.mtl\n"
      "v 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl red\nf 1 2 3\n",
      Base));
  EXPECT_EQ(Log.CountLines("not a relative name"), 3);
  EXPECT_EQ(Log.CountLines("specular exponent (Ns) as zero"), 1);
  auto *Shape = static_cast<TShapeNode *>(Root->FdChildren->Items(0));
  auto *Appearance = dynamic_cast<TAppearanceNode *>(Shape->FdAppearance->Value());
  ASSERT_NE(Appearance, nullptr);
  EXPECT_EQ(Appearance->X3DName(), "Material_red");
  auto *Material = dynamic_cast<TMaterialNode *>(Appearance->FdMaterial->Value());
  ASSERT_NE(Material, nullptr);
  EXPECT_FLOAT_EQ(Material->DiffuseColor()[0], 1);
  EXPECT_FLOAT_EQ(Material->DiffuseColor()[1], 0);
  // One number: a grey.
  EXPECT_FLOAT_EQ(Material->SpecularColor()[2], 0.5f);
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
  std::string Result = Little ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t U : Units) {
    const char Low = static_cast<char>(U & 0xFF), High = static_cast<char>(U >> 8);
    Result += Little ? Low : High;
    Result += Little ? High : Low;
  }
  return Result;
}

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
  EXPECT_EQ(std::vector<std::int32_t>(LineIndex.begin(), LineIndex.end()),
            (std::vector<std::int32_t>{0, 1, 2, -1, 2, 3, -1}));
  EXPECT_EQ(Lines->FdCoord->Value()->X3DName(), "ObjCoordinates");

  auto *Points = dynamic_cast<TPointSetNode *>(ShapeAt(1)->FdGeometry->Value());
  ASSERT_NE(Points, nullptr);
  const TVector3List &PointList = static_cast<TCoordinateNode *>(Points->FdCoord->Value())->FdPoint->Items();
  ASSERT_EQ(PointList.Count(), 3);
  EXPECT_FLOAT_EQ(PointList[0][1], 1); // the 4th position (0, 1, 0)
  EXPECT_FLOAT_EQ(PointList[1][0], 0); // the 1st
  EXPECT_FLOAT_EQ(PointList[2][0], 1); // the 2nd

  // Lines and points are unlit, in the material's diffuse colour: one appearance for both.
  TX3DNode *Unlit = ShapeAt(0)->FdAppearance->Value();
  EXPECT_EQ(ShapeAt(1)->FdAppearance->Value(), Unlit);
  EXPECT_EQ(Unlit->X3DName(), "Material_red_Unlit");
  auto *UnlitMaterial =
      dynamic_cast<TUnlitMaterialNode *>(static_cast<TAppearanceNode *>(Unlit)->FdMaterial->Value());
  ASSERT_NE(UnlitMaterial, nullptr);
  EXPECT_FLOAT_EQ(UnlitMaterial->EmissiveColor()[0], 1);
  EXPECT_FLOAT_EQ(UnlitMaterial->EmissiveColor()[1], 0);
  EXPECT_FLOAT_EQ(UnlitMaterial->Transparency(), 0.25f);

  EXPECT_NE(dynamic_cast<TIndexedFaceSetNode *>(ShapeAt(2)->FdGeometry->Value()), nullptr);
  EXPECT_EQ(ShapeAt(2)->FdAppearance->Value()->X3DName(), "Material_red");

  // Without a material: white.
  auto *Plain = static_cast<TAppearanceNode *>(ShapeAt(3)->FdAppearance->Value());
  auto *White = dynamic_cast<TUnlitMaterialNode *>(Plain->FdMaterial->Value());
  ASSERT_NE(White, nullptr);
  EXPECT_FLOAT_EQ(White->EmissiveColor()[2], 1);

  try {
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
    EXPECT_EQ(C.Vertices, 3);
    EXPECT_EQ(C.Faces, 1);
  }
}

/* A binary STL of the given triangles (each: normal and three vertices). */
std::string BinaryStl(const std::vector<std::array<float, 12>> &Triangles)
{
  std::string Result(80, ' ');
  const std::uint32_t Count = static_cast<std::uint32_t>(Triangles.size());
  Result.append(reinterpret_cast<const char *>(&Count), 4);
  for (const auto &T : Triangles) {
    Result.append(reinterpret_cast<const char *>(T.data()), 48);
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
  EXPECT_FLOAT_EQ(N[2], 1);

  // Several solids (the last one empty) make one model; text after the last is ignored.
  TStringStream Solids(Text +
                       "solid second\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                       "vertex 0 1 0\nendloop\nendfacet\nendsolid second\nsolid empty\nendsolid\nrest\n");
  TX3DNodeOwner<TX3DRootNode> FromSolids(LoadStl(Solids, "", nullptr));
  EXPECT_EQ(CountModel(*FromSolids).Faces, 2);

  TStringStream Binary(
      BinaryStl({{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}}));
  TX3DNodeOwner<TX3DRootNode> FromBinary(LoadStl(Binary, "", nullptr));
  EXPECT_EQ(CountModel(*FromBinary).Faces, 2);

  TStringStream Empty(BinaryStl({}));
  TX3DNodeOwner<TX3DRootNode> FromEmpty(LoadStl(Empty, "", nullptr));
  EXPECT_EQ(CountModel(*FromEmpty).Faces, 0);
}

TEST(StlLoader, TooManyTrianglesAndBrokenText)
{
  std::string Huge = BinaryStl({});
  const std::uint32_t Count = 0xFFFFFFFF;
  Huge.replace(80, 4, reinterpret_cast<const char *>(&Count), 4);
  TStringStream HugeStream(Huge); // read as text (size does not match), ends with a warning
  test::TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root(LoadStl(HugeStream, "", nullptr));
  EXPECT_EQ(CountModel(*Root).Faces, 0);
  TStringStream Broken("solid\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n");
  TX3DNodeOwner<TX3DRootNode> Partial(LoadStl(Broken, "", nullptr));
  EXPECT_EQ(CountModel(*Partial).Faces, 0);
  EXPECT_GE(Log.CountLines("Unexpected end of the file"), 1);
}

TEST(StlWriter, WriteThenReadBackEqual)
{
  TStringStream Source(
      BinaryStl({{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0}}));
  TX3DNodeOwner<TX3DRootNode> Root(LoadStl(Source, "", nullptr));
  TStringStream Written;
  TZelmarSceneSaveOptions Options;
  Options.Generator = std::string(100, 'g');
  SaveStl(*Root, Written, &Options);
  const std::string Data = Written.DataString();
  ASSERT_EQ(Data.size(), 84u + 2 * 50);
  EXPECT_EQ(Data.substr(0, 24), "Binary STL generated by ");
  EXPECT_EQ(Data.substr(84), Source.DataString().substr(84));
  TStringStream Again(Data);
  TX3DNodeOwner<TX3DRootNode> Back(LoadStl(Again, "", nullptr));
  EXPECT_EQ(CountModel(*Back).Faces, 2);
}

const char *const SampleDir = "/usr/share/assimp/models";

TEST(SimpleModelSamples, LoadWithExpectedCounts)
{
  if (!std::filesystem::exists(SampleDir))
    GTEST_SKIP() << "assimp-testmodels is not installed (scripts/install-deps.sh installs it)";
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
    EXPECT_THROW(
        {
          TX3DNodeOwner<TX3DRootNode> Root(LoadNode(FilenameToUriSafe(std::string(SampleDir) + "/" + File)));
        },
        Exception);
  }
}

} // namespace
} // namespace zelmar
