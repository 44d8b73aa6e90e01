#pragma once
// TGLRenderToTexture: rendering into a texture through a framebuffer object, or,
// without framebuffer support (or for a configuration the driver rejects), into
// the back buffer's bottom-left corner copied into the texture at the end. Also
// the process-wide stack of bound framebuffers, so nested targets and the screen's
// own framebuffer are restored. Main thread only, with the context current.

#include <memory>

#include "engine/base/base_types.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"
#include "engine/gl/texture_upload.h"
#include "engine/images/encoded_image.h"
#include "engine/math/rectangles.h"

namespace zelmar {

class TZelmarImage;

enum TGLRenderToTextureBuffer { tbColor, tbDepth, tbColorAndDepth, tbNone };

ZELMAR_DECLARE_EXCEPTION(EFramebufferError, Exception)
ZELMAR_DECLARE_EXCEPTION(EFramebufferSizeTooLow, EFramebufferError)
ZELMAR_DECLARE_EXCEPTION(EFramebufferInvalid, EFramebufferError)

/* Binds Framebuffer, remembering it on the stack. */
void PushFramebuffer(Cardinal Framebuffer);
/* Binds the framebuffer below (or the screen's); returns GL_BACK for the screen's,
   else GL_COLOR_ATTACHMENT0: the draw and read buffer to use now. */
Cardinal PopFramebuffer();
/* Framebuffers now on the stack. */
Integer FramebufferStackCount();
/* True between a RenderBegin and its RenderEnd of any target. */
bool InsideRenderToTexture();
/* The status text of glCheckFramebufferStatus results. */
std::string FramebufferStatusToString(Cardinal Status);

class TGLRenderToTexture : public TObject {
  ZELMAR_CLASS_NAME(TGLRenderToTexture)
public:
  /* Raises EFramebufferError without an open context. */
  TGLRenderToTexture(Integer AWidth, Integer AHeight);
  ~TGLRenderToTexture() override;
  TGLRenderToTexture(const TGLRenderToTexture &) = delete;
  TGLRenderToTexture &operator=(const TGLRenderToTexture &) = delete;

  Integer Width() const { return FWidth; }
  Integer Height() const { return FHeight; }
  Cardinal Texture() const { return FTexture; }
  Cardinal TextureTarget() const { return FAttachTarget; }
  /* Stores them and, with a framebuffer, attaches the texture at once. */
  void SetTexture(Cardinal ATexture, Cardinal AAttachTarget);

  Cardinal BindTarget = 0x0DE1;        // GL_TEXTURE_2D
  Cardinal DepthAttachTarget = 0x0DE1; // GL_TEXTURE_2D
  TGLRenderToTextureBuffer Attachments = tbColor;
  bool WantStencil = true;
  Cardinal DepthTextureName = 0;
  /* tbNone: the colour renderbuffer has alpha. */
  bool ColorWithAlpha = false;
  Cardinal MultiSampling = 1;

  /* Makes the framebuffer and its attachments; an unsupported configuration falls
     back to copying (with a warning). Raises EFramebufferSizeTooLow or
     EFramebufferInvalid, leaving nothing allocated and the stack balanced. */
  void GLContextOpen();
  void GLContextClose();
  bool GLInitialized() const { return FGLInitialized; }
  /* Whether a framebuffer object is used (false: the copy fallback). */
  bool HasFramebuffer() const { return FFramebuffer != 0; }

  void RenderBegin();
  /* RenderBeginFollows: the framebuffer stays bound for the next RenderBegin. */
  void RenderEnd(bool RenderBeginFollows = false);
  void BuildMipmaps();
  TColorBuffer ReadSource() const { return FFramebuffer != 0 ? cbColorAttachment0 : cbBack; }
  /* Rect of the rendered texture copied to the same pixels of the framebuffer bound
     now, with glBlitFramebuffer (unscaled, nearest, no blending; the scissor clips it).
     False, copying nothing, without a framebuffer object or glBlitFramebuffer, or while
     this framebuffer is bound. RowsFlipped: the texture holds the rows upside down
     (drawn with glClipControl's upper-left origin), as the window keeps them. */
  bool BlitToBound(const TRectangle &Rect, bool RowsFlipped = false);
  /* The rendered Rect as a CPU image (multisampling resolved first). */
  std::unique_ptr<TZelmarImage> CaptureImage(TImageClass ImageClass, const TRectangle &Rect);

private:
  Integer FWidth, FHeight;
  Cardinal FTexture = 0;
  Cardinal FAttachTarget = 0x0DE1;
  bool FGLInitialized = false;
  Cardinal FFramebuffer = 0;
  Cardinal FColorBuffer = 0, FDepthBuffer = 0, FStencilBuffer = 0;
  bool FBound = false;
};

/* Context close: forget the screen framebuffer and the stack. */
void ResetFramebufferStack();

} // namespace zelmar
