// IFC JSON models read from a string: the reader (tolerant and structural
// errors), the reference resolution and the writer. What the writer makes must
// read again and write the same text.
// Input: the IFC JSON text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/ifc/ifc_file.h"
#include "engine/ifc/ifc_json.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

/* The text written from Text, or empty when reading or writing raised. */
std::string ReadAndWrite(const std::string &Text)
{
  try {
    const std::unique_ptr<TIfcFile> File = ReadIfcJsonText(Text);
    ZELMAR_FUZZ_CHECK(File->Data() == nullptr);
    if (!File->Project())
      return "";
    return WriteIfcJsonText(*File);
  } catch (const EInvalidIfc &) {
    return "";
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  Limits().IfcMaxEntities = 20000;
  Limits().IfcMaxNestingDepth = 100;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  const std::string Text(reinterpret_cast<const char *>(Data), Size);
  const std::string Written = ReadAndWrite(Text);
  if (!Written.empty()) {
    const std::string Again = ReadAndWrite(Written);
    if (Again != Written) {
      std::fprintf(stderr, "written after reading:\n%s\nwritten after reading that:\n%s\n", Written.c_str(),
                   Again.c_str());
      ZELMAR_FUZZ_CHECK(false);
    }
  }
  return 0;
}
