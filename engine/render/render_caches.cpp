#include "engine/render/render_caches.h"

#include <algorithm>

#include "engine/base/exceptions.h"
#include "engine/base/typed_lists.h"
#include "engine/base/log.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/primitives_2d.h"
#include "engine/render/shader.h"

namespace zelmar {

// ---- TShapeCache ----------------------------------------------------------------------------

TShapeCache::TShapeCache() = default;

TShapeCache::~TShapeCache()
{
  FreeBuffers();
}

void TShapeCache::UploadToBuffers(bool DynamicGeometry)
{
  if (Arrays && GLFeatures() && GLFeatures()->VertexBufferObject && !Arrays->DataFreed()) {
    const bool NewBuffers = Buffers[vtCoordinate] == 0;
    if (NewBuffers)
      glGenBuffers(3, Buffers.data());
    const Cardinal Usage = DynamicGeometry ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    const auto Load = [&](TVboType Kind, GLenum Target, const void *Data, std::size_t Size) {
      if (Data == nullptr)
        return;
      if (!NewBuffers && !BuffersToReload.Contains(Kind) && Size == BufferAllocatedSize[Kind])
        return;
      glBindBuffer(Target, Buffers[Kind]);
      if (!NewBuffers && Usage == BufferUsage && Size == BufferAllocatedSize[Kind])
        glBufferSubData(Target, 0, GLsizeiptr(Size), Data);
      else {
        glBufferData(Target, GLsizeiptr(Size), Data, Usage);
        BufferAllocatedSize[Kind] = Size;
      }
    };
    const std::size_t Count = std::size_t(Arrays->Count());
    Load(vtCoordinate, GL_ARRAY_BUFFER, Arrays->CoordinateArray(), Count * Arrays->CoordinateSize());
    Load(vtAttribute, GL_ARRAY_BUFFER, Arrays->AttributeArray(), Count * Arrays->AttributeSize());
    if (Arrays->HasIndexes() && Arrays->Indexes() != nullptr)
      Load(vtIndex, GL_ELEMENT_ARRAY_BUFFER, Arrays->Indexes()->data(),
           std::size_t(Arrays->IndexesCount()) * sizeof(std::uint32_t));
    BufferUsage = Usage;
    Arrays->FreeData();
    if (GLFeatures()->VertexArrayObject && !Vao)
      Vao = std::make_unique<TVertexArrayObject>(nullptr);
  }
  BuffersToReload = {};
}

void TShapeCache::FreeBuffers()
{
  if (Buffers[vtCoordinate] != 0) {
    glDeleteBuffers(3, Buffers.data());
    Buffers = {0, 0, 0};
    BufferAllocatedSize = {0, 0, 0};
  }
  Vao.reset();
}

// ---- TRendererCache -------------------------------------------------------------------------

TRendererCache::TRendererCache() = default;
TRendererCache::~TRendererCache() = default;

TShapeCache *TRendererCache::Shape_IncReference(TAbstractGeometryNode *Geometry,
                                                const TX3DGraphTraverseState *State, bool DisableSharedCache)
{
  auto &List = FShapes[DisableSharedCache ? 1 : 0];
  if (!DisableSharedCache)
    for (const auto &Entry : List)
      if (Entry->Geometry == Geometry) {
        ++Entry->RefCount;
        return Entry.get();
      }
  auto Entry = std::make_unique<TShapeCache>();
  Entry->Geometry = Geometry;
  Entry->State = State;
  Entry->RefCount = 1;
  List.push_back(std::move(Entry));
  return List.back().get();
}

void TRendererCache::Shape_DecReference(TShapeCache *&Cache)
{
  for (auto &List : FShapes) {
    const auto It = std::find_if(List.begin(), List.end(), [&](const auto &E) { return E.get() == Cache; });
    if (It == List.end())
      continue;
    if (--(*It)->RefCount == 0)
      List.erase(It);
    Cache = nullptr;
    return;
  }
  throw EInternalError("TRendererCache.Shape_DecReference: no reference found");
}

TShaderProgramCache *TRendererCache::Program_IncReference(TShader &Shader, const std::string &ShapeNiceName)
{
  const TShaderCodeHash Hash = Shader.ProgramHash();
  for (const auto &Entry : FPrograms)
    if (Entry->Hash == Hash) {
      ++Entry->RefCount;
      return Entry.get();
    }
  auto Entry = std::make_unique<TShaderProgramCache>();
  Entry->Hash = Hash;
  Entry->RefCount = 1;
  try {
    auto Program = std::make_unique<TX3DShaderProgram>();
    Shader.GenerateAndLink(*Program, ShapeNiceName);
    Entry->Program = std::move(Program);
  } catch (const EGLSLError &E) {
    WriteWarning("VRML/X3D", "Cannot use GLSL shader for shape \"" + ShapeNiceName + "\": " + E.what());
  }
  if (!Entry->Program) {
    try {
      auto Program = std::make_unique<TX3DShaderProgram>();
      TShader::LinkFallback(*Program);
      Entry->Program = std::move(Program);
    } catch (const EGLSLError &E) {
      WriteWarning("VRML/X3D",
                   "Cannot use even fallback GLSL shader for shape \"" + ShapeNiceName + "\": " + E.what());
    }
  }
  FPrograms.push_back(std::move(Entry));
  return FPrograms.back().get();
}

void TRendererCache::Program_DecReference(TShaderProgramCache *&Cache)
{
  const auto It =
      std::find_if(FPrograms.begin(), FPrograms.end(), [&](const auto &E) { return E.get() == Cache; });
  if (It == FPrograms.end())
    throw EInternalError("TRendererCache.Program_DecReference: no reference found");
  if (--(*It)->RefCount == 0)
    FPrograms.erase(It);
  Cache = nullptr;
}

bool TRendererCache::Empty() const
{
  return FShapes[0].empty() && FShapes[1].empty() && FPrograms.empty();
}

} // namespace zelmar
