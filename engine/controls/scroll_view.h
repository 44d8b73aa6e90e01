#pragma once
// Scroll views: a window of the control's own height over a taller content,
// moved vertically by the wheel, keys, a scrollbar (track clicks page, the
// slider drags) and by dragging the content itself with a short inertia after
// release. TZelmarScrollViewCustom holds the machinery over six virtual
// operations; TZelmarScrollView scrolls its child ScrollArea,
// TZelmarScrollViewManual only keeps a position for content drawn elsewhere.
// Lengths of the position and sizes are unscaled units; the scrollbar's
// rectangles are screen pixels. Main thread only.

#include <memory>

#include "engine/base/callback_lists.h"
#include "engine/ui/user_interface.h"

namespace zelmar {

class TZelmarImagePersistent;
class TZelmarScrollView;

class TZelmarScrollViewCustom : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarScrollViewCustom, TZelmarUserInterface)
public:
  explicit TZelmarScrollViewCustom(TComponent *AOwner);
  ~TZelmarScrollViewCustom() override;
  static void PublishProperties(TPropertyBuilder<TZelmarScrollViewCustom> &P);

  // The position and sizes, implemented by the descendants.
  virtual void ScrollChanged() {}
  virtual Single GetScroll() = 0;
  virtual void SetScroll(Single Value) = 0;
  virtual bool IsScrollStored() const = 0;
  virtual Single GetPageSize() = 0;
  virtual Single GetCompleteSize() = 0;

  Single Scroll() { return GetScroll(); }
  static constexpr Single ScrollMin() { return 0; }
  Single ScrollMax();

  TZelmarImagePersistent *ScrollbarFrame() const { return FScrollbarFrame.get(); }
  TZelmarImagePersistent *ScrollbarSlider() const { return FScrollbarSlider.get(); }
  Single ScrollbarVerticalMargin() const { return FScrollbarVerticalMargin; }
  void SetScrollbarVerticalMargin(Single Value);
  const TVector4 &TintScrollBarInactive() const { return FTintScrollBarInactive; }
  void SetTintScrollBarInactive(const TVector4 &Value);
  TZelmarColorPersistent *TintScrollBarInactivePersistent() const { return FTintScrollBarInactivePersistent; }
  /* ScrollBarWidth, or the theme's when 0 (unscaled). */
  Single EffectiveScrollBarWidth() const;

  Single KeyScrollSpeed = 200;
  Single WheelScrollSpeed = 20;
  Single ScrollBarWidth = 0;
  bool EnableDragging = true;
  bool ScrollBarLeft = false;

  // State, recomputed by Update.
  bool ScrollbarVisible() const { return FScrollbarVisible; }
  const TFloatRectangle &ScrollbarFrameRect() const { return FScrollbarFrameRect; }
  const TFloatRectangle &ScrollbarSliderRect() const { return FScrollbarSliderRect; }
  bool DraggingScrollbar() const { return FDraggingScrollbar; }
  Double DragSpeed() const { return FDragSpeed; }
  Double TimeSinceDraggingStopped() const { return FTimeSinceDraggingStopped; }
  Single ScrollbarActive() const { return FScrollbarActive; }

  /* Stops any inertia and lights the scrollbar up. */
  void MakeScrollbarActive();

  void Update(Single SecondsPassed, bool &HandleInput) override;
  bool Press(const TInputPressRelease &Event) override;
  bool PreviewPress(const TInputPressRelease &Event) override;
  bool Release(const TInputPressRelease &Event) override;
  bool Motion(const TInputMotion &Event) override;
  void RenderAfterChildren() override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

private:
  void ImageChanged(TObject *) { VisibleChange({chRender}); }
  TVector4 GetTintValue() { return FTintScrollBarInactive; }
  void SetTintValue(const TVector4 &Value) { SetTintScrollBarInactive(Value); }
  void PageUp();
  void PageDown();
  void DrawScrollbarImage(TZelmarImagePersistent *Own, Integer ThemeKind, const TFloatRectangle &Rect,
                          const TVector4 &Color);

  std::unique_ptr<TZelmarImagePersistent> FScrollbarFrame, FScrollbarSlider;
  bool FScrollbarVisible = false;
  Single FScrollbarVerticalMargin = 0;
  TFloatRectangle FScrollbarFrameRect = TFloatRectangle::Empty();
  TFloatRectangle FScrollbarSliderRect = TFloatRectangle::Empty();
  bool FDraggingScrollbar = false;
  Double FDragSinceLastUpdate = 0;
  Double FDragSpeed = 0;
  Double FTimeSinceDraggingStopped = 0;
  Double FTimeSinceDraggingStarted = 0;
  Single FScrollbarActive = 0;
  TVector4 FTintScrollBarInactive{1, 1, 1, 1};
  TZelmarColorPersistent *FTintScrollBarInactivePersistent = nullptr;
};

/* The content of a TZelmarScrollView: sized to its children, anchored to the
   view's top; its vertical translation is the scroll position. Only a scroll
   view creates it. */
class TZelmarScrollArea : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarScrollArea, TZelmarUserInterface)
public:
  /* Raises Exception unless AOwner is a TZelmarScrollView still without its area. */
  explicit TZelmarScrollArea(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarScrollArea> &P);
};

class TZelmarScrollView : public TZelmarScrollViewCustom {
  ZELMAR_PUBLISHED(TZelmarScrollView, TZelmarScrollViewCustom)
public:
  explicit TZelmarScrollView(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarScrollView> &P);

  TZelmarScrollArea *ScrollArea() const { return FScrollArea; }

  Single GetScroll() override;
  void SetScroll(Single Value) override;
  bool IsScrollStored() const override { return false; }
  Single GetPageSize() override;
  Single GetCompleteSize() override;

private:
  TZelmarScrollArea *FScrollArea = nullptr;
};

class TZelmarScrollViewManual : public TZelmarScrollViewCustom {
  ZELMAR_PUBLISHED(TZelmarScrollViewManual, TZelmarScrollViewCustom)
public:
  explicit TZelmarScrollViewManual(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarScrollViewManual> &P);

  /* Fired when the (clamped) position changed. */
  TNotifyEvent OnChange;
  Single PageSize() const { return FPageSize; }
  void SetPageSize(Single Value);
  Single CompleteSize() const { return FCompleteSize; }
  void SetCompleteSize(Single Value);

  void ScrollChanged() override;
  Single GetScroll() override { return FScroll; }
  void SetScroll(Single Value) override;
  bool IsScrollStored() const override { return true; }
  Single GetPageSize() override { return FPageSize; }
  Single GetCompleteSize() override { return FCompleteSize; }

private:
  Single FPageSize = 1, FCompleteSize = 10, FScroll = 0;
};

} // namespace zelmar
