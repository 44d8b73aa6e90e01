#include "tools/zelmar/commands.h"

#include <cstdio>

namespace zelmar::tool {

const std::vector<TCommand> &Commands()
{
  static const std::vector<TCommand> commands = {
      {"info", "print the application properties and where the log goes", &RunInfo},
      {"run", "run a program (-- PROGRAM ARGS...) and show its captured output and exit status", &RunRun},
      {"url", "combine, resolve, type and read URLs (combine, resolve, mime, tofile, cat, get)", &RunUrl},
      {"gzip", "compress (-c) or decompress (-d) standard input to standard output", &RunGzip},
      {"zip", "list the files of a ZIP archive (ls FILE)", &RunZip},
      {"config", "read (get FILE PATH) and write (set FILE PATH VALUE) XML configuration values", &RunConfig},
      {"design", "load a design and write it back (roundtrip FILE) or its PO entries (po FILE|MASK)",
       &RunDesign},
      {"image", "show (info FILE), convert (convert IN OUT) and resize (resize IN WxH FILTER OUT) images",
       &RunImage},
      {"font", "print text with a font into an image (render FONT SIZE TEXT OUT) and make embedded fonts",
       &RunFont},
      {"gl", "open a rendering context on the display and print its capability report (info)", &RunGl},
  };
  return commands;
}

int Fail(const std::string &Message)
{
  std::fprintf(stderr, "zelmar: %s\n", Message.c_str());
  return 1;
}

} // namespace zelmar::tool
