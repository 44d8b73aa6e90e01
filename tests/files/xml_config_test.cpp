#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/application_properties.h"
#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/files/uri.h"
#include "engine/files/xml_config.h"
#include "engine/files/xml_utils.h"
#include "support/log_capture.h"
#include "support/test_env.h"

using namespace zelmar;
using zelmar::test::MessageOf;
using zelmar::test::ReadFile;
using zelmar::test::TTempDir;
using zelmar::test::WriteFile;

namespace {

std::string Text(const TXMLConfig &Config)
{
  TStringStream s;
  Config.SaveToStream(s);
  return std::string(reinterpret_cast<const char *>(s.Memory()), static_cast<size_t>(s.Size()));
}

/* The root element of Config. */
TDOMElement Root(const TXMLConfig &Config)
{
  return Config.Document()->DocumentElement();
}

} // namespace

TEST(XmlConfig, ValuesCreateElementsOnlyWhenWritten)
{
  TXMLConfig c(nullptr);
  const std::string empty = Text(c);
  EXPECT_EQ(c.GetValue("a/b/v", "d"), "d");
  EXPECT_EQ(Text(c), empty);
  EXPECT_FALSE(c.Modified());

  c.SetValue("a/b/v", "x");
  EXPECT_TRUE(c.Modified());
  EXPECT_EQ(c.GetValue("a/b/v", "d"), "x");
  EXPECT_EQ(Root(c).ChildElement("a").ChildElement("b").AttributeStringRequired("v"), "x");
  c.SetValue("top", "1"); // an attribute of the root itself
  EXPECT_EQ(Root(c).AttributeStringRequired("top"), "1");

  // Only the first element of a name is ever seen.
  c.Document()->DocumentElement().CreateChild("a").AttributeSetString("w", "second");
  EXPECT_EQ(c.GetValue("a/w", "d"), "d");

  c.SetValueInteger("n", -42);
  EXPECT_EQ(c.GetValueInteger("n", 0), -42);
  c.SetValue("n", "12abc");
  EXPECT_EQ(c.GetValueInteger("n", 5), 5);
  c.SetValue("b", "true");
  EXPECT_TRUE(c.GetValueBoolean("b", false));
  c.SetValue("b", "1");
  EXPECT_FALSE(c.GetValueBoolean("b", false));
  c.SetValueBoolean("b", true);
  EXPECT_EQ(c.GetValue("b", ""), "True");

  // A path ending with "/" creates its elements and sets nothing.
  c.SetValue("made/", "ignored");
  EXPECT_TRUE(Root(c).ChildElement("made"));
  EXPECT_EQ(c.GetValue("made/", "d"), "d");
}

TEST(XmlConfig, DefaultsAreDeletedNotWritten)
{
  TTempDir dir;
  const std::string url = FilenameToUriSafe(dir.File("c.xml"));
  TXMLConfig c(nullptr);
  c.SetUrl(url);
  c.SetDeleteValueInteger("p/n", 5, 5);
  c.SetDeleteValue("p/s", "x", "x");
  c.SetDeleteValueBoolean("p/b", true, true);
  EXPECT_FALSE(c.Modified()); // absent already: nothing changes
  EXPECT_FALSE(c.Flush());

  c.SetDeleteValueInteger("p/n", 7, 5);
  c.SetDeleteValueBoolean("p/b", false, true);
  EXPECT_TRUE(c.Flush());
  EXPECT_NE(ReadFile(dir.File("c.xml")).find("n=\"7\""), std::string::npos);

  c.SetDeleteValueInteger("p/n", 5, 5);
  EXPECT_TRUE(c.Modified());
  EXPECT_TRUE(c.Flush());
  const std::string file = ReadFile(dir.File("c.xml"));
  EXPECT_EQ(file.find(" n="), std::string::npos) << file;
  EXPECT_NE(file.find("b=\"False\""), std::string::npos) << file;

  // The same text again marks nothing.
  c.SetValueBoolean("p/b", false);
  EXPECT_FALSE(c.Modified());
  EXPECT_FALSE(c.Flush());
}

TEST(XmlConfig, NameEscaping)
{
  TXMLConfig c(nullptr);
  const struct {
    const char *Segment, *Escaped;
  } cases[] = {
      {"plain_Name-1.x", "plain_Name-1.x"},
      {"my key", "_my_20key"},
      {"2d_x", "_2d_5Fx"},
      {"\xC3\xA9", "__C3_A9"},
      {"_my_20key", "_my_20key"},
  };
  for (const auto &k : cases)
    EXPECT_EQ(c.Escape(k.Segment), k.Escaped) << k.Segment;

  c.SetValue("my key/2d_x", "v");
  EXPECT_EQ(Root(c).ChildElement("_my_20key").AttributeStringRequired("_2d_5Fx"), "v");
  EXPECT_EQ(c.GetValue("my key/2d_x", ""), "v");
  EXPECT_EQ(c.GetValue("_my_20key/_2d_5Fx", ""), "v"); // not injective

  EXPECT_EQ(MessageOf([&] { c.GetValue("a//b", ""); }), "<no exception>"); // stops at the missing a
  c.SetValue("a/x", "1");
  EXPECT_EQ(MessageOf([&] { c.GetValue("a//b", ""); }), "A part of the pathname is invalid (missing)");
  EXPECT_THROW(c.SetValue("/x", "1"), EXMLConfigError);
  c.DeleteValue("a//b"); // not found: nothing happens
  EXPECT_EQ(c.GetValue("a/x", ""), "1");

  c.SetUseEscaping(false);
  EXPECT_EQ(MessageOf([&] { c.SetValue("my key", "v"); }), "Invalid pathname, escaping must be enabled");
}

TEST(XmlConfig, DeleteValueDeletePathClearAndRootName)
{
  TXMLConfig c(nullptr);
  c.SetValue("rootattr", "r");
  c.SetValue("a/b/v", "1");
  c.SetValue("a/b/w", "2");
  c.SetValue("a/c/v", "3");
  c.Flush(); // no URL: writes nothing, flag stays

  c.DeleteValue("a/b/v");
  EXPECT_EQ(c.GetValue("a/b/v", "d"), "d");
  EXPECT_EQ(c.GetValue("a/b/w", "d"), "2");
  c.DeletePath("a/b");
  EXPECT_EQ(c.GetValue("a/b/w", "d"), "d");
  EXPECT_EQ(c.GetValue("a/c/v", "d"), "3");
  c.DeletePath("");
  c.DeletePath("/");
  EXPECT_TRUE(Root(c));

  c.SetRootName("OTHER");
  EXPECT_EQ(Root(c).TagNameUtf8(), "OTHER");
  EXPECT_EQ(c.GetValue("a/c/v", "d"), "3");          // children kept
  EXPECT_EQ(c.GetValue("rootattr", "gone"), "gone"); // root attributes dropped

  c.Clear();
  EXPECT_EQ(Root(c).TagNameUtf8(), "OTHER");
  EXPECT_EQ(c.GetValue("a/c/v", "d"), "d");
  EXPECT_TRUE(c.Modified());
}

TEST(XmlConfig, UrlReadsFlushesAndDestructionWrites)
{
  TTempDir dir;
  const std::string url = FilenameToUriSafe(dir.File("cfg.xml"));
  {
    TXMLConfig c(nullptr);
    c.SetUrl(url); // no file: an empty document, not modified
    EXPECT_FALSE(c.Modified());
    EXPECT_EQ(Root(c).TagNameUtf8(), "CONFIG");
    c.SetValue("display/width", "1280");
  } // destruction writes
  EXPECT_NE(ReadFile(dir.File("cfg.xml")).find("width=\"1280\""), std::string::npos);

  TXMLConfig c(nullptr);
  c.SetUrl(url);
  EXPECT_EQ(c.GetValueInteger("display/width", 0), 1280);
  WriteFile(dir.File("cfg.xml"), "<CONFIG><display width=\"1\"/></CONFIG>");
  c.SetUrl(url); // the same URL: not read again
  EXPECT_EQ(c.GetValueInteger("display/width", 0), 1280);
  c.SetUrlCore(url, true);
  EXPECT_EQ(c.GetValueInteger("display/width", 0), 1);

  // Changing the URL flushes the old document to its own file first.
  c.SetValue("display/width", "2");
  c.SetUrl(FilenameToUriSafe(dir.File("other.xml")));
  EXPECT_NE(ReadFile(dir.File("cfg.xml")).find("width=\"2\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.File("other.xml")));

  // Without a URL nothing is written on destruction.
  {
    TXMLConfig none(nullptr);
    none.SetValue("a", "b");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

  // StartEmpty: the file is not read; the first write replaces it.
  TXMLConfig empty(nullptr);
  empty.SetStartEmpty(true);
  empty.SetUrl(url);
  EXPECT_EQ(empty.GetValue("display/width", "none"), "none");
  empty.SetStartEmpty(false); // not modified: read now
  EXPECT_EQ(empty.GetValue("display/width", "none"), "2");
}

TEST(XmlConfig, DeleteValueRemovesARepeatedAttributeWhole)
{
  // A damaged file may repeat an attribute: the first is read, and once deleted (a value
  // stored at its default) the next must not be read in its place.
  TTempDir dir;
  WriteFile(dir.File("c.xml"), "<CONFIG costume=\"31\" costume=\"1\"><p n=\"2\" n=\"3\" m=\"4\"/></CONFIG>");
  TXMLConfig c(nullptr);
  c.SetUrl(FilenameToUriSafe(dir.File("c.xml")));
  EXPECT_EQ(c.GetValueInteger("costume", 0), 31);
  c.SetDeleteValueInteger("costume", 0, 0);
  EXPECT_EQ(c.GetValueInteger("costume", 0), 0);
  c.DeleteValue("p/n");
  EXPECT_EQ(c.GetValue("p/n", "d"), "d");
  EXPECT_EQ(c.GetValue("p/m", "d"), "4");
}

TEST(XmlConfig, WrongRootAndMalformedFiles)
{
  TTempDir dir;
  WriteFile(dir.File("root.xml"), "<OTHER a=\"1\"/>");
  WriteFile(dir.File("bad.xml"), "<CONFIG>");
  TXMLConfig c(nullptr);
  EXPECT_EQ(MessageOf([&] { c.SetUrl(FilenameToUriSafe(dir.File("root.xml"))); }),
            "XML file has wrong root element name");
  ASSERT_NE(c.Document(), nullptr); // the document read stays
  EXPECT_EQ(Root(c).TagNameUtf8(), "OTHER");
  EXPECT_THROW(c.SetUrl(FilenameToUriSafe(dir.File("bad.xml"))), EXMLReadError);
  EXPECT_EQ(c.Document(), nullptr);
  EXPECT_THROW(c.GetValue("a", ""), EXMLConfigError);
}

TEST(XmlConfig, DestructorNeverRaises)
{
  TTempDir dir;
  WriteFile(dir.File("file"), "not a directory");
  std::vector<std::string> warnings;
  {
    test::TLogCapture capture;
    auto *c = new TXMLConfig(nullptr);
    c->SetUrl(FilenameToUriSafe(dir.File("file") + "/cfg.xml"));
    c->SetValue("a", "b");
    EXPECT_THROW(c->Flush(), std::exception);
    EXPECT_TRUE(c->Modified());
    delete c; // the failure is logged
    warnings = capture.Warnings();
  }
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.back().find("Config: Cannot save configuration to"), std::string::npos)
      << warnings.back();
  EXPECT_EQ(ReadFile(dir.File("file")), "not a directory");
}

TEST(XmlConfig, EncryptedAndGzipFiles)
{
  TTempDir dir;
  const std::string encUrl = FilenameToUriSafe(dir.File("enc.conf"));
  {
    TXMLConfig c(nullptr);
    c.SetBlowFishKeyPhrase("secret phrase");
    c.SetUrl(encUrl);
    c.SetValue("slot1/score", "99");
  }
  const std::string raw = ReadFile(dir.File("enc.conf"));
  EXPECT_EQ(raw.find("CONFIG"), std::string::npos);
  EXPECT_EQ(raw.size() % 8, 0u);
  {
    TXMLConfig c(nullptr);
    c.SetBlowFishKeyPhrase("secret phrase");
    c.SetUrl(encUrl);
    EXPECT_EQ(c.GetValueInteger("slot1/score", 0), 99);
    // The key phrase is a secret: never stored in a design.
    const TPropInfo *p = TXMLConfig::StaticClassInfo().FindProperty("BlowFishKeyPhrase");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->IsStored(c));
  }
  TXMLConfig wrong(nullptr);
  wrong.SetBlowFishKeyPhrase("other phrase");
  EXPECT_THROW(wrong.SetUrl(encUrl), EXMLReadError);

  const std::string gzUrl = FilenameToUriSafe(dir.File("packed.conf.gz"));
  {
    TXMLConfig c(nullptr);
    c.SetUrl(gzUrl);
    c.SetValue("a/b", "c");
  }
  EXPECT_EQ(static_cast<unsigned char>(ReadFile(dir.File("packed.conf.gz"))[0]), 0x1F);
  TXMLConfig back(nullptr);
  back.SetUrl(gzUrl);
  EXPECT_EQ(back.GetValue("a/b", ""), "c");
}

TEST(XmlConfig, LoadedFromDesignReadsAfterLoading)
{
  TTempDir dir;
  WriteFile(dir.File("d.xml"), "<CONFIG v=\"from file\"/>");
  TXMLConfig c(nullptr);
  c.StartLoading();
  c.SetUrl(FilenameToUriSafe(dir.File("d.xml")));
  EXPECT_EQ(c.Document(), nullptr);
  c.FinishLoading();
  EXPECT_EQ(c.GetValue("v", ""), "from file");
}

TEST(XmlConfig, PathsDeeperThanTheReaderAcceptsAreRefused)
{
  const TZelmarLimits Saved = Limits();
  Limits().XmlMaxNestingDepth = 300;
  TTempDir dir;
  const std::string url = FilenameToUriSafe(dir.File("deep.xml"));
  auto Path = [](int Levels) {
    std::string p;
    for (int i = 0; i < Levels; ++i)
      p += "a/";
    return p + "value";
  };
  {
    TXMLConfig config(nullptr);
    config.SetUrl(url);
    // 300 elements below the root would nest 300 deep: never readable back.
    const std::string msg = MessageOf([&] { config.SetValue(Path(300), "x"); });
    EXPECT_NE(msg.find("XmlMaxNestingDepth"), std::string::npos) << msg;
    EXPECT_FALSE(config.Modified());
    EXPECT_FALSE(Root(config).FirstChild()) << "nothing was created";
    config.SetValue(Path(299), "deepest");
  }
  // What was written reads back, and its size grows linearly with the depth.
  const std::string text = ReadFile(dir.File("deep.xml"));
  EXPECT_LT(text.size(), 300u * 16) << "indentation must not grow with the depth";
  TXMLConfig again(nullptr);
  again.SetUrl(url);
  EXPECT_EQ(again.GetValue(Path(299), ""), "deepest");
  Limits() = Saved;
}
