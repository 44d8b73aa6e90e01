#pragma once
// TDrawableImage: an image held as an OpenGL texture and drawn in 2D, in pixels of
// the current viewport ((0, 0) its bottom-left corner, Y up), by a built-in GLSL
// program (or the fixed-function pipeline on old GPUs). It draws any number of
// image sub-rectangles to screen rectangles in one call, with tint, alpha test or
// blending, rotation, flipping, a clip line and nine-slice drawing with protected
// corners. Between BatchingBegin and BatchingEnd, consecutive draws of one image
// are collected and sent in one GL call, and 2D primitives batch as well (see
// primitives_2d.h); drawing another image, a 2D primitive or a change of the GL
// state through the render context flushes them first, so the drawing order holds. Image
// rectangles are pixels of the image with (0, 0) its bottom-left pixel.
//
// A drawable image may be made without a context: it then keeps the CPU image and
// uploads it at the first draw. Main thread only, with the context current.

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/object.h"
#include "engine/base/owned_or_borrowed.h"
#include "engine/gl/rendering_types.h"
#include "engine/images/encoded_image.h"
#include "engine/images/image_kit.h"
#include "engine/math/integer_vectors.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TGLSLProgram;
class TGLRenderToTexture;
class TZelmarImage;

/* The vertex shader of image drawing: window pixels to clip space, the texture
   coordinate passed on (tex_coord_frag). Shaders that draw like an image reuse it. */
extern const char *const ImageVertexShaderSource;

/* Draws since the last reset: every Draw call, and every draw sent to GL (a long run
   of quads as several GL calls of at most 64 quads). */
struct TDrawableImageRenderStatistics {
  Integer ImageDraws = 0;
  Integer DrawCalls = 0;
  /* "Draw calls: %d, Image draws: %d". */
  std::string ToString() const;
};

enum TColorTreatment { ctPureTexture, ctColorMultipliesTexture, ctColorMultipliesTextureAlpha };

/* One vertex as the draw sends it: position and texture coordinate, 16 bytes. */
struct TDrawableImagePoint {
  TVector2 Position;
  TVector2 TexCoord;
};

/* The four corners of one quad (counter-clockwise from the bottom-left), the
   screen rectangle turned by Rotation around Center. ImageWidth, ImageHeight are
   the divisors of the texture coordinates. */
void ImageQuadPoints(const TFloatRectangle &Screen, const TFloatRectangle &Image, Single ImageWidth,
                     Single ImageHeight, Single Rotation, const TVector2 &Center,
                     std::span<TDrawableImagePoint, 4> Points);

/* The nine screen and image rectangles of a drawing with protected corners, in
   the order: four corners (bottom-left, bottom-right, top-right, top-left), the
   bottom, top, left and right edges, the middle. Image (empty: the whole
   ImageWidth x ImageHeight image) and the corners are fitted as needed. */
void NineSlicePieces(const TFloatRectangle &Screen, Single CornerTop, Single CornerRight, Single CornerBottom,
                     Single CornerLeft, TFloatRectangle Image, Single ImageWidth, Single ImageHeight,
                     Single CornerScale, bool SmoothScaling, std::span<TFloatRectangle, 9> ScreenRects,
                     std::span<TFloatRectangle, 9> ImageRects);

/* One quad of TDrawableImage::DrawQuads: the image rectangle drawn into the screen
   rectangle, turned by Rotation (radians, counter-clockwise) around RotationCenter
   (screen pixels), multiplied by Color. */
struct TDrawableImageQuad {
  TFloatRectangle ScreenRect;
  TFloatRectangle ImageRect;
  Single Rotation = 0;
  TVector2 RotationCenter{0, 0};
  TVector4 Color{1, 1, 1, 1};
};

class TDrawableImage : public TObject {
  ZELMAR_CLASS_NAME(TDrawableImage)
public:
  /* Holds Image (owned or borrowed; may be empty) and uploads it when a context is open. */
  TDrawableImage(TOwnedOrBorrowed<TEncodedImage> Image, bool SmoothScaling);
  /* An owned empty (uninitialised) image of the class and size. */
  TDrawableImage(Cardinal AWidth, Cardinal AHeight, TImageClass ImageClass, bool SmoothScaling);
  /* Loads Url as one of LoadAsClass (empty: every class a texture can take). */
  static std::unique_ptr<TDrawableImage> CreateFromUrl(const std::string &Url, bool SmoothScaling = true,
                                                       std::span<const TImageClass> LoadAsClass = {});
  /* Loads Url resized to ResizeToX x ResizeToY; always smooth. */
  static std::unique_ptr<TDrawableImage> CreateFromUrl(const std::string &Url,
                                                       std::span<const TImageClass> LoadAsClass,
                                                       Cardinal ResizeToX, Cardinal ResizeToY,
                                                       TResizeInterpolation Interpolation);
  ~TDrawableImage() override;
  TDrawableImage(const TDrawableImage &) = delete;
  TDrawableImage &operator=(const TDrawableImage &) = delete;

  /* Replaces the CPU image (the same object again re-uploads it), flushing a pending
     batch of this image first. */
  virtual void Load(TOwnedOrBorrowed<TEncodedImage> NewImage);
  void LoadEmpty() { Load(TOwnedOrBorrowed<TEncodedImage>()); }

  Cardinal Width() const { return FWidth; }
  Cardinal Height() const { return FHeight; }
  TRectangle Rect() const { return {0, 0, FWidth, FHeight}; }
  TFloatRectangle FloatRect() const { return FloatRectangle(Rect()); }
  TEncodedImage *Image() const { return FImage.get(); }
  bool OwnsImage() const { return FImage.Owns(); }
  Cardinal Texture() const { return FTexture; }
  const std::string &Url() const { return FUrl; }
  /* A different non-empty URL loads it (owned); an empty one empties the image. */
  void SetUrl(const std::string &Value);

  // Drawing parameters. A real change first flushes a pending batch of this image.
  TAutoAlphaChannel AlphaMode() const { return FAlphaMode; }
  void SetAlphaMode(TAutoAlphaChannel Value);
  const TVector4 &Color() const { return FColor; }
  void SetColor(const TVector4 &Value);
  bool SmoothScaling() const { return FSmoothScaling; }
  void SetSmoothScaling(bool Value);
  /* Radians, counter-clockwise, around RotationCenter (fractions of the screen rectangle). */
  Single Rotation() const { return FRotation; }
  void SetRotation(Single Value);
  const TVector2 &RotationCenter() const { return FRotationCenter; }
  void SetRotationCenter(const TVector2 &Value);
  /* Fragments with A*s + B*t + C < 0 are discarded ((s, t) the texture coordinate). */
  bool Clip() const { return FClip; }
  void SetClip(bool Value);
  const TVector3 &ClipLine() const { return FClipLine; }
  void SetClipLine(const TVector3 &Value);
  TBlendingSourceFactor BlendingSourceFactor() const { return FBlendingSourceFactor; }
  void SetBlendingSourceFactor(TBlendingSourceFactor Value);
  TBlendingDestinationFactor BlendingDestinationFactor() const { return FBlendingDestinationFactor; }
  void SetBlendingDestinationFactor(TBlendingDestinationFactor Value);
  const TVector4 &BlendingConstantColor() const { return FBlendingConstantColor; }
  void SetBlendingConstantColor(const TVector4 &Value);
  bool RepeatHorizontally() const { return FRepeatHorizontally; }
  void SetRepeatHorizontally(bool Value);
  bool RepeatVertically() const { return FRepeatVertically; }
  void SetRepeatVertically(bool Value);
  /* Factor from image corner sizes to screen corner sizes in DrawNineSlice. */
  Single CornerScale = 1;
  /* Used instead of the built-in programs when set (not owned). */
  TGLSLProgram *ShaderOverride = nullptr;

  /* What the loaded image needs (detected at Load, tolerance 5). */
  TAlphaChannel ImageAlpha() const { return FImageAlpha; }
  /* AlphaMode, or when acAuto: blending for a translucent Color, else ImageAlpha. */
  TAlphaChannel EffectiveAlpha() const;
  /* The built-in program variant the next draw uses. */
  TColorTreatment ColorTreatment() const;

  /* The core: Count pairs of screen and image rectangles. */
  virtual void Draw(const TFloatRectangle *ScreenRects, const TFloatRectangle *ImageRects, Integer Count);
  void Draw(Single X, Single Y);
  void Draw(Single X, Single Y, Single DrawWidth, Single DrawHeight);
  void Draw(const TVector2Integer &Position);
  void Draw(Single X, Single Y, Single DrawWidth, Single DrawHeight, Single ImageX, Single ImageY,
            Single ImageWidth, Single ImageHeight);
  void Draw(const TRectangle &ScreenRect);
  void Draw(const TFloatRectangle &ScreenRect);
  void Draw(const TRectangle &ScreenRect, Single ImageX, Single ImageY, Single ImageWidth,
            Single ImageHeight);
  void Draw(const TRectangle &ScreenRect, const TRectangle &ImageRect);
  void Draw(const TFloatRectangle &ScreenRect, const TFloatRectangle &ImageRect);
  /* Many quads of this image, each with its own rotation and colour, in one GL call
     (one per run of quads needing the same alpha treatment: a translucent colour
     blends). The image's Rotation and Color are not used, its other parameters are.
     The pixels are those of drawing the quads one by one with their rotation and
     colour set. Between BatchingBegin and BatchingEnd the quads collect among the
     2D primitives (see primitives_2d.h): quads of one image pass the draws made
     since its last quads where they overlap none, and join those in one call. */
  void DrawQuads(std::span<const TDrawableImageQuad> Quads);
  /* The alpha treatment DrawQuads gives a quad of this colour. */
  TAlphaChannel EffectiveAlpha(const TVector4 &QuadColor) const;
  void DrawMirrored(const TFloatRectangle &ScreenRect, bool FlipHorizontal, bool FlipVertical);
  void DrawMirrored(const TFloatRectangle &ScreenRect, TFloatRectangle ImageRect, bool FlipHorizontal,
                    bool FlipVertical);
  /* Corners top, right, bottom, left keep their size (times CornerScale); an empty
     ImageRect means the whole image. One GL call for the nine pieces. */
  void DrawNineSlice(const TFloatRectangle &ScreenRect, Single CornerTop, Single CornerRight,
                     Single CornerBottom, Single CornerLeft,
                     const TFloatRectangle &ImageRect = TFloatRectangle::Empty());
  void DrawNineSlice(Single X, Single Y, Single DrawWidth, Single DrawHeight, const TVector4Integer &Corner,
                     const TFloatRectangle &ImageRect = TFloatRectangle::Empty());
  void DrawNineSlice(const TRectangle &ScreenRect, const TVector4Integer &Corner,
                     const TFloatRectangle &ImageRect = TFloatRectangle::Empty());
  void DrawNineSlice(const TFloatRectangle &ScreenRect, const TVector4Integer &Corner,
                     const TFloatRectangle &ImageRect = TFloatRectangle::Empty());
  void DrawNineSlice(const TFloatRectangle &ScreenRect, const TVector4 &Corner,
                     const TFloatRectangle &ImageRect = TFloatRectangle::Empty());

  /* Only with a context: prepares the shared resources and uploads the texture. */
  void PrepareResources();
  /* The texture read back as a new image of the class; ECannotSaveTextureContents
     when no texture could be made. */
  std::unique_ptr<TZelmarImage> ReadContents(TImageClass ImageClass);

  /* Draw into this image's texture through a framebuffer (or the copy fallback). */
  void BeginDrawingInto(bool SetAndRestoreViewport = true);
  void EndDrawingInto();
  /* Rect of what was drawn into this image (BeginDrawingInto) copied to the same
     pixels of the framebuffer bound now, as they are: no scaling, no blending (the
     scissor clips it). False, copying nothing, when the image has no framebuffer object
     to copy from (nothing drawn into it yet, the copy fallback, no glBlitFramebuffer). */
  bool BlitToBound(const TRectangle &Rect);
  /* Whether the image is drawn into as a copy of window pixels: its texture in the
     window's pixel format (BGRA; its contents undefined until drawn into) and, where
     the GL has glClipControl, its rows in the window's order (the top one first), so
     that BlitToBound onto the window copies rows as they are (on Mesa's llvmpipe a
     memory copy, where other blits draw the texture). Drawn as an image (Draw), it then
     shows upside down. Off by default; a change makes the texture again. */
  bool WindowRows() const { return FWindowRows; }
  void SetWindowRows(bool Value);
  /* Source drawn into this image. */
  void PaintFrom(TDrawableImage &Source, const TFloatRectangle &DestinationRect,
                 const TFloatRectangle &SourceRect);

  // Batching, process-wide.
  static void BatchingBegin();
  /* Raises Exception "Calling BatchingEnd without matching BatchingBegin" at level 0. */
  static void BatchingEnd();
  /* Sends what is pending: the batched images and the batched 2D primitives
     (FlushPrimitive2DBatch). Code that uses GL directly calls it first. */
  static void FlushBatch();
  static Integer BatchingLevel();
  static TDrawableImageRenderStatistics &Statistics();
  /* Frees the shared programs, buffers and VAOs (the context-close step). */
  static void ReleaseStaticResources();
  /* Frees the whole shared state (library shutdown). */
  static void FinalizeStaticResources();

private:
  void Init(bool SmoothScaling);
  void LoadTextureFromImage();
  void FlushBatchIfThis();
  void DrawNow(const TFloatRectangle *ScreenRects, const TFloatRectangle *ImageRects, Integer Count);
  void DrawQuadsNow(const TDrawableImageQuad *Quads, Integer Count, TAlphaChannel Alpha);
  friend void FlushPrimitive2DBatch();
  void DrawQuadsOneByOne(const TDrawableImageQuad *Quads, Integer Count);
  void AlphaBegin(TAlphaChannel Alpha);
  void AlphaEnd(TAlphaChannel Alpha);
  void GLContextClose(TObject *Sender);
  void ApplyWrap();

  bool FTextureHasOnlyAlpha = false;
  Cardinal FWidth = 0, FHeight = 0;
  TAutoAlphaChannel FAlphaMode = acAuto;
  TVector4 FColor{1, 1, 1, 1};
  bool FSmoothScaling = true;
  Single FRotation = 0;
  TVector2 FRotationCenter{0.5f, 0.5f};
  TVector2 FScreenRotationCenter{0, 0};
  bool FScreenRotationCenterSet = false;
  bool FClip = false;
  TVector3 FClipLine{0, 0, 0};
  TAlphaChannel FImageAlpha = acNone;
  TBlendingSourceFactor FBlendingSourceFactor = bsSrcAlpha;
  TBlendingDestinationFactor FBlendingDestinationFactor = bdOneMinusSrcAlpha;
  TVector4 FBlendingConstantColor{1, 1, 1, 1};
  Cardinal FTexture = 0;
  TOwnedOrBorrowed<TEncodedImage> FImage;
  std::string FUrl;
  bool FRepeatHorizontally = false;
  bool FRepeatVertically = false;
  std::unique_ptr<TGLRenderToTexture> FRenderTarget;
  bool FViewportSaved = false;
  TRectangle FSavedViewport = TRectangle::Empty();
  bool FWindowRows = false;
  bool FRowsFlipped = false; // drawn with the window's row order (glClipControl)
};

} // namespace zelmar
