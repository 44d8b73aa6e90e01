#pragma once
// TZelmarBackground and TZelmarFog: a sky and a fog for a viewport, set up by published
// properties instead of X3D. Each owns one private X3D node (Background, Fog) and keeps
// it in step with its properties; the viewport draws the background node with its own
// background renderer (GL resources belong to the viewport), turned by Rotation, and
// uses the fog node as the global fog of every scene.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/base/component.h"
#include "engine/base/published_properties.h"
#include "engine/math/vectors.h"
#include "engine/x3d/nodes/x3d_nodes_appearance_enums.h"

namespace zelmar {

class TBackgroundNode;
class TFogNode;
class TX3DNode;
class TZelmarColorRGBPersistent;
class TZelmarVector4RotationPersistent;

class TZelmarBackground : public TZelmarComponent {
  ZELMAR_PUBLISHED(TZelmarBackground, TZelmarComponent)
public:
  explicit TZelmarBackground(TComponent *AOwner);
  ~TZelmarBackground() override;
  static void PublishProperties(TPropertyBuilder<TZelmarBackground> &P);

  TVector3 SkyTopColor() const { return FSkyTopColor; }
  void SetSkyTopColor(const TVector3 &Value);
  TVector3 SkyEquatorColor() const { return FSkyEquatorColor; }
  void SetSkyEquatorColor(const TVector3 &Value);
  TVector3 GroundBottomColor() const { return FGroundBottomColor; }
  void SetGroundBottomColor(const TVector3 &Value);
  TVector3 GroundEquatorColor() const { return FGroundEquatorColor; }
  void SetGroundEquatorColor(const TVector3 &Value);

  /* Images of the six cube faces (URLs; empty for none): -Z is the node's back, +Z its
     front, -X left, +X right, -Y bottom, +Y top. */
  std::string TextureNegativeZ() const { return FTextures[0]; }
  void SetTextureNegativeZ(const std::string &Value) { SetTexture(0, Value); }
  std::string TexturePositiveZ() const { return FTextures[1]; }
  void SetTexturePositiveZ(const std::string &Value) { SetTexture(1, Value); }
  std::string TextureNegativeX() const { return FTextures[2]; }
  void SetTextureNegativeX(const std::string &Value) { SetTexture(2, Value); }
  std::string TexturePositiveX() const { return FTextures[3]; }
  void SetTexturePositiveX(const std::string &Value) { SetTexture(3, Value); }
  std::string TextureNegativeY() const { return FTextures[4]; }
  void SetTextureNegativeY(const std::string &Value) { SetTexture(4, Value); }
  std::string TexturePositiveY() const { return FTextures[5]; }
  void SetTexturePositiveY(const std::string &Value) { SetTexture(5, Value); }

  /* Angular width (radians) of the blend between sky and ground at the horizon; 0 or
     less gives a sharp horizon. */
  Single SmoothEquator() const { return FSmoothEquator; }
  void SetSmoothEquator(Single Value);
  /* Rotation of the whole background (axis, angle in radians in W). Changing it never
     rebuilds the node. */
  TVector4 Rotation() const { return FRotation; }
  void SetRotation(const TVector4 &Value);

  TZelmarColorRGBPersistent *SkyTopColorPersistent() const { return FSkyTopColorPersistent.get(); }
  TZelmarColorRGBPersistent *SkyEquatorColorPersistent() const { return FSkyEquatorColorPersistent.get(); }
  TZelmarColorRGBPersistent *GroundBottomColorPersistent() const
  {
    return FGroundBottomColorPersistent.get();
  }
  TZelmarColorRGBPersistent *GroundEquatorColorPersistent() const
  {
    return FGroundEquatorColorPersistent.get();
  }
  TZelmarVector4RotationPersistent *RotationPersistent() const { return FRotationPersistent.get(); }

  /* The private node (owned). */
  TBackgroundNode *BackgroundNode() const { return FBackgroundNode; }
  /* Counts the rebuilds of the node: a renderer drawing it rebuilds its geometry when
     this changes. */
  std::uint64_t NodeVersion() const { return FNodeVersion; }
  /* Whether a rebuild waits for the end of reading a design. */
  bool UpdatePending() const { return FUpdatePending; }
  /* Puts Effects into the node's "effects" field, then rebuilds as the setters do. */
  void SetEffects(std::span<TX3DNode *const> Effects);
  /* A new Transform turned by Rotation holding a deep copy of the node (the caller
     owns it). */
  TX3DNode *InternalExportNode() const;

  TPropertySections PropertySections(const std::string &PropertyName) const override;

protected:
  void Loaded() override;

private:
  void SetTexture(int Face, const std::string &Value);
  void NodeChanged();
  void UpdateBackgroundNode();

  TBackgroundNode *FBackgroundNode = nullptr;
  std::uint64_t FNodeVersion = 0;
  bool FUpdatePending = false;
  TVector3 FSkyTopColor{0.33f, 0.33f, 1};
  TVector3 FSkyEquatorColor{1, 1, 1};
  TVector3 FGroundBottomColor{0, 0, 0};
  TVector3 FGroundEquatorColor{0.5f, 0.5f, 0.5f};
  std::string FTextures[6];
  Single FSmoothEquator = 0.025f;
  TVector4 FRotation{0, 1, 0, 0};
  std::unique_ptr<TZelmarColorRGBPersistent> FSkyTopColorPersistent, FSkyEquatorColorPersistent,
      FGroundBottomColorPersistent, FGroundEquatorColorPersistent;
  std::unique_ptr<TZelmarVector4RotationPersistent> FRotationPersistent;
};

class TZelmarFog : public TZelmarComponent {
  ZELMAR_PUBLISHED(TZelmarFog, TZelmarComponent)
public:
  explicit TZelmarFog(TComponent *AOwner);
  ~TZelmarFog() override;
  static void PublishProperties(TPropertyBuilder<TZelmarFog> &P);

  TVector3 Color() const { return FColor; }
  void SetColor(const TVector3 &Value);
  TFogType FogType() const { return FFogType; }
  void SetFogType(TFogType Value);
  Single VisibilityRange() const { return FVisibilityRange; }
  void SetVisibilityRange(Single Value);
  TZelmarColorRGBPersistent *ColorPersistent() const { return FColorPersistent.get(); }

  /* The private node (owned): the viewport's global fog. */
  TFogNode *FogNode() const { return FFogNode; }

  TPropertySections PropertySections(const std::string &PropertyName) const override;

private:
  void UpdateFogNode();

  TFogNode *FFogNode = nullptr;
  TVector3 FColor{0.5f, 0.5f, 0.5f};
  TFogType FFogType = ftExponential;
  Single FVisibilityRange = 100;
  std::unique_ptr<TZelmarColorRGBPersistent> FColorPersistent;
};

/* Registers both classes as serialisable components ("Background", "Fog"). */
void RegisterBackgroundAndFogComponents();

} // namespace zelmar
