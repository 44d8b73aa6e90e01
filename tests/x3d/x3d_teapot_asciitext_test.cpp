// The Teapot node's proxy: the mesh generated from the Utah teapot patches (counts, box,
// size scaling, open edges of the plain mesh, watertightness of the manifold one) and the
// solid, texCoord and manifold fields.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>
#include <string>

#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

using namespace zelmar;

// Named, not anonymous: the files of a test batch share one translation unit.
namespace x3d_teapot_asciitext {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

const std::string Header = "#X3D V4.0 utf8\nPROFILE Interchange\n";

struct TTeapotMesh {
  Integer Points = 0, Quads = 0, Triangles = 0;
  TVector3 Min{1e9f, 1e9f, 1e9f}, Max{-1e9f, -1e9f, -1e9f};
  bool IndexesValid = true;
  /* Edges used by one face only (open), and directed edges used twice or whose reverse
     no face uses (a watertight, consistently oriented mesh has none of either). */
  Integer OpenEdges = 0, BadDirectedEdges = 0;
};

TTeapotMesh Measure(TIndexedFaceSetNode &Faces)
{
  TTeapotMesh M;
  const TVector3List &P = dynamic_cast<TCoordinateNode *>(Faces.FdCoord->Value())->FdPoint->Items();
  M.Points = P.Count();
  for (Integer I = 0; I < P.Count(); ++I)
    for (int C = 0; C < 3; ++C) {
      M.Min[C] = std::min(M.Min[C], P[I][C]);
      M.Max[C] = std::max(M.Max[C], P[I][C]);
    }
  const TInt32List &Index = Faces.FdCoordIndex->Items();
  std::set<std::int32_t> Face;
  for (Integer I = 0; I < Index.Count(); ++I) {
    if (Index[I] >= 0) {
      M.IndexesValid = M.IndexesValid && Index[I] < M.Points && Face.insert(Index[I]).second;
      continue;
    }
    if (Face.size() == 4)
      ++M.Quads;
    else if (Face.size() == 3)
      ++M.Triangles;
    else
      M.IndexesValid = false;
    Face.clear();
  }
  M.IndexesValid = M.IndexesValid && Face.empty();
  std::map<std::pair<std::int32_t, std::int32_t>, Integer> Directed;
  std::vector<std::int32_t> Corners;
  for (Integer I = 0; I < Index.Count(); ++I) {
    if (Index[I] >= 0) {
      Corners.push_back(Index[I]);
      continue;
    }
    for (std::size_t C = 0; C < Corners.size(); ++C)
      ++Directed[{Corners[C], Corners[(C + 1) % Corners.size()]}];
    Corners.clear();
  }
  for (const auto &[Edge, Count] : Directed) {
    const bool Reversed = Directed.count({Edge.second, Edge.first}) != 0;
    if (Count != 1 || !Reversed)
      ++M.BadDirectedEdges;
    if (!Reversed && Count == 1)
      ++M.OpenEdges;
  }
  return M;
}

TTeapotNode *TeapotOf(TX3DRootNode &Root)
{
  return dynamic_cast<TTeapotNode *>(
      dynamic_cast<TShapeNode *>(Root.FdChildren->Items(0))->FdGeometry->Value());
}

TEST(Teapot, ProxyMeshCountsAndBoxForEachVariant)
{
  struct TCase {
    const char *Name, *Fields;
    Integer Points, Quads, Triangles;
    TVector3 Half;
    Integer OpenEdges;
  };
  const TVector3 Box(1.5f, 0.7357f, 0.9342f);
  const TCase Cases[] = {
      // The patches leave the lid's and the rim's edges, and both ends of the handle and
      // of the spout open: 28 + 28 + 4 x 14 edges.
      {"plain", "", 1597, 1512, 56, Box, 112},
      // Stitched (28 quads between lid and rim) and capped (4 fans of 14 triangles
      // around a centre point each): watertight.
      {"manifold", "manifold TRUE", 1601, 1540, 112, Box, 0},
      {"scaled", "size 6 3 1.5", 1597, 1512, 56, TVector3(3.0f, 0.7357f, 0.4671f), 112},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TRoot Root(LoadX3DClassicFromString(Header + "Shape { geometry Teapot { " + C.Fields + " } }\n", ""));
    TTeapotNode *Teapot = TeapotOf(*Root);
    ASSERT_NE(Teapot, nullptr);
    TX3DGraphTraverseState *State = nullptr;
    TX3DNodeOwner<TAbstractGeometryNode> Proxy(Teapot->Proxy(State));
    auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(Proxy.get());
    ASSERT_NE(Faces, nullptr);
    const TTeapotMesh M = Measure(*Faces);
    EXPECT_TRUE(M.IndexesValid);
    EXPECT_EQ(M.Points, C.Points);
    EXPECT_EQ(M.Quads, C.Quads);
    EXPECT_EQ(M.Triangles, C.Triangles);
    EXPECT_EQ(M.OpenEdges, C.OpenEdges);
    // Every other edge is shared by two faces that walk it in opposite directions.
    EXPECT_EQ(M.BadDirectedEdges, C.OpenEdges);
    for (int A = 0; A < 3; ++A) {
      EXPECT_NEAR(M.Max[A], C.Half[A], 0.005f) << "axis " << A;
      EXPECT_NEAR(M.Min[A], -C.Half[A], 0.005f) << "axis " << A;
    }
    EXPECT_TRUE(Faces->FdSolid->Value());
    EXPECT_FLOAT_EQ(Faces->FdCreaseAngle->Value(), 4);
  }
}

TEST(Teapot, SolidAndAllowedTexCoordPassToTheProxy)
{
  TRoot Root(LoadX3DClassicFromString(
      Header + "Shape { geometry Teapot { solid FALSE texCoord TextureCoordinateGenerator { } } }\n", ""));
  TTeapotNode *Teapot = TeapotOf(*Root);
  ASSERT_NE(Teapot, nullptr);
  EXPECT_EQ(Teapot->SolidField(), Teapot->FdSolid);
  EXPECT_EQ(Teapot->TexCoordField(), Teapot->FdTexCoord);
  EXPECT_FALSE(Teapot->AutoGenerate3DTexCoords());
  TX3DGraphTraverseState *State = nullptr;
  TX3DNodeOwner<TAbstractGeometryNode> Proxy(Teapot->Proxy(State));
  auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(Proxy.get());
  ASSERT_NE(Faces, nullptr);
  EXPECT_FALSE(Faces->FdSolid->Value());
  EXPECT_EQ(Faces->FdTexCoord->Value(), Teapot->FdTexCoord->Value());

  TRoot Plain(LoadX3DClassicFromString(Header + "Shape { geometry Teapot { } }\n", ""));
  EXPECT_TRUE(TeapotOf(*Plain)->AutoGenerate3DTexCoords());
}

} // namespace x3d_teapot_asciitext
