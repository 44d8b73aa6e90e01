/*
 * Exports X3D scenes as glTF and judges the result by reading the written bytes back. Most tests
 * take the same path: LoadClassic parses a scene text, Save turns it into bytes, Parse reads those
 * into a tinygltf model, and ExpectValid checks its structure before the test looks at its own
 * values. Nothing but the byte string passes from writer to reader, so the tests see what another
 * program opening the file would see. The last test runs sample models through repeated export and
 * import, and is skipped when their directory is absent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/streams.h"
#include "engine/files/uri.h"
#include "engine/loaders/gltf_document.h"
#include "engine/loaders/gltf_export.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "support/log_capture.h"

#include <tiny_gltf.h>

using namespace zelmar;

namespace {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

TRoot LoadClassic(const std::string &Text)
{
  // The header line and profile are added here so that the tests can give bare nodes. Full is a
  // named local because Stream reads from its memory until the load is done.
  const std::string Full = "#X3D V4.0 utf8\nPROFILE Interchange\n" + Text;
  TReadOnlyMemoryStream Stream(Full.data(), static_cast<Int64>(Full.size()));
  return TRoot(LoadNodeFromStream(Stream, "file:///models/test.x3dv", "model/x3d+vrml"));
}

std::string Save(TX3DRootNode &Root, bool Binary)
{
  TMemoryStream Out;
  SaveGltf(Root, Out, nullptr, Binary);
  // The size is passed along because binary output may contain zero bytes, which would cut the
  // string short if it were taken as C text.
  return std::string(reinterpret_cast<const char *>(Out.Memory()), static_cast<size_t>(Out.Size()));
}

/* The written file read back by the document reader (which checks what the kit checks). */
tinygltf::Model Parse(const std::string &Data, bool)
{
  TGltfDocument Doc(std::span<const Byte>(reinterpret_cast<const Byte *>(Data.data()), Data.size()),
                    "file:///tmp/export.glb");
  // The model is returned by value, so it stays valid after Doc is destroyed.
  return Doc.Model();
}

/* The checks a glTF reader applies to what the export writes. */
void ExpectValid(const tinygltf::Model &M)
{
  // The range checks come first because the loop below reads raw memory through these offsets. A
  // failed ASSERT leaves this function alone, not the test that called it, so the caller goes on
  // with its own checks.
  for (const tinygltf::Accessor &A : M.accessors) {
    ASSERT_GE(A.bufferView, 0);
    ASSERT_LT(A.bufferView, static_cast<int>(M.bufferViews.size()));
    const tinygltf::BufferView &V = M.bufferViews[A.bufferView];
    const size_t Size =
        tinygltf::GetComponentSizeInBytes(A.componentType) * tinygltf::GetNumComponentsInType(A.type);
    ASSERT_LE(A.byteOffset + A.count * Size, V.byteLength);
    ASSERT_LE(V.byteOffset + V.byteLength, M.buffers[V.buffer].data.size());
    ASSERT_EQ(A.minValues.size(), static_cast<size_t>(tinygltf::GetNumComponentsInType(A.type)));
    ASSERT_EQ(A.maxValues.size(), A.minValues.size());
    for (size_t I = 0; I < A.count; ++I)
      for (size_t C = 0; C < A.minValues.size(); ++C) {
        const unsigned char *P = M.buffers[V.buffer].data.data() + V.byteOffset + I * Size;
        double Value = 0;
        if (A.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
          float F;
          // Values are copied out byte by byte, since a pointer into the buffer need not be
          // aligned for the type read.
          std::memcpy(&F, P + C * 4, 4);
          // An infinite value would pass the range checks below if the bounds were infinite too,
          // so it is refused here.
          ASSERT_TRUE(std::isfinite(F));
          Value = F;
        } else if (A.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
          std::uint16_t U;
          std::memcpy(&U, P, 2);
          Value = U;
        } else {
          std::uint32_t U;
          std::memcpy(&U, P, 4);
          Value = U;
        }
        // The bounds have to enclose the values but needn't be tight. Tests that care about exact
        // bounds compare them themselves.
        ASSERT_GE(Value, A.minValues[C]);
        ASSERT_LE(Value, A.maxValues[C]);
      }
  }
  for (const tinygltf::Mesh &Mesh : M.meshes)
    for (const tinygltf::Primitive &P : Mesh.primitives) {
      ASSERT_TRUE(P.attributes.count("POSITION"));
      const size_t Vertices = M.accessors[P.attributes.at("POSITION")].count;
      // One index picks the same element from every attribute, so all of them must be as long as
      // POSITION.
      for (const auto &[Name, Index] : P.attributes)
        EXPECT_EQ(M.accessors[Index].count, Vertices) << Name;
      // A negative value means the primitive has no index list, and then the vertices themselves
      // must come in threes.
      if (P.indices >= 0) {
        // The loop above has shown that no index exceeds this maximum, so testing it covers them
        // all. With 3 vertices it may be 2 at most.
        EXPECT_LT(M.accessors[P.indices].maxValues[0], static_cast<double>(Vertices));
        EXPECT_EQ(M.accessors[P.indices].count % 3, 0u);
      } else
        EXPECT_EQ(Vertices % 3, 0u);
    }
  for (const tinygltf::Node &N : M.nodes)
    if (!N.rotation.empty()) {
      const double L = std::sqrt(N.rotation[0] * N.rotation[0] + N.rotation[1] * N.rotation[1] +
                                 N.rotation[2] * N.rotation[2] + N.rotation[3] * N.rotation[3]);
      EXPECT_NEAR(L, 1.0, 5e-6);
    }
}

} // namespace

TEST(GltfExport, QuadGivesOneMeshWithFanIndexesAndBounds)
{
  TRoot Root = LoadClassic(R"(Shape { appearance Appearance { material Material { shininess 0.25 } }
  geometry IndexedFaceSet { coord Coordinate { point [0 0 0, 2 0 0, 2 3 0, 0 3 -1] } coordIndex [0 1 2 3 -1] } })");
  const tinygltf::Model M = Parse(Save(*Root, false), false);
  ExpectValid(M);
  ASSERT_EQ(M.scenes.size(), 1u);
  ASSERT_EQ(M.nodes.size(), 1u);
  ASSERT_EQ(M.meshes.size(), 1u);
  const tinygltf::Primitive &P = M.meshes[0].primitives[0];
  const tinygltf::Accessor &Indexes = M.accessors[P.indices];
  EXPECT_EQ(Indexes.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
  // The four corners become the fan 0 1 2 and 0 2 3, which makes 6 indexes.
  EXPECT_EQ(Indexes.count, 6u);
  const tinygltf::Accessor &Positions = M.accessors[P.attributes.at("POSITION")];
  // Bounds are taken for each component over all points: the -1 comes from the Z of the fourth
  // point alone, while X and Y start at 0.
  EXPECT_EQ(Positions.minValues, (std::vector<double>{0, 0, -1}));
  EXPECT_EQ(Positions.maxValues, (std::vector<double>{2, 3, 0}));
  ASSERT_EQ(M.materials.size(), 1u);
  // Roughness isn't simply 1 - shininess, which would give 0.75 for 0.25.
  EXPECT_DOUBLE_EQ(M.materials[0].pbrMetallicRoughness.roughnessFactor, 0.5);
}

TEST(GltfExport, AttributesThatCannotStandBesidePositionsAreMended)
{
  struct TCase {
    const char *Name;
    const char *Geometry;
    size_t Vertices; // POSITION count written
    bool Normals;    // NORMAL written
    const char *Warning;
  };
  // In the first case every corner names normal 0, so positions and normals are both written per
  // corner, 3 of each. Bad indexes cost as little as possible: [0 1 7 2] loses the 7 and keeps
  // triangle 0 1 2, and [0 1 2 0 1 9] loses its second triangle. The TriangleSet has a fourth
  // point that completes no triangle, so 3 positions are written.
  const TCase Cases[] = {
      {"own normalIndex unwelds", R"(IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] }
         coordIndex [0 1 2 -1] normal Normal { vector [0 0 1] } normalIndex [0 0 0 -1] })",
       3, true, ""},
      {"fewer normals than positions omitted",
       R"(IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] }
         coordIndex [0 1 2 -1] normal Normal { vector [0 0 1] } })",
       3, false, "normals omitted"},
      {"normalIndex out of range omitted",
       R"(IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] }
         coordIndex [0 1 2 -1] normal Normal { vector [0 0 1] } normalIndex [0 0 5 -1] })",
       3, false, "normals omitted"},
      {"out-of-range coordIndex dropped", R"(IndexedFaceSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] }
         coordIndex [0 1 7 2 -1] })",
       3, false, "out of range"},
      {"triangle set normals of another count omitted",
       R"(TriangleSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0, 5 5 5] }
         normal Normal { vector [0 0 1] } })",
       3, false, "normals omitted"},
      {"indexed triangle out of range dropped",
       R"(IndexedTriangleSet { coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] }
         index [0 1 2 0 1 9] })",
       3, false, "out of range"},
  };
  for (const TCase &C : Cases) {
    TRoot Root = LoadClassic(std::string("Shape { geometry ") + C.Geometry + " }");
    // Created after the scene is loaded, so warnings from parsing the X3D text don't count towards
    // the export's.
    TLogCapture Log;
    const tinygltf::Model M = Parse(Save(*Root, true), true);
    ExpectValid(M);
    // The primitive is read from mesh 0 next, so a missing mesh has to end the test here.
    ASSERT_EQ(M.meshes.size(), 1u) << C.Name;
    const tinygltf::Primitive &P = M.meshes[0].primitives[0];
    EXPECT_EQ(M.accessors[P.attributes.at("POSITION")].count, C.Vertices) << C.Name;
    EXPECT_EQ(P.attributes.count("NORMAL") == 1, C.Normals) << C.Name;
    if (*C.Warning) {
      EXPECT_GE(Log.CountWarnings(C.Warning), 1) << C.Name << "\n" << Log.WarningText();
    }
  }
}

TEST(GltfExport, RotationsAreUnitQuaternions)
{
  TRoot Root =
      LoadClassic(R"(Transform { rotation 0 2 0 3.14159265 children Transform { rotation 0 0 0 1 } })");
  const tinygltf::Model M = Parse(Save(*Root, false), false);
  ExpectValid(M);
  ASSERT_EQ(M.nodes.size(), 2u);
  ASSERT_EQ(M.nodes[0].rotation.size(), 4u);
  // The axis has length 2 and must be normalized first. Half a turn about Y is then the quaternion
  // (0, sin 90°, 0, cos 90°), or (0, 1, 0, 0).
  EXPECT_NEAR(M.nodes[0].rotation[1], 1.0, 1e-6);
  EXPECT_TRUE(M.nodes[1].rotation.empty()); // a zero axis is the identity
  // The children list holds node indexes, so this ties the inner Transform, node 1, to the outer
  // one, node 0.
  EXPECT_EQ(M.nodes[0].children, (std::vector<int>{1}));
}

TEST(GltfExport, SamplesRoundTripStably)
{
  const std::filesystem::path Dir = "/usr/share/assimp/models/glTF2";
  if (!std::filesystem::exists(Dir))
    GTEST_SKIP() << "assimp-testmodels not installed";
  const char *Samples[] = {"BoxTextured-glTF/BoxTextured.gltf",
                           "BoxTextured-glTF-Binary/BoxTextured.glb",
                           "BoxTextured-glTF-Embedded/BoxTextured.gltf",
                           "BoxTexcoords-glTF/boxTexcoords.gltf",
                           "2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
                           "RecursiveNodes/RecursiveNodes.gltf",
                           "BoxBadNormals-glTF-Binary/BoxBadNormals.glb",
                           "cameras/Cameras.gltf",
                           "simple_skin/simple_skin.gltf",
                           "textureTransform/TextureTransformTest.gltf"};
  // Counts meshes over all samples. Samples that aren't installed are passed over one by one, so
  // without the final check on this sum the test could succeed having exported nothing.
  size_t Meshes = 0;
  for (const char *Sample : Samples) {
    const std::filesystem::path File = Dir / Sample;
    if (!std::filesystem::exists(File))
      continue;
    TLogCapture Log;
    TRoot First(LoadNode(FilenameToUriSafe(File.string())));
    const std::string Export1 = Save(*First, true);
    const tinygltf::Model M = Parse(Export1, true);
    ExpectValid(M);
    Meshes += M.meshes.size();
    TReadOnlyMemoryStream In(Export1.data(), static_cast<Int64>(Export1.size()));
    TRoot Second(LoadNodeFromStream(In, "file:///tmp/export.glb", "model/gltf-binary"));
    const std::string Export2 = Save(*Second, true);
    TReadOnlyMemoryStream In2(Export2.data(), static_cast<Int64>(Export2.size()));
    TRoot Third(LoadNodeFromStream(In2, "file:///tmp/export.glb", "model/gltf-binary"));
    // The second and third exports are compared, not the first and second: the first load comes
    // from a file written elsewhere, and the export may arrange its content differently. Once the
    // data has been through the exporter and back, another pass must give the same bytes.
    EXPECT_EQ(Save(*Third, true), Export2) << Sample;
  }
  EXPECT_GT(Meshes, 0u);
}
