/*
 * Gives light nodes their fields, fills light instances during scene traversal and derives the
 * camera-like views and matrices used to project shadows. Each CreateFieldsAndEvents calls its
 * parent first and then adds its own fields, which the accessors read with Value() and write with
 * Send(). Traversal stores the light's transformation and, depending on Scope(), adds an instance
 * to the traverse state; CreateLightInstance resets that instance and UpdateLightInstance fills it
 * level by level. The projection code in the punctual class is shared: it asks subclasses for a
 * local location and direction, takes them to world space through WorldTransform() and builds an
 * orthonormal view from them.
 */
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/math/boxes.h"
#include "engine/math/projection.h"
#include "engine/math/vectors.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/fields/x3d_events_engine.h"
#include "engine/math/vectors_generic.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_abstract.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"

namespace zelmar {

// The parent named in each entry matches the parent calls made by the methods below. Directional
// and positional lights are siblings under the punctual class, and point lights derive from the
// positional one.
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractLightNode, TAbstractChildNode, "X3DLightNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractPunctualLightNode, TAbstractLightNode, "X3DPunctualLightNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractDirectionalLightNode, TAbstractPunctualLightNode,
                                    "X3DDirectionalLightNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractPositionalLightNode, TAbstractPunctualLightNode,
                                    "X3DPositionalLightNode")
ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(TAbstractPointLightNode, TAbstractPositionalLightNode,
                                    "X3DPointLightNode")

void TAbstractLightNode::CreateFieldsAndEvents()
{
  TAbstractChildNode::CreateFieldsAndEvents();
  // The change kind passed with a field tells the scene how much to refresh after an edit, so a
  // new field needs one that covers everything computed from it. The intensity fields are also
  // wrapped as nonnegative.
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdAmbientIntensity, "ambientIntensity",
      X3DNonnegativeField(X3DFieldWithChange(new TSFFloat(&N, true, Name, 0), chVisibleNonGeometry)));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdColor, "color",
      X3DFieldWithChange(new TSFColor(&N, true, Name, TVector3(1, 1, 1)), chVisibleNonGeometry));
  // Changing this value alters what Scope() returns, and so whether traversal adds the light to
  // the state. That reaches further than the light's look, hence chEverything and not
  // chVisibleNonGeometry.
  ZELMAR_X3D_FIELD_ON_REQUEST(FdGlobal, "global",
                              X3DFieldWithChange(new TSFBool(&N, true, Name, false), chEverything));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdIntensity, "intensity",
      X3DNonnegativeField(X3DFieldWithChange(new TSFFloat(&N, true, Name, 1), chVisibleNonGeometry)));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdOn, "on",
                              X3DFieldWithChange(new TSFBool(&N, true, Name, true), chVisibleNonGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdShadows, "shadows",
                              X3DFieldWithChange(new TSFBool(&N, true, Name, false), chShadowMaps));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdShadowIntensity, "shadowIntensity",
      X3DNonnegativeField(X3DFieldWithChange(new TSFFloat(&N, true, Name, 1), chVisibleNonGeometry)));
  FdEffects = AddField(new TMFNode(this, false, ZELMAR_X3D_NAME("effects"),
                                   ZELMAR_X3D_NODE_CLASSES(TEffectNode::StaticClass())),
                       chEverything);
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdShadowVolumes, "shadowVolumes",
      X3DFieldWithChange(new TSFBool(&N, true, Name, false), chLightForShadowVolumes));
}

Single TAbstractLightNode::AmbientIntensity() const
{
  return FdAmbientIntensity->Value();
}

void TAbstractLightNode::SetAmbientIntensity(Single Value)
{
  FdAmbientIntensity->Send(Value);
}

TVector3 TAbstractLightNode::Color() const
{
  return FdColor->Value();
}

void TAbstractLightNode::SetColor(const TVector3 &Value)
{
  FdColor->Send(Value);
}

bool TAbstractLightNode::Global() const
{
  return FdGlobal->Value();
}

void TAbstractLightNode::SetGlobal(bool Value)
{
  FdGlobal->Send(Value);
}

Single TAbstractLightNode::Intensity() const
{
  return FdIntensity->Value();
}

void TAbstractLightNode::SetIntensity(Single Value)
{
  FdIntensity->Send(Value);
}

bool TAbstractLightNode::On() const
{
  return FdOn->Value();
}

void TAbstractLightNode::SetOn(bool Value)
{
  FdOn->Send(Value);
}

bool TAbstractLightNode::Shadows() const
{
  return FdShadows->Value();
}

void TAbstractLightNode::SetShadows(bool Value)
{
  FdShadows->Send(Value);
}

Single TAbstractLightNode::ShadowIntensity() const
{
  return FdShadowIntensity->Value();
}

void TAbstractLightNode::SetShadowIntensity(Single Value)
{
  FdShadowIntensity->Send(Value);
}

void TAbstractLightNode::SetEffects(std::span<TX3DNode *const> Value)
{
  FdEffects->SendArray(Value);
}

bool TAbstractLightNode::ShadowVolumes() const
{
  return FdShadowVolumes->Value();
}

void TAbstractLightNode::SetShadowVolumes(bool Value)
{
  FdShadowVolumes->Send(Value);
}

// Reports the fields treated as extensions, parent fields first. The field pointers are
// dereferenced, so CreateFieldsAndEvents must have run. A new extension field has to be added here
// as well as there.
void TAbstractLightNode::ListUsedExtensions(TZelmarStringList &List) const
{
  TAbstractChildNode::ListUsedExtensions(List);
  ListExtensionField(List, *FdEffects);
  ListExtensionField(List, *FdShadowVolumes);
}

// Initialises the stored transformation so that it has a defined value before the first traversal
// replaces it in BeforeTraverse.
void TAbstractLightNode::AfterCreate()
{
  TAbstractChildNode::AfterCreate();
  FTraversedTransformation.Init();
}

// Sets the part common to all light kinds. Overrides call this first because they read
// Instance.Transform and Instance.TransformScale to place their own location, direction or radius.
void TAbstractLightNode::UpdateLightInstance(TLightInstance &Instance, const TTransformation &Transformation)
{
  Instance.Transform = Transformation.Transform;
  Instance.TransformScale = Transformation.Scale;
}

// Builds a complete instance for this light. The reset has to come first: done after
// UpdateLightInstance it would wipe the transform and the values that subclasses add.
void TAbstractLightNode::CreateLightInstance(TLightInstance &Instance, const TTransformation &Transformation)
{
  Instance = TLightInstance{};
  Instance.Node = this;
  // The values filled in next come from the given Transformation alone, without the scene's own
  // world transformation that WorldTransform() applies, so they must not be marked as world
  // coordinates.
  Instance.WorldCoordinates = false;
  UpdateLightInstance(Instance, Transformation);
}

// Adds a local light to the state it is given, using that state's transformation. A global light
// adds nothing here, nor in DuringTraverse.
void TAbstractLightNode::GroupBeforeTraverse(TX3DGraphTraverseState &State, bool &SensorListStarted)
{
  TAbstractChildNode::GroupBeforeTraverse(State, SensorListStarted);
  if (Scope() == lsLocal) {
    TLightInstance Instance;
    CreateLightInstance(Instance, State.Transformation);
    State.AddLight(Instance);
  }
}

// Keeps the transformation in force where the node sits in the graph. Each traversal overwrites
// it, so a node reached by several paths holds the one from the last visit.
void TAbstractLightNode::BeforeTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TAbstractChildNode::BeforeTraverse(StateStack);
  FTraversedTransformation = StateStack.Top().Transformation;
}

// Handles the lsLocalVRML1 scope, where the light is added to the top state when the traversal
// reaches the node itself and not through GroupBeforeTraverse. The two scopes are distinct values,
// so a light is not added by both methods.
void TAbstractLightNode::DuringTraverse(TX3DGraphTraverseStateStack &StateStack)
{
  TAbstractChildNode::DuringTraverse(StateStack);
  if (Scope() == lsLocalVRML1) {
    TX3DGraphTraverseState &Top = StateStack.Top();
    TLightInstance Instance;
    CreateLightInstance(Instance, Top.Transformation);
    Top.AddLight(Instance);
  }
}

// Yields lsGlobal or lsLocal only. The branch for lsLocalVRML1 in DuringTraverse is reached when a
// subclass supplies that scope itself.
TLightScope TAbstractLightNode::Scope() const
{
  return Global() ? lsGlobal : lsLocal;
}

void TAbstractPunctualLightNode::CreateFieldsAndEvents()
{
  TAbstractLightNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdShadowVolumesMain, "shadowVolumesMain",
      X3DFieldWithChange(new TSFBool(&N, true, Name, false), chLightForShadowVolumes));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdShowProxyGeometry, "showProxyGeometry",
                              X3DFieldWithChange(new TSFBool(&N, true, Name, false), chVisibleNonGeometry));
  // For projectionNear, projectionFar and up, the zero default means "not set". ProjectionNearFar
  // and ProjectionView put working values in its place, while the plain getters return the stored
  // zero.
  ZELMAR_X3D_FIELD_ON_REQUEST(FdProjectionNear, "projectionNear",
                              X3DFieldWithChange(new TSFFloat(&N, true, Name, 0), chVisibleGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(FdProjectionFar, "projectionFar",
                              X3DFieldWithChange(new TSFFloat(&N, true, Name, 0), chVisibleGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdUp, "up", X3DFieldWithChange(new TSFVec3f(&N, true, Name, TVector3(0, 0, 0)), chVisibleGeometry));
  FdDefaultShadowMap = AddField(new TSFNode(this, false, ZELMAR_X3D_NAME("defaultShadowMap"),
                                            ZELMAR_X3D_NODE_CLASSES(TGeneratedShadowMapNode::StaticClass())),
                                chEverything);
}

bool TAbstractPunctualLightNode::ShadowVolumesMain() const
{
  return FdShadowVolumesMain->Value();
}

void TAbstractPunctualLightNode::SetShadowVolumesMain(bool Value)
{
  FdShadowVolumesMain->Send(Value);
}

bool TAbstractPunctualLightNode::ShowProxyGeometry() const
{
  return FdShowProxyGeometry->Value();
}

void TAbstractPunctualLightNode::SetShowProxyGeometry(bool Value)
{
  FdShowProxyGeometry->Send(Value);
}

Single TAbstractPunctualLightNode::ProjectionNear() const
{
  return FdProjectionNear->Value();
}

void TAbstractPunctualLightNode::SetProjectionNear(Single Value)
{
  FdProjectionNear->Send(Value);
}

Single TAbstractPunctualLightNode::ProjectionFar() const
{
  return FdProjectionFar->Value();
}

void TAbstractPunctualLightNode::SetProjectionFar(Single Value)
{
  FdProjectionFar->Send(Value);
}

TVector3 TAbstractPunctualLightNode::Up() const
{
  return FdUp->Value();
}

void TAbstractPunctualLightNode::SetUp(const TVector3 &Value)
{
  FdUp->Send(Value);
}

// The result is null when the field is empty or holds a node of another class, so callers must
// check it.
TGeneratedShadowMapNode *TAbstractPunctualLightNode::DefaultShadowMap() const
{
  return dynamic_cast<TGeneratedShadowMapNode *>(FdDefaultShadowMap->Value());
}

void TAbstractPunctualLightNode::SetDefaultShadowMap(TGeneratedShadowMapNode *Value)
{
  FdDefaultShadowMap->Send(Value);
}

void TAbstractPunctualLightNode::ListUsedExtensions(TZelmarStringList &List) const
{
  TAbstractLightNode::ListUsedExtensions(List);
  ListExtensionField(List, *FdShadowVolumesMain);
  ListExtensionField(List, *FdShowProxyGeometry);
  ListExtensionField(List, *FdProjectionNear);
  ListExtensionField(List, *FdProjectionFar);
  ListExtensionField(List, *FdUp);
  ListExtensionField(List, *FdDefaultShadowMap);
}

// Neutral default for lights without a location. Subclasses override it together with its setter,
// mapping both to the field that holds their position.
TVector3 TAbstractPunctualLightNode::ProjectionLocationLocal() const
{
  return TVector3(0, 0, 0);
}

// Ignores the value, as there is no field at this level to store it. SetProjectionWorldLocation
// therefore has no effect on a class that does not override this setter; the direction setter
// below behaves the same way.
void TAbstractPunctualLightNode::SetProjectionLocationLocal(const TVector3 &) {}

TVector3 TAbstractPunctualLightNode::ProjectionDirectionLocal() const
{
  return TVector3(0, 0, 0);
}

void TAbstractPunctualLightNode::SetProjectionDirectionLocal(const TVector3 &) {}

TMatrix4 TAbstractPunctualLightNode::ProjectionMatrix() const
{
  return TMatrix4::Identity();
}

TMatrix4 TAbstractPunctualLightNode::ModelviewMatrix() const
{
  return TMatrix4::Identity();
}

TMatrix4 TAbstractPunctualLightNode::ModelviewRotationMatrix() const
{
  return TMatrix4::Identity();
}

// There is no sensible default for these distances, so a subclass must override this before it is
// called.
void TAbstractPunctualLightNode::Box3DDistances(const TBox3D &, Single &, Single &) const
{
  RaiseAbstract("Box3DDistances");
}

// No return statement follows the call, so this relies on RaiseAbstract never coming back.
TVector4 TAbstractPunctualLightNode::HomogeneousPosition() const
{
  RaiseAbstract("HomogeneousPosition");
}

// Maps the light's local coordinates to the world. The matrices apply from right to left: first
// the transformation met in traversal, then the scene's own. Without a scene, or when the scene
// cannot supply its transformation, it warns and returns only the traversal part, which is then
// relative to the scene.
TMatrix4 TAbstractPunctualLightNode::WorldTransform() const
{
  TMatrix4 World, WorldInverse;
  if (Scene() && Scene()->WorldTransformation(World, WorldInverse))
    return World * TraversedTransformation().Transform;
  WriteWarningOnce(
      FWarnedWorldTransform,
      DescriptiveName() +
          " does not know the world transformation, results (like shadow maps) may be incorrect");
  return TraversedTransformation().Transform;
}

// Inverse of WorldTransform(), so the factors appear in the opposite order: the world part is
// undone first, then the traversal part. It must stay in step with WorldTransform(), including the
// fallback, or the world setters and getters would no longer match. Both methods pass the same
// warning flag.
TMatrix4 TAbstractPunctualLightNode::WorldInverseTransform() const
{
  TMatrix4 World, WorldInverse;
  if (Scene() && Scene()->WorldTransformation(World, WorldInverse))
    return TraversedTransformation().InverseTransform * WorldInverse;
  WriteWarningOnce(
      FWarnedWorldTransform,
      DescriptiveName() +
          " does not know the world transformation, results (like shadow maps) may be incorrect");
  return TraversedTransformation().InverseTransform;
}

TVector3 TAbstractPunctualLightNode::ProjectionWorldLocation() const
{
  return WorldTransform().MultPoint(ProjectionLocationLocal());
}

// Converts to local coordinates and stores through the virtual setter. The result depends on the
// transformation kept from the last traversal, so moving a parent afterwards also moves the light
// away from the requested world position.
void TAbstractPunctualLightNode::SetProjectionWorldLocation(const TVector3 &Value)
{
  SetProjectionLocationLocal(WorldInverseTransform().MultPoint(Value));
}

TVector3 TAbstractPunctualLightNode::ProjectionWorldDirection() const
{
  return WorldTransform().MultDirection(ProjectionDirectionLocal());
}

void TAbstractPunctualLightNode::SetProjectionWorldDirection(const TVector3 &Value)
{
  SetProjectionDirectionLocal(WorldInverseTransform().MultDirection(Value));
}

namespace {

/* V normalised; left as it is when its length is exactly 0. */
TVector3 NormalizedOrZero(const TVector3 &V)
{
  const Single Length = V.Length();
  return Length == 0 ? V : V / Length;
}

} // namespace

// Computes the world-space view from the light: position, and a direction, side and up that are
// unit length and mutually perpendicular. With direction (0, 0, -1) and up unset, side becomes (1,
// 0, 0) and up (0, 1, 0). If the direction is zero, side and up end as zero too, with no division
// by zero.
void TAbstractPunctualLightNode::ProjectionView(TVector3 &Position, TVector3 &Direction, TVector3 &Side,
                                                TVector3 &Up) const
{
  Position = ProjectionWorldLocation();
  Direction = ProjectionWorldDirection();
  // The parameter Up hides the method of the same name, so the field is read directly. The
  // fallback to the Y axis is chosen before the transform, which makes it the light's local Y axis
  // and not the world's.
  Up = FdUp->Value();
  if (TVector3::PerfectlyEquals(Up, TVector3(0, 0, 0)))
    Up = TVector3(0, 1, 0);
  Up = WorldTransform().MultDirection(Up);
  // Parallel vectors have a zero cross product, which would leave no side vector. This happens,
  // for example, when an untransformed light points straight down along (0, -1, 0) with the
  // default up.
  if (VectorsParallel(Up, Direction))
    Up = AnyOrthogonalVector(Direction);
  Side = NormalizedOrZero(TVector3::CrossProduct(Direction, Up));
  Direction = NormalizedOrZero(Direction);
  // Recomputed because the up vector so far need not be perpendicular to the direction. Side and
  // direction are already unit length and perpendicular, so the product needs no normalising, but
  // this line must stay after both.
  Up = TVector3::CrossProduct(Side, Direction);
}

TViewVectors TAbstractPunctualLightNode::ProjectionViewVectors() const
{
  TVector3 Position, Direction, Side, Up;
  ProjectionView(Position, Direction, Side, Up);
  return TViewVectors{Position, Direction, Up};
}

// The modelview matrix is on the right, so it is applied first: world points go to the light's
// view and are then projected.
TMatrix4 TAbstractPunctualLightNode::ViewProjectionMatrix() const
{
  return ProjectionMatrix() * ModelviewMatrix();
}

TMatrix4 TAbstractPunctualLightNode::ProjectionViewMatrix() const
{
  TVector3 Position, Direction, Side, Up;
  ProjectionView(Position, Direction, Side, Up);
  // Moves the light's position to the origin before rotating. With the factors swapped, the
  // rotation would turn points around the world origin and not around the light.
  return FastLookDirMatrix(Direction, Up) * TranslationMatrix(-Position);
}

// Same orientation as ProjectionViewMatrix without the translation, for uses where the light's
// position must not matter.
TMatrix4 TAbstractPunctualLightNode::ProjectionViewRotationMatrix() const
{
  TVector3 Position, Direction, Side, Up;
  ProjectionView(Position, Direction, Side, Up);
  return FastLookDirMatrix(Direction, Up);
}

// Gives the distances to project with, replacing each stored 0 on its own. Fields of 0 and 50 give
// 1 and 50; two zeros give 1 and 100. Use this and not the plain getters when building a
// projection.
void TAbstractPunctualLightNode::ProjectionNearFar(Single &Near, Single &Far) const
{
  Near = ProjectionNear();
  if (Near == 0)
    Near = 1;
  Far = ProjectionFar();
  if (Far == 0)
    Far = 100;
}

void TAbstractDirectionalLightNode::CreateFieldsAndEvents()
{
  TAbstractPunctualLightNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdDirection, "direction",
      X3DFieldWithChange(new TSFVec3f(&N, true, Name, TVector3(0, 0, -1)), chLightLocationDirection));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdProjectionRectangle, "projectionRectangle",
      X3DFieldWithChange(new TSFVec4f(&N, true, Name, TVector4(0, 0, 0, 0)), chVisibleGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdProjectionLocation, "projectionLocation",
      X3DFieldWithChange(new TSFVec3f(&N, true, Name, TVector3(0, 0, 0)), chVisibleGeometry));
}

TVector3 TAbstractDirectionalLightNode::Direction() const
{
  return FdDirection->Value();
}

void TAbstractDirectionalLightNode::SetDirection(const TVector3 &Value)
{
  FdDirection->Send(Value);
}

TVector4 TAbstractDirectionalLightNode::ProjectionRectangle() const
{
  return FdProjectionRectangle->Value();
}

void TAbstractDirectionalLightNode::SetProjectionRectangle(const TVector4 &Value)
{
  FdProjectionRectangle->Send(Value);
}

TVector3 TAbstractDirectionalLightNode::ProjectionLocation() const
{
  return FdProjectionLocation->Value();
}

void TAbstractDirectionalLightNode::SetProjectionLocation(const TVector3 &Value)
{
  FdProjectionLocation->Send(Value);
}

void TAbstractDirectionalLightNode::ListUsedExtensions(TZelmarStringList &List) const
{
  TAbstractPunctualLightNode::ListUsedExtensions(List);
  ListExtensionField(List, *FdProjectionRectangle);
  ListExtensionField(List, *FdProjectionLocation);
}

// Takes the direction through the instance's transform, which the parent call has just set.
// Normalising removes the effect of scaling: under a uniform scale of 3, (0, 0, -1) becomes (0, 0,
// -3) and then (0, 0, -1) again.
void TAbstractDirectionalLightNode::UpdateLightInstance(TLightInstance &Instance,
                                                        const TTransformation &Transformation)
{
  TAbstractPunctualLightNode::UpdateLightInstance(Instance, Transformation);
  Instance.Direction = Instance.Transform.MultDirection(Direction()).Normalize();
}

TVector3 TAbstractDirectionalLightNode::ProjectionLocationLocal() const
{
  return ProjectionLocation();
}

void TAbstractDirectionalLightNode::SetProjectionLocationLocal(const TVector3 &Value)
{
  SetProjectionLocation(Value);
}

TVector3 TAbstractDirectionalLightNode::ProjectionDirectionLocal() const
{
  return Direction();
}

void TAbstractDirectionalLightNode::SetProjectionDirectionLocal(const TVector3 &Value)
{
  SetDirection(Value);
}

// Orthographic, since the rays of a directional light are parallel. An all-zero rectangle counts
// as unset and becomes one reaching 10 units to each side of the axis.
TMatrix4 TAbstractDirectionalLightNode::ProjectionMatrix() const
{
  Single Near, Far;
  ProjectionNearFar(Near, Far);
  TVector4 R = ProjectionRectangle();
  if (TVector4::PerfectlyEquals(R, TVector4(0, 0, 0, 0)))
    R = TVector4(-10, -10, 10, 10);
  // The rectangle stores its two minimums first and then its two maximums, while the call takes
  // them in pairs by axis. The default (-10, -10, 10, 10) is thus passed as -10, 10, -10, 10.
  return OrthoProjectionMatrix(R.X, R.Z, R.Y, R.W, Near, Far);
}

TMatrix4 TAbstractDirectionalLightNode::ModelviewMatrix() const
{
  return ProjectionViewMatrix();
}

TMatrix4 TAbstractDirectionalLightNode::ModelviewRotationMatrix() const
{
  return ProjectionViewRotationMatrix();
}

// Measures along the light's direction, starting from its projection location. Both are in world
// space, so the box has to be in world coordinates as well.
void TAbstractDirectionalLightNode::Box3DDistances(const TBox3D &Box, Single &MinDistance,
                                                   Single &MaxDistance) const
{
  Box.DirectionDistances(ProjectionWorldLocation(), ProjectionWorldDirection(), MinDistance, MaxDistance);
}

// The fourth component 0 marks a point at infinity, and the negated direction points back towards
// the light. The value is in the light's local coordinates and keeps the length of the direction
// field.
TVector4 TAbstractDirectionalLightNode::HomogeneousPosition() const
{
  const TVector3 D = Direction();
  return TVector4(-D.X, -D.Y, -D.Z, 0);
}

void TAbstractPositionalLightNode::CreateFieldsAndEvents()
{
  TAbstractPunctualLightNode::CreateFieldsAndEvents();
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdAttenuation, "attenuation",
      X3DFieldWithChange(new TSFVec3f(&N, true, Name, TVector3(1, 0, 0)), chVisibleNonGeometry));
  ZELMAR_X3D_FIELD_ON_REQUEST(
      FdLocation, "location",
      X3DFieldWithChange(new TSFVec3f(&N, true, Name, TVector3(0, 0, 0)), chLightLocationDirection));
  // Not wrapped as nonnegative, unlike the intensity fields, because HasRadius() gives a negative
  // radius a meaning of its own.
  ZELMAR_X3D_FIELD_ON_REQUEST(FdRadius, "radius",
                              X3DFieldWithChange(new TSFFloat(&N, true, Name, 100), chLightInstanceProperty));
}

TVector3 TAbstractPositionalLightNode::Attenuation() const
{
  return FdAttenuation->Value();
}

void TAbstractPositionalLightNode::SetAttenuation(const TVector3 &Value)
{
  FdAttenuation->Send(Value);
}

TVector3 TAbstractPositionalLightNode::Location() const
{
  return FdLocation->Value();
}

void TAbstractPositionalLightNode::SetLocation(const TVector3 &Value)
{
  FdLocation->Send(Value);
}

Single TAbstractPositionalLightNode::Radius() const
{
  return FdRadius->Value();
}

void TAbstractPositionalLightNode::SetRadius(Single Value)
{
  FdRadius->Send(Value);
}

// A negative radius means there is none. Zero still counts as a radius.
bool TAbstractPositionalLightNode::HasRadius() const
{
  return FdRadius->Value() >= 0;
}

// Tells whether the attenuation varies with distance. For (2, 0, 0) this is false while
// IsAttenuated() is true, as the light is halved equally everywhere.
bool TAbstractPositionalLightNode::HasDistanceAttenuation() const
{
  const TVector3 A = Attenuation();
  return A.Y != 0 || A.Z != 0;
}

// Both excluded vectors make AttenuationFactor() return 1 at any distance: (1, 0, 0) divides by 1,
// and (0, 0, 0) has its zero divisor raised to 1.
bool TAbstractPositionalLightNode::IsAttenuated() const
{
  const TVector3 A = Attenuation();
  return !(TVector3::PerfectlyEquals(A, TVector3(1, 0, 0)) ||
           TVector3::PerfectlyEquals(A, TVector3(0, 0, 0)));
}

// Returns the reciprocal of X + Y * d + Z * d * d. For (1, 0, 0.5) at distance 2 the divisor is 1
// + 0 + 2 = 3, giving one third; for (0, 0, 1) at distance 0.5 it is 0.25, raised to 1.
Single TAbstractPositionalLightNode::AttenuationFactor(Single Distance) const
{
  const TVector3 A = Attenuation();
  // Leaving out the distance terms when both are zero also keeps an infinite distance from
  // producing NaN through 0 times infinity.
  Single Divisor = HasDistanceAttenuation() ? A.X + A.Y * Distance + A.Z * Distance * Distance : A.X;
  // Not above 1 (NaN included) counts as 1, so the factor never exceeds 1.
  if (!(Divisor > 1))
    Divisor = 1;
  return 1 / Divisor;
}

void TAbstractPositionalLightNode::UpdateLightInstance(TLightInstance &Instance,
                                                       const TTransformation &Transformation)
{
  TAbstractPunctualLightNode::UpdateLightInstance(Instance, Transformation);
  Instance.Location = Instance.Transform.MultPoint(Location());
  // The radius is a length in local units, so it is scaled along with the location: 100 under a
  // scale of 2 becomes 200. A positive scale keeps the sign, so a negative radius remains
  // recognisable.
  Instance.Radius = Radius() * Instance.TransformScale;
}

TVector3 TAbstractPositionalLightNode::ProjectionLocationLocal() const
{
  return Location();
}

void TAbstractPositionalLightNode::SetProjectionLocationLocal(const TVector3 &Value)
{
  SetLocation(Value);
}

// A point light shines in every direction, so distances are taken from its world position to the
// box corners and not along an axis. The box must be in world coordinates.
void TAbstractPointLightNode::Box3DDistances(const TBox3D &Box, Single &MinDistance,
                                             Single &MaxDistance) const
{
  Box.CornerDistances(ProjectionWorldLocation(), MinDistance, MaxDistance);
}

// The fourth component 1 marks an ordinary position, in contrast to the 0 of directional lights,
// so a matrix that translates will move it. The location is the local one, before any
// transformation.
TVector4 TAbstractPointLightNode::HomogeneousPosition() const
{
  const TVector3 L = Location();
  return TVector4(L.X, L.Y, L.Z, 1);
}

} // namespace zelmar
