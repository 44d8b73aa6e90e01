#pragma once
// Free operations on IFC geometry.

#include "engine/math/vectors.h"

namespace zelmar {

/* The rotation (axis and angle in radians) that turns the X, Y and Z axes into
   X, Y and Z; (0, 0, 1, 0) for the identity axes. The axes are used as given. */
TVector4 RotationFromAxes(const TVector3 &X, const TVector3 &Y, const TVector3 &Z);

} // namespace zelmar
