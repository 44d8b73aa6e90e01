/*
 * Passes the container's requests and questions straight to one TZelmarWindow, held by reference,
 * so that window has to outlive the container; no size or focus is cached here. Screenshots do
 * more: they run the render events on this container and then read the pixels from the window's
 * buffer.
 */
#include "engine/window/window_container.h"

#include "engine/gl/drawable_image.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/images/images.h"
#include "engine/window/window.h"

namespace zelmar {

TWindowContainer::TWindowContainer(TZelmarWindow &AWindow) : TZelmarContainer(nullptr), FWindow(AWindow) {}

void TWindowContainer::ApplyCursor(TMouseCursor Value)
{
  FWindow.SetCursor(Value);
}

void TWindowContainer::MovePointer(const TVector2 &Position)
{
  FWindow.SetMousePosition(Position);
}

bool TWindowContainer::PointerLockMotionValid(const TVector2 &)
{
  return true;
}

void TWindowContainer::Invalidate()
{
  FWindow.Invalidate();
}

bool TWindowContainer::GLInitialized() const
{
  return !FWindow.Closed();
}

Integer TWindowContainer::Width() const
{
  return FWindow.Width();
}

Integer TWindowContainer::Height() const
{
  return FWindow.Height();
}

TRectangle TWindowContainer::Rect() const
{
  return FWindow.Rect();
}

bool TWindowContainer::Focused() const
{
  return FWindow.Focused();
}

std::unique_ptr<TRGBImage> TWindowContainer::SaveScreenRect(const TRectangle &SaveRect)
{
  EventBeforeRender();
  EventRender();
  auto Result = std::make_unique<TRGBImage>(SaveRect.Width, SaveRect.Height);
  if (glReadPixels && !SaveRect.IsEmpty()) {
    // Images still held in the batch have to be drawn before the read, or they would be missing
    // from it.
    TDrawableImage::FlushBatch();
    // Rows are packed without padding: 5 RGB pixels take 15 bytes, where the default alignment of
    // 4 would take 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (glReadBuffer)
      glReadBuffer(FWindow.DoubleBufferAtOpen() ? GL_BACK : GL_FRONT);
    glReadPixels(SaveRect.Left, SaveRect.Bottom, static_cast<GLsizei>(SaveRect.Width),
                 static_cast<GLsizei>(SaveRect.Height), GL_RGB, GL_UNSIGNED_BYTE, Result->RawPixels());
  }
  return Result;
}

} // namespace zelmar
