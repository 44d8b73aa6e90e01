#pragma once
// A Viewpoint (with the NavigationInfo of the navigation's settings) added to a scene
// from the camera that a navigation component moves: "remember this view". The scene
// core builds the nodes (TZelmarSceneCore::AddViewpointFromNavigation); this fills its
// record from the navigation classes, which live above the scene. Main thread only.

#include <string>

namespace zelmar {

class TZelmarNavigation;
class TZelmarSceneCore;

/* Adds to Scene's root node a Viewpoint at the current view of Navigation's viewport
   camera, described by ViewpointDescription, with a NavigationInfo of Navigation's
   kind and settings. Raises EViewportNotAssigned when Navigation is in no viewport,
   and the scene's exceptions (no root node, no camera, a VRML 1.0 model). */
void AddViewpointFromNavigation(TZelmarSceneCore &Scene, TZelmarNavigation &Navigation,
                                const std::string &ViewpointDescription);

} // namespace zelmar
