// The places the readers tell for their warnings (ThreadWarningPlace, as an OnWarning
// listener sees it): the classic reader where its lexer is or where the statement that
// warns begins, the XML reader (with places on) the element read, also on two threads;
// an XML error the element it failed at; the document's places in its kept text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/streams.h"
#include "engine/files/xml_utils.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_xml_reader.h"
#include "support/log_capture.h"

using namespace zelmar;
using zelmar::test::TLogCapture;

namespace {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

/* XML warning places on while it lives. */
class TXmlPlacesOn {
public:
  TXmlPlacesOn() : FFormer(X3DXmlWarningPlaces()) { SetX3DXmlWarningPlaces(true); }
  ~TXmlPlacesOn() { SetX3DXmlWarningPlaces(FFormer); }
  TXmlPlacesOn(const TXmlPlacesOn &) = delete;
  TXmlPlacesOn &operator=(const TXmlPlacesOn &) = delete;

private:
  bool FFormer;
};

/* The placed warnings ("LINE:COLUMN Message") whose message contains Part. */
std::vector<std::string> PlacedWith(const TLogCapture &Log, const std::string &Part)
{
  std::vector<std::string> Result;
  for (const std::string &W : Log.PlacedWarnings())
    if (W.find(Part) != std::string::npos)
      Result.push_back(W.substr(0, W.find(' ')));
  return Result;
}

struct TPlaceCase {
  const char *Part;                // of the warnings' messages
  std::vector<std::string> Places; // "LINE:COLUMN" of each, in order
};

void ExpectPlaces(const TLogCapture &Log, const std::vector<TPlaceCase> &Cases)
{
  for (const TPlaceCase &C : Cases)
    EXPECT_EQ(PlacedWith(Log, C.Part), C.Places) << C.Part;
}

} // namespace

TEST(X3DWarningPlaces, ClassicWarningsTellTheLexersPlaceOrTheirStatementsStart)
{
  const std::string Text = "#X3D V3.2 utf8\n"
                           "PROFILE Interchange\n"
                           "DEF A Group { }\n"
                           "  ROUTE A.x TO A.y\n"
                           "Shape { geometry Material { } }\n"
                           "Group { ROUTE A.children TO A.nothere }\n"
                           "Group { children [\n"
                           "  Thing {\n"
                           "    a 1 }\n"
                           "] }\n"
                           "Transform {\n"
                           "  foo 1\n"
                           "}\n";
  TLogCapture Log;
  TRoot Root(LoadX3DClassicFromString(Text, "file:///models/places.x3dv"));
  ExpectPlaces(Log, {
                        // A route's warnings come once it is read: at its start.
                        {"Route source field/event name \"x\"", {"4:3"}},
                        {"Route destination field/event name \"y\"", {"4:3"}},
                        {"Route destination field/event name \"nothere\"", {"6:9"}},
                        // An unknown node's, which comes after its body: at its brace.
                        {"Unknown node of type \"Thing\"", {"8:10"}},
                        // Else where the lexer is: just after the token that follows.
                        {"Node \"Material\" is not allowed", {"5:32"}},
                        {"Node \"Thing\" is not allowed", {"10:2"}},
                        // The statement that ends the reading: at its error (the message's own place).
                        {"will skip the rest of X3D file: Error at line 12 column 6", {"12:6"}},
                    });
  EXPECT_FALSE(ThreadWarningPlace().Known()); // nothing placed after the read
}

TEST(X3DWarningPlaces, XmlWarningsTellTheElementReadWithPlacesOn)
{
  const std::string Text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<X3D profile=\"Interchange\" version=\"2.2\">\n"
      "<Scene>\n"
      "<ProtoDeclare name=\"P\">\n"
      "  <ProtoInterface><field name=\"f\" type=\"SFFloat\" accessType=\"inputOutput\"/>"
      "</ProtoInterface>\n"
      "  <ProtoBody>\n"
      "    <Group bogus=\"2\"/>\n"
      "  </ProtoBody>\n"
      "</ProtoDeclare>\n"
      "<ProtoInstance name=\"P\"><fieldValue name=\"nope\" value=\"3\"/></ProtoInstance>\n"
      "<Transform\n"
      "    foo=\"1\">\n"
      "  <Shape><Appearance/>  <Appearance/></Shape>\n"
      "  <UnknownThing a=\"1\"/>\n"
      "</Transform>\n"
      "<Group DEF=\"A\"/><ROUTE fromNode=\"A\" fromField=\"x\" toNode=\"A\" toField=\"children\"/>\n"
      "</Scene>\n"
      "</X3D>\n";
  const std::vector<TPlaceCase> Cases = {
      {"version number too low", {"2:1"}},                  // the X3D element
      {"\"bogus\" in node \"Group\"", {"7:5"}},             // inside a prototype's body
      {"references unknown field name \"nope\"", {"10:1"}}, // the instance
      {"\"foo\" in node \"Transform\"", {"11:1"}},          // attributes on the next line
      {"More than one value specified", {"13:25"}},         // the second value
      {"Unknown X3D node type \"UnknownThing\"", {"14:3"}},
      {"containerField value", {"14:3"}}, // the child the parent warns about
      {"Route source field/event name \"x\"", {"16:17"}},
  };
  {
    const TXmlPlacesOn On;
    TLogCapture Log;
    TRoot Root(LoadX3DXmlFromString(Text, "file:///models/places.x3d"));
    ExpectPlaces(Log, Cases);
    for (const TPlaceCase &C : Cases)
      EXPECT_EQ(Log.CountWarnings(C.Part), 1) << C.Part;
    EXPECT_FALSE(ThreadWarningPlace().Known());
  }
  // Off (the default): the same warnings, placed nowhere.
  TLogCapture Log;
  TRoot Root(LoadX3DXmlFromString(Text, "file:///models/places.x3d"));
  for (const TPlaceCase &C : Cases)
    EXPECT_EQ(PlacedWith(Log, C.Part), std::vector<std::string>{"?"}) << C.Part;
}

TEST(X3DWarningPlaces, XmlErrorTellsTheElementItFailedAt)
{
  const TXmlPlacesOn On;
  try {
    TRoot Root(LoadX3DXmlFromString("<X3D version=\"3.3\"><Scene>\n<Group>\n  <Shape/>\n</Group>\n"
                                    "  <Transform USE=\"Missing\"/>\n</Scene></X3D>",
                                    "file:///models/fails.x3d"));
    FAIL() << "read";
  } catch (const EDataError &E) {
    EXPECT_NE(E.Message().find("node name \"Missing\" undefined"), std::string::npos) << E.Message();
    EXPECT_EQ(E.Position().Line, 5);
    EXPECT_EQ(E.Position().Column, 3);
    EXPECT_EQ(E.Url(), "file:///models/fails.x3d");
  }
  // The XML parser's own error, with the text kept: its line and column.
  try {
    TRoot Root(
        LoadX3DXmlFromString("<X3D version=\"3.3\"><Scene>\n<Group>\n<Shape></Group></Scene></X3D>", ""));
    FAIL() << "read";
  } catch (const EXMLReadError &E) {
    EXPECT_EQ(E.Position().Line, 3) << E.Message();
    EXPECT_NE(E.Message().find("at line 3, column "), std::string::npos) << E.Message();
  }
}

// A text above the size read on two threads: the helper's warnings are captured with
// their places and written in order at the join, as the calling thread's are.
TEST(X3DWarningPlaces, XmlReadOnTwoThreadsPlacesEveryWarning)
{
  const TXmlPlacesOn On;
  std::string Text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile=\"Interchange\" version=\"3.3\">\n"
      "<Scene>\n";
  constexpr int Groups = 8000;
  std::vector<std::string> Expected;
  for (int G = 0; G < Groups; ++G) {
    const bool Bad = G == 100 || G == 5000 || G == Groups - 1;
    if (Bad)
      Expected.push_back(std::to_string(4 + G) + ":3");
    Text += "  <Transform DEF=\"T" + std::to_string(G) + "\"" + (Bad ? " bogus=\"1\"" : "") +
            "><Shape><Appearance><Material diffuseColor=\"0.5 0.5 1\"/></Appearance>"
            "<IndexedFaceSet coordIndex=\"0 1 2 -1\"><Coordinate point=\"0 0 0, 1 0 0, 1 1 " +
            std::to_string(G) + "\"/></IndexedFaceSet></Shape></Transform>\n";
  }
  Text += "</Scene>\n</X3D>\n";
  ASSERT_GT(static_cast<Int64>(Text.size()), X3DXmlParallelThreshold());
  const Int64 TwoThreadReads = X3DXmlTwoThreadReads();
  TLogCapture Log;
  TRoot Root(LoadX3DXmlFromString(Text, ""));
  EXPECT_EQ(X3DXmlTwoThreadReads(), TwoThreadReads + 1);
  EXPECT_EQ(PlacedWith(Log, "\"bogus\" in node \"Transform\""), Expected);
}

TEST(XMLDocumentPlaces, PlaceOfNodesInTheKeptText)
{
  const std::string Text = "<?xml version=\"1.0\"?>\n<a>\n  <b/>\n\t<c><d/></c>\n</a>\n";
  TXMLDocument Document;
  EXPECT_FALSE(Document.KeepsText());
  {
    TReadOnlyMemoryStream Stream(Text.data(), static_cast<Int64>(Text.size()));
    Document.LoadFromStream(Stream);
  }
  TXMLDocument::TLineCursor Cursor;
  const TDOMElement A = Document.DocumentElement();
  EXPECT_FALSE(Document.PlaceOf(A, Cursor).Known()); // no text kept
  Document.SetKeepText(true);
  {
    TReadOnlyMemoryStream Stream(Text.data(), static_cast<Int64>(Text.size()));
    Document.LoadFromStream(Stream);
  }
  const TDOMElement Root = Document.DocumentElement();
  const TDOMElement B = Root.ChildElement("b", true), C = Root.ChildElement("c", true);
  const TDOMElement D = C.ChildElement("d", true);
  struct TCase {
    TDOMElement Element;
    Int64 Line, Column;
  };
  // In document order, then back to earlier ones (the cursor counts again from the start).
  const TCase Cases[] = {{Root, 2, 1}, {B, 3, 3}, {D, 4, 5}, {C, 4, 2}, {Root, 2, 1}, {D, 4, 5}};
  for (const TCase &Case : Cases) {
    const TDataPosition At = Document.PlaceOf(Case.Element, Cursor);
    EXPECT_EQ(At.Line, Case.Line) << Case.Element.TagNameUtf8();
    EXPECT_EQ(At.Column, Case.Column) << Case.Element.TagNameUtf8();
  }
}
