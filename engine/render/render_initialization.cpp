/*
 * Connects the renderer to registries and hooks outside it: the editor's component list, the shape
 * triangulator, the physics tools, the camera gizmo and the application's GL context events.
 * Start-up and shutdown are a pair, so a hook installed in one needs its removal in the other.
 * Work that depends on a GL context is left to the open and close events.
 */
#include "engine/render/render_initialization.h"

#include <string>

#include "engine/base/application_properties.h"
#include "engine/files/serializable_components.h"
#include "engine/render/background_fog_components.h"
#include "engine/render/editor_gizmo.h"
#include "engine/render/image_transform.h"
#include "engine/render/light_components.h"
#include "engine/render/physics_tools.h"
#include "engine/render/primitive_components.h"
#include "engine/render/renderable_scene.h"
#include "engine/render/renderer_skin.h"
#include "engine/render/shape_triangulation.h"
#include "engine/render/unlit_mesh.h"

namespace zelmar {

namespace {

/* The serialisable components of the renderer with their editor captions, in the order
   the editor lists them. */
void RegisterRenderComponents()
{
  RegisterSerializableComponent(TZelmarScene::StaticClassInfo(), std::string("Scene"));
  RegisterSerializableComponent(TZelmarBox::StaticClassInfo(), std::string("Box"));
  RegisterSerializableComponent(TZelmarSphere::StaticClassInfo(), std::string("Sphere"));
  RegisterSerializableComponent(TZelmarPlane::StaticClassInfo(), std::string("Plane"));
  RegisterSerializableComponent(TZelmarText::StaticClassInfo(), std::string("Text"));
  RegisterSerializableComponent(TZelmarCone::StaticClassInfo(), std::string("Cone"));
  RegisterSerializableComponent(TZelmarCylinder::StaticClassInfo(), std::string("Cylinder"));
  RegisterSerializableComponent(TZelmarImageTransform::StaticClassInfo(), std::string("Image"));
  // Called after the eight registrations above, so these groups are listed below them, with
  // background and fog ahead of the lights.
  RegisterBackgroundAndFogComponents();
  RegisterLightComponents();
}

} // namespace

void InitializeZelmarRender()
{
  InstallShapeArraysTriangulator();
  RegisterRenderComponents();
  InstallPhysicsTools();
  InstallCameraGizmo();
  // Subscribed, not called here, because start-up need not have a GL context yet, and a context
  // may later be closed and another opened.
  ApplicationProperties().OnGLContextOpen().Add(TGLContextEvent::Function(&RecordSkinningCapabilities));
  ApplicationProperties().OnGLContextClose().Add(TGLContextEvent::Function(&ForgetSkinningCapabilities));
  InitializeUnlitMesh();
}

void FinalizeZelmarRender()
{
  // Set up last, so taken down first; the triangulator, installed first, goes last.
  FinalizeUnlitMesh();
  UninstallCameraGizmo();
  UninstallPhysicsTools();
  // The application properties may already be gone at shutdown, and then there is no subscription
  // left to remove.
  if (ApplicationProperties(false)) {
    ApplicationProperties().OnGLContextOpen().Remove(TGLContextEvent::Function(&RecordSkinningCapabilities));
    ApplicationProperties().OnGLContextClose().Remove(TGLContextEvent::Function(&ForgetSkinningCapabilities));
  }
  // Outside the condition, so the record is dropped even if no context close event came.
  ForgetSkinningCapabilities();
  UninstallShapeArraysTriangulator();
}

} // namespace zelmar
