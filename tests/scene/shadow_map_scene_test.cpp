// The scene core's shadow-map settings: the published ShadowMaps and ShadowMapsDefaultSize,
// the setup run by the rebuild only (after a load, when a property or a light's shadows
// field changes, and on every rebuild of a graph that uses shadow maps), the shapes' lists
// it leaves and the "is using shadow maps" line.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/published_properties.h"
#include "engine/scene/scene_core.h"
#include "engine/scene/shape.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

const char *const LitBox = R"(#X3D V4.0 utf8
PROFILE Interchange
DEF L SpotLight { location 0 4 0 direction 0 -1 0 shadows TRUE }
DEF Other DirectionalLight { }
Shape { geometry Box { } }
Shape { appearance Appearance { receiveShadows USE Other } geometry Sphere { } }
)";

/* The shadow maps on every shape of Scene, in order (a count per shape). */
std::string ShapeMapCounts(TZelmarSceneCore &Scene)
{
  std::string Result;
  for (TShape *Shape : Scene.Shapes().TraverseList(false, false, false))
    Result += std::to_string(Shape->ShadowMaps.size());
  return Result;
}

} // namespace

TEST(SceneShadowMaps, PublishedDefaults)
{
  TZelmarSceneCore Scene(nullptr);
  EXPECT_TRUE(Scene.ShadowMaps());
  EXPECT_EQ(Scene.ShadowMapsDefaultSize(), 256u);
  const TPropInfo *On = Scene.ClassInfo().FindProperty("ShadowMaps");
  const TPropInfo *Size = Scene.ClassInfo().FindProperty("ShadowMapsDefaultSize");
  ASSERT_NE(On, nullptr);
  ASSERT_NE(Size, nullptr);
  EXPECT_TRUE(PropertyValueIsDefault(&Scene, On, false));
  EXPECT_TRUE(PropertyValueIsDefault(&Scene, Size, false));
  Scene.SetShadowMapsDefaultSize(512);
  EXPECT_FALSE(PropertyValueIsDefault(&Scene, Size, false));
}

TEST(SceneShadowMaps, SetupInTheRebuildOnly)
{
  TZelmarSceneCore Scene(nullptr);
  TLogCapture Log;
  Scene.Load(LoadX3DClassicFromString(LitBox, ""), true);
  auto *Light = dynamic_cast<TSpotLightNode *>(
      Scene.RootNode()->FindNodeByName(TSpotLightNode::StaticClass(), "L", false));
  auto *Other = dynamic_cast<TDirectionalLightNode *>(
      Scene.RootNode()->FindNodeByName(TDirectionalLightNode::StaticClass(), "Other", false));
  ASSERT_NE(Light, nullptr);
  ASSERT_NE(Other, nullptr);
  // The spot light falls on both shapes, the directional one (named by receiveShadows) on
  // the sphere only; each light got its map, of the default size.
  EXPECT_EQ(Scene.ShadowMapsSetupCount(), 1u);
  EXPECT_TRUE(Scene.ShadowMapsUsed());
  EXPECT_EQ(ShapeMapCounts(Scene), "12");
  ASSERT_NE(Light->DefaultShadowMap(), nullptr);
  ASSERT_NE(Other->DefaultShadowMap(), nullptr);
  EXPECT_EQ(Light->DefaultShadowMap()->Size(), 256);
  EXPECT_EQ(Log.CountLines("is using shadow maps"), 1) << Log.LogText();
  TGeneratedShadowMapNode *Map = Light->DefaultShadowMap();

  struct TStep {
    const char *Name;
    void (*Change)(TZelmarSceneCore &Scene, TSpotLightNode &Light);
    bool Rebuilds, SetsUp;
    const char *Counts;
  };
  const TStep Steps[] = {
      {"an unrelated field", [](TZelmarSceneCore &, TSpotLightNode &L) { L.FdIntensity->Send(0.5f); }, false,
       false, "12"},
      {"default size while on", [](TZelmarSceneCore &S, TSpotLightNode &) { S.SetShadowMapsDefaultSize(64); },
       true, true, "12"},
      {"the light's shadows FALSE", [](TZelmarSceneCore &, TSpotLightNode &L) { L.FdShadows->Send(false); },
       true, true, "01"},
      {"ShadowMaps off", [](TZelmarSceneCore &S, TSpotLightNode &) { S.SetShadowMaps(false); }, true, true,
       "00"},
      {"default size while off",
       [](TZelmarSceneCore &S, TSpotLightNode &) { S.SetShadowMapsDefaultSize(32); }, false, false, "00"},
      {"the light's shadows TRUE while off",
       [](TZelmarSceneCore &, TSpotLightNode &L) { L.FdShadows->Send(true); }, false, false, "00"},
      {"ShadowMaps on", [](TZelmarSceneCore &S, TSpotLightNode &) { S.SetShadowMaps(true); }, true, true,
       "12"},
      // A graph using shadow maps is set up again by any rebuild.
      {"a full rebuild", [](TZelmarSceneCore &S, TSpotLightNode &) { S.ChangedAll(); }, true, true, "12"},
  };
  for (const TStep &Step : Steps) {
    const Cardinal Rebuilds = Scene.ChangedAllCount(), Setups = Scene.ShadowMapsSetupCount();
    Step.Change(Scene, *Light);
    EXPECT_EQ(Scene.ChangedAllCount(), Rebuilds + (Step.Rebuilds ? 1 : 0)) << Step.Name;
    EXPECT_EQ(Scene.ShadowMapsSetupCount(), Setups + (Step.SetsUp ? 1 : 0)) << Step.Name;
    EXPECT_EQ(ShapeMapCounts(Scene), Step.Counts) << Step.Name;
  }
  // The light keeps the map made at the load (its size stays).
  EXPECT_EQ(Light->DefaultShadowMap(), Map);
  EXPECT_EQ(Map->Size(), 256);
}

TEST(SceneShadowMaps, NearFarAndRectangleFromTheBoxes)
{
  struct TCase {
    const char *Name;
    std::string Text;
    Single Near, Far;
    TVector4 Rectangle;
  };
  const std::string Header = "#X3D V4.0 utf8\nPROFILE Interchange\n";
  const TCase Cases[] = {
      // The caster spans distances 2 .. 9 below the light, the only receiver (a plane that
      // does not cast) lies at 6: far is cut to 6 before doubling, near is halved.
      {"casters beyond the receivers",
       Header + "DEF L SpotLight { location 0 10 0 direction 0 -1 0 }\n"
                "Transform { translation 0 4.5 0 children Shape { geometry Box { size 1 7 1 } } }\n"
                "Shape { appearance Appearance { shadowCaster FALSE receiveShadows USE L }\n"
                "  geometry IndexedFaceSet { coord Coordinate { point [ -5 4 5, 5 4 5, 5 4 -5, -5 4 -5 ] }\n"
                "    coordIndex [ 0 1 2 3 -1 ] } }\n",
       1, 12, TVector4(0, 0, 0, 0)},
      // Nothing casts: near 0.1, far 1, and the directional light keeps no rectangle.
      {"no casters",
       Header + "DEF L DirectionalLight { direction 0 -1 0 shadows TRUE }\n"
                "Shape { appearance Appearance { shadowCaster FALSE } geometry Box { } }\n",
       0.1f, 1, TVector4(0, 0, 0, 0)},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Name);
    TZelmarSceneCore Scene(nullptr);
    TLogCapture Log;
    Scene.Load(LoadX3DClassicFromString(C.Text, ""), true);
    auto *Light = dynamic_cast<TAbstractPunctualLightNode *>(
        Scene.RootNode()->FindNodeByName(TAbstractPunctualLightNode::StaticClass(), "L", false));
    ASSERT_NE(Light, nullptr);
    EXPECT_TRUE(Scene.ShadowMapsUsed());
    EXPECT_FLOAT_EQ(Light->ProjectionNear(), C.Near);
    EXPECT_FLOAT_EQ(Light->ProjectionFar(), C.Far);
    EXPECT_EQ(Log.CountLines("Auto-calculated light source"), 1) << Log.LogText();
    if (auto *Directional = dynamic_cast<TDirectionalLightNode *>(Light)) {
      EXPECT_TRUE(TVector4::PerfectlyEquals(Directional->ProjectionRectangle(), C.Rectangle));
    }
  }
}
