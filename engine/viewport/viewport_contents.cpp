/*
 * Fills a newly created viewport with a starting camera and scenes, and registers two component
 * entries that trigger this. Registration stores a caption and a callback; when the callback later
 * receives the new object, it casts it to a viewport and passes it to the 3D or the 2D set-up.
 * Both set-ups share the helpers, which create a component, name it among its owner's components
 * and add it to the viewport's world. Scene content is written as X3D classic text and parsed on
 * the spot, so shapes are changed by editing strings.
 */
#include "engine/viewport/viewport_contents.h"

#include <memory>
#include <string>

#include "engine/base/format.h"
#include "engine/base/component.h"
#include "engine/files/serializable_components.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/camera.h"
#include "engine/transform/projection_settings.h"
#include "engine/viewport/viewport.h"
#include "engine/x3d/core/x3d_classic_reader.h"

namespace zelmar {

namespace {

/* The owner of the new components: the viewport's owner, else the viewport. */
TComponent &ContentsOwner(TZelmarViewport &Viewport)
{
  return Viewport.Owner() != nullptr ? *Viewport.Owner() : static_cast<TComponent &>(Viewport);
}

/* A scene of the X3D nodes Text, named BaseName plus a number unique in the owner,
   added to the viewport's world. */
TZelmarScene *AddScene(TZelmarViewport &Viewport, const std::string &BaseName, const std::string &Text)
{
  TComponent &Owner = ContentsOwner(Viewport);
  auto *Scene = new TZelmarScene(&Owner);
  Scene->SetName(ProposeComponentName(TZelmarScene::StaticClassInfo(), &Owner, BaseName));
  Scene->Load(LoadX3DClassicFromString(Text, ""), true);
  Viewport.Items()->Add(Scene);
  return Scene;
}

/* A square of Size on the plane across Axis (0 X, 1 Y, 2 Z) through the origin, facing +Axis. */
std::string PlaneNodes(Integer Axis, Single Width, Single Height, const std::string &MaterialNode)
{
  // Half extents centre the plane on the origin: a Width of 10 puts corners at -5 and 5.
  const Single W = Width / 2, H = Height / 2;
  std::string Points;
  // Counter-clockwise seen from +Axis.
  switch (Axis) {
  case 0:
    Points = FormatWithDot("0 %f %f, 0 %f %f, 0 %f %f, 0 %f %f", {-W, -H, W, -H, W, H, -W, H});
    break;
  case 1:
    // Seen from +Y with X to the right, Z points down the view, so this list starts at positive Z.
    // Starting at negative Z, as the other two cases do, would turn the face downwards.
    Points = FormatWithDot("%f 0 %f, %f 0 %f, %f 0 %f, %f 0 %f", {-W, H, W, H, W, -H, -W, -H});
    break;
  default:
    Points = FormatWithDot("%f %f 0, %f %f 0, %f %f 0, %f %f 0", {-W, -H, W, -H, W, H, -W, H});
    break;
  }
  // MaterialNode is pasted in as X3D text, so it must be a complete node such as "Material { }".
  return "#X3D V4.0 utf8\nPROFILE Interchange\nShape { appearance Appearance { material " + MaterialNode +
         " } geometry QuadSet { coord Coordinate { point [ " + Points + " ] } } }\n";
}

/* A new camera of the contents, named uniquely, made the viewport's Camera in its world. */
TZelmarCamera *AddCamera(TZelmarViewport &Viewport)
{
  TComponent &Owner = ContentsOwner(Viewport);
  auto *Camera = new TZelmarCamera(&Owner);
  Camera->SetName(ProposeComponentName(TZelmarCamera::StaticClassInfo(), &Owner));
  Viewport.SetCamera(Camera);
  Viewport.Items()->Add(Camera);
  return Camera;
}

void AfterCreate3D(TObject *Sender)
{
  // The callback gets a plain TObject; an object that is not a viewport is left untouched.
  if (auto *Viewport = dynamic_cast<TZelmarViewport *>(Sender))
    SetupViewport3D(*Viewport);
}

void AfterCreate2D(TObject *Sender)
{
  if (auto *Viewport = dynamic_cast<TZelmarViewport *>(Sender))
    SetupViewport2D(*Viewport);
}

// Both entries name the same component class, so only the caption and the callback tell them
// apart.
void RegisterViewport(const std::string &Caption, void (*Setup)(TObject *))
{
  auto Entry = std::make_unique<TRegisteredComponent>();
  Entry->ComponentClass = &TZelmarViewport::StaticClassInfo();
  Entry->Caption = {Caption};
  Entry->AfterCreate = TDelegate<void(TObject *)>::Function(Setup);
  // The entry is moved away here, so it has to be filled in completely first.
  RegisterSerializableComponentInfo(std::move(Entry));
}

} // namespace

void SetupViewport3D(TZelmarViewport &Viewport)
{
  Viewport.SetFullSize(true);
  AddCamera(Viewport)->SetTranslation(TVector3(0, 2, 4));
  TZelmarScene *Light = AddScene(
      Viewport, "PointLight", "#X3D V4.0 utf8\nPROFILE Interchange\nPointLight { intensity 1 radius 100 }\n");
  // The node text gives no location, so the scene's translation alone places the light.
  Light->SetTranslation(TVector3(4, 3, 1));
  // The light shines on the plane, a scene of its own.
  Light->SetCastGlobalLights(true);
  AddScene(Viewport, "Plane", PlaneNodes(1, 10, 10, "Material { }"));
  if (TZelmarCamera *Design = Viewport.InternalDesignCamera()) {
    Design->SetTranslation(TVector3(7.702346f, 3.3161113f, 8.003294f));
    Design->SetRotation(TVector4(-0.29199448f, 0.9482162f, 0.12500145f, 0.86496735f));
  }
}

void SetupViewport2D(TZelmarViewport &Viewport)
{
  Viewport.SetFullSize(true);
  TZelmarCamera *Camera = AddCamera(Viewport);
  Camera->Orthographic()->SetOrigin(TVector2(0.5f, 0.5f));
  Camera->Orthographic()->SetHeight(1000);
  Camera->SetWorldView(TVector3(0, 0, 500), TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
  Camera->SetProjectionType(ptOrthographic);
  Viewport.SetAutoCamera(false);
  AddScene(Viewport, "Plane", PlaneNodes(2, 200, 200, "UnlitMaterial { }"));
  if (TZelmarCamera *Design = Viewport.InternalDesignCamera()) {
    Design->SetProjectionType(ptOrthographic);
    // The near distance is subtracted, so the design camera ends 100 units behind the camera's
    // near plane: a near of -1000, say, would give 500 + 1000 + 100 = 1600. This reads the
    // camera's position, so it must follow the SetWorldView call on Camera.
    Design->SetWorldView(TVector3(0, 0, Camera->Translation().Z - Camera->EffectiveProjectionNear() + 100),
                         TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
    Design->Orthographic()->SetOrigin(TVector2(0.5f, 0.5f));
    // With the height set above this is 1200, so the design view takes in more than the camera
    // itself shows.
    Design->Orthographic()->SetHeight(Camera->Orthographic()->Height() + 200);
    Viewport.SetInternalDesignNavigationType(2);
  }
  Viewport.SetBackgroundColor(TVector4(0.25f, 0.25f, 0.25f, 1));
}

void RegisterViewportComponents()
{
  RegisterViewport("Viewport (3D)", &AfterCreate3D);
  RegisterViewport("Viewport (2D)", &AfterCreate2D);
}

} // namespace zelmar
