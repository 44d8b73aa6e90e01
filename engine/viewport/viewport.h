#pragma once
// TZelmarViewport: the UI control that shows a 3D world. It owns the world (Items, a
// TZelmarRootTransform) and a camera inside it, and draws the world's scenes with the
// renderer into its own rectangle: the rectangle is cleared to BackgroundColor, the
// projection comes from the camera and the viewport's size, a headlight follows the
// camera. The first frame places the camera automatically when it was not placed:
// at the first scene's viewpoint, or looking along -Z at the whole world's box.
// The last child that is a TZelmarNavigation moves the camera.
//
// TZelmarRootTransform: the world root a viewport shows.
//
// Main thread only; rendering needs the container's GL context current.

#include "engine/math/projection.h"
#include "engine/render/renderer.h"
#include "engine/transform/camera.h"
#include "engine/transform/root_transform.h"
#include "engine/ui/user_interface.h"

namespace zelmar {

class TZelmarNavigation;
class TZelmarScene;

/* The root of a viewport's world. */
class TZelmarRootTransform : public TZelmarAbstractRootTransform {
  ZELMAR_PUBLISHED(TZelmarRootTransform, TZelmarAbstractRootTransform)
public:
  explicit TZelmarRootTransform(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarRootTransform> &) {}
  /* No triangle is see-through for collisions yet. */
  bool ShapeIsTransparent(TObject *Sender, PTriangle Triangle) override;
};

class TZelmarViewport : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarViewport, TZelmarUserInterface)
public:
  /* Creates the world and a camera in it (the world's main camera). */
  explicit TZelmarViewport(TComponent *AOwner);
  ~TZelmarViewport() override;
  static void PublishProperties(TPropertyBuilder<TZelmarViewport> &) {}

  TZelmarRootTransform *Items() const { return FItems; }
  TZelmarCamera *Camera() const { return FCamera; }
  const TVector4 &BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(const TVector4 &Value) { FBackgroundColor = Value; }
  /* Place the camera automatically before the first frame (true by default); cleared
     once it was placed, so later camera moves are kept. */
  bool AutoCamera() const { return FAutoCamera; }
  void SetAutoCamera(bool Value) { FAutoCamera = Value; }
  /* The last child navigation, nullptr when none. Setting removes the navigation
     children (without freeing them) and inserts Value at the back. */
  TZelmarNavigation *Navigation() const;
  void SetNavigation(TZelmarNavigation *Value);

  /* The world's box (empty when the world is empty). */
  TBox3D ItemsBoundingBox() const;
  /* Places the camera now: the first scene's viewpoint, or a view of the whole box. */
  void AssignDefaultCamera();
  /* The projection of the last frame. */
  const TProjection &Projection() const { return FProjection; }

  void Render() override;
  void GLContextClose() override;
  void Update(Single SecondsPassed, bool &HandleInput) override;

private:
  void ApplyProjection(const TRectangle &Rect);
  TBox3D BoxProvider() { return ItemsBoundingBox(); }

  TZelmarRootTransform *FItems = nullptr;
  TZelmarCamera *FCamera = nullptr;
  TVector4 FBackgroundColor{0.1f, 0.1f, 0.1f, 1};
  bool FAutoCamera = true;
  TProjection FProjection{};
  Int64 FLastVisibleChange = 0;
  std::unique_ptr<TRendererCache> FCache;
};

} // namespace zelmar
