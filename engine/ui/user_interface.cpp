/*
 * Implements the base control: a tree node that computes its rectangle, places it in its parent,
 * draws itself and its children, and reports changes. Most setters store a value and call
 * VisibleChange, which tells the container, the listener and then the parent, and drops cached
 * auto-sizes. Layout is computed on demand: Rect gives the scaled size, RectWithAnchors places it
 * in the parent's area, RenderRectWithBorder adds the parent's origin, and RenderRect cuts off the
 * border. Parent and child sizes can depend on each other, so a flag breaks that loop, while
 * counters hold rectangles fixed during a render pass or one position computation.
 */
#include "engine/ui/user_interface.h"

#include <algorithm>
#include <cmath>

#include "engine/base/application_properties.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/files/persistent_vectors.h"
#include "engine/gl/primitives_2d.h"
#include "engine/gl/render_context.h"
#include "engine/ui/container.h"
#include "engine/ui/container_internal.h"

namespace zelmar {

namespace {
/* Frees deferred since the last FreeDeferredControls. */
Integer DeferredFrees = 0;
} // namespace

void FreeDeferredControls()
{
  if (DeferredFrees == 0)
    return;
  // Zeroed before the frees, so that a control deferred by a destructor running inside
  // FreeDelayedComponents is counted for the next call instead of being forgotten.
  DeferredFrees = 0;
  ApplicationProperties().FreeDelayedComponents();
}

// Construction ---------------------------------------------------------------------

TZelmarUserInterface::TZelmarUserInterface(TComponent *AOwner) : TZelmarComponent(AOwner)
{
  FBorder = new TBorder(this);
  FBorder->SetSubComponent(true);
  FBorder->SetName("Border");
  // Connects border edits to BorderChanged, which refreshes FBorderExists; without it layout and
  // drawing would go on using the old flag.
  FBorder->OnChange = TNotifyEvent::Method<&TZelmarUserInterface::BorderChanged>(this);

  FBorderColorPersistent = new TZelmarColorPersistent(this);
  FBorderColorPersistent->SetSubComponent(true);
  FBorderColorPersistent->SetName("BorderColorPersistent");
  // Reads and writes of the published property go through these callbacks to the control's own
  // accessors. The translation wrapper below is connected in the same way.
  FBorderColorPersistent->SetGetValueCallback(
      TZelmarColorPersistent::TGetEvent::Method<&TZelmarUserInterface::GetBorderColorValue>(this));
  FBorderColorPersistent->SetSetValueCallback(
      TZelmarColorPersistent::TSetEvent::Method<&TZelmarUserInterface::SetBorderColorValue>(this));
  // The colour the field starts with serves as the default, so the two cannot drift apart.
  FBorderColorPersistent->SetDefaultValue(FBorderColor);

  FTranslationPersistent = new TZelmarVector2Persistent(this);
  FTranslationPersistent->SetSubComponent(true);
  FTranslationPersistent->SetName("TranslationPersistent");
  FTranslationPersistent->SetGetValueCallback(
      TZelmarVector2Persistent::TGetEvent::Method<&TZelmarUserInterface::GetTranslationValue>(this));
  FTranslationPersistent->SetSetValueCallback(
      TZelmarVector2Persistent::TSetEvent::Method<&TZelmarUserInterface::SetTranslationValue>(this));
}

TZelmarUserInterface::~TZelmarUserInterface()
{
  if (FEventDepth != 0)
    WriteWarningUncategorized(Format(
        "Component \"%s\" (class \"%s\") is being destroyed while processing its own event \"%s\". This can "
        "lead to undefined behavior and crashes. Defer destroying it to later, e.g. with "
        "ApplicationProperties.FreeDelayed.",
        {Name(), ClassName(), FEventName}));
  // Leave the list (and so the container) before anything of this object goes.
  if (FOwningList)
    FOwningList->ItemFreed(this);
  // Inside the destructor this resolves to this class's GLContextClose, so overrides in derived
  // classes do not run here.
  if (FGLInitialized)
    GLContextClose();
  // Dropped explicitly while the other members still exist, since member destructors would run
  // only after this body.
  FChildren.reset();
}

// As a destroying delete this runs before any destructor, so it can leave the object alive. While
// FHoldDepth or FEventDepth is above zero, the object is queued with FreeDelayed, and a further
// delete in that state does nothing more. Otherwise the base version destroys it and releases the
// memory.
void TZelmarUserInterface::operator delete(TZelmarUserInterface *Object, std::destroying_delete_t)
{
  if (Object->FHoldDepth > 0 || Object->FEventDepth > 0) {
    if (!Object->FFreeDeferred) {
      if (Object->FEventDepth > 0)
        WriteWarningUncategorized(Format(
            "Component \"%s\" (class \"%s\") is being destroyed while processing its own event \"%s\". "
            "This can lead to undefined behavior and crashes. Defer destroying it to later, e.g. with "
            "ApplicationProperties.FreeDelayed.",
            {Object->Name(), Object->ClassName(), Object->FEventName}));
      Object->FFreeDeferred = true;
      ApplicationProperties().FreeDelayed(Object);
      // Makes the next FreeDeferredControls do its work, as that method returns early while the
      // counter is 0.
      ++DeferredFrees;
    }
    return;
  }
  TPersistent::operator delete (Object, std::destroying_delete_t{});
}

void TZelmarUserInterface::PublishProperties(TPropertyBuilder<TZelmarUserInterface> &P)
{
  using T = TZelmarUserInterface;
  P.Property("Cursor", &T::Cursor, &T::SetCursor).Default(mcDefault);
  P.Property("Exists", &T::Exists, &T::SetExists).Default(true).Sections({psBasic});
  P.Property("Left", &T::Left, &T::SetLeft).Default(0.0f);
  P.Property("Bottom", &T::Bottom, &T::SetBottom).Default(0.0f);
  P.Property("FullSize", &T::FullSize, &T::SetFullSize).Default(false).Sections({psBasic, psLayout});
  P.Property("Width", &T::Width, &T::SetWidth).Default(100.0f).Sections({psLayout});
  P.Property("Height", &T::Height, &T::SetHeight).Default(100.0f).Sections({psLayout});
  P.Property("WidthFraction", &T::WidthFraction, &T::SetWidthFraction).Default(0.0f).Sections({psLayout});
  P.Property("HeightFraction", &T::HeightFraction, &T::SetHeightFraction).Default(0.0f).Sections({psLayout});
  P.Property("AutoSizeToChildren", &T::AutoSizeToChildren, &T::SetAutoSizeToChildren)
      .Default(false)
      .Sections({psLayout});
  P.Property("AutoSizeToChildrenPaddingRight", &T::AutoSizeToChildrenPaddingRight,
             &T::SetAutoSizeToChildrenPaddingRight)
      .Default(0.0f)
      .Sections({psLayout});
  P.Property("AutoSizeToChildrenPaddingTop", &T::AutoSizeToChildrenPaddingTop,
             &T::SetAutoSizeToChildrenPaddingTop)
      .Default(0.0f)
      .Sections({psLayout});
  P.Property("HorizontalAnchorSelf", &T::HorizontalAnchorSelf, &T::SetHorizontalAnchorSelf)
      .Default(hpLeft)
      .Sections({psLayout});
  P.Property("HorizontalAnchorParent", &T::HorizontalAnchorParent, &T::SetHorizontalAnchorParent)
      .Default(hpLeft)
      .Sections({psLayout});
  P.Property("VerticalAnchorSelf", &T::VerticalAnchorSelf, &T::SetVerticalAnchorSelf)
      .Default(vpBottom)
      .Sections({psLayout});
  P.Property("VerticalAnchorParent", &T::VerticalAnchorParent, &T::SetVerticalAnchorParent)
      .Default(vpBottom)
      .Sections({psLayout});
  P.Property("Culling", &T::Culling, &T::SetCulling).Default(false);
  P.Property("ClipChildren", &T::ClipChildren, &T::SetClipChildren).Default(false);
  // Has no setter, so an edit changes the border object in place and never replaces it; the
  // constructor's OnChange connection therefore stays valid.
  P.Property("Border", [](T &Self) { return &Self.Border(); }).Sections({psLayout});
  P.Property("TooltipControl", &T::TooltipControl, &T::SetTooltipControl);
  P.Property("CustomTheme", &T::CustomTheme, &T::SetCustomTheme);
  P.Property("EditorSelectOnHover", &T::EditorSelectOnHover, &T::SetEditorSelectOnHover).Default(true);
  // The wrapper objects built in the constructor are published without setters too: a loaded value
  // goes into the wrapper, which passes it on through its callback.
  P.Property("BorderColorPersistent", &T::BorderColorPersistent).Sections({psLayout});
  P.Property("TranslationPersistent", &T::TranslationPersistent).Sections({psLayout});
}

// Setters ---------------------------------------------------------------------------

void TZelmarUserInterface::SetRectangleChange(Single &Field, Single Value)
{
  // Writing the value already held raises no event, so callers may set the same number on every
  // frame at little cost.
  if (Field == Value)
    return;
  Field = Value;
  // Besides announcing the change, chRectangle drops the cached auto-size of this control and, as
  // the call climbs, of its ancestors.
  VisibleChange({chRectangle});
}

void TZelmarUserInterface::SetCursor(TMouseCursor Value)
{
  if (FCursor == Value)
    return;
  FCursor = Value;
  VisibleChange({chCursor});
  CursorChanged();
}

void TZelmarUserInterface::SetExists(bool Value)
{
  if (FExists == Value)
    return;
  FExists = Value;
  VisibleChange({chExists});
  // The parent needs chChildrenExists in addition to the chExists that climbs up to it anyway.
  // VisibleChange drops an auto-size for chRectangle, chChildren and chChildrenExists but not for
  // chExists, so without this call an auto-sized parent would keep room for a hidden child.
  if (FParent)
    FParent->VisibleChange({chChildrenExists}, false);
}

void TZelmarUserInterface::SetLeft(Single Value)
{
  SetRectangleChange(FLeft, Value);
}
void TZelmarUserInterface::SetBottom(Single Value)
{
  SetRectangleChange(FBottom, Value);
}
void TZelmarUserInterface::SetWidth(Single Value)
{
  SetRectangleChange(FWidth, Value);
}
void TZelmarUserInterface::SetHeight(Single Value)
{
  SetRectangleChange(FHeight, Value);
}
void TZelmarUserInterface::SetWidthFraction(Single Value)
{
  SetRectangleChange(FWidthFraction, Value);
}
void TZelmarUserInterface::SetHeightFraction(Single Value)
{
  SetRectangleChange(FHeightFraction, Value);
}

void TZelmarUserInterface::SetFullSize(bool Value)
{
  if (FFullSize == Value)
    return;
  FFullSize = Value;
  VisibleChange({chRectangle});
}

void TZelmarUserInterface::SetAutoSizeToChildren(bool Value)
{
  if (FAutoSizeToChildren == Value)
    return;
  FAutoSizeToChildren = Value;
  FAutoSizeValid = false;
}

void TZelmarUserInterface::SetAutoSizeToChildrenPaddingRight(Single Value)
{
  if (FAutoSizeToChildrenPaddingRight == Value)
    return;
  FAutoSizeToChildrenPaddingRight = Value;
  // The padding is part of the cached auto-size, so the cache has to be measured again.
  FAutoSizeValid = false;
}

void TZelmarUserInterface::SetAutoSizeToChildrenPaddingTop(Single Value)
{
  if (FAutoSizeToChildrenPaddingTop == Value)
    return;
  FAutoSizeToChildrenPaddingTop = Value;
  FAutoSizeValid = false;
}

void TZelmarUserInterface::SetHorizontalAnchorSelf(THorizontalPosition Value)
{
  if (FHorizontalAnchorSelf == Value)
    return;
  FHorizontalAnchorSelf = Value;
  VisibleChange({chRectangle});
}

void TZelmarUserInterface::SetHorizontalAnchorParent(THorizontalPosition Value)
{
  if (FHorizontalAnchorParent == Value)
    return;
  FHorizontalAnchorParent = Value;
  VisibleChange({chRectangle});
}

void TZelmarUserInterface::SetVerticalAnchorSelf(TVerticalPosition Value)
{
  if (FVerticalAnchorSelf == Value)
    return;
  FVerticalAnchorSelf = Value;
  VisibleChange({chRectangle});
}

void TZelmarUserInterface::SetVerticalAnchorParent(TVerticalPosition Value)
{
  if (FVerticalAnchorParent == Value)
    return;
  FVerticalAnchorParent = Value;
  VisibleChange({chRectangle});
}

void TZelmarUserInterface::SetCulling(bool Value)
{
  if (FCulling == Value)
    return;
  FCulling = Value;
  // Clears a false left by the last culled pass right away, instead of leaving it until the next
  // render sets the flag.
  if (!Value)
    FVisible = true;
  VisibleChange({chRender});
}

void TZelmarUserInterface::SetClipChildren(bool Value)
{
  if (FClipChildren == Value)
    return;
  FClipChildren = Value;
  VisibleChange({chRender});
}

void TZelmarUserInterface::SetTooltipControl(TZelmarUserInterface *Value)
{
  if (FTooltipControl == Value)
    return;
  // The free notification lets Notification clear the pointer when the tooltip control is
  // destroyed. The old control is released first, so that its end is no longer reported here on
  // account of the tooltip.
  if (FTooltipControl)
    FTooltipControl->RemoveFreeNotification(this);
  FTooltipControl = Value;
  if (FTooltipControl)
    FTooltipControl->FreeNotification(this);
  VisibleChange({chRender});
}

void TZelmarUserInterface::SetTranslation(const TVector2 &Value)
{
  // The comparison is exact, without a tolerance, so even a tiny move counts as a change of the
  // rectangle.
  if (FTranslation.X == Value.X && FTranslation.Y == Value.Y)
    return;
  FTranslation = Value;
  VisibleChange({chRectangle});
}

void TZelmarUserInterface::SetBorderColor(const TVector4 &Value)
{
  if (FBorderColor.X == Value.X && FBorderColor.Y == Value.Y && FBorderColor.Z == Value.Z &&
      FBorderColor.W == Value.W)
    return;
  FBorderColor = Value;
  VisibleChange({chRender});
}

void TZelmarUserInterface::SetEnableUIScaling(bool Value)
{
  if (FEnableUIScaling == Value)
    return;
  FEnableUIScaling = Value;
  // The factor depends on this flag, so it is looked up again at once. UIScaleChanged follows only
  // if the number really differs, which is not so when the container's factor is 1.
  CheckUIScaleChanged();
}

void TZelmarUserInterface::BorderChanged(TObject *)
{
  // Rect, ParentRect and RenderWithChildren test this flag instead of asking the border, so it has
  // to be current before the change is announced.
  FBorderExists = FBorder->Exists();
  VisibleChange({chRectangle});
}

void TZelmarUserInterface::Notification(TComponent *AComponent, TOperation Operation)
{
  TZelmarComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FTooltipControl)
    FTooltipControl = nullptr;
  if (Operation == opRemove && AComponent == FCustomTheme) {
    FCustomTheme = nullptr;
    // A control that is itself being destroyed raises no event, as listeners would be handed an
    // object that is already partly gone.
    if (!ComponentState().Contains(csDestroying))
      VisibleChange({chRender});
  }
}

void TZelmarUserInterface::SetCustomTheme(TComponent *Value)
{
  if (FCustomTheme == Value)
    return;
  // The theme is held like the tooltip control, without ownership: a free notification guards the
  // pointer, and Notification resets it to null.
  if (FCustomTheme)
    FCustomTheme->RemoveFreeNotification(this);
  FCustomTheme = Value;
  if (FCustomTheme)
    FCustomTheme->FreeNotification(this);
  VisibleChange({chRender});
}

// Virtual operations -----------------------------------------------------------------

void TZelmarUserInterface::RenderChildren(const TRectangle &ViewportRect)
{
  if (!FChildren)
    return;
  // The whole list is handed over before the first child renders, so preparation for all of them
  // comes ahead of any drawing.
  PrefetchControls(*FChildren);
  // Children draw in index order, so a later one paints over an earlier one. Count is read again
  // in each round, so a list that shrinks meanwhile is not read past its end.
  for (Integer I = 0; I < FChildren->Count(); ++I)
    FChildren->Items(I)->RenderWithChildren(ViewportRect);
}

void TZelmarUserInterface::SetTooltipExists(bool Value)
{
  if (FTooltipControl)
    FTooltipControl->SetExists(Value);
}

// A size counts only while the container is not being destroyed and reports GL as initialized. The
// three methods below give 0 or an empty rectangle otherwise, and RectWithAnchors uses the same
// test.
bool TZelmarUserInterface::ContainerSizeKnown() const
{
  return FContainer && !FContainer->ComponentState().Contains(csDestroying) && FContainer->GLInitialized();
}

Integer TZelmarUserInterface::ContainerWidth() const
{
  return ContainerSizeKnown() ? FContainer->Width() : 0;
}

Integer TZelmarUserInterface::ContainerHeight() const
{
  return ContainerSizeKnown() ? FContainer->Height() : 0;
}

TRectangle TZelmarUserInterface::ContainerRect() const
{
  return ContainerSizeKnown() ? FContainer->Rect() : TRectangle::Empty();
}

void TZelmarUserInterface::CursorChanged()
{
  if (OnCursorChange)
    OnCursorChange(this);
}

// Leaves the size as it is. Rect passes the scaled width and height without the border, so an
// override works in those units and must not add the border, which Rect does afterwards.
void TZelmarUserInterface::ComputePreferredSize(Single &, Single &) {}

void TZelmarUserInterface::FocusGained()
{
  if (OnFocusGained)
    OnFocusGained(this);
}

void TZelmarUserInterface::FocusLost()
{
  if (OnFocusLost)
    OnFocusLost(this);
}

void TZelmarUserInterface::SetContainer(TZelmarContainer *Value)
{
  FContainer = Value;
  // The list registers every child with the new container, which passes it on down.
  if (FChildren)
    FChildren->SetContainer(Value);
}

// The listener answers through Handled. Without a listener the result is false, which means the
// event was not handled. Release and Motion work the same way.
bool TZelmarUserInterface::Press(const TInputPressRelease &Event)
{
  bool Handled = false;
  if (OnPress)
    OnPress(this, Event, Handled);
  return Handled;
}

bool TZelmarUserInterface::Release(const TInputPressRelease &Event)
{
  bool Handled = false;
  if (OnRelease)
    OnRelease(this, Event, Handled);
  return Handled;
}

// The previews claim nothing by default, and neither do the two sensor events below; a derived
// class overrides them to take part.
bool TZelmarUserInterface::PreviewPress(const TInputPressRelease &)
{
  return false;
}
bool TZelmarUserInterface::PreviewRelease(const TInputPressRelease &)
{
  return false;
}

bool TZelmarUserInterface::Motion(const TInputMotion &Event)
{
  bool Handled = false;
  if (OnMotion)
    OnMotion(this, Event, Handled);
  return Handled;
}

bool TZelmarUserInterface::SensorRotation(Double, Double, Double, Double, Single)
{
  return false;
}
bool TZelmarUserInterface::SensorTranslation(Double, Double, Double, Double, Single)
{
  return false;
}

// HandleInput is passed on untouched, so without a listener it keeps the value the caller gave it.
void TZelmarUserInterface::Update(Single SecondsPassed, bool &HandleInput)
{
  if (OnUpdate)
    OnUpdate(this, SecondsPassed, HandleInput);
}

// The order is container, own listener, then parent. The parent is called with
// ChangeInitiatedByChildren set to true, so a change climbs to the root and an ancestor can tell
// it from one of its own.
void TZelmarUserInterface::VisibleChange(TZelmarUserInterfaceChanges Changes, bool ChangeInitiatedByChildren)
{
  if (FContainer)
    FContainer->ControlVisibleChange(this, Changes, ChangeInitiatedByChildren);
  if (OnVisibleChange)
    OnVisibleChange(this, Changes, ChangeInitiatedByChildren);
  if (FParent)
    FParent->VisibleChange(Changes, true);
  // These are the changes that can alter a size measured from children. As the call climbs, the
  // same test runs in the ancestors: SetWidth on a grandchild drops the auto-size of the child and
  // of the control above it as well.
  if (Changes.Contains(chRectangle) || Changes.Contains(chChildren) || Changes.Contains(chChildrenExists))
    FAutoSizeValid = false;
}

bool TZelmarUserInterface::AllowSuspendForInput()
{
  return true;
}

bool TZelmarUserInterface::ReceivesEventsAt(const TVector2 &Position)
{
  if (!FCapturesEvents)
    return false;
  const TFloatRectangle R = RenderRect();
  if (R.Contains(Position))
    return true;
  // A control that covers the whole container also accepts positions outside it, such as a pointer
  // that has left the window. Example: in an 800 by 600 container, a control at 0, 0 of that size
  // accepts position 900, 10, while one that is 799 wide does not.
  if (ContainerSizeKnown() && !R.IsEmpty()) {
    const TRectangle C = ContainerRect();
    return R.Left <= 0 && R.Bottom <= 0 && R.Width >= static_cast<Single>(C.Width) &&
           R.Height >= static_cast<Single>(C.Height);
  }
  return false;
}

bool TZelmarUserInterface::HasTooltip()
{
  return FTooltipControl != nullptr;
}

void TZelmarUserInterface::PositionTooltip(const TVector2 &) {}

void TZelmarUserInterface::GLContextOpen()
{
  // RenderWithChildren calls Render, OnRender and RenderAfterChildren only while this flag is set,
  // so an override that does not reach this line leaves the control undrawn.
  FGLInitialized = true;
}

void TZelmarUserInterface::GLContextClose()
{
  FGLInitialized = false;
}

void TZelmarUserInterface::SetFocused(bool Value)
{
  if (FFocused == Value)
    return;
  // Stored before the callbacks, so a listener that sets the same focus state again returns early
  // instead of recursing.
  FFocused = Value;
  if (Value)
    FocusGained();
  else
    FocusLost();
}

// Returns the factor seen by the last CheckUIScaleChanged, not the container's present one, so
// layout keeps to one factor until that check runs again.
Single TZelmarUserInterface::UIScale() const
{
  return FLastSeenUIScale;
}

// Starts with both directions allowed; each setting that fixes a size then takes its direction
// away and adds a line to Reason. Example: FullSize together with WidthFraction 0.5 ends with both
// flags false and two lines. Text passed in through Reason is discarded.
void TZelmarUserInterface::DesignTimeResizeAllowed(bool &ResizeWidth, bool &ResizeHeight, std::string &Reason)
{
  ResizeWidth = true;
  ResizeHeight = true;
  Reason.clear();
  auto AddReason = [&Reason](const char *Text) {
    if (!Reason.empty())
      Reason += '\n';
    Reason += Text;
  };
  if (FAutoSizeToChildren) {
    ResizeWidth = ResizeHeight = false;
    AddReason("Turn off \"AutoSizeToChildren\" to change size.");
  }
  if (FFullSize) {
    ResizeWidth = ResizeHeight = false;
    AddReason("Turn off \"FullSize\" to change size.");
  }
  if (FWidthFraction != 0) {
    ResizeWidth = false;
    AddReason("Set \"WidthFraction\" to 0 to be able to freely change \"Width\".");
  }
  if (FHeightFraction != 0) {
    ResizeHeight = false;
    AddReason("Set \"HeightFraction\" to 0 to be able to freely change \"Height\".");
  }
}

// Layout --------------------------------------------------------------------------------

void TZelmarUserInterface::CheckUIScaleChanged()
{
  // Without a container, or with scaling switched off, the factor is 1.
  const Single NewScale = (FContainer && FEnableUIScaling) ? FContainer->UIScale() : 1.0f;
  if (NewScale != FLastSeenUIScale) {
    // Stored before the calls below, so that whatever they compute through UIScale already uses
    // the new factor.
    FLastSeenUIScale = NewScale;
    if (FContainer && FContainer->FLayoutHolds)
      FContainer->LayoutChanged();
    UIScaleChanged();
  }
}

// Resize is called only when the container's size differs from the one seen last. A missing
// container counts as 0 by 0, so a control taken out of its container gets a Resize at the next
// check too.
void TZelmarUserInterface::CheckResize()
{
  const Integer W = FContainer ? FContainer->Width() : 0;
  const Integer H = FContainer ? FContainer->Height() : 0;
  if (W != FLastSeenContainerWidth || H != FLastSeenContainerHeight) {
    FLastSeenContainerWidth = W;
    FLastSeenContainerHeight = H;
    Resize();
  }
}

// Finds how far to the right and to the top the existing children reach and keeps the result until
// FAutoSizeValid is dropped. The children's rectangles are scaled, so they are divided by the
// factor; the cached size is unscaled and Rect multiplies it again.
void TZelmarUserInterface::UpdateAutoSize()
{
  if (FAutoSizeValid)
    return;
  // Set before the children are asked, so a change they report during the measurement clears it
  // again and leads to a new one.
  FAutoSizeValid = true;
  FAutoSizeWidth = 0;
  FAutoSizeHeight = 0;
  const Single Scale = UIScale();
  for (Integer I = 0; I < ControlsCount(); ++I) {
    TZelmarUserInterface *C = Controls(I);
    if (!C->Exists())
      continue;
    TFloatRectangle R = C->Rect();
    // A child without a size takes no room, whatever its translation is.
    if (R.IsEmpty())
      continue;
    if (Scale != 0)
      R = R.ScaleAroundOrigin(1 / Scale);
    // The translation counts by its absolute value, so a shift inwards from the right edge needs
    // as much room as one from the left. Example: a child 50 wide with Left 0 and Translation.X
    // -10, in a border of total width 4, needs 4 + 10 + 0 + 50 = 64.
    FAutoSizeWidth =
        std::max(FAutoSizeWidth, FBorder->TotalWidth() + std::fabs(C->Translation().X) + R.Left + R.Width);
    FAutoSizeHeight = std::max(FAutoSizeHeight,
                               FBorder->TotalHeight() + std::fabs(C->Translation().Y) + R.Bottom + R.Height);
  }
  // Added once, after the maximum over the children. With no children and no padding the size
  // stays 0, which Rect turns into an empty rectangle.
  FAutoSizeWidth += FAutoSizeToChildrenPaddingRight;
  FAutoSizeHeight += FAutoSizeToChildrenPaddingTop;
}

// Gives the scaled rectangle before anchors, translation and the parent's position are applied.
// AutoSizeToChildren wins over FullSize, and FullSize wins over Width, Height and the fractions.
// For a measured or an explicit size, zero or less in either direction makes the whole rectangle
// empty.
TFloatRectangle TZelmarUserInterface::Rect()
{
  // RenderWithChildren or TAncestorRectsHold keeps the counter above zero while it relies on this
  // rectangle, and until then changes to the fields do not show here.
  if (FCachedRectCount > 0)
    return FCachedRect;
  // True when the computation has come back to its own start: an auto-sized parent measures a
  // FullSize child, whose ParentRect asks for the parent's Rect. The inner call answers with an
  // empty rectangle, which ends the recursion.
  if (FInsideRect) {
    WriteWarningUncategorized(
        "UI control " + Description() +
        " encountered an endless loop when trying to calculate it's size. This means that UI child size "
        "depends on "
        "the parent (e.g. using FullSize or WidthFraction or HeightFraction)," +
        " while at the same time UI parent size depends on the child (e.g. using AutoSizeToChildren).");
    return TFloatRectangle::Empty();
  }
  FInsideRect = true;
  TFloatRectangle Result;
  try {
    // Called before the scale and the size fields are read, so whatever it changes in them counts
    // in this same computation.
    BeforeSizing();
    const Single Scale = UIScale();
    if (FAutoSizeToChildren) {
      UpdateAutoSize();
      if (FAutoSizeWidth <= 0 || FAutoSizeHeight <= 0)
        Result = TFloatRectangle::Empty();
      else
        Result = TFloatRectangle{FLeft, FBottom, FAutoSizeWidth, FAutoSizeHeight}.ScaleAroundOrigin(Scale);
    } else if (FFullSize)
      Result = ParentRect();
    else {
      // Width is in unscaled units, while a fraction applies to the parent's already scaled area
      // and so is not multiplied by Scale. Example: with Scale 2, Width 100 gives 200;
      // WidthFraction 0.5 in an area 600 wide replaces that by 300.
      Single W = Scale * FWidth;
      Single H = Scale * FHeight;
      // The parent is asked only when a fraction is in use, because this is what makes the size
      // depend on the parent and can close the loop caught above.
      if (FWidthFraction != 0 || FHeightFraction != 0) {
        const TFloatRectangle P = ParentRect();
        if (FWidthFraction != 0)
          W = FWidthFraction * P.Width;
        if (FHeightFraction != 0)
          H = FHeightFraction * P.Height;
      }
      const Single BW = FBorderExists ? Scale * FBorder->TotalWidth() : 0;
      const Single BH = FBorderExists ? Scale * FBorder->TotalHeight() : 0;
      // The border is part of the outer size, so ComputePreferredSize sees only the inside and the
      // border is added back to its answer. Example: width 200 with a scaled border of 20 offers
      // 180; if that is cut to 90, the result is 110.
      W -= BW;
      H -= BH;
      ComputePreferredSize(W, H);
      W += BW;
      H += BH;
      if (W <= 0 || H <= 0)
        Result = TFloatRectangle::Empty();
      else
        Result = {Scale * FLeft, Scale * FBottom, W, H};
    }
  } catch (...) {
    // Lowered on failure too; otherwise the next uncached call would report an endless loop that
    // does not exist.
    FInsideRect = false;
    throw;
  }
  FInsideRect = false;
  return Result;
}

// Gives the scaled area this control is laid out in: the parent's size without its border, counted
// from the parent's own corner, or the container's rectangle for a control without a parent.
// Example: a parent of 300 by 200 with a scaled border of 10 on every side gives left 10, bottom
// 10, width 280 and height 180.
TFloatRectangle TZelmarUserInterface::ParentRect()
{
  if (FParent) {
    // Only the size is taken from the parent. Its position is added later, in
    // RenderRectWithBorder, and would count twice if it were used here.
    const TFloatRectangle PR = FParent->Rect();
    TFloatRectangle Result{0, 0, PR.Width, PR.Height};
    if (PR.IsEmpty())
      return Result;
    if (FParent->FBorderExists) {
      const TBorder &B = FParent->Border();
      const Single S = UIScale();
      Result = Result.RemoveTop(S * B.TotalTop())
                   .RemoveRight(S * B.TotalRight())
                   .RemoveBottom(S * B.TotalBottom())
                   .RemoveLeft(S * B.TotalLeft());
    }
    return Result;
  }
  const TRectangle C = ContainerRect();
  if (C.IsEmpty())
    return TFloatRectangle::Empty();
  return {static_cast<Single>(C.Left), static_cast<Single>(C.Bottom), static_cast<Single>(C.Width),
          static_cast<Single>(C.Height)};
}

// Moves Rect so that the chosen point of this control meets the chosen point of the parent's area,
// shifted by the scaled translation. Example: a control 100 wide, anchored middle to middle in an
// area 400 wide starting at 0, with translation 5 and scale 2, gets 10 - 50 + 200 = 160 as its
// left edge.
TFloatRectangle TZelmarUserInterface::RectWithAnchors(bool CalculateEvenWithoutContainer)
{
  if (!ContainerSizeKnown() && !CalculateEvenWithoutContainer)
    return TFloatRectangle::Empty();
  TFloatRectangle R = Rect();
  // A full-size rectangle already is the parent's area with its left and bottom, so anchors and
  // translation must not move it. The second test is needed because Rect prefers the auto-size
  // when both are on.
  if (FFullSize && !FAutoSizeToChildren)
    return R;
  const TFloatRectangle P = ParentRect();
  const Single S = UIScale();
  Single A = P.Left + S * FTranslation.X;
  if (FHorizontalAnchorSelf == hpMiddle)
    A -= R.Width * 0.5f;
  else if (FHorizontalAnchorSelf == hpRight)
    A -= R.Width;
  if (FHorizontalAnchorParent == hpMiddle)
    A += P.Width * 0.5f;
  else if (FHorizontalAnchorParent == hpRight)
    A += P.Width;
  R.Left += A;
  // The same steps vertically. Bottom grows upwards, so vpTop subtracts this control's height and
  // adds the parent's.
  Single B = P.Bottom + S * FTranslation.Y;
  if (FVerticalAnchorSelf == vpMiddle)
    B -= R.Height * 0.5f;
  else if (FVerticalAnchorSelf == vpTop)
    B -= R.Height;
  if (FVerticalAnchorParent == vpMiddle)
    B += P.Height * 0.5f;
  else if (FVerticalAnchorParent == vpTop)
    B += P.Height;
  R.Bottom += B;
  return R;
}

/* Holds the rectangles of a control's ancestors, computed once each from the root down, while a
   position is computed from them: without it every ancestor's rectangle would be computed again
   for each of its descendants' (a chain of full-size controls costs the square of its depth). */
class TAncestorRectsHold {
public:
  TAncestorRectsHold() = default;
  TAncestorRectsHold(const TAncestorRectsHold &) = delete;
  TAncestorRectsHold &operator=(const TAncestorRectsHold &) = delete;
  ~TAncestorRectsHold()
  {
    // Undoes the one raise that Hold gave to each control from FLowest up to the root.
    for (TZelmarUserInterface *P = FLowest; P; P = P->FParent)
      --P->FCachedRectCount;
  }
  /* Called on a constructed hold, so that what was raised before an exception is lowered. */
  void Hold(TZelmarUserInterface *P)
  {
    if (!P)
      return;
    // Goes up first, so that when Rect runs for P its parent is already held and ParentRect reads
    // the stored rectangle instead of computing it.
    Hold(P->FParent);
    // A counter above zero means that an outer hold or a render pass relies on the stored
    // rectangle, so it is kept and only counted once more.
    if (P->FCachedRectCount == 0)
      P->FCachedRect = P->Rect();
    ++P->FCachedRectCount;
    // Moved down only after the counter was raised. If Rect throws for a lower control, the
    // destructor lowers exactly the ones raised so far.
    FLowest = P;
  }

private:
  TZelmarUserInterface *FLowest = nullptr; // it and all its ancestors are held
};

TFloatRectangle TZelmarUserInterface::RenderRectWithBorder()
{
  TAncestorRectsHold Ancestors;
  // A parent that is held already, as during its own render pass, needs no new hold.
  if (FParent && FParent->FCachedRectCount == 0)
    Ancestors.Hold(FParent);
  TFloatRectangle R = RectWithAnchors(false);
  if (FParent) {
    // The anchored rectangle counts from the parent's outer corner, because ParentRect already
    // includes the border's inset. Example: a parent at 100, 50 with a border of 10 puts a
    // left-anchored child at 100 + 10 = 110.
    const TVector2 O = FParent->RenderOrigin();
    R.Left += O.X;
    R.Bottom += O.Y;
  }
  return R;
}

TVector2 TZelmarUserInterface::RenderOrigin()
{
  // During a render pass the origin stored by RenderWithChildren answers at once; outside one, the
  // position is computed through the ancestors.
  if (FRenderOriginCached)
    return FRenderOrigin;
  const TFloatRectangle R = RenderRectWithBorder();
  return TVector2(R.Left, R.Bottom);
}

// The area inside the border, in the container's scaled coordinates. Event tests, clipping and the
// local positions below all use it, so the border itself belongs to none of them.
TFloatRectangle TZelmarUserInterface::RenderRect()
{
  TFloatRectangle R = RenderRectWithBorder();
  if (FBorderExists) {
    const Single S = UIScale();
    R = R.RemoveTop(S * FBorder->TotalTop())
            .RemoveRight(S * FBorder->TotalRight())
            .RemoveBottom(S * FBorder->TotalBottom())
            .RemoveLeft(S * FBorder->TotalLeft());
  }
  return R;
}

TRectangle TZelmarUserInterface::ScreenRect()
{
  return RenderRect().Round();
}

// Takes the scale out of the anchored rectangle, which stays relative to the parent and is
// computed even without a known container size. A factor of 0 leaves the numbers as they are, to
// avoid dividing by 0.
TFloatRectangle TZelmarUserInterface::EffectiveRect()
{
  const Single S = UIScale();
  return RectWithAnchors(true).ScaleAroundOrigin(S != 0 ? 1 / S : 1);
}

// The width with the border, in unscaled units. Example: a scaled width of 300 at scale 1.5 gives
// 200; an empty rectangle or a factor of 0 gives 0.
Single TZelmarUserInterface::EffectiveWidth()
{
  const TFloatRectangle R = Rect();
  return R.IsEmpty() || UIScale() == 0 ? 0 : R.Width / UIScale();
}

Single TZelmarUserInterface::EffectiveHeight()
{
  const TFloatRectangle R = Rect();
  return R.IsEmpty() || UIScale() == 0 ? 0 : R.Height / UIScale();
}

Integer TZelmarUserInterface::CalculatedWidth()
{
  // Rounds to the nearest whole number and, in the default rounding mode, halves to the even one:
  // 2.5 gives 2 and 3.5 gives 4.
  return static_cast<Integer>(std::nearbyint(EffectiveWidth()));
}

Integer TZelmarUserInterface::CalculatedHeight()
{
  return static_cast<Integer>(std::nearbyint(EffectiveHeight()));
}

TRectangle TZelmarUserInterface::CalculatedRect()
{
  return EffectiveRect().Round();
}

Single TZelmarUserInterface::EffectiveWidthWithoutBorder()
{
  // Both numbers are unscaled, so they can be subtracted directly. A border wider than the control
  // gives 0, not a negative width.
  return std::max(0.0f, EffectiveWidth() - FBorder->TotalWidth());
}

Single TZelmarUserInterface::EffectiveHeightWithoutBorder()
{
  return std::max(0.0f, EffectiveHeight() - FBorder->TotalHeight());
}

// Local positions are unscaled and count from the left bottom corner inside the border. Example:
// with that corner at 100, 40 and scale 2, local 10, 5 becomes 120, 50, or 60, 25 when
// ContainerPositionScaled is false.
TVector2 TZelmarUserInterface::LocalToContainerPosition(const TVector2 &LocalPosition,
                                                        bool ContainerPositionScaled)
{
  const TVector2 O = RenderRect().LeftBottom();
  const Single S = UIScale();
  TVector2 Result = O + LocalPosition * S;
  if (!ContainerPositionScaled && S != 0)
    Result = Result / S;
  return Result;
}

// The inverse of LocalToContainerPosition. With the same corner and scale, the scaled position
// 120, 50 gives 20 / 2 = 10 and 10 / 2 = 5. At a factor of 0 the plain difference is returned.
TVector2 TZelmarUserInterface::ContainerToLocalPosition(const TVector2 &ContainerPosition,
                                                        bool ContainerPositionScaled)
{
  const Single S = UIScale();
  TVector2 P = ContainerPosition;
  if (!ContainerPositionScaled)
    P = P * S;
  const TVector2 O = RenderRect().LeftBottom();
  return S != 0 ? (P - O) / S : P - O;
}

void TZelmarUserInterface::AnchorHorizontal(THorizontalPosition Position, Single Delta)
{
  AnchorHorizontal(Position, Position, Delta);
}

void TZelmarUserInterface::AnchorHorizontal(THorizontalPosition Self, THorizontalPosition ParentPosition,
                                            Single Delta)
{
  SetHorizontalAnchorSelf(Self);
  SetHorizontalAnchorParent(ParentPosition);
  // Delta replaces the horizontal translation rather than adding to it, so repeated calls do not
  // pile up; the vertical part is kept.
  SetTranslation(TVector2(Delta, FTranslation.Y));
}

void TZelmarUserInterface::AnchorVertical(TVerticalPosition Position, Single Delta)
{
  AnchorVertical(Position, Position, Delta);
}

void TZelmarUserInterface::AnchorVertical(TVerticalPosition Self, TVerticalPosition ParentPosition,
                                          Single Delta)
{
  SetVerticalAnchorSelf(Self);
  SetVerticalAnchorParent(ParentPosition);
  // Keeps the horizontal part, so the two directions can be anchored one after the other in either
  // order.
  SetTranslation(TVector2(FTranslation.X, Delta));
}

// Works out a position once, from the present sizes, and stores it in Left. Unlike an anchor, it
// does not follow when the control or its parent is resized later. Example at scale 1: a control
// 100 wide, centred in an area 400 wide from 0, gets 0 - 50 + 200 = 150.
void TZelmarUserInterface::Align(THorizontalPosition ControlPosition, THorizontalPosition ContainerPosition,
                                 Single X)
{
  const TFloatRectangle R = Rect();
  const TFloatRectangle P = ParentRect();
  Single A = P.Left + X;
  if (ControlPosition == hpMiddle)
    A -= R.Width * 0.5f;
  else if (ControlPosition == hpRight)
    A -= R.Width;
  if (ContainerPosition == hpMiddle)
    A += P.Width * 0.5f;
  else if (ContainerPosition == hpRight)
    A += P.Width;
  SetLeft(A);
}

// The vertical counterpart, which stores its result in Bottom and is just as much a one-time
// placement.
void TZelmarUserInterface::Align(TVerticalPosition ControlPosition, TVerticalPosition ContainerPosition,
                                 Single Y)
{
  const TFloatRectangle R = Rect();
  const TFloatRectangle P = ParentRect();
  Single B = P.Bottom + Y;
  if (ControlPosition == vpMiddle)
    B -= R.Height * 0.5f;
  else if (ControlPosition == vpTop)
    B -= R.Height;
  if (ContainerPosition == vpMiddle)
    B += P.Height * 0.5f;
  else if (ContainerPosition == vpTop)
    B += P.Height;
  SetBottom(B);
}

void TZelmarUserInterface::Center()
{
  Align(hpMiddle, hpMiddle);
  Align(vpMiddle, vpMiddle);
}

// One ancestor switched off is enough for false. This matches RenderWithChildren, which skips the
// whole branch below such a control.
bool TZelmarUserInterface::ExistsInHierarchy() const
{
  for (const TZelmarUserInterface *C = this; C; C = C->FParent)
    if (!C->FExists)
      return false;
  return true;
}

std::string TZelmarUserInterface::Description() const
{
  if (Name().empty())
    return "<unnamed> (" + ClassName() + ")";
  return "\"" + Name() + "\" (" + ClassName() + ")";
}

void TZelmarUserInterface::MoveToFront()
{
  TInternalChildrenControls *List =
      FParent ? FParent->FChildren.get() : (FContainer ? &FContainer->Controls() : nullptr);
  // Searches the parent's children, or the container's own list for a control without a parent.
  // With neither, the index stays -1 and the call throws.
  const Integer I = List ? List->IndexOf(this) : -1;
  if (I == -1)
    throw EInternalError("TZelmarUserInterface.MoveToFront: ParentControls.IndexOf(Self) = -1");
  List->MoveToFront(I);
}

// Children --------------------------------------------------------------------------------

TInternalChildrenControls &TZelmarUserInterface::ChildrenList()
{
  // Created on first use, so a control without children carries no list. IndexOfControl and
  // ControlsCount answer for the null list with -1 and 0.
  if (!FChildren) {
    FChildren = std::make_unique<TInternalChildrenControls>(this);
    // Given the container straight away, so that children inserted afterwards belong to the same
    // one as this control.
    FChildren->SetContainer(FContainer);
  }
  return *FChildren;
}

void TZelmarUserInterface::InsertFront(TZelmarUserInterface *Child)
{
  ChildrenList().InsertFront(Child);
}
void TZelmarUserInterface::InsertFrontIfNotExists(TZelmarUserInterface *Child)
{
  ChildrenList().InsertFrontIfNotExists(Child);
}
void TZelmarUserInterface::InsertFront(const TZelmarUserInterfaceList &List)
{
  ChildrenList().InsertFront(List);
}
void TZelmarUserInterface::InsertBack(TZelmarUserInterface *Child)
{
  ChildrenList().InsertBack(Child);
}
void TZelmarUserInterface::InsertBackIfNotExists(TZelmarUserInterface *Child)
{
  ChildrenList().InsertBackIfNotExists(Child);
}
void TZelmarUserInterface::InsertBack(const TZelmarUserInterfaceList &List)
{
  ChildrenList().InsertBack(List);
}
void TZelmarUserInterface::InsertControl(Integer Index, TZelmarUserInterface *Child)
{
  ChildrenList().Insert(Index, Child);
}

void TZelmarUserInterface::RemoveControl(TZelmarUserInterface *Child)
{
  if (FChildren)
    FChildren->Remove(Child);
}

Integer TZelmarUserInterface::IndexOfControl(const TZelmarUserInterface *Child) const
{
  return FChildren ? FChildren->IndexOf(Child) : -1;
}

void TZelmarUserInterface::ClearControls()
{
  if (FChildren)
    FChildren->Clear();
}

// Needs an existing list, unlike ControlsCount. Loops bounded by ControlsCount meet this, as they
// make no round when there is no list.
TZelmarUserInterface *TZelmarUserInterface::Controls(Integer Index) const
{
  return FChildren->Items(Index);
}

void TZelmarUserInterface::SetControls(Integer Index, TZelmarUserInterface *Child)
{
  ChildrenList().SetItems(Index, Child);
}

Integer TZelmarUserInterface::ControlsCount() const
{
  return FChildren ? FChildren->Count() : 0;
}

// Rendering ---------------------------------------------------------------------------------

void TZelmarUserInterface::RenderWithChildren(const TRectangle &ViewportRect)
{
  // Returns before the children are reached, so a control that is switched off hides its whole
  // subtree.
  if (!FExists)
    return;
  // For a control culled in the last pass, brings the scale and the seen container size up to date
  // first, so that the visibility test below works with current numbers and the control can come
  // back into view.
  if (FCulling && !FVisible) {
    CheckUIScaleChanged();
    CheckResize();
  }
  // Each child asks for this rectangle through ParentRect, so it is computed once and held for the
  // pass. If it is held already, the stored one is kept and only the counter goes up.
  if (FCachedRectCount == 0)
    FCachedRect = Rect();
  ++FCachedRectCount;
  // Lowered by a destructor, so the early return of a culled control and an exception release the
  // hold as well.
  struct TCacheExit {
    Integer &Count;
    ~TCacheExit() { --Count; }
  } CacheExit{FCachedRectCount};

  const TFloatRectangle R = RenderRectWithBorder();
  // Kept for the children while they render: nothing moves within the pass.
  struct TOriginExit {
    TZelmarUserInterface &Control;
    bool Cached;
    TVector2 Origin;
    ~TOriginExit()
    {
      // Puts the earlier values back instead of clearing them, so a pass nested inside another one
      // for the same control leaves the outer pass its origin.
      Control.FRenderOriginCached = Cached;
      Control.FRenderOrigin = Origin;
    }
  } OriginExit{*this, FRenderOriginCached, FRenderOrigin};
  FRenderOrigin = TVector2(R.Left, R.Bottom);
  FRenderOriginCached = true;
  if (!FCulling)
    FVisible = true;
  else {
    TFloatRectangle Visible{static_cast<Single>(ViewportRect.Left), static_cast<Single>(ViewportRect.Bottom),
                            static_cast<Single>(ViewportRect.Width),
                            static_cast<Single>(ViewportRect.Height)};
    // Narrows the visible area to the active scissor, so a control outside a clipping ancestor is
    // skipped even though it lies in the viewport. Example: in a viewport 800 wide with a scissor
    // from 0 to 200, a control starting at 300 is culled.
    if (TRenderContext *Context = zelmar::RenderContext()) {
      TRectangle Scissor;
      if (Context->FinalScissor(Scissor))
        Visible = Visible *
                  TFloatRectangle{static_cast<Single>(Scissor.Left), static_cast<Single>(Scissor.Bottom),
                                  static_cast<Single>(Scissor.Width), static_cast<Single>(Scissor.Height)};
    }
    FVisible = !R.IsEmpty() && !Visible.IsEmpty() && R.Collides(Visible);
  }
  // Skips the children too, including any that reach out of this rectangle into the visible area.
  if (!FVisible)
    return;

  // A border with zero alpha still takes up room in the layout but draws nothing.
  if (FBorderExists && FBorderColor.W != 0 && zelmar::RenderContext()) {
    TZelmarContainer::RenderControlPrepare(ViewportRect);
    const Single S = UIScale();
    const Single Top = S * FBorder->TotalTop(), Bottom = S * FBorder->TotalBottom();
    const Single Right = S * FBorder->TotalRight(), Left = S * FBorder->TotalLeft();
    auto Draw = [this](const TFloatRectangle &Strip) {
      if (!Strip.IsEmpty() && Strip.Width > 0 && Strip.Height > 0)
        DrawRectangle(Strip, FBorderColor);
    };
    // The top and bottom strips span the full width and the side strips fill only the height
    // between them, so no corner is painted twice, which would show with a half-transparent
    // colour. Example: 100 by 80 with 10 on every side gives two strips of 100 by 10 and two of 10
    // by 60.
    Draw(R.TopPart(Top));
    Draw(R.BottomPart(Bottom));
    const TFloatRectangle Middle = R.RemoveTop(Top).RemoveBottom(Bottom);
    Draw(Middle.RightPart(Right));
    Draw(Middle.LeftPart(Left));
  }

  std::unique_ptr<TScissor> Clip;
  if (FClipChildren && zelmar::RenderContext()) {
    Clip = std::make_unique<TScissor>();
    // Covers the inside only, so neither this control nor its children can paint over the border,
    // which was drawn before the scissor was switched on.
    Clip->Rect = RenderRect().Round();
    Clip->SetEnabled(true);
  }
  if (FGLInitialized) {
    TZelmarContainer::RenderControlPrepare(ViewportRect);
    Render();
    if (OnRender) {
      // Prepared again before each drawing step, because the step before may have left other
      // rendering state behind.
      TZelmarContainer::RenderControlPrepare(ViewportRect);
      OnRender(this);
    }
  }
  // Not tied to this control's own GL flag, as each child tests its own.
  RenderChildren(ViewportRect);
  if (FGLInitialized) {
    TZelmarContainer::RenderControlPrepare(ViewportRect);
    // Drawn last, so it lies on top of the children, and still within the clip when there is one.
    RenderAfterChildren();
  }
  if (Clip)
    Clip->SetEnabled(false);
}

// Persistence --------------------------------------------------------------------------------

void TZelmarUserInterface::ChildrenEnumerate(const TSerializationProcess::TGetChildProc &Proc)
{
  for (Integer I = 0; I < ControlsCount(); ++I) {
    TZelmarUserInterface *C = Controls(I);
    // Sub-components and transient children are not saved. ChildrenClear uses the same test, so
    // what is left out of a design is not deleted by clearing either.
    if (!C->ComponentStyle().Contains(csSubComponent) && !C->ComponentStyle().Contains(csTransient))
      Proc(C);
  }
}

void TZelmarUserInterface::ChildrenAdd(TComponent *NewComponent)
{
  auto *C = dynamic_cast<TZelmarUserInterface *>(NewComponent);
  // The cast gives null both for a null component and for one of another class, so either raises
  // the exception.
  if (!C)
    throw EInvalidComponentChild(Format("Children of %s must be TZelmarUserInterface, not %s",
                                        {Description(), NewComponent ? NewComponent->ClassName() : "nil"}));
  InsertFront(C);
}

void TZelmarUserInterface::ChildrenClear()
{
  // Runs backwards because a destroyed child leaves the list, which would shift the ones after it.
  // The check inside skips indexes that no longer exist when one delete has removed several
  // children.
  for (Integer I = ControlsCount() - 1; I >= 0; --I) {
    if (I >= ControlsCount())
      continue;
    TZelmarUserInterface *C = Controls(I);
    if (!C->ComponentStyle().Contains(csSubComponent) && !C->ComponentStyle().Contains(csTransient))
      delete C;
  }
}

void TZelmarUserInterface::SerializeExtras(TSerializationProcess &SerializationProcess)
{
  TZelmarComponent::SerializeExtras(SerializationProcess);
  SerializationProcess.SerializeList(
      "Children",
      TSerializationProcess::TListEnumerateEvent::Method<&TZelmarUserInterface::ChildrenEnumerate>(this),
      TSerializationProcess::TListAddEvent::Method<&TZelmarUserInterface::ChildrenAdd>(this),
      TSerializationProcess::TListClearEvent::Method<&TZelmarUserInterface::ChildrenClear>(this));
  // Starting from 0, a delta that is still 0 afterwards leaves the translation alone. Any other
  // value replaces the translation on its own axis only, so one delta does not disturb the other.
  Single HorizontalDelta = 0, VerticalDelta = 0;
  SerializationProcess.SerializeSingle("HorizontalAnchorDelta", HorizontalDelta, false);
  SerializationProcess.SerializeSingle("VerticalAnchorDelta", VerticalDelta, false);
  if (HorizontalDelta != 0)
    SetTranslation(TVector2(HorizontalDelta, FTranslation.Y));
  if (VerticalDelta != 0)
    SetTranslation(TVector2(FTranslation.X, VerticalDelta));
}

void TZelmarUserInterface::Loaded()
{
  TZelmarComponent::Loaded();
  // Only a warning: the value stays in effect, as Rect still starts from Left and Bottom.
  if (FLeft != 0)
    WriteWarningUncategorized(Format(
        "Left is deprecated (on TZelmarUserInterface \"%s\"). Instead: Add it to Translation.X", {Name()}));
  if (FBottom != 0)
    WriteWarningUncategorized(Format(
        "Bottom is deprecated (on TZelmarUserInterface \"%s\"). Instead: Add it to Translation.Y", {Name()}));
}

TPropertySections TZelmarUserInterface::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Exists")
    return {psBasic};
  if (PropertyName == "FullSize")
    return {psBasic, psLayout};
  // The names are compared as plain strings, so they have to match those given in
  // PublishProperties exactly. A name not handled here goes to the base class.
  static const char *const Layout[] = {"Width",
                                       "Height",
                                       "HeightFraction",
                                       "WidthFraction",
                                       "AutoSizeToChildren",
                                       "AutoSizeToChildrenPaddingTop",
                                       "AutoSizeToChildrenPaddingRight",
                                       "TranslationPersistent",
                                       "HorizontalAnchorSelf",
                                       "HorizontalAnchorParent",
                                       "VerticalAnchorSelf",
                                       "VerticalAnchorParent",
                                       "Border",
                                       "BorderColorPersistent"};
  for (const char *N : Layout)
    if (PropertyName == N)
      return {psLayout};
  return TZelmarComponent::PropertySections(PropertyName);
}

void TZelmarUserInterface::CollectDesignInfo(std::vector<std::string> &Lines)
{
  TZelmarComponent::CollectDesignInfo(Lines);
  const TFloatRectangle R = RenderRectWithBorder();
  // Ends the report early, since for an empty rectangle neither the sizes nor the reasons against
  // resizing are listed.
  if (R.IsEmpty()) {
    Lines.push_back("Size: Empty");
    return;
  }
  Lines.push_back(Format("Effective size: %f x %f", {EffectiveWidth(), EffectiveHeight()}));
  Lines.push_back(
      Format("Render rectangle (scaled and with anchors):\n  Left x Bottom: %f x %f\n  Size: %f x %f",
             {R.Left, R.Bottom, R.Width, R.Height}));
  bool ResizeWidth, ResizeHeight;
  std::string Reason;
  DesignTimeResizeAllowed(ResizeWidth, ResizeHeight, Reason);
  if (!ResizeWidth || !ResizeHeight)
    Lines.push_back("Cannot be resized at design-time because of:\n" + Reason);
}

void TZelmarUserInterface::CollectDesignWarnings(std::vector<std::string> &Lines)
{
  TZelmarComponent::CollectDesignWarnings(Lines);
  // Compares this control's outer rectangle with the parent's area inside the border, so a child
  // lying over the parent's border is reported as well. A control without a parent is not checked.
  if (FParent && !FParent->RenderRect().Contains(RenderRectWithBorder()))
    Lines.push_back(
        "The rectangle occupied by this control is outside of the parent rectangle. The events (like "
        "mouse clicks) may not reach this control. You must always fit child control inside the parent.");
}

} // namespace zelmar
