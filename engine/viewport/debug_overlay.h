#pragma once
// TZelmarInspector: the run-time debug overlay, a full-window layer that a container
// shows on top of everything when the inspector key is pressed (InputInspector) and
// frees when it is pressed again. Its layout is a component design stored in the
// program (debug_overlay_design.h): an options panel (opacity, automatic selection of
// what is under the mouse, F9 cycles it; buttons that show hidden panels; file
// monitoring), a frame profiler graph with optional statistics, and a log panel
// that receives every log line (with a count, Clear, and auto-scroll). Two panels
// show the hierarchy (the container's UI controls, and under
// each viewport the tree of its transforms, indented by level; a click selects) and
// the published properties of the selected component (debug_overlay_panels.h). The opacity
// and which panels are shown carry over to the next inspector of the process.
// Main thread only (log lines may arrive from any thread: they are shown at the
// next update).

#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ui/user_interface.h"

namespace zelmar {

class TZelmarLabel;
class TZelmarButton;
class TZelmarCheckbox;
class TZelmarFloatSlider;
class TZelmarRectangleControl;
class TZelmarScrollView;
class TZelmarVerticalGroup;
class TZelmarHorizontalGroup;
class TZelmarComponentsHierarchy;
class TZelmarComponentProperties;

class TZelmarInspector : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarInspector, TZelmarUserInterface)
public:
  explicit TZelmarInspector(TComponent *AOwner);
  ~TZelmarInspector() override;
  static void PublishProperties(TPropertyBuilder<TZelmarInspector> &) {}

  /* How many log lines LogLines keeps. */
  static constexpr size_t MaxLogLines = 50;
  /* The log panel's list holds at most this many children (the first is the
     "earlier lines hidden" notice). */
  static constexpr Integer MaxLogChildren = 100;
  /* Profiler samples kept for the graph. */
  static constexpr Integer ProfilerSampleCount = 100;

  /* One line per component: "Name: ClassName", two spaces of indent per level. The
     container's controls (without the inspector), under a viewport its world's
     transforms, under a transform its behaviours and then its children; transient
     (internal) components are left out. Empty outside a container. */
  std::vector<std::string> HierarchyLines() const;
  /* The components of HierarchyLines, in the same order. */
  std::vector<TComponent *> HierarchyComponents() const;
  /* "Name: Value" for each published property of SelectedComponent. */
  std::vector<std::string> PropertyLines() const;
  /* The last log lines received since creation, oldest first. */
  std::vector<std::string> LogLines() const;

  TComponent *SelectedComponent() const { return FSelectedComponent; }
  void SetSelectedComponent(TComponent *Value);

  /* The alpha of the options, log and profiler panels. */
  Single Opacity() const { return FOpacity; }
  void SetOpacity(Single Value);
  /* 0: nothing, 1: the UI control under the mouse, 2: the 3D object under it is
     selected every frame. */
  Integer AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(Integer Value);
  /* Log lines shown since creation or the last Clear. */
  Integer LogCount() const { return FLogCount; }
  void ClearLog();

  /* The panels ("Hierarchy", "Properties", "Log", "Profiler"). */
  bool PanelShown(const std::string &Panel) const;
  void SetPanelShown(const std::string &Panel, bool Value);

  /* A control of the stored design by name; raises when it has none. */
  TComponent *DesignComponent(const std::string &Name) const;

  /* The control under Position (container pixels) that may be selected: front-most
     first, children before their parent, only controls with EditorSelectOnHover;
     never the inspector. nullptr when none. */
  TZelmarUserInterface *ControlUnder(const TVector2 &Position) const;
  /* The first pickable 3D object under Position in the viewport there, or nullptr. */
  TComponent *TransformUnder(const TVector2 &Position) const;

  /* One profiler sample: shares of the frame in update (without physics), physics,
     rendering (without swap) and swap, then frames per second. */
  using TProfilerSample = std::array<Single, 5>;
  /* The recorded samples, oldest first. */
  std::vector<TProfilerSample> ProfilerSamples() const;
  void AddProfilerSample(const TProfilerSample &Sample);

  /* The hierarchy and properties panels. */
  TZelmarComponentsHierarchy *Hierarchy() const { return FHierarchyRect; }
  TZelmarComponentProperties *Properties() const { return FPropertiesRect; }
  /* Rebuilds the hierarchy panel's rows now. */
  void Refresh();
  void SetContainer(TZelmarContainer *Value) override;
  /* Escape closes the inspector (before any of its panels sees the key). */
  bool PreviewPress(const TInputPressRelease &Event) override;
  bool Press(const TInputPressRelease &Event) override;
  void Update(Single SecondsPassed, bool &HandleInput) override;
  void Resize() override;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  void LogLine(const std::string &Message);
  void ShowLogLines();
  void AddLogLabel(const std::string &Message);
  void Walk(const std::function<void(TComponent *, Integer)> &Visit) const;
  void SynchronizeShowButtons();
  void UpdateAutoSelectButtons();
  void UpdateStatsMore();
  /* A second header row for the profiler's checkboxes when its title does not fit. */
  void UpdateProfilerHeaderRows();
  /* The profiler header's text, shortened to leave its close button free. */
  void FitProfilerHeader(const std::string &Fps);
  /* The opacity value beside the slider, the slider filling the rest of the row. */
  void UpdateOpacityRow();
  /* Gives the panels the room their contents need (never less than their share of the
     window): the options panel grows wider and taller for its rows, the log panel beside it
     narrower and as tall, the hierarchy and properties panels above them shorter, and the
     profiler panel taller for its legend. */
  void UpdatePanelRooms();
  void ProfilerSummary(TObject *Sender);
  void HierarchySelect(TObject *Sender);
  void RenderProfilerGraph(TZelmarUserInterface *Sender);
  // Handlers of the design's controls.
  void ClickHierarchyShow(TObject *);
  void ClickPropertiesShow(TObject *);
  void ClickLogShow(TObject *);
  void ClickLogHide(TObject *);
  void ClickProfilerShow(TObject *);
  void ClickProfilerHide(TObject *);
  void ClickLogClear(TObject *);
  void ClickAutoSelectNothing(TObject *);
  void ClickAutoSelectUi(TObject *);
  void ClickAutoSelectTransform(TObject *);
  void ChangeOpacity(TObject *);
  void ChangeUiBatching(TObject *);
  void ChangeProfilerDetailsInLog(TObject *);
  void ChangeProfilerMore(TObject *);
  void ChangeFileMonitor(TObject *);

  TComponent *FDesignOwner = nullptr;
  TZelmarUserInterface *FDesignRoot = nullptr;
  TZelmarRectangleControl *FRectOptions = nullptr, *FRectLog = nullptr, *FRectProfiler = nullptr,
                          *FRectStatsMore = nullptr;
  TZelmarButton *FButtonHierarchyShow = nullptr, *FButtonPropertiesShow = nullptr, *FButtonLogShow = nullptr,
                *FButtonProfilerShow = nullptr, *FButtonLogHide = nullptr, *FButtonProfilerHide = nullptr,
                *FButtonLogClear = nullptr, *FButtonAutoSelectNothing = nullptr,
                *FButtonAutoSelectUi = nullptr, *FButtonAutoSelectTransform = nullptr;
  TZelmarHorizontalGroup *FHorizontalGroupShow = nullptr, *FHorizontalGroupShow2 = nullptr;
  TZelmarVerticalGroup *FVerticalGroupShow = nullptr, *FVerticalGroupAutoSelect = nullptr,
                       *FOptionsGroup = nullptr, *FProfilerLegend = nullptr;
  TZelmarScrollView *FScrollLogs = nullptr;
  TZelmarVerticalGroup *FLogsVerticalGroup = nullptr;
  TZelmarLabel *FLabelEarlierLogsRemoved = nullptr, *FLabelLogHeader = nullptr,
               *FLabelInspectorHelp = nullptr, *FLabelProfilerHeader = nullptr, *FLabelStatsMore = nullptr;
  TZelmarFloatSlider *FSliderOpacity = nullptr;
  TZelmarLabel *FLabelOpacity = nullptr;
  TZelmarCheckbox *FCheckboxUiBatching = nullptr, *FCheckboxLogAutoScroll = nullptr,
                  *FCheckboxProfilerDetailsInLog = nullptr, *FCheckboxProfilerMore = nullptr,
                  *FCheckboxFileMonitorEnabled = nullptr;
  TZelmarUserInterface *FProfilerGraph = nullptr, *FSafeBorderContainer = nullptr;
  TZelmarRectangleControl *FHeaderProfiler = nullptr, *FHeaderProfiler2ndRow = nullptr;

  TZelmarComponentsHierarchy *FHierarchyRect = nullptr;
  TZelmarComponentProperties *FPropertiesRect = nullptr;
  TZelmarButton *FButtonHierarchyHide = nullptr, *FButtonPropertiesHide = nullptr;
  TComponent *FSelectedComponent = nullptr;
  Single FOpacity = -1;
  Integer FAutoSelect = 0;
  Integer FLogCount = 0;
  bool FLogGuard = false;
  std::array<TProfilerSample, ProfilerSampleCount> FSamples{};
  bool FSamplesExist = false;
  Integer FSampleOldest = 0, FSampleWrite = 0;

  mutable std::mutex FLogMutex;
  std::vector<std::string> FLog;
  /* Lines received and not shown in the log panel yet. */
  std::vector<std::string> FPendingLog;
};

/* Fills InputInspector().CreateInspector with a creator of TZelmarInspector. */
void RegisterViewportInspector();

} // namespace zelmar
