#pragma once
// TWindowContainer: the UI container of one TZelmarWindow. It answers the
// container's questions about its host window (size, focus, pointer, screenshots)
// and forwards its requests (cursor, pointer warp, redraw) to it. The window owns it.

#include <memory>

#include "engine/ui/container.h"

namespace zelmar {

class TZelmarWindow;

class TWindowContainer : public TZelmarContainer {
  ZELMAR_CLASS_NAME(TWindowContainer)
public:
  explicit TWindowContainer(TZelmarWindow &AWindow);

  TZelmarWindow &Window() const { return FWindow; }

  /* Window.Cursor := Value (applied to the X window while open). */
  void ApplyCursor(TMouseCursor Value) override;
  /* Warps the X pointer. */
  void MovePointer(const TVector2 &Position) override;
  bool PointerLockMotionValid(const TVector2 &Delta) override;
  void Invalidate() override;
  /* The window is open. */
  bool GLInitialized() const override;
  Integer Width() const override;
  Integer Height() const override;
  TRectangle Rect() const override;
  bool Focused() const override;
  /* Renders a frame and reads SaveRect from the back buffer of a double-buffered
     context, else from the front buffer. */
  std::unique_ptr<TRGBImage> SaveScreenRect(const TRectangle &SaveRect) override;

private:
  TZelmarWindow &FWindow;
};

} // namespace zelmar
