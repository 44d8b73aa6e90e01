/*
 * Stores the rendering choices of one scene, publishes them as named properties and keeps a 32-bit
 * hash in step with them. A change enters through a setter, which compares it with the stored
 * value, drops dependent resources where the choice affects them, stores it and recomputes the
 * hash. Equality tests the hash first and the values second, so both must round numbers the same
 * way. Assign copies through the same setters. An option added here needs a place in the hash, in
 * the value comparison, in Assign and, to be published, in PublishProperties.
 */
#include "engine/gl/render_options.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/base/log.h"
#include "engine/files/persistent_vectors.h"

namespace zelmar {

namespace {

// Exact comparison for vectors; as a non-template it wins over the template below. The setters use
// it, so even a change too small to alter the hash is stored.
bool SameValue(const TVector3 &A, const TVector3 &B)
{
  return TVector3::PerfectlyEquals(A, B);
}
// Exact == for the scalar and enum options. A Single holding NaN never equals itself, so setting
// NaN runs the whole setter each time.
template <typename T> bool SameValue(const T &A, const T &B)
{
  return A == B;
}

std::int64_t B(bool Value)
{
  return Value ? 1 : 0;
}

/* Nearest integer (ties to even) of a single, clamped into the 32-bit range. */
std::int32_t RoundToInt32(Single Value)
{
  // The limits are tested in double, which holds 2147483647 exactly; a Single would round it up to
  // 2147483648.
  const double R = std::nearbyint(double(Value));
  // NaN is the one value that differs from itself. It has to leave here, because it would pass by
  // both range tests and converting it to an integer is undefined.
  if (!(R == R))
    return 0;
  // Clamping comes before the cast because an out-of-range conversion is undefined too: an option
  // of 3000000 arrives here as 3e9 and becomes INT32_MAX.
  if (R >= 2147483647.0)
    return INT32_MAX;
  if (R <= -2147483648.0)
    return INT32_MIN;
  return std::int32_t(R);
}

// Fixed-point form with three decimals, shared by the hash and SameValues: 3.0 and 3.0004 both
// give 3000, while 3.0006 gives 3001.
std::int64_t R(Single Value)
{
  return RoundToInt32(Value * 1000.0f);
}

// Folds a vector into 32 bits by giving each component its own decimal scale: thousandths for X,
// millionths for Y, billionths for Z. For example, (0.5, 0.25, 0) gives 500 + 250000 + 0 = 250500.
// SameValues repeats these scales, so they must change in both places.
std::int64_t V(const TVector3 &Value)
{
  // Each term is clamped separately, so a Z above about 2.147 gives INT32_MAX. The sum is 64-bit
  // because three clamped terms can exceed 32 bits.
  const std::int64_t Sum = std::int64_t(RoundToInt32(Value.X * 1000.0f)) +
                           RoundToInt32(Value.Y * 1000.0f * 1000.0f) +
                           RoundToInt32(Value.Z * 1000.0f * 1000.0f * 1000.0f);
  // Takes the low 32 bits through unsigned types, where dropping the upper bits is well defined,
  // and reads them as signed.
  return std::int32_t(std::uint32_t(std::uint64_t(Sum)));
}

// Adds a weight for each enabled channel: all four give 744, none gives 0. Different sets can
// meet, as Red with Alpha and Green with Blue both give 372, so SameValues compares the sets
// themselves.
std::int64_t Ch(TColorChannels Channels)
{
  return (Channels.Contains(TColorChannel::Red) ? 179 : 0) +
         (Channels.Contains(TColorChannel::Green) ? 181 : 0) +
         (Channels.Contains(TColorChannel::Blue) ? 191 : 0) +
         (Channels.Contains(TColorChannel::Alpha) ? 193 : 0);
}

// Names that PropertySections puts in the basic section, spelled as in PublishProperties. The size
// is set by hand: with fewer names the remaining entries would be empty views, with more the array
// would not compile.
constexpr std::array<std::string_view, 25> BasicProperties{"Lighting",
                                                           "ReceiveSceneLights",
                                                           "ReceiveGlobalLights",
                                                           "Textures",
                                                           "MinificationFilter",
                                                           "MagnificationFilter",
                                                           "PointSize",
                                                           "LineWidth",
                                                           "BumpMapping",
                                                           "BumpMappingParallaxHeight",
                                                           "PhongShading",
                                                           "ShadowSampling",
                                                           "MaxLightsPerShape",
                                                           "Blending",
                                                           "BlendingSourceFactor",
                                                           "BlendingDestinationFactor",
                                                           "WireframeEffect",
                                                           "WireframeColorPersistent",
                                                           "SolidWireframeScale",
                                                           "SolidWireframeBias",
                                                           "SilhouetteScale",
                                                           "SilhouetteBias",
                                                           "RobustNegativeScale",
                                                           "WholeSceneManifold",
                                                           "ColorChannels"};

} // namespace

// The field initializers in the header have already run, so a new object holds the defaults and
// gets a matching hash at once. The wireframe color itself stays in FWireframeColor; the
// sub-component built here reaches it through callbacks.
TZelmarRenderOptions::TZelmarRenderOptions(TComponent *AOwner) : TZelmarComponent(AOwner)
{
  UpdateHash();
  // Created with no component owner; the unique_ptr holds it, so it lives as long as these
  // options.
  FWireframeColorPersistent = std::make_unique<TZelmarColorRGBPersistent>(nullptr);
  FWireframeColorPersistent->SetSubComponent(true);
  // Both callbacks keep this object's address. Writing goes through SetWireframeColor, which
  // refreshes the hash; assigning the field directly would leave the hash stale.
  FWireframeColorPersistent->SetGetValueCallback(
      TZelmarColorRGBPersistent::TGetEvent::Method<&TZelmarRenderOptions::WireframeColor>(this));
  FWireframeColorPersistent->SetSetValueCallback(
      TZelmarColorRGBPersistent::TSetEvent::Method<&TZelmarRenderOptions::SetWireframeColor>(this));
  // Taken from the field, which still holds its initial (0, 0, 0), so the default is written down
  // only once.
  FWireframeColorPersistent->SetDefaultValue(FWireframeColor);
}

// Defined here because the header only forward-declares TZelmarColorRGBPersistent, and unique_ptr
// needs the full type to delete it.
TZelmarRenderOptions::~TZelmarRenderOptions() = default;

// Ties each name to the getter and setter, so a property written from outside updates the hash and
// releases resources like a call from code. The defaults repeat the field initializers in the
// header and must be changed together with them. Mode, DepthTest and SolidColor are not published,
// though the hash and Assign cover them.
void TZelmarRenderOptions::PublishProperties(TPropertyBuilder<TZelmarRenderOptions> &P)
{
  using T = TZelmarRenderOptions;
  P.Property("Lighting", &T::Lighting, &T::SetLighting).Default(true);
  P.Property("ReceiveSceneLights", &T::ReceiveSceneLights, &T::SetReceiveSceneLights).Default(true);
  P.Property("ReceiveGlobalLights", &T::ReceiveGlobalLights, &T::SetReceiveGlobalLights).Default(true);
  P.Property("Textures", &T::Textures, &T::SetTextures).Default(true);
  // The names stand in ordinal order: minDefault has ordinal 6 and is the seventh. Keep that order
  // when the type gains a value.
  P.Property("MinificationFilter", &T::MinificationFilter, &T::SetMinificationFilter)
      .Enum("TAutoMinificationFilter",
            {"minNearest", "minLinear", "minNearestMipmapNearest", "minNearestMipmapLinear",
             "minLinearMipmapNearest", "minLinearMipmapLinear", "minDefault", "minFastest", "minNicest"})
      .Default(minDefault);
  P.Property("MagnificationFilter", &T::MagnificationFilter, &T::SetMagnificationFilter)
      .Enum("TAutoMagnificationFilter", {"magNearest", "magLinear", "magDefault", "magFastest", "magNicest"})
      .Default(magDefault);
  // The Single options express their default as a test against the header's initial value, here
  // 3.0f.
  P.Property("PointSize", &T::PointSize, &T::SetPointSize).Stored([](const T &O) {
    return O.PointSize() != 3.0f;
  });
  P.Property("LineWidth", &T::LineWidth, &T::SetLineWidth).Stored([](const T &O) {
    return O.LineWidth() != 2.0f;
  });
  P.Property("BumpMapping", &T::BumpMapping, &T::SetBumpMapping)
      .Enum("TBumpMapping",
            {"bmNone", "bmBasic", "bmParallax", "bmSteepParallax", "bmSteepParallaxShadowing"})
      .Default(bmBasic);
  // The literal has to be a float: 0.01 as a double differs from the stored 0.01f, and an
  // untouched option would then look changed.
  P.Property("BumpMappingParallaxHeight", &T::BumpMappingParallaxHeight, &T::SetBumpMappingParallaxHeight)
      .Stored([](const T &O) { return O.BumpMappingParallaxHeight() != 0.01f; });
  P.Property("ShadowSampling", &T::ShadowSampling, &T::SetShadowSampling)
      .Enum("TShadowSampling", {"ssSimple", "ssPCF4", "ssPCF4Bilinear", "ssPCF16", "ssVarianceShadowMaps"})
      .Default(ssPCF16);
  P.Property("PhongShading", &T::PhongShading, &T::SetPhongShading).Default(true);
  P.Property("MaxLightsPerShape", &T::MaxLightsPerShape, &T::SetMaxLightsPerShape).Default(Cardinal(64));
  P.Property("Blending", &T::Blending, &T::SetBlending).Default(true);
  P.Property("BlendingSourceFactor", &T::BlendingSourceFactor, &T::SetBlendingSourceFactor)
      .Enum("TBlendingSourceFactor",
            {"bsSrcAlpha", "bsOneMinusSrcAlpha", "bsZero", "bsOne", "bsDstColor", "bsSrcColor", "bsDstAlpha",
             "bsOneMinusDstColor", "bsOneMinusSrcColor", "bsOneMinusDstAlpha", "bsSrcAlphaSaturate",
             "bsConstantColor", "bsOneMinusConstantColor", "bsConstantAlpha", "bsOneMinusConstantAlpha"})
      .Default(bsSrcAlpha);
  P.Property("BlendingDestinationFactor", &T::BlendingDestinationFactor, &T::SetBlendingDestinationFactor)
      .Enum("TBlendingDestinationFactor",
            {"bdSrcAlpha", "bdOneMinusSrcAlpha", "bdZero", "bdOne", "bdDstColor", "bdSrcColor", "bdDstAlpha",
             "bdOneMinusDstColor", "bdOneMinusSrcColor", "bdOneMinusDstAlpha", "bdConstantColor",
             "bdOneMinusConstantColor", "bdConstantAlpha", "bdOneMinusConstantAlpha"})
      .Default(bdOneMinusSrcAlpha);
  P.Property("WireframeEffect", &T::WireframeEffect, &T::SetWireframeEffect)
      .Enum("TWireframeEffect", {"weNormal", "weWireframeOnly", "weSolidWireframe", "weSilhouette"})
      .Default(weNormal);
  P.Property("SolidWireframeScale", &T::SolidWireframeScale, &T::SetSolidWireframeScale)
      .Stored([](const T &O) { return O.SolidWireframeScale() != 1.0f; });
  P.Property("SolidWireframeBias", &T::SolidWireframeBias, &T::SetSolidWireframeBias).Stored([](const T &O) {
    return O.SolidWireframeBias() != 1.0f;
  });
  P.Property("SilhouetteScale", &T::SilhouetteScale, &T::SetSilhouetteScale).Stored([](const T &O) {
    return O.SilhouetteScale() != 5.0f;
  });
  P.Property("SilhouetteBias", &T::SilhouetteBias, &T::SetSilhouetteBias).Stored([](const T &O) {
    return O.SilhouetteBias() != 5.0f;
  });
  P.Property("RobustNegativeScale", &T::RobustNegativeScale, &T::SetRobustNegativeScale).Default(false);
  P.Property("WholeSceneManifold", &T::WholeSceneManifold, &T::SetWholeSceneManifold).Default(false);
  P.Property("ColorChannels", &T::ColorChannels, &T::SetColorChannels)
      .TypeName("TColorChannels")
      .Default(AllColorChannels);
  P.Property("SkinnedAnimationShaders", &T::SkinnedAnimationShaders, &T::SetSkinnedAnimationShaders)
      .Default(true);
  // Published with a getter alone: the sub-component stays the same object, and its color changes
  // through its own set callback.
  P.Property("WireframeColorPersistent", &T::WireframeColorPersistent);
}

// Adds up the options, each multiplied by its own prime. Sums can still meet: turning off Lighting
// and ReceiveSceneLights lowers the total by 2 + 3, the same 5 as turning off ReceiveGlobalLights
// alone. It must run after each stored change, since Equals rejects on differing hashes.
void TZelmarRenderOptions::UpdateHash()
{
  // Singles enter as rounded thousandths, so the default point size adds 17 * 3000 = 51000. The
  // sum cannot overflow 64 bits: the factors fit in 32 bits and the weights stop at 139.
  std::int64_t H =
      3 * B(FReceiveSceneLights) + 2 * B(FLighting) + 5 * B(FReceiveGlobalLights) + 7 * B(FTextures) +
      11 * std::int64_t(FMinificationFilter) + 13 * std::int64_t(FMagnificationFilter) + 17 * R(FPointSize) +
      19 * R(FLineWidth) + 23 * std::int64_t(FBumpMapping) + 29 * R(FBumpMappingParallaxHeight) +
      47 * B(FDepthTest) + 53 * B(FPhongShading) + 43 * std::int64_t(FShadowSampling) +
      41 * std::int64_t(FMode) + 59 * V(FSolidColor) + 83 * std::int64_t(FBlendingSourceFactor) +
      89 * std::int64_t(FBlendingDestinationFactor) + 79 * B(FBlending) +
      73 * std::int64_t(FMaxLightsPerShape) + 97 * V(FWireframeColor) + 101 * std::int64_t(FWireframeEffect) +
      103 * R(FSolidWireframeScale) + 107 * R(FSolidWireframeBias) + 109 * R(FSilhouetteScale) +
      113 * R(FSilhouetteBias) + 127 * B(FRobustNegativeScale) + 131 * B(FWholeSceneManifold) +
      137 * Ch(FColorChannels) + 139 * B(FSkinnedAnimationShaders);
  FHash = std::int32_t(std::uint32_t(std::uint64_t(H)));
}

// Setter for options whose change releases nothing. An equal value returns before the hash is
// recomputed.
#define ZELMAR_PLAIN_SETTER(Type, Name)                                                                      \
  void TZelmarRenderOptions::Set##Name(Type Value)                                                           \
  {                                                                                                          \
    if (SameValue(F##Name, Value))                                                                           \
      return;                                                                                                \
    F##Name = Value;                                                                                         \
    UpdateHash();                                                                                            \
  }
// Setter for options whose change drops dependent resources. The release comes before the
// assignment, so an override of ReleaseDependentResources still sees the old value and the old
// hash.
#define ZELMAR_RELEASE_BEFORE_SETTER(Type, Name)                                                             \
  void TZelmarRenderOptions::Set##Name(Type Value)                                                           \
  {                                                                                                          \
    if (SameValue(F##Name, Value))                                                                           \
      return;                                                                                                \
    ReleaseDependentResources();                                                                             \
    F##Name = Value;                                                                                         \
    UpdateHash();                                                                                            \
  }

// The macro picked for each option decides whether changing it costs a release: Textures, both
// filters and BumpMapping do. ShadowSampling and PhongShading need a condition or an order of
// their own and are written out below.
ZELMAR_PLAIN_SETTER(bool, Lighting)
ZELMAR_PLAIN_SETTER(bool, ReceiveSceneLights)
ZELMAR_PLAIN_SETTER(bool, ReceiveGlobalLights)
ZELMAR_RELEASE_BEFORE_SETTER(bool, Textures)
ZELMAR_RELEASE_BEFORE_SETTER(TAutoMinificationFilter, MinificationFilter)
ZELMAR_RELEASE_BEFORE_SETTER(TAutoMagnificationFilter, MagnificationFilter)
ZELMAR_PLAIN_SETTER(Single, PointSize)
ZELMAR_PLAIN_SETTER(Single, LineWidth)
ZELMAR_RELEASE_BEFORE_SETTER(TBumpMapping, BumpMapping)
ZELMAR_PLAIN_SETTER(Single, BumpMappingParallaxHeight)
ZELMAR_PLAIN_SETTER(TRenderingMode, Mode)
ZELMAR_PLAIN_SETTER(bool, DepthTest)
ZELMAR_PLAIN_SETTER(const TVector3 &, SolidColor)
ZELMAR_PLAIN_SETTER(Cardinal, MaxLightsPerShape)
ZELMAR_PLAIN_SETTER(bool, Blending)
ZELMAR_PLAIN_SETTER(TBlendingSourceFactor, BlendingSourceFactor)
ZELMAR_PLAIN_SETTER(TBlendingDestinationFactor, BlendingDestinationFactor)
ZELMAR_PLAIN_SETTER(const TVector3 &, WireframeColor)
ZELMAR_PLAIN_SETTER(TWireframeEffect, WireframeEffect)
ZELMAR_PLAIN_SETTER(Single, SolidWireframeScale)
ZELMAR_PLAIN_SETTER(Single, SolidWireframeBias)
ZELMAR_PLAIN_SETTER(Single, SilhouetteScale)
ZELMAR_PLAIN_SETTER(Single, SilhouetteBias)
ZELMAR_PLAIN_SETTER(bool, RobustNegativeScale)
ZELMAR_PLAIN_SETTER(bool, WholeSceneManifold)
ZELMAR_PLAIN_SETTER(TColorChannels, ColorChannels)
ZELMAR_PLAIN_SETTER(bool, SkinnedAnimationShaders)
#undef ZELMAR_PLAIN_SETTER
#undef ZELMAR_RELEASE_BEFORE_SETTER

void TZelmarRenderOptions::SetShadowSampling(TShadowSampling Value)
{
  if (FShadowSampling == Value)
    return;
  // Releases only when the change enters or leaves variance shadow maps. From ssPCF16 to ssPCF4
  // both tests are false and nothing is dropped; from ssPCF16 to ssVarianceShadowMaps they differ.
  if ((FShadowSampling == ssVarianceShadowMaps) != (Value == ssVarianceShadowMaps))
    ReleaseDependentResources();
  FShadowSampling = Value;
  UpdateHash();
}

// The release comes last here, so, unlike in the other releasing setters, an override of
// ReleaseDependentResources sees the new value and the new hash.
void TZelmarRenderOptions::SetPhongShading(bool Value)
{
  if (FPhongShading == Value)
    return;
  FPhongShading = Value;
  UpdateHash();
  ReleaseDependentResources();
}

bool TZelmarRenderOptions::SameForShapeCache(const TZelmarRenderOptions &Other) const
{
  return Other.FTextures == FTextures;
}

// Options that already match return early in their setters, so assigning an object to itself
// changes nothing. Several differences can mean several releases: if Textures and BumpMapping both
// differ, ReleaseDependentResources runs at least twice, the first time with later options not yet
// copied. WireframeColorPersistent needs no line, as it reads FWireframeColor.
void TZelmarRenderOptions::Assign(const TZelmarRenderOptions &Source)
{
  SetLighting(Source.Lighting());
  SetReceiveSceneLights(Source.ReceiveSceneLights());
  SetReceiveGlobalLights(Source.ReceiveGlobalLights());
  SetTextures(Source.Textures());
  SetMinificationFilter(Source.MinificationFilter());
  SetMagnificationFilter(Source.MagnificationFilter());
  SetPointSize(Source.PointSize());
  SetLineWidth(Source.LineWidth());
  SetBumpMapping(Source.BumpMapping());
  SetBumpMappingParallaxHeight(Source.BumpMappingParallaxHeight());
  SetMode(Source.Mode());
  SetShadowSampling(Source.ShadowSampling());
  SetDepthTest(Source.DepthTest());
  SetPhongShading(Source.PhongShading());
  SetSolidColor(Source.SolidColor());
  SetMaxLightsPerShape(Source.MaxLightsPerShape());
  SetBlending(Source.Blending());
  SetBlendingSourceFactor(Source.BlendingSourceFactor());
  SetBlendingDestinationFactor(Source.BlendingDestinationFactor());
  SetWireframeColor(Source.WireframeColor());
  SetWireframeEffect(Source.WireframeEffect());
  SetSolidWireframeScale(Source.SolidWireframeScale());
  SetSolidWireframeBias(Source.SolidWireframeBias());
  SetSilhouetteScale(Source.SilhouetteScale());
  SetSilhouetteBias(Source.SilhouetteBias());
  SetRobustNegativeScale(Source.RobustNegativeScale());
  SetWholeSceneManifold(Source.WholeSceneManifold());
  SetColorChannels(Source.ColorChannels());
  SetSkinnedAnimationShaders(Source.SkinnedAnimationShaders());
}

bool TZelmarRenderOptions::SameValues(const TZelmarRenderOptions &O) const
{
  // Singles compare as the hash sees them (to 1/1000), so that equal hashes
  // from equal values always compare equal.
  auto SameR = [](Single A, Single B) { return R(A) == R(B); };
  // Compares by component at the scales of V instead of comparing its results, because different
  // vectors can fold into one number: (1, 0, 0) and (0, 0.001, 0) both give 1000.
  auto SameV = [](const TVector3 &A, const TVector3 &B) {
    return R(A.X) == R(B.X) &&
           RoundToInt32(A.Y * 1000.0f * 1000.0f) == RoundToInt32(B.Y * 1000.0f * 1000.0f) &&
           RoundToInt32(A.Z * 1000.0f * 1000.0f * 1000.0f) == RoundToInt32(B.Z * 1000.0f * 1000.0f * 1000.0f);
  };
  return FLighting == O.FLighting && FReceiveSceneLights == O.FReceiveSceneLights &&
         FReceiveGlobalLights == O.FReceiveGlobalLights && FTextures == O.FTextures &&
         FMinificationFilter == O.FMinificationFilter && FMagnificationFilter == O.FMagnificationFilter &&
         SameR(FPointSize, O.FPointSize) && SameR(FLineWidth, O.FLineWidth) &&
         FBumpMapping == O.FBumpMapping && SameR(FBumpMappingParallaxHeight, O.FBumpMappingParallaxHeight) &&
         FMode == O.FMode && FShadowSampling == O.FShadowSampling && FDepthTest == O.FDepthTest &&
         FPhongShading == O.FPhongShading && SameV(FSolidColor, O.FSolidColor) &&
         FMaxLightsPerShape == O.FMaxLightsPerShape && FBlending == O.FBlending &&
         FBlendingSourceFactor == O.FBlendingSourceFactor &&
         FBlendingDestinationFactor == O.FBlendingDestinationFactor &&
         SameV(FWireframeColor, O.FWireframeColor) && FWireframeEffect == O.FWireframeEffect &&
         SameR(FSolidWireframeScale, O.FSolidWireframeScale) &&
         SameR(FSolidWireframeBias, O.FSolidWireframeBias) && SameR(FSilhouetteScale, O.FSilhouetteScale) &&
         SameR(FSilhouetteBias, O.FSilhouetteBias) && FRobustNegativeScale == O.FRobustNegativeScale &&
         FWholeSceneManifold == O.FWholeSceneManifold && FColorChannels == O.FColorChannels &&
         FSkinnedAnimationShaders == O.FSkinnedAnimationShaders;
}

// Equal hashes prove nothing by themselves, so they only let the field comparison start. A field
// changed without UpdateHash could make equal options fail here.
bool TZelmarRenderOptions::Equals(const TZelmarRenderOptions &Other) const
{
  if (&Other == this)
    return true;
  return FHash == Other.FHash && SameValues(Other);
}

// Matches the exact, case-sensitive name; a name outside the list is left to the parent class.
TPropertySections TZelmarRenderOptions::PropertySections(const std::string &PropertyName) const
{
  for (std::string_view Name : BasicProperties)
    if (Name == PropertyName)
      return TPropertySections{psBasic};
  return TZelmarComponent::PropertySections(PropertyName);
}

// Warns about three settings that now belong to the viewport. Each goes into a local that starts
// out empty or false and is then discarded, so these settings change neither the options nor the
// hash.
void TZelmarRenderOptions::SerializeExtras(TSerializationProcess &SerializationProcess)
{
  TZelmarComponent::SerializeExtras(SerializationProcess);
  // The owner can be null, so it is tested before its name is used. An owner named Main is
  // described as Scene "Main".
  const std::string Description =
      Owner() ? "Scene \"" + Owner()->Name() + "\"" : std::string("RenderOptions (in unnamed scene)");

  std::string BlendingSort;
  SerializationProcess.SerializeString("BlendingSort", BlendingSort, false);
  if (!BlendingSort.empty())
    WriteWarningUncategorized(Description + " uses \"BlendingSort\" = \"" + BlendingSort +
                              "\", this is no longer supported on scene. Instead set "
                              "TZelmarViewport.BlendingSort.");
  bool OcclusionSort = false;
  SerializationProcess.SerializeBoolean("OcclusionSort", OcclusionSort, false);
  if (OcclusionSort)
    WriteWarningUncategorized(Description + " uses \"OcclusionSort\", this is no longer supported on scene. "
                                            "Instead set TZelmarViewport.OcclusionSort.");
  bool OcclusionQuery = false;
  SerializationProcess.SerializeBoolean("OcclusionQuery", OcclusionQuery, false);
  if (OcclusionQuery)
    WriteWarningUncategorized(Description + " uses \"OcclusionQuery\", this is no longer supported on scene. "
                                            "Instead set TZelmarViewport.OcclusionCulling.");
}

} // namespace zelmar
