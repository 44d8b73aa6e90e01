/*
 * Turns Wavefront OBJ text and the material libraries it names into an X3D node tree.
 * TObject3DOBJ::Read goes through the statements in file order and fills flat lists of positions,
 * texture coordinates, normals, faces and materials; Convert then moves the coordinate lists into
 * shared nodes and makes one shape for each run of consecutive faces that draw alike. File order
 * matters, because relative indices count from what has been read so far and a face takes the
 * material current at its line. Indices past the end are found only after reading, when
 * DropBadFaces compares them with the final counts.
 */
#include "engine/loaders/obj_loader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/base/conversions.h"
#include "engine/base/format.h"
#include "engine/base/typed_lists.h"
#include "engine/base/log.h"
#include "engine/base/stream_utils.h"
#include "engine/base/text_utils.h"
#include "engine/files/download.h"
#include "engine/math/colors.h"
#include "engine/math/vector_lists.h"
#include "engine/files/uri.h"
#include "engine/loaders/model_numbers.h"
#include "engine/loaders/model_references.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_names.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_texturing3d.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"

namespace zelmar {

// True makes faces use TMaterialNode, false TPhysicalMaterialNode. It is read while a model is
// converted, so a change affects later loads only. Ambient, specular and Ns values reach the scene
// only when it is true, the roughness map only when it is false; lines and points do not depend on
// it.
bool WavefrontPhongMaterials = true;

namespace {

const char *const WarningCategory = "Wavefront OBJ";

bool IsBlank(char C)
{
  // The carriage return counts as blank, so a line ending in CR LF leaves no stray character on
  // its last token.
  return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

std::string_view Trim(std::string_view S)
{
  while (!S.empty() && IsBlank(S.front()))
    S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back()))
    S.remove_suffix(1);
  return S;
}

/* The next blank-delimited token of S (empty at the end); S advances past it. */
std::string_view NextToken(std::string_view &S)
{
  size_t I = 0;
  while (I < S.size() && IsBlank(S[I]))
    ++I;
  size_t J = I;
  while (J < S.size() && !IsBlank(S[J]))
    ++J;
  std::string_view Token = S.substr(I, J - I);
  S.remove_prefix(J);
  return Token;
}

// Folds ASCII letters only, whatever the locale; other bytes must match exactly.
bool EqualsIgnoreCase(std::string_view A, std::string_view B)
{
  if (A.size() != B.size())
    return false;
  for (size_t I = 0; I < A.size(); ++I) {
    char X = A[I], Y = B[I];
    if (X >= 'A' && X <= 'Z')
      X = static_cast<char>(X - 'A' + 'a');
    if (Y >= 'A' && Y <= 'Z')
      Y = static_cast<char>(Y - 'A' + 'a');
    if (X != Y)
      return false;
  }
  return true;
}

Integer ParseInteger(std::string_view Token)
{
  std::string_view T = Token;
  // std::from_chars does not accept a leading plus sign, so it is removed here.
  if (!T.empty() && T.front() == '+')
    T.remove_prefix(1);
  Integer Value = 0;
  const auto [End, Error] = std::from_chars(T.data(), T.data() + T.size(), Value);
  // The whole token must be used: "12a" stops at the letter and raises, as do an empty token and a
  // value that does not fit Integer.
  if (T.empty() || Error != std::errc() || End != T.data() + T.size())
    throw EConvertError(FormatWithDot("\"%s\" is an invalid integer", {std::string(Token)}));
  return Value;
}

/* A face index: up to 9 digits with an optional minus read here, anything else by ParseInteger
   (which also gives the error). */
Integer ParseIndex(std::string_view Token)
{
  const size_t Size = Token.size();
  // Nine characters give at most 999999999, which fits in 32 bits, so the loop needs no overflow
  // check.
  if (Size > 0 && Size <= 9) {
    const bool Negative = Token[0] == '-';
    size_t I = Negative ? 1 : 0;
    Integer Value = 0;
    // A lone "-" has no digits: the flag starts false and the token goes on to ParseInteger, which
    // raises.
    bool Digits = I < Size;
    for (; I < Size; ++I) {
      const char C = Token[I];
      if (C < '0' || C > '9') {
        Digits = false;
        break;
      }
      Value = Value * 10 + (C - '0');
    }
    if (Digits)
      return Negative ? -Value : Value;
  }
  return ParseInteger(Token);
}

TVector3 ParseVector3Strict(std::string_view S)
{
  TVector3 Result;
  // When S holds fewer than three numbers, NextToken gives an empty token and ParseModelFloat
  // raises. A fourth token raises below.
  for (int I = 0; I < 3; ++I)
    Result[I] = ParseModelFloat(NextToken(S));
  if (!NextToken(S).empty())
    throw EConvertError("Expected end of data when reading vector from string");
  return Result;
}

bool SameValue(Single A, Single B)
{
  // The tolerance is 1e-4 of the smaller magnitude, but at least 1e-4: 0.99995 counts as 1, and
  // values near 1000 may differ by about 0.1.
  return std::fabs(A - B) <= std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-4f, 1e-4f);
}

/* The ambient intensity that makes the diffuse colour look like the given ambient
   colour: the mean ratio of their components where the diffuse one is not zero. */
Single AmbientIntensityFromColors(const TVector3 &Ambient, const TVector3 &Diffuse)
{
  Single Sum = 0;
  int Count = 0;
  for (int I = 0; I < 3; ++I)
    if (Diffuse[I] != 0) {
      Sum += Ambient[I] / Diffuse[I];
      ++Count;
    }
  // The default colours give 0.2 / 0.8 = 0.25 in each component, so the mean is 0.25. A black
  // diffuse colour leaves Count at 0, and the early 0 avoids dividing by it. A negative mean is
  // raised to 0.
  return Count == 0 ? 0 : std::max<Single>(0, Sum / static_cast<Single>(Count));
}

// Compares exactly, without the tolerance of SameValue: it serves to tell values left at their
// defaults, or written alike, from all others.
bool SameVector(const TVector3 &A, const TVector3 &B)
{
  return A[0] == B[0] && A[1] == B[1] && A[2] == B[2];
}

// The options and file name of one texture statement. An empty Url means there is no map. Options
// that the statement omits keep these defaults, and a scale of 1 with an offset of 0 makes
// MakeAppearance add no texture transform.
struct TTextureOptions {
  std::string Url;
  bool BlendU = true, BlendV = true, Clamp = false, CC = false;
  TVector3 Offset{0, 0, 0};
  TVector3 Scale{1, 1, 1};
  TVector3 Turbulence{0, 0, 0};
  Single BumpMultiplier = 1;
};

// The values of one "newmtl" block. The initial values hold for each statement the block leaves
// out, so a material with just a name is light grey (0.8), opaque and without textures.
struct TWavefrontMaterial {
  std::string Name;
  TVector3 AmbientColor{0.2f, 0.2f, 0.2f};
  TVector3 DiffuseColor{0.8f, 0.8f, 0.8f};
  TVector3 SpecularColor{0, 0, 0};
  TVector3 TransmissionFilterColor{0, 0, 0};
  Single IlluminationModel = 2;
  Single Opacity = 1;
  Single SpecularExponent = 1;
  Single Sharpness = 60;
  Single IndexOfRefraction = 1;
  TTextureOptions DiffuseMap, BumpMap, RoughnessMap;
};

/* What an element statement draws: "f" polygons, "l" polylines, "p" points. */
enum class TElementKind { Face, Line, Point };

const char *KindName(TElementKind Kind)
{
  switch (Kind) {
  case TElementKind::Face:
    return "face";
  case TElementKind::Line:
    return "line";
  case TElementKind::Point:
    return "point";
  }
  return "";
}

/* One face (or polyline, or group of points): its indices are the ranges
   [First, First + Count) of the index arrays. Lines and points use only positions. */
struct TWavefrontFace {
  // An offset rather than a pointer, so it stays valid while the index arrays grow. Two triangles
  // at the start of a file have First 0 and 3, with Count 3 each.
  Int64 First = 0;
  Integer Count = 0;
  // Starts true and is cleared by the first vertex that gives no such index, so true means that
  // all vertices of the face have one. The same goes for HasNormals.
  bool HasTexCoords = true;
  bool HasNormals = true;
  Integer Material = -1; // index into the materials, -1: none
  TElementKind Kind = TElementKind::Face;
};

TVector3 ParseColor(std::string_view Argument)
{
  // Probe is a copy of the view, so looking at the first tokens leaves Argument whole for the full
  // parse further down.
  std::string_view Probe = Argument;
  const std::string_view First = NextToken(Probe);
  // Colours given in these two forms are not converted; white is used in their place.
  if (EqualsIgnoreCase(First, "xyz") || EqualsIgnoreCase(First, "spectral"))
    return TVector3(1, 1, 1);
  // The material format makes green and blue optional, equal to red when missing ("Ks 0").
  Single Grey;
  if (NextToken(Probe).empty() && TryParseModelFloat(First, Grey))
    return TVector3(Grey, Grey, Grey);
  try {
    return ParseVector3Strict(Argument);
  } catch (const EConvertError &) {
    // The strict parse failed, so the text is read again with a lenient third number: "0.5 0.5
    // 0.25abc" gives 0.25 and a warning. The first two must still be valid numbers, otherwise the
    // exception leaves this function.
    std::string_view S = Argument;
    TVector3 Result;
    Result[0] = ParseModelFloat(NextToken(S));
    Result[1] = ParseModelFloat(NextToken(S));
    size_t I = 0;
    const auto IsNumberChar = [](char C) {
      return (C >= '0' && C <= '9') || C == '+' || C == '-' || C == '.' || C == 'E' || C == 'e';
    };
    while (I < S.size() && !IsNumberChar(S[I]))
      ++I;
    size_t J = I;
    while (J < S.size() && IsNumberChar(S[J]))
      ++J;
    // When S has no number character left, this view is empty and ParseModelFloat raises.
    Result[2] = ParseModelFloat(S.substr(I, J - I));
    std::string_view Rest = S.substr(J);
    // The rest of the third token is skipped; a further token is an error.
    while (!Rest.empty() && !IsBlank(Rest.front()))
      Rest.remove_prefix(1);
    if (!NextToken(Rest).empty())
      throw EConvertError("Expected end of data when reading vector from string");
    WriteWarningUncategorizedFormat(
        "Invalid TVector3 format: \"%s\", ignored the incorrect characters at the end",
        {std::string(Argument)});
    return Result;
  }
}

void ParseOnOff(std::string_view &S, bool &Value)
{
  // The token is consumed even if it is neither word; Value then keeps its previous setting.
  const std::string_view Token = NextToken(S);
  if (EqualsIgnoreCase(Token, "on"))
    Value = true;
  else if (EqualsIgnoreCase(Token, "off"))
    Value = false;
  else
    WriteWarningUncategorizedFormat("Expected \"on\" of \"off\", got \"%s\"", {std::string(Token)});
}

TTextureOptions ParseTextureOptions(std::string_view S)
{
  TTextureOptions Result;
  for (;;) {
    const std::string_view Token = NextToken(S);
    if (Token.empty())
      break;
    if (Token == "-blendu")
      ParseOnOff(S, Result.BlendU);
    else if (Token == "-blendv")
      ParseOnOff(S, Result.BlendV);
    else if (Token == "-clamp")
      ParseOnOff(S, Result.Clamp);
    else if (Token == "-cc")
      ParseOnOff(S, Result.CC);
    else if (Token == "-boost" || Token == "-texres" || Token == "-imfchan")
      NextToken(S);
    else if (Token == "-mm") {
      // The two arguments of -mm are skipped, like the single one of the options above. Left in S,
      // they would reach the last branch and be taken for the file name.
      NextToken(S);
      NextToken(S);
    } else if (Token == "-o" || Token == "-s" || Token == "-t") {
      TVector3 &V = Token == "-o" ? Result.Offset : (Token == "-s" ? Result.Scale : Result.Turbulence);
      for (int I = 0; I < 3; ++I) {
        // One to three numbers may follow, so each is tried on a copy and S advances only when it
        // parses. In "-s 2 wood.png" the scale becomes (2, 1, 1), and "wood.png" stays in S to be
        // read as the file name.
        std::string_view Peek = S;
        Single Value;
        if (!TryParseModelFloat(NextToken(Peek), Value))
          break;
        V[I] = Value;
        S = Peek;
      }
    } else if (Token == "-bm") {
      Single Value;
      if (TryParseModelFloat(NextToken(S), Value))
        Result.BumpMultiplier = Value;
    } else {
      if (!Result.Url.empty())
        WriteWarningUncategorizedFormat("Texture line contains more than one URL: \"%s\", \"%s\"",
                                        {Result.Url, std::string(Token)});
      // With several names the last one wins, after the warning.
      Result.Url = std::string(Token);
    }
  }
  return Result;
}

/* The text of an OBJ or MTL file as UTF-8: UTF-16 with a byte order mark (little- or
   big-endian) converted (an odd last byte dropped), a UTF-8 byte order mark removed. */
std::string TextAsUtf8(std::string Data)
{
  // A mark left in place would stick to the first keyword of the file and keep it from being
  // recognised.
  if (Data.size() >= 3 && Data.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    Data.erase(0, 3);
    return Data;
  }
  if (Data.size() < 2)
    return Data;
  const auto Byte0 = static_cast<unsigned char>(Data[0]), Byte1 = static_cast<unsigned char>(Data[1]);
  const bool Little = Byte0 == 0xFF && Byte1 == 0xFE, Big = Byte0 == 0xFE && Byte1 == 0xFF;
  if (!Little && !Big)
    return Data;
  std::u16string Units((Data.size() - 2) / 2, u'\0');
  // Low is the place of the low byte within each pair. For the little-endian bytes FF FE 76 00, L
  // is 0x76 and H is 0, which gives "v"; the big-endian form FE FF 00 76 gives the same unit with
  // Low at 1.
  const size_t Low = Little ? 0 : 1;
  for (size_t I = 0; I < Units.size(); ++I) {
    const auto L = static_cast<unsigned char>(Data[2 + 2 * I + Low]);
    const auto H = static_cast<unsigned char>(Data[2 + 2 * I + 1 - Low]);
    Units[I] = static_cast<char16_t>(L | (H << 8));
  }
  return UnicodeToUtf8(Units);
}

/* Calls Func(Keyword, Argument) for every line of Text with a keyword. */
template <class TFunc> void ForEachStatement(std::string_view Text, TFunc &&Func)
{
  size_t Pos = 0;
  while (Pos < Text.size()) {
    // The last line may end without a newline; it then runs to the end of the text.
    size_t End = Text.find('\n', Pos);
    if (End == std::string_view::npos)
      End = Text.size();
    std::string_view Line = Text.substr(Pos, End - Pos);
    Pos = End + 1;
    // A '#' ends the statement wherever it stands in the line. A line with nothing but blanks
    // before it has no keyword and is skipped.
    const size_t Hash = Line.find('#');
    if (Hash != std::string_view::npos)
      Line = Line.substr(0, Hash);
    const std::string_view Keyword = NextToken(Line);
    if (Keyword.empty())
      continue;
    Func(Keyword, Trim(Line));
  }
}

// Collects what Read finds in one OBJ file. The three index arrays grow together, one entry for
// each face vertex, so the same position in all three describes the same vertex, and Faces cuts
// them into ranges. Material numbers in the faces are positions in Materials, which is only ever
// appended to while reading.
class TObject3DOBJ {
public:
  TObject3DOBJ(const std::string &BaseUrl) : FBaseUrl(BaseUrl) {}

  TVector3List Verts;
  TVector2List TexCoords;
  TVector3List Normals;
  std::vector<TWavefrontFace> Faces;
  std::vector<Integer> VertIndices, TexCoordIndices, NormalIndices;
  std::vector<TWavefrontMaterial> Materials;

  void Read(std::string_view Text);

private:
  std::string FBaseUrl;
  // These two flags limit each warning to one per file, however many lines cause it.
  bool FWarnedVertexColors = false;
  bool FWarnedNaN = false;
  // The material given to each face read from here on. It is -1 until a usemtl names a known
  // material, and becomes -1 again after an unknown name or "(null)".
  Integer FCurrentMaterial = -1;

  void Reserve(std::string_view Text);
  void ReadPosition(std::string_view Argument);
  void ReadTexCoord(std::string_view Argument);
  void ReadFace(std::string_view Argument, TElementKind Kind);
  void ReadMaterialLibrary(std::string_view Argument);
  Integer FindMaterial(std::string_view Name) const
  {
    // The first match wins and case counts. A later material that repeats a name is stored, but
    // usemtl does not reach it.
    for (size_t I = 0; I < Materials.size(); ++I)
      if (Materials[I].Name == Name)
        return static_cast<Integer>(I);
    return -1;
  }
};

void TObject3DOBJ::ReadPosition(std::string_view S)
{
  Single V[7];
  int Count = 0;
  for (;;) {
    const std::string_view Token = NextToken(S);
    // With fewer than three numbers the loop does not stop here: the empty token goes to
    // ParseModelFloat, which raises.
    if (Token.empty() && Count >= 3)
      break;
    // Checked before the store, so Count never passes 6 and V is not overrun. A seventh token
    // raises.
    if (Count == 6)
      throw EConvertError("Expected end of data when reading vector from string");
    V[Count++] = ParseModelFloat(Token);
  }
  TVector3 Position(V[0], V[1], V[2]);
  if (Count == 6) {
    // White would not change the look of a vertex, so a file that writes "1 1 1" after each
    // position gets no warning.
    if ((!SameValue(V[3], 1) || !SameValue(V[4], 1) || !SameValue(V[5], 1)) && !FWarnedVertexColors) {
      FWarnedVertexColors = true;
      WriteWarning(WarningCategory, "Ignoring color components of vertex position, not supported");
    }
  } else if (Count == 5)
    throw EConvertError("Unexpected 5 components in vertex position");
  else if (Count == 4) {
    // The fourth number is a homogeneous weight that divides the others: "2 4 6 2" becomes (1, 2,
    // 3). A weight near 0 has no usable position, so it is refused before the division.
    if (std::fabs(V[3]) <= 1e-4f)
      throw EConvertError("Expected W <> 0 in 4 components vertex position");
    Position = Position * (1 / V[3]);
  }
  Verts.Add(Position);
}

void TObject3DOBJ::ReadTexCoord(std::string_view S)
{
  TVector2 Result;
  for (int I = 0; I < 2; ++I) {
    // Only two tokens are read, so a third coordinate is ignored: "vt 0.5 0.25 0" gives (0.5,
    // 0.25).
    const std::string_view Token = NextToken(S);
    if (EqualsIgnoreCase(Token, "nan")) {
      // The entry is still added with 0 in this component. Leaving it out would shift the
      // numbering, and later faces would pick the wrong coordinates.
      Result[I] = 0;
      if (!FWarnedNaN) {
        FWarnedNaN = true;
        WriteWarning(WarningCategory, "Ignoring invalid \"NaN\" values in OBJ file");
      }
    } else
      Result[I] = ParseModelFloat(Token);
  }
  TexCoords.Add(Result);
}

void TObject3DOBJ::ReadFace(std::string_view Argument, TElementKind Kind)
{
  TWavefrontFace Face;
  Face.First = static_cast<Int64>(VertIndices.size());
  Face.Material = FCurrentMaterial;
  Face.Kind = Kind;
  // Turns a 1-based or relative index into a 0-based one. With Count at 10, "1" gives 0 and "-1"
  // gives 9. Count is the number of items read so far, so relative indices must be resolved at
  // this line. A positive index may name an item that comes later in the file, which is why its
  // upper bound is left to DropBadFaces.
  const auto Resolve = [](std::string_view Part, Int64 Count) -> Integer {
    const Integer N = ParseIndex(Part);
    if (N > 0)
      return N - 1;
    if (N == 0)
      throw EInvalidOBJFile(
          "Invalid OBJ: Index is 0 (should be < 0 for relative and > 0 for absolute index)");
    const Int64 Result = Count + N;
    if (Result < 0)
      throw EInvalidOBJFile("Invalid OBJ: Index is < 0 after summing with current count");
    return static_cast<Integer>(Result);
  };
  // One pass over the line: blank-separated vertices, each "v", "v/vt", "v//vn" or "v/vt/vn"
  // (what follows a third slash is ignored).
  const char *P = Argument.data();
  const char *const End = P + Argument.size();
  for (;;) {
    while (P < End && IsBlank(*P))
      ++P;
    if (P == End)
      break;
    const char *const TokenStart = P;
    std::string_view Parts[3];
    int PartCount = 0;
    const char *PartStart = P;
    // Each of the first three slashes closes a part. For "7//3" the first slash stores "7", the
    // second an empty part, and the code after the loop stores "3" as the normal, so the vertex
    // has no texture coordinate.
    for (; P < End && !IsBlank(*P); ++P)
      if (*P == '/' && PartCount < 3) {
        Parts[PartCount++] = std::string_view(PartStart, static_cast<size_t>(P - PartStart));
        PartStart = P + 1;
      }
    if (PartCount < 3)
      Parts[PartCount] = std::string_view(PartStart, static_cast<size_t>(P - PartStart));
    const std::string_view Token(TokenStart, static_cast<size_t>(P - TokenStart));
    if (Parts[0].empty())
      throw EInvalidOBJFile(FormatWithDot("Invalid OBJ vertex indexes \"%s\"", {std::string(Token)}));
    VertIndices.push_back(Resolve(Parts[0], Verts.Count()));
    // The three index arrays stay aligned: -1 where a vertex gives no such index.
    if (Parts[1].empty())
      Face.HasTexCoords = false;
    TexCoordIndices.push_back(Parts[1].empty() ? -1 : Resolve(Parts[1], TexCoords.Count()));
    if (Parts[2].empty())
      Face.HasNormals = false;
    NormalIndices.push_back(Parts[2].empty() ? -1 : Resolve(Parts[2], Normals.Count()));
    ++Face.Count;
  }
  if (Face.Count == 0)
    throw EInvalidOBJFile(FormatWithDot("Incomplete OBJ %s \"%s\"", {KindName(Kind), std::string(Argument)}));
  // Lines ("v" or "v/vt") and points draw with positions only.
  if (Kind != TElementKind::Face) {
    // With both flags off, DropBadFaces skips these indices, and lines written as "v" and "v/vt"
    // can share one shape in Convert.
    Face.HasTexCoords = false;
    Face.HasNormals = false;
  }
  Faces.push_back(Face);
}

void TObject3DOBJ::ReadMaterialLibrary(std::string_view Argument)
{
  const std::string Url = ModelRelativeReference(FBaseUrl, std::string(Argument));
  if (Url.empty()) {
    WriteWarningFormat("Wavefront OBJ Material", "Material library \"%s\" refused (%s), ignoring",
                       {std::string(Argument), ModelReferenceRefusal(FBaseUrl, std::string(Argument))});
    return;
  }
  std::string Text;
  // A library that cannot be fetched costs only a warning, and the model loads without its
  // materials. The parsing below stands outside this try block, so a malformed number in a library
  // that was fetched ends the whole load.
  try {
    TStreamPtr Stream = Download(Url);
    Text = TextAsUtf8(ReadStreamToString(*Stream));
  } catch (const Exception &E) {
    WriteWarning("Wavefront OBJ Material", E.Message());
    return;
  }
  // Kept for each library on its own: a statement before the first newmtl raises, even if an
  // earlier library has left materials in the list that it could otherwise change.
  bool Named = false;
  ForEachStatement(Text, [&](std::string_view Keyword, std::string_view Arg) {
    if (EqualsIgnoreCase(Keyword, "newmtl")) {
      Materials.emplace_back();
      Materials.back().Name = std::string(Arg);
      Named = true;
      return;
    }
    // The reference points into Materials and must be used at once, since the next newmtl may move
    // the elements.
    const auto Current = [&](const char *Description) -> TWavefrontMaterial & {
      if (!Named)
        throw EInvalidOBJFile(FormatWithDot("Material not named yet, but it's %s specified", {Description}));
      return Materials.back();
    };
    if (EqualsIgnoreCase(Keyword, "Ka"))
      Current("ambient color (Ka)").AmbientColor = ParseColor(Arg);
    else if (EqualsIgnoreCase(Keyword, "Kd"))
      Current("diffuse color (Kd)").DiffuseColor = ParseColor(Arg);
    else if (EqualsIgnoreCase(Keyword, "Ks"))
      Current("specular color (Ks)").SpecularColor = ParseColor(Arg);
    else if (EqualsIgnoreCase(Keyword, "Tf"))
      Current("transmission filter color (Tf)").TransmissionFilterColor = ParseColor(Arg);
    else if (EqualsIgnoreCase(Keyword, "illum"))
      Current("illumination model (illum)").IlluminationModel = ParseModelFloat(Arg);
    else if (EqualsIgnoreCase(Keyword, "d"))
      Current("dissolve (d)").Opacity = ParseModelFloat(Arg);
    else if (EqualsIgnoreCase(Keyword, "Ns")) {
      TWavefrontMaterial &M = Current("specular exponent (Ns)");
      M.SpecularExponent = ParseModelFloat(Arg);
      // Zero is replaced by 1, the same value that a material without Ns has.
      if (M.SpecularExponent == 0) {
        WriteWarningUncategorizedFormat(
            "Wavefront material \"%s\" specifies specular exponent (Ns) as zero, ignoring", {M.Name});
        M.SpecularExponent = 1;
      }
    } else if (EqualsIgnoreCase(Keyword, "sharpness"))
      Current("sharpness").Sharpness = ParseModelFloat(Arg);
    else if (EqualsIgnoreCase(Keyword, "Ni"))
      Current("index of refraction (Ni)").IndexOfRefraction = ParseModelFloat(Arg);
    else if (EqualsIgnoreCase(Keyword, "map_Kd"))
      Current("diffuse map (map_Kd)").DiffuseMap = ParseTextureOptions(Arg);
    else if (EqualsIgnoreCase(Keyword, "map_bump") || EqualsIgnoreCase(Keyword, "bump"))
      Current("bump map (map_bump)").BumpMap = ParseTextureOptions(Arg);
    else if (EqualsIgnoreCase(Keyword, "map_Pr") || EqualsIgnoreCase(Keyword, "Pr"))
      Current("roughness map (map_Pr)").RoughnessMap = ParseTextureOptions(Arg);
  });
}

/* Reserves the lists for the statements that Text seems to hold: lines long enough for a
   position, texture coordinate, normal or face, counted by their first word (at the line
   start only: an estimate, bounded by the text's size). */
void TObject3DOBJ::Reserve(std::string_view Text)
{
  Int64 Positions = 0, TexCoordCount = 0, NormalCount = 0, FaceCount = 0;
  size_t Pos = 0;
  while (Pos < Text.size()) {
    size_t End = Text.find('\n', Pos);
    if (End == std::string_view::npos)
      End = Text.size();
    // Lines under six characters are too short for these statements. The limit also keeps each
    // count below a sixth of the text's size, or equal to it, so a hostile or damaged count cannot
    // arise.
    if (End - Pos >= 6) {
      const char A = Text[Pos], B = Text[Pos + 1];
      if (A == 'v' && B == ' ')
        ++Positions;
      else if (A == 'v' && B == 't')
        ++TexCoordCount;
      else if (A == 'v' && B == 'n')
        ++NormalCount;
      else if (A == 'f' && B == ' ')
        ++FaceCount;
    }
    Pos = End + 1;
  }
  Verts.SetCapacity(Positions);
  TexCoords.SetCapacity(TexCoordCount);
  Normals.SetCapacity(NormalCount);
  // Index space is reserved for triangles, three entries a face. Larger polygons, and the lines
  // and points that are not counted above, simply make the arrays grow.
  Faces.reserve(static_cast<size_t>(FaceCount));
  // (Reserved memory that a bad file leaves unused is never touched.)
  VertIndices.reserve(static_cast<size_t>(FaceCount) * 3);
  if (TexCoordCount > 0)
    TexCoordIndices.reserve(static_cast<size_t>(FaceCount) * 3);
  if (NormalCount > 0)
    NormalIndices.reserve(static_cast<size_t>(FaceCount) * 3);
}

void TObject3DOBJ::Read(std::string_view Text)
{
  Reserve(Text);
  // A keyword that matches no branch, such as "g" or "s", is skipped without a warning.
  ForEachStatement(Text, [&](std::string_view Keyword, std::string_view Argument) {
    if (Keyword.size() == 1 && (Keyword[0] == 'v' || Keyword[0] == 'V'))
      ReadPosition(Argument);
    else if (Keyword.size() == 1 && (Keyword[0] == 'f' || Keyword[0] == 'F'))
      ReadFace(Argument, TElementKind::Face);
    else if (Keyword.size() == 1 && (Keyword[0] == 'l' || Keyword[0] == 'L'))
      ReadFace(Argument, TElementKind::Line);
    else if (Keyword.size() == 1 && (Keyword[0] == 'p' || Keyword[0] == 'P'))
      ReadFace(Argument, TElementKind::Point);
    else if (EqualsIgnoreCase(Keyword, "vt"))
      ReadTexCoord(Argument);
    else if (EqualsIgnoreCase(Keyword, "vn"))
      Normals.Add(ParseVector3Strict(Argument));
    else if (EqualsIgnoreCase(Keyword, "mtllib"))
      ReadMaterialLibrary(Argument);
    else if (EqualsIgnoreCase(Keyword, "usemtl")) {
      if (Argument == "(null)")
        FCurrentMaterial = -1;
      else {
        // Looks only at the materials read so far, so the mtllib line must come before the usemtl
        // lines that depend on it. An unknown name leaves the faces that follow without a
        // material.
        FCurrentMaterial = FindMaterial(Argument);
        if (FCurrentMaterial < 0)
          WriteWarningFormat(WarningCategory, "Unknown material name \"%s\"", {std::string(Argument)});
      }
    }
  });
}

/* Drops the faces naming a missing position, texture coordinate or normal (one warning). */
void DropBadFaces(TObject3DOBJ &Obj)
{
  bool Warned = false;
  size_t Kept = 0;
  for (const TWavefrontFace &Face : Obj.Faces) {
    bool Good = true;
    // The loop stops at the first bad index. The texture and normal arrays hold -1 where a vertex
    // gives none, so they are compared only when the flags say that all vertices have one.
    for (Int64 I = Face.First; Good && I < Face.First + Face.Count; ++I) {
      Good = Obj.VertIndices[I] < Obj.Verts.Count() &&
             (!Face.HasTexCoords || Obj.TexCoordIndices[I] < Obj.TexCoords.Count()) &&
             (!Face.HasNormals || Obj.NormalIndices[I] < Obj.Normals.Count());
    }
    if (Good)
      Obj.Faces[Kept++] = Face;
    else if (!Warned) {
      Warned = true;
      WriteWarning(WarningCategory,
                   "Face refers to a vertex, texture coordinate or normal that does not exist, "
                   "dropping such faces");
    }
  }
  Obj.Faces.resize(Kept);
}

TAbstractSingleTextureNode *MakeTexture(const TTextureOptions &Map, const std::string &BaseUrl)
{
  // A null result means no texture, both for a material without a map and for a refused name.
  if (Map.Url.empty())
    return nullptr;
  // The check comes before the search and before the node is made, so a refused name is never
  // looked for and no node is left over.
  if (const std::string Refusal = ModelReferenceRefusal(BaseUrl, Map.Url); !Refusal.empty()) {
    WriteWarningFormat(WarningCategory, "Texture \"%s\" refused (%s), ignoring", {Map.Url, Refusal});
    return nullptr;
  }
  TImageTextureNode *Texture = TImageTextureNode::Create("", BaseUrl);
  std::string Name = Map.Url;
  std::replace(Name.begin(), Name.end(), '\\', '/');
  const std::string Url = SearchTextureFile(BaseUrl, Name);
  Texture->SetUrl(std::span<const std::string>(&Url, 1));
  // "-clamp on" turns off repetition in both directions.
  Texture->SetRepeatS(!Map.Clamp);
  Texture->SetRepeatT(!Map.Clamp);
  return Texture;
}

TAppearanceNode *MakeAppearance(const TWavefrontMaterial &M, const std::string &BaseUrl)
{
  TAppearanceNode *Appearance = TAppearanceNode::Create("Material_" + M.Name, BaseUrl);
  if (WavefrontPhongMaterials) {
    TMaterialNode *Material = TMaterialNode::Create("", BaseUrl);
    Material->SetAmbientIntensity(AmbientIntensityFromColors(M.AmbientColor, M.DiffuseColor));
    Material->SetDiffuseColor(M.DiffuseColor);
    Material->SetSpecularColor(M.SpecularColor);
    Material->SetTransparency(OpacityToTransparency(M.Opacity));
    // X3D shininess runs from 0 to 1 and is multiplied by 128 to get the exponent, so Ns 64
    // becomes 0.5.
    Material->SetShininess(M.SpecularExponent / 128);
    Material->SetDiffuseTexture(MakeTexture(M.DiffuseMap, BaseUrl));
    // Without a bump map the cast passes the null on, and the normal texture is left unset.
    if (auto *Normal = dynamic_cast<TAbstractTexture2DNode *>(MakeTexture(M.BumpMap, BaseUrl)))
      Material->SetNormalTexture(Normal);
    Appearance->SetMaterial(Material);
  } else {
    TPhysicalMaterialNode *Material = TPhysicalMaterialNode::Create("", BaseUrl);
    Material->SetBaseColor(M.DiffuseColor);
    Material->SetTransparency(OpacityToTransparency(M.Opacity));
    Material->SetBaseTexture(MakeTexture(M.DiffuseMap, BaseUrl));
    if (auto *Normal = dynamic_cast<TAbstractTexture2DNode *>(MakeTexture(M.BumpMap, BaseUrl)))
      Material->SetNormalTexture(Normal);
    Material->SetMetallicRoughnessTexture(MakeTexture(M.RoughnessMap, BaseUrl));
    Appearance->SetMaterial(Material);
  }
  const TTextureOptions &D = M.DiffuseMap;
  if (!D.Url.empty() &&
      (!SameVector(D.Scale, TVector3(1, 1, 1)) || !SameVector(D.Offset, TVector3(0, 0, 0)))) {
    // The 3D transform is used because the -s and -o options carry three components. It is
    // attached to the appearance and not to a single texture, so the bump map follows the diffuse
    // map's values.
    TTextureTransform3DNode *Transform = TTextureTransform3DNode::Create("", BaseUrl);
    Transform->SetScale(D.Scale);
    Transform->SetTranslation(D.Offset);
    Appearance->SetTextureTransform(Transform);
    const TTextureOptions &B = M.BumpMap;
    if (!B.Url.empty() && (!SameVector(B.Scale, D.Scale) || !SameVector(B.Offset, D.Offset)))
      WriteWarningUncategorized(
          "OBJ texture transformation that differs for diffuse and normalMap is not "
          "supported; we will apply the same transformation for diffuse and normalMap.");
  }
  return Appearance;
}

TAppearanceNode *MakeDefaultAppearance()
{
  // For faces without a material: the defaults of whichever material node the switch selects, so
  // they are lit by the same model as the other faces.
  TAppearanceNode *Appearance = TAppearanceNode::Create("", "");
  if (WavefrontPhongMaterials)
    Appearance->SetMaterial(TMaterialNode::Create("", ""));
  else
    Appearance->SetMaterial(TPhysicalMaterialNode::Create("", ""));
  return Appearance;
}

/* The appearance of lines and points: an unlit material in the OBJ material's diffuse colour
   and opacity (white without a material). */
TAppearanceNode *MakeUnlitAppearance(const TWavefrontMaterial *M, const std::string &BaseUrl)
{
  // The suffix keeps the name apart from that of the lit appearance made from the same material.
  TAppearanceNode *Appearance = TAppearanceNode::Create(M ? "Material_" + M->Name + "_Unlit" : "", BaseUrl);
  TUnlitMaterialNode *Material = TUnlitMaterialNode::Create("", BaseUrl);
  if (M) {
    Material->SetEmissiveColor(M->DiffuseColor);
    Material->SetTransparency(OpacityToTransparency(M->Opacity));
  }
  Appearance->SetMaterial(Material);
  return Appearance;
}

void Convert(TObject3DOBJ &Obj, TX3DRootNode &Root, const std::string &BaseUrl)
{
  // Must run before the lists are moved out below, as it compares the indices with their counts.
  // The code after it uses the indices without further checks.
  DropBadFaces(Obj);
  TCoordinateNode *Coord = TCoordinateNode::Create("ObjCoordinates", "");
  TTextureCoordinateNode *TexCoord = TTextureCoordinateNode::Create("ObjTextureCoordinates", "");
  TNormalNode *Normal = TNormalNode::Create("ObjNormals", "");
  // The owners hold the shared nodes during the whole conversion, since a file without faces,
  // normals or texture coordinates leaves some of them used by no shape.
  TX3DNodeOwner<TX3DNode> CoordOwner(Coord), TexCoordOwner(TexCoord), NormalOwner(Normal);
  // From here on the positions are found in Coord and no longer in Obj.Verts; the point branch
  // below reads them from there.
  Coord->FdPoint->Items() = std::move(Obj.Verts);
  TexCoord->FdPoint->Items() = std::move(Obj.TexCoords);
  Normal->FdVector->Items() = std::move(Obj.Normals);

  std::vector<TX3DNodeOwner<TAppearanceNode>> Appearances;
  // Appearances has the order of Obj.Materials, so the Material number of a face selects its entry
  // directly, and shapes with the same material share one node.
  for (const TWavefrontMaterial &M : Obj.Materials)
    Appearances.emplace_back(MakeAppearance(M, BaseUrl));

  // Lines and points are unlit: they show the material's diffuse colour as an unlit
  // material's colour (made once per material, on first use).
  std::vector<TX3DNodeOwner<TAppearanceNode>> UnlitAppearances(Obj.Materials.size());
  const auto UnlitAppearance = [&](Integer MaterialIndex) -> TAppearanceNode * {
    // Without a material there is no slot to keep the node in, so each such run gets a new one.
    if (MaterialIndex < 0)
      return MakeUnlitAppearance(nullptr, BaseUrl);
    TX3DNodeOwner<TAppearanceNode> &Slot = UnlitAppearances[static_cast<size_t>(MaterialIndex)];
    if (!Slot)
      Slot.reset(MakeUnlitAppearance(&Obj.Materials[static_cast<size_t>(MaterialIndex)], BaseUrl));
    return Slot.get();
  };

  size_t Run = 0;
  while (Run < Obj.Faces.size()) {
    const TWavefrontFace &First = Obj.Faces[Run];
    // Extends the run while kind, flags and material stay the same. Only neighbours are joined:
    // faces with materials 0, 0, 1, 0 make three shapes, in file order.
    size_t End = Run + 1;
    while (End < Obj.Faces.size() && Obj.Faces[End].Kind == First.Kind &&
           Obj.Faces[End].HasTexCoords == First.HasTexCoords &&
           Obj.Faces[End].HasNormals == First.HasNormals && Obj.Faces[End].Material == First.Material)
      ++End;
    TShapeNode *Shape = TShapeNode::Create("", "");
    Root.FdChildren->Add(Shape);
    // A view into VertIndices, which does not change during the conversion, so nothing is copied
    // until AddArray.
    const auto Vertices = [&Obj](const TWavefrontFace &Face) {
      return std::span<const Integer>(Obj.VertIndices.data() + Face.First, static_cast<size_t>(Face.Count));
    };
    if (First.Kind == TElementKind::Line) {
      Shape->SetAppearance(UnlitAppearance(First.Material));
      TIndexedLineSetNode *Lines = TIndexedLineSetNode::Create("", "");
      Shape->SetGeometry(Lines);
      Lines->SetCoord(Coord);
      TInt32List &CoordIndex = Lines->FdCoordIndex->Items();
      for (size_t F = Run; F < End; ++F) {
        CoordIndex.AddArray(Vertices(Obj.Faces[F]));
        // In X3D an index of -1 ends the current polyline; without it, separate "l" statements
        // would be joined into one.
        CoordIndex.Add(-1);
      }
      Run = End;
      continue;
    }
    if (First.Kind == TElementKind::Point) {
      // A point set has no index: its own coordinates, copied from the positions named.
      Shape->SetAppearance(UnlitAppearance(First.Material));
      TPointSetNode *Points = TPointSetNode::Create("", "");
      Shape->SetGeometry(Points);
      TCoordinateNode *PointCoord = TCoordinateNode::Create("", "");
      Points->SetCoord(PointCoord);
      const TVector3List &Positions = Coord->FdPoint->Items();
      TVector3List &Items = PointCoord->FdPoint->Items();
      // Positions are copied in the order named, and one named twice gives two points.
      for (size_t F = Run; F < End; ++F)
        for (const Integer I : Vertices(Obj.Faces[F]))
          Items.Add(Positions[I]);
      Run = End;
      continue;
    }
    Shape->SetAppearance(First.Material >= 0 ? Appearances[static_cast<size_t>(First.Material)].get()
                                             : MakeDefaultAppearance());
    TIndexedFaceSetNode *Faces = TIndexedFaceSetNode::Create("", "");
    Shape->SetGeometry(Faces);
    // The crease angle is in radians: edges between faces that meet at a smaller angle are shaded
    // smooth when the file gives no normals.
    Faces->SetCreaseAngle(0.5f);
    // OBJ polygons may be concave, and X3D browsers may assume convex faces unless told otherwise.
    Faces->SetConvex(false);
    // Makes both sides of the faces visible, so the winding order in the file does not hide any.
    Faces->FdSolid->Send(false);
    Faces->SetCoord(Coord);
    if (First.HasTexCoords)
      Faces->SetTexCoord(TexCoord);
    if (First.HasNormals)
      Faces->SetNormal(Normal);
    TInt32List &CoordIndex = Faces->FdCoordIndex->Items();
    TInt32List &TexCoordIndex = Faces->FdTexCoordIndex->Items();
    TInt32List &NormalIndex = Faces->FdNormalIndex->Items();
    // Each face takes its vertices plus one -1 that ends it: two triangles need 8 entries.
    Int64 IndexCount = 0;
    for (size_t F = Run; F < End; ++F)
      IndexCount += Obj.Faces[F].Count + 1;
    CoordIndex.SetCapacity(IndexCount);
    if (First.HasTexCoords)
      TexCoordIndex.SetCapacity(IndexCount);
    if (First.HasNormals)
      NormalIndex.SetCapacity(IndexCount);
    for (size_t F = Run; F < End; ++F) {
      const TWavefrontFace &Face = Obj.Faces[F];
      CoordIndex.AddArray(Vertices(Face));
      CoordIndex.Add(-1);
      // The run holds only faces with the same flags, so First answers for all of them. X3D
      // matches these indices with CoordIndex entry by entry, hence the -1 in the same places, and
      // the -1 stored for a missing index does not get here.
      if (First.HasTexCoords) {
        TexCoordIndex.AddArray(std::span<const Integer>(Obj.TexCoordIndices.data() + Face.First,
                                                        static_cast<size_t>(Face.Count)));
        TexCoordIndex.Add(-1);
      }
      if (First.HasNormals) {
        NormalIndex.AddArray(
            std::span<const Integer>(Obj.NormalIndices.data() + Face.First, static_cast<size_t>(Face.Count)));
        NormalIndex.Add(-1);
      }
    }
    Run = End;
  }
}

TX3DRootNode *LoadObjForRegistry(TStream &Stream, const std::string &BaseUrl,
                                 const TZelmarSceneLoadOptions *Options)
{
  return LoadWavefrontOBJ(Stream, BaseUrl, Options);
}

} // namespace

TX3DRootNode *LoadWavefrontOBJ(TStream &Stream, const std::string &BaseUrl, const TZelmarSceneLoadOptions *)
{
  // The owner holds the root while reading and converting, which may raise; release then hands it
  // to the caller on success.
  TX3DNodeOwner<TX3DRootNode> Root(TX3DRootNode::Create("", ""));
  Root->HasForceVersion = true;
  Root->ForceVersion = X3DVersion;
  TObject3DOBJ Obj(BaseUrl);
  // Text must stay alive during Read, whose tokens are views into it. Convert no longer needs it,
  // because names and URLs are kept as strings of their own.
  const std::string Text = TextAsUtf8(ReadStreamToString(Stream));
  Obj.Read(Text);
  Convert(Obj, *Root, BaseUrl);
  return Root.release();
}

void RegisterWavefrontOBJFormat()
{
  auto Format = std::make_unique<TModelFormat>();
  // Models opened through the registry enter by the same path as direct calls of LoadWavefrontOBJ.
  Format->OnLoad = &LoadObjForRegistry;
  Format->MimeTypes = {"application/x-wavefront-obj"};
  Format->FileFilters = "Wavefront (*.obj)";
  Format->Extensions = {".obj"};
  RegisterModelFormat(std::move(Format));
}

} // namespace zelmar
