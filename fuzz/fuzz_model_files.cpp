// A model with the files it names, read through LoadNode and shown by a scene: Wavefront
// OBJ with its material libraries, glTF with its buffers and images, X3D and VRML with
// their Inline and EXTERNPROTO files (nested, side by side, USE of Inline), any format
// LoadNode knows. The scene's rebuild applies the budgets of what a graph expands to.
// Input: a first line naming the main file's extension (obj, gltf, wrl, x3d, x3dv,
// ...), then the main file, then files beside it, each after a line "@@file NAME"
// (fuzz/fuzz_files.h).

#include <string>
#include <string_view>

#include "engine/base/limits.h"
#include "engine/loaders/obj_loader.h"
#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_load.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  fuzz::InitializeEngine();
  // Small budgets keep one input fast; the limits themselves are what is tested.
  Limits().X3DMaxNodes = 20000;
  Limits().X3DMaxNestingDepth = 64;
  Limits().X3DMaxInlinedFiles = 64;
  Limits().X3DMaxLoadDepth = 8;
  Limits().X3DMaxNodeInstances = 200000;
  Limits().X3DMaxShapeInstances = 2000;
  Limits().X3DMaxTextGlyphs = 4096;
  Limits().MaxReadToEndSize = Int64(4) * 1024 * 1024;
  Limits().MaxImagePixels = QWord(1) << 22; // the default font atlas is 2048 x 2048
  Limits().TriangulationMaxVertexTests = Int64(1) << 22;
  Limits().CreaseNormalsMaxFacePairs = Int64(1) << 22;
  const std::string_view Input(reinterpret_cast<const char *>(Data), Size);
  const std::size_t LineEnd = Input.find('\n');
  if (LineEnd == std::string_view::npos || LineEnd > 8)
    return 0;
  const std::string Extension(Input.substr(0, LineEnd));
  for (const char C : Extension)
    if (!(C >= 'a' && C <= 'z') && !(C >= '0' && C <= '9') && C != '.')
      return 0;
  const fuzz::TFuzzFiles Files(Input.substr(LineEnd + 1), "input." + Extension);
  try {
    TX3DNodeOwner<TX3DRootNode> Root(LoadNode(fuzz::TFuzzFiles::Url("input." + Extension)));
    TZelmarSceneCore Scene(nullptr);
    Scene.Load(Root.release(), true);
  } catch (const Exception &) {
    // Bad data ends the input with the engine's exception.
  }
  return 0;
}
