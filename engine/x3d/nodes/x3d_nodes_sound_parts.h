#pragma once
// What the hand-written members of the Sound nodes keep: the sound objects of an
// AudioClip, apart from the generated classes so that their members can hold them.

#include "engine/base/base_types.h"

namespace zelmar {

class TZelmarPlayingSound;
class TZelmarSound;
class TSoundNode;
class TAudioClipNode;

/* The playing sound of an AudioClip with its sound asset (owned by the playing sound);
   made with the clip, freed with it, when it also leaves the sound engine's open/close
   notifications. */
class TX3DAudioClipPlayer {
public:
  explicit TX3DAudioClipPlayer(TAudioClipNode *Node);
  TX3DAudioClipPlayer(const TX3DAudioClipPlayer &) = delete;
  TX3DAudioClipPlayer &operator=(const TX3DAudioClipPlayer &) = delete;
  ~TX3DAudioClipPlayer();
  TZelmarPlayingSound *PlayingSound() const { return FPlayingSound; }
  TZelmarSound *Sound() const { return FSound; }

private:
  TAudioClipNode *FNode;
  TZelmarPlayingSound *FPlayingSound = nullptr;
  TZelmarSound *FSound = nullptr;
};

} // namespace zelmar
