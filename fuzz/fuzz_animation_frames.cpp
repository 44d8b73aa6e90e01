// Animation-frames files (XML naming animations of key frames: inline X3D, inline glTF
// JSON or model URLs) read and baked into one X3D graph. Only data: URIs can be read:
// http, https and file are unregistered, so frames naming other files are refused.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/exceptions.h"
#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/files/url_protocols.h"
#include "engine/loaders/animation_frames.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  fuzz::InitializeEngine();
  Limits().MaxImagePixels = QWord(1) << 20;
  for (const char *Protocol : {"http", "https", "file"})
    if (IsRegisteredUrlProtocol(Protocol))
      UnregisterUrlProtocol(Protocol);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  try {
    TReadOnlyMemoryStream Stream(Data, static_cast<Int64>(Size));
    TX3DNodeOwner<TX3DRootNode> Root(LoadAnimFrames(Stream, "fuzz:/models/anim.zelmar-anim-frames", nullptr));
    ZELMAR_FUZZ_CHECK(Root != nullptr);
  } catch (const Exception &) {
  }
  return 0;
}
