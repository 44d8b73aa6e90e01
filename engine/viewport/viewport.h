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

#include <string>
#include <vector>

#include "engine/math/projection.h"
#include "engine/render/renderer.h"
#include "engine/transform/camera.h"
#include "engine/transform/root_transform.h"
#include "engine/ui/user_interface.h"

namespace zelmar {

class TZelmarNavigation;
class TZelmarExamineNavigation;
class TZelmarWalkNavigation;
class TZelmar2DNavigation;
class TZelmarScene;

enum class TNavigationType : Byte { ntExamine, ntTurntable, ntWalk, ntFly, nt2D, ntNone };

/* The first recognised NavigationInfo type keyword decides ("ANY" is skipped, an
   unknown one is warned about); ntExamine when none is recognised. */
TNavigationType NavigationTypeFromTypes(const std::vector<std::string> &Types);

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
  /* The first scene of the world that exists, nullptr when none. */
  TZelmarScene *FirstScene() const;
  /* What the current Navigation does: ntNone without one or when its inputs are empty. */
  TNavigationType NavigationType() const;

  void Render() override;
  void GLContextClose() override;
  void Update(Single SecondsPassed, bool &HandleInput) override;

protected:
  virtual void ApplyProjection(const TRectangle &Rect);

private:
  TBox3D BoxProvider() { return ItemsBoundingBox(); }

  TZelmarRootTransform *FItems = nullptr;
  TZelmarCamera *FCamera = nullptr;
  TVector4 FBackgroundColor{0.1f, 0.1f, 0.1f, 1};
  bool FAutoCamera = true;
  TProjection FProjection{};
  Int64 FLastVisibleChange = 0;
  std::unique_ptr<TRendererCache> FCache;
};

/* A viewport that chooses, creates and configures its navigation from the first
   scene's bound NavigationInfo (type, avatar size, speed, head bobbing, centre of
   rotation) when AutoNavigation is set. */
class TZelmarAutoNavigationViewport : public TZelmarViewport {
  ZELMAR_PUBLISHED(TZelmarAutoNavigationViewport, TZelmarViewport)
public:
  explicit TZelmarAutoNavigationViewport(TComponent *AOwner) : TZelmarViewport(AOwner) {}
  static void PublishProperties(TPropertyBuilder<TZelmarAutoNavigationViewport> &) {}

  bool AutoNavigation() const { return FAutoNavigation; }
  void SetAutoNavigation(bool Value) { FAutoNavigation = Value; }
  /* Switches to (and configures) the own navigation of that type. */
  void SetNavigationType(TNavigationType Value);
  /* The navigation from the first scene's NavigationInfo, its settings applied to
     the own navigations; without a scene an examine navigation of radius 0.1. */
  void AssignDefaultNavigation();
  /* The scene's navigation settings copied into the own navigations. */
  void ApplyNavigationSettings(const TZelmarScene &Scene);
  TZelmarExamineNavigation *OwnExamineNavigation();
  TZelmarWalkNavigation *OwnWalkNavigation();
  TZelmar2DNavigation *Own2DNavigation();

protected:
  void ApplyProjection(const TRectangle &Rect) override;

private:
  bool FAutoNavigation = false;
  bool FSettingType = false;
  TZelmarExamineNavigation *FOwnExamine = nullptr;
  TZelmarWalkNavigation *FOwnWalk = nullptr;
  TZelmar2DNavigation *FOwn2D = nullptr;
};

} // namespace zelmar
