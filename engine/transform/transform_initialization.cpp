/*
 * Sets the process-wide transform defaults first and then registers the transform, design,
 * reference and camera classes, each with the caption given beside it, followed by the physics
 * components.
 */
#include "engine/transform/transform_initialization.h"

#include "engine/files/serializable_components.h"
#include "engine/transform/camera.h"
#include "engine/transform/physics_registration.h"
#include "engine/transform/render_params.h"
#include "engine/transform/transform.h"
#include "engine/transform/transform_design.h"

namespace zelmar {

void InitializeZelmarTransform()
{
  // Set before the registrations, so that a transform created from here on starts with up on Y and
  // direction on Z.
  SetDefaultOrientation(otUpYDirectionZ);
  InitializeIdentityTransformation();
  RegisterSerializableComponent(TZelmarTransform::StaticClassInfo(), "Transform");
  RegisterSerializableComponent(TZelmarTransformDesign::StaticClassInfo(),
                                "Transform Design (Use Another zelmar-transform File)");
  RegisterSerializableComponent(TZelmarTransformReference::StaticClassInfo(), "Reference Another Transform");
  RegisterSerializableComponent(TZelmarCamera::StaticClassInfo(), "Camera");
  RegisterPhysicsComponents();
}

void FinalizeZelmarTransform() {}

} // namespace zelmar
