#pragma once
// Orientation and viewpoint functions of the transform tree: a direction and
// an up vector as a rotation and back, orientation names, a camera placed to
// see a whole box, and the back-to-front order of 2D transforms.

#include <string>

#include "engine/math/boxes.h"
#include "engine/math/quaternions.h"
#include "engine/math/vectors.h"
#include "engine/transform/transform_types.h"

namespace zelmar {

class TZelmarTransform;

inline constexpr TVector3 DefaultCameraDirection{0, 0, -1};
inline constexpr TVector3 DefaultCameraUp{0, 1, 0};

/* "up:y,direction:-z", "up:y,direction:z", "up:z,direction:-y", "up:z,direction:x". */
extern const char *const OrientationNames[4];

/* "default" gives DefaultOrientation(); otherwise the type whose name equals S
   exactly; raises Exception "Invalid orientation name "%s"". */
TOrientationType StrToOrientationType(const std::string &S);

/* The rotation that turns DefaultDirection and DefaultUp into Direction and Up. */
TQuaternion OrientationQuaternionFromDirectionUp(TVector3 Direction, TVector3 Up,
                                                 const TVector3 &DefaultDirection = DefaultCameraDirection,
                                                 const TVector3 &DefaultUp = DefaultCameraUp);
/* The same as axis-angle (axis XYZ, angle W in radians). */
TVector4 OrientationFromDirectionUp(const TVector3 &Direction, const TVector3 &Up,
                                    const TVector3 &DefaultDirection = DefaultCameraDirection,
                                    const TVector3 &DefaultUp = DefaultCameraUp);
void OrientationFromDirectionUp(const TVector3 &Direction, const TVector3 &Up, TVector3 &Axis, Single &Angle,
                                const TVector3 &DefaultDirection = DefaultCameraDirection,
                                const TVector3 &DefaultUp = DefaultCameraUp);
/* DefaultCameraDirection and DefaultCameraUp rotated by the axis-angle Rotation. */
TVector3 DirectionFromOrientation(const TVector4 &Rotation);
TVector3 UpFromOrientation(const TVector4 &Rotation);

/* Multiplies the pair by the X3D Transform composition. */
void TransformMatricesMult(TMatrix4 &Transform, TMatrix4 &InverseTransform, const TVector3 &Center,
                           const TVector4 &Rotation, const TVector3 &Scale, const TVector4 &ScaleOrientation,
                           const TVector3 &Translation);

/* A camera along axis WantedDirection (0..2, negated unless positive), up along
   WantedUp, placed to see Box: its centre moved out by twice the box's average size. */
void CameraViewpointForWholeScene(const TBox3D &Box, Integer WantedDirection, Integer WantedUp,
                                  bool WantedDirectionPositive, bool WantedUpPositive, TVector3 &Position,
                                  TVector3 &Direction, TVector3 &Up, TVector3 &GravityUp);
/* An orthographic camera looking along -Z at a 2D world in Box. */
void CameraOrthoViewpointForWholeScene(const TBox3D &Box, Single ViewportWidth, Single ViewportHeight,
                                       const TVector2 &Origin, TVector3 &Position, Single &ProjectionWidth,
                                       Single &ProjectionHeight, Single &ProjectionFar);

/* Sorting order of 2D transforms: non-empty boxes first, smaller minimum Z first. */
Integer CompareBackToFront2D(const TZelmarTransform *A, const TZelmarTransform *B);

} // namespace zelmar
