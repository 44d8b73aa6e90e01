// zelmar scene info FILE: loads a model of any registered format into a scene and
// prints what the scene core sees: shapes, vertices and triangles, the bounding box,
// the viewpoints (the bound one marked) and the named animations.
#include <cstdio>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/scene/scene_core.h"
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
  return 0;
}

} // namespace

int RunScene(const TArgs &Args)
{
  if (Args.size() == 2 && Args[0] == "info")
    return SceneInfo(Args[1]);
  if (!Args.empty() && Args[0] == "arrays")
    return RunSceneArrays(TArgs(Args.begin() + 1, Args.end()));
  return Fail("usage: zelmar scene info FILE | arrays FILE [--dump N]");
}

} // namespace zelmar::tool
