#pragma once
// TRenderContext: the cache of the OpenGL state of one rendering context. Drawing
// code changes viewport, projection, depth, culling, blending, colour mask, line
// and point state, the current GLSL program and vertex array only through it; a
// value equal to the cached one costs no GL call. TScissor: one clipping rectangle;
// GL gets the intersection of all enabled ones. Main thread only.

#include <memory>
#include <vector>

#include "engine/base/base_types.h"
#include "engine/base/component.h"
#include "engine/gl/rendering_types.h"
#include "engine/math/integer_vectors.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TGLSLProgram;
class TVertexArrayObject;
class TRenderContext;

enum TClearBuffer { cbColor, cbDepth, cbStencil };
using TClearBuffers = TEnumSet<TClearBuffer>;

/* The GL depth functions, with their GL values. */
enum TDepthFunction : Cardinal {
  dfNever = 0x200,
  dfLess = 0x201,
  dfEqual = 0x202,
  dfLessEqual = 0x203,
  dfGreater = 0x204,
  dfNotEqual = 0x205,
  dfGreaterEqual = 0x206,
  dfAlways = 0x207,
};

struct TPolygonOffset {
  bool Enabled = false;
  Single Factor = 0;
  Single Units = 0;
  bool operator==(const TPolygonOffset &) const = default;
};

enum TBufferTarget { btArray, btElementArray };

/* One clipping rectangle. Enabling adds it to the scissors of the current render
   context; disabling (or destroying) removes it from the context it was added to. */
class TScissor : public TObject {
  ZELMAR_CLASS_NAME(TScissor)
public:
  TScissor() = default;
  ~TScissor() override;
  TScissor(const TScissor &) = delete;
  TScissor &operator=(const TScissor &) = delete;

  bool Enabled() const { return FEnabled; }
  /* Without a current render context only the flag changes. */
  void SetEnabled(bool Value);

  /* Read when the scissors are updated: a change of an enabled scissor's Rect takes
     effect at the next update. */
  TRectangle Rect = TRectangle::Empty();

private:
  friend class TRenderContext;
  bool FEnabled = false;
  TRenderContext *FContext = nullptr;
};

class TRenderContext : public TComponent {
  ZELMAR_PUBLISHED(TRenderContext, TComponent)
public:
  /* Initial values; sends nothing to GL. */
  explicit TRenderContext(TComponent *AOwner);
  /* Stops being the global RenderContext when it is; releases its scissors. */
  ~TRenderContext() override;
  static void PublishProperties(TPropertyBuilder<TRenderContext> &) {}

  /* Clears Buffers (nothing for an empty set); with cbColor, ClearColor becomes the
     clear colour. While MaskStencilActive the colour is drawn as a rectangle. */
  void Clear(TClearBuffers Buffers, const TVector4 &ClearColor);

  Single LineWidth() const { return FLineWidth; }
  void SetLineWidth(Single Value);
  Single PointSize() const { return FPointSize; }
  void SetPointSize(Single Value);
  /* Cached always; sent to GL with the fixed-function pipeline only. */
  const TVector3 &GlobalAmbient() const { return FGlobalAmbient; }
  void SetGlobalAmbient(const TVector3 &Value);

  /* The context's own scissor: enabled with Rect (created on first use). */
  void ScissorEnable(const TRectangle &Rect);
  void ScissorDisable();
  /* True when a scissor is enabled; Rect is the intersection sent to GL. */
  bool FinalScissor(TRectangle &Rect) const;

  /* Always stored and, with the fixed-function pipeline, loaded (no comparison). */
  const TMatrix4 &ProjectionMatrix() const { return FProjectionMatrix; }
  void SetProjectionMatrix(const TMatrix4 &Value);

  TDepthRange DepthRange() const { return FDepthRange; }
  void SetDepthRange(TDepthRange Value);
  bool CullFace() const { return FCullFace; }
  void SetCullFace(bool Value);
  bool FrontFaceCcw() const { return FFrontFaceCcw; }
  void SetFrontFaceCcw(bool Value);
  bool DepthTest() const { return FDepthTest; }
  void SetDepthTest(bool Value);
  TDepthFunction DepthFunc() const { return FDepthFunc; }
  void SetDepthFunc(TDepthFunction Value);
  TColorChannels ColorChannels() const { return FColorChannels; }
  void SetColorChannels(TColorChannels Value);
  /* All four channels or none. */
  void SetColorMask(bool Value);
  bool DepthBufferUpdate() const { return FDepthBufferUpdate; }
  void SetDepthBufferUpdate(bool Value);

  const TRectangle &Viewport() const { return FViewport; }
  /* Set even when larger than GL allows (with a warning, once per context). */
  void SetViewport(const TRectangle &Value);
  const TVector2Integer &ViewportDelta() const { return FViewportDelta; }
  /* Added to the viewport position; re-applies the viewport. */
  void SetViewportDelta(const TVector2Integer &Value);

  TGLSLProgram *CurrentProgram() const { return FCurrentProgram; }
  void SetCurrentProgram(TGLSLProgram *Value);
  TVertexArrayObject *CurrentVao() const { return FCurrentVao; }
  /* Bound only when GLFeatures->VertexArrayObject. */
  void SetCurrentVao(TVertexArrayObject *Value);

  void EnableBlending(TBlendingSourceFactor SourceFactor, TBlendingDestinationFactor DestinationFactor);
  void DisableBlending();
  bool BlendingEnabled() const { return FBlendingEnabled; }
  /* Fixed-function pipeline only (nothing otherwise): GL_ALPHA_TEST with
     glAlphaFunc(GL_GEQUAL, AlphaCutoff). */
  void EnableFixedFunctionAlphaTest(Single AlphaCutoff);
  void DisableFixedFunctionAlphaTest();
  bool FixedFunctionLighting() const { return FFixedFunctionLighting; }
  void SetFixedFunctionLighting(bool Value);
  TLineType LineType() const { return FLineType; }
  void SetLineType(TLineType Value);
  const TPolygonOffset &PolygonOffset() const { return FPolygonOffset; }
  void SetPolygonOffset(const TPolygonOffset &Value);
  void EnablePolygonOffset(Single Factor, Single Units);
  void DisablePolygonOffset();

  /* glBindBuffer with the target (bindings are not cached). */
  void BindBuffer(TBufferTarget Target, Cardinal Buffer);

  /* Render-to-texture framebuffers now bound; a change re-applies scissors and viewport. */
  Integer RenderTargetsCount() const { return FRenderTargetsCount; }
  void SetRenderTargetsCount(Integer Value);

  /* GLFeatures->AlphaBits > 0. */
  bool ColorBufferHasAlpha() const;

  /* Set by the mask control while its masked children draw with the stencil test. */
  bool MaskStencilActive = false;

  /* Sends the pending batched 2D draws (TDrawableImage::FlushBatch). Every
     change below of state they are drawn with calls it first: clear, line width,
     point size, scissors, depth test, colour channels, viewport, blending, render
     targets. */
  void FlushBatch();

  /* Sends the whole cache to GL again (after code outside the cache changed GL
     state); the scissors are all disabled first. */
  void ReapplyAll();

private:
  friend class TScissor;
  enum TOperation {
    opClear,
    opSetLineWidth,
    opSetPointSize,
    opSetGlobalAmbient,
    opScissorEnable,
    opScissorDisable,
    opSetProjectionMatrix,
    opSetDepthRange,
    opSetCullFace,
    opSetFrontFaceCcw,
    opSetDepthTest,
    opSetDepthFunc,
    opSetColorChannels,
    opSetDepthBufferUpdate,
    opSetColorMask,
    opSetViewport,
    opSetViewportDelta,
  };
  /* Warns (once per operation and context) when this is not the global RenderContext. */
  void WarnIfNotCurrent(TOperation Operation);
  bool FixedFunction() const;
  void AddScissor(TScissor *Scissor);
  void RemoveScissor(TScissor *Scissor);
  void UpdateScissors();
  void ApplyClearColor();
  void ApplyGlobalAmbient();
  void ApplyProjectionMatrix();
  void ApplyDepthRange();
  void ApplyFrontFace();
  void ApplyDepthFunc();
  void ApplyColorChannels();
  void ApplyViewport();
  void ApplyCurrentProgram();
  void ApplyCurrentVao();
  void ApplyAlphaFunc();
  void ApplyLineType();
  void ApplyPolygonOffset();

  TVector4 FClearColor{0, 0, 0, 0};
  Single FLineWidth = 1;
  Single FPointSize = 1;
  TVector3 FGlobalAmbient{0.2f, 0.2f, 0.2f};
  std::unique_ptr<TScissor> FOwnScissor;
  TMatrix4 FProjectionMatrix;
  TDepthRange FDepthRange = drFull;
  bool FCullFace = false;
  bool FFrontFaceCcw = true;
  bool FDepthTest = false;
  TDepthFunction FDepthFunc = dfLess;
  TColorChannels FColorChannels = AllColorChannels;
  bool FDepthBufferUpdate = true;
  TRectangle FViewport = TRectangle::Empty();
  TVector2Integer FViewportDelta{0, 0};
  bool FViewportWarningDone = false;
  TGLSLProgram *FCurrentProgram = nullptr;
  TVertexArrayObject *FCurrentVao = nullptr;
  TBlendingSourceFactor FBlendingSourceFactor = bsOne;
  TBlendingDestinationFactor FBlendingDestinationFactor = bdZero;
  bool FBlendingEnabled = false;
  bool FFixedFunctionAlphaTest = false;
  Single FFixedFunctionAlphaCutoff = -1;
  bool FFixedFunctionLighting = false;
  TLineType FLineType = ltSolid;
  TPolygonOffset FPolygonOffset;
  Integer FRenderTargetsCount = 0;
  std::vector<TScissor *> FScissors; // not owned
  TRectangle FFinalScissorRect = TRectangle::Empty();
  QWord FWarnedNotCurrent = 0;
};

/* The render context of the GL context that is current; nullptr when none. Set by
   whoever makes a GL context current (the window). */
TRenderContext *RenderContext();
void SetRenderContext(TRenderContext *Value);

/* Compute a projection matrix, make it the projection of the current RenderContext
   and return it. ZFar 0 gives the infinite frustum. */
TMatrix4 PerspectiveProjection(Single FovyDeg, Single Aspect, Single ZNear, Single ZFar);
TMatrix4 OrthoProjection(const TFloatRectangle &Dimensions, Single ZNear, Single ZFar);
TMatrix4 FrustumProjection(const TFloatRectangle &Dimensions, Single ZNear, Single ZFar);

} // namespace zelmar
