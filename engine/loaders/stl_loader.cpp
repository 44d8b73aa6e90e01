/*
 * Reads STL models into an X3D node tree and writes a node tree as binary STL. LoadStl first
 * builds the tree with empty coordinate and normal lists, then lets ReadBinary or ReadText fill
 * them, chosen by the stream's size. Both readers add three coordinates and three normals per
 * triangle, so the two lists stay equally long. SaveStl goes the other way: it triangulates the
 * shapes of a scene made from the node, and since the triangle count is known only at the end, it
 * writes a zero count first and patches it. RegisterStlFormat hands both directions to the model
 * format registry.
 */
#include "engine/loaders/stl_loader.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/loaders/model_numbers.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/stream_utils.h"
#include "engine/base/text_utils.h"
#include "engine/base/typed_lists.h"
#include "engine/math/triangles.h"
#include "engine/math/vector_lists.h"
#include "engine/scene/callable_delegate.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"

namespace zelmar {

namespace {

const char *const WarningCategory = "STL";

/* The facet's normal: the written one, or the triangle's when the file gives (0, 0, 0) or a
   NaN or infinite component (exporters write "nan" for degenerate facets; such a normal
   could not be saved in the X3D encodings and read back). */
TVector3 FacetNormal(const TVector3 &Normal, const TVector3 &A, const TVector3 &B, const TVector3 &C)
{
  const bool Finite = std::isfinite(Normal[0]) && std::isfinite(Normal[1]) && std::isfinite(Normal[2]);
  // A negative zero compares equal to 0, so a written (-0, 0, 0) is replaced as well.
  if (!Finite || (Normal[0] == 0 && Normal[1] == 0 && Normal[2] == 0)) {
    TTriangle3 T;
    T.Data[0] = A;
    T.Data[1] = B;
    T.Data[2] = C;
    return T.Normal();
  }
  return Normal;
}

Single LittleEndianSingle(const unsigned char *P)
{
  // Building the number with shifts gives the same result on any byte order and needs no alignment
  // of P. The bytes 00 00 80 3F become 0x3F800000, which is 1.0.
  std::uint32_t Bits = std::uint32_t(P[0]) | (std::uint32_t(P[1]) << 8) | (std::uint32_t(P[2]) << 16) |
                       (std::uint32_t(P[3]) << 24);
  Single Result;
  // Copies the bit pattern; a plain conversion would turn the integer's value into a float
  // instead.
  std::memcpy(&Result, &Bits, 4);
  return Result;
}

std::uint32_t LittleEndianCardinal(const unsigned char *P)
{
  // Each byte is widened before its shift, because a byte of 128 or more shifted by 24 would not
  // fit a signed int. The bytes 02 01 00 00 give 258.
  return std::uint32_t(P[0]) | (std::uint32_t(P[1]) << 8) | (std::uint32_t(P[2]) << 16) |
         (std::uint32_t(P[3]) << 24);
}

// Reads 80 bytes of free text, a 4-byte count and then records of 50 bytes: 12 floats (the normal
// and three vertices) and 2 bytes that are skipped. It relies on LoadStl having compared the count
// with the stream's size.
void ReadBinary(TStream &Stream, TVector3List &Coords, TVector3List &Normals)
{
  unsigned char Header[84];
  Stream.Seek(0, TSeekOrigin::soBeginning);
  Stream.ReadBuffer(Header, 84);
  const std::uint32_t Count = LittleEndianCardinal(Header + 80);
  // Checked before the lists are sized: at the limit they hold 3 x 715827882 = 2147483646 items,
  // just below the largest signed 32-bit number.
  if (Count > StlMaxTriangles)
    throw EReadError(FormatWithDot("STL binary file declares too many triangles: %d (max supported is %d)",
                                   {Int64(Count), Int64(StlMaxTriangles)}));
  // The caller checked that the stream holds exactly Count records.
  Coords.SetCount(Int64(Count) * 3);
  Normals.SetCount(Int64(Count) * 3);
  constexpr Int64 BlockTriangles = 4096;
  std::unique_ptr<unsigned char[]> Block(new unsigned char[BlockTriangles * 50]);
  // Reads blocks of at most 4096 records, so the buffer stays at 204800 bytes for any model size.
  // With 5000 triangles the blocks hold 4096 and 904.
  for (Int64 Done = 0; Done < Count;) {
    const Int64 N = std::min<Int64>(BlockTriangles, Count - Done);
    Stream.ReadBuffer(Block.get(), N * 50);
    for (Int64 I = 0; I < N; ++I) {
      const unsigned char *R = Block.get() + I * 50;
      // V[0] is the written normal and V[1] to V[3] are the vertices, at byte offsets 0, 12, 24
      // and 36 of the record.
      TVector3 V[4];
      for (int J = 0; J < 4; ++J)
        V[J] = TVector3(LittleEndianSingle(R + J * 12), LittleEndianSingle(R + J * 12 + 4),
                        LittleEndianSingle(R + J * 12 + 8));
      const TVector3 Normal = FacetNormal(V[0], V[1], V[2], V[3]);
      // Index of the triangle's first vertex in both lists: record 2 of the second block gives
      // (4096 + 2) * 3 = 12294.
      const Int64 Base = (Done + I) * 3;
      for (int J = 0; J < 3; ++J) {
        Coords.ItemsArray()[Base + J] = V[J + 1];
        Normals.ItemsArray()[Base + J] = Normal;
      }
    }
    Done += N;
  }
}

bool IsBlank(char C)
{
  // A fixed set, so the split into words does not depend on the locale.
  return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

// A cursor over text that it does not own. The words it returns are views into that text, so the
// text must outlive both the reader and the words.
class TStlTextReader {
public:
  explicit TStlTextReader(std::string_view Text) : FText(Text) {}

  void SkipLine()
  {
    const size_t End = FText.find('\n', FPos);
    FPos = End == std::string_view::npos ? FText.size() : End + 1;
  }

  // Returns the next run of non-blank characters, or an empty view at the end of the text. Line
  // breaks are plain blanks here, so the layout of a facet over lines does not matter.
  std::string_view Token()
  {
    while (FPos < FText.size() && IsBlank(FText[FPos]))
      ++FPos;
    const size_t Start = FPos;
    while (FPos < FText.size() && !IsBlank(FText[FPos]))
      ++FPos;
    return FText.substr(Start, FPos - Start);
  }

  Single Number() { return ParseModelFloat(Token()); }

  /* After "endsolid" (whose name line is skipped): true when another solid follows, its
     "solid" line skipped too; false (nothing consumed) otherwise. */
  bool NextSolid()
  {
    // Token stops on the blank after "endsolid", so this drops only the rest of that same line,
    // even when no name follows and that blank is the line break.
    SkipLine();
    const size_t Saved = FPos;
    if (Token() == "solid") {
      SkipLine();
      return true;
    }
    FPos = Saved;
    return false;
  }

  TVector3 Vector()
  {
    TVector3 Result;
    // The loop fixes the reading order; as constructor arguments the three reads could run in any
    // order and swap components.
    for (int I = 0; I < 3; ++I)
      Result[I] = Number();
    return Result;
  }

  /* Reads the keyword Word; false (with a warning) when another word comes. */
  bool Expect(std::string_view Word)
  {
    // The word is consumed even when it does not match, so ReadText stops at the first false
    // instead of trying again.
    const std::string_view T = Token();
    if (T == Word)
      return true;
    if (T.empty())
      WriteWarningFormat(WarningCategory, "Unexpected end of the file, expected \"%s\"", {std::string(Word)});
    else
      WriteWarningFormat(WarningCategory, "Unexpected word \"%s\" in file, expected \"%s\"",
                         {std::string(T), std::string(Word)});
    return false;
  }

private:
  std::string_view FText;
  size_t FPos = 0;
};

// A triangle is added only after its three vertices are read, so an early return leaves the whole
// triangles read so far and no partial one.
void ReadText(TStream &Stream, TVector3List &Coords, TVector3List &Normals)
{
  // A memory stream (what LoadNode gives) is read in place, without a copy.
  std::string Copy;
  // Views either the stream's own memory or Copy, which is why Copy is declared outside the
  // branch. In place the text starts at the beginning of the memory whatever the stream's
  // position; other streams are rewound to match.
  std::string_view Text;
  if (auto *Memory = dynamic_cast<TMemoryStream *>(&Stream))
    Text = std::string_view(reinterpret_cast<const char *>(Memory->Memory()), size_t(Memory->Size()));
  else if (auto *ReadOnly = dynamic_cast<TReadOnlyMemoryStream *>(&Stream))
    Text = std::string_view(reinterpret_cast<const char *>(ReadOnly->Memory()), size_t(ReadOnly->Size()));
  else {
    Stream.Seek(0, TSeekOrigin::soBeginning);
    Copy = ReadStreamToString(Stream);
    Text = Copy;
  }
  // About 250 bytes of text per facet: room for the usual count, grown past it.
  Coords.SetCapacity(Int64(Text.size() / 250) * 3);
  Normals.SetCapacity(Int64(Text.size() / 250) * 3);
  TStlTextReader Reader(Text);
  // The first line is dropped unread, because the solid's name may hold any words, even "facet".
  Reader.SkipLine();
  for (;;) {
    const std::string_view Word = Reader.Token();
    // Several solids in one file make one model.
    if (Word == "endsolid") {
      if (Reader.NextSolid())
        continue;
      return;
    }
    if (Word != "facet") {
      WriteWarningFormat(WarningCategory,
                         "Unexpected word \"%s\" in file, expected \"facet\" or \"endsolid\"",
                         {std::string(Word)});
      return;
    }
    if (!Reader.Expect("normal"))
      return;
    const TVector3 Normal = Reader.Vector();
    if (!Reader.Expect("outer") || !Reader.Expect("loop"))
      return;
    TVector3 V[3];
    for (TVector3 &Vertex : V) {
      if (!Reader.Expect("vertex"))
        return;
      Vertex = Reader.Vector();
    }
    const TVector3 N = FacetNormal(Normal, V[0], V[1], V[2]);
    for (const TVector3 &Vertex : V) {
      Coords.Add(Vertex);
      Normals.Add(N);
    }
    if (!Reader.Expect("endloop") || !Reader.Expect("endfacet"))
      return;
  }
}

TX3DRootNode *LoadStlForRegistry(TStream &Stream, const std::string &BaseUrl,
                                 const TZelmarSceneLoadOptions *Options)
{
  return LoadStl(Stream, BaseUrl, Options);
}

void SaveStlForRegistry(TX3DRootNode &Node, TStream &Stream, const TZelmarSceneSaveOptions *Options)
{
  SaveStl(Node, Stream, Options);
}

/* Writes triangles as binary STL records and counts them. */
class TStlWriter {
public:
  explicit TStlWriter(TStream &Stream) : FStream(Stream) {}
  // SaveStl reads this after the last shape to fill in the header's count.
  std::uint32_t Count = 0;

  /* Every triangle of the shape in scene coordinates, whatever its geometry (the shape's
     own triangulation: primitives, strips, fans, grids, extrusions...). */
  void WriteShape(TShape &Shape)
  {
    // Triangulate reports each triangle through this callback, which uses only the first triangle
    // it gets. Add is a local, so it stays alive during the call below.
    auto Add = CallableDelegate<void(TObject *, const TTriangle3 &, const TTriangle3 &, const TTriangle4 &,
                                     const TFaceIndex &)>([this](TObject *, const TTriangle3 &Position,
                                                                 const TTriangle3 &, const TTriangle4 &,
                                                                 const TFaceIndex &) { Triangle(Position); });
    Shape.Triangulate(Add.Delegate(), false);
  }

private:
  TStream &FStream;

  void Triangle(const TTriangle3 &T)
  {
    const TVector3 Normal = T.Normal();
    // Floats 0 to 2 are the normal, and the vertices start at 3, 6 and 9. The z (I = 2) of the
    // second vertex (J = 1) lands at 3 + 3 + 2 = 8.
    float Record[12];
    for (int I = 0; I < 3; ++I) {
      Record[I] = Normal[I];
      for (int J = 0; J < 3; ++J)
        Record[3 + J * 3 + I] = T.Data[J][I];
    }
    // The floats fill 48 bytes; the zero initialisation gives the last two a defined value.
    unsigned char Bytes[50] = {};
    for (int I = 0; I < 12; ++I) {
      std::uint32_t Bits;
      std::memcpy(&Bits, &Record[I], 4);
      for (int K = 0; K < 4; ++K)
        Bytes[I * 4 + K] = static_cast<unsigned char>(Bits >> (8 * K));
    }
    FStream.WriteBuffer(Bytes, 50);
    ++Count;
  }
};

void WriteCardinal(TStream &Stream, std::uint32_t Value)
{
  unsigned char Bytes[4];
  for (int K = 0; K < 4; ++K)
    Bytes[K] = static_cast<unsigned char>(Value >> (8 * K));
  Stream.WriteBuffer(Bytes, 4);
}

} // namespace

// The caller owns the returned tree. Root holds it until release(), so that an exception from a
// reader does not leak it.
TX3DRootNode *LoadStl(TStream &Stream, const std::string &, const TZelmarSceneLoadOptions *)
{
  TX3DNodeOwner<TX3DRootNode> Root(TX3DRootNode::Create("", ""));
  TShapeNode *Shape = TShapeNode::Create("", "");
  Root->FdChildren->Add(Shape);
  TAppearanceNode *Appearance = TAppearanceNode::Create("", "");
  Appearance->SetMaterial(TMaterialNode::Create("", ""));
  Shape->SetAppearance(Appearance);
  TTriangleSetNode *Geometry = TTriangleSetNode::Create("", "");
  Shape->SetGeometry(Geometry);
  TCoordinateNode *Coord = TCoordinateNode::Create("", "");
  TNormalNode *Normal = TNormalNode::Create("", "");
  Geometry->SetCoord(Coord);
  Geometry->SetNormal(Normal);
  Geometry->SetNormalPerVertex(false);

  const Int64 Size = Stream.Size();
  bool Binary = false;
  // A shorter stream cannot hold the binary header and is read as text. The word "solid" at the
  // start is no test, since the free text of a binary header may begin with it too.
  if (Size >= 84) {
    unsigned char Header[84];
    Stream.Seek(0, TSeekOrigin::soBeginning);
    Stream.ReadBuffer(Header, 84);
    // A count of 2 needs exactly 84 + 100 = 184 bytes. The product is 64-bit, so a huge count read
    // from the bytes of a text file cannot wrap to a matching size.
    Binary = Size == 84 + 50 * Int64(LittleEndianCardinal(Header + 80));
  }
  if (Binary)
    ReadBinary(Stream, Coord->FdPoint->Items(), Normal->FdVector->Items());
  else
    ReadText(Stream, Coord->FdPoint->Items(), Normal->FdVector->Items());
  return Root.release();
}

void SaveStl(TX3DRootNode &Node, TStream &Stream, const TZelmarSceneSaveOptions *Options)
{
  std::string Header = "Binary STL generated by ";
  Header += Options && !Options->Generator.empty() ? Options->Generator : std::string("Zelmar Game Engine");
  // Pads or cuts the text to the 80 bytes that are written below, so a long generator name loses
  // its end.
  Header.resize(80, ' ');
  // The model may start after other data in the stream, so the count is patched relative to this
  // position.
  const Int64 Start = Stream.Position();
  Stream.WriteBuffer(Header.data(), 80);
  WriteCardinal(Stream, 0);
  TStlWriter Writer(Stream);
  {
    TZelmarSceneCore Scene(nullptr);
    // A node shown by a scene is copied, so that the shown scene is not touched.
    if (Node.Scene())
      Scene.Load(static_cast<TX3DRootNode *>(Node.DeepCopy()), true);
    else
      Scene.Load(&Node, false);
    const TShapeList &Shapes = Scene.Shapes().TraverseList(true, false, false);
    for (Integer I = 0; I < static_cast<Integer>(Shapes.Count()); ++I)
      Writer.WriteShape(*Shapes[I]);
  }
  // Kept to leave the stream after the last record once the count is patched.
  const Int64 End = Stream.Position();
  Stream.Seek(Start + 80, TSeekOrigin::soBeginning);
  WriteCardinal(Stream, Writer.Count);
  Stream.Seek(End, TSeekOrigin::soBeginning);
}

void RegisterStlFormat()
{
  auto Format = std::make_unique<TModelFormat>();
  Format->OnLoad = &LoadStlForRegistry;
  // LoadStl needs the stream's size and seeks in it, and ReadText can use a memory stream without
  // a copy.
  Format->OnLoadForceMemoryStream = true;
  Format->OnSave = &SaveStlForRegistry;
  Format->MimeTypes = {"model/stl", "application/wavefront-stl", "application/vnd.ms-pki.stl",
                       "application/x-navistyle", "application/x-stl"};
  Format->FileFilters = "STereo Lithography (*.stl)";
  Format->Extensions = {".stl"};
  RegisterModelFormat(std::move(Format));
}

} // namespace zelmar
