// zelmar font render and embed, run as processes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

/* Dark pixels of a saved render (black text on white). */
Integer DarkPixels(const std::string &File)
{
  // Loads the picture through the engine, so a file that cannot be decoded ends the test with an
  // exception.
  const std::unique_ptr<TZelmarImage> Image = LoadImage(File);
  Integer Result = 0;
  for (Cardinal Y = 0; Y < Image->Height(); ++Y)
    for (Cardinal X = 0; X < Image->Width(); ++X)
      if (Image->GetColor(X, Y).X < 0.5f)
        ++Result;
  return Result;
}

} // namespace

TEST(FontTool, RendersWithTheEmbeddedFontAndAFontFile)
{
  TTempDir Dir;
  // The tool receives a backslash and an n, not a line break, and must split the text into two
  // lines itself.
  const auto Embedded =
      RunProcess(ZelmarToolPath(), {"font", "render", "embedded", "20", "Hello\\nworld", Dir.File("e.png")});
  ASSERT_EQ(Embedded.ExitStatus, 0) << Embedded.Error;
  EXPECT_NE(Embedded.Output.find("2 lines"), std::string::npos) << Embedded.Output;
  EXPECT_GT(DarkPixels(Dir.File("e.png")), 50);

  const std::string Serif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
  // The file-based renders are left out when the serif font is not installed; the checks after
  // this block still run.
  if (std::filesystem::exists(Serif)) {
    const auto FromFile =
        RunProcess(ZelmarToolPath(), {"font", "render", Serif, "40", "Big", Dir.File("f.png")});
    ASSERT_EQ(FromFile.ExitStatus, 0) << FromFile.Error;
    EXPECT_GT(LoadImage(Dir.File("f.png"))->Height(), 40u);
    // The largest size: only the text's characters go into the atlas.
    const auto Largest =
        RunProcess(ZelmarToolPath(), {"font", "render", Serif, "1024", "Ag", Dir.File("l.png")});
    ASSERT_EQ(Largest.ExitStatus, 0) << Largest.Error;
    EXPECT_GT(LoadImage(Dir.File("l.png"))->Height(), 1024u);
  }

  // Size 0 is just below the accepted range, so the tool must exit with 1 and state the range.
  const auto Bad = RunProcess(ZelmarToolPath(), {"font", "render", "embedded", "0", "x", Dir.File("b.png")});
  EXPECT_EQ(Bad.ExitStatus, 1);
  EXPECT_NE(Bad.Error.find("SIZE must be 1..1024"), std::string::npos);
  const auto Missing =
      RunProcess(ZelmarToolPath(), {"font", "render", Dir.File("none.ttf"), "20", "x", Dir.File("m.png")});
  EXPECT_EQ(Missing.ExitStatus, 1);
}

TEST(FontTool, EmbedWritesCompilableSource)
{
  const std::string Sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(Sans))
    FAIL() << "fonts-dejavu-core missing (scripts/install-deps.sh installs it)";
  TTempDir Dir;
  const auto R = RunProcess(ZelmarToolPath(), {"font", "embed", Sans, "20", "TestSource", Dir.File("f.cpp")});
  ASSERT_EQ(R.ExitStatus, 0) << R.Error;
  EXPECT_NE(R.Output.find("2047 glyphs, atlas 2048x2048"), std::string::npos) << R.Output;
  std::ifstream In(Dir.File("f.cpp"));
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string Source((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  // The numbers are the font size and the atlas width and height, matching the arguments and the
  // printed summary.
  EXPECT_NE(Source.find("const TEmbeddedFontSource TestSource = {20, 2048, 2048, PackedImage, "),
            std::string::npos);
  // The record of 'A' (65): X 0, Y -1, advance 14 and 0, width 14, height 15, the same metrics the
  // embedded UI font is tested for.
  EXPECT_NE(Source.find("\n  65, 0, -1, 14, 0, 14, 15, "), std::string::npos);
}
