#include "engine/fonts/font_screen.h"

#include "engine/images/images.h"

namespace zelmar {

namespace {
QWord DrawCount = 0;
} // namespace

struct TFontScreenResources::TImpl {
  TGrayscaleImage *Atlas = nullptr;
  bool DistanceField = false;
};

TFontScreenResources::TFontScreenResources(TGrayscaleImage &Atlas, bool DistanceField)
    : FImpl(std::make_unique<TImpl>())
{
  FImpl->Atlas = &Atlas;
  FImpl->DistanceField = DistanceField;
}

TFontScreenResources::~TFontScreenResources() = default;

void TFontScreenResources::Draw(const TVector4 &, std::span<const TFloatRectangle>,
                                std::span<const TFloatRectangle>)
{
  ++DrawCount;
}

QWord FontScreenDrawCount()
{
  return DrawCount;
}

} // namespace zelmar
