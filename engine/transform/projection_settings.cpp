/*
 * Stores the settings of the two projection kinds and turns the orthographic ones into a visible
 * rectangle for a given viewport. A setter drops a value equal to the stored one, otherwise stores
 * it and then fires the change notification, so a handler already reads the new value. The
 * effective rectangle is derived state: it is computed from size, scale, origin and viewport when
 * asked for, stored without a notification, and stays as it was after a setting changes until the
 * next computation. Old designs pass through an upgrade that folds their scale into the size.
 */
#include "engine/transform/projection_settings.h"

#include "engine/base/log.h"
#include "engine/files/persistent_vectors.h"
#include "engine/math/vectors_generic.h"

namespace zelmar {

// TZelmarPerspective ------------------------------------------------------------------

TZelmarPerspective::TZelmarPerspective(TComponent *AOwner) : TZelmarComponent(AOwner) {}

void TZelmarPerspective::PublishProperties(TPropertyBuilder<TZelmarPerspective> &P)
{
  using T = TZelmarPerspective;
  // The defaults repeat the initial values of the fields and must stay equal to them, since a
  // design leaves out a property that holds its default.
  P.Property("FieldOfView", &T::FieldOfView, &T::SetFieldOfView).Default(DefaultFieldOfView);
  P.Property("FieldOfViewAxis", &T::FieldOfViewAxis, &T::SetFieldOfViewAxis).Default(faSmallest);
}

void TZelmarPerspective::Changed()
{
  if (OnChange.Assigned())
    OnChange(this);
}

void TZelmarPerspective::SetFieldOfView(Single Value)
{
  if (FFieldOfView == Value)
    return;
  FFieldOfView = Value;
  Changed();
}

void TZelmarPerspective::SetFieldOfViewAxis(TFieldOfViewAxis Value)
{
  if (FFieldOfViewAxis == Value)
    return;
  FFieldOfViewAxis = Value;
  Changed();
}

TPropertySections TZelmarPerspective::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "FieldOfView" || PropertyName == "FieldOfViewAxis")
    return {psBasic};
  return TZelmarComponent::PropertySections(PropertyName);
}

// TZelmarOrthographic -----------------------------------------------------------------

TZelmarOrthographic::TZelmarOrthographic(TComponent *AOwner) : TZelmarComponent(AOwner)
{
  // Owned by this object alone (no owner component), like the settings it wraps.
  FOriginPersistent = new TZelmarVector2Persistent(nullptr);
  // The published object works on FOrigin through these callbacks. A write goes by way of
  // SetOrigin, so it gets the same equality test and notification as a call from code.
  FOriginPersistent->SetGetValueCallback(
      TZelmarVector2Persistent::TGetEvent::Method<&TZelmarOrthographic::GetOriginValue>(this));
  FOriginPersistent->SetSetValueCallback(
      TZelmarVector2Persistent::TSetEvent::Method<&TZelmarOrthographic::SetOriginValue>(this));
  FOriginPersistent->SetDefaultValue(TVector2(0, 0));
}

TZelmarOrthographic::~TZelmarOrthographic()
{
  // Created with a null owner, so no component frees it and the destructor has to.
  delete FOriginPersistent;
}

void TZelmarOrthographic::PublishProperties(TPropertyBuilder<TZelmarOrthographic> &P)
{
  using T = TZelmarOrthographic;
  P.Property("Width", &T::Width, &T::SetWidth).Default(0.0f);
  P.Property("Height", &T::Height, &T::SetHeight).Default(0.0f);
  P.Property("OriginPersistent", &T::OriginPersistent);
}

void TZelmarOrthographic::Changed()
{
  if (OnChange.Assigned())
    OnChange(this);
}

void TZelmarOrthographic::SetOrigin(const TVector2 &Value)
{
  if (FOrigin.X == Value.X && FOrigin.Y == Value.Y)
    return;
  FOrigin = Value;
  Changed();
}

void TZelmarOrthographic::SetWidth(Single Value)
{
  if (FWidth == Value)
    return;
  FWidth = Value;
  Changed();
}

void TZelmarOrthographic::SetHeight(Single Value)
{
  if (FHeight == Value)
    return;
  FHeight = Value;
  Changed();
}

void TZelmarOrthographic::SetScale(Single Value)
{
  if (FScale == Value)
    return;
  // Written as a negated test so that NaN warns too. The value is stored regardless, and the
  // setter carries on to the notification.
  if (!(Value > 0))
    WriteWarningUncategorizedFormat(
        "Orthographic projection scale (Camera.Orthographic.Scale) should be > 0, but is being set to %f",
        {Value});
  FScale = Value;
  Changed();
}

void TZelmarOrthographic::SetAllowStretch(bool Value)
{
  if (FAllowStretch == Value)
    return;
  FAllowStretch = Value;
  Changed();
}

void TZelmarOrthographic::InternalSetEffectiveRect(Single Left, Single Bottom, Single AWidth, Single AHeight)
{
  // The flag limits the warning to one per object, as this can run for each computed viewport. The
  // rectangle is stored below even when it is empty.
  if (!(AWidth > 0 && AHeight > 0) && !FWarningEffectiveSizeZeroDone) {
    WriteWarningUncategorizedFormat(
        "Orthographic projection effective width and height (calculated based on "
        "Camera.Orthographic.Width,Height,Scale and viewport size) should be > 0, but are %f x %f (further "
        "warnings about it will be supressed, to not spam log)",
        {AWidth, AHeight});
    FWarningEffectiveSizeZeroDone = true;
  }
  FEffectiveRect = {Left, Bottom, AWidth, AHeight};
}

TFloatRectangle TZelmarOrthographic::InternalUpdateEffectiveRect(Single ViewportWidth, Single ViewportHeight)
{
  TFloatRectangle D{0, 0, 0, 0};
  // Scale multiplies the size first, then the origin shifts the rectangle by a fraction of the
  // scaled size. With W 800, scale 2 and origin X 0.5 the width is 1600 and Left is -800, which
  // puts the camera position in the middle.
  auto Apply = [&](Single W, Single H) {
    W *= FScale;
    H *= FScale;
    D.Width = W;
    D.Height = H;
    D.Left = -FOrigin.X * W;
    D.Bottom = -FOrigin.Y * H;
  };
  // Keeping the aspect of an empty viewport would divide by zero: the computed side is 0 then.
  auto Proportion = [](Single Size, Single Numerator, Single Denominator) -> Single {
    return Denominator == 0 ? 0 : Size * Numerator / Denominator;
  };
  // Zero marks an automatic side. Both zero takes the viewport size; one zero derives that side
  // from the viewport's aspect: Height 10 in a 1600 x 900 viewport gives a width of 10 * 1600 /
  // 900, about 17.8.
  if (FWidth == 0 && FHeight == 0)
    Apply(ViewportWidth, ViewportHeight);
  else if (FWidth == 0)
    Apply(Proportion(FHeight, ViewportWidth, ViewportHeight), FHeight);
  else if (FHeight == 0)
    Apply(FWidth, Proportion(FWidth, ViewportHeight, ViewportWidth));
  else {
    Apply(FWidth, FHeight);
    // AllowStretch matters just in this branch, because the other cases already follow the
    // viewport's aspect.
    if (!FAllowStretch)
      D = AspectCorrectedFieldOfView(D, ViewportWidth, ViewportHeight);
  }
  InternalSetEffectiveRect(D.Left, D.Bottom, D.Width, D.Height);
  return D;
}

void TZelmarOrthographic::SerializeExtras(TSerializationProcess &SerializationProcess)
{
  TZelmarComponent::SerializeExtras(SerializationProcess);
  // 1 is the neutral factor, for which the function returns without touching the size.
  Single OldScale = 1;
  SerializationProcess.SerializeSingle("Scale", OldScale, false);
  if (ScalarSameValue(OldScale, 1.0f))
    return;
  if (FWidth == 0 && FHeight == 0)
    WriteWarningUncategorizedFormat("Deprecated TZelmarOrthographic.Scale value %f will be lost. Set to "
                                    "non-zero TZelmarOrthographic.Width or "
                                    "TZelmarOrthographic.Height to control the viewport field of view",
                                    {OldScale});
  else {
    // The message has to come before the setters, which overwrite the old width and height it
    // reports.
    WriteWarningUncategorizedFormat(
        "Upgrading deprecated TZelmarOrthographic.Scale %f to just multiply TZelmarOrthographic.Width and "
        "TZelmarOrthographic.Height. Width x Height: old %f x %f -> new %f x %f.",
        {OldScale, FWidth, FHeight, FWidth * OldScale, FHeight * OldScale});
    // Multiplying keeps an automatic side automatic: Width 10, Height 0 and scale 2 become 20 and
    // 0. Each setter that changes its value notifies separately.
    SetWidth(FWidth * OldScale);
    SetHeight(FHeight * OldScale);
  }
}

TPropertySections TZelmarOrthographic::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Width" || PropertyName == "Height" || PropertyName == "OriginPersistent")
    return {psBasic};
  return TZelmarComponent::PropertySections(PropertyName);
}

// Aspect correction -----------------------------------------------------------------------

TFloatRectangle AspectCorrectedFieldOfView(const TFloatRectangle &FieldOfView, Single WindowWidth,
                                           Single WindowHeight)
{
  if (!(FieldOfView.Width > 0 && FieldOfView.Height > 0)) {
    WriteLog("OrthoViewpoint", "OrthoViewpoint.fieldOfView extent (max-min) is zero");
    return FieldOfView;
  }
  // An empty window has no aspect to follow.
  if (!(WindowWidth > 0 && WindowHeight > 0))
    return FieldOfView;
  const Single WindowAspect = WindowWidth / WindowHeight;
  const Single RectangleAspect = FieldOfView.Width / FieldOfView.Height;
  TFloatRectangle Result = FieldOfView;
  // The rectangle is too wide for the window, so the height grows and nothing is cut off. A 4 x 2
  // rectangle with Bottom 0 in a square window has aspects 2 and 1: the height becomes 4 and, with
  // the middle kept at 1, Bottom becomes -1. Equal aspects skip both branches.
  if (WindowAspect < RectangleAspect) {
    const Single Middle = FieldOfView.Bottom + FieldOfView.Height / 2;
    Result.Height = FieldOfView.Height * (RectangleAspect / WindowAspect);
    Result.Bottom = Middle - Result.Height / 2;
  } else if (WindowAspect > RectangleAspect) {
    const Single Middle = FieldOfView.Left + FieldOfView.Width / 2;
    Result.Width = FieldOfView.Width * (WindowAspect / RectangleAspect);
    Result.Left = Middle - Result.Width / 2;
  }
  return Result;
}

} // namespace zelmar
