// Prototypes and their instances, routes, the XML reader, the model format registry
// and the model cache, with the hostile inputs each of them must end cleanly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_nodes_cache.h"
#include "engine/x3d/core/x3d_prototypes.h"
#include "engine/x3d/core/x3d_routes.h"
#include "engine/x3d/core/x3d_writer.h"
#include "engine/x3d/core/x3d_xml_reader.h"
#include "engine/x3d/fields/x3d_fields_string.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_core.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

// The owner that comes back frees the whole graph when it leaves scope, so node pointers a test
// takes from it must not outlive the TRoot.
TRoot ReadClassic(const std::string &Text)
{
  return TRoot(LoadX3DClassicFromString(Text, "file:///models/test.wrl"));
}

// Same ownership as ReadClassic. Errors that end the reading come out as exceptions, which several
// tests catch here.
TRoot ReadXml(const std::string &Text)
{
  return TRoot(LoadX3DXmlFromString(Text, "file:///models/test.x3d"));
}

// The MIME type alone selects the encoding. The text stays in memory, so two saves can be compared
// as strings.
std::string SaveAs(TX3DRootNode &Root, const std::string &MimeType)
{
  TStringStream Out;
  SaveNode(Root, Out, MimeType);
  return Out.DataString();
}

// Scene and Version are pasted in without escaping. The caller has to pass well-formed markup, and
// a bad version such as "3" reaches the reader as it is.
std::string XmlFile(const std::string &Scene, const std::string &Version = "4.0")
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Interchange\" version=\"" + Version +
         "\"><Scene>" + Scene + "</Scene></X3D>\n";
}

// The first node of the body, the Transform, is what an instance turns into; the TimeSensor after
// it becomes a helper. "where" is linked by IS to a field of that first node and "t" to a node
// nested in it, so both depths are covered. The text begins with the VRML signature, so tests may
// append to it but must not put anything before it.
const std::string MoverProto = "#VRML V2.0 utf8\n"
                               "PROTO Mover [ exposedField SFVec3f where 1 2 3 field SFString t \"hi\" ] {\n"
                               "  Transform { translation IS where children [ WorldInfo { title IS t } ] }\n"
                               "  DEF Helper TimeSensor { }\n"
                               "}\n";

// Prototypes -----------------------------------------------------------------------------------

TEST(X3DPrototypes, InstanceExpandsWithInterfaceValues)
{
  // The capture has to exist before the text is read, because expansion warns during reading.
  TLogCapture Log;
  TRoot Root = ReadClassic(MoverProto + "DEF M Mover { where 4 5 6 }\nMover { }\n");
  EXPECT_EQ(Log.WarningText(), "");
  ASSERT_EQ(Root->FdChildren->Count(), 2);
  // The child list holds the expanded Transform, not the prototype node, so the cast is to the
  // type of the body's first node.
  auto *T = dynamic_cast<TTransformNode *>(Root->FdChildren->Items(0));
  ASSERT_NE(T, nullptr);
  // The DEF name given to the instance passes to the expanded node.
  EXPECT_EQ(T->X3DName(), "M");
  EXPECT_TRUE(TVector3::PerfectlyEquals(T->FdTranslation->Value(), TVector3{4, 5, 6}));
  ASSERT_TRUE(T->PrototypeInstance());
  // The expanded node leads back to the instance as it was written, and that one still carries the
  // prototype's name as its type.
  TX3DPrototypeNode *Source = T->PrototypeInstanceSourceNode();
  ASSERT_NE(Source, nullptr);
  EXPECT_EQ(Source->X3DType(), "Mover");
  // M sets only "where", so the title shows the default of "t" arriving through IS in a nested
  // node.
  auto *Title = dynamic_cast<TWorldInfoNode *>(T->FdChildren->Items(0));
  ASSERT_NE(Title, nullptr);
  EXPECT_EQ(Title->FdTitle->Value(), "hi");
  // The second instance keeps the declared defaults.
  auto *T2 = static_cast<TTransformNode *>(Root->FdChildren->Items(1));
  EXPECT_TRUE(TVector3::PerfectlyEquals(T2->FdTranslation->Value(), TVector3{1, 2, 3}));
  // The rest of the body stays with the instance.
  ASSERT_NE(T->PrototypeInstanceHelpers(), nullptr);
}

TEST(X3DPrototypes, RoundTripKeepsInstancesAndRoutes)
{
  // M is used twice, once by DEF and once by USE, and the route ends at "set_where", an event that
  // exists only on the interface of Mover and not on the Transform it expands to.
  const std::string Input = MoverProto +
                            "DEF M Mover { where 4 5 6 }\nDEF G Group { children USE M }\n"
                            "DEF Src Transform { }\nROUTE Src.translation_changed TO M.set_where\n";
  TRoot Root = ReadClassic(Input);
  ASSERT_EQ(Root->RoutesCount(), 1);
  // The route ends at the instance's interface.
  EXPECT_EQ(Root->Routes(0)->DestinationNode(), Root->FdChildren->Items(0)->PrototypeInstanceSourceNode());
  // One VRML 2.0 graph is saved as VRML, as classic X3D and as XML, so the last two saves also
  // have to convert the version.
  for (const char *Mime : {"model/vrml", "model/x3d+vrml", "model/x3d+xml"}) {
    SCOPED_TRACE(Mime);
    TLogCapture Log;
    const std::string First = SaveAs(*Root, Mime);
    // Only the XML type needs the XML reader; the other two are both classic text.
    TRoot Again(std::string(Mime) == "model/x3d+xml" ? ReadXml(First) : ReadClassic(First));
    // The second save is compared with the first and not with Input, since the writer need not lay
    // out the text as it was typed above.
    EXPECT_EQ(SaveAs(*Again, Mime), First);
    EXPECT_EQ(Log.WarningText(), "");
    EXPECT_NE(First.find("Mover"), std::string::npos);
    EXPECT_EQ(Again->RoutesCount(), 1);
    // The declaration is written once and read back once, although M appears in two places.
    EXPECT_EQ(Again->PrototypesCount(), 1);
  }
  // Saving as X3D does not change the caller's root.
  EXPECT_EQ(Root->ForceVersion.Major, 2);
  // The input has no META statements and its header says V2.0. Two of the three saves went to X3D,
  // so a conversion done on the root itself would show in these two values.
  EXPECT_EQ(Root->Meta.Count(), 0);
}

// Each case has to return from ReadClassic with a warning. An exception would end the test,
// because nothing here catches one.
TEST(X3DPrototypes, ExpansionFailuresKeepTheInstance)
{
  // Name only labels a failure through SCOPED_TRACE; Warning is the text looked up in the log.
  struct TCase {
    const char *Name;
    std::string Input;
    std::string Warning;
  };
  const TCase Cases[] = {
      {"body with only a route", "#VRML V2.0 utf8\nPROTO Empty [ ] { }\nEmpty { }\nGroup { }\n",
       "Prototype \"Empty\" has no nodes, cannot instantiate"},
      {"IS of a missing interface field",
       "#VRML V2.0 utf8\nPROTO P [ ] { WorldInfo { title IS nothing } }\nP { }\n",
       "Within prototype \"P\", field \"title\" references (by \"IS\" clause) non-existing field "
       "\"nothing\""},
      {"external prototype that does not load",
       "#VRML V2.0 utf8\nEXTERNPROTO X [ field SFString t ] \"missing_file.wrl\"\nX { }\n",
       "External prototype \"X\" cannot be loaded, so cannot instantiate nodes using it"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TLogCapture Log;
    TRoot Root = ReadClassic(C.Input);
    // At least one is asked for, not exactly one, so a warning that is repeated still passes.
    EXPECT_GE(Log.CountWarnings(C.Warning), 1) << Log.WarningText();
  }
}

TEST(X3DPrototypes, DeclarationFreedWithItsNodeIsUnbound)
{
  // A declaration in a node body belongs to the node; the Box is freed when the second
  // geometry replaces it, and P must then read as an unknown name, not as the freed PROTO.
  const std::string Classic[] = {
      "#VRML V2.0 utf8\nShape { geometry Box { PROTO P [] { Group {} } } geometry Sphere {} }\nP {}\n",
      "#VRML V2.0 utf8\nShape { geometry Box { EXTERNPROTO P [] \"none.wrl\" } geometry Sphere {} }\nP {}\n"};
  // The two texts differ only in the kind of declaration inside the Box, PROTO or EXTERNPROTO;
  // both have to be unbound in the same way.
  for (const std::string &Text : Classic) {
    SCOPED_TRACE(Text);
    TLogCapture Log;
    TRoot Root = ReadClassic(Text);
    // The Shape and the unknown P. The classic reader goes on past a name it doesn't know and
    // keeps a node for it.
    ASSERT_EQ(Root->FdChildren->Count(), 2);
    EXPECT_EQ(Root->FdChildren->Items(1)->X3DType(), "P");
    // The node has the type name "P" but is no prototype instance, which shows that the name no
    // longer led to the declaration.
    EXPECT_EQ(dynamic_cast<TX3DPrototypeNode *>(Root->FdChildren->Items(1)), nullptr);
  }
  // The XML reader ends at an instance of an unknown name.
  EXPECT_EQ(MessageOf<Exception>([] {
              // The Sphere takes the geometry place of the Box here too, so the declaration is
              // gone before the ProtoInstance looks for it.
              ReadXml(XmlFile("<Shape><Box><ProtoDeclare name=\"P\"><ProtoBody><Group/></ProtoBody>"
                              "</ProtoDeclare></Box><Sphere/></Shape><ProtoInstance name=\"P\"/>"));
            }),
            "<ProtoInstance> specifies unknown prototype name \"P\"");
}

TEST(X3DPrototypes, PrototypeBombEndsAtTheNodeBudget)
{
  // Ten prototypes, each holding ten instances of the previous one: 10^10 nodes.
  std::string S = "#VRML V2.0 utf8\nPROTO P0 [ ] { Group { } }\n";
  // Each level multiplies the nodes by about ten for one more line of text. P1 expands to 1 + 10 =
  // 11 Groups, P2 to 1 + 10 * 11 = 111, P3 to 1 + 10 * 111 = 1111.
  for (int I = 1; I < 10; ++I) {
    S += "PROTO P" + std::to_string(I) + " [ ] { Group { children [";
    for (int J = 0; J < 10; ++J)
      S += " P" + std::to_string(I - 1) + " { }";
    S += " ] } }\n";
  }
  S += "P9 { }\n";
  // A small budget keeps the test quick; the default one ends the same way, later.
  const Integer Old = Limits().X3DMaxNodes;
  Limits().X3DMaxNodes = 20000;
  TLogCapture Log;
  TRoot Root = ReadClassic(S);
  // Limits() gives access to settings shared with the other tests, so the old value has to go back
  // or they would run with 20000 nodes.
  Limits().X3DMaxNodes = Old;
  EXPECT_GE(Log.CountWarnings("Prototype expansion would make more than 20000 nodes"), 1);
}

/* With the default limits the same bomb, a few KB in either encoding, ends at the nodes
   expansions may copy for its bytes: far below the node budget, in a few tens of MB. */
TEST(X3DPrototypes, PrototypeBombEndsAtTheBudgetOfItsBytes)
{
  std::string Classic = "#VRML V2.0 utf8\nPROTO P0 [ ] { Group { } }\n";
  std::string Xml = "<?xml version=\"1.0\"?>\n<X3D profile=\"Immersive\" version=\"3.2\"><Scene>\n"
                    "<ProtoDeclare name=\"P0\"><ProtoBody><Group/></ProtoBody></ProtoDeclare>\n";
  // Both encodings are built in the same loop, so they describe the same tree: P0 with a single
  // Group, then P1 to P10 with ten instances each of the one before.
  for (int I = 1; I <= 10; ++I) {
    const std::string Name = "P" + std::to_string(I), Previous = "P" + std::to_string(I - 1);
    Classic += "PROTO " + Name + " [ ] { Group { children [";
    Xml += "<ProtoDeclare name=\"" + Name + "\"><ProtoBody><Group>";
    for (int J = 0; J < 10; ++J) {
      Classic += " " + Previous + " { }";
      Xml += "<ProtoInstance name=\"" + Previous + "\"/>";
    }
    Classic += " ] } }\n";
    Xml += "</Group></ProtoBody></ProtoDeclare>\n";
  }
  Classic += "P10 { }\n";
  Xml += "<ProtoInstance name=\"P10\"/>\n</Scene></X3D>\n";
  for (const bool IsXml : {false, true}) {
    const std::string &Text = IsXml ? Xml : Classic;
    // A fixed allowance plus a share for each byte of the text, so a large file may expand further
    // than a small one. The XML text is longer than the classic one, hence the value is worked out
    // anew for each.
    const Int64 Allowed =
        Limits().X3DMaxExpandedNodes + Limits().X3DExpandedNodesPerByte * Int64(Text.size());
    // Guards what the test rests on. If the allowance came near X3DMaxNodes, the general node
    // budget could be what stops the bomb, and the checks below would say nothing about the bytes.
    ASSERT_LT(Allowed, Limits().X3DMaxNodes / 2);
    TLogCapture Log;
    // The counters may already hold nodes from earlier tests, so only the difference between two
    // readings counts. Freeing the root in the inner block doesn't hide the nodes that were made.
    const TX3DNodeMemoryTaken Before = X3DNodeMemoryTakenSoFar();
    {
      TRoot Root = IsXml ? ReadXml(Text) : ReadClassic(Text);
    }
    const TX3DNodeMemoryTaken After = X3DNodeMemoryTakenSoFar();
    EXPECT_GE(Log.CountWarnings("Prototype expansion would make more than"), 1) << IsXml;
    // The warning names the limit that was reached. None may name X3DMaxNodes, so the budget of
    // the bytes is what stopped the expansion.
    EXPECT_EQ(Log.CountWarnings("(Limits().X3DMaxNodes)"), 0) << IsXml << "\n" << Log.WarningText();
    // Every node made on this thread, the partial expansions that were given up included.
    EXPECT_LE(After.Allocations - Before.Allocations, Allowed + 1000) << IsXml;
    // 128 << 20 is 134217728 bytes. The shift is done in Int64, as is the difference it is
    // compared with.
    EXPECT_LT(After.Bytes - Before.Bytes, Int64(128) << 20) << IsXml;
  }
}

// Routes ------------------------------------------------------------------------------------------

TEST(X3DRoutes, EndingChecksAndLoopGuard)
{
  TLogCapture Log;
  // The first route uses plain field names, and the second closes the cycle with explicit event
  // names. The third starts at "title", which is not exposed and so has no event going out. The
  // fourth joins a rotation to a vector, which are different types.
  TRoot Root = ReadClassic("#VRML V2.0 utf8\nDEF A Transform { }\nDEF B Transform { }\nDEF W WorldInfo { }\n"
                           "ROUTE A.translation TO B.translation\n"
                           "ROUTE B.translation_changed TO A.set_translation\n"
                           "ROUTE W.title TO A.set_translation\n"
                           "ROUTE A.rotation_changed TO B.set_translation\n");
  EXPECT_EQ(Log.CountWarnings("this is not an exposed field"), 1);
  EXPECT_EQ(Log.CountWarnings("Route has different event types"), 1);
  // A route with a bad ending is reported but still counted, so indexes follow the order of the
  // ROUTE statements.
  ASSERT_EQ(Root->RoutesCount(), 4);
  TX3DRoute *AB = Root->Routes(0);
  TX3DRoute *BA = Root->Routes(1);
  // The plain name "translation" stands for the "_changed" event at the source and for the "set_"
  // event at the destination.
  EXPECT_EQ(AB->SourceEvent()->Name(), "translation_changed");
  EXPECT_EQ(AB->DestinationEvent()->Name(), "set_translation");
  auto *A = static_cast<TTransformNode *>(Root->FdChildren->Items(0));
  auto *B = static_cast<TTransformNode *>(Root->FdChildren->Items(1));
  // A value goes around the cycle once and stops at the first route it comes back to.
  TSFVec3f Value(nullptr, false, "v", TVector3{7, 8, 9});
  // AB sets B, B's change leaves through BA, BA sets A, and A's change arrives at AB again with
  // the same time. There the guard stops it and logs the one line; BA's event time of 1 shows that
  // the value got that far.
  A->FdTranslation->EventOut()->Send(Value, TX3DTime{1, 0});
  EXPECT_TRUE(TVector3::PerfectlyEquals(B->FdTranslation->Value(), TVector3{7, 8, 9}));
  EXPECT_EQ(Log.CountLines("Potential routes loop avoided"), 1);
  EXPECT_EQ(BA->LastEventTime().Seconds, 1);
  // Freeing an ending's node unsets that ending.
  Root->FdChildren->Delete(1);
  // B was the destination of AB. The route object stays in the root and only loses that ending.
  EXPECT_EQ(AB->DestinationNode(), nullptr);
  // The time is later than before, so the send is not stopped by the loop guard and really meets
  // the route without a destination.
  A->FdTranslation->EventOut()->Send(Value, TX3DTime{2, 0});
  // The route is not written without its destination.
  TLogCapture Save;
  SaveAs(*Root, "model/vrml");
  EXPECT_GE(Save.CountWarnings("Cannot save X3D route: destination node not assigned"), 1);
}

// XML -----------------------------------------------------------------------------------------------

TEST(X3DXmlReader, ReadsNodesFieldsAndStatements)
{
  TLogCapture Log;
  // Good parts are mixed with three mistakes that must only warn: the attribute "class", a
  // containerField that names no field, and a USE of an undefined name inside a Transform.
  TRoot Root = ReadXml(
      XmlFile("<ProtoDeclare name=\"P\"><ProtoInterface>"
              "<field accessType=\"inputOutput\" type=\"SFString\" name=\"s\" value=\"x\"/>"
              "</ProtoInterface><ProtoBody><WorldInfo><IS><connect nodeField=\"title\" "
              "protoField=\"s\"/></IS></WorldInfo></ProtoBody></ProtoDeclare>"
              "<Transform DEF=\"T\" translation=\"1 2 3\" class=\"c\">"
              "<Shape containerField=\"nothing\"/><Group USE=\"Missing\"/></Transform>"
              "<ProtoInstance name=\"P\" DEF=\"I\"><fieldValue name=\"s\" value=\"y\"/></ProtoInstance>"
              "<ROUTE fromNode=\"T\" fromField=\"translation\" toNode=\"T\" toField=\"translation\"/>",
              "3.3.7"));
  // Only the first two parts of "3.3.7" are kept.
  EXPECT_EQ(Root->ForceVersion, (TX3DVersion{3, 3}));
  ASSERT_EQ(Root->FdChildren->Count(), 2);
  auto *T = static_cast<TTransformNode *>(Root->FdChildren->Items(0));
  EXPECT_TRUE(TVector3::PerfectlyEquals(T->FdTranslation->Value(), TVector3{1, 2, 3}));
  // The Shape is the one child: it fell back to its default containerField, while the Group with
  // the bad USE was left out.
  EXPECT_EQ(T->FdChildren->Count(), 1);
  EXPECT_EQ(Log.CountWarnings("Unknown X3D field name (unhandled X3D XML attribute) \"class\""), 1);
  EXPECT_EQ(Log.CountWarnings("using the default containerField value \"children\" succeeded"), 1);
  EXPECT_EQ(Log.CountWarnings("Incorrect USE clause: node name \"Missing\" undefined"), 1);
  // The instance expands to the WorldInfo of the body, and the fieldValue "y" replaces the
  // declared "x" before it reaches the title through IS and connect.
  auto *I = dynamic_cast<TWorldInfoNode *>(Root->FdChildren->Items(1));
  ASSERT_NE(I, nullptr);
  EXPECT_EQ(I->FdTitle->Value(), "y");
  EXPECT_EQ(Root->RoutesCount(), 1);
  // Only "class" is counted here. The bad containerField and the bad USE have warnings of their
  // own and don't add to this number.
  EXPECT_EQ(Root->UnknownFields, 1);
}

// These mistakes end the reading with an exception. The place matters: an undefined USE directly
// in Scene is fatal, while the same USE inside the Transform of the previous test only warned.
TEST(X3DXmlReader, FatalErrors)
{
  struct TCase {
    const char *Name;
    std::string Input;
    std::string Message;
  };
  const TCase Cases[] = {
      {"one version part", XmlFile("", "3"),
       "Invalid X3D version number, expected at least 2 components: \"3\""},
      {"USE directly in Scene", XmlFile("<Group USE=\"X\"/>"),
       "Incorrect USE clause: node name \"X\" undefined"},
      {"ProtoInstance without name", XmlFile("<ProtoInstance/>"),
       "<ProtoInstance> doesn't specify \"name\" of the prototype"},
      {"ProtoDeclare without body", XmlFile("<ProtoDeclare name=\"P\"/>"),
       "Missing <ProtoBody> inside <ProtoDeclare> element of prototype \"P\""},

  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TLogCapture Log;
    // Stays in place if nothing is thrown, so a missing error can be told from a wrong message.
    std::string Message = "(no exception)";
    try {
      ReadXml(C.Input);
    } catch (const std::exception &E) {
      Message = E.what();
    }
    EXPECT_NE(Message, "(no exception)");
    EXPECT_NE(Message.find(C.Message), std::string::npos) << Message;
    EXPECT_EQ(Message.find("root:"), std::string::npos) << "an external entity was expanded";
  }
}

// A DOCTYPE does not stop the reading, but its entities are never applied. Both references, the
// one to a file and the one to a plain string, stay in the title character for character.
TEST(X3DXmlReader, NoDtdNoExternalEntities)
{
  TRoot Root = ReadXml("<?xml version=\"1.0\"?><!DOCTYPE X3D [<!ENTITY e SYSTEM \"file:///etc/passwd\">"
                       "<!ENTITY b \"bbbbbbbbbb\">]><X3D version=\"4.0\"><Scene><WorldInfo title=\"&e;&b;\"/>"
                       "</Scene></X3D>");
  auto *W = static_cast<TWorldInfoNode *>(Root->FdChildren->Items(0));
  EXPECT_EQ(W->FdTitle->Value(), "&e;&b;");
}

TEST(X3DXmlReader, DeepNestingEndsWithAnError)
{
  // The nesting is far beyond the limit and must raise an ordinary exception; a reader that
  // recursed without a check could use up the stack first.
  std::string S;
  for (int I = 0; I < 100000; ++I)
    S += "<Group>";
  for (int I = 0; I < 100000; ++I)
    S += "</Group>";
  EXPECT_THROW(ReadXml(XmlFile(S)), Exception);
  // Within the node limit the graph reads, copies and frees without recursion trouble.
  std::string Deep;
  // One below the limit, so this chain has to be accepted.
  const int Depth = Limits().X3DMaxNestingDepth - 1;
  for (int I = 0; I < Depth; ++I)
    Deep += "<Group>";
  for (int I = 0; I < Depth; ++I)
    Deep += "</Group>";
  TRoot Root = ReadXml(XmlFile(Deep));
  // DeepCopy returns the general node type, hence the cast. Root and Copy are both freed at the
  // end of the test, which puts freeing at this depth under test as well.
  TRoot Copy(static_cast<TX3DRootNode *>(Root->DeepCopy()));
  EXPECT_EQ(Copy->FdChildren->Count(), 1);
}

// Registry and cache -----------------------------------------------------------------------------------

TEST(X3DModelFormats, RegistryChecksAndFilters)
{
  ASSERT_NE(ModelFormats(), nullptr);
  // Lookup ignores case: the format is registered as "model/vrml".
  EXPECT_NE(ModelFormats()->FindMimeType("MODEL/VRML"), nullptr);
  // Builds a format, tries to register it and returns the message of the exception. Each call
  // below breaks just one rule and must be refused, so the shared registry is left without test
  // formats.
  const auto Register = [](std::vector<std::string> Mime, std::string Caption, std::vector<std::string> Ext) {
    auto F = std::make_unique<TModelFormat>();
    F->MimeTypes = std::move(Mime);
    F->FileFilters = std::move(Caption);
    F->Extensions = std::move(Ext);
    return MessageOf<Exception>([&] { RegisterModelFormat(std::move(F)); });
  };
  EXPECT_EQ(Register({}, "x", {".x"}),
            "RegisterModelFormat: ModelFormat.MimeTypes must be non-empty at registration");
  EXPECT_EQ(Register({"a/b"}, "x", {"x"}),
            "RegisterModelFormat: ModelFormat.Extensions must start with a dot, but \"x\" does not");
  EXPECT_EQ(Register({"model/vrml"}, "x", {".x"}),
            "RegisterModelFormat: MIME type \"model/vrml\" is already registered");
  const std::string Filters = LoadNodeFileFilters();
  // rfind with position 0 can match only at the start, so this checks the prefix. Captions and
  // patterns alternate, separated by "|".
  EXPECT_EQ(Filters.rfind("All Files|*|*All Scenes|*.iv;*.wrl;", 0), 0u) << Filters;
  EXPECT_NE(Filters.find("|X3D XML (*.x3d, *.x3dz, *.x3d.gz)|*.x3d;*.x3dz;*.x3d.gz"), std::string::npos);
  // The load filters list *.iv, but Inventor must not be offered for saving.
  EXPECT_EQ(SaveNodeFileFilters().find("Inventor"), std::string::npos);
  TStringStream Empty("");
  EXPECT_EQ(
      MessageOf<Exception>([&] { LoadNodeFromStream(Empty, "file:///a.xyz", "application/x-nothing"); }),
      "Unrecognized file type \"application/x-nothing\" for scene with base URL \"file:///a.xyz\"");
}

TEST(X3DModelFormats, LoadsEveryEncodingAndGzip)
{
  TTempDir Dir;
  TRoot Root = ReadClassic(MoverProto + "DEF M Mover { }\n");
  // The six names pair each encoding with a plain and a compressed spelling.
  for (const char *Name : {"a.wrl", "a.wrl.gz", "a.x3dv", "a.x3dvz", "a.x3d", "a.x3dz"}) {
    SCOPED_TRACE(Name);
    const std::string Url = FilenameToUriSafe(Dir.File(Name));
    // No MIME type is passed, so the URL is all that tells SaveNode which encoding to write and
    // whether to compress it.
    SaveNode(*Root, Url);
    TRoot Back(LoadNode(Url));
    ASSERT_EQ(Back->FdChildren->Count(), 1);
    // The file brings back an instance of Mover and not just the Transform it expands to.
    EXPECT_NE(Back->FdChildren->Items(0)->PrototypeInstanceSourceNode(), nullptr);
  }
}

TEST(X3DNodesCache, SelfReferenceAndSharing)
{
  TTempDir Dir;
  // A file that pulls itself in through an external prototype, by another spelling.
  WriteFile(Dir.File("self.wrl"), "#VRML V2.0 utf8\nEXTERNPROTO S [ ] [ \"./sub/../self.wrl#S\" ]\n"
                                  "PROTO S [ ] { Group { } }\nS { }\n");
  WriteFile(Dir.File("lib.wrl"), MoverProto);
  TLogCapture Log;
  TRoot Root(LoadNode(FilenameToUriSafe(Dir.File("self.wrl"))));
  EXPECT_GE(Log.CountWarnings("Model references itself (through EXTERNPROTO or Inline), cannot load"), 1)
      << Log.WarningText();
  // The URL has to leave this list even though its nested load was refused.
  EXPECT_TRUE(UrlsBeingLoaded().empty());

  const std::string Lib = FilenameToUriSafe(Dir.File("lib.wrl"));
  TX3DNodesCache &Cache = *SharedX3DCache();
  // Each LoadNode of the same URL returns the same root and adds a reference. These roots belong
  // to the cache, so they are held as raw pointers and given back with FreeNode, never put in a
  // TRoot.
  TX3DRootNode *A = Cache.LoadNode(Lib);
  TX3DRootNode *B = Cache.LoadNode(Lib);
  EXPECT_EQ(A, B);
  EXPECT_EQ(Cache.References(Lib), 2);
  // A copy is a separate graph owned by the caller. It doesn't count as a reference: the entry
  // goes away below while Copy is still alive.
  TRoot Copy(Cache.CachedCopy(Lib));
  EXPECT_NE(Copy.get(), A);
  // A and B are the same pointer, so FreeNode counts calls. The first leaves the entry in place,
  // the second removes it, and neither pointer may be used after that.
  Cache.FreeNode(A);
  EXPECT_TRUE(Cache.IsCached(Lib));
  Cache.FreeNode(B);
  EXPECT_FALSE(Cache.IsCached(Lib));
  // The cache refuses a root it didn't hand out, and Copy still owns it afterwards.
  TX3DRootNode *Foreign = Copy.get();
  EXPECT_NE(MessageOf<EInternalError>([&] { Cache.FreeNode(Foreign); }).find("FreeNode: no reference found"),
            std::string::npos);

  // An external prototype through a file with an anchor picks that PROTO.
  WriteFile(Dir.File("use.wrl"),
            "#VRML V2.0 utf8\nEXTERNPROTO M [ exposedField SFVec3f where ] \"lib.wrl#Mover\"\n"
            "M { }\n");
  TRoot Use(LoadNode(FilenameToUriSafe(Dir.File("use.wrl"))));
  // "use.wrl" declares "where" without a value, so 1 2 3 can only come from the PROTO in
  // "lib.wrl". The local name M differs from Mover; the anchor makes the match.
  auto *T = dynamic_cast<TTransformNode *>(Use->FdChildren->Items(0));
  ASSERT_NE(T, nullptr);
  EXPECT_TRUE(TVector3::PerfectlyEquals(T->FdTranslation->Value(), TVector3{1, 2, 3}));
}

TEST(X3DNodes, DeepChainsFreeWithoutRecursion)
{
  // A chain far deeper than any file may nest, built in code.
  TX3DNodeOwner<TGroupNode> Top(TGroupNode::Create());
  TGroupNode *Last = Top.get();
  for (int I = 0; I < 200000; ++I) {
    TGroupNode *G = TGroupNode::Create();
    // The parent's list keeps the new node alive, so Top is the only owner the test needs.
    Last->FdChildren->Add(G);
    Last = G;
  }
  // Freeing each child from inside its parent's destructor would nest 200000 calls deep and could
  // overflow the stack. Failure would be a crash, so reaching the next line is the whole check.
  Top.reset();
  SUCCEED();
}

} // namespace
