// TZelmarContainer: update, render, open/close, UI scaling, tooltips, screenshots.

#include <charconv>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <optional>

#include "engine/base/application_properties.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/process_runner.h"
#include "engine/files/uri.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/render_context.h"
#include "engine/images/image_formats.h"
#include "engine/images/images.h"
#include "engine/math/projection.h"
#include "engine/ui/container.h"
#include "engine/ui/container_internal.h"
#include "engine/ui/pointer_lock.h"

namespace zelmar {

// Update ---------------------------------------------------------------------------------

void TZelmarContainer::EventUpdate()
{
  FlushPendingMotion();
  FFps->UpdateStep();
  ToggleInspectorIfGesture();
  UpdateTooltip();
  if (!FFocusAndMouseCursorValid)
    UpdateFocusAndMouseCursor();
  Update3DMouse();
  if (ContainerHooks().UpdateGameControllers)
    ContainerHooks().UpdateGameControllers(this);
  {
    TDepthScope Depth(FEventsDepth);
    UpdateControls();
  }
  TZelmarUserInterface *Lock = FPointerLock->Control();
  if (Lock && !IsValidControl(Lock) && ControlAlive(Lock))
    Lock->ReleasePointerLock();
  EndEvent();
}

void TZelmarContainer::ToggleInspectorIfGesture()
{
  if (InputInspector().IsGestureActivated(*this, static_cast<Single>(FFps->SecondsPassed())))
    ToggleInspector();
}

void TZelmarContainer::UpdateOnce(TZelmarUserInterface *C, bool &HandleInput)
{
  const QWord Frame = TFramesPerSecond::UpdateFrameNumber();
  if (C->FLastUpdateFrame == Frame)
    return;
  C->FLastUpdateFrame = Frame;
  CallControlEvent(C, "Update", [&] {
    C->Update(static_cast<Single>(FFps->SecondsPassed()), HandleInput);
    return false;
  });
}

void TZelmarContainer::UpdateControls()
{
  bool HandleInput = true;
  // The special receivers first: the edit, the pointer lock, the captures.
  std::vector<TZelmarUserInterface *> First;
  if (IsValidControl(FActiveEdit))
    First.push_back(FActiveEdit);
  if (TZelmarUserInterface *L = FPointerLock->Control(); IsValidControl(L))
    First.push_back(L);
  for (const auto &[Finger, C] : FCapturedControls)
    if (IsValidControl(C))
      First.push_back(C);
  for (TZelmarUserInterface *C : First) {
    TControlHold Hold(C);
    UpdateOnce(C, HandleInput);
  }
  PrefetchControls(*FControls);
  for (Integer I = FControls->Count() - 1; I >= 0; --I) {
    if (I >= FControls->Count())
      continue;
    RecursiveUpdate(FControls->Items(I), HandleInput, nullptr);
  }
}

void TZelmarContainer::RecursiveUpdate(TZelmarUserInterface *C, bool &HandleInput, TPassLayoutHold *Up)
{
  if (!PassEvents(C, false))
    return;
  TControlHold Hold(C);
  std::optional<TPassLayoutHold> Layout;
  if (C->ControlsCount() > 0) {
    PrefetchControls(*C->FChildren);
    Layout.emplace(*this, C, Up);
    for (Integer I = C->ControlsCount() - 1; I >= 0; --I) {
      if (I >= C->ControlsCount())
        continue;
      RecursiveUpdate(C->Controls(I), HandleInput, &*Layout);
    }
  }
  if (!ControlAlive(C))
    return;
  RefreshLayoutHold(Layout ? &*Layout : Up);
  if (C->ReceivesEventsAt(FMousePosition))
    UpdateOnce(C, HandleInput);
  else {
    bool Dummy = false;
    UpdateOnce(C, Dummy);
  }
}

void TZelmarContainer::UpdateTooltip()
{
  const TTimerResult TimeNow = Now();
  TZelmarUserInterface *Candidate = nullptr;
  const Single Distance = static_cast<Single>(FTooltipDistance);
  const TVector2 Moved = FMousePosition - FLastPositionForTooltip;
  if (FHasTooltipPosition && Moved.LengthSqr() <= Distance * Distance &&
      (!ApplicationProperties().TouchDevice() || !FMousePressed.Empty())) {
    if (TimerSecondsBetween(TimeNow, FLastPositionForTooltipTime) > FTooltipDelay) {
      CompactFocus();
      for (Integer I = FFocus.Count() - 1; I >= 0; --I)
        if (ControlAlive(FFocus[I]) && FFocus[I]->HasTooltip()) {
          Candidate = FFocus[I];
          break;
        }
    }
  } else {
    FHasTooltipPosition = true;
    FLastPositionForTooltip = FMousePosition;
    FLastPositionForTooltipTime = TimeNow;
  }
  if (Candidate != FTooltipShownControl) {
    if (FTooltipShownControl)
      FTooltipShownControl->SetTooltipExists(false);
    FTooltipShownControl = Candidate;
    if (Candidate) {
      FLastPositionForTooltip = FMousePosition;
      FTooltipPosition = FMousePosition;
      Candidate->SetTooltipExists(true);
    }
    Invalidate();
  }
}

void TZelmarContainer::HideTooltip()
{
  if (!FTooltipShownControl)
    return;
  FTooltipShownControl->SetTooltipExists(false);
  FTooltipShownControl = nullptr;
  FHasTooltipPosition = false;
}

void TZelmarContainer::Update3DMouse()
{
  if (!F3DMouse || !F3DMouse->Loaded())
    return;
  F3DMousePollTimer -= static_cast<Single>(FFps->SecondsPassed());
  if (F3DMousePollTimer >= 0)
    return;
  const Single S = 0.05f - F3DMousePollTimer;
  Double X, Y, Z, W;
  F3DMouse->GetSensorTranslation(X, Y, Z, W);
  EventSensorTranslation(X, Y, Z, W, S);
  F3DMouse->GetSensorRotation(X, Y, Z, W);
  EventSensorRotation(X, Y, Z, W, S);
  while (F3DMousePollTimer <= 0)
    F3DMousePollTimer += 0.05f;
}

bool TZelmarContainer::RecursiveAllowSuspend(TZelmarUserInterface *C)
{
  if (!PassEvents(C, false))
    return true;
  TControlHold Hold(C);
  for (Integer I = C->ControlsCount() - 1; I >= 0; --I) {
    if (I >= C->ControlsCount())
      continue;
    if (!RecursiveAllowSuspend(C->Controls(I)))
      return false;
  }
  return !ControlAlive(C) ||
         CallControlEvent(C, "AllowSuspendForInput", [&] { return C->AllowSuspendForInput(); });
}

bool TZelmarContainer::AllowSuspendForInput()
{
  if (FTooltipShownControl)
    return false;
  bool Result = true;
  {
    TDepthScope Depth(FEventsDepth);
    for (Integer I = FControls->Count() - 1; I >= 0 && Result; --I)
      if (I < FControls->Count())
        Result = RecursiveAllowSuspend(FControls->Items(I));
  }
  FreeDeferredControls();
  return Result;
}

// Render ----------------------------------------------------------------------------------

void TZelmarContainer::RecursiveBeforeRender(TZelmarUserInterface *C)
{
  if (!PassEvents(C, false))
    return;
  TControlHold Hold(C);
  if (C->FChildren)
    PrefetchControls(*C->FChildren);
  for (Integer I = C->ControlsCount() - 1; I >= 0; --I) {
    if (I >= C->ControlsCount())
      continue;
    RecursiveBeforeRender(C->Controls(I));
  }
  if (ControlAlive(C) && C->GLInitialized()) {
    C->CheckUIScaleChanged();
    C->CheckResize();
    CallControlEvent(C, "BeforeRender", [&] {
      C->BeforeRender();
      return false;
    });
  }
}

void TZelmarContainer::EventBeforeRender()
{
  FlushPendingMotion();
  {
    TDepthScope Depth(FEventsDepth);
    PrefetchControls(*FControls);
    for (Integer I = FControls->Count() - 1; I >= 0; --I)
      if (I < FControls->Count())
        RecursiveBeforeRender(FControls->Items(I));
  }
  EndEvent();
}

void TZelmarContainer::RenderControlPrepare(const TRectangle &ViewportRect)
{
  TRenderContext *Context = zelmar::RenderContext();
  if (!Context)
    return;
  Context->SetDepthTest(false);
  Context->SetViewport(ViewportRect);
  Context->SetProjectionMatrix(
      OrthoProjectionMatrix(TFloatRectangle{0, 0, static_cast<Single>(ViewportRect.Width),
                                            static_cast<Single>(ViewportRect.Height)},
                            -1, 1));
}

void TZelmarContainer::RenderControlsPass()
{
  const TRectangle R = Rect();
  PrefetchControls(*FControls);
  for (Integer I = 0; I < FControls->Count(); ++I)
    FControls->Items(I)->RenderWithChildren(R);
  if (FTooltipShownControl) {
    RenderControlPrepare(R);
    FTooltipShownControl->PositionTooltip(FTooltipPosition);
  }
  RenderControlPrepare(R);
}

void TZelmarContainer::EventRender()
{
  FlushPendingMotion();
  ProcessViewChanges();
  if (FBackgroundEnable)
    if (TRenderContext *Context = zelmar::RenderContext())
      Context->Clear({cbColor}, FBackgroundColor);
  TDrawableImage::Statistics() = TDrawableImageRenderStatistics{};
  if (FUserInterfaceBatching) {
    TDrawableImage::BatchingBegin();
    try {
      RenderControlsPass();
    } catch (...) {
      TDrawableImage::BatchingEnd();
      throw;
    }
    TDrawableImage::BatchingEnd();
  } else
    RenderControlsPass();
}

void TZelmarContainer::RenderControl(TZelmarUserInterface *Control, const TRectangle &ViewportRect)
{
  TZelmarContainer *OldContainer = Control->Container();
  const bool Attach = OldContainer != this;
  if (Attach)
    Control->SetContainer(this);
  const bool OpenContext = !Control->GLInitialized();
  try {
    if (OpenContext)
      Control->GLContextOpen();
    Control->CheckUIScaleChanged();
    Control->CheckResize();
    Control->BeforeRender();
    Control->RenderWithChildren(ViewportRect);
  } catch (...) {
    if (OpenContext)
      Control->GLContextClose();
    if (Attach)
      Control->SetContainer(OldContainer);
    throw;
  }
  if (OpenContext)
    Control->GLContextClose();
  if (Attach)
    Control->SetContainer(OldContainer);
}

// Open, close, resize -----------------------------------------------------------------------

void TZelmarContainer::RecursiveContextOpen(TZelmarUserInterface *C)
{
  TControlHold Hold(C);
  for (Integer I = C->ControlsCount() - 1; I >= 0; --I)
    if (I < C->ControlsCount())
      RecursiveContextOpen(C->Controls(I));
  if (ControlAlive(C) && !C->GLInitialized())
    CallControlEvent(C, "GLContextOpen", [&] {
      C->GLContextOpen();
      return false;
    });
}

void TZelmarContainer::RecursiveContextClose(TZelmarUserInterface *C)
{
  TControlHold Hold(C);
  for (Integer I = C->ControlsCount() - 1; I >= 0; --I)
    if (I < C->ControlsCount())
      RecursiveContextClose(C->Controls(I));
  if (ControlAlive(C) && C->GLInitialized())
    CallControlEvent(C, "GLContextClose", [&] {
      C->GLContextClose();
      return false;
    });
}

void TZelmarContainer::EventOpen(Integer OpenWindowsCount)
{
  FHasPendingMotion = false;
  FMousePressed = {};
  FMousePosition = TVector2(1, 1);
  FPressed.Clear();
  if (OpenWindowsCount == 1)
    ApplicationProperties().NotifyGLContextOpen();
  {
    TDepthScope Depth(FEventsDepth);
    for (Integer I = FControls->Count() - 1; I >= 0; --I)
      if (I < FControls->Count())
        RecursiveContextOpen(FControls->Items(I));
  }
  EndEvent();
}

void TZelmarContainer::EventClose(Integer OpenWindowsCount)
{
  FHasPendingMotion = false;
  CompactFocus();
  for (Integer I = 0; I < FFocus.Count(); ++I) {
    if (!FFocus[I])
      continue;
    TControlHold Hold(FFocus[I]);
    FFocus[I]->SetFocused(false);
  }
  {
    TDepthScope Depth(FEventsDepth);
    for (Integer I = FControls->Count() - 1; I >= 0; --I)
      if (I < FControls->Count())
        RecursiveContextClose(FControls->Items(I));
  }
  EndEvent();
  if (OpenWindowsCount == 1) {
    ApplicationProperties().NotifyGLContextClose();
    if (FRenderContext && zelmar::RenderContext() == FRenderContext)
      SetRenderContext(nullptr);
    delete FRenderContext;
    FRenderContext = nullptr;
  }
}

void TZelmarContainer::EventResize()
{
  FlushPendingMotion();
  if (FUIScaling == usEncloseReferenceSize || FUIScaling == usEncloseReferenceSizeAutoOrientation ||
      FUIScaling == usFitReferenceSize)
    UpdateUIScale();
}

// UI scaling ----------------------------------------------------------------------------------

Single TZelmarContainer::UIScaleFor(TUIScaling Scaling, Single ReferenceWidth, Single ReferenceHeight,
                                    Single ExplicitScale, Single ADpi, Single ContainerWidth,
                                    Single ContainerHeight)
{
  switch (Scaling) {
  case usNone:
    return 1;
  case usEncloseReferenceSize:
  case usEncloseReferenceSizeAutoOrientation:
  case usFitReferenceSize: {
    Single Result = 1;
    if (Scaling == usEncloseReferenceSizeAutoOrientation && ContainerWidth > 0 && ContainerHeight > 0 &&
        ReferenceWidth > 0 && ReferenceHeight > 0) {
      const bool ContainerWide = ContainerWidth > ContainerHeight,
                 ContainerTall = ContainerWidth < ContainerHeight;
      const bool ReferenceWide = ReferenceWidth > ReferenceHeight,
                 ReferenceTall = ReferenceWidth < ReferenceHeight;
      if ((ContainerWide && ReferenceTall) || (ContainerTall && ReferenceWide))
        std::swap(ReferenceWidth, ReferenceHeight);
    }
    if (ReferenceWidth != 0 && ContainerWidth > 0) {
      Result = ContainerWidth / ReferenceWidth;
      if (ReferenceHeight != 0 && ContainerHeight > 0) {
        const Single S = ContainerHeight / ReferenceHeight;
        Result = Scaling == usFitReferenceSize ? std::max(Result, S) : std::min(Result, S);
      }
    } else if (ReferenceHeight != 0 && ContainerHeight > 0)
      Result = ContainerHeight / ReferenceHeight;
    return Result;
  }
  case usExplicitScale:
    return ExplicitScale;
  case usDpiScale:
    WriteLog("UI scaling",
             Format("Using dots (pixels) per inch %f (%f * default %f)", {ADpi, ADpi / 96, 96.0}));
    return ADpi / 96;
  }
  throw EInternalError("UIScaling unknown");
}

void TZelmarContainer::UpdateUIScale()
{
  const bool ReferenceMode = FUIScaling == usEncloseReferenceSize ||
                             FUIScaling == usEncloseReferenceSizeAutoOrientation ||
                             FUIScaling == usFitReferenceSize;
  if (!GLInitialized() && ReferenceMode)
    FUIScale = 1;
  else
    FUIScale = UIScaleFor(FUIScaling, FUIReferenceWidth, FUIReferenceHeight, FUIExplicitScale, FDpi,
                          static_cast<Single>(Width()), static_cast<Single>(Height()));
  // Views read the container's scale at once, not at the next check.
  if (FLayoutHolds)
    LayoutChanged();
  if (!FSafeBorderScaled.IsZero() && OnSafeBorderChanged)
    OnSafeBorderChanged(this);
}

void TZelmarContainer::SetUIScaling(TUIScaling Value)
{
  if (FUIScaling == Value)
    return;
  FUIScaling = Value;
  UpdateUIScale();
}

void TZelmarContainer::SetUIReferenceWidth(Single Value)
{
  if (FUIReferenceWidth == Value)
    return;
  FUIReferenceWidth = Value;
  UpdateUIScale();
}

void TZelmarContainer::SetUIReferenceHeight(Single Value)
{
  if (FUIReferenceHeight == Value)
    return;
  FUIReferenceHeight = Value;
  UpdateUIScale();
}

void TZelmarContainer::SetUIExplicitScale(Single Value)
{
  if (FUIExplicitScale == Value)
    return;
  FUIExplicitScale = Value;
  UpdateUIScale();
}

void TZelmarContainer::SetDpi(Single Value)
{
  if (FDpi == Value)
    return;
  FDpi = Value;
  if (FUIScaling == usDpiScale)
    UpdateUIScale();
}

Single TZelmarContainer::UnscaledWidth() const
{
  return static_cast<Single>(Width()) / FUIScale;
}

Single TZelmarContainer::UnscaledHeight() const
{
  return static_cast<Single>(Height()) / FUIScale;
}

TFloatRectangle TZelmarContainer::UnscaledRect() const
{
  const TRectangle R = Rect();
  if (R.IsEmpty())
    return TFloatRectangle::Empty();
  return {static_cast<Single>(R.Left), static_cast<Single>(R.Bottom), static_cast<Single>(R.Width) / FUIScale,
          static_cast<Single>(R.Height) / FUIScale};
}

TVector4 TZelmarContainer::SafeBorder() const
{
  return {FSafeBorderScaled.Top / FUIScale, FSafeBorderScaled.Right / FUIScale,
          FSafeBorderScaled.Bottom / FUIScale, FSafeBorderScaled.Left / FUIScale};
}

Integer TZelmarContainer::StatusBarHeight() const
{
  return static_cast<Integer>(std::nearbyint(FSafeBorderScaled.Top));
}

bool TZelmarContainer::SafeBordersMessage(const std::vector<std::string> &Received, TMemoryStream *)
{
  if (Received.size() != 5 || Received[0] != "safe-borders")
    return false;
  Integer Values[4];
  for (int I = 0; I < 4; ++I) {
    const std::string &S = Received[I + 1];
    const auto [End, Error] = std::from_chars(S.data(), S.data() + S.size(), Values[I]);
    if (Error != std::errc() || End != S.data() + S.size())
      return false;
  }
  FSafeBorderScaled = {static_cast<Single>(Values[0]), static_cast<Single>(Values[1]),
                       static_cast<Single>(Values[2]), static_cast<Single>(Values[3])};
  const TVector4 Scaled(FSafeBorderScaled.Top, FSafeBorderScaled.Right, FSafeBorderScaled.Bottom,
                        FSafeBorderScaled.Left);
  WriteLog(
      "",
      Format("Safe borders updated. Size scaled (in final pixels): %s, size accounting for UI scaling: %s",
             {Scaled.ToString(), SafeBorder().ToString()}));
  if (OnSafeBorderChanged)
    OnSafeBorderChanged(this);
  return true;
}

// Inspector --------------------------------------------------------------------------------------

void TZelmarContainer::ToggleInspector()
{
  if (FInspector) {
    TZelmarUserInterface *Old = FInspector;
    FInspector = nullptr;
    delete Old;
    return;
  }
  FInspector = CreateInspector();
  if (FInspector) {
    FInspector->FreeNotification(this);
    FControls->InsertFront(FInspector);
  }
}

TZelmarUserInterface *TZelmarContainer::CreateInspector()
{
  if (InputInspector().CreateInspector)
    return InputInspector().CreateInspector(this);
  return nullptr;
}

// Screenshots --------------------------------------------------------------------------------------

std::unique_ptr<TRGBImage> TZelmarContainer::SaveScreenRect(const TRectangle &SaveRect)
{
  EventBeforeRender();
  EventRender();
  auto Result = std::make_unique<TRGBImage>(SaveRect.Width, SaveRect.Height);
  if (glReadPixels && !SaveRect.IsEmpty()) {
    TDrawableImage::FlushBatch();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(SaveRect.Left, SaveRect.Bottom, static_cast<GLsizei>(SaveRect.Width),
                 static_cast<GLsizei>(SaveRect.Height), GL_RGB, GL_UNSIGNED_BYTE, Result->RawPixels());
  }
  return Result;
}

std::unique_ptr<TRGBImage> TZelmarContainer::SaveScreenImage()
{
  return SaveScreenRect(Rect());
}

void TZelmarContainer::SaveScreen(const std::string &Url)
{
  WriteLog("SaveScreen", "Screen saved to " + Url);
  std::unique_ptr<TRGBImage> Image = SaveScreenImage();
  SaveImage(*Image, Url);
}

namespace {

std::once_flag PicturesDirectoryOnce;
std::string PicturesDirectory;

/* The user's pictures directory with a final slash, "" when unknown. */
const std::string &UserPicturesDirectory()
{
  std::call_once(PicturesDirectoryOnce, [] {
    try {
      std::string Output;
      int Status = 0;
      RunCommandCapture("", FindProgramOrFail("xdg-user-dir"), {"PICTURES"}, Output, Status);
      while (!Output.empty() && (Output.back() == '\n' || Output.back() == '\r'))
        Output.pop_back();
      if (Status == 0 && !Output.empty())
        PicturesDirectory = Output.back() == '/' ? Output : Output + '/';
      else
        WriteWarning("", "xdg-user-dir call failed");
    } catch (const Exception &) {
      WriteWarning("", "xdg-user-dir call failed");
    }
  });
  return PicturesDirectory;
}

} // namespace

std::string TZelmarContainer::SaveScreenToDefaultFile()
{
  const std::string &Directory = UserPicturesDirectory();
  if (Directory.empty())
    return "";
  std::string FileName;
  for (Integer I = 0;; ++I) {
    FileName = Directory + GetApplicationName() + Format("_screen_%d.png", {I});
    std::error_code Error;
    if (!std::filesystem::exists(FileName, Error))
      break;
  }
  const std::string Url = FilenameToUriSafe(FileName);
  std::unique_ptr<TRGBImage> Image = SaveScreenImage();
  SaveImage(*Image, Url);
  WriteLog("", "Screen saved to " + Url);
  return Url;
}

} // namespace zelmar
