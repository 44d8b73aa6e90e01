// The generated engine extension node classes, checked against a golden list typed
// independently from the node definitions (not copied from the table), and what a
// file read shows of them: the version test of MatrixTransform, the extension listing,
// non-negative fields and enumerated words.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/string_list.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_matrix.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "support/log_capture.h"
#include "x3d/x3d_node_tables_golden.h"

using namespace x3d_node_tables_golden;

namespace x3d_node_tables_extensions_test {

// clang-format off
const std::vector<TGoldenNode> ExtensionsGolden = {
  {"MatrixTransform", "TMatrixTransformNode", "TAbstractGroupingNode",
   {"matrix SFMatrix4f inputOutput 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 chTransform"}},
  {"Skin", "TSkinNode", "TAbstractChildNode",
   {"joints MFNode inputOutput [ ] chEverything", "inverseBindMatrices MFMatrix4f inputOutput [ ] chEverything",
    "shapes MFNode inputOutput [ ] chEverything", "skeleton SFNode inputOutput NULL chEverything"}},
  {"Plane", "TPlaneNode", "TAbstractGeometryNode",
   {"size SFVec2f initializeOnly 2 2 chGeometry", "solid SFBool initializeOnly TRUE chGeometry"}},
  {"Teapot", "TTeapotNode", "TAbstractGeometryNode",
   {"size SFVec3f initializeOnly 3 3 3 chGeometry", "solid SFBool initializeOnly TRUE chGeometry",
    "manifold SFBool initializeOnly FALSE chGeometry", "texCoord SFNode inputOutput NULL chGeometry"}},
  {"Text3D", "TText3DNode", "TTextNode", {"depth SFFloat inputOutput 0.1 chGeometry"}},
  {"BlendMode", "TBlendModeNode", "TAbstractAppearanceChildNode",
   {"srcFactor SFString inputOutput \"SRC_ALPHA\" chVisibleNonGeometry",
    "destFactor SFString inputOutput \"ONE_MINUS_SRC_ALPHA\" chVisibleNonGeometry",
    "color SFColor inputOutput 1 1 1 chVisibleNonGeometry",
    "colorTransparency SFFloat inputOutput 0 chVisibleNonGeometry"}},
  {"Effect", "TEffectNode", "TAbstractChildNode",
   {"language SFString initializeOnly \"\" chEverything", "enabled SFBool inputOutput TRUE chVisibleNonGeometry",
    "parts MFNode initializeOnly [ ] chEverything", "uniformMissing SFString initializeOnly \"WARNING\" chEverything",
    "shaderLibraries MFString initializeOnly [ ] chEverything"}},
  {"EffectPart", "TEffectPartNode", "TAbstractNode",
   {"url MFString inputOutput [ ] chEverything", "type SFString initializeOnly \"VERTEX\" chEverything"}},
  {"GeneratedShadowMap", "TGeneratedShadowMapNode", "TAbstractSingleTextureNode",
   {"update SFString inputOutput \"NONE\" chRedisplay",
    "size SFInt32 initializeOnly 128 chTextureRendererProperties",
    "light SFNode initializeOnly NULL chGeneratedTextureUpdateNeeded",
    "scale SFFloat inputOutput 4 chGeneratedTextureUpdateNeeded",
    "bias SFFloat inputOutput 4 chGeneratedTextureUpdateNeeded",
    "compareMode SFString initializeOnly \"COMPARE_R_LEQUAL\" chTextureRendererProperties"}},
  {"ProjectedTextureCoordinate", "TProjectedTextureCoordinateNode", "TAbstractSingleTextureCoordinateNode",
   {"projector SFNode inputOutput NULL chTextureCoordinate"}},
  {"RenderedTexture", "TRenderedTextureNode", "TAbstractSingleTextureNode",
   {"background SFNode inputOutput NULL chGeneratedTextureUpdateNeeded",
    "fog SFNode inputOutput NULL chGeneratedTextureUpdateNeeded",
    "environment SFNode inputOutput NULL chGeneratedTextureUpdateNeeded",
    "scene SFNode inputOutput NULL chGeneratedTextureUpdateNeeded",
    "dimensions MFInt32 inputOutput [ 128, 128, 4, 1, 1 ] chTextureRendererProperties",
    "update SFString inputOutput \"NONE\" chRedisplay",
    "viewpoint SFNode inputOutput NULL chGeneratedTextureUpdateNeeded",
    "textureProperties SFNode initializeOnly NULL chTextureRendererProperties",
    "repeatS SFBool initializeOnly TRUE chTextureRendererProperties",
    "repeatT SFBool initializeOnly TRUE chTextureRendererProperties",
    "repeatR SFBool initializeOnly TRUE chTextureRendererProperties",
    "depthMap MFBool inputOutput [ ] chTextureRendererProperties",
    "zOffset MFInt32 inputOutput [ ] chTextureRendererProperties",
    "targets MFNode inputOutput [ ] chTextureRendererProperties",
    "event viewing SFMatrix4f outputOnly", "event projection SFMatrix4f outputOnly",
    "frameBufferMode SFString inputOutput \"AUTO\" chTextureRendererProperties",
    "excludeNodes MFNode initializeOnly [ ] chGeneratedTextureUpdateNeeded",
    "triggerName SFString initializeOnly \"Render\" chNone",
    "event image_changed SFImage outputOnly", "event rendering SFBool outputOnly"}},
  {"ShaderTexture", "TShaderTextureNode", "TAbstractSingleTextureNode",
   {"defaultTexCoord SFString initializeOnly \"BOUNDS2D\" chEverything"}},
  {"ImageBackground", "TImageBackgroundNode", "TAbstractBackgroundNode",
   {"color SFColorRGBA inputOutput 1 1 1 1 chVisibleNonGeometry",
    "texture SFNode inputOutput NULL chVisibleNonGeometry",
    "texCoords MFVec2f inputOutput [ 0 0, 1 0, 1 1, 0 1 ] chVisibleNonGeometry"}},
  {"BrennInline", "TBrennInlineNode", "TInlineNode",
   {"replaceNames MFString inputOutput [ ] chEverything", "replaceNodes MFNode inputOutput [ ] chEverything"}},
  {"ScreenEffect", "TScreenEffectNode", "TAbstractChildNode",
   {"enabled SFBool inputOutput TRUE chScreenEffectEnabled", "needsDepth SFBool inputOutput FALSE chRedisplay",
    "shaders MFNode inputOutput [ ] chEverything"}},
  {"ViewpointMirror", "TViewpointMirrorNode", "TAbstractNode",
   {"distanceFromShape SFFloat inputOutput 0.01 chVisibleNonGeometry"}},
  {"OrientationInterpolator2D", "TOrientationInterpolator2DNode", "TAbstractCommonInterpolatorNode",
   {"keyValue MFFloat inputOutput [ ] chNone", "axis SFVec3f inputOutput 0 0 1 chVisibleNonGeometry",
    "event value_changed SFRotation outputOnly"}},
};
// clang-format on

class X3DNodeTablesExtensions : public testing::TestWithParam<TGoldenNode> {};

// Covers the extension nodes row by row. Some of them derive from a node type that can itself be
// used in a file: Text3D has TTextNode as its parent, so its row lists only depth and none of the
// text fields, and BrennInline adds just two fields to TInlineNode.
TEST_P(X3DNodeTablesExtensions, OwnFieldsAndEventsMatchTheDefinitions)
{
  CheckOwnFieldsAndEvents(GetParam());
}

// Adding a row to ExtensionsGolden creates its test here, with the node name at the end of the
// test name.
INSTANTIATE_TEST_SUITE_P(Nodes, X3DNodeTablesExtensions, testing::ValuesIn(ExtensionsGolden),
                         [](const testing::TestParamInfo<TGoldenNode> &Info) {
                           // Must give a distinct name for every row, made of letters, digits and
                           // underscores; Text3D and OrientationInterpolator2D qualify.
                           return std::string(Info.param.X3DType);
                         });

using TExtensionsRoot = TX3DNodeOwner<TX3DRootNode>;

// The caller passes the header, so a test decides on the X3D version and profile itself. Header
// must end with a line break, because Body is attached directly to it; otherwise the profile name
// would run into the first DEF.
TExtensionsRoot ReadExtensionNodes(const std::string &Header, const std::string &Body)
{
  return TExtensionsRoot(LoadX3DClassicFromString(Header + Body, "file:///models/extensions.x3dv"));
}

// Name must be a DEF name from the text on a node of class T. The caller keeps the root owner
// alive while it uses the reference.
template <class T> T &ExtensionNode(TX3DRootNode &Root, const std::string &Name)
{
  // Searching by the class of T is what justifies the unchecked downcast of the result.
  return *static_cast<T *>(Root.FindNodeByName(T::StaticClass(), Name, false));
}

// The same X3D name stands for two classes, and the version decides between them. A V4.0 file gets
// TMatrixTransformNode, while a lookup for version 1.0 gives TMatrixTransformNode_1. The test
// takes the first through the reader and the second from the class registry.
TEST(X3DNodeTablesExtensionsRead, MatrixTransformIsTheX3DClassOnlyFromVersionTwo)
{
  test::TLogCapture Log;
  // The braces are empty on purpose, so that the matrix keeps its initial value for the default
  // check below.
  TExtensionsRoot X3D = ReadExtensionNodes("#X3D V4.0 utf8\nPROFILE Full\n", "DEF M MatrixTransform { }");
  EXPECT_EQ(Log.WarningText(), "");
  // Nothing was set, so the field must still compare equal to its default, which the golden row
  // gives as the identity matrix.
  EXPECT_TRUE(ExtensionNode<TMatrixTransformNode>(*X3D, "M").FdMatrix->EqualsDefaultValue());
  // Asks the registry directly, with major version 1 and minor version 0, so no VRML 1.0 file is
  // needed.
  const TX3DNodeClass Vrml1 = NodesManager()->FindClassByX3DType("MatrixTransform", TX3DVersion{1, 0});
  // The name is read through this pointer on the next line, so a failed lookup has to end the test
  // here.
  ASSERT_NE(Vrml1, nullptr);
  EXPECT_EQ(Vrml1->Name(), "TMatrixTransformNode_1");
}

// Being in the extension table does not by itself put a node type in the listing: BlendMode is
// listed although no field was changed, while Plane adds nothing.
TEST(X3DNodeTablesExtensionsRead, ExtensionNodeTypesAreListedEvenAtTheirDefaults)
{
  TExtensionsRoot Root = ReadExtensionNodes(
      "#X3D V4.0 utf8\nPROFILE Full\n", "DEF B BlendMode { }\nDEF P Plane { }\nDEF G GeneratedShadowMap { }");
  // One list collects the answers of both nodes, which lets a single count check that the first
  // adds an entry and the second does not.
  TZelmarStringList Used;
  ExtensionNode<TBlendModeNode>(*Root, "B").ListUsedExtensions(Used);
  ExtensionNode<TPlaneNode>(*Root, "P").ListUsedExtensions(Used);
  // A count of 2 would mean that Plane was listed as well. ASSERT protects the element access that
  // follows.
  ASSERT_EQ(Used.Count(), 1);
  EXPECT_EQ(Used[0], "BlendMode");
}

// Checks two conversions made when a file is read: words become enum values, and negative numbers
// in fields that must not be negative lose their sign with a warning.
TEST(X3DNodeTablesExtensionsRead, EnumeratedWordsAndNonNegativeValues)
{
  test::TLogCapture Log;
  // The values differ from the defaults in the golden list, so a field that was skipped would be
  // noticed. For example size is 128 by default and -64 here, and compareMode is COMPARE_R_LEQUAL
  // by default and NONE here.
  TExtensionsRoot Root = ReadExtensionNodes(
      "#X3D V4.0 utf8\nPROFILE Full\n",
      "DEF B BlendMode { srcFactor \"ONE_MINUS_CONSTANT_ALPHA\" destFactor \"ZERO\" }\n"
      "DEF G GeneratedShadowMap { update \"ALWAYS\" compareMode \"NONE\" scale -2 bias 3 size -64 }\n"
      "DEF E Environment { tonemapping \"HEJL-RICHARD\" }\n"
      "DEF F Effect { language \"GLSL\" uniformMissing \"IGNORE\" }");
  const TBlendModeNode &B = ExtensionNode<TBlendModeNode>(*Root, "B");
  EXPECT_EQ(B.SrcFactor(), bsOneMinusConstantAlpha);
  EXPECT_EQ(B.DestFactor(), bdZero);
  const TGeneratedShadowMapNode &G = ExtensionNode<TGeneratedShadowMapNode>(*Root, "G");
  EXPECT_EQ(G.Update(), upAlways);
  EXPECT_EQ(G.CompareMode(), smNone);
  // From -2 in the file; the default of 4 would show that the value had been thrown away instead
  // of repaired.
  EXPECT_FLOAT_EQ(G.Scale(), 2);
  // A value that is already positive passes through unchanged, which is the control case for scale
  // and size.
  EXPECT_FLOAT_EQ(G.Bias(), 3);
  EXPECT_EQ(G.Size(), 64);
  // One warning comes from scale -2 and one from size -64. Bias 3 must not add a third.
  EXPECT_EQ(Log.CountWarnings("< 0"), 2) << Log.WarningText();
  // The word in the file contains a hyphen, which an enum name cannot, so the words have to be
  // matched as strings and not derived from the C++ names.
  EXPECT_EQ(ExtensionNode<TEnvironmentNode>(*Root, "E").Tonemapping(), tmHejlRichard);
  EXPECT_EQ(ExtensionNode<TEffectNode>(*Root, "F").Language(), slGLSL);
  // Differs from the default WARNING, so the result depends on the word in the file having been
  // recognised.
  EXPECT_EQ(ExtensionNode<TEffectNode>(*Root, "F").UniformMissing(), umIgnore);
}

} // namespace x3d_node_tables_extensions_test
