#pragma once
// Start-up of the physics classes: fills the physics hooks of the transform
// node and registers rigid bodies, colliders and joints for design files.

namespace zelmar {

/* Called by the transform unit's start-up, after the transform classes. */
void RegisterPhysicsComponents();

} // namespace zelmar
