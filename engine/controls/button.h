/*
 * Declares the button together with its inline accessors, which hold most of the rules on what a
 * change costs. Setters of size-related values call ChangeRect, those of purely visual values call
 * ChangeRender, and both reach VisibleChange, which decides whether the cached layout survives.
 * The public fields have no such setter, so assigning them directly sends no notice. Layout and
 * click tracking live in private fields that the event and render overrides share.
 */
#pragma once
// TZelmarButton: a push or toggle button with a themed (or custom) background
// per state, an optional caption and an optional image beside the caption. It
// sizes itself around its content and tracks a click from press to release per
// finger. Main thread only.

#include <memory>
#include <string>

#include "engine/base/callback_lists.h"
#include "engine/controls/ui_font.h"

namespace zelmar {

// Forward declarations are enough for the pointers below, but destroying a unique_ptr needs the
// full type. The constructor and destructor are therefore defined in the source file, which
// includes it.
class TZelmarImagePersistent;
class TZelmarColorPersistent;

enum TZelmarButtonImageLayout : Byte { ilTop, ilBottom, ilLeft, ilRight };
// Indexed by the enum value, so the names must follow the order of the enumerators above.
inline constexpr const char *ButtonImageLayoutNames[] = {"ilTop", "ilBottom", "ilLeft", "ilRight"};
// The parameter has no name because only its type matters: it selects this overload for the enum.
constexpr TEnumTypeInfo EnumTypeInfo(TZelmarButtonImageLayout)
{
  return {"TZelmarButtonImageLayout", ButtonImageLayoutNames};
}

class TZelmarButton : public TZelmarUserInterfaceFont {
  ZELMAR_PUBLISHED(TZelmarButton, TZelmarUserInterfaceFont)
public:
  explicit TZelmarButton(TComponent *AOwner);
  ~TZelmarButton() override;
  static void PublishProperties(TPropertyBuilder<TZelmarButton> &P);

  // The values serve as indexes from 0 to 3 into the tints, custom colours, backgrounds and
  // wrappers. Reordering or inserting a state means changing all those arrays and the numbered
  // callbacks in the constructor.
  enum TState : Byte { bsPressed, bsDisabled, bsFocused, bsNormal };

  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &Value);
  bool AutoSize() const { return FAutoSize; }
  // Turning auto-sizing on or off changes the preferred size, so it is reported as a rectangle
  // change, like the paddings and margins below.
  void SetAutoSize(bool Value) { ChangeRect(FAutoSize, Value); }
  bool AutoSizeWidth() const { return FAutoSizeWidth; }
  void SetAutoSizeWidth(bool Value) { ChangeRect(FAutoSizeWidth, Value); }
  bool AutoSizeHeight() const { return FAutoSizeHeight; }
  void SetAutoSizeHeight(bool Value) { ChangeRect(FAutoSizeHeight, Value); }
  Single LineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(Single Value) { ChangeRect(FLineSpacing, Value); }
  Single PaddingHorizontal() const { return FPaddingHorizontal; }
  void SetPaddingHorizontal(Single Value) { ChangeRect(FPaddingHorizontal, Value); }
  Single PaddingVertical() const { return FPaddingVertical; }
  void SetPaddingVertical(Single Value) { ChangeRect(FPaddingVertical, Value); }
  bool Html() const { return FHtml; }
  void SetHtml(bool Value) { ChangeRect(FHtml, Value); }
  TZelmarButtonImageLayout ImageLayout() const { return FImageLayout; }
  void SetImageLayout(TZelmarButtonImageLayout Value) { ChangeRect(FImageLayout, Value); }
  Single ImageScale() const { return FImageScale; }
  void SetImageScale(Single Value) { ChangeRect(FImageScale, Value); }
  Single MinWidth() const { return FMinWidth; }
  void SetMinWidth(Single Value) { ChangeRect(FMinWidth, Value); }
  Single MinHeight() const { return FMinHeight; }
  void SetMinHeight(Single Value) { ChangeRect(FMinHeight, Value); }
  Single ImageMargin() const { return FImageMargin; }
  void SetImageMargin(Single Value) { ChangeRect(FImageMargin, Value); }
  THorizontalPosition TextAlignment() const { return FTextAlignment; }
  // Only moves lines within the caption box, whose size stays the same, so a repaint is enough.
  void SetTextAlignment(THorizontalPosition Value) { ChangeRender(FTextAlignment, Value); }
  THorizontalPosition Alignment() const { return FAlignment; }
  void SetAlignment(THorizontalPosition Value) { ChangeRender(FAlignment, Value); }
  TVerticalPosition VerticalAlignment() const { return FVerticalAlignment; }
  void SetVerticalAlignment(TVerticalPosition Value) { ChangeRender(FVerticalAlignment, Value); }
  bool Enabled() const { return FEnabled; }
  // Does not end a click under way; Release checks FEnabled again before it calls Clicked.
  void SetEnabled(bool Value) { ChangeRender(FEnabled, Value); }
  bool Pressed() const { return FPressed; }
  // An override sees calls from code and from the published property, but not a user's press,
  // since Press and Release write FPressed directly.
  virtual void SetPressed(bool Value);

  // Unscaled room to reserve for the image, used even while the image is empty. 0 in both means
  // that an empty image takes no room.
  Single MinImageWidth = 0, MinImageHeight = 0;
  bool CustomBackground = false;
  bool CustomTextColorUse = false;
  bool CaptionTranslate = true;
  bool Toggle = false;
  // Lets a drag that starts on the button cancel the click once it has moved far enough, so that a
  // parent can take over the motion.
  bool EnableParentDragging = false;
  /* State tints (multiply the background) and the caption colour with CustomTextColorUse. */
  TVector4 Tints[4] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  TVector4 CustomTextColor{0, 0, 0, 1};
  // Drawn only with CustomBackground on and when neither this state nor the normal state has a
  // background image.
  const TVector4 &CustomColor(TState State) const { return FCustomColors[State]; }
  void SetCustomColor(TState State, const TVector4 &Value);
  // The button keeps ownership, so the pointer must not be deleted or used after the button is
  // gone.
  TZelmarImagePersistent *Image() const { return FImage.get(); }
  TZelmarImagePersistent *CustomBackgroundImage(TState State) const
  {
    return FCustomBackgrounds[State].get();
  }

  /* The published wrappers of Tints, CustomColor and CustomTextColor. */
  TZelmarColorPersistent *TintPersistent(TState State) const { return FTintPersistents[State]; }
  TZelmarColorPersistent *CustomColorPersistent(TState State) const { return FCustomColorPersistents[State]; }
  TZelmarColorPersistent *CustomTextColorPersistent() const { return FCustomTextColorPersistent; }

  TNotifyEvent OnClick;
  // Called by Release for a completed click. An override that does not call this version
  // suppresses OnClick.
  virtual void Clicked();

  /* The state shown: pressed, else disabled, else focused, else normal. */
  TState State() const;
  std::string MainText() const { return FCaption; }
  void SetMainText(const std::string &Value) override { SetCaption(Value); }

  void ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight) override;
  void Render() override;
  bool Press(const TInputPressRelease &Event) override;
  bool Release(const TInputPressRelease &Event) override;
  bool Motion(const TInputMotion &Event) override;
  void Update(Single SecondsPassed, bool &HandleInput) override;
  // Marks the cached layout stale on chRectangle or chChildren, so each size-related change has to
  // pass through here.
  void VisibleChange(TZelmarUserInterfaceChanges Changes, bool ChangeInitiatedByChildren = false) override;
  void SetFocused(bool Value) override;
  void UIScaleChanged() override;
  void FontChanged() override;
  void DesignTimeResizeAllowed(bool &ResizeWidth, bool &ResizeHeight, std::string &Reason) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* Times the caption was measured. */
  static QWord MeasureCount();

private:
  // Defined in the source file, which also instantiates it explicitly for the types that the
  // inline setters use.
  template <class V> void ChangeRect(V &Field, const V &Value);
  template <class V> void ChangeRender(V &Field, const V &Value);
  void MakeLayoutValid();
  void CancelClick();
  // The image size enters the layout, so this asks for a new measurement, while a changed
  // background asks only for a repaint.
  void ImageChanged(TObject *) { VisibleChange({chRectangle}); }
  void BackgroundChanged(TObject *) { VisibleChange({chRender}); }
  TZelmarColorPersistent *MakeColorPersistent(const char *Name, const TVector4 &Default);
  // The state is a template argument because the callback passes no index; each instance serves
  // one array slot.
  template <int I> TVector4 GetTint() { return Tints[I]; }
  template <int I> void SetTint(const TVector4 &Value) { ChangeRender(Tints[I], Value); }
  template <int I> TVector4 GetCustomColorValue() { return FCustomColors[I]; }
  template <int I> void SetCustomColorValue(const TVector4 &Value) { SetCustomColor(TState(I), Value); }
  TVector4 GetCustomTextColor() { return CustomTextColor; }
  void SetCustomTextColorValue(const TVector4 &Value) { ChangeRender(CustomTextColor, Value); }

  std::string FCaption;
  bool FAutoSize = true, FAutoSizeWidth = true, FAutoSizeHeight = true;
  Single FLineSpacing = 2;
  Single FPaddingHorizontal = 10, FPaddingVertical = 10;
  bool FHtml = false;
  TZelmarButtonImageLayout FImageLayout = ilLeft;
  Single FImageScale = 1;
  Single FMinWidth = 0, FMinHeight = 0;
  Single FImageMargin = 10;
  THorizontalPosition FTextAlignment = hpMiddle, FAlignment = hpMiddle;
  TVerticalPosition FVerticalAlignment = vpMiddle;
  bool FEnabled = true;
  bool FPressed = false;
  TVector4 FCustomColors[4] = {};
  // Created in the constructor and never replaced, so the code uses it without a null test. An
  // absent picture is shown by ImageEmpty.
  std::unique_ptr<TZelmarImagePersistent> FImage;
  std::unique_ptr<TZelmarImagePersistent> FCustomBackgrounds[4];
  TZelmarColorPersistent *FTintPersistents[4] = {};        // owned as components
  TZelmarColorPersistent *FCustomColorPersistents[4] = {}; // owned as components
  TZelmarColorPersistent *FCustomTextColorPersistent = nullptr;

  // These four are in scaled units and are written only by MakeLayoutValid. Render uses the
  // caption pair, ComputePreferredSize the layout pair.
  Single FCaptionWidth = 0, FCaptionHeight = 0;
  Single FLayoutWidth = 0, FLayoutHeight = 0;
  // Starts false so that the first size query or Render measures the caption.
  bool FLayoutValid = false;
  // True from an accepted Press until Release, a cancel or, for a push button, loss of focus. The
  // position and finger below have meaning only while it is true.
  bool FClickStarted = false;
  TVector2 FClickStartedPosition{};
  Integer FClickStartedFinger = 0;
};

} // namespace zelmar
