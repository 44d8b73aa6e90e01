/*
 * Shares GL resources between users by reference counting and moves the vertex data of shapes into
 * GPU buffers. An IncReference method looks through its list for an entry with the same key and
 * raises its count, or else creates one with a count of 1; the matching DecReference method drops
 * the entry when the count reaches 0. Textures are handed out as plain GL names and deleted
 * explicitly, while shapes and programs are handed out as entry pointers and cleaned up by
 * destruction. Creating and releasing entries can issue GL calls, so the GL context must be
 * current.
 */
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

// Calls GL when buffers exist, so the context must still be current when the last reference goes.
TShapeCache::~TShapeCache()
{
  FreeBuffers();
}

// Sends coordinates, attributes and indexes to three buffers, then frees the CPU copy. When there
// are no arrays, no vertex buffer support or the data is already freed, nothing is sent, but the
// set of pending reloads is still emptied.
void TShapeCache::UploadToBuffers(bool DynamicGeometry)
{
  if (Arrays && GLFeatures() && GLFeatures()->VertexBufferObject && !Arrays->DataFreed()) {
    // The three names are generated and deleted together, so the coordinate buffer stands for all
    // of them.
    const bool NewBuffers = Buffers[vtCoordinate] == 0;
    if (NewBuffers)
      glGenBuffers(3, Buffers.data());
    const Cardinal Usage = DynamicGeometry ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    const auto Load = [&](TVboType Kind, GLenum Target, const void *Data, std::size_t Size) {
      if (Data == nullptr)
        return;
      // An existing buffer is skipped when no reload was asked for and its size is the same. If
      // only the attributes are marked, coordinates of unchanged size are not sent again.
      if (!NewBuffers && !BuffersToReload.Contains(Kind) && Size == BufferAllocatedSize[Kind])
        return;
      glBindBuffer(Target, Buffers[Kind]);
      // Storage is reused only when both size and usage match. With 24 bytes per vertex, 100
      // vertices take 2400 bytes and can be overwritten in place by another 100; 120 vertices need
      // 2880, so the buffer is allocated anew.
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
    // Stored only after all loads, because Load compares the new usage with the previous one.
    BufferUsage = Usage;
    // Must follow the loads, which read straight from these arrays.
    Arrays->FreeData();
    if (GLFeatures()->VertexArrayObject && !Vao)
      Vao = std::make_unique<TVertexArrayObject>(nullptr);
  }
  BuffersToReload = {};
}

// Zeroing the names and sizes lets this be called repeatedly and makes the next upload generate
// new buffers. The vertex array object and the record of its attributes go too, since they
// describe bindings to the deleted buffers.
void TShapeCache::FreeBuffers()
{
  if (Buffers[vtCoordinate] != 0) {
    glDeleteBuffers(3, Buffers.data());
    Buffers = {0, 0, 0};
    BufferAllocatedSize = {0, 0, 0};
  }
  Vao.reset();
  VaoAttributes.clear();
  VaoAttributesContext = nullptr;
  VaoAttributesName = 0;
}

// ---- TRendererCache -------------------------------------------------------------------------

TRendererCache::TRendererCache() = default;
TRendererCache::~TRendererCache() = default;

// List 0 holds shared entries, found by the identity of the geometry node. List 1 holds entries
// made with DisableSharedCache; it is never searched here, so each such call gets an entry of its
// own.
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
  // Entries are held by unique_ptr, so this pointer stays valid when the list grows or other
  // entries are erased.
  return List.back().get();
}

// Searches both lists, as the caller does not say which one holds the entry. The caller's pointer
// is set to null even if others still use the entry; a null or unknown pointer raises
// EInternalError.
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

// Programs are keyed by the hash of the shader code, so shapes that generate equal code share one
// program. ShapeNiceName is not part of the key: it serves only generation and the warnings.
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
    // Moved into the entry only once linking has succeeded; after an EGLSLError the entry's
    // Program stays null, which is what starts the fallback below.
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
  // Stored even when the fallback failed too, so the same code is not compiled again for each
  // shape while the entry lives. Callers must therefore expect an entry whose Program is null.
  FPrograms.push_back(std::move(Entry));
  return FPrograms.back().get();
}

void TRendererCache::Program_DecReference(TShaderProgramCache *&Cache)
{
  const auto It =
      std::find_if(FPrograms.begin(), FPrograms.end(), [&](const auto &E) { return E.get() == Cache; });
  if (It == FPrograms.end())
    throw EInternalError("TRendererCache.Program_DecReference: no reference found");
  // Erasing the entry destroys its program with it.
  if (--(*It)->RefCount == 0)
    FPrograms.erase(It);
  Cache = nullptr;
}

// ---- Textures -------------------------------------------------------------------------------

namespace {

/* Exact comparison: a NaN anisotropy never matches. */
bool SameSampling(const TTextureImageCache &E, const std::string &FullUrl, const TTextureFilter &Filter,
                  Single Anisotropy, const TTextureWrap2D &Wrap, bool GUITexture, bool FlipVertically)
{
  // An empty URL identifies no image, so such textures are never shared and each request creates a
  // new one.
  return !FullUrl.empty() && E.FullUrl == FullUrl && E.FlipVertically == FlipVertically &&
         E.Filter == Filter && E.Anisotropy == Anisotropy && E.Wrap == Wrap && E.GUITexture == GUITexture;
}

} // namespace

// On a hit Image is not looked at: the URL stands for the content, and the sampling settings and
// orientation must be equal as well. The same URL asked for flipped and unflipped gives two
// textures.
Cardinal TRendererCache::TextureImage_IncReference(const TEncodedImage &Image, const std::string &FullUrl,
                                                   const TTextureFilter &Filter, Single Anisotropy,
                                                   const TTextureWrap2D &Wrap, bool GUITexture,
                                                   bool FlipVertically)
{
  for (const auto &Entry : FTextureImages)
    if (SameSampling(*Entry, FullUrl, Filter, Anisotropy, Wrap, GUITexture, FlipVertically)) {
      ++Entry->RefCount;
      return Entry->GLName;
    }
  Cardinal GLName = 0;
  if (FlipVertically) {
    // Flipping works in place, so it is done on a copy to leave the caller's image as it was.
    std::unique_ptr<TEncodedImage> Flipped = Image.MakeCopy();
    Flipped->FlipVertical();
    GLName = CreateGLTextureFromImage(*Flipped, Filter, Wrap, nullptr, GUITexture);
  } else
    GLName = CreateGLTextureFromImage(Image, Filter, Wrap, nullptr, GUITexture);
  // Takes a target rather than a name, so it must come right after creation, while the new texture
  // is still bound.
  ApplyMaxAnisotropy(GL_TEXTURE_2D, Anisotropy);
  auto Entry = std::make_unique<TTextureImageCache>();
  Entry->FullUrl = FullUrl;
  Entry->FlipVertically = FlipVertically;
  Entry->Filter = Filter;
  Entry->Anisotropy = Anisotropy;
  Entry->Wrap = Wrap;
  Entry->GUITexture = GUITexture;
  Entry->RefCount = 1;
  Entry->GLName = GLName;
  FTextureImages.push_back(std::move(Entry));
  return GLName;
}

void TRendererCache::TextureImage_DecReference(Cardinal GLName)
{
  const auto It = std::find_if(FTextureImages.begin(), FTextureImages.end(),
                               [&](const auto &E) { return E->GLName == GLName; });
  if (It == FTextureImages.end())
    throw EInternalError("TRendererCache.TextureImage_DecReference: no reference found to texture " +
                         std::to_string(GLName));
  if (--(*It)->RefCount == 0) {
    // The name is read from the entry, so the texture has to be deleted before the erase.
    glDeleteTextures(1, &(*It)->GLName);
    FTextureImages.erase(It);
  }
}

// Common path for depth and float textures. Key carries only the wanted properties; its RefCount
// and GLName are not read. With an empty URL a new texture is made each time.
Cardinal TRendererCache::DepthOrFloat_IncReference(const TTextureDepthOrFloatCache &Key)
{
  if (!Key.FullUrl.empty())
    for (const auto &E : FTexturesDepthOrFloat)
      if (E->Kind == Key.Kind && E->FullUrl == Key.FullUrl && E->Wrap == Key.Wrap && E->Width == Key.Width &&
          E->Height == Key.Height && E->Precision32 == Key.Precision32 && E->Filter == Key.Filter) {
        ++E->RefCount;
        return E->GLName;
      }
  Cardinal GLName = 0;
  glGenTextures(1, &GLName);
  glBindTexture(GL_TEXTURE_2D, GLName);
  SetTextureFilter(GL_TEXTURE_2D, Key.Filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(Key.Wrap[0]));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(Key.Wrap[1]));
  if (Key.Kind == dfDepth) {
    // Sampling returns the result of a comparison instead of the stored depth: with 0.5 stored, a
    // reference of 0.4 passes and 0.6 does not.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // The null pointer only reserves storage; the contents are undefined until something is
    // rendered or copied into the texture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GLsizei(Key.Width), GLsizei(Key.Height), 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, nullptr);
  } else
    glTexImage2D(GL_TEXTURE_2D, 0, Key.Precision32 ? GL_RGBA32F : GL_RGBA16F, GLsizei(Key.Width),
                 GLsizei(Key.Height), 0, GL_RGBA, GL_FLOAT, nullptr);
  auto Entry = std::make_unique<TTextureDepthOrFloatCache>(Key);
  // The entry began as a copy of Key, so the count and name must be set here.
  Entry->RefCount = 1;
  Entry->GLName = GLName;
  FTexturesDepthOrFloat.push_back(std::move(Entry));
  return GLName;
}

// Name and kind must both match: releasing a depth texture as a float one raises EInternalError.
void TRendererCache::DepthOrFloat_DecReference(Cardinal GLName, TTextureDepthOrFloatKind Kind)
{
  const auto It = std::find_if(FTexturesDepthOrFloat.begin(), FTexturesDepthOrFloat.end(),
                               [&](const auto &E) { return E->GLName == GLName && E->Kind == Kind; });
  if (It == FTexturesDepthOrFloat.end())
    throw EInternalError(std::string("TRendererCache.Texture") + (Kind == dfDepth ? "Depth" : "Float") +
                         "_DecReference: no reference found to texture " + std::to_string(GLName));
  if (--(*It)->RefCount == 0) {
    glDeleteTextures(1, &(*It)->GLName);
    FTexturesDepthOrFloat.erase(It);
  }
}

Cardinal TRendererCache::TextureDepth_IncReference(const std::string &FullUrl, const TTextureWrap2D &Wrap,
                                                   Cardinal Width, Cardinal Height)
{
  TTextureDepthOrFloatCache Key;
  Key.Kind = dfDepth;
  Key.FullUrl = FullUrl;
  Key.Wrap = Wrap;
  // Depth textures have a fixed filter, so it never tells two depth requests apart.
  Key.Filter = TextureFilter(minLinear, magLinear);
  Key.Width = Width;
  Key.Height = Height;
  return DepthOrFloat_IncReference(Key);
}

void TRendererCache::TextureDepth_DecReference(Cardinal GLName)
{
  DepthOrFloat_DecReference(GLName, dfDepth);
}

Cardinal TRendererCache::TextureFloat_IncReference(const std::string &FullUrl, const TTextureFilter &Filter,
                                                   const TTextureWrap2D &Wrap, Cardinal Width,
                                                   Cardinal Height, bool Precision32)
{
  TTextureDepthOrFloatCache Key;
  Key.Kind = dfFloat;
  Key.FullUrl = FullUrl;
  Key.Wrap = Wrap;
  Key.Filter = Filter;
  Key.Width = Width;
  Key.Height = Height;
  // Part of the key: the same URL and size with and without 32-bit precision gives two textures,
  // GL_RGBA32F and GL_RGBA16F.
  Key.Precision32 = Precision32;
  return DepthOrFloat_IncReference(Key);
}

void TRendererCache::TextureFloat_DecReference(Cardinal GLName)
{
  DepthOrFloat_DecReference(GLName, dfFloat);
}

// True only when every reference has been returned, including those to unshared shapes.
bool TRendererCache::Empty() const
{
  return FShapes[0].empty() && FShapes[1].empty() && FPrograms.empty() && FTextureImages.empty() &&
         FTexturesDepthOrFloat.empty();
}

} // namespace zelmar
