#include "game/view_play_drawing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/fonts/embedded_fonts.h"
#include "engine/fonts/fonts.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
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
  Image->SetWindowRows(true);
  return true;
}

Cardinal CanvasMaxTextureSize()
{
  const TGLFeatures *F = GLFeatures();
  return F && F->MaxTextureSize > 0 ? Cardinal(F->MaxTextureSize) : 2048;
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

bool CanvasBlitImagePart(TDrawableImage *Image, const TRectangle &Rect)
{
  return Image->BlitToBound(Rect);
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

/* Boxes packed on shelves: left to right, a new row above when the next box would pass
   RowWidth, each row as high as its highest box. */
struct TShelves {
  Integer RowWidth;
  Integer X = 0, Y = 0, RowHeight = 0, Width = 0;
  /* Where a box of W x H goes. */
  TVector2Integer Place(Integer W, Integer H)
  {
    if (X > 0 && X + W > RowWidth) {
      X = 0;
      Y += RowHeight;
      RowHeight = 0;
    }
    const TVector2Integer At(X, Y);
    X += W;
    Width = std::max(Width, X);
    RowHeight = std::max(RowHeight, H);
    return At;
  }
  Integer Height() const { return Y + RowHeight; }
};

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
  TShelves Shelves{Integer(AtlasRowWidth)};
  for (std::size_t i = 0; i < Images.size(); ++i) {
    TSpriteAtlas::TSprite Sprite;
    Sprite.Source = Images[i];
    if (Images[i]) {
      Sprite.Width = Single(Images[i]->Width());
      Sprite.Height = Single(Images[i]->Height());
      Pictures[i] = dynamic_cast<const TRGBAlphaImage *>(Images[i]->Image());
    }
    if (const TRGBAlphaImage *P = Pictures[i]; P && P->Depth() == 1 && P->Width() > 0 && P->Height() > 0) {
      Places[i] = Shelves.Place(Integer(P->Width()) + 2, Integer(P->Height()) + 2);
      Sprite.Packed = true;
      Sprite.Visible = VisibleBounds(*P);
      Sprite.Position = TVector2(Single(Places[i].X + 1), Single(Places[i].Y + 1));
    }
    Atlas->Sprites.push_back(Sprite);
  }
  const Cardinal Width = Cardinal(Shelves.Width), Height = Cardinal(Shelves.Height());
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

// Turned sprite atlas ----------------------------------------------------------

namespace {

/* The side of the blocks TSpriteCover counts in. */
constexpr Integer CoverBlock = 4;
/* The phases of a box's bottom-left pixel within its block, 0 .. 3 on each axis. */
constexpr Integer CoverPhases = CoverBlock * CoverBlock;
/* A row's column of no block. */
constexpr Byte NoBlock = 255;

} // namespace

class TTurnedSpriteAtlas {
public:
  /* One row of a turn's blocks at one phase: the first and last block holding a
     visible pixel, and a run of blocks whose every pixel is opaque (NoBlock: none). */
  struct TBlockRow {
    Byte VisibleFirst = NoBlock, VisibleLast = NoBlock;
    Byte OpaqueFirst = NoBlock, OpaqueLast = NoBlock;
  };
  struct TTurn {
    TVector2Integer Offset;   // of its bottom-left pixel from the sprite's middle
    TVector2Integer Position; // of its bottom-left pixel in the atlas
    TVector2Integer Size;     // empty when all of it is transparent
    // Rows[FirstRow[P] .. FirstRow[P + 1]) its block rows at phase P, from the bottom;
    // none when it is more than 254 blocks wide (it is then never left out).
    std::array<Cardinal, CoverPhases + 1> FirstRow{};
    // Per phase, what of it is drawn where no block of it is covered (RectCount < 0:
    // not known yet): the same for every such draw, so found once.
    mutable std::vector<TTurnedPart> Uncovered;
  };
  Integer AngleCount = 1;
  std::vector<std::vector<TTurn>> Turns; // per image, per angle; empty when not packed
  std::vector<TBlockRow> Rows;
  TVector2Integer White; // a white block of WhiteSize pixels
  std::unique_ptr<TDrawableImage> Image;
};

namespace {

constexpr Integer WhiteSize = 4;
/* Samples per pixel along each axis when turning: a box filter over the pixel. */
constexpr Integer TurnSamples = 2;

/* Premultiplied colours of an image, as floats 0..1, framed by Border transparent
   pixels, so that bilinear reads near the image need no bounds checks. */
struct TPremultiplied {
  static constexpr Integer Border = 2;
  Integer Width = 0, Height = 0; // of the image alone
  Integer Stride = 0, Rows = 0;  // with the frame
  TFloatRectangle Visible;       // the box of the pixels that are not transparent
  std::vector<TVector4> Pixels;
  /* Bilinear at image pixel (U, V), texel centres at +0.5, transparent outside. */
  TVector4 Sample(Single U, Single V) const
  {
    const Single X = U - 0.5f + Border, Y = V - 0.5f + Border;
    if (!(X >= 0 && Y >= 0 && X < Single(Stride - 1) && Y < Single(Rows - 1)))
      return TVector4(0, 0, 0, 0);
    const Integer X0 = Integer(X), Y0 = Integer(Y);
    const Single TX = X - Single(X0), TY = Y - Single(Y0);
    const TVector4 *P = &Pixels[std::size_t(Y0 * Stride + X0)];
    return (P[0] * (1 - TX) + P[1] * TX) * (1 - TY) + (P[Stride] * (1 - TX) + P[Stride + 1] * TX) * TY;
  }
};

TPremultiplied Premultiply(const TRGBAlphaImage &I)
{
  TPremultiplied P;
  P.Width = Integer(I.Width());
  P.Height = Integer(I.Height());
  P.Stride = P.Width + 2 * TPremultiplied::Border;
  P.Rows = P.Height + 2 * TPremultiplied::Border;
  P.Pixels.assign(std::size_t(P.Stride) * std::size_t(P.Rows), TVector4(0, 0, 0, 0));
  const TVector4Byte *In = I.Pixels();
  Integer MinX = P.Width, MinY = P.Height, MaxX = -1, MaxY = -1;
  for (Integer Y = 0; Y < P.Height; ++Y)
    for (Integer X = 0; X < P.Width; ++X) {
      const TVector4Byte &C = In[std::size_t(Y * P.Width + X)];
      if (C.W != 0) {
        MinX = std::min(MinX, X), MaxX = std::max(MaxX, X);
        MinY = std::min(MinY, Y), MaxY = std::max(MaxY, Y);
      }
      const Single A = Single(C.W) / 255;
      P.Pixels[std::size_t((Y + TPremultiplied::Border) * P.Stride + X + TPremultiplied::Border)] =
          TVector4(Single(C.X) / 255 * A, Single(C.Y) / 255 * A, Single(C.Z) / 255 * A, A);
    }
  P.Visible =
      MaxX < 0 ? TFloatRectangle::Empty()
               : FloatRectangle(Single(MinX), Single(MinY), Single(MaxX - MinX + 1), Single(MaxY - MinY + 1));
  return P;
}

/* A picture of one turn: Side x Side pixels, premultiplied bytes, the sprite's middle
   at pixel corner (Side / 2, Side / 2). */
struct TTurnPicture {
  Integer Side = 0;
  std::vector<TVector4Byte> Pixels;
};

/* Source turned by Angle and drawn Size pixels wide and high, filtered over each pixel. */
TTurnPicture TurnPicture(const TPremultiplied &Source, Single Size, Single Angle)
{
  TTurnPicture T;
  const Single Reach = 0.5f * Size * std::numbers::sqrt2_v<Single> + 1;
  const Integer Half = Integer(std::ceil(Reach));
  T.Side = 2 * Half;
  T.Pixels.assign(std::size_t(T.Side) * std::size_t(T.Side), TVector4Byte(0, 0, 0, 0));
  const Single ScaleX = Single(Source.Width) / Size, ScaleY = Single(Source.Height) / Size;
  const Single Cs = std::cos(Angle), Sn = std::sin(Angle);
  // The source pixel of a window offset D from the middle: D turned back by Angle.
  const auto SourceAt = [&](Single DX, Single DY, Single &U, Single &V) {
    U = (DX * Cs + DY * Sn) * ScaleX + 0.5f * Single(Source.Width);
    V = (DY * Cs - DX * Sn) * ScaleY + 0.5f * Single(Source.Height);
  };
  const Single Margin = 1 + std::max(ScaleX, ScaleY);
  const auto ToByte = [](Single V) { return Byte(std::lround(std::clamp(V, 0.0f, 1.0f) * 255)); };
  for (Integer J = 0; J < T.Side; ++J)
    for (Integer I = 0; I < T.Side; ++I) {
      Single U, V;
      SourceAt(Single(I - Half) + 0.5f, Single(J - Half) + 0.5f, U, V);
      const TFloatRectangle &B = Source.Visible;
      if (B.IsEmpty() || U < B.Left - Margin || V < B.Bottom - Margin || U > B.Left + B.Width + Margin ||
          V > B.Bottom + B.Height + Margin)
        continue;
      TVector4 Sum(0, 0, 0, 0);
      for (Integer SJ = 0; SJ < TurnSamples; ++SJ)
        for (Integer SI = 0; SI < TurnSamples; ++SI) {
          SourceAt(Single(I - Half) + (Single(SI) + 0.5f) / TurnSamples,
                   Single(J - Half) + (Single(SJ) + 0.5f) / TurnSamples, U, V);
          Sum += Source.Sample(U, V);
        }
      Sum /= Single(TurnSamples * TurnSamples);
      T.Pixels[std::size_t(J * T.Side + I)] =
          TVector4Byte(ToByte(Sum.X), ToByte(Sum.Y), ToByte(Sum.Z), ToByte(Sum.W));
    }
  return T;
}

/* T turned a quarter counter-clockwise around its middle. */
TTurnPicture QuarterTurned(const TTurnPicture &T)
{
  TTurnPicture R;
  R.Side = T.Side;
  R.Pixels.resize(T.Pixels.size());
  const std::size_t Side = std::size_t(T.Side);
  for (std::size_t J = 0; J < Side; ++J)
    for (std::size_t I = 0; I < Side; ++I)
      R.Pixels[I * Side + (Side - 1 - J)] = T.Pixels[J * Side + I];
  return R;
}

/* The box of the pixels that are not transparent; empty size when none is. */
void OpaqueBox(const TTurnPicture &T, TVector2Integer &Min, TVector2Integer &Size)
{
  Integer MinX = T.Side, MinY = T.Side, MaxX = -1, MaxY = -1;
  for (Integer Y = 0; Y < T.Side; ++Y)
    for (Integer X = 0; X < T.Side; ++X)
      if (T.Pixels[std::size_t(Y * T.Side + X)].W != 0) {
        MinX = std::min(MinX, X), MaxX = std::max(MaxX, X);
        MinY = std::min(MinY, Y), MaxY = std::max(MaxY, Y);
      }
  if (MaxX < 0) {
    Min = Size = TVector2Integer(0, 0);
    return;
  }
  Min = TVector2Integer(MinX, MinY);
  Size = TVector2Integer(MaxX - MinX + 1, MaxY - MinY + 1);
}

/* The block rows of a turn whose pixels are Picture's Min .. Min + Turn.Size, at every
   phase. */
void TurnBlockRows(const TTurnPicture &Picture, const TVector2Integer &Min, TTurnedSpriteAtlas::TTurn &Turn,
                   std::vector<TTurnedSpriteAtlas::TBlockRow> &Rows)
{
  const Integer W = Turn.Size.X, H = Turn.Size.Y;
  std::fill(Turn.FirstRow.begin(), Turn.FirstRow.end(), Cardinal(Rows.size()));
  if ((W + 2 * CoverBlock) / CoverBlock >= NoBlock)
    return;
  const auto Alpha = [&](Integer X, Integer Y) {
    return Picture.Pixels[std::size_t((Min.Y + Y) * Picture.Side + Min.X + X)].W;
  };
  // Per pixel row and block column at one horizontal phase: whether some pixel of the
  // block's row is visible, whether all are opaque; then per block, over its rows.
  std::vector<Byte> Visible, Opaque;
  std::array<std::vector<TTurnedSpriteAtlas::TBlockRow>, CoverPhases> ByPhase;
  for (Integer PX = 0; PX < CoverBlock; ++PX) {
    const Integer Columns = (PX + W + CoverBlock - 1) / CoverBlock;
    Visible.assign(std::size_t(Columns * H), 0);
    Opaque.assign(std::size_t(Columns * H), 1);
    for (Integer Y = 0; Y < H; ++Y)
      for (Integer BX = 0; BX < Columns; ++BX)
        for (Integer X = BX * CoverBlock - PX; X < (BX + 1) * CoverBlock - PX; ++X) {
          const Byte A = X >= 0 && X < W ? Alpha(X, Y) : 0;
          Visible[std::size_t(Y * Columns + BX)] |= Byte(A != 0);
          Opaque[std::size_t(Y * Columns + BX)] &= Byte(A == 255);
        }
    for (Integer PY = 0; PY < CoverBlock; ++PY) {
      const Integer RowCount = (PY + H + CoverBlock - 1) / CoverBlock;
      std::vector<TTurnedSpriteAtlas::TBlockRow> &Out = ByPhase[std::size_t(PY * CoverBlock + PX)];
      for (Integer BY = 0; BY < RowCount; ++BY) {
        TTurnedSpriteAtlas::TBlockRow Row;
        // The longest run of opaque blocks.
        Integer RunStart = 0, BestLength = 0;
        for (Integer BX = 0; BX < Columns; ++BX) {
          bool V = false, O = true;
          for (Integer Y = BY * CoverBlock - PY; Y < (BY + 1) * CoverBlock - PY; ++Y) {
            const bool Inside = Y >= 0 && Y < H;
            V = V || (Inside && Visible[std::size_t(Y * Columns + BX)]);
            O = O && Inside && Opaque[std::size_t(Y * Columns + BX)];
          }
          if (V) {
            if (Row.VisibleFirst == NoBlock)
              Row.VisibleFirst = Byte(BX);
            Row.VisibleLast = Byte(BX);
          }
          if (!O)
            RunStart = BX + 1;
          else if (BX - RunStart + 1 > BestLength) {
            BestLength = BX - RunStart + 1;
            Row.OpaqueFirst = Byte(RunStart), Row.OpaqueLast = Byte(BX);
          }
        }
        Out.push_back(Row);
      }
    }
  }
  for (Integer P = 0; P < CoverPhases; ++P) {
    Turn.FirstRow[std::size_t(P)] = Cardinal(Rows.size());
    Rows.insert(Rows.end(), ByPhase[std::size_t(P)].begin(), ByPhase[std::size_t(P)].end());
  }
  Turn.FirstRow[CoverPhases] = Cardinal(Rows.size());
}

} // namespace

TTurnedSpriteAtlas *MakeTurnedSpriteAtlas(std::span<TDrawableImage *const> Images,
                                          std::span<const Single> Sizes, Integer AngleCount,
                                          Cardinal MaxTextureSize)
{
  if (AngleCount < 1 || Sizes.size() < Images.size() || MaxTextureSize < Cardinal(WhiteSize))
    return nullptr;
  auto Atlas = std::make_unique<TTurnedSpriteAtlas>();
  Atlas->AngleCount = AngleCount;
  Atlas->Turns.resize(Images.size());
  // Turned first, then packed on shelves left to right, rows upwards, a transparent
  // pixel between neighbours; the white block first.
  struct TPlaced {
    TTurnPicture Picture;
    TVector2Integer Min;
    TTurnedSpriteAtlas::TTurn *Turn;
  };
  std::vector<TPlaced> Placed;
  const Integer RowWidth = Integer(std::min<Cardinal>(MaxTextureSize, 2048));
  // At most 32 MB of pixels (about twice the canvas scale of 1): a larger fit draws
  // the images turned by the GL instead. Given up as soon as the rows pass it.
  const Integer MaxHeight = Integer(std::min<Cardinal>(MaxTextureSize, 4096));
  TShelves Shelves{RowWidth};
  Shelves.Place(WhiteSize + 1, WhiteSize + 1);
  Atlas->White = TVector2Integer(0, 0);
  for (std::size_t i = 0; i < Images.size(); ++i) {
    const auto *Picture = Images[i] ? dynamic_cast<const TRGBAlphaImage *>(Images[i]->Image()) : nullptr;
    if (!Picture || Picture->Depth() != 1 || Picture->Width() == 0 || Picture->Height() == 0 ||
        !(Sizes[i] > 0 && Sizes[i] < 4096))
      continue;
    const TPremultiplied Source = Premultiply(*Picture);
    Atlas->Turns[i].resize(std::size_t(AngleCount));
    // A square image turned a quarter more is the picture a quarter less turned, its
    // pixels turned (the filter is as symmetric as the pixel grid): a quarter of the work.
    const Integer Quarter =
        AngleCount % 4 == 0 && Source.Width == Source.Height ? AngleCount / 4 : AngleCount;
    std::vector<TTurnPicture> Pictures(static_cast<std::size_t>(AngleCount));
    for (Integer A = 0; A < AngleCount; ++A)
      Pictures[std::size_t(A)] =
          A < Quarter
              ? TurnPicture(Source, Sizes[i], 2 * std::numbers::pi_v<Single> * Single(A) / Single(AngleCount))
              : QuarterTurned(Pictures[std::size_t(A - Quarter)]);
    for (Integer A = 0; A < AngleCount; ++A) {
      TPlaced P{std::move(Pictures[std::size_t(A)]), {}, &Atlas->Turns[i][std::size_t(A)]};
      TVector2Integer Size;
      OpaqueBox(P.Picture, P.Min, Size);
      const Integer Half = P.Picture.Side / 2;
      P.Turn->Offset = TVector2Integer(P.Min.X - Half, P.Min.Y - Half);
      P.Turn->Size = Size;
      if (Size.X == 0)
        continue;
      if (Size.X + 1 > RowWidth)
        return nullptr;
      P.Turn->Position = Shelves.Place(Size.X + 1, Size.Y + 1);
      if (Shelves.Height() > MaxHeight)
        return nullptr;
      TurnBlockRows(P.Picture, P.Min, *P.Turn, Atlas->Rows);
      Placed.push_back(std::move(P));
    }
  }
  const Integer Width = Shelves.Width, Height = Shelves.Height();
  if (Placed.empty() || Height > MaxHeight || Width > RowWidth)
    return nullptr;
  auto Packed = std::make_unique<TRGBAlphaImage>(Cardinal(Width), Cardinal(Height));
  TVector4Byte *Out = Packed->Pixels();
  std::fill(Out, Out + std::size_t(Width) * std::size_t(Height), TVector4Byte(0, 0, 0, 0));
  for (Integer WY = 0; WY < WhiteSize; ++WY)
    std::fill(Out + std::size_t(WY * Width), Out + std::size_t(WY * Width + WhiteSize),
              TVector4Byte(255, 255, 255, 255));
  for (const TPlaced &P : Placed)
    for (Integer Row = 0; Row < P.Turn->Size.Y; ++Row) {
      const TVector4Byte *From = &P.Picture.Pixels[std::size_t((P.Min.Y + Row) * P.Picture.Side + P.Min.X)];
      std::copy(From, From + P.Turn->Size.X,
                Out + std::size_t((P.Turn->Position.Y + Row) * Width + P.Turn->Position.X));
    }
  Atlas->Image = std::make_unique<TDrawableImage>(TOwnedOrBorrowed<TEncodedImage>(std::move(Packed)), false);
  Atlas->Image->SetBlendingSourceFactor(bsOne);
  return Atlas.release();
}

void FreeTurnedSpriteAtlas(TTurnedSpriteAtlas *&Atlas)
{
  delete Atlas;
  Atlas = nullptr;
}

bool TurnedSpriteLoaded(const TTurnedSpriteAtlas *Atlas, Integer Index)
{
  return Atlas && Index >= 0 && Index < Integer(Atlas->Turns.size()) &&
         !Atlas->Turns[std::size_t(Index)].empty();
}

TVector2Integer TurnedAtlasSize(const TTurnedSpriteAtlas *Atlas)
{
  return Atlas ? TVector2Integer(Integer(Atlas->Image->Width()), Integer(Atlas->Image->Height()))
               : TVector2Integer(0, 0);
}

namespace {

/* Color premultiplied by its alpha, as the atlas's blending takes it. */
TVector4 Premultiplied(const TVector4 &C)
{
  return TVector4(C.X * C.W, C.Y * C.W, C.Z * C.W, C.W);
}

/* The turn CanvasTurnedAtlasImage draws, null when nothing; Left, Bottom its box's
   bottom-left pixel. */
const TTurnedSpriteAtlas::TTurn *DrawnTurn(const TTurnedSpriteAtlas *Atlas, Integer Index, Single CenterX,
                                           Single CenterY, Single Rotation, Integer &Left, Integer &Bottom)
{
  if (!TurnedSpriteLoaded(Atlas, Index) || !std::isfinite(CenterX) || !std::isfinite(CenterY) ||
      std::abs(CenterX) > 1e7f || std::abs(CenterY) > 1e7f)
    return nullptr;
  // The nearest angle of the atlas, the turn counted in steps modulo a whole turn.
  const Single Steps =
      std::isfinite(Rotation) ? Rotation * Single(Atlas->AngleCount) / (2 * std::numbers::pi_v<Single>) : 0;
  const double Nearest = std::nearbyint(double(Steps));
  const double Turn = std::fmod(Nearest, double(Atlas->AngleCount));
  const Integer A = Integer(Turn < 0 ? Turn + Atlas->AngleCount : Turn) % Atlas->AngleCount;
  const TTurnedSpriteAtlas::TTurn &T = Atlas->Turns[std::size_t(Index)][std::size_t(A)];
  if (T.Size.X == 0)
    return nullptr;
  Left = Integer(std::nearbyint(CenterX)) + T.Offset.X;
  Bottom = Integer(std::nearbyint(CenterY)) + T.Offset.Y;
  return &T;
}

/* V modulo CoverBlock, 0 .. CoverBlock - 1, and the block it is in. */
Integer BlockPhase(Integer V, Integer &Block)
{
  const Integer Phase = (V % CoverBlock + CoverBlock) % CoverBlock;
  Block = (V - Phase) / CoverBlock;
  return Phase;
}

} // namespace

void TSpriteCover::Reset(Integer Width, Integer Height)
{
  FColumns = (std::max(Width, 0) + CoverBlock - 1) / CoverBlock;
  FRows = (std::max(Height, 0) + CoverBlock - 1) / CoverBlock;
  FWords = (FColumns + 63) / 64;
  FBits.assign(std::size_t(FWords) * std::size_t(FRows), 0);
}

bool TSpriteCover::Covered(Integer Row, Integer First, Integer Last) const
{
  if (Row < 0 || Row >= FRows)
    return true;
  First = std::max(First, 0), Last = std::min(Last, FColumns - 1);
  const QWord *Bits = &FBits[std::size_t(Row) * std::size_t(FWords)];
  for (Integer C = First; C <= Last;) {
    // The bits C .. (the end of its word or Last) all set.
    const Integer Word = C / 64, From = C % 64, To = std::min(Last, Word * 64 + 63) % 64;
    const QWord Mask = (To == 63 ? ~QWord(0) : (QWord(1) << (To + 1)) - 1) & ~((QWord(1) << From) - 1);
    if ((Bits[Word] & Mask) != Mask)
      return false;
    C = Word * 64 + 64;
  }
  return true;
}

QWord TSpriteCover::CoveredBits(Integer Row, Integer First) const
{
  if (Row < 0 || Row >= FRows)
    return ~QWord(0);
  const QWord *Bits = &FBits[std::size_t(Row) * std::size_t(FWords)];
  // Word W of the row, columns outside the viewport all covered.
  const auto Word = [&](Integer W) {
    if (W < 0 || W >= FWords)
      return ~QWord(0);
    const Integer Inside = FColumns - W * 64;
    return Inside >= 64 ? Bits[W] : Bits[W] | ~((QWord(1) << Inside) - 1);
  };
  const Integer Shift = ((First % 64) + 64) % 64, W = (First - Shift) / 64;
  return Shift == 0 ? Word(W) : (Word(W) >> Shift) | (Word(W + 1) << (64 - Shift));
}

void TSpriteCover::Cover(Integer Row, Integer First, Integer Last)
{
  if (Row < 0 || Row >= FRows)
    return;
  First = std::max(First, 0), Last = std::min(Last, FColumns - 1);
  QWord *Bits = &FBits[std::size_t(Row) * std::size_t(FWords)];
  for (Integer C = First; C <= Last;) {
    const Integer Word = C / 64, From = C % 64, To = std::min(Last, Word * 64 + 63) % 64;
    Bits[Word] |= (To == 63 ? ~QWord(0) : (QWord(1) << (To + 1)) - 1) & ~((QWord(1) << From) - 1);
    C = Word * 64 + 64;
  }
}

namespace {

/* What a rectangle of H x W blocks costs to draw, in blocks shaded: its blocks, those
   along the diagonal that both triangles shade, and the set-up of two triangles. */
Integer RectangleCost(Integer H, Integer W)
{
  return H * W + H + W + 4;
}

/* The lowest and highest bit of Mask (not 0). */
void BitSpan(QWord Mask, Integer &Low, Integer &High)
{
  Low = std::countr_zero(Mask);
  High = 63 - std::countl_zero(Mask);
}

/* Bands of Lines (masks of the blocks that show along each line), consecutive lines
   joined while that costs less than a band of its own, at most MaxRects: Band[i] is
   lines First .. Last, blocks Low .. High. The cost is returned. */
struct TBand {
  Integer First, Last, Low, High;
};
Integer Bands(const QWord *Lines, Integer Count, TBand *Band, Integer &BandCount)
{
  BandCount = 0;
  Integer Cost = 0, LastCost = 0; // LastCost: the last band's
  for (Integer L = 0; L < Count; ++L) {
    if (Lines[L] == 0)
      continue;
    Integer Low, High;
    BitSpan(Lines[L], Low, High);
    const Integer LineCost = RectangleCost(1, High - Low + 1);
    if (BandCount > 0) {
      TBand &B = Band[BandCount - 1];
      const Integer JoinedLow = std::min(Low, B.Low), JoinedHigh = std::max(High, B.High);
      const Integer Joined = RectangleCost(L - B.First + 1, JoinedHigh - JoinedLow + 1);
      if (Joined <= LastCost + LineCost || BandCount == TTurnedPart::MaxRects) {
        Cost += Joined - LastCost;
        LastCost = Joined;
        B.Last = L, B.Low = JoinedLow, B.High = JoinedHigh;
        continue;
      }
    }
    Band[BandCount++] = {L, L, Low, High};
    Cost += LineCost;
    LastCost = LineCost;
  }
  return Cost;
}

} // namespace

void CanvasFillRectShown(Single X, Single Y, Single Width, Single Height, const TVector4 &Color,
                         const TSpriteCover &Cover)
{
  // The pixels the rectangle fills: those whose middle is inside it.
  constexpr Integer MaxLines = 64;
  const Single Bound = 1e7f;
  if (!(Color.W >= 1) || !(Width > 0 && Height > 0) || !(std::abs(X) < Bound && std::abs(Y) < Bound) ||
      !(Width < Bound && Height < Bound)) {
    CanvasFillRect(X, Y, Width, Height, Color);
    return;
  }
  const Integer Left = Integer(std::ceil(X - 0.5f)), Right = Integer(std::ceil(X + Width - 0.5f)) - 1;
  const Integer Bottom = Integer(std::ceil(Y - 0.5f)), Top = Integer(std::ceil(Y + Height - 0.5f)) - 1;
  Integer Column, Row, LastColumn, LastRow;
  BlockPhase(Left, Column), BlockPhase(Bottom, Row), BlockPhase(Right, LastColumn), BlockPhase(Top, LastRow);
  const Integer Columns = LastColumn - Column + 1, Rows = LastRow - Row + 1;
  if (Right < Left || Top < Bottom || Columns > MaxLines || Rows > MaxLines) {
    CanvasFillRect(X, Y, Width, Height, Color);
    return;
  }
  QWord ByRow[MaxLines], ByColumn[MaxLines] = {};
  const QWord All = Columns == 64 ? ~QWord(0) : (QWord(1) << Columns) - 1;
  for (Integer R = 0; R < Rows; ++R) {
    ByRow[R] = All & ~Cover.CoveredBits(Row + R, Column);
    for (QWord M = ByRow[R]; M != 0; M &= M - 1)
      ByColumn[std::countr_zero(M)] |= QWord(1) << R;
  }
  TBand RowBands[TTurnedPart::MaxRects], ColumnBands[TTurnedPart::MaxRects];
  Integer RowCount, ColumnCount;
  const bool AlongRows =
      Bands(ByRow, Rows, RowBands, RowCount) <= Bands(ByColumn, Columns, ColumnBands, ColumnCount);
  const Integer Count = AlongRows ? RowCount : ColumnCount;
  for (Integer i = 0; i < Count; ++i) {
    const TBand &B = AlongRows ? RowBands[i] : ColumnBands[i];
    const Integer C0 = Column + (AlongRows ? B.Low : B.First), C1 = Column + (AlongRows ? B.High : B.Last);
    const Integer R0 = Row + (AlongRows ? B.First : B.Low), R1 = Row + (AlongRows ? B.Last : B.High);
    // The rectangle's own edges where a band reaches them, block edges inside it.
    const Single X0 = C0 == Column ? X : Single(C0 * CoverBlock),
                 X1 = C1 == LastColumn ? X + Width : Single((C1 + 1) * CoverBlock);
    const Single Y0 = R0 == Row ? Y : Single(R0 * CoverBlock),
                 Y1 = R1 == LastRow ? Y + Height : Single((R1 + 1) * CoverBlock);
    CanvasFillRect(X0, Y0, X1 - X0, Y1 - Y0, Color);
  }
}

TTurnedPart TurnedAtlasImageCover(const TTurnedSpriteAtlas *Atlas, Integer Index, Single CenterX,
                                  Single CenterY, Single Rotation, const TVector4 &Color, TSpriteCover &Cover)
{
  TTurnedPart Part;
  Integer Left, Bottom;
  const TTurnedSpriteAtlas::TTurn *T = DrawnTurn(Atlas, Index, CenterX, CenterY, Rotation, Left, Bottom);
  if (!T) {
    Part.Shows = false;
    return Part;
  }
  Integer Column, Row;
  const Integer PX = BlockPhase(Left, Column), PY = BlockPhase(Bottom, Row);
  const Integer P = PY * CoverBlock + PX;
  const Cardinal First = T->FirstRow[std::size_t(P)], End = T->FirstRow[std::size_t(P) + 1];
  const Integer RowCount = Integer(End - First);
  constexpr Integer MaxLines = 64;
  if (RowCount == 0 || RowCount > MaxLines || (T->Size.X + PX + CoverBlock - 1) / CoverBlock > MaxLines)
    return Part; // not counted in blocks (or too large for the masks): all of it
  // The blocks that show, by row and by column.
  QWord Rows[MaxLines], Columns[MaxLines] = {};
  Integer ColumnCount = 0;
  bool NoneCovered = true;
  for (Integer Y = 0; Y < RowCount; ++Y) {
    const TTurnedSpriteAtlas::TBlockRow &R = Atlas->Rows[First + Cardinal(Y)];
    Rows[Y] = 0;
    if (R.VisibleFirst == NoBlock)
      continue;
    const QWord Visible = (R.VisibleLast == 63 ? ~QWord(0) : (QWord(1) << (R.VisibleLast + 1)) - 1) &
                          ~((QWord(1) << R.VisibleFirst) - 1);
    Rows[Y] = Visible & ~Cover.CoveredBits(Row + Y, Column);
    NoneCovered = NoneCovered && Rows[Y] == Visible;
    ColumnCount = std::max(ColumnCount, Integer(R.VisibleLast) + 1);
  }
  const auto CoverOpaque = [&] {
    if (Color.W >= 1)
      for (Integer Y = 0; Y < RowCount; ++Y) {
        const TTurnedSpriteAtlas::TBlockRow &R = Atlas->Rows[First + Cardinal(Y)];
        if (R.OpaqueFirst != NoBlock)
          Cover.Cover(Row + Y, Column + R.OpaqueFirst, Column + R.OpaqueLast);
      }
  };
  TTurnedPart *Known = nullptr;
  if (NoneCovered) {
    if (T->Uncovered.empty()) {
      TTurnedPart Unknown;
      Unknown.RectCount = -1;
      T->Uncovered.assign(std::size_t(CoverPhases), Unknown);
    }
    Known = &T->Uncovered[std::size_t(P)];
    if (Known->RectCount >= 0) {
      CoverOpaque();
      return *Known;
    }
  }
  for (Integer Y = 0; Y < RowCount; ++Y)
    for (QWord M = Rows[Y]; M != 0; M &= M - 1)
      Columns[std::countr_zero(M)] |= QWord(1) << Y;
  TBand ByRows[TTurnedPart::MaxRects], ByColumns[TTurnedPart::MaxRects];
  Integer RowBands, ColumnBands;
  const Integer RowCost = Bands(Rows, RowCount, ByRows, RowBands);
  const Integer ColumnCost = Bands(Columns, ColumnCount, ByColumns, ColumnBands);
  if (RowBands == 0)
    Part.Shows = false;
  else {
    // Rectangles in pixels of the box, from bands of block rows or columns.
    const bool AlongRows = RowCost <= ColumnCost;
    const TBand *Band = AlongRows ? ByRows : ByColumns;
    Part.RectCount = AlongRows ? RowBands : ColumnBands;
    for (Integer i = 0; i < Part.RectCount; ++i) {
      const Integer X0 = AlongRows ? Band[i].Low : Band[i].First,
                    X1 = AlongRows ? Band[i].High : Band[i].Last;
      const Integer Y0 = AlongRows ? Band[i].First : Band[i].Low,
                    Y1 = AlongRows ? Band[i].Last : Band[i].High;
      TTurnedPart::TRect &Box = Part.Rects[i];
      Box.Left = std::max(0, X0 * CoverBlock - PX);
      Box.Bottom = std::max(0, Y0 * CoverBlock - PY);
      Box.Width = std::min(T->Size.X, (X1 + 1) * CoverBlock - PX) - Box.Left;
      Box.Height = std::min(T->Size.Y, (Y1 + 1) * CoverBlock - PY) - Box.Bottom;
    }
  }
  if (Known)
    *Known = Part;
  CoverOpaque();
  return Part;
}

void CanvasTurnedAtlasImage(TTurnedSpriteAtlas *Atlas, Integer Index, Single CenterX, Single CenterY,
                            Single Rotation, const TVector4 &Color, const TTurnedPart &Part)
{
  Integer Left, Bottom;
  const TTurnedSpriteAtlas::TTurn *T = DrawnTurn(Atlas, Index, CenterX, CenterY, Rotation, Left, Bottom);
  if (!T || !Part.Shows)
    return;
  const TTurnedPart::TRect Whole{0, 0, T->Size.X, T->Size.Y};
  const Integer Count = Part.RectCount > 0 ? std::min(Part.RectCount, TTurnedPart::MaxRects) : 1;
  TDrawableImageQuad Quads[TTurnedPart::MaxRects];
  Integer Drawn = 0;
  for (Integer i = 0; i < Count; ++i) {
    const TTurnedPart::TRect &Box = Part.RectCount > 0 ? Part.Rects[i] : Whole;
    const Integer X = std::clamp(Box.Left, 0, T->Size.X), Y = std::clamp(Box.Bottom, 0, T->Size.Y);
    const Integer W = std::min(Box.Width, T->Size.X - X), H = std::min(Box.Height, T->Size.Y - Y);
    if (W <= 0 || H <= 0)
      continue;
    TDrawableImageQuad &Q = Quads[Drawn++];
    Q.Color = Premultiplied(Color);
    Q.ScreenRect = FloatRectangle(Single(Left + X), Single(Bottom + Y), Single(W), Single(H));
    Q.ImageRect = FloatRectangle(Single(T->Position.X + X), Single(T->Position.Y + Y), Single(W), Single(H));
  }
  if (Drawn > 0)
    Atlas->Image->DrawQuads(std::span<const TDrawableImageQuad>(Quads, std::size_t(Drawn)));
}

void CanvasTurnedAtlasFill(TTurnedSpriteAtlas *Atlas, Single X, Single Y, Single Width, Single Height,
                           const TVector4 &Color)
{
  if (!Atlas || Width == 0 || Height == 0)
    return;
  TDrawableImageQuad Q;
  Q.Color = Premultiplied(Color);
  Q.ScreenRect = FloatRectangle(X, Y, Width, Height);
  // The block's middle: nearest sampling reads white wherever the quad lands.
  Q.ImageRect =
      FloatRectangle(Single(Atlas->White.X + 1), Single(Atlas->White.Y + 1), WhiteSize - 2, WhiteSize - 2);
  Atlas->Image->DrawQuads(std::span<const TDrawableImageQuad>(&Q, 1));
}

void CanvasTurnedAtlasBar(TTurnedSpriteAtlas *Atlas, Single BackX, Single FrontX, Single Y, Single BackWidth,
                          Single FrontWidth, Single Height, const TVector4 &Back, const TVector4 &Front)
{
  // An opaque front starting where the back starts paints over the back's left part:
  // the back is drawn only right of it, from the front's right edge as its quad
  // computes it, so that each pixel is covered once and the picture is the same.
  // BackRight - FrontRight is exact there (Sterbenz), so the back's right edge stays.
  const Single BackRight = BackX + BackWidth, FrontRight = FrontX + FrontWidth;
  if (FrontWidth > 0 && Front.W >= 1 && FrontX == BackX && FrontRight < BackRight && FrontRight > 0 &&
      2 * FrontRight >= BackRight)
    CanvasTurnedAtlasFill(Atlas, FrontRight, Y, BackRight - FrontRight, Height, Back);
  else
    CanvasTurnedAtlasFill(Atlas, BackX, Y, BackWidth, Height, Back);
  if (FrontWidth > 0)
    CanvasTurnedAtlasFill(Atlas, FrontX, Y, FrontWidth, Height, Front);
}

void FreeGameFont()
{
  delete Font;
  Font = nullptr;
}

} // namespace zelmar::game
