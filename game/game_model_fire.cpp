/*
 * Turns the weapons' and the cat's attacks into damage on the mice. UpdateTowers picks targets and
 * either hits at once through DamageMouse or adds a shot, which UpdateShots flies and lands in
 * this or later steps. Weapons and shots keep raw pointers into Mice and test Alive before using
 * them as live targets, so a mouse object must outlive its death. DamageMouse queues babies in
 * Births instead of adding to Mice, which is what lets the loops here deal damage while they walk
 * that list.
 */
#include "game/game_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/game_numbers.h"
#include "game/game_random.h"
#include "game/game_sound.h"

namespace zelmar::game {

void TGameModel::UpdateTowers(Single Dt)
{
  for (auto &Owned : Towers) {
    TTowerObj &T = *Owned;
    T.Cooldown -= Dt;
    T.BeamTarget = nullptr;
    T.BeamSoundTime -= Dt;
    // Trees have no attack of their own; they leave before any target is sought.
    if (T.Kind == wkTree)
      continue;
    const TVector2 Pos(T.X, T.Y);
    const Single Range = TowerRange(T);
    TMouseObj *Target = nullptr;
    // The laser stays on its mouse while it lives and is in range, even if another now suits
    // TargetMode better. Otherwise it searches again, and finding nothing clears the lock.
    if (T.Kind == wkLaser && T.LockedTarget && T.LockedTarget->Alive &&
        DistanceSqr(T.X, T.Y, T.LockedTarget->X, T.LockedTarget->Y) <= Range * Range)
      Target = T.LockedTarget;
    else
      Target = FindTarget(T.TargetMode, Pos, Range);
    if (T.Kind == wkLaser)
      T.LockedTarget = Target;
    // Without a target the weapon keeps its last angle.
    if (Target && HasTargeting(T.Kind))
      T.Aim = std::atan2(Target->Y - T.Y, Target->X - T.X);

    switch (T.Kind) {
    case wkYarn:
    case wkTuna: {
      // Cooldown goes on falling below zero while no mouse is near, so the next one in range is
      // shot at once. Setting it anew drops the overshoot.
      if (!Target || T.Cooldown > 0)
        break;
      T.Cooldown = TowerCooldown(T);
      if (T.Kind == wkYarn)
        PlaySfx(sfxYarn, 0.9f + 0.25f * GameRandom());
      else
        PlaySfx(sfxTuna, 0.95f + 0.1f * GameRandom());
      auto Shot = std::make_unique<TShot>();
      Shot->Kind = T.Kind;
      Shot->Damage = TowerDamage(T);
      // A zero splash makes UpdateShots hit the target alone.
      Shot->Splash = T.Kind == wkTuna ? TowerExtra(T) : 0;
      Shot->X = T.X + 24 * std::cos(T.Aim);
      Shot->Y = T.Y + 24 * std::sin(T.Aim);
      Shot->Target = Target;
      Shot->TargetX = Target->X;
      Shot->TargetY = Target->Y;
      Shots.push_back(std::move(Shot));
      break;
    }
    case wkLaser:
      if (!Target)
        break;
      T.BeamTarget = Target;
      if (T.BeamSoundTime <= 0) {
        PlaySfx(sfxLaser, 0.9f + 0.2f * GameRandom());
        T.BeamSoundTime = 0.28f;
      }
      // The laser's damage is a rate per second: at 20, a step of 0.04 s takes 0.8 health before
      // any armor.
      DamageMouse(Target, false, false, TowerDamage(T) * Dt);
      break;
    case wkCatnip: {
      if (!Target || T.Cooldown > 0)
        break;
      T.Cooldown = TowerCooldown(T);
      PlaySfx(sfxCatnip, 0.95f + 0.1f * GameRandom());
      const Single Cloud = TowerExtra(T);
      AddRing(T.X, T.Y, Cloud, ColorFxGreen);
      const Single Damage = TowerDamage(T);
      for (auto &M : Mice)
        if (M->Alive && DistanceSqr(T.X, T.Y, M->X, M->Y) <= Cloud * Cloud) {
          // The slow is set, not added, so repeated clouds only renew it: 2.5 s at level 1, 3.5 s
          // at level 3.
          M->SlowTime = 2 + 0.5f * static_cast<Single>(T.TowerLevel);
          DamageMouse(M.get(), false, false, Damage);
        }
      break;
    }
    case wkTrap: {
      if (!Target || T.Sprung)
        break;
      // The trap is only marked here, since removing it now would change Towers under the running
      // loop.
      T.Sprung = true;
      ++TrapsSprung;
      PlaySfx(sfxSnap, 0.95f + 0.1f * GameRandom());
      const Single Snap = TowerExtra(T);
      AddRing(T.X, T.Y, Snap, TVector4(1, 0.85f, 0.4f, 1));
      AddFloatText("SNAP!", T.X, T.Y + 26, ColorFxGold);
      const Single Damage = TowerDamage(T);
      for (auto &M : Mice)
        if (M->Alive && DistanceSqr(T.X, T.Y, M->X, M->Y) <= Snap * Snap) {
          // The stun lasts 1.5 s at level 1 and 2.1 s at level 3.
          M->StunTime = 1.5f + 0.3f * static_cast<Single>(T.TowerLevel - 1);
          DamageMouse(M.get(), true, true, Damage);
        }
      break;
    }
    case wkSquirt:
      if (!Target || T.Cooldown > 0)
        break;
      T.Cooldown = TowerCooldown(T);
      PlaySfx(sfxSquirt, 0.9f + 0.2f * GameRandom());
      AddBolt(T.X + 22 * std::cos(T.Aim), T.Y + 22 * std::sin(T.Aim), Target->X, Target->Y, 0,
              TVector4(0.5f, 0.8f, 1, 1));
      DamageMouse(Target, false, false, TowerDamage(T));
      // Only a survivor is pushed: 45 pixels at level 1, 58.5 at level 3, before KnockBack scales
      // it by kind.
      if (Target->Alive)
        KnockBack(Target, 45 * (1 + 0.15f * static_cast<Single>(T.TowerLevel - 1)));
      break;
    case wkZapper:
      if (!Target || T.Cooldown > 0)
        break;
      T.Cooldown = TowerCooldown(T);
      PlaySfx(sfxZap, 0.9f + 0.2f * GameRandom());
      ZapChain(T, Target);
      break;
    default:
      break;
    }
  }
  // Sprung traps go at the end of the weapons' update.
  for (size_t i = Towers.size(); i-- > 0;) {
    // Walking backwards keeps the indices still to visit valid when a weapon is removed.
    TTowerObj *T = Towers[i].get();
    if (T->Kind == wkTrap && T->Sprung)
      RemoveTower(T);
  }
}

void TGameModel::ZapChain(TTowerObj &T, TMouseObj *First)
{
  // Counts the mice hit, the first included: 3 at level 1, 5 at level 3.
  const Integer Jumps = T.TowerLevel + 2;
  const Single Reach = TowerExtra(T);
  Single Damage = TowerDamage(T);
  TVector2 Start(T.X + 20 * std::cos(T.Aim), T.Y + 20 * std::sin(T.Aim));
  std::vector<const TMouseObj *> Hit;
  TMouseObj *Current = First;
  while (Current && static_cast<Integer>(Hit.size()) < Jumps) {
    Hit.push_back(Current);
    const Single Jitter = (GameRandom() - 0.5f) * 60;
    AddBolt(Start.X, Start.Y, Current->X, Current->Y, Jitter, TVector4(1, 0.95f, 0.5f, 1));
    DamageMouse(Current, false, false, Damage);
    ++ZapHits;
    // Each further mouse takes 70 % of the last amount: 10, 7, 4.9.
    Damage *= 0.7f;
    // The next jump starts at this mouse even if it just died, as its position stays readable.
    // Reach is therefore measured from mouse to mouse, not from the weapon.
    Start = TVector2(Current->X, Current->Y);
    // The nearest alive mouse not yet hit; on equal distance the later one in Mice.
    TMouseObj *Next = nullptr;
    Single NextD = 0;
    for (const auto &M : Mice) {
      if (!M->Alive || std::find(Hit.begin(), Hit.end(), M.get()) != Hit.end())
        continue;
      const Single D = DistanceSqr(Start.X, Start.Y, M->X, M->Y);
      if (D <= Reach * Reach && (!Next || D <= NextD)) {
        Next = M.get();
        NextD = D;
      }
    }
    Current = Next;
  }
}

void TGameModel::UpdateShots(Single Dt)
{
  // Runs backwards because landed shots are erased on the way.
  for (size_t i = Shots.size(); i-- > 0;) {
    TShot &S = *Shots[i];
    // Once the target dies the shot flies on to its last known place. A splash still bursts there,
    // while a shot without splash vanishes with no hit.
    if (S.Target && S.Target->Alive) {
      S.TargetX = S.Target->X;
      S.TargetY = S.Target->Y;
    }
    const Single DX = S.TargetX - S.X;
    const Single DY = S.TargetY - S.Y;
    const Single D = std::sqrt(DX * DX + DY * DY);
    const Single Step = ShotSpeeds[ClampInteger(S.Kind, 0, WeaponKindCount - 1)] * Dt;
    if (D > 0.001f)
      S.Angle = std::atan2(DY, DX);
    // Arrival counts from 6 pixels beyond this step's reach, so a fast shot cannot fly past and
    // circle. It also keeps D above zero for the divisions below.
    if (D > Step + 6) {
      S.X += DX / D * Step;
      S.Y += DY / D * Step;
      continue;
    }
    if (S.Splash > 0) {
      PlaySfx(sfxBoom, 0.9f + 0.2f * GameRandom());
      AddRing(S.TargetX, S.TargetY, S.Splash, ColorFxRed);
      for (auto &M : Mice)
        if (M->Alive && DistanceSqr(S.TargetX, S.TargetY, M->X, M->Y) <= S.Splash * S.Splash)
          DamageMouse(M.get(), true, true, S.Damage);
    } else if (S.Target && S.Target->Alive) {
      PlaySfx(sfxHit, 0.9f + 0.3f * GameRandom());
      DamageMouse(S.Target, false, true, S.Damage);
    }
    Shots.erase(Shots.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

Single TGameModel::SwatDamage() const
{
  // Each perk level adds 20 % to the base of 5, so level 3 swats for 8.
  return 5 * (1 + 0.2f * static_cast<Single>(SaveData.Perks[2]));
}

void TGameModel::UpdateCat(Single Dt)
{
  SwatTimer -= Dt;
  SwatAnim = std::max(0.0f, SwatAnim - Dt);
  if (SwatTimer > 0)
    return;
  TMouseObj *M = FurthestMouseNear(CatCenter(Map), 150);
  // The timer is left run out, so the cat strikes in the first step that brings a mouse within 150
  // pixels.
  if (!M)
    return;
  SwatTimer = SaveData.Avatar == 1 ? 0.6f : 0.9f;
  SwatAnim = 0.25f;
  PlaySfx(sfxSwat);
  if (GameRandom() < 0.35f)
    PlaySfx(sfxMeow, 0.9f + 0.3f * GameRandom());
  DamageMouse(M, false, true, SwatDamage());
  // The stun follows the damage and is given only to a mouse that survived it.
  if (SaveData.Avatar == 2 && M->Alive)
    M->StunTime = 0.8f;
  AddRing(M->X, M->Y, 22, ColorFxCream);
  AddFloatText("SWAT!", M->X, M->Y + 30, ColorFxCream);
}

} // namespace zelmar::game
