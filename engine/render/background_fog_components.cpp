/*
 * Two components, a background and a fog, hold their settings in fields and mirror them into an
 * X3D node that each creates in its constructor. A setter compares, stores the value and then has
 * the whole node rewritten from the fields. The background puts this off while a design is being
 * read and catches up in Loaded; the fog rewrites its node at once. The background's rotation
 * stays out of its node and meets it only in the exported transform. Property names appear both in
 * the section tables and in PublishProperties, and the two must agree.
 */
#include "engine/render/background_fog_components.h"

#include <numbers>
#include <string_view>
#include <vector>

#include "engine/files/persistent_vectors.h"
#include "engine/files/serializable_components.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_environmental_effects.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"

namespace zelmar {

namespace {

// The names are compared as whole strings with those given to PublishProperties. A name missing
// here is not an error: the property just falls back to the sections of the base class.
constexpr std::string_view BackgroundBasicProperties[] = {"SkyTopColorPersistent",
                                                          "SkyEquatorColorPersistent",
                                                          "GroundBottomColorPersistent",
                                                          "GroundEquatorColorPersistent",
                                                          "RotationPersistent",
                                                          "TextureNegativeZ",
                                                          "TexturePositiveZ",
                                                          "TextureNegativeX",
                                                          "TexturePositiveX",
                                                          "TextureNegativeY",
                                                          "TexturePositiveY",
                                                          "SmoothEquator"};

constexpr std::string_view FogBasicProperties[] = {"ColorPersistent", "FogType", "VisibilityRange"};

// A match replaces the inherited sections instead of adding to them.
TPropertySections SectionsOf(std::span<const std::string_view> Basic, const std::string &PropertyName,
                             TPropertySections Inherited)
{
  for (std::string_view Name : Basic)
    if (Name == PropertyName)
      return TPropertySections{psBasic};
  return Inherited;
}

} // namespace

// TZelmarBackground ------------------------------------------------------------------------

TZelmarBackground::TZelmarBackground(TComponent *AOwner) : TZelmarComponent(AOwner)
{
  // The node must exist before UpdateBackgroundNode, which dereferences it to write the initial
  // field values.
  FBackgroundNode = TBackgroundNode::Create("");
  UpdateBackgroundNode();
  using T = TZelmarBackground;
  // Each wrapper ties a getter and a setter of this object together, so a colour changed through
  // the wrapper takes the same path as SetSkyTopColor and also updates the node.
  FSkyTopColorPersistent =
      UnownedPersistentWrapper<TZelmarColorRGBPersistent, &T::SkyTopColor, &T::SetSkyTopColor>(this);
  FSkyEquatorColorPersistent =
      UnownedPersistentWrapper<TZelmarColorRGBPersistent, &T::SkyEquatorColor, &T::SetSkyEquatorColor>(this);
  FGroundBottomColorPersistent =
      UnownedPersistentWrapper<TZelmarColorRGBPersistent, &T::GroundBottomColor, &T::SetGroundBottomColor>(
          this);
  FGroundEquatorColorPersistent =
      UnownedPersistentWrapper<TZelmarColorRGBPersistent, &T::GroundEquatorColor, &T::SetGroundEquatorColor>(
          this);
  FRotationPersistent =
      UnownedPersistentWrapper<TZelmarVector4RotationPersistent, &T::Rotation, &T::SetRotation>(this);
}

TZelmarBackground::~TZelmarBackground()
{
  // The wrappers refer to this object, so they are dropped first, while it is still whole.
  FSkyTopColorPersistent.reset();
  FSkyEquatorColorPersistent.reset();
  FGroundBottomColorPersistent.reset();
  FGroundEquatorColorPersistent.reset();
  FRotationPersistent.reset();
  if (FBackgroundNode != nullptr)
    FBackgroundNode->FreeIfUnused();
}

void TZelmarBackground::PublishProperties(TPropertyBuilder<TZelmarBackground> &P)
{
  using T = TZelmarBackground;
  P.Property("TextureNegativeZ", &T::TextureNegativeZ, &T::SetTextureNegativeZ);
  P.Property("TexturePositiveZ", &T::TexturePositiveZ, &T::SetTexturePositiveZ);
  P.Property("TextureNegativeX", &T::TextureNegativeX, &T::SetTextureNegativeX);
  P.Property("TexturePositiveX", &T::TexturePositiveX, &T::SetTexturePositiveX);
  P.Property("TextureNegativeY", &T::TextureNegativeY, &T::SetTextureNegativeY);
  P.Property("TexturePositiveY", &T::TexturePositiveY, &T::SetTexturePositiveY);
  P.Property("SmoothEquator", &T::SmoothEquator, &T::SetSmoothEquator).Default(0.025f);
  // The persistent properties are published with a getter only: the wrapper object stays the same
  // and its contents are read and written in place.
  P.Property("SkyTopColorPersistent", &T::SkyTopColorPersistent);
  P.Property("SkyEquatorColorPersistent", &T::SkyEquatorColorPersistent);
  P.Property("GroundBottomColorPersistent", &T::GroundBottomColorPersistent);
  P.Property("GroundEquatorColorPersistent", &T::GroundEquatorColorPersistent);
  P.Property("RotationPersistent", &T::RotationPersistent);
}

// The comparison is exact, without a tolerance, so even a tiny change counts, while setting the
// same colour again does not rebuild the node or raise FNodeVersion. The other setters that call
// NodeChanged after a comparison follow the same rule.
void TZelmarBackground::SetSkyTopColor(const TVector3 &Value)
{
  if (!TVector3::PerfectlyEquals(FSkyTopColor, Value)) {
    FSkyTopColor = Value;
    NodeChanged();
  }
}

void TZelmarBackground::SetSkyEquatorColor(const TVector3 &Value)
{
  if (!TVector3::PerfectlyEquals(FSkyEquatorColor, Value)) {
    FSkyEquatorColor = Value;
    NodeChanged();
  }
}

void TZelmarBackground::SetGroundBottomColor(const TVector3 &Value)
{
  if (!TVector3::PerfectlyEquals(FGroundBottomColor, Value)) {
    FGroundBottomColor = Value;
    NodeChanged();
  }
}

void TZelmarBackground::SetGroundEquatorColor(const TVector3 &Value)
{
  if (!TVector3::PerfectlyEquals(FGroundEquatorColor, Value)) {
    FGroundEquatorColor = Value;
    NodeChanged();
  }
}

// Face must be 0 to 5, in the order UpdateBackgroundNode uses: back, front, left, right, bottom,
// top.
void TZelmarBackground::SetTexture(int Face, const std::string &Value)
{
  if (FTextures[Face] != Value) {
    FTextures[Face] = Value;
    NodeChanged();
  }
}

void TZelmarBackground::SetSmoothEquator(Single Value)
{
  if (FSmoothEquator != Value) {
    FSmoothEquator = Value;
    NodeChanged();
  }
}

void TZelmarBackground::SetRotation(const TVector4 &Value)
{
  // Only the drawing turns: the node stays as it is.
  FRotation = Value;
}

// The effects are stored in the node alone, not in a field. UpdateBackgroundNode does not touch
// them, so they survive later rebuilds; NodeChanged is called here to get the version raised.
void TZelmarBackground::SetEffects(std::span<TX3DNode *const> Effects)
{
  FBackgroundNode->SetEffects(Effects);
  NodeChanged();
}

void TZelmarBackground::NodeChanged()
{
  // While a design is read, the node is rebuilt once, by Loaded, with every value read.
  if (ComponentState().Contains(csLoading))
    FUpdatePending = true;
  else
    UpdateBackgroundNode();
}

void TZelmarBackground::Loaded()
{
  TZelmarComponent::Loaded();
  // Calls the update directly, not through NodeChanged, which could postpone it again. Nothing is
  // rebuilt if no setter asked for it during loading.
  if (FUpdatePending)
    UpdateBackgroundNode();
}

void TZelmarBackground::UpdateBackgroundNode()
{
  TBackgroundNode &Node = *FBackgroundNode;
  // X3D measures sky angles from straight up and ground angles from straight down, so the horizon
  // is at a quarter turn in both.
  const Single HalfPi = std::numbers::pi_v<Single> / 2;
  // A SmoothEquator of 0.025 makes Half 0.0125: the sky reaches its horizon colour at about 1.5583
  // and the ground blends from 1.5583 to 1.5833. Zero or a negative value gives a sharp horizon at
  // 1.5708.
  if (FSmoothEquator > 0) {
    // The ground runs on past the horizon to the sky's horizon colour, blending the two.
    const Single Half = FSmoothEquator / 2;
    Node.SetSkyColor(std::vector<TVector3>{FSkyTopColor, FSkyEquatorColor});
    // X3D expects one colour more than angles, since the first colour belongs to angle 0. Three
    // ground colours therefore go with two ground angles, and both lists must be changed together.
    Node.SetGroundColor(std::vector<TVector3>{FGroundBottomColor, FGroundEquatorColor, FSkyEquatorColor});
    Node.SetSkyAngle(std::vector<Single>{HalfPi - Half});
    Node.SetGroundAngle(std::vector<Single>{HalfPi - Half, HalfPi + Half});
  } else {
    Node.SetSkyColor(std::vector<TVector3>{FSkyTopColor, FSkyEquatorColor});
    Node.SetGroundColor(std::vector<TVector3>{FGroundBottomColor, FGroundEquatorColor});
    Node.SetSkyAngle(std::vector<Single>{HalfPi});
    Node.SetGroundAngle(std::vector<Single>{HalfPi});
  }
  // An empty name gives an empty list, not a list holding one empty URL, so that side has no image
  // to load.
  const auto Urls = [this](int Face) {
    return FTextures[Face].empty() ? std::vector<std::string>{} : std::vector<std::string>{FTextures[Face]};
  };
  Node.SetBackUrl(Urls(0));
  Node.SetFrontUrl(Urls(1));
  Node.SetLeftUrl(Urls(2));
  Node.SetRightUrl(Urls(3));
  Node.SetBottomUrl(Urls(4));
  Node.SetTopUrl(Urls(5));
  // Counts the rebuilds, so code that remembered an earlier number can tell that the node has
  // changed. The pending flag is cleared here, whichever path led to the update.
  ++FNodeVersion;
  FUpdatePending = false;
}

// Builds a new transform on each call, with the rotation that the node itself does not hold. The
// background goes in as a deep copy, so changes to the exported tree do not reach the component's
// own node.
TX3DNode *TZelmarBackground::InternalExportNode() const
{
  TTransformNode *Transform = TTransformNode::Create("");
  Transform->SetRotation(FRotation);
  Transform->AddChildren(FBackgroundNode->DeepCopy(), false);
  return Transform;
}

TPropertySections TZelmarBackground::PropertySections(const std::string &PropertyName) const
{
  return SectionsOf(BackgroundBasicProperties, PropertyName,
                    TZelmarComponent::PropertySections(PropertyName));
}

// TZelmarFog -------------------------------------------------------------------------------

TZelmarFog::TZelmarFog(TComponent *AOwner) : TZelmarComponent(AOwner)
{
  // As with the background, the node has to exist before the update writes the initial values to
  // it.
  FFogNode = TFogNode::Create("");
  UpdateFogNode();
  FColorPersistent =
      UnownedPersistentWrapper<TZelmarColorRGBPersistent, &TZelmarFog::Color, &TZelmarFog::SetColor>(this);
}

TZelmarFog::~TZelmarFog()
{
  FColorPersistent.reset();
  if (FFogNode != nullptr)
    FFogNode->FreeIfUnused();
}

void TZelmarFog::PublishProperties(TPropertyBuilder<TZelmarFog> &P)
{
  using T = TZelmarFog;
  P.Property("FogType", &T::FogType, &T::SetFogType)
      .Enum("TFogType", {"ftLinear", "ftExponential"})
      .Default(ftExponential);
  P.Property("VisibilityRange", &T::VisibilityRange, &T::SetVisibilityRange).Default(100.0f);
  P.Property("ColorPersistent", &T::ColorPersistent);
}

// Unlike the background's setters, the fog's do not wait for the end of loading: an update is just
// three assignments to the node.
void TZelmarFog::SetColor(const TVector3 &Value)
{
  if (!TVector3::PerfectlyEquals(FColor, Value)) {
    FColor = Value;
    UpdateFogNode();
  }
}

void TZelmarFog::SetFogType(TFogType Value)
{
  if (FFogType != Value) {
    FFogType = Value;
    UpdateFogNode();
  }
}

void TZelmarFog::SetVisibilityRange(Single Value)
{
  if (FVisibilityRange != Value) {
    FVisibilityRange = Value;
    UpdateFogNode();
  }
}

// Writes all three values whichever one changed, so the node cannot keep a stale mix of settings.
void TZelmarFog::UpdateFogNode()
{
  FFogNode->SetColor(FColor);
  FFogNode->SetFogType(FFogType);
  FFogNode->SetVisibilityRange(FVisibilityRange);
}

TPropertySections TZelmarFog::PropertySections(const std::string &PropertyName) const
{
  return SectionsOf(FogBasicProperties, PropertyName, TZelmarComponent::PropertySections(PropertyName));
}

void RegisterBackgroundAndFogComponents()
{
  // Makes both classes known to serialization, each with a short name. This happens only when the
  // function is called, so it must run before designs using these components are read.
  RegisterSerializableComponent(TZelmarBackground::StaticClassInfo(), "Background");
  RegisterSerializableComponent(TZelmarFog::StaticClassInfo(), "Fog");
}

} // namespace zelmar
