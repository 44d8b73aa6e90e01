#pragma once
// The zelmar tool's subcommands. Each takes the arguments after its own name
// and returns the process exit code.

#include <exception>
#include <string>
#include <vector>

namespace zelmar::tool {

using TArgs = std::vector<std::string>;

/* How a subcommand's parser takes an option's value: "--size 320x240" (separate) or
   "--max-width=N" (joined). The tool accepts both forms for every command and hands
   the command the one it parses (NormalizeOptionForms). */
enum class TOptionForm { Separate, Joined };

struct TCommand {
  const char *Name;
  const char *Summary; // one line for "zelmar --help"
  int (*Run)(const TArgs &Args);
  /* The text "zelmar NAME --help" prints: the forms of the command, what each takes and
     its options; nullptr when the command answers --help itself. */
  const char *Usage;
  /* The options that take a value, separated by spaces ("--size --time"), in the form
     Form; empty when the command has none. */
  const char *ValueOptions = "";
  TOptionForm Form = TOptionForm::Separate;
  /* The options without a value, separated by spaces, when the tool checks the options
     (any other "--name" is refused before the command runs, so that it is never taken
     for a file name); nullptr for a command that checks its options itself. */
  const char *Flags = nullptr;
};

/* Every subcommand, in the order "zelmar --help" lists them. */
const std::vector<TCommand> &Commands();

/* Whether the arguments ask for help: "--help" or "-h" anywhere before a "--". */
bool AsksForHelp(const TArgs &Args);

/* The first "--name" (or "--name=...") among Args, before a "--", that is neither a value
   option nor a flag of Command; "" when there is none or Command checks its own. */
std::string UnknownOption(const TCommand &Command, const TArgs &Args);

/* Args with the value options of Command in the form its parser reads: "--name=value"
   split into "--name" "value", or "--name" "value" joined, for the names in
   Command.ValueOptions. Nothing after a "--" is changed. */
TArgs NormalizeOptionForms(const TCommand &Command, const TArgs &Args);

/* The command running, for the messages of Fail. */
void SetCommandName(const std::string &Name);

/* Message in words for the user: the engine's exception class names taken out, "Unable to
   open file" and HTTP status errors said plainly. */
std::string UserMessage(const std::string &Message);

/* Prints "zelmar: COMMAND: " + UserMessage(Message) to standard error and returns 1
   (COMMAND is not repeated when Message starts with it). */
int Fail(const std::string &Message);

/* Fails with "cannot load "Url": " and what went wrong: readers' messages ("is an invalid
   float") do not all say which file they were reading. A local file whose first bytes are
   not what its extension promises is named for what it looks like ("not a glTF file: it
   starts like a PNG image"). */
int FailLoading(const std::string &Url, const std::exception &E);

/* Whether Arg is "Name=..."; then Value is what follows the "=". */
bool OptionValue(const std::string &Arg, const char *Name, std::string &Value);

/* http and https requests may go only to the hosts (scheme, host and port) of the
   http(s) URLs among Args; any other is refused before it connects, with a message. */
void AllowDownloadsFrom(const TArgs &Args);

/* From now on a synchronous http(s) download that takes more than a second shows a
   progress line on standard error (not with --quiet). */
void ShowDownloadProgress();

/* Whether "--quiet" was given: the model warnings are not shown. */
bool Quiet();
void SetQuiet(bool Value);

/* From now on every warning (of a model being read, its textures, ...) is written to
   standard error as "zelmar: Warning: ...", after its place "FILE:LINE:COLUMN: " when the
   reader tells it; nothing with --quiet. For the commands that load models. */
void ShowModelWarnings();

/* "FILE:LINE:COLUMN: " as compilers write a place (a local file by its name). */
std::string PlacePrefix(const std::string &Url, long long Line, long long Column);

/* From now on every text of the engine's log (lines and warnings) is shown on
   standard error; the log is started when it was not (without a file). */
void ShowLogOnErrorOutput();

// Subcommands, one file each (cmd_<name>.cpp).
int RunInfo(const TArgs &Args);
int RunRun(const TArgs &Args);
int RunUrl(const TArgs &Args);
int RunGzip(const TArgs &Args);
int RunZip(const TArgs &Args);
int RunConfig(const TArgs &Args);
int RunDesign(const TArgs &Args);
/* "zelmar physics FILE [--seconds N]": steps a design's physics headless (cmd_physics.cpp). */
int RunPhysics(const TArgs &Args);
/* "zelmar design [show] FILE": the design's tree (cmd_design_transform.cpp). */
int ShowDesign(const std::string &Url);
int RunImage(const TArgs &Args);
/* "zelmar image draw" (cmd_image_draw.cpp). */
int RunImageDraw(const TArgs &Args);
int RunScript(const TArgs &Args);
int RunGl(const TArgs &Args);
int RunX3D(const TArgs &Args);
/* zelmar x3d nodes [TYPE...] | --all (cmd_x3d_nodes.cpp). */
int RunX3DNodes(const TArgs &Args);
int RunSound(const TArgs &Args);
int RunThemeImages(const TArgs &Args);
int RunUi(const TArgs &Args);
int RunVideo(const TArgs &Args);
int RunWindow(const TArgs &Args);
int RunFont(const TArgs &Args);
int RunIfc(const TArgs &Args);
int RunTiled(const TArgs &Args);
/* "zelmar sprite-sheet pack IMAGES... OUT": an atlas and a sheet (cmd_sprite_sheet.cpp). */
int RunSpriteSheet(const TArgs &Args);
int RunMaterialProperties(const TArgs &Args);
/* "zelmar scene info FILE": a model loaded into a scene (cmd_scene.cpp). */
int RunScene(const TArgs &Args);
/* "zelmar scene arrays FILE [--dump N]": each shape's vertex arrays (cmd_scene_arrays.cpp). */
int RunSceneArrays(const TArgs &Args);
/* "zelmar shader FILE [--shape N] [--check]": generated programs of shapes (cmd_shader.cpp). */
int RunShader(const TArgs &Args);
int RunRender(const TArgs &Args);
/* "zelmar view FILE [--screenshot OUT.png]": a window with a viewport on the model (cmd_view.cpp). */
int RunView(const TArgs &Args);

} // namespace zelmar::tool
