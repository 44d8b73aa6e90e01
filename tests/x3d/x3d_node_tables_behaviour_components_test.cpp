// The generated node classes of the Interpolation, Cubic Bezier, sensor, Scripting,
// Event utilities and Sound components, checked against a golden list typed
// independently from the X3D node definitions (not copied from the tables), and the
// settings of their fields as a file read shows them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/string_list.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_scripting.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "engine/x3d/nodes/x3d_nodes_sound.h"
#include "support/log_capture.h"
#include "x3d/x3d_node_tables_golden.h"

using namespace x3d_node_tables_golden;

namespace {

// clang-format off
const std::vector<TGoldenNode> BehaviourComponentsGolden = {
  // Interpolation
  {"ColorInterpolator", "TColorInterpolatorNode", "TAbstractCommonInterpolatorNode",
   {"keyValue MFColor inputOutput [ ] chNone", "event value_changed SFColor outputOnly"}},
  {"ColorSetInterpolator", "TColorSetInterpolatorNode", "TAbstractCommonInterpolatorNode",
   {"keyValue MFColor inputOutput [ ] chNone", "event value_changed MFColor outputOnly"}},
  {"CoordinateInterpolator2D", "TCoordinateInterpolator2DNode", "TAbstractCommonInterpolatorNode",
   {"keyValue MFVec2f inputOutput [ ] chNone", "event value_changed MFVec2f outputOnly"}},
  {"OrientationInterpolator", "TOrientationInterpolatorNode", "TAbstractCommonInterpolatorNode",
   {"keyValue MFRotation inputOutput [ ] chNone", "event value_changed SFRotation outputOnly",
    "keyValueQuaternions SFBool inputOutput FALSE chNone"}},
  {"ScalarInterpolator", "TScalarInterpolatorNode", "TAbstractCommonInterpolatorNode",
   {"keyValue MFFloat inputOutput [ ] chNone", "event value_changed SFFloat outputOnly"}},
  {"VectorInterpolator", "TVectorInterpolatorNode", "TAbstractCommonInterpolatorNode",
   {"keyValue MFFloat inputOutput [ ] chNone", "event value_changed MFFloat outputOnly"}},
  {"EaseInEaseOut", "TEaseInEaseOutNode", "TAbstractChildNode",
   {"event set_fraction SFFloat inputOnly", "easeInEaseOut MFVec2f inputOutput [ ] chNone",
    "key MFFloat inputOutput [ ] chNone", "event modifiedFraction_changed SFFloat outputOnly"}},
  {"SplinePositionInterpolator2D", "TSplinePositionInterpolator2DNode", "TAbstractInterpolatorNode",
   {"closed SFBool inputOutput FALSE chNone", "keyValue MFVec2f inputOutput [ ] chNone",
    "keyVelocity MFVec2f inputOutput [ ] chNone", "normalizeVelocity SFBool inputOutput FALSE chNone",
    "event value_changed SFVec2f outputOnly"}},
  {"SquadOrientationInterpolator", "TSquadOrientationInterpolatorNode", "TAbstractInterpolatorNode",
   {"keyValue MFRotation inputOutput [ ] chNone", "normalizeVelocity SFBool inputOutput FALSE chNone",
    "event value_changed SFRotation outputOnly"}},
  // Cubic Bezier
  {"CubicBezier2DOrientationInterpolator", "TCubicBezier2DOrientationInterpolatorNode",
   "TAbstractCubicBezierInterpolatorNode",
   {"keyValue MFFloat inputOutput [ ] chVisibleNonGeometry", "axis SFVec3f inputOutput 0 0 1 chVisibleNonGeometry",
    "event value_changed SFRotation outputOnly"}},
  {"CubicBezierCoordinateInterpolator", "TCubicBezierCoordinateInterpolatorNode",
   "TAbstractCubicBezierInterpolatorNode",
   {"keyValue MFVec3f inputOutput [ ] chVisibleNonGeometry", "event value_changed MFVec3f outputOnly"}},
  // Pointing device sensors
  {"CylinderSensor", "TCylinderSensorNode", "TAbstractDragSensorNode",
   {"axisRotation SFRotation inputOutput 0 1 0 0 chVisibleNonGeometry",
    "diskAngle SFFloat inputOutput 0.2617994 chVisibleNonGeometry",
    "maxAngle SFFloat inputOutput -1 chVisibleNonGeometry", "minAngle SFFloat inputOutput 0 chVisibleNonGeometry",
    "offset SFFloat inputOutput 0 chVisibleNonGeometry", "event rotation_changed SFRotation outputOnly"}},
  {"PlaneSensor", "TPlaneSensorNode", "TAbstractDragSensorNode",
   {"axisRotation SFRotation inputOutput 0 0 1 0 chVisibleNonGeometry",
    "maxPosition SFVec2f inputOutput -1 -1 chVisibleNonGeometry",
    "minPosition SFVec2f inputOutput 0 0 chVisibleNonGeometry",
    "offset SFVec3f inputOutput 0 0 0 chVisibleNonGeometry", "event translation_changed SFVec3f outputOnly"}},
  {"SphereSensor", "TSphereSensorNode", "TAbstractDragSensorNode",
   {"offset SFRotation inputOutput 0 1 0 0 chVisibleNonGeometry", "event rotation_changed SFRotation outputOnly"}},
  {"TouchSensor", "TTouchSensorNode", "TAbstractTouchSensorNode",
   {"event hitNormal_changed SFVec3f outputOnly", "event hitPoint_changed SFVec3f outputOnly",
    "event hitTexCoord_changed SFVec2f outputOnly"}},
  // Key device sensors
  {"KeySensor", "TKeySensorNode", "TAbstractKeyDeviceSensorNode",
   {"event actionKeyPress SFInt32 outputOnly", "event actionKeyRelease SFInt32 outputOnly",
    "event altKey SFBool outputOnly", "event controlKey SFBool outputOnly", "event keyPress SFString outputOnly",
    "event keyRelease SFString outputOnly", "event shiftKey SFBool outputOnly"}},
  {"StringSensor", "TStringSensorNode", "TAbstractKeyDeviceSensorNode",
   {"deletionAllowed SFBool inputOutput TRUE chVisibleNonGeometry", "event enteredText SFString outputOnly",
    "event finalText SFString outputOnly"}},
  // Environmental sensors
  {"ProximitySensor", "TProximitySensorNode", "TAbstractEnvironmentalSensorNode",
   {"event centerOfRotation_changed SFVec3f outputOnly", "event orientation_changed SFRotation outputOnly",
    "event position_changed SFVec3f outputOnly"}},
  {"TransformSensor", "TTransformSensorNode", "TAbstractEnvironmentalSensorNode",
   {"targetObject SFNode inputOutput NULL chVisibleNonGeometry", "event orientation_changed SFRotation outputOnly",
    "event position_changed SFVec3f outputOnly"}},
  {"VisibilitySensor", "TVisibilitySensorNode", "TAbstractEnvironmentalSensorNode", {}},
  // Scripting
  {"Script", "TScriptNode", "TAbstractScriptNode",
   {"directOutput SFBool initializeOnly FALSE chVisibleNonGeometry",
    "mustEvaluate SFBool initializeOnly FALSE chVisibleNonGeometry"}},
  // Event utilities
  {"BooleanFilter", "TBooleanFilterNode", "TAbstractChildNode",
   {"event set_boolean SFBool inputOnly", "event inputFalse SFBool outputOnly", "event inputNegate SFBool outputOnly",
    "event inputTrue SFBool outputOnly"}},
  {"BooleanSequencer", "TBooleanSequencerNode", "TAbstractSequencerNode",
   {"keyValue MFBool inputOutput [ ] chVisibleNonGeometry", "event value_changed SFBool outputOnly"}},
  {"BooleanToggle", "TBooleanToggleNode", "TAbstractChildNode",
   {"event set_boolean SFBool inputOnly", "toggle SFBool inputOutput FALSE chVisibleNonGeometry"}},
  {"BooleanTrigger", "TBooleanTriggerNode", "TAbstractTriggerNode",
   {"event set_triggerTime SFTime inputOnly", "event triggerTrue SFBool outputOnly"}},
  {"IntegerSequencer", "TIntegerSequencerNode", "TAbstractSequencerNode",
   {"keyValue MFInt32 inputOutput [ ] chVisibleNonGeometry", "event value_changed SFInt32 outputOnly"}},
  {"IntegerTrigger", "TIntegerTriggerNode", "TAbstractTriggerNode",
   {"event set_boolean SFBool inputOnly", "integerKey SFInt32 inputOutput -1 chVisibleNonGeometry",
    "event triggerValue SFInt32 outputOnly"}},
  {"TimeTrigger", "TTimeTriggerNode", "TAbstractTriggerNode",
   {"event set_boolean SFBool inputOnly", "event triggerTime SFTime outputOnly"}},
  {"ValueTrigger", "TValueTriggerNode", "TAbstractTriggerNode",
   {"enabled SFBool inputOutput TRUE chVisibleNonGeometry", "event trigger SFBool inputOnly"}},
  // Sound
  {"AudioClip", "TAudioClipNode", "TAbstractSoundSourceNode",
   {"autoRefresh SFTime inputOutput 0 chVisibleNonGeometry",
    "autoRefreshTimeLimit SFTime inputOutput 3600 chVisibleNonGeometry",
    "load SFBool inputOutput TRUE chVisibleNonGeometry", "url MFString inputOutput [ ] chVisibleNonGeometry"}},
  {"Sound", "TSoundNode", "TAbstractSoundNode",
   {"children MFNode inputOutput [ ] chVisibleNonGeometry", "direction SFVec3f inputOutput 0 0 1 chVisibleNonGeometry",
    "intensity SFFloat inputOutput 1 chVisibleNonGeometry", "location SFVec3f inputOutput 0 0 0 chVisibleNonGeometry",
    "maxBack SFFloat inputOutput 10 chVisibleNonGeometry", "maxFront SFFloat inputOutput 10 chVisibleNonGeometry",
    "minBack SFFloat inputOutput 1 chVisibleNonGeometry", "minFront SFFloat inputOutput 1 chVisibleNonGeometry",
    "priority SFFloat inputOutput 0 chVisibleNonGeometry", "source SFNode inputOutput NULL chVisibleNonGeometry",
    "spatialize SFBool initializeOnly TRUE chVisibleNonGeometry"}},
};
// clang-format on

class X3DNodeTablesBehaviourComponents : public testing::TestWithParam<TGoldenNode> {};

// Takes the rows of BehaviourComponentsGolden one at a time. The direction of an event matters as
// much as its type: BooleanTrigger takes set_triggerTime as inputOnly and sends triggerTrue as
// outputOnly. Value types can differ between nodes with similar tables too, as ScalarInterpolator
// sends an SFFloat while VectorInterpolator sends an MFFloat from the same MFFloat keyValue.
TEST_P(X3DNodeTablesBehaviourComponents, OwnFieldsAndEventsMatchTheDefinitions)
{
  // Only members the class declares itself belong in a row; those that come from the parent class
  // named in the third column are left out. VisibilitySensor therefore has an empty list although
  // it has a sensor class as its parent.
  CheckOwnFieldsAndEvents(GetParam());
}

// The suite name is the fixture class, which is why the file reading tests below use a different
// suite name: GoogleTest does not allow TEST and TEST_P to share a suite with different fixture
// classes.
INSTANTIATE_TEST_SUITE_P(Nodes, X3DNodeTablesBehaviourComponents,
                         testing::ValuesIn(BehaviourComponentsGolden),
                         [](const testing::TestParamInfo<TGoldenNode> &Info) {
                           // The X3D name serves as the test suffix, so it must stay unique in the
                           // list and free of characters other than letters, digits and
                           // underscores.
                           return std::string(Info.param.X3DType);
                         });

using TBehaviourRoot = TX3DNodeOwner<TX3DRootNode>;

// Puts the version line and the profile in front of Body, so Body must not bring its own header.
// It may begin with a UNIT statement, since X3D places those after the profile and before the
// nodes. The result owns the node graph, and callers keep it in a local variable for as long as
// they use nodes found in it.
TBehaviourRoot ReadBehaviourNodes(const std::string &Body)
{
  // The version line has to be the very first line of a classic encoded file, hence the plain
  // concatenation with no text or blank line before it.
  return TBehaviourRoot(
      LoadX3DClassicFromString("#X3D V4.0 utf8\nPROFILE Full\n" + Body, "file:///models/behaviour.x3dv"));
}

// Fetches a node by its DEF name. Name must be defined in the text that was read, on a node of
// class T. The reference points into the graph under Root, so it must not outlive the owner of
// that graph.
template <class T> T &NamedNode(TX3DRootNode &Root, const std::string &Name)
{
  // The search is given the class of T as well as the name, and that is what makes the static_cast
  // valid.
  return *static_cast<T *>(Root.FindNodeByName(T::StaticClass(), Name, false));
}

// Angles in a file are multiplied by the factor of its UNIT statement, so the node holds radians
// whatever the file uses. With the degree factor, diskAngle 30 becomes 30 * 0.0174533 = 0.5236,
// which is pi / 6.
TEST(X3DNodeTablesBehaviourComponentsRead, CylinderSensorAnglesFollowTheFileAngleUnit)
{
  // The capture is created before the file is read, so that warnings from the reader fall within
  // its lifetime.
  test::TLogCapture Log;
  // The number after the unit name is the count of radians in one file unit, here pi / 180. The
  // four fields get different values, so a mix-up between two of them would show in the checks.
  TBehaviourRoot Root =
      ReadBehaviourNodes("UNIT angle degree 0.017453292519943295\n"
                         "DEF C CylinderSensor { diskAngle 30 maxAngle 90 minAngle -90 offset 45 }");
  // Checked before the values: it shows that the UNIT statement and the four fields were read
  // without complaint.
  EXPECT_EQ(Log.WarningText(), "");
  const TCylinderSensorNode &C = NamedNode<TCylinderSensorNode>(*Root, "C");
  // SFFloat has single precision while M_PI is a double, so an exact comparison could fail. Near
  // 1.57 neighbouring floats are about 1.2e-7 apart, well inside the tolerance of 1e-6.
  EXPECT_NEAR(C.DiskAngle(), M_PI / 6, 1e-6);
  EXPECT_NEAR(C.MaxAngle(), M_PI / 2, 1e-6);
  // A negative angle is scaled like a positive one and keeps its sign: -90 becomes about -1.5708.
  // It is not turned into an absolute value as a negative maxFront of Sound is.
  EXPECT_NEAR(C.MinAngle(), -M_PI / 2, 1e-6);
  EXPECT_NEAR(C.Offset(), M_PI / 4, 1e-6);
}

// The source field limits which node classes it takes. MovieTexture is a texture by its parent
// class but can also provide sound, so it has to pass, while ImageTexture, another texture, has to
// be reported.
TEST(X3DNodeTablesBehaviourComponentsRead, SoundSourceAcceptsAudioClipAndMovieTextureOnly)
{
  test::TLogCapture Log;
  // Each case sits in a Sound of its own, because source holds a single node.
  TBehaviourRoot Root = ReadBehaviourNodes("DEF A Sound { source AudioClip { } }\n"
                                           "DEF M Sound { source MovieTexture { } }\n"
                                           "DEF I Sound { source ImageTexture { } }");
  // ASSERT rather than EXPECT, since the next line dereferences the pointer; a null source then
  // ends the test with a message instead of a crash.
  ASSERT_NE(NamedNode<TSoundNode>(*Root, "A").Source(), nullptr);
  EXPECT_EQ(NamedNode<TSoundNode>(*Root, "A").Source()->X3DType(), "AudioClip");
  ASSERT_NE(NamedNode<TSoundNode>(*Root, "M").Source(), nullptr);
  EXPECT_EQ(NamedNode<TSoundNode>(*Root, "M").Source()->X3DType(), "MovieTexture");
  // The filter counts only warnings that mention ImageTexture. Zero would mean the node was taken
  // or dropped silently, and two that the same problem was reported twice. The full warning text
  // is printed if the count is wrong.
  EXPECT_EQ(Log.CountWarnings("ImageTexture"), 1) << Log.WarningText();
}

// A negative range is repaired by dropping its sign and is reported once. The value -20 is chosen
// well: the default of maxFront is 10, so a result of 20 cannot come from falling back to the
// default.
TEST(X3DNodeTablesBehaviourComponentsRead, NegativeSoundRangeIsStoredAsItsAbsoluteValue)
{
  test::TLogCapture Log;
  // Only maxFront is set, which leaves this field as the one expected cause of a warning.
  TBehaviourRoot Root = ReadBehaviourNodes("DEF S Sound { maxFront -20 }");
  EXPECT_FLOAT_EQ(NamedNode<TSoundNode>(*Root, "S").MaxFront(), 20);
  // Counts all captured warnings, not just those about maxFront, so an unrelated complaint fails
  // the test too.
  EXPECT_EQ(Log.Warnings().size(), 1u) << Log.WarningText();
}

// Script and ValueTrigger accept declarations of new fields and events inside their braces, mixed
// with values for their built-in fields. The reader must tell the two apart: an access word such
// as inputOnly starts a declaration, while a bare field name sets an existing field.
TEST(X3DNodeTablesBehaviourComponentsRead, ScriptAndValueTriggerTakeInterfaceDeclarations)
{
  test::TLogCapture Log;
  // The inputOnly and outputOnly declarations end after the name, as events have no initial value,
  // whereas initializeOnly and inputOutput are followed by one (TRUE and 2). The directOutput that
  // comes next must then be read as a built-in field.
  TBehaviourRoot Root =
      ReadBehaviourNodes("DEF S Script { inputOnly SFFloat set_x outputOnly SFFloat x_changed"
                         " initializeOnly SFBool flag TRUE inputOutput SFInt32 n 2 directOutput TRUE }\n"
                         "DEF V ValueTrigger { initializeOnly SFFloat v 3 enabled FALSE }");
  EXPECT_EQ(Log.WarningText(), "");
  const TScriptNode &S = NamedNode<TScriptNode>(*Root, "S");
  // The four are set_x, x_changed, flag and n. Setting directOutput does not add to the count.
  EXPECT_EQ(S.InterfaceDeclarationsCount(), 4);
  // The default is FALSE, so TRUE can only have come from the file, after the declarations were
  // passed correctly.
  EXPECT_TRUE(S.DirectOutput());
  const TValueTriggerNode &V = NamedNode<TValueTriggerNode>(*Root, "V");
  // Only v is a declaration here; enabled is a field of the node type itself, with TRUE as its
  // default, so the FALSE below shows that it was set.
  EXPECT_EQ(V.InterfaceDeclarationsCount(), 1);
  EXPECT_FALSE(V.Enabled());
}

// ValueTrigger counts as an extension even with no field set, although it stands beside the
// standard event utilities in the golden list. BooleanTrigger has the same parent class and serves
// as the counterexample.
TEST(X3DNodeTablesBehaviourComponentsRead, ValueTriggerIsAnExtensionNodeType)
{
  TBehaviourRoot Root = ReadBehaviourNodes("DEF V ValueTrigger { }\nDEF B BooleanTrigger { }");
  // Both calls fill the same list, so a name wrongly added by BooleanTrigger would raise the count
  // to 2.
  TZelmarStringList Used;
  NamedNode<TValueTriggerNode>(*Root, "V").ListUsedExtensions(Used);
  NamedNode<TBooleanTriggerNode>(*Root, "B").ListUsedExtensions(Used);
  // Stops the test if the list is empty, because the next line reads its first element.
  ASSERT_EQ(Used.Count(), 1);
  EXPECT_EQ(Used[0], "ValueTrigger");
}

} // namespace
