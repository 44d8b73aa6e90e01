// The 3D Studio and MD3 readers: hostile 3DS chunks built here, the 3DS samples of
// Debian's assimp-testmodels where installed, and an MD3 model with tags, a skin and
// an animation.cfg written to a temporary folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/files/uri.h"
#include "engine/loaders/3ds_loader.h"
#include "engine/loaders/md3_loader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_event_utilities.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_interpolation.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "support/log_capture.h"

namespace zelmar {
// Named: the helpers stay apart from other test files of a unity batch.
namespace threeds_md3_test {

// ---- 3DS --------------------------------------------------------------------

void Put16(std::string &S, std::uint16_t V)
{
  // Low byte first: 0x1234 goes out as 34 12. Both formats tested here are little-endian, and
  // shifting makes the bytes the same on any host.
  S += char(V & 0xFF);
  S += char(V >> 8);
}

void Put32(std::string &S, std::uint32_t V)
{
  // I = 0 writes the lowest byte, so 1000 (0x3E8) becomes E8 03 00 00.
  for (int I = 0; I < 4; ++I)
    S += char((V >> (8 * I)) & 0xFF);
}

void PutFloat(std::string &S, float F)
{
  // The bit pattern is copied, not the value converted: 1.0f has the bits 0x3F800000 and is
  // written 00 00 80 3F.
  std::uint32_t Bits;
  std::memcpy(&Bits, &F, 4);
  Put32(S, Bits);
}

std::string Chunk(std::uint16_t Id, const std::string &Body)
{
  std::string S;
  Put16(S, Id);
  // The length counts the chunk's own header, 2 bytes of id and 4 of length, hence the 6. An empty
  // body gives 6, the smallest length a well-formed chunk can have. Since the body is complete
  // before it is measured, nested calls give right lengths at every level.
  Put32(S, std::uint32_t(Body.size() + 6));
  return S + Body;
}

/* One mesh of 3 vertices and the given faces (index triples), optionally in a material group. */
std::string MeshFile(const std::vector<std::array<std::uint16_t, 3>> &Faces, const std::string &Material = "")
{
  // The chunks are built from the inside out, because each length depends on the finished body.
  // The vertices are (0,0,0), (1,0,0) and (0,1,0), so valid face indices are 0 to 2; callers pass
  // larger ones on purpose.
  std::string Verts;
  Put16(Verts, 3);
  for (float V : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
    PutFloat(Verts, V);
  std::string FaceBody;
  Put16(FaceBody, std::uint16_t(Faces.size()));
  for (const auto &F : Faces) {
    for (std::uint16_t I : F)
      Put16(FaceBody, I);
    // A face takes four 16-bit values: three indices and a flags word, here 0. Without the fourth,
    // the reader would take the next face's first index as flags.
    Put16(FaceBody, 0);
  }
  std::string Editor;
  if (!Material.empty()) {
    // The terminator is added as a char. Appending the literal "\0" would add nothing, as it reads
    // as an empty C string.
    std::string Group = Material + '\0';
    Put16(Group, std::uint16_t(Faces.size()));
    for (size_t I = 0; I < Faces.size(); ++I)
      Put16(Group, std::uint16_t(I));
    // The material group goes inside the face chunk, after the face array. It lists every face by
    // number, so the bad faces belong to the material too.
    FaceBody += Chunk(0x4130, Group);
    std::string Diffuse;
    for (float C : {1.f, 0.5f, 0.f})
      PutFloat(Diffuse, C);
    // The material is written before the object that uses it, so its name is the first "Red" in
    // the file. The missing-material case below relies on that when it replaces the first match.
    Editor += Chunk(0xAFFF, Chunk(0xA000, Material + '\0') + Chunk(0xA020, Chunk(0x0010, Diffuse)) +
                                Chunk(0xA200, Chunk(0xA300, std::string("../secret.png") + '\0')));
  }
  Editor += Chunk(0x4000,
                  std::string("Tri") + '\0' + Chunk(0x4100, Chunk(0x4110, Verts) + Chunk(0x4120, FaceBody)));
  return Chunk(0x4D4D, Chunk(0x3D3D, Editor));
}

TX3DRootNode *Load3dsText(const std::string &Data)
{
  // The stream lives only for this call, so loading has to be finished when it returns. The result
  // is a raw pointer that the caller must own; the tests put it straight into a TX3DNodeOwner.
  TStringStream Stream(Data);
  return Load3ds(Stream, "", nullptr);
}

Int64 CountFaces(TX3DNode *Node)
{
  // Faces are counted by their end markers, the negative entries of the coordinate index: 0 1 2 -1
  // is one face. A last face without its marker would not be counted. Grouping nodes are searched
  // recursively; other nodes, and shapes with another geometry, give 0.
  Int64 Result = 0;
  if (auto *Shape = dynamic_cast<TShapeNode *>(Node)) {
    if (auto *Faces = dynamic_cast<TIndexedFaceSetNode *>(Shape->FdGeometry->Value()))
      for (Int64 I = 0; I < Faces->FdCoordIndex->Items().Count(); ++I)
        Result += Faces->FdCoordIndex->Items()[I] < 0;
  } else if (auto *Group = dynamic_cast<TAbstractGroupingNode *>(Node))
    for (Int64 I = 0; I < Group->FdChildren->Count(); ++I)
      Result += CountFaces(Group->FdChildren->Items(I));
  return Result;
}

TEST(ThreeDsLoader, MeshWithMaterialAndBadFaces)
{
  test::TLogCapture Log;
  // Only the first face stays within the three vertices; 7 and 9 are out of range. The load must
  // still succeed and keep that face.
  TX3DNodeOwner<TX3DRootNode> Root(Load3dsText(MeshFile({{0, 1, 2}, {0, 1, 7}, {2, 1, 9}}, "Red")));
  ASSERT_EQ(Root->FdChildren->Count(), 1);
  EXPECT_EQ(CountFaces(Root.get()), 1);
  // Two faces name missing vertices: one warning for the file.
  EXPECT_EQ(Log.CountWarnings("does not exist"), 1);
  auto *Shape = dynamic_cast<TShapeNode *>(Root->FdChildren->Items(0));
  // The ASSERT forms leave the test at once, so a failed cast is reported here and not followed by
  // a null dereference below.
  ASSERT_NE(Shape, nullptr);
  auto *Appearance = dynamic_cast<TAppearanceNode *>(Shape->FdAppearance->Value());
  ASSERT_NE(Appearance, nullptr);
  EXPECT_EQ(Appearance->X3DName(), "Material_Red");
  auto *Material = dynamic_cast<TMaterialNode *>(Appearance->FdMaterial->Value());
  ASSERT_NE(Material, nullptr);
  EXPECT_FLOAT_EQ(Material->DiffuseColor()[1], 0.5f);
  // "../secret.png" above the model's folder is resolved as written.
  auto *Texture = dynamic_cast<TImageTextureNode *>(Appearance->FdTexture->Value());
  ASSERT_NE(Texture, nullptr);
  ASSERT_EQ(Texture->FdUrl->Items().Count(), 1);
  EXPECT_EQ(Texture->FdUrl->Items()[0], "../secret.png");
  EXPECT_EQ(Log.CountWarnings("refused"), 0);
}

TEST(ThreeDsLoader, HostileChunksEndInAnError)
{
  std::string ShortChunk; // a chunk claiming 2 bytes would seek backwards forever
  Put16(ShortChunk, 0x1234);
  Put32(ShortChunk, 2);
  // This child claims 1000 bytes, but its parent, made by Chunk, is only 12 bytes long: two
  // headers of 6.
  std::string Overlong;
  Put16(Overlong, 0x3D3D);
  Put32(Overlong, 1000);
  // 65535 vertices of 12 bytes would need 786420 bytes, while the chunk's body holds just the
  // 2-byte count.
  std::string HugeVertexCount;
  Put16(HugeVertexCount, 65535);
  const struct {
    const char *Name;
    std::string Data;
    const char *Message;
  } Cases[] = {
      {"empty", "", "ends too early"},
      {"not a 3DS file", Chunk(0x1111, ""), "CHUNK_MAIN"},
      {"length below 6", Chunk(0x4D4D, ShortChunk), "below 6"},
      {"child past its parent", Chunk(0x4D4D, Overlong), "outside its parent"},
      {"vertex count beyond the chunk",
       Chunk(0x4D4D, Chunk(0x3D3D, Chunk(0x4000, std::string("A") + '\0' +
                                                     Chunk(0x4100, Chunk(0x4110, HugeVertexCount))))),
       "longer than its chunk"},
      {"named object without a mesh", Chunk(0x4D4D, Chunk(0x3D3D, Chunk(0x4000, std::string("A") + '\0'))),
       "No object recorded under the name A"},
      {"unnamed material", Chunk(0x4D4D, Chunk(0x3D3D, Chunk(0xAFFF, ""))), "Unnamed material"},
      {"material used but not defined",
       [] {
         // Rename the defined material (its name comes first) so the face group names a missing one.
         std::string F = MeshFile({{0, 1, 2}}, "Red");
         // The search includes the terminator and the new name is as long as the old one, so the
         // enclosing chunk lengths stay right. The face group further on still says "Red".
         F.replace(F.find(std::string("Red") + '\0'), 3, "Blu");
         return F;
       }(),
       "used but does not exist"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    test::TLogCapture Log;
    try {
      TX3DNodeOwner<TX3DRootNode> Root(Load3dsText(Case.Data));
      // Reached only when loading returned normally. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "no exception";
    } catch (const Exception &E) {
      // Only a distinctive part of the message is compared, enough to tell that the intended check
      // raised it and not some other one.
      EXPECT_NE(E.Message().find(Case.Message), std::string::npos) << E.Message();
    }
  }
}

const char *const ThreeDsSampleDir = "/usr/share/assimp/models";

TEST(ThreeDsSamples, LoadWithExpectedCounts)
{
  // The samples come from a system package, so their absence skips the test instead of failing it.
  if (!std::filesystem::exists(std::string(ThreeDsSampleDir) + "/3DS"))
    GTEST_SKIP() << "assimp-testmodels is not installed (scripts/install-deps.sh installs it)";
  // Shapes (runs of faces sharing a material), vertices and faces as the files hold them.
  // assimp info agrees on fels.3ds (386 vertices, 768 faces); for test1.3ds it reports
  // 5 meshes, 150 vertices and 60 faces, keeping only what its key-frame hierarchy names.
  const struct {
    const char *File;
    Int64 Shapes, Vertices, Faces;
  } Cases[] = {
      {"3DS/fels.3ds", 1, 386, 768},
      {"3DS/test1.3ds", 9, 288, 108},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.File);
    test::TLogCapture Log;
    TX3DNodeOwner<TX3DRootNode> Root(
        LoadNode(FilenameToUriSafe(std::string(ThreeDsSampleDir) + "/" + Case.File)));
    Int64 Shapes = 0, Vertices = 0;
    // Several shapes can share one coordinate node, as a mesh is split by material. Each node is
    // remembered by address and its points added once; adding them per shape would count shared
    // vertices repeatedly. The pointers stay valid while Root lives.
    std::vector<TX3DNode *> SeenCoords;
    for (Int64 I = 0; I < Root->FdChildren->Count(); ++I)
      if (auto *Shape = dynamic_cast<TShapeNode *>(Root->FdChildren->Items(I))) {
        ++Shapes;
        auto *Faces = static_cast<TIndexedFaceSetNode *>(Shape->FdGeometry->Value());
        TX3DNode *Coord = Faces->FdCoord->Value();
        if (std::find(SeenCoords.begin(), SeenCoords.end(), Coord) == SeenCoords.end()) {
          SeenCoords.push_back(Coord);
          Vertices += static_cast<TCoordinateNode *>(Coord)->FdPoint->Items().Count();
        }
      }
    EXPECT_EQ(Shapes, Case.Shapes);
    EXPECT_EQ(Vertices, Case.Vertices);
    EXPECT_EQ(CountFaces(Root.get()), Case.Faces);
  }
  // Every other sample loads.
  for (const auto &Entry : std::filesystem::directory_iterator(std::string(ThreeDsSampleDir) + "/3DS")) {
    // The comparison is case-sensitive, so both spellings are listed. Other files in the folder
    // are passed over.
    const std::string Ext = Entry.path().extension().string();
    if (Ext != ".3ds" && Ext != ".3DS")
      continue;
    SCOPED_TRACE(Entry.path().string());
    test::TLogCapture Log;
    EXPECT_NO_THROW(
        { TX3DNodeOwner<TX3DRootNode> Root(LoadNode(FilenameToUriSafe(Entry.path().string()))); });
  }
  test::TLogCapture Log;
  EXPECT_THROW(
      {
        TX3DNodeOwner<TX3DRootNode> Root(
            LoadNode(FilenameToUriSafe(std::string(ThreeDsSampleDir) + "/invalid/empty.3ds")));
      },
      Exception);
}

// ---- MD3 --------------------------------------------------------------------

void PutName(std::string &S, const std::string &Name)
{
  std::string Field = Name;
  // Names fill a fixed 64 bytes. Shorter ones are padded with zeros; one of 64 or more would be
  // cut and left without a terminator.
  Field.resize(64, '\0');
  S += Field;
}

/* An MD3 of Frames frames with one triangle surface (3 vertices) and the tags named. */
std::string Md3File(int Frames, const std::vector<std::string> &Tags, int BadIndex = -1)
{
  const int Verts = 3, Tris = 1;
  // The header is 108 bytes, a frame record 56 and a tag 112 (64 of name, 12 of origin, 36 of
  // axes). With 4 frames and 2 tags, the tags start at 108 + 224 = 332 and the surface at 332 +
  // 896 = 1228. These sums must match what is appended below.
  const std::uint32_t FramesOffset = 108, TagsOffset = FramesOffset + 56 * Frames;
  const std::uint32_t SurfaceOffset = TagsOffset + 112 * Frames * std::uint32_t(Tags.size());
  std::string S = "IDP3";
  Put32(S, 15);
  PutName(S, "hero");
  Put32(S, 0);
  // This count lands at byte 76, after 4 + 4 + 64 + 4 bytes; the tag count follows at 80 and the
  // surface count at 84. The hostile-header cases patch those positions, so the order of fields
  // must not change.
  Put32(S, Frames);
  Put32(S, std::uint32_t(Tags.size()));
  Put32(S, 1);
  Put32(S, 0);
  Put32(S, FramesOffset);
  Put32(S, TagsOffset);
  Put32(S, SurfaceOffset);
  Put32(S, 0);
  // The frame records are all zeros; they only take up the room that the tag offset allows for.
  S.append(56 * Frames, '\0');
  // Tags are stored frame by frame: all tags of frame 0, then all of frame 1. The origin's X is
  // the frame number and the axes are the identity, which lets a test tell from an origin which
  // frame it came from.
  for (int F = 0; F < Frames; ++F)
    for (const std::string &Tag : Tags) {
      PutName(S, Tag);
      for (float V : {float(F), 0.f, 0.f})
        PutFloat(S, V);
      for (float V : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f})
        PutFloat(S, V);
    }
  // These offsets count from the start of the surface, not of the file. Its header is 108 bytes,
  // so the triangle is at 108, the shader at 120, the texture coordinates at 188 and the vertices
  // at 212. With 4 frames the surface ends at 212 + 96 = 308.
  const std::uint32_t Triangles = 108, Shaders = Triangles + 12 * Tris, TexCoords = Shaders + 68,
                      Vertices = TexCoords + 8 * Verts, End = Vertices + 8 * Verts * Frames;
  S += "IDP3";
  PutName(S, "body");
  Put32(S, 0);
  Put32(S, Frames);
  Put32(S, 1);
  Put32(S, Verts);
  Put32(S, Tris);
  for (std::uint32_t V : {Triangles, Shaders, TexCoords, Vertices, End})
    Put32(S, V);
  // A BadIndex of 0 or more replaces the triangle's third index; the default -1 keeps the valid 2.
  for (int V : {0, 1, BadIndex < 0 ? 2 : BadIndex})
    Put32(S, std::uint32_t(V));
  PutName(S, "hero_skin");
  Put32(S, 0);
  for (int I = 0; I < Verts * 2; ++I)
    PutFloat(S, 0.25f);
  for (int F = 0; F < Frames; ++F)
    for (int V = 0; V < Verts; ++V) {
      // Positions are fixed-point in units of 1/64, so X is F + 1, Y is -0.5 and Z is V / 64. The
      // casts keep the two's complement bits: -32 becomes 0xFFE0.
      for (int C : {64 * (F + 1), -32, V})
        Put16(S, std::uint16_t(std::int16_t(C)));
      // The packed normal, which brings the vertex to the 8 bytes counted in End.
      Put16(S, 0);
    }
  return S;
}

class Md3Loader : public ::testing::Test {
protected:
  std::filesystem::path Dir;
  void SetUp() override
  {
    // The running test's name is part of the path, so tests of this fixture do not see each
    // other's skins or animation files.
    Dir = std::filesystem::temp_directory_path() /
          ("zelmar_md3_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(Dir);
  }
  // Runs after a failed ASSERT in the test body too, so the folder does not stay behind.
  void TearDown() override { std::filesystem::remove_all(Dir); }
  void Write(const std::string &Name, const std::string &Data)
  {
    // The temporary stream is closed at the end of the statement, so the data is on disk before
    // Load. Binary mode keeps bytes of value 10 from being translated, and an existing file of
    // that name is replaced.
    std::ofstream(Dir / Name, std::ios::binary) << Data;
  }
  // Loads by file name, not from a stream, so that the skin and animation.cfg beside the model can
  // be found. The caller owns the result.
  TX3DRootNode *Load(const std::string &Name) { return LoadNode(FilenameToUriSafe((Dir / Name).string())); }
};

template <class T> T *Find(TX3DRootNode &Root, const std::string &Name)
{
  // Looks at direct children only and needs both name and type to match; a node of the right name
  // but another type does not end the search. The result still belongs to Root.
  for (Int64 I = 0; I < Root.FdChildren->Count(); ++I)
    if (Root.FdChildren->Items(I)->X3DName() == Name)
      if (auto *Result = dynamic_cast<T *>(Root.FdChildren->Items(I)))
        return Result;
  return nullptr;
}

TEST_F(Md3Loader, FramesTagsSkinAndAnimations)
{
  Write("hero.md3", Md3File(4, {"tag_head", "tag_weapon"}));
  // HERO_SKIN differs in case from the shader name hero_skin in the model, yet the skin is
  // expected to apply. The second line has no comma and must cost a warning, not the load.
  Write("hero_default.skin", "HERO_SKIN,models/hero/red.tga\nno comma line\n");
  Write("red.tga", "");
  // A line gives first frame, frame count, a third number and frames per second, with the name as
  // first word after the slashes. The model has frames 0 to 3: RUN ends exactly at the limit (1 +
  // 3 = 4), while TOO_LONG would need 2 + 5 = 7.
  Write("animation.cfg", "sex m\n"
                         "0 2 0 10 // WALK first steps\n"
                         "1 3 0 15 // RUN\n"
                         "2 5 0 10 // TOO_LONG past the last frame\n"
                         "-1 1 0 10 // NEGATIVE_FIRST\n"
                         "0 0 0 10 // NO_FRAMES\n"
                         "0 2 0 -5 // BAD_RATE\n"
                         "0 3 0 0 // DEFAULT_RATE plays at 30 frames per second\n"
                         "0 2 0 // SHORT line\n"
                         "0 1 0 10\n");
  test::TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root(Load("hero.md3"));
  EXPECT_EQ(Root->X3DName(), "hero");
  auto *Switch = dynamic_cast<TSwitchNode *>(Root->FdChildren->Items(0));
  ASSERT_NE(Switch, nullptr);
  ASSERT_EQ(Switch->FdChildren->Count(), 4);
  // Frame 1, vertex 0: (128, -32, 0) / 64.
  auto *Group = static_cast<TGroupNode *>(Switch->FdChildren->Items(1));
  auto *Shape = static_cast<TShapeNode *>(Group->FdChildren->Items(0));
  // Every frame has its "body"; loading makes the names unique (frame 1's is the second).
  EXPECT_EQ(Shape->X3DName(), "body_2");
  auto *Faces = static_cast<TIndexedFaceSetNode *>(Shape->FdGeometry->Value());
  const TVector3 P = static_cast<TCoordinateNode *>(Faces->FdCoord->Value())->FdPoint->Items()[0];
  EXPECT_FLOAT_EQ(P[0], 2.0f);
  EXPECT_FLOAT_EQ(P[1], -0.5f);
  // The file holds 0.25; the loader flips the vertical coordinate, giving 1 - 0.25.
  EXPECT_FLOAT_EQ(static_cast<TTextureCoordinateNode *>(Faces->FdTexCoord->Value())->FdPoint->Items()[0][1],
                  0.75f);
  // The skin names red.tga for the surface: the appearance is shared by every frame.
  auto *Appearance = static_cast<TAppearanceNode *>(Shape->FdAppearance->Value());
  EXPECT_EQ(Appearance->X3DName(), "red.tga");
  auto *Shape0 = static_cast<TShapeNode *>(
      static_cast<TGroupNode *>(Switch->FdChildren->Items(0))->FdChildren->Items(0));
  // Compares addresses: the frames must use the same node, not equal copies.
  EXPECT_EQ(Shape0->FdAppearance->Value(), Appearance);
  EXPECT_EQ(Log.CountWarnings("no comma"), 1);
  EXPECT_EQ(Log.CountWarnings("not 4 items"), 1);
  EXPECT_EQ(Log.CountWarnings("Empty animation name"), 1);

  ASSERT_NE(Find<TTransformNode>(*Root, "tag_weapon"), nullptr);
  // "animation" is not named in the file, so this sensor is one the loader adds itself.
  for (const char *Name : {"animation", "WALK", "RUN", "DEFAULT_RATE"})
    EXPECT_NE(Find<TTimeSensorNode>(*Root, Name), nullptr) << Name;
  for (const char *Name : {"TOO_LONG", "NEGATIVE_FIRST", "NO_FRAMES", "BAD_RATE"})
    EXPECT_EQ(Find<TTimeSensorNode>(*Root, Name), nullptr) << Name;
  // The cycle is frame count over rate: 3 / 15 = 0.2 seconds for RUN, and 3 / 30 = 0.1 for the
  // line whose rate is 0.
  EXPECT_DOUBLE_EQ(Find<TTimeSensorNode>(*Root, "RUN")->CycleInterval(), 0.2);
  EXPECT_DOUBLE_EQ(Find<TTimeSensorNode>(*Root, "DEFAULT_RATE")->CycleInterval(), 0.1);
  auto *Sequencer = Find<TIntegerSequencerNode>(*Root, "RUN_IntegerSequencer");
  ASSERT_NE(Sequencer, nullptr);
  ASSERT_EQ(Sequencer->FdKeyValue->Items().Count(), 3);
  // The values are frame numbers, the animation's first frame plus the key's position: 1, 2, 3 for
  // RUN.
  EXPECT_EQ(Sequencer->FdKeyValue->Items()[2], 3);
  // The weapon tag's origin moves along X with the frame: RUN starts at frame 1.
  auto *Origin = Find<TPositionInterpolatorNode>(*Root, "tag_weapon_RUN_Origin");
  ASSERT_NE(Origin, nullptr);
  ASSERT_EQ(Origin->FdKeyValue->Items().Count(), 3);
  EXPECT_FLOAT_EQ(Origin->FdKeyValue->Items()[0][0], 1.0f);
  EXPECT_NE(Find<TOrientationInterpolatorNode>(*Root, "tag_head_WALK_Orientation"), nullptr);
}

TEST_F(Md3Loader, BadTriangleDroppedAndHostileHeaders)
{
  {
    // Index 99 is beyond the 3 vertices. Unlike the header errors below, this costs only the
    // triangle, and the model still loads.
    Write("bad.md3", Md3File(1, {}, 99));
    test::TLogCapture Log;
    TX3DNodeOwner<TX3DRootNode> Root(Load("bad.md3"));
    EXPECT_EQ(CountFaces(Root.get()), 0);
    EXPECT_EQ(Log.CountWarnings("does not exist"), 1);
  }
  const std::string Good = Md3File(2, {"tag"});
  // Works on a copy, so Good stays intact between cases, and overwrites four bytes in place, so
  // that every other field keeps its position.
  const auto Patched = [&](size_t Offset, std::uint32_t Value) {
    std::string S = Good;
    std::string V;
    Put32(V, Value);
    S.replace(Offset, 4, V);
    return S;
  };
  // As signed 32-bit numbers, 0xFFFFFFFF is -1 and 0x80000000 the lowest value. 0x7FFFFFFF is
  // positive, but times 56 bytes a frame it no longer fits in 32 bits, so the size check must not
  // wrap. The truncated case loses the tail of the vertex data.
  const struct {
    const char *Name;
    std::string Data;
    const char *Message;
  } Cases[] = {
      {"wrong identifier", "IDP2" + Good.substr(4), "IDP3"},
      {"wrong version", Patched(4, 16), "version"},
      {"negative frames", Patched(76, 0xFFFFFFFF), "negative"},
      {"negative tags", Patched(80, 0x80000000), "negative"},
      {"huge frames", Patched(76, 0x7FFFFFFF), "does not fit"},
      {"huge tags", Patched(80, 0x7FFFFFFF), "do not fit"},
      {"huge surfaces", Patched(84, 0x7FFFFFFF), "do not fit"},
      {"truncated", Good.substr(0, Good.size() - 10), "do not fit"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Write("hostile.md3", Case.Data);
    test::TLogCapture Log;
    try {
      TX3DNodeOwner<TX3DRootNode> Root(Load("hostile.md3"));
      ADD_FAILURE() << "no exception";
    } catch (const Exception &E) {
      EXPECT_NE(E.Message().find(Case.Message), std::string::npos) << E.Message();
    }
  }
}

/* A shader name that is a URL of a bad port: the texture's URL raises, ending the load
   with that error, and the nodes made before are freed (fuzz_md3_loader's leak check
   found them left; this build's checker at exit does not see that block). */
TEST_F(Md3Loader, TextureNameThatIsABadUrlEndsInAnError)
{
  std::string Data = Md3File(2, {"tag"});
  const std::string Shader = "http://a:99999999/x";
  // Shader has 19 characters, so it covers the 9 of "hero_skin" and 10 of the zeros behind it. The
  // 64-byte field keeps its size and a terminator, and all offsets hold.
  Data.replace(Data.find("hero_skin"), Shader.size(), Shader);
  Write("url.md3", Data);
  test::TLogCapture Log;
  try {
    TX3DNodeOwner<TX3DRootNode> Root(Load("url.md3"));
    ADD_FAILURE() << "no exception";
  } catch (const Exception &E) {
    // The bad port must appear in the message, which shows that the URL ended the load and not a
    // fault in the patched file.
    EXPECT_NE(E.Message().find("99999999"), std::string::npos) << E.Message();
  }
}

TEST(Md3Format, RegisteredWithItsFilter)
{
  ASSERT_NE(ModelFormats(), nullptr);
  const TModelFormat *Md3 = ModelFormats()->FindMimeType("application/x-md3");
  ASSERT_NE(Md3, nullptr);
  EXPECT_EQ(Md3->FileFilters, "MD3 models (*.md3)");
  EXPECT_NE(ModelFormats()->FindMimeType("image/x-3ds"), nullptr);
}

} // namespace threeds_md3_test
} // namespace zelmar
