/*
 * Builds the fields and events of the abstract X3D node classes and supplies the behaviour that
 * concrete nodes inherit from them. Every CreateFieldsAndEvents runs its base version first, and
 * AfterCreate then attaches receivers to events that exist by that time. Plain setters send values
 * through the field, while the add, remove and clear calls of a group edit its children directly
 * and tell the scene themselves. In a traversal, BeforeTraverse of a group or shape prepares the
 * state on top of the stack for what lies below it, and AfterTraverse takes back the pushed state
 * or the shape's entries.
 */
#include "engine/x3d/nodes/x3d_nodes_abstract.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/timers.h"
#include "engine/math/boxes.h"
#include "engine/math/transformation.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_appearance.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_networking.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_vrml1.h"

namespace zelmar {

namespace {
// The position of a name is the number that Interpolation and SetInterpolation cast to and from
// TInterpolation, so the order here must follow that enum. The field is created with index 0,
// which makes LINEAR the default.
const char *const InterpolationNames[] = {"LINEAR", "STEP"};
} // namespace

namespace {
// Shading and SetShading cast between these positions and TShading. Inserting a name in the middle
// would shift the meaning of the later enum values.
const char *const ShadingNames[] = {"DEFAULT", "GOURAUD", "PHONG", "WIREFRAME"};
} // namespace

namespace {
// Ordered like TShapeCollision, for the casts in Collision and SetCollision.
const char *const ShapeCollisionNames[] = {"DEFAULT", "BOX", "NONE"};
} // namespace

// The second argument is the direct base and the third the X3D type name. The type name does not
// identify a class: TAbstractInternalGroupingNode carries the same X3DChildNode as
// TAbstractChildNode, and TAbstractCommonInterpolatorNode the same X3DInterpolatorNode as its
// base. Use the class itself to tell them apart.
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractNode, TX3DNode, "X3DNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractChildNode, TAbstractNode, "X3DChildNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractBindableNode, TAbstractChildNode, "X3DBindableNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractBackgroundNode, TAbstractBindableNode, "X3DBackgroundNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstract3DBackgroundNode, TAbstractBackgroundNode, "X3D3DBackgroundNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractInfoNode, TAbstractChildNode, "X3DInfoNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractInternalGroupingNode, TAbstractChildNode, "X3DChildNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractGroupingNode, TAbstractInternalGroupingNode, "X3DGroupingNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractInterpolatorNode, TAbstractChildNode, "X3DInterpolatorNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractCommonInterpolatorNode, TAbstractInterpolatorNode,
                                    "X3DInterpolatorNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractCubicBezierInterpolatorNode, TAbstractInterpolatorNode,
                                    "X3DCubicBezierInterpolator")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractProductStructureChildNode, TAbstractChildNode,
                                    "X3DProductStructureChildNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractScriptNode, TAbstractChildNode, "X3DScriptNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractSensorNode, TAbstractChildNode, "X3DSensorNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractEnvironmentalSensorNode, TAbstractSensorNode,
                                    "X3DEnvironmentalSensorNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractKeyDeviceSensorNode, TAbstractSensorNode,
                                    "X3DKeyDeviceSensorNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractNetworkSensorNode, TAbstractSensorNode, "X3DNetworkSensorNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractPointingDeviceSensorNode, TAbstractSensorNode,
                                    "X3DPointingDeviceSensorNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractDragSensorNode, TAbstractPointingDeviceSensorNode,
                                    "X3DDragSensorNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractTouchSensorNode, TAbstractPointingDeviceSensorNode,
                                    "X3DTouchSensorNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractSequencerNode, TAbstractChildNode, "X3DSequencerNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractShapeNode, TAbstractChildNode, "X3DShapeNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractSoundNode, TAbstractChildNode, "X3DSoundNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractTimeDependentNode, TAbstractChildNode, "X3DTimeDependentNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractSoundSourceNode, TAbstractTimeDependentNode,
                                    "X3DSoundSourceNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractTriggerNode, TAbstractChildNode, "X3DTriggerNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractMetadataNode, TAbstractNode, "X3DMetadataNode")

namespace {

/* The material node of an Appearance (its "material" field), else null. */
TX3DNode *AppearanceMaterial(TX3DNode *Node)
{
  // Callers pass an appearance field's value as it stands, so null and nodes of another class are
  // expected here and give null.
  if (!Node || !Node->ClassType()->InheritsFrom(TAppearanceNode::StaticClass()))
    return nullptr;
  // The cast also covers a lookup that gives null or a field of another kind, since dynamic_cast
  // of null is null.
  const auto *Material = dynamic_cast<TSFNode *>(Node->FieldByName("material", false));
  return Material ? Material->Value() : nullptr;
}

} // namespace

void TAbstractNode::CreateFieldsAndEvents()
{
  TX3DNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST_OF(
      FdMetadata, "metadata", TX3DFieldOnRequest::fkSFNode,
      X3DFieldWithChange(
          new TSFNode(&N, true, Name, ZELMAR_X3D_NODE_CLASSES(TAbstractMetadataNode::StaticClass())),
          chNone));
}

TAbstractMetadataNode *TAbstractNode::Metadata() const
{
  // Gives null both when the field is empty and when it holds a node that is no metadata node.
  return dynamic_cast<TAbstractMetadataNode *>(FdMetadata->Value());
}

void TAbstractNode::SetMetadata(TAbstractMetadataNode *Value)
{
  FdMetadata->Send(Value);
}

// Metadata -----------------------------------------------------------------------------------

namespace {

// Searches depth first and returns the first match in list order. With a set holding a, an inner
// set with b, and then another b, the key b gives the one in the inner set. A null Node fails both
// casts and gives null.
TAbstractMetadataNode *FindMetadataIn(TX3DNode *Node, const std::string &Key)
{
  // Sets are handled before the name test, so a set's own name is never compared with Key; only
  // the entries inside it can be found.
  if (auto *Set = dynamic_cast<TMetadataSetNode *>(Node)) {
    for (Integer I = 0; I < Set->FdValue->Count(); ++I)
      if (TAbstractMetadataNode *Found = FindMetadataIn(Set->FdValue->Items(I), Key))
        return Found;
    return nullptr;
  }
  auto *Metadata = dynamic_cast<TAbstractMetadataNode *>(Node);
  return Metadata != nullptr && Metadata->Name() == Key ? Metadata : nullptr;
}

/* The entry Key of class T: found, or made and added when absent; an entry of another
   class raises the setter's message (TypeWord: "Boolean", "String"...). */
template <class T> T *MetadataToSet(TAbstractNode &Node, const std::string &Key, const char *TypeWord)
{
  // The whole metadata tree is searched, so an entry nested in an inner set is reused instead of
  // being added a second time at the top.
  TAbstractMetadataNode *Found = Node.FindMetadata(Key);
  if (Found == nullptr) {
    T *Result = TX3DNode::CreateNode<T>("", "");
    // The name is the key that FindMetadata compares, so without it the next call for the same Key
    // would add another entry.
    Result->SetName(Key);
    Node.AddMetadata(Result);
    return Result;
  }
  if (auto *Result = dynamic_cast<T *>(Found))
    return Result;
  // An entry of another class is left untouched. After a string has been stored under a key,
  // storing an integer under the same key ends here rather than replacing the string.
  throw Exception(Format("Cannot add %s metadata with key \"%s\", there is already metadata of type %s",
                         {TypeWord, Key, Found->X3DType()}));
}

/* Item Index of List, grown with neutral items to hold it, set to Value. */
template <class TList, class TValue> void SetListItem(TList &List, Cardinal Index, const TValue &Value)
{
  // The index is widened before 1 is added, so the largest Cardinal does not wrap to 0 and skip
  // the growth. For example, index 3 on a list of one item gives 1 < 4, the list grows to 4 items,
  // and items 1 and 2 are fillers.
  if (List.Count() < static_cast<Int64>(Index) + 1)
    List.SetCount(static_cast<Int64>(Index) + 1);
  List[Index] = Value;
}

} // namespace

// Null when no entry has the key. The result still belongs to the metadata tree, so changing it
// changes this node's metadata.
TAbstractMetadataNode *TAbstractNode::FindMetadata(const std::string &Key) const
{
  return FindMetadataIn(FdMetadata->Value(), Key);
}

// A missing key, an entry of another class and an index past the end all give false, so the result
// alone does not tell a stored false from an absent one. Use FindMetadata where the difference
// matters.
bool TAbstractNode::MetadataBoolean(const std::string &Key, Cardinal Index) const
{
  auto *M = dynamic_cast<TMetadataBooleanNode *>(FindMetadata(Key));
  if (M == nullptr || Index >= M->FdValue->Items().Count())
    return false;
  return M->FdValue->Items()[Index];
}

// Falls back to 0 under the same conditions as MetadataBoolean. There is no conversion: a key
// stored as a double or a string also reads as 0.
Integer TAbstractNode::MetadataInteger(const std::string &Key, Cardinal Index) const
{
  auto *M = dynamic_cast<TMetadataIntegerNode *>(FindMetadata(Key));
  if (M == nullptr || Index >= M->FdValue->Items().Count())
    return 0;
  return M->FdValue->Items()[Index];
}

std::string TAbstractNode::MetadataString(const std::string &Key, Cardinal Index) const
{
  auto *M = dynamic_cast<TMetadataStringNode *>(FindMetadata(Key));
  // The comparison is made in Int64 so that a large Index is rejected as too big. Narrowing it
  // first could turn it negative and let it pass. The narrowing below is then harmless, because
  // Index is known to be less than the count.
  if (M == nullptr || static_cast<Int64>(Index) >= M->FdValue->Items().Count())
    return "";
  return M->FdValue->Items()[static_cast<Integer>(Index)];
}

// Reads both double and float entries, matching SetMetadataDouble, which may store into either. A
// float entry is widened and keeps its single-precision error: 0.1 stored that way reads back as
// about 0.100000001.
Double TAbstractNode::MetadataDouble(const std::string &Key, Cardinal Index) const
{
  TAbstractMetadataNode *Found = FindMetadata(Key);
  if (auto *D = dynamic_cast<TMetadataDoubleNode *>(Found)) {
    if (Index < D->FdValue->Items().Count())
      return D->FdValue->Items()[Index];
  } else if (auto *F = dynamic_cast<TMetadataFloatNode *>(Found)) {
    if (Index < F->FdValue->Items().Count())
      return F->FdValue->Items()[Index];
  }
  // Reached when the key is absent, the entry has neither class, or the index is past the end.
  return 0;
}

void TAbstractNode::SetMetadataBoolean(const std::string &Key, Cardinal Index, bool Value)
{
  // MetadataToSet runs before the list is touched, so a key of another type throws without any
  // change to the stored metadata.
  SetListItem(MetadataToSet<TMetadataBooleanNode>(*this, Key, "Boolean")->FdValue->Items(), Index, Value);
}

void TAbstractNode::SetMetadataInteger(const std::string &Key, Cardinal Index, Integer Value)
{
  SetListItem(MetadataToSet<TMetadataIntegerNode>(*this, Key, "Integer")->FdValue->Items(), Index, Value);
}

void TAbstractNode::SetMetadataString(const std::string &Key, Cardinal Index, const std::string &Value)
{
  // Repeats the grow-then-store steps of SetListItem because this list is written through
  // SetStrings rather than by assigning to an indexed item.
  TZelmarStringList &Items = MetadataToSet<TMetadataStringNode>(*this, Key, "String")->FdValue->Items();
  if (Items.Count() < static_cast<Int64>(Index) + 1)
    Items.SetCount(static_cast<Integer>(Index) + 1);
  Items.SetStrings(static_cast<Integer>(Index), Value);
}

void TAbstractNode::SetMetadataDouble(const std::string &Key, Cardinal Index, Double Value)
{
  // An existing float entry has to be caught here, since MetadataToSet would throw for it as an
  // entry of another class. The value is narrowed to fit and a warning follows on each such call.
  // A new key gets a double entry further down.
  if (auto *F = dynamic_cast<TMetadataFloatNode *>(FindMetadata(Key))) {
    SetListItem(F->FdValue->Items(), Index, static_cast<Single>(Value));
    WriteWarningUncategorized("Storing double-precision metadata in single-precision MetadataFloat, some "
                              "precision may be lost");
    return;
  }
  SetListItem(MetadataToSet<TMetadataDoubleNode>(*this, Key, "Double")->FdValue->Items(), Index, Value);
}

// Puts the node into the metadata set, making the set when there is none. From an empty field,
// adding a and then b gives a set of a and b; from a field holding a lone x, adding a gives a set
// of x and a. Names are not checked, so a second node with the same name is stored too, but
// FindMetadata keeps returning the earlier one.
void TAbstractNode::AddMetadata(TAbstractMetadataNode *MetadataNode)
{
  if (auto *Set = dynamic_cast<TMetadataSetNode *>(FdMetadata->Value())) {
    Set->FdValue->Add(MetadataNode);
    return;
  }
  auto *Set = TX3DNode::CreateNode<TMetadataSetNode>("", "");
  Set->SetName("ContainerForAllMetadataValues");
  // The former value goes in first, which keeps it ahead of the new node in lookups. It is also
  // held by the set before the field is pointed away from it.
  if (TX3DNode *Old = FdMetadata->Value())
    Set->FdValue->Add(Old);
  FdMetadata->SetValue(Set);
  Set->FdValue->Add(MetadataNode);
}

// Child and bindable nodes ---------------------------------------------------------------------

void TAbstractChildNode::CreateFieldsAndEvents()
{
  TAbstractNode::CreateFieldsAndEvents();
  SetDefaultContainerField(ZELMAR_X3D_NAME("children"));
}

// By default a child adds nothing to the state of its group. Pointing device sensors override this
// to enter themselves in the group's sensor list.
void TAbstractChildNode::GroupBeforeTraverse(TX3DGraphTraverseState &, bool &) {}

void TAbstractBindableNode::CreateFieldsAndEvents()
{
  TAbstractChildNode::CreateFieldsAndEvents();
  // The last argument separates input from output: set_bind is received by the node, while
  // bindTime and isBound are sent by it.
  EventSet_bind = AddEvent(new TSFBoolEvent(this, ZELMAR_X3D_NAME("set_bind"), true));
  EventBindTime = AddEvent(new TSFTimeEvent(this, ZELMAR_X3D_NAME("bindTime"), false));
  EventIsBound = AddEvent(new TSFBoolEvent(this, ZELMAR_X3D_NAME("isBound"), false));
}

// The node listens to its own isBound output. FIsBound therefore follows what was last sent
// through that event, and not what was asked for through set_bind or SetBound.
void TAbstractBindableNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  EventIsBound->AddNotification(TX3DEventReceive::Method<&TAbstractBindableNode::ReceiveIsBound>(this));
}

void TAbstractBindableNode::ReceiveIsBound(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  // The static_cast relies on isBound being a TSFBoolEvent, whose values are TSFBool fields.
  FIsBound = static_cast<const TSFBool &>(Value).Value();
}

// Stores the transformation the node is under and tells whether it differs from the stored one, so
// that a caller can act only on a real change. The matrix and the scale are compared separately
// and replaced together, which keeps the stored pair consistent.
bool TAbstractBindableNode::UpdateTransform(const TTransformation &Transformation)
{
  // The matrix is compared bit by bit. A change from 0.0 to -0.0 counts as a difference although
  // the numbers are equal, and an unchanged NaN counts as the same, where a comparison by value
  // would report a difference at every call.
  const bool Differs = std::memcmp(&Transformation.Transform, &FTransform, sizeof(TMatrix4)) != 0 ||
                       !(Transformation.Scale == FTransformScale);
  if (Differs) {
    FTransform = Transformation.Transform;
    FTransformScale = Transformation.Scale;
  }
  return Differs;
}

void TAbstractBindableNode::BeforeTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TAbstractChildNode::BeforeTraverse(StateStack);
  // Refreshes the stored transform at each visit, whatever the result of the comparison.
  UpdateTransform(StateStack.Top().Transformation);
}

// Only asks for binding, through the same set_bind event that a route in the scene would use.
// Without a scene nothing is sent and the call has no effect.
void TAbstractBindableNode::SetBound(bool Value)
{
  if (Scene() != nullptr)
    EventSet_bind->SendAtSceneTime(Value);
}

// Hands a received set_bind value to the stack, which decides what becomes bound. Returns false,
// with nothing changed, when Stack is not a bindable stack. Value must be a TSFBool, as set_bind
// delivers.
bool TAbstractBindableNode::PassSetBind(TObject *Stack, const TX3DField &Value)
{
  TX3DBindableStackBasic *Basic = TX3DEventsEngine::AsBindableStack(Stack);
  if (Basic == nullptr)
    return false;
  Basic->Set_Bind(this, static_cast<const TSFBool &>(Value).Value());
  return true;
}

void TAbstractBackgroundNode::AfterCreate()
{
  TAbstractBindableNode::AfterCreate();
  // This class listens to set_bind itself because the base class does not know which stack of the
  // scene its nodes belong to.
  EventSet_bind->AddNotification(TX3DEventReceive::Method<&TAbstractBackgroundNode::ReceiveSetBind>(this));
}

void TAbstractBackgroundNode::ReceiveSetBind(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  if (Scene() == nullptr)
    return;
  TObject *Stack = Scene()->BackgroundStack();
  // PassSetBind returns true only after AsBindableStack gave a non-null result for this same
  // Stack, so the second conversion can be dereferenced without a test.
  if (PassSetBind(Stack, Value))
    TX3DEventsEngine::AsBindableStack(Stack)->VisibleChangeNonGeometry();
}

TVector4 TAbstractBackgroundNode::TransformRotation() const
{
  TVector3 Translation, Scale;
  TVector4 Rotation;
  // The decomposition needs all three outputs. Translation and scale are dropped, so a caller
  // learns how the background is turned but not where it is or how large.
  MatrixDecompose(Transform(), Translation, Rotation, Scale);
  return Rotation;
}

void TAbstractBackgroundNode::CreateFieldsAndEvents()
{
  TAbstractBindableNode::CreateFieldsAndEvents();
  FdShaders = AddField(new TMFNode(this, true, ZELMAR_X3D_NAME("shaders"),
                                   ZELMAR_X3D_NODE_CLASSES(TAbstractShaderNode::StaticClass())),
                       chEverything);
  FdEffects = AddField(new TMFNode(this, false, ZELMAR_X3D_NAME("effects"),
                                   ZELMAR_X3D_NODE_CLASSES(TEffectNode::StaticClass())),
                       chEverything);
}

void TAbstractBackgroundNode::SetShaders(std::span<TX3DNode *const> Value)
{
  FdShaders->SendArray(Value);
}

void TAbstractBackgroundNode::SetEffects(std::span<TX3DNode *const> Value)
{
  FdEffects->SendArray(Value);
}

void TAbstractBackgroundNode::ListUsedExtensions(TZelmarStringList &List) const
{
  TAbstractBindableNode::ListUsedExtensions(List);
  ListExtensionField(List, *FdShaders);
  ListExtensionField(List, *FdEffects);
}

void TAbstract3DBackgroundNode::CreateFieldsAndEvents()
{
  TAbstractBackgroundNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdGroundAngle, "groundAngle",
      X3DAngleField(
          X3DFieldWithChange(new TMFFloat(&N, true, Name, std::initializer_list<Single>{}), chBackground)));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdGroundColor, "groundColor",
      X3DFieldWithChange(new TMFColor(&N, true, Name, std::initializer_list<TVector3>{}), chBackground));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdSkyAngle, "skyAngle",
      X3DAngleField(
          X3DFieldWithChange(new TMFFloat(&N, true, Name, std::initializer_list<Single>{}), chBackground)));
  // X3D pairs a list of colors with an angle list one shorter. The default of a single black color
  // and no angles is thus already a complete sky of one color, while the ground starts with no
  // colors at all.
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdSkyColor, "skyColor",
      X3DFieldWithChange(new TMFColor(&N, true, Name, {TVector3(0, 0, 0)}), chBackground));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdTransparency, "transparency",
      X3DNonnegativeField(X3DFieldWithChange(new TSFFloat(&N, true, Name, 0), chBackground)));
}

void TAbstract3DBackgroundNode::SetGroundAngle(std::span<const Single> Value)
{
  FdGroundAngle->SendArray(Value);
}

void TAbstract3DBackgroundNode::SetGroundAngle(const TSingleList &Value)
{
  FdGroundAngle->SendList(Value);
}

void TAbstract3DBackgroundNode::SetGroundColor(std::span<const TVector3> Value)
{
  FdGroundColor->SendArray(Value);
}

void TAbstract3DBackgroundNode::SetGroundColor(const TVector3List &Value)
{
  FdGroundColor->SendList(Value);
}

void TAbstract3DBackgroundNode::SetSkyAngle(std::span<const Single> Value)
{
  FdSkyAngle->SendArray(Value);
}

void TAbstract3DBackgroundNode::SetSkyAngle(const TSingleList &Value)
{
  FdSkyAngle->SendList(Value);
}

void TAbstract3DBackgroundNode::SetSkyColor(std::span<const TVector3> Value)
{
  FdSkyColor->SendArray(Value);
}

void TAbstract3DBackgroundNode::SetSkyColor(const TVector3List &Value)
{
  FdSkyColor->SendList(Value);
}

Single TAbstract3DBackgroundNode::Transparency() const
{
  return FdTransparency->Value();
}

void TAbstract3DBackgroundNode::SetTransparency(Single Value)
{
  FdTransparency->Send(Value);
}

// There is no neutral answer here: a concrete background must override this, and a call that
// reaches the base raises.
TAbstractTextureNode *TAbstract3DBackgroundNode::Texture(TBackgroundSide) const
{
  RaiseAbstract("Texture");
}

// With true, changes that the group makes to the state end with the group. A derived class that
// returns false gets no pushed state, so its transform and sensors stay in the state that the
// nodes after it use.
bool TAbstractInternalGroupingNode::SeparateGroup() const
{
  return true;
}

// Enters Node in the sensor list of State. The first sensor of a group replaces the list already
// there, and later ones join it: with sensor A in an outer group and B and C in an inner one, the
// inner list becomes B and C. An inner group without sensors keeps the list it found.
// SensorListStarted must be false at the start of each group and then be passed on unchanged.
void AddPointingDeviceSensor(TX3DNode *Node, TX3DGraphTraverseState &State, bool &SensorListStarted)
{
  TPointingDeviceSensorList &Sensors = State.PointingDeviceSensors();
  if (!SensorListStarted) {
    Sensors.Clear();
    // The transformation is recorded once per list, so all sensors of one group share the same
    // one.
    Sensors.Transformation = State.Transformation;
    SensorListStarted = true;
  }
  Sensors.Add(Node);
}

namespace {
/* Offers every active child of a group the group's state (GroupBeforeTraverse). */
struct TGroupChildrenPrePass {
  // Borrowed from the state stack for the length of the pre-pass; it is not owned.
  TX3DGraphTraverseState *State;
  // False until the first sensor of this group has replaced the list; AddPointingDeviceSensor sets
  // it.
  bool SensorListStarted;

  void *Handle(TX3DNode *, TX3DNode *Child)
  {
    if (auto *ChildNode = dynamic_cast<TAbstractChildNode *>(Child))
      ChildNode->GroupBeforeTraverse(*State, SensorListStarted);
    // A non-null result would end the enumeration, and every child has to be offered the state.
    return nullptr;
  }
};
} // namespace

// Prepares the state for the children: isolate it, apply the group's transform, then collect the
// sensors. The order matters, because the sensor list copies the transformation and must get the
// one that already includes this group.
void TAbstractInternalGroupingNode::BeforeTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TAbstractChildNode::BeforeTraverse(StateStack);
  const bool Separated = SeparateGroup();
  // Remembers the decision for AfterTraverse, which must pop exactly when this call pushed, even
  // if SeparateGroup would answer differently by then.
  SetNodeClassFlag(ncWasSeparated, Separated);
  if (Separated)
    StateStack.Push();
  // Taken after the push, so that the changes below go to the pushed state and not to the one the
  // parent goes on using.
  TX3DGraphTraverseState &State = StateStack.Top();
  if (TTransformFunctionality *Transform = TransformFunctionality())
    Transform->ApplyTransform(State.Transformation);

  /* The children pre-pass keeps its state on the stack of this call, so a nested
     traversal of the same node has its own. */
  TGroupChildrenPrePass PrePass{&State, false};
  // An anchor acts as a sensor for its own children. It is entered before the pre-pass and so
  // comes first in the list, with any sensors among the children joining after it.
  if (dynamic_cast<TAnchorNode *>(this))
    AddPointingDeviceSensor(this, State, PrePass.SensorListStarted);
  EnumerateActiveChildren(TEnumerateChildrenFunction::Method<&TGroupChildrenPrePass::Handle>(&PrePass));
}

void TAbstractInternalGroupingNode::AfterTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  // Undoes BeforeTraverse in reverse: the push came after the base call there, so the pop comes
  // before it here.
  if (NodeClassFlag(ncWasSeparated))
    StateStack.Pop();
  TAbstractChildNode::AfterTraverse(StateStack);
}

namespace {
/* The explicit box, its display and the visibility of a grouping node. */
class TAbstractGroupingNodeBoundedFunctionality : public TBoundedNodeFunctionality {
  ZELMAR_NODE_FUNCTIONALITY_CLASS(TAbstractGroupingNodeBoundedFunctionality, TBoundedNodeFunctionality)
public:
  TBox3D BBox() const override { return Group()->BBox(); }
  bool BBoxDisplay() const override { return Group()->BboxDisplay(); }
  bool Visible() const override { return Group()->Visible(); }

private:
  // The cast holds because this class is local to this source and is created only in
  // TAbstractGroupingNode::AfterCreate, with the grouping node as its parent.
  TAbstractGroupingNode *Group() const { return static_cast<TAbstractGroupingNode *>(Parent()); }
};
} // namespace

void TAbstractGroupingNode::CreateFieldsAndEvents()
{
  TAbstractInternalGroupingNode::CreateFieldsAndEvents();
  // Both events are registered as requests only. MakeAddChildren and MakeRemoveChildren build
  // them, so until then the pointers FEventAddChildren and FEventRemoveChildren are null.
  AddEventOnRequest(AddChildrenRequest);
  AddEventOnRequest(RemoveChildrenRequest);
  // The children field accepts TAbstractGeometryNode_1 nodes beside child nodes, which is wider
  // than what the addChildren and removeChildren events let through.
  ZELMAR_X3D_FIELD_ON_REQUEST_OF(
      FdChildren, "children", TX3DFieldOnRequest::fkMFNode,
      X3DFieldWithChange(new TMFNode(&N, true, Name,
                                     ZELMAR_X3D_NODE_CLASSES(TAbstractChildNode::StaticClass(),
                                                             TAbstractGeometryNode_1::StaticClass())),
                         chGroupChildren));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdBboxCenter, "bboxCenter",
      X3DFieldWithChange(new TSFVec3f(&N, false, Name, TVector3(0, 0, 0)), chVisibleNonGeometry));
  // In X3D a size of -1 -1 -1 means that no explicit box is given. A default of 0 0 0 would
  // instead describe a box shrunk to the center point.
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdBboxSize, "bboxSize",
      X3DFieldWithChange(new TSFVec3f(&N, false, Name, TVector3(-1, -1, -1)), chVisibleNonGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST_ALSO(FdVisible, "visible", "render", 0,
                                   X3DFieldWithChange(new TSFBool(&N, true, Name, true), chShapeTreeVisible));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdBboxDisplay, "bboxDisplay",
                              X3DFieldWithChange(new TSFBool(&N, true, Name, false), chVisibleNonGeometry));
}

void TAbstractGroupingNode::AfterCreate()
{
  TAbstractInternalGroupingNode::AfterCreate();
  AddFunctionality(std::make_unique<TAbstractGroupingNodeBoundedFunctionality>(this));
}

const TX3DEventOnRequest TAbstractGroupingNode::AddChildrenRequest{"addChildren",
                                                                   &TAbstractGroupingNode::MakeAddChildren};
const TX3DEventOnRequest TAbstractGroupingNode::RemoveChildrenRequest{
    "removeChildren", &TAbstractGroupingNode::MakeRemoveChildren};

namespace {
/* The input event Name of Group, received by Receive and remembered in Slot. */
TX3DEvent *MakeChildrenEvent(TAbstractGroupingNode &Group, const char *Name, const TX3DEventReceive &Receive,
                             TMFNodeEvent *&Slot)
{
  // The unique_ptr frees the event if adding the receiver throws. After the release the caller
  // owns the event, and Slot is only a second, non-owning pointer to it.
  auto Event = std::make_unique<TMFNodeEvent>(&Group, Name, true);
  Event->AddNotification(Receive);
  Slot = Event.get();
  return Event.release();
}
} // namespace

TX3DEvent *TAbstractGroupingNode::MakeAddChildren(TX3DNode &Node)
{
  // The cast is valid because the request is registered by
  // TAbstractGroupingNode::CreateFieldsAndEvents, so Node is a grouping node.
  auto &Group = static_cast<TAbstractGroupingNode &>(Node);
  return MakeChildrenEvent(Group, "addChildren",
                           TX3DEventReceive::Method<&TAbstractGroupingNode::ReceiveAddChildren>(&Group),
                           Group.FEventAddChildren);
}

TX3DEvent *TAbstractGroupingNode::MakeRemoveChildren(TX3DNode &Node)
{
  auto &Group = static_cast<TAbstractGroupingNode &>(Node);
  return MakeChildrenEvent(Group, "removeChildren",
                           TX3DEventReceive::Method<&TAbstractGroupingNode::ReceiveRemoveChildren>(&Group),
                           Group.FEventRemoveChildren);
}

// Fetching the event by index is done for its side effect: it makes the event through
// MakeAddChildren, which fills the pointer returned here. Later calls find the pointer set and
// skip the lookup by name.
TMFNodeEvent *TAbstractGroupingNode::EventAddChildren() const
{
  if (!FEventAddChildren)
    Events(IndexOfEvent("addChildren"));
  return FEventAddChildren;
}

TMFNodeEvent *TAbstractGroupingNode::EventRemoveChildren() const
{
  if (!FEventRemoveChildren)
    Events(IndexOfEvent("removeChildren"));
  return FEventRemoveChildren;
}

// Visits what the base class enumerates first and then the children in list order, skipping null
// items. A non-null result from Func stops the walk and is passed back, which lets Func be used
// for searching.
void *TAbstractGroupingNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  if (void *Result = TAbstractInternalGroupingNode::EnumerateActiveChildren(Func))
    return Result;
  for (Integer I = 0; I < FdChildren->Count(); ++I)
    if (TX3DNode *Child = FdChildren->Items(I))
      if (void *Result = Func(this, Child))
        return Result;
  return nullptr;
}

void TAbstractGroupingNode::AddChildren(TX3DNode *Child, bool AllowDuplicates)
{
  TX3DNode *const Children[] = {Child};
  AddChildrenList(Children, AllowDuplicates);
}

// Appends the nodes in order and then notifies the scene once for the whole batch, so adding many
// children this way costs one notification and not one for each child. An empty span returns
// before the scene is told anything.
void TAbstractGroupingNode::AddChildrenList(std::span<TX3DNode *const> Children, bool AllowDuplicates)
{
  if (Children.empty())
    return;
  for (TX3DNode *Child : Children)
    if (AllowDuplicates || !FdChildren->Contains(Child))
      FdChildren->Add(Child);
  // The change kind is given explicitly as an addition. Removal has no such special kind and goes
  // through ChangedField.
  if (Scene())
    Scene()->InternalChangedField(*FdChildren, chGroupChildrenAdd);
}

void TAbstractGroupingNode::RemoveChildren(TX3DNode *Child)
{
  TX3DNode *const Children[] = {Child};
  RemoveChildrenList(Children);
}

void TAbstractGroupingNode::RemoveChildrenList(std::span<TX3DNode *const> Children)
{
  if (Children.empty())
    return;
  // Must come before the removal, because taking a node out of the list may free it, and the scene
  // has to be warned while the nodes still exist.
  if (Scene())
    Scene()->BeforeNodesFree();
  for (TX3DNode *Child : Children)
    FdChildren->Remove(Child);
  if (Scene())
    Scene()->ChangedField(*FdChildren);
}

// Differs from removing the children one by one in reporting ChangedAll, a change of the whole
// scene. The early return spares an already empty group that notification.
void TAbstractGroupingNode::ClearChildren()
{
  if (FdChildren->Count() == 0)
    return;
  if (Scene())
    Scene()->BeforeNodesFree();
  FdChildren->Clear();
  if (Scene())
    Scene()->ChangedAll();
}

// Turns an event value into a list of nodes, all or nothing. With three items of which the second
// is no child node, the first is collected, then dropped again, and false is returned, so no part
// of the event takes effect. An empty list is valid and gives true.
bool TAbstractGroupingNode::EventValueToChildren(const TX3DField &Value, std::vector<TX3DNode *> &Children)
{
  Children.clear();
  const auto *List = dynamic_cast<const TMFNode *>(&Value);
  if (!List)
    return false;
  for (Integer I = 0; I < List->Count(); ++I) {
    TX3DNode *Child = List->Items(I);
    // A null item fails this cast as well and rejects the event.
    if (!dynamic_cast<TAbstractChildNode *>(Child)) {
      WriteWarning("X3D",
                   "Node on addChildren or removeChildren list is not a TAbstractChildNode, ignoring event");
      Children.clear();
      return false;
    }
    Children.push_back(Child);
  }
  return true;
}

void TAbstractGroupingNode::ReceiveAddChildren(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  std::vector<TX3DNode *> Children;
  // The nodes were copied to a vector, so editing the children does not disturb the loop over them
  // even if Value is the children field itself. Nodes already in the group are skipped, as X3D
  // expects of addChildren.
  if (EventValueToChildren(Value, Children))
    AddChildrenList(Children, false);
}

void TAbstractGroupingNode::ReceiveRemoveChildren(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
{
  std::vector<TX3DNode *> Children;
  if (EventValueToChildren(Value, Children))
    RemoveChildrenList(Children);
}

// Passes the given list on through the field, in contrast to AddChildrenList. Duplicates are not
// looked for here.
void TAbstractGroupingNode::SetChildren(std::span<TX3DNode *const> Value)
{
  FdChildren->SendArray(Value);
}

bool TAbstractGroupingNode::Visible() const
{
  return FdVisible->Value();
}

void TAbstractGroupingNode::SetVisible(bool Value)
{
  FdVisible->Send(Value);
}

bool TAbstractGroupingNode::BboxDisplay() const
{
  return FdBboxDisplay->Value();
}

void TAbstractGroupingNode::SetBboxDisplay(bool Value)
{
  FdBboxDisplay->Send(Value);
}

TBox3D TAbstractGroupingNode::BBox() const
{
  // Built from the two fields at each call. With the default size of -1 -1 -1 it is FromCenterSize
  // that decides what box results.
  return TBox3D::FromCenterSize(FdBboxCenter->Value(), FdBboxSize->Value());
}

// The box is split into two fields that are sent one after the other. A box from 0 0 0 to 2 4 6 is
// sent as center 1 2 3 and size 2 4 6. Whoever reacts to the center change still sees the old
// size.
void TAbstractGroupingNode::SetBBox(const TBox3D &Value)
{
  TVector3 Center, Size;
  Value.ToCenterSize(Center, Size);
  FdBboxCenter->Send(Center);
  FdBboxSize->Send(Size);
}

void TAbstractInterpolatorNode::CreateFieldsAndEvents()
{
  TAbstractChildNode::CreateFieldsAndEvents();
  EventSet_fraction = AddEvent(new TSFFloatEvent(this, ZELMAR_X3D_NAME("set_fraction"), true));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdKey, "key",
      X3DFieldWithChange(new TMFFloat(&N, true, Name, std::initializer_list<Single>{}), chNone));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdInterpolation, "interpolation",
      X3DFieldWithChange(new TSFStringEnum(&N, true, Name, InterpolationNames, 0), chNone));
}

void TAbstractInterpolatorNode::SetKey(std::span<const Single> Value)
{
  FdKey->SendArray(Value);
}

void TAbstractInterpolatorNode::SetKey(const TSingleList &Value)
{
  FdKey->SendList(Value);
}

TInterpolation TAbstractInterpolatorNode::Interpolation() const
{
  return static_cast<TInterpolation>(FdInterpolation->EnumValue());
}

void TAbstractInterpolatorNode::SetInterpolation(TInterpolation Value)
{
  FdInterpolation->SendEnumValue(static_cast<Integer>(Value));
}

void TAbstractCubicBezierInterpolatorNode::CreateFieldsAndEvents()
{
  TAbstractInterpolatorNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdControlPoints, "controlPoints",
      X3DFieldWithChange(new TMFVec4f(&N, true, Name, std::initializer_list<TVector4>{}),
                         chVisibleNonGeometry));
}

void TAbstractCubicBezierInterpolatorNode::SetControlPoints(std::span<const TVector4> Value)
{
  FdControlPoints->SendArray(Value);
}

void TAbstractCubicBezierInterpolatorNode::SetControlPoints(const TVector4List &Value)
{
  FdControlPoints->SendList(Value);
}

void TAbstractProductStructureChildNode::CreateFieldsAndEvents()
{
  TAbstractChildNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(FdName, "name", X3DFieldWithChange(new TSFString(&N, true, Name, ""), chNone));
  SetDefaultContainerField(ZELMAR_X3D_NAME("children"));
}

std::string TAbstractProductStructureChildNode::Name() const
{
  return FdName->Value();
}

void TAbstractProductStructureChildNode::SetName(const std::string &Value)
{
  FdName->Send(Value);
}

void TAbstractScriptNode::CreateFieldsAndEvents()
{
  TAbstractChildNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdUrl, "url",
      X3DFieldWithChange(new TMFString(&N, true, Name, std::initializer_list<std::string_view>{}),
                         chVisibleNonGeometry));
}

void TAbstractScriptNode::SetUrl(std::span<const std::string> Value)
{
  FdUrl->SendArray(Value);
}

void TAbstractScriptNode::SetUrl(const TStringList &Value)
{
  FdUrl->SendList(Value);
}

void TAbstractSensorNode::CreateFieldsAndEvents()
{
  TAbstractChildNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(FdEnabled, "enabled",
                              X3DFieldWithChange(new TSFBool(&N, true, Name, true), chNone));
  EventIsActive = AddEvent(new TSFBoolEvent(this, ZELMAR_X3D_NAME("isActive"), false));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdDescription, "description",
                              X3DFieldWithChange(new TSFString(&N, true, Name, ""), chNone));
}

bool TAbstractSensorNode::Enabled() const
{
  return FdEnabled->Value();
}

void TAbstractSensorNode::SetEnabled(bool Value)
{
  FdEnabled->Send(Value);
}

std::string TAbstractSensorNode::Description() const
{
  return FdDescription->Value();
}

void TAbstractSensorNode::SetDescription(const std::string &Value)
{
  FdDescription->Send(Value);
}

void TAbstractEnvironmentalSensorNode::CreateFieldsAndEvents()
{
  TAbstractSensorNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdCenter, "center",
      X3DFieldWithChange(new TSFVec3f(&N, true, Name, TVector3(0, 0, 0)), chEnvironmentalSensorBounds));
  // An X3D proximity sensor with size 0 0 0 generates no events, so with this default a sensor
  // stays silent until it is given a size. Center and size report the same change kind, since
  // either one moves the bounds.
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdSize, "size",
      X3DFieldWithChange(new TSFVec3f(&N, true, Name, TVector3(0, 0, 0)), chEnvironmentalSensorBounds));
  EventEnterTime = AddEvent(new TSFTimeEvent(this, ZELMAR_X3D_NAME("enterTime"), false));
  EventExitTime = AddEvent(new TSFTimeEvent(this, ZELMAR_X3D_NAME("exitTime"), false));
}

TVector3 TAbstractEnvironmentalSensorNode::Center() const
{
  return FdCenter->Value();
}

void TAbstractEnvironmentalSensorNode::SetCenter(const TVector3 &Value)
{
  FdCenter->Send(Value);
}

TVector3 TAbstractEnvironmentalSensorNode::Size() const
{
  return FdSize->Value();
}

void TAbstractEnvironmentalSensorNode::SetSize(const TVector3 &Value)
{
  FdSize->Send(Value);
}

// Does nothing rather than raise, so a key sensor needs to override only the key events it cares
// about.
void TAbstractKeyDeviceSensorNode::KeyDown(TKey, const std::string &, const TX3DTime &) {}

void TAbstractKeyDeviceSensorNode::KeyUp(TKey, const std::string &, const TX3DTime &) {}

// Called from the pre-pass in the group's BeforeTraverse and not when the sensor itself is
// traversed. The sensor therefore applies to its siblings wherever it stands among the children,
// including those listed before it.
void TAbstractPointingDeviceSensorNode::GroupBeforeTraverse(TX3DGraphTraverseState &State,
                                                            bool &SensorListStarted)
{
  TAbstractSensorNode::GroupBeforeTraverse(State, SensorListStarted);
  AddPointingDeviceSensor(this, State, SensorListStarted);
}

void TAbstractPointingDeviceSensorNode::CreateFieldsAndEvents()
{
  TAbstractSensorNode::CreateFieldsAndEvents();
  EventIsOver = AddEvent(new TSFBoolEvent(this, ZELMAR_X3D_NAME("isOver"), false));
}

// The base ignores the matrices and the point and only reports isActive; sensors that track a
// position need them in their overrides. Time is passed on so that isActive carries the timestamp
// of the activation.
void TAbstractPointingDeviceSensorNode::Activate(const TX3DTime &Time, const TMatrix4 &, const TMatrix4 &,
                                                 const TVector3 &)
{
  EventIsActive->Send(true, Time);
}

void TAbstractPointingDeviceSensorNode::Deactivate(const TX3DTime &Time)
{
  EventIsActive->Send(false, Time);
}

void TAbstractDragSensorNode::CreateFieldsAndEvents()
{
  TAbstractPointingDeviceSensorNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(FdAutoOffset, "autoOffset",
                              X3DFieldWithChange(new TSFBool(&N, true, Name, true), chVisibleNonGeometry));
  EventTrackPoint_changed = AddEvent(new TSFVec3fEvent(this, ZELMAR_X3D_NAME("trackPoint_changed"), false));
}

void TAbstractDragSensorNode::AfterCreate()
{
  TAbstractPointingDeviceSensorNode::AfterCreate();
  // The sensor base class creates enabled with chNone. Drag sensors replace that kind, and this
  // must wait until the fields have been set up by CreateFieldsAndEvents.
  FdEnabled->SetChangeKind(chDragSensorEnabled);
}

bool TAbstractDragSensorNode::AutoOffset() const
{
  return FdAutoOffset->Value();
}

void TAbstractDragSensorNode::SetAutoOffset(bool Value)
{
  FdAutoOffset->Send(Value);
}

// Optional to override: by default a drag has no effect.
void TAbstractDragSensorNode::Drag(const TX3DTime &, const TVector3 &, const TVector3 &) {}

void TAbstractTouchSensorNode::CreateFieldsAndEvents()
{
  TAbstractPointingDeviceSensorNode::CreateFieldsAndEvents();
  EventTouchTime = AddEvent(new TSFTimeEvent(this, ZELMAR_X3D_NAME("touchTime"), false));
}

void TAbstractSequencerNode::CreateFieldsAndEvents()
{
  TAbstractChildNode::CreateFieldsAndEvents();
  EventNext = AddEvent(new TSFBoolEvent(this, ZELMAR_X3D_NAME("next"), true));
  EventPrevious = AddEvent(new TSFBoolEvent(this, ZELMAR_X3D_NAME("previous"), true));
  EventSet_fraction = AddEvent(new TSFFloatEvent(this, ZELMAR_X3D_NAME("set_fraction"), true));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdKey, "key",
      X3DFieldWithChange(new TMFFloat(&N, true, Name, std::initializer_list<Single>{}),
                         chVisibleNonGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdForceContinuousValue_changed, "forceContinuousValue_changed",
                              X3DFieldWithChange(new TSFBool(&N, true, Name, false), chVisibleNonGeometry));
}

void TAbstractSequencerNode::SetKey(std::span<const Single> Value)
{
  FdKey->SendArray(Value);
}

void TAbstractSequencerNode::SetKey(const TSingleList &Value)
{
  FdKey->SendList(Value);
}

bool TAbstractSequencerNode::ForceContinuousValue_changed() const
{
  return FdForceContinuousValue_changed->Value();
}

void TAbstractSequencerNode::SetForceContinuousValue_changed(bool Value)
{
  FdForceContinuousValue_changed->Send(Value);
}

void TAbstractSequencerNode::ListUsedExtensions(TZelmarStringList &List) const
{
  TAbstractChildNode::ListUsedExtensions(List);
  ListExtensionField(List, *FdForceContinuousValue_changed);
}

// Unlike the empty handlers of the sensors, this one must be overridden, since the base class has
// no value field whose items it could send.
void TAbstractSequencerNode::SendValueChanged(Integer, const TX3DTime &)
{
  RaiseAbstract("SendValueChanged");
}

namespace {
/* The appearance field of Shape, whose change moves the shape associations of the
   appearance and its material. */
TSFNode *AppearanceField(TAbstractShapeNode &Shape, const TX3DName &Name)
{
  auto *F = new TSFNode(&Shape, true, Name, ZELMAR_X3D_NODE_CLASSES(TAppearanceNode::StaticClass()));
  F->SetChangeKind(chEverything);
  // The callback runs before the field takes its new value, so Sender.Value() still gives the old
  // appearance there. It is bound to Shape, and the field must therefore not outlive the shape.
  F->SetOnBeforeValueChange(
      TNodeChangeEvent::Method<&TAbstractShapeNode::MoveShapeAssociationsOnAppearanceChange>(&Shape));
  return F;
}
} // namespace

void TAbstractShapeNode::CreateFieldsAndEvents()
{
  TAbstractChildNode::CreateFieldsAndEvents();
  // Made by AppearanceField instead of X3DFieldWithChange because this field also needs the
  // callback that runs before a change.
  ZELMAR_X3D_FIELD_ON_REQUEST_OF(FdAppearance, "appearance", TX3DFieldOnRequest::fkSFNode,
                                 AppearanceField(static_cast<TAbstractShapeNode &>(N), Name));
  ZELMAR_X3D_FIELD_ON_REQUEST_OF(
      FdGeometry, "geometry", TX3DFieldOnRequest::fkSFNode,
      X3DFieldWithChange(
          new TSFNode(&N, true, Name, ZELMAR_X3D_NODE_CLASSES(TAbstractGeometryNode::StaticClass())),
          chEverything));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdBboxCenter, "bboxCenter",
                              X3DFieldWithChange(new TSFVec3f(&N, true, Name, TVector3(0, 0, 0)), chBBox));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdBboxSize, "bboxSize",
                              X3DFieldWithChange(new TSFVec3f(&N, true, Name, TVector3(-1, -1, -1)), chBBox));
  ZELMAR_X3D_FIELD_ON_REQUEST_ALSO(
      FdVisible, "visible", "render", 0,
      X3DFieldWithChange(new TSFBool(&N, true, Name, true), chVisibleNonGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdShading, "shading",
      X3DFieldWithChange(new TSFStringEnum(&N, true, Name, ShadingNames, 0), chVisibleNonGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdCollision, "collision",
      X3DFieldWithChange(new TSFStringEnum(&N, false, Name, ShapeCollisionNames, 0), chVisibleNonGeometry));
}

// Null when the field is empty and when it holds a node that is no TAppearanceNode.
TAppearanceNode *TAbstractShapeNode::Appearance() const
{
  return dynamic_cast<TAppearanceNode *>(FdAppearance->Value());
}

void TAbstractShapeNode::SetAppearance(TAppearanceNode *Value)
{
  FdAppearance->Send(Value);
}

TAbstractGeometryNode *TAbstractShapeNode::Geometry() const
{
  return dynamic_cast<TAbstractGeometryNode *>(FdGeometry->Value());
}

void TAbstractShapeNode::SetGeometry(TAbstractGeometryNode *Value)
{
  FdGeometry->Send(Value);
}

bool TAbstractShapeNode::Visible() const
{
  return FdVisible->Value();
}

void TAbstractShapeNode::SetVisible(bool Value)
{
  FdVisible->Send(Value);
}

TShading TAbstractShapeNode::Shading() const
{
  return static_cast<TShading>(FdShading->EnumValue());
}

void TAbstractShapeNode::SetShading(TShading Value)
{
  FdShading->SendEnumValue(static_cast<Integer>(Value));
}

TShapeCollision TAbstractShapeNode::Collision() const
{
  return static_cast<TShapeCollision>(FdCollision->EnumValue());
}

void TAbstractShapeNode::SetCollision(TShapeCollision Value)
{
  FdCollision->SendEnumValue(static_cast<Integer>(Value));
}

TBox3D TAbstractShapeNode::BBox() const
{
  return TBox3D::FromCenterSize(FdBboxCenter->Value(), FdBboxSize->Value());
}

void TAbstractShapeNode::SetBBox(const TBox3D &Value)
{
  TVector3 Center, Size;
  Value.ToCenterSize(Center, Size);
  FdBboxCenter->Send(Center);
  FdBboxSize->Send(Size);
}

void TAbstractShapeNode::ListUsedExtensions(TZelmarStringList &List) const
{
  TAbstractChildNode::ListUsedExtensions(List);
  ListExtensionField(List, *FdShading);
  ListExtensionField(List, *FdCollision);
}

// Moves this shape's association from the old nodes to the new ones. The appearance and its
// material are handled separately: going from appearance A1 with material M1 to A2 with M2 makes
// two moves. Either end may be null, when an appearance is set for the first time, is removed, or
// has no material.
void TAbstractShapeNode::MoveShapeAssociationsOnAppearanceChange(TSFNode &Sender, TX3DNode *NewNode)
{
  if (!Scene())
    return;
  Scene()->MoveShapeAssociations(Sender.Value(), NewNode, InternalSceneShape());
  TX3DNode *const OldMaterial = AppearanceMaterial(Sender.Value());
  TX3DNode *const NewMaterial = AppearanceMaterial(NewNode);
  // Two appearances may share one material. The shape then stays associated with that material and
  // there is nothing to move.
  if (OldMaterial != NewMaterial)
    Scene()->MoveShapeAssociations(OldMaterial, NewMaterial, InternalSceneShape());
}

// A shape whose geometry is missing or of another class has no active children at all, so its
// appearance is not visited either. Otherwise the appearance is visited before the geometry.
void *TAbstractShapeNode::EnumerateActiveChildren(const TEnumerateChildrenFunction &Func)
{
  TX3DNode *const GeometryNode = FdGeometry->Value();
  if (!dynamic_cast<TAbstractGeometryNode *>(GeometryNode))
    return nullptr;
  if (TX3DNode *AppearanceNode = FdAppearance->Value())
    if (void *Result = Func(this, AppearanceNode))
      return Result;
  return Func(this, GeometryNode);
}

// Writes to the current top of the stack without pushing, so AfterTraverse has to clear both
// entries; if it did not, nodes after the shape would still see them.
void TAbstractShapeNode::BeforeTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TAbstractChildNode::BeforeTraverse(StateStack);
  TX3DGraphTraverseState &State = StateStack.Top();
  State.ShapeNode = this;
  State.Appearance = Appearance();
}

void TAbstractShapeNode::AfterTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TX3DGraphTraverseState &State = StateStack.Top();
  // Reset to null and not to earlier values, since BeforeTraverse saves none.
  State.ShapeNode = nullptr;
  State.Appearance = nullptr;
  TAbstractChildNode::AfterTraverse(StateStack);
}

namespace {
/* The Appearance of Shape to which a setter sends Value: the existing one, else (for a
   non-null Value) a new one that is put into the shape's appearance after Value is set. */
template <class TSetter> void SetThroughAppearance(TAbstractShapeNode &Shape, TX3DNode *Value, TSetter Setter)
{
  // An existing appearance gets null values as well, which is how a material or texture is
  // removed.
  if (TAppearanceNode *Existing = Shape.Appearance()) {
    Setter(*Existing);
    return;
  }
  // Without an appearance there is nothing to clear, so setting null does not create one.
  if (!Value)
    return;
  // Takes the shape's base URL, so that relative addresses below the new appearance resolve as
  // they do for the shape.
  TAppearanceNode *NewAppearance = TAppearanceNode::Create("", Shape.BaseUrl());
  NewAppearance->SetScene(Shape.Scene());
  Setter(*NewAppearance);
  // Comes last because sending the appearance triggers MoveShapeAssociationsOnAppearanceChange,
  // which reads the material of the new appearance. If the value were set afterwards, that
  // callback would find no material and would not move the association to it.
  Shape.FdAppearance->Send(NewAppearance);
}
} // namespace

// Null when there is no appearance or the appearance has no material, so this result alone does
// not show whether SetMaterial will have to create an appearance.
TAbstractMaterialNode *TAbstractShapeNode::Material() const
{
  const TAppearanceNode *A = Appearance();
  return A ? A->Material() : nullptr;
}

void TAbstractShapeNode::SetMaterial(TAbstractMaterialNode *Value)
{
  SetThroughAppearance(*this, Value, [Value](TAppearanceNode &A) { A.SetMaterial(Value); });
}

TAbstractTextureNode *TAbstractShapeNode::Texture() const
{
  const TAppearanceNode *A = Appearance();
  return A ? A->Texture() : nullptr;
}

void TAbstractShapeNode::SetTexture(TAbstractTextureNode *Value)
{
  SetThroughAppearance(*this, Value, [Value](TAppearanceNode &A) { A.SetTexture(Value); });
}

TAbstractTextureTransformNode *TAbstractShapeNode::TextureTransform() const
{
  const TAppearanceNode *A = Appearance();
  return A ? A->TextureTransform() : nullptr;
}

void TAbstractShapeNode::SetTextureTransform(TAbstractTextureTransformNode *Value)
{
  SetThroughAppearance(*this, Value, [Value](TAppearanceNode &A) { A.SetTextureTransform(Value); });
}

TLinePropertiesNode *TAbstractShapeNode::LineProperties() const
{
  const TAppearanceNode *A = Appearance();
  return A ? A->LineProperties() : nullptr;
}

void TAbstractShapeNode::SetLineProperties(TLinePropertiesNode *Value)
{
  SetThroughAppearance(*this, Value, [Value](TAppearanceNode &A) { A.SetLineProperties(Value); });
}

// Compares frame numbers, so no flag has to be reset after each frame. A shape last rendered in
// frame 120 gives true while the counter is 120, and false from 121 on until it is rendered again.
bool TAbstractShapeNode::RenderedInLastFrame() const
{
  return LastRenderedFrame == TFramesPerSecond::RenderFrameNumber();
}

void TAbstractSoundNode::CreateFieldsAndEvents()
{
  TAbstractChildNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(FdDescription, "description",
                              X3DFieldWithChange(new TSFString(&N, true, Name, ""), chVisibleNonGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdEnabled, "enabled",
                              X3DFieldWithChange(new TSFBool(&N, true, Name, true), chVisibleNonGeometry));
  SetDefaultContainerField(ZELMAR_X3D_NAME("children"));
}

std::string TAbstractSoundNode::Description() const
{
  return FdDescription->Value();
}

void TAbstractSoundNode::SetDescription(const std::string &Value)
{
  FdDescription->Send(Value);
}

bool TAbstractSoundNode::Enabled() const
{
  return FdEnabled->Value();
}

void TAbstractSoundNode::SetEnabled(bool Value)
{
  FdEnabled->Send(Value);
}

void TAbstractTimeDependentNode::CreateFieldsAndEvents()
{
  TAbstractChildNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(FdDescription, "description",
                              X3DFieldWithChange(new TSFString(&N, true, Name, ""), chNone));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdLoop, "loop",
                              X3DFieldWithChange(new TSFBool(&N, true, Name, false), chVisibleNonGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdPauseTime, "pauseTime",
                              X3DFieldWithChange(new TSFTime(&N, true, Name, 0), chTimeStopStart));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdResumeTime, "resumeTime",
                              X3DFieldWithChange(new TSFTime(&N, true, Name, 0), chTimeStopStart));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdStartTime, "startTime",
                              X3DFieldWithChange(new TSFTime(&N, true, Name, 0), chTimeStopStart));
  // X3D ignores a stop time that is not later than the start time, so the defaults of 0 for both
  // do not stop anything. The four start, stop, pause and resume times report the same change
  // kind.
  ZELMAR_X3D_FIELD_ON_REQUEST(FdStopTime, "stopTime",
                              X3DFieldWithChange(new TSFTime(&N, true, Name, 0), chTimeStopStart));
  EventElapsedTime = AddEvent(new TSFTimeEvent(this, ZELMAR_X3D_NAME("elapsedTime"), false));
  EventIsActive = AddEvent(new TSFBoolEvent(this, ZELMAR_X3D_NAME("isActive"), false));
  EventIsPaused = AddEvent(new TSFBoolEvent(this, ZELMAR_X3D_NAME("isPaused"), false));
}

std::string TAbstractTimeDependentNode::Description() const
{
  return FdDescription->Value();
}

void TAbstractTimeDependentNode::SetDescription(const std::string &Value)
{
  FdDescription->Send(Value);
}

bool TAbstractTimeDependentNode::Loop() const
{
  return FdLoop->Value();
}

void TAbstractTimeDependentNode::SetLoop(bool Value)
{
  FdLoop->Send(Value);
}

Double TAbstractTimeDependentNode::PauseTime() const
{
  return FdPauseTime->Value();
}

void TAbstractTimeDependentNode::SetPauseTime(Double Value)
{
  FdPauseTime->Send(Value);
}

Double TAbstractTimeDependentNode::ResumeTime() const
{
  return FdResumeTime->Value();
}

void TAbstractTimeDependentNode::SetResumeTime(Double Value)
{
  FdResumeTime->Send(Value);
}

Double TAbstractTimeDependentNode::StartTime() const
{
  return FdStartTime->Value();
}

void TAbstractTimeDependentNode::SetStartTime(Double Value)
{
  FdStartTime->Send(Value);
}

Double TAbstractTimeDependentNode::StopTime() const
{
  return FdStopTime->Value();
}

void TAbstractTimeDependentNode::SetStopTime(Double Value)
{
  FdStopTime->Send(Value);
}

void TAbstractSoundSourceNode::CreateFieldsAndEvents()
{
  TAbstractTimeDependentNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(FdEnabled, "enabled",
                              X3DFieldWithChange(new TSFBool(&N, true, Name, true), chVisibleNonGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdGain, "gain",
                              X3DFieldWithChange(new TSFFloat(&N, true, Name, 1), chVisibleNonGeometry));
  // In X3D the pitch multiplies the playing rate: 2 sounds an octave higher and lasts half as
  // long, and the default of 1 leaves the sound as it is. Negative values lie outside the field's
  // range.
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdPitch, "pitch",
      X3DNonnegativeField(X3DFieldWithChange(new TSFFloat(&N, true, Name, 1), chVisibleNonGeometry)));
  EventDuration_changed = AddEvent(new TSFTimeEvent(this, ZELMAR_X3D_NAME("duration_changed"), false));
  SetDefaultContainerField(ZELMAR_X3D_NAME("children"));
}

bool TAbstractSoundSourceNode::Enabled() const
{
  return FdEnabled->Value();
}

void TAbstractSoundSourceNode::SetEnabled(bool Value)
{
  FdEnabled->Send(Value);
}

Single TAbstractSoundSourceNode::Gain() const
{
  return FdGain->Value();
}

void TAbstractSoundSourceNode::SetGain(Single Value)
{
  FdGain->Send(Value);
}

Single TAbstractSoundSourceNode::Pitch() const
{
  return FdPitch->Value();
}

void TAbstractSoundSourceNode::SetPitch(Single Value)
{
  FdPitch->Send(Value);
}

void TAbstractMetadataNode::CreateFieldsAndEvents()
{
  TAbstractNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(FdName, "name", X3DFieldWithChange(new TSFString(&N, true, Name, ""), chNone));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdReference, "reference",
                              X3DFieldWithChange(new TSFString(&N, true, Name, ""), chNone));
  SetDefaultContainerField(ZELMAR_X3D_NAME("metadata"));
}

std::string TAbstractMetadataNode::Name() const
{
  return FdName->Value();
}

// The name is the key that the Metadata lookups of a node compare, so renaming an entry makes it
// unreachable under the old key.
void TAbstractMetadataNode::SetName(const std::string &Value)
{
  FdName->Send(Value);
}

std::string TAbstractMetadataNode::Reference() const
{
  return FdReference->Value();
}

void TAbstractMetadataNode::SetReference(const std::string &Value)
{
  FdReference->Send(Value);
}

// Version 3.3 gives metadata and version 4.0 gives value. The result is a reference, so the name's
// text has to outlive this call.
const std::string &TAbstractMetadataNode::ContainerFieldForParent(const TX3DVersion &Version,
                                                                  TX3DNode *) const
{
  return Version.Major < 4 ? ZELMAR_X3D_NAME("metadata").Text() : ZELMAR_X3D_NAME("value").Text();
}

} // namespace zelmar
