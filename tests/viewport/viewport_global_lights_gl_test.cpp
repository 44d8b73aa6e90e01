// Global lights across the scenes of one viewport on Mesa: a light of one scene shines
// on a plane of another scene only when the light's scene casts global lights and the
// light is global (and on); the light is placed by its scene's world transformation;
// the lights of a scene that casts them do not light its own shapes a second time.
// Pixel probes of the frame's centre, where a camera looking straight down sees a white
// plane facing up (its scene has no headlight).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/files/component_json.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/images/images.h"
#include "engine/render/renderable_scene.h"
#include "engine/scene/global_lights.h"
#include "engine/transform/camera.h"
#include "engine/ui/container.h"
#include "engine/viewport/viewport.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "gl/gl_test_support.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;

namespace viewport_global_lights_gl_test {

constexpr Integer Width = 120, Height = 90;

struct TTestContainer : zelmar::test::TFixedSizeContainer {
  TTestContainer()
      : TFixedSizeContainer(viewport_global_lights_gl_test::Width, viewport_global_lights_gl_test::Height)
  {
  }
};

const char *const PlaneNodes =
    "#X3D V4.0 utf8\nPROFILE Interchange\nNavigationInfo { headlight FALSE }\n"
    "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } } "
    "geometry QuadSet { coord Coordinate { point [ -5 0 5, 5 0 5, 5 0 -5, -5 0 -5 ] } } }\n";

/* The red channel at the centre of the frame. */
Integer CentreRed()
{
  TVector3Byte P;
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(Width / 2, Height / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, &P);
  return P.X;
}

/* A viewport whose camera looks down at the origin from 4 units up, in a hidden window. */
class TWorld {
public:
  TWorld() : Window(Requirements, Width, Height), Owner(nullptr)
  {
    Viewport = new TZelmarViewport(&Owner);
    Viewport->SetFullSize(true);
    Viewport->SetAutoCamera(false);
    Viewport->SetBackgroundColor(TVector4(0, 0, 1, 1));
    // One headlight for the whole world: off, so only the scenes' lights shine.
    Viewport->Items()->SetUseHeadlight(hlOff);
    Viewport->Camera()->SetWorldView(TVector3(0, 4, 0), TVector3(0, -1, 0), TVector3(0, 0, -1),
                                     TVector3(0, 1, 0));
    Container.Controls().InsertFront(Viewport);
  }
  ~TWorld() { Container.Controls().Remove(Viewport); }

  TZelmarScene *AddScene(const std::string &Text)
  {
    auto *Scene = new TZelmarScene(&Owner);
    Scene->Load(LoadX3DClassicFromString(Text, ""), true);
    Viewport->Items()->Add(Scene);
    return Scene;
  }
  Integer Render()
  {
    Container.EventUpdate();
    Container.EventRender();
    return CentreRed();
  }

  TGLContextRequirements Requirements{nullptr};
  THiddenGLWindow Window;
  TTestContainer Container;
  TComponent Owner;
  TZelmarViewport *Viewport = nullptr;
};

std::string LightScene(const std::string &Light)
{
  return "#X3D V4.0 utf8\nPROFILE Interchange\n" + Light + "\n";
}

// A directional light of intensity 0.4 straight down gives the white plane about 0.4.
constexpr const char *DownLight = "DirectionalLight { direction 0 -1 0 intensity 0.4 global TRUE }";

struct TCrossSceneCase {
  const char *Name;
  std::string Light;
  bool Cast;
  TVector3 Translation;
  TVector4 Rotation;
  bool Lit;
};

TEST(ViewportGlobalLights, LightOfOneSceneOnAPlaneOfAnother)
{
  ZELMAR_REQUIRE_DISPLAY();
  const TVector3 NoMove(0, 0, 0);
  const TVector4 NoTurn(0, 0, 1, 0);
  const TCrossSceneCase Cases[] = {
      {"cast and global", DownLight, true, NoMove, NoTurn, true},
      {"the scene does not cast", DownLight, false, NoMove, NoTurn, false},
      {"the light is not global", "DirectionalLight { direction 0 -1 0 intensity 0.4 global FALSE }", true,
       NoMove, NoTurn, false},
      {"the light is off", "DirectionalLight { direction 0 -1 0 intensity 0.4 global TRUE on FALSE }", true,
       NoMove, NoTurn, false},
      // Turned upside down by its scene, the light shines up, away from the plane's face.
      {"the scene turns the light", DownLight, true, NoMove, TVector4(1, 0, 0, 3.14159265f), false},
      // A point light reaching 2 units: 1 unit above the plane it lights it, 5 above not.
      {"a point light near", "PointLight { radius 2 intensity 0.4 }", true, TVector3(0, 1, 0), NoTurn, true},
      {"a point light far", "PointLight { radius 2 intensity 0.4 }", true, TVector3(0, 5, 0), NoTurn, false},
  };
  for (const TCrossSceneCase &Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TWorld World;
    TZelmarScene *Light = World.AddScene(LightScene(Case.Light));
    Light->SetCastGlobalLights(Case.Cast);
    Light->SetTranslation(Case.Translation);
    Light->SetRotation(Case.Rotation);
    World.AddScene(PlaneNodes);
    const Integer Red = World.Render();
    if (Case.Lit)
      EXPECT_GT(Red, 60);
    else
      EXPECT_LT(Red, 8);
  }
}

TEST(ViewportGlobalLights, CastingLightsDoNotLightTheirOwnSceneTwice)
{
  ZELMAR_REQUIRE_DISPLAY();
  TWorld World;
  TZelmarScene *Scene = World.AddScene(std::string(PlaneNodes) + DownLight + "\n");
  const Integer Alone = World.Render();
  EXPECT_GT(Alone, 60) << "the scene's own global light";
  Scene->SetCastGlobalLights(true);
  EXPECT_EQ(World.Render(), Alone);
  // A plane of another scene, above the first plane, gets the light as brightly.
  TZelmarScene *Other = World.AddScene(PlaneNodes);
  Other->SetTranslation(TVector3(0, 0.5f, 0));
  EXPECT_EQ(World.Render(), Alone);
  Scene->SetExists(false);
  EXPECT_EQ(World.Render(), 0) << "a scene that does not exist casts nothing";
  Scene->SetExists(true);
  Other->SetExists(false);
  EXPECT_EQ(World.Render(), Alone);
}

TEST(ViewportGlobalLights, WorldLightInstance)
{
  auto Root = LoadX3DClassicFromString(
      "#X3D V4.0 utf8\nPROFILE Interchange\nPointLight { location 1 0 0 radius 3 }\n", "");
  TZelmarScene Scene(nullptr);
  Scene.Load(std::move(Root), true);
  ASSERT_EQ(Scene.GlobalLights().size(), 1u);
  TMatrix4 World = TMatrix4::Identity();
  // Scaled by 2, moved by (0, 10, 0).
  World.Data[0][0] = World.Data[1][1] = World.Data[2][2] = 2;
  World.Data[3][1] = 10;
  TBasicRenderParams Params;
  AddSceneGlobalLights(Scene, World, *Params.GlobalLights());
  ASSERT_EQ(Params.GlobalLights()->Count(), 1);
  const TLightInstance &L = Params.GlobalLights()->Items[0];
  EXPECT_TRUE(L.WorldCoordinates);
  EXPECT_NEAR(L.Location.X, 2, 1e-5);
  EXPECT_NEAR(L.Location.Y, 10, 1e-5);
  EXPECT_NEAR(L.Radius, 6, 1e-5);
  EXPECT_NEAR(L.TransformScale, 2, 1e-5);
  EXPECT_FALSE(Scene.GlobalLights()[0].WorldCoordinates) << "the scene's own instance is left alone";
}

TEST(ViewportGlobalLights, CastGlobalLightsIsAPublishedProperty)
{
  TZelmarScene Scene(nullptr);
  EXPECT_FALSE(Scene.CastGlobalLights());
  EXPECT_EQ(ComponentToJsonText(&Scene).find("CastGlobalLights"), std::string::npos)
      << "the default is not saved";
  Scene.SetCastGlobalLights(true);
  const std::string Json = ComponentToJsonText(&Scene);
  EXPECT_NE(Json.find("\"CastGlobalLights\" : true"), std::string::npos) << Json;
  EXPECT_TRUE(Scene.PropertySections("CastGlobalLights").Contains(psBasic));
}

} // namespace viewport_global_lights_gl_test
