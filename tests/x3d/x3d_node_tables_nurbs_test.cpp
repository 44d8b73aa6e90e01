// The generated node classes of the NURBS component, and the fields completed on other
// tables (matrix vertex attributes, the 3D texture matrix, the PixelTexture image, the
// CADFace shape, the Appearance shaders), checked against a golden list typed from the
// X3D node definitions (not copied from the tables), and the settings of their fields as
// a file read shows them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/boxes.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_geometry3d.h"
#include "engine/x3d/nodes/x3d_nodes_nurbs.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "support/log_capture.h"
#include "x3d/x3d_node_tables_golden.h"

using namespace x3d_node_tables_golden;

namespace {

// clang-format off
const std::vector<TGoldenNode> NurbsGolden = {
  {"Contour2D", "TContour2DNode", "TAbstractNode",
   {"event addChildren MFNode inputOnly", "event removeChildren MFNode inputOnly",
    "children MFNode inputOutput [ ] chEverything"}},
  {"ContourPolyline2D", "TContourPolyline2DNode", "TAbstractNurbsControlCurveNode",
   {"controlPoint MFVec2d inputOutput [ ] chVisibleNonGeometry"}},
  {"CoordinateDouble", "TCoordinateDoubleNode", "TAbstractCoordinateNode",
   {"point MFVec3d inputOutput [ ] chCoordinate"}},
  {"NurbsCurve", "TNurbsCurveNode", "TAbstractParametricGeometryNode",
   {"controlPoint SFNode inputOutput NULL chGeometry", "tessellation SFInt32 inputOutput 0 chGeometry",
    "weight MFDouble inputOutput [ ] chGeometry", "closed SFBool initializeOnly FALSE chGeometry",
    "knot MFDouble initializeOnly [ ] chGeometry", "order SFInt32 initializeOnly 3 chGeometry"}},
  {"NurbsCurve2D", "TNurbsCurve2DNode", "TAbstractNurbsControlCurveNode",
   {"tessellation SFInt32 inputOutput 0 chVisibleNonGeometry", "weight MFDouble inputOutput [ ] chVisibleNonGeometry",
    "closed SFBool initializeOnly FALSE chVisibleNonGeometry", "knot MFDouble initializeOnly [ ] chVisibleNonGeometry",
    "order SFInt32 initializeOnly 3 chVisibleNonGeometry"}},
  {"NurbsOrientationInterpolator", "TNurbsOrientationInterpolatorNode", "TAbstractChildNode",
   {"event set_fraction SFFloat inputOnly", "controlPoint SFNode inputOutput NULL chVisibleNonGeometry",
    "knot MFDouble inputOutput [ ] chVisibleNonGeometry", "order SFInt32 inputOutput 3 chVisibleNonGeometry",
    "weight MFDouble inputOutput [ ] chVisibleNonGeometry", "event value_changed SFRotation outputOnly"}},
  {"NurbsPatchSurface", "TNurbsPatchSurfaceNode", "TAbstractNurbsSurfaceGeometryNode", {}},
  {"NurbsPositionInterpolator", "TNurbsPositionInterpolatorNode", "TAbstractChildNode",
   {"event set_fraction SFFloat inputOnly", "controlPoint SFNode inputOutput NULL chVisibleNonGeometry",
    "knot MFDouble inputOutput [ ] chVisibleNonGeometry", "order SFInt32 inputOutput 3 chVisibleNonGeometry",
    "weight MFDouble inputOutput [ ] chVisibleNonGeometry", "event value_changed SFVec3f outputOnly"}},
  {"NurbsSet", "TNurbsSetNode", "TAbstractChildNode",
   {"event addGeometry MFNode inputOnly", "event removeGeometry MFNode inputOnly",
    "geometry MFNode inputOutput [ ] chVisibleNonGeometry", "tessellationScale SFFloat inputOutput 1 chVisibleNonGeometry",
    "bboxCenter SFVec3f initializeOnly 0 0 0 chVisibleNonGeometry",
    "bboxSize SFVec3f initializeOnly -1 -1 -1 chVisibleNonGeometry"}},
  {"NurbsSurfaceInterpolator", "TNurbsSurfaceInterpolatorNode", "TAbstractChildNode",
   {"event set_fraction SFVec2f inputOnly", "controlPoint SFNode inputOutput NULL chVisibleNonGeometry",
    "weight MFDouble inputOutput [ ] chVisibleNonGeometry", "event position_changed SFVec3f outputOnly",
    "event normal_changed SFVec3f outputOnly", "uDimension SFInt32 initializeOnly 0 chVisibleNonGeometry",
    "uKnot MFDouble initializeOnly [ ] chVisibleNonGeometry", "uOrder SFInt32 initializeOnly 3 chVisibleNonGeometry",
    "vDimension SFInt32 initializeOnly 0 chVisibleNonGeometry", "vKnot MFDouble initializeOnly [ ] chVisibleNonGeometry",
    "vOrder SFInt32 initializeOnly 3 chVisibleNonGeometry"}},
  {"NurbsSweptSurface", "TNurbsSweptSurfaceNode", "TAbstractParametricGeometryNode",
   {"crossSectionCurve SFNode inputOutput NULL chGeometry", "trajectoryCurve SFNode inputOutput NULL chGeometry",
    "ccw SFBool initializeOnly TRUE chGeometry", "solid SFBool initializeOnly TRUE chGeometry"}},
  {"NurbsSwungSurface", "TNurbsSwungSurfaceNode", "TAbstractParametricGeometryNode",
   {"profileCurve SFNode inputOutput NULL chGeometry", "trajectoryCurve SFNode inputOutput NULL chGeometry",
    "ccw SFBool initializeOnly TRUE chGeometry", "solid SFBool initializeOnly TRUE chGeometry"}},
  {"NurbsTextureCoordinate", "TNurbsTextureCoordinateNode", "TAbstractNode",
   {"controlPoint MFVec2f inputOutput [ ] chVisibleNonGeometry", "weight MFFloat inputOutput [ ] chVisibleNonGeometry",
    "uDimension SFInt32 initializeOnly 0 chVisibleNonGeometry", "uKnot MFDouble initializeOnly [ ] chVisibleNonGeometry",
    "uOrder SFInt32 initializeOnly 3 chVisibleNonGeometry", "vDimension SFInt32 initializeOnly 0 chVisibleNonGeometry",
    "vKnot MFDouble initializeOnly [ ] chVisibleNonGeometry", "vOrder SFInt32 initializeOnly 3 chVisibleNonGeometry"}},
  {"NurbsTrimmedSurface", "TNurbsTrimmedSurfaceNode", "TAbstractNurbsSurfaceGeometryNode",
   {"event addTrimmingContour MFNode inputOnly", "event removeTrimmingContour MFNode inputOnly",
    "trimmingContour MFNode inputOutput [ ] chGeometry"}},
  // Fields completed on other tables.
  {"Matrix3VertexAttribute", "TMatrix3VertexAttributeNode", "TAbstractVertexAttributeNode",
   {"value MFMatrix3f inputOutput [ ] chVisibleNonGeometry"}},
  {"Matrix4VertexAttribute", "TMatrix4VertexAttributeNode", "TAbstractVertexAttributeNode",
   {"value MFMatrix4f inputOutput [ ] chVisibleNonGeometry"}},
  {"TextureTransformMatrix3D", "TTextureTransformMatrix3DNode", "TAbstractSingleTextureTransformNode",
   {"matrix SFMatrix4f inputOutput 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 chTextureTransform"}},
  {"PixelTexture", "TPixelTextureNode", "TAbstractTexture2DNode",
   {"image SFImage inputOutput 0 0 1 chTextureImage"}},
  {"CADFace", "TCADFaceNode", "TAbstractProductStructureChildNode",
   {"shape SFNode inputOutput NULL chVisibleNonGeometry", "bboxCenter SFVec3f initializeOnly 0 0 0 chVisibleNonGeometry",
    "bboxSize SFVec3f initializeOnly -1 -1 -1 chVisibleNonGeometry"}},
  {"ValueTrigger", "TValueTriggerNode", "TAbstractTriggerNode",
   {"enabled SFBool inputOutput TRUE chVisibleNonGeometry", "event trigger SFBool inputOnly"}},
};
// clang-format on

class X3DNodeTablesNurbsGolden : public testing::TestWithParam<TGoldenNode> {};

// Each row is checked against the class registered for X3D 4.0. NurbsPatchSurface has an empty Own
// list, so for it only the class and parent names are compared and both member loops run zero
// times. For Contour2D the two events and the one field are counted separately from the end of the
// node's own lists.
TEST_P(X3DNodeTablesNurbsGolden, OwnFieldsAndEventsMatchTheDefinitions)
{
  // The version argument is left at its default, 4.0, which also governs how the defaults are
  // written out for comparison.
  CheckOwnFieldsAndEvents(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Nodes, X3DNodeTablesNurbsGolden, testing::ValuesIn(NurbsGolden),
                         [](const testing::TestParamInfo<TGoldenNode> &Info) {
                           // The type name becomes the case name and has to be unique within this
                           // suite. CADFace can also appear in another test file's list because
                           // the suite names differ.
                           return std::string(Info.param.X3DType);
                         });

using TNurbsRoot = TX3DNodeOwner<TX3DRootNode>;

// Wraps Body in the header line and profile statement that a classic-encoded X3D file starts with,
// so each test writes only its nodes. The result owns the root, and nodes found through it are
// plain references; a test has to keep the returned object in a local variable for as long as it
// uses them.
TNurbsRoot ReadNurbsNodes(const std::string &Body)
{
  return TNurbsRoot(
      LoadX3DClassicFromString("#X3D V4.0 utf8\nPROFILE Full\n" + Body, "file:///models/nurbs.x3dv"));
}

// Finds a node by its DEF name among nodes of class T; the static_cast relies on that class
// argument. Body must therefore define Name on a node of type T. The reference returned belongs to
// Root's graph, so the caller does not free it.
template <class T> T &NurbsNamedNode(TX3DRootNode &Root, const std::string &Name)
{
  T *Node = static_cast<T *>(Root.FindNodeByName(T::StaticClass(), Name, false));
  EXPECT_NE(Node, nullptr) << Name;
  return *Node;
}

// The golden list records only that children is an MFNode, not which node types it accepts, so
// this rule has to be seen through a file read. Two curves are two-dimensional and pass; the
// third, NurbsCurve, is refused.
TEST(X3DNodeTablesNurbsRead, ContourChildrenAcceptTheTwoDimensionalCurvesOnly)
{
  // Must exist before the file is read, since the warnings tested below are issued during loading.
  test::TLogCapture Log;
  TNurbsRoot Root =
      ReadNurbsNodes("Shape { geometry NurbsTrimmedSurface { trimmingContour DEF C Contour2D {\n"
                     "  children [ NurbsCurve2D { } ContourPolyline2D { } NurbsCurve { } ] } } }");
  const TContour2DNode &C = NurbsNamedNode<TContour2DNode>(*Root, "C");
  // The reader keeps a refused node in the field, but warns about it.
  ASSERT_EQ(C.FdChildren->GetCount(), 3);
  // The accepted children keep the order they have in the file. Their presence alone does not
  // prove acceptance, because a refused node stays in the list too; the warning counts below
  // settle that.
  EXPECT_EQ(C.FdChildren->Items(0)->X3DType(), "NurbsCurve2D");
  EXPECT_EQ(C.FdChildren->Items(1)->X3DType(), "ContourPolyline2D");
  // Exactly one warning for three children: the trimming contour itself and the two planar curves
  // were taken without complaint.
  ASSERT_EQ(Log.Warnings().size(), 1u) << Log.WarningText();
  EXPECT_EQ(Log.CountWarnings("NurbsCurve"), 1) << Log.WarningText();
  // "NurbsCurve" is also the start of "NurbsCurve2D", so a match on the shorter name could come
  // from either type. A count of zero for the longer name shows that the three-dimensional curve
  // was the one refused.
  EXPECT_EQ(Log.CountWarnings("NurbsCurve2D"), 0) << Log.WarningText();
}

// The two surfaces share the field name trajectoryCurve but accept different curves: the swept
// surface wants the three-dimensional NurbsCurve, the swung one a planar curve. W and S use
// permitted types throughout, while X gives the swept surface a NurbsCurve2D and is the only one
// expected to be refused.
TEST(X3DNodeTablesNurbsRead, SweptTrajectoryIsANurbsCurveWhileSwungTakesTwoDimensionalCurves)
{
  test::TLogCapture Log;
  TNurbsRoot Root =
      ReadNurbsNodes("Shape { geometry DEF W NurbsSweptSurface { trajectoryCurve NurbsCurve { }"
                     " crossSectionCurve NurbsCurve2D { } } }\n"
                     "Shape { geometry DEF S NurbsSwungSurface { trajectoryCurve NurbsCurve2D { }"
                     " profileCurve ContourPolyline2D { } } }\n"
                     "Shape { geometry DEF X NurbsSweptSurface { trajectoryCurve NurbsCurve2D { } } }");
  // The typed accessors are used here instead of the raw fields because a non-null answer means
  // the node has an accepted type, not merely that something is stored.
  EXPECT_NE(NurbsNamedNode<TNurbsSweptSurfaceNode>(*Root, "W").TrajectoryCurve(), nullptr);
  EXPECT_NE(NurbsNamedNode<TNurbsSweptSurfaceNode>(*Root, "W").CrossSectionCurve(), nullptr);
  EXPECT_NE(NurbsNamedNode<TNurbsSwungSurfaceNode>(*Root, "S").TrajectoryCurve(), nullptr);
  // The profile is a ContourPolyline2D while the trajectory above is a NurbsCurve2D, so both kinds
  // of planar curve are tried on the swung surface.
  EXPECT_NE(NurbsNamedNode<TNurbsSwungSurfaceNode>(*Root, "S").ProfileCurve(), nullptr);
  // A refused node stays in the field, but the typed accessor does not answer it.
  EXPECT_EQ(NurbsNamedNode<TNurbsSweptSurfaceNode>(*Root, "X").TrajectoryCurve(), nullptr);
  // One warning for five curve assignments: the four in W and S passed, and only the trajectory of
  // X was reported.
  ASSERT_EQ(Log.Warnings().size(), 1u) << Log.WarningText();
  EXPECT_EQ(Log.CountWarnings("NurbsCurve2D"), 1) << Log.WarningText();
}

// Negative input is handled per field. Dimensions and tessellationScale are replaced by their
// absolute value with a warning, so -2 reads as 2 and -2.5 as 2.5; tessellation and order keep the
// sign given in the file. A change to the field settings must preserve this split.
TEST(X3DNodeTablesNurbsRead, NegativeDimensionsAndScaleAreNegatedButNotTessellation)
{
  test::TLogCapture Log;
  TNurbsRoot Root = ReadNurbsNodes("DEF T NurbsTextureCoordinate { uDimension -2 vDimension -3 }\n"
                                   "DEF I NurbsSurfaceInterpolator { uDimension -4 }\n"
                                   "DEF S NurbsSet { tessellationScale -2.5 }\n"
                                   "DEF C NurbsCurve { tessellation -5 order -1 }");
  // Both dimensions of one node are set to different values, so that a mix-up of the u and v
  // fields would show: -2 becomes 2 here and -3 becomes 3 below.
  EXPECT_EQ(NurbsNamedNode<TNurbsTextureCoordinateNode>(*Root, "T").UDimension(), 2);
  EXPECT_EQ(NurbsNamedNode<TNurbsTextureCoordinateNode>(*Root, "T").VDimension(), 3);
  // The interpolator declares its own uDimension, separate from the one in NurbsTextureCoordinate,
  // so its setting is tested separately.
  EXPECT_EQ(NurbsNamedNode<TNurbsSurfaceInterpolatorNode>(*Root, "I").UDimension(), 4);
  EXPECT_FLOAT_EQ(NurbsNamedNode<TNurbsSetNode>(*Root, "S").TessellationScale(), 2.5f);
  // Kept as written: -5 is not turned into 5, and the same holds for the order of -1 on the next
  // line.
  EXPECT_EQ(NurbsNamedNode<TNurbsCurveNode>(*Root, "C").Tessellation(), -5);
  EXPECT_EQ(NurbsNamedNode<TNurbsCurveNode>(*Root, "C").Order(), -1);
  EXPECT_EQ(Log.CountWarnings("value < 0"), 4) << Log.WarningText();
}

// With no fields given, the defaults apply: center 0 0 0 and size -1 -1 -1. The accessor has to
// turn that negative size into an empty box instead of a box with reversed corners.
TEST(X3DNodeTablesNurbsRead, NewNurbsSetHasAnEmptyBox)
{
  TNurbsRoot Root = ReadNurbsNodes("DEF S NurbsSet { }");
  EXPECT_TRUE(NurbsNamedNode<TNurbsSetNode>(*Root, "S").BBox().IsEmpty());
}

// The golden row for CADFace says only that shape is an SFNode. That an LOD is among the permitted
// types can be seen only by reading one.
TEST(X3DNodeTablesNurbsRead, CadFaceShapeAcceptsLod)
{
  test::TLogCapture Log;
  TNurbsRoot Root = ReadNurbsNodes("CADPart { children DEF F CADFace { shape LOD { } } }");
  // This is the actual proof of acceptance: a refused node would also be found in the field, but
  // with a warning. Comparing the text instead of a count prints the unexpected message on
  // failure.
  EXPECT_EQ(Log.WarningText(), "");
  // Reads the raw field value, which is a plain node pointer and hence needs the null check before
  // its type is asked.
  const TX3DNode *Shape = NurbsNamedNode<TCADFaceNode>(*Root, "F").FdShape->Value();
  ASSERT_NE(Shape, nullptr);
  EXPECT_EQ(Shape->X3DType(), "LOD");
}

// Reads a complete shape, so that nested node fields of several components are checked together:
// shaders in the appearance, parts in the shader, and a surface with its control points. The grid
// is 2 by 2, which matches the four points given. The dimension and order fields come from the
// parent class, as NurbsPatchSurface adds none itself.
TEST(X3DNodeTablesNurbsRead, AppearanceHoldsShadersAndTheShapeANurbsSurface)
{
  test::TLogCapture Log;
  TNurbsRoot Root = ReadNurbsNodes(
      "Shape {\n"
      "  appearance DEF A Appearance { shaders ComposedShader { language \"GLSL\"\n"
      "    parts [ ShaderPart { type \"VERTEX\" url \"data:text/plain,void main() {}\" }\n"
      "            ShaderPart { type \"FRAGMENT\" url \"data:text/plain,void main() {}\" } ] } }\n"
      "  geometry NurbsPatchSurface { uDimension 2 vDimension 2 uOrder 2 vOrder 2\n"
      "    controlPoint CoordinateDouble { point [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] } }\n"
      "}");
  // Covers every nested assignment in the text at once, including the ones not inspected below,
  // such as the geometry and its CoordinateDouble.
  EXPECT_EQ(Log.WarningText(), "");
  const TAppearanceNode &A = NurbsNamedNode<TAppearanceNode>(*Root, "A");
  // The file gives one node without brackets, which an MFNode field reads as a list of one item.
  // The assertion stops the test before the first item is accessed if the list is empty.
  ASSERT_EQ(A.FdShaders->GetCount(), 1);
  EXPECT_EQ(A.FdShaders->Items(0)->X3DType(), "ComposedShader");
}

} // namespace
