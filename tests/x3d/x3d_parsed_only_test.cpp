// The node components that are read, kept, routed and written back without being run
// (DIS, Geospatial, Layering, Layout, Rigid body physics, Picking, Followers, Particle
// systems, Texture projection, the X3D 4 sound graph, Volume rendering): registration,
// a file holding every type round-tripping, routes through their fields, change kinds,
// and the few behaviours of their own.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/streams.h"
#include "engine/math/boxes.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_routes.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/core/x3d_xml_reader.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/fields/x3d_reader_writer.h"
#include "engine/x3d/nodes/x3d_nodes_dis.h"
#include "engine/x3d/nodes/x3d_nodes_followers.h"
#include "engine/x3d/nodes/x3d_nodes_geospatial.h"
#include "engine/x3d/nodes/x3d_nodes_layering.h"
#include "engine/x3d/nodes/x3d_nodes_layout.h"
#include "engine/x3d/nodes/x3d_nodes_particle_systems.h"
#include "engine/x3d/nodes/x3d_nodes_picking.h"
#include "engine/x3d/nodes/x3d_nodes_rigid_body_physics.h"
#include "engine/x3d/nodes/x3d_nodes_sound_graph.h"
#include "engine/x3d/nodes/x3d_nodes_texture_projection.h"
#include "engine/x3d/nodes/x3d_nodes_volume_rendering.h"
#include "support/log_capture.h"
#include "x3d/x3d_test_nodes.h"

namespace zelmar::x3d_parsed_only_test {

using namespace zelmar::test;

using TRoot = TX3DNodeOwner<TX3DRootNode>;

// Each test reads X3D text or creates nodes directly, then checks the resulting graph through its
// fields, its enumerated children or the text written back. The round trip test builds its source
// from the type list, using a sample node of each class to find out which fields can be given a
// value and where the node may be placed. Class lookups by name and the text of single field
// values use the version below. Tests that count warnings open a log capture before loading, so
// that messages from the reader are included.
const TX3DVersion X3D4{4, 0};

/* The parsed-only types in registration order: DIS, Geospatial, Layering, Layout, Rigid
   body physics, Picking, Followers, Particle systems, Texture projection, sound graph,
   Volume rendering. */
const std::vector<std::string> &ParsedOnlyTypes()
{
  // The order is significant. The registration test compares this list position by position with
  // the nodes manager, starting from the first name, and NodeText tries hosts in the same
  // sequence. A new type therefore goes in at its registration position, and the count of 99 in
  // that test changes with it. The list is built once, so the returned reference stays valid for
  // the whole run.
  static const std::vector<std::string> Types{"DISEntityManager",
                                              "DISEntityTypeMapping",
                                              "EspduTransform",
                                              "ReceiverPdu",
                                              "SignalPdu",
                                              "TransmitterPdu",
                                              "GeoCoordinate",
                                              "GeoElevationGrid",
                                              "GeoLocation",
                                              "GeoLOD",
                                              "GeoMetadata",
                                              "GeoOrigin",
                                              "GeoPositionInterpolator",
                                              "GeoProximitySensor",
                                              "GeoTouchSensor",
                                              "GeoTransform",
                                              "GeoViewpoint",
                                              "Layer",
                                              "LayerSet",
                                              "Viewport",
                                              "Layout",
                                              "LayoutGroup",
                                              "LayoutLayer",
                                              "ScreenFontStyle",
                                              "ScreenGroup",
                                              "BallJoint",
                                              "CollidableOffset",
                                              "CollidableShape",
                                              "CollisionCollection",
                                              "CollisionSensor",
                                              "CollisionSpace",
                                              "Contact",
                                              "DoubleAxisHingeJoint",
                                              "MotorJoint",
                                              "RigidBody",
                                              "RigidBodyCollection",
                                              "SingleAxisHingeJoint",
                                              "SliderJoint",
                                              "UniversalJoint",
                                              "LinePickSensor",
                                              "PickableGroup",
                                              "PointPickSensor",
                                              "PrimitivePickSensor",
                                              "VolumePickSensor",
                                              "ColorDamper",
                                              "CoordinateDamper",
                                              "OrientationChaser",
                                              "OrientationDamper",
                                              "PositionChaser",
                                              "PositionChaser2D",
                                              "PositionDamper",
                                              "PositionDamper2D",
                                              "ScalarChaser",
                                              "TexCoordDamper2D",
                                              "BoundedPhysicsModel",
                                              "ConeEmitter",
                                              "ExplosionEmitter",
                                              "ForcePhysicsModel",
                                              "ParticleSystem",
                                              "PointEmitter",
                                              "PolylineEmitter",
                                              "SurfaceEmitter",
                                              "VolumeEmitter",
                                              "WindPhysicsModel",
                                              "X3DTextureProjectorNode",
                                              "TextureProjector",
                                              "TextureProjectorParallel",
                                              "Analyser",
                                              "AudioDestination",
                                              "BiquadFilter",
                                              "BufferAudioSource",
                                              "ChannelMerger",
                                              "ChannelSelector",
                                              "ChannelSplitter",
                                              "Convolver",
                                              "Delay",
                                              "DynamicsCompressor",
                                              "Gain",
                                              "ListenerPointSource",
                                              "MicrophoneSource",
                                              "Oscillator",
                                              "PeriodicWave",
                                              "SpatialSound",
                                              "StreamAudioDestination",
                                              "StreamAudioSource",
                                              "WaveShaper",
                                              "BlendedVolumeStyle",
                                              "BoundaryEnhancementVolumeStyle",
                                              "CartoonVolumeStyle",
                                              "ComposedVolumeStyle",
                                              "EdgeEnhancementVolumeStyle",
                                              "IsoSurfaceVolumeData",
                                              "OpacityMapVolumeStyle",
                                              "ProjectionVolumeStyle",
                                              "SegmentedVolumeData",
                                              "ShadedVolumeStyle",
                                              "SilhouetteEnhancementVolumeStyle",
                                              "ToneMappedVolumeStyle",
                                              "VolumeData"};
  return Types;
}

// Writes the value alone, without the field name, in classic encoding. NonDefaultValue relies on
// this to learn whether a boolean currently holds TRUE or FALSE.
std::string ValueText(TX3DField &Field)
{
  TStringStream S;
  TX3DWriter W(S, X3D4, xeClassic);
  Field.SaveToStreamValue(W);
  return S.DataString();
}

// The MIME type selects the encoding, so one graph can be saved both as classic text and as XML
// and the results compared as strings.
std::string SaveText(TX3DRootNode &Root, const std::string &MimeType)
{
  TStringStream Out;
  SaveNode(Root, Out, MimeType);
  return Out.DataString();
}

/* A value other than the default for the easy field types (classic encoding); empty
   for the others, which keep their defaults. */
std::string NonDefaultValue(TX3DField &Field)
{
  // Enumerated fields are handled before the table, so that they get one of their own names and
  // not the generic string. The index after the default is taken modulo the count: with three
  // names and a default of 2, (2 + 1) % 3 gives 0. A field with a single name would keep its
  // default.
  if (auto *Enum = dynamic_cast<TSFStringEnum *>(&Field))
    return "\"" + std::string(Enum->EnumNames()[(Enum->DefaultEnumValue() + 1) % Enum->EnumCount()]) + "\"";
  // Keys are X3D type names, values are classic text. The fractions used, such as 0.375 and 0.625,
  // are exact in binary, so they are not altered by rounding in float or double fields. SFBool has
  // an empty entry only so that the lookup succeeds; its real value is chosen further down.
  static const std::map<std::string, std::string> Values{
      {"SFBool", ""}, // TRUE or FALSE, below
      {"SFInt32", "7"},
      {"SFFloat", "0.375"},
      {"SFDouble", "0.625"},
      {"SFTime", "2.5"},
      {"SFString", "\"kept\""},
      {"SFVec2f", "0.25 0.5"},
      {"SFVec3f", "0.25 0.5 0.75"},
      {"SFVec3d", "0.25 0.5 0.75"},
      {"SFVec4f", "0.25 0.5 0.75 1"},
      {"SFColor", "0.25 0.5 0.75"},
      {"SFColorRGBA", "0.25 0.5 0.75 1"},
      {"SFRotation", "1 0 0 0.5"},
      {"MFString", "[ \"A\", \"B\" ]"},
      {"MFFloat", "[ 0.5, 1.5 ]"},
      {"MFDouble", "[ 0.5, 1.5 ]"},
      {"MFInt32", "[ 3, 4 ]"},
      {"MFVec3f", "[ 1 2 3 ]"},
      {"MFVec3d", "[ 1 2 3 ]"},
      {"MFVec2f", "[ 1 2 ]"},
      {"MFBool", "[ TRUE, FALSE ]"},
  };
  // A type missing from the table, such as a node field, gives an empty string, which makes
  // NodeText leave the field out of the source.
  const auto It = Values.find(Field.X3DType());
  if (It == Values.end())
    return "";
  // No constant fits here because boolean defaults differ between fields. The opposite of the
  // current value is returned, so this is a non-default value only if the field has not been
  // changed since its node was created.
  if (std::string_view(Field.X3DType()) == "SFBool")
    return ValueText(Field) == "TRUE" ? "FALSE" : "TRUE";
  return It->second;
}

/* A type's node with every easy field set: placed at the top level when a root child
   may be a node of its class, else inside the first parsed-only host whose field takes
   it (that host at the top level). */
std::string NodeText(const std::string &Type, std::vector<TX3DNode *> &Samples, TX3DRootNode &TopLevel)
{
  // The node created here is only a sample: it supplies field names, types and defaults, and it is
  // what the ChildAllowed checks are asked about. The node that gets tested is created later by
  // the reader from the returned text.
  const TX3DNodeClass Class = NodesManager()->FindClassByX3DType(Type, X3D4);
  TX3DNode *Fresh = CreateX3DNode(Class);
  // Ownership passes to the caller through Samples. Each node created here, hosts included, must
  // be pushed, since nothing else frees it.
  Samples.push_back(Fresh);
  std::string Body;
  // Collects pairs of name and value, for example " maxParticles 7". Fields with an empty answer
  // are skipped and so keep their defaults in the file.
  for (Integer I = 0; I < Fresh->FieldsCount(); ++I) {
    TX3DField &Field = *Fresh->Fields(I);
    const std::string Value = NonDefaultValue(Field);
    if (!Value.empty())
      Body += " " + Field.Name() + " " + Value;
  }
  const std::string Node = Type + " {" + Body + " }";
  if (TopLevel.FdChildren->ChildAllowed(Fresh))
    return Node;
  // Only one level of nesting is tried: a host has to be acceptable at the top level itself,
  // otherwise the next type is looked at. The first match in list order wins, so reordering the
  // list can move a node to another host.
  for (const std::string &HostType : ParsedOnlyTypes()) {
    TX3DNode *Host = CreateX3DNode(NodesManager()->FindClassByX3DType(HostType, X3D4));
    Samples.push_back(Host);
    if (!TopLevel.FdChildren->ChildAllowed(Host))
      continue;
    for (Integer I = 0; I < Host->FieldsCount(); ++I) {
      // At most one of the two casts succeeds, as a field holds either a single node or a list.
      // Single fields that are weak links are passed over. The child is written without brackets
      // in both cases, which classic encoding accepts for a list of one element.
      auto *SF = dynamic_cast<TSFNode *>(Host->Fields(I));
      auto *MF = dynamic_cast<TMFNode *>(Host->Fields(I));
      if ((SF && !SF->WeakLink() && SF->ChildAllowed(Fresh)) || (MF && MF->ChildAllowed(Fresh)))
        return HostType + " { " + Host->Fields(I)->Name() + " " + Node + " }";
    }
  }
  // A type that no host accepts is still written on its own at the top level, so it is not dropped
  // silently and the round trip test gets to judge it.
  return Node;
}

TEST(X3DParsedOnly, RegisteredAfterTheOtherComponentsInTheirOrder)
{
  const TNodesManager &M = *NodesManager();
  // 234 classes of the implemented components, then the 99 parsed-only ones.
  EXPECT_EQ(M.RegisteredCount(), 333);
  const std::vector<std::string> &Types = ParsedOnlyTypes();
  // Ties the list to the literal 99 used in the range check below. Being an assertion that stops
  // the test, it also protects the later indexing with Types[0].
  ASSERT_EQ(Types.size(), 99u);
  Integer First = -1;
  // Finds where the block begins by looking for the first name. First stays -1 if that name is not
  // registered, and the assertion after the loop then ends the test before the value is used as an
  // index.
  for (Integer I = 0; I < M.RegisteredCount(); ++I)
    if (X3DNodeClassType(M.Registered(I)) == Types[0])
      First = I;
  ASSERT_GE(First, 0);
  ASSERT_LE(First + 99, M.RegisteredCount());
  EXPECT_EQ(X3DNodeClassType(M.Registered(First - 1)), "ImageCubeMapTexture");
  // The types must be contiguous as well as ordered. GeoCoordinate, for instance, has index 6 in
  // the list and must be registered at First + 6; one extra class in between would shift all names
  // after it.
  for (size_t I = 0; I < Types.size(); ++I)
    EXPECT_EQ(X3DNodeClassType(M.Registered(First + Integer(I))), Types[I]);
  // The abstract types are not found by name, except the texture projector's.
  EXPECT_EQ(M.FindClassByX3DType("X3DLayerNode", X3D4), nullptr);
  EXPECT_EQ(M.FindClassByX3DType("X3DDamperNode", X3D4), nullptr);
  EXPECT_EQ(M.FindClassByX3DType("X3DRigidJointNode", X3D4), nullptr);
  // This name is itself an entry of ParsedOnlyTypes, so the lookup has to succeed for the round
  // trip test to be able to create a sample of it.
  EXPECT_NE(M.FindClassByX3DType("X3DTextureProjectorNode", X3D4), nullptr);
}

TEST(X3DParsedOnly, OneFileWithEveryTypeRoundTripsThroughXml)
{
  // An empty file is loaded just to obtain a root node, whose children field tells NodeText which
  // classes may stand at the top level.
  TRoot TopLevel(LoadX3DClassicFromString("#X3D V4.0 utf8\n", "file:///parsed/empty.x3dv"));
  std::vector<TX3DNode *> Samples;
  std::string Source = "#X3D V4.0 utf8\nPROFILE Full\n";
  for (const std::string &Type : ParsedOnlyTypes())
    Source += NodeText(Type, Samples, *TopLevel) + "\n";
  // The samples are released only after the whole source text is complete. Each pointer occurs
  // once in the vector, because NodeText pushes newly created nodes only.
  for (TX3DNode *N : Samples)
    N->FreeIfUnused();

  // Opened after the samples are gone and before the first load, so it covers both loads and the
  // saves between them. Comparing with an empty vector, and not just checking the size, makes a
  // failure print the warnings.
  TLogCapture Log;
  TRoot First(LoadX3DClassicFromString(Source, "file:///parsed/a.x3dv"));
  EXPECT_EQ(Log.Warnings(), std::vector<std::string>{});
  // Both texts come from the same graph. The classic one is the reference, and the XML one is
  // loaded again and saved as classic, so any difference between the two classic texts arose on
  // the way through XML.
  const std::string Classic1 = SaveText(*First, "model/x3d+vrml");
  const std::string Xml = SaveText(*First, "model/x3d+xml");
  TRoot Second(LoadX3DXmlFromString(Xml, "file:///parsed/a.x3d"));
  EXPECT_EQ(Log.Warnings(), std::vector<std::string>{});
  const std::string Classic2 = SaveText(*Second, "model/x3d+vrml");
  EXPECT_EQ(Classic1, Classic2);
  // Every type is in the file written back, with a value set in it.
  for (const std::string &Type : ParsedOnlyTypes())
    EXPECT_NE(Classic2.find(Type + " {"), std::string::npos) << Type;
  // Equality of the two texts would not reveal a value lost already in the first load, as it would
  // be absent from both. These two checks look for values known to differ from the defaults: 7
  // against 200 particles, and networkReader against the stand-alone mode.
  EXPECT_NE(Classic2.find("maxParticles 7"), std::string::npos);
  EXPECT_NE(Classic2.find("networkMode \"networkReader\""), std::string::npos);
}

TEST(X3DParsedOnly, UnknownOrLowerCaseEnumeratedNameIsKeptAndWrittenBack)
{
  struct TCase {
    const char *Value;
    TPickSensorRange Expected;
  };
  // The lower-case and the unknown name both read as prClosest and give one warning each, while
  // ALL is matched exactly and gives none. In all three cases the text from the file must survive.
  for (const TCase &C : {TCase{"closest", prClosest}, TCase{"NEAREST", prClosest}, TCase{"ALL", prAll}}) {
    SCOPED_TRACE(C.Value);
    TLogCapture Log;
    TRoot Root(LoadX3DClassicFromString(
        std::string("#X3D V4.0 utf8\nPROFILE Full\nDEF P PointPickSensor { sortOrder \"") + C.Value +
            "\" }\n",
        "file:///parsed/enum.x3dv"));
    auto *P = dynamic_cast<TPointPickSensorNode *>(
        Root->TryFindNodeByName(TPointPickSensorNode::StaticClass(), "P", false));
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->SortOrder(), C.Expected);
    // The captured log spans the load and the call of SortOrder, and the count is taken before
    // saving.
    EXPECT_EQ(Log.Warnings().size(), std::string(C.Value) == "ALL" ? 0u : 1u);
    // The original spelling is expected in the output, so "closest" must not turn into "CLOSEST"
    // even though the property reports the corresponding enumeration value.
    const std::string Written = SaveText(*Root, "model/x3d+xml");
    EXPECT_NE(Written.find(std::string("sortOrder=\"") + C.Value + "\""), std::string::npos) << Written;
  }
}

/* Collects the active children of a node. */
struct TCollector {
  std::vector<std::string> Names;
  // Returning null lets the enumeration go on to the next child, which is why the tests can expect
  // several names from one call.
  void *Visit(TX3DNode *, TX3DNode *Child)
  {
    Names.push_back(Child->X3DName());
    return nullptr;
  }
};

// The result holds direct children only, in the order of enumeration and with repeats kept. For a
// LayerSet it names the layers but not the shapes inside them. The collector is a local whose
// address is bound into the callback, so the callback must not be used after this function
// returns.
std::vector<std::string> ActiveChildren(TX3DNode &Node)
{
  TCollector C;
  Node.EnumerateActiveChildren(TEnumerateChildrenFunction::Method<&TCollector::Visit>(&C));
  return C.Names;
}

using TNames = std::vector<std::string>;

TEST(X3DParsedOnly, LayerSetPicksLayersByOrderAndLayerShowsChildrenWhileVisible)
{
  TRoot Root(LoadX3DClassicFromString("#X3D V4.0 utf8\n"
                                      "DEF S LayerSet { layers [\n"
                                      "  DEF L1 Layer { children [ DEF A Shape { } DEF B Group { } ] }\n"
                                      "  DEF L2 Layer { visible FALSE children DEF C Shape { } }\n"
                                      "  DEF L3 LayoutLayer { children DEF D Shape { } } ] }\n",
                                      "file:///parsed/layers.x3dv"));
  auto *S = dynamic_cast<TLayerSetNode *>(Root->TryFindNodeByName(TLayerSetNode::StaticClass(), "S", false));
  auto *L1 = dynamic_cast<TLayerNode *>(Root->TryFindNodeByName(TLayerNode::StaticClass(), "L1", false));
  auto *L2 = dynamic_cast<TLayerNode *>(Root->TryFindNodeByName(TLayerNode::StaticClass(), "L2", false));
  auto *L3 = Root->TryFindNodeByName(TLayoutLayerNode::StaticClass(), "L3", false);
  ASSERT_TRUE(S && L1 && L2 && L3);
  EXPECT_EQ(ActiveChildren(*S), TNames{}); // the default order [ 0 ] picks nothing
  struct TCase {
    std::vector<Integer> Order;
    TNames Expected;
  };
  // Order values count from 1: { 2, 1 } gives L2 and then L1. A repeated number gives the layer
  // twice, and numbers outside 1 to 3, here 4, -1 and 0, are skipped without a replacement. L2 is
  // listed although its visible field is FALSE, since that field affects the layer's own children
  // and not its selection by the set.
  const TCase Cases[] = {{{2, 1}, {"L2", "L1"}}, {{1, 1}, {"L1", "L1"}}, {{4, -1, 0}, {}}, {{3}, {"L3"}}};
  for (const TCase &C : Cases) {
    S->SetOrder(std::span<const std::int32_t>(C.Order));
    EXPECT_EQ(ActiveChildren(*S), C.Expected);
  }
  EXPECT_EQ(ActiveChildren(*L1), (TNames{"A", "B"}));
  // With visible FALSE from the file the layer enumerates nothing. Once it is set to TRUE the same
  // node gives C, so the answer follows the current field value and not the state at loading.
  EXPECT_EQ(ActiveChildren(*L2), TNames{});
  L2->SetVisible(true);
  EXPECT_EQ(ActiveChildren(*L2), TNames{"C"});
  EXPECT_EQ(ActiveChildren(*L3), TNames{}); // a LayoutLayer has none
}

TEST(X3DParsedOnly, GroupingNodesEnumerateTheirChildrenAsGroupDoes)
{
  // Group is part of the list as the reference for the others. The sensor next to the shape shows
  // that children are enumerated whatever their kind.
  for (const char *Type : {"PickableGroup", "GeoTransform", "EspduTransform", "Group"}) {
    SCOPED_TRACE(Type);
    TRoot Root(LoadX3DClassicFromString(std::string("#X3D V4.0 utf8\nDEF G ") + Type +
                                            " { children [ DEF A Shape { } DEF B TouchSensor { } ] }\n",
                                        "file:///parsed/group.x3dv"));
    TX3DNode *G = Root->TryFindNodeByName(TX3DNode::StaticClass(), "G", false);
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(ActiveChildren(*G), (TNames{"A", "B"}));
  }
}

TEST(X3DParsedOnly, ChangeKindsOfTheirFields)
{
  struct TCase {
    const char *Type;
    const char *Field;
    TX3DChange Expected;
  };
  const TCase Cases[] = {
      {"EspduTransform", "translation", chVisibleNonGeometry},
      {"RigidBody", "mass", chVisibleNonGeometry},
      {"SpatialSound", "distanceModel", chVisibleNonGeometry},
      {"VolumeData", "dimensions", chVisibleNonGeometry},
      {"GeoElevationGrid", "yScale", chGeometry},
      {"GeoElevationGrid", "height", chGeometry},
      {"GeoMetadata", "url", chNone},
      {"GeoMetadata", "data", chNone},
      // Layer and LayerSet change what is traversed: a full change.
      {"Layer", "visible", chEverything},
      {"Layer", "children", chEverything},
      {"LayerSet", "order", chEverything},
      {"LayerSet", "layers", chEverything},
      // Inherited fields keep the kinds of their bases.
      {"GeoTransform", "children", chGroupChildren},
      {"RigidBody", "metadata", chNone},
  };
  // The change kind is a property of the field itself, so these nodes are created without a scene
  // or an owner and freed by hand at the end of each pass.
  for (const TCase &C : Cases) {
    SCOPED_TRACE(std::string(C.Type) + "." + C.Field);
    TX3DNode *N = CreateX3DNode(NodesManager()->FindClassByX3DType(C.Type, X3D4));
    ASSERT_NE(N->FieldByName(C.Field), nullptr);
    EXPECT_EQ(N->FieldByName(C.Field)->ChangeKind(), C.Expected);
    N->FreeIfUnused();
  }
  // In a scene, a Layer's visible reports the full change.
  TTestScene Scene;
  // The layer is attached to the scene before its field changes, because the scene can record only
  // what is reported to it. Exactly one entry is expected, made of the field name, a colon and the
  // description of the change.
  TX3DNodeOwner<TLayerNode> Layer(TLayerNode::Create("L"));
  Layer->SetScene(&Scene);
  Layer->SetVisible(false);
  EXPECT_EQ(Scene.Changes,
            (std::vector<std::string>{std::string("visible:") + ChangeDescription(chEverything)}));
  // Detaches the node while the scene still exists. The same is done at the end of the route test.
  Layer->SetScene(nullptr);
}

TEST(X3DParsedOnly, RouteThroughExposedFieldsOfParsedOnlyNodes)
{
  TTestScene Scene;
  TX3DNodeOwner<TGeoTransformNode> From(TGeoTransformNode::Create("From"));
  TX3DNodeOwner<TRigidBodyNode> Body(TRigidBodyNode::Create("Body"));
  TX3DNodeOwner<TTextureProjectorNode> To(TTextureProjectorNode::Create("To"));
  for (TX3DNode *N : std::initializer_list<TX3DNode *>{From.get(), Body.get(), To.get()})
    N->SetScene(&Scene);
  // The two routes form a chain: translation of From goes to position of Body, and the output
  // event of position goes on to location of To. They are declared after the nodes and are
  // therefore destroyed before them.
  TX3DRoute R1, R2;
  R1.SetSourceNodeAndEvent(From.get(), From->FdTranslation->EventOut());
  R1.SetDestinationNodeAndEvent(Body.get(), Body->FdPosition->EventIn());
  R2.SetSourceNodeAndEvent(Body.get(), Body->FdPosition->EventOut());
  R2.SetDestinationNodeAndEvent(To.get(), To->FdLocation->EventIn());
  // One assignment has to pass through both routes. The middle node must send its own output event
  // after receiving the value, otherwise Body would hold 1 2 3 but To would not.
  From->SetTranslation(TVector3(1, 2, 3));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Body->Position(), TVector3(1, 2, 3)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(To->Location(), TVector3(1, 2, 3)));
  for (TX3DNode *N : std::initializer_list<TX3DNode *>{From.get(), Body.get(), To.get()})
    N->SetScene(nullptr);
}

TEST(X3DParsedOnly, OwnBehaviourOfGeospatialAndDisNodes)
{
  // The grid gets a complete 2 by 2 set of heights, so the empty results expected further down
  // come from the node's behaviour and not from lack of data.
  TRoot Root(LoadX3DClassicFromString("#X3D V4.0 utf8\n"
                                      "DEF C GeoCoordinate { point [ 1 2 3, 4 5 6, 7 8 9 ] }\n"
                                      "Shape { geometry DEF E GeoElevationGrid { xDimension 2 zDimension 2 "
                                      "height [ 1 2 3 4 ] solid FALSE } }\n"
                                      "DEF M GeoMetadata { }\n"
                                      "DISEntityManager { children DEF D DISEntityTypeMapping { } }\n",
                                      "file:///parsed/geo.x3dv"));
  auto *C = dynamic_cast<TGeoCoordinateNode *>(
      Root->TryFindNodeByName(TGeoCoordinateNode::StaticClass(), "C", false));
  ASSERT_NE(C, nullptr);
  // The nine numbers form three points, and the count is in points, not in single numbers.
  EXPECT_EQ(C->CoordCount(), 3);

  auto *E = dynamic_cast<TGeoElevationGridNode *>(
      Root->TryFindNodeByName(TGeoElevationGridNode::StaticClass(), "E", false));
  ASSERT_NE(E, nullptr);
  TX3DGraphTraverseState State;
  // The grid keeps its heights as data but yields no geometry: both boxes are empty and the vertex
  // and triangle counts are zero. Callers must be able to cope with an empty box from this node.
  EXPECT_TRUE(E->LocalBoundingBox(State, nullptr, nullptr).IsEmpty());
  EXPECT_TRUE(E->BoundingBox(State, nullptr, nullptr).IsEmpty());
  EXPECT_EQ(E->VerticesCount(State, nullptr, nullptr), 0u);
  EXPECT_EQ(E->TrianglesCount(State, nullptr, nullptr), 0u);
  // SolidField has to return the very field the node declares, not a copy, so the FALSE read from
  // the file is visible through it.
  ASSERT_EQ(E->SolidField(), E->FdSolid);
  EXPECT_FALSE(E->SolidField()->Value());

  for (const char *Name : {"M", "D"}) {
    TX3DNode *N = Root->TryFindNodeByName(TX3DNode::StaticClass(), Name, false);
    ASSERT_NE(N, nullptr);
    EXPECT_NE(N->FindFunctionality(TUrlFunctionality::StaticClass()), nullptr) << Name;
  }
  // A node without the URL functionality serves as the contrast, showing that the lookup returns
  // null where it is absent and does not succeed for every type.
  TX3DNodeOwner<TGeoLocationNode> Other(TGeoLocationNode::Create("O"));
  EXPECT_EQ(Other->FindFunctionality(TUrlFunctionality::StaticClass()), nullptr);
}

TEST(X3DParsedOnly, BoundGeoViewpointStandsAtItsPosition)
{
  TRoot Root(LoadX3DClassicFromString("#X3D V4.0 utf8\nDEF V GeoViewpoint { position 1 2 3 }\n",
                                      "file:///parsed/viewpoint.x3dv"));
  auto *V = dynamic_cast<TGeoViewpointNode *>(
      Root->TryFindNodeByName(TGeoViewpointNode::StaticClass(), "V", false));
  ASSERT_NE(V, nullptr);
  TVector3 Position, Direction, Up, GravityUp;
  // The three numbers are used as plain local coordinates, without any geographic conversion, and
  // the default orientation looks along negative Z.
  V->GetView(TMatrix4::Identity(), Position, Direction, Up, GravityUp);
  EXPECT_TRUE(TVector3::PerfectlyEquals(Position, TVector3(1, 2, 3)));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Direction, TVector3(0, 0, -1)));
  EXPECT_EQ(V->ProjectionType(), ptPerspective);
  // The camera field is not a field of the node: files keep the declared SFVec3d.
  EXPECT_EQ(V->FieldByName("position"), V->FdPosition);
  EXPECT_NE(SaveText(*Root, "model/x3d+vrml").find("position 1 2 3"), std::string::npos);

  // A value sent to the camera position stays until the declared position changes.
  V->SetPosition(TVector3(5, 6, 7));
  // Shows one direction of the link between the two fields: SetPosition changes the camera
  // position, here to 5 6 7. The next step shows the other, where a new declared value replaces
  // it. The declared field is in double precision and the camera in single, but 100000 is exact in
  // both, so an exact comparison works.
  EXPECT_TRUE(TVector3::PerfectlyEquals(V->PositionField()->Value(), TVector3(5, 6, 7)));
  V->FdPosition->SetValue(TVector3Double(0, 0, 100000));
  EXPECT_TRUE(TVector3::PerfectlyEquals(V->PositionField()->Value(), TVector3(0, 0, 100000)));

  // A node created in code, with no file read and no field set, must already have its declared
  // default position in the camera field.
  TX3DNodeOwner<TGeoViewpointNode> Fresh(TGeoViewpointNode::Create("F"));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Fresh->PositionField()->Value(), TVector3(0, 0, 100000)));
}

TEST(X3DParsedOnly, DefaultsThatDifferFromTheirNeighbours)
{
  TX3DNodeOwner<TPositionDamperNode> Damper(TPositionDamperNode::Create(""));
  EXPECT_EQ(Damper->Tau(), 0);
  EXPECT_EQ(Damper->Order(), 0);
  TX3DNodeOwner<TEspduTransformNode> Espdu(TEspduTransformNode::Create(""));
  EXPECT_EQ(Espdu->Address(), "localhost");
  // Compared exactly with the double 0.1. A value that had passed through single precision would
  // differ and fail.
  EXPECT_EQ(Espdu->ReadInterval(), 0.1);
  EXPECT_EQ(Espdu->NetworkMode(), nmStandAlone);
  TX3DNodeOwner<TSpatialSoundNode> Sound(TSpatialSoundNode::Create(""));
  EXPECT_EQ(Sound->DistanceModel(), TDistanceModel::dmInverse);
  // The default is the rounded decimal 6.2832, not a full turn computed from pi, which is about
  // 6.283185. The gap of roughly 0.000015 is larger than the four units in the last place that
  // this comparison tolerates, so the two are told apart.
  EXPECT_FLOAT_EQ(Sound->ConeInnerAngle(), 6.2832f);
  TX3DNodeOwner<TParticleSystemNode> Particles(TParticleSystemNode::Create(""));
  EXPECT_EQ(Particles->GeometryType(), pgQuad);
  EXPECT_EQ(Particles->MaxParticles(), 200);
  TX3DNodeOwner<TRigidBodyCollectionNode> Bodies(TRigidBodyCollectionNode::Create(""));
  EXPECT_TRUE(TVector3::PerfectlyEquals(Bodies->Gravity(), TVector3(0, -9.8f, 0)));
  EXPECT_EQ(Bodies->Iterations(), 10);
}

} // namespace zelmar::x3d_parsed_only_test
