#include <cstdio>

#include "engine/base/exceptions.h"
#include "engine/base/process_runner.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

/* zelmar run [--] PROGRAM [ARGS...]: runs PROGRAM (found along PATH) with its
   standard output and error captured, then prints the output and its exit status. */
int RunRun(const TArgs &Args)
{
  size_t first = 0;
  if (first < Args.size() && Args[first] == "--")
    ++first;
  if (first >= Args.size())
    return Fail("run: usage: zelmar run -- PROGRAM [ARGS...]");
  const std::vector<std::string> parameters(Args.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                                            Args.end());
  std::string output;
  int status = 0;
  try {
    RunCommandCapture("", Args[first], parameters, output, status);
  } catch (const Exception &e) {
    return Fail("run: " + e.Message());
  }
  std::fwrite(output.data(), 1, output.size(), stdout);
  if (!output.empty() && output.back() != '\n')
    std::printf("\n");
  std::printf("Exit status: %d\n", status);
  return 0;
}

} // namespace zelmar::tool
