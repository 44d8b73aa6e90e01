// The viewport's rendering switches on Mesa: BackgroundWireframe draws the background
// as lines (the clear colour shows between them), DynamicBatching and OcclusionCulling
// turn batching and occlusion queries on for every scene of the world for the frame
// (each scene keeps its own switch). Pixel probes and render statistics; with
// ZELMAR_TEST_SCREENSHOT_DIR set, frames are saved there as PNGs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gl/gl_context.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/hidden_gl_window.h"
#include "engine/render/background_fog_components.h"
#include "engine/render/renderable_scene.h"
#include "engine/transform/camera.h"
#include "engine/ui/container.h"
#include "engine/viewport/viewport.h"
#include "engine/x3d/core/x3d_classic_reader.h"
#include "gl/gl_test_support.h"
#include "viewport/viewport_test_support.h"

using namespace zelmar;

namespace viewport_render_switches_gl_test {

constexpr Integer Width = 160, Height = 120;

using zelmar::test::ReadPixel;
using zelmar::test::Rgb;

Integer CountPixels(const std::string &Colour)
{
  std::vector<TVector3Byte> Pixels(std::size_t(Width) * Height);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
  Integer Result = 0;
  for (const TVector3Byte &P : Pixels)
    Result += Rgb(P) == Colour ? 1 : 0;
  return Result;
}

struct TFrame : zelmar::test::TViewportFrame {
  TFrame() : TViewportFrame(Width, Height) {}
};

TEST(ViewportRenderSwitches, BackgroundWireframeShowsTheClearColourBetweenLines)
{
  ZELMAR_REQUIRE_DISPLAY();
  TFrame F;
  auto *Background = new TZelmarBackground(&F.V);
  for (auto Set : {&TZelmarBackground::SetSkyTopColor, &TZelmarBackground::SetSkyEquatorColor,
                   &TZelmarBackground::SetGroundBottomColor, &TZelmarBackground::SetGroundEquatorColor})
    (Background->*Set)(TVector3(1, 0, 0));
  F.V.SetBackground(Background);
  F.Render();
  EXPECT_EQ(CountPixels("255 0 0"), Width * Height) << "a red sky everywhere";
  F.V.SetBackgroundWireframe(true);
  F.Render();
  zelmar::test::SaveFrame("viewport_background_wireframe", Width, Height);
  EXPECT_GT(CountPixels("0 0 0"), Width * Height / 2) << "the clear colour between the lines";
  EXPECT_GT(CountPixels("255 0 0"), 0) << "the lines";
  F.V.SetBackgroundWireframe(false);
  F.Render();
  EXPECT_EQ(CountPixels("255 0 0"), Width * Height) << "filled again";
}

/* A row of Count unit squares (face sets, which batching merges) looking alike. */
std::string Boxes(Integer Count)
{
  std::string Text = "#X3D V4.0 utf8\nPROFILE Interchange\n";
  for (Integer I = 0; I < Count; ++I)
    Text += "Transform { translation " + std::to_string(2 * I - Count) +
            " 0 0 children Shape { appearance Appearance { material UnlitMaterial { } } "
            "geometry IndexedFaceSet { coord Coordinate { point [ -0.5 -0.5 0, 0.5 -0.5 0, 0.5 0.5 0, "
            "-0.5 0.5 0 ] } coordIndex [ 0 1 2 3 -1 ] } } }\n";
  return Text;
}

TEST(ViewportRenderSwitches, BatchingAndCullingReachEveryScene)
{
  ZELMAR_REQUIRE_DISPLAY();
  TFrame F;
  F.V.Camera()->SetWorldView(TVector3(0, 0, 30), TVector3(0, 0, -1), TVector3(0, 1, 0), TVector3(0, 1, 0));
  auto *Scene = new TZelmarScene(&F.V);
  Scene->Load(LoadX3DClassicFromString(Boxes(10), ""), true);
  F.V.Items()->Add(Scene);
  F.Render();
  const Integer Plain = F.V.Statistics().DrawCalls;
  EXPECT_EQ(Plain, 10);
  const Integer WhitePlain = CountPixels("255 255 255");
  EXPECT_GT(WhitePlain, 0);

  F.V.SetDynamicBatching(true);
  F.Render();
  EXPECT_LT(F.V.Statistics().DrawCalls, Plain) << "the boxes merged into fewer draws";
  EXPECT_EQ(CountPixels("255 255 255"), WhitePlain) << "the same picture";
  EXPECT_FALSE(Scene->DynamicBatching()) << "the scene keeps its own switch";
  F.V.SetDynamicBatching(false);

  F.V.SetOcclusionCulling(true);
  F.Render();
  EXPECT_EQ(Scene->OcclusionStatistics().Queries, 10) << "one query per opaque shape";
  EXPECT_FALSE(Scene->OcclusionCulling());
  EXPECT_EQ(CountPixels("255 255 255"), WhitePlain);
}

} // namespace viewport_render_switches_gl_test

namespace viewport_render_switches_gl_test {

/* Two half-transparent unlit squares over each other: blue at z = 1 listed first, red
   at z = 0 after it. */
const char *const TwoSquares =
    "#X3D V4.0 utf8\nPROFILE Interchange\n"
    "Transform { translation 0 0 1 children Shape { appearance Appearance { material UnlitMaterial { "
    "emissiveColor 0 0 1 transparency 0.5 } } geometry IndexedFaceSet { coord Coordinate { point [ -1 -1 0, "
    "1 -1 0, 1 1 0, -1 1 0 ] } coordIndex [ 0 1 2 3 -1 ] } } }\n"
    "Transform { children Shape { appearance Appearance { material UnlitMaterial { emissiveColor 1 0 0 "
    "transparency 0.5 } } geometry IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, "
    "-1 1 0 ] } coordIndex [ 0 1 2 3 -1 ] } } }\n";

/* Nearer (larger Z) first. */
struct TNearerFirst {
  Integer Calls = 0;
  Integer Compare(const TShape &A, const TShape &B)
  {
    ++Calls;
    const Single ZA = const_cast<TShape &>(A).State().Transform().MultPoint(TVector3(0, 0, 0)).Z;
    const Single ZB = const_cast<TShape &>(B).State().Transform().MultPoint(TVector3(0, 0, 0)).Z;
    return ZA > ZB ? -1 : ZA < ZB ? 1 : 0;
  }
};

/* Whether the middle pixel shows blue over red (blue drawn last). */
bool BlueOnTop()
{
  const TVector3Byte P = ReadPixel(Width / 2, Height / 2);
  EXPECT_GT(P.X, 0);
  EXPECT_GT(P.Z, 0);
  return P.Z > P.X;
}

TEST(ViewportRenderSwitches, BlendingSortDecidesWhichSquareIsOnTop)
{
  ZELMAR_REQUIRE_DISPLAY();
  TFrame F;
  TZelmarCamera &Camera = *F.V.Camera();
  Camera.SetProjectionType(ptOrthographic);
  Camera.Orthographic()->SetHeight(4);
  Camera.Orthographic()->SetOrigin(TVector2(0.5f, 0.5f));
  auto *Scene = new TZelmarScene(&F.V);
  Scene->Load(LoadX3DClassicFromString(TwoSquares, ""), true);
  F.V.Items()->Add(Scene);
  // Automatic: an orthographic camera along -Z sorts in 2D, the farther red first.
  EXPECT_EQ(F.V.EffectiveBlendingSort(), sort2D);
  F.Render();
  EXPECT_TRUE(BlueOnTop()) << Rgb(ReadPixel(Width / 2, Height / 2));
  // No sorting: the order of the file, red last.
  F.V.SetBlendingSort(sortNone);
  F.Render();
  EXPECT_FALSE(BlueOnTop()) << Rgb(ReadPixel(Width / 2, Height / 2));
  // A custom order: nearer first, so red last.
  F.V.SetBlendingSort(sortCustom);
  TNearerFirst Order;
  F.V.OnCustomShapeSort = TShapeSortEvent::Method<&TNearerFirst::Compare>(&Order);
  F.Render();
  EXPECT_GT(Order.Calls, 0);
  EXPECT_FALSE(BlueOnTop()) << Rgb(ReadPixel(Width / 2, Height / 2));
  F.V.OnCustomShapeSort = {};
  // Automatic again: a tilted or perspective camera sorts in 3D.
  F.V.SetBlendingSort(sortAuto);
  Camera.SetWorldView(TVector3(0, 0, 10), TVector3(0, 0.1f, -1).Normalize(), TVector3(0, 1, 0),
                      TVector3(0, 1, 0));
  EXPECT_EQ(F.V.EffectiveBlendingSort(), sort3D);
  Camera.SetProjectionType(ptPerspective);
  EXPECT_EQ(F.V.EffectiveBlendingSort(), sort3D);
  EXPECT_EQ(F.V.EffectiveOcclusionSort(), sortNone);
  F.V.SetOcclusionSort(sort3DGround);
  EXPECT_EQ(F.V.EffectiveOcclusionSort(), sort3DGround);
}

} // namespace viewport_render_switches_gl_test
