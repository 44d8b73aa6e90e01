/*
 * Reads a Collada XML document into an X3D scene. Load collects images and effects, then walks the
 * top-level elements in three passes: libraries, library nodes, then scenes, so that things exist
 * before they are referred to. Meshes go from sources through index parsing into face or line
 * sets, which shapes in the node tree later share. TColladaReader keeps the libraries as lists
 * searched by id, with plain pointers for most nodes; Release frees those the scene did not take.
 * Most bad references warn and are skipped, while some malformed numbers raise an exception.
 */
#include "engine/loaders/collada_loader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/base/string_utils.h"
#include "engine/base/text_utils.h"
#include "engine/base/typed_lists.h"
#include "engine/files/uri.h"
#include "engine/files/xml_utils.h"
#include "engine/loaders/model_references.h"
#include "engine/math/vector_lists.h"
#include "engine/math/vectors.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_model_formats.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

namespace zelmar {

namespace {

const char *const Category = "Collada";

/* Deepest chain of <node> elements read inside one another (nested in the XML or
   reached through <instance_node> of library nodes read on demand). */
constexpr Integer MaxNodeDepth = 512;

/* Most items a <float_array> gets beyond the numbers written in it (zeros for a
   count larger than its text), whatever its count attribute says. */
constexpr Int64 MaxFloatArrayPadding = 1024;

// Text of nothing but white space gives an empty string.
std::string Trim(std::string_view S)
{
  const size_t First = S.find_first_not_of(" \t\r\n");
  if (First == std::string_view::npos)
    return std::string();
  const size_t Last = S.find_last_not_of(" \t\r\n");
  return std::string(S.substr(First, Last - First + 1));
}

/* Splits text at space, tab, CR and LF. */
class TTokenizer {
public:
  explicit TTokenizer(std::string Data) : FData(std::move(Data)) {}
  // Token is a view into the tokenizer's own copy of the text, so it must not be used after the
  // tokenizer is gone. At the end of the text the result is false and Token keeps its old value.
  bool Next(std::string_view &Token)
  {
    while (FPos < FData.size() && IsSeparator(FData[FPos]))
      ++FPos;
    if (FPos >= FData.size())
      return false;
    const size_t Start = FPos;
    while (FPos < FData.size() && !IsSeparator(FData[FPos]))
      ++FPos;
    Token = std::string_view(FData).substr(Start, FPos - Start);
    return true;
  }

private:
  static bool IsSeparator(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }
  std::string FData;
  size_t FPos = 0;
};

/* The integers of one <p> or <vcount>; a token that is no integer ends the data. */
class TIntegersParser {
public:
  explicit TIntegersParser(const TDOMElement &Element) : FTokens(Element.TextContent()) {}
  // Valid after Next has returned true.
  Integer Current = 0;
  bool Next()
  {
    if (FEnded)
      return false;
    std::string_view Token;
    if (!FTokens.Next(Token)) {
      FEnded = true;
      return false;
    }
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over:
    // "+5" reads as 5.
    const char *First = Token.data();
    if (!Token.empty() && Token[0] == '+')
      ++First;
    const auto [Ptr, Ec] = std::from_chars(First, Token.data() + Token.size(), Current);
    // The whole token has to be consumed. "3.5" stops at the point, warns, and ends the data;
    // FEnded then makes later calls return false, so values after a bad one cannot shift into its
    // place.
    if (Ec != std::errc() || Ptr != Token.data() + Token.size()) {
      WriteWarning(Category, "Invalid integer: \"" + std::string(Token) + "\" is an invalid integer");
      FEnded = true;
      return false;
    }
    return true;
  }

private:
  TTokenizer FTokens;
  bool FEnded = false;
};

TDOMElement Child(const TDOMElement &Element, const std::string &Name)
{
  return Element.ChildElement(Name, false, true);
}

// A missing attribute and an empty one look the same to the caller.
std::string Attr(const TDOMElement &Element, const std::string &Name)
{
  return Element.AttributeStringDef(Name, "");
}

/* The url attribute without its leading "#"; false when it does not start with "#". */
bool HashUrl(const TDOMElement &Element, std::string &Id)
{
  std::string Url;
  // "#cube" gives the id "cube". A lone "#" succeeds with an empty id, which the name searches
  // treat as not found.
  if (!Element.AttributeString("url", Url) || Url.empty() || Url[0] != '#')
    return false;
  Id = Url.substr(1);
  return true;
}

void WarnMissingUrl(const TDOMElement &Element)
{
  WriteWarningFormat(Category, "Element <%s> missing url attribute (that has to start with #)",
                     {Element.TagNameUtf8()});
}

std::string ReadChildText(const TDOMElement &Element, const std::string &Name)
{
  const TDOMElement C = Child(Element, Name);
  return C ? C.TextContent() : std::string();
}

// Value is written just on success, so callers can preset a default and ignore the result. Missing
// elements and unreadable numbers are both quiet failures.
bool ReadChildFloat(const TDOMElement &Element, const std::string &Name, Single &Value)
{
  const TDOMElement C = Child(Element, Name);
  if (!C)
    return false;
  Single V;
  if (!TryStrToFloatWithDot(Trim(C.TextContent()), V))
    return false;
  Value = V;
  return true;
}

// Same contract as ReadChildFloat: on failure, including a conversion error, Value is left as it
// was.
bool ReadChildVector3(const TDOMElement &Element, const std::string &Name, TVector3 &Value)
{
  const TDOMElement C = Child(Element, Name);
  if (!C)
    return false;
  try {
    Value = Vector3FromString(C.TextContent());
    return true;
  } catch (const EConvertError &) {
    return false;
  }
}

Single FloatOf(const std::string &Text)
{
  return static_cast<Single>(StrToFloatWithDot(Trim(Text)));
}

// White with an empty Texture is the starting state. A non-empty Texture means that the parameter
// named a texture instead of a colour.
struct TColorOrTexture {
  TVector4 Color{1, 1, 1, 1};
  std::string Texture;
};

// A <color> child wins over a <texture> one. With a texture the colour stays white, so a diffuse
// texture is not tinted. Colour text that does not convert raises an exception that is not caught
// here.
TColorOrTexture ReadColorOrTexture(const TDOMElement &Element)
{
  TColorOrTexture Result;
  if (const TDOMElement C = Child(Element, "color"))
    Result.Color = Vector4FromString(C.TextContent());
  else if (const TDOMElement T = Child(Element, "texture"))
    Result.Texture = Attr(T, "texture");
  return Result;
}

TVector3 Rgb(const TVector4 &V)
{
  return TVector3(V[0], V[1], V[2]);
}

// A parameter without a <float> child counts as 1, not 0, which leaves the transparency product of
// the shaders unchanged.
Single ReadFloatValue(const TDOMElement &Element)
{
  const TDOMElement C = Child(Element, "float");
  return C ? FloatOf(C.TextContent()) : 1.0f;
}

// Converts <transparent> to X3D's sense, where 0 is opaque and 1 is invisible. With A_ONE an alpha
// of 0.25 gives 0.75; with RGB_ZERO the colour (0.2, 0.4, 0.6) gives 0.4. An unknown mode warns
// and gives 0.
Single ReadTransparent(const TDOMElement &Element)
{
  const std::string Mode = Element.AttributeStringDef("opaque", "A_ONE");
  const TVector4 Col = ReadColorOrTexture(Element).Color;
  if (Mode == "A_ONE")
    return std::clamp(1 - Col[3], 0.0f, 1.0f);
  if (Mode == "RGB_ZERO")
    return (Col[0] + Col[1] + Col[2]) / 3;
  WriteWarningUncategorizedFormat("Invalid Collada opaque mode \"%s\"", {Mode});
  return 0;
}

/* The 16 numbers of a <matrix> or <bind_shape_matrix>, row by row; missing entries
   stay those of the identity. */
TMatrix4 ReadMatrix(const TDOMElement &Element)
{
  TMatrix4 M = TMatrix4::Identity();
  TTokenizer Tokens(Element.TextContent());
  for (Integer Row = 0; Row < 4; ++Row)
    for (Integer Column = 0; Column < 4; ++Column) {
      std::string_view Token;
      if (!Tokens.Next(Token)) {
        WriteWarning(Category, "Matrix (<matrix> or <bind_shape_matrix> element) has not enough items");
        break;
      }
      // The text runs along rows, while Data is indexed by column first. The fourth number, the x
      // translation, therefore lands in Data[3][0].
      M.Data[Column][Row] = static_cast<Single>(StrToFloatWithDot(Token));
    }
  return M;
}

/* The viewing matrix of <lookat>; the identity when its data runs short. */
TMatrix4 ReadLookAt(const TDOMElement &Element)
{
  // Nine numbers: the eye, the point looked at and the up direction. A short list is rejected as a
  // whole, since part of a view direction has no meaning.
  TTokenizer Tokens(Element.TextContent());
  Single V[9];
  for (Single &Item : V) {
    std::string_view Token;
    if (!Tokens.Next(Token)) {
      WriteWarning(Category, "Unexpected end of data of <lookat>");
      return TMatrix4::Identity();
    }
    Item = static_cast<Single>(StrToFloatWithDot(Token));
  }
  return LookAtMatrix(TVector3(V[0], V[1], V[2]), TVector3(V[3], V[4], V[5]), TVector3(V[6], V[7], V[8]));
}

// One <source> of a mesh: its numbers and the accessor that tells how to cut them into vectors.
// The Assign methods look up the named parameters, let Prepare decide how many vectors there are,
// and fetch the values through Component.
struct TColladaSource {
  std::string Name;
  std::vector<Single> Floats;
  // Names of the accessor's float parameters; the position in this list is the component's place
  // within one vector.
  std::vector<std::string> Params;
  // These stay 0 when the source has no accessor. Params is then empty too, so Prepare refuses the
  // source.
  Integer Count = 0, Stride = 0, Offset = 0;

  Integer ParamIndex(const std::string &Name) const
  {
    const auto It = std::find(Params.begin(), Params.end(), Name);
    return It == Params.end() ? -1 : Integer(It - Params.begin());
  }

  /* Fills Indexes (component indexes) and the vector count; false when the accessor
     or its data is incomplete. Every read position is then inside Floats. */
  bool Prepare(std::vector<Integer> &Indexes, Int64 &VectorCount) const
  {
    bool Valid = true;
    // An index of -1 marks a parameter the accessor does not have. The count is then 0 and the
    // result false; the callers have already warned with the parameter's name.
    for (Integer I : Indexes)
      if (I < 0)
        Valid = false;
    VectorCount = 0;
    if (!Valid)
      return false;
    Int64 FloatCount = Int64(Floats.size());
    if (Count < 0 || Stride < 0 || Offset < 0) {
      WriteWarningFormat(Category,
                         "<accessor> with a negative count, stride or offset (%d, %d, %d), ignoring it",
                         {Int64(Count), Int64(Stride), Int64(Offset)});
      return false;
    }
    // Numbers needed up to the last component of the last vector. Count 4, Stride 3, Offset 0 and
    // a largest index of 2 need 3 * 3 + 0 + 2 + 1 = 12. Int64 keeps large attributes from
    // overflowing the product.
    const Int64 MaxIndex = *std::max_element(Indexes.begin(), Indexes.end());
    const Int64 Required = (Int64(Count) - 1) * Stride + Offset + MaxIndex + 1;
    Int64 UseStride = Stride;
    bool Result = true;
    // With a stride of 0 the requirement does not grow with Count, so a huge count would pass the
    // first test. The second test limits it: Count 1000000 with 3 floats falls through to the
    // shortened count.
    if (FloatCount < Required || (Stride == 0 && Count > FloatCount)) {
      if (FloatCount < Required)
        WriteWarningFormat(Category,
                           "<accessor> count requires at least %d float values in <float_array>, but only "
                           "%d are available",
                           {Required, FloatCount});
      // Falls back to the vectors that fit, with components taken in plain order from 0. Ten
      // floats with stride 3 and no offset give 3 vectors. The result is false although the list
      // is not empty.
      UseStride = std::max<Int64>(Stride, 1);
      for (size_t I = 0; I < Indexes.size(); ++I)
        Indexes[I] = Integer(I);
      VectorCount = std::max<Int64>((FloatCount - Offset) / UseStride, 0);
      Result = false;
    } else
      VectorCount = Count;
    // The last vectors may still reach past Floats (a stride below the component
    // count); such components read as 0 in Component.
    return Result;
  }

  // Vector 2 with stride 3, offset 1 and index 0 reads position 7. A stride of 0 is taken as 1,
  // and positions outside the data read as 0, so this cannot run past Floats.
  Single Component(Int64 Vector, Integer Index) const
  {
    const Int64 Stride1 = std::max<Int64>(Stride, 1);
    const Int64 Pos = Vector * Stride1 + Offset + Index;
    return Pos >= 0 && Pos < Int64(Floats.size()) ? Floats[size_t(Pos)] : 0;
  }

  // Used for positions and normals. For positions the result becomes FMeshCoordinateValid, so a
  // shortened list still gives points but false, and the mesh's normals, texture coordinates and
  // colours are then left out.
  bool AssignToVector3List(TVector3List &List) const
  {
    std::vector<Integer> Indexes{ParamIndex("X"), ParamIndex("Y"), ParamIndex("Z")};
    static const char *const Names[3] = {"X", "Y", "Z"};
    for (Integer I = 0; I < 3; ++I)
      if (Indexes[I] < 0)
        WriteWarningFormat(Category, "Missing \"%s\" parameter (for 3D vector) in this <source>", {Names[I]});
    Int64 N;
    const bool Result = Prepare(Indexes, N);
    // Nothing usable: the list is emptied, so that face indexes into it count as out of range
    // later.
    if (N == 0 && !Result) {
      List.SetCount(0);
      return false;
    }
    List.SetCount(N);
    for (Int64 I = 0; I < N; ++I)
      List[I] = TVector3(Component(I, Indexes[0]), Component(I, Indexes[1]), Component(I, Indexes[2]));
    return Result;
  }

  /* Colours from the R, G, B (and A, for a list of 4-component vectors) parameters; false
     when the accessor or its data is incomplete. */
  template <class TList> bool AssignToColorList(TList &List, Integer Components) const
  {
    // Components must match the list's vector size, 3 or 4, because the loop below writes that
    // many items into each element. Asking for 4 without an "A" parameter gives an empty list.
    std::vector<Integer> Indexes{ParamIndex("R"), ParamIndex("G"), ParamIndex("B")};
    if (Components == 4)
      Indexes.push_back(ParamIndex("A"));
    static const char *const Names[4] = {"R", "G", "B", "A"};
    for (size_t I = 0; I < Indexes.size(); ++I)
      if (Indexes[I] < 0)
        WriteWarningFormat(Category, "Missing \"%s\" parameter (for a colour) in this <source>", {Names[I]});
    Int64 N;
    const bool Result = Prepare(Indexes, N);
    List.SetCount(N);
    for (Int64 I = 0; I < N; ++I)
      for (Integer C = 0; C < Components; ++C)
        List[I][C] = Component(I, Indexes[size_t(C)]);
    return Result;
  }

  // Each coordinate is looked up on its own, S before U and T before V, so sources using either
  // naming work. Further parameters, such as a third coordinate, are ignored.
  bool AssignToVector2List(TVector2List &List) const
  {
    Integer S = ParamIndex("S");
    if (S < 0)
      S = ParamIndex("U");
    Integer T = ParamIndex("T");
    if (T < 0)
      T = ParamIndex("V");
    if (S < 0)
      WriteWarning(Category,
                   "Missing \"S\" or \"U\" parameter (1st component of 2D tex coord) in this <source>");
    if (T < 0)
      WriteWarning(Category,
                   "Missing \"T\" or \"V\" parameter (2nd component of 2D tex coord) in this <source>");
    std::vector<Integer> Indexes{S, T};
    Int64 N;
    const bool Result = Prepare(Indexes, N);
    List.SetCount(N);
    for (Int64 I = 0; I < N; ++I)
      List[I] = TVector2(Component(I, Indexes[0]), Component(I, Indexes[1]));
    return Result;
  }
};

// -1 means that no index was read. A default object has -1 throughout, and EndPolygon uses it as
// the face separator.
struct TColladaVertexIndex {
  Integer Vertex = -1, TexCoord = -1, Normal = -1, Color = -1;
};

// X3DGeometry is a plain pointer. The node belongs to the shapes that use it, and Release frees it
// when no shape does.
struct TColladaPrimitive {
  std::string Material;
  TAbstractGeometryNode *X3DGeometry = nullptr;
};

struct TColladaGeometry {
  std::string Name;
  std::vector<TColladaPrimitive> Primitives;
};

// What is kept of a controller: the geometry it deforms and the matrix that places it in the bind
// pose. Joints and weights are not read, so an instance shows the undeformed mesh.
struct TColladaController {
  std::string Name, Source;
  TMatrix4 BindShapeMatrix = TMatrix4::Identity();
  bool BindShapeMatrixIdentity = true;
};

// A library node that may be read before its turn, when another one instances it. Used is set
// before the reading starts, so that no entry is read twice.
struct TNodeAvailableInLibrary {
  TDOMElement Element;
  bool Used = false;
};

/* Reading state of one primitive element. */
struct TColladaIndexes {
  std::unique_ptr<TIntegersParser> Parser;
  // Exactly one of Faces and Lines is set, by ReadPrimitiveCommon; the other one stays null and
  // tells the kinds apart.
  TIndexedFaceSetNode *Faces = nullptr;
  TIndexedLineSetNode *Lines = nullptr;
  // InputsCount is the number of values in <p> for one vertex. The offsets say which of them is
  // which index, and -1 means that the primitive has no such input.
  Integer InputsCount = 0, VertexOffset = 0, TexCoordOffset = -1, NormalOffset = -1, ColorOffset = -1;

  void BeginP(const TDOMElement &Element) { Parser = std::make_unique<TIntegersParser>(Element); }

  // Reads the values of one vertex. With vertex, normal and texture offsets 0, 1 and 2, the text
  // "5 7 2" gives Vertex 5, Normal 7 and TexCoord 2. False on the first value is a normal end;
  // later it means a cut-off vertex and warns.
  bool ReadVertex(TColladaVertexIndex &I)
  {
    I = TColladaVertexIndex();
    if (!Parser)
      return false;
    for (Integer K = 0; K < InputsCount; ++K) {
      if (!Parser->Next()) {
        if (K != 0)
          WriteWarning(Category, "Indexes in <p> suddenly end, in the middle of a vertex");
        return false;
      }
      // Every input at this offset takes the value.
      if (K == VertexOffset)
        I.Vertex = Parser->Current;
      if (K == TexCoordOffset)
        I.TexCoord = Parser->Current;
      if (K == NormalOffset)
        I.Normal = Parser->Current;
      if (K == ColorOffset)
        I.Color = Parser->Current;
    }
    // Without inputs no value is consumed, so returning true would keep the callers' loops running
    // forever.
    return InputsCount > 0;
  }

  // Appends one item to the index list of each input in use, even where the index is -1. That
  // keeps the lists the same length, which DropBadFaces depends on. Line sets take just the vertex
  // index.
  void AddVertex(const TColladaVertexIndex &I)
  {
    if (Faces) {
      Faces->FdCoordIndex->Items().Add(I.Vertex);
      if (TexCoordOffset != -1)
        Faces->FdTexCoordIndex->Items().Add(I.TexCoord);
      if (NormalOffset != -1)
        Faces->FdNormalIndex->Items().Add(I.Normal);
      if (ColorOffset != -1)
        Faces->FdColorIndex->Items().Add(I.Color);
    } else
      Lines->FdCoordIndex->Items().Add(I.Vertex);
  }

  bool ReadAddVertex()
  {
    TColladaVertexIndex I;
    const bool Result = ReadVertex(I);
    if (Result)
      AddVertex(I);
    return Result;
  }

  // The all -1 vertex adds X3D's end-of-face mark to the index lists in use at once, so they stay
  // parallel.
  void EndPolygon() { AddVertex(TColladaVertexIndex()); }
};

/* One load: the state shared by all reading steps. The destructor releases what the
   result does not use, before the result root itself (declared first) goes. */
class TColladaReader {
public:
  TColladaReader(const std::string &BaseUrl) : FBaseUrl(BaseUrl) {}
  // Covers the case where Load raises. After a normal load the lists are already empty and the
  // second Release does nothing.
  ~TColladaReader() { Release(); }

  TX3DRootNode *Load(TStream &Stream);

private:
  TX3DNodeOwner<TX3DRootNode> FRoot;
  std::string FBaseUrl;
  // True for versions 1.4.x and 1.5.x. It decides whether materials refer to effects or carry
  // their own shader, and whether <scene> instances a visual scene or holds the nodes itself.
  bool FVersion14 = false;
  // Holds the appearances, both from effects and from the materials of older files. FMaterials
  // just points into this list, so an entry must not be removed while materials are still looked
  // up.
  std::vector<std::unique_ptr<TAppearanceNode, TX3DNodeFreer>> FEffects;
  std::map<std::string, TAppearanceNode *> FMaterials;
  std::vector<TImageTextureNode *> FImages;
  // Held by pointer so that a geometry stays at its address while the vector grows.
  std::vector<std::unique_ptr<TColladaGeometry>> FGeometries;
  std::vector<TColladaController> FControllers;
  std::vector<TX3DNode *> FCameras, FLights, FVisualScenes;
  // Parent of the nodes read from <library_nodes>. They are kept under a Switch, so they are not
  // shown by themselves, yet can be found by name and shared by instances.
  TSwitchNode *FLibraryNodesSwitch = nullptr;
  // Points at a local list of ReadLibraryNodes and is null outside that call, which is how
  // ReadInstanceNode knows whether nodes can still be read on demand.
  std::vector<TNodeAvailableInLibrary> *FNodesAvailable = nullptr;
  /* Transforms of the <node> elements being read, innermost last. */
  std::vector<TX3DNode *> FNodesBeingRead;
  bool FWarnedBadIndex = false;

  // Per mesh.
  std::vector<TColladaSource> FSources;
  TCoordinateNode *FMeshCoordinate = nullptr;
  // False when the positions were missing or incomplete. Normals, texture coordinates and colours
  // are then not attached.
  bool FMeshCoordinateValid = false;
  // The node made last, named after its source id. Primitives that name the same source share it;
  // a different source replaces it.
  TTextureCoordinateNode *FMeshTexCoord = nullptr;
  TNormalNode *FMeshNormal = nullptr;
  /* The per-vertex colours of the mesh (from its first COLOR input with a source). */
  TAbstractColorNode *FMeshColor = nullptr;
  /* The source of the COLOR input of <vertices>, empty when none. */
  std::string FVerticesColor;
  bool FDoubleSided = false;

  // Per effect.
  std::map<std::string, TAbstractTextureNode *> FSurfaces, FSamplers2D;

  void Release();
  // Gives new nodes the base URL against which their relative URLs resolve. FBaseUrl therefore has
  // to be final before the first node is made.
  template <class T> T *Named(const std::string &Name) { return T::Create(Name, FBaseUrl); }

  // An empty name never matches, though an image may have an empty id. With duplicate ids the
  // first one in the file wins.
  TImageTextureNode *FindImage(const std::string &Name) const
  {
    if (Name.empty())
      return nullptr;
    for (TImageTextureNode *I : FImages)
      if (I->X3DName() == Name)
        return I;
    return nullptr;
  }
  static TX3DNode *FindName(const std::vector<TX3DNode *> &List, const std::string &Name)
  {
    if (Name.empty())
      return nullptr;
    for (TX3DNode *N : List)
      if (N->X3DName() == Name)
        return N;
    return nullptr;
  }
  TAppearanceNode *FindEffect(const std::string &Id) const
  {
    for (const auto &E : FEffects)
      if (E->X3DName() == Id)
        return E.get();
    return nullptr;
  }
  TColladaGeometry *FindGeometry(const std::string &Id) const
  {
    for (const auto &G : FGeometries)
      if (G->Name == Id)
        return G.get();
    return nullptr;
  }

  // Images, effects, materials.
  void ReadLibraryImages(const TDOMElement &Library);
  void ReadEffect(const TDOMElement &Element);
  void ReadNewParam(const TDOMElement &Element);
  void ReadTechnique(const TDOMElement &Element, TAppearanceNode &Appearance, TMaterialNode &Material);
  void ReadConstantShader(const TDOMElement &Shader, TAppearanceNode &Appearance);
  TAbstractTextureNode *FindTexture(const std::string &Name, const char *Tag);
  void ReadLibraryMaterials(const TDOMElement &Library);
  void ReadMaterialShader(const std::string &Id, const TDOMElement &Element);
  void ReadLibrary(const TDOMElement &Element);

  // Geometry.
  void ReadLibraryGeometries(const TDOMElement &Library);
  void ReadGeometry(const TDOMElement &Element);
  void ReadSource(const TDOMElement &Element);
  void ReadVertices(const TDOMElement &Element);
  void ReadColorInput(const TDOMElement &Input, TColladaIndexes &Result);
  bool AttachColor(const std::string &Id, TColladaIndexes &Result);
  TColladaIndexes ReadPrimitiveCommon(TColladaGeometry &Geometry, const TDOMElement &Element);
  void ReadPrimitive(TColladaGeometry &Geometry, const TDOMElement &Element);
  void DropBadFaces(TColladaIndexes &Indexes);
  void ReadInstanceGeometry(TAbstractGroupingNode &Current, const TDOMElement &Element);
  void AddGeometryInstance(TAbstractGroupingNode &Parent, const TColladaGeometry &Geometry,
                           const TDOMElement &InstanceElement);
  TAppearanceNode *MaterialToAppearance(std::string Name, const TDOMElement &InstanceElement);

  // Scene.
  void ReadLibraryVisualScenes(const TDOMElement &Library);
  void ReadScene(const TDOMElement &Element);
  void ReadNodesSequence(TAbstractGroupingNode &Group, const TDOMElement &Element);
  void ReadNodeElement(TAbstractGroupingNode &Parent, const TDOMElement &Element);
  void ReadInstanceFromList(TAbstractGroupingNode &Current, const TDOMElement &Element,
                            const std::vector<TX3DNode *> &List);
  void ReadLibraryNodes(const TDOMElement &Library);
  void ReadInstanceNode(TAbstractGroupingNode &Current, const TDOMElement &Element);
  void ReadLibraryCameras(const TDOMElement &Library);
  void ReadLibraryLights(const TDOMElement &Library);
  void ReadLibraryControllers(const TDOMElement &Library);
  void ReadInstanceController(TAbstractGroupingNode &Current, const TDOMElement &Element);
};

// Drops the reader's hold on all nodes; those in use by the scene stay. Images go while the
// appearances that may refer to them still exist, and the material map is emptied before the
// effects it points into. Cleared lists make a second call harmless.
void TColladaReader::Release()
{
  for (TImageTextureNode *I : FImages)
    I->FreeIfUnused();
  FImages.clear();
  FMaterials.clear();
  FEffects.clear();
  for (const auto &G : FGeometries)
    for (TColladaPrimitive &P : G->Primitives)
      P.X3DGeometry->FreeIfUnused();
  FGeometries.clear();
  for (std::vector<TX3DNode *> *List : {&FVisualScenes, &FLights, &FCameras}) {
    for (TX3DNode *N : *List)
      N->FreeIfUnused();
    List->clear();
  }
  FControllers.clear();
}

// Builds the scene in FRoot and gives it up in the last line. The order of steps matters: version
// and base come first, as the readers depend on them, then images before effects and effects
// before materials.
TX3DRootNode *TColladaReader::Load(TStream &Stream)
{
  TXMLDocument Doc;
  Doc.LoadFromStream(Stream);
  const TDOMElement Top = Doc.DocumentElement();
  Check(Top && Top.TagNameUtf8() == "COLLADA", "Root node of Collada file must be <COLLADA>");

  std::string Version;
  // "1.4.1" and "1.5.0" qualify. Other versions, and a missing one, are read by the rules for
  // older files.
  if (Top.AttributeString("version", Version))
    FVersion14 = HasPrefix("1.4.", Version, true) || HasPrefix("1.5.", Version, true);
  else
    WriteWarning(Category, "<COLLADA> element misses \"version\" attribute");

  std::string Base;
  // The base is itself checked as a reference from the file's own URL. A refused one is ignored
  // with a warning, and references resolve against the file.
  if (Top.AttributeString("base", Base) && !Base.empty()) {
    const std::string Combined = ModelRelativeReference(FBaseUrl, Base);
    if (Combined.empty())
      WriteWarningFormat(Category, "Base \"%s\" refused (%s), ignoring",
                         {Base, ModelReferenceRefusal(FBaseUrl, Base)});
    else
      FBaseUrl = Combined;
  }

  FRoot.reset(TX3DRootNode::Create("", FBaseUrl));
  FRoot->HasForceVersion = true;
  FRoot->ForceVersion = X3DVersion;

  if (const TDOMElement E = Child(Top, "library_images"))
    ReadLibraryImages(E);
  if (const TDOMElement E = Child(Top, "library_effects")) {
    auto It = E.ChildrenIteratorNamed("effect");
    while (It->GetNext())
      ReadEffect(It->Current());
  }

  // The passes make the order of elements across them irrelevant: geometries, lights, cameras and
  // controllers are known before library nodes instance them, and library nodes before the visual
  // scenes do. Within a pass the elements are taken in file order.
  for (Integer Pass = 1; Pass <= 3; ++Pass) {
    auto It = Top.ChildrenIterator();
    while (It->GetNext()) {
      const TDOMElement &E = It->Current();
      const std::string Tag = E.TagNameUtf8();
      if (Pass == 1) {
        if (Tag == "library")
          ReadLibrary(E);
        else if (Tag == "library_materials")
          ReadLibraryMaterials(E);
        else if (Tag == "library_geometries")
          ReadLibraryGeometries(E);
        else if (Tag == "library_cameras")
          ReadLibraryCameras(E);
        else if (Tag == "library_lights")
          ReadLibraryLights(E);
        else if (Tag == "library_controllers")
          ReadLibraryControllers(E);
      } else if (Pass == 2) {
        if (Tag == "library_nodes")
          ReadLibraryNodes(E);
      } else {
        if (Tag == "library_visual_scenes")
          ReadLibraryVisualScenes(E);
        else if (Tag == "scene")
          ReadScene(E);
      }
    }
  }

  FRoot->Meta.SetValueKeepPrevious("source", ExtractUriName(FBaseUrl));
  FRoot->Meta.SetValue("source-collada-version", Version);
  // Runs while FRoot still holds the scene, so the nodes that it uses are not taken for unused
  // ones.
  Release();
  return FRoot.release();
}

// Images, effects and materials ------------------------------------------------------

void TColladaReader::ReadLibraryImages(const TDOMElement &Library)
{
  auto It = Library.ChildrenIteratorNamed("image");
  while (It->GetNext()) {
    const TDOMElement &E = It->Current();
    std::string Id;
    // Without an id nothing could refer to the image, so no node is made.
    if (!E.AttributeString("id", Id))
      continue;
    // Registered before its URL is looked at. An image with an empty or refused URL can still be
    // found by effects, so it does not cause a second warning about a missing image.
    TImageTextureNode *Image = Named<TImageTextureNode>(Id);
    FImages.push_back(Image);
    std::string Url = ReadChildText(E, "init_from");
    if (Url.empty())
      continue;
    if (const std::string Refusal = ModelReferenceRefusal(FBaseUrl, Url); !Refusal.empty()) {
      WriteWarningFormat(Category, "Image \"%s\" refused (%s), ignoring", {Url, Refusal});
      continue;
    }
    // Paths written with backslashes, such as "maps\wood.png", become valid URL paths.
    std::replace(Url.begin(), Url.end(), '\\', '/');
    Image->SetUrl(std::span<const std::string>(&Url, 1));
  }
}

// The appearance gets a default material at once, so an effect without a common profile is still
// usable by materials. Parameters and techniques are read in file order: a <newparam> has to stand
// before the technique that uses it.
void TColladaReader::ReadEffect(const TDOMElement &Element)
{
  TAppearanceNode *Appearance = Named<TAppearanceNode>(Attr(Element, "id"));
  FEffects.emplace_back(Appearance);
  TMaterialNode *Material = Named<TMaterialNode>("");
  Appearance->SetMaterial(Material);
  const TDOMElement Profile = Child(Element, "profile_COMMON");
  if (!Profile)
    return;
  // Parameter names are local to one effect. Without clearing, an effect could pick up a sampler
  // of the one before it.
  FSurfaces.clear();
  FSamplers2D.clear();
  auto It = Profile.ChildrenIterator();
  while (It->GetNext()) {
    const std::string Tag = It->Current().TagNameUtf8();
    if (Tag == "technique")
      ReadTechnique(It->Current(), *Appearance, *Material);
    else if (Tag == "newparam")
      ReadNewParam(It->Current());
  }
  FSurfaces.clear();
  FSamplers2D.clear();
}

// Resolves half of the chain from shader to image. A sampler names a surface and a surface names
// an image: with sampler "s" on surface "f" on image "wood", FSamplers2D["s"] ends up pointing at
// the node "wood". The surface must be declared before its sampler.
void TColladaReader::ReadNewParam(const TDOMElement &Element)
{
  std::string Sid;
  if (!Element.AttributeString("sid", Sid))
    return;
  if (const TDOMElement Surface = Child(Element, "surface")) {
    const std::string Name = ReadChildText(Surface, "init_from");
    if (TImageTextureNode *Image = FindImage(Name))
      FSurfaces[Sid] = Image;
    else
      WriteWarningFormat(Category, "<surface> refers to missing image name \"%s\"", {Name});
  } else if (const TDOMElement Sampler = Child(Element, "sampler2D")) {
    const std::string Name = ReadChildText(Sampler, "source");
    const auto Found = FSurfaces.find(Name);
    if (Found != FSurfaces.end())
      FSamplers2D[Sid] = Found->second;
    else
      WriteWarningFormat(Category, "<sampler2D> refers to missing surface name \"%s\"", {Name});
  }
}

/* The texture a shader parameter (<Tag>) names: a sampler of the effect, else an image of the
   same id (with a warning); nil with a warning when there is neither. */
TAbstractTextureNode *TColladaReader::FindTexture(const std::string &Name, const char *Tag)
{
  const auto Found = FSamplers2D.find(Name);
  if (Found != FSamplers2D.end())
    return Found->second;
  if (TImageTextureNode *Image = FindImage(Name)) {
    WriteWarningFormat(
        Category,
        "<%s> texture refers to missing sampler2D name \"%s\". Found <image> with the same id, "
        "will use it",
        {Tag, Name});
    return Image;
  }
  WriteWarningFormat(Category, "<%s> texture refers to missing sampler2D name \"%s\"", {Tag, Name});
  return nullptr;
}

/* The unlit shading model: an UnlitMaterial whose colour is the emission (black when
   absent, as the shading model's default; a texture there is its emissive texture), with
   the transparency of the lit models. */
void TColladaReader::ReadConstantShader(const TDOMElement &Shader, TAppearanceNode &Appearance)
{
  TUnlitMaterialNode *Material = Named<TUnlitMaterialNode>("");
  // Takes the place of the lit material that ReadEffect attached to the appearance.
  Appearance.SetMaterial(Material);
  Material->SetEmissiveColor(TVector3(0, 0, 0));
  Single Transparency = 1;
  bool TransparencySeen = false;
  auto It = Shader.ChildrenIterator();
  while (It->GetNext()) {
    const TDOMElement &E = It->Current();
    const std::string Tag = E.TagNameUtf8();
    if (Tag == "emission") {
      const TColorOrTexture Value = ReadColorOrTexture(E);
      if (Value.Texture.empty())
        Material->SetEmissiveColor(Rgb(Value.Color));
      else if (auto *Texture =
                   dynamic_cast<TAbstractSingleTextureNode *>(FindTexture(Value.Texture, "emission"))) {
        // White leaves the texture's colours unchanged, where the black set above would multiply
        // them away.
        Material->SetEmissiveColor(TVector3(1, 1, 1));
        Material->SetEmissiveTexture(Texture);
      }
    } else if (Tag == "transparent") {
      Transparency *= ReadTransparent(E);
      TransparencySeen = true;
    } else if (Tag == "transparency") {
      Transparency *= ReadFloatValue(E);
      TransparencySeen = true;
    }
  }
  // When neither element was present the node keeps its own default, since the starting product of
  // 1 would make the surface invisible.
  if (TransparencySeen)
    Material->SetTransparency(Transparency);
}

// Phong, blinn and lambert are read alike: parameters that a model lacks are simply absent. The
// first of them found is used, and <constant> matters just when there is none.
void TColladaReader::ReadTechnique(const TDOMElement &Element, TAppearanceNode &Appearance,
                                   TMaterialNode &Material)
{
  TDOMElement Shader = Child(Element, "phong");
  if (!Shader)
    Shader = Child(Element, "blinn");
  if (!Shader)
    Shader = Child(Element, "lambert");
  if (!Shader) {
    if (const TDOMElement Constant = Child(Element, "constant"))
      ReadConstantShader(Constant, Appearance);
    return;
  }
  Single Transparency = 1;
  bool TransparencySeen = false;
  auto It = Shader.ChildrenIterator();
  while (It->GetNext()) {
    const TDOMElement &E = It->Current();
    const std::string Tag = E.TagNameUtf8();
    if (Tag == "emission")
      Material.SetEmissiveColor(Rgb(ReadColorOrTexture(E).Color));
    else if (Tag == "ambient") {
      const TVector4 Col = ReadColorOrTexture(E).Color;
      // X3D has one ambient factor instead of an ambient colour, so the mean of the three channels
      // is used: (0.1, 0.2, 0.3) gives 0.2.
      Material.SetAmbientIntensity((Col[0] + Col[1] + Col[2]) / 3);
    } else if (Tag == "diffuse") {
      const TColorOrTexture Value = ReadColorOrTexture(E);
      // Set even when there is a texture. The colour is then the white default, and FindTexture
      // may still return null, which leaves a plain white surface.
      Material.SetDiffuseColor(Rgb(Value.Color));
      if (!Value.Texture.empty())
        if (TAbstractTextureNode *Texture = FindTexture(Value.Texture, "diffuse"))
          Appearance.SetTexture(Texture);
    } else if (Tag == "specular")
      Material.SetSpecularColor(Rgb(ReadColorOrTexture(E).Color));
    else if (Tag == "shininess")
      Material.SetShininess(ReadFloatValue(E) * 0.0078125f);
    else if (Tag == "reflective")
      ReadColorOrTexture(E);
    else if (Tag == "reflectivity")
      Material.SetMirror(ReadFloatValue(E));
    else if (Tag == "transparent") {
      // <transparent> and <transparency> multiply into one product, so their order does not
      // matter. If both give 0.5, the result is 0.25.
      Transparency *= ReadTransparent(E);
      TransparencySeen = true;
    } else if (Tag == "transparency") {
      Transparency *= ReadFloatValue(E);
      TransparencySeen = true;
    } else if (Tag == "index_of_refraction")
      ReadFloatValue(E);
  }
  if (TransparencySeen)
    Material.SetTransparency(Transparency);
}

// In newer files a material is just another name for an effect, and several materials may share
// one appearance. Effects must already be loaded. Older files carry the shader inside the
// material, so ReadMaterialShader builds a new appearance for each.
void TColladaReader::ReadLibraryMaterials(const TDOMElement &Library)
{
  auto It = Library.ChildrenIteratorNamed("material");
  while (It->GetNext()) {
    const TDOMElement &E = It->Current();
    const std::string Id = Attr(E, "id");
    if (!FVersion14) {
      ReadMaterialShader(Id, E);
      continue;
    }
    if (Id.empty())
      continue;
    const TDOMElement Instance = Child(E, "instance_effect");
    std::string EffectId;
    if (!Instance || !HashUrl(Instance, EffectId))
      continue;
    if (TAppearanceNode *Effect = FindEffect(EffectId))
      FMaterials[Id] = Effect;
    else
      WriteWarningFormat(Category, "Material \"%s\" references non-existing effect \"%s\"", {Id, EffectId});
  }
}

namespace {

// Warns when the type is missing or different. The readers below then give 0 or black, and that
// value is still set on the material instead of leaving its default.
bool CheckParamType(const TDOMElement &Param, const std::string &Type)
{
  std::string Actual;
  if (!Param.AttributeString("type", Actual)) {
    WriteWarning(Category, "<param> has no type attribute");
    return false;
  }
  if (Actual != Type) {
    WriteWarningFormat(Category, "Expected <param> with type \"%s\"", {Type});
    return false;
  }
  return true;
}

Single ReadParamFloat(const TDOMElement &Param)
{
  return CheckParamType(Param, "float") ? FloatOf(Param.TextContent()) : 0;
}

TVector3 ReadParamVector3(const TDOMElement &Param)
{
  return CheckParamType(Param, "float3") ? Vector3FromString(Param.TextContent()) : TVector3(0, 0, 0);
}

} // namespace

// Registers the appearance before looking for the shader, so a material with an incomplete
// description is still found and shows with default properties.
void TColladaReader::ReadMaterialShader(const std::string &Id, const TDOMElement &Element)
{
  TAppearanceNode *Appearance = Named<TAppearanceNode>(Id);
  FEffects.emplace_back(Appearance);
  TMaterialNode *Material = Named<TMaterialNode>("");
  Appearance->SetMaterial(Material);
  FMaterials[Id] = Appearance;
  TDOMElement E = Element;
  // Goes down one level per name: shader, technique, pass, program. The parameters are children of
  // the innermost one.
  for (const char *Name : {"shader", "technique", "pass", "program"}) {
    E = Child(E, Name);
    if (!E)
      return;
  }
  auto It = E.ChildrenIteratorNamed("param");
  while (It->GetNext()) {
    const TDOMElement &Param = It->Current();
    std::string Name;
    if (!Param.AttributeString("name", Name))
      continue;
    if (Name == "EMISSION")
      Material->SetEmissiveColor(ReadParamVector3(Param));
    else if (Name == "AMBIENT") {
      const TVector3 V = ReadParamVector3(Param);
      Material->SetAmbientIntensity((V[0] + V[1] + V[2]) / 3);
    } else if (Name == "DIFFUSE")
      Material->SetDiffuseColor(ReadParamVector3(Param));
    else if (Name == "SPECULAR")
      Material->SetSpecularColor(ReadParamVector3(Param));
    else if (Name == "SHININESS")
      Material->SetShininess(ReadParamFloat(Param) * 0.0078125f);
    else if (Name == "REFLECTIVE")
      ReadParamVector3(Param);
    else if (Name == "REFLECTIVITY")
      Material->SetMirror(ReadParamFloat(Param));
    else if (Name == "TRANSPARENCY")
      Material->SetTransparency(ReadParamFloat(Param));
  }
}

// Older files use one <library> element with a type attribute where newer ones have a separate
// element for each kind. Types other than these two are ignored.
void TColladaReader::ReadLibrary(const TDOMElement &Element)
{
  const std::string Type = Attr(Element, "type");
  if (Type == "MATERIAL")
    ReadLibraryMaterials(Element);
  else if (Type == "GEOMETRY")
    ReadLibraryGeometries(Element);
}

// Geometry ---------------------------------------------------------------------------

void TColladaReader::ReadLibraryGeometries(const TDOMElement &Library)
{
  auto It = Library.ChildrenIteratorNamed("geometry");
  while (It->GetNext())
    ReadGeometry(It->Current());
}

namespace {

// Looks for extra / technique with profile "MAYA" / double_sided. A missing step, or text that is
// not a whole integer, means single-sided.
bool ReadDoubleSided(const TDOMElement &Element)
{
  const TDOMElement Extra = Child(Element, "extra");
  if (!Extra)
    return false;
  const TDOMElement Technique = Child(Extra, "technique");
  if (!Technique || Attr(Technique, "profile") != "MAYA")
    return false;
  const TDOMElement DoubleSided = Child(Technique, "double_sided");
  if (!DoubleSided)
    return false;
  const std::string Text = Trim(DoubleSided.TextContent());
  Integer Value = 0;
  const auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Ec != std::errc() || Ptr != Text.data() + Text.size())
    Value = 0;
  return Value != 0;
}

} // namespace

// Reads one mesh into a list of primitives that share coordinate nodes. The children are taken in
// file order, so sources must come before the <vertices> and primitives that name them.
void TColladaReader::ReadGeometry(const TDOMElement &Element)
{
  FDoubleSided = ReadDoubleSided(Element);
  // Added before the mesh is looked for. A geometry without <mesh> can still be instanced without
  // a warning and just adds no shapes.
  FGeometries.push_back(std::make_unique<TColladaGeometry>());
  TColladaGeometry &Geometry = *FGeometries.back();
  Geometry.Name = Attr(Element, "id");
  const TDOMElement Mesh = Child(Element, "mesh");
  if (!Mesh)
    return;
  // This state belongs to one mesh. Source ids are compared by name, so leftovers from an earlier
  // mesh could be taken for sources of this one.
  FMeshCoordinate = nullptr;
  FMeshTexCoord = nullptr;
  FMeshNormal = nullptr;
  FMeshColor = nullptr;
  FVerticesColor.clear();
  FMeshCoordinateValid = false;
  FSources.clear();
  // Released whatever happens: Coordinate and TextureCoordinate nodes no primitive uses.
  struct TMeshEnd {
    TColladaReader &R;
    ~TMeshEnd()
    {
      R.FSources.clear();
      if (R.FMeshCoordinate)
        R.FMeshCoordinate->FreeIfUnused();
      if (R.FMeshTexCoord)
        R.FMeshTexCoord->FreeIfUnused();
      if (R.FMeshNormal)
        R.FMeshNormal->FreeIfUnused();
      if (R.FMeshColor)
        R.FMeshColor->FreeIfUnused();
      R.FMeshCoordinate = nullptr;
      R.FMeshColor = nullptr;
      R.FMeshTexCoord = nullptr;
      R.FMeshNormal = nullptr;
    }
  } MeshEnd{*this};
  auto It = Mesh.ChildrenIterator();
  while (It->GetNext()) {
    const TDOMElement &E = It->Current();
    const std::string Tag = E.TagNameUtf8();
    if (Tag == "source")
      ReadSource(E);
    else if (Tag == "vertices")
      ReadVertices(E);
    else if (Tag == "polygons" || Tag == "polylist" || Tag == "triangles" || Tag == "trifans" ||
             Tag == "tristrips" || Tag == "lines" || Tag == "linestrips")
      ReadPrimitive(Geometry, E);
    else
      WriteWarningFormat(Category, "Element \"%s\" within <mesh> not supported", {Tag});
  }
}

// Reads the numbers of a source and the accessor that describes them. The source is added first,
// so one without data is still found by its id and then refused as incomplete when it is used.
void TColladaReader::ReadSource(const TDOMElement &Element)
{
  FSources.emplace_back();
  TColladaSource &Source = FSources.back();
  Source.Name = Attr(Element, "id");
  const TDOMElement Array = Child(Element, "float_array");
  if (!Array)
    return;
  Int64 N = 0;
  if (!Array.AttributeInt64("count", N))
    WriteWarning(Category, "<float_array> without a count attribute");
  // Raises instead of warning, so a negative count ends the load.
  if (N < 0)
    throw EConvertError(Format("<float_array> count %d is negative", {N}));
  const std::string ArrayId = Attr(Array, "id");
  // Grows as the numbers are read: the count never allocates by itself.
  TTokenizer Tokens(Array.TextContent());
  std::string_view Token;
  // Stops at the declared count: further numbers in the text are ignored.
  while (Int64(Source.Floats.size()) < N && Tokens.Next(Token))
    Source.Floats.push_back(static_cast<Single>(StrToFloatWithDot(Token)));
  if (Int64(Source.Floats.size()) < N) {
    WriteWarning(Category,
                 "Actual number of tokens in <float_array> less than declated in the count attribute");
    // A small shortfall is filled completely: 9 numbers with count 12 give 12. A count of a
    // billion with 3 numbers gives 3 * 2 + 1024 = 1030, so memory stays in proportion to the text.
    const Int64 Padded = std::min<Int64>(N, Int64(Source.Floats.size()) * 2 + MaxFloatArrayPadding);
    Source.Floats.resize(size_t(Padded), 0.0f);
  }

  TDOMElement Technique = Child(Element, "technique_common");
  if (!Technique)
    Technique = Child(Element, "technique");
  if (!Technique)
    return;
  const TDOMElement Accessor = Child(Technique, "accessor");
  if (!Accessor)
    return;
  if (!Accessor.AttributeInteger("count", Source.Count))
    WriteWarning(Category, "<accessor> has no count attribute");
  // Defaults for absent attributes. A missing count leaves 0, so the source then yields no
  // vectors.
  Source.Stride = Accessor.AttributeIntegerDef("stride", 1);
  Source.Offset = Accessor.AttributeIntegerDef("offset", 0);
  std::string AccessorSource;
  if (!Accessor.AttributeString("source", AccessorSource))
    WriteWarning(Category, "<accessor> has no source attribute");
  // Just a warning: the numbers of the array in this same source are used whatever the accessor
  // names.
  if (AccessorSource != "#" + ArrayId)
    WriteWarning(
        Category,
        "<accessor> source does not refer to <float_array> in the same <source>, this is not supported");
  auto It = Accessor.ChildrenIteratorNamed("param");
  while (It->GetNext()) {
    const TDOMElement &Param = It->Current();
    std::string Name, Type;
    if (!Param.AttributeString("name", Name))
      WriteWarning(Category, "Missing \"name\" of <param>");
    else if (!Param.AttributeString("type", Type))
      WriteWarning(Category, "Missing \"type\" of <param>");
    else if (Type != "float")
      WriteWarningFormat(Category, "<param> type \"%s\" is not supported", {Type});
    else
      Source.Params.push_back(Name);
  }
}

namespace {

// The pointer goes into the vector and becomes invalid when another source is added, so callers
// use it at once and do not keep it.
const TColladaSource *FindSource(const std::vector<TColladaSource> &Sources, const std::string &Name)
{
  for (const TColladaSource &S : Sources)
    if (S.Name == Name)
      return &S;
  return nullptr;
}

} // namespace

// Creates the coordinate node that the mesh's primitives share and fills it from the POSITION
// source. COLOR is just noted by id here, because colours need a face set to attach to.
void TColladaReader::ReadVertices(const TDOMElement &Element)
{
  if (FMeshCoordinate) {
    // A repeated element replaces the coordinates for the primitives that follow. Primitives read
    // earlier keep the old node, which is freed just when none uses it.
    WriteWarning(Category, "<vertices> specified multiple times within a geometry");
    FMeshCoordinate->FreeIfUnused();
    FMeshCoordinate = nullptr;
  }
  // The node takes the element's id as its name; ReadPrimitiveCommon compares a VERTEX input's
  // source with it.
  FMeshCoordinate = Named<TCoordinateNode>(Attr(Element, "id"));
  FMeshCoordinateValid = true;
  bool PositionFound = false;
  auto It = Element.ChildrenIteratorNamed("input");
  while (It->GetNext()) {
    const TDOMElement &Input = It->Current();
    const std::string SourceAttr = Attr(Input, "source");
    const std::string Semantic = Attr(Input, "semantic");
    if (SourceAttr.empty() || SourceAttr[0] != '#')
      continue;
    const std::string Id = SourceAttr.substr(1);
    // Colours per vertex: the first COLOR input, for the face primitives without their own.
    if (Semantic == "COLOR" && FVerticesColor.empty())
      FVerticesColor = Id;
    if (Semantic != "POSITION" || PositionFound)
      continue;
    if (const TColladaSource *S = FindSource(FSources, Id)) {
      FMeshCoordinateValid = S->AssignToVector3List(FMeshCoordinate->FdPoint->Items());
      // Set even when the source was incomplete, so a second POSITION input does not overwrite the
      // first.
      PositionFound = true;
      continue;
    }
    WriteWarningFormat(
        Category,
        "Source attribute (of <input> element within <vertices>) references non-existing source "
        "\"%s\"",
        {Id});
  }
  if (PositionFound)
    return;
  WriteWarning(
      Category,
      "<vertices> element has no <input> child with semantic=\"POSITION\" and some source attribute");
}

/* The first COLOR input of a face primitive: colours per vertex, indexed by the input's
   offset, RGBA when the source has an "A" parameter. Other COLOR inputs (further sets) are
   counted and otherwise ignored. */
void TColladaReader::ReadColorInput(const TDOMElement &Input, TColladaIndexes &Result)
{
  // The offset is stored before the checks, so a colour index is still recognised in the data when
  // the colours themselves cannot be attached.
  Result.ColorOffset = Input.AttributeIntegerDef("offset", Result.ColorOffset);
  if (!Result.Faces || !FMeshCoordinateValid)
    return;
  std::string SourceAttr;
  if (!Input.AttributeString("source", SourceAttr)) {
    WriteWarning(Category, "Missing source for <input> with semantic=\"COLOR\". We have color indexes, but "
                           "they will be ignored, since we have no actual colors");
    return;
  }
  AttachColor(!SourceAttr.empty() && SourceAttr[0] == '#' ? SourceAttr.substr(1) : SourceAttr, Result);
}

/* The face set's colours from the source Id (shared by the mesh's primitives naming it);
   false (with a warning) when there is no such source. */
bool TColladaReader::AttachColor(const std::string &Id, TColladaIndexes &Result)
{
  // A node of the same name is reused as it is. Otherwise a new one replaces it, and the old one
  // lives on just if an earlier primitive uses it.
  if (!FMeshColor || FMeshColor->X3DName() != Id) {
    const TColladaSource *S = FindSource(FSources, Id);
    if (!S) {
      WriteWarningFormat(Category, "<source> with id \"%s\" for colors not found", {Id});
      return false;
    }
    // Without one colour (no R, G, B parameters) the faces would all be dropped for their
    // colour indexes: leave the colours out instead.
    if (S->ParamIndex("R") < 0 || S->ParamIndex("G") < 0 || S->ParamIndex("B") < 0) {
      WriteWarningFormat(Category,
                         "<source> with id \"%s\" for colors has no R, G, B parameters, ignoring it", {Id});
      return false;
    }
    if (FMeshColor)
      FMeshColor->FreeIfUnused();
    // An alpha parameter selects the RGBA node; the component count passed on has to match that
    // node's list.
    if (S->ParamIndex("A") >= 0) {
      TColorRGBANode *Color = Named<TColorRGBANode>(Id);
      S->AssignToColorList(Color->FdColor->Items(), 4);
      FMeshColor = Color;
    } else {
      TColorNode *Color = Named<TColorNode>(Id);
      S->AssignToColorList(Color->FdColor->Items(), 3);
      FMeshColor = Color;
    }
  }
  Result.Faces->SetColor(FMeshColor);
  Result.Faces->SetColorPerVertex(true);
  return true;
}

// Creates the X3D node for one primitive element, attaches the shared mesh nodes, and works out
// how the numbers in <p> are laid out. ReadPrimitive needs the returned offsets and count to read
// any vertex.
TColladaIndexes TColladaReader::ReadPrimitiveCommon(TColladaGeometry &Geometry, const TDOMElement &Element)
{
  Geometry.Primitives.emplace_back();
  TColladaPrimitive &Primitive = Geometry.Primitives.back();
  // Numbered from 1, as the primitive has already been added: the first one of geometry "box" is
  // "box_collada_primitive_1".
  const std::string Name =
      Format("%s_collada_primitive_%d", {Geometry.Name, Int64(Geometry.Primitives.size())});
  TColladaIndexes Result;
  const std::string Tag = Element.TagNameUtf8();
  if (Tag == "lines" || Tag == "linestrips") {
    Result.Lines = Named<TIndexedLineSetNode>(Name);
    Primitive.X3DGeometry = Result.Lines;
    Result.Lines->SetCoord(FMeshCoordinate);
  } else {
    Result.Faces = Named<TIndexedFaceSetNode>(Name);
    Primitive.X3DGeometry = Result.Faces;
    // In X3D a solid shape may hide its back faces, so the double-sided flag is inverted.
    Result.Faces->FdSolid->Send(!FDoubleSided);
    Result.Faces->SetCreaseAngle(0.5f);
    Result.Faces->SetCoord(FMeshCoordinate);
  }
  // Older files may write the material as a reference, "#red", while FMaterials is keyed by the
  // bare id.
  if (Element.AttributeString("material", Primitive.Material) && !FVersion14 && !Primitive.Material.empty() &&
      Primitive.Material[0] == '#')
    Primitive.Material.erase(0, 1);

  // Each vertex of <p> takes (largest offset + 1) values: inputs may share an offset. Inputs
  // without offsets (older files) take one value each.
  Integer MaxOffset = -1;
  bool AllHaveOffsets = true;
  auto It = Element.ChildrenIteratorNamed("input");
  while (It->GetNext()) {
    const TDOMElement &Input = It->Current();
    ++Result.InputsCount;
    if (Integer Offset; Input.AttributeInteger("offset", Offset))
      MaxOffset = std::max(MaxOffset, Offset);
    else
      AllHaveOffsets = false;
    std::string Semantic;
    if (!Input.AttributeString("semantic", Semantic))
      continue;
    std::string SourceAttr;
    const bool HasSource = Input.AttributeString("source", SourceAttr);
    if (Semantic == "VERTEX") {
      if (!HasSource || !FMeshCoordinate || SourceAttr != "#" + FMeshCoordinate->X3DName())
        WriteWarning(Category,
                     "<input> with semantic=\"VERTEX\" (of primitive element within <mesh>) does not "
                     "reference <vertices> element within the same <mesh>");
      Result.VertexOffset = Input.AttributeIntegerDef("offset", Result.VertexOffset);
    } else if (Semantic == "NORMAL" || Semantic == "TEXCOORD") {
      const bool Normal = Semantic == "NORMAL";
      // A reference, so the rest of the branch serves normals and texture coordinates alike. The
      // offset is stored even if the data is refused below, so that the index is still read from
      // its place.
      Integer &Offset = Normal ? Result.NormalOffset : Result.TexCoordOffset;
      Offset = Input.AttributeIntegerDef("offset", Offset);
      if (!Result.Faces || !FMeshCoordinateValid)
        continue;
      if (!HasSource) {
        WriteWarning(
            Category,
            Normal ? "Missing source for <input> with semantic=\"NORMAL\". We have normal indexes, but they "
                     "will be ignored, since we have no actual normals"
                   : "Missing source for <input> with semantic=\"TEXCOORD\". We have texture coord indexes, "
                     "but they will be ignored, since we have no actual texture coords");
        continue;
      }
      const std::string Id = !SourceAttr.empty() && SourceAttr[0] == '#' ? SourceAttr.substr(1) : SourceAttr;
      if (Normal) {
        // Two primitives naming one source share a single node, which saves converting the data
        // again.
        if (FMeshNormal && FMeshNormal->X3DName() == Id) {
          Result.Faces->SetNormal(FMeshNormal);
          continue;
        }
      } else if (FMeshTexCoord && FMeshTexCoord->X3DName() == Id) {
        Result.Faces->SetTexCoord(FMeshTexCoord);
        continue;
      }
      const TColladaSource *S = FindSource(FSources, Id);
      if (!S) {
        WriteWarningFormat(Category,
                           Normal ? "<source> with id \"%s\" for normals not found"
                                  : "<source> with id \"%s\" for texture coordinates not found",
                           {Id});
        continue;
      }
      if (Normal) {
        // Just frees the old node if no face set took it; earlier primitives keep theirs.
        if (FMeshNormal)
          FMeshNormal->FreeIfUnused();
        FMeshNormal = Named<TNormalNode>(Id);
        S->AssignToVector3List(FMeshNormal->FdVector->Items());
        Result.Faces->SetNormal(FMeshNormal);
      } else {
        if (FMeshTexCoord)
          FMeshTexCoord->FreeIfUnused();
        FMeshTexCoord = Named<TTextureCoordinateNode>(Id);
        S->AssignToVector2List(FMeshTexCoord->FdPoint->Items());
        Result.Faces->SetTexCoord(FMeshTexCoord);
      }
    } else if (Semantic == "COLOR" && Result.ColorOffset == -1)
      ReadColorInput(Input, Result);
  }
  // VERTEX at offset 0 with NORMAL and TEXCOORD both at 1 are three inputs but two values per
  // vertex, so the count drops from 3 to 2. Without this the third value would be taken from the
  // next vertex.
  if (AllHaveOffsets && MaxOffset >= 0 && MaxOffset < Result.InputsCount)
    Result.InputsCount = MaxOffset + 1;
  // Colours of <vertices> follow the vertex index.
  if (Result.ColorOffset == -1 && !FVerticesColor.empty() && Result.Faces && FMeshCoordinateValid &&
      AttachColor(FVerticesColor, Result))
    Result.ColorOffset = Result.VertexOffset;
  return Result;
}

// Turns the layouts of <p> into faces or lines ending in -1. The whole primitive is read before
// DropBadFaces checks it, because the checks compare complete index lists.
void TColladaReader::ReadPrimitive(TColladaGeometry &Geometry, const TDOMElement &Element)
{
  TColladaIndexes Indexes = ReadPrimitiveCommon(Geometry, Element);
  const std::string Tag = Element.TagNameUtf8();
  // Here each <p> is one polygon or line strip, so vertices are added until its numbers run out.
  if (Tag == "polygons" || Tag == "linestrips") {
    auto It = Element.ChildrenIteratorNamed("p");
    while (It->GetNext()) {
      Indexes.BeginP(It->Current());
      while (Indexes.ReadAddVertex()) {
      }
      Indexes.EndPolygon();
    }
  } else if (Tag == "triangles" || Tag == "lines") {
    const Integer PerFace = Tag == "triangles" ? 3 : 2;
    if (const TDOMElement P = Child(Element, "p")) {
      Indexes.BeginP(P);
      // Data that ends on a face border fails at the first vertex of the next face. More is then
      // false, and no empty face is closed.
      bool More = true;
      while (More) {
        for (Integer I = 0; I < PerFace && More; ++I)
          More = Indexes.ReadAddVertex();
        if (More)
          Indexes.EndPolygon();
      }
    }
  } else if (Tag == "polylist") {
    const TDOMElement VCount = Child(Element, "vcount");
    const TDOMElement P = Child(Element, "p");
    if (VCount && P) {
      Indexes.BeginP(P);
      TIntegersParser Counts(VCount);
      bool Ok = true;
      while (Ok && Counts.Next()) {
        // <vcount> gives the number of vertices of each face in turn: "4 3" takes four vertices
        // for the first face and three for the second, all from the same <p>.
        const Integer K = Counts.Current;
        for (Integer I = 0; I < K; ++I)
          if (!Indexes.ReadAddVertex()) {
            WriteWarning(Category, "Unexpected end of <p> data in <polylist>");
            Ok = false;
            break;
          }
        if (Ok)
          Indexes.EndPolygon();
      }
    }
  } else { // trifans, tristrips
    const bool Fans = Tag == "trifans";
    auto It = Element.ChildrenIteratorNamed("p");
    while (It->GetNext()) {
      Indexes.BeginP(It->Current());
      TColladaVertexIndex V1, V2, V3, V;
      // A strip or fan with fewer than three vertices holds no triangle, and nothing has been
      // added yet, so it is skipped whole.
      if (!Indexes.ReadVertex(V1) || !Indexes.ReadVertex(V2) || !Indexes.ReadVertex(V3))
        continue;
      for (const TColladaVertexIndex &X : {V1, V2, V3})
        Indexes.AddVertex(X);
      Indexes.EndPolygon();
      if (Fans) {
        // Each new vertex makes a triangle with the first vertex and the previous one: 0 1 2 3 4
        // gives (0,1,2), (0,2,3), (0,3,4).
        TColladaVertexIndex Last = V3;
        while (Indexes.ReadVertex(V)) {
          for (const TColladaVertexIndex &X : {V1, Last, V})
            Indexes.AddVertex(X);
          Indexes.EndPolygon();
          Last = V;
        }
      } else {
        // The two kept vertices are replaced in turn, so all triangles face the same way: 0 1 2 3
        // 4 gives (0,1,2), (2,1,3), (2,3,4). A fixed order would turn over every second one.
        TColladaVertexIndex Second = V2, Third = V3;
        bool Flip = true;
        while (Indexes.ReadVertex(V)) {
          for (const TColladaVertexIndex &X : {Third, Second, V})
            Indexes.AddVertex(X);
          Indexes.EndPolygon();
          (Flip ? Second : Third) = V;
          Flip = !Flip;
        }
      }
    }
  }
  DropBadFaces(Indexes);
}

/* Drops every face (or polyline) that names a vertex, normal, texture coordinate or colour
   outside its list, with one warning per file. The index lists are parallel: each
   used list got one item for every coordinate index. */
void TColladaReader::DropBadFaces(TColladaIndexes &Indexes)
{
  // Slots are coordinate, normal, texture coordinate and colour, the same in Lists and Limits3. A
  // null list is neither checked nor compacted; a limit of -1 means that it is compacted without
  // being checked.
  TInt32List *Lists[4] = {nullptr, nullptr, nullptr, nullptr};
  Int64 Limits3[4] = {0, 0, 0, 0};
  TCoordinateNode *Coord = nullptr;
  if (Indexes.Faces) {
    Lists[0] = &Indexes.Faces->FdCoordIndex->Items();
    Coord = dynamic_cast<TCoordinateNode *>(Indexes.Faces->FdCoord->Value());
    if (Indexes.NormalOffset != -1) {
      Lists[1] = &Indexes.Faces->FdNormalIndex->Items();
      const auto *Normal = dynamic_cast<TNormalNode *>(Indexes.Faces->FdNormal->Value());
      Limits3[1] = Normal ? Normal->FdVector->Items().Count() : -1;
    }
    if (Indexes.TexCoordOffset != -1) {
      Lists[2] = &Indexes.Faces->FdTexCoordIndex->Items();
      const auto *Tex = dynamic_cast<TTextureCoordinateNode *>(Indexes.Faces->FdTexCoord->Value());
      Limits3[2] = Tex ? Tex->FdPoint->Items().Count() : -1;
    }
    if (Indexes.ColorOffset != -1) {
      Lists[3] = &Indexes.Faces->FdColorIndex->Items();
      TX3DNode *Color = Indexes.Faces->FdColor->Value();
      if (const auto *Rgb = dynamic_cast<TColorNode *>(Color))
        Limits3[3] = Rgb->FdColor->Items().Count();
      else if (const auto *Rgba = dynamic_cast<TColorRGBANode *>(Color))
        Limits3[3] = Rgba->FdColor->Items().Count();
      else
        Limits3[3] = -1;
    }
  } else {
    Lists[0] = &Indexes.Lines->FdCoordIndex->Items();
    Coord = dynamic_cast<TCoordinateNode *>(Indexes.Lines->FdCoord->Value());
  }
  // Without coordinates the limit is 0, so every face with a vertex is dropped.
  Limits3[0] = Coord ? Coord->FdPoint->Items().Count() : 0;
  const Int64 Count = Lists[0]->Count();
  for (Integer L = 1; L < 4; ++L)
    if (Lists[L] && Lists[L]->Count() != Count)
      Lists[L] = nullptr; // not parallel (cannot happen); left alone
  // A list whose node is missing (limit -1) is not checked: the renderer ignores it.
  bool Dropped = false;
  Int64 Out = 0, FaceStart = 0;
  bool FaceBad = false;
  // Runs one step past the end so that a last face without a closing -1 is handled as well.
  for (Int64 I = 0; I <= Count; ++I) {
    const bool End = I == Count || (*Lists[0])[I] == -1;
    if (I < Count && !End)
      for (Integer L = 0; L < 4; ++L)
        if (Lists[L] && Limits3[L] >= 0) {
          const Int64 V = (*Lists[L])[I];
          if (V < -1 || V >= Limits3[L] || (L == 0 && V == -1))
            FaceBad = true;
        }
    if (!End)
      continue;
    // Includes the closing -1, so a face is kept or dropped together with its separator.
    const Int64 FaceEnd = I < Count ? I + 1 : Count;
    if (FaceBad)
      Dropped = true;
    else
      for (Int64 J = FaceStart; J < FaceEnd; ++J, ++Out)
        for (TInt32List *List : Lists)
          if (List)
            (*List)[Out] = (*List)[J];
    FaceStart = FaceEnd;
    FaceBad = false;
  }
  if (!Dropped)
    return;
  for (TInt32List *List : Lists)
    if (List)
      List->SetCount(Out);
  if (!FWarnedBadIndex)
    WriteWarningFormat(
        Category,
        "Face of geometry \"%s\" refers to a vertex, normal, texture coordinate or color that does "
        "not exist, dropping such faces",
        {Indexes.Faces ? Indexes.Faces->X3DName() : Indexes.Lines->X3DName()});
  FWarnedBadIndex = true;
}

// An instance does not copy the mesh: the shapes made here refer to the geometry nodes built while
// reading the library.
void TColladaReader::ReadInstanceGeometry(TAbstractGroupingNode &Current, const TDOMElement &Element)
{
  std::string Id;
  if (!HashUrl(Element, Id)) {
    WarnMissingUrl(Element);
    return;
  }
  if (const TColladaGeometry *G = FindGeometry(Id))
    AddGeometryInstance(Current, *G, Element);
  else
    WriteWarningFormat(Category, "<node> instantiates non-existing <geometry> element \"%s\"", {Id});
}

void TColladaReader::AddGeometryInstance(TAbstractGroupingNode &Parent, const TColladaGeometry &Geometry,
                                         const TDOMElement &InstanceElement)
{
  // One shape per primitive, because each may have its own material. The shape joins its parent at
  // once, so it is already owned while the rest is filled in.
  for (const TColladaPrimitive &P : Geometry.Primitives) {
    TShapeNode *Shape = Named<TShapeNode>("");
    Parent.AddChildren(Shape);
    Shape->SetGeometry(P.X3DGeometry);
    Shape->SetAppearance(MaterialToAppearance(P.Material, InstanceElement));
  }
}

// Turns a primitive's material symbol into an appearance. Symbol "skin" bound to target "#mat1" by
// the instance looks up "mat1"; a symbol without a binding is taken as the material id itself.
// Null leaves the shape without an appearance, with no warning if the name was empty.
TAppearanceNode *TColladaReader::MaterialToAppearance(std::string Name, const TDOMElement &InstanceElement)
{
  if (Name.empty())
    return nullptr;
  if (const TDOMElement Bind = Child(InstanceElement, "bind_material"))
    if (const TDOMElement Technique = Child(Bind, "technique_common")) {
      auto It = Technique.ChildrenIteratorNamed("instance_material");
      while (It->GetNext()) {
        std::string Symbol, Target;
        if (It->Current().AttributeString("symbol", Symbol) && Symbol == Name &&
            It->Current().AttributeString("target", Target))
          Name = !Target.empty() && Target[0] == '#' ? Target.substr(1) : Target;
      }
    }
  const auto Found = FMaterials.find(Name);
  if (Found != FMaterials.end())
    return Found->second;
  WriteWarningFormat(Category, "Referencing non-existing material name \"%s\"", {Name});
  return nullptr;
}

// Scene ------------------------------------------------------------------------------

void TColladaReader::ReadLibraryVisualScenes(const TDOMElement &Library)
{
  TSwitchNode *Switch = Named<TSwitchNode>(Attr(Library, "id"));
  FRoot->AddChildren(Switch);
  auto It = Library.ChildrenIteratorNamed("visual_scene");
  while (It->GetNext()) {
    TGroupNode *Group = Named<TGroupNode>(Attr(It->Current(), "id"));
    Switch->AddChildren(Group);
    FVisualScenes.push_back(Group);
    ReadNodesSequence(*Group, It->Current());
  }
}

// A newer file names one of the visual scenes already read, while an older one has its nodes
// directly inside <scene>. A newer file without a usable instance shows no visual scene and gives
// no warning.
void TColladaReader::ReadScene(const TDOMElement &Element)
{
  if (FVersion14) {
    const TDOMElement Instance = Child(Element, "instance_visual_scene");
    std::string Id;
    if (!Instance || !HashUrl(Instance, Id))
      return;
    if (TX3DNode *Group = FindName(FVisualScenes, Id))
      FRoot->AddChildren(Group);
    else
      WriteWarningFormat(
          Category, "<instance_visual_scene> instantiates non-existing <visual_scene> element \"%s\"", {Id});
  } else {
    TGroupNode *Group = Named<TGroupNode>(Attr(Element, "id"));
    FRoot->AddChildren(Group);
    ReadNodesSequence(*Group, Element);
  }
}

void TColladaReader::ReadNodesSequence(TAbstractGroupingNode &Group, const TDOMElement &Element)
{
  auto It = Element.ChildrenIteratorNamed("node");
  while (It->GetNext())
    ReadNodeElement(Group, It->Current());
}

// Builds one transform for the node and nests a further one for each transformation child. Two
// walks are needed: contents must go under the innermost transform, wherever they stand among the
// children.
void TColladaReader::ReadNodeElement(TAbstractGroupingNode &Parent, const TDOMElement &Element)
{
  if (Integer(FNodesBeingRead.size()) >= MaxNodeDepth) {
    WriteWarningFormat(Category, "<node> elements nested deeper than %d, ignoring the deeper ones",
                       {Int64(MaxNodeDepth)});
    return;
  }
  TTransformNode *T = Named<TTransformNode>(Attr(Element, "id"));
  Parent.AddChildren(T);
  // Lets ReadInstanceNode notice a node that is placed inside itself, and gives the nesting depth.
  // The guard below removes the entry on an exception too.
  FNodesBeingRead.push_back(T);
  struct TPop {
    std::vector<TX3DNode *> &List;
    ~TPop() { List.pop_back(); }
  } Pop{FNodesBeingRead};

  // Moves inwards as transformations are added. A translate followed by a rotate becomes a
  // translation node containing a rotation node, so the later one applies to the contents first,
  // as Collada orders them.
  TAbstractGroupingNode *Current = T;
  auto It = Element.ChildrenIterator();
  while (It->GetNext()) {
    const TDOMElement &E = It->Current();
    const std::string Tag = E.TagNameUtf8();
    if (Tag == "matrix" || Tag == "lookat") {
      TMatrixTransformNode *M = Named<TMatrixTransformNode>("");
      // Added to the parent before the numbers are read, so the node has an owner if a conversion
      // raises.
      Current->AddChildren(M);
      Current = M;
      M->SetMatrix(Tag == "matrix" ? ReadMatrix(E) : ReadLookAt(E));
    } else if (Tag == "rotate") {
      const TVector4 V = Vector4FromString(E.TextContent());
      // The four numbers are an axis and an angle in degrees. A zero angle changes nothing, so no
      // node is spent on it.
      if (V[3] != 0) {
        TTransformNode *R = Named<TTransformNode>("");
        Current->AddChildren(R);
        Current = R;
        R->FdRotation->SetValueDeg(V);
      }
    } else if (Tag == "scale" || Tag == "translate") {
      const TVector3 V = Vector3FromString(E.TextContent());
      const bool Scale = Tag == "scale";
      // Identity values are compared exactly; they add no node and keep the tree shallower.
      if (Scale ? !TVector3::PerfectlyEquals(V, TVector3(1, 1, 1))
                : !TVector3::PerfectlyEquals(V, TVector3(0, 0, 0))) {
        TTransformNode *S = Named<TTransformNode>("");
        Current->AddChildren(S);
        Current = S;
        if (Scale)
          S->SetScale(V);
        else
          S->SetTranslation(V);
      }
    }
  }

  // Second walk, with Current now at the innermost transform. Nested nodes inherit the whole
  // chain.
  It = Element.ChildrenIterator();
  while (It->GetNext()) {
    const TDOMElement &E = It->Current();
    const std::string Tag = E.TagNameUtf8();
    if (Tag == "instance" || Tag == "instance_geometry")
      ReadInstanceGeometry(*Current, E);
    else if (Tag == "instance_controller")
      ReadInstanceController(*Current, E);
    else if (Tag == "instance_camera")
      ReadInstanceFromList(*Current, E, FCameras);
    else if (Tag == "instance_light")
      ReadInstanceFromList(*Current, E, FLights);
    else if (Tag == "instance_node")
      ReadInstanceNode(*Current, E);
    else if (Tag == "node")
      ReadNodeElement(*Current, E);
  }
}

// Serves cameras and lights. The same node is added at each place that instances it, not a copy.
void TColladaReader::ReadInstanceFromList(TAbstractGroupingNode &Current, const TDOMElement &Element,
                                          const std::vector<TX3DNode *> &List)
{
  std::string Id;
  if (!HashUrl(Element, Id)) {
    WarnMissingUrl(Element);
    return;
  }
  if (TX3DNode *N = FindName(List, Id))
    Current.AddChildren(N);
  else
    WriteWarningFormat(Category, "<node> instantiates non-existing element \"%s\"", {Id});
}

// Reads library nodes in file order, except that one needed earlier is read at that moment by
// ReadInstanceNode. The list is complete before reading starts and does not grow afterwards, so
// references to its entries stay valid.
void TColladaReader::ReadLibraryNodes(const TDOMElement &Library)
{
  if (!FLibraryNodesSwitch) {
    FLibraryNodesSwitch = Named<TSwitchNode>("collada_library_nodes");
    FRoot->AddChildren(FLibraryNodesSwitch);
  }
  std::vector<TNodeAvailableInLibrary> Available;
  auto It = Library.ChildrenIteratorNamed("node");
  while (It->GetNext())
    Available.push_back({It->Current(), false});
  FNodesAvailable = &Available;
  // Clears the pointer even if reading raises, as the list it points to is about to go.
  struct TReset {
    std::vector<TNodeAvailableInLibrary> *&P;
    ~TReset() { P = nullptr; }
  } Reset{FNodesAvailable};
  for (size_t I = 0; I < Available.size(); ++I)
    if (!Available[I].Used) {
      // Marked before the reading, so that a node which leads back to itself is not started a
      // second time.
      Available[I].Used = true;
      ReadNodeElement(*FLibraryNodesSwitch, Available[I].Element);
    }
}

// Finds the library node or, while the library is still being read, reads it out of turn. The
// result is shared between its instances.
void TColladaReader::ReadInstanceNode(TAbstractGroupingNode &Current, const TDOMElement &Element)
{
  std::string Id;
  if (!HashUrl(Element, Id)) {
    WarnMissingUrl(Element);
    return;
  }
  const auto Lookup = [&]() -> TX3DNode * {
    return FLibraryNodesSwitch && !Id.empty() ? FLibraryNodesSwitch->FdChildren->FindName(Id) : nullptr;
  };
  TX3DNode *N = Lookup();
  if (!N && FNodesAvailable)
    for (TNodeAvailableInLibrary &Entry : *FNodesAvailable)
      if (!Entry.Used && Attr(Entry.Element, "id") == Id) {
        Entry.Used = true;
        // Read under the library Switch and not under Current, so that later instances find it
        // there by name. The Switch exists, because ReadLibraryNodes makes it before it publishes
        // the list.
        ReadNodeElement(*FLibraryNodesSwitch, Entry.Element);
        N = Lookup();
        break;
      }
  if (!N) {
    WriteWarningFormat(Category, "<node> instantiates non-existing element \"%s\"", {Id});
    return;
  }
  // The node being read (or one of its ancestors) would become its own descendant.
  if (std::find(FNodesBeingRead.begin(), FNodesBeingRead.end(), N) != FNodesBeingRead.end()) {
    WriteWarningFormat(Category, "Library node \"%s\" instances itself, ignoring this instance", {Id});
    return;
  }
  Current.AddChildren(N);
}

// Each camera becomes a group of a viewpoint and its navigation info, so that one instance places
// both. The group is registered before the optics are checked, so an incomplete camera can still
// be instanced without a missing-element warning.
void TColladaReader::ReadLibraryCameras(const TDOMElement &Library)
{
  auto It = Library.ChildrenIteratorNamed("camera");
  while (It->GetNext()) {
    const TDOMElement &E = It->Current();
    std::string Id;
    if (!E.AttributeString("id", Id))
      continue;
    TGroupNode *G = Named<TGroupNode>(Id);
    FCameras.push_back(G);
    const TDOMElement Optics = Child(E, "optics");
    if (!Optics) {
      WriteWarning(Category, "No <optics> inside camera");
      continue;
    }
    const TDOMElement Technique = Child(Optics, "technique_common");
    if (!Technique) {
      WriteWarning(Category, "No supported camera technique inside <optics>");
      continue;
    }
    TDOMElement Projection;
    const Single DegToRad = Single(0.017453292519943295769);
    if ((Projection = Child(Technique, "perspective"))) {
      TViewpointNode *V = Named<TViewpointNode>(Id + "_viewpoint");
      G->AddChildren(V);
      V->SetAutoCenterOfRotation(true);
      // Collada puts the camera at the origin of its node, while X3D's default viewpoint stands
      // off it.
      V->SetPosition(TVector3(0, 0, 0));
      Single Y, X, A;
      // Angles are in degrees and X3D wants radians. The vertical angle is preferred; failing
      // that, the horizontal one is divided by the aspect ratio, so 60 with ratio 1.5 gives 40
      // degrees. The lower bound on the ratio avoids a division by zero.
      if (ReadChildFloat(Projection, "yfov", Y))
        V->SetFieldOfView(Y * DegToRad);
      else if (ReadChildFloat(Projection, "xfov", X) && ReadChildFloat(Projection, "aspect_ratio", A) &&
               A > 0.0001f)
        V->SetFieldOfView(X * DegToRad / A);
    } else if ((Projection = Child(Technique, "orthographic"))) {
      TOrthoViewpointNode *V = Named<TOrthoViewpointNode>(Id + "_viewpoint");
      G->AddChildren(V);
      V->SetAutoCenterOfRotation(true);
      V->SetPosition(TVector3(0, 0, 0));
      TSingleList &Fov = V->FdFieldOfView->Items();
      Single Y, X, A;
      // The four items are left, bottom, right and top. A ymag of 5 sets bottom and top to -5 and
      // 5. An xmag is converted to a height if there is an aspect ratio, and otherwise sets left
      // and right.
      if (Fov.Count() >= 4) {
        if (ReadChildFloat(Projection, "ymag", Y)) {
          Fov[1] = -Y;
          Fov[3] = Y;
        } else if (ReadChildFloat(Projection, "xmag", X)) {
          if (ReadChildFloat(Projection, "aspect_ratio", A) && A > 0.0001f) {
            Fov[1] = -X / A;
            Fov[3] = X / A;
          } else {
            Fov[0] = -X;
            Fov[2] = X;
          }
        }
      }
    } else {
      WriteWarning(Category, "No supported camera inside <technique_common>");
      continue;
    }
    TNavigationInfoNode *Nav = Named<TNavigationInfoNode>(Id + "_navigation_info");
    G->AddChildren(Nav);
    Single Near, Far;
    // X3D recommends a near plane at half the avatar's collision radius, so the radius is set to
    // twice znear: 0.1 gives 0.2.
    if (ReadChildFloat(Projection, "znear", Near) && Nav->FdAvatarSize->Items().Count() > 0)
      Nav->FdAvatarSize->Items()[0] = 2 * Near;
    if (ReadChildFloat(Projection, "zfar", Far))
      Nav->SetVisibilityLimit(Far);
  }
}

namespace {

// The default (1, 0, 0) means no loss of brightness with distance. Coefficients that are absent or
// unreadable keep their default.
TVector3 ReadAttenuation(const TDOMElement &Element)
{
  TVector3 Result(1, 0, 0);
  ReadChildFloat(Element, "constant_attenuation", Result[0]);
  ReadChildFloat(Element, "linear_attenuation", Result[1]);
  ReadChildFloat(Element, "quadratic_attenuation", Result[2]);
  return Result;
}

} // namespace

void TColladaReader::ReadLibraryLights(const TDOMElement &Library)
{
  auto It = Library.ChildrenIteratorNamed("light");
  while (It->GetNext()) {
    const TDOMElement &E = It->Current();
    std::string Id;
    if (!E.AttributeString("id", Id))
      continue;
    const TDOMElement Technique = Child(E, "technique_common");
    if (!Technique) {
      WriteWarning(Category, "No supported technique inside <light>");
      continue;
    }
    // L is the light of whatever kind; Positional is set as well for lights that have a place, and
    // so a radius.
    TAbstractLightNode *L = nullptr;
    TAbstractPositionalLightNode *Positional = nullptr;
    TDOMElement Type;
    if ((Type = Child(Technique, "point"))) {
      auto *P = Named<TPointLightNode>(Id);
      L = Positional = P;
      P->FdAttenuation->Send(ReadAttenuation(Type));
    } else if ((Type = Child(Technique, "directional")))
      L = Named<TDirectionalLightNode>(Id);
    else if ((Type = Child(Technique, "spot"))) {
      auto *S = Named<TSpotLightNode>(Id);
      L = Positional = S;
      S->FdAttenuation->Send(ReadAttenuation(Type));
      // The preset holds when the element is missing or unreadable, since ReadChildFloat then
      // leaves F alone.
      Single F = 180;
      ReadChildFloat(Type, "falloff_angle", F);
      S->SetCutOffAngle(F * Single(M_PI) / 180);
    } else if ((Type = Child(Technique, "ambient"))) {
      // X3D has no separate ambient light node, so a point light stands in: no direct intensity
      // and full ambient intensity.
      auto *P = Named<TPointLightNode>(Id);
      L = Positional = P;
      P->SetIntensity(0);
      P->SetAmbientIntensity(1);
    } else {
      WriteWarning(Category, "No supported light inside <technique_common>");
      continue;
    }
    FLights.push_back(L);
    // An X3D light that is not global reaches just the nodes beside it and below its parent,
    // whereas a Collada light shines on the whole scene.
    L->SetGlobal(true);
    TVector3 Color;
    if (ReadChildVector3(Type, "color", Color))
      L->SetColor(Color);
    if (Positional) {
      // So large that distance does not limit the light, unless the extra data of the profile
      // tested below gives its own.
      Single Dist = 3.4028234664e38f;
      if (const TDOMElement Extra = Child(E, "extra"))
        if (const TDOMElement Tech = Child(Extra, "technique"))
          if (Attr(Tech, "profile") == "blender")
            ReadChildFloat(Tech, "dist", Dist);
      Positional->FdRadius->Send(Dist);
    }
  }
}

// Keeps an entry for each controller, even without a <skin>. Its Source is then empty.
void TColladaReader::ReadLibraryControllers(const TDOMElement &Library)
{
  auto It = Library.ChildrenIteratorNamed("controller");
  while (It->GetNext()) {
    const TDOMElement &E = It->Current();
    FControllers.emplace_back();
    TColladaController &Ctl = FControllers.back();
    Ctl.Name = Attr(E, "id");
    const TDOMElement Skin = Child(E, "skin");
    if (!Skin)
      continue;
    Ctl.Source = Attr(Skin, "source");
    // Stored without "#", because FindGeometry compares bare ids.
    if (!Ctl.Source.empty() && Ctl.Source[0] == '#')
      Ctl.Source.erase(0, 1);
    if (const TDOMElement Bind = Child(Skin, "bind_shape_matrix")) {
      Ctl.BindShapeMatrixIdentity = false;
      Ctl.BindShapeMatrix = ReadMatrix(Bind);
    }
  }
}

// Shows the controller's geometry like a plain instance, under a holder that applies the bind
// shape matrix. An unknown controller or geometry warns and adds nothing.
void TColladaReader::ReadInstanceController(TAbstractGroupingNode &Current, const TDOMElement &Element)
{
  std::string Id;
  if (!HashUrl(Element, Id)) {
    WarnMissingUrl(Element);
    return;
  }
  const TColladaController *Ctl = nullptr;
  for (const TColladaController &C : FControllers)
    if (C.Name == Id) {
      Ctl = &C;
      break;
    }
  if (!Ctl) {
    WriteWarningFormat(Category, "<node> instantiates non-existing <controller> element \"%s\"", {Id});
    return;
  }
  const TColladaGeometry *G = FindGeometry(Ctl->Source);
  if (!G) {
    WriteWarningFormat(Category, "<controller> references non-existing <geometry> element \"%s\"",
                       {Ctl->Source});
    return;
  }
  TAbstractGroupingNode *Holder;
  if (Ctl->BindShapeMatrixIdentity)
    Holder = Named<TGroupNode>("");
  else {
    TMatrixTransformNode *M = Named<TMatrixTransformNode>("");
    M->SetMatrix(Ctl->BindShapeMatrix);
    Holder = M;
  }
  Current.AddChildren(Holder);
  // Passes the controller's instance element on, because its <bind_material> is what maps the
  // material symbols here.
  AddGeometryInstance(*Holder, *G, Element);
}

TX3DRootNode *LoadColladaForRegistry(TStream &Stream, const std::string &BaseUrl,
                                     const TZelmarSceneLoadOptions *Options)
{
  return LoadCollada(Stream, BaseUrl, Options);
}

} // namespace

// The options are not used. The reader lives for this one call and the caller owns the returned
// root; if Load raises, the reader's destructor cleans up.
TX3DRootNode *LoadCollada(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *)
{
  TColladaReader Reader(BaseUrl);
  return Reader.Load(Stream);
}

void RegisterColladaFormat()
{
  auto Format = std::make_unique<TModelFormat>();
  Format->OnLoad = &LoadColladaForRegistry;
  Format->OnLoadForceMemoryStream = false;
  Format->MimeTypes = {"model/vnd.collada+xml"};
  Format->FileFilters = "Collada (*.dae)";
  Format->Extensions = {".dae"};
  RegisterModelFormat(std::move(Format));
}

} // namespace zelmar
