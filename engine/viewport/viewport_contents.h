#pragma once
// What a viewport made from a design tool's component list starts with: the
// "Viewport (3D)" and "Viewport (2D)" entries of the component registry. A 3D viewport
// fills its parent and gets a camera at (0, 2, 4), a point light at (4, 3, 1) and a
// 10 x 10 plane on the ground; a 2D viewport fills its parent and gets an orthographic
// camera 500 units above the XY plane showing 1000 units vertically, a 200 x 200 unlit
// plane facing it, and a dark grey background. In design mode the viewport's design
// camera is placed to see the same contents (the 2D one orthographic, with the 2D
// design navigation). The light and the planes are scenes of X3D nodes (the light's
// scene casts its global lights, so the light reaches the plane's scene); the new
// components are owned by the viewport's owner (the viewport itself without one) and
// named uniquely in it. Main thread only.

namespace zelmar {

class TZelmarViewport;

void SetupViewport3D(TZelmarViewport &Viewport);
void SetupViewport2D(TZelmarViewport &Viewport);

/* Registers TZelmarViewport as "Viewport (3D)" and "Viewport (2D)" with the set-ups above. */
void RegisterViewportComponents();

} // namespace zelmar
