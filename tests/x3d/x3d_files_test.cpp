// Scene files in full: unknown nodes keeping their content, sharing and names kept
// through saving, routes to imported nodes, files served over HTTP, deep copies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/core/x3d_xml_reader.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace x3d_files_test {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

TRoot ReadClassicText(const std::string &Text)
{
  return TRoot(LoadX3DClassicFromString(Text, "file:///models/files.wrl"));
}

TRoot ReadXmlText(const std::string &Text)
{
  return TRoot(LoadX3DXmlFromString(Text, "file:///models/files.x3d"));
}

std::string SaveRoot(TX3DRootNode &Root, const std::string &MimeType)
{
  TStringStream Out;
  SaveNode(Root, Out, MimeType);
  return Out.DataString();
}

std::string XmlScene(const std::string &Scene)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Interchange\" version=\"4.0\"><Scene>" +
         Scene + "</Scene></X3D>\n";
}

TX3DUnknownNode *FirstUnknown(TX3DRootNode &Root)
{
  for (Integer I = 0; I < Root.FdChildren->Count(); ++I)
    if (auto *U = dynamic_cast<TX3DUnknownNode *>(Root.FdChildren->Items(I)))
      return U;
  return nullptr;
}

// Unknown nodes ------------------------------------------------------------------------------------

const std::string UnknownBody = "\n  size 1 2 3 # a comment with } and {\n"
                                "  label \"a } brace \\\" and quote\"\n"
                                "  nested { inner [ 1, 2, { 3 } ] }\n"
                                "  list [ Foo { } Bar { x 1 } ]\n";

TEST(X3DFilesUnknownNodes, ClassicBodyIsKeptAndWrittenBack)
{
  TLogCapture Log;
  const std::string Text = "#VRML V2.0 utf8\nDEF Odd OddThing {" + UnknownBody + "}\nGroup { }\n";
  TRoot Root = ReadClassicText(Text);
  ASSERT_EQ(Root->FdChildren->Count(), 2);
  TX3DUnknownNode *U = FirstUnknown(*Root);
  ASSERT_NE(U, nullptr);
  EXPECT_EQ(U->X3DType(), "OddThing");
  EXPECT_EQ(U->ContentKind(), TX3DUnknownNode::ckClassic);
  EXPECT_EQ(U->Content(), UnknownBody);
  EXPECT_EQ(Log.CountWarnings("Unknown node of type \"OddThing\" (named \"Odd\")"), 1) << Log.WarningText();

  const std::string Saved = SaveRoot(*Root, "model/vrml");
  EXPECT_NE(Saved.find("DEF Odd OddThing {" + UnknownBody + "}"), std::string::npos) << Saved;
  // Read again and written again: the same file.
  TRoot Again = ReadClassicText(Saved);
  ASSERT_NE(FirstUnknown(*Again), nullptr);
  EXPECT_EQ(FirstUnknown(*Again)->Content(), UnknownBody);
  EXPECT_EQ(SaveRoot(*Again, "model/vrml"), Saved);
}

TEST(X3DFilesUnknownNodes, ClassicBodyEndingInsideAStringFails)
{
  TLogCapture Log;
  EXPECT_ANY_THROW(ReadClassicText("#VRML V2.0 utf8\nOddThing { label \"never closed }\n"));
}

TEST(X3DFilesUnknownNodes, XmlSubtreeIsKeptAndWrittenBack)
{
  TLogCapture Log;
  const std::string Inner = "<Part kind=\"a&amp;b\"><Sub/>text &lt; here</Part><!-- note --><Part/>";
  TRoot Root = ReadXmlText(XmlScene("<OddThing DEF=\"Odd\" size=\"1 2 3\" label='x\"y'>" + Inner +
                                    "</OddThing><Group/>"));
  TX3DUnknownNode *U = FirstUnknown(*Root);
  ASSERT_NE(U, nullptr);
  EXPECT_EQ(U->ContentKind(), TX3DUnknownNode::ckXml);
  EXPECT_EQ(U->Content(), Inner);
  ASSERT_EQ(U->XmlAttributes().size(), 2u);
  EXPECT_EQ(U->XmlAttributes()[1].second, "x\"y");

  const std::string Saved = SaveRoot(*Root, "model/x3d+xml");
  EXPECT_NE(Saved.find(Inner + "</OddThing>"), std::string::npos) << Saved;
  TRoot Again = ReadXmlText(Saved);
  ASSERT_NE(FirstUnknown(*Again), nullptr);
  EXPECT_EQ(FirstUnknown(*Again)->Content(), Inner);
  EXPECT_EQ(FirstUnknown(*Again)->XmlAttributes(), U->XmlAttributes());
  EXPECT_EQ(SaveRoot(*Again, "model/x3d+xml"), Saved);
}

TEST(X3DFilesUnknownNodes, OtherEncodingWritesAnEmptyBodyWithAWarning)
{
  TLogCapture Log;
  TRoot Root = ReadClassicText("#VRML V2.0 utf8\nOddThing { size 1 }\n");
  const std::string Xml = SaveRoot(*Root, "model/x3d+xml");
  EXPECT_NE(Xml.find("<OddThing />"), std::string::npos) << Xml;
  EXPECT_EQ(Log.CountWarnings("is not written in the other"), 1) << Log.WarningText();
}

TEST(X3DFilesUnknownNodes, DeepCopyKeepsTheContent)
{
  TLogCapture Log;
  TRoot Root = ReadClassicText("#VRML V2.0 utf8\nOddThing { size 1 }\n");
  TRoot Copy(dynamic_cast<TX3DRootNode *>(Root->DeepCopy()));
  ASSERT_NE(FirstUnknown(*Copy), nullptr);
  EXPECT_EQ(FirstUnknown(*Copy)->Content(), " size 1 ");
}

} // namespace x3d_files_test
