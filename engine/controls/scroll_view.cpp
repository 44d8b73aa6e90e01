/*
 * Keeps a vertical scroll position within its limits and turns wheel, key, scrollbar and drag
 * input into changes of it. Input handlers go through the virtual SetScroll, whose two
 * implementations here clamp the value, so callers may ask for positions beyond the ends. Update,
 * run each frame, re-clamps the position, lays out the scrollbar rectangles, then applies held
 * keys, inertia and the highlight. PreviewPress, Motion and RenderAfterChildren work with the
 * rectangles and visibility left by the latest Update. Positions grow downwards while screen Y
 * grows upwards, hence the reversed signs in several places.
 */
#include "engine/controls/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/base/numeric_utils.h"
#include "engine/controls/controls_common.h"
#include "engine/controls/theme.h"
#include "engine/gl/image_persistent.h"
#include "engine/ui/container.h"

namespace zelmar {

namespace {

// Points on the edges count as inside; a rectangle with a negative width or height contains
// nothing.
bool ContainsInclusive(const TFloatRectangle &R, const TVector2 &P)
{
  return R.Width >= 0 && R.Height >= 0 && P.X >= R.Left && P.X <= R.Right() && P.Y >= R.Bottom &&
         P.Y <= R.Top();
}

Single ClampScroll(Single Value, Single Max)
{
  // std::min and std::max would let a NaN through here, and it would then stay in the position, so
  // it becomes 0 first.
  if (std::isnan(Value))
    return 0;
  // With Max 100, a Value of 130 gives 100 and -5 gives 0. Max must not be below ScrollMin;
  // ScrollMax guarantees that.
  return std::min(std::max(Value, TZelmarScrollViewCustom::ScrollMin()), Max);
}

} // namespace

// TZelmarScrollViewCustom ----------------------------------------------------------

TZelmarScrollViewCustom::TZelmarScrollViewCustom(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  FScrollbarFrame = std::make_unique<TZelmarImagePersistent>();
  // An edit of either image arrives at ImageChanged, which asks for a redraw.
  FScrollbarFrame->OnChange = TNotifyEvent::Method<&TZelmarScrollViewCustom::ImageChanged>(this);
  FScrollbarSlider = std::make_unique<TZelmarImagePersistent>();
  FScrollbarSlider->OnChange = TNotifyEvent::Method<&TZelmarScrollViewCustom::ImageChanged>(this);
  // Reads and writes of the colour go through the getter and setter, so a change made this way
  // gets the same comparison and redraw as SetTintScrollBarInactive.
  FTintScrollBarInactivePersistent = MakeColorPersistent(
      this, "TintScrollBarInactivePersistent",
      TZelmarColorPersistent::TGetEvent::Method<&TZelmarScrollViewCustom::GetTintValue>(this),
      TZelmarColorPersistent::TSetEvent::Method<&TZelmarScrollViewCustom::SetTintValue>(this),
      FTintScrollBarInactive);
}

TZelmarScrollViewCustom::~TZelmarScrollViewCustom()
{
  // The handlers point at this view, so they are cleared before the images are destroyed; a late
  // notification would otherwise reach a view already being torn down.
  FScrollbarFrame->OnChange = {};
  FScrollbarSlider->OnChange = {};
}

void TZelmarScrollViewCustom::PublishProperties(TPropertyBuilder<TZelmarScrollViewCustom> &P)
{
  using T = TZelmarScrollViewCustom;
  // The defaults in this method repeat the field initializers in the class; change both together.
  P.Property(
       "KeyScrollSpeed", [](T &S) { return S.KeyScrollSpeed; }, [](T &S, Single V) { S.KeyScrollSpeed = V; })
      .Default(200.0f);
  P.Property(
       "WheelScrollSpeed", [](T &S) { return S.WheelScrollSpeed; },
       [](T &S, Single V) { S.WheelScrollSpeed = V; })
      .Default(20.0f);
  P.Property(
       "ScrollBarWidth", [](T &S) { return S.ScrollBarWidth; }, [](T &S, Single V) { S.ScrollBarWidth = V; })
      .Default(0.0f);
  P.Property(
       "ScrollBarLeft", [](T &S) { return S.ScrollBarLeft; }, [](T &S, bool V) { S.ScrollBarLeft = V; })
      .Default(false);
  P.Property(
       "EnableDragging", [](T &S) { return S.EnableDragging; }, [](T &S, bool V) { S.EnableDragging = V; })
      .Default(true);
  // The descendant decides whether the position is stored: TZelmarScrollViewManual says yes,
  // TZelmarScrollView no.
  P.Property(
       "Scroll", [](T &S) { return S.GetScroll(); }, [](T &S, Single V) { S.SetScroll(V); })
      .Stored([](const T &S) { return S.IsScrollStored(); });
  P.Property("ScrollbarFrame", &T::ScrollbarFrame);
  P.Property("ScrollbarSlider", &T::ScrollbarSlider);
  P.Property("ScrollbarVerticalMargin", &T::ScrollbarVerticalMargin, &T::SetScrollbarVerticalMargin)
      .Default(0.0f);
  P.Property("TintScrollBarInactivePersistent", &T::TintScrollBarInactivePersistent);
}

Single TZelmarScrollViewCustom::ScrollMax()
{
  // Content 500 with page 200 gives 300. Content 150 with page 200 gives 0 instead of -50, so the
  // range never turns upside down.
  const Single Result = GetCompleteSize() - GetPageSize();
  return Result > 0 ? Result : 0;
}

void TZelmarScrollViewCustom::SetScrollbarVerticalMargin(Single Value)
{
  if (FScrollbarVerticalMargin != Value) {
    FScrollbarVerticalMargin = Value;
    // This asks for a redraw; the track rectangle itself takes the new margin at the next Update.
    VisibleChange({chRender});
  }
}

void TZelmarScrollViewCustom::SetTintScrollBarInactive(const TVector4 &Value)
{
  if (!SameValue(FTintScrollBarInactive, Value)) {
    FTintScrollBarInactive = Value;
    VisibleChange({chRender});
  }
}

Single TZelmarScrollViewCustom::EffectiveScrollBarWidth() const
{
  return ScrollBarWidth != 0 ? ScrollBarWidth : ThemeOf(*this).ScrollBarWidth;
}

void TZelmarScrollViewCustom::MakeScrollbarActive()
{
  // With the speed at 0 no glide can continue. The zero time below marks the scrollbar as in use:
  // the next Update gives a highlight close to 1 that fades over half a second, or a gradual rise
  // if the left button is held.
  FDragSpeed = 0;
  FTimeSinceDraggingStopped = 0;
}

void TZelmarScrollViewCustom::PageUp()
{
  // At position 50 with page 200 this asks for -150, and SetScroll stops it at 0.
  SetScroll(GetScroll() - GetPageSize());
  MakeScrollbarActive();
}

void TZelmarScrollViewCustom::PageDown()
{
  SetScroll(GetScroll() + GetPageSize());
  MakeScrollbarActive();
}

void TZelmarScrollViewCustom::Update(Single SecondsPassed, bool &HandleInput)
{
  // The inherited update runs first and may change HandleInput; the held keys further down are
  // looked at only if it is still true.
  TZelmarUserInterface::Update(SecondsPassed, HandleInput);

  const Single Current = GetScroll();
  // The content or the view may have changed size since the last frame: position 300 with a new
  // maximum of 100 becomes 100. The negated test also catches NaN, which fails both comparisons.
  if (!(Current >= ScrollMin() && Current <= ScrollMax()))
    SetScroll(Current);

  // Scrollbar layout.
  const TFloatRectangle R = RenderRect();
  const Single U = UIScale();
  // Widths and margins are unscaled and RenderRect is in pixels, hence the factor U. The track is
  // never wider than the view.
  const Single TrackWidth = std::min(EffectiveScrollBarWidth() * U, R.Width);
  TFloatRectangle Track = ScrollBarLeft ? R.LeftPart(TrackWidth) : R.RightPart(TrackWidth);
  const Single Margin = FScrollbarVerticalMargin * U;
  // Margins that overlap collapse the track to zero height at its middle: height 40 with two
  // margins of 30 moves the bottom up by 20. Otherwise height 200 with margins of 10 leaves 180.
  if (2 * Margin > Track.Height) {
    Track.Bottom += Track.Height / 2;
    Track.Height = 0;
  } else {
    Track.Bottom += Margin;
    Track.Height -= 2 * Margin;
  }
  FScrollbarFrameRect = Track;
  FScrollbarSliderRect = Track;
  const Single Complete = GetCompleteSize();
  // Empty content has nothing to scroll, and it would make the division below a division by zero.
  if (Complete == 0)
    FScrollbarVisible = false;
  else {
    // The slider takes the share of the track that the page takes of the content: page 200 of 800
    // on a 400 pixel track gives 100 pixels. The theme's minimum then keeps it from vanishing for
    // long content, and the view's inner height caps it.
    Single SliderHeight = GetPageSize() * Track.Height / Complete;
    SliderHeight = std::max(SliderHeight, ThemeOf(*this).ScrollBarSliderMinimumHeight * U);
    SliderHeight = std::min(SliderHeight, EffectiveHeightWithoutBorder() * U);
    FScrollbarSliderRect.Height = SliderHeight;
    // A slider as tall as the track has nowhere to go, so there is no scrollbar; the small margin
    // absorbs rounding.
    FScrollbarVisible = Track.Height > SliderHeight + 0.0001f;
  }
  if (FScrollbarVisible) {
    const Single Max = ScrollMax();
    const Single Free = Track.Height - FScrollbarSliderRect.Height;
    // Position 0 belongs at the top of the track, so the raise runs from Free down to 0. With Free
    // 300 and Max 600, position 200 raises the slider by 200. An empty scroll range leaves it at
    // the top.
    const Single Raise = Max > ScrollMin()
                             ? static_cast<Single>(MapRange(Extended(GetScroll()), Extended(ScrollMin()),
                                                            Extended(Max), Extended(Free), 0.0L))
                             : Free;
    FScrollbarSliderRect.Bottom += Raise;
  } else {
    // Without a scrollbar the view cannot stay scrolled: each such Update ends a slider drag,
    // returns the position to the start and drops any inertia.
    FDraggingScrollbar = false;
    SetScroll(ScrollMin());
    FScrollbarActive = 0;
    MakeScrollbarActive();
  }

  // Held keys.
  if (FScrollbarVisible && HandleInput && Container()) {
    TKeysPressed &Keys = Container()->Pressed();
    if (Keys.Keys(keyArrowUp) || Keys.Keys(keyNumpadUp)) {
      // The speed is in units per second: 200 over a frame of 0.016 seconds moves 3.2 units,
      // whatever the frame rate.
      SetScroll(GetScroll() - KeyScrollSpeed * SecondsPassed);
      MakeScrollbarActive();
      HandleInput = false;
    }
    // This is tested even after the up key cleared HandleInput, so with both keys held the two
    // moves cancel out, except where an end clamps one of them.
    if (Keys.Keys(keyArrowDown) || Keys.Keys(keyNumpadDown)) {
      SetScroll(GetScroll() + KeyScrollSpeed * SecondsPassed);
      MakeScrollbarActive();
      HandleInput = false;
    }
  }

  // Dragging inertia.
  if (FScrollbarVisible) {
    if (Container() && Container()->MousePressed().Contains(buttonLeft)) {
      // Motion gathered the distance since the last Update: 6 units in 0.02 seconds is 300 units
      // per second. A frame time near zero would give a huge speed, so it counts as 0. The last
      // value computed before the release starts the glide.
      FDragSpeed = std::fabs(SecondsPassed) < 1e-4f ? 0 : FDragSinceLastUpdate / SecondsPassed;
      FTimeSinceDraggingStopped = 0;
    } else {
      FTimeSinceDraggingStopped += SecondsPassed;
      if (FDragSpeed != 0 && FTimeSinceDraggingStopped < 0.5) {
        // The speed falls linearly to 0 within half a second: 300 at release is 150 after 0.25
        // seconds.
        const Double Speed = static_cast<Double>(
            MapRange(Extended(FTimeSinceDraggingStopped), 0.0L, 0.5L, Extended(FDragSpeed), 0.0L));
        SetScroll(static_cast<Single>(GetScroll() + Speed * SecondsPassed));
        // Reaching the end the glide heads for finishes it at once by moving the clock to 0.5,
        // which also puts the highlight out.
        if ((Speed > 0 && GetScroll() == ScrollMax()) || (Speed <= 0 && GetScroll() == ScrollMin()))
          FTimeSinceDraggingStopped = 0.5;
      }
    }
    // Cleared on every pass, so that the sum covers just the motions between two updates.
    FDragSinceLastUpdate = 0;
  }

  // Highlight.
  Single Target;
  // A zero time means still in use, and the highlight climbs to 1 in half a second: 0.25 seconds
  // gives 0.5. Afterwards it falls from 1, so 0.1 seconds after the end it is 0.8. This must
  // follow the inertia step, which advances or resets that time.
  if (FTimeSinceDraggingStopped == 0) {
    FTimeSinceDraggingStarted += SecondsPassed;
    Target = FTimeSinceDraggingStarted > 0.5 ? 1.0f : static_cast<Single>(FTimeSinceDraggingStarted * 2);
  } else {
    FTimeSinceDraggingStarted = 0;
    Target = FTimeSinceDraggingStopped > 0.5 ? 0.0f : static_cast<Single>(1 - FTimeSinceDraggingStopped * 2);
  }
  if (Target != FScrollbarActive) {
    FScrollbarActive = Target;
    // A hidden scrollbar shows no highlight: no redraw for it (an idle view
    // without a scrollbar would otherwise ask for a frame every update).
    if (FScrollbarVisible)
      VisibleChange({chRender});
  }
}

bool TZelmarScrollViewCustom::Press(const TInputPressRelease &Event)
{
  if (TZelmarUserInterface::Press(Event))
    return true;
  if (FScrollbarVisible) {
    // Keys and wheel are left to others while there is no scrollbar.
    if (Event.EventType == itKey) {
      if (Event.IsKey(keyPageUp) || Event.IsKey(keyNumpadPageUp)) {
        PageUp();
        return true;
      }
      if (Event.IsKey(keyPageDown) || Event.IsKey(keyNumpadPageDown)) {
        PageDown();
        return true;
      }
      if (Event.IsKey(keyHome) || Event.IsKey(keyNumpadHome)) {
        SetScroll(ScrollMin());
        MakeScrollbarActive();
        return true;
      }
      if (Event.IsKey(keyEnd) || Event.IsKey(keyNumpadEnd)) {
        SetScroll(ScrollMax());
        MakeScrollbarActive();
        return true;
      }
    } else if (Event.EventType == itMouseWheel && Event.MouseWheelVertical) {
      // A positive wheel amount moves towards the start: 1 notch at speed 20 lowers the position
      // by 20.
      SetScroll(GetScroll() - Event.MouseWheelScroll * WheelScrollSpeed);
      MakeScrollbarActive();
      return true;
    }
  }
  // Taking the press captures the pointer, so the drag's motions come here.
  return EnableDragging && FScrollbarVisible && Event.IsMouseButton(buttonLeft);
}

bool TZelmarScrollViewCustom::PreviewPress(const TInputPressRelease &Event)
{
  if (TZelmarUserInterface::PreviewPress(Event))
    return true;
  if (FScrollbarVisible && Event.IsMouseButton(buttonLeft) &&
      ContainsInclusive(FScrollbarFrameRect, Event.Position)) {
    // Y grows upwards, so a press below the slider pages down. For a slider from 100 to 150, 99
    // pages down, 100 starts a drag and 150 pages up.
    if (Event.Position.Y < FScrollbarSliderRect.Bottom)
      PageDown();
    else if (Event.Position.Y >= FScrollbarSliderRect.Top())
      PageUp();
    else
      FDraggingScrollbar = true;
    return true;
  }
  return false;
}

bool TZelmarScrollViewCustom::Release(const TInputPressRelease &Event)
{
  if (TZelmarUserInterface::Release(Event))
    return true;
  if (Event.IsMouseButton(buttonLeft)) {
    // The drag ends wherever the pointer is, even off the track.
    FDraggingScrollbar = false;
    return true;
  }
  return false;
}

bool TZelmarScrollViewCustom::Motion(const TInputMotion &Event)
{
  if (TZelmarUserInterface::Motion(Event))
    return true;
  // A slider drag comes before content dragging and returns early, so it adds nothing to
  // FDragSinceLastUpdate and leaves no inertia.
  if (FDraggingScrollbar) {
    if (FScrollbarFrameRect.Height > 0) {
      // Track pixels become content units: 10 pixels down on a 400 pixel track over content of 800
      // scrolls by 20. The height test above avoids dividing by zero.
      const Single Delta =
          (Event.OldPosition.Y - Event.Position.Y) * GetCompleteSize() / FScrollbarFrameRect.Height;
      SetScroll(GetScroll() + Delta);
    }
    MakeScrollbarActive();
    return true;
  }
  if (EnableDragging && Event.Pressed.Contains(buttonLeft)) {
    // The content follows the pointer, so the sign is opposite to the slider's: 30 pixels up at
    // scale 1.5 scrolls by 20.
    const Single Delta = (Event.Position.Y - Event.OldPosition.Y) / UIScale();
    SetScroll(GetScroll() + Delta);
    // Several motions may come between two updates, so they are summed for the speed.
    FDragSinceLastUpdate += Delta;
    return true;
  }
  return false;
}

void TZelmarScrollViewCustom::DrawScrollbarImage(TZelmarImagePersistent *Own, Integer ThemeKind,
                                                 const TFloatRectangle &Rect, const TVector4 &Color)
{
  TZelmarImagePersistent *Image =
      Own->ImageEmpty() ? ThemeOf(*this).ImagePersistent(static_cast<TThemeImage>(ThemeKind)) : Own;
  Image->PushDrawSettings(UIScale());
  const TVector4 C = Image->Color();
  // The tint multiplies the image's own colour by channel: 0.8 under a tint of 0.5 gives 0.4. It
  // belongs between the push and the pop, since the image may be the theme's and not this view's.
  Image->SetColor({C[0] * Color[0], C[1] * Color[1], C[2] * Color[2], C[3] * Color[3]});
  Image->Draw(Rect);
  Image->PopDrawSettings();
}

void TZelmarScrollViewCustom::RenderAfterChildren()
{
  // Drawn after the children so that the scrollbar lies over the content, with the slider over its
  // frame.
  if (FScrollbarVisible) {
    // The tint blends towards plain white as the highlight grows: 0.4 at half highlight is 0.7,
    // and at full highlight 1. With the default tint of all ones the highlight makes no visible
    // difference.
    TVector4 Color;
    for (Integer I = 0; I < 4; ++I)
      Color[I] = FTintScrollBarInactive[I] + (1 - FTintScrollBarInactive[I]) * FScrollbarActive;
    DrawScrollbarImage(FScrollbarFrame.get(), tiScrollbarFrame, FScrollbarFrameRect, Color);
    DrawScrollbarImage(FScrollbarSlider.get(), tiScrollbarSlider, FScrollbarSliderRect, Color);
  }
  TZelmarUserInterface::RenderAfterChildren();
}

TPropertySections TZelmarScrollViewCustom::PropertySections(const std::string &PropertyName) const
{
  // The names must match those given in PublishProperties to the letter; note that ScrollBarWidth
  // and ScrollbarFrame differ in case.
  if (PropertyName == "ScrollBarWidth" || PropertyName == "ScrollbarFrame" ||
      PropertyName == "ScrollbarSlider" || PropertyName == "EnableDragging")
    return {psBasic};
  if (PropertyName == "ScrollbarVerticalMargin")
    return {psBasic, psLayout};
  return TZelmarUserInterface::PropertySections(PropertyName);
}

// TZelmarScrollArea -----------------------------------------------------------------

namespace {

// Called in the initializer of the base class, so a wrong owner is refused before anything is
// constructed. A null owner fails the cast and is refused too.
TComponent *CheckScrollAreaOwner(TComponent *AOwner)
{
  auto *View = dynamic_cast<TZelmarScrollView *>(AOwner);
  if (View == nullptr || View->ScrollArea() != nullptr)
    throw Exception("TZelmarScrollArea can only be created as a subcomponent of TZelmarScrollView, do not "
                    "create it yourself");
  return AOwner;
}

} // namespace

TZelmarScrollArea::TZelmarScrollArea(TComponent *AOwner) : TZelmarUserInterface(CheckScrollAreaOwner(AOwner))
{
  // The height that follows from the children is what GetCompleteSize reports as the content size.
  SetAutoSizeToChildren(true);
  AnchorVertical(vpTop, 0);
}

void TZelmarScrollArea::PublishProperties(TPropertyBuilder<TZelmarScrollArea> &P)
{
  using T = TZelmarScrollArea;
  P.Property("AutoSizeToChildren", &T::AutoSizeToChildren, &T::SetAutoSizeToChildren)
      .Default(true)
      .Sections({psLayout});
  // The vertical anchor carries the scroll position and is rewritten by SetScroll, so it is not
  // stored.
  P.Property("VerticalAnchorSelf", &T::VerticalAnchorSelf, &T::SetVerticalAnchorSelf).Stored(false);
  P.Property("VerticalAnchorParent", &T::VerticalAnchorParent, &T::SetVerticalAnchorParent).Stored(false);
}

// TZelmarScrollView -----------------------------------------------------------------

TZelmarScrollView::TZelmarScrollView(TComponent *AOwner) : TZelmarScrollViewCustom(AOwner)
{
  // The area's constructor checks that its owner is a scroll view whose FScrollArea is still null.
  // This works because the base part is complete by now and the field is assigned only after the
  // new expression returns.
  FScrollArea = new TZelmarScrollArea(this);
  FScrollArea->SetSubComponent(true);
  FScrollArea->SetName("ScrollArea");
  InsertFront(FScrollArea);
  // The area is usually taller than the view; without clipping it would be drawn outside it.
  SetClipChildren(true);
}

void TZelmarScrollView::PublishProperties(TPropertyBuilder<TZelmarScrollView> &P)
{
  using T = TZelmarScrollView;
  P.Property("ScrollArea", &T::ScrollArea);
  P.Property("ClipChildren", &T::ClipChildren, &T::SetClipChildren).Default(true).Sections({psLayout});
}

Single TZelmarScrollView::GetScroll()
{
  // No separate copy of the position exists: the area's upward shift is the position, so 100 means
  // its top lies 100 units above the view's top.
  return FScrollArea->Translation().Y;
}

void TZelmarScrollView::SetScroll(Single Value)
{
  FScrollArea->AnchorVertical(vpTop, ClampScroll(Value, ScrollMax()));
}

Single TZelmarScrollView::GetPageSize()
{
  return EffectiveHeightWithoutBorder();
}

Single TZelmarScrollView::GetCompleteSize()
{
  return FScrollArea->EffectiveHeight();
}

// TZelmarScrollViewManual -----------------------------------------------------------

TZelmarScrollViewManual::TZelmarScrollViewManual(TComponent *AOwner) : TZelmarScrollViewCustom(AOwner) {}

void TZelmarScrollViewManual::PublishProperties(TPropertyBuilder<TZelmarScrollViewManual> &P)
{
  using T = TZelmarScrollViewManual;
  P.Property("OnChange", [](T &S) { return S.OnChange; });
  // With these defaults the scroll range runs from 0 to 9.
  P.Property("PageSize", &T::PageSize, &T::SetPageSize).Default(1.0f);
  P.Property("CompleteSize", &T::CompleteSize, &T::SetCompleteSize).Default(10.0f);
}

void TZelmarScrollViewManual::SetPageSize(Single Value)
{
  if (FPageSize != Value) {
    FPageSize = Value;
    VisibleChange({chRender});
    // The maximum depends on the page: with content 10 and position 9, a page of 4 lowers the
    // maximum to 6, so the position moves to 6 and OnChange fires.
    SetScroll(GetScroll());
  }
}

void TZelmarScrollViewManual::SetCompleteSize(Single Value)
{
  if (FCompleteSize != Value) {
    FCompleteSize = Value;
    VisibleChange({chRender});
    // Shrinking the content can pull the position back as well: from 10 to 5 with page 1, position
    // 9 becomes 4.
    SetScroll(GetScroll());
  }
}

void TZelmarScrollViewManual::ScrollChanged()
{
  if (OnChange)
    OnChange(this);
}

void TZelmarScrollViewManual::SetScroll(Single Value)
{
  const Single Clamped = ClampScroll(Value, ScrollMax());
  // The clamped value is compared, so asking for 12 when already at a maximum of 9 stays silent.
  // FScroll is set before the notification, so a handler reads the new position.
  if (Clamped != FScroll) {
    FScroll = Clamped;
    ScrollChanged();
  }
}

} // namespace zelmar
