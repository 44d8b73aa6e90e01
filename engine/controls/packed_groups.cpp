/*
 * Packs children into a row or a column, using a cached arrangement from which the control's size
 * is derived. Layout setters and child changes drop the cache, and the next ComputePreferredSize
 * or BeforeRender calls ArrangeIfNeeded, which runs the subclass's DoPackChildren. That method
 * anchors the children and returns the unscaled content size, which ComputePreferredSize
 * multiplies by the UI scale. FPacking is on while the packing itself causes changes, so that they
 * do not drop the cache again.
 */
#include "engine/controls/packed_groups.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/controls/controls_common.h"
#include "engine/controls/theme.h"

namespace zelmar {

// TZelmarPackedGroup ------------------------------------------------------------------

TZelmarPackedGroup::TZelmarPackedGroup(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  FFrameColorPersistent = MakeColorPersistent(
      this, "FrameColorPersistent",
      TZelmarColorPersistent::TGetEvent::Method<&TZelmarPackedGroup::GetFrameColorValue>(this),
      TZelmarColorPersistent::TSetEvent::Method<&TZelmarPackedGroup::SetFrameColorValue>(this), FFrameColor);
}

void TZelmarPackedGroup::PublishProperties(TPropertyBuilder<TZelmarPackedGroup> &P)
{
  using T = TZelmarPackedGroup;
  // The defaults repeat the member initialisers in the class; the two must agree, or a fresh
  // control would differ from its declared default.
  P.Property("Frame", &T::Frame, &T::SetFrame).Default(false);
  P.Property("Padding", &T::Padding, &T::SetPadding).Default(0.0f);
  P.Property("Spacing", &T::Spacing, &T::SetSpacing).Default(0.0f);
  P.Property("AutoSizeWidth", &T::AutoSizeWidth, &T::SetAutoSizeWidth).Default(true);
  P.Property("AutoSizeHeight", &T::AutoSizeHeight, &T::SetAutoSizeHeight).Default(true);
  P.Property("FrameColorPersistent", &T::FrameColorPersistent);
}

void TZelmarPackedGroup::SetFrame(bool Value)
{
  if (FFrame != Value) {
    FFrame = Value;
    // Only chRender is reported, because the frame takes no room in the layout: VisibleChange
    // keeps the cached arrangement for it.
    VisibleChange({chRender});
  }
}

void TZelmarPackedGroup::SetFrameColor(const TVector4 &Value)
{
  if (!SameValue(FFrameColor, Value)) {
    FFrameColor = Value;
    VisibleChange({chRender});
  }
}

void TZelmarPackedGroup::SetPadding(Single Value)
{
  if (FPadding != Value) {
    FPadding = Value;
    VisibleChange({chRectangle});
  }
}

void TZelmarPackedGroup::SetSpacing(Single Value)
{
  if (FSpacing != Value) {
    FSpacing = Value;
    VisibleChange({chRectangle});
  }
}

void TZelmarPackedGroup::SetAutoSizeWidth(bool Value)
{
  if (FAutoSizeWidth != Value) {
    FAutoSizeWidth = Value;
    VisibleChange({chRectangle});
  }
}

void TZelmarPackedGroup::SetAutoSizeHeight(bool Value)
{
  if (FAutoSizeHeight != Value) {
    FAutoSizeHeight = Value;
    VisibleChange({chRectangle});
  }
}

void TZelmarPackedGroup::ArrangeIfNeeded()
{
  if (!FChildrenArranged) {
    // Set before packing, so a nested call, for instance from a size query made while children are
    // measured, returns at once instead of recursing. Such a query sees the previous content size,
    // since the subclasses here write their results only at the end.
    FChildrenArranged = true;
    // The anchors set while packing report changes of the children; they are
    // the arrangement itself, not a reason to redo it.
    FPacking = true;
    try {
      DoPackChildren(FContentWidth, FContentHeight);
    } catch (...) {
      // Without this reset an exception would leave FPacking on, and later changes would no longer
      // invalidate the arrangement.
      FPacking = false;
      throw;
    }
    FPacking = false;
  }
}

void TZelmarPackedGroup::VisibleChange(TZelmarUserInterfaceChanges Changes, bool ChangeInitiatedByChildren)
{
  TZelmarUserInterface::VisibleChange(Changes, ChangeInitiatedByChildren);
  if (!FPacking &&
      (Changes.Contains(chRectangle) || Changes.Contains(chChildren) || Changes.Contains(chChildrenExists)))
    FChildrenArranged = false;
}

void TZelmarPackedGroup::BeforeRender()
{
  TZelmarUserInterface::BeforeRender();
  // Needed although ComputePreferredSize arranges too: with both auto-size flags off that method
  // skips it, and this is where the children get their anchors.
  ArrangeIfNeeded();
}

void TZelmarPackedGroup::ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight)
{
  TZelmarUserInterface::ComputePreferredSize(PreferredWidth, PreferredHeight);
  // One arrangement yields both dimensions, so either flag is enough to need it. An axis without
  // auto-size keeps the size set by the base class. With a content width of 95 and a UI scale of
  // 2, the preferred width is 190.
  if (FAutoSizeWidth || FAutoSizeHeight)
    ArrangeIfNeeded();
  if (FAutoSizeWidth)
    PreferredWidth = UIScale() * FContentWidth;
  if (FAutoSizeHeight)
    PreferredHeight = UIScale() * FContentHeight;
}

void TZelmarPackedGroup::Render()
{
  TZelmarUserInterface::Render();
  if (FFrame)
    ThemeOf(*this).DrawColored(RenderRect(), tiGroup, UIScale(), FFrameColor);
}

void TZelmarPackedGroup::Loaded()
{
  TZelmarUserInterface::Loaded();
  // Warns when either setting differs from its default, so a design that never touched the frame
  // stays silent.
  if (FFrame || !SameValue(FFrameColor, TVector4{1, 1, 1, 1}))
    WriteWarningUncategorized(
        "TZelmar(Vertical|Horizontal)Group.Frame and FrameColor are deprecated. Instead: Use "
        "TZelmarUserInterface.Border, or place the control under a component like TZelmarRectangleControl or "
        "TZelmarImageControl that defines a background.");
}

void TZelmarPackedGroup::DesignTimeResizeAllowed(bool &ResizeWidth, bool &ResizeHeight, std::string &Reason)
{
  TZelmarUserInterface::DesignTimeResizeAllowed(ResizeWidth, ResizeHeight, Reason);
  if (FAutoSizeWidth) {
    ResizeWidth = false;
    Reason += (Reason.empty() ? "" : "\n") +
              std::string("Turn off \"TZelmarPackedGroup.AutoSizeWidth\" to change width.");
  }
  if (FAutoSizeHeight) {
    ResizeHeight = false;
    Reason += (Reason.empty() ? "" : "\n") +
              std::string("Turn off \"TZelmarPackedGroup.AutoSizeHeight\" to change height.");
  }
}

TPropertySections TZelmarPackedGroup::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Spacing")
    return {psBasic, psLayout};
  if (PropertyName == "AutoSizeWidth" || PropertyName == "AutoSizeHeight")
    return {psLayout};
  return TZelmarUserInterface::PropertySections(PropertyName);
}

// TZelmarHorizontalGroup --------------------------------------------------------------

void TZelmarHorizontalGroup::PublishProperties(TPropertyBuilder<TZelmarHorizontalGroup> &P)
{
  using T = TZelmarHorizontalGroup;
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(vpMiddle);
  P.Property("LeftToRight", &T::LeftToRight, &T::SetLeftToRight).Default(true);
}

void TZelmarHorizontalGroup::SetAlignment(TVerticalPosition Value)
{
  if (FAlignment != Value) {
    FAlignment = Value;
    InvalidateArrangement();
  }
}

void TZelmarHorizontalGroup::SetLeftToRight(bool Value)
{
  if (FLeftToRight != Value) {
    FLeftToRight = Value;
    InvalidateArrangement();
  }
}

void TZelmarHorizontalGroup::DoPackChildren(Single &AContentWidth, Single &AContentHeight)
{
  // W is the running offset along the row and starts after the padding. Padding 10, spacing 5 and
  // widths 30 and 40 give offsets 10 and 45, then W = 90; the content width is 90 - 5 + 10 = 95.
  Single W = Padding(), H = 0;
  for (Integer I = 0; I < ControlsCount(); ++I) {
    TZelmarUserInterface *C = Controls(I);
    // A child that does not exist takes neither width nor spacing, so no gap is left in its place.
    if (!C->Exists())
      continue;
    // With LeftToRight off the same offset is counted from the right edge, negated, which puts the
    // first child rightmost.
    if (FLeftToRight)
      C->AnchorHorizontal(hpLeft, W);
    else
      C->AnchorHorizontal(hpRight, -W);
    switch (FAlignment) {
    case vpBottom:
      C->AnchorVertical(vpBottom, Padding());
      break;
    case vpMiddle:
      C->AnchorVertical(vpMiddle, 0);
      break;
    case vpTop:
      C->AnchorVertical(vpTop, -Padding());
      break;
    }
    W += C->EffectiveWidth() + Spacing();
    H = std::max(H, C->EffectiveHeight());
  }
  AContentWidth = W - Spacing() + Padding();
  AContentHeight = H + 2 * Padding();
}

TPropertySections TZelmarHorizontalGroup::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Alignment" || PropertyName == "Padding")
    return {psBasic, psLayout};
  return TZelmarPackedGroup::PropertySections(PropertyName);
}

// TZelmarVerticalGroup ----------------------------------------------------------------

void TZelmarVerticalGroup::PublishProperties(TPropertyBuilder<TZelmarVerticalGroup> &P)
{
  using T = TZelmarVerticalGroup;
  P.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(hpLeft);
  P.Property("TopToBottom", &T::TopToBottom, &T::SetTopToBottom).Default(true);
}

void TZelmarVerticalGroup::SetAlignment(THorizontalPosition Value)
{
  if (FAlignment != Value) {
    FAlignment = Value;
    InvalidateArrangement();
  }
}

void TZelmarVerticalGroup::SetTopToBottom(bool Value)
{
  if (FTopToBottom != Value) {
    FTopToBottom = Value;
    InvalidateArrangement();
  }
}

void TZelmarVerticalGroup::DoPackChildren(Single &AContentWidth, Single &AContentHeight)
{
  // The roles are swapped here: H runs along the column and W collects the widest child. Padding
  // 4, spacing 2 and heights 10 and 20 give offsets 4 and 16, then H = 38 and a content height of
  // 38 - 2 + 4 = 40.
  Single W = 0, H = Padding();
  for (Integer I = 0; I < ControlsCount(); ++I) {
    TZelmarUserInterface *C = Controls(I);
    if (!C->Exists())
      continue;
    switch (FAlignment) {
    case hpLeft:
      C->AnchorHorizontal(hpLeft, Padding());
      break;
    case hpMiddle:
      C->AnchorHorizontal(hpMiddle, 0);
      break;
    case hpRight:
      C->AnchorHorizontal(hpRight, -Padding());
      break;
    }
    // Vertical offsets grow upwards, so going down from the top edge needs -H. With TopToBottom
    // off the first child sits at the bottom and the rest stack above it.
    if (FTopToBottom)
      C->AnchorVertical(vpTop, -H);
    else
      C->AnchorVertical(vpBottom, H);
    W = std::max(W, C->EffectiveWidth());
    H += C->EffectiveHeight() + Spacing();
  }
  AContentWidth = W + 2 * Padding();
  AContentHeight = H - Spacing() + Padding();
}

TPropertySections TZelmarVerticalGroup::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Alignment" || PropertyName == "Padding")
    return {psBasic, psLayout};
  return TZelmarPackedGroup::PropertySections(PropertyName);
}

} // namespace zelmar
