// Scene files in full: unknown nodes keeping their content, sharing and names kept
// through saving, routes to imported nodes, files served over HTTP, deep copies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/core/x3d_xml_reader.h"
#include "engine/x3d/core/x3d_routes.h"
#include "engine/x3d/fields/x3d_lexer.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "engine/x3d/nodes/x3d_nodes_time.h"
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
  TRoot Root = ReadXmlText(
      XmlScene("<OddThing DEF=\"Odd\" size=\"1 2 3\" label='x\"y'>" + Inner + "</OddThing><Group/>"));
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

/* An instance of a prototype whose body is an unknown node: written as the instance in
   both encodings (it was written as the unknown node, losing the instance and its field
   values, while a later USE of it named a ProtoInstance). */
TEST(X3DFilesUnknownNodes, PrototypeInstanceOfAnUnknownBodyIsWrittenAsTheInstance)
{
  TLogCapture Log;
  const std::string Xml = XmlScene(
      "<ProtoDeclare name=\"Mover\"><ProtoInterface>"
      "<field accessType=\"initializeOnly\" type=\"SFString\" name=\"t\" value=\"hi\"/>"
      "</ProtoInterface><ProtoBody><OddSensor DEF=\"S\" size=\"1\"/></ProtoBody></ProtoDeclare>"
      "<ProtoInstance name=\"Mover\" DEF=\"B0\"><fieldValue name=\"t\" value=\"there\"/></ProtoInstance>"
      "<Transform DEF=\"T\"><ProtoInstance USE=\"B0\"/></Transform>");
  const std::string Classic =
      "#X3D V4.0 utf8\nPROFILE Interchange\n"
      "PROTO Mover [ initializeOnly SFString t \"hi\" ] { DEF S OddSensor { size 1 } }\n"
      "DEF B0 Mover { t \"there\" }\nDEF T Transform { children USE B0 }\n";
  struct TCase {
    const char *Name;
    TRoot Root;
    const char *MimeType;
    const char *Instance;
    TRoot (*Read)(const std::string &);
  };
  TCase Cases[] = {
      {"XML", ReadXmlText(Xml), "model/x3d+xml", "<ProtoInstance name=\"Mover\" DEF=\"B0\"", ReadXmlText},
      {"classic", ReadClassicText(Classic), "model/x3d+vrml", "DEF B0 Mover {", ReadClassicText},
  };
  for (TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Saved = SaveRoot(*C.Root, C.MimeType);
    EXPECT_NE(Saved.find(C.Instance), std::string::npos) << Saved;
    EXPECT_NE(Saved.find("there"), std::string::npos) << Saved;
    EXPECT_EQ(Saved.find("OddSensor DEF=\"B0\""), std::string::npos) << Saved;
    EXPECT_EQ(Saved.find("DEF B0 OddSensor"), std::string::npos) << Saved;
    // Read again and written again: the same file.
    EXPECT_EQ(SaveRoot(*C.Read(Saved), C.MimeType), Saved);
  }
}

// Sharing and names through saving ---------------------------------------------------------------

/* Two nodes named alike, each used twice, and an unnamed node used three times. (A node
   listed twice among the root's children is written at its last position, hence the order.) */
TRoot SharingGraph()
{
  TRoot Root(TX3DRootNode::Create());
  Root->ForceSaveAsX3D(4, 0, "Interchange");
  TWorldInfoNode *A = TWorldInfoNode::Create("Same");
  TGroupNode *B = TGroupNode::Create("Same");
  TWorldInfoNode *C = TWorldInfoNode::Create();
  TGroupNode *Holder = TGroupNode::Create();
  Holder->FdChildren->Add(C);
  for (TX3DNode *N : std::vector<TX3DNode *>{A, A, B, B, C, C, Holder})
    Root->FdChildren->Add(N);
  return Root;
}

void ExpectSharing(TX3DRootNode &Root, const std::string &Case)
{
  SCOPED_TRACE(Case);
  TMFNode &Ch = *Root.FdChildren;
  ASSERT_EQ(Ch.Count(), 7);
  EXPECT_EQ(Ch.Items(0), Ch.Items(1));
  EXPECT_EQ(Ch.Items(2), Ch.Items(3));
  EXPECT_NE(Ch.Items(0), Ch.Items(2));
  EXPECT_EQ(Ch.Items(0)->X3DType(), "WorldInfo");
  EXPECT_EQ(Ch.Items(2)->X3DType(), "Group");
  EXPECT_EQ(Ch.Items(4), Ch.Items(5));
  EXPECT_NE(Ch.Items(4), Ch.Items(0));
  auto *Holder = dynamic_cast<TGroupNode *>(Ch.Items(6));
  ASSERT_NE(Holder, nullptr);
  ASSERT_EQ(Holder->FdChildren->Count(), 1);
  EXPECT_EQ(Holder->FdChildren->Items(0), Ch.Items(4));
}

TEST(X3DFilesSharing, DuplicateNamesAndUnnamedSharedNodesSurviveSaving)
{
  struct TCase {
    const char *Name;
    const char *MimeType;
    bool Xml;
  };
  const TCase Cases[] = {
      {"VRML 97 classic", "model/vrml", false},
      {"X3D classic", "model/x3d+vrml", false},
      {"X3D XML", "model/x3d+xml", true},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TLogCapture Log;
    TRoot Root = SharingGraph();
    ExpectSharing(*Root, "built");
    const std::string Saved = SaveRoot(*Root, C.MimeType);
    TRoot Again = C.Xml ? ReadXmlText(Saved) : ReadClassicText(Saved);
    ExpectSharing(*Again, std::string("read back from:\n") + Saved);
    // Written once more, the classic file is the same. (XML read back can put a shared
    // top-level node earlier: a node keeps one position in its parents, the last read.)
    if (!C.Xml) {
      EXPECT_EQ(SaveRoot(*Again, C.MimeType), Saved);
    }
  }
}

// Routes to imported nodes ---------------------------------------------------------------------------

/* Reads Text with "In" standing for an Inline that exports Far as "Shown". */
TRoot ReadWithInline(const std::string &Text, TTimeSensorNode *Far)
{
  TX3DReaderNames Reader(true, "file:///models/files.x3dv", {4, 0});
  auto InlineNames = std::make_unique<TX3DNodeNames>(false);
  InlineNames->Bind(Far, true, "Shown");
  Reader.Importable().Bind("In", std::move(InlineNames));
  TStringStream Stream(Text);
  TX3DLexer Lexer{TOwnedOrBorrowed<TPeekCharStream>(std::make_unique<TBufferedReadStream>(&Stream, false))};
  TRoot Root(ParseStatements(Lexer, Reader, vtEnd, true));
  Reader.ExtractNames(Root->PrototypeNames, Root->ExportedNames, Root->ImportedNames);
  return Root;
}

TEST(X3DFilesImports, RoutesToImportedNodesSurviveSaving)
{
  TLogCapture Log;
  TX3DNodeOwner<TTimeSensorNode> Far(TTimeSensorNode::Create("FarClock"));
  const std::string Text = "#X3D V4.0 utf8\nPROFILE Interchange\n"
                           "DEF Clock TimeSensor { }\n"
                           "IMPORT In.Shown AS Local\n"
                           "ROUTE Clock.isActive TO Local.set_enabled\n"
                           "ROUTE Local.isActive TO Clock.set_enabled\n";
  TRoot Root = ReadWithInline(Text, Far.get());
  ASSERT_EQ(Root->RoutesCount(), 2);
  EXPECT_EQ(Root->Routes(0)->DestinationNode(), Far.get());
  EXPECT_EQ(Log.WarningText(), "");

  const std::string Saved = SaveRoot(*Root, "model/x3d+vrml");
  EXPECT_EQ(Log.WarningText(), "") << Saved;
  EXPECT_NE(Saved.find("ROUTE Clock.isActive TO Local.set_enabled"), std::string::npos) << Saved;
  EXPECT_NE(Saved.find("ROUTE Local.isActive TO Clock.set_enabled"), std::string::npos) << Saved;
  EXPECT_LT(Saved.find("IMPORT In.Shown AS Local"), Saved.find("ROUTE")) << Saved;

  // Read back with the same Inline: the routes reach the same node.
  TRoot Again = ReadWithInline(Saved, Far.get());
  ASSERT_EQ(Again->RoutesCount(), 2);
  EXPECT_EQ(Again->Routes(0)->DestinationNode(), Far.get());
  EXPECT_EQ(Again->Routes(1)->SourceNode(), Far.get());
  EXPECT_EQ(SaveRoot(*Again, "model/x3d+vrml"), Saved);

  // XML keeps them too.
  const std::string Xml = SaveRoot(*Root, "model/x3d+xml");
  EXPECT_NE(
      Xml.find(
          "<ROUTE fromNode=\"Clock\" fromField=\"isActive\" toNode=\"Local\" toField=\"set_enabled\" />"),
      std::string::npos)
      << Xml;
  EXPECT_EQ(Log.WarningText(), "");
}

/* IMPORT names that cannot be written as they are: an empty alias (XML AS="") is left
   out, an IMPORT with an empty Inline or imported name is not written (with a warning),
   and an alias that is the name encoding's prefix alone stays that name. Each saved file
   reads back and is written again the same. */
TEST(X3DFilesImports, NamesThatCannotBeWrittenAsTheyAre)
{
  TLogCapture Log;
  TRoot Xml = ReadXmlText(XmlScene("<IMPORT inlineDEF=\"In\" importedDEF=\"Shown\" AS=\"\"/>"
                                   "<IMPORT inlineDEF=\"\" importedDEF=\"Other\"/>"));
  const std::string Saved = SaveRoot(*Xml, "model/x3d+vrml");
  EXPECT_NE(Saved.find("IMPORT In.Shown\n"), std::string::npos) << Saved;
  EXPECT_EQ(Saved.find("Other"), std::string::npos) << Saved;
  EXPECT_EQ(Log.CountWarnings("Cannot save IMPORT statement to X3D: empty Inline or imported node name"), 1)
      << Log.WarningText();
  EXPECT_EQ(SaveRoot(*ReadClassicText(Saved), "model/x3d+vrml"), Saved);

  TX3DNodeOwner<TTimeSensorNode> Far(TTimeSensorNode::Create("FarClock"));
  // An alias that reads as a keyword of the classic encoding ("AS NULL" does not read) is
  // written encoded.
  for (const char *Alias : {"ZelmarEncoded_", "ZelmarEncoded_NULL"}) {
    SCOPED_TRACE(Alias);
    TRoot Classic = ReadWithInline(
        std::string("#X3D V4.0 utf8\nPROFILE Interchange\nIMPORT In.Shown AS ") + Alias + "\n", Far.get());
    const std::string SavedClassic = SaveRoot(*Classic, "model/x3d+vrml");
    EXPECT_NE(SavedClassic.find(std::string("IMPORT In.Shown AS ") + Alias + "\n"), std::string::npos)
        << SavedClassic;
    EXPECT_EQ(SaveRoot(*ReadWithInline(SavedClassic, Far.get()), "model/x3d+vrml"), SavedClassic);
  }
}

/* A route inside a node whose source was not found is kept, but cannot be saved: the
   node is written as an empty element, the same as when it is read back and written
   again (it was written with an opening and a closing tag and nothing between them). */
TEST(X3DFilesRoutes, RouteThatCannotBeSavedLeavesItsNodeEmpty)
{
  TLogCapture Log;
  TRoot Root = ReadXmlText(XmlScene("<Transform DEF=\"T\"><ROUTE fromNode=\"Missing\" fromField=\"isActive\" "
                                    "toNode=\"T\" toField=\"set_translation\"/></Transform>"));
  const std::string Saved = SaveRoot(*Root, "model/x3d+xml");
  EXPECT_NE(Saved.find("<Transform DEF=\"T\" />"), std::string::npos) << Saved;
  EXPECT_EQ(SaveRoot(*ReadXmlText(Saved), "model/x3d+xml"), Saved);
}

// Deep copies ----------------------------------------------------------------------------------------

TEST(X3DFilesDeepCopy, HundredThousandDeepChainCopiesWithoutRecursion)
{
  constexpr Integer Depth = 100000;
  TX3DNodeOwner<TGroupNode> Top(TGroupNode::Create("Top"));
  TGroupNode *Last = Top.get();
  TWorldInfoNode *Shared = TWorldInfoNode::Create("Shared");
  Top->FdChildren->Add(Shared);
  for (Integer I = 0; I < Depth; ++I) {
    TGroupNode *Next = TGroupNode::Create();
    Last->FdChildren->Add(Next);
    Last = Next;
  }
  // The deepest node uses the shared node again: the copy shares it as well.
  Last->FdChildren->Add(Shared);

  TX3DNodeOwner<TX3DNode> Copy(Top->DeepCopy());
  auto *CopyTop = dynamic_cast<TGroupNode *>(Copy.get());
  ASSERT_NE(CopyTop, nullptr);
  ASSERT_NE(CopyTop, Top.get());
  TX3DNode *CopyShared = CopyTop->FdChildren->Items(0);
  EXPECT_NE(CopyShared, Shared);
  Integer Levels = 0;
  auto *N = static_cast<TGroupNode *>(CopyTop->FdChildren->Items(1));
  while (true) {
    ++Levels;
    TX3DNode *Child = N->FdChildren->Items(0);
    if (Child == CopyShared)
      break;
    N = dynamic_cast<TGroupNode *>(Child);
    ASSERT_NE(N, nullptr) << "at level " << Levels;
  }
  EXPECT_EQ(Levels, Depth);
}

} // namespace x3d_files_test
