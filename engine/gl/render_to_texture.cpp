/*
 * Redirects drawing into textures or renderbuffers, and reads or copies the result. Targets nest
 * through one shared stack of framebuffer names: pushing binds the new one, popping binds the one
 * below or the screen's. A target is constructed, configured, opened with GLContextOpen, then
 * drawn to between RenderBegin and RenderEnd. Where framebuffer objects are absent or refused,
 * drawing goes to the current buffer and RenderEnd copies it into the texture. The stack has no
 * locking, so calls belong on the thread that owns the GL context.
 */
#include "engine/gl/render_to_texture.h"

#include <vector>

#include "engine/base/application_properties.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_errors.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/gl_utils.h"
#include "engine/gl/gl_version.h"
#include "engine/gl/render_context.h"
#include "engine/images/images.h"

namespace zelmar {

namespace {

// Stack holds the pushed names, innermost last, without the screen's. ScreenFramebuffer is known
// only once ScreenQueried is set. Nesting counts RenderBegin calls not yet ended, including those
// of targets without a framebuffer object.
struct TFramebufferStack {
  std::vector<Cardinal> Stack;
  Cardinal ScreenFramebuffer = 0;
  bool ScreenQueried = false;
  Integer Nesting = 0;
};

TFramebufferStack &Fbs()
{
  static TFramebufferStack S;
  return S;
}

bool HaveFramebuffer()
{
  const TGLFeatures *F = GLFeatures();
  return F && F->Framebuffer;
}

void SetTargetsCount()
{
  if (TRenderContext *R = RenderContext())
    R->SetRenderTargetsCount(Integer(Fbs().Stack.size()));
}

// OpenGL numbers the six faces consecutively, so a range test finds them; GL_TEXTURE_CUBE_MAP
// itself lies outside.
bool IsCubeMapFace(Cardinal Target)
{
  return Target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && Target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
}

} // namespace

void PushFramebuffer(Cardinal Framebuffer)
{
  TFramebufferStack &S = Fbs();
  // The screen's framebuffer can be read only while no pushed one is bound, so it is queried
  // before the first push and remembered. Assuming 0 would make the last pop bind the wrong one on
  // platforms such as iOS.
  if (S.Stack.empty() && !S.ScreenQueried) {
    S.ScreenQueried = true;
    S.ScreenFramebuffer = Cardinal(GLGetInteger(GL_FRAMEBUFFER_BINDING));
    if (S.ScreenFramebuffer != 0)
      WriteLogUncategorizedFormat("The screen FBO is not 0, it is %d. This known to happen on iOS, iPhone "
                                  "Simulator, GTK 3, Qt6.",
                                  {S.ScreenFramebuffer});
  }
  S.Stack.push_back(Framebuffer);
  SetTargetsCount();
  if (HaveFramebuffer())
    glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer);
}

// Returns the buffer that callers pass to glDrawBuffer and glReadBuffer for the framebuffer now
// bound. With 5 and 7 stacked, the first pop binds 5 and returns GL_COLOR_ATTACHMENT0; the second
// binds the screen and returns GL_BACK. Popping an empty stack binds the screen again.
Cardinal PopFramebuffer()
{
  TFramebufferStack &S = Fbs();
  if (!S.Stack.empty()) {
    S.Stack.pop_back();
    SetTargetsCount();
  }
  const Cardinal Bind = S.Stack.empty() ? S.ScreenFramebuffer : S.Stack.back();
  if (HaveFramebuffer())
    glBindFramebuffer(GL_FRAMEBUFFER, Bind);
  return Bind == S.ScreenFramebuffer ? GL_BACK : GL_COLOR_ATTACHMENT0;
}

Integer FramebufferStackCount()
{
  return Integer(Fbs().Stack.size());
}

// Also true while drawing that will be copied, when the stack may be empty.
bool InsideRenderToTexture()
{
  return Fbs().Nesting != 0;
}

// Only forgets the state and makes no GL call; the next push queries the screen's framebuffer
// anew.
void ResetFramebufferStack()
{
  TFramebufferStack &S = Fbs();
  S.Stack.clear();
  S.ScreenFramebuffer = 0;
  S.ScreenQueried = false;
  S.Nesting = 0;
}

std::string FramebufferStatusToString(Cardinal Status)
{
  switch (Status) {
  // glCheckFramebufferStatus returns 0 when the call itself fails.
  case 0:
    return "OpenGL error during CheckFramebufferStatus";
  case GL_FRAMEBUFFER_COMPLETE:
    return "Complete (no error)";
  case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
    return "INCOMPLETE_ATTACHMENT: Not all framebuffer attachment points are \"framebuffer attachment "
           "complete\"";
  case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
    return "INCOMPLETE_MISSING_ATTACHMENT: None image attached to the framebuffer. On some GPUs/drivers "
           "(fglrx) "
           "it may also mean that desired image size is too large";
  case 0x8CD9:
    return "INCOMPLETE_DIMENSIONS: Not all attached images have the same width and height";
  case 0x8CDA:
    return "INCOMPLETE_FORMATS: Not all images attached to the attachment points COLOR_ATTACHMENT* have the "
           "same internal format";
  case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
    return "INCOMPLETE_DRAW_BUFFER: The value of FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE is NONE for some color "
           "attachment point(s) named by DRAW_BUFFERi";
  case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
    return "INCOMPLETE_READ_BUFFER: READ_BUFFER is not NONE, and the value of "
           "FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE "
           "is NONE for the color attachment point named by READ_BUFFER";
  case GL_FRAMEBUFFER_UNSUPPORTED:
    return "UNSUPPORTED: The combination of internal formats of the attached images violates an "
           "implementation-dependent set of restrictions";
  case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
    return "INCOMPLETE_MULTISAMPLE: The value of RENDERBUFFER_SAMPLES is not the same for all attached "
           "images.";
  default:
    return "Unknown FramebufferStatus error: " + GLErrorString(Status);
  }
}

// Creates no GL objects; that waits for GLContextOpen, so attachments, stencil and sampling can be
// chosen in between.
TGLRenderToTexture::TGLRenderToTexture(Integer AWidth, Integer AHeight) : FWidth(AWidth), FHeight(AHeight)
{
  if (!ApplicationProperties().GLContextOpen())
    throw EFramebufferError("Cannot create TGLRenderToTexture when OpenGL context is not available. Do this "
                            "later, e.g. from events like TZelmarUserInterface.Render, "
                            "TZelmarUserInterface.GLContextOpen, Application.OnInitialize.");
}

TGLRenderToTexture::~TGLRenderToTexture()
{
  // Still bound if the last RenderEnd announced another RenderBegin. Popping before deletion keeps
  // a dead name off the stack.
  if (FBound) {
    PopFramebuffer();
    FBound = false;
  }
  GLContextClose();
}

void TGLRenderToTexture::SetTexture(Cardinal ATexture, Cardinal AAttachTarget)
{
  if (ATexture == FTexture && AAttachTarget == FAttachTarget)
    return;
  FTexture = ATexture;
  FAttachTarget = AAttachTarget;
  // Without a framebuffer object, recording the names is enough: GLContextOpen and RenderEnd read
  // them later.
  if (FFramebuffer == 0)
    return;
  // The attachment call acts on the bound framebuffer, so an unbound target is pushed just for it.
  // A bound one switches in place, for instance to the next cube face.
  if (!FBound)
    PushFramebuffer(FFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, FAttachTarget, FTexture, 0);
  if (!FBound)
    PopFramebuffer();
}

void TGLRenderToTexture::GLContextOpen()
{
  const TGLFeatures &F = *GLFeatures();
  const bool UseFbo = F.Framebuffer && !(GLVersion()->BuggyFBOCubeMap && IsCubeMapFace(FAttachTarget));
  if (UseFbo) {
    // Tested before anything is created, so this exception leaves nothing to free or pop.
    if (F.MaxRenderbufferSize < FWidth || F.MaxRenderbufferSize < FHeight)
      throw EFramebufferSizeTooLow(Format("Maximum renderbuffer (within framebuffer) size is %d x %d in your "
                                          "OpenGL implementation, while we require %d x %d",
                                          {F.MaxRenderbufferSize, F.MaxRenderbufferSize, FWidth, FHeight}));
    FFramebuffer = NewGLFramebufferId();
    // From here on, each way out has to pop exactly once: in the catch block or right after it.
    PushFramebuffer(FFramebuffer);
    // When packed, one image serves both depth and stencil; otherwise the stencil gets its own
    // renderbuffer further down.
    const bool Packed = WantStencil && F.PackedDepthStencil;
    const Cardinal DepthFormat = Packed ? 0x84F9 : F.DepthRenderbufferFormat;

    auto MakeRenderbuffer = [&](Cardinal &Name, Cardinal InternalFormat) {
      // The id goes into a member before storage is allocated, so GLContextClose can free it if a
      // later step throws.
      Name = NewGLRenderbufferId();
      glBindRenderbuffer(GL_RENDERBUFFER, Name);
      if (MultiSampling > 1 && F.FBOMultiSampling)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, GLsizei(MultiSampling), InternalFormat, FWidth,
                                         FHeight);
      else
        glRenderbufferStorage(GL_RENDERBUFFER, InternalFormat, FWidth, FHeight);
    };
    auto AttachDepthRenderbuffer = [&]() {
      MakeRenderbuffer(FDepthBuffer, DepthFormat);
      if (Packed) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, FDepthBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, FDepthBuffer);
      } else
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, FDepthBuffer);
    };
    auto AttachDepthTexture = [&](Cardinal Texture, Cardinal Target) {
      if (Packed) {
        WriteLog("FBO", "Setting GL_DEPTH_ATTACHMENT and GL_STENCIL_ATTACHMENT to the same texture");
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, Target, Texture, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, Target, Texture, 0);
      } else
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, Target, Texture, 0);
    };

    bool Success = false;
    Cardinal DrawReadBuffer = GL_BACK;
    try {
      switch (Attachments) {
      case tbColor:
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, FAttachTarget, FTexture, 0);
        AttachDepthRenderbuffer();
        break;
      case tbDepth:
        // There is no color attachment, and OpenGL can call such a framebuffer incomplete unless
        // drawing and reading colors are both off.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        AttachDepthTexture(FTexture, FAttachTarget);
        break;
      case tbColorAndDepth:
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, FAttachTarget, FTexture, 0);
        AttachDepthTexture(DepthTextureName, DepthAttachTarget);
        break;
      case tbNone:
        MakeRenderbuffer(FColorBuffer, ColorWithAlpha ? GL_RGBA : GL_RGB);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, FColorBuffer);
        AttachDepthRenderbuffer();
        break;
      default:
        throw EInternalError("Buffer 1?");
      }
      if (WantStencil && !Packed) {
        MakeRenderbuffer(FStencilBuffer, GL_STENCIL_INDEX);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, FStencilBuffer);
      }
      CheckGLErrors("Check errors before checking FBO status");
      const GLenum Status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
      if (Status == GL_FRAMEBUFFER_COMPLETE)
        Success = true;
      else if (Status == GL_FRAMEBUFFER_UNSUPPORTED)
        WriteWarning("FBO", "Unsupported framebuffer configuration, will fallback to glCopyTexSubImage2D "
                            "approach. If your window is invisible (like for \"zelmar-model-viewer "
                            "--screenshot\"), you may get only a black screen.");
      else
        throw EFramebufferInvalid(Format("Framebuffer check failed: %s (FBO error number %d)",
                                         {FramebufferStatusToString(Status), Status}));
    } catch (...) {
      // Pops before restoring the buffers, because these settings apply to the framebuffer then
      // bound, and frees the partly built target last.
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
      DrawReadBuffer = PopFramebuffer();
      if (Attachments == tbDepth) {
        glDrawBuffer(DrawReadBuffer);
        glReadBuffer(DrawReadBuffer);
      }
      GLContextClose();
      throw;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    DrawReadBuffer = PopFramebuffer();
    if (Attachments == tbDepth) {
      glDrawBuffer(DrawReadBuffer);
      glReadBuffer(DrawReadBuffer);
    }
    // An unsupported combination is no error: its objects are freed and RenderEnd copies instead.
    // GLContextClose clears FGLInitialized, so the flag is set after it.
    if (!Success)
      GLContextClose();
  }
  FGLInitialized = true;
}

// Frees only what the target created; the textures stay with the caller. It also runs for targets
// opened partly or not at all.
void TGLRenderToTexture::GLContextClose()
{
  FreeGLRenderbufferId(FColorBuffer);
  FreeGLRenderbufferId(FDepthBuffer);
  FreeGLRenderbufferId(FStencilBuffer);
  FreeGLFramebufferId(FFramebuffer);
  FGLInitialized = false;
}

void TGLRenderToTexture::RenderBegin()
{
  // Draws pending for the previous target go there first.
  TDrawableImage::FlushBatch();
  ++Fbs().Nesting;
  // Skips the push when the previous RenderEnd left this target bound, which would otherwise stack
  // it twice.
  if (FFramebuffer != 0 && !FBound) {
    PushFramebuffer(FFramebuffer);
    FBound = true;
    if (Attachments == tbDepth) {
      glDrawBuffer(GL_NONE);
      glReadBuffer(GL_NONE);
    }
  }
}

void TGLRenderToTexture::RenderEnd(bool RenderBeginFollows)
{
  // Pending draws must land in this target before it is unbound or copied.
  TDrawableImage::FlushBatch();
  if (FFramebuffer != 0) {
    // Staying bound saves a pop and a push, but requires that RenderBegin on this same target
    // comes next.
    if (!RenderBeginFollows) {
      const Cardinal Buffer = PopFramebuffer();
      FBound = false;
      if (Attachments == tbDepth) {
        glDrawBuffer(Buffer);
        glReadBuffer(Buffer);
      }
    }
  } else if (Attachments != tbNone) {
    // Copies the lower left FWidth x FHeight pixels, so the drawing must lie there. BindTarget
    // names the whole texture, FAttachTarget the image inside it; they differ for cube maps.
    glBindTexture(BindTarget, FTexture);
    glReadBuffer(GL_BACK);
    glCopyTexSubImage2D(FAttachTarget, 0, 0, 0, 0, 0, FWidth, FHeight);
    if (Attachments == tbColorAndDepth) {
      glBindTexture(BindTarget, DepthTextureName);
      glCopyTexSubImage2D(DepthAttachTarget, 0, 0, 0, 0, 0, FWidth, FHeight);
    }
  }
  --Fbs().Nesting;
}

// Rendering fills only level 0, so call this after RenderEnd to refresh the smaller levels.
void TGLRenderToTexture::BuildMipmaps()
{
  glBindTexture(BindTarget, FTexture);
  GenerateMipmap(BindTarget);
}

bool TGLRenderToTexture::BlitToBound(const TRectangle &Rect, bool RowsFlipped)
{
  const TFramebufferStack &S = Fbs();
  const Cardinal Bound = S.Stack.empty() ? S.ScreenFramebuffer : S.Stack.back();
  // False means nothing was copied and the caller needs another way; an empty rectangle counts as
  // done.
  if (FFramebuffer == 0 || !glBlitFramebuffer || Bound == FFramebuffer)
    return false;
  if (Rect.IsEmpty())
    return true;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, FFramebuffer);
  const GLint X0 = Rect.Left, Y0 = Rect.Bottom;
  const GLint X1 = X0 + GLint(Rect.Width), Y1 = Y0 + GLint(Rect.Height);
  // Flipped rows come from the mirrored rows, read upwards from the top.
  const GLint SourceY0 = RowsFlipped ? FHeight - Y0 : Y0, SourceY1 = RowsFlipped ? FHeight - Y1 : Y1;
  // With height 100, a rectangle from row 10 to 30 and flipped rows, the source runs from 90 down
  // to 70, and the opposite directions make GL mirror the rows.
  glBlitFramebuffer(X0, SourceY0, X1, SourceY1, X0, Y0, X1, Y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Only the read binding was changed; this joins it with the draw binding again.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Bound);
  return true;
}

std::unique_ptr<TZelmarImage> TGLRenderToTexture::CaptureImage(TImageClass ImageClass, const TRectangle &Rect)
{
  const TGLFeatures &F = *GLFeatures();
  // Multisampled buffers cannot be read directly, so the samples are first resolved into a
  // temporary plain target of the same size.
  if (MultiSampling > 1 && F.FBOMultiSampling) {
    if (!F.FramebufferBlit)
      throw Exception("Cannot get FBO contents without glBlitFramebuffer supported. You need a newer GPU for "
                      "this application to work.");
    TGLRenderToTexture Resolved(FWidth, FHeight);
    Resolved.Attachments = tbNone;
    Resolved.ColorWithAlpha = ColorWithAlpha;
    Resolved.GLContextOpen();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, FFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, Resolved.FFramebuffer);
    glBlitFramebuffer(0, 0, FWidth, FHeight, 0, 0, FWidth, FHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // These binds bypass the stack, so this target must be the current one on entry; both exits
    // below bind it again before Resolved is destroyed.
    glBindFramebuffer(GL_FRAMEBUFFER, Resolved.FFramebuffer);
    std::unique_ptr<TZelmarImage> Result;
    try {
      Result = ReadScreenImage(ImageClass, Rect, Resolved.ReadSource());
    } catch (...) {
      glBindFramebuffer(GL_FRAMEBUFFER, FFramebuffer);
      throw;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, FFramebuffer);
    return Result;
  }
  return ReadScreenImage(ImageClass, Rect, ReadSource());
}

} // namespace zelmar
