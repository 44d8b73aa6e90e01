// zelmar gl info [--capabilities=automatic|force-fixed-function|force-modern]
//                [--multi-sampling=N] [--debug] [--verbose] [--display=NAME]
// Opens a rendering context on the display (a small hidden window) and prints the
// capability report, then the lines the engine logged while opening it (the GLX
// line, any retry, and the "Rendering Initialized" summary; the last ten lines).
#include <charconv>
#include <cstdio>
#include <string>

#include "engine/base/application_properties.h"
#include "engine/base/exceptions.h"
#include "engine/base/log.h"
#include "engine/gl/gl_context.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/hidden_gl_window.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

int RunGlInfo(const TArgs &Args)
{
  std::string DisplayName, Value;
  bool Verbose = false;
  Cardinal MultiSampling = 1;
  for (const std::string &a : Args) {
    if (OptionValue(a, "--capabilities", Value))
      TGLFeatures::SetRequestCapabilities(StrToCapabilities(Value));
    else if (OptionValue(a, "--multi-sampling", Value)) {
      int N = -1;
      const auto [End, Error] = std::from_chars(Value.data(), Value.data() + Value.size(), N);
      if (Error != std::errc() || End != Value.data() + Value.size() || N < 0 || N > 64)
        return Fail("gl info: --multi-sampling needs a sample count from 0 to 64");
      MultiSampling = static_cast<Cardinal>(N);
    } else if (OptionValue(a, "--display", Value))
      DisplayName = Value;
    else if (a == "--debug")
      TGLFeatures::SetDebug(true);
    else if (a == "--verbose")
      Verbose = true;
    else
      return Fail("gl info: unknown argument \"" + a + "\"");
  }

  TZelmarApplicationProperties &App = ApplicationProperties();
  App.OnWarning().Add(TWarningEvent::Method<&TZelmarApplicationProperties::WarningToErrorOutput>(&App));
  LogGLInformationVerbose = Verbose;
  {
    TGLContextRequirements Requirements(nullptr);
    Requirements.SetMultiSampling(MultiSampling);
    THiddenGLWindow Window(Requirements);
    std::printf("%s\n", GLInformationString().c_str());
    std::printf("\nContext: %s\n", Requirements.RequestedBufferAttributes().c_str());
    std::printf("\nLog:\n");
    // The log is not started: its remembered lines are what opening the context wrote.
    for (Integer i = RecentLogLineCount() - 1; i >= 0; --i)
      std::printf("%s", RecentLogLine(i).c_str());
    std::fflush(stdout);
  }
  return 0;
}

} // namespace

int RunGl(const TArgs &Args)
{
  if (Args.empty() || Args[0] != "info")
    return Fail("gl: expected \"info\" (see zelmar --help)");
  return RunGlInfo(TArgs(Args.begin() + 1, Args.end()));
}

} // namespace zelmar::tool
