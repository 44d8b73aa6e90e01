#pragma once
// TZelmarRenderUnlitMesh: a small mesh of 4D points (optionally indexed) drawn in one
// colour, or with no colour output at all, for auxiliary geometry (occlusion-query boxes,
// shadow-volume debugging). All meshes of one kind share a minimal program, made on
// first need and freed when a GL context closes. In the fixed-function pipeline the
// mesh draws from client arrays instead of buffers.
//
// Main thread only; a GL context must be current.

#include <memory>
#include <span>

#include "engine/base/base_types.h"
#include "engine/base/typed_lists.h"
#include "engine/gl/primitives_2d.h"
#include "engine/math/vector_lists.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TZelmarRenderUnlitMesh {
public:
  /* UseColor: the program writes Color; without, no fragment shader is attached and the
     mesh is meant for drawing with colour writes off (depth, stencil, queries). */
  explicit TZelmarRenderUnlitMesh(bool UseColor);
  ~TZelmarRenderUnlitMesh();
  TZelmarRenderUnlitMesh(const TZelmarRenderUnlitMesh &) = delete;
  TZelmarRenderUnlitMesh &operator=(const TZelmarRenderUnlitMesh &) = delete;

  bool UseColor() const { return FUseColor; }
  /* The colour drawn with UseColor; white by default. */
  TVector4 Color{1, 1, 1, 1};
  /* Transforms the points straight to clip space. */
  TMatrix4 ModelViewProjection = TMatrix4::Identity();

  /* Replaces the points. The buffer storage is reused when the size stays the same;
     Dynamic: GL_STREAM_DRAW, else GL_STATIC_DRAW. */
  void SetVertexes(std::span<const TVector4> Vertexes, bool Dynamic);
  void SetVertexes(const TVector4List &Vertexes, bool Dynamic);
  /* Replaces the 16-bit indexes (none: the points are drawn in order). */
  void SetIndexes(std::span<const Word> Indexes);
  /* Draws the points. Raises EInternalError when no vertexes were given (shader pipeline). */
  void Render(TPrimitiveMode Mode);

  Integer VertexCount() const { return FVertexCount; }
  Integer IndexCount() const { return FIndexCount; }
  /* GL buffer names (0: none; always 0 in the fixed-function pipeline). */
  Cardinal VertexBuffer() const { return FVertexBuffer; }
  Cardinal IndexBuffer() const { return FIndexBuffer; }

private:
  bool FUseColor;
  Cardinal FVertexBuffer = 0, FIndexBuffer = 0;
  Int64 FVertexAllocated = 0, FIndexAllocated = 0;
  Integer FVertexCount = 0, FIndexCount = 0;
  TVector4List FFixedVertexes;
  TWordList FFixedIndexes;
  std::unique_ptr<TVertexArrayObject> FVao;
};

/* Whether the shared program of the kind exists now (tests). */
bool UnlitMeshProgramExists(bool UseColor);
/* The shared program's GL name (0: none). */
Cardinal UnlitMeshProgramId(bool UseColor);
/* Frees both shared programs (registered as a GL-context-close callback). */
void UnlitMeshGLContextClose();

/* Registers UnlitMeshGLContextClose with the application; called by the renderer's
   start-up, undone by its shutdown. */
void InitializeUnlitMesh();
void FinalizeUnlitMesh();

} // namespace zelmar
