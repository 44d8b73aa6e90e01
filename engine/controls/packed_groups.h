#pragma once
// Packed groups: TZelmarHorizontalGroup (a row) and TZelmarVerticalGroup (a
// column) place their existing children by setting their anchors and may size
// themselves to the packed content. The arrangement is cached and redone only
// after a change of a child's size, the children, or the layout settings.
// Main thread only.

#include "engine/ui/user_interface.h"

namespace zelmar {

class TZelmarPackedGroup : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarPackedGroup, TZelmarUserInterface)
public:
  explicit TZelmarPackedGroup(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarPackedGroup> &P);

  bool Frame() const { return FFrame; }
  void SetFrame(bool Value);
  const TVector4 &FrameColor() const { return FFrameColor; }
  void SetFrameColor(const TVector4 &Value);
  TZelmarColorPersistent *FrameColorPersistent() const { return FFrameColorPersistent; }
  Single Padding() const { return FPadding; }
  void SetPadding(Single Value);
  Single Spacing() const { return FSpacing; }
  void SetSpacing(Single Value);
  bool AutoSizeWidth() const { return FAutoSizeWidth; }
  void SetAutoSizeWidth(bool Value);
  bool AutoSizeHeight() const { return FAutoSizeHeight; }
  void SetAutoSizeHeight(bool Value);
  /* The packed content's size (unscaled) from the last arrangement. */
  Single ContentWidth() const { return FContentWidth; }
  Single ContentHeight() const { return FContentHeight; }
  bool ChildrenArranged() const { return FChildrenArranged; }

  /* Arranges the children when the cached arrangement is not valid. */
  void ArrangeIfNeeded();

  void VisibleChange(TZelmarUserInterfaceChanges Changes, bool ChangeInitiatedByChildren = false) override;
  void BeforeRender() override;
  void ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight) override;
  void Render() override;
  void DesignTimeResizeAllowed(bool &ResizeWidth, bool &ResizeHeight, std::string &Reason) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

protected:
  /* Positions the existing children; returns the content size (unscaled). */
  virtual void DoPackChildren(Single &AContentWidth, Single &AContentHeight) = 0;
  void Loaded() override;
  void InvalidateArrangement() { FChildrenArranged = false; }

private:
  TVector4 GetFrameColorValue() { return FFrameColor; }
  void SetFrameColorValue(const TVector4 &Value) { SetFrameColor(Value); }

  bool FFrame = false;
  TVector4 FFrameColor{1, 1, 1, 1};
  Single FPadding = 0, FSpacing = 0;
  Single FContentWidth = 0, FContentHeight = 0;
  bool FAutoSizeWidth = true, FAutoSizeHeight = true;
  bool FChildrenArranged = false;
  bool FPacking = false;
  TZelmarColorPersistent *FFrameColorPersistent = nullptr;
};

class TZelmarHorizontalGroup : public TZelmarPackedGroup {
  ZELMAR_PUBLISHED(TZelmarHorizontalGroup, TZelmarPackedGroup)
public:
  using TZelmarPackedGroup::TZelmarPackedGroup;
  static void PublishProperties(TPropertyBuilder<TZelmarHorizontalGroup> &P);

  TVerticalPosition Alignment() const { return FAlignment; }
  void SetAlignment(TVerticalPosition Value);
  bool LeftToRight() const { return FLeftToRight; }
  void SetLeftToRight(bool Value);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

protected:
  void DoPackChildren(Single &AContentWidth, Single &AContentHeight) override;

private:
  TVerticalPosition FAlignment = vpMiddle;
  bool FLeftToRight = true;
};

class TZelmarVerticalGroup : public TZelmarPackedGroup {
  ZELMAR_PUBLISHED(TZelmarVerticalGroup, TZelmarPackedGroup)
public:
  using TZelmarPackedGroup::TZelmarPackedGroup;
  static void PublishProperties(TPropertyBuilder<TZelmarVerticalGroup> &P);

  THorizontalPosition Alignment() const { return FAlignment; }
  void SetAlignment(THorizontalPosition Value);
  bool TopToBottom() const { return FTopToBottom; }
  void SetTopToBottom(bool Value);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

protected:
  void DoPackChildren(Single &AContentWidth, Single &AContentHeight) override;

private:
  THorizontalPosition FAlignment = hpLeft;
  bool FTopToBottom = true;
};

} // namespace zelmar
