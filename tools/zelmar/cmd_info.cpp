// zelmar info [--log-file=FILE | --log-file FILE]: prints the application
// properties, starts the log and says where it goes.
// zelmar info --startup: the libraries in start-up order with their start-up
// steps, and the process-wide registries with their entries, as the running
// engine has them (docs/ARCHITECTURE.md lists the same; a test compares them).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/sound_file.h"
#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/stream_utils.h"
#include "engine/engine_initialization.h"
#include "engine/files/mime_types.h"
#include "engine/files/serializable_components.h"
#include "engine/files/url_protocols.h"
#include "engine/ifc/ifc_json.h"
#include "engine/images/image_formats.h"
#include "engine/script/script_functions.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_node.h"
#include "engine/x3d/core/x3d_nodes_manager.h"
#include "engine/x3d/fields/x3d_fields_manager.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

void PrintRegistry(const char *Name, const std::vector<std::string> &Entries)
{
  std::printf("registry %s: %zu\n", Name, Entries.size());
  for (const std::string &E : Entries)
    std::printf("  %s\n", E.c_str());
}

/* "startup N LIBRARY STEP" per library ("-" for none), then "registry NAME: COUNT"
   per registry, each followed by its entries indented, in registration order. */
int PrintStartup()
{
  const auto Libraries = ZelmarEngineLibraries();
  const auto Steps = ZelmarEngineStartupSteps();
  for (size_t i = 0; i < Libraries.size(); ++i)
    std::printf("startup %zu %s %s\n", i + 1, Libraries[i], *Steps[i] ? Steps[i] : "-");

  std::vector<std::string> E;
  for (const auto &P : RegisteredProtocols().Entries())
    E.push_back(P->Name);
  PrintRegistry("URL protocols", E);
  E.clear();
  for (const auto &M : UriMimeExtensions().Entries())
    E.push_back(M->Extension + " " + M->MimeType);
  PrintRegistry("MIME map", E);
  E.clear();
  for (const auto &F : ImageFormats())
    E.push_back(F->FormatName);
  PrintRegistry("image formats", E);
  E.clear();
  for (const auto &C : SerializableComponentRegistry())
    E.push_back(C->ComponentClass->Name());
  PrintRegistry("design classes", E);
  E.clear();
  for (const auto &F : RegisteredSoundFormats())
    E.push_back(F->MimeType);
  PrintRegistry("sound readers", E);
  E.clear();
  for (const auto &L : FunctionHandlers().Lists())
    E.push_back(L->FunctionClass->Name());
  PrintRegistry("script functions", E);
  E.clear();
  for (const auto &F : X3DFieldsManager().Entries())
    E.push_back(X3DTypeOf(F->FieldClass));
  PrintRegistry("X3D field classes", E);
  E.clear();
  if (const TNodesManager *N = NodesManager())
    for (Integer i = 0; i < N->RegisteredCount(); ++i)
      E.push_back(X3DNodeClassType(N->Registered(i)));
  PrintRegistry("X3D node classes", E);
  E.clear();
  if (const TRegistry<TModelFormat> *Formats = ModelFormats())
    for (const auto &F : *Formats)
      E.push_back(F->MimeTypes.empty() ? std::string() : F->MimeTypes.front());
  PrintRegistry("model formats", E);
  E.clear();
  for (const auto &C : IfcClasses())
    E.push_back(C->TypeName);
  PrintRegistry("IFC classes", E);
  std::fflush(stdout);
  return 0;
}

} // namespace

int RunInfo(const TArgs &Args)
{
  if (Args.size() == 1 && Args[0] == "--startup")
    return PrintStartup();
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string &a = Args[i];
    if (a.rfind("--log-file=", 0) == 0) {
      SetLogFileName(a.substr(11));
    } else if (a == "--log-file") {
      if (i + 1 >= Args.size())
        return Fail("option --log-file needs a file name");
      SetLogFileName(Args[++i]);
    } else {
      return Fail("info: unknown argument \"" + a + "\"");
    }
  }

  TZelmarApplicationProperties &app = ApplicationProperties();
  SetApplicationName("zelmar");
  app.SetCaption("Zelmar engine tool");
  app.SetVersion(ZelmarEngineVersion);
  // Warnings also reach standard error, so a log that cannot start is reported.
  app.OnWarning().Add(TWarningEvent::Method<&TZelmarApplicationProperties::WarningToErrorOutput>(&app));

  std::printf("%s", FormatWithDot("Application name: %s\n"
                                  "Caption: %s\n"
                                  "Version: %s\n"
                                  "Frame-rate limit: %f\n",
                                  {GetApplicationName(), app.Caption(), app.Version(), app.FrameRateLimit()})
                        .c_str());
  std::fflush(stdout);

  WriteLog("Info", "Application properties printed");
  // Standard output carries only what the command prints: without a log file (or
  // ZELMAR_LOG=stdout) the log goes to standard error.
  const char *LogVariable = std::getenv("ZELMAR_LOG");
  const bool ToErrorOutput = LogFileName().empty() && !(LogVariable && std::string(LogVariable) == "stdout");
  if (ToErrorOutput)
    StartLog(&StdErrStream());
  else
    StartLog();
  WriteLog("Info", "Log started");
  std::printf("Log: %s\n\n%s\n", ToErrorOutput ? "<stderr>" : LogOutput().c_str(),
              app.VersionInformation().c_str());
  std::fflush(stdout);
  const bool started = LogStarted();
  FinalizeLog();
  FinalizeApplicationProperties();
  return started ? 0 : 1;
}

} // namespace zelmar::tool
