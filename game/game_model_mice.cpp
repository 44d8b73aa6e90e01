/*
 * Carries a mouse from spawning to its bite at the tin or its death. Each step, UpdateBosses
 * refreshes the war cry before UpdateMice reads it, UpdateMedics heals the mice still alive, and
 * HatchBirths adds the babies queued by queens and deaths. A mouse's place is its position plus
 * NextPoint on its path; Progress follows along and decides who is furthest. Damage and knock-back
 * arrive from the weapons and the cat, and death pays out coins and score on the spot.
 */
#include "game/game_model.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "game/game_numbers.h"
#include "game/game_random.h"
#include "game/game_sound.h"

namespace zelmar::game {

TMouseObj *TGameModel::SpawnMouse(TMouseKind Kind, Single X, Single Y, Integer NextPoint, Single Progress,
                                  Integer PathIndex)
{
  const TMouseInfo &Info = MouseInfos[Kind];
  const Single MapHealth = MapInfoOf(Map).HealthMult;
  // Difficulty scales only the growth over 1: a wave factor of 3 with HealthGrowth 0.8 gives 2.6,
  // and a factor of 1 always gives 1.
  const Single G = (WaveFactor(Wave) - 1) * DiffInfo().HealthGrowth + 1;
  auto M = std::make_unique<TMouseObj>();
  M->Kind = Kind;
  M->X = X;
  M->Y = Y;
  M->NextPoint = NextPoint;
  M->Progress = Progress;
  M->PathIndex = PathIndex;
  M->MaxHealth = TwistHealthMult() * Info.Health * G * MapHealth * WaveHealthMult;
  // Compounds past wave 20: wave 22 multiplies health by 1.08 twice, about 1.17.
  if (Wave > 20)
    M->MaxHealth *= std::pow(1.08f, static_cast<Single>(Wave - 20));
  M->Health = M->MaxHealth;
  M->Speed = TwistSpeedMult() * Info.Speed * DiffInfo().SpeedMult;
  M->LayTime = 2.5f;
  M->HealRate = Kind == mkMedic ? 2 * G * MapHealth : 0;
  M->Wobble = 6.28f * GameRandom();
  M->Alive = true;
  Mice.push_back(std::move(M));
  // M was moved into the list, so the pointer is read back from there.
  return Mice.back().get();
}

void TGameModel::UpdateBosses(Single Dt)
{
  // Cleared and worked out anew each step, so the cry ends when its captain dies or falls out of
  // reach.
  for (auto &M : Mice)
    M->Rallied = false;
  for (auto &C : Mice) {
    if (!C->Alive || C->Kind != mkCaptain)
      continue;
    // 16900 is 130 pixels squared. A captain is at distance 0 from itself and so rallies itself
    // too.
    for (auto &M : Mice)
      if (M->Alive && DistanceSqr(C->X, C->Y, M->X, M->Y) <= 16900)
        M->Rallied = true;
  }
  for (auto &Q : Mice) {
    if (!Q->Alive || Q->Kind != mkQueen)
      continue;
    Q->LayTime -= Dt;
    if (Q->LayTime <= 0) {
      Q->LayTime = 2.5f;
      // Queued rather than spawned, since this loop is walking Mice. The baby starts at the
      // queen's spot, but counts as 8 pixels behind her when the furthest mouse is sought.
      Births.push_back({Q->X, Q->Y, Q->NextPoint, Q->Progress - 8, Q->PathIndex});
    }
  }
}

void TGameModel::UpdateMice(Single Dt)
{
  for (auto &Owned : Mice) {
    TMouseObj &M = *Owned;
    if (!M.Alive)
      continue;
    Single V = M.Speed;
    // Slow and rally multiply, to about 0.61 of normal speed together, while a stun overrides
    // both. All timers run at once, so a stunned mouse also uses up its slow.
    if (M.SlowTime > 0) {
      M.SlowTime -= Dt;
      V = M.Speed * 0.45f;
    }
    if (M.Rallied)
      V *= 1.35f;
    if (M.StunTime > 0) {
      M.StunTime -= Dt;
      V = 0;
    }
    Single S = V * Dt;
    M.Wobble += 0.18f * S;
    if (M.PathIndex < 0 || M.PathIndex >= static_cast<Integer>(Paths.size()))
      continue;
    const std::vector<TVector2> &Path = Paths[M.PathIndex];
    const Integer Last = static_cast<Integer>(Path.size()) - 1;
    M.NextPoint = ClampInteger(M.NextPoint, 0, Last);
    // One step may pass several points: with 10 pixels to walk and the next point 4 away, the
    // mouse lands on it and spends the other 6 towards the following one.
    while (S > 0 && M.Alive) {
      const TVector2 &Target = Path[M.NextPoint];
      const Single DX = Target.X - M.X;
      const Single DY = Target.Y - M.Y;
      const Single D = std::sqrt(DX * DX + DY * DY);
      if (D > 0.001f)
        M.Facing = std::atan2(DY, DX);
      // A mouse standing exactly on the point has D = 0 and takes the other branch, which does not
      // divide.
      if (D > S) {
        M.X += DX / D * S;
        M.Y += DY / D * S;
        M.Progress += S;
        S = 0;
      } else {
        M.X = Target.X;
        M.Y = Target.Y;
        S -= D;
        M.Progress += D;
        if (M.NextPoint < Last) {
          ++M.NextPoint;
          continue;
        }
        // At the tin: the mouse bites.
        const Integer Bite = MouseInfos[M.Kind].Bite;
        // Marked dead without DamageMouse, so a mouse that reaches the tin pays no coins or score
        // and leaves no babies.
        M.Alive = false;
        Food = std::max(Food - Bite, 0);
        TinShake = 0.5f;
        PlaySfx(sfxNom);
        AddFloatText("NOM -" + std::to_string(Bite), M.X - 10, M.Y + 20, ColorFxRed);
        if (Food <= 0) {
          State = gsLost;
          PlaySfx(sfxLose);
          BankScore();
          if (AutoPlay)
            WriteLogFormat("AutoPlay", "LOST on wave %d", {Wave});
        }
      }
    }
  }
}

void TGameModel::UpdateMedics(Single Dt)
{
  for (auto &Medic : Mice) {
    if (!Medic->Alive || Medic->Kind != mkMedic)
      continue;
    // 12100 is 110 pixels squared. A medic never heals itself, but two medics can heal each other,
    // and their rates add up on a shared neighbour up to MaxHealth.
    for (auto &Q : Mice)
      if (Q != Medic && Q->Alive && Q->Health < Q->MaxHealth &&
          DistanceSqr(Medic->X, Medic->Y, Q->X, Q->Y) <= 12100)
        Q->Health = std::min(Q->Health + Medic->HealRate * Dt, Q->MaxHealth);
  }
}

void TGameModel::HatchBirths()
{
  for (const TBirth &B : Births)
    SpawnMouse(mkBaby, B.X, B.Y, B.NextPoint, B.Progress, B.PathIndex);
  Births.clear();
}

Integer TGameModel::KillReward(TMouseKind Kind) const
{
  Single F = TwistRewardMult() * DiffInfo().RewardMult;
  if (SaveData.Avatar == 0)
    F *= 1.1f;
  // Halves round to the even number, so 2.5 pays 2, and even a product of 0.4 pays 1 coin.
  return std::max(1, RoundHalfEven(MouseInfos[Kind].Reward * F));
}

void TGameModel::DamageMouse(TMouseObj *Mouse, bool FullDamage, bool Clink, Single Amount)
{
  // Several weapons may strike the same mouse in one step; this keeps a dead one from paying
  // twice.
  if (!Mouse || !Mouse->Alive)
    return;
  TMouseObj &M = *Mouse;
  // Armor halves a hit unless the caller asks for full damage, as traps and splashes do: 10
  // becomes 5.
  if ((M.Kind == mkArmor || M.Kind == mkCaptain) && !FullDamage) {
    Amount *= 0.5f;
    if (Clink) {
      PlaySfx(sfxClink, 0.9f + 0.3f * GameRandom());
      if (GameRandom() < 0.5f)
        AddFloatText("clink", M.X, M.Y + 24, TVector4(0.7f, 0.8f, 1, 1));
    }
  }
  M.Health -= Amount;
  if (M.Health > 0)
    return;
  M.Alive = false;
  Single Pitch;
  if (M.Kind == mkKing)
    Pitch = 0.5f;
  else if (M.Kind == mkBaby)
    Pitch = 1.6f + 0.4f * GameRandom();
  else
    Pitch = 0.85f + 0.35f * GameRandom();
  PlaySfx(sfxSqueak, Pitch);
  const Integer Reward = KillReward(M.Kind);
  Coins += Reward;
  // Score uses the table's reward, not the coins paid, so the twist's and difficulty's coin
  // multipliers do not enter through it.
  AddScore(SpeedScoreFactor() * MouseInfos[M.Kind].Reward * 10);
  AddFloatText("+" + std::to_string(Reward), M.X, M.Y + 20, ColorFxGold);
  const Integer Babies = M.Kind == mkMama ? 3 : (M.Kind == mkQueen ? 5 : 0);
  if (Babies > 0) {
    // All babies appear on one spot with the same next point; only their progress is staggered, by
    // 0, 14, 28 and so on.
    for (Integer i = 0; i < Babies; ++i)
      Births.push_back({M.X, M.Y, M.NextPoint, M.Progress - 14 * static_cast<Single>(i), M.PathIndex});
    AddRing(M.X, M.Y, 30, TVector4(1, 0.7f, 0.85f, 1));
    AddFloatText("Babies!", M.X, M.Y + 44, TVector4(1, 0.75f, 0.9f, 1));
  }
}

void TGameModel::KnockBack(TMouseObj *Mouse, Single Distance)
{
  if (!Mouse)
    return;
  TMouseObj &M = *Mouse;
  // Heavy kinds resist the push: of 45 pixels a king moves back 6.75.
  Single Factor = 1;
  switch (M.Kind) {
  case mkBig:
    Factor = 0.5f;
    break;
  case mkKing:
    Factor = 0.15f;
    break;
  case mkBaby:
    Factor = 1.3f;
    break;
  case mkCaptain:
  case mkQueen:
    Factor = 0.3f;
    break;
  default:
    break;
  }
  ++Knockbacks;
  if (M.PathIndex < 0 || M.PathIndex >= static_cast<Integer>(Paths.size()))
    return;
  const std::vector<TVector2> &Path = Paths[M.PathIndex];
  Single R = Distance * Factor;
  // Walks back along the path, not in a straight line. With 60 pixels to go and the previous point
  // 20 behind, the mouse lands there and has 40 left for the leg before it.
  while (R > 0 && M.NextPoint >= 1 && M.NextPoint < static_cast<Integer>(Path.size())) {
    const TVector2 &Prev = Path[M.NextPoint - 1];
    const Single DX = Prev.X - M.X;
    const Single DY = Prev.Y - M.Y;
    const Single D = std::sqrt(DX * DX + DY * DY);
    if (R >= D) {
      M.X = Prev.X;
      M.Y = Prev.Y;
      M.Progress = std::max(0.0f, M.Progress - D);
      R -= D;
      // At the path's start the rest of the push is dropped and NextPoint stays 1, so the mouse
      // sets off again towards that point.
      if (M.NextPoint < 2)
        break;
      --M.NextPoint;
    } else {
      M.X += DX / D * R;
      M.Y += DY / D * R;
      M.Progress = std::max(0.0f, M.Progress - R);
      break;
    }
  }
}

TMouseObj *TGameModel::FurthestMouseNear(const TVector2 &Point, Single Radius) const
{
  TMouseObj *Best = nullptr;
  const Single R2 = Radius * Radius;
  // Only a strictly greater progress replaces the best, so on a tie the mouse earlier in Mice
  // wins.
  for (const auto &M : Mice)
    if (M->Alive && DistanceSqr(Point.X, Point.Y, M->X, M->Y) <= R2 &&
        (!Best || M->Progress > Best->Progress))
      Best = M.get();
  return Best;
}

} // namespace zelmar::game
