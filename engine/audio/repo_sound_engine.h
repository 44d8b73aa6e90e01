#pragma once
// TRepoSoundEngine: the class of the process-wide sound engine. On top of
// TSoundEngine it keeps a repository of named sounds read from a sounds XML
// file (sounds, aliases and groups), finds a TZelmarSound by name, resolves a
// set of well-known sound names after every load, and keeps numbered looping
// channels that play one sound in a loop (music, ambience) and start it again
// whenever the context reopens.
//
//   <sounds>
//     <sound name="click" volume="0.5" />              <!-- click.ogg or click.wav beside the file -->
//     <group name="player" subdirectory="footsteps">
//       <sound name="step" priority="0.8" />           <!-- "player/step": footsteps/step.ogg -->
//     </group>
//     <alias name="menu_click"><target name="click" /></alias>
//   </sounds>
//
// The file is outside data: its XML is bounded like every XML document, and
// groups may nest at most RepositoryMaxGroupDepth deep, with at most
// RepositoryMaxEntries sounds, aliases and groups and RepositoryMaxAliasTargets
// targets per alias. Main thread only.

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/sound_engine.h"
#include "engine/audio/zelmar_sound.h"
#include "engine/base/component.h"
#include "engine/base/exceptions.h"

namespace zelmar {

class TDOMElement;
class TRepoSoundEngine;

/* An error of the sounds file (a data error: its URL and line when known). */
ZELMAR_DECLARE_EXCEPTION(EInvalidSoundRepositoryXml, EDataError)

/* Group nesting, entries (sounds, aliases, groups) and targets of one alias a sounds file may have. */
inline constexpr Integer RepositoryMaxGroupDepth = 100;
inline constexpr Integer RepositoryMaxEntries = 10000;
inline constexpr Integer RepositoryMaxAliasTargets = 1000;
/* Alias resolution deeper than this is an endless loop. */
inline constexpr Integer RepositoryMaxAliasDepth = 100;

/* A channel that keeps one sound playing in a loop; created by
   TRepoSoundEngine::LoopingChannel, owned by the engine. */
class TLoopingChannel : public TComponent {
  ZELMAR_PUBLISHED(TLoopingChannel, TComponent)
public:
  explicit TLoopingChannel(TRepoSoundEngine &Engine);
  ~TLoopingChannel() override;

  /* The sound to loop (watched: freeing it sets none); setting it starts it. */
  TZelmarSound *Sound() const { return FSound; }
  void SetSound(TZelmarSound *Value);
  /* Multiplied by the sound's values (default 1). */
  Single Volume() const { return FVolume; }
  void SetVolume(Single Value);
  Single Pitch() const { return FPitch; }
  void SetPitch(Single Value);
  /* The source it plays on, or null (idle). */
  TInternalSoundSource *Source() const { return FSource; }

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  friend class TRepoSoundEngine;
  /* Plays the sound in a loop, when it has a buffer and the channel is idle. */
  void Restart();
  void ReleaseSource();
  void SourceRelease(TInternalSoundSource *Sender);
  void SoundChange(TZelmarSound *Sender, TSoundChange Change);

  TRepoSoundEngine *FEngine;
  TInternalSoundSource *FSource = nullptr;
  Single FVolume = 1, FPitch = 1;
  TZelmarSound *FSound = nullptr;
};

/* The well-known sound names, resolved after every repository load. */
enum TStockSoundType {
  stPlayerInteractFailed,
  stPlayerSuddenPain,
  stPlayerPickItem,
  stPlayerDropItem,
  stPlayerDies,
  stPlayerSwimmingChange,
  stPlayerSwimming,
  stPlayerDrowning,
  stPlayerFootstepsDefault,
  stPlayerToxicPain,
  stMenuCurrentItemChanged,
  stMenuClick
};
inline constexpr Integer StockSoundCount = 12;
/* "player_interact_failed" ... "menu_click". */
const char *StockSoundName(TStockSoundType Type);

class TRepoSoundEngine : public TSoundEngine {
  ZELMAR_CLASS_NAME(TRepoSoundEngine)
public:
  class TSoundGroup;
  class TSoundInfoBuffer;

  /* One named entry of the repository. */
  class TSoundInfo : public TObject {
    ZELMAR_CLASS_NAME(TSoundInfo)
  public:
    TSoundInfo(TRepoSoundEngine &Engine, TSoundGroup *Group) : FEngine(&Engine), FGroup(Group) {}
    /* Full name: the group's name, "/", the name in the file. */
    const std::string &Name() const { return FName; }
    const std::string &XmlName() const { return FXmlName; }
    TSoundGroup *Group() const { return FGroup; }
    /* Reads the element (the base: the names). */
    virtual void ReadElement(const TDOMElement &Element, const std::string &BaseUrl);
    /* Attaches alias targets (the base: nothing). */
    virtual void ResolveAliasTargets() {}
    /* The plain sound this entry stands for. */
    virtual TSoundInfoBuffer *Resolve(Integer Depth) = 0;

  protected:
    TRepoSoundEngine *FEngine;
    TSoundGroup *FGroup;
    std::string FName, FXmlName;
  };

  /* A plain sound: owns its TZelmarSound. */
  class TSoundInfoBuffer : public TSoundInfo {
    ZELMAR_CLASS_NAME(TSoundInfoBuffer)
  public:
    using TSoundInfo::TSoundInfo;
    ~TSoundInfoBuffer() override;
    void ReadElement(const TDOMElement &Element, const std::string &BaseUrl) override;
    TSoundInfoBuffer *Resolve(Integer) override { return this; }
    TZelmarSound *Sound() const { return FSound.get(); }

  private:
    std::unique_ptr<TZelmarSound> FSound;
  };

  /* Another name for one of its targets (chosen at random when several). */
  class TSoundInfoAlias : public TSoundInfo {
    ZELMAR_CLASS_NAME(TSoundInfoAlias)
  public:
    using TSoundInfo::TSoundInfo;
    void ReadElement(const TDOMElement &Element, const std::string &BaseUrl) override;
    void ResolveAliasTargets() override;
    TSoundInfoBuffer *Resolve(Integer Depth) override;
    /* Full target names, each with its resolved entry (null before resolving). */
    const std::vector<std::pair<std::string, TSoundInfo *>> &Targets() const { return FTargets; }

  private:
    std::vector<std::pair<std::string, TSoundInfo *>> FTargets;
  };

  class TSoundGroup : public TObject {
    ZELMAR_CLASS_NAME(TSoundGroup)
  public:
    /* Full name: the parent's name, "/", its own. */
    std::string Name;
    std::string BaseUrl;
    TSoundGroup *Parent = nullptr;
  };

  /* Registers the importance names; the repository starts empty. */
  TRepoSoundEngine();
  ~TRepoSoundEngine() override;

  /* Setting it loads the sounds XML file there ("" empties the repository).
     Raises EInvalidSoundRepositoryXml, ECheckFailed (root not <sounds>), the
     attribute readers' errors and download errors; the entries read before
     an error stay. */
  const std::string &RepositoryUrl() const { return FRepositoryUrl; }
  void SetRepositoryUrl(const std::string &Value);
  /* Reads the repository file again. */
  void ReloadSounds();
  /* The sound named Name (resolving aliases), or null; an unknown name warns when
     Required. The empty name gives null silently. */
  TZelmarSound *SoundFromName(const std::string &Name, bool Required = true);
  /* The well-known sound, or null. */
  TZelmarSound *StockSound(TStockSoundType Type) const { return FStockSounds[Type]; }
  /* The channel Index, made on first use. */
  TLoopingChannel *LoopingChannel(Cardinal Index);
  /* Opens the context now when the repository holds sounds. */
  void PrepareResources();

  /* Entries of the repository; entry 0 is the empty sound. */
  Integer SoundCount() const { return static_cast<Integer>(FSounds.size()); }
  TSoundInfo *Sounds(Integer Index) const { return FSounds.at(static_cast<size_t>(Index)).get(); }
  Integer GroupCount() const { return static_cast<Integer>(FGroups.size()); }
  TSoundGroup *Groups(Integer Index) const { return FGroups.at(static_cast<size_t>(Index)).get(); }

  /* sqrt(Importance / 100000). */
  static Single ImportanceToPriority(Cardinal Importance);
  /* (Priority * sqrt(100000))^2, rounded to nearest. */
  static Integer PriorityToImportance(Single Priority);
  /* The importance of a name ("max", "level_event", "player", "default_creature",
     "minor_non_spatial", "default"); false for another name. */
  bool ImportanceOfName(const std::string &Name, Integer &Importance) const;

protected:
  void DoContextOpen() override;

private:
  friend class TLoopingChannel;
  void ClearSounds();
  /* Reads Element of the sounds file Text at Url; an error of outside data gets
     Url and the line of the innermost element it arose in. */
  void ReadElement(const TDOMElement &Element, TSoundGroup *Group, const std::string &BaseUrl, Integer Depth,
                   const std::string &Text, const std::string &Url);
  void ReadElementContents(const TDOMElement &Element, TSoundGroup *Group, const std::string &BaseUrl,
                           Integer Depth, const std::string &Text, const std::string &Url);
  void AddEntry(std::unique_ptr<TSoundInfo> Info);
  TSoundInfo *FindEntry(const std::string &Name) const;
  void RestartIdleLoopingChannels();

  std::string FRepositoryUrl;
  std::vector<std::unique_ptr<TSoundInfo>> FSounds;
  std::unordered_map<std::string, Integer> FSoundIndex;
  std::vector<std::unique_ptr<TSoundGroup>> FGroups;
  std::unordered_map<std::string, Integer> FGroupIndex;
  std::vector<std::pair<std::string, Integer>> FImportanceNames;
  std::vector<std::unique_ptr<TLoopingChannel>> FLoopingChannels;
  TZelmarSound *FStockSounds[StockSoundCount] = {};
};

} // namespace zelmar
