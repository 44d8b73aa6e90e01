// The design document: layout and order as written, and the reader's leniencies.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/files/component_json_internal.h"

#include "files/component_json_test_classes.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace zelmar::test {
namespace {

// Gives a test its own new owner, so names and component counts do not carry over from one test to
// the next. The class registry does outlive a test: a class must be in it before a design that
// names it can be read, so SetUp fills it first, and repeated calls return early.
class ComponentJson : public ::testing::Test {
protected:
  void SetUp() override { RegisterDesignTestClasses(); }
  std::unique_ptr<TComponent> Owner{new TComponent(nullptr)};
};

/* A tree that uses every written form. */
TTestWidget *MakeSampleTree(TComponent *Owner)
{
  // Whatever changes here must change in SampleText too, since the tests compare the two byte for
  // byte. Values are picked to differ from the defaults; a value left at its default would drop
  // out of the text and go untested.
  auto *Root = new TTestWidget(Owner);
  Root->SetName("Root");
  Root->SetCaption("Hello \"World\"\n\ttab/slash\\\x01");
  Root->SetWidth(0.9f);
  Root->SetRatio(30);
  Root->SetCount(-5);
  Root->SetSmall(-2);
  // All 32 bits set: the writer puts this out as the signed number -1, which the reader must turn
  // back into 4294967295.
  Root->SetMask(4294967295u);
  Root->SetBig(1234567890123);
  Root->SetHuge(18446744073709551615ull);
  Root->SetLetter('z');
  Root->SetAlign(taRight);
  Root->SetOptions({toBold, toUnderline});
  Root->SetLayers({TTestLayer(0), TTestLayer(30)});
  Root->SetEnabled(false);
  Root->SetHidden("never written");
  // Left stays at its default of 0, so the nested object in the text holds Top alone.
  Root->Border()->SetTop(2.5f);
  Root->ColorPersistent()->SetX(1);
  // The next two are public fields outside the property table. SerializeExtras handles them, which
  // is why they come last in the text, after the children.
  Root->FLegacyCount = 7;
  Root->FNote = "note";
  auto *First = new TTestButton(Owner);
  // First and Second get no caption here, yet SampleText has their names under "Caption": naming a
  // component that has no caption yet also fills its caption. Root calls SetCaption after SetName,
  // so its own text wins.
  First->SetName("First");
  First->SetLines({"a", "b"});
  First->SetWidth(-1e-7f);
  auto *Second = new TTestWidget(Owner);
  Second->SetName("Second");
  Second->SetTag(-3);
  Root->AddChild(First);
  Root->AddChild(Second);
  // A reference is written as the name of its target. Root's "Target" stands before "$Children" in
  // the text, so on reading Second does not exist yet when its name is met, and the link has to be
  // made later. First covers a reference to itself.
  Root->SetTarget(Second);
  First->SetTarget(First);
  auto *Helper = new TZelmarComponent(Owner);
  Helper->SetName("Helper1");
  Root->AddNonVisualComponent(Helper);
  return Root;
}

// The order is fixed: class name, published properties sorted by name, "$NonVisualComponents",
// "$Children", then the extra scalars in the order SerializeExtras gives them. Indentation is two
// spaces, a colon has a space on both sides, an empty list still takes two lines, and no newline
// follows the last brace. Hidden, the null Helper and OnClick leave no trace.
const char *const SampleText = R"JSON({
  "$$ClassName" : "TTestWidget",
  "Align" : "taRight",
  "Big" : 1234567890123,
  "Border" : {
    "$$ClassName" : "TTestBorder",
    "Top" : 2.5000000000000000E+000
  },
  "Caption" : "Hello \"World\"\n\ttab/slash\\\u0001",
  "ColorPersistent" : {
    "$$ClassName" : "TTestVectorPersistent",
    "X" : 1.0000000000000000E+000
  },
  "Count" : -5,
  "Enabled" : false,
  "Huge" : 18446744073709551615,
  "Image" : {
    "$$ClassName" : "TTestImageRef"
  },
  "Layers" : [
    0,
    30
  ],
  "Letter" : "z",
  "Lines" : [
  ],
  "Mask" : -1,
  "Name" : "Root",
  "Options" : [
    "toBold",
    "toUnderline"
  ],
  "Ratio" : 3.0000000000000000E+001,
  "Small" : -2,
  "Target" : "Second",
  "Width" : 8.9999997615814209E-001,
  "$NonVisualComponents" : [
    {
      "$$ClassName" : "TZelmarComponent",
      "Name" : "Helper1"
    }
  ],
  "$Children" : [
    {
      "$$ClassName" : "TTestButton",
      "Border" : {
        "$$ClassName" : "TTestBorder"
      },
      "Caption" : "First",
      "Image" : {
        "$$ClassName" : "TTestImageRef"
      },
      "Lines" : [
        "a",
        "b"
      ],
      "Name" : "First",
      "Ratio" : 0.0000000000000000E+000,
      "Target" : "First",
      "Width" : -1.0000000116860974E-007
    },
    {
      "$$ClassName" : "TTestWidget",
      "Border" : {
        "$$ClassName" : "TTestBorder"
      },
      "Caption" : "Second",
      "Image" : {
        "$$ClassName" : "TTestImageRef"
      },
      "Lines" : [
      ],
      "Name" : "Second",
      "Ratio" : 0.0000000000000000E+000,
      "Tag" : -3
    }
  ],
  "LegacyCount" : 7,
  "Note" : "note"
})JSON";

TEST_F(ComponentJson, WritesTheFixedLayout)
{
  EXPECT_EQ(ComponentToJsonText(MakeSampleTree(Owner.get())), SampleText);
}

TEST_F(ComponentJson, RoundTripIsByteIdentical)
{
  // Starting from text rather than from MakeSampleTree shows that reading loses nothing that
  // writing needs.
  TComponent *Root = ComponentLoadFromString(SampleText, Owner.get());
  EXPECT_EQ(ComponentToJsonText(Root), SampleText);
  // And through a file, with the text parsed again.
  TTempDir Dir;
  ComponentSave(Root, Dir.File("a.zelmar-user-interface"));
  EXPECT_EQ(ReadFile(Dir.File("a.zelmar-user-interface")), SampleText);
  // A second owner keeps this tree apart from the first one, whose components bear the same names.
  std::unique_ptr<TComponent> Other(new TComponent(nullptr));
  TComponent *Again = ComponentLoad(Dir.File("a.zelmar-user-interface"), Other.get());
  EXPECT_EQ(ComponentToJsonText(Again), SampleText);
}

TEST_F(ComponentJson, ReadsValuesOfEveryKind)
{
  auto *Root = dynamic_cast<TTestWidget *>(ComponentLoadFromString(SampleText, Owner.get()));
  ASSERT_NE(Root, nullptr);
  EXPECT_EQ(Root->Name(), "Root");
  EXPECT_EQ(Root->Caption(), "Hello \"World\"\n\ttab/slash\\\x01");
  // Exact equality is right here: the text carries 17 significant digits, enough to bring back the
  // same Single.
  EXPECT_EQ(Root->Width(), 0.9f);
  EXPECT_EQ(Root->Ratio(), 30.0);
  EXPECT_EQ(Root->Count(), -5);
  EXPECT_EQ(Root->Small(), -2);
  EXPECT_EQ(Root->Mask(), 4294967295u);
  EXPECT_EQ(Root->Big(), 1234567890123);
  EXPECT_EQ(Root->Huge(), 18446744073709551615ull);
  EXPECT_EQ(Root->Letter(), 'z');
  EXPECT_EQ(Root->Align(), taRight);
  EXPECT_EQ(Root->Options(), (TTestOptions{toBold, toUnderline}));
  EXPECT_EQ(Root->Layers(), (TTestLayers{TTestLayer(0), TTestLayer(30)}));
  EXPECT_FALSE(Root->Enabled());
  // The text has no "Hidden" member, so the new widget keeps its initial empty string.
  EXPECT_EQ(Root->Hidden(), "");
  EXPECT_EQ(Root->Border()->Top(), 2.5f);
  EXPECT_EQ(Root->ColorPersistent()->X(), 1.0f);
  EXPECT_EQ(Root->FLegacyCount, 7);
  EXPECT_EQ(Root->FNote, "note");
  ASSERT_EQ(Root->ChildCount(), 2);
  // The casts check that the class of a child comes from its own "$$ClassName", and the indexes
  // that the list keeps its order.
  auto *First = dynamic_cast<TTestButton *>(Root->Child(0));
  auto *Second = dynamic_cast<TTestWidget *>(Root->Child(1));
  ASSERT_TRUE(First && Second);
  EXPECT_EQ(First->Lines(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(First->Target(), First);
  EXPECT_EQ(Root->Target(), Second);
  EXPECT_EQ(Second->Tag(), -3);
  ASSERT_EQ(Root->NonVisualComponentsCount(), 1);
  EXPECT_EQ(Root->GetNonVisualComponent(0)->Name(), "Helper1");
  // Everything is owned by the owner given to the load.
  EXPECT_EQ(Owner->ComponentCount(), 4);
  // Loaded runs after the children were read.
  EXPECT_EQ(Root->LoadLog, (std::vector<std::string>{"Loaded Root children 2"}));
  EXPECT_FALSE(Root->IsLoading());
}

TEST_F(ComponentJson, DefaultsAreNotWrittenAndSurviveReading)
{
  auto *W = new TTestWidget(Owner.get());
  W->SetCaption("");
  const std::string Text = ComponentToJsonText(W);
  // What is left shows which values have no default to be dropped at. Ratio declares none, so its
  // zero is written, while Big and Huge, which declare none either, are left out at zero. Border
  // and Image appear with just their class name, but ColorPersistent is gone because its
  // ShouldSaveValue returns false. An empty Lines and an empty Name are still written.
  EXPECT_EQ(Text, R"JSON({
  "$$ClassName" : "TTestWidget",
  "Border" : {
    "$$ClassName" : "TTestBorder"
  },
  "Image" : {
    "$$ClassName" : "TTestImageRef"
  },
  "Lines" : [
  ],
  "Name" : "",
  "Ratio" : 0.0000000000000000E+000
})JSON");
  auto *Read = dynamic_cast<TTestWidget *>(ComponentLoadFromString(Text, Owner.get()));
  // None of these three is in the text, so the values come from the field initializers of the new
  // widget. That works as long as an initializer equals the declared default.
  EXPECT_EQ(Read->Width(), 100.0f);
  EXPECT_TRUE(Read->Enabled());
  EXPECT_EQ(Read->Letter(), 'a');
}

TEST_F(ComponentJson, SubComponentNameIsNeverWritten)
{
  auto *W = new TTestWidget(Owner.get());
  // "Img" is not part of "Image" or of any other word in the text, so the last search below can
  // look through the whole document for it.
  W->Image()->SetName("Img");
  W->Image()->SetUrl("a.png");
  const std::string Text = ComponentToJsonText(W);
  EXPECT_NE(
      Text.find("\"Image\" : {\n    \"$$ClassName\" : \"TTestImageRef\",\n    \"Url\" : \"a.png\"\n  }"),
      std::string::npos)
      << Text;
  EXPECT_EQ(Text.find("Img"), std::string::npos);
}

TEST_F(ComponentJson, NoReferenceByTheEmptyName)
{
  // Unnamed components (the root, its image) are read around the reference: none is its target.
  std::unique_ptr<TComponent> O(new TComponent(nullptr));
  // Neither the root nor its image has a name. A plain lookup for a component called "" would
  // match one of them, so an empty reference has to stay null.
  auto *Read = dynamic_cast<TTestWidget *>(ComponentLoadFromString(
      R"({"$$ClassName": "TTestWidget", "Helper": "", "Image": {"$$ClassName": "TTestImageRef", "Url": "u"}})",
      O.get()));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->Helper(), nullptr);
  // A reference to an unnamed component could not be read back: it is not written.
  auto *W = new TTestWidget(Owner.get());
  W->SetHelper(new TZelmarComponent(Owner.get()));
  // The search covers the whole text: neither the property key nor any other trace of the helper
  // may be there.
  EXPECT_EQ(ComponentToJsonText(W).find("Helper"), std::string::npos);
}

TEST_F(ComponentJson, ReaderLeniencies)
{
  struct TCase {
    const char *Json;
    // Turns the property under test into a string, so that one column of literals can hold
    // numbers, names and characters alike. The lambdas capture nothing, which lets them convert to
    // this plain function pointer.
    std::string (*Check)(TTestWidget *W);
    const char *Expected;
  };
  // Set results are bit masks: ordinal 0 and toItalic give 1 + 2 = 3, toItalic and toUnderline
  // give 2 + 4 = 6. The text "one\r\ntwo\nthree\n" counts as three lines, so either line ending
  // splits and the last one starts no fourth line. In "1B" the 1 is the child count, proving that
  // "_Children" was not added to "$Children".
  const TCase Cases[] = {
      // Class name under "$ClassName" or "_ClassName"; property keys in any letter case.
      {R"({"$ClassName": "TTestWidget", "wIdTh": 3, "caption": "x"})",
       [](TTestWidget *W) { return std::to_string(W->Width()) + W->Caption(); }, "3.000000x"},
      {R"({"_ClassName": "TTestWidget", "COUNT": 4.0})",
       [](TTestWidget *W) { return std::to_string(W->Count()); }, "4"},
      // Enumerations by ordinal or by name in any case.
      {R"({"$$ClassName": "TTestWidget", "Align": 1})",
       [](TTestWidget *W) { return std::to_string(W->Align()); }, "1"},
      {R"({"$$ClassName": "TTestWidget", "Align": "TARIGHT"})",
       [](TTestWidget *W) { return std::to_string(W->Align()); }, "2"},
      // Sets from ordinals, or a string of names in brackets.
      {R"({"$$ClassName": "TTestWidget", "Options": [0, "toItalic"]})",
       [](TTestWidget *W) { return std::to_string(W->Options().Bits()); }, "3"},
      {R"({"$$ClassName": "TTestWidget", "Options": "[toItalic, toUnderline]"})",
       [](TTestWidget *W) { return std::to_string(W->Options().Bits()); }, "6"},
      {R"({"$$ClassName": "TTestWidget", "Options": "[]"})",
       [](TTestWidget *W) { return std::to_string(W->Options().Bits()); }, "0"},
      // A string list from one string: its lines.
      {R"({"$$ClassName": "TTestWidget", "Lines": "one\r\ntwo\nthree\n"})",
       [](TTestWidget *W) { return std::to_string(W->Lines().size()) + W->Lines()[1]; }, "3two"},
      // A character from the first character of a string.
      {R"({"$$ClassName": "TTestWidget", "Letter": "qrs"})",
       [](TTestWidget *W) { return std::string(1, W->Letter()); }, "q"},
      // "_Children" when "$Children" is absent; ignored when it is present.
      {R"({"$$ClassName": "TTestWidget", "_Children": [{"$$ClassName": "TTestWidget", "Name": "A"}]})",
       [](TTestWidget *W) { return W->Child(0)->Name(); }, "A"},
      {R"({"$$ClassName": "TTestWidget", "$Children": [{"$$ClassName": "TTestWidget", "Name": "B"}],
           "_Children": [{"$$ClassName": "TTestWidget", "Name": "A"}]})",
       [](TTestWidget *W) { return std::to_string(W->ChildCount()) + W->Child(0)->Name(); }, "1B"},
      // "$" keys are exact: "$children" is not the list.
      {R"({"$$ClassName": "TTestWidget", "$children": [{"$$ClassName": "TTestWidget"}]})",
       [](TTestWidget *W) { return std::to_string(W->ChildCount()); }, "0"},
      // A list member that is an object is an empty list.
      {R"({"$$ClassName": "TTestWidget", "$Children": {"$$ClassName": "TTestWidget"}})",
       [](TTestWidget *W) { return std::to_string(W->ChildCount()); }, "0"},
      // A string for a sub-component property changes nothing; unknown members are ignored.
      {R"({"$$ClassName": "TTestWidget", "Image": "whatever", "Unknown": [1, 2], "OnClick": 5})",
       [](TTestWidget *W) { return W->Image()->Url() + "|"; }, "|"},
      // An empty class property read from an object gets a new component of its declared class.
      {R"({"$$ClassName": "TTestWidget", "Helper": {"$$ClassName": "Ignored", "Name": "H"}})",
       [](TTestWidget *W) { return W->Helper()->ClassName() + W->Helper()->Name(); }, "TZelmarComponentH"},
      // Any JSON layout; duplicate keys keep the last value.
      {"{\"$$ClassName\":\"TTestWidget\",\"Count\":1,\"Count\":2}",
       [](TTestWidget *W) { return std::to_string(W->Count()); }, "2"},
      // A 32-bit unsigned value written as a negative number reads back to the same bits.
      {R"({"$$ClassName": "TTestWidget", "Mask": -1})",
       [](TTestWidget *W) { return std::to_string(W->Mask()); }, "4294967295"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Json);
    // A new owner per case, so that components from one case cannot be found by name in the next.
    std::unique_ptr<TComponent> O(new TComponent(nullptr));
    auto *W = dynamic_cast<TTestWidget *>(ComponentLoadFromString(C.Json, O.get()));
    ASSERT_NE(W, nullptr);
    EXPECT_EQ(C.Check(W), C.Expected);
  }
}

TEST_F(ComponentJson, MalformedDesignsRaise)
{
  struct TCase {
    const char *Json;
    const char *Message;
  };
  // The "$Children" case puts a good child before the bad one, so a partly built tree has to be
  // taken down again. The misspelt "ttestwidget" shows that class names are case sensitive, unlike
  // property keys and enumeration names. "Enabled" does not accept 1 for true, and "Align" accepts
  // ordinals 0 to 2, so 3 is refused.
  const TCase Cases[] = {
      {"[1, 2]", "Component JSON file should contain an object"},
      {"{\"$$ClassName\": ", "Invalid JSON in component file"},
      {R"({"Name": "X"})", "Unknown object member: \"_ClassName\""},
      {R"({"$$ClassName": "TNoSuchClass"})",
       "Component JSON file references an unrecognized class \"TNoSuchClass\".\n\n"},
      {R"({"$$ClassName": "ttestwidget"})", "unrecognized class \"ttestwidget\""},
      {R"({"$$ClassName": "TTestWidget", "$Children": [{"$$ClassName": "TTestWidget"}, 3]})",
       "$Children must be an array of JSON objects"},
      {R"({"$$ClassName": "TTestWidget", "Count": null})", "Cannot convert data from Null value"},
      {R"({"$$ClassName": "TTestWidget", "Enabled": 1})", "Cannot convert data from number value"},
      {R"({"$$ClassName": "TTestWidget", "Caption": ["a"]})", "Cannot convert data from array value"},
      {R"({"$$ClassName": "TTestWidget", "Lines": ["a", 5]})",
       "Array element 1 is not a valid type for a stringlist item: \"5\""},
      {R"({"$$ClassName": "TTestWidget", "Helper": [1]})",
       "Unsupported JSON type for object property: \"Array\""},
      {R"({"$$ClassName": "TTestWidget", "Align": "taNowhere"})",
       "\"taNowhere\" that is not a valid enum value"},
      {R"({"$$ClassName": "TTestWidget", "Align": 3})", "outside of the possible enum range"},
      {R"({"$$ClassName": "TTestWidget", "Options": ["toStrike"]})", "Invalid set member \"toStrike\""},
      {R"({"$$ClassName": "TTestWidget", "Layers": [64]})", "Set member 64 is out of range"},
      {R"({"$$ClassName": "TTestWidget", "Count": 1e300})", "out of the integer range"},
      {R"({"$$ClassName": "TTestWidget", "Name": "not a name"})",
       "\"not a name\" is not a valid component name"},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Json);
    std::unique_ptr<TComponent> O(new TComponent(nullptr));
    try {
      ComponentLoadFromString(C.Json, O.get());
      // Records the failure without leaving the test, so the check of the owner below still runs.
      ADD_FAILURE() << "no exception";
    } catch (const Exception &E) {
      // Looks for a part of the message, since the full one may say more around it.
      EXPECT_NE(std::string(E.what()).find(C.Message), std::string::npos) << E.what();
    }
    // A failed load leaves nothing behind in the owner.
    EXPECT_EQ(O->ComponentCount(), 0);
  }
}

/* Asks the writing process whether sets were written, before and after its list. */
class TSetProbe : public TZelmarComponent {
  ZELMAR_PUBLISHED(TSetProbe, TZelmarComponent)
public:
  using TZelmarComponent::TZelmarComponent;
  void SerializeExtras(TSerializationProcess &Process) override
  {
    // The inherited call has to come first: it writes the "$NonVisualComponents" list that the
    // next line asks about.
    TZelmarComponent::SerializeExtras(Process);
    Before = Process.InternalHasNonEmptySet("$NonVisualComponents");
    Missing = Process.InternalHasNonEmptySet("Spatial");
  }
  // Both start as the opposite of what the test expects, so it fails if SerializeExtras is never
  // called.
  bool Before = false, Missing = true;
};

TEST_F(ComponentJson, WriterAnswersHasNonEmptySetFromWhatItWrote)
{
  auto *Probe = new TSetProbe(Owner.get());
  // Without a member the list would be empty and the answer for it false.
  Probe->AddNonVisualComponent(new TZelmarComponent(Owner.get()));
  TLogCapture Log;
  ComponentToJsonText(Probe);
  EXPECT_TRUE(Probe->Before);
  EXPECT_FALSE(Probe->Missing);
  // Two questions were asked and one line is expected: asking about "Spatial" is the accepted use
  // and logs nothing.
  EXPECT_EQ(Log.CountLines("InternalHasNonEmptySet is only used for \"Spatial\" backward compatibility"), 1);
}

TEST_F(ComponentJson, WriterRefusesRecords)
{
  auto *R = new TTestWithRecord(Owner.get());
  try {
    ComponentToJsonText(R);
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidComponentFile &E) {
    // Compares the full message, and the catch clause also fixes the type: any other exception
    // would escape and fail the test.
    EXPECT_STREQ(E.what(), "Unsupported property kind for property: \"Point\"");
  }
}

TEST_F(ComponentJson, FloatsAndStringsInTheWrittenForm)
{
  struct TCase {
    Single Width;
    const char *Text;
  };
  // A mantissa has one digit before the point and 16 after it, and an exponent has a sign and
  // three digits. The digits are those of the Single widened to a Double, so 0.9f ends in
  // 7615814209 rather than in zeros. Zero is written here because the default of Width is 100.
  const TCase Cases[] = {{0.9f, "8.9999997615814209E-001"},   {30.0f, "3.0000000000000000E+001"},
                         {-2.0f, "-2.0000000000000000E+000"}, {0.0f, "0.0000000000000000E+000"},
                         {1e30f, "1.0000000150474662E+030"},  {-1e-30f, "-1.0000000031710769E-030"}};
  for (const TCase &C : Cases) {
    auto *W = new TTestWidget(Owner.get());
    W->SetWidth(C.Width);
    const std::string Text = ComponentToJsonText(W);
    // Width is the last member of this object, so a newline follows it without a comma. Matching
    // that newline makes sure no further digits come after the expected ones.
    EXPECT_NE(Text.find(std::string("\"Width\" : ") + C.Text + "\n"), std::string::npos) << Text;
    delete W;
  }
  // Any JSON number reads as a float.
  auto *W = dynamic_cast<TTestWidget *>(
      ComponentLoadFromString(R"({"$$ClassName": "TTestWidget", "Width": 7, "Ratio": 0.25e1})", Owner.get()));
  EXPECT_EQ(W->Width(), 7.0f);
  EXPECT_EQ(W->Ratio(), 2.5);
}

TEST_F(ComponentJson, ObjectsWithManyMembers)
{
  // Parsing stays linear in the members of one object; a repeated key keeps
  // its first place and takes the last value.
  std::string Json = R"({"$$ClassName": "TTestWidget", "Count": 1)";
  // With a search through the earlier members for each new key, 200000 keys would take about 20
  // billion comparisons, and the test would visibly stall.
  for (int I = 0; I < 200000; ++I)
    Json += ",\"k" + std::to_string(I) + "\":0";
  Json += R"(, "Count": 2, "k5": "x"})";
  const TDesignJsonPtr Doc = ParseDesignJson(Json);
  const std::string Text = DesignJsonToText(*Doc);
  // The 62 characters are the first four lines with their newlines: 2 + 33 + 15 + 12. "Count"
  // still stands second, where it first appeared, but with the later value 2.
  EXPECT_EQ(Text.substr(0, 62), "{\n  \"$$ClassName\" : \"TTestWidget\",\n  \"Count\" : 2,\n  \"k0\" : 0,\n");
  EXPECT_NE(Text.find("\"k5\" : \"x\",\n  \"k6\""), std::string::npos);
  // Loading goes through the same members; the k keys match no property and are skipped.
  auto *W = dynamic_cast<TTestWidget *>(ComponentLoadFromString(Json, Owner.get()));
  EXPECT_EQ(W->Count(), 2);
}

TEST_F(ComponentJson, DocumentTextLayout)
{
  // An empty object stays on one line, while an empty list is spread over two. The escaped slash
  // comes back plain, the accented letter stays as UTF-8, and the control character gets upper
  // case hex digits.
  const TDesignJsonPtr Json = ParseDesignJson(R"({"a":{},"b":[],"c":[{"d":null,"e":true}],"f":"\/é\u001f"})");
  EXPECT_EQ(DesignJsonToText(*Json),
            "{\n  \"a\" : {},\n  \"b\" : [\n  ],\n  \"c\" : [\n    {\n      \"d\" : null,\n"
            "      \"e\" : true\n    }\n  ],\n  \"f\" : \"/é\\u001F\"\n}");
}

/* Whether the JSON library accepts Text as an object, and the value it reads. */
bool LibraryReads(const std::string &Text, TJson &Value)
{
  try {
    Value = TJson::parse(Text);
  } catch (const TJson::exception &) {
    return false;
  }
  // Other roots, such as a list or a number, are valid JSON but not a design, so they count as
  // rejected to match the design parser.
  return Value.is_object();
}

/* Whether the design parser reads Text, and the value it reads. */
bool DesignParserReads(const std::string &Text, TJson &Value)
{
  try {
    Value = ParseDesignJson(Text)->Value;
  } catch (const EInvalidComponentFile &) {
    return false;
  }
  return true;
}

// Needs neither an owner nor registered classes, hence no fixture: it compares parsed values and
// creates no component.
TEST(DesignJsonText, ReadsWhatTheJsonLibraryReads)
{
  // The numbers include the limits of the 64-bit integers and the first values beyond them, where
  // a parser has to change to another number type, and exponents too small or too large for a
  // double.
  const std::string Cases[] = {
      R"({})",
      "\xEF\xBB\xBF{\"a\": 1}",
      R"( { "a" : [ 1 , -0 , 0.5 , -1.5e-3 , 1E+2 , 18446744073709551615 , 18446744073709551616 ,
           -9223372036854775808 , -9223372036854775809 , 1e308 , 4.9e-324 , 1e-400 , true , false , null ] } )",
      R"({"s": "\"\\\/\b\f\n\r\t\u0041\u00e9\u20AC\ud83d\ude00\u0000"})",
      "{\"u\": \"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"}",
      R"({"nested": {"a": [[], {}, [[{"b": "c"}]]]}})",
      // Rejected by both.
      R"({"a": 01})",
      R"({"a": 1.})",
      R"({"a": .5})",
      R"({"a": +1})",
      R"({"a": 1e})",
      R"({"a": -})",
      R"({"a": 1e400})",
      R"({"a": -1e400})",
      R"({"a": tru})",
      R"({"a": nul})",
      R"({"a": 1,})",
      R"({"a" 1})",
      R"({a: 1})",
      R"({"a": 1} x)",
      R"({"a": [1 2]})",
      R"({"a": "\x"})",
      R"({"a": "\u12G4"})",
      R"({"a": "\ud83d"})",
      R"({"a": "\ude00"})",
      R"({"a": "\ud83d\u0041"})",
      "{\"a\": \"\t\"}",
      "{\"a\": \"\xC0\xAF\"}",
      "{\"a\": \"\xED\xA0\x80\"}",
      "{\"a\": \"\xF4\x90\x80\x80\"}",
      "{\"a\": \"\xE2\x82\"}",
      "{\"a\": \"\x80\"}",
      R"({"a": "open)",
      R"({"a": [)",
      "",
      " ",
      R"([1])",
      R"("text")",
      R"(12)",
  };
  for (const std::string &C : Cases) {
    TJson Library, Ours;
    const bool LibraryOk = LibraryReads(C, Library);
    EXPECT_EQ(DesignParserReads(C, Ours), LibraryOk) << C;
    // When both reject a text there is no value to compare.
    if (LibraryOk) {
      EXPECT_EQ(Ours, Library) << C;
    }
  }
  // Random damage to a design: both accept and reject the same texts, and read the same values.
  std::string Base = R"({"$$ClassName": "TTestWidget", "Name": "Root", "Width": 0.9, "Count": -5,
    "Caption": "Hi \"there\"\n\u00e9\ud83d\ude00", "Options": ["toBold", "toUnderline"], "Enabled": false,
    "$Children": [{"$$ClassName": "TTestButton", "Huge": 18446744073709551615, "Ratio": 1e-3}, {"X": null}]})";
  // Mostly characters that mean something in JSON, so that damage often hits the structure, a
  // number or an escape, plus single bytes that break UTF-8 sequences.
  const char Pieces[] = "{}[],:\"\\ -+.eE0123456789tfnu/\x80\xC3\xA9\xED\xF0";
  // A fixed seed gives the same texts on every run, so a failure can be repeated.
  std::uint32_t Seed = 1;
  auto Next = [&Seed] {
    Seed = Seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat quickly: with an odd factor and an odd increment the
    // lowest one simply alternates. Dropping eight bits keeps that pattern out of the small
    // remainders taken below.
    return Seed >> 8;
  };
  int Accepted = 0;
  for (int I = 0; I < 20000; ++I) {
    std::string T = Base;
    for (int K = 1 + Next() % 3; K > 0; --K) {
      // May equal the size, which lets an insertion append at the end. The other two edits have no
      // character there and do nothing.
      const std::size_t At = Next() % (T.size() + 1);
      // Subtracting 1 leaves out the terminating zero of the array.
      const char Piece = Pieces[Next() % (sizeof(Pieces) - 1)];
      switch (Next() % 3) {
      case 0:
        T.insert(T.begin() + static_cast<std::ptrdiff_t>(At), Piece);
        break;
      case 1:
        if (At < T.size())
          T.erase(At, 1);
        break;
      default:
        if (At < T.size())
          T[At] = Piece;
      }
    }
    TJson Library, Ours;
    const bool LibraryOk = LibraryReads(T, Library);
    // Stops at the first difference instead of reporting thousands of similar ones.
    ASSERT_EQ(DesignParserReads(T, Ours), LibraryOk) << T;
    if (LibraryOk) {
      ASSERT_EQ(Ours, Library) << T;
      ++Accepted;
    }
  }
  // Guards against an empty success: if nearly every damaged text were rejected, hardly any values
  // would have been compared.
  EXPECT_GT(Accepted, 2000);
}

} // namespace
} // namespace zelmar::test
