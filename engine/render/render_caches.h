#pragma once
// TRendererCache: GPU resources shared between shapes by reference count. A shape's
// geometry arrays with their GL buffers (TShapeCache) are shared by the shapes of one
// geometry node; a linked program (TShaderProgramCache) by every shape whose generated
// code has the same hash. A hit increments the count, a miss creates the entry with count
// 1; releasing at count 1 frees the GL objects. Textures are not cached here yet.
//
// Main thread only; every operation that creates or frees GL objects needs the context
// current.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/gl/glsl_program.h"
#include "engine/render/geometry_arrays.h"
#include "engine/render/shader_generator.h"

namespace zelmar {

class TShader;
class TAbstractGeometryNode;
class TX3DGraphTraverseState;

enum TVboType { vtCoordinate, vtAttribute, vtIndex };
using TVboTypes = TEnumSet<TVboType>;

class TShapeCache {
public:
  TShapeCache();
  ~TShapeCache();
  TShapeCache(const TShapeCache &) = delete;
  TShapeCache &operator=(const TShapeCache &) = delete;

  /* Key: the geometry node, by identity, and the state of the first shape. */
  TAbstractGeometryNode *Geometry = nullptr;
  const TX3DGraphTraverseState *State = nullptr;
  Integer RefCount = 0;
  /* Null until generated. */
  std::unique_ptr<TGeometryArrays> Arrays;
  TVboTypes BuffersToReload{vtCoordinate, vtAttribute, vtIndex};
  std::array<Cardinal, 3> Buffers{0, 0, 0};
  std::array<std::size_t, 3> BufferAllocatedSize{0, 0, 0};
  Cardinal BufferUsage = 0;
  std::unique_ptr<TVertexArrayObject> Vao;

  /* Loads the arrays into the three buffers (creating them the first time), then frees the
     arrays' CPU data: their accessors then give offsets into the buffers. */
  void UploadToBuffers(bool DynamicGeometry);
  void FreeBuffers();
};

class TShaderProgramCache {
public:
  TShaderCodeHash Hash;
  /* Null when linking failed (the hash is then not retried). */
  std::unique_ptr<TX3DShaderProgram> Program;
  Integer RefCount = 0;
};

class TRendererCache {
public:
  TRendererCache();
  ~TRendererCache();
  TRendererCache(const TRendererCache &) = delete;
  TRendererCache &operator=(const TRendererCache &) = delete;

  /* The entry of Geometry (shared unless DisableSharedCache), counted once more. */
  TShapeCache *Shape_IncReference(TAbstractGeometryNode *Geometry, const TX3DGraphTraverseState *State,
                                  bool DisableSharedCache);
  /* Raises EInternalError when Cache is not in the cache; sets Cache to null. */
  void Shape_DecReference(TShapeCache *&Cache);
  /* The program of the shader's ProgramHash, generated and linked on a miss (a failed link
     is warned about, the fallback program tried). */
  TShaderProgramCache *Program_IncReference(TShader &Shader, const std::string &ShapeNiceName);
  void Program_DecReference(TShaderProgramCache *&Cache);

  bool Empty() const;
  Integer ShapeCachesCount() const { return Integer(FShapes[0].size() + FShapes[1].size()); }
  Integer ProgramCachesCount() const { return Integer(FPrograms.size()); }

private:
  std::array<std::vector<std::unique_ptr<TShapeCache>>, 2> FShapes;
  std::vector<std::unique_ptr<TShaderProgramCache>> FPrograms;
};

} // namespace zelmar
