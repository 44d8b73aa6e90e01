/*
 * Converts an MD3 model, with its optional .skin and animation.cfg companions, into an X3D graph.
 * The converter's constructor parses the skin and then the binary data into plain records; Convert
 * afterwards builds nodes from them. Each frame becomes a complete group of shapes under one
 * switch, and time sensors drive sequencers that pick the visible child. Tags become transforms
 * moved by interpolators on the same sensors. Frame numbers thus index the switch children, the
 * vertex arrays and the tag table alike, and must stay within the model's frame count.
 */
#include "engine/loaders/md3_loader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/stream_utils.h"
#include "engine/base/string_utils.h"
#include "engine/base/text_utils.h"
#include "engine/base/typed_lists.h"
#include "engine/files/download.h"
#include "engine/files/uri.h"
#include "engine/loaders/model_references.h"
#include "engine/math/boxes.h"
#include "engine/math/quaternions.h"
#include "engine/math/vector_lists.h"
#include "engine/math/vectors.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_event_utilities.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"

namespace zelmar {

namespace {

const char *const WarningCategory = "MD3";
// HeaderSize is the least room a surface can take. TagSize is a 64 byte name, a 12 byte origin and
// three 12 byte axes: 64 + 12 + 36 = 112. FrameRecordSize only serves to bound the frame count.
constexpr size_t HeaderSize = 108, TagSize = 112, FrameRecordSize = 56;

// One tag in one frame; the same tag has a separate record for each frame.
struct TMd3Tag {
  std::string Name;
  TVector3 Origin;
  TVector3 Axis[3];
};

// A mesh whose triangles and texture coordinates are shared by its frames, while Vertexes holds
// VertexesInFrameCount positions for each frame in turn.
struct TMd3Surface {
  std::string Name, FirstShaderName;
  std::int32_t FramesCount = 0, VertexesInFrameCount = 0;
  std::vector<std::int32_t> Triangles; // three vertex indices each
  std::vector<TVector2> TextureCoords;
  std::vector<TVector3> Vertexes; // already scaled, frame-major
};

// A frame range of the model. ReadAnimations fills it by position, so the field order matters.
// NumFrames may be negative; its absolute value is then the length.
struct TMd3Animation {
  std::string Name;
  std::int32_t FirstFrame, NumFrames, FramesPerSecond;
};

/* The file in memory; every read is checked against the data. */
class TMd3Data {
public:
  explicit TMd3Data(std::string Data) : FData(std::move(Data)) {}
  size_t Size() const { return FData.size(); }
  /* Bytes left from Offset (0 past the end). */
  Int64 Remaining(Int64 Offset) const
  {
    return Offset >= Int64(FData.size()) ? 0 : Int64(FData.size()) - Offset;
  }
  // The gate for reads from the data. Count is compared with the bytes left instead of adding it
  // to Offset, which could overflow. The pointer is into FData and is valid only while this object
  // lives.
  const unsigned char *At(Int64 Offset, Int64 Count) const
  {
    if (Offset < 0 || Count < 0 || Count > Remaining(Offset))
      throw EReadError("Stream read error: MD3 file ends too early");
    return reinterpret_cast<const unsigned char *>(FData.data()) + Offset;
  }
  // Assembles the value from little-endian bytes, so the host's byte order and alignment do not
  // matter. The unsigned casts keep the top byte from being shifted into a sign bit.
  std::int32_t Int32(Int64 Offset) const
  {
    const unsigned char *P = At(Offset, 4);
    return static_cast<std::int32_t>(std::uint32_t(P[0]) | (std::uint32_t(P[1]) << 8) |
                                     (std::uint32_t(P[2]) << 16) | (std::uint32_t(P[3]) << 24));
  }
  std::int16_t Int16(Int64 Offset) const
  {
    const unsigned char *P = At(Offset, 2);
    return static_cast<std::int16_t>(std::uint16_t(P[0] | (P[1] << 8)));
  }
  Single Float(Int64 Offset) const
  {
    const std::int32_t Bits = Int32(Offset);
    Single Result;
    // Copying the bits reinterprets them as a float without breaking the aliasing rules.
    std::memcpy(&Result, &Bits, 4);
    return Result;
  }
  TVector3 Vec3(Int64 Offset) const { return TVector3(Float(Offset), Float(Offset + 4), Float(Offset + 8)); }
  // Names sit in fixed 64 byte fields, which must lie wholly inside the file. The text ends at the
  // first zero byte, or takes the full 64 bytes when there is none.
  std::string Name(Int64 Offset) const
  {
    const char *P = reinterpret_cast<const char *>(At(Offset, 64));
    return std::string(P, strnlen(P, 64));
  }

private:
  std::string FData;
};

// Removes spaces and control characters at both ends. The unsigned cast matters: with a signed
// char, UTF-8 bytes from 0x80 up would be negative and be trimmed too.
std::string Trim(const std::string &S)
{
  size_t Start = 0, End = S.size();
  while (Start < End && static_cast<unsigned char>(S[Start]) <= ' ')
    ++Start;
  while (End > Start && static_cast<unsigned char>(S[End - 1]) <= ' ')
    --End;
  return S.substr(Start, End - Start);
}

// The same four byte mark opens the file and each surface, so a wrong surface offset is usually
// caught here.
void CheckIdentifier(const TMd3Data &Data, Int64 Offset)
{
  if (std::memcmp(Data.At(Offset, 4), "IDP3", 4) != 0)
    throw EInvalidMD3(Format("Identifier of MD3 file/surface must be \"%s\"", {std::string("IDP3")}));
}

/* A signed count from the file: negative ones are refused. */
Int64 Count(const TMd3Data &Data, Int64 Offset, const char *What)
{
  const std::int32_t Value = Data.Int32(Offset);
  if (Value < 0)
    throw EInvalidMD3(Format("MD3 %s is negative (%d)", {std::string(What), Int64(Value)}));
  return Value;
}

/* Checks that Count records of RecordSize bytes fit the file at Offset (64-bit product). */
void CheckFits(const TMd3Data &Data, Int64 Offset, Int64 Count, Int64 RecordSize, const char *What)
{
  if (Offset < 0 || Count * RecordSize > Data.Remaining(Offset))
    throw EInvalidMD3(Format("MD3 %s (%d) do not fit in the file", {std::string(What), Count}));
}

class TMd3Converter {
public:
  // The anchor is read first because it can name the skin, and it is removed before companion file
  // names are built from the URL. For "head.md3#skin:red" the skin file is "head_red.skin";
  // without a setting it is "head_default.skin".
  TMd3Converter(TStream &Stream, const std::string &Url)
  {
    TUrlStringMap Settings;
    UriGetSettingsFromAnchor(Url, Settings);
    for (const auto &[Key, Value] : Settings) {
      if (SameTexts(Key, "skin", true))
        FSkinName = Value;
      else
        WriteWarningFormat(WarningCategory, "Unknown setting (%s) in \"%s\" anchor.", {Key, UriDisplay(Url)});
    }
    FBaseUrl = UriDeleteAnchor(Url);
    ReadSkin(UriDeleteExt(FBaseUrl) + "_" + FSkinName + ".skin");
    ReadMd3(TMd3Data(ReadStreamToString(Stream)));
  }

  TX3DRootNode *Convert();

private:
  std::string FBaseUrl, FSkinName = "default", FName;
  std::vector<TMd3Surface> FSurfaces;
  // Frame after frame: tag T of frame F is at F * FTagsCount + T.
  std::vector<TMd3Tag> FTags;
  Int64 FFramesCount = 0, FTagsCount = 0;
  // Kept in file order, since Appearance takes the first entry that matches.
  std::vector<std::pair<std::string, std::string>> FSkinTextures;
  // Appearances by texture name, so that shapes of different frames share them. The map does not
  // own the nodes.
  std::map<std::string, TAppearanceNode *> FAppearances;
  // Limits the bad triangle warning to one per model; otherwise it would repeat for each frame.
  bool FWarnedBadIndex = false;

  static std::string ReadText(const std::string &Url)
  {
    TStreamPtr Stream = Download(Url);
    return ReadStreamToString(*Stream);
  }

  // Splits at line feeds and drops one carriage return before each, so both line ending styles
  // work. A final line feed does not add an empty last line.
  static std::vector<std::string> Lines(const std::string &Text)
  {
    std::vector<std::string> Result;
    size_t Start = 0;
    while (Start < Text.size()) {
      size_t End = Text.find('\n', Start);
      if (End == std::string::npos)
        End = Text.size();
      std::string Line = Text.substr(Start, End - Start);
      if (!Line.empty() && Line.back() == '\r')
        Line.pop_back();
      Result.push_back(std::move(Line));
      Start = End + 1;
    }
    return Result;
  }

  /* The texture file for Name in Directory: the name's last component, else with the
     extension .jpg, else .tga, when such a file exists; else the last component. */
  static std::string SearchSkinTexture(const std::string &Name, const std::string &Directory)
  {
    const std::string Short = ExtractUriName(Name);
    // A candidate that does not resolve to an acceptable reference is passed over before its
    // existence is even looked up.
    for (const std::string &Candidate : {Short, ChangeFileExt(Short, ".jpg"), ChangeFileExt(Short, ".tga")})
      if (!ModelRelativeReference(Directory, Candidate).empty() &&
          UriFileExists(CombineUri(Directory, Candidate)))
        return Candidate;
    return Short;
  }

  // Fills FSkinTextures from lines of the form "key,texture", split at the first comma. A missing
  // skin file is normal: the list stays empty and Appearance goes by the shader names.
  void ReadSkin(const std::string &SkinUrl)
  {
    if (!UriFileExists(SkinUrl))
      return;
    for (const std::string &Line : Lines(ReadText(SkinUrl))) {
      const size_t Comma = Line.find(',');
      if (Comma == std::string::npos) {
        WriteWarningUncategorizedFormat("Unexpected line in MD3 .skin file (no comma): %s", {Line});
        continue;
      }
      const std::string Key = Trim(Line.substr(0, Comma));
      std::string Texture = Trim(Line.substr(Comma + 1));
      if (Texture == "gfx/null")
        Texture = "null";
      // An empty texture is stored as it is, and Appearance then falls back to the shader name.
      if (!Texture.empty() && Texture != "null")
        Texture = SearchSkinTexture(Texture, ExtractUriPath(SkinUrl));
      FSkinTextures.emplace_back(Key, Texture);
    }
  }

  // Checks the mark and version before trusting any other field, then reads the tags and walks the
  // surfaces. Sizes are checked before the arrays are resized, so a false count cannot cause a
  // huge allocation.
  void ReadMd3(const TMd3Data &Data)
  {
    CheckIdentifier(Data, 0);
    if (Data.Int32(4) != 15)
      throw EInvalidMD3(Format("Only supported version of MD3 file is \"%d\"", {15}));
    FName = Data.Name(8);
    FFramesCount = Count(Data, 76, "frame count");
    FTagsCount = Count(Data, 80, "tag count");
    const Int64 SurfacesCount = Count(Data, 84, "surface count");
    // Without frames there are no tag records, yet Convert reads a name from FTags for each
    // counted tag. Zeroing the count keeps it from indexing an empty list.
    if (FFramesCount == 0)
      FTagsCount = 0;
    // Frame records are not read, but every real file holds them: this bounds the
    // nodes made per frame by the file's size.
    if (FFramesCount * Int64(FrameRecordSize) > Int64(Data.Size()))
      throw EInvalidMD3(Format("MD3 frame count (%d) does not fit in the file", {FFramesCount}));
    if (FFramesCount * FTagsCount != 0) {
      const Int64 TagsOffset = Data.Int32(96);
      CheckFits(Data, TagsOffset, FFramesCount * FTagsCount, TagSize, "tags");
      FTags.resize(size_t(FFramesCount * FTagsCount));
      for (size_t I = 0; I < FTags.size(); ++I) {
        // Within a record the name is at 0, the origin at 64 and the axes at 76, 88 and 100.
        const Int64 P = TagsOffset + Int64(I) * Int64(TagSize);
        FTags[I].Name = Data.Name(P);
        FTags[I].Origin = Data.Vec3(P + 64);
        for (int A = 0; A < 3; ++A)
          FTags[I].Axis[A] = Data.Vec3(P + 76 + A * 12);
      }
    }
    if (SurfacesCount != 0) {
      Int64 Start = Data.Int32(100);
      // A first bound only: each surface needs at least its header. ReadSurface then checks the
      // arrays of each one.
      CheckFits(Data, Start, SurfacesCount, HeaderSize, "surfaces");
      for (Int64 S = 0; S < SurfacesCount; ++S)
        Start = ReadSurface(Data, Start);
    }
  }

  /* Reads the surface at Start; returns where the next one starts. */
  Int64 ReadSurface(const TMd3Data &Data, Int64 Start)
  {
    CheckIdentifier(Data, Start);
    TMd3Surface Surface;
    Surface.Name = Data.Name(Start + 4);
    const Int64 Frames = Count(Data, Start + 72, "surface frame count");
    const Int64 Shaders = Count(Data, Start + 76, "shader count");
    const Int64 Verts = Count(Data, Start + 80, "vertex count");
    const Int64 Triangles = Count(Data, Start + 84, "triangle count");
    // Offsets in a surface are relative to its own start: with Start 1000 and a stored 108, the
    // triangles begin at byte 1108.
    const Int64 TrianglesOffset = Start + Data.Int32(Start + 88);
    const Int64 ShadersOffset = Start + Data.Int32(Start + 92);
    const Int64 TexCoordsOffset = Start + Data.Int32(Start + 96);
    const Int64 VertsOffset = Start + Data.Int32(Start + 100);
    const Int64 EndOffset = Data.Int32(Start + 104);
    // The next surface starts at Start + EndOffset. Requiring at least a header's length makes the
    // walk move forward, so it cannot loop on the same surface.
    if (EndOffset < Int64(HeaderSize))
      throw EInvalidMD3(Format("MD3 surface end offset (%d) is inside its header", {EndOffset}));
    // MakeShape indexes the vertices by the model's frame numbers, so a surface with fewer frames
    // would be read past its end.
    if (Frames != FFramesCount)
      throw EInvalidMD3(Format("Surface frame count (%d) is different than model's frame count (%d)",
                               {Frames, FFramesCount}));
    Surface.FramesCount = std::int32_t(Frames);
    Surface.VertexesInFrameCount = std::int32_t(Verts);
    // Only the room for the indices is checked here. Whether they name existing vertices is tested
    // in MakeShape, which drops bad triangles instead of refusing the file.
    if (Triangles != 0) {
      CheckFits(Data, TrianglesOffset, Triangles, 12, "triangles");
      Surface.Triangles.resize(size_t(Triangles * 3));
      for (size_t I = 0; I < Surface.Triangles.size(); ++I)
        Surface.Triangles[I] = Data.Int32(TrianglesOffset + Int64(I) * 4);
    }
    // Shader records take 68 bytes; only the name that opens the first one is used. With no
    // shaders the name stays empty and Appearance finds a substitute.
    if (Shaders != 0) {
      CheckFits(Data, ShadersOffset, Shaders, 68, "shaders");
      Surface.FirstShaderName = Data.Name(ShadersOffset);
    }
    // One pair per vertex, not multiplied by the frames: only positions change during animation.
    if (Verts != 0) {
      CheckFits(Data, TexCoordsOffset, Verts, 8, "texture coordinates");
      Surface.TextureCoords.resize(size_t(Verts));
      for (Int64 I = 0; I < Verts; ++I)
        Surface.TextureCoords[I] =
            TVector2(Data.Float(TexCoordsOffset + I * 8), Data.Float(TexCoordsOffset + I * 8 + 4));
    }
    if (Frames * Verts != 0) {
      CheckFits(Data, VertsOffset, Frames * Verts, 8, "vertices");
      Surface.Vertexes.resize(size_t(Frames * Verts));
      for (size_t I = 0; I < Surface.Vertexes.size(); ++I) {
        // A vertex record has three 16 bit coordinates and two more bytes that are not read.
        // Coordinates are stored in 1/64 units, so 640 becomes 10.
        const Int64 P = VertsOffset + Int64(I) * 8;
        Surface.Vertexes[I] = TVector3(Data.Int16(P), Data.Int16(P + 2), Data.Int16(P + 4)) * (1.0f / 64);
      }
    }
    FSurfaces.push_back(std::move(Surface));
    return Start + EndOffset;
  }

  // Reads the named frame ranges from animation.cfg beside the model; without that file the list
  // is empty. A line such as "90 40 0 15 // TORSO_GESTURE" gives first frame 90, 40 frames and 15
  // frames per second. The third number is not read, and the name is the first word after the
  // slashes. A line of the wrong shape is skipped with a warning, but a used number that is not an
  // integer raises.
  std::vector<TMd3Animation> ReadAnimations()
  {
    std::vector<TMd3Animation> Result;
    const std::string CfgUrl = ExtractUriPath(FBaseUrl) + "animation.cfg";
    if (!UriFileExists(CfgUrl))
      return Result;
    std::int32_t LegsOffset = 0;
    for (std::string Line : Lines(ReadText(CfgUrl))) {
      std::string Comment;
      if (const size_t Slashes = Line.find("//"); Slashes != std::string::npos) {
        Comment = Line.substr(Slashes + 2);
        Line.resize(Slashes);
      }
      const std::vector<std::string> Tokens = Split(Line);
      if (Tokens.empty() || Tokens[0] == "sex" || Tokens[0] == "footsteps" || Tokens[0] == "headoffset" ||
          Tokens[0] == "nonsegmented")
        continue;
      if (Tokens.size() != 4) {
        WriteWarningUncategorizedFormat(
            "Unexpected line format in animation.cfg \"%s\", not 4 items before comment", {Line});
        continue;
      }
      const std::vector<std::string> CommentTokens = Split(Comment);
      if (CommentTokens.empty()) {
        WriteWarningUncategorized("Empty animation name in animation.cfg");
        continue;
      }
      TMd3Animation A{CommentTokens[0], ToInt(Tokens[0]), ToInt(Tokens[1]), ToInt(Tokens[3])};
      // The rate divides the frame count in AddAnimation, so it must not stay zero.
      if (A.FramesPerSecond == 0)
        A.FramesPerSecond = 30;
      if (A.Name.rfind("LEGS_", 0) == 0) {
        // Leg ranges are numbered after the torso ones in the file, but the model's own frames
        // have no such gap. If TORSO_GESTURE starts at 90 and the first leg line is LEGS_WALKCR at
        // 153, the offset is 63: LEGS_WALKCR moves to 90, and a later leg range at 200 moves to
        // 137. Zero means that the offset is not known yet.
        if (LegsOffset == 0) {
          const Int64 Offset =
              Int64(FirstFrameOf(Result, "LEGS_WALKCR", A)) - FirstFrameOf(Result, "TORSO_GESTURE", A);
          LegsOffset = std::int32_t(std::clamp<Int64>(Offset, INT32_MIN / 2, INT32_MAX / 2));
        }
        // The subtraction is done in 64 bits and clamped, so extreme numbers cannot wrap into a
        // valid frame. A clamped result is dropped by the filter below.
        A.FirstFrame =
            std::int32_t(std::clamp<Int64>(Int64(A.FirstFrame) - LegsOffset, INT32_MIN, INT32_MAX));
      }
      Result.push_back(A);
    }
    // Dropped: frames outside the model, a negative first frame, no frames, a negative rate.
    std::erase_if(Result, [this](const TMd3Animation &A) {
      // AddAnimation uses these frames as indices without checking them. In a model of 100 frames,
      // a range from 90 with 10 frames is kept, and one with 11 is dropped.
      return A.FirstFrame < 0 || A.NumFrames == 0 || A.FramesPerSecond < 0 ||
             Int64(A.FirstFrame) + std::abs(Int64(A.NumFrames)) > FFramesCount;
    });
    return Result;
  }

  // Current is tested separately because it is not in the list yet. A name found in neither place
  // counts as frame 0.
  static std::int32_t FirstFrameOf(const std::vector<TMd3Animation> &List, const char *Name,
                                   const TMd3Animation &Current)
  {
    if (Current.Name == Name)
      return Current.FirstFrame;
    for (const TMd3Animation &A : List)
      if (A.Name == Name)
        return A.FirstFrame;
    return 0;
  }

  // Runs of whitespace count as one separator, so no token is empty and a blank line gives an
  // empty list.
  static std::vector<std::string> Split(const std::string &S)
  {
    std::vector<std::string> Result;
    size_t I = 0;
    while (I < S.size()) {
      while (I < S.size() && (S[I] == ' ' || S[I] == '\t' || S[I] == '\r' || S[I] == '\n'))
        ++I;
      const size_t Start = I;
      while (I < S.size() && !(S[I] == ' ' || S[I] == '\t' || S[I] == '\r' || S[I] == '\n'))
        ++I;
      if (I > Start)
        Result.push_back(S.substr(Start, I - Start));
    }
    return Result;
  }

  // Accepts only a string that is an integer as a whole: "12a", an empty string or a value beyond
  // 32 bits raises. std::from_chars does not take a leading plus, so it is stepped over first.
  static std::int32_t ToInt(const std::string &S)
  {
    std::int32_t Value = 0;
    const char *Begin = S.data() + (!S.empty() && S[0] == '+');
    const auto [End, Error] = std::from_chars(Begin, S.data() + S.size(), Value);
    if (S.empty() || Error != std::errc() || End != S.data() + S.size())
      throw EConvertError(Format("\"%s\" is not a valid integer value", {S}));
    return Value;
  }

  // Picks a texture name in steps: the skin entry whose key matches the shader, the shader name
  // itself, the first skin entry with a texture, and last the model's file name. One appearance is
  // made per resulting name.
  TAppearanceNode *Appearance(const std::string &ShaderName)
  {
    std::string Texture;
    for (const auto &[Key, Value] : FSkinTextures)
      if (SameTexts(Key, ShaderName, true)) {
        Texture = Value;
        break;
      }
    if (Texture.empty())
      Texture = ShaderName;
    for (const auto &Entry : FSkinTextures)
      if (Texture.empty() && !Entry.second.empty())
        Texture = Entry.second;
    if (Texture.empty())
      Texture = UriDeleteExt(ExtractUriName(FBaseUrl));
    // Looked up before anything is created: 3 surfaces over 100 frames make 300 shapes, but at
    // most 3 appearances.
    if (const auto Found = FAppearances.find(Texture); Found != FAppearances.end())
      return Found->second;
    // Owned here until it is shared: the texture's URL may raise.
    TX3DNodeOwner<TAppearanceNode> Result(TAppearanceNode::Create(Texture, FBaseUrl));
    TMaterialNode *Material = TMaterialNode::Create(Texture, FBaseUrl);
    Result->SetMaterial(Material);
    if (Texture != "none") {
      const std::string Url = SearchSkinTexture(Texture, ExtractUriPath(FBaseUrl));
      // A refused texture costs only the image. The untextured appearance is still stored, so the
      // warning is not repeated for later frames.
      if (const std::string Refusal = ModelReferenceRefusal(FBaseUrl, Url); !Refusal.empty())
        WriteWarningFormat(WarningCategory, "Texture \"%s\" refused (%s), ignoring", {Url, Refusal});
      else {
        TImageTextureNode *Image = TImageTextureNode::Create("", FBaseUrl);
        Image->SetUrl(std::span<const std::string>(&Url, 1));
        Material->SetDiffuseTexture(Image);
      }
    }
    // Stored only once nothing more can raise in the setup above, so the map never keeps a pointer
    // to an appearance its owner has freed.
    FAppearances[Texture] = Result.get();
    return Result.release();
  }

  // Builds the whole mesh of a surface as it stands in one frame, and widens Box by its points so
  // that Convert can place the viewpoint.
  TShapeNode *MakeShape(const TMd3Surface &Surface, Int64 Frame, TBox3D &Box)
  {
    // Owned here until its group takes it: a part made below may raise.
    TX3DNodeOwner<TShapeNode> Shape(TShapeNode::Create(Surface.Name, FBaseUrl));
    TIndexedFaceSetNode *Faces = TIndexedFaceSetNode::Create("", FBaseUrl);
    Shape->SetGeometry(Faces);
    // The normals come from this angle: faces meeting at less than 0.5 radians are shaded smoothly
    // across their edge.
    Faces->SetCreaseAngle(0.5f);
    Faces->FdSolid->Send(false);
    TInt32List &CoordIndex = Faces->FdCoordIndex->Items();
    TInt32List &TexCoordIndex = Faces->FdTexCoordIndex->Items();
    const std::int32_t Verts = Surface.VertexesInFrameCount;
    for (size_t T = 0; T + 2 < Surface.Triangles.size(); T += 3) {
      const std::int32_t *V = &Surface.Triangles[T];
      // A negative index must not pass, as -1 ends a face in the index lists, and one past the
      // last vertex would point outside the coordinates.
      if (V[0] < 0 || V[0] >= Verts || V[1] < 0 || V[1] >= Verts || V[2] < 0 || V[2] >= Verts) {
        if (!FWarnedBadIndex)
          WriteWarningFormat(
              WarningCategory,
              "Triangle of MD3 surface \"%s\" refers to a vertex that does not exist (%d vertices), "
              "dropping such triangles",
              {Surface.Name, Int64(Verts)});
        FWarnedBadIndex = true;
        continue;
      }
      for (int K = 0; K < 3; ++K) {
        CoordIndex.Add(V[K]);
        TexCoordIndex.Add(V[K]);
      }
      // Closes the face: a triangle 4, 5, 6 is stored as 4, 5, 6, -1 in both lists.
      CoordIndex.Add(-1);
      TexCoordIndex.Add(-1);
    }
    TCoordinateNode *Coord = TCoordinateNode::Create("", FBaseUrl);
    TVector3List &Points = Coord->FdPoint->Items();
    Points.SetCount(Verts);
    // Copies this frame's slice: with 200 vertices, frame 3 starts at element 600.
    for (Int64 I = 0; I < Verts; ++I)
      Points[I] = Surface.Vertexes[size_t(Frame * Verts + I)];
    Box.Include(Points);
    Faces->SetCoord(Coord);
    TTextureCoordinateNode *TexCoord = TTextureCoordinateNode::Create("", FBaseUrl);
    TVector2List &TexPoints = TexCoord->FdPoint->Items();
    TexPoints.SetCount(Int64(Surface.TextureCoords.size()));
    // MD3 measures V from the top of the image and X3D from the bottom, so 0.25 becomes 0.75.
    for (size_t I = 0; I < Surface.TextureCoords.size(); ++I)
      TexPoints[Int64(I)] = TVector2(Surface.TextureCoords[I][0], 1 - Surface.TextureCoords[I][1]);
    Faces->SetTexCoord(TexCoord);
    Shape->SetAppearance(Appearance(Surface.FirstShaderName));
    return Shape.release();
  }

  void AddAnimation(TX3DRootNode &Root, TSwitchNode &Switch, const std::vector<TTransformNode *> &TagNodes,
                    const std::string &Name, Int64 FirstFrame, Int64 FrameCount, Int64 Rate);
};

// Adds one playable range: a sensor, a sequencer that steps the switch, and two interpolators per
// tag. The range must lie within the model's frames and Rate must not be zero. A FrameCount of
// zero gives nodes without keys.
void TMd3Converter::AddAnimation(TX3DRootNode &Root, TSwitchNode &Switch,
                                 const std::vector<TTransformNode *> &TagNodes, const std::string &Name,
                                 Int64 FirstFrame, Int64 FrameCount, Int64 Rate)
{
  TTimeSensorNode *Time = TTimeSensorNode::Create(Name, FBaseUrl);
  // 45 frames at 30 per second make a cycle of 1.5 seconds.
  Time->SetCycleInterval(Double(FrameCount) / Double(Rate));
  Root.FdChildren->Add(Time);
  TIntegerSequencerNode *Sequencer = TIntegerSequencerNode::Create(Name + "_IntegerSequencer", FBaseUrl);
  Sequencer->SetForceContinuousValue_changed(true);
  TSingleList &Keys = Sequencer->FdKey->Items();
  TInt32List &Values = Sequencer->FdKeyValue->Items();
  for (Int64 I = 0; I < FrameCount; ++I) {
    // Dividing by FrameCount, not by FrameCount - 1, gives each frame an equal share: 4 frames get
    // keys 0, 0.25, 0.5 and 0.75, and the last one is held until the cycle ends. The values are
    // child numbers of the switch, which has one group per frame in order.
    Keys.Add(Single(Double(I) / Double(FrameCount)));
    Values.Add(std::int32_t(FirstFrame + I));
  }
  Root.FdChildren->Add(Sequencer);
  Root.AddRouteBetween(Time->EventFraction_changed, Sequencer->EventSet_fraction);
  Root.AddRouteBetween(Sequencer->EventValue_changed, Switch.FdWhichChoice);
  Root.ExportNodeAs(Time, Name);

  for (size_t T = 0; T < TagNodes.size(); ++T) {
    TTransformNode *Tag = TagNodes[T];
    const std::string TagName = Tag->X3DName();
    TPositionInterpolatorNode *Position =
        TPositionInterpolatorNode::Create(TagName + "_" + Name + "_Origin", "");
    TOrientationInterpolatorNode *Orientation =
        TOrientationInterpolatorNode::Create(TagName + "_" + Name + "_Orientation", "");
    // The key values added below are raw quaternions, not axis and angle, so this must be set.
    Orientation->SetKeyValueQuaternions(true);
    for (Int64 I = 0; I < FrameCount; ++I) {
      // With 3 tags, tag 1 of frame 5 is record 5 * 3 + 1 = 16.
      const TMd3Tag &Record = FTags[size_t((FirstFrame + I) * FTagsCount + Int64(T))];
      // These keys equal the sequencer's, which keeps tags in step with the mesh. Tags are blended
      // between frames, though, while the mesh jumps from one to the next.
      const Single Key = Single(Double(I) / Double(FrameCount));
      Position->FdKey->Items().Add(Key);
      Orientation->FdKey->Items().Add(Key);
      Position->FdKeyValue->Items().Add(Record.Origin);
      TMatrix3 M;
      // The matrix is indexed by column and then row, so each tag axis becomes a column.
      for (int C = 0; C < 3; ++C)
        for (int R = 0; R < 3; ++R)
          M.Data[C][R] = Record.Axis[C][R];
      TQuaternion Q = QuatFromRotationMatrix(M);
      // The axes come from the file and need not be exactly unit length, so the result is brought
      // back to a unit rotation.
      Q.NormalizeInPlace();
      Orientation->FdKeyValue->Items().Add(Q.Data());
      // Tags are matched by their position in the table; a name that differs from the transform's
      // is reported, but the record is used all the same.
      if (Record.Name != TagName)
        WriteWarningUncategorizedFormat(
            "Inconsistent MD3 tag name, changes between frames: \"%s\", (frame %d) \"%s\"",
            {TagName, FirstFrame + I, Record.Name});
    }
    Root.FdChildren->Add(Position);
    Root.FdChildren->Add(Orientation);
    Root.AddRouteBetween(Time->EventFraction_changed, Position->EventSet_fraction);
    Root.AddRouteBetween(Time->EventFraction_changed, Orientation->EventSet_fraction);
    Root.AddRouteBetween(Position->EventValue_changed, Tag->FdTranslation);
    Root.AddRouteBetween(Orientation->EventValue_changed, Tag->FdRotation);
  }
}

// Builds the graph in dependency order: the frames fill the switch and Box, the tag transforms
// follow, the animations route to both, and the viewpoint uses the finished Box.
TX3DRootNode *TMd3Converter::Convert()
{
  TX3DNodeOwner<TX3DRootNode> Root(TX3DRootNode::Create(FName, FBaseUrl));
  Root->HasForceVersion = true;
  Root->ForceVersion = X3DVersion;
  TBox3D Box = TBox3D::Empty();

  // The frames are owned here until the root takes them: a shape may raise.
  TX3DNodeOwner<TSwitchNode> Frames(TSwitchNode::Create("", FBaseUrl));
  // Shows the first frame until an animation changes the choice.
  Frames->SetWhichChoice(0);
  for (Int64 F = 0; F < FFramesCount; ++F) {
    TX3DNodeOwner<TGroupNode> Group(TGroupNode::Create("", FBaseUrl));
    for (const TMd3Surface &Surface : FSurfaces)
      Group->FdChildren->Add(MakeShape(Surface, F, Box));
    Frames->FdChildren->Add(Group.release());
  }
  TSwitchNode *Switch = Frames.release();
  Root->FdChildren->Add(Switch);

  std::vector<TTransformNode *> TagNodes;
  for (Int64 T = 0; T < FTagsCount; ++T) {
    // Named after the record of frame 0. No placement is set here; it arrives through the routes
    // once an animation plays.
    TTransformNode *Tag = TTransformNode::Create(FTags[size_t(T)].Name, "");
    Root->FdChildren->Add(Tag);
    TagNodes.push_back(Tag);
  }

  // A range over the entire model is added even when animation.cfg gives none.
  AddAnimation(*Root, *Switch, TagNodes, "animation", 0, FFramesCount, 30);
  for (const TMd3Animation &A : ReadAnimations())
    AddAnimation(*Root, *Switch, TagNodes, A.Name, A.FirstFrame, std::abs(Int64(A.NumFrames)),
                 A.FramesPerSecond);

  // A viewpoint on the +X side of the model looking along -X with +Z up.
  TViewpointNode *Viewpoint = TViewpointNode::Create("", FBaseUrl);
  TVector3 Position(0, 0, 10);
  // Without any points the fixed position above stays. Otherwise the distance grows with the
  // model: a box from -10 to 10 on each axis has an average size of 20, so X is 10 + 2 * 20 = 50.
  // Box covers all frames, not just the first.
  if (!Box.IsEmpty()) {
    const TVector3 Center = (Box.Data[0] + Box.Data[1]) * 0.5f;
    Position = TVector3(Box.Data[1][0] + 2 * Box.AverageSize(), Center[1], Center[2]);
  }
  Viewpoint->SetPosition(Position);
  // Columns: side (+Y), up (+Z), backward (+X).
  TMatrix3 M;
  const TVector3 Columns[3] = {TVector3(0, 1, 0), TVector3(0, 0, 1), TVector3(1, 0, 0)};
  for (int C = 0; C < 3; ++C)
    for (int R = 0; R < 3; ++R)
      M.Data[C][R] = Columns[C][R];
  Viewpoint->SetOrientation(QuatFromRotationMatrix(M).ToAxisAngle());
  Root->FdChildren->Add(Viewpoint);
  return Root.release();
}

TX3DRootNode *LoadMd3ForRegistry(TStream &Stream, const std::string &BaseUrl,
                                 const TZelmarSceneLoadOptions *Options)
{
  return LoadMd3(Stream, BaseUrl, Options);
}

} // namespace

// The constructor parses the MD3 data completely, so a malformed file raises before any node is
// made. The animation file is read later, during Convert.
TX3DRootNode *LoadMd3(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *)
{
  TMd3Converter Converter(Stream, BaseUrl);
  return Converter.Convert();
}

void RegisterMd3Format()
{
  auto Format = std::make_unique<TModelFormat>();
  Format->OnLoad = &LoadMd3ForRegistry;
  Format->OnLoadForceMemoryStream = true;
  Format->MimeTypes = {"application/x-md3"};
  Format->FileFilters = "MD3 models (*.md3)";
  Format->Extensions = {".md3"};
  RegisterModelFormat(std::move(Format));
}

} // namespace zelmar
