#pragma once
// The layouts of the run-time inspector (TZelmarInspector) as component designs:
// the options, profiler, statistics and log panels with their named controls, and
// the hierarchy and properties panels with their row templates.

namespace zelmar {

/* The design's JSON text (a TZelmarUserInterface root named "InspectorRoot"). */
const char *InspectorDesign();
/* The hierarchy panel (root "RectHierarchy", with the row template "HierarchyRowTemplate"). */
const char *InspectorHierarchyDesign();
/* The properties panel (root "RectProperties", with the row template "PropertyRowTemplate"). */
const char *InspectorPropertiesDesign();

} // namespace zelmar
