// Project settings files (ZelmarSettings.xml) applied to a container: UI
// scaling, fonts and families from the fonts beside the file, warm-up orders.
// A rejected file must leave the container as it was.
// Input: the file's text. It lies in a directory holding "font.ttf" (the
// embedded UI font's source when installed) and "image.png" (a tiny picture).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/controls/project_settings.h"
#include "engine/files/uri.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "fuzz/fuzz_support.h"
#include "engine/ui/container.h"

using namespace zelmar;

namespace {

std::filesystem::path Dir;

class TFuzzContainer : public TZelmarContainer {
public:
  TFuzzContainer() : TZelmarContainer(nullptr) {}
  Integer Width() const override { return 800; }
  Integer Height() const override { return 600; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  Limits().XmlMaxReadSize = 1 << 20;
  // Fonts stay small so that one input renders quickly.
  Limits().FontMaxGlyphSize = 48;
  Dir = std::filesystem::temp_directory_path() / ("zelmar-fuzz-settings-" + std::to_string(getpid()));
  std::filesystem::create_directories(Dir);
  std::error_code Ignored;
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", Dir / "font.ttf", Ignored);
  SaveImage(TRGBAlphaImage(2, 2), (Dir / "image.png").string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  const std::filesystem::path File = Dir / "ZelmarSettings.xml";
  std::ofstream(File, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char *>(Data), std::streamsize(Size));
  TFuzzContainer Container;
  Container.SetUIScaling(usExplicitScale);
  try {
    LoadSettingsFile(Container, FilenameToUriSafe(File.string()));
  } catch (const Exception &) {
    ZELMAR_FUZZ_CHECK(Container.UIScaling() == usExplicitScale);
    ZELMAR_FUZZ_CHECK(Container.DefaultFont() == nullptr);
  }
  return 0;
}
