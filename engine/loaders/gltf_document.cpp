// The document kit's implementation lives in this translation unit only, with its
// image decoding and image writing off and its file access through our callbacks.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include "engine/loaders/gltf_document.h"

#include <tiny_gltf.h>

#include <cstring>
#include <limits>
#include <sstream>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/stream_utils.h"
#include "engine/base/streams.h"
#include "engine/files/download.h"
#include "engine/files/uri.h"
#include "engine/loaders/model_references.h"

namespace zelmar {

namespace {

struct TFsContext {
  std::string BaseUrl;
};

/* The kit joins the URI to an empty base folder as "./URI". */
std::string KitPathToUri(const std::string &Path)
{
  return Path.compare(0, 2, "./") == 0 ? Path.substr(2) : Path;
}

/* Every URI "exists": reading a refused one then fails with a clear message. */
bool FsFileExists(const std::string &, void *)
{
  return true;
}

std::string FsExpandFilePath(const std::string &Path, void *)
{
  return Path;
}

bool FsReadWholeFile(std::vector<unsigned char> *Out, std::string *Err, const std::string &KitPath,
                     void *UserData)
{
  const std::string Path = KitPathToUri(KitPath);
  if (!ModelReferenceAllowed(Path)) {
    if (Err)
      *Err += "URI \"" + Path + "\" leaves the model's folder or is absolute, refused\n";
    return false;
  }
  const auto &Context = *static_cast<const TFsContext *>(UserData);
  try {
    TStreamPtr Stream = Download(CombineUri(Context.BaseUrl, Path));
    std::string Data = ReadStreamToString(*Stream);
    Out->assign(Data.begin(), Data.end());
    return true;
  } catch (const Exception &E) {
    if (Err)
      *Err += "Cannot read \"" + Path + "\": " + E.Message() + "\n";
    return false;
  }
}

bool FsWriteWholeFile(std::string *Err, const std::string &, const std::vector<unsigned char> &, void *)
{
  if (Err)
    *Err += "Writing files is not allowed while reading glTF\n";
  return false;
}

/* Keeps the encoded bytes of an embedded image; the engine's image layer decodes them. */
bool KeepImageBytes(tinygltf::Image *Image, const int, std::string *, std::string *, int, int,
                    const unsigned char *Bytes, int Size, void *)
{
  if (Size < 0)
    return false;
  Image->image.assign(Bytes, Bytes + Size);
  Image->width = -1;
  Image->height = -1;
  Image->component = -1;
  return true;
}

} // namespace

TGltfDocument::TGltfDocument(std::span<const Byte> Data, const std::string &BaseUrl)
    : FModel(std::make_unique<tinygltf::Model>())
{
  if (Data.size() > static_cast<size_t>(std::numeric_limits<unsigned int>::max()))
    throw EInvalidGltf("glTF file too large");
  TFsContext Context{BaseUrl};
  tinygltf::TinyGLTF Loader;
  tinygltf::FsCallbacks Fs{&FsFileExists, &FsExpandFilePath, &FsReadWholeFile, &FsWriteWholeFile, &Context};
  Loader.SetFsCallbacks(Fs);
  Loader.SetImageLoader(&KeepImageBytes, nullptr);
  std::string Err, Warn;
  bool Ok;
  const bool Binary = Data.size() >= 4 && std::memcmp(Data.data(), "glTF", 4) == 0;
  if (Binary)
    Ok = Loader.LoadBinaryFromMemory(FModel.get(), &Err, &Warn, Data.data(),
                                     static_cast<unsigned int>(Data.size()), "");
  else
    Ok = Loader.LoadASCIIFromString(FModel.get(), &Err, &Warn, reinterpret_cast<const char *>(Data.data()),
                                    static_cast<unsigned int>(Data.size()), "");
  if (!Warn.empty())
    WriteWarning("glTF", Warn);
  if (!Ok)
    throw EInvalidGltf("Cannot read glTF: " + (Err.empty() ? std::string("unknown error") : Err));
}

TGltfDocument::~TGltfDocument() = default;

namespace {

int ComponentCount(int Type)
{
  switch (Type) {
  case TINYGLTF_TYPE_SCALAR:
    return 1;
  case TINYGLTF_TYPE_VEC2:
    return 2;
  case TINYGLTF_TYPE_VEC3:
    return 3;
  case TINYGLTF_TYPE_VEC4:
    return 4;
  case TINYGLTF_TYPE_MAT2:
    return 4;
  case TINYGLTF_TYPE_MAT3:
    return 9;
  case TINYGLTF_TYPE_MAT4:
    return 16;
  default:
    return 0;
  }
}

int ComponentSize(int ComponentType)
{
  switch (ComponentType) {
  case TINYGLTF_COMPONENT_TYPE_BYTE:
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
    return 1;
  case TINYGLTF_COMPONENT_TYPE_SHORT:
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
    return 2;
  case TINYGLTF_COMPONENT_TYPE_INT:
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
  case TINYGLTF_COMPONENT_TYPE_FLOAT:
    return 4;
  default:
    return 0;
  }
}

/* One component at P (little-endian) as double; Normalized scales integers. */
double ReadComponent(const unsigned char *P, int ComponentType, bool Normalized)
{
  switch (ComponentType) {
  case TINYGLTF_COMPONENT_TYPE_BYTE: {
    const double V = static_cast<signed char>(P[0]);
    return Normalized ? std::max(V / 127.0, -1.0) : V;
  }
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
    return Normalized ? P[0] / 255.0 : P[0];
  case TINYGLTF_COMPONENT_TYPE_SHORT: {
    std::int16_t V;
    std::memcpy(&V, P, 2);
    return Normalized ? std::max(V / 32767.0, -1.0) : V;
  }
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
    std::uint16_t V;
    std::memcpy(&V, P, 2);
    return Normalized ? V / 65535.0 : V;
  }
  case TINYGLTF_COMPONENT_TYPE_INT: {
    std::int32_t V;
    std::memcpy(&V, P, 4);
    return V;
  }
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
    std::uint32_t V;
    std::memcpy(&V, P, 4);
    return V;
  }
  default: {
    float V;
    std::memcpy(&V, P, 4);
    return V;
  }
  }
}

/* Checks the accessor in 64 bits and calls Each(element index, component index,
   pointer) for every component; false with a warning when anything is out of range. */
template <class TEach>
bool WalkAccessor(const tinygltf::Model &Model, int Index, int Components, TEach Each, size_t &Count)
{
  Count = 0;
  if (Index < 0 || static_cast<size_t>(Index) >= Model.accessors.size()) {
    WriteWarningFormat("glTF", "Missing glTF accessor (index %d, but we only have %d accessors)",
                       {Index, static_cast<Int64>(Model.accessors.size())});
    return false;
  }
  const tinygltf::Accessor &A = Model.accessors[Index];
  const int N = ComponentCount(A.type);
  const int Size = ComponentSize(A.componentType);
  if (N != Components || Size == 0) {
    WriteWarningFormat("glTF", "Accessor %d has %d components of an unexpected type, expected %d components",
                       {Index, N, Components});
    return false;
  }
  if (!A.sparse.isSparse && A.bufferView < 0) {
    // No data: the glTF default is zeros, but keep a sane limit.
    if (A.count > (size_t(1) << 24)) {
      WriteWarningFormat("glTF", "Accessor %d without data has too many elements (%d)",
                         {Index, Int64(A.count)});
      return false;
    }
    Count = A.count;
    static const unsigned char Zero[4] = {0, 0, 0, 0};
    for (size_t I = 0; I < Count; I++)
      for (int C = 0; C < N; C++)
        Each(I, C, Zero);
    return true;
  }
  if (A.sparse.isSparse) {
    WriteWarningFormat("glTF", "Sparse accessor %d is not supported", {Index});
    return false;
  }
  if (static_cast<size_t>(A.bufferView) >= Model.bufferViews.size()) {
    WriteWarningFormat("glTF", "Accessor %d refers to invalid buffer view %d", {Index, A.bufferView});
    return false;
  }
  const tinygltf::BufferView &View = Model.bufferViews[A.bufferView];
  if (View.buffer < 0 || static_cast<size_t>(View.buffer) >= Model.buffers.size()) {
    WriteWarningFormat("glTF", "Buffer view %d refers to invalid buffer %d", {A.bufferView, View.buffer});
    return false;
  }
  const tinygltf::Buffer &Buffer = Model.buffers[View.buffer];
  const QWord BufferSize = Buffer.data.size();
  const QWord ViewOffset = View.byteOffset, ViewLength = View.byteLength;
  if (ViewOffset > BufferSize || ViewLength > BufferSize - ViewOffset) {
    WriteWarningFormat("glTF", "Buffer view %d (offset %d, length %d) reaches outside its buffer of %d bytes",
                       {A.bufferView, Int64(ViewOffset), Int64(ViewLength), Int64(BufferSize)});
    return false;
  }
  const QWord ElementSize = QWord(N) * QWord(Size);
  const QWord Stride = View.byteStride != 0 ? QWord(View.byteStride) : ElementSize;
  const QWord Offset = A.byteOffset;
  const QWord ElementCount = A.count;
  if (Stride < ElementSize || Stride > 252 + ElementSize) {
    WriteWarningFormat("glTF", "Accessor %d has invalid stride %d", {Index, Int64(Stride)});
    return false;
  }
  if (ElementCount > 0) {
    // Offset + (count - 1) * stride + element size <= view length, without overflow.
    if (Offset > ViewLength || ElementSize > ViewLength - Offset ||
        (ElementCount - 1) > (ViewLength - Offset - ElementSize) / Stride) {
      WriteWarningFormat("glTF",
                         "Accessor %d (offset %d, count %d, stride %d) reaches outside its buffer view",
                         {Index, Int64(Offset), Int64(ElementCount), Int64(Stride)});
      return false;
    }
  }
  const unsigned char *Base = Buffer.data.data() + ViewOffset + Offset;
  Count = ElementCount;
  for (QWord I = 0; I < ElementCount; I++)
    for (int C = 0; C < N; C++)
      Each(static_cast<size_t>(I), C, Base + I * Stride + QWord(C) * QWord(Size));
  return true;
}

} // namespace

bool GltfReadAccessorFloats(const tinygltf::Model &Model, int Index, int Components,
                            std::vector<float> &Values, bool)
{
  if (Index < 0 || static_cast<size_t>(Index) >= Model.accessors.size()) {
    size_t Count;
    return WalkAccessor(
        Model, Index, Components, [](size_t, int, const unsigned char *) {}, Count);
  }
  const tinygltf::Accessor &A = Model.accessors[Index];
  std::vector<float> Result;
  size_t Count;
  // The reserve follows the checked count only (WalkAccessor checks before reading).
  const bool Ok = WalkAccessor(
      Model, Index, Components,
      [&](size_t, int, const unsigned char *P) {
        Result.push_back(static_cast<float>(ReadComponent(P, A.componentType, A.normalized)));
      },
      Count);
  if (Ok)
    Values = std::move(Result);
  return Ok;
}

bool GltfReadAccessorUInts(const tinygltf::Model &Model, int Index, int Components,
                           std::vector<std::uint32_t> &Values)
{
  if (Index >= 0 && static_cast<size_t>(Index) < Model.accessors.size()) {
    const int Type = Model.accessors[Index].componentType;
    if (Type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && Type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        Type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
      WriteWarningFormat("glTF", "Accessor %d should hold unsigned integers", {Index});
      return false;
    }
  }
  std::vector<std::uint32_t> Result;
  size_t Count;
  const bool Ok = WalkAccessor(
      Model, Index, Components,
      [&](size_t, int, const unsigned char *P) {
        Result.push_back(static_cast<std::uint32_t>(ReadComponent(
            P, Index >= 0 ? Model.accessors[Index].componentType : TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
            false)));
      },
      Count);
  if (Ok)
    Values = std::move(Result);
  return Ok;
}

std::string GltfWriteDocument(const tinygltf::Model &Model, bool Pretty, bool Binary)
{
  std::ostringstream Out;
  tinygltf::TinyGLTF Writer;
  if (!Writer.WriteGltfSceneToStream(&Model, Out, Pretty, Binary))
    throw EInvalidGltf("Cannot write the glTF document");
  return Out.str();
}

} // namespace zelmar
