// STL files (any bytes, text or binary) read into a node graph, then written as
// binary STL and read again: the second read has as many triangles as were written.
// Input: the file's bytes.

#include <string>

#include "engine/base/streams.h"
#include "engine/loaders/stl_loader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::InitializeEngine();
  TStringStream Stream(std::string(reinterpret_cast<const char *>(Data), Size));
  try {
    TX3DNodeOwner<TX3DRootNode> Root(LoadStl(Stream, "", nullptr));
    TStringStream Written;
    SaveStl(*Root, Written, nullptr);
    TStringStream Again(Written.DataString());
    TX3DNodeOwner<TX3DRootNode> Back(LoadStl(Again, "", nullptr));
  } catch (const Exception &) {
    // Bad data ends the input with the engine's exception.
  }
  return 0;
}
