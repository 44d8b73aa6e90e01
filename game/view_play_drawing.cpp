#include "game/view_play_drawing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/fonts/embedded_fonts.h"
#include "engine/fonts/fonts.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/images/images.h"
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

bool CanvasCanDrawIntoImage()
{
  TRenderContext *R = RenderContext();
  TRectangle Scissor;
  return R && !R->FinalScissor(Scissor);
}

bool MakeLayerImage(TDrawableImage *&Image, Cardinal Width, Cardinal Height)
{
  if (Image && Image->Width() == Width && Image->Height() == Height)
    return false;
  FreeGameImage(Image);
  Image = new TDrawableImage(Width, Height, TRGBImage::StaticClass(), false);
  return true;
}

TVector2Integer CanvasViewportSize()
{
  const TRenderContext *R = RenderContext();
  return R ? TVector2Integer(Integer(R->Viewport().Width), Integer(R->Viewport().Height))
           : TVector2Integer(0, 0);
}

void CanvasBeginDrawingInto(TDrawableImage *Image)
{
  Image->BeginDrawingInto(true);
}

void CanvasEndDrawingInto(TDrawableImage *Image)
{
  Image->EndDrawingInto();
}

void CanvasImagePart(TDrawableImage *Image, const TFloatRectangle &Rect)
{
  Image->SetRotation(0);
  Image->Draw(Rect, Rect);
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

TDrawableImage *MakeWhiteImage(Cardinal Size)
{
  auto Image = std::make_unique<TRGBAlphaImage>(Size, Size);
  std::fill(Image->Pixels(), Image->Pixels() + std::size_t(Size) * Size, TVector4Byte(255, 255, 255, 255));
  return new TDrawableImage(TOwnedOrBorrowed<TEncodedImage>(std::move(Image)), true);
}

Single BallImageSize(Single Radius, Single OutlineWidth)
{
  return 2 * Radius + OutlineWidth + 2;
}

TDrawableImage *MakeBallImage(Single Radius, Single OutlineWidth, const TVector4 &Fill,
                              const TVector4 &Outline, Single Scale)
{
  const Cardinal Size = Cardinal(std::ceil(BallImageSize(Radius, OutlineWidth) * Scale));
  auto Image = std::make_unique<TRGBAlphaImage>(Size, Size);
  TVector4Byte *Out = Image->Pixels();
  const Single Middle = 0.5f * Single(Size), R = Radius * Scale, HalfRing = 0.5f * OutlineWidth * Scale;
  const auto Coverage = [](Single Inside) { return std::clamp(Inside + 0.5f, 0.0f, 1.0f); };
  for (Cardinal Y = 0; Y < Size; ++Y)
    for (Cardinal X = 0; X < Size; ++X) {
      const Single DX = Single(X) + 0.5f - Middle, DY = Single(Y) + 0.5f - Middle;
      const Single D = std::sqrt(DX * DX + DY * DY);
      // The fill within the radius, the ring over it (both with their own alpha).
      const Single FillA = Coverage(R - D) * Fill.W;
      const Single RingA = std::min(Coverage(D - (R - HalfRing)), Coverage(R + HalfRing - D)) * Outline.W;
      const Single A = RingA + FillA * (1 - RingA);
      TVector4 C(0, 0, 0, 0);
      if (A > 0)
        C = (Outline * RingA + Fill * (FillA * (1 - RingA))) / A;
      C.W = A;
      const auto ToByte = [](Single V) { return Byte(std::lround(std::clamp(V, 0.0f, 1.0f) * 255)); };
      Out[Y * Size + X] = TVector4Byte(ToByte(C.X), ToByte(C.Y), ToByte(C.Z), ToByte(C.W));
    }
  return new TDrawableImage(TOwnedOrBorrowed<TEncodedImage>(std::move(Image)), true);
}

// Sprite atlas -----------------------------------------------------------------

class TSpriteAtlas {
public:
  struct TSprite {
    TDrawableImage *Source = nullptr; // drawn alone when not packed
    bool Packed = false;
    Single Width = 0, Height = 0; // of the image alone
    TFloatRectangle Visible;      // in the image's pixels
    TVector2 Position;            // of its bottom-left pixel in the atlas
  };
  std::vector<TSprite> Sprites;
  std::unique_ptr<TDrawableImage> Image;
};

namespace {

/* The atlas width: the packed rows wrap before it. */
constexpr Cardinal AtlasRowWidth = 512;
/* A texture size every GL takes: a larger atlas is not made, its images draw alone. */
constexpr Cardinal AtlasMaxSize = 2048;

/* The pixels that are not transparent, and one more around them (smooth scaling
   mixes that one with them), within the image; empty when all are transparent. */
TFloatRectangle VisibleBounds(const TRGBAlphaImage &I)
{
  const Integer W = Integer(I.Width()), H = Integer(I.Height());
  Integer MinX = W, MinY = H, MaxX = -1, MaxY = -1;
  const TVector4Byte *P = I.Pixels();
  for (Integer Y = 0; Y < H; ++Y)
    for (Integer X = 0; X < W; ++X)
      if (P[Y * W + X].W != 0) {
        MinX = std::min(MinX, X), MaxX = std::max(MaxX, X);
        MinY = std::min(MinY, Y), MaxY = std::max(MaxY, Y);
      }
  if (MaxX < 0)
    return TFloatRectangle::Empty();
  MinX = std::max(0, MinX - 1), MinY = std::max(0, MinY - 1);
  MaxX = std::min(W, MaxX + 2), MaxY = std::min(H, MaxY + 2);
  return FloatRectangle(Single(MinX), Single(MinY), Single(MaxX - MinX), Single(MaxY - MinY));
}

} // namespace

TSpriteAtlas *MakeSpriteAtlas(std::span<TDrawableImage *const> Images)
{
  auto Atlas = std::make_unique<TSpriteAtlas>();
  // Shelves left to right, rows upwards; each image framed by one pixel.
  std::vector<TVector2Integer> Places(Images.size());
  std::vector<const TRGBAlphaImage *> Pictures(Images.size());
  Cardinal X = 0, Y = 0, RowHeight = 0, Width = 0;
  for (std::size_t i = 0; i < Images.size(); ++i) {
    TSpriteAtlas::TSprite Sprite;
    Sprite.Source = Images[i];
    if (Images[i]) {
      Sprite.Width = Single(Images[i]->Width());
      Sprite.Height = Single(Images[i]->Height());
      Pictures[i] = dynamic_cast<const TRGBAlphaImage *>(Images[i]->Image());
    }
    if (const TRGBAlphaImage *P = Pictures[i]; P && P->Depth() == 1 && P->Width() > 0 && P->Height() > 0) {
      const Cardinal W = P->Width() + 2, H = P->Height() + 2;
      if (X > 0 && X + W > AtlasRowWidth) {
        X = 0;
        Y += RowHeight;
        RowHeight = 0;
      }
      Places[i] = TVector2Integer(Integer(X), Integer(Y));
      Sprite.Packed = true;
      Sprite.Visible = VisibleBounds(*P);
      Sprite.Position = TVector2(Single(X + 1), Single(Y + 1));
      X += W;
      Width = std::max(Width, X);
      RowHeight = std::max(RowHeight, H);
    }
    Atlas->Sprites.push_back(Sprite);
  }
  const Cardinal Height = Y + RowHeight;
  if (Width > AtlasMaxSize || Height > AtlasMaxSize)
    for (TSpriteAtlas::TSprite &Sprite : Atlas->Sprites)
      Sprite.Packed = false;
  else if (Width > 0 && Height > 0) {
    auto Packed = std::make_unique<TRGBAlphaImage>(Width, Height);
    TVector4Byte *Out = Packed->Pixels();
    std::fill(Out, Out + std::size_t(Width) * Height, TVector4Byte(0, 0, 0, 0));
    for (std::size_t i = 0; i < Images.size(); ++i) {
      if (!Atlas->Sprites[i].Packed)
        continue;
      const TVector4Byte *In = Pictures[i]->Pixels();
      const std::size_t W = Pictures[i]->Width(), H = Pictures[i]->Height();
      // Rows -1 .. H, each with its first and last pixel once more on either side.
      for (std::size_t Row = 0; Row < H + 2; ++Row) {
        const TVector4Byte *From = In + std::clamp<std::size_t>(Row, 1, H) * W - W;
        TVector4Byte *To = Out + (std::size_t(Places[i].Y) + Row) * Width + std::size_t(Places[i].X);
        To[0] = From[0];
        std::copy(From, From + W, To + 1);
        To[W + 1] = From[W - 1];
      }
    }
    Atlas->Image = std::make_unique<TDrawableImage>(TOwnedOrBorrowed<TEncodedImage>(std::move(Packed)), true);
  }
  return Atlas.release();
}

void FreeSpriteAtlas(TSpriteAtlas *&Atlas)
{
  delete Atlas;
  Atlas = nullptr;
}

bool AtlasSpriteLoaded(const TSpriteAtlas *Atlas, Integer Index)
{
  return Atlas && Index >= 0 && Index < Integer(Atlas->Sprites.size()) &&
         Atlas->Sprites[std::size_t(Index)].Source;
}

void CanvasAtlasImage(TSpriteAtlas *Atlas, Integer Index, Single X, Single Y, Single Width, Single Height,
                      Single Rotation, const TVector4 &Color)
{
  if (!Atlas || Index < 0 || Index >= Integer(Atlas->Sprites.size()))
    return;
  const TSpriteAtlas::TSprite &Sprite = Atlas->Sprites[std::size_t(Index)];
  if (!Sprite.Packed) {
    if (Sprite.Source) {
      SetImageColor(Sprite.Source, Color);
      CanvasImage(Sprite.Source, X, Y, Width, Height, Rotation);
      SetImageColor(Sprite.Source, TVector4(1, 1, 1, 1));
    }
    return;
  }
  const TFloatRectangle &V = Sprite.Visible;
  if (V.IsEmpty() || Width == 0 || Height == 0)
    return;
  // Turned around the middle of the whole rectangle, as the image alone is.
  TDrawableImageQuad Q;
  Q.RotationCenter = TVector2(0.5f * Width + X, 0.5f * Height + Y);
  Q.Rotation = Rotation;
  Q.Color = Color;
  const Single ScaleX = Width / Sprite.Width, ScaleY = Height / Sprite.Height;
  Q.ScreenRect =
      FloatRectangle(X + V.Left * ScaleX, Y + V.Bottom * ScaleY, V.Width * ScaleX, V.Height * ScaleY);
  Q.ImageRect = FloatRectangle(Sprite.Position.X + V.Left, Sprite.Position.Y + V.Bottom, V.Width, V.Height);
  Atlas->Image->DrawQuads(std::span<const TDrawableImageQuad>(&Q, 1));
}

void FreeGameFont()
{
  delete Font;
  Font = nullptr;
}

} // namespace zelmar::game
