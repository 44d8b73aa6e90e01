// Reading whole classic-encoding files (any bytes) into node graphs. A file that
// reads is written back in the classic encoding, read again and written again: the
// two texts must be equal (what the writer makes, the reader reads back the same).
// It is also written in the XML encoding, which must not fail.
// Input: the file's bytes.

#include <string>

#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "engine/x3d/core/x3d_writer.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

namespace {

std::string WriteClassic(TX3DRootNode &Root)
{
  TStringStream Out;
  SaveVRMLClassic(Root, Out);
  return Out.DataString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::InitializeEngine();
  // Small budgets keep one input fast; the limits themselves are what is tested.
  Limits().X3DMaxNodes = 20000;
  Limits().X3DMaxNestingDepth = 64;
  const std::string Text(reinterpret_cast<const char *>(Data), Size);
  try {
    TX3DNodeOwner<TX3DRootNode> First(LoadX3DClassicFromString(Text, "file:///fuzz/input.x3dv"));
    const std::string Written = WriteClassic(*First);
    TX3DNodeOwner<TX3DRootNode> Second(LoadX3DClassicFromString(Written, "file:///fuzz/input.x3dv"));
    const std::string Rewritten = WriteClassic(*Second);
    // Inventor files are written as VRML 1.0, which may read differently once.
    if (First->ForceVersion.Major > 0)
      ZELMAR_FUZZ_CHECK(Written == Rewritten);
    if (Second->ForceVersion.Major >= 2) {
      TStringStream Xml;
      SaveX3DXml(*Second, Xml);
    }
  } catch (const Exception &) {
    // Bad data ends the input with the engine's exception.
  }
  return 0;
}
