#pragma once
// The simplest drawing: points, lines and triangles in one colour, in pixels of
// the current viewport ((0, 0) its bottom-left corner), without textures.
// DrawPrimitive2D is the one routine that talks to GL; rectangles, outlines,
// circles and fades are built on it. Every draw flushes the drawable-image batch
// first, so earlier batched images stay below; while images batch, the draws
// batch too (Primitive2DBatching). TVertexArrayObject: the engine's
// vertex array object, one GL name per render context. Main thread only, with a
// context current.

#include <map>
#include <span>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/component.h"
#include "engine/base/published_properties.h"
#include "engine/gl/rendering_types.h"
#include "engine/images/encoded_image.h"
#include "engine/math/integer_vectors.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TVertexArrayObject : public TComponent {
  ZELMAR_PUBLISHED(TVertexArrayObject, TComponent)
public:
  explicit TVertexArrayObject(TComponent *AOwner);
  ~TVertexArrayObject() override;
  static void PublishProperties(TPropertyBuilder<TVertexArrayObject> &) {}

  /* The GL name for Context, made on first request (0 without VAO support). */
  Cardinal InternalCreate(TComponent *Context);

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  std::map<TComponent *, Cardinal> FNames;
};

enum TPrimitiveMode {
  pmPoints,
  pmLineStrip,
  pmLineLoop,
  pmLines,
  pmTriangleStrip,
  pmTriangleFan,
  pmTriangles
};

/* A fixed-function line stipple: glLineStipple(1, Pattern). */
struct TLineStipple {
  Word Pattern = 0xFFFF;
};

// Point builders (no GL): what the drawing routines below send.
/* (Left, Bottom), (Left + Width, Bottom), (Left + Width, Bottom + Height), (Left, Bottom + Height). */
std::vector<TVector2> RectanglePoints(const TFloatRectangle &Rect);
/* 3 x Segments points: per segment the centre and two rim points, angle 0 at the
   top growing clockwise; drawn as a triangle fan. */
std::vector<TVector2> CirclePoints(const TVector2 &Center, Single RadiusX, Single RadiusY, Cardinal Segments);
/* Segments rim points from the top around to the top again. Raises EInvalidParams
   for fewer than 2 segments. */
std::vector<TVector2> CircleOutlinePoints(const TVector2 &Center, Single RadiusX, Single RadiusY,
                                          Cardinal Segments);

void DrawPrimitive2D(TPrimitiveMode Mode, std::span<const TVector2> Points, const TVector4 &Color,
                     TBlendingSourceFactor BlendingSourceFactor = bsSrcAlpha,
                     TBlendingDestinationFactor BlendingDestinationFactor = bdOneMinusSrcAlpha,
                     bool ForceBlending = false, Single LineWidth = 1, Cardinal PointSize = 1);
/* Integer points, converted to floats. */
void DrawPrimitive2D(TPrimitiveMode Mode, std::span<const TVector2SmallInt> Points, const TVector4 &Color,
                     TBlendingSourceFactor BlendingSourceFactor = bsSrcAlpha,
                     TBlendingDestinationFactor BlendingDestinationFactor = bdOneMinusSrcAlpha,
                     bool ForceBlending = false, Single LineWidth = 1, Cardinal PointSize = 1);
/* Fixed-function pipeline only: draws with the stipple enabled. */
void DrawPrimitive2D(TPrimitiveMode Mode, std::span<const TVector2> Points, const TVector4 &Color,
                     TBlendingSourceFactor BlendingSourceFactor,
                     TBlendingDestinationFactor BlendingDestinationFactor, bool ForceBlending,
                     Single LineWidth, Cardinal PointSize, const TLineStipple &LineStipple);

void DrawRectangle(const TFloatRectangle &Rect, const TVector4 &Color,
                   TBlendingSourceFactor BlendingSourceFactor = bsSrcAlpha,
                   TBlendingDestinationFactor BlendingDestinationFactor = bdOneMinusSrcAlpha,
                   bool ForceBlending = false);
void DrawRectangle(const TRectangle &Rect, const TVector4 &Color, TBlendingSourceFactor BlendingSourceFactor,
                   TBlendingDestinationFactor BlendingDestinationFactor, bool ForceBlending = false);
/* (X1, Y1, X2 - X1, Y2 - Y1), always blended. */
void DrawRectangle(Integer X1, Integer Y1, Integer X2, Integer Y2, TBlendingSourceFactor BlendingSourceFactor,
                   TBlendingDestinationFactor BlendingDestinationFactor, const TVector4 &Color);
/* Blended with bsOne / bdSrcAlpha. */
void DrawRectangle(const TRectangle &Rect, const TVector4 &Color);

void DrawRectangleOutline(const TFloatRectangle &Rect, const TVector4 &Color, Single LineWidth = 1,
                          TBlendingSourceFactor BlendingSourceFactor = bsSrcAlpha,
                          TBlendingDestinationFactor BlendingDestinationFactor = bdOneMinusSrcAlpha,
                          bool ForceBlending = false);
void DrawRectangleOutline(const TRectangle &Rect, const TVector4 &Color, Single LineWidth = 1,
                          TBlendingSourceFactor BlendingSourceFactor = bsSrcAlpha,
                          TBlendingDestinationFactor BlendingDestinationFactor = bdOneMinusSrcAlpha,
                          bool ForceBlending = false);

void DrawCircle(const TVector2 &Center, Single RadiusX, Single RadiusY, const TVector4 &Color,
                Cardinal Segments = 32, TBlendingSourceFactor BlendingSourceFactor = bsSrcAlpha,
                TBlendingDestinationFactor BlendingDestinationFactor = bdOneMinusSrcAlpha,
                bool ForceBlending = false);
void DrawCircle(const TVector2Integer &Center, Single RadiusX, Single RadiusY, const TVector4 &Color,
                Cardinal Segments = 32, TBlendingSourceFactor BlendingSourceFactor = bsSrcAlpha,
                TBlendingDestinationFactor BlendingDestinationFactor = bdOneMinusSrcAlpha,
                bool ForceBlending = false);
/* Raises EInvalidParams for fewer than 2 segments. */
void DrawCircleOutline(const TVector2 &Center, Single RadiusX, Single RadiusY, const TVector4 &Color,
                       Single LineWidth = 1, Cardinal Segments = 32,
                       TBlendingSourceFactor BlendingSourceFactor = bsSrcAlpha,
                       TBlendingDestinationFactor BlendingDestinationFactor = bdOneMinusSrcAlpha,
                       bool ForceBlending = false);
void DrawCircleOutline(const TVector2Integer &Center, Single RadiusX, Single RadiusY, const TVector4 &Color,
                       Single LineWidth = 1, Cardinal Segments = 32,
                       TBlendingSourceFactor BlendingSourceFactor = bsSrcAlpha,
                       TBlendingDestinationFactor BlendingDestinationFactor = bdOneMinusSrcAlpha,
                       bool ForceBlending = false);

/* Screen multiplied by the darkening colour; nothing for FadeIntensity <= 0. */
void DrawFadeRectangleDark(const TRectangle &Rect, const TVector4 &Color, Single FadeIntensity);
void DrawFadeRectangleDark(const TFloatRectangle &Rect, const TVector4 &Color, Single FadeIntensity);
void DrawFadeRectangleDark(Integer X1, Integer Y1, Integer X2, Integer Y2, const TVector3 &Color,
                           Single FadeIntensity);
/* The fade colour alpha-blended; nothing for FadeIntensity <= 0. */
void DrawFadeRectangleLight(const TRectangle &Rect, const TVector4 &Color, Single FadeIntensity);
void DrawFadeRectangleLight(const TFloatRectangle &Rect, const TVector4 &Color, Single FadeIntensity);
void DrawFadeRectangleLight(Integer X1, Integer Y1, Integer X2, Integer Y2, const TVector3 &Color,
                            Single FadeIntensity);

/* Batching of the draws above, on by default. Between TDrawableImage::BatchingBegin
   and BatchingEnd (shader pipeline, no stipple) consecutive draws with the same
   blending, line width and point size are collected, their colour per vertex, and
   sent in one GL call as separate points, lines or triangles. An image draw, a
   change of blending, line width, viewport, scissor, colour mask, depth test or
   render target through the render context, a clear, a screen read and
   TDrawableImage::FlushBatch send them first, so the picture is what the
   per-call path draws. GL used directly calls TDrawableImage::FlushBatch first.
   Switching off flushes. */
bool Primitive2DBatching();
void SetPrimitive2DBatching(bool Value);
/* Sends the collected draws now; nothing when none. */
void FlushPrimitive2DBatch();

class TDrawableImage;
struct TDrawableImageQuad;
/* Quads of one image among the collected draws, in their order (what
   TDrawableImage::DrawQuads does between BatchingBegin and BatchingEnd): like a
   draw, they join the last quads of the image and alpha treatment when they
   overlap none of the draws after those. Sent by TDrawableImage::DrawQuadsNow. */
void AddImageQuadsToPrimitive2DBatch(TDrawableImage &Image, TAlphaChannel Alpha,
                                     const TDrawableImageQuad *Quads, Integer Count);
/* Whether quads of Image wait in the batch. */
bool Primitive2DBatchHolds(const TDrawableImage &Image);

/* Bytes of the shared point block (it only grows); 0 before the first draw. */
Integer Primitive2DPointsAllocated();
/* Frees the shared program, buffer and VAO (the context-close step). */
void FreePrimitive2DResources();

} // namespace zelmar
