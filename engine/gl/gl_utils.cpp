/*
 * Wraps OpenGL calls in forms that take engine types, mostly passing the arguments straight to an
 * entry point that must already be loaded. Functions that depend on the context's abilities ask
 * GLFeatures: texture-target switching, mipmap generation and the freeing of framebuffer and
 * renderbuffer ids. The GLColor overloads also store the colour in GLCurrentColor, where it can be
 * read without a glGet.
 */
#include "engine/gl/gl_utils.h"

#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"

namespace zelmar {

// White is also GL's own initial current colour. A direct glColor call or a new context does not
// update this copy.
TVector4 GLCurrentColor{1, 1, 1, 1};

namespace {

template <class F> Cardinal NewOne(F Gen)
{
  // Stays 0 when GL writes no name; 0 is never a name that glGen returns.
  GLuint Id = 0;
  Gen(1, &Id);
  return Id;
}

template <class F> void DeleteOne(F Delete, Cardinal Id)
{
  const GLuint Name = Id;
  Delete(1, &Name);
}

// False before InitializeGLInformation and after FreeGLGlobals, when GLFeatures is null; a
// framebuffer id freed then is zeroed without a GL call.
bool FramebufferAvailable()
{
  return GLFeatures() && GLFeatures()->Framebuffer;
}

} // namespace

Cardinal NewGLBufferId()
{
  return NewOne(glGenBuffers);
}
Cardinal NewGLVertexArrayId()
{
  return NewOne(glGenVertexArrays);
}
Cardinal NewGLTextureId()
{
  return NewOne(glGenTextures);
}
Cardinal NewGLRenderbufferId()
{
  return NewOne(glGenRenderbuffers);
}
Cardinal NewGLFramebufferId()
{
  return NewOne(glGenFramebuffers);
}
Cardinal NewGLQueryId()
{
  return NewOne(glGenQueries);
}

void DeleteGLBufferId(Cardinal Id)
{
  DeleteOne(glDeleteBuffers, Id);
}
void DeleteGLVertexArrayId(Cardinal Id)
{
  DeleteOne(glDeleteVertexArrays, Id);
}
void DeleteGLTextureId(Cardinal Id)
{
  DeleteOne(glDeleteTextures, Id);
}
void DeleteGLRenderbufferId(Cardinal Id)
{
  DeleteOne(glDeleteRenderbuffers, Id);
}
void DeleteGLFramebufferId(Cardinal Id)
{
  DeleteOne(glDeleteFramebuffers, Id);
}
void DeleteGLQueryId(Cardinal Id)
{
  DeleteOne(glDeleteQueries, Id);
}

void FreeGLBufferId(Cardinal &Id)
{
  if (Id != 0) {
    DeleteGLBufferId(Id);
    Id = 0;
  }
}
// glBufferData with null data gives the buffer new storage, and glBufferSubData then fills it from
// offset 0.
void StreamToBuffer(Cardinal Target, Cardinal Bytes, const void *Data)
{
  // Same size and use as before: Mesa would write the old storage in place.
  glBufferData(Target, GLsizeiptr(Bytes), nullptr, GL_STREAM_DRAW);
  // With 0 bytes the buffer ends up empty and Data is not read, so it may be null.
  if (Bytes > 0)
    glBufferSubData(Target, 0, GLsizeiptr(Bytes), Data);
}

void FreeGLVertexArrayId(Cardinal &Id)
{
  if (Id != 0) {
    DeleteGLVertexArrayId(Id);
    Id = 0;
  }
}
void FreeGLQueryId(Cardinal &Id)
{
  if (Id != 0) {
    DeleteGLQueryId(Id);
    Id = 0;
  }
}
void FreeGLRenderbufferId(Cardinal &Id)
{
  if (Id != 0) {
    if (FramebufferAvailable())
      DeleteGLRenderbufferId(Id);
    Id = 0;
  }
}
void FreeGLFramebufferId(Cardinal &Id)
{
  if (Id != 0) {
    if (FramebufferAvailable())
      DeleteGLFramebufferId(Id);
    Id = 0;
  }
}

Integer GLGetInteger(Cardinal Pname)
{
  // Room for one value: GL writes as many as Pname has, so a name such as GL_VIEWPORT, with four,
  // must not be passed here.
  GLint V[1] = {};
  glGetIntegerv(Pname, V);
  return V[0];
}

TVector2Integer GLGetInteger2(Cardinal Pname)
{
  GLint V[2] = {};
  glGetIntegerv(Pname, V);
  return {V[0], V[1]};
}

Single GLGetFloat(Cardinal Pname)
{
  GLfloat V[1] = {};
  glGetFloatv(Pname, V);
  return V[0];
}

TVector2 GLGetFloat2(Cardinal Pname)
{
  GLfloat V[2] = {};
  glGetFloatv(Pname, V);
  return {V[0], V[1]};
}

bool GLGetBoolean(Cardinal Pname)
{
  GLboolean V[1] = {};
  glGetBooleanv(Pname, V);
  return V[0] != GL_FALSE;
}

void GLSetEnabled(Cardinal Capability, bool Value)
{
  if (Value)
    glEnable(Capability);
  else
    glDisable(Capability);
}

// On one texture unit an enabled cube map takes precedence over 3D, and 3D over 2D, so a target
// left on could hide the wanted one; each case therefore deals with all three. Example: etCubeMap
// without cube map support turns the others off and returns false, leaving no target enabled.
bool GLEnableTexture(TEnableTextureTarget Target)
{
  const TGLFeatures *F = GLFeatures();
  if (!F || !F->EnableFixedFunction)
    return true;
  // Switching a target the context does not know would raise GL_INVALID_ENUM, so unsupported ones
  // are skipped.
  auto CubeMap = [F](bool Enable) {
    if (F->TextureCubeMap)
      GLSetEnabled(GL_TEXTURE_CUBE_MAP, Enable);
  };
  auto Texture3D = [F](bool Enable) {
    if (F->Texture3D)
      GLSetEnabled(GL_TEXTURE_3D, Enable);
  };
  switch (Target) {
  case etNone:
    glDisable(GL_TEXTURE_2D);
    CubeMap(false);
    Texture3D(false);
    return true;
  case et2D:
    glEnable(GL_TEXTURE_2D);
    CubeMap(false);
    Texture3D(false);
    return true;
  case etCubeMap:
    glDisable(GL_TEXTURE_2D);
    CubeMap(true);
    Texture3D(false);
    return F->TextureCubeMap;
  case et3D:
    glDisable(GL_TEXTURE_2D);
    CubeMap(false);
    Texture3D(true);
    return F->Texture3D;
  }
  throw EInternalError("GLEnableTexture:Target?");
}

// glGenerateMipmap came to GL together with framebuffer objects, so one flag answers for both.
bool HasGenerateMipmap()
{
  return FramebufferAvailable();
}

void GenerateMipmap(Cardinal Target)
{
  if (!HasGenerateMipmap())
    throw EGenerateMipmapNotAvailable("Framebuffer not supported, glGenerateMipmap not available");
  glGenerateMipmap(Target);
}

void GLColor(const TVector3Byte &Color)
{
  glColor3ubv(Color.Data);
  // Bytes map from 0..255 to 0..1, as in glColor3ubv: 51 gives 0.2. Alpha is 1, which the
  // 3-component GL call sets too.
  GLCurrentColor = {Color.X / 255.0f, Color.Y / 255.0f, Color.Z / 255.0f, 1.0f};
}

void GLColor(const TVector4Byte &Color)
{
  glColor4ubv(Color.Data);
  GLCurrentColor = {Color.X / 255.0f, Color.Y / 255.0f, Color.Z / 255.0f, Color.W / 255.0f};
}

void GLColor(const TVector3 &Color)
{
  glColor3fv(Color.Data);
  GLCurrentColor = {Color.X, Color.Y, Color.Z, 1.0f};
}

void GLColor(const TVector4 &Color)
{
  glColor4fv(Color.Data);
  GLCurrentColor = Color;
}

// GL transforms the equation by the inverse of the modelview matrix current at this call, so that
// matrix must be set first.
void GLClipPlane(Cardinal Plane, const TVector4Double &Equation)
{
  glClipPlane(Plane, Equation.Data);
}

void GLNormal(const TVector3 &V)
{
  glNormal3fv(V.Data);
}

void GLMaterial(Cardinal Face, Cardinal Pname, const TVector4 &Params)
{
  glMaterialfv(Face, Pname, Params.Data);
}

void GLVertex(const TVector2 &V)
{
  glVertex2fv(V.Data);
}
void GLVertex(const TVector3 &V)
{
  glVertex3fv(V.Data);
}
void GLVertex(const TVector4 &V)
{
  glVertex4fv(V.Data);
}

void GLTexCoord(const TVector2 &V)
{
  glTexCoord2fv(V.Data);
}
void GLTexCoord(const TVector3 &V)
{
  glTexCoord3fv(V.Data);
}
void GLTexCoord(const TVector4 &V)
{
  glTexCoord4fv(V.Data);
}

void GLTexGen(Cardinal Coord, Cardinal Pname, const TVector4 &Params)
{
  glTexGenfv(Coord, Pname, Params.Data);
}

void GLLight(Cardinal Light, Cardinal Pname, const TVector4 &Params)
{
  glLightfv(Light, Pname, Params.Data);
}
// Supplies three floats, enough for GL_SPOT_DIRECTION; GL_POSITION and the light colours read four
// and need the other overload.
void GLLight(Cardinal Light, Cardinal Pname, const TVector3 &Params)
{
  glLightfv(Light, Pname, Params.Data);
}

void GLLightModel(Cardinal Pname, const TVector4 &Params)
{
  glLightModelfv(Pname, Params.Data);
}

void GLFog(Cardinal Pname, const TVector4 &Params)
{
  glFogfv(Pname, Params.Data);
}

void GLMultMatrix(const TMatrix4 &M)
{
  // GL reads the 16 floats column by column, so the first index of Data is the column.
  glMultMatrixf(&M.Data[0][0]);
}

void GLLoadMatrix(const TMatrix4 &M)
{
  glLoadMatrixf(&M.Data[0][0]);
}

void GLTexEnv(Cardinal Target, Cardinal Pname, const TVector4 &Params)
{
  glTexEnvfv(Target, Pname, Params.Data);
}

} // namespace zelmar
