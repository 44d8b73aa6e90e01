// The project settings file: UI scaling, the default font or family, warm-up,
// URLs relative to the file, and the files it rejects.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/controls/label.h"
#include "engine/controls/project_settings.h"
#include "engine/files/uri.h"
#include "engine/files/xml_utils.h"
#include "engine/fonts/fonts.h"
#include "engine/gl/image_persistent.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

// Loads settings files into a headless container and checks the scaling, fonts and warm-up cache
// it ends up with. Each test goes through Write, which replaces the one settings file and returns
// its URL, so a test can load several files in turn into the same container. SetUp places the
// fonts beside that file, because the URLs in the XML are resolved against the file's own
// directory. The tests go from a file with many attributes to a bare one that resets the
// container, then to a duplicated element and to files that must fail without changing earlier
// settings.
const char *const DejaVuDir = "/usr/share/fonts/truetype/dejavu/";

/* A settings file in a temp dir, beside a copy of DejaVu Sans in fonts/. */
class ProjectSettings : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The directory has to exist before the copies, as copy_file does not create parents. If the
    // DejaVu fonts are not installed, the copy throws and the test fails here instead of being
    // skipped.
    std::filesystem::create_directories(Dir.File("fonts"));
    std::filesystem::copy_file(std::string(DejaVuDir) + "DejaVuSans.ttf", Dir.File("fonts/Sans.ttf"));
    std::filesystem::copy_file(std::string(DejaVuDir) + "DejaVuSans-Bold.ttf", Dir.File("fonts/Bold.ttf"));
  }

  /* Writes Text as ZelmarSettings.xml and returns its URL. */
  std::string Write(const std::string &Text)
  {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a test can load the URL. Opening it truncates the file, so a second Write leaves nothing of
    // the first.
    std::ofstream(Dir.File("ZelmarSettings.xml")) << Text;
    return FilenameToUriSafe(Dir.File("ZelmarSettings.xml"));
  }

  TTempDir Dir;
  // The expected UI scale is worked out from this size. Declared after Dir, the container is
  // destroyed before it.
  THeadlessContainer Container{1600, 900};
};

TEST_F(ProjectSettings, EveryElement)
{
  // A catalogue whose translation brings one more character.
  std::ofstream(Dir.File("game.po")) << "msgid \"Hello\"\nmsgstr \"\xE2\x98\x83\"\n";
  // Needs gettext's msgfmt on the PATH. It is an assertion because the settings below name
  // game.mo, so going on without it would only blur the failure.
  ASSERT_EQ(std::system(("msgfmt -o " + Dir.File("game.mo") + " " + Dir.File("game.po")).c_str()), 0);
  TRGBAlphaImage Image(4, 4);
  SaveImage(Image, Dir.File("button.png"));

  // The attributes vary their spelling on purpose: booleans in both cases, code points split by a
  // comma and a space, sizes split by a space and a tab.
  const std::string Url = Write(R"(<?xml version="1.0"?>
<zelmar_settings>
  <ui_scaling mode="EncloseReferenceSize" reference_width="800" reference_height="300" />
  <default_font>
    <regular url="fonts/Sans.ttf" size="30" size_at_load="40" anti_aliased="FALSE"
      only_sample_text="true" sample_text="Ab" sample_get_text_mo="game.mo" sample_code="8364,65 66" />
    <bold url="fonts/Bold.ttf" sizes_at_load="20 40	10" />
  </default_font>
  <warmup_cache>
    <image_ui url="button.png" />
  </warmup_cache>
</zelmar_settings>
)");
  Container.LoadProjectSettings(Url);

  EXPECT_EQ(Container.UIScaling(), usEncloseReferenceSize);
  EXPECT_EQ(Container.UIReferenceWidth(), 800);
  EXPECT_EQ(Container.UIReferenceHeight(), 300);
  EXPECT_EQ(Container.UIScale(), 2); // min(1600 / 800, 900 / 300)

  auto *Family = dynamic_cast<TZelmarFontFamily *>(Container.DefaultFont());
  ASSERT_NE(Family, nullptr);
  EXPECT_EQ(Family->Owner(), &Container);
  auto *Regular = dynamic_cast<TZelmarFont *>(Family->Regular());
  ASSERT_NE(Regular, nullptr);
  EXPECT_EQ(Regular->Url(), FilenameToUriSafe(Dir.File("fonts/Sans.ttf")));
  // size_at_load decides the size the glyphs are loaded at and size the size they print at, so 40
  // and 30 stand side by side.
  EXPECT_EQ(Regular->OptimalSize(), 40u);
  EXPECT_EQ(Regular->Size(), 30);
  EXPECT_FALSE(Regular->AntiAliased());
  // With the basic characters off, only the requested ones remain. Of the codes, 8364 is U+20AC
  // (bytes E2 82 AC), 65 is the A already present and so dropped, and 66 adds B. The msgid "Hello"
  // contributes nothing. The expected literal is split before B because B is a hex digit and would
  // be read as part of the \xAC escape.
  EXPECT_FALSE(Regular->LoadBasicCharacters());
  // Sample text, then the catalogue, then the codes, each character once.
  EXPECT_EQ(Regular->LoadCharacters(), "Ab\xE2\x98\x83\xE2\x82\xAC"
                                       "B");
  EXPECT_TRUE(Regular->FontLoaded());

  auto *Bold = dynamic_cast<TCustomizedFont *>(Family->Bold());
  ASSERT_NE(Bold, nullptr);
  EXPECT_EQ(Bold->Size(), 20);
  // The font holds one component per size in sizes_at_load. They are gathered in component order,
  // so the comparison also checks that the file's order is kept, not sorted.
  std::vector<Cardinal> Sizes;
  for (Integer I = 0; I < Bold->ComponentCount(); ++I)
    if (auto *F = dynamic_cast<TZelmarFont *>(Bold->Components(I)))
      Sizes.push_back(F->OptimalSize());
  EXPECT_EQ(Sizes, (std::vector<Cardinal>{20, 40, 10}));
  // The source font is the 20 one, which is both first in the list and equal to Size().
  EXPECT_EQ(dynamic_cast<TZelmarFont *>(Bold->SourceFont())->OptimalSize(), 20u);
  EXPECT_EQ(Family->Italic(), nullptr);

  TWarmupCache *Cache = nullptr;
  // The cache is reached only through the container's components here, as the test has no direct
  // accessor for it.
  for (Integer I = 0; I < Container.ComponentCount(); ++I)
    if (auto *C = dynamic_cast<TWarmupCache *>(Container.Components(I)))
      Cache = C;
  ASSERT_NE(Cache, nullptr);
  ASSERT_EQ(Cache->CachedObjects.size(), 1u);
  auto *Warm = dynamic_cast<TZelmarImagePersistent *>(Cache->CachedObjects[0].get());
  ASSERT_NE(Warm, nullptr);
  EXPECT_EQ(Warm->Url(), FilenameToUriSafe(Dir.File("button.png")));
  EXPECT_EQ(Warm->Width(), 4u);

  // The container's controls print with it; one with its own font keeps that.
  TZelmarLabel *Label = new TZelmarLabel(&Container);
  Container.Controls().InsertFront(Label);
  // The label's font shares the Regular loaded above, yet reports the size multiplied by the UI
  // scale, while Regular itself still says 30.
  EXPECT_EQ(dynamic_cast<TZelmarFontFamily *>(Label->Font())->Regular(), Regular);
  EXPECT_EQ(Label->Font()->Size(), 60); // 30 at UI scale 2

  // Freeing the default font leaves none.
  delete Family;
  // The container must return null here, not a stale pointer. Family dangles from this point, so
  // no later check may use it.
  EXPECT_EQ(Container.DefaultFont(), nullptr);
}

TEST_F(ProjectSettings, SimpleFontAndEmptyFileResets)
{
  Container.LoadProjectSettings(Write(R"(<zelmar_settings>
  <ui_scaling mode="ExplicitScale" /><default_font url="fonts/Sans.ttf" sample_text="ąę" /></zelmar_settings>)"));
  EXPECT_EQ(Container.UIScaling(), usExplicitScale);
  auto *Font = dynamic_cast<TZelmarFont *>(Container.DefaultFont());
  ASSERT_NE(Font, nullptr);
  // Without any size attribute both the loading size and the printing size fall back to 20.
  EXPECT_EQ(Font->OptimalSize(), 20u);
  EXPECT_EQ(Font->Size(), 20);
  // ASCII 32 to 126 is 95 characters of one byte each; the two Polish letters take two bytes each
  // in UTF-8, hence 4 more.
  EXPECT_TRUE(Font->AntiAliased());
  // The printable ASCII range first, then the sample text.
  EXPECT_EQ(Font->LoadCharacters().size(), 95u + 4u);
  EXPECT_EQ(Font->LoadCharacters().substr(0, 3), " !\"");

  // A load replaces the earlier settings instead of merging with them, so an empty root puts the
  // defaults back. Font must not be used after this.
  Container.LoadProjectSettings(Write("<zelmar_settings/>"));
  EXPECT_EQ(Container.UIScaling(), usNone);
  EXPECT_EQ(Container.UIReferenceWidth(), 0);
  EXPECT_EQ(Container.DefaultFont(), nullptr);
}

TEST_F(ProjectSettings, DuplicateElementIsIgnoredWithAWarning)
{
  // Must exist before the load to catch its warning.
  TLogCapture Log;
  Container.LoadProjectSettings(Write(R"(<zelmar_settings>
  <ui_scaling mode="DpiScale" /><ui_scaling mode="FitReferenceSize" /></zelmar_settings>)"));
  // Neither duplicate wins: the mode stays at the default, not DpiScale from the first or
  // FitReferenceSize from the second.
  EXPECT_EQ(Container.UIScaling(), usNone);
  EXPECT_EQ(Log.CountWarnings("Child \"ui_scaling\" occurs more than once, ignoring all occurences"), 1);
}

TEST_F(ProjectSettings, RejectedFilesLeaveTheContainerAlone)
{
  // A valid file first gives values that differ from the defaults (usNone and 0), so a failed load
  // that reset the container would show up below.
  Container.LoadProjectSettings(Write(R"(<zelmar_settings>
  <ui_scaling mode="FitReferenceSize" reference_width="100" /></zelmar_settings>)"));
  struct TCase {
    std::string Body;
    std::string Message;
  };
  const TCase Cases[] = {
      {"<settings/>", "The root element must be <zelmar_settings>"},
      {R"(<zelmar_settings><ui_scaling mode="none"/></zelmar_settings>)",
       "Not a valid value for UIScaling: none"},
      {R"(<zelmar_settings><default_font><bold url="fonts/Bold.ttf"/></default_font></zelmar_settings>)",
       "The <default_font> specified in ZelmarSettings.xml does not have \"url\" attribute (for simple "
       "fonts, like "
       "TZelmarFont, that are not TZelmarFontFamily) nor a <regular> variant (for TZelmarFontFamily fonts)"},
      {R"(<zelmar_settings><default_font url="fonts/Sans.ttf" only_sample_text="true"/></zelmar_settings>)",
       "No characters were loaded for font at " + FilenameToUriSafe(Dir.File("fonts/Sans.ttf"))},
      {R"(<zelmar_settings><default_font url="fonts/Sans.ttf" sizes_at_load=" "/></zelmar_settings>)",
       "sizes_at_load parameter is an empty list in ZelmarSettings.xml"},
      {R"(<zelmar_settings><warmup_cache><scene url="a.x3d"/></warmup_cache></zelmar_settings>)",
       "Not recognized warmup cache element \"scene\""},
  };
  for (const TCase &C : Cases) {
    SCOPED_TRACE(C.Body);
    const std::string Url = Write(C.Body);
    // Both the exception class and its whole message must match.
    EXPECT_EQ(MessageOf<EInvalidSettingsXml>([&] { Container.LoadProjectSettings(Url); }), C.Message);
    // Checked after each case, so the body that disturbed the settings is the one named in the
    // trace.
    EXPECT_EQ(Container.UIScaling(), usFitReferenceSize);
    EXPECT_EQ(Container.UIReferenceWidth(), 100);
  }

  // A font without its required URL, a code that is no number, a list with a comma.
  const std::string NoUrl =
      Write("<zelmar_settings><default_font><regular size=\"10\"/></default_font></zelmar_settings>");
  EXPECT_THROW(Container.LoadProjectSettings(NoUrl), EDOMAttributeMissing);
  const std::string BadCode =
      Write(R"(<zelmar_settings><default_font url="fonts/Sans.ttf" sample_code="65 x"/></zelmar_settings>)");
  // The 65 is valid; the x after it is what fails, so one bad entry rejects the whole file.
  EXPECT_THROW(Container.LoadProjectSettings(BadCode), EConvertError);
  const std::string CommaSizes = Write(
      R"(<zelmar_settings><default_font url="fonts/Sans.ttf" sizes_at_load="20,40"/></zelmar_settings>)");
  // Unlike sample_code, sizes_at_load is split at whitespace only, so "20,40" is a single entry
  // that is no number.
  EXPECT_THROW(Container.LoadProjectSettings(CommaSizes), EConvertError);
  EXPECT_EQ(Container.UIScaling(), usFitReferenceSize);
}

} // namespace
