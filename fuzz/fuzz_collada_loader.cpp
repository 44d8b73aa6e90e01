// Collada documents (any bytes, read as XML) read into a node graph.
// Input: the file's bytes.

#include <string>

#include "engine/base/streams.h"
#include "engine/loaders/collada_loader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::InitializeEngine();
  TStringStream Stream(std::string(reinterpret_cast<const char *>(Data), Size));
  try {
    TX3DNodeOwner<TX3DRootNode> Root(LoadCollada(Stream, "", nullptr));
  } catch (const Exception &) {
    // Bad data ends the input with the engine's exception.
  }
  return 0;
}
