/*
 * Captures the surroundings of a point as six square views, one for each cube face, into a GL cube
 * map texture, six images in memory, a composite image or a vector of spherical harmonics
 * coefficients. The scene itself is drawn by the caller's Render callback, or collected by it in
 * the case of SHVectorGLCapture, with cameras from CubeMapFaceCamera. The composite capture builds
 * on GLCaptureCubeMapImages. Each capture changes the projection in the shared render context and
 * puts it back when it ends normally.
 */
#include "engine/render/cube_map_capture.h"

#include <cmath>
#include <numbers>

#include "engine/base/exceptions.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/render_context.h"
#include "engine/gl/render_to_texture.h"
#include "engine/gl/texture_upload.h"
#include "engine/math/projection.h"
#include "engine/render/cube_map_sampling.h"
#include "engine/render/shapes_renderer.h"

namespace zelmar {

namespace {

// A 90 degree view with aspect 1 covers exactly one cube face, so six of them meet without gaps or
// overlaps.
constexpr Single CubeMapFieldOfView = Single(std::numbers::pi / 2);

/* Saves the projection matrix on creation and restores it by Restore (not on
   exceptions: a failed capture leaves what it set, as the caller may inspect it). */
struct TSavedProjection {
  // Read when the object is created, so it has to be declared before the capture sets its own
  // projection.
  TMatrix4 Projection = RenderContext()->ProjectionMatrix();
  void Restore() const { RenderContext()->SetProjectionMatrix(Projection); }
};

} // namespace

// Leaves ZNear and ZFar for the caller to fill in. They must agree with Projection, as drawing
// code such as TBackgroundRenderer::Render computes with them.
TRenderCamera CubeMapFaceCamera(TCubeMapSide Side, const TVector3 &CapturePoint, const TMatrix4 &Projection)
{
  const TCubeMapInfo &Info = CubeMapInfo[std::size_t(Side)];
  TRenderCamera C;
  C.Position = CapturePoint;
  C.Direction = Info.Dir;
  C.Up = Info.Up;
  C.Matrix = LookDirMatrix(C.Position, C.Direction, C.Up);
  C.ProjectionMatrix = Projection;
  return C;
}

void GLCaptureCubeMapTexture(Cardinal Texture, Integer Size, const TVector3 &CapturePoint,
                             const TRenderFromViewFunction &Render, Single ProjectionNear,
                             Single ProjectionFar, TGLRenderToTexture &RenderToTexture)
{
  RenderToTexture.BindTarget = GL_TEXTURE_CUBE_MAP;
  const TSavedProjection SavedProjection;
  const TMatrix4 Projection =
      PerspectiveProjectionMatrixRad(CubeMapFieldOfView, 1, ProjectionNear, ProjectionFar);
  RenderContext()->SetProjectionMatrix(Projection);
  const TRectangle SavedViewport = RenderContext()->Viewport();
  RenderContext()->SetViewport(Rectangle(0, 0, Size, Size));
  for (Integer Side = 0; Side < 6; ++Side) {
    // GL numbers its face targets consecutively from positive X, so 3 gives negative Y.
    // TCubeMapSide must keep the same order, because Side also picks the camera.
    RenderToTexture.SetTexture(Texture, Cardinal(GL_TEXTURE_CUBE_MAP_POSITIVE_X + Side));
    RenderToTexture.RenderBegin();
    TRenderCamera Camera = CubeMapFaceCamera(TCubeMapSide(Side), CapturePoint, Projection);
    Camera.ZNear = ProjectionNear;
    Camera.ZFar = ProjectionFar;
    Render(Camera, rtCubeMapEnvironment, TGeneratedViewSettings());
    RenderToTexture.RenderEnd(Side < 5);
  }
  SavedProjection.Restore();
  RenderContext()->SetViewport(SavedViewport);
}

void GLCaptureCubeMapImages(const std::array<TRGBImage *, 6> &Images, const TVector3 &CapturePoint,
                            const TRenderFromViewFunction &Render, Single ProjectionNear,
                            Single ProjectionFar)
{
  // The null test comes before the sizes are read, and the first round tests Images[0] itself, so
  // later rounds can compare with it.
  for (const TRGBImage *Image : Images)
    if (Image == nullptr || Image->Width() != Images[0]->Width() || Image->Height() != Images[0]->Height())
      throw EInternalError("GLCaptureCubeMapImages: six images of one size needed");
  const Integer Width = Integer(Images[0]->Width()), Height = Integer(Images[0]->Height());
  TGLRenderToTexture RenderToTexture(Width, Height);
  RenderToTexture.Attachments = tbNone;
  RenderToTexture.GLContextOpen();
  const TSavedProjection SavedProjection;
  const TMatrix4 Projection =
      PerspectiveProjectionMatrixRad(CubeMapFieldOfView, 1, ProjectionNear, ProjectionFar);
  RenderContext()->SetProjectionMatrix(Projection);
  for (Integer Side = 0; Side < 6; ++Side) {
    RenderToTexture.RenderBegin();
    RenderContext()->SetViewport(Rectangle(0, 0, Width, Height));
    TRenderCamera Camera = CubeMapFaceCamera(TCubeMapSide(Side), CapturePoint, Projection);
    Camera.ZNear = ProjectionNear;
    Camera.ZFar = ProjectionFar;
    Render(Camera, rtCubeMapEnvironment, TGeneratedViewSettings());
    // The pixels must be read before RenderEnd, while this face is still the render target; the
    // next round draws over it.
    const std::unique_ptr<TRGBImage> Read =
        ReadScreenRgbImage(Rectangle(0, 0, Width, Height), RenderToTexture.ReadSource());
    Images[std::size_t(Side)]->Assign(*Read);
    RenderToTexture.RenderEnd(Side < 5);
  }
  SavedProjection.Restore();
}

std::unique_ptr<TCompositeImage> GLCaptureCubeMapComposite(Integer Size, const TVector3 &CapturePoint,
                                                           const TRenderFromViewFunction &Render,
                                                           Single ProjectionNear, Single ProjectionFar)
{
  // Owned keeps the images while Images lends plain pointers to the capture. Owned is moved into
  // the result only after the capture, and frees the images if that throws.
  TCubeMapImages Owned;
  std::array<TRGBImage *, 6> Images{};
  for (std::size_t Side = 0; Side < 6; ++Side) {
    auto Image = std::make_unique<TRGBImage>(Cardinal(Size), Cardinal(Size));
    Images[Side] = Image.get();
    Owned[Side] = std::move(Image);
  }
  GLCaptureCubeMapImages(Images, CapturePoint, Render, ProjectionNear, ProjectionFar);
  auto Result = std::make_unique<TCompositeImage>();
  Result->CompositeType = ctCubeMap;
  Result->Width = Cardinal(Size);
  Result->Height = Cardinal(Size);
  Result->Depth = 1;
  Result->Mipmaps = false;
  Result->MipmapsCount = 1;
  // Six set bits, one for each side.
  Result->SetStoredSides(0x3F);
  Result->AddCubeMapImages(std::move(Owned));
  return Result;
}

void SHVectorGLCapture(std::span<Single> SHVector, const TVector3 &CapturePoint,
                       const TCubeMapRenderEvent &Render, Integer MapScreenX, Integer MapScreenY,
                       Single ScaleColor, TRendererCache &Cache)
{
  if (SHVector.size() > 25)
    throw EInternalError("SHVectorGLCapture: at most 25 coefficients");
  InitializeSHBasisMap();
  TShapesCollector Collector(true);
  TShapesCollector PassCollector(false);
  TShapesRenderer ShapesRenderer;
  TRenderer Renderer(Cache);
  // The faces add to the coefficients, so what the caller left in them has to go first.
  for (Single &Coefficient : SHVector)
    Coefficient = 0;
  const TSavedProjection SavedProjection;
  const TMatrix4 Projection = PerspectiveProjectionMatrixRad(CubeMapFieldOfView, 1, 0.01f, 100);
  RenderContext()->SetProjectionMatrix(Projection);
  for (Integer Side = 0; Side < 6; ++Side) {
    const TCubeMapInfo &Info = CubeMapInfo[std::size_t(Side)];
    // Faces are laid out as tiles from the corner MapScreenX, MapScreenY: ScreenX 1 and ScreenY 0
    // start one CubeMapSize to the right of it.
    const TRectangle Tile = Rectangle(Info.ScreenX * CubeMapSize + MapScreenX,
                                      Info.ScreenY * CubeMapSize + MapScreenY, CubeMapSize, CubeMapSize);
    RenderContext()->SetViewport(Tile);
    TRenderCamera Camera = CubeMapFaceCamera(TCubeMapSide(Side), CapturePoint, Projection);
    Camera.ZNear = 0.01f;
    Camera.ZFar = 100;
    Collector.Clear();
    Render(Collector, Camera);
    Renderer.RenderBegin(Camera, {});
    {
      // Calls RenderEnd when the block is left, also by an exception. The block closes before the
      // pixels are read below.
      struct TRenderEnd {
        TRenderer &Renderer;
        ~TRenderEnd() { Renderer.RenderEnd(); }
      } RenderEnd{Renderer};
      TRenderOnePassParams PassParams;
      PassParams.Init();
      // Opaque shapes go first, so that blended ones mix with a finished picture behind them.
      for (const bool Blending : {false, true}) {
        PassParams.UsingBlending = Blending;
        PassCollector.Clear();
        PassCollector.CollectFrom(Collector, TBooleanSet::Only(Blending), TBooleanSet::Both());
        ShapesRenderer.Render(PassCollector, Renderer, Camera, PassParams);
      }
    }
    const std::unique_ptr<TZelmarImage> Grey = ReadScreenImage(TGrayscaleImage::StaticClass(), Tile, cbBack);
    const Byte *Pixels = Grey->RawPixels();
    for (Integer Pixel = 0; Pixel < CubeMapPixels; ++Pixel) {
      // Maps a byte to the range 0 to ScaleColor: 51 with ScaleColor 2 gives 0.2 * 2 = 0.4.
      const Single Value = Single(Pixels[Pixel]) / 255 * ScaleColor;
      for (std::size_t I = 0; I < SHVector.size(); ++I)
        SHVector[I] += Single(Value * SHBasisMap(Integer(I), TCubeMapSide(Side), Pixel));
    }
  }
  SavedProjection.Restore();
  // Divides once, after all six faces are summed, by the solid angle of the full sphere: a sum of
  // 12.57 ends as about 1.
  const Single FourPi = Single(4 * std::numbers::pi);
  for (Single &Coefficient : SHVector)
    Coefficient /= FourPi;
}

} // namespace zelmar
