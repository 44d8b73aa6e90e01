/*
 * Runs a wave from its theme to its reward. StartWave turns the wave number, theme, twist and
 * difficulty into a shuffled WaveOrder, UpdateSpawning releases that list one mouse at a time, and
 * CheckWaveEnd reports when the list is used up and no mouse is alive. WaveCleared then pays the
 * bonus and either goes back to building or, at wave 20, ends the game as won. Spawned is the
 * shared index into WaveOrder. Themes and spawn order draw from the game's own generator, so the
 * number and order of draws matter for replays.
 */
#include "game/game_model.h"

#include <algorithm>
#include <array>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "game/game_numbers.h"
#include "game/game_random.h"
#include "game/game_sound.h"
#include "game/game_switches.h"

namespace zelmar::game {

Single TGameModel::WaveFactor(Integer W)
{
  return 1 + 0.6f * static_cast<Single>(W - 1);
}

// A fixed list up to wave 20, then each fifth wave: 25, 30, 35 and so on.
bool TGameModel::IsBossWave(Integer W)
{
  if (W <= 20)
    return W == 5 || W == 8 || W == 10 || W == 13 || W == 16 || W == 20;
  return (W - 20) % 5 == 0;
}

void TGameModel::RollThemes()
{
  WaveThemes.fill(wtNone);
  // Boss waves are skipped before any number is drawn, so they stay without a theme and use up no
  // random values.
  for (Integer W = 3; W <= 999; ++W) {
    if (IsBossWave(W))
      continue;
    if (GameRandom() < 0.7f) {
      std::array<TWaveTheme, WaveThemeCount> Eligible;
      Integer Count = 0;
      for (Integer T = wtSprinters; T < WaveThemeCount; ++T)
        if (ThemeFirstWave[T] <= W)
          Eligible[Count++] = static_cast<TWaveTheme>(T);
      WaveThemes[W] = Eligible[GameRandomInt(Count)];
    }
  }
  // The forced theme overwrites the roll instead of replacing it, so the generator has made the
  // same draws with or without the switch.
  if (SwitchSet(swTheme)) {
    const auto T = static_cast<TWaveTheme>(SwitchInteger(swTheme));
    for (Integer W = 1; W <= 999; ++W)
      WaveThemes[W] = (IsBossWave(W) || W < ThemeFirstWave[T]) ? wtNone : T;
  }
}

std::string TGameModel::WaveTitleFor(Integer W) const
{
  // Tested ahead of the switch, which has its own title for wave 20 on the other maps.
  if (W == 20 && MapInfoOf(Map).BossFinale)
    return "BOSS LEVEL FINALE: two Mouse Kings and bodyguards!";
  if (W >= 1 && W <= 20) {
    switch (W) {
    case 5:
      return "Mini-boss: Mouse Captain";
    case 8:
      return "Mini-boss: Queen Mama";
    case 10:
      return "The Mouse King!";
    case 13:
      return "Two Mouse Captains!";
    case 16:
      return "Two Queen Mamas!";
    case 20:
      return "THE FINAL BOSS: two Mouse Kings!";
    default:
      return ThemeNames[WaveThemes[W]];
    }
  }
  if (W >= 21 && W <= 999)
    return IsBossWave(W) ? "Endless boss wave!" : ThemeNames[WaveThemes[W]];
  return "";
}

void TGameModel::StartWave()
{
  // Taken before the wave changes anything: a save made during the wave writes this snapshot.
  CaptureRun(RunSnap);
  const Integer W = ClampInteger(Wave, 1, 999);
  const Single K = TwistCountMult() * DiffInfo().CountMult;
  // Growth stops at wave 35, where the factor is 21.4.
  const Single F = std::min(WaveFactor(W), WaveFactor(35));
  // Twists and difficulties that raise the counts do not raise armoured mice, medics or mamas;
  // those that lower them still do.
  const Single K1 = std::min(K, 1.0f);

  std::array<Integer, MouseKindCount> Counts{};
  // The names are references into Counts, so every adjustment below reaches the array that the
  // shuffle reads.
  Integer &Plain = Counts[mkMouse];
  Integer &Sprinters = Counts[mkFast];
  Integer &Brutes = Counts[mkBig];
  Integer &Kings = Counts[mkKing];
  Integer &Armoured = Counts[mkArmor];
  Integer &Medics = Counts[mkMedic];
  Integer &Mamas = Counts[mkMama];
  Integer &Captains = Counts[mkCaptain];
  Integer &Queens = Counts[mkQueen];

  // Wave 7 with K = 1 has F = 4.6: 20 plain mice, 9 sprinters, 3 brutes, 1 armoured, 1 medic and
  // no mama.
  Plain = RoundHalfEven((3 * F + 6) * K);
  Sprinters = W >= 3 ? RoundHalfEven(2 * F * K) : 0;
  Brutes = W >= 4 ? RoundHalfEven((F - 2) * K) : 0;
  Kings = W == 20 ? 2 : (W == 10 ? 1 : 0);
  Armoured = W >= 4 ? RoundHalfEven(K1 * (F - 2) * 0.5f) : 0;
  Medics = W >= 6 ? RoundHalfEven(K1 * (F - 3) / 3) : 0;
  Mamas = W >= 7 ? RoundHalfEven(K1 * (F - 5) * 0.5f) : 0;
  // Armoured mice, medics and mamas take the place of plain ones, but at least 4 plain mice stay.
  // In the wave 7 example 20 becomes 18.
  Plain = std::max(Plain - Armoured - Medics - Mamas, 4);
  const bool Finale = W == 20 && MapInfoOf(Map).BossFinale;
  Captains = W == 5 ? 1 : (W == 13 ? 2 : 0);
  if (Finale && (Map == 2 || Map == 7))
    ++Captains;
  Queens = W == 8 ? 1 : (W == 16 ? 2 : 0);
  if (Finale && (Map == 4 || Map == 7))
    ++Queens;
  // Wave 25 is step 1 with 1 king and 1 captain, wave 30 is step 2 with 2 kings and 1 queen. Both
  // caps are reached at wave 50, with 4 kings and 3 queens.
  if (W > 20 && IsBossWave(W)) {
    const Integer Step = (W - 20) / 5;
    Kings = std::min(Step / 2 + 1, 4);
    if (Step % 2 != 0)
      Captains = std::min(Step / 3 + 1, 3);
    else
      Queens = std::min(Step / 3 + 1, 3);
  }

  const TWaveTheme Theme = WaveThemes[W];
  WaveHealthMult = 1;
  // S scales the pause between spawns, so a value below 1 packs the mice closer. The theme works
  // on the counts computed above: in wave 7, sprinters go from 9 to 22 and plain mice from 18 to
  // 9.
  Single S = 1;
  switch (Theme) {
  case wtSprinters:
    Sprinters = 2 * Sprinters + 4;
    Plain = std::max(Plain / 2, 3);
    S = 0.8f;
    break;
  case wtArmour:
    Armoured = 2 * Armoured + 2;
    Plain = std::max(Plain - 4, 3);
    break;
  case wtMedics:
    Medics = 2 * Medics + 2;
    Plain = std::max(Plain - 4, 3);
    break;
  case wtNursery:
    Mamas = 2 * Mamas + 1;
    Plain = std::max(Plain - 4, 3);
    break;
  case wtBrutes:
    Brutes = 2 * Brutes + 2;
    Plain = std::max(Plain - 5, 3);
    break;
  case wtSwarm:
    Plain = 2 * Plain;
    WaveHealthMult = 0.65f;
    S = 0.6f;
    break;
  default:
    break;
  }

  // A uniformly random order: each position takes the kind under a random index
  // into what remains, walking the kinds in value order.
  Integer N = 0;
  // Negative counts are cleared before they are added up, because the draw below needs N to be the
  // exact sum of the counts.
  for (Integer &C : Counts) {
    C = std::max(C, 0);
    N += C;
  }
  std::array<Integer, MouseKindCount> Left = Counts;
  WaveOrder.assign(static_cast<size_t>(N), mkMouse);
  for (Integer i = 0; i < N; ++i) {
    // N - i is the number of mice still in Left, so X always lands on a kind. With 3 left of the
    // first kind and 2 of the second, X = 3 passes the first, becomes 0 and picks the second.
    Integer X = GameRandomInt(N - i);
    for (Integer Kind = 0; Kind < MouseKindCount; ++Kind) {
      if (X < Left[Kind]) {
        WaveOrder[i] = static_cast<TMouseKind>(Kind);
        --Left[Kind];
        break;
      }
      X -= Left[Kind];
    }
  }
  // One boss of the leading boss kind always comes last.
  const Integer Boss = Kings > 0 ? mkKing : (Captains > 0 ? mkCaptain : (Queens > 0 ? mkQueen : -1));
  // Only the first match can change anything: after that swap the last place holds a boss, and
  // later swaps exchange equal kinds.
  if (Boss >= 0)
    for (Integer i = 0; i + 1 < N; ++i)
      if (WaveOrder[i] == Boss)
        std::swap(WaveOrder[i], WaveOrder[N - 1]);

  WaveTitle = WaveTitleFor(W);

  // The first matching case wins, so a wave makes at most one announcement here.
  if (W == 20)
    Announce("THE FINAL WAVE: two Mouse Kings! Everything you have - hold the line!", 8);
  else if (W > 20 && IsBossWave(W))
    Announce("Endless boss wave: Mouse Kings with bodyguards!", 7);
  else if (W == 10)
    Announce("The Mouse King arrives! Focus him down before he reaches the tin.", 7);
  else if (W == 5 || W == 13)
    Announce(std::string(W == 5 ? "Mini-boss: the Mouse Captain!" : "Two Mouse Captains!") +
                 " Their war cry makes mice near them run faster, and they wear armour.",
             7);
  else if (W == 8 || W == 16)
    Announce(std::string(W == 8 ? "Mini-boss: Queen Mama!" : "Two Queen Mamas!") +
                 " They keep laying baby mice until they fall - and leave a litter behind.",
             7);
  else if (Theme != wtNone)
    Announce(std::string(ThemeNames[Theme]) + " - " + ThemeHints[Theme], 7);
  else if (Armoured > 0 && !(Seen & (1u << mkArmor))) {
    // The bit is set only when the hint is shown. If a boss or theme message came first, the hint
    // waits for a later wave.
    Seen |= 1u << mkArmor;
    Announce("New: Armoured mice! Light hits bounce off - Tuna Cannons hit them hard.", 7);
  } else if (Medics > 0 && !(Seen & (1u << mkMedic))) {
    Seen |= 1u << mkMedic;
    Announce("New: Medic mice heal the mice around them - take them out first!", 7);
  } else if (Mamas > 0 && !(Seen & (1u << mkMama))) {
    Seen |= 1u << mkMama;
    Announce("New: Mama mice split into babies when they fall - splash helps.", 7);
  }

  Spawned = 0;
  SpawnTimer = 0.5f;
  // Wave 1 spawns every 1.22 seconds without a theme. The floor of 0.4 is applied after S and
  // holds from wave 19 on.
  SpawnInterval = std::max(0.4f, (1.3f - 0.08f * F) * S);
  WaveBanner = 2.6f;
  State = gsWave;
  PlaySfx(sfxHorn);

  if (AutoPlay)
    WriteLogFormat("AutoPlay", "Wave %d: %s%s",
                   {W, WaveTitle.empty() ? std::string("plain") : WaveTitle,
                    Twist != twNone ? std::string(" (twist: ") + TwistNames[Twist] + ")" : std::string()});
  if (SaveAllowed) {
    // Recorded as the wave starts, so a wave counts once it is reached, not once it is beaten.
    const bool NewBest = W <= 20 ? RecordWave(Map, Difficulty, W) : RecordEndless(Map, Difficulty, W);
    if (NewBest)
      NewBestWave = true;
  }
}

void TGameModel::UpdateSpawning(Single Dt)
{
  if (Spawned >= static_cast<Integer>(WaveOrder.size()))
    return;
  // One call releases at most one mouse, and the timer restarts at the full interval, so a long Dt
  // cannot cause a burst.
  SpawnTimer -= Dt;
  if (SpawnTimer > 0 || Paths.empty())
    return;
  // Mice take the paths in turn: with two paths, the even ones use the first and the odd ones the
  // second.
  const Integer PathIndex = Spawned % static_cast<Integer>(Paths.size());
  const TVector2 Start = Paths[PathIndex][0];
  SpawnMouse(WaveOrder[Spawned], Start.X, Start.Y, 1, 0, PathIndex);
  ++Spawned;
  SpawnTimer = SpawnInterval;
}

bool TGameModel::CheckWaveEnd()
{
  if (Spawned < static_cast<Integer>(WaveOrder.size()))
    return false;
  for (const auto &M : Mice)
    if (M->Alive)
      return false;
  // Towers point at mice they do not own, so these pointers must go before Mice.clear destroys the
  // targets.
  for (const auto &T : Towers) {
    T->BeamTarget = nullptr;
    T->LockedTarget = nullptr;
  }
  Shots.clear();
  Mice.clear();
  return true;
}

void TGameModel::WaveCleared()
{
  const Integer Bonus = RoundHalfEven(static_cast<Single>(3 * Wave + 20) * DiffInfo().BonusMult);
  Coins += Bonus;
  AddScore(static_cast<Single>(100 * Wave));
  Announce(FormatWithDot("Wave %d cleared! +%d treats.", {Wave, Bonus}), 4);
  // Wave 999 is the last and repeats, which keeps Wave inside the theme table.
  if (Wave != 20) {
    PlaySfx(sfxCleared);
    if (Wave < 999)
      ++Wave;
    State = gsBuild;
    return;
  }
  State = gsWon;
  // The bonus for the food left must be added before BankScore, or it would earn no tokens.
  AddScore(static_cast<Single>(50 * Food + 1000));
  BankScore();
  const Integer Max = TinMax();
  // With a full tin of 10, 10 left gives three stars, 5 to 9 give two, and less gives one.
  StarsWon = Food >= Max ? 3 : (2 * Food >= Max ? 2 : 1);
  UnlockText.clear();
  // Read before the stars are stored, so the endless message appears only on the win that
  // completes the set, and then replaces the level message.
  const bool BeatenBefore = AllLevelsBeaten();
  if (Map >= 0 && Map < LevelCount) {
    if (SaveData.Stars[Map] == 0 && Map < LevelCount - 1)
      UnlockText = std::string("New level unlocked: ") + MapInfos[Map + 1].Name + "!";
    SaveData.Stars[Map] = std::max(SaveData.Stars[Map], StarsWon);
  }
  if (AllLevelsBeaten() && !BeatenBefore)
    UnlockText = "Endless mode unlocked! Press E to keep going.";
  // BankScore may have saved already, but the stars were changed after it.
  if (SaveAllowed)
    SaveProgress();
  PlaySfx(sfxWin);
  if (SaveAllowed)
    RecordWin(Map, Difficulty, Food, 20);
  if (AutoPlay)
    WriteLogFormat("AutoPlay", "WON, tin %d/%d, coins %d", {Food, Max, Coins});
}

} // namespace zelmar::game
