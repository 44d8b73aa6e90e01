/*
 * Checks the XML layer from end to end: parsing text into a TXMLDocument, typed attribute access
 * and child lookup through TDOMElement, walks over nodes, nesting limits, parsing in two parts,
 * and files read or written by URL, plain, gzip-packed or encrypted. A typical test parses a
 * literal, acts on the root element and compares values or the exact text of a raised exception.
 * Element and attribute handles point into the pugixml tree of their document, so the document is
 * held in a local that outlives them. Several tests change shared settings, reached through
 * Limits() or the record flag, and put the old value back before they end, because later tests
 * rely on it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/files/download.h"
#include "engine/files/uri.h"
#include "engine/files/xml_internal.h"
#include "engine/files/xml_utils.h"
#include "engine/math/vectors.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::MessageOf;
using zelmar::test::ReadFile;
using zelmar::test::TTempDir;
using zelmar::test::WriteFile;

namespace {

/* The components of a vector, for comparisons. */
template <class V> std::vector<Single> Parts(const V &Value)
{
  // Copying the components into a vector lets one assertion compare and print the whole value. The
  // comparison is exact, so an expected float must come from the same arithmetic as the tested
  // one, as with 128 / 255.0f below.
  return std::vector<Single>(std::begin(Value.Data), std::end(Value.Data));
}

std::unique_ptr<TXMLDocument> ParseText(const std::string &Text)
{
  // The caller owns the document and must keep it while using any element taken from it. If Parse
  // raises, the pointer frees the half-built tree on the way out.
  auto doc = std::make_unique<TXMLDocument>();
  doc->Parse(Text);
  return doc;
}

} // namespace

TEST(XmlUtils, AttributeReadersTheThreeForms)
{
  // The numbers sit around the integer ranges: 4294967297 is 2^32 + 1 and needs 64 bits,
  // 18446744073709551615 is 2^64 - 1 and needs all 64 unsigned ones, and 12abc begins like a
  // number but does not end like one.
  auto doc = ParseText(R"(<e s="" i="-12" bad="12abc" c="-1" big="4294967297" q="18446744073709551615"
       t="true" f="False" y="yes" x="1.5" hex="$1F" />)");
  const TDOMElement e = doc->DocumentElement();

  std::string s = "unchanged";
  // The form with an output variable reports absence by its result and leaves the variable as it
  // was. An attribute that is present but empty counts as found, so the same call then overwrites
  // the variable with an empty string.
  EXPECT_FALSE(e.AttributeString("missing", s));
  EXPECT_EQ(s, "unchanged");
  EXPECT_TRUE(e.AttributeString("s", s));
  EXPECT_EQ(s, "");
  EXPECT_EQ(e.AttributeStringRequired("s"), "");
  EXPECT_EQ(e.AttributeStringDef("missing", "d"), "d");

  EXPECT_EQ(e.AttributeIntegerRequired("i"), -12);
  // A leading $ marks hexadecimal: 1F is 1 * 16 + 15 = 31.
  EXPECT_EQ(e.AttributeIntegerDef("hex", 0), 31);
  EXPECT_EQ(e.AttributeIntegerDef("missing", 7), 7);
  // Bad text is an error in every form, also with a default.
  EXPECT_EQ(MessageOf([&] { e.AttributeIntegerDef("s", 7); }), "\"\" is an invalid integer");
  EXPECT_EQ(MessageOf([&] { e.AttributeIntegerDef("bad", 7); }), "\"12abc\" is an invalid integer");
  // The signed 32-bit reader raises on a value out of range, where the unsigned one below wraps.
  EXPECT_THROW(e.AttributeIntegerRequired("big"), EConvertError);

  // The unsigned 32-bit reader keeps the low 32 bits of what it parses: -1 becomes 2^32 - 1 =
  // 4294967295, and 4294967297 - 2^32 leaves 1.
  EXPECT_EQ(e.AttributeCardinalRequired("c"), 4294967295u);
  EXPECT_EQ(e.AttributeCardinalRequired("big"), 1u);
  EXPECT_EQ(e.AttributeInt64Required("big"), 4294967297);
  EXPECT_EQ(e.AttributeQWordRequired("q"), 18446744073709551615ull);
  // Unlike the 32-bit unsigned reader, the 64-bit one refuses a negative number instead of
  // wrapping it.
  EXPECT_THROW(e.AttributeQWordRequired("i"), EConvertError);

  // 1.5 has an exact binary form, so plain equality holds in both the single and the extended
  // precision reader.
  EXPECT_EQ(e.AttributeSingleRequired("x"), 1.5f);
  EXPECT_EQ(e.AttributeFloatDef("x", 0), 1.5L);
  EXPECT_THROW(e.AttributeSingleDef("bad", 0), EConvertError);

  EXPECT_TRUE(e.AttributeBooleanRequired("t"));
  // The default is the opposite of the stored value, so a reader that wrongly fell back to it
  // would be noticed.
  EXPECT_FALSE(e.AttributeBooleanDef("f", true));
  // Bad boolean text counts as absent.
  bool b = true;
  EXPECT_FALSE(e.AttributeBoolean("y", b));
  EXPECT_TRUE(e.AttributeBooleanDef("y", true));
  // Because bad text and a missing attribute are treated alike for booleans, the required form has
  // one message that names both causes.
  EXPECT_EQ(MessageOf([&] { e.AttributeBooleanRequired("y"); }),
            "Missing (or has an invalid value) required (boolean) attribute \"y\" on element \"e\"");

  std::string url;
  // URLs are resolved against the given base. An empty value yields the base itself, and a
  // relative one replaces the last path segment: 1.5 against /dir/file.xml gives /dir/1.5.
  EXPECT_TRUE(e.AttributeUrl("s", "http://example.com/dir/file.xml", url));
  EXPECT_EQ(url, "http://example.com/dir/file.xml");
  EXPECT_EQ(e.AttributeUrlRequired("x", "http://example.com/dir/file.xml"), "http://example.com/dir/1.5");
}

TEST(XmlUtils, RequiredFormsNameAttributeAndElement)
{
  // The element has no attributes, so each required reader below must fail for absence and not for
  // bad text.
  auto doc = ParseText("<elem/>");
  const TDOMElement e = doc->DocumentElement();
  // Each row pairs a call with its full message. The type in parentheses is what tells the readers
  // apart, except that the single and the extended float readers share one wording.
  const std::vector<std::pair<std::function<void()>, std::string>> cases = {
      {[&] { e.AttributeStringRequired("a"); },
       "Missing required (string) attribute \"a\" on element \"elem\""},
      {[&] { e.AttributeUrlRequired("a", ""); },
       "Missing required (URL) attribute \"a\" on element \"elem\""},
      {[&] { e.AttributeCardinalRequired("a"); },
       "Missing required (unsigned integer) attribute \"a\" on element \"elem\""},
      {[&] { e.AttributeIntegerRequired("a"); },
       "Missing required (integer) attribute \"a\" on element \"elem\""},
      {[&] { e.AttributeInt64Required("a"); },
       "Missing required (64-bit integer) attribute \"a\" on element \"elem\""},
      {[&] { e.AttributeQWordRequired("a"); },
       "Missing required (unsigned 64-bit integer) attribute \"a\" on element \"elem\""},
      {[&] { e.AttributeSingleRequired("a"); },
       "Missing required (float) attribute \"a\" on element \"elem\""},
      {[&] { e.AttributeFloatRequired("a"); },
       "Missing required (float) attribute \"a\" on element \"elem\""},
  };
  for (const auto &[call, message] : cases) {
    EXPECT_EQ(MessageOf(call), message);
    // The call runs a second time because MessageOf yields only the text, while callers that catch
    // by type depend on the exception class.
    EXPECT_THROW(call(), EDOMAttributeMissing);
  }
}

TEST(XmlUtils, AttributeWritersAndFreeFunctions)
{
  // The attribute a exists beforehand, so the first write has to replace its value; the other
  // writes add attributes.
  auto doc = ParseText("<e a=\"old\"/>");
  TDOMElement e = doc->DocumentElement();
  e.AttributeSetString("a", "new");
  e.AttributeSetBoolean("b", true);
  e.AttributeSetInteger("i", -5);
  // -9000000000 lies outside 32 bits, so a writer that narrowed its argument would give a
  // different text.
  e.AttributeSetInt64("l", -9000000000);
  e.AttributeSetCardinal("c", 4294967295u);
  e.AttributeSetQWord("q", 18446744073709551615ull);
  e.AttributeSetSingle("s", 0.5f);
  // Reading back as strings checks the exact text written, which a typed reader would hide: it
  // accepts more than one spelling, such as true and False for booleans.
  EXPECT_EQ(e.AttributeStringRequired("a"), "new");
  EXPECT_EQ(e.AttributeStringRequired("b"), "True");
  EXPECT_EQ(e.AttributeStringRequired("i"), "-5");
  EXPECT_EQ(e.AttributeStringRequired("l"), "-9000000000");
  EXPECT_EQ(e.AttributeStringRequired("c"), "4294967295");
  EXPECT_EQ(e.AttributeStringRequired("q"), "18446744073709551615");
  EXPECT_EQ(e.AttributeStringRequired("s"), "0.5");

  Integer i = 0;
  // The free functions take the element as an argument and follow the same contract as the
  // methods: the result tells whether a value was found, and the value goes to the last argument.
  EXPECT_TRUE(AttributeInteger(e, "i", i));
  EXPECT_EQ(i, -5);
  bool b = false;
  EXPECT_TRUE(AttributeBoolean(e, "b", b));
  EXPECT_TRUE(b);
  // The result tells whether something was removed, so removing the same name again is no error
  // and gives false.
  EXPECT_TRUE(e.RemoveAttribute("a"));
  EXPECT_FALSE(e.HasAttribute("a"));
  EXPECT_FALSE(e.RemoveAttribute("a"));
}

TEST(XmlUtils, ChildElementsDuplicatesAndText)
{
  // One child for each situation: text interrupted by a comment, a duplicated name, text followed
  // by CDATA, and text mixed with an element.
  auto doc = ParseText("<r><a>x<!-- c -->y</a><b/><b/><c>x<![CDATA[z]]></c><d>t<e/></d></r>");
  const TDOMElement r = doc->DocumentElement();

  // Text nodes on both sides of the comment are joined, x and y to xy, while the CDATA section in
  // c is left out, so only x remains there.
  EXPECT_EQ(r.ChildElement("a").TextData(), "xy");
  EXPECT_EQ(ChildTextData(r, "a"), "xy");
  EXPECT_EQ(r.ChildElement("c").TextData(), "x");
  // A failed lookup gives an empty handle that tests as false. Passing true as the second argument
  // makes the child required and turns the same failure into an exception.
  EXPECT_FALSE(r.ChildElement("missing"));
  EXPECT_EQ(MessageOf([&] { r.ChildElement("missing", true); }), "Child \"missing\" not found");
  // Text is refused as soon as the element contains a child element; the leading t is not returned
  // on its own.
  EXPECT_EQ(MessageOf([&] { r.ChildElement("d").TextData(); }),
            "Child elements not allowed within element <d>, but found e");

  {
    // The capture lives only in this block and collects the warnings logged while it exists.
    test::TLogCapture warnings;
    // Duplicates make the lookup fail as a whole instead of picking the first match. The third
    // argument says whether that raises, the fourth whether it is logged.
    EXPECT_FALSE(DOMGetChildElement(r, "b", false, true));
    ASSERT_EQ(warnings.Warnings().size(), 1u);
    EXPECT_EQ(warnings.Warnings()[0], "XML: Child \"b\" occurs more than once, ignoring all occurences");
    EXPECT_FALSE(DOMGetChildElement(r, "b", false, false));
    // The count is still 1, which shows that the second lookup, with its last argument false,
    // added no warning.
    EXPECT_EQ(warnings.Warnings().size(), 1u);
  }
  // A required child that occurs twice raises, so a caller cannot mistake an ambiguous document
  // for a valid one.
  EXPECT_THROW(r.ChildElement("b", true), EDOMChildElementError);
  EXPECT_EQ(MessageOf([&] { r.ChildElement("b", true); }), "Child \"b\" occurs more than once");

  TDOMElement created = doc->DocumentElement().CreateChild("new");
  // Handles compare equal when they denote the same node. The handle r was taken before the child
  // was added and stays valid, since adding a node does not move the existing ones.
  EXPECT_EQ(created.ParentNode(), r);
  EXPECT_EQ(created.NodeType(), ntElement);
  EXPECT_EQ(r.ChildElement("a").FirstChild().NodeNameUtf8(), "#text");
}

TEST(XmlUtils, AttributeViewsIntoARoomOfAnySize)
{
  // Entities resolved, an empty value, and as many views as the room holds: the count
  // is always that of every attribute.
  auto doc = ParseText("<e a=\"1 2\" b=\"\" c=\"x&amp;y\"/>");
  const TDOMElement e = doc->DocumentElement();
  using TView = std::pair<std::string_view, std::string_view>;
  // The expected views in document order: the space in the first value stays, the empty value is
  // an entry like the others, and the entity has become a plain ampersand.
  const std::vector<TView> All = {{"a", "1 2"}, {"b", ""}, {"c", "x&y"}};
  // The sizes run from no room through exactly three to one slot too many.
  for (size_t Room = 0; Room <= 4; ++Room) {
    // The slots start with a marker to show which of them were written. With room for 2 the first
    // two are filled and the result is still 3; with room for 4 the last keeps its marker.
    std::vector<TView> Out(Room, TView{"untouched", "untouched"});
    EXPECT_EQ(e.AttributeViews(Out.data(), Room), 3u) << Room;
    for (size_t I = 0; I < Room; ++I)
      EXPECT_EQ(Out[I], I < All.size() ? All[I] : TView("untouched", "untouched")) << Room << " " << I;
  }
  // A null buffer is accepted when the room is 0, so a caller can ask for the count alone.
  EXPECT_EQ(doc->DocumentElement().CreateChild("bare").AttributeViews(nullptr, 0), 0u);
}

TEST(XmlUtils, WalkOfEveryNodeKindParsedAndMade)
{
  // The walk loads pugixml's records on this build (else the accessors serve, slower).
  auto doc = ParseText("<r a=\"1\" b=\"\"><e/>t<!-- c --><![CDATA[d]]><?p q?><f g=\"h\">i</f></r>");
  // If the layout were not known, the walk below would run through the library's accessors and
  // would not test the record reads.
  EXPECT_TRUE(xml_internal::RecordsKnown());
  TDOMElement r = doc->DocumentElement();
  // Nodes and attributes added after the parse keep their strings outside the parsed text buffer,
  // so the walk has to read both kinds of storage.
  r.CreateChild("made").AttributeSetString("k", "v");
  r.AttributeSetString("added", "x y");
  r.ChildElement("e").SetNodeValueUtf8("ignored"); // elements keep no value
  using TView = std::pair<std::string_view, std::string_view>;
  // Eight slots are more than any element here has attributes, so shrinking to the returned count
  // keeps just the filled ones. With more than eight attributes the resize would append empty
  // pairs instead.
  const auto Views = [](const TDOMElement &E) {
    std::vector<TView> Out(8);
    Out.resize(E.AttributeViews(Out.data(), Out.size()));
    return Out;
  };
  EXPECT_EQ(Views(r), (std::vector<TView>{{"a", "1"}, {"b", ""}, {"added", "x y"}}));
  std::vector<std::string> Walk;
  // Reading ahead (parsed elements, a made one, the last sibling, the root) changes nothing.
  r.ReadAhead();
  // The loop ends at the empty handle that NextSibling gives after the last child.
  for (TDOMNode N = r.FirstChild(); N; N = N.NextSibling()) {
    // Each item is the node type, a colon and the node's own value; elements add their tag,
    // attributes and first child's value. For the f element that is 1, no value, f, g=h and then
    // i, giving 1:<f g=h>i.
    std::string Item = std::to_string(N.NodeType()) + ":" + std::string(N.NodeValueView());
    if (const TDOMElement E = N.AsElement()) {
      E.ReadAhead();
      Item += "<" + std::string(E.TagNameView());
      for (const auto &[Name, Value] : Views(E))
        Item += " " + std::string(Name) + "=" + std::string(Value);
      Item += ">";
      if (E.FirstChild())
        Item += std::string(E.FirstChild().NodeValueView());
    }
    Walk.push_back(Item);
  }
  // Processing instructions are not kept by the parse.
  EXPECT_EQ(Walk, (std::vector<std::string>{"1:<e>", "3:t", "8: c ", "4:d", "1:<f g=h>i", "1:<made k=v>"}));
  // Empty handles answer with other empty handles, an empty name or 0, so a walk can chain calls
  // without checking each step.
  EXPECT_FALSE(TDOMNode().FirstChild());
  EXPECT_FALSE(TDOMNode().NextSibling());
  EXPECT_FALSE(TDOMNode().AsElement());
  EXPECT_EQ(TDOMNode().NodeType(), ntNone);
  EXPECT_EQ(TDOMElement().TagNameView(), "");
  EXPECT_EQ(TDOMElement().AttributeViews(nullptr, 0), 0u);
  TDOMElement().ReadAhead();
}

TEST(XmlUtils, ReadAheadOfAWalkInAnyOrderChangesNothing)
{
  // ReadAhead answers where the records it asked for end: at or past its element (none:
  // none). A walk's read-ahead over every element in document order, backwards, on made
  // elements and again changes nothing of the document.
  std::string Text = "<r>";
  // Every round adds three elements, g, e and f, with text and a comment between them, so the
  // records of neighbouring elements do not simply follow one another.
  for (int I = 0; I < 200; ++I)
    Text += "<g n=\"" + std::to_string(I) + "\">t<e a=\"1\" b=\"x y\"><f/></e><!-- c --></g>";
  Text += "</r>";
  auto doc = ParseText(Text);
  TDOMElement r = doc->DocumentElement();
  // These two elements are created after the parse, so their records do not come from it.
  r.CreateChild("made").CreateChild("inner").AttributeSetString("k", "v");
  // The saved text serves as a fingerprint of the document for the comparison at the end.
  const std::string Before = doc->SaveToString();
  std::vector<TDOMElement> Elements;
  // The lambda calls itself, so it needs a named std::function that it can capture by reference.
  // An element is stored before its children, which gives document order.
  const std::function<void(const TDOMElement &)> Collect = [&](const TDOMElement &E) {
    Elements.push_back(E);
    for (TDOMNode N = E.FirstChild(); N; N = N.NextSibling())
      if (const TDOMElement Child = N.AsElement())
        Collect(Child);
  };
  Collect(r);
  // The root, 200 groups of three elements, and the two made ones: 1 + 600 + 2 = 603. A wrong
  // count would mean that the checks below miss elements.
  ASSERT_EQ(Elements.size(), 603u);
  EXPECT_EQ(TDOMElement().ReadAhead(), nullptr);
  // The addresses are compared as integers because ordering pointers into unrelated memory blocks
  // is unspecified in C++.
  for (const TDOMElement &E : Elements)
    EXPECT_GE(reinterpret_cast<std::uintptr_t>(E.ReadAhead()),
              reinterpret_cast<std::uintptr_t>(E.Internal()));
  // One object serves both directions and both rounds, so whatever it remembers from one element
  // is carried to the next, also when the order reverses.
  TXMLReadAhead Walk;
  for (int Round = 0; Round < 2; ++Round) {
    for (const TDOMElement &E : Elements)
      Walk.Element(E);
    for (auto E = Elements.rbegin(); E != Elements.rend(); ++E)
      Walk.Element(*E);
  }
  EXPECT_EQ(doc->SaveToString(), Before);
}

TEST(XmlUtils, WalkByRecordsAndByTheLibrarysAccessorsAgree)
{
  // The inline accessors load pugixml's records; without a known layout the library's
  // accessors serve. Both walks answer alike, on parsed and on made nodes and on none.
  auto doc = ParseText("<r a=\"1\" b=\"\" DEF=\"x&amp;y\"><e/>t<!-- c --><![CDATA[d]]><f g=\"h\">i</f></r>");
  TDOMElement r = doc->DocumentElement();
  r.CreateChild("made").AttributeSetString("k", "v");
  r.AttributeSetString("added", "x y");
  // The walk turns the tree into strings and reads r by reference, so it can run twice over the
  // same nodes with only the record flag changed in between.
  const auto Walk = [&r] {
    std::vector<std::string> Out;
    const auto Attributes = [&Out](const TDOMElement &E) {
      // Each attribute is written twice, once from the text accessors and once from the view
      // accessors, joined by a bar. A difference between the two pairs shows up within a single
      // entry.
      for (TDOMAttribute A = E.FirstAttribute(); A; A = A.Next())
        Out.push_back(std::string(A.NameText()) + "=" + A.ValueText() + "|" + std::string(A.Name()) + "=" +
                      std::string(A.Value()));
    };
    Attributes(r);
    for (TDOMNode N = r.FirstChild(); N; N = N.NextSibling()) {
      const TDOMElement E = N.AsElement();
      // An element gives its type, its tag and the type of its first child: 1<f>3 is an element f
      // whose first child is text. Other nodes give only their type.
      Out.push_back(std::to_string(N.NodeType()) + (E ? "<" + std::string(E.TagNameView()) + ">" : "") +
                    (E && E.FirstChild() ? std::to_string(E.FirstChild().NodeType()) : ""));
      if (E)
        Attributes(E);
    }
    // The last entry covers empty handles: five conversions to bool that must each give 0,
    // followed by three empty texts, so 00000 in total.
    Out.push_back(
        std::to_string(bool(TDOMNode().FirstChild())) + std::to_string(bool(TDOMNode().NextSibling())) +
        std::to_string(bool(TDOMNode().AsElement())) + std::to_string(bool(TDOMElement().FirstAttribute())) +
        std::to_string(bool(TDOMAttribute().Next())) + std::string(TDOMElement().TagNameView()) +
        TDOMAttribute().NameText() + TDOMAttribute().ValueText());
    return Out;
  };
  // The flag must be true at this point, because the test sets it back to true later without
  // having saved it. A failure here leaves the test before the flag is touched.
  ASSERT_TRUE(xml_internal::RecordsKnown());
  std::vector<std::string> ByRecords = Walk();
  // The inline accessors consult this flag, so clearing it sends the same walk through the
  // library. It is set again before the comparisons so that the later reads use records.
  xml_internal::GRecordsKnown = false;
  const std::vector<std::string> ByAccessors = Walk();
  xml_internal::GRecordsKnown = true;
  EXPECT_EQ(ByRecords,
            (std::vector<std::string>{"a=1|a=1", "b=|b=", "DEF=x&y|DEF=x&y", "added=x y|added=x y", "1<e>",
                                      "3", "8", "4", "1<f>3", "g=h|g=h", "1<made>", "k=v|k=v", "00000"}));
  EXPECT_EQ(ByAccessors, ByRecords);
  // The reads of a walk that checked the layout once: the same answers, with no check.
  std::vector<std::string> ByRecordReads;
  // The record reads have one form for names and values, which is written on both sides of the bar
  // to match the format of the first walk.
  const auto RecordAttributes = [&ByRecordReads](const TDOMElement &E) {
    for (TDOMAttribute A = E.FirstAttributeOfRecord(); A; A = A.NextOfRecord())
      ByRecordReads.push_back(std::string(A.NameTextOfRecord()) + "=" + A.ValueTextOfRecord() + "|" +
                              std::string(A.NameTextOfRecord()) + "=" + A.ValueTextOfRecord());
  };
  RecordAttributes(r);
  // These calls skip the layout check, so they need a known layout and a handle that is not empty.
  // The loop tests each handle before it asks for the next.
  for (TDOMNode N = r.FirstChildOfRecord(); N; N = N.NextSiblingOfRecord()) {
    const TDOMElement E = N.AsElementOfRecord();
    ByRecordReads.push_back(
        std::to_string(N.NodeType()) + (E ? "<" + std::string(E.TagNameViewOfRecord()) + ">" : "") +
        (E && E.FirstChildOfRecord() ? std::to_string(E.FirstChildOfRecord().NodeType()) : ""));
    if (E)
      RecordAttributes(E);
  }
  ByRecords.pop_back(); // the answers of none, which these reads do not take
  EXPECT_EQ(ByRecordReads, ByRecords);
}

TEST(XmlUtils, Iterators)
{
  // Seven child nodes: a, text, b, a comment, a second a, and two CDATA sections side by side.
  auto doc = ParseText("<p><a n=\"1\"/>text<b/><!-- c --><a n=\"2\"/><![CDATA[one]]><![CDATA[two]]></p>");
  const TDOMElement p = doc->DocumentElement();

  auto all = p.ChildrenIterator();
  std::vector<std::string> names;
  // A new iterator stands before the first element, so GetNext has to succeed before Current may
  // be read.
  while (all->GetNext())
    names.push_back(all->Current().TagNameUtf8());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "a"}));
  EXPECT_FALSE(all->GetNext()); // stays at the end
  EXPECT_EQ(all->Count(), 7);   // every child node, not only elements
  // Rewind returns to the position before the first element, not onto it, hence the GetNext that
  // follows.
  all->Rewind();
  ASSERT_TRUE(all->GetNext());
  EXPECT_EQ(all->Current().TagNameUtf8(), "a");

  // The named iterator filters by tag, so b is passed over between the two matches.
  auto named = p.ChildrenIteratorNamed("a");
  std::vector<std::string> values;
  while (named->GetNext())
    values.push_back(named->Current().AttributeStringRequired("n"));
  EXPECT_EQ(values, (std::vector<std::string>{"1", "2"}));

  TXMLCDataIterator cdata(p);
  std::vector<std::string> sections;
  // Only CDATA sections are visited, not the plain text, and neighbouring sections stay separate
  // values.
  while (cdata.GetNext())
    sections.push_back(cdata.Current());
  EXPECT_EQ(sections, (std::vector<std::string>{"one", "two"}));
  EXPECT_FALSE(cdata.GetNext());
}

TEST(XmlUtils, ParseErrorsAndHostileInput)
{
  EXPECT_THROW(ParseText("<a><b></a>"), EXMLReadError);
  // The offset counts from 0 over the whole text: the opening tag and the line break take bytes 0
  // to 3, the unfinished attribute ends with the equals sign at 8, and the character found in
  // place of a quote is at 9.
  const std::string m = MessageOf([] { ParseText("<a>\n<b x=></b></a>"); });
  EXPECT_NE(m.find("at byte offset 9"), std::string::npos) << m;

  // Entities declared in a DOCTYPE are never expanded, nothing is loaded.
  auto doc = ParseText("<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">"
                       "<!ENTITY ext SYSTEM \"file:///etc/passwd\">]><r>&b;&ext;&lt;</r>");
  // Only the predefined entity becomes a character; references to the declared ones stay in the
  // text as written.
  EXPECT_EQ(doc->DocumentElement().TextData(), "&b;&ext;<");

  const Integer oldDepth = Limits().XmlMaxNestingDepth;
  Limits().XmlMaxNestingDepth = 50;
  // Sixty nested elements are beyond the limit of 50 and within the limit of 100, so the same text
  // first fails and then parses.
  std::string deep;
  for (int i = 0; i < 60; ++i)
    deep += "<a>";
  for (int i = 0; i < 60; ++i)
    deep += "</a>";
  EXPECT_THROW(ParseText(deep), EXMLReadError);
  Limits().XmlMaxNestingDepth = 100;
  EXPECT_NO_THROW(ParseText(deep));
  Limits().XmlMaxNestingDepth = oldDepth;
}

// The nesting limit holds whatever the text around the elements hides: tags in
// attribute values, comments, CDATA, instructions and document types neither
// hide a level nor invent one. Limit 3: a node may have at most 2 elements above it.
TEST(XmlUtils, NestingLimitThroughEveryConstruct)
{
  // Raises tells whether the text goes over the limit; Name labels a failure through the trace.
  struct TCase {
    const char *Name;
    std::string Text;
    bool Raises;
  };
  // The fragment closes an a element that it does not open, so each case supplies its own opening
  // tag. One case cuts off the first three characters, the opening b, because it writes that tag
  // itself with an attribute.
  const std::string Deep = "<b><c>t</c></b></a>"; // text under a, b and c: over the limit
  // Text inside c has a, b and c above it, three elements, and fails. An empty c has only a and b
  // above it and passes, whether it is written as a pair or self-closed.
  const TCase Cases[] = {
      {"text three levels down", "<a>" + Deep, true},
      {"empty element three levels down", "<a><b><c></c></b></a>", false},
      {"self-closing element three levels down", "<a><b><c/></b><b><c x='1'/></b></a>", false},
      {"text two levels down", "<a><b>t</b><b>u</b></a>", false},
      {"end tags in an attribute value", "<a v=\"</b></b>\" w='</a>'>" + Deep, true},
      {"start tags in an attribute value", "<a v=\"<b><b>\"><b><c/></b></a>", false},
      {"'/>' in an attribute value", "<a v=\"/>\"><b x='/>'>" + Deep.substr(3), true},
      {"end tags in a comment", "<a><!-- </a></a> -->" + Deep, true},
      {"end tags in CDATA", "<a><![CDATA[</a></a>]]>" + Deep, true},
      {"end tags in an instruction", "<?xml version=\"1.0\"?><a><?p </a></a> ?>" + Deep, true},
      {"quoted '>' in a document type", "<!DOCTYPE a SYSTEM \"x>y\"><a>" + Deep, true},
      {"internal subset", "<!DOCTYPE a [<!ENTITY e \"</a>\">]><a>" + Deep, true},
      {"within limit after a document type", "<!DOCTYPE a SYSTEM 'a.dtd'><a><b>t</b></a>", false},
  };
  const Integer oldDepth = Limits().XmlMaxNestingDepth;
  Limits().XmlMaxNestingDepth = 3;
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    // Parse and LoadFromStream are separate ways in and must apply the same limit, so each case
    // goes through both with a fresh document.
    TXMLDocument Parsed, Loaded;
    TStringStream Stream(C.Text);
    if (C.Raises) {
      EXPECT_THROW(Parsed.Parse(C.Text), EXMLReadError);
      EXPECT_THROW(Loaded.LoadFromStream(Stream), EXMLReadError);
    } else {
      EXPECT_NO_THROW(Parsed.Parse(C.Text));
      EXPECT_NO_THROW(Loaded.LoadFromStream(Stream));
    }
  }
  // UTF-16 (with its byte order mark) is counted the same.
  std::string Utf16 = "\xFF\xFE";
  // Little-endian UTF-16 stores an ASCII character as its own byte followed by a zero byte. A
  // count made on the raw bytes would have to allow for those zeros.
  for (char Ch : "<a>" + Deep)
    Utf16 += std::string{Ch, '\0'};
  TStringStream Stream16(Utf16);
  TXMLDocument Doc16;
  EXPECT_THROW(Doc16.LoadFromStream(Stream16), EXMLReadError);
  Limits().XmlMaxNestingDepth = oldDepth;
}

// A caller that bounds the nesting itself loads a tree of any depth; every other load
// keeps the document's bound. The deep tree is then read, saved and freed without
// recursion (a recursion this deep would end the stack, the more so under ASan).
TEST(XmlUtils, NestingBoundByTheCaller)
{
  // Derived from the current limit so that the text stays far beyond it. The message expected
  // below names 10000 levels, which makes this 200000.
  const Integer Levels = Limits().XmlMaxNestingDepth * 20;
  std::string Deep;
  for (Integer I = 0; I < Levels; ++I)
    Deep += "<a>";
  Deep += "t";
  for (Integer I = 0; I < Levels; ++I)
    Deep += "</a>";
  {
    TStringStream Stream(Deep);
    TXMLDocument Doc;
    // A load without the extra argument applies the document's own bound, as Parse does further
    // down.
    const std::string M = MessageOf([&] { Doc.LoadFromStream(Stream); });
    EXPECT_NE(M.find("XML elements nest deeper than the maximum of 10000 levels"), std::string::npos) << M;
  }
  EXPECT_THROW(ParseText(Deep), EXMLReadError);
  auto Doc = std::make_unique<TXMLDocument>();
  TStringStream Stream(Deep);
  // nbCaller lifts the depth check, which passes the duty to bound the nesting to the caller.
  Doc->LoadFromStream(Stream, TXMLNestingBound::nbCaller);
  const TDOMElement Root = Doc->DocumentElement();
  EXPECT_EQ(Root.TextContent(), "t");
  // The search covers the descendants of the root and not the root itself, hence one fewer than
  // the number of levels.
  EXPECT_EQ(Root.ElementsByTagName("a").size(), static_cast<size_t>(Levels - 1));
  const std::string Saved = Doc->SaveToString();
  size_t Closed = 0;
  // The innermost element holds text, so no element is saved in the self-closed form and the end
  // tags can be counted as levels.
  for (size_t At = Saved.find("</a>"); At != std::string::npos; At = Saved.find("</a>", At + 1))
    ++Closed;
  EXPECT_EQ(Closed, static_cast<size_t>(Levels));
  // Freed explicitly, so that the destruction of the deep tree is part of what the test runs.
  Doc.reset();
  // Malformed text still fails to parse.
  TStringStream Broken(Deep.substr(0, Deep.size() - 4));
  TXMLDocument BrokenDoc;
  EXPECT_THROW(BrokenDoc.LoadFromStream(Broken, TXMLNestingBound::nbCaller), EXMLReadError);
}

namespace {

/* Runs the second part's job on a thread of its own, or (Refuse) does not. */
class TThreadRunner final : public TXMLPartRunner {
public:
  explicit TThreadRunner(bool Refuse) : FRefuse(Refuse) {}
  // Returning false means that the job was not taken and will not run here; the loader then reads
  // the text whole, as the refusing case in the table expects.
  bool TryStart(void (*Job)(void *Context), void *Context) override
  {
    if (FRefuse)
      return false;
    // The job runs at the same time as the caller, so Context has to stay valid until Wait
    // returns.
    FThread = std::thread(Job, Context);
    return true;
  }
  // May be called only after TryStart returned true: joining a thread that was never started
  // raises. It is also required then, because destroying a running std::thread ends the program.
  void Wait() override { FThread.join(); }

private:
  bool FRefuse;
  std::thread FThread;
};

/* What a read shows: the root's children but the last written one after another, then
   the container's (the last's) children, those of the second part after; or the error. */
struct TPartsRead {
  // After a parse error only Error is filled, and after a successful read it stays empty.
  std::string Head, Children, Error;
  // The sizes of the two parts. Second is above 0 exactly when the text was split.
  TXMLParts Bytes;
};

std::string Written(TDOMNode Node)
{
  std::ostringstream Out;
  // The raw format adds no indentation or line breaks, so the output depends only on the nodes and
  // not on their depth in either document.
  xml_internal::Node(Node).print(Out, "", pugi::format_raw);
  return Out.str();
}

/* Read from a memory stream, or (FromFile) from a file holding Text. */
TPartsRead ReadParts(const std::string &Text, double Share, bool InParts, bool Refuse = false,
                     bool FromFile = false)
{
  TPartsRead Read;
  // Second receives the nodes parsed by the other thread. Both documents stay alive until
  // everything has been written to strings.
  TXMLDocument Doc, Second;
  TTempDir Dir;
  std::unique_ptr<TStream> Owned;
  if (FromFile) {
    WriteFile(Dir.File("t.xml"), Text);
    // The stream is declared after the directory and is therefore destroyed first, which closes
    // the file before the directory goes.
    Owned = std::make_unique<TFileStream>(Dir.File("t.xml"), fmOpenRead);
  } else
    Owned = std::make_unique<TStringStream>(Text);
  TStream &Stream = *Owned;
  try {
    if (InParts) {
      TThreadRunner Runner(Refuse);
      // InParts selects the split load with its runner; the other branch is the plain load that
      // gives the reference result, also with the nesting left to the caller.
      Read.Bytes = Doc.LoadFromStreamInParts(Stream, 0, Share, Runner, Second);
    } else
      Doc.LoadFromStream(Stream, TXMLNestingBound::nbCaller);
  } catch (const EXMLReadError &E) {
    // Only parse errors are turned into a result to compare. Any other exception leaves the
    // function and fails the test.
    Read.Error = E.what();
    return Read;
  }
  // The text was read to its end.
  EXPECT_EQ(Stream.Position(), static_cast<Int64>(Text.size()));
  TDOMNode Container;
  // When another element appears, the previous one is written to Head, so the last element remains
  // as the container. In the usual document head goes to Head and Scene becomes the container.
  for (TDOMNode N = Doc.DocumentElement().FirstChild(); N; N = N.NextSibling())
    if (N.AsElement()) {
      if (Container)
        Read.Head += Written(Container);
      Container = N;
    }
  for (TDOMNode N = Container.FirstChild(); N; N = N.NextSibling())
    Read.Children += Written(N);
  // The second part hangs directly under the document node, without the container around it, so
  // appending its children continues the list. After a whole read this document is empty and adds
  // nothing.
  for (TDOMNode N = Second.DocumentNode().FirstChild(); N; N = N.NextSibling())
    Read.Children += Written(N);
  return Read;
}

/* Count children of the container, each with its number and a few kinds of content. */
std::string Children(int Count, int From = 0)
{
  // From moves the numbering, so that two batches in one document do not repeat their DEF names.
  std::string Result;
  for (int I = From; I < From + Count; ++I) {
    const std::string N = std::to_string(I);
    Result += "\n  <Transform DEF='T" + N + "' translation='" + N + " 0 1'>";
    // Picks 3, 44 and 85 out of the first 120. Their comment and CDATA contain tags that are only
    // text, so a split that searched for tags without regard to context would cut in the wrong
    // place.
    if (I % 41 == 3)
      Result +=
          "<!-- a comment with <Shape/> and --><Script><![CDATA[ if (a < b) x = '</Transform>'; ]]></Script>";
    else
      Result += "<Shape><Box size='1 2 " + N + "'/></Shape>text &amp; more";
    Result += "</Transform>";
  }
  return Result;
}

std::string Document(const std::string &Body, const std::string &Declaration = "<?xml version=\"1.0\"?>\n",
                     const std::string &Tail = "\n</Scene>\n</X3D>\n")
{
  // Body goes inside Scene, the second element under the root. A caller that passes its own Tail
  // has to close both Scene and X3D in it.
  return Declaration + "<X3D version='3.3'><head><meta name='a' content='b'/></head>\n<Scene>" + Body + Tail;
}

} // namespace

// A text parsed in two parts reads as the whole text does: the same nodes, or the same
// error; splits it cannot make leave it whole.
TEST(XmlUtils, ReadInTwoPartsAsWhole)
{
  // Yes and No fix whether a split must happen. Either leaves it open where the cut may or may not
  // find a usable place, and only the equality of the results is checked.
  enum TSplit { No, Yes, Either };
  struct TCase {
    const char *Name;
    std::string Text;
    TSplit Split = Yes;
    // The share of the text aimed at for the first part, from 0.0 to 1.0. A share of 1.0 leaves
    // nothing for a second part, so no split is expected.
    double Share = 0.5;
    bool Refuse = false;
  };
  const std::string Many = Children(120);
  // The rows expecting No must still read like the whole text: for broken input that means the
  // same error message, not merely some error.
  const std::vector<TCase> Table = {
      {"ManyChildren", Document(Many)},
      {"ShareOfNoneStillTheFirstChild", Document(Many), Yes, 0.0},
      {"OneChildAtAShareOfNone", Document(Children(1)), No, 0.0},
      {"ShareAtTheEnd", Document(Many), No, 1.0},
      {"WhiteSpaceInTheEndTags", Document(Many, "", "</Scene >\n\n</X3D\t>\n\n")},
      {"ByteOrderMark", Document(Many, "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>")},
      {"NoDeclaration", Document(Many, "")},
      {"MiddleInALongComment",
       Document(Children(20) + "<!-- " + std::string(4000, 'x') + " <Transform> " + std::string(4000, 'y') +
                " -->" + Children(20, 20)),
       Either},
      {"MiddleInCData",
       Document(Children(20) + "<Script><![CDATA[" + std::string(6000, 'z') + "\n<Transform/> ]]></Script>" +
                Children(20, 20)),
       Either},
      {"EndTagInAnAttributeValue", Document("<Group a='x/>y'/>" + Many), No},
      {"ElementInAnAttributeValue", Document("<Group a='<b><b>'/>" + Many), No},
      {"OneChildHoldsTheMiddle", Document("<Group>" + Many + "</Group>"), No},
      {"SmallChildrenThenOneLarge", Document(Children(5) + "<Group>" + Many + "</Group>" + Children(5, 500)),
       Either},
      {"BrokenInTheFirstPart", Document(Children(10) + "<Shape></Box>" + Many), No},
      {"BrokenInTheSecondPart", Document(Many + "<Shape></Box>" + Children(10, 500)), No},
      {"UnclosedInTheSecondPart", Document(Many + "<Shape>" + Children(10, 500)), No},
      {"DocumentTypeAmongTheChildren", Document(Many + "<!DOCTYPE x>" + Children(10, 500)), No},
      // The parse ends at a 0 byte: the whole text is not closed there.
      {"ZeroByteInTheSecondPart", Document(Many + std::string(1, '\0') + Children(10, 500)), No},
      {"ZeroByteInTheFirstPart", Document(Children(10) + std::string(1, '\0') + Many), No},
      {"ContainerClosedEarly", Document(Many + "</Scene><Scene>" + Children(10, 500)), No},
      {"DeclaredLatin1", Document(Many + "<Group a='\xE9'/>", "<?xml version='1.0' encoding='ISO-8859-1'?>"),
       No},
      {"CommentAfterTheRoot", Document(Many) + "<!-- after -->", No},
      {"TextAfterTheContainer", Document(Many, "", "\n</Scene> t </X3D>"), No},
      {"RunnerRefuses", Document(Many), No, 0.5, true},
  };
  for (const TCase &Case : Table)
    // A memory stream's text is split in place; a file's is read first.
    for (const bool FromFile : {false, true}) {
      SCOPED_TRACE(std::string(Case.Name) + (FromFile ? " from a file" : ""));
      // The reference is read from the same kind of stream, so a difference can come only from the
      // splitting.
      const TPartsRead Whole = ReadParts(Case.Text, Case.Share, false, false, FromFile);
      const TPartsRead Parts = ReadParts(Case.Text, Case.Share, true, Case.Refuse, FromFile);
      EXPECT_EQ(Parts.Error, Whole.Error);
      EXPECT_EQ(Parts.Head, Whole.Head);
      EXPECT_EQ(Parts.Children, Whole.Children);
      // A first part may be reported only together with a second one. With First above 0 and
      // Second 0 the sides differ and the check fails; with both 0 they agree.
      EXPECT_EQ(Parts.Bytes.First > 0 || Parts.Bytes.Second > 0, Parts.Bytes.Second > 0);
      if (Case.Split != Either) {
        EXPECT_EQ(Parts.Bytes.Second > 0, Case.Split == Yes);
      }
    }
  // Every alignment of the text's blocks against the tags and constructs.
  for (int Pad = 0; Pad < 40; ++Pad) {
    SCOPED_TRACE(Pad);
    // Each added character shifts everything after the attribute by one byte, so 40 steps take the
    // tags through every position within a block of up to 40 bytes.
    const std::string Text = Document("<Group a='" + std::string(size_t(Pad), 'p') + "'/>" + Many);
    const TPartsRead Whole = ReadParts(Text, 0.5, false);
    const TPartsRead Parts = ReadParts(Text, 0.5, true);
    EXPECT_GT(Parts.Bytes.Second, 0);
    EXPECT_EQ(Parts.Children, Whole.Children);
  }
}

// The pass looks at eight bytes at a time: every stop (a quote, '>') is found
// wherever it falls in a word, after runs of every length in tags and values.
TEST(XmlUtils, NestingLimitAfterLongRuns)
{
  const Integer oldDepth = Limits().XmlMaxNestingDepth;
  Limits().XmlMaxNestingDepth = 3;
  // Lengths from 0 to 80 cover each offset within an eight-byte word and runs that span up to ten
  // whole words.
  for (int n = 0; n <= 80; ++n) {
    SCOPED_TRACE(n);
    const std::string Pad(static_cast<size_t>(n), 'x');
    // At length 0 the attribute is left out, because one without a name would be a parse error of
    // its own and hide the result of the depth check.
    const std::string Name = n > 0 ? " " + Pad + "='1'" : "";
    // End tags in the values of b: a scan ending a value early would count a level less.
    const std::string Hiding =
        "<a" + Name + "><b" + Name + " v=\"" + Pad + "'></a>'\" w='" + Pad + "\"</a>\"'><c>t</c></b></a>";
    // The value holds two start tags that must not count. The deepest real node is the empty c
    // with two elements above it, which is just within the limit.
    const std::string Inventing = "<a" + Name + " v=\"" + Pad + "<b><b>\"><b" + Name + "><c/></b></a>";
    TXMLDocument A, B;
    EXPECT_THROW(A.Parse(Hiding), EXMLReadError);
    EXPECT_NO_THROW(B.Parse(Inventing));
  }
  Limits().XmlMaxNestingDepth = oldDepth;
}

TEST(XmlUtils, DocumentsByUrlPlainAndGzip)
{
  TTempDir dir;
  auto doc = ParseText("<root><item/></root>");
  // The value is chosen to need escaping. A raw line break or tab in an attribute is read back as
  // a space, so the round trip works only if they are written as character references.
  doc->DocumentElement().ChildElement("item").AttributeSetString("v", "a \"quoted\" <value>\nnext\tline\r");
  for (const char *name : {"plain.xml", "packed.xml.gz"}) {
    SCOPED_TRACE(name);
    const std::string url = FilenameToUriSafe(dir.File(name));
    UrlWriteXml(*doc, url);
    const std::string bytes = ReadFile(dir.File(name));
    // The packing follows from the file name: a name ending in .gz must give the two gzip
    // signature bytes.
    if (std::string(name).ends_with(".gz")) {
      ASSERT_GE(bytes.size(), 2u);
      // The casts matter where char is signed, since 0x8B would otherwise compare as a negative
      // number.
      EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1F);
      EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8B);
    } else {
      EXPECT_TRUE(bytes.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) << bytes;
    }
    // The reader takes the same URL and undoes the packing without being told about it.
    auto back = UrlReadXml(url);
    EXPECT_EQ(back->DocumentElement().ChildElement("item").AttributeStringRequired("v"),
              "a \"quoted\" <value>\nnext\tline\r");
    EXPECT_EQ(back->SaveToString(), doc->SaveToString());
  }
}

TEST(XmlUtils, ReadErrorsNameTheFile)
{
  TTempDir dir;
  // The element is never closed, so the file can be read but not parsed.
  WriteFile(dir.File("bad.xml"), "<a>");
  const std::string url = FilenameToUriSafe(dir.File("bad.xml"));
  const std::string m = MessageOf([&] { UrlReadXml(url); });
  EXPECT_TRUE(m.ends_with(" (in file " + UriDisplay(url) + "\")")) << m;

  std::unique_ptr<TXMLDocument> partial;
  // The document is handed to the caller's pointer before the parse fails, which is why it is set
  // although the call raises.
  EXPECT_THROW(UrlReadXmlInto(partial, url), EXMLReadError);
  EXPECT_NE(partial, nullptr); // what was parsed, for the caller to free

  // A failed download is not a parse error.
  try {
    // The handler for EXMLReadError has to come before the general one, which accepts whatever it
    // catches and would let a parse error pass.
    UrlReadXml(FilenameToUriSafe(dir.File("missing.xml")));
    FAIL();
  } catch (const EXMLReadError &) {
    FAIL() << "a missing file is not a parse error";
  } catch (const std::exception &) {
  }

  const Int64 oldMax = Limits().XmlMaxReadSize;
  // The file below has 3 + 200 + 4 = 207 bytes and exceeds this limit. Its text is well formed, so
  // only the size can make the read fail.
  Limits().XmlMaxReadSize = 100;
  WriteFile(dir.File("big.xml"), "<a>" + std::string(200, 'x') + "</a>");
  EXPECT_THROW(UrlReadXml(FilenameToUriSafe(dir.File("big.xml"))), EReadError);
  // The budget's error names the file.
  const std::string big = MessageOf([&] { UrlReadXml(FilenameToUriSafe(dir.File("big.xml"))); });
  EXPECT_NE(big.find(UriDisplay(FilenameToUriSafe(dir.File("big.xml")))), std::string::npos) << big;
  Limits().XmlMaxReadSize = oldMax;
}

TEST(XmlUtils, EncryptedForm)
{
  // Little-endian halves: the all-zero block under the all-zero 8-byte key is
  // the published 4EF997456198DD78 with each 4-byte half reversed.
  const std::string zeros(8, '\0');
  const std::string expected = "\x45\x97\xF9\x4E\x78\xDD\x98\x61";
  EXPECT_EQ(XmlEncrypt(zeros, zeros), expected);
  // Decrypting strips every trailing zero byte, here the whole block.
  EXPECT_EQ(XmlDecrypt(expected, zeros), "");

  const std::string text = "<a>12345</a>\n"; // 13 bytes
  ASSERT_EQ(text.size(), 13u);
  const std::string data = XmlEncrypt(text, "key phrase");
  // The data is made of whole 8-byte blocks, so 13 bytes take two blocks, 16 bytes. Decrypting
  // drops the padding, and the text returns at its old length.
  EXPECT_EQ(data.size(), 16u);
  EXPECT_EQ(XmlDecrypt(data, "key phrase"), text);
  // Only the first 56 bytes of the key phrase count.
  std::string longKey;
  // Gives 56 characters: A to Z, then a to z by adding 32, then A to D again because 2 * 32 % 64
  // is 0.
  for (int i = 0; i < 56; ++i)
    longKey += static_cast<char>('A' + i % 26 + (i / 26) * 32 % 64);
  EXPECT_EQ(XmlEncrypt(text, longKey), XmlEncrypt(text, longKey + "ignored"));
  // Shortening the phrase to 55 characters changes the result, which shows that the 56th still
  // counts.
  EXPECT_NE(XmlEncrypt(text, longKey), XmlEncrypt(text, longKey.substr(0, 55)));
  EXPECT_THROW(XmlEncrypt(text, ""), Exception);

  TTempDir dir;
  // The name ends in .gz although the encrypted writer does not pack, so the reader must not
  // unpack by name either.
  const std::string url = FilenameToUriSafe(dir.File("secret.xml.gz"));
  auto doc = ParseText("<root secret=\"value\"/>");
  UrlWriteXmlEncrypted(*doc, url, "phrase");
  const std::string bytes = ReadFile(dir.File("secret.xml.gz"));
  // A length divisible by 8 fits the block size, and the attribute's name must not appear in the
  // stored bytes.
  EXPECT_EQ(bytes.size() % 8, 0u);
  EXPECT_EQ(bytes.find("secret"), std::string::npos);
  EXPECT_EQ(XmlDecrypt(bytes, "phrase"), doc->SaveToString()); // never gzip-compressed
  auto back = UrlReadXmlEncrypted(url, "phrase");
  EXPECT_EQ(back->DocumentElement().AttributeStringRequired("secret"), "value");

  // The message carries an additional mark after the file name, which tells a failed encrypted
  // read from a plain one.
  const std::string m = MessageOf([&] { UrlReadXmlEncrypted(url, "wrong phrase"); });
  EXPECT_TRUE(m.ends_with(" (in file " + UriDisplay(url) + "\", encrypted)")) << m;
}

TEST(XmlUtils, ColoursAndVectors)
{
  // The attributes hold colours as numbers and as hex of different lengths, and v3 separates its
  // numbers with spaces, a tab and a line break.
  auto doc = ParseText(R"(<e four="1 0 0 1" hex8="FF000080" three="1 0 0" hex6="00FF00" rgb8="0000FFAA"
       v2="1 2" v3=" 1	2
3 " bad="1 2 3" />)");
  TDOMElement e = doc->DocumentElement();
  EXPECT_EQ(Parts(e.AttributeColorRequired("four")), Parts(Vector4(1, 0, 0, 1)));
  // The last pair of hex digits is alpha: 80 is 128, so alpha is 128 / 255, slightly above a half.
  EXPECT_EQ(Parts(e.AttributeColorRequired("hex8")), Parts(Vector4(1, 0, 0, 128 / 255.0f)));
  // Six digits carry no alpha, which then becomes 1. The default has alpha 0, so falling back to
  // it would be noticed.
  EXPECT_EQ(Parts(e.AttributeColorDef("hex6", Vector4(0, 0, 0, 0))), Parts(Vector4(0, 1, 0, 1)));
  // Three numbers are not an RGBA colour: the hex parser rejects them.
  EXPECT_THROW(e.AttributeColorDef("three", Vector4(0, 0, 0, 0)), EConvertError);
  EXPECT_EQ(Parts(e.AttributeColorRGBRequired("three")), Parts(Vector3(1, 0, 0)));
  // The RGB reader accepts eight digits and ignores the last pair, here AA.
  EXPECT_EQ(Parts(e.AttributeColorRGBRequired("rgb8")), Parts(Vector3(0, 0, 1)));
  EXPECT_EQ(MessageOf([&] { e.AttributeColorRequired("none"); }),
            "Missing (or has an invalid value) required (color) attribute \"none\" on element \"e\"");
  EXPECT_EQ(MessageOf([&] { e.AttributeColorRGBRequired("none"); }),
            "Missing (or has an invalid value) required (RGB color) attribute \"none\" on element \"e\"");

  EXPECT_EQ(Parts(e.AttributeVector2Required("v2")), Parts(Vector2(1, 2)));
  // Any run of white space separates numbers, also before the first and after the last one.
  EXPECT_EQ(Parts(e.AttributeVector3Required("v3")), Parts(Vector3(1, 2, 3)));
  EXPECT_EQ(Parts(e.AttributeVector4Def("none", Vector4(1, 2, 3, 4))), Parts(Vector4(1, 2, 3, 4)));
  // The third number is left over after two are read, and that raises even though a default was
  // given. The same text is too short for four components and raises there as well.
  EXPECT_EQ(MessageOf([&] { e.AttributeVector2Def("bad", Vector2(0, 0)); }),
            "Expected end of data when reading vector from string");
  EXPECT_THROW(e.AttributeVector4Required("bad"), EConvertError);
  EXPECT_EQ(MessageOf([&] { e.AttributeVector3Required("none"); }),
            "Missing (or has an invalid value) required (vector3) attribute \"none\" on element \"e\"");

  // Full alpha is not written, so the opaque colour takes six digits; the next one has a lower
  // alpha and takes eight.
  e.AttributeSetColor("c", Vector4(1, 0, 0, 1));
  EXPECT_EQ(e.AttributeStringRequired("c"), "FF0000");
  e.AttributeSetColor("c", Vector4(1, 0, 0, 0.5f)); // 127.5 rounds to the even 128
  EXPECT_EQ(e.AttributeStringRequired("c"), "FF000080");
  // The green half is 127.5, rounded to 128, which is 80 in hex, so the three pairs are 00, 80 and
  // FF.
  e.AttributeSetColorRGB("c", Vector3(0, 0.5f, 1));
  EXPECT_EQ(e.AttributeStringRequired("c"), "0080FF");
  // Components are written with single spaces between them and without needless decimals, in the
  // form the vector readers accept.
  e.AttributeSetVector3("v", Vector3(1, 2.5f, -3));
  EXPECT_EQ(e.AttributeStringRequired("v"), "1 2.5 -3");
  e.AttributeSetVector2("v", Vector2(0.25f, 0));
  EXPECT_EQ(Parts(e.AttributeVector2Required("v")), Parts(Vector2(0.25f, 0)));
  e.AttributeSetVector4("v", Vector4(1, 2, 3, 4));
  EXPECT_EQ(e.AttributeStringRequired("v"), "1 2 3 4");
}
