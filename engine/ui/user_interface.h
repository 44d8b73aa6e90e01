#pragma once
// TZelmarUserInterface: the base class of every 2D control (layout by anchors,
// sizes, fractions and auto-size; events; rendering with border, clipping and
// culling; persistence of its children in designs), with its children lists:
// TInternalChildrenControls (the list through which a control joins or leaves
// a container) and TZelmarUserInterfaceList (a plain list with the same
// keep-in-front rule). Main thread only.

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/base/callback_lists.h"
#include "engine/base/component.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"
#include "engine/ui/keys_mouse.h"

namespace zelmar {

class TZelmarContainer;
class TZelmarUserInterface;
class TInternalChildrenControls;
class TBorder;
class TZelmarColorPersistent;
class TZelmarVector2Persistent;

/* A design gave a child that is not a UI control. */
ZELMAR_DECLARE_EXCEPTION(EInvalidComponentChild, Exception)

enum TZelmarUserInterfaceChange : Byte {
  chRender,
  chRectangle,
  chCursor,
  chExists,
  chChildren,
  chChildrenExists
};
using TZelmarUserInterfaceChanges = TEnumSet<TZelmarUserInterfaceChange>;

enum TPositionRelative : Byte { prLow, prMiddle, prHigh };

inline constexpr const char *HorizontalPositionNames[] = {"hpLeft", "hpMiddle", "hpRight"};
constexpr TEnumTypeInfo EnumTypeInfo(THorizontalPosition)
{
  return {"THorizontalPosition", HorizontalPositionNames};
}
inline constexpr const char *VerticalPositionNames[] = {"vpBottom", "vpMiddle", "vpTop"};
constexpr TEnumTypeInfo EnumTypeInfo(TVerticalPosition)
{
  return {"TVerticalPosition", VerticalPositionNames};
}
inline constexpr const char *MouseCursorNames[] = {"mcDefault",
                                                   "mcNone",
                                                   "mcForceNone",
                                                   "mcStandard",
                                                   "mcWait",
                                                   "mcText",
                                                   "mcHand",
                                                   "mcResizeVertical",
                                                   "mcResizeHorizontal",
                                                   "mcResizeTopLeft",
                                                   "mcResizeTop",
                                                   "mcResizeTopRight",
                                                   "mcResizeLeft",
                                                   "mcResizeRight",
                                                   "mcResizeBottomLeft",
                                                   "mcResizeBottom",
                                                   "mcResizeBottomRight"};
constexpr TEnumTypeInfo EnumTypeInfo(TMouseCursor)
{
  return {"TMouseCursor", MouseCursorNames};
}

using TUiUpdateEvent = TDelegate<void(TZelmarUserInterface *Sender, Single SecondsPassed, bool &HandleInput)>;
using TUiPressReleaseEvent =
    TDelegate<void(TZelmarUserInterface *Sender, const TInputPressRelease &Event, bool &Handled)>;
using TUiMotionEvent =
    TDelegate<void(TZelmarUserInterface *Sender, const TInputMotion &Event, bool &Handled)>;
using TUiNotifyEvent = TDelegate<void(TZelmarUserInterface *Sender)>;
using TZelmarUserInterfaceChangeEvent = TDelegate<void(
    TZelmarUserInterface *Sender, TZelmarUserInterfaceChanges Changes, bool ChangeInitiatedByChildren)>;

/* A plain, non-owning list of controls. Insertions keep controls with
   KeepInFront above the others. */
class TZelmarUserInterfaceList {
public:
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TZelmarUserInterface *Items(Integer Index) const { return FItems[Index]; }
  TZelmarUserInterface *operator[](Integer Index) const { return FItems[Index]; }
  Integer IndexOf(const TZelmarUserInterface *Control) const;
  bool Contains(const TZelmarUserInterface *Control) const { return IndexOf(Control) >= 0; }
  /* Removes the first entry of Control; its index or -1. */
  Integer Remove(TZelmarUserInterface *Control);
  /* Removes the last entry of Control, searching from the end; its index or -1. For
     lists holding a control once whose entries go mostly from the end (a tree freed in
     reverse order of creation leaves the focus lists from their end): removing them
     all is then linear, not quadratic. */
  Integer RemoveLast(TZelmarUserInterface *Control);
  void Delete(Integer Index) { FItems.erase(FItems.begin() + Index); }
  /* Leaves a null entry at Index: removing many entries one by one, then the nulls at
     once (RemoveNulls), is linear, where deleting each moves the rest of the list. */
  void ClearEntry(Integer Index) { FItems[Index] = nullptr; }
  void RemoveNulls() { std::erase(FItems, nullptr); }
  void Clear() { FItems.clear(); }
  /* Appends without the keep-in-front rule. */
  void Add(TZelmarUserInterface *Control) { FItems.push_back(Control); }
  void Swap(TZelmarUserInterfaceList &Other) { FItems.swap(Other.FItems); }
  TZelmarUserInterface *Last() const { return FItems.empty() ? nullptr : FItems.back(); }

  void InsertFront(TZelmarUserInterface *Control) { Insert(Count(), Control); }
  void InsertFrontIfNotExists(TZelmarUserInterface *Control);
  void InsertFront(const TZelmarUserInterfaceList &List);
  void InsertBack(TZelmarUserInterface *Control) { Insert(0, Control); }
  void InsertBackIfNotExists(TZelmarUserInterface *Control);
  void InsertBack(const TZelmarUserInterfaceList &List);
  /* Index clamped to 0..Count; a control without KeepInFront goes below the
     block of keep-in-front controls that ends at Index. */
  void Insert(Integer Index, TZelmarUserInterface *Control);

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  std::vector<TZelmarUserInterface *> FItems;
};

/* Where the keep-in-front rule puts Control when asked for Index. */
Integer KeepInFrontInsertIndex(const std::vector<TZelmarUserInterface *> &Items, Integer Index,
                               const TZelmarUserInterface *Control);

/* The children of a control, or the top-level controls of a container. Items
   join the list's container when inserted and leave it when removed; a freed
   item leaves the list by itself. The list does not own its items. */
class TInternalChildrenControls {
public:
  /* Parent: the control owning the list; nullptr for a container's list. */
  explicit TInternalChildrenControls(TZelmarUserInterface *AParent);
  ~TInternalChildrenControls();
  TInternalChildrenControls(const TInternalChildrenControls &) = delete;
  TInternalChildrenControls &operator=(const TInternalChildrenControls &) = delete;

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TZelmarUserInterface *Items(Integer Index) const;
  TZelmarUserInterface *operator[](Integer Index) const { return Items(Index); }
  /* Replaces the item at Index (the old one is removed from the list). */
  void SetItems(Integer Index, TZelmarUserInterface *Control);
  Integer IndexOf(const TZelmarUserInterface *Control) const;
  void Remove(TZelmarUserInterface *Control);
  void Clear();
  void Assign(const TInternalChildrenControls &Source);

  void InsertFront(TZelmarUserInterface *Control) { Insert(Count(), Control); }
  void Add(TZelmarUserInterface *Control) { InsertFront(Control); }
  void InsertFrontIfNotExists(TZelmarUserInterface *Control);
  void InsertFront(const TZelmarUserInterfaceList &List);
  void InsertBack(TZelmarUserInterface *Control) { Insert(0, Control); }
  void InsertBackIfNotExists(TZelmarUserInterface *Control);
  void InsertBack(const TZelmarUserInterfaceList &List);
  /* Inserts with the keep-in-front rule. A control that sits in another list
     (or in this one) is removed from it first. */
  void Insert(Integer Index, TZelmarUserInterface *Control);
  void MoveToFront(Integer Index);
  /* Replaces the first child of class ReplaceClass by NewItem and returns the
     old child; without such a child inserts NewItem (front or back) and
     returns nullptr. NewItem nullptr only takes the child out. */
  TZelmarUserInterface *MakeSingle(const TClassInfo &ReplaceClass, TZelmarUserInterface *NewItem,
                                   bool AddFront);
  void BeginDisableContextOpenClose();
  void EndDisableContextOpenClose();

  TZelmarContainer *Container() const { return FContainer; }
  void SetContainer(TZelmarContainer *Value);
  TZelmarUserInterface *Parent() const { return FParent; }

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

private:
  friend class TZelmarUserInterface;
  enum TAction { laAdded, laExtracted };
  void Notify(TZelmarUserInterface *Control, TAction Action);
  void RegisterWithContainer(TZelmarUserInterface *Control);
  void UnregisterFromContainer(TZelmarUserInterface *Control);
  /* Takes the item at Index out (no notification). */
  void ExtractAt(Integer Index);
  void ItemFreed(TZelmarUserInterface *Control);

  TZelmarUserInterface *FParent;
  TZelmarContainer *FContainer = nullptr;
  std::vector<TZelmarUserInterface *> FItems;
};

class TZelmarUserInterface : public TZelmarComponent {
  ZELMAR_PUBLISHED(TZelmarUserInterface, TZelmarComponent)
public:
  explicit TZelmarUserInterface(TComponent *AOwner);
  ~TZelmarUserInterface() override;
  static void PublishProperties(TPropertyBuilder<TZelmarUserInterface> &P);

  // Virtual operations driven by the container. -----------------------------------

  virtual void RenderChildren(const TRectangle &ViewportRect);
  virtual void SetTooltipExists(bool Value);
  virtual Integer ContainerWidth() const;
  virtual Integer ContainerHeight() const;
  virtual TRectangle ContainerRect() const;
  virtual bool ContainerSizeKnown() const;
  virtual void CursorChanged();
  virtual void UIScaleChanged() {}
  /* Lets a descendant replace the size (final pixels, without the border). */
  virtual void ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight);
  virtual void BeforeSizing() {}
  virtual void FocusGained();
  virtual void FocusLost();
  virtual void ReleasePointerLock() {}
  virtual void SetContainer(TZelmarContainer *Value);
  virtual bool Press(const TInputPressRelease &Event);
  virtual bool Release(const TInputPressRelease &Event);
  virtual bool PreviewPress(const TInputPressRelease &Event);
  virtual bool PreviewRelease(const TInputPressRelease &Event);
  virtual bool Motion(const TInputMotion &Event);
  virtual bool SensorRotation(Double X, Double Y, Double Z, Double Angle, Single SecondsPassed);
  virtual bool SensorTranslation(Double X, Double Y, Double Z, Double Length, Single SecondsPassed);
  virtual void Update(Single SecondsPassed, bool &HandleInput);
  virtual void VisibleChange(TZelmarUserInterfaceChanges Changes, bool ChangeInitiatedByChildren = false);
  virtual bool AllowSuspendForInput();
  virtual void Resize() {}
  virtual bool ReceivesEventsAt(const TVector2 &Position);
  virtual void BeforeRender() {}
  virtual void Render() {}
  virtual void RenderAfterChildren() {}
  virtual bool HasTooltip();
  virtual void PositionTooltip(const TVector2 &TooltipPosition);
  virtual void GLContextOpen();
  virtual void GLContextClose();
  virtual void SetFocused(bool Value);
  virtual Single UIScale() const;
  virtual void DesignTimeResizeAllowed(bool &ResizeWidth, bool &ResizeHeight, std::string &Reason);

  // Properties. ----------------------------------------------------------------------

  TMouseCursor Cursor() const { return FCursor; }
  void SetCursor(TMouseCursor Value);
  bool Exists() const { return FExists; }
  void SetExists(bool Value);
  Single Left() const { return FLeft; }
  void SetLeft(Single Value);
  Single Bottom() const { return FBottom; }
  void SetBottom(Single Value);
  bool FullSize() const { return FFullSize; }
  void SetFullSize(bool Value);
  Single Width() const { return FWidth; }
  void SetWidth(Single Value);
  Single Height() const { return FHeight; }
  void SetHeight(Single Value);
  Single WidthFraction() const { return FWidthFraction; }
  void SetWidthFraction(Single Value);
  Single HeightFraction() const { return FHeightFraction; }
  void SetHeightFraction(Single Value);
  bool AutoSizeToChildren() const { return FAutoSizeToChildren; }
  void SetAutoSizeToChildren(bool Value);
  Single AutoSizeToChildrenPaddingRight() const { return FAutoSizeToChildrenPaddingRight; }
  void SetAutoSizeToChildrenPaddingRight(Single Value);
  Single AutoSizeToChildrenPaddingTop() const { return FAutoSizeToChildrenPaddingTop; }
  void SetAutoSizeToChildrenPaddingTop(Single Value);
  THorizontalPosition HorizontalAnchorSelf() const { return FHorizontalAnchorSelf; }
  void SetHorizontalAnchorSelf(THorizontalPosition Value);
  THorizontalPosition HorizontalAnchorParent() const { return FHorizontalAnchorParent; }
  void SetHorizontalAnchorParent(THorizontalPosition Value);
  TVerticalPosition VerticalAnchorSelf() const { return FVerticalAnchorSelf; }
  void SetVerticalAnchorSelf(TVerticalPosition Value);
  TVerticalPosition VerticalAnchorParent() const { return FVerticalAnchorParent; }
  void SetVerticalAnchorParent(TVerticalPosition Value);
  bool Culling() const { return FCulling; }
  void SetCulling(bool Value);
  bool ClipChildren() const { return FClipChildren; }
  void SetClipChildren(bool Value);
  TBorder &Border() const { return *FBorder; }
  TZelmarUserInterface *TooltipControl() const { return FTooltipControl; }
  void SetTooltipControl(TZelmarUserInterface *Value);
  /* The theme of this control (a theme component of the controls library, which
     resolves it); nullptr means the global theme. A freed theme leaves nullptr. */
  TComponent *CustomTheme() const { return FCustomTheme; }
  void SetCustomTheme(TComponent *Value);
  bool EditorSelectOnHover() const { return FEditorSelectOnHover; }
  void SetEditorSelectOnHover(bool Value) { FEditorSelectOnHover = Value; }
  const TVector2 &Translation() const { return FTranslation; }
  void SetTranslation(const TVector2 &Value);
  const TVector4 &BorderColor() const { return FBorderColor; }
  void SetBorderColor(const TVector4 &Value);
  TZelmarColorPersistent *BorderColorPersistent() const { return FBorderColorPersistent; }
  TZelmarVector2Persistent *TranslationPersistent() const { return FTranslationPersistent; }
  bool KeepInFront() const { return FKeepInFront; }
  void SetKeepInFront(bool Value) { FKeepInFront = Value; }
  bool CapturesEvents() const { return FCapturesEvents; }
  void SetCapturesEvents(bool Value) { FCapturesEvents = Value; }
  bool EnableUIScaling() const { return FEnableUIScaling; }
  void SetEnableUIScaling(bool Value);
  bool Focused() const { return FFocused; }
  /* The culling result of the last render. */
  bool Visible() const { return FVisible; }
  bool GLInitialized() const { return FGLInitialized; }
  TZelmarContainer *Container() const { return FContainer; }
  TZelmarUserInterface *Parent() const { return FParent; }

  TUiPressReleaseEvent OnPress;
  TUiPressReleaseEvent OnRelease;
  TUiMotionEvent OnMotion;
  TZelmarUserInterfaceChangeEvent OnVisibleChange;
  TNotifyEvent OnCursorChange;
  TNotifyEvent OnFocusGained;
  TNotifyEvent OnFocusLost;
  // Read by every update and render pass: last, next to the fields those passes read.
  TUiUpdateEvent OnUpdate;
  TUiNotifyEvent OnRender;

  /* Asks the processor to start fetching what the tree passes (update, before-render,
     render, pointer events and focus) read of this control: the object's first two cache lines (the vtable
     pointer, the component state) and the fields those passes read. A pass calls it
     for all children of a control before visiting the first, so that on a tree larger
     than the caches the misses of siblings overlap instead of coming one by one. Reads
     nothing itself. */
  void PrefetchForPasses() const
  {
    const char *Base = reinterpret_cast<const char *>(this);
    __builtin_prefetch(Base);
    __builtin_prefetch(Base + 64);
    __builtin_prefetch(&OnUpdate);
    __builtin_prefetch(&FExists);
    __builtin_prefetch(&FCachedRect);
    __builtin_prefetch(&FBorderColor);
    __builtin_prefetch(&FNewFocusMark);
  }

  // Layout. --------------------------------------------------------------------------

  /* Own rectangle in final pixels, without anchors. */
  TFloatRectangle Rect();
  /* The area in which the control is anchored. */
  TFloatRectangle ParentRect();
  TFloatRectangle RectWithAnchors(bool CalculateEvenWithoutContainer = false);
  /* In container pixels, border included / excluded. */
  TFloatRectangle RenderRectWithBorder();
  TFloatRectangle RenderRect();
  TRectangle ScreenRect();
  TFloatRectangle EffectiveRect();
  Single EffectiveWidth();
  Single EffectiveHeight();
  Integer CalculatedWidth();
  Integer CalculatedHeight();
  TRectangle CalculatedRect();
  Single EffectiveWidthWithoutBorder();
  Single EffectiveHeightWithoutBorder();
  TVector2 LocalToContainerPosition(const TVector2 &LocalPosition, bool ContainerPositionScaled = true);
  TVector2 ContainerToLocalPosition(const TVector2 &ContainerPosition, bool ContainerPositionScaled = true);
  void AnchorHorizontal(THorizontalPosition Position, Single Delta = 0);
  void AnchorHorizontal(THorizontalPosition Self, THorizontalPosition ParentPosition, Single Delta = 0);
  void AnchorVertical(TVerticalPosition Position, Single Delta = 0);
  void AnchorVertical(TVerticalPosition Self, TVerticalPosition ParentPosition, Single Delta = 0);
  void Align(THorizontalPosition ControlPosition, THorizontalPosition ContainerPosition, Single X = 0);
  void Align(TVerticalPosition ControlPosition, TVerticalPosition ContainerPosition, Single Y = 0);
  void Center();
  bool ExistsInHierarchy() const;
  /* "\"Name\" (TClass)" or "<unnamed> (TClass)". */
  std::string Description() const;
  void MoveToFront();

  // Children. ------------------------------------------------------------------------

  void InsertFront(TZelmarUserInterface *Child);
  void InsertFrontIfNotExists(TZelmarUserInterface *Child);
  void InsertFront(const TZelmarUserInterfaceList &List);
  void InsertBack(TZelmarUserInterface *Child);
  void InsertBackIfNotExists(TZelmarUserInterface *Child);
  void InsertBack(const TZelmarUserInterfaceList &List);
  void InsertControl(Integer Index, TZelmarUserInterface *Child);
  void RemoveControl(TZelmarUserInterface *Child);
  Integer IndexOfControl(const TZelmarUserInterface *Child) const;
  void ClearControls();
  TZelmarUserInterface *Controls(Integer Index) const;
  void SetControls(Integer Index, TZelmarUserInterface *Child);
  Integer ControlsCount() const;
  /* The children list, created on first use. */
  TInternalChildrenControls &ChildrenList();

  // Rendering and persistence. -----------------------------------------------------

  /* Renders this control and its children (border, clipping, culling). */
  void RenderWithChildren(const TRectangle &ViewportRect);
  /* The left bottom of RenderRectWithBorder: its own anchored position plus its parent's. */
  TVector2 RenderOrigin();
  /* Re-checks the UI scale and the container size (UIScaleChanged, Resize). */
  void CheckUIScaleChanged();
  void CheckResize();

  void SerializeExtras(TSerializationProcess &SerializationProcess) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;
  void CollectDesignInfo(std::vector<std::string> &Lines) override;
  void CollectDesignWarnings(std::vector<std::string> &Lines) override;

  /* Name of the event operation the container is calling, "" when none. */
  std::string CurrentEventName() const { return FEventName; }
  Integer EventDepth() const { return FEventDepth; }
  /* Whether freeing was requested while the control was busy in a dispatch:
     it gets no more events and is freed when the dispatch is over. */
  bool FreeDeferred() const { return FFreeDeferred; }

  /* Freeing a control while the container dispatches to it (or to its
     subtree) is deferred to the end of that dispatch (ApplicationProperties'
     FreeDelayed); otherwise the control is freed at once. */
  void operator delete(TZelmarUserInterface *Object, std::destroying_delete_t);
  using TPersistent::operator new;
  static void operator delete(void *Memory) noexcept { ::operator delete(Memory); }

protected:
  void Loaded() override;
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  friend class TZelmarContainer;
  friend class TInternalChildrenControls;
  friend class TControlEventScope;
  friend class TControlHold;
  friend class TAncestorRectsHold;
  friend class TPassLayoutHold;

  void ChildrenEnumerate(const TSerializationProcess::TGetChildProc &Proc);
  void ChildrenAdd(TComponent *NewComponent);
  void ChildrenClear();
  void BorderChanged(TObject *Sender);
  TVector4 GetBorderColorValue() { return FBorderColor; }
  void SetBorderColorValue(const TVector4 &Value) { SetBorderColor(Value); }
  TVector2 GetTranslationValue() { return FTranslation; }
  void SetTranslationValue(const TVector2 &Value) { SetTranslation(Value); }
  void UpdateAutoSize();
  void SetRectangleChange(Single &Field, Single Value);

  // What every pass over the tree reads of each control comes first, close together:
  // a pass over a tree larger than the caches reads few cache lines per control.
  bool FExists = true;
  bool FVisible = true;
  bool FCulling = false;
  bool FFullSize = false;
  bool FAutoSizeToChildren = false;
  bool FCapturesEvents = true;
  bool FFreeDeferred = false;
  bool FInsideRect = false;
  bool FGLInitialized = false;
  bool FEnableUIScaling = true;
  /* FBorder->Exists(), kept by BorderChanged: the passes need not read the border. */
  bool FBorderExists = false;
  THorizontalPosition FHorizontalAnchorSelf = hpLeft, FHorizontalAnchorParent = hpLeft;
  TVerticalPosition FVerticalAnchorSelf = vpBottom, FVerticalAnchorParent = vpBottom;
  Integer FCachedRectCount = 0;
  /* Greater than zero while a dispatch holds this control. */
  Integer FHoldDepth = 0;
  Integer FEventDepth = 0;
  QWord FLastUpdateFrame = 0;
  /* Generation marks of the container's focus lists this control is in (the focus
     pass after every pointer motion reads them, and the cursor). */
  QWord FFocusMark = 0;
  QWord FNewFocusMark = 0;
  /* Index in the container's Focus list while FFocusMark says it is there. */
  Integer FFocusIndex = 0;
  TMouseCursor FCursor = mcDefault;
  Single FLastSeenUIScale = 1;
  Integer FLastSeenContainerWidth = 0, FLastSeenContainerHeight = 0;
  Single FLeft = 0, FBottom = 0;
  Single FWidth = 100, FHeight = 100;
  Single FWidthFraction = 0, FHeightFraction = 0;
  TVector2 FTranslation{};
  TFloatRectangle FCachedRect{};
  /* The left bottom of RenderRectWithBorder while RenderWithChildren draws this control
     and its children (FRenderOriginCached): a child's position adds its own to it
     instead of going through every ancestor again. */
  TVector2 FRenderOrigin{};
  bool FRenderOriginCached = false;
  TZelmarContainer *FContainer = nullptr;
  TZelmarUserInterface *FParent = nullptr;
  std::unique_ptr<TInternalChildrenControls> FChildren;
  TBorder *FBorder = nullptr;
  const char *FEventName = "";
  TVector4 FBorderColor{};

  Single FAutoSizeToChildrenPaddingRight = 0, FAutoSizeToChildrenPaddingTop = 0;
  bool FClipChildren = false;
  TZelmarUserInterface *FTooltipControl = nullptr;
  TComponent *FCustomTheme = nullptr;
  bool FEditorSelectOnHover = true;
  TZelmarColorPersistent *FBorderColorPersistent = nullptr;
  TZelmarVector2Persistent *FTranslationPersistent = nullptr;
  bool FKeepInFront = false;
  bool FFocused = false;
  /* The list this control sits in (a parent's children or a container's top level). */
  TInternalChildrenControls *FOwningList = nullptr;

  bool FAutoSizeValid = false;
  Single FAutoSizeWidth = 0, FAutoSizeHeight = 0;
  Integer FDisableContextOpenClose = 0;
};

} // namespace zelmar
