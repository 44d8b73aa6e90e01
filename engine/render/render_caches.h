#pragma once
// TRendererCache: GPU resources shared between shapes by reference count. A shape's
// geometry arrays with their GL buffers (TShapeCache) are shared by the shapes of one
// geometry node; a linked program (TShaderProgramCache) by every shape whose generated
// code has the same hash. A hit increments the count, a miss creates the entry with count
// 1; releasing at count 1 frees the GL objects. GL textures are shared the same way: 2D
// image textures by URL and sampling, depth and float textures (made empty, filled by
// rendering) by kind, URL, size, precision, filter and wrap. A texture without a URL is
// never shared.
//
// Main thread only; every operation that creates or frees GL objects needs the context
// current.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/gl/glsl_program.h"
#include "engine/gl/texture_upload.h"
#include "engine/render/geometry_arrays.h"
#include "engine/render/shader_generator.h"

namespace zelmar {

class TShader;
class TAbstractGeometryNode;
class TX3DGraphTraverseState;

enum TVboType { vtCoordinate, vtAttribute, vtIndex };
using TVboTypes = TEnumSet<TVboType>;

/* One vertex attribute array of a vertex array object: the program's location, the
   number of float components, the buffer and where in it. */
struct TVertexAttributeBinding {
  Integer Location = -1;
  Integer Size = 0;
  Cardinal Buffer = 0;
  Integer Stride = 0;
  std::size_t Offset = 0;
  bool operator==(const TVertexAttributeBinding &) const = default;
};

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
  /* The attribute arrays enabled in Vao (empty: none yet). A draw whose arrays and program
     give the same list binds Vao and specifies nothing again. */
  std::vector<TVertexAttributeBinding> VaoAttributes;
  /* The render context and GL name of the vertex array object VaoAttributes describe (Vao
     has one name per context). */
  const void *VaoAttributesContext = nullptr;
  Cardinal VaoAttributesName = 0;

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

/* A 2D texture made from an image. */
class TTextureImageCache {
public:
  std::string FullUrl;
  bool FlipVertically = false;
  TTextureFilter Filter;
  Single Anisotropy = 1;
  TTextureWrap2D Wrap{0, 0};
  bool GUITexture = false;
  Integer RefCount = 0;
  Cardinal GLName = 0;
};

enum TTextureDepthOrFloatKind { dfDepth, dfFloat };

/* An empty depth or float texture; the key is every field but the count and name, so a
   depth and a float texture of one URL, or two sizes of one URL, are never shared. */
class TTextureDepthOrFloatCache {
public:
  TTextureDepthOrFloatKind Kind = dfDepth;
  std::string FullUrl;
  TTextureWrap2D Wrap{0, 0};
  TTextureFilter Filter;
  Cardinal Width = 0, Height = 0;
  bool Precision32 = false;
  Integer RefCount = 0;
  Cardinal GLName = 0;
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

  /* The GL name of Image uploaded with these sampling parameters, shared by equal keys
     (FlipVertically uploads a flipped copy). Raises ETextureLoadError when the image
     cannot become a texture. */
  Cardinal TextureImage_IncReference(const TEncodedImage &Image, const std::string &FullUrl,
                                     const TTextureFilter &Filter, Single Anisotropy,
                                     const TTextureWrap2D &Wrap, bool GUITexture, bool FlipVertically);
  /* Raises EInternalError for a name not in the cache. */
  void TextureImage_DecReference(Cardinal GLName);
  /* An empty depth texture (for comparisons, linear, no mipmaps). */
  Cardinal TextureDepth_IncReference(const std::string &FullUrl, const TTextureWrap2D &Wrap, Cardinal Width,
                                     Cardinal Height);
  void TextureDepth_DecReference(Cardinal GLName);
  /* An empty RGBA float texture, 32-bit or 16-bit per channel. */
  Cardinal TextureFloat_IncReference(const std::string &FullUrl, const TTextureFilter &Filter,
                                     const TTextureWrap2D &Wrap, Cardinal Width, Cardinal Height,
                                     bool Precision32);
  void TextureFloat_DecReference(Cardinal GLName);

  bool Empty() const;
  Integer TextureCachesCount() const { return Integer(FTextureImages.size() + FTexturesDepthOrFloat.size()); }
  Integer ShapeCachesCount() const { return Integer(FShapes[0].size() + FShapes[1].size()); }
  Integer ProgramCachesCount() const { return Integer(FPrograms.size()); }

private:
  std::array<std::vector<std::unique_ptr<TShapeCache>>, 2> FShapes;
  std::vector<std::unique_ptr<TShaderProgramCache>> FPrograms;
  std::vector<std::unique_ptr<TTextureImageCache>> FTextureImages;
  std::vector<std::unique_ptr<TTextureDepthOrFloatCache>> FTexturesDepthOrFloat;

  Cardinal DepthOrFloat_IncReference(const TTextureDepthOrFloatCache &Key);
  void DepthOrFloat_DecReference(Cardinal GLName, TTextureDepthOrFloatKind Kind);
};

} // namespace zelmar
