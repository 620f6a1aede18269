#pragma once

#include <string>
#include <vector>

namespace tarvio::test {

/// The steps of the plot road that a host's call log (transcript lines) shows, in order:
/// "SetCallsign <call>" for each lookup; DrawLine, DrawCircle, DistanceAndBearing,
/// RemoveObject, GetObjectList and CreateObject by name; "event <name>" for each event.
/// Everything else (map extents, information texts, draw styles) is left out.
std::vector<std::string> PlotSteps(const std::vector<std::string>& lines);

/// One plot run of NOCALL1 to NOCALL3, each with a report and an accuracy, whose three pairs
/// all meet at a new fix: three lookups with three lines each, two distance-and-bearing
/// questions per pair, the three pair markers, the fix object replaced, the fix marker.
const std::vector<std::string>& ThreeStationPlotRun();

} // namespace tarvio::test
