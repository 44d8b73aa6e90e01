/*
 * Sets up point and spot lights and derives from a spot light's fields the values needed for
 * shading and for projecting from the light. Angles are in radians except in the method named for
 * degrees. The projection matrix takes its angle from EffectiveProjectionAngle, which falls back
 * on the cut-off angle.
 */
#include "engine/x3d/nodes/x3d_nodes_lighting.h"

#include <algorithm>
#include <cmath>

#include "engine/math/boxes.h"
#include "engine/math/projection.h"
#include "engine/math/vectors.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"

namespace zelmar {

// PointLight and SpotLight are global unless a file says otherwise (the X3D standard's
// default). The default moves with the value, so that global FALSE is written when saved
// and reads back as FALSE.

void TPointLightNode::AfterCreate()
{
  TAbstractPointLightNode::AfterCreate();
  FdGlobal->SetValue(true);
  FdGlobal->AssignDefaultValueFromValue();
}

void TSpotLightNode::AfterCreate()
{
  TAbstractPositionalLightNode::AfterCreate();
  FdGlobal->SetValue(true);
  FdGlobal->AssignDefaultValueFromValue();
}

Single TSpotLightNode::EffectiveProjectionAngle() const
{
  const Single Angle = ProjectionAngle();
  // NaN fails the comparison with 0, so it is tested separately and passed on. Zero or less
  // selects twice the cut-off angle, which runs from the axis to the edge of the cone: 0.5 gives a
  // full angle of 1.0.
  if (Angle > 0 || std::isnan(Angle))
    return Angle;
  return 2 * CutOffAngle();
}

Single TSpotLightNode::CutOffAngleDegrees() const
{
  return std::min<Single>(90, CutOffAngle() * Single(180 / M_PI));
}

Single TSpotLightNode::CosCutOffAngle() const
{
  return std::cos(CutOffAngle());
}

Single TSpotLightNode::ApproximateExponent() const
{
  const Single Beam = BeamWidth();
  if (Beam >= CutOffAngle())
    return 0;
  // A beam of 0.25 gives 0.5 / 0.25 = 2. The floor of 0.0001 prevents a division by zero, and such
  // a narrow beam ends at the limit of 128.
  return std::clamp<Single>(Single(0.5) / std::max<Single>(Beam, Single(0.0001)), 0, 128);
}

void TSpotLightNode::UpdateLightInstance(TLightInstance &Instance, const TTransformation &Transformation)
{
  TAbstractPositionalLightNode::UpdateLightInstance(Instance, Transformation);
  // MultDirection leaves out the translation, and normalizing removes any scale in the transform.
  Instance.Direction = Instance.Transform.MultDirection(Direction()).Normalize();
}

TVector3 TSpotLightNode::ProjectionDirectionLocal() const
{
  return Direction();
}

void TSpotLightNode::SetProjectionDirectionLocal(const TVector3 &Value)
{
  SetDirection(Value);
}

TMatrix4 TSpotLightNode::ProjectionMatrix() const
{
  Single Near, Far;
  ProjectionNearFar(Near, Far);
  return PerspectiveProjectionMatrixRad(EffectiveProjectionAngle(), 1, Near, Far);
}

TMatrix4 TSpotLightNode::ModelviewMatrix() const
{
  return ProjectionViewMatrix();
}

TMatrix4 TSpotLightNode::ModelviewRotationMatrix() const
{
  return ProjectionViewRotationMatrix();
}

void TSpotLightNode::Box3DDistances(const TBox3D &Box, Single &MinDistance, Single &MaxDistance) const
{
  Box.DirectionDistances(ProjectionWorldLocation(), ProjectionWorldDirection(), MinDistance, MaxDistance);
}

TVector4 TSpotLightNode::HomogeneousPosition() const
{
  const TVector3 L = Location();
  return TVector4(L.X, L.Y, L.Z, 1);
}

} // namespace zelmar
