#pragma once
// The GLU functions the engine may use, resolved from libGLU's symbol table by
// LoadGLLibrary (null when libGLU is missing). Include only in .cpp files.

#include "engine/gl/gl_entry_points.h"

namespace zelmar {

using PFN_gluErrorString = const GLubyte *(*)(GLenum errCode);
using PFN_gluGetString = const GLubyte *(*)(GLenum name);
using PFN_gluScaleImage = GLint (*)(GLenum format, GLsizei wIn, GLsizei hIn, GLenum typeIn,
                                    const void *dataIn, GLsizei wOut, GLsizei hOut, GLenum typeOut,
                                    GLvoid *dataOut);
using PFN_gluBuild2DMipmaps = GLint (*)(GLenum target, GLint internalFormat, GLsizei width, GLsizei height,
                                        GLenum format, GLenum type, const void *data);
using PFN_gluOrtho2D = void (*)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top);
using PFN_gluPerspective = void (*)(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);

extern PFN_gluErrorString gluErrorString;
extern PFN_gluGetString gluGetString;
extern PFN_gluScaleImage gluScaleImage;
extern PFN_gluBuild2DMipmaps gluBuild2DMipmaps;
extern PFN_gluOrtho2D gluOrtho2D;
extern PFN_gluPerspective gluPerspective;

inline constexpr GLenum GLU_VERSION = 100800;
inline constexpr GLenum GLU_EXTENSIONS = 100801;

} // namespace zelmar
