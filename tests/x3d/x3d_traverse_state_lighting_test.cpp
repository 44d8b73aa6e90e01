// What a traversal state answers about the shape being traversed: its main texture (with
// the texture coordinates it uses), its blend mode, and the colour a light adds at a point.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/core/x3d_traverse_state.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"

using namespace zelmar;

namespace traverse_state_lighting_test {

using TRoot = TX3DNodeOwner<TX3DRootNode>;

TRoot ReadX3D(const std::string &Text)
{
  return TRoot(LoadX3DClassicFromString("#X3D V4.0 utf8\nPROFILE Full\n" + Text, "file:///m/lit.x3dv"));
}

template <class T> T *Named(TRoot &Root, const std::string &Name)
{
  return dynamic_cast<T *>(Root->FindNodeByName(T::StaticClass(), Name, false));
}

/* A state inside the named Shape, with its appearance. */
void EnterShape(TX3DGraphTraverseState &State, TShapeNode *Shape)
{
  State.ShapeNode = Shape;
  State.Appearance = dynamic_cast<TAppearanceNode *>(Shape->FdAppearance->Value());
}

TEST(TraverseStateShape, MainTextureAndBlendMode)
{
  TRoot Root =
      ReadX3D("DEF Textured Shape { appearance Appearance { material Material { } "
              "texture DEF Tex ImageTexture { } blendMode DEF Blend BlendMode { } } geometry Box { } }"
              "DEF Bare Shape { geometry Box { } }"
              "DEF Plain Shape { appearance Appearance { } geometry Box { } }");
  TX3DGraphTraverseState State;
  EnterShape(State, Named<TShapeNode>(Root, "Textured"));
  EXPECT_EQ(State.MainTexture(), Named<TAbstractTextureNode>(Root, "Tex"));
  Integer CoordIndex = 7;
  EXPECT_EQ(State.MainTextureWithCoordIndex(CoordIndex), Named<TAbstractTextureNode>(Root, "Tex"));
  // A Box has no texture coordinates of its own: the default ones.
  EXPECT_EQ(CoordIndex, -1);
  EXPECT_EQ(State.BlendMode(), Named<TBlendModeNode>(Root, "Blend"));

  // A shape without appearance: no material information, so no texture and index -1.
  EnterShape(State, Named<TShapeNode>(Root, "Bare"));
  EXPECT_EQ(State.MaterialInfo(), nullptr);
  EXPECT_EQ(State.MainTexture(), nullptr);
  CoordIndex = 7;
  EXPECT_EQ(State.MainTextureWithCoordIndex(CoordIndex), nullptr);
  EXPECT_EQ(CoordIndex, -1);
  EXPECT_EQ(State.BlendMode(), nullptr);

  EnterShape(State, Named<TShapeNode>(Root, "Plain"));
  EXPECT_NE(State.MaterialInfo(), nullptr);
  EXPECT_EQ(State.MainTexture(), nullptr);
  EXPECT_EQ(State.BlendMode(), nullptr);
}

void ExpectColor(const TVector3 &Actual, const TVector3 &Expected, const char *What)
{
  EXPECT_NEAR(Actual.X, Expected.X, 1e-5) << What;
  EXPECT_NEAR(Actual.Y, Expected.Y, 1e-5) << What;
  EXPECT_NEAR(Actual.Z, Expected.Z, 1e-5) << What;
}

TEST(TraverseStateShape, LightContribution)
{
  TRoot Root = ReadX3D(
      "DEF Red Shape { appearance Appearance { material Material { diffuseColor 1 0 0 ambientIntensity 0.5 "
      "specularColor 0 0 0 } } geometry Box { } }"
      "DEF Shiny Shape { appearance Appearance { material Material { diffuseColor 0 0 0 ambientIntensity 0 "
      "specularColor 1 1 1 shininess 0.5 } } geometry Box { } }"
      "DEF Bare Shape { geometry Box { } }"
      "DEF Sun DirectionalLight { direction 0 -1 0 color 1 1 0.5 intensity 0.8 ambientIntensity 0.25 }"
      "DEF Off DirectionalLight { on FALSE }"
      "DEF Lamp PointLight { location 0 3 0 attenuation 0 0 1 }"
      "DEF Spot SpotLight { location 0 2 0 direction 0 -1 0 beamWidth 0.5 cutOffAngle 0.5 }");
  TX3DGraphTraverseState State;
  EnterShape(State, Named<TShapeNode>(Root, "Red"));
  const TVector3 Point(0, 0, 0), Up(0, 1, 0), Eye(0, 5, 0);

  TLightInstance Sun;
  Sun.Node = Named<TAbstractLightNode>(Root, "Sun");
  Sun.Direction = TVector3(0, -1, 0);
  // Ambient 0.5 x (1 0 0) x 0.25, diffuse (1 0 0) x 1 x 0.8, times the colour (1 1 0.5).
  ExpectColor(Sun.Contribution(Point, Up, State, Eye), TVector3(0.125f + 0.8f, 0, 0), "sun");
  // A surface facing away is lit from its other side.
  ExpectColor(Sun.Contribution(Point, -Up, State, Eye), TVector3(0.125f + 0.8f, 0, 0), "sun from behind");

  TLightInstance Off = Sun;
  Off.Node = Named<TAbstractLightNode>(Root, "Off");
  ExpectColor(Off.Contribution(Point, Up, State, Eye), TVector3(0, 0, 0), "off");

  // Attenuation 1 / max(d^2, 1) at distance 3.
  TLightInstance Lamp;
  Lamp.Node = Named<TAbstractLightNode>(Root, "Lamp");
  Lamp.Location = TVector3(0, 3, 0);
  ExpectColor(Lamp.Contribution(Point, Up, State, Eye), TVector3(1.0f / 9, 0, 0), "lamp");

  // A spot with beamWidth >= cutOffAngle has a hard edge.
  TLightInstance Spot;
  Spot.Node = Named<TAbstractLightNode>(Root, "Spot");
  Spot.Location = TVector3(0, 2, 0);
  Spot.Direction = TVector3(0, -1, 0);
  ExpectColor(Spot.Contribution(Point, Up, State, Eye), TVector3(1, 0, 0), "inside the cone");
  // At (2, 0, 0) the light comes in at 45 degrees, outside the cut-off of 0.5 radians.
  ExpectColor(Spot.Contribution(TVector3(2, 0, 0), Up, State, Eye), TVector3(0, 0, 0), "outside the cone");

  // Specular only: the half vector of light and eye straight above is the normal.
  EnterShape(State, Named<TShapeNode>(Root, "Shiny"));
  const TVector3 Shine = Sun.Contribution(Point, Up, State, Eye);
  ExpectColor(Shine, TVector3(0.8f, 0.8f, 0.4f), "highlight");
  // Seen from along the surface, the half vector is 45 degrees off the normal: the
  // highlight falls off as cos(45 degrees)^(0.5 x 128).
  const Single Falloff = std::pow(std::cos(std::numbers::pi_v<Single> / 4), 64.0f) * 0.8f;
  ExpectColor(Sun.Contribution(Point, Up, State, TVector3(5, 0, 0)), TVector3(Falloff, Falloff, Falloff / 2),
              "highlight seen from the side");

  // No material information: black.
  EnterShape(State, Named<TShapeNode>(Root, "Bare"));
  ExpectColor(Sun.Contribution(Point, Up, State, Eye), TVector3(0, 0, 0), "no material");
}

} // namespace traverse_state_lighting_test
