// A pointing-device press that reaches nothing plays the sound repository's
// "player_interact_failed" once (on the recording back end); a press on a sensor
// plays nothing, and without that sound in the repository nothing is heard.

#include <gtest/gtest.h>

#include <string>

#include "audio/sound_test_support.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/camera.h"
#include "engine/ui/container.h"
#include "engine/viewport/viewport.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;

namespace viewport_interact_failed_audio_test {

constexpr Integer Width = 400, Height = 300;

class ViewportInteractFailed : public zelmar::test::SoundEngineFixture {
protected:
  /* Playbacks started by the back end so far. */
  Integer Plays() const
  {
    Integer N = 0;
    for (const std::string &C : Backend->Calls)
      N += C.find(" Play ") != std::string::npos ? 1 : 0;
    return N;
  }
  /* A repository with Body inside <sounds>, made current. */
  void UseRepository(const std::string &Body)
  {
    const std::string File = Dir.File("sounds.xml");
    zelmar::test::WriteFile(File, "<?xml version=\"1.0\"?>\n<sounds>" + Body + "</sounds>\n");
    SoundEngine().SetRepositoryUrl(File);
  }
  /* A left press and release at Position on a viewport showing a touchable box. */
  void Click(const TVector2 &Position)
  {
    zelmar::test::TFixedSizeContainer Container(Width, Height);
    TZelmarViewport V(nullptr);
    V.SetFullSize(true);
    V.SetAutoCamera(false);
    auto *Scene = new TZelmarScene(&V);
    Scene->Load(
        LoadX3DClassicFromString("#X3D V3.2 utf8\nPROFILE Interchange\n"
                                 "Transform { children [ TouchSensor { } Shape { geometry Box { } } ] }\n",
                                 ""),
        true);
    Scene->SetPreciseCollisions(true);
    Scene->SetProcessEvents(true);
    V.Items()->Add(Scene);
    V.Camera()->SetWorldView(TVector3(0, 0, 10), TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
    Container.Controls().InsertFront(&V);
    Container.EventUpdate();
    Container.EventMotion(InputMotion(Position, Position, {}, 0));
    Container.EventUpdate();
    Container.EventPress(InputMouseButton(Position, buttonLeft, 0));
    Container.EventRelease(InputMouseButton(Position, buttonLeft, 0));
    Container.Controls().Remove(&V);
  }
};

TEST_F(ViewportInteractFailed, APressOnNothingPlaysTheSound)
{
  Wav("failed.wav");
  UseRepository(R"(<sound name="player_interact_failed" url="failed.wav" />)");
  Click(TVector2(Width / 2.0f, Height / 2.0f));
  EXPECT_EQ(Plays(), 0) << "the sensor took the press";
  Click(TVector2(5, 5));
  EXPECT_EQ(Plays(), 1);
}

TEST_F(ViewportInteractFailed, NoSoundWithoutTheRepositoryEntry)
{
  Wav("other.wav");
  UseRepository(R"(<sound name="other" url="other.wav" />)");
  Click(TVector2(5, 5));
  EXPECT_EQ(Plays(), 0);
}

} // namespace viewport_interact_failed_audio_test
