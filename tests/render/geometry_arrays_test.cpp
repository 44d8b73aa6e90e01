// Layout, access and freeing of the vertex arrays of one shape.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/base/exceptions.h"
#include "engine/base/typed_lists.h"
#include "engine/render/geometry_arrays.h"

using namespace zelmar;

namespace {

// Pins down how the vertex data of one shape is laid out in two interleaved blocks: positions,
// normals and tangents in the coordinate block, everything else in the attribute block. The Add
// calls come first and fix offsets and strides, SetCount then allocates both blocks, and the
// accessors compute an address from block start, stride, vertex index and offset. FreeData drops
// the blocks but keeps the layout, after which the same accessors return plain byte offsets.
// Offset and Between turn those pointers into numbers that can be compared, and MessageOf turns a
// raised exception into its text.
std::uintptr_t Offset(const void *P)
{
  return reinterpret_cast<std::uintptr_t>(P);
}

// Subtracts the addresses as integers, so the result is a distance in bytes whatever the
// pointed-to type is. P must not lie before Base, since the unsigned result would wrap around.
std::uintptr_t Between(const void *P, const void *Base)
{
  return reinterpret_cast<std::uintptr_t>(P) - reinterpret_cast<std::uintptr_t>(Base);
}

// Runs F and hands back the text of the exception it raises. When F returns normally the fixed
// text at the end is returned, so a missing exception shows up as a failed string comparison.
// Exceptions that do not derive from Exception pass through to the test framework.
template <class TFunc> std::string MessageOf(TFunc F)
{
  try {
    F();
  } catch (const Exception &E) {
    return E.Message();
  }
  return "(nothing raised)";
}

} // namespace

// Position and normal are present from the start: two vectors of three 4-byte floats give the 24
// bytes. The attribute block starts out empty, and asking for an attribute that was not added
// gives null, not an error.
TEST(GeometryArrays, FreshObject)
{
  TGeometryArrays A;
  EXPECT_EQ(A.CoordinateSize(), 24u);
  EXPECT_EQ(A.AttributeSize(), 0u);
  EXPECT_EQ(A.Count(), 0);
  EXPECT_EQ(A.Primitive(), gpTriangles);
  EXPECT_EQ(A.Indexes(), nullptr);
  EXPECT_FALSE(A.HasIndexes());
  EXPECT_EQ(A.HasColor(), ctNone);
  EXPECT_EQ(A.TexCoords().size(), 0u);
  EXPECT_EQ(A.Attribs().Count(), 0);
  EXPECT_EQ(A.FogCoord(0), nullptr);
  EXPECT_EQ(A.SkinWeights(0), nullptr);
  EXPECT_EQ(A.TexCoord(0, 0), nullptr);
}

TEST(GeometryArrays, AttributeLayoutFollowsAllocationOrder)
{
  struct TCase {
    bool Alpha;
    Cardinal FogOffset, AttributeSize;
  };
  // Colour takes 4 or 3 floats, so fog starts at 16 or 12 and its single float brings the stride
  // to 20 or 16. Fog is added twice to show that the repeat reserves nothing.
  for (const TCase &C : {TCase{true, 16, 20}, TCase{false, 12, 16}}) {
    TGeometryArrays A;
    A.AddColor(cmReplace, C.Alpha);
    A.AddFogCoord();
    A.AddFogCoord();
    EXPECT_EQ(A.HasColor(), C.Alpha ? ctRgbAlpha : ctRgb);
    EXPECT_EQ(A.ColorOffset(), 0u);
    EXPECT_EQ(A.FogCoordOffset(), C.FogOffset);
    EXPECT_EQ(A.AttributeSize(), C.AttributeSize);
  }

  // The generator's order: texture units, colour, fog, custom attributes, skin; tangent in the
  // coordinate block.
  TGeometryArrays A;
  // Running offsets: unit 0 takes 8 bytes, the generated unit none, unit 2 takes 12 from 8, colour
  // 12 from 20, fog 4 from 32, the matrix 36 from 36, weights 16 from 72 and joints 16 from 88,
  // ending at 104.
  A.AddTexCoord2D(0);
  A.AddTexCoordGenerated(tgSphereMap, 1);
  A.AddTexCoord3D(2);
  A.AddColor(cmModulate, false);
  A.AddFogCoord();
  A.AddGLSLAttributeMatrix3("m", false);
  A.AddSkinWeights();
  A.AddSkinJoints();
  A.AddSkinJoints();
  A.AddTangent();
  A.AddTangent();
  EXPECT_EQ(A.TexCoordUnit(0)->Offset, 0u);
  EXPECT_EQ(A.TexCoordUnit(1)->Offset, 0u); // generated: no space
  EXPECT_EQ(A.TexCoordUnit(2)->Offset, 8u);
  EXPECT_EQ(A.ColorOffset(), 20u);
  EXPECT_EQ(A.ColorMode(), cmModulate);
  EXPECT_EQ(A.FogCoordOffset(), 32u);
  EXPECT_EQ(A.Attribs().Find("m")->Offset, 36u);
  EXPECT_EQ(A.SkinWeightsOffset(), 72u);
  EXPECT_EQ(A.SkinJointsOffset(), 88u);
  EXPECT_EQ(A.AttributeSize(), 104u);
  // The tangent is four floats placed after position and normal: 24 + 16 = 40. Adding it a second
  // time leaves the size alone.
  EXPECT_EQ(A.CoordinateSize(), 40u);
  EXPECT_EQ(A.TangentOffset(), 24u);

  // Filled through the accessors, read back from the blocks at stride and offset.
  A.SetCount(3);
  for (Integer i = 0; i < 3; ++i) {
    *A.Position(i) = Vector3(Single(i), 1, 2);
    *A.Normal(i) = Vector3(0, 0, Single(i));
    *A.Tangent(i) = Vector4(1, 0, 0, Single(i));
    *A.TexCoord2D(0, i) = Vector2(Single(i), 0.5f);
    *A.TexCoord3D(2, i) = Vector3(Single(i), 0, 1);
    *A.ColorRgb(i) = Vector3(0.25f, 0.5f, Single(i));
    *A.FogCoord(i) = Single(i) * 10;
    *A.SkinJoints(i) = Vector4(Single(i), 0, 0, 0);
  }
  const Byte *Coordinates = static_cast<const Byte *>(A.CoordinateArray());
  const Byte *Attributes = static_cast<const Byte *>(A.AttributeArray());
  // Vertex 2 starts at 2 * 40, and its normal follows the 12 bytes of its position.
  EXPECT_EQ(Between(A.Normal(2), Coordinates), 2 * 40u + 12);
  EXPECT_EQ(Between(A.Tangent(1), Coordinates), 40u + 24);
  EXPECT_EQ(reinterpret_cast<const TVector3 *>(Coordinates + 2 * 40)->X, 2.0f);
  // Fog of vertex 1 is one stride plus offset 32, where the loop stored 1 * 10.
  EXPECT_EQ(reinterpret_cast<const Single *>(Attributes + 104 + 32)[0], 10.0f);
  EXPECT_EQ(reinterpret_cast<const TVector3 *>(Attributes + 2 * 104 + 8)->X, 2.0f);
  EXPECT_EQ(reinterpret_cast<const TVector3 *>(Attributes + 2 * 104 + 20)->Z, 2.0f);
  EXPECT_EQ(A.TexCoord(1, 0), Attributes); // a generated unit answers its (zero) offset
  EXPECT_EQ(A.TexCoord(3, 0), nullptr);
}

// Covers how slots appear as units are requested, which repeated requests are accepted, and how a
// unit is copied to another index.
TEST(GeometryArrays, TextureUnitAllocation)
{
  TGeometryArrays A;
  // Asking for unit 2 first makes the list three long, with null in the slots below it. Those gaps
  // use no bytes, so the stride is just the 8 of unit 2.
  A.AddTexCoord2D(2);
  ASSERT_EQ(A.TexCoords().size(), 3u);
  EXPECT_EQ(A.TexCoords()[0], nullptr);
  EXPECT_EQ(A.TexCoords()[1], nullptr);
  EXPECT_EQ(A.TexCoord(0, 0), nullptr);
  EXPECT_EQ(A.AttributeSize(), 8u);

  TGeometryArrays B;
  B.AddTexCoord2D(0);
  EXPECT_EQ(MessageOf([&] { B.AddTexCoord3D(0); }),
            "Texture unit 0 is already allocated but for 2-dimensional tex coords (while 3 requested)");
  // The generated bounds coordinates are also 2-dimensional, so the dimension check passes and the
  // generation check is the one that raises.
  EXPECT_EQ(MessageOf([&] { B.AddTexCoordGenerated(tgBounds2d, 0); }),
            "Texture unit 0 is already allocated but for different tex coords generation method");
  // An identical request is accepted and reserves nothing. The failed requests before it did not
  // grow the stride either, which is still 8.
  B.AddTexCoord2D(0);
  EXPECT_EQ(B.AttributeSize(), 8u);
  // Dimensions are compared before the generation.
  B.AddTexCoordGenerated(tgCoord, 1);
  // This request differs in both dimensions and generation, so the message tells which check ran
  // first.
  EXPECT_EQ(MessageOf([&] { B.AddTexCoord4D(1); }),
            "Texture unit 1 is already allocated but for 2-dimensional tex coords (while 4 requested)");
  EXPECT_EQ(B.AttributeSize(), 8u);

  // Copies: an explicit unit gets its own slot, a generated one its generation and planes.
  B.AddTexCoord4D(2);
  // The plane is changed after allocation so that the copy can be told from a freshly added
  // generated unit.
  B.TexCoordUnit(1)->GenerationBoundsVector[1] = Vector4(0, 1, 0, 0.5f);
  B.AddTexCoordCopy(3, 2);
  B.AddTexCoordCopy(5, 1);
  EXPECT_EQ(B.TexCoordUnit(3)->Dimensions, 4);
  // Unit 2 holds 16 bytes from 8, so its copy starts at 24 and ends at 40. The copy of generated
  // unit 1 adds nothing to that.
  EXPECT_EQ(B.TexCoordUnit(3)->Offset, 24u);
  EXPECT_EQ(B.AttributeSize(), 40u);
  EXPECT_EQ(B.TexCoordUnit(5)->Generation, tgCoord);
  EXPECT_EQ(B.TexCoordUnit(5)->GenerationBoundsVector[1].W, 0.5f);
  EXPECT_EQ(B.TexCoordUnit(4), nullptr);
  // Unit 4 is only a gap left by allocating unit 5, so there is nothing to copy from and the call
  // raises.
  EXPECT_THROW(B.AddTexCoordCopy(6, 4), EInternalError);
}

TEST(GeometryArrays, CustomAttributes)
{
  TGeometryArrays A;
  A.AddColor(cmReplace, true);
  TGeometryAttrib *First = A.AddGLSLAttributeVector3("a", false);
  // A repeat with the same name, type and internal flag returns the existing entry, so the stride
  // stays at 16 for colour plus 12 for the vector.
  EXPECT_EQ(A.AddGLSLAttributeVector3("a", false), First);
  EXPECT_EQ(First->Offset, 16u);
  EXPECT_EQ(A.AttributeSize(), 28u);
  EXPECT_EQ(
      MessageOf([&] { A.AddGLSLAttributeVector4("a", false); }),
      "GLSL attribute \"a\" is already allocated but for different type (vec3) than currently requested "
      "(vec4)");
  EXPECT_EQ(MessageOf([&] { A.AddGLSLAttributeVector3("a", true); }),
            "GLSL attribute \"a\" is already allocated but for different internal (False) than currently "
            "requested (True)");
  EXPECT_EQ(A.Attribs().Find("A"), nullptr); // case-sensitive
  struct TCase {
    TGeometryAttribType AType;
    Cardinal Size;
    const char *Name;
  };
  for (const TCase &C :
       {TCase{atFloat, 4, "float"}, TCase{atVector2, 8, "vec2"}, TCase{atVector3, 12, "vec3"},
        TCase{atVector4, 16, "vec4"}, TCase{atMatrix3, 36, "mat3"}, TCase{atMatrix4, 64, "mat4"}}) {
    EXPECT_EQ(GeometryAttribTypeSize(C.AType), C.Size);
    EXPECT_STREQ(GeometryAttribTypeGLSLName(C.AType), C.Name);
  }

  A.AddGLSLAttributeMatrix4("m", true);
  A.SetCount(2);
  // The 64-byte matrix raises the stride from 28 to 92, so vertex 1 starts at byte 92. "a" keeps
  // offset 16, and the matrix sits at 28, where the previous layout ended.
  EXPECT_EQ(Between(A.GLSLAttributeVector3("a", 1), A.AttributeArray()), 92u + 16);
  EXPECT_EQ(Between(A.GLSLAttributeMatrix4(*A.Attribs().Find("m"), 1), A.AttributeArray()), 92u + 28);
  // The type is not compared when looking up by name.
  EXPECT_EQ(A.GLSLAttribute(atFloat, "a", 0), A.GLSLAttributeVector3("a"));
  EXPECT_EQ(MessageOf([&] { A.GLSLAttributeFloat("nope"); }), "GLSL attribute \"nope\" is not allocated");
}

TEST(GeometryArrays, CountIndexesAndFreeData)
{
  TGeometryArrays A;
  auto Indexes = std::make_unique<TUInt32List>();
  // Nine indexes over five vertices: the index count and the vertex count are separate numbers,
  // and both are checked after the data is freed.
  Indexes->Assign({0, 1, 2, 2, 1, 3, 3, 1, 4});
  A.SetIndexes(std::move(Indexes));
  A.AddColor(cmReplace, false);
  auto Faces = std::make_unique<TFaceIndexList>();
  Faces->SetCount(9);
  A.SetFaces(std::move(Faces));
  A.SetPrimitive(gpTriangleStrip);
  auto Counts = std::make_unique<TCardinalList>();
  Counts->Add(5);
  A.SetCounts(std::move(Counts));

  A.SetCount(5);
  EXPECT_TRUE(A.HasIndexes());
  EXPECT_EQ(A.IndexesCount(), 9);
  // Remembered so that the second SetCount can be shown to leave the block where it was. Pointers
  // taken from the accessors depend on this.
  const void *Block = A.CoordinateArray();
  *A.Position(4) = Vector3(4, 4, 4);
  A.SetCount(5); // the same count: no reallocation
  EXPECT_EQ(A.CoordinateArray(), Block);
  EXPECT_EQ(*static_cast<const std::uint32_t *>(A.IndexesPtr(2)), 2u);
  EXPECT_THROW(A.SetCount(-1), EArgumentOutOfRangeException);

  // After upload the accessors answer byte offsets into the buffers.
  A.FreeData();
  // Index, face and vertex data are gone, while the counts, the primitive and the per-primitive
  // counts stay, because drawing from uploaded buffers still needs them.
  EXPECT_TRUE(A.DataFreed());
  EXPECT_EQ(A.Indexes(), nullptr);
  EXPECT_EQ(A.Faces(), nullptr);
  EXPECT_EQ(A.CoordinateArray(), nullptr);
  EXPECT_EQ(A.AttributeArray(), nullptr);
  // With no data behind it the accessor returns 5 * 4 bytes. A null result would therefore not
  // mean "absent" here: the position array is at offset 0.
  EXPECT_EQ(Offset(A.IndexesPtr(5)), 20u);
  EXPECT_EQ(Offset(A.Normal(0)), 12u);
  EXPECT_EQ(Offset(A.NormalArray()), 12u);
  EXPECT_EQ(Offset(A.PositionArray()), 0u);
  EXPECT_EQ(Offset(A.Position(2)), 2u * A.CoordinateSize());
  EXPECT_EQ(Offset(A.ColorRgb(1)), 12u);
  EXPECT_EQ(A.IndexesCount(), 9);
  EXPECT_TRUE(A.HasIndexes());
  EXPECT_EQ(A.Count(), 5);
  EXPECT_EQ(A.Primitive(), gpTriangleStrip);
  ASSERT_NE(A.Counts(), nullptr);
  EXPECT_EQ(A.Counts()->Items(0), 5u);

  // Without indexes the vertices are drawn in order.
  TGeometryArrays B;
  B.SetCount(3);
  EXPECT_FALSE(B.HasIndexes());
  EXPECT_EQ(B.IndexesCount(), 0);
  EXPECT_EQ(B.AttributeArray(), nullptr); // no attribute takes space
}

TEST(GeometryArrays, GrowingZeroFillsNewVertices)
{
  // Both blocks are given several fields, so the zero check covers whole strides and not just
  // positions.
  TGeometryArrays A;
  A.AddTangent();
  A.AddColor(cmModulate, true);
  A.AddFogCoord();
  A.SetCount(2);
  *A.Position(1) = Vector3(1, 2, 3);
  A.SetCount(300); // large enough that realloc moves the block
  EXPECT_TRUE(TVector3::PerfectlyEquals(*A.Position(1), Vector3(1, 2, 3))) << "kept bytes stay";
  // Looks at raw bytes, so a negative zero or a stray bit in any field would count as not zero.
  const auto IsZero = [](const void *Data, std::size_t Bytes) {
    const auto *P = static_cast<const unsigned char *>(Data);
    for (std::size_t i = 0; i < Bytes; ++i)
      if (P[i] != 0)
        return false;
    return true;
  };
  // Vertices 2 to 299 are new, hence 298 strides. The attribute block was never written, so all
  // 300 of its vertices must be zero, including the first two.
  EXPECT_TRUE(IsZero(A.Position(2), std::size_t(298) * A.CoordinateSize()));
  EXPECT_TRUE(IsZero(A.Color(0), std::size_t(300) * A.AttributeSize()));
}
