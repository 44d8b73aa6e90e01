// Loading designs: references, unique names, the factory, cloning and copying,
// the class registry, the load budgets, and what a failed load leaves behind.
#include <gtest/gtest.h>

#include "engine/base/format.h"
#include "engine/base/limits.h"
#include "files/component_json_test_classes.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace zelmar::test {
namespace {

// Gives every test the registered classes and an owner that frees what it loads. SavedLimits is
// copied when the fixture is built, before the test body can change the shared limits, and
// TearDown puts it back so that a lowered budget does not reach the next test.
class DesignLoad : public ::testing::Test {
protected:
  void SetUp() override { RegisterDesignTestClasses(); }
  void TearDown() override { Limits() = SavedLimits; }
  const TZelmarLimits SavedLimits = Limits();
  std::unique_ptr<TComponent> Owner{new TComponent(nullptr)};
};

TTestWidget *Widget(TComponent *C)
{
  auto *W = dynamic_cast<TTestWidget *>(C);
  EXPECT_NE(W, nullptr);
  return W;
}

const char *const ReferencesDesign = R"({
  "$$ClassName": "TTestWidget", "Name": "Root", "Target": "Later",
  "$Children": [
    {"$$ClassName": "TTestWidget", "Name": "Early", "Target": "Root"},
    {"$$ClassName": "TTestWidget", "Name": "Later", "Target": "Early"},
    {"$$ClassName": "TTestWidget", "Name": "Lost", "Target": "Nowhere"},
    {"$$ClassName": "TTestWidget", "Name": "Outside", "Target": "Existing"}
  ]
})";

TEST_F(DesignLoad, ReferencesResolveForwardBackwardAndAtTheEnd)
{
  // Belongs to the owner but not to the design, for the child Outside to find by name.
  auto *Existing = new TTestWidget(Owner.get());
  Existing->SetName("Existing");
  TLogCapture Log;
  TTestWidget *Root = Widget(ComponentLoadFromString(ReferencesDesign, Owner.get()));
  ASSERT_EQ(Root->ChildCount(), 4);
  EXPECT_EQ(Root->Target(), Root->Child(1));                   // read later
  EXPECT_EQ(Widget(Root->Child(0))->Target(), Root);           // root is still loading
  EXPECT_EQ(Widget(Root->Child(1))->Target(), Root->Child(0)); // read earlier
  EXPECT_EQ(Widget(Root->Child(2))->Target(), nullptr);
  EXPECT_EQ(Widget(Root->Child(3))->Target(), Existing); // among the owner's components
  EXPECT_EQ(Log.CountLines("Cannot resolve component name \"Nowhere\", it will be set to nil"), 1);
}

TEST_F(DesignLoad, ForwardReferenceIsAssignedWhenItsComponentFinishesReading)
{
  // The root's Loaded sees its target set, because the target was read among its children.
  const char *Json = R"({"$$ClassName": "TTestWidget", "Name": "Root", "Target": "Child",
    "$Children": [{"$$ClassName": "TTestWidget", "Name": "Child"}]})";
  TTestWidget *Root = Widget(ComponentLoadFromString(Json, Owner.get()));
  EXPECT_EQ(Root->Target(), Root->Child(0));
}

TEST_F(DesignLoad, ReferenceToAComponentOfTheWrongClassNamesTheProperty)
{
  // Target holds a TTestWidget; the names refer to a plain design component,
  // read before (resolved at once) and after (resolved when it is read).
  for (const char *Json : {
           R"({"$$ClassName": "TTestWidget", "Name": "Root", "$Children": [
             {"$$ClassName": "TTestDesign", "Name": "Picture"},
             {"$$ClassName": "TTestWidget", "Name": "W", "Target": "Picture"}]})",
           R"({"$$ClassName": "TTestWidget", "Name": "Root", "Target": "Picture", "$Children": [
             {"$$ClassName": "TTestDesign", "Name": "Picture"}]})"}) {
    try {
      // Either order has to end in the same error, although the first design fails at the
      // reference and the second only once Picture has been read.
      ComponentLoadFromString(Json, Owner.get());
      FAIL() << Json;
    } catch (const EPropertyError &E) {
      EXPECT_EQ(E.Message(),
                "Invalid value of class TTestDesign for property \"Target\" of class TTestWidget");
    }
  }
}

// Loads one design three times into the same owner. The first keeps its names; later ones clash
// and get the next free number, so Button1 becomes Button2 and then Button3.
TEST_F(DesignLoad, InstancesIntoOneOwnerGetUniqueNames)
{
  const char *Json = R"({"$$ClassName": "TTestWidget", "Name": "Button1", "Caption": "Button1",
    "$Children": [{"$$ClassName": "TTestWidget", "Name": "Label", "Caption": "Label", "Target": "Button1"},
                  {"$$ClassName": "TTestWidget", "Name": "Label7x"},
                  {"$$ClassName": "TTestWidget", "Name": "Keep", "Caption": "Other"}]})";
  TZelmarComponentFactory Factory(nullptr);
  Factory.LoadFromString(Json);
  TComponent *Roots[3];
  for (auto &R : Roots)
    R = Factory.ComponentLoad(Owner.get());
  EXPECT_EQ(Roots[0]->Name(), "Button1");
  EXPECT_EQ(Roots[1]->Name(), "Button2");
  EXPECT_EQ(Roots[2]->Name(), "Button3");
  TTestWidget *Second = Widget(Roots[1]);
  EXPECT_EQ(Second->Caption(), "Button2"); // the caption followed the new name
  EXPECT_EQ(Second->NameBeforeRename(), "Button1");
  EXPECT_EQ(Second->Child(0)->Name(), "Label1");
  EXPECT_EQ(Widget(Second->Child(0))->Caption(), "Label1");
  // In this load Button1 means the second root, now called Button2, and not the first root that
  // still bears the name.
  EXPECT_EQ(Widget(Second->Child(0))->Target(), Second); // references follow the design names
  // The 7 is not at the end of the name, so it is not counted up and a 1 is appended.
  EXPECT_EQ(Second->Child(1)->Name(), "Label7x1");
  EXPECT_EQ(Second->Child(2)->Name(), "Keep1");
  // This caption differed from the design name, so renaming leaves it alone.
  EXPECT_EQ(Widget(Second->Child(2))->Caption(), "Other");
  EXPECT_EQ(Widget(Roots[2])->Child(0)->Name(), "Label2");
  // Three loads of four components, the root and its three children.
  EXPECT_EQ(Owner->ComponentCount(), 12);
}

TEST_F(DesignLoad, MakeUniqueName)
{
  TComponent O(nullptr);
  for (const char *N : {"Button1", "Label", "Big99999999999999999999999"}) {
    auto *C = new TComponent(&O);
    C->SetName(N);
  }
  // A number at the end is counted up, and a name without one gets 1.
  EXPECT_EQ(MakeUniqueName(O, "Button1"), "Button2");
  EXPECT_EQ(MakeUniqueName(O, "Label"), "Label1");
  // These digits are too long for an integer, so they are treated as plain text and 1 is appended.
  EXPECT_EQ(MakeUniqueName(O, "Big99999999999999999999999"), "Big999999999999999999999991");
  // No component is called Fresh, yet the name still changes, so callers have to check for a clash
  // first.
  EXPECT_EQ(MakeUniqueName(O, "Fresh"), "Fresh1");
}

TEST_F(DesignLoad, AssociateReferencesBindsFieldsByDesignNameAndChecksTheirClass)
{
  const char *Json = R"({"$$ClassName": "TTestWidget", "Name": "Root",
    "$Children": [{"$$ClassName": "TTestButton", "Name": "ButtonOk"}],
    "$NonVisualComponents": [{"$$ClassName": "TZelmarComponent", "Name": "Panel"}]})";
  auto *Existing = new TTestWidget(Owner.get());
  // Takes the design's name in advance, which forces the loaded button to be renamed to ButtonOk1.
  Existing->SetName("ButtonOk");
  TTestWidget Target(nullptr);
  TTestWidget Keep(nullptr);
  // A value set beforehand shows that a failed binding leaves the field alone instead of clearing
  // it.
  Target.Panel = &Keep;
  TZelmarComponentFactory Factory(nullptr);
  Factory.LoadFromString(Json);
  TLogCapture Log;
  TTestWidget *Root = Widget(Factory.ComponentLoad(Owner.get(), &Target));
  // Found by the design's name, although the component was renamed.
  ASSERT_NE(Target.ButtonOK, nullptr);
  // The field is spelled ButtonOK and the component ButtonOk, so the match ignores case.
  EXPECT_EQ(Target.ButtonOK, Root->Child(0));
  EXPECT_EQ(Target.ButtonOK->Name(), "ButtonOk1");
  // "Panel" is a TZelmarComponent, the field wants a TTestWidget: left alone, with a warning.
  EXPECT_EQ(Target.Panel, &Keep);
  EXPECT_EQ(Log.CountLines("Cannot bind component \"Panel\" of class TZelmarComponent to the published field "
                           "\"Panel\" of TTestWidget"),
            1);
}

TEST_F(DesignLoad, FactoryUrl)
{
  TTempDir Dir;
  const std::string File = Dir.File("main.zelmar-user-interface");
  WriteFile(File, R"({"$$ClassName": "TTestWidget", "Name": "A"})");
  TZelmarComponentFactory Factory(nullptr);
  // Setting the URL loads the design at once; ComponentLoad later builds from that content, so
  // changes to the file in between have no effect.
  Factory.SetUrl(File);
  EXPECT_TRUE(Factory.HasContent());
  EXPECT_EQ(Factory.TranslationGroupName(), "main");
  // The same URL again does not reload.
  WriteFile(File, R"({"$$ClassName": "TTestWidget", "Name": "B"})");
  Factory.SetUrl(File);
  EXPECT_EQ(Factory.ComponentLoad(Owner.get())->Name(), "A");
  // Also forgets the remembered URL, so that setting the same file again further down really reads
  // it.
  Factory.SetUrl("");
  EXPECT_FALSE(Factory.HasContent());
  EXPECT_THROW(Factory.ComponentLoad(Owner.get()), EInvalidComponentFile);
  // A failed load leaves the new URL and no content.
  WriteFile(File, "[]");
  // An empty array is valid JSON but not a design object.
  EXPECT_THROW(Factory.SetUrl(File), EInvalidComponentFile);
  EXPECT_EQ(Factory.Url(), File);
  EXPECT_FALSE(Factory.HasContent());
  EXPECT_EQ(Factory.PropertySections("Url"), TPropertySections{psBasic});
  EXPECT_EQ(Factory.PropertySections("Name"), TPropertySections{psBasic});
  EXPECT_EQ(Factory.PropertySections("Tag"), TPropertySections{});
}

TEST_F(DesignLoad, FactoryIsItselfADesignComponent)
{
  TTempDir Dir;
  WriteFile(Dir.File("inner.zelmar-component"), R"({"$$ClassName": "TTestWidget", "Name": "Inner"})");
  const std::string Json = Format(R"({"$$ClassName": "TZelmarComponentFactory", "Name": "F", "Url": "%s"})",
                                  {Dir.File("inner.zelmar-component")});
  // The outer load returns the factory itself; Inner comes from a second step, its own
  // ComponentLoad.
  auto *Factory = dynamic_cast<TZelmarComponentFactory *>(ComponentLoadFromString(Json, Owner.get()));
  ASSERT_NE(Factory, nullptr);
  EXPECT_EQ(Factory->ComponentLoad(Owner.get())->Name(), "Inner");
  // The factory stores its URL and nothing of the design it loaded from there.
  EXPECT_EQ(
      ComponentToJsonText(Factory),
      Format(
          "{\n  \"$$ClassName\" : \"TZelmarComponentFactory\",\n  \"Name\" : \"F\",\n  \"Url\" : \"%s\"\n}",
          {Dir.File("inner.zelmar-component")}));
}

TEST_F(DesignLoad, StreamLoadAndSave)
{
  TStringStream In(R"({"$$ClassName": "TTestWidget", "Name": "S", "Count": 3})");
  TComponent *Root = ComponentLoad(In, Owner.get());
  TStringStream Out;
  ComponentSave(Root, Out);
  // Saving to a stream adds nothing around the text that ComponentToJsonText gives.
  EXPECT_EQ(Out.DataString(), ComponentToJsonText(Root));
  EXPECT_NE(Out.DataString().find("\"Count\" : 3"), std::string::npos);
}

TEST_F(DesignLoad, CloneGivesAnEqualIndependentTree)
{
  auto *Root = new TTestWidget(Owner.get());
  Root->SetName("Root");
  auto *Child = new TTestWidget(Owner.get());
  Child->SetName("Child");
  Child->SetCount(9);
  Root->AddChild(Child);
  Root->SetTarget(Child);
  // A separate owner keeps the names free of clashes; in the same owner the copy would be renamed
  // and the texts would differ.
  std::unique_ptr<TComponent> Other(new TComponent(nullptr));
  TTestWidget *Copy = Widget(ComponentClone(Root, Other.get()));
  EXPECT_EQ(ComponentToJsonText(Copy), ComponentToJsonText(Root));
  // The reference is resolved inside the copy and does not lead back to the original child.
  EXPECT_EQ(Copy->Target(), Copy->Child(0));
  EXPECT_NE(Copy->Child(0), Child);
  Other.reset(); // the clone dies with its owner; the original stays whole
  EXPECT_EQ(Root->Target(), Child);
}

TEST_F(DesignLoad, CopyComponent)
{
  TTestWidget Source(nullptr);
  Source.SetName("Src");
  Source.SetCount(4);
  Source.AddChild(new TTestWidget(Owner.get()));
  TTestButton Destination(nullptr);
  Destination.SetWidth(5); // Source holds the default: Destination keeps its value
  Destination.AddChild(new TTestWidget(&Destination));
  CopyComponent(&Destination, &Source);
  EXPECT_EQ(Destination.Name(), "Src");
  EXPECT_EQ(Destination.Count(), 4);
  EXPECT_EQ(Destination.Width(), 5.0f);
  ASSERT_EQ(Destination.ChildCount(), 1); // the list was cleared and refilled
  // The source's child belongs to Owner, so this one is a new component made for the destination
  // and not the same child moved over.
  EXPECT_EQ(Destination.Child(0)->Owner(), &Destination);
  TTestWidget Base(nullptr);
  try {
    // The opposite direction fails: TTestWidget does not inherit from TTestButton, so it could
    // lack properties that the source has.
    CopyComponent(&Base, &Destination);
    ADD_FAILURE() << "no exception";
  } catch (const EComponentError &E) {
    EXPECT_STREQ(E.what(), "Cannot assign instance of TTestButton (source) to TTestWidget (destination). "
                           "Destination class should be equal or inherit from Source class.");
  }
}

TEST_F(DesignLoad, FindRequiredComponent)
{
  auto *C = new TComponent(Owner.get());
  C->SetName("Here");
  // Component names match without regard to case, unlike the class names looked up in the registry
  // test.
  EXPECT_EQ(FindRequiredComponent(*Owner, "HERE"), C);
  try {
    FindRequiredComponent(*Owner, "There");
    ADD_FAILURE() << "no exception";
  } catch (const EComponentNotFound &E) {
    EXPECT_STREQ(E.what(), "Cannot find component named \"There\"");
  }
}

TEST_F(DesignLoad, LoadWithoutOwnerRaises)
{
  TZelmarComponentFactory Factory(nullptr);
  Factory.LoadFromString(R"({"$$ClassName": "TTestWidget"})");
  EXPECT_THROW(Factory.ComponentLoad(nullptr), EComponentError);
}

// Registry ------------------------------------------------------------------------------

TEST_F(DesignLoad, Registry)
{
  // SetUp has already filled the registry, so the size is compared with this start and not with a
  // fixed number.
  const auto Before = SerializableComponentRegistry().size();
  TLogCapture Log;
  auto Entry = std::make_unique<TRegisteredComponent>();
  Entry->ComponentClass = &TTestWidget::StaticClassInfo();
  // The entry has no caption, so one is derived from the class name: the leading T goes and a
  // space is put before capitals, giving Test Widget.
  RegisterSerializableComponentInfo(std::move(Entry));
  EXPECT_EQ(SerializableComponentRegistry().back()->Caption, std::vector<std::string>{"Test Widget"});
  EXPECT_EQ(Log.CountLines("component Caption at registration cannot be empty, setting a placeholder "
                           "\"Test Widget\""),
            1);
  try {
    RegisterSerializableComponentInfo(std::make_unique<TRegisteredComponent>());
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidComponentRegistration &E) {
    EXPECT_STREQ(E.what(), "RegisterSerializableComponent: ComponentClass not assigned");
  }
  // One more, not two: the entry without a class was refused and left nothing behind.
  EXPECT_EQ(SerializableComponentRegistry().size(), Before + 1);
  // Registered twice: found, the same class.
  EXPECT_EQ(FindSerializableClass("TTestWidget"), &TTestWidget::StaticClassInfo());
  EXPECT_EQ(FindSerializableClass("TTESTWIDGET"), nullptr);
  EXPECT_EQ(Log.CountLines("Cannot find component class \"TTESTWIDGET\", (de)serialization of it will fail"),
            1);
  EXPECT_EQ(FindSerializableClass("TZelmarComponent"), &TZelmarComponent::StaticClassInfo());
  EXPECT_EQ(FindSerializableClass("TZelmarComponentFactory"), &TZelmarComponentFactory::StaticClassInfo());
  EXPECT_EQ(SerializableComponentPlaceholderCaption("TZelmarTiledMapControl"), "Tiled Map Control");
  // A run of capitals is split letter by letter, and a Zelmar prefix, as in the name before, is
  // dropped along with the T.
  EXPECT_EQ(SerializableComponentPlaceholderCaption("TXMLReader"), "X M L Reader");
  RegisterSerializableComponent(TTestWidget::StaticClassInfo(), std::vector<std::string>{"Group", "Widget"});
  EXPECT_EQ(SerializableComponentRegistry().back()->Caption.size(), 2u);
}

// Budgets -------------------------------------------------------------------------------

std::string NestedLists(int Depth)
{
  // Builds Depth components around an innermost one. Each level opens an object and an array, so
  // the text nests about twice as deep as the objects: 30 levels give 31 objects but 61 nested
  // brackets.
  std::string S;
  for (int I = 0; I < Depth; ++I)
    S += R"({"$$ClassName": "TZelmarComponent", "$NonVisualComponents": [)";
  S += R"({"$$ClassName": "TZelmarComponent"})";
  for (int I = 0; I < Depth; ++I)
    S += "]}";
  return S;
}

TEST_F(DesignLoad, NestingDepthIsBounded)
{
  // 101 nested objects stay below the limit of 200.
  EXPECT_NO_THROW(ComponentLoadFromString(NestedLists(100), Owner.get()));
  std::unique_ptr<TComponent> O(new TComponent(nullptr));
  try {
    // Parsing still succeeds at this depth; the object limit then stops the load, and nothing that
    // was created may stay with the owner.
    ComponentLoadFromString(NestedLists(500), O.get());
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidComponentFile &E) {
    EXPECT_STREQ(E.what(), "Component JSON file nests objects deeper than 200");
  }
  EXPECT_EQ(O->ComponentCount(), 0);
  // Far deeper text is refused while parsing.
  try {
    ComponentLoadFromString(NestedLists(100000), O.get());
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidComponentFile &E) {
    EXPECT_STREQ(E.what(), "Component JSON file is nested too deeply");
  }
  // Deep property objects count too.
  std::string Deep;
  // Here the objects nest through a property value and not through a component list; 300 of them
  // exceed the same limit of 200.
  for (int I = 0; I < 300; ++I)
    Deep += R"({"$$ClassName": "TTestWidget", "Target": )";
  Deep += "{}";
  for (int I = 0; I < 300; ++I)
    Deep += "}";
  EXPECT_THROW(ComponentLoadFromString(Deep, O.get()), EInvalidComponentFile);
  EXPECT_EQ(O->ComponentCount(), 0);
  // The text nesting budget is a setting.
  Limits().JsonMaxNestingDepth = 50;
  try {
    // Its 61 levels of text exceed 50 while its 31 objects would fit, so it is the text that is
    // measured.
    ComponentLoadFromString(NestedLists(30), O.get());
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidComponentFile &E) {
    EXPECT_STREQ(E.what(), "Component JSON file is nested too deeply");
  }
  EXPECT_EQ(O->ComponentCount(), 0);
}

TEST_F(DesignLoad, ComponentCountIsBounded)
{
  // The design asks for 61 components, the root and 60 children.
  Limits().DesignMaxComponents = 50;
  std::string Json = R"({"$$ClassName": "TTestWidget", "$Children": [)";
  for (int I = 0; I < 60; ++I)
    Json += std::string(I ? "," : "") + R"({"$$ClassName": "TTestWidget"})";
  Json += "]}";
  try {
    ComponentLoadFromString(Json, Owner.get());
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidComponentFile &E) {
    EXPECT_STREQ(E.what(), "Component JSON file creates more than 50 components");
  }
  EXPECT_EQ(Owner->ComponentCount(), 0);
}

TEST_F(DesignLoad, DesignThatLoadsItselfIsBounded)
{
  // Each load of the file creates two components whose Url loads the file
  // again: without budgets this never ends.
  TTempDir Dir;
  const std::string File = Dir.File("self.zelmar-component");
  WriteFile(File, Format(R"({"$$ClassName": "TZelmarComponent", "$NonVisualComponents": [
    {"$$ClassName": "TTestDesign", "Url": "%s"}, {"$$ClassName": "TTestDesign", "Url": "%s"}]})",
                         {File, File}));
  try {
    ComponentLoad(File, Owner.get());
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidComponentFile &E) {
    EXPECT_STREQ(E.what(), "Designs are nested more than 16 deep (a design loads itself?)");
  }
  EXPECT_EQ(Owner->ComponentCount(), 0);
  // Shallow nesting with a wide tree hits the component budget instead.
  Limits().DesignMaxNestedLoads = 1000;
  // Raising the two depth limits leaves the component limit to end the recursion. One reading of
  // the file creates three components, far below 500, so the count has to run across nested loads.
  Limits().DesignMaxObjectDepth = 100000;
  Limits().DesignMaxComponents = 500;
  EXPECT_THROW(ComponentLoad(File, Owner.get()), EInvalidComponentFile);
  EXPECT_EQ(Owner->ComponentCount(), 0);
}

// Lifetime --------------------------------------------------------------------------------

TEST_F(DesignLoad, FailedLoadFreesWhatItCreatedAndKeepsTheRest)
{
  // The design contains a component of the same name, so a failed load must neither remove nor
  // rename this one.
  auto *Before = new TTestWidget(Owner.get());
  Before->SetName("Before");
  // The failure comes after components were created, listed, referenced and
  // given sub-component values; some references are still pending.
  const char *Json = R"({"$$ClassName": "TTestWidget", "Name": "Root", "Target": "Late",
    "Helper": {"Name": "Made"},
    "$NonVisualComponents": [{"$$ClassName": "TZelmarComponent", "Name": "Nv"}],
    "$Children": [
      {"$$ClassName": "TTestWidget", "Name": "Before", "Target": "Root"},
      {"$$ClassName": "TTestWidget", "Name": "Mid", "$Children": [{"$$ClassName": "TTestWidget", "Name": "Deep"}]},
      {"$$ClassName": "TTestFailing", "Name": "Bad", "Tag": 13},
      {"$$ClassName": "TTestWidget", "Name": "Late"}]})";
  // Bad fails with its Tag of 13 before Late is read, so at that moment the root's reference to
  // Late is still open.
  EXPECT_THROW(ComponentLoadFromString(Json, Owner.get()), Exception);
  ASSERT_EQ(Owner->ComponentCount(), 1);
  EXPECT_EQ(Owner->Components(0), Before);
  EXPECT_EQ(Before->Name(), "Before");
  // The same with the failure inside a nested list and an unknown class.
  const char *Json2 = R"({"$$ClassName": "TTestWidget", "$Children": [
      {"$$ClassName": "TTestWidget", "$Children": [{"$$ClassName": "TTestWidget"}, {"$$ClassName": "TNope"}]}]})";
  EXPECT_THROW(ComponentLoadFromString(Json2, Owner.get()), EInvalidComponentFile);
  EXPECT_EQ(Owner->ComponentCount(), 1);
}

TEST_F(DesignLoad, FailedCopyKeepsTheDestinationUsable)
{
  TTestWidget Source(nullptr);
  auto *Bad = new TTestFailing(Owner.get());
  // Setting the tag here raises nothing; the failure comes when the copy is made, after the plain
  // child before it has been handled.
  Bad->SetTag(13);
  Source.AddChild(new TTestWidget(Owner.get()));
  Source.AddChild(Bad);
  TTestWidget Destination(nullptr);
  EXPECT_THROW(CopyComponent(&Destination, &Source), Exception);
  EXPECT_EQ(Destination.ComponentCount(), 2); // its own sub-components only
  // The copy goes through a load, so an error must still end the loading state and empty the
  // half-filled list.
  EXPECT_FALSE(Destination.IsLoading());
  EXPECT_EQ(Destination.ChildCount(), 0);
}

TEST_F(DesignLoad, OwnerFreedAfterLoadTakesEverything)
{
  // The loaded tree references across components and free notifications link
  // them; freeing the owner frees them all in any order.
  TComponent *Root = ComponentLoadFromString(ReferencesDesign, Owner.get());
  ASSERT_NE(Root, nullptr);
  // Root refers to Later, and the reference has to be cleared when Later is freed, or it would
  // point to freed memory.
  delete Owner->FindComponent("Later");
  EXPECT_EQ(Widget(Root)->Target(), nullptr);
  // Early still refers to Root at this point, so freeing the owner must cope with references
  // between the components it frees.
  Owner.reset();
}

} // namespace
} // namespace zelmar::test
