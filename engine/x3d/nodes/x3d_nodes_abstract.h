#pragma once
// The abstract node types of the X3D standard that most node classes derive from:
// X3DNode (the metadata field), X3DChildNode (container field "children") and the
// families of child nodes (bindable, grouping, interpolator, sensor, time-dependent,
// sound, script, sequencer, trigger and shape nodes). None of them is registered.
// Abstract operations raise EInternalError until a node class overrides them.
//
// Node headers hold only the class declarations with their field members
// (forward-declared field classes); fields are made in CreateFieldsAndEvents and
// accessors are defined in the .cpp files.

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/vectors_generic.h"
#include "engine/x3d/core/x3d_node.h"

namespace zelmar {

enum TKey : Byte;
struct TBox3D;
struct TTransformation;
class TMFColor;
class TMFFloat;
class TMFNode;
class TMFNodeEvent;
class TMFString;
class TMFVec4f;
class TSFBool;
class TSFBoolEvent;
class TSFFloat;
class TSFFloatEvent;
class TSFNode;
class TSFString;
class TSFStringEnum;
class TSFTime;
class TSFTimeEvent;
class TSFVec3f;
class TSFVec3fEvent;
class TSingleList;
class TStringList;
class TVector3List;
class TVector4List;
class TX3DGraphTraverseState;
class TZelmarStringList;
class TAbstractGeometryNode;
class TAbstractTextureNode;
class TAppearanceNode;
class TAbstractMaterialNode;
class TAbstractTextureTransformNode;
class TLinePropertiesNode;
class TAbstractMetadataNode;

/* The interpolation field of interpolators ("LINEAR", "STEP"). */
enum TInterpolation { inLinear, inStep };

/* The shading field of shapes ("DEFAULT", "GOURAUD", "PHONG", "WIREFRAME"). */
enum TShading { shDefault, shGouraud, shPhong, shWireframe };

/* The collision field of shapes ("DEFAULT", "BOX", "NONE"). */
enum TShapeCollision { scDefault, scBox, scNone };

/* A side of the background cube. */
enum TBackgroundSide { bsBack, bsBottom, bsFront, bsLeft, bsRight, bsTop };

/* "X3DNode". */
class TAbstractNode : public TX3DNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractNode, TX3DNode)
public:
  /* metadata: SFNode, inputOutput, NULL, chNone; accepts TAbstractMetadataNode. */
  TX3DFieldMember<TSFNode> FdMetadata;
  TAbstractMetadataNode *Metadata() const;
  void SetMetadata(TAbstractMetadataNode *Value);

  /* The metadata node whose name field is Key, depth-first through MetadataSet values
     (a set itself never matches); null when none. */
  TAbstractMetadataNode *FindMetadata(const std::string &Key) const;
  /* Item Index of the entry Key; the neutral value (false, 0, "", 0.0) when there is no
     entry, it is of another class, or Index is not below its count. MetadataDouble also
     reads a MetadataFloat, widened. */
  bool MetadataBoolean(const std::string &Key, Cardinal Index = 0) const;
  Integer MetadataInteger(const std::string &Key, Cardinal Index = 0) const;
  std::string MetadataString(const std::string &Key, Cardinal Index = 0) const;
  Double MetadataDouble(const std::string &Key, Cardinal Index = 0) const;
  /* Store item Index (growing the list with neutral items) of the entry Key, creating the
     entry when absent; an entry of another class raises Exception. SetMetadataDouble also
     stores into a MetadataFloat, with a precision warning. No event, no change report. */
  void SetMetadataBoolean(const std::string &Key, bool Value) { SetMetadataBoolean(Key, 0, Value); }
  void SetMetadataBoolean(const std::string &Key, Cardinal Index, bool Value);
  void SetMetadataInteger(const std::string &Key, Integer Value) { SetMetadataInteger(Key, 0, Value); }
  void SetMetadataInteger(const std::string &Key, Cardinal Index, Integer Value);
  void SetMetadataString(const std::string &Key, const std::string &Value)
  {
    SetMetadataString(Key, 0, Value);
  }
  void SetMetadataString(const std::string &Key, Cardinal Index, const std::string &Value);
  void SetMetadataDouble(const std::string &Key, Double Value) { SetMetadataDouble(Key, 0, Value); }
  void SetMetadataDouble(const std::string &Key, Cardinal Index, Double Value);
  /* Appends MetadataNode to the MetadataSet in the metadata field; without one, a set
     named "ContainerForAllMetadataValues" is made first, holding the previous metadata. */
  void AddMetadata(TAbstractMetadataNode *MetadataNode);

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DChildNode". */
class TAbstractChildNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractChildNode, TAbstractNode)
public:
  /* Called for each direct child of a grouping node before the group's children are
     traversed, so that the child can register itself in the state of the whole group; nothing here. */
  virtual void GroupBeforeTraverse(TX3DGraphTraverseState &State, bool &SensorListStarted);

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DBindableNode". */
class TAbstractBindableNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractBindableNode, TAbstractChildNode)
public:
  /* event set_bind: SFBool, inputOnly. */
  TSFBoolEvent *EventSet_bind = nullptr;
  /* event bindTime: SFTime, outputOnly. */
  TSFTimeEvent *EventBindTime = nullptr;
  /* event isBound: SFBool, outputOnly. */
  TSFBoolEvent *EventIsBound = nullptr;

  /* The last value the node sent on isBound; false at creation. */
  bool IsBound() const { return FIsBound; }
  /* The world transformation of the last traversal (identity at creation) and its
     uniform scale (1 at creation). */
  const TMatrix4 &Transform() const { return FTransform; }
  Single TransformScale() const { return FTransformScale; }
  /* Takes Transformation's matrix and scale; whether they differ from the kept ones
     (matrix compared bytewise, a NaN scale counts as different). The scene calls it when
     a transformation changes without a traversal. */
  bool UpdateTransform(const TTransformation &Transformation);
  /* The inherited step, then UpdateTransform with the top state's transformation. */
  void BeforeTraverse(TX3DGraphTraverseStateStack &StateStack) override;
  /* Sends Value on set_bind at the scene's next event time; nothing without a scene. */
  void SetBound(bool Value);

protected:
  void CreateFieldsAndEvents() override;
  /* Follows isBound into IsBound. */
  void AfterCreate() override;
  /* Passes a set_bind value to Stack (nothing when null); whether it was passed. */
  bool PassSetBind(TObject *Stack, const TX3DField &Value);

private:
  void ReceiveIsBound(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time);
  bool FIsBound = false;
  TMatrix4 FTransform = TMatrix4::Identity();
  Single FTransformScale = 1;
};

/* "X3DBackgroundNode". */
class TAbstractBackgroundNode : public TAbstractBindableNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractBackgroundNode, TAbstractBindableNode)
public:
  /* shaders: MFNode, inputOutput, [ ], chEverything; accepts TAbstractShaderNode; extension. */
  TMFNode *FdShaders = nullptr;
  /* effects: MFNode, initializeOnly, [ ], chEverything; accepts TEffectNode; extension. */
  TMFNode *FdEffects = nullptr;
  void SetShaders(std::span<TX3DNode *const> Value);
  void SetShaders(std::initializer_list<TX3DNode *> Value)
  {
    SetShaders(std::span<TX3DNode *const>(Value.begin(), Value.size()));
  }
  void SetEffects(std::span<TX3DNode *const> Value);
  void SetEffects(std::initializer_list<TX3DNode *> Value)
  {
    SetEffects(std::span<TX3DNode *const>(Value.begin(), Value.size()));
  }
  void ListUsedExtensions(TZelmarStringList &List) const override;
  /* The rotation part of Transform (axis and angle in radians). */
  TVector4 TransformRotation() const;

protected:
  void CreateFieldsAndEvents() override;
  /* set_bind goes to the scene's background stack, then the world is visibly changed. */
  void AfterCreate() override;

private:
  void ReceiveSetBind(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time);
};

/* "X3D3DBackgroundNode". */
class TAbstract3DBackgroundNode : public TAbstractBackgroundNode {
  ZELMAR_X3D_NODE_CLASS(TAbstract3DBackgroundNode, TAbstractBackgroundNode)
public:
  /* groundAngle: MFFloat, inputOutput, [ ], chBackground; angle. */
  TX3DFieldMember<TMFFloat> FdGroundAngle;
  /* groundColor: MFColor, inputOutput, [ ], chBackground. */
  TX3DFieldMember<TMFColor> FdGroundColor;
  /* skyAngle: MFFloat, inputOutput, [ ], chBackground; angle. */
  TX3DFieldMember<TMFFloat> FdSkyAngle;
  /* skyColor: MFColor, inputOutput, [ 0 0 0 ], chBackground. */
  TX3DFieldMember<TMFColor> FdSkyColor;
  /* transparency: SFFloat, inputOutput, 0, chBackground; non-negative. */
  TX3DFieldMember<TSFFloat> FdTransparency;
  void SetGroundAngle(std::span<const Single> Value);
  void SetGroundAngle(const TSingleList &Value);
  void SetGroundColor(std::span<const TVector3> Value);
  void SetGroundColor(const TVector3List &Value);
  void SetSkyAngle(std::span<const Single> Value);
  void SetSkyAngle(const TSingleList &Value);
  void SetSkyColor(std::span<const TVector3> Value);
  void SetSkyColor(const TVector3List &Value);
  Single Transparency() const;
  void SetTransparency(Single Value);
  /* The texture node of one side of the background cube; abstract here. */
  virtual TAbstractTextureNode *Texture(TBackgroundSide Side) const;

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DInfoNode". */
class TAbstractInfoNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractInfoNode, TAbstractChildNode)
};

/* No type name of its own (answers "X3DChildNode"). */
class TAbstractInternalGroupingNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractInternalGroupingNode, TAbstractChildNode)
public:
  /* Whether traversal gives the children a state of their own; true here. */
  virtual bool SeparateGroup() const;
  /* Pushes a state (when SeparateGroup), applies the node's transform functionality,
     then lets every active child node register itself in the group's state
     (TAbstractChildNode::GroupBeforeTraverse). */
  void BeforeTraverse(TX3DGraphTraverseStateStack &StateStack) override;
  /* Pops the state pushed by BeforeTraverse. */
  void AfterTraverse(TX3DGraphTraverseStateStack &StateStack) override;
  // SeparateGroup as it was at the last BeforeTraverse: the flag ncWasSeparated.
};

/* Makes Node one of the pointing-device sensors of the state: the first call of a group
   (SensorListStarted false) replaces the sensors of outer groups and records the
   state's transformation; later calls of the same group append. */
void AddPointingDeviceSensor(TX3DNode *Node, TX3DGraphTraverseState &State, bool &SensorListStarted);

/* "X3DGroupingNode". */
class TAbstractGroupingNode : public TAbstractInternalGroupingNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractGroupingNode, TAbstractInternalGroupingNode)
public:
  /* event addChildren: MFNode, inputOnly; made on first use (most groups never get one). */
  TMFNodeEvent *EventAddChildren() const;
  /* event removeChildren: MFNode, inputOnly; made on first use. */
  TMFNodeEvent *EventRemoveChildren() const;
  /* children: MFNode, inputOutput, [ ], chGroupChildren; accepts TAbstractChildNode, TAbstractGeometryNode_1.
   */
  TX3DFieldMember<TMFNode> FdChildren;
  /* bboxCenter: SFVec3f, initializeOnly, 0 0 0, chVisibleNonGeometry. */
  TX3DFieldMember<TSFVec3f> FdBboxCenter;
  /* bboxSize: SFVec3f, initializeOnly, -1 -1 -1, chVisibleNonGeometry. */
  TX3DFieldMember<TSFVec3f> FdBboxSize;
  /* visible: SFBool, inputOutput, TRUE, chShapeTreeVisible; also read as "render". */
  TX3DFieldMember<TSFBool> FdVisible;
  /* bboxDisplay: SFBool, inputOutput, FALSE, chVisibleNonGeometry. */
  TX3DFieldMember<TSFBool> FdBboxDisplay;
  void SetChildren(std::span<TX3DNode *const> Value);
  void SetChildren(std::initializer_list<TX3DNode *> Value)
  {
    SetChildren(std::span<TX3DNode *const>(Value.begin(), Value.size()));
  }
  bool Visible() const;
  void SetVisible(bool Value);
  bool BboxDisplay() const;
  void SetBboxDisplay(bool Value);
  /* bboxCenter and bboxSize as a box (empty when a size component is negative). */
  TBox3D BBox() const;
  void SetBBox(const TBox3D &Value);
  /* The VRML 1.0 children (normally none), then every item of children. */
  void *EnumerateActiveChildren(const TEnumerateChildrenFunction &Func) override;
  /* Appends Child (unless already a child and not AllowDuplicates); in a scene, reports
     children with chGroupChildrenAdd even when nothing was appended. */
  void AddChildren(TX3DNode *Child, bool AllowDuplicates = false);
  void AddChildrenList(std::span<TX3DNode *const> Children, bool AllowDuplicates = false);
  /* Removes the first occurrence of Child (freed when unused); in a scene, BeforeNodesFree
     first and children reported changed after. */
  void RemoveChildren(TX3DNode *Child);
  void RemoveChildrenList(std::span<TX3DNode *const> Children);
  /* Empties children (BeforeNodesFree and ChangedAll in a scene). */
  void ClearChildren();

protected:
  void CreateFieldsAndEvents() override;
  /* Adds the bounded functionality: the later nodes of a class copy it. */
  void AfterCreate() override;
  using TAfterCreateCopied = TAbstractGroupingNode;

private:
  /* The nodes of an addChildren/removeChildren value; false (with a warning) when one
     is not a TAbstractChildNode. */
  static bool EventValueToChildren(const TX3DField &Value, std::vector<TX3DNode *> &Children);
  void ReceiveAddChildren(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time);
  void ReceiveRemoveChildren(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time);
  static TX3DEvent *MakeAddChildren(TX3DNode &Node);
  static TX3DEvent *MakeRemoveChildren(TX3DNode &Node);
  static const TX3DEventOnRequest AddChildrenRequest, RemoveChildrenRequest;
  TMFNodeEvent *FEventAddChildren = nullptr;
  TMFNodeEvent *FEventRemoveChildren = nullptr;
};

/* "X3DInterpolatorNode". */
class TAbstractInterpolatorNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractInterpolatorNode, TAbstractChildNode)
public:
  /* event set_fraction: SFFloat, inputOnly. */
  TSFFloatEvent *EventSet_fraction = nullptr;
  /* key: MFFloat, inputOutput, [ ], chNone. */
  TX3DFieldMember<TMFFloat> FdKey;
  /* interpolation: SFString, inputOutput, "LINEAR", chNone. */
  TX3DFieldMember<TSFStringEnum> FdInterpolation;
  void SetKey(std::span<const Single> Value);
  void SetKey(const TSingleList &Value);
  TInterpolation Interpolation() const;
  void SetInterpolation(TInterpolation Value);
  /* KeyRange over the items of key (the key count must be above 0). */
  Integer KeyRange(Single Fraction, Single &T) const;
  /* Writes Message (Category empty: uncategorized) the first time this node has a warning
     about its keys or values: those come with every set_fraction, so once per node. */
  void KeyValuesWarning(const std::string &Message, const std::string &Category = "") const;

protected:
  void CreateFieldsAndEvents() override;

private:
  mutable bool FKeyValuesWarningGiven = false;
};

/* No type name of its own (answers "X3DInterpolatorNode"). The linear interpolators:
   set_fraction gives value_changed from key and keyValue (x3d_nodes_interpolation.cpp). */
class TAbstractCommonInterpolatorNode : public TAbstractInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractCommonInterpolatorNode, TAbstractInterpolatorNode)
public:
  /* The number of key values. */
  virtual Integer KeyValueCount();
  /* Output := key value Index1 interpolated toward key value Index2 by T in [0, 1]. */
  virtual void InterpolateKeyValue(TX3DField &Output, Integer Index1, Integer Index2, Single T);
  /* Output := key value Index. */
  virtual void AssignKeyValue(TX3DField &Output, Integer Index);
  /* A new unnamed field of the output class. */
  virtual std::unique_ptr<TX3DField> CreateOutputValue();
  /* Index < KeyValueCount; else a warning naming the node. */
  bool KeyValueAvailable(Integer Index);

protected:
  void AfterCreate() override;

private:
  void ReceiveSetFraction(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time);
  TX3DEvent *FEventValueChanged = nullptr;
  std::vector<std::unique_ptr<TX3DField>> FOutputValues;
  Int64 FDepth = 0;
};

/* One easing curve of a cubic Bezier interpolator: its points at t = k/10, k = 0 .. 10. */
struct TCalculatedCurve2DRec {
  TVector2 Samples[11];
};

/* "X3DCubicBezierInterpolator". */
class TAbstractCubicBezierInterpolatorNode : public TAbstractInterpolatorNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractCubicBezierInterpolatorNode, TAbstractInterpolatorNode)
public:
  /* controlPoints: MFVec4f, inputOutput, [ ], chVisibleNonGeometry. */
  TX3DFieldMember<TMFVec4f> FdControlPoints;
  void SetControlPoints(std::span<const TVector4> Value);
  void SetControlPoints(const TVector4List &Value);
  /* The sampled easing curves (x3d_nodes_cubic_bezier.cpp), null until
     OptimizeControlPoints; not rebuilt when controlPoints changes. */
  std::unique_ptr<std::vector<TCalculatedCurve2DRec>> CalculatedCurves;
  /* Rebuilds CalculatedCurves: a copy of Source's list when Source has one, else one
     curve per controlPoints item. */
  void OptimizeControlPoints(const TAbstractCubicBezierInterpolatorNode *Source = nullptr);
  /* The fraction T within key range Index after easing (the curve computed on the spot,
     with a one-time warning, when CalculatedCurves does not match controlPoints). */
  Single EasedFraction(Integer Index, Single T);
  /* The curve from (0, 0) to (1, 1) with inner points (x1, y1) and (x2, y2), sampled. */
  static TCalculatedCurve2DRec CalculateCurve2D(const TVector4 &ControlPoint);
  /* The y of the sampled curve at abscissa X (clamped to the first and last samples). */
  static Single EvaluateCalculatedCurve(const TCalculatedCurve2DRec &Curve, Single X);
  TX3DNode *DeepCopyWithState(TX3DNodeDeepCopyState &CopyState) override;
  bool SlowPathWarningDone = false;

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DProductStructureChildNode". */
class TAbstractProductStructureChildNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractProductStructureChildNode, TAbstractChildNode)
public:
  /* name: SFString, inputOutput, "", chNone. */
  TX3DFieldMember<TSFString> FdName;
  std::string Name() const;
  void SetName(const std::string &Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DScriptNode". */
class TAbstractScriptNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractScriptNode, TAbstractChildNode)
public:
  /* url: MFString, inputOutput, [ ], chVisibleNonGeometry. */
  TX3DFieldMember<TMFString> FdUrl;
  void SetUrl(std::span<const std::string> Value);
  void SetUrl(const TStringList &Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DSensorNode". */
class TAbstractSensorNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractSensorNode, TAbstractChildNode)
public:
  /* enabled: SFBool, inputOutput, TRUE, chNone. */
  TX3DFieldMember<TSFBool> FdEnabled;
  /* event isActive: SFBool, outputOnly. */
  TSFBoolEvent *EventIsActive = nullptr;
  /* description: SFString, inputOutput, "", chNone. */
  TX3DFieldMember<TSFString> FdDescription;
  bool Enabled() const;
  void SetEnabled(bool Value);
  std::string Description() const;
  void SetDescription(const std::string &Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DEnvironmentalSensorNode". */
class TAbstractEnvironmentalSensorNode : public TAbstractSensorNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractEnvironmentalSensorNode, TAbstractSensorNode)
public:
  /* center: SFVec3f, inputOutput, 0 0 0, chEnvironmentalSensorBounds. */
  TX3DFieldMember<TSFVec3f> FdCenter;
  /* size: SFVec3f, inputOutput, 0 0 0, chEnvironmentalSensorBounds. */
  TX3DFieldMember<TSFVec3f> FdSize;
  /* event enterTime: SFTime, outputOnly. */
  TSFTimeEvent *EventEnterTime = nullptr;
  /* event exitTime: SFTime, outputOnly. */
  TSFTimeEvent *EventExitTime = nullptr;
  TVector3 Center() const;
  void SetCenter(const TVector3 &Value);
  TVector3 Size() const;
  void SetSize(const TVector3 &Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DKeyDeviceSensorNode". */
class TAbstractKeyDeviceSensorNode : public TAbstractSensorNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractKeyDeviceSensorNode, TAbstractSensorNode)
public:
  /* A key was pressed (KeyString: the text it produces, possibly empty); nothing here. */
  virtual void KeyDown(TKey Key, const std::string &KeyString, const TX3DTime &Time);
  /* A key was released; nothing here. */
  virtual void KeyUp(TKey Key, const std::string &KeyString, const TX3DTime &Time);
};

/* "X3DNetworkSensorNode". */
class TAbstractNetworkSensorNode : public TAbstractSensorNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractNetworkSensorNode, TAbstractSensorNode)
};

/* "X3DPointingDeviceSensorNode". */
class TAbstractPointingDeviceSensorNode : public TAbstractSensorNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractPointingDeviceSensorNode, TAbstractSensorNode)
public:
  /* event isOver: SFBool, outputOnly. */
  TSFBoolEvent *EventIsOver = nullptr;
  /* The sensor became active at HitPoint (scene space); Transform and InvertedTransform
     lead from the sensor's space to the scene's and back. Sends isActive TRUE. */
  virtual void Activate(const TX3DTime &Time, const TMatrix4 &Transform, const TMatrix4 &InvertedTransform,
                        const TVector3 &HitPoint);
  /* The sensor stopped being active. Sends isActive FALSE. */
  virtual void Deactivate(const TX3DTime &Time);
  /* Makes the sensor act on its siblings (AddPointingDeviceSensor). */
  void GroupBeforeTraverse(TX3DGraphTraverseState &State, bool &SensorListStarted) override;

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DDragSensorNode". */
class TAbstractDragSensorNode : public TAbstractPointingDeviceSensorNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractDragSensorNode, TAbstractPointingDeviceSensorNode)
public:
  /* autoOffset: SFBool, inputOutput, TRUE, chVisibleNonGeometry. */
  TX3DFieldMember<TSFBool> FdAutoOffset;
  /* event trackPoint_changed: SFVec3f, outputOnly. */
  TSFVec3fEvent *EventTrackPoint_changed = nullptr;
  bool AutoOffset() const;
  void SetAutoOffset(bool Value);
  /* The pointer moved (the current pointer ray in scene space) while this sensor is
     active; nothing here. */
  virtual void Drag(const TX3DTime &Time, const TVector3 &RayOrigin, const TVector3 &RayDirection);

protected:
  void CreateFieldsAndEvents() override;
  void AfterCreate() override;
};

/* "X3DTouchSensorNode". */
class TAbstractTouchSensorNode : public TAbstractPointingDeviceSensorNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractTouchSensorNode, TAbstractPointingDeviceSensorNode)
public:
  /* event touchTime: SFTime, outputOnly. */
  TSFTimeEvent *EventTouchTime = nullptr;

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DSequencerNode". */
class TAbstractSequencerNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractSequencerNode, TAbstractChildNode)
public:
  /* event next: SFBool, inputOnly. */
  TSFBoolEvent *EventNext = nullptr;
  /* event previous: SFBool, inputOnly. */
  TSFBoolEvent *EventPrevious = nullptr;
  /* event set_fraction: SFFloat, inputOnly. */
  TSFFloatEvent *EventSet_fraction = nullptr;
  /* key: MFFloat, inputOutput, [ ], chVisibleNonGeometry. */
  TX3DFieldMember<TMFFloat> FdKey;
  /* forceContinuousValue_changed: SFBool, inputOutput, FALSE, chVisibleNonGeometry; extension. */
  TX3DFieldMember<TSFBool> FdForceContinuousValue_changed;
  void SetKey(std::span<const Single> Value);
  void SetKey(const TSingleList &Value);
  bool ForceContinuousValue_changed() const;
  void SetForceContinuousValue_changed(bool Value);
  void ListUsedExtensions(TZelmarStringList &List) const override;
  /* Sends the keyValue item of KeyIndex through value_changed; abstract here. */
  virtual void SendValueChanged(Integer KeyIndex, const TX3DTime &Time);
  /* The key whose value was sent last; -1 at creation (x3d_nodes_event_utilities.cpp). */
  Integer CurrentKey() const { return FCurrentKey; }
  /* Unless Index is CurrentKey (and values are not forced continuous): CurrentKey := Index
     and SendValueChanged. */
  void SetCurrentKey(Integer Index, const TX3DTime &Time);

protected:
  void CreateFieldsAndEvents() override;
  /* The receivers of set_fraction, next and previous. */
  void AfterCreate() override;

private:
  void ReceiveSetFraction(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time);
  void ReceiveNext(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time);
  void ReceivePrevious(TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time);
  Integer FCurrentKey = -1;

protected:
  /* Writes Message under "VRML/X3D" the first time only (it comes with every value sent). */
  void KeyValuesWarning(const std::string &Message);

private:
  bool FKeyValuesWarningGiven = false;
};

/* "X3DShapeNode". */
class TAbstractShapeNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractShapeNode, TAbstractChildNode)
public:
  /* appearance: SFNode, inputOutput, NULL, chEverything; moves shape associations, also of the material;
   * accepts TAppearanceNode. */
  TX3DFieldMember<TSFNode> FdAppearance;
  /* geometry: SFNode, inputOutput, NULL, chEverything; accepts TAbstractGeometryNode. */
  TX3DFieldMember<TSFNode> FdGeometry;
  /* bboxCenter: SFVec3f, inputOutput, 0 0 0, chBBox. */
  TX3DFieldMember<TSFVec3f> FdBboxCenter;
  /* bboxSize: SFVec3f, inputOutput, -1 -1 -1, chBBox. */
  TX3DFieldMember<TSFVec3f> FdBboxSize;
  /* visible: SFBool, inputOutput, TRUE, chVisibleNonGeometry; also read as "render". */
  TX3DFieldMember<TSFBool> FdVisible;
  /* shading: SFString, inputOutput, "DEFAULT", chVisibleNonGeometry; extension. */
  TX3DFieldMember<TSFStringEnum> FdShading;
  /* collision: SFString, initializeOnly, "DEFAULT", chVisibleNonGeometry; extension. */
  TX3DFieldMember<TSFStringEnum> FdCollision;
  TAppearanceNode *Appearance() const;
  void SetAppearance(TAppearanceNode *Value);
  TAbstractGeometryNode *Geometry() const;
  void SetGeometry(TAbstractGeometryNode *Value);
  bool Visible() const;
  void SetVisible(bool Value);
  TShading Shading() const;
  void SetShading(TShading Value);
  TShapeCollision Collision() const;
  void SetCollision(TShapeCollision Value);
  /* bboxCenter and bboxSize as a box (empty when a size component is negative). */
  TBox3D BBox() const;
  void SetBBox(const TBox3D &Value);
  void ListUsedExtensions(TZelmarStringList &List) const override;
  /* The handler of appearance: moves the shape associations from the old appearance to
     NewNode and, when they differ, from the old appearance's material to the new one's. */
  void MoveShapeAssociationsOnAppearanceChange(TSFNode &Sender, TX3DNode *NewNode);
  /* None without a geometry node; else appearance, then geometry. */
  void *EnumerateActiveChildren(const TEnumerateChildrenFunction &Func) override;
  /* Sets the top state's ShapeNode to this shape and its Appearance to the appearance. */
  void BeforeTraverse(TX3DGraphTraverseStateStack &StateStack) override;
  /* Clears both again. */
  void AfterTraverse(TX3DGraphTraverseStateStack &StateStack) override;
  /* The material, texture, texture transform and line properties of the appearance;
     null without an Appearance. A setter sends to the appearance's field, or creates
     an Appearance (unless Value is null). */
  TAbstractMaterialNode *Material() const;
  void SetMaterial(TAbstractMaterialNode *Value);
  TAbstractTextureNode *Texture() const;
  void SetTexture(TAbstractTextureNode *Value);
  TAbstractTextureTransformNode *TextureTransform() const;
  void SetTextureTransform(TAbstractTextureTransformNode *Value);
  TLinePropertiesNode *LineProperties() const;
  void SetLineProperties(TLinePropertiesNode *Value);
  /* The render frame number at which the scene last drew the shape (0: never). */
  QWord LastRenderedFrame = 0;
  /* Whether the shape was drawn in the latest rendered frame. */
  bool RenderedInLastFrame() const;

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DSoundNode". */
class TAbstractSoundNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractSoundNode, TAbstractChildNode)
public:
  /* description: SFString, inputOutput, "", chVisibleNonGeometry. */
  TX3DFieldMember<TSFString> FdDescription;
  /* enabled: SFBool, inputOutput, TRUE, chVisibleNonGeometry. */
  TX3DFieldMember<TSFBool> FdEnabled;
  std::string Description() const;
  void SetDescription(const std::string &Value);
  bool Enabled() const;
  void SetEnabled(bool Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DTimeDependentNode". */
class TAbstractTimeDependentNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractTimeDependentNode, TAbstractChildNode)
public:
  /* description: SFString, inputOutput, "", chNone. */
  TX3DFieldMember<TSFString> FdDescription;
  /* loop: SFBool, inputOutput, FALSE, chVisibleNonGeometry. */
  TX3DFieldMember<TSFBool> FdLoop;
  /* pauseTime: SFTime, inputOutput, 0, chTimeStopStart. */
  TX3DFieldMember<TSFTime> FdPauseTime;
  /* resumeTime: SFTime, inputOutput, 0, chTimeStopStart. */
  TX3DFieldMember<TSFTime> FdResumeTime;
  /* startTime: SFTime, inputOutput, 0, chTimeStopStart. */
  TX3DFieldMember<TSFTime> FdStartTime;
  /* stopTime: SFTime, inputOutput, 0, chTimeStopStart. */
  TX3DFieldMember<TSFTime> FdStopTime;
  /* event elapsedTime: SFTime, outputOnly. */
  TSFTimeEvent *EventElapsedTime = nullptr;
  /* event isActive: SFBool, outputOnly. */
  TSFBoolEvent *EventIsActive = nullptr;
  /* event isPaused: SFBool, outputOnly. */
  TSFBoolEvent *EventIsPaused = nullptr;
  std::string Description() const;
  void SetDescription(const std::string &Value);
  bool Loop() const;
  void SetLoop(bool Value);
  Double PauseTime() const;
  void SetPauseTime(Double Value);
  Double ResumeTime() const;
  void SetResumeTime(Double Value);
  Double StartTime() const;
  void SetStartTime(Double Value);
  Double StopTime() const;
  void SetStopTime(Double Value);
  /* The state of the node's clock (TimeFunctionality); x3d_nodes_time.cpp. */
  bool IsActive() const;
  bool IsPaused() const;
  Double ElapsedTime() const;
  Double ElapsedTimeInCycle() const;
  /* While above 0, startTime, stopTime and cycleInterval accept every value. */
  Integer InternalSetCounter = 0;

protected:
  void CreateFieldsAndEvents() override;
  /* Attaches the clock and the input checks of startTime and stopTime. */
  void AfterCreate() override;
  bool IgnoreSetWhileActive(TX3DField &Field, TX3DEvent &Event, const TX3DField &Value, const TX3DTime &Time);
  bool IgnoreStopTimeWhileActive(TX3DField &Field, TX3DEvent &Event, const TX3DField &Value,
                                 const TX3DTime &Time);
};

/* "X3DSoundSourceNode". */
class TAbstractSoundSourceNode : public TAbstractTimeDependentNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractSoundSourceNode, TAbstractTimeDependentNode)
public:
  /* enabled: SFBool, inputOutput, TRUE, chVisibleNonGeometry. */
  TX3DFieldMember<TSFBool> FdEnabled;
  /* gain: SFFloat, inputOutput, 1, chVisibleNonGeometry. */
  TX3DFieldMember<TSFFloat> FdGain;
  /* pitch: SFFloat, inputOutput, 1, chVisibleNonGeometry; non-negative. */
  TX3DFieldMember<TSFFloat> FdPitch;
  /* event duration_changed: SFTime, outputOnly. */
  TSFTimeEvent *EventDuration_changed = nullptr;
  bool Enabled() const;
  void SetEnabled(bool Value);
  Single Gain() const;
  void SetGain(Single Value);
  Single Pitch() const;
  void SetPitch(Single Value);

protected:
  void CreateFieldsAndEvents() override;
};

/* "X3DTriggerNode". */
class TAbstractTriggerNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractTriggerNode, TAbstractChildNode)
};

/* "X3DMetadataNode". */
class TAbstractMetadataNode : public TAbstractNode {
  ZELMAR_X3D_NODE_CLASS(TAbstractMetadataNode, TAbstractNode)
public:
  /* name: SFString, inputOutput, "", chNone. */
  TX3DFieldMember<TSFString> FdName;
  /* reference: SFString, inputOutput, "", chNone. */
  TX3DFieldMember<TSFString> FdReference;
  std::string Name() const;
  void SetName(const std::string &Value);
  std::string Reference() const;
  void SetReference(const std::string &Value);
  /* "metadata" in files before X3D 4, "value" from X3D 4 on. */
  const std::string &ContainerFieldForParent(const TX3DVersion &Version, TX3DNode *ParentNode) const override;

protected:
  void CreateFieldsAndEvents() override;
};

} // namespace zelmar
