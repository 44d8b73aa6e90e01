// Sprite sheets (the engine's format and Starling) read and turned into a node graph.
// Input: the first byte picks the format and anchor, the rest is the file's bytes.
// Atlas sizes are given by the document or refused (no image named by the input is read
// from a real file: the sheet's URL lies in a folder that does not exist).

#include <string>

#include "engine/base/streams.h"
#include "engine/loaders/sprite_sheet.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::InitializeEngine();
  if (Size < 1)
    return 0;
  static const char *const Urls[] = {
      "file:///nonexistent-fuzz-folder/a.zelmar-sprite-sheet",
      "file:///nonexistent-fuzz-folder/a.starling-xml",
      "file:///nonexistent-fuzz-folder/a.starling-xml#fps:12,anim-naming:trailing-number",
      "file:///nonexistent-fuzz-folder/a.starling-xml#fps:0.001,anim-naming:x,y:z",
  };
  TStringStream Stream(std::string(reinterpret_cast<const char *>(Data) + 1, Size - 1));
  try {
    TZelmarSpriteSheet Sheet;
    Sheet.Load(Stream, Urls[Data[0] % 4]);
    TX3DNodeOwner<TX3DRootNode> Root(Sheet.ToX3D());
  } catch (const Exception &) {
    // Bad data ends the input with the engine's exception.
  }
  return 0;
}
