// The background and fog components: the node each keeps in step with its properties,
// the rebuild deferred while a design is read, the export node, and a design round trip.

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>

#include "engine/base/streams.h"
#include "engine/files/component_json.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/persistent_vectors.h"
#include "engine/render/background_fog_components.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/nodes/x3d_nodes_environmental_effects.h"
#include "engine/x3d/nodes/x3d_nodes_grouping.h"

using namespace zelmar;

namespace background_fog_components_test {

// The angle of the horizon, a quarter turn from straight up or straight down.
constexpr Single HalfPi = std::numbers::pi_v<Single> / 2;

// Joins the colours with a comma and a space, so that one string comparison checks their number,
// order and values. Two colours give a text such as "1 0 0, 1 1 1", and an empty field gives an
// empty string.
std::string Colors(const TMFColor &Field)
{
  std::string S;
  for (const TVector3 &C : Field.Items())
    S += (S.empty() ? "" : ", ") + C.ToString();
  return S;
}

// Sky angles count from the zenith and ground angles from the nadir, so HalfPi - 0.0125 for the
// sky and HalfPi + 0.0125 for the ground are the same height, just above the horizon. Both
// gradients are white there and meet without a seam. Each list has one colour more than it has
// angles, since the first colour sits at angle zero.
TEST(BackgroundComponent, NewComponentBlendsSkyAndGroundAtTheHorizon)
{
  TZelmarBackground B(nullptr);
  TBackgroundNode &N = *B.BackgroundNode();
  EXPECT_EQ(Colors(*N.FdSkyColor), "0.33 0.33 1, 1 1 1");
  EXPECT_EQ(Colors(*N.FdGroundColor), "0 0 0, 0.5 0.5 0.5, 1 1 1");
  // The count is asserted first, because reading an item of a shorter list would be invalid.
  ASSERT_EQ(N.FdSkyAngle->Count(), 1);
  EXPECT_FLOAT_EQ(N.FdSkyAngle->Items()[0], HalfPi - 0.0125f);
  ASSERT_EQ(N.FdGroundAngle->Count(), 2);
  EXPECT_FLOAT_EQ(N.FdGroundAngle->Items()[0], HalfPi - 0.0125f);
  EXPECT_FLOAT_EQ(N.FdGroundAngle->Items()[1], HalfPi + 0.0125f);
  for (TMFString *Url : {N.FdBackUrl.Get(), N.FdFrontUrl.Get(), N.FdLeftUrl.Get(), N.FdRightUrl.Get(),
                         N.FdBottomUrl.Get(), N.FdTopUrl.Get()})
    EXPECT_EQ(Url->Count(), 0);
  EXPECT_TRUE(TVector4::PerfectlyEquals(B.Rotation(), TVector4(0, 1, 0, 0)));
}

TEST(BackgroundComponent, SharpHorizonFacesAndRotation)
{
  TZelmarBackground B(nullptr);
  // Taken once and read after each setter below, so the test also requires that a rebuild refills
  // the same node instead of replacing it.
  TBackgroundNode &N = *B.BackgroundNode();
  B.SetSmoothEquator(0);
  // With no blending band the white third ground colour and its angle go away, and both gradients
  // end exactly at HalfPi.
  EXPECT_EQ(Colors(*N.FdGroundColor), "0 0 0, 0.5 0.5 0.5");
  ASSERT_EQ(N.FdSkyAngle->Count(), 1);
  ASSERT_EQ(N.FdGroundAngle->Count(), 1);
  EXPECT_FLOAT_EQ(N.FdSkyAngle->Items()[0], HalfPi);
  EXPECT_FLOAT_EQ(N.FdGroundAngle->Items()[0], HalfPi);

  // Each face goes to its own field; an empty URL empties it again.
  B.SetTexturePositiveY("sky.png");
  ASSERT_EQ(N.FdTopUrl->Count(), 1);
  EXPECT_EQ(N.FdTopUrl->Items()[0], "sky.png");
  B.SetTextureNegativeZ("back.png");
  B.SetTextureNegativeX("left.png");
  EXPECT_EQ(N.FdBackUrl->Items()[0], "back.png");
  EXPECT_EQ(N.FdLeftUrl->Items()[0], "left.png");
  // Negative Z belongs to the back field, so the front one must still be empty.
  EXPECT_EQ(N.FdFrontUrl->Count(), 0);
  B.SetTexturePositiveY("");
  EXPECT_EQ(N.FdTopUrl->Count(), 0);

  // A colour set through its published wrapper rebuilds the node; the rotation does not.
  const auto Version = B.NodeVersion();
  B.SkyTopColorPersistent()->SetValue(TVector3(1, 0, 0));
  EXPECT_EQ(Colors(*N.FdSkyColor), "1 0 0, 1 1 1");
  EXPECT_EQ(B.NodeVersion(), Version + 1);
  B.SkyTopColorPersistent()->SetValue(TVector3(1, 0, 0));
  EXPECT_EQ(B.NodeVersion(), Version + 1) << "the same value changes nothing";
  B.RotationPersistent()->SetValue(TVector4(1, 0, 0, 0.5f));
  EXPECT_TRUE(TVector4::PerfectlyEquals(B.Rotation(), TVector4(1, 0, 0, 0.5f)));
  // The background node holds no rotation, so there is nothing to rebuild; the export below
  // carries it in a Transform around the background.
  EXPECT_EQ(B.NodeVersion(), Version + 1);

  // The export node turns a copy of the node.
  TX3DNode *Export = B.InternalExportNode();
  auto *T = dynamic_cast<TTransformNode *>(Export);
  ASSERT_NE(T, nullptr);
  EXPECT_TRUE(TVector4::PerfectlyEquals(T->Rotation(), TVector4(1, 0, 0, 0.5f)));
  ASSERT_EQ(T->FdChildren->Count(), 1);
  auto *Copy = dynamic_cast<TBackgroundNode *>(T->FdChildren->Items(0));
  ASSERT_NE(Copy, nullptr);
  // A separate copy lets the exported tree be released below while the component keeps its own
  // node.
  EXPECT_NE(Copy, B.BackgroundNode());
  EXPECT_EQ(Colors(*Copy->FdSkyColor), "1 0 0, 1 1 1");
  Export->FreeIfUnused();
}

// The values written differ from those of a new component, so one lost in writing or reading shows
// up as a default.
TEST(BackgroundComponent, DesignRoundTripRebuildsOnceWithEveryValueRead)
{
  TZelmarBackground Source(nullptr);
  Source.SetName("Sky");
  Source.SkyTopColorPersistent()->SetValue(TVector3(0, 1, 0));
  Source.GroundBottomColorPersistent()->SetValue(TVector3(0.25f, 0, 0));
  Source.SetSmoothEquator(0);
  Source.SetTexturePositiveX("right.png");
  Source.RotationPersistent()->SetValue(TVector4(0, 0, 1, 1));
  const std::string Text = ComponentToJsonText(&Source);

  TComponent Owner(nullptr);
  TStringStream Stream(Text);
  TComponent *Read = ComponentLoad(Stream, &Owner);
  auto *B = dynamic_cast<TZelmarBackground *>(Read);
  ASSERT_NE(B, nullptr) << Text;
  EXPECT_FALSE(B->UpdatePending());
  // One rebuild in the constructor and one at the end of the reading, none per property.
  EXPECT_EQ(B->NodeVersion(), 2u);
  EXPECT_EQ(Colors(*B->BackgroundNode()->FdSkyColor), "0 1 0, 1 1 1");
  // Two colours instead of three show that the zero equator was read too; the second is the
  // untouched default.
  EXPECT_EQ(Colors(*B->BackgroundNode()->FdGroundColor), "0.25 0 0, 0.5 0.5 0.5");
  EXPECT_EQ(B->BackgroundNode()->FdRightUrl->Items()[0], "right.png");
  EXPECT_TRUE(TVector4::PerfectlyEquals(B->Rotation(), TVector4(0, 0, 1, 1)));
}

// As with the background, one node reference is read before and after the setters, so they must
// change that node in place. The second half reads the fog back from its JSON text, where linear,
// 7 and red all differ from the defaults checked first.
TEST(FogComponent, NodeFollowsTheProperties)
{
  TZelmarFog F(nullptr);
  TFogNode &N = *F.FogNode();
  EXPECT_TRUE(TVector3::PerfectlyEquals(N.Color(), TVector3(0.5f, 0.5f, 0.5f)));
  EXPECT_EQ(N.FogType(), ftExponential);
  EXPECT_EQ(N.VisibilityRange(), 100);
  F.ColorPersistent()->SetValue(TVector3(1, 0, 0));
  F.SetFogType(ftLinear);
  F.SetVisibilityRange(7);
  EXPECT_TRUE(TVector3::PerfectlyEquals(N.Color(), TVector3(1, 0, 0)));
  EXPECT_EQ(N.FogType(), ftLinear);
  EXPECT_EQ(N.VisibilityRange(), 7);

  F.SetName("Mist");
  TComponent Owner(nullptr);
  TStringStream Stream(ComponentToJsonText(&F));
  auto *Read = dynamic_cast<TZelmarFog *>(ComponentLoad(Stream, &Owner));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->FogNode()->FogType(), ftLinear);
  EXPECT_EQ(Read->FogNode()->VisibilityRange(), 7);
  EXPECT_TRUE(TVector3::PerfectlyEquals(Read->FogNode()->Color(), TVector3(1, 0, 0)));
}

} // namespace background_fog_components_test
