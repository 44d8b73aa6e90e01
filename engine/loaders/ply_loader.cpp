/*
 * Loads a PLY model, text or binary in either byte order, into one X3D Shape. LoadPly reads the
 * whole stream into a TPlyReader, whose ReadHeader must run first: it fills the element and
 * property tables that decide which nodes exist and how the body is decoded. ReadData then walks
 * the elements in file order from the same read position, writing straight into the lists of those
 * nodes and stepping over what it does not use. Face indices can be checked only once all elements
 * are read, so DropBadFaces runs last.
 */
#include "engine/loaders/ply_loader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/loaders/model_numbers.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/stream_utils.h"
#include "engine/base/text_utils.h"
#include "engine/base/typed_lists.h"
#include "engine/math/vector_lists.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_model_formats.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

namespace zelmar {

namespace {

const char *const WarningCategory = "PLY";

// The order must match the rows of PlyTypes, since the enum value is used as the row number and a
// matching row number is cast back to the enum.
enum class TPlyPropertyType { ptInt8, ptUInt8, ptInt16, ptUInt16, ptInt32, ptUInt32, ptFloat32, ptFloat64 };

// Each type has two accepted spellings, so "float32" and "float" both give row 6. Size is the
// width in bytes in a binary file and has no meaning for text values.
const struct {
  const char *Name, *OtherName;
  int Size;
} PlyTypes[] = {
    {"int8", "char", 1}, {"uint8", "uchar", 1}, {"int16", "short", 2},   {"uint16", "ushort", 2},
    {"int32", "int", 4}, {"uint32", "uint", 4}, {"float32", "float", 4}, {"float64", "double", 8},
};

int TypeSize(TPlyPropertyType Type)
{
  return PlyTypes[static_cast<int>(Type)].Size;
}

// A plain enum because its values index arrays and are subtracted from each other. The runs X..Z,
// NormalX..NormalZ, Red..Alpha and RedSH..BlueSH must stay consecutive: ReadVertexElement gets a
// vector component from the distance to the first of the run, so pnBlue - pnRed gives component 2.
enum TPlyPropertyKnownNames {
  pnUnknown,
  pnX,
  pnY,
  pnZ,
  pnNormalX,
  pnNormalY,
  pnNormalZ,
  pnRed,
  pnGreen,
  pnBlue,
  pnAlpha,
  pnRedSH,
  pnGreenSH,
  pnBlueSH,
  pnOpacityLogit,
  pnVertexIndices,
  pnCount
};

// Lower-case spellings in the order of TPlyPropertyKnownNames. A name added here needs its enum
// value at the same place, and PropertyIndex one more -1, as a missing initializer there would be
// 0 and count as present.
const char *const KnownNames[pnCount] = {
    "",      "x",    "y",     "z",      "nx",     "ny",     "nz",      "red",
    "green", "blue", "alpha", "f_dc_0", "f_dc_1", "f_dc_2", "opacity", "vertex_indices"};

enum class TPlyFormat { pfAscii, pfBinaryLittleEndian, pfBinaryBigEndian };

// One property declaration. CountType matters only when IsList is set; ValueType is then the type
// of each list item, otherwise that of the single value.
struct TPlyProperty {
  std::string Name;
  TPlyPropertyKnownNames KnownName = pnUnknown;
  bool IsList = false;
  TPlyPropertyType ValueType = TPlyPropertyType::ptInt8;
  TPlyPropertyType CountType = TPlyPropertyType::ptInt8;
};

// One element declaration. Properties keeps the file order, which is also the order of the values
// within each of the Count records.
struct TPlyElement {
  std::string Name;
  Integer Count = 0;
  std::vector<TPlyProperty> Properties;
};

// Changes only A to Z, so the result does not depend on the locale and bytes of UTF-8 text pass
// unchanged.
std::string LowerAscii(std::string_view S)
{
  std::string Result(S);
  for (char &C : Result)
    if (C >= 'A' && C <= 'Z')
      C = static_cast<char>(C - 'A' + 'a');
  return Result;
}

// Matches without regard to case. An unknown type must stop the load, because without its size the
// start of every later binary value would be lost. A missing word arrives as an empty name and is
// refused the same way.
TPlyPropertyType PlyPropertyTypeFromName(std::string_view Name)
{
  const std::string Lower = LowerAscii(Name);
  for (int I = 0; I < 8; ++I)
    if (Lower == PlyTypes[I].Name || Lower == PlyTypes[I].OtherName)
      return static_cast<TPlyPropertyType>(I);
  throw EReadError(zelmar::Format("Unknown PLY property type \"%s\"", {std::string(Name)}));
}

TPlyFormat PlyFormatFromName(std::string_view Name)
{
  const std::string Lower = LowerAscii(Name);
  if (Lower == "ascii")
    return TPlyFormat::pfAscii;
  if (Lower == "binary_little_endian")
    return TPlyFormat::pfBinaryLittleEndian;
  if (Lower == "binary_big_endian")
    return TPlyFormat::pfBinaryBigEndian;
  throw EReadError(zelmar::Format("Unknown PLY format \"%s\"", {std::string(Name)}));
}

TPlyPropertyKnownNames PlyKnownNameFromName(std::string_view Name)
{
  const std::string Lower = LowerAscii(Name);
  for (int I = 1; I < pnCount; ++I)
    if (Lower == KnownNames[I])
      return static_cast<TPlyPropertyKnownNames>(I);
  // "vertex_index" is accepted as a second spelling of "vertex_indices". Any other name is
  // unknown, which is no error: its values are still parsed and skipped.
  return Lower == "vertex_index" ? pnVertexIndices : pnUnknown;
}

bool IsSeparator(char C)
{
  return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

/* The whitespace-separated words of a header line. */
std::vector<std::string_view> Tokens(std::string_view Line)
{
  std::vector<std::string_view> Result;
  size_t I = 0;
  while (I < Line.size()) {
    while (I < Line.size() && IsSeparator(Line[I]))
      ++I;
    const size_t Start = I;
    while (I < Line.size() && !IsSeparator(Line[I]))
      ++I;
    if (I > Start)
      Result.push_back(Line.substr(Start, I - Start));
  }
  return Result;
}

Integer IntegerFromText(std::string_view S)
{
  // std::from_chars does not accept a leading plus sign, so "+3" is cut to "3" first.
  if (!S.empty() && S.front() == '+')
    S.remove_prefix(1);
  Integer Value = 0;
  const auto [End, Error] = std::from_chars(S.data(), S.data() + S.size(), Value);
  // The end check refuses text with anything left over: "3.0" stops at the dot and raises, as do
  // an empty word and a number too large for Integer.
  if (S.empty() || Error != std::errc() || End != S.data() + S.size())
    throw EConvertError(Format("\"%s\" is not a valid integer value", {std::string(S)}));
  return Value;
}

/* Rounds a float that must become a 32-bit integer; NaN and out-of-range values are refused. */
Integer RoundToInteger(double V)
{
  // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
  const double R = std::nearbyint(V);
  // Written as a negated range test because comparisons with NaN are false, so NaN is refused too.
  // The test must come before the cast, which is undefined for values outside the range.
  if (!(R >= -2147483648.0 && R <= 2147483647.0))
    throw EReadError(FormatWithDot("PLY value %g cannot be an integer (a count or an index)", {V}));
  return static_cast<Integer>(R);
}

class TPlyReader {
public:
  explicit TPlyReader(std::string Data) : FData(std::move(Data)) {}

  TPlyFormat Format = TPlyFormat::pfAscii;
  std::vector<TPlyElement> Elements;
  // Positions in Elements, or -1 while the header has not declared such an element.
  int VertexElement = -1, FaceElement = -1;
  // Position of each known property within its element, -1 when absent. A name is entered only if
  // it belongs to the element declaring it, so an "x" in the face element does not make Has(pnX)
  // true.
  Integer PropertyIndex[pnCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

  bool Has(TPlyPropertyKnownNames Name) const { return PropertyIndex[Name] != -1; }

  // Parses up to "end_header" and leaves FPos on the byte after that line's newline, where the
  // data begins. Nothing further may be skipped there, since a binary value can begin with a byte
  // that looks like whitespace.
  void ReadHeader()
  {
    if (ReadLine() != "ply")
      throw EReadError("PLY file must start with \"ply\"");
    bool FormatSeen = false;
    // Points into Elements, whose storage may move when it grows. It stays valid because every
    // push_back is followed at once by setting it again.
    TPlyElement *Current = nullptr;
    for (;;) {
      const std::string_view Line = ReadLine();
      if (Line == "end_header")
        break;
      const std::vector<std::string_view> T = Tokens(Line);
      if (T.empty())
        continue;
      // Gives an empty word when the line is too short, so an incomplete "format", "element" or
      // "property" line fails in the format, number or type lookup instead of reading past T.
      const auto Token = [&T](size_t I) { return I < T.size() ? T[I] : std::string_view(); };
      const std::string_view Keyword = T[0];
      if (Keyword == "comment" || Keyword == "obj_info")
        continue;
      if (Keyword == "format") {
        Format = PlyFormatFromName(Token(1));
        FormatSeen = true;
      } else if (Keyword == "element") {
        TPlyElement Element;
        Element.Name = std::string(Token(1));
        Element.Count = IntegerFromText(Token(2));
        if (Element.Count < 0)
          throw EReadError(
              zelmar::Format("PLY element \"%s\" has a negative count %d", {Element.Name, Element.Count}));
        Elements.push_back(std::move(Element));
        Current = &Elements.back();
        const int Index = static_cast<int>(Elements.size()) - 1;
        if (Current->Name == "vertex")
          VertexElement = Index;
        else if (Current->Name == "face")
          FaceElement = Index;
        else
          WriteWarningFormat(WarningCategory, "Unknown PLY element \"%s\", still parsing but ignoring it",
                             {Current->Name});
      } else if (Keyword == "property") {
        if (!Current) {
          WriteWarning(WarningCategory, "Property declaration before any element, ignoring");
          continue;
        }
        TPlyProperty Property;
        // Index of the name in the line: 2 in "property float x", 4 in "property list uchar int
        // vertex_indices".
        size_t Next = 2;
        if (Token(1) == "list") {
          Property.IsList = true;
          Property.CountType = PlyPropertyTypeFromName(Token(2));
          Property.ValueType = PlyPropertyTypeFromName(Token(3));
          Next = 4;
        } else
          Property.ValueType = PlyPropertyTypeFromName(Token(1));
        Property.Name = std::string(Token(Next));
        Property.KnownName = PlyKnownNameFromName(Property.Name);
        const Integer Position = static_cast<Integer>(Current->Properties.size());
        // Stored before the name is judged, so unknown and misplaced properties are kept too. The
        // record loops need them all to step over the right number of bytes or words.
        Current->Properties.push_back(Property);
        const int CurrentIndex = static_cast<int>(Current - Elements.data());
        if (Property.KnownName == pnUnknown)
          continue;
        if (CurrentIndex == VertexElement) {
          if (Property.KnownName == pnVertexIndices)
            WriteWarning(WarningCategory,
                         "Vertex element should not have vertex_indices property, ignoring it");
          else
            PropertyIndex[Property.KnownName] = Position;
        } else if (CurrentIndex == FaceElement) {
          if (Property.KnownName == pnVertexIndices)
            PropertyIndex[pnVertexIndices] = Position;
          else
            WriteWarningFormat(
                WarningCategory,
                "Face element should only have vertex_indices property, ignoring known property name %s",
                {Property.Name});
        }
      } else
        WriteWarningFormat(WarningCategory, "Unknown PLY header keyword \"%s\", ignoring",
                           {std::string(Keyword)});
    }
    // Checked only after the whole header, so the format line may stand anywhere in it. Without it
    // there would be no telling how to read the body.
    if (!FormatSeen)
      throw EReadError("PLY header missing \"format\" declaration");
    if (VertexElement == -1)
      throw EReadError("PLY header missing \"vertex\" element");
  }

  // Needs a successful ReadHeader and can run once, as it consumes the data. A null list means
  // that kind of data is not wanted: without CoordIndex the face element is skipped like an
  // unknown one. Each count is checked when its element is reached, so the remaining bytes are
  // measured from that element's start.
  void ReadData(TVector3List &Coordinates, TVector3List *Normals, TVector4List *ColorsRGBA,
                TVector3List *ColorsRGB, TInt32List *CoordIndex)
  {
    for (int I = 0; I < static_cast<int>(Elements.size()); ++I) {
      const TPlyElement &Element = Elements[I];
      CheckCount(Element);
      if (I == VertexElement)
        ReadVertexElement(Element, Coordinates, Normals, ColorsRGBA, ColorsRGB);
      else if (I == FaceElement && CoordIndex)
        ReadFaceElement(Element, *CoordIndex);
      else
        SkipElement(Element);
    }
  }

private:
  // The whole file. Header lines, tokens and Take results point into this buffer, so it must not
  // change while they are in use.
  std::string FData;
  // Next unread byte. It never exceeds FData.size(), which keeps the unsigned subtractions in
  // Remaining and Take from wrapping round.
  size_t FPos = 0;

  // Returns a header line without its LF or CR LF. The newline is required, so a file that stops
  // right after "end_header" is refused.
  std::string_view ReadLine()
  {
    const size_t End = FData.find('\n', FPos);
    if (End == std::string::npos)
      throw EReadError("PLY header ends before \"end_header\"");
    std::string_view Line(FData.data() + FPos, End - FPos);
    FPos = End + 1;
    if (!Line.empty() && Line.back() == '\r')
      Line.remove_suffix(1);
    return Line;
  }

  Int64 Remaining() const { return static_cast<Int64>(FData.size() - FPos); }

  /* Refuses a record count that the remaining bytes cannot hold (each binary value takes
     its size, each text value at least one character and a separator). */
  void CheckCount(const TPlyElement &Element) const
  {
    // A list counts only by its count value, as it may be empty. Three binary float32 properties
    // make 12 bytes, so 120 remaining bytes allow 10 records.
    Int64 MinRecord = 0;
    for (const TPlyProperty &P : Element.Properties)
      MinRecord += Format == TPlyFormat::pfAscii ? 2 : TypeSize(P.IsList ? P.CountType : P.ValueType);
    // The last text value may end the file with no separator, hence the extra one: "1 2 3" is 5
    // bytes, and 5 + 1 is just the 6 needed for three properties.
    const Int64 Room = Remaining() + (Format == TPlyFormat::pfAscii ? 1 : 0);
    // An element without properties takes no bytes, so its count is bounded by the remaining size
    // instead of dividing by zero.
    const Int64 MaxCount = MinRecord == 0 ? Room + 1 : Room / MinRecord;
    if (Element.Count > MaxCount)
      throw EReadError(
          zelmar::Format("PLY element \"%s\" declares %d records, more than the remaining %d bytes hold",
                         {Element.Name, Element.Count, Remaining()}));
  }

  // Checks the space before moving, so a short file raises with FPos unchanged. For binary data
  // only; text goes through Token.
  [[gnu::always_inline]] const unsigned char *Take(int Size)
  {
    if (FData.size() - FPos < static_cast<size_t>(Size))
      throw EReadError("PLY data ends early");
    const unsigned char *P = reinterpret_cast<const unsigned char *>(FData.data() + FPos);
    FPos += Size;
    return P;
  }

  /* The next value of Size bytes (1, 2, 4 or 8) in the file's byte order, as raw bits.
     The readers of single values are inlined into the record loops: a call per value was
     half the reading time of a large binary file. */
  [[gnu::always_inline]] std::uint64_t Bits(int Size)
  {
    const unsigned char *P = Take(Size);
    const bool Swap = (Format == TPlyFormat::pfBinaryBigEndian) != (std::endian::native == std::endian::big);
    switch (Size) {
    case 1:
      return P[0];
    case 2: {
      std::uint16_t V;
      // Copied with memcpy because values follow each other unpadded and P may not be aligned for
      // the type.
      std::memcpy(&V, P, 2);
      return Swap ? __builtin_bswap16(V) : V;
    }
    case 4: {
      std::uint32_t V;
      std::memcpy(&V, P, 4);
      return Swap ? __builtin_bswap32(V) : V;
    }
    default: {
      std::uint64_t V;
      std::memcpy(&V, P, 8);
      return Swap ? __builtin_bswap64(V) : V;
    }
    }
  }

  // The next word of a text body. Line breaks count as plain separators, so a record may span
  // lines. At the end of the data the word is empty, which IntegerFromText refuses.
  std::string_view Token()
  {
    const size_t Size = FData.size();
    while (FPos < Size && IsSeparator(FData[FPos]))
      ++FPos;
    const size_t Start = FPos;
    while (FPos < Size && !IsSeparator(FData[FPos]))
      ++FPos;
    return std::string_view(FData.data() + Start, FPos - Start);
  }

  /* A binary value as a double (exact for every type). */
  [[gnu::always_inline]] double BinaryValue(TPlyPropertyType Type)
  {
    switch (Type) {
    case TPlyPropertyType::ptInt8:
      // Bits returns the value zero-extended; the cast to the signed type of the same width
      // restores the sign, so byte 0xFF becomes -1 and not 255. The other signed cases work alike.
      return static_cast<std::int8_t>(Bits(1));
    case TPlyPropertyType::ptUInt8:
      return static_cast<std::uint8_t>(Bits(1));
    case TPlyPropertyType::ptInt16:
      return static_cast<std::int16_t>(Bits(2));
    case TPlyPropertyType::ptUInt16:
      return static_cast<std::uint16_t>(Bits(2));
    case TPlyPropertyType::ptInt32:
      return static_cast<std::int32_t>(Bits(4));
    case TPlyPropertyType::ptUInt32:
      return static_cast<std::uint32_t>(Bits(4));
    case TPlyPropertyType::ptFloat32: {
      const std::uint32_t B = static_cast<std::uint32_t>(Bits(4));
      float F;
      // Copies the bit pattern, as a cast would convert the integer's value instead.
      std::memcpy(&F, &B, 4);
      return F;
    }
    case TPlyPropertyType::ptFloat64: {
      const std::uint64_t B = Bits(8);
      double D;
      std::memcpy(&D, &B, 8);
      return D;
    }
    }
    throw EInternalError("Unknown TPlyPropertyType value");
  }

  // Reads a list count or an index. Text must be a whole number whatever type was declared, while
  // binary float types are rounded.
  [[gnu::always_inline]] Integer ReadInteger(TPlyPropertyType Type)
  {
    if (Format == TPlyFormat::pfAscii)
      return IntegerFromText(Token());
    switch (Type) {
    case TPlyPropertyType::ptUInt32:
      // Values above 2147483647 wrap to negative numbers, so a count of 3000000000 is refused by
      // ReadListCount.
      return static_cast<Integer>(static_cast<std::uint32_t>(Bits(4)));
    case TPlyPropertyType::ptFloat32:
    case TPlyPropertyType::ptFloat64:
      return RoundToInteger(BinaryValue(Type));
    default:
      return static_cast<Integer>(BinaryValue(Type));
    }
  }

  [[gnu::always_inline]] Single ReadFloat(TPlyPropertyType Type)
  {
    if (Format != TPlyFormat::pfAscii)
      return static_cast<Single>(BinaryValue(Type));
    return ParseModelFloat(Token());
  }

  void SkipValue(TPlyPropertyType Type)
  {
    if (Format == TPlyFormat::pfAscii)
      Token();
    else
      Take(TypeSize(Type));
  }

  Integer ReadListCount(const TPlyProperty &Property)
  {
    const Integer N = ReadInteger(Property.CountType);
    if (N < 0)
      throw EReadError(zelmar::Format("PLY list \"%s\" has a negative count %d", {Property.Name, N}));
    return N;
  }

  void SkipList(const TPlyProperty &Property)
  {
    const Integer N = ReadListCount(Property);
    for (Integer I = 0; I < N; ++I)
      SkipValue(Property.ValueType);
  }

  // Scales a colour by its declared type, in text files too: integer types map their range to 0..1
  // and floats are taken as they are. A uchar 128 gives about 0.502, and an int8 0 gives 128 /
  // 255, the same.
  Single ReadColorComponent(TPlyPropertyType Type)
  {
    const long double V = ReadFloat(Type);
    const auto Map = [V](long double Low, long double High) {
      return static_cast<Single>((V - Low) / (High - Low));
    };
    switch (Type) {
    case TPlyPropertyType::ptInt8:
      return Map(-128, 127);
    case TPlyPropertyType::ptUInt8:
      return static_cast<Single>(V / 255);
    case TPlyPropertyType::ptInt16:
      return Map(-32768, 32767);
    case TPlyPropertyType::ptUInt16:
      return static_cast<Single>(V / 65535);
    case TPlyPropertyType::ptInt32:
      return Map(-2147483648.0L, 2147483647.0L);
    case TPlyPropertyType::ptUInt32:
      return static_cast<Single>(V * 2.3283064e-10f);
    default:
      return static_cast<Single>(V);
    }
  }

  void SkipElement(const TPlyElement &Element)
  {
    for (Integer R = 0; R < Element.Count; ++R)
      for (const TPlyProperty &P : Element.Properties)
        if (P.IsList)
          SkipList(P);
        else
          SkipValue(P.ValueType);
  }

  // Adds one entry to every wanted list for each record, even when a property is absent, so entry
  // N of each list belongs to vertex N. The face set relies on this, having no separate normal or
  // colour indices.
  void ReadVertexElement(const TPlyElement &Element, TVector3List &Coordinates, TVector3List *Normals,
                         TVector4List *ColorsRGBA, TVector3List *ColorsRGB)
  {
    Coordinates.SetCapacity(Coordinates.Count() + Element.Count);
    if (Normals)
      Normals->SetCapacity(Normals->Count() + Element.Count);
    for (Integer R = 0; R < Element.Count; ++R) {
      // Defaults for what the record leaves out: missing coordinates stay 0, missing colour
      // components 1.
      TVector3 Position(0, 0, 0), Normal(0, 0, 0);
      TVector4 Color(1, 1, 1, 1);
      for (const TPlyProperty &P : Element.Properties) {
        if (P.IsList) {
          WriteWarning(WarningCategory, "Skipping list property in vertex element, which is unusual");
          SkipList(P);
          continue;
        }
        switch (P.KnownName) {
        case pnX:
        case pnY:
        case pnZ:
          Position[P.KnownName - pnX] = ReadFloat(P.ValueType);
          break;
        case pnNormalX:
        case pnNormalY:
        case pnNormalZ:
          Normal[P.KnownName - pnNormalX] = ReadFloat(P.ValueType);
          break;
        case pnRed:
        case pnGreen:
        case pnBlue:
        case pnAlpha:
          Color[P.KnownName - pnRed] = ReadColorComponent(P.ValueType);
          break;
        case pnRedSH:
        case pnGreenSH:
        case pnBlueSH:
          // Maps 0 to mid-grey 0.5 and 1 to about 0.782; the result is not clamped to 0..1. If a
          // file has both "red" and "f_dc_0", the one declared later wins, as both write the same
          // component.
          Color[P.KnownName - pnRedSH] = static_cast<Single>(
              static_cast<long double>(ReadFloat(P.ValueType)) * 0.28209479177387814L + 0.5L);
          break;
        case pnOpacityLogit:
          // The logistic function turns any finite number into an opacity: 0 gives 0.5, 2 gives
          // about 0.88, and large negative values approach 0.
          Color[3] = static_cast<Single>(1 / (1 + std::exp(-static_cast<double>(ReadFloat(P.ValueType)))));
          break;
        case pnVertexIndices:
          WriteWarning(WarningCategory,
                       "Vertex element should not have vertex_indices property, ignoring it");
          SkipValue(P.ValueType);
          break;
        default:
          SkipValue(P.ValueType);
        }
      }
      Coordinates.Add(Position);
      if (Normals)
        Normals->Add(Normal);
      if (ColorsRGBA)
        ColorsRGBA->Add(Color);
      if (ColorsRGB)
        ColorsRGB->Add(TVector3(Color[0], Color[1], Color[2]));
    }
  }

  void ReadFaceElement(const TPlyElement &Element, TInt32List &CoordIndex)
  {
    // Room for triangles, bounded by the remaining bytes (each index takes at least one).
    CoordIndex.SetCapacity(CoordIndex.Count() + std::min<Int64>(Int64(Element.Count) * 4, Remaining()));
    for (Integer R = 0; R < Element.Count; ++R)
      for (const TPlyProperty &P : Element.Properties) {
        if (P.IsList && P.KnownName == pnVertexIndices) {
          const Integer N = ReadListCount(P);
          for (Integer I = 0; I < N; ++I)
            CoordIndex.Add(ReadInteger(P.ValueType));
          // Ends the face as X3D expects: a record "3 0 1 2" becomes 0 1 2 -1. DropBadFaces
          // depends on this mark after every face.
          CoordIndex.Add(-1);
        } else if (P.IsList) {
          WriteWarningFormat(WarningCategory,
                             "Face element has list property \"%s\" that is not vertex_indices, ignoring it",
                             {P.Name});
          SkipList(P);
        } else {
          WriteWarningFormat(WarningCategory, "Face element has scalar property \"%s\", ignoring it",
                             {P.Name});
          SkipValue(P.ValueType);
        }
      }
  }
};

/* Drops the faces (runs ended by -1) that name a vertex outside 0..VertexCount-1, with one warning. */
void DropBadFaces(TInt32List &CoordIndex, Int64 VertexCount)
{
  bool Warned = false;
  // Start is the first item of the current face, Write the end of the kept ones. Write never
  // passes Start, so faces can be moved down within the same array. With 4 vertices, 0 1 2 -1 0 1
  // 7 -1 2 3 0 -1 becomes 0 1 2 -1 2 3 0 -1 and the count falls from 12 to 8.
  Int64 Write = 0, Start = 0;
  std::int32_t *Items = CoordIndex.ItemsArray();
  for (Int64 I = 0; I < CoordIndex.Count(); ++I) {
    if (Items[I] != -1)
      continue;
    bool Good = true;
    for (Int64 J = Start; J < I; ++J)
      if (Items[J] < 0 || Items[J] >= VertexCount) {
        if (!Warned)
          WriteWarningFormat(WarningCategory,
                             "Face refers to vertex %d that does not exist (%d vertices), dropping it",
                             {Items[J], VertexCount});
        Warned = true;
        Good = false;
        break;
      }
    if (Good) {
      for (Int64 J = Start; J <= I; ++J)
        Items[Write++] = Items[J];
    }
    Start = I + 1;
  }
  CoordIndex.SetCount(Write);
}

} // namespace

// The URL and options go unused, since nothing read here refers to other files. The caller owns
// the returned root.
TX3DRootNode *LoadPly(TStream &Stream, const std::string &, const TZelmarSceneLoadOptions *)
{
  TX3DNodeOwner<TX3DRootNode> Root(TX3DRootNode::Create("", ""));
  TPlyReader Reader(ReadStreamToString(Stream));
  Reader.ReadHeader();

  TCoordinateNode *Coordinate = TCoordinateNode::Create("", "");
  TNormalNode *Normal = nullptr;
  // Normals are used only when all three components are declared; otherwise they are still parsed,
  // but no list receives them.
  if (Reader.Has(pnNormalX) && Reader.Has(pnNormalY) && Reader.Has(pnNormalZ))
    Normal = TNormalNode::Create("", "");
  TColorNode *Color = nullptr;
  TColorRGBANode *ColorRGBA = nullptr;
  TAbstractColorNode *ColorNode = nullptr;
  // Each channel may come from either the plain or the f_dc property. If one channel has neither,
  // no colour node is made, even when an alpha is declared.
  if ((Reader.Has(pnRed) || Reader.Has(pnRedSH)) && (Reader.Has(pnGreen) || Reader.Has(pnGreenSH)) &&
      (Reader.Has(pnBlue) || Reader.Has(pnBlueSH))) {
    // At most one of Color and ColorRGBA is set, and ColorNode is the same node under its base
    // type, so ReadData fills a single colour list.
    if (!Reader.Has(pnAlpha) && !Reader.Has(pnOpacityLogit))
      ColorNode = Color = TColorNode::Create("", "");
    else
      ColorNode = ColorRGBA = TColorRGBANode::Create("", "");
  }

  TMaterialNode *Material = TMaterialNode::Create("", "");
  TAppearanceNode *Appearance = TAppearanceNode::Create("", "");
  Appearance->SetMaterial(Material);
  TShapeNode *Shape = TShapeNode::Create("", "");
  Shape->SetAppearance(Appearance);
  Root->FdChildren->Add(Shape);

  TInt32List *CoordIndex = nullptr;
  // Without faces to index the vertices, the model is shown as a point cloud.
  if (Reader.FaceElement != -1 && Reader.Has(pnVertexIndices)) {
    TIndexedFaceSetNode *Faces = TIndexedFaceSetNode::Create("", "");
    Shape->SetGeometry(Faces);
    Faces->SetCoord(Coordinate);
    // Not solid, so faces are visible from both sides whatever their winding. Not convex, so
    // polygons with more than three corners may be concave.
    Faces->FdSolid->Send(false);
    Faces->SetConvex(false);
    Faces->SetNormalPerVertex(true);
    Faces->SetNormal(Normal);
    Faces->SetColorPerVertex(true);
    Faces->SetColor(ColorNode);
    // In radians and above pi, so every edge is smoothed when normals have to be generated. It has
    // no effect when the file brings its own.
    Faces->SetCreaseAngle(4);
    CoordIndex = &Faces->FdCoordIndex->Items();
  } else {
    TPointSetNode *Points = TPointSetNode::Create("", "");
    Shape->SetGeometry(Points);
    Points->SetCoord(Coordinate);
    Points->SetNormal(Normal);
    Points->SetColor(ColorNode);
  }

  // The reader appends directly to the nodes' own lists, which avoids a second copy of a large
  // model.
  TVector3List &Coordinates = Coordinate->FdPoint->Items();
  Reader.ReadData(Coordinates, Normal ? &Normal->FdVector->Items() : nullptr,
                  ColorRGBA ? &ColorRGBA->FdColor->Items() : nullptr,
                  Color ? &Color->FdColor->Items() : nullptr, CoordIndex);
  // Must wait for the end of ReadData: a file may put its faces before its vertices, and only now
  // is the vertex count final.
  if (CoordIndex)
    DropBadFaces(*CoordIndex, Coordinates.Count());
  return Root.release();
}

// Makes LoadPly reachable through the model format registry by MIME type and file extension; the
// registry takes over the format object.
void RegisterPlyFormat()
{
  auto Format = std::make_unique<TModelFormat>();
  Format->OnLoad = &LoadPly;
  Format->MimeTypes = {"model/ply", "application/x-ply"};
  Format->FileFilters = "Polygon File Format (*.ply)";
  Format->Extensions = {".ply"};
  RegisterModelFormat(std::move(Format));
}

} // namespace zelmar
