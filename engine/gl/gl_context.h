#pragma once
// What a rendering context must provide (TGLContextRequirements) and the abstract
// rendering context that a platform back end implements (TGLContext), with the
// process-wide list of initialized contexts used to share GL objects. Main thread only.

#include <string>

#include "engine/base/base_types.h"
#include "engine/base/component.h"
#include "engine/base/exceptions.h"
#include "engine/base/object.h"

namespace zelmar {

/* A context with the requested attributes cannot be made (the retry of a window's
   open reacts to exactly this class). */
ZELMAR_DECLARE_EXCEPTION(EGLContextNotPossible, Exception)

/* Requested buffers of a rendering context. A bit count of 0 means no requirement;
   MultiSampling <= 1 means no multisampling. */
class TGLContextRequirements : public TComponent {
  ZELMAR_PUBLISHED(TGLContextRequirements, TComponent)
public:
  explicit TGLContextRequirements(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TGLContextRequirements> &P);

  bool DoubleBuffer() const { return FDoubleBuffer; }
  void SetDoubleBuffer(bool Value) { FDoubleBuffer = Value; }
  Cardinal RedBits() const { return FRedBits; }
  void SetRedBits(Cardinal Value) { FRedBits = Value; }
  Cardinal GreenBits() const { return FGreenBits; }
  void SetGreenBits(Cardinal Value) { FGreenBits = Value; }
  Cardinal BlueBits() const { return FBlueBits; }
  void SetBlueBits(Cardinal Value) { FBlueBits = Value; }
  /* RedBits + GreenBits + BlueBits; setting V gives V div 3 to red and blue and the
     rest to green (16: 5, 6, 5). */
  Cardinal ColorBits() const { return FRedBits + FGreenBits + FBlueBits; }
  void SetColorBits(Cardinal Value);
  Cardinal DepthBits() const { return FDepthBits; }
  void SetDepthBits(Cardinal Value) { FDepthBits = Value; }
  Cardinal AlphaBits() const { return FAlphaBits; }
  void SetAlphaBits(Cardinal Value) { FAlphaBits = Value; }
  Cardinal StencilBits() const { return FStencilBits; }
  void SetStencilBits(Cardinal Value) { FStencilBits = Value; }
  Cardinal MultiSampling() const { return FMultiSampling; }
  void SetMultiSampling(Cardinal Value) { FMultiSampling = Value; }

  /* "double buffered, with 24-bits sized depth buffer, with 8-bits sized stencil
     buffer" and the like. */
  std::string RequestedBufferAttributes() const;
  /* Raises EGLContextNotPossible when the provided stencil, depth or alpha bits (in
     this order) or the provided samples fall short of these requirements. */
  void CheckRequestedBufferAttributes(const std::string &ProviderName, Cardinal ProvidedStencilBits,
                                      Cardinal ProvidedDepthBits, Cardinal ProvidedAlphaBits,
                                      Cardinal ProvidedMultiSampling) const;

private:
  bool FDoubleBuffer = true;
  Cardinal FRedBits = 0, FGreenBits = 0, FBlueBits = 0;
  Cardinal FDepthBits = 24;
  Cardinal FAlphaBits = 0;
  Cardinal FStencilBits = 8;
  Cardinal FMultiSampling = 1;
};

/* One step of lowering the requirements after EGLContextNotPossible: multisampling
   off, else stencil off, else depth down to 16 bits; each logged (category "OpenGL
   context"). False when nothing is left to lower. */
bool LowerContextRequirements(TGLContextRequirements &Requirements);

/* A platform rendering context. Not initialized -> Initialize -> initialized ->
   Finalize -> not initialized, any number of times; finalize before destroying. */
class TGLContext : public TObject {
  ZELMAR_CLASS_NAME(TGLContext)
public:
  TGLContext() = default;
  /* Warns (category "TGLContext") and forgets the context when still initialized. */
  ~TGLContext() override;
  TGLContext(const TGLContext &) = delete;
  TGLContext &operator=(const TGLContext &) = delete;

  bool Initialized() const { return FInitialized; }
  /* ContextCreate when not initialized; on failure ContextDestroy and re-raise; on
     success Initialized and appended to the list of initialized contexts. */
  void Initialize(const TGLContextRequirements &Requirements);
  /* ContextDestroy when initialized, then removal from the list. */
  void Finalize();
  /* The first initialized context of the process (to share GL objects with), or nullptr. */
  static TGLContext *SharedContext();

  virtual void MakeCurrent() = 0;
  virtual void SwapBuffers() = 0;

protected:
  virtual void ContextCreate(const TGLContextRequirements &Requirements) = 0;
  virtual void ContextDestroy() = 0;

private:
  bool FInitialized = false;
};

/* Frees the list of initialized contexts (the GL library's shutdown). */
void FinalizeGLContextList();

} // namespace zelmar
