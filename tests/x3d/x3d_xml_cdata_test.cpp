// The text (CDATA) of an XML element goes into the node's url for the nodes whose url
// takes inline source in the X3D XML encoding (Script, ShaderPart, ShaderProgram,
// PackagedShader); other nodes warn.

#include <gtest/gtest.h>

#include <string>

#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_xml_reader.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Loads small X3D documents from strings and checks where the text of their CDATA sections ends
// up. A table drives one parameterized test, in which each row's element must gather its text into
// a single url item, while a separate test loads an ImageTexture that must refuse the text. Both
// find the node under test by its DEF name N, so the markup has to define it.
struct TCDataCase {
  const char *Name;
  const char *Element; // the element around the CDATA, with its children
  const char *NodeType;
};

// The ShaderPart row has two adjacent sections, which exercises the joining.
const TCDataCase CDataCases[] = {
    {"Script", "<Script DEF='N'><![CDATA[zelmarscript:\nfunction a(t)\n]]></Script>", "Script"},
    {"ShaderPart",
     "<ComposedShader language='GLSL'><ShaderPart DEF='N' type='VERTEX'><![CDATA[void main(){}]]>"
     "<![CDATA[// two]]></ShaderPart></ComposedShader>",
     "ShaderPart"},
    {"ShaderProgram",
     "<ProgramShader><ShaderProgram DEF='N' type='FRAGMENT'><![CDATA[!!ARBfp1.0]]></ShaderProgram>"
     "</ProgramShader>",
     "ShaderProgram"},
    {"PackagedShader", "<PackagedShader DEF='N'><![CDATA[data:text/plain,x]]></PackagedShader>",
     "PackagedShader"},
};

class XmlCData : public testing::TestWithParam<TCDataCase> {};

TEST_P(XmlCData, ElementTextBecomesOneUrlItem)
{
  const TCDataCase &Case = GetParam();
  // Must exist before the load, since the warnings checked below are raised during it.
  TLogCapture Log;
  // Script goes directly under Scene, the shader elements inside Appearance; the slot not used
  // stays empty.
  const std::string Text = std::string("<X3D version='3.2'><Scene><Shape><Appearance>") +
                           (std::string(Case.Name) == "Script" ? "" : Case.Element) +
                           "</Appearance></Shape>" +
                           (std::string(Case.Name) == "Script" ? Case.Element : "") + "</Scene></X3D>";
  TX3DNodeOwner<TX3DRootNode> Root(LoadX3DXmlFromString(Text, "file:///t/a.x3d"));
  TX3DNode *Node = Root->FindNodeByName(TX3DNode::StaticClass(), "N", false);
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(Node->X3DType(), Case.NodeType);
  auto *Url = dynamic_cast<TMFString *>(Node->FieldByName("url", false));
  ASSERT_NE(Url, nullptr);
  ASSERT_EQ(Url->Items().Count(), 1) << "several sections join into one item";
  // Compares pointers: the CDATA target must be the url field object itself.
  EXPECT_EQ(Node->CDataField(), Url);
  // Sections join with no separator: "void main(){}" and "// two" give "void main(){}// two".
  if (std::string(Case.Name) == "ShaderPart") {
    EXPECT_EQ(Url->Items()[0], "void main(){}// two");
  }
  EXPECT_EQ(Log.WarningText().find("CDATA"), std::string::npos) << Log.WarningText();
}

// Name becomes the test name suffix, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Nodes, XmlCData, testing::ValuesIn(CDataCases),
                         [](const testing::TestParamInfo<TCDataCase> &Info) { return Info.param.Name; });

TEST(XmlCDataOther, NodeWithoutCDataFieldWarnsAndKeepsUrl)
{
  TLogCapture Log;
  TX3DNodeOwner<TX3DRootNode> Root(LoadX3DXmlFromString(
      "<X3D version='3.2'><Scene><Shape><Appearance><ImageTexture DEF='N' url='\"a.png\"'>"
      "<![CDATA[b.png]]></ImageTexture></Appearance></Shape></Scene></X3D>",
      "file:///t/a.x3d"));
  TX3DNode *Node = Root->FindNodeByName(TX3DNode::StaticClass(), "N", false);
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(Node->CDataField(), nullptr);
  // The attribute supplies one item; a count of 2 would mean b.png was appended.
  EXPECT_EQ(static_cast<TMFString *>(Node->FieldByName("url", false))->Items().Count(), 1);
  EXPECT_NE(Log.WarningText().find("X3D node ImageTexture doesn't allow CDATA section"), std::string::npos);
}

} // namespace
