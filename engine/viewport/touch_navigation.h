#pragma once
// TZelmarTouchNavigation: on-screen joysticks for touch devices, usually a full-size
// control above a viewport. One or two levers (TZelmarTouchControl, at the bottom
// left and right) are dragged with a finger or the mouse; every frame their pull
// becomes the 3D-mouse inputs (SensorTranslation, SensorRotation) of the viewport's
// navigation. TouchInterface chooses the levers, or AutoTouchInterface derives it
// from the viewport's navigation type.
//
//   auto *Touch = new TZelmarTouchNavigation(Owner);
//   Touch->SetFullSize(true);
//   Touch->SetViewport(Viewport);           // the viewport must outlive Touch
//   Touch->SetAutoTouchInterface(true);     // walk: one lever, examine: pan, ...
//   Container.Controls().InsertFront(Touch);
//
// Main thread only.

#include "engine/math/vectors.h"
#include "engine/ui/user_interface.h"

namespace zelmar {

class TZelmarViewport;
class TZelmarContainer;
enum class TNavigationType : Byte;

enum TTouchInterface : Byte { tiNone, tiWalk, tiWalkRotate, tiFlyWalk, tiPan };
inline constexpr const char *TouchInterfaceNames[] = {"tiNone", "tiWalk", "tiWalkRotate", "tiFlyWalk",
                                                      "tiPan"};
constexpr TEnumTypeInfo EnumTypeInfo(TTouchInterface)
{
  return {"TTouchInterface", TouchInterfaceNames};
}

enum TZelmarTouchCtlMode : Byte {
  ctcmWalking,
  ctcmWalkWithSideRot,
  ctcmHeadRotation,
  ctcmFlyUpdown,
  ctcmPanXY
};
inline constexpr const char *TouchCtlModeNames[] = {"ctcmWalking", "ctcmWalkWithSideRot", "ctcmHeadRotation",
                                                    "ctcmFlyUpdown", "ctcmPanXY"};
constexpr TEnumTypeInfo EnumTypeInfo(TZelmarTouchCtlMode)
{
  return {"TZelmarTouchCtlMode", TouchCtlModeNames};
}

enum TZelmarTouchPosition : Byte { tpManual, tpLeft, tpRight };
inline constexpr const char *TouchPositionNames[] = {"tpManual", "tpLeft", "tpRight"};
constexpr TEnumTypeInfo EnumTypeInfo(TZelmarTouchPosition)
{
  return {"TZelmarTouchPosition", TouchPositionNames};
}

/* The inputs of one frame: translation (X, Y, Z, Length) and rotation (X, Y, Z, Angle). */
struct TTouchSensorInput {
  Double TranslationX = 0, TranslationY = 0, TranslationZ = 0, TranslationLength = 0;
  Double RotationX = 0, RotationY = 0, RotationZ = 0, RotationAngle = 0;
};

class TZelmarTouchNavigation : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarTouchNavigation, TZelmarUserInterface)
public:
  /* One on-screen joystick: the outer ring, and the lever the pointer drags. */
  class TZelmarTouchControl : public TZelmarUserInterface {
    ZELMAR_PUBLISHED(TZelmarTouchControl, TZelmarUserInterface)
  public:
    explicit TZelmarTouchControl(TComponent *AOwner);
    static void PublishProperties(TPropertyBuilder<TZelmarTouchControl> &P);

    TZelmarTouchCtlMode TouchMode() const { return FTouchMode; }
    void SetTouchMode(TZelmarTouchCtlMode Value);
    /* tpLeft and tpRight anchor the control 24 units from the bottom corner. */
    TZelmarTouchPosition Position() const { return FPosition; }
    void SetPosition(TZelmarTouchPosition Value);
    Single Scale() const { return FScale; }
    void SetScale(Single Value);

    /* The lever's pull in container pixels (not limited to the ring). */
    const TVector2 &LeverOffset() const { return FLeverOffset; }
    /* The finger dragging the lever, -1 for none. */
    Integer DragFinger() const { return FDragFinger; }
    /* The largest travel of the lever, in container pixels. */
    Single MaxOffsetDistance() const;
    /* LeverOffset shortened to MaxOffsetDistance (where the lever is drawn). */
    TVector2 LimitedLeverOffset() const;
    /* Writes this control's share of the navigation inputs into Input. */
    void AddInput(TTouchSensorInput &Input) const;

    void ComputePreferredSize(Single &PreferredWidth, Single &PreferredHeight) override;
    bool Press(const TInputPressRelease &Event) override;
    bool Release(const TInputPressRelease &Event) override;
    bool Motion(const TInputMotion &Event) override;
    void Render() override;

  private:
    /* UI scale x Scale. */
    Single TotalScale() const;

    TZelmarTouchCtlMode FTouchMode = ctcmWalking;
    TZelmarTouchPosition FPosition = tpManual;
    Single FScale = 1;
    TVector2 FLeverOffset{};
    Integer FDragFinger = -1;
  };

  explicit TZelmarTouchNavigation(TComponent *AOwner);
  static void PublishProperties(TPropertyBuilder<TZelmarTouchNavigation> &P);
  TPropertySections PropertySections(const std::string &PropertyName) const override;

  /* Not free-notified: clear it before the viewport is freed. */
  TZelmarViewport *Viewport() const { return FViewport; }
  void SetViewport(TZelmarViewport *Value);
  /* Which levers exist; changing it rebuilds them. */
  TTouchInterface TouchInterface() const { return FTouchInterface; }
  void SetTouchInterface(TTouchInterface Value);
  bool AutoTouchInterface() const { return FAutoTouchInterface; }
  void SetAutoTouchInterface(bool Value);
  TTouchInterface AutoWalkTouchInterface() const { return FAutoWalkTouchInterface; }
  void SetAutoWalkTouchInterface(TTouchInterface Value);
  TTouchInterface AutoExamineTouchInterface() const { return FAutoExamineTouchInterface; }
  void SetAutoExamineTouchInterface(TTouchInterface Value);
  /* Size multiplier of the levers. */
  Single Scale() const { return FScale; }
  void SetScale(Single Value);

  TZelmarTouchControl *LeftControl() const { return FLeftControl; }
  TZelmarTouchControl *RightControl() const { return FRightControl; }

  /* With Viewport and AutoTouchInterface: TouchInterface from the navigation type. */
  void UpdateAutoTouchInterface();
  /* Whether a control under the pointer (or capturing it) in Container is a lever. */
  static bool MouseOverTouchGizmo(TZelmarContainer &Container);
  /* The inputs the levers give now (left first, the right one overwrites). */
  TTouchSensorInput SensorInput() const;

  void Update(Single SecondsPassed, bool &HandleInput) override;

private:
  void UpdateTouchController(bool LeftSide, bool CtlExists, TZelmarTouchCtlMode Mode);

  TZelmarViewport *FViewport = nullptr;
  TTouchInterface FTouchInterface = tiNone;
  bool FAutoTouchInterface = false;
  TTouchInterface FAutoWalkTouchInterface = tiWalk;
  TTouchInterface FAutoExamineTouchInterface = tiPan;
  Single FScale = 1;
  TZelmarTouchControl *FLeftControl = nullptr, *FRightControl = nullptr;
  TNavigationType FLastSeenNavigationType{};
};

/* Registers the touch navigation for component files. */
void RegisterTouchNavigationComponent();

} // namespace zelmar
