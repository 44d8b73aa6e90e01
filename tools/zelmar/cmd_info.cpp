// zelmar info [--log-file=FILE | --log-file FILE]: prints the application
// properties, starts the log and says where it goes.
#include <cstdio>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

int RunInfo(const TArgs &Args)
{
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
  StartLog();
  WriteLog("Info", "Log started");
  std::printf("Log: %s\n\n%s\n", LogOutput().c_str(), app.VersionInformation().c_str());
  std::fflush(stdout);
  const bool started = LogStarted();
  FinalizeLog();
  FinalizeApplicationProperties();
  return started ? 0 : 1;
}

} // namespace zelmar::tool
