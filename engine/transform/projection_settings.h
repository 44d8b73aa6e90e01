#pragma once
// The projection settings a camera owns: TZelmarPerspective (used with a
// perspective projection) and TZelmarOrthographic (used with an orthographic
// one). Both are sub-components stored in design files under the camera's
// "Perspective" and "Orthographic" properties, edited in the inspector, and
// hold besides their settings the effective values the camera last computed
// for a viewport (read by the camera's gizmo, navigation and the viewport's 2D
// position conversions). Main thread only.

#include <string>

#include "engine/base/callback_lists.h"
#include "engine/base/component.h"
#include "engine/math/rectangles.h"
#include "engine/math/vectors.h"

namespace zelmar {

class TZelmarVector2Persistent;

/* Which viewport dimension a perspective field of view applies to. */
enum TFieldOfViewAxis { faSmallest, faLargest, faHorizontal, faVertical };
inline constexpr const char *FieldOfViewAxisNames[] = {"faSmallest", "faLargest", "faHorizontal",
                                                       "faVertical"};
constexpr TEnumTypeInfo EnumTypeInfo(TFieldOfViewAxis)
{
  return {"TFieldOfViewAxis", FieldOfViewAxisNames};
}

/* Settings of a perspective projection. */
class TZelmarPerspective : public TZelmarComponent {
  ZELMAR_PUBLISHED(TZelmarPerspective, TZelmarComponent)
public:
  /* Pi / 4 in single precision. */
  static constexpr Single DefaultFieldOfView = 0.7853982f;

  explicit TZelmarPerspective(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarPerspective> &P);

  /* Angle of view in radians along FieldOfViewAxis (default Pi / 4; stored in
     designs only when it differs). */
  Single FieldOfView() const { return FFieldOfView; }
  void SetFieldOfView(Single Value);
  TFieldOfViewAxis FieldOfViewAxis() const { return FFieldOfViewAxis; }
  void SetFieldOfViewAxis(TFieldOfViewAxis Value);

  /* The horizontal and vertical angles (radians) the camera last computed;
     (0, 0) before it computed any. */
  const TVector2 &EffectiveFieldOfView() const { return FEffectiveFieldOfView; }
  /* For the camera's projection only. */
  void InternalSetEffectiveFieldOfView(const TVector2 &Value) { FEffectiveFieldOfView = Value; }

  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* Called (Sender = this object) after a setting changed; the camera holding
     the settings hooks its visible-change notification here. */
  TNotifyEvent OnChange;

private:
  void Changed();

  Single FFieldOfView = DefaultFieldOfView;
  TFieldOfViewAxis FFieldOfViewAxis = faSmallest;
  TVector2 FEffectiveFieldOfView{0, 0};
};

/* Settings of an orthographic projection. */
class TZelmarOrthographic : public TZelmarComponent {
  ZELMAR_PUBLISHED(TZelmarOrthographic, TZelmarComponent)
public:
  explicit TZelmarOrthographic(TComponent *AOwner);
  ~TZelmarOrthographic() override;
  static void PublishProperties(TPropertyBuilder<TZelmarOrthographic> &P);

  /* Which point of the visible rectangle lies at the camera position: (0, 0)
     left-bottom, (0.5, 0.5) centre, (1, 1) right-top. Published through
     OriginPersistent. */
  const TVector2 &Origin() const { return FOrigin; }
  void SetOrigin(const TVector2 &Value);
  /* Visible width and height in world units; 0 is automatic (from the viewport). */
  Single Width() const { return FWidth; }
  void SetWidth(Single Value);
  Single Height() const { return FHeight; }
  void SetHeight(Single Value);
  /* Multiplier of the visible size (not published, kept for old code). A value
     that is not > 0 is stored with a warning. */
  Single Scale() const { return FScale; }
  void SetScale(Single Value);
  /* With both Width and Height set: true shows exactly that rectangle stretched
     to the viewport; false (default) widens it to the viewport's aspect. */
  bool AllowStretch() const { return FAllowStretch; }
  void SetAllowStretch(bool Value);

  /* The rectangle the camera last computed (left, bottom, width, height);
     empty before it computed any. */
  const TFloatRectangle &EffectiveRect() const { return FEffectiveRect; }
  Single EffectiveWidth() const { return FEffectiveRect.Width; }
  Single EffectiveHeight() const { return FEffectiveRect.Height; }

  TZelmarVector2Persistent *OriginPersistent() const { return FOriginPersistent; }

  /* Stores the effective rectangle, warning once per object (uncategorised)
     when it is empty. For the camera's projection only. */
  void InternalSetEffectiveRect(Single Left, Single Bottom, Single AWidth, Single AHeight);
  /* The visible rectangle for a viewport of ViewportWidth x ViewportHeight
     (unscaled UI units) from these settings, also stored as EffectiveRect:
     what the camera's projection uses for its dimensions. */
  TFloatRectangle InternalUpdateEffectiveRect(Single ViewportWidth, Single ViewportHeight);

  /* Reads the old key "Scale" (never written): a value other than 1
     multiplies Width and Height, or is dropped with a message when both are 0. */
  void SerializeExtras(TSerializationProcess &SerializationProcess) override;
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* Called (Sender = this object) after a setting changed; see TZelmarPerspective. */
  TNotifyEvent OnChange;

private:
  void Changed();
  TVector2 GetOriginValue() { return FOrigin; }
  void SetOriginValue(const TVector2 &Value) { SetOrigin(Value); }

  TVector2 FOrigin{0, 0};
  Single FWidth = 0;
  Single FHeight = 0;
  Single FScale = 1;
  bool FAllowStretch = false;
  TFloatRectangle FEffectiveRect = TFloatRectangle::Empty();
  bool FWarningEffectiveSizeZeroDone = false;
  TZelmarVector2Persistent *FOriginPersistent = nullptr;
};

/* FieldOfView grown about its centre, in x or in y, until its aspect equals
   WindowWidth / WindowHeight. A rectangle of width or height <= 0 is returned
   unchanged, with a log line (category "OrthoViewpoint"). */
TFloatRectangle AspectCorrectedFieldOfView(const TFloatRectangle &FieldOfView, Single WindowWidth,
                                           Single WindowHeight);

} // namespace zelmar
