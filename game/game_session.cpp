/*
 * Runs one game without drawing it: Start prepares the generator, save data, sounds and model,
 * opens the title, and then lets the start switches rearrange that state. After it, Update decides
 * once per frame whether the time passed reaches the bot and the model or stops at a menu, a pause
 * or a held wave. Start must run before the first Update, because it reads the switch values
 * Update tests.
 */
#include "game/game_session.h"

#include <algorithm>

#include "engine/base/log.h"
#include "game/game_numbers.h"
#include "game/game_random.h"
#include "game/game_sound.h"
#include "game/game_switches.h"
#include "game/save_store.h"

namespace zelmar::game {

// Members are built in declaration order, so FModel exists before FBot binds to it. FScreens gets
// the session while FBot is still unbuilt.
TGameSession::TGameSession(std::unique_ptr<TGameModel> AModel)
    : FModel(AModel ? std::move(AModel) : std::make_unique<TGameModel>()), FScreens(*this), FBot(*FModel)
{
}

void TGameSession::Start()
{
  TGameModel &M = Model();
  if (SwitchSet(swSeed))
    SetGameRandomSeed(SwitchInteger(swSeed));
  else
    RandomizeGame();
  FrameTime = FixedFrameTime();
  HoldAt = HoldWaveSwitch();
  M.BuildLevel();
  M.ResetGame();
  M.SaveAllowed = !SwitchSet(swAutoPlay) || SwitchSet(swSave);
  QuitAfter = SwitchSet(swQuitAfter) ? SwitchReal(swQuitAfter) : 0;
  LoadProgress();
  if (const std::string Copy = DamagedSaveCopy(); !Copy.empty())
    SaveNotice = "Your save file was damaged; a copy was kept as " + Copy;
  // The table must be built before SetMusicEnabled, which starts the music only when the sounds
  // are loaded.
  InitSounds();
  SetSoundEnabled(SaveData.SfxOn);
  SetMusicEnabled(SaveData.MusicOn);
  M.Difficulty = static_cast<TDifficulty>(ClampInteger(SaveData.Difficulty, 0, DifficultyCount - 1));
  M.Map = ClampInteger(SaveData.Map, 0, LevelCount - 1);
  // An unset ADML_MAP reads as its default 0, which would replace the saved level without the
  // SwitchSet test.
  if (SwitchSet(swMap))
    M.Map = SwitchInteger(swMap);
  M.BuildAllLevels();
  if (SwitchSet(swDiff))
    M.Difficulty = static_cast<TDifficulty>(SwitchInteger(swDiff));
  M.ResetGame();
  // The field starts at 0, which would count as slot 0 armed.
  FScreens.SlotToErase = -1;
  FScreens.SetMenu(mmTitle);
  ApplyStartSwitches();
}

void TGameSession::Stop()
{
  Model().SaveRunOnLeave();
  Model().BankScore();
}

void TGameSession::RequestTerminate()
{
  FTerminateRequested = true;
  if (OnTerminate)
    OnTerminate();
}

void TGameSession::Update(Single SecondsPassed)
{
  TGameModel &M = Model();
  if (FrameTime > 0)
    SecondsPassed = FrameTime;
  // A frame of 0.5 s gives the game only 0.1 s, but RunTime still grows by 0.5, so QuitAfter
  // counts unclamped seconds.
  const Single Dt = std::min(SecondsPassed, 0.1f);
  AdvanceSfxClock(Dt);
  RunTime += SecondsPassed;
  // A request made before the application's loop ran (ADML_LEAVE=quit while the
  // view starts) was forgotten when the loop began: it is made again.
  if (FTerminateRequested || (QuitAfter > 0 && RunTime >= QuitAfter))
    RequestTerminate();
  if (M.MessageTime > 0)
    M.MessageTime -= Dt;
  // The notice is marked as shown while the title is open and cleared on the first frame after it.
  // If another screen comes first, the text waits for the title.
  if (FScreens.Menu == mmTitle)
    FSaveNoticeShown = !SaveNotice.empty();
  else if (FSaveNoticeShown) {
    SaveNotice.clear();
    FSaveNoticeShown = false;
  }
  // Must stay above the state test below, which returns on gsWon.
  if (M.AutoPlay && M.State == gsWon && SwitchSet(swEndless))
    M.StartEndless();
  if (FScreens.Menu != mmNone || M.Paused || (M.State != gsBuild && M.State != gsWave))
    return;
  // Waits until four have spawned, so the log shows values in mid-wave beside those of the
  // snapshot.
  if (SaveRunAt > 0 && M.State == gsWave && M.Wave == SaveRunAt && M.Spawned > 3) {
    WriteLogFormat("AutoPlay",
                   "Saving mid-wave %d (treats now %d), wave-start treats %d, score %d, towers: %s",
                   {M.Wave, M.Coins, M.RunSnap.Coins, M.RunSnap.Score, M.RunSnap.Towers});
    SaveRunAt = 0;
    if (M.SaveRunAndQuit())
      FScreens.SetMenu(mmTitle);
    RequestTerminate();
    return;
  }
  // Returning here skips both bot and steps, which freezes the wave, while RunTime goes on and
  // QuitAfter can still end the program.
  if (HoldAt > 0 && M.AutoPlay && M.State == gsWave && M.Wave == HoldAt && M.Spawned > 3) {
    if (!FHolding)
      WriteLogFormat("AutoPlay", "Holding wave %d", {M.Wave});
    FHolding = true;
    return;
  }
  if (M.AutoPlay)
    FBot.RunBot();
  M.RunSteps(Dt);
}

void TGameSession::ApplyStartSwitches()
{
  TGameModel &M = Model();
  TGameScreens &S = FScreens;
  // 1. ADML_AUTOPLAY: a speed of 0 or below would stop the game: it counts as 1.
  if (SwitchSet(swAutoPlay)) {
    M.AutoPlay = true;
    FBot.BotBuilt = 0;
    const Single Speed = SwitchReal(swAutoPlay);
    M.GameSpeed = Speed > 0 ? Speed : 1;
    S.Menu = mmNone;
    // 2. ADML_SHOWPAUSE
    if (SwitchSet(swShowPause))
      S.SetMenu(mmPause);
  }
  // 3. ADML_PERKS
  const std::string Perks = SwitchText(swPerks);
  // "3102" gives the first four perks 3, 1, 0 and 2; a 9 becomes 3 and a letter 0. Shorter text
  // changes nothing.
  if (Perks.size() >= 4) {
    for (Integer P = 0; P < PerkCount; ++P)
      SaveData.Perks[P] = ClampInteger(DigitAt(Perks, static_cast<size_t>(P) + 1, 0), 0, 3);
    M.ResetGame();
  }
  // 4. ADML_AVATAR
  if (SwitchSet(swAvatar))
    SaveData.Avatar = SwitchInteger(swAvatar);
  // 5. ADML_ALLWEAPONS
  if (SwitchSet(swAllWeapons))
    SaveData.OwnedWeapons = 0xFFu;
  // 6. ADML_SHOP
  if (SwitchSet(swShop)) {
    const std::string Shop = SwitchText(swShop);
    S.OpenShop(mmTitle);
    S.ShopTab = ClampInteger(DigitAt(Shop, 1, 0), 0, ShopTabCount - 1);
    if (Shop.size() > 2) {
      const Integer Item = ParseDecimalInteger(Shop.substr(2, 2)).value_or(0);
      S.BuyShopItem(ClampInteger(Item, 0, S.ShopItemCount() - 1));
    }
  }
  // 7. ADML_STARS: one digit per level, separated by any character.
  if (SwitchSet(swStars)) {
    const std::string Stars = SwitchText(swStars);
    // Level L reads character 2L+1: "3,2,1" gives levels 0 to 2 the stars 3, 2 and 1. Levels past
    // the end of the text are set to 0.
    for (Integer L = 0; L < LevelCount; ++L)
      SaveData.Stars[L] = ClampInteger(DigitAt(Stars, static_cast<size_t>(2 * L) + 1, 0), 0, 3);
  }
  // 8. ADML_SLOTACT: "main:N" and "erase:N" separated by ",".
  if (SwitchSet(swSlotAct)) {
    const std::string Actions = SwitchText(swSlotAct);
    size_t Pos = 0;
    while (Pos <= Actions.size()) {
      size_t End = Actions.find(',', Pos);
      if (End == std::string::npos)
        End = Actions.size();
      const std::string Item = Actions.substr(Pos, End - Pos);
      Pos = End + 1;
      // Colon is a zero-based index and DigitAt counts from 1, hence the 2: in "main:2" the colon
      // is at 4 and the digit at position 6.
      const auto SlotOf = [&Item](size_t Colon) { return ClampInteger(DigitAt(Item, Colon + 2, 0), 0, 2); };
      if (Item.rfind("main:", 0) == 0)
        S.ChooseSlot(SlotOf(4));
      else if (Item.rfind("erase:", 0) == 0)
        S.EraseSlotClicked(SlotOf(5));
    }
  }
  // 9. ADML_SAVERUN
  if (SwitchSet(swSaveRun))
    SaveRunAt = SwitchInteger(swSaveRun);
  // 10. ADML_RESUME
  if (SwitchSet(swResume) && M.ResumeRun())
    S.Menu = mmNone;
  // 11. ADML_LEAVE
  const std::string Leave = SwitchText(swLeave);
  if (Leave == "menu")
    S.RunMenuAction(maMenu);
  else if (Leave == "quit")
    S.RunMenuAction(maQuit);
  else if (Leave == "restart")
    S.RunMenuAction(maRestart);
  // 12., 13. ADML_SLOTS, ADML_LEVELS
  if (SwitchSet(swSlots))
    S.Menu = mmSlots;
  if (SwitchSet(swLevels))
    S.Menu = mmLevels;
  // 14. ADML_GUIDE
  if (SwitchSet(swGuide)) {
    const std::string Guide = SwitchText(swGuide);
    S.OpenGuide(mmTitle);
    // The tab is set first because it selects the row count that bounds the page.
    S.GuideTab = ClampInteger(DigitAt(Guide, 1, 0), 0, GuideTabCount - 1);
    const Integer Page = Guide.size() > 2 ? ParseDecimalInteger(Guide.substr(2, 2)).value_or(0) : 0;
    S.GuidePage = ClampInteger(Page, 0, GuideRowCount[S.GuideTab] - 1);
  }
}

} // namespace zelmar::game
