// Persistent wrappers of vectors, colours and rectangles, and TBorder, through designs.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/files/component_json_factory.h"
#include "engine/files/persistent_vectors.h"
#include "engine/files/serializable_components.h"
#include "files/component_json_test_classes.h"

namespace zelmar::test {
namespace {

/* A holder that publishes a vector, a colour, a rectangle and a border the way engine components do. */
class THolder : public TZelmarComponent {
  ZELMAR_PUBLISHED(THolder, TZelmarComponent)
public:
  explicit THolder(TComponent *AOwner) : TZelmarComponent(AOwner)
  {
    // The wrappers are created without an owner, so the destructor has to delete them.
    FTranslationPersistent = new TZelmarVector3Persistent(nullptr);
    FTranslationPersistent->SetSubComponent(true);
    // The wrapper works on the holder's vector: it reads and writes through these two callbacks.
    // They are bound to this, so the wrapper must not be used after the holder is gone.
    FTranslationPersistent->SetGetValueCallback(
        TZelmarVector3Persistent::TGetEvent::Method<&THolder::Translation>(this));
    FTranslationPersistent->SetSetValueCallback(
        TZelmarVector3Persistent::TSetEvent::Method<&THolder::SetTranslation>(this));
    // Has to equal the initial FTranslation, or an untouched holder would count as changed and be
    // saved.
    FTranslationPersistent->SetDefaultValue(Vector3(0, 1, 0));
    FColorPersistent = new TZelmarColorPersistent(nullptr);
    FColorPersistent->SetGetValueCallback(TZelmarColorPersistent::TGetEvent::Method<&THolder::Color>(this));
    FColorPersistent->SetSetValueCallback(
        TZelmarColorPersistent::TSetEvent::Method<&THolder::SetColor>(this));
    FColorPersistent->SetDefaultValue(Vector4(1, 1, 1, 1));
    FRegionPersistent = new TFloatRectanglePersistent(nullptr);
    FRegionPersistent->SetSubComponent(true);
    FRegionPersistent->SetGetValueCallback(
        TFloatRectanglePersistent::TGetEvent::Method<&THolder::Region>(this));
    FRegionPersistent->SetSetValueCallback(
        TFloatRectanglePersistent::TSetEvent::Method<&THolder::SetRegion>(this));
    FRegionPersistent->SetDefaultValue(TFloatRectangle::Empty());
    // The border keeps its own numbers, so it needs no callbacks.
    FBorder = new TBorder(nullptr);
    FBorder->SetSubComponent(true);
  }
  ~THolder() override
  {
    delete FTranslationPersistent;
    delete FColorPersistent;
    delete FRegionPersistent;
    delete FBorder;
  }
  static void PublishProperties(TPropertyBuilder<THolder> &P)
  {
    // The names given here become the keys in the design JSON.
    P.Property("TranslationPersistent", &THolder::TranslationPersistent);
    P.Property("ColorPersistent", &THolder::ColorPersistent);
    P.Property("RegionPersistent", &THolder::RegionPersistent);
    P.Property("Border", &THolder::Border);
  }
  void SerializeExtras(TSerializationProcess &Process) override
  {
    TZelmarComponent::SerializeExtras(Process);
    // Extra and Tint are plain fields without a wrapper object in the holder. The vector passed
    // after the field is its default, and coordinates equal to it are left out.
    SerializeVector(Process, "Extra", FExtra, Vector2(0, 0), true);
    SerializeColor(Process, "Tint", FTint, Vector3(1, 1, 1), true);
  }

  TVector3 Translation() { return FTranslation; }
  void SetTranslation(const TVector3 &V)
  {
    // Every call is recorded, including a test's direct ones, so tests clear SetterCalls before
    // counting what a wrapper does.
    FTranslation = V;
    SetterCalls.push_back(V);
  }
  TVector4 Color() { return FColor; }
  void SetColor(const TVector4 &V) { FColor = V; }
  TFloatRectangle Region() { return FRegion; }
  void SetRegion(const TFloatRectangle &V) { FRegion = V; }
  TZelmarVector3Persistent *TranslationPersistent() const { return FTranslationPersistent; }
  TZelmarColorPersistent *ColorPersistent() const { return FColorPersistent; }
  TFloatRectanglePersistent *RegionPersistent() const { return FRegionPersistent; }
  TBorder *Border() const { return FBorder; }

  std::vector<TVector3> SetterCalls;
  TVector2 FExtra{0, 0};
  TVector3 FTint{1, 1, 1};

private:
  TVector3 FTranslation{0, 1, 0};
  TVector4 FColor{1, 1, 1, 1};
  TFloatRectangle FRegion = TFloatRectangle::Empty();
  TZelmarVector3Persistent *FTranslationPersistent;
  TZelmarColorPersistent *FColorPersistent;
  TFloatRectanglePersistent *FRegionPersistent;
  TBorder *FBorder;
};

class PersistentVectors : public ::testing::Test {
protected:
  void SetUp() override
  {
    RegisterDesignTestClasses();
    // The registry outlives a single test while SetUp runs before each one, so THolder is looked
    // up first and registered once.
    for (const auto &Entry : SerializableComponentRegistry())
      if (Entry->ComponentClass == &THolder::StaticClassInfo())
        return;
    RegisterSerializableComponent(THolder::StaticClassInfo(), "Holder");
  }
  // Components created with this owner belong to it, so the tests do not delete them.
  std::unique_ptr<TComponent> Owner{new TComponent(nullptr)};
};

TEST_F(PersistentVectors, DefaultsAreNotSavedAndOnlyChangedCoordinatesAre)
{
  auto *H = new THolder(Owner.get());
  H->SetName("H");
  EXPECT_FALSE(H->TranslationPersistent()->ShouldSaveValue());
  // A published wrapper at its default disappears completely, whereas Extra and Tint still appear
  // as objects holding just their class name.
  EXPECT_EQ(ComponentToJsonText(H),
            "{\n  \"$$ClassName\" : \"THolder\",\n  \"Name\" : \"H\",\n"
            "  \"Extra\" : {\n    \"$$ClassName\" : \"TZelmarVector2PersistentSimple\"\n  },\n"
            "  \"Tint\" : {\n    \"$$ClassName\" : \"TZelmarColorRGBPersistentSimple\"\n  }\n}");
  // Differs from the default (0, 1, 0) in Z alone, so Z is the single coordinate in the text
  // below.
  H->SetTranslation(Vector3(0, 1, 0.5f));
  H->SetColor(Vector4(1, 1, 1, 0.5f));
  H->SetRegion({5, 5, -2, -3}); // empty like the default: not saved
  H->Border()->SetLeft(3);
  H->FExtra = Vector2(0, 2);
  H->FTint = Vector3(0.5f, 1, 1);
  EXPECT_TRUE(H->TranslationPersistent()->ShouldSaveValue());
  EXPECT_FALSE(H->RegionPersistent()->ShouldSaveValue());
  // Published properties come out in alphabetical order, not in the order they were published, and
  // the extras follow them.
  EXPECT_EQ(ComponentToJsonText(H), R"({
  "$$ClassName" : "THolder",
  "Border" : {
    "$$ClassName" : "TBorder",
    "Left" : 3.0000000000000000E+000
  },
  "ColorPersistent" : {
    "$$ClassName" : "TZelmarColorPersistent",
    "Alpha" : 5.0000000000000000E-001
  },
  "Name" : "H",
  "TranslationPersistent" : {
    "$$ClassName" : "TZelmarVector3Persistent",
    "Z" : 5.0000000000000000E-001
  },
  "Extra" : {
    "$$ClassName" : "TZelmarVector2PersistentSimple",
    "Y" : 2.0000000000000000E+000
  },
  "Tint" : {
    "$$ClassName" : "TZelmarColorRGBPersistentSimple",
    "Red" : 5.0000000000000000E-001
  }
})");
}

TEST_F(PersistentVectors, ReadingCallsTheHolderOnceWithAllCoordinates)
{
  // Y is missing on purpose: it must keep the holder's 1, giving (5, 1, 7). The region and the
  // border carry no class name, as they fill objects the holder already has.
  const char *Json = R"({"$$ClassName": "THolder",
    "TranslationPersistent": {"$$ClassName": "TZelmarVector3Persistent", "X": 5, "Z": 7},
    "RegionPersistent": {"Left": 1, "Bottom": 2, "Width": 3, "Height": 4},
    "Border": {"AllSides": 2, "Left": 3},
    "Extra": {"X": 4}, "Tint": {"Green": 0.25}})";
  THolder *H = dynamic_cast<THolder *>(ComponentLoadFromString(Json, Owner.get()));
  ASSERT_NE(H, nullptr);
  // One call for two coordinates: the holder never sees a vector with X read and Z still old.
  ASSERT_EQ(H->SetterCalls.size(), 1u);
  EXPECT_EQ(H->SetterCalls[0].ToString(), Vector3(5, 1, 7).ToString());
  EXPECT_EQ(H->Region(), (TFloatRectangle{1, 2, 3, 4}));
  // AllSides 2 plus Left 3.
  EXPECT_EQ(H->Border()->TotalLeft(), 5.0f);
  EXPECT_EQ(H->FExtra.ToString(), Vector2(4, 0).ToString());
  // Red and blue are absent from the JSON and stay at 1.
  EXPECT_EQ(H->FTint.ToString(), Vector3(1, 0.25f, 1).ToString());
  // Keys that are absent leave the values alone.
  THolder *Plain =
      dynamic_cast<THolder *>(ComponentLoadFromString(R"({"$$ClassName": "THolder"})", Owner.get()));
  EXPECT_TRUE(Plain->SetterCalls.empty());
  EXPECT_EQ(Plain->FExtra.ToString(), Vector2(0, 0).ToString());
  // A round trip gives the same text.
  EXPECT_EQ(ComponentToJsonText(ComponentClone(H, Owner.get())), ComponentToJsonText(H));
}

TEST_F(PersistentVectors, WritingOutsideAndDuringLoading)
{
  THolder H(nullptr);
  H.SetTranslation(Vector3(1, 2, 3));
  // Drops the record of the direct call above.
  H.SetterCalls.clear();
  // Outside loading a change goes through at once: the current vector is fetched, X is replaced,
  // and the setter receives all three coordinates.
  H.TranslationPersistent()->SetX(5);
  ASSERT_EQ(H.SetterCalls.size(), 1u);
  EXPECT_EQ(H.SetterCalls[0].ToString(), Vector3(5, 2, 3).ToString());
  H.SetTranslation(Vector3(1, 2, 3));
  H.SetterCalls.clear();
  // From here on, coordinates are collected and not passed to the holder.
  H.TranslationPersistent()->StartLoading();
  H.TranslationPersistent()->SetX(5);
  H.TranslationPersistent()->SetZ(7);
  EXPECT_EQ(H.TranslationPersistent()->X(), 1.0f); // the holder's value until loading ends
  EXPECT_TRUE(H.SetterCalls.empty());
  H.TranslationPersistent()->FinishLoading();
  ASSERT_EQ(H.SetterCalls.size(), 1u);
  EXPECT_EQ(H.SetterCalls[0].ToString(), Vector3(5, 2, 7).ToString());
  // Loading that sets no coordinate must not call the setter, so the count stays at 1.
  H.TranslationPersistent()->StartLoading();
  H.TranslationPersistent()->FinishLoading();
  EXPECT_EQ(H.SetterCalls.size(), 1u);
}

TEST_F(PersistentVectors, SectionsTextAndSaveTests)
{
  THolder H(nullptr);
  TZelmarVector4Persistent V4(nullptr);
  EXPECT_EQ(H.TranslationPersistent()->PropertySections("Z"), (TPropertySections{psBasic, psLayout}));
  // A vector of three has no W, so the name belongs to no section.
  EXPECT_EQ(H.TranslationPersistent()->PropertySections("W"), TPropertySections{});
  // Coordinate names are case-sensitive.
  EXPECT_EQ(H.TranslationPersistent()->PropertySections("x"), TPropertySections{});
  EXPECT_EQ(V4.PropertySections("W"), (TPropertySections{psBasic, psLayout}));
  EXPECT_TRUE(V4.ComponentStyle().Contains(csSubComponent));
  EXPECT_EQ(H.ColorPersistent()->PropertySections("Alpha"), (TPropertySections{psBasic, psLayout}));
  EXPECT_EQ(H.RegionPersistent()->PropertySections("Height"), (TPropertySections{psBasic, psLayout}));
  EXPECT_EQ(H.TranslationPersistent()->ToString(), H.Translation().ToString());
  // NaN equals nothing, so it differs from the default 1 and must be saved.
  H.SetColor(Vector4(1, 1, 1, NAN));
  EXPECT_TRUE(H.ColorPersistent()->ShouldSaveValue());
  std::string Name, Value;
  ASSERT_TRUE(PropertyGet(&H, H.ClassInfo().FindProperty("TranslationPersistent"), Name, Value));
  // The displayed name drops the "Persistent" suffix.
  EXPECT_EQ(Name, "Translation");
}

TEST_F(PersistentVectors, Border)
{
  TBorder B(nullptr);
  int Changes = 0;
  // The event binds a method of an object, so a small object carries the counter.
  struct TCounter {
    int *Count;
    void Changed(TObject *) { ++*Count; }
  } Counter{&Changes};
  B.OnChange = TNotifyEvent::Method<&TCounter::Changed>(&Counter);
  B.SetAllSides(2);
  B.SetLeft(3);
  EXPECT_EQ(Changes, 2);
  // Setting the value it already has raises no event.
  B.SetLeft(3);
  EXPECT_EQ(Changes, 2);
  // A total adds AllSides to the side's own value: left 2 + 3 = 5, top 2 + 0 = 2, so the width is
  // 5 + 2 = 7 and the height 2 + 2 = 4.
  EXPECT_EQ(B.TotalLeft(), 5.0f);
  EXPECT_EQ(B.TotalTop(), 2.0f);
  EXPECT_EQ(B.TotalWidth(), 7.0f);
  EXPECT_EQ(B.TotalHeight(), 4.0f);
  EXPECT_TRUE(B.Exists());
  // The text shows totals, with left last.
  EXPECT_EQ(B.ToString(), "2 2 2 5");
  TBorder Same(nullptr);
  Same.Assign(&B);
  Changes = 0;
  B.Assign(&Same);
  // Both borders hold equal values, so Assign changes nothing and stays silent.
  EXPECT_EQ(Changes, 0);
  TBorder Other(nullptr);
  Other.SetTop(1), Other.SetRight(1), Other.SetBottom(1), Other.SetLeft(1), Other.SetAllSides(1);
  B.Assign(&Other);
  // All five values differ (left 3 to 1, AllSides 2 to 1, the other three 0 to 1), and each one
  // raises its own event.
  EXPECT_EQ(Changes, 5);
  TBorder Zero(nullptr);
  // Negative zero compares equal to zero, so it still counts as the default.
  Zero.SetTop(-0.0f);
  EXPECT_FALSE(Zero.ShouldSaveValue());
  TTestBorder NotABorder;
  EXPECT_THROW(Zero.Assign(&NotABorder), EConvertError);
}

} // namespace
} // namespace zelmar::test
