#pragma once

#include "core/FixSolution.h"
#include "estimate/Types.h"
#include "stations/StationLookup.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tarvio {

/// The best estimate of a plot run with the Best estimate option on.
struct RunEstimate {
    estimate::Outcome outcome;               ///< the estimate, or why there is none
    std::vector<estimate::GeoPoint> ellipse; ///< the 95 % ellipse as drawn, degrees, ring not closed; empty without an estimate
    std::vector<std::string> skipped;        ///< reports left out, e.g. "NOCALL2: bearing 400 out of range"
};

/// What one plot run read, drew and found, kept beside it without changing it: the input of the
/// best estimate and of the export.
struct PlotRun {
    std::chrono::system_clock::time_point began; ///< when the run began
    /// Per call-sign box, in the main window's order: what its lookup read and drew; none where
    /// the box was skipped (empty or "Callsign").
    std::array<std::optional<StationReading>, 3> stations;
    std::array<std::string, 3> calls; ///< the call-signs of the station table entries 0 to 2 (the pairs' names)
    FixSolution solution;             ///< the three pairs and the classic fix (count 0: none)
    std::string objectName;           ///< the fix object after the run; empty when none was placed
    std::optional<RunEstimate> best;  ///< set when the Best estimate option was on
};

} // namespace tarvio
