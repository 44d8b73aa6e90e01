#pragma once
// Primary rays through window pixels for a camera and its projection.

#include <memory>

#include "engine/base/object.h"
#include "engine/math/projection.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TRaysWindow : public TObject {
  ZELMAR_CLASS_NAME(TRaysWindow)
public:
  /* CamUp is made orthogonal to CamDirection (length kept); CamSide = CamDirection x CamUp. */
  TRaysWindow(const TVector3 &ACamPosition, const TVector3 &ACamDirection, const TVector3 &ACamUp);
  /* The descendant for Projection's type; EInternalError for another type. */
  static std::unique_ptr<TRaysWindow> CreateDescendant(const TVector3 &ACamPosition,
                                                       const TVector3 &ACamDirection, const TVector3 &ACamUp,
                                                       const TProjection &Projection);
  /* The ray through the centre of pixel (X, Y), (0, 0) being the left-bottom pixel. */
  virtual void PrimaryRay(Single X, Single Y, Single ScreenWidth, Single ScreenHeight, TVector3 &RayOrigin,
                          TVector3 &RayDirection) = 0;

  TVector3 CamPosition, CamDirection, CamUp, CamSide;
};

class TPerspectiveRaysWindow : public TRaysWindow {
  ZELMAR_CLASS_NAME(TPerspectiveRaysWindow)
public:
  TPerspectiveRaysWindow(const TVector3 &ACamPosition, const TVector3 &ACamDirection, const TVector3 &ACamUp,
                         const TVector2 &APerspectiveAnglesRad);
  void PrimaryRay(Single X, Single Y, Single ScreenWidth, Single ScreenHeight, TVector3 &RayOrigin,
                  TVector3 &RayDirection) override;
  Single WindowWidth, WindowHeight;
  TVector2 PerspectiveAnglesRad;
};

class TOrthographicRaysWindow : public TRaysWindow {
  ZELMAR_CLASS_NAME(TOrthographicRaysWindow)
public:
  TOrthographicRaysWindow(const TVector3 &ACamPosition, const TVector3 &ACamDirection, const TVector3 &ACamUp,
                          const TFloatRectangle &ADimensions);
  void PrimaryRay(Single X, Single Y, Single ScreenWidth, Single ScreenHeight, TVector3 &RayOrigin,
                  TVector3 &RayDirection) override;
  TFloatRectangle Dimensions;
};

class TFrustumRaysWindow : public TRaysWindow {
  ZELMAR_CLASS_NAME(TFrustumRaysWindow)
public:
  TFrustumRaysWindow(const TVector3 &ACamPosition, const TVector3 &ACamDirection, const TVector3 &ACamUp,
                     const TFloatRectangle &ADimensions);
  void PrimaryRay(Single X, Single Y, Single ScreenWidth, Single ScreenHeight, TVector3 &RayOrigin,
                  TVector3 &RayDirection) override;
  TFloatRectangle Dimensions;
};

/* One-shot form: CreateDescendant, its PrimaryRay, then frees it. */
void PrimaryRay(Single X, Single Y, Single ScreenWidth, Single ScreenHeight, const TVector3 &CamPosition,
                const TVector3 &CamDirection, const TVector3 &CamUp, const TProjection &Projection,
                TVector3 &RayOrigin, TVector3 &RayDirection);

} // namespace zelmar
