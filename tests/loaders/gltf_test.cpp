/*
 * Checks the glTF importer at two levels: whole models turned into an X3D node graph, and single
 * accessors decoded into floats. Fixtures are built as JSON text with their binary data embedded
 * as a base64 URI, loaded from memory, and the resulting graph is searched for nodes, counts,
 * field values and routes. Installed sample models are used as well, and those tests skip
 * themselves when the files are absent. A log capture has to exist before the load it observes,
 * because many expectations are about warnings rather than failures. The byte offsets written in
 * the JSON must stay in step with the helpers that append the data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/streams.h"
#include "engine/files/data_uri.h"
#include "engine/files/uri.h"
#include "engine/loaders/gltf_document.h"
#include "engine/loaders/gltf_import.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_node_names.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_routes.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_event_utilities.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_hanim.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_navigation.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
#include "support/log_capture.h"
#include "support/test_env.h"

#include <tiny_gltf.h>

using namespace zelmar;
using namespace zelmar::test;

namespace {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

// Ends with a slash because sample names are appended directly. The glTF 1.0 test climbs out of
// this folder with names starting in "../glTF/".
const std::string SamplesDir = "/usr/share/assimp/models/glTF2/";

/* Little-endian bytes of floats and integers, for fixture buffers. */
struct TBytes {
  // The bytes so far. Its size is also the offset at which the next value lands, which is how the
  // offsets quoted in the fixtures below are worked out.
  std::string Data;
  // Copies the value's bytes as the machine holds them, so the result is little-endian, as glTF
  // requires, only on a little-endian host. Nothing is aligned here: callers add padding
  // themselves.
  void Float(float V) { Data.append(reinterpret_cast<const char *>(&V), 4); }
  void U16(std::uint16_t V) { Data.append(reinterpret_cast<const char *>(&V), 2); }
  void U32(std::uint32_t V) { Data.append(reinterpret_cast<const char *>(&V), 4); }
  std::string Uri() const
  {
    // Embedding the buffer in the document lets a test load a complete model without any file on
    // disk. The URI tests rely on this exact text when they search for it and swap it for another
    // address.
    return "data:application/octet-stream;base64," + Base64Encode(Data.data(), Data.size());
  }
};

/* A one-triangle buffer: 3 positions (36 bytes), then 3 UNSIGNED_SHORT indices at 36. */
TBytes TriangleBuffer(std::uint16_t LastIndex = 2)
{
  // The result is 44 bytes: 9 floats make 36, three indices make 6, and one extra short makes 2.
  // Fixtures that append more data count on the next byte being number 44. Passing a LastIndex
  // above 2 gives an index with no matching vertex.
  TBytes B;
  for (float V : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
    B.Float(V);
  B.U16(0);
  B.U16(1);
  B.U16(LastIndex);
  // Brings the size from 42 to 44, a multiple of 4, so that floats appended later start on the
  // 4-byte boundary glTF asks of them. The index view stays 6 bytes long and leaves this value
  // out.
  B.U16(0); // padding
  return B;
}

/* A document with one mesh made of one triangle; Nodes and Extra are JSON members. */
std::string TriangleDocument(const std::string &Nodes, const std::string &Scenes, const TBytes &Buffer,
                             const std::string &Extra = "", const std::string &PrimitiveExtra = "")
{
  // Both extra strings are spliced in after an existing member, so when not empty they must begin
  // with a comma. Extra lands at the top level of the document, PrimitiveExtra inside the only
  // primitive. Scenes and Nodes are complete JSON arrays, and scene 0 is the one loaded. The
  // position accessor declares min and max, which the bounding box test depends on.
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":)" + Scenes + R"(,"nodes":)" + Nodes +
         R"(,"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1)" + PrimitiveExtra + R"(}]}],
"buffers":[{"byteLength":)" +
         std::to_string(Buffer.Data.size()) + R"(,"uri":")" + Buffer.Uri() + R"("}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}])" +
         Extra + "}";
}

// Loads with no options, so a test that needs some calls LoadGltf itself. BaseUrl is what relative
// buffer and image addresses are resolved against; no model file has to exist there. The returned
// owner keeps the node graph alive, so node pointers taken from it must not outlast it.
TRoot LoadText(const std::string &Text, const std::string &BaseUrl = "file:///models/test.gltf")
{
  TReadOnlyMemoryStream Stream(Text.data(), static_cast<Int64>(Text.size()));
  return TRoot(LoadGltf(Stream, BaseUrl, nullptr));
}

// Counts by path from the root, not by distinct node: a node reachable in two ways adds two. The
// sample table's expected numbers are meant that way.
Integer CountOf(TX3DRootNode &Root, TX3DNodeClass Class)
{
  return Root.NodesCount(Class, false);
}

// One row of the sample table. The counts describe the graph after import, so they change if the
// importer adds or drops wrapper nodes, even when the picture would look the same.
struct TSample {
  const char *Name;    // path under the samples folder
  Integer Transforms;  // Transform nodes reached (a shared one counts per path)
  Integer Shapes;      // Shape nodes reached
  const char *Warning; // part of a warning that must appear, or "" for none required
};

// Has no state of its own; it only carries the table row into the parameterised test, so each
// sample is reported as a separate test.
class GltfSamples : public ::testing::TestWithParam<TSample> {};

} // namespace

TEST_P(GltfSamples, LoadWithExpectedCounts)
{
  const TSample &S = GetParam();
  const std::string File = SamplesDir + S.Name;
  if (!std::filesystem::exists(File))
    GTEST_SKIP() << "assimp-testmodels not installed (" << File << ")";
  // Must be created before the load, since the warnings checked at the end are issued while the
  // model is being read.
  TLogCapture Log;
  TRoot Root(LoadNode(FilenameToUriSafe(File)));
  ASSERT_NE(Root.get(), nullptr);
  EXPECT_EQ(CountOf(*Root, TTransformNode::StaticClass()), S.Transforms) << S.Name;
  EXPECT_EQ(CountOf(*Root, TShapeNode::StaticClass()), S.Shapes) << S.Name;
  // An empty string means that warnings are not checked at all, not that there must be none. Rows
  // for damaged files can therefore stay empty here and have their warnings tested elsewhere.
  if (*S.Warning) {
    EXPECT_GE(Log.CountWarnings(S.Warning), 1) << S.Name << "\n" << Log.WarningText();
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Debian, GltfSamples, ::testing::Values(
  TSample{"BoxTextured-glTF/BoxTextured.gltf", 2, 1, ""},
  TSample{"BoxTextured-glTF-Binary/BoxTextured.glb", 2, 1, ""},
  TSample{"BoxTextured-glTF-Embedded/BoxTextured.gltf", 2, 1, ""},
  TSample{"BoxTextured-glTF-pbrSpecularGlossiness/BoxTextured.gltf", 2, 1, ""},
  TSample{"BoxTextured-glTF-techniqueWebGL/BoxTextured.gltf", 2, 1, ""},
  TSample{"BoxTexcoords-glTF/boxTexcoords.gltf", 3, 1, ""},
  TSample{"2CylinderEngine-glTF-Binary/2CylinderEngine.glb", 82, 115, ""},
  TSample{"BoxBadNormals-glTF-Binary/BoxBadNormals.glb", 2, 1, ""},
  TSample{"ClearCoat-glTF/ClearCoatTest.gltf", 33, 27, ""},
  TSample{"cameras/Cameras.gltf", 3, 1, ""},
  TSample{"simple_skin/simple_skin.gltf", 6, 1, ""},
  TSample{"textureTransform/TextureTransformTest.gltf", 12, 12, ""},
  TSample{"RecursiveNodes/RecursiveNodes.gltf", 2, 0, "cycle"},
  TSample{"TestNoRootNode/NoScene.gltf", 0, 0, "Scene index invalid: 0"},
  TSample{"TestNoRootNode/SceneWithoutNodes.gltf", 0, 0, ""},
  TSample{"IndexOutOfRange/IndexOutOfRange.gltf", 2, 1, "out of range"},
  TSample{"IndexOutOfRange/AllIndicesOutOfRange.gltf", 2, 1, "out of range"},
  TSample{"BoxWithInfinites-glTF-Binary/BoxWithInfinites.glb", 2, 1, ""},
  TSample{"IncorrectVertexArrays/Cube.gltf", 8, 8, ""},
  TSample{"issue_3269/texcoord_crash.gltf", 5, 5, ""},
  // Values of the wrong JSON type: the document kit takes the defaults.
  TSample{"wrongTypes/badArray.gltf", 2, 0, ""},
  TSample{"wrongTypes/badExtension.gltf", 2, 1, ""},
  TSample{"wrongTypes/badNumber.gltf", 2, 1, ""},
  TSample{"wrongTypes/badObject.gltf", 2, 1, ""},
  TSample{"wrongTypes/badString.gltf", 2, 1, ""},
  TSample{"wrongTypes/badUint.gltf", 2, 1, ""},
  TSample{"glTF-Sample-Models/AnimatedMorphCube-glTF/AnimatedMorphCube.gltf", 1, 1, "weights"},
  TSample{"glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_00.gltf", 1, 1, ""},
  TSample{"glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_03.gltf", 1, 1, ""},
  TSample{"glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_06.gltf", 1, 1, ""},
  TSample{"glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_09.gltf", 1, 1, ""},
  TSample{"glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_12.gltf", 1, 1, ""},
  TSample{"glTF-Asset-Generator/Mesh_PrimitiveMode/Mesh_PrimitiveMode_15.gltf", 1, 1, ""}),
  [](const ::testing::TestParamInfo<TSample> &Info) {
    // GoogleTest accepts only letters, digits and underscores in these names and needs them to be
    // unique. The folder is kept for that reason: "cameras/Cameras.gltf" becomes
    // "cameras_Cameras", and the several BoxTextured files stay apart. Two samples in one folder
    // that differ only in extension would collide.
    std::string N = std::filesystem::path(Info.param.Name).replace_extension().string();
    for (char &C : N)
      if (!std::isalnum(static_cast<unsigned char>(C)))
        C = '_';
    return N;
  });
// clang-format on

/* Invalid samples: a clear exception naming the problem. */
TEST(GltfInvalidSamples, EndInClearErrors)
{
  // A file that must not load, and a piece of the message its exception has to contain.
  struct TCase {
    const char *Name;
    const char *MessagePart;
  };
  const TCase Cases[] = {
      {"MissingBin/BoxTextured.gltf", "Cannot read"},
      {"SchemaFailures/sceneWrongType.gltf", "Cannot read glTF"},
      // Compressed meshes: the message names the required extension.
      {"draco/2CylinderEngine.gltf", "requires the extensions \"KHR_draco_mesh_compression\""},
  };
  if (!std::filesystem::exists(SamplesDir))
    GTEST_SKIP() << "assimp-testmodels not installed";
  for (const TCase &C : Cases) {
    TLogCapture Log;
    std::string Message;
    try {
      TRoot Root(LoadNode(FilenameToUriSafe(SamplesDir + C.Name)));
      // Reached only when the load wrongly succeeds. The marker and the collected warnings then
      // appear in the failure text, which shows what the importer made of the file.
      Message = "(loaded) " + Log.WarningText();
    } catch (const Exception &E) {
      // The base exception class is caught on purpose wide: here the wording is tested, not which
      // class reports a missing buffer, a schema failure or an unsupported extension.
      Message = E.Message();
    }
    EXPECT_NE(Message.find(C.MessagePart), std::string::npos) << C.Name << ": " << Message;
  }
}

TEST(GltfNodes, NodeWithTwoParentsOrTwiceAChildIsRefused)
{
  // glTF 2.0 nodes form strict trees: node 2 under 0 and 1, or listed twice under 0.
  for (const char *Nodes :
       {R"([{"children":[1,2]},{"children":[2]},{"mesh":0}])", R"([{"children":[1,1]},{"mesh":0}])"}) {
    // The owner returned by LoadText is dropped at once, since only the exception matters. The
    // fragment compared below is common to both situations; the exact node numbers are checked in
    // the deep graph test.
    const std::string Message = MessageOf<EInvalidGltf>(
        [&] { LoadText(TriangleDocument(Nodes, R"([{"nodes":[0]}])", TriangleBuffer())); });
    EXPECT_NE(Message.find("is a child of node"), std::string::npos) << Nodes << ": " << Message;
  }
}

// The parent check alone can't catch this: nodes 1 and 2 have exactly one parent each. Walking
// from scene root 1 goes 1, 2, then meets 1 again, where the branch is cut with a warning. Unlike
// a second parent, this does not end the load.
TEST(GltfNodes, CycleIsRefusedWithAWarning)
{
  // Node 1 is its own grandchild (each node still has one parent).
  const std::string Nodes = R"([{"mesh":0},{"children":[2]},{"children":[1]}])";
  TLogCapture Log;
  TRoot Root = LoadText(TriangleDocument(Nodes, R"([{"nodes":[0,1]}])", TriangleBuffer()));
  EXPECT_EQ(Log.CountWarnings("cycle"), 1) << Log.WarningText();
  EXPECT_EQ(CountOf(*Root, TShapeNode::StaticClass()), 1);
  // One Transform for each of nodes 0, 1 and 2. A fourth would mean that the repeated visit to
  // node 1 had still produced something.
  EXPECT_EQ(CountOf(*Root, TTransformNode::StaticClass()), 3);
}

TEST(GltfNodes, DeepDagIsRefusedBeforeAnythingIsBuilt)
{
  // 40 levels, each node listing the next one twice: 2^40 paths if expanded.
  std::string Nodes = "[";
  // Nodes 0 to 39 each name their successor twice, and node 40 holds the mesh. The document is
  // tiny, yet expanding it would double the work at each level, so the refusal has to come from
  // looking at the child lists, before the graph is walked.
  for (int I = 0; I < 40; I++)
    Nodes += R"({"children":[)" + std::to_string(I + 1) + "," + std::to_string(I + 1) + "]},";
  Nodes += R"({"mesh":0}])";
  // The first offending pair is the one reported: node 1, listed twice by node 0. The deeper
  // repeats are not what the message names.
  const std::string Message = MessageOf<EInvalidGltf>(
      [&] { LoadText(TriangleDocument(Nodes, R"([{"nodes":[0]}])", TriangleBuffer())); });
  EXPECT_NE(Message.find("glTF node 1 is a child of node 0 and again of node 0"), std::string::npos)
      << Message;
}

TEST(GltfNodes, NestingDeeperThanTheX3DLimitIsAnError)
{
  // A chain of nodes, each the only child of the one before: 256 levels load, 17500 not.
  const auto Chain = [](int Count) {
    // Builds Count nodes: Count - 1 links followed by a leaf with the mesh. Chain(3) gives node 0
    // holding 1, node 1 holding 2, and node 2 with the mesh, so Count is also the nesting depth.
    std::string Nodes = "[";
    for (int I = 0; I + 1 < Count; I++)
      Nodes += R"({"children":[)" + std::to_string(I + 1) + "]},";
    return Nodes + R"({"mesh":0}])";
  };
  TRoot Root = LoadText(TriangleDocument(Chain(256), R"([{"nodes":[0]}])", TriangleBuffer()));
  EXPECT_EQ(CountOf(*Root, TShapeNode::StaticClass()), 1);
  // 257 pins the limit exactly, one level above the chain that just loaded. 17500 shows that a far
  // deeper chain ends in the same error message.
  for (int Count : {257, 17500}) {
    const std::string Message = MessageOf<EInvalidGltf>(
        [&] { LoadText(TriangleDocument(Chain(Count), R"([{"nodes":[0]}])", TriangleBuffer())); });
    EXPECT_NE(Message.find("nested deeper than 256 levels"), std::string::npos) << Count << ": " << Message;
  }
}

TEST(GltfNodes, EqualNamesAreMadeUniqueBeforeTheyAreExported)
{
  // Both nodes are scene roots called "A". Exported names have to be distinct to be usable for
  // lookup, so the second one is expected as "A_2".
  TRoot Root = LoadText(TriangleDocument(R"([{"name":"A","mesh":0},{"name":"A","mesh":0}])",
                                         R"([{"nodes":[0,1]}])", TriangleBuffer()));
  std::vector<std::string> Exported;
  ASSERT_NE(Root->ExportedNames, nullptr);
  for (Integer I = 0; I < Root->ExportedNames->Count(); ++I) {
    const TX3DExport *E = Root->ExportedNames->Items(I);
    // An export without an alias is known by its node's own name, so that name is the one to
    // compare. Reading only the alias would give empty strings for such entries.
    Exported.push_back(E->ExportedAlias.empty() ? E->ExportedNode()->X3DName() : E->ExportedAlias);
  }
  EXPECT_NE(std::find(Exported.begin(), Exported.end(), "A"), Exported.end());
  EXPECT_NE(std::find(Exported.begin(), Exported.end(), "A_2"), Exported.end());
  EXPECT_EQ(std::count(Exported.begin(), Exported.end(), "A"), 1);
}

TEST(GltfNodes, AMeshUsedByTwoNodesIsConvertedOnce)
{
  TRoot Root = LoadText(TriangleDocument(R"([{"mesh":0},{"mesh":0,"translation":[2,0,0]}])",
                                         R"([{"nodes":[0,1]}])", TriangleBuffer()));
  // The path relied on here is root, then a Group for the scene, then one Transform per glTF node
  // in the order of the scene's list, then the mesh as the Transform's only child. The final check
  // compares pointers: equal contents in two separate nodes would not satisfy it.
  auto *Scene = static_cast<TGroupNode *>(Root->FdChildren->Items(0));
  ASSERT_EQ(Scene->FdChildren->Count(), 2);
  auto *First = static_cast<TTransformNode *>(Scene->FdChildren->Items(0));
  auto *Second = static_cast<TTransformNode *>(Scene->FdChildren->Items(1));
  ASSERT_EQ(First->FdChildren->Count(), 1);
  ASSERT_EQ(Second->FdChildren->Count(), 1);
  EXPECT_EQ(First->FdChildren->Items(0), Second->FdChildren->Items(0));
}

TEST(GltfJsonTypes, EachPropertyOfAWrongTypeIsAWarningNamingIt)
{
  // Nodes and Extra are the JSON handed to TriangleDocument. Property is the full path expected in
  // the warning, with array indexes, so a user can find the value in the file.
  struct TCase {
    const char *Nodes;
    const char *Extra;
    const char *Property;
  };
  // The cases go from a plain member to one nested inside a texture's extension. A mesh of -1 is a
  // number, but it cannot be an index, so it is reported in the same way as a value of the wrong
  // type. The load has to succeed in each case.
  const TCase Cases[] = {
      {R"([{"mesh":0,"name":42}])", "", "nodes[0].name"},
      {R"([{"mesh":0,"translation":"far"}])", "", "nodes[0].translation"},
      {R"([{"mesh":-1}])", "", "nodes[0].mesh"},
      {R"([{"mesh":0}])", R"(,"materials":[{"pbrMetallicRoughness":["x"]}])",
       "materials[0].pbrMetallicRoughness"},
      {R"([{"mesh":0}])", R"(,"materials":[{"normalTexture":{"index":0,"scale":"big"}}])",
       "materials[0].normalTexture.scale"},
      {R"([{"mesh":0}])",
       R"(,"materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":0,"extensions":{"KHR_texture_transform":"no"}}}}])",
       "materials[0].pbrMetallicRoughness.baseColorTexture.extensions.KHR_texture_transform"},
  };
  for (const TCase &C : Cases) {
    TLogCapture Log;
    TRoot Root = LoadText(TriangleDocument(C.Nodes, R"([{"nodes":[0]}])", TriangleBuffer(), C.Extra));
    // The quotes and the word after them close the path, so a warning about
    // "materials[0].pbrMetallicRoughness.baseColorTexture" would not be counted for
    // "materials[0].pbrMetallicRoughness". The count of one also rules out reporting the same
    // property twice.
    EXPECT_EQ(Log.CountWarnings(std::string("Property \"") + C.Property + "\" is "), 1)
        << C.Property << ": " << Log.WarningText();
  }
}

// Covers the warnings that the sample table leaves unchecked for these same files.
TEST(GltfJsonTypes, WrongTypesSamplesWarn)
{
  const std::string Dir = SamplesDir + "wrongTypes/";
  if (!std::filesystem::exists(Dir))
    GTEST_SKIP() << "assimp-testmodels not installed";
  const std::pair<const char *, const char *> Cases[] = {
      {"badArray.gltf", "meshes[0].primitives"},
      {"badExtension.gltf", "KHR_texture_transform"},
      {"badNumber.gltf", "materials[0].normalTexture.scale"},
      {"badObject.gltf", "materials[0].pbrMetallicRoughness"},
      {"badString.gltf", "scenes[0].name"},
      {"badUint.gltf", "materials[0].pbrMetallicRoughness.baseColorTexture.index"},
  };
  for (const auto &[File, Property] : Cases) {
    TLogCapture Log;
    TRoot Root(LoadNode(FilenameToUriSafe(Dir + File)));
    // Only a part of the message is compared, and a sample may mention it more than once, hence at
    // least one. For badExtension the extension's name is enough, without the path to it.
    EXPECT_GE(Log.CountWarnings(Property), 1) << File << ": " << Log.WarningText();
  }
}

TEST(GltfUris, BuffersResolveAgainstTheModelUrlEvenAboveItsFolder)
{
  TTempDir Dir;
  // The buffer goes directly into the temporary folder and the model's URL points into "models"
  // below it, so "../" really leaves the model's folder. The folder is created because a path that
  // passes through a missing folder cannot be opened.
  std::filesystem::create_directories(Dir.File("models"));
  const TBytes Buffer = TriangleBuffer();
  {
    // The inner scope closes the stream before any load, so the bytes are on disk when the
    // importer opens the file.
    TFileStream Out(Dir.File("BoxTextured0.bin"), fmCreate);
    Out.WriteBuffer(Buffer.Data.data(), static_cast<Int64>(Buffer.Data.size()));
  }
  // Takes the ordinary triangle document and swaps the embedded data URI for Uri. The declared
  // byteLength remains 44, which matches the file just written, so a failure can only come from
  // resolving or reading the address.
  const auto WithBuffer = [&](const std::string &Uri) {
    std::string Text = TriangleDocument("[{\"mesh\":0}]", R"([{"nodes":[0]}])", Buffer);
    const size_t At = Text.find(Buffer.Uri());
    Text.replace(At, Buffer.Uri().size(), Uri);
    return Text;
  };
  // A model on disk reaches "../" and absolute file: URLs.
  for (const std::string &Uri :
       {std::string("../BoxTextured0.bin"), "file://" + Dir.File("BoxTextured0.bin")}) {
    // The model itself is not written to disk; the text comes from memory and m.gltf serves only
    // as the base address.
    TRoot Root = LoadText(WithBuffer(Uri), FilenameToUriSafe(Dir.File("models/m.gltf")));
    EXPECT_EQ(CountOf(*Root, TShapeNode::StaticClass()), 1) << Uri;
  }
  // A model read over http stays on its host: nothing is read or fetched.
  const struct {
    // The file: address names a buffer that exists and was just read successfully, so the refusal
    // must come from the model's http origin and not from a missing file. The second address
    // differs from the model's in its host. The expected message tells a refusal apart from a
    // failed connection.
    std::string Uri;
    const char *Part;
  } Refused[] = {{"file://" + Dir.File("BoxTextured0.bin"), "may not reach file: URLs nor other hosts"},
                 {"http://127.0.0.2:1/BoxTextured0.bin", "may not reach file: URLs nor other hosts"}};
  for (const auto &C : Refused) {
    const std::string Message =
        MessageOf<EInvalidGltf>([&] { LoadText(WithBuffer(C.Uri), "http://127.0.0.1:1/models/m.gltf"); });
    EXPECT_NE(Message.find(C.Part), std::string::npos) << C.Uri << ": " << Message;
  }
}

TEST(GltfAccessors, OutOfRangeCountStrideOffsetAreRefused)
{
  // A bufferView and an accessor that contradict each other or the 44-byte buffer. Name only
  // labels a failing case.
  struct TCase {
    const char *Name;
    const char *View;     // the bufferView of accessor 0
    const char *Accessor; // accessor 0 (positions)
  };
  // A VEC3 of floats takes 12 bytes. Count 4 needs 48 of 36; offset 28 ends at 40; stride 24 ends
  // at 2 * 24 + 12 = 60; a view from 16 ends at 52 of 44. Two cases defeat careless 64-bit sums:
  // 2^62 elements times 12 wraps to 0, and an offset of 2^64 - 16 plus 36 wraps to 20. In the
  // last, 9 scalars fit in 36 bytes, but three components per element are asked for.
  const TCase Cases[] = {
      {"count beyond the view", R"({"buffer":0,"byteOffset":0,"byteLength":36})",
       R"({"bufferView":0,"componentType":5126,"count":4,"type":"VEC3"})"},
      {"huge count", R"({"buffer":0,"byteOffset":0,"byteLength":36})",
       R"({"bufferView":0,"componentType":5126,"count":4611686018427387904,"type":"VEC3"})"},
      {"offset past the view", R"({"buffer":0,"byteOffset":0,"byteLength":36})",
       R"({"bufferView":0,"byteOffset":28,"componentType":5126,"count":1,"type":"VEC3"})"},
      {"stride too large", R"({"buffer":0,"byteOffset":0,"byteLength":36,"byteStride":24})",
       R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"})"},
      {"stride below element", R"({"buffer":0,"byteOffset":0,"byteLength":36,"byteStride":4})",
       R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"})"},
      {"view past the buffer", R"({"buffer":0,"byteOffset":16,"byteLength":36})",
       R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"})"},
      {"view offset wraps", R"({"buffer":0,"byteOffset":18446744073709551600,"byteLength":36})",
       R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"})"},
      {"wrong type", R"({"buffer":0,"byteOffset":0,"byteLength":36})",
       R"({"bufferView":0,"componentType":5126,"count":9,"type":"SCALAR"})"},
  };
  const TBytes Buffer = TriangleBuffer();
  for (const TCase &C : Cases) {
    // No scenes, nodes or meshes: the accessor is read directly, so nothing else can raise the
    // error or the warning.
    const std::string Text = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":44,"uri":")" +
                             Buffer.Uri() + R"("}],"bufferViews":[)" + C.View + R"(],"accessors":[)" +
                             C.Accessor + "]}";
    TLogCapture Log;
    // A value that the buffer does not contain. Finding it unchanged afterwards proves that a
    // failed read leaves the caller's vector alone, neither cleared nor partly filled.
    std::vector<float> Values{42};
    bool Ok = true;
    // Two outcomes are accepted. Either the document is refused while it is being parsed, with a
    // message, or it parses and the read returns false, keeps Values and warns. Returning data, or
    // failing silently, is an error.
    try {
      TGltfDocument Doc(std::span<const Byte>(reinterpret_cast<const Byte *>(Text.data()), Text.size()),
                        "file:///models/test.gltf");
      Ok = GltfReadAccessorFloats(Doc.Model(), 0, 3, Values, true);
      EXPECT_FALSE(Ok) << C.Name;
      EXPECT_EQ(Values, std::vector<float>{42}) << C.Name << ": left as it was";
      EXPECT_GE(Log.CountWarnings("glTF"), 1) << C.Name;
    } catch (const EInvalidGltf &E) {
      // The document kit may refuse it first: a clear error too.
      EXPECT_FALSE(E.Message().empty()) << C.Name;
    }
  }
}

TEST(GltfAccessors, MissingAccessorWarns)
{
  // An empty model, built without parsing anything, so that any accessor index is out of range.
  tinygltf::Model Model;
  TLogCapture Log;
  std::vector<float> Values;
  EXPECT_FALSE(GltfReadAccessorFloats(Model, 3, 3, Values));
  // A negative index takes the same route as one that is too large: false and a warning, with no
  // exception. Optional accessors in glTF are commonly held as -1, so callers may pass it.
  EXPECT_FALSE(GltfReadAccessorFloats(Model, -1, 3, Values));
  EXPECT_EQ(Log.CountWarnings("Missing glTF accessor (index 3, but we only have 0 accessors)"), 1);
  EXPECT_EQ(Log.CountWarnings("Missing glTF accessor (index -1"), 1);
}

TEST(GltfMeshes, IndexOutOfRangeSkipsTheFaces)
{
  TLogCapture Log;
  // The third index becomes 7 while the mesh has vertices 0 to 2.
  TRoot Root = LoadText(TriangleDocument("[{\"mesh\":0}]", R"([{"nodes":[0]}])", TriangleBuffer(7)));
  EXPECT_GE(Log.CountWarnings("out of range"), 1) << Log.WarningText();
  auto *Geometry = dynamic_cast<TIndexedTriangleSetNode *>(
      Root->TryFindNode(TIndexedTriangleSetNode::StaticClass(), false));
  ASSERT_NE(Geometry, nullptr);
  // The geometry node is still created, but its index list is emptied, so no renderer can reach
  // past the vertex data. The model as a whole loads.
  EXPECT_EQ(Geometry->FdIndex->Items().Count(), 0);
}

// With the declared min (0, 0, 0) and max (1, 1, 0), the centre is their average (0.5, 0.5, 0) and
// the size their difference (1, 1, 0). These values are exact in binary floating point, so no
// tolerance is needed.
TEST(GltfMeshes, PositionMinMaxGiveTheBoundingBox)
{
  TRoot Root = LoadText(TriangleDocument("[{\"mesh\":0}]", R"([{"nodes":[0]}])", TriangleBuffer()));
  auto *Shape = dynamic_cast<TShapeNode *>(Root->TryFindNode(TShapeNode::StaticClass(), false));
  ASSERT_NE(Shape, nullptr);
  EXPECT_TRUE(TVector3::PerfectlyEquals(Shape->FdBboxCenter->Value(), TVector3(0.5f, 0.5f, 0)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Shape->FdBboxSize->Value(), TVector3(1, 1, 0)));
}

namespace {

/* A triangle skinned by joints Joints (JSON array) of skins Skins (each skin the same
   unless Skins says otherwise); node 0 holds the joints, nodes 1.. hold the meshes. */
std::string SkinDocument(const std::string &Skins, int MeshNodes)
{
  // Data is appended in the order of the buffer views: 12 joint bytes take the size from 44 to 56,
  // 48 weight bytes to 104, and one 64-byte matrix to 168, the byteLength written below. Changing
  // any part means changing the later offsets too.
  TBytes B = TriangleBuffer(); // 44 bytes
  for (int V = 0; V < 3; V++)  // joints at 44: 3 x 4 unsigned bytes
    for (std::uint8_t J : {0, 0, 0, 0})
      B.Data.push_back(static_cast<char>(J));
  // The whole weight is on the first of the four influences, so each vertex follows one joint
  // completely and the rest add nothing.
  for (int V = 0; V < 3; V++) // weights at 56: 3 x VEC4 float
    for (float W : {1.f, 0.f, 0.f, 0.f})
      B.Float(W);
  for (float V :
       {1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f}) // IBM at 104
    B.Float(V);
  // Both strings are left open and closed in the return statement. For MeshNodes = 3 the scene
  // lists [0,1,2,3]: the joint, then three nodes that share mesh 0 and use skins 0, 1 and 2. Skins
  // therefore needs at least MeshNodes entries.
  std::string Nodes = R"([{"name":"Joint"})", SceneNodes = "[0";
  for (int I = 0; I < MeshNodes; I++) {
    Nodes += R"(,{"mesh":0,"skin":)" + std::to_string(I) + "}";
    SceneNodes += "," + std::to_string(I + 1);
  }
  // Accessor 4 holds a single inverse bind matrix, so a valid skin here lists exactly one joint
  // and names accessor 4.
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":)" + SceneNodes + R"(]}],"nodes":)" +
         Nodes + R"(],"skins":)" + Skins + R"(,
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"JOINTS_0":2,"WEIGHTS_0":3},"indices":1}]}],
"buffers":[{"byteLength":168,"uri":")" +
         B.Uri() + R"("}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6},
{"buffer":0,"byteOffset":44,"byteLength":12},{"buffer":0,"byteOffset":56,"byteLength":48},{"buffer":0,"byteOffset":104,"byteLength":64}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"},
{"bufferView":2,"componentType":5121,"count":3,"type":"VEC4"},
{"bufferView":3,"componentType":5126,"count":3,"type":"VEC4"},
{"bufferView":4,"componentType":5126,"count":1,"type":"MAT4"}]})";
}

} // namespace

TEST(GltfSkins, SkinTakesTheShapesAndJoints)
{
  TLogCapture Log;
  TRoot Root = LoadText(SkinDocument(R"([{"name":"S","joints":[0],"inverseBindMatrices":4}])", 1));
  // A valid skin must import without any warning, so the complete text is compared.
  EXPECT_EQ(Log.WarningText(), "");
  auto *Skin = dynamic_cast<TSkinNode *>(Root->TryFindNode(TSkinNode::StaticClass(), false));
  ASSERT_NE(Skin, nullptr);
  EXPECT_EQ(Skin->FdJoints->Count(), 1);
  EXPECT_EQ(Skin->FdShapes->Count(), 1);
  EXPECT_EQ(Skin->FdInverseBindMatrices->Items().Count(), 1);
  auto *Geometry = dynamic_cast<TIndexedTriangleSetNode *>(
      Root->TryFindNode(TIndexedTriangleSetNode::StaticClass(), false));
  ASSERT_NE(Geometry, nullptr);
  // The joints are stored as a flat list of integers, 3 vertices times 4, while the weights are
  // stored as one four-component vector per vertex. Hence 12 here and 3 on the next line for the
  // same three vertices.
  EXPECT_EQ(Geometry->FdSkinJoints0->Items().Count(), 12);
  EXPECT_EQ(Geometry->FdSkinWeights0->Items().Count(), 3);
}

// The three mesh nodes name different skin indexes, but the skins have equal content. They are
// merged into one Skin node, so the joints are driven once, and that node lists one shape per mesh
// node.
TEST(GltfSkins, ThreeEqualSkinsShareOneSkinNode)
{
  const std::string Same = R"({"joints":[0],"inverseBindMatrices":4})";
  TLogCapture Log;
  TRoot Root = LoadText(SkinDocument("[" + Same + "," + Same + "," + Same + "]", 3));
  EXPECT_EQ(CountOf(*Root, TSkinNode::StaticClass()), 1);
  auto *Skin = dynamic_cast<TSkinNode *>(Root->TryFindNode(TSkinNode::StaticClass(), false));
  ASSERT_NE(Skin, nullptr);
  EXPECT_EQ(Skin->FdShapes->Count(), 3);
}

TEST(GltfSkins, InvalidSkinsLeaveTheHierarchyUntouched)
{
  struct TCase {
    const char *Skins;
    const char *Warning;
  };
  // Only nodes 0 and 1 exist, so joint 7 and skeleton 9 point at nothing. In the second case the
  // matrices are left out, giving one joint and zero matrices. Each message names the skin, which
  // is why the skins are given a name.
  const TCase Cases[] = {
      {R"([{"name":"S","joints":[0,7],"inverseBindMatrices":4}])",
       "Skin \"S\" specifies invalid joint index 7"},
      {R"([{"name":"S","joints":[0]}])",
       "Joints and InverseBindMatrices counts differ for skin \"S\": 1 and 0"},
      {R"([{"name":"S","joints":[0],"skeleton":9,"inverseBindMatrices":4}])",
       "Skin \"S\" specifies invalid skeleton root node index 9"},
  };
  for (const TCase &C : Cases) {
    TLogCapture Log;
    TRoot Root = LoadText(SkinDocument(C.Skins, 1));
    EXPECT_EQ(Log.CountWarnings(C.Warning), 1) << C.Skins << "\n" << Log.WarningText();
    EXPECT_EQ(CountOf(*Root, TSkinNode::StaticClass()), 0) << C.Skins;
    auto *Mesh = dynamic_cast<TGroupNode *>(Root->FindNodeByName(TGroupNode::StaticClass(), "Mesh0", false));
    ASSERT_NE(Mesh, nullptr);
    // With a valid skin the shape moves into the Skin node. Here the skin is rejected before that
    // move, so the mesh stays visible, unskinned, instead of disappearing.
    EXPECT_EQ(Mesh->FdChildren->Count(), 1) << C.Skins << ": the shape stays in its group";
  }
}

namespace {

/* A triangle skinned by two joints: node 0 "Root" holds node 1 "Bone"; vertices 0 and 1
   follow Root, vertex 2 (0, 1, 0) follows Bone. Animation "Move" (when WithAnimation)
   translates Bone up by BoneHeights[K] at K seconds: by default from (0, 0, 0) at 0 s to
   (0, 5, 0) at 1 s, taking vertex 2 to (0, 6, 0), outside the rest-pose box. BoneChildren
   is the JSON children list of Bone. */
std::string TwoJointDocument(bool WithAnimation, const std::string &BoneChildren = "[]",
                             const std::vector<float> &BoneHeights = {0, 5})
{
  // The number of keys sets the length of the last two views. With the default two keys, times
  // occupy 232 to 240 and translations 240 to 264, so the buffer is 264 bytes long.
  const size_t Keys = BoneHeights.size();
  TBytes B = TriangleBuffer();                                // 44 bytes
  // Four bytes per vertex. The ninth, the first influence of vertex 2, is the only 1, which ties
  // that vertex to the second joint in the skin's list.
  for (std::uint8_t J : {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}) // joints at 44
    B.Data.push_back(static_cast<char>(J));
  for (int V = 0; V < 3; V++) // weights at 56
    for (float W : {1.f, 0.f, 0.f, 0.f})
      B.Float(W);
  // Identity matrices mean that a vertex moves exactly as its joint does. The expected boxes can
  // then be worked out by adding the bone's height to the vertex position.
  for (int M = 0; M < 2; M++) // identity inverse bind matrices at 104
    for (float V : {1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f})
      B.Float(V);
  // Key K lies at K seconds, so the last time is Keys - 1, the value declared as the accessor's
  // max.
  for (size_t K = 0; K < Keys; K++) // times at 232
    B.Float(static_cast<float>(K));
  for (float Height : BoneHeights) // translations after them
    for (float V : {0.f, Height, 0.f})
      B.Float(V);
  const std::string Count = std::to_string(Keys), TimesBytes = std::to_string(4 * Keys);
  const std::string Animations =
      WithAnimation
          ? R"(,"animations":[{"name":"Move","channels":[{"sampler":0,"target":{"node":1,"path":"translation"}}],
"samplers":[{"input":5,"output":6}]}])"
          : "";
  // The mesh node stands beside the joints in the scene, not below them. BoneChildren goes
  // straight into node 1, so "[0]" makes Root a child of its own child.
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,2]}],
"nodes":[{"name":"Root","children":[1]},{"name":"Bone","children":)" +
         BoneChildren + R"(},{"mesh":0,"skin":0}],
"skins":[{"name":"S","joints":[0,1],"inverseBindMatrices":4}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"JOINTS_0":2,"WEIGHTS_0":3},"indices":1}]}],
"buffers":[{"byteLength":)" +
         std::to_string(B.Data.size()) + R"(,"uri":")" + B.Uri() + R"("}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6},
{"buffer":0,"byteOffset":44,"byteLength":12},{"buffer":0,"byteOffset":56,"byteLength":48},
{"buffer":0,"byteOffset":104,"byteLength":128},{"buffer":0,"byteOffset":232,"byteLength":)" +
         TimesBytes + R"(},
{"buffer":0,"byteOffset":)" +
         std::to_string(232 + 4 * Keys) + R"(,"byteLength":)" + std::to_string(12 * Keys) + R"(}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
{"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"},
{"bufferView":2,"componentType":5121,"count":3,"type":"VEC4"},
{"bufferView":3,"componentType":5126,"count":3,"type":"VEC4"},
{"bufferView":4,"componentType":5126,"count":2,"type":"MAT4"},
{"bufferView":5,"componentType":5126,"count":)" +
         Count + R"(,"type":"SCALAR","min":[0],"max":[)" + std::to_string(Keys - 1) + R"(]},
{"bufferView":6,"componentType":5126,"count":)" +
         Count + R"(,"type":"VEC3"}])" + Animations + "}";
}

// Reads a field by name from the trigger node, as the box fields are found by name rather than as
// members. A missing or differently typed field gives a vector far from any expected value, so the
// comparison fails with a readable message instead of a null pointer being used.
TVector3 TriggerVector(TX3DNode &Trigger, const char *Name)
{
  auto *Field = dynamic_cast<TSFVec3f *>(Trigger.FieldByName(Name, false));
  return Field ? Field->Value() : TVector3(-100, -100, -100);
}

} // namespace

// Vertices 0 and 1 stay at (0, 0, 0) and (1, 0, 0), while vertex 2 goes from (0, 1, 0) to (0, 6,
// 0). The union spans (0, 0, 0) to (1, 6, 0), so the centre is (0.5, 3, 0) and the size (1, 6, 0).
// The box of the resting triangle alone would be too low.
TEST(GltfSkins, AnimationBoxCoversThePosesOfTheAnimation)
{
  struct TCase {
    const char *Name;
    const char *BoneChildren;
  };
  // A cycle in the children lists must not hang the walk that places the joints.
  const TCase Cases[] = {{"plain", "[]"}, {"cycle back to the root", "[0]"}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TLogCapture Log;
    TRoot Root = LoadText(TwoJointDocument(true, C.BoneChildren));
    auto *Skin = dynamic_cast<TSkinNode *>(Root->TryFindNode(TSkinNode::StaticClass(), false));
    ASSERT_NE(Skin, nullptr) << Log.WarningText();
    ASSERT_EQ(Skin->FdShapes->Count(), 1);
    auto *Shape = dynamic_cast<TShapeNode *>(Skin->FdShapes->Items(0));
    ASSERT_NE(Shape, nullptr);
    EXPECT_EQ(Shape->Collision(), scBox);
    // The rest-pose box stays on the shape until the animation starts.
    EXPECT_TRUE(TVector3::PerfectlyEquals(Shape->FdBboxSize->Value(), TVector3(1, 1, 0)));

    // One trigger for the single pairing of animation and shape. Its name combines both, so the
    // triggers of several animations or shapes can be told apart.
    ASSERT_EQ(CountOf(*Root, TValueTriggerNode::StaticClass()), 1);
    TX3DNode *Trigger = Root->TryFindNode(TValueTriggerNode::StaticClass(), false);
    EXPECT_EQ(Trigger->X3DName(), "ValueTrigger_setBBox_Move_" + Shape->X3DName());
    EXPECT_TRUE(TVector3::Equals(TriggerVector(*Trigger, "bboxCenter"), TVector3(0.5f, 3, 0)))
        << TriggerVector(*Trigger, "bboxCenter").ToString();
    EXPECT_TRUE(TVector3::Equals(TriggerVector(*Trigger, "bboxSize"), TVector3(1, 6, 0)))
        << TriggerVector(*Trigger, "bboxSize").ToString();
    // Started by the animation's TimeSensor, sending to the shape's two fields.
    Integer ToShape = 0, FromSensor = 0;
    // Routes are counted by their end points. Two must arrive at the shape, for the centre and the
    // size, and one must go from a TimeSensor to the trigger. Without that last one the trigger
    // would hold the right box but not send it when the animation starts.
    for (Integer I = 0; I < Root->RoutesCount(); I++) {
      const TX3DRoute *Route = Root->Routes(I);
      ToShape += Route->DestinationNode() == Shape ? 1 : 0;
      FromSensor += Route->DestinationNode() == Trigger &&
                            dynamic_cast<TTimeSensorNode *>(Route->SourceNode()) != nullptr
                        ? 1
                        : 0;
    }
    EXPECT_EQ(ToShape, 2);
    EXPECT_EQ(FromSensor, 1);
  }
}

/* The box samples every 30th key time and the last one: a pose between the sampled keys
   is not in it. Vertex 2 stands at 1 + the bone's height. */
TEST(GltfSkins, AnimationBoxSamplesEvery30thKeyAndTheLast)
{
  // Heights gives the bone's height at successive seconds, so its length is the number of keys.
  struct TCase {
    const char *Name;
    std::vector<float> Heights;
    float Top; // the box's top
  };
  // The heights of 100 at keys 15 and 59 are traps: sampling either would lift the top to 101.
  // From keys 0, 30 and 60 come heights 0, 7 and 3, so the top is 1 + 7 = 8.
  std::vector<float> Long(61, 0.f); // keys 0, 30 and 60 sampled
  Long[15] = 100;
  Long[30] = 7;
  Long[59] = 100;
  Long[60] = 3;
  // Fewer than 30 keys, so only the first and the last are taken. The height of 4 at key 9 gives a
  // top of 5; the 100 at key 5 is passed over. Without the extra sample at the end the top would
  // be just 1.
  std::vector<float> Short(10, 0.f); // keys 0 and 9 sampled
  Short[5] = 100;
  Short[9] = 4;
  const TCase Cases[] = {{"61 keys", Long, 8}, {"10 keys", Short, 5}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TLogCapture Log;
    TRoot Root = LoadText(TwoJointDocument(true, "[]", C.Heights));
    TX3DNode *Trigger = Root->TryFindNode(TValueTriggerNode::StaticClass(), false);
    ASSERT_NE(Trigger, nullptr) << Log.WarningText();
    const TVector3 Center = TriggerVector(*Trigger, "bboxCenter"), Size = TriggerVector(*Trigger, "bboxSize");
    // Top and bottom are recovered from centre and half size. The bottom stays at 0 because
    // vertices 0 and 1 do not follow the bone.
    EXPECT_NEAR(Center.Y + Size.Y / 2, C.Top, 1e-5) << Center.ToString() << " / " << Size.ToString();
    EXPECT_NEAR(Center.Y - Size.Y / 2, 0, 1e-5) << Center.ToString() << " / " << Size.ToString();
  }
}

// The same skin without its animation: the shape keeps the rest-pose box, so there is nothing to
// switch and no trigger is made.
TEST(GltfSkins, NoAnimationsMeansNoBoxTriggers)
{
  TLogCapture Log;
  TRoot Root = LoadText(TwoJointDocument(false));
  EXPECT_EQ(Log.WarningText(), "");
  EXPECT_EQ(CountOf(*Root, TSkinNode::StaticClass()), 1);
  EXPECT_EQ(CountOf(*Root, TValueTriggerNode::StaticClass()), 0);
}

TEST(GltfLights, PunctualLightsArePlacedByTheirNodes)
{
  // Each light leaves something out or gets it wrong: a colour with two components, a range of 0,
  // an empty spot object, and a type glTF does not define. The string starts with a comma because
  // it is passed as Extra.
  const std::string Lights = R"(,"extensionsUsed":["KHR_lights_punctual"],
"extensions":{"KHR_lights_punctual":{"lights":[
 {"type":"point","name":"Lamp","color":[1,0.5],"intensity":3,"range":0},
 {"type":"spot","range":7,"spot":{}},
 {"type":"spot","spot":{"innerConeAngle":0.1,"outerConeAngle":0.5}},
 {"type":"directional","color":[0,0,1]},
 {"type":"area"}]}})";
  const std::string Nodes = R"([
 {"extensions":{"KHR_lights_punctual":{"light":0}}},
 {"extensions":{"KHR_lights_punctual":{"light":0}}},
 {"extensions":{"KHR_lights_punctual":{"light":1}}},
 {"extensions":{"KHR_lights_punctual":{"light":2}}},
 {"extensions":{"KHR_lights_punctual":{"light":3}}},
 {"extensions":{"KHR_lights_punctual":{"light":4}}}])";
  TLogCapture Log;
  TRoot Root = LoadText(TriangleDocument(Nodes, R"([{"nodes":[0,1,2,3,4,5]}])", TriangleBuffer(), Lights));
  EXPECT_EQ(Log.CountWarnings("Invalid glTF light type \"area\""), 1) << Log.WarningText();
  // Index 4 is inside the JSON list, but that light was rejected, so its node has nothing to
  // attach. The type and the reference are warned about separately, and the load goes on.
  EXPECT_EQ(Log.CountWarnings("Invalid light index 4"), 1) << Log.WarningText();

  auto *Lamp =
      dynamic_cast<TPointLightNode *>(Root->TryFindNodeByName(TPointLightNode::StaticClass(), "Lamp", false));
  ASSERT_NE(Lamp, nullptr);
  EXPECT_EQ(Lamp->ParentFieldsCount(), 2) << "one light node shared by both nodes";
  // The colour given was [1,0.5]: the missing blue component is filled with 1.
  EXPECT_TRUE(TVector3::PerfectlyEquals(Lamp->FdColor->Value(), TVector3(1, 0.5f, 1)));
  EXPECT_FLOAT_EQ(Lamp->FdIntensity->Value(), 3);
  EXPECT_FLOAT_EQ(Lamp->FdRadius->Value(), -1) << "range 0 means no limit";
  // Only the squared term is set, so brightness falls off with the square of the distance, as glTF
  // defines for point lights.
  EXPECT_TRUE(TVector3::PerfectlyEquals(Lamp->FdAttenuation->Value(), TVector3(0, 0, 1)));
  EXPECT_TRUE(Lamp->FdGlobal->Value());

  // The glTF nodes have no names, so they are looked up as "Node" plus their index.
  auto *Node2 =
      dynamic_cast<TTransformNode *>(Root->TryFindNodeByName(TTransformNode::StaticClass(), "Node2", false));
  auto *Node3 =
      dynamic_cast<TTransformNode *>(Root->TryFindNodeByName(TTransformNode::StaticClass(), "Node3", false));
  auto *Node4 =
      dynamic_cast<TTransformNode *>(Root->TryFindNodeByName(TTransformNode::StaticClass(), "Node4", false));
  ASSERT_TRUE(Node2 && Node3 && Node4);
  auto *SpotDefault = dynamic_cast<TSpotLightNode *>(Node2->FdChildren->Items(0));
  auto *SpotCone = dynamic_cast<TSpotLightNode *>(Node3->FdChildren->Items(0));
  auto *Sun = dynamic_cast<TDirectionalLightNode *>(Node4->FdChildren->Items(0));
  ASSERT_TRUE(SpotDefault && SpotCone && Sun);
  // An empty spot object gets the glTF defaults: an inner angle of 0 and an outer one of a quarter
  // of pi, about 0.7853982 radians. The range of 7 passes through unchanged as the radius.
  EXPECT_FLOAT_EQ(SpotDefault->FdBeamWidth->Value(), 0);
  EXPECT_FLOAT_EQ(SpotDefault->FdCutOffAngle->Value(), 0.7853982f);
  EXPECT_FLOAT_EQ(SpotDefault->FdRadius->Value(), 7);
  EXPECT_FLOAT_EQ(SpotCone->FdBeamWidth->Value(), 0.1f);
  EXPECT_FLOAT_EQ(SpotCone->FdCutOffAngle->Value(), 0.5f);
  // glTF lights shine along their local negative Z axis. Turning them is left to the Transform
  // above, so the light's own direction stays fixed.
  EXPECT_TRUE(TVector3::PerfectlyEquals(SpotCone->FdDirection->Value(), TVector3(0, 0, -1)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Sun->FdColor->Value(), TVector3(0, 0, 1)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Sun->FdDirection->Value(), TVector3(0, 0, -1)));
  EXPECT_EQ(Root->TryFindNodeByName(TPointLightNode::StaticClass(), "Unreferenced", false), nullptr);
}

namespace {

/* Materials using texture 0 (image "tex.png"), with the slots given as JSON. */
std::string TextureExtra(const std::string &Materials)
{
  // Begins with a comma, as Extra requires. The material only takes effect if the primitive also
  // gets "material":0 through PrimitiveExtra. The tests using this look at texture nodes and
  // mappings, not at pixels.
  return R"(,"images":[{"uri":"tex.png"}],"textures":[{"source":0}],"materials":)" + Materials;
}

// Takes the first shape found. Null covers both a missing shape and a missing appearance, so
// callers must check before using it.
TAppearanceNode *AppearanceOf(TX3DRootNode &Root)
{
  auto *Shape = dynamic_cast<TShapeNode *>(Root.TryFindNode(TShapeNode::StaticClass(), false));
  return Shape ? dynamic_cast<TAppearanceNode *>(Shape->FdAppearance->Value()) : nullptr;
}

} // namespace

TEST(GltfTextures, TextureTransformAndItsTexCoord)
{
  // Both slots have the same offset, rotation and scale, and only the first also overrides
  // texCoord. The coordinate set is kept per texture, so it doesn't make the two transforms count
  // as different and no warning is expected.
  const std::string Materials = R"([{"pbrMetallicRoughness":{"baseColorTexture":{"index":0,
 "extensions":{"KHR_texture_transform":{"offset":[0.5,0.25],"rotation":0.3,"scale":[2,3],"texCoord":1}}}},
 "emissiveTexture":{"index":0,
 "extensions":{"KHR_texture_transform":{"offset":[0.5,0.25],"rotation":0.3,"scale":[2,3]}}}}])";
  TLogCapture Log;
  TRoot Root = LoadText(TriangleDocument("[{\"mesh\":0}]", R"([{"nodes":[0]}])", TriangleBuffer(),
                                         TextureExtra(Materials), R"(,"material":0)"));
  EXPECT_EQ(Log.CountWarnings("texture transformation"), 0) << Log.WarningText();
  TAppearanceNode *Appearance = AppearanceOf(*Root);
  ASSERT_NE(Appearance, nullptr);
  auto *Transform = dynamic_cast<TTextureTransformNode *>(Appearance->FdTextureTransform->Value());
  ASSERT_NE(Transform, nullptr);
  EXPECT_FLOAT_EQ(Transform->FdTranslation->Value().X, 0.5f);
  EXPECT_FLOAT_EQ(Transform->FdTranslation->Value().Y, 0.25f);
  // The angle changes sign because glTF and X3D turn texture coordinates in opposite directions.
  // Offset and scale are carried over as they are.
  EXPECT_FLOAT_EQ(Transform->FdRotation->Value(), -0.3f);
  EXPECT_FLOAT_EQ(Transform->FdScale->Value().X, 2);
  EXPECT_FLOAT_EQ(Transform->FdScale->Value().Y, 3);
  auto *Material = dynamic_cast<TPhysicalMaterialNode *>(Appearance->FdMaterial->Value());
  ASSERT_NE(Material, nullptr);
  EXPECT_EQ(Material->FdBaseTextureMapping->Value(), "TEXCOORD_1") << "the extension's texCoord wins";
  EXPECT_EQ(Material->FdEmissiveTextureMapping->Value(), "TEXCOORD_0");
}

// An X3D Appearance has one texture transform for its textures, while glTF allows one per texture.
// A texture without the extension counts as having a transform of its own, so the base colour's
// offset conflicts with the plain normal map.
TEST(GltfTextures, DifferentTransformsInOneMaterialWarnAndKeepTheLast)
{
  const std::string Materials = R"([{"pbrMetallicRoughness":{"baseColorTexture":{"index":0,
 "extensions":{"KHR_texture_transform":{"offset":[0.5,0.25]}}}},"normalTexture":{"index":0}}])";
  TLogCapture Log;
  TRoot Root = LoadText(TriangleDocument("[{\"mesh\":0}]", R"([{"nodes":[0]}])", TriangleBuffer(),
                                         TextureExtra(Materials), R"(,"material":0)"));
  EXPECT_EQ(Log.CountWarnings("different texture transformation"), 1) << Log.WarningText();
  TAppearanceNode *Appearance = AppearanceOf(*Root);
  ASSERT_NE(Appearance, nullptr);
  // The normal texture is handled last and has no transform, so the earlier offset is dropped and
  // the field ends up null.
  EXPECT_EQ(Appearance->FdTextureTransform->Value(), nullptr);
}

TEST(GltfTextures, PhongAndUnlitMaterialsGetNormalAndEmissiveTextures)
{
  // The same slots are used for both material kinds below, so the two blocks differ only in how
  // the material is chosen: by a load option in the first, by an extension in the second.
  const std::string Slots = R"("pbrMetallicRoughness":{"baseColorTexture":{"index":0}},
 "normalTexture":{"index":0,"scale":0.5},"emissiveTexture":{"index":0,"texCoord":2})";
  {
    TZelmarSceneLoadOptions Options;
    Options.GltfPhongMaterials = true;
    const std::string Text = TriangleDocument("[{\"mesh\":0}]", R"([{"nodes":[0]}])", TriangleBuffer(),
                                              TextureExtra("[{" + Slots + "}]"), R"(,"material":0)");
    // LoadText passes no options, so this block calls the loader directly.
    TReadOnlyMemoryStream Stream(Text.data(), static_cast<Int64>(Text.size()));
    TRoot Root(LoadGltf(Stream, "file:///models/test.gltf", &Options));
    TAppearanceNode *Appearance = AppearanceOf(*Root);
    ASSERT_NE(Appearance, nullptr);
    auto *Material = dynamic_cast<TMaterialNode *>(Appearance->FdMaterial->Value());
    ASSERT_NE(Material, nullptr);
    // The Phong material has no base colour slot; that texture goes to the diffuse one. The
    // emissive texture keeps its own coordinate set, number 2.
    EXPECT_NE(Material->FdDiffuseTexture->Value(), nullptr);
    EXPECT_NE(Material->FdNormalTexture->Value(), nullptr);
    EXPECT_FLOAT_EQ(Material->FdNormalScale->Value(), 0.5f);
    EXPECT_NE(Material->FdEmissiveTexture->Value(), nullptr);
    EXPECT_EQ(Material->FdEmissiveTextureMapping->Value(), "TEXCOORD_2");
  }
  {
    // An unlit material shows only its emissive part, so the base colour has to be carried there
    // to be seen at all.
    TRoot Root = LoadText(TriangleDocument(
        "[{\"mesh\":0}]", R"([{"nodes":[0]}])", TriangleBuffer(),
        TextureExtra(R"([{"extensions":{"KHR_materials_unlit":{}},)" + Slots + "}]"), R"(,"material":0)"));
    TAppearanceNode *Appearance = AppearanceOf(*Root);
    ASSERT_NE(Appearance, nullptr);
    auto *Material = dynamic_cast<TUnlitMaterialNode *>(Appearance->FdMaterial->Value());
    ASSERT_NE(Material, nullptr);
    EXPECT_NE(Material->FdEmissiveTexture->Value(), nullptr) << "the base colour texture";
    EXPECT_NE(Material->FdNormalTexture->Value(), nullptr);
  }
}

namespace {

/* The triangle buffer plus sparse data: one UNSIGNED_SHORT index at 44 (padded), one
   position (VEC3) at 48. */
TBytes SparseBuffer(std::uint16_t SparseIndex)
{
  // 44 bytes from the triangle, 4 for the padded index and 12 for the position make 60, the
  // byteLength that ReadSparse declares.
  TBytes B = TriangleBuffer();
  B.U16(SparseIndex);
  B.U16(0);
  for (float V : {5.f, 6.f, 7.f})
    B.Float(V);
  return B;
}

/* Decodes accessor 0 of a document with SparseBuffer and the given accessor JSON. */
bool ReadSparse(const std::string &Accessor, std::uint16_t SparseIndex, std::vector<float> &Values)
{
  // The views differ from those of TriangleDocument: view 1 is the sparse index at 44 and view 2
  // the replacement position at 48. The triangle's own indices have no view here. Accessor must be
  // a complete JSON object.
  const TBytes Buffer = SparseBuffer(SparseIndex);
  const std::string Text = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":60,"uri":")" +
                           Buffer.Uri() +
                           R"("}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},
{"buffer":0,"byteOffset":44,"byteLength":4},{"buffer":0,"byteOffset":48,"byteLength":12}],
"accessors":[)" + Accessor +
                           "]}";
  // Parsing can already throw EInvalidGltf for inconsistent sparse data, in which case Values is
  // not touched. Callers that pass bad data must expect either this or a false result.
  TGltfDocument Doc(std::span<const Byte>(reinterpret_cast<const Byte *>(Text.data()), Text.size()),
                    "file:///models/test.gltf");
  return GltfReadAccessorFloats(Doc.Model(), 0, 3, Values, true);
}

} // namespace

TEST(GltfAccessors, SparseValuesReplaceTheBaseOnes)
{
  const std::string Sparse = R"("sparse":{"count":1,"indices":{"bufferView":1,"componentType":5123},
"values":{"bufferView":2}})";
  std::vector<float> Values;
  // Sparse index 1 replaces floats 3 to 5, so (1, 0, 0) becomes (5, 6, 7) while its neighbours
  // keep the base values. The second read reuses the same vector and must replace its contents,
  // not append to them.
  ASSERT_TRUE(ReadSparse(R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)" + Sparse + "}", 1,
                         Values));
  EXPECT_EQ(Values, (std::vector<float>{0, 0, 0, 5, 6, 7, 0, 1, 0}));
  // Without a buffer view the base is zeros.
  ASSERT_TRUE(ReadSparse(R"({"componentType":5126,"count":3,"type":"VEC3",)" + Sparse + "}", 2, Values));
  EXPECT_EQ(Values, (std::vector<float>{0, 0, 0, 0, 0, 0, 5, 6, 7}));
}

TEST(GltfAccessors, BadSparseDataIsRefused)
{
  struct TCase {
    const char *Name;
    std::uint16_t Index;
    const char *Sparse;
  };
  // The base accessor has 3 elements, so index 3 is one too many and 4 replacements cannot fit. An
  // index of 2 bytes from offset 4 ends at 6 in a 4-byte view, and 12 value bytes from offset 4
  // end at 16 in a 12-byte view. View 9 does not exist, and indices have to be of an integer type.
  const TCase Cases[] = {
      {"index beyond the count", 3,
       R"({"count":1,"indices":{"bufferView":1,"componentType":5123},"values":{"bufferView":2}})"},
      {"more values than elements", 0,
       R"({"count":4,"indices":{"bufferView":1,"componentType":5123},"values":{"bufferView":2}})"},
      {"indices outside their view", 0,
       R"({"count":1,"indices":{"bufferView":1,"byteOffset":4,"componentType":5123},"values":{"bufferView":2}})"},
      {"values outside their view", 0,
       R"({"count":1,"indices":{"bufferView":1,"componentType":5123},"values":{"bufferView":2,"byteOffset":4}})"},
      {"values view missing", 0,
       R"({"count":1,"indices":{"bufferView":1,"componentType":5123},"values":{"bufferView":9}})"},
      {"float indices", 0,
       R"({"count":1,"indices":{"bufferView":1,"componentType":5126},"values":{"bufferView":2}})"},
  };
  for (const TCase &C : Cases) {
    TLogCapture Log;
    std::vector<float> Values{42};
    try {
      EXPECT_FALSE(ReadSparse(std::string(R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)")
                                  .append("\"sparse\":")
                                  .append(C.Sparse)
                                  .append("}"),
                              C.Index, Values))
          << C.Name;
      // The base values are readable in these cases, so this also shows that a fault in the sparse
      // part does not leave them behind as a half-finished result.
      EXPECT_EQ(Values, std::vector<float>{42}) << C.Name;
      EXPECT_GE(Log.CountWarnings("glTF"), 1) << C.Name;
    } catch (const EInvalidGltf &E) {
      EXPECT_FALSE(E.Message().empty()) << C.Name; // refused by the document kit first
    }
  }
}

TEST(GltfMaterials, SpecularGlossinessIsConvertedOnlyWithoutMetallicRoughness)
{
  // Loads a triangle with the given material and returns plain values, so nothing refers to the
  // node graph after it is freed. The -1 used when no physical material is found lies outside the
  // valid 0 to 1 range and makes the checks fail visibly.
  const auto Material = [](const std::string &Json) {
    TLogCapture Log;
    TRoot Root = LoadText(TriangleDocument("[{\"mesh\":0}]", R"([{"nodes":[0]}])", TriangleBuffer(),
                                           ",\"materials\":[" + Json + "]", R"(,"material":0)"));
    auto *Shape = dynamic_cast<TShapeNode *>(
        Root->FindNodeByName(TShapeNode::StaticClass(), "Mesh0_Primitive0", false));
    EXPECT_NE(Shape, nullptr);
    auto *M = Shape ? dynamic_cast<TPhysicalMaterialNode *>(Shape->Appearance()->Material()) : nullptr;
    EXPECT_NE(M, nullptr);
    return std::make_tuple(M ? M->BaseColor() : TVector3(), M ? M->Metallic() : -1.f,
                           M ? M->Roughness() : -1.f, M ? M->Transparency() : -1.f,
                           Log.CountWarnings("only PBR specular-glossiness"));
  };
  {
    // Specular brightness below 0.04: metallic 0, base colour = diffuse / 0.96.
    const auto [Base, Metallic, Roughness, Transparency, Warnings] = Material(
        R"({"name":"SG","extensions":{"KHR_materials_pbrSpecularGlossiness":{"diffuseFactor":[0.48,0.24,0.96,0.75],
"specularFactor":[0,0,0],"glossinessFactor":0.25}}})");
    // Diffuse 0.48, 0.24 and 0.96 divided by 0.96 give 0.5, 0.25 and 1. Roughness is 1 -
    // glossiness = 0.75, and transparency is 1 - alpha = 0.25. The single warning tells the user
    // that the colours are a conversion.
    EXPECT_EQ(Warnings, 1);
    EXPECT_NEAR(Base[0], 0.5f, 1e-5);
    EXPECT_NEAR(Base[1], 0.25f, 1e-5);
    EXPECT_NEAR(Base[2], 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(Metallic, 0);
    EXPECT_FLOAT_EQ(Roughness, 0.75f);
    EXPECT_NEAR(Transparency, 0.25f, 1e-6);
  }
  {
    // White specular: fully metallic, the base colour follows the specular colour.
    const auto [Base, Metallic, Roughness, Transparency, Warnings] = Material(
        R"({"extensions":{"KHR_materials_pbrSpecularGlossiness":{"specularGlossinessTexture":{"index":0},
"glossinessFactor":0.9}}})");
    // No specularFactor is given, so its default, white, applies. Glossiness 0.9 alone would give
    // a roughness of 0.1; with a texture that is not converted, the result is held at 0.5 or more.
    EXPECT_EQ(Warnings, 1);
    EXPECT_NEAR(Metallic, 1, 1e-5);
    EXPECT_NEAR(Base[0], 1, 1e-4);
    EXPECT_FLOAT_EQ(Roughness, 0.5f) << "raised to 0.5 with a specular-glossiness texture";
  }
  {
    // Metallic-roughness given: the extension is not used.
    const auto [Base, Metallic, Roughness, Transparency, Warnings] = Material(
        R"({"pbrMetallicRoughness":{"metallicFactor":0.25},
"extensions":{"KHR_materials_pbrSpecularGlossiness":{"specularFactor":[0,0,0]}}})");
    // No warning, because nothing had to be converted: the standard values are complete without
    // the extension.
    EXPECT_EQ(Warnings, 0);
    EXPECT_FLOAT_EQ(Metallic, 0.25f);
  }
}

TEST(GltfMetadata, ExtrasBecomeMetadata)
{
  // One extra of each JSON kind: string, boolean, number, uniform array, mixed array, nested
  // values, an empty array, an object and null.
  const std::string Nodes = R"([{"mesh":0,"extras":{"title":"door","open":true,"weight":2.5,
"tags":["a","b"],"mixed":[1,"x",3],"nested":[[1],{"k":2}],"empty":[],
"info":{"s":"t","b":false,"n":4,"o":{"deep":[1,2]}},"nothing":null}}])";
  const std::string MeshExtras = R"(,"extras":{"ZelmarCollision":"box"})";
  // The text searched for below closes the primitive, the primitives list, the mesh and the meshes
  // list. The nodes come earlier in the document, so their JSON must not contain the same run of
  // brackets, or the extras would be inserted there.
  std::string Text = TriangleDocument(Nodes, R"([{"nodes":[0]}])", TriangleBuffer());
  // The mesh's extras go beside its primitives.
  Text.replace(Text.find("}]}],"), 5, "}]" + MeshExtras + "}],");
  TLogCapture Log;
  TRoot Root = LoadText(Text);
  auto *Node =
      dynamic_cast<TTransformNode *>(Root->FindNodeByName(TTransformNode::StaticClass(), "Node0", false));
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(Node->MetadataString("title"), "door");
  EXPECT_TRUE(Node->MetadataBoolean("open"));
  EXPECT_DOUBLE_EQ(Node->MetadataDouble("weight"), 2.5);
  EXPECT_EQ(Node->MetadataString("tags", 1), "b");
  // The first item fixes the kind of the whole array, here numbers. The string at index 1 is
  // reported and its place kept, so the 3 is still found at index 2.
  EXPECT_DOUBLE_EQ(Node->MetadataDouble("mixed", 2), 3);
  EXPECT_DOUBLE_EQ(Node->MetadataDouble("mixed", 1), 0) << "slot of another kind stays 0";
  EXPECT_EQ(Log.CountWarnings("Cannot read glTF extra \"mixed\" index 1, different type than 1st array item"),
            1)
      << Log.WarningText();
  // Metadata arrays hold plain values, so arrays and objects inside an array are kept as their
  // JSON text rather than lost.
  EXPECT_EQ(Node->MetadataString("nested", 0), "[1]");
  EXPECT_EQ(Node->MetadataString("nested", 1), "{\"k\":2}");
  // An empty array has no first item to give it a kind, so no entry is made.
  EXPECT_EQ(Node->FindMetadata("empty"), nullptr);
  EXPECT_EQ(Node->MetadataString("s"), "t") << "members of an object extra";
  EXPECT_FALSE(Node->MetadataBoolean("b"));
  EXPECT_DOUBLE_EQ(Node->MetadataDouble("n"), 4);
  // Only the first level of an object is opened into separate entries. An object inside it is kept
  // as JSON text.
  EXPECT_EQ(Node->MetadataString("o"), "{\"deep\":[1,2]}");
  EXPECT_EQ(Node->FindMetadata("info"), nullptr) << "a MetadataSet is not an entry itself";
  // "nothing": null never reaches the importer: the document kit leaves null members out.
  EXPECT_EQ(Node->FindMetadata("nothing"), nullptr);

  auto *Shape =
      dynamic_cast<TShapeNode *>(Root->FindNodeByName(TShapeNode::StaticClass(), "Mesh0_Primitive0", false));
  ASSERT_NE(Shape, nullptr);
  EXPECT_EQ(Shape->Collision(), scBox) << "from the mesh's ZelmarCollision";
}

TEST(GltfMetadata, InvalidCollisionWarnsAndNodeVisibilityApplies)
{
  const std::string Nodes =
      R"([{"mesh":0,"extensions":{"KHR_node_visibility":{"visible":false}}},{"extensions":{"KHR_node_visibility":{}}}])";
  std::string Text = TriangleDocument(Nodes, R"([{"nodes":[0,1]}])", TriangleBuffer());
  // Adds the extras to the mesh by the same bracket search as in the previous test. "sphere" is
  // not an accepted value, so it should be reported and the shape left with the default collision.
  Text.replace(Text.find("}]}],"), 5, R"(}],"extras":{"ZelmarCollision":"sphere"}}],)");
  TLogCapture Log;
  TRoot Root = LoadText(Text);
  EXPECT_EQ(Log.CountWarnings("Invalid value for \"ZelmarCollision\" custom property, ignoring: sphere"), 1);
  auto *Shape =
      dynamic_cast<TShapeNode *>(Root->FindNodeByName(TShapeNode::StaticClass(), "Mesh0_Primitive0", false));
  ASSERT_NE(Shape, nullptr);
  EXPECT_EQ(Shape->Collision(), scDefault);
  // Visibility is set on the node's Transform, and the hidden shape remains in the graph, as the
  // lookup above shows. The second node has the extension without its member, which means visible.
  EXPECT_FALSE(
      dynamic_cast<TTransformNode *>(Root->FindNodeByName(TTransformNode::StaticClass(), "Node0", false))
          ->Visible());
  EXPECT_TRUE(
      dynamic_cast<TTransformNode *>(Root->FindNodeByName(TTransformNode::StaticClass(), "Node1", false))
          ->Visible());
}

// Mode 1 is LINES. Lines have no surface to light, so the red base colour is copied to the
// emissive colour; otherwise they would come out dark.
TEST(GltfMaterials, LinesOnlyMaterialShowsItsBaseColour)
{
  std::string Text =
      TriangleDocument("[{\"mesh\":0}]", R"([{"nodes":[0]}])", TriangleBuffer(),
                       R"(,"materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}}])",
                       R"(,"material":0,"mode":1)");
  TRoot Root = LoadText(Text);
  auto *Shape =
      dynamic_cast<TShapeNode *>(Root->FindNodeByName(TShapeNode::StaticClass(), "Mesh0_Primitive0", false));
  ASSERT_NE(Shape, nullptr);
  auto *M = dynamic_cast<TPhysicalMaterialNode *>(Shape->Appearance()->Material());
  ASSERT_NE(M, nullptr);
  EXPECT_EQ(M->EmissiveColor()[0], 1);
  EXPECT_EQ(M->EmissiveColor()[1], 0);
}

TEST(GltfVersions, Gltf1IsAClearError)
{
  // Separate JSON, binary and embedded variants, since the version has to be recognised in each
  // before the rest of the file is interpreted.
  const char *Files[] = {"../glTF/BoxTextured-glTF/BoxTextured.gltf",
                         "../glTF/CesiumMilkTruck/CesiumMilkTruck.gltf",
                         "../glTF/BoxTextured-glTF-Binary/BoxTextured.glb",
                         "../glTF/BoxTextured-glTF-Embedded/BoxTextured.gltf"};
  for (const char *Name : Files) {
    const std::string File = SamplesDir + Name;
    if (!std::filesystem::exists(File))
      GTEST_SKIP() << "assimp-testmodels not installed";
    try {
      TRoot Root(LoadNode(FilenameToUriSafe(File)));
      // Reaching this line means that the old format was accepted, which would give a wrong or
      // empty model without telling the user.
      ADD_FAILURE() << Name << " loaded";
    } catch (const Exception &E) {
      EXPECT_NE(E.Message().find("glTF 1.0 is not supported"), std::string::npos)
          << Name << ": " << E.Message();
    }
  }
  // In glTF 1.0 scenes is an object keyed by name, while 2.0 uses an array. This small document
  // checks the version error without needing the installed samples' contents.
  const std::string Text = R"({"asset":{"version":"1.0"},"scenes":{"s":{"nodes":[]}}})";
  EXPECT_THROW(LoadText(Text), EInvalidGltf);
}
