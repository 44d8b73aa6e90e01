/*
 * Copies the camera and settings of a navigation into a capture record, according to its class,
 * and lets the scene add the nodes for it.
 */
#include "engine/viewport/viewpoint_from_navigation.h"

#include "engine/scene/scene_core.h"
#include "engine/viewport/navigation.h"
#include "engine/viewport/walk_navigation.h"

namespace zelmar {

void AddViewpointFromNavigation(TZelmarSceneCore &Scene, TZelmarNavigation &Navigation,
                                const std::string &ViewpointDescription)
{
  using TKind = TZelmarSceneCore::TNavigationCapture::TKind;
  TZelmarSceneCore::TNavigationCapture Capture;
  Capture.Camera = Navigation.Camera(); // raises without a viewport
  Capture.Radius = Navigation.Radius();
  // A navigation of neither class leaves Kind as the record initialises it, with just the camera
  // and radius filled in. The 2D navigation is a kind of examine navigation, so it takes the
  // second branch.
  if (auto *Walk = dynamic_cast<TZelmarWalkNavigation *>(&Navigation)) {
    Capture.Kind = TKind::nkWalk;
    Capture.Gravity = Walk->Gravity;
    Capture.MoveSpeed = Walk->MoveSpeed;
    Capture.PreferredHeight = Walk->PreferredHeight;
    Capture.ClimbHeight = Walk->ClimbHeight;
  } else if (auto *Examine = dynamic_cast<TZelmarExamineNavigation *>(&Navigation)) {
    Capture.Kind = TKind::nkExamine;
    Capture.Turntable = Examine->Turntable();
    Capture.AutoCenterOfRotation = Examine->AutoCenterOfRotation();
    Capture.CenterOfRotation = Examine->CenterOfRotation();
  }
  Scene.AddViewpointFromNavigation(Capture, ViewpointDescription);
}

} // namespace zelmar
