// The document kit's implementation lives in this translation unit only, with its
// image decoding and image writing off and its file access through our callbacks.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include "engine/loaders/gltf_document.h"

#include <tiny_gltf.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <limits>
#include <sstream>
#include <string_view>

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

// Handed to the kit as the untyped user pointer of its file callbacks. FsReadWholeFile casts it
// back to this type, so the two must stay in step.
struct TFsContext {
  std::string BaseUrl;
};

/* The kit joins the URI to an empty base folder as "./URI". */
std::string KitPathToUri(const std::string &Path)
{
  // Only one prefix is cut: "./tex.bin" gives "tex.bin", while "tex.bin" stays as it is. An empty
  // path is fine too, because compare() from position 0 accepts it.
  return Path.compare(0, 2, "./") == 0 ? Path.substr(2) : Path;
}

/* Every URI "exists": reading a refused one then fails with a clear message. */
bool FsFileExists(const std::string &, void *)
{
  return true;
}

// The path is really a URI, so it goes back unchanged, with no expansion of "~" or of environment
// variables.
std::string FsExpandFilePath(const std::string &Path, void *)
{
  return Path;
}

// Fetches a file that the document names. The kit's path becomes a URI again, is checked against
// the base URL, and is only then resolved and downloaded. Failure is reported the kit's way, as
// false plus text appended to Err, and that text ends up in the EInvalidGltf message if the load
// fails.
bool FsReadWholeFile(std::vector<unsigned char> *Out, std::string *Err, const std::string &KitPath,
                     void *UserData)
{
  const std::string Path = KitPathToUri(KitPath);
  const auto &Context = *static_cast<const TFsContext *>(UserData);
  // The refusal test must come before Download, so that a refused URI is never opened. An empty
  // string means the reference is allowed; otherwise the string is the reason.
  if (const std::string Refusal = ModelReferenceRefusal(Context.BaseUrl, Path); !Refusal.empty()) {
    if (Err)
      *Err += "URI \"" + Path + "\" refused (" + Refusal + ")\n";
    return false;
  }
  // An engine Exception must not leave this callback, since the kit expects a bool. Its message is
  // kept in Err together with the path, so the user learns which file failed.
  try {
    TStreamPtr Stream = Download(ModelRelativeReference(Context.BaseUrl, Path));
    std::string Data = ReadStreamToString(*Stream);
    Out->assign(Data.begin(), Data.end());
    return true;
  } catch (const Exception &E) {
    if (Err)
      *Err += "Cannot read \"" + Path + "\": " + E.Message() + "\n";
    return false;
  }
}

// Takes the write slot in the callback table, so a load can never create a file through the kit.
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
  // Size is tested first because a negative one would put the end of the copied range before its
  // start.
  if (Size < 0)
    return false;
  Image->image.assign(Bytes, Bytes + Size);
  // Nothing has been decoded here, so the dimensions and channel count are set to -1 and not to a
  // value that could pass for a real one.
  Image->width = -1;
  Image->height = -1;
  Image->component = -1;
  return true;
}

/* A JSON document of glTF 1.0: its asset version is 1 (a number, or text starting with
   "1"), or its top-level collections are objects keyed by id instead of arrays. Used when
   the kit could not read the document far enough to fill its asset. */
bool LooksLikeGltf1Json(std::span<const Byte> Data, std::string &VersionText)
{
  // This default is what the error message shows when the document is recognised by its
  // collections and gives no usable version.
  VersionText = "1";
  // The last argument turns exceptions off: malformed text gives a discarded value, which the next
  // test answers with false.
  const nlohmann::json Json = nlohmann::json::parse(Data.begin(), Data.end(), nullptr, false);
  if (Json.is_discarded() || !Json.is_object())
    return false;
  const auto Asset = Json.find("asset");
  if (Asset != Json.end() && Asset->is_object()) {
    const auto Version = Asset->find("version");
    if (Version != Asset->end()) {
      if (Version->is_number()) {
        VersionText = Version->dump();
        // A stated version decides alone and the collections are not looked at: 1.0 gives true
        // with the text "1.0", 2.0 gives false. A version that is neither a number nor a string
        // falls through to the collections.
        return Version->get<double>() < 2;
      }
      if (Version->is_string()) {
        VersionText = Version->get<std::string>();
        return VersionText.compare(0, 1, "1") == 0;
      }
    }
  }
  // In glTF 1.0 a collection looks like "meshes": {"m1": {...}}, in 2.0 like "meshes": [{...}].
  // One collection of the old shape is enough.
  for (const char *Key : {"scenes", "nodes", "meshes", "accessors", "buffers"}) {
    const auto It = Json.find(Key);
    if (It != Json.end() && It->is_object())
      return true;
  }
  return false;
}

/* The JSON type each glTF 2.0 property must have. The kit skips a property of another
   type without a word; CheckJsonTypes names each one in a warning instead. */
enum class TJsonKind { Any, Uint, Number, Bool, String, Object, Array, UintArray, NumberArray, StringArray };

struct TJsonSchema;
// One row of a schema: a property name and the type it must have. CheckJsonObject uses Sub to go
// deeper and ValueKind to test the values of an object with free keys. Sub is not owned; it points
// at one of the static schemas in GltfDocumentSchema.
struct TJsonMember {
  const char *Name;
  TJsonKind Kind;
  /* Object: its own members; Array: the members of each item (then an array of objects). */
  const TJsonSchema *Sub = nullptr;
  /* Object whose every value has this kind (mesh attributes). */
  TJsonKind ValueKind = TJsonKind::Any;
};
/* The members of one kind of object. */
struct TJsonSchema {
  // A property without a row here is passed over without a warning, and a row whose property is
  // absent from the document is no error.
  std::vector<TJsonMember> Members;
};

using K = TJsonKind;

/* Built on first use (the members point at each other). */
const TJsonSchema &GltfDocumentSchema()
{
  // Schemas are declared from the innermost outwards, because each one takes the address of those
  // it contains. A new nested schema has to stand above its first user.
  static const TJsonSchema TextureTransformSchema{{{"offset", K::NumberArray},
                                                   {"rotation", K::Number},
                                                   {"scale", K::NumberArray},
                                                   {"texCoord", K::Uint}}};
  static const TJsonSchema TextureExtensionsSchema{
      {{"KHR_texture_transform", K::Object, &TextureTransformSchema}}};
  // One schema serves every texture reference, so it lists "scale" and "strength" together
  // although a normal or an occlusion texture uses just one of them. This "scale" is a single
  // number, unlike the array in the texture transform.
  static const TJsonSchema TextureInfoSchema{{{"index", K::Uint},
                                              {"texCoord", K::Uint},
                                              {"scale", K::Number},
                                              {"strength", K::Number},
                                              {"extensions", K::Object, &TextureExtensionsSchema}}};
  static const TJsonSchema PbrSchema{{{"baseColorFactor", K::NumberArray},
                                      {"baseColorTexture", K::Object, &TextureInfoSchema},
                                      {"metallicFactor", K::Number},
                                      {"roughnessFactor", K::Number},
                                      {"metallicRoughnessTexture", K::Object, &TextureInfoSchema}}};
  static const TJsonSchema MaterialSchema{{{"name", K::String},
                                           {"pbrMetallicRoughness", K::Object, &PbrSchema},
                                           {"normalTexture", K::Object, &TextureInfoSchema},
                                           {"occlusionTexture", K::Object, &TextureInfoSchema},
                                           {"emissiveTexture", K::Object, &TextureInfoSchema},
                                           {"emissiveFactor", K::NumberArray},
                                           {"alphaMode", K::String},
                                           {"alphaCutoff", K::Number},
                                           {"doubleSided", K::Bool},
                                           {"extensions", K::Object}}};
  // Attribute names are open-ended (POSITION, TEXCOORD_0 and so on), so there is no sub-schema;
  // instead the value of each key must be an accessor index. The items of "targets" are not
  // checked.
  static const TJsonSchema PrimitiveSchema{{{"attributes", K::Object, nullptr, K::Uint},
                                            {"indices", K::Uint},
                                            {"material", K::Uint},
                                            {"mode", K::Uint},
                                            {"targets", K::Array}}};
  static const TJsonSchema MeshSchema{
      {{"primitives", K::Array, &PrimitiveSchema}, {"weights", K::NumberArray}, {"name", K::String}}};
  static const TJsonSchema NodeSchema{{{"camera", K::Uint},
                                       {"children", K::UintArray},
                                       {"skin", K::Uint},
                                       {"matrix", K::NumberArray},
                                       {"mesh", K::Uint},
                                       {"rotation", K::NumberArray},
                                       {"scale", K::NumberArray},
                                       {"translation", K::NumberArray},
                                       {"weights", K::NumberArray},
                                       {"name", K::String},
                                       {"extensions", K::Object}}};
  static const TJsonSchema SparseSchema{{{"count", K::Uint}, {"indices", K::Object}, {"values", K::Object}}};
  static const TJsonSchema AccessorSchema{{{"bufferView", K::Uint},
                                           {"byteOffset", K::Uint},
                                           {"componentType", K::Uint},
                                           {"normalized", K::Bool},
                                           {"count", K::Uint},
                                           {"type", K::String},
                                           {"max", K::NumberArray},
                                           {"min", K::NumberArray},
                                           {"sparse", K::Object, &SparseSchema},
                                           {"name", K::String}}};
  static const TJsonSchema ChannelTargetSchema{{{"node", K::Uint}, {"path", K::String}}};
  static const TJsonSchema ChannelSchema{{{"sampler", K::Uint}, {"target", K::Object, &ChannelTargetSchema}}};
  static const TJsonSchema AnimationSamplerSchema{
      {{"input", K::Uint}, {"interpolation", K::String}, {"output", K::Uint}}};
  static const TJsonSchema AnimationSchema{{{"channels", K::Array, &ChannelSchema},
                                            {"samplers", K::Array, &AnimationSamplerSchema},
                                            {"name", K::String}}};
  static const TJsonSchema BufferSchema{{{"uri", K::String}, {"byteLength", K::Uint}, {"name", K::String}}};
  static const TJsonSchema BufferViewSchema{{{"buffer", K::Uint},
                                             {"byteOffset", K::Uint},
                                             {"byteLength", K::Uint},
                                             {"byteStride", K::Uint},
                                             {"target", K::Uint},
                                             {"name", K::String}}};
  static const TJsonSchema CameraSchema{
      {{"orthographic", K::Object}, {"perspective", K::Object}, {"type", K::String}, {"name", K::String}}};
  static const TJsonSchema ImageSchema{
      {{"uri", K::String}, {"mimeType", K::String}, {"bufferView", K::Uint}, {"name", K::String}}};
  static const TJsonSchema SamplerSchema{{{"magFilter", K::Uint},
                                          {"minFilter", K::Uint},
                                          {"wrapS", K::Uint},
                                          {"wrapT", K::Uint},
                                          {"name", K::String}}};
  static const TJsonSchema SceneSchema{{{"nodes", K::UintArray}, {"name", K::String}}};
  static const TJsonSchema SkinSchema{{{"inverseBindMatrices", K::Uint},
                                       {"skeleton", K::Uint},
                                       {"joints", K::UintArray},
                                       {"name", K::String}}};
  static const TJsonSchema TextureSchema{{{"sampler", K::Uint}, {"source", K::Uint}, {"name", K::String}}};
  // The root that CheckJsonTypes starts from. "asset" and "extensions" are only checked to be
  // objects; their contents are not examined.
  static const TJsonSchema DocumentSchema{{{"accessors", K::Array, &AccessorSchema},
                                           {"animations", K::Array, &AnimationSchema},
                                           {"asset", K::Object},
                                           {"buffers", K::Array, &BufferSchema},
                                           {"bufferViews", K::Array, &BufferViewSchema},
                                           {"cameras", K::Array, &CameraSchema},
                                           {"images", K::Array, &ImageSchema},
                                           {"materials", K::Array, &MaterialSchema},
                                           {"meshes", K::Array, &MeshSchema},
                                           {"nodes", K::Array, &NodeSchema},
                                           {"samplers", K::Array, &SamplerSchema},
                                           {"scene", K::Uint},
                                           {"scenes", K::Array, &SceneSchema},
                                           {"skins", K::Array, &SkinSchema},
                                           {"textures", K::Array, &TextureSchema},
                                           {"extensionsUsed", K::StringArray},
                                           {"extensionsRequired", K::StringArray},
                                           {"extensions", K::Object}}};
  return DocumentSchema;
}

// The wording is made to follow "expected " in the warnings of CheckJsonObject, hence the
// articles.
const char *JsonKindName(TJsonKind Kind)
{
  switch (Kind) {
  case K::Uint:
    return "an integer of 0 or more";
  case K::Number:
    return "a number";
  case K::Bool:
    return "a boolean";
  case K::String:
    return "a string";
  case K::Object:
    return "an object";
  case K::Array:
    return "an array";
  case K::UintArray:
    return "an array of integers of 0 or more";
  case K::NumberArray:
    return "an array of numbers";
  case K::StringArray:
    return "an array of strings";
  default:
    return "any value";
  }
}

// Tells whether Value has the JSON type Kind asks for. For the typed arrays every item must fit,
// so one bad item fails the whole property, and an empty array passes.
bool HasKind(const nlohmann::json &Value, TJsonKind Kind)
{
  const auto AllItems = [&](auto Test) {
    if (!Value.is_array())
      return false;
    for (const nlohmann::json &Item : Value)
      if (!Test(Item))
        return false;
    return true;
  };
  // The test goes by how the number is written: 3 passes, while -1 and 3.0 do not, because the
  // parser stores 3.0 as floating point. The second half accepts a value held as a signed integer
  // that is not negative.
  const auto IsUint = [](const nlohmann::json &V) {
    return V.is_number_unsigned() || (V.is_number_integer() && V.get<std::int64_t>() >= 0);
  };
  switch (Kind) {
  case K::Uint:
    return IsUint(Value);
  case K::Number:
    return Value.is_number();
  case K::Bool:
    return Value.is_boolean();
  case K::String:
    return Value.is_string();
  case K::Object:
    return Value.is_object();
  case K::Array:
    return Value.is_array();
  case K::UintArray:
    return AllItems(IsUint);
  case K::NumberArray:
    return AllItems([](const nlohmann::json &V) { return V.is_number(); });
  case K::StringArray:
    return AllItems([](const nlohmann::json &V) { return V.is_string(); });
  default:
    return true;
  }
}

/* The JSON text of Value, cut to about 40 bytes for a warning. */
std::string JsonSnippet(const nlohmann::json &Value)
{
  const std::string Text = Value.dump();
  // 37 bytes plus the three dots make 40, so the result is never longer than that.
  return Text.size() <= 40 ? Text : Text.substr(0, 37) + "...";
}

// Compares one object with its schema and recurses into the parts that have a schema of their own.
// It only warns; the document is not changed. The depth is bounded by the schemas, which contain
// no cycle, and not by how deeply the file nests.
void CheckJsonObject(const nlohmann::json &Object, const TJsonSchema &Schema, const std::string &Path)
{
  for (const TJsonMember &M : Schema.Members) {
    const auto It = Object.find(M.Name);
    if (It == Object.end())
      continue;
    // The path grows on the way down: "materials" at the top, "materials[0]" for an item, then
    // "materials[0].alphaMode". The top level passes an empty path, which must not leave a leading
    // dot.
    const std::string MemberPath = Path.empty() ? std::string(M.Name) : Path + "." + M.Name;
    if (!HasKind(*It, M.Kind)) {
      WriteWarning("glTF", "Property \"" + MemberPath + "\" is " + JsonSnippet(*It) + ", expected " +
                               JsonKindName(M.Kind) + "; it is ignored");
      // A value of the wrong type is not entered: the code below iterates or indexes it as the
      // object or array the schema promised.
      continue;
    }
    if (M.ValueKind != K::Any)
      for (const auto &[Key, Value] : It->items())
        if (!HasKind(Value, M.ValueKind))
          WriteWarning("glTF", "Property \"" + MemberPath + "." + Key + "\" is " + JsonSnippet(Value) +
                                   ", expected " + JsonKindName(M.ValueKind) + "; it is ignored");
    if (!M.Sub)
      continue;
    if (M.Kind == K::Object)
      CheckJsonObject(*It, *M.Sub, MemberPath);
    else
      for (size_t I = 0; I < It->size(); I++) {
        const std::string ItemPath = MemberPath + "[" + std::to_string(I) + "]";
        if (!(*It)[I].is_object())
          WriteWarning("glTF", "Property \"" + ItemPath + "\" is " + JsonSnippet((*It)[I]) +
                                   ", expected an object; it is ignored");
        else
          CheckJsonObject((*It)[I], *M.Sub, ItemPath);
      }
  }
}

/* Warns (category "glTF") about every property of the document whose JSON type is not
   the one glTF 2.0 gives it, naming it ("materials[0].pbrMetallicRoughness"). */
void CheckJsonTypes(std::span<const Byte> Json)
{
  // The text is parsed a second time here because the kit's model no longer shows which properties
  // were skipped. Text that does not parse, such as an empty chunk from GlbJsonChunk, gives no
  // warnings.
  const nlohmann::json Document = nlohmann::json::parse(Json.begin(), Json.end(), nullptr, false);
  if (!Document.is_discarded() && Document.is_object())
    CheckJsonObject(Document, GltfDocumentSchema(), "");
}

/* The JSON chunk of a GLB file (empty when the header does not hold one). */
std::span<const Byte> GlbJsonChunk(std::span<const Byte> Data)
{
  // 20 bytes are the 12-byte file header plus the length and type of the first chunk, 4 bytes
  // each. The test also keeps the subtraction of 20 below from wrapping around.
  if (Data.size() < 20)
    return {};
  std::uint32_t Length;
  std::memcpy(&Length, Data.data() + 12, 4);
  if (std::memcmp(Data.data() + 16, "JSON", 4) != 0 || Length > Data.size() - 20)
    return {};
  // The result is a view into Data, not a copy, so it is valid only as long as the caller's bytes
  // are.
  return Data.subspan(20, Length);
}

} // namespace

// Parses the whole document into FModel or throws EInvalidGltf. The order matters: binary version
// 1 is refused before the kit sees the data, a 1.0 JSON document is recognised after the kit has
// tried it, and only then is a general failure reported. Type warnings come last, for a document
// that was read.
TGltfDocument::TGltfDocument(std::span<const Byte> Data, const std::string &BaseUrl)
    : FModel(std::make_unique<tinygltf::Model>())
{
  // The kit takes the length as unsigned int. Without this test the casts below would drop the
  // high bits, and a file of 2^32 + 10 bytes would be read as 10 bytes.
  if (Data.size() > static_cast<size_t>(std::numeric_limits<unsigned int>::max()))
    throw EInvalidGltf("glTF file too large");
  // The kit keeps only a pointer to Context, so it must live as long as the loader reads. Declared
  // before Loader, it is destroyed after it.
  TFsContext Context{BaseUrl};
  tinygltf::TinyGLTF Loader;
  tinygltf::FsCallbacks Fs{&FsFileExists, &FsExpandFilePath, &FsReadWholeFile, &FsWriteWholeFile, &Context};
  Loader.SetFsCallbacks(Fs);
  Loader.SetImageLoader(&KeepImageBytes, nullptr);
  std::string Err, Warn;
  bool Ok;
  // The four magic bytes choose between GLB and JSON, not a file name. The size test comes first
  // so that memcmp stays inside short input.
  const bool Binary = Data.size() >= 4 && std::memcmp(Data.data(), "glTF", 4) == 0;
  // The container version occupies bytes 4 to 7, so at least 8 bytes are needed. A shorter binary
  // goes on to the kit.
  if (Binary && Data.size() >= 8) {
    std::uint32_t Version;
    std::memcpy(&Version, Data.data() + 4, 4);
    if (Version == 1)
      throw EInvalidGltf("glTF 1.0 is not supported: binary glTF version 1 (convert the file to glTF 2.0)");
  }
  if (Binary)
    Ok = Loader.LoadBinaryFromMemory(FModel.get(), &Err, &Warn, Data.data(),
                                     static_cast<unsigned int>(Data.size()), "");
  else
    Ok = Loader.LoadASCIIFromString(FModel.get(), &Err, &Warn, reinterpret_cast<const char *>(Data.data()),
                                    static_cast<unsigned int>(Data.size()), "");
  // The kit reads a glTF 1.0 file as an empty 2.0 one: refuse it clearly instead.
  std::string Version = FModel->asset.version;
  // A version read by the kit that starts with "1" settles it. Otherwise the JSON is examined only
  // if the load failed or gave no version, and only for text files. LooksLikeGltf1Json then
  // overwrites Version, so the message shows what the file itself says.
  if ((!Version.empty() && Version[0] == '1') ||
      ((!Ok || Version.empty()) && !Binary && LooksLikeGltf1Json(Data, Version)))
    throw EInvalidGltf("glTF 1.0 is not supported: asset version \"" + Version +
                       "\" (convert the file to glTF 2.0)");
  // Written before the failure check, so the kit's warnings are logged even when the constructor
  // then throws.
  if (!Warn.empty())
    WriteWarning("glTF", Warn);
  // For a GLB only the JSON chunk is passed on, since the binary data around it would not parse.
  if (Ok)
    CheckJsonTypes(Binary ? GlbJsonChunk(Data) : Data);
  if (!Ok) {
    std::string Message = "Cannot read glTF: " + (Err.empty() ? std::string("unknown error") : Err);
    // A required extension (such as mesh compression) is the likely cause: name it.
    if (!FModel->extensionsRequired.empty()) {
      Message += " (the file requires the extensions";
      for (const std::string &Name : FModel->extensionsRequired)
        Message += " \"" + Name + "\"";
      Message += ")";
    }
    throw EInvalidGltf(Message);
  }
}

// Defined here, where tiny_gltf.h is included, because deleting the model held by FModel needs its
// complete type.
TGltfDocument::~TGltfDocument() = default;

namespace {

// The number of values in one element. 0 marks an unknown type, which WalkAccessor then refuses as
// a mismatch with the count its caller expects.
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

// Bytes per component. 0 marks an unsupported type; WalkAccessor must refuse it, as a zero element
// size would lead to a zero stride and a division by zero in ViewRegion.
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
    // The bytes arrive unsigned, so the cast restores the sign. Signed types have one more
    // negative step than positive ones: -128 / 127 is about -1.008, which is clamped to -1, so
    // -128 and -127 both give -1.
    const double V = static_cast<signed char>(P[0]);
    return Normalized ? std::max(V / 127.0, -1.0) : V;
  }
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
    return Normalized ? P[0] / 255.0 : P[0];
  case TINYGLTF_COMPONENT_TYPE_SHORT: {
    // Copied with memcpy, here and below, because P may be at any byte offset and a direct load
    // could be misaligned.
    std::int16_t V;
    std::memcpy(&V, P, 2);
    return Normalized ? std::max(V / 32767.0, -1.0) : V;
  }
  case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
    std::uint16_t V;
    std::memcpy(&V, P, 2);
    return Normalized ? V / 65535.0 : V;
  }
  // The 32-bit integer types ignore Normalized and return the plain value. A double holds each of
  // them exactly, so converting back to an integer loses nothing.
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
  // Whatever is not listed above is read as a 4-byte float, so callers must have rejected unknown
  // types through ComponentSize first.
  default: {
    float V;
    std::memcpy(&V, P, 4);
    return V;
  }
  }
}

/* Count elements of ElementSize bytes, Stride apart, from ByteOffset inside buffer view
   ViewIndex: Base points at the first one. False with a warning naming What when the view
   or any element reaches outside its view or buffer (all checked in 64 bits). */
bool ViewRegion(const tinygltf::Model &Model, int ViewIndex, QWord ByteOffset, QWord Count, QWord ElementSize,
                QWord Stride, const char *What, int Index, const unsigned char *&Base)
{
  // The sign is tested before the cast, since -1 as size_t would become a huge index. What and
  // Index only serve the messages; they name the accessor that led here.
  if (ViewIndex < 0 || static_cast<size_t>(ViewIndex) >= Model.bufferViews.size()) {
    WriteWarningFormat("glTF", "%s %d refers to invalid buffer view %d", {What, Index, ViewIndex});
    return false;
  }
  const tinygltf::BufferView &View = Model.bufferViews[ViewIndex];
  if (View.buffer < 0 || static_cast<size_t>(View.buffer) >= Model.buffers.size()) {
    WriteWarningFormat("glTF", "Buffer view %d refers to invalid buffer %d", {ViewIndex, View.buffer});
    return false;
  }
  const tinygltf::Buffer &Buffer = Model.buffers[View.buffer];
  const QWord BufferSize = Buffer.data.size();
  const QWord ViewOffset = View.byteOffset, ViewLength = View.byteLength;
  // Written as a subtraction that the first half has shown cannot wrap. Adding offset and length
  // could overflow and let a huge length through.
  if (ViewOffset > BufferSize || ViewLength > BufferSize - ViewOffset) {
    WriteWarningFormat("glTF", "Buffer view %d (offset %d, length %d) reaches outside its buffer of %d bytes",
                       {ViewIndex, Int64(ViewOffset), Int64(ViewLength), Int64(BufferSize)});
    return false;
  }
  // Each subtraction is covered by the test before it, and Stride must not be 0. Example: with a
  // view of 100 bytes, offset 4, element 12 and stride 16, (100 - 4 - 12) / 16 is 5, so 6 elements
  // fit. The sixth ends at byte 96; a seventh would start at 100.
  if (Count > 0) {
    // Offset + (count - 1) * stride + element size <= view length, without overflow.
    if (ByteOffset > ViewLength || ElementSize > ViewLength - ByteOffset ||
        (Count - 1) > (ViewLength - ByteOffset - ElementSize) / Stride) {
      WriteWarningFormat("glTF", "%s %d (offset %d, count %d, stride %d) reaches outside its buffer view",
                         {What, Index, Int64(ByteOffset), Int64(Count), Int64(Stride)});
      return false;
    }
  }
  Base = Buffer.data.data() + ViewOffset + ByteOffset;
  return true;
}

/* Checks the accessor in 64 bits and calls Each(element index, component index,
   pointer) for every component, in order; values of a sparse accessor replace the
   base ones (zeros without a buffer view). False with a warning when anything is out
   of range; then Each was not called. Begin(values count) comes first, once the
   counts are checked. */
template <class TBegin, class TEach, class TBulk>
bool WalkAccessor(const tinygltf::Model &Model, int Index, int Components, TBegin Begin, TEach Each,
                  TBulk Bulk, size_t &Count)
{
  // Set first, so that every refusal below leaves the caller with a count of 0.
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
  // A VEC3 of floats, for instance, takes 3 * 4 = 12 bytes. The element size is also the stride
  // when the view gives none.
  const QWord ElementSize = QWord(N) * QWord(Size);
  const QWord ElementCount = A.count;
  // Stands in for a component of an accessor without data. Four bytes cover the largest component
  // type, and all zero bits read as 0 in each of them, float included.
  static const unsigned char Zero[4] = {0, 0, 0, 0};
  const unsigned char *Base = nullptr;
  QWord Stride = ElementSize;
  if (A.bufferView < 0) {
    // No data: the glTF default is zeros, but keep a sane limit (nothing in the file pays for them).
    if (ElementCount > (QWord(1) << 24)) {
      WriteWarningFormat("glTF", "Accessor %d without data has too many elements (%d)",
                         {Index, Int64(ElementCount)});
      return false;
    }
  } else {
    // An index beyond the views is let through here on purpose: ViewRegion reports it with a
    // proper warning. A byteStride of 0 means tightly packed.
    if (static_cast<size_t>(A.bufferView) < Model.bufferViews.size() &&
        Model.bufferViews[A.bufferView].byteStride != 0)
      Stride = QWord(Model.bufferViews[A.bufferView].byteStride);
    // A stride below the element size would make elements overlap. The lower bound also keeps
    // Stride above 0, as the division in ViewRegion requires.
    if (Stride < ElementSize || Stride > 252 + ElementSize) {
      WriteWarningFormat("glTF", "Accessor %d has invalid stride %d", {Index, Int64(Stride)});
      return false;
    }
    if (!ViewRegion(Model, A.bufferView, QWord(A.byteOffset), ElementCount, ElementSize, Stride, "Accessor",
                    Index, Base))
      return false;
  }

  // Sparse substitution: indices strictly increasing and below the count (glTF 2.0).
  std::vector<std::pair<QWord, const unsigned char *>> Sparse;
  if (A.sparse.isSparse) {
    // The kit stores this count as a signed int. A negative one becomes 0 here, so that it cannot
    // turn into a huge unsigned number, and is refused just below.
    const QWord SparseCount = A.sparse.count < 0 ? 0 : QWord(A.sparse.count);
    const int IndexType = A.sparse.indices.componentType;
    const int IndexSize = ComponentSize(IndexType);
    if (A.sparse.count < 1 || SparseCount > ElementCount ||
        (IndexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
         IndexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
         IndexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)) {
      WriteWarningFormat("glTF", "Sparse accessor %d has an invalid count (%d) or index type",
                         {Index, Int64(A.sparse.count)});
      return false;
    }
    const unsigned char *Indices, *Values;
    // Both sparse arrays are tightly packed, so their element size is passed as the stride too.
    // The values have the type of the accessor itself, the indices a type of their own.
    if (!ViewRegion(Model, A.sparse.indices.bufferView, QWord(std::max(0, A.sparse.indices.byteOffset)),
                    SparseCount, QWord(IndexSize), QWord(IndexSize), "Sparse indices of accessor", Index,
                    Indices) ||
        !ViewRegion(Model, A.sparse.values.bufferView, QWord(std::max(0, A.sparse.values.byteOffset)),
                    SparseCount, ElementSize, ElementSize, "Sparse values of accessor", Index, Values))
      return false;
    // The count is reserved only now that ViewRegion has shown that the file really holds that
    // many indices and values.
    Sparse.reserve(SparseCount);
    for (QWord I = 0; I < SparseCount; I++) {
      const QWord Target =
          static_cast<QWord>(ReadComponent(Indices + I * QWord(IndexSize), IndexType, false));
      // Strict order lets the loop at the end walk the list with a single cursor. Indices 2, 5 are
      // accepted; 5, 2 and 5, 5 are refused, and so is any index that is not below the element
      // count.
      if (Target >= ElementCount || (I > 0 && Target <= Sparse.back().first)) {
        WriteWarningFormat("glTF", "Sparse accessor %d has index %d out of range or out of order",
                           {Index, Int64(Target)});
        return false;
      }
      Sparse.emplace_back(Target, Values + I * ElementSize);
    }
  }

  // Every check is done and nothing fails from here on. Begin must run before Bulk and Each,
  // because the callers obtain the memory that those two write to in it.
  Count = ElementCount;
  Begin(static_cast<size_t>(ElementCount * QWord(N)));
  // Tightly packed, not sparse: the caller may take the bytes whole.
  if (Sparse.empty() && Base && Stride == ElementSize &&
      Bulk(Base, static_cast<size_t>(ElementCount * ElementSize), A.componentType))
    return true;
  // The cursor moves on only when an element is replaced. As the list is sorted, the next entry
  // can never lie behind I.
  size_t NextSparse = 0;
  for (QWord I = 0; I < ElementCount; I++) {
    const unsigned char *Element = nullptr;
    if (NextSparse < Sparse.size() && Sparse[NextSparse].first == I)
      Element = Sparse[NextSparse++].second;
    else if (Base)
      Element = Base + I * Stride;
    // Components of one element lie next to each other: in a VEC3 of shorts, component 2 starts at
    // byte 4. Zero is passed without an offset, so each component of a missing element reads the
    // same four bytes.
    for (int C = 0; C < N; C++)
      Each(static_cast<size_t>(I), C, Element ? Element + QWord(C) * QWord(Size) : Zero);
  }
  return true;
}

} // namespace

// Converts an accessor to floats directly in memory the caller supplies. Destination is called at
// most once, with elements times components, and must return room for that many floats. If the
// accessor is refused it is not called at all.
bool GltfReadAccessorFloatsTo(const tinygltf::Model &Model, int Index, int Components,
                              const std::function<void *(size_t ValuesCount)> &Destination)
{
  // The index is tested here as well because the accessor is looked at before WalkAccessor checks
  // it. The fallback type is never used for reading: WalkAccessor refuses such an index with a
  // warning.
  const int Type = Index >= 0 && static_cast<size_t>(Index) < Model.accessors.size()
                       ? Model.accessors[Index].componentType
                       : TINYGLTF_COMPONENT_TYPE_FLOAT;
  const bool Normalized =
      Index >= 0 && static_cast<size_t>(Index) < Model.accessors.size() && Model.accessors[Index].normalized;
  unsigned char *Out = nullptr;
  size_t Count;
  return WalkAccessor(
      Model, Index, Components, [&](size_t Size) { Out = static_cast<unsigned char *>(Destination(Size)); },
      [&](size_t I, int C, const unsigned char *P) {
        float V;
        if (Type == TINYGLTF_COMPONENT_TYPE_FLOAT)
          std::memcpy(&V, P, 4);
        else
          V = static_cast<float>(ReadComponent(P, Type, Normalized));
        // Out is plain bytes, so memcpy spares the destination any alignment demand. For a VEC3,
        // component 1 of element 2 is value 2 * 3 + 1 = 7 and goes to byte 28.
        std::memcpy(Out + (I * size_t(Components) + size_t(C)) * sizeof(float), &V, sizeof(float));
      },
      [&](const unsigned char *Bytes, size_t Size, int ComponentType) {
        // Returning false makes WalkAccessor go on with its loop, which converts integers one by
        // one. Float data already has the target layout and is copied whole.
        if (ComponentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
          return false;
        // An empty accessor may leave Out null, and memcpy must not be given a null pointer even
        // for 0 bytes.
        if (Size != 0)
          std::memcpy(Out, Bytes, Size);
        return true;
      },
      Count);
}

bool GltfReadAccessorFloats(const tinygltf::Model &Model, int Index, int Components,
                            std::vector<float> &Values, bool)
{
  // Read into a local vector and moved out only on success, so Values keeps its old content when
  // the accessor is refused.
  std::vector<float> Result;
  const bool Ok = GltfReadAccessorFloatsTo(Model, Index, Components, [&](size_t Size) -> void * {
    Result.resize(Size);
    return Result.data();
  });
  if (Ok)
    Values = std::move(Result);
  return Ok;
}

// Reads unsigned integers of 1, 2 or 4 bytes, widened to 32 bits. Signed and float accessors are
// refused with a warning. The normalized flag is ignored, so a stored 255 stays 255. Values is
// replaced only on success.
bool GltfReadAccessorUInts(const tinygltf::Model &Model, int Index, int Components,
                           std::vector<std::uint32_t> &Values)
{
  int Type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  if (Index >= 0 && static_cast<size_t>(Index) < Model.accessors.size()) {
    Type = Model.accessors[Index].componentType;
    if (Type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && Type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        Type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
      WriteWarningFormat("glTF", "Accessor %d should hold unsigned integers", {Index});
      return false;
    }
  }
  std::vector<std::uint32_t> Result;
  size_t Count;
  const bool Ok = WalkAccessor(
      Model, Index, Components, [&](size_t Size) { Result.resize(Size); },
      [&](size_t I, int C, const unsigned char *P) {
        // Reached only for sparse or strided accessors and those without data, since the bulk
        // function below accepts every packed one. The detour through double is exact for 32-bit
        // values.
        Result[I * size_t(Components) + size_t(C)] =
            static_cast<std::uint32_t>(ReadComponent(P, Type, false));
      },
      [&](const unsigned char *Bytes, size_t Size, int ComponentType) {
        if (ComponentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
          if (Size != 0)
            std::memcpy(Result.data(), Bytes, Size);
        } else if (ComponentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
          // Result was given its size in the Begin step, one entry per component, so its size and
          // the byte count passed in describe the same data.
          for (size_t I = 0; I < Result.size(); I++) {
            std::uint16_t V;
            std::memcpy(&V, Bytes + 2 * I, 2);
            Result[I] = V;
          }
        } else
          for (size_t I = 0; I < Result.size(); I++)
            Result[I] = Bytes[I];
        // All three accepted types are handled above; the last branch can only be unsigned bytes,
        // because other types were turned away before the walk.
        return true;
      },
      Count);
  if (Ok)
    Values = std::move(Result);
  return Ok;
}

// Serialises the model in memory, as GLB when Binary is set and as JSON text otherwise. The string
// then serves as a byte container: a binary result can contain zero bytes, so its size() counts
// and not a terminator.
std::string GltfWriteDocument(const tinygltf::Model &Model, bool Pretty, bool Binary)
{
  std::ostringstream Out;
  tinygltf::TinyGLTF Writer;
  if (!Writer.WriteGltfSceneToStream(&Model, Out, Pretty, Binary))
    throw EInvalidGltf("Cannot write the glTF document");
  return Out.str();
}

} // namespace zelmar
