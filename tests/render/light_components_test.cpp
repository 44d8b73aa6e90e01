// Light components without a display: the node each light puts into its private graph
// and its defaults, each published property reaching its node field (and an unchanged
// value reaching nothing), shadows, replacing the light node, the export copy, the
// spot cone drawing, a design round trip and the editor registration.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/streams.h"
#include "engine/files/component_json.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/persistent_vectors.h"
#include "engine/files/serializable_components.h"
#include "engine/base/exceptions.h"
#include "engine/render/editor_gizmo.h"
#include "engine/render/image_transform.h"
#include "engine/render/light_components.h"
#include "engine/render/renderable_scene.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_abstract_lights.h"
#include "engine/x3d/nodes/x3d_nodes_extensions.h"
#include "engine/x3d/nodes/x3d_nodes_lighting.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"

using namespace zelmar;

namespace light_components_test {

// Checks that a light component is a thin front for an X3D light node kept in its own private
// graph and shown by an internal scene. Setters store a value in the component and pass it on to
// the node only when it changed, so the tests read the node directly and sometimes alter it behind
// the component's back. Tables of property cases are run by one shared checker for each light
// class. The editor tests switch on process-wide state through a scope object, which has to exist
// before the lights are constructed.
constexpr Single ThreePiBy16 = 0.5890486f, PiBy4 = 0.7853982f;

// Compares without a tolerance. That suits values that are only stored and passed on; computed
// points are compared with EXPECT_NEAR instead.
bool Same(const TVector3 &A, const TVector3 &B)
{
  return TVector3::PerfectlyEquals(A, B);
}

/* The root's children of a light's private graph. */
std::vector<TX3DNode *> GraphChildren(const TZelmarAbstractLight &Light)
{
  // The pointers are borrowed from the graph and stay valid only while it holds the nodes.
  std::vector<TX3DNode *> Result;
  for (Integer I = 0; I < Light.RootNode()->FdChildren->Count(); ++I)
    Result.push_back(Light.RootNode()->FdChildren->Items(I));
  return Result;
}

TEST(LightComponents, NewLightsHoldTheirNodeWithTheDefaults)
{
  TZelmarPointLight Point(nullptr);
  // Comparing the whole list checks two things at once: the root has exactly one child, and it is
  // the very node the typed accessor returns.
  ASSERT_EQ(GraphChildren(Point), std::vector<TX3DNode *>{Point.PointLightNode()});
  // The three accessors give the same node through different static types, so code written for the
  // general light works on the same object.
  EXPECT_EQ(Point.LightNode(), Point.PointLightNode());
  EXPECT_EQ(Point.PunctualLightNode(), Point.PointLightNode());
  const TPointLightNode &P = *Point.PointLightNode();
  EXPECT_EQ(P.Intensity(), 100);
  EXPECT_EQ(P.Radius(), 100);
  EXPECT_TRUE(Same(P.Color(), TVector3(1, 1, 1)));
  // Attenuation holds the constant, linear and quadratic factors, so (0, 0, 1) is pure
  // inverse-square falloff. That goes with an intensity of 100, whereas the directional light,
  // which has no falloff, starts at 1.
  EXPECT_TRUE(Same(P.Attenuation(), TVector3(0, 0, 1)));
  EXPECT_FALSE(P.ShadowVolumes());
  EXPECT_FALSE(P.ShadowVolumesMain());

  TZelmarDirectionalLight Directional(nullptr);
  ASSERT_EQ(GraphChildren(Directional), std::vector<TX3DNode *>{Directional.DirectionalLightNode()});
  // In X3D a light that is not global lights only its sibling shapes. Inside a private graph it
  // has none, so it must be global to reach anything else.
  EXPECT_TRUE(Directional.DirectionalLightNode()->Global());
  EXPECT_EQ(Directional.DirectionalLightNode()->Intensity(), 1);
  EXPECT_TRUE(Same(Directional.DirectionalLightNode()->Color(), TVector3(1, 1, 1)));

  TZelmarSpotLight Spot(nullptr);
  ASSERT_EQ(GraphChildren(Spot), std::vector<TX3DNode *>{Spot.SpotLightNode()});
  const TSpotLightNode &S = *Spot.SpotLightNode();
  // Exact comparison works because both constants are written with enough digits to round to the
  // intended Single: 3 * pi / 16 and pi / 4.
  EXPECT_EQ(S.BeamWidth(), ThreePiBy16);
  EXPECT_EQ(S.CutOffAngle(), PiBy4);
  EXPECT_EQ(S.Intensity(), 100);
  EXPECT_EQ(S.Radius(), 100);
  EXPECT_TRUE(Same(S.Attenuation(), TVector3(0, 0, 1)));

  // The internal scene: a transient child casting global lights, showing the graph.
  for (TZelmarAbstractLight *Light :
       std::initializer_list<TZelmarAbstractLight *>{&Point, &Directional, &Spot}) {
    SCOPED_TRACE(Light->ClassName());
    ASSERT_NE(Light->Scene(), nullptr);
    EXPECT_TRUE(Light->Scene()->CastGlobalLights());
    // Transient keeps the internal scene out of saved designs; the round trip test further down
    // relies on it.
    EXPECT_TRUE(Light->Scene()->ComponentStyle().Contains(csTransient));
    // The scene shows the same root the light edits, not a copy, so a node change needs no second
    // update.
    EXPECT_EQ(Light->Scene()->RootNode(), Light->RootNode());
    EXPECT_EQ(Light->Scene()->UniqueParent(), Light);
  }
}

TEST(LightComponents, PropertySectionsShowTheLightAndHideShadowCastingAndLayer)
{
  TZelmarPointLight Point(nullptr);
  TZelmarDirectionalLight Directional(nullptr);
  TZelmarSpotLight Spot(nullptr);
  const TPropertySections Basic{psBasic};
  for (TZelmarAbstractLight *Light :
       std::initializer_list<TZelmarAbstractLight *>{&Point, &Directional, &Spot}) {
    SCOPED_TRACE(Light->ClassName());
    // An empty set means the property belongs to no section at all, which is how an inherited
    // property is hidden from the lights.
    EXPECT_EQ(Light->PropertySections("CastShadows"), TPropertySections{});
    EXPECT_EQ(Light->PropertySections("RenderLayer"), TPropertySections{});
    EXPECT_EQ(Light->PropertySections("Shadows"), Basic);
    EXPECT_EQ(Light->PropertySections("ColorPersistent"), Basic);
    EXPECT_EQ(Light->PropertySections("Intensity"), Basic);
  }
  for (const char *Name : {"AttenuationPersistent", "Radius"}) {
    EXPECT_EQ(Point.PropertySections(Name), Basic) << Name;
    EXPECT_EQ(Spot.PropertySections(Name), Basic) << Name;
    // The directional light has no such properties, so all that is asked is that it does not claim
    // them as basic.
    EXPECT_NE(Directional.PropertySections(Name), Basic) << Name;
  }
  EXPECT_EQ(Spot.PropertySections("BeamWidth"), Basic);
  EXPECT_EQ(Spot.PropertySections("CutOffAngle"), Basic);
  // A plain transform supplies the expected answer, so names the lights do not treat specially
  // must give the inherited result.
  EXPECT_EQ(Point.PropertySections("Translation"), TZelmarTransform(nullptr).PropertySections("Translation"));
}

/* One published property and the node field it maps onto. Poke writes the field
   directly (bypassing the component), Read reads it back. */
struct TMappingCase {
  // Goes into the trace text together with the class name, so a failure names the property.
  const char *Name;
  // Gives the component a value that differs from its default; otherwise the setter would see no
  // change and pass nothing on.
  std::function<void(TZelmarAbstractLight &)> Set;
  // Assigns the value of Set once more, sometimes by another route: colour and attenuation are
  // first set through their persistent vector and then through the direct setter, so both must
  // share one stored value.
  std::function<void(TZelmarAbstractLight &)> SetSameAgain;
  // Must write a value different from the one used by Set, or the two predicates could not be told
  // apart.
  std::function<void(TAbstractLightNode &)> Poke;
  std::function<bool(const TAbstractLightNode &)> HasSetValue;
  std::function<bool(const TAbstractLightNode &)> HasPokedValue;
};

/* The mapping cases shared by every light with Color and Intensity. */
template <class TLight> std::vector<TMappingCase> ColorIntensityCases()
{
  // The cases take the abstract light so that they fit one table type, and cast down to TLight to
  // reach the setters. A reference cast to the wrong class throws std::bad_cast, so a mismatched
  // table fails loudly.
  return {
      {"ColorPersistent",
       [](TZelmarAbstractLight &L) {
         // Writes through the persistent vector, the route used by the editor and by loading,
         // which has to end up in the same node field as SetColor.
         dynamic_cast<TLight &>(L).ColorPersistent()->SetValue({1, 0.5f, 0});
       },
       [](TZelmarAbstractLight &L) {
         dynamic_cast<TLight &>(L).SetColor({1, 0.5f, 0});
       },
       [](TAbstractLightNode &N) {
         N.SetColor({0, 0, 1});
       },
       [](const TAbstractLightNode &N) {
         return Same(N.Color(), {1, 0.5f, 0});
       },
       [](const TAbstractLightNode &N) {
         return Same(N.Color(), {0, 0, 1});
       }},
      {"Intensity", [](TZelmarAbstractLight &L) { dynamic_cast<TLight &>(L).SetIntensity(3); },
       [](TZelmarAbstractLight &L) { dynamic_cast<TLight &>(L).SetIntensity(3); },
       [](TAbstractLightNode &N) { N.SetIntensity(7); },
       [](const TAbstractLightNode &N) { return N.Intensity() == 3; },
       [](const TAbstractLightNode &N) { return N.Intensity() == 7; }},
  };
}

// Adds the properties that need a light with a position, so the directional light does not get
// this table.
template <class TLight> std::vector<TMappingCase> PositionalCases()
{
  // The cases below capture these helpers by value. They outlive this function inside the returned
  // vector, so capturing by reference would leave them dangling.
  auto Positional = [](const TAbstractLightNode &N) -> const TAbstractPositionalLightNode & {
    return dynamic_cast<const TAbstractPositionalLightNode &>(N);
  };
  auto PositionalMut = [](TAbstractLightNode &N) -> TAbstractPositionalLightNode & {
    return dynamic_cast<TAbstractPositionalLightNode &>(N);
  };
  return {
      {"AttenuationPersistent",
       [](TZelmarAbstractLight &L) {
         dynamic_cast<TLight &>(L).AttenuationPersistent()->SetValue({1, 2, 0});
       },
       [](TZelmarAbstractLight &L) {
         dynamic_cast<TLight &>(L).SetAttenuation({1, 2, 0});
       },
       [=](TAbstractLightNode &N) {
         // (5, 5, 5) is neither the default (0, 0, 1) nor the value set above, so finding it later
         // proves that nothing was written in between.
         PositionalMut(N).SetAttenuation({5, 5, 5});
       },
       [=](const TAbstractLightNode &N) {
         return Same(Positional(N).Attenuation(), {1, 2, 0});
       },
       [=](const TAbstractLightNode &N) {
         return Same(Positional(N).Attenuation(), {5, 5, 5});
       }},
      {"Radius", [](TZelmarAbstractLight &L) { dynamic_cast<TLight &>(L).SetRadius(12.5f); },
       [](TZelmarAbstractLight &L) { dynamic_cast<TLight &>(L).SetRadius(12.5f); },
       [=](TAbstractLightNode &N) { PositionalMut(N).SetRadius(1); },
       [=](const TAbstractLightNode &N) { return Positional(N).Radius() == 12.5f; },
       [=](const TAbstractLightNode &N) { return Positional(N).Radius() == 1; }},
  };
}

// The two angles exist only on the spot light, hence the fixed class instead of a template
// parameter.
std::vector<TMappingCase> SpotCases()
{
  auto Spot = [](const TAbstractLightNode &N) -> const TSpotLightNode & {
    return dynamic_cast<const TSpotLightNode &>(N);
  };
  auto SpotMut = [](TAbstractLightNode &N) -> TSpotLightNode & { return dynamic_cast<TSpotLightNode &>(N); };
  // The float comparisons are exact because the same Single literal is stored and compared, even
  // for values such as 0.1f that have no exact binary form.
  return {
      {"BeamWidth", [](TZelmarAbstractLight &L) { dynamic_cast<TZelmarSpotLight &>(L).SetBeamWidth(0.25f); },
       [](TZelmarAbstractLight &L) { dynamic_cast<TZelmarSpotLight &>(L).SetBeamWidth(0.25f); },
       [=](TAbstractLightNode &N) { SpotMut(N).SetBeamWidth(0.1f); },
       [=](const TAbstractLightNode &N) { return Spot(N).BeamWidth() == 0.25f; },
       [=](const TAbstractLightNode &N) { return Spot(N).BeamWidth() == 0.1f; }},
      {"CutOffAngle",
       [](TZelmarAbstractLight &L) { dynamic_cast<TZelmarSpotLight &>(L).SetCutOffAngle(0.5f); },
       [](TZelmarAbstractLight &L) { dynamic_cast<TZelmarSpotLight &>(L).SetCutOffAngle(0.5f); },
       [=](TAbstractLightNode &N) { SpotMut(N).SetCutOffAngle(0.2f); },
       [=](const TAbstractLightNode &N) { return Spot(N).CutOffAngle() == 0.5f; },
       [=](const TAbstractLightNode &N) { return Spot(N).CutOffAngle() == 0.2f; }},
  };
}

// For each case, sets the property, looks for the value in the node, overwrites the field
// directly, then sets the same property value again. For Radius the field goes from 100 to 12.5,
// is poked to 1, and must still be 1 after the second SetRadius(12.5). A setter that always
// forwarded would bring back 12.5.
template <class TLight> void CheckMapping(const std::vector<TMappingCase> &Cases)
{
  for (const TMappingCase &Case : Cases) {
    SCOPED_TRACE(std::string(TLight::StaticClassInfo().Name()) + "." + Case.Name);
    // A new light for each case keeps values set by one case from hiding a missing change in the
    // next.
    TLight Light(nullptr);
    // The reference holds for the whole round because no case replaces the light's node.
    TAbstractLightNode &Node = *Light.LightNode();
    Case.Set(Light);
    EXPECT_TRUE(Case.HasSetValue(Node)) << "the property reaches its node field";
    // With the field changed behind the component's back, setting the value the
    // component already has sends nothing, so the field keeps the poked value.
    Case.Poke(Node);
    Case.SetSameAgain(Light);
    EXPECT_TRUE(Case.HasPokedValue(Node)) << "an unchanged value sends nothing";
  }
}

TEST(LightComponents, EachPropertyMapsOntoItsNodeField)
{
  // Colour and intensity plus the two positional properties: four cases for the point light. The
  // spot light further down adds its two angles for six.
  auto Point = ColorIntensityCases<TZelmarPointLight>();
  for (auto &C : PositionalCases<TZelmarPointLight>())
    Point.push_back(C);
  CheckMapping<TZelmarPointLight>(Point);

  // Only the shared cases apply here, which matches the property sections checked above.
  CheckMapping<TZelmarDirectionalLight>(ColorIntensityCases<TZelmarDirectionalLight>());

  auto Spot = ColorIntensityCases<TZelmarSpotLight>();
  for (auto &C : PositionalCases<TZelmarSpotLight>())
    Spot.push_back(C);
  for (auto &C : SpotCases())
    Spot.push_back(C);
  CheckMapping<TZelmarSpotLight>(Spot);
}

// One component property drives two node fields: whether the light casts shadow volumes, and
// whether it is the main light for them.
TEST(LightComponents, ShadowsMakeTheMainShadowVolumeLight)
{
  TZelmarSpotLight Light(nullptr);
  TAbstractPunctualLightNode &Node = *Light.PunctualLightNode();
  Light.SetShadows(true);
  EXPECT_TRUE(Light.Shadows());
  EXPECT_TRUE(Node.ShadowVolumesMain());
  EXPECT_TRUE(Node.ShadowVolumes());
  // Clears one field directly, so that a second SetShadows(true) would be noticed if it wrote to
  // the node.
  Node.SetShadowVolumes(false);
  Light.SetShadows(true);
  EXPECT_FALSE(Node.ShadowVolumes()) << "setting true again changes nothing";
  Light.SetShadows(false);
  // This field was still true, so it shows that switching off really writes to the node. The other
  // one was already cleared by hand above.
  EXPECT_FALSE(Node.ShadowVolumesMain());
  EXPECT_FALSE(Node.ShadowVolumes());
}

/* Reaches the protected node replacement. */
class TSwappingLight : public TZelmarPunctualLight {
public:
  using TZelmarPunctualLight::SetLightNode;
  // Leaves the light without any node, a state the three concrete lights are never seen in, since
  // they come with one.
  TSwappingLight() : TZelmarPunctualLight(nullptr) {}
};

TEST(LightComponents, SetLightNodeReplacesTheNodeInTheGraph)
{
  TSwappingLight Light;
  // Without a node the accessor, the graph and the export must all cope with null.
  EXPECT_EQ(Light.LightNode(), nullptr);
  EXPECT_TRUE(GraphChildren(Light).empty());
  EXPECT_EQ(Light.InternalBuildNodeInside(), nullptr) << "no node, no export";

  // A created node has no parent yet. Once it is set on the light, the graph holds it and the test
  // does not free it.
  TPointLightNode *First = TPointLightNode::Create();
  Light.SetLightNode(First);
  EXPECT_EQ(GraphChildren(Light), std::vector<TX3DNode *>{First});
  Light.SetLightNode(First);
  EXPECT_EQ(GraphChildren(Light), std::vector<TX3DNode *>{First}) << "the same node leaves the graph alone";

  TSpotLightNode *Second = TSpotLightNode::Create();
  // The old child has to leave as the new one enters, or the graph would light the scene twice.
  // First is not used after this point, as the graph no longer keeps it.
  Light.SetLightNode(Second);
  EXPECT_EQ(GraphChildren(Light), std::vector<TX3DNode *>{Second});
  EXPECT_EQ(Light.LightNode(), Second);

  // Null is a valid argument and brings the light back to its initial empty state.
  Light.SetLightNode(nullptr);
  EXPECT_TRUE(GraphChildren(Light).empty());
  EXPECT_EQ(Light.LightNode(), nullptr);
}

TEST(LightComponents, ExportCopiesTheNodeAndEffectsGoToIt)
{
  TZelmarPointLight Light(nullptr);
  // A value other than the default, so the copy is seen to carry the current state and not that of
  // a fresh node.
  Light.SetIntensity(4);
  TX3DNode *Copy = Light.InternalBuildNodeInside();
  auto *P = dynamic_cast<TPointLightNode *>(Copy);
  ASSERT_NE(P, nullptr);
  // Export must return a separate node: handing out the light's own would let the exported graph
  // and the light change each other.
  EXPECT_NE(P, Light.PointLightNode());
  EXPECT_EQ(P->Intensity(), 4);
  // Nothing has taken the copy as a child, so the test has to release it.
  Copy->FreeIfUnused();

  TX3DNode *Effect = TEffectNode::Create();
  // The span covers the one local pointer. Only the pointer array is temporary; the effect node
  // itself ends up in the light node's list.
  Light.SetEffects(std::span<TX3DNode *const>(&Effect, 1));
  ASSERT_EQ(Light.LightNode()->FdEffects->Count(), 1);
  // The same pointer is expected, so effects are attached as they are and not copied, unlike the
  // exported node.
  EXPECT_EQ(Light.LightNode()->FdEffects->Items(0), Effect);
}

TEST(LightComponents, SpotConeLinesEndAtDistanceTen)
{
  // Four lines of two points each: even indexes hold the apex at the origin, odd ones the far end.
  TVector3 Points[8];
  SpotLightConeLinePoints(PiBy4, Points);
  // At pi / 4 the sideways and forward parts are both 10 * 0.70710678. The ends come in the order
  // +Y, -Y, +X, -X, and the light points along -Z.
  const TVector3 Ends[4] = {{0, 7.0710678f, -7.0710678f},
                            {0, -7.0710678f, -7.0710678f},
                            {7.0710678f, 0, -7.0710678f},
                            {-7.0710678f, 0, -7.0710678f}};
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    EXPECT_TRUE(Same(Points[2 * I], TVector3(0, 0, 0)));
    for (int C = 0; C < 3; ++C)
      EXPECT_NEAR(Points[2 * I + 1][C], Ends[I][C], 1e-5f);
  }
  // A narrow cone: the ends still lie at distance 10, close to the -Z axis.
  SpotLightConeLinePoints(0.1f, Points);
  EXPECT_NEAR(Points[1].Length(), 10, 1e-4f);
  // The sideways part is 10 * sin(0.1), about 0.998, so the angle is measured from the axis to the
  // side of the cone, and 10 is the length of the slanted line, not its depth.
  EXPECT_NEAR(Points[1].Y, 10 * std::sin(0.1f), 1e-4f);
}

/* The editor is on for the lifetime (and its data URL set). */
struct TInsideEditor {
  // Both settings are global to the process, so every light constructed while this object lives
  // sees them. The URL is the prefix under which the gizmo icons are expected.
  TInsideEditor()
  {
    SetApplicationMode(TZelmarApplicationMode::appDesign);
    EditorDataUrl() = "zelmar-data:/editor/";
  }
  // Runs even when an ASSERT leaves the test early, so later tests do not start in design mode. It
  // sets running mode and an empty URL instead of restoring earlier values, so instances must not
  // be nested.
  ~TInsideEditor()
  {
    EditorDataUrl().clear();
    SetApplicationMode(TZelmarApplicationMode::appRunning);
  }
  // A copy would run the destructor twice and end the editor state while the first object is still
  // in use.
  TInsideEditor(const TInsideEditor &) = delete;
  TInsideEditor &operator=(const TInsideEditor &) = delete;
};

/* The points of the gizmo's line drawing (empty without one). */
std::vector<TVector3> GizmoLinePoints(TZelmarAbstractLight &Light)
{
  std::vector<TVector3> Result;
  // Both a missing gizmo and a gizmo without a drawing give null, and so an empty result.
  TZelmarScene *Scene = Light.Gizmo() != nullptr ? Light.Gizmo()->VisualizationScene() : nullptr;
  if (Scene == nullptr)
    return Result;
  // Only line sets with a coordinate node contribute, so other shapes in the drawing do not affect
  // the point count.
  for (TShape *Shape : Scene->Shapes().TraverseList(false, false, false))
    if (auto *Lines = dynamic_cast<TLineSetNode *>(Shape->Geometry()))
      if (auto *Coordinate = dynamic_cast<TCoordinateNode *>(Lines->Coord()))
        for (Integer I = 0; I < Coordinate->FdPoint->Count(); ++I)
          Result.push_back(Coordinate->FdPoint->ItemsChecked(I));
  return Result;
}

TEST(LightComponents, GizmosOnlyInsideTheEditorWithIconAndLines)
{
  {
    // Built in its own scope before the editor is switched on, so this light really is constructed
    // in running mode.
    TZelmarSpotLight Outside(nullptr);
    EXPECT_EQ(Outside.Gizmo(), nullptr);
    EXPECT_EQ(Outside.GizmoLinesCoordinate(), nullptr);
  }
  // Declared ahead of the lights: it is active when they are constructed and, as locals are
  // destroyed in reverse order, still active when they go.
  TInsideEditor Editor;
  TZelmarPointLight Point(nullptr);
  TZelmarDirectionalLight Directional(nullptr);
  TZelmarSpotLight Spot(nullptr);
  // Lines counts points, not lines: 2 is the one direction line, 8 the four cone lines, and 0
  // means the point light has an icon only.
  const struct {
    TZelmarAbstractLight *Light;
    const char *Icon;
    size_t Lines;
  } Cases[] = {{&Point, "zelmar-data:/editor/gizmos/light/light_point.png", 0},
               {&Directional, "zelmar-data:/editor/gizmos/light/light_directional.png", 2},
               {&Spot, "zelmar-data:/editor/gizmos/light/light_spot.png", 8}};
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Icon);
    TInternalZelmarEditorGizmo *Gizmo = Case.Light->Gizmo();
    ASSERT_NE(Gizmo, nullptr);
    EXPECT_EQ(Gizmo->Owner(), Case.Light);
    // The icon and lines keep their size when the light is scaled, which matters because the lines
    // have a fixed length of 10.
    EXPECT_TRUE(Gizmo->IgnoreParentScale());
    EXPECT_EQ(Gizmo->GizmoImage()->Url(), Case.Icon);
    EXPECT_TRUE(Gizmo->GizmoImage()->Exists());
    EXPECT_EQ(GizmoLinePoints(*Case.Light).size(), Case.Lines);
  }
  const std::vector<TVector3> Direction = GizmoLinePoints(Directional);
  EXPECT_TRUE(Same(Direction[0], TVector3(0, 0, 0)));
  // Same length and axis as the cone lines, straight down -Z, the direction in which the light
  // shines before any transform.
  EXPECT_TRUE(Same(Direction[1], TVector3(0, 0, -10)));
  // The cone follows the cut-off angle.
  TVector3 Expected[8];
  SpotLightConeLinePoints(PiBy4, Expected);
  // Index 1 is the end of the first cone line. It moves with the angle, while index 0 stays at the
  // apex.
  EXPECT_TRUE(Same(GizmoLinePoints(Spot)[1], Expected[1]));
  Spot.SetCutOffAngle(0.1f);
  SpotLightConeLinePoints(0.1f, Expected);
  // The points are fetched again after the change, so this shows that the setter updates the
  // existing drawing without a new gizmo.
  EXPECT_TRUE(Same(GizmoLinePoints(Spot)[1], Expected[1]));
  EXPECT_NEAR(GizmoLinePoints(Spot)[1].Length(), 10, 1e-4f);
}

TEST(LightComponents, DesignRoundTripKeepsTheValuesAndNotTheInternalScene)
{
  // Owns the lights created below with new, so they are freed with it even if an assertion ends
  // the test early.
  TComponent Designed(nullptr);
  auto *Spot = new TZelmarSpotLight(&Designed);
  Spot->SetName("Spot1");
  Spot->SetTranslation(TVector3(1, 2, 3));
  Spot->ColorPersistent()->SetValue(TVector3(1, 0, 0));
  // Colour and attenuation are set through their persistent vectors, since those are the published
  // properties that get written to the text.
  Spot->AttenuationPersistent()->SetValue(TVector3(1, 0.5f, 0));
  Spot->SetIntensity(2);
  Spot->SetCutOffAngle(0.5f);
  Spot->SetShadows(true);
  const std::string Text = ComponentToJsonText(Spot);
  EXPECT_EQ(Text.find("TZelmarScene"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("\"Radius\""), std::string::npos) << "a default is not written: " << Text;

  // A separate owner for everything that is loaded, so the read light cannot be mixed up with the
  // designed one or share its list of names.
  TComponent Owner(nullptr);
  TStringStream Stream(Text);
  auto *Read = dynamic_cast<TZelmarSpotLight *>(ComponentLoad(Stream, &Owner));
  ASSERT_NE(Read, nullptr) << Text;
  EXPECT_EQ(Read->Name(), "Spot1");
  EXPECT_TRUE(Same(Read->Translation(), TVector3(1, 2, 3)));
  // The values are read from the node and not from the component, so loading must also have passed
  // them on to the graph.
  const TSpotLightNode &N = *Read->SpotLightNode();
  EXPECT_TRUE(Same(N.Color(), TVector3(1, 0, 0)));
  EXPECT_TRUE(Same(N.Attenuation(), TVector3(1, 0.5f, 0)));
  EXPECT_EQ(N.Intensity(), 2);
  EXPECT_EQ(N.CutOffAngle(), 0.5f);
  // Beam width and radius were never set. Radius is absent from the text, so its value here has to
  // come from the constructor.
  EXPECT_EQ(N.BeamWidth(), ThreePiBy16);
  EXPECT_EQ(N.Radius(), 100);
  EXPECT_TRUE(N.ShadowVolumesMain());
  // Exactly one internal scene: reading did not add a second one.
  Integer Scenes = 0;
  // Walks the components owned by the light. The constructor makes the internal scene, so a saved
  // one would have shown up as a second.
  for (Integer I = 0; I < Read->Count(); ++I)
    if (dynamic_cast<TZelmarScene *>(Read->Items(I)) != nullptr)
      ++Scenes;
  EXPECT_EQ(Scenes, 1);
  // Comparing the full text also covers properties that are not checked one by one above.
  EXPECT_EQ(ComponentToJsonText(Read), Text) << "saving again gives the same text";

  for (TZelmarAbstractLight *Light : std::initializer_list<TZelmarAbstractLight *>{
           new TZelmarPointLight(&Designed), new TZelmarDirectionalLight(&Designed)}) {
    SCOPED_TRACE(Light->ClassName());
    // The class name doubles as a component name, which keeps the two lights distinct under their
    // shared owner.
    Light->SetName(Light->ClassName());
    // These lights have only default values, so this covers loading from a text with little more
    // than class and name.
    TStringStream S(ComponentToJsonText(Light));
    TComponent *Copy = ComponentLoad(S, &Owner);
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->ClassName(), Light->ClassName());
    delete Copy;
  }
}

// Reads the whole registry in order and flattens each entry to one string, so class, caption path
// and position can be compared together.
TEST(LightComponents, RegisteredAfterFogWithTheirCaptionPaths)
{
  std::vector<std::string> Names;
  for (const auto &Entry : SerializableComponentRegistry()) {
    // Entries without a class have no name to print and are left out, so they do not count as gaps
    // between the lights.
    if (Entry->ComponentClass == nullptr)
      continue;
    std::string Caption;
    // Joins the caption parts with a slash: "Light" and "Point" become "Light/Point", and a single
    // part such as "Fog" stays as it is.
    for (const std::string &Part : Entry->Caption)
      Caption += (Caption.empty() ? "" : "/") + Part;
    Names.push_back(Entry->ComponentClass->Name() + " " + Caption);
  }
  const std::vector<std::string> Expected{"TZelmarFog Fog", "TZelmarPointLight Light/Point",
                                          "TZelmarDirectionalLight Light/Directional",
                                          "TZelmarSpotLight Light/Spot"};
  // Looks for the fog entry first, so components registered before it do not matter.
  auto First = std::find(Names.begin(), Names.end(), Expected.front());
  ASSERT_NE(First, Names.end());
  // Ensures that four entries are left from the fog on; without this the range built below could
  // run past the end of the list.
  ASSERT_LE(Expected.size(), static_cast<size_t>(Names.end() - First));
  // The four must follow one another directly and in this order, while further entries may come
  // after them.
  EXPECT_EQ(std::vector<std::string>(First, First + static_cast<std::ptrdiff_t>(Expected.size())), Expected);
}

} // namespace light_components_test
