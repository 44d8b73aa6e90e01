/*
 * Implements light components that each keep one X3D light node inside a private scene, so the
 * light moves with its transform. The abstract base builds the scene, an empty root and, in the
 * editor, a gizmo; a concrete constructor then creates its node, attaches it with SetLightNode and
 * SetPunctualLightNode and copies its initial field values into it. From then on each setter
 * stores the value and forwards it to the node, so the two stay equal. The spot light also redraws
 * its gizmo cone when the cut-off angle changes.
 */
#include "engine/render/light_components.h"

#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/persistent_vectors.h"
#include "engine/base/exceptions.h"
#include "engine/files/serializable_components.h"
#include "engine/render/editor_gizmo.h"
#include "engine/render/renderable_scene.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"

namespace zelmar {

// Each edge goes from the origin through a point at depth 10 and is then scaled to length 10. For
// an angle of 0.7853982 (45 degrees) A is 10 and Scale is 10 / sqrt(200), about 0.707, so the
// first edge ends near (0, 7.07, -7.07). At angle 0 all four edges coincide on (0, 0, -10).
void SpotLightConeLinePoints(Single CutOffAngle, TVector3 (&Points)[8])
{
  const Single A = static_cast<Single>(10.0L * std::tan(static_cast<long double>(CutOffAngle)));
  const TVector3 Edges[4] = {{0, A, -10}, {0, -A, -10}, {A, 0, -10}, {-A, 0, -10}};
  // All four edge points lie at the same distance from the origin, sqrt(A * A + 100), so one
  // factor serves them all.
  const Single Scale = 10 / std::sqrt(A * A + 100);
  for (int I = 0; I < 4; ++I) {
    // A line set drawing pairs needs its own start point for each segment, hence the repeated
    // origin.
    Points[2 * I] = TVector3(0, 0, 0);
    Points[2 * I + 1] = Edges[I] * Scale;
  }
}

// TZelmarAbstractLight ----------------------------------------------------------------

TZelmarAbstractLight::TZelmarAbstractLight(TComponent *AOwner) : TZelmarTransform(AOwner)
{
  // The scene has no owner component, so the destructor has to delete it.
  FScene = new TZelmarScene(nullptr);
  FScene->MarkTransient();
  FScene->SetCastGlobalLights(true);
  Add(FScene);
  FRootNode = TX3DRootNode::Create();
  // The root is loaded while still empty; the concrete light adds its node to the loaded graph
  // later through SetLightNode.
  FScene->Load(FRootNode, true);
  // Inside the editor a gizmo that keeps its size whatever the parents' scale; the
  // concrete lights give it its icon and lines.
  FGizmo = CreateEditorGizmo(*this, "");
  // CreateEditorGizmo gives no gizmo outside the editor, so each use of FGizmo needs this test.
  if (FGizmo != nullptr)
    FGizmo->SetIgnoreParentScale(true);
}

void TZelmarAbstractLight::SetGizmoIcon(const std::string &IconPath)
{
  // IconPath is appended as it is, so EditorDataUrl has to end with its own separator. With an
  // empty URL the image is left unset.
  if (FGizmo != nullptr && !EditorDataUrl().empty())
    FGizmo->SetImageUrl(EditorDataUrl() + IconPath);
}

TZelmarAbstractLight::~TZelmarAbstractLight()
{
  if (FScene != nullptr) {
    Remove(FScene);
    delete FScene; // never owned by a component: the light is its only holder (it frees the graph)
    FScene = nullptr;
  }
  // The root and the light node went with the scene, so these pointers would dangle.
  FRootNode = nullptr;
  FLightNode = nullptr;
}

TPropertySections TZelmarAbstractLight::PropertySections(const std::string &PropertyName) const
{
  // An empty set of sections is what hides a property; names not handled here go on to the base
  // class.
  if (PropertyName == "CastShadows" || PropertyName == "RenderLayer")
    return {};
  return TZelmarTransform::PropertySections(PropertyName);
}

// Changes only the graph and FLightNode. A punctual light keeps a second, typed pointer to the
// same node, so its subclass must also call SetPunctualLightNode.
void TZelmarAbstractLight::SetLightNode(TAbstractLightNode *Node)
{
  // Setting the same node again would otherwise remove it from the root and add it back.
  if (FLightNode == Node)
    return;
  if (FLightNode != nullptr)
    FRootNode->RemoveChildren(FLightNode);
  FLightNode = Node;
  if (FLightNode != nullptr)
    FRootNode->AddChildren(FLightNode);
}

// The effects go straight to the current node and are not remembered here, so a node set later
// does not receive them.
void TZelmarAbstractLight::SetEffects(std::span<TX3DNode *const> Effects)
{
  if (FLightNode != nullptr)
    FLightNode->SetEffects(Effects);
}

TX3DNode *TZelmarAbstractLight::InternalBuildNodeInside()
{
  // Copies just the light node, without the private root around it.
  return FLightNode != nullptr ? FLightNode->DeepCopy() : nullptr;
}

// TZelmarPunctualLight ----------------------------------------------------------------

TZelmarPunctualLight::TZelmarPunctualLight(TComponent *AOwner) : TZelmarAbstractLight(AOwner) {}

void TZelmarPunctualLight::PublishProperties(TPropertyBuilder<TZelmarPunctualLight> &P)
{
  using T = TZelmarPunctualLight;
  P.Property("Shadows", &T::Shadows, &T::SetShadows).Default(false);
}

TPropertySections TZelmarPunctualLight::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Shadows")
    return {psBasic};
  return TZelmarAbstractLight::PropertySections(PropertyName);
}

// Both node fields are switched together. Without a node only the flag is stored; the concrete
// lights set their node in the constructor, so later calls reach it.
void TZelmarPunctualLight::SetShadows(bool Value)
{
  if (FShadows == Value)
    return;
  FShadows = Value;
  if (FPunctualLightNode != nullptr) {
    FPunctualLightNode->SetShadowVolumesMain(Value);
    FPunctualLightNode->SetShadowVolumes(Value);
  }
}

// TZelmarPointLight -------------------------------------------------------------------

TZelmarPointLight::TZelmarPointLight(TComponent *AOwner) : TZelmarPunctualLight(AOwner)
{
  // The node has to exist before the setters of this class can run, because they use it without a
  // null test.
  FPointLightNode = TPointLightNode::Create();
  SetLightNode(FPointLightNode);
  SetPunctualLightNode(FPointLightNode);
  // The values go to the node directly: SetColor and the other setters of this class would compare
  // the fields with themselves and return early.
  FPointLightNode->SetColor(FColor);
  FPointLightNode->SetAttenuation(FAttenuation);
  FPointLightNode->SetIntensity(FIntensity);
  FPointLightNode->SetRadius(FRadius);
  SetGizmoIcon("gizmos/light/light_point.png");
  using T = TZelmarPointLight;
  // The wrappers call this light's getters and setters. They are held by unique_ptr, so the light
  // frees them itself.
  FColorPersistent = UnownedPersistentWrapper<TZelmarColorRGBPersistent, &T::Color, &T::SetColor>(this);
  FAttenuationPersistent =
      UnownedPersistentWrapper<TZelmarVector3Persistent, &T::Attenuation, &T::SetAttenuation>(this);
}

// Defined here because the header only declares the wrapper types, and unique_ptr needs the
// complete type to delete. The wrappers refer to this light, so they go before the base destructor
// frees the graph.
TZelmarPointLight::~TZelmarPointLight()
{
  FColorPersistent.reset();
  FAttenuationPersistent.reset();
}

void TZelmarPointLight::PublishProperties(TPropertyBuilder<TZelmarPointLight> &P)
{
  using T = TZelmarPointLight;
  // These defaults repeat the initial values of FIntensity and FRadius in the header; change them
  // together.
  P.Property("Intensity", &T::Intensity, &T::SetIntensity).Default(100.0f);
  P.Property("Radius", &T::Radius, &T::SetRadius).Default(100.0f);
  P.Property("ColorPersistent", &T::ColorPersistent);
  P.Property("AttenuationPersistent", &T::AttenuationPersistent);
}

TPropertySections TZelmarPointLight::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName, {"ColorPersistent", "AttenuationPersistent", "Intensity", "Radius"}))
    return {psBasic};
  return TZelmarPunctualLight::PropertySections(PropertyName);
}

void TZelmarPointLight::SetColor(const TVector3 &Value)
{
  // An exact comparison, so even the smallest difference reaches the node.
  if (TVector3::PerfectlyEquals(FColor, Value))
    return;
  FColor = Value;
  FPointLightNode->SetColor(Value);
}

void TZelmarPointLight::SetAttenuation(const TVector3 &Value)
{
  if (TVector3::PerfectlyEquals(FAttenuation, Value))
    return;
  FAttenuation = Value;
  FPointLightNode->SetAttenuation(Value);
}

void TZelmarPointLight::SetIntensity(Single Value)
{
  if (FIntensity == Value)
    return;
  FIntensity = Value;
  FPointLightNode->SetIntensity(Value);
}

void TZelmarPointLight::SetRadius(Single Value)
{
  if (FRadius == Value)
    return;
  FRadius = Value;
  FPointLightNode->SetRadius(Value);
}

// TZelmarDirectionalLight -------------------------------------------------------------

TZelmarDirectionalLight::TZelmarDirectionalLight(TComponent *AOwner) : TZelmarPunctualLight(AOwner)
{
  FDirectionalLightNode = TDirectionalLightNode::Create();
  // In X3D a directional light that is not global lights only its own group, and the private root
  // holds nothing but the light. Point and spot lights are global by default in X3D, so they need
  // no such call.
  FDirectionalLightNode->SetGlobal(true);
  SetLightNode(FDirectionalLightNode);
  SetPunctualLightNode(FDirectionalLightNode);
  FDirectionalLightNode->SetColor(FColor);
  FDirectionalLightNode->SetIntensity(FIntensity);
  SetGizmoIcon("gizmos/light/light_directional.png");
  // The line never changes afterwards: turning the component turns the gizmo with it, and no
  // property here affects its shape.
  if (Gizmo() != nullptr) {
    // One line ten times the default direction (0, 0, -1).
    TX3DRootNode *Lines = TX3DRootNode::Create();
    Lines->AddChildren(
        TInternalZelmarEditorGizmo::CreateLinesShape({TVector3(0, 0, 0), TVector3(0, 0, -10)}));
    Gizmo()->SetVisualization(Lines);
  }
  using T = TZelmarDirectionalLight;
  FColorPersistent = UnownedPersistentWrapper<TZelmarColorRGBPersistent, &T::Color, &T::SetColor>(this);
}

TZelmarDirectionalLight::~TZelmarDirectionalLight()
{
  FColorPersistent.reset();
}

// There is no radius or attenuation, since a directional light has no position from which to
// measure a distance.
void TZelmarDirectionalLight::PublishProperties(TPropertyBuilder<TZelmarDirectionalLight> &P)
{
  using T = TZelmarDirectionalLight;
  // A directional light starts at intensity 1, not 100 like the point and spot lights, whose
  // default attenuation (0, 0, 1) divides by the squared distance. At distance 10, their 100 comes
  // down to 1 as well.
  P.Property("Intensity", &T::Intensity, &T::SetIntensity).Default(1.0f);
  P.Property("ColorPersistent", &T::ColorPersistent);
}

TPropertySections TZelmarDirectionalLight::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName, {"ColorPersistent", "Intensity"}))
    return {psBasic};
  return TZelmarPunctualLight::PropertySections(PropertyName);
}

void TZelmarDirectionalLight::SetColor(const TVector3 &Value)
{
  if (TVector3::PerfectlyEquals(FColor, Value))
    return;
  FColor = Value;
  FDirectionalLightNode->SetColor(Value);
}

void TZelmarDirectionalLight::SetIntensity(Single Value)
{
  if (FIntensity == Value)
    return;
  FIntensity = Value;
  FDirectionalLightNode->SetIntensity(Value);
}

// TZelmarSpotLight --------------------------------------------------------------------

TZelmarSpotLight::TZelmarSpotLight(TComponent *AOwner) : TZelmarPunctualLight(AOwner)
{
  FSpotLightNode = TSpotLightNode::Create();
  SetLightNode(FSpotLightNode);
  SetPunctualLightNode(FSpotLightNode);
  FSpotLightNode->SetColor(FColor);
  FSpotLightNode->SetAttenuation(FAttenuation);
  FSpotLightNode->SetIntensity(FIntensity);
  FSpotLightNode->SetRadius(FRadius);
  // The initial beam width is 0.5890486 radians (33.75 degrees), three quarters of the 45 degree
  // cut-off. In X3D the light is at full strength within the beam width and fades out towards the
  // cut-off angle.
  FSpotLightNode->SetBeamWidth(FBeamWidth);
  FSpotLightNode->SetCutOffAngle(FCutOffAngle);
  SetGizmoIcon("gizmos/light/light_spot.png");
  if (Gizmo() != nullptr) {
    TX3DRootNode *Lines = TX3DRootNode::Create();
    // This call fills FGizmoLinesCoordinate, which is null until then. It must come before
    // UpdateGizmoCone, which would otherwise return without setting any points.
    Lines->AddChildren(TInternalZelmarEditorGizmo::CreateLinesShape(FGizmoLinesCoordinate));
    UpdateGizmoCone();
    Gizmo()->SetVisualization(Lines);
  }
  using T = TZelmarSpotLight;
  FColorPersistent = UnownedPersistentWrapper<TZelmarColorRGBPersistent, &T::Color, &T::SetColor>(this);
  FAttenuationPersistent =
      UnownedPersistentWrapper<TZelmarVector3Persistent, &T::Attenuation, &T::SetAttenuation>(this);
}

TZelmarSpotLight::~TZelmarSpotLight()
{
  FColorPersistent.reset();
  FAttenuationPersistent.reset();
}

void TZelmarSpotLight::PublishProperties(TPropertyBuilder<TZelmarSpotLight> &P)
{
  using T = TZelmarSpotLight;
  P.Property("Intensity", &T::Intensity, &T::SetIntensity).Default(100.0f);
  P.Property("Radius", &T::Radius, &T::SetRadius).Default(100.0f);
  // Both angles are published in radians, and their defaults repeat the header's initial values.
  P.Property("BeamWidth", &T::BeamWidth, &T::SetBeamWidth).Default(0.5890486f);
  P.Property("CutOffAngle", &T::CutOffAngle, &T::SetCutOffAngle).Default(0.7853982f);
  P.Property("ColorPersistent", &T::ColorPersistent);
  P.Property("AttenuationPersistent", &T::AttenuationPersistent);
}

TPropertySections TZelmarSpotLight::PropertySections(const std::string &PropertyName) const
{
  if (PropertyNameIn(PropertyName, {"ColorPersistent", "AttenuationPersistent", "Intensity", "Radius",
                                    "BeamWidth", "CutOffAngle"}))
    return {psBasic};
  return TZelmarPunctualLight::PropertySections(PropertyName);
}

void TZelmarSpotLight::SetColor(const TVector3 &Value)
{
  if (TVector3::PerfectlyEquals(FColor, Value))
    return;
  FColor = Value;
  FSpotLightNode->SetColor(Value);
}

void TZelmarSpotLight::SetAttenuation(const TVector3 &Value)
{
  if (TVector3::PerfectlyEquals(FAttenuation, Value))
    return;
  FAttenuation = Value;
  FSpotLightNode->SetAttenuation(Value);
}

void TZelmarSpotLight::SetIntensity(Single Value)
{
  if (FIntensity == Value)
    return;
  FIntensity = Value;
  FSpotLightNode->SetIntensity(Value);
}

void TZelmarSpotLight::SetRadius(Single Value)
{
  if (FRadius == Value)
    return;
  FRadius = Value;
  FSpotLightNode->SetRadius(Value);
}

// The gizmo needs no update, because its cone is drawn from the cut-off angle alone. The value is
// passed on without comparing it to CutOffAngle.
void TZelmarSpotLight::SetBeamWidth(Single Value)
{
  if (FBeamWidth == Value)
    return;
  FBeamWidth = Value;
  FSpotLightNode->SetBeamWidth(Value);
}

void TZelmarSpotLight::SetCutOffAngle(Single Value)
{
  if (FCutOffAngle == Value)
    return;
  FCutOffAngle = Value;
  FSpotLightNode->SetCutOffAngle(Value);
  // Runs after FCutOffAngle is stored, since the cone is computed from that field.
  UpdateGizmoCone();
}

void TZelmarSpotLight::UpdateGizmoCone()
{
  // Null outside the editor, where SetCutOffAngle still calls this method.
  if (FGizmoLinesCoordinate == nullptr)
    return;
  TVector3 Points[8];
  SpotLightConeLinePoints(FCutOffAngle, Points);
  FGizmoLinesCoordinate->SetPoint(std::span<const TVector3>(Points, 8));
}

// Registers only the concrete lights; the two base classes create no light node of their own.
void RegisterLightComponents()
{
  RegisterSerializableComponent(TZelmarPointLight::StaticClassInfo(),
                                std::vector<std::string>{"Light", "Point"});
  RegisterSerializableComponent(TZelmarDirectionalLight::StaticClassInfo(),
                                std::vector<std::string>{"Light", "Directional"});
  RegisterSerializableComponent(TZelmarSpotLight::StaticClassInfo(),
                                std::vector<std::string>{"Light", "Spot"});
}

} // namespace zelmar
