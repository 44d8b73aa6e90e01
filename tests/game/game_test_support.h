#pragma once
// Shared set-up of the game's tests: no ADML_ switch from the caller's
// environment, the application name of the game, fresh save data, a seeded
// generator, and game models built on a level without GL or a window.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/application_properties.h"
#include "engine/base/file_utils.h"
#include "engine/base/log.h"
#include "engine/base/streams.h"
#include "engine/files/data_locations.h"
#include "engine/files/uri.h"
#include "engine/files/user_config.h"
#include "game/game_random.h"
#include "game/game_switches.h"
#include "game/save_store.h"
#include "game/game_model.h"
#include "support/test_env.h"

namespace zelmar::game::test {

/* The file behind zelmar-config:/admiral_fudge.conf in the sandboxed HOME. */
inline std::string GameConfigFile()
{
  return UriToFilenameSafe(ResolveZelmarConfigUrl("zelmar-config:/admiral_fudge.conf", false));
}

/* The components of a 2D vector, for comparisons. */
inline std::pair<float, float> XY(const TVector2 &V)
{
  return {V.X, V.Y};
}

/* Cells of a "|"-separated table row. */
inline std::vector<std::string> Cells(const std::string &Row)
{
  std::vector<std::string> Result;
  std::stringstream In(Row);
  std::string Cell;
  while (std::getline(In, Cell, '|'))
    Result.push_back(Cell);
  return Result;
}
inline float F(const std::string &Text)
{
  return std::stof(Text);
}
inline int I(const std::string &Text)
{
  return std::stoi(Text);
}

/* The game's data folder in the source tree, as a URL ending with "/". */
inline std::string GameDataUrl()
{
  const std::filesystem::path Dir =
      std::filesystem::weakly_canonical(std::filesystem::path(ZELMAR_TEST_DATA_DIR) / ".." / ".." / "data");
  return FilenameToUriSafe(Dir.string()) + "/";
}

class TGameTest : public testing::Test {
public:
  /* A fresh game on Level and Difficulty (no twist, themes as rolled). */
  static std::unique_ptr<TGameModel> NewModel(Integer Level = 0, TDifficulty Diff = dfNormal)
  {
    auto Model = std::make_unique<TGameModel>();
    SetUpModel(*Model, Level, Diff);
    return Model;
  }
  static void SetUpModel(TGameModel &Model, Integer Level = 0, TDifficulty Diff = dfNormal)
  {
    Model.Map = Level;
    Model.Difficulty = Diff;
    Model.BuildLevel();
    Model.ResetGame();
  }

protected:
  void SetUp() override
  {
    for (const TGameSwitchInfo &S : GameSwitches)
      unsetenv(S.Name);
    unsetenv("ADML_FRAMETIME");
    SetApplicationName("admiral_fudge");
    SetApplicationDataOverride(GameDataUrl());
    ResetSaveData();
    SaveData.ActiveSlot = 0;
    SaveData.SfxOn = true;
    SaveData.MusicOn = true;
    SaveData.TwistsOn = false;
    SetGameRandomSeed(12345);
  }
  void TearDown() override
  {
    ResetSaveData();
    SaveData.TwistsOn = true;
    SetApplicationDataOverride("");
  }

  /* A fresh configuration file (none on disk) loaded into the user configuration. */
  void FreshConfig()
  {
    ForgetConfig();
    std::remove(GameConfigFile().c_str());
    UserConfig().Load();
  }
  /* Detaches the user configuration from its file (written first when modified), so
     that the next load reads the file again. */
  static void ForgetConfig() { UserConfig().SetUrl(""); }
};

} // namespace zelmar::game::test
