#include "engine/x3d/nodes/x3d_nodes_networking.h"

#include <memory>

#include "engine/math/boxes.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_geometry.h"

namespace zelmar {

ZELMAR_X3D_NODE_CLASS_INFO_EX(TAnchorNode, TAbstractGroupingNode, "Anchor", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TInlineNode, TAbstractInternalGroupingNode, "Inline", nullptr, false)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TInlineLoadControlNode, TInlineNode, "InlineLoadControl", nullptr, false)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TLoadSensorNode, TAbstractNetworkSensorNode, "LoadSensor", nullptr, true)
ZELMAR_X3D_NODE_CLASS_INFO_EX(TInlineGeometryNode, TAbstractGeometryNode, "InlineGeometry", nullptr, true)

void TAnchorNode::CreateFieldsAndEvents()
{
  TAbstractGroupingNode::CreateFieldsAndEvents();
  FdDescription = AddField(new TSFString(this, true, "description", ""), chNone);
  FdParameter = AddField(new TMFString(this, true, "parameter", std::initializer_list<std::string_view>{}),
                         chVisibleNonGeometry);
  FdUrl = AddField(new TMFString(this, true, "url", std::initializer_list<std::string_view>{}),
                   chVisibleNonGeometry);
}

void TAnchorNode::AfterCreate()
{
  TAbstractGroupingNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

std::string TAnchorNode::Description() const
{
  return FdDescription->Value();
}

void TAnchorNode::SetDescription(const std::string &Value)
{
  FdDescription->Send(Value);
}

void TAnchorNode::SetParameter(std::span<const std::string> Value)
{
  FdParameter->SendArray(Value);
}

void TAnchorNode::SetParameter(const TStringList &Value)
{
  FdParameter->SendList(Value);
}

void TAnchorNode::SetUrl(std::span<const std::string> Value)
{
  FdUrl->SendArray(Value);
}

void TAnchorNode::SetUrl(const TStringList &Value)
{
  FdUrl->SendList(Value);
}

void TInlineNode::CreateFieldsAndEvents()
{
  TAbstractInternalGroupingNode::CreateFieldsAndEvents();
  FdAutoRefresh = AddField(new TSFTime(this, true, "autoRefresh", 0), chNone);
  FdAutoRefreshTimeLimit = AddField(new TSFTime(this, true, "autoRefreshTimeLimit", 3600), chNone);
  FdBboxDisplay = AddField(new TSFBool(this, true, "bboxDisplay", false), chNone);
  FdDescription = AddField(new TSFString(this, true, "description", ""), chNone);
  FdGlobal = AddField(new TSFBool(this, true, "global", false), chNone);
  FdLoad = AddField(new TSFBool(this, true, "load", true), chNone);
  FdUrl = AddField(new TMFString(this, true, "url", std::initializer_list<std::string_view>{}),
                   chVisibleNonGeometry);
  FdVisible = AddField(new TSFBool(this, true, "visible", true), chShapeTreeVisible);
  FdBboxCenter = AddField(new TSFVec3f(this, false, "bboxCenter", TVector3(0, 0, 0)), chVisibleNonGeometry);
  FdBboxSize = AddField(new TSFVec3f(this, false, "bboxSize", TVector3(-1, -1, -1)), chVisibleNonGeometry);
}

void TInlineNode::AfterCreate()
{
  TAbstractInternalGroupingNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

Double TInlineNode::AutoRefresh() const
{
  return FdAutoRefresh->Value();
}

void TInlineNode::SetAutoRefresh(Double Value)
{
  FdAutoRefresh->Send(Value);
}

Double TInlineNode::AutoRefreshTimeLimit() const
{
  return FdAutoRefreshTimeLimit->Value();
}

void TInlineNode::SetAutoRefreshTimeLimit(Double Value)
{
  FdAutoRefreshTimeLimit->Send(Value);
}

bool TInlineNode::BboxDisplay() const
{
  return FdBboxDisplay->Value();
}

void TInlineNode::SetBboxDisplay(bool Value)
{
  FdBboxDisplay->Send(Value);
}

std::string TInlineNode::Description() const
{
  return FdDescription->Value();
}

void TInlineNode::SetDescription(const std::string &Value)
{
  FdDescription->Send(Value);
}

bool TInlineNode::Global() const
{
  return FdGlobal->Value();
}

void TInlineNode::SetGlobal(bool Value)
{
  FdGlobal->Send(Value);
}

bool TInlineNode::Load() const
{
  return FdLoad->Value();
}

void TInlineNode::SetLoad(bool Value)
{
  FdLoad->Send(Value);
}

void TInlineNode::SetUrl(std::span<const std::string> Value)
{
  FdUrl->SendArray(Value);
}

void TInlineNode::SetUrl(const TStringList &Value)
{
  FdUrl->SendList(Value);
}

bool TInlineNode::Visible() const
{
  return FdVisible->Value();
}

void TInlineNode::SetVisible(bool Value)
{
  FdVisible->Send(Value);
}

TBox3D TInlineNode::BBox() const
{
  return TBox3D::FromCenterSize(FdBboxCenter->Value(), FdBboxSize->Value());
}

void TInlineNode::SetBBox(const TBox3D &Value)
{
  TVector3 Center, Size;
  Value.ToCenterSize(Center, Size);
  FdBboxCenter->Send(Center);
  FdBboxSize->Send(Size);
}

void TInlineNode::AfterLoadInlined() {}

void TInlineLoadControlNode::CreateFieldsAndEvents()
{
  TInlineNode::CreateFieldsAndEvents();
  EventChildren = AddEvent(new TMFNodeEvent(this, "children", false));
}

void TLoadSensorNode::CreateFieldsAndEvents()
{
  TAbstractNetworkSensorNode::CreateFieldsAndEvents();
  FdTimeOut = AddField(new TSFTime(this, true, "timeOut", 0), chVisibleNonGeometry);
  FdWatchList =
      AddField(TMFNode::CreateForFunctionality(this, true, "watchList", TUrlFunctionality::StaticClass()),
               chVisibleNonGeometry);
  EventIsLoaded = AddEvent(new TSFBoolEvent(this, "isLoaded", false));
  EventLoadTime = AddEvent(new TSFTimeEvent(this, "loadTime", false));
  EventProgress = AddEvent(new TSFFloatEvent(this, "progress", false));
}

void TLoadSensorNode::AfterCreate()
{
  TAbstractNetworkSensorNode::AfterCreate();
  FdWatchList->AddAlternativeName("children", 4);
}

Double TLoadSensorNode::TimeOut() const
{
  return FdTimeOut->Value();
}

void TLoadSensorNode::SetTimeOut(Double Value)
{
  FdTimeOut->Send(Value);
}

void TInlineGeometryNode::CreateFieldsAndEvents()
{
  TAbstractGeometryNode::CreateFieldsAndEvents();
  FdAutoRefresh = AddField(new TSFTime(this, true, "autoRefresh", 0), chNone);
  FdAutoRefreshTimeLimit = AddField(new TSFTime(this, true, "autoRefreshTimeLimit", 3600), chNone);
  FdDescription = AddField(new TSFString(this, true, "description", ""), chNone);
  FdLoad = AddField(new TSFBool(this, true, "load", true), chNone);
  FdUrl = AddField(new TMFString(this, true, "url", std::initializer_list<std::string_view>{}),
                   chVisibleNonGeometry);
  FdSmooth = AddField(new TSFBool(this, true, "smooth", true), chVisibleNonGeometry);
}

void TInlineGeometryNode::AfterCreate()
{
  TAbstractGeometryNode::AfterCreate();
  AddFunctionality(std::make_unique<TUrlFunctionality>(this));
}

Double TInlineGeometryNode::AutoRefresh() const
{
  return FdAutoRefresh->Value();
}

void TInlineGeometryNode::SetAutoRefresh(Double Value)
{
  FdAutoRefresh->Send(Value);
}

Double TInlineGeometryNode::AutoRefreshTimeLimit() const
{
  return FdAutoRefreshTimeLimit->Value();
}

void TInlineGeometryNode::SetAutoRefreshTimeLimit(Double Value)
{
  FdAutoRefreshTimeLimit->Send(Value);
}

std::string TInlineGeometryNode::Description() const
{
  return FdDescription->Value();
}

void TInlineGeometryNode::SetDescription(const std::string &Value)
{
  FdDescription->Send(Value);
}

bool TInlineGeometryNode::Load() const
{
  return FdLoad->Value();
}

void TInlineGeometryNode::SetLoad(bool Value)
{
  FdLoad->Send(Value);
}

void TInlineGeometryNode::SetUrl(std::span<const std::string> Value)
{
  FdUrl->SendArray(Value);
}

void TInlineGeometryNode::SetUrl(const TStringList &Value)
{
  FdUrl->SendList(Value);
}

bool TInlineGeometryNode::Smooth() const
{
  return FdSmooth->Value();
}

void TInlineGeometryNode::SetSmooth(bool Value)
{
  FdSmooth->Send(Value);
}

} // namespace zelmar
