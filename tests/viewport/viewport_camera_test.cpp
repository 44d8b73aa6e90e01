// The viewport's camera-changed callback: moving the world's main camera moves the
// sound listener (unless UpdateSoundListener is off) and fires OnCameraChanged; a
// camera that is not the main one fires only the event; a camera handed to another
// viewport or left by this one calls back no more, and a callback put on by hand by
// another viewport is an inconsistency the setter reports.

#include <gtest/gtest.h>

#include "engine/audio/repo_sound_engine.h"
#include "engine/audio/sound_engine.h"
#include "engine/base/exceptions.h"
#include "engine/transform/camera.h"
#include "engine/viewport/viewport.h"

using namespace zelmar;

namespace viewport_camera_test {

/* The camera keeps its view as a rotation: a few 1e-4 off after a round trip. */
bool Near(const TVector3 &A, const TVector3 &B)
{
  return (A - B).Length() < 1e-3f;
}

struct TCounter {
  Integer Count = 0;
  TObject *Sender = nullptr;
  void Changed(TObject *ASender)
  {
    ++Count;
    Sender = ASender;
  }
};

/* Moves Camera to Position, looking along -X, and answers the listener's position. */
TVector3 MoveAndListen(TZelmarCamera &Camera, const TVector3 &Position)
{
  Camera.SetWorldView(Position, TVector3(-1, 0, 0), TVector3(0, 1, 0), TVector3(0, 1, 0));
  return SoundEngine().ListenerPosition();
}

TEST(ViewportCamera, MainCameraMovesTheSoundListenerAndFiresTheEvent)
{
  TZelmarViewport V(nullptr);
  TCounter Counter;
  V.OnCameraChanged = TNotifyEvent::Method<&TCounter::Changed>(&Counter);
  EXPECT_TRUE(V.UpdateSoundListener());
  EXPECT_TRUE(Near(MoveAndListen(*V.Camera(), TVector3(1, 2, 3)), TVector3(1, 2, 3)));
  EXPECT_TRUE(Near(SoundEngine().ListenerDirection(), TVector3(-1, 0, 0)));
  EXPECT_TRUE(Near(SoundEngine().ListenerUp(), TVector3(0, 1, 0)));
  EXPECT_GE(Counter.Count, 1);
  EXPECT_EQ(Counter.Sender, &V);

  // Off: the listener stays, the event still comes.
  V.SetUpdateSoundListener(false);
  const Integer Before = Counter.Count;
  EXPECT_TRUE(Near(MoveAndListen(*V.Camera(), TVector3(7, 0, 0)), TVector3(1, 2, 3)));
  EXPECT_GT(Counter.Count, Before);
  V.SetUpdateSoundListener(true);

  // Another camera is the world's main one: moving Camera only fires the event.
  auto *Other = new TZelmarCamera(&V);
  V.Items()->Add(Other);
  V.Items()->SetMainCamera(Other);
  EXPECT_TRUE(Near(MoveAndListen(*V.Camera(), TVector3(8, 0, 0)), TVector3(1, 2, 3)));
}

TEST(ViewportCamera, ALeftCameraCallsBackNoMore)
{
  TComponent Owner(nullptr);
  auto *Camera = new TZelmarCamera(&Owner);
  TCounter First, Second;
  {
    TZelmarViewport V(nullptr);
    V.OnCameraChanged = TNotifyEvent::Method<&TCounter::Changed>(&First);
    V.Items()->Add(Camera);
    V.SetCamera(Camera);
    EXPECT_EQ(V.Items()->MainCamera(), Camera) << "the old camera was the main one";
    MoveAndListen(*Camera, TVector3(0, 0, 1));
    EXPECT_GE(First.Count, 1);

    // Handed back: the camera no longer reaches this viewport.
    V.SetCamera(nullptr);
    const Integer Before = First.Count;
    MoveAndListen(*Camera, TVector3(0, 0, 2));
    EXPECT_EQ(First.Count, Before);

    V.SetCamera(Camera);
    V.Items()->Remove(Camera);
  }
  // The viewport is gone, the camera lives on: moving it must reach nothing freed.
  MoveAndListen(*Camera, TVector3(0, 0, 3));
  EXPECT_EQ(Camera->OnCameraChanged.Proc, nullptr);

  // A second viewport that takes the camera over leaves the first one's callback
  // inconsistent: the first viewport's setter reports it.
  TZelmarViewport A(nullptr), B(nullptr);
  A.SetCamera(Camera);
  B.SetCamera(Camera);
  EXPECT_THROW(A.SetCamera(nullptr), ECheckFailed);
  B.SetCamera(nullptr);
}

} // namespace viewport_camera_test

namespace viewport_camera_test {

// The world counts the moves of its main camera (and a visible change each time), not
// of another camera; each update gives it the planes of the projection, as changed by
// OnProjection.
struct TNearFive {
  void Change(TProjection &Projection) { Projection.ProjectionNear = 5; }
};

TEST(ViewportCamera, WorldCountsMainCameraMovesAndKnowsTheProjectionPlanes)
{
  TZelmarViewport V(nullptr);
  V.SetWidth(200);
  V.SetHeight(100);
  TZelmarRootTransform &World = *V.Items();
  const Int64 Moves = World.CameraChangeCounter(), Visible = World.VisibleChangeCounter();
  const Int64 NonGeometry = World.VisibleNonGeometryChangeCounter();
  World.SetUseHeadlight(hlOn);
  V.Camera()->SetTranslation(TVector3(1, 2, 3));
  EXPECT_EQ(World.CameraChangeCounter(), Moves + 1);
  EXPECT_GT(World.VisibleChangeCounter(), Visible);
  EXPECT_GT(World.VisibleNonGeometryChangeCounter(), NonGeometry) << "the headlight follows the camera";
  World.SetUseHeadlight(hlOff);
  const Int64 NonGeometryOff = World.VisibleNonGeometryChangeCounter();
  V.Camera()->SetTranslation(TVector3(1, 2, 4));
  EXPECT_EQ(World.VisibleNonGeometryChangeCounter(), NonGeometryOff) << "no headlight";
  EXPECT_EQ(World.CameraChangeCounter(), Moves + 2);
  auto *Other = new TZelmarCamera(&V);
  World.Add(Other);
  Other->SetTranslation(TVector3(4, 5, 6));
  EXPECT_EQ(World.CameraChangeCounter(), Moves + 2) << "not the main camera";

  EXPECT_EQ(World.ProjectionNear(), 0);
  bool HandleInput = true;
  V.Update(0.1f, HandleInput);
  EXPECT_GT(World.ProjectionNear(), 0);
  EXPECT_EQ(World.ProjectionFar(), 0) << "a perspective without far plane";
  TNearFive Hook;
  V.OnProjection = TZelmarViewport::TProjectionEvent::Method<&TNearFive::Change>(&Hook);
  V.Update(0.1f, HandleInput);
  EXPECT_EQ(World.ProjectionNear(), 5);
}

} // namespace viewport_camera_test
