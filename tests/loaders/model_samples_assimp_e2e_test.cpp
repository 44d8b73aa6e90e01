// Every OBJ, STL, PLY, 3DS and Collada sample of Debian's assimp-testmodels read through the
// model format registry, beside "assimp info FILE -r" (assimp-utils, run as a process: a
// comparison only) on the same file: the faces of the distinct geometry nodes shown agree with
// assimp's raw face count, except for the files listed with the reason they differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace zelmar {
namespace {

const char *const SampleDir = "/usr/share/assimp/models";
const char *const Assimp = "/usr/bin/assimp";

/* Faces (polygons as written, or triangles) of the distinct geometry nodes under Node,
   outside Switch nodes (the Collada library nodes wait there unshown). Like assimp, a line
   set counts its segments and, with PointFaces (OBJ "p" statements), a point set its points. */
void CountFaces(TX3DNode *Node, std::set<TX3DNode *> &Seen, Int64 &Faces, bool PointFaces)
{
  if (!Node || !Seen.insert(Node).second || dynamic_cast<TSwitchNode *>(Node))
    return;
  if (auto *Shape = dynamic_cast<TShapeNode *>(Node)) {
    TX3DNode *Geometry = Shape->FdGeometry->Value();
    if (!Geometry || !Seen.insert(Geometry).second)
      return;
    if (auto *FaceSet = dynamic_cast<TIndexedFaceSetNode *>(Geometry)) {
      const TInt32List &Index = FaceSet->FdCoordIndex->Items();
      for (Int64 I = 0; I < Index.Count(); ++I)
        Faces += Index[I] < 0 || I + 1 == Index.Count();
    } else if (auto *Triangles = dynamic_cast<TTriangleSetNode *>(Geometry)) {
      if (auto *Coord = dynamic_cast<TCoordinateNode *>(Triangles->FdCoord->Value()))
        Faces += Coord->FdPoint->Items().Count() / 3;
    } else if (auto *Indexed = dynamic_cast<TIndexedTriangleSetNode *>(Geometry))
      Faces += Indexed->FdIndex->Items().Count() / 3;
    else if (auto *Lines = dynamic_cast<TIndexedLineSetNode *>(Geometry)) {
      const TInt32List &Index = Lines->FdCoordIndex->Items();
      for (Int64 I = 1; I < Index.Count(); ++I)
        Faces += Index[I] >= 0 && Index[I - 1] >= 0;
    } else if (auto *Points = dynamic_cast<TPointSetNode *>(Geometry); Points && PointFaces) {
      if (auto *Coord = dynamic_cast<TCoordinateNode *>(Points->FdCoord->Value()))
        Faces += Coord->FdPoint->Items().Count();
    }
    return;
  }
  if (auto *Group = dynamic_cast<TAbstractGroupingNode *>(Node))
    for (Integer I = 0; I < Group->FdChildren->Count(); ++I)
      CountFaces(Group->FdChildren->Items(I), Seen, Faces, PointFaces);
}

/* The "Faces:" figure of "assimp info FILE -r", -1 when assimp cannot read the file. */
Int64 AssimpRawFaces(const std::string &File)
{
  const test::TProcessResult R = test::RunProcess(Assimp, {"info", File, "-r"});
  for (const std::string &Line : test::SplitLines(R.Output))
    if (Line.rfind("Faces:", 0) == 0)
      return std::atoll(Line.c_str() + 6);
  return -1;
}

TEST(ModelSamplesBesideAssimp, FaceCountsAgree)
{
  if (!std::filesystem::exists(SampleDir) || !std::filesystem::exists(Assimp))
    GTEST_SKIP()
        << "assimp-testmodels or assimp-utils is not installed (scripts/install-deps.sh installs them)";
  // Files where the counts differ on purpose: the faces read here (-1: a clear error).
  const struct {
    const char *File;
    Int64 Faces;
    const char *Why;
  } Differ[] = {
      {"OBJ/number_formats.obj", -1, "\"3.1+e2\" is not a number"},
      {"OBJ/box_UTF16BE.obj", 6, "assimp reads no faces from UTF-16"},
      {"PLY/issue623.ply", -1, "the vertex lines lack a declared list property"},
      {"PLY/pond.0.ply", -1, "the data ends 69 bytes before the declared records"},
      {"Collada/cameras.dae", 0, "the visual scene instances no geometry"},
      {"Collada/lights.dae", 0, "the visual scene instances no geometry"},
      {"Collada/cube_UTF16LE.dae", 6, "assimp cannot read UTF-16"},
      {"Collada/library_animation_clips.dae", 26, "assimp cannot read the file"},
      {"Collada/teapots.DAE", -1, "numbers with a decimal comma"},
      {"Collada/earthCylindrical.DAE", -1, "numbers with a decimal comma"},
  };
  const std::set<std::string> Extensions = {".obj", ".stl", ".ply", ".3ds", ".dae"};
  int Compared = 0;
  for (const char *Folder : {"OBJ", "STL", "PLY", "3DS", "Collada"}) {
    std::vector<std::filesystem::path> Files;
    for (const auto &Entry : std::filesystem::directory_iterator(std::string(SampleDir) + "/" + Folder)) {
      std::string Ext = Entry.path().extension().string();
      std::transform(Ext.begin(), Ext.end(), Ext.begin(),
                     [](unsigned char C) { return char(std::tolower(C)); });
      if (Extensions.count(Ext))
        Files.push_back(Entry.path());
    }
    std::sort(Files.begin(), Files.end());
    for (const std::filesystem::path &Path : Files) {
      const std::string Name = std::string(Folder) + "/" + Path.filename().string();
      SCOPED_TRACE(Name);
      Int64 Faces = -1;
      {
        test::TLogCapture Log;
        try {
          TX3DNodeOwner<TX3DRootNode> Root(LoadNode(FilenameToUriSafe(Path.string())));
          std::set<TX3DNode *> Seen;
          Faces = 0;
          for (Integer I = 0; I < Root->FdChildren->Count(); ++I)
            CountFaces(Root->FdChildren->Items(I), Seen, Faces, std::string(Folder) == "OBJ");
        } catch (const Exception &E) {
          EXPECT_FALSE(E.Message().empty());
        }
      }
      const auto Listed = std::find_if(std::begin(Differ), std::end(Differ),
                                       [&Name](const auto &D) { return Name == D.File; });
      if (Listed != std::end(Differ)) {
        EXPECT_EQ(Faces, Listed->Faces) << Listed->Why;
        continue;
      }
      EXPECT_EQ(Faces, AssimpRawFaces(Path.string()));
      ++Compared;
    }
  }
  EXPECT_GE(Compared, 50);
}

} // namespace
} // namespace zelmar

namespace zelmar {
namespace {

/* The text after Key on the first line of Lines that begins with it. */
std::string AfterKey(const std::vector<std::string> &Lines, const std::string &Key)
{
  for (const std::string &Line : Lines)
    if (Line.rfind(Key, 0) == 0)
      return Line.substr(Key.size());
  return "";
}

} // namespace

TEST(StlWrittenBesideAssimp, TransformedSceneReadsBackWithItsBox)
{
  if (!std::filesystem::exists(Assimp))
    GTEST_SKIP() << "assimp-utils is not installed (scripts/install-deps.sh installs it)";
  test::TTempDir Dir;
  const std::string Scene =
      "#X3D V3.2 utf8\nPROFILE Interchange\n"
      "Transform { translation 5 0 0 scale 2 2 2 children Shape { geometry TriangleSet {"
      " coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } } } }\n"
      "Transform { translation 0 0 -3 children Shape { geometry Box { size 2 2 2 } } }\n";
  test::WriteFile(Dir.File("scene.x3dv"), Scene);
  TX3DNodeOwner<TX3DRootNode> Root(LoadNode(FilenameToUriSafe(Dir.File("scene.x3dv"))));
  SaveNode(*Root, FilenameToUriSafe(Dir.File("scene.stl")));
  const test::TProcessResult R = test::RunProcess(Assimp, {"info", Dir.File("scene.stl"), "-r"});
  const std::vector<std::string> Lines = test::SplitLines(R.Output);
  // One triangle and the box's twelve; the box spans x -1..7, y -1..2, z -4..0.
  EXPECT_EQ(std::atoll(AfterKey(Lines, "Faces:").c_str()), 13) << R.Output;
  EXPECT_NE(AfterKey(Lines, "Minimum point").find("(-1.000000 -1.000000 -4.000000)"), std::string::npos)
      << R.Output;
  EXPECT_NE(AfterKey(Lines, "Maximum point").find("(7.000000 2.000000 0.000000)"), std::string::npos)
      << R.Output;
}

} // namespace zelmar
