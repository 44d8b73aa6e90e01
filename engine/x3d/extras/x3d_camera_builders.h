#pragma once
// Builders that turn a camera (position, direction, up, gravity up and a few viewpoint
// settings) into X3D: as nodes (MakeCameraNode, MakeCameraNavNode) or as text in the
// classic or XML encoding (TMakeX3DViewpoint::ToString). A gravity up other than +Y
// (or -Y) is expressed by an enclosing Transform that rotates +Y onto it, so the
// viewpoint inside keeps the standard gravity. Main thread only.

#include <numbers>
#include <string>

#include "engine/math/boxes.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TAbstractChildNode;
class TAbstractViewpointNode;
class TNavigationInfoNode;

/* The node types written: VRML 1.0 (PerspectiveCamera, Transform, Separator) or VRML 97
   and X3D (Viewpoint, Transform, NavigationInfo). */
enum TX3DCameraVersion { cvVrml1_Inventor, cvVrml2_X3d };

/* A camera to write as X3D; fill the members, then ToString or MakeCameraNode. */
class TMakeX3DViewpoint {
public:
  TX3DCameraVersion Version = cvVrml2_X3d;
  bool Xml = true;
  TVector3 Position{0, 0, 10};
  TVector3 Direction{0, 0, -1};
  TVector3 Up{0, 1, 0};
  TVector3 GravityUp{0, 1, 0};
  TVector3 CenterOfRotation{0, 0, 0};
  /* Radians. */
  Single FieldOfView = std::numbers::pi_v<Single> / 4;
  bool AutoCenterOfRotation = false;

  /* A header comment (application name and the camera vectors), then the viewpoint
     (or the Transform/Separator holding it); no line break after the last line. */
  std::string ToString() const;
};

/* A TMakeX3DViewpoint with these values (the rest as created) and its ToString. */
std::string MakeCameraStr(TX3DCameraVersion Version, bool Xml, const TVector3 &Position,
                          const TVector3 &Direction, const TVector3 &Up, const TVector3 &GravityUp);

/* New nodes for Viewpoint: the top node to insert into a graph (the viewpoint, or the
   Transform or Separator holding it); ViewpointNode receives the viewpoint node. The
   caller owns the result. A version outside the enumeration raises EInternalError. */
TAbstractChildNode *MakeCameraNode(const TMakeX3DViewpoint &Viewpoint,
                                   TAbstractViewpointNode *&ViewpointNode);
TAbstractChildNode *MakeCameraNode(const TMakeX3DViewpoint &Viewpoint);
/* The same from these values; the top node gets BaseUrl. */
TAbstractChildNode *MakeCameraNode(TX3DCameraVersion Version, const std::string &BaseUrl,
                                   TAbstractViewpointNode *&ViewpointNode, const TVector3 &Position,
                                   const TVector3 &Direction, const TVector3 &Up, const TVector3 &GravityUp);
TAbstractChildNode *MakeCameraNode(TX3DCameraVersion Version, const std::string &BaseUrl,
                                   const TVector3 &Position, const TVector3 &Direction, const TVector3 &Up,
                                   const TVector3 &GravityUp);
/* A camera looking along the signed axis WantedDirection (0..2) with up along WantedUp
   at Box from outside it (an empty box: position 0 0 10), with autoCenterOfRotation
   TRUE. */
TAbstractChildNode *MakeCameraNodeForBox(TX3DCameraVersion Version, const std::string &BaseUrl,
                                         const TBox3D &Box, Integer WantedDirection, Integer WantedUp,
                                         bool WantedDirectionPositive, bool WantedUpPositive);
/* A new NavigationInfo (empty name, BaseUrl) with type [NavigationType], avatarSize,
   headlight, speed and visibilityLimit set directly (no events). Only cvVrml2_X3d:
   anything else raises EInternalError. */
TNavigationInfoNode *MakeCameraNavNode(TX3DCameraVersion Version, const std::string &BaseUrl,
                                       const std::string &NavigationType, bool Headlight, Single WalkSpeed,
                                       Single VisibilityLimit, const TVector3 &AvatarSize);

} // namespace zelmar
