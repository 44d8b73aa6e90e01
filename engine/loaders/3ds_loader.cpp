/*
 * Loads a 3DS model from a stream into a tree of X3D nodes. The whole stream is first read into
 * memory, and T3dsReader walks its nested chunks, filling plain lists of meshes, cameras, lights
 * and materials. Only when that succeeds does Convert turn the lists into nodes under a new root,
 * so a malformed chunk stops the load before any node exists. Faces refer to materials by index
 * into the reader's material list, and Convert keeps its appearances in the same order so that
 * those indices stay valid. Register3dsFormat makes the loader known for the .3ds extension.
 */
#include "engine/loaders/3ds_loader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/conversions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/stream_utils.h"
#include "engine/base/typed_lists.h"
#include "engine/loaders/model_references.h"
#include "engine/math/quaternions.h"
#include "engine/math/vector_lists.h"
#include "engine/math/vectors.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_names.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

namespace {

const char *const WarningCategory = "3DS";

struct T3dsVertex {
  TVector3 Pos;
  TVector2 TexCoord;
};

// The indices are kept as read and may point past the vertex list until Convert checks them. A
// MaterialIndex of -1 means that no material group named the face.
struct T3dsFace {
  std::uint32_t VertexIndices[3];
  std::int32_t MaterialIndex = -1;
};

// A VertsCount of 0 means the count is not settled yet. The position list and the texture
// coordinate list each carry their own count, and whichever comes first sizes Verts for both.
struct T3dsTrimesh {
  std::string Name;
  std::uint16_t VertsCount = 0;
  std::uint16_t FacesCount = 0;
  bool HasTexCoords = false;
  std::vector<T3dsVertex> Verts;
  std::vector<T3dsFace> Faces;
};

struct T3dsCamera {
  std::string Name;
  TVector3 Position, Target;
  Single Bank = 0, Lens = 0;
};

struct T3dsLight {
  std::string Name;
  bool Enabled = true;
  TVector3 Pos, Color;
};

// Exists tells a map chunk without a file name apart from no map chunk at all. A scale missing
// from the file stays 1.
struct T3dsMap {
  bool Exists = false;
  std::string FileName;
  TVector2 Scale{1, 1};
  TVector2 Offset{0, 0};
};

// Initialized stays false while the material is known only by name from a face group, and turns
// true once its definition has been read. The colours and factors set here survive when the
// definition leaves them out.
struct T3dsMaterial {
  std::string Name;
  bool Initialized = false;
  TVector4 AmbientColor{0, 0, 0, 1};
  TVector4 DiffuseColor{0.5f, 0.5f, 0.5f, 1};
  TVector4 SpecularColor{1, 1, 1, 1};
  Single Shininess = 0.2f;
  Single ShininessStrength = 0, Transparency = 0, TransparencyFalloff = 0, ReflectionBlur = 0;
  T3dsMap DiffuseMap, SecondMap, BumpMap;
};

// End is an absolute position in the data, one past the chunk's last byte, so a loop can compare
// it with FPos directly.
struct T3dsChunk {
  std::uint16_t Id;
  size_t End;
};

/* The file in memory with a read position; every read is checked against the data. */
class T3dsReader {
public:
  explicit T3dsReader(std::string Data) : FData(std::move(Data)) {}

  std::vector<T3dsTrimesh> Trimeshes;
  std::vector<T3dsCamera> Cameras;
  std::vector<T3dsLight> Lights;
  std::vector<T3dsMaterial> Materials;
  std::uint32_t Version = 0;

  // Must run before the public lists are used. Chunks with other ids are skipped at each level,
  // and bytes after the main chunk are not looked at.
  void ReadScene()
  {
    const T3dsChunk Main = ReadChunkHeader(FData.size());
    if (Main.Id != 0x4D4D)
      throw EInvalid3dsFile("First chunk id <> CHUNK_MAIN");
    while (FPos < Main.End) {
      const T3dsChunk C = ReadChunkHeader(Main.End);
      if (C.Id == 0x0002 && C.End - FPos >= 4)
        Version = U32();
      else if (C.Id == 0x3D3D)
        ReadEditor(C.End);
      // Jumping to the chunk's end skips unknown chunks and any unread remainder, so the nested
      // readers need not stop exactly at the end. The other chunk loops rely on the same step.
      FPos = C.End;
    }
    // This check has to wait until the end, because a mesh may name a material that is defined
    // later in the file.
    for (const T3dsMaterial &M : Materials)
      if (!M.Initialized)
        throw EMaterialNotInitialized("Material \"" + M.Name + "\" used but does not exist");
  }

private:
  std::string FData;
  // Stays within 0 to FData.size(): reads are checked first, and jumps go only to chunk ends that
  // ReadChunkHeader has accepted.
  size_t FPos = 0;

  void Need(size_t Count) const
  {
    // Subtracting from the size instead of adding to FPos keeps the test from overflowing. It
    // relies on FPos never exceeding the size.
    if (Count > FData.size() - FPos)
      throw EReadError("Stream read error: 3DS file ends too early");
  }
  // Builds the value from little-endian bytes whatever the host's byte order: bytes 0x34 0x12 give
  // 0x1234. The unsigned char pointer keeps bytes above 0x7F from being sign-extended.
  std::uint16_t U16()
  {
    Need(2);
    const auto *P = reinterpret_cast<const unsigned char *>(FData.data() + FPos);
    FPos += 2;
    return static_cast<std::uint16_t>(P[0] | (P[1] << 8));
  }
  std::uint32_t U32()
  {
    Need(4);
    const auto *P = reinterpret_cast<const unsigned char *>(FData.data() + FPos);
    FPos += 4;
    // Each byte is widened to 32 unsigned bits before shifting, as shifting a promoted int by 24
    // could reach its sign bit.
    return std::uint32_t(P[0]) | (std::uint32_t(P[1]) << 8) | (std::uint32_t(P[2]) << 16) |
           (std::uint32_t(P[3]) << 24);
  }
  Byte U8()
  {
    Need(1);
    return static_cast<Byte>(FData[FPos++]);
  }
  Single F32()
  {
    const std::uint32_t Bits = U32();
    Single Result;
    // Copying the bits avoids reading an integer through a float pointer. The file may hold NaN or
    // infinity, and these pass through unchanged.
    std::memcpy(&Result, &Bits, 4);
    return Result;
  }
  TVector3 Vec3()
  {
    // Separate declarators are evaluated left to right. With three F32 calls as constructor
    // arguments the order would be unspecified and the components could be swapped.
    const Single X = F32(), Y = F32(), Z = F32();
    return TVector3(X, Y, Z);
  }
  std::string ZeroEndString()
  {
    const size_t Zero = FData.find('\0', FPos);
    if (Zero == std::string::npos)
      throw EReadError("Stream read error: 3DS string without its ending zero");
    // The ending zero is left out of the result but consumed, so FPos lands on the byte after it.
    // A zero right at FPos gives an empty string.
    std::string Result = FData.substr(FPos, Zero - FPos);
    FPos = Zero + 1;
    return Result;
  }

  /* A chunk header; the chunk must be at least its header long and end within ParentEnd. */
  T3dsChunk ReadChunkHeader(size_t ParentEnd)
  {
    const size_t Start = FPos;
    const std::uint16_t Id = U16();
    const std::uint32_t Length = U32();
    // The length counts the six header bytes themselves. Accepting less would let a chunk end
    // inside its own header; a length of 0 would send the caller back to the same chunk forever.
    if (Length < 6)
      throw EInvalid3dsFile(Format("3DS chunk 0x%s at %d has a length below 6 (%d)",
                                   {IntToHexText(Id, 4), Int64(Start), Int64(Length)}));
    // Callers start with FPos below ParentEnd, so the subtraction cannot wrap. A chunk at 100 with
    // length 20 ends at 120 and has 14 bytes of content; with a parent ending at 110 it is
    // rejected, as 20 exceeds 10.
    if (Length > ParentEnd - Start)
      throw EInvalid3dsFile(
          Format("3DS chunk 0x%s at %d ends outside its parent", {IntToHexText(Id, 4), Int64(Start)}));
    return {Id, Start + Length};
  }

  void ReadEditor(size_t End)
  {
    while (FPos < End) {
      const T3dsChunk C = ReadChunkHeader(End);
      if (C.Id == 0x4000)
        ReadNamedObject(C.End);
      else if (C.Id == 0xAFFF)
        ReadMaterial(C.End);
      FPos = C.End;
    }
  }

  // The name comes first, followed by chunks of which the first mesh, light or camera is taken and
  // the rest ignored. The caller then moves to the object's end. A name with none of the three
  // fails the load.
  void ReadNamedObject(size_t End)
  {
    const std::string Name = ZeroEndString();
    bool Found = false;
    while (FPos < End && !Found) {
      const T3dsChunk C = ReadChunkHeader(End);
      Found = true;
      if (C.Id == 0x4100)
        ReadTrimesh(Name, C.End);
      else if (C.Id == 0x4600)
        ReadLight(Name, C.End);
      else if (C.Id == 0x4700)
        ReadCamera(Name);
      else
        Found = false;
      FPos = C.End;
    }
    if (!Found)
      throw EInvalid3dsFile("No object recorded under the name " + Name);
  }

  // Reads the count at the start of a vertex or texture coordinate list. The first list fixes the
  // size and a later one must agree, since both fill the same Verts entries.
  void SettleVertexCount(T3dsTrimesh &Mesh)
  {
    const std::uint16_t Count = U16();
    if (Mesh.VertsCount == 0) {
      Mesh.VertsCount = Count;
      Mesh.Verts.assign(Count, T3dsVertex());
    } else if (Count != Mesh.VertsCount)
      throw EInvalid3dsFile("Different VertexCount info for 3ds object " + Mesh.Name);
  }

  // The lists may come in either order, since each fills only its own part of a vertex. The mesh
  // is built locally and added to Trimeshes once all its chunks have been read.
  void ReadTrimesh(const std::string &Name, size_t End)
  {
    T3dsTrimesh Mesh;
    Mesh.Name = Name;
    while (FPos < End) {
      const T3dsChunk C = ReadChunkHeader(End);
      if (C.Id == 0x4110 || C.Id == 0x4140) {
        SettleVertexCount(Mesh);
        // The records must fit the chunk before any is read.
        const size_t RecordSize = C.Id == 0x4110 ? 12 : 8;
        // A position takes three floats, 12 bytes, and a texture coordinate two, 8 bytes. For 100
        // vertices the lists need 1200 and 800 bytes.
        if (size_t(Mesh.VertsCount) * RecordSize > C.End - FPos)
          throw EInvalid3dsFile("3DS vertex list longer than its chunk in object " + Name);
        for (T3dsVertex &V : Mesh.Verts)
          if (C.Id == 0x4110)
            V.Pos = Vec3();
          else {
            const Single U = F32(), W = F32();
            V.TexCoord = TVector2(U, W);
          }
        if (C.Id == 0x4140)
          Mesh.HasTexCoords = true;
      } else if (C.Id == 0x4120)
        ReadFaces(Mesh, C.End);
      FPos = C.End;
    }
    Trimeshes.push_back(std::move(Mesh));
  }

  // The chunk holds the face records first and then nested chunks, some of which assign a material
  // to a group of faces. Vertex indices are not checked here because the vertex list may still
  // follow.
  void ReadFaces(T3dsTrimesh &Mesh, size_t End)
  {
    if (Mesh.FacesCount != 0)
      throw EInvalid3dsFile("Duplicate face list for 3ds object " + Mesh.Name);
    const std::uint16_t Count = U16();
    // A record is four 16-bit values, three indices and one flag word, hence 8 bytes: 100 faces
    // need 800.
    if (size_t(Count) * 8 > End - FPos)
      throw EInvalid3dsFile("3DS face list longer than its chunk in object " + Mesh.Name);
    Mesh.FacesCount = Count;
    Mesh.Faces.resize(Count);
    for (T3dsFace &F : Mesh.Faces) {
      for (std::uint32_t &I : F.VertexIndices)
        I = U16();
      U16(); // edge and wrap flags: not used
    }
    while (FPos < End) {
      const T3dsChunk C = ReadChunkHeader(End);
      if (C.Id == 0x4130) {
        const std::string MaterialName = ZeroEndString();
        // The material may not be defined yet; in that case this adds an entry holding just the
        // name, and the index stays right when the definition fills it in.
        const std::int32_t Index = MaterialIndex(MaterialName);
        const std::uint16_t GroupCount = U16();
        for (std::uint16_t I = 0; I < GroupCount; ++I) {
          const std::uint16_t Face = U16();
          if (Face >= Mesh.FacesCount)
            throw EInvalid3dsFile("Invalid face number for material " + MaterialName);
          // A face can belong to one material group only, so a second assignment, even of the same
          // material, is an error.
          if (Mesh.Faces[Face].MaterialIndex != -1)
            throw EInvalid3dsFile("Duplicate material given for a face");
          Mesh.Faces[Face].MaterialIndex = Index;
        }
      }
      FPos = C.End;
    }
  }

  // Takes the first colour found, as three floats or as three bytes scaled so that 255 becomes 1.
  // Without one, Found is false and Color is untouched. FPos ends at End either way.
  void ReadColor(size_t End, TVector3 &Color, bool &Found)
  {
    Found = false;
    while (FPos < End) {
      const T3dsChunk C = ReadChunkHeader(End);
      if (C.Id == 0x0010 || C.Id == 0x0013) {
        Color = Vec3();
        Found = true;
      } else if (C.Id == 0x0011 || C.Id == 0x0012) {
        const Byte R = U8(), G = U8(), B = U8();
        Color = TVector3(R / 255.0f, G / 255.0f, B / 255.0f);
        Found = true;
      }
      FPos = C.End;
      if (Found)
        break;
    }
    FPos = End;
  }

  // Goes through a temporary so that a chunk without a colour leaves the material's default in
  // place. Alpha is set to 1.
  void ReadMaterialColor(size_t End, TVector4 &Color)
  {
    TVector3 RGB;
    bool Found;
    ReadColor(End, RGB, Found);
    if (Found)
      Color = TVector4(RGB[0], RGB[1], RGB[2], 1);
  }

  void ReadPercent(size_t End, Single &Value)
  {
    while (FPos < End) {
      const T3dsChunk C = ReadChunkHeader(End);
      if (C.Id == 0x0030) {
        // The file stores whole percent: 25 becomes 0.25, and 150 is capped at 1. When no such
        // chunk is found, Value keeps its default.
        Value = std::min<Single>(U16() / 100.0f, 1.0f);
        break;
      }
      FPos = C.End;
    }
    FPos = End;
  }

  void ReadMap(size_t End, T3dsMap &Map)
  {
    // Starting from a fresh map means a repeated map chunk replaces the earlier one completely
    // instead of mixing with it.
    Map = T3dsMap();
    Map.Exists = true;
    while (FPos < End) {
      const T3dsChunk C = ReadChunkHeader(End);
      switch (C.Id) {
      case 0xA300:
        Map.FileName = ZeroEndString();
        break;
      case 0xA356:
        Map.Scale[0] = F32();
        break;
      case 0xA354:
        Map.Scale[1] = F32();
        break;
      case 0xA358:
        Map.Offset[0] = F32();
        break;
      case 0xA35A:
        Map.Offset[1] = F32();
        break;
      default:
        break;
      }
      FPos = C.End;
    }
  }

  // The position stands directly at the start of the chunk, before any nested chunk, so it must be
  // read before ReadColor starts looking for headers.
  void ReadLight(const std::string &Name, size_t End)
  {
    T3dsLight Light;
    Light.Name = Name;
    Light.Pos = Vec3();
    bool Found;
    ReadColor(End, Light.Color, Found);
    Lights.push_back(std::move(Light));
  }

  // Reads eight floats, 32 bytes, in file order. It is not given the chunk's end; ReadNamedObject
  // sets the position afterwards.
  void ReadCamera(const std::string &Name)
  {
    T3dsCamera Camera;
    Camera.Name = Name;
    Camera.Position = Vec3();
    Camera.Target = Vec3();
    Camera.Bank = F32();
    Camera.Lens = F32();
    Cameras.push_back(std::move(Camera));
  }

  // Finds a material by exact name or appends an uninitialized one. Entries are never removed or
  // reordered, so a returned index stays valid, whereas a reference into Materials may dangle
  // after an append.
  std::int32_t MaterialIndex(const std::string &Name)
  {
    for (size_t I = 0; I < Materials.size(); ++I)
      if (Materials[I].Name == Name)
        return static_cast<std::int32_t>(I);
    Materials.emplace_back();
    Materials.back().Name = Name;
    return static_cast<std::int32_t>(Materials.size() - 1);
  }

  // Works in two passes over the same chunk: the first finds the name wherever it stands, the
  // second reads the properties into the entry for that name. The entry may already exist because
  // a face group mentioned it.
  void ReadMaterial(size_t End)
  {
    const size_t Start = FPos;
    std::string Name;
    while (FPos < End) {
      const T3dsChunk C = ReadChunkHeader(End);
      if (C.Id == 0xA000) {
        Name = ZeroEndString();
        break;
      }
      FPos = C.End;
    }
    // Back to the start, since properties may precede the name chunk.
    FPos = Start;
    if (Name.empty())
      throw EInvalid3dsFile("Unnamed material");
    const std::int32_t Index = MaterialIndex(Name);
    if (Materials[Index].Initialized)
      throw EInvalid3dsFile("Duplicate material " + Name + " definition");
    // The reference stays valid through the loop because none of the readers called below adds to
    // Materials.
    T3dsMaterial &M = Materials[Index];
    while (FPos < End) {
      const T3dsChunk C = ReadChunkHeader(End);
      switch (C.Id) {
      case 0xA010:
        ReadMaterialColor(C.End, M.AmbientColor);
        break;
      case 0xA020:
        ReadMaterialColor(C.End, M.DiffuseColor);
        break;
      case 0xA030:
        ReadMaterialColor(C.End, M.SpecularColor);
        break;
      case 0xA040:
        ReadPercent(C.End, M.Shininess);
        break;
      case 0xA041:
        ReadPercent(C.End, M.ShininessStrength);
        break;
      case 0xA050:
        ReadPercent(C.End, M.Transparency);
        break;
      case 0xA052:
        ReadPercent(C.End, M.TransparencyFalloff);
        break;
      case 0xA053:
        ReadPercent(C.End, M.ReflectionBlur);
        break;
      case 0xA200:
        ReadMap(C.End, M.DiffuseMap);
        break;
      case 0xA33A:
        ReadMap(C.End, M.SecondMap);
        break;
      case 0xA230:
        ReadMap(C.End, M.BumpMap);
        break;
      default:
        break;
      }
      FPos = C.End;
    }
    M.Initialized = true;
  }
};

TVector3 Rgb(const TVector4 &V)
{
  return TVector3(V[0], V[1], V[2]);
}

// X3D has a single ambient factor instead of an ambient colour, so this averages the ratio of
// ambient to diffuse per channel. Ambient 0.1 with diffuse 0.5 in all channels gives 0.2. Channels
// with nearly no diffuse are skipped to avoid dividing by zero.
Single AmbientIntensity(const TVector3 &Ambient, const TVector3 &Diffuse)
{
  Single Sum = 0;
  for (int I = 0; I < 3; ++I)
    if (std::abs(Diffuse[I]) > 1e-4f)
      Sum += Ambient[I] / Diffuse[I];
  return Sum / 3;
}

// The tolerance is a ten-thousandth of the smaller magnitude, but at least 0.0001. So 10 and
// 10.0005 count as equal (limit 0.001), while 10 and 10.002 do not.
bool SameSingle(Single A, Single B)
{
  return std::abs(A - B) <= std::max(std::min(std::abs(A), std::abs(B)) * 1e-4f, 1e-4f);
}

/* A texture named in the file, when the model may reach it (model_references.h). */
TImageTextureNode *MakeTexture(const std::string &FileName, const std::string &BaseUrl)
{
  // A refused name costs only the texture, not the load: the result is null and MakeAppearance
  // passes it on as it is.
  if (const std::string Refusal = ModelReferenceRefusal(BaseUrl, FileName); !Refusal.empty()) {
    WriteWarningFormat(WarningCategory, "Texture \"%s\" refused (%s), ignoring", {FileName, Refusal});
    return nullptr;
  }
  std::string Name = FileName;
  // The file may use backslashes as path separators; the search gets forward slashes.
  std::replace(Name.begin(), Name.end(), '\\', '/');
  TImageTextureNode *Texture = TImageTextureNode::Create("", BaseUrl);
  const std::string Url = SearchTextureFile(BaseUrl, Name);
  Texture->SetUrl(std::span<const std::string>(&Url, 1));
  return Texture;
}

TAppearanceNode *MakeAppearance(const T3dsMaterial &M, const std::string &BaseUrl)
{
  TAppearanceNode *Appearance = TAppearanceNode::Create("Material_" + M.Name, BaseUrl);
  TMaterialNode *Material = TMaterialNode::Create("", BaseUrl);
  Material->SetDiffuseColor(Rgb(M.DiffuseColor));
  Material->SetAmbientIntensity(AmbientIntensity(Rgb(M.AmbientColor), Rgb(M.DiffuseColor)));
  Material->SetSpecularColor(Rgb(M.SpecularColor));
  Material->SetShininess(M.Shininess);
  Material->SetTransparency(M.Transparency);
  Appearance->SetMaterial(Material);
  if (M.DiffuseMap.Exists) {
    Appearance->SetTexture(MakeTexture(M.DiffuseMap.FileName, BaseUrl));
    TTextureTransformNode *Transform = TTextureTransformNode::Create("", BaseUrl);
    Transform->SetScale(M.DiffuseMap.Scale);
    Appearance->SetTextureTransform(Transform);
    if (M.BumpMap.Exists) {
      Material->SetNormalTexture(MakeTexture(M.BumpMap.FileName, BaseUrl));
      if (!SameSingle(M.DiffuseMap.Scale[0], M.BumpMap.Scale[0]) ||
          !SameSingle(M.DiffuseMap.Scale[1], M.BumpMap.Scale[1]))
        WriteWarning("VRML/X3D",
                     "Texture scale for diffuse and normal (bump) maps is different in the 3DS file. "
                     "Currently this is not correctly handled when converting to X3D");
    }
  }
  return Appearance;
}

TX3DNode *MakeCamera(const T3dsCamera &C, const std::string &BaseUrl)
{
  TVector3 Direction = C.Target - C.Position;
  // With position and target equal there is no direction to normalize, so the default X3D view
  // direction is used.
  if (Direction.IsZero())
    Direction = TVector3(0, 0, -1);
  // Z counts as up, except for a camera looking straight along Z, where the cross product below
  // would be zero; then Y is used.
  const TVector3 UpCandidate =
      VectorsParallel(Direction, TVector3(0, 0, 1)) ? TVector3(0, 1, 0) : TVector3(0, 0, 1);
  const Single Bank = std::isfinite(C.Bank) ? C.Bank : 0;
  // Bank is in degrees and rolls the up vector around the view direction. A non-finite value was
  // replaced by 0 above, as it would spoil the whole orientation.
  const TVector3 Up = RotatePointAroundAxisRad(Bank * Single(M_PI) / 180, UpCandidate, Direction);
  // The rotation taking the default view (-Z, up +Y) to this one: its matrix columns
  // are the camera's side, up and backward axes.
  const TVector3 Back = (-Direction).Normalize();
  const TVector3 Side = TVector3::CrossProduct(Up, Back).Normalize();
  // Up need not be perpendicular to the view, so it is rebuilt from the other two axes. For
  // direction (0, 0, -5) and no bank, Back is (0, 0, 1), Side (1, 0, 0) and TrueUp (0, 1, 0),
  // which is the identity rotation.
  const TVector3 TrueUp = TVector3::CrossProduct(Back, Side);
  TMatrix3 M;
  for (int I = 0; I < 3; ++I) {
    M.Data[0][I] = Side[I];
    M.Data[1][I] = TrueUp[I];
    M.Data[2][I] = Back[I];
  }
  TViewpointNode *Viewpoint = TViewpointNode::Create("Camera_" + C.Name, BaseUrl);
  Viewpoint->SetPosition(C.Position);
  TVector4 Orientation = QuatFromRotationMatrix(M).ToAxisAngle();
  // One NaN or infinite component makes the sum non-finite, so a single test covers all four. The
  // replacement is a rotation by zero.
  if (!std::isfinite(Orientation[0] + Orientation[1] + Orientation[2] + Orientation[3]))
    Orientation = TVector4(0, 0, 1, 0);
  Viewpoint->SetOrientation(Orientation);
  return Viewpoint;
}

void Convert(const T3dsReader &Scene, TX3DRootNode &Root, const std::string &BaseUrl)
{
  for (const T3dsCamera &C : Scene.Cameras)
    Root.FdChildren->Add(MakeCamera(C, BaseUrl));
  for (const T3dsLight &L : Scene.Lights) {
    TPointLightNode *Light = TPointLightNode::Create("Light_" + L.Name, BaseUrl);
    Light->FdOn->Send(L.Enabled);
    Light->FdLocation->Send(L.Pos);
    Light->FdColor->Send(L.Color);
    Root.FdChildren->Add(Light);
  }

  // One appearance per material, in the same order, so a face's MaterialIndex picks its entry
  // directly. Shapes of different meshes may share an appearance, so the owners hold them until
  // all shapes are built.
  std::vector<TX3DNodeOwner<TAppearanceNode>> Appearances;
  for (const T3dsMaterial &M : Scene.Materials)
    Appearances.emplace_back(MakeAppearance(M, BaseUrl));

  // Declared outside the mesh loop, so the warning appears once per file, naming the first mesh
  // affected.
  bool WarnedBadIndex = false;
  for (const T3dsTrimesh &Mesh : Scene.Trimeshes) {
    TX3DNodeOwner<TCoordinateNode> Coord(TCoordinateNode::Create("Coord_Trimesh_" + Mesh.Name, BaseUrl));
    TVector3List &Points = Coord->FdPoint->Items();
    Points.SetCount(Mesh.VertsCount);
    for (Int64 I = 0; I < Mesh.VertsCount; ++I)
      Points[I] = Mesh.Verts[I].Pos;
    TX3DNodeOwner<TTextureCoordinateNode> TexCoord;
    if (Mesh.HasTexCoords) {
      TexCoord.reset(TTextureCoordinateNode::Create("TexCoord_Trimesh_" + Mesh.Name, BaseUrl));
      TVector2List &TexPoints = TexCoord->FdPoint->Items();
      TexPoints.SetCount(Mesh.VertsCount);
      for (Int64 I = 0; I < Mesh.VertsCount; ++I)
        TexPoints[I] = Mesh.Verts[I].TexCoord;
    }
    // Each run of consecutive faces with the same material becomes one shape: materials 0, 0, 1, 0
    // give three shapes, not two. All shapes of a mesh share its coordinate nodes.
    size_t J = 0;
    while (J < Mesh.Faces.size()) {
      const std::int32_t Material = Mesh.Faces[J].MaterialIndex;
      TIndexedFaceSetNode *Faces = TIndexedFaceSetNode::Create("", BaseUrl);
      Faces->SetTexCoord(TexCoord.get());
      Faces->SetCoord(Coord.get());
      Faces->SetCreaseAngle(0.5f);
      // Shows the faces from both sides, so their winding does not hide them.
      Faces->FdSolid->Send(false);
      TInt32List &Index = Faces->FdCoordIndex->Items();
      // Material was taken from face J itself, so at least one face is consumed and the outer loop
      // always advances, even when the face is dropped.
      for (; J < Mesh.Faces.size() && Mesh.Faces[J].MaterialIndex == Material; ++J) {
        const T3dsFace &F = Mesh.Faces[J];
        if (F.VertexIndices[0] >= Mesh.VertsCount || F.VertexIndices[1] >= Mesh.VertsCount ||
            F.VertexIndices[2] >= Mesh.VertsCount) {
          if (!WarnedBadIndex)
            WriteWarningFormat(
                WarningCategory,
                "Face of 3DS object \"%s\" refers to a vertex that does not exist (%d vertices), "
                "dropping such faces",
                {Mesh.Name, Int64(Mesh.VertsCount)});
          WarnedBadIndex = true;
          continue;
        }
        for (std::uint32_t V : F.VertexIndices)
          Index.Add(static_cast<std::int32_t>(V));
        // In X3D, -1 closes a polygon, so a face 4, 7, 2 is stored as 4, 7, 2, -1. With no
        // separate texture index, the same numbers also select the texture coordinates.
        Index.Add(-1);
      }
      TShapeNode *Shape = TShapeNode::Create("", BaseUrl);
      Shape->SetGeometry(Faces);
      if (Material != -1)
        Shape->SetAppearance(Appearances[Material].get());
      Root.FdChildren->Add(Shape);
    }
  }
}

TX3DRootNode *Load3dsForRegistry(TStream &Stream, const std::string &BaseUrl,
                                 const TZelmarSceneLoadOptions *Options)
{
  return Load3ds(Stream, BaseUrl, Options);
}

} // namespace

TX3DRootNode *Load3ds(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *)
{
  T3dsReader Scene(ReadStreamToString(Stream));
  Scene.ReadScene();
  // The owner frees the root if Convert throws; release hands it to the caller once the tree is
  // complete.
  TX3DNodeOwner<TX3DRootNode> Root(TX3DRootNode::Create("", BaseUrl));
  Root->HasForceVersion = true;
  Root->ForceVersion = X3DVersion;
  Convert(Scene, *Root, BaseUrl);
  return Root.release();
}

void Register3dsFormat()
{
  auto Format = std::make_unique<TModelFormat>();
  Format->OnLoad = &Load3dsForRegistry;
  Format->OnLoadForceMemoryStream = true;
  Format->MimeTypes = {"image/x-3ds"};
  Format->FileFilters = "3D Studio (*.3ds)";
  Format->Extensions = {".3ds"};
  RegisterModelFormat(std::move(Format));
}

} // namespace zelmar
