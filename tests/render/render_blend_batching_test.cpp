// Dynamic batching's shape checks: two shapes that differ in only one field that changes
// the picture (a table, one field per case) are never drawn alike, two equal appearances
// in separate nodes are; shapes that cannot be merged are refused before any merge with
// their reason, and a coordinate / texture-coordinate count mismatch is one of them.

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "engine/render/renderer_batching.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/scene/shape_tree.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "support/test_env.h"

using namespace zelmar;

namespace render_blend_batching_test {

/* A scene loaded from classic X3D text, with its shapes in document order. */
class Scene {
public:
  // Body holds only the shapes. The X3D header line and the PROFILE statement are put in front
  // here, because classic text has to start with them, so the cases can be joined freely.
  explicit Scene(const std::string &Body)
  {
    FScene = std::make_unique<TZelmarSceneCore>(nullptr);
    FScene->Load(LoadX3DClassicFromString("#X3D V3.3 utf8\nPROFILE Full\n" + Body, ""), true);
  }
  // Index counts from 0 in the order the shapes stand in the text, so it must be below the number
  // of shapes in Body. The reference points into the scene held by this object, so keep the Scene
  // alive while using it.
  TShape &Shape(Integer Index)
  {
    const TShapeList &List = FScene->Shapes().TraverseList(true, false, false);
    EXPECT_GT(List.Count(), Index);
    return *List[Index];
  }

private:
  std::unique_ptr<TZelmarSceneCore> FScene;
};

// One face over four points with four texture coordinates and no texCoordIndex. The equal counts
// matter: a pipeline case below expects this geometry to be mergeable with texture coordinates.
const std::string Quad =
    "geometry IndexedFaceSet { coordIndex [ 0 1 2 3 -1 ] coord Coordinate { point [ 0 0 "
    "0, 1 0 0, 1 1 0, 0 1 0 ] } texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0 1 ] } }";

// Appearance is the inside of the node, without its braces. The geometry is the same Quad each
// time, so two shapes built here can differ only in the text passed in. The closing newline lets
// results be concatenated.
std::string ShapeWith(const std::string &Appearance)
{
  return "Shape { appearance Appearance { " + Appearance + " } " + Quad + " }\n";
}

// The look that the cases are compared against. It has to stay above the tables: they build
// strings from it during static initialization, which runs in order of definition within a source
// file.
const std::string Base = "material Material { diffuseColor 1 0 0 } texture ImageTexture { url \"a.png\" }";

// One row of the comparison table. Name also becomes part of the test's name, and Other replaces
// Base as the content of the second shape's Appearance.
struct TLookCase {
  const char *Name;
  std::string Other;
};

// Fields that sit directly in Appearance are appended to Base with a leading space, as in Base + "
// alphaCutoff 0.25". Changes inside the material or texture node need the whole text written out
// again, so a change to Base must be repeated in those rows or they will differ in more than the
// named field.
const TLookCase LookCases[] = {
    {"shininess",
     "material Material { diffuseColor 1 0 0 shininess 0.9 } texture ImageTexture { url \"a.png\" }"},
    {"diffuse colour", "material Material { diffuseColor 1 0 0.5 } texture ImageTexture { url \"a.png\" }"},
    {"occlusion strength",
     "material Material { diffuseColor 1 0 0 occlusionStrength 0.5 } texture ImageTexture { url \"a.png\" }"},
    {"normal map", "material Material { diffuseColor 1 0 0 normalTexture ImageTexture { url \"n.png\" } } "
                   "texture ImageTexture { url \"a.png\" }"},
    {"material class", "material PhysicalMaterial { } texture ImageTexture { url \"a.png\" }"},
    {"alpha mode", Base + " alphaMode \"BLEND\""},
    {"alpha cut-off", Base + " alphaCutoff 0.25"},
    {"blend mode", Base + " blendMode BlendMode { destFactor \"ONE\" }"},
    {"shaders", Base + " shaders ComposedShader { language \"GLSL\" }"},
    {"texture url", "material Material { diffuseColor 1 0 0 } texture ImageTexture { url \"b.png\" }"},
    {"texture repeat",
     "material Material { diffuseColor 1 0 0 } texture ImageTexture { url \"a.png\" repeatS "
     "FALSE }"},
    {"texture filter", "material Material { diffuseColor 1 0 0 } texture ImageTexture { url \"a.png\" "
                       "textureProperties TextureProperties { magnificationFilter \"NEAREST_PIXEL\" } }"},
    {"texture transform", Base + " textureTransform TextureTransform { rotation 0.5 }"},
};

class RenderBlendLook : public ::testing::TestWithParam<TLookCase> {};

// Asks in both directions, so a comparison that looks only at what its first argument has set
// would be caught too.
TEST_P(RenderBlendLook, ShapesDifferingInOneFieldAreNotAlike)
{
  Scene S(ShapeWith(Base) + ShapeWith(GetParam().Other));
  EXPECT_FALSE(ShapesLookEqual(S.Shape(0), S.Shape(1))) << GetParam().Name;
  EXPECT_FALSE(ShapesLookEqual(S.Shape(1), S.Shape(0))) << GetParam().Name;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "alpha cut-off"
// turns into "alpha_cut_off". Names must also stay unique after the replacement: rows called
// "normal map" and "normal-map" would collide.
INSTANTIATE_TEST_SUITE_P(OneField, RenderBlendLook, ::testing::ValuesIn(LookCases), [](const auto &Info) {
  std::string Name = Info.param.Name;
  for (char &C : Name)
    if (!std::isalnum(static_cast<unsigned char>(C)))
      C = '_';
  return Name;
});

TEST(RenderBlendLookEqual, EqualAppearancesInSeparateNodesAndSharedNodes)
{
  // Shapes 0 and 1 have equal but separate Appearance nodes, 2 defines A, and 3 reuses it under a
  // Transform moved by 5.
  Scene S(ShapeWith(Base) + ShapeWith(Base) + "Shape { appearance DEF A Appearance { " + Base + " } " + Quad +
          " }\n" + "Transform { translation 5 0 0 children Shape { appearance USE A " + Quad + " } }\n");
  EXPECT_TRUE(ShapesLookEqual(S.Shape(0), S.Shape(1)));
  EXPECT_TRUE(ShapesLookEqual(S.Shape(2), S.Shape(3)));
  // Crosses both differences at once: separate nodes and another placement. Position must not
  // count as part of the look.
  EXPECT_TRUE(ShapesLookEqual(S.Shape(0), S.Shape(3)));
}

TEST(RenderBlendLookEqual, GeometryFlagsCount)
{
  // Both shapes have the same appearance text, so the inequality must come from the geometry,
  // where ccw FALSE swaps the front and back sides of the faces.
  Scene S(
      ShapeWith(Base) + "Shape { appearance Appearance { " + Base +
      " } geometry IndexedFaceSet { ccw FALSE coordIndex [ 0 1 2 -1 ] coord Coordinate { point [ 0 0 0, 1 0 "
      "0, 1 1 0 ] } texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1 ] } } }\n");
  EXPECT_FALSE(ShapesLookEqual(S.Shape(0), S.Shape(1)));
}

// Pipeline is compared only when Mergeable is true. Refused rows still have to fill it, and the
// value they give there has no effect.
struct TPipelineCase {
  const char *Name;
  std::string Shape;
  bool Mergeable;
  TMergePipeline Pipeline;
};

// The first three rows are accepted, one for each pipeline tested. Each later row carries one
// obstacle, for example two texture coordinates for three points, or a textured appearance whose
// geometry has no texCoord.
const TPipelineCase PipelineCases[] = {
    {"faces with texture coordinates", ShapeWith(Base), true, mpFacesTexCoord},
    {"faces without texture",
     "Shape { geometry IndexedFaceSet { coordIndex [ 0 1 2 ] coord Coordinate { point [ 0 "
     "0 0, 1 0 0, 1 1 0 ] } } }\n",
     true, mpFacesNoTexCoord},
    {"triangles",
     "Shape { geometry IndexedTriangleSet { index [ 0 1 2 ] coord Coordinate { point [ 0 0 0, 1 0 0, "
     "1 1 0 ] } } }\n",
     true, mpTrianglesNoTexCoord},
    {"colour node",
     "Shape { geometry IndexedFaceSet { coordIndex [ 0 1 2 ] coord Coordinate { point [ 0 0 0, 1 0 "
     "0, 1 1 0 ] } color Color { color [ 1 0 0, 0 1 0, 0 0 1 ] } } }\n",
     false, mpFacesNoTexCoord},
    {"normal node",
     "Shape { geometry IndexedFaceSet { coordIndex [ 0 1 2 ] coord Coordinate { point [ 0 0 0, 1 0 "
     "0, 1 1 0 ] } normal Normal { vector [ 0 0 1, 0 0 1, 0 0 1 ] } } }\n",
     false, mpFacesNoTexCoord},
    {"texCoordIndex",
     "Shape { appearance Appearance { " + Base +
         " } geometry IndexedFaceSet { coordIndex [ 0 1 2 ] texCoordIndex [ 0 1 2 ] coord "
         "Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } texCoord TextureCoordinate { point [ 0 0, "
         "1 0, 1 1 ] } } }\n",
     false, mpFacesNoTexCoord},
    {"multi-texture coordinates",
     "Shape { geometry IndexedFaceSet { coordIndex [ 0 1 2 ] coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 "
     "] } "
     "texCoord MultiTextureCoordinate { texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1 ] } } } }\n",
     false, mpFacesNoTexCoord},
    {"fewer texture coordinates than coordinates",
     "Shape { appearance Appearance { " + Base +
         " } geometry IndexedFaceSet { coordIndex [ 0 1 2 ] coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] "
         "} "
         "texCoord TextureCoordinate { point [ 0 0, 1 0 ] } } }\n",
     false, mpFacesNoTexCoord},
    {"texture without texture coordinates",
     "Shape { appearance Appearance { " + Base +
         " } geometry IndexedFaceSet { coordIndex [ 0 1 2 ] coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] "
         "} } "
         "}\n",
     false, mpFacesNoTexCoord},
    {"a box", "Shape { geometry Box { } }\n", false, mpFacesNoTexCoord},
};

class RenderBlendPipeline : public ::testing::TestWithParam<TPipelineCase> {};

TEST_P(RenderBlendPipeline, MergeableOrRefusedWithAReason)
{
  const TPipelineCase &C = GetParam();
  Scene S(C.Shape);
  TMergePipeline Pipeline = mpFacesNoTexCoord;
  std::string Reason;
  // The message after << is built only if the comparison fails, after the call has returned, so
  // Reason already holds its text by then.
  EXPECT_EQ(ShapeMergePipeline(S.Shape(0), Pipeline, &Reason), C.Mergeable) << C.Name << ": " << Reason;
  // Comparing by name rather than by enum value makes a failure print readable text. For refused
  // shapes the wording of the reason is left open and only its presence is required.
  if (C.Mergeable)
    EXPECT_STREQ(MergePipelineName(Pipeline), MergePipelineName(C.Pipeline)) << C.Name;
  else
    EXPECT_FALSE(Reason.empty()) << C.Name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, RenderBlendPipeline, ::testing::ValuesIn(PipelineCases),
                         [](const auto &Info) {
                           // Same renaming as for the look cases: "multi-texture coordinates"
                           // becomes "multi_texture_coordinates".
                           std::string Name = Info.param.Name;
                           for (char &C : Name)
                             if (!std::isalnum(static_cast<unsigned char>(C)))
                               C = '_';
                           return Name;
                         });

} // namespace render_blend_batching_test
