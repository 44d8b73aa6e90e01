#pragma once
// The nodes of the X3D Networking component: Anchor, Inline, InlineGeometry,
// InlineLoadControl and LoadSensor.

#include <initializer_list>
#include <span>
#include <string>

#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"

namespace zelmar {

struct TBox3D;
class TMFNode;
class TMFNodeEvent;
class TMFString;
class TSFBool;
class TSFBoolEvent;
class TSFFloatEvent;
class TSFString;
class TSFTime;
class TSFTimeEvent;
class TSFVec3f;
class TStringList;

/* "Anchor". */
class TAnchorNode : public TAbstractGroupingNode {
  ZELMAR_X3D_NODE_CLASS(TAnchorNode, TAbstractGroupingNode)
public:
  /* description: SFString, inputOutput, "", chNone. */
  TSFString *FdDescription = nullptr;
  /* parameter: MFString, inputOutput, [ ], chVisibleNonGeometry. */
  TMFString *FdParameter = nullptr;
  /* url: MFString, inputOutput, [ ], chVisibleNonGeometry. */
  TMFString *FdUrl = nullptr;
  std::string Description() const;
  void SetDescription(const std::string &Value);
  void SetParameter(std::span<const std::string> Value);
  void SetParameter(const TStringList &Value);
  void SetUrl(std::span<const std::string> Value);
  void SetUrl(const TStringList &Value);

protected:
  void CreateFieldsAndEvents() override;
  void AfterCreate() override;
};

/* "Inline". */
class TInlineNode : public TAbstractInternalGroupingNode {
  ZELMAR_X3D_NODE_CLASS(TInlineNode, TAbstractInternalGroupingNode)
public:
  /* autoRefresh: SFTime, inputOutput, 0, chNone. */
  TSFTime *FdAutoRefresh = nullptr;
  /* autoRefreshTimeLimit: SFTime, inputOutput, 3600, chNone. */
  TSFTime *FdAutoRefreshTimeLimit = nullptr;
  /* bboxDisplay: SFBool, inputOutput, FALSE, chNone. */
  TSFBool *FdBboxDisplay = nullptr;
  /* description: SFString, inputOutput, "", chNone. */
  TSFString *FdDescription = nullptr;
  /* global: SFBool, inputOutput, FALSE, chNone. */
  TSFBool *FdGlobal = nullptr;
  /* load: SFBool, inputOutput, TRUE, chNone. */
  TSFBool *FdLoad = nullptr;
  /* url: MFString, inputOutput, [ ], chVisibleNonGeometry. */
  TMFString *FdUrl = nullptr;
  /* visible: SFBool, inputOutput, TRUE, chShapeTreeVisible. */
  TSFBool *FdVisible = nullptr;
  /* bboxCenter: SFVec3f, initializeOnly, 0 0 0, chVisibleNonGeometry. */
  TSFVec3f *FdBboxCenter = nullptr;
  /* bboxSize: SFVec3f, initializeOnly, -1 -1 -1, chVisibleNonGeometry. */
  TSFVec3f *FdBboxSize = nullptr;
  Double AutoRefresh() const;
  void SetAutoRefresh(Double Value);
  Double AutoRefreshTimeLimit() const;
  void SetAutoRefreshTimeLimit(Double Value);
  bool BboxDisplay() const;
  void SetBboxDisplay(bool Value);
  std::string Description() const;
  void SetDescription(const std::string &Value);
  bool Global() const;
  void SetGlobal(bool Value);
  bool Load() const;
  void SetLoad(bool Value);
  void SetUrl(std::span<const std::string> Value);
  void SetUrl(const TStringList &Value);
  bool Visible() const;
  void SetVisible(bool Value);
  /* bboxCenter and bboxSize as a box (empty when a size component is negative). */
  TBox3D BBox() const;
  void SetBBox(const TBox3D &Value);
  /* Called after the inlined model was loaded and attached; nothing here. */
  virtual void AfterLoadInlined();

protected:
  void CreateFieldsAndEvents() override;
  void AfterCreate() override;
};

/* "InlineLoadControl". */
class TInlineLoadControlNode : public TInlineNode {
  ZELMAR_X3D_NODE_CLASS(TInlineLoadControlNode, TInlineNode)
public:
  /* event children: MFNode, outputOnly. */
  TMFNodeEvent *EventChildren = nullptr;

protected:
  void CreateFieldsAndEvents() override;
};

/* "LoadSensor". */
class TLoadSensorNode : public TAbstractNetworkSensorNode {
  ZELMAR_X3D_NODE_CLASS(TLoadSensorNode, TAbstractNetworkSensorNode)
public:
  /* timeOut: SFTime, inputOutput, 0, chVisibleNonGeometry. */
  TSFTime *FdTimeOut = nullptr;
  /* watchList: MFNode, inputOutput, [ ], chVisibleNonGeometry; accepts nodes with the functionality
   * TUrlFunctionality; named "children" in X3D 4 files. */
  TMFNode *FdWatchList = nullptr;
  /* event isLoaded: SFBool, outputOnly. */
  TSFBoolEvent *EventIsLoaded = nullptr;
  /* event loadTime: SFTime, outputOnly. */
  TSFTimeEvent *EventLoadTime = nullptr;
  /* event progress: SFFloat, outputOnly. */
  TSFFloatEvent *EventProgress = nullptr;
  Double TimeOut() const;
  void SetTimeOut(Double Value);

protected:
  void CreateFieldsAndEvents() override;
  void AfterCreate() override;
};

/* "InlineGeometry". */
class TInlineGeometryNode : public TAbstractGeometryNode {
  ZELMAR_X3D_NODE_CLASS(TInlineGeometryNode, TAbstractGeometryNode)
public:
  /* autoRefresh: SFTime, inputOutput, 0, chNone. */
  TSFTime *FdAutoRefresh = nullptr;
  /* autoRefreshTimeLimit: SFTime, inputOutput, 3600, chNone. */
  TSFTime *FdAutoRefreshTimeLimit = nullptr;
  /* description: SFString, inputOutput, "", chNone. */
  TSFString *FdDescription = nullptr;
  /* load: SFBool, inputOutput, TRUE, chNone. */
  TSFBool *FdLoad = nullptr;
  /* url: MFString, inputOutput, [ ], chVisibleNonGeometry. */
  TMFString *FdUrl = nullptr;
  /* smooth: SFBool, inputOutput, TRUE, chVisibleNonGeometry. */
  TSFBool *FdSmooth = nullptr;
  Double AutoRefresh() const;
  void SetAutoRefresh(Double Value);
  Double AutoRefreshTimeLimit() const;
  void SetAutoRefreshTimeLimit(Double Value);
  std::string Description() const;
  void SetDescription(const std::string &Value);
  bool Load() const;
  void SetLoad(bool Value);
  void SetUrl(std::span<const std::string> Value);
  void SetUrl(const TStringList &Value);
  bool Smooth() const;
  void SetSmooth(bool Value);

protected:
  void CreateFieldsAndEvents() override;
  void AfterCreate() override;
};

} // namespace zelmar
