// Reading the classic encoding and writing nodes and files: headers, DEF/USE, name
// scopes, IMPORT/EXPORT, error recovery and the reading budgets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/x3d/x3d_classic_reader.h"
#include "engine/x3d/x3d_fields_multiple.h"
#include "engine/x3d/x3d_fields_node.h"
#include "engine/x3d/x3d_fields_string.h"
#include "engine/x3d/x3d_nodes_core.h"
#include "engine/x3d/x3d_nodes_manager.h"
#include "engine/x3d/x3d_writer.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;

namespace zelmar::test {

/* A grouping node for the reading tests: children, one node, one weak node, a text. */
class TIoGroupNode : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TIoGroupNode, TAbstractChildNode)
public:
  TMFNode *FdChildren = nullptr;
  TSFNode *FdSingle = nullptr;
  TSFNode *FdWeak = nullptr;
  TSFString *FdLabel = nullptr;

protected:
  void CreateFieldsAndEvents() override
  {
    TAbstractChildNode::CreateFieldsAndEvents();
    FdChildren = AddField(new TMFNode(this, true, "children", {TAbstractChildNode::StaticClass()}), chNone);
    FdSingle = AddField(new TSFNode(this, true, "single", {TAbstractChildNode::StaticClass()}), chNone);
    FdWeak = AddField(new TSFNode(this, true, "weak", {TAbstractChildNode::StaticClass()}), chNone);
    FdWeak->SetAutomaticWeakLink(true);
    FdLabel = AddField(new TSFString(this, true, "label", ""), chNone);
  }
};
ZELMAR_X3D_NODE_CLASS_INFO(TIoGroupNode, TAbstractChildNode, "IoGroup")

/* A VRML 1.0 node that reads child nodes in its body. */
class TIoSeparatorNode_1 : public TAbstractChildNode {
  ZELMAR_X3D_NODE_CLASS(TIoSeparatorNode_1, TAbstractChildNode)
public:
  TSFString *FdLabel = nullptr;

protected:
  void CreateFieldsAndEvents() override
  {
    TAbstractChildNode::CreateFieldsAndEvents();
    FdLabel = AddField(new TSFString(this, false, "label", ""), chNone);
  }
  void AfterCreate() override
  {
    TAbstractChildNode::AfterCreate();
    SetVRML1ChildrenAllowed(true);
    SetVRML1ChildrenParsingAllowed(true);
  }
};
ZELMAR_X3D_NODE_CLASS_INFO_EX(TIoSeparatorNode_1, TAbstractChildNode, "IoSeparator", &X3DVersionIsVRML1, true)

} // namespace zelmar::test

using namespace zelmar::test;

namespace {

class X3DClassicIo : public ::testing::Test {
protected:
  void SetUp() override
  {
    NodesManager()->RegisterNodeClasses({TIoGroupNode::StaticClass(), TIoSeparatorNode_1::StaticClass()});
  }
  void TearDown() override
  {
    NodesManager()->UnregisterNodeClass(TIoGroupNode::StaticClass());
    NodesManager()->UnregisterNodeClass(TIoSeparatorNode_1::StaticClass());
  }
};

using TRoot = TX3DNodeOwner<TX3DRootNode>;

TRoot Read(const std::string &Text)
{
  return TRoot(LoadX3DClassicFromString(Text, "file:///models/test.x3dv"));
}

enum TSaveAs { saVRML, saX3DClassic, saX3DXml };

std::string Save(TX3DRootNode &Root, TSaveAs As = saVRML, const TX3DSaveOptions *Options = nullptr)
{
  TStringStream Out;
  switch (As) {
  case saVRML:
    SaveVRMLClassic(Root, Out, Options);
    break;
  case saX3DClassic:
    SaveX3DClassic(Root, Out, Options);
    break;
  case saX3DXml:
    SaveX3DXml(Root, Out, Options);
    break;
  }
  return Out.DataString();
}

TEST_F(X3DClassicIo, Smoke)
{
  TLogCapture Log;
  TRoot Root =
      Read("#X3D V3.3 utf8\nPROFILE Immersive\nCOMPONENT Core:2\nMETA \"a\" \"b\"\n"
           "DEF A IoGroup { label \"x\" children [ DEF W WorldInfo { title \"t\" } USE W ] single USE W }\n"
           "EXPORT A AS B\n");
  std::cout << Save(*Root) << "----\n" << Save(*Root, saX3DXml) << Log.WarningText();
}

} // namespace
