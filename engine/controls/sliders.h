#pragma once
// Sliders: a horizontal bar with a thumb showing a value between Min and Max,
// changed by clicking or dragging with the left button (or a finger) and by
// the left and right arrow keys. TZelmarFloatSlider keeps a Single (optionally
// snapped to a multiple), TZelmarIntegerSlider a 32-bit integer. Main thread only.

#include <memory>
#include <string>

#include "engine/base/callback_lists.h"
#include "engine/controls/ui_font.h"

namespace zelmar {

class TZelmarImagePersistent;

class TZelmarAbstractSlider : public TZelmarUserInterfaceFont {
  ZELMAR_PUBLISHED(TZelmarAbstractSlider, TZelmarUserInterfaceFont)
public:
  explicit TZelmarAbstractSlider(TComponent *AOwner);
  ~TZelmarAbstractSlider() override;
  static void PublishProperties(TPropertyBuilder<TZelmarAbstractSlider> &P);

  /* Write the caption and the value over the slider. */
  bool DisplayValue = true;
  /* Fired after every user interaction, also when the value stayed. */
  TNotifyEvent OnChange;

  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &Value);
  const TVector4 &TextColor() const { return FTextColor; }
  void SetTextColor(const TVector4 &Value);
  TZelmarColorPersistent *TextColorPersistent() const { return FTextColorPersistent; }
  /* Bar and thumb images; empty means the theme's. */
  TZelmarImagePersistent *Background() const { return FBackground.get(); }
  TZelmarImagePersistent *Thumb() const { return FThumb.get(); }

  virtual void DoChange();
  virtual std::string ValueToStr() const = 0;

  void Render() override;
  void Update(Single SecondsPassed, bool &HandleInput) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* Thumb width and height in pixels for the rectangle R. */
  TVector2 ThumbSize(const TFloatRectangle &R) const;
  /* The fraction 0..1 that a pointer at X means (the thumb centre follows it). */
  Single XToFraction(Single X, const TFloatRectangle &R) const;

protected:
  /* Whether Min and Max leave a range to show a thumb in. */
  virtual bool RangeNotEmpty() const = 0;
  /* The value's place in [Min, Max] as 0..1, not clamped. */
  virtual Single ValueFraction() const = 0;
  void DrawThumb(Single Fraction, const TFloatRectangle &R);

private:
  void ImageChanged(TObject *) { VisibleChange({chRender}); }
  TVector4 GetTextColorValue() { return FTextColor; }
  void SetTextColorValue(const TVector4 &Value) { SetTextColor(Value); }

  std::string FCaption;
  std::unique_ptr<TZelmarImagePersistent> FBackground, FThumb;
  TVector4 FTextColor{0, 0, 0, 1};
  TZelmarColorPersistent *FTextColorPersistent = nullptr;
};

class TZelmarFloatSlider : public TZelmarAbstractSlider {
  ZELMAR_PUBLISHED(TZelmarFloatSlider, TZelmarAbstractSlider)
public:
  explicit TZelmarFloatSlider(TComponent *AOwner);
  /* Takes Value from LinkedVariable (when given) and writes it back at every change. */
  TZelmarFloatSlider(TComponent *AOwner, Single *LinkedVariable, Single AMin, Single AMax,
                     const TNotifyEvent &AOnChange);
  static void PublishProperties(TPropertyBuilder<TZelmarFloatSlider> &P);

  Single Min() const { return FMin; }
  void SetMin(Single Value);
  Single Max() const { return FMax; }
  void SetMax(Single Value);
  Single Value() const { return FValue; }
  /* Not clamped, fires no OnChange. */
  void SetValue(Single Value);
  /* Snap step of values set by the pointer; 0 none. */
  Single MultipleOf = 0;

  /* Snapped to MultipleOf (halves away from zero), then clamped to [Min, Max]. */
  Single RoundAndClamp(Single X) const;

  void DoChange() override;
  std::string ValueToStr() const override;
  bool Press(const TInputPressRelease &Event) override;
  bool Motion(const TInputMotion &Event) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

protected:
  bool RangeNotEmpty() const override;
  Single ValueFraction() const override;

private:
  void SetValueFromX(Single X);
  Single FMin = 0, FMax = 1, FValue = 0;
  Single *FLinkedVariable = nullptr;
};

class TZelmarIntegerSlider : public TZelmarAbstractSlider {
  ZELMAR_PUBLISHED(TZelmarIntegerSlider, TZelmarAbstractSlider)
public:
  explicit TZelmarIntegerSlider(TComponent *AOwner);
  TZelmarIntegerSlider(TComponent *AOwner, Integer *LinkedVariable, Integer AMin, Integer AMax,
                       const TNotifyEvent &AOnChange);
  static void PublishProperties(TPropertyBuilder<TZelmarIntegerSlider> &P);

  Integer Min() const { return FMin; }
  void SetMin(Integer Value);
  Integer Max() const { return FMax; }
  void SetMax(Integer Value);
  Integer Value() const { return FValue; }
  void SetValue(Integer Value);

  void DoChange() override;
  std::string ValueToStr() const override;
  bool Press(const TInputPressRelease &Event) override;
  bool Motion(const TInputMotion &Event) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

protected:
  bool RangeNotEmpty() const override { return FMin != FMax; }
  Single ValueFraction() const override;

private:
  void SetValueFromX(Single X);
  Integer FMin = 0, FMax = 10, FValue = 0;
  Integer *FLinkedVariable = nullptr;
};

} // namespace zelmar
