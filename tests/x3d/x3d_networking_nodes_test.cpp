// Node behaviour met by traversal and by the scene on graphs read from X3D text and
// from files in a temporary directory: the clip planes a group gives its shapes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

using namespace zelmar;

// Named, not anonymous: the files of a test batch share one translation unit.
namespace x3d_networking_nodes {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

const std::string Header = "#X3D V4.0 utf8\nPROFILE Interchange\n";

/* The clip planes traversal gives each Shape: plane names and, per plane, where the
   origin of its coordinate system lands. */
struct TSeenClip {
  std::string Shape;
  std::vector<std::string> Planes;
  std::vector<TVector3> Origins;
};

std::vector<TSeenClip> ClipPlanesSeen(TX3DNode *Root)
{
  struct TCollect {
    std::vector<TSeenClip> Seen;
    void *Visit(TX3DNode *Node, TX3DGraphTraverseStateStack &Stack, TTraversingInfo *, bool &)
    {
      TSeenClip S{Node->X3DName(), {}, {}};
      if (const TClipPlaneList *List = Stack.Top().ClipPlanes())
        for (const TClipPlane &P : List->Items) {
          S.Planes.push_back(P.Node->X3DName());
          S.Origins.push_back(P.Transform.MultPoint(TVector3(0, 0, 0)));
        }
      Seen.push_back(S);
      return nullptr;
    }
  } C;
  Root->Traverse(TShapeNode::StaticClass(), TTraversingFunc::Method<&TCollect::Visit>(&C));
  return C.Seen;
}

TEST(X3DClipPlane, ClipsTheShapesOfItsGroupUnderItsTransform)
{
  // The plane comes after the first shape: it still clips it (the group offers its
  // state to every child before traversing them); the sibling group is not clipped,
  // a nested group is, and the nested Transform does not change the plane's matrix.
  TRoot Root(LoadX3DClassicFromString(Header + R"(
    DEF Clipped Transform { translation 0 5 0
      children [
        DEF Before Shape { }
        DEF Plane ClipPlane { plane 1 0 0 0 }
        DEF Inner Transform { translation 7 0 0 children DEF Nested Shape { } }
      ] }
    DEF Free Shape { }
    DEF Other Group { children [ DEF Second ClipPlane { } DEF Near Shape { } ] }
  )",
                                      "file:///c/a.x3dv"));
  const std::vector<TSeenClip> Seen = ClipPlanesSeen(Root.get());
  ASSERT_EQ(Seen.size(), 4u);
  struct TCase {
    const char *Shape;
    std::vector<std::string> Planes;
    TVector3 Origin;
  };
  const TCase Cases[] = {{"Before", {"Plane"}, {0, 5, 0}},
                         {"Nested", {"Plane"}, {0, 5, 0}},
                         {"Free", {}, {}},
                         {"Near", {"Second"}, {0, 0, 0}}};
  for (size_t I = 0; I < Seen.size(); ++I) {
    SCOPED_TRACE(Cases[I].Shape);
    EXPECT_EQ(Seen[I].Shape, Cases[I].Shape);
    EXPECT_EQ(Seen[I].Planes, Cases[I].Planes);
    if (!Seen[I].Origins.empty()) {
      EXPECT_NEAR(Seen[I].Origins[0].X, Cases[I].Origin.X, 1e-5f);
      EXPECT_NEAR(Seen[I].Origins[0].Y, Cases[I].Origin.Y, 1e-5f);
      EXPECT_NEAR(Seen[I].Origins[0].Z, Cases[I].Origin.Z, 1e-5f);
    }
  }
}

} // namespace x3d_networking_nodes
