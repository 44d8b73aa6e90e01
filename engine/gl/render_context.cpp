/*
 * Keeps a CPU-side copy of OpenGL state per rendering context and sends GL calls when a requested
 * value differs from that copy. A setter typically compares, flushes the queued 2D draws where
 * they depend on the state, stores the value, then calls GL directly or through an Apply method.
 * The Apply methods send the stored value without comparing, which lets ReapplyAll push the cache
 * out again. Scissors register themselves with the current context, which intersects their
 * rectangles. The GL calls reach whichever GL context is current, so the global pointer and the GL
 * context must be switched together.
 */
#include "engine/gl/render_context.h"

#include <algorithm>

#include "engine/base/exceptions.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/glsl_program.h"
#include "engine/gl/primitives_2d.h"
#include "engine/math/projection.h"

namespace zelmar {

namespace {

TRenderContext *CurrentRenderContext = nullptr;

// Indexed by TClearBuffer in Clear, so the order must stay the same as in that enum: cbColor 0,
// cbDepth 1, cbStencil 2.
constexpr GLenum ClearBufferBits[] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT};

} // namespace

TRenderContext *RenderContext()
{
  return CurrentRenderContext;
}

// Stores the pointer and nothing else: no ownership is taken, no GL context is switched and no
// cached state is sent. nullptr is a valid value and makes the projection functions at the end
// compute without touching GL.
void SetRenderContext(TRenderContext *Value)
{
  CurrentRenderContext = Value;
}

// TScissor ---------------------------------------------------------------------

TScissor::~TScissor()
{
  // Takes the pointer out of the context's FScissors, which would otherwise dangle and be read by
  // the next UpdateScissors.
  SetEnabled(false);
}

void TScissor::SetEnabled(bool Value)
{
  // This early return keeps a scissor from being listed twice in one context when it is enabled
  // repeatedly.
  if (FEnabled == Value)
    return;
  FEnabled = Value;
  // Enabling goes to the context that is current now, while disabling goes to the remembered
  // FContext, even if another context has become current since. A scissor enabled with no current
  // context has a null FContext, so disabling it just clears the flag.
  if (Value) {
    if (TRenderContext *Context = RenderContext())
      Context->AddScissor(this);
  } else if (FContext)
    FContext->RemoveScissor(this);
}

// TRenderContext -----------------------------------------------------------------

TRenderContext::TRenderContext(TComponent *AOwner)
    : TComponent(AOwner), FProjectionMatrix(TMatrix4::Identity())
{
}

TRenderContext::~TRenderContext()
{
  if (CurrentRenderContext == this)
    CurrentRenderContext = nullptr;
  // Detach the scissors before FOwnScissor is destroyed. Its destructor calls SetEnabled(false),
  // which with FContext still set would come back through RemoveScissor and UpdateScissors and
  // issue GL calls from a context being destroyed. Scissors owned elsewhere may outlive this
  // object, so they must lose their pointer to it too.
  for (TScissor *s : FScissors)
    s->FContext = nullptr;
  FScissors.clear();
  FOwnScissor.reset();
}

// Only warns: the calling setter carries on, updating this object's cache and calling GL. Each
// operation has its own bit in FWarnedNotCurrent, for example opSetViewport is 15 and uses 1 <<
// 15, so TOperation can't grow past 64 values.
void TRenderContext::WarnIfNotCurrent(TOperation Operation)
{
  if (CurrentRenderContext == this)
    return;
  // Once per kind of call: a frame of calls on the wrong context would flood the log.
  const QWord Bit = QWord(1) << Operation;
  if (FWarnedNotCurrent & Bit)
    return;
  FWarnedNotCurrent |= Bit;
  WriteWarning(
      "RenderContext",
      "Do not access TRenderContext properties and methods when this context is not the \"current\" one. "
      "Always access the properties and methods through the RenderContext singleton to avoid this "
      "warning.");
}

// False while GLFeatures() is null. State guarded by this check is then not sent to GL; what was
// cached meanwhile can go out later through ReapplyAll.
bool TRenderContext::FixedFunction() const
{
  const TGLFeatures *F = GLFeatures();
  return F && F->EnableFixedFunction;
}

void TRenderContext::Clear(TClearBuffers Buffers, const TVector4 &ClearColor)
{
  WarnIfNotCurrent(opClear);
  // Queued draws were requested before the clear, so they must reach GL first; flushed later, they
  // would appear on top of the cleared buffer.
  FlushBatch();
  if (MaskStencilActive && Buffers.Contains(cbColor)) {
    // The stencil test limits a drawn rectangle to the mask; glClear would ignore it.
    DrawRectangle(FloatRectangle(0, 0, Single(FViewport.Width), Single(FViewport.Height)), ClearColor,
                  bsSrcAlpha, bdOneMinusSrcAlpha, false);
    // Depth and stencil still go through glClear below. With {cbColor, cbDepth} under an active
    // mask, the rectangle supplies the colour and glClear gets GL_DEPTH_BUFFER_BIT alone.
    // FClearColor is left unchanged on this path.
    Buffers.Exclude(cbColor);
  }
  // The colour matters to GL only when the colour buffer is cleared, so a depth or stencil clear
  // ignores the ClearColor argument.
  if (Buffers.Contains(cbColor) && !TVector4::PerfectlyEquals(ClearColor, FClearColor)) {
    FClearColor = ClearColor;
    ApplyClearColor();
  }
  GLbitfield Mask = 0;
  for (TClearBuffer b : {cbColor, cbDepth, cbStencil})
    if (Buffers.Contains(b))
      Mask |= ClearBufferBits[b];
  if (Mask != 0)
    glClear(Mask);
}

void TRenderContext::ApplyClearColor()
{
  glClearColor(FClearColor.X, FClearColor.Y, FClearColor.Z, FClearColor.W);
}

void TRenderContext::SetLineWidth(Single Value)
{
  WarnIfNotCurrent(opSetLineWidth);
  if (FLineWidth != Value) {
    // The flush has to come before the change, or lines already queued would be drawn with the new
    // width. The other setters that flush keep this order for the same reason.
    FlushBatch();
    FLineWidth = Value;
    glLineWidth(Value);
  }
}

void TRenderContext::SetPointSize(Single Value)
{
  WarnIfNotCurrent(opSetPointSize);
  if (FPointSize != Value) {
    FlushBatch();
    FPointSize = Value;
    glPointSize(Value);
  }
}

void TRenderContext::SetGlobalAmbient(const TVector3 &Value)
{
  WarnIfNotCurrent(opSetGlobalAmbient);
  if (!TVector3::PerfectlyEquals(FGlobalAmbient, Value)) {
    FGlobalAmbient = Value;
    ApplyGlobalAmbient();
  }
}

void TRenderContext::ApplyGlobalAmbient()
{
  if (FixedFunction()) {
    const GLfloat Ambient[4] = {FGlobalAmbient.X, FGlobalAmbient.Y, FGlobalAmbient.Z, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, Ambient);
  }
}

void TRenderContext::ScissorEnable(const TRectangle &Rect)
{
  WarnIfNotCurrent(opScissorEnable);
  if (!FOwnScissor)
    FOwnScissor = std::make_unique<TScissor>();
  // ReapplyAll resets the enabled flag, so the first ScissorEnable after it takes the path at the
  // end and registers the scissor again, even for an unchanged rectangle.
  if (FOwnScissor->Enabled()) {
    // Already clipping: only a different rectangle changes what GL gets.
    if (FOwnScissor->Rect.Equals(Rect))
      return;
    FOwnScissor->Rect = Rect;
    // The update goes to the context the scissor was added to, which is the one that was current
    // then and need not be this one. FContext is null if none was current; the new Rect is then
    // just stored.
    if (FOwnScissor->FContext)
      FOwnScissor->FContext->UpdateScissors();
    return;
  }
  // Rect must be set before enabling, because AddScissor runs UpdateScissors at once and that
  // reads it.
  FOwnScissor->Rect = Rect;
  FOwnScissor->SetEnabled(true);
}

void TRenderContext::ScissorDisable()
{
  WarnIfNotCurrent(opScissorDisable);
  if (FOwnScissor)
    FOwnScissor->SetEnabled(false);
}

void TRenderContext::FlushBatch()
{
  TDrawableImage::FlushBatch();
}

// Check the result before using Rect: when no scissor is enabled, Rect still receives the last
// computed intersection. The rectangle doesn't include FViewportDelta.
bool TRenderContext::FinalScissor(TRectangle &Rect) const
{
  Rect = FFinalScissorRect;
  return !FScissors.empty();
}

// Sets the back pointer and the list entry together; removal and the destructor rely on the two
// agreeing.
void TRenderContext::AddScissor(TScissor *Scissor)
{
  Scissor->FContext = this;
  FScissors.push_back(Scissor);
  UpdateScissors();
}

void TRenderContext::RemoveScissor(TScissor *Scissor)
{
  Scissor->FContext = nullptr;
  auto It = std::find(FScissors.begin(), FScissors.end(), Scissor);
  if (It == FScissors.end())
    return;
  FScissors.erase(It);
  UpdateScissors();
}

void TRenderContext::UpdateScissors()
{
  // Quads queued before the change are drawn with the old clipping.
  FlushBatch();
  // With no scissors the test is switched off and FFinalScissorRect keeps its old value.
  if (FScissors.empty()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  // Starts from the first rectangle and narrows it with the others. For example Left 0, Width 100
  // and Left 50, Width 100 leave Left 50, Width 50; with a FViewportDelta.X of 10, GL gets x = 60
  // while FFinalScissorRect keeps 50.
  TRectangle R = FScissors.front()->Rect;
  for (size_t i = 1; i < FScissors.size(); ++i)
    R = R * FScissors[i]->Rect;
  FFinalScissorRect = R;
  // Scissors are in the same coordinates as the viewport, so they move with its delta.
  glScissor(R.Left + FViewportDelta.X, R.Bottom + FViewportDelta.Y, static_cast<GLsizei>(R.Width),
            static_cast<GLsizei>(R.Height));
  glEnable(GL_SCISSOR_TEST);
}

void TRenderContext::SetProjectionMatrix(const TMatrix4 &Value)
{
  WarnIfNotCurrent(opSetProjectionMatrix);
  FProjectionMatrix = Value;
  ApplyProjectionMatrix();
}

void TRenderContext::ApplyProjectionMatrix()
{
  if (FixedFunction()) {
    glMatrixMode(GL_PROJECTION);
    GLLoadMatrix(FProjectionMatrix);
    // Leaves GL in modelview mode, so that later matrix calls don't alter the projection by
    // mistake.
    glMatrixMode(GL_MODELVIEW);
  }
}

void TRenderContext::SetDepthRange(TDepthRange Value)
{
  WarnIfNotCurrent(opSetDepthRange);
  if (FDepthRange != Value) {
    FDepthRange = Value;
    ApplyDepthRange();
  }
}

void TRenderContext::ApplyDepthRange()
{
  // drNear and drFar split the depth buffer at 0.1, so with a "less" depth test anything drawn
  // with drNear covers what is drawn with drFar, whatever the distances. A normalized depth of 0
  // is stored as 0.05 with drNear and as 0.55 with drFar. A value outside the enum falls through
  // to the exception.
  switch (FDepthRange) {
  case drFull:
    glDepthRange(0, 1);
    return;
  case drNear:
    glDepthRange(0, 0.1);
    return;
  case drFar:
    glDepthRange(0.1, 1);
    return;
  }
  throw EInternalError("DepthRange?");
}

void TRenderContext::SetCullFace(bool Value)
{
  WarnIfNotCurrent(opSetCullFace);
  if (FCullFace != Value) {
    FCullFace = Value;
    GLSetEnabled(GL_CULL_FACE, Value);
  }
}

void TRenderContext::SetFrontFaceCcw(bool Value)
{
  WarnIfNotCurrent(opSetFrontFaceCcw);
  if (FFrontFaceCcw != Value) {
    FFrontFaceCcw = Value;
    ApplyFrontFace();
  }
}

void TRenderContext::ApplyFrontFace()
{
  glFrontFace(FFrontFaceCcw ? GL_CCW : GL_CW);
}

void TRenderContext::SetDepthTest(bool Value)
{
  WarnIfNotCurrent(opSetDepthTest);
  if (FDepthTest != Value) {
    FlushBatch();
    FDepthTest = Value;
    GLSetEnabled(GL_DEPTH_TEST, Value);
  }
}

void TRenderContext::SetDepthFunc(TDepthFunction Value)
{
  WarnIfNotCurrent(opSetDepthFunc);
  if (FDepthFunc != Value) {
    FDepthFunc = Value;
    ApplyDepthFunc();
  }
}

void TRenderContext::ApplyDepthFunc()
{
  // Passed without conversion because TDepthFunction's values are the GL constants themselves.
  glDepthFunc(FDepthFunc);
}

void TRenderContext::SetColorChannels(TColorChannels Value)
{
  WarnIfNotCurrent(opSetColorChannels);
  if (!(FColorChannels == Value)) {
    FlushBatch();
    FColorChannels = Value;
    ApplyColorChannels();
  }
}

void TRenderContext::ApplyColorChannels()
{
  glColorMask(GLBooleanOf(FColorChannels.Contains(TColorChannel::Red)),
              GLBooleanOf(FColorChannels.Contains(TColorChannel::Green)),
              GLBooleanOf(FColorChannels.Contains(TColorChannel::Blue)),
              GLBooleanOf(FColorChannels.Contains(TColorChannel::Alpha)));
}

void TRenderContext::SetColorMask(bool Value)
{
  WarnIfNotCurrent(opSetColorMask);
  // Shares the cache of SetColorChannels, so mask and channel calls can be mixed freely and a
  // repeated mask costs no GL call.
  SetColorChannels(Value ? AllColorChannels : TColorChannels());
}

void TRenderContext::SetDepthBufferUpdate(bool Value)
{
  WarnIfNotCurrent(opSetDepthBufferUpdate);
  if (FDepthBufferUpdate != Value) {
    FDepthBufferUpdate = Value;
    glDepthMask(GLBooleanOf(Value));
  }
}

void TRenderContext::SetViewport(const TRectangle &Value)
{
  WarnIfNotCurrent(opSetViewport);
  if (FViewport.Equals(Value))
    return;
  FlushBatch();
  // Stored without the delta, so Viewport() returns what the caller set; ApplyViewport adds the
  // delta on the way to GL.
  FViewport = Value;
  if (const TGLFeatures *F = GLFeatures()) {
    const TVector2Integer Max = F->MaxViewportDimensions;
    if (Int64(Value.Width) > Max.X || Int64(Value.Height) > Max.Y)
      WriteWarningOnceFormat(FViewportWarningDone,
                             "Setting viewport to %s, which has dimensions larger than maximum allowed %s. "
                             "(Further warnings of the same type will not be shown.)",
                             {Value.ToString(), Format("%d %d", {Max.X, Max.Y})});
  }
  ApplyViewport();
}

void TRenderContext::ApplyViewport()
{
  glViewport(FViewport.Left + FViewportDelta.X, FViewport.Bottom + FViewportDelta.Y,
             static_cast<GLsizei>(FViewport.Width), static_cast<GLsizei>(FViewport.Height));
}

void TRenderContext::SetViewportDelta(const TVector2Integer &Value)
{
  WarnIfNotCurrent(opSetViewportDelta);
  if (FViewportDelta == Value)
    return;
  FlushBatch();
  FViewportDelta = Value;
  ApplyViewport();
  // An enabled scissor has to shift along with the viewport, or it would clip the wrong area. With
  // none enabled there is nothing to move.
  if (!FScissors.empty())
    UpdateScissors();
}

// The pointer is borrowed, not owned. It must stay valid while it is current, since ReapplyAll
// hands it to UseProgram again.
void TRenderContext::SetCurrentProgram(TGLSLProgram *Value)
{
  if (FCurrentProgram != Value) {
    FCurrentProgram = Value;
    ApplyCurrentProgram();
  }
}

void TRenderContext::ApplyCurrentProgram()
{
  TGLSLProgram::UseProgram(FCurrentProgram);
}

void TRenderContext::SetCurrentVao(TVertexArrayObject *Value)
{
  if (FCurrentVao != Value) {
    FCurrentVao = Value;
    ApplyCurrentVao();
  }
}

void TRenderContext::ApplyCurrentVao()
{
  const TGLFeatures *F = GLFeatures();
  if (!F || !F->VertexArrayObject)
    return;
  // Vertex array objects aren't shared between GL contexts, so the name is requested for this
  // context. A null FCurrentVao binds 0, which unbinds the current one.
  glBindVertexArray(FCurrentVao ? FCurrentVao->InternalCreate(this) : 0);
}

void TRenderContext::EnableBlending(TBlendingSourceFactor SourceFactor,
                                    TBlendingDestinationFactor DestinationFactor)
{
  if (!FBlendingEnabled) {
    FlushBatch();
    FBlendingEnabled = true;
    glEnable(GL_BLEND);
  }
  // The factors stay cached while blending is off. On a new context EnableBlending(bsSrcAlpha,
  // bdOneMinusSrcAlpha) sends both glEnable and the factors; after DisableBlending the same call
  // sends just glEnable.
  if (FBlendingSourceFactor != SourceFactor || FBlendingDestinationFactor != DestinationFactor) {
    FlushBatch();
    FBlendingSourceFactor = SourceFactor;
    FBlendingDestinationFactor = DestinationFactor;
    GLBlendFunction(SourceFactor, DestinationFactor);
  }
}

void TRenderContext::DisableBlending()
{
  if (FBlendingEnabled) {
    FlushBatch();
    FBlendingEnabled = false;
    glDisable(GL_BLEND);
  }
}

void TRenderContext::EnableFixedFunctionAlphaTest(Single AlphaCutoff)
{
  if (!FixedFunction())
    return;
  if (!FFixedFunctionAlphaTest) {
    FFixedFunctionAlphaTest = true;
    glEnable(GL_ALPHA_TEST);
  }
  // The cached cutoff starts at -1, outside the 0 to 1 range of alpha, so the first ordinary
  // cutoff differs and is sent.
  if (FFixedFunctionAlphaCutoff != AlphaCutoff) {
    FFixedFunctionAlphaCutoff = AlphaCutoff;
    ApplyAlphaFunc();
  }
}

void TRenderContext::ApplyAlphaFunc()
{
  glAlphaFunc(GL_GEQUAL, FFixedFunctionAlphaCutoff);
}

void TRenderContext::DisableFixedFunctionAlphaTest()
{
  if (FixedFunction() && FFixedFunctionAlphaTest) {
    FFixedFunctionAlphaTest = false;
    glDisable(GL_ALPHA_TEST);
  }
}

void TRenderContext::SetFixedFunctionLighting(bool Value)
{
  if (FFixedFunctionLighting != Value) {
    // Cached even without the fixed-function pipeline, unlike the alpha test, whose methods leave
    // the cache alone in that case.
    FFixedFunctionLighting = Value;
    if (FixedFunction())
      GLSetEnabled(GL_LIGHTING, Value);
  }
}

void TRenderContext::SetLineType(TLineType Value)
{
  if (FLineType != Value) {
    FLineType = Value;
    ApplyLineType();
  }
}

void TRenderContext::ApplyLineType()
{
  // Each path below assigns Pattern, returns or throws, so it is set by the time glLineStipple
  // reads it. GL reads the 16 bits from the lowest up, one pixel per bit at factor 1: 0x00FF gives
  // 8 pixels on and 8 off, 0xCCCC repeats 2 off and 2 on.
  GLushort Pattern;
  switch (FLineType) {
  case ltSolid:
    glDisable(GL_LINE_STIPPLE);
    return;
  case ltDashed:
    Pattern = 0x00FF;
    break;
  case ltDotted:
    Pattern = 0xCCCC;
    break;
  case ltDashedDotted:
    Pattern = 0xFFCC;
    break;
  case ltDashDotDot:
    Pattern = 0xFCCC;
    break;
  default:
    throw EInternalError("LineType?");
  }
  glLineStipple(1, Pattern);
  glEnable(GL_LINE_STIPPLE);
}

void TRenderContext::SetPolygonOffset(const TPolygonOffset &Value)
{
  if (!(FPolygonOffset == Value)) {
    FPolygonOffset = Value;
    ApplyPolygonOffset();
  }
}

void TRenderContext::ApplyPolygonOffset()
{
  // Filled, line and point polygon modes have separate switches in GL; they are kept equal so that
  // the offset holds in any of them. Factor and Units are sent only when enabled.
  for (GLenum Capability : {GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT})
    GLSetEnabled(Capability, FPolygonOffset.Enabled);
  if (FPolygonOffset.Enabled)
    glPolygonOffset(FPolygonOffset.Factor, FPolygonOffset.Units);
}

void TRenderContext::EnablePolygonOffset(Single Factor, Single Units)
{
  SetPolygonOffset({true, Factor, Units});
}

void TRenderContext::DisablePolygonOffset()
{
  // The same value as a default TPolygonOffset, so disabling twice, or on a new context, sends
  // nothing.
  SetPolygonOffset({false, 0, 0});
}

void TRenderContext::BindBuffer(TBufferTarget Target, Cardinal Buffer)
{
  // GL records the element array binding in the bound vertex array object, so select that object
  // with SetCurrentVao before binding btElementArray.
  glBindBuffer(Target == btArray ? GL_ARRAY_BUFFER : GL_ELEMENT_ARRAY_BUFFER, Buffer);
}

void TRenderContext::SetRenderTargetsCount(Integer Value)
{
  if (FRenderTargetsCount != Value) {
    FRenderTargetsCount = Value;
    // UpdateScissors begins with FlushBatch, which is why there is no separate flush here. Keep it
    // ahead of ApplyViewport so that queued draws go out with the viewport GL has now.
    UpdateScissors();
    ApplyViewport();
  }
}

bool TRenderContext::ColorBufferHasAlpha() const
{
  const TGLFeatures *F = GLFeatures();
  return F && F->AlphaBits > 0;
}

void TRenderContext::ReapplyAll()
{
  FlushBatch();
  // The flags are reset by hand because SetEnabled(false) would erase from FScissors during this
  // loop and update GL for each scissor. Whoever had a scissor enabled must enable it again
  // afterwards.
  for (TScissor *s : FScissors) {
    s->FEnabled = false;
    s->FContext = nullptr;
  }
  FScissors.clear();
  UpdateScissors();

  // The Apply methods and direct GL calls are used from here on because the setters would find
  // their values equal to the cache and send nothing.
  ApplyClearColor();
  glLineWidth(FLineWidth);
  glPointSize(FPointSize);
  ApplyGlobalAmbient();
  ApplyProjectionMatrix();
  ApplyDepthRange();
  GLSetEnabled(GL_CULL_FACE, FCullFace);
  ApplyFrontFace();
  GLSetEnabled(GL_DEPTH_TEST, FDepthTest);
  ApplyDepthFunc();
  ApplyColorChannels();
  glDepthMask(GLBooleanOf(FDepthBufferUpdate));
  ApplyViewport();
  ApplyCurrentProgram();
  ApplyCurrentVao();
  GLSetEnabled(GL_BLEND, FBlendingEnabled);
  // Sent even while blending is off: EnableBlending later skips factors that match the cache, so
  // GL must already hold them. The alpha cutoff below is sent for the same reason.
  GLBlendFunction(FBlendingSourceFactor, FBlendingDestinationFactor);
  if (FixedFunction()) {
    GLSetEnabled(GL_ALPHA_TEST, FFixedFunctionAlphaTest);
    ApplyAlphaFunc();
    GLSetEnabled(GL_LIGHTING, FFixedFunctionLighting);
  }
  ApplyLineType();
  ApplyPolygonOffset();
}

// The matrix is returned whether or not a context is current, so it can also be used purely as a
// computation. The two functions below follow the same path with a rectangle instead of an angle
// and aspect.
TMatrix4 PerspectiveProjection(Single FovyDeg, Single Aspect, Single ZNear, Single ZFar)
{
  const TMatrix4 M = PerspectiveProjectionMatrixDeg(FovyDeg, Aspect, ZNear, ZFar);
  if (TRenderContext *Context = RenderContext())
    Context->SetProjectionMatrix(M);
  return M;
}

TMatrix4 OrthoProjection(const TFloatRectangle &Dimensions, Single ZNear, Single ZFar)
{
  const TMatrix4 M = OrthoProjectionMatrix(Dimensions, ZNear, ZFar);
  if (TRenderContext *Context = RenderContext())
    Context->SetProjectionMatrix(M);
  return M;
}

TMatrix4 FrustumProjection(const TFloatRectangle &Dimensions, Single ZNear, Single ZFar)
{
  const TMatrix4 M = FrustumProjectionMatrix(Dimensions, ZNear, ZFar);
  if (TRenderContext *Context = RenderContext())
    Context->SetProjectionMatrix(M);
  return M;
}

} // namespace zelmar
