#pragma once
// Light components: transforms that put one X3D light into a viewport's world, so a
// light is placed, turned and edited like any other object. Each owns a small X3D graph
// (a root holding one light node) shown by an internal TZelmarScene: a transient child
// that is never saved, with CastGlobalLights on, so the light shines on every scene of
// the world and follows the component's transformation. Published properties map one
// to one onto fields of the light node; setters do nothing when the value is unchanged
// (floating values compare exactly, vectors component-wise).
//
// Inside the editor each light also gets a design-time gizmo (an icon, and for the
// directional and spot lights a line drawing); the places where it is made are marked
// "Editor gizmo" below and in the source. Outside the editor no gizmo exists.
// Main thread only.

#include <memory>
#include <span>
#include <string>

#include "engine/math/vectors.h"
#include "engine/transform/transform.h"

namespace zelmar {

class TZelmarScene;
class TX3DRootNode;
class TX3DNode;
class TAbstractLightNode;
class TAbstractPunctualLightNode;
class TPointLightNode;
class TDirectionalLightNode;
class TSpotLightNode;
class TCoordinateNode;
class TInternalZelmarEditorGizmo;
class TZelmarColorRGBPersistent;
class TZelmarVector3Persistent;

class TZelmarAbstractLight : public TZelmarTransform {
  ZELMAR_PUBLISHED(TZelmarAbstractLight, TZelmarTransform)
public:
  explicit TZelmarAbstractLight(TComponent *AOwner);
  ~TZelmarAbstractLight() override;
  static void PublishProperties(TPropertyBuilder<TZelmarAbstractLight> &) {}
  /* Hides the inherited "CastShadows" and "RenderLayer". */
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* The internal scene showing the graph (a transient child, CastGlobalLights on). */
  TZelmarScene *Scene() const { return FScene; }
  /* Root of the private graph (owned by Scene). */
  TX3DRootNode *RootNode() const { return FRootNode; }
  /* The light node in the graph; nullptr until a subclass sets it. */
  TAbstractLightNode *LightNode() const { return FLightNode; }
  /* Puts Effects into the light node's "effects" field (nothing without a node). */
  void SetEffects(std::span<TX3DNode *const> Effects);
  /* A deep copy of the light node (the caller owns it), or nullptr without one. */
  TX3DNode *InternalBuildNodeInside() override;
  /* The design-time gizmo (owned by the light, IgnoreParentScale set, a child); made in
     the constructor only inside the editor, nullptr elsewhere. */
  TInternalZelmarEditorGizmo *Gizmo() const { return FGizmo; }

protected:
  /* Replaces the light node in the graph: the current one (if any) leaves RootNode's
     children, Node (when not nullptr) is appended. Nothing happens when Node is the
     current one. */
  void SetLightNode(TAbstractLightNode *Node);

private:
  TZelmarScene *FScene = nullptr;
  TX3DRootNode *FRootNode = nullptr;
  TAbstractLightNode *FLightNode = nullptr;
  TInternalZelmarEditorGizmo *FGizmo = nullptr;

protected:
  /* Inside the editor: the gizmo's icon is EditorDataUrl() + IconPath (when that URL is
     not empty). */
  void SetGizmoIcon(const std::string &IconPath);
};

/* A light with a position or direction that may cast shadow volumes. */
class TZelmarPunctualLight : public TZelmarAbstractLight {
  ZELMAR_PUBLISHED(TZelmarPunctualLight, TZelmarAbstractLight)
public:
  explicit TZelmarPunctualLight(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarPunctualLight> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* The main light casting shadow volumes: sets "shadowVolumesMain" and "shadowVolumes". */
  bool Shadows() const { return FShadows; }
  void SetShadows(bool Value);
  /* The same node as LightNode. */
  TAbstractPunctualLightNode *PunctualLightNode() const { return FPunctualLightNode; }

protected:
  void SetPunctualLightNode(TAbstractPunctualLightNode *Node) { FPunctualLightNode = Node; }

private:
  bool FShadows = false;
  TAbstractPunctualLightNode *FPunctualLightNode = nullptr;
};

class TZelmarPointLight : public TZelmarPunctualLight {
  ZELMAR_PUBLISHED(TZelmarPointLight, TZelmarPunctualLight)
public:
  explicit TZelmarPointLight(TComponent *AOwner);
  ~TZelmarPointLight() override;
  static void PublishProperties(TPropertyBuilder<TZelmarPointLight> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* RGB. */
  TVector3 Color() const { return FColor; }
  void SetColor(const TVector3 &Value);
  /* Constant, linear and quadratic factors. */
  TVector3 Attenuation() const { return FAttenuation; }
  void SetAttenuation(const TVector3 &Value);
  Single Intensity() const { return FIntensity; }
  void SetIntensity(Single Value);
  Single Radius() const { return FRadius; }
  void SetRadius(Single Value);
  TZelmarColorRGBPersistent *ColorPersistent() const { return FColorPersistent.get(); }
  TZelmarVector3Persistent *AttenuationPersistent() const { return FAttenuationPersistent.get(); }
  TPointLightNode *PointLightNode() const { return FPointLightNode; }

private:
  TPointLightNode *FPointLightNode = nullptr;
  TVector3 FColor{1, 1, 1};
  TVector3 FAttenuation{0, 0, 1};
  Single FIntensity = 100;
  Single FRadius = 100;
  std::unique_ptr<TZelmarColorRGBPersistent> FColorPersistent;
  std::unique_ptr<TZelmarVector3Persistent> FAttenuationPersistent;
};

/* A global DirectionalLight shining along the component's local -Z. */
class TZelmarDirectionalLight : public TZelmarPunctualLight {
  ZELMAR_PUBLISHED(TZelmarDirectionalLight, TZelmarPunctualLight)
public:
  explicit TZelmarDirectionalLight(TComponent *AOwner);
  ~TZelmarDirectionalLight() override;
  static void PublishProperties(TPropertyBuilder<TZelmarDirectionalLight> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  TVector3 Color() const { return FColor; }
  void SetColor(const TVector3 &Value);
  Single Intensity() const { return FIntensity; }
  void SetIntensity(Single Value);
  TZelmarColorRGBPersistent *ColorPersistent() const { return FColorPersistent.get(); }
  TDirectionalLightNode *DirectionalLightNode() const { return FDirectionalLightNode; }

private:
  TDirectionalLightNode *FDirectionalLightNode = nullptr;
  TVector3 FColor{1, 1, 1};
  Single FIntensity = 1;
  std::unique_ptr<TZelmarColorRGBPersistent> FColorPersistent;
};

/* A SpotLight shining along the component's local -Z. Angles are radians. */
class TZelmarSpotLight : public TZelmarPunctualLight {
  ZELMAR_PUBLISHED(TZelmarSpotLight, TZelmarPunctualLight)
public:
  explicit TZelmarSpotLight(TComponent *AOwner);
  ~TZelmarSpotLight() override;
  static void PublishProperties(TPropertyBuilder<TZelmarSpotLight> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  TVector3 Color() const { return FColor; }
  void SetColor(const TVector3 &Value);
  TVector3 Attenuation() const { return FAttenuation; }
  void SetAttenuation(const TVector3 &Value);
  Single Intensity() const { return FIntensity; }
  void SetIntensity(Single Value);
  Single Radius() const { return FRadius; }
  void SetRadius(Single Value);
  Single BeamWidth() const { return FBeamWidth; }
  void SetBeamWidth(Single Value);
  Single CutOffAngle() const { return FCutOffAngle; }
  void SetCutOffAngle(Single Value);
  TZelmarColorRGBPersistent *ColorPersistent() const { return FColorPersistent.get(); }
  TZelmarVector3Persistent *AttenuationPersistent() const { return FAttenuationPersistent.get(); }
  TSpotLightNode *SpotLightNode() const { return FSpotLightNode; }
  /* The gizmo's cone lines (nullptr outside the editor). */
  TCoordinateNode *GizmoLinesCoordinate() const { return FGizmoLinesCoordinate; }

private:
  void UpdateGizmoCone();
  TSpotLightNode *FSpotLightNode = nullptr;
  TCoordinateNode *FGizmoLinesCoordinate = nullptr;
  TVector3 FColor{1, 1, 1};
  TVector3 FAttenuation{0, 0, 1};
  Single FIntensity = 100;
  Single FRadius = 100;
  Single FBeamWidth = 0.5890486f;
  Single FCutOffAngle = 0.7853982f;
  std::unique_ptr<TZelmarColorRGBPersistent> FColorPersistent;
  std::unique_ptr<TZelmarVector3Persistent> FAttenuationPersistent;
};

/* The design-time drawing of a spot light's cone for CutOffAngle: four segments of
   length 10 from the origin along the cone's edges in local -Z, as eight points
   (origin, edge end, origin, edge end, ...) for a line set drawing pairs. The edges go
   through (0, a, -10), (0, -a, -10), (a, 0, -10), (-a, 0, -10) with a = 10 tan(angle). */
void SpotLightConeLinePoints(Single CutOffAngle, TVector3 (&Points)[8]);

/* Registers the three concrete lights as serialisable components with the caption paths
   {"Light", "Point"}, {"Light", "Directional"}, {"Light", "Spot"}, in that order. */
void RegisterLightComponents();

} // namespace zelmar
