#pragma once
// The engine calls behind the play view's canvas operations: window pixels,
// y upward. Only view_play_render.cpp uses them.

#include <span>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/math/rectangles.h"
#include "engine/math/integer_vectors.h"
#include "engine/math/vectors_generic.h"

namespace zelmar {
class TDrawableImage;
}

namespace zelmar::game {

/* The whole viewport (within the scissors) filled with the opaque Color. */
void CanvasClear(const TVector4 &Color);
void CanvasFillRect(Single X, Single Y, Single Width, Single Height, const TVector4 &Color);
void CanvasOutlineRect(Single X, Single Y, Single Width, Single Height, const TVector4 &Color,
                       Single LineWidth);
void CanvasFillCircle(const TVector2 &Center, Single Radius, const TVector4 &Color);
void CanvasOutlineCircle(const TVector2 &Center, Single Radius, const TVector4 &Color, Single LineWidth);
void CanvasLine(const TVector2 &From, const TVector2 &To, const TVector4 &Color, Single LineWidth);
void CanvasTriangleFan(const std::vector<TVector2> &Points, const TVector4 &Color);
/* The whole image stretched into the rectangle, rotated around its middle; nothing for a null image. */
void CanvasImage(TDrawableImage *Image, Single X, Single Y, Single Width, Single Height, Single Rotation);
void SetImageColor(TDrawableImage *Image, const TVector4 &Color);
/* Whether CanvasBeginDrawingInto can draw into an image now: a context is current
   and no scissor clips the drawing. */
bool CanvasCanDrawIntoImage();
/* Image made (again) an opaque image of Width x Height pixels to draw into, unless
   it is one of that size; true when made. Nearest scaling: drawn at its size on
   whole pixels, it copies its pixels. Owned by the caller (FreeGameImage). */
bool MakeLayerImage(TDrawableImage *&Image, Cardinal Width, Cardinal Height);
/* The largest texture side the current GL takes (2048 without a context). */
Cardinal CanvasMaxTextureSize();
/* The size of the window's viewport, in pixels. */
TVector2Integer CanvasViewportSize();
/* The canvas operations between these draw into Image (of CanvasViewportSize) as
   they draw on the window: its pixels are the window's. */
void CanvasBeginDrawingInto(TDrawableImage *Image);
void CanvasEndDrawingInto(TDrawableImage *Image);
/* The part Rect of Image (of CanvasViewportSize) on the window's pixels of Rect. */
void CanvasImagePart(TDrawableImage *Image, const TFloatRectangle &Rect);
/* The pixels Rect of Image (of CanvasViewportSize, drawn into) copied to the same pixels
   of the window, as they are (no blending); false, copying nothing, where the GL cannot
   (CanvasImagePart draws them then). */
bool CanvasBlitImagePart(TDrawableImage *Image, const TRectangle &Rect);
/* The default UI font at Size pixels. */
Single CanvasMeasureText(const std::string &Text, Single Size);
void CanvasPrintText(const std::string &Text, Single X, Single Y, Single Size, const TVector4 &Color);
/* A drawable image with smooth scaling, owned by the caller (FreeGameImage); raises when it cannot be read.
 */
TDrawableImage *LoadGameImage(const std::string &Url);
void FreeGameImage(TDrawableImage *&Image);

/* Images packed into one texture, so that many of them draw in one GL call
   (TDrawableImage::DrawQuads; consecutive draws collect while images batch). Each
   is framed by a copy of its edge pixels, so that smooth scaling reads what it
   reads from the image alone, and drawn only within its visible bounds (its
   non-transparent pixels and one more around), which saves rasterising the
   transparent rest. */
class TSpriteAtlas;
/* The CPU images of Images packed (null entries, and images that are not RGBA
   images, draw through their own image). */
TSpriteAtlas *MakeSpriteAtlas(std::span<TDrawableImage *const> Images);
void FreeSpriteAtlas(TSpriteAtlas *&Atlas);
/* Whether the atlas has an image at Index (a null entry was not loaded). */
bool AtlasSpriteLoaded(const TSpriteAtlas *Atlas, Integer Index);
/* Image Index of the atlas as CanvasImage draws it, multiplied by Color. */
void CanvasAtlasImage(TSpriteAtlas *Atlas, Integer Index, Single X, Single Y, Single Width, Single Height,
                      Single Rotation, const TVector4 &Color);
/* Images turned beforehand, each at AngleCount angles (counter-clockwise from 0,
   evenly spread) and at its own drawn size in window pixels, smoothly filtered and
   packed into one texture with premultiplied alpha. Drawn at the nearest of those
   angles, unscaled, on whole pixels and with nearest sampling: at 1:1 that looks as
   the image turned by the GL with smooth scaling, at a fraction of the rasteriser's
   cost per pixel. The atlas also holds an opaque white block for tinted rectangles
   (CanvasTurnedAtlasFill), so that they stay in the images' batch. */
class TTurnedSpriteAtlas;
/* Null when nothing was packed or the texture would exceed MaxTextureSize pixels on a
   side (or 2048 x 4096); null images (and those that are not RGBA images) are left out. */
TTurnedSpriteAtlas *MakeTurnedSpriteAtlas(std::span<TDrawableImage *const> Images,
                                          std::span<const Single> Sizes, Integer AngleCount,
                                          Cardinal MaxTextureSize);
void FreeTurnedSpriteAtlas(TTurnedSpriteAtlas *&Atlas);
/* Whether image Index was packed. */
bool TurnedSpriteLoaded(const TTurnedSpriteAtlas *Atlas, Integer Index);
/* The texture's size, in pixels. */
TVector2Integer TurnedAtlasSize(const TTurnedSpriteAtlas *Atlas);
/* Which 4 x 4 blocks of the viewport (from its bottom-left corner) sprites drawn later
   cover with opaque pixels: what a sprite draws there is painted over, so it may be
   left out. Filled from the last draw to the first. */
class TSpriteCover {
public:
  /* Nothing covered, for a viewport of Width x Height pixels. */
  void Reset(Integer Width, Integer Height);
  /* Whether every block of row Row (may be outside) from column First to Last is
     covered; blocks outside the viewport count as covered (nothing of them shows). */
  bool Covered(Integer Row, Integer First, Integer Last) const;
  /* Bit i: whether block First + i of row Row is covered (or outside), i = 0 .. 63. */
  QWord CoveredBits(Integer Row, Integer First) const;
  /* Blocks First .. Last of row Row covered (those outside the viewport are left). */
  void Cover(Integer Row, Integer First, Integer Last);

private:
  Integer FColumns = 0, FRows = 0, FWords = 0;
  std::vector<QWord> FBits; // per row, FWords words of 64 columns
};
/* CanvasFillRect of an opaque Color, left out where Cover hides it (in bands of the
   blocks that show); all of it for a translucent Color. */
void CanvasFillRectShown(Single X, Single Y, Single Width, Single Height, const TVector4 &Color,
                         const TSpriteCover &Cover);
/* The part of a turned image's box that is drawn: all of it, or rectangles of it. */
struct TTurnedPart {
  struct TRect {
    Integer Left, Bottom, Width, Height; // from the box's bottom-left pixel
  };
  static constexpr Integer MaxRects = 4;
  bool Shows = true;
  Integer RectCount = 0; // 0: the whole box
  TRect Rects[MaxRects];
};
/* What of image Index, drawn by CanvasTurnedAtlasImage with these parameters, Cover
   does not hide: nothing when its visible pixels are all in covered blocks, else a few
   rectangles of its box, of whole blocks, that hold every block that shows (bands of
   rows or of columns, as fewer pixels and rectangles cost least). Its opaque blocks
   are then covered (when Color is opaque). */
TTurnedPart TurnedAtlasImageCover(const TTurnedSpriteAtlas *Atlas, Integer Index, Single CenterX,
                                  Single CenterY, Single Rotation, const TVector4 &Color,
                                  TSpriteCover &Cover);
/* Image Index turned by Rotation (radians) with its middle on the whole pixel nearest
   to (CenterX, CenterY), multiplied by Color; only Part of its box. */
void CanvasTurnedAtlasImage(TTurnedSpriteAtlas *Atlas, Integer Index, Single CenterX, Single CenterY,
                            Single Rotation, const TVector4 &Color, const TTurnedPart &Part = {});
/* The rectangle filled with Color, as CanvasFillRect does, from the atlas. */
void CanvasTurnedAtlasFill(TTurnedSpriteAtlas *Atlas, Single X, Single Y, Single Width, Single Height,
                           const TVector4 &Color);
/* A bar from the atlas: the back (BackX, Y, BackWidth, Height), then the front
   (FrontX, Y, FrontWidth, Height; none when FrontWidth is 0) over it. */
void CanvasTurnedAtlasBar(TTurnedSpriteAtlas *Atlas, Single BackX, Single FrontX, Single Y, Single BackWidth,
                          Single FrontWidth, Single Height, const TVector4 &Back, const TVector4 &Front);
/* A round ball of Radius canvas pixels filled with Fill, its rim a ring of OutlineWidth
   centred on the radius in Outline, painted on the CPU with smooth edges at Scale
   image pixels per canvas pixel: drawn as a sprite of (2 * Radius + OutlineWidth + 2)
   canvas pixels it looks as the circle drawn with primitives, in two triangles. */
/* An opaque white square of Size pixels: drawn tinted, a rectangle of the tint's colour. */
TDrawableImage *MakeWhiteImage(Cardinal Size);
TDrawableImage *MakeBallImage(Single Radius, Single OutlineWidth, const TVector4 &Fill,
                              const TVector4 &Outline, Single Scale);
/* The canvas size of the square sprite MakeBallImage makes for Radius and OutlineWidth. */
Single BallImageSize(Single Radius, Single OutlineWidth);
/* Frees the font of the canvas texts (made again on the next use). */
void FreeGameFont();

} // namespace zelmar::game
