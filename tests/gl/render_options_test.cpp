// Render options: setters, hash and equality, resource release moments, legacy keys.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/files/component_json.h"
#include "engine/files/persistent_vectors.h"
#include "engine/gl/render_options.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Checks render options from two sides: direct setter calls, whose effect shows in the hash, in
// equality and in the release of dependent resources, and serialization, through a map-backed
// process and through design JSON text. The counting subclass overrides the release hook and
// snapshots two options inside it, which tells whether a setter releases before or after it stores
// its value. The map-backed process supplies values by key and notes the stored flag passed with
// them. A log capture must exist before the call whose warnings it counts.
class TCountingOptions : public TZelmarRenderOptions {
public:
  using TZelmarRenderOptions::TZelmarRenderOptions;
  void ReleaseDependentResources() override
  {
    ++Releases;
    // Read through the getters while the setter is still running: the old value shows if it
    // releases first, the new one if it stores first.
    PhongAtRelease = PhongShading();
    ShadowAtRelease = ShadowSampling();
  }
  // Never reset, so the expectations compare running totals.
  int Releases = 0;
  bool PhongAtRelease = false;
  TShadowSampling ShadowAtRelease = ssSimple;
};

/* Reads keys from a map; records what would be written. */
class TMapReader : public TSerializationProcess {
public:
  // A key missing here leaves the caller's value as it came in.
  std::map<std::string, std::string> Values;
  std::map<std::string, bool> StoredFlags;
  // Integers, singles, subcomponents and lists are ignored and leave no entry in StoredFlags.
  void SerializeInteger(const std::string &, Integer &, bool) override {}
  void SerializeBoolean(const std::string &Key, bool &Value, bool IsStored) override
  {
    // Noted before the lookup, so a key that is absent from Values still records its flag.
    StoredFlags[Key] = IsStored;
    // Only the exact text "true" gives true; any other text found gives false.
    if (auto It = Values.find(Key); It != Values.end())
      Value = It->second == "true";
  }
  void SerializeString(const std::string &Key, std::string &Value, bool IsStored) override
  {
    StoredFlags[Key] = IsStored;
    if (auto It = Values.find(Key); It != Values.end())
      Value = It->second;
  }
  void SerializeSingle(const std::string &, Single &, bool) override {}
  void SerializeSubComponent(const std::string &, TComponent *, bool) override {}
  void SerializeList(const std::string &, const TListEnumerateEvent &, const TListAddEvent &,
                     const TListClearEvent &) override
  {
  }
  bool InternalHasNonEmptySet(const std::string &) override { return false; }
};

} // namespace

TEST(RenderOptions, DefaultsAndSettersKeepHashInStep)
{
  TZelmarRenderOptions A(nullptr), B(nullptr);
  EXPECT_TRUE(A.Lighting());
  EXPECT_EQ(A.MinificationFilter(), minDefault);
  EXPECT_EQ(A.MagnificationFilter(), magDefault);
  EXPECT_EQ(A.PointSize(), 3.0f);
  EXPECT_EQ(A.ShadowSampling(), ssPCF16);
  EXPECT_EQ(A.MaxLightsPerShape(), 64u);
  EXPECT_EQ(A.ColorChannels(), AllColorChannels);
  EXPECT_TRUE(A.Equals(B));

  const auto Before = A.Hash();
  // Storing the value already held must leave the hash as it was.
  A.SetPointSize(3.0f);
  EXPECT_EQ(A.Hash(), Before);
  A.SetPointSize(4.0f);
  EXPECT_NE(A.Hash(), Before);
  EXPECT_FALSE(A.Equals(B));

  // 3.0 and 3.0001 round to the same thousandths: same hash, equal.
  A.SetPointSize(3.0001f);
  // B still holds the default 3.0, so A's hash must come all the way back from its value at 4.0. A
  // hash updated step by step would drift here if it took out the old term wrongly.
  EXPECT_EQ(A.Hash(), B.Hash());
  EXPECT_TRUE(A == B);

  B.Assign(A);
  EXPECT_TRUE(A == B);
}

TEST(RenderOptions, EqualityComparesValuesNotOnlyTheHash)
{
  // Lighting weighs 2, ReceiveSceneLights 3, ReceiveGlobalLights 5: turning off
  // Lighting and ReceiveSceneLights (-5) collides with turning off
  // ReceiveGlobalLights (-5).
  TZelmarRenderOptions A(nullptr), B(nullptr);
  A.SetLighting(false);
  A.SetReceiveSceneLights(false);
  B.SetReceiveGlobalLights(false);
  // An assertion, because without the collision the next check would prove nothing about comparing
  // values.
  ASSERT_EQ(A.Hash(), B.Hash());
  EXPECT_FALSE(A.Equals(B));
}

TEST(RenderOptions, HashOfHugeValuesStaysDefined)
{
  TZelmarRenderOptions A(nullptr), B(nullptr);
  A.SetMaxLightsPerShape(0xFFFFFFFFu);
  // In thousandths 1e30 becomes 1e33, far above the 64-bit integer limit of about 9.2e18, and C++
  // leaves a plain conversion of such a float undefined.
  A.SetSolidColor(TVector3(1e30f, -1e30f, 1e30f));
  A.SetSilhouetteScale(3e38f);
  B.Assign(A);
  EXPECT_TRUE(A == B);
  // Only the sign differs, so equality must not treat all out-of-range values as one.
  B.SetSilhouetteScale(-3e38f);
  EXPECT_FALSE(A == B);
}

TEST(RenderOptions, ReleaseMoments)
{
  TCountingOptions O(nullptr);
  // From the default ssPCF16 to ssPCF4 and back no variance maps are involved, and nothing is
  // released.
  O.SetShadowSampling(ssPCF4);
  EXPECT_EQ(O.Releases, 0);
  O.SetShadowSampling(ssPCF16);
  EXPECT_EQ(O.Releases, 0);
  O.SetShadowSampling(ssVarianceShadowMaps);
  EXPECT_EQ(O.Releases, 1);
  EXPECT_EQ(O.ShadowAtRelease, ssPCF16); // before the value is stored
  O.SetPhongShading(false);
  EXPECT_EQ(O.Releases, 2);
  EXPECT_FALSE(O.PhongAtRelease); // after the value is stored
  // Textures is already true by default, so this changes nothing; the switch to false below does
  // release.
  O.SetTextures(true);
  EXPECT_EQ(O.Releases, 2);
  O.SetTextures(false);
  EXPECT_EQ(O.Releases, 3);
  O.SetLineWidth(7);
  EXPECT_EQ(O.Releases, 3);
}

TEST(RenderOptions, SameForShapeCacheLooksAtTexturesOnly)
{
  TZelmarRenderOptions A(nullptr), B(nullptr);
  B.SetLighting(false);
  B.SetPointSize(10);
  B.SetMode(rmDepth);
  EXPECT_TRUE(A.SameForShapeCache(B));
  // The first of B's changes that the shape cache cares about: A keeps the default true.
  B.SetTextures(false);
  EXPECT_FALSE(A.SameForShapeCache(B));
}

TEST(RenderOptions, PropertySections)
{
  TZelmarRenderOptions A(nullptr);
  // The value goes in through the persistent wrapper and is read back from the option itself.
  // 0.25, 0.5 and 1 are exact in binary, so an exact comparison is fair.
  A.WireframeColorPersistent()->SetValue(TVector3(0.25f, 0.5f, 1));
  EXPECT_TRUE(TVector3::PerfectlyEquals(A.WireframeColor(), TVector3(0.25f, 0.5f, 1)));
  EXPECT_TRUE(A.PropertySections("WireframeColorPersistent").Contains(psBasic));
  EXPECT_TRUE(A.PropertySections("ColorChannels").Contains(psBasic));
  EXPECT_FALSE(A.PropertySections("SkinnedAnimationShaders").Contains(psBasic));
}

TEST(RenderOptions, LegacyKeysWarnAndAreNeverWritten)
{
  TZelmarComponent Scene(nullptr);
  Scene.SetName("Bastion");
  // The owner supplies the name "Bastion" that the warnings quote.
  TZelmarRenderOptions A(&Scene);
  {
    TLogCapture Warnings;
    TMapReader Reader;
    // The key is present but false, which must pass without a warning.
    Reader.Values["OcclusionSort"] = "false";
    A.SerializeExtras(Reader);
    EXPECT_EQ(Warnings.CountWarnings("OcclusionSort"), 0);
    EXPECT_FALSE(Reader.StoredFlags["OcclusionSort"]);
    EXPECT_FALSE(Reader.StoredFlags["BlendingSort"]);
    EXPECT_FALSE(Reader.StoredFlags["OcclusionQuery"]);
  }
  {
    // A new capture in its own block starts the count from zero.
    TLogCapture Warnings;
    TMapReader Reader;
    Reader.Values["OcclusionSort"] = "true";
    Reader.Values["BlendingSort"] = "2D";
    A.SerializeExtras(Reader);
    EXPECT_EQ(Warnings.CountWarnings("Scene \"Bastion\" uses \"OcclusionSort\""), 1);
    EXPECT_EQ(Warnings.CountWarnings("uses \"BlendingSort\" = \"2D\""), 1);
  }
  // With no owner to take a name from, the message falls back to "in unnamed scene".
  TZelmarRenderOptions Unowned(nullptr);
  TLogCapture Warnings;
  TMapReader Reader;
  Reader.Values["OcclusionQuery"] = "true";
  Unowned.SerializeExtras(Reader);
  EXPECT_EQ(Warnings.CountWarnings("RenderOptions (in unnamed scene) uses \"OcclusionQuery\""), 1);
}

TEST(RenderOptions, DesignWritesOnlyChangedValuesAndReadsThemBack)
{
  TZelmarRenderOptions A(nullptr);
  // Untouched options give the text in which no default value may appear.
  const std::string Plain = ComponentToJsonText(&A);
  for (const char *Key :
       {"PointSize", "Lighting", "ColorChannels", "MinificationFilter", "Wireframe", "Sort"})
    EXPECT_EQ(Plain.find(Key), std::string::npos) << Key << " in " << Plain;

  A.SetPointSize(4.5f);
  A.SetLighting(false);
  A.SetMinificationFilter(AutoMinification(minLinear));
  A.SetColorChannels(TColorChannels{TColorChannel::Red, TColorChannel::Alpha});
  A.SetWireframeColor(TVector3(0, 0.5f, 0));
  const std::string Text = ComponentToJsonText(&A);
  EXPECT_NE(Text.find("\"MinificationFilter\" : \"minLinear\""), std::string::npos) << Text;
  // The value is 0.5, written in exponent form, so the search covers only its leading digits.
  EXPECT_NE(Text.find("\"Green\" : 5.0"), std::string::npos) << Text;

  TZelmarRenderOptions B(nullptr);
  TZelmarJsonReader Reader;
  TLogCapture Warnings;
  auto Json = ParseDesignJson(Text);
  // B starts from defaults, so equality with A can come only from what was read.
  Reader.ReadObject(*Json, &B);
  EXPECT_TRUE(A == B);
  EXPECT_EQ(B.ColorChannels(), (TColorChannels{TColorChannel::Red, TColorChannel::Alpha}));
  EXPECT_TRUE(TVector3::PerfectlyEquals(B.WireframeColor(), TVector3(0, 0.5f, 0)));
  EXPECT_EQ(Warnings.Warnings().size(), 0u);

  // Older designs may carry keys the options no longer hold.
  auto Legacy = ParseDesignJson(R"({"OcclusionQuery": true, "PointSize": 6})");
  // Reads into the same B, whose point size goes from 4.5 to 6. The capture above had no warnings
  // so far, so the one counted comes from this read.
  Reader.ReadObject(*Legacy, &B);
  EXPECT_EQ(B.PointSize(), 6.0f);
  EXPECT_EQ(Warnings.CountWarnings("uses \"OcclusionQuery\""), 1);
}
