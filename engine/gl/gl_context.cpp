/*
 * Describes the buffers a context must have, compares them with what was provided, and tracks the
 * initialized contexts in a process-wide list. A context enters the list only after its creation
 * succeeded and leaves it when finalized or destroyed. The list holds plain pointers and owns no
 * context. A separate flag remembers that the list was shut down, so that a late Finalize warns
 * instead of searching for its entry.
 */
#include "engine/gl/gl_context.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/global_owner.h"
#include "engine/base/log.h"

namespace zelmar {

namespace {

TGlobalOwner<std::vector<TGLContext *>> &ContextList()
{
  static TGlobalOwner<std::vector<TGLContext *>> List;
  return List;
}

// True from FinalizeGLContextList until the next successful Initialize makes a new list; it tells
// a list that was shut down from one not yet made.
bool ListFinalized = false;

std::vector<TGLContext *> &CreatedContextList()
{
  if (!ContextList()) {
    ContextList() = std::make_unique<std::vector<TGLContext *>>();
    ListFinalized = false;
  }
  return *ContextList();
}

// Unlike CreatedContextList, this never creates the list, so a context destroyed after shutdown
// does not bring it back. Returns whether the context was listed.
bool RemoveFromList(TGLContext *Context)
{
  if (!ContextList())
    return false;
  auto &List = *ContextList();
  auto It = std::find(List.begin(), List.end(), Context);
  if (It == List.end())
    return false;
  List.erase(It);
  return true;
}

} // namespace

TGLContextRequirements::TGLContextRequirements(TComponent *AOwner) : TComponent(AOwner) {}

// The defaults given here equal the field initialisers in the class, so a change to one needs the
// same change to the other.
void TGLContextRequirements::PublishProperties(TPropertyBuilder<TGLContextRequirements> &P)
{
  P.Property("DoubleBuffer", &TGLContextRequirements::DoubleBuffer, &TGLContextRequirements::SetDoubleBuffer)
      .Default(true);
  P.Property("RedBits", &TGLContextRequirements::RedBits, &TGLContextRequirements::SetRedBits).Default(0);
  P.Property("GreenBits", &TGLContextRequirements::GreenBits, &TGLContextRequirements::SetGreenBits)
      .Default(0);
  P.Property("BlueBits", &TGLContextRequirements::BlueBits, &TGLContextRequirements::SetBlueBits).Default(0);
  // Computed from the three channels, which are stored themselves.
  P.Property("ColorBits", &TGLContextRequirements::ColorBits, &TGLContextRequirements::SetColorBits)
      .Default(0)
      .Stored(false);
  P.Property("DepthBits", &TGLContextRequirements::DepthBits, &TGLContextRequirements::SetDepthBits)
      .Default(24);
  P.Property("AlphaBits", &TGLContextRequirements::AlphaBits, &TGLContextRequirements::SetAlphaBits)
      .Default(0);
  P.Property("StencilBits", &TGLContextRequirements::StencilBits, &TGLContextRequirements::SetStencilBits)
      .Default(8);
  P.Property("MultiSampling", &TGLContextRequirements::MultiSampling,
             &TGLContextRequirements::SetMultiSampling)
      .Default(1);
}

// Green takes the remainder, so the three channels always add up to Value: 32 gives red 10, blue
// 10 and green 32 - 20 = 12.
void TGLContextRequirements::SetColorBits(Cardinal Value)
{
  FRedBits = Value / 3;
  FBlueBits = Value / 3;
  FGreenBits = Value - 2 * (Value / 3);
}

std::string TGLContextRequirements::RequestedBufferAttributes() const
{
  std::string Result = FDoubleBuffer ? "double buffered" : "single buffered";
  if (ColorBits() != 0)
    Result += Format(", with RGB colors bits (%d, %d, %d) (total %d color bits)",
                     {FRedBits, FGreenBits, FBlueBits, ColorBits()});
  if (FDepthBits != 0)
    Result += Format(", with %d-bits sized depth buffer", {FDepthBits});
  if (FStencilBits != 0)
    Result += Format(", with %d-bits sized stencil buffer", {FStencilBits});
  if (FAlphaBits != 0)
    Result += Format(", with %d-bits sized alpha channel", {FAlphaBits});
  if (FMultiSampling > 1)
    Result += Format(", with multisampling (%d samples)", {FMultiSampling});
  return Result;
}

void TGLContextRequirements::CheckRequestedBufferAttributes(const std::string &ProviderName,
                                                            Cardinal ProvidedStencilBits,
                                                            Cardinal ProvidedDepthBits,
                                                            Cardinal ProvidedAlphaBits,
                                                            Cardinal ProvidedMultiSampling) const
{
  auto CheckBits = [&ProviderName](const char *What, Cardinal Provided, Cardinal Required) {
    // A requirement of 0 passes with whatever was provided, as no unsigned count is below it.
    if (Provided < Required)
      throw EGLContextNotPossible(
          Format("%s provided OpenGL context with %s %d-bits sized but at least %d-bits sized is required",
                 {ProviderName, What, Provided, Required}));
  };
  CheckBits("stencil buffer", ProvidedStencilBits, FStencilBits);
  CheckBits("depth buffer", ProvidedDepthBits, FDepthBits);
  CheckBits("alpha channel", ProvidedAlphaBits, FAlphaBits);
  // Requests of 0 or 1 skip the test, so a provider reporting 0 samples is accepted for them; a
  // request for 4 answered with 2 throws.
  if (FMultiSampling > 1 && ProvidedMultiSampling < FMultiSampling)
    throw EGLContextNotPossible(Format(
        "%s provided OpenGL context with %d samples for multisampling (<= 1 means that no multisampling "
        "was provided) but at last %d samples for multisampling is required",
        {ProviderName, ProvidedMultiSampling, FMultiSampling}));
}

// Changes at most one setting per call, so a caller can retry after each true. With 4 samples, 8
// stencil bits and 24 depth bits, three calls return true (samples 1, then stencil 0, then depth
// 16) and the fourth returns false. A depth of 16 or less is left as it is.
bool LowerContextRequirements(TGLContextRequirements &Requirements)
{
  if (Requirements.MultiSampling() > 1) {
    Requirements.SetMultiSampling(1);
    WriteLog("OpenGL context",
             "OpenGL context cannot be initialized. Multi-sampling (anti-aliasing) turned off, "
             "trying to initialize once again.");
    return true;
  }
  if (Requirements.StencilBits() > 0) {
    Requirements.SetStencilBits(0);
    WriteLog("OpenGL context",
             "OpenGL context cannot be initialized. Stencil buffer (shadow volumes) turned off, "
             "trying to initialize once again.");
    return true;
  }
  if (Requirements.DepthBits() > 16) {
    Requirements.SetDepthBits(16);
    WriteLogFormat(
        "OpenGL context",
        "OpenGL context cannot be initialized. Depth bits decreased to %d, trying to initialize once "
        "again.",
        {16});
    return true;
  }
  return false;
}

TGLContext::~TGLContext()
{
  // Only the list entry is dropped: ContextDestroy is pure virtual here and the derived part is
  // already gone, so the platform context cannot be released from this destructor.
  if (RemoveFromList(this))
    WriteWarning("TGLContext",
                 "Destroying TGLContext instance with initialized OpenGL context; you should call "
                 "Finalize first");
}

void TGLContext::Initialize(const TGLContextRequirements &Requirements)
{
  if (FInitialized)
    return;
  try {
    ContextCreate(Requirements);
  } catch (...) {
    // Runs after a ContextCreate that may have stopped halfway, so each implementation of
    // ContextDestroy must cope with a partly made context.
    ContextDestroy();
    throw;
  }
  FInitialized = true;
  // Added only now, so SharedContext called during ContextCreate never returns the context being
  // created.
  CreatedContextList().push_back(this);
}

void TGLContext::Finalize()
{
  if (!FInitialized)
    return;
  // The flag is cleared after this returns; if it throws, the context still counts as initialized
  // and stays listed.
  ContextDestroy();
  FInitialized = false;
  if (ListFinalized)
    WriteWarning("TGLContext",
                 "Finalizing TGLContext instance after finalization of ZelmarInternalContextBase "
                 "unit, we no longer track currently initialized contexts");
  else
    RemoveFromList(this);
}

TGLContext *TGLContext::SharedContext()
{
  if (!ContextList() || ContextList()->empty())
    return nullptr;
  // Contexts are appended, so the front is the one initialized earliest among those listed; when
  // it is finalized, the next takes its place.
  return ContextList()->front();
}

void FinalizeGLContextList()
{
  // Drops the pointers only; contexts still initialized keep working and can be finalized later.
  ContextList().reset();
  ListFinalized = true;
}

} // namespace zelmar
