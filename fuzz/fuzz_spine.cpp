// Spine and Dragon Bones skeletons (JSON) turned into a node graph, and Spine atlases.
// Input: the first byte picks the reader and the model URL's anchor, the rest is the
// file's bytes. With the high bit set the rest is read as an atlas text; otherwise as a
// skeleton whose folder does not exist (so no atlas is found and no image is read).

#include <string>

#include "engine/base/streams.h"
#include "engine/loaders/spine_atlas.h"
#include "engine/loaders/spine_loader.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::InitializeEngine();
  if (Size < 1)
    return 0;
  static const char *const Urls[] = {
      "file:///nonexistent-fuzz-folder/a.json",
      "file:///nonexistent-fuzz-folder/a.json#skin:red",
      "file:///nonexistent-fuzz-folder/a-pro.json#skin:a,skin:b,atlas:x,colour:y",
      "file:///nonexistent-fuzz-folder/a.json#red",
  };
  const std::string Text(reinterpret_cast<const char *>(Data) + 1, Size - 1);
  try {
    if (Data[0] & 0x80) {
      TSpineAtlas Atlas;
      Atlas.ParseText(Text);
      Atlas.BuildNodes(Urls[0]);
      TSpineTextureInfo Info;
      // A texture handed out belongs to whoever took it (here: this owner).
      TX3DNodeOwner<TImageTextureNode> Taken(Atlas.TextureNodeFor("head", Info));
    } else {
      TStringStream Stream(Text);
      TX3DNodeOwner<TX3DRootNode> Root(LoadSpine(Stream, Urls[Data[0] % 4], nullptr));
    }
  } catch (const Exception &) {
    // Bad data ends the input with the engine's exception.
  }
  return 0;
}
