/*
 * Draws lists of 4D points through one of two small GLSL programs shared by all meshes, or from
 * memory copies when the fixed-function pipeline is enabled. SetVertexes and SetIndexes store the
 * data and Render draws it; each asks ShaderPipeline anew, and each branch reads only its own
 * storage, so the pipeline must stay the same between filling and drawing. PrepareProgram builds a
 * program when a mesh is constructed or drawn, and closing the GL context drops both, after which
 * the next use builds them again.
 */
#include "engine/render/unlit_mesh.h"

#include <array>
#include <cstring>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/global_owner.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/glsl_program.h"
#include "engine/gl/render_context.h"

namespace zelmar {

namespace {

const char *const UnlitMeshVertex = "uniform mat4 zelmar_ModelViewProjectionMatrix;\n"
                                    "attribute vec4 zelmar_Vertex;\n"
                                    "void main() { gl_Position = zelmar_ModelViewProjectionMatrix * "
                                    "zelmar_Vertex; }\n";
const char *const UnlitMeshFragment = "uniform vec4 color;\n"
                                      "void main() { gl_FragColor = color; }\n";

// The uniforms and the attribute are looked up once after linking and hold only for that Program.
// A null Program marks an entry that is not built yet.
struct TUnlitMeshProgram {
  std::unique_ptr<TGLSLProgram> Program;
  TGLSLUniform UniformModelViewProjectionMatrix;
  TGLSLUniform UniformColor;
  TGLSLAttribute AttribVertex;
};

using TUnlitMeshPrograms = std::array<TUnlitMeshProgram, 2>;

/* Indexed by UseColor, made on first use, freed by the renderer's shutdown. Main
   thread only, as all GL. */
TGlobalOwner<TUnlitMeshPrograms> &SharedProgramsOwner()
{
  // A function-local static is constructed on the first call, so start-up code in other units can
  // use it regardless of initialization order.
  static TGlobalOwner<TUnlitMeshPrograms> Owner;
  return Owner;
}

TUnlitMeshPrograms &SharedPrograms()
{
  if (!SharedProgramsOwner())
    SharedProgramsOwner().reset(std::make_unique<TUnlitMeshPrograms>());
  return *SharedProgramsOwner();
}

bool ShaderPipeline()
{
  // Null features count as the shader pipeline; only existing features with EnableFixedFunction
  // set choose client arrays.
  const TGLFeatures *Features = GLFeatures();
  return Features == nullptr || !Features->EnableFixedFunction;
}

TUnlitMeshProgram &PrepareProgram(bool UseColor)
{
  TUnlitMeshProgram &P = SharedPrograms()[UseColor ? 1 : 0];
  if (P.Program)
    return P;
  // The program is built in a local and moved into the entry last. If a step before that throws,
  // the entry's Program stays null and the next call starts over.
  auto Program = std::make_unique<TGLSLProgram>();
  Program->Name = std::string("TZelmarRenderUnlitMesh:UseColor=") + (UseColor ? "True" : "False");
  Program->AttachVertexShader(UnlitMeshVertex);
  if (UseColor)
    Program->AttachFragmentShader(UnlitMeshFragment);
  Program->Link();
  P.AttribVertex = Program->Attribute("zelmar_Vertex");
  P.UniformModelViewProjectionMatrix = Program->Uniform("zelmar_ModelViewProjectionMatrix");
  // The color uniform is declared only in the fragment shader, so the colourless program gets a
  // placeholder, which Render leaves alone.
  P.UniformColor = UseColor ? Program->Uniform("color") : TGLSLUniform::NotExisting();
  P.Program = std::move(Program);
  return P;
}

/* Fills Buffer (generated when 0) bound to Target, reusing its storage when the size is
   the same. */
void UploadBuffer(Cardinal Target, Cardinal &Buffer, Int64 &Allocated, const void *Data, Int64 Size,
                  Cardinal Usage)
{
  // Taken before the name is generated, because a new buffer has no storage yet. On a first upload
  // of 0 bytes Allocated already equals Size, and only this flag leads to glBufferData.
  const bool Existed = Buffer != 0;
  if (!Existed)
    Buffer = NewGLBufferId();
  glBindBuffer(Target, Buffer);
  // With 16-byte points, 8 points (128 bytes) followed by another 8 overwrite the storage in
  // place, while 9 (144 bytes) allocate it anew. Usage takes effect only when allocating.
  if (Existed && Allocated == Size)
    glBufferSubData(Target, 0, GLsizeiptr(Size), Data);
  else {
    glBufferData(Target, GLsizeiptr(Size), Data, Usage);
    Allocated = Size;
  }
}

GLenum PrimitiveModeToGL(TPrimitiveMode Mode)
{
  switch (Mode) {
  case pmPoints:
    return GL_POINTS;
  case pmLineStrip:
    return GL_LINE_STRIP;
  case pmLineLoop:
    return GL_LINE_LOOP;
  case pmLines:
    return GL_LINES;
  case pmTriangleStrip:
    return GL_TRIANGLE_STRIP;
  case pmTriangleFan:
    return GL_TRIANGLE_FAN;
  case pmTriangles:
    return GL_TRIANGLES;
  }
  throw EInternalError("TZelmarRenderUnlitMesh: primitive mode ?");
}

} // namespace

TZelmarRenderUnlitMesh::TZelmarRenderUnlitMesh(bool UseColor) : FUseColor(UseColor)
{
  // The result is not kept: Render asks again, since a context close may have freed the program in
  // between.
  if (ShaderPipeline())
    PrepareProgram(UseColor);
  FVao = std::make_unique<TVertexArrayObject>(nullptr);
}

TZelmarRenderUnlitMesh::~TZelmarRenderUnlitMesh()
{
  FVao.reset();
  FreeGLBufferId(FVertexBuffer);
  FreeGLBufferId(FIndexBuffer);
}

void TZelmarRenderUnlitMesh::SetVertexes(std::span<const TVector4> Vertexes, bool Dynamic)
{
  const Int64 Size = Int64(Vertexes.size()) * Int64(sizeof(TVector4));
  // glVertexPointer makes GL read the points at draw time, so they are copied here and the
  // caller's span may end after this call.
  if (!ShaderPipeline()) {
    FVertexCount = Integer(Vertexes.size());
    FVertexAllocated = Size;
    FFixedVertexes.SetCount(Int64(Vertexes.size()));
    // An empty span may have a null data pointer, which memcpy must not be given even for 0 bytes.
    if (!Vertexes.empty())
      std::memcpy(FFixedVertexes.data(), Vertexes.data(), std::size_t(Size));
    return;
  }
  RenderContext()->SetCurrentVao(FVao.get());
  UploadBuffer(GL_ARRAY_BUFFER, FVertexBuffer, FVertexAllocated, Vertexes.data(), Size,
               Dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  FVertexCount = Integer(Vertexes.size());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void TZelmarRenderUnlitMesh::SetVertexes(const TVector4List &Vertexes, bool Dynamic)
{
  SetVertexes(std::span<const TVector4>(Vertexes.data(), std::size_t(Vertexes.Count())), Dynamic);
}

void TZelmarRenderUnlitMesh::SetIndexes(std::span<const Word> Indexes)
{
  const Int64 Size = Int64(Indexes.size()) * Int64(sizeof(Word));
  if (!ShaderPipeline()) {
    FIndexCount = Integer(Indexes.size());
    FIndexAllocated = Size;
    FFixedIndexes.SetCount(Int64(Indexes.size()));
    if (!Indexes.empty())
      std::memcpy(FFixedIndexes.data(), Indexes.data(), std::size_t(Size));
    return;
  }
  // The element buffer binding belongs to the vertex array object.
  RenderContext()->SetCurrentVao(FVao.get());
  UploadBuffer(GL_ELEMENT_ARRAY_BUFFER, FIndexBuffer, FIndexAllocated, Indexes.data(), Size, GL_STATIC_DRAW);
  // No unbinding follows as in SetVertexes: with FVao current, that would erase the element
  // binding it has just recorded.
  FIndexCount = Integer(Indexes.size());
}

void TZelmarRenderUnlitMesh::Render(TPrimitiveMode Mode)
{
  // Converted before any GL call, so an unknown mode raises with the GL state untouched.
  const GLenum GLMode = PrimitiveModeToGL(Mode);
  if (!ShaderPipeline()) {
    if (FUseColor)
      glColor4fv(&Color.X);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // With an identity projection, the modelview matrix can carry the whole product: identity *
    // ModelViewProjection gives the same clip positions as the shader.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    GLLoadMatrix(ModelViewProjection);
    glEnableClientState(GL_VERTEX_ARRAY);
    // The pointer is a memory address only while no buffer is bound to GL_ARRAY_BUFFER; otherwise
    // GL would read it as an offset into that buffer.
    glVertexPointer(4, GL_FLOAT, sizeof(TVector4), FFixedVertexes.data());
    const bool SavedLighting = RenderContext()->FixedFunctionLighting();
    RenderContext()->SetFixedFunctionLighting(false);
    if (FIndexCount > 0)
      glDrawElements(GLMode, FIndexCount, GL_UNSIGNED_SHORT, FFixedIndexes.data());
    else
      glDrawArrays(GLMode, 0, FVertexCount);
    RenderContext()->SetFixedFunctionLighting(SavedLighting);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisableClientState(GL_VERTEX_ARRAY);
    return;
  }
  if (FVertexCount == 0)
    throw EInternalError("TZelmarRenderUnlitMesh has no vertexes defined to render");
  TUnlitMeshProgram &P = PrepareProgram(FUseColor);
  // GL sets uniforms on the current program, so this comes before the SetValue calls.
  RenderContext()->SetCurrentProgram(P.Program.get());
  RenderContext()->SetCurrentVao(FVao.get());
  glBindBuffer(GL_ARRAY_BUFFER, FVertexBuffer);
  // Needed for each draw, because the end of Render clears this binding in FVao.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, FIndexBuffer);
  if (FUseColor)
    P.UniformColor.SetValue(Color);
  P.UniformModelViewProjectionMatrix.SetValue(ModelViewProjection);
  // The attribute takes its data from the buffer bound to GL_ARRAY_BUFFER at this moment, so
  // FVertexBuffer must be bound first.
  P.AttribVertex.EnableArrayVector4(FVao.get(), Integer(sizeof(TVector4)), 0);
  if (FIndexCount > 0)
    glDrawElements(GLMode, FIndexCount, GL_UNSIGNED_SHORT, nullptr);
  else
    glDrawArrays(GLMode, 0, FVertexCount);
  P.AttribVertex.DisableArray();
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

bool UnlitMeshProgramExists(bool UseColor)
{
  // Asks the owner directly, since SharedPrograms would create the array just by being asked.
  return SharedProgramsOwner() && (*SharedProgramsOwner())[UseColor ? 1 : 0].Program != nullptr;
}

Cardinal UnlitMeshProgramId(bool UseColor)
{
  if (!UnlitMeshProgramExists(UseColor))
    return 0;
  return (*SharedProgramsOwner())[UseColor ? 1 : 0].Program->ProgramId();
}

void UnlitMeshGLContextClose()
{
  if (!SharedProgramsOwner())
    return;
  // The context must let go of a program before it is destroyed, or its current program would
  // point to a freed object.
  for (TUnlitMeshProgram &P : *SharedProgramsOwner())
    if (P.Program && RenderContext() != nullptr && RenderContext()->CurrentProgram() == P.Program.get())
      RenderContext()->SetCurrentProgram(nullptr);
  SharedProgramsOwner().reset();
}

void InitializeUnlitMesh()
{
  ApplicationProperties().OnGLContextClose().Add(TGLContextEvent::Function(&UnlitMeshGLContextClose));
}

void FinalizeUnlitMesh()
{
  // The callback is removed only while the application properties still exist; the programs are
  // freed either way, and a second close finds an empty owner and returns.
  if (ApplicationProperties(false))
    ApplicationProperties().OnGLContextClose().Remove(TGLContextEvent::Function(&UnlitMeshGLContextClose));
  UnlitMeshGLContextClose();
}

} // namespace zelmar
