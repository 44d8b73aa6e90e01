#include "engine/window/window_container.h"

#include "engine/gl/render_context.h"
#include "engine/window/window.h"

namespace zelmar {

TZelmarContainer::TZelmarContainer(TComponent *AOwner)
    : TComponent(AOwner), FRenderContext(std::make_unique<TRenderContext>(nullptr))
{
}

TZelmarContainer::~TZelmarContainer() = default;

void TZelmarContainer::EventOpen(Integer)
{
  if (OnOpen)
    OnOpen(*this);
}

void TZelmarContainer::EventClose(Integer)
{
  if (OnClose)
    OnClose(*this);
}

void TZelmarContainer::EventResize()
{
  RenderContext().SetViewport(Rect());
  if (OnResize)
    OnResize(*this);
}

void TZelmarContainer::EventUpdate()
{
  FFps.UpdateStep();
  if (OnUpdate)
    OnUpdate(*this);
}

void TZelmarContainer::EventBeforeRender() {}

void TZelmarContainer::EventRender()
{
  RenderContext().SetViewport(Rect());
  if (BackgroundEnable)
    RenderContext().Clear(TClearBuffers{cbColor}, FBackgroundColor);
  if (OnRender)
    OnRender(*this);
}

bool TZelmarContainer::EventPress(const TInputPressRelease &Event)
{
  if (Event.EventType == itMouseButton) {
    FMousePressed.Include(Event.MouseButton);
    FMousePosition = Event.Position;
  }
  if (OnPress)
    OnPress(*this, Event);
  return false;
}

bool TZelmarContainer::EventRelease(const TInputPressRelease &Event)
{
  if (Event.EventType == itMouseButton) {
    FMousePressed.Exclude(Event.MouseButton);
    FMousePosition = Event.Position;
  }
  if (OnRelease)
    OnRelease(*this, Event);
  return false;
}

void TZelmarContainer::EventMotion(const TInputMotion &Event)
{
  FMousePosition = Event.Position;
  if (OnMotion)
    OnMotion(*this, Event);
}

TWindowContainer::TWindowContainer(TZelmarWindow &AWindow) : TZelmarContainer(nullptr), FWindow(AWindow) {}

void TWindowContainer::ApplyCursor(TMouseCursor Value)
{
  FWindow.SetCursor(Value);
}

void TWindowContainer::MovePointer(const TVector2 &Position)
{
  FWindow.SetMousePosition(Position);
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

} // namespace zelmar
