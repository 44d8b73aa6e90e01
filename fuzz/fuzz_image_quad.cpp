// An image file loaded as a model (LoadImageAsNode): the image read by the reader of
// its extension, the URL anchor's part of it (left, bottom, width, height), the quad
// with its texture coordinates, and a scene made of it.
// Input: a first line "EXTENSION#ANCHOR" (png, ppm, bmp, tga, gif, ...; the anchor may
// be empty), then the image file's bytes.

#include <cmath>
#include <string>
#include <string_view>

#include "engine/base/limits.h"
#include "engine/base/streams.h"
#include "engine/loaders/image_quad.h"
#include "engine/scene/scene_core.h"
#include "engine/x3d/core/x3d_fields_node.h"
#include "engine/x3d/core/x3d_root_node.h"
#include "engine/x3d/fields/x3d_fields_multiple.h"
#include "engine/x3d/nodes/x3d_nodes_rendering.h"
#include "engine/x3d/nodes/x3d_nodes_shape.h"
#include "engine/x3d/nodes/x3d_nodes_texturing.h"
#include "fuzz/fuzz_support.h"

using namespace zelmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size)
{
  static const bool Initialized = [] {
    fuzz::InitializeEngine();
    Limits().MaxImagePixels = QWord(1) << 22; // keep each run small
    return true;
  }();
  (void)Initialized;
  const std::string_view Input(reinterpret_cast<const char *>(Data), Size);
  const std::size_t LineEnd = Input.find('\n');
  if (LineEnd == std::string_view::npos || LineEnd > 200)
    return 0;
  const std::string_view Line = Input.substr(0, LineEnd);
  const std::size_t Hash = Line.find('#');
  const std::string_view Extension = Line.substr(0, Hash);
  if (Extension.empty() || Extension.size() > 5)
    return 0;
  for (const char C : Extension)
    if (!(C >= 'a' && C <= 'z'))
      return 0;
  // A file URL picks the reader by the extension; the file is not there, the stream is read.
  const std::string Url = "file:///zelmar-fuzz-none/input." + std::string(Line);
  TReadOnlyMemoryStream Stream(Data + LineEnd + 1, Int64(Size - LineEnd - 1));
  try {
    TX3DNodeOwner<TX3DRootNode> Root(LoadImageAsNode(Stream, Url, nullptr));
    ZELMAR_FUZZ_CHECK(Root->FdChildren->Count() == 1);
    auto *Shape = dynamic_cast<TShapeNode *>(Root->FdChildren->Items(0));
    ZELMAR_FUZZ_CHECK(Shape);
    auto *Geometry = dynamic_cast<TIndexedTriangleSetNode *>(Shape->Geometry());
    ZELMAR_FUZZ_CHECK(Geometry);
    auto *Coord = dynamic_cast<TCoordinateNode *>(Geometry->Coord());
    auto *TexCoord = dynamic_cast<TTextureCoordinateNode *>(Geometry->TexCoord());
    ZELMAR_FUZZ_CHECK(Coord && TexCoord);
    ZELMAR_FUZZ_CHECK(Coord->FdPoint->Items().Count() == 4 && TexCoord->FdPoint->Items().Count() == 4);
    for (Int64 i = 0; i < 4; ++i) {
      const TVector3 P = Coord->FdPoint->Items()[i];
      const TVector2 T = TexCoord->FdPoint->Items()[i];
      ZELMAR_FUZZ_CHECK(std::isfinite(P.X) && std::isfinite(P.Y) && P.Z == 0);
      ZELMAR_FUZZ_CHECK(std::isfinite(T.X) && std::isfinite(T.Y));
    }
    TZelmarSceneCore Scene(nullptr);
    Scene.Load(Root.release(), true);
    (void)Scene.BoundingBox();
  } catch (const Exception &) {
    // Bad data (an image the reader rejects, an anchor value that is no integer) ends the input.
  }
  return 0;
}
