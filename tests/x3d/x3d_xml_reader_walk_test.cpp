// The XML reader's walk over an element: USE, DEF and containerField taken from one
// pass over the attributes (the first of a repeated name counts), tag classes and
// allowed child classes answered from caches that must keep every answer apart; the
// DOM read by its records or through the library alike.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/files/xml_utils.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_xml_reader.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "support/log_capture.h"

using namespace zelmar;
using zelmar::test::TLogCapture;

namespace {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

TRoot ReadScene(const std::string &Body)
{
  return TRoot(LoadX3DXmlFromString("<?xml version=\"1.0\"?>\n<X3D profile=\"Full\" version=\"4.0\"><Scene>" +
                                        Body + "</Scene></X3D>",
                                    "file:///models/walk.x3d"));
}

/* Text read, then saved as XML, by a walk that reads the DOM's records itself and by
   one through the library's accessors, with the warnings of each. */
struct TBothWalks {
  std::string ByRecords, ByRecordsWarnings, ByAccessors, ByAccessorsWarnings;
  bool RecordsKnown = false; // checked when the first document was made
};

TBothWalks ReadBothWays(const std::string &Text)
{
  const auto Read = [&Text](std::string &Warnings) {
    TLogCapture Log;
    TRoot Root(LoadX3DXmlFromString(Text, "file:///models/walk.x3d"));
    Warnings = Log.WarningText();
    TStringStream Out;
    SaveNode(*Root, Out, "model/x3d+xml");
    return Out.DataString();
  };
  TBothWalks Result;
  Result.ByRecords = Read(Result.ByRecordsWarnings);
  Result.RecordsKnown = xml_internal::RecordsKnown();
  xml_internal::GRecordsKnown = false;
  try {
    Result.ByAccessors = Read(Result.ByAccessorsWarnings);
  } catch (...) {
    xml_internal::GRecordsKnown = true;
    throw;
  }
  xml_internal::GRecordsKnown = true;
  return Result;
}

} // namespace

TEST(X3DXmlReaderWalk, FirstOfARepeatedAttributeCounts)
{
  TLogCapture Log;
  TRoot Root = ReadScene("<Transform DEF='A' DEF='B'/>"
                         "<Group><Transform USE='A' USE='B'/><Transform USE='B'/></Group>"
                         "<Group><Shape containerField='children' containerField='bogus'/></Group>");
  ASSERT_NE(Root.get(), nullptr);
  EXPECT_EQ(Log.CountWarnings("node name \"B\" undefined"), 1) << Log.WarningText();
  EXPECT_EQ(Log.CountWarnings("containerField"), 0) << Log.WarningText();
}

TEST(X3DXmlReaderWalk, AllowedChildClassesPerField)
{
  // The same child class in fields of different allowed classes, in turn.
  TLogCapture Log;
  TRoot Root = ReadScene("<Shape><Material containerField='geometry'/></Shape>"
                         "<Shape><Appearance><Material/></Appearance></Shape>"
                         "<Shape><Material containerField='geometry'/></Shape>"
                         "<Shape><Box/><Appearance><Box containerField='material'/></Appearance></Shape>");
  ASSERT_NE(Root.get(), nullptr);
  EXPECT_EQ(Log.CountWarnings("Node \"Material\" is not allowed in the field \"geometry\""), 2)
      << Log.WarningText();
  EXPECT_EQ(Log.CountWarnings("Node \"Box\" is not allowed in the field \"material\""), 1)
      << Log.WarningText();
  EXPECT_EQ(Log.CountWarnings("is not allowed"), 3) << Log.WarningText();
}

TEST(X3DXmlReaderWalk, AllowedChildTypesInTurnInOneField)
{
  // Allowed and misfit children in turn in the same fields (single and multiple): each
  // misfit warns, each time, whatever was allowed there before.
  TLogCapture Log;
  std::string Body;
  for (int Round = 0; Round < 3; ++Round)
    Body += "<Shape><Box/></Shape><Shape><Material containerField='geometry'/></Shape>"
            "<Shape><Sphere/></Shape><Shape><Group containerField='geometry'/></Shape>"
            "<Group><Shape/><Material containerField='children'/><Group/><Box containerField='children'/>"
            "</Group>";
  TRoot Root = ReadScene(Body);
  ASSERT_NE(Root.get(), nullptr);
  EXPECT_EQ(Log.CountWarnings("Node \"Material\" is not allowed in the field \"geometry\""), 3)
      << Log.WarningText();
  EXPECT_EQ(Log.CountWarnings("Node \"Group\" is not allowed in the field \"geometry\""), 3)
      << Log.WarningText();
  EXPECT_EQ(Log.CountWarnings("Node \"Material\" is not allowed in the field \"children\""), 3)
      << Log.WarningText();
  EXPECT_EQ(Log.CountWarnings("Node \"Box\" is not allowed in the field \"children\""), 3)
      << Log.WarningText();
  EXPECT_EQ(Log.CountWarnings("is not allowed"), 12) << Log.WarningText();
}

TEST(X3DXmlReaderWalk, TagClassesKeptApart)
{
  // Tags of equal length and equal first and last bytes share a cache slot; the tags
  // are compared by words, so the look-alikes differ where those words meet or
  // overlap (in the middle past 16 bytes).
  struct TCase {
    const char *Known, *LookAlike;
  };
  const TCase Cases[] = {
      {"Box", "Bxx"},
      {"Shape", "Shxpe"},
      {"Material", "MateXial"},
      {"Transform", "TransXorm"},
      {"IndexedFaceSet", "IndexedFXceSet"},
      {"IndexedTriangleFanSet", "IndexedTrXangleFanSet"},
      {"ColorInterpolator", "ColorIntXrpolator"},
      {"Group", "ExternPrXtoDeclare"}, // not the statement
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.LookAlike);
    const std::string K = std::string("<") + C.Known + "/>", L = std::string("<") + C.LookAlike + "/>";
    TLogCapture Log;
    TRoot Root = ReadScene("<Group>" + K + L + K + L + "</Group>");
    ASSERT_NE(Root.get(), nullptr);
    EXPECT_EQ(Log.CountWarnings("Unknown X3D node type \"" + std::string(C.LookAlike) + "\""), 2)
        << Log.WarningText();
    EXPECT_EQ(Log.CountWarnings("Unknown X3D node type"), 2) << Log.WarningText();
  }
}

TEST(X3DXmlReaderWalk, KnownTagsSharingASlotMakeTheirOwnClasses)
{
  // Known tags that share a cache slot, in turn: each element makes a node of its own
  // class (the slot's class and creator follow its tag).
  const std::vector<std::vector<std::string>> Cases = {
      {"Transform", "Group", "Disk2D"},
      {"Billboard", "LOD"},
      {"Fog", "TimeSensor", "StaticGroup", "DirectionalLight"},
      {"IndexedFaceSet", "IndexedLineSet", "ScalarInterpolator"},
  };
  for (const auto &Tags : Cases) {
    SCOPED_TRACE(Tags.front());
    std::string Body;
    std::vector<std::string> Expected;
    for (int Round = 0; Round < 2; ++Round)
      for (const std::string &Tag : Tags) {
        Body += "<" + Tag + " DEF='N" + std::to_string(Expected.size()) + "'/>";
        Expected.push_back(Tag);
      }
    TLogCapture Log;
    TRoot Root = ReadScene(Body);
    ASSERT_NE(Root.get(), nullptr);
    EXPECT_EQ(Log.CountWarnings("Unknown X3D node type"), 0) << Log.WarningText();
    for (size_t I = 0; I < Expected.size(); ++I) {
      const TX3DNode *Node = Root->FindNodeByName(TX3DNode::StaticClass(), "N" + std::to_string(I), false);
      ASSERT_NE(Node, nullptr) << I;
      EXPECT_EQ(Node->X3DType(), Expected[I]) << I;
    }
  }
}

TEST(X3DXmlReaderWalk, LookAlikesOfTheReadersAttributesAreFields)
{
  // One byte off USE, DEF or containerField: an unknown field, not the reader's own.
  // Also their prefixes and extensions: the names are compared up to their ends.
  const char *const Names[] = {"USF",
                               "DEX",
                               "UE",
                               "containerFielx",
                               "contXinerField",
                               "U",
                               "USEx",
                               "D",
                               "DEFDEF",
                               "c",
                               "containerFiel",
                               "containerFieldx",
                               "cUSE",
                               "xDEF",
                               "containerfield"};
  for (const char *Name : Names) {
    SCOPED_TRACE(Name);
    TLogCapture Log;
    TRoot Root = ReadScene(std::string("<Group><Transform ") + Name + "='A'/></Group>");
    ASSERT_NE(Root.get(), nullptr);
    EXPECT_EQ(Log.CountWarnings("unhandled X3D XML attribute) \"" + std::string(Name) + "\""), 1)
        << Log.WarningText();
    EXPECT_EQ(Log.CountWarnings("undefined"), 0) << Log.WarningText();
  }
}

TEST(X3DXmlReaderWalk, FieldsAmongTheReadersAttributes)
{
  // DEF and containerField before, between and after the fields, repeated: the fields
  // keep their values and their order.
  TLogCapture Log;
  TRoot Root = ReadScene("<Group><Transform DEF='A' translation='1 2 3' containerField='children' DEF='B' "
                         "scale='4 5 6' containerField='x' DEF='C'/>"
                         "<Transform center='7 8 9' DEF='D'/></Group>");
  ASSERT_NE(Root.get(), nullptr);
  EXPECT_EQ(Log.WarningText(), "");
  const auto Parts = [](const TVector3 &V) { return std::vector<Single>{V.X, V.Y, V.Z}; };
  auto *A = dynamic_cast<TTransformNode *>(Root->FindNodeByName(TX3DNode::StaticClass(), "A", false));
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(Parts(A->Translation()), (std::vector<Single>{1, 2, 3}));
  EXPECT_EQ(Parts(A->Scale()), (std::vector<Single>{4, 5, 6}));
  EXPECT_EQ(A->FieldByName("translation")->PositionInParent(), 0);
  EXPECT_EQ(A->FieldByName("scale")->PositionInParent(), 1);
  auto *D = dynamic_cast<TTransformNode *>(Root->FindNodeByName(TX3DNode::StaticClass(), "D", false));
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(Parts(D->Center()), (std::vector<Single>{7, 8, 9}));
}

TEST(X3DXmlReaderWalk, NestingCountedThroughFieldValuesAndPrototypes)
{
  // Node values of interface fields and prototype bodies are read by readers of their
  // own: the count of levels goes on through them, so that deep files end in the
  // nesting error instead of the stack's end.
  const auto Nested = [](const std::string &Open, const std::string &Close, int Levels,
                         const std::string &Core) {
    std::string S;
    for (int I = 0; I < Levels; ++I)
      S += Open;
    S += Core;
    for (int I = 0; I < Levels; ++I)
      S += Close;
    return S;
  };
  const std::string Field = "<Script><field name='f' type='SFNode' accessType='initializeOnly'>";
  const std::string FieldEnd = "</field></Script>";
  const std::string Proto = "<ProtoDeclare name='P'><ProtoBody>";
  const std::string ProtoEnd = "</ProtoBody></ProtoDeclare>";
  const Integer Limit = Limits().X3DMaxNestingDepth;
  for (const auto &[Open, Close] : {std::pair{Field, FieldEnd}, std::pair{Proto, ProtoEnd}}) {
    SCOPED_TRACE(Open);
    TLogCapture Log;
    try {
      ReadScene(Nested(Open, Close, Limit + 1, "<Group/>"));
      ADD_FAILURE() << "no nesting error";
    } catch (const Exception &E) {
      EXPECT_NE(E.Message().find("Nodes nested deeper than 256 levels"), std::string::npos) << E.Message();
    }
    EXPECT_NO_THROW(ReadScene(Nested(Open, Close, Limit - 2, "<Group/>")));
  }
}

TEST(X3DXmlReaderWalk, DeepFilesEndInTheReadersNestingError)
{
  // Far deeper than the document's own bound (XmlMaxNestingDepth): the reader's
  // bound holds, with its message; elements the reader does not walk (inside an
  // unknown node, a USE) may nest deeper than either.
  const auto Nested = [](const std::string &Open, const std::string &Close, Integer Levels) {
    std::string S;
    for (Integer I = 0; I < Levels; ++I)
      S += Open;
    for (Integer I = 0; I < Levels; ++I)
      S += Close;
    return S;
  };
  const Integer Levels = Limits().XmlMaxNestingDepth * 2;
  try {
    ReadScene(Nested("<Group>", "</Group>", Levels));
    ADD_FAILURE() << "no nesting error";
  } catch (const EX3DXmlError &E) {
    EXPECT_NE(E.Message().find("Nodes nested deeper than 256 levels (Limits().X3DMaxNestingDepth)"),
              std::string::npos)
        << E.Message();
  }
  TLogCapture Log;
  TRoot Root = ReadScene("<Group DEF='G'/><Unknown>" + Nested("<a>", "</a>", Levels) + "</Unknown>" +
                         "<Group USE='G'>" + Nested("<Group>", "</Group>", Levels) + "</Group>");
  ASSERT_NE(Root.get(), nullptr);
  EXPECT_EQ(Log.CountWarnings("Unknown X3D node type \"Unknown\""), 1) << Log.WarningText();
}

TEST(X3DXmlReaderWalk, ContainerFieldsByClassAndVersion)
{
  // Without containerField a child goes into its class's field for the file's version
  // (a metadata node: "metadata" before X3D 4, "value" from 4 on, which a Transform
  // lacks, so it falls back to the class default); an unknown containerField falls
  // back too, and each fallback or misfit is told with the names involved.
  struct TCase {
    const char *Version;
    int Fallbacks;
  };
  for (const TCase &C : {TCase{"3.3", 1}, TCase{"4.0", 2}}) {
    SCOPED_TRACE(C.Version);
    TLogCapture Log;
    TRoot Root(LoadX3DXmlFromString(
        std::string("<?xml version=\"1.0\"?>\n<X3D profile=\"Full\" version=\"") + C.Version +
            "\"><Scene><Transform DEF='T'><MetadataString DEF='M' name='a'/>"
            "<Shape DEF='S' containerField='bogus'/><Box containerField='translation'/>"
            "<Box containerField='nothing'/></Transform></Scene></X3D>",
        "file:///models/walk.x3d"));
    ASSERT_NE(Root.get(), nullptr);
    TX3DNode *T = Root->FindNodeByName(TX3DNode::StaticClass(), "T", false);
    ASSERT_NE(T, nullptr);
    const auto *Metadata = dynamic_cast<const TSFNode *>(T->FieldByName("metadata"));
    ASSERT_NE(Metadata, nullptr);
    EXPECT_EQ(Metadata->Value(), Root->FindNodeByName(TX3DNode::StaticClass(), "M", false));
    const auto *Children = dynamic_cast<const TMFNode *>(T->FieldByName("children"));
    ASSERT_NE(Children, nullptr);
    ASSERT_EQ(Children->Count(), 1);
    EXPECT_EQ(Children->Items(0), Root->FindNodeByName(TX3DNode::StaticClass(), "S", false));
    EXPECT_EQ(Log.CountWarnings("containerField indicated unknown field name"), C.Fallbacks)
        << Log.WarningText();
    EXPECT_EQ(Log.CountWarnings("(\"bogus\" by node \"Shape\" inside node \"Transform\"), using the default "
                                "containerField value \"children\""),
              1)
        << Log.WarningText();
    EXPECT_EQ(Log.CountWarnings("X3D field \"translation\" is not SFNode or MFNode"), 1) << Log.WarningText();
    EXPECT_EQ(Log.CountWarnings("(indicated by containerField value) \"nothing\" by node \"Box\""), 1)
        << Log.WarningText();
  }
}

TEST(X3DXmlReaderWalk, DefaultContainerFieldsOfManyNamesInOneClass)
{
  // A node class taking children under more default containerField names than the
  // reader remembers per class: each child still goes into its own field, in every
  // node of the class, whatever the order.
  const std::string Children[] = {"<Material/>",         "<ImageTexture/>",
                                  "<TextureTransform/>", "<MetadataString name='m'/>",
                                  "<ComposedShader/>",   "<LineProperties/>"};
  std::string Body;
  for (int Shift = 0; Shift < 3; ++Shift) {
    Body += "<Shape><Appearance DEF='A" + std::to_string(Shift) + "'>";
    for (int I = 0; I < 6; ++I)
      Body += Children[(I + Shift * 5) % 6];
    Body += "</Appearance></Shape>";
  }
  TLogCapture Log;
  TRoot Root(LoadX3DXmlFromString("<?xml version=\"1.0\"?>\n<X3D profile=\"Full\" version=\"3.3\"><Scene>" +
                                      Body + "</Scene></X3D>",
                                  "file:///models/walk.x3d"));
  ASSERT_NE(Root.get(), nullptr);
  EXPECT_EQ(Log.WarningText(), "");
  for (int Shift = 0; Shift < 3; ++Shift) {
    SCOPED_TRACE(Shift);
    TX3DNode *A = Root->FindNodeByName(TX3DNode::StaticClass(), "A" + std::to_string(Shift), false);
    ASSERT_NE(A, nullptr);
    const struct {
      const char *Field, *Type;
    } Expected[] = {{"material", "Material"},
                    {"texture", "ImageTexture"},
                    {"textureTransform", "TextureTransform"},
                    {"metadata", "MetadataString"},
                    {"lineProperties", "LineProperties"}};
    for (const auto &E : Expected) {
      SCOPED_TRACE(E.Field);
      const auto *Field = dynamic_cast<const TSFNode *>(A->FieldByName(E.Field));
      ASSERT_NE(Field, nullptr);
      ASSERT_NE(Field->Value(), nullptr);
      EXPECT_EQ(Field->Value()->X3DType(), E.Type);
    }
    const auto *Shaders = dynamic_cast<const TMFNode *>(A->FieldByName("shaders"));
    ASSERT_NE(Shaders, nullptr);
    ASSERT_EQ(Shaders->Count(), 1);
    EXPECT_EQ(Shaders->Items(0)->X3DType(), "ComposedShader");
  }
}

TEST(X3DXmlReaderWalk, ByRecordsOrByTheLibrarysAccessorsAlike)
{
  // The walk reads the DOM's records itself when their layout is known, else through the
  // library: the same graph, fields and warnings either way.
  const std::string Text =
      "<?xml version=\"1.0\"?>\n<X3D profile=\"Full\" version=\"3.3\"><Scene>"
      "<ProtoDeclare name='P'><ProtoInterface><field name='s' type='SFVec3f' accessType='inputOutput' "
      "value='1 2 3'/></ProtoInterface><ProtoBody><Transform><IS><connect nodeField='scale' protoField='s'/>"
      "</IS><Shape/></Transform></ProtoBody></ProtoDeclare>"
      "<Transform DEF='T' translation='1 2 3' bogus='1'><Shape><Appearance DEF='A'><Material "
      "diffuseColor='1 0 0'/></Appearance><Box size='1 2 3'/></Shape><Unknown x='1'><Group/></Unknown>"
      "<Shape containerField='nothing'/><ProtoInstance name='P' DEF='I'><fieldValue name='s' "
      "value='4 5 6'/></ProtoInstance><Script DEF='S'><field name='f' type='SFNode' "
      "accessType='initializeOnly'><Group DEF='G'/></field><![CDATA[ecmascript: function f() {}]]></Script>"
      "</Transform><Shape><Appearance USE='A'/></Shape><Group><Group USE='missing'/></Group>"
      "<ROUTE fromNode='T' fromField='translation' toNode='T' toField='translation'/></Scene></X3D>";
  const TBothWalks Walks = ReadBothWays(Text);
  ASSERT_TRUE(Walks.RecordsKnown);
  const std::string &ByRecords = Walks.ByRecords, &ByRecordsWarnings = Walks.ByRecordsWarnings;
  EXPECT_EQ(Walks.ByAccessors, ByRecords);
  EXPECT_EQ(Walks.ByAccessorsWarnings, ByRecordsWarnings);
  for (const char *Part :
       {"Unknown X3D field name (unhandled X3D XML attribute) \"bogus\"", "Unknown X3D node type \"Unknown\"",
        "\"nothing\" by node \"Shape\"", "node name \"missing\" undefined"})
    EXPECT_NE(ByRecordsWarnings.find(Part), std::string::npos) << Part << "\n" << ByRecordsWarnings;
  for (const char *Part :
       {"translation=\"1 2 3\"", "ecmascript: function f() {}", "DEF=\"G\"", "USE=\"A\"", "<ROUTE"})
    EXPECT_NE(ByRecords.find(Part), std::string::npos) << Part << "\n" << ByRecords;
}

TEST(X3DXmlReaderWalk, LargeSubtreesReadAheadAtEveryLevelAlike)
{
  // A scene under one Group, with a large Group inside it: its elements lie past what the
  // top-level element asked for, so the walk's deeper levels ask for their own. The same
  // graph, fields and warnings as a walk that asks for nothing (no known record layout).
  std::string Body = "<Group DEF='Top'>";
  for (int I = 0; I < 300; ++I) {
    const std::string N = std::to_string(I);
    Body += "<Transform DEF='T" + N + "' translation='" + N + " 0.5 -1' bogus" + std::to_string(I % 3) +
            "='1'><!-- c --><Shape>" +
            (I % 10 == 1 ? "<Appearance USE='A" + std::to_string(I - 1) + "'/>"
                         : "<Appearance DEF='A" + N + "'><Material diffuseColor='0.8 0.2 0." +
                               std::to_string(I % 10) + "'/></Appearance>") +
            "<IndexedFaceSet coordIndex='0 1 2 -1'><Coordinate point='0 0 0, 1 0 0, 1 1 " + N +
            "'/></IndexedFaceSet></Shape></Transform>";
    if (I == 150)
      Body += "<Group DEF='Inner'>";
    if (I == 250)
      Body += "</Group>";
  }
  Body += "<Shape><Appearance USE='missing'/></Shape></Group>";
  const std::string Text =
      "<?xml version=\"1.0\"?>\n<X3D profile=\"Full\" version=\"4.0\"><Scene>" + Body + "</Scene></X3D>";
  // Without a known record layout nothing is asked for ahead.
  const TBothWalks Walks = ReadBothWays(Text);
  ASSERT_TRUE(Walks.RecordsKnown);
  const std::string &Ahead = Walks.ByRecords, &AheadWarnings = Walks.ByRecordsWarnings;
  EXPECT_EQ(Walks.ByAccessors, Ahead);
  EXPECT_EQ(Walks.ByAccessorsWarnings, AheadWarnings);
  for (const char *Part : {"\"bogus0\"", "\"bogus2\"", "node name \"missing\" undefined"})
    EXPECT_NE(AheadWarnings.find(Part), std::string::npos) << Part;
  for (const char *Part : {"DEF=\"Inner\"", "DEF=\"T299\"", "USE=\"A290\"", "1 1 299"})
    EXPECT_NE(Ahead.find(Part), std::string::npos) << Part;
}
