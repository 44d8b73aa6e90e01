/*
 * Exercises TZelmarConfig through typed reads and writes by path, element access, and loading and
 * saving with real files in a temporary directory. Effects without a return value are checked
 * through TLogCapture, which has to exist before the call that logs, and through TListener, which
 * counts how often the config calls it back. The file tests run load, change, save and destruction
 * in sequence, because the modified flag, the suspended state and the remembered URL decide what
 * the next call does.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/log.h"
#include "engine/base/streams.h"
#include "engine/files/config.h"
#include "engine/files/uri.h"
#include "engine/files/user_config.h"
#include "engine/math/vectors.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::MessageOf;
using zelmar::test::ReadFile;
using zelmar::test::TTempDir;
using zelmar::test::WriteFile;

namespace fs = std::filesystem;

namespace {

/* The components of a vector, for comparisons. */
template <class V> std::vector<Single> Parts(const V &Value)
{
  // Comparing the lists is exact, without a tolerance, so expected values must be ones that the
  // stored text gives back unchanged.
  return std::vector<Single>(std::begin(Value.Data), std::end(Value.Data));
}

/* Counts the calls of a load or save listener. */
struct TListener {
  int Calls = 0;
  std::string SeenValue;
  void Call(TZelmarConfig &Config)
  {
    ++Calls;
    SeenValue = Config.GetValue("k", "");
  }
  // Builds a new event on each call; removing a listener therefore depends on events of the same
  // object and method comparing equal.
  TZelmarConfigEvent Event() { return TZelmarConfigEvent::Method<&TListener::Call>(this); }
};

std::vector<std::string> DirEntries(const std::string &Dir)
{
  std::vector<std::string> r;
  for (const auto &e : fs::directory_iterator(Dir))
    r.push_back(e.path().filename().string());
  std::sort(r.begin(), r.end());
  return r;
}

} // namespace

// Typed values -----------------------------------------------------------------------

TEST(Config, RequiredScalars)
{
  TZelmarConfig c(nullptr);
  c.LoadFromString("<CONFIG><a empty=\"\" i=\"12\" bad=\"12abc\" f=\"1.25\" y=\"yes\" t=\"TRUE\" "
                   "l=\"-9000000000\"/></CONFIG>",
                   "");
  // An attribute that is present but empty is reported as missing, just like one that is absent.
  EXPECT_EQ(MessageOf([&] { c.GetStringNonEmpty("a/empty"); }), "Missing attribute \"a/empty\" in XML file");
  EXPECT_THROW(c.GetStringNonEmpty("a/none"), EMissingAttribute);
  EXPECT_EQ(c.GetInteger("a/i"), 12);
  EXPECT_THROW(c.GetInteger("a/bad"), EConvertError);
  EXPECT_EQ(c.GetInt64("a/l"), -9000000000);
  EXPECT_EQ(c.GetFloat("a/f"), 1.25L);
  EXPECT_THROW(c.GetFloat("a/bad"), EConvertError);
  EXPECT_TRUE(c.GetBoolean("a/t"));
  EXPECT_EQ(MessageOf([&] { c.GetBoolean("a/y"); }),
            "Invalid boolean value \"yes\" in XML attribute \"a/y\"");
  EXPECT_TRUE(c.GetValueBoolean("a/y", true)); // the base form gives its default
}

TEST(Config, ScalarsWithDefaults)
{
  TZelmarConfig c(nullptr);
  EXPECT_EQ(c.GetInt64("x/l", -5), -5);
  c.SetInt64("x/l", 1LL << 40);
  EXPECT_EQ(c.GetInt64("x/l", 0), 1LL << 40);
  c.SetValue("x/l", "oops");
  EXPECT_EQ(c.GetInt64("x/l", 3), 3);
  // Writing a value equal to the default removes the attribute: 3 against 3 leaves nothing, while
  // further down 1.5 against 2.5 is stored.
  c.SetDeleteInt64("x/l", 3, 3);
  EXPECT_EQ(c.GetValue("x/l", "absent"), "absent");

  c.SetFloat("x/f", 0.5L);
  EXPECT_EQ(c.GetValue("x/f", ""), "0.5");
  EXPECT_EQ(c.GetFloat("x/f", 0), 0.5L);
  c.SetValue("x/f", "bad");
  EXPECT_EQ(c.GetFloat("x/f", 2.5L), 2.5L);
  c.SetDeleteFloat("x/f", 2.5L, 2.5L);
  EXPECT_EQ(c.GetValue("x/f", "absent"), "absent");
  c.SetDeleteFloat("x/f", 1.5L, 2.5L);
  EXPECT_EQ(c.GetValue("x/f", "absent"), "1.5");
}

TEST(Config, ElementPathsUrlsAndMultilineText)
{
  TZelmarConfig c(nullptr);
  c.LoadFromString("<CONFIG><a><b/><b/><list><item n=\"1\"/><x><item n=\"2\"/></x><item n=\"3\"/></list>"
                   "<text>line1\r\nline2<![CDATA[\r\ncdata]]><i>deep</i></text></a>"
                   "<textures main=\"img/a.png\" abs=\"http://h/x.png\"/></CONFIG>",
                   "file:///home/u/cfg.xml");

  EXPECT_EQ(c.PathElement("", false), c.Document()->DocumentElement());
  // Empty path segments are skipped, so leading, doubled and trailing slashes still lead to
  // a/list.
  EXPECT_TRUE(c.PathElement("/a//list/", false));
  EXPECT_FALSE(c.PathElement("a/none", false));
  EXPECT_EQ(MessageOf([&] { c.PathElement("a/none", true); }),
            "Missing element \"a/none\" in file \"file:///home/u/cfg.xml\"");
  {
    test::TLogCapture log;
    // There are two b elements under a, and an ambiguous child counts as missing rather than the
    // first one being taken.
    EXPECT_EQ(MessageOf([&] { c.PathElement("a/b", true); }),
              "Missing element \"a/b\" in file \"file:///home/u/cfg.xml\"");
    EXPECT_EQ(log.CountLines("Child \"b\" occurs more than once, ignoring all occurences"), 1);
  }

  std::vector<std::string> all;
  // PathChildren also finds items at deeper levels, so the one inside x comes between its
  // neighbours, in document order.
  for (const TDOMElement &e : c.PathChildren("a/list", "item"))
    all.push_back(e.AttributeStringRequired("n"));
  EXPECT_EQ(all, (std::vector<std::string>{"1", "2", "3"}));
  auto direct = c.PathChildrenIterator("a/list", "item");
  std::vector<std::string> children;
  // The iterator starts before the first match, so GetNext must come before Current; it stays on
  // direct children and leaves out item 2.
  while (direct->GetNext())
    children.push_back(direct->Current().AttributeStringRequired("n"));
  EXPECT_EQ(children, (std::vector<std::string>{"1", "3"}));
  EXPECT_THROW(c.PathChildren("none", "item"), Exception);

  // The result is joined across plain text, CDATA and the nested element, and each CR LF pair
  // comes out as one line feed.
  EXPECT_EQ(c.GetMultilineText("a/text", "d"), "line1\nline2\ncdatadeep");
  EXPECT_EQ(c.GetMultilineText("a/none", "d"), "d");
  EXPECT_EQ(MessageOf([&] { c.GetMultilineText("a/b/none"); }),
            "Missing multi-line text context of element \"a/b/none\" in XML file");

  // A relative value is resolved against the config's own URL: img/a.png beside cfg.xml becomes a
  // file under /home/u.
  EXPECT_EQ(c.GetUrl("textures/main"), "file:///home/u/img/a.png");
  EXPECT_EQ(c.GetUrl("textures/abs"), "http://h/x.png");
  // With true as second argument a missing attribute gives an empty string; without it the same
  // call raises.
  EXPECT_EQ(c.GetUrl("textures/none", true), "");
  EXPECT_THROW(c.GetUrl("textures/none"), EMissingAttribute);

  EXPECT_FALSE(c.Modified());
  TDOMElement made = c.MakePathElement("new/deeper");
  EXPECT_EQ(made.TagNameUtf8(), "deeper");
  EXPECT_EQ(c.PathElement("new/deeper"), made);
  // Creating elements does not set the modified flag, so code that changes the document through
  // the element has to call MarkModified, or Save finds nothing to write.
  EXPECT_FALSE(c.Modified());
  c.MarkModified();
  EXPECT_TRUE(c.Modified());
  c.NotModified();
  EXPECT_FALSE(c.Modified());
}

// Loading and saving ----------------------------------------------------------------

TEST(Config, FirstRunThenSaveOnlyChanges)
{
  TTempDir dir;
  // The directory sub does not exist yet, so the first save that writes has to create it as well.
  const std::string url = FilenameToUriSafe(dir.File("sub/game.conf"));
  TZelmarConfig c(nullptr);
  TListener load;
  c.AddLoadListener(load.Event());
  test::TLogCapture log;
  c.Load(url);
  // A missing file is a normal first run: the config counts as loaded and its listeners run over
  // default values.
  EXPECT_TRUE(c.IsLoaded());
  EXPECT_EQ(load.Calls, 1);
  EXPECT_EQ(log.CountLines("Config: Loaded configuration from \"" + url + "\""), 1);
  c.Save();
  EXPECT_EQ(log.CountLines("No changes in config to save"), 1);
  EXPECT_FALSE(fs::exists(dir.File("sub/game.conf")));

  c.SetValue("k", "v");
  c.Save();
  EXPECT_EQ(log.CountLines("Config: Saving configuration to \"" + UriDisplay(url) + "\""), 1);
  EXPECT_NE(ReadFile(dir.File("sub/game.conf")).find("k=\"v\""), std::string::npos);
  // The atomic save leaves no temporary file behind.
  EXPECT_EQ(DirEntries(dir.File("sub")), (std::vector<std::string>{"game.conf"}));

  // Loading the same URL again does not read it again, but runs the listeners.
  WriteFile(dir.File("sub/game.conf"), "<CONFIG k=\"changed on disk\"/>");
  c.Load(url);
  EXPECT_EQ(load.Calls, 2);
  EXPECT_EQ(load.SeenValue, "v");

  // A listener added after the load sees the values at once, once.
  TListener late;
  c.AddLoadListener(late.Event());
  EXPECT_EQ(late.Calls, 1);
  EXPECT_EQ(late.SeenValue, "v");
  c.RemoveLoadListener(late.Event());
  c.Load(FilenameToUriSafe(dir.File("other.conf")));
  EXPECT_EQ(late.Calls, 1);
  EXPECT_EQ(load.Calls, 3);
}

TEST(Config, SaveListenersStreamsAndNoUrl)
{
  TZelmarConfig c(nullptr);
  test::TLogCapture log;
  c.Save();
  EXPECT_EQ(log.CountLines(
                "Warning: Config: Configuration was not saved, because no URL is specified. Call "
                "TZelmarConfig.Load or explicitly set TZelmarConfig.Url before calling TZelmarConfig.Save."),
            1);

  struct TStore {
    // The value set here appears in the text returned by the same save, so save listeners run
    // before the document is written out.
    static void Store(TZelmarConfig &Config) { Config.SetValue("stored/by", "listener"); }
  };
  c.AddSaveListener(TZelmarConfigEvent::Function(&TStore::Store));
  const std::string text = c.SaveToString();
  EXPECT_NE(text.find("by=\"listener\""), std::string::npos);
  EXPECT_EQ(log.CountLines("Config: Saving configuration to stream"), 1);
  EXPECT_TRUE(c.Modified()); // saving to a stream keeps the flag

  TTempDir dir;
  c.SetUrl(FilenameToUriSafe(dir.File("s.conf")));
  c.SetValue("x", "1");
  c.SaveToString();
  EXPECT_TRUE(c.Modified());
  c.Save();
  EXPECT_FALSE(c.Modified());
  EXPECT_TRUE(fs::exists(dir.File("s.conf")));

  c.LoadFromString("not xml", "file:///pretend.conf");
  EXPECT_EQ(log.CountLines("Warning: UserConfig: User config in stream corrupted (will load defaults): "), 1);
  EXPECT_EQ(c.Url(), "file:///pretend.conf");
  // A failed parse does not keep the old contents: x was 1 before this load and now gives the
  // default.
  EXPECT_EQ(c.GetValue("x", "empty"), "empty");
  EXPECT_EQ(
      log.CountLines("Loaded configuration from stream, pretending the Url is \"file:///pretend.conf\""), 1);
}

TEST(Config, CorruptedFileIsRenamedWithWarning)
{
  TTempDir dir;
  const std::string name = dir.File("user.conf");
  const std::string url = FilenameToUriSafe(name);
  // Number 0 is taken, so the first round has to use 1 and the second 2, and the older file must
  // stay untouched.
  WriteFile(name + ".corrupted.0", "an older one");
  // The first content is not well-formed; the second parses but has a root other than CONFIG, and
  // both count as corrupted.
  for (const char *content : {"this is not XML", "<?xml version=\"1.0\"?><SETTINGS a=\"1\"/>"}) {
    SCOPED_TRACE(content);
    WriteFile(name, content);
    TZelmarConfig c(nullptr);
    TListener load;
    c.AddLoadListener(load.Event());
    test::TLogCapture log;
    c.Load(url);
    EXPECT_TRUE(c.IsLoaded());
    EXPECT_EQ(load.Calls, 1);
    EXPECT_EQ(c.GetValue("a", "default"), "default");
    EXPECT_FALSE(fs::exists(name));
    EXPECT_EQ(c.DamagedFileCopy(), name + (content[0] == 't' ? ".corrupted.1" : ".corrupted.2"));
    EXPECT_EQ(log.CountLines("UserConfig: Renamed corrupted user config file \"" + name + "\" to \""), 1);
    EXPECT_EQ(log.CountLines("Warning: UserConfig: User config in \"" + url +
                             "\" corrupted (will load defaults): "),
              1)
        << log.LogText();
    if (std::string(content).starts_with("this"))
      EXPECT_EQ(log.CountLines(" (in file " + UriDisplay(url) + "\")"), 1) << log.LogText();
    else
      EXPECT_EQ(log.CountLines("XML file has wrong root element name"), 1);

    // Falling back to defaults must not count as a change, or an empty config would replace the
    // file just moved away.
    c.Save(); // nothing changed
    EXPECT_FALSE(fs::exists(name));
    c.Load(url); // nothing to move this time
    EXPECT_EQ(c.DamagedFileCopy(), "");
    c.SetValue("a", "2");
    c.Save(); // a new file in place of the renamed one
    EXPECT_NE(ReadFile(name).find("a=\"2\""), std::string::npos);
    fs::remove(name);
  }
  EXPECT_EQ(ReadFile(name + ".corrupted.0"), "an older one");
  EXPECT_EQ(ReadFile(name + ".corrupted.1"), "this is not XML");
  EXPECT_NE(ReadFile(name + ".corrupted.2").find("SETTINGS"), std::string::npos);
}

TEST(Config, UnreadableFileIsKeptAndNeverOverwritten)
{
  TTempDir dir;
  // Two I/O failures that root cannot bypass: a directory where the file should
  // be, and a path through a regular file.
  fs::create_directory(dir.File("user.conf"));
  WriteFile(dir.File("user.conf/inside"), "keep me");
  WriteFile(dir.File("plain"), "keep me too");
  for (const std::string &name : {dir.File("user.conf"), dir.File("plain") + "/user.conf"}) {
    SCOPED_TRACE(name);
    const std::string url = FilenameToUriSafe(name);
    test::TLogCapture log;
    {
      TZelmarConfig c(nullptr);
      TListener load;
      c.AddLoadListener(load.Event());
      c.Load(url);
      EXPECT_TRUE(c.IsLoaded());
      EXPECT_EQ(load.Calls, 1);
      // Unlike corrupted content, a failed read says nothing about what the file holds, so it is
      // not renamed and writing is suspended instead.
      EXPECT_TRUE(c.WriteSuspended());
      EXPECT_EQ(log.CountLines("Warning: UserConfig: User config in \"" + url + "\" cannot be read"), 1)
          << log.LogText();
      EXPECT_EQ(log.CountLines("Renamed corrupted"), 0);

      // Save skips an unmodified config, so without this change the refusal to write would not be
      // tested.
      c.SetValue("slot1/progress", "lost if written");
      c.Save();
      EXPECT_EQ(log.CountLines("Warning: Config: Configuration was not saved to"), 1) << log.LogText();
      EXPECT_FALSE(c.Flush());
    } // nor at destruction
    EXPECT_TRUE(fs::is_directory(dir.File("user.conf")));
    EXPECT_EQ(ReadFile(dir.File("user.conf/inside")), "keep me");
    EXPECT_EQ(ReadFile(dir.File("plain")), "keep me too");
    EXPECT_EQ(DirEntries(dir.Path()), (std::vector<std::string>{"plain", "user.conf"}));
  }

  // Once the file can be read, loading again (even the same URL) reads it and
  // writing works again.
  const std::string url = FilenameToUriSafe(dir.File("user.conf"));
  TZelmarConfig c(nullptr);
  c.Load(url);
  ASSERT_TRUE(c.WriteSuspended());
  fs::remove_all(dir.File("user.conf"));
  WriteFile(dir.File("user.conf"), "<CONFIG slot1=\"saved\"/>");
  // For a config loaded normally the same URL only runs the listeners again; while writing is
  // suspended, Load goes back to the file.
  c.Load(url);
  EXPECT_FALSE(c.WriteSuspended());
  EXPECT_EQ(c.GetValue("slot1", ""), "saved");
  c.SetValue("slot2", "new");
  c.Save();
  EXPECT_NE(ReadFile(dir.File("user.conf")).find("slot2=\"new\""), std::string::npos);
}

TEST(Config, KeyPhraseNeverLogged)
{
  TTempDir dir;
  const std::string url = FilenameToUriSafe(dir.File("enc.conf"));
  test::TLogCapture log;
  {
    TZelmarConfig c(nullptr);
    c.SetBlowFishKeyPhrase("hunter2-secret");
    c.Load(url);
    c.SetValue("a", "1");
    c.Save();
  }
  TZelmarConfig wrong(nullptr);
  wrong.SetBlowFishKeyPhrase("other-secret");
  wrong.Load(url); // a wrong key phrase reads as garbage: treated as corrupted
  EXPECT_EQ(log.LogText().find("secret"), std::string::npos) << log.LogText();
  // One warning only: the first config found no file, which is not corruption, and the second
  // could not read what was saved.
  EXPECT_EQ(log.CountLines("corrupted (will load defaults)"), 1);
}

TEST(Config, UserConfigWritesAtShutdown)
{
  // The name decides the file that Load uses, so it has to be set before.
  SetApplicationName("config_test_app");
  {
    test::TLogCapture log;
    UserConfig().Load();
    EXPECT_EQ(&UserConfig(), &UserConfigFile());
    EXPECT_EQ(UserConfig().Url(), "zelmar-config:/config_test_app.conf");
    UserConfig().SetValueInteger("slot1/best_wave", 12);
    FinalizeUserConfig(); // no Save: written at exit
  }
  const std::string file = UriToFilenameSafe("zelmar-config:/config_test_app.conf");
  ASSERT_FALSE(file.empty());
  EXPECT_NE(ReadFile(file).find("best_wave=\"12\""), std::string::npos);

  UserConfig().Load();
  EXPECT_EQ(UserConfig().GetValueInteger("slot1/best_wave", 0), 12);

  // A write failure at exit is logged; nothing escapes the destructor.
  TTempDir dir;
  fs::create_directory(dir.File("d"));
  UserConfig().SetUrl(FilenameToUriSafe(dir.File("d/u.conf")));
  UserConfig().SetValue("a", "b");
  // Putting a regular file where the directory was makes the path d/u.conf impossible to write,
  // whatever rights the test runs with.
  fs::remove_all(dir.File("d"));
  WriteFile(dir.File("d"), "now a file");
  test::TLogCapture log;
  FinalizeUserConfig();
  EXPECT_EQ(log.CountLines("Warning: Config: Cannot save configuration to"), 1) << log.LogText();
  EXPECT_EQ(ReadFile(dir.File("d")), "now a file");
  // This file lies outside the test's temporary directory and would otherwise remain for the next
  // run.
  fs::remove(file);
}

TEST(Config, VectorsAndColours)
{
  TZelmarConfig c(nullptr);
  c.SetVector3("camera/pos", Vector3(1, 2, 3));
  const TDOMElement pos = c.PathElement("camera/pos", true);
  EXPECT_EQ(pos.AttributeStringRequired("x"), "1");
  EXPECT_EQ(pos.AttributeStringRequired("y"), "2");
  EXPECT_EQ(pos.AttributeStringRequired("z"), "3");
  EXPECT_EQ(Parts(c.GetVector3("camera/pos", Vector3(0, 0, 0))), Parts(Vector3(1, 2, 3)));
  c.DeleteValue("camera/pos/y");
  // Only the missing component comes from the default; x and z are still read. Without a default,
  // the next call raises and names that component's full path.
  EXPECT_EQ(Parts(c.GetVector3("camera/pos", Vector3(0, 0, 0))), Parts(Vector3(1, 0, 3)));
  EXPECT_EQ(MessageOf([&] { c.GetVector3("camera/pos"); }), "Missing attribute \"camera/pos/y\" in XML file");
  c.SetVector2("v2", Vector2(0.1f, 5));
  EXPECT_EQ(Parts(c.GetVector2("v2")), Parts(Vector2(0.1f, 5))); // the single value survives its text
  c.SetVector4("v4", Vector4(1, 2, 3, 4));
  EXPECT_EQ(Parts(c.GetVector4("v4", Vector4(0, 0, 0, 0))), Parts(Vector4(1, 2, 3, 4)));

  c.SetValue("p/x", "9");
  // Each component is handled by itself: x equals its default 1 and is removed, y is 5 against 0
  // and is stored.
  c.SetDeleteVector2("p", Vector2(1, 5), Vector2(1, 0));
  EXPECT_EQ(c.GetValue("p/x", "absent"), "absent");
  EXPECT_EQ(c.GetValue("p/y", "absent"), "5");

  c.SetValue("ui/bg/red", "0.5");
  c.SetValue("ui/bg/green", "0.5");
  // A colour is written as hex, and the older red and green attributes must go, so that two forms
  // cannot disagree.
  c.SetColorRGB("ui/bg", Vector3(1, 0, 0));
  const TDOMElement bg = c.PathElement("ui/bg", true);
  EXPECT_EQ(bg.AttributeStringRequired("hex"), "FF0000");
  EXPECT_FALSE(bg.HasAttribute("red"));
  EXPECT_FALSE(bg.HasAttribute("green"));
  EXPECT_EQ(Parts(c.GetColorRGB("ui/bg")), Parts(Vector3(1, 0, 0)));
  c.SetDeleteColorRGB("ui/bg", Vector3(0, 0, 0), Vector3(0, 0, 0));
  EXPECT_FALSE(bg.HasAttribute("hex"));

  // The other stored forms: components (clamped) and a hex attribute under the path.
  TZelmarConfig d(nullptr);
  d.LoadFromString("<CONFIG><comp red=\"2\" green=\"-1\" blue=\"0.5\"/><ui bg=\"00FF00\"/>"
                   "<bad hex=\"12345\"/></CONFIG>",
                   "");
  EXPECT_EQ(Parts(d.GetColorRGB("comp", Vector3(0, 0, 0))), Parts(Vector3(1, 0, 0.5f)));
  // The element has no alpha, so it comes from the default's 0.25; the form without a default
  // raises for it.
  EXPECT_EQ(Parts(d.GetColor("comp", Vector4(0, 0, 0, 0.25f))), Parts(Vector4(1, 0, 0.5f, 0.25f)));
  EXPECT_EQ(MessageOf([&] { d.GetColor("comp"); }), "Missing attribute \"comp/alpha\" in XML file");
  // There is no element bg here: the path's last part names an attribute of ui that holds the hex
  // text itself.
  EXPECT_EQ(Parts(d.GetColorRGB("ui/bg", Vector3(0, 0, 0))), Parts(Vector3(0, 1, 0)));
  EXPECT_EQ(Parts(d.GetColorRGB("ui/bg")), Parts(Vector3(0, 1, 0)));
  EXPECT_EQ(Parts(d.GetColor("ui/bg")), Parts(Vector4(0, 1, 0, 1)));
  EXPECT_EQ(MessageOf([&] { d.GetColorRGB("none"); }), "Missing attribute \"none/red\" in XML file");
  // Hex text of the wrong length raises even though a default is given.
  EXPECT_THROW(d.GetColorRGB("bad", Vector3(0, 0, 0)), EConvertError);

  d.SetColor("rgba", Vector4(1, 0, 0, 0.5f));
  // Alpha 0.5 times 255 is 127.5, rounded to 128, which is 80 in hexadecimal; with alpha 1 the two
  // last digits are left out.
  EXPECT_EQ(d.GetValue("rgba/hex", ""), "FF000080");
  d.SetColor("rgba", Vector4(1, 1, 1, 1));
  EXPECT_EQ(d.GetValue("rgba/hex", ""), "FFFFFF");
  d.SetDeleteColor("rgba", Vector4(1, 1, 1, 1), Vector4(1, 1, 1, 1));
  EXPECT_EQ(d.GetValue("rgba/hex", "absent"), "absent");
}
