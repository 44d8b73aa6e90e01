// Reading the classic encoding and writing nodes and files: headers, DEF/USE, name
// scopes, IMPORT/EXPORT, error recovery and the reading budgets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/character_streams.h"
#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/files/download.h"
#include "engine/files/xml_utils.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/core/x3d_writer.h"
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

std::string Save(TX3DRootNode &Root, TSaveAs As = saVRML, const TZelmarSceneSaveOptions *Options = nullptr)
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

std::string DataFile(const std::string &Name)
{
  return std::string(ZELMAR_TEST_DATA_DIR) + "/x3d/" + Name;
}

std::vector<std::string> Lines(const std::string &S, size_t Count)
{
  std::vector<std::string> All = SplitLines(S);
  if (All.size() > Count)
    All.resize(Count);
  return All;
}

// Round trips ---------------------------------------------------------------------------------------

TEST_F(X3DClassicIo, RoundTripClassicAndXml)
{
  TLogCapture Log;
  TRoot Root(LoadX3DClassic(DataFile("round_trip.x3dv")));
  EXPECT_EQ(Log.WarningText(), "");
  EXPECT_EQ(Root->ForceVersion, (TX3DVersion{4, 0}));
  EXPECT_EQ(Root->Profile, "Immersive");
  ASSERT_EQ(Root->FdChildren->Count(), 2);
  ASSERT_TRUE(Root->ExportedNames);
  ASSERT_EQ(Root->ExportedNames->Count(), 2);
  EXPECT_EQ(Root->ExportedNames->Items(0)->ExportedAlias, "Scene");
  EXPECT_EQ(Root->ExportedNames->Items(1)->ExportedNode()->X3DName(), "Info");
  // USE gives the same object.
  auto *Group = dynamic_cast<TIoGroupNode *>(Root->FdChildren->Items(0));
  ASSERT_TRUE(Group);
  EXPECT_EQ(Group->FdChildren->Items(0), Group->FdChildren->Items(2));

  const std::string Classic = Save(*Root, saX3DClassic);
  EXPECT_EQ(Classic, ReadFile(DataFile("round_trip_expected.x3dv")));
  const std::string Xml = Save(*Root, saX3DXml);
  EXPECT_EQ(Xml, ReadFile(DataFile("round_trip_expected.x3d")));

  // What was written reads back to the same text.
  TRoot Again = Read(Classic);
  EXPECT_EQ(Save(*Again, saX3DClassic), Classic);
  EXPECT_EQ(Log.WarningText(), "");
}

TEST_F(X3DClassicIo, DefUseAndContainerFields)
{
  // A named node shared twice: DEF once, USE after; an unnamed shared node gets a name.
  TRoot Root = Read("#X3D V4.0 utf8\nPROFILE Interchange\n"
                    "IoGroup { children [ DEF N WorldInfo { } USE N ] single USE N }\n");
  auto *Group = static_cast<TIoGroupNode *>(Root->FdChildren->Items(0));
  TX3DNodeOwner<TWorldInfoNode> Plain(TWorldInfoNode::Create());
  Group->FdWeak->SetValue(Plain.get());
  Group->FdChildren->Add(Plain.release());
  Group->FdWeak->SetValue(Group->FdChildren->Items(2));

  EXPECT_EQ(Save(*Root, saX3DClassic), "#X3D V4.0 utf8\n\nPROFILE Interchange\n\n"
                                       "IoGroup {\n"
                                       "\tweak DEF WorldInfo_1 WorldInfo {\n\t}\n" // set in code: first
                                       "\tchildren [\n"
                                       "\t\tDEF N WorldInfo {\n\t\t}\n"
                                       "\t\tUSE N\n"
                                       "\t\tUSE WorldInfo_1\n"
                                       "\t]\n"
                                       "\tsingle USE N\n"
                                       "}\n");
  const std::string Xml = Save(*Root, saX3DXml);
  EXPECT_NE(Xml.find("<Scene>\n"
                     "\t<IoGroup>\n"
                     "\t\t<WorldInfo DEF=\"WorldInfo_1\" containerField=\"weak\" />\n"
                     "\t\t<WorldInfo DEF=\"N\" />\n"
                     "\t\t<WorldInfo USE=\"N\" />\n"
                     "\t\t<WorldInfo USE=\"WorldInfo_1\" />\n"
                     "\t\t<WorldInfo USE=\"N\" containerField=\"single\" />\n"
                     "\t</IoGroup>\n"
                     "</Scene>\n"
                     "</X3D>\n"),
            std::string::npos)
      << Xml;
}

// Headers ----------------------------------------------------------------------------------------------

TEST_F(X3DClassicIo, Headers)
{
  struct TCase {
    const char *Input;
    TSaveAs As;
    const char *Generator;
    std::vector<std::string> ExpectedStart;
    std::vector<std::string> Warnings;
  };
  const TCase Cases[] = {
      // VRML 2.0 as VRML: its own header, the generator as a comment, never a PROFILE.
      {"#VRML V2.0 utf8\nWorldInfo { }\n",
       saVRML,
       "gen\nerator",
       {"#VRML V2.0 utf8", "", "# Generated by gen erator", "", "WorldInfo {", "}"},
       {}},
      // VRML 2.0 as X3D: switched to 4.1 Interchange.
      {"#VRML V2.0 utf8\nWorldInfo { }\n",
       saX3DClassic,
       "",
       {"#X3D V4.1 utf8", "", "PROFILE Interchange", ""},
       {}},
      // Inventor and VRML 1.0 as VRML.
      {"#Inventor V1.0 ascii\n", saVRML, "", {"#VRML V1.0 ascii", ""}, {}},
      {"#VRML V1.0 ascii\n", saVRML, "", {"#VRML V1.0 ascii", ""}, {}},
      // X3D header statements come back; the length unit is written back.
      {"#X3D V3.3 utf8\nPROFILE Full COMPONENT Core:1 COMPONENT Core:2 COMPONENT H-Anim:1\n"
       "UNIT length cm 0.01 META \"a\" \"b\\\"\"\n",
       saX3DClassic,
       "g",
       {"#X3D V3.3 utf8", "", "PROFILE Full", "", "COMPONENT Core:2", "COMPONENT H-Anim:1", "",
        "UNIT length metres 0.01", "", "META \"a\" \"b\\\"\"", "META \"generator\" \"g\"", ""},
       {}},
      // Without PROFILE: a warning, and "Interchange" when written.
      {"#X3D V4.0 utf8\nWorldInfo { }\n",
       saX3DClassic,
       "",
       {"#X3D V4.0 utf8", "", "PROFILE Interchange", "", "WorldInfo {"},
       {"VRML/X3D: X3D PROFILE statement missing"}},
      // META in VRML: one warning, the entries kept (and written once the file is X3D).
      {"#VRML V2.0 utf8\nMETA \"a\" \"1\" META \"b\" \"2\"\n",
       saX3DXml,
       "",
       {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<!DOCTYPE X3D PUBLIC \"ISO//Web3D//DTD X3D 4.1//EN\" "
        "\"x3d-4.1.dtd\">",
        "<X3D profile=\"Interchange\" version=\"4.1\"",
        "     xmlns:xsd=\"http://www.w3.org/2001/XMLSchema-instance\"",
        "     xsd:noNamespaceSchemaLocation=\"x3d-4.1.xsd\">", "<head>",
        "\t<meta name=\"a\" content=\"1\" />", "\t<meta name=\"b\" content=\"2\" />", "</head>", "<Scene>",
        "</Scene>", "</X3D>"},
       {"VRML/X3D: META is not allowed in VRML, you should use X3D instead"}},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Input);
    TLogCapture Log;
    TRoot Root = Read(C.Input);
    TZelmarSceneSaveOptions Options;
    Options.Generator = C.Generator;
    const std::string Out = Save(*Root, C.As, &Options);
    EXPECT_EQ(Lines(Out, C.ExpectedStart.size()), C.ExpectedStart) << Out;
    EXPECT_EQ(Log.Warnings(), C.Warnings);
  }
}

TEST_F(X3DClassicIo, HeaderValuesAndGeneratorHistory)
{
  TRoot Root = Read("#X3D V3.3 utf8\nPROFILE Immersive\nUNIT length km 1000\nUNIT angle degree 0.0174\n");
  EXPECT_EQ(Root->Scale, 1000.0f);
  Integer Level = 0;
  EXPECT_FALSE(Root->Components.TryGetValue("Core", Level));
  TZelmarSceneSaveOptions First{"first", "a.wrl"};
  TZelmarSceneSaveOptions Second{"second", "a.wrl"};
  // The generator goes into the file; the root keeps its own META (a generator read
  // from the file is kept as the previous one).
  Root->Meta.SetValue("generator", "first");
  const std::string Out = Save(*Root, saX3DClassic, &Second);
  EXPECT_NE(Out.find("META \"generator\" \"second\"\nMETA \"generator-previous\" \"first\""),
            std::string::npos)
      << Out;
  EXPECT_NE(Out.find("UNIT length metres 1000\n"), std::string::npos) << Out;
  EXPECT_EQ(Root->Meta.Items("generator"), "first");
  EXPECT_FALSE(Root->Meta.ContainsKey("generator-previous"));
  Save(*Root, saX3DClassic, &First);
  EXPECT_FALSE(Root->Meta.ContainsKey("source"));
  // The written unit reads back.
  TRoot Back = Read(Out);
  EXPECT_EQ(Back->Scale, 1000.0f);

  // A VRML root saved as X3D stays VRML.
  TRoot Vrml = Read("#VRML V2.0 utf8\n");
  EXPECT_NE(Save(*Vrml, saX3DXml).find("<X3D profile=\"Interchange\" version=\"4.1\""), std::string::npos);
  EXPECT_EQ(Vrml->ForceVersion, (TX3DVersion{2, 0}));
}

TEST_F(X3DClassicIo, BrokenHeadersRaise)
{
  const std::pair<const char *, const char *> Cases[] = {
      {"#X3D V3.0 utf8\nPROFILE Interchange COMPONENT Core 1\n",
       "Error at line 2 column 37: Expected \":\", got integer 1"},
      {"#X3D V3.0 utf8\nPROFILE \"x\"\n",
       "Error at line 2 column 12: Expected X3D profile name, got string \"x\""},
      {"#X3D V3.0 utf8\nPROFILE I META \"k\" v\n",
       "Error at line 2 column 21: Expected X3D meta value, got identifier (unquoted in X3D file) \"v\""},
  };
  for (const auto &[Input, Message] : Cases)
    EXPECT_EQ(MessageOf<EX3DParserError>([&] { Read(Input); }), Message) << Input;
}

// Error recovery ---------------------------------------------------------------------------------------

TEST_F(X3DClassicIo, ErrorRecovery)
{
  struct TCase {
    const char *Input;
    Integer ChildrenKept;
    std::vector<std::string> Warnings;
  };
  // Reading stops at a statement that cannot be read, with one warning; the statements
  // before it stay. A file of which nothing could be read raises (ChildrenKept -1).
  const std::string Skip = "VRML/X3D: Error when reading, will skip the rest of X3D file: ";
  const TCase Cases[] = {
      // The third statement is broken: the first two stay, the fourth is not read.
      {"#VRML V2.0 utf8\nWorldInfo { }\nWorldInfo { }\nWorldInfo { title }\nWorldInfo { }\n",
       2,
       {Skip + "Error at line 4 column 20: Expected string, got \"}\""}},
      // USE before DEF at statement level ends the reading there.
      {"#VRML V2.0 utf8\nWorldInfo { }\nUSE B\nDEF B WorldInfo { }\n",
       1,
       {Skip +
        "Error at line 3 column 6: Incorrect USE clause: node name \"B\" undefined (possibly the USE clause "
        "appears before the DEF for this node name)"}},
      // A node inside itself, in an MFNode.
      {"#VRML V2.0 utf8\nDEF A IoGroup { children USE A }\n",
       -1,
       {Skip +
        "Error at line 2 column 31: Cycles in VRML/X3D graph: USE clause inside node \"A\" refers to the "
        "same node"}},
      // Inside an SFNode value an unresolved USE is a warning and the value is NULL.
      {"#VRML V2.0 utf8\nIoGroup { single USE Nothing label \"x\" }\nWorldInfo { }\n",
       2,
       {"VRML/X3D: Incorrect USE clause: node name \"Nothing\" undefined (possibly the USE clause appears "
        "before "
        "the DEF for this node name)"}},
      // Content the node does not know.
      {"#VRML V2.0 utf8\nWorldInfo { }\nWorldInfo { colour 1 }\n",
       1,
       {Skip +
        "Error at line 3 column 19: Invalid X3D node content (probably unknown or not allowed field, "
        "prototype or VRML 1.0-style children) inside \"WorldInfo\": got identifier (unquoted in X3D file) "
        "\"colour\""}},
      // NULL is no item of an MFNode.
      {"#VRML V2.0 utf8\nIoGroup { children [ NULL ] }\n",
       -1,
       {Skip + "Error at line 2 column 26: Expected node type or DEF or USE, got keyword \"NULL\""}},
      // An unknown node type is skipped up to its matching brace, and the reading goes on.
      {"#VRML V2.0 utf8\nDEF U Mystery { a [ 1 { b } ] c { [ ] } }\nWorldInfo { }\n",
       2,
       {"VRML/X3D: Unknown node of type \"Mystery\" (named \"U\")",
        "VRML/X3D: Node \"Mystery\" is not allowed at the top level of the X3D file"}},
      // The end of the file inside an unknown node.
      {"#VRML V2.0 utf8\nWorldInfo { }\nMystery { [ \n",
       1,
       {"VRML/X3D: Error when reading, will skip the rest of X3D file: Error at line 4 column 1: Unexpected "
        "end "
        "of stream"}},
      // A statement after a prototype or a route is read too.
      {"#VRML V2.0 utf8\nPROTO P [ ] { WorldInfo { } }\nP { }\nWorldInfo { }\n", 2, {}},
      {"#VRML V2.0 utf8\nDEF A WorldInfo { }\nROUTE A.nothing TO A.set_nothing\nWorldInfo { }\n",
       2,
       {"X3D: Route source field/event name \"nothing\" (for node \"A\", type \"WorldInfo\") not found",
        "X3D: Route destination field/event name \"set_nothing\" (for node \"A\", type \"WorldInfo\") "
        "not found"}},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Input);
    TLogCapture Log;
    if (C.ChildrenKept < 0) {
      EXPECT_NE(
          MessageOf<EX3DParserError>([&] { Read(C.Input); }).find("Nothing could be read from the file"),
          std::string::npos);
    } else {
      TRoot Root = Read(C.Input);
      EXPECT_EQ(Root->FdChildren->Count(), C.ChildrenKept);
    }
    EXPECT_EQ(Log.Warnings(), C.Warnings);
  }
}

TEST_F(X3DClassicIo, UnknownNodeWritesItsTypeAndKeptBody)
{
  TLogCapture Log;
  TRoot Root = Read("#VRML V2.0 utf8\nDEF U Mystery { a [ 1 { b } ] }\nUSE U\n");
  EXPECT_EQ(Save(*Root), "#VRML V2.0 utf8\n\nDEF U Mystery { a [ 1 { b } ] }\nUSE U\n");
  EXPECT_EQ(Log.CountWarnings("Unknown node of type \"Mystery\""), 1);
}

TEST_F(X3DClassicIo, CyclesAllowedInWeakFields)
{
  TLogCapture Log;
  TRoot Root = Read("#VRML V2.0 utf8\nDEF A IoGroup { weak USE A }\n");
  auto *A = static_cast<TIoGroupNode *>(Root->FdChildren->Items(0));
  EXPECT_EQ(A->FdWeak->Value(), A);
  EXPECT_TRUE(A->FdWeak->WeakLink());
  EXPECT_EQ(Log.WarningText(), "");
  EXPECT_EQ(Save(*Root), "#VRML V2.0 utf8\n\nDEF A IoGroup {\n\tweak USE A\n}\n");

  // A new node in a weak field would have no other holder: it is dropped.
  TRoot Stray = Read("#VRML V2.0 utf8\nDEF A IoGroup { weak USE A weak WorldInfo { } }\n");
  EXPECT_EQ(static_cast<TIoGroupNode *>(Stray->FdChildren->Items(0))->FdWeak->Value(), nullptr);
  EXPECT_EQ(Log.CountWarnings("A node inside the field \"IoGroup(A).weak\" must be already used elsewhere"),
            1);
}

TEST_F(X3DClassicIo, RebindingNamesAndFreedNodes)
{
  TLogCapture Log;
  // Two DEF A: a USE between them gets the first node, a USE after them the second.
  TRoot Root = Read("#VRML V2.0 utf8\nDEF A WorldInfo { title \"1\" }\nIoGroup { single USE A }\n"
                    "DEF A WorldInfo { title \"2\" }\nIoGroup { single USE A }\n");
  ASSERT_EQ(Root->FdChildren->Count(), 4);
  EXPECT_EQ(static_cast<TIoGroupNode *>(Root->FdChildren->Items(1))->FdSingle->Value(),
            Root->FdChildren->Items(0));
  EXPECT_EQ(static_cast<TIoGroupNode *>(Root->FdChildren->Items(3))->FdSingle->Value(),
            Root->FdChildren->Items(2));
  EXPECT_EQ(
      Log.CountWarnings("Node name \"A\" used multiple times for different nodes (WorldInfo and WorldInfo)"),
      1);

  // A DEF node that a second value of its field freed is no longer found by USE.
  Log.Clear();
  TRoot Freed =
      Read("#VRML V2.0 utf8\nIoGroup { single DEF B WorldInfo { } single NULL }\nIoGroup { single USE B }\n");
  EXPECT_EQ(Freed->FdChildren->Count(), 2);
  EXPECT_EQ(static_cast<TIoGroupNode *>(Freed->FdChildren->Items(1))->FdSingle->Value(), nullptr);
  EXPECT_EQ(Log.CountWarnings("Incorrect USE clause: node name \"B\" undefined"), 1);
}

TEST_F(X3DClassicIo, Vrml1ChildrenAndUnquotedStrings)
{
  TLogCapture Log;
  TRoot Root =
      Read("#VRML V1.0 ascii\nIoSeparator { }\nDEF S IoSeparator { fields [ SFString label, MFNode x ] label "
           "unquoted isA [ \"Group\" ] IoSeparator { } USE S_ }\n");
  EXPECT_EQ(Root->FdChildren->Count(), 1);
  EXPECT_EQ(Log.CountWarnings("Incorrect USE clause: node name \"S_\""), 1);

  TRoot Ok = Read("#VRML V1.0 ascii\nDEF S IoSeparator { label unquoted IoSeparator { label \"x y\" } }\n");
  ASSERT_EQ(Ok->FdChildren->Count(), 1);
  auto *S = static_cast<TIoSeparatorNode_1 *>(Ok->FdChildren->Items(0));
  EXPECT_EQ(S->FdLabel->Value(), "unquoted");
  ASSERT_EQ(S->VRML1ChildrenCount(), 1);
  EXPECT_EQ(Save(*Ok), "#VRML V1.0 ascii\n\nDEF S IoSeparator {\n\tlabel \"unquoted\"\n\tIoSeparator {\n"
                       "\t\tlabel \"x y\"\n\t}\n}\n");

  // In VRML 2.0 strings are quoted (and the node type there is unknown).
  TRoot Vrml2 = Read("#VRML V2.0 utf8\nWorldInfo { }\nIoGroup { label unquoted }\n");
  EXPECT_EQ(Vrml2->FdChildren->Count(), 1);
}

// Scopes, IMPORT and EXPORT -------------------------------------------------------------------------

TEST_F(X3DClassicIo, NodeNamesTable)
{
  TLogCapture Log;
  TX3DNodeOwner<TWorldInfoNode> A(TWorldInfoNode::Create("A")), B(TWorldInfoNode::Create("A"));
  {
    TX3DNodeNames Names(false);
    Names.Bind(A.get(), false);
    EXPECT_TRUE(Names.IsUnfinished(A.get()));
    Names.Bind(A.get(), true);
    EXPECT_FALSE(Names.IsUnfinished(A.get()));
    EXPECT_FALSE(Names.IsUnfinished(B.get()));
    EXPECT_EQ(Log.WarningText(), "");
    Names.Bind(B.get(), true);
    EXPECT_EQ(Log.CountWarnings("used multiple times"), 1);
    bool Finished = false;
    EXPECT_EQ(Names.Bound("A", Finished), B.get());
    EXPECT_FALSE(Names.Bound(A.get()));
    EXPECT_EQ(Names.Bound("a", Finished), nullptr);
    Names.Bind(A.get(), true, "");
    EXPECT_EQ(Names.Count(), 1);
  }
  // With AutoRemove a freed node leaves the table; without, its record stays.
  TX3DNodeNames Auto(true), Kept(false);
  TWorldInfoNode *C = TWorldInfoNode::Create("C");
  TX3DNodeOwner<TWorldInfoNode> D(TWorldInfoNode::Create("D"));
  Auto.Bind(C, true);
  Auto.Bind(D.get(), true);
  Auto.Bind(C, true, "Alias"); // a freed node is found under no name
  Kept.Bind(C, true);
  C->FreeIfUnused();
  bool Finished = false;
  EXPECT_EQ(Auto.Bound("C", Finished), nullptr);
  EXPECT_EQ(Auto.Bound("Alias", Finished), nullptr);
  EXPECT_EQ(Auto.Bound("D", Finished), D.get());
  EXPECT_EQ(Auto.Count(), 1);
  EXPECT_EQ(Auto.Items(Auto.IndexOfName("D")).Node, D.get());
  EXPECT_EQ(Kept.Count(), 1);

  TX3DPrototypeNames Protos;
  auto P1 = std::make_unique<TX3DPrototype>();
  auto P2 = std::make_unique<TX3DPrototype>();
  Protos.Bind("P", P1.get());
  Protos.Bind("Q", P1.get());
  Protos.Bind("P", P2.get());
  EXPECT_EQ(Protos.Count(), 2);
  EXPECT_EQ(Protos.Names(0), "P");
  EXPECT_EQ(Protos.Bound("P"), P2.get());
  EXPECT_EQ(Protos.Bound("p"), nullptr);
  P2.reset(); // a freed declaration is found under no name
  EXPECT_EQ(Protos.Bound("P"), nullptr);
  EXPECT_EQ(Protos.Bound("Q"), P1.get());
}

/* The name table's hashed indexes against a plain map, through rebinding, nodes under
   several names, bindings finished by their record (with other bindings between), and
   nodes freed (with AutoRemove) until the table compacts itself. Names of every length,
   some differing only inside. */
TEST(X3DNodeNamesTable, AgreesWithAMap)
{
  TLogCapture Log; // rebinding warns
  TX3DNodeNames Names(true);
  std::vector<TWorldInfoNode *> Nodes;
  for (int I = 0; I < 300; ++I)
    Nodes.push_back(TWorldInfoNode::Create());
  std::map<std::string, std::pair<TX3DNode *, bool>> Model;
  std::uint32_t Seed = 12345;
  const auto Next = [&Seed](std::uint32_t Range) {
    Seed = Seed * 1664525u + 1013904223u;
    return (Seed >> 8) % Range;
  };
  const auto NameOf = [](std::uint32_t J) {
    const std::string Number = std::to_string(J);
    switch (J % 3) {
    case 0:
      return "N" + Number;
    case 1:
      return std::string(J % 17, 'x') + Number;
    default:
      return "Long_prefix_" + Number + "_and_suffix";
    }
  };
  const auto Check = [&](const std::string &When) {
    ASSERT_EQ(Names.Count(), Integer(Model.size())) << When;
    for (std::uint32_t J = 0; J < 500; ++J) {
      const std::string Name = NameOf(J);
      const auto M = Model.find(Name);
      bool Finished = false;
      TX3DNode *Bound = Names.Bound(Name, Finished);
      ASSERT_EQ(Bound, M == Model.end() ? nullptr : M->second.first) << When << " " << Name;
      if (Bound) {
        EXPECT_EQ(Finished, M->second.second) << When << " " << Name;
        EXPECT_EQ(Names.Items(Names.IndexOfName(Name)).Name, Name);
      }
    }
    for (TX3DNode *Node : Nodes) {
      const bool Held =
          std::any_of(Model.begin(), Model.end(), [Node](const auto &E) { return E.second.first == Node; });
      ASSERT_EQ(Names.Bound(Node), Held) << When;
      if (Held) {
        EXPECT_EQ(Names.Items(Names.IndexOfNode(Node)).Node, Node) << When;
      }
    }
  };
  for (int Step = 0; Step < 4000; ++Step) {
    const std::uint32_t What = Next(10);
    if (What < 6) {
      TX3DNode *Node = Nodes[Next(std::uint32_t(Nodes.size()))];
      const std::string Name = NameOf(Next(500));
      const bool Finished = Next(2) == 0;
      if (Next(2) == 0)
        Names.Bind(Node, Finished, Name);
      else {
        // The hash taken first, as the XML reader does for a DEF; the bindings made
        // before the name's own may grow the index.
        const std::uint32_t Hash = Names.PrefetchName(Name);
        for (std::uint32_t K = Next(3); K > 0; --K) {
          TX3DNode *Other = Nodes[Next(std::uint32_t(Nodes.size()))];
          const std::string OtherName = NameOf(Next(500));
          Names.Bind(Other, true, OtherName);
          Model[OtherName] = {Other, true};
        }
        const size_t Record = Names.BindRecord(Node, Finished, Name, Hash);
        ASSERT_EQ(Names.Items(Integer(Record)).Node, Node);
      }
      Model[Name] = {Node, Finished};
    } else if (What < 8) {
      // Bound unfinished, then finished by its record: between them other names are
      // bound, the same name perhaps to another node.
      TX3DNode *Node = Nodes[Next(std::uint32_t(Nodes.size()))];
      const std::string Name = NameOf(Next(500));
      const size_t Record = Names.BindRecord(Node, false, Name);
      ASSERT_EQ(Names.Items(Integer(Record)).Node, Node);
      for (std::uint32_t K = Next(3); K > 0; --K) {
        TX3DNode *Other = Nodes[Next(std::uint32_t(Nodes.size()))];
        const std::string OtherName = Next(4) == 0 ? Name : NameOf(Next(500));
        Names.Bind(Other, false, OtherName);
        Model[OtherName] = {Other, false};
      }
      Names.BindFinished(Node, Name, Record);
      Model[Name] = {Node, true};
    } else {
      // A node freed leaves every name it had; a new one takes its place.
      const std::uint32_t K = Next(std::uint32_t(Nodes.size()));
      std::erase_if(Model, [Gone = Nodes[K]](const auto &E) { return E.second.first == Gone; });
      Nodes[K]->FreeIfUnused();
      Nodes[K] = TWorldInfoNode::Create();
    }
    if (Step % 97 == 0)
      Check("step " + std::to_string(Step));
  }
  Check("end");
  // Nearly all nodes freed: the empty records are dropped and the rest found again.
  while (Nodes.size() > 5) {
    std::erase_if(Model, [Gone = Nodes.back()](const auto &E) { return E.second.first == Gone; });
    Nodes.back()->FreeIfUnused();
    Nodes.pop_back();
  }
  Check("after freeing");
  for (TX3DNode *Node : Nodes)
    Node->FreeIfUnused();
  EXPECT_EQ(Names.Count(), 0);
}

/* Families of names that differ only in their last byte (the index keeps such names side
   by side, in long runs): each found, the names left out of a family not found, through
   nodes freed inside the runs and their names bound again. */
TEST(X3DNodeNamesTable, NamesDifferingInTheirLastByte)
{
  struct TFamily {
    std::string Prefix;
    std::vector<std::string> Lasts; // the last parts (one byte each but for counting)
  };
  const auto Bytes = [](int From, int To) {
    std::vector<std::string> Result;
    for (int B = From; B <= To; ++B)
      Result.push_back(std::string(1, char(B)));
    return Result;
  };
  const auto Numbers = [](int Count) {
    std::vector<std::string> Result;
    for (int I = 0; I < Count; ++I)
      Result.push_back(std::to_string(I));
    return Result;
  };
  const std::vector<TFamily> Families = {
      {"", Bytes(1, 255)},                  // names of one byte
      {"T", Numbers(3000)},                 // counting up, as a generated file
      {"A", Numbers(3000)},                 // the same numbers after another prefix
      {"Shape_", Bytes('A', 'z')},          // letters
      {"x\xC3", Bytes(0x80, 0xBF)},         // bytes above 127
      {"Long_prefix_name_", Numbers(1000)}, // a prefix longer than a word
      {"Long_prefix_name_1", Numbers(100)}, // names of the family before among them: bound again
  };
  const auto Absent = [](const TFamily &F) {
    // Names of the family that are never bound.
    std::vector<std::string> Result;
    if (F.Prefix.empty())
      Result.push_back(std::string(2, '\x01'));
    else {
      Result.push_back(F.Prefix);
      Result.push_back(F.Prefix + "\xFF");
      Result.push_back(F.Prefix + std::string(1, F.Prefix.back()));
    }
    return Result;
  };
  TLogCapture Log;
  TX3DNodeNames Names(true);
  std::map<std::string, TX3DNode *> Model;
  std::vector<TX3DNode *> Nodes;
  for (const TFamily &F : Families)
    for (const std::string &Last : F.Lasts) {
      const std::string Name = F.Prefix + Last;
      TX3DNode *Node = TWorldInfoNode::Create();
      Nodes.push_back(Node);
      // Half through the hash taken first, as the XML reader binds a DEF.
      if (Nodes.size() % 2)
        Names.Bind(Node, true, Name);
      else
        Names.BindRecord(Node, true, Name, Names.PrefetchName(Name));
      Model[Name] = Node;
    }
  const auto Check = [&](const std::string &When) {
    ASSERT_EQ(Names.Count(), Integer(Model.size())) << When;
    for (const TFamily &F : Families) {
      for (const std::string &Last : F.Lasts) {
        const std::string Name = F.Prefix + Last;
        const auto M = Model.find(Name);
        bool Finished = false;
        ASSERT_EQ(Names.Bound(Name, Finished), M == Model.end() ? nullptr : M->second) << When << " " << Name;
      }
      for (const std::string &Name : Absent(F))
        if (!Model.count(Name)) {
          bool Finished = false;
          EXPECT_EQ(Names.Bound(Name, Finished), nullptr) << When << " " << Name;
        }
    }
  };
  Check("bound");
  // Every third node freed: its name leaves the middle of its run.
  for (size_t I = 0; I < Nodes.size(); I += 3) {
    std::erase_if(Model, [Gone = Nodes[I]](const auto &E) { return E.second == Gone; });
    Nodes[I]->FreeIfUnused();
    Nodes[I] = nullptr;
  }
  Check("freed");
  // The freed names bound again, to new nodes.
  size_t Index = 0;
  for (const TFamily &F : Families)
    for (const std::string &Last : F.Lasts) {
      if (!Nodes[Index]) {
        Nodes[Index] = TWorldInfoNode::Create();
        Names.Bind(Nodes[Index], true, F.Prefix + Last);
        Model[F.Prefix + Last] = Nodes[Index];
      }
      ++Index;
    }
  Check("bound again");
  // The records, in binding order, hold each name once; set into another table, they
  // answer as this one.
  const std::vector<TX3DNodeNameRec> Records = Names.Records();
  ASSERT_EQ(Records.size(), Model.size());
  TX3DNodeNames Copy(false);
  Copy.SetRecords(Records);
  ASSERT_EQ(Copy.Count(), Integer(Model.size()));
  for (size_t I = 0; I < Records.size(); ++I) {
    EXPECT_EQ(Model.at(Records[I].Name), Records[I].Node);
    EXPECT_EQ(Copy.IndexOfName(Records[I].Name), Integer(I));
    EXPECT_EQ(Copy.Items(Integer(I)).Name, Records[I].Name);
  }
  for (TX3DNode *Node : Nodes)
    Node->FreeIfUnused();
  EXPECT_EQ(Names.Count(), 0);
}

TEST_F(X3DClassicIo, ImportAndExport)
{
  TLogCapture Log(TLogCapture::lsStartLog);
  // What an Inline DEF-named "In" would register for the names its file exports.
  // (The node ends in the graph read, which frees it.)
  TWorldInfoNode *Exported = TWorldInfoNode::Create("Far");
  auto InlineNames = std::make_unique<TX3DNodeNames>(false);
  InlineNames->Bind(Exported, true, "Shown");

  const std::string Text = "#X3D V4.0 utf8\nPROFILE Interchange\n"
                           "IMPORT In.Shown AS Local\n"
                           "IMPORT In.Shown\n"
                           "IMPORT In.Hidden\n"
                           "IMPORT Other.Shown\n"
                           "DEF A IoGroup { single USE Local EXPORT A AS Outer }\n"
                           "EXPORT A\nEXPORT Nobody\n";
  TX3DReaderNames Reader(true, "file:///x.x3dv", {4, 0});
  Reader.Importable().Bind("In", std::move(InlineNames));
  TStringStream Stream(Text);
  TX3DLexer FileLexer{
      TOwnedOrBorrowed<TPeekCharStream>(std::make_unique<TBufferedReadStream>(&Stream, false))};
  TRoot Root(ParseStatements(FileLexer, Reader, vtEnd, true));
  Reader.ExtractNames(Root->PrototypeNames, Root->ExportedNames, Root->ImportedNames);

  EXPECT_EQ(Log.WarningMessages(),
            (std::vector<std::string>{
                "Imported node name \"Hidden\" not found in inline \"In\"",
                "Inline node name \"Other\" not found (or nothing was EXPORTed from it), cannot IMPORT",
                "Exported node name \"Nobody\" not found"}));
  EXPECT_EQ(Log.CountLines("Reusing imported node \"Local\""), 1);
  auto *A = static_cast<TIoGroupNode *>(Root->FdChildren->Items(0));
  EXPECT_EQ(A->FdSingle->Value(), Exported);
  bool Finished = false;
  EXPECT_EQ(Root->ImportedNames->Bound("Local", Finished), Exported);
  EXPECT_EQ(Root->ImportedNames->Bound("Shown", Finished), Exported);
  ASSERT_EQ(Root->ExportedNames->Count(), 2);
  EXPECT_EQ(Root->ExportedNames->Items(0)->ExportedAlias, "Outer");
  EXPECT_EQ(Root->ExportedNames->Items(1)->ExportedAlias, "");

  // Written back: aliases only where they differ; an EXPORT without node writes nothing.
  const std::string Out = Save(*Root, saX3DClassic);
  EXPECT_EQ(Out.substr(Out.find("IMPORT")), "IMPORT In.Shown AS Local\n"
                                            "IMPORT In.Shown\n"
                                            "IMPORT In.Hidden\n"
                                            "IMPORT Other.Shown\n"
                                            "DEF A IoGroup {\n"
                                            "\tsingle DEF Far WorldInfo {\n\t}\n"
                                            "\tEXPORT A AS Outer\n"
                                            "}\n"
                                            "EXPORT A\n");
  EXPECT_EQ(Log.CountWarnings("Cannot save EXPORT statement to X3D: Exported node not set"), 1);
  const std::string Xml = Save(*Root, saX3DXml);
  EXPECT_NE(Xml.find("\t<IMPORT inlineDEF=\"In\" importedDEF=\"Shown\" AS=\"Local\" />\n"
                     "\t<IMPORT inlineDEF=\"In\" importedDEF=\"Shown\" />\n"),
            std::string::npos);
  EXPECT_NE(
      Xml.find("\t\t<EXPORT localDEF=\"A\" AS=\"Outer\" />\n\t</IoGroup>\n\t<EXPORT localDEF=\"A\" />\n"),
      std::string::npos)
      << Xml;
}

TEST_F(X3DClassicIo, ExportsOfDroppedStatementsAreForgotten)
{
  TLogCapture Log;
  TRoot Root = Read("#X3D V4.0 utf8\nPROFILE Interchange\nDEF A WorldInfo { }\nEXPORT A AS Kept\n"
                    "DEF B IoGroup { EXPORT B AS Lost children [ WorldInfo { } USE Missing ] }\n");
  EXPECT_EQ(Log.CountWarnings("Error when reading, will skip the rest of X3D file"), 1);
  ASSERT_EQ(Root->ExportedNames->Count(), 1);
  EXPECT_EQ(Root->ExportedNames->Items(0)->ExportedAlias, "Kept");
}

TEST_F(X3DClassicIo, DeepCopySharesExports)
{
  TRoot Root = Read("#X3D V4.0 utf8\nPROFILE Interchange\nDEF A WorldInfo { }\nEXPORT A AS E\n"
                    "IMPORT I.X\n");
  TRoot Copy(static_cast<TX3DRootNode *>(Root->DeepCopy()));
  ASSERT_EQ(Copy->ExportsCount(), 1);
  ASSERT_TRUE(Copy->ExportedNames);
  ASSERT_EQ(Copy->ExportedNames->Count(), 1);
  EXPECT_EQ(Copy->ExportedNames->Items(0), Copy->Exports(0));
  EXPECT_NE(Copy->Exports(0), Root->Exports(0));
  EXPECT_EQ(Copy->Exports(0)->ExportedNode(), Copy->FdChildren->Items(0));
  EXPECT_EQ(Copy->ImportsCount(), 1);
  EXPECT_EQ(Save(*Copy, saX3DClassic), Save(*Root, saX3DClassic));
}

TEST_F(X3DClassicIo, XmlImportAndExportElements)
{
  TWorldInfoNode *Far = TWorldInfoNode::Create("Far");
  TX3DNodeOwner<TIoGroupNode> Holder(TIoGroupNode::Create("Local_Node"));
  Holder->FdSingle->SetValue(Far);
  TX3DReaderNames Reader(true, "", {4, 0});
  auto InlineNames = std::make_unique<TX3DNodeNames>(false);
  InlineNames->Bind(Far, true, "E");
  Reader.Importable().Bind("In", std::move(InlineNames));
  Reader.Nodes().Bind(Holder.get(), true);

  struct TCase {
    const char *Element;
    bool Read;
    const char *Written; // classic; "" when nothing is written
    std::vector<std::string> Warnings;
  };
  const TCase Cases[] = {
      {"<IMPORT inlineDEF='In' importedDEF='E' AS='A' />", true, "IMPORT In.E AS A\n", {}},
      {"<IMPORT inlineDEF='In' exportedDEF='E' />",
       true,
       "IMPORT In.E\n",
       {"VRML/X3D: Missing IMPORT \"importedDEF\" attribute, looking for older \"exportedDEF\""}},
      {"<IMPORT inlineDEF='In' />",
       false,
       "",
       {"VRML/X3D: Missing IMPORT \"importedDEF\" attribute, looking for older \"exportedDEF\"",
        "VRML/X3D: Missing IMPORT attribute: neighter \"importedDEF\" nor older \"exportedDEF\" found"}},
      {"<IMPORT importedDEF='E' />", false, "", {"VRML/X3D: Missing IMPORT \"inlineDEF\" attribute"}},
      {"<EXPORT localDEF='Local_Node' AS='Local_Node' />", true, "EXPORT Local_Node\n", {}},
      {"<EXPORT localDEF='Local_Node' AS='Out' />", true, "EXPORT Local_Node AS Out\n", {}},
      {"<EXPORT AS='Out' />", false, "", {"VRML/X3D: Missing EXPORT \"localDEF\" attribute"}},
  };
  std::vector<std::unique_ptr<TX3DFileItem>> Kept;
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Element);
    TLogCapture Log;
    TXMLDocument Doc;
    Doc.Parse(C.Element);
    std::unique_ptr<TX3DFileItem> Item;
    bool Read = false;
    if (Doc.DocumentElement().TagNameUtf8() == "IMPORT") {
      auto Import = std::make_unique<TX3DImport>();
      Read = Import->ParseXML(Doc.DocumentElement(), Reader);
      Item = std::move(Import);
    } else {
      auto Export = std::make_unique<TX3DExport>();
      Read = Export->ParseXML(Doc.DocumentElement(), Reader);
      Item = std::move(Export);
    }
    EXPECT_EQ(Read, C.Read);
    EXPECT_EQ(Log.Warnings(), C.Warnings);
    if (Read) {
      TStringStream Out;
      TX3DWriterNames Writer(Out, {4, 0}, xeClassic);
      Item->SaveToStream(Writer);
      EXPECT_EQ(Out.DataString(), C.Written);
    }
    Kept.push_back(std::move(Item));
  }
  bool Finished = false;
  EXPECT_EQ(Reader.Imported().Bound("A", Finished), Far);
  EXPECT_EQ(Reader.Exported().Count(), 2);
  // An export leaves the lists that hold it when it is destroyed.
  Kept.clear();
  EXPECT_EQ(Reader.Exported().Count(), 0);
}

TEST_F(X3DClassicIo, IsClausesAreWrittenAfterTheItems)
{
  TLogCapture Log;
  TRoot Root = Read("#X3D V4.0 utf8\nPROFILE Interchange\n"
                    "IoGroup { label IS outerLabel set_children IS add single WorldInfo { title IS t } }\n");
  const std::string Classic = Save(*Root, saX3DClassic);
  EXPECT_EQ(Classic.substr(Classic.find("IoGroup")), "IoGroup {\n"
                                                     "\tsingle WorldInfo {\n"
                                                     "\t\ttitle IS t\n"
                                                     "\t}\n"
                                                     "\tset_children IS add\n"
                                                     "\tlabel IS outerLabel\n"
                                                     "}\n");
  const std::string Xml = Save(*Root, saX3DXml);
  EXPECT_NE(Xml.find("\t<IoGroup>\n"
                     "\t\t<WorldInfo containerField=\"single\">\n"
                     "\t\t\t<IS>\n"
                     "\t\t\t\t<connect nodeField=\"title\" protoField=\"t\" />\n"
                     "\t\t\t</IS>\n"
                     "\t\t</WorldInfo>\n"
                     "\t\t<IS>\n"
                     "\t\t\t<connect nodeField=\"set_children\" protoField=\"add\" />\n"
                     "\t\t\t<connect nodeField=\"label\" protoField=\"outerLabel\" />\n"
                     "\t\t</IS>\n"
                     "\t</IoGroup>\n"),
            std::string::npos)
      << Xml;
  TRoot Again = Read(Classic);
  EXPECT_EQ(Save(*Again, saX3DClassic), Classic);
  EXPECT_EQ(Log.WarningText(), "");
}

// Budgets ---------------------------------------------------------------------------------------------------

/* A file of a WorldInfo, then Open written Levels times around an empty IoGroup, each
   closed by " }". */
std::string NestedFile(const std::string &Open, int Levels)
{
  std::string S = "#VRML V2.0 utf8\nWorldInfo { }\n";
  for (int I = 0; I < Levels; ++I)
    S += Open;
  S += "IoGroup { }";
  for (int I = 0; I < Levels; ++I)
    S += " }";
  return S + "\n";
}

TEST_F(X3DClassicIo, NestingLimit)
{
  const auto Nested = [](int Depth) { return NestedFile("IoGroup { children ", Depth - 1); };
  {
    TLogCapture Log;
    TRoot Root = Read(Nested(Limits().X3DMaxNestingDepth));
    EXPECT_EQ(Root->FdChildren->Count(), 2);
    EXPECT_EQ(Log.WarningText(), "");
  }
  TLogCapture Log;
  TRoot Root = Read(Nested(100000));
  EXPECT_EQ(Root->FdChildren->Count(), 1);
  EXPECT_EQ(Log.WarningMessages(),
            (std::vector<std::string>{
                "Error when reading, will skip the rest of X3D file: Error at line 3 column " +
                std::to_string(19 * 256 + 8) +
                ": Nodes nested deeper than 256 levels (Limits().X3DMaxNestingDepth)"}));
}

TEST_F(X3DClassicIo, NestingLimitCountsPrototypeBodies)
{
  const auto Nested = [](int Depth) { return NestedFile("PROTO P [ ] { ", Depth); };
  {
    TLogCapture Log;
    TRoot Root = Read(Nested(Limits().X3DMaxNestingDepth - 1));
    EXPECT_EQ(Root->PrototypesCount(), 1);
    EXPECT_EQ(Log.WarningText(), "");
  }
  // Deep enough to have overflowed the stack when bodies were not counted.
  TLogCapture Log;
  TRoot Root = Read(Nested(20000));
  EXPECT_EQ(Root->PrototypesCount(), 0);
  EXPECT_EQ(Root->FdChildren->Count(), 1);
  ASSERT_EQ(Log.WarningMessages().size(), 1u);
  EXPECT_NE(
      Log.WarningMessages()[0].find("Nodes nested deeper than 256 levels (Limits().X3DMaxNestingDepth)"),
      std::string::npos)
      << Log.WarningMessages()[0];
}

TEST_F(X3DClassicIo, NodeCountLimit)
{
  const Integer Old = Limits().X3DMaxNodes;
  Limits().X3DMaxNodes = 3;
  TLogCapture Log;
  TRoot Root = Read("#VRML V2.0 utf8\nDEF A WorldInfo { }\nUSE A USE A\nWorldInfo { }\nWorldInfo { }\n"
                    "WorldInfo { }\n");
  Limits().X3DMaxNodes = Old;
  EXPECT_EQ(Root->FdChildren->Count(), 5);
  EXPECT_EQ(Log.WarningMessages(),
            (std::vector<std::string>{
                "Error when reading, will skip the rest of X3D file: Error at line 6 column 12: "
                "More than 3 nodes in one file (Limits().X3DMaxNodes)"}));
}

TEST_F(X3DClassicIo, GzipIsReadAgainDecompressed)
{
  TTempDir Dir;
  WriteFile(Dir.File("a.wrl"), "#VRML V2.0 utf8\nWorldInfo { title \"z\" }\n");
  ASSERT_EQ(RunProcess("gzip", {Dir.File("a.wrl")}).ExitStatus, 0);
  TRoot Root(LoadX3DClassic(Dir.File("a.wrl.gz")));
  ASSERT_EQ(Root->FdChildren->Count(), 1);
  EXPECT_EQ(static_cast<TWorldInfoNode *>(Root->FdChildren->Items(0))->Title(), "z");
  EXPECT_THROW(LoadX3DClassicFromStream(*Download(Dir.File("a.wrl.gz")), ""), EGzipCompressed);
}

} // namespace
