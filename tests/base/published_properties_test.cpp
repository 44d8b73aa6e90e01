#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/base/component.h"
#include "engine/base/published_properties.h"

using namespace zelmar;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

enum TAlign { alLeft, alMiddle, alRight };
inline constexpr const char *AlignNames[] = {"alLeft", "alMiddle", "alRight"};
constexpr TEnumTypeInfo EnumTypeInfo(TAlign)
{
  return {"TAlign", AlignNames};
}

enum TLayer : Byte {};

using TNotifyEventLike = TDelegate<void(TObject *Sender)>;

struct TPoint {
  float X, Y;
};

/* A wrapper-like sub-component with its own save test and text form. */
class TTestVector : public TZelmarComponent {
  ZELMAR_PUBLISHED(TTestVector, TZelmarComponent)
public:
  explicit TTestVector(TComponent *AOwner) : TZelmarComponent(AOwner) { SetSubComponent(true); }
  static void PublishProperties(TPropertyBuilder<TTestVector> &P)
  {
    P.Property("X", &TTestVector::X, &TTestVector::SetX)
        .Stored(&TTestVector::XStored)
        .Sections({psBasic, psLayout});
  }
  float X() const { return FX; }
  void SetX(float V) { FX = V; }
  bool XStored() const { return FX != 0; }
  bool ShouldSaveValue() const override { return FX != 0; }
  std::string ToString() const override { return "vec " + std::to_string(static_cast<int>(FX)); }

private:
  float FX = 0;
};

/* Inherits the save test of TTestVector without overriding it again. */
class TTestVectorChild : public TTestVector {
  ZELMAR_PUBLISHED(TTestVectorChild, TTestVector)
public:
  using TTestVector::TTestVector;
};

class TSample : public TZelmarComponent {
  ZELMAR_PUBLISHED(TSample, TZelmarComponent)
public:
  explicit TSample(TComponent *AOwner) : TZelmarComponent(AOwner)
  {
    FVector = new TTestVector(this);
    FPlainSub = new TZelmarComponent(this);
    FPlainSub->SetSubComponent(true);
  }
  static void PublishProperties(TPropertyBuilder<TSample> &P)
  {
    P.Property("Visible", &TSample::Visible, &TSample::SetVisible).Default(true);
    P.Property("Count", &TSample::Count, &TSample::SetCount);
    P.Property("Width", &TSample::Width, &TSample::SetWidth).Default(1.0f);
    P.Property("Precise", &TSample::Precise, &TSample::SetPrecise).Default(0.5f);
    P.Property("Caption", &TSample::Caption, &TSample::SetCaption);
    P.Property("Align", &TSample::Align, &TSample::SetAlign).Default(alMiddle);
    P.Property("Layers", &TSample::Layers, &TSample::SetLayers).TypeName("TLayers");
    P.Property("Big", &TSample::Big, &TSample::SetBig);
    P.Property("Unsigned", &TSample::Unsigned, &TSample::SetUnsigned).Default(0u);
    P.Property("Letter", &TSample::Letter, &TSample::SetLetter).Default('a');
    P.Property("Lines", &TSample::Lines, &TSample::SetLines);
    P.Property("Vector", &TSample::Vector);
    P.Property("PlainSub", &TSample::PlainSub);
    P.Property("Link", &TSample::Link, &TSample::SetLink);
    P.Property("Typed", &TSample::Typed, &TSample::SetTyped);
    P.Property("Point", &TSample::Point);
    P.Property("OnChange", &TSample::OnChange);
    P.Field("LinkField", &TSample::LinkField);
  }
  bool Visible() const { return FVisible; }
  void SetVisible(bool V) { FVisible = V; }
  Integer Count() const { return FCount; }
  void SetCount(Integer V) { FCount = V; }
  Single Width() const { return FWidth; }
  void SetWidth(Single V) { FWidth = V; }
  Double Precise() const { return FPrecise; }
  void SetPrecise(Double V) { FPrecise = V; }
  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &V) { FCaption = V; }
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign V) { FAlign = V; }
  TEnumSet<TLayer> Layers() const { return FLayers; }
  void SetLayers(TEnumSet<TLayer> V) { FLayers = V; }
  Int64 Big() const { return FBig; }
  void SetBig(Int64 V) { FBig = V; }
  Cardinal Unsigned() const { return FUnsigned; }
  void SetUnsigned(Cardinal V) { FUnsigned = V; }
  char Letter() const { return FLetter; }
  void SetLetter(char V) { FLetter = V; }
  std::vector<std::string> Lines() const { return FLines; }
  void SetLines(const std::vector<std::string> &V) { FLines = V; }
  TTestVector *Vector() const { return FVector; }
  TZelmarComponent *PlainSub() const { return FPlainSub; }
  TComponent *Link() const { return FLink; }
  void SetLink(TComponent *V) { FLink = V; }
  TTestVector *Typed() const { return FTyped; }
  void SetTyped(TTestVector *V) { FTyped = V; }
  TPoint Point() const { return {1, 2}; }
  const TNotifyEventLike &OnChange() const { return FOnChange; }

  TSample *LinkField = nullptr;
  TNotifyEventLike FOnChange;

private:
  bool FVisible = true;
  Integer FCount = 0;
  Single FWidth = 1;
  Double FPrecise = 0.5;
  std::string FCaption;
  TAlign FAlign = alMiddle;
  TEnumSet<TLayer> FLayers;
  Int64 FBig = 0;
  Cardinal FUnsigned = 0;
  char FLetter = 'a';
  std::vector<std::string> FLines;
  TTestVector *FVector;
  TZelmarComponent *FPlainSub;
  TComponent *FLink = nullptr;
  TTestVector *FTyped = nullptr;
};

/* Publishes Width again with another default, and adds a property. */
class TSampleChild : public TSample {
  ZELMAR_PUBLISHED(TSampleChild, TSample)
public:
  using TSample::TSample;
  static void PublishProperties(TPropertyBuilder<TSampleChild> &P)
  {
    P.Property("Width", &TSampleChild::Width, &TSampleChild::SetWidth).Default(2.0f);
    P.Property("Extra", &TSampleChild::Extra, &TSampleChild::SetExtra).Default(0);
  }
  Integer Extra() const { return FExtra; }
  void SetExtra(Integer V) { FExtra = V; }

private:
  Integer FExtra = 0;
};

class TAbstractThing : public TZelmarComponent {
  ZELMAR_PUBLISHED(TAbstractThing, TZelmarComponent)
public:
  using TZelmarComponent::TZelmarComponent;
  virtual void Pure() = 0;
};

const TPropInfo *Prop(const TObject &O, const char *Name)
{
  const TPropInfo *P = dynamic_cast<const TPersistent &>(O).ClassInfo().FindProperty(Name);
  if (!P)
    throw std::runtime_error(std::string("no property ") + Name);
  return P;
}

std::vector<std::string> Names(const TClassInfo &C)
{
  std::vector<std::string> R;
  for (const TPropInfo *P : C.Properties())
    R.push_back(P->Name);
  return R;
}

} // namespace

TEST(PublishedProperties, TableChainsToParentSortedByName)
{
  EXPECT_THAT(Names(TComponent::StaticClassInfo()), ElementsAre("Name", "Tag"));
  const TClassInfo &C = TSample::StaticClassInfo();
  EXPECT_EQ(C.Name(), "TSample");
  EXPECT_EQ(C.Parent(), &TZelmarComponent::StaticClassInfo());
  EXPECT_THAT(Names(C), ElementsAre("Align", "Big", "Caption", "Count", "Layers", "Letter", "Lines", "Link",
                                    "Name", "OnChange", "PlainSub", "Point", "Precise", "Tag", "Typed",
                                    "Unsigned", "Vector", "Visible", "Width"));
  EXPECT_EQ(C.FindProperty("width"), nullptr);
  EXPECT_EQ(C.FindPropertyIgnoreCase("width"), C.FindProperty("Width"));

  // A re-published property replaces the inherited entry.
  const TClassInfo &Child = TSampleChild::StaticClassInfo();
  EXPECT_EQ(Child.Properties().size(), C.Properties().size() + 1);
  EXPECT_EQ(Child.FindProperty("Width")->FloatDefault, 2.0f);
  EXPECT_EQ(C.FindProperty("Width")->FloatDefault, 1.0f);
  EXPECT_TRUE(Child.InheritsFrom(C));
  EXPECT_FALSE(C.InheritsFrom(Child));

  TSampleChild S(nullptr);
  EXPECT_EQ(&S.ClassInfo(), &Child);
  EXPECT_TRUE(C.IsInstance(&S));
  EXPECT_FALSE(Child.IsInstance(static_cast<const TObject *>(S.Vector())));
}

TEST(PublishedProperties, KindsFollowTheGetterTypes)
{
  TSample S(nullptr);
  struct TCase {
    const char *Name;
    TTypeKind Kind;
    TPropertyType Type;
    const char *TypeName;
  };
  const TCase Cases[] = {
      {"Visible", tkBool, ptBoolean, "Boolean"},      {"Count", tkInteger, ptInteger, "Integer"},
      {"Unsigned", tkInteger, ptInteger, "Cardinal"}, {"Big", tkInt64, ptInteger, "Int64"},
      {"Width", tkFloat, ptFloat, "Single"},          {"Precise", tkFloat, ptFloat, "Double"},
      {"Caption", tkAString, ptString, "String"},     {"Align", tkEnumeration, ptEnumeration, "TAlign"},
      {"Layers", tkSet, ptOther, "TLayers"},          {"Letter", tkChar, ptOther, "Char"},
      {"Lines", tkStringList, ptOther, "TStrings"},   {"Vector", tkClass, ptInstance, "TTestVector"},
      {"Link", tkClass, ptInstance, "TComponent"},    {"Point", tkRecord, ptOther, "record"},
      {"OnChange", tkMethod, ptOther, "TMethod"},
  };
  for (const TCase &C : Cases) {
    const TPropInfo *P = Prop(S, C.Name);
    EXPECT_EQ(P->Kind, C.Kind) << C.Name;
    EXPECT_EQ(PropertyType(P), C.Type) << C.Name;
    EXPECT_EQ(P->TypeName, C.TypeName) << C.Name;
  }
  EXPECT_THAT(Prop(S, "Align")->EnumNames, ElementsAre("alLeft", "alMiddle", "alRight"));
  EXPECT_EQ(Prop(S, "Vector")->DeclaredClass(), &TTestVector::StaticClassInfo());
  EXPECT_FALSE(Prop(S, "Vector")->IsWritable());
  EXPECT_TRUE(Prop(S, "Link")->IsWritable());
}

TEST(PublishedProperties, TypedAccess)
{
  TSample S(nullptr);
  PropertySetInteger(&S, Prop(S, "Count"), 42);
  EXPECT_EQ(S.Count(), 42);
  EXPECT_EQ(PropertyGetInteger(&S, Prop(S, "Count")), 42);
  PropertySetInteger(&S, Prop(S, "Unsigned"), -1); // as 32 bits
  EXPECT_EQ(S.Unsigned(), 4294967295u);
  EXPECT_EQ(PropertyGetInteger(&S, Prop(S, "Unsigned")), 4294967295);
  PropertySetInteger(&S, Prop(S, "Big"), std::numeric_limits<Int64>::min());
  EXPECT_EQ(S.Big(), std::numeric_limits<Int64>::min());
  PropertySetBoolean(&S, Prop(S, "Visible"), false);
  EXPECT_FALSE(PropertyGetBoolean(&S, Prop(S, "Visible")));
  PropertySetFloat(&S, Prop(S, "Width"), 2.5f);
  EXPECT_EQ(S.Width(), 2.5f);
  PropertySetFloatExtended(&S, Prop(S, "Precise"), 0.1L);
  EXPECT_EQ(S.Precise(), 0.1);
  PropertySetString(&S, Prop(S, "Caption"), "Hi");
  EXPECT_EQ(PropertyGetString(&S, Prop(S, "Caption")), "Hi");
  PropertySetLines(&S, Prop(S, "Lines"), {"a", "b"});
  EXPECT_THAT(PropertyGetLines(&S, Prop(S, "Lines")), ElementsAre("a", "b"));
  PropertySetOrdinal(&S, Prop(S, "Layers"), (1 << 0) | (1 << 30));
  EXPECT_TRUE(S.Layers().Contains(TLayer(30)));
  EXPECT_EQ(PropertyGetInstance(&S, Prop(S, "Vector")), S.Vector());
  EXPECT_EQ(PropertyInstanceClass(&S, Prop(S, "Link")), &TComponent::StaticClassInfo());

  TComponent Other(nullptr);
  PropertySetInstance(&S, Prop(S, "Link"), &Other);
  EXPECT_EQ(S.Link(), &Other);
  PropertySetInstance(&S, Prop(S, "Link"), nullptr);
  EXPECT_EQ(S.Link(), nullptr);
  try {
    PropertySetInstance(&S, Prop(S, "Typed"), &Other);
    FAIL();
  } catch (const EPropertyError &E) {
    EXPECT_EQ(E.Message(), "Invalid value of class TComponent for property \"Typed\" of class TTestVector");
  }
  PropertySetInstance(&S, Prop(S, "Typed"), S.Vector());
  EXPECT_EQ(S.Typed(), S.Vector());
  EXPECT_THROW(PropertySetInstance(&S, Prop(S, "Vector"), nullptr), EPropertyError); // read-only
}

TEST(PublishedProperties, KindChecksRaiseWithThePropertyName)
{
  TSample S(nullptr);
  struct TCase {
    std::function<void()> Call;
    const char *Text;
  };
  const TCase Cases[] = {
      {[&] { PropertyGetInteger(&S, Prop(S, "Caption")); },
       "PropertyGetInteger called for non-integer property \"Caption\""},
      {[&] { PropertySetInteger(&S, Prop(S, "Width"), 1); },
       "PropertySetInteger called for non-integer property \"Width\""},
      {[&] { PropertyGetString(&S, Prop(S, "Count")); },
       "PropertyGetString called for non-string property \"Count\""},
      {[&] { PropertySetString(&S, Prop(S, "Lines"), ""); },
       "PropertySetString called for non-string property \"Lines\""},
  };
  for (const TCase &C : Cases) {
    try {
      C.Call();
      ADD_FAILURE() << C.Text;
    } catch (const EInternalError &E) {
      EXPECT_THAT(E.Message(), HasSubstr(C.Text));
    }
  }
}

TEST(PublishedProperties, Enumerations)
{
  TSample S(nullptr);
  const TPropInfo *Align = Prop(S, "Align");
  PropertySetEnumOrdinal(&S, Align, 0);
  EXPECT_EQ(S.Align(), alLeft);
  EXPECT_EQ(PropertyGetEnumName(&S, Align), "alLeft");
  for (Integer Bad : {-1, 3}) {
    try {
      PropertySetEnumOrdinal(&S, Align, Bad);
      ADD_FAILURE();
    } catch (const Exception &E) {
      EXPECT_EQ(E.Message(), "Setting enumerated property \"Align\" to a value " + std::to_string(Bad) +
                                 " that seems outside of the possible enum range (GetEnumNameCount is 3)");
    }
  }
  EXPECT_EQ(S.Align(), alLeft);
  PropertySetEnumName(&S, Align, "ALRIGHT");
  EXPECT_EQ(S.Align(), alRight);
  EXPECT_EQ(PropertyGetEnumOrdinal(&S, Align), 2);
  try {
    PropertySetEnumName(&S, Align, "alTop");
    ADD_FAILURE();
  } catch (const Exception &E) {
    EXPECT_EQ(E.Message(),
              "Setting enumerated property \"Align\" to \"alTop\" that is not a valid enum value");
  }
  EXPECT_THROW(PropertySetOrdinal(&S, Align, 7), ERangeError);
}

TEST(PublishedProperties, ValueIsDefault)
{
  TSample S(nullptr);
  auto IsDefault = [&](const char *Name, bool TreatSub = false) {
    return PropertyValueIsDefault(&S, Prop(S, Name), TreatSub);
  };
  // Fresh values equal their declared defaults.
  for (const char *Name : {"Visible", "Width", "Precise", "Caption", "Align", "Big", "Unsigned", "Letter",
                           "Vector", "Link", "OnChange", "Tag"})
    EXPECT_TRUE(IsDefault(Name)) << Name;
  // No default: never default, whatever the value; records and string lists neither.
  for (const char *Name : {"Count", "Layers", "Point", "Lines"})
    EXPECT_FALSE(IsDefault(Name)) << Name;

  S.SetVisible(false);
  S.SetWidth(1.0000001f);
  S.SetCaption("x");
  S.SetAlign(alLeft);
  S.SetBig(1);
  S.SetLetter('b');
  S.FOnChange = TNotifyEventLike::Function([](TObject *) {});
  S.SetLink(&S);
  for (const char *Name : {"Visible", "Width", "Caption", "Align", "Big", "Letter", "OnChange", "Link"})
    EXPECT_FALSE(IsDefault(Name)) << Name;
  S.SetWidth(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(IsDefault("Width"));
  S.SetPrecise(0.5000001);
  EXPECT_FALSE(IsDefault("Precise"));

  // Sub-components: a wrapper answers through ShouldSaveValue whatever TreatSub;
  // a plain sub-component without its own test is default only with TreatSub.
  EXPECT_TRUE(IsDefault("Vector", true));
  S.Vector()->SetX(3);
  EXPECT_FALSE(IsDefault("Vector"));
  EXPECT_FALSE(IsDefault("Vector", true));
  EXPECT_FALSE(IsDefault("PlainSub"));
  EXPECT_TRUE(IsDefault("PlainSub", true));
}

TEST(PublishedProperties, ShouldSaveValueOverrideDetection)
{
  TZelmarComponent Base(nullptr);
  TTestVector V(nullptr);
  TTestVectorChild VC(nullptr);
  TComponent Plain(nullptr);
  EXPECT_FALSE(HasShouldSaveValueOverride(&Base));
  EXPECT_TRUE(HasShouldSaveValueOverride(&V));
  EXPECT_TRUE(HasShouldSaveValueOverride(&VC));
  EXPECT_FALSE(HasShouldSaveValueOverride(&Plain));
  EXPECT_FALSE(HasShouldSaveValueOverride(nullptr));
}

TEST(PublishedProperties, TextForms)
{
  TSample S(nullptr);
  S.SetName("Sample1");
  S.SetCount(-7);
  S.SetUnsigned(4294967295u);
  S.SetWidth(0.5f);
  S.SetPrecise(0.1);
  S.Vector()->SetX(2);
  S.SetLink(&S);
  S.SetLetter('Q');
  struct TCase {
    const char *Prop;
    const char *Value;
  };
  const TCase Cases[] = {
      {"Count", "-7"},     {"Unsigned", "4294967295"},   {"Width", "0.5"},
      {"Precise", "0.1"},  {"Visible", "True"},          {"Align", "alMiddle"},
      {"Vector", "vec 2"}, {"Link", "Sample1: TSample"}, {"PlainSub", ": TZelmarComponent"},
      {"Letter", "Q"},
  };
  for (const TCase &C : Cases) {
    std::string Name, Value;
    EXPECT_TRUE(PropertyGet(&S, Prop(S, C.Prop), Name, Value)) << C.Prop;
    EXPECT_EQ(Name, C.Prop);
    EXPECT_EQ(Value, C.Value);
  }
  std::string Name, Value = "unchanged";
  EXPECT_FALSE(PropertyGet(&S, Prop(S, "Point"), Name, Value));
  EXPECT_EQ(Value, "unchanged");
  S.SetLink(nullptr);
  EXPECT_TRUE(PropertyGet(&S, Prop(S, "Link"), Name, Value));
  EXPECT_EQ(Value, "nil");
}

TEST(PublishedProperties, PersistentSuffixDroppedFromWrapperNames)
{
  class THolder : public TZelmarComponent {
    ZELMAR_PUBLISHED(THolder, TZelmarComponent)
  public:
    explicit THolder(TComponent *AOwner) : TZelmarComponent(AOwner), FWrapper(new TTestVector(this)) {}
    static void PublishProperties(TPropertyBuilder<THolder> &P)
    {
      P.Property("TranslationPersistent", &THolder::Wrapper);
    }
    TTestVector *Wrapper() const { return FWrapper; }

  private:
    TTestVector *FWrapper;
  };
  THolder H(nullptr);
  std::string Name, Value;
  EXPECT_TRUE(PropertyGet(&H, Prop(H, "TranslationPersistent"), Name, Value));
  EXPECT_EQ(Name, "Translation");
  EXPECT_EQ(Value, "vec 0");
}

TEST(PublishedProperties, PropInfoList)
{
  EXPECT_EQ(TPropInfoList(nullptr, AllKindsExceptMethods()).Count(), 0);
  TSample S(nullptr);
  const TPropInfoList All(&S, AllKindsExceptMethods());
  EXPECT_EQ(All.Count(), static_cast<Integer>(S.ClassInfo().Properties().size()) - 1); // without OnChange
  const TPropInfoList Classes(&S, TTypeKinds{tkClass});
  std::vector<std::string> N;
  for (const TPropInfo *P : Classes)
    N.push_back(P->Name);
  EXPECT_THAT(N, ElementsAre("Link", "PlainSub", "Typed", "Vector"));
}

TEST(PublishedProperties, FieldsAndCreation)
{
  const TClassInfo &C = TSampleChild::StaticClassInfo();
  const TFieldInfo *F = C.FindField("linkfield"); // found in the ancestor, ignoring case
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(C.FindField("Missing"), nullptr);

  TComponent Owner(nullptr);
  TComponent *Made = C.CreateComponent(&Owner);
  ASSERT_EQ(Made->ClassName(), "TSampleChild");
  EXPECT_EQ(Made->Owner(), &Owner);
  auto *Sample = static_cast<TSample *>(Made);
  EXPECT_TRUE(F->Set(*Sample, Made));
  EXPECT_EQ(Sample->LinkField, Made);
  TComponent WrongType(nullptr);
  EXPECT_FALSE(F->Set(*Sample, &WrongType)); // type mismatch: field unchanged
  EXPECT_EQ(Sample->LinkField, Made);

  EXPECT_FALSE(TAbstractThing::StaticClassInfo().CanCreate());
  EXPECT_THROW(TAbstractThing::StaticClassInfo().CreateComponent(&Owner), EInvalidOperation);
  EXPECT_FALSE(TPersistent::StaticClassInfo().CanCreate());
  EXPECT_TRUE(TZelmarComponent::StaticClassInfo().CanCreate());
}

TEST(PublishedProperties, AssignErrorAndFinalize)
{
  TZelmarComponent A(nullptr), B(nullptr);
  try {
    A.Assign(&B);
    ADD_FAILURE();
  } catch (const EConvertError &E) {
    EXPECT_EQ(E.Message(), "Cannot assign a TZelmarComponent to a TZelmarComponent.");
  }
  FinalizePublishedProperties();
  // Rebuilt on next use.
  EXPECT_EQ(TSample::StaticClassInfo().FindProperty("Width")->FloatDefault, 1.0f);
  EXPECT_EQ(&A.ClassInfo(), &TZelmarComponent::StaticClassInfo());
}

TEST(PublishedProperties, ClassReferencesOutliveTheirTables)
{
  const TClassInfo *Child = &TSampleChild::StaticClassInfo();
  ASSERT_NE(Child->FindProperty("Width"), nullptr);
  const float WidthDefault = Child->FindProperty("Width")->FloatDefault;
  FinalizePublishedProperties();
  // The class reference is the same object; its table is built again on use.
  EXPECT_EQ(&TSampleChild::StaticClassInfo(), Child);
  EXPECT_EQ(Child->Parent(), &TSample::StaticClassInfo());
  EXPECT_EQ(Child->FindProperty("Width")->FloatDefault, WidthDefault);
  EXPECT_NE(Child->FindField("LinkField"), nullptr);

  // The virtual constructor takes only components as owners.
  TPersistent NotAnOwner;
  EXPECT_THROW(Child->Create(&NotAnOwner), EInvalidOperation);
  EXPECT_EQ(Child->ClassData<int>(), nullptr);
}
