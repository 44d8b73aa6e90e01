/*
 * Loads a tree of sounds, aliases and groups from an XML file and finds sounds in it by name, and
 * keeps looping channels playing. Loading has two passes: the elements are first read into a flat
 * list with a name index, then alias targets are looked up, so an alias may come before its
 * target. The engine owns the entries and the entries own their sounds, so replacing the
 * repository invalidates sound pointers handed out earlier. Channels follow their sound through
 * change and free notifications and restart when a buffer, a repository or the sound context
 * becomes available.
 */
#include "engine/audio/repo_sound_engine.h"

#include <cmath>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/numeric_utils.h"
#include "engine/base/profiler.h"
#include "engine/files/uri.h"
#include "engine/files/xml_file_reading.h"
#include "engine/files/xml_utils.h"

namespace zelmar {

namespace {

// The order must match TStockSoundType: StockSoundName indexes this table with the enum value, and
// SetRepositoryUrl fills FStockSounds by the same index.
const char *const StockSoundNames[StockSoundCount] = {"player_interact_failed",
                                                      "player_sudden_pain",
                                                      "player_pick_item",
                                                      "player_drop_item",
                                                      "player_dies",
                                                      "player_swimming_change",
                                                      "player_swimming",
                                                      "player_drowning",
                                                      "player_footsteps_default",
                                                      "player_toxic_pain",
                                                      "menu_current_item_changed",
                                                      "menu_click"};

/* sqrt(100000). */
constexpr double ImportanceScale = 316.2277660168379332;

/* Name prefixed with the group's full name and "/". */
std::string InGroup(const TRepoSoundEngine::TSoundGroup *Group, const std::string &Name)
{
  return Group ? Group->Name + "/" + Name : Name;
}

} // namespace

const char *StockSoundName(TStockSoundType Type)
{
  return StockSoundNames[Type];
}

// TLoopingChannel -----------------------------------------------------------

TLoopingChannel::TLoopingChannel(TRepoSoundEngine &Engine) : TComponent(nullptr), FEngine(&Engine) {}

TLoopingChannel::~TLoopingChannel()
{
  // Unsubscribes from the sound and releases the source, as both hold callbacks that point to this
  // channel.
  SetSound(nullptr);
}

void TLoopingChannel::ReleaseSource()
{
  if (FSource)
    FSource->Release(); // SourceRelease forgets it
}

void TLoopingChannel::SourceRelease(TInternalSoundSource *)
{
  FSource = nullptr;
}

void TLoopingChannel::SetSound(TZelmarSound *Value)
{
  if (Value == FSound)
    return;
  if (FSound) {
    // The old sound is let go completely before the new one is stored, so its later changes cannot
    // reach a channel that plays something else.
    FSound->RemoveChangeNotification(TZelmarSoundChangeEvent::Method<&TLoopingChannel::SoundChange>(this));
    RemoveFreeNotification(FSound);
  }
  ReleaseSource();
  FSound = Value;
  if (FSound) {
    FSound->AddChangeNotification(TZelmarSoundChangeEvent::Method<&TLoopingChannel::SoundChange>(this));
    FreeNotification(FSound);
    Restart();
  }
}

void TLoopingChannel::Notification(TComponent *AComponent, TOperation Operation)
{
  TComponent::Notification(AComponent, Operation);
  // The sound is being freed: it may only be compared now, not called.
  if (Operation == opRemove && AComponent == FSound) {
    // Cleared before the release, so nothing that runs during it can reach the dying sound through
    // this channel.
    FSound = nullptr;
    ReleaseSource();
  }
}

void TLoopingChannel::Restart()
{
  // Does nothing while a source is held, without a sound, or before the sound has a buffer. That
  // makes it harmless to call at any of the moments when playing might have become possible;
  // scAfterBufferCreated calls it again once the buffer exists.
  if (FSource || !FSound || !FSound->Buffer())
    return;
  TPlaySoundParameters Parameters;
  Parameters.Buffer = FSound->Buffer();
  Parameters.Spatial = false;
  Parameters.Loop = true;
  Parameters.SetPriority(FSound->Priority());
  // Channel and sound values multiply: a channel volume of 0.5 and a sound volume of 0.8 play at
  // 0.4. SoundChange, SetVolume and SetPitch must use the same products, or the level would jump
  // at the next change.
  Parameters.Pitch = FPitch * FSound->Pitch();
  Parameters.Volume = FVolume * FSound->Volume();
  Parameters.MinGain = FSound->MinGain();
  Parameters.MaxGain = FSound->MaxGain();
  // Null when no source could be had. The channel then stays idle and RestartIdleLoopingChannels
  // can try again; a disabled engine gives no warning.
  FSource = FEngine->PlaySound(Parameters);
  if (FSource)
    FSource->SetOnRelease(TInternalSoundSourceEvent::Method<&TLoopingChannel::SourceRelease>(this));
  else if (FEngine->Enabled())
    WriteWarningUncategorizedFormat("Could not allocate sound source, to play looping sound %s",
                                    {FSound->Name()});
}

void TLoopingChannel::SoundChange(TZelmarSound *, TSoundChange Change)
{
  switch (Change) {
  case scAfterBufferCreated:
    Restart();
    break;
  case scBeforeBufferDestroyed:
    // The source must stop using the buffer before it is destroyed. The sound stays set, so the
    // channel restarts when a new buffer comes.
    ReleaseSource();
    break;
  case scAfterOther:
    if (FSource) {
      FSource->SetPriority(FSound->Priority());
      FSource->SetPitch(FPitch * FSound->Pitch());
      FSource->SetVolume(FVolume * FSound->Volume());
      FSource->SetMinGain(FSound->MinGain());
      FSource->SetMaxGain(FSound->MaxGain());
    }
    break;
  default:
    throw EInternalError("TLoopingChannel.SoundChange:Change");
  }
}

void TLoopingChannel::SetVolume(Single Value)
{
  if (Value == FVolume)
    return;
  // Stored even when nothing plays; Restart applies it to the next source.
  FVolume = Value;
  if (FSource && FSound)
    FSource->SetVolume(FVolume * FSound->Volume());
}

void TLoopingChannel::SetPitch(Single Value)
{
  if (Value == FPitch)
    return;
  FPitch = Value;
  if (FSource && FSound)
    FSource->SetPitch(FPitch * FSound->Pitch());
}

// Repository entries --------------------------------------------------------

void TRepoSoundEngine::TSoundInfo::ReadElement(const TDOMElement &Element, const std::string &)
{
  // FXmlName is the bare name, used to search for a file; FName has the group path in front and is
  // the key for lookups.
  FXmlName = Element.AttributeStringRequired("name");
  FName = InGroup(FGroup, FXmlName);
}

TRepoSoundEngine::TSoundInfoBuffer::~TSoundInfoBuffer() = default;

void TRepoSoundEngine::TSoundInfoBuffer::ReadElement(const TDOMElement &Element, const std::string &BaseUrl)
{
  TSoundInfo::ReadElement(Element, BaseUrl);
  FSound = std::make_unique<TZelmarSound>(nullptr);

  std::string Url, Value;
  // An attribute with an empty value is treated like a missing one and leads to the search by name
  // below.
  if ((Element.AttributeString("url", Value) || Element.AttributeString("file_name", Value)) &&
      !Value.empty())
    Url = CombineUri(BaseUrl, Value);
  else {
    // Tries the bare name under the group's base URL, .ogg before .wav. The group's name plays no
    // part, only its subdirectory: "click" in a group with subdirectory "ui" is sought as
    // ui/click.ogg, then ui/click.wav. If neither exists the entry is still added, with an empty
    // URL, so aliases to it resolve.
    const std::string Base = CombineUri(BaseUrl, FXmlName);
    if (UriFileExists(Base + ".ogg"))
      Url = Base + ".ogg";
    else if (UriFileExists(Base + ".wav"))
      Url = Base + ".wav";
    else
      WriteWarningUncategorizedFormat("No matching sound file found for sound \"%s\"", {FName});
  }

  // When both attributes are given, "gain" wins and "volume" is not read.
  if (Element.HasAttribute("gain")) {
    FSound->SetVolume(Element.AttributeSingleDef("gain", 1.0f));
    WriteWarningUncategorizedFormat(
        "Sound \"%s\": \"gain\" has been deprecated in sounds XML, use \"volume\" now", {FName});
  } else
    FSound->SetVolume(Element.AttributeSingleDef("volume", 1.0f));
  FSound->SetMinGain(Element.AttributeSingleDef("min_gain", 0.0f));
  FSound->SetMaxGain(Element.AttributeSingleDef("max_gain", 1.0f));
  if (FSound->MaxGain() > 1) {
    WriteWarningUncategorizedFormat("Sound \"%s\": \"max_gain\" max value is 1.0", {FName});
    FSound->SetMaxGain(1.0f);
  }

  std::string Importance;
  if (Element.AttributeString("default_importance", Importance)) {
    WriteWarningUncategorizedFormat(
        "Sound \"%s\": Use \"priority\" (float, in 0..1 range) instead of \"importance\" in sounds XML file",
        {FName});
    // Known names are tried first, then the text is read as a number. "player" means 10000, which
    // becomes priority 100 / 316.23, about 0.316.
    Integer Value32;
    if (!FEngine->ImportanceOfName(Importance, Value32))
      Element.AttributeInteger("default_importance", Value32); // not a number: the conversion error
    FSound->SetPriority(ImportanceToPriority(static_cast<Cardinal>(Value32)));
  } else
    FSound->SetPriority(Element.AttributeSingleDef("priority", 0.5f));

  FSound->SetStream(Element.AttributeBooleanDef("stream", false));
  // Set last, so whatever reacts to the URL already sees the stream flag and the other properties.
  FSound->SetUrl(Url);
}

void TRepoSoundEngine::TSoundInfoAlias::ReadElement(const TDOMElement &Element, const std::string &BaseUrl)
{
  TSoundInfo::ReadElement(Element, BaseUrl);
  const auto Children = Element.ChildrenIteratorNamed("target");
  while (Children->GetNext()) {
    if (static_cast<Integer>(FTargets.size()) >= RepositoryMaxAliasTargets)
      throw EInvalidSoundRepositoryXml(
          FormatWithDot("Alias \"%s\" has more than %d targets", {FName, RepositoryMaxAliasTargets}));
    // Target names are relative to the alias's own group: "click" in group "ui" means "ui/click".
    // The pointer stays null until ResolveAliasTargets, because the target may come later in the
    // file.
    FTargets.emplace_back(InGroup(FGroup, Children->Current().AttributeStringRequired("name")), nullptr);
  }
  if (FTargets.empty())
    throw EInvalidSoundRepositoryXml(FormatWithDot("Alias \"%s\" does not define any targets", {FName}));
  if (FTargets.size() > 1)
    WriteWarningUncategorizedFormat(
        "Choosing sound at random is no longer supported, alias \"%s\" is no longer a random sound", {FName});
}

void TRepoSoundEngine::TSoundInfoAlias::ResolveAliasTargets()
{
  for (auto &Target : FTargets) {
    Target.second = FEngine->FindEntry(Target.first);
    if (!Target.second)
      throw EInvalidSoundRepositoryXml(
          FormatWithDot("Alias \"%s\" target \"%s\" not found", {FName, Target.first}));
  }
}

// Follows aliases until a sound entry is reached. Depth counts the steps, starting from 0 in
// SoundFromName; aliases that point at each other would recurse forever without the limit, and
// raise instead.
TRepoSoundEngine::TSoundInfoBuffer *TRepoSoundEngine::TSoundInfoAlias::Resolve(Integer Depth)
{
  if (Depth > RepositoryMaxAliasDepth)
    throw EInvalidSoundRepositoryXml(
        "Possible infinite loop when trying to resolve sound alias, detected at alias \"" + FName +
        "\". Recursion depth " + std::to_string(Depth) + " reached.");
  // The choice among several targets is made anew on each call, so two lookups of one alias can
  // give different sounds. Stock sounds are looked up once per load and keep that choice.
  const auto Pick =
      FTargets.size() == 1 ? 0 : static_cast<size_t>(Random(static_cast<Int64>(FTargets.size())));
  TSoundInfo *Target = FTargets[Pick].second;
  if (!Target)
    throw EInvalidSoundRepositoryXml(
        FormatWithDot("Alias \"%s\" target \"%s\" not found", {FName, FTargets[Pick].first}));
  return Target->Resolve(Depth + 1);
}

// TRepoSoundEngine ----------------------------------------------------------

TRepoSoundEngine::TRepoSoundEngine()
{
  // On the priority scale "level_event" is 1, "default_creature" 0.1 and "default" 0.01.
  FImportanceNames = {{"max", 2147483647},        {"level_event", 100000},    {"player", 10000},
                      {"default_creature", 1000}, {"minor_non_spatial", 100}, {"default", 10}};
  FSounds.push_back(std::make_unique<TSoundInfoBuffer>(*this, nullptr));
}

TRepoSoundEngine::~TRepoSoundEngine()
{
  // Sounds are freed while the channels still exist, so a channel playing one is notified and
  // drops its source. The channels go last, but still before the base class, whose sources they
  // may hold.
  FImportanceNames.clear();
  ClearSounds();
  FSounds.clear();
  FGroups.clear();
  FLoopingChannels.clear();
}

Single TRepoSoundEngine::ImportanceToPriority(Cardinal Importance)
{
  return static_cast<Single>(std::sqrt(static_cast<double>(Importance)) / ImportanceScale);
}

Integer TRepoSoundEngine::PriorityToImportance(Single Priority)
{
  // Inverse of ImportanceToPriority: 0.5 gives 158.11, squared 25000. The conversion goes through
  // double, and the result is rounded to the nearest integer.
  const double V = static_cast<double>(Priority) * ImportanceScale;
  const double Squared = V * V;
  // NaN and values beyond 32 bits have no importance: clamp them.
  if (!(Squared <= 2147483647.0))
    return Squared > 0 ? 2147483647 : 0;
  return static_cast<Integer>(std::nearbyint(Squared));
}

bool TRepoSoundEngine::ImportanceOfName(const std::string &Name, Integer &Importance) const
{
  for (const auto &N : FImportanceNames)
    if (N.first == Name) {
      Importance = N.second;
      return true;
    }
  return false;
}

void TRepoSoundEngine::ClearSounds()
{
  // These point into sounds owned by the entries removed below, so they are cleared first.
  for (auto &S : FStockSounds)
    S = nullptr;
  // Entry 0 (the empty sound) stays.
  while (FSounds.size() > 1)
    FSounds.pop_back();
  FSoundIndex.clear();
  FSoundIndex.emplace("", 0);
  // Entries keep plain pointers to their groups, so the groups go after them.
  FGroups.clear();
  FGroupIndex.clear();
}

TRepoSoundEngine::TSoundInfo *TRepoSoundEngine::FindEntry(const std::string &Name) const
{
  const auto It = FSoundIndex.find(Name);
  return It == FSoundIndex.end() ? nullptr : FSounds[static_cast<size_t>(It->second)].get();
}

void TRepoSoundEngine::AddEntry(std::unique_ptr<TSoundInfo> Info)
{
  // Sounds and aliases share one set of names; groups have an index of their own. The position
  // stored is the size before the push, so the first entry read gets 1, after the empty sound.
  if (FSoundIndex.count(Info->Name()))
    throw EInvalidSoundRepositoryXml(FormatWithDot("Sound name \"%s\" is not unique", {Info->Name()}));
  FSoundIndex.emplace(Info->Name(), static_cast<Integer>(FSounds.size()));
  FSounds.push_back(std::move(Info));
}

void TRepoSoundEngine::ReadElement(const TDOMElement &Element, TSoundGroup *Group, const std::string &BaseUrl,
                                   Integer Depth, const std::string &Text, const std::string &Url)
{
  // Adds the file and position to an error on its way up through nested groups. The innermost
  // element sets the position first, and the outer calls leave it alone, so the error points at
  // the faulty sound and not at its group.
  try {
    ReadElementContents(Element, Group, BaseUrl, Depth, Text, Url);
  } catch (EDataError &E) {
    E.SetUrlWhenUnknown(Url);
    if (!E.Position().Known())
      E.SetPosition(ElementPosition(Element, Text));
    throw;
  }
}

void TRepoSoundEngine::ReadElementContents(const TDOMElement &Element, TSoundGroup *Group,
                                           const std::string &BaseUrl, Integer Depth, const std::string &Text,
                                           const std::string &Url)
{
  // Entry 0 is counted too, so exactly RepositoryMaxEntries sounds and aliases fit. A group counts
  // only once its children have been read.
  if (static_cast<Integer>(FSounds.size() + FGroups.size()) > RepositoryMaxEntries)
    throw EInvalidSoundRepositoryXml(
        FormatWithDot("Sounds XML file has more than %d sounds, aliases and groups", {RepositoryMaxEntries}));
  const std::string Tag = Element.TagNameUtf8();
  if (Tag == "sound" || Tag == "alias") {
    std::unique_ptr<TSoundInfo> Info;
    if (Tag == "sound")
      Info = std::make_unique<TSoundInfoBuffer>(*this, Group);
    else
      Info = std::make_unique<TSoundInfoAlias>(*this, Group);
    Info->ReadElement(Element, BaseUrl);
    AddEntry(std::move(Info));
  } else if (Tag == "group") {
    // Top-level elements have depth 0, so groups may nest exactly RepositoryMaxGroupDepth deep.
    if (Depth >= RepositoryMaxGroupDepth)
      throw EInvalidSoundRepositoryXml(FormatWithDot(
          "Sound groups nested deeper than %d levels in sounds XML file", {RepositoryMaxGroupDepth}));
    auto NewGroup = std::make_unique<TSoundGroup>();
    // Names build up level by level: group "b" inside "a" is "a/b", and its sound "hit" is
    // "a/b/hit".
    NewGroup->Name = InGroup(Group, Element.AttributeStringRequired("name"));
    NewGroup->Parent = Group;
    const std::string Subdirectory = Element.AttributeStringDef("subdirectory", "");
    NewGroup->BaseUrl = Subdirectory.empty() ? BaseUrl : BaseUrl + Subdirectory + "/";
    const auto Children = Element.ChildrenIterator();
    // The children keep a plain pointer to the group. It stays valid when the group is moved into
    // FGroups below, since only the owning pointer moves.
    while (Children->GetNext())
      ReadElement(Children->Current(), NewGroup.get(), NewGroup->BaseUrl, Depth + 1, Text, Url);
    if (FGroupIndex.count(NewGroup->Name))
      throw EInvalidSoundRepositoryXml(FormatWithDot("Group name \"%s\" is not unique", {NewGroup->Name}));
    FGroupIndex.emplace(NewGroup->Name, static_cast<Integer>(FGroups.size()));
    FGroups.push_back(std::move(NewGroup));
  } else
    throw EInvalidSoundRepositoryXml(FormatWithDot("Invalid XML element \"%s\" in sounds XML file", {Tag}));
}

void TRepoSoundEngine::SetRepositoryUrl(const std::string &Value)
{
  if (Value == FRepositoryUrl)
    return;
  // Stored before loading and kept when loading raises. Setting the same URL again then does
  // nothing; ReloadSounds is the way to retry.
  FRepositoryUrl = Value;
  ClearSounds();
  if (Value.empty())
    return;
  const TZelmarProfilerTime TimeStart =
      Profiler().Start("Loading All Sounds From " + Value + " (TRepoSoundEngine)");
  const std::string FullUrl = AbsoluteUri(Value);
  try {
    const std::string Text = ReadXmlFileText(FullUrl);
    const std::unique_ptr<TXMLDocument> Document = ParseXmlFileText(Text, FullUrl);
    const std::string BaseUrl = ExtractUriPath(FullUrl);
    const TDOMElement Root = Document->DocumentElement();
    Check(Root && Root.TagNameUtf8() == "sounds", "Root node of sounds/index.xml must be <sounds>");
    const auto Children = Root.ChildrenIterator();
    while (Children->GetNext())
      ReadElement(Children->Current(), nullptr, BaseUrl, 0, Text, FullUrl);
    // Needs the complete index, and must precede the stock sounds, whose lookup follows aliases.
    for (auto &Info : FSounds)
      Info->ResolveAliasTargets();
    // A repository need not define the stock sounds: a missing one stays null without a warning.
    for (Integer i = 0; i < StockSoundCount; ++i)
      FStockSounds[i] = SoundFromName(StockSoundNames[i], false);
    RestartIdleLoopingChannels();
  } catch (EDataError &E) {
    // The profiler timer must be stopped on every way out, so both handlers do it before raising
    // again.
    Profiler().Stop(TimeStart);
    E.SetUrlWhenUnknown(FullUrl);
    throw;
  } catch (...) {
    Profiler().Stop(TimeStart);
    throw;
  }
  Profiler().Stop(TimeStart);
}

void TRepoSoundEngine::ReloadSounds()
{
  if (FRepositoryUrl.empty())
    return;
  // A copy is needed because the first call empties FRepositoryUrl, and that call is needed
  // because setting an unchanged URL returns at once.
  const std::string Url = FRepositoryUrl;
  SetRepositoryUrl("");
  SetRepositoryUrl(Url);
}

TZelmarSound *TRepoSoundEngine::SoundFromName(const std::string &Name, bool Required)
{
  TSoundInfo *Info = FindEntry(Name);
  if (!Info) {
    if (Required)
      WriteWarning("Sound", FormatWithDot("Unknown sound name \"%s\"", {Name}));
    return nullptr;
  }
  // Raises when an alias chain is too deep, even if Required is false; that flag only controls the
  // warning for an unknown name.
  return Info->Resolve(0)->Sound();
}

TLoopingChannel *TRepoSoundEngine::LoopingChannel(Cardinal Index)
{
  // Asking for index 3 first makes four slots, of which three stay null until they are used.
  // Growing the list moves only the owning pointers, so channels returned earlier stay valid.
  if (Index >= FLoopingChannels.size())
    FLoopingChannels.resize(static_cast<size_t>(Index) + 1);
  auto &Slot = FLoopingChannels[Index];
  if (!Slot)
    Slot = std::make_unique<TLoopingChannel>(*this);
  return Slot.get();
}

void TRepoSoundEngine::PrepareResources()
{
  // The empty sound is always present, so more than one entry means a repository was loaded.
  // Without one the context is not opened here.
  if (!IsContextOpen() && FSounds.size() > 1)
    ContextOpen();
}

void TRepoSoundEngine::RestartIdleLoopingChannels()
{
  if (!IsContextOpenSuccess())
    return;
  // Unused slots are null and channels with a source keep playing undisturbed. This runs after
  // loading and after opening the context, as either can come last.
  for (auto &Channel : FLoopingChannels)
    if (Channel && !Channel->Source())
      Channel->Restart();
}

void TRepoSoundEngine::DoContextOpen()
{
  // The base class must open the context first, or the check for a successful opening would make
  // the restart do nothing.
  TSoundEngine::DoContextOpen();
  RestartIdleLoopingChannels();
}

} // namespace zelmar
