// PO generation from designs and translation of loaded designs with .mo catalogues.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/base/resource_strings.h"
#include "engine/files/design_translation.h"
#include "files/component_json_test_classes.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace zelmar::test {
namespace {

class DesignTranslation : public ::testing::Test {
protected:
  void SetUp() override { RegisterDesignTestClasses(); }
  void TearDown() override { UseDesignTranslations(""); }
  std::unique_ptr<TComponent> Owner{new TComponent(nullptr)};
};

const char *const Design = R"({"$$ClassName": "TTestWidget", "Name": "Title", "Caption": "Start Game",
  "$Children": [
    {"$$ClassName": "TTestWidget", "Name": "Quote", "Caption": "Say \"hi\"\r\nback\\slash"},
    {"$$ClassName": "TTestWidget", "Name": "", "Caption": "Nameless"},
    {"$$ClassName": "TTestWidget", "Name": "Silent"}],
  "$NonVisualComponents": [{"$$ClassName": "TTestWidget", "Name": "Hidden", "Caption": "Extra"}]})";

const char *const DesignPo =
    "msgctxt \"zelmar-components\"\nmsgid \"main.Title.Caption\"\nmsgstr \"Start Game\"\n\n"
    "msgctxt \"zelmar-components\"\nmsgid \"main.Hidden.Caption\"\nmsgstr \"Extra\"\n\n"
    "msgctxt \"zelmar-components\"\nmsgid \"main.Quote.Caption\"\n"
    "msgstr \"Say \\\"hi\\\"\\nback\\\\slash\"\n\n"
    "msgctxt \"zelmar-components\"\nmsgid \"main..Caption\"\nmsgstr \"Nameless\"\n\n";

TEST_F(DesignTranslation, GeneratesPoEntries)
{
  TComponent *Root = ComponentLoadFromString(Design, Owner.get());
  EXPECT_EQ(GenerateGetTextPo(Root, "main"), DesignPo);
  EXPECT_THROW(GenerateGetTextPo(Root, ""), ECheckFailed);
  try {
    GenerateGetTextPo(Root, "my design");
    ADD_FAILURE() << "no exception";
  } catch (const ETranslationEmptyId &E) {
    EXPECT_STREQ(E.what(), "Translation id contains space \"my design.Title.Caption\"");
  }
}

TEST_F(DesignTranslation, PoEntryForms)
{
  EXPECT_EQ(FormatPoEntry("ctx", "a.b", "Text", true), "msgctxt \"ctx\"\nmsgid \"a.b\"\nmsgstr \"Text\"\n\n");
  EXPECT_EQ(FormatPoEntry("", "a.b", "Text", true), "msgid \"a.b\"\nmsgstr \"Text\"\n\n");
  EXPECT_EQ(FormatPoEntry("ctx", "a.b", "Text", false),
            "#: a.b\nmsgctxt \"ctx\"\nmsgid \"Text\"\nmsgstr \"\"\n\n");
  EXPECT_EQ(FormatPoEntry("ctx", "a.b", "", false), "");
  try {
    FormatPoEntry("ctx", "", "Text", true);
    ADD_FAILURE() << "no exception";
  } catch (const ETranslationEmptyId &E) {
    EXPECT_STREQ(E.what(), "Empty id for \"Text\"");
  }
  EXPECT_EQ(PoQuoteString("a\r\n\"b\"\\"), "\"a\\n\\\"b\\\"\\\\\"");
}

/* The PO text with every msgstr of the design replaced by a translation. */
std::string Translated(std::string Po)
{
  auto Replace = [&Po](const std::string &From, const std::string &To) {
    const auto P = Po.find(From);
    ASSERT_NE(P, std::string::npos) << From;
    Po.replace(P, From.size(), To);
  };
  Replace("msgstr \"Start Game\"", "msgstr \"Spiel starten\"");
  Replace("msgstr \"Extra\"", "msgstr \"Zusatz ✓\"");
  Replace("msgstr \"Nameless\"", "msgstr \"Namenlos\"");
  return "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + Po;
}

TEST_F(DesignTranslation, TranslatesDesignsLoadedFromFiles)
{
  TTempDir Dir;
  WriteFile(Dir.File("main.zelmar-user-interface"), Design);
  TLogCapture Log;
  const std::string Po = GenerateGetTextPo(Dir.Path() + "/*.zelmar-user-interface");
  EXPECT_EQ(Po, DesignPo);
  EXPECT_EQ(Log.CountLines("Generated GetText PO for 1 files matching"), 1);
  // Drop the entry of "Quote": it stays untranslated, with a warning.
  std::string Partial = Translated(Po);
  const auto QuoteStart = Partial.find("msgctxt \"zelmar-components\"\nmsgid \"main.Quote.Caption\"");
  Partial.erase(QuoteStart, Partial.find("\n\n", QuoteStart) + 2 - QuoteStart);
  WriteFile(Dir.File("de.po"), Partial);
  const TProcessResult R = RunProcess("msgfmt", {"-o", Dir.File("de.mo"), Dir.File("de.po")});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;

  // Without a catalogue nothing is translated.
  TTestWidget *Plain =
      dynamic_cast<TTestWidget *>(ComponentLoad(Dir.File("main.zelmar-user-interface"), Owner.get()));
  EXPECT_EQ(Plain->Caption(), "Start Game");
  // Translation keys use the components' names: load into an owner without clashes.
  Owner.reset(new TComponent(nullptr));

  UseDesignTranslations(Dir.File("de.mo"));
  TTestWidget *Root =
      dynamic_cast<TTestWidget *>(ComponentLoad(Dir.File("main.zelmar-user-interface"), Owner.get()));
  ASSERT_NE(Root, nullptr);
  EXPECT_EQ(Root->Caption(), "Spiel starten");
  EXPECT_EQ(dynamic_cast<TTestWidget *>(Root->Child(0))->Caption(), "Say \"hi\"\r\nback\\slash");
  EXPECT_EQ(dynamic_cast<TTestWidget *>(Root->Child(1))->Caption(), "Namenlos");
  EXPECT_EQ(dynamic_cast<TTestWidget *>(Root->GetNonVisualComponent(0))->Caption(), "Zusatz ✓");
  EXPECT_EQ(Log.CountLines("Translation id \"zelmar-components\x04main.Quote.Caption\" is not present in the "
                           "GetText MO file."),
            1);
  // Text designs have no translation group.
  TTestWidget *FromText = dynamic_cast<TTestWidget *>(ComponentLoadFromString(Design, Owner.get()));
  EXPECT_EQ(FromText->Caption(), "Start Game");

  // Every character of the translations, for fonts.
  std::vector<Cardinal> CodePoints;
  AddTranslatedCharacters(Dir.File("de.mo"), [&CodePoints](Cardinal C) { CodePoints.push_back(C); });
  EXPECT_NE(std::find(CodePoints.begin(), CodePoints.end(), 0x2713u), CodePoints.end());
  EXPECT_NE(std::find(CodePoints.begin(), CodePoints.end(), Cardinal('S')), CodePoints.end());

  const auto Mo = OpenMoFile(Dir.File("de.mo"));
  EXPECT_TRUE(Mo->ContainsKey("zelmar-components", "main.Title.Caption"));
  EXPECT_FALSE(Mo->ContainsKey("zelmar-components", "main.Quote.Caption"));
  EXPECT_EQ(Mo->Translate("zelmar-components", "main..Caption"), "Namenlos");

  UseDesignTranslations("");
  Owner.reset(new TComponent(nullptr));
  Owner.reset(new TComponent(nullptr));
  TTestWidget *After =
      dynamic_cast<TTestWidget *>(ComponentLoad(Dir.File("main.zelmar-user-interface"), Owner.get()));
  EXPECT_EQ(After->Caption(), "Start Game");
  EXPECT_THROW(UseDesignTranslations(Dir.File("missing.mo")), Exception);
  EXPECT_EQ(TranslateDesignHook, nullptr);
}

TEST(ResourceStringTranslation, TranslatesFromACatalogueMadeByMsgfmt)
{
  TTempDir Dir;
  const TResourceString &Ok = RegisterResourceString("test_files.SOk", "OK");
  const TResourceString &Cancel = RegisterResourceString("test_files.SCancel", "Cancel");
  const TResourceString &Open = RegisterResourceString("test_files.SOpen", "Open");
  const TResourceString &OpenFile = RegisterResourceString("test_files.SOpenFile", "Open");
  const TResourceString &Message =
      RegisterResourceString("test_files.SCannotLoad", "Cannot load \"%s\":\n%s");
  const TResourceString &Untranslated = RegisterResourceString("test_files.SKeep", "Keep me");

  // The template: one entry per text, naming every string with it.
  const std::string Po = GenerateResourceStringsPo();
  EXPECT_NE(Po.find("#: test_files.SOk\nmsgid \"OK\"\nmsgstr \"\"\n\n"), std::string::npos) << Po;
  EXPECT_NE(Po.find("#: test_files.SOpen test_files.SOpenFile\nmsgid \"Open\"\nmsgstr \"\"\n\n"),
            std::string::npos)
      << Po;
  EXPECT_NE(Po.find("msgid \"Cannot load \\\"%s\\\":\\n%s\"\n"), std::string::npos) << Po;

  // A translator fills it in; one string gets its own translation through its name as context.
  std::string De = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + Po;
  const auto Fill = [&De](const std::string &Id, const std::string &Str) {
    const std::string From = "msgid \"" + Id + "\"\nmsgstr \"\"";
    const auto At = De.find(From);
    ASSERT_NE(At, std::string::npos) << Id;
    De.replace(At, From.size(), "msgid \"" + Id + "\"\nmsgstr \"" + Str + "\"");
  };
  Fill("OK", "Gut");
  Fill("Cancel", "Abbrechen");
  Fill("Open", "Öffnen");
  Fill("Cannot load \\\"%s\\\":\\n%s", "Kann \\\"%s\\\" nicht laden:\\n%s");
  De += "msgctxt \"test_files.SOpenFile\"\nmsgid \"Open\"\nmsgstr \"Datei öffnen\"\n\n";
  WriteFile(Dir.File("de.po"), De);
  TProcessResult R = RunProcess("msgfmt", {"-o", Dir.File("de.mo"), Dir.File("de.po")});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;

  TranslateResourceStringsFromUrl(Dir.File("de.mo"));
  EXPECT_EQ(Ok.Text(), "Gut");
  EXPECT_EQ(ResourceString("test_files.SCancel"), "Abbrechen");
  EXPECT_EQ(Open.Text(), "Öffnen");
  EXPECT_EQ(OpenFile.Text(), "Datei öffnen");
  EXPECT_EQ(Message.Text(), "Kann \"%s\" nicht laden:\n%s");
  EXPECT_EQ(Untranslated.Text(), "Keep me");

  // Another catalogue starts from the original texts: what it lacks is English again.
  WriteFile(Dir.File("fr.po"), "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                               "msgid \"Cancel\"\nmsgstr \"Annuler\"\n\n");
  R = RunProcess("msgfmt", {"-o", Dir.File("fr.mo"), Dir.File("fr.po")});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  TranslateResourceStringsFromUrl("file://" + Dir.File("fr.mo"));
  EXPECT_EQ(Cancel.Text(), "Annuler");
  EXPECT_EQ(Ok.Text(), "OK");
  EXPECT_EQ(OpenFile.Text(), "Open");

  // A catalogue that cannot be read changes nothing.
  EXPECT_THROW(TranslateResourceStringsFromUrl(Dir.File("missing.mo")), Exception);
  WriteFile(Dir.File("bad.mo"), "not a catalogue");
  EXPECT_THROW(TranslateResourceStringsFromUrl(Dir.File("bad.mo")), EMOFileError);
  EXPECT_EQ(Cancel.Text(), "Annuler");
  ResetResourceStrings();
  EXPECT_EQ(Cancel.Text(), "Cancel");
}

TEST_F(DesignTranslation, PoGenerationStopsAtADesignThatCannotLoad)
{
  TTempDir Dir;
  WriteFile(Dir.File("a.zelmar-component"), Design);
  WriteFile(Dir.File("b c.zelmar-component"), Design);
  EXPECT_THROW(GenerateGetTextPo(Dir.Path() + "/*.zelmar-component"), ETranslationEmptyId);
  WriteFile(Dir.File("b c.zelmar-component"), "{}");
  EXPECT_THROW(GenerateGetTextPo(Dir.Path() + "/*.zelmar-component"), EInvalidComponentFile);
}

} // namespace
} // namespace zelmar::test
