// Cocos2d sprite sheets (property-list XML) read and turned into a node graph.
// Input: the first byte picks the anchor, the rest is the file's bytes. Texture sizes
// are given by the document or refused (no image named by the input is read from a real
// file: the sheet's URL lies in a folder that does not exist).

#include <string>

#include "engine/base/streams.h"
#include "engine/loaders/cocos2d_loader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::InitializeEngine();
  if (Size < 1)
    return 0;
  static const char *const Urls[] = {
      "file:///nonexistent-fuzz-folder/a.plist",
      "file:///nonexistent-fuzz-folder/a.cocos2d-plist#fps:12",
      "file:///nonexistent-fuzz-folder/a.plist#fps:0,x:y",
      "file:///nonexistent-fuzz-folder/a.plist#fps:1e-30",
  };
  TStringStream Stream(std::string(reinterpret_cast<const char *>(Data) + 1, Size - 1));
  try {
    TX3DNodeOwner<TX3DRootNode> Root(LoadCocos2d(Stream, Urls[Data[0] % 4], nullptr));
  } catch (const Exception &) {
    // Bad data ends the input with the engine's exception.
  }
  return 0;
}
