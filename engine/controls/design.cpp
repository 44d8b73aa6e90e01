/*
 * Embeds a design file in a control, and masks drawing with the stencil buffer. SetUrl unloads the
 * old design, loads the new one under a separate owner and inserts its root as a child; a nested
 * TZelmarDesign re-enters SetUrl during that load, and the shared LoadingUrls list stops cycles
 * and excessive depth. An observer clears FDesign when the root is freed. TZelmarMask draws its
 * mask child into the stencil buffer, then its other children tested against it.
 */
#include "engine/controls/design.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/free_notification.h"
#include "engine/base/global_owner.h"
#include "engine/base/limits.h"
#include "engine/base/log.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/uri.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/gl_features.h"
#include "engine/gl/gl_information.h"
#include "engine/gl/render_context.h"
#include "engine/ui/ui_services.h"

namespace zelmar {

namespace {

/* The URLs of the designs being loaded now, outermost first. */
TGlobalOwner<std::vector<std::string>> LoadingUrls;

} // namespace

// TZelmarDesign -----------------------------------------------------------------------

TZelmarDesign::TZelmarDesign(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  FDesignObserver = new TFreeNotificationObserver(this);
  FDesignObserver->SetOnFreeNotification(TFreeNotificationEvent::Method<&TZelmarDesign::DesignFreed>(this));
}

TZelmarDesign::~TZelmarDesign()
{
  // Owned components are freed by the base destructors, after this class is
  // gone: the observer must not call back into it then.
  FDesignObserver->SetObserved(nullptr);
  FDesign = nullptr;
  if (FDesignOwner) {
    TComponent *OldOwner = FDesignOwner;
    FDesignOwner = nullptr;
    delete OldOwner;
  }
}

void TZelmarDesign::PublishProperties(TPropertyBuilder<TZelmarDesign> &P)
{
  using T = TZelmarDesign;
  P.Property("Url", &T::Url, &T::SetUrl);
  P.Property(
      "RevertUrl", [](T &S) { return S.RevertUrl; }, [](T &S, const std::string &V) { S.RevertUrl = V; });
  P.Property("Stretch", &T::Stretch, &T::SetStretch).Default(true);
}

void TZelmarDesign::DesignFreed(TFreeNotificationObserver *)
{
  FDesign = nullptr;
}

bool TZelmarDesign::Stretch() const
{
  return FDesign ? FDesign->FullSize() : FStretchWhenEmpty;
}

void TZelmarDesign::SetStretch(bool Value)
{
  // Url and Stretch can be set in either order: before a load the value waits in
  // FStretchWhenEmpty, afterwards it goes straight to the root.
  if (FDesign)
    FDesign->SetFullSize(Value);
  else
    FStretchWhenEmpty = Value;
}

void TZelmarDesign::SetUrl(const std::string &Value)
{
  if (FUrl == Value)
    return;
  // Carries the stretch over to the next design: a root with FullSize false makes the next root
  // start with false too.
  if (FDesign)
    FStretchWhenEmpty = FDesign->FullSize();
  if (FDesignOwner) {
    TComponent *OldOwner = FDesignOwner;
    FDesignOwner = nullptr;
    // Frees the loaded components with their owner; FDesign is not reset here because the
    // observer's DesignFreed does it.
    delete OldOwner;
  }
  FUrl = Value;
  if (Value.empty())
    return;

  TZelmarUserInterface *Root = nullptr;
  try {
    if (!LoadingUrls)
      LoadingUrls = std::make_unique<std::vector<std::string>>();
    // If A embeds B and B embeds A, the list is A, B when A comes up again, and this raises. With
    // a limit of 3, sizes 0 to 2 pass the next check and a fourth nested load raises.
    if (std::find(LoadingUrls->begin(), LoadingUrls->end(), Value) != LoadingUrls->end())
      throw EMaximumDesignDepth(Format("TZelmarDesign %s with URL \"%s\" loads recursively the same design "
                                       "file. Breaking, to prevent infinite recursion",
                                       {Name(), Value}));
    // Distinct files that embed each other would multiply without bound: the
    // design budgets of the component reader hold here too (nesting here,
    // components per load in the reader).
    if (Integer(LoadingUrls->size()) >= Limits().DesignMaxNestedLoads)
      throw EMaximumDesignDepth(Format("TZelmarDesign %s with URL \"%s\" nests designs more than %d deep. "
                                       "Breaking, to prevent unbounded recursion",
                                       {Name(), Value, Limits().DesignMaxNestedLoads}));
    LoadingUrls->push_back(Value);
    // A separate owner lets one delete remove the whole design and limits DesignedComponent to
    // names that came from it.
    auto *NewOwner = new TComponent(this);
    try {
      Root = UserInterfaceLoad(Value, NewOwner);
    } catch (...) {
      // Removes whatever was loaded before the failure, then this load's own URL, so that an
      // enclosing load finds the list as it left it.
      delete NewOwner;
      LoadingUrls->pop_back();
      if (LoadingUrls->empty())
        LoadingUrls.reset();
      throw;
    }
    LoadingUrls->pop_back();
    if (LoadingUrls->empty())
      LoadingUrls.reset();
    FDesignOwner = NewOwner;
  } catch (const std::exception &E) {
    // In the editor the control stays empty with its Url kept, and a design that embeds it can go
    // on loading. Elsewhere the exception passes to the enclosing load.
    if (InsideEditor()) {
      WriteWarning("TZelmarDesign",
                   Format("Failed to load design \"%s\": %s", {UriDisplay(Value), ExceptionDescription(E)}));
      return;
    }
    throw;
  }

  Root->MarkTransient();
  Root->SetFullSize(FStretchWhenEmpty);
  FDesign = Root;
  FDesignObserver->SetObserved(Root);
  InsertFront(Root);
}

void TZelmarDesign::ReloadDesign()
{
  const std::string Old = FUrl;
  // Setting Old straight away would return early as unchanged. The copy is needed because this
  // call overwrites FUrl.
  SetUrl("");
  SetUrl(Old);
}

TComponent *TZelmarDesign::DesignedComponent(const std::string &AName) const
{
  return FDesignOwner ? FDesignOwner->FindComponent(AName) : nullptr;
}

TComponent *TZelmarDesign::DesignedComponent(const std::string &AName, bool Required) const
{
  TComponent *Result = DesignedComponent(AName);
  if (Required && Result == nullptr)
    throw EComponentNotFound(Format("Cannot find component named \"%s\" in design \"%s\"", {AName, Name()}));
  return Result;
}

TPropertySections TZelmarDesign::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Url" || PropertyName == "Stretch")
    return {psBasic};
  return TZelmarUserInterface::PropertySections(PropertyName);
}

// TZelmarMask -------------------------------------------------------------------------

TZelmarMask::TZelmarMask(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  FMask = new TZelmarUserInterface(this);
  FMask->SetSubComponent(true);
  FMask->SetName("Mask");
  FMask->SetFullSize(true);
  InsertFront(FMask);
}

void TZelmarMask::PublishProperties(TPropertyBuilder<TZelmarMask> &P)
{
  using T = TZelmarMask;
  P.Property("Mask", &T::Mask);
  P.Property("MaskRendering", &T::MaskRendering, &T::SetMaskRendering).Default(mrChildrenWhereNoMask);
}

void TZelmarMask::SetMaskRendering(TMaskRendering Value)
{
  if (FMaskRendering != Value) {
    FMaskRendering = Value;
    VisibleChange({chRender});
  }
}

void TZelmarMask::RenderOthers(const TRectangle &ViewportRect)
{
  // The mask is an ordinary child in the list, so it is skipped here or it would show up among the
  // masked children.
  for (Integer I = 0; I < ControlsCount(); ++I)
    if (Controls(I) != FMask)
      Controls(I)->RenderWithChildren(ViewportRect);
}

void TZelmarMask::RenderChildren(const TRectangle &ViewportRect)
{
  if (FMaskRendering == mrMask) {
    FMask->RenderWithChildren(ViewportRect);
    return;
  }
  TRenderContext *Context = RenderContext();
  TGLFeatures *Features = GLFeatures();
  if (FMaskRendering == mrChildrenIgnoreMask || Context == nullptr || Features == nullptr ||
      Features->StencilBits == 0) {
    RenderOthers(ViewportRect);
    return;
  }

  // Each stencil change must follow the 2D draws already batched.
  TDrawableImage::FlushBatch();
  Context->Clear({cbStencil}, TVector4{0, 0, 0, 0});
  glEnable(GL_STENCIL_TEST);
  const TColorChannels SavedChannels = Context->ColorChannels();
  const bool SavedDepthUpdate = Context->DepthBufferUpdate();
  // With colour and depth writes off, drawing the mask leaves its trace only in the stencil
  // buffer.
  Context->SetColorChannels({});
  Context->SetDepthBufferUpdate(false);
  // A mask fragment that passes the depth test writes 1 over the cleared 0.
  glStencilFunc(GL_ALWAYS, 1, 0);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  const bool SavedMaskActive = Context->MaskStencilActive;
  try {
    FMask->RenderWithChildren(ViewportRect);
    // Mask shapes still batched must be drawn before the state is restored, or they would appear
    // in colour and leave no mark.
    TDrawableImage::FlushBatch();
    Context->SetColorChannels(SavedChannels);
    Context->SetDepthBufferUpdate(SavedDepthUpdate);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // A pixel the mask covered holds 1: GL_NOTEQUAL rejects children there
    // (mrChildrenWhereNoMask), GL_EQUAL admits them. An untouched pixel holds 0 and gives the
    // opposite.
    glStencilFunc(FMaskRendering == mrChildrenWhereNoMask ? GL_NOTEQUAL : GL_EQUAL, 1, 1);
    Context->MaskStencilActive = true;
    RenderOthers(ViewportRect);
    // Flushes while the test is still on; draws left in the batch would otherwise come out
    // unmasked.
    TDrawableImage::FlushBatch();
  } catch (...) {
    Context->MaskStencilActive = SavedMaskActive;
    Context->SetColorChannels(SavedChannels);
    Context->SetDepthBufferUpdate(SavedDepthUpdate);
    glDisable(GL_STENCIL_TEST);
    throw;
  }
  Context->MaskStencilActive = SavedMaskActive;
  glDisable(GL_STENCIL_TEST);
}

TPropertySections TZelmarMask::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Mask" || PropertyName == "MaskRendering")
    return {psBasic};
  return TZelmarUserInterface::PropertySections(PropertyName);
}

} // namespace zelmar
