#pragma once
// TWindowContainer: the UI container of one TZelmarWindow. It answers the
// container's questions about its host window (size, focus, cursor, pointer) and
// forwards its requests to it. The window owns it.

#include <memory>

#include "engine/base/callback_lists.h"
#include "engine/base/component.h"
#include "engine/base/timers.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"
#include "engine/ui/keys_mouse.h"

namespace zelmar {

class TRenderContext;
class TZelmarWindow;

/* Until the UI container lands, the parts of it the window drives. */
class TZelmarContainer : public TComponent {
  ZELMAR_CLASS_NAME(TZelmarContainer)
public:
  explicit TZelmarContainer(TComponent *AOwner);
  ~TZelmarContainer() override;

  TRenderContext &RenderContext() { return *FRenderContext; }
  TKeysPressed &Pressed() { return FPressed; }
  TZelmarMouseButtons MousePressed() const { return FMousePressed; }
  const TVector2 &MousePosition() const { return FMousePosition; }
  TFramesPerSecond &Fps() { return FFps; }
  Single Dpi() const { return FDpi; }
  void SetDpi(Single Value) { FDpi = Value; }
  bool BackgroundEnable = true;
  const TVector4 &BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(const TVector4 &Value) { FBackgroundColor = Value; }

  virtual void EventOpen(Integer OpenWindowsCount);
  virtual void EventClose(Integer OpenWindowsCount);
  virtual void EventResize();
  virtual void EventUpdate();
  virtual void EventBeforeRender();
  virtual void EventRender();
  virtual bool EventPress(const TInputPressRelease &Event);
  virtual bool EventRelease(const TInputPressRelease &Event);
  virtual void EventMotion(const TInputMotion &Event);
  virtual bool AllowSuspendForInput() const { return true; }

  virtual TRectangle Rect() const = 0;
  virtual void Invalidate() = 0;

  TDelegate<void(TZelmarContainer &Container, const TInputPressRelease &Event)> OnPress, OnRelease;
  TDelegate<void(TZelmarContainer &Container, const TInputMotion &Event)> OnMotion;
  TDelegate<void(TZelmarContainer &Container)> OnUpdate, OnRender, OnOpen, OnClose, OnResize;

private:
  std::unique_ptr<TRenderContext> FRenderContext;
  TKeysPressed FPressed;
  TFramesPerSecond FFps;
  TZelmarMouseButtons FMousePressed;
  TVector2 FMousePosition{1, 1};
  Single FDpi = 96;
  TVector4 FBackgroundColor{0.1f, 0.1f, 0.1f, 1.0f};
};

class TWindowContainer : public TZelmarContainer {
  ZELMAR_CLASS_NAME(TWindowContainer)
public:
  explicit TWindowContainer(TZelmarWindow &AWindow);

  TZelmarWindow &Window() const { return FWindow; }

  void ApplyCursor(TMouseCursor Value);
  void MovePointer(const TVector2 &Position);
  bool PointerLockMotionValid(const TVector2 &) const { return true; }
  void Invalidate() override;
  bool GLInitialized() const;
  Integer Width() const;
  Integer Height() const;
  TRectangle Rect() const override;
  bool Focused() const;

private:
  TZelmarWindow &FWindow;
};

} // namespace zelmar
