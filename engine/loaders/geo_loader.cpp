/*
 * Reads Videoscape GEO text into a single shape holding an indexed triangle set, and registers
 * that reader for the .geo extension. The text is consumed strictly forwards: a header picks the
 * index base and how the polygon list ends, then come vertex lines, then polygon lines. Vertices
 * must all be stored before the first polygon, because indices are checked against the stored
 * count. Header, number and truncation errors raise exceptions, while an unusable polygon costs
 * only a warning and is skipped.
 */
#include "engine/loaders/geo_loader.h"

#include <charconv>
#include <memory>
#include <string_view>
#include <vector>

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
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

namespace zelmar {

namespace {

const char *const WarningCategory = "GEO";

/* Lines ended by CR, LF, CR LF or LF CR. */
class TGeoLines {
public:
  // Keeps only a view, as do the lines and tokens cut from it, so the text must outlive them all.
  explicit TGeoLines(std::string_view Text) : FText(Text) {}
  bool Eof() const { return FPos >= FText.size(); }
  std::string_view Next()
  {
    const size_t Start = FPos;
    while (FPos < FText.size() && FText[FPos] != '\r' && FText[FPos] != '\n')
      ++FPos;
    const std::string_view Line = FText.substr(Start, FPos - Start);
    if (FPos < FText.size()) {
      const char Ending = FText[FPos++];
      // Only a differing second character belongs to the same ending: CR LF is one break, while LF
      // LF is two and yields an empty line between them.
      if (FPos < FText.size() && (FText[FPos] == '\r' || FText[FPos] == '\n') && FText[FPos] != Ending)
        ++FPos;
    }
    return Line;
  }

private:
  std::string_view FText;
  size_t FPos = 0;
};

// Splits at runs of blanks, so leading, trailing or repeated blanks give no empty tokens and a
// blank line gives an empty list.
std::vector<std::string_view> GeoTokens(std::string_view Line)
{
  std::vector<std::string_view> Result;
  size_t I = 0;
  const auto Blank = [](char C) { return C == ' ' || C == '\t' || C == '\v' || C == '\f'; };
  while (I < Line.size()) {
    while (I < Line.size() && Blank(Line[I]))
      ++I;
    const size_t Start = I;
    while (I < Line.size() && !Blank(Line[I]))
      ++I;
    if (I > Start)
      Result.push_back(Line.substr(Start, I - Start));
  }
  return Result;
}

// The whole token must be a number that fits: "12x", "1.5" and an overflowing value all raise
// EConvertError. The plus sign is removed first because from_chars does not accept one.
Int64 GeoInteger(std::string_view S)
{
  if (!S.empty() && S.front() == '+')
    S.remove_prefix(1);
  Int64 Value = 0;
  const auto [End, Error] = std::from_chars(S.data(), S.data() + S.size(), Value);
  if (S.empty() || Error != std::errc() || End != S.data() + S.size())
    throw EConvertError(Format("\"%s\" is not a valid integer value", {std::string(S)}));
  return Value;
}

std::string_view Trimmed(std::string_view S)
{
  // The unsigned cast keeps bytes above 127 from comparing as negative and being trimmed as
  // blanks.
  while (!S.empty() && static_cast<unsigned char>(S.front()) <= ' ')
    S.remove_prefix(1);
  while (!S.empty() && static_cast<unsigned char>(S.back()) <= ' ')
    S.remove_suffix(1);
  return S;
}

std::string LowerCaseAscii(std::string_view S)
{
  std::string Result(S);
  for (char &C : Result)
    if (C >= 'A' && C <= 'Z')
      C = static_cast<char>(C - 'A' + 'a');
  return Result;
}

} // namespace

TX3DRootNode *LoadGeo(TStream &Stream, const std::string &, const TZelmarSceneLoadOptions *)
{
  const std::string Text = ReadStreamToString(Stream);
  TGeoLines Lines(Text);
  const std::string Header = LowerCaseAscii(Trimmed(Lines.Next()));
  Int64 VertexCount;
  Int64 PolyCount = -1; // -1: polygons run to the end of the file
  Int64 IndexBase = 0;
  // A keyword header is followed by a line with the vertex count, and its indices start at 0.
  // Otherwise the first line holds the counts itself and indices start at 1: "8 6 12" means 8
  // vertices and 6 polygons, and index 8 becomes 7.
  if (Header == "3dg1" || Header == "gour")
    VertexCount = GeoInteger(Trimmed(Lines.Next()));
  else {
    const std::vector<std::string_view> T = GeoTokens(Header);
    if (T.size() != 3)
      throw EReadError("First GEO line should contain 3 numbers");
    VertexCount = GeoInteger(T[0]);
    PolyCount = GeoInteger(T[1]);
    GeoInteger(T[2]); // the edge count is not used: nothing is reserved from it
    IndexBase = 1;
  }

  // Holds the graph while parsing, since many of the steps below can throw.
  TX3DNodeOwner<TX3DRootNode> Root(TX3DRootNode::Create("", ""));
  Root->HasForceVersion = true;
  Root->ForceVersion = X3DVersion;
  TShapeNode *Shape = TShapeNode::Create("", "");
  Root->FdChildren->Add(Shape);
  TAppearanceNode *Appearance = TAppearanceNode::Create("", "");
  Appearance->SetMaterial(TMaterialNode::Create("", ""));
  Shape->SetAppearance(Appearance);
  TIndexedFaceSetNode *Faces = TIndexedFaceSetNode::Create("", "");
  Shape->SetGeometry(Faces);
  Faces->SetCreaseAngle(0.5f);
  // Shows both sides of each face, so the winding order in the file cannot hide any.
  Faces->FdSolid->Send(false);
  TCoordinateNode *Coord = TCoordinateNode::Create("", "");
  Faces->SetCoord(Coord);
  TVector3List &Verts = Coord->FdPoint->Items();
  TInt32List &CoordIndex = Faces->FdCoordIndex->Items();

  // The vertex count is trusted only as far as lines exist: the list grows line by line.
  for (Int64 I = 0; I < VertexCount; ++I) {
    const std::vector<std::string_view> T = GeoTokens(Lines.Next());
    if (T.size() != 3)
      throw EConvertError(Format("GEO vertex line %d does not hold 3 numbers", {I + 1}));
    Verts.Add(TVector3(static_cast<Single>(StrToFloatWithDot(T[0])),
                       static_cast<Single>(StrToFloatWithDot(T[1])),
                       static_cast<Single>(StrToFloatWithDot(T[2]))));
    // Tested after storing, so the last vertex may end the file without a line break.
    if (Lines.Eof() && I + 1 < VertexCount)
      throw EReadError(Format("GEO file ends after %d of its %d vertices", {I + 1, VertexCount}));
  }

  bool WarnedBadIndex = false;
  // Skipped lines count too: with a known PolyCount, a blank or bad line uses up one polygon.
  for (Int64 P = 0; PolyCount < 0 ? !Lines.Eof() : P < PolyCount; ++P) {
    if (PolyCount >= 0 && Lines.Eof())
      throw EReadError(Format("GEO file ends after %d of its %d polygons", {P, PolyCount}));
    const std::vector<std::string_view> T = GeoTokens(Lines.Next());
    if (T.empty()) {
      WriteWarning(WarningCategory, "Empty line");
      continue;
    }
    const Int64 N = GeoInteger(T[0]);
    if (N < 3) {
      WriteWarning(WarningCategory, "Polygon with less than 3 vertexes");
      continue;
    }
    // Tokens beyond the N indices are allowed and ignored.
    if (static_cast<Int64>(T.size()) < N + 1) {
      WriteWarning(WarningCategory, "Not enough vertex indexes on line");
      continue;
    }
    std::vector<Int64> Index(static_cast<size_t>(N));
    for (Int64 K = 0; K < N; ++K)
      Index[K] = GeoInteger(T[K + 1]) - IndexBase;
    // Cuts the polygon into a fan around its first vertex: 0 1 2 3 becomes 0 1 2 -1 0 2 3 -1. Each
    // triangle is checked alone, so with 5 vertices, 0 1 2 9 keeps 0 1 2 and loses only 0 2 9.
    for (Int64 K = 2; K < N; ++K) {
      const Int64 Triangle[3] = {Index[0], Index[K - 1], Index[K]};
      bool Good = true;
      // The range test uses the 64-bit values, before the narrowing below could wrap a huge index
      // into a valid one.
      for (Int64 V : Triangle)
        Good = Good && V >= 0 && V < Verts.Count();
      if (!Good) {
        if (!WarnedBadIndex)
          WriteWarningFormat(WarningCategory,
                             "Polygon refers to a vertex that does not exist (%d vertices), dropping it",
                             {Verts.Count()});
        WarnedBadIndex = true;
        continue;
      }
      for (Int64 V : Triangle)
        CoordIndex.Add(static_cast<std::int32_t>(V));
      CoordIndex.Add(-1);
    }
  }
  // Ownership passes to the caller here.
  return Root.release();
}

void RegisterGeoFormat()
{
  auto Format = std::make_unique<TModelFormat>();
  Format->OnLoad = &LoadGeo;
  Format->MimeTypes = {"application/x-geo"};
  Format->FileFilters = "Videoscape (*.geo)";
  Format->Extensions = {".geo"};
  RegisterModelFormat(std::move(Format));
}

} // namespace zelmar
