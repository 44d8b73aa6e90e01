#pragma once
// Small OpenGL operations every part of the rendering layer uses: one-object
// generate and delete calls, typed glGet readers, enable and disable by Boolean,
// texture-target switching and mipmap generation, and the fixed-function calls that
// take engine vectors and matrices. GL enums and names are passed as Cardinal
// (GLenum and GLuint). A context must be current. Main thread only.

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/math/integer_vectors.h"
#include "engine/math/vectors.h"

namespace zelmar {

ZELMAR_DECLARE_EXCEPTION(EGenerateMipmapNotAvailable, Exception)

enum TEnableTextureTarget { etNone, et2D, etCubeMap, et3D };

// One object each (count 1).
Cardinal NewGLBufferId();
Cardinal NewGLVertexArrayId();
Cardinal NewGLTextureId();
Cardinal NewGLRenderbufferId();
Cardinal NewGLFramebufferId();
Cardinal NewGLQueryId();
void DeleteGLBufferId(Cardinal Id);
void DeleteGLVertexArrayId(Cardinal Id);
void DeleteGLTextureId(Cardinal Id);
void DeleteGLRenderbufferId(Cardinal Id);
void DeleteGLFramebufferId(Cardinal Id);
void DeleteGLQueryId(Cardinal Id);
/* When Id is not 0: delete it and set it to 0. */
void FreeGLBufferId(Cardinal &Id);
void FreeGLVertexArrayId(Cardinal &Id);
void FreeGLQueryId(Cardinal &Id);
/* As above, but GL is called only when GLFeatures->Framebuffer; Id is zeroed either way. */
void FreeGLRenderbufferId(Cardinal &Id);
void FreeGLFramebufferId(Cardinal &Id);

/* Bytes of Data into the buffer bound to Target (GL_ARRAY_BUFFER ...), in fresh
   storage: draws still queued keep reading the old one. Overwriting storage that
   queued draws read makes Mesa's llvmpipe finish them first, a wait for its
   rasteriser threads in the middle of a frame. */
void StreamToBuffer(Cardinal Target, Cardinal Bytes, const void *Data);

/* glGet into a zero-filled buffer: a name GL rejects gives 0. */
Integer GLGetInteger(Cardinal Pname);
TVector2Integer GLGetInteger2(Cardinal Pname);
Single GLGetFloat(Cardinal Pname);
TVector2 GLGetFloat2(Cardinal Pname);
bool GLGetBoolean(Cardinal Pname);

/* glEnable when Value, else glDisable. */
void GLSetEnabled(Cardinal Capability, bool Value);
/* The GL boolean: 1 for true, 0 for false. */
constexpr Byte GLBooleanOf(bool Value)
{
  return Value ? 1 : 0;
}

/* Fixed-function pipeline only (true and nothing else otherwise): enables Target and
   disables the other texture targets. For etCubeMap and et3D returns whether the
   target is supported (and so enabled). */
bool GLEnableTexture(TEnableTextureTarget Target);
/* GLFeatures->Framebuffer. */
bool HasGenerateMipmap();
/* glGenerateMipmap(Target); raises EGenerateMipmapNotAvailable without framebuffer
   objects (and calls no GL function then). */
void GenerateMipmap(Cardinal Target);

/* The last colour given to GLColor (alpha 1 for the 3-component forms). */
extern TVector4 GLCurrentColor;

// Fixed-function calls taking engine values.
void GLColor(const TVector3Byte &Color);
void GLColor(const TVector4Byte &Color);
void GLColor(const TVector3 &Color);
void GLColor(const TVector4 &Color);
void GLClipPlane(Cardinal Plane, const TVector4Double &Equation);
void GLNormal(const TVector3 &V);
void GLMaterial(Cardinal Face, Cardinal Pname, const TVector4 &Params);
void GLVertex(const TVector2 &V);
void GLVertex(const TVector3 &V);
void GLVertex(const TVector4 &V);
void GLTexCoord(const TVector2 &V);
void GLTexCoord(const TVector3 &V);
void GLTexCoord(const TVector4 &V);
void GLTexGen(Cardinal Coord, Cardinal Pname, const TVector4 &Params);
void GLLight(Cardinal Light, Cardinal Pname, const TVector4 &Params);
void GLLight(Cardinal Light, Cardinal Pname, const TVector3 &Params);
void GLLightModel(Cardinal Pname, const TVector4 &Params);
void GLFog(Cardinal Pname, const TVector4 &Params);
void GLMultMatrix(const TMatrix4 &M);
void GLLoadMatrix(const TMatrix4 &M);
void GLTexEnv(Cardinal Target, Cardinal Pname, const TVector4 &Params);

} // namespace zelmar
