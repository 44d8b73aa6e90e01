/*
 * Checks the perspective and orthographic projection settings: their defaults, published
 * properties, change events, warnings, rectangle calculation and JSON form. A small holder
 * component owns one of each setting and counts their change events; the notification and JSON
 * tests go through it, while the others create bare settings with no owner. Log messages are
 * collected by a local capture object, which has to exist before the call whose messages are
 * examined. The JSON tests also need the holder's class registered before any text is loaded,
 * because loading finds the class by its name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/component.h"
#include "engine/base/published_properties.h"
#include "engine/files/component_json.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/persistent_vectors.h"
#include "engine/files/serializable_components.h"
#include "engine/transform/projection_settings.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* Holds the two settings as sub-components, the way a camera does. */
class TProjectionHolder : public TZelmarComponent {
  ZELMAR_PUBLISHED(TProjectionHolder, TZelmarComponent)
public:
  // Both settings go through the same steps: created with the holder as owner, marked as
  // sub-component, named like the published property, then connected to the counter. OnChange
  // comes last, so nothing done during the set-up is counted and Changes is still 0 when a test
  // starts.
  explicit TProjectionHolder(TComponent *AOwner) : TZelmarComponent(AOwner)
  {
    FPerspective = new TZelmarPerspective(this);
    FPerspective->SetSubComponent(true);
    FPerspective->SetName("Perspective");
    FPerspective->OnChange = TNotifyEvent::Method<&TProjectionHolder::SettingChanged>(this);
    FOrthographic = new TZelmarOrthographic(this);
    FOrthographic->SetSubComponent(true);
    FOrthographic->SetName("Orthographic");
    FOrthographic->OnChange = TNotifyEvent::Method<&TProjectionHolder::SettingChanged>(this);
  }
  // Only getters are given here, so loading has to fill the objects made by the constructor
  // instead of putting new ones in their place. The names double as JSON keys: the loading tests
  // below spell out "Orthographic" in their texts, so a rename here has to be repeated there.
  static void PublishProperties(TPropertyBuilder<TProjectionHolder> &P)
  {
    P.Property("Perspective", &TProjectionHolder::Perspective);
    P.Property("Orthographic", &TProjectionHolder::Orthographic);
  }
  TZelmarPerspective *Perspective() const { return FPerspective; }
  TZelmarOrthographic *Orthographic() const { return FOrthographic; }
  int Changes = 0;

private:
  // Both settings share this handler and the sender is ignored, so Changes is a total and can't
  // tell which of the two fired.
  void SettingChanged(TObject *) { ++Changes; }
  TZelmarPerspective *FPerspective;
  TZelmarOrthographic *FOrthographic;
};

void RegisterHolder()
{
  // More than one test needs the registration, and each may run alone or in any order, so each
  // calls this function. The static flag turns the later calls into no-ops.
  static bool Done = false;
  if (!Done)
    RegisterSerializableComponent(TProjectionHolder::StaticClassInfo(), "Test/Projection holder");
  Done = true;
}

// The last two numbers are a size, not the right and top edges. The tolerance of 0.01 lets tests
// write rounded values: 1333.33 stands for 1333.333..., which is off by about 0.003. A failure is
// reported at these lines and not at the caller, so loops should add a SCOPED_TRACE.
void ExpectRect(const TFloatRectangle &R, Single Left, Single Bottom, Single Width, Single Height)
{
  EXPECT_NEAR(R.Left, Left, 0.01);
  EXPECT_NEAR(R.Bottom, Bottom, 0.01);
  EXPECT_NEAR(R.Width, Width, 0.01);
  EXPECT_NEAR(R.Height, Height, 0.01);
}

} // namespace

TEST(ProjectionSettings, Defaults)
{
  TZelmarPerspective P(nullptr);
  EXPECT_FLOAT_EQ(P.FieldOfView(), 0.7853982f);
  EXPECT_EQ(P.FieldOfViewAxis(), faSmallest);
  // Effective values are results, not settings. They stay zero or empty until something calculates
  // or assigns them.
  EXPECT_EQ(P.EffectiveFieldOfView().ToString(), TVector2(0, 0).ToString());

  TZelmarOrthographic O(nullptr);
  EXPECT_EQ(O.Origin().ToString(), TVector2(0, 0).ToString());
  // A width or height of 0 means "derive it from the viewport", so 0 is a working default here.
  // Scale is a factor, which is why its neutral value is 1.
  EXPECT_EQ(O.Width(), 0);
  EXPECT_EQ(O.Height(), 0);
  EXPECT_EQ(O.Scale(), 1);
  EXPECT_FALSE(O.AllowStretch());
  EXPECT_TRUE(O.EffectiveRect().IsEmpty());
  ASSERT_NE(O.OriginPersistent(), nullptr);
  EXPECT_TRUE(O.OriginPersistent()->ComponentStyle().Contains(csSubComponent));
  EXPECT_EQ(O.OriginPersistent()->Owner(), nullptr);
}

TEST(ProjectionSettings, PublishedPropertiesAndSections)
{
  TZelmarPerspective P(nullptr);
  const TPropInfo *Fov = P.ClassInfo().FindProperty("FieldOfView");
  ASSERT_NE(Fov, nullptr);
  EXPECT_EQ(Fov->Kind, tkFloat);
  EXPECT_FLOAT_EQ(Fov->FloatDefault, 0.7853982f);
  const TPropInfo *Axis = P.ClassInfo().FindProperty("FieldOfViewAxis");
  ASSERT_NE(Axis, nullptr);
  EXPECT_EQ(Axis->TypeName, "TFieldOfViewAxis");
  // The whole list is compared, order included. These names are also what JSON stores for the
  // property, as the round trip test shows with "faHorizontal", so renaming one affects saved
  // designs.
  EXPECT_EQ(Axis->EnumNames,
            (std::vector<std::string>{"faSmallest", "faLargest", "faHorizontal", "faVertical"}));
  // Has to run before the axis is changed below, since it looks at the current value of P.
  EXPECT_TRUE(PropertyValueIsDefault(&P, Fov, false));
  EXPECT_TRUE(PropertyValueIsDefault(&P, Axis, false));
  // Writes through the property information and reads back through the ordinary getter, which
  // shows that both reach the same value.
  PropertySetEnumName(&P, Axis, "faVertical");
  EXPECT_EQ(P.FieldOfViewAxis(), faVertical);
  EXPECT_EQ(P.ClassInfo().FindProperty("EffectiveFieldOfView"), nullptr);

  TZelmarOrthographic O(nullptr);
  for (const char *Name : {"Width", "Height", "OriginPersistent"})
    EXPECT_NE(O.ClassInfo().FindProperty(Name), nullptr) << Name;
  // Being unpublished has a visible effect: such values are left out of the JSON, as the round
  // trip test checks for Scale and AllowStretch.
  for (const char *Name : {"Origin", "Scale", "AllowStretch", "EffectiveRect"})
    EXPECT_EQ(O.ClassInfo().FindProperty(Name), nullptr) << Name;

  // PropertySections takes a plain name, which need not be published: "Scale" has no property
  // information, yet the call returns an empty set, just as it does for "Tag".
  struct TCase {
    const TZelmarComponent *Component;
    const char *Property;
    TPropertySections Sections;
  } Cases[] = {
      {&P, "FieldOfView", {psBasic}},
      {&P, "FieldOfViewAxis", {psBasic}},
      {&P, "Name", {psBasic}},
      {&P, "Tag", {}},
      {&O, "Width", {psBasic}},
      {&O, "Height", {psBasic}},
      {&O, "OriginPersistent", {psBasic}},
      {&O, "Name", {psBasic}},
      {&O, "Scale", {}},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(C.Component->PropertySections(C.Property), C.Sections) << C.Property;
}

TEST(ProjectionSettings, SettersNotifyOnlyRealChanges)
{
  TProjectionHolder H(nullptr);
  TZelmarPerspective &P = *H.Perspective();
  TZelmarOrthographic &O = *H.Orthographic();
  // Each setter is given the value the setting already holds, so none of these calls may raise an
  // event.
  P.SetFieldOfView(TZelmarPerspective::DefaultFieldOfView);
  P.SetFieldOfViewAxis(faSmallest);
  O.SetOrigin(TVector2(0, 0));
  O.SetWidth(0);
  O.SetHeight(0);
  O.SetScale(1);
  O.SetAllowStretch(false);
  EXPECT_EQ(H.Changes, 0);
  // Seven setters with seven new values must give exactly seven events. SetOrigin changes only X,
  // but still counts as one change of the whole vector.
  P.SetFieldOfView(1);
  P.SetFieldOfViewAxis(faLargest);
  O.SetOrigin(TVector2(0.5f, 0));
  O.SetWidth(3);
  O.SetHeight(4);
  O.SetScale(2);
  O.SetAllowStretch(true);
  EXPECT_EQ(H.Changes, 7);
  O.OriginPersistent()->SetY(0.25f); // the wrapper goes through the setter
  EXPECT_EQ(O.Origin().ToString(), TVector2(0.5f, 0.25f).ToString());
  EXPECT_EQ(H.Changes, 8);
  // The effective values are the camera's: no notification.
  P.InternalSetEffectiveFieldOfView(TVector2(1, 2));
  O.InternalSetEffectiveRect(0, 0, 1, 1);
  EXPECT_EQ(H.Changes, 8);
}

TEST(ProjectionSettings, ScaleNotAboveZeroWarns)
{
  TLogCapture Log;
  TZelmarOrthographic O(nullptr);
  // A scale of 0 or below is reported but stored all the same. The values 0 and -2 give the two
  // messages expected below, and 3 adds none.
  O.SetScale(0);
  EXPECT_EQ(O.Scale(), 0);
  O.SetScale(-2);
  EXPECT_EQ(O.Scale(), -2);
  O.SetScale(3);
  ASSERT_EQ(Log.WarningMessages().size(), 2u);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // "begins with". The rest of the message is left open.
  EXPECT_EQ(
      Log.WarningMessages()[1].rfind("Orthographic projection scale (Camera.Orthographic.Scale) should be > "
                                     "0, but is being set to -2",
                                     0),
      0u)
      << Log.WarningMessages()[1];
}

TEST(ProjectionSettings, EffectiveOrthographicRectangle)
{
  // A zero size follows the viewport's aspect: height 1000 in 800 x 600 gives width 1000 * 800 /
  // 600 = 1333.33. With both sizes zero the viewport size is used, times Scale: 100 x 100 at scale
  // 2 gives 200 x 200. Origin is a fraction of the size, so 0.5 puts Left at -666.67 and 1 puts it
  // at -40 for width 40. With both sizes set and no stretching, the short side grows around the
  // centre: 10 x 10 in 200 x 100 becomes 20 x 10, with Left moving from 0 to -5.
  struct TCase {
    TVector2 Origin;
    Single Width, Height, Scale;
    bool AllowStretch;
    Single ViewportWidth, ViewportHeight;
    TFloatRectangle Expected;
  } Cases[] = {
      {{0, 0}, 0, 0, 1, false, 800, 600, {0, 0, 800, 600}},
      {{0.5f, 0.5f}, 0, 1000, 1, false, 800, 600, {-666.67f, -500, 1333.33f, 1000}},
      {{0, 0}, 40, 0, 1, false, 200, 100, {0, 0, 40, 20}},
      {{1, 1}, 40, 0, 1, false, 200, 100, {-40, -20, 40, 20}},
      {{0, 0}, 10, 10, 1, false, 200, 100, {-5, 0, 20, 10}},
      {{0, 0}, 10, 10, 1, true, 200, 100, {0, 0, 10, 10}},
      {{0, 0}, 10, 10, 1, false, 100, 200, {0, -5, 10, 20}},
      {{0, 0}, 0, 0, 2, false, 100, 100, {0, 0, 200, 200}},
      {{0.5f, 0.5f}, 4, 2, 1, false, 400, 200, {-2, -1, 4, 2}},
  };
  for (const TCase &C : Cases) {
    // A fresh capture and a fresh object for each case keep a warning or a leftover setting from
    // reaching the next one.
    TLogCapture Log;
    TZelmarOrthographic O(nullptr);
    O.SetOrigin(C.Origin);
    O.SetWidth(C.Width);
    O.SetHeight(C.Height);
    O.SetScale(C.Scale);
    O.SetAllowStretch(C.AllowStretch);
    SCOPED_TRACE(testing::Message() << C.Width << " x " << C.Height << " in " << C.ViewportWidth << " x "
                                    << C.ViewportHeight);
    // The call returns the rectangle and also stores it, so the result and the getters are both
    // checked against the same numbers.
    const TFloatRectangle D = O.InternalUpdateEffectiveRect(C.ViewportWidth, C.ViewportHeight);
    ExpectRect(D, C.Expected.Left, C.Expected.Bottom, C.Expected.Width, C.Expected.Height);
    ExpectRect(O.EffectiveRect(), C.Expected.Left, C.Expected.Bottom, C.Expected.Width, C.Expected.Height);
    EXPECT_FLOAT_EQ(O.EffectiveWidth(), D.Width);
    EXPECT_FLOAT_EQ(O.EffectiveHeight(), D.Height);
    EXPECT_TRUE(Log.Warnings().empty());
  }
}

TEST(ProjectionSettings, EmptyViewportWarnsOncePerObject)
{
  TLogCapture Log;
  TZelmarOrthographic O(nullptr);
  // This first call uses up the object's single warning. The later calls on O also meet an empty
  // viewport but must add nothing, which the count of 1 further down confirms.
  ExpectRect(O.InternalUpdateEffectiveRect(0, 0), 0, 0, 0, 0);
  O.SetHeight(10); // the width follows the aspect of an empty viewport: 0, never a division by zero
  ExpectRect(O.InternalUpdateEffectiveRect(0, 0), 0, 0, 0, 10);
  O.SetWidth(10); // the aspect correction leaves the rectangle for an empty viewport
  ExpectRect(O.InternalUpdateEffectiveRect(0, 0), 0, 0, 10, 10);
  O.SetWidth(0);
  O.SetHeight(0);
  // One empty side is enough: with both sizes back at 0 the rectangle takes the viewport's 0 x 50.
  ExpectRect(O.InternalUpdateEffectiveRect(0, 50), 0, 0, 0, 50);
  ASSERT_EQ(Log.Warnings().size(), 1u);
  EXPECT_EQ(
      Log.WarningMessages()[0].rfind("Orthographic projection effective width and height (calculated based "
                                     "on Camera.Orthographic.Width,Height,Scale and viewport size) should "
                                     "be > 0, but are 0",
                                     0),
      0u)
      << Log.WarningMessages()[0];
  EXPECT_NE(Log.WarningMessages()[0].find("(further warnings about it will be supressed, to not spam log)"),
            std::string::npos);
  // The memory of having warned belongs to the object, so a second object warns again and the
  // count rises to 2.
  TZelmarOrthographic Other(nullptr);
  Other.InternalUpdateEffectiveRect(0, 0);
  EXPECT_EQ(Log.Warnings().size(), 2u);
}

TEST(ProjectionSettings, AspectCorrection)
{
  // The rectangle spans -1 to 1 on both axes. A viewport twice as wide as high needs width 2 * 2 =
  // 4, and keeping the centre at 0 moves Left to -2. The tall viewport does the same to the
  // height, and a rectangle that already fits is returned unchanged.
  ExpectRect(AspectCorrectedFieldOfView({-1, -1, 2, 2}, 200, 100), -2, -1, 4, 2);
  ExpectRect(AspectCorrectedFieldOfView({-1, -1, 2, 2}, 100, 200), -1, -2, 2, 4);
  ExpectRect(AspectCorrectedFieldOfView({0, 0, 4, 2}, 200, 100), 0, 0, 4, 2);
  TLogCapture Log;
  // A zero width has no aspect to correct, so the input comes back as it was. The message is an
  // ordinary log line and not a warning, hence the two separate checks.
  ExpectRect(AspectCorrectedFieldOfView({1, 2, 0, 2}, 200, 100), 1, 2, 0, 2);
  EXPECT_EQ(Log.CountLines("OrthoViewpoint: OrthoViewpoint.fieldOfView extent (max-min) is zero"), 1);
  EXPECT_TRUE(Log.Warnings().empty());
}

TEST(ProjectionSettings, DesignRoundTrip)
{
  RegisterHolder();
  TComponent Owner(nullptr);
  auto *H = new TProjectionHolder(&Owner);
  H->SetName("Camera1");
  // Defaults, and a field of view set to Pi / 4: nothing of the settings is written.
  H->Perspective()->SetFieldOfView(0.7853982f);
  // The searches cover the whole text, including class and component names, so the holder's name
  // must not contain any of the words looked for.
  const std::string Plain = ComponentToJsonText(H);
  EXPECT_EQ(Plain.find("FieldOfView"), std::string::npos) << Plain;
  EXPECT_EQ(Plain.find("Width"), std::string::npos) << Plain;
  EXPECT_EQ(Plain.find("OriginPersistent"), std::string::npos) << Plain;
  EXPECT_EQ(Plain.find("Scale"), std::string::npos) << Plain;

  H->Perspective()->SetFieldOfView(1.25f);
  H->Perspective()->SetFieldOfViewAxis(faHorizontal);
  H->Orthographic()->SetWidth(12);
  H->Orthographic()->SetHeight(6.5f);
  H->Orthographic()->SetOrigin(TVector2(0.5f, 1));
  H->Orthographic()->SetScale(3);           // not published: not written
  H->Orthographic()->SetAllowStretch(true); // not published either
  const std::string Text = ComponentToJsonText(H);
  EXPECT_NE(Text.find("\"FieldOfViewAxis\" : \"faHorizontal\""), std::string::npos) << Text;
  EXPECT_EQ(Text.find("Scale"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("AllowStretch"), std::string::npos) << Text;

  TLogCapture Log;
  auto *Loaded = dynamic_cast<TProjectionHolder *>(ComponentLoadFromString(Text, &Owner));
  ASSERT_NE(Loaded, nullptr);
  EXPECT_FLOAT_EQ(Loaded->Perspective()->FieldOfView(), 1.25f);
  EXPECT_EQ(Loaded->Perspective()->FieldOfViewAxis(), faHorizontal);
  EXPECT_FLOAT_EQ(Loaded->Orthographic()->Width(), 12);
  EXPECT_FLOAT_EQ(Loaded->Orthographic()->Height(), 6.5f);
  EXPECT_EQ(Loaded->Orthographic()->Origin().ToString(), TVector2(0.5f, 1).ToString());
  // H had scale 3 and stretching on. Neither was written, so the loaded copy shows the defaults.
  EXPECT_EQ(Loaded->Orthographic()->Scale(), 1);
  EXPECT_FALSE(Loaded->Orthographic()->AllowStretch());
  EXPECT_TRUE(Log.Warnings().empty()) << Log.WarningText();
  // The offset is found in the first text and used for both, so whatever stands before the
  // orthographic part may differ but must have the same length.
  EXPECT_EQ(ComponentToJsonText(Loaded).substr(Text.find("\"Orthographic\"")),
            Text.substr(Text.find("\"Orthographic\"")));
}

TEST(ProjectionSettings, OldScaleKeyIsUpgradedWhenLoading)
{
  RegisterHolder();
  TComponent Owner(nullptr);
  TLogCapture Log;
  // The old scale is folded into the sizes: width 5 * 2 = 10, while height 0 * 2 stays 0 and still
  // means "derive it".
  auto *Upgraded = dynamic_cast<TProjectionHolder *>(
      ComponentLoadFromString("{\"$$ClassName\" : \"TProjectionHolder\", \"Orthographic\" : {\"$$ClassName\" "
                              ": \"TZelmarOrthographic\", "
                              "\"Width\" : 5, \"Scale\" : 2}}",
                              &Owner));
  ASSERT_NE(Upgraded, nullptr);
  EXPECT_FLOAT_EQ(Upgraded->Orthographic()->Width(), 10);
  EXPECT_FLOAT_EQ(Upgraded->Orthographic()->Height(), 0);
  EXPECT_EQ(Upgraded->Orthographic()->Scale(), 1); // the read value never reaches Scale
  ASSERT_EQ(Log.WarningMessages().size(), 1u);
  EXPECT_EQ(Log.WarningMessages()[0].rfind("Upgrading deprecated TZelmarOrthographic.Scale 2", 0), 0u)
      << Log.WarningMessages()[0];
  EXPECT_NE(Log.WarningMessages()[0].find("to just multiply TZelmarOrthographic.Width and "
                                          "TZelmarOrthographic.Height. Width x Height: old 5"),
            std::string::npos)
      << Log.WarningMessages()[0];

  // Without this the message of the previous load would be counted again.
  Log.Clear();
  // With width and height both 0 there is nothing to multiply, so the factor 4 can't be kept and
  // the message says so.
  auto *Lost = dynamic_cast<TProjectionHolder *>(
      ComponentLoadFromString("{\"$$ClassName\" : \"TProjectionHolder\", \"Orthographic\" : {\"$$ClassName\" "
                              ": \"TZelmarOrthographic\", "
                              "\"Scale\" : 4}}",
                              &Owner));
  ASSERT_NE(Lost, nullptr);
  EXPECT_EQ(Lost->Orthographic()->Width(), 0);
  ASSERT_EQ(Log.WarningMessages().size(), 1u);
  EXPECT_EQ(Log.WarningMessages()[0].rfind("Deprecated TZelmarOrthographic.Scale value 4", 0), 0u)
      << Log.WarningMessages()[0];
  EXPECT_NE(Log.WarningMessages()[0].find("will be lost. Set to non-zero TZelmarOrthographic.Width or "
                                          "TZelmarOrthographic.Height to control the viewport field of view"),
            std::string::npos);

  Log.Clear();
  ComponentLoadFromString("{\"$$ClassName\" : \"TProjectionHolder\", \"Orthographic\" : {\"$$ClassName\" : "
                          "\"TZelmarOrthographic\", \"Width\" : 5, \"Scale\" : 1.00001}}",
                          &Owner);
  EXPECT_TRUE(Log.Warnings().empty()); // equal to 1 within the tolerance
}
