// "zelmar render" draws the stencil shadow volumes of every closed primitive: a Box, a
// Sphere, a Cone and a Cylinder above a floor, under a point light that casts shadow
// volumes, each darken the floor below them (their seam vertices, at angle 0 and 2 pi,
// are one vertex for the shadow edges, so the shapes are manifold).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

TEST(RenderShadowVolumes, EveryClosedPrimitiveCasts)
{
  const char *D = std::getenv("DISPLAY");
  if (D == nullptr || *D == '\0')
    GTEST_SKIP() << "no display";
  TTempDir Dir;
  for (const char *Geometry : {"Box { size 1 1 1 }", "Sphere { radius 0.5 }",
                               "Cone { bottomRadius 0.5 height 1 }", "Cylinder { radius 0.5 height 1 }"}) {
    SCOPED_TRACE(Geometry);
    WriteFile(
        Dir.File("shadow.x3dv"),
        std::string("#X3D V3.2 utf8\nPROFILE Interchange\n"
                    "NavigationInfo { headlight FALSE }\n"
                    "Viewpoint { position 0 8 8 orientation 1 0 0 -0.7854 }\n"
                    "PointLight { location 0 6 0 shadowVolumes TRUE shadowVolumesMain TRUE }\n"
                    "Transform { translation 0 -0.1 0 children Shape { appearance Appearance { material "
                    "Material { } } geometry Box { size 20 0.2 20 } } }\n"
                    "Transform { translation 0 1.5 0 children Shape { appearance Appearance { material "
                    "Material { diffuseColor 1 0 0 } } geometry ") +
            Geometry + " } }\n");
    const std::string Out = Dir.File("shadow.png");
    const TProcessResult R = RunProcess(ZelmarToolPath(), {"render", Dir.File("shadow.x3dv"), Out});
    ASSERT_EQ(R.ExitStatus, 0) << R.Error;
    const auto Image = LoadImage(Out);
    const auto *Rgb = dynamic_cast<const TRGBImage *>(Image.get());
    ASSERT_NE(Rgb, nullptr);
    const auto At = [&](Integer X, Integer Y) {
      return Rgb->Pixels()[std::size_t(Y * Integer(Rgb->Width()) + X)];
    };
    // The floor's point below the shape is the middle of the picture; 2 m to its right,
    // the floor is lit.
    const TVector3Byte Shadowed = At(400, 300), Lit = At(560, 300);
    EXPECT_GT(Lit.X, 100) << "lit floor";
    EXPECT_LT(Shadowed.X, Lit.X / 2) << "the shadow below the shape";
  }
}
