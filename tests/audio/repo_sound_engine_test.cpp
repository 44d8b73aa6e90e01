// The sounds repository (sounds, aliases, groups, importance names, the
// well-known sounds, the bounds on outside files) and the looping channels,
// on the recording back end.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/repo_sound_engine.h"
#include "engine/base/exceptions.h"
#include "engine/files/uri.h"
#include "engine/files/xml_utils.h"
#include "sound_test_support.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Repository writes every body to the same sounds.xml in Dir, so a new call replaces the file that
// an earlier returned name refers to. LoadError builds on it and turns a failed load into a text
// to compare. Repo is the global engine itself, not a second one.
class RepoSoundEngineTest : public SoundEngineFixture {
protected:
  /* Writes the repository file sounds.xml with Body inside <sounds> and returns its name. */
  std::string Repository(const std::string &Body, const std::string &Root = "sounds")
  {
    const std::string FileName = Dir.File("sounds.xml");
    WriteFile(FileName, "<?xml version=\"1.0\"?>\n<" + Root + ">" + Body + "</" + Root + ">\n");
    return FileName;
  }
  /* The message of the exception of class E that loading Body raises. */
  template <class E> std::string LoadError(const std::string &Body)
  {
    const std::string File = Repository(Body);
    // The file name is the same for each body, so the URL is emptied first to make the next line a
    // real change that loads the file.
    SoundEngine().SetRepositoryUrl("");
    // MessageOf gives "(no exception)" when nothing is raised, so a load that wrongly succeeds
    // fails the comparison.
    return MessageOf<E>([&] { SoundEngine().SetRepositoryUrl(File); });
  }
  TRepoSoundEngine &Repo() { return SoundEngine(); }
};

TEST_F(RepoSoundEngineTest, GroupsPrefixNamesAndChooseDirectories)
{
  std::filesystem::create_directories(Dir.File("footsteps"));
  Wav("footsteps/step.wav");
  Wav("click.wav");
  Wav("other.wav");
  test::TLogCapture Warnings;
  // A group's name is put before the names and alias targets inside it as plain text, and ".." is
  // not resolved. The target "../x" in the group deep becomes "player/deep/../x", which is found
  // only because the last alias has exactly that name. The lookup of "player/deep/a" thus goes
  // through that alias to "click".
  Repo().SetRepositoryUrl(Repository(R"(
    <sound name="click" volume="0.5" min_gain="0.1" max_gain="0.9" priority="0.75" />
    <sound name="named" url="other.wav" stream="TRUE" />
    <sound name="missing" />
    <group name="player" subdirectory="footsteps">
      <sound name="step" />
      <group name="deep"><alias name="a"><target name="../x" /></alias></group>
      <alias name="walk"><target name="step" /></alias>
    </group>
    <alias name="x"><target name="click" /></alias>
    <alias name="player/deep/../x"><target name="click" /></alias>)"));
  // A sound without a file is not an error: it stays in the list with an empty URL.
  EXPECT_EQ(Warnings.CountWarnings("No matching sound file found for sound \"missing\""), 1);
  // One nameless entry at index 0, the sounds click, named, missing and player/step, and four
  // aliases. Groups are counted apart.
  ASSERT_EQ(Repo().SoundCount(), 9);
  EXPECT_EQ(Repo().Sounds(0)->Name(), "");
  TZelmarSound *Step = Repo().SoundFromName("player/step");
  ASSERT_NE(Step, nullptr);
  // The directory comes from the group's subdirectory, the name from the group's name; the two
  // need not agree.
  EXPECT_EQ(Step->Url(), FilenameToUriSafe(Dir.File("footsteps/step.wav")));
  EXPECT_NEAR(Step->Buffer()->Duration(), 0.1, 1e-6); // the header was read
  // The target "step" gets the same prefix as the alias, and the lookup returns the very same
  // object, not a copy.
  EXPECT_EQ(Repo().SoundFromName("player/walk"), Step);
  EXPECT_EQ(Repo().SoundFromName("player/deep/a"), Repo().SoundFromName("click"));
  TZelmarSound *Click = Repo().SoundFromName("click");
  EXPECT_EQ(Click->Volume(), 0.5f);
  EXPECT_FLOAT_EQ(Click->MinGain(), 0.1f);
  EXPECT_FLOAT_EQ(Click->MaxGain(), 0.9f);
  EXPECT_EQ(Click->Priority(), 0.75f);
  EXPECT_FALSE(Click->Stream());
  EXPECT_TRUE(Repo().SoundFromName("named")->Stream());
  EXPECT_EQ(Repo().SoundFromName("missing")->Url(), "");
  ASSERT_EQ(Repo().GroupCount(), 2);
  // The inner group comes first, so a group is listed after the groups it contains.
  EXPECT_EQ(Repo().Groups(0)->Name, "player/deep");
  EXPECT_EQ(Repo().Groups(1)->Name, "player");

  // An .ogg beside the file wins over the .wav once it exists.
  WriteFile(Dir.File("footsteps/step.ogg"), "not really");
  Repo().ReloadSounds();
  EXPECT_EQ(Repo().SoundFromName("player/step")->Url(), FilenameToUriSafe(Dir.File("footsteps/step.ogg")));
  Repo().SetRepositoryUrl("");
  // The nameless entry stays when the repository is emptied.
  EXPECT_EQ(Repo().SoundCount(), 1);
}

TEST_F(RepoSoundEngineTest, AttributesThatOnlyWarn)
{
  test::TLogCapture Warnings;
  // A max_gain of 2 is cut to 1 with a warning. Both the old attribute names and the importance
  // values still take effect besides warning.
  Repo().SetRepositoryUrl(Repository(R"(
    <sound name="old" gain="0.25" max_gain="2" />
    <sound name="p" default_importance="player" />
    <sound name="l" default_importance="level_event" />
    <sound name="n" default_importance="400" />
    <alias name="two"><target name="p" /><target name="l" /></alias>)"));
  EXPECT_EQ(Repo().SoundFromName("old")->Volume(), 0.25f);
  EXPECT_EQ(Repo().SoundFromName("old")->MaxGain(), 1.0f);
  EXPECT_EQ(Warnings.CountWarnings(
                ": Sound \"old\": \"gain\" has been deprecated in sounds XML, use \"volume\" now"),
            1);
  EXPECT_EQ(Warnings.CountWarnings(": Sound \"old\": \"max_gain\" max value is 1.0"), 1);
  EXPECT_EQ(Warnings.CountWarnings("Use \"priority\" (float, in 0..1 range) instead of \"importance\""), 3);
  // The priority is the square root of importance / 100000. The 400 given for "n" becomes the root
  // of 0.004, about 0.0632, while "player" matches an importance of 10000 and "level_event" one of
  // 100000.
  EXPECT_NEAR(Repo().SoundFromName("p")->Priority(), 0.316228f, 1e-5);
  EXPECT_FLOAT_EQ(Repo().SoundFromName("l")->Priority(), 1.0f);
  EXPECT_NEAR(Repo().SoundFromName("n")->Priority(), 0.0632456f, 1e-6);
  EXPECT_EQ(Warnings.CountWarnings("Choosing sound at random is no longer supported, alias \"two\""), 1);
  TZelmarSound *Two = Repo().SoundFromName("two");
  // Either target is accepted, so the test does not depend on which one the alias picks.
  EXPECT_TRUE(Two == Repo().SoundFromName("p") || Two == Repo().SoundFromName("l"));
  // Unknown names: a warning when required, none for the empty name.
  EXPECT_EQ(Repo().SoundFromName("", true), nullptr);
  EXPECT_EQ(Repo().SoundFromName("zzz", false), nullptr);
  // Counted here so that the next lookup is judged alone. It leaves out the second argument, and
  // the default is to warn.
  const size_t Before = Warnings.Warnings().size();
  EXPECT_EQ(Repo().SoundFromName("zzz"), nullptr);
  ASSERT_EQ(Warnings.Warnings().size(), Before + 1);
  EXPECT_EQ(Warnings.Warnings().back(), "Sound: Unknown sound name \"zzz\"");
}

TEST_F(RepoSoundEngineTest, BadFilesRaise)
{
  struct TCase {
    const char *Body;
    const char *Message;
  };
  // The first case shows that sounds and aliases share one set of names.
  const TCase Cases[] = {
      {R"(<sound name="a" /><alias name="a"><target name="a" /></alias>)", "Sound name \"a\" is not unique"},
      {R"(<group name="g" /><group name="g" />)", "Group name \"g\" is not unique"},
      {R"(<alias name="a"><target name="nowhere" /></alias>)", "Alias \"a\" target \"nowhere\" not found"},
      {R"(<alias name="a" />)", "Alias \"a\" does not define any targets"},
      {R"(<music name="a" />)", "Invalid XML element \"music\" in sounds XML file"},
  };
  for (const TCase &C : Cases)
    EXPECT_EQ(LoadError<EInvalidSoundRepositoryXml>(C.Body), C.Message) << C.Body;
  // Separate from the table because a missing attribute raises a different exception class.
  EXPECT_EQ(LoadError<EDOMAttributeMissing>(R"(<sound volume="1" />)"),
            "Missing required (string) attribute \"name\" on element \"sound\"");
  // The wording of the conversion error is not compared, only that one is raised.
  EXPECT_NE(LoadError<EConvertError>(R"(<sound name="x" default_importance="lots" />)"), "(no exception)");
  // LoadError writes the usual root element, so this case has to load its file by hand.
  const std::string NotSounds = Repository("", "music");
  Repo().SetRepositoryUrl("");
  EXPECT_EQ(MessageOf<ECheckFailed>([&] { Repo().SetRepositoryUrl(NotSounds); }),
            "Root node of sounds/index.xml must be <sounds>");
  // The entries read before the error stay.
  LoadError<EInvalidSoundRepositoryXml>(R"(<sound name="kept" /><music />)");
  // A failed load is not rolled back. Index 1 is the first entry from the file, after the nameless
  // one.
  EXPECT_NE(Repo().Sounds(1), nullptr);
  EXPECT_EQ(Repo().Sounds(1)->Name(), "kept");
}

TEST_F(RepoSoundEngineTest, ErrorsNameTheFileAndLine)
{
  const std::string File = Repository("\n<sound name=\"a\" />\n<group name=\"g\">\n  <music />\n</group>\n");
  SoundEngine().SetRepositoryUrl("");
  try {
    SoundEngine().SetRepositoryUrl(File);
    // Does not end the test, unlike FAIL, so the second half still runs.
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidSoundRepositoryXml &E) {
    EXPECT_EQ(E.Message(), "Invalid XML element \"music\" in sounds XML file");
    EXPECT_EQ(E.Url(), AbsoluteUri(File));
    EXPECT_EQ(E.Position().Line, 5); // the innermost element, inside its group
  }
  // Found only when the aliases are resolved, after reading: the file is known.
  const std::string Unknown = Repository(R"(<alias name="a"><target name="none" /></alias>)");
  SoundEngine().SetRepositoryUrl("");
  try {
    SoundEngine().SetRepositoryUrl(Unknown);
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidSoundRepositoryXml &E) {
    EXPECT_EQ(E.Url(), AbsoluteUri(Unknown));
  }
}

TEST_F(RepoSoundEngineTest, AnAliasOfItselfFailsWhenResolved)
{
  // Loading succeeds, since the target is a name that exists. The circle shows only when the alias
  // is followed.
  Repo().SetRepositoryUrl(Repository(R"(<alias name="self"><target name="self" /></alias>)"));
  // The lookup counts its own depth and gives up at 101, instead of recursing until the stack is
  // used up.
  EXPECT_EQ(MessageOf<EInvalidSoundRepositoryXml>([&] { Repo().SoundFromName("self"); }),
            "Possible infinite loop when trying to resolve sound alias, detected at alias \"self\". "
            "Recursion depth "
            "101 reached.");
}

TEST_F(RepoSoundEngineTest, OutsideFilesAreBounded)
{
  std::string Deep;
  // With <= the loop makes one group more than the limit, and the two loops below likewise go one
  // over theirs. The equal names do not clash, because nesting makes them g, g/g and so on.
  for (int i = 0; i <= RepositoryMaxGroupDepth; ++i)
    Deep += "<group name=\"g\">";
  for (int i = 0; i <= RepositoryMaxGroupDepth; ++i)
    Deep += "</group>";
  EXPECT_EQ(LoadError<EInvalidSoundRepositoryXml>(Deep),
            "Sound groups nested deeper than 100 levels in sounds XML file");
  // The aliases have different names and a target that exists, so that only the number of entries
  // can be the reason for the error.
  std::string Many = "<sound name=\"t\" />";
  for (int i = 0; i <= RepositoryMaxEntries; ++i)
    Many += "<alias name=\"a" + std::to_string(i) + "\"><target name=\"t\" /></alias>";
  EXPECT_EQ(LoadError<EInvalidSoundRepositoryXml>(Many),
            "Sounds XML file has more than 10000 sounds, aliases and groups");
  std::string Targets = "<sound name=\"t\" /><alias name=\"a\">";
  // The same target each time: repeats count towards the limit too.
  for (int i = 0; i <= RepositoryMaxAliasTargets; ++i)
    Targets += "<target name=\"t\" />";
  Targets += "</alias>";
  EXPECT_EQ(LoadError<EInvalidSoundRepositoryXml>(Targets), "Alias \"a\" has more than 1000 targets");
}

TEST_F(RepoSoundEngineTest, WellKnownSounds)
{
  Wav("menu_click.wav");
  Repo().SetRepositoryUrl(Repository(R"(<sound name="menu_click" /><alias name="player_dies">
    <target name="menu_click" /></alias>)"));
  // A stock sound is found by its fixed name in the repository, and an alias with that name serves
  // as well as a sound.
  EXPECT_EQ(Repo().StockSound(stMenuClick), Repo().SoundFromName("menu_click"));
  EXPECT_EQ(Repo().StockSound(stPlayerDies), Repo().SoundFromName("menu_click"));
  EXPECT_EQ(Repo().StockSound(stPlayerSwimming), nullptr);
  EXPECT_STREQ(StockSoundName(stPlayerInteractFailed), "player_interact_failed");
  Repo().SetRepositoryUrl("");
  // The sound was deleted with the repository, so the engine must not go on returning the earlier
  // pointer.
  EXPECT_EQ(Repo().StockSound(stMenuClick), nullptr);
}

TEST_F(RepoSoundEngineTest, ImportanceAndPriority)
{
  struct TCase {
    Cardinal Importance;
    Single Priority;
  };
  // Each priority is the square root of importance / 100000: 10 gives the root of 0.0001, which is
  // 0.01. The last case shows that the result is not cut at 1.
  const TCase Cases[] = {{0, 0}, {100000, 1}, {10000, 0.31622776f}, {10, 0.01f}, {2147483647u, 146.54295f}};
  for (const TCase &C : Cases) {
    SCOPED_TRACE("importance " + std::to_string(C.Importance));
    // The tolerance grows with the value, and the constant part leaves some room when the priority
    // is 0.
    EXPECT_NEAR(TRepoSoundEngine::ImportanceToPriority(C.Importance), C.Priority, C.Priority * 1e-6 + 1e-7);
    // The way back is checked only up to 100000. A Single has 24 significant bits, too few to
    // return 2147483647 exactly.
    if (C.Importance <= 100000) {
      EXPECT_EQ(TRepoSoundEngine::PriorityToImportance(TRepoSoundEngine::ImportanceToPriority(C.Importance)),
                static_cast<Integer>(C.Importance));
    }
  }
  // The inverse squares the priority: 0.5 x 0.5 x 100000 = 25000.
  EXPECT_EQ(TRepoSoundEngine::PriorityToImportance(0.5f), 25000);
  // The square would be far beyond 32 bits, so the result stops at the largest Integer.
  EXPECT_EQ(TRepoSoundEngine::PriorityToImportance(1e9f), 2147483647);
  Integer I = 0;
  EXPECT_TRUE(Repo().ImportanceOfName("default_creature", I));
  EXPECT_EQ(I, 1000);
  EXPECT_FALSE(Repo().ImportanceOfName("Player", I)); // case-sensitive
}

TEST_F(RepoSoundEngineTest, PrepareResourcesOpensTheContextForARepository)
{
  // The alias names itself, which does no harm here because it is never looked up.
  Repo().SetRepositoryUrl(Repository(R"(<alias name="a"><target name="a" /></alias>)"));
  // Loading aliases opens nothing: no buffer was loaded.
  EXPECT_FALSE(Repo().IsContextOpen());
  // Having a repository is enough for this to open the context, even with no sound file in it.
  Repo().PrepareResources();
  EXPECT_TRUE(Repo().IsContextOpenSuccess());
}

TEST_F(RepoSoundEngineTest, LoopingChannelsKeepTheirSoundPlaying)
{
  TZelmarSound Music(nullptr);
  Music.SetName("Music");
  Music.SetUrl(Wav("music.wav"));
  Music.SetVolume(0.5f);
  // The number identifies the channel: asking again gives the same object, and another number a
  // different one.
  TLoopingChannel *Channel = Repo().LoopingChannel(2);
  EXPECT_EQ(Repo().LoopingChannel(2), Channel);
  EXPECT_NE(Repo().LoopingChannel(0), Channel);
  Channel->SetVolume(0.5f);
  Channel->SetSound(&Music);
  ASSERT_NE(Channel->Source(), nullptr);
  auto *Source = static_cast<TRecordingSoundSource *>(&Channel->Source()->Backend());
  EXPECT_TRUE(Source->Loop());
  EXPECT_FALSE(Source->Spatial());
  // The volumes of the sound and the channel multiply: 0.5 x 0.5 = 0.25. The channel's was set
  // before it had a sound, so it must be kept until then.
  EXPECT_FLOAT_EQ(Source->Volume(), 0.25f);
  Music.SetPitch(2);
  Channel->SetPitch(0.75f);
  // 2 x 0.75 = 1.5. Both pitches are changed while the sound plays and reach the running source.
  EXPECT_FLOAT_EQ(Source->Pitch(), 1.5f);

  // The context closes: idle; it opens again: playing again.
  Repo().ContextClose();
  EXPECT_EQ(Channel->Source(), nullptr);
  Repo().ContextOpen();
  ASSERT_NE(Channel->Source(), nullptr);
  // A new file for the sound: released, then restarted on the new buffer.
  Music.SetUrl(Wav("music2.wav"));
  ASSERT_NE(Channel->Source(), nullptr);
  EXPECT_EQ(Channel->Source()->Buffer(), Music.Buffer());
  // A more important sound takes the only source: idle until the next open.
  Repo().SetMinAllocatedSources(1);
  Repo().SetMaxAllocatedSources(1);
  // The channel has to hold the one source left, or the steal below would prove nothing.
  ASSERT_NE(Channel->Source(), nullptr);
  TPlaySoundParameters P;
  P.Buffer = Music.Buffer();
  P.SetPriority(1);
  ASSERT_NE(Repo().PlaySound(P), nullptr);
  EXPECT_EQ(Channel->Source(), nullptr);
  // No source to restart on: a warning.
  test::TLogCapture Warnings;
  Repo().ContextClose();
  Repo().ContextOpen();
  // Opening the context gives the channel its source back, so the important sound has to take it
  // once more.
  Repo().PlaySound(P);
  // Taking the sound away and setting it again makes the channel ask for a new source. The only
  // one is held by a sound of higher priority, so it gets none and warns.
  Channel->SetSound(nullptr);
  Channel->SetSound(&Music);
  EXPECT_EQ(Warnings.CountWarnings("Could not allocate sound source, to play looping sound Music"), 1)
      << Warnings.WarningText();
}

TEST_F(RepoSoundEngineTest, FreeingTheLoopedSoundEmptiesTheChannel)
{
  // On the heap, so that the test can delete it while the channel plays it.
  auto *Sound = new TZelmarSound(nullptr);
  Sound->SetUrl(Wav("a.wav"));
  TLoopingChannel *Channel = Repo().LoopingChannel(0);
  Channel->SetSound(Sound);
  // Kept because the channel forgets its source when the sound goes. The source object belongs to
  // the engine and can still be asked afterwards whether it is in use.
  TInternalSoundSource *Source = Channel->Source();
  ASSERT_NE(Source, nullptr);
  delete Sound;
  EXPECT_EQ(Channel->Sound(), nullptr);
  EXPECT_EQ(Channel->Source(), nullptr);
  EXPECT_FALSE(Source->Used());
}

} // namespace
