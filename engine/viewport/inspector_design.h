#pragma once
// The layout of the run-time inspector (TZelmarInspector) as a component design:
// the options, profiler, statistics and log panels with their named controls.

namespace zelmar {

/* The design's JSON text (a TZelmarUserInterface root named "InspectorRoot"). */
const char *InspectorDesign();

} // namespace zelmar
