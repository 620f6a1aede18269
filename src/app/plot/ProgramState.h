#pragma once

#include "PlotHunt.h"
#include "PlotRun.h"

#include "core/FixSolution.h"
#include "core/Options.h"
#include "core/StationRecord.h"

#include <optional>
#include <string>

namespace tarvio {

/// The state that the main window owns for the whole run.
struct ProgramState {
    Stations stations;      ///< the station table
    Options options;        ///< line thickness, ignore distance, replot, best estimate, export file
    LastFix lastFix;        ///< the fix last computed
    std::string strFixName; ///< name of the fix object published last; empty before the first
    /// The last plot run that ended without a host failure: what the export writes. None before it.
    std::optional<PlotRun> lastPlot;
    /// The hunt beside the plot command (the program's hunt session); none: no hunt.
    PlotHunt* hunt = nullptr;
    /// Where the plot command last placed the fix object at the hunt estimate (Publish the hunt
    /// estimate), as handed to the host; none while the object stands at a classic fix or nowhere.
    std::optional<geo::GeoPoint> huntFixPublished;
};

} // namespace tarvio
