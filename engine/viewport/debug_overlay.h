#pragma once
// TZelmarInspector: the run-time debug overlay, a full-window layer that a container
// shows on top of everything when the inspector key is pressed (InputInspector) and
// frees when it is pressed again. Three panels of text: the hierarchy (the
// container's UI controls, and under each viewport the tree of its transforms,
// indented by level), the published properties of the selected component with their
// values, and the last lines of the log. The panels refresh twice a second.
// Main thread only (log lines may arrive from any thread).

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ui/user_interface.h"

namespace zelmar {

class TZelmarLabel;
class TZelmarRectangleControl;

class TZelmarInspector : public TZelmarUserInterface {
  ZELMAR_PUBLISHED(TZelmarInspector, TZelmarUserInterface)
public:
  explicit TZelmarInspector(TComponent *AOwner);
  ~TZelmarInspector() override;
  static void PublishProperties(TPropertyBuilder<TZelmarInspector> &) {}

  /* How many log lines the log panel keeps. */
  static constexpr size_t MaxLogLines = 50;

  /* One line per component: "Name: ClassName", two spaces of indent per level. The
     container's controls (without the inspector), under a viewport its world's
     transforms. Empty outside a container. */
  std::vector<std::string> HierarchyLines() const;
  /* The components of HierarchyLines, in the same order. */
  std::vector<TComponent *> HierarchyComponents() const;
  /* "Name: Value" for each published property of SelectedComponent. */
  std::vector<std::string> PropertyLines() const;
  /* The last log lines received since creation, oldest first. */
  std::vector<std::string> LogLines() const;

  TComponent *SelectedComponent() const { return FSelectedComponent; }
  void SetSelectedComponent(TComponent *Value);

  /* Rebuilds the panels' texts now. */
  void Refresh();
  void Update(Single SecondsPassed, bool &HandleInput) override;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  void LogLine(const std::string &Message);
  void Walk(const std::function<void(TComponent *, Integer)> &Visit) const;

  TZelmarRectangleControl *FHierarchyRect = nullptr, *FPropertiesRect = nullptr, *FLogRect = nullptr;
  TZelmarLabel *FHierarchyLabel = nullptr, *FPropertiesLabel = nullptr, *FLogLabel = nullptr;
  TComponent *FSelectedComponent = nullptr;
  Single FRefreshTime = 0;
  mutable std::mutex FLogMutex;
  std::vector<std::string> FLog;
};

/* Fills InputInspector().CreateInspector with a creator of TZelmarInspector. */
void RegisterViewportInspector();

} // namespace zelmar
