/*
 * Holds the zelmar tool's command table and the services its commands share: option handling,
 * error texts, warnings, log output and download control. Commands() ties each name to its Run
 * function, help text and option lists, and UnknownOption and NormalizeOptionForms work from those
 * lists. A failure goes through UserMessage, which rewords the engine's text, inside Fail, which
 * prints it and returns 1; FailLoading first compares the file's opening bytes with its extension.
 * The command name, quiet flag and allowed origins are process-wide and read when a message or
 * request comes up, so set them before the work they concern.
 */
#include "tools/zelmar/commands.h"

#include <cstddef>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string_view>

#include <unistd.h>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/base/streams.h"
#include "engine/files/http_reader.h"
#include "engine/files/uri.h"
#include "engine/x3d/core/x3d_xml_reader.h"

namespace zelmar::tool {

namespace {

// What "zelmar COMMAND --help" prints, one text per command.

const char *const InfoUsage =
    "Usage: zelmar info [--log-file FILE]\n"
    "       zelmar info --startup\n"
    "\n"
    "Prints the application properties, starts the log and says where it goes (standard\n"
    "error unless --log-file FILE or ZELMAR_LOG=stdout), then the version information.\n"
    "--startup prints the libraries' start-up order and the registries instead.\n";

// The "--" is part of the syntax: AsksForHelp, UnknownOption and NormalizeOptionForms all stop at
// it, so PROGRAM's own options, --help among them, are neither interpreted nor rewritten.
const char *const RunUsage =
    "Usage: zelmar run -- PROGRAM [ARGUMENTS...]\n"
    "\n"
    "Runs PROGRAM (found on PATH, no shell) with its arguments, then prints its captured\n"
    "output and its exit status.\n";

const char *const UrlUsage =
    "Usage: zelmar url combine BASE RELATIVE   the URL of RELATIVE against BASE\n"
    "       zelmar url resolve URL...          the real URL of zelmar-data:/ and zelmar-config:/ URLs\n"
    "       zelmar url mime URL...             the MIME type of each URL\n"
    "       zelmar url tofile URL...           the file name of each file: URL\n"
    "       zelmar url cat URL                 the content of URL on standard output\n"
    "       zelmar url get URL                 the same, with the MIME type on standard error\n"
    "\n"
    "URL: a file name, file:, data:, zelmar-data:/, zelmar-config:/, http: or https:.\n";

const char *const GzipUsage = "Usage: zelmar gzip -c   compress standard input to standard output\n"
                              "       zelmar gzip -d   decompress standard input to standard output\n";

const char *const ZipUsage = "Usage: zelmar zip ls FILE.zip\n"
                             "\n"
                             "Lists the files of a ZIP archive.\n";

const char *const ConfigUsage =
    "Usage: zelmar config get FILE PATH\n"
    "       zelmar config set FILE PATH VALUE\n"
    "\n"
    "Reads or writes one value of an XML configuration file. PATH names elements and the\n"
    "attribute at its end, like display/width.\n";

const char *const DesignUsage =
    "Usage: zelmar design [show] FILE       the tree of a design (transforms with world matrices\n"
    "                                       and boxes)\n"
    "       zelmar design roundtrip FILE    read the design and write it back to standard output\n"
    "       zelmar design po FILE|MASK      the PO entries of the designs' texts\n"
    "\n"
    "FILE: a JSON design of controls (.zelmar-user-interface) or transforms\n"
    "(.zelmar-transform).\n";

const char *const PhysicsUsage =
    "Usage: zelmar physics FILE [--seconds N]\n"
    "\n"
    "Steps the rigid bodies of a transform design headless for N seconds (default 1) and\n"
    "prints where each ends.\n";

// The options are shown with "=", the form the command receives. "--size 64x64" works as well,
// because the table marks the command Joined and NormalizeOptionForms glues the two arguments
// together.
const char *const ImageUsage =
    "Usage: zelmar image info FILE\n"
    "       zelmar image convert IN OUT\n"
    "       zelmar image resize IN WxH FILTER OUT\n"
    "       zelmar image draw IN OUT [OPTIONS]\n"
    "\n"
    "info shows an image's format and size; convert writes it in the format OUT's extension\n"
    "names (png, jpg, bmp, ppm, pgm, tga, hdr, ...); resize scales it with FILTER: nearest,\n"
    "bilinear, mitchel, blackman, blackman-sinc, blackman-bessel, gaussian, hermite, lanczos,\n"
    "quadratic, cubic, catrom, hanning or hamming.\n"
    "draw draws IN with the GPU into an image of its own (needs a display):\n"
    "  --size=WxH              size of the result (default: the image's)\n"
    "  --color=HEX             colour the image is multiplied by (RRGGBB or RRGGBBAA)\n"
    "  --background=HEX        background colour (default transparent)\n"
    "  --rotation=DEGREES      rotation around the centre\n"
    "  --flip=h|v|hv           mirror horizontally, vertically or both\n"
    "  --nine-slice=T,R,B,L    corners kept unscaled\n"
    "  --region=X,Y,W,H        draw only this part of IN\n"
    "  --smooth                smooth scaling\n"
    "  --capabilities=NAME     automatic, force-fixed-function or force-modern\n"
    "  --display=NAME          the X display\n";

const char *const ScriptUsage =
    "Usage: zelmar script eval EXPRESSION\n"
    "       zelmar script run FILE [FUNCTION [ARGUMENT...]]\n"
    "\n"
    "Evaluates a ZelmarScript expression, or runs FUNCTION (default main) of a program file\n"
    "with the arguments, and prints the result.\n";

const char *const FontUsage =
    "Usage: zelmar font render FONT SIZE TEXT OUT.png\n"
    "       zelmar font embed FONT SIZE NAME OUT.cpp\n"
    "\n"
    "render prints TEXT (lines split at \"\\n\") at SIZE pixels with FONT (a font file, or\n"
    "\"embedded\" for the built-in UI font) into an image; embed writes the atlas of the\n"
    "embedded fonts' characters as C++ source (variable NAME).\n";

// The options are shown with a space although the table marks the command Joined:
// "--multi-sampling 4" reaches RunGl as "--multi-sampling=4".
const char *const GlUsage = "Usage: zelmar gl info [OPTIONS]\n"
                            "\n"
                            "Opens a rendering context on the display and prints its capability report.\n"
                            "  --capabilities NAME     automatic, force-fixed-function or force-modern\n"
                            "  --multi-sampling N      samples per pixel, 0 to 64\n"
                            "  --display NAME          the X display\n"
                            "  --debug                 a debug context\n"
                            "  --verbose               the long report\n";

const char *const X3DUsage =
    "Usage: zelmar x3d tokens FILE                  the tokens of a classic-encoding file\n"
    "       zelmar x3d read FILE                    read a model: a summary, each warning as\n"
    "                                               FILE:LINE:COLUMN on standard error\n"
    "       zelmar x3d convert FILE OUTPUT          write the model in OUTPUT's format\n"
    "       zelmar x3d info FILE [--proxy OUTPUT]   each shape's geometry, boxes and counts\n"
    "       zelmar x3d animate FILE --times T0,T1,... [--trace] [--animation NAME]\n"
    "                                               the events at each time (seconds from load)\n"
    "       zelmar x3d nodes [TYPE...]              the registered node classes with their fields\n"
    "       zelmar x3d nodes --all                  every class, with the counts\n"
    "\n"
    "FILE: a file or URL (http: and https: too) in any model format the engine reads: X3D and\n"
    "VRML in the classic or XML encoding, plain or gzipped (.x3dv, .x3d, .x3dz, .x3dvz, .wrl,\n"
    ".wrl.gz), VRML 1.0 and Inventor 1.0 (.iv), glTF 2.0 (.gltf, .glb), OBJ, STL, PLY, 3DS, MD3,\n"
    "GEO, Collada, Spine and Dragon Bones, IFC JSON, sprite sheets, Tiled maps and images.\n"
    "OUTPUT: .x3d, .x3dz, .x3dv, .x3dvz, .wrl, .wrl.gz, .gltf, .glb or .stl.\n";

const char *const SoundUsage =
    "Usage: zelmar sound info FILE\n"
    "       zelmar sound play FILE [OPTIONS]\n"
    "\n"
    "info shows the format of a sound file (WAV, OGG Vorbis); play plays it until it ends.\n"
    "  --seconds N             stop after N seconds (0 to 86400)\n"
    "  --stream                stream the file instead of loading it whole\n"
    "  --loop                  play it in a loop (with --seconds)\n"
    "  --audio-device NAME     the OpenAL device\n"
    "  --no-sound              no output device\n";

const char *const ThemeImagesUsage =
    "Usage: zelmar theme-images OUT.cpp\n"
    "\n"
    "Draws the default theme's images and writes them as C++ source to OUT.cpp.\n";

const char *const UiUsage =
    "Usage: zelmar ui render DESIGN.json OUT.png [WxH]\n"
    "\n"
    "Loads a design of controls and renders it offscreen into a PNG, 400x300 pixels unless\n"
    "WxH is given (needs a display).\n";

const char *const VideoUsage =
    "Usage: zelmar video info URL\n"
    "       zelmar video frames URL OUTDIR\n"
    "\n"
    "info shows a video's frame count, size and frame rate; frames writes each frame as\n"
    "OUTDIR/frame_NNNN.png. URL: an image sequence (\"anim_@counter(2).png\") or a movie file\n"
    "(decoded by ffmpeg).\n";

const char *const IfcUsage = "Usage: zelmar ifc info FILE\n"
                             "       zelmar ifc roundtrip IN OUT\n"
                             "\n"
                             "Shows an IFC JSON model, or reads it and writes it again.\n";

const char *const TiledUsage = "Usage: zelmar tiled info MAP.tmx\n"
                               "\n"
                               "Shows a Tiled map: orientation, sizes, tilesets and layers.\n";

const char *const SpriteSheetUsage =
    "Usage: zelmar sprite-sheet pack IMAGES... OUT [OPTIONS]\n"
    "\n"
    "Packs the images into one atlas, each an animation named after its file, and writes a\n"
    "sprite sheet in the format of OUT's extension: .zelmar-sprite-sheet, .starling-xml, .xml\n"
    "or .plist (the atlas beside it).\n"
    "  --max-width N           widest atlas allowed\n"
    "  --max-height N          tallest atlas allowed\n"
    "  --fps N                 frames per second of the animations (default 8)\n";

const char *const MaterialPropertiesUsage =
    "Usage: zelmar material-properties show material_properties.xml\n"
    "       zelmar material-properties record ZelmarAutoGenerated.xml\n"
    "\n"
    "show lists the texture rules and the textures they cover; record the generated textures.\n";

// --ray is followed by six separate arguments, so the table does not list it among the options
// with one value and NormalizeOptionForms leaves it alone.
const char *const SceneUsage =
    "Usage: zelmar scene info FILE\n"
    "       zelmar scene collide FILE --ray OX OY OZ DX DY DZ\n"
    "       zelmar scene play FILE --animation NAME [--seconds N] [--step S] [--loop]\n"
    "                         [--then NAME2 [--then-seconds M] [--transition T]]\n"
    "       zelmar scene arrays FILE [--dump N] [--texcoords N]\n"
    "\n"
    "info loads a model into a scene: shapes, counts, box, viewpoints and animations.\n"
    "collide prints the first hit of the ray from (OX,OY,OZ) along (DX,DY,DZ).\n"
    "play runs the named animation for N seconds (default its length) in steps of S seconds,\n"
    "printing the fields that change; --then plays NAME2 next for M seconds (cross-fading over\n"
    "T seconds).\n"
    "arrays prints each shape's vertex arrays; --dump N also lists the first N vertices,\n"
    "--texcoords N the texture coordinates of unit N.\n"
    "Warnings about the model go to standard error (--quiet: none).\n";

const char *const ShaderUsage =
    "Usage: zelmar shader FILE [--shape N] [--gouraud] [--check]\n"
    "\n"
    "Prints the GLSL program generated for each shape of a model (--shape N: only that one).\n"
    "  --gouraud               the per-vertex lighting program\n"
    "  --check                 check the programs with glslangValidator instead of printing\n";

// An option that takes a value has to stand in the table's value list too. "--time=2" is split
// into "--time" and "2" because --time is listed there; an option described only in this text
// would arrive unsplit.
const char *const RenderUsage =
    "Usage: zelmar render FILE OUT.png [WxH] [OPTIONS]\n"
    "\n"
    "Draws a model offscreen into a PNG (needs a display). Warnings about the model go to\n"
    "standard error.\n"
    "  --size WxH              image size, each 1 to 8192 (default 800x600)\n"
    "  --viewpoint N           the model's viewpoint N (from 0) instead of the first\n"
    "  --time T                the scene at T seconds (animations run until then)\n"
    "  --stats                 print what was drawn (shapes, culled, triangles)\n"
    "  --min-filter F          nearest, linear, nearest-mipmap-nearest, nearest-mipmap-linear,\n"
    "                          linear-mipmap-nearest, linear-mipmap-linear, default, fastest, nicest\n"
    "  --mag-filter F          nearest, linear, default, fastest, nicest\n"
    "  --shadow-sampling S     simple, pcf4, pcf4-bilinear, pcf16, variance\n"
    "  --no-shadow-maps        draw no shadow maps\n"
    "  --animation NAME        play only the named animation (with --time: up to T seconds)\n"
    "  --ssao                  screen-space ambient occlusion\n"
    "  --ssr                   screen-space reflections (--ssr-glossiness G, 0 to 1: how much\n"
    "                          they show, default 0.5)\n"
    "  --sensor-events         print what the drawing sends to the VisibilitySensors\n"
    "  --quiet                 no warnings\n";

} // namespace

// The table is built on the first call and then kept until the process ends, so references to its
// entries stay valid.
const std::vector<TCommand> &Commands()
{
  // Each entry gives the name, the summary, the function, the --help text, the options that take a
  // value, the form in which the function wants them, and the flags without a value. Entries that
  // stop early take the defaults declared with TCommand. Option lists hold full names with their
  // dashes, separated by one space, because InList compares whole names. The help text is null for
  // view and window, so test it before printing.
  static const std::vector<TCommand> commands = {
      {"info",
       "print the application properties and where the log goes ([--log-file FILE]; --startup: the "
       "start-up order and the registries)",
       &RunInfo, InfoUsage, "--log-file"},
      {"run", "run a program (-- PROGRAM ARGS...) and show its captured output and exit status", &RunRun,
       RunUsage, "", TOptionForm::Separate, ""},
      {"url", "combine, resolve, type and read URLs (combine, resolve, mime, tofile, cat, get; http(s) too)",
       &RunUrl, UrlUsage, "", TOptionForm::Separate, ""},
      {"gzip", "compress (-c) or decompress (-d) standard input to standard output", &RunGzip, GzipUsage, "",
       TOptionForm::Separate, ""},
      {"zip", "list the files of a ZIP archive (ls FILE)", &RunZip, ZipUsage, "", TOptionForm::Separate, ""},
      {"config", "read (get FILE PATH) and write (set FILE PATH VALUE) XML configuration values", &RunConfig,
       ConfigUsage, "", TOptionForm::Separate, ""},
      {"design",
       "show a design's tree, for transforms with world matrices and boxes ([show] FILE), write it back "
       "(roundtrip FILE) or its PO entries (po FILE|MASK)",
       &RunDesign, DesignUsage, "", TOptionForm::Separate, ""},
      {"physics",
       "step the rigid bodies of a transform design headless and print where they end (FILE [--seconds N])",
       &RunPhysics, PhysicsUsage, "--seconds"},
      {"image",
       "show (info FILE), convert (convert IN OUT), resize (resize IN WxH FILTER OUT) and draw (draw IN "
       "OUT [--size=WxH] ...) images",
       &RunImage, ImageUsage,
       "--size --color --background --rotation --flip --nine-slice --region --capabilities --display",
       TOptionForm::Joined, "--smooth"},
      {"script",
       "evaluate a ZelmarScript expression (eval EXPR) or run a program's function "
       "(run FILE [FUNCTION ARGS...])",
       &RunScript, ScriptUsage, "", TOptionForm::Separate, ""},
      {"font",
       "print text with a font into an image (render FONT SIZE TEXT OUT) and make embedded fonts (embed)",
       &RunFont, FontUsage, "", TOptionForm::Separate, ""},
      {"gl", "open a rendering context on the display and print its capability report (info [--verbose] ...)",
       &RunGl, GlUsage, "--capabilities --multi-sampling --display", TOptionForm::Joined},
      {"x3d",
       "read models (X3D, VRML, Inventor, glTF, ...): tokens FILE, read FILE (summary and warnings), "
       "convert FILE OUT.x3d|.x3dz|.x3dv|.x3dvz|.wrl|.wrl.gz|.gltf|.glb|.stl, info FILE [--proxy OUT], "
       "animate FILE --times T,...; the node classes: nodes [TYPE...], nodes --all",
       &RunX3D, X3DUsage, "--proxy --times --animation"},
      {"sound", "show the format of a sound file (info FILE) or play it (play FILE [--seconds N] ...)",
       &RunSound, SoundUsage, "--seconds --audio-device"},
      {"theme-images", "draw the default theme's images and write them as C++ source (OUT.cpp)",
       &RunThemeImages, ThemeImagesUsage, "", TOptionForm::Separate, ""},
      {"ui", "render a JSON design of controls offscreen (render DESIGN.json OUT.png [WxH])", &RunUi, UiUsage,
       "", TOptionForm::Separate, ""},
      {"video", "show a video (info URL) or write its frames as PNG files (frames URL OUTDIR)", &RunVideo,
       VideoUsage, "", TOptionForm::Separate, ""},
      {"ifc", "show an IFC JSON model (info FILE) or read and write it again (roundtrip IN OUT)", &RunIfc,
       IfcUsage, "", TOptionForm::Separate, ""},
      {"tiled", "show a Tiled map: orientation, sizes, tilesets and layers (info MAP.tmx)", &RunTiled,
       TiledUsage, "", TOptionForm::Separate, ""},
      {"sprite-sheet",
       "pack images into one atlas and write a sprite sheet (pack IMAGES... OUT.zelmar-sprite-sheet|"
       ".starling-xml|.xml|.plist [--max-width N] [--max-height N] [--fps N])",
       &RunSpriteSheet, SpriteSheetUsage, "--max-width --max-height --fps", TOptionForm::Joined},
      {"material-properties",
       "show texture rules and what they cover (show FILE) or the generated textures record (record FILE)",
       &RunMaterialProperties, MaterialPropertiesUsage, "", TOptionForm::Separate, ""},
      {"scene",
       "load a model into a scene: shapes, counts, box, viewpoints, animations (info FILE); the first hit "
       "of a ray (collide FILE --ray ...); play an animation (play FILE --animation NAME); vertex arrays "
       "(arrays FILE)",
       &RunScene, SceneUsage,
       "--animation --seconds --step --dump --texcoords --then --then-seconds --transition"},
      {"shader",
       "print the GLSL program generated for each shape, or check them with glslangValidator "
       "(FILE [--shape N] [--gouraud] [--check])",
       &RunShader, ShaderUsage, "--shape"},
      {"render",
       "draw a model offscreen into a PNG (FILE OUT.png [--size WxH] [--viewpoint N] [--time T] "
       "[--animation NAME] [--stats] [--min-filter F] [--mag-filter F] [--shadow-sampling S] "
       "[--no-shadow-maps] [--ssao] [--ssr] [--sensor-events]; needs a display)",
       &RunRender, RenderUsage,
       "--size --viewpoint --time --animation --min-filter --mag-filter --shadow-sampling --ssr-glossiness"},
      {"view",
       "show a model in a window, examine or walk it; Escape quits (FILE [--wait SECONDS] "
       "[--screenshot OUT.png] [--print-camera] [--touch] [--inspector] [--ssao] [--ssr])",
       &RunView, nullptr, "--screenshot --wait"},
      {"window", "open a window that shows the keys and buttons pressed in it; Escape quits", &RunWindow,
       nullptr},
  };
  return commands;
}

// Tells whether help is wanted anywhere among the arguments, not just in first place: "scene info
// FILE --help" counts.
bool AsksForHelp(const TArgs &Args)
{
  for (const std::string &A : Args) {
    // What follows "--" belongs to another program: "run -- ls --help" has to start ls with --help
    // instead of printing the tool's own text.
    if (A == "--")
      return false;
    if (A == "--help" || A == "-h")
      return true;
  }
  return false;
}

namespace {

/* Whether Name is one of the space-separated names of List. */
bool InList(const char *List, const std::string &Name)
{
  // Walks the list name by name and compares whole names, so "--time" is not found in "--times
  // --proxy" as a substring search would have it. An empty list holds nothing. List must not be
  // null, as a string_view cannot be made from a null pointer.
  const std::string_view All(List);
  std::size_t Start = 0;
  while (Start < All.size()) {
    std::size_t End = All.find(' ', Start);
    if (End == std::string_view::npos)
      End = All.size();
    if (All.substr(Start, End - Start) == Name)
      return true;
    // Steps over the space. After the last name Start becomes one more than the size, which ends
    // the loop.
    Start = End + 1;
  }
  return false;
}

} // namespace

// Returns the first option the command does not know, without its value, or "" when there is none.
// It checks names only; a missing or malformed value is left to the command.
std::string UnknownOption(const TCommand &Command, const TArgs &Args)
{
  // Null Flags means the entry does not declare its flags, so nothing can be called unknown. An
  // empty string is different: it declares that there are no flags, and then any option outside
  // ValueOptions is reported.
  if (!Command.Flags)
    return "";
  for (const std::string &A : Args) {
    if (A == "--")
      break;
    // Only two dashes followed by a letter make an option here. "-1.5", "-c" and a bare "-" pass
    // as ordinary arguments, so negative coordinates and short switches are not reported. The cast
    // is needed because isalpha is undefined for negative char values, which UTF-8 bytes can be.
    if (A.size() < 3 || !A.starts_with("--") || !std::isalpha(static_cast<unsigned char>(A[2])))
      continue;
    // Cuts off a joined value, so "--size=64x64" is looked up as "--size". Without "=", find gives
    // npos and substr keeps the whole argument.
    const std::string Name = A.substr(0, A.find('='));
    if (!InList(Command.ValueOptions, Name) && !InList(Command.Flags, Name))
      return Name;
  }
  return "";
}

// Brings options with a value into the one form the command reads, so the user may type either.
// For Separate, "--seconds=5" becomes "--seconds" "5"; for Joined, "--fps 12" becomes "--fps=12".
// Options outside ValueOptions, flags and plain arguments keep their place and text.
TArgs NormalizeOptionForms(const TCommand &Command, const TArgs &Args)
{
  TArgs Result;
  for (std::size_t I = 0; I < Args.size(); ++I) {
    const std::string &A = Args[I];
    if (A == "--") {
      // Copies the "--" itself as well, so the command can still see where the foreign arguments
      // begin.
      Result.insert(Result.end(), Args.begin() + std::ptrdiff_t(I), Args.end());
      break;
    }
    // The first "=" is the one that separates name and value, so "--animation=a=b" gives the value
    // "a=b".
    const std::size_t Equals = A.find('=');
    if (Command.Form == TOptionForm::Separate && A.starts_with("--") && Equals != std::string::npos &&
        InList(Command.ValueOptions, A.substr(0, Equals))) {
      // A value may be empty: "--animation=" yields the name followed by an empty argument, which
      // keeps the pair complete.
      Result.push_back(A.substr(0, Equals));
      Result.push_back(A.substr(Equals + 1));
    } else if (Command.Form == TOptionForm::Joined && Equals == std::string::npos && I + 1 < Args.size() &&
               InList(Command.ValueOptions, A)) {
      Result.push_back(A + "=" + Args[++I]);
    } else
      Result.push_back(A);
  }
  return Result;
}

namespace {

// The running command's name, which Fail puts before its messages. While it is empty, Fail leaves
// that prefix out.
std::string GCommandName;

/* What the first bytes of a file say it is ("a PNG image"), or "" when they do not tell. */
std::string ContentKind(const std::string &Head)
{
  // Each magic is read as a C string and so ends at its first zero byte; a signature with a zero
  // inside would be compared only up to there. Head keeps its own length and may contain zeros.
  const auto Starts = [&](std::string_view Magic) { return std::string_view(Head).starts_with(Magic); };
  if (Starts("\x89PNG"))
    return "a PNG image";
  if (Starts("\xFF\xD8\xFF"))
    return "a JPEG image";
  if (Starts("GIF8"))
    return "a GIF image";
  // Two letters are a weak sign, but FailLoading asks only after a load has failed, so a wrong
  // guess can change an error text and not reject a readable file.
  if (Starts("BM"))
    return "a BMP image";
  if (Starts("PK\x03\x04"))
    return "a ZIP archive";
  if (Starts("\x1F\x8B"))
    return "gzip data";
  if (Starts("%PDF"))
    return "a PDF document";
  if (Starts("glTF"))
    return "a binary glTF file";
  if (Starts("#VRML"))
    return "a VRML file";
  if (Starts("#X3D"))
    return "an X3D classic file";
  if (Starts("OggS"))
    return "an Ogg file";
  if (Starts("RIFF"))
    return "a RIFF file (WAV, AVI, WebP)";
  // A lone "<" is enough, so XML without a declaration counts, and so does an HTML page stored
  // under a model's name.
  if (Starts("<?xml") || Starts("<"))
    return "an XML document";
  // The brace has to be the very first byte. JSON that begins with a blank gives "", which
  // FailLoading takes as no evidence either way.
  if (Starts("{"))
    return "a JSON document";
  return "";
}

/* The kind of file the name's extension promises, as ContentKind says it, and its name
   for a message ("glTF"); Expected is empty for extensions not known here. */
void ExpectedKind(const std::string &Url, std::string &Expected, std::string &Name)
{
  // Compares a lower-case copy, so "A.PNG" is known too. The whole URL is tested at its end: with
  // a query after the extension no entry matches and nothing is expected.
  std::string Lower = Url;
  for (char &C : Lower)
    C = char(std::tolower(static_cast<unsigned char>(C)));
  struct TExtension {
    const char *Extension, *Kind, *Name;
  };
  // The Kind texts have to equal ContentKind's answers letter for letter, since FailLoading
  // compares the strings. A reworded kind in one place would make every failed load of that type
  // claim the wrong content.
  static const TExtension Extensions[] = {
      {".gltf", "a JSON document", "glTF"},
      {".glb", "a binary glTF file", "binary glTF"},
      {".wrl", "a VRML file", "VRML"},
      {".x3dv", "an X3D classic file", "X3D classic"},
      {".x3d", "an XML document", "X3D"},
      {".dae", "an XML document", "Collada"},
      {".png", "a PNG image", "PNG"},
      {".jpg", "a JPEG image", "JPEG"},
      {".jpeg", "a JPEG image", "JPEG"},
      {".gif", "a GIF image", "GIF"},
      {".zip", "a ZIP archive", "ZIP"},
      {".gz", "gzip data", "gzip"},
      {".x3dz", "gzip data", "gzipped X3D"},
      {".x3dvz", "gzip data", "gzipped X3D classic"},
      {".json", "a JSON document", "JSON"},
      {".ogg", "an Ogg file", "Ogg"},
      {".wav", "a RIFF file (WAV, AVI, WebP)", "WAV"},
  };
  // Name is not cleared with it, so it means something only when Expected comes back non-empty.
  Expected.clear();
  // Needs no break: no name can end with two of these extensions (".x3dv" does not end with
  // ".x3d"), so the order of the entries does not matter.
  for (const TExtension &E : Extensions)
    if (Lower.ends_with(E.Extension)) {
      Expected = E.Kind;
      Name = E.Name;
    }
  // Gzipped files keep the extension of what they hold before ".gz".
  if (Lower.ends_with(".wrl.gz") || Lower.ends_with(".x3dv.gz") || Lower.ends_with(".x3d.gz")) {
    // The ".gz" entry has already set this kind for such a name; what changes is Name, from "gzip"
    // to a wording that says what is inside.
    Expected = "gzip data";
    Name = "gzipped VRML or X3D";
  }
}

/* The first bytes of a local file, or "" (not a local file, or unreadable). */
std::string FileHead(const std::string &Url)
{
  // AbsoluteUri comes first so that a plain relative file name is handled like a URL. For http and
  // https there is no local file, so no second request is made just to word an error.
  const std::string FileName = UriToFilenameSafe(AbsoluteUri(Url));
  if (FileName.empty())
    return "";
  std::FILE *F = std::fopen(FileName.c_str(), "rb");
  if (!F)
    return "";
  // Sixteen bytes are enough for ContentKind, whose longest signatures have five. A longer one
  // added there must still fit in here.
  char Buffer[16];
  const std::size_t N = std::fread(Buffer, 1, sizeof(Buffer), F);
  std::fclose(F);
  // Built with the count, not as a C string, because binary headers may contain zero bytes. A file
  // shorter than the buffer simply gives a shorter string.
  return std::string(Buffer, N);
}

/* Text with each piece that starts with Start and goes to the first End after it (End
   included; to the end of the line when End is empty) replaced by what Format makes of
   the text between them; Format answers false to keep a piece as it is. */
std::string ReplacePieces(const std::string &Text, const std::string &Start, const std::string &End,
                          const std::function<bool(const std::string &Inner, std::string &Result)> &Format)
{
  // From marks how far Text has been copied. Each round copies the gap before a piece, then the
  // replacement or the piece itself. Replacements are not searched again, so one may contain Start
  // without causing a loop. Start must not be empty, or From could stop advancing.
  std::string Result;
  std::size_t From = 0;
  for (;;) {
    const std::size_t P = Text.find(Start, From);
    if (P == std::string::npos)
      break;
    const std::size_t InnerStart = P + Start.size();
    // With an empty End the line break found here stays outside the piece, because PieceEnd adds
    // the size of End, which is zero. Line breaks therefore survive a replacement that runs to the
    // end of the line.
    std::size_t Q = End.empty() ? Text.find('\n', InnerStart) : Text.find(End, InnerStart);
    // A start without its end is no piece: the search stops and the rest of the text is copied
    // unchanged.
    if (Q == std::string::npos && !End.empty())
      break;
    if (Q == std::string::npos)
      Q = Text.size();
    const std::string Inner = Text.substr(InnerStart, Q - InnerStart);
    std::string Replacement;
    const std::size_t PieceEnd = Q + End.size();
    Result.append(Text, From, P - From);
    if (Format(Inner, Replacement))
      Result += Replacement;
    else
      Result.append(Text, P, PieceEnd - P);
    // Continues after the piece even when Format refused it, so a second Start inside a refused
    // piece is not examined.
    From = PieceEnd;
  }
  Result.append(Text, From, std::string::npos);
  return Result;
}

/* Whether S is a class name of the engine's exceptions (EFOpenError). */
bool IsClassName(const std::string &S)
{
  // Keeps ordinary quoted text from being taken for a class: a name with a blank, a dot or a
  // lower-case first letter fails, and UserMessage then leaves that piece as it stands.
  if (S.size() < 2 ||
      S.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") !=
          std::string::npos)
    return false;
  return std::isupper(static_cast<unsigned char>(S[0])) != 0;
}

// Lets a system error such as "No such file or directory" continue a sentence after a colon. Works
// on its own copy.
std::string LowerFirst(std::string S)
{
  if (!S.empty())
    S[0] = char(std::tolower(static_cast<unsigned char>(S[0])));
  return S;
}

} // namespace

// Call it before the command runs; a Fail before that prints its message without the command's
// name.
void SetCommandName(const std::string &Name)
{
  GCommandName = Name;
}

// Rewrites the message in steps whose order matters, as later ones look for wording that earlier
// ones produce. Text without a known pattern passes through, apart from leading blanks and line
// breaks. FailLoading's text comes through twice, the second time inside Fail, so a new pattern
// must leave finished wording alone.
std::string UserMessage(const std::string &Message)
{
  // The engine's descriptions name the exception classes: Exception "EFOpenError":
  std::string M = ReplacePieces(Message, "Exception \"", "\":", [](const std::string &Name, std::string &R) {
    // An empty replacement deletes the class name together with its quotes and colon.
    R.clear();
    return IsClassName(Name);
  });
  // ... and "Error EDownloadError when loading ...".
  M = ReplacePieces(M, "Error E", " when", [](const std::string &Name, std::string &R) {
    // The E belongs to the start text of the search, so Name arrives without it ("DownloadError")
    // and gets it back for the test. The same start keeps "Error when ..." from matching.
    R = "Error when";
    return IsClassName("E" + Name);
  });
  // The line break after a class name is gone with it.
  M = ReplacePieces(M, ": \n", "", [](const std::string &Rest, std::string &R) {
    // Joins the two lines: "a: ", a line break and "b" become "a: b". The steps below rely on it,
    // since they expect the cause directly after the colon and a space.
    R = ": " + Rest;
    return true;
  });
  // Has to follow the removal of the class name, which would otherwise stand between "Error" and
  // "when".
  M = ReplacePieces(M, "Error when downloading \"", "\": ", [](const std::string &Url, std::string &R) {
    R = "cannot download \"" + Url + "\": ";
    return true;
  });
  // cannot download "x": Unable to open file "x": No such file or directory
  M = ReplacePieces(M, "Unable to open file \"", "", [](const std::string &Rest, std::string &R) {
    // Rest is the remainder of the line, from the file name on. If the closing quote, colon and
    // space are missing, the text has another shape and is kept.
    const std::size_t Quote = Rest.find("\": ");
    if (Quote == std::string::npos)
      return false;
    // The 3 skips the quote, colon and space: 'Unable to open file "x": No such file' turns into
    // 'cannot open "x": no such file'.
    R = "cannot open \"" + Rest.substr(0, Quote) + "\": " + LowerFirst(Rest.substr(Quote + 3));
    return true;
  });
  // Drops the outer of two nested causes. 'cannot download "x": cannot open "x": no such file'
  // becomes 'cannot open "x": no such file'. The test on the end of the inner text demands that
  // the second cause follows the first directly; with other words between them both stay. Depends
  // on the two steps above, which create both phrases.
  M = ReplacePieces(M, "cannot download \"", "cannot open \"", [](const std::string &Url, std::string &R) {
    R = "cannot open \"";
    return Url.ends_with("\": ");
  });
  // "Unexpected response status code: 404" becomes "the server answered with status 404".
  M = ReplacePieces(M, "Unexpected response status code: ", "", [](const std::string &Code, std::string &R) {
    R = "the server answered with status " + Code;
    return true;
  });
  // The rest of the line, the JSON library's own exception number and parse position, is dropped.
  M = ReplacePieces(M, "Cannot read glTF: [json.exception.", "", [](const std::string &, std::string &R) {
    R = "not a glTF file: it is not valid JSON";
    return true;
  });
  // Unrecognized file type "" for scene with base URL "file:///x.foo": no format has the
  // file's extension (or MIME type).
  M = ReplacePieces(M, "Unrecognized file type \"", "", [](const std::string &Rest, std::string &R) {
    const std::size_t Quote = Rest.find("\" for scene with base URL \"");
    if (Quote == std::string::npos)
      return false;
    // The type is empty when nothing could be derived from the name; the message then says so
    // instead of showing empty parentheses.
    const std::string Type = Rest.substr(0, Quote);
    R = Type.empty()
            ? "not a model format zelmar reads (its extension names none; zelmar x3d --help lists them)"
            : "not a model format zelmar reads (" + Type + "; zelmar x3d --help lists them)";
    return true;
  });
  // A description that started with a class name.
  const std::size_t First = M.find_first_not_of(" \n");
  // Removing a class name at the start leaves the blank or line break that followed it. A message
  // of nothing but those gives "", because substr with npos as its start would throw.
  return First == std::string::npos ? std::string() : M.substr(First);
}

// Prints one error and returns 1, so a command can end with "return Fail(...)" and hand the result
// on as its exit status. The zip command's "usage: zelmar zip ls FILE" comes out as "zelmar: zip:
// usage: zelmar zip ls FILE".
int Fail(const std::string &Message)
{
  std::string M = UserMessage(Message);
  if (M.starts_with("zelmar "))
    M.erase(0, 7);
  // "render: ..." and "scene play: ..." already say the command.
  if (!GCommandName.empty()) {
    // Looks at the text before the first colon. With the command "scene", the head "scene play"
    // begins with "scene " and gets no second prefix, while "scenery" would, thanks to the space
    // in the test.
    const std::size_t Colon = M.find(':');
    const std::string Head = Colon == std::string::npos ? std::string() : M.substr(0, Colon);
    if (Head != GCommandName && !Head.starts_with(GCommandName + " "))
      M = GCommandName + ": " + M;
  }
  // The message is an argument, not the format, so percent signs in URLs are printed as they are.
  std::fprintf(stderr, "zelmar: %s\n", M.c_str());
  return 1;
}

// Reports that Url could not be loaded, with the reason from E or, where the content contradicts
// the name, with that instead. Like Fail it returns 1.
int FailLoading(const std::string &Url, const std::exception &E)
{
  // The URL is about to be named by 'cannot load "URL": ', so the same URL at the start of the
  // reason is cut off. This works only where the reason spells it exactly like Url.
  std::string Why = UserMessage(ExceptionDescription(E));
  // Named by the prefix already.
  for (const std::string &Named : {"cannot open \"" + Url + "\": ", "cannot download \"" + Url + "\": "})
    if (Why.starts_with(Named))
      Why.erase(0, Named.size());
  // A file whose content is not what its name says: say what it looks like.
  std::string Expected, Name;
  // Speaks of wrong content only if the extension is known, the first bytes are recognized and the
  // two disagree. A PNG named a.glb gives "not a binary glTF file: it starts like a PNG image". A
  // missing, remote or unrecognized file has an empty Kind and keeps the reader's reason.
  ExpectedKind(Url, Expected, Name);
  const std::string Kind = ContentKind(FileHead(Url));
  // One reader takes both classic encodings, whichever the name says (the writers put X3D
  // in a .wrl file too): there the reader's own error tells what is wrong.
  const auto Classic = [](const std::string &K) { return K == "a VRML file" || K == "an X3D classic file"; };
  if (!Expected.empty() && !Kind.empty() && Kind != Expected && !(Classic(Kind) && Classic(Expected)))
    Why = "not a " + Name + " file: it starts like " + Kind;
  return Fail("cannot load \"" + Url + "\": " + Why);
}

namespace {

/* A log target that keeps nothing: the tool shows the texts through OnLog. */
class TDiscardStream : public TStream {
public:
  Int64 Read(void *, Int64) override { return 0; }
  // Claims that all bytes were taken, since a smaller count would look like a failed write to the
  // log.
  Int64 Write(const void *, Int64 Count) override { return Count; }
  Int64 Seek(Int64, TSeekOrigin) override { return 0; }
};

// Writes by length and adds no line break; the text has to bring its own.
void LogToErrorOutput(const std::string &Text)
{
  std::fwrite(Text.data(), 1, Text.size(), stderr);
}

} // namespace

// Sends the log's texts to standard error: the log gets a target that swallows everything, and the
// OnLog handler does the printing. Each call starts the log and adds the handler; only Target is
// kept from one call to the next.
void ShowLogOnErrorOutput()
{
  static TStream *const Target = new TDiscardStream(); // lives as long as the process's log
  StartLog(Target);
  ApplicationProperties().OnLog().Add(TLogEvent::Function(&LogToErrorOutput));
}

namespace {

// Silences PlacedWarning and the progress line, but not Fail. Both look at it for each message, so
// it may be changed after they have been installed.
bool GQuiet = false;

/* Writes each warning to standard error as the application does, after the place in the
   file read that the reader tells. */
void PlacedWarning(const std::string &Category, const std::string &Message)
{
  if (GQuiet)
    return;
  // Fetched while the warning is being handled, because the place belongs to what the reader is
  // doing at this moment. If it is not known, the prefix is empty and the warning appears without
  // a place.
  const TWarningPlace Place = ThreadWarningPlace();
  TZelmarApplicationProperties::WarningToErrorOutputAt(
      Place.Known() ? PlacePrefix(Place.Url, Place.Line, Place.Column) : std::string(), Category,
      UserMessage(Message));
}

/* The download the progress line is about. */
struct TDownloadLine {
  // Active means that Start belongs to a download in progress; Shown means that its line has been
  // printed at least once, and only then does LastShown hold a time.
  bool Active = false, Shown = false;
  std::chrono::steady_clock::time_point Start, LastShown;
};

// Changes unit at ten of the next one, so small values keep their precision: 10239 gives "10239
// B", 10240 gives "10 KB" and 15728640 gives "15.0 MB".
std::string Bytes(Int64 N)
{
  char Text[32];
  if (N < 10 * 1024)
    std::snprintf(Text, sizeof(Text), "%lld B", static_cast<long long>(N));
  else if (N < 10 * 1024 * 1024)
    std::snprintf(Text, sizeof(Text), "%.0f KB", double(N) / 1024);
  else
    std::snprintf(Text, sizeof(Text), "%.1f MB", double(N) / (1024 * 1024));
  return Text;
}

/* A line on standard error for a download that takes more than a second, renewed a few
   times a second (in place on a terminal). */
void ShowProgressLine(const std::string &Url, Int64 Received, Int64 Total, bool Done)
{
  // One state for the whole process, and Url is not compared with the previous one. It fits
  // downloads that follow each other, each closed by a call with Done.
  static TDownloadLine Line;
  using namespace std::chrono;
  const steady_clock::time_point Now = steady_clock::now();
  // The first call of a download starts its clock, and the fresh TDownloadLine clears what the
  // previous one left in Shown.
  if (!Line.Active) {
    Line = TDownloadLine();
    Line.Active = true;
    Line.Start = Now;
  }
  const bool Terminal = isatty(2) != 0;
  // Stays silent while quiet, during the first second, and until 200 ms (terminal) or 1000 ms
  // (pipe or file, where each update adds a line) have passed since the last output. Done skips
  // the time limits so that a visible line gets its ending.
  if (GQuiet || (!Done && (Now - Line.Start < seconds(1) ||
                           (Line.Shown && Now - Line.LastShown < milliseconds(Terminal ? 200 : 1000))))) {
    // Reached with Done only in quiet mode. The state has to be closed there too, or the next
    // download would inherit this one's start time.
    if (Done)
      Line.Active = false;
    return;
  }
  // A download that ended before its line ever appeared leaves no trace, not even "done".
  if (Done && !Line.Shown) {
    Line.Active = false;
    return;
  }
  // A negative Total means the size is unknown and "of ..." is left out. With 524288 of 20971520
  // bytes the line ends in "512 KB of 20.0 MB".
  const std::string Text = "zelmar: downloading " + Url + ": " + Bytes(Received) +
                           (Total >= 0 ? " of " + Bytes(Total) : std::string()) + (Done ? ", done" : "");
  // On a terminal "\r" returns to the start of the line and "\033[K" erases what a longer earlier
  // text left behind; the line break comes only with Done. Elsewhere each update is a line of its
  // own. Both formats must take the same two strings.
  std::fprintf(stderr, Terminal ? "\r%s\033[K%s" : "%s%s\n", Text.c_str(), Terminal && Done ? "\n" : "");
  std::fflush(stderr);
  Line.Shown = true;
  Line.LastShown = Now;
  if (Done)
    Line.Active = false;
}

/* Runs inside libcurl's callbacks: nothing may leave it. */
void DownloadProgress(const std::string &Url, Int64 Received, Int64 Total, bool Done)
{
  // Building the line allocates strings and may throw, and an exception must not unwind through C
  // code. A lost progress line does not affect the download.
  try {
    ShowProgressLine(Url, Received, Total, Done);
  } catch (...) {
  }
}

// Origins in the form Origin returns. The list only grows, duplicates do no harm, and while it is
// empty RefuseOtherHosts refuses every request.
std::vector<std::string> GAllowedOrigins;

/* "http://host:80" of an http or https URL (scheme and host in lower case, the port
   said), or "" for any other URL. */
std::string Origin(const std::string &Url)
{
  // Scheme and host are lowered because URLs treat them without regard to case; otherwise the same
  // host in other capitals would be refused.
  std::string Protocol = UriProtocol(Url);
  for (char &C : Protocol)
    C = char(std::tolower(static_cast<unsigned char>(C)));
  if (Protocol != "http" && Protocol != "https")
    return "";
  const TUriParts Parts = ParseUri(Url, true);
  std::string Host = Parts.Host;
  for (char &C : Host)
    C = char(std::tolower(static_cast<unsigned char>(C)));
  // A port of 0 stands for none given and is replaced by the scheme's default, so an https URL
  // without a port equals one that says 443. Scheme and port are part of the result: permission
  // for http does not extend to https on the same host.
  const unsigned Port = Parts.Port != 0 ? Parts.Port : (Protocol == "https" ? 443 : 80);
  return Protocol + "://" + Host + ":" + std::to_string(Port);
}

/* Downloads go only to the hosts of the URLs the user gave: a local model that names
   a texture or a prototype on some server does not make the tool reach out. */
std::string RefuseOtherHosts(const std::string &Url)
{
  // "" means the request may go ahead, any other text is the reason for refusing. A URL that is
  // neither http nor https has an empty origin, which matches no entry, as AllowDownloadsFrom
  // never stores an empty one.
  const std::string O = Origin(Url);
  for (const std::string &Allowed : GAllowedOrigins)
    if (O == Allowed)
      return "";
  return "not downloaded \"" + UriDisplay(Url) +
         "\": zelmar reads http and https only from the hosts of the URLs given on its command line";
}

} // namespace

// Collects the origins from the command line and installs the filter. Call it before anything is
// read. The filter is installed even when no argument is a URL; then no http or https request is
// let through.
void AllowDownloadsFrom(const TArgs &Args)
{
  for (const std::string &A : Args)
    if (const std::string O = Origin(A); !O.empty())
      GAllowedOrigins.push_back(O);
  HttpRequestFilter = &RefuseOtherHosts;
}

// Only installs the callback. Whether a line appears is decided at each call, from the quiet flag
// and the time elapsed.
void ShowDownloadProgress()
{
  BlockingDownloadProgress = &DownloadProgress;
}

bool Quiet()
{
  return GQuiet;
}

void SetQuiet(bool Value)
{
  GQuiet = Value;
}

void ShowModelWarnings()
{
  // A repeated call must do nothing, or the handler would be added again and warnings could be
  // printed twice.
  static bool Shown = false;
  if (Shown)
    return;
  Shown = true;
  ApplicationProperties().OnWarning().Add(TWarningEvent::Function(&PlacedWarning));
  // The XML reader then tells the place of its warnings too (the classic one always does).
  SetX3DXmlWarningPlaces(true);
}

// Makes the "FILE:LINE:COLUMN: " start of a warning, for example "/tmp/m.x3dv:3:7: ". Local files
// appear by file name, others by their URL for display; if neither gives a text, only "3:7: "
// remains.
std::string PlacePrefix(const std::string &Url, long long Line, long long Column)
{
  const std::string File = UriToFilenameSafe(Url);
  const std::string Text = File.empty() ? UriDisplay(Url) : File;
  return (Text.empty() ? std::string() : Text + ":") + std::to_string(Line) + ":" + std::to_string(Column) +
         ": ";
}

// Reads an option in its joined form, the one NormalizeOptionForms produces for Joined commands.
// "--size=64x64" with the Name "--size" sets Value to "64x64"; "--size=" also succeeds, with an
// empty Value. A bare "--size" gives false. Value is untouched on false, so it can hold a default
// beforehand.
bool OptionValue(const std::string &Arg, const char *Name, std::string &Value)
{
  const std::string Prefix = std::string(Name) + "=";
  // rfind with position 0 tests the start of Arg only. The "=" in Prefix keeps "--then-seconds=2"
  // from being read as "--then".
  if (Arg.rfind(Prefix, 0) != 0)
    return false;
  Value = Arg.substr(Prefix.size());
  return true;
}

} // namespace zelmar::tool
