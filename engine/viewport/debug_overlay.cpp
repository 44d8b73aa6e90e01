/*
 * Runs an inspector inside the application: a full-size control kept in front, with panels for the
 * component tree, the selection's properties, the log, a frame-time graph and options. The
 * constructor builds the panels and binds the design's controls by name. Events from the log, the
 * profiler and the buttons then change the state, which Update turns into labels, selection and
 * layout. LogLine just queues text under a mutex, and ShowLogLines later makes labels of it.
 * Update has to fit the texts before it lays out the panels that measure them. Panel visibility
 * and opacity pass to the next inspector through globals.
 */
#include "engine/viewport/debug_overlay.h"

#include <algorithm>

#include "engine/base/application_properties.h"
#include "engine/base/format.h"
#include "engine/base/profiler.h"
#include "engine/base/published_properties.h"
#include "engine/base/timers.h"
#include "engine/controls/button.h"
#include "engine/controls/checkbox.h"
#include "engine/controls/label.h"
#include "engine/controls/packed_groups.h"
#include "engine/controls/panels.h"
#include "engine/controls/scroll_view.h"
#include "engine/controls/sliders.h"
#include "engine/controls/ui_font.h"
#include "engine/files/component_json_factory.h"
#include "engine/files/file_monitor.h"
#include "engine/files/persistent_vectors.h"
#include "engine/fonts/abstract_font.h"
#include "engine/gl/drawable_image.h"
#include "engine/gl/primitives_2d.h"
#include "engine/transform/behavior.h"
#include "engine/transform/transform.h"
#include "engine/ui/container.h"
#include "engine/ui/pointer_lock.h"
#include "engine/viewport/debug_overlay_design.h"
#include "engine/viewport/debug_overlay_panels.h"
#include "engine/viewport/viewport.h"

namespace zelmar {

namespace {

// The settings one inspector leaves to the next within the process.
Single GSavedOpacity = 0.9f;
bool GShowProperties = true, GShowLog = true, GShowHierarchy = true, GShowProfiler = true;

std::string Describe(const TComponent *C)
{
  return C->Name() + ": " + C->ClassName();
}

// Visits T, then its behaviors one level deeper, then its children at that same level, depth
// first. A transient transform is skipped with its whole subtree, a transient behavior alone.
void WalkTransform(TZelmarTransform *T, Integer Level,
                   const std::function<void(TComponent *, Integer)> &Visit)
{
  if (T->ComponentStyle().Contains(csTransient))
    return;
  Visit(T, Level);
  for (Integer I = 0; I < T->BehaviorsCount(); ++I)
    if (!T->Behaviors(I)->ComponentStyle().Contains(csTransient))
      Visit(T->Behaviors(I), Level + 1);
  for (Integer I = 0; I < T->Count(); ++I)
    WalkTransform(T->Items(I), Level + 1, Visit);
}

// Visits the control before its children, and for a viewport the transforms of Items() before the
// child controls, at the same level. Skip is the inspector itself, which would otherwise list its
// own panels.
void WalkControl(TZelmarUserInterface *C, Integer Level, const TZelmarInspector *Skip,
                 const std::function<void(TComponent *, Integer)> &Visit)
{
  // Internal (transient) controls, like the levers of a touch navigation, are left out.
  if (C == Skip || C->ComponentStyle().Contains(csTransient))
    return;
  Visit(C, Level);
  if (auto *V = dynamic_cast<TZelmarViewport *>(C))
    WalkTransform(V->Items(), Level + 1, Visit);
  for (Integer I = 0; I < C->ControlsCount(); ++I)
    WalkControl(C->Controls(I), Level + 1, Skip, Visit);
}

// Checks the class as well as the name, so a mismatch between design and code raises at
// construction instead of leaving a null member for later.
template <class T> T *Find(TComponent *Owner, const std::string &Name)
{
  TComponent *C = FindRequiredComponent(*Owner, Name);
  auto *Result = dynamic_cast<T *>(C);
  if (Result == nullptr)
    throw EInternalError("Inspector design: " + Name + " is a " + C->ClassName());
  return Result;
}

/* The control under Position in the subtree of C, children first. */
TZelmarUserInterface *SearchControl(TZelmarUserInterface *C, const TVector2 &Position, bool UseBorder)
{
  if (!C->Exists())
    return nullptr;
  // Inspectors and transient controls met as children are neither returned nor searched.
  const auto Pickable = [](TZelmarUserInterface *Child) {
    return dynamic_cast<TZelmarInspector *>(Child) == nullptr &&
           !Child->ComponentStyle().Contains(csTransient);
  };
  // Two passes over the children: the first tests a child's own rectangle without its border, the
  // second with it. A child whose inner area holds the point thus beats a sibling in front that
  // touches the point just with its border. Within a pass the highest index, the front-most child,
  // is tried first.
  for (const bool ChildBorder : {false, true})
    for (Integer I = C->ControlsCount() - 1; I >= 0; --I) {
      TZelmarUserInterface *Child = C->Controls(I);
      if (Pickable(Child))
        if (TZelmarUserInterface *Found = SearchControl(Child, Position, ChildBorder))
          return Found;
    }
  const TFloatRectangle R = UseBorder ? C->RenderRectWithBorder() : C->RenderRect();
  const bool Inside = Position.X >= R.Left && Position.X <= R.Left + R.Width && Position.Y >= R.Bottom &&
                      Position.Y <= R.Bottom + R.Height;
  // A control that refuses hover selection gives null, so the caller goes on to what lies behind
  // it.
  return Inside && C->EditorSelectOnHover() ? C : nullptr;
}

TZelmarUserInterface *CreateInspector(TComponent *Owner)
{
  return new TZelmarInspector(Owner);
}

} // namespace

TZelmarInspector::TZelmarInspector(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  SetFullSize(true);
  SetKeepInFront(true);

  // The design's components get an owner of their own, owned in turn by the inspector, so that
  // DesignComponent can look names up there apart from the controls created below.
  FDesignOwner = new TComponent(this);
  FDesignRoot =
      dynamic_cast<TZelmarUserInterface *>(ComponentLoadFromString(InspectorDesign(), FDesignOwner));
  if (FDesignRoot == nullptr)
    throw EInternalError("Inspector design: the root is not a UI control");
  InsertFront(FDesignRoot);
  TComponent *O = FDesignOwner;
  // These names are the link to the design: a component renamed there or given another class must
  // be changed here too, or the constructor raises.
  FCheckboxUiBatching = Find<TZelmarCheckbox>(O, "CheckboxUiBatching");
  FRectOptions = Find<TZelmarRectangleControl>(O, "RectOptions");
  FRectLog = Find<TZelmarRectangleControl>(O, "RectLog");
  FRectProfiler = Find<TZelmarRectangleControl>(O, "RectProfiler");
  FButtonHierarchyShow = Find<TZelmarButton>(O, "ButtonHierarchyShow");
  FButtonLogShow = Find<TZelmarButton>(O, "ButtonLogShow");
  FButtonLogHide = Find<TZelmarButton>(O, "ButtonLogHide");
  FButtonPropertiesShow = Find<TZelmarButton>(O, "ButtonPropertiesShow");
  FButtonProfilerShow = Find<TZelmarButton>(O, "ButtonProfilerShow");
  FButtonProfilerHide = Find<TZelmarButton>(O, "ButtonProfilerHide");
  FHorizontalGroupShow = Find<TZelmarHorizontalGroup>(O, "HorizontalGroupShow");
  FHorizontalGroupShow2 = Find<TZelmarHorizontalGroup>(O, "HorizontalGroupShow2");
  FVerticalGroupShow = Find<TZelmarVerticalGroup>(O, "VerticalGroupShow");
  FVerticalGroupAutoSelect = Find<TZelmarVerticalGroup>(O, "VerticalGroupAutoSelect");
  FOptionsGroup = Find<TZelmarVerticalGroup>(O, "VerticalGroup5");
  FProfilerLegend = Find<TZelmarVerticalGroup>(O, "ProfilerLegend");
  FScrollLogs = Find<TZelmarScrollView>(O, "ScrollLogs");
  FLogsVerticalGroup = Find<TZelmarVerticalGroup>(O, "LogsVerticalGroup");
  FLabelEarlierLogsRemoved = Find<TZelmarLabel>(O, "LabelEarlierLogsRemoved");
  FLabelLogHeader = Find<TZelmarLabel>(O, "LabelLogHeader");
  FLabelInspectorHelp = Find<TZelmarLabel>(O, "LabelInspectorHelp");
  FSliderOpacity = Find<TZelmarFloatSlider>(O, "SliderOpacity");
  FLabelOpacity = Find<TZelmarLabel>(O, "LabelOpacity");
  FButtonLogClear = Find<TZelmarButton>(O, "ButtonLogClear");
  FCheckboxLogAutoScroll = Find<TZelmarCheckbox>(O, "CheckboxLogAutoScroll");
  FLabelProfilerHeader = Find<TZelmarLabel>(O, "LabelProfilerHeader");
  FCheckboxProfilerDetailsInLog = Find<TZelmarCheckbox>(O, "CheckboxProfilerDetailsInLog");
  FCheckboxProfilerMore = Find<TZelmarCheckbox>(O, "CheckboxProfilerMore");
  FCheckboxFileMonitorEnabled = Find<TZelmarCheckbox>(O, "CheckboxFileMonitorEnabled");
  FProfilerGraph = Find<TZelmarUserInterface>(O, "ProfilerGraph");
  FRectStatsMore = Find<TZelmarRectangleControl>(O, "RectStatsMore");
  FLabelStatsMore = Find<TZelmarLabel>(O, "LabelStatsMore");
  FButtonAutoSelectNothing = Find<TZelmarButton>(O, "ButtonAutoSelectNothing");
  FButtonAutoSelectUi = Find<TZelmarButton>(O, "ButtonAutoSelectUi");
  FButtonAutoSelectTransform = Find<TZelmarButton>(O, "ButtonAutoSelectTransform");
  FSafeBorderContainer = Find<TZelmarUserInterface>(O, "SafeBorderContainer");
  FHeaderProfiler = Find<TZelmarRectangleControl>(O, "HeaderProfiler");
  FHeaderProfiler2ndRow = Find<TZelmarRectangleControl>(O, "HeaderProfiler2ndRow");

  FHierarchyRect = new TZelmarComponentsHierarchy(this);
  FPropertiesRect = new TZelmarComponentProperties(this);
  // These two panels are not part of the design and are placed in front of it. The fractions are a
  // starting size; UpdatePanelRooms replaces them with fixed sizes.
  for (TZelmarUserInterface *Panel : {static_cast<TZelmarUserInterface *>(FHierarchyRect),
                                      static_cast<TZelmarUserInterface *>(FPropertiesRect)}) {
    Panel->SetFullSize(false);
    Panel->SetWidthFraction(0.25f);
    Panel->SetHeightFraction(0.75f);
    Panel->AnchorVertical(vpTop, 0);
    Panel->Border().SetAllSides(10);
    InsertFront(Panel);
  }
  FPropertiesRect->AnchorHorizontal(hpRight, 0);
  FHierarchyRect->SetListContainerControls(true);
  FHierarchyRect->OnSelect = TNotifyEvent::Method<&TZelmarInspector::HierarchySelect>(this);
  FButtonHierarchyHide = FHierarchyRect->HideButton();
  FButtonPropertiesHide = FPropertiesRect->HideButton();
  UseFallbackThemeAndFont(FDesignRoot);
  UseFallbackThemeAndFont(FHierarchyRect);
  UseFallbackThemeAndFont(FPropertiesRect);

  FCheckboxFileMonitorEnabled->SetExists(FileMonitor().PossiblyEnabled());
  FCheckboxFileMonitorEnabled->SetChecked(FileMonitor().Enabled());

  FCheckboxUiBatching->OnChange = TNotifyEvent::Method<&TZelmarInspector::ChangeUiBatching>(this);
  FButtonHierarchyShow->OnClick = TNotifyEvent::Method<&TZelmarInspector::ClickHierarchyShow>(this);
  FButtonHierarchyHide->OnClick = TNotifyEvent::Method<&TZelmarInspector::ClickHierarchyShow>(this);
  FButtonPropertiesShow->OnClick = TNotifyEvent::Method<&TZelmarInspector::ClickPropertiesShow>(this);
  FButtonPropertiesHide->OnClick = TNotifyEvent::Method<&TZelmarInspector::ClickPropertiesShow>(this);
  FButtonLogShow->OnClick = TNotifyEvent::Method<&TZelmarInspector::ClickLogShow>(this);
  FButtonLogHide->OnClick = TNotifyEvent::Method<&TZelmarInspector::ClickLogHide>(this);
  FButtonProfilerShow->OnClick = TNotifyEvent::Method<&TZelmarInspector::ClickProfilerShow>(this);
  FButtonProfilerHide->OnClick = TNotifyEvent::Method<&TZelmarInspector::ClickProfilerHide>(this);
  FButtonLogClear->OnClick = TNotifyEvent::Method<&TZelmarInspector::ClickLogClear>(this);
  FCheckboxProfilerDetailsInLog->OnChange =
      TNotifyEvent::Method<&TZelmarInspector::ChangeProfilerDetailsInLog>(this);
  FCheckboxProfilerMore->OnChange = TNotifyEvent::Method<&TZelmarInspector::ChangeProfilerMore>(this);
  FCheckboxFileMonitorEnabled->OnChange = TNotifyEvent::Method<&TZelmarInspector::ChangeFileMonitor>(this);
  FProfilerGraph->OnRender = TUiNotifyEvent::Method<&TZelmarInspector::RenderProfilerGraph>(this);
  FButtonAutoSelectNothing->OnClick = TNotifyEvent::Method<&TZelmarInspector::ClickAutoSelectNothing>(this);
  FButtonAutoSelectUi->OnClick = TNotifyEvent::Method<&TZelmarInspector::ClickAutoSelectUi>(this);
  FButtonAutoSelectTransform->OnClick =
      TNotifyEvent::Method<&TZelmarInspector::ClickAutoSelectTransform>(this);
  FSliderOpacity->OnChange = TNotifyEvent::Method<&TZelmarInspector::ChangeOpacity>(this);

  FPropertiesRect->SetExists(GShowProperties);
  FRectLog->SetExists(GShowLog);
  FHierarchyRect->SetExists(GShowHierarchy);
  FRectProfiler->SetExists(GShowProfiler);
  FRectStatsMore->SetExists(FRectProfiler->Exists() && FCheckboxProfilerMore->Checked());
  SynchronizeShowButtons();

  SetOpacity(GSavedOpacity);
  FSliderOpacity->SetValue(GSavedOpacity);

  // Connected late, after the members that display the log are set. The destructor has to
  // disconnect it, because the application's event list outlives the inspector.
  ApplicationProperties().OnLog().Add(TLogEvent::Method<&TZelmarInspector::LogLine>(this));
  FLabelLogHeader->SetCaption(Format("Log (%d)", {FLogCount}));
  FCheckboxLogAutoScroll->SetChecked(true);

  FrameProfiler().SetEnabled(FRectProfiler->Exists());
  FrameProfiler().SetOnSummaryAvailable(TNotifyEvent::Method<&TZelmarInspector::ProfilerSummary>(this));
  FCheckboxProfilerDetailsInLog->SetChecked(FrameProfiler().LogSummary());
  UpdateAutoSelectButtons();
}

TZelmarInspector::~TZelmarInspector()
{
  // The log event goes first, so that no new line is delivered while the rest is torn down.
  ApplicationProperties().OnLog().Remove(TLogEvent::Method<&TZelmarInspector::LogLine>(this));
  // Withdraws the free notification from the selected component, which would otherwise still refer
  // to this object.
  SetSelectedComponent(nullptr);
  if (FOpacity >= 0)
    GSavedOpacity = FOpacity;
  GShowProperties = FPropertiesRect == nullptr || FPropertiesRect->Exists();
  GShowLog = FRectLog == nullptr || FRectLog->Exists();
  GShowHierarchy = FHierarchyRect == nullptr || FHierarchyRect->Exists();
  GShowProfiler = FRectProfiler == nullptr || FRectProfiler->Exists();
  FrameProfiler().SetOnSummaryAvailable(nullptr);
  FrameProfiler().SetEnabled(false);
}

TComponent *TZelmarInspector::DesignComponent(const std::string &Name) const
{
  return FindRequiredComponent(*FDesignOwner, Name);
}

// Log -----------------------------------------------------------------------------------

void TZelmarInspector::LogLine(const std::string &Message)
{
  // Trailing line breaks would add empty rows to the label, so they are cut; breaks inside the
  // message stay.
  std::string Line = Message;
  while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r'))
    Line.pop_back();
  // The lock covers both lists and the guard, so a message may come from a thread other than the
  // one that updates the controls. For the same reason no control is touched here.
  std::lock_guard<std::mutex> Lock(FLogMutex);
  if (FLogGuard)
    return; // a line logged while a line is being added
  // FLog is the history that LogLines returns and keeps the newest MaxLogLines lines; FPendingLog
  // holds what ShowLogLines has still to show.
  FLog.push_back(Line);
  FPendingLog.push_back(std::move(Line));
  if (FLog.size() > MaxLogLines)
    FLog.erase(FLog.begin(), FLog.begin() + static_cast<std::ptrdiff_t>(FLog.size() - MaxLogLines));
}

std::vector<std::string> TZelmarInspector::LogLines() const
{
  std::lock_guard<std::mutex> Lock(FLogMutex);
  return FLog;
}

void TZelmarInspector::AddLogLabel(const std::string &Message)
{
  // Makes room before adding, so the group stays at MaxLogChildren children at most, the notice
  // included.
  if (FLogsVerticalGroup->ControlsCount() >= MaxLogChildren) {
    // Child 0 is the notice; child 1 the oldest line.
    delete FLogsVerticalGroup->Controls(1);
    FLabelEarlierLogsRemoved->SetExists(true);
  }
  auto *Label = new TZelmarLabel(this);
  UseFallbackThemeAndFont(Label);
  Label->SetCaption(Message);
  Label->SetCulling(true);
  FLogsVerticalGroup->InsertFront(Label);
  // Counts the lines since the last ClearLog, including those whose labels were dropped above, so
  // the header can show a number higher than the number of labels.
  ++FLogCount;
  FLabelLogHeader->SetCaption(Format("Log (%d)", {FLogCount}));
}

void TZelmarInspector::ShowLogLines()
{
  std::vector<std::string> Lines;
  {
    std::lock_guard<std::mutex> Lock(FLogMutex);
    // The swap takes the whole batch in one short lock. The lock is released while labels are
    // made, because making one may itself log, and LogLine would then lock the same non-recursive
    // mutex on the same thread. The guard drops such lines, so they do not produce further labels
    // without end.
    Lines.swap(FPendingLog);
    FLogGuard = true;
  }
  for (const std::string &Line : Lines)
    AddLogLabel(Line);
  {
    std::lock_guard<std::mutex> Lock(FLogMutex);
    FLogGuard = false;
  }
  // Done after the labels are in. With no new lines the user's own scroll position is kept.
  if (!Lines.empty() && FCheckboxLogAutoScroll->Checked())
    FScrollLogs->SetScroll(FScrollLogs->ScrollMax());
}

void TZelmarInspector::ClearLog()
{
  {
    std::lock_guard<std::mutex> Lock(FLogMutex);
    // Lines still waiting to be shown are dropped too, or the next Update would bring them back
    // after the clear.
    FPendingLog.clear();
  }
  FLogCount = 0;
  FLabelLogHeader->SetCaption(Format("Log (%d)", {FLogCount}));
  // The notice stays the group's first child (hidden); the line labels go.
  while (FLogsVerticalGroup->ControlsCount() > 1)
    delete FLogsVerticalGroup->Controls(FLogsVerticalGroup->ControlsCount() - 1);
  FLabelEarlierLogsRemoved->SetExists(false);
}

// Panels and options ------------------------------------------------------------------

bool TZelmarInspector::PanelShown(const std::string &Panel) const
{
  if (Panel == "Hierarchy")
    return FHierarchyRect->Exists();
  if (Panel == "Properties")
    return FPropertiesRect->Exists();
  if (Panel == "Log")
    return FRectLog->Exists();
  if (Panel == "Profiler")
    return FRectProfiler->Exists();
  throw EInternalError("Inspector has no panel " + Panel);
}

void TZelmarInspector::SetPanelShown(const std::string &Panel, bool Value)
{
  if (Panel == "Hierarchy")
    FHierarchyRect->SetExists(Value);
  else if (Panel == "Properties")
    FPropertiesRect->SetExists(Value);
  else if (Panel == "Log")
    FRectLog->SetExists(Value);
  else if (Panel == "Profiler") {
    FRectProfiler->SetExists(Value);
    FRectStatsMore->SetExists(Value && FCheckboxProfilerMore->Checked());
  } else
    throw EInternalError("Inspector has no panel " + Panel);
  SynchronizeShowButtons();
}

// A show button exists while its panel does not, and a group exists while at least one button in
// it does. With just the log hidden, FButtonLogShow, FHorizontalGroupShow2 and FVerticalGroupShow
// exist and FHorizontalGroupShow does not. The buttons are set first because the groups read them.
void TZelmarInspector::SynchronizeShowButtons()
{
  FButtonLogShow->SetExists(!FRectLog->Exists());
  FButtonPropertiesShow->SetExists(!FPropertiesRect->Exists());
  FButtonHierarchyShow->SetExists(!FHierarchyRect->Exists());
  FButtonProfilerShow->SetExists(!FRectProfiler->Exists());
  FHorizontalGroupShow->SetExists(FButtonHierarchyShow->Exists() || FButtonPropertiesShow->Exists());
  FHorizontalGroupShow2->SetExists(FButtonLogShow->Exists() || FButtonProfilerShow->Exists());
  FVerticalGroupShow->SetExists(FHorizontalGroupShow->Exists() || FHorizontalGroupShow2->Exists());
}

void TZelmarInspector::ClickHierarchyShow(TObject *Sender)
{
  // One handler serves both buttons: the show button as Sender gives true, the hide button gives
  // false.
  SetPanelShown("Hierarchy", Sender == FButtonHierarchyShow);
}

void TZelmarInspector::ClickPropertiesShow(TObject *Sender)
{
  SetPanelShown("Properties", Sender == FButtonPropertiesShow);
}

void TZelmarInspector::ClickLogShow(TObject *)
{
  SetPanelShown("Log", true);
}

void TZelmarInspector::ClickLogHide(TObject *)
{
  SetPanelShown("Log", false);
}

void TZelmarInspector::ClickProfilerShow(TObject *)
{
  SetPanelShown("Profiler", true);
}

void TZelmarInspector::ClickProfilerHide(TObject *)
{
  SetPanelShown("Profiler", false);
}

void TZelmarInspector::ClickLogClear(TObject *)
{
  ClearLog();
}

// Changes just the alpha of the three background rectangles and keeps their colours. The early
// return on an equal value ends the round trip with the slider.
void TZelmarInspector::SetOpacity(Single Value)
{
  if (FOpacity == Value)
    return;
  FOpacity = Value;
  for (TZelmarRectangleControl *R : {FRectOptions, FRectLog, FRectProfiler}) {
    TVector4 C = R->Color();
    C.W = Value;
    R->SetColor(C);
  }
}

void TZelmarInspector::ChangeOpacity(TObject *)
{
  SetOpacity(FSliderOpacity->Value());
}

// 0 selects nothing, 1 the control under the mouse and 2 the transform under it; Update acts on
// the value.
void TZelmarInspector::SetAutoSelect(Integer Value)
{
  FAutoSelect = Value;
  UpdateAutoSelectButtons();
}

void TZelmarInspector::UpdateAutoSelectButtons()
{
  FButtonAutoSelectNothing->SetPressed(FAutoSelect == 0);
  FButtonAutoSelectUi->SetPressed(FAutoSelect == 1);
  FButtonAutoSelectTransform->SetPressed(FAutoSelect == 2);
}

void TZelmarInspector::ClickAutoSelectNothing(TObject *)
{
  SetAutoSelect(0);
}

void TZelmarInspector::ClickAutoSelectUi(TObject *)
{
  SetAutoSelect(1);
}

void TZelmarInspector::ClickAutoSelectTransform(TObject *)
{
  SetAutoSelect(2);
}

void TZelmarInspector::ChangeUiBatching(TObject *)
{
  if (Container() != nullptr)
    Container()->SetUserInterfaceBatching(FCheckboxUiBatching->Checked());
}

void TZelmarInspector::ChangeProfilerDetailsInLog(TObject *)
{
  FrameProfiler().SetLogSummary(FCheckboxProfilerDetailsInLog->Checked());
}

void TZelmarInspector::ChangeProfilerMore(TObject *)
{
  FRectStatsMore->SetExists(FRectProfiler->Exists() && FCheckboxProfilerMore->Checked());
}

void TZelmarInspector::ChangeFileMonitor(TObject *)
{
  FileMonitor().SetEnabled(FCheckboxFileMonitorEnabled->Checked());
}

void TZelmarInspector::SetContainer(TZelmarContainer *Value)
{
  TZelmarUserInterface::SetContainer(Value);
  // The checkbox is null if a container is set before the constructor has found it. The
  // container's value wins over the state the checkbox had.
  if (Value != nullptr && FCheckboxUiBatching != nullptr)
    FCheckboxUiBatching->SetChecked(Value->UserInterfaceBatching());
}

bool TZelmarInspector::PreviewPress(const TInputPressRelease &Event)
{
  if (Event.IsKey(keyEscape) && Container() != nullptr) {
    // Freed after this event; hidden at once, so that the next key goes past it.
    SetExists(false);
    // A direct delete would destroy the object whose method is still running.
    ApplicationProperties().FreeDelayed(this);
    return true;
  }
  return TZelmarUserInterface::PreviewPress(Event);
}

bool TZelmarInspector::Press(const TInputPressRelease &Event)
{
  // The base goes first, so F9 changes the mode just when nothing there has used the key. The mode
  // runs 0, 1, 2 and back to 0, since (2 + 1) % 3 is 0.
  if (TZelmarUserInterface::Press(Event))
    return true;
  if (Event.IsKey(keyF9)) {
    SetAutoSelect((FAutoSelect + 1) % 3);
    return true;
  }
  return false;
}

void TZelmarInspector::Resize()
{
  TZelmarUserInterface::Resize();
  // A new size can change how far the log scrolls, so the end is brought into view again. The null
  // test covers a call before the checkbox is bound.
  if (FCheckboxLogAutoScroll != nullptr && FCheckboxLogAutoScroll->Checked())
    FScrollLogs->SetScroll(FScrollLogs->ScrollMax());
}

// Profiler --------------------------------------------------------------------------------

void TZelmarInspector::ProfilerSummary(TObject *)
{
  if (Container() == nullptr)
    return;
  TZelmarFrameProfiler &P = FrameProfiler();
  const double T = P.FrameTime();
  // Written as a negation so that NaN is refused along with zero and negative times; the shares
  // below divide by T.
  if (!(T > 0))
    return;
  // Physics counts as part of the update and swap as part of the render, so they are subtracted to
  // give shares that can be stacked. A frame of 20 ms with update 4, physics 1, render 10 and swap
  // 2 gives 0.15, 0.05, 0.4 and 0.1. The frame rate goes in as a fifth value, not as a share.
  const double Update = P.MetricTime(fmUpdate), Physics = P.MetricTime(fmUpdatePhysics),
               Render = P.MetricTime(fmRender), Swap = P.MetricTime(fmRenderSwapFlush);
  AddProfilerSample({Single((Update - Physics) / T), Single(Physics / T), Single((Render - Swap) / T),
                     Single(Swap / T), Single(Container()->Fps().RealFps())});
}

void TZelmarInspector::AddProfilerSample(const TProfilerSample &Sample)
{
  // A ring buffer: FSampleWrite is the next slot to fill, FSampleOldest the first one to read.
  // When they meet in a filled buffer, the write replaces the oldest sample, so the oldest index
  // moves on. With four slots and both indexes at 0, the next sample goes to slot 0 and both
  // become 1.
  FSamples[static_cast<size_t>(FSampleWrite)] = Sample;
  if (FSamplesExist && FSampleWrite == FSampleOldest)
    FSampleOldest = (FSampleOldest + 1) % ProfilerSampleCount;
  FSampleWrite = (FSampleWrite + 1) % ProfilerSampleCount;
  // Equal indexes would mean either empty or full; this flag tells the two apart.
  FSamplesExist = true;
}

std::vector<TZelmarInspector::TProfilerSample> TZelmarInspector::ProfilerSamples() const
{
  std::vector<TProfilerSample> Result;
  if (!FSamplesExist)
    return Result;
  // With four slots, oldest 0 and write 3 give 3 samples; oldest 1 and write 1 give 1 - 1 + 4 = 4,
  // a full buffer.
  const Integer N = FSampleOldest < FSampleWrite ? FSampleWrite - FSampleOldest
                                                 : FSampleWrite - FSampleOldest + ProfilerSampleCount;
  for (Integer K = 0; K < N; ++K)
    Result.push_back(FSamples[static_cast<size_t>((FSampleOldest + K) % ProfilerSampleCount)]);
  return Result;
}

void TZelmarInspector::RenderProfilerGraph(TZelmarUserInterface *)
{
  const std::vector<TProfilerSample> Samples = ProfilerSamples();
  if (Samples.size() < 2)
    return;
  const TFloatRectangle R = FProfilerGraph->RenderRect();
  // The horizontal step depends on the buffer size, not on the number of samples, so a partly
  // filled buffer takes up just the left part of the graph.
  const auto X = [&](size_t K) { return R.Left + R.Width * Single(K) / Single(ProfilerSampleCount - 1); };
  const auto Y = [&](Single V) { return R.Bottom + R.Height * V; };
  // Cumulative heights: layer 0 (update) on top of physics, render and swap.
  const auto Height = [&](size_t K, int Layer) {
    // Adds the shares from the last layer up to this one: 0.15, 0.05, 0.4 and 0.1 give the heights
    // 0.7, 0.55, 0.5 and 0.1 for layers 0 to 3.
    const TProfilerSample &S = Samples[K];
    Single H = 0;
    for (int I = 3; I >= Layer; --I)
      H += S[static_cast<size_t>(I)];
    return H;
  };
  const TVector4 Colors[4] = {{1, 1, 0, 1}, {0.48f, 0.48f, 0, 1}, {0.4f, 0.4f, 1, 1}, {0.69f, 0.69f, 1, 1}};
  std::vector<TVector2> Points;
  // The tallest layer is drawn first and later, lower ones cover its bottom part, so what stays
  // visible of a colour is that layer's own share. In the reverse order layer 0 would hide the
  // rest.
  for (int Layer = 0; Layer < 4; ++Layer) {
    Points.clear();
    // Two neighbouring samples give a shape from the bottom edge up to their two heights, split
    // into two triangles.
    for (size_t K = 0; K + 1 < Samples.size(); ++K) {
      const Single X0 = X(K), X1 = X(K + 1), Y0 = Y(Height(K, Layer)), Y1 = Y(Height(K + 1, Layer));
      Points.insert(Points.end(), {TVector2(X0, R.Bottom), TVector2(X1, R.Bottom), TVector2(X1, Y1),
                                   TVector2(X0, R.Bottom), TVector2(X1, Y1), TVector2(X0, Y0)});
    }
    DrawPrimitive2D(pmTriangles, Points, Colors[Layer]);
  }
  Points.clear();
  // The frame rate has a scale of its own: 60 frames per second lie at half height, 120 and more
  // at the top edge.
  for (size_t K = 0; K < Samples.size(); ++K)
    Points.emplace_back(X(K), Y(std::clamp(Samples[K][4] * 0.5f / 60, 0.0f, 1.0f)));
  DrawPrimitive2D(pmLineStrip, Points, TVector4(0, 0.7f, 0, 1));
}

void TZelmarInspector::FitProfilerHeader(const std::string &Fps)
{
  // The header's text never runs under its close button: a shorter text when the panel
  // is narrow, cut with "..." when even that is too long.
  const std::string Full = "Profiler | Current FPS: " + Fps;
  TZelmarAbstractFont *Font = FLabelProfilerHeader->Font();
  if (Font == nullptr) {
    FLabelProfilerHeader->SetCaption(Full);
    return;
  }
  // The room for text is the header without its border, less the close button, the label's own
  // borders and a gap of 5. AllSides counts twice because it applies on the left and on the right.
  const Single Room = FHeaderProfiler->EffectiveWidthWithoutBorder() - FButtonProfilerHide->EffectiveWidth() -
                      (2 * FLabelProfilerHeader->Border().AllSides() + FLabelProfilerHeader->Border().Left() +
                       FLabelProfilerHeader->Border().Right()) -
                      5;
  const std::string Caption =
      Font->TextWidth(Full) <= Room ? Full : FitTextToWidth(*Font, "FPS: " + Fps, Room);
  // Update calls this each time it runs, so the caption is written just when it changes.
  if (FLabelProfilerHeader->Caption() != Caption)
    FLabelProfilerHeader->SetCaption(Caption);
}

void TZelmarInspector::UpdateOpacityRow()
{
  // The value beside the slider, never under its thumb; the slider takes the rest of the row.
  const std::string Caption = FormatWithDot("Opacity: %.2f", {FSliderOpacity->Value()});
  if (FLabelOpacity->Caption() != Caption)
    FLabelOpacity->SetCaption(Caption);
  TZelmarUserInterface *Row = FSliderOpacity->Parent();
  TZelmarUserInterface *Column = Row != nullptr ? Row->Parent() : nullptr;
  if (Column != nullptr) {
    // The column's width less the value label and a gap of 5, but at least 40: with a label of 90,
    // a column of 300 gives 205 and a column of 100 gives 40.
    const Single Width =
        std::max(40.0f, Column->EffectiveWidthWithoutBorder() - FLabelOpacity->EffectiveWidth() - 5);
    if (FSliderOpacity->Width() != Width)
      FSliderOpacity->SetWidth(Width);
  }
}

void TZelmarInspector::UpdateProfilerHeaderRows()
{
  // The checkboxes' widths are subtracted whichever row they are in. The choice thus does not
  // depend on where they are now, and the header does not flip between one and two rows from frame
  // to frame.
  const Single Room = FHeaderProfiler->EffectiveWidth() - FCheckboxProfilerMore->EffectiveWidth() -
                      FCheckboxProfilerDetailsInLog->EffectiveWidth() - FButtonProfilerHide->EffectiveWidth();
  const bool TwoRows = FLabelProfilerHeader->EffectiveWidth() > Room;
  if (TwoRows == FHeaderProfiler2ndRow->Exists())
    return;
  FHeaderProfiler2ndRow->SetExists(TwoRows);
  TZelmarUserInterface *From = TwoRows ? FHeaderProfiler : FHeaderProfiler2ndRow;
  TZelmarUserInterface *To = TwoRows ? FHeaderProfiler2ndRow : FHeaderProfiler;
  // The panel's height follows in UpdatePanelRooms.
  FProfilerGraph->Border().SetTop(FHeaderProfiler->EffectiveHeight() +
                                  (TwoRows ? FHeaderProfiler2ndRow->EffectiveHeight() : 0));
  // The checkboxes leave one row before they enter the other, in the same order both ways, so
  // their places relative to each other are kept.
  for (TZelmarCheckbox *Checkbox : {FCheckboxProfilerMore, FCheckboxProfilerDetailsInLog}) {
    From->RemoveControl(Checkbox);
    To->InsertFront(Checkbox);
  }
}

void TZelmarInspector::UpdatePanelRooms()
{
  TZelmarUserInterface *Room = FRectOptions->Parent();
  if (Room == nullptr)
    return;
  const Single RoomWidth = Room->EffectiveWidthWithoutBorder(),
               RoomHeight = Room->EffectiveHeightWithoutBorder();
  // A negative width leaves the width alone, which the profiler panel uses. A non-zero fraction is
  // cleared so that the fixed size is the one that counts. The setters are called just when a
  // value differs, since this runs in each Update.
  const auto SetSize = [](TZelmarUserInterface &Control, Single Width, Single Height) {
    if (Width >= 0) {
      if (Control.WidthFraction() != 0)
        Control.SetWidthFraction(0);
      if (Control.Width() != Width)
        Control.SetWidth(Width);
    }
    if (Control.HeightFraction() != 0)
      Control.SetHeightFraction(0);
    if (Control.Height() != Height)
      Control.SetHeight(Height);
  };

  // Options: the widest row (the opacity row needs its value and the slider's least width),
  // the rows' height below the header.
  Single RowsWidth = FLabelOpacity->EffectiveWidth() + 5 + 40;
  for (TZelmarUserInterface *Row : {static_cast<TZelmarUserInterface *>(FLabelInspectorHelp),
                                    static_cast<TZelmarUserInterface *>(FVerticalGroupAutoSelect),
                                    static_cast<TZelmarUserInterface *>(FVerticalGroupShow),
                                    static_cast<TZelmarUserInterface *>(FCheckboxFileMonitorEnabled)})
    if (Row->Exists())
      RowsWidth = std::max(RowsWidth, Row->EffectiveWidth());
  // The content height is read below, so a pending arrangement of the group has to be done first.
  FOptionsGroup->ArrangeIfNeeded();
  const TBorder &GroupBorder = FOptionsGroup->Border(), &OptionsBorder = FRectOptions->Border();
  // At least a quarter of the room, more if the rows need it, but no more than the room. In a room
  // of 800, rows and borders of 270 give 270, and the log gets 530.
  const Single OptionsWidth =
      std::min(RoomWidth, std::max(0.25f * RoomWidth,
                                   RowsWidth + GroupBorder.TotalWidth() + OptionsBorder.TotalWidth()));
  const Single OptionsHeight = std::min(
      RoomHeight, std::max(0.25f * RoomHeight, FOptionsGroup->ContentHeight() + GroupBorder.TotalHeight() +
                                                   OptionsBorder.TotalHeight()));
  SetSize(*FRectOptions, OptionsWidth, OptionsHeight);
  // The log beside it takes the rest of the width; both make the bottom band.
  SetSize(*FRectLog, std::max(0.0f, RoomWidth - OptionsWidth), OptionsHeight);
  // The hierarchy and properties panels (outside the safe border) stop above the band;
  // a quarter of the width each, but never so narrow that names and values are cut at
  // 800 x 600 (nor more than half of the width).
  const Single Above = std::max(0.0f, EffectiveHeight() - OptionsHeight - Room->Border().TotalBottom());
  // Where they would then reach under the profiler (the middle half at the top), they
  // start below it.
  const Single SideWidth = std::min(0.5f * EffectiveWidth(), std::max(0.25f * EffectiveWidth(), 300.0f));
  // Panels of a quarter of the width fit beside the profiler and need no shift. At a width of 800
  // they are 300 wide, more than 200, and start below it; at 1600 they are 400, exactly a quarter,
  // and start at the top.
  const Single Below = FRectProfiler->Exists() && SideWidth > 0.25f * EffectiveWidth()
                           ? FRectProfiler->EffectiveHeight() - FRectProfiler->Border().TotalBottom()
                           : 0.0f;
  for (TZelmarUserInterface *Panel : {static_cast<TZelmarUserInterface *>(FHierarchyRect),
                                      static_cast<TZelmarUserInterface *>(FPropertiesRect)}) {
    // With a height of 600, options of 200, no bottom border and a profiler reaching down 150,
    // Above is 400; that is less than 450, and less the 150 the panel gets 250.
    SetSize(*Panel, SideWidth, std::max(0.0f, std::min(0.75f * EffectiveHeight(), Above) - Below));
    if (Panel->Translation().Y != -Below)
      Panel->AnchorVertical(vpTop, -Below);
  }

  // Profiler: its share of the height, or more when the legend needs it below the headers.
  const Single Headers = FProfilerGraph->Border().TotalTop();
  // For a room of 600, a border of 10 and a header of 30 the share leaves 90 - 40 = 50, but a
  // legend of 60 needs 70 and wins. With a graph top border of 30 the panel becomes 10 + 30 + 70 =
  // 110 high.
  const Single Graph = std::max(0.15f * RoomHeight - FRectProfiler->Border().TotalHeight() -
                                    FHeaderProfiler->EffectiveHeight(),
                                FProfilerLegend->EffectiveHeight() + 10);
  SetSize(*FRectProfiler, -1, FRectProfiler->Border().TotalHeight() + Headers + Graph);
}

void TZelmarInspector::UpdateStatsMore()
{
  std::string Text = "TDrawableImage.Statistics: " + TDrawableImage::Statistics().ToString();
  // The viewport of the selection, else the one under the mouse.
  TZelmarViewport *V = nullptr;
  // A behavior stands for the transform it is attached to; from a transform, the viewport is found
  // as the owner of its world.
  TComponent *C = FSelectedComponent;
  if (auto *B = dynamic_cast<TZelmarBehavior *>(C))
    C = B->Parent();
  if (auto *Control = dynamic_cast<TZelmarUserInterface *>(C))
    V = dynamic_cast<TZelmarViewport *>(Control) != nullptr
            ? dynamic_cast<TZelmarViewport *>(Control)
            : dynamic_cast<TZelmarViewport *>(Control->Parent());
  else if (auto *T = dynamic_cast<TZelmarTransform *>(C); T != nullptr && T->World() != nullptr)
    V = dynamic_cast<TZelmarViewport *>(T->World()->Owner());
  if (V == nullptr && Container() != nullptr) {
    TZelmarUserInterface *Under = ControlUnder(Container()->MousePosition());
    V = dynamic_cast<TZelmarViewport *>(Under);
    // A control lying directly in a viewport counts for that viewport, so one level up is tried
    // too.
    if (V == nullptr && Under != nullptr)
      V = dynamic_cast<TZelmarViewport *>(Under->Parent());
  }
  if (V != nullptr)
    Text += "\nViewport \"" + V->Name() + "\":\n" + V->Statistics().ToString();
  FLabelStatsMore->SetCaption(Text);
}

// Selection -------------------------------------------------------------------------------

TZelmarUserInterface *TZelmarInspector::ControlUnder(const TVector2 &Position) const
{
  TZelmarContainer *C = Container();
  if (C == nullptr)
    return nullptr;
  // Goes from the front backwards, so the control on top wins. The inspector has to be passed over
  // here, because SearchControl leaves out inspectors among children but not the control it is
  // given.
  for (Integer I = C->Controls().Count() - 1; I >= 0; --I) {
    TZelmarUserInterface *Control = C->Controls()[I];
    if (Control == this)
      continue;
    if (TZelmarUserInterface *Found = SearchControl(Control, Position, true))
      return Found;
  }
  return nullptr;
}

// The control found must be the viewport itself: another control lying over it gives null, so no
// transform is picked through that control.
TComponent *TZelmarInspector::TransformUnder(const TVector2 &Position) const
{
  auto *V = dynamic_cast<TZelmarViewport *>(ControlUnder(Position));
  if (V == nullptr)
    return nullptr;
  return V->TransformUnder(Position, true);
}

void TZelmarInspector::Walk(const std::function<void(TComponent *, Integer)> &Visit) const
{
  TZelmarContainer *C = Container();
  if (C == nullptr)
    return;
  for (Integer I = 0; I < C->Controls().Count(); ++I)
    WalkControl(C->Controls()[I], 0, this, Visit);
}

std::vector<std::string> TZelmarInspector::HierarchyLines() const
{
  std::vector<std::string> Result;
  Walk([&](TComponent *C, Integer Level) {
    Result.push_back(std::string(static_cast<size_t>(Level) * 2, ' ') + Describe(C));
  });
  return Result;
}

// Uses the same walk as HierarchyLines, so entry N here belongs to line N there as long as the
// tree is unchanged.
std::vector<TComponent *> TZelmarInspector::HierarchyComponents() const
{
  std::vector<TComponent *> Result;
  Walk([&](TComponent *C, Integer) { Result.push_back(C); });
  return Result;
}

std::vector<std::string> TZelmarInspector::PropertyLines() const
{
  std::vector<std::string> Result;
  if (FSelectedComponent == nullptr)
    return Result;
  for (const TPropInfo *P : FSelectedComponent->ClassInfo().Properties()) {
    std::string Name, Value;
    if (PropertyGet(FSelectedComponent, P, Name, Value))
      Result.push_back(Name + ": " + Value);
  }
  return Result;
}

void TZelmarInspector::SetSelectedComponent(TComponent *Value)
{
  // This return also ends the loop in which the hierarchy panel is told of a selection and reports
  // it back through HierarchySelect. For that to work, FSelectedComponent is set before the panels
  // are told.
  if (FSelectedComponent == Value)
    return;
  if (FSelectedComponent != nullptr)
    FSelectedComponent->RemoveFreeNotification(this);
  FSelectedComponent = Value;
  if (FSelectedComponent != nullptr)
    FSelectedComponent->FreeNotification(this);
  if (FPropertiesRect != nullptr)
    FPropertiesRect->SetSelectedComponent(Value);
  if (FHierarchyRect != nullptr)
    FHierarchyRect->SetSelectedComponent(Value);
}

void TZelmarInspector::Notification(TComponent *AComponent, TOperation Operation)
{
  TZelmarUserInterface::Notification(AComponent, Operation);
  // The pointer is cleared directly, not through SetSelectedComponent, which would call methods of
  // a component that is being destroyed.
  if (Operation == opRemove && AComponent == FSelectedComponent)
    FSelectedComponent = nullptr;
}

void TZelmarInspector::Refresh()
{
  FHierarchyRect->Refresh();
}

void TZelmarInspector::HierarchySelect(TObject *)
{
  SetSelectedComponent(FHierarchyRect->SelectedComponent());
}

void TZelmarInspector::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarUserInterface::Update(SecondsPassed, HandleInput);
  ShowLogLines();
  TZelmarContainer *C = Container();
  FitProfilerHeader(C != nullptr ? C->Fps().ToString() : "");
  UpdateOpacityRow();
  if (FCheckboxProfilerMore->Checked())
    UpdateStatsMore();
  const std::string Key = InputInspector().ToString();
  FLabelInspectorHelp->SetExists(!Key.empty());
  if (!Key.empty())
    FLabelInspectorHelp->SetCaption("Hide inspector: " + Key);
  if (C != nullptr && FAutoSelect != 0) {
    TComponent *Under = FAutoSelect == 1 ? static_cast<TComponent *>(ControlUnder(C->MousePosition()))
                                         : TransformUnder(C->MousePosition());
    // With nothing under the mouse the last selection stays, so moving off a control does not
    // empty the properties panel.
    if (Under != nullptr)
      SetSelectedComponent(Under);
  }
  if (C != nullptr) {
    // The four values are top, right, bottom and left, in that order.
    const TVector4 Safe = C->SafeBorder();
    FSafeBorderContainer->Border().SetTop(Safe.X);
    FSafeBorderContainer->Border().SetRight(Safe.Y);
    FSafeBorderContainer->Border().SetBottom(Safe.Z);
    FSafeBorderContainer->Border().SetLeft(Safe.W);
  }
  // The header rows go first because they set the graph's top border, from which UpdatePanelRooms
  // takes the panel's height.
  UpdateProfilerHeaderRows();
  UpdatePanelRooms();
  // The statistics just below the profiler panel.
  const TFloatRectangle P = FRectProfiler->EffectiveRect();
  FRectStatsMore->SetTranslation(TVector2(P.Left, FRectProfiler->Translation().Y - P.Height));
}

// Hands over a function pointer and creates nothing itself; an inspector is made when that pointer
// is called, and its owner is passed in then.
void RegisterViewportInspector()
{
  InputInspector().CreateInspector = &CreateInspector;
}

} // namespace zelmar
