#include <cstdio>
#include <map>
#include <string>

#include "engine/files/uri.h"
#include "engine/ifc/ifc_classes.h"
#include "engine/ifc/ifc_file.h"
#include "engine/ifc/ifc_json.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

const char *const Usage = "usage: zelmar ifc info FILE | zelmar ifc roundtrip IN OUT";

/* The project's name and the entities of the file by IFC type name, in name
   order. Placeholders that the reader replaced by the objects they stood for
   (still pending) are not counted. */
void PrintInfo(const TIfcFile &File)
{
  std::printf("project: %s\n", File.Project() ? File.Project()->Name().c_str() : "(none)");
  std::map<std::string, int> Counts;
  int Total = 0;
  for (Integer I = 0; I < File.ComponentCount(); ++I)
    if (const auto *E = dynamic_cast<const TIfcPersistent *>(File.Components(I)))
      if (E->PendingRef().empty()) {
        ++Counts[E->IfcTypeName()];
        ++Total;
      }
  std::printf("entities: %d\n", Total);
  for (const auto &[Type, Count] : Counts)
    std::printf("%s %d\n", Type.c_str(), Count);
}

} // namespace

/* zelmar ifc info FILE: the project name and the entities by type.
   zelmar ifc roundtrip IN OUT: reads an IFC JSON file and writes it again. */
int RunIfc(const TArgs &Args)
{
  if (Args.size() == 2 && Args[0] == "info") {
    ShowLogOnErrorOutput();
    const auto File = LoadIfcFile(AbsoluteUri(Args[1]));
    PrintInfo(*File);
    return 0;
  }
  if (Args.size() == 3 && Args[0] == "roundtrip") {
    ShowLogOnErrorOutput();
    const auto File = LoadIfcFile(AbsoluteUri(Args[1]));
    if (!File->Project())
      return Fail("the file has no project to write");
    SaveIfcFile(*File, AbsoluteUri(Args[2]));
    return 0;
  }
  return Fail(Usage);
}

} // namespace zelmar::tool
