// Saves the game's progress and run snapshot in a loop until it is killed: a
// child of the save store's end-to-end test. Every save writes a token count
// and a snapshot whose treats equal it, so a whole file always has both equal.
// Prints "ready" after the first save. Uses the HOME / XDG_CONFIG_HOME it is given.
#include <cstdio>
#include <string>

#include "engine/base/application_properties.h"
#include "game/save_store.h"

int main()
{
  using namespace zelmar::game;
  zelmar::SetApplicationName("admiral_fudge");
  LoadProgress();
  TRunSnap Snap;
  Snap.Wave = 5;
  Snap.Themes = std::string(999, '3');
  // A large weapon list makes each write take long enough to be cut.
  for (int i = 0; i < 20000; ++i)
    Snap.Towers += "0,3,4,2,2,125;";
  for (int i = 1;; ++i) {
    SaveData.Tokens = i;
    Snap.Coins = i;
    SaveRun(Snap);
    if (i == 1) {
      std::printf("ready\n");
      std::fflush(stdout);
    }
  }
}
