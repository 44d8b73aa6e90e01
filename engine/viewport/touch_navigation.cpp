/*
 * Turns drags on on-screen levers into navigation input once per update. Press, Motion and Release
 * of a lever merely accumulate an offset in container pixels. TZelmarTouchNavigation::Update lets
 * the existing levers translate their offsets, by mode, into one shared input record, and passes
 * that record to the viewport's navigation. Which levers exist follows from TouchInterface, and
 * UpdateAutoTouchInterface may set that value from the viewport's navigation type. The levers are
 * child controls created and deleted here, so a null pointer for a side means there is no lever on
 * it.
 */
#include "engine/viewport/touch_navigation.h"

#include <cmath>
#include <numbers>

#include "engine/base/exceptions.h"
#include "engine/controls/theme.h"
#include "engine/files/serializable_components.h"
#include "engine/images/images.h"
#include "engine/ui/container.h"
#include "engine/viewport/navigation.h"
#include "engine/viewport/viewport.h"

namespace zelmar {

namespace {

// A missing theme image counts as 0 wide. MaxOffsetDistance then comes out as 0 when both images
// are missing, and AddInput gives nothing.
Single ThemeImageWidth(TThemeImage Kind)
{
  TZelmarImage *Image = Theme().Images(Kind);
  return Image != nullptr ? Single(Image->Width()) : 0;
}

Single ThemeImageHeight(TThemeImage Kind)
{
  TZelmarImage *Image = Theme().Images(Kind);
  return Image != nullptr ? Single(Image->Height()) : 0;
}

} // namespace

// TZelmarTouchControl ------------------------------------------------------------------

TZelmarTouchNavigation::TZelmarTouchControl::TZelmarTouchControl(TComponent *AOwner)
    : TZelmarUserInterface(AOwner)
{
}

void TZelmarTouchNavigation::TZelmarTouchControl::PublishProperties(TPropertyBuilder<TZelmarTouchControl> &P)
{
  using T = TZelmarTouchControl;
  // The defaults given here equal the initial values of the fields; change both together.
  P.Property("TouchMode", &T::TouchMode, &T::SetTouchMode).Default(ctcmWalking);
  P.Property("Position", &T::Position, &T::SetPosition).Default(tpManual);
  P.Property("Scale", &T::Scale, &T::SetScale).Default(1.0f);
}

void TZelmarTouchNavigation::TZelmarTouchControl::SetTouchMode(TZelmarTouchCtlMode Value)
{
  if (FTouchMode == Value)
    return;
  FTouchMode = Value;
  VisibleChange({chRectangle});
}

void TZelmarTouchNavigation::TZelmarTouchControl::SetScale(Single Value)
{
  if (FScale == Value)
    return;
  FScale = Value;
  // The preferred size is proportional to the scale, so the rectangle has to be laid out again,
  // not merely redrawn.
  VisibleChange({chRectangle});
}

void TZelmarTouchNavigation::TZelmarTouchControl::SetPosition(TZelmarTouchPosition Value)
{
  if (FPosition == Value)
    return;
  FPosition = Value;
  // tpManual does not leave the anchors as they were: it puts the control into the left bottom
  // corner with no margin. On the right the offset is negative because it is counted leftwards
  // from the right edge.
  switch (Value) {
  case tpManual:
    AnchorHorizontal(hpLeft, 0);
    AnchorVertical(vpBottom, 0);
    break;
  case tpLeft:
    AnchorHorizontal(hpLeft, 24);
    AnchorVertical(vpBottom, 24);
    break;
  case tpRight:
    AnchorHorizontal(hpRight, -24);
    AnchorVertical(vpBottom, 24);
    break;
  }
}

Single TZelmarTouchNavigation::TZelmarTouchControl::TotalScale() const
{
  // Container pixels for one pixel of a theme image: a UI scale of 2 and a Scale of 1.5 give 3.
  return UIScale() * FScale;
}

Single TZelmarTouchNavigation::TZelmarTouchControl::MaxOffsetDistance() const
{
  // The inner image starts centred, so it can travel half the difference of the widths before its
  // edge meets the ring's. With images 120 and 40 wide and a total scale of 2 that is (120 - 40) *
  // 2 / 2 = 80 pixels.
  return (ThemeImageWidth(tiTouchCtlOuter) - ThemeImageWidth(tiTouchCtlInner)) * TotalScale() / 2;
}

TVector2 TZelmarTouchNavigation::TZelmarTouchControl::LimitedLeverOffset() const
{
  const Single M = MaxOffsetDistance();
  const Single L = FLeverOffset.Length();
  // Shortens the pull but keeps its direction: (30, 40) has length 50, and with a limit of 25
  // becomes (15, 20). The test for L > 0 keeps a zero pull out of the division when the limit is
  // negative, as with an inner image wider than the outer.
  if (L > M && L > 0)
    return FLeverOffset * (M / L);
  return FLeverOffset;
}

void TZelmarTouchNavigation::TZelmarTouchControl::AddInput(TTouchSensorInput &Input) const
{
  const Single M = MaxOffsetDistance();
  // Written as a negated comparison so that NaN is refused together with zero and negative values,
  // before the divisions by M.
  if (!(M > 0))
    return; // no theme images: no travel, no input
  const Double X = FLeverOffset.X, Y = FLeverOffset.Y;
  // Dividing by the travel makes the input independent of the size on the screen: a pull of
  // exactly M gives 200 for translation and 10 for rotation. The offset is not limited here, so a
  // pull of twice M gives 400.
  const Double F = 200.0 / M, G = 10.0 / M;
  const Double OneDegree = std::numbers::pi / 180;
  // A mode writes the fields it drives and leaves the others as they came in. That lets a walking
  // lever and a rotating lever share one record.
  switch (FTouchMode) {
  case ctcmWalking:
    // Sideways movement is weaker than forward movement: a full pull to the right gives 200 / 1.5,
    // about 133, a full pull up gives -200 along Z.
    Input.TranslationX = X * F / 1.5;
    Input.TranslationZ = -Y * F;
    Input.TranslationLength = 20;
    break;
  case ctcmWalkWithSideRot:
    Input.TranslationZ = -Y * F;
    Input.TranslationLength = 20;
    Input.RotationY = -X * G;
    Input.RotationAngle = OneDegree;
    break;
  case ctcmHeadRotation:
    Input.RotationX = Y * G;
    Input.RotationY = -X * G;
    Input.RotationAngle = OneDegree;
    break;
  case ctcmFlyUpdown:
    Input.TranslationY = Y * F;
    Input.TranslationLength = 20;
    break;
  case ctcmPanXY:
    // Pulling right gives a negative X, the reverse of walking, with a quarter of the walking
    // modes' translation length.
    Input.TranslationX = -X * F;
    Input.TranslationY = -Y * F;
    Input.TranslationLength = 5;
    break;
  }
}

void TZelmarTouchNavigation::TZelmarTouchControl::ComputePreferredSize(Single &PreferredWidth,
                                                                       Single &PreferredHeight)
{
  TZelmarUserInterface::ComputePreferredSize(PreferredWidth, PreferredHeight);
  // The size comes from the ordinary outer image in fly mode too; Render then draws the fly images
  // into that rectangle.
  PreferredWidth = ThemeImageWidth(tiTouchCtlOuter) * TotalScale();
  PreferredHeight = ThemeImageHeight(tiTouchCtlOuter) * TotalScale();
}

bool TZelmarTouchNavigation::TZelmarTouchControl::Press(const TInputPressRelease &Event)
{
  if (TZelmarUserInterface::Press(Event))
    return true;
  if (Event.EventType != itMouseButton)
    return false;
  // The latest mouse button press owns the lever: its finger replaces an earlier one, and the pull
  // starts again from the centre.
  FDragFinger = Event.FingerIndex;
  FLeverOffset = TVector2(0, 0);
  return true;
}

bool TZelmarTouchNavigation::TZelmarTouchControl::Release(const TInputPressRelease &Event)
{
  if (TZelmarUserInterface::Release(Event))
    return true;
  // Just the finger that owns the drag can end it; a release of another finger is left to other
  // controls.
  if (Event.EventType != itMouseButton || Event.FingerIndex != FDragFinger)
    return false;
  FDragFinger = -1;
  FLeverOffset = TVector2(0, 0);
  VisibleChange({chRender});
  return true;
}

bool TZelmarTouchNavigation::TZelmarTouchControl::Motion(const TInputMotion &Event)
{
  if (TZelmarUserInterface::Motion(Event))
    return true;
  // The first test matters for an event whose finger index is itself negative: it must not match
  // the idle value -1.
  if (FDragFinger < 0 || Event.FingerIndex != FDragFinger)
    return false;
  // The pull is a sum of movements, not the distance from the ring's centre, so pressing off
  // centre does not make the lever jump.
  FLeverOffset = FLeverOffset + (Event.Position - Event.OldPosition);
  VisibleChange({chRender});
  return true;
}

void TZelmarTouchNavigation::TZelmarTouchControl::Render()
{
  TZelmarUserInterface::Render();
  const TFloatRectangle R = RenderRect();
  const bool Fly = FTouchMode == ctcmFlyUpdown;
  TZelmarTheme &T = ThemeOf(*this);
  T.Draw(R, Fly ? tiTouchCtlFlyOuter : tiTouchCtlOuter, UIScale());

  const TThemeImage InnerKind = Fly ? tiTouchCtlFlyInner : tiTouchCtlInner;
  TVector2 Offset = LimitedLeverOffset();
  // AddInput ignores X in this mode, and the picture agrees with it. The limit was applied before,
  // to the whole pull: (30, 40) with a limit of 25 is drawn 20 pixels up.
  if (Fly)
    Offset.X = 0;
  const Single S = TotalScale();
  const Single W = ThemeImageWidth(InnerKind) * S, H = ThemeImageHeight(InnerKind) * S;
  const TVector2 Middle = R.Center();
  T.Draw(TFloatRectangle{Middle.X - W / 2 + Offset.X, Middle.Y - H / 2 + Offset.Y, W, H}, InnerKind,
         UIScale());
}

// TZelmarTouchNavigation ----------------------------------------------------------------

TZelmarTouchNavigation::TZelmarTouchNavigation(TComponent *AOwner)
    : TZelmarUserInterface(AOwner), FLastSeenNavigationType(TNavigationType::ntNone)
{
}

void TZelmarTouchNavigation::PublishProperties(TPropertyBuilder<TZelmarTouchNavigation> &P)
{
  using T = TZelmarTouchNavigation;
  P.Property("Viewport", &T::Viewport, &T::SetViewport);
  // A value derived by AutoTouchInterface is not stored, since it follows from the navigation type
  // again.
  P.Property("TouchInterface", &T::TouchInterface, &T::SetTouchInterface)
      .Default(tiNone)
      .Stored([](const T &Self) { return !Self.AutoTouchInterface(); });
  P.Property("AutoTouchInterface", &T::AutoTouchInterface, &T::SetAutoTouchInterface).Default(false);
  P.Property("AutoWalkTouchInterface", &T::AutoWalkTouchInterface, &T::SetAutoWalkTouchInterface)
      .Default(tiWalk);
  P.Property("AutoExamineTouchInterface", &T::AutoExamineTouchInterface, &T::SetAutoExamineTouchInterface)
      .Default(tiPan);
  P.Property("Scale", &T::Scale, &T::SetScale).Default(1.0f);
}

TPropertySections TZelmarTouchNavigation::PropertySections(const std::string &PropertyName) const
{
  if (PropertyName == "Viewport" || PropertyName == "TouchInterface" ||
      PropertyName == "AutoTouchInterface" || PropertyName == "Scale")
    return {psBasic};
  return TZelmarUserInterface::PropertySections(PropertyName);
}

void TZelmarTouchNavigation::SetViewport(TZelmarViewport *Value)
{
  if (FViewport == Value)
    return;
  FViewport = Value;
  UpdateAutoTouchInterface();
}

void TZelmarTouchNavigation::SetAutoTouchInterface(bool Value)
{
  if (FAutoTouchInterface == Value)
    return;
  FAutoTouchInterface = Value;
  UpdateAutoTouchInterface();
}

void TZelmarTouchNavigation::SetAutoWalkTouchInterface(TTouchInterface Value)
{
  if (FAutoWalkTouchInterface == Value)
    return;
  FAutoWalkTouchInterface = Value;
  UpdateAutoTouchInterface();
}

void TZelmarTouchNavigation::SetAutoExamineTouchInterface(TTouchInterface Value)
{
  if (FAutoExamineTouchInterface == Value)
    return;
  FAutoExamineTouchInterface = Value;
  UpdateAutoTouchInterface();
}

void TZelmarTouchNavigation::SetScale(Single Value)
{
  if (FScale == Value)
    return;
  FScale = Value;
  // Levers made later take the scale from FScale in UpdateTouchController.
  if (FLeftControl != nullptr)
    FLeftControl->SetScale(Value);
  if (FRightControl != nullptr)
    FRightControl->SetScale(Value);
}

void TZelmarTouchNavigation::UpdateTouchController(bool LeftSide, bool CtlExists, TZelmarTouchCtlMode Mode)
{
  // A reference to the member, so the assignments below change FLeftControl or FRightControl
  // itself.
  TZelmarTouchControl *&Control = LeftSide ? FLeftControl : FRightControl;
  if (!CtlExists) {
    TZelmarTouchControl *Old = Control;
    // Cleared before the delete, so that code run by the destructor cannot reach the dying control
    // through this object.
    Control = nullptr;
    delete Old;
    return;
  }
  // A lever that exists is kept and gets the new mode. Going from tiWalk to tiPan therefore does
  // not interrupt a drag on the right lever.
  if (Control == nullptr) {
    Control = new TZelmarTouchControl(this);
    Control->SetScale(FScale);
    Control->MarkTransient();
    Control->SetTouchMode(Mode);
    Control->SetPosition(LeftSide ? tpLeft : tpRight);
    InsertFront(Control);
  } else
    Control->SetTouchMode(Mode);
}

void TZelmarTouchNavigation::SetTouchInterface(TTouchInterface Value)
{
  if (FTouchInterface == Value)
    return;
  FTouchInterface = Value;
  // Where the second argument is false the mode is ignored.
  switch (Value) {
  case tiNone:
    UpdateTouchController(true, false, ctcmWalking);
    UpdateTouchController(false, false, ctcmWalking);
    break;
  case tiWalk:
    UpdateTouchController(true, false, ctcmWalking);
    UpdateTouchController(false, true, ctcmWalking);
    break;
  case tiWalkRotate:
    UpdateTouchController(true, true, ctcmWalking);
    UpdateTouchController(false, true, ctcmHeadRotation);
    break;
  case tiFlyWalk:
    UpdateTouchController(true, true, ctcmFlyUpdown);
    UpdateTouchController(false, true, ctcmWalking);
    break;
  case tiPan:
    UpdateTouchController(true, false, ctcmWalking);
    UpdateTouchController(false, true, ctcmPanXY);
    break;
  default:
    throw EInternalError("TouchInterface?");
  }
}

void TZelmarTouchNavigation::UpdateAutoTouchInterface()
{
  if (FViewport == nullptr || !FAutoTouchInterface)
    return;
  const TNavigationType T = FViewport->NavigationType();
  // Recorded here and not in Update. While AutoTouchInterface is off, Update may find a difference
  // in frame after frame, and the call ends at the test above.
  FLastSeenNavigationType = T;
  switch (T) {
  case TNavigationType::ntExamine:
  case TNavigationType::ntTurntable:
    SetTouchInterface(FAutoExamineTouchInterface);
    break;
  case TNavigationType::ntWalk:
    SetTouchInterface(FAutoWalkTouchInterface);
    break;
  case TNavigationType::ntFly:
    SetTouchInterface(tiFlyWalk);
    break;
  case TNavigationType::nt2D:
  case TNavigationType::ntNone:
    SetTouchInterface(tiNone);
    break;
  default:
    throw EInternalError(
        "TZelmarTouchNavigation.UpdateAutoTouchInterface not implemented for this NavigationType value");
  }
}

bool TZelmarTouchNavigation::MouseOverTouchGizmo(TZelmarContainer &Container)
{
  // The test goes by class, so levers of another touch navigation in the same container count too.
  for (TZelmarUserInterface *C : Container.Focus())
    if (dynamic_cast<TZelmarTouchControl *>(C) != nullptr)
      return true;
  return false;
}

TTouchSensorInput TZelmarTouchNavigation::SensorInput() const
{
  TTouchSensorInput Input;
  // In tiFlyWalk the left lever writes Y and the right one X and Z, and both write the length 20,
  // so nothing is lost by the overwriting.
  if (FLeftControl != nullptr)
    FLeftControl->AddInput(Input);
  if (FRightControl != nullptr)
    FRightControl->AddInput(Input);
  return Input;
}

void TZelmarTouchNavigation::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarUserInterface::Update(SecondsPassed, HandleInput);
  // Without levers the navigation gets no sensor calls; with centred levers it gets zero
  // directions.
  if (FLeftControl != nullptr || FRightControl != nullptr) {
    const TTouchSensorInput I = SensorInput();
    if (FViewport != nullptr)
      if (TZelmarNavigation *N = FViewport->Navigation()) {
        N->SensorTranslation(I.TranslationX, I.TranslationY, I.TranslationZ, I.TranslationLength,
                             SecondsPassed);
        N->SensorRotation(I.RotationX, I.RotationY, I.RotationZ, I.RotationAngle, SecondsPassed);
      }
  }
  // The navigation type is computed from the viewport's controls on request, so a change is
  // noticed by comparing. Levers exchanged here take part from the next update.
  if (FViewport != nullptr && FViewport->NavigationType() != FLastSeenNavigationType)
    UpdateAutoTouchInterface();
}

void RegisterTouchNavigationComponent()
{
  RegisterSerializableComponent(TZelmarTouchNavigation::StaticClassInfo(), "Touch Navigation");
}

} // namespace zelmar
