#include "game/view_play_drawing.h"

#include <memory>

#include "engine/fonts/embedded_fonts.h"
#include "engine/fonts/fonts.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/math/rectangles.h"

namespace zelmar::game {

namespace {

// The default UI font: the embedded 20-pixel font, scaled to each size asked.
TZelmarFont *Font = nullptr; // freed by FreeGameFont, never by static destruction

TZelmarFont &GameFont()
{
  if (!Font) {
    Font = new TZelmarFont(nullptr);
    Font->Load(&Font_DefaultUi(), false);
  }
  return *Font;
}

} // namespace

void CanvasClear(const TVector4 &Color)
{
  if (TRenderContext *R = RenderContext())
    R->Clear({cbColor}, Color);
}

void CanvasFillRect(Single X, Single Y, Single Width, Single Height, const TVector4 &Color)
{
  DrawRectangle(FloatRectangle(X, Y, Width, Height), Color);
}

void CanvasOutlineRect(Single X, Single Y, Single Width, Single Height, const TVector4 &Color,
                       Single LineWidth)
{
  DrawRectangleOutline(FloatRectangle(X, Y, Width, Height), Color, LineWidth);
}

void CanvasFillCircle(const TVector2 &Center, Single Radius, const TVector4 &Color)
{
  DrawCircle(Center, Radius, Radius, Color, 32);
}

void CanvasOutlineCircle(const TVector2 &Center, Single Radius, const TVector4 &Color, Single LineWidth)
{
  DrawCircleOutline(Center, Radius, Radius, Color, LineWidth, 32);
}

void CanvasLine(const TVector2 &From, const TVector2 &To, const TVector4 &Color, Single LineWidth)
{
  const TVector2 Points[2] = {From, To};
  DrawPrimitive2D(pmLines, std::span<const TVector2>(Points), Color, bsSrcAlpha, bdOneMinusSrcAlpha, false,
                  LineWidth);
}

void CanvasTriangleFan(const std::vector<TVector2> &Points, const TVector4 &Color)
{
  DrawPrimitive2D(pmTriangleFan, std::span<const TVector2>(Points), Color);
}

void CanvasImage(TDrawableImage *Image, Single X, Single Y, Single Width, Single Height, Single Rotation)
{
  if (!Image)
    return;
  Image->SetRotation(Rotation);
  Image->Draw(FloatRectangle(X, Y, Width, Height));
}

void SetImageColor(TDrawableImage *Image, const TVector4 &Color)
{
  if (Image)
    Image->SetColor(Color);
}

Single CanvasMeasureText(const std::string &Text, Single Size)
{
  TZelmarFont &F = GameFont();
  F.SetSize(Size);
  return F.TextWidth(Text);
}

void CanvasPrintText(const std::string &Text, Single X, Single Y, Single Size, const TVector4 &Color)
{
  TZelmarFont &F = GameFont();
  F.SetSize(Size);
  F.Print(X, Y, Color, Text);
}

TDrawableImage *LoadGameImage(const std::string &Url)
{
  return TDrawableImage::CreateFromUrl(Url, true).release();
}

void FreeGameImage(TDrawableImage *&Image)
{
  delete Image;
  Image = nullptr;
}

void FreeGameFont()
{
  delete Font;
  Font = nullptr;
}

} // namespace zelmar::game
