// The scene core's VisibilitySensor instances: one per occurrence of a sensor (DEF/USE
// under two transforms gives two boxes of one node), boxes that follow size changes
// (a negative size watches nothing), lists emptied by a rebuild, and a frustum that sees
// one instance makes its node active once.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/math/frustum.h"
#include "engine/math/projection.h"
#include "engine/math/vectors.h"
#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_scalar.h"
#include "engine/x3d/fields/x3d_fields_vector.h"
#include "engine/x3d/nodes/x3d_nodes_sensors.h"
#include "support/log_capture.h"

using namespace zelmar;
using zelmar::test::TLogCapture;

namespace visibility_sensor_instances_test {

/* The frustum of a camera at Eye looking along Direction (90 degrees, near 0.1, far 100). */
TFrustum FrustumFrom(const TVector3 &Eye, const TVector3 &Direction)
{
  TFrustum F;
  F.Init(PerspectiveProjectionMatrixRad(1.5708f, 1, 0.1f, 100),
         LookDirMatrix(Eye, Direction, TVector3(0, 1, 0)));
  return F;
}

void ExpectVector(const TVector3 &A, Single X, Single Y, Single Z)
{
  EXPECT_NEAR(A.X, X, 1e-5);
  EXPECT_NEAR(A.Y, Y, 1e-5);
  EXPECT_NEAR(A.Z, Z, 1e-5);
}

TEST(VisibilitySensorInstances, OccurrencesBoxesAndVisibility)
{
  TLogCapture Log;
  TZelmarSceneCore Scene(nullptr);
  Scene.Load(LoadX3DClassicFromString(
                 "#X3D V3.2 utf8\nPROFILE Interchange\n"
                 "Transform { translation 10 0 0 children DEF S VisibilitySensor { size 2 2 2 } }\n"
                 "Transform { translation -10 0 0 children USE S }\n",
                 ""),
             true);
  Scene.SetProcessEvents(true);
  ASSERT_EQ(Scene.VisibilitySensors().size(), 1u);
  const TZelmarSceneCore::TVisibilitySensorEntry &Entry = Scene.VisibilitySensors()[0];
  ASSERT_EQ(Entry.Instances.size(), 2u);
  ExpectVector(Entry.Instances[0]->Box().Center(), 10, 0, 0);
  ExpectVector(Entry.Instances[1]->Box().Center(), -10, 0, 0);
  TVisibilitySensorNode *Node = Entry.Node;
  EXPECT_EQ(Entry.Instances[0]->DebugInfoWithoutChildren(), "VisibilitySensor (S)");

  int Sent = 0;
  bool Last = false;
  struct TCounter {
    int &Sent;
    bool &Last;
    void Receive(TX3DEvent &, const TX3DField &Value, const TX3DTime &)
    {
      ++Sent;
      Last = static_cast<const TSFBool &>(Value).Value();
    }
  } Counter{Sent, Last};
  Node->EventIsActive->AddNotification(TX3DEventReceive::Method<&TCounter::Receive>(&Counter));

  // Looking at the second occurrence only: the node is visible.
  Scene.UpdateVisibilitySensors(FrustumFrom(TVector3(-10, 0, 10), TVector3(0, 0, -1)));
  EXPECT_EQ(Sent, 1);
  EXPECT_TRUE(Last);
  Scene.UpdateVisibilitySensors(FrustumFrom(TVector3(10, 0, 10), TVector3(0, 0, -1)));
  EXPECT_EQ(Sent, 1) << "still visible: nothing sent";
  Scene.UpdateVisibilitySensors(FrustumFrom(TVector3(0, 50, 0), TVector3(0, 0, 1)));
  EXPECT_EQ(Sent, 2);
  EXPECT_FALSE(Last);

  // A negative size: both boxes empty, with one warning; nothing seen.
  Node->FdSize->Send(TVector3(-1, 1, 1));
  EXPECT_TRUE(Entry.Instances[0]->Box().IsEmpty());
  EXPECT_TRUE(Entry.Instances[1]->Box().IsEmpty());
  EXPECT_EQ(Log.CountWarnings("All VisibilitySensor.size components must be >= 0"), 1) << Log.WarningText();
  Scene.UpdateVisibilitySensors(FrustumFrom(TVector3(10, 0, 10), TVector3(0, 0, -1)));
  EXPECT_EQ(Sent, 2);
  Node->FdSize->Send(TVector3(4, 4, 4));
  ExpectVector(Scene.VisibilitySensors()[0].Instances[0]->Box().Size(), 4, 4, 4);

  // Events off: nothing sent.
  Scene.SetProcessEvents(false);
  Scene.UpdateVisibilitySensors(FrustumFrom(TVector3(10, 0, 10), TVector3(0, 0, -1)));
  EXPECT_EQ(Sent, 2);
  Node->EventIsActive->RemoveNotification(TX3DEventReceive::Method<&TCounter::Receive>(&Counter));

  // A rebuild without the sensor empties the list.
  Scene.Load(LoadX3DClassicFromString("#X3D V3.2 utf8\nPROFILE Interchange\nGroup { }\n", ""), true);
  EXPECT_TRUE(Scene.VisibilitySensors().empty());
}

} // namespace visibility_sensor_instances_test
