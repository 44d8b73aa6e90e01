// zelmar scene info FILE: loads a model of any registered format into a scene and
// prints what the scene core sees: shapes, vertices and triangles, the bounding box,
// the viewpoints (the bound one marked), the named animations and the octree statistics
// of precise collisions.
// zelmar scene collide FILE --ray OX OY OZ DX DY DZ: the first hit of the ray (in the
// model's coordinates) against the model's triangles: shape, point, distance, triangle.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_octree.h"
#include "engine/scene/triangle_octree.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_viewpoint.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

int SceneInfo(const std::string &Url)
{
  TZelmarSceneCore Scene(nullptr);
  Scene.LoadUrl(Url);
  std::printf("url: %s\n", Url.c_str());
  std::printf("shapes: %u active, %d in all\n", Scene.ShapesActiveCount(),
              Scene.Shapes().ShapesCount(false, false, false));
  std::printf("vertices: %u\n", Scene.VerticesCount());
  try {
    std::printf("triangles: %u\n", Scene.TrianglesCount());
  } catch (const EInternalError &E) {
    // Geometry nodes that cannot count their triangles yet.
    std::printf("triangles: unknown (%s)\n", E.what());
  }
  std::printf("bounding box: %s\n", Scene.LocalBoundingBox().ToString().c_str());
  std::printf("viewpoints: %zu\n", Scene.ViewpointsArray().size());
  for (TAbstractViewpointNode *Viewpoint : Scene.ViewpointsArray())
    std::printf("  %s%s \"%s\"\n", Viewpoint == Scene.Viewpoints().Top() ? "* " : "  ",
                Viewpoint->DescriptiveName().c_str(), Viewpoint->Description().c_str());
  const auto Animations = Scene.AnimationsList();
  std::printf("animations: %zu\n", Animations.size());
  for (const std::string &Name : Animations)
    std::printf("  %s %gs\n", Name.c_str(), Scene.AnimationCycleDuration(Name));
  Scene.SetPreciseCollisions(true);
  const TShapeOctree *Octree = Scene.InternalOctreeCollisions();
  std::printf("collision octree: %d shapes, %lld leaves, %lld non-leaf nodes, %lld shapes in leaves\n",
              Octree->ShapesList().Count(), static_cast<long long>(Octree->TotalLeafNodes()),
              static_cast<long long>(Octree->TotalNonLeafNodes()),
              static_cast<long long>(Octree->TotalItemsInLeafs()));
  Int64 Triangles = 0, Leaves = 0, InLeaves = 0;
  for (TShape *Shape : Octree->ShapesList())
    if (const TTriangleOctree *Tree = Shape->InternalOctreeTriangles()) {
      Triangles += Tree->TotalItemsInOctree();
      Leaves += Tree->TotalLeafNodes();
      InLeaves += Tree->TotalItemsInLeafs();
    }
  std::printf("triangle octrees: %lld triangles, %lld leaves, %lld triangles in leaves\n",
              static_cast<long long>(Triangles), static_cast<long long>(Leaves),
              static_cast<long long>(InLeaves));
  return 0;
}

bool ParseSingle(const std::string &Text, Single &Value)
{
  char *End = nullptr;
  Value = std::strtof(Text.c_str(), &End);
  return !Text.empty() && End != nullptr && *End == 0;
}

int SceneCollide(const TArgs &Args)
{
  Single V[6];
  for (int I = 0; I < 6; ++I)
    if (!ParseSingle(Args[3 + std::size_t(I)], V[I]))
      return Fail("zelmar scene collide: not a number: " + Args[3 + std::size_t(I)]);
  TZelmarSceneCore Scene(nullptr);
  Scene.LoadUrl(Args[1]);
  Scene.SetPreciseCollisions(true);
  const TVector3 Origin(V[0], V[1], V[2]), Direction(V[3], V[4], V[5]);
  std::unique_ptr<TRayCollision> Hit = Scene.LocalRayCollision(Origin, Direction, nullptr);
  if (!Hit || Hit->Count() == 0 || Hit->Items(0).Triangle == nullptr) {
    std::printf("no hit\n");
    return 0;
  }
  const TRayCollisionNode &Node = Hit->Items(0);
  const auto *Shape = static_cast<const TShape *>(Node.Triangle->Shape);
  std::printf("shape: %s\n", Shape->NiceName().c_str());
  std::printf("point: %s\n", Node.Point.ToString().c_str());
  std::printf("distance: %g\n", double(Hit->Distance));
  const TTriangle3 &T = Node.Triangle->WorldGeometry.Position;
  std::printf("triangle: %s | %s | %s\n", T.Data[0].ToString().c_str(), T.Data[1].ToString().c_str(),
              T.Data[2].ToString().c_str());
  std::printf("normal: %s\n", Node.Triangle->WorldGeometry.PlaneNormal().ToString().c_str());
  return 0;
}

} // namespace

int RunScene(const TArgs &Args)
{
  if (Args.size() == 2 && Args[0] == "info")
    return SceneInfo(Args[1]);
  if (Args.size() == 9 && Args[0] == "collide" && Args[2] == "--ray")
    return SceneCollide(Args);
  return Fail("usage: zelmar scene info FILE\n       zelmar scene collide FILE --ray OX OY OZ DX DY DZ");
}

} // namespace zelmar::tool
