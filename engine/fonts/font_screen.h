#pragma once
// The screen side of the texture font: the atlas as a drawable image (and the
// distance-field shader), drawn in one batched call per colour.

#include <memory>
#include <span>

#include "engine/base/base_types.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TZelmarImage;
class TGrayscaleImage;

class TFontScreenResources {
public:
  /* A drawable image over Atlas (borrowed); with DistanceField the distance-field
     shader (always smooth scaling). Needs the GL context current. */
  TFontScreenResources(TZelmarImage &Atlas, bool DistanceField, bool SmoothScaling = true);
  ~TFontScreenResources();
  TFontScreenResources(const TFontScreenResources &) = delete;
  TFontScreenResources &operator=(const TFontScreenResources &) = delete;

  void SetSmoothScaling(bool Value);
  /* One draw of every quad in Color. */
  void Draw(const TVector4 &Color, std::span<const TFloatRectangle> Dest,
            std::span<const TFloatRectangle> Source);

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

/* Batched draws issued by fonts since the start (benchmarks and tests). */
QWord FontScreenDrawCount();

} // namespace zelmar
