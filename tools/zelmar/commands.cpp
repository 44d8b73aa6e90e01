#include "tools/zelmar/commands.h"

#include <cstdio>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/streams.h"

namespace zelmar::tool {

const std::vector<TCommand> &Commands()
{
  static const std::vector<TCommand> commands = {
      {"info",
       "print the application properties and where the log goes (--startup: the start-up order and the "
       "registries)",
       &RunInfo},
      {"run", "run a program (-- PROGRAM ARGS...) and show its captured output and exit status", &RunRun},
      {"url", "combine, resolve, type and read URLs (combine, resolve, mime, tofile, cat, get)", &RunUrl},
      {"gzip", "compress (-c) or decompress (-d) standard input to standard output", &RunGzip},
      {"zip", "list the files of a ZIP archive (ls FILE)", &RunZip},
      {"config", "read (get FILE PATH) and write (set FILE PATH VALUE) XML configuration values", &RunConfig},
      {"design",
       "show a design's tree, for transforms with world matrices and boxes ([show] FILE), write it back "
       "(roundtrip FILE) or its PO entries (po FILE|MASK)",
       &RunDesign},
      {"physics",
       "step the rigid bodies of a transform design headless and print where they end (FILE [--seconds N])",
       &RunPhysics},
      {"image", "show (info FILE), convert (convert IN OUT) and resize (resize IN WxH FILTER OUT) images",
       &RunImage},
      {"script",
       "evaluate a ZelmarScript expression (eval EXPR) or run a program's function "
       "(run FILE [FUNCTION ARGS...])",
       &RunScript},
      {"font", "print text with a font into an image (render FONT SIZE TEXT OUT) and make embedded fonts",
       &RunFont},
      {"gl", "open a rendering context on the display and print its capability report (info)", &RunGl},
      {"x3d",
       "read classic-encoding X3D or VRML: tokens FILE, read FILE (summary), convert FILE "
       "OUT.x3dv|.wrl|.x3d; "
       "list the registered node classes with their fields: nodes [TYPE...], with their counts: "
       "nodes --all",
       &RunX3D},
      {"sound", "show the format of a sound file (info FILE) or play it (play FILE [--seconds N] ...)",
       &RunSound},
      {"theme-images", "draw the default theme's images and write them as C++ source (OUT.cpp)",
       &RunThemeImages},
      {"ui", "render a JSON design of controls offscreen (render DESIGN.json OUT.png [WxH])", &RunUi},
      {"video", "show a video (info URL) or write its frames as PNG files (frames URL OUTDIR)", &RunVideo},
      {"ifc", "show an IFC JSON model (info FILE) or read and write it again (roundtrip IN OUT)", &RunIfc},
      {"tiled", "show a Tiled map: orientation, sizes, tilesets and layers (info MAP.tmx)", &RunTiled},
      {"sprite-sheet",
       "pack images into one atlas and write a sprite sheet (pack IMAGES... OUT.zelmar-sprite-sheet|"
       ".starling-xml|.xml|.plist [--max-width=N] [--max-height=N] [--fps=N])",
       &RunSpriteSheet},
      {"material-properties",
       "show texture rules and what they cover (show FILE) or the generated textures record (record FILE)",
       &RunMaterialProperties},
      {"scene",
       "load a model into a scene: shapes, counts, box, viewpoints, animations (info FILE); play one "
       "(play FILE --animation NAME)",
       &RunScene},
      {"shader",
       "print the GLSL program generated for each shape, or check them with glslangValidator "
       "(FILE [--shape N] [--gouraud] [--check])",
       &RunShader},
      {"render", "draw a model offscreen into a PNG (FILE OUT.png [WxH]; needs a display)", &RunRender},
      {"view",
       "show a model in a window, examine it with the mouse; Escape quits (FILE [--screenshot OUT.png])",
       &RunView},
      {"window", "open a window that shows the keys and buttons pressed in it; Escape quits", &RunWindow},
  };
  return commands;
}

int Fail(const std::string &Message)
{
  std::fprintf(stderr, "zelmar: %s\n", Message.c_str());
  return 1;
}

int FailLoading(const std::string &Url, const std::exception &E)
{
  return Fail("Cannot load \"" + Url + "\": " + ExceptionDescription(E));
}

namespace {

/* A log target that keeps nothing: the tool shows the texts through OnLog. */
class TDiscardStream : public TStream {
public:
  Int64 Read(void *, Int64) override { return 0; }
  Int64 Write(const void *, Int64 Count) override { return Count; }
  Int64 Seek(Int64, TSeekOrigin) override { return 0; }
};

void LogToErrorOutput(const std::string &Text)
{
  std::fwrite(Text.data(), 1, Text.size(), stderr);
}

} // namespace

void ShowLogOnErrorOutput()
{
  static TStream *const Target = new TDiscardStream(); // lives as long as the process's log
  StartLog(Target);
  ApplicationProperties().OnLog().Add(TLogEvent::Function(&LogToErrorOutput));
}

bool OptionValue(const std::string &Arg, const char *Name, std::string &Value)
{
  const std::string Prefix = std::string(Name) + "=";
  if (Arg.rfind(Prefix, 0) != 0)
    return false;
  Value = Arg.substr(Prefix.size());
  return true;
}

} // namespace zelmar::tool
