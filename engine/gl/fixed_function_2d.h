#pragma once
// For the .cpp files of the 2D drawing only (it includes the GL tables): while an
// object lives, the fixed-function pipeline maps window pixels of the viewport
// like the 2D shaders do ((0, 0) .. viewport size onto the whole viewport), with
// the caller's projection and modelview kept on the matrix stacks.

#include "engine/gl/gl_entry_points.h"
#include "engine/gl/render_context.h"

namespace zelmar {

class TFixedFunction2DProjection {
public:
  explicit TFixedFunction2DProjection(const TRectangle &Viewport)
  {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, Viewport.Width, 0, Viewport.Height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
  }
  ~TFixedFunction2DProjection()
  {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
  }
  TFixedFunction2DProjection(const TFixedFunction2DProjection &) = delete;
  TFixedFunction2DProjection &operator=(const TFixedFunction2DProjection &) = delete;
};

} // namespace zelmar
