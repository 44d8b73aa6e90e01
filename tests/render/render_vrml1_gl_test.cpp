// VRML 1.0 and Inventor geometry drawn on Mesa: the primitives through their proxies
// (Cube with a material per face, Sphere and Cone in the current material), an
// IndexedFaceSet with a material per face, and AsciiText with its glyph texture. The
// probes check the colour each part must show.

#include <gtest/gtest.h>

#include <string>

#include "engine/images/images.h"
#include "render_test_pictures.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

// Writes one VRML 1.0 scene to a temporary directory, draws it offscreen in a single frame and
// checks that frame twice. The picture comparison covers the whole image, while the probes name
// the part whose colour is wrong. Scene, image size and probe coordinates belong together: moving
// the camera or a shape shifts the pixels the probes read.
TEST(RenderVRML1, PrimitivesFaceSetsAndTextInTheirMaterials)
{
  if (!HasDisplay())
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  // A Separator restores the state on leaving, so the per-face materials and bindings stay with
  // the Cube and the face set. The orange Material stands outside them and therefore colours the
  // Sphere, the Cone and the text.
  WriteText(Dir.File("scene.wrl"),
            "#VRML V1.0 ascii\n"
            "Separator {\n"
            "  PerspectiveCamera { position 0 0 12 }\n"
            "  Separator {\n"
            "    Translation { translation -4 2 0 }\n"
            "    Material { diffuseColor [ 1 0 0, 0 0 1, 0 1 0, 0 1 0, 0 1 0, 0 1 0 ] }\n"
            "    MaterialBinding { value PER_FACE }\n"
            "    Cube { width 2.5 height 2.5 depth 2.5 }\n"
            "  }\n"
            "  Material { diffuseColor 1 0.5 0 }\n"
            "  Separator { Translation { translation 0 2 0 } Sphere { radius 1.4 } }\n"
            "  Separator { Translation { translation 4 2 0 } Cone { bottomRadius 1.4 height 2.8 } }\n"
            "  Separator {\n"
            "    Translation { translation -5 -3.5 0 }\n"
            "    Material { diffuseColor [ 0 0 1, 1 1 0 ] }\n"
            "    MaterialBinding { value PER_FACE }\n"
            "    Coordinate3 { point [ 0 0 0, 2 0 0, 2 2 0, 0 2 0, 4 0 0, 4 2 0 ] }\n"
            "    IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1, 1, 4, 5, 2, -1 ] }\n"
            "  }\n"
            "  Separator {\n"
            "    Translation { translation 1 -3.5 0 }\n"
            "    FontStyle { size 2.5 }\n"
            "    AsciiText { string \"II\" }\n"
            "  }\n"
            "}\n");
  constexpr Integer Width = 160, Height = 120;
  const std::unique_ptr<TRGBImage> Image = RenderFileOffscreen(Dir.File("scene.wrl"), Width, Height);
  // A failed ASSERT in this helper returns only from the helper, so the probes below still run, as
  // they do when the picture is rewritten.
  ExpectGolden(*Image, "vrml1_geometry");
  struct TProbe {
    const char *What;
    Integer X, Y;
    TVector3Byte Color;
    Integer Tolerance;
  };
  // Coordinates follow from the camera. With the default 45 degree view, 60 pixels span 12 *
  // tan(22.5°) = 4.97 units at z 0, about 12 pixels a unit. The second face is centred at x -2, so
  // its column is 80 - 24 = 56.
  for (const TProbe &P : {
           TProbe{"the Cube's front face: material 0 of six", 26, 32, {255, 0, 0}, 40},
           TProbe{"the Sphere in the current material, lit", 80, 32, {255, 127, 0}, 50},
           TProbe{"the Cone in the current material, lit", 128, 38, {230, 115, 0}, 60},
           TProbe{"the face set's first face: material 0", 30, 88, {0, 0, 255}, 40},
           TProbe{"the face set's second face: material 1", 56, 88, {255, 255, 0}, 40},
           TProbe{"a stroke of the text, in the current material", 96, 88, {242, 122, 1}, 60},
           TProbe{"between the strokes: the background", 80, 60, {26, 26, 26}, 4},
       })
    EXPECT_TRUE(Near(At(*Image, P.X, P.Y), P.Color, P.Tolerance))
        << P.What << " at " << P.X << "," << P.Y << ": " << Show(At(*Image, P.X, P.Y)) << ", expected "
        << Show(P.Color);
}
